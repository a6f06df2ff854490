// Times the scheduling queues and the production plan query against raw SQLite reading the same
// rows, over 20,000 queued sales documents and 20,000 queued purchase documents of 5 lines each
// (100,000 queued lines a side, a third of them delivered or received in full) and the plans of
// the sales with 300,000 material needs:
//   - each queue's open tab and its history summary as the form runs them (statement, read,
//     grid), all time, against a hand-written select of the same rows, grouped where the view
//     groups;
//   - the plan query's document list (tab 1) and its material summary (tab 2), all time,
//     against the same.
// The sides run interleaved; each figure is the median and range.
//   bench/planning_bench [--quick]
#include "benchforms.h"
#include "benchsupport.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "forms/conditions.h"
#include "outsourcing/outsourcingforms.h"
#include "outsourcing/plancx.h"
#include "outsourcing/queueform.h"
#include "platform/db/transaction.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QApplication>
#include <QTemporaryDir>

using namespace bench;

namespace {

// Builds an account database from the program's own table layouts, fills it with generated
// documents and measures views of three forms against hand-written selects. fill writes through
// prepared statements on the shared connection, so the tables have to exist first. The forms are
// then registered, fetched by name and activated, and compare hands a view, a date range and the
// matching select to the measuring helper. The selects count on what fill wrote: its codes, link
// numbers and delivered quantities decide which rows each one returns.
const int documents = bench::scaled(20000);
constexpr int linesPerDocument = 5;
const int products = bench::scaled(500);
const int materials = bench::scaled(1000);
constexpr int materialsPerProduct = 3;
const char* const warehouse = "100001";

std::string code(const char* prefix, int n) {
    char text[32];
    // Pads to five digits, so code("P", 7) is P00007 and the codes sort as text in number order up
    // to 99999.
    std::snprintf(text, sizeof text, "%s%05d", prefix, n);
    return text;
}
std::string dateOf(int d) {
    // Spreads the documents evenly over 3,400 days, in rising order: with 20,000 documents, number
    // 10,000 falls 1,700 days after the start, on 2020-08-27. Multiplying before dividing matters,
    // as d / documents is 0 in integers.
    return QDate(2016, 1, 1).addDays(d * 3400 / documents).toString("yyyy-MM-dd").toStdString();
}

// Writes everything in one transaction, with each statement prepared once and bound again for each
// row.
void fill() {
    db::Transaction tx(connection());
    // The default warehouse and employee "100001" are the schema's own rows.
    Raw supplier("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid) values (?, ?, ?, 0)");
    Raw customer("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_forbid) values (?, ?, ?, 0)");
    // The 100 here and the d % 100 below belong together: a document with a partner beyond this
    // range would find no name in the left joins.
    for (int p = 0; p < 100; ++p) {
        supplier.text(1, code("S", p)).text(2, "厂商" + std::to_string(p)).text(3, "cs").run();
        customer.text(1, code("K", p)).text(2, "客户" + std::to_string(p)).text(3, "kh").run();
    }
    Raw goods(
        "insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, gc_sn) values (?, ?, ?, "
        "'个', 'M6', '黑', '01')");
    for (int g = 0; g < products; ++g)
        goods.text(1, code("P", g)).text(2, "产品" + std::to_string(g)).text(3, "cp").run();
    // Gives each material a stock row in the one warehouse. rawNeedTotals joins the stock table
    // with an inner join, so a material without such a row would vanish from its totals.
    Raw stock("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, ?, 100, 100, 1)");
    for (int m = 0; m < materials; ++m) {
        goods.text(1, code("M", m)).text(2, "材料" + std::to_string(m)).text(3, "cl").run();
        stock.text(1, code("M", m)).text(2, warehouse).run();
    }
    // Sales and purchases share this queue table. The selects tell them apart by the inner join to
    // the document header, which finds a number in only one of the two header tables.
    Raw queue("insert into jxc_planpd (gl_djh, g_sn, plan_sort, plan_note, plan_up, plan_down, plan_flag, "
              "jg_ddbh) values (?, '', ?, '', '上移', '下移', 0, '')");
    Raw sale("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, ls_xsrq, ls_fdmc, ls_status) values (?, ?, "
             "'100001', '100001', ?, ?, 1)");
    Raw saleLine(
        "insert into jxc_lsxssp (gl_djh, g_sn, dw_name, ls_sl, ls_cksl, ls_qxsl, ls_dhbz, id2, t_yjrq, "
        "t_jhrq) values (?, ?, '个', 10, ?, 0, 0, ?, ?, ?)");
    Raw plan("insert into jxc_plan (gl_djh, jg_ddh, kh_sn, u_sn, a_name, jg_jhrq, jg_rq, jg_note) values (?, "
             "?, ?, "
             "'100001', 'bench', ?, ?, '')");
    // The fixed 20 and 5 are pl_zsl and pl_dj, so each need adds 20 - 5 = 15 to the sum in
    // rawNeedTotals.
    Raw need("insert into jxc_planpl (gl_djh, g_sn, pl_gsn, pl_sl, pl_zsl, ck_sn, pl_cb, pl_dj, pl_zcb) "
             "values (?, "
             "?, ?, 2, 20, '100001', ?, 5, 2)");
    Raw purchase("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, u_sn, j_jhrq, j_status) values (?, ?, '100001', "
                 "'100001', ?, 1)");
    Raw purchaseLine(
        "insert into jxc_jhsp (j_sn, g_sn, dw_name, jh_sl, jh_rksl, jh_qxsl, t_ph, t_scrq) values "
        "(?, ?, '个', 10, ?, 0, ?, ?)");
    // Runs on across all sales documents, starting at 1 for the first line. It goes into the sales
    // line's id2 and into pl_cb of its needs, which ties a need to one line.
    sqlite3_int64 line = 0;
    for (int d = 0; d < documents; ++d) {
        const std::string date = dateOf(d);
        // The large base keeps the numbers at one length, so ordering them as text, as
        // rawPlanLines does, follows the order of d.
        const std::string number = "XS" + std::to_string(1600000000LL + d);
        const std::string partner = code("K", d % 100);
        sale.text(1, number).text(2, partner).text(3, date).text(4, "MO" + std::to_string(d)).run();
        plan.text(1, number)
            .text(2, "MO" + std::to_string(d))
            .text(3, partner)
            .text(4, date)
            .text(5, date)
            .run();
        // Sales take the odd positions and purchases the even ones, so no two entries share one:
        // document 0 gets 1 and 2, document 1 gets 3 and 4.
        queue.text(1, number).integer(2, 2 * d + 1).run();
        for (int l = 0; l < linesPerDocument; ++l) {
            ++line;
            // Walks through the products five at a time. With 500 products, document 100 starts
            // again at P00000, so customer d % 100 orders the same five products each time.
            const std::string product = code("P", (d * linesPerDocument + l) % products);
            saleLine.text(1, number)
                .text(2, product)
                .number(3, l % 3 == 0 ? 10 : 0)
                .integer(4, line)
                .text(5, date);
            saleLine.text(6, date).run();
            for (int m = 0; m < materialsPerProduct; ++m)
                need.text(1, number)
                    .text(2, product)
                    .text(3, code("M", (d * 7 + l * 3 + m) % materials))
                    .integer(4, line)
                    .run();
        }
        const std::string order = "CJ" + std::to_string(1600000000LL + d);
        purchase.text(1, order).text(2, code("S", d % 100)).text(3, date).run();
        queue.text(1, order).integer(2, 2 * d + 2).run();
        for (int l = 0; l < linesPerDocument; ++l)
            purchaseLine.text(1, order)
                .text(2, code("M", (d + l) % materials))
                .number(3, l % 3 == 0 ? 10 : 0)
                .text(4, date)
                .text(5, date)
                .run();
    }
    // The sales lines' own id is their link key, as the check leaves it.
    rawExec("update jxc_lsxssp set id2=id");
    tx.commit();
}

// The two ends enclose all the generated dates, so the date condition is evaluated but excludes
// nothing. 9999-12-31 is also the highest date that still compares correctly as yyyy-MM-dd text.
const QDate allBegin(2000, 1, 1);
const QDate allEnd(9999, 12, 31);

// The select must have exactly two placeholders, the first and then the last date, and must return
// the rows of the view at this index; otherwise the two times would not measure the same work.
void compare(forms::QueryForm& form, int index, const char* what, const char* sql, int runs) {
    form.setCurrentView(index);
    const ReadComparison r = compareViewWith(form, index, allBegin, allEnd, sql, what, runs);
    printComparison(what, r.rows, r.timing);
}

// The header and the lines are inner joins, since an entry without them has nothing to show; the
// names are left joins, so a missing partner or goods record leaves a blank instead of losing the
// line.
const char* const rawSalesOpen =
    "select q.id, q.plan_sort, q.plan_note, q.plan_up, q.plan_down, q.gl_djh, h.ls_xsrq, k.kh_name, "
    "u.u_name, "
    "l.g_sn, g.g_name, l.dw_name, g.gg_name, g.color_name, l.ls_sl, l.ls_cksl, l.ls_qxsl, "
    "l.ls_sl-l.ls_cksl-l.ls_qxsl, "
    "l.t_yjrq, l.t_jhrq, c.ck_name, h.ls_fdmc, q.jg_ddbh, l.id from jxc_planpd q join jxc_lsxsd h on "
    "h.gl_djh=q.gl_djh join jxc_lsxssp l on l.gl_djh=q.gl_djh left join jxc_khxx k on k.kh_sn=h.kh_sn left "
    "join "
    "jxc_user u on u.u_sn=h.u_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_goods g on "
    "g.g_sn=l.g_sn "
    "where q.plan_flag=0 and l.ls_sl>l.ls_cksl+l.ls_qxsl and l.ls_dhbz=0 and h.ls_xsrq>=? and h.ls_xsrq<=? "
    "order by q.plan_sort, q.id, l.id";
// Negates the whole open condition, so a line counted here is not in the open list. A group has
// one customer and one goods code, so max() merely picks up their names without widening the
// grouping. At full size this gives 100 customers times 2 delivered products, 200 rows, each
// summing 200 lines of 10 to 2,000.
const char* const rawSalesTotals =
    "select h.kh_sn, l.g_sn, l.dw_name, sum(l.ls_sl), sum(l.ls_cksl), sum(l.ls_qxsl), "
    "sum(l.ls_sl-l.ls_cksl-l.ls_qxsl), max(k.kh_name), max(g.g_name) from jxc_planpd q join jxc_lsxsd h on "
    "h.gl_djh=q.gl_djh join jxc_lsxssp l on l.gl_djh=q.gl_djh left join jxc_khxx k on k.kh_sn=h.kh_sn left "
    "join "
    "jxc_goods g on g.g_sn=l.g_sn where not (q.plan_flag=0 and l.ls_sl>l.ls_cksl+l.ls_qxsl and l.ls_dhbz=0) "
    "and "
    "h.ls_xsrq>=? and h.ls_xsrq<=? group by l.g_sn, h.kh_sn, l.dw_name order by h.kh_sn, l.g_sn";
// Unlike the sales select, the open condition here compares quantities alone, with no flag beside
// them.
const char* const rawPurchaseOpen =
    "select q.id, q.plan_sort, q.plan_note, q.plan_up, q.plan_down, q.gl_djh, h.j_jhrq, s.ghs_name, "
    "u.u_name, "
    "l.g_sn, g.g_name, l.dw_name, g.gg_name, g.color_name, l.jh_sl, l.jh_rksl, l.jh_qxsl, "
    "l.jh_sl-l.jh_rksl-l.jh_qxsl, l.t_ph, l.t_scrq, c.ck_name, l.id from jxc_planpd q join jxc_jhd h on "
    "h.j_sn=q.gl_djh join jxc_jhsp l on l.j_sn=q.gl_djh left join jxc_ghsxx s on s.ghs_sn=h.ghs_sn left join "
    "jxc_user u on u.u_sn=h.u_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_goods g on "
    "g.g_sn=l.g_sn "
    "where q.plan_flag=0 and l.jh_sl>l.jh_rksl+l.jh_qxsl and h.j_jhrq>=? and h.j_jhrq<=? "
    "order by q.plan_sort, q.id, l.id";
// At full size, 1,000 materials times the 2 received lines give 2,000 groups, each with 20 lines
// of 10, or 200 in all.
const char* const rawPurchaseTotals =
    "select h.ghs_sn, l.g_sn, l.dw_name, sum(l.jh_sl), sum(l.jh_rksl), sum(l.jh_qxsl), "
    "sum(l.jh_sl-l.jh_rksl-l.jh_qxsl), max(s.ghs_name), max(g.g_name) from jxc_planpd q join jxc_jhd h on "
    "h.j_sn=q.gl_djh join jxc_jhsp l on l.j_sn=q.gl_djh left join jxc_ghsxx s on s.ghs_sn=h.ghs_sn left join "
    "jxc_goods g on g.g_sn=l.g_sn where not (q.plan_flag=0 and l.jh_sl>l.jh_rksl+l.jh_qxsl) and "
    "h.j_jhrq>=? and h.j_jhrq<=? group by l.g_sn, h.ghs_sn, l.dw_name order by h.ghs_sn, l.g_sn";
// Goes from the plan straight to the sales lines without the queue table, and filters on the
// plan's own date. fill writes one plan per sale, so no line appears twice.
const char* const rawPlanLines = "select l.id, l.id2, p.kh_sn, k.kh_name, l.gl_djh, p.jg_ddh, l.g_sn, "
                                 "g.g_name, l.dw_name, l.ls_sl, l.ls_cksl, "
                                 "p.jg_rq, l.t_yjrq, l.t_jhrq, u.u_name, p.a_name, p.jg_note, p.jg_jsyq from "
                                 "jxc_plan p join jxc_lsxssp l on "
                                 "l.gl_djh=p.gl_djh left join jxc_goods g on g.g_sn=l.g_sn left join "
                                 "jxc_khxx k on k.kh_sn=p.kh_sn left join "
                                 "jxc_user u on u.u_sn=p.u_sn where l.ls_sl>l.ls_cksl+l.ls_qxsl and "
                                 "l.ls_dhbz=0 and p.jg_rq>=? and p.jg_rq<=? "
                                 "order by l.gl_djh desc, l.g_sn";
// Document, product and id2 together tie a need to its one sales line, so it is summed once and
// only while that line is open. The stock is taken with max(), because the join repeats the same
// stock row for each need and a sum would multiply it.
const char* const rawNeedTotals =
    "select n.pl_gsn, n.ck_sn, max(m.g_name), sum(n.pl_zsl-n.pl_dj), max(s.kc_sl), max(c.ck_name) from "
    "jxc_planpl n "
    "join jxc_plan p on p.gl_djh=n.gl_djh join jxc_lsxssp l on l.gl_djh=n.gl_djh and l.g_sn=n.g_sn and "
    "l.id2=n.pl_cb join jxc_kcsp s on s.g_sn=n.pl_gsn and s.ck_sn=n.ck_sn left join jxc_goods m on "
    "m.g_sn=n.pl_gsn left join jxc_ckxx c on c.ck_sn=n.ck_sn where l.ls_sl>l.ls_cksl+l.ls_qxsl and "
    "l.ls_dhbz=0 "
    "and p.jg_rq>=? and p.jg_rq<=? group by n.pl_gsn, n.ck_sn order by n.pl_gsn, n.ck_sn";

} // namespace

