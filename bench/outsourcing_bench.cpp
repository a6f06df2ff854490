// Times the outsourcing query and the checks of outsourced processing against raw SQLite doing
// the same, over 100,000 checked order rows (20,000 orders of 5 products) with 1,000,000
// material rows, each in the stock ledger, and 100,000 checked adjustment lines:
//   - the query's views as the form runs them (statement, read, grid): 单据表 and 明细表 of the
//     last month, 汇总表 and the four statistics views over the whole history, each against the
//     raw select of the same rows, grouped where the view groups;
//   - the check of an order of 20 products and 100 materials dated after the history (the check
//     sequence: the stocktaking lock, the negative-stock test, the marking and the posting);
//   - the check of a receipt of 20 lines against open order rows (journal, payable, stock with a
//     moving cost, order rows).
// The raw side writes the same rows through the C API in one transaction. The sides run
// interleaved; each figure is the median and range.
//   bench/outsourcing_bench [--quick]
#include "benchforms.h"
#include "benchsupport.h"

#include "business/checksequence.h"
#include "business/documentkind.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "forms/conditions.h"
#include "outsourcing/outsourcingforms.h"
#include "outsourcing/wfcx.h"
#include "platform/db/transaction.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>

using namespace bench;

namespace {

// At full size 20,000 orders of 5 products give 100,000 order rows, 10 materials to each give
// 1,000,000 material rows, and 10,000 adjustments of 10 lines give 100,000 lines.
const int products = bench::scaled(1000, 100);
const int materials = bench::scaled(2000, 200);
const int orders = bench::scaled(20000);
constexpr int productsPerOrder = 5;
constexpr int materialsPerProduct = 10;
const int adjustments = bench::scaled(10000);
constexpr int linesPerAdjustment = 10;
const char* const warehouse = "100001";
// Lies after the last day of the filled history, 2025-04-22 at full size, so a new document's
// ledger rows come last for their goods.
const char* const checkDate = "2025-06-03";
const char* const historyStart = "2016-01-01";
// Thirty days before the last filled order date, so the views that start here list about a month
// of rows.
const char* const lastMonth = "2025-03-23";

std::string code(const char* prefix, int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%05d", prefix, n);
    return text;
}
// The large base keeps the number at ten digits for any order index used here, so text order
// follows the index: order 7 is WF1600000007. The adjustments and receipts rebuild the same number
// to refer to an order.
std::string orderNumber(int o) {
    return "WF" + std::to_string(1600000000LL + o);
}
// Spreads count documents evenly over 3400 days from 2016-01-01, and the date does not fall as o
// grows. Of 20,000 orders, number 10,000 lands on day 1700, which is 2020-08-27. The product is
// formed in 64 bits before the division.
std::string dateOf(int o, int count) {
    return QDate(2016, 1, 1).addDays(int((long long)o * 3400 / count)).toString("yyyy-MM-dd").toStdString();
}

// Builds the history in one transaction: master records first, then orders with their materials
// and ledger rows, then the adjustments that refer back to those orders.
void fill() {
    db::Transaction tx(connection());
    // The bench's warehouse, employee and account replace the built-in records of their codes, so
    // that each code names one record on both sides.
    rawExec("delete from jxc_ckxx where ck_sn='100001'");
    rawExec("delete from jxc_user where u_sn='100001'");
    rawExec("delete from jxc_yhzh where yh_sn='100009'");
    rawExec("insert into jxc_ckxx (ck_sn, ck_name) values ('100001', '一号仓')");
    rawExec("insert into jxc_user (u_sn, u_name, u_cg) values ('100001', '默认员工', 1)");
    rawExec(
        "insert into jxc_yhzh (yh_sn, yh_type, yh_name, yh_zje) values ('100009', '银行', '工商银行', 0)");
    Raw supplier(
        "insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ghs_lwje) values (?, ?, ?, 0, 0)");
    for (int s = 0; s < 50; ++s)
        supplier.text(1, code("S", s))
            .text(2, "厂商" + std::to_string(s))
            .text(3, "cs" + std::to_string(s))
            .run();
    Raw dept("insert into jxc_dept (de_sn, de_name) values (?, ?)");
    for (int d = 0; d < 10; ++d)
        dept.text(1, code("D", d)).text(2, "部门" + std::to_string(d)).run();
    // Products start with no stock and materials with 1,000,000 pieces at cost 1; the same
    // quantity and cost go into the warehouse rows below.
    Raw goods("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_pjjj, g_kc, g_lx, "
              "g_rgf, g_jy) values (?, ?, ?, '个', '规格', '红', ?, ?, ?, 2, 0)");
    for (int p = 0; p < products; ++p)
        goods.text(1, code("P", p))
            .text(2, "产品" + std::to_string(p))
            .text(3, "cp")
            .number(4, 5)
            .number(5, 0)
            .text(6, "成品")
            .run();
    for (int m = 0; m < materials; ++m)
        goods.text(1, code("M", m))
            .text(2, "材料" + std::to_string(m))
            .text(3, "cl")
            .number(4, 1)
            .number(5, 1000000)
            .text(6, "原材料")
            .run();
    // Stock rows are written for the materials alone. A product gets none here, which is why the
    // raw receipt has a branch that inserts one.
    Raw stock("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, ?, 1000000, "
              "1000000, 1, 0)");
    for (int m = 0; m < materials; ++m)
        stock.text(1, code("M", m)).text(2, warehouse).run();
    // The amounts agree with each other: ten materials at 1 make a unit cost of 10, ten units cost
    // 100, and a fee of 2 a unit makes 20 due. Received quantity and paid amount start at 0, and
    // status 1 marks the row as checked.
    Raw row(
        "insert into jxc_wfjgd (gl_djh, g_sn, ghs_sn, de_sn, ck_sn, wf_fdrq, wf_wcrq, wf_sl, wf_cb, wf_zcb, "
        "wf_dj, wf_yfje, wf_sfje, wf_shsl, wf_status, wf_checker, wf_chkrq, wf_flag, wf_note, wf_zzdh, u_sn, "
        "a_name) values (?, ?, ?, ?, '', ?, ?, 10, 10, 100, 2, 20, 0, 0, 1, 'bench', ?, '0', '', '', "
        "'100001', 'bench')");
    // One piece per unit for ten units gives the total of 10, the same quantity that the ledger
    // row takes out of stock.
    Raw material(
        "insert into jxc_wfjgdpl (gl_djh, g_sn, pl_gsn, pl_sl, pl_dj, pl_cb, pl_zsl, pl_zcb, pl_note, "
        "ck_sn, a_name) values (?, ?, ?, 1, 1, 1, 10, 10, '', ?, 'bench')");
    Raw ledger(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, "
        "gl_sysl, gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje, ghs_sn) values ('wp', ?, ?, ?, ?, -10, 1, -10, "
        "-10, 1, ?, ?, ?, 1, ?, ?)");
    // Stock on hand per material as the ledger rows are written. At full size the rows draw
    // 1,000,000 times 10 pieces together, so from this start no material can fall below 1,000,000.
    std::vector<double> running(materials, 1000000 + 1e7);
    // Orders are written in rising date order, so for each material the ledger's id order is also
    // its date order and every row's opening figures are the closing figures of the row before.
    for (int o = 0; o < orders; ++o) {
        const std::string number = orderNumber(o), date = dateOf(o, orders);
        const std::string processor = code("S", o % 50), department = code("D", o % 10);
        for (int p = 0; p < productsPerOrder; ++p) {
            // Consecutive order rows take consecutive products and wrap around: with 1000
            // products, order 200 begins again at P00000. The adjustments and receipts repeat this
            // formula to name a product that is really on the order.
            const std::string product = code("P", (o * productsPerOrder + p) % products);
            row.text(1, number)
                .text(2, product)
                .text(3, processor)
                .text(4, department)
                .text(5, date)
                .text(6, date)
                .text(7, date)
                .run();
            for (int m = 0; m < materialsPerProduct; ++m) {
                // The ten materials of a row differ, since their offsets reach no further than 9 *
                // 13 = 117, below the number of materials. Order row 3 uses 21, 34, 47 and so on
                // up to 138.
                const int mat = ((o * productsPerOrder + p) * 7 + m * 13) % materials;
                material.text(1, number).text(2, product).text(3, code("M", mat)).text(4, warehouse).run();
                // The price is 1, so one figure serves as both quantity and value. A material's
                // first row opens with 11,000,000 and closes with 10,999,990.
                const double before = running[size_t(mat)];
                running[size_t(mat)] -= 10;
                ledger.text(1, number)
                    .text(2, date)
                    .text(3, code("M", mat))
                    .text(4, warehouse)
                    .number(5, before)
                    .number(6, before)
                    .number(7, running[size_t(mat)])
                    .number(8, running[size_t(mat)])
                    .text(9, processor)
                    .run();
            }
        }
    }
    Raw header(
        "insert into jxc_wftzd (gl_djh, ck_sn, ghs_sn, wt_rq, wt_note, wt_status, wt_checker, wt_chkrq, "
        "u_sn, a_name) values (?, ?, ?, ?, '', 1, 'bench', ?, '100001', 'bench')");
    Raw line(
        "insert into jxc_wftzdpl (gl_djh, g_sn, pl_gsn, pl_sl, pl_dj, pl_cb, pl_zsl, pl_zcb, pl_note, ck_sn, "
        "a_name, gl_djh2) values (?, ?, ?, 1, 1, 1, 2, 2, '', ?, 'bench', ?)");
    // Adjustments are spread over the orders by a whole step: at 20,000 orders and 10,000
    // adjustments, number 3 belongs to order 6 and takes that order's date and processor.
    for (int a = 0; a < adjustments; ++a) {
        const int o = a * (orders / adjustments);
        const std::string number = "WT" + std::to_string(1600000000LL + a), date = dateOf(o, orders);
        header.text(1, number)
            .text(2, warehouse)
            .text(3, code("S", o % 50))
            .text(4, date)
            .text(5, date)
            .run();
        for (int l = 0; l < linesPerAdjustment; ++l) {
            // Ten lines over five products name each product twice. The product and order number
            // must match an existing order row, because the statistics by department and processor
            // find those through this pair.
            const int p = l % productsPerOrder;
            line.text(1, number)
                .text(2, code("P", (o * productsPerOrder + p) % products))
                .text(3, code("M", (a * 31 + l) % materials))
                .text(4, warehouse)
                .text(5, orderNumber(o))
                .run();
        }
    }
    tx.commit();
}

const Table table{.caseWidth = 40, .countWidth = 9};

// Selects the view, times it against its raw select and prints one table row. The end date lies
// beyond any filled row, so the start date alone decides how much is listed.
void compareView(outsourcing::TF_Wfcx& form, int index, const char* what, const char* from, const char* sql,
                 int runs) {
    form.setCurrentView(index);
    const ReadComparison r = compareViewWith(form, index, QDate::fromString(from, "yyyy-MM-dd"),
                                             QDate(2030, 12, 31), sql, what, runs);
    table.row(what, r.rows, r.timing);
}

// ---- the order check ----

void storeOrder(const QString& number) {
    // Stores an order that is not yet checked: 20 products with 5 materials each. It is committed
    // here, so the check that follows starts from a finished document and opens its own
    // transaction.
    db::Transaction tx(connection());
    for (int p = 0; p < 20; ++p) {
        // Product p takes materials p * 5 to p * 5 + 4, so the 100 lines use M00000 to M00099 once
        // each and each ledger row moves a different stock record. Five materials at 1 make the
        // cost of 5.
        const QString product = QString::fromStdString(code("P", p));
        connection().exec(db::Statement("insert into jxc_wfjgd (gl_djh, g_sn, ghs_sn, de_sn, ck_sn, wf_fdrq, "
                                        "wf_wcrq, wf_sl, wf_cb, wf_zcb, "
                                        "wf_dj, wf_yfje, wf_sfje, wf_shsl, wf_status, wf_checker, wf_chkrq, "
                                        "wf_flag, wf_note, wf_zzdh, u_sn, "
                                        "a_name) values (?, ?, 'S00000', 'D00000', '', ?, ?, 1, 5, 5, 2, 2, "
                                        "0, 0, 0, '', '', '0', '', '', "
                                        "'100001', 'bench')",
                                        {number, product, checkDate, checkDate}));
        for (int m = 0; m < 5; ++m)
            connection().exec(
                db::Statement("insert into jxc_wfjgdpl (gl_djh, g_sn, pl_gsn, pl_sl, pl_dj, pl_cb, pl_zsl, "
                              "pl_zcb, pl_note, ck_sn, "
                              "a_name) values (?, ?, ?, 1, 1, 1, 1, 1, '', ?, 'bench')",
                              {number, product, QString::fromStdString(code("M", p * 5 + m)), warehouse}));
    }
    tx.commit();
}

// A refused check would return early and look fast, so any outcome but a posted one ends the
// bench.
void oursOrder(const QString& number) {
    if (business::checkBill(*business::documentKind("WF"), number).outcome != business::CheckOutcome::Posted)
        throw std::runtime_error("the order was not posted");
}

// The running columns of a new last row of the goods: from the row before it.
void runningColumns(sqlite3_int64 id, const std::string& goods, double quantity, double price) {
    // The row before is the one with the latest date up to the check date and, within that date,
    // the highest id below this row's. The new row must therefore already be in the ledger, with
    // its id known.
    Raw before(
        "select gl_kc, gl_kczje from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq<=? and id<? order "
        "by gl_kdrq desc, id desc limit 1");
    before.text(1, goods).text(2, warehouse).text(3, checkDate).integer(4, id);
    sqlite3_step(before.handle());
    const double stock = sqlite3_column_double(before.handle(), 0),
                 value = sqlite3_column_double(before.handle(), 1);
    // The two figures are copied out first, since the columns can no longer be read once the
    // statement is reset.
    sqlite3_reset(before.handle());
    // Writes the opening and closing figures. With 40 pieces worth 40 before, a quantity of -1 at
    // price 1 closes at 39 pieces worth 39; the sign of the quantity decides the direction.
    Raw row("update jxc_goodslist set gl_sqsl=?, gl_sqje=?, gl_kc=?, gl_kczje=? where id=?");
    row.number(1, stock)
        .number(2, value)
        .number(3, stock + quantity)
        .number(4, value + quantity * price)
        .integer(5, id)
        .run();
}

// Does the order check by hand: marks the order rows, appends a ledger row per material, then
// moves stock, goods total, month figures and running columns row by row, and logs the result.
void rawOrder(const QString& numberText) {
    const std::string number = numberText.toStdString();
    // Takes the write lock at the start instead of at the first update, and makes the steps below
    // one commit.
    rawExec("BEGIN IMMEDIATE");
    Raw mark("update jxc_wfjgd set wf_status=1, wf_checker='bench', wf_chkrq=? where gl_djh=?");
    mark.text(1, checkDate).text(2, number).run();
    // Quantities and amounts are negated because the materials leave the warehouse. The running
    // columns go in as 0 and are filled in the loop below. Ordering by the material id gives the
    // ledger rows the order of the document's lines.
    Raw append(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, "
        "color_name, gl_dj, gl_taxdj, gl_sl, gl_zje, gl_je, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, "
        "ghs_sn, ghs_name, gl_sysl, gl_fdmc, g_xlh, t_ph, gl_dqkc, gl_kc, gl_kczje, gl_sqsl, gl_sqje, "
        "gl_tax, "
        "gl_taxje, gl_lsj, gl_pjjj, gl_checker, gl_chkrq, gl_note) select 'wp', m.gl_djh, ?1, m.pl_gsn, "
        "g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, m.pl_dj, m.pl_dj, -m.pl_zsl, -m.pl_zcb, "
        "-m.pl_zcb, 0, 1, '默认员工', m.a_name, m.ck_sn, '一号仓', 'S00000', '厂商0', m.pl_sl, '', '', '', "
        "0, "
        "0, 0, 0, 0, 0, 0, 0, g.g_pjjj, 'bench', ?1, '' from jxc_wfjgdpl m join jxc_goods g on "
        "g.g_sn=m.pl_gsn where m.gl_djh=?2 order by m.id");
    append.text(1, checkDate).text(2, number).run();
    // The loop updates the ledger while this select is still open on it. That does not disturb the
    // reading, because the update leaves id and document number, the columns used here to sort and
    // filter, unchanged.
    Raw rows("select id, g_sn, gl_sl, gl_dj, gl_zje from jxc_goodslist where gl_djh=? order by id");
    // Both stock quantities take the same change, so the numbered parameter is bound once and used
    // twice.
    Raw move("update jxc_kcsp set kc_sl=kc_sl+?1, kc_zsl=kc_zsl+?1 where g_sn=?2 and ck_sn=?3");
    Raw goods("update jxc_goods set g_kc=coalesce(g_kc, 0)+? where g_sn=?");
    // Changes a month row that exists and creates none, so the row for the warehouse and month has
    // to be there before the first check.
    Raw month("update jxc_kcjs set js_sl=js_sl+?, js_zje=js_zje+? where ck_sn=? and js_rq=?");
    rows.text(1, number);
    int count = 0;
    while (sqlite3_step(rows.handle()) == SQLITE_ROW) {
        ++count;
        const sqlite3_int64 id = sqlite3_column_int64(rows.handle(), 0);
        // Copied into a string because SQLite's pointer is good only until the statement moves on,
        // while the code is needed by several updates below.
        const std::string goodsCode = reinterpret_cast<const char*>(sqlite3_column_text(rows.handle(), 1));
        const double quantity = sqlite3_column_double(rows.handle(), 2);
        move.number(1, quantity).text(2, goodsCode).text(3, warehouse).run();
        goods.number(1, quantity).text(2, goodsCode).run();
        // Quantity and amount are both negative in the ledger row, so adding them lowers the
        // month's stock and value.
        month.number(1, quantity)
            .number(2, sqlite3_column_double(rows.handle(), 4))
            .text(3, warehouse)
            .text(4, "2025-06")
            .run();
        // Comes after the insert of the complete document; rows of the same goods are handled in
        // id order, so each finds the finished figures of the one before.
        runningColumns(id, goodsCode, quantity, sqlite3_column_double(rows.handle(), 3));
    }
    sqlite3_reset(rows.handle());
    Raw log("insert into jxc_log (log_time, a_name, log_note) values ('2025-06-03 10:00:00', 'bench', ?)");
    log.text(1, "增加已审核外发加工单" + number + "，共" + std::to_string(count) + "种配料").run();
    rawExec("COMMIT");
}

// ---- the receipt check ----

int receivedOrder = 0;

// Stores an unchecked receipt of 20 lines, each taking in the full 10 units of an order row. A
// line owes 20 and pays 10, so the document comes to 400 due and 200 paid.
void storeReceipt(const QString& number) {
    db::Transaction tx(connection());
    for (int l = 0; l < 20; ++l, ++receivedOrder) {
        // Turns the running index back into an order and a place on it. Index 37 is order 7, place
        // 2, and the product formula gives P00037, the same product that the fill put there.
        const int o = receivedOrder / productsPerOrder, p = receivedOrder % productsPerOrder;
        connection().exec(
            db::Statement("insert into jxc_wfshd (gl_djh, g_sn, gl_djh2, ws_sl, ws_dj, ws_yfje, ws_sfje, "
                          "a_name, ck_sn, ws_shrq, "
                          "u_sn, ws_kmmc, ws_note, ws_bfsl, ws_status, ws_checker, ws_chkrq) values (?, ?, "
                          "?, 10, 2, 20, 10, "
                          "'bench', ?, ?, '100001', '工商银行', '', 0, 0, '', '')",
                          {number, QString::fromStdString(code("P", (o * productsPerOrder + p) % products)),
                           QString::fromStdString(orderNumber(o)), warehouse, checkDate}));
    }
    tx.commit();
}

// As with the order, a check that does not post must not be counted as a timing.
void oursReceipt(const QString& number) {
    if (business::checkBill(*business::documentKind("WS"), number).outcome != business::CheckOutcome::Posted)
        throw std::runtime_error("the receipt was not posted");
}

// Does the receipt check by hand. Money comes first, in the journal, the payable and the
// supplier's balance; then the goods go into the ledger and, row by row, into stock, average costs
// and the order rows. The month is summed last.
void rawReceipt(const QString& numberText) {
    const std::string number = numberText.toStdString();
    rawExec("BEGIN IMMEDIATE");
    Raw mark("update jxc_wfshd set ws_status=1, ws_checker='bench', ws_chkrq=? where gl_djh=?");
    mark.text(1, checkDate).text(2, number).run();
    Raw sums("select sum(ws_yfje), sum(ws_sfje) from jxc_wfshd where gl_djh=?");
    sums.text(1, number);
    sqlite3_step(sums.handle());
    // Read before the reset, which ends access to the row. For a stored receipt these are 400 and
    // 200.
    const double due = sqlite3_column_double(sums.handle(), 0),
                 paid = sqlite3_column_double(sums.handle(), 1);
    sqlite3_reset(sums.handle());
    // The running balance continues from the account's latest row by date and id, or from 0 if
    // there is none. The amount is bound as minus the paid sum, because money goes out: 200 paid
    // lowers the balance by 200.
    Raw journal(
        "insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, u_name, ghs_name, ghs_sn, ck_name, xj_kmmc, "
        "xj_note, a_name, xj_chk, xj_ljje) values (?1, ?2, '外发加工收货', ?3, '默认员工', '厂商0', "
        "'S00000', "
        "'一号仓', '工商银行', '', 'bench', '1', coalesce((select xj_ljje from jxc_xjyh where "
        "xj_kmmc='工商银行' order by xj_rq desc, id desc limit 1), 0)+?3)");
    journal.text(1, checkDate).text(2, number).number(3, -paid).run();
    // The supplier's running debt grows by what is due less what is paid, here 400 - 200 = 200,
    // again starting from the latest row or from 0.
    Raw payable(
        "insert into jxc_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_yfje, k_type, "
        "k_djlx, k_djtxt, k_note, k_flag, k_rq, gl_djh, k_ljje) values ('S00000', 'bench', '100001', "
        "'工商银行', ?1, 0, 0, ?2, 'ghs', 'CJ', '外发收货单', '', 1, ?3, ?4, coalesce((select k_ljje from "
        "jxc_ysyfk where k_ghskh='S00000' and k_type='ghs' order by k_rq desc, id desc limit 1), 0)+?2-?1)");
    payable.number(1, paid).number(2, due).text(3, checkDate).text(4, number).run();
    // Adds the same difference to the supplier record, so the stored balance moves in step with
    // the payable row above.
    Raw balance("update jxc_ghsxx set ghs_lwje=coalesce(ghs_lwje, 0)+? where ghs_sn='S00000'");
    balance.number(1, due - paid).run();
    // Goods are valued at the order row's unit cost, not at the processing fee: 10 units at 10
    // enter as 100. The order is found by number and product together, and its number is kept in
    // gl_fdmc, from which the loop reads it back.
    Raw append(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, "
        "color_name, gl_dj, gl_taxdj, gl_sl, gl_zje, gl_je, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, "
        "ghs_sn, ghs_name, gl_sysl, gl_fdmc, g_xlh, t_ph, gl_dqkc, gl_kc, gl_kczje, gl_sqsl, gl_sqje, "
        "gl_tax, "
        "gl_taxje, gl_lsj, gl_pjjj, gl_checker, gl_chkrq, gl_note) select 'ws', h.gl_djh, ?1, h.g_sn, "
        "g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, w.wf_cb, w.wf_cb, h.ws_sl, h.ws_sl*w.wf_cb, "
        "h.ws_sl*w.wf_cb, 0, 1, '默认员工', w.a_name, h.ck_sn, '一号仓', 'S00000', '厂商0', h.ws_sl, "
        "h.gl_djh2, '', '', 0, 0, 0, 0, 0, 0, 0, 0, w.wf_cb, 'bench', ?1, '' from jxc_wfshd h join jxc_goods "
        "g on g.g_sn=h.g_sn join jxc_wfjgd w on w.gl_djh=h.gl_djh2 and w.g_sn=h.g_sn where h.gl_djh=?2 order "
        "by h.id");
    append.text(1, checkDate).text(2, number).run();
    // Joins each ledger row to its receipt line by product to get the paid amount. This yields one
    // row per line because the 20 products of a receipt differ; a repeated product would multiply
    // the rows.
    Raw rows("select g.id, g.g_sn, g.gl_sl, g.gl_dj, g.gl_fdmc, h.ws_sfje from jxc_goodslist g join "
             "jxc_wfshd h on "
             "h.gl_djh=g.gl_djh and h.g_sn=g.g_sn where g.gl_djh=? order by g.id");
    Raw stockRow("select id, kc_zsl, kc_cbj from jxc_kcsp where g_sn=? and ck_sn=? limit 1");
    Raw insertStock(
        "insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, ?, ?, ?, ?, 0)");
    // Replaces the cost along with the quantities, so the new average has to be worked out from
    // the old row before this runs.
    Raw move("update jxc_kcsp set kc_sl=kc_sl+?1, kc_zsl=kc_zsl+?1, kc_cbj=?2 where id=?3");
    // Sums value and quantity over the rows of all warehouses, from which the average cost of the
    // goods follows.
    Raw weighted("select sum(kc_cbj*kc_zsl), sum(kc_zsl) from jxc_kcsp where g_sn=?");
    Raw goods("update jxc_goods set g_kc=coalesce(g_kc, 0)+?, g_pjjj=? where g_sn=?");
    // Adds to what was already received and paid, so an order row can be filled by several
    // receipts.
    Raw order(
        "update jxc_wfjgd set wf_flag='1', wf_sfje=wf_sfje+?, wf_shsl=wf_shsl+? where gl_djh=? and g_sn=?");
    rows.text(1, number);
    int count = 0;
    while (sqlite3_step(rows.handle()) == SQLITE_ROW) {
        ++count;
        const sqlite3_int64 id = sqlite3_column_int64(rows.handle(), 0);
        const std::string goodsCode = reinterpret_cast<const char*>(sqlite3_column_text(rows.handle(), 1));
        const double quantity = sqlite3_column_double(rows.handle(), 2),
                     cost = sqlite3_column_double(rows.handle(), 3);
        const std::string orderCode = reinterpret_cast<const char*>(sqlite3_column_text(rows.handle(), 4));
        // Looks for the product's stock in the warehouse: an existing row gets a moving average, a
        // missing one is inserted at the receipt's cost.
        stockRow.text(1, goodsCode).text(2, warehouse);
        if (sqlite3_step(stockRow.handle()) == SQLITE_ROW) {
            const sqlite3_int64 stockId = sqlite3_column_int64(stockRow.handle(), 0);
            const double book = sqlite3_column_double(stockRow.handle(), 1),
                         old = sqlite3_column_double(stockRow.handle(), 2);
            // Book quantity and old cost are already copied, so the select can be closed before
            // its table is updated.
            sqlite3_reset(stockRow.handle());
            // Weighted mean of old stock and receipt: 10 pieces at 8 and 10 received at 10 give
            // (80 + 100) / 20 = 9. If the quantities cancel to 0 there is nothing to divide by and
            // the receipt's cost is taken.
            const double moving =
                book + quantity != 0 ? std::fabs((book * old + quantity * cost) / (book + quantity)) : cost;
            move.number(1, quantity).number(2, moving).integer(3, stockId).run();
        } else {
            // The reset is needed on this path as well, since SQLite refuses new bindings on a
            // statement that was stepped and not reset, and the next line binds it again.
            sqlite3_reset(stockRow.handle());
            insertStock.text(1, goodsCode)
                .text(2, warehouse)
                .number(3, quantity)
                .number(4, quantity)
                .number(5, cost)
                .run();
        }
        runningColumns(id, goodsCode, quantity, cost);
        // Has to follow the stock update or insert above, so that the average includes this
        // receipt.
        weighted.text(1, goodsCode);
        sqlite3_step(weighted.handle());
        const double value = sqlite3_column_double(weighted.handle(), 0),
                     stock = sqlite3_column_double(weighted.handle(), 1);
        sqlite3_reset(weighted.handle());
        // With a total quantity of 0 the average has no divisor, and the receipt's cost stands in
        // for it.
        goods.number(1, quantity)
            .number(2, stock != 0 ? std::fabs(value / stock) : cost)
            .text(3, goodsCode)
            .run();
        // Column 5 is the paid amount of the matching receipt line. The order number comes from
        // the ledger row, because one receipt covers several orders.
        order.number(1, sqlite3_column_double(rows.handle(), 5))
            .number(2, quantity)
            .text(3, orderCode)
            .text(4, goodsCode)
            .run();
    }
    sqlite3_reset(rows.handle());
    Raw log("insert into jxc_log (log_time, a_name, log_note) values ('2025-06-03 10:00:00', 'bench', ?)");
    log.text(1, "增加已审核外发收货单" + number + "，共" + std::to_string(count) + "种配料").run();
    // Unlike the order check, which adds each movement, this sums the warehouse's stock rows
    // afresh. It must therefore come after the loop has changed their quantities and costs.
    Raw month("update jxc_kcjs set js_sl=(select coalesce(sum(kc_sl), 0) from jxc_kcsp where ck_sn=?1), "
              "js_zje=(select coalesce(sum(kc_sl*kc_cbj), 0) from jxc_kcsp where ck_sn=?1) where js_rq=?2 "
              "and ck_sn=?1");
    month.text(1, warehouse).text(2, "2025-06").run();
    rawExec("COMMIT");
}

// The raw selects of the views: the same rows, grouped as the view groups them.
const char* const rawOrderRows =
    "select w.*, g.g_name, g.gg_name, g.dw_name, s.ghs_name, d.de_name, u.u_name from jxc_wfjgd w left join "
    "jxc_goods g on g.g_sn=w.g_sn left join jxc_ghsxx s on s.ghs_sn=w.ghs_sn left join jxc_dept d on "
    "d.de_sn=w.de_sn left join jxc_user u on u.u_sn=w.u_sn where w.wf_status=1 and w.wf_fdrq>=? and "
    "w.wf_fdrq<=? "
    "order by w.gl_djh desc";
// Material sent out is the sum of order materials and adjustment lines. With union all, equal rows
// stay separate; a plain union would merge lines of the same material and quantity and lower the
// totals. The period is tested in both halves, hence four date marks.
const char* const rawSentTotals =
    "select x.pl_gsn, g.g_name, sum(x.pl_zsl), sum(x.pl_zcb) from (select m.pl_gsn, m.pl_zsl, m.pl_zcb from "
    "jxc_wfjgdpl m join jxc_wfjgd w on w.gl_djh=m.gl_djh and w.g_sn=m.g_sn where w.wf_status=1 and "
    "w.wf_fdrq>=? and "
    "w.wf_fdrq<=? union all select t.pl_gsn, t.pl_zsl, t.pl_zcb from jxc_wftzdpl t join jxc_wftzd h on "
    "h.gl_djh=t.gl_djh where h.wt_status=1 and h.wt_rq>=? and h.wt_rq<=?) x left join jxc_goods g on "
    "g.g_sn=x.pl_gsn group by x.pl_gsn, g.g_name order by x.pl_gsn";
// Joined by order number and product, since a number alone names five order rows and would return
// each material five times.
const char* const rawMaterialRows =
    "select m.*, w.wf_fdrq, w.wf_sl, g.g_name, p.g_name, s.ghs_name, d.de_name from jxc_wfjgdpl m join "
    "jxc_wfjgd w "
    "on w.gl_djh=m.gl_djh and w.g_sn=m.g_sn left join jxc_goods g on g.g_sn=m.pl_gsn left join jxc_goods p "
    "on "
    "p.g_sn=w.g_sn left join jxc_ghsxx s on s.ghs_sn=w.ghs_sn left join jxc_dept d on d.de_sn=w.de_sn where "
    "w.wf_status=1 and w.wf_fdrq>=? and w.wf_fdrq<=? order by m.id desc";
// Groups checked order rows by department and product, with quantity, amount due, amount paid and
// quantity received summed.
const char* const rawProductsByDept =
    "select w.de_sn, w.g_sn, sum(w.wf_sl), sum(w.wf_yfje), sum(w.wf_sfje), sum(w.wf_shsl) from jxc_wfjgd w "
    "where "
    "w.wf_status=1 and w.wf_fdrq>=? and w.wf_fdrq<=? group by w.de_sn, w.g_sn order by w.de_sn desc";
const char* const rawProductsByProcessor =
    "select w.ghs_sn, w.g_sn, sum(w.wf_sl), sum(w.wf_yfje), sum(w.wf_sfje), sum(w.wf_shsl) from jxc_wfjgd w "
    "where "
    "w.wf_status=1 and w.wf_fdrq>=? and w.wf_fdrq<=? group by w.ghs_sn, w.g_sn order by w.ghs_sn desc";
// An adjustment line has no department of its own, so it takes that of the order row it refers to.
// Both documents must be checked, but the period is tested on the adjustment's own date.
const char* const rawMaterialsByDept =
    "select x.k, x.pl_gsn, sum(x.pl_zsl), sum(x.pl_zcb) from (select w.de_sn as k, m.pl_gsn, m.pl_zsl, "
    "m.pl_zcb from "
    "jxc_wfjgdpl m join jxc_wfjgd w on w.gl_djh=m.gl_djh and w.g_sn=m.g_sn where w.wf_status=1 and "
    "w.wf_fdrq>=? and "
    "w.wf_fdrq<=? union all select w.de_sn, t.pl_gsn, t.pl_zsl, t.pl_zcb from jxc_wftzdpl t join jxc_wftzd h "
    "on "
    "h.gl_djh=t.gl_djh join jxc_wfjgd w on w.gl_djh=t.gl_djh2 and w.g_sn=t.g_sn where h.wt_status=1 and "
    "w.wf_status=1 and h.wt_rq>=? and h.wt_rq<=?) x group by x.k, x.pl_gsn order by x.k";
// The same union keyed by processor. For adjustments the key comes from the order row, not from
// the adjustment's header.
const char* const rawMaterialsByProcessor =
    "select x.k, x.pl_gsn, sum(x.pl_zsl), sum(x.pl_zcb) from (select w.ghs_sn as k, m.pl_gsn, m.pl_zsl, "
    "m.pl_zcb "
    "from jxc_wfjgdpl m join jxc_wfjgd w on w.gl_djh=m.gl_djh and w.g_sn=m.g_sn where w.wf_status=1 and "
    "w.wf_fdrq>=? and w.wf_fdrq<=? union all select w.ghs_sn, t.pl_gsn, t.pl_zsl, t.pl_zcb from jxc_wftzdpl "
    "t join "
    "jxc_wftzd h on h.gl_djh=t.gl_djh join jxc_wfjgd w on w.gl_djh=t.gl_djh2 and w.g_sn=t.g_sn where "
    "h.wt_status=1 and w.wf_status=1 and h.wt_rq>=? and h.wt_rq<=?) x group by x.k, x.pl_gsn order by x.k";

} // namespace

