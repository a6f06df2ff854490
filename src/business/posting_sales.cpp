/*
 * Posts a checked sale, customer return or exchange and, for a sale, plans the materials it needs.
 * Each check reads its header, writes the money rows, and turns the lines into ledger rows plus a
 * list of PostedLine; postStock takes both and moves the stock, the goods record and the stock
 * ledger, and the log and month totals follow. Direction is carried by sign: goods going out are
 * positive and goods coming back negative, so one stock routine serves all three documents. With
 * cs_scjh on, a sale ends in planMaterials, which alternates with explodeBomStep over rows of
 * jxc_tempspxf until none is left to expand.
 */
#include "business/posting_sales.h"

#include "business/combos.h"
#include "business/datareset.h"
#include "business/ledgers.h"
#include "business/oplog.h"
#include "business/posting_common.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/stockledger.h"
#include "business/systemparams.h"
#include "schema/datamodule.h"

#include <QVector>
#include <optional>

namespace business {

namespace {

// Compared with hy_sn, which appendWorkingRow fills from the goods' g_lx. A material of this type
// is never expanded, even if it has a bill of its own.
constexpr const char* rawMaterial = "原材料";

// Working-row states of the material explosion.
constexpr int stateToExpand = 1;
// Rows in this state are the ones planMaterials sums into jxc_planpl.
constexpr int stateFinal = 0;
// The row has been replaced by its components. It stays in the table, but neither the expansion
// nor the final sum reads it, so its need is not counted twice.
constexpr int stateExpanded = 9;

// A document may name no salesperson (a till sale whose salesperson box was empty); one that
// names a salesperson no longer on file is refused like a missing customer or warehouse.
const char* const headerJoins = " left join jxc_user u on u.u_sn=h.u_sn"
                                " inner join jxc_khxx k on k.kh_sn=h.kh_sn"
                                " inner join jxc_ckxx c on c.ck_sn=h.ck_sn";

// The select text must name the header table with the alias h, because the joins and the filter
// refer to it. The left join alone would let an unknown salesperson through; the where clause is
// what drops such a header, while a null or empty code passes.
DocumentHeader readHeader(const QString& select, const QString& number) {
    return readDocumentHeader(
        db::Statement(select + headerJoins +
                          " where h.gl_djh=? and (coalesce(h.u_sn, '')='' or u.u_sn is not null) "
                          "order by h.id limit 1",
                      {number}),
        number, "kh");
}

// The columns both kinds of lines are read with, in this order; a sale reads more after them.
enum {
    // The values are column positions in the line selects of checkSalesBill and
    // checkSalesReturnBill, so a column moved in either select has to move here and in the other
    // one too.
    Goods,
    Quantity,
    BaseQuantity,
    // Goes into pricePerFactor with each unit price and the unit cost before they reach the
    // ledger. Quantities need no such step, as BaseQuantity is read ready-made.
    Factor,
    Price,
    Total,
    Amount,
    UnitCost,
    Cost,
    Retail,
    Tax,
    TaxPrice,
    TaxAmount,
    Discount,
    Remark,
    Serial,
    Batch,
    Operator
};

struct PostedLine {
    // The checks set this to the index of the line's row among the ledger rows. It can't be
    // replaced by the position in the PostedLine list: reserved goods have a ledger row but no
    // PostedLine, so the two lists may drift apart.
    qlonglong ledgerId;
    QString goods;
    // Positive when goods go out, negative when they come back.
    double quantity; // gl_sl
    double cost;     // gl_cbj
    // Same sign as quantity. It is 0 on a sales line that has not shipped, which moves the book
    // stock but leaves the physical stock and g_kc alone.
    double shipped;  // physical quantity
};

// Each line's stock and goods record; a sale never changes the moving-average cost.
void postStock(const DocumentHeader& h, QVector<PostedLine>& posted,
               const QVector<QVector<ColumnValue>>& rows, LineWrites writes = LineWrites::InBlocks) {
    // A document that names a goods item on two lines takes the loop further down, where the
    // second line moves stock and balance only after the first line's steps are done.
    if (writes == LineWrites::InBlocks && takenTogether(posted)) {
        // Each goods item once: its steps touch only its own rows, so all lines take each step
        // together, in a few statements whatever their number.
        QVector<StockMovement> movements;
        QStringList goods;
        QVector<QVariantList> written;
        for (const PostedLine& line : posted) {
            // The minus signs turn a sale into a decrease: 5 sold and shipped give -5, -5 and 5. A
            // return of 5 arrives here as -5 and gives 5, 5 and -5.
            movements.append({line.goods, h.warehouseCode, -line.shipped, -line.quantity, line.quantity,
                              false, 0, line.cost});
            goods << line.goods;
            written.append({line.goods, line.shipped});
        }
        applyStockMovements(movements);
        // The ledger rows after the stock rows are read: the read notes what the month totals need.
        appendRows("jxc_goodslist", rows);
        // Moved in the statement: the goods' total stock is shared by the sales of every warehouse.
        updateFromValues("jxc_goods", "g_kc=coalesce(g_kc,0)-v.column2, g_xspl=coalesce(g_xspl,0)+1",
                         "jxc_goods.g_sn=v.column1", {db::ListType::Text, db::ListType::Real}, written);
        // Runs after the rows are appended, since the balances from the document's date on have to
        // include them.
        recalcStockLedgers(goods, h.warehouseCode, h.date, false);
        return;
    }
    // All ledger rows go in before the loop, those of the reserved goods included, because the
    // loop visits only the lines that move stock.
    writeLedgerRowsOneByOne(rows, posted);
    for (const PostedLine& line : posted) {
        applyStockMovement(
            {line.goods, h.warehouseCode, -line.shipped, -line.quantity, line.quantity, false, 0, line.cost});
        // Moved in the statement: the goods' total stock is shared by the sales of every warehouse.
        schema::database().execUnread(db::Statement(
            "update jxc_goods set g_kc=coalesce(g_kc,0)-?, g_xspl=coalesce(g_xspl,0)+1 where g_sn=?",
            {line.shipped, line.goods}));
        // Inside the loop on purpose: a line's balance is settled before the next line, perhaps of
        // the same goods, moves the stock again.
        recalcStockLedger(line.ledgerId, false);
    }
}

// Goods not on file give an empty type. That is not the raw material type, so explodeBomStep goes
// on to decide such a row by its bill and stock.
QString materialType(const QString& material) {
    const db::ResultSet found = schema::database().select(
        db::Statement("select g_lx from jxc_goods where g_sn=? order by id limit 1", {material}));
    return found.isEmpty() ? QString() : found.textAt(0, 0);
}

// Adds one need in the state to expand. g_sn stays the product sold through every level, while
// ts_note holds the material whose bill is looked up next. ts_sl may later be lowered by stock;
// ts_je and ts_taxje carry the need and the quantity per unit sold down the levels without any
// stock taken off.
void appendWorkingRow(const QString& product, const QString& material, double need, const QString& warehouse,
                      const QVariant& salesLine, double perUnit, double carried, double carriedPerUnit) {
    appendRow("jxc_tempspxf", {{"g_sn", product},
                               {"t_ph", material},
                               {"ts_sl", need},
                               {"ghs_sn", warehouse},
                               {"hy_sn", materialType(material)},
                               {"ts_dzl", stateToExpand},
                               {"a_name", workRowsKey()},
                               {"ts_note", material},
                               {"ts_dj", salesLine},
                               {"ts_zje", perUnit},
                               {"ts_je", carried},
                               {"ts_taxje", carriedPerUnit}});
}

// Called after explodeBomStep, so it counts the rows that have a bill and whose need the stock
// does not cover.
int rowsToExpand() {
    return schema::database()
        .select(db::Statement("select count(*) from jxc_tempspxf where a_name=? and ts_dzl=?",
                              {workRowsKey(), stateToExpand}))
        .valueAt(0, 0)
        .toInt();
}

// The sale's material needs, level by level down the bills of materials, and the planned
// materials of the document. A path of expansions without a cycle passes each product that has
// a bill at most once, so more levels than there are such products can only come from a bill
// that leads back to itself: that is refused instead of expanding for ever.
void planMaterials(const DocumentHeader& h, const QString& number) {
    // Goes into the a_name of the plan's rows; the working rows are kept under workRowsKey()
    // instead.
    const QString operatorName = session().a_name;
    const QString workKey = workRowsKey();
    // Must come before the first working row is written: rows left under the same key would be
    // expanded and summed along with this document's.
    clearOperatorTemp();
    // One line with a bill is enough to plan the document. Its lines without a bill drop out
    // later, in the inner join that reads the first level.
    const bool hasBill =
        !schema::database()
             .select(db::Statement("select l.id from jxc_lsxssp l where l.gl_djh=? and exists "
                                   "(select 1 from jxc_plxx p where p.g_sn=l.g_sn) limit 1",
                                   {number}))
             .isEmpty();
    // A sale of goods without bills leaves no trace in the planning tables and is not queued.
    if (!hasBill) return;

    queueForScheduling(number, h.deliveryDate);
    if (!isOn(systemParams().cs_spck))
        schema::database().execUnread(
            db::Statement("update jxc_lsxssp set t_jhrq=? where gl_djh=?", {h.date, number}));
    schema::database().execUnread(
        db::Statement("update jxc_lsxssp set t_yjrq=? where gl_djh=?", {h.deliveryDate, number}));
    // The plan's header is copied from the sale, with the order number going to jg_ddh and the
    // delivery date to jg_jhrq. The first placeholder stands in the select list, so the date is
    // bound before the number.
    schema::database().execUnread(db::Statement(
        "insert into jxc_plan (gl_djh, jg_ddh, kh_sn, u_sn, a_name, jg_jhrq, jg_rq, jg_note, jg_status, "
        "jg_checker, jg_chkrq) select gl_djh, ls_fdmc, kh_sn, u_sn, a_name, ls_ckrq, ?, ls_note, ls_status, "
        "ls_checker, ls_chkrq from jxc_lsxsd where gl_djh=? order by id limit 1",
        {h.date, number}));

    // The sales line's id is read as well and travels down as ts_dj, so that two lines selling the
    // same product keep separate needs in the plan.
    const db::ResultSet firstLevel = schema::database().select(
        db::Statement("select p.g_sn, p.pl_gsn, p.pl_sl, p.ck_sn, l.id, l.ls_zsl from jxc_lsxssp l "
                      "inner join jxc_plxx p on p.g_sn=l.g_sn where l.gl_djh=? order by p.g_sn, p.id, l.id",
                      {number}));
    // At this level no stock has been taken off yet, so the need and the carried need start out
    // equal: 2 per unit on a line of 10 gives 20 for both.
    for (int i = 0; i < firstLevel.recordCount(); ++i) {
        const double perUnit = firstLevel.valueAt(i, 2).toDouble();
        const double need = perUnit * firstLevel.valueAt(i, 5).toDouble();
        appendWorkingRow(firstLevel.textAt(i, 0), firstLevel.textAt(i, 1), need, firstLevel.textAt(i, 3),
                         firstLevel.valueAt(i, 4), perUnit, need, perUnit);
    }
    // Settles the first level before the loop asks whether anything is left to expand.
    explodeBomStep();

    // Counts the products with a bill in the whole table, not just those of this document, which
    // makes it a generous upper limit for the levels.
    const int productsWithBill =
        schema::database().select("select count(distinct g_sn) from jxc_plxx").valueAt(0, 0).toInt();
    int levels = 0;
    // Each round replaces the waiting rows by their components and lets explodeBomStep settle
    // those. A branch ends at a raw material, at goods without a bill or at a need the stock
    // covers.
    while (rowsToExpand() > 0) {
        // With 3 products that have a bill, three rounds may run; rows still waiting at the start
        // of a fourth cause the refusal.
        if (++levels > productsWithBill) {
            const QString material =
                schema::database()
                    .select(db::Statement("select ts_note from jxc_tempspxf where a_name=? and ts_dzl=? "
                                          "order by id limit 1",
                                          {workKey, stateToExpand}))
                    .textAt(0, 0);
            throw Refusal("物料清单出现循环：商品“" + material +
                          "”的配料展开后又用到了它自己，请先修改物料清单，本单据不能审核！");
        }
        // Taken before any component is inserted, to tell parents from children: both are in the
        // state to expand, and only the id separates them. The maximum spans rows of other keys
        // too, which does no harm as long as later rows get higher ids.
        const QVariant highest = schema::database().select("select max(id) from jxc_tempspxf").valueAt(0, 0);
        const db::ResultSet parents = schema::database().select(
            db::Statement("select g_sn, ts_sl, ts_note, ts_dj, ts_je, ts_taxje from jxc_tempspxf "
                          "where a_name=? and ts_dzl=? order by id",
                          {workKey, stateToExpand}));
        // The parents were read in full before the loop, so the components appended here wait for
        // the next round.
        for (int i = 0; i < parents.recordCount(); ++i) {
            // explodeBomStep has already made materials without a bill final, so a parent that
            // reaches this point has one.
            const db::ResultSet bill = schema::database().select(
                db::Statement("select pl_gsn, pl_sl, ck_sn from jxc_plxx where g_sn=? order by id",
                              {parents.textAt(i, 2)}));
            for (int b = 0; b < bill.recordCount(); ++b) {
                const double perUnit = bill.valueAt(b, 1).toDouble();
                // The need grows from the parent's shortfall, the carried figures from its full
                // need. With 10 sold, 2 of A in each, 3 of B in each A and 5 of A in stock, A's
                // row falls from 20 to 15; B then gets a need of 3*15=45, a carried need of
                // 3*20=60 and 3*2=6 per unit sold.
                appendWorkingRow(parents.textAt(i, 0), bill.textAt(b, 0),
                                 perUnit * parents.valueAt(i, 1).toDouble(), bill.textAt(b, 2),
                                 parents.valueAt(i, 3), perUnit, perUnit * parents.valueAt(i, 4).toDouble(),
                                 perUnit * parents.valueAt(i, 5).toDouble());
            }
        }
        // The id limit keeps this to the parents. Without it the new components would be marked
        // expanded as well and their needs would be lost.
        schema::database().exec(
            db::Statement("update jxc_tempspxf set ts_dzl=? where a_name=? and ts_dzl=? and id<=?",
                          {stateExpanded, workKey, stateToExpand, highest}));
        explodeBomStep();
    }

    // One material reached by several paths is added up per sales line and warehouse: needs of 45
    // and 20 become 65. The per-unit figures take the largest value instead of a sum, and
    // materials not in jxc_goods are left out.
    const db::ResultSet needs = schema::database().select(db::Statement(
        "select max(t.g_sn), t.t_ph, max(t.ts_zje), sum(t.ts_sl), t.ghs_sn, t.ts_dj, max(t.ts_taxje) "
        "from jxc_tempspxf t where t.a_name=? and t.ts_dzl=? and t.t_ph in (select g_sn from jxc_goods) "
        "group by t.ts_dj, t.t_ph, t.ghs_sn order by max(t.g_sn), t.ts_dj, t.t_ph, t.ghs_sn",
        {workKey, stateFinal}));
    // Despite the column names no money is stored here: pl_cb takes the id of the sales line, and
    // pl_zcb the quantity per unit sold, multiplied down the levels.
    for (int i = 0; i < needs.recordCount(); ++i)
        appendRow("jxc_planpl", {{"gl_djh", number},
                                 {"g_sn", needs.valueAt(i, 0)},
                                 {"pl_gsn", needs.valueAt(i, 1)},
                                 {"pl_sl", needs.valueAt(i, 2)},
                                 {"pl_zsl", needs.valueAt(i, 3)},
                                 {"ck_sn", needs.valueAt(i, 4)},
                                 {"a_name", operatorName},
                                 {"pl_cb", needs.valueAt(i, 5)},
                                 {"pl_dj", 0},
                                 {"pl_zcb", needs.valueAt(i, 6)}});
}

} // namespace

// Decides for each waiting row under the work key whether it is finished. Raw materials, goods
// without a bill and needs covered by stock become final; the rest stay waiting with ts_sl cut to
// the shortfall, which is the quantity planMaterials then expands.
void explodeBomStep() {
    const QString workKey = workRowsKey();
    // Done first, so that the select below no longer sees these rows. They keep their full need,
    // with no stock taken off.
    schema::database().exec(
        db::Statement("update jxc_tempspxf set ts_dzl=? where a_name=? and ts_dzl=? and hy_sn=?",
                      {stateFinal, workKey, stateToExpand, rawMaterial}));
    const db::ResultSet rows = schema::database().select(db::Statement(
        "select id, ts_note, ghs_sn, ts_sl from jxc_tempspxf where a_name=? and ts_dzl=? order by id",
        {workKey, stateToExpand}));
    for (int i = 0; i < rows.recordCount(); ++i) {
        const QVariant id = rows.valueAt(i, 0);
        const QString material = rows.textAt(i, 1);
        const bool hasBill =
            !schema::database()
                 .select(db::Statement("select id from jxc_plxx where g_sn=? limit 1", {material}))
                 .isEmpty();
        // Nothing to expand into, so the row is final with its full need; the stock is not
        // consulted.
        if (!hasBill) {
            schema::database().exec(
                db::Statement("update jxc_tempspxf set ts_dzl=? where id=?", {stateFinal, id}));
            continue;
        }
        const double need = rows.valueAt(i, 3).toDouble();
        // The stock is that of the warehouse named on the bill's row, not of the sale's warehouse.
        const double stock = getStockQty(rows.textAt(i, 2), material).toDouble();
        // A need of 20 against a stock of 20 is final and keeps 20 as its quantity; against a
        // stock of 5 it stays waiting with 15.
        if (need <= stock)
            schema::database().exec(
                db::Statement("update jxc_tempspxf set ts_dzl=? where id=?", {stateFinal, id}));
        else
            schema::database().exec(
                db::Statement("update jxc_tempspxf set ts_sl=? where id=?", {need - stock, id}));
    }
}

// The order matters: the line flags are set before the lines are read, the stock moves before the
// month totals are refreshed, and the material planning comes last.
void checkSalesBill(const QString& number) {
    // The month totals move by this document's own stock changes.
    StockTotalsScope totals;
    // The aliases are the names the shared header reader works with, so the three documents can
    // differ in their tables and columns and still fill the same DocumentHeader.
    const DocumentHeader h = readHeader(
        "select h.ls_yfje as due, h.ls_sfje as paid, h.ls_fpje as invoiced, h.ls_fpno as invoice_no, "
        "h.ls_yf as freight, h.ls_bzf as packing, h.ls_yffs as payer, h.kh_sn, h.u_sn, h.ck_sn, "
        "h.ls_kmmc as account, h.ls_note as note, h.ls_jsfs as settlement, h.ls_xsrq as bill_date, "
        "h.ls_ckrq as delivery_date, h.ls_fdmc as order_number, h.gl_djh2 as source_number, u.u_name, "
        "k.kh_name, c.ck_name from jxc_lsxsd h",
        number);
    const QString today = todayText();
    // With settlement 0 the amount paid also counts as the amount due: 100 due and 95 paid posts
    // 95 and 95, leaving nothing open. With other settlements 100 and 95 are posted as they are.
    const double receivable = h.settlement == 0 ? h.paid : h.due;

    incUserSalesCount(h.handlerCode);
    postMoney(h, number, "商品销售", h.paid, receivable, "XS", "商品销售单");
    postCompanyCharges(h, "销售单", number);

    // Must run before the lines are read: id2 makes each line its own link, and the select below
    // passes it and the cleared ls_qxsl on to the ledger.
    schema::database().execUnread(
        db::Statement("update jxc_lsxssp set id2=id, ls_dhbz=0, ls_qxsl=0 where gl_djh=?", {number}));
    // Follows the reset above, which would otherwise clear it again. A line of 10 with 10 shipped
    // gets 1; one with 0 shipped stays at 0.
    schema::database().execUnread(
        db::Statement("update jxc_lsxssp set ls_dhbz=1 where gl_djh=? and ls_cksl=ls_sl", {number}));

    // The lines' goods are read with the lines, in their round trip.
    std::optional<GoodsInfoReads> reads(
        std::in_place, db::Statement("select g_sn from jxc_lsxssp where gl_djh=?", {number}));
    const db::ResultSet lines = schema::database().select(db::Statement(
        "select g_sn, ls_sl, ls_zsl, g_zhxs, ls_dj, ls_zje, ls_je, ls_cbj, ls_zcb, ls_lsj, ls_tax, ls_taxdj, "
        "ls_taxje, ls_dzl, ls_bz, g_xlh, t_ph, a_name, ls_cksl, ls_qxsl, t_zp, t_ddh, id2 "
        "from jxc_lsxssp where gl_djh=? order by id",
        {number}));
    // Continues the shared positions at 18, the place of ls_cksl in the select above.
    enum { Shipped = Operator + 1, Cancelled, Gift, Order, Link };
    QVector<PostedLine> posted;
    QVector<QVector<ColumnValue>> rows;
    {
        for (int i = 0; i < lines.recordCount(); ++i) {
            auto value = [&](int column) { return lines.valueAt(i, column); };
            // Unit prices and the unit cost go through the factor because the ledger quantity
            // gl_sl is the base quantity. The line totals are used as read.
            auto perBase = [&](int column) {
                return pricePerFactor(value(column).toDouble(), value(Factor).toDouble());
            };
            const QString goods = lines.textAt(i, Goods);
            const GoodsInfo info = goodsInfo(goods);
            const double baseQuantity = value(BaseQuantity).toDouble();
            const double amount = value(Amount).toDouble();
            const double cost = perBase(UnitCost);
            // An amount of 100 with a cost of 70 gives a profit of 30. A reserved line of -5 gives
            // -5, whatever its cost column holds.
            const bool reserved = goods == reservedGoodsCode;
            // The whole-document difference line is profit in full (negative for a discount).
            const double profit = reserved ? amount : amount - value(Cost).toDouble();
            // Every line gets a ledger row, reserved goods included. The text of t_zp is appended
            // to the goods' name in that row.
            rows.append(
                ledgerColumns("xs", number, h, goods, info.name + lines.textAt(i, Gift), info, today) +
                QVector<ColumnValue>{{"gl_dj", perBase(Price)},
                                     {"gl_sl", baseQuantity},
                                     {"gl_zje", value(Total)},
                                     {"gl_lr", profit},
                                     {"gl_dzl", value(Discount)},
                                     {"a_name", value(Operator)},
                                     {"gl_sysl", value(Quantity)},
                                     {"gl_fdmc", h.orderNumber},
                                     {"g_xlh", value(Serial)},
                                     {"t_ph", value(Batch)},
                                     {"gl_bz", value(Remark)},
                                     {"gl_tax", value(Tax)},
                                     {"gl_taxdj", perBase(TaxPrice)},
                                     {"gl_taxje", value(TaxAmount)},
                                     {"gl_je", amount},
                                     {"gl_lsj", perBase(Retail)},
                                     {"gl_cbj", cost},
                                     {"gl_zcb", value(Cost)},
                                     {"id2", value(Link)},
                                     {"gl_djh2", h.sourceNumber},
                                     {"t_ddh", value(Order)},
                                     {"gl_qxsl", value(Cancelled)}});
            // Leaves after the ledger row and before the stock list, so the line shows in the
            // ledger but moves no stock and is not counted in the log.
            if (reserved) continue;
            const double shipped = value(Shipped).toDouble() == 0 ? 0.0 : baseQuantity;
            // The row was appended just above, so the last index is this line's.
            posted.append({qlonglong(rows.size() - 1), goods, baseQuantity, cost, shipped});
        }
    }
    // The goods read ahead serve only the loop above; they are released before postStock updates
    // jxc_goods.
    reads.reset();
    postStock(h, posted, rows);

    writeLog("销售单" + number + "通过审核，共" + QString::number(posted.size()) + "种商品");
    // Has to follow postStock and stay within the life of totals, which gathers the stock changes
    // it needs.
    refreshMonthTotals(h.warehouseCode, h.date);

    // Comes after the stock has moved, so explodeBomStep compares needs with what this sale
    // leaves. A circular bill is refused only here, after all the writes above, so the caller has
    // to roll them back.
    if (isOn(systemParams().cs_scjh)) planMaterials(h, number);
}

// The return's table holds its quantities and amounts as positive numbers; the signs are turned
// here, on the way into the ledger and the stock list.
void checkSalesReturnBill(const QString& number) {
    // The month totals move by this document's own stock changes.
    StockTotalsScope totals;
    // Columns the return has no counterpart for are filled with 0 or an empty text, so the header
    // reader finds every alias it is given for a sale.
    const DocumentHeader h = readHeader(
        "select h.th_yfje as due, h.th_sfje as paid, h.th_fpje as invoiced, h.th_fpno as invoice_no, "
        "0 as freight, 0 as packing, '' as payer, h.kh_sn, h.u_sn, h.ck_sn, h.th_kmmc as account, "
        "h.th_note as note, h.th_jsfs as settlement, h.th_xsrq as bill_date, '' as delivery_date, "
        "'' as order_number, '' as source_number, u.u_name, k.kh_name, c.ck_name from jxc_xsthd h",
        number);
    const QString today = todayText();

    incUserSalesCount(h.handlerCode);
    // The amount due goes in as it stands, without the settlement test that a sale makes.
    postMoney(h, number, "顾客退货", h.paid, h.due, "XT", "顾客退货单");

    // The lines' goods are read with the lines, in their round trip.
    std::optional<GoodsInfoReads> reads(
        std::in_place, db::Statement("select g_sn from jxc_xsthsp where gl_djh=?", {number}));
    const db::ResultSet lines = schema::database().select(db::Statement(
        "select g_sn, th_sl, th_zsl, g_zhxs, th_dj, th_zje, th_je, th_cbj, th_zcb, th_lsj, th_tax, "
        "th_taxdj, th_taxje, th_dzl, th_bz, g_xlh, t_ph, a_name from jxc_xsthsp where gl_djh=? "
        "order by id",
        {number}));
    QVector<PostedLine> posted;
    QVector<QVector<ColumnValue>> rows;
    {
        for (int i = 0; i < lines.recordCount(); ++i) {
            auto value = [&](int column) { return lines.valueAt(i, column); };
            auto numberOf = [&](int column) { return value(column).toDouble(); };
            auto perBase = [&](int column) { return pricePerFactor(numberOf(column), numberOf(Factor)); };
            const QString goods = lines.textAt(i, Goods);
            const GoodsInfo info = goodsInfo(goods);
            const double baseQuantity = numberOf(BaseQuantity);
            const double cost = perBase(UnitCost);
            // Quantity and totals are negated, while unit prices, unit cost and the entered
            // quantity gl_sysl keep their sign. The profit is turned by swapping the operands:
            // goods returned for 100 with a cost of 70 give -30, which offsets the 30 of the sale.
            rows.append(ledgerColumns("xt", number, h, goods, info.name, info, today) +
                        QVector<ColumnValue>{{"gl_dj", perBase(Price)},
                                             {"gl_sl", -baseQuantity},
                                             {"gl_zje", -numberOf(Total)},
                                             {"gl_lr", numberOf(Cost) - numberOf(Amount)},
                                             {"gl_dzl", value(Discount)},
                                             {"a_name", value(Operator)},
                                             {"gl_sysl", value(Quantity)},
                                             {"gl_fdmc", ""},
                                             {"g_xlh", value(Serial)},
                                             {"t_ph", value(Batch)},
                                             {"gl_bz", value(Remark)},
                                             {"gl_tax", value(Tax)},
                                             {"gl_taxdj", perBase(TaxPrice)},
                                             {"gl_taxje", -numberOf(TaxAmount)},
                                             {"gl_je", -numberOf(Amount)},
                                             {"gl_lsj", perBase(Retail)},
                                             {"gl_cbj", cost},
                                             {"gl_zcb", -numberOf(Cost)}});
            // The reserved goods never hold stock, on a return as on a sale.
            if (goods == reservedGoodsCode) continue;
            // Both quantities are negative, and postStock negates them again, so the goods come
            // back into the book and the physical stock alike.
            posted.append({qlonglong(rows.size() - 1), goods, -baseQuantity, cost, -baseQuantity});
        }
    }
    reads.reset();

    postStock(h, posted, rows);

    writeLog("审核顾客退货单" + number + "，共" + QString::number(posted.size()) + "种商品");
    refreshMonthTotals(h.warehouseCode, h.date);
}

void checkExchangeBill(const QString& number) {
    checkExchangeBill(number, LineWrites::InBlocks);
}

// Posts an exchange as a sale with positive and negative lines: it writes a sales header and sales
// lines under the exchange's own number, and ledger rows of kind xs. With OneByOne the sales lines
// are appended singly and postStock is kept to its line-by-line loop.
void checkExchangeBill(const QString& number, LineWrites writes) {
    // The month totals move by this document's own stock changes.
    StockTotalsScope totals;
    const DocumentHeader h = readHeader(
        "select h.ls_yfje as due, h.ls_sfje as paid, 0 as invoiced, '' as invoice_no, 0 as freight, "
        "0 as packing, '' as payer, h.kh_sn, h.u_sn, h.ck_sn, h.ls_kmmc as account, h.ls_note as note, "
        "h.ls_jsfs as settlement, h.ls_xsrq as bill_date, '' as delivery_date, '' as order_number, "
        "h.gl_djh2 as source_number, u.u_name, k.kh_name, c.ck_name from jxc_xshhd h",
        number);
    db::Connection& db = schema::database();
    const QString today = todayText();

    appendJournalRow({h.date, number, "商品换货", h.paid, h.handlerName, h.partnerName, h.partnerCode,
                      h.warehouseName, h.account, h.note, session().a_name});
    // The running balance is recomputed from the document's date, so the journal row has to be
    // there first; the partner's ledger below follows the same order.
    recalcAccountLedger(h.account, h.date);
    appendPartnerRow({h.partnerCode, "kh", h.handlerCode, h.account, h.paid, h.due, "XS", "商品换货单",
                      h.note, h.date, number});
    recalcLedger(h.partnerCode, "kh", h.date);

    // Gives the sales lines written below a header with the same number, already marked checked by
    // the literal 1. Fields the exchange has no value for become 0 or empty.
    db.execUnread(db::Statement(
        "insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, "
        "ls_jsfs, ls_kmmc, ls_status, ls_checker, ls_chkrq, ls_yhje, ls_th, ls_qk, ls_dhbz, ls_hkje, "
        "ls_fpje, "
        "ls_yf, ls_bzf, hy_sn, ls_fpno) select gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, "
        "ls_note, "
        "a_name, ls_jsfs, ls_kmmc, 1, ls_checker, ls_chkrq, 0, 0, 0, 0, 0, 0, 0, 0, '', '' from jxc_xshhd "
        "where gl_djh=? order by id limit 1",
        {number}));

    // One sales line per quantity given out, then one per quantity taken back (negative).
    struct Moved {
        // The id of the exchange line. When one line both gives out and takes back, its two
        // entries share this id, and both carry it as id2.
        qlonglong line;
        QString goods;
        QString operatorName;
        QString remark;
        double discount;
        double quantity; // signed
        double price;
        // Read from the single ls_cbj of the line, so both directions use the same unit cost.
        double cost;
    };
    // The lines' goods are read with the lines, in their round trip.
    std::optional<GoodsInfoReads> reads(
        std::in_place, db::Statement("select g_sn from jxc_xshhsp where gl_djh=?", {number}));
    const db::ResultSet lines = db.select(db::Statement(
        "select id, g_sn, a_name, ls_bz, ls_dzl, ls_sl, ls_dj, ls_sl2, ls_dj2, ls_cbj from jxc_xshhsp "
        "where gl_djh=? order by id",
        {number}));
    QVector<Moved> moved;
    // A line that gives out 3 at 10 and takes back 2 at 8 becomes two entries, 3 at 10 and -2 at
    // 8. All entries going out come before all those coming back.
    for (bool out : {true, false})
        for (int i = 0; i < lines.recordCount(); ++i) {
            const double quantity = lines.valueAt(i, out ? 5 : 7).toDouble();
            // An empty side of a line, read as 0, yields no entry.
            if (quantity <= 0) continue;
            moved.append({lines.valueAt(i, 0).toLongLong(), lines.textAt(i, 1), lines.textAt(i, 2),
                          lines.textAt(i, 3), lines.valueAt(i, 4).toDouble(), out ? quantity : -quantity,
                          lines.valueAt(i, out ? 6 : 8).toDouble(), lines.valueAt(i, 9).toDouble()});
        }
    QVector<QVector<ColumnValue>> salesLines;
    QVector<QVector<ColumnValue>> ledgerRows;
    QVector<PostedLine> posted;
    for (const Moved& m : moved) {
        const GoodsInfo info = goodsInfo(m.goods);
        // There is no unit conversion in an exchange: the factor is 1 and the same signed quantity
        // serves as entered, shipped and base quantity. Taking back 2 at 8 gives totals of -16.
        salesLines.append({{"gl_djh", number},
                           {"g_sn", m.goods},
                           {"a_name", m.operatorName},
                           {"ls_bz", m.remark},
                           {"ls_dzl", m.discount},
                           {"ls_dj", m.price},
                           {"ls_taxdj", m.price},
                           {"ls_sl", m.quantity},
                           {"ls_cksl", m.quantity},
                           {"ls_zsl", m.quantity},
                           {"ls_zje", m.price * m.quantity},
                           {"ls_je", m.price * m.quantity},
                           {"ls_cbj", m.cost},
                           {"ls_zcb", m.cost * m.quantity},
                           {"dw_name", info.unit},
                           {"g_sptm", info.barcode},
                           {"g_zhxs", 1},
                           {"id2", m.line},
                           {"ls_zhje", 0},
                           {"ls_tax", 0},
                           {"ls_taxje", 0},
                           {"ls_lsj", 0},
                           {"ls_qxsl", 0},
                           {"t_zp", ""},
                           {"t_ph", ""},
                           {"t_ddh", ""}});
        // The profit is the amount less the cost, for goods taken back as well.
        ledgerRows.append(ledgerColumns("xs", number, h, m.goods, info.name, info, today) +
                          QVector<ColumnValue>{{"gl_dj", m.price},
                                               {"gl_taxdj", m.price},
                                               {"gl_sl", m.quantity},
                                               {"gl_sysl", m.quantity},
                                               {"gl_zje", m.price * m.quantity},
                                               {"gl_je", m.price * m.quantity},
                                               {"gl_lr", (m.price - m.cost) * m.quantity},
                                               {"gl_cbj", m.cost},
                                               {"gl_zcb", m.cost * m.quantity},
                                               {"gl_dzl", m.discount},
                                               {"a_name", m.operatorName},
                                               {"gl_bz", m.remark},
                                               {"gl_tax", 0},
                                               {"gl_taxje", 0},
                                               {"gl_lsj", 0},
                                               {"gl_qxsl", 0},
                                               {"gl_fdmc", ""},
                                               {"t_ddh", ""},
                                               {"id2", m.line},
                                               {"gl_djh2", h.sourceNumber}});
        // The reserved goods never hold stock, in an exchange as in a sale.
        if (m.goods == reservedGoodsCode) continue;
        // An exchange ships at once: what is given out leaves both stocks, what is taken back
        // comes into both.
        posted.append({qlonglong(ledgerRows.size() - 1), m.goods, m.quantity, m.cost, m.quantity});
    }
    reads.reset();

    if (writes == LineWrites::OneByOne)
        for (const QVector<ColumnValue>& line : salesLines)
            appendRow("jxc_lsxssp", line);
    else
        appendRows("jxc_lsxssp", salesLines);
    // Matches the id2 already copied into the sales lines and ledger rows, so all of them refer to
    // the same exchange line.
    db.execUnread(db::Statement("update jxc_xshhsp set id2=id where gl_djh=?", {number}));
    // The indexes in posted refer to ledgerRows, so that is the list that has to go with it, not
    // salesLines.
    postStock(h, posted, ledgerRows, writes);

    // Goods given out and goods taken back count as separate entries; reserved goods are not in
    // the number.
    writeLog("审核换货单" + number + "，共" + QString::number(posted.size()) + "种商品");
    refreshMonthTotals(h.warehouseCode, h.date);
}

} // namespace business
