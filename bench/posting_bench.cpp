// Times checking a purchase (the whole check sequence: stocktaking lock, number-clash repair,
// marking, posting, in one transaction) against raw SQLite making the same reads and writes in
// one transaction per document, on encrypted and unencrypted files opened as the program opens
// them, with populated stock ledger, cash journal and partner ledger:
//   - a 100-line purchase dated after all history, with 100,000 ledger rows and 100, 2,000 or
//     100,000 goods;
//   - a 1-line purchase dated in the middle of the history, with 10,000, 100,000 or 1,000,000
//     rows in each of the three ledgers, so every later running balance must move.
// The two sides run interleaved, each first in every other run; each figure is the median with
// the range of the runs, and the ratio is given both of the two medians and within each couple
// of runs (one with each side first).
//   bench/posting_bench [--quick] [--trace [--wide] [--raw]] [--profile ours|raw [documents] [case]]
#include "benchshop.h"

#include "business/checksequence.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <map>

using namespace bench;

namespace {

const char* const account = "现金";
const char* const supplier = "100001";
const char* const warehouse = "100001";

std::string goodsCode(int i) {
    return shop::goodsCode(i);
}

std::string historyDate(int i, int count) {
    return QDate(2015, 1, 1).addDays(int(qint64(i) * 3000 / count)).toString("yyyy-MM-dd").toStdString();
}

struct Case {
    const char* name;
    int goods;
    int ledgerRows; // in each of the stock ledger, the cash journal and the partner ledger
    int lines;
    const char* date; // of the documents
    int runs;
};

// The goods with their stock rows and stock-ledger history, the cash journal of the one account
// and the partner ledger over 50 suppliers, each with its running balances.
void fillDatabase(const Case& c) {
    db::Transaction tx(connection());
    for (const char* table : {"jxc_goodslist", "jxc_kcsp", "jxc_goods", "jxc_jhd", "jxc_jhsp", "jxc_xjyh",
                              "jxc_ysyfk", "jxc_log", "jxc_kcjs"})
        connection().exec(QString("delete from %1").arg(table));
    Raw goods("insert into jxc_goods (g_sn, g_name, g_jm, g_sptm, dw_name, g_pjjj, g_kc, g_cgpl, g_xspl) "
              "values (?, ?, ?, ?, '个', ?, ?, 0, 0)");
    Raw stock("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, ?, ?, ?, ?, 0)");
    Raw ledger(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, "
        "gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje) values (?, 'OLD', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    goods.text(1, "00000000").text(2, "优惠商品").text(3, "").text(4, "").number(5, 0).number(6, 0).run();
    stock.text(1, "00000000").text(2, warehouse).number(3, 0).number(4, 0).number(5, 0).run();
    // The history is written in date order, goods after goods within a day, as it grows.
    std::vector<shop::HistoryStock> running(c.goods);
    for (int i = 0; i < c.ledgerRows; ++i) {
        const int g = i % c.goods, n = i / c.goods;
        const auto [purchase, quantity, price, stockBefore, valueBefore] = shop::moveHistory(running[g], n);
        const shop::HistoryStock& r = running[g];
        ledger.text(1, purchase ? "cj" : "xs")
            .text(2, historyDate(i, c.ledgerRows))
            .text(3, goodsCode(g))
            .text(4, warehouse)
            .number(5, quantity)
            .number(6, price)
            .number(7, quantity * price)
            .number(8, quantity * price)
            .number(9, stockBefore)
            .number(10, valueBefore)
            .number(11, r.stock)
            .number(12, r.cost)
            .number(13, r.value)
            .run();
    }
    for (int g = 0; g < c.goods; ++g) {
        const std::string code = goodsCode(g);
        goods.text(1, code)
            .text(2, shop::goodsName(g))
            .text(3, shop::pinyinCode(g))
            .text(4, shop::ownBarcode(g));
        goods.number(5, running[g].cost);
        goods.number(6, running[g].stock).run();
        stock.text(1, code).text(2, warehouse).number(3, running[g].stock).number(4, running[g].stock);
        stock.number(5, running[g].cost).run();
    }
    Raw journal("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, u_name, ghs_name, ghs_sn, ck_name, "
                "xj_kmmc, xj_note, a_name, xj_chk, xj_ljje) values (?, 'OLD', ?, ?, '默认员工', '普通', ?, "
                "'主仓库', ?, '', 'bench', '1', ?)");
    Raw partner("insert into jxc_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_yfje, "
                "k_type, k_djlx, k_djtxt, k_note, k_flag, k_rq, gl_djh, k_ljje) values (?, 'bench', "
                "'100001', ?, ?, 0, 0, ?, 'ghs', 'CJ', '采购进货单', '', 1, ?, 'OLD', ?)");
    // Balances as the recomputes store them: six places, chained without drift.
    qint64 cash = 0;
    std::map<std::string, qint64> owed;
    for (int i = 0; i < c.ledgerRows; ++i) {
        const std::string date = historyDate(i, c.ledgerRows);
        const double amount = i % 4 == 0 ? 1000.37 + i % 13 : -(120.5 + i % 17);
        cash += std::llround(amount * 1e6);
        journal.text(1, date).text(2, amount > 0 ? "商品销售" : "采购进货").number(3, amount);
        journal.text(4, supplier).text(5, account).number(6, double(cash) / 1e6).run();
        char code[32];
        std::snprintf(code, sizeof code, "%06d", 100001 + i % 50);
        const double due = 240.25 + i % 19, paid = i % 3 ? due : 0;
        owed[code] += std::llround((due - paid) * 1e6);
        partner.text(1, code).text(2, account).number(3, paid).number(4, due).text(5, date);
        partner.number(6, double(owed[code]) / 1e6).run();
    }
    tx.commit();
}

// One pending purchase with a line for each of the first goods.
void storeDocument(const Case& c, const QString& number) {
    db::Transaction tx(connection());
    const QString operatorName = business::session().a_name;
    connection().exec(db::Statement(
        "insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, "
        "j_note, a_name, j_status, j_jsfs, j_kmmc, j_yf, j_bzf, j_yffs) values "
        "(?, ?, ?, ?, ?, ?, '100001', '', ?, 0, 1, ?, 0, 0, '')",
        {number, supplier, warehouse, c.date, 24.0 * c.lines, 24.0 * c.lines, operatorName, account}));
    for (int g = 0; g < c.lines; ++g)
        connection().exec(db::Statement(
            "insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_zje, jh_je, jh_tax, jh_taxdj, "
            "jh_taxje, jh_dzl, jh_rksl, a_name) values (?, ?, 2, 24, 12, 24, 24, 0, 12, 0, 1, 2, ?)",
            {number, QString::fromStdString(goodsCode(g * (c.goods / c.lines))), operatorName}));
    tx.commit();
}

void ours(const QString& number) {
    if (business::checkBill("CJ", number).outcome != business::CheckOutcome::Posted)
        throw std::runtime_error("the purchase was not posted");
}

// Reads the rows of one key from the date on in order, chains the balance from the row before
// and writes back every row whose stored balance differs: what a recompute must do by hand.
void rawRechain(const char* before, const char* later, const char* update, const std::string& key,
                const std::string& date) {
    Raw start(before);
    start.text(1, key).text(2, date);
    double balance = start.value();
    Raw rows(later);
    rows.text(1, key).text(2, date);
    Raw write(update);
    std::vector<std::pair<sqlite3_int64, double>> changed;
    while (sqlite3_step(rows.handle()) == SQLITE_ROW) {
        balance += sqlite3_column_double(rows.handle(), 2);
        if (sqlite3_column_double(rows.handle(), 1) != std::round(balance * 1e6) / 1e6)
            changed.emplace_back(sqlite3_column_int64(rows.handle(), 0), balance);
    }
    sqlite3_reset(rows.handle());
    for (const auto& [id, value] : changed)
        write.number(1, value).integer(2, id).run();
}

// The stock ledger of one goods item from the date on: running stock, moving cost, value.
void rawStockRechain(const std::string& goods, const std::string& date) {
    Raw start("select gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq<? "
              "order by gl_kdrq desc, id desc limit 1");
    start.text(1, goods).text(2, warehouse).text(3, date);
    double stock = 0, cost = 0, value = 0;
    if (sqlite3_step(start.handle()) == SQLITE_ROW) {
        stock = sqlite3_column_double(start.handle(), 0);
        cost = sqlite3_column_double(start.handle(), 1);
        value = sqlite3_column_double(start.handle(), 2);
    }
    sqlite3_reset(start.handle());
    Raw rows("select id, gl_flag, gl_sl, gl_je, gl_dj from jxc_goodslist where g_sn=? and ck_sn=? and "
             "gl_kdrq>=? order by gl_kdrq, id");
    rows.text(1, goods).text(2, warehouse).text(3, date);
    struct Row {
        sqlite3_int64 id;
        double before, valueBefore, cost, stock, value;
    };
    std::vector<Row> written;
    while (sqlite3_step(rows.handle()) == SQLITE_ROW) {
        const bool adds =
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(rows.handle(), 1))) == "cj";
        const double quantity = sqlite3_column_double(rows.handle(), 2);
        const double amount = sqlite3_column_double(rows.handle(), 3);
        const double stockBefore = stock, valueBefore = value;
        stock += adds ? quantity : -quantity;
        if (adds && stock != 0) cost = std::fabs((amount + value) / stock);
        value = stock * cost;
        written.push_back(
            {sqlite3_column_int64(rows.handle(), 0), stockBefore, valueBefore, cost, stock, value});
    }
    sqlite3_reset(rows.handle());
    Raw update("update jxc_goodslist set gl_sqsl=?, gl_sqje=?, gl_pjjj=?, gl_kc=?, gl_kczje=? where id=?");
    for (const Row& r : written)
        update.number(1, r.before)
            .number(2, r.valueBefore)
            .number(3, r.cost)
            .number(4, r.stock)
            .number(5, r.value)
            .integer(6, r.id)
            .run();
    Raw cost_("update jxc_kcsp set kc_cbj=? where g_sn=? and ck_sn=?");
    cost_.number(1, cost).text(2, goods).text(3, warehouse).run();
}

