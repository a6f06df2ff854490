/*
 * Checks, stores and searches gifts and their receipts. The check functions only return a refusal
 * text, and the writing functions do not call them, so a caller has to run the check first. Gifts
 * and movements are linked by the gift number, which changeGift leaves alone.
 */
#include "shell/gifts.h"

#include "business/session.h"
#include "business/texthelpers.h"
#include "platform/db/like.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace shell {

namespace {

bool giftExists(const QString& number) {
    return !schema::database()
                .select(db::Statement("select id from jxc_zpxx where zp_sn=? limit 1", {number}))
                .isEmpty();
}

} // namespace

QString checkNewGift(const GiftInput& gift) {
    if (gift.number.trimmed().isEmpty()) return "赠品编号必须填写！";
    if (gift.name.trimmed().isEmpty()) return "赠品名称必须填写！";
    if (gift.quantity < 0) return "赠品数量不能为负数！";
    if (gift.points < 0) return "兑换积分不能为负数！";
    // The number is trimmed and cleaned exactly as addGift stores it; otherwise a duplicate could
    // pass the check.
    if (giftExists(business::cleanInput(gift.number.trimmed()))) return "赠品编号已经存在，请重新输入！";
    return {};
}

QString checkChangedGift(const GiftInput& gift) {
    if (gift.name.trimmed().isEmpty()) return "赠品名称必须填写！";
    if (gift.points < 0) return "兑换积分不能为负数！";
    return {};
}

void addGift(const GiftInput& gift) {
    const QString name = business::cleanInput(gift.name.trimmed());
    db::Transaction tx(schema::database());
    schema::database().exec(
        db::Statement("insert into jxc_zpxx (zp_sn, zp_name, zp_jm, zp_sl, zp_jf) values (?, ?, ?, ?, ?)",
                      {business::cleanInput(gift.number.trimmed()), name, business::getPyInitials(name),
                       gift.quantity, gift.points}));
    tx.commit();
}

void changeGift(const GiftInput& gift) {
    const QString name = business::cleanInput(gift.name.trimmed());
    db::Transaction tx(schema::database());
    // The short code is rebuilt together with the name, so a search by code follows the new name.
    // The number is matched as passed and must be the stored one.
    schema::database().exec(db::Statement("update jxc_zpxx set zp_name=?, zp_jm=?, zp_jf=? where zp_sn=?",
                                          {name, business::getPyInitials(name), gift.points, gift.number}));
    tx.commit();
}

void receiveGift(const QString& number, double quantity) {
    db::Transaction tx(schema::database());
    // Movement and stock change share one transaction, so neither is committed without the other.
    schema::database().exec(db::Statement(
        "insert into jxc_zpjh (zp_sn, zp_jhrq, zp_sl, zp_note, a_name) values (?, ?, ?, '进货', ?)",
        {number, QDate::currentDate().toString("yyyy-MM-dd"), quantity, business::session().a_name}));
    // coalesce counts a null stock as 0: a receipt of 5 gives 5, where null+5 would stay null.
    schema::database().exec(
        db::Statement("update jxc_zpxx set zp_sl=coalesce(zp_sl,0)+? where zp_sn=?", {quantity, number}));
    tx.commit();
}

bool giftHasMovements(const QString& number) {
    return !schema::database()
                .select(db::Statement("select id from jxc_zpjh where zp_sn=? limit 1", {number}))
                .isEmpty();
}

void deleteGift(const QString& number) {
    db::Transaction tx(schema::database());
    schema::database().exec(db::Statement("delete from jxc_zpxx where zp_sn=?", {number}));
    tx.commit();
}

db::ResultSet findGifts(const QString& keyword) {
    // Keyword and columns are both lowered, so ASCII letters match in either case.
    const QString pattern = db::likeContains(db::lowerAscii(business::cleanInput(keyword.trimmed())));
    return schema::database().select(db::Statement(
        "select zp_sn, zp_name, zp_jm, zp_sl, zp_jf from jxc_zpxx where lower(zp_sn) like ? escape '\\' or "
        "lower(zp_name) like ? escape '\\' or lower(coalesce(zp_jm,'')) like ? escape '\\' order by id desc",
        {pattern, pattern, pattern}));
}

db::ResultSet findGiftMovements(const QDate& from, const QDate& to) {
    // Dates compare as text, which works because yyyy-MM-dd sorts by time. An end of 2024-05-31
    // becomes "2024-05-31 23:59:59", so a bare date and a date with a time on that day both fall
    // inside. The left join keeps movements whose gift was deleted, with a null name.
    return schema::database().select(
        db::Statement("select m.zp_note, m.zp_jhrq, m.zp_sn, g.zp_name, m.zp_sl, m.a_name from jxc_zpjh m "
                      "left join jxc_zpxx g on g.zp_sn=m.zp_sn where m.zp_jhrq>=? and m.zp_jhrq<=? order by "
                      "m.zp_jhrq, m.id",
                      {from.toString("yyyy-MM-dd"), to.toString("yyyy-MM-dd") + " 23:59:59"}));
}

} // namespace shell
