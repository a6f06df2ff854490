/*
 * Lets the user pick the handler for a document and add or modify employees on the way. search()
 * loads the handlers into Q_User and applies the keyword as a grid filter; on confirmation the
 * picked name goes into the combo box that the calling form registered under the session's caller
 * tag. The employee dialogs use the same query, so the list is loaded again after they close.
 */
#include "masterdata/user2.h"

#include "business/rights.h"
#include "business/session.h"
#include "masterdata/handlerpicker.h"
#include "platform/ui/callerboxes.h"
#include "platform/ui/grid.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace masterdata {

TF_User2::TF_User2(QWidget* parent) : ui::ListForm(parent, "TF_User2", "选择经办人") {
    btnOK = addCommand({"确定(F5)", "btnOK", "", Qt::Key_F5, [this] { btnOKClick(); }});
    btnAdd = addCommand({"添加(F8)", "btnAdd", "", Qt::Key_F8, [this] { btnAddClick(); }});
    btnModi = addCommand({"修改(F9)", "btnModi", "", Qt::Key_F9, [this] { btnModiClick(); }});
    btnCancel = addCommand({"取消(Esc)", "btnCancel", "", Qt::Key_Escape, [this] { closeForm(); }});
    tkey = addKeywordBox("请输入员工信息查询：");
    // Filters on each change of the text, without running the query again.
    connect(tkey, &QLineEdit::textChanged, this, [this] { applyKeyword(); });
    setGridName("cxGridView");
    cxGridView = grid();
    cxGridView->addColumn("u_name", "员工姓名");
    cxGridView->addColumn("u_duty", "所任职务");
    cxGridView->addColumn("u_tc", "提成比例");
    cxGridView->addColumn("u_tele", "联系电话");
    cxGridView->addColumn("u_address", "联系地址");
    cxGridView->addColumn("u_note", "备注");
    // The keyword also finds the quick code, which the list does not show; the code finds the row
    // again after a modify.
    cxGridView->addColumn("u_jm", "助记码")->setVisible(false);
    cxGridView->addColumn("u_sn", "员工编号")->setVisible(false);
    setCountFooter("u_name", "合计人数：0");
    setDoubleClickCommand("btnOK");
}

void TF_User2::FormActivate() {
    // One right governs both adding and modifying; the hidden buttons then also serve as the check
    // in the click handlers.
    const bool mayEdit = business::hasRight("qtcz", 4);
    btnAdd->setVisible(mayEdit);
    btnModi->setVisible(mayEdit);
    ui::ListForm::FormActivate();
}

void TF_User2::FormClose() {
    schema::F_DataModule->query("Q_User").close();
}

void TF_User2::search() {
    db::Query& list = schema::F_DataModule->query("Q_User");
    schema::openQuery(list, handlerListSelect());
    cxGridView->setQuery(&list);
    // Applied again after loading, so that a typed keyword stays in force when the list is
    // refreshed.
    applyKeyword();
}

void TF_User2::applyKeyword() {
    cxGridView->setFilterText(keyword(), handlerKeywordFields());
}

void TF_User2::btnOKClick() {
    // The tag says which form asked. An unknown tag or a missing box changes nothing, yet the form
    // still closes as accepted.
    const QString tag = business::session().pickerCaller;
    auto* box = ui::callerBoxAs<QComboBox>(tag, ui::CallerBox::Handler);
    if (box && isHandlerCaller(tag)) {
        // Without a focused row the box is refilled with an empty pick.
        const QString picked = hasFocusedRow() ? focusedValue("u_name").toString() : QString();
        refillHandlerBox(box, tag, picked);
    }
    closeForm(QDialog::Accepted);
}

void TF_User2::showEmployee(const QString& formName) {
    // Taken before the dialog opens, since the dialog reopens the query this list shows.
    const QVariant code = focusedValue("u_sn");
    if (ui::openForm(formName) < 0) return;
    // The dialog leaves Q_User on the full employee select; this puts the handler select back.
    search();
    if (formName == "TF_User_Modi" && code.isValid()) refocus("u_sn", code);
}

void TF_User2::btnAddClick() {
    // F8 is bound to this command as well, so the right is checked here through the button's
    // hidden state.
    if (!btnAdd->isHidden()) showEmployee("TF_User_Add");
}

void TF_User2::btnModiClick() {
    if (!btnModi->isHidden() && hasFocusedRow()) showEmployee("TF_User_Modi");
}

} // namespace masterdata
