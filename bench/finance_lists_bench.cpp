// Times the finance lists as their forms open them (the rule's statement run through the data
// layer into a query's in-memory rows) against raw SQLite preparing the same statement with the
// same bound values and reading every column of every row: the expense lists and summary over
// 100,000 jxc_yyfy rows, the invoice statement and summaries over 1,000,000 jxc_fpdjb rows, the
// contract list and the fixed-asset ledger over 100,000 rows each. Prints seconds and ratios.
#include "benchsupport.h"

#include "finance/assets.h"
#include "finance/contracts.h"
#include "finance/expenses.h"
#include "finance/invoices.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "schema/creator.h"
#include "schema/datamodule.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Builds a throwaway database, fills it with generated rows and then times a fixed set of list
// statements two ways on the same connection. Each statement goes through ours() and raw(), with
// best() keeping the fastest of several runs, and a ratio is printed only when both sides return
// the same number of rows. The fill and both readers reach the connection through
// schema::database(), so main opens it and creates the tables before anything else runs.
const int expenseRows = bench::scaled(100000);
const int invoiceRows = bench::scaled(1000000);
const int invoicePartners = bench::scaled(200);
const int contractRows = bench::scaled(100000);
const int assetRows = bench::scaled(100000);
const int repeats = bench::runsOf(3);

// The remainder makes dates wrap: with the default 365 days, i = 364 gives 2026-12-31 and i = 365
// is 2026-01-01 again. Year-first text also sorts in date order.
QString dayOf(int i, int days = 365) {
    return QDate(2026, 1, 1).addDays(i % days).toString("yyyy-MM-dd");
}

void exec(const QString& sql, const QVariantList& values) {
    schema::database().exec(db::Statement(sql, values));
}

// Everything goes into one transaction, since SQLite would otherwise commit each of the many
// inserts separately. The base records come first, and the later loops rebuild their codes by the
// same arithmetic.
void fill() {
    db::Transaction tx(schema::database());
    // Codes run from 200000 to 200019, the range that i % 20 produces in the loops below.
    for (int i = 0; i < 20; ++i) {
        exec("insert into jxc_dept (de_sn, de_name) values (?, ?)",
             {QString::number(200000 + i), QString("部门%1").arg(i)});
        exec("insert into jxc_user (u_sn, u_name) values (?, ?)",
             {QString::number(200000 + i), QString("员工%1").arg(i)});
    }
    for (int i = 0; i < invoicePartners; ++i) {
        exec("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid) values (?, ?, ?, 0)",
             {QString::number(300000 + i), QString("供货商%1").arg(i), QString("GHS%1").arg(i)});
    }
    const char* types[] = {"费用", "运费", "包装费", "收入"};
    for (int i = 0; i < expenseRows; ++i) {
        // Must stay in step with types, whose fourth entry is the income one. Row 3 becomes
        // SR00000000003 with 53.0 and flag "2", while row 0 becomes FY00000000000 with -20.0 and
        // flag "1". Outgoing amounts are stored negative.
        const bool income = i % 4 == 3;
        exec("insert into jxc_yyfy (gl_djh, fy_rq, fy_lx, fy_je, fy_flag, fy_sc, u_sn, de_sn, fy_kmmc, "
             "fy_chk, "
             "fy_note, a_name) values (?, ?, ?, ?, ?, ?, ?, ?, '现金', ?, '备注', '张三')",
             {QString("%1%2").arg(income ? "SR" : "FY").arg(i, 11, 10, QChar('0')), dayOf(i), types[i % 4],
              income ? 50.0 + i % 100 : -(20.0 + i % 300), income ? "2" : "1", income ? "收入" : "费用",
              QString::number(200000 + i % 20), QString::number(200000 + i % 20), i % 3 ? "1" : "0"});
    }
    for (int i = 0; i < invoiceRows; ++i) {
        // The date moves on only after each partner has had one invoice. With 200 partners, row
        // 401 goes to partner 300001 on day 2, 2026-01-03. Every tenth row has fp_check 0, and as
        // 200 is a multiple of ten, those rows fall on partners 300000, 300010 and so on.
        const int partner = i % invoicePartners;
        exec("insert into jxc_fpdjb (gl_djh, fp_rq, fp_no, fp_yfje, fp_kpje, fp_sfje, fp_qcje, fp_ljje, "
             "fp_flag, "
             "fp_type, fp_djlx, fp_djtxt, fp_ghskh, fp_check, u_sn, a_name, fp_note) "
             "values (?, ?, '', ?, ?, 0, 0, ?, 1, 'ghs', 'CJ', '采购进货单', ?, ?, ?, '张三', '')",
             {QString("CJ%1").arg(i, 11, 10, QChar('0')), dayOf(i / invoicePartners, 3650), 100.0 + i % 50,
              double(i % 40), double(i), QString::number(300000 + partner), i % 10 ? 1 : 0,
              QString::number(200000 + i % 20)});
    }
    for (int i = 0; i < contractRows; ++i)
        exec("insert into jxc_htgl (ht_sn, ht_rq, ht_name, ht_jm, ht_type, u_sn, ghs_sn, ht_fjname, ht_path) "
             "values (?, ?, ?, ?, 'ghs', ?, ?, 'a.pdf', '')",
             {QString::number(100000 + i), dayOf(i), QString("合同%1").arg(i), QString("HT%1").arg(i),
              QString::number(200000 + i % 20), QString::number(300000 + i % invoicePartners)});
    // Asset codes repeat after 5,000 rows, so one asset collects several movements of either sign:
    // A0 gets -200 from row 0 and 1000 from row 5000.
    for (int i = 0; i < assetRows; ++i)
        exec("insert into jxc_gdzc (zc_bh, zc_mc, zc_rq, zc_lx, zc_je, u_name, zc_note) values (?, ?, ?, "
             "'设备', ?, "
             "'员工1', '说明')",
             {QString("A%1").arg(i % 5000), QString("资产%1").arg(i % 5000), dayOf(i),
              i % 3 ? 1000.0 : -200.0});
    tx.commit();
}

