/*
 * Lists and edits the scheduling queue jxc_planpd for purchase and sales documents with one set of
 * code. A QueueSide supplies the table and column names of its side, and the shared fragments
 * build the lists from them under fixed aliases: pd queue row, h header, l line. openCondition
 * selects the open lines and, negated, the history. The writing functions check the right first
 * and then change queue and documents in one transaction.
 */
#include "outsourcing/queue.h"

#include "business/oplog.h"
#include "business/refusal.h"
#include "business/rights.h"
#include "business/texthelpers.h"
#include "forms/conditions.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace outsourcing {

// The entries are positional and must keep the order of QueueSide's members. The table and column
// names among them go straight into SQL text, so they must stay fixed identifiers. The expected
// date is t_ph on this side, which saveQueueRemark also writes by name.
const QueueSide& purchaseQueue() {
    static const QueueSide side{false,
                                "TF_Cgpd",
                                "进货排单",
                                "TF_Cgpd_Bz",
                                "jxc_jhd",
                                "j_sn",
                                "j_jhrq",
                                "ghs_sn",
                                "jxc_ghsxx",
                                "ghs_name",
                                "jxc_jhsp",
                                "j_sn",
                                "jh_sl",
                                "jh_rksl",
                                "jh_qxsl",
                                "t_ph",
                                "t_scrq",
                                "供货商名称：",
                                {"全部供货商", "当前供货商"},
                                "planpd2",
                                "cgpdmxb",
                                "cgpdhzb",
                                "您的操作将恢复该单据的排单，\r\n\r\n在进货排单中继续排单！确定恢复吗？",
                                "取消进货排单",
                                "恢复进货排单"};
    return side;
}

// Same order of entries as in purchaseQueue. The leading true switches on what is handled for
// sales alone: the ls_dhbz flag on lines, the ls_fdmc number on headers and the renaming in
// saveQueueRemark.
const QueueSide& salesQueue() {
    static const QueueSide side{true,
                                "TF_Xspd",
                                "销售排单",
                                "TF_Xspd_Bz",
                                "jxc_lsxsd",
                                "gl_djh",
                                "ls_xsrq",
                                "kh_sn",
                                "jxc_khxx",
                                "kh_name",
                                "jxc_lsxssp",
                                "gl_djh",
                                "ls_sl",
                                "ls_cksl",
                                "ls_qxsl",
                                "t_yjrq",
                                "t_jhrq",
                                "客户名称：",
                                {"全部客户", "当前客户"},
                                "planpd",
                                "xspdmxb",
                                "xspdhzb",
                                "您的操作将恢复该单据的排单，\r\n\r\n在销售排单中继续排单！确定恢复吗？",
                                "取消销售排单",
                                "恢复销售排单"};
    return side;
}

