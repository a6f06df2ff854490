// Times the processing order's product picker and check against raw SQLite doing the same, in an
// encrypted file opened as the program opens it, over 100,000 goods (20,000 products with a bill
// of 5 materials, 40,000 products without one, 40,000 materials) and 1,000,000 earlier stock-ledger
// rows (the materials' opening stock and 160,000 checked orders of one product each):
//   - the product picker opened from the processing-order form (the count and the first page of
//     the products with a bill, most processed first), read as its grid shows it;
//   - the check of a 50-product order (5 materials each) dated after the history: the check
//     sequence (stocktaking lock, number-clash repair, material shortage test, marking) and the
//     posting (labour rows, ledger rows, stock, costs, running columns, goods and month totals).
// The raw side prepares the same statements through the C API (for the check: the same reads and
// writes in one transaction). The sides run interleaved; each figure is the median and range.
//   bench/processing_bench [--quick] [--trace]
#include "benchforms.h"
#include "benchshop.h"

#include "business/checksequence.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/pagedfetch.h"
#include "production/cpjg.h"
#include "production/cpjg_add.h"
#include "production/productionforms.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <cmath>

using namespace bench;

namespace {

const int goodsCount = bench::scaled(100000);
const int withBills = bench::scaled(20000);     // goods 0 .. 19,999: products with a bill
const int firstMaterial = bench::scaled(60000); // goods 60,000 .. 99,999: materials
// Divisor in materialOf, so goodsCount has to stay above firstMaterial. withBills must not pass
// firstMaterial either, or one good would be both a product stocked in W1 and a material stocked
// in W2, which Ledger cannot tell apart.
const int materials = goodsCount - firstMaterial;
// The row counts in the fill message and beside historyOrders use a literal 6, one product row
// plus these five material rows, so a change here has to reach them too.
constexpr int materialsPerProduct = 5;
const int historyOrders = bench::scaled(160000); // 6 ledger rows each, with 40,000 opening rows: 1,000,000
constexpr int checkedProducts = 50;
const char* const W1 = "100001";
const char* const W2 = "100002";
// Has to fall after the last history date. At the full count the last order lies 3199 days after
// 2016-01-02, on 2024-10-05, so a check here appends to each ledger instead of landing among older
// rows.
const char* const checkDate = "2025-06-03";

// Codes start at one, so index 0 gives "00000001". The shortage test skips '00000000', and no
// generated good carries that code.
std::string goodsCode(int g) {
    char text[32];
    std::snprintf(text, sizeof text, "%08d", g + 1);
    return text;
}

// Gives each (product, k) pair its own slot and scatters the slots over the materials by a
// multiplier that shares no factor with 40,000. Product 0 uses goods 60000, 67919, 75838, 83757
// and 91676; the five of one product differ, and at the full count a material serves two or three
// slots.
int materialOf(int product, int k) {
    return firstMaterial + int((long long)(product * materialsPerProduct + k) * 7919 % materials);
}

// Units of the k-th material in one product: 1, 2, 1, 2, 1, so one product takes 7 units in all.
double perProduct(int k) {
    return 1 + k % 2;
}

// A ledger row with the running columns the recompute keeps.
class Ledger {
public:
    // Every good starts with no stock and no value. The insert is prepared once and bound again
    // for each row.
    Ledger()
        : insert_(
              "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, "
              "gl_zje, gl_sysl, gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje, gl_dzl, gl_lr) values (?, ?, ?, "
              "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0)"),
          stock_(goodsCount), value_(goodsCount) {}

