#pragma once

#include "platform/db/statement.h"
#include "platform/ui/pagedfetch.h"

#include <QDate>
#include <QString>

namespace production {

// Department requisitions (LY), returns (LT) and scraps (LF) share jxc_bmlyd and jxc_bmlysp,
// told apart by the number's prefix and ly_flag (1 requisition, -1 return and scrap). The rules
// of their forms, pickers and line editors live here; every write below is one transaction.

// What a checked requisition line still has out: drawn less returned less written off. An SQL
// expression over the line table's alias.
QString outstandingOf(const QString& alias);

// The goods the requisition picker offers over jxc_goods g: those with a stock row in the
// warehouse, enabled, not the reserved goods, at that row's physical stock as kc_sl and their
// average cost as cost_price, most often purchased first.
ui::PagedFetch::Source requisitionGoodsSource(const QString& warehouse);
// The lines of checked requisitions of the warehouse and department that still have goods out,
// over jxc_bmlysp l with their requisition's handler, by requisition number and goods code.
ui::PagedFetch::Source openRequisitionLinesSource(const QString& warehouse, const QString& department);

// The checked requisitions with goods still out, and the outstanding lines of one of them.
struct AwaitingReturnFilter {
    QDate from;
    QDate to;
    QString keyword;    // number or note
    QString department; // "-1" or empty: all
};
db::Statement awaitingReturnStatement(const AwaitingReturnFilter& filter);
db::Statement awaitingReturnLinesStatement(const QString& requisition);

// A line's cost and total. A requisition line's cost is the typed cost in amount places; a
// return line keeps the requisition line's cost as it stands. Totals are rounded as totals while
// "合计金额保留" is on.
struct CostedRequisitionLine {
    double cost = 0;
    double total = 0;
};
CostedRequisitionLine requisitionLine(double typedCost, double quantity);
CostedRequisitionLine returnLine(double cost, double quantity);

// The stock question of the requisition picker and editor: whether a quantity beyond the stock
// may be drawn at all (negative stock allowed), asked once per picker run.
inline constexpr const char* overStockRefusal = "领用数量不能大于库存数量，重新输入！";
inline constexpr const char* overStockQuestion = "领用数量不能大于库存数量，领用后将产生负库存，继续领用吗?";

// Whether the number is a pending document (a header with status 0 and no checked one).
bool isPendingRequisition(const QString& number);
// Sets the pending header's amount to the sum of its lines, signed as its kind's flag. In the
// caller's transaction.
void updateRequisitionTotal(const QString& number);

// What the line editors write, by their mode: the operator's unsaved entry line ("bmly",
// line id), a new staging row ("bmly_add"), a staging row ("bmly_modi", row id) or a line of a
// pending document ("modish", line id; it takes the operator's name and the header's total
// follows).
enum class RequisitionLineTarget { EntryLine, NewStagingRow, StagingRow, PendingLine };
struct RequisitionLineWrite {
    RequisitionLineTarget target = RequisitionLineTarget::NewStagingRow;
    qlonglong id = 0;
    QString goods;            // a new staging row's goods
    qlonglong sourceLine = 0; // a return line: the requisition line it returns
    double quantity = 0;
    double typedCost = 0;
    QString note;
};
// A requisition line: refuses a quantity of 0 ("数量不能为0，重新输入！") and writes nothing then.
// The stock question is the editor's, asked before.
void writeRequisitionLine(const RequisitionLineWrite& line);
// A return line: refuses a quantity of 0 and one above what the requisition line still has out
// ("退回数量不能大于剩余数量！").
void writeReturnLine(const RequisitionLineWrite& line);

// A requisition line as the return editor shows it; id 0 when there is none (or its goods is
// disabled or the reserved one).
struct RequisitionLineInfo {
    qlonglong id = 0;
    QString requisition;
    QString goods;
    double drawn = 0;    // ly_sl
    double returned = 0; // ly_hhsl
    double outstanding = 0;
    double cost = 0;
};
RequisitionLineInfo requisitionLineInfo(qlonglong id);

// "整单退回": every outstanding line of the requisition becomes a return line of the target
// number under the operator, at the requisition line's cost; replacing first deletes the
// operator's lines under the target. Returns the lines written.
int returnWholeRequisition(const QString& requisition, const QString& target, bool replacing);
// "取消退回": what the requisition still has out is written off as consumed; nothing else moves.
void writeOffRequisition(const QString& requisition);

} // namespace production
