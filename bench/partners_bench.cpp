// Times the customer list on 100,000 customers: opening it with the type join into the list's
// grid, the keyword over six fields and the search dialog's conditions over the rows read; and
// a customer rename that carries the name into a stock ledger of 1,000,000 rows. Each against raw
// SQLite preparing and stepping the same select (the filters as LIKE conditions) or running the
// same updates. Prints the median and range of interleaved runs and the ratio to raw SQLite.
#include "benchsupport.h"
#include "masterdata/partners.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/grid.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QApplication>
#include <QTemporaryDir>
#include <functional>

namespace {

// At 100,000 customers the codes run from 100001 to 200000. The worked counts in the comments
// below assume that size.
const int customerCount = bench::scaled(100000);
const int ledgerRows = bench::scaled(1000000);
const int runs = bench::runsOf(5);

// Needs an open database with its tables already created. Customer i gets code 100001 + i, an odd
// i gets type 1001, and an i divisible by 3 gets the region 省会地区. The filter steps depend on this
// pattern. In the ledger, ten consecutive rows share one document number.
void fillDatabase() {
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    db.exec(db::Statement("insert into jxc_khtype (kt_sn, kt_name) values ('1000', '零售客户')"));
    db.exec(db::Statement("insert into jxc_khtype (kt_sn, kt_name) values ('1001', '一级')"));
    for (int i = 0; i < customerCount; ++i) {
        const QString type = i % 2 ? "1001" : "1000";
        // One name in a hundred ends in KEY, such as 客户7KEY for i = 7, so the keyword step has a
        // known set of matches. The type name is stored in the customer row as well as in
        // jxc_khtype.
        db.exec(db::Statement("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_lxr, kh_tele, kh_address, "
                              "kh_note, kh_lwje, kh_default, "
                              "kh_pl, ck_sn, ck_name, kh_forbid, kh_uname, kh_usn, kt_sn, kt_name, z_name) "
                              "values (?, ?, ?, ?, ?, ?, '', 0, 0, 0, '-1', '所有仓库', 0, '', '', ?, ?, ?)",
                              {QString::number(100001 + i),
                               QString("客户%1%2").arg(i).arg(i % 100 == 7 ? "KEY" : ""),
                               QString("KH%1").arg(i), QString("联系人%1").arg(i % 500),
                               QString("1380000%1").arg(i), QString("地址%1").arg(i % 1000), type,
                               type == "1000" ? "零售客户" : "一级", i % 3 ? "其他区域" : "省会地区"}));
    }
    // Sales and purchases of 1,000 partners of either side.
    for (int i = 0; i < ledgerRows; ++i)
        db.exec(db::Statement(
            "insert into jxc_goodslist (gl_flag, gl_djh, g_sn, ghs_sn, ghs_name, ck_sn, ck_name) "
            "values (?, ?, 'G1', ?, ?, '100001', '主仓库')",
            {i % 2 ? "xs" : "cj", QString("D%1").arg(i / 10), QString::number(100001 + i % 1000),
             QString("客户%1").arg(i % 1000)}));
    // One transaction covers the whole load, since SQLite would otherwise commit each insert
    // separately.
    tx.commit();
    // Built after the load, so the inserts don't have to maintain it. It lets an update by ghs_sn
    // find one partner's rows without scanning the whole ledger.
    bench::rawExec("create index if not exists bench_goodslist_partner on jxc_goodslist (ghs_sn)");
}

// Wall time of a single call, so 2,500,000 ns comes back as 0.0025.
double seconds(const std::function<void()>& run) {
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed() / 1e9;
}

// Both closures capture locals of main by reference, so a Step must not outlive them.
struct Step {
    const char* name;
    std::function<void()> ours;
    std::function<void()> raw;
};

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so this has to be set first.
    // It lets the grid run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared before dataModule so that it is destroyed after it, and the folder is removed only
    // once the data module is gone.
    QTemporaryDir folder;
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.open(folder.path() + "/bench.mdb", QString(),
                            db::Connection::OpenMode::CreateIfMissing);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    fillDatabase();

