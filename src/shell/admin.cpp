#include "shell/admin.h"

#include "business/texthelpers.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {
db::Query& listQuery() {
    return schema::F_DataModule->query("Q_Admin");
}
} // namespace

TF_Admin::TF_Admin(QWidget* parent) : ui::FormBase(parent, Kind::List) {
    setObjectName("TF_Admin");
    setWindowTitle("操作员设置");
    resize(640, 420);
    cxGrid = new ui::Grid(this);
    cxGrid->setObjectName("cxGrid");
    cxGrid->addColumn("a_sn", "编号")->setSummary(ui::Summary::Count, "数量：0");
    cxGrid->addColumn("a_name", "用户名称");
    cxGrid->addColumn("r_name", "所属角色");
    cxGrid->addColumn("a_zreoje", "最多抹零金额")->setDisplayFormat("￥,0.00;￥-,0.00");
    cxGrid->setAutoColumnWidth(true);
    tkey = new QLineEdit(this);
    tkey->setObjectName("tkey");
    ui::installCharacterFilter(tkey);
    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    btnSearch = button("查询(F2)", "btnSearch");
    btnAdd = button("增加", "btnAdd");
    btnModi = button("修改", "btnModi");
    btnDele = button("删除", "btnDele");
    btnExit = button("退出", "btnExit");

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    N1 = PopupMenu1->addAction("增加(&V)");
    N2 = PopupMenu1->addAction("修改(&W)");
    N3 = PopupMenu1->addAction("删除(&X)");
    PopupMenu1->addSeparator();
    N4 = PopupMenu1->addAction("复制操作员(&Y)");
    N5 = PopupMenu1->addAction("粘贴操作员(&Z)");
    N5->setEnabled(false);

    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnModi, btnDele, btnExit})
        tools->addWidget(b);
    tools->addStretch();
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel("请输入操作员的相关信息进行查询：", this));
    search->addWidget(tkey, 1);
    search->addWidget(btnSearch);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(search);
    layout->addWidget(cxGrid, 1);

    connect(btnSearch, &QPushButton::clicked, this, &TF_Admin::btnSearchClick);
    connect(btnAdd, &QPushButton::clicked, this, &TF_Admin::btnAddClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Admin::btnModiClick);
    connect(btnDele, &QPushButton::clicked, this, &TF_Admin::btnDeleClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Admin::btnExitClick);
    connect(N1, &QAction::triggered, this, &TF_Admin::btnAddClick);
    connect(N2, &QAction::triggered, this, &TF_Admin::btnModiClick);
    connect(N3, &QAction::triggered, this, &TF_Admin::btnDeleClick);
    connect(N4, &QAction::triggered, this, &TF_Admin::N4Click);
    connect(N5, &QAction::triggered, this, &TF_Admin::N5Click);
    connect(cxGrid, &ui::Grid::rowActivated, this, &TF_Admin::btnModiClick);
    connect(cxGrid, &ui::Grid::rightClicked, this, [this](const QPoint& at) { PopupMenu1->popup(at); });
    bindKey(Qt::Key_F2, btnSearch);
    bindKey(Qt::Key_Escape, btnExit);
}

void TF_Admin::FormActivate() {
    hasCopy_ = false;
    copy_ = OperatorCopy{};
    N5->setEnabled(false);
    loadList();
}

void TF_Admin::FormClose() {
    listQuery().close();
}

void TF_Admin::loadList() {
    const QString keyword = business::cleanInput(tkey->text().trimmed());
    schema::openQuery(listQuery(), operatorListStatement(keyword));
    cxGrid->setQuery(&listQuery());
    cxGrid->refresh();
}

QString TF_Admin::currentSn() const {
    const int row = cxGrid->focusedRow();
    if (!listQuery().isOpen() || listQuery().isEmpty() || row < 0) return QString();
    return cxGrid->value(row, "a_sn").toString();
}

void TF_Admin::btnSearchClick() {
    loadList();
}

void TF_Admin::btnAddClick() {
    ui::openForm("TF_Admin_Add");
    loadList();
}

void TF_Admin::btnModiClick() {
    const QString sn = currentSn();
    if (sn.isEmpty()) return;
    ui::openForm("TF_Admin_Modi");
    loadList();
    for (int position = 0; position < cxGrid->shownRowCount(); ++position) {
        const int row = cxGrid->shownRow(position);
        if (cxGrid->value(row, "a_sn").toString() == sn) cxGrid->setFocusedRow(row);
    }
}

void TF_Admin::btnDeleClick() {
    const QString sn = currentSn();
    if (sn.isEmpty()) return;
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
    if (!hasCopy_) return;
    pasteOperator(copy_);
    loadList();
}

void TF_Admin::btnExitClick() {
    closeForm();
}

} // namespace shell
