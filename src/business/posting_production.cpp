#include "business/posting_production.h"

#include "business/oplog.h"
#include "business/posting_common.h"
#include "business/refusal.h"
#include "business/rights.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/stockledger.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

#include <QHash>
#include <QStringList>
#include <QVector>
#include <algorithm>
#include <optional>

namespace business {

namespace {

struct ProcessingHeader {
    QString warehouse;
    QString warehouseName;
    QString department;
    QString departmentName;
    QString handler;
    QString handlerName;
    QString date;
    QString note;
};

// The checked header with its warehouse, department and handler; each must still exist, so that
// the order is never posted in part.
ProcessingHeader readHeader(const QString& number) {
    const db::ResultSet found = schema::database().select(db::Statement(
        "select h.ck_sn, c.ck_name, h.de_sn, d.de_name, h.u_sn, u.u_name, h.jg_scrq, h.jg_note, c.id, d.id, "
        "u.id from jxc_scjgd h left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_dept d on "
        "d.de_sn=h.de_sn left join jxc_user u on u.u_sn=h.u_sn where h.gl_djh=? order by h.id desc limit 1",
        {number}));
    if (found.isEmpty()) throw Refusal("单据" + number + "已不存在，不能审核！");
    auto missing = [&](int column) { return found.valueAt(0, column).isNull(); };
    if (missing(8)) throw Refusal("单据" + number + "的仓库已不存在，不能审核！");
    if (missing(9)) throw Refusal("单据" + number + "的生产部门已不存在，不能审核！");
    if (missing(10)) throw Refusal("单据" + number + "的经办人已不存在，不能审核！");
    return {found.textAt(0, 0),
            found.textAt(0, 1),
            found.textAt(0, 2),
            found.textAt(0, 3),
            found.textAt(0, 4),
            found.textAt(0, 5),
            documentDate(found.textAt(0, 6)),
            found.textAt(0, 7)};
}

void refuseMissingGoods(const QString& number) {
    const db::ResultSet missing = schema::database().select(db::Statement(
        "select x.code from (select g_sn as code, id as ord, 0 as part from jxc_scjgdlb where gl_djh=? "
        "union all select pl_gsn, id, 1 from jxc_scjgdpl where gl_djh=?) x where not exists (select 1 from "
        "jxc_goods g where g.g_sn=x.code) order by x.part, x.ord limit 1",
        {number, number}));
    if (!missing.isEmpty())
        throw Refusal("单据" + number + "中的商品“" + missing.textAt(0, 0) + "”已不存在，不能审核！");
}

// Labour is an expense of the producing department, born checked and paid outside the cash journal.
void appendLabourRows(const QString& number, const ProcessingHeader& h, LineWrites writes) {
    const db::ResultSet lines = schema::database().select(db::Statement(
        "select l.jg_sl, g.g_rgf from jxc_scjgdlb l inner join jxc_goods g on g.g_sn=l.g_sn where "
        "l.gl_djh=? and coalesce(g.g_rgf, 0)>0 order by l.id",
        {number}));
    QVector<QVector<ColumnValue>> rows;
    for (int r = 0; r < lines.recordCount(); ++r) {
        const double labour = roundAmount(lines.valueAt(r, 0).toDouble() * lines.valueAt(r, 1).toDouble());
        rows.append({{"gl_djh", number},
                     {"fy_rq", h.date},
                     {"fy_lx", "费用"},
                     {"fy_je", -labour},
                     {"u_sn", h.handler},
                     {"fy_note", "产品加工单" + number + "产生的人工费"},
                     {"a_name", session().a_name},
                     {"fy_sc", "费用"},
                     {"fy_flag", "1"},
                     {"de_sn", h.department},
                     {"fy_kmmc", "现金"},
                     {"fy_chk", "1"}});
    }
    if (writes == LineWrites::OneByOne)
        for (const QVector<ColumnValue>& row : rows)
            appendRow("jxc_yyfy", row);
    else
        appendRows("jxc_yyfy", rows);
}

// One stock-ledger row of the order.
struct LedgerLine {
    const char* flag;
    QString goods;
    QString warehouse;
    QString warehouseName;
    double price;
    double quantity;
    double amount;
    double shown; // gl_sysl
    QString lineOperator;
};

QVector<ColumnValue> ledgerRow(const QString& number, const ProcessingHeader& h, const LedgerLine& line,
                               const QString& today) {
    const GoodsInfo info = goodsInfo(line.goods);
    return {{"gl_flag", line.flag},
            {"gl_djh", number},
            {"gl_kdrq", h.date},
            {"g_sn", line.goods},
            {"g_name", info.name},
            {"g_jm", info.mnemonic},
            {"dw_name", info.unit},
            {"gg_name", info.sizeModel},
            {"color_name", info.colour},
            {"ck_sn", line.warehouse},
            {"ck_name", line.warehouseName},
            {"u_name", h.handlerName},
            {"a_name", line.lineOperator},
            {"ghs_sn", h.department},
            {"ghs_name", h.departmentName},
            {"gl_dj", line.price},
            {"gl_taxdj", line.price},
            {"gl_sl", line.quantity},
            {"gl_zje", line.amount},
            {"gl_je", line.amount},
            {"gl_sysl", line.shown},
            {"gl_lr", 0},
            {"gl_dzl", 1},
            {"gl_fdmc", ""},
            {"g_xlh", ""},
            {"t_ph", ""},
            {"gl_dqkc", 0},
            {"gl_kc", 0},
            {"gl_pjjj", info.averageCost},
            {"gl_kczje", 0},
            {"gl_checker", session().a_name},
            {"gl_chkrq", today},
            {"gl_sqsl", 0},
            {"gl_sqje", 0},
            {"gl_note", h.note},
            {"gl_tax", 0},
            {"gl_taxje", 0},
            {"gl_lsj", 0}};
}

// What the stock step takes of a ledger row.
struct PostedLine {
    qlonglong ledgerId; // the row's place among the order's rows until it is written
    QString goods;
    QString warehouse;
    bool made; // "jg": the row's cost becomes the warehouse's
    double quantity;
    double price;
};

struct OrderRows {
    QVector<QVector<ColumnValue>> rows;
    QVector<PostedLine> posted;
};

// Products made (kind 1), raw materials decomposed (kind 2), materials consumed (kind 3) and
// decomposition outputs received (kind 4), in this order.
OrderRows orderRows(const QString& number, const ProcessingHeader& h) {
    db::Connection& db = schema::database();
    const QString today = todayText();
    OrderRows order;
    auto add = [&](const LedgerLine& line) {
        order.posted.append({qlonglong(order.rows.size()), line.goods, line.warehouse,
                             qstrcmp(line.flag, "jg") == 0, line.quantity, line.price});
        order.rows.append(ledgerRow(number, h, line, today));
    };
    // The goods of the lines and materials are read with the lines, in their round trip.
    std::optional<GoodsInfoReads> reads(
        std::in_place, db::Statement("select g_sn from jxc_scjgdlb where gl_djh=? union all select pl_gsn "
                                     "from jxc_scjgdpl where gl_djh=?",
                                     {number, number}));
    const db::ResultSet lines = db.select(db::Statement(
        "select l.g_sn, l.jg_sl, l.jg_cb, l.jg_zcb, l.a_name, coalesce(g.g_pjjj, 0), l.pl_flag from "
        "jxc_scjgdlb l left join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=? and l.pl_flag in ('1', '2') "
        "order by l.pl_flag, l.id",
        {number}));
    for (int r = 0; r < lines.recordCount(); ++r) {
        const double quantity = lines.valueAt(r, 1).toDouble();
        if (lines.textAt(r, 6) == "1") {
            add({"jg", lines.textAt(r, 0), h.warehouse, h.warehouseName, lines.valueAt(r, 2).toDouble(),
                 quantity, lines.valueAt(r, 3).toDouble(), quantity, lines.textAt(r, 4)});
        } else {
            const double cost = lines.valueAt(r, 5).toDouble();
            add({"pl", lines.textAt(r, 0), h.warehouse, h.warehouseName, cost, -quantity,
                 -roundAmount(quantity * cost), quantity, lines.textAt(r, 4)});
        }
    }
    const db::ResultSet materials = db.select(db::Statement(
        "select m.pl_gsn, m.ck_sn, m.pl_dj, m.pl_zsl, m.pl_zcb, l.jg_sl, l.a_name, c.ck_name, m.pl_flag from "
        "jxc_scjgdpl m inner join jxc_scjgdlb l on l.gl_djh=m.gl_djh and l.g_sn=m.g_sn left join jxc_ckxx c "
        "on c.id=(select min(x.id) from jxc_ckxx x where x.ck_sn=m.ck_sn) where m.gl_djh=? and m.pl_flag in "
        "('1', '2') order by m.pl_flag, m.id, l.id",
        {number}));
    for (int r = 0; r < materials.recordCount(); ++r) {
        const bool consumed = materials.textAt(r, 8) == "1";
        const double quantity = materials.valueAt(r, 3).toDouble();
        const double amount = materials.valueAt(r, 4).toDouble();
        add({consumed ? "pl" : "jg", materials.textAt(r, 0), materials.textAt(r, 1), materials.textAt(r, 7),
             materials.valueAt(r, 2).toDouble(), consumed ? -quantity : quantity, consumed ? -amount : amount,
             consumed ? quantity : materials.valueAt(r, 5).toDouble(), materials.textAt(r, 6)});
    }
    return order;
}

// Each ledger row moves its warehouse's stock and cost and the goods record. With
// separate product receipts, what is made reaches the book stock now and the physical stock only
// when it is received.
void postStock(const ProcessingHeader& h, OrderRows& order, LineWrites writes) {
    const bool separateReceipts = isOn(systemParams().cs_scrk);
    auto physicalOf = [&](const PostedLine& line) {
        return separateReceipts && line.made ? 0.0 : line.quantity;
    };
    auto stepOf = [&](const PostedLine& line) {
        const double physical = physicalOf(line);
        applyStockMovement(
            {line.goods, line.warehouse, physical, line.quantity, 0, true, line.price, line.price});
        recalcStockLedger(line.ledgerId, false);
        const double average = weightedGoodsCost(line.goods, line.price);
        schema::database().exec(db::Statement(
            "update jxc_goods set g_kc=coalesce(g_kc, 0)+?, g_cgpl=coalesce(g_cgpl, 0)+1, g_scjj=?, "
            "g_pjjj=? where g_sn=?",
            {physical, line.price, average < 0 ? line.price : average, line.goods}));
    };
    if (writes == LineWrites::OneByOne || order.posted.isEmpty()) {
        writeLedgerRowsOneByOne(order.rows, order.posted);
        for (const PostedLine& line : order.posted)
            stepOf(line);
        return;
    }
    // A goods item's steps touch only its own rows, so the goods that come once take each step
    // together, in a few statements whatever their number; a goods item on several rows (a
    // material of two products) takes its rows one by one, in their order, as its running values
    // need.
    QHash<QString, int> rowsOfGoods;
    for (const PostedLine& line : order.posted)
        ++rowsOfGoods[line.goods];
    auto apart = [&](const PostedLine& line) { return rowsOfGoods.value(line.goods) > 1; };
    const bool anyApart = std::any_of(order.posted.cbegin(), order.posted.cend(), apart);
    if (anyApart) {
        // The rows in their order, those of the goods taken one by one alone with their ids.
        QVector<QVector<ColumnValue>> run;
        for (PostedLine& line : order.posted) {
            const QVector<ColumnValue>& row = order.rows.at(line.ledgerId);
            if (!apart(line)) {
                run.append(row);
                continue;
            }
            appendRows("jxc_goodslist", run);
            run.clear();
            line.ledgerId = appendRow("jxc_goodslist", row);
        }
        appendRows("jxc_goodslist", run);
    }
    QStringList warehouses;
    QHash<QString, QVector<StockMovement>> movements;
    QHash<QString, double> prices;
    for (const PostedLine& line : order.posted) {
        if (apart(line)) continue;
        if (!warehouses.contains(line.warehouse)) warehouses << line.warehouse;
        movements[line.warehouse].append(
            {line.goods, line.warehouse, physicalOf(line), line.quantity, 0, true, line.price, line.price});
        prices.insert(line.goods, line.price);
    }
    for (const QString& warehouse : warehouses)
        applyStockMovements(movements.value(warehouse));
    // The ledger rows after the stock rows are read: the read notes what the month totals need.
    if (!anyApart) appendRows("jxc_goodslist", order.rows);
    for (const QString& warehouse : warehouses)
        for (const bool made : {true, false}) {
            QStringList goods;
            for (const PostedLine& line : order.posted)
                if (!apart(line) && line.warehouse == warehouse && line.made == made) goods << line.goods;
            recalcStockLedgers(goods, warehouse, h.date, made);
        }
    if (!prices.isEmpty()) {
        const QHash<QString, double> averages = weightedGoodsCosts(prices);
        QVector<QVariantList> written;
        for (const PostedLine& line : order.posted) {
            if (apart(line)) continue;
            const double average = averages.value(line.goods);
            written.append({line.goods, physicalOf(line), line.price, average < 0 ? line.price : average});
        }
        using enum db::ListType;
        updateFromValues("jxc_goods",
                         "g_kc=coalesce(g_kc, 0)+v.column2, g_cgpl=coalesce(g_cgpl, 0)+1, g_scjj=v.column3, "
                         "g_pjjj=v.column4",
                         "jxc_goods.g_sn=v.column1", {Text, Real, Real, Real}, written);
    }
    for (const PostedLine& line : order.posted)
        if (apart(line)) stepOf(line);
}

// The sales orders the products were made for: their planned materials advance by what was made.
void advancePlans(const QString& number, LineWrites writes) {
    const db::ResultSet lines = schema::database().select(
        db::Statement("select l.g_sn, l.jg_sl, l.jg_zzdh from jxc_scjgdlb l where l.gl_djh=? and "
                      "coalesce(l.jg_zzdh, '')<>'' "
                      "and exists (select 1 from jxc_lsxsd s where s.ls_fdmc=l.jg_zzdh) order by l.id",
                      {number}));
    QStringList goods;
    QVector<QVariantList> steps;
    for (int r = 0; r < lines.recordCount(); ++r) {
        goods << lines.textAt(r, 0);
        steps.append({lines.textAt(r, 0), lines.valueAt(r, 1).toDouble(), lines.textAt(r, 2)});
    }
    if (steps.isEmpty()) return;
    if (writes == LineWrites::InBlocks && eachOnce(goods)) {
        // Each product once: a plan row takes the step of its product's one line, so all lines go
        // in one statement.
        using enum db::ListType;
        updateFromValues(
            "jxc_planpl", "pl_dj=coalesce(pl_dj, 0)+coalesce(pl_zcb, 0)*v.column2",
            "jxc_planpl.g_sn=v.column1 and jxc_planpl.gl_djh in (select s.gl_djh from jxc_lsxsd s "
            "where s.ls_fdmc=v.column3 and coalesce(s.ls_fdmc, '')<>'')",
            {Text, Real, Text}, steps);
        return;
    }
    for (const QVariantList& step : steps)
        schema::database().exec(db::Statement(
            "update jxc_planpl set pl_dj=coalesce(pl_dj, 0)+coalesce(pl_zcb, 0)*? where g_sn=? and gl_djh in "
            "(select gl_djh from jxc_lsxsd where ls_fdmc=? and coalesce(ls_fdmc, '')<>'')",
            {step.at(1), step.at(0), step.at(2)}));
}

} // namespace

// The plans of the sales orders whose manufacturing order number the received products' lines
// carry advance (sign 1) or go back (-1) by the material per product times what was received.
void advanceReceivedPlans(const QString& number, double sign) {
    const db::ResultSet lines = schema::database().select(db::Statement(
        "select s.g_sn, coalesce(l.sc_sl, 0), s.jg_zzdh from jxc_jgrksp l inner join jxc_scjgdlb s on "
        "s.id=l.id2 "
        "where l.gl_djh=? and coalesce(l.sc_flag, 1)<>2 and coalesce(s.jg_zzdh, '')<>'' order by s.id, l.id",
        {number}));
    for (int r = 0; r < lines.recordCount(); ++r)
        schema::database().exec(
            db::Statement("update jxc_planpl set pl_dj=coalesce(pl_dj, 0)+?*coalesce(pl_zcb, 0)*? where "
                          "g_sn=? and gl_djh in "
                          "(select gl_djh from jxc_lsxsd where ls_fdmc=? and coalesce(ls_fdmc, '')<>'')",
                          {sign, lines.valueAt(r, 1).toDouble(), lines.textAt(r, 0), lines.textAt(r, 2)}));
}

void postProcessingBill(const QString& number) {
    postProcessingBill(number, LineWrites::InBlocks);
}

void postProcessingBill(const QString& number, LineWrites writes) {
    StockTotalsScope totals;
    const ProcessingHeader h = readHeader(number);
    refuseMissingGoods(number);
    const QString month = h.date.left(7);

    ensureStockRows(month);
    appendLabourRows(number, h, writes);
    db::Connection& db = schema::database();
    db.execUnread(db::Statement("update jxc_scjgdlb set id2=id where gl_djh=?", {number}));
    db.execUnread(db::Statement("update jxc_scjgdpl set id2=id where gl_djh=?", {number}));
    OrderRows order = orderRows(number, h);
    if (!isOn(systemParams().cs_scrk))
        db.execUnread(
            db::Statement("update jxc_scjgdlb set jg_rksl=jg_sl where gl_djh=? and pl_flag='1'", {number}));
    postStock(h, order, writes);
    if (isOn(systemParams().cs_scjh) && !isOn(systemParams().cs_scrk)) advancePlans(number, writes);
    writeLog("增加已审核生产加工单" + number);
}

namespace {

// A department's stock document: a production receipt (SC) or return (ST) brings its goods in or
// takes them back at the line's cost; a requisition (LY) or department return (LT) takes them
// out or brings them back with no cost moving. What tells one kind from another in its posting:
struct DepartmentKind {
    const char* header; // header table; its columns are <prefix>_rq and <prefix>_status
    const char* lines;  // line table; its columns are <prefix>_dj, <prefix>_sl and <prefix>_zje
    const char* prefix;
    const char* note;              // the line column that becomes gl_note
    const char* extraColumns = ""; // further ledger columns the kind fills ...
    const char* extraValues = "";  // ... and their values from the line l
    bool needsDepartment = false;  // a missing department refuses the check
    const char* flag;              // gl_flag
    double sign = 1.0;             // of gl_sl, gl_zje and gl_je against the line
    double direction = 1.0;        // of the stock movement against gl_sl
    bool movesCost = false;        // re-averages the warehouse's and the goods' cost
    int counterStep = 0;           // g_cgpl, with the cost
    bool setsLastCost = false;     // g_scjj, with the cost
    bool returns = false;          // the lines give back to the requisition lines they name
    void (*beforeRows)(const QString& number) = nullptr; // checks or marks the lines first
    const char* logText; // followed by the number and the count of ledger rows
};

struct DepartmentHeader {
    QString warehouse;
    QString warehouseName;
    QString department;
    QString departmentName;
    QString handlerName;
    QString date;
};

// The checked header with the names its ledger rows carry. Each record it names must still
// exist, so that a header is never left checked with no ledger row behind a line.
DepartmentHeader readDepartmentHeader(const QString& number, const DepartmentKind& k) {
    const QString p = k.prefix;
    const db::ResultSet found = schema::database().select(db::Statement(
        "select h.ck_sn, c.ck_name, h.de_sn, d.de_name, u.u_name, h." + p + "_rq, c.id, d.id, u.id from " +
            k.header +
            " h left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_dept d on d.de_sn=h.de_sn left join "
            "jxc_user u on u.u_sn=h.u_sn where h.gl_djh=? and h." +
            p + "_status=1 order by h.id desc limit 1",
        {number}));
    if (found.isEmpty()) throw Refusal("单据" + number + "已不存在，不能审核！");
    QStringList missing;
    if (found.valueAt(0, 6).isNull()) missing << "仓库";
    if (found.valueAt(0, 8).isNull()) missing << "经办人";
    if (k.needsDepartment && found.valueAt(0, 7).isNull()) missing << "生产部门";
    if (!missing.isEmpty())
        throw Refusal("单据" + number + "的" + missing.join("、") + "已不存在，不能审核！");
    const db::ResultSet goods = schema::database().select(
        db::Statement(QString("select l.g_sn from ") + k.lines +
                          " l where l.gl_djh=? and not exists (select 1 from jxc_goods g where "
                          "g.g_sn=l.g_sn) order by l.id limit 1",
                      {number}));
    if (!goods.isEmpty())
        throw Refusal("单据" + number + "中的商品“" + goods.textAt(0, 0) + "”已不存在，不能审核！");
    return {found.textAt(0, 0), found.textAt(0, 1), found.textAt(0, 2),
            found.textAt(0, 3), found.textAt(0, 4), documentDate(found.textAt(0, 5))};
}

// Every line of the document becomes one ledger row, all in one statement, in line order.
void appendDepartmentRows(const QString& number, const DepartmentHeader& h, const DepartmentKind& k) {
    const db::ResultSet goods = schema::database().select(
        db::Statement(QString("select distinct g_sn from %1 where gl_djh=?").arg(k.lines), {number}));
    for (int r = 0; r < goods.recordCount(); ++r)
        noteStockRowChange(goods.textAt(r, 0), h.warehouse, h.date);
    const QString p = QString("l.") + k.prefix;
    schema::database().exec(db::Statement(
        QString("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, "
                "color_name, gl_dj, gl_taxdj, gl_sl, gl_zje, gl_je, gl_sysl, gl_lr, gl_dzl, u_name, a_name, "
                "ck_sn, ck_name, ghs_sn, ghs_name, gl_pjjj, gl_checker, gl_chkrq, gl_note, gl_fdmc, g_xlh") +
            k.extraColumns +
            ", gl_dqkc, gl_kc, gl_kczje, gl_sqsl, gl_sqje, gl_tax, gl_taxje, gl_lsj) select ?, l.gl_djh, ?, "
            "l.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, " +
            p + "_dj, " + p + "_dj, ?*" + p + "_sl, ?*" + p + "_zje, ?*" + p + "_zje, " + p +
            "_sl, 0, 1, ?, l.a_name, ?, ?, ?, ?, g.g_pjjj, ?, ?, l." + k.note + ", '', ''" + k.extraValues +
            ", 0, 0, 0, 0, 0, 0, 0, 0 from " + k.lines +
            " l inner join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=? order by l.id",
        {k.flag, h.date, k.sign, k.sign, k.sign, h.handlerName, h.warehouse, h.warehouseName, h.department,
         h.departmentName, session().a_name, todayText(), number}));
}

// Each ledger row moves the warehouse's physical and book stock and the goods' stock by its
// quantity in the kind's direction. With the cost, the warehouse re-averages at the row's unit
// cost and the goods follow with their counter and average over the warehouses; without it, a
// missing stock row starts at the row's unit cost.
int postDepartmentStock(const QString& number, const DepartmentHeader& h, const DepartmentKind& k) {
    db::Connection& db = schema::database();
    const db::ResultSet rows = db.select(
        db::Statement("select id, g_sn, coalesce(gl_sl, 0), coalesce(gl_dj, 0), id2 from jxc_goodslist "
                      "where gl_djh=? order by id",
                      {number}));
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QString goods = rows.textAt(r, 1);
        const double quantity = rows.valueAt(r, 2).toDouble();
        const double price = rows.valueAt(r, 3).toDouble();
        const double movement = k.direction * quantity;
        applyStockMovement(
            {goods, h.warehouse, movement, movement, 0, k.movesCost, k.movesCost ? price : 0, price});
        recalcStockLedger(rows.valueAt(r, 0).toLongLong(), false);
        if (k.movesCost) {
            const double average = weightedGoodsCost(goods, price);
            QString sql =
                "update jxc_goods set g_kc=coalesce(g_kc, 0)+?, g_cgpl=coalesce(g_cgpl, 0)+?, g_pjjj=?";
            QVariantList values{movement, k.counterStep, average};
            if (k.setsLastCost) {
                sql += ", g_scjj=?";
                values << price;
            }
            values << goods;
            db.exec(db::Statement(sql + " where g_sn=?", values));
            db.exec(db::Statement("update jxc_goods set g_pjjj=? where g_sn=? and g_pjjj<0", {price, goods}));
        } else {
            db.exec(db::Statement("update jxc_goods set g_kc=coalesce(g_kc, 0)+? where g_sn=?",
                                  {movement, goods}));
        }
        if (k.returns)
            db.exec(db::Statement("update jxc_bmlysp set ly_hhsl=coalesce(ly_hhsl, 0)-? where id=?",
                                  {quantity, rows.valueAt(r, 4)}));
    }
    return rows.recordCount();
}

void postDepartmentBill(const QString& number, const DepartmentKind& k) {
    StockTotalsScope totals;
    const DepartmentHeader h = readDepartmentHeader(number, k);
    if (k.beforeRows) k.beforeRows(number);
    appendDepartmentRows(number, h, k);
    const int rows = postDepartmentStock(number, h, k);
    writeLog(k.logText + number + "，共" + QString::number(rows) + "种商品");
    refreshMonthTotals(h.warehouse, h.date);
}

// A requisition's lines start with nothing returned or written off and point at themselves.
void startRequisitionLines(const QString& number) {
    schema::database().exec(
        db::Statement("update jxc_bmlysp set id2=id, ly_qxsl=0, ly_hhsl=0 where gl_djh=?", {number}));
}

// A return gives back no more than its requisition lines still have out (drawn less returned
// and written off), counting all of its own lines of one requisition line together; so two
// pending returns of one line cannot both pass.
void refuseOverReturn(const QString& number) {
    const db::ResultSet over = schema::database().select(db::Statement(
        "select coalesce(r.gl_djh, x.source_number), x.g_sn from (select id2, min(gl_djh2) as source_number, "
        "min(g_sn) as g_sn, sum(ly_sl) as returned, min(id) as first from jxc_bmlysp where gl_djh=? group "
        "by id2) x left join jxc_bmlysp r on r.id=x.id2 and r.ly_flag=1 where x.returned-(coalesce(r.ly_sl, "
        "0)-coalesce(r.ly_hhsl, 0)-coalesce(r.ly_qxsl, 0))>0.0000005 order by x.first limit 1",
        {number}));
    if (!over.isEmpty())
        throw Refusal("部门领用单" + over.textAt(0, 0) + "中的商品“" + over.textAt(0, 1) +
                      "”：退回数量大于剩余数量，不能审核！");
}

const DepartmentKind productionReceipt{.header = "jxc_scrkd",
                                       .lines = "jxc_scrksp",
                                       .prefix = "sc",
                                       .note = "sc_bz",
                                       .extraColumns = ", t_ph",
                                       .extraValues = ", ''",
                                       .needsDepartment = true,
                                       .flag = "sc",
                                       .movesCost = true,
                                       .counterStep = 1,
                                       .setsLastCost = true,
                                       .logText = "增加生产加入库商品"};
const DepartmentKind productionReturn{.header = "jxc_scrkd",
                                      .lines = "jxc_scrksp",
                                      .prefix = "sc",
                                      .note = "sc_bz",
                                      .needsDepartment = true,
                                      .flag = "st",
                                      .sign = -1.0,
                                      .movesCost = true,
                                      .counterStep = -1,
                                      .logText = "增加生产退库单"};
const DepartmentKind requisition{.header = "jxc_bmlyd",
                                 .lines = "jxc_bmlysp",
                                 .prefix = "ly",
                                 .note = "t_ph",
                                 .extraColumns = ", id2",
                                 .extraValues = ", l.id2",
                                 .flag = "ly",
                                 .direction = -1.0,
                                 .beforeRows = startRequisitionLines,
                                 .logText = "增加已审核部门领用单"};
const DepartmentKind departmentReturn{.header = "jxc_bmlyd",
                                      .lines = "jxc_bmlysp",
                                      .prefix = "ly",
                                      .note = "t_ph",
                                      .extraColumns = ", id2",
                                      .extraValues = ", l.id2",
                                      .flag = "lt",
                                      .sign = -1.0,
                                      .direction = -1.0,
                                      .returns = true,
                                      .beforeRows = refuseOverReturn,
                                      .logText = "增加已审核部门退回单"};

} // namespace

