/*
 * Provides the advanced search dialog and the picker that fills its partner field. The dialog
 * gathers partner, dates, warehouse, operator and goods class; it hands the class code over in the
 * session's dialogKey and marks a confirmed search with "1" in dialogExtra. The remaining choices
 * stay in its widgets. The picker finds the dialog by its registered form name and writes the
 * chosen partner's name into partnerBox. Both set up their contents in FormActivate, so each
 * showing starts afresh.
 */
#include "forms/advancedsearch.h"

#include "business/combos.h"
#include "business/rights.h"
#include "business/session.h"
#include "forms/combofill.h"
#include "forms/partnerpanel.h"
#include "forms/warehouses.h"
#include "forms/workingrows.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"

#include <QBrush>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFont>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace forms {

namespace {

// Item data role for the class code: addNode writes it on column 0 and confirmClass reads it back
// from there.
const int codeRole = Qt::UserRole;

QDateEdit* dateEdit(QWidget* parent, const char* objectName) {
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(objectName);
    edit->setDisplayFormat("yyyy-MM-dd");
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

AdvancedSearchDialog::AdvancedSearchDialog(const QString& partnerLabel, const char* partnerObjectName,
                                           const QString& pickerForm)
    : pickerForm_(pickerForm) {
    setWindowTitle("高级查询");
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    fields_ = form;
    // Created even when there is no partner label, so that FormActivate and the picker can use
    // partnerBox without a null test; in that case it is hidden and gets no form row.
    partnerBox = ui::makeCodeEdit(this, partnerObjectName, 64);
    btnPartner = ui::makeButton(this, "...", "btnGhs");
    if (partnerLabel.isEmpty()) {
        partnerBox->hide();
        btnPartner->hide();
    } else {
        auto* partnerRow = new QHBoxLayout;
        partnerRow->addWidget(partnerBox, 1);
        partnerRow->addWidget(btnPartner);
        form->addRow(partnerLabel, partnerRow);
    }
    tdate1 = dateEdit(this, "tdate1");
    tdate2 = dateEdit(this, "tdate2");
    form->addRow("开单日期：", tdate1);
    form->addRow("至：", tdate2);
    comCk = new QComboBox(this);
    comCk->setObjectName("comCk");
    form->addRow("仓库名称：", comCk);
    comAdmin = new QComboBox(this);
    comAdmin->setObjectName("comAdmin");
    form->addRow("操  作  员：", comAdmin);
    tsplb = new QLineEdit(this);
    tsplb->setObjectName("tsplb");
    tsplb->setReadOnly(true);
    // The field is read-only, so a class cannot be typed; the event filter turns a mouse press on
    // it into opening the class panel.
    tsplb->installEventFilter(this);
    form->addRow("商品类别：", tsplb);
    outer->addLayout(form);
    RzPanel_GClass = new QFrame(this);
    RzPanel_GClass->setObjectName("RzPanel_GClass");
    RzPanel_GClass->setFrameShape(QFrame::StyledPanel);
    auto* classLayout = new QVBoxLayout(RzPanel_GClass);
    DBTreeView = new QTreeWidget(RzPanel_GClass);
    DBTreeView->setObjectName("DBTreeView");
    DBTreeView->setHeaderHidden(true);
    classLayout->addWidget(DBTreeView, 1);
    auto* classOK = ui::makeButton(RzPanel_GClass, "确定", "btnClassOK");
    auto* classExit = ui::makeButton(RzPanel_GClass, "退出", "btnClassExit");
    classLayout->addLayout(ui::buttonRow({classOK, classExit}));
    outer->addWidget(RzPanel_GClass);
    RzPanel_GClass->hide();
    btnOK = ui::makeButton(this, "查询(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    outer->addLayout(ui::buttonRow({btnOK, btnExit}));
    ui::installCharacterFilter(partnerBox);

    connect(btnPartner, &QPushButton::clicked, this, &AdvancedSearchDialog::btnPartnerClick);
    connect(btnOK, &QPushButton::clicked, this, &AdvancedSearchDialog::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(classOK, &QPushButton::clicked, this, &AdvancedSearchDialog::confirmClass);
    connect(classExit, &QPushButton::clicked, RzPanel_GClass, &QWidget::hide);
    connect(DBTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { confirmClass(); });
    // Either pointer may be null: there is no earlier item at the first selection, and no new one
    // when the tree loses its current item.
    connect(DBTreeView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
                // The chosen node is drawn in bold and red.
                for (QTreeWidgetItem* item : {before, now}) {
                    if (!item) continue;
                    QFont font = item->font(0);
                    font.setBold(item == now);
                    item->setFont(0, font);
                    item->setForeground(0, item == now ? QBrush(Qt::red) : palette().text());
                }
            });
    bindKey(Qt::Key_F5, btnOK);
}

// A valid today_ takes the place of the system date, and both default dates are derived from it.
QDate AdvancedSearchDialog::today() const {
    return today_.isValid() ? today_ : QDate::currentDate();
}

// With the partner row the form starts with 6 rows, so the first added field goes in at index 5
// and pushes the class box to 6. The next goes in at 6, so added rows keep the order of the calls.
void AdvancedSearchDialog::addRow(const QString& label, QWidget* field) {
    // Before the class box, the last row.
    fields_->insertRow(fields_->rowCount() - 1, label, field);
}

// The start date goes to the first of the month before stepping back: 15 January gives 1 December
// of the year before.
void AdvancedSearchDialog::FormActivate() {
    // From the first day of the previous month to today.
    tdate1->setDate(QDate(today().year(), today().month(), 1).addMonths(-1));
    tdate2->setDate(today());
    comCk->clear();
    // A user bound to warehouses is not given the "所有仓库" entry here; for the others it comes
    // first, with the code "-1", and is preselected.
    if (forms::warehouseBound()) {
        forms::fillWarehouseCombo(comCk, false);
    } else {
        ui::addComboItem(comCk, "所有仓库", "-1");
        const db::ResultSet all =
            schema::database().select(db::Statement("select ck_name, ck_sn from jxc_ckxx order by id"));
        for (int row = 0; row < all.recordCount(); ++row)
            ui::addComboItem(comCk, all.textAt(row, 0), all.textAt(row, 1));
    }
    if (comCk->count() > 0) comCk->setCurrentIndex(0);
    // Every operator, whoever searches: the query's operator filter is a choice, never a limit of
    // the one who asks (the role's own operators list is for the boxes that record who acts).
    forms::fillCxComboAll(comAdmin, "jxc_admin", "a_name", "所有操作员", "id", "a_sn");
    comAdmin->setCurrentIndex(0);
    // Deletes the items of the previous showing, so no item pointer may be kept from one
    // activation to the next.
    DBTreeView->clear();
    const auto addNode = [this](QTreeWidgetItem* parent, const QString& caption, const QString& code) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(DBTreeView);
        item->setText(0, caption);
        item->setData(0, codeRole, code);
        return item;
    };
    // The root class ("所有类别") heads the tree; the other classes hang under their parents.
    const db::ResultSet root = schema::database().select(
        db::Statement("select gc_name, gc_sn from jxc_goodsclass where gc_pid=0 order by id limit 1"));
    // Without a root class, top is null, and addNode turns a null parent into a top-level node.
    QTreeWidgetItem* top = root.isEmpty() ? nullptr : addNode(nullptr, root.textAt(0, 0), root.textAt(0, 1));
    forms::addGoodsClasses(top, addNode);
    DBTreeView->expandAll();
    // Makes the first node current, so confirming the panel without a selection takes that class.
    if (DBTreeView->topLevelItemCount() > 0) DBTreeView->setCurrentItem(DBTreeView->topLevelItem(0));
    tsplb->clear();
    partnerBox->clear();
    // Cleared at the start and set in btnOKClick, so leaving by the exit button does not look like
    // a confirmed search.
    business::session().dialogExtra.clear();
    // isHidden() reports an explicit hide(). isVisible() would also be false while the dialog
    // itself is not on screen yet, and the focus would go to the wrong field.
    if (partnerBox->isHidden())
        tsplb->setFocus();
    else
        partnerBox->setFocus();
}

// The press is noticed, not consumed; the base class still decides what happens to the event.
bool AdvancedSearchDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tsplb && event->type() == QEvent::MouseButtonPress) showClassPanel();
    return ui::FormBase::eventFilter(watched, event);
}

