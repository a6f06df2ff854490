/*
 * Builds the query window for outsourced processing: orders, receipts, material adjustments, and
 * statistics by department and by processor, on five tabs. declareViews() gives each view a
 * statement, columns and, where it has a lower grid, a detail statement for the chosen row. The
 * statements are closures that call filter(), which reads the boxes of the view's tab together
 * with the shared partner box and the period. Tab changes, Enter, the department combos and the
 * check box lead to a search. The document actions work on the focused row of the current view,
 * with the number taken from the upper or the lower grid depending on the view.
 */
#include "outsourcing/wfcx.h"

#include "business/rights.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "forms/combofill.h"
#include "platform/db/statement.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/daterange.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace outsourcing {

namespace {

using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;

const auto counted = forms::countedColumn;
const auto quantity = forms::quantityColumn;
// Cost-type column, summed unless told otherwise; the unit prices of the order and receipt lists
// pass false, as adding prices up gives no useful figure.
ColumnSpec money(const char* field, const char* caption, bool summed = true) {
    return forms::costColumn(field, caption, summed);
}

// The materials of an order's product, as every materials detail shows them.
QList<ColumnSpec> materialColumns() {
    return {counted("pl_gsn", "配料编号"), {"g_name", "配料名称"},         {"gg_name", "规格型号"},
            {"dw_name", "单位"},           {"color_name", "颜色"},         quantity("pl_sl", "单位数量"),
            money("pl_cb", "单位成本"),    quantity("pl_zsl", "需要数量"), money("pl_zcb", "总成本"),
            {"pl_type", "配料类型"}};
}

// Shared by the list of open order rows and by the lower grid of the open summary. The list asks
// for the people and the note as well; the summary's lower grid does without them.
QList<ColumnSpec> openColumns(bool withPeople) {
    QList<ColumnSpec> columns{counted("gl_djh", "外发单号"),   {"wf_fdrq", "开单日期"},
                              {"wf_wcrq", "完成日期"},         {"g_sn", "商品编号"},
                              {"g_name", "商品名称"},          quantity("dsl", "待收数量"),
                              quantity("wf_shsl", "已收数量"), quantity("wf_sl", "外发数量"),
                              {"gg_name", "规格型号"},         {"dw_name", "单位"},
                              {"color_name", "颜色"},          {"ghs_name", "外发厂商"},
                              {"de_name", "外发部门"}};
    if (withPeople)
        columns << ColumnSpec{"u_name", "经办人"} << ColumnSpec{"a_name", "操作员 "}
                << ColumnSpec{"wf_note", "备注"};
    return columns;
}

// Puts a label and then its edit on the strip. The owner is the tab's page, which as Qt parent
// deletes both, so the returned pointer must not be deleted by the caller.
QLineEdit* addBox(QHBoxLayout* strip, QWidget* owner, const QString& label, const char* name) {
    QLineEdit* box = ui::makeCodeEdit(owner, name, 64);
    strip->addWidget(new QLabel(label, owner));
    strip->addWidget(box);
    return box;
}

} // namespace

TF_Wfcx::TF_Wfcx(QWidget* parent) : forms::QueryForm("外发加工查询", parent) {
    setObjectName("TF_Wfcx");
    addPartnerBox(Partner::Supplier, "厂商名称：");
    btnView->show();
    btnUncheck->show();
    declareViews();
}