void postProductionInBill(const QString& number) {
    postDepartmentBill(number, productionReceipt);
}

void postProductionReturnBill(const QString& number) {
    postDepartmentBill(number, productionReturn);
}

void postRequisitionBill(const QString& number) {
    postDepartmentBill(number, requisition);
}

void postDeptReturnBill(const QString& number) {
    postDepartmentBill(number, departmentReturn);
}

namespace {

// The receipt's lines with their source rows: a product line of the order (kind 1) or a
// decomposition output (kind 2), what the source may still receive and what it costs.
const char* const receiptSources =
    "select l.id, l.g_sn, coalesce(l.sc_sl, 0), coalesce(l.sc_flag, 1), l.id2, "
    "case when l.sc_flag=2 then p.gl_djh else s.gl_djh end, case when l.sc_flag=2 then p.pl_gsn else s.g_sn "
    "end, case when l.sc_flag=2 then coalesce(p.pl_dj, 0) else coalesce(s.jg_cb, 0) end, s.jg_zzdh from "
    "jxc_jgrksp l left join jxc_scjgdlb s on s.id=l.id2 and coalesce(l.sc_flag, 1)<>2 left join jxc_scjgdpl "
    "p "
    "on p.id=l.id2 and l.sc_flag=2 where l.gl_djh=? and l.g_sn<>? order by l.id";

// A source never receives more than it has left: the lines of one source on the receipt count
// together, decomposition outputs against their total, products against what was made less
// what was received and scrapped.
void refuseOverReceipt(const QString& number) {
    const db::ResultSet over = schema::database().select(db::Statement(
        "select x.source_number, x.goods from (select coalesce(l.sc_flag, 1) as kind, l.id2, min(l.id) as "
        "first, "
        "sum(coalesce(l.sc_sl, 0)) as received from jxc_jgrksp l where l.gl_djh=? and l.g_sn<>? group by "
        "coalesce(l.sc_flag, 1), l.id2) r left join (select 1 as kind, id, gl_djh as source_number, g_sn as "
        "goods, coalesce(jg_sl, 0)-coalesce(jg_rksl, 0)-coalesce(jg_bfsl, 0) as open from jxc_scjgdlb union "
        "all select 2, id, gl_djh, pl_gsn, coalesce(pl_zsl, 0)-coalesce(jg_rksl, 0) from jxc_scjgdpl) x on "
        "x.kind=r.kind and x.id=r.id2 where r.received-coalesce(x.open, 0)>0.0000005 order by r.first limit "
        "1",
        {number, QString(reservedGoodsCode)}));
    if (!over.isEmpty())
        throw Refusal("产品加工单【" + over.textAt(0, 0) + "】的商品【" + over.textAt(0, 1) +
                      "】\r\n\r\n已经完成入库或入库数量大于加工数量，\r\n\r\n不能重复入库，请检查！");
}

} // namespace

