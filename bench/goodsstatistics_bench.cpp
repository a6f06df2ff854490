// Times the goods purchase and sales statistics, the single-goods analysis, the sales ranking, the
// salesman views, the commissions, the operating statement and the business analysis over
// 1,000,000 stock-ledger rows of 10,000 goods from 1,000 suppliers, 60,000 purchase documents,
// 1,000,000 sales lines, 200,000 receivable rows and 20,000 other income and expense rows, each
// as the form opens it (the statement through the
// data layer into a query's rows, the analysis with its work rows), against raw SQLite running
// the grouped select over the same rows. Interleaved runs; prints the median and range of each
// and the ratio of the medians.
#include "benchshop.h"
#include "platform/db/query.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"
#include "statistics/businessanalysis.h"
#include "statistics/financialstatements.h"
#include "statistics/goodsstatistics.h"
#include "statistics/salesmanstatistics.h"
#include "statistics/salesranking.h"
#include "statistics/singlegoods.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

namespace {

// Read as a date-ordered stream: row i belongs to group i / 10 and to movement kind i % 10, so
// these rows make 100,000 groups of ten at full size.
const int ledgerRows = bench::scaled(1000000);
const int goodsCount = bench::scaled(10000);
const int suppliers = bench::scaled(1000);
const int customers = bench::scaled(1000);
constexpr int warehouses = 5;
// Twenty months of 28 days make 560 days, numbered 0 to 559. The fill loops below use the literal
// 560, so a change here must be carried there as well.
constexpr int months = 20;
// One document per ten ledger rows at full size. The ledger numbers its sales rows XS0 to XS99999
// by i / 10, and those numbers find their headers here. Fewer documents would make the salesman
// documents baseline, which joins on the number, drop ledger rows.
const int salesDocuments = bench::scaled(100000);
constexpr int linesPerDocument = 10;
constexpr int salesmen = 10;
// Two rows per sales document, a sale and a receipt. With more than twice the documents, the later
// rows would carry XS numbers that have no header and dates past the range of the sales.
const int receivableRows = bench::scaled(200000);
const int outsourcedPayables = bench::scaled(2000);
const int otherRows = bench::scaled(20000);
const int repeats = bench::runsOf(5);
const int purchases = bench::scaled(50000);
const int purchaseReturns = bench::scaled(10000);
const int salesReturns = bench::scaled(10000);

// The number is not padded, so text order puts G10 before G2. Rows match across tables because the
// same prefix and number are built again, as with the supplier code of a goods and of its ledger
// rows.
std::string code(const char* prefix, int n) {
    return prefix + std::to_string(n);
}

// Turns a day number counted from 2024-01-01 into text, with 28 days in every month so that each
// date exists, February included. Day 419 is month index 14, giving 2025-03-28, and day 420 gives
// 2025-04-01. The fixed-width form lets SQL compare dates as text.
std::string dateOf(int day) {
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", 2024 + day / 28 / 12, day / 28 % 12 + 1, day % 28 + 1);
    return date;
}

// Fills an empty database whose tables exist already. Everything is computed from loop counters,
// without random numbers, so two fills of the same size hold the same rows and their timings can
// be compared.
void fill() {
    // One transaction spans all inserts, because SQLite would otherwise commit each row by itself,
    // which is far slower for millions of rows. The inner block ends the life of the prepared
    // statements before the commit.
    bench::rawExec("begin");
    {
        bench::Raw warehouse("insert into jxc_ckxx (ck_sn, ck_name) values (?, ?)");
        for (int w = 0; w < warehouses; ++w)
            warehouse.text(1, std::to_string(100001 + w)).text(2, "仓库" + std::to_string(w + 1)).run();
        bench::Raw supplier("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, z_name, gt_name) values (?, ?, ?, '华东', "
                            "'批发')");
        for (int s = 0; s < suppliers; ++s)
            supplier.text(1, code("S", s)).text(2, "供货商" + std::to_string(s)).text(3, code("gh", s)).run();
        bench::Raw customer("insert into jxc_khxx (kh_sn, kh_name, kh_jm, z_name, kt_sn, kt_name) values (?, ?, ?, "
                            "'华东', '1', '零售')");
        for (int c = 0; c < customers; ++c)
            customer.text(1, code("C", c)).text(2, "客户" + std::to_string(c)).text(3, code("kh", c)).run();
        // Classes are numbered 1000 to 1019 and hang under parent 1. The goods below pick theirs
        // with 1000 + g % 20, so the 20 here and the 20 there have to agree.
        bench::Raw goodsClass("insert into jxc_goodsclass (gc_cid, gc_pid, gc_name, gc_sn) values (?, 1, ?, ?)");
        for (int c = 0; c < 20; ++c)
            goodsClass.integer(1, c + 2).text(2, "类别" + std::to_string(c)).text(3, std::to_string(1000 + c)).run();
        // Goods g belongs to class 1000 + g % 20 and supplier g % suppliers: G1042 gets class 1002
        // and, with 1,000 suppliers, S42. The stock of 100 and the cost of 6 repeat in jxc_kcsp
        // and in the ledger rows.
        bench::Raw goods("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, gc_sn, ghs_sn, g_kc, g_jy, "
                         "g_pjjj) values (?, ?, ?, '个', 'M6', ?, ?, 100, 0, 6)");
        for (int g = 0; g < goodsCount; ++g)
            goods.text(1, code("G", g))
                .text(2, bench::shop::goodsName(g))
                .text(3, code("sp", g))
                .text(4, std::to_string(1000 + g % 20))
                .text(5, code("S", g % suppliers))
                .run();
        // Salesmen by sales amount and by profit; some goods earn a commission of their own.
        bench::Raw user("insert into jxc_user (u_sn, u_name, u_jm, u_cg, u_xs, u_kc, u_jy, u_tcfs, u_tc, u_zdlr) values "
                        "(?, ?, ?, 1, 1, 1, 0, ?, 5, 1)");
        // Even salesmen get u_tcfs 0 and odd ones 1, all with u_tc 5. Five of the six commission
        // baselines ask for u_tcfs = 0 and so read the even half.
        for (int u = 0; u < salesmen; ++u)
            user.text(1, code("U", u)).text(2, "业务员" + std::to_string(u)).text(3, code("ywy", u)).integer(4, u % 2).run();
        // Matches goods numbers ending in 7, such as G7 and G1237, one in ten. They feed the
        // commission sources that ask for g_tclb other than 0.
        bench::rawExec("update jxc_goods set g_tclb = 1, g_tc = 2 where g_sn like 'G%7'");
        bench::Raw stock("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, '100001', 100, 100, 6)");
        for (int g = 0; g < goodsCount; ++g)
            stock.text(1, code("G", g)).run();

        // Ledger rows in date order: purchases and returns from the goods' supplier, sales and
        // returns to customers, and a few other movements.
        struct Kind {
            const char* flag;
            double sign;
        };
        // Indexed by i % 10, so a group of ten rows holds two purchases, four sales, one return of
        // each sort and two other movements. The sign makes returns negative, which lets a plain
        // sum over both flags of a pair give the net figure.
        const Kind kinds[] = {{"cj", 1}, {"xs", 1}, {"xs", 1}, {"xt", -1}, {"ct", -1},
                              {"xs", 1}, {"cj", 1}, {"xs", 1}, {"db", 1},  {"pd", 1}};
        bench::Raw ledger(
            "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, gg_name, dw_name, ck_sn, ck_name, "
            "ghs_sn, ghs_name, u_name, gl_dj, gl_cbj, gl_sl, gl_je, gl_taxje, gl_zje, gl_zcb, gl_lr, gl_kc, gl_pjjj, "
            "gl_kczje) values (?, ?, ?, ?, ?, ?, 'M6', '个', '100001', '仓库1', ?, ?, ?, 7, 6, ?, ?, ?, ?, ?, "
            "?, 100, 6, 600)");
        // Rows per day, 1,785 at full size. The division drops a remainder, so the last 400 rows
        // fall on day 560, which is 2025-09-01, a day past the twenty months. The ledger needs at
        // least 560 rows for this to be a usable divisor.
        const int perDay = ledgerRows / (months * 28);
        // Rows go in by ascending date, so a period covers a contiguous run of them: March 2025 is
        // days 392 to 419, or 49,980 rows at full size.
        for (int i = 0; i < ledgerRows; ++i) {
            // Each goods moves in every kind over the months.
            const int g = int(((i / 10) * 7919LL + (i % 10) * 13) % goodsCount);
            const Kind& kind = kinds[i % 10];
            // True for both cj and ct. The movements db and pd take the other branch, so they too
            // carry an XS number and a customer.
            const bool purchase = kind.flag[0] == 'c';
            // The size follows i % 5, so it is fixed per kind: position 3, a sales return, is
            // always -4. The five sales and return rows of a group net 2 + 3 - 4 + 1 + 3 = 5.
            const double quantity = kind.sign * (1 + i % 5);
            const std::string partner = purchase ? code("S", g % suppliers) : code("C", i % customers);
            // Amounts derive from price 7 and cost 6: 7 net, 0.91 tax, 7.91 gross, 6 cost and 1
            // profit per unit. A return of -4 gives -28, -3.64, -31.64, -24 and -4. Since there
            // are as many salesmen as kinds, i % salesmen ties each name to one kind, and the
            // sales and returns fall to salesmen 1, 2, 3, 5 and 7.
            ledger.text(1, kind.flag)
                .text(2, std::string(purchase ? "CJ" : "XS") + std::to_string(i / 10))
                .text(3, dateOf(i / perDay))
                .text(4, code("G", g))
                .text(5, bench::shop::goodsName(g))
                .text(6, code("sp", g))
                .text(7, partner)
                .text(8, purchase ? "供货商" : "客户")
                .text(9, "业务员" + std::to_string(i % salesmen))
                .number(10, quantity)
                .number(11, quantity * 7)
                .number(12, quantity * 0.91)
                .number(13, quantity * 7.91)
                .number(14, quantity * 6)
                .number(15, quantity)
                .run();
        }

        bench::Raw purchaseHeader("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_note, "
                                  "a_name, j_status) values (?, ?, '100001', ?, 100, 100, '100001', '', 'bench', 1)");
        // Spreads the documents evenly over the 560 days by integer division. At full size 2,500
        // of them fall in March 2025, d from 35000 to 37499.
        for (int d = 0; d < purchases; ++d)
            purchaseHeader.text(1, code("CJ", d))
                .text(2, code("S", d % suppliers))
                .text(3, dateOf(d * 560 / purchases))
                .run();
        bench::Raw returnHeader("insert into jxc_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_yfje, th_sfje, u_sn, th_note, "
                                "a_name, th_status) values (?, ?, '100001', ?, -10, -10, '100001', '', 'bench', 1)");
        for (int d = 0; d < purchaseReturns; ++d)
            returnHeader.text(1, code("CT", d))
                .text(2, code("S", d % suppliers))
                .text(3, dateOf(d * 560 / purchaseReturns))
                .run();

        // Sales documents of 2025 with their lines, and some returns.
        bench::Raw salesHeader("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_status, a_name, u_sn, ls_yfje, "
                               "ls_sfje) values (?, ?, '100001', ?, 1, 'bench', ?, 100, 90)");
        bench::Raw salesLine("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zje, a_name) values (?, ?, ?, ?, 'bench')");
        for (int d = 0; d < salesDocuments; ++d) {
            const std::string number = code("XS", d);
            salesHeader.text(1, number)
                .text(2, code("C", d % customers))
                .text(3, dateOf(336 + d * 224 / salesDocuments))
                .text(4, code("U", d % salesmen))
                .run();
            for (int l = 0; l < linesPerDocument; ++l) {
                // Walks the goods with the same multiplier over a running line number, so
                // successive lines name different goods and 10,000 of them cover the whole list at
                // full size.
                const int g = int(((d * linesPerDocument + l) * 7919LL) % goodsCount);
                salesLine.text(1, number).text(2, code("G", g)).number(3, 1 + l % 3).number(4, 10.0 * (1 + l % 3)).run();
            }
        }
        bench::Raw returnDocument("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_status, a_name) values (?, ?, "
                                  "'100001', ?, 1, 'bench')");
        // Quantity and amount of a sales return are stored positive here, whereas the ledger
        // stores its returns negative. A sum across both sources has to mind the sign.
        bench::Raw returnLine("insert into jxc_xsthsp (gl_djh, g_sn, th_sl, th_zje, a_name) values (?, ?, 1, 10, 'bench')");
        for (int d = 0; d < salesReturns; ++d) {
            const std::string number = code("XT", d);
            returnDocument.text(1, number)
                .text(2, code("C", d % customers))
                .text(3, dateOf(336 + d * 224 / salesReturns))
                .run();
            for (int l = 0; l < 5; ++l)
                returnLine.text(1, number).text(2, code("G", int(((d * 5 + l) * 7919LL) % goodsCount))).run();
        }
        // The customers' ledger: a row per sales document and as many receipts.
        bench::Raw receivable("insert into jxc_ysyfk (k_ghskh, a_name, u_sn, k_sfje, k_yhje, k_qcje, k_yfje, k_type, "
                              "k_djlx, k_flag, k_rq, gl_djh, k_ljje) values (?, 'bench', ?, ?, 0, 0, ?, 'kh', ?, 1, ?, ?, 0)");
        // Rows 2d and 2d + 1 share document d's customer, salesman and date. The sale owes 100
        // with 90 paid, and the receipt pays the other 10: rows 6 and 7 are XS3 and SK3, both of
        // customer C3.
        for (int r = 0; r < receivableRows; ++r) {
            const int d = r / 2;
            const bool sale = r % 2 == 0;
            receivable.text(1, code("C", d % customers))
                .text(2, code("U", d % salesmen))
                .number(3, sale ? 90 : 10)
                .number(4, sale ? 100 : 0)
                .text(5, sale ? "XS" : "SK")
                .text(6, dateOf(336 + d * 224 / salesDocuments))
                .text(7, sale ? code("XS", d) : code("SK", d))
                .run();
        }
        // The processors' payables of outsourced receipts, and other income and expenses.
        bench::Raw payable(
            "insert into jxc_ysyfk (k_ghskh, a_name, u_sn, k_sfje, k_yhje, k_qcje, k_yfje, k_type, "
            "k_djlx, k_flag, k_rq, gl_djh, k_ljje) values (?, 'bench', '100001', 60, 0, 0, 100, 'ghs', "
            "'WS', 1, ?, ?, 0)");
        // These rows differ from the customers' by k_type and by the WS prefix of the number, the
        // two things the last query of the operating statement's baseline selects on.
        for (int r = 0; r < outsourcedPayables; ++r)
            payable.text(1, code("S", r % suppliers))
                .text(2, dateOf(r * 560 / outsourcedPayables))
                .text(3, code("WS", r))
                .run();
        bench::Raw other(
            "insert into jxc_yyfy (fy_rq, gl_djh, fy_lx, fy_je, u_sn, fy_note, a_name, fy_sc) values (?, "
            "?, ?, ?, '100001', '', 'bench', ?)");
        const char* const incomes[] = {"利息", "租金收入", "补贴", "其他"};
        const char* const expenses[] = {"房租", "水电", "工资", "运费", "办公", "差旅", "招待", "税费"};
        // Every third row is income with a positive amount, the others are expenses with a
        // negative one: row 3 brings 23 and row 4 costs -54. A plain sum of fy_je therefore gives
        // the balance.
        for (int r = 0; r < otherRows; ++r) {
            const bool income = r % 3 == 0;
            other.text(1, dateOf(r * 560 / otherRows))
                .text(2, code(income ? "SR" : "FY", r))
                .text(3, income ? incomes[r % 4] : expenses[r % 8])
                .number(4, income ? 20 + r % 30 : -(50 + r % 100))
                .text(5, income ? "收入" : "费用")
                .run();
        }
        // One row per month and warehouse, 100 in all. The month key is the first seven characters
        // of the date, such as 2025-02 for m = 13.
        bench::Raw month("insert into jxc_kcjs (js_rq, ck_sn, js_sl, js_zje) values (?, ?, 1000, 6000)");
        for (int m = 0; m < months; ++m)
            for (int w = 0; w < warehouses; ++w)
                month.text(1, dateOf(m * 28).substr(0, 7)).text(2, std::to_string(100001 + w)).run();
    }
    bench::rawExec("commit");
}

// Runs a view's statement through a query as a form does and gives the row count. Opening the
// query is the work being timed; the count ends up in the printed table.
int ours(const db::Statement& statement) {
    db::Query list("Q_View1", &schema::database());
    list.setStatement(statement);
    list.open();
    return list.recordCount();
}

// Raw SQLite running the statement and reading every column of every row, as the view reads them.
int raw(const char* sql, const std::vector<std::string>& values) {
    bench::Raw select(sql);
    // SQLite numbers its parameters from 1, while the vector starts at 0. The values must stand in
    // the order of the question marks, and a period used twice in a statement has to be given
    // twice.
    for (size_t i = 0; i < values.size(); ++i)
        select.text(int(i + 1), values[i]);
    // All rows are kept until the end, so that the baseline also pays for storing its result. The
    // text has to be copied, since SQLite's pointer is valid only until the next step; a null
    // column stays an empty string.
    std::vector<std::vector<std::string>> rows;
    const int columns = sqlite3_column_count(select.handle());
    while (sqlite3_step(select.handle()) == SQLITE_ROW) {
        std::vector<std::string> row(columns);
        for (int c = 0; c < columns; ++c)
            if (const unsigned char* text = sqlite3_column_text(select.handle(), c))
                row[c] = reinterpret_cast<const char*>(text);
        rows.push_back(std::move(row));
    }
    sqlite3_reset(select.handle());
    return int(rows.size());
}

// The rows of a result and the sum of each of its columns, to set a view's figures against its
// baseline's.
struct Figures {
    int rows = 0;
    std::vector<double> sums;
};

// Adds up the named columns over all rows of the view's result. The order of the names must match
// the order of the positions given to rawFigures, because the sums are compared by index.
Figures oursFigures(const db::Statement& statement, const std::vector<const char*>& columns) {
    const db::ResultSet rows = schema::database().select(statement);
    Figures f{rows.recordCount(), std::vector<double>(columns.size())};
    for (int r = 0; r < rows.recordCount(); ++r)
        for (size_t c = 0; c < columns.size(); ++c)
            f.sums[c] += rows.valueAt(r, rows.columnIndex(columns[c])).toDouble();
    return f;
}

// Columns are given by position, counted from 0 as SQLite does for results, so reordering a
// baseline's select list means changing the positions too. A null counts as 0 in the sums.
Figures rawFigures(const char* sql, const std::vector<std::string>& values, const std::vector<int>& columns) {
    bench::Raw select(sql);
    for (size_t i = 0; i < values.size(); ++i)
        select.text(int(i + 1), values[i]);
    Figures f{0, std::vector<double>(columns.size())};
    while (sqlite3_step(select.handle()) == SQLITE_ROW) {
        ++f.rows;
        for (size_t c = 0; c < columns.size(); ++c)
            f.sums[c] += sqlite3_column_double(select.handle(), columns[c]);
    }
    sqlite3_reset(select.handle());
    return f;
}

void requireSameFigures(const char* what, const Figures& ours, const Figures& raw) {
    bool same = ours.rows == raw.rows && ours.sums.size() == raw.sums.size();
    for (size_t c = 0; same && c < ours.sums.size(); ++c)
        same = std::fabs(ours.sums[c] - raw.sums[c]) <= 1e-6 * std::max(1.0, std::fabs(raw.sums[c]));
    // Nothing in main catches this, so a mismatch ends the program before any timing is printed.
    if (!same) throw std::runtime_error(std::string(what) + ": the view and its baseline give other figures");
}

// The fair baselines of two statistics: the month's rows grouped once, with conditional sums.
const char* const slowSellersRaw =
    "select g.g_sn, g.g_name, p.cgsl, p.xssl, coalesce(g.g_kc, 0), case when p.cgsl + coalesce(g.g_kc, 0) = "
    "0 "
    "then 0 else round(p.xssl * 100 / (p.cgsl + coalesce(g.g_kc, 0)), 2) end as zzbl from (select g_sn, "
    "sum(case when gl_flag in ('cj', 'ct') then gl_sl end) as cgsl, sum(case when gl_flag in ('xs', 'xt') "
    "then gl_sl end) as xssl from jxc_goodslist where gl_flag in ('cj', 'ct', 'xs', 'xt') and gl_kdrq >= ? "
    "and gl_kdrq <= ? group by g_sn having count(case when gl_flag in ('cj', 'ct') then 1 end) > 0 and "
    "count(case when gl_flag in ('xs', 'xt') then 1 end) > 0) p join jxc_goods g on g.g_sn = p.g_sn where "
    "coalesce(g.g_jy, 0) = 0 and g.g_sn <> '00000000' order by zzbl, g.g_sn";
const char* const salesBySupplierRaw =
    "select s.ghs_sn, s.ghs_name, coalesce(x.jhsl, 0), coalesce(x.jhje, 0), coalesce(x.xssl, 0), "
    "coalesce(x.xsje, 0), case when coalesce(x.jhsl, 0) = 0 then 0 else round(coalesce(x.xssl, 0) * 100 / "
    "x.jhsl, 2) end, coalesce(x.xslr, 0), case when coalesce(x.xsje, 0) = 0 then 0 else "
    "round(coalesce(x.xslr, "
    "0) * 100 / x.xsje, 2) end from jxc_ghsxx s left join (select g.ghs_sn, sum(case when l.gl_flag in "
    "('cj', "
    "'ct') then l.gl_sl end) as jhsl, sum(case when l.gl_flag in ('cj', 'ct') then l.gl_zje end) as jhje, "
    "sum(case when l.gl_flag in ('xs', 'xt') then l.gl_sl end) as xssl, sum(case when l.gl_flag in ('xs', "
    "'xt') "
    "then l.gl_zje end) as xsje, sum(case when l.gl_flag in ('xs', 'xt') then l.gl_lr end) as xslr from "
    "jxc_goodslist l join jxc_goods g on g.g_sn = l.g_sn where l.gl_flag in ('cj', 'ct', 'xs', 'xt') and "
    "l.gl_kdrq >= ? and l.gl_kdrq <= ? group by g.ghs_sn) x on x.ghs_sn = s.ghs_sn order by s.ghs_sn";

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A file named on the command line is filled once and reused by later runs.
    QTemporaryDir folder;
    // The folder is declared before the data module and so is destroyed after it, which means the
    // database is closed by the time its temporary folder is removed.
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : folder.path() + "/bench.mdb";
    // Must be determined before the open below, which creates a missing file. An existing file
    // counts as filled whatever it holds, so after a change to fill or to the sizes a new path is
    // needed.
    const bool filled = argc > 1 && QFileInfo::exists(path);
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.open(path, QString(), db::Connection::OpenMode::CreateIfMissing);
    if (!filled) {
        for (const schema::TableLayout& layout : schema::tableLayouts())
            schema::createTable(layout.name);
        fill();
        // Gives SQLite's planner statistics on the finished rows, so it has to come after the
        // fill. They are stored in the database, and later runs on the same file find them there.
        bench::rawExec("analyze");
    }

