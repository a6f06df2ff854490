// Times the till on a shop after a year, on an encrypted file opened as the program opens it:
// 20,000 goods of shop-like names (a third with a model number of 8 to 12 digits), pinyin codes
// and EAN-13 bar codes, each with a box unit and an extra bar code, 100,000 stock rows in 5
// warehouses, and 20,000 earlier till sales of 10 lines with their checked sales documents,
// stock-ledger rows and cash journal.
//   - a scan on the sales screen (the goods found, the line added, the sale's lines read back
//     with their total, as the screen reads them) by the goods' own bar code, a unit's bar code,
//     an extra bar code and the goods code, against raw SQLite's path: the goods' row read
//     through its index, the line written, the lines read; the same scans on a PostgreSQL server
//     (BENCH_SERVER, a libpq connection string, or a throwaway cluster of the bench's own; none
//     in a smoke run unless given) with the statements and round trips of each;
//   - the look-up alone against raw SQLite reading that one row through its index, and the name
//     search against raw SQLite running the look-up's own statements;
//   - a 10-line checkout against raw SQLite making the same reads and writes in one transaction;
//   - the hand-over count of a cashier's day against raw SQLite's one pass over the same rows.
// The sides run interleaved; each figure is the median with the range of the runs.
//   bench/till_bench [FILE] [--trace] [--file-only]   (BENCH_SMOKE=1: the smallest case, as the test run runs
//   it)
#include "benchshop.h"
#include "owncluster.h"

#include "business/numbering.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "till/checkout.h"
#include "till/handover.h"
#include "till/tillsale.h"

#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>
#include <optional>

using namespace bench;

