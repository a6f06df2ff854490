// Times the balance sheet of a day over 1,000,000 receivable and payable ledger rows of 10,000
// partners (8,000 customers, 2,000 suppliers), 100,000 cash-journal rows of twelve accounts,
// 50,000 stock rows and 1,000 fixed assets, as the form builds it (its work rows, then read),
// against raw SQLite in two ways: running the sheet's own selects and writing the same rows, and
// running grouped selects over the same rows (the latest row of each partner and account by the
// greatest date and id). The sides run interleaved; each figure is the median and range.
//   bench/balancesheet_bench [--quick]
#include "benchsupport.h"

#include "forms/conditions.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"
#include "statistics/financialstatements.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cmath>

using namespace bench;

namespace {

const int ledgerRows = bench::scaled(1000000);
const int customers = bench::scaled(8000);
const int suppliers = bench::scaled(2000);
const int journalRows = bench::scaled(100000);
constexpr int accounts = 12; // 现金 and eleven banks
const int stockRows = bench::scaled(50000);
const int assets = bench::scaled(1000);
const int days = bench::scaled(730);

std::string code(const char* prefix, int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%05d", prefix, n);
    return text;
}
// Day n from 2024-01-01 (28-day months).
std::string dateOf(int day) {
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", 2024 + day / 28 / 12, day / 28 % 12 + 1, day % 28 + 1);
    return date;
}
std::string accountName(int a) {
    return a == 0 ? std::string("现金") : "银行" + std::to_string(a);
}

void fill() {
    rawExec("begin");
    // Ledger rows in date order, the partners interleaved, each with its running balance.
    std::vector<double> balance(customers + suppliers, 0);
    Raw ledger(
        "insert into jxc_ysyfk (k_ghskh, a_name, u_sn, k_sfje, k_yhje, k_qcje, k_yfje, k_type, k_djlx, "
        "k_flag, k_rq, gl_djh, k_ljje) values (?, 'bench', '100001', ?, 0, 0, ?, ?, ?, 1, ?, ?, ?)");
    for (int i = 0; i < ledgerRows; ++i) {
        const int p = int((i * 7919LL) % (customers + suppliers));
        const bool customer = p < customers;
        const bool document = i % 3 != 2;
        const double due = document ? 100 + i % 50 : 0, paid = document ? 60 : 90;
        balance[p] += due - paid;
        ledger.text(1, customer ? code("C", p) : code("S", p - customers))
            .number(2, paid)
            .number(3, due)
            .text(4, customer ? "kh" : "ghs")
            .text(5, document ? (customer ? "XS" : "CJ") : (customer ? "SK" : "FK"))
            .text(6, dateOf(int(i * (long long)days / ledgerRows)))
            .text(7, code(document ? (customer ? "XS" : "CJ") : (customer ? "SK" : "FK"), i))
            .number(8, std::round(balance[p] * 100) / 100)
            .run();
    }
    std::vector<double> account(accounts, 0);
    Raw journal(
        "insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_kmmc, xj_chk, xj_ljje) values (?, ?, '收款', "
        "?, ?, ?, ?)");
    for (int i = 0; i < journalRows; ++i) {
        const int a = i % accounts;
        const bool checked = i % 10 != 9;
        if (checked) account[a] += 50 - i % 7;
        journal.text(1, dateOf(int(i * (long long)days / journalRows)))
            .text(2, code("SK", i))
            .number(3, 50 - i % 7)
            .text(4, accountName(a))
            .text(5, checked ? "1" : "0")
            .number(6, account[a])
            .run();
    }
    Raw stock("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, ?, ?, ?, ?)");
    for (int s = 0; s < stockRows; ++s)
        stock.text(1, code("G", s / 5))
            .text(2, std::to_string(100001 + s % 5))
            .number(3, s % 40)
            .number(4, s % 40)
            .number(5, 1.5 + s % 9)
            .run();
    Raw asset("insert into jxc_gdzc (zc_bh, zc_mc, zc_rq, zc_je) values (?, ?, ?, ?)");
    for (int z = 0; z < assets; ++z)
        asset.text(1, code("ZC", z))
            .text(2, "设备" + std::to_string(z))
            .text(3, dateOf(z * days / assets))
            .number(4, 1000 + z)
            .run();
    rawExec("commit");
    rawExec("analyze");
}

// The sheet's figures by grouped selects: the latest row of each partner or account is the one
// with the greatest date and then id (SQLite takes the other columns from the row of max()).
double rawSheet(const std::string& end) {
    double total = 0;
    Raw stock("select coalesce(sum(kc_sl * kc_cbj), 0) from jxc_kcsp");
    total += stock.value();
    Raw fixed("select coalesce(sum(zc_je), 0) from jxc_gdzc where zc_rq <= ?");
    total += fixed.text(1, end).value();
    Raw journal(
        "select xj_kmmc, xj_ljje, max(xj_rq || printf('%012d', id)) from jxc_xjyh where xj_chk = '1' and "
        "xj_rq <= ? group by xj_kmmc order by xj_kmmc");
    journal.text(1, end);
    while (sqlite3_step(journal.handle()) == SQLITE_ROW)
        total += sqlite3_column_double(journal.handle(), 1);
    sqlite3_reset(journal.handle());
    Raw ledger(
        "select k_type, k_ghskh, k_ljje, max(k_rq || printf('%012d', id)) from jxc_ysyfk where k_type in "
        "('kh', 'ghs') and k_rq <= ? group by k_type, k_ghskh");
    ledger.text(1, end);
    while (sqlite3_step(ledger.handle()) == SQLITE_ROW)
        total += sqlite3_column_double(ledger.handle(), 2);
    sqlite3_reset(ledger.handle());
    return total;
}

// Raw SQLite running the sheet's own selects (the latest row of each partner by a correlated
// subquery over the partner index) and writing the same work rows in one transaction.
double rawSameSelects(const std::string& end) {
    rawExec("begin");
    Raw clear("delete from jxc_tempspxf where a_name = 'bench-raw'");
    clear.run();
    Raw add("insert into jxc_tempspxf (g_sn, ts_note, ts_dj, ts_zje, a_name, t_ddh) values (?, ?, 0, ?, "
            "'bench-raw', 'TF_Cwbb')");
    auto row = [&](const std::string& code, const std::string& label, double amount) {
        add.text(1, code).text(2, label).number(3, amount).run();
    };
    Raw stock("select coalesce(sum(kc_sl * kc_cbj), 0) from jxc_kcsp");
    Raw fixed("select coalesce(sum(zc_je), 0) from jxc_gdzc where zc_rq <= ?");
    Raw account(
        "select xj_ljje from jxc_xjyh where xj_kmmc = ? and xj_chk = '1' and xj_rq <= ? order by xj_rq "
        "desc, id desc limit 1");
    Raw accounts(
        "select distinct xj_kmmc from jxc_xjyh where xj_kmmc <> '现金' and xj_chk = '1' and xj_rq <= ? "
        "order by xj_kmmc");
    Raw latest(
        "select coalesce(sum((select y.k_ljje from jxc_ysyfk y where y.k_ghskh = p.k_ghskh and y.k_type = ? "
        "and y.k_rq <= ? order by y.k_rq desc, y.id desc limit 1)), 0) from (select distinct k_ghskh from "
        "jxc_ysyfk where k_type = ? and k_rq <= ?) p");
    const double goods = stock.value(), assets = fixed.text(1, end).value();
    const double cash = account.text(1, "现金").text(2, end).value();
    double banks = 0;
    accounts.text(1, end);
    std::vector<std::string> names;
    while (sqlite3_step(accounts.handle()) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(accounts.handle(), 0)));
    sqlite3_reset(accounts.handle());
    for (size_t a = 0; a < names.size(); ++a) {
        const double balance = account.text(1, names[a]).text(2, end).value();
        char code[32];
        std::snprintf(code, sizeof code, "104%03d", int(a + 1));
        row(code, "    " + names[a], balance);
        banks += balance;
    }
    const double receivable = latest.text(1, "kh").text(2, end).text(3, "kh").text(4, end).value();
    const double payable = latest.text(1, "ghs").text(2, end).text(3, "ghs").text(4, end).value();
    row("100", "[资产合计]", goods + assets + cash + banks + receivable);
    row("101", "  库存商品总值", goods);
    row("102", "  固定资产总值", assets);
    row("103", "  现金", cash);
    row("104", "  全部银行合计", banks);
    row("109", "  应收款合计", receivable);
    row("200", "[负债合计]", payable);
    row("201", "  应付款合计", payable);
    rawExec("commit");
    Raw read("select g_sn, ts_note, ts_dj, ts_zje from jxc_tempspxf where a_name = 'bench-raw' and t_ddh = "
             "'TF_Cwbb' order by g_sn");
    read.rows();
    return goods + assets + cash + banks + receivable + payable;
}