// Raw SQLite: the reads the check makes (lock, clash, header with its partner, handler and
// warehouse, the lines, three look-ups of each line's goods, its stock row), the same rows
// written, the three ledgers rechained from the document's date, in one transaction.
void raw(const Case& c, const QString& numberText) {
    const std::string number = numberText.toStdString(), date = c.date;
    Raw lock(
        "select p.id from jxc_kcpd p where p.ck_sn=?1 and p.pd_status=0 and p.pd_rq<=?2 and exists (select "
        "1 from jxc_kcpdsp s where s.gl_djh=p.gl_djh and s.g_sn in (select g_sn from jxc_jhsp where "
        "j_sn=?3)) "
        "limit 1");
    lock.text(1, warehouse).text(2, date).text(3, number).rows();
    Raw later(
        "select p.id from jxc_kcpd p where p.ck_sn=?1 and p.pd_status=1 and p.pd_rq>?2 and exists (select "
        "1 from jxc_kcpdsp s where s.gl_djh=p.gl_djh and s.g_sn in (select g_sn from jxc_jhsp where "
        "j_sn=?3)) "
        "limit 1");
    later.text(1, warehouse).text(2, date).text(3, number).rows();
    rawExec("BEGIN IMMEDIATE");
    Raw clash("select count(*) from jxc_jhd where j_sn=?");
    clash.text(1, number).value();
    Raw header("select h.j_yfje, h.j_sfje, h.j_kmmc, h.ghs_sn, h.ck_sn, h.u_sn, u.u_name, g.ghs_name, "
               "c.ck_name from jxc_jhd h inner join jxc_user u on u.u_sn=h.u_sn inner join jxc_ghsxx g on "
               "g.ghs_sn=h.ghs_sn inner join jxc_ckxx c on c.ck_sn=h.ck_sn where h.j_sn=? order by h.id "
               "limit 1");
    header.text(1, number).rows();
    Raw mark("update jxc_jhd set j_status=1, j_checker='bench', j_chkrq=? where j_sn=? and j_status=0");
    mark.text(1, date).text(2, number).run();

    const double amount = 24.0 * c.lines;
    Raw journal("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, u_name, ghs_name, ghs_sn, ck_name, "
                "xj_kmmc, xj_note, a_name, xj_chk, xj_ljje) values (?, ?, '采购进货', ?, '默认员工', '普通', "
                "?, '主仓库', ?, '', 'bench', '1', 0)");
    journal.text(1, date).text(2, number).number(3, -amount).text(4, supplier).text(5, account).run();
    rawRechain("select xj_ljje from jxc_xjyh where xj_kmmc=? and xj_rq<? and xj_chk='1' order by xj_rq desc, "
               "id desc limit 1",
               "select id, xj_ljje, xj_je from jxc_xjyh where xj_kmmc=? and xj_rq>=? and xj_chk='1' order by "
               "xj_rq, id",
               "update jxc_xjyh set xj_ljje=? where id=?", account, date);
    Raw partner(
        "insert into jxc_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_yfje, "
        "k_type, k_djlx, k_djtxt, k_note, k_flag, k_rq, gl_djh, k_ljje) values (?, 'bench', '100001', "
        "?, ?, 0, 0, ?, 'ghs', 'CJ', '采购进货单', '', 1, ?, ?, 0)");
    partner.text(1, supplier).text(2, account).number(3, amount).number(4, amount).text(5, date);
    partner.text(6, number).run();
    rawRechain("select k_ljje from jxc_ysyfk where k_type='ghs' and k_ghskh=? and k_rq<? order by k_rq desc, "
               "id desc limit 1",
               "select id, k_ljje, k_qcje+k_yfje-k_sfje from jxc_ysyfk where k_type='ghs' and k_ghskh=? and "
               "k_rq>=? order by k_rq, id",
               "update jxc_ysyfk set k_ljje=? where id=?", supplier, date);
    Raw balance("update jxc_ghsxx set ghs_lwje=(select k_ljje from jxc_ysyfk where k_type='ghs' and "
                "k_ghskh=?1 order by k_rq desc, id desc limit 1) where ghs_sn=?1");
    balance.text(1, supplier).run();

    Raw links("update jxc_jhsp set id2=id, jh_qxsl=0 where j_sn=?");
    links.text(1, number).run();
    Raw lines("select g_sn from jxc_jhsp where j_sn=? order by id");
    lines.text(1, number);
    std::vector<std::string> goods;
    while (sqlite3_step(lines.handle()) == SQLITE_ROW)
        goods.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(lines.handle(), 0)));
    sqlite3_reset(lines.handle());

    Raw info(
        "select g_name, g_jm, dw_name, gg_name, color_name, g_pjjj from jxc_goods where g_sn=? order by id "
        "limit 1");
    Raw goodsStock("select g_kc from jxc_goods where g_sn=? limit 1");
    Raw weighted("select sum(kc_cbj*kc_zsl), sum(kc_zsl) from jxc_kcsp where g_sn=?");
    Raw stockRow("select kc_zsl, kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?");
    Raw ledger(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gl_dj, gl_sl, "
        "gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gg_name, color_name, "
        "gl_sysl, gl_fdmc, gl_dqkc, gl_kc, gl_pjjj, gl_kczje, gl_checker, gl_chkrq, gl_sqsl, gl_sqje, "
        "gl_bz, gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj) values ('cj', ?, ?, ?, ?, ?, '个', "
        "1, 24, 24, 0, 1, '默认员工', 'bench', ?, '主仓库', ?, '普通', '', '', 2, '', 0, 0, 5, 0, "
        "'bench', ?, 0, 0, '', '', 0, 1, 0, 24, 0)");
    Raw move("update jxc_kcsp set kc_sl=kc_sl+24, kc_zsl=kc_zsl+24, kc_cbj=? where g_sn=? and ck_sn=?");
    Raw record("update jxc_goods set g_kc=?, g_cgpl=coalesce(g_cgpl,0)+1, g_scjj=1, ghs_sn=?, g_pjjj=? where "
               "g_sn=?");
    Raw stockFull(
        "select id, kc_sl, kc_zsl, kc_xssl from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1");
    Raw anchor("select g_sn, ck_sn, gl_kdrq, gl_flag, coalesce(gl_djh, '') from jxc_goodslist where id=?");
    for (const std::string& code : goods) {
        info.text(1, code).rows();
        ledger.text(1, number).text(2, date).text(3, code).text(4, code).text(5, code).text(6, warehouse);
        ledger.text(7, supplier).text(8, date).run();
        const sqlite3_int64 ledgerId = sqlite3_last_insert_rowid(connection().handle());
        stockFull.text(1, code).text(2, warehouse).rows();
        stockRow.text(1, code).text(2, warehouse).rows();
        anchor.integer(1, ledgerId).rows();
        move.number(1, 5).text(2, code).text(3, warehouse).run();
        rawStockRechain(code, date);
        weighted.text(1, code).rows();
        const double stock = goodsStock.text(1, code).value();
        record.number(1, stock + 24).text(2, supplier).number(3, 5).text(4, code).run();
    }
    Raw log("insert into jxc_log (log_time, a_name, log_note) values ('2024-06-03 10:00:00', 'bench', ?)");
    log.text(1, "审核采购进货单" + number).run();
    // The month totals of every warehouse, moved by the document's own change in quantity and value.
    Raw reserved(
        "insert into jxc_kcsp (kc_sl, kc_cbj, kc_xssl, kc_zsl, g_sn, ck_sn) select distinct 0, 0, 0, 0, "
        "'00000000', c.ck_sn from jxc_ckxx c where not exists (select 1 from jxc_kcsp k where "
        "k.ck_sn=c.ck_sn and k.g_sn='00000000')");
    reserved.run();
    Raw months("insert into jxc_kcjs (js_rq, js_sl, js_zje, ck_sn) select distinct ?1, 0, 0, c.ck_sn from "
               "jxc_ckxx c where not exists (select 1 from jxc_kcjs j where j.ck_sn=c.ck_sn and j.js_rq=?1)");
    months.text(1, date.substr(0, 7)).run();
    Raw monthRow("update jxc_kcjs set js_sl=js_sl+?, js_zje=js_zje+? where ck_sn=? and js_rq>=?");
    monthRow.number(1, 24.0 * c.lines).number(2, amount).text(3, warehouse).text(4, date.substr(0, 7)).run();
    Raw handler("update jxc_user set u_cgpl=coalesce(u_cgpl,0)+1 where u_sn='100001'");
    handler.run();
    rawExec("COMMIT");
}

