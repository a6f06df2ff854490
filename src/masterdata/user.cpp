/*
 * Runs the employee list, the add and modify dialogs and the search dialog around one shared
 * query, Q_User. The list detaches its grid, lets a dialog or a change reopen the query, then
 * attaches the grid again and finds the employee by u_sn. The add and modify dialogs save through
 * saveEmployee and leave the query on the saved employee, which is how the list learns what to
 * focus. The search dialog changes no data: it hands four texts to the list, which filters its
 * grid with them.
 */
#include "masterdata/user.h"

#include "business/combos.h"
#include "business/rights.h"
#include "business/systemparams.h"
#include "forms/combofill.h"
#include "masterdata/employees.h"
#include "masterdata/listprint.h"
#include "masterdata/partners.h"
#include "platform/db/query.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace masterdata {

namespace {

// Returned by reference, so the list and the dialogs share one cursor: a reopen or a move in one
// is seen by the others.
db::Query& employeeQuery() {
    return schema::F_DataModule->query("Q_User");
}

// A combo box reports index -1 when nothing is selected; that gives an empty code instead of a
// lookup at -1.
QString itemCode(const QComboBox* box) {
    return box->currentIndex() < 0 ? QString() : forms::getCxComboItemCode(box, box->currentIndex());
}

} // namespace

TF_User::TF_User(QWidget* parent) : ui::ListForm(parent, "TF_User", "员工信息") {
    btn_Add = addCommand({"增加", "btn_Add", "增加(&T)", 0, [this] { btn_AddClick(); }});
    btn_Modi = addCommand({"修改", "btn_Modi", "修改(&U)", 0, [this] { btn_ModiClick(); }});
    btn_Dele = addCommand({"删除", "btn_Dele", "删除(&V)", 0, [this] { btn_DeleClick(); }});
    btn_Search = addCommand({"查找", "btn_Search", "查找(&X)", 0, [this] { btn_SearchClick(); }});
    btn_All = addCommand({"全部", "btn_All", "全部(&Y)", 0, [this] { btn_AllClick(); }});
    btn_Prin = addCommand({"打印", "btn_Prin", "打印(&Z)", 0, [this] { btn_PrinClick(); }});
    addCommand({"", "N_Jy", "禁用(&W)", 0, [this] { N_JyClick(); }});
    N_Jy = commandAction("N_Jy");
    // A checkable action toggles before its handler runs, so N_JyClick reads the new state from
    // it, not the old one.
    N_Jy->setCheckable(true);
    btn_Exit = addCommand({"退出", "btn_Exit", "", Qt::Key_Escape, [this] { closeForm(); }});
    tkey = addKeywordBox("请输入员工的相关信息进行查询：", "tkey", "btnSearch2", "查询(F2)");
    auto* hint = new QLabel("(被“禁用”的员工，做业务时将不再显示)", this);
    hint->setStyleSheet("color: blue;");
    searchRow()->addWidget(hint);
    setGridName("cxGridView");
    cxGridView = grid();
    const QList<QPair<const char*, const char*>> columns{{"u_name", "员工姓名"},     {"u_duty", "所任职务"},
                                                         {"u_tc", "提成比例"},       {"u_tctxt", "提成方式"},
                                                         {"u_zdlr", "最低提成利润"}, {"u_tele", "联系电话"},
                                                         {"u_address", "联系地址"},  {"u_jy", "禁用"},
                                                         {"u_note", "备注"},         {"ck_name", "所属仓库"}};
    for (const auto& [field, caption] : columns)
        cxGridView->addColumn(field, caption);
    // Hidden but needed: id goes to setEmployeeDisabled, u_sn finds a row again after a reopen,
    // and u_jm is matched by the keyword and name filters.
    for (const char* field : {"id", "u_sn", "u_jm"})
        cxGridView->addColumn(field, field)->setVisible(false);
    cxGridView->column("u_name")->setSummary(ui::Summary::Count, "合计人数：0");
    setDoubleClickCommand("btn_Modi");
    // The mark must follow the focused row before the menu opens, or a click would toggle the
    // state left by another row. With u_jy = 1 the entry appears checked, and the click then
    // passes false to setEmployeeDisabled.
    connect(popupMenu(), &QMenu::aboutToShow, this, [this] {
        if (hasFocusedRow()) N_Jy->setChecked(focusedValue("u_jy").toInt() != 0);
    });
}

void TF_User::FormActivate() {
    // The grid lets go of the query before its statement changes and gets it back only once it is
    // open again.
    cxGridView->setQuery(nullptr);
    employeeQuery().setStatement(employeeListSelect());
    employeeQuery().open();
    cxGridView->setQuery(&employeeQuery());
    // Follows the same switch, cs_shtc, that shows or hides the warehouse box in EmployeeDialog.
    cxGridView->column("ck_name")->setVisible(business::isOn(business::systemParams().cs_shtc));
    ui::ListForm::FormActivate();
}

