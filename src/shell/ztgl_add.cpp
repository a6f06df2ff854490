/*
 * Builds the dialog that takes a set's name, note and default mark, and derives from it one dialog
 * that creates a set and one that changes the list's current row. OK calls the derived saveValue()
 * and closes the dialog only when that returns true, so refused input stays on screen to be
 * corrected. FormActivate() clears or loads the fields at each opening.
 */
#include "shell/ztgl_add.h"

#include "shell/accountsets.h"

#include "platform/ui/characterfilter.h"
#include "platform/ui/controls.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

AccountSetDialog::AccountSetDialog(const QString& objectName, const QString& caption, QWidget* parent)
    : ui::FormBase(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
    tname = new QLineEdit(this);
    tname->setObjectName("tname");
    tname->setMaxLength(32);
    tnote = new QLineEdit(this);
    tnote->setObjectName("tnote");
    tnote->setMaxLength(32);
    chkDefault = new QCheckBox("默认帐套", this);
    chkDefault->setObjectName("chkDefault");
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnCancel = ui::makeButton(this, "取消(Esc)", "btnCancel");
    auto* fields = new QFormLayout;
    fields->addRow("帐套名称：", tname);
    fields->addRow("帐套备注：", tnote);
    fields->addRow(chkDefault);
    auto* buttons = ui::buttonRow({btnOK, btnCancel});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &AccountSetDialog::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &AccountSetDialog::btnCancelClick);
    bindKey(Qt::Key_F5, btnOK);
    bindKey(Qt::Key_Escape, btnCancel);
}

// A name of spaces alone counts as missing. The trimming is for this check only; the saves pass
// the text as typed.
bool AccountSetDialog::nameGiven() {
    if (!tname->text().trimmed().isEmpty()) return true;
    ui::showRefusal("帐套名称必须填写！");
    return false;
}

void AccountSetDialog::btnOKClick() {
    // Accepted is reported only after a save; btnCancelClick() closes without that result.
    if (saveValue()) closeForm(QDialog::Accepted);
}

void AccountSetDialog::btnCancelClick() {
    closeForm();
}

TF_Ztgl_Add::TF_Ztgl_Add(QWidget* parent) : AccountSetDialog("TF_Ztgl_Add", "建立新帐套", parent) {}

// Resets what an earlier use of the dialog may have left in the fields.
void TF_Ztgl_Add::FormActivate() {
    tname->clear();
    tnote->clear();
    chkDefault->setChecked(false);
    tname->setFocus();
}

bool TF_Ztgl_Add::saveValue() {
    if (!nameGiven()) return false;
    try {
        createAccountSet(tname->text(), tnote->text(), chkDefault->isChecked());
    } catch (const AccountSetError& error) {
        // what() is a byte string, so it is decoded as UTF-8 before it is shown. Returning false
        // keeps the dialog open with the input intact.
        ui::showRefusal(QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}

TF_Ztgl_Modi::TF_Ztgl_Modi(QWidget* parent) : AccountSetDialog("TF_Ztgl_Modi", "修改帐套", parent) {}

void TF_Ztgl_Modi::FormActivate() {
    const db::Query& list = schema::F_DataModule->QueryXtzt;
    // The key is kept from the moment of opening, so saveValue() addresses this row without
    // reading the list again.
    id_ = list.value("id").toLongLong();
    tname->setText(list.text("zt_name"));
    tnote->setText(list.text("zt_note"));
    // The mark may read as "True" or "1"; other text, including an empty one, leaves the box
    // unchecked.
    chkDefault->setChecked(list.text("zt_default") == "True" || list.text("zt_default") == "1");
    tname->setFocus();
}

bool TF_Ztgl_Modi::saveValue() {
    if (!nameGiven()) return false;
    modifyAccountSet(id_, tname->text(), tnote->text(), chkDefault->isChecked());
    return true;
}

} // namespace shell
