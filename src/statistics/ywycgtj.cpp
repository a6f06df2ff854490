/*
 * Builds the purchase statistics per handler: one form with three result tabs and the dialog that
 * narrows them. The tabs' statements call filter() when they run, so a search takes the period of
 * the current tab, the handler picked in the strip and the choices last accepted in the dialog.
 * Changing the tab or the handler, or accepting the dialog, searches again. lastView_ remembers
 * the tab being left so that its period can move along, and activated() sets it back to the
 * documents.
 */
#include "statistics/ywycgtj.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "forms/combofill.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace statistics {

using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;
using ui::Summary;

// PurchaseFilterDialog does the work; this class only supplies the handler caption and the kinds
// offered. The first string is the name btnCxClick asks the form registry for.
TF_Ywycgtj_Cx::TF_Ywycgtj_Cx(QWidget* parent)
    : PurchaseFilterDialog("TF_Ywycgtj_Cx", "业 务 员：", {"所有单据", "进货单", "退货单", "付款单"}, parent) {}

namespace {

// Falls back to the first entry when the text is empty or not listed, and to -1 when the box has
// no entries. With three entries and an unknown name, findText gives -1 and the box lands on index
// 0.
void selectByText(QComboBox* box, const QString& text) {
    const int at = text.isEmpty() ? -1 : box->findText(text);
    box->setCurrentIndex(at >= 0 ? at : (box->count() > 0 ? 0 : -1));
}

} // namespace

