// Times the statements and current accounts as their forms open them (the rule's one statement
// through the data layer into a query's rows) against raw SQLite preparing the same statement with
// the same values and reading every row: the receivable detail and summary over 1,000,000 ledger
// rows of 10,000 customers in 24 months, the customer document list over 100,000 sales, and the
// consumption summary and the lost customers over 1,000,000 stock-ledger rows. Prints the
// medians of interleaved runs with their spread and the ratios.
#include "benchshop.h"

#include "business/datareset.h"
#include "business/session.h"
#include "finance/currentaccounts.h"
#include "finance/statements.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>

using namespace bench;

namespace {

// Every % in fill over customers needs this above zero. At the sizes written here each customer
// gets 100 ledger rows, 10 sales and about 100 stock rows.
const int customers = bench::scaled(10000);
const int ledgerRows = bench::scaled(1000000);
const int documents = bench::scaled(100000);
const int stockRows = bench::scaled(1000000);
const int runs = bench::runsOf(5);
const QDate first(2025, 1, 1);
const int days = bench::scaled(730);

// Spreads n rows evenly over the period in ascending date order. For i below n the offset stays
// below days: with 730 days and 1,000,000 rows, row 500,000 falls on offset 365, 2026-01-01, and
// the last row on offset 729. The product is taken in 64 bits so that larger sizes cannot overflow
// it.
std::string dayOf(int i, int n) {
    return first.addDays(qint64(i) * days / n).toString("yyyy-MM-dd").toStdString();
}
// The one source of customer codes: the customer rows, ledger, sales and stock rows all go through
// it, so their codes match.
std::string customerOf(int c) {
    return std::to_string(200000 + c);
}

void fill() {
    // One transaction around all the inserts; otherwise SQLite would commit each row by itself.
    rawExec("BEGIN");
    Raw customer("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_forbid, ck_sn, kt_sn, z_name, kh_lwje) values "
                 "(?, ?, ?, 0, '-1', ?, ?, 0)");
    // The type codes 1000 to 1004 written here must match the five type rows inserted below. Every
    // seventh customer gets an empty z_name.
    for (int c = 0; c < customers; ++c)
        customer.text(1, customerOf(c))
            .text(2, "客户" + std::to_string(c))
            .text(3, "KH" + std::to_string(c))
            .text(4, std::to_string(1000 + c % 5))
            .text(5, c % 7 ? "地区" + std::to_string(c % 7) : "")
            .run();
    Raw type("insert into jxc_khtype (kt_sn, kt_name) values (?, ?)");
    for (int t = 0; t < 5; ++t)
        type.text(1, std::to_string(1000 + t)).text(2, "类型" + std::to_string(t)).run();
    rawExec("insert into jxc_user (u_sn, u_name) values ('100001', '张三')");
    Raw ledger("insert into jxc_ysyfk (gl_djh, k_rq, k_ghskh, k_type, k_djlx, k_djtxt, k_fkfs, k_yfje, k_sfje, "
               "k_qcje, k_yhje, k_ljje, u_sn) values (?, ?, ?, 'kh', 'XS', '商品销售单', '现金', ?, ?, 0, 0, ?, '100001')");
    // Running balance per customer, stored in k_ljje with each row. It follows date order because
    // dayOf never goes back as i grows. Customer 0 of 10,000: row 0 is 100 due and 40 paid,
    // balance 60; row 10,000 is 103 due and 44 paid, balance 119.
    std::vector<double> owed(customers, 0);
    for (int i = 0; i < ledgerRows; ++i) {
        const int c = i % customers;
        const double due = 100 + i % 13, paid = 40 + i % 17;
        owed[c] += due - paid;
        ledger.text(1, "XS" + std::to_string(i))
            .text(2, dayOf(i, ledgerRows))
            .text(3, customerOf(c))
            .number(4, due)
            .number(5, paid)
            .number(6, owed[c])
            .run();
    }
    Raw sale("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, ls_xsrq, ls_yfje, ls_sfje, ls_yhje, ls_hkje, "
             "ls_status, a_name) values (?, ?, '100001', '100001', ?, ?, ?, 0, 0, 1, '张三')");
    for (int i = 0; i < documents; ++i)
        sale.text(1, "XS" + std::to_string(i))
            .text(2, customerOf(i % customers))
            .text(3, dayOf(i, documents))
            .number(4, 100 + i % 50)
            .number(5, 60 + i % 30)
            .run();
    Raw stock("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, ck_sn, ghs_sn, ghs_name, gl_sl, "
              "gl_je, gl_zje, gl_lr, gl_taxje) values (?, ?, ?, ?, ?, '100001', ?, ?, ?, ?, ?, ?, 0)");
    for (int i = 0; i < stockRows; ++i) {
        // Every tenth row is a return with quantity -1, so its amounts come out negative as well
        // (-9, -10 and -2) and reduce the sums. Rows 9, 10 and 11 are numbered XT3, XS3 and XS3.
        const bool back = i % 10 == 9;
        // A tenth of the customers stopped buying after the first year: the lost-customer list has rows.
        const int c = (i * 7) % (i < stockRows / 2 ? customers : customers - customers / 10);
        const double quantity = back ? -1 : 1 + i % 5;
        stock.text(1, back ? "xt" : "xs")
            .text(2, (back ? "XT" : "XS") + std::to_string(i / 3))
            .text(3, dayOf(i, stockRows))
            .text(4, std::to_string(10000000 + i % 2000))
            .text(5, "商品" + std::to_string(i % 2000))
            .text(6, customerOf(c))
            .text(7, "客户" + std::to_string(c))
            .number(8, quantity)
            .number(9, quantity * 9)
            .number(10, quantity * 10)
            .number(11, quantity * 2)
            .run();
    }
    Raw goods("insert into jxc_goods (g_sn, g_name, g_jm, g_jy) values (?, ?, ?, 0)");
    // The 2,000 codes here must cover those the stock rows take from i % 2000.
    for (int g = 0; g < 2000; ++g)
        goods.text(1, std::to_string(10000000 + g)).text(2, bench::shop::goodsName(g)).text(3, "SP").run();
    rawExec("COMMIT");
    // Gathers statistics for SQLite's query planner, so it has to follow the inserts.
    rawExec("ANALYZE");
}

// Both sides get the same statement object, so the text and bound values cannot differ between
// them. The empty lambda means no preparation between runs.
void compare(const char* what, const db::Statement& statement) {
    printComparison(what, interleaved(
                     runs, [] {}, [&] { oursRead(statement); }, [&] { rawRead(statement); }));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    schema::setProductInfo();
    QTemporaryDir folder;
    // Declared after the folder and so destroyed before it, while the database file's directory
    // still exists.
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.open(folder.path() + "/bench.mdb", benchPassword(true),
                            db::Connection::OpenMode::CreateIfMissing);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    // The same operator name and code that fill writes into the user, sales and ledger rows.
    business::session().a_name = "张三";
    business::session().a_sn = "100001";
    business::session().r_sn = "100001";
    try {
        fill();
        // The date of the last filled row, 2026-12-31 for 730 days. The ranges below then begin on
        // 2026-12-01 and 2026-01-01.
        const QDate lastDay = first.addDays(days - 1);
        const finance::StatementSide side{true};
        for (const auto& [label, begin] : {std::pair{"a month", lastDay.addDays(-30)},
                                           std::pair{"a year", lastDay.addDays(-364)}}) {
            finance::StatementFilter filter;
            filter.begin = begin;
            filter.end = lastDay;
            // The joined label is a temporary that lives until compare returns, so its c_str()
            // stays valid throughout the call.
            compare((std::string("receivable detail, ") + label).c_str(), finance::statementDetail(side, filter));
            compare((std::string("receivable summary, ") + label).c_str(), finance::statementSummary(side, filter));
            finance::AccountFilter documentsOf;
            documentsOf.begin = begin;
            documentsOf.end = lastDay;
            compare((std::string("customer documents, ") + label).c_str(),
                    finance::accountDocuments(side, documentsOf));
            compare((std::string("consumption summary, ") + label).c_str(),
                    finance::consumptionSummary({begin, lastDay, QString(), QString()}));
            compare((std::string("consumption by type, ") + label).c_str(),
                    finance::consumptionByType(begin, lastDay, QString()));
        }
        // The lost customers write the operator's work rows first; the raw side writes the same rows
        // in one transaction, then both read the same list.
        const db::Statement lost = finance::lostCustomers(60, lastDay);
        // Times the list alone: the work rows were already written when lost was built.
        compare("lost customers (list)", lost);
        // For 2026-12-31 this is 2026-11-01. As yyyy-MM-dd text it sorts like a date, which the >=
        // below relies on.
        const std::string cutoff = lastDay.addDays(-60).toString("yyyy-MM-dd").toStdString();
        const std::string workKey = business::workRowsKey().toStdString();
        const auto rawWorkRows = [&] {
            rawExec("BEGIN");
            // Clearing this key's rows first keeps repeated runs from piling up duplicates.
            Raw clear("delete from jxc_tempspxf where a_name = ? and t_ddh = ?");
            clear.text(1, workKey).text(2, "TF_WlzwKh").run();
            // One row per customer, with the latest trade date held in g_sn; a return counts as
            // trade too.
            Raw latest("insert into jxc_tempspxf (ghs_sn, a_name, g_sn, t_ddh) select ghs_sn, ?, max(gl_kdrq), ? "
                       "from jxc_goodslist where gl_flag in ('xs', 'xt') group by ghs_sn");
            latest.text(1, workKey).text(2, "TF_WlzwKh").run();
            // Drops whoever traded on or after the cutoff. At full size the 1,000 customers absent
            // from the second half of the stock rows remain.
            Raw recent("delete from jxc_tempspxf where a_name = ? and t_ddh = ? and substr(g_sn, 1, 10) >= ?");
            recent.text(1, workKey).text(2, "TF_WlzwKh").text(3, cutoff).run();
            rawExec("COMMIT");
        };
        std::printf("lost customers: %d\n", oursRead(lost));
        // Our side calls lostCustomers anew in each run so that writing the work rows is timed;
        // passing lost would time only the read.
        printComparison("lost customers (work rows and list)",
                        interleaved(
                            runs, [] {}, [&] { oursRead(finance::lostCustomers(60, lastDay)); },
                            [&] {
                                // Must come before the read, which lists from these rows.
                                rawWorkRows();
                                rawRead(lost);
                            }));
    } catch (const std::exception& error) {
        // A failure while filling or comparing gives exit status 1, so a caller can tell it from a
        // finished run.
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
