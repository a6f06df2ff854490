/*
 * Builds the production query window: six tabs, each a group of views with an upper grid and, for
 * many, a lower grid of details. Each view is declared once with a statement, its columns and
 * perhaps a detail function. These functions call filter() when they run, which reads the boxes of
 * the view's tab at that moment. The document kinds, the advanced conditions and the rights to
 * cancel are kept in members: activated() resets them, and the menus and the dialog change the
 * first two before searching again.
 */
#include "outsourcing/cpjgcx.h"

#include "business/posting_production.h"
#include "business/refusal.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "forms/combofill.h"
#include "outsourcing/cpjgcx_cx.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace outsourcing {

namespace {

using forms::ColumnSpec;

const auto counted = forms::countedColumn;
const auto quantity = forms::quantityColumn;
// Columns of unit costs pass false, because a sum of unit costs says nothing; total costs keep the
// default and are summed.
ColumnSpec cost(const char* field, const char* caption, bool summed = true) {
    return forms::costColumn(field, caption, summed);
}
// An amount every operator of the query sees.
ColumnSpec amount(const char* field, const char* caption) {
    return {field, caption, forms::ColumnFormat::Money, forms::PriceTag::None, ui::Summary::Sum};
}

// The box stays empty here; activated() fills it on each activation.
QComboBox* addCombo(QHBoxLayout* strip, QWidget* owner, const QString& label, const char* name) {
    auto* box = new QComboBox(owner);
    box->setObjectName(name);
    strip->addWidget(new QLabel(label, owner));
    strip->addWidget(box);
    return box;
}

// The keyword boxes of tabs 1 and 2 drop the characters codes refuse; those of tabs 4 to 6 take
// every key (the text is normalised when it is read).
QLineEdit* addKeyword(QHBoxLayout* strip, QWidget* owner, QLabel* label, const char* name, bool filtered) {
    // The name and length are set again below for the plain QLineEdit, which is created without
    // them.
    QLineEdit* box = filtered ? ui::makeCodeEdit(owner, name, 64) : new QLineEdit(owner);
    box->setObjectName(name);
    box->setMaxLength(64);
    strip->addWidget(label);
    strip->addWidget(box);
    return box;
}

// The period that btnAllClick sets in place of no period at all, since a filter carries a begin
// and an end.
const QDate allTimeBegin(2000, 1, 1);
const QDate allTimeEnd(9999, 12, 31);

} // namespace

TF_Cpjgcx::TF_Cpjgcx(QWidget* parent) : forms::QueryForm("生产加工查询", parent) {
    setObjectName("TF_Cpjgcx");
    btnAll = ui::makeButton(this, "全部", "btnAll");
    btnCpbf = ui::makeButton(this, "产品报废", "btnCpbf");
    btnDjgl = new QToolButton(this);
    btnDjgl->setObjectName("btnDjgl");
    btnDjgl->setText("单据过滤");
    btnDjgl->setPopupMode(QToolButton::InstantPopup);
    btnDjgl->setMenu(new QMenu(btnDjgl));
    btnGjcx = ui::makeButton(this, "高级查询", "btnGjcx");
    // After "取消审核", before "打印".
    for (QWidget* button : {static_cast<QWidget*>(btnAll), static_cast<QWidget*>(btnCpbf),
                            static_cast<QWidget*>(btnDjgl), static_cast<QWidget*>(btnGjcx)})
        commandBar()->insertWidget(commandBar()->indexOf(btn_Prin), button);
    btnView->show();
    btnUncheck->show();
    connect(btnAll, &QPushButton::clicked, this, &TF_Cpjgcx::btnAllClick);
    connect(btnCpbf, &QPushButton::clicked, this, &TF_Cpjgcx::btnCpbfClick);
    connect(btnGjcx, &QPushButton::clicked, this, &TF_Cpjgcx::btnGjcxClick);
    // The menu is rebuilt each time it opens because its entries depend on the current tab.
    // Receipts are told apart by 1 and -1, requisitions by the letters LY, LT and LF; an empty
    // kind means all documents. The button is visible on these two tabs only, so whatever is not
    // the receipt tab is the requisition tab.
    connect(btnDjgl->menu(), &QMenu::aboutToShow, this, [this] {
        QMenu* menu = btnDjgl->menu();
        menu->clear();
        const int tab = cxTab->currentIndex();
        const QList<QPair<QString, QString>> kinds =
            tab == ReceiptTab ? QList<QPair<QString, QString>>{{"生产入库单(&X)", "1"},
                                                               {"生产退库单(&Y)", "-1"},
                                                               {"所有单据(&Z)", QString()}}
                              : QList<QPair<QString, QString>>{{"部门领用单(&W)", "LY"},
                                                               {"部门退回单(&X)", "LT"},
                                                               {"部门报废单(&Y)", "LF"},
                                                               {"所有单据(&Z)", QString()}};
        for (const auto& [caption, kind] : kinds)
            menu->addAction(caption, this, [this, tab, kind] { chooseKind(tab, kind); });
    });
    // F2 runs the query of the first two tabs only.
    bindKey(Qt::Key_F2, [this] {
        // The comparison relies on the produced and consumed tabs having the two lowest indexes.
        if (cxTab->currentIndex() <= ConsumedTab) searchCurrent();
    });
    // The views and tabs have to exist before currentChanged is connected, otherwise adding the
    // first page would already call cxPageChange with the groups half built.
    declareViews();
    connect(cxTab, &QTabWidget::currentChanged, this, &TF_Cpjgcx::cxPageChange);
}

