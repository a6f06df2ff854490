/*
 * Runs the register of goods sent out for repair, with its dialogs for adding, changing and taking
 * back. The list form holds the tab and the focused row; the change and take-back dialogs find
 * that form through the registry and read the focused record from the database again. Each dialog
 * writes through a repair function, shows a business::Refusal and stays unaccepted, or else runs
 * the list's search() again so the register shows the result.
 */
#include "sales/fcwxgl.h"

#include "business/refusal.h"
#include "business/session.h"
#include "business/stock.h"
#include "forms/billprint.h"
#include "forms/columns.h"
#include "forms/combofill.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/daterange.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "sales/customerpanel.h"
#include "sales/repairs.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace sales {

namespace {

QString dateText(const QDate& date) {
    return date.toString("yyyy-MM-dd");
}

// The result can be null, so callers test it before use.
TF_Fcwxgl* registerForm() {
    return ui::FormRegistry::instance().formAs<TF_Fcwxgl>("TF_Fcwxgl");
}

// The focused row of the register's list.
db::ResultSet focusedRepair() {
    TF_Fcwxgl* form = registerForm();
    // Without a form or a focused row the id is 0. Callers test the result for emptiness before
    // they read a field.
    const qlonglong id = form ? form->focusedId() : 0;
    // The left joins keep the repair row even when it names no customer or its goods record is
    // gone; the joined names are then null.
    return schema::database().select(db::Statement(
        "select w.*, g.g_name, k.kh_name from jxc_fcwxd w left join jxc_goods g on g.g_sn=w.g_sn left join "
        "jxc_khxx k on k.kh_sn=w.kh_sn where w.id=?",
        {id}));
}

void reloadRegister() {
    if (TF_Fcwxgl* form = registerForm()) form->search();
}

} // namespace

TF_Fcwxgl::TF_Fcwxgl(QWidget* parent) : ui::ListForm(parent, "TF_Fcwxgl", "返厂维修管理") {
    Q_Fcwx.setConnection(&schema::database());
    tabs = new QTabBar(this);
    tabs->setObjectName("tabs");
    tabs->addTab("故障维修管理");
    tabs->addTab("维修记录查询");
    // Index 0 puts the tabs above everything the base form has laid out.
    if (auto* outer = qobject_cast<QBoxLayout*>(layout())) outer->insertWidget(0, tabs);
    addCommand({"新增客户", "btnAdd", "增加(&T)", 0, [this] { btnAddClick(); }});
    addCommand({"修改", "btnModi", "修改(&U)", 0, [this] { btnModiClick(); }});
    addCommand({"取回", "btnBack", "取回(&V)", 0, [this] { btnBackClick(); }});
    addCommand({"删除", "btnDel", "删除(&W)", 0, [this] { btnDelClick(); }});
    addCommand({"打印", "btnPrint", "打印(&X)", 0, [this] { btnPrintClick(); }});
    addCommand({"导出", "btnExport", "导出(&Y)", 0, [this] { exportList(); }});
    addCommand({"退出", "btnExit", QString(), 0, [this] { closeForm(); }});
    addDateBar("返厂日期：", "date1", "date2", DateShortcuts::Menu);
    addKeywordBox("客户：", "tkh");
    pnlKh = new CustomerPanel(this, {"kh_name", "kh_jm", "kh_sn", "kh_tele", "kh_lxr", "kh_address"});
    bodyLayout()->addWidget(pnlKh);
    setGridName("gridFcwx");
    grid()->setQuery(&Q_Fcwx);
    // A double click reaches the change command on either tab; the state test in btnModiClick()
    // makes it do nothing on the second.
    setDoubleClickCommand("btnModi");
    connect(tabs, &QTabBar::currentChanged, this, [this](int index) { showTab(index); });
    // textEdited fires for typing only, so the name that customerChosen() writes into the box does
    // not bring the panel up again.
    connect(keywordBox(), &QLineEdit::textEdited, this,
            [this](const QString& text) { pnlKh->showMatching(text); });
    connect(pnlKh, &CustomerPanel::chosen, this, &TF_Fcwxgl::customerChosen);
}

void TF_Fcwxgl::FormActivate() {
    // With signals live, a change back to the first tab would run showTab() and a search of its
    // own before the base activation.
    tabs->blockSignals(true);
    tabs->setCurrentIndex(0);
    tabs->blockSignals(false);
    pnlKh->hide();
    ui::ListForm::FormActivate();
}