// Works in a fixed order: views first, then the tabs that group them, then the filter boxes on the
// tabs' strips, and last the settings of each view. The statement closures read the boxes when
// they are called, so a search sees the current input and not the values at construction.
void TF_Wfcx::declareViews() {
    // Views declared with a lower grid get a detail and lowerColumns further down; those declared
    // alone get neither. A view moved from one kind to the other needs both places changed.
    const ViewOptions withDetail{.lowerGrid = true};
    const ViewOptions alone{};
    // Tab 1: orders.
    addView("单据表", withDetail);
    // No index is passed to addView, yet the views are fetched by index constants afterwards, so
    // the sequence of these calls has to agree with the constants. Captions cannot tell views
    // apart, since several of them repeat.
    addView("汇总表", withDetail);
    addView("明细表", alone);
    // Tab 2: receipts.
    addView("单据", withDetail);
    addView("待收汇总", withDetail);
    addView("待收明细", alone);
    // Tab 3: adjustments, and tabs 4 and 5: statistics, whose periods read "查询时间：".
    const ViewOptions timedDetail{.lowerGrid = true, .periodCaption = "查询时间："};
    const ViewOptions timedAlone{.periodCaption = "查询时间："};
    addView("单据表", timedDetail);
    addView("汇总表", timedDetail);
    addView("明细表", timedAlone);
    addView("产品统计", timedDetail);
    addView("材料统计", timedDetail);
    addView("产品统计", timedDetail);
    addView("材料统计", timedDetail);
    // Every tab but the receipts prints and exports an empty listing too.
    for (int index : {int(WfBills), int(WfSummary), int(WfDetails), int(WtBills), int(WtSummary), int(WtDetails),
                      int(DeptProducts), int(DeptMaterials), int(ProcessorProducts), int(ProcessorMaterials)})
        view(index).printsEmpty = view(index).exportsEmpty = true;
    // The position in tabs_ is the zero-based tab number that tabOfView, filter, cxPageChange and
    // showButtonsOfTab compare with, so reordering the groups means changing those methods too.
    tabs_ << groupViews("外发加工情况", {WfBills, WfSummary, WfDetails})
          << groupViews("外发收货情况", {WsBills, WsOpenSummary, WsOpenDetails})
          << groupViews("材料调整情况", {WtBills, WtSummary, WtDetails})
          << groupViews("部门加工统计", {DeptProducts, DeptMaterials})
          << groupViews("外发厂商统计", {ProcessorProducts, ProcessorMaterials});

    QHBoxLayout* strip1 = group(tabs_[0]).strip;
    QWidget* page1 = group(tabs_[0]).page;
    tkey1 = addBox(strip1, page1, "商品信息：", "tkey1");
    // This label is kept as a member, unlike that of the second tab, because viewChosen hides it
    // together with its combo.
    lblDept1 = new QLabel("外发部门：", page1);
    comDept1 = new QComboBox(page1);
    comDept1->setObjectName("comDept1");
    strip1->addWidget(lblDept1);
    strip1->addWidget(comDept1);
    tdjh1 = addBox(strip1, page1, "加工单号：", "tdjh1");
    strip1->addStretch();
    QHBoxLayout* strip2 = group(tabs_[1]).strip;
    QWidget* page2 = group(tabs_[1]).page;
    tkey2 = addBox(strip2, page2, "商品信息：", "tkey2");
    comDept2 = new QComboBox(page2);
    comDept2->setObjectName("comDept2");
    strip2->addWidget(new QLabel("外发部门：", page2));
    strip2->addWidget(comDept2);
    tdjh2 = addBox(strip2, page2, "加工单号：", "tdjh2");
    chkAllWf = new QCheckBox("显示全部外发信息", page2);
    chkAllWf->setObjectName("chkAllWf");
    strip2->addWidget(chkAllWf);
    strip2->addStretch();
    tkey3 = addBox(group(tabs_[2]).strip, group(tabs_[2]).page, "商品信息：", "tkey3");
    group(tabs_[2]).strip->addStretch();
    // Enter searches the view in front, whichever box it was typed in.
    for (QLineEdit* box : {tkey1, tdjh1, tkey2, tdjh2, tkey3})
        connect(box, &QLineEdit::returnPressed, this, [this] { searchCurrent(); });
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // refilling the combos in activated() starts no search.
    for (QComboBox* box : {comDept1, comDept2})
        connect(box, qOverload<int>(&QComboBox::activated), this, [this] { searchCurrent(); });
    // For the same reason clicked is used and not toggled: setChecked(false) in activated() and
    // viewChosen() must not run a query.
    connect(chkAllWf, &QCheckBox::clicked, this, &TF_Wfcx::chkAllWfClick);
    // Unlike those, currentChanged also fires when code switches the page, which is why
    // cxPageChange tests activating() first.
    connect(cxTab, &QTabWidget::currentChanged, this, &TF_Wfcx::cxPageChange);

    // Reads a column of a row in a view's upper result. It finds the view anew by index and is
    // copied into the detail closures, because this local variable is gone when they run.
    const auto value = [this](int index, int row, const char* column) {
        const db::ResultSet& rows = view(index).query->data();
        return rows.textAt(row, rows.columnIndex(column));
    };
    // Shows the materials of a row's product in the lower grid. The caller names the column with
    // the order number, as it differs between order rows and receipt rows.
    const auto materialsOfRow = [this, value](int index, const char* orderColumn) {
        view(index).detail = [value, index, orderColumn](int row) {
            return productMaterials(value(index, row, orderColumn), value(index, row, "g_sn"));
        };
        view(index).lowerColumns = materialColumns();
    };

    // ---- tab 1 ----
    View& wfBills = view(WfBills);
    wfBills.statement = [this] { return orderRows(filter(WfBills)); };
    // A number column is set on the views whose upper rows each carry a document number. Summaries
    // and statistics leave it unset, since their rows add up several documents.
    wfBills.numberColumn = "gl_djh";
    wfBills.templateName = "wfjgdjb";
    wfBills.lowerCaption->setText("单据的详细信息：");
    wfBills.columns = {{"wf_fdrq", "发单日期"},
                       counted("gl_djh", "单据号"),
                       {"g_sn", "产品编号"},
                       {"g_name", "商品名称"},
                       {"gg_name", "规格型号"},
                       {"dw_name", "单位"},
                       {"color_name", "颜色"},
                       quantity("wf_sl", "加工数量"),
                       quantity("wf_shsl", "收货数量"),
                       money("wf_dj", "加工单价", false),
                       money("wf_yfje", "应付金额"),
                       money("wf_sfje", "实付金额"),
                       {"wfsh", "状态"},
                       {"de_name", "外发部门"},
                       {"wf_wcrq", "预计完工"},
                       {"ghs_name", "加工厂商"},
                       {"wf_zzdh", "制造单号"},
                       {"wf_checker", "审核人"},
                       {"wf_chkrq", "审核日期"},
                       {"u_name", "经办人"},
                       {"a_name", "操作员"},
                       {"wf_note", "备注"}};
    materialsOfRow(WfBills, "gl_djh");

    View& wfSummary = view(WfSummary);
    wfSummary.statement = [this] { return sentMaterialTotals(filter(WfSummary)); };
    wfSummary.templateName = "wfjghzb";
    wfSummary.columns = {counted("pl_gsn", "材料编号"), {"g_name", "材料名称"},
                         {"gg_name", "规格型号"},       {"dw_name", "单位"},
                         {"color_name", "颜色"},        quantity("zsl", "总数量"),
                         money("zcb", "总成本"),        quantity("g_kc", "当前库存")};
    // The caption names the chosen material, so it is rewritten each time a row's detail is asked
    // for. The view's own filter is passed along with the material code, which keeps the lower
    // rows within the same limits as the total above them.
    wfSummary.detail = [this, value](int row) {
        view(WfSummary).lowerCaption->setText("物料的详细信息：" + value(WfSummary, row, "pl_gsn") + " " +
                                              value(WfSummary, row, "g_name"));
        return sentMaterialRows(filter(WfSummary), value(WfSummary, row, "pl_gsn"));
    };
    wfSummary.lowerColumns = {counted("gl_djh", "单据号"), {"rq", "发单日期"},
                              {"pl_gsn", "配料编号"},      quantity("pl_zsl", "需要数量"),
                              money("pl_zcb", "配料成本"), {"u_name", "经手人"},
                              {"ck_name", "仓库"},         {"checker", "审核人"},
                              {"chkrq", "审核日期"},       {"a_name", "操作员"},
                              {"pl_type", "配料类型"}};

    // Lists orders down to the material, so the order and product columns stand beside the
    // material's. Here g_sn is the product and pl_gsn the material, and g_name belongs to the
    // material while product_name holds the product's name.
    View& wfDetails = view(WfDetails);
    wfDetails.statement = [this] { return orderMaterialRows(filter(WfDetails)); };
    wfDetails.numberColumn = "gl_djh";
    wfDetails.templateName = "wfjgmxb";
    wfDetails.columns = {counted("gl_djh", "单据号"),
                         {"wf_fdrq", "开单日期"},
                         {"ghs_name", "厂商名称"},
                         {"g_sn", "产品编号"},
                         {"product_name", "产品名称"},
                         quantity("wf_sl", "加工数量"),
                         quantity("wf_shsl", "收货数量"),
                         {"pl_gsn", "材料编号"},
                         {"g_name", "材料名称"},
                         {"gg_name", "材料规格"},
                         {"dw_name", "材料单位"},
                         quantity("pl_zsl", "需要数量"),
                         money("pl_zcb", "总成本"),
                         {"ck_name", "仓库名称"},
                         {"de_name", "外发部门"},
                         {"wf_checker", "审核人"},
                         {"wf_chkrq", "审核日期"},
                         {"u_name", "经办人"},
                         {"a_name", "操作员"}};

    // ---- tab 2 ----
    View& wsBills = view(WsBills);
    wsBills.statement = [this] { return receiptRows(filter(WsBills)); };
    wsBills.numberColumn = "gl_djh";
    wsBills.templateName = "wfshdjb";
    wsBills.lowerCaption->setText("单据的详细信息：");
    wsBills.columns = {counted("gl_djh", "收货单号"),
                       {"ws_shrq", "收货日期"},
                       {"g_sn", "商品编号"},
                       {"g_name", "产品名称"},
                       quantity("ws_sl", "收货数量"),
                       money("ws_dj", "加工单价", false),
                       money("ws_yfje", "应付金额"),
                       money("ws_sfje", "实付金额"),
                       {"ghs_name", "厂商名称"},
                       {"gl_djh2", "加工单号"},
                       {"ck_name", "收货仓库"},
                       {"de_name", "外发部门"},
                       {"ws_checker", "审核人"},
                       {"ws_chkrq", "审核日期"},
                       {"a_name", "操作员"},
                       {"u_name", "经办人"},
                       {"ws_note", "备注"}};
    // On a receipt row gl_djh is the receipt's own number and gl_djh2 the order received against;
    // the materials hang on the order, so gl_djh2 is the key.
    materialsOfRow(WsBills, "gl_djh2");

    View& openSummary = view(WsOpenSummary);
    openSummary.statement = [this] { return openTotals(filter(WsOpenSummary)); };
    openSummary.templateName = "wfshdshhz";
    openSummary.lowerCaption->setText("商品的收货信息：");
    openSummary.columns = {
        counted("ghs_name", "外发厂商"), {"de_name", "外发部门"},     {"g_sn", "商品编号"},
        {"g_name", "商品名称"},          quantity("dsl", "待收数量"), quantity("yssl", "已收数量"),
        quantity("wfsl", "外发数量"),    {"dw_name", "单位"},         {"gg_name", "规格型号"},
        {"color_name", "颜色"}};
    // A summary row is identified by processor, department and product together. The codes ghs_sn
    // and de_sn are read from the result although the grid shows just the names, so the statement
    // has to keep returning them.
    openSummary.detail = [this, value](int row) {
        return openRowsOf(filter(WsOpenSummary), value(WsOpenSummary, row, "ghs_sn"),
                          value(WsOpenSummary, row, "de_sn"), value(WsOpenSummary, row, "g_sn"));
    };
    openSummary.lowerColumns = openColumns(false);

    View& openList = view(WsOpenDetails);
    openList.statement = [this] { return openRows(filter(WsOpenDetails)); };
    openList.numberColumn = "gl_djh";
    openList.templateName = "wfshdshmx";
    openList.columns = openColumns(true);

    // ---- tab 3 ----
    View& wtBills = view(WtBills);
    wtBills.statement = [this] { return adjustmentRows(filter(WtBills)); };
    wtBills.numberColumn = "gl_djh";
    wtBills.templateName = "wftzdjb";
    wtBills.lowerCaption->setText("单据的详细信息：");
    wtBills.columns = {counted("gl_djh", "单据号"), {"wt_rq", "调整日期"},    {"ck_name", "调整仓库"},
                       {"ghs_name", "外发厂商"},    {"wt_checker", "审核人"}, {"wt_chkrq", "审核日期"},
                       {"u_name", "经办人"},        {"a_name", "操作员"},     {"wt_note", "备注"}};
    // The lines are fetched by document number alone, so the keyword that narrowed the upper list
    // does not narrow the lines below.
    wtBills.detail = [value](int row) { return adjustmentLines(value(WtBills, row, "gl_djh")); };
    wtBills.lowerColumns = {
        counted("g_sn", "产品编号"),    {"product_name", "产品名称"}, {"pl_gsn", "材料编号"},
        {"g_name", "材料名称"},         {"gg_name", "材料规格"},      {"dw_name", "材料单位"},
        quantity("pl_zsl", "调整数量"), money("pl_zcb", "调整成本"),  {"gl_djh2", "外发单号"}};

    View& wtSummary = view(WtSummary);
    wtSummary.statement = [this] { return adjustmentTotals(filter(WtSummary)); };
    wtSummary.templateName = "wftzhzb";
    wtSummary.columns = {counted("g_sn", "产品编号"), {"product_name", "产品名称"}, {"pl_gsn", "材料编号"},
                         {"g_name", "材料名称"},      {"gg_name", "材料规格"},      {"dw_name", "材料单位"},
                         {"color_name", "材料颜色"},  quantity("zsl", "材料数量"),  money("zcb", "材料成本")};
    wtSummary.detail = [this, value](int row) {
        view(WtSummary).lowerCaption->setText("物料的详细信息：" + value(WtSummary, row, "pl_gsn") + " " +
                                              value(WtSummary, row, "g_name"));
        return adjustmentLinesOfMaterial(filter(WtSummary), value(WtSummary, row, "pl_gsn"));
    };
    // In the adjustment lists gl_djh is the number of the adjustment and gl_djh2 that of the
    // outsourcing order it refers to.
    wtSummary.lowerColumns = {
        counted("gl_djh", "调整单号"), {"wt_rq", "调整日期"},    quantity("pl_zsl", "调整数量"),
        money("pl_zcb", "调整成本"),   {"ck_name", "调整仓库"},  {"a_name", "操作员"},
        {"gl_djh2", "外发单号"},       {"wt_checker", "审核人"}, {"wt_chkrq", "审核日期"}};

    View& wtDetails = view(WtDetails);
    wtDetails.statement = [this] { return adjustmentDetails(filter(WtDetails)); };
    wtDetails.numberColumn = "gl_djh";
    wtDetails.templateName = "wftzmxb";
    wtDetails.columns = {
        counted("gl_djh", "单据号"),  {"wt_rq", "调整日期"},   {"g_sn", "产品编号"},
        {"product_name", "产品名称"}, {"pl_gsn", "材料编号"},  {"g_name", "材料名称"},
        {"gg_name", "材料规格"},      {"dw_name", "材料单位"}, quantity("pl_zsl", "需要数量"),
        money("pl_zcb", "总成本"),    {"ck_name", "仓库名称"}, {"ghs_name", "外发厂商"},
        {"u_name", "经办人"},         {"a_name", "操作员"},    {"gl_djh2", "外发单号"},
        {"wt_checker", "审核人"},     {"wt_chkrq", "审核日期"}};

    // ---- tabs 4 and 5 ----
    for (const bool byProcessor : {false, true}) {
        // The department and the processor tab share these declarations, and byProcessor picks the
        // view, the template and the captions. The closures copy the index and the flag, because
        // the loop's variables end with each pass; capturing them by reference would leave them
        // dangling.
        const int products = byProcessor ? ProcessorProducts : DeptProducts;
        const int materials = byProcessor ? ProcessorMaterials : DeptMaterials;
        View& p = view(products);
        p.statement = [this, products, byProcessor] { return productTotals(filter(products), byProcessor); };
        p.templateName = byProcessor ? "wfjgcscp" : "wfjgbmcp";
        // The statement returns the department or the processor under the same names, group_name
        // for display and group_sn for the code, so one column list serves both tabs.
        p.columns = {counted("group_name", byProcessor ? "外发厂商名称" : "外发部门"),
                     {"g_sn", "产品编号"},
                     {"g_name", "产品名称"},
                     {"gg_name", "规格型号"},
                     {"dw_name", "单位"},
                     quantity("sl", "数量"),
                     money("yfje", "应付金额"),
                     money("sfje", "实付金额"),
                     quantity("shsl", byProcessor ? "交货数量" : "收货数量")};
        // The caption uses the names, but the rows are looked up by group_sn and g_sn, so two
        // groups with the same name stay apart.
        p.detail = [this, value, products, byProcessor](int row) {
            view(products).lowerCaption->setText(
                QString(byProcessor ? "产品详细信息：" : "部门产品详细信息：") +
                value(products, row, "group_name") + " " + value(products, row, "g_name"));
            return productRowsOf(filter(products), byProcessor, value(products, row, "group_sn"),
                                 value(products, row, "g_sn"));
        };
        p.lowerColumns = {counted("gl_djh", "单据号"), {"wf_fdrq", "发单日期"}};
        // The lower rows show the side the tab is not grouped by: the department under a
        // processor, and further down the processor under a department.
        if (byProcessor) p.lowerColumns << ColumnSpec{"de_name", "外发部门"};
        p.lowerColumns << ColumnSpec{"wf_wcrq", "完工日期"} << quantity("wf_sl", "加工数量")
                       << money("wf_dj", "单价") << money("wf_yfje", "应付金额")
                       << money("wf_sfje", "实付金额") << quantity("wf_shsl", "收货数量");
        if (!byProcessor) p.lowerColumns << ColumnSpec{"ghs_name", "供货商名称"};
        p.lowerColumns << ColumnSpec{"u_name", "经办人"} << ColumnSpec{"wfsh", "状态"}
                       << ColumnSpec{"a_name", "操作员"} << ColumnSpec{"wf_note", "备注"};

        View& m = view(materials);
        m.statement = [this, materials, byProcessor] {
            return materialTotals(filter(materials), byProcessor);
        };
        m.templateName = byProcessor ? "wfjgcscl" : "wfjgbmcl";
        m.columns = {counted("group_name", byProcessor ? "厂商名称" : "部门名称"),
                     {"pl_gsn", "材料编号"},
                     {"g_name", "材料名称"},
                     {"gg_name", "规格型号"},
                     {"dw_name", "单位"},
                     {"color_name", "颜色"},
                     quantity("zsl", "材料数量"),
                     money("zcb", "材料总成本")};
        // Follows the same pattern as the product view, with the material code pl_gsn in place of
        // the product code.
        m.detail = [this, value, materials, byProcessor](int row) {
            view(materials).lowerCaption->setText(
                QString(byProcessor ? "材料详细信息：" : "部门材料详细信息：") +
                value(materials, row, "group_name") + " " + value(materials, row, "g_name"));
            return materialRowsOf(filter(materials), byProcessor, value(materials, row, "group_sn"),
                                  value(materials, row, "pl_gsn"));
        };
        m.lowerColumns = {counted("gl_djh", "单据号"), {"rq", "开单日期"}};
        if (byProcessor) m.lowerColumns << ColumnSpec{"de_name", "外发部门"};
        m.lowerColumns << ColumnSpec{"g_sn", "产品编号"} << ColumnSpec{"product_name", "产品名称"}
                       << ColumnSpec{"product_gg", "产品规格"} << ColumnSpec{"product_dw", "单位"}
                       << quantity("pl_zsl", "材料数量") << money("pl_zcb", "材料成本")
                       << ColumnSpec{"a_name", "操作员"};
        if (!byProcessor) m.lowerColumns << ColumnSpec{"ghs_name", "供货商名称"};
        m.lowerColumns << ColumnSpec{"ck_name", "仓库名称"} << ColumnSpec{"u_name", "经办人"}
                       << ColumnSpec{"pl_type", "材料类型"};
    }

    // One menu serves the four grids below; it is emptied and filled again at each right click.
    copyMenu = new QMenu(this);
    copyMenu->setObjectName("PopupMenu_Copy");
    for (int index : {int(WfBills), int(WfDetails), int(WsBills), int(WsOpenDetails)})
        addCopyMenu(index);
}

