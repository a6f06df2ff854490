/*
 * Posts loans of goods to customers, takes the goods back, and turns what is still out on loan
 * into a sale. Each path writes stock-ledger rows first and then moves stock for them, with loans
 * taking goods out and returns and loan sales bringing them in. A return is prepared in
 * per-operator staging rows, which the save then checks against the loan lines as they stand in
 * the database. Both saves run in a transaction of their own and throw Refusal to abandon it,
 * while the posting of a loan relies on its caller's transaction. The loan line's id, carried as
 * id2, ties ledger rows and return lines back to the loan.
 */
#include "business/posting_loan.h"

#include "business/datareset.h"
#include "business/discountspread.h"
#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/oplog.h"
#include "business/posting_common.h"
#include "business/posting_sales.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/stockledger.h"
#include "business/texthelpers.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

#include <QVector>

namespace business {

namespace {

// What a loan's or a return's stock-ledger rows take from its header.
DocumentHeader loanHeader(const QString& number) {
    // The joins are left joins, so a customer, warehouse or handler without a master record still
    // yields a header, just without the name. Several headers may share a number; the descending
    // status puts a checked one before a pending one, and the lowest id decides between equals.
    const db::ResultSet row = schema::database().select(db::Statement(
        "select h.jh_rq, h.kh_sn, k.kh_name, h.ck_sn, c.ck_name, h.u_sn, u.u_name from jxc_khjh h "
        "left join jxc_khxx k on k.kh_sn=h.kh_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn "
        "left join jxc_user u on u.u_sn=h.u_sn where h.gl_djh=? order by h.jh_status desc, h.id limit 1",
        {number}));
    // A missing header ends the operation here, before anything is built from empty codes.
    if (row.isEmpty()) throw Refusal("单据" + number + "已不存在！");
    DocumentHeader h;
    h.date = documentDate(row.textAt(0, 0));
    h.partnerType = "kh";
    h.partnerCode = row.textAt(0, 1);
    h.partnerName = row.textAt(0, 2);
    h.warehouseCode = row.textAt(0, 3);
    h.warehouseName = row.textAt(0, 4);
    h.handlerCode = row.textAt(0, 5);
    h.handlerName = row.textAt(0, 6);
    return h;
}

// One line on its way into the ledger. The same object is then handed to moveStock, so the row and
// the stock movement use the same goods, price and quantity.
struct LedgerLine {
    QString flag; // gl_flag
    QString fdmc; // gl_fdmc
    QString goods;
    double price = 0; // jh_dj
    // Stays positive for loans and returns alike; the direction comes from the sign given to
    // moveStock.
    double quantity = 0;
    double total = 0; // jh_zje
    double sysl = 0;  // gl_sysl
    QString lineOperator;
    // The loan line's id. Zero means no link, and appendLedgerRow then leaves the id2 column out;
    // postLendBill's rows are written that way.
    qlonglong link = 0; // id2
};

// Builds the common columns through ledgerColumns, adds the line's own amounts and returns the new
// row's id, which moveStock needs for its recompute. Tax and profit are written as zero, and the
// prices and totals with and without tax are therefore the same.
qlonglong appendLedgerRow(const QString& number, const DocumentHeader& h, const LedgerLine& line) {
    GoodsInfo info = goodsInfo(line.goods);
    const QString goodsName = info.name;
    // The loan price replaces the goods' own average cost before ledgerColumns sees the info, so
    // the row is built on the price the goods were lent at.
    info.averageCost = line.price;
    QVector<ColumnValue> values =
        ledgerColumns(line.flag == "jh" ? "jh" : "hh", number, h, line.goods, goodsName, info, todayText());
    values << ColumnValue{"gl_dj", line.price} << ColumnValue{"gl_sl", line.quantity}
           << ColumnValue{"gl_zje", line.total} << ColumnValue{"gl_lr", 0} << ColumnValue{"gl_dzl", 1}
           << ColumnValue{"a_name", line.lineOperator} << ColumnValue{"gl_sysl", line.sysl}
           << ColumnValue{"gl_fdmc", line.fdmc} << ColumnValue{"gl_tax", 0}
           << ColumnValue{"gl_taxdj", line.price} << ColumnValue{"gl_taxje", 0}
           << ColumnValue{"gl_je", line.total} << ColumnValue{"gl_lsj", 0};
    if (line.link) values << ColumnValue{"id2", line.link};
    return appendRow("jxc_goodslist", values);
}

// One row's movement of the warehouse, the goods record and the month; sign −1 takes out.
void moveStock(qlonglong rowId, const DocumentHeader& h, const LedgerLine& line, double sign) {
    // With sign -1 a line of 3 becomes -3, and that one signed figure feeds the warehouse movement
    // and the goods' total, so the two cannot drift apart.
    const double quantity = sign * line.quantity;
    applyStockMovement({line.goods, h.warehouseCode, quantity, quantity, 0, false, 0, line.price});
    // coalesce makes a goods record with no stock figure start from zero; adding to null would
    // leave it null.
    schema::database().exec(
        db::Statement("update jxc_goods set g_kc=coalesce(g_kc, 0)+? where g_sn=?", {quantity, line.goods}));
    // Runs last because it starts from a ledger row that must already exist, and after the
    // movement that belongs to that row.
    recalcStockLedger(rowId, false);
}

// One income row per account of the rent the document's lines charged.
void appendRentIncome(const QString& number, const DocumentHeader& h) {
    // Lines without rent are left out, and a null account is grouped with the empty one. Rents of
    // 10 and 5 on one account and 3 on another give two rows, 15 and 3, in the order in which the
    // accounts first appear on the document.
    const db::ResultSet sums = schema::database().select(db::Statement(
        "select coalesce(jh_kmmc, ''), sum(jh_zzj) from jxc_khjhsp where gl_djh=? and coalesce(jh_zzj, 0)<>0 "
        "group by coalesce(jh_kmmc, '') order by min(id)",
        {number}));
    for (int r = 0; r < sums.recordCount(); ++r) {
        const double rent = roundTotal(sums.valueAt(r, 1).toDouble());
        // A sum can still round to zero although its lines were not zero; such an account gets no
        // income row.
        if (rent == 0) continue;
        appendRow("jxc_yyfy", {{"gl_djh", number},
                               {"fy_rq", h.date},
                               {"fy_lx", "收入"},
                               {"fy_je", rent},
                               {"u_sn", h.handlerCode},
                               {"fy_note", "还货单" + number + "产生的借货收入"},
                               {"a_name", session().a_name},
                               {"fy_sc", "收入"},
                               {"fy_flag", "2"},
                               {"de_sn", "100001"},
                               {"fy_kmmc", sums.textAt(r, 0)},
                               {"fy_chk", "1"}});
    }
}

// Anything other than "ok" is the text to show the user. Both savers call this after inserting the
// return's header and lines, and the exception leaves their transaction uncommitted.
void refuseWhenLocked(const QString& number, const QString& date) {
    const QString lock = checkLaterStocktaking(number, date);
    if (lock != "ok") throw Refusal(lock);
}

// The open quantity of a loan line as it stands in the database; the line's loan number.
struct OpenLine {
    // False when the line is gone or its loan is not a checked one; the other fields then keep
    // their defaults and must not be used.
    bool found = false;
    QString loanNumber;
    QString goods;
    double loaned = 0;
    // Loaned less returned less sold: 10 lent, 3 returned and 2 sold leave 5.
    double open = 0;
    double price = 0;
    double deposit = 0;
    // The part of the deposit already consumed by rent; deposit minus used is what can still cover
    // rent or be refunded.
    double used = 0;
    double rentPerDay = 0;
};

// Reads the line afresh on every call, so the savers test against current quantities and not
// against what a form showed. The inner join accepts only lines of a checked loan; a return's
// lines sit in the same table but fail the jh_flag test.
OpenLine openLine(qlonglong id) {
    const db::ResultSet row = schema::database().select(db::Statement(
        "select s.gl_djh, s.g_sn, s.jh_sl, coalesce(s.jh_sl,0)-coalesce(s.jh_hhsl,0)-coalesce(s.jh_xssl,0), "
        "s.jh_dj, s.jh_yj, s.jh_yj2, s.jh_zj from jxc_khjhsp s inner join jxc_khjh h on h.gl_djh=s.gl_djh "
        "and h.jh_flag='jh' and h.jh_status=1 where s.id=?",
        {id}));
    if (row.isEmpty()) return {};
    // Filled by position: the order of the selected columns has to follow the order of OpenLine's
    // fields.
    return {true,
            row.textAt(0, 0),
            row.textAt(0, 1),
            row.valueAt(0, 2).toDouble(),
            roundQuantity(row.valueAt(0, 3).toDouble()),
            row.valueAt(0, 4).toDouble(),
            row.valueAt(0, 5).toDouble(),
            row.valueAt(0, 6).toDouble(),
            row.valueAt(0, 7).toDouble()};
}

} // namespace

// The caller must hold the transaction, as none is opened here. The header is read first, so a
// missing document refuses before any line is changed.
void postLendBill(const QString& number) {
    StockTotalsScope totals;
    db::Connection& db = schema::database();
    const DocumentHeader h = loanHeader(number);
    // Each loan line gets its own id as id2. Staged and saved returns copy that value, and
    // saveLoanReturn uses it to find the loan line again.
    db.exec(db::Statement("update jxc_khjhsp set id2=id where gl_djh=?", {number}));
    const db::ResultSet lines = db.select(db::Statement(
        "select g_sn, jh_dj, jh_sl, jh_zje, a_name from jxc_khjhsp where gl_djh=? order by id", {number}));
    // Rows and lines are kept together so that the whole document is in the ledger before the
    // first stock movement; each recompute then already finds the document's other rows.
    QVector<QPair<qlonglong, LedgerLine>> rows;
    for (int r = 0; r < lines.recordCount(); ++r) {
        LedgerLine line;
        line.flag = "jh";
        line.fdmc = "jh";
        line.goods = lines.textAt(r, 0);
        line.price = lines.valueAt(r, 1).toDouble();
        line.quantity = lines.valueAt(r, 2).toDouble();
        line.total = lines.valueAt(r, 3).toDouble();
        line.sysl = line.quantity;
        line.lineOperator = lines.textAt(r, 4);
        rows.append({appendLedgerRow(number, h, line), line});
    }
    for (const auto& [id, line] : rows)
        moveStock(id, h, line, -1);
}

// Lent on 1 March and returned the same day gives 1, returned on 5 March gives 5. A day before the
// loan date gives zero or less, since nothing is clamped here.
int loanDays(const QDate& loanDate, const QDate& day) {
    return int(loanDate.daysTo(day)) + 1;
}

// Two pieces for 5 days at 1.5 a day cost 15; a deposit of 20 refunds 5. With a deposit of only 10
// the refund is 0, but the rent stays 15: it is not cut down to the deposit.
LoanRent loanRent(double quantity, double days, double rentPerDay, double availableDeposit) {
    const double rent = roundTotal(days * quantity * rentPerDay);
    const double refund = roundTotal(availableDeposit - rent);
    return {rent, refund < 0 ? 0 : refund};
}

// Deleting the old rows and writing the new ones share one transaction, so the operator's staging
// never ends up half replaced. When nothing is open the old rows are still removed and 0 is
// returned.
int stageLoanReturn(const QString& loanNumber, qlonglong loanLineId, const QString& proposedNumber,
                    const QDate& today) {
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    const QString workKey = workRowsKey();
    db.exec(db::Statement("delete from jxc_khjhsptmp where a_name=?", {workKey}));
    const QDate loanDate = QDate::fromString(
        documentDate(schema::getValue(db::Statement(
            "select jh_rq from jxc_khjh where gl_djh=? order by jh_status desc, id limit 1", {loanNumber}))),
        "yyyy-MM-dd");
    // A loan whose date cannot be parsed is charged for a single day.
    const int days = loanDate.isValid() ? loanDays(loanDate, today) : 1;
    // The loop below reads these columns by index, so a new column belongs at the end. Index 9 is
    // the open quantity and index 10 the deposit not yet used; the condition drops lines already
    // returned or sold in full.
    QString sql =
        "select jh_sl, g_sn, jh_dj, gl_djh2, jh_sl2, jh_zj, jh_kmmc, id2, jh_yj2, "
        "coalesce(jh_sl,0)-coalesce(jh_hhsl,0)-coalesce(jh_xssl,0), coalesce(jh_yj,0)-coalesce(jh_yj2,0) "
        "from jxc_khjhsp where gl_djh=? and coalesce(jh_sl,0)>coalesce(jh_hhsl,0)+coalesce(jh_xssl,0)";
    QVariantList values{loanNumber};
    if (loanLineId) {
        sql += " and id=?";
        values << loanLineId;
    }
    const db::ResultSet lines = db.select(db::Statement(sql + " order by id", values));
    for (int r = 0; r < lines.recordCount(); ++r) {
        const double price = lines.valueAt(r, 2).toDouble();
        const double rentPerDay = lines.valueAt(r, 5).toDouble();
        const double open = roundQuantity(lines.valueAt(r, 9).toDouble());
        const double available = roundAmount(lines.valueAt(r, 10).toDouble());
        const LoanRent rent = loanRent(open, days, rentPerDay, available);
        // jh_sl keeps the quantity lent, while jh_hhsl proposes the open one. With 10 lent, 4
        // returned and a price of 25, the row shows 10 and 6 and a total of 150.
        appendRow("jxc_khjhsptmp", {{"gl_djh", proposedNumber},
                                    {"jh_sl", lines.valueAt(r, 0)},
                                    {"g_sn", lines.textAt(r, 1)},
                                    {"jh_dj", price},
                                    {"gl_djh2", lines.textAt(r, 3)},
                                    {"jh_sl2", lines.valueAt(r, 4)},
                                    {"jh_zj", rentPerDay},
                                    {"jh_kmmc", lines.textAt(r, 6)},
                                    {"id2", lines.valueAt(r, 7)},
                                    {"jh_yj2", lines.valueAt(r, 8)},
                                    {"a_name", workKey},
                                    {"jh_flag", "还货"},
                                    {"jh_hhsl", open},
                                    {"jh_xssl", 0},
                                    {"jh_zje", roundTotal(price * open)},
                                    {"jh_yj", available},
                                    {"jh_ts", days},
                                    {"jh_zzj", rent.rentTotal},
                                    {"jh_thyj", rent.refund}});
    }
    tx.commit();
    return lines.recordCount();
}

// All lines are checked before the first write, then the document is stored, then ledger, stock
// and loan lines follow from the stored rows. The staged amounts are taken as they are; only loan
// line, loan number and quantity are tested again.
QString saveLoanReturn(const LoanReturnEntry& entry) {
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    StockTotalsScope totals;
    const db::ResultSet staged = db.select(db::Statement(
        "select id, id2, jh_hhsl, g_sn from jxc_khjhsptmp where a_name=? order by id", {workRowsKey()}));
    if (staged.isEmpty()) throw Refusal("单据表中没有数据，不能保存！");
    // Another operator may have returned or sold goods of the same line since the form opened.
    for (int r = 0; r < staged.recordCount(); ++r) {
        // The staged id2 is the loan line's id. The loan number is compared as well, so staging
        // rows left from another loan cannot be saved under this one.
        const OpenLine line = openLine(staged.valueAt(r, 1).toLongLong());
        const double quantity = staged.valueAt(r, 2).toDouble();
        if (!line.found || line.loanNumber != entry.loanNumber)
            throw Refusal("借货单" + entry.loanNumber + "中已没有商品“" + staged.textAt(r, 3) +
                          "”的借货记录！");
        if (quantity <= 0) throw Refusal("数量不能为0或负数，重新输入！");
        // The small margin absorbs floating-point noise, so returning exactly the open quantity
        // passes.
        if (quantity > line.open + 1e-9) throw Refusal("还货数量不能超过：" + QString::number(line.open));
    }

    // The number is taken only after the checks and inside the transaction.
    const QString number = takeNumber(numberTablesOf(*documentKind("HH")), QString(), entry.date, {});
    // Customer and warehouse come from the loan, so the goods go back to where they left; date and
    // handler are those of the return.
    const DocumentHeader loan = loanHeader(entry.loanNumber);
    appendRow("jxc_khjh", {{"gl_djh", number},
                           {"kh_sn", loan.partnerCode},
                           {"ck_sn", loan.warehouseCode},
                           {"jh_rq", entry.date},
                           {"u_sn", entry.handler},
                           {"jh_flag", "hh"},
                           {"jh_note", cleanInputKeepBrackets(entry.note.trimmed())},
                           {"a_name", session().a_name},
                           {"jh_status", 1},
                           {"jh_checker", session().a_name},
                           {"jh_chkrq", entry.date}});
    // The copy changes three things: the work key gives way to the operator's name, the sold
    // quantity becomes 0, and jh_yj2 takes the line's rent in place of the staged used deposit.
    db.exec(db::Statement("insert into jxc_khjhsp (gl_djh, g_sn, jh_dj, jh_zje, jh_sl, jh_hhsl, jh_xssl, "
                          "jh_sl2, jh_yj, jh_yj2, "
                          "jh_zj, jh_ts, jh_zzj, jh_thyj, gl_djh2, jh_flag, jh_kmmc, id2, a_name) "
                          "select ?, g_sn, jh_dj, jh_zje, jh_sl, jh_hhsl, 0, jh_sl2, jh_yj, jh_zzj, jh_zj, "
                          "jh_ts, jh_zzj, jh_thyj, "
                          "gl_djh2, jh_flag, jh_kmmc, id2, ? from jxc_khjhsptmp where a_name=? order by id",
                          {number, session().a_name, workRowsKey()}));
    refuseWhenLocked(number, entry.date);

    const DocumentHeader h = loanHeader(number);
    const db::ResultSet lines = db.select(db::Statement(
        "select g_sn, jh_dj, jh_hhsl, jh_zje, jh_zzj, id2 from jxc_khjhsp where gl_djh=? order by id",
        {number}));
    for (int r = 0; r < lines.recordCount(); ++r) {
        LedgerLine line;
        line.flag = "hh";
        line.fdmc = "hh";
        line.goods = lines.textAt(r, 0);
        line.price = lines.valueAt(r, 1).toDouble();
        line.quantity = lines.valueAt(r, 2).toDouble();
        line.total = lines.valueAt(r, 3).toDouble();
        // For a return this field carries the line's rent, not a quantity. The update below adds
        // the same value to the loan line's used deposit.
        line.sysl = lines.valueAt(r, 4).toDouble();
        line.lineOperator = session().a_name;
        line.link = lines.valueAt(r, 5).toLongLong();
        const qlonglong id = appendLedgerRow(number, h, line);
        // A loan line of 10 with 3 returned goes to 7 after a return of 4. The next openLine then
        // sees 3 open and that much less deposit.
        db.exec(
            db::Statement("update jxc_khjhsp set jh_hhsl=coalesce(jh_hhsl,0)+?, jh_yj2=coalesce(jh_yj2,0)+? "
                          "where id=?",
                          {line.quantity, line.sysl, line.link}));
        moveStock(id, h, line, 1);
    }
    // Works from the stored lines' rent, so it has to follow their insert.
    appendRentIncome(number, h);
    writeLog("增加还货单" + number + "，共" + QString::number(lines.recordCount()) + "种商品");
    // Finishing before the commit keeps whatever it writes in the same transaction as the
    // document.
    totals.finish();
    tx.commit();
    return number;
}

// The goods first come back through a return document and then leave through a sales bill, both
// for the same customer and warehouse. The return part is complete before the sale is written and
// posted.
LoanSaleNumbers saveLoanSale(const LoanSaleEntry& entry) {
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    StockTotalsScope totals;
    const OpenLine line = openLine(entry.loanLineId);
    if (!line.found) throw Refusal("该借货记录已不存在，不能销售！");
    if (line.open <= 0) throw Refusal("该商品已经还货结束，不能销售！");
    if (entry.quantity > line.open + 1e-9 || entry.quantity <= 0)
        throw Refusal("该商品的未还数量已变为：" + QString::number(line.open) + "，请重新打开借货转销售！");
    // The current open quantity is what gets sold; the form's figure only served the check above.
    // Offered 5 with 5 open sells 5, offered 5 with 3 open is refused.
    const double quantity = line.open;
    const DocumentHeader loan = loanHeader(line.loanNumber);
    const QString note = cleanInputKeepBrackets(entry.note.trimmed());

    const QString returnNumber = takeNumber(numberTablesOf(*documentKind("HH")), QString(), todayText(), {});
    appendRow("jxc_khjh", {{"gl_djh", returnNumber},
                           {"kh_sn", loan.partnerCode},
                           {"ck_sn", loan.warehouseCode},
                           {"jh_rq", entry.date},
                           {"u_sn", entry.handler},
                           {"jh_flag", "hh"},
                           {"jh_note", note + "还货：借货转销售"},
                           {"a_name", session().a_name},
                           {"jh_status", 1},
                           {"jh_checker", session().a_name},
                           {"jh_chkrq", entry.date}});
    const double total = roundTotal(line.price * quantity);
    const double rent = roundTotal(entry.rent);
    // The line counts as sold, not returned: jh_hhsl is 0 and jh_xssl holds the quantity. The
    // deposit still available is recorded next to the rent taken from it, and no refund is given.
    appendRow("jxc_khjhsp", {{"gl_djh", returnNumber},
                             {"g_sn", line.goods},
                             {"jh_dj", line.price},
                             {"jh_zje", total},
                             {"jh_sl", line.loaned},
                             {"jh_hhsl", 0},
                             {"jh_sl2", quantity},
                             {"jh_xssl", quantity},
                             {"gl_djh2", line.loanNumber},
                             {"jh_flag", "销售"},
                             {"a_name", session().a_name},
                             {"jh_kmmc", entry.account},
                             {"id2", entry.loanLineId},
                             {"jh_yj", roundAmount(line.deposit - line.used)},
                             {"jh_yj2", rent},
                             {"jh_ts", entry.days},
                             {"jh_zj", line.rentPerDay},
                             {"jh_zzj", rent},
                             {"jh_thyj", 0}});
    refuseWhenLocked(returnNumber, entry.date);
    const DocumentHeader h = loanHeader(returnNumber);
    appendRentIncome(returnNumber, h);
    // Adding the whole open quantity to jh_xssl makes returned plus sold reach the quantity lent,
    // which finishes the loan line.
    db.exec(db::Statement(
        "update jxc_khjhsp set jh_xssl=coalesce(jh_xssl,0)+?, jh_yj2=coalesce(jh_yj2,0)+? where id=?",
        {quantity, rent, entry.loanLineId}));
    LedgerLine ledger;
    ledger.flag = "hh";
    ledger.fdmc = "xs";
    ledger.goods = line.goods;
    ledger.price = line.price;
    ledger.quantity = quantity;
    ledger.total = total;
    ledger.sysl = quantity;
    ledger.lineOperator = session().a_name;
    ledger.link = entry.loanLineId;
    // The arguments nest on purpose: the ledger row is written first and its id drives the
    // recompute. The stock comes in here, before the sale that names the same warehouse is posted.
    moveStock(appendLedgerRow(returnNumber, h, ledger), h, ledger, 1);
    writeLog("增加还货单" + returnNumber + "，共1种商品");

    const QString salesNumber = takeNumber(numberTablesOf(*documentKind("XS")), QString(), entry.date, {});
    const db::ResultSet goods = db.select(db::Statement(
        "select dw_name, g_sptm from jxc_goods where g_sn=? order by id limit 1", {line.goods}));
    const double amount = roundTotal(quantity * entry.price);
    // The loan price serves as the cost. Two pieces lent at 80 and sold at 100 give an amount of
    // 200 and a total cost of 160. Unit and barcode stay blank when the goods record is missing.
    appendRow("jxc_lsxssp", {{"gl_djh", salesNumber},
                             {"g_sn", line.goods},
                             {"a_name", session().a_name},
                             {"ls_dzl", 1},
                             {"ls_dj", entry.price},
                             {"ls_sl", quantity},
                             {"ls_zje", amount},
                             {"ls_zhje", amount},
                             {"ls_je", amount},
                             {"t_zp", ""},
                             {"ls_tax", 0},
                             {"ls_taxdj", entry.price},
                             {"ls_taxje", 0},
                             {"ls_cksl", quantity},
                             {"ls_lsj", entry.retailPrice},
                             {"ls_zsl", quantity},
                             {"dw_name", goods.isEmpty() ? QString() : goods.textAt(0, 0)},
                             {"g_sptm", goods.isEmpty() ? QString() : goods.textAt(0, 1)},
                             {"ls_cbj", line.price},
                             {"ls_zcb", total},
                             {"g_zhxs", 1}});
    // With 200 due and 190 paid, settlement 0 makes 190 the payable amount; any other settlement
    // keeps 200 and leaves 10 unpaid.
    const bool settledAtPaid = entry.settlement == 0;
    appendRow("jxc_lsxsd", {{"gl_djh", salesNumber},
                            {"a_name", session().a_name},
                            {"kh_sn", loan.partnerCode},
                            {"ck_sn", loan.warehouseCode},
                            {"u_sn", entry.handler},
                            {"ls_xsrq", entry.date},
                            {"ls_yfje", settledAtPaid ? entry.paid : entry.due},
                            {"ls_sfje", entry.paid},
                            {"ls_yhje", 0},
                            {"ls_note", entry.note.trimmed() + "销售：借货转销售"},
                            {"gl_djh2", line.loanNumber},
                            {"ls_th", 0},
                            {"ls_qk", 0},
                            {"ls_fpje", 0},
                            {"ls_yf", 0},
                            {"ls_bzf", 0},
                            {"ls_hkje", 0},
                            {"ls_fpno", ""},
                            {"ls_status", 1},
                            {"ls_checker", session().a_name},
                            {"ls_chkrq", entry.date},
                            {"ls_jsfs", entry.settlement},
                            {"ls_kmmc", entry.account}});
    // The lines still add up to the full price while the header shows the paid amount, so the
    // difference is spread before posting. Posting first would work on lines that do not match the
    // header.
    if (settledAtPaid && roundAmount(entry.due) != roundAmount(entry.paid))
        spreadSalesDiscount(salesNumber, entry.paid, entry.due);
    checkSalesBill(salesNumber);
    totals.finish();
    tx.commit();
    return {returnNumber, salesNumber};
}

} // namespace business
