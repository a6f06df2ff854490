// Times two money paths of the till against raw SQLite doing the same work, on an encrypted file
// opened as the program opens it:
//   - a 3-line checkout (the stocktaking lock, the number check, the till sale and its lines, the
//     checked sales document, its posting with the ledger rows and stock, the till mark), over a
//     stock ledger of 1,000,000 rows;
//   - the hand-over count of one cashier's shift over 1,000,000 till headers.
// The sides run interleaved; each figure is the median with the range of the runs.
//   bench/till_money_bench [--quick]
#include "benchshop.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"
#include "till/checkout.h"
#include "till/handover.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

using namespace bench;

namespace {

// Both sides and the filled tables share this warehouse code, so the raw checkout's search for the
// last balance finds the rows that fillLedger wrote.
const char* const warehouse = "100001";
const char* const cashier = "bench";

// Pads to five digits, so 7 gives "G00007". fillLedger and both checkout helpers build their codes
// here and so meet the same goods.
std::string goodsCode(int i) {
    char code[32];
    std::snprintf(code, sizeof code, "G%05d", i);
    return code;
}

// Leaves the shared connection on a new, empty database. The old file is closed and then removed
// first, since CreateIfMissing would otherwise reopen an existing file with its rows still in it.
void openFresh(const QString& path) {
    connection().close();
    QFile::remove(path);
    connection().open(path, benchPassword(true), db::Connection::OpenMode::CreateIfMissing);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    // Set before loadSystemParams is called, so that the load comes after the new values are in
    // the table.
    connection().exec("update jxc_xtcs set cs_cbjs=2, cs_xsws=2, cs_zjews=0, cs_jews=2, cs_kp=0, cs_scjh=0");
    business::loadSystemParams();
}

// 1,000 goods, each with a stock row and its share of the history in the stock ledger.
void fillLedger(int rows) {
    // Row i belongs to goods i % goods and is that goods' entry number n, counted from 0. With
    // 1,000 goods, row 2500 is the third entry (n = 2) of G00500.
    const int goods = bench::scaled(1000);
    db::Transaction tx(connection());
    Raw goodsRow("insert into jxc_goods (g_sn, g_name, g_jm, g_sptm, dw_name, g_sj, g_pjjj, g_kc, g_xspl) "
                 "values (?, ?, ?, ?, '个', 9.5, 5, ?, 0)");
    Raw stock("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, ?, ?, ?, 5, 0)");
    Raw ledger(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, "
        "gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje) values ('cj', 'OLD', ?, ?, ?, 10, 5, 50, 50, ?, ?, "
        "?, 5, ?)");
    for (int i = 0; i < rows; ++i) {
        const int g = i % goods, n = i / goods;
        // Spreads the rows over 3,000 days in rising order, so a goods' highest id also has its
        // latest date. The product is taken in 64 bits because 1,000,000 * 3000 does not fit a
        // 32-bit int.
        const std::string date =
            QDate(2015, 1, 1).addDays(int(qint64(i) * 3000 / rows)).toString("yyyy-MM-dd").toStdString();
        ledger.text(1, date).text(2, goodsCode(g)).text(3, warehouse);
        // Each entry takes in 10 pieces at 5, and its opening balance is the closing balance of
        // the one before. For n = 2 it opens with 20 pieces worth 100 and closes with 30 worth
        // 150.
        ledger.number(4, n * 10.0)
            .number(5, n * 50.0)
            .number(6, n * 10.0 + 10)
            .number(7, n * 50.0 + 50)
            .run();
    }
    // The stock that the last ledger entry closes with: 1,000,000 rows over 1,000 goods give 1,000
    // entries each, so 10,000 pieces. Goods and stock rows get the same figure, which keeps the
    // three tables in agreement.
    const double perGoods = 10.0 * (rows / goods);
    for (int g = 0; g < goods; ++g) {
        const std::string code = goodsCode(g);
        goodsRow.text(1, code)
            .text(2, shop::goodsName(g))
            .text(3, shop::pinyinCode(g))
            .text(4, shop::ownBarcode(g));
        goodsRow.number(5, perGoods).run();
        stock.text(1, code).text(2, warehouse).number(3, perGoods).number(4, perGoods).run();
    }
    Raw reserved("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values ('00000000', ?, 0, 0, 0)");
    reserved.text(1, warehouse).run();
    tx.commit();
}

// The sale's three working lines as the sales screen leaves them.
void storeLines(const std::string& number) {
    // Three different goods, G00000, G00007 and G00014, one piece each at 9.5. They add up to the
    // 28.5 that both checkouts take as the amount due, so a change of price or count here must be
    // carried over to them.
    Raw line("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_zje, ls_dzl, ls_zhje, a_name, ls_cbj, "
             "ls_lsj, g_zhxs, dw_name, t_zp) values (?, ?, 9.5, 1, 9.5, 1, 9.5, ?, 5, 9.5, 1, '个', '')");
    for (int g = 0; g < 3; ++g)
        line.text(1, number).text(2, goodsCode(g * 7)).text(3, cashier).run();
}

// Expects the working lines of this number to be stored already. The 30 in cash against 28.5 due
// matches the raw side, which writes the change of 1.5 as a literal.
void oursCheckout(const QString& number) {
    till::TillSale sale;
    sale.number = number;
    sale.customer = "100001";
    sale.warehouse = warehouse;
    sale.salesperson = "100001";
    sale.operatorName = cashier;
    sale.account = "现金";
    till::Payment paid;
    paid.due = 28.5;
    paid.cash = 30;
    till::commitTillSale(sale, paid);
}

// Raw SQLite: the same reads and writes in one transaction.
void rawCheckout(const std::string& number) {
    const std::string today = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
    const std::string now = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString();
    // The result of this read is dropped, as only its cost counts here. It runs before the
    // transaction opens, and the ISO dates compare correctly as text.
    Raw lock("select count(*) from jxc_kcpd h join jxc_kcpdsp l on l.gl_djh=h.gl_djh where h.ck_sn=? and "
             "l.g_sn in (select g_sn from jxc_lsxssp where gl_djh=? and a_name=?) and ((h.pd_status=0 and "
             "h.pd_rq<=?) or (h.pd_status=1 and h.pd_rq>?))");
    lock.text(1, warehouse).text(2, number).text(3, cashier).text(4, today).text(5, today).value();
    // IMMEDIATE takes the write lock at once, so the number check and all the writes below happen
    // under one lock, with no later upgrade from a read lock.
    rawExec("BEGIN IMMEDIATE");
    Raw clash("select count(*) from jxc_lsxsd where gl_djh=?");
    clash.text(1, number).value();
    // Fills the columns that storeLines leaves out, such as the line cost ls_zcb = 5 * 1. It must
    // run before the copy and the later read of the lines, which both use ls_zcb.
    Raw finalise(
        "update jxc_lsxssp set ls_cksl=ls_sl, ls_zcb=ls_cbj*ls_sl, ls_zsl=ls_sl*g_zhxs, ls_je=ls_zje, "
        "ls_taxdj=ls_dj where gl_djh=?");
    finalise.text(1, number).run();
    Raw copy(
        "insert into jxc_posxssp (gl_djh, g_sn, pos_dj, pos_sl, pos_zje, pos_dzl, pos_zhje, a_name, "
        "pos_cbj, pos_zcb, pos_lsj, pos_zsl, dw_name, g_sptm, g_zhxs, t_zp) select gl_djh, g_sn, ls_dj, "
        "ls_sl, ls_zje, ls_dzl, ls_zhje, a_name, ls_cbj, ls_zcb, ls_lsj, ls_zsl, dw_name, g_sptm, g_zhxs, "
        "t_zp from jxc_lsxssp where gl_djh=? order by id");
    copy.text(1, number).run();
    Raw till("insert into jxc_posxsd (gl_djh, pos_xsrq, kh_sn, ck_sn, pos_yfje, pos_sfje, a_name, u_sn, "
             "pos_xj, pos_zlje) values (?, ?, '100001', ?, 28.5, 28.5, ?, '100001', 30, 1.5)");
    till.text(1, number).text(2, now).text(3, warehouse).text(4, cashier).run();
    // Inserted with status 1, checker and check date already set, so the document needs no second
    // write to become checked.
    Raw header(
        "insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, a_name, ls_sfje, ls_xsrq, ls_yfje, "
        "ls_status, ls_checker, ls_chkrq, ls_kmmc) values (?, '100001', ?, '100001', ?, 28.5, ?, 28.5, "
        "1, ?, ?, '现金')");
    header.text(1, number)
        .text(2, warehouse)
        .text(3, cashier)
        .text(4, today)
        .text(5, cashier)
        .text(6, today)
        .run();
    // Has to come before the insert below, or it would find the new row itself. The balance it
    // reads is not used further.
    Raw journalBefore(
        "select xj_ljje from jxc_xjyh where xj_kmmc='现金' and xj_rq<=? order by xj_rq desc, id "
        "desc limit 1");
    journalBefore.text(1, today).value();
    Raw journal("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_kmmc, xj_chk, a_name) values (?, ?, "
                "'销售', 28.5, '现金', '1', ?)");
    journal.text(1, today).text(2, number).text(3, cashier).run();
    Raw partnerBefore("select k_ljje from jxc_ysyfk where k_type='kh' and k_ghskh='100001' and k_rq<=? order "
                      "by k_rq desc, id desc limit 1");
    partnerBefore.text(1, today).value();
    // The sale is paid in full, 28.5 due and 28.5 received, so it adds nothing to the customer's
    // balance and 0 is written.
    Raw partner("insert into jxc_ysyfk (k_ghskh, k_type, k_rq, gl_djh, k_sfje, k_yfje, k_ljje) values "
                "('100001', 'kh', ?, ?, 28.5, 28.5, 0)");
    partner.text(1, today).text(2, number).run();
    Raw lines("select g_sn, ls_sl, ls_zje, ls_zcb from jxc_lsxssp where gl_djh=? order by id");
    lines.text(1, number).rows();
    // The newest entry by date, with id deciding between entries of one day. A second sale on the
    // same day therefore continues from the first one's balance.
    Raw last("select gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where g_sn=? and ck_sn=? order by gl_kdrq "
             "desc, id desc limit 1");
    Raw ledger(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, "
        "gl_lr, gl_cbj, gl_zcb, gl_kc, gl_pjjj, gl_kczje, gl_fdmc) values ('xs', ?, ?, ?, ?, 1, 9.5, 9.5, "
        "9.5, 4.5, 5, 5, ?, 5, ?, '99')");
    Raw stock(
        "update jxc_kcsp set kc_sl=kc_sl-1, kc_zsl=kc_zsl-1, kc_xssl=coalesce(kc_xssl,0)+1 where g_sn=? "
        "and ck_sn=?");
    Raw goods("update jxc_goods set g_kc=g_kc-1, g_xspl=coalesce(g_xspl,0)+1 where g_sn=?");
    for (int g = 0; g < 3; ++g) {
        const std::string code = goodsCode(g * 7);
        const double before = last.text(1, code).text(2, warehouse).value();
        ledger.text(1, number).text(2, today).text(3, code).text(4, warehouse);
        // Carries the balance on by one piece at cost 5: from 10,000 pieces it writes 9,999 worth
        // 49,995. The fixed 4.5 in the statement is the price 9.5 less that cost.
        ledger.number(5, before - 1).number(6, (before - 1) * 5).run();
        stock.text(1, code).text(2, warehouse).run();
        goods.text(1, code).run();
    }
    Raw handler("update jxc_user set u_xspl=coalesce(u_xspl,0)+1 where u_sn='100001'");
    handler.run();
    // Writes js_sl back unchanged, so the statement costs its search and any row write without
    // altering a figure. The month key is the first seven characters of the date, "2024-05" from
    // "2024-05-17".
    Raw month("update jxc_kcjs set js_sl=js_sl where ck_sn=? and js_rq=?");
    month.text(1, warehouse).text(2, today.substr(0, 7)).run();
    rawExec("COMMIT");
}

// Headers lie 90 seconds apart from 2020-01-01 08:00, so 1,000,000 of them cover about 1,041 days.
// The two-day window that main counts then holds about 1,920 headers, a quarter of them the
// cashier's.
void fillTillHeaders(int rows) {
    db::Transaction tx(connection());
    Raw header("insert into jxc_posxsd (gl_djh, pos_xsrq, a_name, pos_yfje, pos_sfje, pos_xj, pos_yhk, "
               "pos_mlje, pos_zlje, pos_note) values (?, ?, ?, ?, ?, ?, ?, 0, 0, ?)");
    const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
    for (int i = 0; i < rows; ++i) {
        // Every twentieth header is a return of -12.5; the others run from 25 to 54, so i = 7
        // gives 32.
        const double due = i % 20 == 0 ? -12.5 : 25 + i % 30;
        header.text(1, "XS" + std::to_string(1000000 + i))
            .text(2, start.addSecs(qint64(i) * 90).toString("yyyy-MM-dd HH:mm:ss").toStdString())
            .text(3, i % 4 == 0 ? cashier : "other")
            .number(4, due)
            .number(5, due)
            .number(6, due)
            .number(7, 0)
            .text(8, i % 50 == 0 ? "gd" : "")
            .run();
    }
    Raw cash("insert into jxc_crk (gl_djh, crk_rq, crk_je, crk_flag, a_name) values (?, ?, 10, ?, ?)");
    // 12.5 hours apart, so the 2,000 rows span the same 1,041 days as a million headers. The flags
    // alternate, and the window in main gets two rows of each, 20 per flag.
    for (int i = 0; i < 2000; ++i)
        cash.text(1, "RK" + std::to_string(i))
            .text(2, start.addSecs(qint64(i) * 45000).toString("yyyy-MM-dd HH:mm:ss").toStdString())
            .text(3, i % 2 ? "r" : "c")
            .text(4, cashier)
            .run();
    tx.commit();
}

// Both bounds are inclusive and compare as text, which works because "yyyy-MM-dd HH:mm:ss" sorts
// in time order.
void rawHandOver(const std::string& from, const std::string& to) {
    // The outer coalesce turns the null sum of an empty window into 0. The one around pos_note
    // keeps headers with a null note, since null <> 'gd' is not true and would drop them.
    Raw sales("select coalesce(sum(pos_xj), 0), coalesce(sum(pos_czk), 0), coalesce(sum(pos_yhk), 0), "
              "coalesce(sum(pos_djq), 0), coalesce(sum(pos_mlje), 0), coalesce(sum(pos_zlje), 0), "
              "coalesce(sum(pos_wxje), 0), coalesce(sum(pos_zfbje), 0), coalesce(sum(pos_yfje), 0) from "
              "jxc_posxsd where a_name=? and pos_yfje>0 and pos_xsrq>=? and pos_xsrq<=? and "
              "coalesce(pos_note, '')<>'gd'");
    sales.text(1, cashier).text(2, from).text(3, to).value();
    Raw returns("select coalesce(sum(pos_yfje), 0) from jxc_posxsd where a_name=? and pos_yfje<0 and "
                "pos_xsrq>=? and pos_xsrq<=? and coalesce(pos_note, '')<>'gd'");
    returns.text(1, cashier).text(2, from).text(3, to).value();
    Raw cash("select coalesce(sum(crk_je), 0) from jxc_crk where a_name=? and crk_flag=? and crk_rq>=? and "
             "crk_rq<=?");
    for (const char* flag : {"r", "c"})
        cash.text(1, cashier).text(2, flag).text(3, from).text(4, to).value();
}

// The last column is our median over the raw one, so 2.00 means twice the raw time. The widths
// must stay in step with the heading printed in main.
void print(const char* name, const Comparison& c) {
    std::printf("%-48s %-26s %-26s %6.2f\n", name, msText(c.ours).c_str(), msText(c.raw).c_str(),
                c.ours.median / c.raw.median);
    // Shows a finished case at once, even when output is buffered and the next case takes long to
    // fill.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains("--quick");
    const int rows = bench::scaled(quick ? 100000 : 1000000);
    const int runs = bench::runsOf(quick ? 3 : 9);
    // The folder and its databases are deleted when main returns, which is why the connection is
    // closed before that.
    QTemporaryDir folder;
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    signIn(cashier);

    std::printf("till money paths against raw SQLite doing the same; median (range) of interleaved runs, "
                "encrypted file\n");
    std::printf("%-48s %-26s %-26s %6s\n", "case", "ours", "raw", "ratio");

    openFresh(folder.path() + "/checkout.mdb");
    fillLedger(rows);
    // Each setup call takes the next number, so no number comes up twice. Starting again at 10001
    // on every run is fine because the database is new.
    int serial = 10001;
    std::string number;
    const std::string prefix = "XS" + QDate::currentDate().toString("yyMMdd").toStdString();
    // The setup step changes the captured number and stores its lines, and both sides read that
    // same variable, so neither can run without a setup before it.
    const Comparison checkout = interleaved(
        runs,
        [&] {
            number = prefix + std::to_string(serial++);
            storeLines(number);
        },
        [&] { oursCheckout(QString::fromStdString(number)); }, [&] { rawCheckout(number); });
    print(quick ? "3-line checkout, 100k ledger rows" : "3-line checkout, 1M ledger rows", checkout);

    // A second database, so the checkouts' own till headers and ledger rows play no part in the
    // count.
    openFresh(folder.path() + "/handover.mdb");
    fillTillHeaders(rows);
    const QString from = "2020-06-01 08:00:00", to = "2020-06-03 08:00:00";
    // The setup is empty because the raw count only reads and can be repeated on the same rows.
    const Comparison handOver = interleaved(
        runs, [] {}, [&] { till::countHandOver(cashier, from, to); },
        [&] { rawHandOver(from.toStdString(), to.toStdString()); });
    print(quick ? "hand-over count, 100k till headers" : "hand-over count, 1M till headers", handOver);
    connection().close();
    return 0;
}
