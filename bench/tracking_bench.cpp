// Times the document tracking form over 100,000 checked sales documents with 300,000 lines, four
// in five carrying a manufacturing-order number, and the documents serving those orders: 20,000
// processing orders with their product lines, 10,000 processed-product receipts, 20,000
// outsourced processing rows, 10,000 outsourced receipts and 10,000 goods issue notes. Each case
// runs through the form as the operator does (the tab's query into its grid):
//   - the sales orders of the last month;
//   - the tracking of one order over all time (what "查看明细" shows);
//   - the tracking of every order of the last month;
// against raw SQLite running the same select over the same rows and reading every column. The
// sides run interleaved; each figure is the median and range.
//   bench/tracking_bench [--quick] [FILE]   (FILE is filled once and reused)
#include "benchshop.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "forms/conditions.h"
#include "outsourcing/cpzz.h"
#include "outsourcing/outsourcingforms.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstring>

using namespace bench;

namespace {

// Builds a linked sales history whose numbers and dates are computed from row indexes, so expected
// matches can be worked out by hand. main opens the database, creates and fills the tables when
// the file is new, loads the system settings, and only then obtains the form. compare puts one
// question to the form and to a hand-written select through rawRead, and throws if the row counts
// differ. The number and date helpers serve fill and main alike, so a changed format changes both
// the stored rows and the order number searched for.
const int salesDocuments = bench::scaled(100000);
constexpr int linesPerDocument = 3;
const int processingOrders = bench::scaled(20000);
const int processedReceipts = bench::scaled(10000);
const int outsourcedRows = bench::scaled(20000);
const int outsourcedReceipts = bench::scaled(10000);
const int issueNotes = bench::scaled(10000);
const int customers = bench::scaled(1000);
const int goodsCount = bench::scaled(2000);
// At 560 this is twenty 28-day months, so the history ends on 2025-08-28. The fixed dates of the
// last month in main rest on that figure.
const int days = bench::scaled(560);

// Pads n with zeros to at least width digits: code("XS", 42, 8) gives XS00000042. While n fits the
// width, no number of a series contains another, which lets the keyword search for one order find
// just that order. The buffer holds 23 characters and snprintf cuts the rest.
std::string code(const char* prefix, int n, int width = 5) {
    char text[24];
    std::snprintf(text, sizeof text, "%s%0*d", prefix, width, n);
    return text;
}
// Sales document d is dated day d * days / salesDocuments from 2024-01-01 (28-day months).
std::string dateOf(int day) {
    char date[32];
    // Day 559 is month index 559 / 28 = 19, so the year is 2024 + 19 / 12 = 2025, the month 19 %
    // 12 + 1 = 8 and the day 559 % 28 + 1 = 28. Stopping at 28 keeps every date valid, February
    // included, without a calendar.
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", 2024 + day / 28 / 12, day / 28 % 12 + 1, day % 28 + 1);
    return date;
}
std::string salesDate(int d) {
    // Spreads the documents evenly, in number order. With 100,000 documents over 560 days,
    // document 50,000 falls on day 280, which is 2024-11-01, and those from 95,000 on fall in the
    // last month. As d stays below salesDocuments, the day stays below days.
    return dateOf(int(d * (long long)days / salesDocuments));
}
// Four in five sales documents carry an order number.
bool ordered(int d) {
    return d % 5 != 4;
}
std::string orderOf(int d) {
    return code("M", d, 6);
}
std::string salesNumber(int d) {
    return code("XS", d, 8);
}

// Rows are tied together by text keys rebuilt from an index, not by ids read back. The moduli used
// further down must therefore match the loops here: five warehouses, ten users, ten departments. A
// larger modulus would give documents whose names the left joins cannot find.
void fill() {
    // One transaction holds the whole fill; otherwise SQLite would commit each insert on its own,
    // which is far slower for this many rows.
    rawExec("begin");
    Raw warehouse("insert into jxc_ckxx (ck_sn, ck_name) values (?, ?)");
    for (int w = 0; w < 5; ++w)
        warehouse.text(1, std::to_string(100001 + w)).text(2, "仓库" + std::to_string(w + 1)).run();
    Raw customer("insert into jxc_khxx (kh_sn, kh_name, kh_jm) values (?, ?, ?)");
    for (int c = 0; c < customers; ++c)
        customer.text(1, code("C", c)).text(2, "客户" + std::to_string(c)).text(3, code("kh", c)).run();
    Raw user("insert into jxc_user (u_sn, u_name, u_jm) values (?, ?, ?)");
    for (int u = 0; u < 10; ++u)
        user.text(1, code("U", u)).text(2, "业务员" + std::to_string(u)).text(3, code("ywy", u)).run();
    Raw department("insert into jxc_dept (de_sn, de_name) values (?, ?)");
    for (int e = 0; e < 10; ++e)
        department.text(1, code("D", e)).text(2, "车间" + std::to_string(e)).run();
    Raw goods(
        "insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, g_kc, g_jy) values (?, ?, ?, '个', "
        "'M6', 100, 0)");
    for (int g = 0; g < goodsCount; ++g)
        goods.text(1, code("G", g)).text(2, bench::shop::goodsName(g)).text(3, code("sp", g)).run();

    auto goodsOf = [](int n) { return code("G", int((n * 7919LL) % goodsCount)); };
    auto warehouseOf = [](int n) { return std::to_string(100001 + n % 5); };
    Raw header(
        "insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, "
        "ls_fdmc, ls_ckrq, ls_status) values (?, ?, ?, ?, 300, 300, ?, '', 'bench', ?, ?, 1)");
    Raw line(
        "insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_je, ls_zje, a_name, id2, t_ph) values (?, ?, "
        "10, ?, ?, ?, 'bench', ?, ?)");
    for (int d = 0; d < salesDocuments; ++d) {
        // A document without an order stores an empty string here, in the header and in its lines.
        // The selects leave it out by testing for empty text, not only for null.
        const std::string order = ordered(d) ? orderOf(d) : std::string();
        header.text(1, salesNumber(d))
            .text(2, code("C", d % customers))
            .text(3, warehouseOf(d))
            .text(4, salesDate(d))
            .text(5, code("U", d % 10))
            .text(6, order)
            .text(7, salesDate(d))
            .run();
        for (int l = 0; l < linesPerDocument; ++l) {
            const int n = d * linesPerDocument + l;
            line.text(1, salesNumber(d))
                .text(2, goodsOf(n))
                .number(3, 1 + l)
                .number(4, 10.0 * (1 + l))
                .number(5, 10.0 * (1 + l))
                .integer(6, n + 1)
                .text(7, order)
                .run();
        }
    }
    // The documents serving the orders, each dated a few days after its sales document. Document
    // k serves the ordered sales document spread over the whole history.
    auto servedOf = [](int k, int count) {
        // With 20,000 documents over 100,000 sales, k = 3 serves sales document 15. Where the
        // division lands on a document without an order, the one before it always has one, because
        // only remainder 4 of 5 goes without; d is then at least 4, so the step back cannot go
        // negative.
        int d = int(k * (long long)salesDocuments / count);
        if (!ordered(d)) --d;
        return d;
    };
    Raw processing("insert into jxc_scjgd (gl_djh, ck_sn, de_sn, jg_scrq, jg_note, jg_status, u_sn, a_name) "
                   "values (?, ?, ?, ?, '', ?, ?, 'bench')");
    Raw product(
        "insert into jxc_scjgdlb (gl_djh, g_sn, jg_sl, jg_rksl, jg_zzdh, pl_flag, a_name) values (?, ?, 5, "
        "0, ?, '1', 'bench')");
    for (int k = 0; k < processingOrders; ++k) {
        const int d = servedOf(k, processingOrders);
        processing.text(1, code("JG", k, 8))
            .text(2, warehouseOf(k))
            .text(3, code("D", k % 10))
            .text(4, salesDate(d))
            .integer(5, k % 2)
            .text(6, code("U", k % 10))
            .run();
        // The order number on the product line is what ties a processing order to its sales
        // document. The goods come from k, not from the goods sold, so the tracking must not
        // expect the two to agree.
        product.text(1, code("JG", k, 8)).text(2, goodsOf(k)).text(3, orderOf(d)).run();
    }
    Raw receipt(
        "insert into jxc_jgrkd (gl_djh, ck_sn, de_sn, sc_rq, sc_status, u_sn, a_name) values (?, ?, ?, ?, "
        "?, ?, 'bench')");
    Raw received(
        "insert into jxc_jgrksp (gl_djh, g_sn, sc_sl, gl_djh2, a_name) values (?, ?, 5, ?, 'bench')");
    for (int r = 0; r < processedReceipts; ++r) {
        // Receipt 5 belongs to processing order 10. The receipts may number at most half the
        // processing orders, or the last ones would name orders that do not exist. The goods are
        // taken from k, not r, because the tracking joins a receipt to its order on both number
        // and goods.
        const int k = r * 2; // every other processing order
        receipt.text(1, code("JR", r, 8))
            .text(2, warehouseOf(k))
            .text(3, code("D", k % 10))
            .text(4, salesDate(servedOf(k, processingOrders)))
            .integer(5, r % 2)
            .text(6, code("U", r % 10))
            .run();
        received.text(1, code("JR", r, 8)).text(2, goodsOf(k)).text(3, code("JG", k, 8)).run();
    }
    Raw outsourced(
        "insert into jxc_wfjgd (gl_djh, g_sn, ghs_sn, de_sn, ck_sn, wf_fdrq, wf_sl, wf_status, wf_zzdh, "
        "u_sn, a_name) values (?, ?, '100001', ?, '', ?, 5, ?, ?, ?, 'bench')");
    for (int k = 0; k < outsourcedRows; ++k) {
        const int d = servedOf(k, outsourcedRows);
        outsourced.text(1, code("WF", k, 8))
            .text(2, goodsOf(k + 1))
            .text(3, code("D", k % 10))
            .text(4, salesDate(d))
            .integer(5, k % 2)
            .text(6, orderOf(d))
            .text(7, code("U", k % 10))
            .run();
    }
    Raw outsourcedReceipt(
        "insert into jxc_wfshd (gl_djh, g_sn, ck_sn, ws_shrq, ws_sl, ws_status, u_sn, a_name, "
        "gl_djh2) values (?, ?, ?, ?, 5, ?, ?, 'bench', ?)");
    for (int r = 0; r < outsourcedReceipts; ++r) {
        // The same pairing as for the processed receipts: goodsOf(k + 1) repeats the formula of
        // the outsourced row k, since the join needs equal goods as well as an equal number.
        const int k = r * 2;
        outsourcedReceipt.text(1, code("WS", r, 8))
            .text(2, goodsOf(k + 1))
            .text(3, warehouseOf(k))
            .text(4, salesDate(servedOf(k, outsourcedRows)))
            .integer(5, r % 2)
            .text(6, code("U", r % 10))
            .text(7, code("WF", k, 8))
            .run();
    }
    Raw note(
        "insert into jxc_ckd (gl_djh, ck_rq, ck_sn, kh_sn, u_sn, a_name, ck_status) values (?, ?, ?, ?, ?, "
        "'bench', ?)");
    Raw issued(
        "insert into jxc_cksp (gl_djh, ck_sl, g_sn, a_name, gl_djh2, id2) values (?, 1, ?, 'bench', ?, ?)");
    for (int n = 0; n < issueNotes; ++n) {
        const int d = servedOf(n, issueNotes);
        note.text(1, code("CK", n, 8))
            .text(2, salesDate(d))
            .text(3, warehouseOf(d))
            .text(4, code("C", d % customers))
            .text(5, code("U", n % 10))
            .integer(6, n % 2)
            .run();
        // Issues the first line of the sales document: document 10 has its first line at n = 30,
        // so the goods are goodsOf(30) and id2 is 31. The tracking finds the issue through id2,
        // not through the sales number stored beside it.
        issued.text(1, code("CK", n, 8))
            .text(2, goodsOf(d * linesPerDocument))
            .text(3, salesNumber(d))
            .integer(4, d * linesPerDocument + 1)
            .run();
    }
    rawExec("commit");
    // Gathers index statistics once the rows are in, so that SQLite's planner chooses its plans
    // from the real table sizes.
    rawExec("analyze");
}

// ---- the raw selects: the same rows as the form's ----

const char* const rawOrders =
    "select d.*, k.kh_name, c.ck_name, u.u_name from jxc_lsxsd d left join jxc_khxx k on k.kh_sn = d.kh_sn "
    "left join jxc_ckxx c on c.ck_sn = d.ck_sn left join jxc_user u on u.u_sn = d.u_sn where d.ls_xsrq >= ? "
    "and d.ls_xsrq <= ? and d.ls_status = 1 and coalesce(d.ls_fdmc, '') <> '' order by d.id desc";

// The six kinds, each bound to the sales documents followed (period, then the number contained).
std::string rawTracking(bool keyword) {
    // The period and the keyword test the sales document f in all six selects, never the date or
    // number of the serving document. Each use adds two placeholders, or four with a keyword, and
    // compare supplies the values in that order.
    const std::string followed =
        std::string("f.ls_xsrq >= ? and f.ls_xsrq <= ? and f.ls_status = 1") +
        (keyword ? " and (f.gl_djh like ? escape '\\' or f.ls_fdmc like ? escape '\\')" : "");
    // Inside this function the name means this string and hides the function ordered(). The five
    // serving selects use it so that an empty order number cannot join to rows whose order number
    // is empty too.
    const std::string ordered = followed + " and coalesce(f.ls_fdmc, '') <> ''";
    // The first select takes every followed sale, with or without an order number, and names the
    // columns that the final order by uses. dsort puts the sales lines of an order ahead of its
    // other documents. union drops equal rows, such as a serving row reached through two sales
    // documents with the same order number. In the last select the cross joins make SQLite go from
    // sale to line to issue line to note in the written order.
    return "select * from (select f.gl_djh, f.ls_fdmc as zzdh, f.ls_xsrq as rq, s.g_sn, g.g_name, "
           "k.kh_name as danwei, c.ck_name, s.ls_sl, '商品销售' as djlx, '已排单' as zt, g.dw_name, "
           "g.gg_name, u.u_name, 1 as dsort from jxc_lsxsd f join jxc_lsxssp s on s.gl_djh = f.gl_djh "
           "join jxc_goods g on g.g_sn = s.g_sn left join jxc_khxx k on k.kh_sn = f.kh_sn left join "
           "jxc_ckxx c on c.ck_sn = f.ck_sn left join jxc_user u on u.u_sn = f.u_sn where " +
           followed +
           " union select o.gl_djh, p.jg_zzdh, o.jg_scrq, p.g_sn, g.g_name, d.de_name, c.ck_name, "
           "p.jg_sl, '产品加工', case when o.jg_status = 0 then '待加工' else '已加工' end, g.dw_name, "
           "g.gg_name, u.u_name, 2 from jxc_scjgd o join jxc_scjgdlb p on p.gl_djh = o.gl_djh join "
           "jxc_goods g on g.g_sn = p.g_sn join jxc_lsxsd f on f.ls_fdmc = p.jg_zzdh left join jxc_dept "
           "d on d.de_sn = o.de_sn left join jxc_ckxx c on c.ck_sn = o.ck_sn left join jxc_user u on "
           "u.u_sn = o.u_sn where " +
           ordered +
           " union select r.gl_djh, p.jg_zzdh, r.sc_rq, l.g_sn, g.g_name, '', c.ck_name, l.sc_sl, "
           "'产品入库', case when r.sc_status = 0 then '待入库' else '已入库' end, g.dw_name, "
           "g.gg_name, u.u_name, 4 from jxc_jgrkd r join jxc_jgrksp l on l.gl_djh = r.gl_djh join "
           "jxc_goods g on g.g_sn = l.g_sn join jxc_scjgdlb p on p.gl_djh = l.gl_djh2 and p.g_sn = "
           "l.g_sn join jxc_lsxsd f on f.ls_fdmc = p.jg_zzdh left join jxc_ckxx c on c.ck_sn = r.ck_sn "
           "left join jxc_user u on u.u_sn = r.u_sn where " +
           ordered +
           " union select w.gl_djh, w.wf_zzdh, w.wf_fdrq, w.g_sn, g.g_name, d.de_name, '', w.wf_sl, "
           "'外发加工', case when w.wf_status = 0 then '待外发' else '已外发' end, g.dw_name, "
           "g.gg_name, u.u_name, 6 from jxc_wfjgd w join jxc_goods g on g.g_sn = w.g_sn join jxc_lsxsd "
           "f on f.ls_fdmc = w.wf_zzdh left join jxc_dept d on d.de_sn = w.de_sn left join jxc_user u "
           "on u.u_sn = w.u_sn where " +
           ordered +
           " union select r.gl_djh, w.wf_zzdh, r.ws_shrq, r.g_sn, g.g_name, d.de_name, c.ck_name, "
           "r.ws_sl, '外发收货', case when r.ws_status = 0 then '待收货' else '已收货' end, g.dw_name, "
           "g.gg_name, u.u_name, 8 from jxc_wfshd r join jxc_goods g on g.g_sn = r.g_sn join jxc_wfjgd "
           "w on w.gl_djh = r.gl_djh2 and w.g_sn = r.g_sn join jxc_lsxsd f on f.ls_fdmc = w.wf_zzdh "
           "left join jxc_dept d on d.de_sn = w.de_sn left join jxc_ckxx c on c.ck_sn = r.ck_sn left "
           "join jxc_user u on u.u_sn = r.u_sn where " +
           ordered +
           " union select n.gl_djh, f.ls_fdmc, n.ck_rq, i.g_sn, g.g_name, k.kh_name, c.ck_name, "
           "i.ck_sl, '商品出库', case when n.ck_status = 0 then '待出库' else '已出库' end, g.dw_name, "
           "g.gg_name, u.u_name, 10 from jxc_lsxsd f cross join jxc_lsxssp s cross join jxc_cksp i "
           "cross join jxc_ckd n join jxc_goods g on g.g_sn = i.g_sn left join jxc_khxx k on k.kh_sn = "
           "n.kh_sn left join jxc_ckxx c on c.ck_sn = n.ck_sn left join jxc_user u on u.u_sn = n.u_sn "
           "where s.gl_djh = f.gl_djh and i.id2 = s.id2 and n.gl_djh = i.gl_djh and " +
           ordered + ") order by zzdh, dsort, g_sn, rq";
}

// Every column of every row read, as the grid would have it.
long long rawRead(const std::string& sql, const std::vector<std::string>& values) {
    // The statement is built on each call, so that work is inside the timed run. Values are bound
    // by position, counted from 1, and must come in the order of the placeholders.
    Raw select(sql.c_str());
    for (size_t i = 0; i < values.size(); ++i)
        select.text(int(i + 1), values[i]);
    long long rows = 0;
    const int columns = sqlite3_column_count(select.handle());
    while (sqlite3_step(select.handle()) == SQLITE_ROW) {
        ++rows;
        // Asking for the text makes SQLite convert numeric columns too; the result is dropped, as
        // only the cost of reading counts.
        for (int c = 0; c < columns; ++c)
            sqlite3_column_text(select.handle(), c);
    }
    return rows;
}

// Runs one case and prints it. The sql must have exactly the placeholders built up here: rawOrders
// has only the two dates, so it goes with an empty keyword.
void compare(outsourcing::TF_Cpzz& form, int index, const char* what, const QDate& begin, const QDate& end,
             const QString& keyword, const std::string& sql, int runs) {
    const std::string b = forms::periodStart(begin).toStdString(), e = forms::periodEnd(end).toStdString();
    std::vector<std::string> values;
    const std::string pattern = "%" + keyword.toStdString() + "%";
    // The tracking binds its values once per select: 6 * 4 = 24 with a keyword, 12 without. The
    // keyword is wrapped in percent signs as it stands, so it must hold no LIKE wildcard or
    // backslash.
    const int parts = index == outsourcing::TF_Cpzz::trackingView ? 6 : 1;
    for (int p = 0; p < parts; ++p) {
        values.insert(values.end(), {b, e});
        if (!keyword.isEmpty()) values.insert(values.end(), {pattern, pattern});
    }
    long long ourRows = 0, rawRows = 0;
    const Comparison r = interleaved(
        runs, [] {},
        [&] {
            // Setting the view, the keyword and the period is timed along with the search. The
            // keyword goes in even when empty, which clears what the case before left in the
            // field.
            form.setCurrentView(index);
            (index == outsourcing::TF_Cpzz::ordersView ? form.tKey : form.tkey2)->setText(keyword);
            form.setPeriod(index, begin, end);
            form.search(index);
            ourRows = form.view(index).grid->shownRowCount();
        },
        [&] { rawRows = rawRead(sql, values); });
    // Times are comparable only if both sides answered the same question, so a differing count
    // ends the run before anything is printed for the case.
    if (ourRows != rawRows)
        throw std::runtime_error(std::string(what) + ": the form and raw SQLite list different rows (" +
                                 std::to_string(ourRows) + " against " + std::to_string(rawRows) + ")");
    char label[96];
    std::snprintf(label, sizeof label, "%s, %lld rows", what, ourRows);
    printComparison(label, r);
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Qt reads this when the application object is built, so it has to come first; the form then
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains("--quick");
    const int runs = bench::runsOf(quick ? 3 : 7);
    // A file named on the command line is filled once and reused by later runs.
    QTemporaryDir folder;
    // Skips the program name and whatever starts with a dash, so "--quick data.mdb" leaves
    // data.mdb. Only the first name left is used.
    const QStringList files = app.arguments().mid(1).filter(QRegularExpression("^[^-]"));
    const QString path = files.isEmpty() ? folder.path() + "/bench.mdb" : files.first();
    // Taken before the open below, which creates a missing file. Only existence is tested, so a
    // reused file must come from a completed fill of the same sizes.
    const bool filled = !files.isEmpty() && QFileInfo::exists(path);
    schema::setProductInfo();
    // Declared after the temporary folder, so it is destroyed first, before the folder is removed.
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.open(path, QString(), db::Connection::OpenMode::CreateIfMissing);
    if (!filled)
        for (const schema::TableLayout& layout : schema::tableLayouts())
            schema::createTable(layout.name);
    // Has to precede the load of the parameters, which would otherwise not see these values. It
    // runs for a reused file as well.
    connection().exec("update jxc_xtcs set cs_cgyh=0, cs_hs=1");
    business::loadSystemParams();
    business::session().a_sn = "100001";
    business::session().a_name = "bench";
    business::session().r_sn = "100001";
    business::systemParams().canSeeSalePrice = true;

    if (!filled) {
        std::printf("filling %d sales documents with %d lines and the documents serving their orders ...\n",
                    salesDocuments, salesDocuments * linesPerDocument);
        QElapsedTimer filling;
        filling.start();
        fill();
        std::printf("fill %.1f s\n\n", filling.nsecsElapsed() / 1e9);
    }

    outsourcing::registerOutsourcingForms();
    auto* form = ui::FormRegistry::instance().formAs<outsourcing::TF_Cpzz>("TF_Cpzz");
    form->runActivation();
    std::printf("median (range) of %d interleaved runs\n", runs);
    using F = outsourcing::TF_Cpzz;
    const QDate monthBegin(2025, 8, 1), monthEnd(2025, 8, 28), historyBegin(2024, 1, 1),
        historyEnd(2025, 12, 31);
    compare(*form, F::ordersView, "sales orders, last month", monthBegin, monthEnd, QString(), rawOrders,
            runs);
    // Order M050000 when there are 100,000 documents. It should list eight rows: three sales lines
    // and one row from each of the other five kinds.
    const QString order = QString::fromStdString(orderOf(salesDocuments / 2));
    compare(*form, F::trackingView, "tracking one order, all time", historyBegin, historyEnd, order,
            rawTracking(true), runs);
    compare(*form, F::trackingView, "tracking every order, last month", monthBegin, monthEnd, QString(),
            rawTracking(false), runs);
    // Done while the application and the data module still exist; both are destroyed when main
    // returns.
    ui::FormRegistry::instance().forgetForms();
    return 0;
}
