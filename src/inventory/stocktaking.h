#pragma once

#include <QString>
#include <QVariant>

namespace inventory {

// The rules of stocktaking documents (kind PD) below the forms: the save's refusals, the test
// before a check from the pending list, the cancel of every document that followed the last
// count, and the amounts of a count line.

// The save's refusals after the missing-lines test, in order; empty when the count may be saved.
// A count dated before another count (any warehouse, any state) or whose goods moved after its
// day cannot be saved.
QString stocktakingSaveRefusal(const QString& number, const QString& date);

// The test before a check from the pending list: empty when the count may be checked, else the
// refusal naming the first later document of its goods. Reads only.
QString getPdMsg(const QString& number, const QString& date);

// The last checked count (highest date, then highest id); empty number when there is none.
struct CountDocument {
    QString number;
    QString date;
};
CountDocument lastCheckedStocktaking();

// Cancels the check of every document that followed the count (dated after its day, or on its
// day and written after it), in number order, each through its kind's own cancel (its own
// transaction and refusals) with the batch flag set for the run. Numbers of a kind that cannot
// be cancelled this way are counted as found, never cancelled.
struct CancelAllOutcome {
    int found = 0;
    int cancelled = 0;
};
CancelAllOutcome cancelDocumentsAfter(const CountDocument& count);
// "取消审核完成，共…个单据，…取消审核 … 个单据。"
QString cancelAllSummary(const CancelAllOutcome& outcome);

// The amount of a count line: cost × (count − stock), rounded to the total places only while
// "合计金额保留" is on.
double countAmount(double cost, double counted, double stock);

// A line of the count at a new counted quantity, its amount at the cost and stock the line
// carries. A line of a pending count (entry false) is the editing operator's from then on; the
// change is refused whole when another program checked or deleted that count meanwhile.
void changeCountLine(const QString& number, bool entry, qlonglong lineId, double counted);

// The stock row of the goods in the warehouse as a count line records it; zeros when none.
struct CountedStock {
    bool found = false;
    double physical = 0;
    double book = 0;
    double cost = 0;
};
CountedStock countedStock(const QString& goods, const QString& warehouse);

// One row of the count import: the status text and code ("0" importable, "2" not) of a
// quantity cell and goods code, checked in order, the last failing test's text standing.
struct ImportStatus {
    QString text;
    QString code;
    QVariant quantity; // null for an empty or unreadable cell
};
ImportStatus countImportStatus(const QString& quantityCell, const QString& goods, const QString& warehouse);

} // namespace inventory