int main(int argc, char** argv) {
    // Line buffering makes each finished line appear at once, even when the output goes to a pipe
    // or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains("--quick");
    // The quick switch lowers only the number of runs; the amount of data stays the same.
    const int runs = bench::runsOf(quick ? 3 : 7);
    // Declared before the data module, so the directory is removed only after the module that
    // holds the database connection is destroyed.
    QTemporaryDir folder;
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.open(folder.path() + "/bench.mdb", QString(),
                            db::Connection::OpenMode::CreateIfMissing);
    // All the tables come first, because the settings update and fill both write into them.
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    // Written before loadSystemParams, so that the parameters it loads already include these
    // values.
    connection().exec("update jxc_xtcs set cs_cbjs=2, cs_xsws=2, cs_cgyh=0, cs_scjh=1");
    business::loadSystemParams();
    signIn("bench");

    std::printf("filling %d queued sales and %d queued purchase lines, %d material needs ...\n",
                documents * linesPerDocument, documents * linesPerDocument,
                documents * linesPerDocument * materialsPerProduct);
    QElapsedTimer filling;
    filling.start();
    fill();
    std::printf("fill %.1f s\n\n", filling.nsecsElapsed() / 1e9);

    // Registration has to come before the formAs calls, which look the forms up by name.
    outsourcing::registerOutsourcingForms();
    std::printf("median (range) of %d interleaved runs, all time\n", runs);
    using Q = outsourcing::QueueForm;
    auto* sales = ui::FormRegistry::instance().formAs<Q>("TF_Xspd");
    sales->runActivation();
    compare(*sales, Q::Open, "sales queue, open lines", rawSalesOpen, runs);
    // compare selects the view, but the tab control is turned here, so that the second tab is in
    // front while its summary is measured.
    sales->cxTab->setCurrentIndex(1);
    compare(*sales, Q::HistorySummary, "sales queue, history totals", rawSalesTotals, runs);
    auto* purchases = ui::FormRegistry::instance().formAs<Q>("TF_Cgpd");
    purchases->runActivation();
    compare(*purchases, Q::Open, "purchase queue, open lines", rawPurchaseOpen, runs);
    purchases->cxTab->setCurrentIndex(1);
    compare(*purchases, Q::HistorySummary, "purchase queue, history totals", rawPurchaseTotals, runs);

    using P = outsourcing::TF_PlanCx;
    // Follows the same steps as the queues: fetch, activate, measure the first tab, then turn to
    // the second.
    auto* plans = ui::FormRegistry::instance().formAs<P>("TF_PlanCx");
    plans->runActivation();
    compare(*plans, P::PlanLines, "plan query, tab 1 单据表", rawPlanLines, runs);
    plans->cxTab->setCurrentIndex(1);
    compare(*plans, P::NeedSummary, "plan query, tab 2 汇总表", rawNeedTotals, runs);
    // The registry is a singleton that outlives the locals of main, so its forms are dropped here,
    // while the application object and the database connection still exist.
    ui::FormRegistry::instance().forgetForms();
    return 0;
}