// Views are addressed by index, so the addView calls must run in the order of the view constants.
// There are 16 of them: 5 for the first two tabs, 3 for the departments, 6 from the loop and 2 for
// the wages, and the groups below name the same 16. The order inside a group is independent of
// this: the first group names the totals before the documents, although the documents are added
// first.
void TF_Cpjgcx::declareViews() {
    const ViewOptions withDetail{.lowerGrid = true};
    const ViewOptions alone{};
    addView("单据表", withDetail);
    addView("汇总表", withDetail);
    addView("报废表", withDetail);
    addView("汇总表", withDetail);
    addView("明细表", alone);
    // The department statistics and the piece wages read their periods as "查询时间：".
    const ViewOptions timedDetail{.lowerGrid = true, .periodCaption = "查询时间："};
    const ViewOptions timedAlone{.periodCaption = "查询时间："};
    addView("生产统计", timedAlone);
    addView("产品统计", timedDetail);
    addView("材料统计", timedDetail);
    // One pass for the receipts and one for the requisitions, which have the same three views.
    for (int twice = 0; twice < 2; ++twice) {
        addView("单据表", withDetail);
        addView("汇总表", withDetail);
        addView("明细表", alone);
    }
    addView("明细表", timedAlone);
    addView("汇总表", timedAlone);
    // The position in tabs_ serves as the tab number and is compared with the index of cxTab, so
    // the groups must be created in the order of the tab constants. The first view named in a
    // group is the one that cxPageChange chooses on entry.
    tabs_ << groupViews("生产产品查询", {ProducedTotals, ProducedBills, ScrappedBills})
          << groupViews("配料信息查询", {ConsumedTotals, ConsumedDetails})
          << groupViews("部门加工统计", {DeptStatistics, DeptProducts, DeptMaterials})
          << groupViews("生产入库统计", {ReceiptBills, ReceiptTotals, ReceiptLedger})
          << groupViews("部门领用统计", {RequisitionBills, RequisitionTotals, RequisitionLedger})
          << groupViews("计件工资统计", {WageDetails, WageTotals});
    // Object names count from 1, so the page at index 0 is cxTab1.
    for (int tab = 0; tab < tabs_.size(); ++tab)
        group(tabs_[tab]).page->setObjectName(QString("cxTab%1").arg(tab + 1));

    // strip and page are reused for each tab in turn; both must be set to the new tab before its
    // boxes are added, or the boxes land on the previous one.
    QHBoxLayout* strip = group(tabs_[ProducedTab]).strip;
    QWidget* page = group(tabs_[ProducedTab]).page;
    tKey = addKeyword(strip, page, new QLabel("商品编号或名称：", page), "tKey", true);
    comUser = addCombo(strip, page, "经办人：", "comUser");
    strip->addStretch();
    strip = group(tabs_[ConsumedTab]).strip;
    page = group(tabs_[ConsumedTab]).page;
    tKey2 = addKeyword(strip, page, new QLabel("商品编号或名称：", page), "tKey2", true);
    strip->addStretch();
    strip = group(tabs_[DepartmentTab]).strip;
    page = group(tabs_[DepartmentTab]).page;
    comDept = addCombo(strip, page, "生产部门：", "comDept");
    strip->addStretch();
    strip = group(tabs_[ReceiptTab]).strip;
    page = group(tabs_[ReceiptTab]).page;
    comDeptcx = addCombo(strip, page, "部门：", "comDeptcx");
    // Kept as a member, unlike the other keyword labels, because viewChosen changes its caption
    // with the view.
    lblKey3 = new QLabel("单据编号信息：", page);
    tkey3 = addKeyword(strip, page, lblKey3, "tkey3", false);
    strip->addStretch();
    strip = group(tabs_[RequisitionTab]).strip;
    page = group(tabs_[RequisitionTab]).page;
    comDept5 = addCombo(strip, page, "部门：", "comDept5");
    tkey5 = addKeyword(strip, page, new QLabel("单据编号信息：", page), "tkey5", false);
    strip->addStretch();
    strip = group(tabs_[WageTab]).strip;
    page = group(tabs_[WageTab]).page;
    comDept6 = addCombo(strip, page, "生产部门：", "comDept6");
    tkey6 = addKeyword(strip, page, new QLabel("产品名称或编号：", page), "tkey6", false);
    strip->addStretch();
    for (QLineEdit* box : {tKey, tKey2, tkey3, tkey5, tkey6})
        connect(box, &QLineEdit::returnPressed, this, [this] { searchCurrent(); });
    // activated is emitted when the user picks an entry, not when code calls setCurrentIndex.
    // Filling the boxes in activated() or setting the department in btnGjcxClick therefore starts
    // no search of its own.
    for (QComboBox* box : {comUser, comDept, comDeptcx, comDept5, comDept6})
        connect(box, qOverload<int>(&QComboBox::activated), this, [this] { searchCurrent(); });

    // The declarations write into views by index, so they come after the addView calls.
    declareProduced();
    declareConsumed();
    declareDepartments();
    declareReceipts();
    declareRequisitions();
    declareWages();

    // One menu serves both grids; it is emptied and filled again for the grid that was clicked.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    addDocumentMenu(ProducedBills);
    addDocumentMenu(ScrappedBills);
    // The documents of a summary are viewed from its detail.
    for (int index : {int(ReceiptTotals), int(RequisitionTotals)}) {
        // Rows of a summary stand for several documents, so activating one opens nothing.
        // focusedNumber takes the number of these two views from the lower grid, which is why its
        // rows are connected instead.
        disconnect(view(index).grid, &ui::Grid::rowActivated, this, nullptr);
        connect(view(index).lower, &ui::Grid::rowActivated, this, [this] { btnViewClick(); });
    }
}

// ---- tab 1: goods produced ----