void TF_User::FormClose() {
    // Detached first, so that the grid does not hold a query that is being closed.
    cxGridView->setQuery(nullptr);
    employeeQuery().close();
}

// Works as a filter on the grid; the query is not run again.
void TF_User::searchKeys() {
    cxGridView->setFilterText(tkey->text().trimmed(),
                              QStringList{"u_name", "u_jm", "u_duty", "u_tele", "u_address"});
}

// Turns the texts left by TF_User_Search into grid conditions, skipping the empty ones. A name is
// tried on both u_name and u_jm, so a name and a telephone together make three conditions.
void TF_User::filterData() {
    if (strname.isEmpty() && strlxr.isEmpty() && strtele.isEmpty() && straddress.isEmpty()) {
        btn_AllClick();
        return;
    }
    QList<ui::Grid::FilterCondition> conditions;
    if (!strname.isEmpty())
        conditions << ui::Grid::FilterCondition{"u_name", strname}
                   << ui::Grid::FilterCondition{"u_jm", strname};
    if (!strlxr.isEmpty()) conditions << ui::Grid::FilterCondition{"u_duty", strlxr};
    if (!strtele.isEmpty()) conditions << ui::Grid::FilterCondition{"u_tele", strtele};
    if (!straddress.isEmpty()) conditions << ui::Grid::FilterCondition{"u_address", straddress};
    // Join::Any shows a row as soon as one condition matches; filling in more fields widens the
    // result.
    cxGridView->setFilterConditions(conditions, ui::Grid::Join::Any);
}

// Clearing the box and applying the empty text resets the keyword filter; filterData also ends
// here when its four texts are empty.
void TF_User::btn_AllClick() {
    tkey->clear();
    searchKeys();
}

// Shared by add and modify. The dialog finds its record through the query's cursor, so nothing but
// the form name is passed, and a name the registry does not know ends the call without effect.
void TF_User::openRecord(const QString& dialogName) {
    QDialog* dialog = ui::FormRegistry::instance().form(dialogName);
    if (!dialog) return;
    // Read before the grid is detached, because afterwards there is no focused row to ask.
    const QString focused = focusedValue("u_sn").toString();
    // The dialog reopens the query this grid shows; its cursor stays on the focused employee.
    cxGridView->setQuery(nullptr);
    const int result = ui::showModal(*dialog);
    // After an accepted dialog the query stands on the saved employee, since acceptRecord reopened
    // it there; a new employee's code is known only this way. After a cancel the earlier row is
    // kept.
    const QString code =
        result == QDialog::Accepted && !employeeQuery().isEmpty() ? employeeQuery().text("u_sn") : focused;
    // The grid must get an open query back, even if the dialog left it closed.
    if (!employeeQuery().isOpen()) employeeQuery().open();
    cxGridView->setQuery(&employeeQuery());
    if (!code.isEmpty()) refocus("u_sn", code);
}

void TF_User::btn_AddClick() {
    openRecord("TF_User_Add");
}

void TF_User::btn_ModiClick() {
    if (hasFocusedRow()) openRecord("TF_User_Modi");
}

void TF_User::btn_DeleClick() {
    if (!hasFocusedRow()) return;
    const QString code = focusedValue("u_sn").toString();
    // The refusal is checked before the question, so the user is not asked to confirm a deletion
    // that cannot happen.
    const QString refusal = deleteEmployeeRefusal(code, focusedValue("u_name").toString());
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    if (!ui::askYesNo("您确定要删除当前员工吗！")) return;
    deleteEmployee(code);
    cxGridView->setQuery(nullptr);
    // The empty code names no row to return to, as the focused employee has just been deleted.
    reopenQueryOn(employeeQuery(), employeeListSelect(), "u_sn", QString());
    cxGridView->setQuery(&employeeQuery());
}

void TF_User::btn_SearchClick() {
    ui::openForm("TF_User_Search");
}

void TF_User::N_JyClick() {
    if (!hasFocusedRow()) return;
    // Code and id are taken while the grid still has its query; the code brings the focus back
    // after the reopen.
    const QString code = focusedValue("u_sn").toString();
    setEmployeeDisabled(focusedValue("id").toLongLong(), N_Jy->isChecked());
    cxGridView->setQuery(nullptr);
    reopenQueryOn(employeeQuery(), employeeListSelect(), "u_sn", code);
    cxGridView->setQuery(&employeeQuery());
    refocus("u_sn", code);
}

