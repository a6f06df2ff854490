/*
 * Collects goods with quoted prices for one customer or supplier and saves them together as
 * quotations. Picked goods are staged as lines in the database, and the dialogs for picking and
 * repricing work on those lines, so openStaged has to read them again after each dialog.
 * FormActivate clears the operator's leftovers before the first read, save() hands partner,
 * employee and note to saveQuotation, and FormCloseQuery guards lines that are still unsaved. The
 * two classes at the end differ only in object name and quotation kind.
 */
#include "sales/bjgl_add.h"

#include "business/datareset.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/stock.h"
#include "forms/columns.h"
#include "forms/combofill.h"
#include "forms/partnerpanel.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace sales {

using forms::ColumnFormat;
using forms::PriceTag;

QuotationEntry::QuotationEntry(QWidget* parent, const char* objectName, QuotationKind kind)
    : ui::Picker(parent, objectName, "添加报价商品"), kind_(kind) {
    const bool customer = kind == QuotationKind::Customer;
    Q_Staged.setConnection(&schema::database());
    setSearchLabel("请输入商品编号或名称查询商品：");
    // The prefix g is the alias that FormActivate gives jxc_goods in the source; changing one
    // means changing the other.
    setSearchColumns({"g.g_name", "g.g_jm", "g.g_sn", "g.gg_name"});
    addClassTree("tvClass", "g.gc_sn");
    addWorkingRows("gridStaged")->setQuery(&Q_Staged);

    auto* partnerRow = new QHBoxLayout;
    tkh = ui::makeCodeEdit(this, customer ? "tkh" : "tghs", 64);
    ui::installCharacterFilter(tkh);
    btnPartner = ui::makeButton(this, "...", "btnPartner");
    partnerRow->addWidget(new QLabel(customer ? "客户名称：" : "供货商名称：", this));
    partnerRow->addWidget(tkh, 1);
    partnerRow->addWidget(btnPartner);
    // Only customer quotations name a quoting employee. For suppliers comUser is never created, so
    // other methods must test it before use.
    if (customer) {
        comUser = new QComboBox(this);
        comUser->setObjectName("comUser");
        partnerRow->addWidget(new QLabel("报  价  人：", this));
        partnerRow->addWidget(comUser);
    }
    tnote = ui::makeCodeEdit(this, "tnote", 64);
    ui::installCharacterFilter(tnote);
    partnerRow->addWidget(new QLabel("备        注：", this));
    partnerRow->addWidget(tnote, 1);
    topLayout()->addLayout(partnerRow);
    pnlPartner = new forms::PartnerPanel(customer ? forms::PartnerPanel::Partners::Customers
                                                  : forms::PartnerPanel::Partners::Suppliers,
                                         this, "pnlPartner");
    pnlPartner->setEditingAllowed(false);
    topLayout()->addWidget(pnlPartner);

    btnAddSelected = ui::makeButton(this, "加入所选商品", "btnAddSelected");
    btnModi = ui::makeButton(this, "修改(F9)", "btnModi");
    btnDel = ui::makeButton(this, "删除(Del)", "btnDel");
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnCancel = ui::makeButton(this, "取消(Esc)", "btnCancel");
    for (QPushButton* b : {btnAddSelected, btnModi, btnDel, btnOK, btnCancel})
        bottomLayout()->addWidget(b);
    connect(btnAddSelected, &QPushButton::clicked, this, &QuotationEntry::btnAddSelectedClick);
    connect(btnModi, &QPushButton::clicked, this, &QuotationEntry::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &QuotationEntry::btnDelClick);
    connect(btnOK, &QPushButton::clicked, this, &QuotationEntry::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(btnPartner, &QPushButton::clicked, this, [this] { pnlPartner->showFiltered(QString()); });
    connect(tkh, &QLineEdit::textEdited, this,
            [this](const QString& text) { pnlPartner->showFiltered(text.trimmed()); });
    // The panel delivers code and name together; the code is kept for saving while the box shows
    // the name. setText does not send textEdited, so the panel is not opened again by this.
    connect(pnlPartner, &forms::PartnerPanel::chosen, this, [this](const QString& code, const QString& name) {
        partnerCode_ = code;
        tkh->setText(name);
    });
    bindKey(Qt::Key_F3, [this] { btnModiClick(); });
    // F5 saves and Esc closes also while the partner panel is shown.
}

// Builds the class tree in two passes, because a class may have a lower id than its parent. The
// first pass hangs every class under the root and notes its parent's code; the second moves each
// one under its parent once all items exist. If class 5 belongs to class 9, item 9 is not there
// yet when 5 is read, but it is by the second pass.
void QuotationEntry::fillClassTree() {
    classTree()->clear();
    QTreeWidgetItem* all = addClass(nullptr, "商品清单", QString());
    // Classes with no parent or parent 0 are left out. Their direct children then find no parent
    // item in the second pass and stay directly under the root.
    const db::ResultSet classes = schema::database().select(db::Statement(
        "select gc_cid, gc_pid, gc_name, gc_sn from jxc_goodsclass where coalesce(gc_pid, 0)<>0 "
        "order by id"));
    QHash<QString, QTreeWidgetItem*> byId;
    QHash<QString, QString> parentOf;
    for (int i = 0; i < classes.recordCount(); ++i) {
        QTreeWidgetItem* item = addClass(all, classes.textAt(i, 2), classes.textAt(i, 3));
        byId.insert(classes.textAt(i, 0), item);
        parentOf.insert(classes.textAt(i, 0), classes.textAt(i, 1));
    }
    for (auto it = byId.begin(); it != byId.end(); ++it) {
        QTreeWidgetItem* parent = byId.value(parentOf.value(it.key()));
        // A class that names itself as parent stays under the root, since an item cannot be its
        // own child.
        if (!parent || parent == it.value()) continue;
        // removeChild does not delete the item, so it moves together with any children it has
        // already been given.
        all->removeChild(it.value());
        parent->addChild(it.value());
    }
    all->setExpanded(true);
    // The first class without sub-classes, in tree order, is the one shown.
    QTreeWidgetItem* leaf = all;
    for (QTreeWidgetItemIterator walk(all); *walk; ++walk)
        if ((*walk)->childCount() == 0 && *walk != all) {
            leaf = *walk;
            break;
        }
    // Only the way down to that class is opened; the selection itself goes to the root. Without
    // any class the leaf is still the root, which has no parent, and the loop does nothing.
    for (QTreeWidgetItem* up = leaf->parent(); up; up = up->parent())
        up->setExpanded(true);
    classTree()->setCurrentItem(all);
}

void QuotationEntry::FormActivate() {
    saved_ = false;
    searchBox()->clear();
    ui::PagedFetch::Source source;
    source.columns = "g.id, g.g_sn, g.g_name, g.g_jj, g.g_sj, g.dw_name, g.gg_name, g.color_name";
    source.from = "jxc_goods g";
    // Goods with a nonzero g_jy and the reserved goods are not offered; a null g_jy counts as 0.
    source.where = db::Statement("coalesce(g.g_jy, 0)=0 and g.g_sn<>?", {business::reservedGoodsCode});
    source.key = "g.id";
    source.order = "g.g_sn";
    // Maps the grid's column names to the SQL expressions used for sorting, so a new sortable
    // column needs an entry here as well as in the column list.
    source.sortable = {{"g_sn", "g.g_sn"},
                       {"g_name", "g.g_name"},
                       {"g_jj", "g.g_jj"},
                       {"g_sj", "g.g_sj"},
                       {"dw_name", "g.dw_name"},
                       {"gg_name", "g.gg_name"},
                       {"color_name", "g.color_name"}};
    setSource(schema::database(), source);
    fillClassTree();
    requery();
    forms::applyColumns(
        grid(), {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "品种合计：0"},
                 {"g_name", "商品名称"},
                 {"g_jj", "预设进价", ColumnFormat::Money, PriceTag::CostPrice},
                 {"g_sj", "预设售价", ColumnFormat::Money, PriceTag::SalesPrice},
                 {"dw_name", "单位"},
                 {"gg_name", "规格"},
                 {"color_name", "颜色"}});
    // Staged lines lie in the database and can outlast an abandoned entry, so they are cleared
    // before openStaged shows the list.
    business::clearOperatorTemp();
    openStaged();
    partnerCode_.clear();
    tkh->clear();
    tnote->clear();
    pnlPartner->hide();
    if (comUser)
        forms::fillCxComboWhere(comUser, "jxc_user", "u_name", QString(),
                                db::Statement("where coalesce(u_name, '')<>''"), "id", "u_sn");
    // The first employee is preselected so that a save does not depend on the operator opening the
    // list.
    if (comUser && comUser->count() > 0) comUser->setCurrentIndex(0);
}

