// Times the department requisition's goods picker, the list of requisitions awaiting return and
// the return picker against raw SQLite doing the same, over 100,000 goods with stock rows in W1
// and 1,000,000 checked requisition lines (100,000 requisitions of 10 lines from W1 by five
// departments; every third one has something still out):
//   - the requisition picker opened from the requisition form on W1 (the count and the first
//     page of the goods stocked there, most purchased first), read as its grid shows it;
//   - the return form's "待退回单据查询" over the whole history (the requisitions with lines
//     still out, with their sums over those lines), every row read as the grid shows it;
//   - the return picker opened from the return form on W1 for one department (the count and the
//     first page of the outstanding requisition lines), read the same way.
// The raw side prepares the same statements through the C API. The sides run interleaved; each
// figure is the median and range.
//   bench/requisition_bench [--quick]
#include "benchforms.h"
#include "benchshop.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/pagedfetch.h"
#include "production/bmly.h"
#include "production/bmly_add.h"
#include "production/bmth.h"
#include "production/bmth_add.h"
#include "production/productionforms.h"
#include "production/requisition.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace bench;

namespace {

const int goodsCount = bench::scaled(100000);
const int documents = bench::scaled(100000);
constexpr int linesPerDocument = 10;
const char* const departments[] = {"100001", "100002", "100003", "100004", "100005"};

std::string goodsCode(int g) {
    char text[32];
    std::snprintf(text, sizeof text, "%08d", g + 1);
    return text;
}

// Every goods has a stock row in W1; the requisitions are checked, their lines pointing at
// themselves; in every third one the lines have part of their quantity still out.
void fill() {
    db::Transaction tx(connection());
    rawExec("insert into jxc_ckxx (ck_sn, ck_name) values ('100001', '一号仓')");
    rawExec("insert into jxc_user (u_sn, u_name, u_cg) values ('100001', '默认员工', 1)");
    rawExec("insert into jxc_dept (de_sn, de_name) values ('100001', '一车间'), ('100002', '二车间'), "
            "('100003', '三车间'), ('100004', '四车间'), ('100005', '五车间')");
    Raw goods(
        "insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_sptm, g_pjjj, g_kc, "
        "gc_sn, g_cgpl, g_jy) values (?, ?, ?, '个', ?, '红', ?, 2.5, 100, '100001', ?, 0)");
    Raw stock("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, '100001', 100, "
              "100, 2.5, 0)");
    for (int g = 0; g < goodsCount; ++g) {
        goods.text(1, goodsCode(g))
            .text(2, bench::shop::goodsName(g))
            .text(3, "sp" + std::to_string(g))
            .text(4, "规格" + std::to_string(g % 97))
            .text(5, "69" + std::to_string(1000000000 + g))
            .integer(6, g % 1000)
            .run();
        stock.text(1, goodsCode(g)).run();
    }
    Raw header(
        "insert into jxc_bmlyd (gl_djh, ck_sn, de_sn, u_sn, a_name, ly_rq, ly_zje, ly_note, ly_status, "
        "ly_checker, ly_chkrq, ly_flag) values (?, '100001', ?, '100001', 'bench', ?, 125, '', 1, "
        "'bench', ?, 1)");
    Raw line(
        "insert into jxc_bmlysp (gl_djh, g_sn, ly_sl, ly_hhsl, ly_qxsl, ly_dj, ly_zje, ly_flag, gl_djh2, "
        "t_ph, a_name) values (?, ?, ?, ?, 0, 2.5, ?, 1, '', '', 'bench')");
    for (int d = 0; d < documents; ++d) {
        const std::string number = "LY" + std::to_string(2400000000LL + d);
        const std::string date =
            QDate(2016, 1, 1).addDays(d * 3000 / documents).toString("yyyy-MM-dd").toStdString();
        header.text(1, number).text(2, departments[d % 5]).text(3, date).text(4, date).run();
        for (int l = 0; l < linesPerDocument; ++l) {
            const int g = int((long long)(d * linesPerDocument + l) * 7919 % goodsCount);
            const double quantity = 1 + l;
            line.text(1, number)
                .text(2, goodsCode(g))
                .number(3, quantity)
                .number(4, d % 3 == 0 ? quantity / 2 : quantity)
                .number(5, quantity * 2.5)
                .run();
        }
    }
    rawExec("update jxc_bmlysp set id2=id");
    tx.commit();
}

template <class Picker>
void comparePicker(const Table& table, const char* what, production::TF_Bmly& form, const char* pickerName,
                   const std::vector<const char*>& fields, int runs) {
    business::session().goodsCaller = form.entryTag();
    auto* picker = ui::FormRegistry::instance().formAs<Picker>(pickerName);
    picker->runActivation();
    const ReadComparison open = comparePickerOpen(
        what, *picker, [&] { picker->runActivation(); }, fields, runs);
    table.row(what, open.rows, open.timing);
    business::session().goodsCaller.clear();
}

void compareAwaitingList(const Table& table, production::TF_Bmth& form, int runs) {
    form.cxTab->setCurrentIndex(2);
    form.date1->setDate(QDate(2016, 1, 1));
    form.date2->setDate(QDate(2025, 12, 31));
    const db::Statement statement =
        production::awaitingReturnStatement({QDate(2016, 1, 1), QDate(2025, 12, 31), QString(), "-1"});
    int ourCells = 0;
    Scanned raw;
    const Comparison r = interleaved(
        runs, [] {},
        [&] {
            form.btnSearch3Click();
            ourCells = readCells(*form.gridQuery, 0, form.gridQuery->shownRowCount(),
                                 {"gl_djh", "ly_rq", "ly_sl", "ly_hhsl", "ly_sysl", "ck_name", "de_name"});
        },
        [&] { raw = rawScan(statement); });
    const int rows = form.gridQuery->shownRowCount();
    if (rows != raw.rows || ourCells == 0 || raw.cells == 0)
        throw std::runtime_error("awaiting list: the form and raw SQLite list different rows");
    table.row("awaiting-return list, all time", rows, r);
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

    std::printf("filling %d goods, %d checked requisition lines ...\n", goodsCount,
                documents * linesPerDocument);
    QElapsedTimer filling;
    filling.start();
    fill();
    std::printf("fill %.1f s\n\n", filling.nsecsElapsed() / 1e9);

    production::registerProductionForms();
    std::printf("median (range) of %d interleaved runs; rows = the count listed\n", runs);
    const Table table{.caseWidth = 34, .countWidth = 9};
    table.header();
    auto* requisitions = ui::FormRegistry::instance().formAs<production::TF_Bmly>("TF_Bmly");
    requisitions->runActivation();
    comparePicker<production::TF_Bmly_Add>(table, "requisition picker on W1, open", *requisitions,
                                           "TF_Bmly_Add", pickerFields("cost_price"), runs);
    auto* returns = ui::FormRegistry::instance().formAs<production::TF_Bmth>("TF_Bmth");
    returns->runActivation();
    compareAwaitingList(table, *returns, runs);
    returns->cxTab->setCurrentIndex(0);
    returns->comDept->setCurrentIndex(returns->comDept->findText("二车间"));
    comparePicker<production::TF_Bmth_Add>(
        table, "return picker on W1, one dept", *returns, "TF_Bmth_Add",
        {"g_sn", "g_name", "u_name", "dw_name", "ly_sl", "ly_hhsl", "gl_djh"}, runs);
    ui::FormRegistry::instance().forgetForms();
    return 0;
}
