/*
 * Holds the SQL behind processed-product receipts: finding what can still be received, staging it,
 * writing receipt lines and listing the results. A source row, either a product line or a
 * decomposition output, is read into a ReceiptSource, and its id and kind travel through staging
 * into id2 and sc_flag of the receipt line. Later queries join back over that pair to get the
 * quantities made and received. The writing functions open no transaction of their own, so a
 * caller that needs several writes kept together must hold one.
 */
#include "production/cprklines.h"

#include "business/datareset.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/stock.h"
#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "production/productionreceipt.h"
#include "schema/datamodule.h"

namespace production {

namespace {

db::Connection& database() {
    return schema::database();
}

const QString& operatorName() {
    return business::session().a_name;
}

QString reserved() {
    return QString(business::reservedGoodsCode);
}

// The source row of a receipt line: its processing quantity (made), received and scrapped, by
// the line's kind. The processing-order check makes id2 = id on both tables.
const char* const sourceJoins = " left join jxc_scjgdlb s on s.id=l.id2 and coalesce(l.sc_flag, 1)<>2"
                                " left join jxc_scjgdpl p on p.id=l.id2 and l.sc_flag=2";
// Valid only beside sourceJoins, which supplies s and p. A line with sc_flag 2 takes pl_zsl of the
// output row; a null or other flag falls to the product row's jg_sl.
const char* const sourceMade = "case when l.sc_flag=2 then p.pl_zsl else s.jg_sl end";
const char* const sourceReceived = "case when l.sc_flag=2 then p.jg_rksl else s.jg_rksl end";

// Reads by position, so each select passed in must give id, order, goods, made, received and
// scrapped in that order. No row yields a default source, which found() tells from a real one.
ReceiptSource sourceOf(const db::ResultSet& rows, SourceKind kind) {
    if (rows.isEmpty()) return {};
    return {rows.valueAt(0, 0).toLongLong(),
            kind,
            rows.textAt(0, 1),
            rows.textAt(0, 2),
            rows.valueAt(0, 3).toDouble(),
            rows.valueAt(0, 4).toDouble(),
            rows.valueAt(0, 5).toDouble()};
}

// The checked receipts of the query tab: status, period, warehouse and key on header h.
forms::Conditions checkedReceipts(const ReceiptPeriod& period, const QString& warehouse, const QString& key) {
    forms::Conditions where;
    where.add("h.sc_status=1");
    where.period("h.sc_rq", period.begin, period.end);
    where.code("h.ck_sn", warehouse);
    where.keyword({"h.gl_djh"}, key);
    // Set beside the chosen warehouse, so that choice narrows the operator's warehouses and cannot
    // add to them.
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    return where;
}

} // namespace

// The two kinds live in different tables with ids of their own, so an id means nothing without its
// kind. Outputs carry their goods in pl_gsn and select a constant 0 for scrapped.
ReceiptSource receiptSource(qlonglong id, SourceKind kind) {
    if (kind == SourceKind::Output)
        return sourceOf(database().select(db::Statement(
                            "select id, gl_djh, pl_gsn, coalesce(pl_zsl, 0), coalesce(jg_rksl, 0), 0 from "
                            "jxc_scjgdpl where id=?",
                            {id})),
                        kind);
    return sourceOf(
        database().select(db::Statement("select id, gl_djh, g_sn, coalesce(jg_sl, 0), coalesce(jg_rksl, 0), "
                                        "coalesce(jg_bfsl, 0) from jxc_scjgdlb where id=?",
                                        {id})),
        kind);
}

// Tries product lines first and turns to outputs only when none matches. Both ask for a checked
// order with something left to receive and take the lowest order number; a line with 10 made and
// 10 received is passed over.
ReceiptSource receivableSourceOfBarcode(const QString& code, const QString& warehouse) {
    const ReceiptSource product = sourceOf(
        database().select(db::Statement(
            "select l.id, l.gl_djh, l.g_sn, coalesce(l.jg_sl, 0), coalesce(l.jg_rksl, 0), "
            "coalesce(l.jg_bfsl, 0) from jxc_scjgdlb l join jxc_scjgd h on h.gl_djh=l.gl_djh join jxc_goods "
            "g on g.g_sn=l.g_sn where h.jg_status=1 and h.ck_sn=? and l.pl_flag='1' and "
            "coalesce(l.jg_sl, 0)>coalesce(l.jg_rksl, 0) and coalesce(g.g_jy, 0)=0 and g.g_sn<>? and "
            "g.g_sptm=? order by l.gl_djh, l.g_sn limit 1",
            {warehouse, reserved(), code})),
        SourceKind::Product);
    if (product.found()) return product;
    // An output is tied to the warehouse by a jxc_plxx row for its product and output goods, not
    // by the order header's ck_sn; pl_flag '2' keeps other rows of the table out.
    return sourceOf(database().select(db::Statement(
                        "select p.id, p.gl_djh, p.pl_gsn, coalesce(p.pl_zsl, 0), coalesce(p.jg_rksl, 0), 0 "
                        "from jxc_scjgdpl p join jxc_scjgd h on h.gl_djh=p.gl_djh join jxc_goods g on "
                        "g.g_sn=p.pl_gsn where h.jg_status=1 and p.pl_flag='2' and coalesce(p.pl_zsl, "
                        "0)>coalesce(p.jg_rksl, 0) and coalesce(g.g_jy, 0)=0 and g.g_sn<>? and g.g_sptm=? "
                        "and exists (select 1 from jxc_plxx b where b.g_sn=p.g_sn and b.pl_gsn=p.pl_gsn "
                        "and b.ck_sn=?) order by p.gl_djh, p.pl_gsn limit 1",
                        {reserved(), code, warehouse})),
                    SourceKind::Output);
}

bool receiptHasSource(const QString& number, qlonglong source, SourceKind kind, bool ownLinesOnly) {
    // Product lines and outputs are numbered apart: the kind tells them apart.
    db::Statement select(
        QString("select id from jxc_jgrksp where gl_djh=? and id2=? and coalesce(sc_flag, 1)=?") +
            (ownLinesOnly ? " and a_name=?" : "") + " limit 1",
        {number, source, static_cast<int>(kind)});
    // The operator's placeholder is appended last, so its value must be bound after the three
    // above.
    if (ownLinesOnly) select.bind(operatorName());
    return !database().select(select).isEmpty();
}

bool stagingHasSource(qlonglong source, const QString& order) {
    return !database()
                .select(db::Statement("select id from jxc_tempspxf where a_name=? and ghs_sn=? and t_zp=? "
                                      "limit 1",
                                      {business::workRowsKey(), QString::number(source), order}))
                .isEmpty();
}

ui::PagedFetch::Source receivableLinesSource(const QString& warehouse) {
    ui::PagedFetch::Source source;
    source.columns = "l.id, l.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, l.gl_djh, l.jg_sl, "
                     "l.jg_rksl, g.gc_sn";
    source.from = "jxc_scjgdlb l join jxc_scjgd h on h.gl_djh=l.gl_djh join jxc_goods g on g.g_sn=l.g_sn";
    // A line stays listed while made exceeds received; null quantities count as 0, so a line never
    // received is included once it has a quantity made.
    source.where = db::Statement("h.jg_status=1 and h.ck_sn=? and l.pl_flag='1' and coalesce(l.jg_sl, "
                                 "0)>coalesce(l.jg_rksl, 0) and coalesce(g.g_jy, 0)=0 and g.g_sn<>?",
                                 {warehouse, reserved()});
    source.key = "l.id";
    // The closing l.id settles ties between lines of one order and goods, so their sequence stays
    // the same from page to page.
    source.order = "l.gl_djh, l.g_sn, l.id";
    source.sortable = {{"g_sn", "l.g_sn"},
                       {"g_name", "g.g_name"},
                       {"gl_djh", "l.gl_djh"},
                       {"jg_sl", "l.jg_sl"},
                       {"jg_rksl", "l.jg_rksl"}};
    return source;
}

// Staging reuses general columns: ghs_sn holds the source id as text, t_zp the order and ts_dzl
// the kind. Duplicates are not checked here; the picker asks stagingHasSource first.
void stageSource(const ReceiptSource& source, double quantity) {
    database().exec(db::Statement(
        "insert into jxc_tempspxf (g_sn, ts_sl, a_name, ghs_sn, t_zp, ts_dzl) values (?, ?, ?, ?, ?, ?)",
        {source.goods, quantity, business::workRowsKey(), QString::number(source.id), source.order,
         static_cast<int>(source.kind)}));
}

qlonglong insertReceiptLine(const QString& number, const ReceiptSource& source, double quantity) {
    database().exec(db::Statement(
        "insert into jxc_jgrksp (gl_djh, g_sn, sc_sl, a_name, gl_djh2, id2, sc_flag) values (?, ?, ?, ?, ?, "
        "?, ?)",
        {number, source.goods, quantity, operatorName(), source.order, source.id,
         static_cast<int>(source.kind)}));
    // Must directly follow the insert on the same connection, or the id would be that of another
    // row.
    return database().lastInsertId();
}

int insertWholeOrderLines(const QString& number, const QString& order) {
    // The result is the growth of the table across the insert, so the two counts must enclose
    // nothing else that adds lines; 0 means that no line qualified.
    const int before =
        database().select(db::Statement("select count(*) from jxc_jgrksp")).valueAt(0, 0).toInt();
    // Takes made less received less scrapped: 10 made, 4 received and 1 scrapped give a line of 5,
    // while 9 received and 1 scrapped leave nothing and the row is skipped. The same sum in the
    // condition keeps zero lines out. The exists test yields no lines for an unchecked order, and
    // id2 falls back to the row's own id when null.
    database().exec(db::Statement(
        "insert into jxc_jgrksp (gl_djh, g_sn, sc_sl, a_name, gl_djh2, id2, sc_flag) select ?, l.g_sn, "
        "l.jg_sl-coalesce(l.jg_rksl, 0)-coalesce(l.jg_bfsl, 0), ?, l.gl_djh, coalesce(l.id2, l.id), 1 from "
        "jxc_scjgdlb l where l.gl_djh=? and l.pl_flag='1' and l.g_sn<>? and "
        "coalesce(l.jg_sl, 0)>coalesce(l.jg_rksl, 0)+coalesce(l.jg_bfsl, 0) and exists (select 1 from "
        "jxc_scjgd h where h.gl_djh=l.gl_djh and h.jg_status=1) order by l.id",
        {number, operatorName(), order, reserved()}));
    return database().select(db::Statement("select count(*) from jxc_jgrksp")).valueAt(0, 0).toInt() - before;
}

void writeReceiptLineChange(const ReceiptLineChange& change) {
    // Refused ahead of every branch, so a zero quantity writes nothing in any mode.
    if (change.quantity == 0) throw business::Refusal("数量不能为0！");
    const QVariant id = change.source.id;
    const int kind = static_cast<int>(change.source.kind);
    if (change.mode == "scrk_add") {
        stageSource(change.source, change.quantity);
    } else if (change.mode == "scrk_modi") {
        database().exec(db::Statement(
            "update jxc_tempspxf set ts_sl=? where a_name=? and ghs_sn=? and "
            "coalesce(ts_dzl, 1)=?",
            {change.quantity, business::workRowsKey(), QString::number(change.source.id), kind}));
    } else if (change.mode == "scrk_modi2") {
        requirePendingDocument(change.number);
        // Any operator's line is matched here, and the one who changes it becomes its a_name.
        database().exec(db::Statement("update jxc_jgrksp set a_name=?, sc_sl=? where gl_djh=? and id2=? and "
                                      "coalesce(sc_flag, 1)=?",
                                      {operatorName(), change.quantity, change.number, id, kind}));
        updateReceiptAmounts(change.number);
    } else {
        // Any mode not named above lands here, "scrk" included; only the operator's own line of
        // the receipt changes.
        database().exec(db::Statement("update jxc_jgrksp set sc_sl=? where gl_djh=? and a_name=? and id2=? "
                                      "and coalesce(sc_flag, 1)=?",
                                      {change.quantity, change.number, operatorName(), id, kind}));
    }
}

double receiptQuantity(const QString& number) {
    return database()
        .select(db::Statement(
            "select coalesce(sum(sc_sl), 0), count(*) from jxc_jgrksp where gl_djh=? and g_sn<>?",
            {number, reserved()}))
        .valueAt(0, 0)
        .toDouble();
}

// Both amounts take the same sum of sc_zje over the receipt's lines, 0 if there are none. The
// status test leaves a checked receipt's amounts as they are.
void updateReceiptAmounts(const QString& number) {
    database().exec(db::Statement(
        "update jxc_jgrkd set sc_yfje=(select coalesce(sum(sc_zje), 0) from jxc_jgrksp where gl_djh=? and "
        "g_sn<>?), sc_sfje=(select coalesce(sum(sc_zje), 0) from jxc_jgrksp where gl_djh=? and g_sn<>?) "
        "where gl_djh=? and sc_status=0",
        {number, reserved(), number, reserved(), number}));
}

db::Statement checkedReceiptsStatement(const ReceiptPeriod& period, const QString& warehouse,
                                       const QString& key) {
    return checkedReceipts(period, warehouse, key)
        .statement("select h.*, c.ck_name, u.u_name from jxc_jgrkd h left join jxc_ckxx c on c.ck_sn=h.ck_sn "
                   "left join jxc_user u on u.u_sn=h.u_sn",
                   " order by h.id desc");
}

db::Statement checkedReceiptSummaryStatement(const ReceiptPeriod& period, const QString& warehouse,
                                             const QString& key) {
    // Each source row counts once however many receipt lines name it; two rows of one order and
    // goods with the same quantities count once too.
    forms::Conditions where = checkedReceipts(period, warehouse, key);
    where.add("l.g_sn<>?", {reserved()});
    // The inner select ends open and the second text closes it after the conditions. Two lines of
    // 4 and 6 from one source of 10, fully received, give one distinct row and so 10 and 10, not
    // 20 and 20.
    return where.statement(
        QString("select x.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_kc, g.g_bz, sum(x.made) as "
                "jg_sl, sum(x.received) as jg_rksl from (select distinct l.gl_djh2, l.g_sn, %1 as received, "
                "%2 as made from jxc_jgrksp l join jxc_jgrkd h on h.gl_djh=l.gl_djh%3")
            .arg(sourceReceived, sourceMade, sourceJoins),
        ") x left join jxc_goods g on g.g_sn=x.g_sn group by x.g_sn, g.g_name, "
        "g.dw_name, g.gg_name, g.color_name, g.g_kc, g.g_bz order by x.g_sn");
}

db::Statement checkedReceiptLinesStatement(const ReceiptPeriod& period, const QString& warehouse,
                                           const QString& key, const QString& goods) {
    forms::Conditions where = checkedReceipts(period, warehouse, key);
    if (!goods.isEmpty()) where.add("l.g_sn=?", {goods});
    return where.statement(
        QString("select l.*, h.sc_rq, h.sc_checker, h.sc_chkrq, c.ck_name, g.g_name, g.dw_name, g.gg_name, "
                "g.color_name, %1 as jg_sl from jxc_jgrksp l join jxc_jgrkd h on h.gl_djh=l.gl_djh left join "
                "jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_goods g on g.g_sn=l.g_sn%2")
            .arg(sourceMade, sourceJoins),
        " order by l.id");
}

db::Statement receiptLinesStatement(const QString& number, bool ownLinesOnly) {
    db::Statement select(
        QString("select l.*, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, g.g_sptm, "
                "%1 as jg_sl from jxc_jgrksp l left join jxc_goods g on g.g_sn=l.g_sn%2 "
                "where l.gl_djh=?%3 order by l.id")
            .arg(sourceMade, sourceJoins, ownLinesOnly ? " and l.a_name=?" : ""),
        {number});
    // Bound after the number because its placeholder comes later in the text; sourceJoins adds
    // none between them.
    if (ownLinesOnly) select.bind(operatorName());
    return select;
}

// Scrapped pieces count as settled: 10 made with 7 received and 3 scrapped drops out, while 7 and
// 2 leaves the line listed.
db::Statement stillToReceiveStatement(const ReceiptPeriod& period, const QString& key) {
    forms::Conditions where;
    where.add("h.jg_status=1 and l.pl_flag='1' and l.g_sn<>?", {reserved()});
    where.add("coalesce(l.jg_sl, 0)>coalesce(l.jg_rksl, 0)+coalesce(l.jg_bfsl, 0)");
    where.period("h.jg_scrq", period.begin, period.end);
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    where.keyword({"g.g_sn", "g.g_name", "g.g_jm", "g.gg_name"}, key);
    return where.statement(
        "select l.id, h.jg_scrq, l.gl_djh, l.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, d.de_name, "
        "l.jg_rksl, l.jg_sl, l.jg_bfsl, l.jg_cb, l.jg_zcb, c.ck_name, h.ck_sn, u.u_name, h.jg_checker, "
        "h.jg_chkrq, h.a_name, h.jg_note from jxc_scjgdlb l join jxc_scjgd h on h.gl_djh=l.gl_djh left join "
        "jxc_goods g on g.g_sn=l.g_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on "
        "u.u_sn=h.u_sn left join jxc_dept d on d.de_sn=h.de_sn",
        " order by l.gl_djh, l.g_sn");
}

// pl_flag '1' picks the materials of the product and leaves out the '2' rows used for outputs. The
// inner join on goods and warehouse supplies kc_sl, the stock in the material's own warehouse, so
// a material with no stock row there is not listed.
db::Statement consumedMaterialsStatement(const QString& order, const QString& product) {
    forms::Conditions where;
    where.add("p.gl_djh=? and p.g_sn=? and p.pl_flag='1'", {order, product});
    forms::restrictToOperatorWarehouses(where, "p.ck_sn");
    return where.statement(
        "select p.pl_gsn, g.g_name, c.ck_name, p.pl_dj, p.pl_sl, p.pl_zsl, p.pl_zcb, k.kc_sl, g.dw_name, "
        "g.gg_name, g.color_name from jxc_scjgdpl p join jxc_kcsp k on k.g_sn=p.pl_gsn and k.ck_sn=p.ck_sn "
        "left join jxc_goods g on g.g_sn=p.pl_gsn left join jxc_ckxx c on c.ck_sn=p.ck_sn",
        " order by p.pl_gsn");
}

} // namespace production
