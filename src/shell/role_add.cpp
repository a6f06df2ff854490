/*
 * Edits one role: its name and a tree of rights with one top item per module. FormActivate
 * rebuilds the tree from rightsGroups and, in "modi" mode, ticks it from the stored role. Rights
 * are held as one text of '1' and '0' per module, where the position of a character is the
 * position of the entry. rightsTexts turns the tree back into such texts, and btnOKClick hands
 * them to addRole or modifyRole.
 */
#include "shell/role_add.h"

#include "shell/operators.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/checktree.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {
// Positions count from 1, so the third entry of module scjh has the code "scjh:3".
QString entryCode(const QString& module, int position) {
    return module + ":" + QString::number(position);
}
} // namespace

TF_Role_Add::TF_Role_Add(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Role_Add");
    setWindowTitle("增加角色");
    resize(420, 560);
    auto* info = new QGroupBox("角色信息", this);
    tname = new QLineEdit(info);
    tname->setObjectName("tname");
    tname->setMaxLength(16);
    ui::installCharacterFilter(tname);
    auto* infoRow = new QHBoxLayout(info);
    infoRow->addWidget(new QLabel("角色名称：", info));
    infoRow->addWidget(tname, 1);
    auto* rights = new QGroupBox("操作权限", this);
    chkTree = new ui::CheckTree(rights);
    chkTree->setObjectName("chkTree");
    auto* rightsLayout = new QVBoxLayout(rights);
    rightsLayout->addWidget(chkTree);
    chkSele = new QCheckBox("全选", this);
    chkSele->setObjectName("chkSele");
    btnOK = new QPushButton("确定(F5)", this);
    btnOK->setObjectName("btnOK");
    btnExit = new QPushButton("取消(Esc)", this);
    btnExit->setObjectName("btnExit");
    for (QPushButton* b : {btnOK, btnExit})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkSele);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(rights, 1);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TF_Role_Add::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Role_Add::btnExitClick);
    // Uses clicked, which setChecked does not emit, so clearing the box in FormActivate does not
    // touch the tree.
    connect(chkSele, &QCheckBox::clicked, this, &TF_Role_Add::chkSeleClick);
    bindKey(Qt::Key_F5, btnOK);
    bindKey(Qt::Key_Escape, btnExit);
}

void TF_Role_Add::FormActivate() {
    // Name, ticks and role id are reset first, so nothing from an earlier activation carries over
    // into a new role.
    mode_ = business::session().dialogMode;
    roleId_ = 0;
    tname->clear();
    chkSele->setChecked(false);
    chkTree->clear();
    const bool planning = business::isOn(business::systemParams().cs_scjh);
    for (const RightsGroup& group : rightsGroups()) {
        // With production planning off this group is not built, so rightsTexts returns no entry
        // for it either.
        if (group.module == "scjh" && !planning) continue;
        QTreeWidgetItem* top = chkTree->addItem(nullptr, group.caption, group.module);
        for (int n = 0; n < group.entries.size(); ++n)
            chkTree->addItem(top, group.entries.at(n), entryCode(group.module, n + 1));
    }
    chkTree->expandAll();
    if (mode_ != "modi") return;
    db::Query& list = schema::F_DataModule->query("Q_Role");
    if (!list.isOpen() || list.isEmpty() || list.eof()) return;
    roleId_ = list.value("id").toLongLong();
    // The list supplies only the id; the role itself is read afresh from the database.
    db::ResultSet row = schema::database().select({"select * from jxc_role where id = ?", {roleId_}});
    if (row.isEmpty()) return;
    row.first();
    tname->setText(row.text("r_name"));
    for (const RightsGroup& group : rightsGroups()) {
        const QString text = row.text(group.module);
        // Stops at the shorter of the two lengths. A text of "101" against four entries ticks the
        // first and third and leaves the fourth, which has no character, unticked.
        for (int n = 1; n <= group.entries.size() && n <= text.size(); ++n)
            if (text.at(n - 1) == '1') chkTree->setCodeChecked(entryCode(group.module, n), true);
    }
}

// Depends on the children standing in the order FormActivate added them. Three entries with only
// the middle one ticked give "010", stored under the module code.
QHash<QString, QString> TF_Role_Add::rightsTexts() const {
    QHash<QString, QString> texts;
    for (int i = 0; i < chkTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* group = chkTree->topLevelItem(i);
        QString text;
        for (int n = 0; n < group->childCount(); ++n)
            text += group->child(n)->checkState(0) == Qt::Checked ? '1' : '0';
        texts.insert(ui::CheckTree::codeOf(group), text);
    }
    return texts;
}

void TF_Role_Add::chkSeleClick() {
    chkTree->setAllChecked(chkSele->isChecked());
}

void TF_Role_Add::btnOKClick() {
    try {
        if (mode_ == "modi") {
            // The id is still 0 when the role list had no current row on activation; there is
            // nothing to update, and the form stays open.
            if (roleId_ == 0) return;
            modifyRole(roleId_, tname->text(), rightsTexts());
        } else {
            addRole(tname->text(), rightsTexts());
        }
    } catch (const business::Refusal& refusal) {
        ui::showRefusal(refusal.message());
        return;
    }
    closeForm(QDialog::Accepted);
}

void TF_Role_Add::btnExitClick() {
    closeForm();
}

} // namespace shell