namespace {

using forms::Conditions;

QString goodsJoin(const QString& alias, const QString& code) {
    return QString(" left join jxc_goods %1 on %1.id=(select min(id) from jxc_goods where g_sn=%2)")
        .arg(alias, code);
}

// The line l is open: still awaited, its document scheduled and (sales) the line not closed.
QString openCondition(const QueueSide& s) {
    // With 20 ordered and 15 received, 5 cancelled gives 20 > 20 and the line is history; 4
    // cancelled leaves it open. A null plan_flag counts as scheduled.
    QString open = QString("coalesce(pd.plan_flag, 0)=0 and l.%1 > coalesce(l.%2, 0) + coalesce(l.%3, 0)")
                       .arg(s.ordered, s.received, s.cancelled);
    if (s.sales) open += " and coalesce(l.ls_dhbz, 0)=0";
    // Parenthesised so that the "not " in queueConditions negates the whole test: failing any one
    // part puts a line into history.
    return "(" + open + ")";
}

// Queue row pd, header h, line l, with the period, partner and number conditions.
Conditions queueConditions(const QueueSide& s, const QueueFilter& f, bool open) {
    Conditions c;
    c.add(open ? openCondition(s) : "not " + openCondition(s));
    if (f.begin.isValid()) c.period(QString("h.") + s.headerDate, f.begin, f.end);
    c.code(QString("h.") + s.partner, f.partner);
    if (s.sales)
        c.keyword({"pd.gl_djh", "h.ls_fdmc"}, f.number);
    else
        c.keyword({"pd.gl_djh"}, f.number);
    return c;
}

// The inner joins give one row per document line, so a queue row with both finished and open lines
// shows in both lists, and one without a header or lines shows in neither.
QString queueFrom(const QueueSide& s) {
    return QString(" from jxc_planpd pd join %1 h on h.%2=pd.gl_djh join %3 l on l.%4=pd.gl_djh")
        .arg(s.header, s.headerNumber, s.lines, s.lineNumber);
}

QString lineColumns(const QueueSide& s) {
    // Outstanding: ordered less received and cancelled, on both tabs.
    return QString("pd.id, pd.plan_sort, pd.plan_note, pd.plan_up, pd.plan_down, pd.gl_djh, h.%1, p.%2, "
                   "u.u_name, l.g_sn, g.g_name, l.dw_name, g.gg_name, g.color_name, l.%3, l.%4, l.%5, "
                   "l.%3 - coalesce(l.%4, 0) - coalesce(l.%5, 0) as wjh, l.%6, l.%7, ck.ck_name")
               .arg(s.headerDate, s.partnerName, s.ordered, s.received, s.cancelled, s.expectedDate,
                    s.actualDate) +
           (s.sales ? ", h.ls_fdmc, pd.jg_ddbh" : "");
}

QString nameJoins(const QueueSide& s) {
    return QString(
               " left join %1 p on p.%2=h.%2 left join jxc_user u on u.u_sn=h.u_sn left join jxc_ckxx ck on "
               "ck.ck_sn=h.ck_sn")
               .arg(s.partnerTable, s.partner) +
           goodsJoin("g", "l.g_sn");
}

// The transactions below depend on schema::database() returning the connection they were opened
// on.
void exec(const db::Statement& statement) {
    schema::database().exec(statement);
}

} // namespace

// id is the queue row, as moveInQueue and cancelScheduling expect it; id2 is the document line, as
// the remark functions and closeQueueLine expect it. Ordering by pd.id keeps a document's lines
// together when positions are equal.
db::Statement openQueueLines(const QueueSide& s, const QueueFilter& f) {
    return queueConditions(s, f, true)
        .statement("select " + lineColumns(s) + ", l.id as id2" + queueFrom(s) + nameJoins(s),
                   " order by pd.plan_sort, pd.id, l.id");
}

db::Statement historyQueueLines(const QueueSide& s, const QueueFilter& f) {
    return queueConditions(s, f, false)
        .statement("select " + lineColumns(s) + queueFrom(s) + nameJoins(s),
                   " order by pd.plan_sort, pd.id, l.id");
}

// Sums by codes first and joins the names outside, so they need not enter the grouping. A product
// with two units gives two rows. The coalesce inside the sum lets a line of 10 with 7 received and
// null cancelled add 3 to wjh.
db::Statement historyQueueTotals(const QueueSide& s, const QueueFilter& f) {
    const db::Statement inner =
        queueConditions(s, f, false)
            .statement(QString("select h.%1 as partner_sn, l.g_sn, l.dw_name, sum(l.%2) as lssl, "
                               "sum(l.%3) as cksl, sum(l.%4) as qxsl, sum(l.%2 - coalesce(l.%3, "
                               "0) - coalesce(l.%4, 0)) as wjh")
                               .arg(s.partner, s.ordered, s.received, s.cancelled) +
                           queueFrom(s),
                       QString(" group by l.g_sn, h.%1, l.dw_name").arg(s.partner));
    return db::Statement(
        QString("select x.*, p.%1, g.g_name, g.gg_name, g.color_name from (").arg(s.partnerName) + inner.sql +
            QString(") x left join %1 p on p.%2=x.partner_sn").arg(s.partnerTable, s.partner) +
            goodsJoin("g", "x.g_sn") + " order by x.partner_sn, x.g_sn",
        inner.values);
}

