// Times the sales goods picker over 100,000 goods with stock rows and 1,000,000 checked sales
// lines (100,000 documents of 10 lines, 50 customers, 2 warehouses): "只显示当前客户的商品信息"
// with negative stock off (the customer's checked sales from the warehouse, goods in stock there)
// and on (from any warehouse, every goods), and the plain list beside them, each opened (the
// count and the first page) and sorted by stock; and the sales form's barcode lookup with its
// price proposal. Our side is the real picker opened from the sales form, reading the rows as its
// grid shows them, and the rule the form's barcode entry calls; the raw side prepares the same
// statements with the same bound values through the C API and reads every column. Runs are
// interleaved; each figure is the median and range of the runs.
#include "benchfills.h"
#include "benchforms.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/ui/formregistry.h"
#include "sales/salesforms.h"
#include "sales/salesrules.h"
#include "sales/spxs.h"
#include "sales/spxs_add.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

namespace {

const int goodsCount = bench::scaled(100000);
const int documents = bench::scaled(100000);
constexpr int linesPerDocument = 10;
constexpr int customers = 50;
const int repeats = bench::runsOf(9);

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::BenchFile file;
    std::printf("filling %d goods, %d checked sales lines ...\n", goodsCount, documents * linesPerDocument);
    std::printf("fill %.1f s\n", bench::seconds([] {
        bench::fillSalesPickerHistory(goodsCount, documents, linesPerDocument, customers);
    }));

    bench::signIn("admin");
    business::SystemParams& params = business::systemParams();
    params.canSeeSalePrice = true;
    params.cs_xsws = 2;
    params.cs_fzdw = "1";
    params.cs_xsdj = "0";
    sales::registerSalesDocumentForms();
    auto* form = ui::FormRegistry::instance().formAs<sales::TF_Spxs>("TF_Spxs");
    form->runActivation();
    form->comCk->setCurrentIndex(form->comCk->findText("一号仓"));
    const QString customer = QString::fromStdString(bench::pickerCustomer(0));
    form->customerChosen(customer, "客户0");
    business::session().goodsCaller = "spxs";
    auto* picker = ui::FormRegistry::instance().formAs<sales::TF_Spxs_Add>("TF_Spxs_Add");
    struct Case {
        const char* name;
        bool byCustomer;
        const char* negativeStock;
    };
    const Case cases[] = {
        {"plain list, negative stock off", false, "0"},
        {"customer's goods, negative stock off (this warehouse)", true, "0"},
        {"customer's goods, negative stock on (any warehouse)", true, "1"},
    };
    const std::vector<const char*> fields = bench::pickerFields("g_sj");
    const bench::Table table{.caseWidth = 58, .countWidth = 7};
    std::printf("\nmedian (range) of %d interleaved runs; rows = the picker's count\n", repeats);
    table.header();
    for (const Case& c : cases) {
        params.cs_kc = c.negativeStock;
        picker->runActivation();
        if (picker->target().warehouse != "100001" || picker->target().customer != customer)
            throw std::runtime_error("the picker did not take the form's warehouse and customer");
        picker->chkKh->setChecked(c.byCustomer);
        picker->cxPageChange();
        const bench::ReadComparison open = bench::comparePickerOpen(
            c.name, *picker, [&] { picker->cxPageChange(); }, fields, repeats);
        const bench::Comparison sort = bench::comparePickerSort(*picker, "kc_sl", fields, repeats);
        table.row(std::string(c.name) + ", open", open.rows, open.timing);
        table.row(std::string(c.name) + ", sort by stock", open.rows, sort);
    }

    // The barcode entry's lookup and price of one goods in the middle of the table, as the form
    // runs it, against the statements it runs (the goods by barcode with a stock row, the goods
    // row, the customer's type, quotation and the unit rows).
    params.cs_kc = "0";
    const QString code = QString::fromStdString(bench::barcode(goodsCount / 2));
    const QString warehouse = "100001";
    sales::ScannedSale scanned;
    const db::Statement lookup("select k.g_sn from jxc_kcsp k where k.ck_sn=? and k.g_sn<>? and k.g_sn in "
                               "(select g_sn from jxc_goods "
                               "where g_sptm=? union select g_sn from jxc_goodsdw where g_sptm=? union "
                               "select g_sn from jxc_goodstm where "
                               "g_sptm=?) and k.kc_sl>0 order by k.g_sn limit 1",
                               {warehouse, "00000000", code, code, code});
    const QString goods = QString::fromStdString(bench::goodsCode(goodsCount / 2));
    const QList<db::Statement> follow{
        db::Statement("select g_sj, g_lsj, dw_name from jxc_goods where g_sn=? order by id limit 1", {goods}),
        db::Statement("select kt_sn from jxc_khxx where kh_sn = ? order by id limit 1", {customer}),
        db::Statement("select kb_bj from jxc_khbj where kh_sn = ? and g_sn = ? order by id desc limit 1",
                      {customer, goods}),
        db::Statement("select g_sj from jxc_goods where g_sn = ? order by id limit 1", {goods}),
        db::Statement("select dw_name, g_zhxs from jxc_goodsdw where g_sn=? and g_sptm=? order by id limit 1",
                      {goods, code})};
    int rawCells = 0;
    const bench::Comparison scan = bench::interleaved(
        repeats * 11, [] {}, [&] { scanned = sales::findScannedSale(code, warehouse, customer); },
        [&] {
            rawCells = bench::rawScan(lookup).cells;
            for (const db::Statement& s : follow)
                rawCells += bench::rawScan(s).cells;
        });
    if (!scanned.found || scanned.goods != goods || rawCells == 0)
        throw std::runtime_error("the barcode lookup found another goods");
    table.row("barcode lookup with its price", 1, scan);
    ui::FormRegistry::instance().forgetForms();
    return 0;
}