void TF_Cpjgcx::declareProduced() {
    // Reads a field of an upper row by column name. The detail functions keep a copy of this
    // lambda, so it captures nothing but the form and stays usable after this method returns.
    const auto value = [this](int index, int row, const char* column) {
        const db::ResultSet& rows = view(index).query->data();
        return rows.textAt(row, rows.columnIndex(column));
    };
    View& totals = view(ProducedTotals);
    // The filter is built when the statement is asked for, not here, so each search picks up the
    // current contents of the boxes.
    totals.statement = [this] { return producedTotals(filter(ProducedTotals)); };
    totals.templateName = "cpjghzb";
    totals.columns = {
        counted("g_sn", "产品编号"),  {"g_name", "产品名称"},           quantity("kcsl", "库存数量"),
        quantity("jgsl", "生产数量"), cost("jg_cb", "生产成本", false), cost("zcb", "生产总成本"),
        {"dw_name", "单位"},          {"gg_name", "规格型号"},          {"color_name", "颜色"},
        {"g_sccs", "生产厂商"}};
    // Narrows the documents by product and by unit cost. If a product has one total row at cost 10
    // and another at cost 12, each opens its own documents. The filter is read again from the
    // boxes when the row is opened, not kept from the search.
    totals.detail = [this, value](int row) {
        const db::ResultSet& rows = view(ProducedTotals).query->data();
        view(ProducedTotals).lowerCaption->setText("产品明细：" + value(ProducedTotals, row, "g_name"));
        return producedRowsOf(filter(ProducedTotals), value(ProducedTotals, row, "g_sn"),
                              rows.valueAt(row, rows.columnIndex("jg_cb")).toDouble());
    };
    totals.lowerColumns = {{"jg_scrq", "日期"},
                           counted("gl_djh", "单据号"),
                           {"g_sn", "产品编号"},
                           {"de_name", "生产部门"},
                           quantity("jg_sl", "生产数量"),
                           cost("jg_cb", "生产成本", false),
                           cost("jg_zcb", "生产总成本"),
                           {"ck_name", "入库仓库"},
                           {"jg_checker", "审核人"},
                           {"jg_chkrq", "审核日期"},
                           {"u_name", "经办人"},
                           {"jg_note", "备注"},
                           {"dnote", "说明"}};

    // Both document views show these columns, so the statement of producedBills must deliver them
    // whether it is asked for scrapped goods or not.
    const QList<ColumnSpec> billColumns{
        {"jg_scrq", "开单日期"},         counted("gl_djh", "单据号"),      {"g_sn", "产品编号"},
        {"g_name", "产品名称"},          {"de_name", "生产部门"},          quantity("jg_sl", "生产数量"),
        quantity("jg_bfsl", "报废数量"), cost("jg_cb", "生产成本", false), cost("jg_zcb", "生产总成本"),
        {"ck_name", "入库仓库"},         {"jg_zzdh", "制造单号"},          {"u_name", "经办人"},
        {"jg_checker", "审核人"},        {"jg_chkrq", "审核日期"},         {"jg_note", "备注"}};
    const QList<ColumnSpec> materialColumns{
        counted("pl_gsn", "配料编号"),    {"g_name", "配料名称"},        {"ck_name", "所在仓库"},
        cost("pl_dj", "配料成本", false), quantity("pl_sl", "配料数量"), quantity("pl_zsl", "总数量"),
        cost("pl_zcb", "总成本"),         quantity("kc_sl", "当前库存"), {"dw_name", "单位"},
        {"gg_name", "规格型号"},          {"color_name", "颜色"}};
    for (const bool scrapped : {false, true}) {
        const int index = scrapped ? ScrappedBills : ProducedBills;
        View& bills = view(index);
        // index and scrapped are captured by value, since the lambda runs long after the loop has
        // ended.
        bills.statement = [this, index, scrapped] { return producedBills(filter(index), scrapped); };
        // Set for views whose upper rows each name a document. They are the same six views for
        // which focusedNumber reads gl_djh from the upper grid, so the two places need to agree.
        bills.numberColumn = "gl_djh";
        bills.templateName = "cpjgdjb";
        bills.columns = billColumns;
        // Number, product and pl_flag together pick the materials. pl_flag has no column in the
        // grid, yet the statement must return it; TF_Cpjg_Bf reads it through focusedValue as
        // well.
        bills.detail = [this, value, index](int row) {
            view(index).lowerCaption->setText("生产产品配料信息：" + value(index, row, "g_name"));
            return billMaterials(value(index, row, "gl_djh"), value(index, row, "g_sn"),
                                 value(index, row, "pl_flag"));
        };
        bills.lowerColumns = materialColumns;
    }
}

// ---- tab 2: goods consumed ----

void TF_Cpjgcx::declareConsumed() {
    // The second tab has a total per material and a plain list. The list was added without a lower
    // grid, so it declares neither a detail nor lower columns.
    View& totals = view(ConsumedTotals);
    totals.statement = [this] { return consumedTotals(filter(ConsumedTotals)); };
    totals.templateName = "cpjgplhz";
    totals.printsEmpty = true;
    totals.columns = {
        {"g_name", "配料名称"},           {"dw_name", "单位"},           {"gg_name", "规格型号"},
        {"color_name", "颜色"},           quantity("kc_sl", "当前库存"), counted("pl_gsn", "配料编号"),
        cost("pl_dj", "配料成本", false), quantity("zsl", "配料总数"),   cost("zcb", "成本合计")};
    // Material, unit cost and warehouse identify the total row, and all three narrow the detail;
    // without the warehouse, rows of one material in two warehouses would open the same documents.
    // ck_sn is read from the result although no column shows it.
    totals.detail = [this](int row) {
        const db::ResultSet& rows = view(ConsumedTotals).query->data();
        const auto text = [&rows, row](const char* column) {
            return rows.textAt(row, rows.columnIndex(column));
        };
        view(ConsumedTotals).lowerCaption->setText("配料明细：" + text("pl_gsn") + " " + text("g_name"));
        return consumedRowsOf(filter(ConsumedTotals), text("pl_gsn"),
                              rows.valueAt(row, rows.columnIndex("pl_dj")).toDouble(), text("ck_sn"));
    };
    totals.lowerColumns = {{"jg_scrq", "开单日期"},
                           counted("gl_djh", "单据号"),
                           {"g_sn", "所属产品"},
                           {"product_name", "所属产品名称"},
                           {"de_name", "生产部门"},
                           {"dnote", "说明"},
                           quantity("pl_sl", "配料数"),
                           quantity("pl_zsl", "配料总数"),
                           cost("pl_dj", "配料成本", false),
                           cost("pl_zcb", "配料总成本"),
                           {"ck_name", "出库仓库"},
                           {"u_name", "经办人"},
                           {"a_name", "操作员"},
                           {"pl_note", "备注"}};

    View& details = view(ConsumedDetails);
    details.statement = [this] { return consumedDetails(filter(ConsumedDetails)); };
    details.templateName = "cpjgplmx";
    details.printsEmpty = true;
    details.columns = {{"jg_scrq", "开单日期"},
                       counted("gl_djh", "单据号"),
                       {"g_sn", "所属产品"},
                       {"pl_gsn", "配料编号"},
                       {"g_name", "配料名称"},
                       {"de_name", "生产部门"},
                       {"dnote", "说明"},
                       quantity("pl_sl", "配料数量"),
                       cost("pl_dj", "配料成本", false),
                       quantity("pl_zsl", "配料总数"),
                       cost("pl_zcb", "配料总成本"),
                       {"ck_name", "出库仓库"},
                       {"u_name", "经办人"},
                       {"a_name", "操作员"},
                       {"pl_note", "备注"}};
}

