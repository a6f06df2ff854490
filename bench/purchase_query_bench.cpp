// Times the purchase and return query over 100,000 checked documents (90,000 purchases and
// 10,000 returns of 10 lines, 200 suppliers, 2,000 goods) and their 1,000,000 stock-ledger rows
// spread over two years: each view (单据表, 汇总表, 明细表) for one month and for all time, and
// one document's ledger rows. Our side is the real query form's search, which reads the whole
// result into the grid's rows; the raw side prepares the same statement with the same bound
// values through the C API and reads every column of every row. Runs are interleaved; each
// figure is the median and range of the runs.
#include "benchfills.h"
#include "benchforms.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/ui/formregistry.h"
#include "purchasing/jthcx.h"
#include "purchasing/purchasequery.h"
#include "purchasing/purchasingforms.h"

#include <QApplication>
#include <QDate>

namespace {

const int goodsCount = bench::scaled(2000);
const int documents = bench::scaled(100000);
constexpr int returnsEvery = 10; // every tenth document is a return
constexpr int linesPerDocument = 10;
const int suppliers = bench::scaled(200);
const char* const warehouse = "100001";

std::string supplierCode(int s) {
    return "S" + std::to_string(1000 + s);
}

void fill() {
    bench::rawExec("begin");
    {
        bench::Raw store("insert into jxc_ckxx (ck_sn, ck_name) values (?, '一号仓')");
        store.text(1, warehouse).run();
        bench::Raw supplier(
            "insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid) values (?, ?, ?, 0)");
        for (int s = 0; s < suppliers; ++s)
            supplier.text(1, supplierCode(s))
                .text(2, "供货商" + std::to_string(s))
                .text(3, "g" + std::to_string(s))
                .run();
        bench::Raw goods(
            "insert into jxc_goods (g_sn, g_name, dw_name, gg_name, color_name, g_kc, gc_sn, g_jy) "
            "values (?, ?, '个', '规格', '红', 10, '100001', 0)");
        for (int g = 0; g < goodsCount; ++g)
            goods.text(1, bench::queryGoodsCode(g)).text(2, bench::shop::goodsName(g)).run();
        bench::Raw purchase(
            "insert into jxc_jhd (j_sn, j_jhrq, ghs_sn, ck_sn, u_sn, a_name, j_status, j_yfje, "
            "j_sfje, j_yhje, j_hkje, j_checker, j_chkrq, j_note, j_th) values (?, ?, ?, ?, '100001', "
            "'admin', 1, 500, 480, 0, 0, 'admin', ?, '', 0)");
        bench::Raw giveBack(
            "insert into jxc_thd (gl_djh, th_thrq, ghs_sn, ck_sn, u_sn, a_name, th_status, th_yfje, "
            "th_sfje, th_hkje, th_checker, th_chkrq, th_note) values (?, ?, ?, ?, '100001', "
            "'admin', 1, -500, -500, 0, 'admin', ?, '')");
        bench::Raw ledger(
            "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, gl_chkrq, g_sn, g_name, dw_name, gl_dj, "
            "gl_sl, gl_je, gl_taxje, gl_zje, ck_sn, ck_name, ghs_sn, ghs_name, a_name, u_name, "
            "gl_checker, gl_note) values (?, ?, ?, ?, ?, ?, '个', 5, ?, ?, 0, ?, ?, '一号仓', ?, ?, "
            "'admin', '经办人', 'admin', '')");
        bench::fillQueryHistory({documents, returnsEvery, linesPerDocument, goodsCount, suppliers, warehouse,
                                 {"CJ", "cj"}, {"CT", "ct"}, supplierCode, "供货商", {}},
                                purchase, giveBack, ledger);
    }
    bench::rawExec("commit");
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::BenchFile file;
    std::printf("filling %d checked documents, %d ledger rows ...\n", documents,
                documents * linesPerDocument);
    std::printf("fill %.1f s\n", bench::seconds(fill));

    bench::signIn("admin");
    business::systemParams().canSeeCostPrice = true;
    purchasing::registerPurchasingForms();
    auto* query = ui::FormRegistry::instance().formAs<purchasing::TF_Jthcx>("TF_Jthcx");
    query->runActivation();

    const bench::Table table{.caseWidth = 36, .countWidth = 8, .timeWidth = 26};
    std::printf("\nmedian (range) of interleaved runs; rows = the rows read\n");
    table.header();
    bench::compareQueryViews(*query,
                             {{"one month", QDate(2025, 3, 1), QDate(2025, 3, 31), 7},
                              {"所有时间", QDate(2000, 1, 1), QDate(2099, 12, 31), 3}},
                             {"单据表", "汇总表", "明细表"}, table);
    bench::compareDocumentLines(*query, "djh", purchasing::billLedgerRowsStatement, table);
    ui::FormRegistry::instance().forgetForms();
    return 0;
}
