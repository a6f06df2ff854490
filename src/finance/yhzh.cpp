/*
 * Lists the accounts of jxc_yhzh in a grid and runs the dialogs that add one, change one or set
 * its opening amount. The list puts the focused account's id in the session's dialogKey; the
 * dialog reads it in FormActivate and keeps it in id_ for acceptRecord. Saving and deleting go
 * through functions that throw business::Refusal, whose message is shown to the user. After a
 * dialog closes or a delete is tried, the list is read again.
 */
#include "finance/yhzh.h"

#include "business/refusal.h"
#include "business/session.h"
#include "finance/accounts.h"
#include "forms/columns.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace finance {

using business::Session;

namespace {

// Used twice: the constructor creates one grid column per entry, and search() applies the same
// specs to the grid after each load.
const QList<forms::ColumnSpec> accountColumns{
    {"yh_sn", "编号", forms::ColumnFormat::Plain, forms::PriceTag::None, ui::Summary::Count, "合计："},
    {"yh_type", "账户类型"},
    {"yh_name", "账户名称"},
    {"yh_zje", "期初金额", forms::ColumnFormat::Money},
    {"yh_note", "备注"},
};

struct StoredAccount {
    QString type;
    QString name;
    double opening = 0;
    QString note;
};

// The select's column order must match both the indexes 0 to 3 and the member order of
// StoredAccount. An id without a row gives empty texts and an opening of 0, so a dialog then opens
// blank.
StoredAccount storedAccount(qint64 id) {
    const db::ResultSet rows = schema::database().select(
        db::Statement("select yh_type, yh_name, yh_zje, yh_note from jxc_yhzh where id = ?", {id}));
    if (rows.isEmpty()) return {};
    return {rows.textAt(0, 0), rows.textAt(0, 1), rows.valueAt(0, 2).toDouble(), rows.textAt(0, 3)};
}

} // namespace

TF_Yhzh::TF_Yhzh(QWidget* parent) : ui::ListForm(parent, "TF_Yhzh", "现金银行期初建账") {
    addCommand({"增加", "btnAdd", "", 0, [this] { btnAddClick(); }});
    addCommand({"修改", "btnModi", "", 0, [this] { btnModiClick(); }});
    addCommand({"删除", "btnDele", "", 0, [this] { btnDeleClick(); }});
    addCommand({"期初金额", "btnQcjz", "", 0, [this] { btnQcjzClick(); }});
    addCommand({"退出", "btnExit", "", Qt::Key_Escape, [this] { closeForm(); }});
    setGridName("cxGrid1View");
    for (const forms::ColumnSpec& column : accountColumns)
        grid()->addColumn(column.field, column.caption);
    // Refers to the command by the name given to addCommand above; rename both together.
    setDoubleClickCommand("btnModi");
}

void TF_Yhzh::search() {
    Q_Yhzh = schema::database().select(db::Statement("select * from jxc_yhzh order by id"));
    grid()->setResultSet(Q_Yhzh);
    forms::applyColumns(grid(), accountColumns);
}

bool TF_Yhzh::showAccount(const QString& form) {
    QDialog* dialog = ui::FormRegistry::instance().form(form);
    if (!dialog) return false;
    // Adding gets an empty id even when a row is focused, so the dialog receives no key and no row
    // is refocused afterwards.
    const QString id = hasFocusedRow() && form != "TF_Yhzh_Add" ? focusedValue("id").toString() : QString();
    int result = QDialog::Rejected;
    {
        // The key has to be in place before the dialog runs, because FormActivate reads it.
        business::DialogScope scope{{&Session::dialogKey, id}};
        result = ui::showModal(*dialog);
    }
    // Runs after a cancel as well. The id was taken before the dialog opened because the reload
    // replaces the rows it came from.
    search();
    if (!id.isEmpty()) refocus("id", id);
    return result == QDialog::Accepted;
}

void TF_Yhzh::btnAddClick() {
    showAccount("TF_Yhzh_Add");
}

void TF_Yhzh::btnModiClick() {
    if (!hasFocusedRow()) return;
    // An empty text means the change is allowed.
    const QString refusal = modifyAccountRefusal(focusedValue("id").toLongLong());
    if (!refusal.isEmpty()) {
        ui::showInfo(refusal);
        return;
    }
    showAccount("TF_Yhzh_Modi");
}