void QuotationEntry::openStaged() {
    Q_Staged.setStatement(stagedQuotationLines());
    Q_Staged.open();
    workingGrid()->refresh();
    forms::applyColumns(workingGrid(), {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None,
                                         ui::Summary::Count, "记录数：0"},
                                        {"g_name", "商品名称"},
                                        {"dw_name", "单位"},
                                        {"gg_name", "规格型号"},
                                        {"color_name", "颜色"},
                                        {"ts_dj", "报价", ColumnFormat::Money}});
}

QString QuotationEntry::priceLabel() const {
    return kind_ == QuotationKind::Customer ? "我方报价：" : "供货商报价：";
}

void QuotationEntry::btnAddSelectedClick() {
    pickRows(pickedRows());
}

// The dialog starts from the first of the given rows: for rows 4 and 7 it gets the goods code of
// row 4. The staged list is read again whatever the outcome, as the dialog reports nothing back
// here.
void QuotationEntry::pickRows(const QList<int>& rows) {
    if (rows.isEmpty() || grid()->shownRowCount() == 0) return;
    business::DialogScope scope{
        {&business::Session::dialogKey, grid()->value(rows.first(), "g_sn").toString()},
        {&business::Session::dialogRef, priceLabel()}};
    ui::openForm("TF_Bjgl_Sele");
    openStaged();
}

