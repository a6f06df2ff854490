#pragma once

#include "business/checksequence.h"
#include "business/documentkind.h"
#include "forms/columns.h"
#include "platform/db/query.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QDateEdit;
class QWidget;

namespace ui {
class Grid;
}

namespace forms {

// What a document form shows and says that the catalogue does not hold: the captions, the
// questions and refusals of the kind, the columns its grids sum and search, its templates.
// Every text has the transfer form's wording as its pattern; each kind gives its own.
struct DocumentTexts {
    QString caption{};             // "库存调拨"
    QString entryTab{};            // "库存调拨单"
    QString pendingTab{};          // "待审核调拨单"
    QString queryTab{};            // "库存调拨查询"; empty: the form has no query tab
    QString noLines{};             // "没有调拨商品，不能保存！"
    QString directCheckQuestion{}; // "单据保存后将直接审核，是否确认保存？\r\n\r\n..."
    QString pendingQuestion{}; // "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n..."
    QString checkOneQuestion = "您确定要审核当前选中的单据吗！";
    QString checkAllQuestion =
        "您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）";
    QString deleteBillQuestion = "您确定要删除“待审核”单据吗！";
    // A cancelled check asked for on another view than 单据表.
    QString uncheckViewRefusal = "取消审核操作只能在“单据表”进行。";
    QString deleteLineQuestion = "您确定要删除当前选中的商品吗！";
    QString deletePendingLineQuestion{}; // a pending document's line; empty: deleteLineQuestion
    QString deleteLog{}; // "删除库存调拨单："; empty: the kind's log text for deletions
    // Whether deleting a pending document writes a log row (a kind may write none).
    bool logsDeletion = true;
    // The end of the pending save's log row, after the line count; empty: the row names the
    // number alone.
    QString savedLogUnit = "种商品";
    QString pendingListTemplate{}; // "kcdbdsh.fr3"
    // The templates of the query views 单据表, 汇总表, 明细表.
    QString billsTemplate{};
    QString summaryTemplate{};
    QString detailsTemplate{};
};

// Columns of the kind's tables that the frame reads beyond those of the catalogue.
struct DocumentColumns {
    QString note{};           // header note, "db_note"
    QString handler = "u_sn"; // header handler (employee code)
    QStringList warehouses{}; // header warehouse columns; the first is the one the binding restricts
    QString lineQuantity{};   // "db_sl"
    QString linePrice{};      // "db_dj"; empty when the lines carry no price
    QString lineAmount{};     // "db_zje"; empty when the lines carry no amount
    QString lineUnit{};       // "dw_name"; empty when the lines carry no unit
    QString lineBarcode{};    // "g_sptm"; empty when the lines carry no barcode
    QString handlerRole{};    // employee role column of the handler box: "u_kc", "u_xs", "u_cg"
    // Whether the entry shows the warehouse box; a kind whose lines carry their own warehouses
    // has none (and no header warehouse is written).
    bool warehouseBox = true;
};

// Where a kind's entry takes another road than the frame's.
struct DocumentBehaviour {
    // A change of the date renumbers the document at once; a refused future date, or a
    // renumbering that fails, goes back to the last accepted date and number.
    bool renumberOnDateChange = false;
    // The setting "单据日期" (cs_djrq) decides a new document's date: "0" today, else the date
    // of the document saved last.
    bool billDateSetting = false;
    // Every opening dates the entry today; the date setting then decides only between the
    // documents saved while the form stays open.
    bool todayAtEachOpening = false;
    // The characters the entry's note box takes.
    int noteLength = 100;
    // The note is stored through the lighter normalisation; a kind that keeps what was typed
    // stores it trimmed only.
    bool noteNormalised = true;
    // Deleting the last line of a pending document deletes the document as "删除单据" does.
    bool lastLineDeletesDocument = false;
    // The query tab shows the lines of the row chosen below its list.
    bool queryLines = true;
    // The document may carry a contract (ht_sn): deleting a pending document deletes the
    // contracts it names, and closing the form deletes the contract made for a document that was
    // not saved (the session's dialogRef).
    bool contracts = false;
    // The session's goods caller of the entry tab's line dialogs ("cgjh"); the pending tab's is
    // it with "sh".
    QString goodsCaller{};
};

// The views of a query tab.
enum class QueryView { Bills, Summary, Details };

// The columns of the form's grids as the kind declares them; a grid without a declaration shows
// every field of its rows, with the quantity and amount columns formatted and summed.
struct DocumentGrids {
    QList<ColumnSpec> lines{};        // the entry grid and the pending document's lines
    QList<ColumnSpec> pendingLines{}; // the pending document's lines where they differ from lines
    QList<ColumnSpec> pending{};      // the pending list
    QList<ColumnSpec> bills{};        // 单据表
    QList<ColumnSpec> billLines{};    // the lines of the document chosen in 单据表
    QList<ColumnSpec> summary{};      // 汇总表
    QList<ColumnSpec> summaryLines{}; // the lines of the goods chosen in 汇总表
    QList<ColumnSpec> details{};      // 明细表
};
// The pieces the frame and its pages build their tabs from.
extern const char* const documentDateFormat; // "yyyy-MM-dd"
QString documentDateText(const QDate& date);
QDateEdit* makeDocumentDateEdit(QWidget* parent, const char* objectName);

// What the pages of a document form (entry, pending, query) ask of the frame that holds them:
// the kind with its declarations, and the few services and hooks of the kind that more than one
// page uses. The frame (DocumentForm) implements it; a page knows nothing else of the frame.
class DocumentFrame {
public:
    // The kind's dialogs. Target: the entry tab or the selected pending document.
    enum class Target { Entry, Pending };

