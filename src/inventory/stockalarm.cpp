/*
 * Builds the SQL for the low-stock list and for the movement history of one goods, and writes the
 * minimum that the list compares against. Both builders return an unexecuted statement with its
 * values; setMinimumStock alone touches the database. The history is one select per entry of the
 * sources table, joined by union all, so a further kind of document is a further entry there.
 */
#include "inventory/stockalarm.h"

#include "business/stock.h"
#include "forms/conditions.h"
#include "schema/datamodule.h"

#include <QStringList>

namespace inventory {

namespace {

bool allWarehouses(const QString& warehouse) {
    return warehouse.isEmpty() || warehouse == "-1";
}

// %1 takes the stock column of the chosen source, g.g_kc or k.kc_sl; both come out as kc, which
// the order by relies on.
const char* const alarmColumns =
    "select g.g_sn, g.g_name, g.dw_name, g.gg_name, %1 as kc, g.g_zdkc, g.g_scjj, g.g_sccs";

// One source of the history: its tables, number, date, quantity columns and partner.
struct HistorySource {
    int order;
    const char* header;
    const char* lines;
    const char* number;     // header number column
    const char* lineNumber; // line number column
    const char* status;
    const char* date;
    const char* note;
    const char* quantity;
    bool incoming;
    const char* partnerJoin; // joins p with the partner's name as p.name
};

// The incoming flag decides which quantity column a document fills. A purchase return (order 2) is
// outgoing, so it gives 0 as rksl and its th_sl as cksl.
const HistorySource sources[] = {
    {1, "jxc_jhd", "jxc_jhsp", "j_sn", "j_sn", "j_status", "j_jhrq", "进货入库", "jh_sl", true,
     "left join (select ghs_sn as code, ghs_name as name from jxc_ghsxx) p on p.code=h.ghs_sn"},
    {2, "jxc_thd", "jxc_thsp", "gl_djh", "gl_djh", "th_status", "th_thrq", "退货出库", "th_sl", false,
     "left join (select ghs_sn as code, ghs_name as name from jxc_ghsxx) p on p.code=h.ghs_sn"},
    {3, "jxc_lsxsd", "jxc_lsxssp", "gl_djh", "gl_djh", "ls_status", "ls_xsrq", "销售出库", "ls_sl", false,
     "left join (select kh_sn as code, kh_name as name from jxc_khxx) p on p.code=h.kh_sn"},
    {4, "jxc_xsthd", "jxc_xsthsp", "gl_djh", "gl_djh", "th_status", "th_xsrq", "退货入库", "th_sl", true,
     "left join (select kh_sn as code, kh_name as name from jxc_khxx) p on p.code=h.kh_sn"},
};

} // namespace

db::Statement stockAlarmStatement(const QString& warehouse, const QString& keyword) {
    forms::Conditions where;
    // A missing figure counts as 0: no stock against a minimum of 5 is listed (0<5), while goods
    // with neither figure are not (0<0).
    if (allWarehouses(warehouse)) {
        where.add("coalesce(g.g_kc, 0)<coalesce(g.g_zdkc, 0)");
        where.add("g.g_sn<>?", {business::reservedGoodsCode});
        where.add("coalesce(g.g_jy, 0)=0");
    } else {
        where.add("k.ck_sn=?", {warehouse});
        where.add("coalesce(k.kc_sl, 0)<coalesce(g.g_zdkc, 0)");
    }
    where.keyword({"g.g_sn", "g.g_name", "g.g_jm"}, keyword);
    // This must branch as the conditions above did, since the alias k exists only in the second
    // from clause.
    if (allWarehouses(warehouse))
        return where.statement(QString(alarmColumns).arg("g.g_kc") + " from jxc_goods g",
                               " order by kc, g.g_sn");
    return where.statement(QString(alarmColumns).arg("k.kc_sl") +
                               " from jxc_kcsp k inner join jxc_goods g on g.g_sn=k.g_sn",
                           " order by kc, g.g_sn");
}

db::Statement stockHistoryStatement(const QString& goods, const QString& warehouse, const QDate& begin,
                                    const QDate& end) {
    QStringList parts;
    db::Statement select;
    for (const HistorySource& s : sources) {
        forms::Conditions where;
        where.add(QString("h.%1=1").arg(s.status));
        where.add("l.g_sn=?", {goods});
        where.period(QString("h.%1").arg(s.date), begin, end);
        where.code("h.ck_sn", allWarehouses(warehouse) ? QString() : warehouse);
        // The first arg fills %1 with the order number; the second call fills %2 to %10 in one
        // pass, so its nine arguments must stay in marker order.
        parts << QString("select %1 as xh, h.%2 as rq, h.%3 as djh, '%4' as dnote, p.name as ghskh, "
                         "%5 as rksl, %6 as cksl, c.ck_name, u.u_name, h.a_name, l.g_sn, h.ck_sn from %7 h "
                         "inner join %8 l on l.%9=h.%3 %10 left join jxc_ckxx c on c.ck_sn=h.ck_sn "
                         "left join jxc_user u on u.u_sn=h.u_sn")
                         .arg(s.order)
                         .arg(s.date, s.number, s.note,
                              s.incoming ? QString("l.") + s.quantity : QString("0"),
                              s.incoming ? QString("0") : QString("l.") + s.quantity, s.header, s.lines,
                              s.lineNumber, s.partnerJoin) +
                     where.where();
        // The placeholders are positional, so each part's values are bound in the same turn as its
        // text is added.
        for (const QVariant& value : where.values())
            select.bind(value);
    }
    // Union all keeps equal rows, so two identical lines of one document both show.
    select.sql = parts.join(" union all ") + " order by xh, rq";
    return select;
}

void setMinimumStock(const QString& goods, int minimum) {
    schema::database().exec(db::Statement("update jxc_goods set g_zdkc=? where g_sn=?", {minimum, goods}));
}

} // namespace inventory