// ---- tab 3: by department ----

void TF_Cpjgcx::declareDepartments() {
    // Same row reader as in declareProduced, declared again because that one is local to its
    // method.
    const auto value = [this](int index, int row, const char* column) {
        const db::ResultSet& rows = view(index).query->data();
        return rows.textAt(row, rows.columnIndex(column));
    };
    // The three department views set both flags, whereas the consumed goods set printsEmpty alone.
    for (int index : {int(DeptStatistics), int(DeptProducts), int(DeptMaterials)}) {
        view(index).printsEmpty = true;
        view(index).exportsEmpty = true;
    }
    // The statistics have no lower grid: a row is the end of the path here, while the products and
    // materials below lead on to their documents.
    View& statistics = view(DeptStatistics);
    statistics.statement = [this] { return departmentStatistics(filter(DeptStatistics)); };
    statistics.templateName = "cpjgbmsc";
    statistics.columns = {counted("de_name", "部门名称"),
                          {"g_sn", "商品编号"},
                          {"g_name", "商品名称"},
                          {"g_lx", "类型"},
                          {"plflag", "备注"},
                          {"gg_name", "规格型号"},
                          {"dw_name", "单位"},
                          quantity("zsl", "发生数"),
                          amount("zcb", "发生成本"),
                          quantity("bfsl", "报废数量"),
                          quantity("ljsl", "累计数量")};

    View& products = view(DeptProducts);
    products.statement = [this] { return departmentProducts(filter(DeptProducts)); };
    products.templateName = "cpjgbmcp";
    products.columns = {
        counted("de_name", "部门名称"), {"g_sn", "产品编号"},         {"g_name", "产品名称"},
        {"gg_name", "规格型号"},        {"dw_name", "单位"},          {"color_name", "颜色"},
        quantity("zsl", "生产总量"),    quantity("bfsl", "报废数量"), cost("zcb", "生产成本")};
    // The caption shows the names, but the detail is selected by the codes de_sn and g_sn, so two
    // departments or goods of the same name stay apart. de_sn has no grid column and must still be
    // in the result.
    products.detail = [this, value](int row) {
        view(DeptProducts)
            .lowerCaption->setText("部门产品详细信息：" + value(DeptProducts, row, "de_name") + " " +
                                   value(DeptProducts, row, "g_name"));
        return departmentProductRows(filter(DeptProducts), value(DeptProducts, row, "de_sn"),
                                     value(DeptProducts, row, "g_sn"));
    };
    products.lowerColumns = {counted("gl_djh", "单据号"),
                             {"jg_scrq", "生产日期"},
                             {"g_sn", "产品编号"},
                             quantity("jg_sl", "生产数量"),
                             quantity("jg_bfsl", "报废数量"),
                             cost("jg_zcb", "成本"),
                             {"ck_name", "仓库名称"},
                             {"u_name", "经办人"},
                             {"a_name", "操作员"},
                             {"jg_note", "备注"}};

    View& materials = view(DeptMaterials);
    materials.statement = [this] { return departmentMaterials(filter(DeptMaterials)); };
    materials.templateName = "cpjgbmcl";
    materials.columns = {counted("de_name", "部门名称"), {"pl_gsn", "材料编号"},   {"g_name", "材料名称"},
                         {"gg_name", "规格型号"},        {"dw_name", "单位"},      {"color_name", "颜色"},
                         quantity("zsl", "材料数量"),    cost("zcb", "材料总成本")};
    // Works like the product detail, with the material code pl_gsn in place of g_sn.
    materials.detail = [this, value](int row) {
        view(DeptMaterials)
            .lowerCaption->setText("部门材料详细信息：" + value(DeptMaterials, row, "de_name") + " " +
                                   value(DeptMaterials, row, "g_name"));
        return departmentMaterialRows(filter(DeptMaterials), value(DeptMaterials, row, "de_sn"),
                                      value(DeptMaterials, row, "pl_gsn"));
    };
    materials.lowerColumns = {
        counted("gl_djh", "单据号"),    {"jg_scrq", "生产日期"},    {"g_sn", "产品编号"},
        {"g_name", "产品名称"},         {"gg_name", "产品规格"},    {"dw_name", "单位"},
        quantity("pl_zsl", "材料数量"), cost("pl_zcb", "材料成本"), {"ck_name", "仓库名称"},
        {"u_name", "经办人"},           {"a_name", "操作员"},       {"jg_note", "备注"}};
}

// ---- tab 4: production receipts and returns ----

