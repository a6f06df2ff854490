// Times the purchase goods picker over 100,000 goods with stock rows and 1,000,000 checked
// purchase lines (100,000 documents of 10 lines, 50 suppliers, 2 warehouses): the kinds that
// narrow the goods to the supplier's checked purchases ("2" with both boxes, "3") and the plain
// warehouse kind "2" beside them, each opened (the count and the first page, sorted in the
// database) and sorted by stock (a header click and the first page again). Our side is the real
// picker opened from the purchase form, reading the rows as its grid shows them; the raw side
// prepares the same statements with the same bound values through the C API and reads every
// column. Runs are interleaved; each figure is the median and range of the runs.
#include "benchfills.h"
#include "benchforms.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/ui/formregistry.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjh_add.h"
#include "purchasing/purchasingforms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

namespace {

const int goodsCount = bench::scaled(100000);
const int documents = bench::scaled(100000);
constexpr int linesPerDocument = 10;
constexpr int suppliers = 50;
const int repeats = bench::runsOf(9);

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::BenchFile file;
    std::printf("filling %d goods, %d checked purchase lines ...\n", goodsCount,
                documents * linesPerDocument);
    std::printf("fill %.1f s\n", bench::seconds([] {
        bench::fillPurchasePickerHistory(goodsCount, documents, linesPerDocument, suppliers);
    }));

    bench::signIn("admin");
    business::systemParams().canSeeCostPrice = true;
    purchasing::registerPurchasingForms();
    auto* form = ui::FormRegistry::instance().formAs<purchasing::TF_Cgjh>("TF_Cgjh");
    form->runActivation();
    form->comCk->setCurrentIndex(form->comCk->findText("一号仓"));
    business::session().goodsCaller = "cgjh";
    business::session().dialogSupplierCode = QString::fromStdString(bench::pickerSupplier(0));
    auto* picker = ui::FormRegistry::instance().formAs<purchasing::TF_Cgjh_Add>("TF_Cgjh_Add");
    picker->runActivation();
    if (picker->warehouse() != "100001" || picker->supplier() != "S100")
        throw std::runtime_error("the picker did not take the form's warehouse and supplier");

    struct Case {
        const char* name;
        bool byWarehouse, bySupplier;
    };
    const Case cases[] = {
        {"kind 2, warehouse", true, false},
        {"kind 2, warehouse and supplier", true, true},
        {"kind 3, supplier", false, true},
    };
    const std::vector<const char*> fields = bench::pickerFields("g_jj");
    const bench::Table table{.caseWidth = 52, .countWidth = 7};
    std::printf("\nmedian (range) of %d interleaved runs; rows = the picker's count\n", repeats);
    table.header();
    for (const Case& c : cases) {
        picker->chkCk->setChecked(c.byWarehouse);
        picker->chkGhs->setChecked(c.bySupplier);
        picker->cxPageChange();
        const std::string label = std::string(c.name) + " (" + picker->queryKind().toStdString() + ")";
        const bench::ReadComparison open = bench::comparePickerOpen(
            label, *picker, [&] { picker->cxPageChange(); }, fields, repeats);
        const bench::Comparison sort = bench::comparePickerSort(*picker, "kc_sl", fields, repeats);
        table.row(label + ", open", open.rows, open.timing);
        table.row(label + ", sort by stock", open.rows, sort);
    }
    ui::FormRegistry::instance().forgetForms();
    return 0;
}
