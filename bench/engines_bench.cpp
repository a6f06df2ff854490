// The same actions on both engines side by side, with the statements each sends (on a server
// every statement is a round trip, and one not prepared yet takes more):
//   - the check of a 100-line purchase (the whole check sequence in one transaction) with 100,000
//     rows in each of the stock ledger, the cash journal and the partner ledger, of a 100-line
//     exchange, of a 100-line processing order with production planning on and of a 100-line loss;
//   - the cancel of a checked 100-line purchase, sale, purchase return, customer return and
//     exchange, and of the other kinds (a processing order with production planning on);
//   - the check of a back-dated 1-line purchase with 1,000, 10,000 and 100,000 rows of each ledger
//     after it;
//   - a program's opening on its data side: a new connection, the check of its tables, the
//     parameters and the upgrade's check of the layout;
//   - the till's goods look-up by an 8-digit goods code and by a model number inside a name;
//   - the slow sellers and the sales by supplier of one year of that ledger, each as its form
//     opens it (the statement through the data layer into a query's rows).
// The file is encrypted, opened as the program opens it. The server is the one BENCH_SERVER names
// (a libpq connection string without a database; its password from the password file), on which
// the bench makes a database of its own and drops it after; without it the bench starts a
// throwaway cluster of its own, and where none can be started it says so and times the file only.
// In a smoke run (BENCH_SMOKE) it makes no cluster: the file alone unless BENCH_SERVER is given.
//   bench/engines_bench
#include "benchshop.h"
#include "owncluster.h"

#include "business/checksequence.h"
#include "business/documentkind.h"
#include "business/systemparams.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"
#include "schema/upgrade.h"
#include "statistics/goodsstatistics.h"
#include "statistics/salesranking.h"
#include "till/tillsale.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <map>
#include <optional>

using namespace bench;

