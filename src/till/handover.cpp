#include "till/handover.h"

#include "business/refusal.h"
#include "business/rounding.h"
#include "forms/conditions.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace till {

HandOverCount countHandOver(const QString& cashier, const QString& start, const QString& end) {
    HandOverCount c;
    // One pass over the cashier's headers of the shift (read through the cashier's index): the
    // sales' payments, the returns and the non-cash part of both, each a sum of its own rows.
    const db::ResultSet sales = schema::database().select(db::Statement(
        "select coalesce(sum(case when pos_yfje>0 then pos_xj end), 0), "
        "coalesce(sum(case when pos_yfje>0 then pos_czk end), 0), "
        "coalesce(sum(case when pos_yfje>0 then pos_yhk end), 0), "
        "coalesce(sum(case when pos_yfje>0 then pos_djq end), 0), "
        "coalesce(sum(case when pos_yfje>0 then pos_mlje end), 0), "
        "coalesce(sum(case when pos_yfje>0 then pos_zlje end), 0), "
        "coalesce(sum(case when pos_yfje>0 then pos_wxje end), 0), "
        "coalesce(sum(case when pos_yfje>0 then pos_zfbje end), 0), "
        "coalesce(sum(case when pos_yfje>0 then pos_yfje end), 0), "
        "coalesce(sum(case when pos_yfje<0 then pos_yfje end), 0), "
        "coalesce(sum(case when pos_yfje<>0 then coalesce(pos_yhk, 0) + coalesce(pos_wxje, 0) + "
        "coalesce(pos_zfbje, 0) + coalesce(pos_czk, 0) + coalesce(pos_djq, 0) end), 0) from jxc_posxsd "
        "where a_name=? and pos_xsrq>=? and pos_xsrq<? and coalesce(pos_note, '')<>'gd'",
        {cashier, start, end}));
    auto at = [&](int column) { return sales.valueAt(0, column).toDouble(); };
    c.cash = at(0);
    c.storedCard = at(1);
    c.bankCard = at(2);
    c.voucher = at(3);
    c.roundOff = at(4);
    c.change = at(5);
    c.wechat = at(6);
    c.alipay = at(7);
    c.sales = at(8);
    c.returns = at(9);
    c.nonCash = at(10);
    // The till stamps its cash records with the time, the back office with the date only: a
    // dated record of the shift's days counts in the first hand-over that finds it not yet
    // counted, which then keeps it (recordHandOver), so a record booked after a hand-over of its
    // day counts in the next shift and none counts twice.
    const db::ResultSet records = schema::database().select(db::Statement(
        "select id, crk_flag, crk_je, length(crk_rq) from jxc_crk where a_name=? and crk_flag in ('r', 'c') "
        "and ((length(crk_rq)>10 and crk_rq>=? and crk_rq<?) or (length(crk_rq)<=10 and "
        "crk_rq>=substr(?, 1, 10) and crk_rq<=substr(?, 1, 10) and coalesce(jb_id, 0)=0)) order by id",
        {cashier, start, end, start, end}));
    for (int row = 0; row < records.recordCount(); ++row) {
        const double amount = records.valueAt(row, 2).toDouble();
        (records.textAt(row, 1) == "r" ? c.cashIn : c.cashOut) += amount;
        if (records.valueAt(row, 3).toInt() <= 10) c.datedCashRecords << records.valueAt(row, 0).toLongLong();
    }
    c.cashIn = business::roundTo(c.cashIn, 6);
    c.cashOut = business::roundTo(c.cashOut, 6);
    return c;
}

QString shiftStart(const QString& cashier, const QString& now) {
    db::Connection& db = schema::database();
    const db::ResultSet last = db.select(
        db::Statement("select jb_endtime from jxc_poshb where a_name=? order by id desc limit 1", {cashier}));
    if (!last.isEmpty() && !last.textAt(0, 0).isEmpty()) return last.textAt(0, 0);
    const db::ResultSet first = db.select(db::Statement(
        "select min(f) from (select min(pos_xsrq) as f from jxc_posxsd where a_name=? and "
        "coalesce(pos_note, '')<>'gd' union all select min(crk_rq) as f from jxc_crk where a_name=? and "
        "crk_flag in ('r', 'c') and length(crk_rq)>10) t",
        {cashier, cashier}));
    const QString earliest = first.isEmpty() ? QString() : first.textAt(0, 0);
    return !earliest.isEmpty() && earliest < now ? earliest : now;
}

qlonglong recordHandOver(const HandOverCount& c, const QString& cashier, const QString& start,
                         const QString& end, double counted, const QString& note) {
    db::Transaction tx(schema::database());
    // The cashier confirmed the count as shown: a sale, return or cash record of the period that
    // another program booked meanwhile, or a hand-over that counted the same cash records, makes
    // it another count.
    if (!(countHandOver(cashier, start, end) == c))
        throw business::Refusal("交班期间的数据已被其他程序改动，本次交班没有保存，请重新交班！");
    schema::database().exec(
        db::Statement("insert into jxc_poshb (jb_begintime, jb_endtime, a_name, jb_xjje, jb_czkje, jb_yhkje, "
                      "jb_djqje, jb_wxje, "
                      "jb_zfbje, jb_thje, jb_rkje, jb_ckje, jb_xsje, jb_mlje, jb_zlje, jb_yjje, jb_sjje, "
                      "jb_note) values (?, ?, ?, "
                      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      {start, end, cashier, c.cash, c.storedCard, c.bankCard, c.voucher, c.wechat, c.alipay,
                       c.returns, c.cashIn, c.cashOut, c.sales, c.roundOff, c.change, c.expected(), counted,
                       note.trimmed().left(64)}));
    const qlonglong id = schema::database().lastInsertId();
    for (const qlonglong record : c.datedCashRecords)
        schema::database().exec(
            db::Statement("update jxc_crk set jb_id=? where id=? and coalesce(jb_id, 0)=0", {id, record}));
    tx.commit();
    return id;
}

db::Statement handOversStatement(const QDate& from, const QDate& to, const QString& operatorName) {
    forms::Conditions where;
    where.period("jb_begintime", from, to);
    if (!operatorName.isEmpty()) where.add("a_name=?", {operatorName});
    return where.statement("select * from jxc_poshb", " order by id");
}

} // namespace till