    // A row bringing goods in at its price re-averages; a consumed row carries the cost.
    void add(const char* flag, const std::string& number, const std::string& date, int g, const char* w,
             double quantity, double price) {
        // Taken before the totals move, because the row stores the stock and value it found
        // (parameters 11 and 12) beside those it leaves (13 and 15).
        const double before = stock_[g], valueBefore = value_[g];
        // The average cost so far, or the caller's price while there is no stock to average. After
        // 10,000 units in at 4, a row of -2 moves at 4 and leaves 9,998 units worth 39,992, so the
        // average is still 4.
        const double cost = before > 0 ? valueBefore / before : price;
        const double movedPrice = quantity > 0 ? price : cost;
        stock_[g] += quantity;
        value_[g] += quantity * movedPrice;
        const double amount = quantity * movedPrice;
        insert_.text(1, flag)
            .text(2, number)
            .text(3, date)
            .text(4, goodsCode(g))
            .text(5, w)
            .number(6, quantity)
            .number(7, movedPrice)
            .number(8, amount)
            .number(9, amount)
            .number(10, std::fabs(quantity))
            .number(11, before)
            .number(12, valueBefore)
            .number(13, stock_[g])
            .number(14, stock_[g] != 0 ? value_[g] / stock_[g] : movedPrice)
            .number(15, value_[g])
            .run();
    }
    double stock(int g) const { return stock_[g]; }
    // With no stock left there is nothing to divide, so it falls back to 4, the average price that
    // fill gives every new good.
    double cost(int g) const { return stock_[g] != 0 ? value_[g] / stock_[g] : 4; }

private:
    Raw insert_;
    // Running quantity and value by goods index, with no warehouse in the key. This holds because
    // fill books each good in one warehouse only: products in W1, materials in W2.
    std::vector<double> stock_, value_;
};

// Builds the history in the order the ledger needs: goods and bills, opening stock, orders by
// rising date, and last the stock rows and goods totals read back from the Ledger. One transaction
// spans it all, since SQLite would otherwise commit each insert by itself.
void fill() {
    db::Transaction tx(connection());
    rawExec("insert into jxc_ckxx (ck_sn, ck_name) values ('100001', '主仓库'), ('100002', '配料仓库')");
    rawExec("insert into jxc_user (u_sn, u_name, u_cg) values ('100001', '默认员工', 1)");
    rawExec("insert into jxc_dept (de_sn, de_name) values ('100002', '生产部')");
    // Products get a labour cost of 2.5 and materials none, and only goods with a labour cost
    // above zero yield a labour row when an order is posted. Stock starts at 0 and is filled in at
    // the end.
    Raw goods("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_lx, g_pjjj, g_kc, "
              "g_rgf, gc_sn, g_cgpl, g_jgpl, g_jy) values (?, ?, ?, '个', ?, '红', ?, 4, 0, ?, '100001', 0, "
              "?, 0)");
    for (int g = 0; g < goodsCount; ++g)
        goods.text(1, goodsCode(g))
            .text(2, bench::shop::goodsName(g))
            .text(3, "sp" + std::to_string(g))
            .text(4, "规格" + std::to_string(g % 97))
            .text(5, g >= firstMaterial ? "原材料"
                     : g % 2            ? "半成品"
                                        : "成品")
            .number(6, g < firstMaterial ? 2.5 : 0)
            .integer(7, g % 1000)
            .run();
    Raw bill("insert into jxc_plxx (g_sn, pl_gsn, ck_sn, pl_sl, pl_note, pl_flag) values (?, ?, '100002', ?, "
             "'', '1')");
    for (int p = 0; p < withBills; ++p)
        for (int k = 0; k < materialsPerProduct; ++k)
            bill.text(1, goodsCode(p)).text(2, goodsCode(materialOf(p, k))).number(3, perProduct(k)).run();

    Ledger ledger;
    // Opening stock comes first, a day before the earliest order, so consumption finds an average
    // cost to use. Unit prices run from 4 to 6 in steps of 0.5. At the full counts no material
    // loses more than 96 of its 10,000 units, so none runs out.
    for (int m = firstMaterial; m < goodsCount; ++m)
        ledger.add("qc", "", "2016-01-01", m, W2, 10000, 4 + (m % 5) * 0.5);
    Raw header(
        "insert into jxc_scjgd (gl_djh, ck_sn, de_sn, u_sn, a_name, jg_scrq, jg_note, jg_status, "
        "jg_checker, jg_chkrq) values (?, '100001', '100002', '100001', 'bench', ?, '', 1, 'bench', ?)");
    Raw line("insert into jxc_scjgdlb (gl_djh, g_sn, jg_sl, jg_rksl, jg_bfsl, jg_cb, jg_zcb, id2, jg_zzdh, "
             "pl_flag, a_name) values (?, ?, 2, 2, 0, ?, ?, 0, '', '1', 'bench')");
    Raw material("insert into jxc_scjgdpl (gl_djh, g_sn, pl_gsn, pl_sl, pl_dj, pl_cb, pl_zsl, pl_zcb, "
                 "jg_rksl, pl_note, id2, pl_flag, ck_sn, a_name) values (?, ?, ?, ?, ?, ?, ?, ?, ?, '', 0, "
                 "'1', '100002', 'bench')");
    // Orders must be booked in date order, because Ledger takes each row's opening figures from
    // the call before it and never goes back to earlier rows.
    for (int o = 0; o < historyOrders; ++o) {
        const std::string number = "JG" + std::to_string(1600000000LL + o);
        // Integer division spreads the orders evenly over 3,200 days, 50 a day at the full count:
        // orders 0 to 49 fall on 2016-01-02 and order 50 on the next day.
        const std::string date =
            QDate(2016, 1, 2).addDays(o * 3200LL / historyOrders).toString("yyyy-MM-dd").toStdString();
        // Steps through the products by sevens. At the full counts this reaches each product once
        // in 20,000 orders, so each is made eight times and ends with 16 units.
        const int p = int((long long)o * 7 % withBills);
        header.text(1, number).text(2, date).text(3, date).run();
        double cost = 0;
        for (int k = 0; k < materialsPerProduct; ++k) {
            const int m = materialOf(p, k);
            const double c = ledger.cost(m), each = perProduct(k);
            // Summed before the skip below, so an order whose material rows are left out still
            // gets its full cost. For product 0 the sum is 4 + 12 + 5.5 + 10 + 4.5 = 36 a unit, or
            // 72 for the order's two units.
            cost += c * each;
            // The material rows of every tenth order only: the file stays small enough for a
            // temporary folder.
            if (o % 10) continue;
            material.text(1, number)
                .text(2, goodsCode(p))
                .text(3, goodsCode(m))
                .number(4, each)
                .number(5, c)
                .number(6, c * each)
                .number(7, 2 * each)
                .number(8, 2 * c * each)
                .number(9, 2 * each)
                .run();
        }
        line.text(1, number).text(2, goodsCode(p)).number(3, cost).number(4, 2 * cost).run();
        ledger.add("jg", number, date, p, W1, 2, cost);
        // The price passed is 0 because an outgoing row with stock behind it moves at the average
        // cost. The quantity is negative and doubled, as the order makes two units.
        for (int k = 0; k < materialsPerProduct; ++k)
            ledger.add("pl", number, date, materialOf(p, k), W2, -2 * perProduct(k), 0);
    }
    Raw stock("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, ?, ?, ?, ?, 0)");
    Raw total("update jxc_goods set g_kc=?, g_pjjj=? where g_sn=?");
    for (int g = 0; g < goodsCount; ++g) {
        // Products without a bill have no ledger rows, so they get no stock row and keep the zero
        // stock and average of 4 they were inserted with.
        if (g >= withBills && g < firstMaterial) continue;
        const double s = ledger.stock(g), c = ledger.cost(g);
        stock.text(1, goodsCode(g))
            .text(2, g < withBills ? W1 : W2)
            .number(3, s)
            .number(4, s)
            .number(5, c)
            .run();
        // The total over all warehouses equals the single warehouse's stock, since each good is
        // kept in only one.
        total.number(1, s).number(2, c).text(3, goodsCode(g)).run();
    }
    tx.commit();
}

// The product picker opened from the processing-order form: its count and first page.
void comparePicker(const Table& table, int runs) {
    // The order form is activated and the caller name set before the picker is, so that the picker
    // opens as it does from that form. The first activation happens outside the comparison, and
    // the name is cleared at the end.
    auto* form = ui::FormRegistry::instance().formAs<production::TF_Cpjg>("TF_Cpjg");
    form->runActivation();
    business::session().goodsCaller = "cpjg";
    auto* picker = ui::FormRegistry::instance().formAs<production::TF_Cpjg_Add>("TF_Cpjg_Add");
    picker->runActivation();
    const ReadComparison open = comparePickerOpen(
        "product picker", *picker, [&] { picker->runActivation(); },
        {"g_sn", "g_name", "dw_name", "gg_name", "color_name", "g_lx", "g_pjjj", "g_kc"}, runs);
    // Guards the timing against a picker opened with another filter: its count has to be exactly
    // the products that have a bill.
    if (open.rows != withBills)
        throw std::runtime_error("the picker lists other products than those with a bill");
    table.row("product picker, open", open.rows, open.timing);
    printComparison("product picker, open", open.timing);
    business::session().goodsCaller.clear();
}

// A pending order of one unit of each of 50 products, each with its 5 materials from W2 at the
// cost of the moment, dated after the history.
void storeOrder(const QString& number, int serial) {
    // Header, materials and lines are committed together. Status 0 with an empty checker leaves
    // the order pending, which is what the check needs to find.
    db::Transaction tx(connection());
    connection().exec(db::Statement("insert into jxc_scjgd (gl_djh, ck_sn, de_sn, u_sn, a_name, jg_scrq, "
                                    "jg_note, jg_status, jg_checker, jg_chkrq) values (?, ?, '100002', "
                                    "'100001', 'bench', ?, '', 0, '', '')",
                                    {number, W1, checkDate}));
    for (int i = 0; i < checkedProducts; ++i) {
        // Consecutive serials take consecutive blocks of 50 steps. Serial 0 uses products 0, 13
        // and so on to 637, and serial 10001 goes on from 650, so at the full count the timed
        // orders start on products the first check did not touch.
        const int p = int((long long)(serial * checkedProducts + i) * 13 % withBills);
        const QString product = QString::fromStdString(goodsCode(p));
        double cost = 0;
        for (int k = 0; k < materialsPerProduct; ++k) {
            const QString code = QString::fromStdString(goodsCode(materialOf(p, k)));
            // Read from the stock table, not from the filling Ledger, so the order carries the
            // cost as earlier checks have left it. fill gave every material its row in W2.
            const double c =
                connection()
                    .select(db::Statement("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?", {code, W2}))
                    .valueAt(0, 0)
                    .toDouble();
            const double each = perProduct(k);
            cost += c * each;
            connection().exec(db::Statement(
                "insert into jxc_scjgdpl (gl_djh, g_sn, pl_gsn, pl_sl, pl_dj, pl_cb, pl_zsl, pl_zcb, "
                "jg_rksl, "
                "pl_note, pl_flag, ck_sn, a_name) values (?, ?, ?, ?, ?, ?, ?, ?, ?, '', '1', ?, 'bench')",
                {number, product, code, each, c, c * each, each, c * each, each, W2}));
        }
        // Written after the materials because its cost is their sum. Unit cost and total cost are
        // the same figure, as the order makes one unit.
        connection().exec(db::Statement("insert into jxc_scjgdlb (gl_djh, g_sn, jg_sl, jg_rksl, jg_bfsl, "
                                        "jg_cb, jg_zcb, jg_zzdh, pl_flag, "
                                        "a_name) values (?, ?, 1, 1, 0, ?, ?, '', '1', 'bench')",
                                        {number, product, cost, cost}));
    }
    tx.commit();
}

// Any outcome but Posted stops the run, because a refused check would do less work and its time
// would mean nothing beside the raw side's.
void ours(const QString& number) {
    if (business::checkBill("JG", number).outcome != business::CheckOutcome::Posted)
        throw std::runtime_error("the order was not posted");
}

// Declared here so that main can call it. The definition stands in the unnamed namespace reopened
// after main, which within one source file is the same namespace.
void raw(const QString& numberText);

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Has to be set before QApplication is constructed, as Qt picks its platform plugin there.
    // Offscreen lets the forms open without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains("--quick");
    const bool trace = app.arguments().contains("--trace");
    const int runs = bench::runsOf(quick ? 3 : 9);
    QTemporaryDir folder;
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.open(folder.path() + "/bench.mdb", benchPassword(true),
                            db::Connection::OpenMode::CreateIfMissing);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    // The settings row is updated before loadSystemParams runs, so the session works with these
    // values.
    connection().exec("update jxc_xtcs set cs_cbjs=2, cs_xsws=2, cs_zjews=0, cs_jews=2, cs_kc=0, cs_shdj=0, "
                      "cs_scrk=0, cs_scjh=0, cs_cgyh=0");
    business::loadSystemParams();
    signIn("bench");
    business::systemParams().canSeeCostPrice = true;

