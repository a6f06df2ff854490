/*
 * Runs the expense and income screen, with its pending and checked lists, and the entry dialog
 * that both kinds share. Each list has a statement lambda that reads the filter boxes when a
 * search runs. Commands that change a row take its number through focused(), call the finance
 * function and search again. Entry goes through openEntry, which passes mode and number to the
 * dialog in session fields; the dialog writes the saved number back to dialogKey, where openEntry
 * picks it up. A business::Refusal from these operations is caught here and shown to the user.
 */
#include "finance/fyjsr.h"

#include "business/refusal.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "finance/expenses.h"
#include "finance/voucher.h"
#include "forms/combofill.h"
#include "forms/futuredate.h"
#include "platform/report/report.h"
#include "platform/ui/callerboxes.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace finance {

using business::Session;
using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;

namespace {

// View indexes follow the order of the addView calls in the constructor. Reordering those calls
// without changing these constants would attach each statement and column set to the wrong tab.
constexpr int pendingView = 0;
constexpr int checkedView = 1;

const QList<ColumnSpec> pendingColumns{
    {"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
    {"fy_rq", "日期"},
    {"fy_je", "金额", ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
    {"de_name", "部门"},
    {"fy_kmmc", "账户名称"},
    {"fy_lx", "费用类型"},
    {"u_name", "经办人"},
    {"a_name", "操作员"},
    {"fy_note", "备注"},
};
const QList<ColumnSpec> detailColumns{
    {"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
    {"fy_rq", "日期"},
    {"fy_je", "金额", ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
    {"de_name", "部门名称"},
    {"fy_kmmc", "账户名称"},
    {"fy_lx", "费用类型"},
    {"a_name", "操作员"},
    {"u_name", "经办人"},
    {"fy_note", "备注"},
};
// The amount field here is fyje, while the two detail lists use fy_je, so the column sets cannot
// be exchanged without their statements.
const QList<ColumnSpec> summaryColumns{
    {"de_name", "部门名称", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
    {"fy_lx", "项目名称"},
    {"fyje", "总金额", ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
    {"fy_note", "附加说明"},
};

} // namespace

TF_Fyjsr::TF_Fyjsr(QWidget* parent) : forms::QueryForm("费用及收入", parent) {
    setObjectName("TF_Fyjsr");
    resize(1000, 600);
    comLx = new QComboBox(this);
    comLx->setObjectName("comLx");
    comDept = new QComboBox(this);
    comDept->setObjectName("comDept");
    optionStrip()->addWidget(new QLabel("项目类型：", this));
    optionStrip()->addWidget(comLx);
    optionStrip()->addWidget(new QLabel("部门名称：", this));
    optionStrip()->addWidget(comDept);
    optionStrip()->addStretch();

    addView("费用及收入");
    addView("费用及收入统计");
    View& pending = view(pendingView);
    pending.columns = pendingColumns;
    pending.templateName = "fyjsrdsh";
    // Evaluated when the view is searched, so it sees the filter as it stands then. Index 0 of
    // comLx is the entry for all types and is passed as an empty type; with index 2 selected, that
    // entry's text is passed instead.
    pending.statement = [this] {
        return pendingExpenses({periodBegin(pendingView), periodEnd(pendingView),
                                comLx->currentIndex() > 0 ? comLx->currentText() : QString(),
                                ui::comboCode(comDept)});
    };
    auto* commands = new QHBoxLayout;
    btnAddFy = ui::makeButton(this, "增加费用", "btnAddFy");
    btnAddSr = ui::makeButton(this, "增加收入", "btnAddSr");
    btnModi = ui::makeButton(this, "修改", "btnModi");
    btnDele = ui::makeButton(this, "删除", "btnDele");
    btnCheckAll = ui::makeButton(this, "审核全部", "btnCheckAll");
    for (QPushButton* b : {btnAddFy, btnAddSr, btnModi, btnDele, btnCheckAll})
        commands->addWidget(b);
    commands->addStretch();
    pending.strip->addLayout(commands);

    View& checked = view(checkedView);
    checked.columns = detailColumns;
    checked.templateName = "fyjsrmxb";
    auto* radios = new QHBoxLayout;
    rHzb = new QRadioButton("汇总表", this);
    rHzb->setObjectName("rHzb");
    rMxb = new QRadioButton("明细表", this);
    rMxb->setObjectName("rMxb");
    rMxb->setChecked(true);
    radios->addWidget(rHzb);
    radios->addWidget(rMxb);
    radios->addStretch();
    checked.strip->addLayout(radios);
    // One view serves both reports: the radio is read at search time to pick the statement. The
    // columns and template have to match that choice, which is the job of showSummary.
    checked.statement = [this] {
        const ExpenseFilter filter{periodBegin(checkedView), periodEnd(checkedView),
                                   comLx->currentIndex() > 0 ? comLx->currentText() : QString(),
                                   ui::comboCode(comDept)};
        return rHzb->isChecked() ? expenseSummary(filter) : checkedExpenses(filter);
    };
    // One connection covers both directions, because the radios exclude each other: choosing rMxb
    // switches rHzb off and arrives here with on false. Connecting rMxb as well would run the
    // search twice for one change.
    connect(rHzb, &QRadioButton::toggled, this, [this](bool on) { showSummary(on); });

    btnView->show();
    btnUncheck->show();
    // Drops connections from these inherited buttons to this form before the form's own slots are
    // connected; otherwise one click could run two handlers.
    disconnect(btnView, nullptr, this, nullptr);
    disconnect(btnUncheck, nullptr, this, nullptr);
    connect(btnView, &QPushButton::clicked, this, &TF_Fyjsr::btnViewClick);
    connect(btnUncheck, &QPushButton::clicked, this, &TF_Fyjsr::btnUncheckClick);
    connect(btnAddFy, &QPushButton::clicked, this, &TF_Fyjsr::btnAddFyClick);
    connect(btnAddSr, &QPushButton::clicked, this, &TF_Fyjsr::btnAddSrClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Fyjsr::btnModiClick);
    connect(btnDele, &QPushButton::clicked, this, &TF_Fyjsr::btnDeleClick);
    connect(btnCheckAll, &QPushButton::clicked, this, &TF_Fyjsr::btnCheckAllClick);

    // The grids' own menus: check on the pending list, its cancel on the detail list.
    disconnect(pending.grid, &ui::Grid::rowActivated, nullptr, nullptr);
    connect(pending.grid, &ui::Grid::rowActivated, this, [this] { btnModiClick(); });
    // Row activation on the checked grid gets no replacement handler, since checked rows are not
    // opened for change from here.
    disconnect(checked.grid, &ui::Grid::rowActivated, nullptr, nullptr);
    auto* pendingMenu = new QMenu(this);
    pendingMenu->addAction("审核(&Z)", this, &TF_Fyjsr::btnCheckClick)->setObjectName("N_Check");
    auto* checkedMenu = new QMenu(this);
    checkedMenu->addAction("取消审核(&Z)", this, &TF_Fyjsr::btnUncheckClick)->setObjectName("N_Uncheck");
    disconnect(pending.grid, &ui::Grid::rightClicked, nullptr, nullptr);
    disconnect(checked.grid, &ui::Grid::rightClicked, nullptr, nullptr);
    // The enabled state of btnCheckAll stands for the check right set in activated(), so the menu
    // needs no second rights query. Without rows there is nothing to check and the menu stays
    // closed.
    connect(pending.grid, &ui::Grid::rightClicked, this, [this, pendingMenu](const QPoint& at) {
        if (view(pendingView).grid->shownRowCount() > 0 && btnCheckAll->isEnabled()) pendingMenu->popup(at);
    });
    // The menu may also open over the summary; btnUncheckClick then returns at once because rMxb
    // is not checked.
    connect(checked.grid, &ui::Grid::rightClicked, this, [this, checkedMenu](const QPoint& at) {
        if (btnUncheck->isEnabled()) checkedMenu->popup(at);
    });
}

// Refills the filters and resets them to their first entries, so types or departments added since
// the last activation show up and an earlier filter does not linger.
void TF_Fyjsr::activated() {
    forms::fillCxComboAll(comLx, "jxc_fylx", "fy_lx", "全部项目", "id", "id");
    forms::fillCxComboAll(comDept, "jxc_dept", "de_name", "所有部门", "id", "de_sn");
    comLx->setCurrentIndex(0);
    comDept->setCurrentIndex(0);
    // If the summary was showing, this switches rHzb off and so runs showSummary, which restores
    // the detail columns and template; its activating() test is there to hold back the search.
    rMxb->setChecked(true);
    // This is where the form asks for the check right. The menus and btnCheckClick rely on the
    // button states set from it, so enabling these buttons elsewhere would bypass the test.
    const bool mayCheck = business::hasRight("rcgl", 13);
    btnCheckAll->setEnabled(mayCheck);
    btnUncheck->setEnabled(mayCheck);
}

QList<QPair<QString, QString>> TF_Fyjsr::reportVariables(int) {
    return {{"printDate", QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss")}};
}

// Sets columns and template to the report chosen by the radio, then shows those columns and
// searches. Changing them first keeps the new rows from arriving under the old layout.
void TF_Fyjsr::showSummary(bool summary) {
    View& checked = view(checkedView);
    checked.columns = summary ? summaryColumns : detailColumns;
    checked.templateName = summary ? "fyjsrhzb" : "fyjsrmxb";
    forms::showOnly(checked.grid, checked.columns);
    if (!activating()) search(checkedView);
}

// Gives an invalid QVariant when no row is focused, the grid is empty, the query is closed or the
// field is not in the result. Callers turn that into an empty string and stop, so they need no row
// test of their own.
QVariant TF_Fyjsr::focused(int index, const QString& field) const {
    const View& v = view(index);
    const int row = v.grid->focusedRow();
    if (row < 0 || v.grid->shownRowCount() == 0 || !v.query->isOpen()) return QVariant();
    const int column = v.query->data().columnIndex(field);
    return column < 0 ? QVariant() : v.query->data().valueAt(row, column);
}

// Opens an entry dialog and handles what it saved; an empty number goes with "fy_add". Nothing is
// reloaded or printed unless the dialog was accepted and left a number in dialogKey.
void TF_Fyjsr::openEntry(const QString& form, const QString& mode, const QString& number) {
    QDialog* dialog = ui::FormRegistry::instance().form(form);
    if (!dialog) return;
    QString saved, print;
    int result = QDialog::Rejected;
    {
        business::DialogScope scope{{&Session::dialogMode, mode}, {&Session::dialogKey, number}};
        result = ui::showModal(*dialog);
        // Read while the scope is still alive, because dialogKey is one of the fields the scope
        // manages and the dialog's answer is in it.
        saved = business::session().dialogKey;
        print = business::session().dialogResult;
    }
    if (result != QDialog::Accepted || saved.isEmpty()) return;
    // With cs_shdj on, a new entry is checked at once, whereas a changed one stays as it is. This
    // comes before the search so that the list already reflects the check.
    if (mode == "fy_add" && business::isOn(business::systemParams().cs_shdj)) checkDj(saved);
    search(pendingView);
    if (print == "print") {
        // The dialog returns the document number, but the voucher is built from the row id, so the
        // id is looked up first.
        const QString id =
            schema::getValue(db::Statement("select id from jxc_yyfy where gl_djh = ?", {saved}));
        if (!id.isEmpty()) setPrinPara(id.toLongLong());
    }
}

void TF_Fyjsr::btnAddFyClick() {
    openEntry("TF_Fyjsr_Add", "fy_add", QString());
}

void TF_Fyjsr::btnAddSrClick() {
    openEntry("TF_Fyjsr_Add1", "fy_add", QString());
}

// fy_flag picks the dialog: "1" opens the expense form and "2" the income form. Another value
// opens neither.
void TF_Fyjsr::btnModiClick() {
    const QString number = focused(pendingView, "gl_djh").toString();
    const QString flag = focused(pendingView, "fy_flag").toString();
    if (number.isEmpty()) return;
    if (flag == "1") openEntry("TF_Fyjsr_Add", "fy_modi", number);
    if (flag == "2") openEntry("TF_Fyjsr_Add1", "fy_modi", number);
}

void TF_Fyjsr::btnDeleClick() {
    const QString number = focused(pendingView, "gl_djh").toString();
    if (number.isEmpty() || focused(pendingView, "fy_flag").toString().isEmpty()) return;
    if (!ui::askYesNo("您确定要删除该信息吗！")) return;
    try {
        deleteExpense(number);
    } catch (const business::Refusal& refusal) {
        ui::showRefusal(refusal.message());
    }
    search(pendingView);
}

// Catches the refusal for each number, so btnCheckAllClick carries on: if the second of three
// numbers is refused, the third is still checked.
void TF_Fyjsr::checkDj(const QString& number) {
    try {
        checkExpense(number);
    } catch (const business::Refusal& refusal) {
        ui::showRefusal(refusal.message());
    }
}

void TF_Fyjsr::btnCheckClick() {
    const QString number = focused(pendingView, "gl_djh").toString();
    if (number.isEmpty() || !btnCheckAll->isEnabled()) return;
    if (!ui::askYesNo("您确定要审核当前信息吗！")) return;
    checkDj(number);
    search(pendingView);
}

void TF_Fyjsr::btnCheckAllClick() {
    View& pending = view(pendingView);
    if (pending.grid->shownRowCount() == 0) return;
    if (!ui::askYesNo(
            "您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）"))
        return;
    // The numbers are gathered before the first check, so the loop that changes documents does not
    // depend on the query's rows. The list is reloaded once at the end.
    QStringList numbers;
    const db::ResultSet& rows = pending.query->data();
    for (int row = 0; row < rows.recordCount(); ++row)
        numbers << rows.textAt(row, rows.columnIndex("gl_djh"));
    for (const QString& number : numbers)
        checkDj(number);
    search(pendingView);
}

// Works on the detail list alone, since a summary row stands for a group and not for one document.
// The flag must be "1" or "2", the same values btnModiClick accepts.
void TF_Fyjsr::btnUncheckClick() {
    if (currentView() != checkedView || !rMxb->isChecked()) return;
    const QString number = focused(checkedView, "gl_djh").toString();
    const QString flag = focused(checkedView, "fy_flag").toString();
    if (number.isEmpty() || (flag != "1" && flag != "2")) return;
    if (!ui::askYesNo("您确定要取消审核当前信息吗！")) return;
    try {
        uncheckExpense(number);
    } catch (const business::Refusal& refusal) {
        ui::showRefusal(refusal.message());
    }
    search(checkedView);
}

void TF_Fyjsr::btnViewClick() {
    const int index = currentView();
    if (index == checkedView && !rMxb->isChecked()) return;
    const QVariant id = focused(index, "id");
    if (id.isValid() && !id.isNull()) setPrinPara(id.toLongLong());
}

// An id for which expenseVoucher returns no variables ends quietly without a preview.
void TF_Fyjsr::setPrinPara(qint64 id) {
    const auto variables = expenseVoucher(id);
    if (variables.isEmpty()) return;
    report::Report report;
    report.loadTemplate("fyd.fr3");
    report.clearVariables();
    for (const auto& [name, value] : variables)
        report.setVariable(name, report::quoted(value));
    report.showPreview();
}

// ---- the entry dialogs ----

TF_Fyjsr_Add::TF_Fyjsr_Add(bool income, QWidget* parent)
    : forms::MoneyEntryDialog(parent, income ? "TF_Fyjsr_Add1" : "TF_Fyjsr_Add",
                              income ? "收入信息" : "费用信息"),
      income_(income) {
    tdate = add<QDateEdit>(ui::RecordField::date("日期：", "tdate", "fy_rq"));
    dateGuard = new forms::FutureDateGuard(tdate);
    comLx = add<QComboBox>(ui::RecordField::choice(income ? "收入名称：" : "费用名称：", "comLx", "fy_lx"));
    btnLx = ui::makeButton(this, "...", "btnLx");
    tje = addAmountRow(income ? "收入金额：" : "费用金额：", "fy_je");
    comYhzh = addAccountRow(income ? "收款账户：" : "付款账户：", "comYhzh", "fy_kmmc");
    comUser = addHandlerRow("经办人：", "u_sn");
    comDept = add<QComboBox>(ui::RecordField::choice("部门：", "comDept", "de_sn"));
    tnote = add<QLineEdit>(ui::RecordField::text("备注：", "tnote", "fy_note", 50).withFilter());
    setButtons("确定(F5)", "btnOK", "退出(Esc)", "btnExit");
    fieldLayout()->addRow(QString(), btnLx);
    btnPrin = addPrintButton();
    connect(btnPrin, &QPushButton::clicked, this, &TF_Fyjsr_Add::btnPrinClick);
    connect(btnLx, &QPushButton::clicked, this, &TF_Fyjsr_Add::btnLxClick);
    // QComboBox::activated fires on a user's choice and not on setCurrentIndex, so filling the box
    // in FormActivate cannot open the department form.
    connect(comDept, qOverload<int>(&QComboBox::activated), this, &TF_Fyjsr_Add::comDeptChange);
    // Uses the same tag that comDeptChange puts in pickerCaller. The expense and income dialogs
    // have different tags, so their department boxes stay apart.
    ui::registerCallerBox(callerTag(), ui::CallerBox::Department, comDept);
}

// fy_fx holds 1 for income types and 0 for expense types. Do not confuse it with fy_flag on the
// documents, where "1" is expense and "2" income.
void TF_Fyjsr_Add::fillTypes() {
    forms::fillCxComboWhere(comLx, "jxc_fylx", "fy_lx", QString(),
                            db::Statement("where fy_fx = ?", {income_ ? 1 : 0}), "id", "id");
}

void TF_Fyjsr_Add::FormActivate() {
    const Session& session = business::session();
    showPrintButton();
    fillAccounts(comYhzh, unpostedAccount);
    fillHandlers(comUser);
    fillTypes();
    forms::fillCxComboWhere(comDept, "jxc_dept", "de_name", "添加新部门...", db::Statement("where 1 = 1"),
                            "id", "de_sn");
    number_ = session.dialogMode == "fy_modi" ? session.dialogKey : QString();
    setMode(number_.isEmpty() ? Mode::Add : Mode::Modify);
    // Clears an earlier "print", which openEntry would otherwise take as a request to preview
    // after a plain save.
    business::session().dialogResult.clear();
    for (QComboBox* box : {comLx, comYhzh, comUser, comDept})
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    tnote->clear();
    tje->setValue(0);
    tdate->setDate(QDate::currentDate());
    if (!number_.isEmpty()) {
        // The left joins keep the document even when its handler or department no longer exists.
        // The name is then empty, and findText gives -1 for a name the box lacks, which leaves
        // that box unselected.
        const db::ResultSet rows = schema::database().select(db::Statement(
            "select y.fy_rq, y.fy_lx, y.fy_je, y.fy_kmmc, y.fy_note, u.u_name, d.de_name from jxc_yyfy y "
            "left join jxc_user u on u.u_sn = y.u_sn left join jxc_dept d on d.de_sn = y.de_sn "
            "where y.gl_djh = ? order by y.id limit 1",
            {number_}));
        if (!rows.isEmpty()) {
            tdate->setDate(QDate::fromString(rows.textAt(0, 0).left(10), "yyyy-MM-dd"));
            comLx->setCurrentIndex(comLx->findText(rows.textAt(0, 1)));
            const double stored = rows.valueAt(0, 2).toDouble();
            // Expenses are stored negative and shown positive: a stored -120 appears as 120 in the
            // expense dialog, while an income of 120 is shown unchanged.
            tje->setValue(income_ ? stored : -stored);
            comYhzh->setCurrentIndex(comYhzh->findText(rows.textAt(0, 3)));
            tnote->setText(rows.textAt(0, 4));
            comUser->setCurrentIndex(comUser->findText(rows.textAt(0, 5)));
            comDept->setCurrentIndex(comDept->findText(rows.textAt(0, 6)));
        }
    }
    dateGuard->accept();
    tje->setFocus();
}

void TF_Fyjsr_Add::comDeptChange(int index) {
    if (ui::comboCodeAt(comDept, index) != "-1") return;
    // Code "-1" marks the entry for adding a department. The selection is dropped first so that
    // this entry is not left standing as the chosen department.
    comDept->setCurrentIndex(-1);
    {
        business::DialogScope scope{{&Session::pickerCaller, callerTag()}};
        ui::openForm("TF_Dept");
    }
}

void TF_Fyjsr_Add::btnLxClick() {
    {
        // TF_Fylx compares this value with "add1" to decide between income and expense types, so
        // the two strings must stay in step.
        business::DialogScope scope{{&Session::pickerCaller, income_ ? "add1" : "add"}};
        ui::openForm("TF_Fylx");
    }
    fillTypes();
    comLx->setCurrentIndex(comLx->count() > 0 ? 0 : -1);
}

// Tests the date, then the entry rules, and only then writes; a false return means nothing was
// reported as saved. On success dialogKey holds the document number, new or unchanged, which
// openEntry needs to continue.
bool TF_Fyjsr_Add::acceptRecord() {
    if (!dateGuard->check()) return false;
    ExpenseEntry entry;
    entry.income = income_;
    entry.date = tdate->date().toString("yyyy-MM-dd");
    entry.type = comLx->currentIndex() >= 0 ? comLx->currentText() : QString();
    entry.amount = tje->value();
    entry.handlerCode = chosenCode(comUser);
    entry.departmentCode = chosenCode(comDept);
    entry.account = comYhzh->currentText();
    entry.note = tnote->text();
    const QString refusal = expenseEntryRefusal(entry);
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return false;
    }
    try {
        if (number_.isEmpty())
            business::session().dialogKey = addExpense(entry);
        else {
            modifyExpense(number_, entry);
            business::session().dialogKey = number_;
        }
    } catch (const business::Refusal& refused) {
        refuse(refused.message());
        return false;
    }
    return true;
}

void TF_Fyjsr_Add::btnPrinClick() {
    if (!btnPrin->isVisible()) return;
    if (acceptRecord()) {
        // Set only after a successful save and before closing, because openEntry reads it as soon
        // as the modal call returns.
        business::session().dialogResult = "print";
        closeForm(QDialog::Accepted);
    } else {
        closeForm(QDialog::Rejected);
    }
}

} // namespace finance