namespace {

const char* const account = "现金";
const char* const supplier = "100001";
const char* const customer = "100001";
const char* const warehouse = "100001";
constexpr int suppliers = 50;
constexpr int lines = 100;
const int goodsCount = scaled(100, lines);
const int ledgerRows = scaled(100000, 100);
const int runs = runsOf(7);
const char* const documentDate = "2024-06-03";

std::string supplierCode(int s) {
    return std::to_string(100001 + s % suppliers);
}

std::string historyDate(int i) {
    return QDate(2015, 1, 1).addDays(int(qint64(i) * 3000 / ledgerRows)).toString("yyyy-MM-dd").toStdString();
}

// The number of a document of the history. Each has its own, as in a shop's books: a number that
// every row shared would tell the file's planner (after analyze) that a look-up by number reads
// the whole ledger.
QString historyNumber(int document) {
    return "OLD" + QString::number(document);
}

// The posting bench's data: the goods with their stock rows and stock-ledger history, the cash
// journal of the one account and the partner ledger over the suppliers, each with its running
// balances; the goods belong to the suppliers in turn.
void fill() {
    db::Transaction tx(connection());
    for (const char* table :
         {"jxc_goodslist", "jxc_kcsp",  "jxc_goods",  "jxc_jhd",    "jxc_jhsp",   "jxc_lsxsd",  "jxc_lsxssp",
          "jxc_thd",       "jxc_thsp",  "jxc_xsthd",  "jxc_xsthsp", "jxc_xshhd",  "jxc_xshhsp", "jxc_bsd",
          "jxc_bssp",      "jxc_khjh",  "jxc_khjhsp", "jxc_bmlyd",  "jxc_bmlysp", "jxc_scrkd",  "jxc_scrksp",
          "jxc_xjyh",      "jxc_ysyfk", "jxc_log",    "jxc_kcjs",   "jxc_ghsxx",  "jxc_khxx"})
        connection().exec(QString("delete from %1").arg(table));
    connection().exec(
        db::Statement("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_lwje) values (?, '零售客户', "
                      "'ls', 0)",
                      {customer}));
    {
        LayerRows partners("jxc_ghsxx", {"ghs_sn", "ghs_name", "ghs_jm", "ghs_lwje"});
        for (int s = 0; s < suppliers; ++s)
            partners << QVariantList{text(supplierCode(s)), "供货商" + QString::number(s),
                                     "gh" + QString::number(s), 0};
    }
    std::vector<shop::HistoryStock> running(goodsCount);
    {
        LayerRows ledger("jxc_goodslist",
                         {"gl_flag", "gl_djh", "gl_kdrq", "g_sn", "ck_sn", "gl_sl", "gl_dj", "gl_je",
                          "gl_zje", "gl_lr", "gl_sqsl", "gl_sqje", "gl_kc", "gl_pjjj", "gl_kczje"});
        for (int i = 0; i < ledgerRows; ++i) {
            const int g = i % goodsCount, n = i / goodsCount;
            const auto [purchase, quantity, price, stockBefore, valueBefore] =
                shop::moveHistory(running[g], n);
            const shop::HistoryStock& r = running[g];
            ledger << QVariantList{purchase ? "cj" : "xs",
                                   historyNumber(i / 20),
                                   text(historyDate(i)),
                                   text(shop::goodsCode(g)),
                                   warehouse,
                                   quantity,
                                   price,
                                   quantity * price,
                                   quantity * price,
                                   purchase ? 0.0 : quantity * (price - r.cost),
                                   stockBefore,
                                   valueBefore,
                                   r.stock,
                                   r.cost,
                                   r.value};
        }
    }
    {
        LayerRows goods("jxc_goods", {"g_sn", "g_name", "g_jm", "g_sptm", "dw_name", "g_pjjj", "g_kc",
                                      "g_cgpl", "g_xspl", "g_jy", "ghs_sn"});
        LayerRows stock("jxc_kcsp", {"g_sn", "ck_sn", "kc_sl", "kc_zsl", "kc_cbj", "kc_xssl"});
        goods << QVariantList{"00000000", "优惠商品", "", "", "个", 0, 0, 0, 0, 0, supplier};
        stock << QVariantList{"00000000", warehouse, 0, 0, 0, 0};
        for (int g = 0; g < goodsCount; ++g) {
            const QString code = text(shop::goodsCode(g));
            goods << QVariantList{code,
                                  text(shop::goodsName(g)),
                                  text(shop::pinyinCode(g)),
                                  text(shop::ownBarcode(g)),
                                  "个",
                                  running[g].cost,
                                  running[g].stock,
                                  0,
                                  0,
                                  0,
                                  text(supplierCode(g))};
            stock << QVariantList{code, warehouse, running[g].stock, running[g].stock, running[g].cost, 0};
        }
    }
    {
        LayerRows journal("jxc_xjyh", {"xj_rq", "gl_djh", "xj_dlx", "xj_je", "u_name", "ghs_name", "ghs_sn",
                                       "ck_name", "xj_kmmc", "xj_note", "a_name", "xj_chk", "xj_ljje"});
        LayerRows partner("jxc_ysyfk",
                          {"k_ghskh", "a_name", "u_sn", "k_fkfs", "k_sfje", "k_yhje", "k_qcje", "k_yfje",
                           "k_type", "k_djlx", "k_djtxt", "k_note", "k_flag", "k_rq", "gl_djh", "k_ljje"});
        // Balances as the recomputes store them: six places, chained without drift.
        qint64 cash = 0;
        std::map<std::string, qint64> owed;
        for (int i = 0; i < ledgerRows; ++i) {
            const QString date = text(historyDate(i));
            const double amount = i % 4 == 0 ? 1000.37 + i % 13 : -(120.5 + i % 17);
            cash += std::llround(amount * 1e6);
            journal << QVariantList{date,
                                    historyNumber(i),
                                    amount > 0 ? "商品销售" : "采购进货",
                                    amount,
                                    "默认员工",
                                    "普通",
                                    supplier,
                                    "主仓库",
                                    account,
                                    "",
                                    "bench",
                                    "1",
                                    double(cash) / 1e6};
            const std::string code = supplierCode(i);
            const double due = 240.25 + i % 19, paid = i % 3 ? due : 0;
            owed[code] += std::llround((due - paid) * 1e6);
            partner << QVariantList{text(code),
                                    "bench",
                                    "100001",
                                    account,
                                    paid,
                                    0,
                                    0,
                                    due,
                                    "ghs",
                                    "CJ",
                                    "采购进货单",
                                    "",
                                    1,
                                    date,
                                    historyNumber(i),
                                    double(owed[code]) / 1e6};
        }
    }
    tx.commit();
    connection().execScript("analyze");
}

// One pending purchase of the date with a line for each of the first goods, numbered after its date.
QString storeDocument(const QString& date, int lineCount, int serial) {
    const QString number = "CJ" + date.mid(2, 2) + date.mid(5, 2) + date.mid(8, 2) + QString::number(serial);
    db::Transaction tx(connection());
    const QString operatorName = business::session().a_name;
    connection().exec(db::Statement(
        "insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, "
        "j_note, a_name, j_status, j_jsfs, j_kmmc, j_yf, j_bzf, j_yffs) values "
        "(?, ?, ?, ?, ?, ?, '100001', '', ?, 0, 1, ?, 0, 0, '')",
        {number, supplier, warehouse, date, 24.0 * lineCount, 24.0 * lineCount, operatorName, account}));
    LayerRows documentLines("jxc_jhsp", {"j_sn", "g_sn", "jh_sl", "jh_zsl", "jh_dj", "jh_zje", "jh_je",
                                         "jh_tax", "jh_taxdj", "jh_taxje", "jh_dzl", "jh_rksl", "a_name"});
    for (int g = 0; g < lineCount; ++g)
        documentLines << QVariantList{number,      text(shop::goodsCode(g * (goodsCount / lineCount))),
                                      2,           24,
                                      12,          24,
                                      24,          0,
                                      12,          0,
                                      1,           2,
                                      operatorName};
    documentLines.flush();
    tx.commit();
    return number;
}

// One pending sale of the date with a line for each of the first goods, numbered after its date.
QString storeSale(const QString& date, int lineCount, int serial) {
    const QString number = "XS" + date.mid(2, 2) + date.mid(5, 2) + date.mid(8, 2) + QString::number(serial);
    db::Transaction tx(connection());
    const QString operatorName = business::session().a_name;
    connection().exec(db::Statement(
        "insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, "
        "ls_status, ls_jsfs, ls_kmmc, ls_yf, ls_bzf, ls_yffs) values (?, ?, ?, ?, ?, ?, '100001', '', ?, 0, "
        "1, "
        "?, 0, 0, '')",
        {number, customer, warehouse, date, 30.0 * lineCount, 30.0 * lineCount, operatorName, account}));
    LayerRows documentLines("jxc_lsxssp", {"gl_djh", "g_sn", "ls_sl", "ls_zsl", "g_zhxs", "ls_dj", "ls_zje",
                                           "ls_je", "ls_cbj", "ls_zcb", "ls_cksl", "ls_dzl", "a_name"});
    for (int g = 0; g < lineCount; ++g)
        documentLines << QVariantList{number,      text(shop::goodsCode(g * (goodsCount / lineCount))),
                                      2,           2,
                                      1,           15,
                                      30,          30,
                                      12,          24,
                                      2,           1,
                                      operatorName};
    documentLines.flush();
    tx.commit();
    return number;
}

// The number of a document of the kind and date, after its serial.
QString numberOf(const char* prefix, const QString& date, int serial) {
    return prefix + date.mid(2, 2) + date.mid(5, 2) + date.mid(8, 2) + QString::number(serial);
}

// One pending purchase return of the date: one of each of the first goods back to the supplier.
QString storePurchaseReturn(const QString& date, int lineCount, int serial) {
    const QString number = numberOf("CT", date, serial);
    db::Transaction tx(connection());
    const QString operatorName = business::session().a_name;
    connection().exec(db::Statement(
        "insert into jxc_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, "
        "th_status, th_jsfs, th_kmmc, th_fpno, th_fpje, a_name) values (?, ?, ?, ?, ?, ?, 0, '100001', '', "
        "0, 1, ?, '', 0, ?)",
        {number, supplier, warehouse, date, -12.0 * lineCount, -12.0 * lineCount, account, operatorName}));
    LayerRows documentLines("jxc_thsp", {"gl_djh", "g_sn", "th_sl", "th_zsl", "th_dj", "th_zje", "th_je",
                                         "th_tax", "th_taxdj", "th_taxje", "th_dzl", "th_bz", "a_name"});
    for (int g = 0; g < lineCount; ++g)
        documentLines << QVariantList{number,      text(shop::goodsCode(g * (goodsCount / lineCount))),
                                      1,           1,
                                      12,          12,
                                      12,          0,
                                      12,          0,
                                      1,           "",
                                      operatorName};
    documentLines.flush();
    tx.commit();
    return number;
}

// One pending customer return of the date: one of each of the first goods back from the customer.
QString storeCustomerReturn(const QString& date, int lineCount, int serial) {
    const QString number = numberOf("XT", date, serial);
    db::Transaction tx(connection());
    const QString operatorName = business::session().a_name;
    connection().exec(db::Statement(
        "insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, "
        "th_status, th_jsfs, th_kmmc, th_fpje, th_qk, a_name) values (?, ?, ?, ?, ?, ?, 0, '100001', '', 0, "
        "1, ?, 0, 0, ?)",
        {number, customer, warehouse, date, -15.0 * lineCount, -15.0 * lineCount, account, operatorName}));
    LayerRows documentLines("jxc_xsthsp", {"gl_djh", "g_sn", "th_sl", "th_zsl", "g_zhxs", "th_dj", "th_zje",
                                           "th_je", "th_cbj", "th_zcb", "th_lsj", "th_tax", "th_taxdj",
                                           "th_taxje", "th_dzl", "th_bz", "a_name"});
    for (int g = 0; g < lineCount; ++g)
        documentLines << QVariantList{number,      text(shop::goodsCode(g * (goodsCount / lineCount))),
                                      1,           1,
                                      1,           15,
                                      15,          15,
                                      12,          12,
                                      15,          0,
                                      15,          0,
                                      1,           "",
                                      operatorName};
    documentLines.flush();
    tx.commit();
    return number;
}

// One pending exchange of the date: one of each of the first goods given out, as many other goods
// taken back.
QString storeExchange(const QString& date, int lineCount, int serial) {
    const QString number = numberOf("XH", date, serial);
    db::Transaction tx(connection());
    const QString operatorName = business::session().a_name;
    connection().exec(db::Statement(
        "insert into jxc_xshhd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, "
        "gl_djh2, ls_jsfs, ls_kmmc, ls_status) values (?, ?, ?, ?, 0, 0, '100001', '', ?, '', 1, ?, 0)",
        {number, customer, warehouse, date, operatorName, account}));
    LayerRows documentLines("jxc_xshhsp", {"gl_djh", "g_sn", "ls_sl", "ls_dj", "ls_sl2", "ls_dj2", "ls_cbj",
                                           "ls_dzl", "ls_bz", "a_name"});
    const int step = goodsCount / lineCount;
    for (int g = 0; g < lineCount; ++g) {
        // Half the lines give goods out, half take other goods back.
        const bool out = g % 2 == 0;
        documentLines << QVariantList{
            number,      text(shop::goodsCode(g * step)), out ? 1 : 0, 15, out ? 0 : 1, 15, 12, 1, "",
            operatorName};
    }
    documentLines.flush();
    tx.commit();
    return number;
}

// One pending document of another kind of the date, with a line for each of the first goods: its
// header and its lines, each written by one statement (bound with the number, the date, the
// operator, and for the lines the number of lines).
struct StoredKind {
    const char* prefix;
    const char* header;
    const char* lines;
};
QString storeKind(const StoredKind& kind, const QString& date, int lineCount, int serial) {
    const QString number = numberOf(kind.prefix, date, serial);
    db::Transaction tx(connection());
    const QString operatorName = business::session().a_name;
    connection().exec(db::Statement(kind.header, {number, date, operatorName}));
    connection().exec(
        db::Statement(QString(kind.lines) + " from jxc_goods where g_sn<>'00000000' order by id limit ?",
                      {number, operatorName, lineCount}));
    tx.commit();
    return number;
}
const StoredKind losses{
    "BS",
    "insert into jxc_bsd (gl_djh, ck_sn, bs_bsrq, bs_status, bs_checker, bs_chkrq, u_sn, bs_note, "
    "a_name) values (?, '100001', ?, 0, '', '', '100001', '', ?)",
    "insert into jxc_bssp (gl_djh, g_sn, bs_sl, bs_dj, bs_zje, bs_note, a_name) select ?, g_sn, "
    "1, 3, 3, '', ?"};
const StoredKind loans{
    "JH",
    "insert into jxc_khjh (gl_djh, kh_sn, jh_rq, ck_sn, u_sn, jh_status, jh_checker, jh_chkrq, "
    "jh_flag, a_name, jh_note) values (?, '100001', ?, '100001', '100001', 0, '', '', 'jh', ?, '')",
    "insert into jxc_khjhsp (gl_djh, g_sn, jh_sl, jh_sl2, jh_dj, jh_zje, jh_hhsl, jh_xssl, jh_yj, "
    "jh_yj2, jh_zj, jh_ts, jh_zzj, jh_thyj, gl_djh2, jh_flag, jh_kmmc, a_name) select ?, g_sn, 1, "
    "1, 4, 4, 0, 0, 0, 0, 1, 0, 0, 0, '', '借货', '现金', ?"};
const StoredKind requisitions{"LY",
                              "insert into jxc_bmlyd (gl_djh, ck_sn, de_sn, ly_rq, ly_status, ly_checker, "
                              "ly_chkrq, u_sn, ly_note, ly_flag, "
                              "a_name) values (?, '100001', '100001', ?, 0, '', '', '100001', '', 1, ?)",
                              "insert into jxc_bmlysp (gl_djh, g_sn, ly_sl, ly_hhsl, ly_qxsl, ly_dj, ly_zje, "
                              "ly_flag, id2, gl_djh2, a_name, "
                              "t_ph) select ?, g_sn, 1, 0, 0, 3, 3, 1, 0, '', ?, ''"};
const StoredKind productionReceipts{"SC",
                                    "insert into jxc_scrkd (gl_djh, de_sn, ck_sn, sc_rq, sc_status, "
                                    "sc_checker, sc_chkrq, u_sn, sc_note, a_name) "
                                    "values (?, '100001', '100001', ?, 0, '', '', '100001', '', ?)",
                                    "insert into jxc_scrksp (gl_djh, sc_dj, sc_sl, sc_zje, sc_bz, g_sn, "
                                    "a_name) select ?, 5, 2, 10, '', g_sn, ?"};

// One pending processing order of the date, with production planning on: half the lines make
// each of the first goods for one of four sales orders, the other half take each of the other goods
// as its material. The sales orders' planned materials (one row a sales order and product) are
// put in with the first order.
QString storeProcessing(const QString& date, int lineCount, int serial) {
    const QString number = numberOf("JG", date, serial);
    const int products = lineCount / 2;
    db::Transaction tx(connection());
    const QString operatorName = business::session().a_name;
    connection().exec("update jxc_xtcs set cs_scjh=1, cs_scrk=0");
    business::loadSystemParams();
    connection().exec(db::Statement(
        "insert into jxc_scjgd (gl_djh, ck_sn, de_sn, u_sn, a_name, jg_scrq, jg_note, jg_status, "
        "jg_checker, jg_chkrq) values (?, ?, '100001', '100001', ?, ?, '', 0, '', '')",
        {number, warehouse, operatorName, date}));
    LayerRows made("jxc_scjgdlb", {"gl_djh", "g_sn", "jg_sl", "jg_rksl", "jg_bfsl", "jg_cb", "jg_zcb",
                                   "jg_zzdh", "jg_bz", "pl_flag", "a_name"});
    LayerRows used("jxc_scjgdpl", {"gl_djh", "g_sn", "pl_gsn", "pl_sl", "pl_dj", "pl_cb", "pl_zsl", "pl_zcb",
                                   "jg_rksl", "pl_note", "pl_flag", "ck_sn", "a_name"});
    const int step = goodsCount / lineCount;
    for (int p = 0; p < products; ++p) {
        const QString product = text(shop::goodsCode(p * step));
        const QString material = text(shop::goodsCode((products + p) * step));
        made << QVariantList{number, product, 2,           0, 0, 12, 24, "MO-" + QString::number(p % 4),
                             "",     "1",     operatorName};
        used << QVariantList{number, product, material, 1,   12,        12,          2,
                             24,     0,       "",       "1", warehouse, operatorName};
    }
    made.flush();
    used.flush();
    if (connection().select(db::Statement("select 1 from jxc_planpl limit 1")).isEmpty()) {
        for (int order = 0; order < 4; ++order)
            connection().exec(db::Statement("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_fdmc, "
                                            "ls_status) values (?, ?, ?, ?, ?, 0)",
                                            {"XSPLAN" + QString::number(order), customer, warehouse, date,
                                             "MO-" + QString::number(order)}));
        connection().exec(db::Statement(
            "insert into jxc_planpl (gl_djh, g_sn, pl_gsn, pl_zsl, pl_zcb, pl_dj, ck_sn) select s.gl_djh, "
            "l.g_sn, p.pl_gsn, 2, 1.5, 0, ? from jxc_scjgdlb l join jxc_scjgdpl p on p.gl_djh=l.gl_djh and "
            "p.g_sn=l.g_sn join jxc_lsxsd s on s.ls_fdmc=l.jg_zzdh where l.gl_djh=?",
            {warehouse, number}));
    }
    tx.commit();
    return number;
}

void prepareSettings() {
    connection().exec("update jxc_xtcs set cs_cbjs=2, cs_xsws=2, cs_zjews=0, cs_jews=2, cs_kp=0, cs_scjh=0, "
                      "cs_kc=1");
    business::loadSystemParams();
}

// What one action took on one engine: the median time with its range, and the statements and
// round trips of its last run (the earlier ones may prepare statements the later ones reuse).
struct Measured {
    Spread time;
    db::Traffic traffic;
    double figure = 0; // rows and sums, to set the engines' answers side by side
};

// Opens the database again as a program opens it (set by main for each engine).
std::function<void()> openAgain;

// The answer, when given, is read after the action's time and traffic are taken: what a check
// posted is looked at, but not as part of the check.
Measured measure(const std::function<void(int run)>& prepare, const std::function<double()>& action,
                 bool opens, const std::function<double()>& answer) {
    std::vector<double> times;
    Measured m;
    for (int run = 0; run < runs; ++run) {
        prepare(run);
        // An opening counts from its new connection's first statement.
        const db::Traffic before = opens ? db::Traffic() : connection().traffic();
        // BENCH_STATEMENTS=1 lists the statements of each last run by their text, the most
        // frequent first: where an action's round trips go.
        // BENCH_STATEMENTS=order lists them as they are sent.
        std::map<QString, int> texts;
        const bool profile = run == runs - 1 && qEnvironmentVariableIsSet("BENCH_STATEMENTS");
        const bool inOrder = qEnvironmentVariable("BENCH_STATEMENTS") == "order";
        if (profile)
            connection().observeStatements([&texts, inOrder](const db::Statement& s) {
                if (inOrder)
                    std::printf("  %3d %s\n", int(connection().traffic().roundTrips),
                                qPrintable(s.sql.left(120)));
                ++texts[s.sql.left(150)];
            });
        QElapsedTimer timer;
        timer.start();
        m.figure = action();
        times.push_back(timer.nsecsElapsed() / 1e9);
        const db::Traffic after = connection().traffic();
        m.traffic = {after.statements - before.statements, after.roundTrips - before.roundTrips};
        if (answer) m.figure = answer();
        if (profile) {
            connection().observeStatements({});
            std::vector<std::pair<int, QString>> byCount;
            for (const auto& [sql, count] : texts)
                byCount.emplace_back(count, sql);
            std::sort(byCount.rbegin(), byCount.rend());
            for (const auto& [count, sql] : byCount)
                std::printf("  %6d  %s\n", count, qPrintable(sql));
        }
    }
    m.time = spreadOf(times);
    return m;
}

// The rows of a view and the sum of its figures, read as the form reads them.
double openView(const db::Statement& statement, const std::vector<const char*>& columns) {
    db::Query list("Q_View1", &connection());
    list.setStatement(statement);
    list.open();
    const db::ResultSet& rows = list.data();
    double sum = rows.recordCount();
    for (int r = 0; r < rows.recordCount(); ++r)
        for (const char* column : columns)
            sum += rows.valueAt(r, rows.columnIndex(column)).toDouble();
    return sum;
}

// The purchase the next check takes.
QString documentUnderCheck;

struct Action {
    const char* name;
    std::function<void(int run)> prepare;
    std::function<double()> run;
    bool opens = false;
    std::function<double()> answer = {};
};

double checkUnderCheck(const char* prefix = "CJ") {
    if (business::checkBill(prefix, documentUnderCheck).outcome != business::CheckOutcome::Posted)
        throw std::runtime_error("the document was not posted");
    return 0;
}

double postedQuantity() {
    return connection()
        .select(db::Statement("select sum(gl_sl) from jxc_goodslist where gl_djh=?", {documentUnderCheck}))
        .value(0)
        .toDouble();
}

// A checked 100-line document of the kind whose check the next run cancels.
Action cancelOf(const char* name, const char* prefix,
                std::function<QString(const QString&, int, int)> store) {
    return {name,
            [prefix, store](int run) {
                documentUnderCheck = store(documentDate, lines, 20001 + run);
                if (business::checkBill(prefix, documentUnderCheck).outcome != business::CheckOutcome::Posted)
                    throw std::runtime_error("the document was not posted");
            },
            [prefix] {
                business::session().uncheckResult.clear();
                {
                    business::UncheckBatchScope batch;
                    business::documentKind(prefix)->cancel(documentUnderCheck);
                }
                if (business::session().uncheckResult != "ok")
                    throw std::runtime_error("the check was not cancelled");
                return 0.0;
            },
            false,
            [] {
                return connection()
                    .select(db::Statement("select count(*) from jxc_goodslist where gl_djh=?",
                                          {documentUnderCheck}))
                    .value(0)
                    .toDouble();
            }};
}

// A 1-line purchase dated so that about `later` rows of each ledger's history come after it (the
// cash journal's one account all of them).
Action backDated(const char* name, int later) {
    return {name,
            [later](int run) {
                documentUnderCheck = storeDocument(text(historyDate(ledgerRows - later)), 1, 10001 + run);
            },
            [] { return checkUnderCheck(); }, false, postedQuantity};
}

std::vector<Action> actions() {
    const QDate begin(2019, 1, 1), end(2019, 12, 31);
    return {
        {"check of a 100-line purchase",
         [](int run) { documentUnderCheck = storeDocument(documentDate, lines, 10001 + run); },
         [] { return checkUnderCheck(); }, false, postedQuantity},
        {"check of a 100-line exchange",
         [](int run) { documentUnderCheck = storeExchange(documentDate, lines, 10001 + run); },
         [] { return checkUnderCheck("XH"); }, false, postedQuantity},
        {"check of a 100-line processing order, planned",
         [](int run) { documentUnderCheck = storeProcessing(documentDate, lines, 10001 + run); },
         [] { return checkUnderCheck("JG"); }, false,
         [] {
             // Planning is this order's alone.
             connection().exec("update jxc_xtcs set cs_scjh=0");
             business::loadSystemParams();
             return postedQuantity();
         }},
        {"check of a 100-line loss",
         [](int run) { documentUnderCheck = storeKind(losses, documentDate, lines, 10001 + run); },
         [] { return checkUnderCheck("BS"); }, false, postedQuantity},
        cancelOf("cancel of a 100-line purchase", "CJ", storeDocument),
        cancelOf("cancel of a 100-line sale", "XS", storeSale),
        cancelOf("cancel of a 100-line purchase return", "CT", storePurchaseReturn),
        cancelOf("cancel of a 100-line customer return", "XT", storeCustomerReturn),
        cancelOf("cancel of a 100-line exchange", "XH", storeExchange),
        cancelOf("cancel of a 100-line loss", "BS",
                 [](const QString& date, int count, int serial) {
                     return storeKind(losses, date, count, serial);
                 }),
        cancelOf(
            "cancel of a 100-line loan", "JH",
            [](const QString& date, int count, int serial) { return storeKind(loans, date, count, serial); }),
        cancelOf("cancel of a 100-line requisition", "LY",
                 [](const QString& date, int count, int serial) {
                     return storeKind(requisitions, date, count, serial);
                 }),
        cancelOf("cancel of a 100-line production receipt", "SC",
                 [](const QString& date, int count, int serial) {
                     return storeKind(productionReceipts, date, count, serial);
                 }),
        [] {
            Action planned =
                cancelOf("cancel of a 100-line processing order, planned", "JG", storeProcessing);
            // Planning is this order's alone.
            planned.answer = [count = planned.answer] {
                const double rows = count();
                connection().exec("update jxc_xtcs set cs_scjh=0");
                business::loadSystemParams();
                return rows;
            };
            return planned;
        }(),
        backDated("check of a back-dated 1-line purchase, 1k later", 1000),
        backDated("check of a back-dated 1-line purchase, 10k later", 10000),
        backDated("check of a back-dated 1-line purchase, 100k later", ledgerRows),
        {"opening: tables, parameters, upgrade check", [](int) {},
         [] {
             openAgain();
             connection().requireTables(schema::accountTables());
             business::loadSystemParams();
             schema::upgradeDatabase({business::session().a_name, {}});
             return double(business::systemParams().cs_cbjs);
         },
         true},
        {"till: goods by its 8-digit code", [](int) {},
         [] {
             return double(till::findGoods(warehouse, text(shop::goodsCode(goodsCount / 2))).recordCount());
         }},
        {"till: goods by a model number in its name", [](int) {},
         [] {
             // Goods 2 carries a model number of 10 digits; its last eight are typed.
             return double(till::findGoods(warehouse, text(shop::longModelOf(2)).right(8)).recordCount());
         }},
        {"slow sellers of a year", [](int) {},
         [begin, end] {
             return openView(statistics::slowSellers({.begin = begin, .end = end}), {"cgsl", "xssl", "g_kc"});
         }},
        {"sales by supplier of a year", [](int) {},
         [begin, end] {
             return openView(statistics::salesBySupplier({.begin = begin, .end = end}),
                             {"jhsl", "jhje", "xssl", "xsje", "xslr"});
         }},
    };
}

// Runs every action on the engine the data module is connected to.
std::vector<Measured> runAll() {
    createAllTables();
    prepareSettings();
    fill();
    std::vector<Measured> results;
    for (const Action& a : actions())
        results.push_back(measure(a.prepare, a.run, a.opens, a.answer));
    return results;
}

// A database of the bench's own on the server, dropped after.
class ServerDatabase {
public:
    explicit ServerDatabase(const QString& server)
        : server_(server), name_(QString("bench_%1").arg(QCoreApplication::applicationPid())) {
        maintenance([&](db::Connection& c) {
            c.execScript(QString("drop database if exists %1").arg(name_));
            c.execScript(
                QString("create database %1 template template0 encoding 'UTF8' lc_collate 'C' lc_ctype 'C'")
                    .arg(name_));
        });
    }
    ~ServerDatabase() {
        try {
            maintenance([&](db::Connection& c) {
                c.execScript(QString("drop database if exists %1 with (force)").arg(name_));
            });
        } catch (const std::exception&) {
        }
    }
    QString conninfo() const { return server_ + " dbname=" + name_; }

private:
    void maintenance(const std::function<void(db::Connection&)>& work) {
        db::Connection c;
        c.openServer(server_ + " dbname=postgres", QString());
        work(c);
    }
    QString server_, name_;
};

std::string timeText(const Spread& s) {
    return runs > 1 ? msText(s) : std::to_string(int(std::lround(s.median * 1000))) + " ms";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    // The checks ask the operator's rights: the bench signs in under the administrators' role.
    signIn("bench");

    QTemporaryDir folder;
    const QString file = folder.path() + "/bench.mdb";
    openAgain = [file] { connection().open(file, benchPassword(true)); };
    connection().open(file, benchPassword(true), db::Connection::OpenMode::CreateIfMissing);
    const std::vector<Measured> onFile = runAll();
    connection().close();

    // The server: given, or a cluster of the bench's own (not in a smoke run).
    std::optional<QString> server;
    OwnCluster own("engines-bench");
    const bool given = qEnvironmentVariableIsSet("BENCH_SERVER");
    if (given)
        server = qEnvironmentVariable("BENCH_SERVER");
    else if (!smoke())
        server = own.start();
    std::vector<Measured> onServer;
    if (server) {
        try {
            ServerDatabase database(*server);
            openAgain = [&database] { connection().openServer(database.conninfo(), QString()); };
            connection().openServer(database.conninfo(), QString());
            onServer = runAll();
            connection().close();
        } catch (const db::DbError& error) {
            connection().close();
            std::printf("no PostgreSQL server reachable (%s): the file alone\n", qPrintable(error.message()));
            if (given) return 1;
        }
    } else {
        std::printf("no PostgreSQL server given (BENCH_SERVER) or started: the file alone\n");
    }

    std::printf("%d goods, %d rows in each ledger; median (range) of %d runs; statements and round trips of "
                "the last run\n",
                goodsCount, ledgerRows, runs);
    std::printf("%-52s %-8s %-28s %10s %11s\n", "action", "engine", "time", "statements", "round trips");
    const std::vector<Action> all = actions();
    int differing = 0;
    for (size_t a = 0; a < all.size(); ++a) {
        std::printf("%-52s %-8s %-28s %10lld %11s\n", all[a].name, "file", timeText(onFile[a].time).c_str(),
                    qlonglong(onFile[a].traffic.statements), "-");
        if (onServer.empty()) continue;
        std::printf("%-52s %-8s %-28s %10lld %11lld\n", "", "server", timeText(onServer[a].time).c_str(),
                    qlonglong(onServer[a].traffic.statements), qlonglong(onServer[a].traffic.roundTrips));
        if (std::fabs(onFile[a].figure - onServer[a].figure) >
            1e-6 * std::max(1.0, std::fabs(onFile[a].figure))) {
            ++differing;
            std::printf("  the engines answer otherwise: %.6f on the file, %.6f on the server\n",
                        onFile[a].figure, onServer[a].figure);
        }
    }
    return differing == 0 ? 0 : 1;
}
