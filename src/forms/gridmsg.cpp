/*
 * Lets the user arrange a grid's columns and keep the result in a file per grid name. The tip
 * dialog switches the layout mode on through session().layoutEditMode, and a right click or the
 * menu item then saves. That mode belongs to the session and not to a grid, so while it is on the
 * save goes to whichever connected grid is used next.
 */
#include "forms/gridmsg.h"

#include "business/session.h"
#include "platform/os/programfolder.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace forms {

using business::session;

namespace {
const char* const tipFormName = "TF_GridMsg";
}

TF_GridMsg::TF_GridMsg(QWidget* parent) : ui::FormBase(parent) {
    setObjectName(tipFormName);
    setWindowTitle("列表信息界面布局调整操作提示");
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel("操作提示：", this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    layout->addWidget(new QLabel("您可以用鼠标调整当前列表中的列的宽度，", this));
    layout->addWidget(new QLabel("可以使用鼠标移动列的位置。", this));
    auto* last = new QHBoxLayout;
    last->addWidget(new QLabel("调整结束后使用", this));
    auto* mouse = new QLabel("鼠标右键", this);
    mouse->setStyleSheet("color: red;");
    last->addWidget(mouse);
    last->addWidget(new QLabel("保存调整的结果。", this));
    last->addStretch(1);
    layout->addLayout(last);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton("确定(F5)", this);
    btnOK->setObjectName("btnOK");
    btnCancel = new QPushButton("退出(Esc)", this);
    btnCancel->setObjectName("btnCancel");
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TF_GridMsg::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TF_GridMsg::btnCancelClick);
    bindKey(Qt::Key_F5, btnOK);
    bindKey(Qt::Key_Escape, btnCancel);
}

// The form is kept by the registry and shown again, so each showing clears the mode first; leaving
// by 退出 then leaves it off.
void TF_GridMsg::FormActivate() {
    session().layoutEditMode.clear();
}

void TF_GridMsg::btnOKClick() {
    session().layoutEditMode = "1";
    closeForm(QDialog::Accepted);
}

void TF_GridMsg::btnCancelClick() {
    closeForm();
}

// A name such as "Sales" gives Layout/Sales.ini, while "", "a/b", "..x" and ".x" throw before a
// path is built.
QString gridLayoutPath(const QString& name) {
    if (name.isEmpty() || name.contains('/') || name.contains('\\') || name.contains("..") ||
        name.startsWith('.'))
        throw ui::GridLayoutError(QString("不是列表布局的名称：%1").arg(name));
    return os::programPath("Layout/" + name + ".ini");
}

void showLayoutTip(ui::Grid& grid) {
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    if (!registry.has(tipFormName)) registry.add<TF_GridMsg>(tipFormName);
    ui::showModal(*registry.form(tipFormName));
    grid.setAutoColumnWidth(false);
}

void saveGridLayout(const QString& name, ui::Grid& grid) {
    // The path comes first, so a refused name throws before the folder is made. The mode is
    // cleared last, so it stays on if saving throws.
    const QString path = gridLayoutPath(name);
    QDir().mkpath(os::programPath("Layout"));
    grid.saveLayout(path);
    ui::showInfo("布局调整成功！");
    session().layoutEditMode.clear();
}

void loadGridLayout(const QString& name, ui::Grid& grid) {
    // Cleared before the file is looked for, so loading ends the mode even when the grid has no
    // stored layout.
    session().layoutEditMode.clear();
    const QString path = gridLayoutPath(name);
    if (!QFile::exists(path)) return;
    grid.setAutoColumnWidth(false);
    grid.loadLayout(path);
}

void saveLayoutOnRightClick(const QString& name, ui::Grid& grid) {
    // The grid is also the context object, so the connection ends with it and the captured
    // reference does not outlive it.
    QObject::connect(&grid, &ui::Grid::rightClicked, &grid, [name, &grid] {
        if (session().layoutEditMode == "1") saveGridLayout(name, grid);
    });
}

QAction* addLayoutItem(QMenu* menu, const QString& name, ui::Grid& grid) {
    QAction* item = menu->addAction("定义列表布局(&B)");
    // The mode can change between two openings of the menu, so the caption is set anew at each
    // one.
    QObject::connect(menu, &QMenu::aboutToShow, item, [item] {
        item->setText(session().layoutEditMode == "1" ? "保存当前列表布局(&B)" : "定义列表布局(&B)");
    });
    QObject::connect(item, &QAction::triggered, &grid, [name, &grid] {
        if (session().layoutEditMode == "1")
            saveGridLayout(name, grid);
        else
            showLayoutTip(grid);
    });
    return item;
}

} // namespace forms