    std::printf("filling %d goods (%d with a bill), %d ledger rows of %d orders and the opening stock ...\n",
                goodsCount, withBills, historyOrders * 6 + materials, historyOrders);
    QElapsedTimer filling;
    filling.start();
    fill();
    // The first seven characters of the date give the month "2025-06", the same key the raw side
    // uses for its month rows.
    business::ensureStockRows(QString(checkDate).left(7));
    std::printf("fill %.1f s\n\n", filling.nsecsElapsed() / 1e9);

    production::registerProductionForms();
    // Trace mode checks one order and ends without timing. The Trace object is created after the
    // order is stored, so storing it stays out of the trace.
    if (trace) {
        storeOrder("JG25060310000", 0);
        Trace statements;
        ours("JG25060310000");
        return 0;
    }
    std::printf("median (range) of %d interleaved runs; rows = the picker's count, or the products checked\n",
                runs);
    const Table table{.caseWidth = 36, .countWidth = 9};
    table.header();
    comparePicker(table, runs);

    // One check beforehand, so that both sides find the month rows in place.
    storeOrder("JG25060310000", 0);
    ours("JG25060310000");
    // Continues after the suffix 10000 used by the order checked just above, so no number repeats:
    // the first timed order is JG25060310001.
    int serial = 10001;
    QString number;
    // A check uses up its pending order, so the setup callback stores a new one. Both sides
    // capture the number by reference and so work on the order stored last.
    const Comparison check = interleaved(
        runs,
        [&] {
            number = "JG250603" + QString::number(serial);
            storeOrder(number, serial++);
        },
        [&] { ours(number); }, [&] { raw(number); });
    table.row("check of a 50-product order", checkedProducts, check);
    printComparison("check of a 50-product order (250 materials)", check);
    // Drops the forms while the application object and the database connection still exist.
    ui::FormRegistry::instance().forgetForms();
    return 0;
}

