// Times checking a 100-line purchase and a 100-line sale (the whole check sequence: stocktaking
// lock, number-clash repair, marking, posting, in one transaction) on a database whose stock
// ledger already holds earlier rows for the same goods, against raw SQLite writing the same rows
// in one transaction. Prints the time per document, the ratio to raw SQLite, and the growth from
// the smaller ledger to the larger one.
#include "business/checksequence.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/db/connection.h"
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

constexpr int goodsCount = 100;
constexpr int repeats = 5;
const char* const documentDate = "2024-06-03";

db::Connection& connection() {
    return schema::F_DataModule->ADOConn;
}

void check(int rc, int expected, const char* what) {
    if (rc != expected)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(connection().handle()));
}

void rawExec(const char* sql) {
    check(sqlite3_exec(connection().handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK, sql);
}

// A prepared statement of raw SQLite, bound by position.
class Raw {
public:
    explicit Raw(const char* sql) {
        check(sqlite3_prepare_v2(connection().handle(), sql, -1, &stmt_, nullptr), SQLITE_OK, sql);
    }
    ~Raw() { sqlite3_finalize(stmt_); }
    Raw& text(int at, const std::string& value) {
        sqlite3_bind_text(stmt_, at, value.c_str(), int(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Raw& number(int at, double value) {
        sqlite3_bind_double(stmt_, at, value);
        return *this;
    }
    void run() {
        check(sqlite3_step(stmt_), SQLITE_DONE, "step");
        sqlite3_reset(stmt_);
    }
    // Steps once and returns the first column as a number (0 when there is no row).
    double value() {
        const int rc = sqlite3_step(stmt_);
        const double result = rc == SQLITE_ROW ? sqlite3_column_double(stmt_, 0) : 0;
        sqlite3_reset(stmt_);
        return result;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

std::string goodsCode(int i) {
    char code[8];
    std::snprintf(code, sizeof code, "G%03d", i);
    return code;
}

// Earlier ledger rows spread evenly over the goods and over the years before the documents, with
// their running stock and cost, and the matching stock rows.
void fillDatabase(int ledgerRows) {
    db::Transaction tx(connection());
    for (const char* table : {"jxc_goodslist", "jxc_kcsp", "jxc_goods", "jxc_jhd", "jxc_jhsp", "jxc_lsxsd",
                              "jxc_lsxssp", "jxc_xjyh", "jxc_ysyfk", "jxc_log", "jxc_kcjs"})
        connection().exec(QString("delete from %1").arg(table));
    connection().exec("insert into jxc_goods (g_sn, g_name, dw_name, g_pjjj, g_kc, g_cgpl, g_xspl) "
                      "values ('00000000', '优惠商品', '', 0, 0, 0, 0)");
    connection().exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) "
                      "values ('00000000', '100001', 0, 0, 0, 0)");
    Raw ledger(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, "
        "gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje) values (?, 'OLD', ?, ?, '100001', ?, ?, ?, ?, ?, ?, ?, "
        "?, ?)");
    const int perGoods = ledgerRows / goodsCount;
    for (int g = 0; g < goodsCount; ++g) {
        const std::string goods = goodsCode(g);
        double stock = 0, value = 0, cost = 5;
        for (int i = 0; i < perGoods; ++i) {
            const bool purchase = i % 3 != 2;
            const double quantity = purchase ? 10 + i % 7 : 4 + i % 5;
            const double price = 5 + (i % 11) * 0.25;
            const double stockBefore = stock, valueBefore = value;
            if (purchase) {
                stock += quantity;
                cost = (value + quantity * price) / stock;
            } else {
                stock -= quantity;
            }
            value = stock * cost;
            const std::string date =
                QDate(2015, 1, 1).addDays(i * 3000 / perGoods).toString("yyyy-MM-dd").toStdString();
            ledger.text(1, purchase ? "cj" : "xs")
                .text(2, date)
                .text(3, goods)
                .number(4, quantity)
                .number(5, price)
                .number(6, quantity * price)
                .number(7, quantity * price)
                .number(8, stockBefore)
                .number(9, valueBefore)
                .number(10, stock)
                .number(11, cost)
                .number(12, value)
                .run();
        }
        connection().exec(db::Statement("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_pjjj, g_kc, "
                                        "g_cgpl, g_xspl) values (?, ?, ?, "
                                        "'个', ?, ?, 0, 0)",
                                        {QString::fromStdString(goods), QString::fromStdString(goods),
                                         QString::fromStdString(goods), cost, stock}));
        connection().exec(db::Statement("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) "
                                        "values (?, '100001', ?, ?, ?, 0)",
                                        {QString::fromStdString(goods), stock, stock, cost}));
    }
    tx.commit();
}

// One purchase and one sale, pending, of one line per goods item.
void storeDocuments(const QString& purchase, const QString& sale) {
    db::Transaction tx(connection());
    const QString operatorName = business::session().a_name;
    connection().exec(db::Statement("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, "
                                    "j_note, a_name, j_status, j_jsfs, "
                                    "j_kmmc, j_yf, j_bzf, j_yffs) values (?, '100001', '100001', ?, 2400, "
                                    "2400, '100001', '', ?, 0, 1, '现金', "
                                    "0, 0, '')",
                                    {purchase, documentDate, operatorName}));
    connection().exec(db::Statement("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, "
                                    "u_sn, ls_note, a_name, ls_status, "
                                    "ls_jsfs, ls_kmmc, ls_yf, ls_bzf, ls_yffs) values (?, '100001', "
                                    "'100001', ?, 1000, 1000, '100001', '', ?, "
                                    "0, 1, '现金', 0, 0, '')",
                                    {sale, documentDate, operatorName}));
    for (int g = 0; g < goodsCount; ++g) {
        const QString goods = QString::fromStdString(goodsCode(g));
        connection().exec(
            db::Statement("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_zje, jh_je, jh_tax, "
                          "jh_taxdj, jh_taxje, "
                          "jh_dzl, jh_rksl, a_name) values (?, ?, 2, 24, 12, 24, 24, 0, 12, 0, 1, 2, ?)",
                          {purchase, goods, operatorName}));
        connection().exec(db::Statement("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, g_zhxs, ls_dj, "
                                        "ls_zje, ls_je, ls_cbj, ls_zcb, "
                                        "ls_lsj, ls_tax, ls_taxdj, ls_taxje, ls_dzl, ls_cksl, t_zp, a_name) "
                                        "values (?, ?, 1, 1, 1, 10, 10, 10, "
                                        "5, 5, 10, 0, 10, 0, 1, 1, '', ?)",
                                        {sale, goods, operatorName}));
    }
    tx.commit();
}

void checkDocuments(const QString& purchase, const QString& sale) {
    if (business::checkBill("CJ", purchase).outcome != business::CheckOutcome::Posted ||
        business::checkBill("XS", sale).outcome != business::CheckOutcome::Posted)
        throw std::runtime_error("a document was not posted");
}

// Raw SQLite: the same rows, with the values the posting computes, and no reads but the goods'
// earlier running state that the cost needs.
void rawDocuments(const QString& purchase, const QString& sale) {
    const std::string p = purchase.toStdString(), s = sale.toStdString();
    rawExec("BEGIN IMMEDIATE");
    Raw mark("update jxc_jhd set j_status=1, j_checker='bench', j_chkrq=? where j_sn=?");
    mark.text(1, documentDate).text(2, p).run();
    Raw markSale("update jxc_lsxsd set ls_status=1, ls_checker='bench', ls_chkrq=? where gl_djh=?");
    markSale.text(1, documentDate).text(2, s).run();
    Raw journal(
        "insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, u_name, ghs_name, ghs_sn, ck_name, xj_kmmc, "
        "xj_note, a_name, xj_chk, xj_ljje) values (?, ?, ?, ?, '默认员工', '普通', '100001', '主仓库', "
        "'现金', '', 'bench', '1', ?)");
    journal.text(1, documentDate).text(2, p).text(3, "采购进货").number(4, -2400).number(5, -2400).run();
    journal.text(1, documentDate).text(2, s).text(3, "商品销售").number(4, 1000).number(5, -1400).run();
    Raw partner(
        "insert into jxc_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_yfje, k_type, "
        "k_djlx, k_djtxt, k_note, k_flag, k_rq, gl_djh, k_ljje) values ('100001', 'bench', '100001', '现金', "
        "?, 0, 0, ?, ?, ?, ?, '', 1, ?, ?, 0)");
    partner.number(1, 2400).number(2, 2400).text(3, "ghs").text(4, "CJ").text(5, "采购进货单");
    partner.text(6, documentDate).text(7, p).run();
    partner.number(1, 1000).number(2, 1000).text(3, "kh").text(4, "XS").text(5, "商品销售单");
    partner.text(6, documentDate).text(7, s).run();
    Raw lines("update jxc_jhsp set id2=id, jh_qxsl=0 where j_sn=?");
    lines.text(1, p).run();
    Raw saleLines("update jxc_lsxssp set id2=id, ls_dhbz=1, ls_qxsl=0 where gl_djh=?");
    saleLines.text(1, s).run();

    Raw before("select gl_kc from jxc_goodslist where g_sn=? and ck_sn='100001' and gl_kdrq<? "
               "order by gl_kdrq desc, id desc limit 1");
    Raw beforeValue("select gl_kczje from jxc_goodslist where g_sn=? and ck_sn='100001' and gl_kdrq<? "
                    "order by gl_kdrq desc, id desc limit 1");
    Raw ledger(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gl_dj, gl_sl, "
        "gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gg_name, color_name, "
        "gl_sysl, gl_fdmc, gl_dqkc, gl_kc, gl_pjjj, gl_kczje, gl_checker, gl_chkrq, gl_sqsl, gl_sqje, gl_bz, "
        "gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj, gl_cbj, gl_zcb) values (?, ?, ?, ?, ?, ?, '个', "
        "?, ?, ?, ?, 1, '默认员工', 'bench', '100001', '主仓库', '100001', '普通', '', '', ?, '', 0, ?, ?, "
        "?, 'bench', ?, ?, ?, '', '', 0, ?, 0, ?, ?, ?, ?)");
    Raw stock("update jxc_kcsp set kc_sl=kc_sl+?, kc_zsl=kc_zsl+?, kc_xssl=kc_xssl+?, kc_cbj=? "
              "where g_sn=? and ck_sn='100001'");
    Raw goods("update jxc_goods set g_kc=g_kc+?, g_cgpl=g_cgpl+?, g_xspl=g_xspl+?, g_pjjj=? where g_sn=?");
    for (int pass = 0; pass < 2; ++pass) {
        const bool isPurchase = pass == 0;
        for (int g = 0; g < goodsCount; ++g) {
            const std::string code = goodsCode(g);
            const double stockBefore = before.text(1, code).text(2, documentDate).value();
            const double valueBefore = beforeValue.text(1, code).text(2, documentDate).value();
            const double quantity = isPurchase ? 24 : 1;
            const double stockAfter = stockBefore + (isPurchase ? quantity : -quantity);
            const double cost = stockAfter != 0 ? (valueBefore + (isPurchase ? 24 : 0)) / stockAfter : 1;
            ledger.text(1, isPurchase ? "cj" : "xs")
                .text(2, isPurchase ? p : s)
                .text(3, documentDate)
                .text(4, code)
                .text(5, code)
                .text(6, code)
                .number(7, isPurchase ? 1 : 10)
                .number(8, quantity)
                .number(9, isPurchase ? 24 : 10)
                .number(10, isPurchase ? 0 : 5)
                .number(11, isPurchase ? 2 : 1)
                .number(12, stockAfter)
                .number(13, cost)
                .number(14, stockAfter * cost)
                .text(15, documentDate)
                .number(16, stockBefore)
                .number(17, valueBefore)
                .number(18, isPurchase ? 1 : 10)
                .number(19, isPurchase ? 24 : 10)
                .number(20, isPurchase ? 0 : 10)
                .number(21, isPurchase ? 0 : 5)
                .number(22, isPurchase ? 0 : 5)
                .run();
            stock.number(1, isPurchase ? quantity : -quantity)
                .number(2, isPurchase ? quantity : -quantity)
                .number(3, isPurchase ? 0 : quantity)
                .number(4, cost)
                .text(5, code)
                .run();
            goods.number(1, isPurchase ? quantity : -quantity)
                .number(2, isPurchase ? 1 : 0)
                .number(3, isPurchase ? 0 : 1)
                .number(4, cost)
                .text(5, code)
                .run();
        }
    }
    Raw log("insert into jxc_log (log_time, a_name, log_note) values ('2024-06-03 10:00:00', 'bench', ?)");
    log.text(1, "审核采购进货单" + p).run();
    log.text(1, "销售单" + s + "通过审核").run();
    Raw month("update jxc_kcjs set js_sl=?, js_zje=? where ck_sn='100001' and js_rq='2024-06'");
    month.number(1, 0).number(2, 0).run();
    rawExec("COMMIT");
}

struct Timing {
    double ours, raw;
};

Timing measure(int ledgerRows) {
    fillDatabase(ledgerRows);
    int serial = 10001;
    double ours = 1e300, raw = 1e300;
    for (int i = 0; i < repeats; ++i) {
        const QString purchase = "CJ240603" + QString::number(serial);
        const QString sale = "XS240603" + QString::number(serial++);
        storeDocuments(purchase, sale);
        QElapsedTimer timer;
        timer.start();
        checkDocuments(purchase, sale);
        ours = std::min(ours, timer.nsecsElapsed() / 1e9);

        const QString rawPurchase = "CJ240603" + QString::number(serial);
        const QString rawSale = "XS240603" + QString::number(serial++);
        storeDocuments(rawPurchase, rawSale);
        timer.restart();
        rawDocuments(rawPurchase, rawSale);
        raw = std::min(raw, timer.nsecsElapsed() / 1e9);
    }
    return {ours, raw};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.open(folder.path() + "/bench.mdb", QString(),
                            db::Connection::OpenMode::CreateIfMissing);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    connection().exec(
        "update jxc_xtcs set cs_cbjs=2, cs_xsws=2, cs_zjews=0, cs_jews=2, cs_kp=0, cs_scjh=0, cs_kc=1");
    business::loadSystemParams();
    business::session().a_name = "bench";

    const int sizes[] = {10000, 100000};
    Timing timing[2];
    for (int s = 0; s < 2; ++s)
        timing[s] = measure(sizes[s]);

    std::printf("check of a 100-line purchase and a 100-line sale (two documents, best of %d)\n", repeats);
    std::printf("%14s %12s %12s %12s %7s\n", "ledger rows", "ours s", "per doc ms", "raw s", "ratio");
    for (int s = 0; s < 2; ++s)
        std::printf("%14d %12.4f %12.2f %12.4f %7.2f\n", sizes[s], timing[s].ours, timing[s].ours * 1000 / 2,
                    timing[s].raw, timing[s].ours / timing[s].raw);
    std::printf("growth 10,000 -> 100,000 earlier rows: ours x%.2f, raw x%.2f\n",
                timing[1].ours / timing[0].ours, timing[1].raw / timing[0].raw);
    return 0;
}
