// Times the production query's views as the form runs them (statement, read, grid) against raw
// SQLite running the grouped select of the same rows, over:
//   - 100,000 checked processing lines (20,000 orders of 5 lines in 10 departments, every tenth
//     line a decomposition) with 1,000,000 material rows (10 a line; a decomposition's are its
//     outputs), 1,000 products, 2,000 materials, each with a stock row;
//   - 1,000,000 stock-ledger rows of checked production receipts and returns (50,000 documents
//     of 10 lines) and of department requisitions and returns (50,000 of 10), with their lines.
// Cases: tab 1 "汇总表" (goods produced per goods and unit cost) and tab 3 "生产统计" (both
// directions per department and goods with each goods' cumulative of all time) over the whole
// history; tabs 4 and 5 "汇总表" (signed sums per department and goods) over the whole history
// and "明细表" (the ledger rows) of the last month. The sides run interleaved; each figure is the
// median and range.
//   bench/production_query_bench [--quick]
#include "benchforms.h"
#include "benchsupport.h"

#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "forms/conditions.h"
#include "outsourcing/cpjgcx.h"
#include "outsourcing/outsourcingforms.h"
#include "platform/db/transaction.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstring>

using namespace bench;

namespace {

// Both goods counts are divisors in the fill loops, so scaling must leave them at 1 or more. Each
// order also needs at least five products, or its lines would repeat a goods code.
const int products = bench::scaled(1000);
const int materials = bench::scaled(2000);
const int orders = bench::scaled(20000);
constexpr int linesPerOrder = 5;
constexpr int materialsPerLine = 10;
// A scaled-down run shrinks only the number of documents. Lines per document stay fixed, because
// the header totals below are written as constants that assume ten lines.
const int movementDocuments = bench::scaled(50000); // of each family
constexpr int linesPerDocument = 10;
const char* const warehouse = "100001";
// Equals day 0 of dateOf, so a range starting here takes in every generated row. Change the two
// together.
const char* const historyStart = "2016-01-01";
// Chosen against the last date dateOf yields. At full size that is day 3399, 2025-04-22, and this
// is day 3370, so the range holds 30 days: 441 documents and 4,410 ledger rows for each family.
const char* const lastMonth = "2025-03-24";

// Pads to five digits, so code("P", 42) is P00042 and text order matches numeric order up to
// 99999. The raw selects sort by these codes.
std::string code(const char* prefix, int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%05d", prefix, n);
    return text;
}
// Spreads n = 0 .. count-1 evenly and in rising order over 3400 days: with a count of 20000, n =
// 10000 gives day 1700. The product is taken in long long so that a larger count can't overflow
// int before the division. A count of 0 would divide by zero, but callers pass their own loop
// bound, so the body never runs then.
std::string dateOf(int n, int count) {
    return QDate(2016, 1, 1).addDays(int((long long)n * 3400 / count)).toString("yyyy-MM-dd").toStdString();
}

// Writes each order as one header, its lines and each line's material rows, all tied by gl_djh.
// The statements are built once and given new values for every row. Their parameter numbers count
// only the question marks, not the literals between them.
void fillOrders() {
    Raw header("insert into jxc_scjgd (gl_djh, ck_sn, de_sn, u_sn, a_name, jg_scrq, jg_note, jg_status, "
               "jg_checker, jg_chkrq) values (?, ?, ?, '100001', 'bench', ?, '', 1, 'bench', ?)");
    Raw line("insert into jxc_scjgdlb (gl_djh, g_sn, jg_sl, jg_rksl, jg_bfsl, jg_cb, jg_zcb, id2, jg_zzdh, "
             "pl_flag, a_name) values (?, ?, 10, 10, ?, ?, ?, 0, '', ?, 'bench')");
    // A material row carries two goods codes: g_sn repeats the code of the line it belongs to, and
    // pl_gsn is the part. rawStatistics joins back to the line through gl_djh and g_sn, so both
    // must match the line exactly.
    Raw material(
        "insert into jxc_scjgdpl (gl_djh, g_sn, pl_gsn, pl_sl, pl_dj, pl_cb, pl_zsl, pl_zcb, jg_rksl, "
        "pl_note, id2, pl_flag, ck_sn, a_name) values (?, ?, ?, 1, ?, ?, 10, ?, 10, '', 0, ?, ?, "
        "'bench')");
    for (int o = 0; o < orders; ++o) {
        // The same date serves as document date and check date.
        const std::string number = "JG" + std::to_string(1600000000LL + o), date = dateOf(o, orders);
        header.text(1, number)
            .text(2, warehouse)
            .text(3, code("D", o % 10))
            .text(4, date)
            .text(5, date)
            .run();
        for (int l = 0; l < linesPerOrder; ++l) {
            // Running line number over all orders; goods, cost and direction all derive from it.
            // Consecutive numbers give distinct goods within an order, which keeps the join from
            // material row to line at one match; a repeated code would multiply the sums.
            const int n = o * linesPerOrder + l;
            const bool decomposition = n % 10 == 9;
            // A decomposition takes a material apart; a product line makes a product.
            const std::string goods = decomposition ? code("M", n % materials) : code("P", n % products);
            // Seven costs against 1,000 products share no common factor, so at full size each
            // product made comes up at all seven costs. That gives the grouping by goods and unit
            // cost real work: 900 products by 7 costs is 6,300 groups.
            const double cost = 1 + n % 7;
            line.text(1, number)
                .text(2, goods)
                .number(3, n % 50 == 0 ? 1 : 0)
                .number(4, cost)
                .number(5, cost * 10)
                .text(6, decomposition ? "2" : "1")
                .run();
            for (int m = 0; m < materialsPerLine; ++m) {
                const std::string part = decomposition ? code("P", (n * 3 + m) % products)
                                                       : code("M", (n * 7 + m * 13) % materials);
                // Prices run from 1 to 3. Quantity per unit is 1 and total quantity 10, so the row
                // total bound below is price * 10.
                const double price = 1 + (n + m) % 3;
                material.text(1, number)
                    .text(2, goods)
                    .text(3, part)
                    .number(4, price)
                    .number(5, price)
                    .number(6, price * 10)
                    .text(7, decomposition ? "2" : "1")
                    .text(8, warehouse)
                    .run();
            }
        }
    }
}

// Production receipts (SC) and returns (ST), requisitions (LY) and department returns (LT): the
// documents, their lines and a ledger row per line.
void fillMovements() {
    Raw production(
        "insert into jxc_scrkd (gl_djh, ghs_sn, ck_sn, de_sn, u_sn, a_name, sc_flag, sc_rq, sc_note, "
        "sc_yfje, sc_sfje, sc_status, sc_checker, sc_chkrq) values (?, '', ?, ?, '100001', 'bench', "
        "?, ?, '', ?, ?, 1, 'bench', ?)");
    Raw productionLine("insert into jxc_scrksp (gl_djh, g_sn, sc_dj, sc_sl, sc_zje, sc_flag, sc_bz, a_name) "
                       "values (?, ?, 2, 5, 10, ?, '', 'bench')");
    Raw requisition(
        "insert into jxc_bmlyd (gl_djh, ck_sn, de_sn, u_sn, a_name, ly_rq, ly_zje, ly_note, "
        "ly_status, ly_checker, ly_chkrq, ly_flag) values (?, ?, ?, '100001', 'bench', ?, ?, '', 1, "
        "'bench', ?, ?)");
    Raw requisitionLine(
        "insert into jxc_bmlysp (gl_djh, g_sn, ly_sl, ly_hhsl, ly_qxsl, ly_dj, ly_zje, ly_flag, "
        "id2, gl_djh2, t_ph, a_name) values (?, ?, 5, 0, 0, 2, 10, ?, 0, '', '', 'bench')");
    // The department goes into ghs_sn and ghs_name, and names are stored in the row itself. The
    // quantity and both amounts are signed by the caller; the price stays a positive 2.
    Raw ledger(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, "
        "color_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_sl, gl_dj, gl_je, gl_zje, gl_sysl, gl_sqsl, "
        "gl_sqje, gl_kc, gl_pjjj, gl_kczje, u_name, a_name, gl_checker, gl_chkrq, gl_note) values (?, ?, "
        "?, ?, ?, 'jm', '个', '规格', '红', ?, '一号仓', ?, ?, ?, 2, ?, ?, 5, 0, 0, 0, 2, 0, '默认员工', "
        "'bench', 'bench', ?, '')");
    // At full size d % 100 decides the ten products and d % 10 the department, so every product
    // belongs to one department and the receipt totals come to 1,000 groups. Materials repeat
    // after 200 documents, giving 2,000 groups.
    for (int d = 0; d < movementDocuments; ++d) {
        const std::string date = dateOf(d, movementDocuments), department = code("D", d % 10);
        // Must be built the same way as the name in jxc_dept, which fill writes, so that the
        // ledger and the department table agree.
        const std::string departmentName = "部门" + std::to_string(d % 10);
        // Every fourth document is a return. The flag signs the header totals: ten lines of 10
        // make 100, or -100 for a return.
        const bool returns = d % 4 == 3;
        const int flag = returns ? -1 : 1;
        const std::string sc = (returns ? "ST" : "SC") + std::to_string(1600000000LL + d);
        const std::string ly = (returns ? "LT" : "LY") + std::to_string(1600000000LL + d);
        production.text(1, sc)
            .text(2, warehouse)
            .text(3, department)
            .integer(4, flag)
            .text(5, date)
            .number(6, flag * 100.0)
            .number(7, flag * 100.0)
            .text(8, date)
            .run();
        requisition.text(1, ly)
            .text(2, warehouse)
            .text(3, department)
            .text(4, date)
            .number(5, flag * 100.0)
            .text(6, date)
            .integer(7, flag)
            .run();
        for (int l = 0; l < linesPerDocument; ++l) {
            const std::string product = code("P", (d * linesPerDocument + l) % products);
            const std::string material = code("M", (d * linesPerDocument + l) % materials);
            // Line quantities and amounts stay positive and the sign sits in the flag column
            // alone; the raw totals multiply the two. A return line counts as -1 * 5 = -5.
            productionLine.text(1, sc).text(2, product).integer(3, flag).run();
            requisitionLine.text(1, ly).text(2, material).integer(3, flag).run();
            ledger.text(1, returns ? "st" : "sc")
                .text(2, sc)
                .text(3, date)
                .text(4, product)
                .text(5, "产品")
                .text(6, warehouse)
                .text(7, department)
                .text(8, departmentName)
                .number(9, flag * 5.0)
                .number(10, flag * 10.0)
                .number(11, flag * 10.0)
                .text(12, date)
                .run();
            // Signs are the reverse of the production rows, since a requisition takes goods out of
            // stock: a requisition of 5 is stored as -5 and a department return as +5. The
            // requisition totals read the document lines instead, where the same requisition
            // counts as +5.
            ledger.text(1, returns ? "lt" : "ly")
                .text(2, ly)
                .text(3, date)
                .text(4, material)
                .text(5, "材料")
                .text(6, warehouse)
                .text(7, department)
                .text(8, departmentName)
                .number(9, -flag * 5.0)
                .number(10, -flag * 10.0)
                .number(11, -flag * 10.0)
                .text(12, date)
                .run();
        }
    }
}

void fill() {
    // One transaction spans the whole fill. Without it SQLite would commit after every insert,
    // which is far slower over millions of rows. The commit must stay last, after both fill
    // functions.
    db::Transaction tx(connection());
    rawExec("insert into jxc_ckxx (ck_sn, ck_name) values ('100001', '一号仓')");
    rawExec("insert into jxc_user (u_sn, u_name, u_cg) values ('100001', '默认员工', 1)");
    Raw dept("insert into jxc_dept (de_sn, de_name) values (?, ?)");
    for (int d = 0; d < 10; ++d)
        dept.text(1, code("D", d)).text(2, "部门" + std::to_string(d)).run();
    Raw goods(
        "insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_pjjj, g_kc, g_lx, g_rgf, "
        "g_jy) values (?, ?, 'jm', '个', '规格', '红', 2, 1000, ?, 1, 0)");
    // One stock row per goods in the single warehouse, so the stock subquery in rawProduced sums
    // exactly one row, 1000.
    Raw stock(
        "insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, ?, 1000, 1000, 2, 0)");
    // Products and materials differ by code prefix and by g_lx, the column rawStatistics uses as
    // its second sort key.
    for (int p = 0; p < products; ++p) {
        goods.text(1, code("P", p)).text(2, "产品" + std::to_string(p)).text(3, "成品").run();
        stock.text(1, code("P", p)).text(2, warehouse).run();
    }
    for (int m = 0; m < materials; ++m) {
        goods.text(1, code("M", m)).text(2, "材料" + std::to_string(m)).text(3, "原材料").run();
        stock.text(1, code("M", m)).text(2, warehouse).run();
    }
    fillOrders();
    fillMovements();
    tx.commit();
}

// Brings the view's tab to the front and selects the view before timing, so the form is already on
// it when the runs begin. The end date lies beyond all generated dates, so only the start date
// narrows the range. That start must be in yyyy-MM-dd form, or Qt returns an invalid date.
void compareView(outsourcing::TF_Cpjgcx& form, int index, const char* what, const char* from, const char* sql,
                 int runs) {
    form.cxTab->setCurrentIndex(form.tabOfView(index));
    form.chooseView(index, true);
    const ReadComparison r = compareViewWith(form, index, QDate::fromString(from, "yyyy-MM-dd"),
                                             QDate(2030, 12, 31), sql, what, runs);
    printComparison(what, r.rows, r.timing);
}

// The raw selects: the same rows, grouped as the view groups them.
const char* const rawProduced =
    "select x.g_sn, g.g_name, x.c, x.q, (select sum(kc_sl) from jxc_kcsp k where k.g_sn=x.g_sn) from (select "
    "l.g_sn, l.jg_cb as c, sum(l.jg_sl) as q from jxc_scjgdlb l join jxc_scjgd h on h.gl_djh=l.gl_djh where "
    "h.jg_status=1 and l.pl_flag='1' and h.jg_scrq>=? and h.jg_scrq<=? group by l.g_sn, l.jg_cb union all "
    "select m.pl_gsn, m.pl_cb, sum(m.pl_zsl) from jxc_scjgdpl m join jxc_scjgd h on h.gl_djh=m.gl_djh where "
    "h.jg_status=1 and m.pl_flag='2' and h.jg_scrq>=? and h.jg_scrq<=? group by m.pl_gsn, m.pl_cb) x left "
    "join "
    "jxc_goods g on g.g_sn=x.g_sn order by x.g_sn";
const char* const rawStatistics =
    "select a.de_sn, d.de_name, a.g, g.g_name, a.zsl, a.zcb, a.bfsl, t.ljsl from (select h.de_sn, l.g_sn as "
    "g, "
    "sum(l.jg_sl) as zsl, sum(l.jg_zcb) as zcb, sum(l.jg_bfsl) as bfsl, max(l.pl_flag) as f from jxc_scjgdlb "
    "l "
    "join jxc_scjgd h on h.gl_djh=l.gl_djh where h.jg_status=1 and h.jg_scrq>=? and h.jg_scrq<=? group by "
    "h.de_sn, l.g_sn union all select h.de_sn, m.pl_gsn, sum(m.pl_zsl), sum(m.pl_zcb), "
    "sum(o.jg_bfsl*m.pl_sl), "
    "max(m.pl_flag) from jxc_scjgdpl m join jxc_scjgd h on h.gl_djh=m.gl_djh left join jxc_scjgdlb o on "
    "o.gl_djh=m.gl_djh and o.g_sn=m.g_sn where h.jg_status=1 and h.jg_scrq>=? and h.jg_scrq<=? group by "
    "h.de_sn, m.pl_gsn) a left join (select q.g_sn, sum(q.sl) as ljsl from (select l.g_sn, l.jg_sl as sl "
    "from "
    "jxc_scjgdlb l join jxc_scjgd h on h.gl_djh=l.gl_djh where h.jg_status=1 union all select m.pl_gsn, "
    "m.pl_zsl from jxc_scjgdpl m join jxc_scjgd h on h.gl_djh=m.gl_djh where h.jg_status=1) q group by "
    "q.g_sn) "
    "t on t.g_sn=a.g left join jxc_dept d on d.de_sn=a.de_sn left join jxc_goods g on g.g_sn=a.g order by "
    "d.de_name, g.g_lx";
// Takes the sign from the line's flag and the date and status from the header. One from and to
// pair is enough here.
const char* const rawReceiptTotals =
    "select r.de_sn, s.g_sn, g.g_name, sum(s.sc_flag*s.sc_sl), sum(s.sc_flag*s.sc_zje) from jxc_scrksp s "
    "join "
    "jxc_scrkd r on r.gl_djh=s.gl_djh left join jxc_goods g on g.g_sn=s.g_sn where r.sc_status=1 and "
    "r.sc_rq>=? and r.sc_rq<=? group by r.de_sn, s.g_sn, g.g_name order by r.de_sn, s.g_sn";
// Reads ledger rows ungrouped, newest id first. The left join keeps a ledger row even if its goods
// were absent.
const char* const rawReceiptLedger = "select l.*, g.gc_sn from jxc_goodslist l left join jxc_goods g on "
                                     "g.g_sn=l.g_sn where l.gl_flag in ('sc', "
                                     "'st') and l.gl_kdrq>=? and l.gl_kdrq<=? order by l.id desc";
const char* const rawRequisitionTotals =
    "select y.de_sn, s.g_sn, g.g_name, sum(s.ly_flag*s.ly_sl), sum(s.ly_flag*s.ly_zje) from jxc_bmlysp s "
    "join "
    "jxc_bmlyd y on y.gl_djh=s.gl_djh left join jxc_goods g on g.g_sn=s.g_sn where y.ly_status=1 and "
    "y.ly_rq>=? and y.ly_rq<=? group by y.de_sn, s.g_sn, g.g_name order by y.de_sn, s.g_sn";
// Accepts three flags, though the fill writes only ly and lt, so lf adds no rows here.
const char* const rawRequisitionLedger = "select l.*, g.gc_sn from jxc_goodslist l left join jxc_goods g on "
                                         "g.g_sn=l.g_sn where l.gl_flag in ('ly', "
                                         "'lt', 'lf') and l.gl_kdrq>=? and l.gl_kdrq<=? order by l.id desc";

} // namespace