void TF_User::btn_PrinClick() {
    // Without a focused row, as in an empty list, no preview opens.
    if (!hasFocusedRow()) return;
    previewShownRows(*cxGridView, "Q_User", "员工信息",
                     {{"员工姓名", "u_name", 30},
                      {"职务", "u_duty", 25},
                      {"联系电话", "u_tele", 30},
                      {"联系地址", "u_address", 45},
                      {"备注", "u_note", 40},
                      {"提成比例", "u_tc", 20}});
}

EmployeeDialog::EmployeeDialog(Mode mode, QWidget* parent, const char* objectName, const QString& caption)
    : ui::RecordDialog(parent, objectName, caption) {
    setMode(mode);
    using Field = ui::RecordField;
    tname = add<QLineEdit>(Field::text("员工姓名：", "tname", "u_name", 16).requiredAs("员工姓名必须填写！"));
    tduty = add<QLineEdit>(Field::text("所任职务：", "tduty", "u_duty", 16));
    comTcfs = add<QComboBox>(Field::choice("提成方式：", "comTcfs", "u_tcfs"));
    // The order matters: the index is passed on as commissionMode and compared with u_tcfs, so 0
    // must stay the sales mode and 1 the profit mode.
    comTcfs->addItems({"按销售额提成", "按利润提成"});
    ttc = add<QLineEdit>(Field::text("提成比例：", "ttc", "u_tc", 12));
    ttc->setPlaceholderText("(例如,输入5表示提成5%)");
    fieldLayout()->addRow(new QLabel("(例如,输入5表示提成5%)", this));
    tzdlr = add<ui::CurrencyEdit>(Field::number("单个商品利润超过：", "tzdlr", "u_zdlr", 0));
    fieldLayout()->addRow(new QLabel("元开始提成", this));
    ttele = add<QLineEdit>(Field::text("联系电话：", "ttele", "u_tele", 32));
    taddress = add<QLineEdit>(Field::text("联系地址：", "taddress", "u_address", 64));
    tnote = add<QLineEdit>(Field::text("备注：", "tnote", "u_note", 100));
    fieldLayout()->addRow(new QLabel("业务权限：", this));
    chkCg = add<QCheckBox>(Field::check("进货管理", "chkCg", "u_cg"));
    chkXs = add<QCheckBox>(Field::check("销售管理", "chkXs", "u_xs"));
    chkKc = add<QCheckBox>(Field::check("库存管理", "chkKc", "u_kc"));
    chkJy = add<QCheckBox>(Field::check("禁用", "chkJy", "u_jy"));
    comCk = add<QComboBox>(Field::choice("绑定仓库：", "comCk", "ck_sn"));
    // Connected only after all fields exist: addItems above already changes the index, and the
    // slot uses tzdlr, which is created after the combo box.
    connect(comTcfs, &QComboBox::currentIndexChanged, this, &EmployeeDialog::comTcfsChange);
}

// The profit threshold has a meaning only for commission on profit, index 1.
void EmployeeDialog::comTcfsChange() {
    tzdlr->setEnabled(comTcfs->currentIndex() == 1);
}