void postProcessedReceiptBill(const QString& number) {
    StockTotalsScope totals;
    db::Connection& db = schema::database();
    const db::ResultSet header = db.select(db::Statement(
        "select ck_sn, sc_rq from jxc_jgrkd where gl_djh=? and sc_status=1 order by id desc limit 1",
        {number}));
    if (header.isEmpty()) throw Refusal("单据" + number + "已不存在，不能审核！");
    const QString warehouse = header.textAt(0, 0);
    const QString month = documentDate(header.textAt(0, 1)).left(7);
    refuseOverReceipt(number);
    const db::ResultSet lines =
        db.select(db::Statement(receiptSources, {number, QString(reservedGoodsCode)}));
    for (int r = 0; r < lines.recordCount(); ++r) {
        const QString goods = lines.textAt(r, 1);
        const double quantity = lines.valueAt(r, 2).toDouble();
        const bool output = lines.valueAt(r, 3).toInt() == 2;
        // Book stock and cost were booked by the order; a row it never made starts at the
        // source's cost.
        noteStockRowChange(goods, warehouse);
        const db::ResultSet stock = db.select(db::Statement(
            "select id from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1", {goods, warehouse}));
        if (stock.isEmpty())
            db.exec(db::Statement(
                "insert into jxc_kcsp (kc_sl, kc_zsl, kc_xssl, g_sn, ck_sn, kc_cbj) values (?, ?, "
                "0, ?, ?, ?)",
                {quantity, quantity, goods, warehouse, lines.valueAt(r, 7).toDouble()}));
        else
            db.exec(db::Statement("update jxc_kcsp set kc_sl=coalesce(kc_sl, 0)+? where id=?",
                                  {quantity, stock.valueAt(0, 0)}));
        db.exec(
            db::Statement("update jxc_goods set g_kc=coalesce(g_kc, 0)+? where g_sn=?", {quantity, goods}));
        db.exec(db::Statement(output ? "update jxc_scjgdpl set jg_rksl=coalesce(jg_rksl, 0)+? where id=?"
                                     : "update jxc_scjgdlb set jg_rksl=coalesce(jg_rksl, 0)+? where id=?",
                              {quantity, lines.valueAt(r, 4)}));
    }
    writeLog("增加生产加入库商品" + number + "，共" + QString::number(lines.recordCount()) + "种商品");
    ensureStockRows(month);
    updateMonthStockSnapshot(warehouse, month);
    if (isOn(systemParams().cs_scjh)) advanceReceivedPlans(number, 1);
}

