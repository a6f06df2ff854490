// Times the sales price proposal (the customer's newest quotation of a goods item) for 1,000
// lines and the customer tab of the quotation list over one month, on 1,000,000 quotations of
// 10,000 customers by 100 goods, against raw SQLite running the same statements with the same
// bound values (the list reading every column of every row). Then the proposal for 20 lines
// without the index on customer, goods and id. Prints the median and range of interleaved runs
// and the ratio to raw SQLite.
#include "benchshop.h"
#include "business/combos.h"
#include "business/systemparams.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "sales/quotations.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int customers = bench::scaled(10000);
const int goods = bench::scaled(100);
const int lineCount = bench::scaled(1000);
constexpr int runCount = 7;

std::string customerCode(int i) {
    return "K" + std::to_string(100000 + i);
}
std::string goodsCode(int i) {
    return "G" + std::to_string(10000000 + i);
}

void fill() {
    bench::rawExec("begin");
    {
        bench::Raw customer("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_forbid) values (?, ?, ?, 0)");
        for (int i = 0; i < customers; ++i)
            customer.text(1, customerCode(i))
                .text(2, "客户" + std::to_string(i))
                .text(3, "kh" + std::to_string(i))
                .run();
        bench::Raw item("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, g_jj, g_sj, g_jy) "
                        "values (?, ?, ?, '个', 'M6', 2, 3, 0)");
        for (int i = 0; i < goods; ++i)
            item.text(1, goodsCode(i))
                .text(2, bench::shop::goodsName(i))
                .text(3, "sp" + std::to_string(i))
                .run();
        bench::Raw quote("insert into jxc_khbj (g_sn, kb_bj, kh_sn, kb_bjrq, u_sn, a_name, kb_note) "
                         "values (?, ?, ?, ?, '100001', 'admin', '')");
        // Quotations come in day by day over the year, each customer quoting every goods item.
        const QDate first(2026, 1, 1);
        for (int i = 0; i < customers * goods; ++i) {
            const std::string date =
                first.addDays(i / (customers * goods / 365 + 1)).toString("yyyy-MM-dd").toStdString();
            quote.text(1, goodsCode(i % goods))
                .number(2, 1 + (i % 997) / 100.0)
                .text(3, customerCode(i / goods % customers));
            quote.text(4, date).run();
        }
    }
    bench::rawExec("commit");
    bench::rawExec("analyze");
}

// As the quotation list opens its view: the statement into a query's in-memory rows.
int ours(const db::Statement& statement) {
    db::Query list("Q_View1", &schema::database());
    list.setStatement(statement);
    list.open();
    return list.recordCount();
}

int raw(const db::Statement& statement) {
    bench::Raw select(statement.sql.toUtf8().constData());
    for (int i = 0; i < statement.values.size(); ++i)
        select.text(i + 1, statement.values[i].toString().toStdString());
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* stmt = select.handle();
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string> row(columns);
        for (int c = 0; c < columns; ++c)
            if (const unsigned char* text = sqlite3_column_text(stmt, c))
                row[c] = reinterpret_cast<const char*>(text);
        rows.push_back(std::move(row));
    }
    sqlite3_reset(stmt);
    return int(rows.size());
}

void report(const char* name, const bench::Comparison& c) {
    std::printf("%-34s ours %-26s raw %-26s ratio %.2f\n", name, bench::msText(c.ours).c_str(),
                bench::msText(c.raw).c_str(), c.ours.median / c.raw.median);
}

void priceProposal(const char* name, int lines, int runs) {
    std::vector<std::pair<QString, QString>> pairs;
    for (int i = 0; i < lines; ++i)
        pairs.push_back({QString::fromStdString(customerCode(i * 7919 % customers)),
                         QString::fromStdString(goodsCode(i * 31 % goods))});
    double oursSum = 0;
    double rawSum = 0;
    const bench::Comparison c = bench::interleaved(
        runs, [] {},
        [&] {
            for (const auto& [customer, item] : pairs)
                oursSum += business::getCustomerPrice(customer, item).toDouble();
        },
        [&] {
            bench::Raw newest(
                "select kb_bj from jxc_khbj where kh_sn = ? and g_sn = ? order by id desc limit 1");
            for (const auto& [customer, item] : pairs)
                rawSum += newest.text(1, customer.toStdString()).text(2, item.toStdString()).value();
        });
    if (std::abs(oursSum - rawSum) > 1e-6 * runs * lines)
        throw std::runtime_error("the two proposals differ");
    report(name, c);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QTemporaryDir folder;
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.open(folder.path() + "/bench.mdb", QString(),
                            db::Connection::OpenMode::CreateIfMissing);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    business::systemParams().cs_xsws = 2;
    business::systemParams().cs_xsdj = "1";
    fill();

    priceProposal("price proposal, 1,000 lines", lineCount, runCount);

    const db::Statement month =
        sales::quotationQuery(sales::QuotationKind::Customer,
                              {QDate(2026, 3, 1), QDate(2026, 3, 31), QString(), QString(), QString()});
    int listed = 0;
    int rawListed = 0;
    const bench::Comparison list = bench::interleaved(
        runCount, [] {}, [&] { listed = ours(month); }, [&] { rawListed = raw(month); });
    if (listed != rawListed) throw std::runtime_error("the two lists differ");
    std::printf("customer tab, March: %d rows\n", listed);
    report("customer tab, one month", list);

    // Without the index each proposal reads the whole table: 20 lines are enough to show it.
    bench::rawExec("drop index ix_khbj_partner");
    priceProposal("price proposal, 20 lines, no index", 20, 3);
    return 0;
}