namespace {

// A NULL cell becomes an empty string. The text is copied because SQLite's pointer is valid only
// until the statement is stepped or reset.
std::string textAt(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

// Raw SQLite: the header found and read, the stocktaking lock over the order's goods and materials,
// the number-clash test, the material shortage test, then in one transaction the clash test again,
// the shortage test again, the marking, the pending copies gone, the header with its names, the
// missing-goods test, the month rows, the labour rows, id2, one ledger row per product and per
// material with the goods' names, the received quantities, and per ledger row: the stock row moved
// and re-averaged, the running columns from the row before, the warehouse cost of a product row,
// the goods' stock, count, last price and average, the month totals; then the log.
void raw(const QString& numberText) {
    const std::string number = numberText.toStdString();
    Raw find("select id from jxc_scjgd where gl_djh=? order by case when a_name=? then 0 else 1 end, id "
             "limit 1");
    find.text(1, number).text(2, "bench").rows();
    Raw byId("select gl_djh, jg_status, jg_scrq, ck_sn, a_name from jxc_scjgd where id=(select id from "
             "jxc_scjgd where gl_djh=? order by id limit 1)");
    byId.text(1, number).rows();
    // Looks for an open stocktaking of the warehouse dated up to the order's day that holds any of
    // its products or materials. The next statement looks for a checked one dated after it. One
    // hit is enough for either, hence the limit.
    Raw lock("select p.gl_djh from jxc_kcpd p where p.ck_sn=?1 and p.pd_status=0 and p.pd_rq<=?2 and exists "
             "(select 1 from jxc_kcpdsp s where s.gl_djh=p.gl_djh and (s.g_sn in (select g_sn from "
             "jxc_scjgdlb where gl_djh=?3) or s.g_sn in (select pl_gsn from jxc_scjgdpl where gl_djh=?3))) "
             "limit 1");
    lock.text(1, W1).text(2, checkDate).text(3, number).rows();
    Raw later("select p.gl_djh from jxc_kcpd p where p.ck_sn=?1 and p.pd_status=1 and p.pd_rq>?2 and exists "
              "(select 1 from jxc_kcpdsp s where s.gl_djh=p.gl_djh and (s.g_sn in (select g_sn from "
              "jxc_scjgdlb where gl_djh=?3) or s.g_sn in (select pl_gsn from jxc_scjgdpl where gl_djh=?3))) "
              "limit 1");
    later.text(1, W1).text(2, checkDate).text(3, number).rows();
    Raw clash("select count(distinct a_name) from jxc_scjgd where gl_djh=?");
    clash.text(1, number).value();
    // Needs are summed per material and warehouse before the comparison, since products can share
    // a material: two lines of 6 against a stock of 10 each fit alone but fail together. A missing
    // stock row counts as zero.
    Raw shortage("select m.pl_gsn from jxc_scjgdpl m left join jxc_kcsp k on k.g_sn=m.pl_gsn and "
                 "k.ck_sn=m.ck_sn where m.gl_djh=? and m.pl_gsn<>'00000000' group by m.pl_gsn, m.ck_sn "
                 "having sum(m.pl_zsl)>coalesce(max(k.kc_sl), 0) order by m.pl_gsn limit 1");
    shortage.text(1, number).rows();

    // Takes the write lock at once, so no other writer can come between the repeated tests and the
    // marking. The reads above ran outside this transaction, which is why they are run again.
    rawExec("BEGIN IMMEDIATE");
    clash.text(1, number).value();
    byId.text(1, number).rows();
    shortage.text(1, number).rows();
    Raw mark("update jxc_scjgd set jg_status=1, jg_checker='bench', jg_chkrq=? where gl_djh=? and "
             "jg_status=0");
    mark.text(1, checkDate).text(2, number).run();
    // Must follow the marking: by now the order itself has status 1, so only other rows under its
    // number that are still pending go. Run earlier, it would delete the order.
    Raw copies("delete from jxc_scjgd where gl_djh=? and jg_status=0");
    copies.text(1, number).run();
    Raw header("select h.ck_sn, c.ck_name, h.de_sn, d.de_name, h.u_sn, u.u_name, h.jg_scrq, h.jg_note from "
               "jxc_scjgd h left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_dept d on d.de_sn=h.de_sn "
               "left join jxc_user u on u.u_sn=h.u_sn where h.gl_djh=? order by h.id desc limit 1");
    header.text(1, number).rows();
    // The ledger inserts below join jxc_goods with an inner join, which would silently drop a line
    // whose goods row is missing.
    Raw missing("select x.code from (select g_sn as code from jxc_scjgdlb where gl_djh=?1 union all select "
                "pl_gsn from jxc_scjgdpl where gl_djh=?1) x where not exists (select 1 from jxc_goods g "
                "where g.g_sn=x.code) limit 1");
    missing.text(1, number).rows();
    // Adds the month's row for each warehouse that lacks one. The totals at the end of the loop
    // are plain updates and would change nothing without it.
    Raw monthRows("insert into jxc_kcjs (js_rq, js_sl, js_zje, ck_sn) select distinct ?1, 0, 0, c.ck_sn from "
                  "jxc_ckxx c where not exists (select 1 from jxc_kcjs j where j.ck_sn=c.ck_sn and "
                  "j.js_rq=?1)");
    const std::string month = std::string(checkDate).substr(0, 7);
    monthRows.text(1, month).run();
    // Booked as a negative amount, units times labour cost: one unit at 2.5 gives -2.5.
    Raw labour(
        "insert into jxc_yyfy (gl_djh, fy_rq, fy_lx, fy_je, u_sn, fy_note, a_name, fy_sc, fy_flag, "
        "de_sn, fy_kmmc, fy_chk) select l.gl_djh, ?2, '费用', -round(l.jg_sl*g.g_rgf, 2), '100001', ?3, "
        "'bench', '费用', '1', '100002', '现金', '1' from jxc_scjgdlb l inner join jxc_goods g on "
        "g.g_sn=l.g_sn where l.gl_djh=?1 and coalesce(g.g_rgf, 0)>0 order by l.id");
    labour.text(1, number).text(2, checkDate).text(3, "产品加工单" + number + "产生的人工费").run();
    Raw id2Lines("update jxc_scjgdlb set id2=id where gl_djh=?");
    id2Lines.text(1, number).run();
    Raw id2Materials("update jxc_scjgdpl set id2=id where gl_djh=?");
    id2Materials.text(1, number).run();
    // Shared by both inserts below, so each select must supply its values in exactly this order.
    // The trailing space keeps the list apart from the "select" appended to it.
    const char* ledgerColumns =
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, "
        "color_name, ck_sn, ck_name, u_name, a_name, ghs_sn, ghs_name, gl_dj, gl_taxdj, gl_sl, gl_zje, "
        "gl_je, gl_sysl, gl_lr, gl_dzl, gl_fdmc, g_xlh, t_ph, gl_dqkc, gl_kc, gl_pjjj, gl_kczje, gl_checker, "
        "gl_chkrq, gl_sqsl, gl_sqje, gl_note, gl_tax, gl_taxje, gl_lsj) ";
    Raw products(
        (std::string(ledgerColumns) +
         "select 'jg', l.gl_djh, ?2, l.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, "
         "'100001', '主仓库', '默认员工', l.a_name, '100002', '生产部', l.jg_cb, l.jg_cb, l.jg_sl, "
         "l.jg_zcb, l.jg_zcb, l.jg_sl, 0, 1, '', '', '', 0, 0, g.g_pjjj, 0, 'bench', ?2, 0, 0, '', 0, "
         "0, 0 from jxc_scjgdlb l inner join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=?1 and "
         "l.pl_flag='1' order by l.id")
            .c_str());
    products.text(1, number).text(2, checkDate).run();
    // Quantities and amounts are negated, as materials leave the stock, while gl_sysl stays
    // positive. The zero running columns, here and in the product rows, are filled in by the loop
    // below. Inserted after the products, these rows get higher ids and are handled after them.
    Raw consumed(
        (std::string(ledgerColumns) +
         "select 'pl', m.gl_djh, ?2, m.pl_gsn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, "
         "m.ck_sn, c.ck_name, '默认员工', l.a_name, '100002', '生产部', m.pl_dj, m.pl_dj, -m.pl_zsl, "
         "-m.pl_zcb, -m.pl_zcb, m.pl_zsl, 0, 1, '', '', '', 0, 0, g.g_pjjj, 0, 'bench', ?2, 0, 0, '', "
         "0, 0, 0 from jxc_scjgdpl m inner join jxc_scjgdlb l on l.gl_djh=m.gl_djh and l.g_sn=m.g_sn "
         "inner join jxc_goods g on g.g_sn=m.pl_gsn left join jxc_ckxx c on c.ck_sn=m.ck_sn where "
         "m.gl_djh=?1 and m.pl_flag='1' order by m.id, l.id")
            .c_str());
    consumed.text(1, number).text(2, checkDate).run();
    Raw received("update jxc_scjgdlb set jg_rksl=jg_sl where gl_djh=? and pl_flag='1'");
    received.text(1, number).run();

    Raw rows("select id, g_sn, ck_sn, gl_flag, coalesce(gl_sl, 0), coalesce(gl_dj, 0), coalesce(gl_zje, 0) "
             "from jxc_goodslist where gl_djh=? order by id");
    Raw stockRow(
        "select id, kc_sl, kc_zsl, kc_cbj from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1");
    Raw move("update jxc_kcsp set kc_sl=?, kc_zsl=?, kc_cbj=? where id=?");
    Raw before("select gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq<? "
               "order by gl_kdrq desc, id desc limit 1");
    // Nothing below uses these rows; they are read for the cost of reading them.
    Raw walked("select id, gl_flag, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje from "
               "jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq>=? order by gl_kdrq, id");
    Raw running("update jxc_goodslist set gl_sqsl=?, gl_sqje=?, gl_pjjj=?, gl_kc=?, gl_kczje=? where id=?");
    Raw cost("update jxc_kcsp set kc_cbj=? where g_sn=? and ck_sn=?");
    Raw weighted("select sum(kc_cbj*kc_zsl), sum(kc_zsl) from jxc_kcsp where g_sn=?");
    Raw record("update jxc_goods set g_kc=coalesce(g_kc, 0)+?, g_cgpl=coalesce(g_cgpl, 0)+1, g_scjj=?, "
               "g_pjjj=? where g_sn=?");
    Raw totals(
        "update jxc_kcjs set js_sl=coalesce(js_sl, 0)+?, js_zje=coalesce(js_zje, 0)+? where js_rq=? and "
        "ck_sn=?");
    rows.text(1, number);
    while (sqlite3_step(rows.handle()) == SQLITE_ROW) {
        const sqlite3_int64 id = sqlite3_column_int64(rows.handle(), 0);
        const std::string code = textAt(rows.handle(), 1), warehouse = textAt(rows.handle(), 2);
        const bool product = textAt(rows.handle(), 3) == "jg";
        const double quantity = sqlite3_column_double(rows.handle(), 4);
        const double price = sqlite3_column_double(rows.handle(), 5);
        const double amount = sqlite3_column_double(rows.handle(), 6);
        stockRow.text(1, code).text(2, warehouse);
        sqlite3_step(stockRow.handle());
        const sqlite3_int64 stockId = sqlite3_column_int64(stockRow.handle(), 0);
        const double physical = sqlite3_column_double(stockRow.handle(), 1);
        const double book = sqlite3_column_double(stockRow.handle(), 2);
        double stockCost = sqlite3_column_double(stockRow.handle(), 3);
        sqlite3_reset(stockRow.handle());
        // Average weighted by quantity: 16 units at 36 plus one at 53 give (576 + 53) / 17 = 37.
        // When the new quantity is zero there is nothing to divide by, and the old cost stays.
        if (book + quantity != 0)
            stockCost = std::fabs((book * stockCost + quantity * price) / (book + quantity));
        move.number(1, physical + quantity)
            .number(2, book + quantity)
            .number(3, stockCost)
            .integer(4, stockId)
            .run();
        before.text(1, code).text(2, warehouse).text(3, checkDate);
        sqlite3_step(before.handle());
        const double stockBefore = sqlite3_column_double(before.handle(), 0);
        double rowCost = sqlite3_column_double(before.handle(), 1);
        const double valueBefore = sqlite3_column_double(before.handle(), 2);
        sqlite3_reset(before.handle());
        walked.text(1, code).text(2, warehouse).text(3, checkDate).rows();
        const double stockAfter = stockBefore + quantity;
        // Only a product row forms a new cost, from its amount and the value before it: (36 + 576)
        // / 17 = 36. A material row keeps the cost of the row before it.
        if (product && stockAfter != 0) rowCost = std::fabs((amount + valueBefore) / stockAfter);
        running.number(1, stockBefore)
            .number(2, valueBefore)
            .number(3, rowCost)
            .number(4, stockAfter)
            .number(5, stockAfter * rowCost)
            .integer(6, id)
            .run();
        // Replaces the cost the stock move has just stored, so that a product's warehouse cost
        // agrees with its ledger row.
        if (product) cost.number(1, rowCost).text(2, code).text(3, warehouse).run();
        weighted.text(1, code).rows();
        record.number(1, quantity).number(2, price).number(3, rowCost).text(4, code).run();
        // Quantity and amount carry their sign, so products raise their warehouse's month totals
        // and materials lower theirs.
        totals.number(1, quantity).number(2, amount).text(3, month).text(4, warehouse).run();
    }
    // Ends the open read of the ledger before the transaction is committed.
    sqlite3_reset(rows.handle());
    // Written before COMMIT, so the log entry and the posting are kept or lost together.
    Raw log("insert into jxc_log (log_time, a_name, log_note) values ('2025-06-03 10:00:00', 'bench', ?)");
    log.text(1, "增加已审核生产加工单" + number).run();
    rawExec("COMMIT");
}

} // namespace
