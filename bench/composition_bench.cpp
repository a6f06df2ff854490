// Times checking a goods split (the whole check sequence: stocktaking lock, number-clash repair,
// marking, posting, in one transaction) against raw SQLite making the same reads and writes in
// one transaction, on encrypted and unencrypted files opened as the program opens them. The
// split takes one goods out of W1 and makes 50 others, half into W1 and half into W2; the 51
// goods have 100,000 earlier stock-ledger rows between them, and the split is dated after all of
// them. The two sides run interleaved; each figure is the median with the range of the runs.
//   bench/composition_bench [--quick]
#include "benchsupport.h"

#include "business/checksequence.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

using namespace bench;

namespace {

// Goods made by the split. With goods 0, the one taken out, every per-goods loop and array here
// has lineCount + 1 = 51 entries.
constexpr int lineCount = 50;
// Kept as yyyy-MM-dd text, so SQL compares dates correctly as strings. The document numbers in
// main and the log time in raw() spell out the same day and have to change with it.
const char* const date = "2024-06-03";
const char* const warehouses[] = {"100001", "100002"};

// Three padded digits give G000 to G050. Both the fill and the two timed sides derive codes here,
// so they address the same rows.
std::string goodsCode(int i) {
    char code[32];
    std::snprintf(code, sizeof code, "G%03d", i);
    return code;
}

// Goods 0 is split; goods 1..50 are made, goods i into warehouse i % 2.
const char* warehouseOf(int goods) {
    // Goods 0 and the 25 even goods share 100001, and the 25 odd ones go to 100002. A goods never
    // has stock in two warehouses, which the cost handling in raw() relies on.
    return goods == 0 ? warehouses[0] : warehouses[goods % 2];
}

// The goods, their stock rows and their history of purchases and sales, each row with the running
// columns the recompute keeps.
void fillDatabase(int historyRows) {
    // One transaction around all the inserts spares a commit for each of the 100,000 rows.
    db::Transaction tx(connection());
    Raw goods(
        "insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_pjjj, g_kc, g_cgpl, "
        "g_xspl) values (?, ?, ?, '个', '', '', ?, ?, 0, 0)");
    Raw stock("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, ?, ?, ?, ?, 0)");
    Raw ledger(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, "
        "gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje) values (?, 'OLD', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    struct Running {
        double stock = 0, value = 0, cost = 5;
    };
    std::vector<Running> running(lineCount + 1);
    for (int i = 0; i < historyRows; ++i) {
        // Row i belongs to goods g in its round n: row 51 is goods 0 in round 1. The histories are
        // therefore interleaved, and one goods' rows lie 51 apart in insertion order.
        const int g = i % (lineCount + 1), n = i / (lineCount + 1);
        Running& r = running[g];
        // Rounds go purchase, purchase, sale. A sale takes at most 8 and each purchase brings at
        // least 10, so stock never falls below zero and the division for the average cost never
        // meets a zero stock.
        const bool purchase = n % 3 != 2;
        const double quantity = purchase ? 10 + n % 7 : 4 + n % 5;
        const double price = 5 + (n % 11) * 0.25;
        const double stockBefore = r.stock, valueBefore = r.value;
        const double signedQuantity = purchase ? quantity : -quantity;
        r.stock += signedQuantity;
        // Only a purchase moves the average. Round 0 buys 10 at 5.00, giving value 50; round 1
        // buys 11 at 5.25, so the cost becomes (50 + 57.75) / 21 = 5.131. A sale leaves at the
        // current cost, whatever its price.
        if (purchase) r.cost = (r.value + quantity * price) / r.stock;
        r.value = r.stock * r.cost;
        // Dates rise with i over 3,000 days from 2015-01-01 and end in March 2023, before the
        // split's date. The product is taken in 64 bits because a larger row count would overflow
        // an int.
        ledger.text(1, purchase ? "cj" : "xs")
            .text(2, QDate(2015, 1, 1)
                         .addDays(int(qint64(i) * 3000 / historyRows))
                         .toString("yyyy-MM-dd")
                         .toStdString())
            .text(3, goodsCode(g))
            .text(4, warehouseOf(g))
            .number(5, signedQuantity)
            .number(6, price)
            .number(7, signedQuantity * price)
            .number(8, signedQuantity * price)
            .number(9, stockBefore)
            .number(10, valueBefore)
            .number(11, r.stock)
            .number(12, r.cost)
            .number(13, r.value)
            .run();
    }
    // Written after the history because these rows carry its closing figures. With one warehouse
    // per goods, the total in jxc_goods equals the single stock row.
    for (int g = 0; g <= lineCount; ++g) {
        const std::string code = goodsCode(g);
        goods.text(1, code)
            .text(2, code)
            .text(3, code)
            .number(4, running[g].cost)
            .number(5, running[g].stock)
            .run();
        // Both quantities start equal; raw() later reads them as physical and book stock and moves
        // them together.
        stock.text(1, code).text(2, warehouseOf(g)).number(3, running[g].stock).number(4, running[g].stock);
        stock.number(5, running[g].cost).run();
    }
    tx.commit();
}

// One pending split of 10 of goods 0 into 2 of each of the 50 others.
void storeDocument(const QString& number) {
    // Committed on its own, so that the check finds a stored, pending document and its entry is no
    // part of the check's transaction.
    db::Transaction tx(connection());
    const QString operatorName = business::session().a_name;
    connection().exec(db::Statement(
        "insert into jxc_cfd (gl_djh, ck_sn, cf_cfrq, g_sn, cf_cbj, cf_sl, cf_status, cf_checker, cf_chkrq, "
        "u_sn, a_name, cf_note) values (?, ?, ?, ?, 5, 10, 0, '', '', '100001', ?, '')",
        {number, warehouses[0], date, QString::fromStdString(goodsCode(0)), operatorName}));
    // Each line is worth 2 × 6 = 12, so the results come to 600 against 10 × 5 = 50 taken out. The
    // difference of 550 is what raw() books as expense.
    for (int g = 1; g <= lineCount; ++g)
        connection().exec(
            db::Statement("insert into jxc_cfsp (gl_djh, g_sn, ck_sn, cf_dj, cf_sl, cf_zje, a_name) values "
                          "(?, ?, ?, 6, 2, 12, ?)",
                          {number, QString::fromStdString(goodsCode(g)), warehouseOf(g), operatorName}));
    tx.commit();
}

void ours(const QString& number) {
    // Any other outcome stops the bench, since a refused check would otherwise be timed as if it
    // had done the posting.
    if (business::checkBill("CF", number).outcome != business::CheckOutcome::Posted)
        throw std::runtime_error("the split was not posted");
}

// Raw SQLite: the lock's reads, the header marked, the rows appended, each row's stock row moved
// (the results re-averaged), the goods' totals and average, the running columns of the new row
// from the row before it, the month totals, the log and the expense row, in one transaction.
void raw(const QString& numberText) {
    const std::string number = numberText.toStdString();
    Raw lock(
        "select p.id from jxc_kcpd p where p.ck_sn=?1 and p.pd_status=0 and p.pd_rq<=?2 and exists (select "
        "1 from jxc_kcpdsp s where s.gl_djh=p.gl_djh and s.g_sn in (select g_sn from jxc_cfd where "
        "gl_djh=?3)) limit 1");
    lock.text(1, warehouses[0]).text(2, date).text(3, number).rows();
    // IMMEDIATE takes the write lock at the start instead of at the first update.
    rawExec("BEGIN IMMEDIATE");
    Raw clash("select count(*) from jxc_cfd where gl_djh=?");
    clash.text(1, number).value();
    // The status condition limits the update to a pending header, which is how storeDocument
    // leaves it.
    Raw mark("update jxc_cfd set cf_status=1, cf_checker='bench', cf_chkrq=? where gl_djh=? and cf_status=0");
    mark.text(1, date).text(2, number).run();
    Raw header(
        "select h.cf_cfrq, h.u_sn, u.u_name, h.ck_sn, w.ck_name, h.g_sn, h.cf_cbj, h.cf_sl from jxc_cfd h "
        "left join jxc_user u on u.u_sn=h.u_sn left join jxc_ckxx w on w.ck_sn=h.ck_sn where h.gl_djh=? "
        "order by h.id limit 1");
    header.text(1, number).rows();
    Raw lines("select l.g_sn, l.ck_sn, w.ck_name, l.cf_sl, l.cf_dj, l.cf_zje, l.a_name from jxc_cfsp l join "
              "jxc_ckxx w on w.ck_sn=l.ck_sn where l.gl_djh=? order by l.id");
    lines.text(1, number).rows();
    Raw info(
        "select g_name, g_jm, dw_name, gg_name, color_name, g_pjjj from jxc_goods where g_sn=? order by id "
        "limit 1");
    // The running columns go in as zeros. They depend on the new stock cost and the preceding row,
    // so they are filled in later through the row's id.
    Raw ledger(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, "
        "color_name, "
        "gl_dj, gl_taxdj, gl_sl, gl_zje, gl_je, gl_sysl, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, "
        "ghs_name, gl_pjjj, gl_checker, gl_chkrq, gl_note, gl_fdmc, gl_lr, gl_dqkc, gl_kc, gl_kczje, "
        "gl_sqsl, "
        "gl_sqje, gl_tax, gl_taxje, gl_lsj) values ('cf', ?, ?, ?, ?, ?, '个', '', '', ?, ?, ?, ?, ?, ?, 1, "
        "'默认员工', 'bench', ?, '主仓库', '', ?, 5, 'bench', ?, '', '', 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    Raw stockRow(
        "select id, kc_sl, kc_zsl, kc_cbj from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1");
    Raw move("update jxc_kcsp set kc_sl=?, kc_zsl=?, kc_cbj=? where id=?");
    Raw weighted("select sum(kc_cbj*kc_zsl), sum(kc_zsl) from jxc_kcsp where g_sn=?");
    Raw record("update jxc_goods set g_kc=coalesce(g_kc, 0)+?, g_pjjj=? where g_sn=?");
    // The strict < leaves out the row just inserted, which carries the split's own date. Ties on
    // one day are settled by the highest id.
    Raw before(
        "select gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq<? order "
        "by gl_kdrq desc, id desc limit 1");
    Raw later("select id from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq>=? order by gl_kdrq, id");
    Raw running("update jxc_goodslist set gl_sqsl=?, gl_sqje=?, gl_pjjj=?, gl_kc=?, gl_kczje=? where id=?");
    Raw cost("update jxc_kcsp set kc_cbj=? where g_sn=? and ck_sn=?");
    Raw month(
        "update jxc_kcjs set js_sl=coalesce(js_sl, 0)+?, js_zje=coalesce(js_zje, 0)+? where js_rq=? and "
        "ck_sn=?");
    double difference = 0;
    for (int g = 0; g <= lineCount; ++g) {
        const std::string code = goodsCode(g), warehouse = warehouseOf(g);
        // Goods 0 leaves with -10 × 5 = -50 and each made goods arrives with 2 × 6 = 12; the sign
        // carries through to stock, month totals and the difference.
        const double quantity = g == 0 ? -10 : 2, price = g == 0 ? 5 : 6, amount = quantity * price;
        info.text(1, code).rows();
        ledger.text(1, number).text(2, date).text(3, code).text(4, code).text(5, code).number(6, price);
        ledger.number(7, price)
            .number(8, quantity)
            .number(9, amount)
            .number(10, amount)
            .number(11, std::fabs(quantity));
        ledger.text(12, warehouse).text(13, g == 0 ? "被拆分出库" : "拆分入库").text(14, date).run();
        // Read straight after the insert, because the next ledger insert on this connection
        // replaces it.
        const sqlite3_int64 id = sqlite3_last_insert_rowid(connection().handle());
        stockRow.text(1, code).text(2, warehouse);
        // Stepped by hand because its columns are needed. They must be copied out before the
        // reset, which also ends the read before the same row is updated.
        sqlite3_step(stockRow.handle());
        const sqlite3_int64 stockId = sqlite3_column_int64(stockRow.handle(), 0);
        const double physical = sqlite3_column_double(stockRow.handle(), 1);
        const double book = sqlite3_column_double(stockRow.handle(), 2);
        double stockCost = sqlite3_column_double(stockRow.handle(), 3);
        sqlite3_reset(stockRow.handle());
        // Only incoming goods change the average: 100 in stock at 5.00 plus 2 for 12 gives 512 /
        // 102 = 5.02. Goods 0 keeps its cost, and the second test prevents a division by zero.
        if (quantity > 0 && book + quantity != 0)
            stockCost = std::fabs((book * stockCost + amount) / (book + quantity));
        move.number(1, physical + quantity)
            .number(2, book + quantity)
            .number(3, stockCost)
            .integer(4, stockId)
            .run();
        // With a single stock row per goods, the average over warehouses is that row's cost, so
        // stockCost is recorded below without using these sums.
        weighted.text(1, code).rows();
        record.number(1, quantity).number(2, stockCost).text(3, code).run();
        // The running columns from the row before; nothing follows a split dated after the history.
        before.text(1, code).text(2, warehouse).text(3, date);
        sqlite3_step(before.handle());
        const double stockBefore = sqlite3_column_double(before.handle(), 0);
        const double valueBefore = sqlite3_column_double(before.handle(), 2);
        sqlite3_reset(before.handle());
        later.text(1, code).text(2, warehouse).text(3, date).rows();
        running.number(1, stockBefore)
            .number(2, valueBefore)
            .number(3, stockCost)
            .number(4, stockBefore + quantity);
        // Closing value is closing stock times the new cost, not the earlier value plus the
        // amount.
        running.number(5, (stockBefore + quantity) * stockCost).integer(6, id).run();
        cost.number(1, stockCost).text(2, code).text(3, warehouse).run();
        // The key is the month, 2024-06. Over the loop 100001 gains 40 pieces and 250 in value,
        // and 100002 gains 50 and 300. An update without a matching row changes nothing, so the
        // month rows must already exist.
        month.number(1, quantity)
            .number(2, amount)
            .text(3, std::string(date).substr(0, 7))
            .text(4, warehouse)
            .run();
        // Ends at -50 + 50 × 12 = 550, the amount of the expense row.
        difference += amount;
    }
    Raw log("insert into jxc_log (log_time, a_name, log_note) values ('2024-06-03 10:00:00', 'bench', ?)");
    log.text(1, "增加已审核商品拆分单" + number + "，共51种商品").run();
    Raw expense(
        "insert into jxc_yyfy (gl_djh, fy_rq, fy_lx, fy_sc, fy_je, u_sn, fy_note, a_name, fy_flag, de_sn, "
        "fy_kmmc, fy_chk) values (?, ?, '费用', '费用', ?, '100001', ?, 'bench', '1', '100001', '现金', "
        "'1')");
    expense.text(1, number).text(2, date).number(3, difference).text(4, "拆分单" + number + "成本差额").run();
    rawExec("COMMIT");
}

void openFresh(const QString& path, bool encrypted) {
    // The connection is shared by both cases, so the previous file is closed before this one is
    // removed and created.
    connection().close();
    QFile::remove(path);
    connection().open(path, benchPassword(encrypted), db::Connection::OpenMode::CreateIfMissing);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    // Needs the tables and their default row, and must precede loadSystemParams, which would
    // otherwise load the settings as they were before the update.
    connection().exec("update jxc_xtcs set cs_cbjs=2, cs_xsws=2, cs_zjews=0, cs_jews=2, cs_kc=1");
    business::loadSystemParams();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains("--quick");
    QTemporaryDir folder;
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    // Comes before any document is stored, as storeDocument copies the session's operator name
    // into the header and lines.
    signIn("bench");
    // The quick option lowers only the number of runs; the history is filled at the same size.
    const int runs = bench::runsOf(quick ? 3 : 11);

    std::printf("check of a 50-line split whose goods have 100,000 earlier ledger rows, against raw SQLite "
                "writing the same rows in one transaction; median (range) of interleaved runs\n");
    std::printf("%-10s %-26s %-26s %6s\n", "file", "ours", "raw", "ratio");
    for (const bool encrypted : {true, false}) {
        openFresh(folder.path() + (encrypted ? "/encrypted.mdb" : "/plain.mdb"), encrypted);
        fillDatabase(bench::scaled(100000));
        // One check beforehand, so that both sides find the month rows in place.
        storeDocument("CF24060310000");
        ours("CF24060310000");
        // Starts after the number used by the check beforehand. Every preparation stores a new
        // document, because one already checked is no longer pending.
        int serial = 10001;
        QString number;
        const Comparison r = interleaved(
            runs,
            [&] {
                number = "CF240603" + QString::number(serial++);
                storeDocument(number);
            },
            [&] { ours(number); }, [&] { raw(number); });
        // A ratio above 1 means the program's check took longer than the raw statements.
        std::printf("%-10s %-26s %-26s %6.2f\n", encrypted ? "encrypted" : "plain", msText(r.ours).c_str(),
                    msText(r.raw).c_str(), r.ours.median / r.raw.median);
        std::fflush(stdout);
    }
    // Closed here so that the file is no longer open when the temporary folder is deleted on
    // leaving main.
    connection().close();
    return 0;
}
