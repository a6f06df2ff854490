/*
 * Shows one employee's work as a salesman and lets the user pick that employee from an embedded
 * panel. The panel lists employees by keyword and emits the chosen code, which the form passes to
 * showRecord. OverviewForm drives the rest through the overrides here, which supply the labels,
 * amounts, document and diary statements and the note for a given code. Most of these delegate to
 * the shared functions of the sales overviews or read jxc_user directly.
 */
#include "sales/ywygl.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "forms/conditions.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/openform.h"
#include "sales/overviews.h"
#include "schema/datamodule.h"

#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace sales {

using forms::ColumnFormat;
using forms::PriceTag;

// Builds the panel hidden; showFiltered brings it up. The button and the activation of a grid row
// both end in choose, which takes the focused row, so the row number from the signal is ignored.
EmployeePanel::EmployeePanel(QWidget* parent) : QFrame(parent) {
    setObjectName("pnlYwy");
    setFrameShape(QFrame::StyledPanel);
    list_.setConnection(&schema::database());
    auto* layout = new QVBoxLayout(this);
    grid = new ui::Grid(this);
    grid->setObjectName("gridYwy");
    grid->setQuery(&list_);
    layout->addWidget(grid, 1);
    btnOK = ui::makeButton(this, "确定(F5)", "btnGhs1OK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnGhs1Exit");
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(btnOK, &QPushButton::clicked, this, &EmployeePanel::choose);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::hide);
    connect(grid, &ui::Grid::rowActivated, this, [this](int) { choose(); });
    hide();
}

void EmployeePanel::showFiltered(const QString& key) {
    forms::Conditions where;
    where.add("coalesce(u_name, '')<>''");
    where.keyword({"u_name", "u_jm", "u_sn"}, key);
    // u_sn is not among the displayed columns but has to stay in the select, because choose reads
    // it from the grid.
    list_.setStatement(
        where.statement("select id, u_sn, u_name, u_duty, u_tele, u_address from jxc_user", " order by id"));
    list_.open();
    grid->refresh();
    forms::applyColumns(
        grid,
        {{"u_name", "员工姓名"}, {"u_duty", "职务"}, {"u_tele", "联系电话"}, {"u_address", "联系地址"}});
    show();
    // Puts the panel above sibling widgets that might cover it.
    raise();
}

// Without a focused row or with an empty list nothing happens and the panel stays open. Otherwise
// the code is read first and the panel hidden before the signal, so the receiver runs with the
// panel already gone.
void EmployeePanel::choose() {
    const int row = grid->focusedRow();
    if (row < 0 || list_.recordCount() == 0) return;
    const QString code = grid->value(row, "u_sn").toString();
    hide();
    emit chosen(code);
}

// Uses the panel's own name condition and id order, so the result does not depend on the keyword
// currently filtering the list.
QString EmployeePanel::firstCode() {
    return schema::getValue(
        db::Statement("select u_sn from jxc_user where coalesce(u_name, '')<>'' order by id limit 1"));
}

// The six captions stand in the order of the Label enum, whose values serve as indexes: Name is 0,
// Purchases 4 and Sales 5. Changing one order means changing the other.
TF_Ywygl::TF_Ywygl(QWidget* parent)
    : forms::OverviewForm(parent, "TF_Ywygl", "业务员管理",
                          {"输入业务员姓名：",
                           "业务员管理",
                           "业务员业绩",
                           {"员工姓名", "员工职务", "联系电话", "联系地址", "采购金额", "销售金额"},
                           "单据记录",
                           "备注/日志",
                           "采购/销售情况",
                           "日志",
                           "TF_Ywyrz_Add",
                           "TF_Ywyrz_Modi",
                           "您确定要删除该日志信息吗！",
                           // The documents are purchases and sales: their amounts need both rights.
                           PriceTag::Profit}) {
    pnlYwy = new EmployeePanel(this);
    // The cast is unchecked and relies on the base form having a QVBoxLayout; position 2 counts
    // the items the base has already added.
    static_cast<QVBoxLayout*>(layout())->insertWidget(2, pnlYwy);
    connect(pnlYwy, &EmployeePanel::chosen, this, [this](const QString& code) { showRecord(code); });
    connect(btnManage, &QPushButton::clicked, this, &TF_Ywygl::btnYwyglClick);
    menuResults = new QMenu(btnExtra);
    menuResults->addAction("采购业绩 (&Y)", this, [this] { openStatistics("TF_Ywycgtj"); });
    menuResults->addAction("销售业绩(&Z)", this, [this] { openStatistics("TF_Ywyxstj"); });
    btnExtra->setMenu(menuResults);
}