// Must run after the view's grid exists. The disconnect drops all receivers of the grid's
// right-click signal, so it has to stand before the connect; the other way round it would remove
// the new handler as well.
void TF_Wfcx::addCopyMenu(int index) {
    ui::Grid* grid = view(index).grid;
    // The copy items take the place of the frame's export item on these grids.
    disconnect(grid, &ui::Grid::rightClicked, nullptr, nullptr);
    connect(grid, &ui::Grid::rightClicked, this, [this, grid, index](const QPoint& at) {
        if (grid->shownRowCount() == 0) return;
        // Clearing first keeps the items from piling up and lets the second caption fit the grid
        // that was clicked: a material code on the order details, a product code elsewhere.
        copyMenu->clear();
        copyMenu->addAction("复制外发加工单号(&Z)", this, &TF_Wfcx::btnRFzDjhClick);
        copyMenu->addAction(index == WfDetails ? "复制材料编号(&Y)" : "复制产品编号(&Y)", this,
                            &TF_Wfcx::btnRFzSpbhClick);
        copyMenu->popup(at);
    });
}

// ---- filters and tabs ----

OutsourcingFilter TF_Wfcx::filter(int index) const {
    // Fields with no box on the view's tab keep their defaults. The two statistics tabs have no
    // boxes of their own, so period and partner are all that is set for them.
    OutsourcingFilter f;
    f.begin = periodBegin(index);
    f.end = periodEnd(index);
    f.processor = partnerCode();
    const int tab = tabOfView(index);
    if (tab == 0) {
        f.keyword = keyword(tkey1);
        f.department = ui::comboCode(comDept1);
        f.orderNumber = keyword(tdjh1);
        // The summary lists materials of every department.
        if (index == WfSummary) f.department.clear();
    } else if (tab == 1) {
        f.keyword = keyword(tkey2);
        f.department = ui::comboCode(comDept2);
        f.orderNumber = keyword(tdjh2);
        // Read on this tab regardless of the view, so viewChosen has to untick the box when it
        // hides it.
        f.allOrders = chkAllWf->isChecked();
    } else if (tab == 2) {
        f.keyword = keyword(tkey3);
    }
    return f;
}