void AdvancedSearchDialog::showClassPanel() {
    RzPanel_GClass->show();
    DBTreeView->setFocus();
}

// Without a current node nothing changes and the panel stays open. The code is stored in dialogKey
// at once, before the dialog itself is confirmed.
void AdvancedSearchDialog::confirmClass() {
    QTreeWidgetItem* item = DBTreeView->currentItem();
    if (!item) return;
    tsplb->setText(item->text(0));
    business::session().dialogKey = item->data(0, codeRole).toString();
    RzPanel_GClass->hide();
}

void AdvancedSearchDialog::btnPartnerClick() {
    ui::openForm(pickerForm_);
}

void AdvancedSearchDialog::btnOKClick() {
    business::session().dialogExtra = "1";
    closeForm(QDialog::Accepted);
}

AdvancedSearchPartnerPicker::AdvancedSearchPartnerPicker(bool customers, const QString& searchForm,
                                                         const char* panelName)
    : customers_(customers), searchForm_(searchForm) {
    setWindowTitle(customers ? "选择客户" : "选择供货商");
    auto* outer = new QVBoxLayout(this);
    panel = new PartnerPanel(
        customers ? PartnerPanel::Partners::Customers : PartnerPanel::Partners::Suppliers, this, panelName);
    panel->tkey->setToolTip("输入编号,名称,拼音简码,联系电话,联系地址进行查询");
    panel->btnAdd->hide();
    outer->addWidget(panel, 1);
    connect(panel, &PartnerPanel::chosen, this, [this](const QString&, const QString& name) {
        // The lookup can come back null; the choice is then dropped and the picker just closes.
        auto* search = ui::FormRegistry::instance().formAs<AdvancedSearchDialog>(searchForm_);
        if (search) search->partnerBox->setText(name);
        closeForm(QDialog::Accepted);
    });
    connect(panel->btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, [this] { panel->choose(); });
    bindKey(Qt::Key_F9, [this] { panel->modifyPartner(); });
    bindKey(Qt::Key_F2, [this] { panel->tkey->setFocus(); });
}

void AdvancedSearchPartnerPicker::FormActivate() {
    // Places the picker 80 pixels right of and 45 below the owner's top left corner; mapToGlobal
    // is needed because a window is moved in screen coordinates.
    if (QWidget* owner = parentWidget()) move(owner->mapToGlobal(QPoint(80, 45)));
    if (customers_)
        business::openCustomerList();
    else
        business::openSupplierList();
    panel->tkey->clear();
    panel->showFiltered(QString());
    panel->btnAdd->hide();
    // The right to modify is number 3 of "qtcz" for customers and number 2 for suppliers.
    panel->btnModi->setVisible(business::hasRight("qtcz", customers_ ? 3 : 2));
    panel->tkey->setFocus();
}

// Counterpart of the list opened in FormActivate, which opens it again at the next showing.
void AdvancedSearchPartnerPicker::FormClose() {
    panel->list().close();
}

} // namespace forms
