// Times the sales document query over 100,000 checked documents (90,000 sales and 10,000
// customer returns of 10 lines, 500 customers, 2,000 goods) and their 1,000,000 stock-ledger rows
// spread over two years: each view (单据表, 汇总表, 明细表) and the chart per day for one month and
// for all time, and one document's ledger rows. Our side is the real query form's search, which reads the
// whole result into the grid's rows; the raw side prepares the same statement with the same bound values
// through the C API and reads every column of every row. Runs are interleaved; each figure is the median and
// range of the runs.
#include "benchfills.h"
#include "benchforms.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/ui/formregistry.h"
#include "sales/salesforms.h"
#include "sales/salesquery.h"
#include "sales/xsdjcx.h"

#include <QApplication>
#include <QDate>

namespace {

const int goodsCount = bench::scaled(2000);
const int documents = bench::scaled(100000);
constexpr int returnsEvery = 10; // every tenth document is a return
constexpr int linesPerDocument = 10;
const int customers = bench::scaled(500);
const char* const warehouse = "100001";

std::string customerCode(int k) {
    return "K" + std::to_string(1000 + k);
}

void fill() {
    bench::rawExec("begin");
    {
        // The new file has the default warehouse already; a second row of its code would double
        // every document joined with it.
        bench::Raw store("update jxc_ckxx set ck_name='一号仓' where ck_sn=?");
        store.text(1, warehouse).run();
        bench::Raw customer("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_lxr, kh_address, kh_tele, "
                            "kh_forbid) values (?, ?, ?, '联系人', '地址', '电话', 0)");
        for (int k = 0; k < customers; ++k)
            customer.text(1, customerCode(k))
                .text(2, "客户" + std::to_string(k))
                .text(3, "k" + std::to_string(k))
                .run();
        bench::Raw goods("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_kc, "
                         "g_jj, g_lsj, gc_sn, "
                         "g_jy) values (?, ?, ?, '个', '规格', '红', 10, 4, 6, '100001', 0)");
        for (int g = 0; g < goodsCount; ++g)
            goods.text(1, bench::queryGoodsCode(g))
                .text(2, bench::shop::goodsName(g))
                .text(3, "sp" + std::to_string(g))
                .run();
        bench::Raw sale(
            "insert into jxc_lsxsd (gl_djh, ls_xsrq, kh_sn, ck_sn, u_sn, a_name, ls_status, ls_yfje, "
            "ls_sfje, ls_yhje, ls_hkje, ls_checker, ls_chkrq, ls_note, ls_th, ls_fdmc, gl_djh2) values (?, "
            "?, ?, "
            "?, '100001', 'admin', 1, 500, 480, 0, 0, 'admin', ?, '', 0, '', '')");
        bench::Raw giveBack(
            "insert into jxc_xsthd (gl_djh, th_xsrq, kh_sn, ck_sn, u_sn, a_name, th_status, th_yfje, "
            "th_sfje, th_hkje, th_checker, th_chkrq, th_note) values (?, ?, ?, ?, '100001', "
            "'admin', 1, -500, -500, 0, 'admin', ?, '')");
        // The cost (4 a unit) and the profit (1 a unit) come last.
        bench::Raw ledger(
            "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, gl_chkrq, g_sn, g_name, dw_name, gl_dj, "
            "gl_sl, gl_je, gl_taxje, gl_zje, gl_cbj, gl_dzl, ck_sn, ck_name, ghs_sn, ghs_name, a_name, "
            "u_name, gl_checker, gl_note, gl_fdmc, gl_zcb, gl_lr) values (?, ?, ?, ?, ?, ?, '个', 5, ?, ?, "
            "0, ?, 4, 1, ?, '一号仓', ?, ?, 'admin', '经办人', 'admin', '', '', ?, ?)");
        bench::fillQueryHistory({documents, returnsEvery, linesPerDocument, goodsCount, customers, warehouse,
                                 {"XS", "xs"}, {"XT", "xt"}, customerCode, "客户", {4, 1}},
                                sale, giveBack, ledger);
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
    business::systemParams().canSeeSalePrice = true;
    sales::registerSalesDocumentForms();
    auto* query = ui::FormRegistry::instance().formAs<sales::TF_Xsdjcx>("TF_Xsdjcx");
    query->runActivation();

    const bench::Table table{.caseWidth = 36, .countWidth = 8, .timeWidth = 26};
    std::printf("\nmedian (range) of interleaved runs; rows = the rows read\n");
    table.header();
    bench::compareQueryViews(*query,
                             {{"one month", QDate(2025, 3, 1), QDate(2025, 3, 31), 7},
                              {"所有时间", QDate(2000, 1, 1), QDate(2099, 12, 31), 3}},
                             {"单据表", "汇总表", "明细表", "日销售统计图"}, table);
    bench::compareDocumentLines(*query, "gl_djh", sales::salesBillLedgerRowsStatement, table);
    ui::FormRegistry::instance().forgetForms();
    return 0;
}
