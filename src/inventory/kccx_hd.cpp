/*
 * Lists the stock check and serves as the base for two repair dialogs. The list is built from
 * stockCheckStatement() with the chosen warehouse and keyword. Synchronising works on the rows of
 * the last search, which listedPairs() reads back from the view's query, and both dialogs look
 * this form up in the registry and call btnSearch1Click() after their work to rebuild the list.
 */
#include "inventory/kccx_hd.h"

#include "business/texthelpers.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/openform.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace inventory {

TF_kccx_Hd::TF_kccx_Hd(QWidget* parent) : forms::QueryForm("库存核对", parent) {
    setObjectName("TF_kccx_Hd");
    resize(960, 560);
    const int index = addView("库存核对", {.period = false});
    View& v = view(index);
    cxGrid = v.grid;
    cxGrid->setObjectName("cxGrid");
    using forms::ColumnFormat;
    using forms::PriceTag;
    using ui::Summary;
    v.columns = {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
                 {"g_name", "商品名称"},
                 {"dw_name", "单位"},
                 {"gg_name", "规格型号"},
                 {"color_name", "颜色"},
                 {"ck_name", "所在仓库"},
                 {"kc_sl", "当前库存", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
                 {"kc_zsl", "帐面库存(含未入库)", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
                 {"gl_kc", "结存数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum}};
    addWarehouseBox("仓库：");
    tkey = addKeywordBox("请输入商品名称或编号或规格颜色或仓库名称：", "tkey", {});
    // The lambda reads the boxes when it is called, so a repeated search from one of the dialogs
    // uses the warehouse and keyword standing in the form at that moment.
    v.statement = [this] {
        return stockCheckStatement(ui::comboCode(warehouseBox), business::cleanInput(keyword(tkey)));
    };
    btn_Prin->hide();
    btnSync = ui::makeButton(this, "库存同步", "btnSync");
    btnRecalc = ui::makeButton(this, "重新计算", "btnRecalc");
    // The position of btn_Export is looked up anew for the second button because the first
    // insertion shifts it. With export at 3, btnSync goes to 3 and export to 4, then btnRecalc
    // goes to 4, giving the order sync, recalculate, export.
    if (QBoxLayout* bar = commandBar()) {
        bar->insertWidget(bar->indexOf(btn_Export), btnSync);
        bar->insertWidget(bar->indexOf(btn_Export), btnRecalc);
    }
    connect(btnSync, &QPushButton::clicked, this, &TF_kccx_Hd::btnSyncClick);
    connect(btnRecalc, &QPushButton::clicked, this, &TF_kccx_Hd::btnRecalcClick);
}

void TF_kccx_Hd::activated() {}

// Adjusts the columns after a search. The book stock column shows only where separateStockStep()
// holds. column() may find nothing under a name, hence the null tests.
void TF_kccx_Hd::searched(int index) {
    if (ui::GridColumn* book = view(index).grid->column("kc_zsl")) book->setVisible(separateStockStep());
    for (const char* hidden : {"g_jm", "g_pjjj", "ck_sn", "gl_kczje"})
        if (ui::GridColumn* column = view(index).grid->column(hidden)) column->setVisible(false);
}

// Before the first search the query is not open and the result is empty. Otherwise the pairs come
// from the data already fetched, without running the statement again.
QVector<CheckedPair> TF_kccx_Hd::listedPairs() const {
    const db::Query& query = *view(0).query;
    if (!query.isOpen()) return {};
    return checkedPairs(query.data());
}

// With nothing listed there is nothing to synchronise, so the dialog is not opened.
void TF_kccx_Hd::btnSyncClick() {
    if (listedPairs().isEmpty()) return;
    ui::openForm("TF_Kccx_Tb");
}

void TF_kccx_Hd::btnRecalcClick() {
    ui::openForm("TF_Kccx_Js");
}

} // namespace inventory