// What the sheet built: its rows read back, and the sum of its figures that the raw side sums too
// (stock, assets, cash and banks, receivables, payables).
double oursSheet(const QDate& date, int& rows) {
    statistics::buildBalanceSheet(date, "bench");
    db::Query sheet("Q_Sheet", &connection());
    sheet.setStatement(statistics::workRows("bench"));
    sheet.open();
    rows = sheet.recordCount();
    double total = 0;
    for (int r = 0; r < rows; ++r) {
        const QString code = sheet.data().textAt(r, 0);
        if (code == "101" || code == "102" || code == "103" || code == "109" || code == "201" ||
            (code.startsWith("104") && code.size() > 3))
            total += sheet.data().valueAt(r, 3).toDouble();
    }
    return total;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains("--quick");
    const int runs = bench::runsOf(quick ? 3 : 7);
    QTemporaryDir folder;
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.open(folder.path() + "/bench.mdb", QString(),
                            db::Connection::OpenMode::CreateIfMissing);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);

    std::printf("filling %d ledger rows of %d partners, %d journal rows of %d accounts ...\n", ledgerRows,
                customers + suppliers, journalRows, accounts);
    QElapsedTimer filling;
    filling.start();
    fill();
    std::printf("fill %.1f s\n\n", filling.nsecsElapsed() / 1e9);
    std::printf("median (range) of %d interleaved runs\n", runs);

    for (const QDate& date : {QDate(2025, 6, 30), QDate(2025, 12, 31)}) {
        const std::string end = forms::periodEnd(date).toStdString();
        const std::string day = date.toString("yyyy-MM-dd").toStdString();
        int rows = 0;
        double ours = 0, same = 0, grouped = 0;
        const Comparison againstSame = interleaved(
            runs, [] {}, [&] { ours = oursSheet(date, rows); }, [&] { same = rawSameSelects(end); });
        // The grouped select is slow: fewer runs.
        const Comparison againstGrouped = interleaved(
            quick ? 1 : 3, [] {}, [&] { ours = oursSheet(date, rows); }, [&] { grouped = rawSheet(end); });
        for (const double raw : {same, grouped})
            if (std::fabs(ours - raw) > 0.005)
                throw std::runtime_error("the sheet and raw SQLite sum differently (" + std::to_string(ours) +
                                         " against " + std::to_string(raw) + ")");
        char label[96];
        std::snprintf(label, sizeof label, "sheet at %s (%d rows), raw the same selects", day.c_str(), rows);
        printComparison(label, againstSame);
        std::snprintf(label, sizeof label, "sheet at %s, raw grouped selects", day.c_str());
        printComparison(label, againstGrouped);
    }
    return 0;
}
