#include "business/uncheck_loan.h"

#include "business/oplog.h"
#include "business/rights.h"
#include "business/stockledger.h"
#include "business/uncheck_common.h"
#include "schema/datamodule.h"

namespace business {

namespace {

using namespace uncheck;

// Loans and loan returns share their tables and are told apart by the number.
bool mayStart(const QString& kindName, const QString& number) {
    if (!rightHeld("rcgl", 4, kindName)) return false;
    if (!!schema::database()
              .select({"select id from jxc_khjh where gl_djh=? and jh_status=1 limit 1", {number}})
              .isEmpty())
        return false;
    return stocktakingAllows(number) && confirmed(number);
}

} // namespace

void uncheckLendBill(const QString& number) {
    if (!mayStart("客户借货单", number)) return;
    commitCancel([&] {
        deletePendingCopies("jxc_khjh", "gl_djh", "jh_status", number);
        writeLog("取消审核客户借货单" + number);
        // A loan row (stored positive) comes back into stock.
        for (const StockRow& row : documentRows(number)) {
            reverseStock(row, row.warehouse, 1, false);
            adjustMonthTotals(row.warehouse, row.month(), 1, row.quantity, row.total);
            recalcStockLedger(row.id, true);
        }
        resetHeader("jxc_khjh", "gl_djh", "jh", number);
        schema::database().exec({"delete from jxc_goodslist where gl_djh=?", {number}});
    });
}

void uncheckLendReturnBill(const QString& number) {
    if (!mayStart("客户还货单", number)) return;
    commitCancel([&] {
        deletePendingCopies("jxc_khjh", "gl_djh", "jh_status", number);
        writeLog("取消审核客户还货单" + number);
        for (const StockRow& row : documentRows(number)) {
            reverseStock(row, row.warehouse, -1, false);
            adjustMonthTotals(row.warehouse, row.month(), -1, row.quantity, row.total);
            recalcStockLedger(row.id, true);
            // The loan line the goods came back (hh) or were sold (xs) against is open again.
            const char* column = row.fdmc == "xs" ? "jh_xssl" : row.fdmc == "hh" ? "jh_hhsl" : nullptr;
            if (column)
                schema::database().exec(
                    {QString("update jxc_khjhsp set %1=case when coalesce(%1, 0)-?<0 then 0 "
                             "else coalesce(%1, 0)-? end where id=?")
                         .arg(column),
                     {row.quantity, row.quantity, row.link}});
        }
        schema::database().exec({"delete from jxc_goodslist where gl_djh=?", {number}});
        schema::database().exec({"delete from jxc_khjh where gl_djh=?", {number}});
        schema::database().exec({"delete from jxc_khjhsp where gl_djh=?", {number}});
    });
}

} // namespace business