namespace {

const std::string warehouse = "100001";
const char* const cashier = "bench";

// The goods' row through its index, with the columns the look-up reads.
db::Statement indexedRow(const QString& by, const QString& code) {
    const QString w = QString::fromStdString(warehouse);
    if (by == "unit")
        return db::Statement("select g.*, k.kc_sl, u.dw_name as dwname, u.g_sptm as sptm from jxc_goodsdw u "
                             "join jxc_goods g on g.g_sn = u.g_sn join jxc_kcsp k on k.g_sn = g.g_sn and "
                             "k.ck_sn = ? where u.g_sptm = ?",
                             {w, code});
    if (by == "extra")
        return db::Statement("select g.*, k.kc_sl, g.dw_name as dwname, t.g_sptm as sptm from jxc_goodstm t "
                             "join jxc_goods g on g.g_sn = t.g_sn join jxc_kcsp k on k.g_sn = g.g_sn and "
                             "k.ck_sn = ? where t.g_sptm = ?",
                             {w, code});
    return db::Statement(
        QString("select g.*, k.kc_sl, g.dw_name as dwname, g.g_sptm as sptm from jxc_goods g "
                "join jxc_kcsp k on k.g_sn = g.g_sn and k.ck_sn = ? where ") +
            (by == "code" ? "g.g_sn = ?" : "g.g_sptm = ?"),
        {w, code});
}

int rawLookup(const QString& code) {
    for (const db::Statement& lookup : till::goodsLookupStatements(QString::fromStdString(warehouse), code))
        if (const int rows = rawRead(lookup)) return rows;
    return 0;
}

// The screen's scan: the goods found, its line added, the lines read back with the total.
int oursScan(till::SaleContext& sale, const QString& code) {
    const db::ResultSet found = till::findGoods(sale.warehouse, code);
    if (found.recordCount() != 1) throw std::runtime_error("the scan did not find one goods");
    till::addGoodsLine(sale, found, 0);
    const db::ResultSet lines = till::saleLines(sale);
    if (!till::shownSaleTotal(lines)) till::updateSaleTotal(sale);
    return lines.recordCount();
}

// Raw SQLite: the row through its index, the line written in a transaction, the lines read.
int rawScan(const std::string& number, const QString& by, const QString& code) {
    sqlite3_stmt* stmt = nullptr;
    const db::Statement row = indexedRow(by, code);
    const QByteArray sql = row.sql.toUtf8();
    check(sqlite3_prepare_v2(connection().handle(), sql.constData(), -1, &stmt, nullptr), SQLITE_OK, "row");
    bindValues(stmt, row.values);
    std::vector<std::string> goods;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const unsigned char* text = sqlite3_column_text(stmt, c);
            goods.push_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    const int columns = sqlite3_column_count(stmt);
    auto column = [&](const char* name) {
        for (int c = 0; c < columns; ++c)
            if (std::string(sqlite3_column_name(stmt, c)) == name) return goods.at(c);
        return std::string();
    };
    const std::string goodsCode = column("g_sn"), unit = column("dwname"), barcode = column("sptm");
    const double price = std::atof(column("g_sj").c_str());
    sqlite3_finalize(stmt);
    rawExec("BEGIN IMMEDIATE");
    Raw line(
        "insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_dhdj, ls_taxdj, ls_sl, ls_cksl, ls_zje, ls_je, "
        "ls_zhje, ls_dzl, ls_tax, ls_taxje, ls_lsj, ls_zsl, dw_name, g_sptm, ls_cbj, ls_zcb, g_zhxs, t_zp, "
        "t_ph, a_name) values (?, ?, ?, ?, ?, 1, 1, ?, ?, ?, 1, 0, 0, ?, 1, ?, ?, 1, 1, 1, '', '', ?)");
    line.text(1, number).text(2, goodsCode).number(3, price).number(4, price).number(5, price);
    line.number(6, price).number(7, price).number(8, price).number(9, price).text(10, unit).text(11, barcode);
    line.text(12, cashier).run();
    rawExec("COMMIT");
    till::SaleContext sale{QString::fromStdString(number), QString::fromStdString(warehouse), "100001",
                           cashier};
    // The lines with their count and total, as the screen reads them.
    return rawRead(till::saleLinesStatement(sale));
}

// The sale's working lines as the sales screen leaves them: `count` goods at their retail price.
void storeLines(const std::string& number, int count, int goodsCount) {
    Raw line("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_zje, ls_dzl, ls_zhje, a_name, ls_cbj, "
             "ls_lsj, "
             "g_zhxs, dw_name, g_sptm, t_zp) values (?, ?, ?, 1, ?, 1, ?, ?, ?, ?, 1, '个', ?, '')");
    for (int l = 0; l < count; ++l) {
        const int g = (l * 131 + 17) % goodsCount;
        const double price = shop::retailPrice(g);
        line.text(1, number).text(2, shop::goodsCode(g)).number(3, price).number(4, price).number(5, price);
        line.text(6, cashier)
            .number(7, shop::costPrice(g))
            .number(8, price)
            .text(9, shop::ownBarcode(g))
            .run();
    }
}

double storedTotal(const std::string& number) {
    Raw total("select sum(ls_zje) from jxc_lsxssp where gl_djh = ? and a_name = ?");
    return total.text(1, number).text(2, cashier).value();
}

void oursCheckout(const std::string& number) {
    till::TillSale sale;
    sale.number = QString::fromStdString(number);
    sale.customer = "100001";
    sale.warehouse = QString::fromStdString(warehouse);
    sale.salesperson = "100001";
    sale.operatorName = cashier;
    sale.account = "现金";
    till::Payment paid;
    paid.due = storedTotal(number);
    paid.cash = paid.due;
    if (till::commitTillSale(sale, paid).isEmpty()) throw std::runtime_error("the checkout did not book");
}

// Raw SQLite: the checkout's reads and writes in one transaction.
void rawCheckout(const std::string& number) {
    const std::string today = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
    const std::string now = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString();
    const double due = storedTotal(number);
    Raw lock("select count(*) from jxc_kcpd h join jxc_kcpdsp l on l.gl_djh=h.gl_djh where h.ck_sn=? and "
             "l.g_sn in (select g_sn from jxc_lsxssp where gl_djh=? and a_name=?) and ((h.pd_status=0 and "
             "h.pd_rq<=?) or (h.pd_status=1 and h.pd_rq>?))");
    lock.text(1, warehouse).text(2, number).text(3, cashier).text(4, today).text(5, today).value();
    rawExec("BEGIN IMMEDIATE");
    for (const char* table : {"jxc_lsxsd", "jxc_posxsd", "jxc_posxssp", "jxc_lsxssptemp"}) {
        Raw clash((std::string("select 1 from ") + table + " where gl_djh=? limit 1").c_str());
        clash.text(1, number).value();
    }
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
             "pos_xj, pos_zlje) values (?, ?, '100001', ?, ?, ?, ?, '100001', ?, 0)");
    till.text(1, number).text(2, now).text(3, warehouse).number(4, due).number(5, due).text(6, cashier);
    till.number(7, due).run();
    Raw header(
        "insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, a_name, ls_sfje, ls_xsrq, ls_yfje, "
        "ls_status, ls_checker, ls_chkrq, ls_kmmc) values (?, '100001', ?, '100001', ?, ?, ?, ?, 1, ?, "
        "?, '现金')");
    header.text(1, number).text(2, warehouse).text(3, cashier).number(4, due).text(5, today).number(6, due);
    header.text(7, cashier).text(8, today).run();
    Raw journalBefore(
        "select xj_ljje from jxc_xjyh where xj_kmmc='现金' and xj_rq<=? order by xj_rq desc, id "
        "desc limit 1");
    const double cash = journalBefore.text(1, today).value();
    Raw journal(
        "insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_kmmc, xj_chk, a_name, xj_ljje) values "
        "(?, ?, '销售', ?, '现金', '1', ?, ?)");
    journal.text(1, today).text(2, number).number(3, due).text(4, cashier).number(5, cash + due).run();
    Raw partnerBefore("select k_ljje from jxc_ysyfk where k_type='kh' and k_ghskh='100001' and k_rq<=? order "
                      "by k_rq desc, id desc limit 1");
    const double owed = partnerBefore.text(1, today).value();
    Raw partner("insert into jxc_ysyfk (k_ghskh, k_type, k_rq, gl_djh, k_sfje, k_yfje, k_ljje) values "
                "('100001', 'kh', ?, ?, ?, ?, ?)");
    partner.text(1, today).text(2, number).number(3, due).number(4, due).number(5, owed).run();
    Raw lines("select g_sn, ls_sl, ls_zje, ls_zcb from jxc_lsxssp where gl_djh=? order by id");
    Raw last("select gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where g_sn=? and ck_sn=? order by gl_kdrq "
             "desc, id desc limit 1");
    Raw ledger(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, "
        "gl_lr, gl_cbj, gl_zcb, gl_kc, gl_pjjj, gl_kczje, gl_fdmc) values ('xs', ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, '99')");
    Raw stock(
        "update jxc_kcsp set kc_sl=kc_sl-?, kc_zsl=kc_zsl-?, kc_xssl=coalesce(kc_xssl,0)+? where g_sn=? "
        "and ck_sn=?");
    Raw goods("update jxc_goods set g_kc=g_kc-?, g_xspl=coalesce(g_xspl,0)+1 where g_sn=?");
    lines.text(1, number);
    std::vector<std::string> codes;
    std::vector<double> quantities, amounts, costs;
    while (sqlite3_step(lines.handle()) == SQLITE_ROW) {
        codes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(lines.handle(), 0)));
        quantities.push_back(sqlite3_column_double(lines.handle(), 1));
        amounts.push_back(sqlite3_column_double(lines.handle(), 2));
        costs.push_back(sqlite3_column_double(lines.handle(), 3));
    }
    sqlite3_reset(lines.handle());
    for (size_t i = 0; i < codes.size(); ++i) {
        last.text(1, codes[i]).text(2, warehouse);
        double before = 0, cost = 0;
        if (sqlite3_step(last.handle()) == SQLITE_ROW) {
            before = sqlite3_column_double(last.handle(), 0);
            cost = sqlite3_column_double(last.handle(), 1);
        }
        sqlite3_reset(last.handle());
        const double q = quantities[i], left = before - q;
        ledger.text(1, number).text(2, today).text(3, codes[i]).text(4, warehouse).number(5, q);
        ledger.number(6, amounts[i] / q)
            .number(7, amounts[i])
            .number(8, amounts[i])
            .number(9, amounts[i] - costs[i]);
        ledger.number(10, cost)
            .number(11, costs[i])
            .number(12, left)
            .number(13, cost)
            .number(14, left * cost)
            .run();
        stock.number(1, q).number(2, q).number(3, q).text(4, codes[i]).text(5, warehouse).run();
        goods.number(1, q).text(2, codes[i]).run();
    }
    Raw handler("update jxc_user set u_xspl=coalesce(u_xspl,0)+1 where u_sn='100001'");
    handler.run();
    Raw month("update jxc_kcjs set js_sl=js_sl where ck_sn=? and js_rq=?");
    month.text(1, warehouse).text(2, today.substr(0, 7)).run();
    Raw mark("update jxc_goodslist set gl_fdmc='99' where gl_djh=?");
    mark.text(1, number).run();
    rawExec("COMMIT");
}