// ---- scrapping processed products ----

namespace {

QString currentMonth() {
    return todayText().left(7);
}

// The running values of the goods in the warehouse from the date on, from the first row left
// there (the scrap's own row may be gone).
void recomputeFrom(const QString& goods, const QString& warehouse, const QString& date) {
    const db::ResultSet first = schema::database().select(db::Statement(
        "select id from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq>=? order by gl_kdrq, id "
        "limit 1",
        {goods, warehouse, date}));
    if (!first.isEmpty()) recalcStockLedger(first.valueAt(0, 0).toLongLong(), false);
}

} // namespace

void scrapProduct(const QString& number, const QString& goods, double quantity, const QString& lineFlag) {
    if (!hasRight("scjg", 15)) throw Refusal("您没有权限进行产品报废！");
    if (quantity == 0) throw Refusal("报废数量不能为0！");
    if (quantity < 0) throw Refusal("报废数量不能小于0！");
    // Only a product made from its materials is scrapped; the outputs of a decomposition are not.
    if (lineFlag != "1") throw Refusal("只能报废加工产品！");
    db::Connection& db = schema::database();
    const db::ResultSet line =
        db.select(db::Statement("select l.id, coalesce(l.jg_sl, 0), coalesce(l.jg_bfsl, 0), l.a_name from "
                                "jxc_scjgdlb l where l.gl_djh=? "
                                "and l.g_sn=? and l.pl_flag='1' order by l.id limit 1",
                                {number, goods}));
    if (line.isEmpty()) throw Refusal("只能报废加工产品！");
    if (quantity > line.valueAt(0, 1).toDouble() + 0.0000005) throw Refusal("报废数量不能大于加工数量！");
    if (line.valueAt(0, 2).toDouble() > 0) throw Refusal("该产品已经报废，请先删除报废信息！");
    const db::ResultSet header = db.select(db::Statement(
        "select h.jg_scrq, h.ck_sn, c.ck_name, h.de_sn, d.de_name, u.u_name, h.jg_note from jxc_scjgd h left "
        "join "
        "jxc_ckxx c on c.id=(select min(id) from jxc_ckxx where ck_sn=h.ck_sn) left join jxc_dept d on "
        "d.id=(select min(id) from jxc_dept where de_sn=h.de_sn) left join jxc_user u on u.id=(select "
        "min(id) "
        "from jxc_user where u_sn=h.u_sn) where h.gl_djh=? and h.jg_status=1 order by h.id limit 1",
        {number}));
    if (header.isEmpty()) throw Refusal("单据" + number + "未审核，不能报废！");
    const QString date = documentDate(header.textAt(0, 0));
    const QString warehouse = header.textAt(0, 1);
    const GoodsInfo info = goodsInfo(goods);
    const double cost = info.averageCost;

    db::Transaction tx(db);
    StockTotalsScope totals;
    db.exec(db::Statement("update jxc_scjgdlb set jg_bfsl=? where id=?", {quantity, line.valueAt(0, 0)}));
    const qlonglong row = appendRow("jxc_goodslist", {{"gl_flag", "bf"},
                                                      {"gl_djh", number},
                                                      {"gl_kdrq", date},
                                                      {"g_sn", goods},
                                                      {"g_name", info.name},
                                                      {"g_jm", info.mnemonic},
                                                      {"dw_name", info.unit},
                                                      {"gg_name", info.sizeModel},
                                                      {"color_name", info.colour},
                                                      {"gl_dj", cost},
                                                      {"gl_pjjj", cost},
                                                      {"gl_taxdj", cost},
                                                      {"gl_sl", -quantity},
                                                      {"gl_zje", -cost * quantity},
                                                      {"gl_je", -cost * quantity},
                                                      {"gl_sysl", quantity},
                                                      {"gl_lr", 0},
                                                      {"gl_dqkc", 0},
                                                      {"gl_kc", 0},
                                                      {"gl_kczje", 0},
                                                      {"gl_sqsl", 0},
                                                      {"gl_sqje", 0},
                                                      {"gl_tax", 0},
                                                      {"gl_taxje", 0},
                                                      {"gl_lsj", 0},
                                                      {"gl_fdmc", ""},
                                                      {"u_name", header.textAt(0, 5)},
                                                      {"a_name", line.textAt(0, 3)},
                                                      {"ck_sn", warehouse},
                                                      {"ck_name", header.textAt(0, 2)},
                                                      {"ghs_sn", header.textAt(0, 3)},
                                                      {"ghs_name", header.textAt(0, 4)},
                                                      {"gl_checker", session().a_name},
                                                      {"gl_chkrq", todayText()},
                                                      {"gl_note", header.textAt(0, 6)}});
    applyStockMovement({goods, warehouse, -quantity, -quantity, 0, false, cost, cost});
    db.exec(db::Statement("update jxc_goods set g_kc=coalesce(g_kc, 0)-? where g_sn=?", {quantity, goods}));
    recalcStockLedger(row, false);
    writeLog("增加报废产品" + number + "(" + goods + ")");
    ensureStockRows(currentMonth());
    updateMonthStockSnapshot(warehouse, currentMonth());
    totals.finish();
    tx.commit();
}