    const QDate begin(2025, 3, 1), end(2025, 3, 31);
    // Bounds are compared as text. The filled dates carry no time and end at the 28th, so to and
    // toTime select the same rows here; with times in the column, the plain date would lose the
    // last day's.
    const std::string from = "2025-03-01", to = "2025-03-31", toTime = "2025-03-31 23:59:59";
    const statistics::SalesFilter sales{.begin = begin, .end = end};
    const statistics::PartnerSalesFilter partners{.begin = begin, .end = end};
    // From here on the name means this filter and hides the document count used by fill.
    const statistics::PurchaseFilter purchases{.begin = begin, .end = end};
    const statistics::HandlerPurchaseFilter handlers{.begin = begin, .end = end};
    const statistics::RankingFilter ranking{.begin = begin, .end = end};

    // A view and its baseline under one label. Both functions return a row count, but only the
    // first one's is printed. The lambdas capture main's locals by reference, so those must
    // outlive the array.
    struct Case {
        const char* name;
        std::function<int()> ours;
        std::function<int()> raw;
    };
    const Case cases[] = {
        {"sales, goods summary", [&] { return ours(statistics::salesSummary(sales)); },
         [&] {
             return raw("select g_sn, sum(gl_sl), sum(gl_zcb), sum(gl_zje), sum(gl_lr), sum(gl_je), sum(gl_taxje) "
                        "from jxc_goodslist where gl_flag in ('xs', 'xt') and gl_kdrq >= ? and gl_kdrq <= ? group by g_sn",
                        {from, to});
         }},
        {"sales, by supplier", [&] { return ours(statistics::salesBySupplier(partners)); },
         [&] {
             return raw(salesBySupplierRaw, {from, to});
         }},
        {"purchases, by class", [&] { return ours(statistics::purchaseByClass(purchases)); },
         [&] {
             // The ledger rows are filled without a class, so the baseline joins the goods to
             // group by it. With 20 classes it returns at most 20 rows.
             return raw("select g.gc_sn, sum(l.gl_sl), sum(l.gl_zje), sum(l.gl_je), sum(l.gl_taxje) from jxc_goodslist "
                        "l join jxc_goods g on g.g_sn = l.g_sn where l.gl_flag in ('cj', 'ct') and l.gl_kdrq >= ? and "
                        "l.gl_kdrq <= ? group by g.gc_sn",
                        {from, to});
         }},
        {"handlers, documents", [&] { return ours(statistics::handlerPurchaseDocuments(handlers)); },
         [&] {
             // Purchases and returns are separate tables, so the period is bound twice. At full
             // size March 2025 yields 2,500 purchases and 500 returns, 3,000 rows.
             return raw("select j_sn, j_jhrq, j_yfje, j_sfje from jxc_jhd where j_status = 1 and j_jhrq >= ? and "
                        "j_jhrq <= ? union all select gl_djh, th_thrq, th_yfje, th_sfje from jxc_thd where th_status = "
                        "1 and th_thrq >= ? and th_thrq <= ? order by 2 desc",
                        {from, to, from, to});
         }},
        {"handlers, goods summary", [&] { return ours(statistics::handlerPurchaseGoodsSummary(handlers)); },
         [&] {
             return raw("select g_sn, sum(gl_sl), sum(gl_zje), sum(gl_je), sum(gl_taxje) from jxc_goodslist where "
                        "gl_flag in ('cj', 'ct') and gl_kdrq >= ? and gl_kdrq <= ? and gl_djh <> '' group by g_sn",
                        {from, to});
         }},
        {"ranking, page 1", [&] { return ours(statistics::basicRanking(ranking)); },
         [&] {
             return raw("select g_sn, sum(gl_sl), sum(gl_zje), sum(gl_lr), sum(gl_je), sum(gl_taxje) from "
                        "jxc_goodslist where gl_flag in ('xs', 'xt') and gl_kdrq >= ? and gl_kdrq <= ? group by g_sn "
                        "order by 2 desc",
                        {from, toTime});
         }},
        {"ranking, slow sellers", [&] { return ours(statistics::slowSellers(ranking)); },
         [&] {
             return raw(slowSellersRaw, {from, toTime});
         }},
        {"single goods, 18 sums",
         [&] {
             // The analysis first writes its work rows under the name bench and is then read back
             // under the same name. Both steps are inside the timed function, so each run includes
             // the rebuild.
             statistics::buildSingleGoodsAnalysis("G42", QDate(2025, 3, 20), "bench");
             return ours(statistics::singleGoodsAnalysis("bench"));
         },
         [&] {
             // Two totals over the whole year, without a restriction to G42. The half-open text
             // range takes any date beginning with 2025. Each select has no group by and so
             // returns one row, which makes the sum 2.
             return raw("select sum(l.ls_sl), sum(l.ls_zje) from jxc_lsxssp l join jxc_lsxsd h on h.gl_djh = "
                        "l.gl_djh where h.ls_xsrq >= '2025' and h.ls_xsrq < '2026'",
                        {}) +
                    raw("select sum(l.th_sl), sum(l.th_zje) from jxc_xsthsp l join jxc_xsthd h on h.gl_djh = "
                        "l.gl_djh where h.th_xsrq >= '2025' and h.th_xsrq < '2026'",
                        {});
         }},
        {"commission summary",
         [&] {
             // Builds and reads under the same name, as the single-goods case does, so the time
             // covers the calculation as well as the listing.
             statistics::buildCommissionSummary({.begin = begin, .end = end}, "bench");
             return ours(statistics::commissionSummary("bench"));
         },
         [&] {
             // Its six sources, each grouped by salesman: the receivables of sales and of returns,
             // the receipts entered by hand, the sales and return lines of goods with their own
             // commission, and the ledger's sales by goods commission kind.
             const std::vector<std::string> period{from, toTime};
             // Adding the row counts merely chains the six queries into one timed call; their
             // amounts are not combined. The second finds nothing in the filled data, where no
             // receivable carries an XT number. In the fourth, coalesce keeps lines whose t_zp is
             // null, which a bare comparison would drop. The last joins salesmen by name, because
             // the ledger is filled without their number, so names have to be unique.
             return raw("select u.u_sn, max(u.u_name), sum(k.k_yfje), sum(k.k_sfje), max(u.u_tc) from "
                        "jxc_ysyfk k "
                        "join jxc_lsxsd h on h.gl_djh = k.gl_djh join jxc_user u on u.u_sn = k.u_sn where "
                        "k.k_rq >= ? "
                        "and k.k_rq <= ? and k.k_type = 'kh' and h.ls_status = 1 and u.u_tcfs = 0 and u.u_tc "
                        "> 0 "
                        "group by u.u_sn",
                        period) +
                    raw("select u.u_sn, max(u.u_name), sum(k.k_yfje), sum(k.k_sfje), max(u.u_tc) from "
                        "jxc_ysyfk k "
                        "join jxc_xsthd h on h.gl_djh = k.gl_djh join jxc_user u on u.u_sn = k.u_sn where "
                        "k.k_rq >= ? "
                        "and k.k_rq <= ? and k.k_type = 'kh' and h.th_status = 1 and u.u_tcfs = 0 and u.u_tc "
                        "> 0 "
                        "group by u.u_sn",
                        period) +
                    raw("select u.u_sn, max(u.u_name), sum(k.k_yfje), sum(k.k_sfje), max(u.u_tc) from "
                        "jxc_ysyfk k "
                        "join jxc_user u on u.u_sn = k.u_sn where k.k_rq >= ? and k.k_rq <= ? and k.k_type = "
                        "'kh' and "
                        "k.k_djlx in ('YS', 'SK') and u.u_tcfs = 0 and u.u_tc > 0 group by u.u_sn",
                        period) +
                    raw("select u.u_sn, max(u.u_name), -sum(l.ls_zje) from jxc_lsxssp l join jxc_lsxsd h on "
                        "h.gl_djh "
                        "= l.gl_djh join jxc_goods g on g.g_sn = l.g_sn join jxc_user u on u.u_sn = h.u_sn "
                        "where "
                        "h.ls_xsrq >= ? and h.ls_xsrq <= ? and h.ls_status = 1 and coalesce(g.g_tclb, 0) <> "
                        "0 and "
                        "coalesce(l.t_zp, '') <> '赠品' and u.u_tcfs = 0 and u.u_tc > 0 group by u.u_sn",
                        period) +
                    raw("select u.u_sn, max(u.u_name), sum(l.th_zje) from jxc_xsthsp l join jxc_xsthd h on "
                        "h.gl_djh "
                        "= l.gl_djh join jxc_goods g on g.g_sn = l.g_sn join jxc_user u on u.u_sn = h.u_sn "
                        "where "
                        "h.th_xsrq >= ? and h.th_xsrq <= ? and h.th_status = 1 and coalesce(g.g_tclb, 0) <> "
                        "0 and "
                        "u.u_tcfs = 0 and u.u_tc > 0 group by u.u_sn",
                        period) +
                    raw("select u.u_sn, max(u.u_name), coalesce(g.g_tclb, 0), sum(l.gl_zje), sum(l.gl_lr), "
                        "sum(l.gl_sl), sum((l.gl_dj - l.gl_cbj - coalesce(u.u_zdlr, 0)) * l.gl_sl), "
                        "sum(l.gl_sl * g.g_tc), sum(l.gl_zje * g.g_tc), sum(l.gl_lr * g.g_tc), max(u.u_tc) "
                        "from "
                        "jxc_goodslist l join jxc_goods g on g.g_sn = l.g_sn join jxc_user u on u.u_name = "
                        "l.u_name "
                        "where l.gl_kdrq >= ? and l.gl_kdrq <= ? and l.gl_flag in ('xs', 'xt') group by "
                        "u.u_sn, "
                        "coalesce(g.g_tclb, 0)",
                        period);
         }},
        {"operating statement",
         [&] {
             // The statement is calculated into work rows and listed from them, both within the
             // timed call. The baseline instead reads each source once and gets the period's share
             // through a conditional sum beside the overall one.
             statistics::buildOperatingStatement(begin, end, "bench");
             return ours(statistics::workRows("bench"));
         },
         [&] {
             // Each source once, the amount over all dates and the one of the period side by side.
             return raw("select coalesce(sum(k_yfje), 0), coalesce(sum(case when k_rq >= ? and k_rq <= ? "
                        "then "
                        "k_yfje else 0 end), 0) from jxc_ysyfk where k_djlx in ('XS', 'XT', 'YS')",
                        {from, toTime}) +
                    raw("select coalesce(sum(gl_zcb), 0), coalesce(sum(case when gl_kdrq >= ? and gl_kdrq <= "
                        "? "
                        "then gl_zcb else 0 end), 0) from jxc_goodslist where gl_flag in ('xs', 'xt')",
                        {from, toTime}) +
                    raw("select fy_sc, fy_lx, coalesce(sum(fy_je), 0), coalesce(sum(case when fy_rq >= ? and "
                        "fy_rq <= ? then fy_je else 0 end), 0) from jxc_yyfy group by fy_sc, fy_lx",
                        {from, toTime}) +
                    raw("select coalesce(sum(k_yfje), 0), coalesce(sum(case when k_rq >= ? and k_rq <= ? "
                        "then "
                        "k_yfje else 0 end), 0) from jxc_ysyfk where k_type = 'ghs' and gl_djh like 'WS%'",
                        {from, toTime});
         }},
        {"salesman documents",
         [&] { return ours(statistics::salesmanDocuments({.begin = begin, .end = end})); },
         [&] {
             // The inner join drops the ledger's CJ rows, while db and pd rows stay because they
             // carry XS numbers and no flag is tested. A whole document thus sums seven rows to a
             // profit of 2 + 3 - 4 + 1 + 3 + 4 + 5 = 14.
             return raw("select l.gl_djh, max(l.ghs_name), max(l.gl_kdrq), max(h.ls_yfje), sum(l.gl_lr) from "
                        "jxc_goodslist l join jxc_lsxsd h on h.gl_djh = l.gl_djh where l.gl_kdrq >= ? and l.gl_kdrq "
                        "<= ? group by l.gl_djh order by 3 desc",
                        {from, toTime});
         }},
        {"business, by day", [&] { return ours(statistics::dailyBusiness(begin, end)); },
         [&] {
             // Purchases and sales fall into one sum per day, so this measures the grouped scan
             // and does not reproduce the view's figures. March 2025 gives 28 rows.
             return raw("select gl_kdrq, sum(gl_sl), sum(gl_zje), sum(gl_je), sum(gl_lr) from jxc_goodslist where "
                        "gl_flag in ('cj', 'ct', 'xs', 'xt') and gl_kdrq >= ? and gl_kdrq <= ? group by gl_kdrq",
                        {from, toTime});
         }},
        {"business, by month", [&] { return ours(statistics::monthlyBusiness("2024-01", "2025-08")); },
         [&] {
             // The baseline has no period and groups the whole ledger. At full size it returns 21
             // months against the 20 asked of the view, because the last 400 rows are dated
             // 2025-09-01.
             return raw("select substr(gl_kdrq, 1, 7), sum(gl_sl), sum(gl_zje), sum(gl_je), sum(gl_lr) from "
                        "jxc_goodslist where gl_flag in ('cj', 'ct', 'xs', 'xt') group by substr(gl_kdrq, 1, 7)",
                        {});
         }},
    };
    // Runs before the timings so that these two views are compared with baselines shown to give
    // the same totals. The names and the positions pair up one to one: zzbl with column 5, for
    // instance.
    requireSameFigures("slow sellers",
                       oursFigures(statistics::slowSellers(ranking), {"cgsl", "xssl", "g_kc", "zzbl"}),
                       rawFigures(slowSellersRaw, {from, toTime}, {2, 3, 4, 5}));
    requireSameFigures("sales by supplier",
                       oursFigures(statistics::salesBySupplier(partners),
                                   {"jhsl", "jhje", "xssl", "xsje", "xswcl", "xslr", "lrl"}),
                       rawFigures(salesBySupplierRaw, {from, to}, {2, 3, 4, 5, 6, 7, 8}));
    std::printf("%-24s %8s %26s %26s %7s\n", "view", "rows", "ours", "raw grouped select", "ratio");
    for (const Case& c : cases) {
        int listed = 0;
        // The count is captured from the view's last run, and the baseline's is discarded. The
        // ratio printed below is view over baseline, so 30 ms against 20 ms shows as 1.50 and a
        // value under 1 means the view was faster.
        const bench::Comparison timing = bench::interleaved(
            repeats, [] {}, [&] { listed = c.ours(); }, [&] { c.raw(); });
        std::printf("%-24s %8d %26s %26s %7.2f\n", c.name, listed, bench::msText(timing.ours).c_str(),
                    bench::msText(timing.raw).c_str(), timing.ours.median / timing.raw.median);
    }
    return 0;
}