// Gives the zero-based tab that holds the view, or -1 if no group contains it; with -1, filter()
// sets just the period and the partner.
int TF_Wfcx::tabOfView(int index) const {
    for (int tab = 0; tab < tabs_.size(); ++tab)
        if (const_cast<TF_Wfcx*>(this)->group(tabs_[tab]).views.contains(index)) return tab;
    return -1;
}

// The day is set to 1 before the month is taken off, so short months cause no shift and the year
// rolls over: 31 March gives 1 February, and 15 January gives 1 December of the year before.
void TF_Wfcx::resetPeriod(int index) {
    // From the first day of the previous month to today.
    setPeriod(index, QDate(today().year(), today().month(), 1).addMonths(-1), today());
}

// Brings the window back to its starting state: empty boxes, departments read again from jxc_dept
// with the first entry chosen, and the bill lists in front on the first two tabs.
void TF_Wfcx::activated() {
    for (QLineEdit* box : {tkey1, tdjh1, tkey2, tdjh2, tkey3})
        box->clear();
    for (QComboBox* box : {comDept1, comDept2}) {
        forms::fillCxComboAll(box, "jxc_dept", "de_name", "所有部门", "id", "de_sn");
        box->setCurrentIndex(0);
    }
    chkAllWf->setChecked(false);
    chooseView(WfBills, true);
    chooseView(WsBills, true);
    const bool prices = business::systemParams().canSeeCostPrice;
    // Printing is open to operators who may see cost prices.
    btn_Prin->setEnabled(prices);
    // Called directly because cxPageChange returns early while the window is being activated.
    showButtonsOfTab(0);
}

