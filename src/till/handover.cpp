#include "till/handover.h"

#include "forms/conditions.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace till {

HandOverCount countHandOver(const QString& cashier, const QString& start, const QString& end) {
    HandOverCount c;
    const db::ResultSet sales = schema::database().select(db::Statement(
        "select coalesce(sum(pos_xj), 0), coalesce(sum(pos_czk), 0), coalesce(sum(pos_yhk), 0), "
        "coalesce(sum(pos_djq), 0), coalesce(sum(pos_mlje), 0), coalesce(sum(pos_zlje), 0), "
        "coalesce(sum(pos_wxje), 0), coalesce(sum(pos_zfbje), 0), coalesce(sum(pos_yfje), 0) from jxc_posxsd "
        "where a_name=? and pos_yfje>0 and pos_xsrq>=? and pos_xsrq<=? and coalesce(pos_note, '')<>'gd'",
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
    c.returns =
        schema::getValue(db::Statement("select coalesce(sum(pos_yfje), 0) from jxc_posxsd where a_name=? "
                                       "and pos_yfje<0 and pos_xsrq>=? and pos_xsrq<=? and "
                                       "coalesce(pos_note, '')<>'gd'",
                                       {cashier, start, end}))
            .toDouble();
    auto cashRecords = [&](const char* flag) {
        return schema::getValue(
                   db::Statement("select coalesce(sum(crk_je), 0) from jxc_crk where a_name=? and "
                                 "crk_flag=? and crk_rq>=? and crk_rq<=?",
                                 {cashier, flag, start, end}))
            .toDouble();
    };
    c.cashIn = cashRecords("r");
    c.cashOut = cashRecords("c");
    return c;
}

qlonglong recordHandOver(const HandOverCount& c, const QString& cashier, const QString& start,
                         const QString& end, double counted, const QString& note) {
    db::Transaction tx(schema::database());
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