// Taking the minimum rather than the mean drops runs slowed by a cold cache or other processes.
// The result is in seconds, and the callback must be repeatable because it runs once per repeat.
double best(const std::function<void()>& run) {
    double fastest = 1e9;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e9);
    }
    return fastest;
}

// A new query is built for each call, so its setup, the loading of its rows and its destruction
// all count towards the measured time.
int ours(const db::Statement& statement) {
    db::Query list("Q_View1", &schema::database());
    list.setStatement(statement);
    list.open();
    return list.recordCount();
}

// Rows are kept in memory, not just stepped over, so that the baseline also pays for storing what
// it reads.
int raw(const db::Statement& statement) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = statement.sql.toUtf8();
    if (sqlite3_prepare_v2(schema::database().handle(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(schema::database().handle()));
    std::vector<QByteArray> bound;
    for (int i = 0; i < statement.values.size(); ++i) {
        const QVariant& value = statement.values[i];
        // Integers are bound as integers because SQLite can treat 1 and '1' as different values in
        // a comparison. Other types, dates and doubles included, go in as text. Parameter numbers
        // start at 1, hence i + 1.
        if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(stmt, i + 1, value.toLongLong());
            continue;
        }
        bound.push_back(value.toString().toUtf8());
        sqlite3_bind_text(stmt, i + 1, bound.back().constData(), int(bound.back().size()), SQLITE_TRANSIENT);
    }
    std::vector<std::vector<std::string>> rows;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string> row(columns);
        // SQLite returns a null pointer for an SQL NULL, which leaves the string empty. The text
        // must be copied, as the pointer does not outlive the next step.
        for (int c = 0; c < columns; ++c)
            if (const unsigned char* text = sqlite3_column_text(stmt, c))
                row[c] = reinterpret_cast<const char*>(text);
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return int(rows.size());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Declared before the data module so that it is destroyed after it, which removes the folder
    // only once the module is gone.
    QTemporaryDir folder;
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.open(folder.path() + "/bench.mdb", QString(),
                            db::Connection::OpenMode::CreateIfMissing);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    QElapsedTimer filling;
    filling.start();
    fill();
    std::printf("filled in %.1f s\n", filling.nsecsElapsed() / 1e9);

    // Covers every date that dayOf gives with its default of 365 days, so the range itself
    // excludes no expense row.
    const finance::ExpenseFilter year{QDate(2026, 1, 1), QDate(2026, 12, 31), QString(), QString()};
    const finance::ExpenseFilter freight{QDate(2026, 1, 1), QDate(2026, 12, 31), "运费", "200003"};
    // Invoice dates wrap after 3650 days, making 2035-12-29 the latest, so this range also takes
    // in all of them.
    const finance::InvoiceFilter decade{QDate(2026, 1, 1), QDate(2035, 12, 31), false, QString(), QString()};
    const finance::InvoiceFilter onePartnerMonth{QDate(2030, 6, 1), QDate(2030, 6, 30), true, "300007",
                                                 QString()};
    // Holds a finished statement, so both sides run identical SQL and values and the cost of
    // building it is not timed.
    struct Case {
        const char* name;
        db::Statement statement;
    };
    const Case cases[] = {
        {"expenses pending", finance::pendingExpenses(year)},
        {"expenses checked", finance::checkedExpenses(year)},
        {"expenses filtered", finance::checkedExpenses(freight)},
        {"expense summary", finance::expenseSummary(year)},
        {"invoices pending", finance::pendingInvoices(finance::purchaseInvoices(), decade)},
        {"invoice pend. sum", finance::pendingInvoiceSummary(finance::purchaseInvoices(), decade)},
        {"invoice statement", finance::invoiceStatement(finance::purchaseInvoices(), onePartnerMonth)},
        {"invoice summary", finance::invoiceStatementSummary(finance::purchaseInvoices(), decade)},
        {"contracts year", finance::contractList("0", QDate(2026, 1, 1), QDate(2026, 12, 31), QString())},
        {"contracts key", finance::contractList("0", QDate(2026, 1, 1), QDate(2026, 12, 31), "HT99")},
        {"assets year",
         finance::assetList(QDate(2026, 1, 1), QDate(2026, 12, 31), finance::AssetMovements::All, QString())},
        {"assets decreases", finance::assetList(QDate(2026, 1, 1), QDate(2026, 12, 31),
                                                finance::AssetMovements::Decreases, "A12")},
    };
    std::printf("%-18s %8s %10s %10s %7s\n", "list", "rows", "ours s", "raw s", "ratio");
    for (const Case& c : cases) {
        int listed = 0;
        const double oursSeconds = best([&] { listed = ours(c.statement); });
        int rawListed = 0;
        const double rawSeconds = best([&] { rawListed = raw(c.statement); });
        // Compares row counts only, outside the timed runs. A mismatch ends the program through an
        // uncaught exception.
        if (listed != rawListed) throw std::runtime_error("the two lists differ");
        // A ratio above 1 means the data layer is slower: 0.30 s against 0.20 s prints 1.50.
        std::printf("%-18s %8d %10.4f %10.4f %7.2f\n", c.name, listed, oursSeconds, rawSeconds,
                    oursSeconds / rawSeconds);
    }
    return 0;
}