// Raw SQLite: the hand-over's sums over the cashier's headers of the day in one pass, and the
// cash records.
void rawHandOver(const std::string& who, const std::string& from, const std::string& to) {
    Raw sales(
        "select sum(case when pos_yfje>0 then pos_xj end), sum(case when pos_yfje>0 then pos_yfje end), "
        "sum(case when pos_yfje<0 then pos_yfje end), sum(case when pos_yfje<>0 then coalesce(pos_yhk, 0) "
        "end), sum(pos_czk), sum(pos_djq), sum(pos_mlje), sum(pos_zlje), sum(pos_wxje), sum(pos_zfbje), "
        "sum(pos_yhk) from jxc_posxsd where a_name=? and pos_xsrq>=? and pos_xsrq<=? and "
        "coalesce(pos_note, '')<>'gd'");
    sales.text(1, who).text(2, from).text(3, to).value();
    Raw cash("select coalesce(sum(crk_je), 0) from jxc_crk where a_name=? and crk_flag=? and crk_rq>=? and "
             "crk_rq<=?");
    for (const char* flag : {"r", "c"})
        cash.text(1, who).text(2, flag).text(3, from).text(4, to).value();
}

void print(const std::string& name, const Comparison& c, const std::string& statements = std::string()) {
    std::printf("%-44s %-26s %-26s %6.2f %s\n", name.c_str(), msText(c.ours).c_str(), msText(c.raw).c_str(),
                c.ours.median / c.raw.median, statements.c_str());
    std::fflush(stdout);
}