namespace {

// Used by the ledgers of receipts and of requisitions. Both statements must therefore return the
// same field names, down to ghs_name for the department; they differ in the field of the document
// kind, scnote or lynote, and in the caption of the department.
QList<ColumnSpec> ledgerColumns(const char* departmentCaption, const char* kindColumn) {
    return {counted("gl_djh", "单据号"), {"gl_kdrq", "开单日期"},  {"g_sn", "商品编号"},
            {"g_name", "商品名称"},      {"dw_name", "单位"},      {"gg_name", "规格型号"},
            {"color_name", "颜色"},      {kindColumn, "单据类型"}, cost("gl_dj", "单价", false),
            quantity("gl_sl", "数量"),   cost("gl_zje", "总成本"), {"ghs_name", departmentCaption},
            {"ck_name", "仓库"},         {"gc_name", "商品类别"},  {"gl_checker", "审核人"},
            {"gl_chkrq", "审核日期"},    {"u_name", "经办人"},     {"a_name", "操作员"},
            {"gl_note", "备注"}};
}

} // namespace

// The fourth tab shows receipts as documents, as totals by department and goods, and as a ledger.
// The three statements get the same filter, including the kind from the menu and the conditions of
// the dialog.
void TF_Cpjgcx::declareReceipts() {
    const auto value = [this](int index, int row, const char* column) {
        const db::ResultSet& rows = view(index).query->data();
        return rows.textAt(row, rows.columnIndex(column));
    };
    View& bills = view(ReceiptBills);
    bills.statement = [this] { return receiptBills(filter(ReceiptBills)); };
    bills.numberColumn = "gl_djh";
    bills.templateName = "scrkdjb";
    bills.lowerCaption->setText("单据详细信息：");
    bills.columns = {counted("gl_djh", "单据号"), {"sc_rq", "生产日期"},    {"scnote", "单据类型"},
                     quantity("zsl", "生产数量"), cost("zje", "生产成本"),  {"de_name", "生产部门"},
                     {"ck_name", "仓库名称"},     {"sc_checker", "审核人"}, {"sc_chkrq", "审核日期"},
                     {"u_name", "经办人"},        {"a_name", "操作员"},     {"sc_note", "备注"}};
    // The lines are fetched by document number alone, so neither the keyword nor the period
    // narrows what the lower grid shows.
    bills.detail = [value](int row) { return receiptLines(value(ReceiptBills, row, "gl_djh")); };
    bills.lowerColumns = {counted("g_sn", "商品编号"),  {"g_name", "商品名称"},
                          {"gg_name", "规格型号"},      {"dw_name", "单位"},
                          cost("sc_dj", "单价", false), quantity("sc_sl", "生产数量"),
                          cost("sc_zje", "生产成本"),   {"sc_bz", "备注"}};

    View& totals = view(ReceiptTotals);
    totals.statement = [this] { return receiptTotals(filter(ReceiptTotals)); };
    totals.templateName = "scrkhzb";
    totals.columns = {counted("de_name", "生产部门"), {"g_sn", "商品编号"},        {"g_name", "商品名称"},
                      {"gc_name", "商品类别"},        {"dw_name", "单位"},         {"gg_name", "规格型号"},
                      {"color_name", "颜色"},         quantity("zsl", "生产数量"), cost("zje", "总成本")};
    // Department and goods pick the rows of a total, and the filter goes along so that the detail
    // keeps to the same period, kind and conditions.
    totals.detail = [this, value](int row) {
        view(ReceiptTotals)
            .lowerCaption->setText(value(ReceiptTotals, row, "de_name") + "--" +
                                   value(ReceiptTotals, row, "g_name"));
        return receiptRowsOf(filter(ReceiptTotals), value(ReceiptTotals, row, "de_sn"),
                             value(ReceiptTotals, row, "g_sn"));
    };
    totals.lowerColumns = {
        counted("gl_djh", "单据号"),  {"sc_rq", "生产日期"},     cost("sc_dj", "单价", false),
        quantity("scsl", "生产数量"), cost("sczje", "生产成本"), {"de_name", "部门名称"},
        {"ck_name", "仓库"},          {"gc_name", "商品类别"},   {"sc_checker", "审核人"},
        {"sc_chkrq", "审核日期"},     {"u_name", "经办人"},      {"a_name", "操作员"},
        {"sc_note", "备注"}};

    // Each row carries its own document number, so the ledger needs no lower grid to lead to a
    // document.
    View& ledger = view(ReceiptLedger);
    ledger.statement = [this] { return receiptLedger(filter(ReceiptLedger)); };
    ledger.numberColumn = "gl_djh";
    ledger.templateName = "scrkmxb";
    ledger.columns = ledgerColumns("生产部门", "scnote");
}

// ---- tab 5: requisitions, returns and scraps ----

