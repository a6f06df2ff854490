/*
 * Lists the operators through the data module's query Q_Admin and runs each command on the focused
 * row, identified by its a_sn. Adding, modifying, deleting and pasting end in loadList, which
 * opens the query again so that the grid shows the change. A copied operator is held in the form
 * itself and lasts until the next activation.
 */
#include "shell/admin.h"

#include "business/texthelpers.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QAction>
#include <QLineEdit>

namespace shell {

namespace {
db::Query& listQuery() {
    return schema::F_DataModule->query("Q_Admin");
}
} // namespace

TF_Admin::TF_Admin(QWidget* parent) : ui::ListForm(parent, "TF_Admin", "操作员设置") {
    resize(640, 420);
    btnAdd = addCommand({"增加", "btnAdd", "增加(&V)", 0, [this] { btnAddClick(); }});
    btnModi = addCommand({"修改", "btnModi", "修改(&W)", 0, [this] { btnModiClick(); }});
    btnDele = addCommand({"删除", "btnDele", "删除(&X)", 0, [this] { btnDeleClick(); }});
    btnExit = addCommand({"退出", "btnExit", "", Qt::Key_Escape, [this] { btnExitClick(); }});
    addMenuSeparator();
    addCommand({"", "N4", "复制操作员(&Y)", 0, [this] { N4Click(); }});
    addCommand({"", "N5", "粘贴操作员(&Z)", 0, [this] { N5Click(); }});
    tkey = addKeywordBox("请输入操作员的相关信息进行查询：", "tkey", "btnSearch");
    btnSearch = searchButton();
    cxGrid = grid();
    cxGrid->addColumn("a_sn", "编号");
    cxGrid->addColumn("a_name", "用户名称");
    cxGrid->addColumn("r_name", "所属角色");
    cxGrid->addColumn("a_zreoje", "最多抹零金额")->setDisplayFormat("￥,0.00;￥-,0.00");
    setCountFooter("a_sn", "数量：0");
    setDoubleClickCommand("btnModi");
    PopupMenu1 = popupMenu();
    N1 = commandAction("btnAdd");
    N2 = commandAction("btnModi");
    N3 = commandAction("btnDele");
    N4 = commandAction("N4");
    N5 = commandAction("N5");
    // Pasting stays disabled until N4Click has taken a copy.
    N5->setEnabled(false);
}

// Drops a copy left from an earlier activation, so hasCopy_, copy_ and the enabled state of N5
// start out in step.
void TF_Admin::FormActivate() {
    hasCopy_ = false;
    copy_ = OperatorCopy{};
    N5->setEnabled(false);
    loadList();
}

void TF_Admin::FormClose() {
    listQuery().close();
}

// The keyword passes through cleanInput before it reaches the statement, and the query is open
// before the grid receives it.
void TF_Admin::loadList() {
    schema::openQuery(listQuery(), operatorListStatement(business::cleanInput(keyword())));
    cxGrid->setQuery(&listQuery());
}

// An empty result means that no operator can be acted on: the query is closed or has no rows.
// Callers return at once on it.
QString TF_Admin::currentSn() const {
    if (!listQuery().isOpen() || listQuery().isEmpty()) return QString();
    return focusedValue("a_sn").toString();
}

void TF_Admin::btnSearchClick() {
    loadList();
}

void TF_Admin::btnAddClick() {
    ui::openForm("TF_Admin_Add");
    loadList();
}

void TF_Admin::btnModiClick() {
    // Taken before the dialog and the reload, because the focused row can change; refocus uses it
    // to return to the same operator.
    const QString sn = currentSn();
    if (sn.isEmpty()) return;
    ui::openForm("TF_Admin_Modi");
    loadList();
    refocus("a_sn", sn);
}

void TF_Admin::btnDeleClick() {
    const QString sn = currentSn();
    if (sn.isEmpty()) return;
    // Asked before the confirmation, so the user never confirms a deletion that the rule then
    // turns down.
    const QString refusal = deleteOperatorRefusal(sn);
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    if (!ui::askYesNo("您确定要删除当前操作员吗！")) return;
    deleteOperator(sn);
    loadList();
}

void TF_Admin::N4Click() {
    const QString sn = currentSn();
    if (sn.isEmpty()) return;
    copy_ = copyOperator(sn);
    hasCopy_ = true;
    N5->setEnabled(true);
}

void TF_Admin::N5Click() {
    // The copy is kept after pasting, so one copy can be pasted several times.
    if (!hasCopy_) return;
    pasteOperator(copy_);
    loadList();
}

void TF_Admin::btnExitClick() {
    closeForm();
}

} // namespace shell
