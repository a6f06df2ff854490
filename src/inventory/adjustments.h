#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>

namespace inventory {

// Loss (BS) and overflow (BY) documents: the two kinds share one form and one layout of tables,
// told apart by the column prefix ("bs", "by").
struct AdjustmentTables {
    QString prefix;    // "BS"
    QString header;    // "jxc_bsd"
    QString lines;     // "jxc_bssp"
    QString column;    // "bs"
    QString date;      // "bs_bsrq"
    QString kindName;  // "商品报损"
    QString billTitle; // "商品报损单"
};

// The tables of a prefix or a number of either kind; the loss's for anything else.
const AdjustmentTables& adjustmentTables(const QString& prefixOrNumber);
bool isAdjustmentNumber(const QString& number);

// The stocktaking note that marks the losses a count wrote off.
inline const char* const stocktakingLossNote = "盘点库存报损";

// The pending documents of both kinds whose number or note contains the keyword, under the
// warehouse binding, by number: id, gl_djh, rq, lx (kind name), ck_sn, ck_name, u_sn, u_name,
// a_name, note.
db::Statement pendingAdjustments(const QString& keyword);

// The lines of a document (only the operator's with ownOnly), in line order: id, gl_djh, g_sn,
// sl, dj, zje, note, a_name with the goods' g_name, g_jm, dw_name, gg_name, color_name, g_bz and
// its class gc_name.
db::Statement adjustmentLines(const QString& number, bool ownOnly, const QString& operatorName);

// A line of the document at a new quantity and note, its amount at the cost the line carries.
// A line of a pending document (entry false) is the editing operator's from then on; the change
// is refused whole when another program checked or deleted that document meanwhile.
void changeAdjustmentLine(const QString& number, bool entry, qlonglong lineId, double quantity,
                          const QString& note);

// The query tab's filter: the warehouse and handler codes ("-1" or empty: none) and whether the
// loss summary takes only the stocktaking losses.
struct AdjustmentFilter {
    QString warehouse = "-1";
    QString handler = "-1";
    bool stocktaking = false;
};

enum class AdjustmentView { Bills, Summary, Details };

// The checked documents of the kind within the period (both days included), under the binding
// and the filter, for a view:
//   Bills: one row per document, newest number first (gl_djh, rq, ck_name, checker, chkrq,
//          u_name, a_name, note);
//   Summary: one row per goods by code (g_sn, g_name, sl, dw_name, gg_name, color_name, g_bz);
//          the loss summary takes only the stocktaking losses with the filter's flag, and only the
//          others without it;
//   Details: every line, newest number first.
db::Statement checkedAdjustments(const QString& prefix, AdjustmentView view, const QDate& from,
                                 const QDate& to, const AdjustmentFilter& filter);
// The lines of one goods within the same conditions but the note's, newest document first.
db::Statement checkedAdjustmentsOfGoods(const QString& prefix, const QString& goods, const QDate& from,
                                        const QDate& to, const AdjustmentFilter& filter);

} // namespace inventory
