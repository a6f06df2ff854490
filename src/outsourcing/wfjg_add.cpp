/*
 * Lets the user choose products for the order under entry and collects them as staged rows before
 * the order is touched. Adding or changing a staged product goes through the line editor
 * TF_Wfjg_Sele; confirming writes the staged rows under a number obtained from the order form and
 * then tells that form the number. FormActivate has to run first, since the product list and the
 * confirmation both depend on the order number it stores.
 */
#include "outsourcing/wfjg_add.h"

#include "forms/columns.h"
#include "outsourcing/outsourcing.h"
#include "outsourcing/wfjg.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "schema/datamodule.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace outsourcing {

namespace {

// Looked up at each use instead of being kept, so no stale pointer can remain. The result may be
// null, and both callers test it.
TF_Wfjg* orderForm() {
    return ui::FormRegistry::instance().formAs<TF_Wfjg>("TF_Wfjg");
}

} // namespace

QList<forms::ColumnSpec> billColumns() {
    return {{"pl_gsn", "配料编号"},
            {"g_name", "配料名称"},
            {"ck_name", "仓库"},
            {"dw_name", "单位"},
            {"gg_name", "规格型号"},
            {"color_name", "颜色"},
            {"pl_sl", "配料数量", forms::ColumnFormat::Quantity, forms::PriceTag::None, ui::Summary::Sum,
             "数量：0"}};
}

// TF_Wfjg_Sele compares the two mode strings literally. Any other text makes it treat the line as
// a row already in the order, so a change here needs the same change there.
TF_Wfjg_Add::TF_Wfjg_Add(QWidget* parent)
    : StagedProductsPicker(parent, "TF_Wfjg_Add", "添加加工产品",
                           {.form = "TF_Wfjg_Sele",
                            .addMode = "cpjg_add",
                            .changeMode = "cpjg_modi",
                            .stagedKey = "g_sn",
                            .staged = &outsourcing::stagedProductsStatement,
                            .remove = &outsourcing::deleteStagedProduct}) {
    setSearchColumns({"g.g_name", "g.g_jm", "g.g_sn", "g.gg_name"});
    setSearchLabel("可以输入商品编号、商品名称、名称简码进行查询");
    addClassTree("DBTreeView", "g.gc_sn");
    auto* types = new QHBoxLayout;
    rAll = new QRadioButton("成品和半成品", this);
    rCp = new QRadioButton("成品", this);
    rBcp = new QRadioButton("半成品", this);
    for (QRadioButton* b : {rAll, rCp, rBcp}) {
        types->addWidget(b);
        // The clicked signal comes from the user, not from setChecked, so FormActivate can
        // preselect the first button without loading the list an extra time.
        connect(b, &QRadioButton::clicked, this, [this] { rAllClick(); });
    }
    types->addStretch();
    topLayout()->addLayout(types);
    using forms::ColumnFormat;
    using forms::PriceTag;
    addBillGrid(billColumns());
    // The names of the staging columns do not match their use here: ts_dzl is shown as unit cost
    // and ts_zhdj as total cost. Go by the headings.
    setStagedColumns(
        {{"g_sn", "产品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "产品数：0"},
         {"g_name", "产品名称"},
         {"dw_name", "单位"},
         {"gg_name", "规格型号"},
         {"ts_dj", "加工单价", ColumnFormat::Money, PriceTag::CostPrice},
         {"ts_sl", "数量", ColumnFormat::Quantity},
         {"ts_zje", "加工费", ColumnFormat::Money, PriceTag::CostPrice},
         {"ts_dzl", "单位成本", ColumnFormat::Money, PriceTag::CostPrice},
         {"ts_zhdj", "总成本", ColumnFormat::Money, PriceTag::CostPrice}});
    addCommandRow({btnSele, btnModi, btnDel, btnOK, btnCancel}, {.add = [this] { btnSeleClick(); }});
}

// An empty result stands for both types together.
QString TF_Wfjg_Add::chosenType() const {
    if (rCp->isChecked()) return "成品";
    if (rBcp->isChecked()) return "半成品";
    return QString();
}

void TF_Wfjg_Add::setListSource() {
    ui::PagedFetch::Source source;
    source.columns = "g.id, g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_kc";
    source.from = "jxc_goods g";
    // The condition is fixed text built from the current number and type, so the source must be
    // set anew whenever either changes; rAllClick does that for the type.
    source.where = pickerProductsCondition(number_, chosenType());
    source.key = "g.id";
    source.order = "g.g_jgpl desc, g.g_sn";
    source.sortable = {{"g_sn", "g.g_sn"}, {"g_name", "g.g_name"}, {"g_kc", "g.g_kc"}};
    setSource(schema::database(), source);
    requery();
    using forms::ColumnFormat;
    using forms::PriceTag;
    forms::applyColumns(
        grid(), {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "商品数：0"},
                 {"g_name", "商品名称"},
                 {"dw_name", "单位"},
                 {"gg_name", "规格型号"},
                 {"color_name", "颜色"},
                 {"g_kc", "库存数", ColumnFormat::Quantity}});
    // The id is fetched because paging uses it as key, but it means nothing to the user.
    if (ui::GridColumn* key = grid()->column("id")) key->setVisible(false);
    showBill();
}

// Number and type button are set before staging begins because setListSource reads both.
void TF_Wfjg_Add::FormActivate() {
    TF_Wfjg* form = orderForm();
    number_ = form ? form->billNo() : QString();
    rAll->setChecked(true);
    searchBox()->clear();
    beginStaging(16);
}

void TF_Wfjg_Add::rAllClick() {
    setListSource();
}

void TF_Wfjg_Add::btnSeleClick() {
    addFocused();
}

void TF_Wfjg_Add::btnOKClick() {
    TF_Wfjg* form = orderForm();
    if (!form || number_.isEmpty()) return;
    // With nothing staged the window just closes, without asking the order form for a number.
    if (stagedCount() > 0) {
        // The window's own number with its hold: a second add keeps it, another window's lines
        // under the number shown send these to a number of their own.
        const QString number = form->numberForNewLines();
        // The rows must be written before the order form is told, as pickerConfirmed reads the
        // lines from the database at once.
        confirmStaging(number);
        form->pickerConfirmed(number);
    }
    closeConfirmed();
}

} // namespace outsourcing