    virtual const business::DocumentKind& kind() const = 0;
    virtual const DocumentTexts& texts() const = 0;
    virtual const DocumentColumns& columns() const = 0;
    virtual const DocumentBehaviour& behaviour() const = 0;
    virtual const DocumentGrids& grids() const = 0;
    // What "today" is for the date entry and the shortcuts.
    virtual QDate today() const = 0;

    // The header query shared by the statements: the kind's header joined with its warehouse
    // and handler names.
    virtual QString headerSelect() const = 0;
    // Applies the declared columns to a grid; without a declaration, formats and sums the
    // quantity and amount columns.
    virtual void showColumns(ui::Grid* grid, const QList<ColumnSpec>& declared) = 0;
    virtual void exportGrid(ui::Grid* grid) = 0;
    virtual void showDocumentPreview(const QString& number) = 0;
    // The kind's print right, refused in words when the operator lacks it.
    virtual bool printAllowed() const = 0;
    // The check right of a kind, refused in words before any question when the operator lacks
    // it (the check itself asks it again).
    virtual bool checkRightAllows(const business::DocumentKind& kind) const = 0;
    virtual void closeFrame() = 0;
    // A new document on the entry tab (the tab the kind starts on shown).
    virtual void initTab() = 0;
    // The hand-over of a document just saved to its check: the check knows that it runs at the
    // save, and whether the save asked the negative-stock question already.
    virtual void checkAtSave(const QString& number, bool shortageAsked) = 0;
    // The document template for the operator's price right.
    virtual QString documentTemplate() const = 0;
    // The tag under which the shared dialogs fill the handler box and the note field.
    virtual QString dialogTag() const = 0;

    // The kind's hooks that several pages call (DocumentForm says what each does).
    virtual db::Statement linesStatement(const QString& number, bool ownLinesOnly) const = 0;
    virtual const business::DocumentKind& kindOfNumber(const QString& number) const = 0;
    virtual business::CheckResult checkDocument(const QString& number, qlonglong headerId = 0) = 0;
    virtual void moveFollowingRows(const QString& from, const QString& to, bool operatorOnly) = 0;
    virtual void deleteFollowingRowsOfLine(qlonglong lineId) = 0;
    virtual void openGoodsPicker(Target target) = 0;
    virtual void openLineEditor(Target target, qlonglong lineId) = 0;

protected:
    ~DocumentFrame() = default;
};

} // namespace forms
