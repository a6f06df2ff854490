/*
 * Runs the list window and the entry dialog of the money documents, reading every difference
 * between the kinds from one MoneyBillKind. The list turns its date bar, partner box and keyword
 * into a filter, keeps the selected rows in rows_ and shows them in the grid; commands that change
 * a document search again afterwards. List and dialog exchange data through the business session:
 * the picked partner's code, the dialog mode and the document number go in, and the saved number
 * comes back. A new document therefore needs a picked partner first, and the dialog's FormActivate
 * must run before acceptRecord, since it sets the number and partner that a save uses.
 */
#include "finance/moneylist.h"

#include "business/ledgers.h"
#include "business/numbering.h"
#include "business/refusal.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "finance/moneybills.h"
#include "forms/billprint.h"
#include "forms/columns.h"
#include "forms/combofill.h"
#include "forms/futuredate.h"
#include "forms/partnerpanel.h"
#include "platform/report/report.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/daterange.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace finance {

using business::Session;

namespace {

// The constructor and search both take the columns from here, so the grid keeps the same fields
// before and after its first result. The amount field follows the kind: k_sfje for receipts and
// payments, k_yfje for entries.
QList<forms::ColumnSpec> listColumns(const MoneyBillKind& kind) {
    using forms::ColumnFormat;
    using forms::PriceTag;
    QList<forms::ColumnSpec> columns{
        {"gl_djh", "单据编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        {"k_rq", "开单日期"},
        {kind.partnerName, kind.customer ? "客户名称" : "供货商名称"},
        {kind.amountColumn(), kind.amountCaption, ColumnFormat::Money, PriceTag::None, ui::Summary::Sum},
    };
    // Kinds with a fixed account get no account column, just as their dialog gets no account box;
    // both tests use choosesAccount().
    if (kind.choosesAccount()) columns.append(forms::ColumnSpec{"k_fkfs", kind.accountCaption});
    for (const auto& [field, caption] :
         {std::pair{"k_check", "审核"}, {"u_name", "经办人"}, {"a_name", "操作员"}, {"k_note", "备注"}})
        columns.append(forms::ColumnSpec{field, caption});
    return columns;
}

// Returns a reference into the session, so assigning to the result changes the session itself.
// Kinds for customers share one slot and kinds for suppliers the other. The dialog reads the same
// slot when it adds, which is how it learns the partner.
QString& pickedCode(const MoneyBillKind& kind) {
    return kind.customer ? business::session().dialogCustomerCode : business::session().dialogSupplierCode;
}

QString dateText(const QDate& date) {
    return date.toString("yyyy-MM-dd");
}

} // namespace

// kind_ is a reference to what moneyBillKind returns, so that description must outlive the window.
// The dialog is later looked up by a name derived from this one: "TF_Yskdj" gives "TF_Yskdj_Sele",
// so the two class names must keep this pairing.
MoneyBillList::MoneyBillList(const QString& prefix, const char* objectName, QWidget* parent)
    : ui::ListForm(parent, objectName, moneyBillKind(prefix).listCaption), kind_(moneyBillKind(prefix)),
      dialogName_(QString(objectName) + "_Sele") {
    resize(980, 600);
    addCommand({"增加", "btnAdd", "增加(&W)", 0, [this] { btnAddClick(); }});
    addCommand({"修改", "btnModi", "修改(&X)", 0, [this] { btnModiClick(); }});
    addCommand({"删除", "btnDele", "删除(&Y)", 0, [this] { btnDeleClick(); }});
    addCommand({"审核全部", "btnCheckAll", "", 0, [this] { btnCheckAllClick(); }});
    addCommand({"", "N_Check", "审核(&Z)", 0, [this] { N_CheckClick(); }});
    addCommand({"查看单据", "btnView", "", 0, [this] { btnViewClick(); }});
    addCommand({"打印", "btnPrin", "", 0, [this] { btnPrinClick(); }});
    addCommand({"导出", "btnExport", "", 0, [this] { exportList(); }});
    addCommand({"退出", "btnExit", "", 0, [this] { closeForm(); }});
    addDateBar("查询日期：", "tdate11", "tdate12", DateShortcuts::Menu);
    addKeywordBox("单据号/备注：", kind_.customer ? "tkey" : "tkey2");
    keywordBox()->setPlaceholderText("回车键开始查询");
    tName = ui::makeCodeEdit(this, kind_.customer ? "tKhName1" : "tkey", 64);
    tName->setPlaceholderText("回车键开始查询");
    btnGhsSele = ui::makeButton(this, "...", "btnGhsSele");
    // Each widget goes in at position 0, so the last one inserted stands first: button, box, label
    // here become label, box, button on screen.
    searchRow()->insertWidget(0, btnGhsSele);
    searchRow()->insertWidget(0, tName);
    searchRow()->insertWidget(0, new QLabel(kind_.customer ? "客户名称：" : "供货商名称：", this));

    setGridName("cxGrid1View");
    for (const forms::ColumnSpec& column : listColumns(kind_))
        grid()->addColumn(column.field, column.caption);
    setDoubleClickCommand("btnModi");

    partnerPanel = new forms::PartnerPanel(kind_.customer ? forms::PartnerPanel::Partners::Customers
                                                          : forms::PartnerPanel::Partners::Suppliers,
                                           this, kind_.customer ? "RzPanel_Kh" : "RzPanel_Ghs");
    partnerPanel->setEditingAllowed(false);
    bodyLayout()->addWidget(partnerPanel);
    // textEdited fires for typing but not for setText or clear, so filling in a chosen name or
    // emptying the box on activation does not open the panel again.
    connect(tName, &QLineEdit::textEdited, this,
            [this](const QString& text) { partnerPanel->showFiltered(text.trimmed()); });
    connect(tName, &QLineEdit::returnPressed, this, [this] { search(); });
    connect(btnGhsSele, &QPushButton::clicked, this, [this] {
        partnerPanel->tkey->clear();
        partnerPanel->showFiltered(QString());
    });
    connect(partnerPanel, &forms::PartnerPanel::chosen, this,
            [this](const QString& code, const QString& name) {
                // Name and code must both be set before the search: the name switches the partner
                // filter on and the code is what it compares.
                tName->setText(name);
                setPickedPartner(code);
                search();
            });
    // While the panel is shown its keys come first.
    bindKey(Qt::Key_Escape, [this] {
        // The window closes only when the panel reports that it did not use the key.
        if (!partnerPanel->handleKey(Qt::Key_Escape)) closeForm();
    });
    bindKey(Qt::Key_F5, [this] { partnerPanel->handleKey(Qt::Key_F5); });

    // The menu is offered only over rows; change and delete only for a pending row, the check
    // item with the check right.
    connect(popupMenu(), &QMenu::aboutToShow, this, [this] {
        // An empty or unfocused grid gives false for both flags, so every menu item is hidden and
        // the cancel text set below is not seen.
        const bool rows = grid()->shownRowCount() > 0 && hasFocusedRow();
        const bool pending = rows && !focusedChecked();
        for (QAction* item : popupMenu()->actions())
            item->setVisible(rows);
        commandAction("btnModi")->setEnabled(pending);
        commandAction("btnDele")->setEnabled(pending);
        QAction* check = commandAction("N_Check");
        // Follows the check-all button, whose state FormActivate sets from the user's right, so
        // the right is looked up once per activation and not at each opening of the menu.
        check->setEnabled(commandButton("btnCheckAll")->isEnabled());
        check->setText(pending ? "审核(&Z)" : "取消审核(&Z)");
    });
}

QString MoneyBillList::pickedPartner() const {
    return pickedCode(kind_);
}

void MoneyBillList::setPickedPartner(const QString& code) {
    pickedCode(kind_) = code;
}

// A missing value counts as not checked, so callers must test hasFocusedRow() first. The flag
// comes from the listed rows and can be older than the database; modifying and deleting therefore
// test the check again themselves.
bool MoneyBillList::focusedChecked() const {
    const QVariant flag = focusedValue("k_check");
    return flag.isValid() && flag.toInt() != 0;
}

void MoneyBillList::FormActivate() {
    // The code, the panel and the name are reset together, so no code from an earlier opening
    // stays behind an empty name box. Adding then requires a new pick.
    setPickedPartner(QString());
    partnerPanel->hide();
    tName->clear();
    // The receipt list keeps its keyword between openings.
    const QString keyword = keywordBox()->text();
    commandButton("btnCheckAll")->setEnabled(business::hasRight("wlzk", kind_.checkRight));
    // The keyword is read before this call and put back after it, so it survives whatever the base
    // class does to the box.
    ui::ListForm::FormActivate();
    if (kind_.prefix == "SK" && !keyword.isEmpty()) {
        keywordBox()->setText(keyword);
        search();
    }
}

void MoneyBillList::search() {
    MoneyBillFilter filter;
    filter.begin = dateBar()->beginDate();
    filter.end = dateBar()->endDate();
    // The name box only decides whether to filter. Emptying it drops the partner filter, while the
    // picked code stays in the session and can still be used for adding.
    filter.byPartner = !tName->text().trimmed().isEmpty();
    filter.partnerCode = pickedPartner();
    filter.keyword = keywordBox()->text();
    // The result is kept in a member because checking all and printing the list work on these rows
    // without selecting again.
    rows_ = schema::database().select(moneyBillList(kind_, filter));
    grid()->setResultSet(rows_);
    // The constructor passed only fields and captions; the money format, the row count and the
    // amount total come with this call.
    forms::applyColumns(grid(), listColumns(kind_));
}

// Returns empty both when the dialog is cancelled and when it cannot be found. In the second case
// print is left untouched, so callers must initialise it.
QString MoneyBillList::showEntry(const QString& mode, const QString& number, bool* print) {
    auto* dialog = ui::FormRegistry::instance().formAs<MoneyBillDialog>(dialogName_);
    if (!dialog) return QString();
    QString saved;
    {
        // Hands the mode and number to the dialog's FormActivate. The saved number must be copied
        // out before this scope ends, because the dialog returns it in the same dialogKey.
        business::DialogScope scope{{&Session::dialogMode, mode}, {&Session::dialogKey, number}};
        if (ui::showModal(*dialog) == QDialog::Accepted) saved = business::session().dialogKey;
    }
    *print = dialog->chkPrint->isChecked();
    // The print choice is read after a cancel too, so callers must test the returned number before
    // acting on it.
    return saved;
}

void MoneyBillList::btnAddClick() {
    if (pickedPartner().isEmpty()) {
        ui::showInfo(kind_.noPartner);
        return;
    }
    bool print = false;
    const QString number = showEntry("add", QString(), &print);
    if (number.isEmpty()) return;
    // Checked at once even where the list's filters hide the new row.
    if (business::isOn(business::systemParams().cs_shdj)) checkMoneyBill(kind_, number, true);
    // Runs after the automatic check so the new row is listed with its final state. The outcome of
    // that check is not tested: the document is already saved, and is listed and printed either
    // way.
    search();
    refocus("gl_djh", number);
    if (print) prinDj(number);
}

void MoneyBillList::btnModiClick() {
    if (!hasFocusedRow()) return;
    if (focusedChecked()) {
        ui::showInfo("该单据已审核，不能修改！");
        return;
    }
    const QString number = focusedValue("gl_djh").toString();
    bool print = false;
    const QString saved = showEntry("modi", number, &print);
    // Searches after a cancel too, so the list shows the current state. The rows are replaced, so
    // the focus is found again by number.
    search();
    refocus("gl_djh", number);
    if (!saved.isEmpty() && print) prinDj(number);
}

void MoneyBillList::btnDeleClick() {
    if (!hasFocusedRow()) return;
    if (focusedChecked()) {
        ui::showInfo("该单据已审核，不能删除！");
        return;
    }
    if (!ui::askYesNo(kind_.deleteQuestion)) return;
    // The row may have been checked since it was listed, and then the deletion is refused by
    // exception. The search below runs in both cases and shows either the row gone or its new
    // state.
    try {
        deleteMoneyBill(kind_, focusedValue("gl_djh").toString());
    } catch (const business::Refusal& refusal) {
        ui::showRefusal(refusal.message());
    }
    search();
}

void MoneyBillList::checkDJ(const QString& number) {
    checkMoneyBill(kind_, number);
    search();
}

void MoneyBillList::btnCheckAllClick() {
    // The slot is public and can be called without the button, so the button's state is tested
    // here as the right.
    if (!commandButton("btnCheckAll")->isEnabled() || grid()->shownRowCount() == 0) return;
    if (!ui::askYesNo(
            "您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n如需审核某个单据，请按右键！"))
        return;
    // The numbers as listed: each check reopens nothing until the walk is done, and a refusal
    // of one goes on with the next.
    QStringList pending;
    const int numberColumn = rows_.columnIndex("gl_djh");
    const int checkColumn = rows_.columnIndex("k_check");
    const int listed = rows_.recordCount();
    // Rows already checked are skipped here but still count in listed.
    for (int row = 0; row < listed; ++row)
        if (rows_.valueAt(row, checkColumn).toInt() == 0) pending << rows_.textAt(row, numberColumn);
    int posted = 0;
    for (const QString& number : pending)
        if (checkMoneyBill(kind_, number) == business::CheckOutcome::Posted) ++posted;
    search();
    // With 5 rows listed, 2 of them checked before and 1 of the other 3 refused, the message
    // reports 5 documents and 2 successes.
    ui::showInfo("审核完成，共 " + QString::number(listed) + " 个单据，" + "\r\n\r\n" + "审核成功 " +
                 QString::number(posted) + " 个单据。");
}

void MoneyBillList::N_CheckClick() {
    // One command serves both directions: a checked row goes to unCheck, which asks its own
    // question, and a pending one is asked about here.
    if (!hasFocusedRow() || !commandButton("btnCheckAll")->isEnabled()) return;
    if (focusedChecked()) {
        unCheck();
        return;
    }
    if (!ui::askYesNo(kind_.checkQuestion)) return;
    checkDJ(focusedValue("gl_djh").toString());
}

void MoneyBillList::unCheck() {
    if (!hasFocusedRow()) return;
    const QString number = focusedValue("gl_djh").toString();
    // An entry cancelled meanwhile is only shown again; a receipt or payment asks first.
    if (!kind_.paid && !moneyBillChecked(number)) {
        search();
        return;
    }
    if (!ui::askYesNo(kind_.uncheckQuestion)) return;
    // The result is ignored: if the document was pending already, the search below shows it so.
    uncheckMoneyBill(kind_, number);
    search();
    refocus("gl_djh", number);
}

void MoneyBillList::btnViewClick() {
    if (hasFocusedRow()) prinDj(focusedValue("gl_djh").toString());
}

void MoneyBillList::prinDj(const QString& number) {
    const auto variables = moneyBillVoucher(kind_, number);
    // No variables means the number is gone, so no empty voucher is previewed.
    if (variables.isEmpty()) return;
    const db::ResultSet row = schema::database().select(moneyBillVoucherRow(kind_, number));
    report::Report report;
    report.loadTemplate(kind_.voucherTemplate + ".fr3");
    for (const auto& [name, value] : variables)
        report.setVariable(name, report::quoted(value));
    report.bindDataset("ysyfkd", row);
    report.showPreview();
}

void MoneyBillList::btnPrinClick() {
    forms::previewList(
        kind_.listTemplate, kind_.listTemplate, rows_,
        {{"date1", dateText(dateBar()->beginDate())}, {"date2", dateText(dateBar()->endDate())}});
}

// ---- the entry dialog ----

MoneyBillDialog::MoneyBillDialog(const QString& prefix, const char* objectName, QWidget* parent)
    : ui::RecordDialog(parent, objectName, moneyBillKind(prefix).addCaption,
                       moneyBillKind(prefix).partnerGroup),
      kind_(moneyBillKind(prefix)) {
    lNumber = new QLabel(this);
    lNumber->setObjectName("lNumber");
    lNumber->setStyleSheet("color: red; font-weight: bold;");
    fieldLayout()->addRow("单据编号：", lNumber);
    dateCg = add<QDateEdit>(ui::RecordField::date("开单日期：", "dateCg", "k_rq"));
    dateCg->setDisplayFormat("yyyy-MM-dd");
    dateGuard = new forms::FutureDateGuard(dateCg);
    lName = new QLabel(this);
    lName->setObjectName("lName");
    fieldLayout()->addRow(kind_.partnerLabel, lName);
    lBalance = new QLabel(this);
    lBalance->setObjectName("lBalance");
    fieldLayout()->addRow(kind_.balanceLabel, lBalance);
    tgsj = add<ui::CurrencyEdit>(
        ui::RecordField::number(kind_.amountLabel, "tgsj", kind_.amountColumn(), 2, QString(), 9));
    // Stays null for kinds with a fixed account, so every later use of comYhzh must test it first.
    if (kind_.choosesAccount())
        comYhzh = add<QComboBox>(ui::RecordField::choice(kind_.accountLabel, "comYhzh", "k_fkfs"));
    comUser = add<QComboBox>(ui::RecordField::choice("经办人：", "comUser", "u_sn"));
    tnote = add<QLineEdit>(ui::RecordField::text("备注：", "tnote", "k_note", 64));
    chkPrint = new QCheckBox("保存后打印", this);
    chkPrint->setObjectName("chkPrint");
    fieldLayout()->addRow(QString(), chkPrint);
    setButtons("确定(F5)", "btnOK", "退出(Esc)", "btnExit");
    connect(dateCg, &QDateEdit::dateChanged, this, [this] { dateCgChange(); });
}

void MoneyBillDialog::FormActivate() {
    const Session& session = business::session();
    const bool modify = session.dialogMode == "modi";
    // An empty number_ is what tells acceptRecord to add rather than modify. Any mode other than
    // "modi" adds.
    number_ = modify ? session.dialogKey : QString();
    setMode(modify ? Mode::Modify : Mode::Add);
    setWindowTitle(modify ? kind_.modifyCaption : kind_.addCaption);
    // The boxes are refilled before either branch selects an entry, since the selection is by
    // position or text in the new contents.
    forms::fillCxComboWhere(comUser, "jxc_user", "u_name", QString(), db::Statement("where 1 = 1"), "id",
                            "u_sn");
    if (comYhzh) forms::fillCxComboAll(comYhzh, "jxc_yhzh", "yh_name", QString(), "id", "yh_sn");
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    tnote->clear();
    tgsj->setValue(0);
    if (!modify) {
        partnerCode_ = pickedCode(kind_);
        // Table and column names come from the kind and are put into the text; the partner code is
        // a value and is bound as a parameter.
        lName->setText(
            schema::getValue(db::Statement(QString("select %1 from %2 where %3 = ?")
                                               .arg(kind_.partnerName, kind_.partnerTable, kind_.partnerCode),
                                           {partnerCode_})));
        comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
        if (comYhzh) comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
        // Without the block a changed date would run dateCgChange and fetch a number that is
        // fetched below anyway. Relying on the signal would not do either, as it is not sent when
        // the date stays the same.
        dateCg->blockSignals(true);
        dateCg->setDate(QDate::currentDate());
        dateCg->blockSignals(false);
        // This number is only a preview. It is not part of the entry saved; addMoneyBill takes the
        // next number itself and returns the one used, which can differ if another document was
        // added meanwhile.
        lNumber->setText(business::getNextBillNoByDate("jxc_ysyfk", "gl_djh", kind_.prefix, today));
    } else {
        const db::ResultSet rows = schema::database().select(moneyBillVoucherRow(kind_, number_));
        if (rows.isEmpty()) return;
        auto text = [&](const char* column) { return rows.textAt(0, rows.columnIndex(column)); };
        partnerCode_ = text("k_ghskh");
        lName->setText(text(kind_.partnerName.toUtf8().constData()));
        lNumber->setText(number_);
        dateCg->blockSignals(true);
        // The first 10 characters are the length of yyyy-MM-dd, so a time after the date is cut
        // off; with it the text would not match the format and the date would be invalid.
        dateCg->setDate(QDate::fromString(text("k_rq").left(10), "yyyy-MM-dd"));
        dateCg->blockSignals(false);
        // The handler is found by name although the code is what gets saved. A name not in the box
        // gives -1, so nothing is selected and acceptRecord passes an empty code.
        comUser->setCurrentIndex(comUser->findText(text("u_name")));
        // The account is stored as its displayed name, not a code, so it is matched by text here
        // and saved from currentText().
        if (comYhzh) comYhzh->setCurrentIndex(comYhzh->findText(text("k_fkfs")));
        tnote->setText(text("k_note"));
        tgsj->setValue(rows.valueAt(0, rows.columnIndex(kind_.amountColumn())).toDouble());
    }
    // Needs partnerCode_, which by now is set from the session for a new document or from the row
    // for an existing one.
    lBalance->setText(business::getLedgerBalance(partnerCode_, kind_.partnerType()));
    dateGuard->accept();
    tgsj->setFocus();
}

void MoneyBillDialog::dateCgChange() {
    // Numbers run per date, so a new document shows another one when its date changes. An existing
    // document keeps its number even if its date is moved.
    if (mode() == Mode::Add)
        lNumber->setText(business::getNextBillNoByDate("jxc_ysyfk", "gl_djh", kind_.prefix,
                                                       dateCg->date().toString("yyyy-MM-dd")));
}

bool MoneyBillDialog::acceptRecord() {
    if (!dateGuard->check()) return false;
    MoneyBillEntry entry;
    entry.date = dateCg->date().toString("yyyy-MM-dd");
    entry.partnerCode = partnerCode_;
    entry.amount = tgsj->value();
    entry.handlerCode = comUser->currentIndex() >= 0 ? ui::comboCode(comUser) : QString();
    // Empty for kinds without an account box, and also when nothing is selected.
    entry.account = comYhzh && comYhzh->currentIndex() >= 0 ? comYhzh->currentText() : QString();
    entry.note = tnote->text();
    // Tested before anything is written; a refusal is shown and the record is not accepted.
    const QString refusal = moneyBillRefusal(kind_, entry);
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return false;
    }
    try {
        // dialogKey is assigned only once addMoneyBill has returned, so a refusal leaves it empty
        // as the list set it.
        if (number_.isEmpty())
            business::session().dialogKey = addMoneyBill(kind_, entry);
        else {
            modifyMoneyBill(kind_, number_, entry);
            // The list takes a non-empty dialogKey after acceptance as the number saved, for a
            // change as for a new document.
            business::session().dialogKey = number_;
        }
    } catch (const business::Refusal& refused) {
        refuse(refused.message());
        return false;
    }
    return true;
}

} // namespace finance
