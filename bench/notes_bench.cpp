// Times the goods receipt note's tab of open documents over 100,000 checked purchases with
// 1,000,000 lines, one purchase in ten still holding an open line, as the tab opens it (the
// statement run through the data layer into a query's in-memory rows) against raw SQLite
// preparing the same statement with the same bound values and reading every column of every
// row. Prints the median and range of interleaved runs and the ratio to raw SQLite.
#include "benchsupport.h"
#include "business/stock.h"
#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "platform/db/query.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <functional>

namespace {

// With ten lines to a purchase, the full size of 100,000 purchases gives the 1,000,000 lines that
// the joined test has to search.
const int purchases = bench::scaled(100000);
constexpr int linesPerPurchase = 10;
constexpr int openEvery = 10;
constexpr int warehouses = 5;
const int suppliers = bench::scaled(1000);
constexpr int users = 20;
const int goodsCount = bench::scaled(20000);
const int runs = bench::runsOf(7);

// Zero padding keeps codes of one prefix equally long, so their text order is their number order:
// prefix JH, number 42 and width 8 give JH00000042.
std::string code(const char* prefix, int n, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%0*d", prefix, width, n);
    return text;
}

// Writes the whole data set in one transaction. The inner block ends the life of the insert
// statements before the commit is issued.
void fill() {
    bench::rawExec("begin");
    {
        bench::Raw warehouse("insert into jxc_ckxx (ck_sn, ck_name) values (?, ?)");
        for (int w = 0; w < warehouses; ++w)
            warehouse.text(1, code("W", w, 3)).text(2, "仓库" + std::to_string(w + 1)).run();
        bench::Raw supplier("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm) values (?, ?, ?)");
        for (int s = 0; s < suppliers; ++s)
            supplier.text(1, code("S", s, 5))
                .text(2, "供货商" + std::to_string(s))
                .text(3, "ghs" + std::to_string(s))
                .run();
        bench::Raw user("insert into jxc_user (u_sn, u_name) values (?, ?)");
        for (int u = 0; u < users; ++u)
            user.text(1, code("U", u, 3)).text(2, "经办人" + std::to_string(u)).run();
        bench::Raw header(
            "insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_note, a_name, "
            "j_status, j_checker, j_chkrq) values (?, ?, ?, ?, ?, ?, ?, ?, '管理员', 1, '管理员', ?)");
        // Ordered quantity 10 and cancelled quantity 0 are fixed; the received quantity is bound
        // per line. Ten lines of 60 make up the 600 that the header states.
        bench::Raw line(
            "insert into jxc_jhsp (j_sn, g_sn, dw_name, jh_sl, jh_rksl, jh_qxsl, jh_dj, jh_taxdj, jh_zje) "
            "values (?, ?, '个', 10, ?, 0, 6, 6, 60)");
        const QDate first(2025, 1, 1);
        // Dates run through the 365 days of 2025 and start again, so purchase 365 is dated January
        // 1 like purchase 0. Open purchases have numbers divisible by 10, which puts them on every
        // fifth day of the year.
        for (int p = 0; p < purchases; ++p) {
            const std::string number = code("JH", p, 8);
            const std::string date = first.addDays(p % 365).toString("yyyy-MM-dd").toStdString();
            header.text(1, number)
                .text(2, code("S", p % suppliers, 5))
                .text(3, code("W", p % warehouses, 3))
                .text(4, date)
                .number(5, 600)
                .number(6, 300)
                .text(7, code("U", p % users, 3))
                .text(8, "备注" + std::to_string(p % 100))
                .text(9, date)
                .run();
            // The open line is the last one, so the tab's test reads every line of every purchase.
            for (int l = 0; l < linesPerPurchase; ++l) {
                const bool open = p % openEvery == 0 && l == linesPerPurchase - 1;
                line.text(1, number)
                    .text(2, code("G", (p * linesPerPurchase + l) % goodsCount, 6))
                    .number(3, open ? 4 : 10)
                    .run();
            }
        }
    }
    bench::rawExec("commit");
}

// The tab's own statement for the receipt side, built as the tab builds it from its period and
// keyword boxes.
db::Statement openDocuments(const QDate& begin, const QDate& end, const QString& keyword) {
    // The clauses carry ? marks whose values raw() later binds by position, so each value has to
    // be added together with its clause. The exists test skips the reserved goods code and counts
    // a null received or cancelled quantity as 0.
    forms::Conditions where;
    where.add("h.j_status=1");
    where.period("h.j_jhrq", begin, end);
    where.keyword({"h.j_sn", "h.j_note", "p.ghs_name", "p.ghs_jm", "p.ghs_sn"}, keyword);
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    where.add("exists (select 1 from jxc_jhsp s where s.j_sn=h.j_sn and s.g_sn<>? and "
              "s.jh_sl>coalesce(s.jh_rksl, 0)+coalesce(s.jh_qxsl, 0))",
              {business::reservedGoodsCode});
    // Left joins keep a purchase whose warehouse, supplier or user has no record. The id settles
    // the order of purchases that share a date.
    return where.statement(
        "select h.j_sn, h.j_jhrq, h.j_yfje, h.j_sfje, c.ck_name, p.ghs_name, u.u_name, h.a_name, "
        "h.j_checker, h.j_chkrq, h.j_note, h.id from jxc_jhd h left join jxc_ckxx c on c.ck_sn=h.ck_sn "
        "left join jxc_ghsxx p on p.ghs_sn=h.ghs_sn left join jxc_user u on u.u_sn=h.u_sn",
        " order by h.j_jhrq desc, h.id desc");
}

int ours(const db::Statement& statement) {
    db::Query list("Q_Open", &schema::database());
    list.setStatement(statement);
    list.open();
    return list.recordCount();
}

// Prepares, binds and reads within the call, so the timing covers the same stages as ours().
// Values are bound as text, and SQLite numbers its parameters from 1.
int raw(const db::Statement& statement) {
    const QByteArray sql = statement.sql.toUtf8();
    bench::Raw select(sql.constData());
    for (int i = 0; i < statement.values.size(); ++i)
        select.text(i + 1, statement.values[i].toString().toStdString());
    // Rows are copied into memory because the query on the other side holds its rows in memory
    // too; stepping alone would be less work.
    std::vector<std::vector<std::string>> rows;
    const int columns = sqlite3_column_count(select.handle());
    while (sqlite3_step(select.handle()) == SQLITE_ROW) {
        std::vector<std::string> row(columns);
        // SQLite returns a null pointer for a NULL column, which leaves the cell an empty string.
        // The text has to be copied here, as the pointer does not outlast the next step.
        for (int c = 0; c < columns; ++c)
            if (const unsigned char* text = sqlite3_column_text(select.handle(), c))
                row[c] = reinterpret_cast<const char*>(text);
        rows.push_back(std::move(row));
    }
    return int(rows.size());
}

double seconds(const std::function<void()>& run) {
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Declared before the data module and therefore destroyed after it, so the folder is still
    // there while the module that opened the file in it is torn down.
    QTemporaryDir folder;
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.open(folder.path() + "/bench.mdb", QString(),
                            db::Connection::OpenMode::CreateIfMissing);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    const double fillSeconds = seconds(fill);
    std::printf("fill: %d purchases, %d lines in %.1f s\n", purchases, purchases * linesPerPurchase,
                fillSeconds);

    struct Case {
        const char* name;
        db::Statement statement;
    };
    // The statements are built once, outside the timed calls; both sides then run the identical
    // text and values. At 1000 suppliers the keyword begins the names of numbers 12 and 120 to
    // 129, of which only 120 has open purchases.
    const Case cases[] = {
        {"open, whole year", openDocuments(QDate(2025, 1, 1), QDate(2025, 12, 31), QString())},
        {"open, one month", openDocuments(QDate(2025, 6, 1), QDate(2025, 6, 30), QString())},
        {"open, year, keyword", openDocuments(QDate(2025, 1, 1), QDate(2025, 12, 31), "供货商12")},
    };
    std::printf("open documents (median and range of %d interleaved runs)\n", runs);
    std::printf("%-22s %7s %24s %24s %7s\n", "list", "rows", "ours", "raw", "ratio");
    for (const Case& c : cases) {
        std::vector<double> oursRuns, rawRuns;
        int listed = 0, rawListed = 0;
        // One run of each side per turn spreads any drift of the machine over both sets of
        // figures.
        for (int run = 0; run < runs; ++run) {
            oursRuns.push_back(seconds([&] { listed = ours(c.statement); }));
            rawRuns.push_back(seconds([&] { rawListed = raw(c.statement); }));
        }
        // A ratio means nothing if the sides did different work. The check compares row counts,
        // not contents.
        if (listed != rawListed) throw std::runtime_error("the two lists differ");
        const bench::Spread o = bench::spreadOf(oursRuns), r = bench::spreadOf(rawRuns);
        // A ratio above 1 means that the data layer took longer than raw SQLite.
        std::printf("%-22s %7d %24s %24s %7.2f\n", c.name, listed, bench::msText(o).c_str(),
                    bench::msText(r).c_str(), o.median / r.median);
    }
    return 0;
}
