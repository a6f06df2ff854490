/*
 * Lists the goods that can go on a processing order, gathers chosen products as staged rows and
 * writes them to the order in one confirmed step. Activation turns the session's caller tag into a
 * ProcessingTarget through the open processing window; the target's number and entry flag then
 * filter the list and pick the order that receives the lines. A product is entered in the line
 * dialog, which finds its order from the same caller tag. For the entry tab the target is read
 * again at confirmation, while a pending order stays the one found at activation.
 */
#include "production/cpjg_add.h"

#include "business/refusal.h"
#include "business/session.h"
#include "forms/columns.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "production/processing.h"
#include "schema/datamodule.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace production {

namespace {

// The result is null when no such window is found, so both callers test it before use.
TF_Cpjg* processingForm() {
    return ui::FormRegistry::instance().formAs<TF_Cpjg>("TF_Cpjg");
}

} // namespace

// The two mode strings are the ones TF_Cpjg_Sele compares on activation. Under "cpjg_add" that
// dialog takes its key as a product code; under "cpjg_modi" it takes the key as the id of a staged
// row, which is why stagedKey names "id". Renaming a mode here alone would send the dialog into
// its branch for stored order lines.
TF_Cpjg_Add::TF_Cpjg_Add(QWidget* parent)
    : StagedProductsPicker(parent, "TF_Cpjg_Add", "添加加工产品",
                           {.form = "TF_Cpjg_Sele",
                            .addMode = "cpjg_add",
                            .changeMode = "cpjg_modi",
                            .stagedKey = "id",
                            .staged = &stagedProductsStatement,
                            .remove = &deleteStagedProduct}) {
    setSearchColumns({"g.g_name", "g.g_jm", "g.g_sn", "g.gg_name"});
    addClassTree("tvClass", "g.gc_sn");
    auto* types = new QHBoxLayout;
    rbAll = new QRadioButton("成品和半成品", this);
    rbCp = new QRadioButton("成品", this);
    rbBcp = new QRadioButton("半成品", this);
    rbYlfj = new QRadioButton("原料分解", this);
    // The clicked signal comes from the user's click and not from setChecked, so FormActivate can
    // preset rbAll without reloading the list through this connection.
    for (QRadioButton* b : {rbAll, rbCp, rbBcp, rbYlfj}) {
        types->addWidget(b);
        connect(b, &QRadioButton::clicked, this, [this] { typesChanged(); });
    }
    types->addStretch();
    topLayout()->addLayout(types);
    using forms::ColumnFormat;
    using forms::PriceTag;
    addBillGrid({{"pl_gsn", "配料编号"},
                 {"g_name", "配料名称"},
                 {"dw_name", "单位"},
                 {"gg_name", "规格型号"},
                 {"color_name", "颜色"},
                 {"pl_sl", "数量", ColumnFormat::Quantity},
                 {"ck_name", "仓库名称"}});
    setStagedColumns(
        {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "商品数：0"},
         {"g_name", "商品名称"},
         {"ts_sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum, "数量：0"},
         {"ts_dj", "成本", ColumnFormat::Money, PriceTag::CostPrice},
         {"ts_zje", "总成本", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum}});
    addCommandRow({btnAddSelected, btnModi, btnDel, btnOK, btnCancel},
                  {.add = [this] { btnAddSelectedClick(); },
                   .addName = "btnAddSelected",
                   .cancelCaption = "退出(Esc)"});
}

// The last return serves rbAll and also the state in which no button is checked.
ProductTypes TF_Cpjg_Add::chosenTypes() const {
    if (rbCp->isChecked()) return ProductTypes::Finished;
    if (rbBcp->isChecked()) return ProductTypes::Semi;
    if (rbYlfj->isChecked()) return ProductTypes::Raw;
    return ProductTypes::FinishedAndSemi;
}

// The product type and the target are both baked into the where text, so a change of either needs
// the whole source built again and queried anew. The columns are applied after the requery, and
// showBill runs last so that the materials shown belong to the new list.
void TF_Cpjg_Add::setListSource() {
    ui::PagedFetch::Source source;
    source.columns = "g.id, g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_lx, g.g_pjjj, g.g_kc";
    source.from = "jxc_goods g";
    source.where = pickerProductsCondition(target_.number, chosenTypes(), target_.entry);
    source.key = "g.id";
    source.order = "g.g_jgpl desc, g.g_sn";
    source.sortable = {{"g_sn", "g.g_sn"}, {"g_name", "g.g_name"}, {"g_kc", "g.g_kc"}};
    setSource(schema::database(), source);
    requery();
    using forms::ColumnFormat;
    using forms::PriceTag;
    forms::applyColumns(
        grid(), {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "产品数：0"},
                 {"g_name", "商品名称"},
                 {"dw_name", "单位"},
                 {"gg_name", "规格型号"},
                 {"color_name", "颜色"},
                 {"g_lx", "商品类型"},
                 {"g_pjjj", "成本价", ColumnFormat::Money, PriceTag::CostPrice},
                 {"g_kc", "库存量", ColumnFormat::Quantity}});
    // The id is selected because it is the paging key; the user has no use for it, so its column
    // is hidden.
    if (ui::GridColumn* key = grid()->column("id")) key->setVisible(false);
    showBill();
}

// The target is set before staging begins because setListSource reads its number and entry flag.
// Without a processing window the default target has an empty number, and btnOKClick refuses it.
void TF_Cpjg_Add::FormActivate() {
    TF_Cpjg* form = processingForm();
    target_ = form ? form->target(business::session().goodsCaller) : ProcessingTarget{};
    rbAll->setChecked(true);
    searchBox()->clear();
    beginStaging(16);
}

void TF_Cpjg_Add::typesChanged() {
    setListSource();
}

void TF_Cpjg_Add::btnAddSelectedClick() {
    addFocused();
}

// Confirmation checks for an order first, then writes the staged products, then closes. The order
// check applies even when nothing is staged; with an order and no staged rows the picker simply
// closes as confirmed.
void TF_Cpjg_Add::btnOKClick() {
    TF_Cpjg* form = processingForm();
    // The number under entry may have changed while the picker was open, so it is read again. A
    // pending target is left alone: selecting another order meanwhile must not redirect the staged
    // products.
    if (form && target_.entry) target_ = form->target(business::session().goodsCaller);
    if (target_.number.isEmpty()) {
        ui::showRefusal("没有可以写入产品的生产加工单！");
        return;
    }
    if (stagedCount() > 0) {
        try {
            // The entry's lines go under the window's own number with its hold.
            const QString number = form && target_.entry ? form->numberForNewLines() : target_.number;
            // The number is fetched once and used for both calls, so the window is told exactly
            // the number the lines were written under. A Refusal skips pickerConfirmed, and the
            // entry window is then not told of a write that did not happen.
            confirmStaging(number);
            if (form && target_.entry) form->pickerConfirmed(number);
        } catch (const business::Refusal& refused) {
            // The pending order was checked or deleted meanwhile: the staged products stay.
            ui::showRefusal(refused.message());
            // Returning here keeps the picker open, so the user can read the refusal and decide
            // what to do with the staged rows.
            return;
        }
    }
    closeConfirmed();
}

} // namespace production
