/*
 * Builds the SQL behind goods reminders and the stock, material, purchase and receivable lists,
 * and runs it on schema::database(). The list functions start with a fixed select, then extend it
 * through append, which keeps the SQL text and its bound values in step; keyword filters come from
 * containsAny. Reminders are written inside a transaction, with their timing stored as text by
 * reminderWhen, and dueReminders later searches that text, so the two must agree on its format. A
 * warehouse of "-1" means no single warehouse was chosen.
 */
#include "shell/reminders.h"

#include "business/rights.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "platform/db/like.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

#include <QStringList>

namespace shell {

namespace {

// "(a like ? or b like ? ...)" over the columns, the keyword cleaned and matched as characters.
db::Statement containsAny(const QStringList& columns, const QString& keyword) {
    const QString pattern = db::likeContains(db::lowerAscii(business::cleanInput(keyword.trimmed())));
    QStringList parts;
    QVariantList values;
    for (const QString& column : columns) {
        // coalesce turns a null column into '', so the comparison yields true or false instead of
        // null.
        parts << "lower(coalesce(" + column + ",'')) like ? escape '\\'";
        values << pattern;
    }
    return db::Statement("(" + parts.join(" or ") + ")", values);
}

// Placeholders are matched by position, so pieces must be appended in the order their question
// marks appear in the final text. The text of sql comes before part.sql, and only part brings
// values.
void append(db::Statement& target, const QString& sql, const db::Statement& part = {}) {
    target.sql += sql + part.sql;
    target.values += part.values;
}

} // namespace

// The result is stored in tx_sj and searched by dueReminders. Monday and Wednesday give "每周1,3";
// day 5 gives "每月05日".
QString reminderWhen(const ReminderInput& reminder) {
    switch (reminder.mode) {
    case ReminderMode::Once:
        return reminder.date.toString("yyyy-MM-dd");
    case ReminderMode::Daily:
        return "程序启动时";
    case ReminderMode::Weekly: {
        QStringList days;
        for (int day = 0; day < 7; ++day)
            if (reminder.weekdays[size_t(day)]) days << QString::number(day + 1);
        // With no day ticked the text stays empty, so no weekday search can find it.
        return days.isEmpty() ? QString() : "每周" + days.join(",");
    }
    case ReminderMode::Monthly:
        // The day is padded to two digits because dueReminders looks for today as "dd"; an
        // unpadded 5 would not be found by "05".
        return "每月" + QString("%1").arg(reminder.day, 2, 10, QChar('0')) + "日";
    }
    return {};
}

// Stops at the first failure, so a reminder lacking both goods and text reports only the goods. A
// note made of blanks counts as empty. The add and change functions do not call this check
// themselves.
QString checkReminder(const ReminderInput& reminder) {
    if (reminder.goods.isEmpty()) return "提醒商品必须填写！";
    if (reminder.note.trimmed().isEmpty()) return "提醒内容必须填写！";
    return {};
}

void addReminder(const ReminderInput& reminder) {
    db::Transaction tx(schema::database());
    // The mode is stored as its enum number, 1 to 4, which the due query compares with literally.
    // The current date goes into tx_tjsj, the first sort key of dueReminders.
    schema::database().exec(
        db::Statement("insert into jxc_tx (g_sn, tx_dx, tx_fs, a_name, tx_note, tx_lb, tx_tjsj, tx_sj) "
                      "values (?, ?, ?, ?, ?, 0, ?, ?)",
                      {reminder.goods, reminder.target, int(reminder.mode), business::session().a_name,
                       business::cleanInputKeepBrackets(reminder.note.trimmed()),
                       QDate::currentDate().toString("yyyy-MM-dd"), reminderWhen(reminder)}));
    tx.commit();
}

void changeReminder(const QString& id, const ReminderInput& reminder) {
    db::Transaction tx(schema::database());
    // tx_lb and tx_tjsj are left alone, so an edited reminder keeps its place in the list order,
    // while a_name becomes the operator who made the change.
    schema::database().exec(
        db::Statement("update jxc_tx set g_sn=?, tx_dx=?, tx_fs=?, a_name=?, tx_note=?, tx_sj=? where id=?",
                      {reminder.goods, reminder.target, int(reminder.mode), business::session().a_name,
                       business::cleanInputKeepBrackets(reminder.note.trimmed()), reminderWhen(reminder),
                       id.toLongLong()}));
    tx.commit();
}

void deleteReminder(const QString& id) {
    db::Transaction tx(schema::database());
    // An id that is not a number converts to 0, so the statement then looks for id 0.
    schema::database().exec(db::Statement("delete from jxc_tx where id=?", {id.toLongLong()}));
    tx.commit();
}

db::ResultSet dueReminders(const QDate& from, const QDate& to, const QString& keyword, const QDate& today) {
    // The left join with the test on a_sn keeps reminders for all staff and drops those whose
    // target operator has no row in jxc_admin. The text ends in "and", so a condition must follow.
    db::Statement select(
        "select t.id, t.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, t.tx_sj, "
        "case when t.tx_dx='-1' then '全体人员' else a.a_name end as tx_dxname, t.tx_note, t.tx_fs, t.tx_dx "
        "from jxc_tx t join jxc_goods g on g.g_sn=t.g_sn left join jxc_admin a on a.a_sn=t.tx_dx "
        "where (t.tx_dx='-1' or a.a_sn is not null) and ");
    append(select, "", containsAny({"t.g_sn", "g.g_name", "g.g_jm", "t.tx_note"}, keyword));
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, the same numbering reminderWhen writes.
    const QString weekday = QString::number(today.dayOfWeek());
    const QString day = today.toString("dd");
    // One-time reminders compare tx_sj with the period, and daily ones are due whatever the dates.
    // Weekly and monthly ones must name today, unless the period is long enough to pass the ?=1
    // switch: first to seventh is 6 days apart and still tests the weekday, first to eighth is 7
    // and lists every weekly reminder. The monthly switch needs more than 30 days. The end bound
    // carries 23:59:59 because this is a text comparison, and a stored time on the last day would
    // otherwise sort after it.
    append(select,
           " and ((t.tx_fs=1 and t.tx_sj>=? and t.tx_sj<=?) or t.tx_fs=2 "
           "or (t.tx_fs=3 and (t.tx_sj like ? escape '\\' or ?=1)) "
           "or (t.tx_fs=4 and (t.tx_sj like ? escape '\\' or ?=1))) order by t.tx_tjsj, t.id",
           db::Statement("", {from.toString("yyyy-MM-dd"), to.toString("yyyy-MM-dd") + " 23:59:59",
                              db::likeContains(weekday), from.daysTo(to) > 6 ? 1 : 0, db::likeContains(day),
                              from.daysTo(to) > 30 ? 1 : 0}));
    return schema::database().select(select);
}

db::ResultSet stockAlarm(const QString& warehouse, const QString& keyword) {
    db::Statement select;
    if (warehouse == "-1") {
        // Null stock and null minimum both count as 0, so goods without a minimum appear only when
        // their stock is negative. Stock equal to the minimum raises no alarm.
        select = db::Statement("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_kc as dqkc, "
                               "g.g_zdkc from jxc_goods g where g.g_sn<>? and coalesce(g.g_jy,0)=0 and "
                               "coalesce(g.g_kc,0)<coalesce(g.g_zdkc,0) and ",
                               {QString(business::reservedGoodsCode)});
        append(select, "", containsAny({"g.g_sn", "g.g_name", "g.g_jm"}, keyword));
        append(select, " order by g.g_kc, g.id");
    } else {
        // One warehouse holds its own stock against the goods' minimum.
        select = db::Statement(
            "select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, k.kc_sl as dqkc, "
            "g.g_zdkc from jxc_kcsp k join jxc_goods g on g.g_sn=k.g_sn where k.ck_sn=? and "
            "g.g_sn<>? and coalesce(g.g_jy,0)=0 and coalesce(k.kc_sl,0)<coalesce(g.g_zdkc,0) and ",
            {warehouse, QString(business::reservedGoodsCode)});
        append(select, "", containsAny({"g.g_sn", "g.g_name", "g.g_jm"}, keyword));
        append(select, " order by k.kc_sl, k.id");
    }
    return schema::database().select(select);
}

db::ResultSet materialShortage(const QString& warehouse, const QString& keyword) {
    // The inner select adds up the planned need per material and warehouse, counting a plan row
    // only while its sales line is still short of delivery and ls_dhbz is 0. Using exists instead
    // of a join keeps several matching sales lines from multiplying the sum. A need of 30 against
    // a stock of 12 gives a bcsl of 18.
    db::Statement select(
        "select n.pl_gsn as g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, c.ck_name, k.kc_sl, n.need "
        "as xqsl, "
        "n.need-coalesce(k.kc_sl,0) as bcsl from "
        "(select p.pl_gsn, p.ck_sn, sum(p.pl_zsl) as need from jxc_planpl p where exists (select 1 from "
        "jxc_lsxssp s "
        "where s.gl_djh=p.gl_djh and s.g_sn=p.g_sn and coalesce(s.ls_sl,0)>coalesce(s.ls_cksl,0) and "
        "coalesce(s.ls_dhbz,0)=0) group by p.pl_gsn, p.ck_sn) n "
        "join jxc_kcsp k on k.g_sn=n.pl_gsn and k.ck_sn=n.ck_sn "
        "join jxc_goods g on g.g_sn=n.pl_gsn left join jxc_ckxx c on c.ck_sn=n.ck_sn "
        "where coalesce(k.kc_sl,0)<n.need and g.g_lx='原材料' and ");
    append(select, "", containsAny({"g.g_sn", "g.g_name", "g.g_jm"}, keyword));
    if (warehouse != "-1") append(select, " and n.ck_sn=?", db::Statement("", {warehouse}));
    append(select, " order by n.pl_gsn, n.ck_sn");
    return schema::database().select(select);
}

db::ResultSet openPurchaseLines(const QString& warehouse, const QString& keyword) {
    // Ten ordered and four received give a wdh of 6; a null received quantity counts as 0. The
    // goods join is a left join, so a line whose goods row is missing still appears and can be
    // found by its code.
    db::Statement select(
        "select s.g_sn, g.g_name, s.dw_name, g.gg_name, g.color_name, s.jh_sl, s.jh_rksl, "
        "coalesce(s.jh_sl,0)-coalesce(s.jh_rksl,0) as wdh, c.ck_name, s.j_sn, h.j_jhrq "
        "from jxc_jhsp s join jxc_jhd h on h.j_sn=s.j_sn left join jxc_goods g on g.g_sn=s.g_sn "
        "left join jxc_ckxx c on c.ck_sn=h.ck_sn where coalesce(s.jh_sl,0)>coalesce(s.jh_rksl,0) and ");
    append(select, "", containsAny({"s.g_sn", "g.g_name", "g.g_jm"}, keyword));
    // The warehouse belongs to the order header h, not to the line.
    if (warehouse != "-1") append(select, " and h.ck_sn=?", db::Statement("", {warehouse}));
    append(select, " order by s.g_sn, s.id");
    return schema::database().select(select);
}

db::ResultSet openReceivables(const QString& customer) {
    // The subquery picks each customer's newest row by date, with the higher id winning on equal
    // dates. The balance is tested outside it, so a customer whose newest row is zero is left out
    // even if older rows are not.
    db::Statement select(
        "select k.kh_name, y.gl_djh, y.k_rq, y.k_ljje, y.k_fkfs, u.u_name, y.k_djtxt, y.k_note, k.kh_sn "
        "from jxc_ysyfk y join jxc_khxx k on k.kh_sn=y.k_ghskh join jxc_user u on u.u_sn=y.u_sn "
        "where y.k_type='kh' and y.id=(select y2.id from jxc_ysyfk y2 where y2.k_type='kh' and "
        "y2.k_ghskh=y.k_ghskh order by y2.k_rq desc, y2.id desc limit 1) and coalesce(y.k_ljje,0)<>0 and "
        "coalesce(k.kh_forbid,0)=0");
    const business::Session& session = business::session();
    // With cs_shtc on, roles other than 100001 see only customers stored with warehouse "-1" or
    // with a warehouse that passes the operator condition.
    if (business::isOn(business::systemParams().cs_shtc) && session.r_sn != "100001") {
        const db::Statement listed = business::warehouseListsOperator("c.ck_asn");
        append(select, " and (k.ck_sn='-1' or exists (select 1 from jxc_ckxx c where c.ck_sn=k.ck_sn and ",
               listed);
        // Closes both the exists select and the bracket opened before k.ck_sn; without the second,
        // the filters added below would fall inside the "or".
        select.sql += "))";
    }
    if (!customer.isEmpty()) append(select, " and k.kh_sn=?", db::Statement("", {customer}));
    append(select, " order by k.kh_sn, y.k_rq, y.id");
    return schema::database().select(select);
}

} // namespace shell