// The view and uncheck buttons belong to the three document tabs and are hidden on the statistics.
void TF_Wfcx::showButtonsOfTab(int tab) {
    btnView->setVisible(tab <= 2);
    btnUncheck->setVisible(tab <= 2);
    static const int rights[] = {27, 28, 29};
    // The range test keeps the index inside the array: tab 0 asks for right 27, tab 1 for 28 and
    // tab 2 for 29. On other tabs the button is hidden and its enabled state is left as it was.
    if (tab >= 0 && tab <= 2) btnUncheck->setEnabled(business::hasRight("scjg", rights[tab]));
}

// Entering a tab other than the first starts it afresh: the partner is cleared, its first view is
// chosen, the period is reset and a search runs. Going back to the first tab updates the buttons
// and returns, so its boxes and rows stay as they were.
void TF_Wfcx::cxPageChange(int tab) {
    if (activating()) return;
    showButtonsOfTab(tab);
    // Also catches -1, which QTabWidget reports when no page is current.
    if (tab <= 0 || tab >= tabs_.size()) return;
    hidePartnerPanel();
    clearPartner();
    if (tab == 1) {
        tkey2->clear();
        tdjh2->clear();
    }
    if (tab == 2) tkey3->clear();
    const int first = group(tabs_[tab]).views.first();
    // View and period are set before the search, because filter() reads the period of this view
    // when the statement is built.
    chooseView(first, true);
    resetPeriod(first);
    search(first);
}