    const db::Statement list = masterdata::partnerListSelect(masterdata::PartnerSide::Customer);
    // Declared before the grid, which is given its address and is therefore destroyed first.
    db::Query query("Q_Khxx", &schema::database());
    ui::Grid grid;
    // ktname is the type name from the join, while kt_name is the customer row's own copy, which
    // the search step filters on.
    for (const char* field : {"kh_sn", "kh_name", "kh_lxr", "kh_tele", "ktname", "z_name", "kh_lwje",
                              "kh_address", "kh_jm", "kt_name"})
        grid.addColumn(field, field);
    // Kept as a string because the raw side takes a char pointer on each run.
    const std::string listSql = list.sql.toStdString();
    // The numbered parameter ?1 is used six times, so one bind serves all six fields.
    const std::string keywordSql =
        "select k.*, t.kt_name as ktname from jxc_khxx k left join jxc_khtype t on t.kt_sn = k.kt_sn where "
        "k.kh_sn like ?1 or k.kh_name like ?1 or k.kh_jm like ?1 or k.kh_lxr like ?1 or k.kh_tele like ?1 or "
        "k.kh_address like ?1 order by k.id";
    // Both conditions hold when i is odd and divisible by 3, that is i = 3, 9, 15 and so on:
    // 16,667 of 100,000 customers.
    const std::string searchSql =
        "select k.*, t.kt_name as ktname from jxc_khxx k left join jxc_khtype t on t.kt_sn = k.kt_sn where "
        "k.kt_name like '%一级%' and k.z_name like '%省会地区%' order by k.id";
    // The order matters: the first step leaves the query open in the grid, and the two filter
    // steps work on those rows.
    const Step steps[] = {
        {"open with type join",
         [&] {
             // Detaches the grid before the statement is replaced, so each run also times
             // attaching the query again.
             grid.setQuery(nullptr);
             query.setStatement(list);
             query.open();
             grid.setQuery(&query);
         },
         [&] { bench::Raw(listSql.c_str()).rows(); }},
        {"keyword, 6 fields",
         [&] {
             grid.setFilterText("KEY",
                                QStringList{"kh_sn", "kh_name", "kh_jm", "kh_lxr", "kh_tele", "kh_address"});
         },
         [&] { bench::Raw(keywordSql.c_str()).text(1, "%KEY%").rows(); }},
        {"search type+region",
         [&] {
             grid.setFilterConditions({{"kt_name", "一级"}, {"z_name", "省会地区"}}, ui::Grid::Join::All);
         },
         [&] { bench::Raw(searchSql.c_str()).rows(); }},
    };

    std::printf("customer list over %d customers (median and range of %d interleaved runs)\n", customerCount,
                runs);
    std::printf("%-22s %24s %24s %7s\n", "step", "ours", "raw", "ratio");
    // Ours and raw alternate within each run, so a slow spell of the machine tends to affect both
    // sides.
    for (const Step& step : steps) {
        std::vector<double> ours, raw;
        for (int run = 0; run < runs; ++run) {
            ours.push_back(seconds(step.ours));
            raw.push_back(seconds(step.raw));
        }
        // The ratio divides medians: 12 ms against 8 ms prints 1.50, and above 1 means ours is
        // slower.
        const bench::Spread o = bench::spreadOf(ours), r = bench::spreadOf(raw);
        std::printf("%-22s %24s %24s %7.2f\n", step.name, bench::msText(o).c_str(), bench::msText(r).c_str(),
                    o.median / r.median);
    }
    // Reads the filter state left by the last step, so it must come before anything else touches
    // the grid.
    std::printf("shown after the search: %d rows\n", grid.shownRowCount());

    // The rename back and forth: ours from the old name to the new, raw back again, so every run
    // changes the same rows.
    std::vector<double> ours, raw;
    masterdata::PartnerRecord record;
    // This is customer i = 0, loaded as 客户0 with type 1000, so the record keeps its type and
    // changes the name.
    record.code = "100001";
    record.name = "客户零";
    record.typeCode = "1000";
    record.balanceEditable = false;
    for (int run = 0; run < runs; ++run) {
        ours.push_back(seconds([&] { masterdata::savePartner(masterdata::PartnerSide::Customer, record); }));
        raw.push_back(seconds([&] {
            // One explicit transaction makes the three updates share a single commit.
            bench::rawExec("begin");
            bench::Raw("update jxc_khxx set kh_name = '客户0' where kh_sn = '100001'").run();
            bench::Raw(
                "update jxc_goodslist set ghs_name = '客户0' where ghs_sn = '100001' and ghs_name = '客户零' "
                "and gl_flag in ('xs', 'xt', 'xh', 'ck', 'jh', 'hh')")
                .run();
            bench::Raw(
                "update jxc_xjyh set ghs_name = '客户0' where ghs_sn = '100001' and ghs_name = '客户零'")
                .run();
            bench::rawExec("commit");
        }));
    }
    const bench::Spread o = bench::spreadOf(ours), r = bench::spreadOf(raw);
    std::printf("%-22s %24s %24s %7.2f\n", "rename, 1M ledger rows", bench::msText(o).c_str(),
                bench::msText(r).c_str(), o.median / r.median);
    return 0;
}
