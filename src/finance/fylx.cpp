/*
 * Maintains the list of expense or income types and the small dialog that adds or changes one. The
 * caller chooses the kind through pickerCaller; the list keeps it in income_, filters by it and
 * passes it on to the dialog in dialogExtra. Both forms read their session fields on activation,
 * so these must be set before the form is shown.
 */
#include "finance/fylx.h"

#include "business/refusal.h"
#include "business/session.h"
#include "finance/expenses.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"

#include <QLineEdit>
#include <QPushButton>

namespace finance {

using business::Session;

TF_Fylx::TF_Fylx(QWidget* parent) : ui::ListForm(parent, "TF_Fylx", "类型") {
    btnAdd = addCommand({"增加", "btnAdd", "", 0, [this] { btnAddClick(); }});
    btnModi = addCommand({"修改", "btnModi", "", 0, [this] { btnModiClick(); }});
    btnDele = addCommand({"删除", "btnDele", "", 0, [this] { btnDeleClick(); }});
    addCommand({"退出", "btnExit", "", Qt::Key_Escape, [this] { closeForm(); }});
    setGridName("cxGrid");
    grid()->addColumn("fy_lx", "类型名称");
    grid()->addColumn("fy_note", "附加说明");
    setDoubleClickCommand("btnModi");
}

void TF_Fylx::FormActivate() {
    // Must come before the base activation, so that a search started there already filters by the
    // right kind. A value other than "add1" means expense types.
    income_ = business::session().pickerCaller == "add1";
    ui::ListForm::FormActivate();
}

void TF_Fylx::search() {
    rows_ = schema::database().select(db::Statement(
        "select id, fy_lx, fy_note from jxc_fylx where fy_fx = ? order by id", {income_ ? 1 : 0}));
    grid()->setResultSet(rows_);
}

// Opens the dialog for a new type with an empty id, or for an existing one with its id, and
// reloads the list only after a save.
void TF_Fylx::showType(const QString& mode, const QString& id) {
    QDialog* dialog = ui::FormRegistry::instance().form("TF_Fylx_Sele");
    if (!dialog) return;
    int result = QDialog::Rejected;
    {
        business::DialogScope scope{{&Session::dialogMode, mode},
                                    {&Session::dialogKey, id},
                                    {&Session::dialogExtra, income_ ? "1" : "0"}};
        result = ui::showModal(*dialog);
    }
    if (result == QDialog::Accepted) search();
}

void TF_Fylx::btnAddClick() {
    showType("add", QString());
}

void TF_Fylx::btnModiClick() {
    if (hasFocusedRow()) showType("modi", focusedValue("id").toString());
}

void TF_Fylx::btnDeleClick() {
    if (!hasFocusedRow()) return;
    // The first test goes by type name and spares the user a pointless question. The deletion goes
    // by id and can still be refused, so it has its own catch, and the list is reloaded either
    // way.
    const QString refusal = deleteExpenseTypeRefusal(focusedValue("fy_lx").toString());
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    if (!ui::askYesNo("您确定要删除该类型信息吗！")) return;
    try {
        deleteExpenseType(focusedValue("id").toLongLong());
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
    }
    search();
}

TF_Fylx_Sele::TF_Fylx_Sele(QWidget* parent) : ui::RecordDialog(parent, "TF_Fylx_Sele", "类型设置") {
    tname = add<QLineEdit>(ui::RecordField::text("类型名称：", "tname", "fy_lx", 32));
    tnote = add<QLineEdit>(ui::RecordField::text("附加说明：", "tnote", "fy_note", 100));
    setButtons("确定(F5)", "btnOK", "退出(Esc)", "btnExit");
}

void TF_Fylx_Sele::FormActivate() {
    const Session& session = business::session();
    income_ = session.dialogExtra == "1";
    // Zero stands for a new type from here on: it selects Add mode, skips loading and is what
    // acceptRecord passes to saveExpenseType.
    id_ = session.dialogMode == "modi" ? session.dialogKey.toLongLong() : 0;
    setMode(id_ == 0 ? Mode::Add : Mode::Modify);
    clearFields();
    if (id_ != 0) {
        const db::ResultSet rows = schema::database().select(
            db::Statement("select fy_lx, fy_note from jxc_fylx where id = ?", {id_}));
        if (!rows.isEmpty()) loadValues({{"fy_lx", rows.textAt(0, 0)}, {"fy_note", rows.textAt(0, 1)}});
    }
    tname->setFocus();
}

bool TF_Fylx_Sele::acceptRecord() {
    if (tname->text().trimmed().isEmpty()) return false;
    // Here a refusal comes back as text, with an empty string meaning success, unlike
    // deleteExpenseType, whose refusal is caught as an exception.
    const QString refusal = saveExpenseType(id_, tname->text(), tnote->text(), income_);
    if (!refusal.isEmpty()) {
        refuse(refusal, "tname");
        return false;
    }
    return true;
}

} // namespace finance