void TF_Wfcx::viewChosen(int index) {
    if (tabOfView(index) == 0) {
        // The material summary ignores the department, as filter() clears it there, so the box is
        // hidden and does not suggest a limit that is not applied.
        lblDept1->setVisible(index != WfSummary);
        comDept1->setVisible(index != WfSummary);
    }
    if (tabOfView(index) == 1) {
        chkAllWf->setVisible(index != WsBills);
        // The tick is removed and not just hidden, because filter() would still pass it on. It is
        // not restored when another view of the tab is chosen.
        if (index == WsBills) chkAllWf->setChecked(false);
    }
}

void TF_Wfcx::chkAllWfClick() {
    searchCurrent();
}

// ---- documents ----

QString TF_Wfcx::focusedValue(int index, bool lower, const char* column) const {
    // Reads a column from the focused row of the upper or the lower grid. An empty string means
    // there is nothing to read, and callers test for that.
    const View& v = view(index);
    const ui::Grid* grid = lower ? v.lower : v.grid;
    const db::Query* query = lower ? v.lowerQuery.get() : v.query.get();
    // Stops for views that have no lower grid and for queries that have not been opened.
    if (!grid || !query || !query->isOpen()) return QString();
    const int row = grid->focusedRow();
    // The grid's row serves directly as the record number, so it is checked against the result
    // before use.
    if (row < 0 || row >= query->recordCount()) return QString();
    return query->data().textAt(row, query->data().columnIndex(column));
}

