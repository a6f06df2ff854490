// Times the production receipt's goods picker and check against raw SQLite doing the same, over
// 100,000 goods with stock rows and 1,000,000 checked receipt lines (100,000 documents of 10
// lines into two warehouses), each line with its row in the stock ledger:
//   - the receipt picker opened from the receipt form (the count and the first page of every
//     enabled goods, most received first), read as its grid shows it;
//   - the return picker opened from the return form on W1 (the goods that checked receipts
//     brought into W1, with W1's stock row), read the same way;
//   - the check of a 100-line receipt dated after the whole history (the check sequence: the
//     stocktaking lock, the number-clash repair, the marking and the posting in one transaction).
// The raw side prepares the same statements through the C API (for the check: the same reads and
// writes in one transaction). The sides run interleaved; each figure is the median and range.
//   bench/production_receipt_bench [--quick]
#include "benchforms.h"
#include "benchshop.h"

#include "business/checksequence.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/pagedfetch.h"
#include "production/productionforms.h"
#include "production/scrk.h"
#include "production/scrk_add.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <cmath>

using namespace bench;

namespace {

const int goodsCount = bench::scaled(100000);
const int documents = bench::scaled(100000);
constexpr int linesPerDocument = 10;
const int checkedLines = bench::scaled(100);
const char* const warehouses[] = {"100001", "100002"};
const char* const checkDate = "2025-06-03";

std::string goodsCode(int g) {
    char text[32];
    std::snprintf(text, sizeof text, "%08d", g + 1);
    return text;
}

// The history: every goods has a stock row in W1 and every other one in W2 as well; each receipt
// line is in the ledger with the running columns the recompute keeps, dated in document order.
void fill() {
    db::Transaction tx(connection());
    rawExec("insert into jxc_ckxx (ck_sn, ck_name) values ('100001', '一号仓'), ('100002', '二号仓')");
    rawExec("insert into jxc_user (u_sn, u_name, u_cg) values ('100001', '默认员工', 1)");
    rawExec("insert into jxc_dept (de_sn, de_name) values ('100002', '生产部')");
    Raw goods(
        "insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_sptm, g_pjjj, g_kc, "
        "gc_sn, g_cgpl, g_jy) values (?, ?, ?, '个', ?, '红', ?, 4, ?, '100001', ?, 0)");
    for (int g = 0; g < goodsCount; ++g)
        goods.text(1, goodsCode(g))
            .text(2, bench::shop::goodsName(g))
            .text(3, "sp" + std::to_string(g))
            .text(4, "规格" + std::to_string(g % 97))
            .text(5, "69" + std::to_string(1000000000 + g))
            .number(6, 0)
            .integer(7, g % 1000)
            .run();
    struct Running {
        double stock = 0, value = 0;
    };
    std::vector<Running> running(size_t(goodsCount) * 2);
    Raw header("insert into jxc_scrkd (gl_djh, ck_sn, de_sn, u_sn, a_name, sc_flag, sc_rq, sc_yfje, sc_sfje, "
               "sc_status, sc_checker, sc_chkrq) values (?, ?, '100002', '100001', 'bench', 1, ?, 50, 50, 1, "
               "'bench', ?)");
    Raw line(
        "insert into jxc_scrksp (gl_djh, g_sn, sc_dj, sc_sl, sc_zje, sc_flag, sc_bz, a_name) values (?, ?, "
        "?, ?, ?, 1, '', 'bench')");
    Raw ledger(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, "
        "gl_sysl, gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje) values ('sc', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?)");
    for (int d = 0; d < documents; ++d) {
        const std::string number = "SC" + std::to_string(2400000000LL + d);
        const int w = d % 2;
        const std::string date =
            QDate(2016, 1, 1).addDays(d * 3000 / documents).toString("yyyy-MM-dd").toStdString();
        header.text(1, number).text(2, warehouses[w]).text(3, date).text(4, date).run();
        for (int l = 0; l < linesPerDocument; ++l) {
            // W2 receives only the even goods, which have a stock row there.
            int g = int((long long)(d * linesPerDocument + l) * 7919 % goodsCount);
            if (w == 1) g -= g % 2;
            const double quantity = 1 + l, price = 4 + (d % 5) * 0.5, amount = quantity * price;
            line.text(1, number)
                .text(2, goodsCode(g))
                .number(3, price)
                .number(4, quantity)
                .number(5, amount)
                .run();
            Running& r = running[size_t(g) * 2 + size_t(w)];
            const double before = r.stock, valueBefore = r.value;
            r.stock += quantity;
            r.value += amount;
            ledger.text(1, number)
                .text(2, date)
                .text(3, goodsCode(g))
                .text(4, warehouses[w])
                .number(5, quantity)
                .number(6, price)
                .number(7, amount)
                .number(8, amount)
                .number(9, quantity)
                .number(10, before)
                .number(11, valueBefore)
                .number(12, r.stock)
                .number(13, r.value / r.stock)
                .number(14, r.value)
                .run();
        }
    }
    Raw stock("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, ?, ?, ?, ?, 0)");
    Raw total("update jxc_goods set g_kc=?, g_pjjj=? where g_sn=?");
    for (int g = 0; g < goodsCount; ++g) {
        double all = 0, value = 0;
        for (int w = 0; w < 2; ++w) {
            if (w == 1 && g % 2) continue;
            const Running& r = running[size_t(g) * 2 + size_t(w)];
            const double cost = r.stock > 0 ? r.value / r.stock : 4;
            stock.text(1, goodsCode(g))
                .text(2, warehouses[w])
                .number(3, r.stock)
                .number(4, r.stock)
                .number(5, cost);
            stock.run();
            all += r.stock;
            value += r.value;
        }
        total.number(1, all).number(2, all > 0 ? value / all : 4).text(3, goodsCode(g)).run();
    }
    tx.commit();
}

void comparePicker(const Table& table, const char* what, const char* formName, const char* tag, int runs) {
    auto* form = ui::FormRegistry::instance().formAs<production::TF_Scrk>(formName);
    form->runActivation();
    form->comCk->setCurrentIndex(form->comCk->findText("一号仓"));
    business::session().goodsCaller = tag;
    auto* picker = ui::FormRegistry::instance().formAs<production::TF_Scrk_Add>("TF_Scrk_Add");
    picker->runActivation();
    const ReadComparison open = comparePickerOpen(
        what, *picker, [&] { picker->runActivation(); }, pickerFields("cost_price"), runs);
    table.row(what, open.rows, open.timing);
    business::session().goodsCaller.clear();
}

// A pending receipt of one unit of each of 100 goods into W1, dated after the history.
void storeDocument(const QString& number) {
    db::Transaction tx(connection());
    connection().exec(db::Statement("insert into jxc_scrkd (gl_djh, ghs_sn, ck_sn, de_sn, u_sn, a_name, "
                                    "sc_flag, sc_rq, sc_note, sc_yfje, "
                                    "sc_sfje, sc_status, sc_checker, sc_chkrq) values (?, '', ?, '100002', "
                                    "'100001', 'bench', 1, ?, '', 500, "
                                    "500, 0, '', '')",
                                    {number, warehouses[0], checkDate}));
    for (int l = 0; l < checkedLines; ++l)
        connection().exec(
            db::Statement("insert into jxc_scrksp (gl_djh, g_sn, sc_dj, sc_sl, sc_zje, sc_flag, sc_bz, "
                          "a_name) values (?, ?, 5, 1, 5, 1, '', 'bench')",
                          {number, QString::fromStdString(goodsCode(l * 997 % goodsCount))}));
    tx.commit();
}

void ours(const QString& number) {
    if (business::checkBill("SC", number).outcome != business::CheckOutcome::Posted)
        throw std::runtime_error("the receipt was not posted");
}

// Raw SQLite: the lock's read, the header marked and its pending copies gone, the header with its
// names, the missing-goods test, the rows appended in one statement, each row's stock row moved
// and re-averaged, the running columns of the new row from the row before, the warehouse cost,
// the goods' stock and average, the log and the month's totals from the stock, in one transaction.
void raw(const QString& numberText) {
    const std::string number = numberText.toStdString();
    Raw lock(
        "select p.id from jxc_kcpd p where p.ck_sn=?1 and p.pd_status=0 and p.pd_rq<=?2 and exists (select 1 "
        "from jxc_kcpdsp s where s.gl_djh=p.gl_djh and s.g_sn in (select g_sn from jxc_scrksp where "
        "gl_djh=?3)) limit 1");
    lock.text(1, warehouses[0]).text(2, checkDate).text(3, number).rows();
    rawExec("BEGIN IMMEDIATE");
    Raw clash("select count(*) from jxc_scrkd where gl_djh=?");
    clash.text(1, number).value();
    Raw mark(
        "update jxc_scrkd set sc_status=1, sc_checker='bench', sc_chkrq=? where gl_djh=? and sc_status=0");
    mark.text(1, checkDate).text(2, number).run();
    Raw copies("delete from jxc_scrkd where gl_djh=? and sc_status=0");
    copies.text(1, number).run();
    Raw header(
        "select h.ck_sn, c.ck_name, h.de_sn, d.de_name, u.u_name, h.sc_rq from jxc_scrkd h left join "
        "jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_dept d on d.de_sn=h.de_sn left join jxc_user u on "
        "u.u_sn=h.u_sn where h.gl_djh=? and h.sc_status=1 order by h.id desc limit 1");
    header.text(1, number).rows();
    Raw missing(
        "select l.g_sn from jxc_scrksp l where l.gl_djh=? and not exists (select 1 from jxc_goods g where "
        "g.g_sn=l.g_sn) limit 1");
    missing.text(1, number).rows();
    Raw append(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, "
        "color_name, gl_dj, gl_taxdj, gl_sl, gl_zje, gl_je, gl_sysl, gl_lr, gl_dzl, u_name, a_name, ck_sn, "
        "ck_name, ghs_sn, ghs_name, gl_pjjj, gl_checker, gl_chkrq, gl_note, gl_fdmc, g_xlh, t_ph, gl_dqkc, "
        "gl_kc, gl_kczje, gl_sqsl, gl_sqje, gl_tax, gl_taxje, gl_lsj) select 'sc', l.gl_djh, ?1, l.g_sn, "
        "g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, l.sc_dj, l.sc_dj, l.sc_sl, l.sc_zje, "
        "l.sc_zje, l.sc_sl, 0, 1, '默认员工', l.a_name, '100001', '一号仓', '100002', '生产部', g.g_pjjj, "
        "'bench', ?1, l.sc_bz, '', '', '', 0, 0, 0, 0, 0, 0, 0, 0 from jxc_scrksp l inner join jxc_goods g "
        "on "
        "g.g_sn=l.g_sn where l.gl_djh=?2 order by l.id");
    append.text(1, checkDate).text(2, number).run();
    Raw rows("select id, g_sn, gl_sl, gl_dj from jxc_goodslist where gl_djh=? order by id");
    Raw stockRow(
        "select id, kc_sl, kc_zsl, kc_cbj from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1");
    Raw move("update jxc_kcsp set kc_sl=?, kc_zsl=?, kc_cbj=? where id=?");
    Raw before(
        "select gl_kc, gl_kczje from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq<? order by gl_kdrq "
        "desc, id desc limit 1");
    Raw later("select id from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq>=? order by gl_kdrq, id");
    Raw runningRow(
        "update jxc_goodslist set gl_sqsl=?, gl_sqje=?, gl_pjjj=?, gl_kc=?, gl_kczje=? where id=?");
    Raw cost("update jxc_kcsp set kc_cbj=? where g_sn=? and ck_sn=?");
    Raw weighted("select sum(kc_cbj*kc_zsl), sum(kc_zsl) from jxc_kcsp where g_sn=?");
    Raw record(
        "update jxc_goods set g_kc=coalesce(g_kc, 0)+?, g_cgpl=coalesce(g_cgpl, 0)+1, g_pjjj=?, g_scjj=? "
        "where g_sn=?");
    rows.text(1, number);
    int count = 0;
    while (sqlite3_step(rows.handle()) == SQLITE_ROW) {
        ++count;
        const sqlite3_int64 id = sqlite3_column_int64(rows.handle(), 0);
        const std::string code = reinterpret_cast<const char*>(sqlite3_column_text(rows.handle(), 1));
        const double quantity = sqlite3_column_double(rows.handle(), 2);
        const double price = sqlite3_column_double(rows.handle(), 3);
        stockRow.text(1, code).text(2, warehouses[0]);
        sqlite3_step(stockRow.handle());
        const sqlite3_int64 stockId = sqlite3_column_int64(stockRow.handle(), 0);
        const double physical = sqlite3_column_double(stockRow.handle(), 1);
        const double book = sqlite3_column_double(stockRow.handle(), 2);
        double stockCost = sqlite3_column_double(stockRow.handle(), 3);
        sqlite3_reset(stockRow.handle());
        if (book + quantity != 0)
            stockCost = std::fabs((book * stockCost + quantity * price) / (book + quantity));
        move.number(1, physical + quantity)
            .number(2, book + quantity)
            .number(3, stockCost)
            .integer(4, stockId)
            .run();
        before.text(1, code).text(2, warehouses[0]).text(3, checkDate);
        sqlite3_step(before.handle());
        const double stockBefore = sqlite3_column_double(before.handle(), 0);
        const double valueBefore = sqlite3_column_double(before.handle(), 1);
        sqlite3_reset(before.handle());
        later.text(1, code).text(2, warehouses[0]).text(3, checkDate).rows();
        runningRow.number(1, stockBefore)
            .number(2, valueBefore)
            .number(3, stockCost)
            .number(4, stockBefore + quantity);
        runningRow.number(5, (stockBefore + quantity) * stockCost).integer(6, id).run();
        cost.number(1, stockCost).text(2, code).text(3, warehouses[0]).run();
        weighted.text(1, code).rows();
        record.number(1, quantity).number(2, stockCost).number(3, price).text(4, code).run();
    }
    sqlite3_reset(rows.handle());
    Raw log("insert into jxc_log (log_time, a_name, log_note) values ('2025-06-03 10:00:00', 'bench', ?)");
    log.text(1, "增加生产加入库商品" + number + "，共" + std::to_string(count) + "种商品").run();
    Raw month(
        "update jxc_kcjs set js_sl=(select coalesce(sum(kc_sl), 0) from jxc_kcsp where ck_sn=?1), "
        "js_zje=(select coalesce(sum(kc_sl*kc_cbj), 0) from jxc_kcsp where ck_sn=?1) where js_rq=?2 and "
        "ck_sn=?1");
    month.text(1, warehouses[0]).text(2, std::string(checkDate).substr(0, 7)).run();
    rawExec("COMMIT");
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
    connection().exec("update jxc_xtcs set cs_cbjs=2, cs_xsws=2, cs_zjews=0, cs_jews=2, cs_kc=1, cs_shdj=0");
    business::loadSystemParams();
    signIn("bench");
    business::systemParams().canSeeCostPrice = true;

    std::printf("filling %d goods, %d checked receipt lines with their ledger rows ...\n", goodsCount,
                documents * linesPerDocument);
    QElapsedTimer filling;
    filling.start();
    fill();
    std::printf("fill %.1f s\n\n", filling.nsecsElapsed() / 1e9);

    production::registerProductionForms();
    std::printf("median (range) of %d interleaved runs; rows = the picker's count, or the lines checked\n",
                runs);
    const Table table{.caseWidth = 34, .countWidth = 9};
    table.header();
    comparePicker(table, "receipt picker, open", "TF_Scrk", "scrk", runs);
    comparePicker(table, "return picker on W1, open", "TF_Sctk", "sctk", runs);

    // One check beforehand, so that both sides find the month rows in place.
    storeDocument("SC25060310000");
    ours("SC25060310000");
    int serial = 10001;
    QString number;
    const Comparison check = interleaved(
        runs,
        [&] {
            number = "SC250603" + QString::number(serial++);
            storeDocument(number);
        },
        [&] { ours(number); }, [&] { raw(number); });
    table.row("check of a 100-line receipt", checkedLines, check);
    ui::FormRegistry::instance().forgetForms();
    return 0;
}