void QuotationEntry::btnModiClick() {
    changeWorkingRow(workingGrid()->focusedRow());
}

void QuotationEntry::changeWorkingRow(int row) {
    if (row < 0 || Q_Staged.recordCount() == 0) return;
    const db::ResultSet& staged = Q_Staged.data();
    // The same price dialog also edits saved quotations from the list form. The mode "bjgl_add"
    // marks the id in dialogExtra as that of a staged line instead.
    business::DialogScope scope{
        {&business::Session::dialogMode, "bjgl_add"},
        {&business::Session::dialogKey, staged.textAt(row, staged.columnIndex("g_sn"))},
        {&business::Session::dialogExtra, staged.textAt(row, staged.columnIndex("id"))},
        {&business::Session::dialogRef, priceLabel()}};
    ui::openForm("TF_Bjgl_Modi");
    openStaged();
}

void QuotationEntry::btnDelClick() {
    deleteWorkingRow(workingGrid()->focusedRow());
}

void QuotationEntry::deleteWorkingRow(int row) {
    if (row < 0 || Q_Staged.recordCount() == 0) return;
    if (!ui::askYesNo("您确定要删除当前选中的商品吗！")) return;
    deleteStagedLine(Q_Staged.data().valueAt(row, Q_Staged.data().columnIndex("id")).toLongLong());
    openStaged();
}

// Returns true only after saveQuotation went through. A refusal is shown and leaves the partner
// code and the staged lines as they are, so the operator can correct the entry and try again; any
// other exception passes on to the caller.
bool QuotationEntry::save() {
    QuotationSave entry;
    entry.kind = kind_;
    entry.partnerText = tkh->text();
    entry.partnerCode = partnerCode_;
    entry.employeeCode = comUser ? ui::comboCode(comUser) : QString();
    entry.note = tnote->text();
    entry.today = QDate::currentDate();
    try {
        saveQuotation(entry);
    } catch (const business::Refusal& refusal) {
        ui::showRefusal(refusal.message());
        tkh->setFocus();
        return false;
    }
    partnerCode_.clear();
    // Lets FormCloseQuery close the form without asking, so it must not be set before the save has
    // succeeded.
    saved_ = true;
    openStaged();
    return true;
}

void QuotationEntry::btnOKClick() {
    if (save()) closeForm(QDialog::Accepted);
}

// Asks only when staged lines would be lost. The first callback returns the result of save(), so a
// refused save can be told from a successful one; the second throws the staged lines away.
bool QuotationEntry::FormCloseQuery() {
    if (saved_ || stagedQuotationCount() == 0) return true;
    return ui::mayCloseUnsaved(
        "所选商品还未保存，是否保存？", [this] { return save(); }, [] { business::clearOperatorTemp(); });
}

// The list form opens these two dialogs by their names, TF_Bjgl_Add from the customer tab and
// TF_Bjgl_Add2 from the supplier tab.
TF_Bjgl_Add::TF_Bjgl_Add(QWidget* parent) : QuotationEntry(parent, "TF_Bjgl_Add", QuotationKind::Customer) {}

TF_Bjgl_Add2::TF_Bjgl_Add2(QWidget* parent)
    : QuotationEntry(parent, "TF_Bjgl_Add2", QuotationKind::Supplier) {}

} // namespace sales