// An upper row of a summary covers several documents, so the number comes from the row focused in
// the lower grid. Lists of documents take it from the upper row, and the statistics views return
// an empty string.
QString TF_Wfcx::focusedNumber() const {
    const int index = currentView();
    switch (index) {
    case WfSummary:
    case WsOpenSummary:
    case WtSummary:
        return focusedValue(index, true, "gl_djh");
    case WfBills:
    case WfDetails:
    case WsBills:
    case WsOpenDetails:
    case WtBills:
    case WtDetails:
        return focusedValue(index, false, "gl_djh");
    default:
        return QString();
    }
}

// Unchecking needs a row that stands for a document, so it is limited to the three bill lists; the
// base form then carries it out.
void TF_Wfcx::btnUncheckClick() {
    const int index = currentView();
    if (index != WfBills && index != WsBills && index != WtBills) {
        ui::showInfo("取消审核操作只能在“单据表”进行。");
        return;
    }
    forms::QueryForm::btnUncheckClick();
}

// Copies the number of the outsourcing order: a receipt row keeps that in gl_djh2, the other grids
// with this menu in gl_djh. If no row is focused the clipboard keeps its content.
void TF_Wfcx::btnRFzDjhClick() {
    const int index = currentView();
    const QString number = focusedValue(index, false, index == WsBills ? "gl_djh2" : "gl_djh");
    if (!number.isEmpty()) QApplication::clipboard()->setText(number);
}

void TF_Wfcx::btnRFzSpbhClick() {
    const int index = currentView();
    // The choice of column has to match the caption set in addCopyMenu, which tests the same view.
    const QString code = focusedValue(index, false, index == WfDetails ? "pl_gsn" : "g_sn");
    if (!code.isEmpty()) QApplication::clipboard()->setText(code);
}

} // namespace outsourcing
