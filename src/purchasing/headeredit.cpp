/*
 * Renumbers pending purchases and returns and rewrites their headers. saveHeaderEdit first refuses
 * what may not change, then settles the number, and only then updates the header, the lines and
 * whatever else refers to the document. The old number is the key of each update, so it has to
 * stay at hand until the last one.
 */
#include "purchasing/headeredit.h"

#include "business/documentkind.h"
#include "business/posting_common.h"
#include "business/refusal.h"
#include "business/rights.h"

#include "business/contracts.h"
#include "business/numbering.h"
#include "purchasing/returnrules.h"
#include "schema/datamodule.h"

namespace purchasing {

namespace {

const char* const dateFormat = "yyyy-MM-dd";

} // namespace

// Counts over the line tables, not the headers, so lines entered before a header exists also hold
// their number.
QString numberForDate(bool isReturn, const QDate& date) {
    return isReturn ? business::getNextBillNoByDate("jxc_thsp", "gl_djh", "CT", date.toString(dateFormat))
                    : business::getNextBillNoByDate("jxc_jhsp", "j_sn", "CJ", date.toString(dateFormat));
}

// saveHeaderEdit does not ask this itself; a caller that changes a return's warehouse has to ask
// first.
QString returnWarehouseRefusal(const QString& number, const QString& warehouse) {
    const QString goods = goodsCodeWithoutStockRow(number, warehouse);
    return goods.isEmpty() ? QString() : "当前仓库中不存在商品：“" + goods + "”，不能更换仓库！";
}

// Throws business::Refusal before the first write when the date rule forbids the change.
QString saveHeaderEdit(const HeaderEdit& edit) {
    const QString refused = business::billDateChangeRefusal();
    if (!refused.isEmpty()) throw business::Refusal(refused);
    db::Connection& db = schema::database();
    // Checked or deleted by another program while the dialog was open: its lines stay put.
    business::requirePendingDocument(*business::documentKind(edit.isReturn ? "CT" : "CJ"), edit.number);
    const QString lines = edit.isReturn ? "jxc_thsp" : "jxc_jhsp";
    const QString lineNumber = edit.isReturn ? "gl_djh" : "j_sn";
    // With no number shown the document keeps the one it has.
    QString number = edit.shown.isEmpty() ? edit.number : edit.shown;
    const QString date = edit.date.toString(dateFormat);
    // The document moves: its new number must hold nothing at all, another window's lines included.
    if (edit.date != edit.oldDate && number != edit.number)
        number = business::takeNumber({edit.isReturn ? "CT" : "CJ", edit.isReturn ? "jxc_thd" : "jxc_jhd",
                                       edit.isReturn ? "gl_djh" : "j_sn", lines, lineNumber},
                                      number, date, {});
    // Returns end inside this branch, so freight, packing and contract are not used for them.
    if (edit.isReturn) {
        db.exec(db::Statement("update jxc_thd set gl_djh=?, ghs_sn=?, ck_sn=?, u_sn=?, th_thrq=?, th_fpno=?, "
                              "th_fpje=? where gl_djh=? and th_status=0",
                              {number, edit.supplier, edit.warehouse, edit.handler, date,
                               edit.invoiceNumber.trimmed(), edit.invoiceAmount, edit.number}));
        db.exec(db::Statement("update jxc_thsp set gl_djh=? where gl_djh=?", {number, edit.number}));
        // Takes both numbers, since the mark is still found under the old one.
        movePurchaseReturnMark(edit.number, number);
        return number;
    }
    QString payer;
    // With neither charge above 0 the payer is written as empty text, whatever wePay says.
    if (edit.freight > 0 || edit.packing > 0) payer = edit.wePay ? "我方付运费" : "对方付运费";
    db.exec(db::Statement(
        "update jxc_jhd set j_sn=?, ghs_sn=?, ck_sn=?, u_sn=?, j_jhrq=?, j_fpno=?, j_fpje=?, "
        "j_yf=?, j_bzf=?, j_yffs=? where j_sn=? and j_status=0",
        {number, edit.supplier, edit.warehouse, edit.handler, date, edit.invoiceNumber.trimmed(),
         edit.invoiceAmount, edit.freight, edit.packing, payer, edit.number}));
    db.exec(db::Statement("update jxc_jhsp set j_sn=? where j_sn=?", {number, edit.number}));
    // Binds the new number, so it comes after the number is settled; an empty contract leaves the
    // bindings untouched.
    if (!edit.contract.isEmpty()) business::bindContract(edit.contract, edit.supplier, number);
    return number;
}

} // namespace purchasing