void TF_Cpjgcx::declareRequisitions() {
    // Repeats the pattern of the receipts for the documents of departments; a change to the one
    // usually has a counterpart in the other.
    const auto value = [this](int index, int row, const char* column) {
        const db::ResultSet& rows = view(index).query->data();
        return rows.textAt(row, rows.columnIndex(column));
    };
    View& bills = view(RequisitionBills);
    bills.statement = [this] { return requisitionBills(filter(RequisitionBills)); };
    bills.numberColumn = "gl_djh";
    bills.templateName = "bmlydjb";
    bills.lowerCaption->setText("单据详细信息：");
    bills.columns = {counted("gl_djh", "单据号"), {"ly_rq", "开单日期"},    {"lynote", "单据类型"},
                     quantity("zsl", "数量"),     cost("ly_zje", "总成本"), {"de_name", "部门名称"},
                     {"ck_name", "仓库"},         {"ly_checker", "审核人"}, {"ly_chkrq", "审核日期"},
                     {"u_name", "经办人"},        {"a_name", "操作员"},     {"ly_note", "备注"}};
    // As with the receipts, the number alone selects the lines.
    bills.detail = [value](int row) { return requisitionLines(value(RequisitionBills, row, "gl_djh")); };
    bills.lowerColumns = {counted("g_sn", "商品编号"), {"g_name", "商品名称"},   {"gg_name", "规格型号"},
                          {"color_name", "颜色"},      {"dw_name", "单位"},      cost("ly_dj", "单价", false),
                          quantity("ly_sl", "数量"),   cost("ly_zje", "总成本"), {"t_ph", "备注"}};

    View& totals = view(RequisitionTotals);
    totals.statement = [this] { return requisitionTotals(filter(RequisitionTotals)); };
    totals.templateName = "bmlyhzb";
    totals.columns = {counted("de_name", "单位名称"), {"g_sn", "商品编号"},    {"g_name", "商品名称"},
                      {"gc_name", "商品类别"},        {"dw_name", "单位"},     {"gg_name", "规格型号"},
                      {"color_name", "颜色"},         quantity("zsl", "数量"), cost("zje", "总成本")};
    // de_sn and g_sn select the rows while the caption shows the names. The number of the row
    // focused in the lower grid is what focusedNumber returns for this view.
    totals.detail = [this, value](int row) {
        view(RequisitionTotals)
            .lowerCaption->setText("单据详细信息：" + value(RequisitionTotals, row, "de_name") + "--" +
                                   value(RequisitionTotals, row, "g_name"));
        return requisitionRowsOf(filter(RequisitionTotals), value(RequisitionTotals, row, "de_sn"),
                                 value(RequisitionTotals, row, "g_sn"));
    };
    totals.lowerColumns = {counted("gl_djh", "单据号"),
                           {"ly_rq", "开单日期"},
                           {"ck_name", "仓库"},
                           {"de_name", "部门名称"},
                           cost("ly_dj", "单价", false),
                           quantity("ly_sl", "数量"),
                           amount("ly_zje", "总成本"),
                           {"ly_checker", "审核人"},
                           {"ly_chkrq", "审核日期"},
                           {"gc_name", "商品类别"},
                           {"u_name", "经办人"},
                           {"a_name", "操作员"},
                           {"t_ph", "备注"}};

    View& ledger = view(RequisitionLedger);
    ledger.statement = [this] { return requisitionLedger(filter(RequisitionLedger)); };
    ledger.numberColumn = "gl_djh";
    ledger.templateName = "bmlymxb";
    ledger.columns = ledgerColumns("部门名称", "lynote");
}

// ---- tab 6: piece wages ----

void TF_Cpjgcx::declareWages() {
    // The sixth tab has two lists without a lower grid and without a document number column. g_rgf
    // is a rate per piece and is therefore written out instead of built with amount(), which would
    // add a sum.
    View& details = view(WageDetails);
    details.statement = [this] { return wageDetails(filter(WageDetails)); };
    details.templateName = "cpjggzmxb";
    details.columns = {counted("gl_djh", "单据号"),   {"jg_scrq", "加工日期"},
                       {"g_sn", "产品编号"},          {"g_name", "产品名称"},
                       {"gg_name", "规格型号"},       {"g_rgf", "加工单价", forms::ColumnFormat::Money},
                       quantity("jg_sl", "加工数量"), amount("zjgf", "加工费"),
                       {"de_name", "部门名称"},       {"u_name", "业务员"},
                       {"a_name", "操作员"}};

    View& totals = view(WageTotals);
    totals.statement = [this] { return wageTotals(filter(WageTotals)); };
    totals.templateName = "cpjggzhzb";
    totals.columns = {counted("g_sn", "产品编号"), {"g_name", "产品名称"},
                      {"gg_name", "规格型号"},     {"g_rgf", "计件单价", forms::ColumnFormat::Money},
                      quantity("zsl", "总数量"),   cost("zcb", "总费用"),
                      {"de_name", "部门名称"}};
}

void TF_Cpjgcx::addDocumentMenu(int index) {
    ui::Grid* grid = view(index).grid;
    // The document commands take the place of the frame's export item on these grids.
    disconnect(grid, &ui::Grid::rightClicked, nullptr, nullptr);
    // Both grids offer the same three commands and enable those that fit: cancelling and scrapping
    // for documents, deleting a scrap for scraps. The right to cancel is not tested here, because
    // btnUncheckClick returns when its button is disabled.
    connect(grid, &ui::Grid::rightClicked, this, [this, index](const QPoint& at) {
        PopupMenu1->clear();
        const bool bills = index == ProducedBills;
        PopupMenu1->addAction("取消审核(&Y)", this, &TF_Cpjgcx::btnUncheckClick)->setEnabled(bills);
        PopupMenu1->addAction("产品报废(&Z)", this, &TF_Cpjgcx::btnCpbfClick)->setEnabled(bills);
        PopupMenu1->addAction("删除报废(&Z)", this, &TF_Cpjgcx::btnRDeleBfClick)->setEnabled(!bills);
        // popup returns at once and the menu stays open after this handler ends, so it has to be a
        // lasting object, not a local one.
        PopupMenu1->popup(at);
    });
}

// ---- filters and tabs ----

int TF_Cpjgcx::tabOfView(int index) const {
    // group() is not const, hence the cast; the group is only read. A view outside the groups
    // gives -1, and filter() then sets nothing but the period.
    for (int tab = 0; tab < tabs_.size(); ++tab)
        if (const_cast<TF_Cpjgcx*>(this)->group(tabs_[tab]).views.contains(index)) return tab;
    return -1;
}

// Starts from an empty filter and sets the period plus the fields the view's tab has boxes for.
// Fields left alone keep their defaults, so a value typed on one tab does not reach another tab's
// statement. The view is given by index and need not be the current one.
ProductionFilter TF_Cpjgcx::filter(int index) const {
    ProductionFilter f;
    f.begin = periodBegin(index);
    f.end = periodEnd(index);
    switch (tabOfView(index)) {
    case ProducedTab:
        f.keyword = keyword(tKey);
        f.handler = ui::comboCode(comUser);
        break;
    case ConsumedTab:
        f.keyword = keyword(tKey2);
        break;
    case DepartmentTab:
        f.department = ui::comboCode(comDept);
        break;
    case ReceiptTab:
    case RequisitionTab: {
        // Both tabs fill the same fields but keep separate boxes and kinds. advanced_ is a single
        // set of conditions for the two, which cxPageChange empties when either tab is entered.
        // The department is not taken from it but from the tab's own box.
        const bool receipts = tabOfView(index) == ReceiptTab;
        f.keyword = keyword(receipts ? tkey3 : tkey5);
        f.department = ui::comboCode(receipts ? comDeptcx : comDept5);
        f.kind = receipts ? receiptKind_ : requisitionKind_;
        f.warehouse = advanced_.warehouse;
        f.operatorName = advanced_.operatorName;
        f.goodsClass = advanced_.goodsClass;
        f.handler = advanced_.handler;
        break;
    }
    case WageTab:
        f.keyword = keyword(tkey6);
        f.department = ui::comboCode(comDept6);
        break;
    default:
        break;
    }
    return f;
}