void openFresh(const QString& path, bool encrypted) {
    connection().close();
    QFile::remove(path);
    connection().open(path, benchPassword(encrypted), db::Connection::OpenMode::CreateIfMissing);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    connection().exec("update jxc_xtcs set cs_cbjs=2, cs_xsws=2, cs_zjews=0, cs_jews=2, cs_kp=0, cs_scjh=0, "
                      "cs_kc=1");
    business::loadSystemParams();
}

struct Result {
    Spread ours, raw;
    // The ratio within each couple of runs, one with each side first (the geometric mean of
    // their two ratios): going first or second moves a side's time on its own, and a slow spell
    // of the machine (a late disk flush) moves this less than it moves either median.
    Spread pairs;
};

Result measure(const Case& c) {
    fillDatabase(c);
    std::vector<double> oursRuns, rawRuns, pairs;
    int serial = 10001;
    const QString prefix =
        "CJ" + QString(c.date).mid(2, 2) + QString(c.date).mid(5, 2) + QString(c.date).mid(8, 2);
    // An even number of runs, so that each side goes first equally often.
    const int runs = c.runs + c.runs % 2;
    for (int i = 0; i < runs; ++i) {
        // Interleaved, and alternating which side goes first.
        for (int side = 0; side < 2; ++side) {
            const bool oursNow = (side == 0) == (i % 2 == 0);
            const QString number = prefix + QString::number(serial++);
            storeDocument(c, number);
            // Each run starts at the head of a written-back log (the file kept, so no commit pays
            // for growing it), so the checkpoint that a commit crossing the log's limit runs (a
            // few hundred pages written back and flushed) falls on neither side's time rather
            // than on whichever side reached the limit.
            rawExec("PRAGMA wal_checkpoint(RESTART)");
            QElapsedTimer timer;
            timer.start();
            if (oursNow)
                ours(number);
            else
                raw(c, number);
            (oursNow ? oursRuns : rawRuns).push_back(timer.nsecsElapsed() / 1e9);
        }
        if (i % 2 == 1)
            pairs.push_back(std::sqrt(oursRuns[i] / rawRuns[i] * (oursRuns[i - 1] / rawRuns[i - 1])));
    }
    return {spreadOf(oursRuns), spreadOf(rawRuns), spreadOf(pairs)};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool quick = arguments.contains("--quick");
    QTemporaryDir folder;
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    // The checks ask the operator's rights: the bench signs in under the administrators' role.
    signIn("bench");

    if (arguments.contains("--trace")) {
        const bool wide = arguments.contains("--wide");
        const Case c = wide ? Case{"trace", 100, 100000, 100, "2024-06-03", 1}
                            : Case{"trace", 200, 100000, 2, "2019-02-08", 1};
        openFresh(folder.path() + "/trace.mdb", false);
        fillDatabase(c);
        const QString number = wide ? "CJ24060310001" : "CJ19020810001";
        storeDocument(c, number);
        Trace trace;
        if (arguments.contains("--raw"))
            raw(c, number);
        else
            ours(number);
        return 0;
    }

    // Each goods has a stock row: 100,000 goods are 100,000 stock rows.
    std::vector<Case> cases = {
        {"100-line purchase, 100k ledger rows,     100 goods", 100, 100000, 100, "2024-06-03", 15},
        {"100-line purchase, 100k ledger rows,   2,000 goods", 2000, 100000, 100, "2024-06-03", 15},
        {"100-line purchase, 100k ledger rows, 100,000 goods", 100000, 100000, 100, "2024-06-03", 15},
        {"1-line purchase back-dated,  10k rows per ledger", 200, 10000, 1, "2019-02-08", 21},
        {"1-line purchase back-dated, 100k rows per ledger", 200, 100000, 1, "2019-02-08", 21},
        {"1-line purchase back-dated,   1M rows per ledger", 200, 1000000, 1, "2019-02-08", 9},
    };
    for (Case& c : cases) {
        c.goods = scaled(c.goods, c.lines);
        c.ledgerRows = scaled(c.ledgerRows, c.goods);
        c.runs = runsOf(c.runs);
    }
    // Only one side of one case (1 to 6, as listed), many times over, for a profiler:
    // --profile ours|raw [documents] [case].
    if (const qsizetype at = arguments.indexOf("--profile"); at >= 0) {
        const bool rawSide = arguments.value(at + 1) == "raw";
        const int documents = arguments.value(at + 2, "200").toInt();
        const Case& c = cases.at(std::clamp(arguments.value(at + 3, "1").toInt(), 1, int(cases.size())) - 1);
        openFresh(folder.path() + "/profile.mdb", true);
        fillDatabase(c);
        const QString prefix =
            "CJ" + QString(c.date).mid(2, 2) + QString(c.date).mid(5, 2) + QString(c.date).mid(8, 2);
        for (int i = 0; i < documents; ++i) {
            const QString number = prefix + QString::number(10001 + i);
            storeDocument(c, number);
            if (rawSide)
                raw(c, number);
            else
                ours(number);
        }
        return 0;
    }

    // Quick: three runs a case, every case still at its size.
    if (quick)
        for (Case& c : cases)
            c.runs = 3;

    std::printf("check of a purchase against raw SQLite doing the same reads and writes; median (range) of "
                "interleaved runs\n");
    std::printf("%-52s %-10s %-26s %-26s %6s %s\n", "case", "file", "ours", "raw", "ratio",
                "ratio within couples of runs, median (range)");
    for (const Case& c : cases)
        for (const bool encrypted : {true, false}) {
            openFresh(folder.path() + (encrypted ? "/encrypted.mdb" : "/plain.mdb"), encrypted);
            const Result r = measure(c);
            std::printf("%-52s %-10s %-26s %-26s %6.2f %.2f (%.2f-%.2f)\n", c.name,
                        encrypted ? "encrypted" : "plain", msText(r.ours).c_str(), msText(r.raw).c_str(),
                        r.ours.median / r.raw.median, r.pairs.median, r.pairs.low, r.pairs.high);
            std::fflush(stdout);
        }
    connection().close();
    return 0;
}
