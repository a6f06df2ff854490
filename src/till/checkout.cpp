#include "till/checkout.h"

#include "business/discountspread.h"
#include "business/documentkind.h"
#include "business/ledgers.h"
#include "business/negativestock.h"
#include "business/numbering.h"
#include "business/posting_sales.h"
#include "business/postinglocks.h"
#include "business/refusal.h"
#include "business/rounding.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "platform/db/valuetext.h"
#include "platform/db/writelocks.h"
#include "schema/datamodule.h"
#include "till/tillsale.h"

#include <QDateTime>
#include <cmath>

namespace till {

namespace {

constexpr const char* cashAccount = "现金";

// The posting books the whole received amount to cash; what was paid by card, WeChat or Alipay
// moves to the chosen account.
void moveNonCashPart(const QString& number, const QString& account, double amount) {
    if (account.isEmpty() || account == cashAccount || amount <= 0) return;
    db::Connection& database = schema::database();
    const db::ResultSet cash = database.select(
        db::Statement("select id, xj_rq from jxc_xjyh where gl_djh = ? and xj_kmmc = ? order by id limit 1",
                      {number, cashAccount}));
    if (cash.isEmpty()) return;
    const QVariant id = cash.valueAt(0, 0);
    const QString date = cash.textAt(0, 1);
    database.execUnread(db::Statement("update jxc_xjyh set xj_je = xj_je - ? where id = ?", {amount, id}));
    database.execUnread(
        db::Statement("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_chk, u_name, "
                      "ghs_name, ghs_sn, ck_name, xj_kmmc, "
                      "xj_note, a_name) select xj_rq, gl_djh, xj_dlx, ?, xj_chk, u_name, ghs_name, "
                      "ghs_sn, ck_name, ?, xj_note, "
                      "a_name from jxc_xjyh where id = ?",
                      {amount, account, id}));
    business::recalcAccountLedger(cashAccount, date);
    business::recalcAccountLedger(account, date);
}

} // namespace

double amountDue(const QString& totalText, const QString& paymentDecimals) {
    bool ok = false;
    int places = paymentDecimals.trimmed().toInt(&ok);
    if (!ok || places < 0) places = 2;
    const QString total = totalText.trimmed().isEmpty() ? QString("0") : totalText.trimmed();
    const int point = int(total.indexOf('.'));
    QString cut = total;
    if (point >= 0) cut = places == 0 ? total.left(point) : total.left(point + 1 + places);
    return cut.toDouble();
}

double changeOf(const Payment& payment) {
    return business::roundTo(
        payment.roundOff + payment.cash + payment.card + payment.wechat + payment.alipay - payment.due, 2);
}

void applyRoundOff(Payment& payment) {
    if (payment.roundOff > payment.limit) payment.roundOff = payment.limit;
    double* parts[] = {&payment.cash, &payment.card, &payment.wechat, &payment.alipay};
    for (double* part : parts) {
        if (*part <= 0) continue;
        double others = 0;
        for (double* other : parts)
            if (other != part) others += *other;
        *part = business::roundTo(payment.due - payment.roundOff - others, 2);
        break;
    }
}

QString paymentRefusal(const Payment& payment) {
    // A bar code scanned into a box is a number of fourteen digits: refused by the box it is in.
    const std::pair<double, const char*> boxes[] = {{payment.cash, "付款金额"},
                                                    {payment.card, "银行卡"},
                                                    {payment.wechat, "微信"},
                                                    {payment.alipay, "支付宝"},
                                                    {payment.roundOff, "抹零金额"}};
    for (const auto& [value, caption] : boxes)
        if (!db::isWithinBooks(value)) return db::outOfBooksMessage(QString::fromUtf8(caption), value);
    if (payment.cash < 0 || payment.card < 0 || payment.wechat < 0 || payment.alipay < 0)
        return "付款金额不能为负数，不能保存！";
    if (changeOf(payment) < 0) return "付款金额不足，不能保存！";
    if (payment.roundOff > payment.limit)
        return "您的最大抹零金额为：" + QString::number(payment.limit, 'f', 2) + "元，不能超过这一数值！";
    if (payment.cash > payment.due && payment.cash > 99999) return "付款金额太高，不能保存！";
    return QString();
}

double roundOffLimit(const QString& operatorName) {
    return schema::getValue(
               db::Statement("select a_zreoje from jxc_admin where a_name = ? order by id limit 1",
                             {operatorName}))
        .toDouble();
}

namespace {

QString commitOnce(const TillSale& sale, const Payment& payment) {
    db::Connection& database = schema::database();
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const QString now = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
    QString number = sale.number;
    const auto stocktakingLock = [&](const QString& of) {
        return business::checkLaterStocktaking(
            of, today, sale.warehouse,
            db::Statement("select g_sn from jxc_lsxssp where gl_djh = ? and a_name = ?",
                          {of, sale.operatorName}));
    };

    // Headers stored twice under the number are mended first (a write of its own, when there are).
    business::fixBillNoCollision(number, "XS");

    db::Transaction tx(database);
    // The number is tested and the sale booked in one transaction: another document may have
    // taken it since the last line was added, and the sale then moves to a free one.
    SaleContext context{number, sale.warehouse, sale.customer, sale.operatorName};
    if (!sale.holdKey.isEmpty()) context.holdKey = sale.holdKey;
    keepOwnNumber(context);
    number = context.number;
    // The goods' stock rows stay as the stock test finds them until the commit.
    business::lockDocumentForPosting(*business::documentKind("XS"), number, sale.warehouse);
    // A stocktaking saved by another program while the customer paid locks the sale as well.
    if (const QString lockNow = stocktakingLock(number); lockNow != "ok") throw business::Refusal(lockNow);
    business::releaseHolds(context.holdKey);
    database.execUnread(
        db::Statement("update jxc_lsxssp set ls_cksl = ls_sl, ls_zcb = ls_cbj * ls_sl, "
                      "ls_zsl = ls_sl * g_zhxs, ls_je = ls_zje, ls_taxdj = ls_dj where gl_djh = ?",
                      {number}));
    // The checkout key tested the stock before the payment; while the customer paid, another
    // program may have sold it. Tested again where nobody else can take it before the posting.
    if (!business::isOn(business::systemParams().cs_kc)) {
        const QString shortage = business::checkNegativeStock(number, sale.warehouse, "XS");
        if (!shortage.isEmpty()) throw StockShortage(shortage);
    }
    database.execUnread(db::Statement(
        "insert into jxc_posxssp (gl_djh, g_sn, pos_dj, pos_sl, pos_zje, pos_dzl, pos_zhje, a_name, pos_cbj, "
        "pos_zcb, pos_lsj, pos_zsl, dw_name, g_sptm, g_zhxs, t_zp) "
        "select gl_djh, g_sn, ls_dj, ls_sl, ls_zje, ls_dzl, ls_zhje, a_name, ls_cbj, ls_zcb, ls_lsj, ls_zsl, "
        "dw_name, g_sptm, g_zhxs, coalesce(t_zp, '') from jxc_lsxssp where gl_djh = ? order by id",
        {number}));
    const double received = business::roundTo(payment.due - payment.roundOff, 6);
    const double change = changeOf(payment);
    database.execUnread(db::Statement(
        "insert into jxc_posxsd (gl_djh, hy_sn, pos_xsrq, kh_sn, ck_sn, pos_yfje, pos_sfje, "
        "pos_mlje, pos_yhje, "
        "pos_yhzkje, a_name, u_sn, pos_note, pos_zffs, pos_xj, pos_yhk, pos_wxje, pos_zfbje, "
        "pos_czk, pos_djq, "
        "pos_jfye, pos_rjid, pos_bcjf, pos_zjf, pos_zlje) "
        // The discount of the lines with the rounding off, to the places a bound amount keeps.
        "values (?, '', ?, ?, ?, ?, ?, ?, ?, round((select coalesce(sum(ls_dj * ls_sl - ls_zje), 0) "
        "from jxc_lsxssp where gl_djh = ?) + cast(? as real), 6), ?, ?, ?, 1, ?, ?, ?, ?, 0, 0, 0, "
        "'', 0, 0, ?)",
        {number, now, sale.customer, sale.warehouse, received, received, payment.roundOff, payment.roundOff,
         number, payment.roundOff, sale.operatorName, sale.salesperson, sale.note, payment.cash, payment.card,
         payment.wechat, payment.alipay, change}));
    database.execUnread(db::Statement(
        "insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, a_name, ls_note, ls_sfje, ls_xsrq, ls_yfje, "
        "ls_yhje, "
        "ls_th, ls_qk, hy_sn, ls_jsfs, ls_kmmc, ls_status, ls_checker, ls_chkrq, ls_dhbz, ls_hkje, ls_fpno, "
        "ls_fpje, ls_yf, ls_bzf) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, '', 0, '现金', 1, ?, ?, 1, 0, '', 0, 0, 0)",
        {number, sale.customer, sale.warehouse, sale.salesperson, sale.operatorName, sale.note, received,
         today, payment.due, payment.roundOff, sale.operatorName, today}));
    if (payment.roundOff != 0) business::spreadSalesDiscount(number, received, payment.due);
    business::checkSalesBill(number);
    moveNonCashPart(number, sale.account, qMin(payment.card + payment.wechat + payment.alipay, received));
    database.execUnread(db::Statement("update jxc_goodslist set gl_fdmc = '99' where gl_djh = ?", {number}));
    tx.commit();
    return number;
}

} // namespace

QString commitTillSale(const TillSale& sale, const Payment& payment) {
    // A checkout that met another till's write (a deadlock, a lock past the timeout) was rolled
    // back whole, its working lines kept: it runs again.
    return db::retryWritesFor<QString>(schema::database(), [&] { return commitOnce(sale, payment); });
}

} // namespace till