TF_Ywycgtj::TF_Ywycgtj(QWidget* parent) : forms::QueryForm("业务员采购统计", parent) {
    setObjectName("TF_Ywycgtj");
    resize(1000, 640);
    setExportsEmptyGrids(true);
    // The lower panel is 245 high up to a form of 650, else (height - 260) / 2 - 30.
    setLowerPanelRule({.fixedHeight = 245, .reserve = 320});
    comUser = new QComboBox(this);
    comUser->setObjectName("comUser");
    optionStrip()->addWidget(new QLabel("业务员名称：", this));
    optionStrip()->addWidget(comUser);
    optionStrip()->addStretch();
    btnView->show();
    btnCx = ui::makeButton(this, "查找", "btnCx");
    commandBar()->insertWidget(1, btnCx);
    connect(btnCx, &QPushButton::clicked, this, &TF_Ywycgtj::btnCxClick);

    addView("业务员采购单据表",
            {.lowerGrid = true, .searchCaption = "统计(F2)", .periodCaption = "采购时间："});
    addView("商品明细表", {.searchCaption = "统计(F2)", .periodCaption = "采购时间："});
    addView("商品汇总表", {.searchCaption = "统计(F2)", .periodCaption = "采购时间："});

    View& documents = view(documentsView);
    documents.columns = {
        {"rq", "开单日期"},
        {"u_name", "业务员", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
        {"zflx", "业务类型"},
        {"djh", "单据号"},
        {"yfje", "应付金额", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum},
        {"sfje", "实付金额", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum},
        {"ck_name", "仓库名称"},
        {"ghs_name", "供货商"},
        {"a_name", "操作员"},
        {"dnote", "备注"},
    };
    documents.lowerColumns = {
        {"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
        {"g_name", "商品名称"},
        {"dw_name", "单位"},
        {"dj", "单价", ColumnFormat::Money, PriceTag::CostPrice},
        {"sl", "数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
        {"je", "金额", ColumnFormat::Money, PriceTag::CostTax, Summary::Sum},
        {"tax", "税率", ColumnFormat::Plain, PriceTag::CostTax},
        {"taxdj", "含税单价", ColumnFormat::Money, PriceTag::CostTax},
        {"taxje", "税额", ColumnFormat::Money, PriceTag::CostTax, Summary::Sum},
        {"zje", "总金额", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum},
        {"gg_name", "规格型号"},
        {"color_name", "颜色"},
    };
    documents.numberColumn = "djh";
    documents.templateName = "ywycgdjb";
    documents.statement = [this] { return handlerPurchaseDocuments(filter()); };
    documents.detail = [this](int row) {
        const db::ResultSet& rows = view(documentsView).query->data();
        const QString number = rows.textAt(row, rows.columnIndex("djh"));
        view(documentsView).lowerCaption->setText("单据的详细信息：" + number + "  " +
                                                  rows.textAt(row, rows.columnIndex("u_name")) + "  " +
                                                  rows.textAt(row, rows.columnIndex("ghs_name")));
        return handlerPurchaseDocumentLines(number);
    };
    documents.lowerCaption->setText("单据的详细信息：");

    view(goodsView).columns = purchaseRowColumns("开单日期", "供货商名称");
    // purchaseRowColumns returns a ready list, and the two changes go by position: 0 for the
    // record count, 5 for the warehouse caption. If that list is reordered, they land on other
    // columns.
    view(goodsView).columns[0].summaryFormat = "记录数:0";
    view(goodsView).columns[5].caption = "仓库名称";
    view(goodsView).numberColumn = "gl_djh";
    view(goodsView).templateName = "ywycgmxb";
    view(goodsView).statement = [this] { return handlerPurchaseGoods(filter()); };
    view(summaryView).columns = purchaseGoodsColumns();
    view(summaryView).templateName = "ywycghzb";
    view(summaryView).statement = [this] { return handlerPurchaseGoodsSummary(filter()); };

    connect(cxTab, &QTabWidget::currentChanged, this, [this] {
        const int now = currentView();
        if (now < 0) return;
        // Carries the period over from the tab being left. Going from the documents to the goods
        // lines copies the dates of view 0 to view 1; lastView_ may change only afterwards, or the
        // tab would copy its own dates.
        if (now != lastView_) setPeriod(now, periodBegin(lastView_), periodEnd(lastView_));
        lastView_ = now;
        if (!activating()) search(now);
    });
    connect(comUser, &QComboBox::currentIndexChanged, this, [this] {
        if (!activating()) searchCurrent();
    });
}

// The strip's handler goes out by name, not by code, and code "-1" is turned into an empty name.
// The period is that of the current tab, or of the documents while no tab is current.
HandlerPurchaseFilter TF_Ywycgtj::filter() const {
    const int index = currentView() < 0 ? documentsView : currentView();
    const QString strip = ui::comboCode(comUser) == "-1" ? QString() : comUser->currentText().trimmed();
    return {.begin = periodBegin(index),
            .end = periodEnd(index),
            .stripHandler = strip,
            .dialogHandler = dialogHandler_,
            .supplierCode = supplierCode_,
            .kind = kind_,
            .warehouse = warehouse_};
}

void TF_Ywycgtj::btnCxClick() {
    auto* dialog = ui::FormRegistry::instance().formAs<TF_Ywycgtj_Cx>("TF_Ywycgtj_Cx");
    if (!dialog) {
        ui::openForm("TF_Ywycgtj_Cx");
        return;
    }
    supplierCode_.clear();
    if (ui::showModal(*dialog) != QDialog::Accepted) return;
    supplierCode_ = dialog->supplierCode();
    dialogHandler_ = dialog->handler();
    kind_ = dialog->kind();
    warehouse_ = dialog->warehouse();
    // The strip's box follows the dialog's handler by name; "所有业务员" when it lists no such one.
    {
        // Moving comUser would start a search through its currentIndexChanged handler. It is kept
        // quiet so that only searchCurrent() at the end runs, with all choices in place.
        const QSignalBlocker quiet(comUser);
        selectByText(comUser, dialogHandler_.isEmpty() ? "所有业务员" : dialogHandler_);
        if (!dialogHandler_.isEmpty() && comUser->currentText() != dialogHandler_)
            selectByText(comUser, "所有业务员");
    }
    searchCurrent();
}

void TF_Ywycgtj::activated() {
    lastView_ = documentsView;
    forms::fillUserCombo(comUser, "u_cg", "所有业务员");
    // dialogRef preselects an employee by name; an empty or unlisted name leaves the first entry
    // selected.
    selectByText(comUser, business::session().dialogRef);
    btn_Prin->setEnabled(business::systemParams().canSeeCostPrice);
}

} // namespace statistics