bool mayEditQueue() {
    return business::hasRight("scjh", 5);
}

// Callers run this before opening their transaction, so a refusal leaves nothing written.
void requireQueueRight(const QString& action) {
    if (!mayEditQueue()) throw business::Refusal("您没有权限进行" + action + "！");
}

// Swaps positions with the nearest row, so gaps do not matter: with positions 3, 5 and 8, moving 8
// up writes 5 to it and 8 to its neighbour. Returns false and changes nothing when the row is gone
// or no row lies beyond it.
bool moveInQueue(qlonglong queueId, bool up) {
    requireQueueRight(up ? "单据上移" : "单据下移");
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    const db::ResultSet self =
        db.select(db::Statement("select plan_sort from jxc_planpd where id=?", {queueId}));
    if (self.isEmpty()) return false;
    const QVariant position = self.valueAt(0, 0);
    // If several rows share the nearest position, the id order picks the one listed closest: the
    // highest id when moving up, the lowest when moving down.
    const db::ResultSet neighbour = db.select(db::Statement(
        up ? "select id, plan_sort from jxc_planpd where plan_sort<? order by plan_sort desc, id desc limit 1"
           : "select id, plan_sort from jxc_planpd where plan_sort>? order by plan_sort, id limit 1",
        {position}));
    if (neighbour.isEmpty()) return false;
    db.exec(
        db::Statement("update jxc_planpd set plan_sort=? where id=?", {neighbour.valueAt(0, 1), queueId}));
    db.exec(
        db::Statement("update jxc_planpd set plan_sort=? where id=?", {position, neighbour.valueAt(0, 0)}));
    tx.commit();
    return true;
}

void cancelScheduling(const QueueSide& s, qlonglong queueId, const QString& number) {
    requireQueueRight("取消排序");
    db::Transaction tx(schema::database());
    exec(db::Statement("update jxc_planpd set plan_flag=1 where id=?", {queueId}));
    if (s.sales) exec(db::Statement("update jxc_lsxssp set ls_dhbz=1 where gl_djh=?", {number}));
    business::writeLog(s.cancelLog + number);
    tx.commit();
}

// Clears the flag on all lines of a sales document, so lines closed singly by closeQueueLine come
// back too. A fully delivered line still stays in history by its quantities.
void restoreScheduling(const QueueSide& s, qlonglong queueId, const QString& number) {
    requireQueueRight("恢复排单");
    db::Transaction tx(schema::database());
    exec(db::Statement("update jxc_planpd set plan_flag=0 where id=?", {queueId}));
    if (s.sales) exec(db::Statement("update jxc_lsxssp set ls_dhbz=0 where gl_djh=?", {number}));
    business::writeLog(s.restoreLog + number);
    tx.commit();
}

// Works on sales lines only. The queue row keeps its plan_flag, so the document's other lines stay
// open. Number and product are read first for the log entry, and an unknown id returns without
// writing.
void closeQueueLine(qlonglong lineId) {
    requireQueueRight("取消商品");
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    const db::ResultSet line =
        db.select(db::Statement("select gl_djh, g_sn from jxc_lsxssp where id=?", {lineId}));
    if (line.isEmpty()) return;
    exec(db::Statement("update jxc_lsxssp set ls_dhbz=1 where id=?", {lineId}));
    business::writeLog("取消销售排单商品" + line.textAt(0, 0) + "(" + line.textAt(0, 1) + ")");
    tx.commit();
}

