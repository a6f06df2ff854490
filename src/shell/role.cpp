/*
 * Lists the roles in a grid and starts adding, changing and deleting them. The rows live in the
 * shared query Q_Role, which loadList opens and FormClose closes; TF_Role_Add reads the current
 * row of that same query when it edits. Changes and deletions first ask the functions in
 * operators.h for a refusal text, and the list is read again after each action.
 */
#include "shell/role.h"

#include "shell/operators.h"

#include "business/session.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {
db::Query& listQuery() {
    return schema::F_DataModule->query("Q_Role");
}
} // namespace

TF_Role::TF_Role(QWidget* parent) : ui::FormBase(parent, Kind::List) {
    setObjectName("TF_Role");
    setWindowTitle("角色管理");
    resize(480, 400);
    cxGrid = new ui::Grid(this);
    cxGrid->setObjectName("cxGrid");
    cxGrid->addColumn("r_sn", "角色编号")->setSummary(ui::Summary::Count, "记录数：0");
    cxGrid->addColumn("r_name", "角色名称");
    cxGrid->setAutoColumnWidth(true);
    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    btnAdd = button("增加", "btnAdd");
    btnModi = button("修改", "btnModi");
    btnDele = button("删除", "btnDele");
    btnExit = button("退出", "btnExit");
    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnModi, btnDele, btnExit})
        tools->addWidget(b);
    tools->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(cxGrid, 1);

    connect(btnAdd, &QPushButton::clicked, this, &TF_Role::btnAddClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Role::btnModiClick);
    connect(btnDele, &QPushButton::clicked, this, &TF_Role::btnDeleClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Role::btnExitClick);
    // Activating a row takes the same path as the change button, including its refusal check.
    connect(cxGrid, &ui::Grid::rowActivated, this, &TF_Role::btnModiClick);
    bindKey(Qt::Key_Escape, btnExit);
}

void TF_Role::FormActivate() {
    loadList();
}

void TF_Role::FormClose() {
    listQuery().close();
}

void TF_Role::loadList() {
    // The query is opened before the grid gets it, and the grid keeps a pointer to this shared
    // object, not a copy of the rows.
    schema::openQuery(listQuery(), "select * from jxc_role order by id");
    cxGrid->setQuery(&listQuery());
    cxGrid->refresh();
}

// Gives an empty string when the query is closed, has no rows or no row is focused; callers then
// do nothing.
QString TF_Role::currentSn() const {
    const int row = cxGrid->focusedRow();
    if (!listQuery().isOpen() || listQuery().isEmpty() || row < 0) return QString();
    return cxGrid->value(row, "r_sn").toString();
}

void TF_Role::openDialog(const QString& mode) {
    // The scope object must outlive the openForm call, because TF_Role_Add reads dialogMode only
    // when it is activated.
    business::DialogScope scope{{&business::Session::dialogMode, mode}};
    ui::openForm("TF_Role_Add");
}

void TF_Role::btnAddClick() {
    openDialog("add");
    loadList();
}

void TF_Role::btnModiClick() {
    const QString sn = currentSn();
    if (sn.isEmpty()) return;
    const QString refusal = modifyRoleRefusal(sn);
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    openDialog("modi");
    // The list is reloaded even if the dialog was cancelled, since openDialog does not report the
    // outcome.
    loadList();
}

void TF_Role::btnDeleClick() {
    const QString sn = currentSn();
    if (sn.isEmpty()) return;
    // Checked before the question, so the user is not asked to confirm a deletion that would be
    // refused.
    const QString refusal = deleteRoleRefusal(sn);
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    if (!ui::askYesNo("您确定要删除选中的角色吗？")) return;
    deleteRole(sn);
    loadList();
}

void TF_Role::btnExitClick() {
    closeForm();
}

} // namespace shell
