/*
 * Shows the departments in a list where they can be added, renamed and deleted, and hands the
 * focused one to the combo box of the form that opened the list. The list passes a mode and a code
 * to its edit dialog through the session; the dialog reads them on activation and saves through
 * saveDepartment. After an accepted edit or a deletion the list is read again from the database.
 */
#include "masterdata/dept.h"

#include "business/combos.h"
#include "business/session.h"
#include "forms/combofill.h"
#include "masterdata/departments.h"
#include "platform/ui/callerboxes.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace masterdata {

using business::Session;

// The condition 1=1 holds for every row, so no department is filtered out.
void fillDepartmentBox(QComboBox* box) {
    forms::fillCxComboWhere(box, "jxc_dept", "de_name", "添加新部门...", db::Statement("where 1=1"), "id",
                            "de_sn");
}

TF_Dept::TF_Dept(QWidget* parent) : ui::ListForm(parent, "TF_Dept", "部门管理") {
    btnAdd = addCommand({"增加", "btnAdd", "", 0, [this] { btnAddClick(); }});
    btn_Modi = addCommand({"修改", "btn_Modi", "", 0, [this] { btn_ModiClick(); }});
    btnDele = addCommand({"删除", "btnDele", "", 0, [this] { btnDeleClick(); }});
    btnOK = addCommand({"确定", "btnOK", "", 0, [this] { btnOKClick(); }});
    btnExit = addCommand({"退出", "btnExit", "", Qt::Key_Escape, [this] { closeForm(); }});
    setGridName("cxGridView");
    cxGridView = grid();
    cxGridView->addColumn("de_sn", "部门编号");
    cxGridView->addColumn("de_name", "部门名称");
    // Refers to the command by the name it was registered with above, so the two strings must stay
    // equal.
    setDoubleClickCommand("btn_Modi");
}

void TF_Dept::search() {
    // showRecord relies on this order when it looks for a newly added department in the last row.
    Q_Dept = schema::database().select("select * from jxc_dept order by id");
    cxGridView->setResultSet(Q_Dept);
}

QString TF_Dept::focusedCode() const {
    return focusedValue("de_sn").toString();
}

void TF_Dept::showRecord(const QString& mode, const QString& code) {
    QDialog* dialog = ui::FormRegistry::instance().form("TF_Dept_Sele");
    if (!dialog) return;
    int result = QDialog::Rejected;
    {
        // The dialog reads both values in FormActivate, so showModal has to run while this scope
        // is alive.
        business::DialogScope scope{{&Session::dialogMode, mode}, {&Session::dialogKey, code}};
        result = ui::showModal(*dialog);
    }
    if (result != QDialog::Accepted) return;
    search();
    // A rename leaves the code unchanged, so the same row is found again by it. The code of an
    // added department is not known here, so the last row is focused: with four rows shown after
    // the add, that is row 3.
    if (!code.isEmpty())
        refocus("de_sn", code);
    else if (cxGridView->shownRowCount() > 0)
        cxGridView->setFocusedRow(cxGridView->shownRowCount() - 1);
}

void TF_Dept::btnAddClick() {
    showRecord("add", QString());
}

void TF_Dept::btn_ModiClick() {
    const QString code = focusedCode();
    // With an empty key the dialog would switch to adding even in mode "modi", so it is not opened
    // without a code.
    if (!code.isEmpty()) showRecord("modi", code);
}

void TF_Dept::btnDeleClick() {
    const QString code = focusedCode();
    if (code.isEmpty()) return;
    // Asked before the confirmation, so the user is not made to confirm a deletion that is then
    // refused.
    const QString refusal = deleteDepartmentRefusal(code);
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    if (!ui::askYesNo("您确定要删除该部门信息吗！")) return;
    deleteDepartment(code);
    search();
}

void TF_Dept::btnOKClick() {
    auto* box = ui::callerBoxAs<QComboBox>(business::session().pickerCaller, ui::CallerBox::Department);
    if (box) {
        const QString name = focusedValue("de_name").toString();
        // Refilled before the search by name, because a department added in this list is not yet
        // an entry of the box and findText would return -1.
        fillDepartmentBox(box);
        box->setCurrentIndex(hasFocusedRow() ? box->findText(name) : -1);
    }
    closeForm(QDialog::Accepted);
}

TF_Dept_Sele::TF_Dept_Sele(QWidget* parent) : ui::RecordDialog(parent, "TF_Dept_Sele", "部门信息") {
    tname = add<QLineEdit>(
        ui::RecordField::text("部门名称：", "tname", "de_name", 32).requiredAs("部门名称必须填写！"));
    setButtons("保存(F5)", "btnSave", "退出(Esc)", "btnExit");
}

void TF_Dept_Sele::FormActivate() {
    const Session& session = business::session();
    // Set anew on each activation, so the code of an earlier rename cannot turn a later add into
    // an update.
    code_ = session.dialogMode == "modi" ? session.dialogKey : QString();
    setMode(code_.isEmpty() ? Mode::Add : Mode::Modify);
    tname->setText(code_.isEmpty() ? QString()
                                   : schema::getValue(db::Statement(
                                         "select de_name from jxc_dept where de_sn = ?", {code_})));
    tname->setFocus();
}

bool TF_Dept_Sele::acceptRecord() {
    // One call serves both modes: an empty code_ makes saveDepartment insert a row, a filled one
    // makes it update that row.
    const QString refusal = saveDepartment(code_, tname->text());
    if (!refusal.isEmpty()) {
        refuse(refusal, "tname");
        return false;
    }
    return true;
}

} // namespace masterdata