QueueRemark queueRemarkOf(const QueueSide& s, const QString& number, qlonglong lineId, const QDate& today) {
    QueueRemark remark;
    remark.number = number;
    remark.lineId = lineId;
    remark.date = today;
    const db::ResultSet queue = schema::database().select(db::Statement(
        "select plan_note, jg_ddbh from jxc_planpd where gl_djh=? order by id limit 1", {number}));
    if (!queue.isEmpty()) {
        remark.note = queue.textAt(0, 0);
        remark.orderNumber = queue.textAt(0, 1);
    }
    const db::ResultSet line = schema::database().select(
        db::Statement(QString("select %1 from %2 where id=?").arg(s.expectedDate, s.lines), {lineId}));
    // The first ten characters drop a time part after yyyy-MM-dd. Text in another form parses as
    // invalid and leaves today's date in place.
    const QDate stored =
        line.isEmpty() ? QDate() : QDate::fromString(line.textAt(0, 0).left(10), "yyyy-MM-dd");
    if (stored.isValid()) remark.date = stored;
    if (s.sales) {
        const db::ResultSet header = schema::database().select(
            db::Statement("select ls_fdmc from jxc_lsxsd where gl_djh=? order by id limit 1", {number}));
        if (!header.isEmpty()) remark.manufacturingOrder = header.textAt(0, 0);
    }
    return remark;
}

void saveQueueRemark(const QueueSide& s, const QueueRemark& remark) {
    requireQueueRight("修改");
    const QString note = business::cleanInput(remark.note.trimmed());
    const QString date = remark.date.toString("yyyy-MM-dd");
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    // A purchase document stores just the note and the expected date of one line, so it is
    // finished here; the rest is for sales.
    if (!s.sales) {
        exec(db::Statement("update jxc_planpd set plan_note=? where gl_djh=?", {note, remark.number}));
        exec(db::Statement("update jxc_jhsp set t_ph=? where id=?", {date, remark.lineId}));
        tx.commit();
        return;
    }
    const QString orderNumber = business::cleanInput(remark.orderNumber.trimmed());
    const QString manufacturingOrder = remark.manufacturingOrder.trimmed();
    // The old number has to be read before the header update overwrites it, as the renaming
    // further down searches by it.
    const db::ResultSet header = db.select(
        db::Statement("select ls_fdmc from jxc_lsxsd where gl_djh=? order by id limit 1", {remark.number}));
    const QString old = header.isEmpty() ? QString() : header.textAt(0, 0).trimmed();
    exec(db::Statement("update jxc_planpd set plan_note=?, jg_ddbh=? where gl_djh=?",
                       {note, orderNumber, remark.number}));
    exec(db::Statement("update jxc_lsxsd set ls_fdmc=? where gl_djh=?", {manufacturingOrder, remark.number}));
    // jxc_plan holds its own copies of both numbers, and orderConditions in planquery.cpp finds
    // plans by jg_ddh, so a plan left out here would stay with the old order.
    exec(db::Statement("update jxc_plan set jg_ddh=?, jg_ddbh=? where gl_djh=?",
                       {manufacturingOrder, orderNumber, remark.number}));
    exec(db::Statement("update jxc_lsxssp set t_yjrq=? where id=?", {date, remark.lineId}));
    // An empty number was never given to any order, so there is nothing to rename.
    if (!old.isEmpty() && old != manufacturingOrder) {
        // Both tables refer to the order by the number itself: when A1 becomes B2, rows not
        // changed along with it would still point to A1.
        exec(db::Statement("update jxc_scjgdlb set jg_zzdh=? where jg_zzdh=?", {manufacturingOrder, old}));
        exec(db::Statement("update jxc_wfjgd set wf_zzdh=? where wf_zzdh=?", {manufacturingOrder, old}));
        business::writeLog("修改制造单号" + old + "为" + manufacturingOrder + "，销售单" + remark.number);
    }
    tx.commit();
}

} // namespace outsourcing
