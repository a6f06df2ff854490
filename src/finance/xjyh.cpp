/*
 * Runs the cash and bank page with its pending and checked views, and the dialogs that enter
 * deposits, withdrawals and transfers. Commands take the document number or id from the focused
 * row, call the journal functions and then query the affected view again. Page and dialogs talk
 * through the session: openEntry puts mode and number there, the dialog reads them on activation
 * and leaves the saved number in dialogKey. When the system parameter asks for it, a newly added
 * document is checked at once. The enabled state of the check buttons carries the operator's
 * right, and the slots and menus test it there.
 */
#include "finance/xjyh.h"

#include "business/refusal.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "finance/cashjournal.h"
#include "finance/fyjsr.h"
#include "forms/combofill.h"
#include "forms/futuredate.h"
#include "forms/gridmsg.h"
#include "platform/report/report.h"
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

namespace finance {

using business::Session;
using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;

namespace {

// The view constants are positions: they hold only while the constructor adds the pending view
// first and the checked view second.
constexpr int pendingView = 0;
constexpr int checkedView = 1;
constexpr const char* allAccounts = "全部账户";

const QList<ColumnSpec> pendingColumns{
    {"xj_rq", "日期", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
    {"gl_djh", "单据号"},
    {"xj_dlx", "单据类型"},
    {"xj_je", "发生金额", ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
    {"xj_kmmc", "账户名称"},
    {"ghs_name", "往来单位"},
    {"u_name", "经办人"},
    {"a_name", "操作员"},
    {"xj_note", "备注"},
};
// The running balance xj_ljje has no footer sum, since each row already contains the rows before
// it: amounts of 100 and 50 give balances of 100 and 150, and their total of 250 would mean
// nothing.
const QList<ColumnSpec> detailColumns{
    {"xj_rq", "日期", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
    {"gl_djh", "单据号"},
    {"xj_dlx", "单据类型"},
    {"xj_je", "发生金额", ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
    {"xj_ljje", "累计余额", ColumnFormat::Money},
    {"xj_kmmc", "账户名称"},
    {"ghs_name", "往来单位"},
    {"u_name", "经办人"},
    {"a_name", "操作员"},
    {"xj_note", "备注"},
};
// Here the balance does get a sum, because each row stands for a different account.
const QList<ColumnSpec> summaryColumns{
    {"xj_kmmc", "账户名称", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
    {"sfje", "发生金额", ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
    {"ljje", "累计余额", ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
};

// Index 0 is the entry for all accounts and -1 means no selection; both give an empty name, which
// the journal filter receives as no particular account. Testing the index rather than the text
// keeps the caption out of the query.
QString accountOf(const QComboBox* box) {
    return box->currentIndex() > 0 ? box->currentText() : QString();
}

// Selects the first entry, so a refill drops the account chosen before. The one-argument
// fillAccounts calls in the dialogs are not this function.
void fillAccounts(QComboBox* box, const QString& allText) {
    forms::fillCxComboAll(box, "jxc_yhzh", "yh_name", allText, "id", "yh_sn");
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

// Shared by the voucher of a stored row and the voucher of an entry not saved yet. An empty list,
// as when there is nothing to print, opens no preview.
void previewVoucher(const QList<QPair<QString, QString>>& variables) {
    if (variables.isEmpty()) return;
    report::Report report;
    report.loadTemplate("xjyhd.fr3");
    report.clearVariables();
    for (const auto& [name, value] : variables)
        report.setVariable(name, report::quoted(value));
    report.showPreview();
}

QLineEdit* keywordEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(100);
    return edit;
}

} // namespace

TF_Xjyh::TF_Xjyh(QWidget* parent) : forms::QueryForm("现金银行", parent) {
    setObjectName("TF_Xjyh");
    resize(1000, 600);
    addView("现金银行");
    addView("现金银行统计");

    View& pending = view(pendingView);
    pending.columns = pendingColumns;
    pending.templateName = "xjyhdsh";
    pending.numberColumn = "gl_djh";
    comYhzh1 = new QComboBox(this);
    comYhzh1->setObjectName("comYhzh1");
    tkey1 = keywordEdit(this, "tkey1");
    auto* filters1 = new QHBoxLayout;
    filters1->addWidget(new QLabel("账户名称：", this));
    filters1->addWidget(comYhzh1);
    filters1->addWidget(new QLabel("单号/单据类型等：", this));
    filters1->addWidget(tkey1, 1);
    pending.strip->addLayout(filters1);
    btnCk = ui::makeButton(this, "出款", "btnCk");
    btnJk = ui::makeButton(this, "进款", "btnJk");
    btnZz = ui::makeButton(this, "银行转账", "btnZz");
    btnModi = ui::makeButton(this, "修改", "btnModi");
    btnDele = ui::makeButton(this, "删除", "btnDele");
    btnCheck = ui::makeButton(this, "审核", "btnCheck");
    btnQcjz = ui::makeButton(this, "期初建账", "btnQcjz");
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {btnCk, btnJk, btnZz, btnModi, btnDele, btnCheck, btnQcjz})
        commands->addWidget(b);
    commands->addStretch();
    pending.strip->addLayout(commands);
    // The boxes and the period are read when the query runs, so each search uses what is entered
    // at that moment.
    pending.statement = [this] {
        return pendingJournal(
            {periodBegin(pendingView), periodEnd(pendingView), accountOf(comYhzh1), tkey1->text()});
    };

    View& checked = view(checkedView);
    checked.columns = detailColumns;
    checked.templateName = "xjyhmxb";
    checked.numberColumn = "gl_djh";
    comYhzh2 = new QComboBox(this);
    comYhzh2->setObjectName("comYhzh2");
    tkey2 = keywordEdit(this, "tkey2");
    rHzb = new QRadioButton("汇总表", this);
    rHzb->setObjectName("rHzb");
    rMxb = new QRadioButton("明细表", this);
    rMxb->setObjectName("rMxb");
    // Checked before the toggled signal is connected below, so building the form starts no query;
    // the view already has the detail columns, template and number column that match this choice.
    rMxb->setChecked(true);
    btnRecalc = ui::makeButton(this, "重新计算", "btnRecalc");
    auto* filters2 = new QHBoxLayout;
    filters2->addWidget(new QLabel("账户名称：", this));
    filters2->addWidget(comYhzh2);
    filters2->addWidget(new QLabel("单号/单据类型等：", this));
    filters2->addWidget(tkey2, 1);
    filters2->addWidget(rHzb);
    filters2->addWidget(rMxb);
    filters2->addWidget(btnRecalc);
    checked.strip->addLayout(filters2);
    checked.statement = [this] {
        const JournalFilter filter{periodBegin(checkedView), periodEnd(checkedView), accountOf(comYhzh2),
                                   tkey2->text()};
        // The two statements return different columns, so the radio and the layout set by
        // showSummary must change together.
        return rHzb->isChecked() ? journalSummary(filter) : journalDetail(filter);
    };
    // One connection covers both directions: the radios exclude each other, so choosing the detail
    // list switches rHzb off and calls showSummary(false).
    connect(rHzb, &QRadioButton::toggled, this, [this](bool on) { showSummary(on); });
    connect(tkey1, &QLineEdit::returnPressed, this, [this] { search(pendingView); });
    connect(tkey2, &QLineEdit::returnPressed, this, [this] { search(checkedView); });

    btnView->show();
    btnUncheck->show();
    // Drops the connections these buttons already have to this form, so that one click does not
    // run an earlier handler besides the slots connected below. It has to come before those
    // connects, or it would remove them as well.
    disconnect(btnView, nullptr, this, nullptr);
    disconnect(btnUncheck, nullptr, this, nullptr);
    connect(btnView, &QPushButton::clicked, this, &TF_Xjyh::btnViewClick);
    connect(btnUncheck, &QPushButton::clicked, this, &TF_Xjyh::btnUncheckClick);
    connect(btnCk, &QPushButton::clicked, this, &TF_Xjyh::btnCkClick);
    connect(btnJk, &QPushButton::clicked, this, &TF_Xjyh::btnJkClick);
    connect(btnZz, &QPushButton::clicked, this, &TF_Xjyh::btnZzClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Xjyh::btnModiClick);
    connect(btnDele, &QPushButton::clicked, this, &TF_Xjyh::btnDeleClick);
    connect(btnCheck, &QPushButton::clicked, this, &TF_Xjyh::btnCheckClick);
    connect(btnQcjz, &QPushButton::clicked, this, &TF_Xjyh::btnQcjzClick);
    connect(btnRecalc, &QPushButton::clicked, this, &TF_Xjyh::btnRecalcClick);

    // The grids' own menus: the check on the pending list, its cancel on the detail list, and
    // the layout of each.
    disconnect(pending.grid, &ui::Grid::rowActivated, nullptr, nullptr);
    // Activating a pending row opens it for change, in place of whatever was connected to the
    // signal before.
    connect(pending.grid, &ui::Grid::rowActivated, this, [this] { btnModiClick(); });
    // No new handler follows for this grid, so activating a checked row does nothing.
    disconnect(checked.grid, &ui::Grid::rowActivated, nullptr, nullptr);
    auto* pendingMenu = new QMenu(this);
    // Must stay the first action: the right-click handler below enables it by position 0. The same
    // holds for the cancel entry of the other menu.
    pendingMenu->addAction("审核(&Z)", this, &TF_Xjyh::btnCheckClick)->setObjectName("N_Check");
    forms::addLayoutItem(pendingMenu, "xjyh", *pending.grid);
    auto* checkedMenu = new QMenu(this);
    checkedMenu->addAction("取消审核(&Z)", this, &TF_Xjyh::btnUncheckClick)->setObjectName("N_Uncheck");
    forms::addLayoutItem(checkedMenu, "xjyhtj", *checked.grid);
    disconnect(pending.grid, &ui::Grid::rightClicked, nullptr, nullptr);
    disconnect(checked.grid, &ui::Grid::rightClicked, nullptr, nullptr);
    connect(pending.grid, &ui::Grid::rightClicked, this, [this, pendingMenu](const QPoint& at) {
        if (view(pendingView).grid->shownRowCount() == 0) return;
        // Brought up to date at each opening, because activated() sets the button's state after
        // the menu has been built.
        pendingMenu->actions().at(0)->setEnabled(btnCheck->isEnabled());
        pendingMenu->popup(at);
    });
    connect(checked.grid, &ui::Grid::rightClicked, this, [this, checkedMenu](const QPoint& at) {
        if (view(checkedView).grid->shownRowCount() == 0) return;
        // The cancel also needs the detail list, since a summary row stands for an account and not
        // for one document.
        checkedMenu->actions().at(0)->setEnabled(btnUncheck->isEnabled() && rMxb->isChecked());
        checkedMenu->popup(at);
    });
}

// Puts the page back to its starting state: empty keywords, all accounts, detail list. The layouts
// are loaded after the radio is set, because switching it from the summary runs showOnly on the
// checked grid. The closing search is the one that fills the view.
void TF_Xjyh::activated() {
    tkey1->clear();
    tkey2->clear();
    fillAccounts(comYhzh1, allAccounts);
    fillAccounts(comYhzh2, allAccounts);
    rMxb->setChecked(true);
    forms::loadGridLayout("xjyh", *view(pendingView).grid);
    forms::loadGridLayout("xjyhtj", *view(checkedView).grid);
    // One right governs both the check and its cancel; slots and menus look at the buttons instead
    // of asking for the right again.
    const bool mayCheck = business::hasRight("rcgl", 14);
    btnCheck->setEnabled(mayCheck);
    btnUncheck->setEnabled(mayCheck);
    setCurrentView(checkedView);
    search(checkedView);
}

QList<QPair<QString, QString>> TF_Xjyh::reportVariables(int) {
    return {{"printDate", QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss")}};
}

// Columns, report template and number column form a set and are exchanged together before the
// query, so grid, print and statement agree. The summary has no number column because its rows
// name no document.
void TF_Xjyh::showSummary(bool summary) {
    View& checked = view(checkedView);
    checked.columns = summary ? summaryColumns : detailColumns;
    checked.templateName = summary ? "xjyhhzb" : "xjyhmxb";
    checked.numberColumn = summary ? QString() : QString("gl_djh");
    forms::showOnly(checked.grid, checked.columns);
    // activated() also switches the radio and then searches by itself; the test avoids a second
    // query.
    if (!activating()) search(checkedView);
}

// Reads the field from the query result rather than the grid, so columns the grid doesn't show,
// such as id, can be read too. Without a focused or shown row, with a closed query or an unknown
// field it returns an invalid QVariant, whose toString() is empty; the callers take that as
// nothing chosen.
QVariant TF_Xjyh::focused(int index, const QString& field) const {
    const View& v = view(index);
    const int row = v.grid->focusedRow();
    if (row < 0 || v.grid->shownRowCount() == 0 || !v.query->isOpen()) return QVariant();
    const int column = v.query->data().columnIndex(field);
    return column < 0 ? QVariant() : v.query->data().valueAt(row, column);
}

// Common path of adding and changing. An unknown form name ends it quietly, and a cancelled dialog
// leaves saved empty but still refreshes the pending list.
void TF_Xjyh::openEntry(const QString& form, const QString& mode, const QString& number) {
    QDialog* dialog = ui::FormRegistry::instance().form(form);
    if (!dialog) return;
    QString saved;
    {
        business::DialogScope scope{{&Session::dialogMode, mode}, {&Session::dialogKey, number}};
        // The number is copied out inside the block, while the scope that set the session fields
        // is still alive.
        if (ui::showModal(*dialog) == QDialog::Accepted) saved = business::session().dialogKey;
    }
    // Only a new document is checked automatically. checkDj queries the pending list itself, so
    // the return saves a second search.
    if (mode == "add" && !saved.isEmpty() && business::isOn(business::systemParams().cs_shdj)) {
        checkDj(saved);
        return;
    }
    search(pendingView);
}

void TF_Xjyh::btnCkClick() {
    openEntry("TF_Xjyh_Ck", "add", QString());
}

void TF_Xjyh::btnJkClick() {
    openEntry("TF_Xjyh_Jk", "add", QString());
}

void TF_Xjyh::btnZzClick() {
    openEntry("TF_Xjyh_Zz", "add", QString());
}

void TF_Xjyh::btnModiClick() {
    const QString number = focused(pendingView, "gl_djh").toString();
    if (number.isEmpty()) return;
    // The prefix of the number tells the kind: XJ opens the deposit dialog and XC the withdrawal
    // dialog. A transfer number, which begins with XZ, gets the message instead. The choice of
    // form below relies on this test, as it takes everything but XJ for a withdrawal.
    if (!number.startsWith("XC") && !number.startsWith("XJ")) {
        ui::showInfo("只能修改出款和入款信息！");
        return;
    }
    openEntry(number.startsWith("XJ") ? "TF_Xjyh_Jk" : "TF_Xjyh_Ck", "modi", number);
}

void TF_Xjyh::btnDeleClick() {
    const QString number = focused(pendingView, "gl_djh").toString();
    if (number.isEmpty()) return;
    if (!ui::askYesNo("您确定要删除该信息吗！")) return;
    // The list is queried again after a refusal too, so it shows the stored state either way.
    try {
        deleteCashBill(number);
    } catch (const business::Refusal& refusal) {
        ui::showInfo(refusal.message());
    }
    search(pendingView);
}

void TF_Xjyh::checkDj(const QString& number) {
    checkCashBill(number);
    search(pendingView);
}

void TF_Xjyh::btnCheckClick() {
    const QString number = focused(pendingView, "gl_djh").toString();
    // The menu action calls this slot as well, so the right is tested here through the button's
    // state.
    if (number.isEmpty() || !btnCheck->isEnabled()) return;
    if (!ui::askYesNo("您确定要审核当前信息吗！")) return;
    checkDj(number);
}

void TF_Xjyh::btnUncheckClick() {
    // The button belongs to the whole form and can be pressed on the pending tab or over the
    // summary, where no checked document is focused; both cases end here.
    if (currentView() != checkedView || !rMxb->isChecked() || !btnUncheck->isEnabled()) return;
    const QString number = focused(checkedView, "gl_djh").toString();
    // The id is invalid when no row is focused or the result has no such column.
    if (!focused(checkedView, "id").isValid()) return;
    // Unlike a change, the cancel also accepts transfers (XZ).
    if (!number.startsWith("XC") && !number.startsWith("XJ") && !number.startsWith("XZ")) {
        ui::showInfo("只能取消审核出款、入款和转账信息！");
        return;
    }
    if (!ui::askYesNo("您确定要取消审核当前信息吗！")) return;
    try {
        uncheckCashBill(number);
    } catch (const business::Refusal& refusal) {
        ui::showInfo(refusal.message());
    }
    search(checkedView);
}

void TF_Xjyh::btnRecalcClick() {
    const QString start = periodBegin(checkedView).toString("yyyy-MM-dd");
    // Names the account and the start date before anything is written, since the recalculation may
    // alter closing amounts and cannot be undone.
    if (!ui::askYesNo("当前账户：" + comYhzh2->currentText() + "，" + "开始计算日期：" + start + "\r\n\r\n" +
                      "重新计算可能会修改期末金额，" + "\r\n\r\n" + "并且不可恢复。现在是否重新计算？"))
        return;
    // The account goes through accountOf: the question shows the caption for all accounts, while
    // the call receives an empty name in that case.
    recalcAccounts(accountOf(comYhzh2), start);
    ui::showInfo("重新计算完成！");
    search(checkedView);
}

void TF_Xjyh::btnQcjzClick() {
    ui::openForm("TF_Yhzh");
    // The account list may have changed in the form opened above, so both boxes are filled anew;
    // this also resets their selection.
    fillAccounts(comYhzh1, allAccounts);
    fillAccounts(comYhzh2, allAccounts);
    search(pendingView);
}

void TF_Xjyh::btnViewClick() {
    const QVariant id = focused(pendingView, "id");
    // Works on the pending tab only. The isNull test matters because a null id would turn into 0
    // in toLongLong.
    if (currentView() == pendingView && id.isValid() && !id.isNull()) setPrinPara(id.toLongLong());
}

void TF_Xjyh::setPrinPara(qint64 id) {
    previewVoucher(cashVoucher(id));
}

// ---- the entry dialogs ----

TF_Xjyh_Jk::TF_Xjyh_Jk(bool deposit, QWidget* parent)
    : forms::MoneyEntryDialog(parent, deposit ? "TF_Xjyh_Jk" : "TF_Xjyh_Ck", deposit ? "进款" : "出款"),
      deposit_(deposit) {
    // The same fields serve both directions; deposit changes only the captions here, and later the
    // sign on loading and the flag in entry().
    fieldLayout()->addRow(QString(), new QLabel(deposit ? "(进款：如还款，转款等款项收入的项目。)"
                                                        : "(出款：如借款，转款等款项支出的项目。)",
                                                this));
    comYhzh = addAccountRow("账户名称：", "comYhzh", "xj_kmmc");
    tje = addAmountRow(deposit ? "进款金额：" : "出款金额：", "xj_je");
    comUser = addHandlerRow("经办人：", "u_name");
    tnote = add<QLineEdit>(ui::RecordField::text("备        注：", "tnote", "xj_note", 100));
    dateCg = add<QDateEdit>(ui::RecordField::date("发生日期：", "dateCg", "xj_rq"));
    dateCg->setDisplayFormat("yyyy-MM-dd");
    dateGuard = new forms::FutureDateGuard(dateCg);
    setButtons("保存(F5)", "btnOK", "退出(Esc)", "btnExit");
    btnPrin = addPrintButton();
    connect(btnPrin, &QPushButton::clicked, this, &TF_Xjyh_Jk::btnPrinClick);
}

void TF_Xjyh_Jk::FormActivate() {
    const Session& session = business::session();
    showPrintButton();
    fillAccounts(comYhzh);
    fillHandlers(comUser);
    // number_ decides between adding and changing from here on, also in acceptRecord. Mode "modi"
    // with an empty key counts as adding.
    number_ = session.dialogMode == "modi" ? session.dialogKey : QString();
    setMode(number_.isEmpty() ? Mode::Add : Mode::Modify);
    // Defaults come first, so nothing stays from an earlier opening and a number that finds no row
    // leaves these values in place.
    tnote->clear();
    tje->setValue(0);
    dateCg->setDate(QDate::currentDate());
    if (!number_.isEmpty()) {
        const db::ResultSet rows =
            schema::database().select(db::Statement("select xj_rq, xj_kmmc, xj_je, u_name, xj_note from "
                                                    "jxc_xjyh where gl_djh = ? order by id limit 1",
                                                    {number_}));
        if (!rows.isEmpty()) {
            // Only the first ten characters are parsed, which cuts off a time part: "2024-03-05
            // 00:00:00" becomes "2024-03-05".
            dateCg->setDate(QDate::fromString(rows.textAt(0, 0).left(10), "yyyy-MM-dd"));
            // A name no longer in the list gives -1 and leaves the box without a selection; the
            // handler below behaves the same way.
            comYhzh->setCurrentIndex(comYhzh->findText(rows.textAt(0, 1)));
            const double stored = rows.valueAt(0, 2).toDouble();
            // Withdrawals are stored as negative amounts but typed as positive ones: a stored -50
            // appears as 50 in the withdrawal dialog, and a stored 50 as 50 in the deposit dialog.
            tje->setValue(deposit_ ? stored : -stored);
            comUser->setCurrentIndex(comUser->findText(rows.textAt(0, 3)));
            tnote->setText(rows.textAt(0, 4));
        }
    }
    // Called once the date is final, whether default or loaded, and before the operator can edit
    // it.
    dateGuard->accept();
    tje->setFocus();
}

// Collects the fields for saving and for the voucher alike. The amount stays as typed; the
// direction travels in deposit, not in the sign.
CashEntry TF_Xjyh_Jk::entry() const {
    CashEntry entry;
    entry.deposit = deposit_;
    entry.date = dateCg->date().toString("yyyy-MM-dd");
    entry.amount = tje->value();
    entry.handlerName = chosenText(comUser);
    entry.account = chosenText(comYhzh);
    entry.note = tnote->text();
    return entry;
}

// The date is tested first, then the entry as a whole, and only then is anything written. Every
// failure returns false.
bool TF_Xjyh_Jk::acceptRecord() {
    if (!dateGuard->check()) return false;
    const CashEntry typed = entry();
    const QString refusal = cashEntryRefusal(typed);
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return false;
    }
    try {
        // An add leaves the new number for openEntry, which may check it at once; a change clears
        // the key, so openEntry finds no new number.
        if (number_.isEmpty())
            business::session().dialogKey = addCashEntry(typed);
        else {
            modifyCashEntry(number_, typed);
            business::session().dialogKey.clear();
        }
    } catch (const business::Refusal& refused) {
        refuse(refused.message());
        return false;
    }
    return true;
}

void TF_Xjyh_Jk::btnPrinClick() {
    // Prints what is on screen, saved or not, so the operator's name is taken from the session
    // rather than from a stored row.
    if (btnPrin->isVisible()) previewVoucher(cashVoucher(entry(), business::session().a_name));
}

TF_Xjyh_Zz::TF_Xjyh_Zz(QWidget* parent) : forms::MoneyEntryDialog(parent, "TF_Xjyh_Zz", "转账") {
    comFrom = addAccountRow("转出账户：", "comFrom", "from");
    comTo = addAccountRow("转入账户：", "comTo", "to");
    tje = addAmountRow("出款金额：", "xj_je");
    comUser = addHandlerRow("经  办  人：", "u_name");
    tnote = add<QLineEdit>(ui::RecordField::text("备        注：", "tnote", "xj_note", 100));
    dateCg = add<QDateEdit>(ui::RecordField::date("发生日期：", "dateCg", "xj_rq"));
    dateCg->setDisplayFormat("yyyy-MM-dd");
    dateGuard = new forms::FutureDateGuard(dateCg);
    setButtons("保存(F5)", "btnOK", "退出(Esc)", "btnExit");
}

// Ignores the session's mode and key, because a transfer is always entered anew; each opening
// starts from cleared fields and today's date.
void TF_Xjyh_Zz::FormActivate() {
    fillAccounts(comFrom);
    fillAccounts(comTo);
    fillHandlers(comUser);
    tje->setValue(0);
    tnote->clear();
    dateCg->setDate(QDate::currentDate());
    dateGuard->accept();
    tje->setFocus();
}

bool TF_Xjyh_Zz::acceptRecord() {
    if (!dateGuard->check()) return false;
    TransferEntry entry;
    entry.from = comFrom->currentText();
    entry.to = comTo->currentText();
    entry.amount = tje->value();
    entry.handlerName = chosenText(comUser);
    entry.note = tnote->text();
    entry.date = dateCg->date().toString("yyyy-MM-dd");
    try {
        // Whatever addTransfer refuses arrives as a Refusal and is shown in the dialog. On success
        // the number goes to dialogKey, from where openEntry picks it up as for a deposit.
        business::session().dialogKey = addTransfer(entry);
    } catch (const business::Refusal& refused) {
        refuse(refused.message());
        return false;
    }
    return true;
}

} // namespace finance
