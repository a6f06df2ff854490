/*
 * Looks up members and gifts, keeps the working lines of a gift redemption in jxc_dhzp, and books
 * them as a finished redemption. Adding a line and booking both go through the same number step,
 * so lines follow when their number changes; the caller has to go on with the number that is
 * returned. Booking adds the lines up, checks the customer, then writes a header, ledger rows,
 * stock changes and the points deduction in one transaction. What passes from one call to the next
 * lies in the database rows and in the hold registered under the window's key.
 */
#include "till/points.h"

#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/oplog.h"
#include "business/posting_common.h"
#include "business/refusal.h"
#include "business/rounding.h"
#include "business/stock.h"
#include "business/stockledger.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace till {

// An empty card returns a Member with found false and runs no query. The left join keeps a member
// whose level has no row in jxc_hyfl; the level text is then blank. If several rows share the
// card, the lowest id wins.
Member findMember(const QString& card) {
    Member member;
    if (card.isEmpty()) return member;
    const db::ResultSet row = schema::database().select(db::Statement(
        "select m.hy_sn, m.hy_bh, m.hy_name, l.hl_name, m.hy_jf from jxc_hyxx m left join jxc_hyfl l on "
        "l.hl_sn = m.hl_sn where m.hy_bh = ? order by m.id limit 1",
        {card}));
    if (row.isEmpty()) return member;
    member.found = true;
    member.code = row.textAt(0, 0);
    member.card = row.textAt(0, 1);
    member.name = row.textAt(0, 2);
    member.level = row.textAt(0, 3);
    // Points stay text here; redeemGifts converts and rounds them when it compares.
    member.points = row.textAt(0, 4);
    return member;
}

QString nextRedemptionNumber() {
    return business::getNextBillNo("jxc_dhd", "gl_djh", "DH");
}

// The inner join on jxc_kcsp makes the warehouse part of the search: goods marked as a gift but
// without a stock row there count as not found. A stock of zero is still found, since the quantity
// isn't tested.
Gift findGift(const QString& codeOrBarcode, const QString& warehouse) {
    Gift gift;
    if (codeOrBarcode.isEmpty()) return gift;
    // The parameters follow the placeholders: the warehouse stands in the join, ahead of the code
    // and the bar code, which are both bound to the same text.
    const db::ResultSet row = schema::database().select(db::Statement(
        "select g.g_sn, g.g_zpjf, k.kc_sl from jxc_goods g join jxc_kcsp k on k.g_sn = g.g_sn and k.ck_sn = "
        "? "
        "where coalesce(g.g_iszp, 0) <> 0 and (g.g_sn = ? or g.g_sptm = ?) order by g.id limit 1",
        {warehouse, codeOrBarcode, codeOrBarcode}));
    if (row.isEmpty()) return gift;
    gift.found = true;
    gift.goods = row.textAt(0, 0);
    gift.points = row.valueAt(0, 1).toDouble();
    gift.stock = row.valueAt(0, 2).toDouble();
    return gift;
}

namespace {

// The redemption's number by the numbering rule, inside the caller's transaction; the window's
// lines follow a new one.
QString takeRedemptionNumber(const QString& number, const QString& operatorName, const QString& holdKey) {
    // The kind "DH" must be known to tillDocumentKind, because its result is dereferenced at once.
    const business::NumberTables tables = business::numberTablesOf(*business::tillDocumentKind("DH"));
    const business::NumberHolder holder{holdKey, operatorName};
    // Asked before takeNumber runs, while the old number's state still tells whose lines are under
    // it: the window's own if it holds the number or if the number is free to it.
    const bool ownLines =
        business::holdsNumber(number, holdKey) || business::numberIsFree(tables, number, holder);
    const QString taken = business::takeNumber(tables, number, business::todayText(), holder);
    // Say the window shows number A and takeNumber gives B: its lines under A are renamed to B. If
    // A belonged to another holder, ownLines is false and the lines under A stay with that holder.
    // The operator's name narrows the update further.
    if (taken != number && ownLines)
        schema::database().exec(db::Statement(
            "update jxc_dhzp set gl_djh = ? where gl_djh = ? and a_name = ?", {taken, number, operatorName}));
    return taken;
}

} // namespace

// The line starts with quantity 1, so its total equals the price of one piece: a gift of 50 points
// is stored with dh_zpjf 50 and dh_jf 50. The number step and the insert share the transaction, so
// a failed insert doesn't leave renamed lines behind.
QString addGiftLine(const QString& number, const Gift& gift, const QString& operatorName,
                    const QString& holdKey) {
    db::Transaction tx(schema::database());
    const QString taken = takeRedemptionNumber(number, operatorName, holdKey);
    schema::database().exec(db::Statement(
        "insert into jxc_dhzp (gl_djh, g_sn, dh_zpjf, dh_sl, dh_jf, a_name) values (?, ?, ?, 1, ?, ?)",
        {taken, gift.goods, gift.points, gift.points, operatorName}));
    tx.commit();
    return taken;
}

// An empty result means the quantity is accepted. Zero and negative values are refused, fractions
// such as 0.5 pass. setGiftQuantity doesn't ask this itself, so the question comes before the
// call.
QString giftQuantityRefusal(double quantity) {
    return quantity > 0 ? QString() : QString("数量必须大于0！");
}

// The total is worked out from the price stored in the line, not from the goods table: dh_zpjf 50
// with quantity 3 gives dh_jf 150. An id that matches no line changes nothing.
void setGiftQuantity(qlonglong lineId, double quantity) {
    db::Transaction tx(schema::database());
    schema::database().exec(db::Statement("update jxc_dhzp set dh_sl = ?, dh_jf = dh_zpjf * ? where id = ?",
                                          {quantity, quantity, lineId}));
    tx.commit();
}