void TF_Ywygl::showPanel(const QString& key) {
    pnlYwy->showFiltered(key);
}

void TF_Ywygl::hidePanel() {
    pnlYwy->hide();
}

// isHidden reflects only the panel's own state, whereas isVisible would also be false while the
// form itself is not on screen.
bool TF_Ywygl::panelShown() const {
    return !pnlYwy->isHidden();
}

void TF_Ywygl::btnGhs1OKClick() {
    pnlYwy->choose();
}

void TF_Ywygl::searchYwy() {
    search(documentsView);
}

QString TF_Ywygl::firstCode() {
    return pnlYwy->firstCode();
}

QStringList TF_Ywygl::recordLabels(const QString& code) {
    const db::ResultSet row = schema::database().select(db::Statement(
        "select u_name, u_duty, u_tele, u_address from jxc_user where u_sn=? order by id limit 1", {code}));
    // An unknown code still yields four texts, one for each label from Name to Address, so the old
    // ones are blanked.
    if (row.isEmpty()) return {QString(), QString(), QString(), QString()};
    return {row.textAt(0, 0), row.textAt(0, 1), row.textAt(0, 2), row.textAt(0, 3)};
}

// Each amount depends on its own right, cost prices for purchases and sales prices for sales.
// Without the right the label is set to empty, so no figure of the previous employee remains.
void TF_Ywygl::showAmounts() {
    const SalesmanTotals totals = salesmanTotals(shownCode());
    setAmountLabel(Purchases,
                   forms::mayShow(PriceTag::CostPrice) ? forms::hashAmount(totals.purchases) : QString());
    setAmountLabel(Sales, forms::mayShow(PriceTag::SalesPrice) ? forms::hashAmount(totals.sales) : QString());
}

db::Statement TF_Ywygl::documents(const QString& code) const {
    return salesmanDocuments(code);
}

QList<forms::ColumnSpec> TF_Ywygl::lineColumns() const {
    // The tax columns need tax entry on for both price rights; the price columns both rights.
    const bool tax = business::isOnFor(business::systemParams().cs_hs, "all");
    QList<forms::ColumnSpec> columns{
        {"g_sn", "商品编号"},
        {"g_name", "商品名称"},
        {"dw_name", "单位"},
        {"gl_dj", "单价", ColumnFormat::Money, PriceTag::Profit},
        {"gl_sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum}};
    // The four tax columns go between quantity and total, making ten columns instead of six.
    if (tax)
        columns << forms::ColumnSpec{"gl_je", "金额", ColumnFormat::Money, PriceTag::None, ui::Summary::Sum}
                << forms::ColumnSpec{"gl_tax", "税率"}
                << forms::ColumnSpec{"gl_taxdj", "含税单价", ColumnFormat::Money}
                << forms::ColumnSpec{"gl_taxje", "税额", ColumnFormat::Money, PriceTag::None,
                                     ui::Summary::Sum};
    columns << forms::ColumnSpec{"gl_zje", "总金额", ColumnFormat::Money, PriceTag::Profit, ui::Summary::Sum};
    return columns;
}

db::Statement TF_Ywygl::documentLines(const QString& number) const {
    // The sales:: qualifier is needed: the plain name would find this method itself and recurse
    // without end.
    return sales::documentLines(number);
}

QString TF_Ywygl::readNote(const QString& code) const {
    return schema::getValue(
        db::Statement("select u_note from jxc_user where u_sn=? order by id limit 1", {code}));
}

void TF_Ywygl::writeNote(const QString& code, const QString& note) {
    saveEmployeeNote(code, note);
}

db::Statement TF_Ywygl::logStatement(const QString& code) const {
    return diaryList(code);
}

QList<forms::ColumnSpec> TF_Ywygl::logColumns() const {
    return {{"rz_rq", "日期", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
            {"rz_note", "内容"}};
}

void TF_Ywygl::deleteLogEntry(qint64 id) {
    deleteDiaryEntry(id);
}

void TF_Ywygl::btnYwyglClick() {
    ui::openForm("TF_User");
}

// Hands over the name shown on the form, not the employee code. The scope has to exist before
// openForm so that the statistics form finds the name in dialogRef.
void TF_Ywygl::openStatistics(const QString& form) {
    business::DialogScope scope{{&business::Session::dialogRef, labelText(Name)}};
    ui::openForm(form);
}

} // namespace sales
