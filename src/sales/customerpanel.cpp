/*
 * Offers the customer list as a panel that a form can show, filter and hide. Both show methods go
 * through reopen(), which loads the data module's shared query again, and differ only in the
 * filter they set afterwards. The panel keeps no choice of its own: takeFocused() hides it and
 * hands code and name to the form through chosen().
 */
#include "sales/customerpanel.h"

#include "business/combos.h"
#include "forms/columns.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "schema/datamodule.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace sales {

CustomerPanel::CustomerPanel(QWidget* parent, QStringList searchedFields)
    : QFrame(parent), fields_(std::move(searchedFields)) {
    setObjectName("pnlKh");
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    gridKh = new ui::Grid(this);
    gridKh->setObjectName("gridKh");
    layout->addWidget(gridKh, 1);
    btnKhOK = ui::makeButton(this, "确定(F5)", "btnKhOK");
    btnKhExit = ui::makeButton(this, "退出(Esc)", "btnKhExit");
    layout->addLayout(ui::buttonRow({btnKhOK, btnKhExit}));
    connect(btnKhOK, &QPushButton::clicked, this, &CustomerPanel::takeFocused);
    connect(btnKhExit, &QPushButton::clicked, this, &QWidget::hide);
    // The activated row is ignored in favour of the focused one, so the button and the grid share
    // one path.
    connect(gridKh, &ui::Grid::rowActivated, this, [this](int) { takeFocused(); });
    hide();
}

void CustomerPanel::reopen() {
    business::openCustomerList();
    gridKh->setQuery(&schema::F_DataModule->query("Q_Khxx"));
    gridKh->refresh();
    forms::applyColumns(gridKh, {{"kh_sn", "客户编号"},
                                 {"kh_name", "客户名称"},
                                 {"kh_lxr", "联系人"},
                                 {"kh_tele", "电话"},
                                 {"kh_address", "地址"}});
}

void CustomerPanel::showAll() {
    reopen();
    // The empty text replaces a filter left by an earlier showMatching().
    gridKh->setFilterText(QString(), fields_);
    show();
}

void CustomerPanel::showMatching(const QString& text) {
    reopen();
    gridKh->setFilterText(text.trimmed(), fields_);
    show();
}

void CustomerPanel::takeFocused() {
    const int row = gridKh->focusedRow();
    // With no row focused, as in an empty list, the panel stays open and nothing is emitted.
    if (row < 0) return;
    const QString code = gridKh->value(row, "kh_sn").toString();
    const QString name = gridKh->value(row, "kh_name").toString();
    hide();
    emit chosen(code, name);
}

} // namespace sales
