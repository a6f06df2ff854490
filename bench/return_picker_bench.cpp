// Times the customer return's goods picker over 100,000 goods with stock rows and 1,000,000
// checked sales lines (100,000 documents of 10 lines, 50 customers, 2 warehouses): with
// "销售退货时只能退向该客户销售过的商品" (cs_xt) on, the goods the customer bought from the
// warehouse, and off, every goods; each opened (the count and the first page) and sorted by
// stock. Our side is the real picker opened from the return form, reading the rows as its grid
// shows them; the raw side prepares the same statements with the same bound values through the
// C API and reads every column. Runs are interleaved; each figure is the median and range of the
// runs.
#include "benchfills.h"
#include "benchforms.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/ui/formregistry.h"
#include "sales/salesforms.h"
#include "sales/xsth.h"
#include "sales/xsth_add.h"

#include <QApplication>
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
    sales::registerSalesDocumentForms();
    auto* form = ui::FormRegistry::instance().formAs<sales::TF_Xsth>("TF_Xsth");
    form->runActivation();
    form->comCk->setCurrentIndex(form->comCk->findText("一号仓"));
    const QString customer = QString::fromStdString(bench::pickerCustomer(0));
    form->customerChosen(customer, "客户0");
    business::session().goodsCaller = "xsth";
    auto* picker = ui::FormRegistry::instance().formAs<sales::TF_Xsth_Add>("TF_Xsth_Add");
    struct Case {
        const char* name;
        const char* soldOnly;
    };
    const Case cases[] = {
        {"customer's goods from this warehouse (cs_xt on)", "1"},
        {"every goods (cs_xt off)", "0"},
    };
    const std::vector<const char*> fields = bench::pickerFields("g_sj");
    const bench::Table table{.caseWidth = 58, .countWidth = 7};
    std::printf("\nmedian (range) of %d interleaved runs; rows = the picker's count\n", repeats);
    table.header();
    for (const Case& c : cases) {
        params.cs_xt = c.soldOnly;
        picker->runActivation();
        if (picker->target().warehouse != "100001" || picker->target().customer != customer)
            throw std::runtime_error("the picker did not take the form's warehouse and customer");
        const bench::ReadComparison open = bench::comparePickerOpen(
            c.name, *picker, [&] { picker->cxPageChange(); }, fields, repeats);
        const bench::Comparison sort = bench::comparePickerSort(*picker, "kc_sl", fields, repeats);
        table.row(std::string(c.name) + ", open", open.rows, open.timing);
        table.row(std::string(c.name) + ", sort by stock", open.rows, sort);
    }
    ui::FormRegistry::instance().forgetForms();
    return 0;
}
