/*
 * Lets the operator find, add or modify a customer or supplier and reports the choice through the
 * chosen signal. One table of names per kind of partner drives the columns, the query and the
 * dialogs, so the rest of the code is the same for both. Typing refilters a query owned by the
 * data module, which the grid displays; the last key is kept so that the list can be rebuilt after
 * a dialog. The owner shows the panel and passes its keys to handleKey.
 */
#include "forms/partnerpanel.h"

#include "business/combos.h"
#include "business/session.h"
#include "forms/conditions.h"
#include "platform/db/query.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace forms {

// Both lists are positional and must keep the same order: query, table, then the columns, then the
// add and modify forms. Any value other than Customers gets the supplier names.
PartnerPanel::Source PartnerPanel::sourceOf(Partners partners) {
    if (partners == Partners::Customers)
        return {"Q_Khxx",     "jxc_khxx", "kh_sn",   "kh_name",   "kh_jm",       "kh_tele",
                "kh_address", "kh_lxr",   "kt_name", "kh_forbid", "TF_Khgl_Add", "TF_Khgl_Modi"};
    return {"Q_Ghsxx",     "jxc_ghsxx", "ghs_sn",  "ghs_name",   "ghs_jm",       "ghs_tele",
            "ghs_address", "ghs_lxr",   "gt_name", "ghs_forbid", "TF_Ghsgl_Add", "TF_Ghsgl_Modi"};
}

PartnerPanel::PartnerPanel(Partners partners, QWidget* parent, const char* objectName)
    : QFrame(parent), source_(sourceOf(partners)) {
    setObjectName(objectName);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    caption = new QLabel(partners == Partners::Suppliers ? "查找供货商(F2)：" : "查找客户(F2)：", this);
    tkey = ui::makeCodeEdit(this, "tkey", 64);
    ui::installCharacterFilter(tkey);
    top->addWidget(caption);
    top->addWidget(tkey, 1);
    layout->addLayout(top);
    grid = new ui::Grid(this);
    grid->setObjectName(partners == Partners::Suppliers ? "cxGridGhs" : "cxGridKh");
    const bool suppliers = partners == Partners::Suppliers;
    grid->addColumn(source_.code, "编号");
    grid->addColumn(source_.name, suppliers ? "供货商名称" : "客户名称");
    grid->addColumn(source_.contact, "联系人");
    grid->addColumn(source_.telephone, "联系电话");
    grid->addColumn(source_.address, "联系地址");
    grid->addColumn(source_.type, suppliers ? "供货商类型" : "客户类型");
    // list() needs source_, set in the initializer list, and the data module, which must exist
    // before a panel is built.
    grid->setQuery(&list());
    layout->addWidget(grid, 1);
    btnOK = ui::makeButton(this, "确定(F5)", "btnGhsOK");
    btnAdd = ui::makeButton(this, suppliers ? "添加供货商(F8)" : "添加客户(F8)", "btnGhsAdd");
    btnModi = ui::makeButton(this, "修改(F9)", "btnGhsModi");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnGhsExit");
    layout->addLayout(ui::buttonRow({btnOK, btnAdd, btnModi, btnExit}));
    connect(btnOK, &QPushButton::clicked, this, &PartnerPanel::choose);
    connect(btnAdd, &QPushButton::clicked, this, &PartnerPanel::addPartner);
    connect(btnModi, &QPushButton::clicked, this, &PartnerPanel::modifyPartner);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::hide);
    connect(grid, &ui::Grid::rowActivated, this, [this](int) { choose(); });
    // textChanged also fires when code sets the text, so that refilters the list as well.
    connect(tkey, &QLineEdit::textChanged, this, [this](const QString& text) { filter(text.trimmed()); });
    // Hidden explicitly, so that showing the parent does not show the panel with it.
    hide();
}

db::Query& PartnerPanel::list() const {
    return schema::F_DataModule->query(source_.query);
}

