// Times the processed-product receipt form's two query tabs against raw SQLite running the same
// statements with the same bound values, over 20,000 checked processing orders of 5 product lines
// (100,000 lines, a third of them received in full) and 100,000 checked receipts of 10 lines
// (1,000,000 receipt lines, each naming its source line):
//   - still to receive: the product lines of checked orders not yet received in full, all time
//     and with a key, and one month;
//   - checked receipts: the summary by goods (each source row once), all time and one month, and
//     the document list all time.
// Ours opens the rule's statement through the data layer into a query's in-memory rows, as the
// form's grid reads it; the raw side prepares it through the C API and reads every cell as text.
// The sides run interleaved; each figure is the median and range.
//   bench/processed_receipt_bench [--quick]
#include "benchsupport.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "production/cprklines.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>

using namespace bench;

namespace {

const int goodsCount = bench::scaled(10000);
const int orders = bench::scaled(20000);
constexpr int linesPerOrder = 5;
const int receipts = bench::scaled(100000);
constexpr int linesPerReceipt = 10;

std::string goodsCode(int g) {
    char text[32];
    std::snprintf(text, sizeof text, "%08d", g + 1);
    return text;
}

std::string dateOf(int index, int count) {
    return QDate(2016, 1, 1).addDays(qint64(index) * 3000 / count).toString("yyyy-MM-dd").toStdString();
}

void fill() {
    db::Transaction tx(connection());
    // One row per code, as the master data keeps them.
    rawExec("delete from jxc_ckxx");
    rawExec("delete from jxc_user");
    rawExec("delete from jxc_dept");
    rawExec("insert into jxc_ckxx (ck_sn, ck_name) values ('100001', '一号仓'), ('100002', '二号仓')");
    rawExec("insert into jxc_user (u_sn, u_name, u_cg) values ('100001', '默认员工', 1)");
    rawExec("insert into jxc_dept (de_sn, de_name) values ('100002', '生产部')");
    Raw goods(
        "insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_sptm, g_pjjj, g_kc, "
        "gc_sn, g_jy) values (?, ?, ?, '个', ?, '红', ?, 4, 0, '100001', 0)");
    for (int g = 0; g < goodsCount; ++g)
        goods.text(1, goodsCode(g))
            .text(2, "产品" + std::to_string(g))
            .text(3, "cp" + std::to_string(g))
            .text(4, "规格" + std::to_string(g % 97))
            .text(5, "69" + std::to_string(1000000000 + g))
            .run();
    Raw header("insert into jxc_scjgd (gl_djh, ck_sn, de_sn, u_sn, a_name, jg_scrq, jg_note, jg_status, "
               "jg_checker, jg_chkrq) values (?, ?, '100002', '100001', 'bench', ?, '', 1, 'bench', ?)");
    Raw line(
        "insert into jxc_scjgdlb (id, gl_djh, g_sn, jg_sl, jg_rksl, jg_bfsl, jg_cb, jg_zcb, id2, jg_zzdh, "
        "pl_flag, a_name) values (?, ?, ?, 10, ?, ?, 14, 140, ?, '', '1', 'bench')");
    Raw material("insert into jxc_scjgdpl (gl_djh, g_sn, pl_gsn, pl_sl, pl_dj, pl_zsl, pl_zcb, jg_rksl, "
                 "id2, pl_flag, ck_sn, a_name) values (?, ?, ?, 2, 4, 20, 80, 0, 0, '1', '100002', 'bench')");
    for (int o = 0; o < orders; ++o) {
        const std::string number = "JG" + std::to_string(2400000000LL + o);
        const std::string date = dateOf(o, orders);
        header.text(1, number).text(2, o % 2 ? "100002" : "100001").text(3, date).text(4, date).run();
        for (int l = 0; l < linesPerOrder; ++l) {
            const int id = o * linesPerOrder + l + 1;
            const int g = (o * 7 + l * 131) % goodsCount;
            // A third received in full, the rest part received, some with a scrapped unit.
            const double received = id % 3 == 0 ? 10 : id % 7;
            line.integer(1, id)
                .text(2, number)
                .text(3, goodsCode(g))
                .number(4, received)
                .number(5, id % 5 == 0 ? 1 : 0)
                .integer(6, id)
                .run();
            if (l < 2)
                material.text(1, number).text(2, goodsCode(g)).text(3, goodsCode((g + 1) % goodsCount)).run();
        }
    }
    Raw stock(
        "insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, '100002', 50, 50, "
        "4, 0)");
    for (int g = 0; g < goodsCount; ++g)
        stock.text(1, goodsCode(g)).run();
    Raw receipt(
        "insert into jxc_jgrkd (gl_djh, ghs_sn, de_sn, ck_sn, sc_rq, sc_zsl, sc_flag, sc_yfje, sc_sfje, "
        "sc_status, sc_checker, sc_chkrq, u_sn, sc_note, a_name) values (?, '', '', ?, ?, 10, 1, 0, 0, "
        "1, 'bench', ?, '100001', '', 'bench')");
    Raw receiptLine(
        "insert into jxc_jgrksp (gl_djh, g_sn, sc_sl, sc_flag, a_name, gl_djh2, id2) values (?, ?, "
        "1, 1, 'bench', ?, ?)");
    for (int r = 0; r < receipts; ++r) {
        const std::string number = "JR" + std::to_string(2400000000LL + r);
        const std::string date = dateOf(r, receipts);
        receipt.text(1, number).text(2, r % 2 ? "100002" : "100001").text(3, date).text(4, date).run();
        for (int l = 0; l < linesPerReceipt; ++l) {
            // Receipts follow their orders in time: each names a line of an order of about its date.
            const int source = int((qint64(r) * linesPerReceipt + l) * orders * linesPerOrder /
                                   (qint64(receipts) * linesPerReceipt)) +
                               1;
            const int order = (source - 1) / linesPerOrder;
            const int g = (order * 7 + ((source - 1) % linesPerOrder) * 131) % goodsCount;
            receiptLine.text(1, number)
                .text(2, goodsCode(g))
                .text(3, "JG" + std::to_string(2400000000LL + order))
                .integer(4, source)
                .run();
        }
    }
    tx.commit();
}

void compare(const char* what, const db::Statement& statement, int runs) {
    int ours = 0, raw = 0;
    const Comparison c = interleaved(
        runs, [] {}, [&] { ours = oursRead(statement); }, [&] { raw = rawRead(statement); });
    if (ours != raw)
        throw std::runtime_error(std::string(what) + ": ours and raw SQLite read different rows");
    const std::string label = std::string(what) + " (" + std::to_string(ours) + " rows)";
    printComparison(label.c_str(), c);
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains("--quick");
    const int runs = bench::runsOf(quick ? 3 : 9);
    QTemporaryDir folder;
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.open(folder.path() + "/bench.mdb", QString(),
                            db::Connection::OpenMode::CreateIfMissing);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    connection().exec("update jxc_xtcs set cs_cbjs=2, cs_xsws=2, cs_cgyh=0");
    business::loadSystemParams();
    signIn("bench");

    std::printf("filling %d checked processing lines and %d checked receipt lines ...\n",
                orders * linesPerOrder, receipts * linesPerReceipt);
    QElapsedTimer filling;
    filling.start();
    fill();
    std::printf("fill %.1f s\n\n", filling.nsecsElapsed() / 1e9);
    std::printf("median (range) of %d interleaved runs\n", runs);

    const production::ReceiptPeriod allTime{QDate(2000, 1, 1), QDate(9999, 12, 31)};
    const production::ReceiptPeriod month{QDate(2020, 3, 1), QDate(2020, 3, 31)};
    compare("still to receive, all time", production::stillToReceiveStatement(allTime, QString()), runs);
    compare("still to receive, all time, key \"规格4\"",
            production::stillToReceiveStatement(allTime, "规格4"), runs);
    compare("still to receive, one month", production::stillToReceiveStatement(month, QString()), runs);
    compare("checked receipts by goods, all time",
            production::checkedReceiptSummaryStatement(allTime, "-1", QString()), runs);
    compare("checked receipts by goods, one month",
            production::checkedReceiptSummaryStatement(month, "-1", QString()), runs);
    compare("checked receipts, document list, all time",
            production::checkedReceiptsStatement(allTime, "-1", QString()), runs);
    return 0;
}