// tKey and tkey6 are emptied here because cxPageChange leaves them alone; it empties the other
// three when their tab is entered. Kinds and advanced conditions go back to none, so the window
// does not reopen with conditions that no box shows.
void TF_Cpjgcx::activated() {
    tKey->clear();
    tkey6->clear();
    receiptKind_.clear();
    requisitionKind_.clear();
    advanced_ = ProductionFilter();
    forms::fillUserCombo(comUser, QString(), "所有经办人");
    comUser->setCurrentIndex(0);
    // The four boxes get the same list from jxc_dept and are put on their first entry.
    for (QComboBox* box : {comDept, comDeptcx, comDept5, comDept6}) {
        forms::fillCxComboAll(box, "jxc_dept", "de_name", "所有部门", "de_name", "de_sn");
        box->setCurrentIndex(0);
    }
    // The first tab opens on its documents rather than on the totals named first in its group.
    chooseView(ProducedBills, true);
    chooseView(ConsumedTotals, true);
    const business::SystemParams& params = business::systemParams();
    // System parameters decide whether the receipts and the piece wages are offered at all. The
    // pages are hidden, not removed, so the tab indexes stay as tabs_ has them.
    cxTab->setTabVisible(ReceiptTab, business::isOn(params.cs_posblur));
    cxTab->setTabVisible(WageTab, business::isOn(params.cs_rgf));
    // One entry for each tab with documents to cancel. For receipts and requisitions either of two
    // rights is enough to enable the button.
    mayCancel_[ProducedTab] = business::hasRight("scjg", 26);
    mayCancel_[ReceiptTab] = business::hasRight("scjg", 30) || business::hasRight("scjg", 32);
    mayCancel_[RequisitionTab] = business::hasRight("scjg", 31) || business::hasRight("scjg", 33);
    // Printed lists and opened documents can show costs, so both buttons depend on the right to
    // see cost prices. showButtonsOfTab changes the visibility of btnView but not this state.
    const bool prices = params.canSeeCostPrice;
    btn_Prin->setEnabled(prices);
    btnView->setEnabled(prices);
    // Called directly, since cxPageChange returns early while the form is being activated.
    showButtonsOfTab(ProducedTab);
}

// Viewing and cancelling belong to the tabs with documents, the kind menu and the dialog to
// receipts and requisitions, and btnAll to the first two tabs.
void TF_Cpjgcx::showButtonsOfTab(int tab) {
    const bool documents = tab == ProducedTab || tab == ReceiptTab || tab == RequisitionTab;
    btnView->setVisible(documents);
    btnUncheck->setVisible(documents);
    // The test of documents comes first, so mayCancel_ is read just for the three tabs that
    // activated() sets.
    btnUncheck->setEnabled(documents && mayCancel_[tab]);
    btnAll->setVisible(tab == ProducedTab || tab == ConsumedTab);
    btnCpbf->setVisible(tab == ProducedTab);
    btnDjgl->setVisible(tab == ReceiptTab || tab == RequisitionTab);
    btnGjcx->setVisible(tab == ReceiptTab || tab == RequisitionTab);
}

void TF_Cpjgcx::cxPageChange(int tab) {
    // QTabWidget reports -1 when no page is current. During activation the boxes are still being
    // filled, so a search would run with unfinished conditions.
    if (activating() || tab < 0 || tab >= tabs_.size()) return;
    showButtonsOfTab(tab);
    const QList<int>& views = group(tabs_[tab]).views;
    const int first = views.first();
    switch (tab) {
    case ProducedTab:
        // Returning to the first tab keeps its keyword, period and view and merely searches again
        // with them. The other tabs start afresh on their first view below.
        searchCurrent();
        return;
    case ConsumedTab:
        tKey2->clear();
        break;
    case ReceiptTab:
    case RequisitionTab:
        (tab == ReceiptTab ? tkey3 : tkey5)->clear();
        // The label belongs to the receipts; the caption fits ReceiptBills, the view chosen on
        // entry.
        lblKey3->setText("单据编号信息：");
        advanced_ = ProductionFilter();
        break;
    default:
        break;
    }
    // View and period have to be settled before the search, which reads them through filter().
    // Entering the consumed goods, for example, chooses ConsumedTotals, resets its period and then
    // runs its statement.
    chooseView(first, true);
    resetPeriod(first);
    search(first);
}

void TF_Cpjgcx::viewChosen(int index) {
    // On the receipt tab the caption tells what the keyword is matched against: the document
    // number for the documents, the goods for totals and ledger. The other tabs have fixed
    // captions.
    if (tabOfView(index) == ReceiptTab)
        lblKey3->setText(index == ReceiptBills ? "单据编号信息：" : "商品名称编号：");
}

// The kind is remembered for the tab, not for one view, so it goes on applying when the user moves
// from documents to totals or ledger. An empty kind lifts the restriction.
void TF_Cpjgcx::chooseKind(int tab, const QString& kind) {
    (tab == ReceiptTab ? receiptKind_ : requisitionKind_) = kind;
    searchCurrent();
}

void TF_Cpjgcx::btnAllClick() {
    const int index = currentView();
    const int tab = tabOfView(index);
    // The other tabs hide the button; the test also keeps the choice of keyword box below to two
    // cases.
    if (tab != ProducedTab && tab != ConsumedTab) return;
    (tab == ProducedTab ? tKey : tKey2)->clear();
    // The keyword is dropped and the period widened before searching. On the first tab the person
    // chosen in comUser still applies, because filter() goes on reading that box.
    setPeriod(index, allTimeBegin, allTimeEnd);
    search(index);
}

