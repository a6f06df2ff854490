#pragma once

#include "platform/db/resultset.h"
#include "platform/ui/formbase.h"

#include <QString>
#include <QVector>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace ui {
class Grid;
}

namespace forms {

// A spreadsheet import in steps: the template file opened with its program, a workbook chosen, its
// first sheet read as rows under its header, a preview with a mark per row (ready, exists,
// refused with its reason) and a tick, and the import of the ticked rows as one transaction,
// ending with counts of what was really inserted.
//
// A kind's wizard says how a row is shown (one text, or its own columns after a symbol of the
// row's mark), what refuses it and how it is written.
//
// A kind that reads its columns by title through the field catalogue (jxc_import) matches the
// sheet's columns to the fields of its table when the workbook is read, shows that mapping for
// the operator to change, and lists the rows on "下一步" (setcxGrid4Value). Its mapping and listing
// are kept for the operator in jxc_importchk and jxc_importdata, under this program's working key
// (business::workRowsKey), so the operator's wizard at another workstation keeps its own. Every
// listed row is ticked as "全选" says, whatever would refuse it, and stays ticked after the
// import, so that a run may be repeated on the same listing.
//
// The steps are pages shown one at a time, each with its 上一步/下一步: the introduction with
// "准备开始" (catalogue kinds only), the kind's own steps (the goods' class), the workbook step
// (the mapping, or the operating notes), and the listing with "导入".
class ImportWizard : public ui::FormBase {
    Q_OBJECT
public:
    // Warned: importable, with a remark on what is odd about the row.
    enum class Mark { Ready, Warned, Exists, Refused, Imported };
    struct RowCheck {
        Mark mark = Mark::Ready;
        QString reason{}; // the status text of a row that is not ready
    };
    // A column of the listing that a kind shows for each row in place of the one "数据" text.
    struct PreviewColumn {
        QString field;
        QString caption;
        bool visible = true;
    };
    struct PreviewRow {
        int sheetRow = 0; // row of sheet() under the header
        QString shown{};
        QStringList values{}; // by the kind's preview columns
        RowCheck check;
        bool ticked = true;
        QString status{}; // after the import
    };
    struct Counts {
        int walked = 0;
        int inserted = 0;
        int refused = 0;
        int cancelled = 0;
    };

    // templateFile: relative to the program folder ("模板文件/库存盘点模板.xlsx").
    ImportWizard(const QString& caption, const QString& templateFile, QWidget* parent = nullptr);

    // "软件提供的Excel模板": the template opened in the program associated with it.
    void urlExcelClick();
    // "打开文件": asks for a workbook; false when cancelled or unreadable (the reason shown).
    bool btnOpenClick();
    // Reads the first sheet of the workbook and builds the preview.
    bool openWorkbook(const QString& path);
    void buildPreview();
    // "全选": ticks or unticks every row.
    void setAllTicked(bool ticked);
    void setTicked(int previewRow, bool ticked);
    // "导入".
    void btnImportClick();

    // The field catalogue's mapping: one entry per sheet column, in sheet order.
    struct FieldMapping {
        QString excelField; // the column's title
        QString fieldId;    // empty when the column feeds no field
        bool ticked = false;
    };
    const QVector<FieldMapping>& mapping() const { return mapping_; }
    // The operator's choice for a column: a field of the table, or none (unticked).
    void setMappedField(int column, const QString& fieldId);
    // Back to the start: no workbook read, no mapping and no listing (the operator's kept rows
    // of the catalogue are emptied).
    void restart();
    // "下一步": the listing of the sheet's rows under the mapping.
    void setcxGrid4Value();
    // The sheet column that feeds the field (of two, the later); -1 when none does.
    int fieldColumn(const QString& fieldId) const;
    bool hasFieldColumn(const QString& fieldId) const { return fieldColumn(fieldId) >= 0; }
    // The cell of the field's column as it stands (empty without a column).
    QString fieldText(const db::ResultSet& rows, int row, const QString& fieldId) const;
    // The title of the column that feeds the field.
    QString fieldTitle(const QString& fieldId) const;

    const db::ResultSet& sheet() const { return sheet_; }
    const QVector<PreviewRow>& preview() const { return preview_; }
    const Counts& counts() const { return counts_; }
    static QString markText(Mark mark);
    // The symbol of the listing's first column: correct, odd but importable, or not importable.
    static QString markSymbol(Mark mark);

    // The steps.
    QStackedWidget* steps = nullptr;
    QWidget* RzPanel1 = nullptr; // introduction (catalogue kinds)
    QWidget* RzPanel3 = nullptr; // the workbook: mapping or operating notes
    QWidget* RzPanel4 = nullptr; // the listing
    QPushButton* btnStart = nullptr;
    QPushButton* btnPrev3 = nullptr; // catalogue kinds
    QPushButton* btnExit3 = nullptr;
    QPushButton* btnPrev4 = nullptr;
    QPushButton* btnExit4 = nullptr;
    // "准备开始": the step after the introduction.
    virtual void btnStartClick();
    // The step after or before the one shown.
    void nextStep();
    void previousStep();
    // "下一步" of the workbook step: the listing (of the catalogue's mapping), then its step.
    void btnNext3Click();
    // "上一步" of the listing.
    void btnPrev4Click();