// Any index other than 1, the -1 of a bar without a current tab included, counts as the first tab.
int TF_Fcwxgl::state() const {
    return tabs->currentIndex() == 1 ? 1 : 0;
}

// The conditions are reset before search(), which reads them; otherwise the new tab would open
// under the old tab's customer and dates. Printing and export stay visible because they work on
// either list.
void TF_Fcwxgl::showTab(int index) {
    keywordBox()->clear();
    dateBar()->resetToOpeningRange();
    for (const char* name : {"btnAdd", "btnModi", "btnBack", "btnDel"})
        if (QPushButton* b = commandButton(name)) b->setVisible(index == 0);
    search();
}

void TF_Fcwxgl::search() {
    Q_Fcwx.setStatement(
        repairListStatement(state(), dateBar()->beginDate(), dateBar()->endDate(), keyword()));
    Q_Fcwx.open();
    grid()->refresh();
    using forms::ColumnFormat;
    using forms::PriceTag;
    QList<forms::ColumnSpec> columns{
        {"wx_rq", "返厂日期", ColumnFormat::Plain, PriceTag::None, ui::Summary::None},
        {"kh_name", "客户名称", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "0"},
        {"g_sn", "商品编号"},
        {"g_name", "商品名称"},
        {"dw_name", "单位"},
        {"gg_name", "规格型号"},
        {"wx_sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
        {"a_name", "操作员"},
        {"wx_note", "备注"}};
    // Position 1 puts the take-back date directly after the repair date; rows still at the factory
    // have none to show.
    if (state() == 1) columns.insert(1, {"wx_backrq", "取回日期"});
    forms::applyColumns(grid(), columns);
}

// The search goes by keyword, so the chosen name stands in the box as if typed and the code is not
// needed.
void TF_Fcwxgl::customerChosen(const QString& code, const QString& name) {
    Q_UNUSED(code)
    keywordBox()->setText(name);
    search();
}

// Returns 0 for "nothing focused", which the commands treat as a reason to do nothing. The grid
// row serves directly as an index into the query's data, so both have to count rows the same way.
qlonglong TF_Fcwxgl::focusedId() const {
    const int row = grid()->focusedRow();
    if (row < 0 || !Q_Fcwx.isOpen()) return 0;
    return Q_Fcwx.data().valueAt(row, Q_Fcwx.data().columnIndex("id")).toLongLong();
}

void TF_Fcwxgl::btnAddClick() {
    ui::openForm("TF_Fcwxgl_Add");
}

void TF_Fcwxgl::btnModiClick() {
    if (state() == 0 && focusedId()) ui::openForm("TF_Fcwxgl_Modi");
}

void TF_Fcwxgl::btnBackClick() {
    if (state() == 0 && focusedId()) ui::openForm("TF_Fcwxgl_Back");
}

void TF_Fcwxgl::btnDelClick() {
    // Read before the question is asked, so the record deleted is the one that was focused when
    // the command was given.
    const qlonglong id = focusedId();
    if (state() != 0 || !id || !ui::askYesNo("您确定要删除当前商品吗！")) return;
    deleteRepair(id);
    search();
}

void TF_Fcwxgl::btnPrintClick() {
    if (grid()->shownRowCount() == 0) return;
    // Each tab has its own report template. The second argument below is the name without its
    // suffix, "fcwxgl" for "fcwxgl.fr3"; remove() changes its string in place, hence the copy.
    const QString name = state() == 0 ? "fcwxgl.fr3" : "fcwxglcx.fr3";
    forms::previewList(
        name, QString(name).remove(".fr3"), Q_Fcwx.data(),
        {{"date1", dateText(dateBar()->beginDate())}, {"date2", dateText(dateBar()->endDate())}});
}

// ---- the new record ----

TF_Fcwxgl_Add::TF_Fcwxgl_Add(QWidget* parent)
    : ui::RecordDialog(parent, "TF_Fcwxgl_Add", "增加返厂维修记录") {
    Q_Goods.setConnection(&schema::database());
    add<QLineEdit>(ui::RecordField::text("客户名称：", "tkh", "kh_name", 32).withFilter());
    add<ui::CurrencyEdit>(ui::RecordField::number("返厂数量：", "tsl", "wx_sl", 2));
    add<QDateEdit>(ui::RecordField::date("返厂日期：", "dateWx", "wx_rq"));
    add<QLineEdit>(ui::RecordField::text("备注信息：", "tnote", "wx_note", 100));
    tGoods = ui::makeCodeEdit(this, "tGoods", 32);
    fieldLayout()->addRow("商品编号或名称：", tGoods);
    gridGoods = new ui::Grid(this);
    gridGoods->setObjectName("gridGoods");
    gridGoods->setQuery(&Q_Goods);
    fieldLayout()->addRow(gridGoods);
    pnlKh = new CustomerPanel(this, {"kh_name", "kh_jm", "kh_sn", "kh_tele", "kh_lxr", "kh_address"});
    fieldLayout()->addRow(pnlKh);
    setButtons("保存(F5)", "btnOK", "退出(Esc)", "btnExit");
    connect(textField("tkh"), &QLineEdit::textEdited, this,
            [this](const QString& text) { pnlKh->showMatching(text); });
    connect(pnlKh, &CustomerPanel::chosen, this, &TF_Fcwxgl_Add::chooseCustomer);
    // textChanged also fires for changes made in code, so the clear() at activation drops the
    // previous goods filter too. textEdited would leave it standing.
    connect(tGoods, &QLineEdit::textChanged, this, &TF_Fcwxgl_Add::filterGoods);
    // A double click on a goods row saves at once with the fields as they stand, the same as the
    // save button.
    connect(gridGoods, &ui::Grid::rowActivated, this, [this](int) { btnOKClick(); });
}

void TF_Fcwxgl_Add::FormActivate() {
    clearFields();
    tGoods->clear();
    numberField("tsl")->setValue(1);
    // Presets the customer with the lowest id that is not forbidden; a null kh_forbid counts as 0.
    // With no such customer the box stays empty.
    const db::ResultSet first = schema::database().select(db::Statement(
        "select kh_sn, kh_name from jxc_khxx where coalesce(kh_forbid,0)=0 order by id limit 1"));
    if (!first.isEmpty()) chooseCustomer(first.textAt(0, 0), first.textAt(0, 1));
    // Leaves out goods whose g_jy is not 0 and the reserved goods code, so neither can be picked
    // for a repair.
    Q_Goods.setStatement(db::Statement("select g_sn, g_name, g_jm, dw_name, gg_name, g_bz from jxc_goods "
                                       "where coalesce(g_jy,0)=0 and g_sn<>? "
                                       "order by id",
                                       {business::reservedGoodsCode}));
    Q_Goods.open();
    gridGoods->refresh();
    forms::applyColumns(gridGoods, {{"g_sn", "商品编号"},
                                    {"g_name", "商品名称", forms::ColumnFormat::Plain, forms::PriceTag::None,
                                     ui::Summary::Count, "商品数：0"},
                                    {"dw_name", "单位"},
                                    {"gg_name", "规格型号"},
                                    {"g_bz", "备注"}});
    pnlKh->hide();
}

// The box shows only the name, so the code is kept beside it for acceptRecord().
void TF_Fcwxgl_Add::chooseCustomer(const QString& code, const QString& name) {
    customer_ = code;
    textField("tkh")->setText(name);
}

void TF_Fcwxgl_Add::filterGoods(const QString& text) {
    // The text is put in upper case before the search, so "ab" is looked for as "AB" in each of
    // the three fields.
    gridGoods->setFilterText(text.trimmed().toUpper(), QStringList{"g_name", "g_jm", "g_sn"});
}

bool TF_Fcwxgl_Add::acceptRecord() {
    const int row = gridGoods->focusedRow();
    // A repair needs a goods item, so with no row focused nothing is saved and the dialog is not
    // accepted.
    if (row < 0) return false;
    // Emptying the box means "no customer", although customer_ still holds the code chosen last.
    const QString customer = value("kh_name").toString().isEmpty() ? QString() : customer_;
    try {
        // Column 0 is g_sn by the order of the select in FormActivate(); reordering that select
        // would store another field as the goods code.
        addRepair({dateText(value("wx_rq").toDate()), customer, Q_Goods.data().textAt(row, 0),
                   value("wx_sl").toDouble(), value("wx_note").toString()});
    } catch (const business::Refusal& refused) {
        refuse(refused.message());
        return false;
    }
    // Cleared only after a successful save; after a refusal the choice is still there for another
    // try.
    customer_.clear();
    reloadRegister();
    return true;
}

// ---- the change ----

TF_Fcwxgl_Modi::TF_Fcwxgl_Modi(QWidget* parent) : ui::RecordDialog(parent, "TF_Fcwxgl_Modi", "修改信息") {
    add<QComboBox>(ui::RecordField::choice("客户名称：", "comKh", "kh_sn"));
    add<ui::CurrencyEdit>(ui::RecordField::number("返厂数量：", "tsl", "wx_sl", 2));
    add<QDateEdit>(ui::RecordField::date("返厂日期：", "dateWx", "wx_rq"));
    add<QLineEdit>(ui::RecordField::text("备注信息：", "tnote", "wx_note", 100));
    setButtons("保存(F5)", "btnOK", "退出(Esc)", "btnExit");
}

void TF_Fcwxgl_Modi::FormActivate() {
    const db::ResultSet row = focusedRepair();
    // An id of 0 stands for "no focused record".
    id_ = row.isEmpty() ? 0 : row.valueAt(0, row.columnIndex("id")).toLongLong();
    QComboBox* customers = choiceField("comKh");
    forms::fillComboOrdered(customers, "jxc_khxx", "kh_name", "id", "kh_sn");
    if (row.isEmpty()) return;
    // The entry is found by the customer's name. findText() gives -1 when there is none, which
    // leaves the box without a selection.
    customers->setCurrentIndex(customers->findText(row.textAt(0, row.columnIndex("kh_name"))));
    numberField("tsl")->setValue(row.valueAt(0, row.columnIndex("wx_sl")).toDouble());
    textField("tnote")->setText(row.textAt(0, row.columnIndex("wx_note")));
    // Only the first ten characters are parsed, because a time part after the date would not fit
    // the format and would give an invalid QDate.
    findChild<QDateEdit*>("dateWx")->setDate(
        QDate::fromString(row.textAt(0, row.columnIndex("wx_rq")).left(10), "yyyy-MM-dd"));
}

bool TF_Fcwxgl_Modi::acceptRecord() {
    try {
        // The goods code is passed empty, since this dialog has no field for it.
        modifyRepair(id_, {dateText(value("wx_rq").toDate()), value("kh_sn").toString(), QString(),
                           value("wx_sl").toDouble(), value("wx_note").toString()});
    } catch (const business::Refusal& refused) {
        refuse(refused.message());
        return false;
    }
    reloadRegister();
    return true;
}

// ---- the take-back ----

TF_Fcwxgl_Back::TF_Fcwxgl_Back(QWidget* parent) : ui::RecordDialog(parent, "TF_Fcwxgl_Back", "取回登记") {
    lblInfo = new QLabel(this);
    lblInfo->setObjectName("lblInfo");
    fieldLayout()->addRow(lblInfo);
    add<ui::CurrencyEdit>(ui::RecordField::number("取回数量：", "tsl", "wx_sl", 2));
    add<QDateEdit>(ui::RecordField::date("取回日期：", "dateBack", "wx_backrq"));
    setButtons("保存(F5)", "btnOK", "退出(Esc)", "btnExit");
}

void TF_Fcwxgl_Back::FormActivate() {
    clearFields();
    const db::ResultSet row = focusedRepair();
    id_ = row.isEmpty() ? 0 : row.valueAt(0, row.columnIndex("id")).toLongLong();
    if (row.isEmpty()) return;
    // The stored text goes into the label unchanged, and its number presets the box. For 5 pieces
    // sent out the box starts at 5, so saving at once takes back all; typing 2 passes 2 to
    // takeBackRepair().
    const QString quantity = row.textAt(0, row.columnIndex("wx_sl"));
    lblInfo->setText("商品：" + row.textAt(0, row.columnIndex("g_sn")) + " " +
                     row.textAt(0, row.columnIndex("g_name")) + "  返厂数量：" + quantity + "  客户名称：" +
                     row.textAt(0, row.columnIndex("kh_name")));
    numberField("tsl")->setValue(quantity.toDouble());
}

bool TF_Fcwxgl_Back::acceptRecord() {
    try {
        takeBackRepair(id_, value("wx_sl").toDouble(), dateText(value("wx_backrq").toDate()));
    } catch (const business::Refusal& refused) {
        refuse(refused.message());
        return false;
    }
    reloadRegister();
    return true;
}

} // namespace sales
