/*
 * Keeps the rows of jxc_fcwxd and their move from state 0 to state 1. addRepair inserts at state
 * 0, and modifyRepair, takeBackRepair and deleteRepair act on rows in that state alone, so a row
 * taken back is no longer changed here. takeBackRepair either closes the whole row or splits it in
 * two. repairListStatement lists one state at a time.
 */
#include "sales/repairs.h"

#include "business/refusal.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/texthelpers.h"
#include "forms/conditions.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace sales {

namespace {

void refuseEntry(const RepairEntry& entry) {
    if (entry.quantity <= 0) throw business::Refusal("数量必须大于0！");
    if (entry.customer.isEmpty()) throw business::Refusal("请选择客户！");
}

} // namespace

qlonglong addRepair(const RepairEntry& entry) {
    refuseEntry(entry);
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    db.exec(
        db::Statement("insert into jxc_fcwxd (g_sn, wx_rq, kh_sn, wx_sl, wx_note, a_name, wx_zt, wx_backrq) "
                      "values (?, ?, ?, ?, ?, ?, 0, '')",
                      {entry.goods, entry.date, entry.customer, business::roundQuantity(entry.quantity),
                       business::cleanInput(entry.note.trimmed()), business::session().a_name}));
    // Read straight after the insert, since another insert on this connection would replace it.
    const qlonglong id = db.lastInsertId();
    tx.commit();
    return id;
}

// entry.goods is not read, so a row keeps the goods it was added with. A row already taken back
// matches nothing and is left unchanged without a refusal.
void modifyRepair(qlonglong id, const RepairEntry& entry) {
    refuseEntry(entry);
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    db.exec(db::Statement("update jxc_fcwxd set kh_sn=?, wx_sl=?, wx_note=?, wx_rq=? where id=? and wx_zt=0",
                          {entry.customer, business::roundQuantity(entry.quantity),
                           business::cleanInput(entry.note.trimmed()), entry.date, id}));
    tx.commit();
}

void takeBackRepair(qlonglong id, double quantity, const QString& date) {
    if (quantity <= 0) throw business::Refusal("数量必须大于0！");
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    const db::ResultSet row = db.select(db::Statement(
        "select wx_sl, g_sn, wx_rq, kh_sn, wx_note from jxc_fcwxd where id=? and wx_zt=0", {id}));
    // Also reached for an id that does not exist, since the select looks for id and state
    // together.
    if (row.isEmpty()) throw business::Refusal("该商品已经取回！");
    const double atFactory = row.valueAt(0, 0).toDouble();
    const double back = business::roundQuantity(quantity);
    // More than is at the factory would leave a negative quantity there.
    if (back > atFactory + 1e-9) throw business::Refusal("取回数量不能大于返厂数量！");
    // The 1e-9 margin absorbs double noise in the comparison. With 5 at the factory, taking back 5
    // marks the row; taking back 2 leaves it at 3 and adds a row of 2.
    if (back >= atFactory - 1e-9) {
        db.exec(db::Statement("update jxc_fcwxd set wx_zt=1, wx_backrq=? where id=?", {date, id}));
    } else {
        db.exec(db::Statement("update jxc_fcwxd set wx_sl=? where id=?",
                              {business::roundQuantity(atFactory - back), id}));
        // The new row copies the sent date, which the list's period filter uses, so both halves
        // fall in the same period.
        db.exec(db::Statement("insert into jxc_fcwxd (g_sn, wx_rq, kh_sn, wx_note, wx_backrq, wx_sl, a_name, "
                              "wx_zt) values (?, ?, ?, ?, ?, ?, ?, 1)",
                              {row.textAt(0, 1), row.textAt(0, 2), row.textAt(0, 3), row.textAt(0, 4), date,
                               back, business::session().a_name}));
    }
    tx.commit();
}

void deleteRepair(qlonglong id) {
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    db.exec(db::Statement("delete from jxc_fcwxd where id=? and wx_zt=0", {id}));
    tx.commit();
}

db::Statement repairListStatement(int state, const QDate& from, const QDate& to,
                                  const QString& customerText) {
    forms::Conditions where;
    where.add("w.wx_zt=?", {state});
    where.period("w.wx_rq", from, to);
    where.keyword({"w.kh_sn", "k.kh_name", "k.kh_jm"}, business::cleanInput(customerText.trimmed()));
    // Left joins keep rows whose customer or goods record is gone; their names come out null.
    return where.statement(
        "select w.*, k.kh_name, g.g_name, g.dw_name, g.gg_name, g.color_name from jxc_fcwxd w "
        "left join jxc_khxx k on k.kh_sn=w.kh_sn left join jxc_goods g on g.g_sn=w.g_sn",
        " order by w.id desc");
}

} // namespace sales
