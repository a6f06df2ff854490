/*
 * Lists the account sets stored in jxc_xtzt and lets the user add, change, delete, back up or
 * restore them. The list and the dialogs that work on an existing set share one query, QueryXtzt,
 * whose current row is the chosen set; that is why those actions check hasRows() first. Opening
 * the form swaps the account database for the catalogue and closing it swaps them back, so the two
 * handlers must mirror each other. Adding, modifying and deleting end in openList(), which runs
 * the select again.
 */
#include "shell/ztgl.h"

#include "shell/accountsets.h"
#include "shell/ztgl_add.h"
#include "shell/ztgl_backup.h"

#include "business/numbering.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

namespace {
db::Query& list() {
    // The modify, backup and restore dialogs read their row from this same query, so moving or
    // reopening it changes the set they would pick up.
    return schema::F_DataModule->QueryXtzt;
}

// The file FormClose() connects again. An empty currentDbFile falls back to jxc.mdb.
QString currentDatabase() {
    const QString current = business::session().currentDbFile;
    return current.isEmpty() ? QString("jxc.mdb") : current;
}
} // namespace

TF_Ztgl::TF_Ztgl(QWidget* parent) : ui::FormBase(parent, Kind::List) {
    setObjectName("TF_Ztgl");
    setWindowTitle("帐套管理");
    cxGrid1 = new ui::Grid(this);
    cxGrid1->setObjectName("cxGrid1");
    cxGrid1->addColumn("zt_sn", "编号")->setSummary(ui::Summary::Count, "0");
    cxGrid1->addColumn("zt_name", "帐套名称");
    cxGrid1->addColumn("zt_default", "默认帐套");
    cxGrid1->addColumn("zt_forbid", "是否禁用")->setVisible(false);
    cxGrid1->addColumn("zt_note", "备注");

    btn_Add = ui::makeButton(this, "增加", "btn_Add");
    btn_Modi = ui::makeButton(this, "修改", "btn_Modi");
    btn_Dele = ui::makeButton(this, "删除", "btn_Dele");
    btn_Backup = new QToolButton(this);
    btn_Backup->setObjectName("btn_Backup");
    btn_Backup->setText("备份恢复");
    btn_Backup->setPopupMode(QToolButton::InstantPopup);
    // QToolButton::setMenu does not take ownership, so the button is made the menu's parent and
    // deletes it.
    auto* menu = new QMenu(btn_Backup);
    N_BackUp = menu->addAction("备份帐套数据到文件(&Y)");
    N_BackUp->setObjectName("N_BackUp");
    N_Restore = menu->addAction("从帐套备份文件恢复数据(&Z)");
    N_Restore->setObjectName("N_Restore");
    btn_Backup->setMenu(menu);
    btn_Exit = ui::makeButton(this, "退出", "btn_Exit");

    auto* buttons = new QHBoxLayout;
    for (QWidget* button : std::initializer_list<QWidget*>{btn_Add, btn_Modi, btn_Dele, btn_Backup, btn_Exit})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(cxGrid1, 1);

    connect(btn_Add, &QPushButton::clicked, this, &TF_Ztgl::btn_AddClick);
    connect(btn_Modi, &QPushButton::clicked, this, &TF_Ztgl::btn_ModiClick);
    connect(btn_Dele, &QPushButton::clicked, this, &TF_Ztgl::btn_DeleClick);
    connect(N_BackUp, &QAction::triggered, this, &TF_Ztgl::N_BackUpClick);
    connect(N_Restore, &QAction::triggered, this, &TF_Ztgl::N_RestoreClick);
    connect(btn_Exit, &QPushButton::clicked, this, &TF_Ztgl::btn_ExitClick);
    // Activating a row takes the same path as the modify button, including its check for an empty
    // list.
    connect(cxGrid1, &ui::Grid::rowActivated, this, &TF_Ztgl::btn_ModiClick);
    bindKey(Qt::Key_Escape, btn_Exit);
}

void TF_Ztgl::FormActivate() {
    // This program's row and holds go with the database it closes, so a clean-up there does not
    // wait for it while the list is open or another set is in use.
    business::leaveDatabase();
    // The queries on the account are closed before the connection they use, and the catalogue must
    // be open before openList() can select from it.
    schema::closeAccountQueries();
    schema::database().close();
    openAccountCatalog();
    openList();
}

void TF_Ztgl::FormClose() {
    // The reverse of FormActivate(): first the query on the catalogue, then the catalogue, then
    // the account connection. registerProgram() comes last because it needs that connection.
    list().close();
    schema::closeCatalog();
    schema::connectDatabase(currentDatabase());
    // Back in the set in use: the other programs there see this one again, as after its login.
    if (!business::session().a_name.isEmpty()) business::registerProgram(business::session().a_name);
}

void TF_Ztgl::openList() {
    schema::openQuery(list(), "select * from jxc_xtzt order by id");
    cxGrid1->setQuery(&list());
    cxGrid1->refresh();
}

// False for a closed query as well as for one without rows, so callers may read the current row
// once this returns true.
bool TF_Ztgl::hasRows() const {
    return list().isOpen() && !list().isEmpty();
}

void TF_Ztgl::setDefaultZT() {
    setDefaultAccountSet();
}

void TF_Ztgl::btn_AddClick() {
    ui::openForm("TF_Ztgl_Add");
    openList();
}

void TF_Ztgl::btn_ModiClick() {
    if (!hasRows()) return;
    ui::openForm("TF_Ztgl_Modi");
    // Runs whether the dialog saved or was cancelled, and before openList() so that the list read
    // next shows its result.
    setDefaultZT();
    openList();
}

void TF_Ztgl::btn_DeleClick() {
    if (!hasRows()) return;
    // Both refusals come before the question, so the user is not asked to confirm a deletion that
    // would then be turned down.
    if (business::isOn(list().text("zt_default"))) {
        ui::showRefusal("默认帐套不能删除！");
        return;
    }
    if (list().text("zt_sn") == "100001") {
        ui::showRefusal("系统内置帐套不能删除！");
        return;
    }
    if (!ui::askYesNo("删除帐套后，该帐套所包含的数据也将一起被删除，\r\n\r\n确定要删除所选的帐套信息吗？"))
        return;
    try {
        deleteAccountSet(list().value("id").toLongLong());
    } catch (const AccountSetError& error) {
        ui::showRefusal(QString::fromUtf8(error.what()));
    }
    // Reached after a refusal by deleteAccountSet() too, so the grid shows what the catalogue
    // holds in either case.
    openList();
}

void TF_Ztgl::N_BackUpClick() {
    if (!hasRows()) return;
    ui::openForm("TF_Ztgl_BackUp");
}

void TF_Ztgl::N_RestoreClick() {
    if (!hasRows()) return;
    // A set whose database is in use is turned away here and the message names the window to use
    // instead. The backup has no such check.
    if (isDatabaseInUse(list().text("zt_dbname"))) {
        ui::showRefusal(
            "该帐套为当前正在使用帐套，请在软件“系统维护”窗口，\r\n\r\n打开“备份恢复数据”窗口进行恢复操作！");
        return;
    }
    ui::openForm("TF_Ztgl_Restore");
}

void TF_Ztgl::btn_ExitClick() {
    closeForm();
}

} // namespace shell