struct Scan {
    const char* name;
    QString code;
    const char* multiUnit;
    QString by;
};

std::vector<Scan> scansOf(int g) {
    auto text = [](const std::string& s) { return QString::fromStdString(s); };
    return {
        {"own bar code", text(shop::ownBarcode(g)), "0", "barcode"},
        {"own bar code, units on", text(shop::ownBarcode(g)), "1", "barcode"},
        {"unit bar code", text(shop::unitBarcode(g)), "1", "unit"},
        {"extra bar code", text(shop::extraBarcode(g)), "1", "extra"},
        {"goods code", text(shop::goodsCode(g)), "0", "code"},
        {"goods code, units on", text(shop::goodsCode(g)), "1", "code"},
    };
}

// What the connection sent for an action.
db::Traffic trafficOf(const std::function<void()>& action) {
    const db::Traffic before = connection().traffic();
    action();
    const db::Traffic after = connection().traffic();
    return {after.statements - before.statements, after.roundTrips - before.roundTrips};
}

std::string trafficText(const db::Traffic& t) {
    return std::to_string(t.statements) + " statements, " + std::to_string(t.roundTrips) + " round trips";
}


// The goods of shop::fillGoods, written through the data layer (the server has no raw side).
void fillGoodsThroughLayer(const shop::Goods& fill) {
    auto text = [](const std::string& s) { return QString::fromStdString(s); };
    db::Transaction tx(connection());
    {
        LayerRows warehouses("jxc_ckxx", {"ck_sn", "ck_name"});
        for (const Warehouse& w : fill.warehouses)
            warehouses << QVariantList{text(w.code), text(w.name)};
        LayerRows goods("jxc_goods",
                        {"g_sn", "g_name", "g_jm", "g_sptm", "dw_name", "gg_name", "color_name", "gc_sn",
                         "g_jy", "g_jj", "g_sj", "g_lsj", "g_pjjj", "g_cbj", "g_kc", "g_cgpl", "g_xspl"});
        LayerRows stock("jxc_kcsp", {"g_sn", "ck_sn", "kc_sl", "kc_zsl", "kc_cbj", "kc_xssl"});
        LayerRows units("jxc_goodsdw", {"g_sn", "dw_name", "g_sptm", "g_zhxs", "g_sj", "g_lsj"});
        LayerRows extras("jxc_goodstm", {"g_sn", "g_sptm"});
        goods << QVariantList{"00000000", "优惠商品", "YHSP", "",  "个", "",  "", "100001", 0,
                              0.0,        0.0,        0.0,    0.0, 0.0,  0.0, 0,  0};
        for (const Warehouse& w : fill.warehouses)
            stock << QVariantList{"00000000", text(w.code), 0.0, 0.0, 0.0, 0.0};
        const double total = fill.stock * double(fill.warehouses.size());
        for (int g = 0; g < fill.count; ++g) {
            const QString code = text(shop::goodsCode(g));
            const double retail = shop::retailPrice(g), cost = shop::costPrice(g);
            goods << QVariantList{code,
                                  text(shop::goodsName(g)),
                                  text(shop::pinyinCode(g)),
                                  text(shop::ownBarcode(g)),
                                  "个",
                                  text(shop::modelOf(g)),
                                  "",
                                  "100001",
                                  0,
                                  cost,
                                  retail,
                                  retail,
                                  cost,
                                  cost,
                                  total,
                                  0,
                                  0};
            for (const Warehouse& w : fill.warehouses)
                stock << QVariantList{code, text(w.code), fill.stock, fill.stock, cost, 0.0};
            units << QVariantList{code, "箱", text(shop::unitBarcode(g)), 12.0, 12 * retail, 12 * retail};
            extras << QVariantList{code, text(shop::extraBarcode(g))};
        }
    }
    tx.commit();
}