// The hold on the number stays, so the window can go on adding lines under it.
void deleteGiftLine(qlonglong lineId) {
    db::Transaction tx(schema::database());
    schema::database().exec(db::Statement("delete from jxc_dhzp where id = ?", {lineId}));
    tx.commit();
}

void clearGiftLines(const QString& number, const QString& holdKey) {
    db::Transaction tx(schema::database());
    // Lines are deleted only while this window holds the number; otherwise they may be another
    // till's. The test has to precede releaseHolds, which gives up the very hold it asks about.
    if (business::holdsNumber(number, holdKey))
        schema::database().exec(db::Statement("delete from jxc_dhzp where gl_djh = ?", {number}));
    business::releaseHolds(holdKey);
    tx.commit();
}

QString redeemGifts(const QString& proposed, bool ordinaryCustomer, const QString& memberCard,
                    const QString& warehouse, const QString& operatorName, const QString& holdKey) {
    db::Connection& database = schema::database();
    const QString today = business::todayText();
    db::Transaction tx(database);
    // The number is tested and the redemption booked in one transaction.
    const QString number = takeRedemptionNumber(proposed, operatorName, holdKey);
    business::releaseHolds(holdKey);
    const db::ResultSet totals = database.select(db::Statement(
        "select coalesce(sum(dh_jf), 0), coalesce(sum(dh_sl), 0) from jxc_dhzp where gl_djh = ?", {number}));
    // Rounding to six places removes binary remainders before the comparisons below: 0.1 + 0.2
    // adds up to 0.30000000000000004 and becomes 0.3.
    const double points = business::roundTo(totals.valueAt(0, 0).toDouble(), 6);
    const double pieces = business::roundTo(totals.valueAt(0, 1).toDouble(), 6);

    Member member;
    // An ordinary customer passes only with a total of 0 points. The member then stays empty, so
    // the header gets a blank code and the deduction near the end is skipped.
    if (ordinaryCustomer) {
        if (points != 0) throw business::Refusal("您只能兑换积分为0的商品！");
    } else {
        if (memberCard.isEmpty()) throw business::Refusal("请选择会员！");
        // Read here, inside the transaction, so that two tills cannot spend the same points.
        member = findMember(memberCard);
        if (!member.found) throw business::Refusal("该会员编号不存在！");
        // Exactly enough is enough: 100 points pay for gifts worth 100.
        if (business::roundTo(member.points.toDouble(), 6) < points)
            throw business::Refusal("积分不足，不能兑换！");
    }

    database.exec(db::Statement("insert into jxc_dhd (gl_djh, hy_sn, dh_dhrq, dh_sl, dh_jf, a_name, ck_sn, "
                                "dh_note) values (?, ?, ?, ?, ?, ?, ?, '')",
                                {number, member.code, today, pieces, points, operatorName, warehouse}));

    business::DocumentHeader h;
    h.date = today;
    h.warehouseCode = warehouse;
    h.warehouseName = schema::getValue(
        db::Statement("select ck_name from jxc_ckxx where ck_sn = ? order by id limit 1", {warehouse}));
    h.partnerCode = member.code;
    h.partnerName = member.name;
    const db::ResultSet lines = database.select(
        db::Statement("select g_sn, dh_sl from jxc_dhzp where gl_djh = ? order by id", {number}));
    for (int row = 0; row < lines.recordCount(); ++row) {
        const QString goods = lines.textAt(row, 0);
        const double quantity = lines.valueAt(row, 1).toDouble();
        const double cost = business::getStockCost(goods, warehouse);
        // The gift is booked at cost: a cost of 2.5 and a quantity of 3 give 7.5. Price and cost
        // columns carry the same figures, which is why the profit gl_lr is 0.
        const double value = business::roundAmount(cost * quantity);
        const business::GoodsInfo info = business::goodsInfo(goods);
        const qlonglong ledgerId = business::appendRow(
            "jxc_goodslist", business::ledgerColumns("dh", number, h, goods, info.name, info, today) +
                                 QVector<business::ColumnValue>{{"gl_dj", cost},
                                                                {"gl_sl", quantity},
                                                                {"gl_je", value},
                                                                {"gl_zje", value},
                                                                {"gl_cbj", cost},
                                                                {"gl_zcb", value},
                                                                {"gl_lr", 0},
                                                                {"gl_fdmc", ""},
                                                                {"a_name", operatorName}});
        // The movement is negative because goods leave the warehouse, while the next statement
        // subtracts a positive quantity from the goods' own figure, which isn't split by
        // warehouse.
        business::applyStockMovement({goods, warehouse, -quantity, -quantity, 0, false, 0, cost});
        database.exec(db::Statement("update jxc_goods set g_kc = coalesce(g_kc, 0) - ? where g_sn = ?",
                                    {quantity, goods}));
        business::recalcStockLedger(ledgerId, false);
    }
    // The deduction is relative to the stored value, and a null balance counts as 0.
    if (member.found)
        database.exec(db::Statement("update jxc_hyxx set hy_jf = coalesce(hy_jf, 0) - ? where hy_sn = ?",
                                    {points, member.code}));
    business::refreshMonthTotals(warehouse, today);
    // The log counts lines, so the same gift entered on two lines counts as two. It is written
    // before the commit and so belongs to the booking.
    business::writeLog("兑换赠品" + number + "，共" + QString::number(lines.recordCount()) + "种赠品");
    tx.commit();
    return number;
}

} // namespace till