// A query that is not open counts as empty, which lets callers test for rows before any filter has
// run.
int PartnerPanel::rowCount() const {
    return list().isOpen() ? list().recordCount() : 0;
}

// Lists the partners that are not forbidden and match the key in name, quick code, code, telephone
// or address, in id order. The query belongs to the data module, so its other users see the new
// rows too.
void PartnerPanel::filter(const QString& key) {
    key_ = key;
    db::Statement select(QString("select * from %1 where %2 = 0").arg(source_.table, source_.forbidden));
    // The binding adds its part before the keyword condition, and the keyword values are bound
    // after it; text and values must keep the same order.
    if (business::warehouseBindingApplies()) business::addWarehouseBinding(select, "ck_sn");
    Conditions any;
    any.keyword({source_.name, source_.quickCode, source_.code, source_.telephone, source_.address}, key);
    select.sql += any.andText() + " order by id";
    for (const QVariant& value : any.values())
        select.bind(value);
    schema::openQuery(list(), select);
    grid->refresh();
}

// Filters by the given key without writing it into the search box; the next typed text replaces
// it.
void PartnerPanel::showFiltered(const QString& key) {
    show();
    raise();
    filter(key);
}

void PartnerPanel::choose() {
    const int row = grid->focusedRow();
    if (row < 0 || rowCount() == 0) return;
    // Code and name are copied out before the signal, so a receiver that refilters the list does
    // not change what it was given.
    const QString code = grid->value(row, source_.code).toString();
    const QString name = grid->value(row, source_.name).toString();
    hide();
    emit chosen(code, name);
}

void PartnerPanel::addPartner() {
    // F8 reaches this method without the button, so a hidden button has to block it here as well.
    if (btnAdd->isHidden()) return;
    bool added = false;
    {
        business::DialogScope scope;
        // The tag tells the dialog who opened it, and the dialog answers by appending "9": a tag
        // of "A" comes back as "A9". Without a tag the list is only refreshed and nothing is
        // chosen.
        if (!addTag_.isEmpty()) scope.set(&business::Session::dialogExtra, addTag_);
        ui::openForm(source_.addForm);
        // The answer is read inside the block, while the scope that carries the tag is still
        // alive.
        added = !addTag_.isEmpty() && business::session().dialogExtra == addTag_ + "9";
    }
    // Refreshed whether or not a partner was added, with the key that was in use before the
    // dialog.
    filter(key_);
    if (!added) return;
    // Ids are never reused: the newest row is the partner the dialog added, wherever the
    // shared list stands after its filter.
    const db::ResultSet newest =
        schema::database().select(db::Statement(QString("select %1, %2 from %3 order by id desc limit 1")
                                                    .arg(source_.code, source_.name, source_.table)));
    if (newest.isEmpty()) return;
    hide();
    emit chosen(newest.textAt(0, 0), newest.textAt(0, 1));
}

void PartnerPanel::modifyPartner() {
    if (btnModi->isHidden() || rowCount() == 0) return;
    ui::openForm(source_.modifyForm);
    filter(key_);
}

// Hiding the buttons also switches off F8 and F9, since both methods check their button first.
void PartnerPanel::setEditingAllowed(bool allowed) {
    btnAdd->setVisible(allowed);
    btnModi->setVisible(allowed);
}

// Returns true when the key was used. A hidden panel takes none, so the caller can give F5 or
// Escape its own meaning; an open one uses up F8 and F9 even where their buttons are hidden.
bool PartnerPanel::handleKey(int key) {
    if (isHidden()) return false;
    switch (key) {
    case Qt::Key_F5:
        choose();
        return true;
    case Qt::Key_F8:
        addPartner();
        return true;
    case Qt::Key_F9:
        modifyPartner();
        return true;
    case Qt::Key_F2:
        tkey->setFocus();
        return true;
    case Qt::Key_Escape:
        hide();
        return true;
    default:
        return false;
    }
}

} // namespace forms