int main(int argc, char** argv) {
    // Line buffering shows each finished result at once, even when the output goes to a file or
    // pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Must be set before the application object exists, because Qt picks its platform plugin when
    // that is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains("--quick");
    const int runs = bench::runsOf(quick ? 3 : 7);
    // Outlives the data module, which is declared later and so destroyed earlier; the folder with
    // the database file goes after it.
    QTemporaryDir folder;
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.open(folder.path() + "/bench.mdb", QString(),
                            db::Connection::OpenMode::CreateIfMissing);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    // The settings are written to the table first, and the load that follows brings them into
    // memory; in the other order the checks would run with the earlier values.
    connection().exec(
        "update jxc_xtcs set cs_cbjs=2, cs_xsws=2, cs_zjews=1, cs_jews=2, cs_kc=1, cs_shdj=0, cs_cgyh=0");
    business::loadSystemParams();
    signIn("bench");
    business::systemParams().canSeeCostPrice = true;

    std::printf("filling %d order rows, %d material rows with their ledger rows, %d adjustment lines ...\n",
                orders * productsPerOrder, orders * productsPerOrder * materialsPerProduct,
                adjustments * linesPerAdjustment);
    QElapsedTimer filling;
    filling.start();
    fill();
    // Prepares the month of the check date. The call sits before the elapsed time is read, so it
    // counts towards the printed fill time.
    business::ensureStockRows("2025-06");
    std::printf("fill %.1f s\n\n", filling.nsecsElapsed() / 1e9);

    // Registration has to come first, as the form is then fetched from the registry by name.
    outsourcing::registerOutsourcingForms();
    auto* form = ui::FormRegistry::instance().formAs<outsourcing::TF_Wfcx>("TF_Wfcx");
    form->runActivation();
    std::printf("median (range) of %d interleaved runs; rows = rows listed, or lines checked\n", runs);
    table.header();
    using V = outsourcing::TF_Wfcx;
    // The first three views belong to the form's opening tab. The two lists cover the last month,
    // while the totals run over the whole history.
    compareView(*form, V::WfBills, "tab 1 单据表, last month", lastMonth, rawOrderRows, runs);
    compareView(*form, V::WfSummary, "tab 1 汇总表, all time", historyStart, rawSentTotals, runs);
    compareView(*form, V::WfDetails, "tab 1 明细表, last month", lastMonth, rawMaterialRows, runs);
    // Tab indexes count from 0, so 3 is the fourth tab. It is brought to the front before its
    // views are selected.
    form->cxTab->setCurrentIndex(3);
    compareView(*form, V::DeptProducts, "tab 4 产品统计, all time", historyStart, rawProductsByDept, runs);
    compareView(*form, V::DeptMaterials, "tab 4 材料统计, all time", historyStart, rawMaterialsByDept, runs);
    form->cxTab->setCurrentIndex(4);
    compareView(*form, V::ProcessorProducts, "tab 5 产品统计, all time", historyStart, rawProductsByProcessor,
                runs);
    compareView(*form, V::ProcessorMaterials, "tab 5 材料统计, all time", historyStart,
                rawMaterialsByProcessor, runs);

    // One check of each beforehand, so that both sides find the month rows in place.
    storeOrder("WF25060310000");
    // Run outside the comparison, so its time does not enter the figures.
    oursOrder("WF25060310000");
    // Number 10000 went to the documents checked beforehand. The counter carries on from the
    // orders into the receipts, so no number is used twice.
    int serial = 10001;
    QString number;
    // The preparing step stores a fresh order and leaves its number in the shared variable, which
    // both sides read by reference; a checked order could not be checked again.
    const Comparison order = interleaved(
        runs,
        [&] {
            number = "WF250603" + QString::number(serial++);
            storeOrder(number);
        },
        [&] { oursOrder(number); }, [&] { rawOrder(number); });
    table.row("check of an order, 20 products, 100 materials", 100, order);

    // Uses up order rows 0 to 19, so the receipts of the comparison begin at row 20.
    storeReceipt("WS25060310000");
    oursReceipt("WS25060310000");
    const Comparison receipt = interleaved(
        runs,
        [&] {
            number = "WS250603" + QString::number(serial++);
            storeReceipt(number);
        },
        [&] { oursReceipt(number); }, [&] { rawReceipt(number); });
    table.row("check of a 20-line receipt", 20, receipt);
    // Medians are held in seconds, hence the factor of 1000.
    std::printf("per order document: %.1f ms; per receipt: %.1f ms\n", order.ours.median * 1e3,
                receipt.ours.median * 1e3);
    // Called while the application and the data module still exist. The form pointer taken from
    // the registry must not be used after this.
    ui::FormRegistry::instance().forgetForms();
    return 0;
}