int main(int argc, char** argv) {
    // Line buffering shows progress as it happens even when the output goes to a pipe or file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Qt reads this when the application object is built, so it must be set first. The offscreen
    // platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains("--quick");
    const int runs = bench::runsOf(quick ? 3 : 7);
    // Declared before the data module so that it is destroyed after it: the folder is deleted only
    // once the object holding the open database is gone.
    QTemporaryDir folder;
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.open(folder.path() + "/bench.mdb", QString(),
                            db::Connection::OpenMode::CreateIfMissing);
    // Every table must exist before the parameter update and the fill below.
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    // Must precede loadSystemParams, which would otherwise load the values from before the update.
    connection().exec("update jxc_xtcs set cs_cbjs=2, cs_xsws=2, cs_zjews=1, cs_jews=2, cs_kc=1, cs_cgyh=0, "
                      "cs_posblur=1, cs_rgf=1");
    business::loadSystemParams();
    signIn("bench");
    // Set after the load and the sign-in, so that neither can overwrite it.
    business::systemParams().canSeeCostPrice = true;

    std::printf(
        "filling %d processing lines with %d material rows, %d ledger rows with their documents ...\n",
        orders * linesPerOrder, orders * linesPerOrder * materialsPerLine,
        2 * movementDocuments * linesPerDocument);
    QElapsedTimer filling;
    // The measured time includes the commit, since fill returns only after it.
    filling.start();
    fill();
    std::printf("fill %.1f s\n\n", filling.nsecsElapsed() / 1e9);

    // Registration has to come before the lookup by name on the next line.
    outsourcing::registerOutsourcingForms();
    auto* form = ui::FormRegistry::instance().formAs<outsourcing::TF_Cpjgcx>("TF_Cpjgcx");
    form->runActivation();
    std::printf("median (range) of %d interleaved runs\n", runs);
    using V = outsourcing::TF_Cpjgcx;
    compareView(*form, V::ProducedTotals, "tab 1 汇总表, all time", historyStart, rawProduced, runs);
    compareView(*form, V::DeptStatistics, "tab 3 生产统计 with the cumulative, all time", historyStart,
                rawStatistics, runs);
    compareView(*form, V::ReceiptTotals, "tab 4 汇总表, all time", historyStart, rawReceiptTotals, runs);
    compareView(*form, V::ReceiptLedger, "tab 4 明细表, last month", lastMonth, rawReceiptLedger, runs);
    compareView(*form, V::RequisitionTotals, "tab 5 汇总表, all time", historyStart, rawRequisitionTotals,
                runs);
    compareView(*form, V::RequisitionLedger, "tab 5 明细表, last month", lastMonth, rawRequisitionLedger,
                runs);
    // Done while the application object and the data module still exist; both end when main
    // returns.
    ui::FormRegistry::instance().forgetForms();
    return 0;
}
