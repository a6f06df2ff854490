/*
 * Saves an edited header of a pending sales document and moves the document to a new number when
 * its date changes. The prefix decides the tables, and with them which tests and extra fields
 * apply. saveSalesHeaderEdit() repeats its tests inside the transaction, then settles the number,
 * updates header and lines, and commits all of it together.
 */
#include "sales/headeredit.h"

#include "business/contracts.h"
#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/posting_common.h"
#include "business/refusal.h"
#include "business/rights.h"
#include "business/stock.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace sales {

// Anything but "XT" and "XH", in either case, is treated as "XS", an empty number included.
SalesHeaderTables salesHeaderTables(const QString& number) {
    const QString prefix = number.left(2).toUpper();
    if (prefix == "XT") return {"XT", "jxc_xsthd", "jxc_xsthsp", "th_xsrq"};
    if (prefix == "XH") return {"XH", "jxc_xshhd", "jxc_xshhsp", "ls_xsrq"};
    return {"XS", "jxc_lsxsd", "jxc_lsxssp", "ls_xsrq"};
}

QString salesWarehouseRefusal(const QString& number, const QString& warehouse) {
    const SalesHeaderTables t = salesHeaderTables(number);
    if (t.prefix == "XH") return QString();
    // Finds the first line whose goods has no stock row in the warehouse. Quantities play no part:
    // a row with zero stock passes. The reserved goods code is exempt.
    const db::ResultSet missing = schema::database().select(db::Statement(
        QString("select l.g_sn from %1 l where l.gl_djh=? and l.g_sn<>? and not exists (select 1 "
                "from jxc_kcsp k where k.g_sn=l.g_sn and k.ck_sn=?) order by l.id limit 1")
            .arg(t.lines),
        {number, business::reservedGoodsCode, warehouse}));
    return missing.isEmpty() ? QString()
                             : "当前仓库中不存在商品：“" + missing.textAt(0, 0) + "”，不能更换仓库！";
}

QString saveSalesHeaderEdit(const SalesHeaderEdit& edit) {
    const QString refused = business::billDateChangeRefusal();
    if (!refused.isEmpty()) throw business::Refusal(refused);
    const SalesHeaderTables t = salesHeaderTables(edit.number);
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    // Checked or deleted by another program while the dialog was open: nothing of it changes.
    business::requirePendingDocument(*business::documentKind(t.prefix), edit.number);
    // The stock the tests and the question before rested on, read again under the lock.
    const QString missing = salesWarehouseRefusal(edit.number, edit.warehouse);
    if (!missing.isEmpty()) throw business::Refusal(missing);
    if (t.prefix == "XS")
        business::requireShortageAccepted(edit.number, edit.warehouse, "XS", edit.acceptedShortage);
    // A new number needs both a changed date and a shown number; with the date unchanged the
    // document keeps its own.
    QString number = edit.date == edit.oldDate || edit.shown.isEmpty() ? edit.number : edit.shown;
    // The document moves: its new number must hold nothing at all, another window's lines included.
    if (number != edit.number)
        number =
            business::takeNumber({t.prefix, t.header, "gl_djh", t.lines, "gl_djh"}, number, edit.date, {});
    // The old number selects the row while the new one is written into it, so the header updates
    // below have to go by the new number.
    db.exec(db::Statement(QString("update %1 set gl_djh=?, kh_sn=?, ck_sn=?, u_sn=?, %2=? where gl_djh=?")
                              .arg(t.header, t.date),
                          {number, edit.customer, edit.warehouse, edit.handler, edit.date, edit.number}));
    if (t.prefix == "XS") {
        QString payer;
        // The payer stays null when both costs are zero. Freight 0 with packing 5 is enough to
        // record one.
        if (edit.freight > 0 || edit.packing > 0) payer = edit.wePay ? "我方付运费" : "对方付运费";
        db.exec(db::Statement(
            "update jxc_lsxsd set ls_fpno=?, ls_fpje=?, ls_yf=?, ls_bzf=?, ls_yffs=? where gl_djh=?",
            {edit.invoiceNumber.trimmed(), edit.invoiceAmount, edit.freight, edit.packing, payer, number}));
        // Runs after the header update, so the contract is bound to the number the document ends
        // up with.
        if (!edit.contract.isEmpty()) business::bindContract(edit.contract, edit.customer, number);
    } else if (t.prefix == "XT") {
        db.exec(db::Statement("update jxc_xsthd set th_fpno=?, th_fpje=? where gl_djh=?",
                              {edit.invoiceNumber.trimmed(), edit.invoiceAmount, number}));
        // The sales document this return took back whole follows its new number.
        if (number != edit.number)
            db.exec(db::Statement("update jxc_lsxsd set ls_fdmc=? where ls_th=1 and ls_fdmc=?",
                                  {number, edit.number}));
    }
    // Lines are tied to the header only by gl_djh, so they have to move in the same transaction or
    // they would be left under the old number.
    db.exec(
        db::Statement(QString("update %1 set gl_djh=? where gl_djh=?").arg(t.lines), {number, edit.number}));
    tx.commit();
    // Callers go on with this number, as the one they passed in may no longer exist.
    return number;
}

} // namespace sales
