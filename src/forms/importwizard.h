#pragma once

#include "platform/db/resultset.h"
#include "platform/ui/formbase.h"

#include <QString>
#include <QVector>

class QLabel;
class QPushButton;

namespace ui {
class Grid;
}

namespace forms {

// A spreadsheet import: the template file opened with its program, a workbook chosen, its
// first sheet read as rows under its header, a preview with a mark per row (ready, exists,
// refused with its reason) and a tick, and the import of the ticked rows as one transaction,
// ending with counts of what was really inserted.
//
// A kind's wizard says how a row is shown, what refuses it and how it is written.
class ImportWizard : public ui::FormBase {
    Q_OBJECT
public:
    enum class Mark { Ready, Exists, Refused, Imported };
    struct RowCheck {
        Mark mark = Mark::Ready;
        QString reason{}; // the status text of a row that is not ready
    };
    struct PreviewRow {
        int sheetRow = 0; // row of sheet() under the header
        QString shown{};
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

    const db::ResultSet& sheet() const { return sheet_; }
    const QVector<PreviewRow>& preview() const { return preview_; }
    const Counts& counts() const { return counts_; }
    static QString markText(Mark mark);

    QLabel* fileLabel = nullptr;
    ui::Grid* previewGrid = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    // A sheet row that is not listed at all (an empty key cell): false.
    virtual bool listed(const db::ResultSet& rows, int row) const {
        Q_UNUSED(rows)
        Q_UNUSED(row)
        return true;
    }
    virtual QString shownText(const db::ResultSet& rows, int row) const = 0;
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
    // The text of the counts box.
    virtual QString countsText(const Counts& counts) const;

private:
    void showPreview();

    QString caption_{};
    QString templateFile_{};
    QString path_{};
    db::ResultSet sheet_;
    QVector<PreviewRow> preview_;
    Counts counts_;
};

} // namespace forms
