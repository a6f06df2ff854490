#include "till/tillreturn.h"

#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/oplog.h"
#include "business/posting_common.h"
#include "business/posting_sales.h"
#include "business/refusal.h"
#include "business/rounding.h"
#include "business/stock.h"
#include "platform/db/transaction.h"
#include "platform/db/valuetext.h"
#include "platform/db/writelocks.h"
#include "schema/datamodule.h"
#include "till/checkout.h"

#include <QDateTime>
#include <QHash>
#include <cmath>

namespace till {

ReturnSource findReturnSource(const QString& number) {
    const db::ResultSet row = schema::database().select(db::Statement(
        "select h.gl_djh, h.pos_xsrq, m.hy_bh, h.u_sn, h.ck_sn, h.kh_sn, h.hy_sn from jxc_posxsd h "
        "left join jxc_hyxx m on m.hy_sn = h.hy_sn where h.gl_djh = ? and coalesce(h.pos_note, '') <> 'gd' "
        "order by h.id limit 1",
        {number}));
    ReturnSource source;
    if (row.isEmpty()) return source;
    source.found = true;
    source.number = row.textAt(0, 0);
    source.saleTime = row.textAt(0, 1);
    source.memberCard = row.textAt(0, 2);
    source.salesperson = row.textAt(0, 3);
    source.warehouse = row.textAt(0, 4);
    source.customer = row.textAt(0, 5);
    source.member = row.textAt(0, 6);
    return source;
}

namespace {

// The till's returns are numbered with the back office's customer returns: one sequence, one
// header table.
const business::NumberTables& returnNumbers() {
    static const business::NumberTables tables = business::numberTablesOf(*business::documentKind("XT"));
    return tables;
}

// Whether the lines of the operator under the number are the window's: it holds the number, or
// nobody else has anything under it (an abandoned return's lines, which the window takes over).
bool ownsLinesOf(const QString& number, const business::NumberHolder& holder) {
    return !number.isEmpty() && (business::holdsNumber(number, holder.key) ||
                                 business::numberIsFree(returnNumbers(), number, holder));
}

void deleteOperatorLines(const QString& number, const QString& operatorName) {
    schema::database().exec(
        db::Statement("delete from jxc_xsthsp where gl_djh = ? and a_name = ?", {number, operatorName}));
}

} // namespace

QString nextReturnNumber() {
    // Past the lines an ended till left under a number as well.
    const QString byDocuments = business::getNextBillNo("jxc_xsthd", "gl_djh", "XT");
    const QString byLines = business::getNextBillNo("jxc_xsthsp", "gl_djh", "XT");
    const bool linesFurther =
        byLines.size() != byDocuments.size() ? byLines.size() > byDocuments.size() : byLines > byDocuments;
    return linesFurther ? byLines : byDocuments;
}

void clearReturnLines(const QString& number, const QString& operatorName, const QString& holdKey) {
    db::Transaction tx(schema::database());
    if (ownsLinesOf(number, {holdKey, operatorName})) deleteOperatorLines(number, operatorName);
    business::releaseHolds(holdKey);
    tx.commit();
}

namespace {

void applyQuantity(qlonglong lineId, double quantity) {
    schema::database().exec(db::Statement(
        "update jxc_xsthsp set th_sl = ?, th_zje = th_dj * th_dzl * ?, th_je = th_dj * th_dzl * ?, "
        "th_zsl = ? * g_zhxs, th_zcb = th_cbj * ? where id = ?",
        {quantity, quantity, quantity, quantity, quantity, lineId}));
}

QString unitKey(const QString& goods, const QString& unit) {
    return goods + QChar(0x1f) + unit;
}

// What of the sale's round-off (its reserved goods line, negative) earlier returns have not
// given back yet.
double roundOffToGiveBack(const QString& saleNumber) {
    db::Connection& database = schema::database();
    const double roundOff =
        schema::getValue(db::Statement("select coalesce(sum(ls_zje), 0) from jxc_lsxssp where gl_djh = ? "
                                       "and g_sn = ?",
                                       {saleNumber, business::reservedGoodsCode}))
            .toDouble();
    const double givenBack =
        database
            .select(
                db::Statement("select coalesce(sum(l.th_zje), 0) from jxc_xsthsp l join jxc_xsthd h on "
                              "h.gl_djh = l.gl_djh where h.th_fdmc = ? and h.th_status = 1 and l.g_sn = ?",
                              {saleNumber, business::reservedGoodsCode}))
            .valueAt(0, 0)
            .toDouble();
    return business::roundTo(roundOff - givenBack, 6);
}

} // namespace

void fitReturnRoundOff(const QString& number, const QString& saleNumber) {
    db::Connection& database = schema::database();
    db::Transaction tx(database);
    const db::ResultSet line = database.select(
        db::Statement("select id from jxc_xsthsp where gl_djh = ? and g_sn = ? order by id limit 1",
                      {number, business::reservedGoodsCode}));
    if (line.isEmpty()) return;
    const double goods =
        schema::getValue(db::Statement("select coalesce(sum(th_zje), 0) from jxc_xsthsp where gl_djh = ? "
                                       "and g_sn <> ?",
                                       {number, business::reservedGoodsCode}))
            .toDouble();
    double amount = roundOffToGiveBack(saleNumber);
    // A round-off lowers the refund no further than to nothing; the rest waits for the next return.
    if (amount < 0) amount = qMax(amount, -qMax(goods, 0.0));
    amount = business::roundTo(amount, 6);
    database.exec(db::Statement("update jxc_xsthsp set th_zje = ?, th_je = ? where id = ?",
                                {amount, amount, line.valueAt(0, 0)}));
    tx.commit();
}

LoadedReturn loadReturnLines(const QString& proposed, const ReturnSource& sale, const QString& operatorName,
                             const QString& holdKey) {
    db::Connection& database = schema::database();
    db::Transaction tx(database);
    const business::NumberHolder holder{holdKey, operatorName};
    const bool held = business::holdsNumber(proposed, holdKey);
    const bool ownLines =
        held || (!proposed.isEmpty() && business::numberIsFree(returnNumbers(), proposed, holder));
    LoadedReturn loaded;
    loaded.number = business::takeNumber(returnNumbers(), proposed, business::todayText(), holder, held);
    // What the return had goes: its lines under the number it leaves, and the operator's lines an
    // abandoned return left under the number it takes. Nobody else has lines under a number taken.
    if (ownLines && loaded.number != proposed) deleteOperatorLines(proposed, operatorName);
    deleteOperatorLines(loaded.number, operatorName);

    // What earlier returns of this sale took back, per goods and unit.
    QHash<QString, double> returned;
    const db::ResultSet earlier = database.select(db::Statement(
        "select l.g_sn, coalesce(l.dw_name, ''), sum(l.th_sl) from jxc_xsthsp l join jxc_xsthd h on "
        "h.gl_djh = l.gl_djh where h.th_fdmc = ? and h.th_status = 1 group by l.g_sn, coalesce(l.dw_name, "
        "'')",
        {sale.number}));
    for (int row = 0; row < earlier.recordCount(); ++row)
        returned[unitKey(earlier.textAt(row, 0), earlier.textAt(row, 1))] =
            earlier.valueAt(row, 2).toDouble();

    const db::ResultSet lines = database.select(db::Statement(
        "select id, g_sn, coalesce(dw_name, ''), ls_sl from jxc_lsxssp where gl_djh = ? order by id",
        {sale.number}));
    // The sale's round-off line (quantity 0) goes back with the returns that take goods back, each
    // giving back at most what its goods are worth, so that the refunds add up to what was paid.
    const bool roundOffLeft = std::fabs(roundOffToGiveBack(sale.number)) >= 0.0000005;
    QVariant roundOffLine;
    for (int row = 0; row < lines.recordCount(); ++row) {
        if (lines.textAt(row, 1) == business::reservedGoodsCode) {
            if (roundOffLeft && roundOffLine.isNull()) roundOffLine = lines.valueAt(row, 0);
            continue;
        }
        const double sold = lines.valueAt(row, 3).toDouble();
        double& taken = returned[unitKey(lines.textAt(row, 1), lines.textAt(row, 2))];
        const double fromThisLine = qMin(sold, taken);
        taken -= fromThisLine;
        const double offered = business::roundTo(sold - fromThisLine, 6);
        if (offered <= 0) continue;
        database.exec(db::Statement(
            "insert into jxc_xsthsp (gl_djh, th_dj, th_sl, th_zje, th_dzl, th_zhje, g_sn, a_name, th_je, "
            "th_tax, th_taxdj, th_taxje, th_lsj, th_cbj, th_zcb, th_zsl, t_scrq, dw_name, g_sptm, g_zhxs) "
            "select ?, ls_dj, ls_sl, ls_zje, ls_dzl, ?, g_sn, ?, ls_je, ls_tax, ls_taxdj, ls_taxje, ls_lsj, "
            "ls_cbj, ls_zcb, ls_zsl, t_scrq, dw_name, g_sptm, g_zhxs from jxc_lsxssp where id = ?",
            {loaded.number, offered, operatorName, lines.valueAt(row, 0)}));
        if (offered < sold) applyQuantity(database.lastInsertId(), offered);
        ++loaded.lines;
    }
    if (loaded.lines > 0 && !roundOffLine.isNull())
        database.exec(db::Statement(
            "insert into jxc_xsthsp (gl_djh, th_dj, th_sl, th_zje, th_dzl, th_zhje, g_sn, a_name, th_je, "
            "th_tax, th_taxdj, th_taxje, th_lsj, th_cbj, th_zcb, th_zsl, t_scrq, dw_name, g_sptm, g_zhxs) "
            "select ?, ls_dj, ls_sl, ls_zje, ls_dzl, ls_sl, g_sn, ?, ls_je, ls_tax, ls_taxdj, ls_taxje, "
            "ls_lsj, ls_cbj, ls_zcb, ls_zsl, t_scrq, dw_name, g_sptm, g_zhxs from jxc_lsxssp where id = ?",
            {loaded.number, operatorName, roundOffLine}));
    fitReturnRoundOff(loaded.number, sale.number);
    loaded.returnedInFull = lines.recordCount() > 0 && loaded.lines == 0;
    tx.commit();
    return loaded;
}

QString returnQuantityRefusal(double quantity, double sold) {
    if (quantity <= 0) return "数量必须大于0！";
    if (quantity > sold) return "退货数量不能大于销售数量！";
    return QString();
}

void setReturnQuantity(qlonglong lineId, double quantity) {
    db::Transaction tx(schema::database());
    applyQuantity(lineId, quantity);
    tx.commit();
}

void deleteReturnLine(qlonglong lineId) {
    db::Transaction tx(schema::database());
    schema::database().exec(db::Statement("delete from jxc_xsthsp where id = ?", {lineId}));
    tx.commit();
}

QString returnLinesTotal(const QString& number) {
    const db::ResultSet sum = schema::database().select(
        db::Statement("select sum(th_zje) from jxc_xsthsp where gl_djh = ?", {number}));
    const QString text = sum.isEmpty() ? QString() : sum.textAt(0, 0);
    return text.isEmpty() ? QString("0") : db::plainNumber(business::roundTo(text.toDouble(), 6));
}

double refundTotal(const QString& sumText, const QString& paymentDecimals) {
    bool ok = false;
    int places = paymentDecimals.trimmed().toInt(&ok);
    if (!ok || places < 0) places = 2;
    const double sum = sumText.trimmed().isEmpty() ? 0 : sumText.trimmed().toDouble();
    // Cut as the checkout cuts the amount due, then up by one step of the last place kept.
    const double cut = amountDue(sumText, QString::number(places));
    if (cut >= sum) return sum;
    return business::roundTo(cut + std::pow(10.0, -places), places);
}

double refundChange(const Refund& refund, double total) {
    return business::roundTo(refund.cash + refund.card + refund.voucher + refund.storedValue + refund.wechat +
                                 refund.alipay - total,
                             2);
}

namespace {

// The lines were loaded from the sale as it stood: while the refund was entered, the back office
// may have cancelled the sale, or another till taken the same goods back.
void refuseWhatChangedSinceLoading(const QString& number, const ReturnSource& sale) {
    db::Connection& database = schema::database();
    if (database
            .select(db::Statement("select id from jxc_lsxsd where gl_djh = ? and ls_status = 1 limit 1",
                                  {sale.number}))
            .isEmpty())
        throw business::Refusal("原销售单" + sale.number + "已被其他操作员取消审核或删除，不能退货！");
    const db::ResultSet over = database.select(db::Statement(
        "select t.g_sn from (select g_sn, coalesce(dw_name, '') as unit, sum(th_sl) as quantity from "
        "jxc_xsthsp "
        "where gl_djh = ? group by g_sn, coalesce(dw_name, '')) t where t.quantity > "
        "(select coalesce(sum(s.ls_sl), 0) from jxc_lsxssp s where s.gl_djh = ? and s.g_sn = t.g_sn and "
        "coalesce(s.dw_name, '') = t.unit) - (select coalesce(sum(r.th_sl), 0) from jxc_xsthsp r join "
        "jxc_xsthd h on h.gl_djh = r.gl_djh where h.th_fdmc = ? and h.th_status = 1 and r.g_sn = t.g_sn and "
        "coalesce(r.dw_name, '') = t.unit) + ? order by t.g_sn limit 1",
        // Half of the last place a quantity keeps.
        {number, sale.number, sale.number, 0.0000005}));
    if (!over.isEmpty())
        throw business::Refusal("商品" + over.textAt(0, 0) + "已在其他收银台退货，可退数量不足，不能退货！");
}

QString commitReturnOnce(const QString& proposed, const ReturnSource& sale, const Refund& refund,
                         double total, const QString& operatorName, const QString& supervisor,
                         const QString& holdKey) {
    db::Connection& database = schema::database();
    const QString now = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
    const QString today = now.left(10);
    db::Transaction tx(database);
    // The number is the window's while it holds it; one that another took meanwhile (the window's
    // hold given up) gives way to a fresh one, and the window's lines follow it.
    const business::NumberHolder holder{holdKey, operatorName};
    const bool held = business::holdsNumber(proposed, holdKey);
    const bool ownLines = held || business::numberIsFree(returnNumbers(), proposed, holder);
    const QString number = business::takeNumber(returnNumbers(), proposed, today, holder, held);
    if (number != proposed && ownLines)
        database.exec(db::Statement("update jxc_xsthsp set gl_djh = ? where gl_djh = ? and a_name = ?",
                                    {number, proposed, operatorName}));
    if (schema::getValue(db::Statement("select 1 from jxc_xsthsp where gl_djh = ? limit 1", {number}))
            .isEmpty())
        throw business::Refusal("退货单" + proposed + "的商品已不存在，请重新输入退货单！");
    refuseWhatChangedSinceLoading(number, sale);
    database.exec(db::Statement(
        "insert into jxc_posxssp (gl_djh, g_sn, pos_dj, pos_sl, pos_zje, pos_dzl, pos_zhje, a_name, pos_cbj, "
        "pos_zcb, pos_lsj, pos_zsl, dw_name, g_sptm, g_zhxs, t_zp) "
        "select gl_djh, g_sn, th_dj, -th_sl, -th_zje, th_dzl, -th_zje, a_name, th_cbj, -th_zcb, th_lsj, "
        "-th_zsl, dw_name, g_sptm, g_zhxs, '' from jxc_xsthsp where gl_djh = ? order by id",
        {number}));
    const double discount =
        -schema::getValue(db::Statement("select coalesce(sum(th_dj * th_sl - th_zje), 0) from jxc_xsthsp "
                                        "where gl_djh = ?",
                                        {number}))
             .toDouble();
    database.exec(db::Statement(
        "insert into jxc_posxsd (gl_djh, hy_sn, kh_sn, ck_sn, u_sn, pos_xsrq, pos_yfje, pos_sfje, pos_mlje, "
        "pos_yhje, pos_yhzkje, a_name, pos_note, pos_zffs, pos_xj, pos_czk, pos_yhk, pos_djq, pos_wxje, "
        "pos_zfbje, pos_zlje, pos_zjf, pos_bcjf, pos_jfye) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)",
        {number, sale.member, sale.customer, sale.warehouse, sale.salesperson, now, -total, -total, discount,
         operatorName, refund.note.trimmed(), -refund.cash, -refund.storedValue, -refund.card,
         -refund.voucher, -refund.wechat, -refund.alipay, refundChange(refund, total)}));
    database.exec(db::Statement(
        "insert into jxc_xsthd (gl_djh, hy_sn, kh_sn, ck_sn, u_sn, th_xsrq, th_yfje, th_sfje, th_fpje, "
        "th_note, "
        "th_fpno, a_name, th_jsfs, th_hkje, th_kmmc, th_qk, th_status, th_checker, th_chkrq, th_fdmc) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', ?, 1, 0, '现金', 1, 1, ?, ?, ?)",
        {number, sale.member, sale.customer, sale.warehouse, sale.salesperson, today, -total, -total, -total,
         operatorName, operatorName, today, sale.number}));
    business::checkSalesReturnBill(number);
    database.exec(db::Statement("update jxc_goodslist set gl_fdmc = '99' where gl_djh = ?", {number}));
    business::writeLog("顾客退货" + number + "，原销售单：" + sale.number + "，授权柜长：" + supervisor);
    // Booked: the number is the return's header's now.
    business::releaseHolds(holdKey);
    tx.commit();
    return number;
}

} // namespace

QString commitTillReturn(const QString& proposed, const ReturnSource& sale, const Refund& refund,
                         double total, const QString& operatorName, const QString& supervisor,
                         const QString& holdKey) {
    // A return that met another desk's write (a deadlock, a lock past the timeout) was rolled back
    // whole, its loaded lines kept: it runs again, as a checkout does.
    return db::retryWritesFor<QString>(schema::database(), [&] {
        return commitReturnOnce(proposed, sale, refund, total, operatorName, supervisor, holdKey);
    });
}

} // namespace till
