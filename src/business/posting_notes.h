#pragma once

#include <QString>

namespace business {

// Goods receipt notes (RK) and goods issue notes (CK): with separate receipt and issue steps on,
// a checked purchase or sale books its stock at once and the physical stock moves only when a
// note of the goods that arrived or left is checked. A note writes no stock-ledger row and no
// money row. The receipt side works on purchase lines, the issue side on sales lines.
enum class NoteSide { Receipt, Issue };

// The posting of a note's check, run by the check sequence inside its transaction once the header
// is marked checked: physical stock kc_sl and the goods' stock g_kc move by each line's base
// quantity, the source line's received (issued) quantity and date are set, a fully issued sales
// line is marked, and the month's stock rows are refreshed. A line that would take more than its
// source line still has open raises Refusal naming the source document and the goods.
void checkReceiptNote(const QString& number);
void checkIssueNote(const QString& number);

// Why the check of a note may not be cancelled: checked by another operator whose role lacks
// the right, or a line whose source line a remainder return closed. Empty when it may.
QString noteUncheckRefusal(NoteSide side, const QString& number);

// Cancels the check of one note in one transaction; the warehouse and date come from the note's
// header. Refuses (with the stocktaking lock's text) when a checked stocktaking of the
// warehouse holding one of its goods is dated on or after the note. True when it went through.
bool uncheckNote(NoteSide side, const QString& number);

// The whole cancel of one note as the query tab and the catalogue run it: the right, the
// refusals above, the question (skipped in a batch), then uncheckNote. Sets uncheckResult.
void uncheckReceiptNote(const QString& number);
void uncheckIssueNote(const QString& number);

// Closes the open remainder of a checked purchase (Receipt) or sale (Issue): the lines' open
// quantities become cancelled quantities and a checked purchase return (customer return) of
// them is written with its money rows, stock-ledger rows and book stock, all in one transaction.
// The operator needs the return-check right and the stocktaking lock must pass for the
// return's warehouse, goods and date; a document with nothing open any more is refused. Shows
// its own refusals; gives the return's number, empty when nothing was written.
QString cancelOpenRemainder(NoteSide side, const QString& number);

} // namespace business