    QLabel* fileLabel = nullptr;
    ui::Grid* previewGrid = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnExit = nullptr;
    // The rows of the run done so far; shown while a run is under way.
    QProgressBar* progress = nullptr;
    // With the field catalogue only.
    ui::Grid* mappingGrid = nullptr; // "cxGridView"
    QPushButton* btnNext3 = nullptr;
    QCheckBox* chkAll = nullptr;
    // The captions over the mapping and the listing, with their counts once there are some.
    QLabel* fieldsCaption = nullptr;
    QLabel* rowsCaption = nullptr;
    // What the symbols of the listing mean (with the kind's preview columns only).
    QWidget* legend = nullptr;

protected:
    // Reads the columns through the catalogue's fields of the table ("jxc_goods"); the listing's
    // caption names what it lists ("商品资料"), its column of read values the value it shows
    // ("商品编号").
    void useFieldCatalogue(const QString& table, const QString& listingNoun,
                           const QString& valueCaption = "数据");
    bool usesFieldCatalogue() const { return !catalogueTable_.isEmpty(); }
    // A catalogue kind that starts on its fields step, with no introduction before it.
    void withoutIntroduction();
    // A note under the listing, on that step only.
    void addListingNote(const QString& text);
    // A note of the kind's own under the workbook step's operating notes.
    void addWorkbookNote(const QString& text);
    // The listing shows the kind's columns (filled by shownValues) after the row's symbol, and
    // the status under its own caption, with the symbols' legend; the caption names the step.
    void setPreviewColumns(const QVector<PreviewColumn>& columns, const QString& statusCaption,
                           const QString& listingCaption);
    bool hasPreviewColumns() const { return !previewColumns_.isEmpty(); }
    // A step of the kind's own, before the workbook step, with its caption and its buttons
    // under it (上一步, 下一步 and 取消 as the kind makes them).
    QWidget* insertStep(const QString& caption, const char* name);
    // The rows of further boxes on the workbook and listing steps.
    QHBoxLayout* workbookOptions() const { return workbookOptions_; }
    QHBoxLayout* listingOptions() const { return listingOptions_; }
    // Each opening starts on the first step with no workbook read; a kind that overrides it
    // calls it.
    void FormActivate() override;
    // A sheet row that is not listed at all (an empty key cell): false.
    virtual bool listed(const db::ResultSet& rows, int row) const {
        Q_UNUSED(rows)
        Q_UNUSED(row)
        return true;
    }
    virtual QString shownText(const db::ResultSet& rows, int row) const = 0;
    // The row's cells under the kind's preview columns, in their order.
    virtual QStringList shownValues(const db::ResultSet& rows, int row) const {
        Q_UNUSED(rows)
        Q_UNUSED(row)
        return {};
    }
    // What would refuse the row now; reads only. It runs for the preview and again for each
    // ticked row inside the import, so rows written meanwhile are seen.
    virtual RowCheck checkRow(const db::ResultSet& rows, int row) const = 0;
    // Writes the row inside the import's transaction and returns whether a row was inserted;
    // status is the text shown for it ("导入成功").
    virtual bool importRow(const db::ResultSet& rows, int row, QString& status) = 0;
    // The column titles a sheet must carry; a sheet without one of them is refused.
    virtual QStringList requiredColumns() const { return {}; }
    // After the import committed (the list forms reopen their lists).
    virtual void afterImport() {}
    // After a workbook was read, before its rows are checked (a kind that checks against what
    // stood before the import takes it here).
    virtual void sheetRead(const db::ResultSet& rows) { Q_UNUSED(rows) }
    // Before the rows are listed.
    virtual void listingStarting() {}
    // After the rows were checked and shown (a kind that stages them writes them here).
    virtual void previewBuilt() {}
    // Inside the import's transaction, before its first row (a kind that numbers rows starts here).
    virtual void runStarting() {}
    // The text of the counts box.
    virtual QString countsText(const Counts& counts) const;

private:
    void showPreview();
    void makePreviewGrid(const QString& statusCaption);
    void loadCatalogue();
    void showMapping();
    void storeMapping();
    void storeListing(const QVector<PreviewRow>& rows);

    void showCaptions();
    void enableImport();
    QWidget* firstStep() const;

    QHBoxLayout* workbookOptions_ = nullptr;
    QHBoxLayout* listingOptions_ = nullptr;
    QLabel* workbookCaption_ = nullptr;
    QLabel* notes_ = nullptr;
    QLabel* link_ = nullptr;
    QVBoxLayout* listingLayout_ = nullptr;
    QVector<PreviewColumn> previewColumns_;
    QWidget* linkHolder_ = nullptr;

    QString catalogueTable_{};
    QString listingNoun_{};
    bool withoutIntroduction_ = false;
    bool listed_ = false; // "下一步" listed the rows of the workbook read
    QVector<FieldMapping> mapping_;
    QStringList catalogueIds_;
    QStringList catalogueNames_;
    QString caption_{};
    QString templateFile_{};
    QString path_{};
    db::ResultSet sheet_;
    QVector<PreviewRow> preview_;
    Counts counts_;
};

} // namespace forms