void TF_Cpjgcx::btnGjcxClick() {
    const int tab = cxTab->currentIndex();
    if (tab != ReceiptTab && tab != RequisitionTab) return;
    business::Session& session = business::session();
    // The dialog reports back through the session. Both fields are emptied first, so that a 1 left
    // by an earlier dialog is not taken for a confirmation of this one.
    session.dialogKey.clear();
    session.dialogExtra.clear();
    ui::openForm("TF_Cpjgcx_Cx");
    // The choices are read from the dialog's own controls after it has closed, so the registry
    // must still hold the form at this point.
    auto* dialog = ui::FormRegistry::instance().formAs<TF_Cpjgcx_Cx>("TF_Cpjgcx_Cx");
    if (dialog && session.dialogExtra == "1") {
        const int index = currentView();
        setPeriod(index, dialog->tdate1->date(), dialog->tdate2->date());
        const QString warehouse = ui::comboCode(dialog->comCk);
        // The dialog's entries for everything, code -1 and the text of all operators, become empty
        // strings here, which is how an unset condition looks in a default ProductionFilter.
        advanced_.warehouse = warehouse == "-1" ? QString() : warehouse;
        const QString handler = ui::comboCode(dialog->comUser);
        advanced_.handler = handler == "-1" ? QString() : handler;
        const QString operatorName = dialog->comAdmin->currentText();
        advanced_.operatorName = operatorName == "所有操作员" ? QString() : operatorName;
        // The goods class comes from the session, not from a control of the dialog.
        advanced_.goodsClass = session.dialogKey;
        // The department goes into the tab's own box, where filter() reads it and the user can see
        // it. A code the box does not hold puts it back on its first entry.
        QComboBox* department = tab == ReceiptTab ? comDeptcx : comDept5;
        if (!ui::selectComboCode(department, ui::comboCode(dialog->comDept))) department->setCurrentIndex(0);
        search(index);
    }
    // The goods class has been copied by now; emptying the key keeps it from reaching the next
    // dialog that uses the field.
    session.dialogKey.clear();
}

// ---- documents ----

QString TF_Cpjgcx::focusedValue(int index, const char* column) const {
    // Gives an empty text when no row is focused, the query is not open, or the focused row lies
    // beyond the records. The scrap dialog relies on this too, so callers treat empty as nothing
    // chosen.
    const View& v = view(index);
    const int row = v.grid->focusedRow();
    if (row < 0 || !v.query->isOpen() || row >= v.query->recordCount()) return QString();
    return v.query->data().textAt(row, v.query->data().columnIndex(column));
}

QString TF_Cpjgcx::lowerValue(int index, const char* column) const {
    const View& v = view(index);
    // Views without a lower grid have a null lower, so that is tested before anything is read
    // through it.
    if (!v.lower || !v.lowerQuery->isOpen()) return QString();
    const int row = v.lower->focusedRow();
    if (row < 0 || row >= v.lowerQuery->recordCount()) return QString();
    return v.lowerQuery->data().textAt(row, v.lowerQuery->data().columnIndex(column));
}

// The number comes from the upper grid where each row is a document and from the lower grid for
// the two summaries. Views that are not named here give an empty number, even where a column shows
// gl_djh, as in ConsumedDetails.
QString TF_Cpjgcx::focusedNumber() const {
    const int index = currentView();
    switch (index) {
    case ProducedBills:
    case ScrappedBills:
    case ReceiptBills:
    case ReceiptLedger:
    case RequisitionBills:
    case RequisitionLedger:
        return focusedValue(index, "gl_djh");
    case ReceiptTotals:
    case RequisitionTotals:
        return lowerValue(index, "gl_djh");
    default:
        return QString();
    }
}

void TF_Cpjgcx::btnUncheckClick() {
    // The popup menu calls this method directly, so the disabled button alone would not stop an
    // operator without the right.
    if (!btnUncheck->isEnabled()) return;
    const int index = currentView();
    // Cancelling works on the document lists alone; summaries and ledgers get a message, since the
    // button is visible there as well.
    if (index != ProducedBills && index != ReceiptBills && index != RequisitionBills) {
        ui::showInfo("取消审核操作只能在“单据表”进行。");
        return;
    }
    // A department scrap is not cancelled here.
    if (index == RequisitionBills && focusedNumber().startsWith("LF")) return;
    // The cancelling itself is left to the base form; this method only decides whether it may
    // start.
    forms::QueryForm::btnUncheckClick();
}

void TF_Cpjgcx::btnCpbfClick() {
    // The button stays visible on all views of the first tab, so the view is tested here.
    if (currentView() != ProducedBills) {
        ui::showInfo("只能在单据表中进行报废操作！");
        return;
    }
    // The dialog copies the focused row itself, so this makes sure there is one. After a
    // successful scrap the dialog also starts the new search, which is why nothing follows the
    // call below.
    if (focusedValue(ProducedBills, "gl_djh").isEmpty()) return;
    ui::openForm("TF_Cpjg_Bf");
}

void TF_Cpjgcx::btnRDeleBfClick() {
    if (currentView() != ScrappedBills) return;
    // Number and product are read before the question is asked, so the removal concerns the row
    // the question named even if the focus moves meanwhile.
    const QString number = focusedValue(ScrappedBills, "gl_djh");
    const QString goods = focusedValue(ScrappedBills, "g_sn");
    if (number.isEmpty()) return;
    if (!ui::askYesNo("您的操作将删除当前选中商品的报废信息：" + number + "，确认吗？")) return;
    // A refusal is shown and the list stays as it was; after a successful removal the scraps are
    // searched again so that the row disappears.
    try {
        business::removeScrap(number, goods);
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        return;
    }
    search(ScrappedBills);
}

} // namespace outsourcing