// A database of the bench's own on the server, dropped after.
class ServerDatabase {
public:
    explicit ServerDatabase(const QString& server)
        : server_(server), name_(QString("till_bench_%1").arg(QCoreApplication::applicationPid())) {
        maintenance(QString("drop database if exists %1").arg(name_));
        maintenance(
            QString("create database %1 template template0 encoding 'UTF8' lc_collate 'C' lc_ctype 'C'")
                .arg(name_));
    }
    ~ServerDatabase() {
        try {
            maintenance(QString("drop database if exists %1 with (force)").arg(name_));
        } catch (const std::exception&) {
        }
    }
    QString conninfo() const { return server_ + " dbname=" + name_; }

private:
    void maintenance(const QString& script) {
        db::Connection c;
        c.openServer(server_ + " dbname=postgres", QString());
        c.execScript(script);
    }
    QString server_, name_;
};

// The scans on a server: the screen's path only (the server has no raw side), with what each
// sends. A scan under the sale's number, and a sale's first scan, which takes the number.
void scansOnServer(const QString& server, const shop::Goods& goods) {
    ServerDatabase database(server);
    connection().close();
    connection().openServer(database.conninfo(), QString());
    createAllTables();
    connection().exec("update jxc_xtcs set cs_cbjs=2, cs_xsws=2, cs_zjews=0, cs_jews=2, cs_kp=0, cs_scjh=0");
    business::loadSystemParams();
    business::systemParams().cs_kc = "1";
    fillGoodsThroughLayer(goods);
    connection().execScript("analyze");
    till::compactGoodsIndex();
    std::printf(
        "\non a PostgreSQL server: %d goods (no earlier sales); median (range), what the last run sent\n",
        goods.count);
    const int runs = runsOf(31);
    till::SaleContext sale{till::nextSaleNumber(), QString::fromStdString(warehouse), "100001", cashier};
    const auto clearSale = [&] {
        connection().exec(db::Statement("delete from jxc_lsxssp where gl_djh = ? and a_name = ?",
                                        {sale.number, QString(cashier)}));
    };
    for (const Scan& s : scansOf(goods.count / 2 + 3)) {
        business::systemParams().cs_fzdw = s.multiUnit;
        std::vector<double> times;
        db::Traffic sent;
        // The first runs prepare the statements a till's session keeps.
        for (int run = -2; run < runs; ++run) {
            clearSale();
            const double took = seconds([&] { sent = trafficOf([&] { oursScan(sale, s.code); }); });
            if (run >= 0) times.push_back(took);
        }
        std::printf("%-44s %-26s %s\n", (std::string("scan, ") + s.name).c_str(),
                    msText(spreadOf(times)).c_str(), trafficText(sent).c_str());
    }
    business::systemParams().cs_fzdw = "0";
    const QString code = QString::fromStdString(shop::ownBarcode(goods.count / 2 + 3));
    std::vector<double> times;
    db::Traffic sent;
    for (int run = -2; run < runs; ++run) {
        till::SaleContext first{till::nextSaleNumber(), QString::fromStdString(warehouse), "100001", cashier};
        const double took = seconds([&] { sent = trafficOf([&] { oursScan(first, code); }); });
        if (run >= 0) times.push_back(took);
        connection().exec(db::Statement("delete from jxc_lsxssp where gl_djh = ?", {first.number}));
        business::releaseHolds(first.holdKey);
    }
    std::printf("%-44s %-26s %s\n", "first scan of a sale, own bar code", msText(spreadOf(times)).c_str(),
                trafficText(sent).c_str());
    // The payment of a sale of 10 lines rung up under its number, as the till books it.
    std::vector<double> checkouts;
    db::Traffic booked;
    for (int run = -2; run < runsOf(11); ++run) {
        till::SaleContext rung{till::nextSaleNumber(), QString::fromStdString(warehouse), "100001", cashier};
        for (int l = 0; l < 10; ++l)
            oursScan(rung, QString::fromStdString(shop::ownBarcode((goods.count / 3 + l * 97) % goods.count)));
        till::TillSale paying;
        paying.number = rung.number;
        paying.customer = "100001";
        paying.warehouse = QString::fromStdString(warehouse);
        paying.salesperson = "100001";
        paying.operatorName = cashier;
        paying.account = "现金";
        paying.holdKey = rung.holdKey;
        till::Payment paid;
        paid.due = till::updateSaleTotal(rung).toDouble();
        paid.cash = paid.due;
        // BENCH_STATEMENTS=1 lists the last payment's statements as they are sent.
        const bool listed = run == runsOf(11) - 1 && qEnvironmentVariableIsSet("BENCH_STATEMENTS");
        if (listed)
            connection().observeStatements(
                [](const db::Statement& s) { std::printf("  %3d %s\n", int(connection().traffic().roundTrips), qPrintable(s.sql.left(110))); });
        const double took = seconds([&] {
            booked = trafficOf([&] {
                if (till::commitTillSale(paying, paid).isEmpty()) throw std::runtime_error("not booked");
            });
        });
        if (listed) connection().observeStatements({});
        if (run >= 0) checkouts.push_back(took);
    }
    std::printf("%-44s %-26s %s\n", "payment of a 10-line sale", msText(spreadOf(checkouts)).c_str(),
                trafficText(booked).c_str());
    connection().close();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool trace = arguments.removeAll("--trace") > 0;
    const bool fileOnly = arguments.removeAll("--file-only") > 0;
    // A file named on the command line is filled once and reused by later runs.
    BenchFile file = arguments.isEmpty() ? BenchFile(benchPassword(true))
                                         : BenchFile::kept(arguments.first(), benchPassword(true));
    connection().exec("update jxc_xtcs set cs_cbjs=2, cs_xsws=2, cs_zjews=0, cs_jews=2, cs_kp=0, cs_scjh=0");
    business::loadSystemParams();
    signIn(cashier);

    shop::Goods goods;
    goods.count = scaled(20000);
    shop::TillHistory history;
    history.sales = scaled(20000);
    history.goods = goods.count;
    std::printf(
        "till on a shop after a year, encrypted: %d goods, %d stock rows, %d till sales of %d lines\n",
        goods.count, goods.count * int(goods.warehouses.size()), history.sales, history.lines);
    if (!file.filled()) {
        rawExec("begin");
        shop::fillGoods(goods);
        shop::fillTillHistory(history);
        rawExec("commit");
        rawExec("analyze");
    }
    // As the till's start leaves it.
    till::compactGoodsIndex();

    std::printf("median (range) of interleaved runs\n%-44s %-26s %-26s %6s\n", "case", "ours", "raw",
                "ratio");
    business::systemParams().cs_kc = "1";
    const std::vector<Scan> scans = scansOf(goods.count / 2 + 3);
    const int scanRuns = runsOf(101);
    till::SaleContext sale{till::nextSaleNumber(), QString::fromStdString(warehouse), "100001", cashier};
    const std::string rawNumber = sale.number.toStdString();
    auto clearSale = [&] {
        Raw clear("delete from jxc_lsxssp where gl_djh = ? and a_name = ?");
        clear.text(1, rawNumber).text(2, cashier).run();
    };
    for (const Scan& s : scans) {
        business::systemParams().cs_fzdw = s.multiUnit;
        if (trace) {
            Trace t;
            oursScan(sale, s.code);
        }
        int oursLines = 0, rawLines = 0;
        db::Traffic sent;
        const Comparison c = interleaved(
            scanRuns, clearSale, [&] { sent = trafficOf([&] { oursLines = oursScan(sale, s.code); }); },
            [&] { rawLines = rawScan(rawNumber, s.by, s.code); });
        if (oursLines != 1 || rawLines != 1) throw std::runtime_error("a scan read other lines than its own");
        print(std::string("scan, ") + s.name, c, std::to_string(sent.statements) + " statements");
    }
    for (const Scan& s : scans) {
        business::systemParams().cs_fzdw = s.multiUnit;
        const Comparison c = interleaved(
            scanRuns, [] {}, [&] { till::findGoods(sale.warehouse, s.code); },
            [&] { rawRead(indexedRow(s.by, s.code)); });
        print(std::string("look-up, ") + s.name + " / indexed row", c);
    }
    business::systemParams().cs_fzdw = "0";
    {
        const QString word = "康师傅";
        int ours = 0, raw = 0;
        const Comparison c = interleaved(
            runsOf(7), [] {}, [&] { ours = till::findGoods(sale.warehouse, word).recordCount(); },
            [&] { raw = rawLookup(word); });
        if (ours != raw || ours == 0) throw std::runtime_error("the name search read other rows than raw");
        print("name search 康师傅, " + std::to_string(ours) + " goods / same statements", c);
    }
    clearSale();

    // The checkouts number on from today's last number: a file kept from an earlier run already
    // holds that run's sales, and a checkout under a taken number would book another sale's lines.
    const std::string prefix = "XS" + QDate::currentDate().toString("yyMMdd").toStdString();
    int serial = std::max(50001, till::nextSaleNumber().mid(int(prefix.size())).toInt());
    std::string number;
    const Comparison checkout = interleaved(
        runsOf(11),
        [&] {
            number = prefix + std::to_string(serial++);
            storeLines(number, 10, goods.count);
            // Each checkout starts at the head of a written-back log (the file kept, so no commit
            // pays for growing it), so the checkpoint that a commit crossing the log's limit runs
            // falls on neither side's time.
            rawExec("PRAGMA wal_checkpoint(RESTART)");
        },
        [&] { oursCheckout(number); }, [&] { rawCheckout(number); });
    print("10-line checkout", checkout);
    if (trace) {
        number = prefix + std::to_string(serial++);
        storeLines(number, 10, goods.count);
        {
            Trace t;
            oursCheckout(number);
        }
        std::fprintf(stderr, "-- raw checkout\n");
        number = prefix + std::to_string(serial++);
        storeLines(number, 10, goods.count);
        Trace t;
        rawCheckout(number);
    }

    const std::string day = QDate::currentDate().addDays(-30).toString("yyyy-MM-dd").toStdString();
    const QString from = QString::fromStdString(day + " 00:00:00"),
                  to = QString::fromStdString(day + " 23:59:59");
    const std::string who = history.cashiers.front();
    const Comparison handOver = interleaved(
        runsOf(11), [] {}, [&] { till::countHandOver(QString::fromStdString(who), from, to); },
        [&] { rawHandOver(who, from.toStdString(), to.toStdString()); });
    print("hand-over count of a day", handOver);

    // The server: given, or a cluster of the bench's own (not in a smoke run).
    OwnCluster own("till-bench");
    std::optional<QString> server;
    if (fileOnly)
        ;
    else if (qEnvironmentVariableIsSet("BENCH_SERVER"))
        server = qEnvironmentVariable("BENCH_SERVER");
    else if (!smoke())
        server = own.start();
    if (server)
        scansOnServer(*server, goods);
    else
        std::printf("no PostgreSQL server given (BENCH_SERVER) or started: the file alone\n");
    return 0;
}