bool removeScrap(const QString& number, const QString& goods) {
    if (!hasRight("scjg", 26)) throw Refusal("您没有权限进行删除报废！");
    db::Connection& db = schema::database();
    const db::ResultSet line = db.select(db::Statement("select coalesce(jg_bfsl, 0) from jxc_scjgdlb where "
                                                       "gl_djh=? and g_sn=? and coalesce(jg_bfsl, 0)>0 order "
                                                       "by id limit 1",
                                                       {number, goods}));
    if (line.isEmpty()) return false;
    const double scrapped = line.valueAt(0, 0).toDouble();
    const QString lock = checkStocktakingAfter(number);
    if (lock != "ok") throw Refusal(lock);

    db::Transaction tx(db);
    StockTotalsScope totals;
    ensureStockRows(currentMonth());
    const db::ResultSet rows =
        db.select(db::Statement("select id, ck_sn, gl_kdrq, coalesce(gl_sl, 0), coalesce(gl_zje, 0) from "
                                "jxc_goodslist where gl_flag='bf' "
                                "and gl_djh=? and g_sn=? and abs(coalesce(gl_sl, 0)+?)<0.0000005 order by id",
                                {number, goods, scrapped}));
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QString warehouse = rows.textAt(r, 1);
        applyStockMovement({goods, warehouse, scrapped, scrapped, 0, false, 0, 0});
        db.exec(
            db::Statement("update jxc_goods set g_kc=coalesce(g_kc, 0)+? where g_sn=?", {scrapped, goods}));
    }
    writeLog("删除报废产品" + number + "(" + goods + ")");
    db.exec(
        db::Statement("update jxc_scjgdlb set jg_bfsl=0 where gl_djh=? and g_sn=? and abs(coalesce(jg_bfsl, "
                      "0)-?)<0.0000005",
                      {number, goods, scrapped}));
    for (int r = 0; r < rows.recordCount(); ++r) {
        deleteLedgerRow(rows.valueAt(r, 0).toLongLong());
        // The other rows of the order stay: the ledger is recomputed without this one alone.
        recomputeFrom(goods, rows.textAt(r, 1), rows.textAt(r, 2));
    }
    totals.finish();
    tx.commit();
    return true;
}

} // namespace business
