#include "business/uncheck_loan.h"

#include "business/oplog.h"
#include "business/rights.h"
#include "business/stockledger.h"
#include "business/uncheck_common.h"
#include "schema/datamodule.h"

#include <QHash>
#include <algorithm>
#include <functional>

namespace business {

namespace {

using namespace uncheck;

// Loans and loan returns share their tables and are told apart by the number. `refusal` gives
// the kind's own refusal (empty when none), asked before the lock and the question.
bool mayStart(const QString& kindName, CancelGrounds& grounds, const std::function<QString()>& refusal) {
    if (!rightHeld("rcgl", 4, kindName)) return false;
    if (!grounds.checked()) return false;
    return grounds.allows(refusal) && grounds.stocktakingAllows() && confirmed(grounds.number());
}

// Goods already returned or sold against the loan would be put back into stock a second time.
QString loanRefusal(const QString& number) {
    const bool moved = !schema::database()
                            .select({"select id from jxc_khjhsp where gl_djh=? and "
                                     "coalesce(jh_hhsl,0)+coalesce(jh_xssl,0)>0 limit 1",
                                     {number}})
                            .isEmpty();
    return moved ? QString("该借货单已有还货或销售记录，不能取消审核！") : QString();
}

// A loan turned into a sale: while the sale stands its goods are out, and bringing the return
// part back out of stock would take them out twice.
QString returnRefusal(const QString& number) {
    const db::ResultSet sale = schema::database().select(
        {"select x.gl_djh from jxc_khjhsp r inner join jxc_lsxsd x on x.gl_djh2=r.gl_djh2 and x.ls_status=1 "
         "where r.gl_djh=? and r.jh_flag='销售' and exists (select 1 from jxc_lsxssp l where "
         "l.gl_djh=x.gl_djh and l.g_sn=r.g_sn) order by x.id limit 1",
         {number}});
    if (sale.isEmpty()) return QString();
    return "还货单" + number + "由借货转销售生成，销售单：" + sale.textAt(0, 0) +
           "仍处于已审核状态，\r\n\r\n请先取消该销售单的审核！";
}

} // namespace

void uncheckLendBill(const QString& number) {
    CancelGrounds grounds(number);
    if (!mayStart("客户借货单", grounds, [number] { return loanRefusal(number); })) return;
    commitCancel(grounds, [&] {
        deletePendingCopies("jxc_khjh", "gl_djh", "jh_status", number);
        writeLog("取消审核客户借货单" + number);
        // A loan row (stored positive) comes back into stock.
        const QVector<StockRow> rows = documentRows(number);
        const bool together = reversibleTogether(rows);
        reverseStockRows(number, rows, 1, together);
        resetHeader("jxc_khjh", "gl_djh", "jh", number);
        if (!together) deleteLedgerRows(number);
    });
}

void uncheckLendReturnBill(const QString& number) {
    CancelGrounds grounds(number);
    if (!mayStart("客户还货单", grounds, [number] { return returnRefusal(number); })) return;
    commitCancel(grounds, [&] {
        deletePendingCopies("jxc_khjh", "gl_djh", "jh_status", number);
        writeLog("取消审核客户还货单" + number);
        const QVector<StockRow> rows = documentRows(number);
        // The loan line the goods came back (hh) or were sold (xs) against is open again, never
        // below 0: each line once by all its rows' quantities, which comes to the same while none
        // is negative.
        const bool together =
            reversibleTogether(rows) &&
            std::all_of(rows.begin(), rows.end(), [](const StockRow& row) { return row.quantity >= 0; });
        if (together) reverseStockTogether(number, rows, -1);
        QHash<QString, QHash<qlonglong, double>> reopened;
        for (const StockRow& row : rows) {
            if (!together) reverseStock(row, row.warehouse, -1);
            const char* column = row.fdmc == "xs" ? "jh_xssl" : row.fdmc == "hh" ? "jh_hhsl" : nullptr;
            if (!column) continue;
            if (together)
                reopened[column][row.link] += row.quantity;
            else
                schema::database().exec(
                    {QString("update jxc_khjhsp set %1=case when coalesce(%1, 0)-?<0 then 0 "
                             "else coalesce(%1, 0)-? end where id=?")
                         .arg(column),
                     {row.quantity, row.quantity, row.link}});
        }
        for (auto column = reopened.constBegin(); column != reopened.constEnd(); ++column) {
            QVector<QVariantList> written;
            for (auto line = column->constBegin(); line != column->constEnd(); ++line)
                written.append({line.key(), line.value()});
            using enum db::ListType;
            updateFromValues(
                "jxc_khjhsp",
                QString("%1=case when coalesce(%1, 0)-v.column2<0 then 0 else coalesce(%1, 0)-v.column2 end")
                    .arg(column.key()),
                "jxc_khjhsp.id=v.column1", {Integer, Real}, written);
        }
        // The rent this return charged is no longer used of the deposit, nor income.
        schema::database().exec(
            {"update jxc_khjhsp set jh_yj2=(select case when "
             "coalesce(jxc_khjhsp.jh_yj2,0)-sum(coalesce(r.jh_zzj,0))<0 "
             "then 0 else coalesce(jxc_khjhsp.jh_yj2,0)-sum(coalesce(r.jh_zzj,0)) end from jxc_khjhsp r "
             "where r.gl_djh=? and r.id2=jxc_khjhsp.id) where id in (select id2 from jxc_khjhsp where "
             "gl_djh=?)",
             {number, number}});
        deleteByNumberOrNote("jxc_yyfy", "fy_note", number);
        if (!together) deleteLedgerRows(number);
        schema::database().exec({"delete from jxc_khjh where gl_djh=?", {number}});
        schema::database().exec({"delete from jxc_khjhsp where gl_djh=?", {number}});
    });
}

} // namespace business
