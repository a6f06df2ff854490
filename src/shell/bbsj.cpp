/*
 * Lists the report templates registered in jxc_bbgl and opens the chosen one in the report
 * designer. FormActivate fills the category box and calls loadList, which reopens one shared query
 * with or without a category filter and gives it to the grid. The design and default actions both
 * depend on that query: the first reads the focused row from it, the second closes it, rebuilds
 * the registry and loads it again. FormClose closes the query.
 */
#include "shell/bbsj.h"

#include "platform/db/transaction.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/creators.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {
// The position in this array is the value stored in b_lx, so entries must not be reordered or
// inserted in the middle.
const char* const categories[] = {"进货管理", "销售管理", "库存管理", "往来账款", "统计报表",
                                  "日常管理", "系统设置", "生产加工", "生产计划"};

db::Query& registryQuery() {
    return schema::F_DataModule->query("Q_GoodsPrice");
}
} // namespace

TF_Bbsj::TF_Bbsj(QWidget* parent) : ui::FormBase(parent, Kind::List) {
    setObjectName("TF_Bbsj");
    setWindowTitle("报表设计");
    resize(760, 520);
    comLx = new QComboBox(this);
    comLx->setObjectName("comLx");
    cxGridView = new ui::Grid(this);
    cxGridView->setObjectName("cxGridView");
    cxGridView->addColumn("b_sn", "编号")->setSummary(ui::Summary::Count, "记录数：0");
    cxGridView->addColumn("b_name", "报表名称");
    cxGridView->addColumn("b_file", "报表文件名称");
    cxGridView->addColumn("b_lxmc", "报表分类");
    cxGridView->setAutoColumnWidth(true);
    btnDesign = new QPushButton("设计报表", this);
    btnDesign->setObjectName("btnDesign");
    btnDefault = new QPushButton("读取报表信息", this);
    btnDefault->setObjectName("btnDefault");
    btnExit = new QPushButton("退出", this);
    btnExit->setObjectName("btnExit");
    // Without autoDefault, Enter pressed elsewhere in a dialog does not trigger one of these
    // buttons.
    for (QPushButton* button : {btnDesign, btnDefault, btnExit})
        button->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("报表分类：", this));
    top->addWidget(comLx);
    top->addStretch();
    top->addWidget(btnDesign);
    top->addWidget(btnDefault);
    top->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(cxGridView, 1);

    // activated is emitted for a choice by the user and not for changes made in code, so refilling
    // the box in FormActivate does not reload the list.
    connect(comLx, &QComboBox::activated, this, &TF_Bbsj::comLxChange);
    connect(cxGridView, &ui::Grid::rowActivated, this, &TF_Bbsj::btnDesignClick);
    connect(btnDesign, &QPushButton::clicked, this, &TF_Bbsj::btnDesignClick);
    connect(btnDefault, &QPushButton::clicked, this, &TF_Bbsj::btnDefaultClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Bbsj::btnExitClick);
    bindKey(Qt::Key_Escape, btnExit);
}

// The box is cleared first because the form can be activated repeatedly and the categories would
// otherwise pile up.
void TF_Bbsj::FormActivate() {
    comLx->clear();
    comLx->addItem("所有类型");
    for (const char* category : categories)
        comLx->addItem(category);
    comLx->setCurrentIndex(0);
    loadList();
}

void TF_Bbsj::FormClose() {
    registryQuery().close();
}

void TF_Bbsj::loadList() {
    db::Statement select("select * from jxc_bbgl");
    // Entry 0 means all types, which shifts the categories by one: "库存管理" is entry 3 in the box
    // and is looked up as b_lx 2.
    if (comLx->currentIndex() > 0) {
        select.sql += " where b_lx=?";
        select.bind(comLx->currentIndex() - 1);
    }
    select.sql += " order by b_lx, id";
    schema::openQuery(registryQuery(), select);
    cxGridView->setQuery(&registryQuery());
    cxGridView->refresh();
}

void TF_Bbsj::comLxChange() {
    loadList();
}

// Serves both the button and the activation of a grid row, so it takes the row from the grid's
// focus. With a closed or empty query or no focused row it does nothing.
void TF_Bbsj::btnDesignClick() {
    const int row = cxGridView->focusedRow();
    if (!registryQuery().isOpen() || registryQuery().isEmpty() || row < 0) return;
    // A stored file name that would lead outside report/ is refused by the report layer.
    frxReport1.loadTemplate(cxGridView->value(row, "b_file").toString());
    frxReport1.design();
}

void TF_Bbsj::btnDefaultClick() {
    if (!ui::askYesNo("您确定要读取默认报表吗？")) return;
    {
        // The query is closed before createJxcBbgl works on the table it reads, and loadList
        // reopens it after the commit. Answering no leaves the open list untouched.
        registryQuery().close();
        db::Transaction transaction(schema::database());
        schema::createJxcBbgl();
        transaction.commit();
    }
    loadList();
}

void TF_Bbsj::btnExitClick() {
    closeForm();
}

} // namespace shell