// Prepares the dialog on each activation: first the warehouse choices the operator may see, then
// either the defaults of a new employee or the query's current row. The warehouse list has to be
// filled first, since both branches select an entry in it.
void EmployeeDialog::FormActivate() {
    const bool restricted = business::warehouseBindingApplies();
    if (restricted) {
        // The operator's restriction arrives as a bare condition with its values. The values must
        // travel along with the prefixed text, and this list gets no entry for all warehouses.
        const db::Statement lists = business::warehouseListsOperator();
        forms::fillCxComboWhere(comCk, "jxc_ckxx", "ck_name", QString(),
                                db::Statement("where " + lists.sql, lists.values), "id", "ck_sn");
    } else {
        forms::fillCxComboAll(comCk, "jxc_ckxx", "ck_name", "所有仓库", "id", "ck_sn");
    }
    if (QWidget* label = labelOf("comCk"))
        label->setVisible(business::isOn(business::systemParams().cs_shtc));
    comCk->setVisible(business::isOn(business::systemParams().cs_shtc));
    // Undoes the lock that an earlier activation on the built-in employee may have left.
    comCk->setEnabled(true);
    const db::Query& query = employeeQuery();
    // A modify dialog without a current row has nothing to load and gets the same blank state as
    // an add.
    if (mode() == Mode::Add || !query.isOpen() || query.isEmpty()) {
        code_.clear();
        // Must come before the defaults below, which it would otherwise wipe out.
        clearFields();
        comTcfs->setCurrentIndex(0);
        ttc->setText("0.00");
        tzdlr->setValue(0);
        chkCg->setChecked(true);
        chkXs->setChecked(true);
        chkKc->setChecked(true);
        comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
        // With an empty warehouse list nothing can be selected, so acceptRecord falls back on this
        // pair: code -1 under the name for all warehouses.
        storedWarehouseCode_ = comCk->count() > 0 ? itemCode(comCk) : QString("-1");
        storedWarehouseName_ = comCk->count() > 0 ? comCk->currentText() : QString("所有仓库");
    } else {
        code_ = query.text("u_sn");
        tname->setText(query.text("u_name"));
        tduty->setText(query.text("u_duty"));
        // A u_tcfs value other than 1, including an empty one, counts as the sales mode.
        comTcfs->setCurrentIndex(query.text("u_tcfs").toInt() == 1 ? 1 : 0);
        ttc->setText(query.text("u_tc"));
        // The box takes whole amounts, so a stored 99.5 appears as 100 and is saved as 100.
        tzdlr->setValue(qRound64(query.number("u_zdlr")));
        ttele->setText(query.text("u_tele"));
        taddress->setText(query.text("u_address"));
        tnote->setText(query.text("u_note"));
        chkCg->setChecked(query.value("u_cg").toInt() != 0);
        chkXs->setChecked(query.value("u_xs").toInt() != 0);
        chkKc->setChecked(query.value("u_kc").toInt() != 0);
        chkJy->setChecked(query.value("u_jy").toInt() != 0);
        // Kept because the employee's warehouse may be missing from a restricted list. findText
        // then gives -1, and acceptRecord writes this pair back, so that an edit by a restricted
        // operator does not move the employee to another warehouse.
        storedWarehouseCode_ = query.text("ck_sn");
        storedWarehouseName_ = query.text("ck_name");
        comCk->setCurrentIndex(comCk->findText(storedWarehouseName_));
        comCk->setEnabled(code_ != builtInEmployee);
    }
    // Called directly, because the combo box sends no signal when the index set above equals the
    // one it already had.
    comTcfsChange();
    tname->setFocus();
}

// Collects the fields into a record and lets saveEmployee judge it. A refusal returns false and
// leaves Q_User as it was; a success reopens it.
bool EmployeeDialog::acceptRecord() {
    EmployeeRecord record;
    record.code = code_;
    record.name = tname->text();
    record.duty = tduty->text();
    record.telephone = ttele->text();
    record.address = taddress->text();
    record.note = tnote->text();
    record.commissionMode = comTcfs->currentIndex();
    record.commissionRate = ttc->text();
    record.profitThreshold = tzdlr->value();
    record.purchasing = chkCg->isChecked();
    record.sales = chkXs->isChecked();
    record.stock = chkKc->isChecked();
    record.disabled = chkJy->isChecked();
    // A selected entry wins; with none selected, the pair remembered by FormActivate is saved
    // unchanged.
    if (comCk->currentIndex() >= 0) {
        record.warehouseCode = itemCode(comCk);
        record.warehouseName = comCk->currentText();
    } else {
        record.warehouseCode = storedWarehouseCode_;
        record.warehouseName = storedWarehouseName_;
    }
    QString code;
    const QString refusal = saveEmployee(record, &code);
    if (!refusal.isEmpty()) {
        // The refusal carries no field name, so its wording decides: a text that mentions
        // commission points to the rate box, any other to the name. Changing those messages can
        // change where the user lands.
        refuse(refusal, refusal.contains("提成") ? "ttc" : "tname");
        return false;
    }
    // Puts the cursor on the saved code, which TF_User::openRecord reads to focus the row.
    reopenQueryOn(employeeQuery(), employeeListSelect(), "u_sn", code);
    return true;
}

TF_User_Search::TF_User_Search(QWidget* parent) : ui::RecordDialog(parent, "TF_User_Search", "员工查询") {
    using Field = ui::RecordField;
    tname = add<QLineEdit>(Field::text("员工姓名：", "tname", "u_name", 16));
    tduty = add<QLineEdit>(Field::text("所任职务：", "tduty", "u_duty", 16));
    ttele = add<QLineEdit>(Field::text("联系电话：", "ttele", "u_tele", 32));
    taddress = add<QLineEdit>(Field::text("联系地址：", "taddress", "u_address", 64));
    setMode(Mode::Search);
}

void TF_User_Search::FormActivate() {
    clearFields();
    tname->setFocus();
}

// Passes the trimmed texts to the registered employee list and has it filter. A field holding only
// spaces therefore counts as empty, and without a list the dialog just closes as accepted.
bool TF_User_Search::acceptRecord() {
    auto* list = ui::FormRegistry::instance().formAs<TF_User>("TF_User");
    if (!list) return true;
    list->strname = tname->text().trimmed();
    list->strlxr = tduty->text().trimmed();
    list->strtele = ttele->text().trimmed();
    list->straddress = taddress->text().trimmed();
    list->filterData();
    return true;
}

} // namespace masterdata