void TF_Yhzh::btnDeleClick() {
    if (!hasFocusedRow()) return;
    const qint64 id = focusedValue("id").toLongLong();
    const QString refusal = deleteAccountRefusal(id);
    if (!refusal.isEmpty()) {
        ui::showInfo(refusal);
        return;
    }
    if (!ui::askYesNo("您确定要删除该银行账户吗！")) return;
    // deleteAccount can still refuse after the check above has passed, so its message is shown
    // here; the reload follows in both cases.
    try {
        deleteAccount(id);
    } catch (const business::Refusal& refused) {
        ui::showInfo(refused.message());
    }
    search();
}

void TF_Yhzh::btnQcjzClick() {
    if (!hasFocusedRow()) return;
    // The account is looked up by name, not id. Without business the question is skipped and the
    // dialog opens at once.
    if (accountHasBusiness(focusedValue("yh_name").toString()) &&
        !ui::askYesNo("该银行账户已有业务发生，\r\n\r\n建立期初帐将会改变该账户的余额，\r\n\r\n是否继续？"))
        return;
    showAccount("TF_Yhzh_Qcjz");
}

// ---- the dialogs ----

TF_Yhzh_Add::TF_Yhzh_Add(bool modify, QWidget* parent)
    : ui::RecordDialog(parent, modify ? "TF_Yhzh_Modi" : "TF_Yhzh_Add",
                       modify ? "修改银行账户" : "增加银行账户"),
      modify_(modify) {
    tType = add<QLineEdit>(ui::RecordField::text("账户类型：", "tType", "yh_type", 32));
    tName = add<QLineEdit>(ui::RecordField::text("账户名称：", "tName", "yh_name", 16));
    tje = add<ui::CurrencyEdit>(ui::RecordField::number("期初余额：", "tje", "yh_zje", 2, QString(), 10));
    tnote = add<QLineEdit>(ui::RecordField::text("备        注：", "tnote", "yh_note", 64));
    // tdate stays null when modifying, which acceptRecord relies on.
    if (!modify) tdate = add<QDateEdit>(ui::RecordField::date("期初日期：", "tdate", "xj_rq"));
    setButtons("保存(F5)", "btnOK", "退出(Esc)", "btnExit");
}

void TF_Yhzh_Add::FormActivate() {
    clearFields();
    id_ = modify_ ? business::session().dialogKey.toLongLong() : 0;
    setMode(modify_ ? Mode::Modify : Mode::Add);
    bool showsAmount = true;
    if (modify_) {
        const StoredAccount account = storedAccount(id_);
        tType->setText(account.type);
        tName->setText(account.name);
        tje->setValue(account.opening);
        tnote->setText(account.note);
        // acceptRecord later reads this visibility to tell modifyAccount whether the amount was
        // open to editing.
        showsAmount = !accountHasBusiness(account.name);
    }
    tje->setVisible(showsAmount);
    if (QLabel* label = labelOf("tje")) label->setVisible(showsAmount);
    tType->setFocus();
}

bool TF_Yhzh_Add::acceptRecord() {
    AccountEntry entry{tType->text(), tName->text(), tje->value(), tnote->text(),
                       tdate ? tdate->date().toString("yyyy-MM-dd") : QString()};
    // isVisibleTo(this) asks whether the field is shown within the dialog, so the answer does not
    // depend on the dialog itself being on screen.
    try {
        if (modify_)
            modifyAccount(id_, entry, tje->isVisibleTo(this));
        else
            addAccount(entry);
    } catch (const business::Refusal& refused) {
        refuse(refused.message());
        return false;
    }
    return true;
}

TF_Yhzh_Qcjz::TF_Yhzh_Qcjz(QWidget* parent) : ui::RecordDialog(parent, "TF_Yhzh_Qcjz", "期初金额") {
    lName = new QLabel(this);
    lName->setObjectName("lName");
    fieldLayout()->addRow("银行账户：", lName);
    tje = add<ui::CurrencyEdit>(ui::RecordField::number("期初金额：", "tje", "yh_zje", 2, QString(), 10));
    setButtons("确定(F5)", "btnOK", "退出(Esc)", "btnExit");
}

// The name is a plain label here; the amount is the one value the user can change.
void TF_Yhzh_Qcjz::FormActivate() {
    id_ = business::session().dialogKey.toLongLong();
    const StoredAccount account = storedAccount(id_);
    lName->setText(account.name);
    tje->setValue(account.opening);
    tje->setFocus();
}

bool TF_Yhzh_Qcjz::acceptRecord() {
    try {
        setOpeningAmount(id_, tje->value());
    } catch (const business::Refusal& refused) {
        refuse(refused.message());
        return false;
    }
    return true;
}

} // namespace finance
