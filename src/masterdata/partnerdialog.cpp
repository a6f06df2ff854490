/*
 * Edits one customer or supplier in a dialog shared by both sides, and copies a customer into the
 * suppliers through a picker. The constructor builds the boxes for its side, and FormActivate()
 * refills them each time, blank for adding or from the open partner query for modifying. On
 * acceptance record() gathers the boxes, acceptRecord() saves them through savePartner() and
 * reopens the partner query at the saved code. The region panel works on the data module's shared
 * Q_Zone query, so it has to let go of it before another form reopens it and when the dialog
 * closes.
 */
#include "masterdata/partnerdialog.h"

#include "business/combos.h"
#include "business/refusal.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/combofill.h"
#include "platform/db/query.h"
#include "platform/ui/callerboxes.h"
#include "platform/ui/checktree.h"
#include "platform/ui/combo.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace masterdata {

using business::Session;

namespace {

// The role that sees all warehouses even when cs_cgyh limits the other operators.
const QString administratorRole = "100001";

// A small button beside a box, wide enough for its dots whatever the style's padding.
QPushButton* smallButton(QWidget* parent, const QString& text, const char* name) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(text + text) + 12);
    return button;
}

// Adding the two widgets to the layout moves them from the dialog into the row, which then owns
// them. The box takes the spare width.
QWidget* withButton(QWidget* parent, QWidget* box, QPushButton* button) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box, 1);
    layout->addWidget(button);
    return row;
}

// Shared with the region list form, so its statement and open state can change while that form
// runs.
db::Query& zoneQuery() {
    return schema::F_DataModule->query("Q_Zone");
}

// An empty code when nothing is selected.
QString itemCode(const QComboBox* box) {
    return box->currentIndex() < 0 ? QString() : forms::getCxComboItemCode(box, box->currentIndex());
}

} // namespace

// With cs_cgyh at "1", operators other than the administrator role are offered the warehouses that
// warehouseListsOperator() selects. Its SQL and its values are passed on together, so that the
// placeholders stay matched. Both branches hand over allWarehousesName, which FormActivate() looks
// up by its text for a new partner.
void fillPartnerWarehouseBox(QComboBox* box) {
    if (business::systemParams().cs_cgyh == "1" && business::session().r_sn != administratorRole) {
        const db::Statement lists = business::warehouseListsOperator();
        forms::fillCxComboWhere(box, "jxc_ckxx", "ck_name", allWarehousesName,
                                db::Statement("where " + lists.sql, lists.values), "id", "ck_sn");
    } else {
        forms::fillCxComboAll(box, "jxc_ckxx", "ck_name", allWarehousesName, "id", "ck_sn");
    }
}

// Rows appear in the order they are added, so the order of these statements is the layout of the
// dialog. Two widgets depend on the side: comJsfs is made for suppliers and chkTree for customers,
// and code used by both sides has to test for them.
PartnerDialog::PartnerDialog(PartnerSide side, Mode mode, QWidget* parent, const char* objectName,
                             const QString& caption)
    : ui::RecordDialog(parent, objectName, caption), side_(side) {
    // Comes first because callerTag(), used at the end of this constructor, reads the mode.
    setMode(mode);
    using Field = ui::RecordField;
    const bool customer = side == PartnerSide::Customer;
    const PartnerDescription& d = partnerDescription(side);
    nameBox = add<QLineEdit>(Field::text(customer ? "客户名称：" : "供货商名称：", d.name, d.name, 64)
                                 .requiredAs(d.emptyNameRefusal));
    comType = new QComboBox(this);
    comType->setObjectName("comType");
    btnType = smallButton(this, "…", "btnType");
    fieldLayout()->addRow(customer ? "客户类型：" : "供货商类型：", withButton(this, comType, btnType));
    tZone = new QLineEdit(this);
    tZone->setObjectName("tZone");
    tZone->setMaxLength(16);
    tZone->setPlaceholderText("不存在的地区保存后会自动加入");
    // The hint is read whole.
    tZone->setMinimumWidth(tZone->fontMetrics().horizontalAdvance(tZone->placeholderText()) + 16);
    btnZone = smallButton(this, "…", "btnZone");
    fieldLayout()->addRow("所属地区：", withButton(this, tZone, btnZone));

    // The region panel: the regions that the box's text matches.
    cxPanelZone = new QWidget(this);
    cxPanelZone->setObjectName("cxPanelZone");
    auto* zoneLayout = new QVBoxLayout(cxPanelZone);
    zoneLayout->setContentsMargins(0, 0, 0, 0);
    zoneGrid = new ui::Grid(cxPanelZone);
    zoneGrid->setObjectName("cxGridZone");
    zoneGrid->addColumn("z_sn", "编号");
    zoneGrid->addColumn("z_name", "所属地区");
    zoneGrid->addColumn("z_jm", "简码");
    zoneLayout->addWidget(zoneGrid);
    auto* zoneButtons = new QHBoxLayout;
    btnZAdd = new QPushButton("添加(F8)", cxPanelZone);
    btnZAdd->setObjectName("btnZAdd");
    btnZOK = new QPushButton("确定(F5)", cxPanelZone);
    btnZOK->setObjectName("btnZOK");
    btnZExit = new QPushButton("退出(Esc)", cxPanelZone);
    btnZExit->setObjectName("btnZExit");
    zoneButtons->addWidget(btnZAdd);
    zoneButtons->addWidget(btnZOK);
    zoneButtons->addWidget(btnZExit);
    zoneLayout->addLayout(zoneButtons);
    fieldLayout()->addRow(cxPanelZone);
    // Hidden until btnZoneClick() shows it; FormActivate() hides it again in case the dialog was
    // left with it open.
    cxPanelZone->hide();

    teleBox = add<QLineEdit>(Field::text("联系电话：", d.telephone, d.telephone, 32));
    contactBox = add<QLineEdit>(Field::text("联系人：", d.contact, d.contact, 16));
    balanceBox = add<ui::CurrencyEdit>(Field::number(customer ? "期初应收：" : "期初应付：", d.balance,
                                                     d.balance, 2, "￥,0.00;￥-,0.00", 10));
    fieldLayout()->addRow(new QLabel(customer ? "客户原有的欠款也可以在以后作为应收款录入。"
                                              : "本公司原有的欠款也可以在以后作为应付款录入。",
                                     this));
    if (!customer) {
        comJsfs = new QComboBox(this);
        comJsfs->setObjectName("comJsfs");
        btnJsfs = smallButton(this, "…", "btnJsfs");
        fieldLayout()->addRow("结算方式：", withButton(this, comJsfs, btnJsfs));
        connect(btnJsfs, &QPushButton::clicked, this, &PartnerDialog::btnJsfsClick);
    }
    addressBox = add<QLineEdit>(Field::text("联系地址：", d.address, d.address, 64));
    noteBox = add<QLineEdit>(Field::text("备注：", d.note, d.note, customer ? 100 : 64));
    chkDefault =
        add<QCheckBox>(Field::check(customer ? "默认客户" : "默认供货商", "chkDefault", d.defaultMark));
    chkForbid = add<QCheckBox>(Field::check("禁用", "chkForbid", d.forbidden));
    if (customer) {
        chkTree = add<ui::CheckTree>(Field::tree("所属业务员：", "chkTree", "salesmen"));
        chkTree->setMinimumHeight(120);
    }
    // Made for both sides whatever the settings are; FormActivate() shows the label and the box
    // only while cs_shtc is on.
    Lck = new QLabel("绑定仓库：", this);
    Lck->setObjectName("Lck");
    comCk = new QComboBox(this);
    comCk->setObjectName("comCk");
    fieldLayout()->addRow(Lck, comCk);

    connect(btnType, &QPushButton::clicked, this, &PartnerDialog::btnTypeClick);
    connect(btnZone, &QPushButton::clicked, this, &PartnerDialog::btnZoneClick);
    connect(btnZAdd, &QPushButton::clicked, this, &PartnerDialog::btnZAddClick);
    connect(btnZOK, &QPushButton::clicked, this, &PartnerDialog::btnZOKClick);
    connect(btnZExit, &QPushButton::clicked, this, &PartnerDialog::btnZExitClick);
    // Activating a row does the same as the panel's OK button.
    connect(zoneGrid, &ui::Grid::rowActivated, this, [this](int) { btnZOKClick(); });
    // The signal also comes from setText(), so the filter follows a region that the program puts
    // into the box.
    connect(tZone, &QLineEdit::textChanged, this, &PartnerDialog::tZoneChange);
    if (customer) {
        // The panel's keys while it shows; the supplier dialog's panel works with the mouse only.
        bindKey(Qt::Key_F8, [this] {
            if (cxPanelZone->isVisible()) btnZAddClick();
        });
        // F5 and Escape have two meanings: with the panel open they confirm or close the panel,
        // otherwise the whole dialog. Without the test, F5 in the panel would save the customer.
        bindKey(Qt::Key_F5, [this] {
            if (cxPanelZone->isVisible())
                btnZOKClick();
            else
                btnOKClick();
        });
        bindKey(Qt::Key_Escape, [this] {
            if (cxPanelZone->isVisible())
                btnZExitClick();
            else
                btnExitClick();
        });
    }
    // The type and settlement lists write their pick into these boxes.
    ui::registerCallerBox(callerTag(), customer ? ui::CallerBox::CustomerType : ui::CallerBox::SupplierType,
                          comType);
    // Suppliers only; the box was made above for that side.
    if (comJsfs) ui::registerCallerBox(callerTag(), ui::CallerBox::SettlementMethod, comJsfs);
}

// One of khgl_add, khgl_modi, ghsgl_add and ghsgl_modi. The boxes are registered under this tag
// and openList() passes the same one, so a list opened from here finds the box of this dialog and
// not that of its sibling.
QString PartnerDialog::callerTag() const {
    return QString(side_ == PartnerSide::Customer ? "khgl_" : "ghsgl_") +
           (mode() == Mode::Add ? "add" : "modi");
}

// Refilled at each activation, so entries added elsewhere show up. Customer types carry their code
// kt_sn along, which record() reads back; supplier types and settlement methods are used by name.
void PartnerDialog::fillBoxes() {
    if (side_ == PartnerSide::Customer) {
        forms::fillComboOrdered(comType, "jxc_khtype", "kt_name", "id", "kt_sn");
    } else {
        forms::fillCxComboFromTable(comType, "jxc_ghstype", "gt_name", QString(), "1", "id");
        forms::fillCxComboFromTable(comJsfs, "jxc_ghsjsfs", "gj_name", QString(), "1", "id");
    }
    fillPartnerWarehouseBox(comCk);
}

// Employees and stored names are walked side by side, and next moves on only at a match. With
// employees 甲, 乙, 丙 and the stored text "甲,丙,", 甲 is ticked, 乙 does not match 丙, and 丙 is ticked.
// SkipEmptyParts drops the empty piece after the last comma.
void PartnerDialog::buildSalesmanTree(const QString& tickedNames) {
    if (!chkTree) return;
    chkTree->clear();
    QTreeWidgetItem* root = chkTree->addItem(nullptr, "选择业务员", QString());
    const db::ResultSet employees =
        schema::database().select(db::Statement("select u_sn, u_name from jxc_user order by id"));
    // The stored list is in tree order, as the dialog writes it.
    const QStringList names = tickedNames.split(',', Qt::SkipEmptyParts);
    int next = 0;
    for (int row = 0; row < employees.recordCount(); ++row) {
        const QString name = employees.textAt(row, 1);
        QTreeWidgetItem* item = chkTree->addItem(root, name, employees.textAt(row, 0));
        if (next < names.size() && name == names.at(next)) {
            item->setCheckState(0, Qt::Checked);
            ++next;
        }
    }
    chkTree->expandAll();
}

// Names and codes grow in the same pass, so the entries at the same position belong together. Each
// entry ends with a comma: ticking 甲 and 丙 gives "甲,丙,". Without ticks both stay empty.
void PartnerDialog::getTreeValue(QString& names, QString& codes) const {
    names.clear();
    codes.clear();
    if (!chkTree || chkTree->topLevelItemCount() == 0) return;
    // The root is just the heading; the employees are its children.
    const QTreeWidgetItem* root = chkTree->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) {
        const QTreeWidgetItem* item = root->child(i);
        if (item->checkState(0) != Qt::Checked) continue;
        const QString name = item->text(0);
        names += name + ",";
        codes += schema::getValue(db::Statement(
                     "select u_sn from jxc_user where u_name = ? order by id limit 1", {name})) +
                 ",";
    }
}

// The boxes are filled before anything is selected, because every selection below looks for a
// position or a text in them.
void PartnerDialog::FormActivate() {
    const bool customer = side_ == PartnerSide::Customer;
    const PartnerDescription& d = partnerDescription(side_);
    fillBoxes();
    cxPanelZone->hide();
    zoneQuery().setStatement(db::Statement("select * from jxc_zone order by id"));
    zoneQuery().open();
    zoneGrid->setQuery(&zoneQuery());
    const bool bound = business::isOn(business::systemParams().cs_shtc);
    Lck->setVisible(bound);
    comCk->setVisible(bound);
    // Undoes the locks that an earlier activation for a built-in partner may have left; the modify
    // branch sets them again where needed.
    comType->setEnabled(true);
    comCk->setEnabled(true);
    if (mode() == Mode::Add) {
        code_.clear();
        const QString region = tZone->text(); // a customer's region box keeps its last text
        clearFields();
        if (customer)
            tZone->setText(region);
        else
            tZone->clear();
        comType->setCurrentIndex(comType->count() > 0 ? 0 : -1);
        comCk->setCurrentIndex(comCk->findText(allWarehousesName));
        if (comJsfs) {
            // The setting is a position in the list, not a code. With three methods, "2" selects
            // the third, while "3", "-1" or text that is no number selects the first.
            const int position = business::systemParams().cs_activatets.toInt();
            comJsfs->setCurrentIndex(position >= 0 && position < comJsfs->count() ? position : 0);
        }
        balanceBox->setValue(0);
        balanceBox->setEnabled(true);
        // What record() falls back on if the box has no entry selected.
        storedWarehouseCode_ = allWarehousesCode;
        storedWarehouseName_ = allWarehousesName;
        buildSalesmanTree(QString());
    } else {
        const db::Query& query = schema::F_DataModule->query(d.query);
        if (!query.isOpen() || query.isEmpty()) return;
        code_ = query.text(d.code);
        nameBox->setText(query.text(d.name));
        contactBox->setText(query.text(d.contact));
        teleBox->setText(query.text(d.telephone));
        addressBox->setText(query.text(d.address));
        noteBox->setText(query.text(d.note));
        balanceBox->setValue(query.number(d.balance));
        tZone->setText(query.text("z_name"));
        chkDefault->setChecked(query.value(d.defaultMark).toInt() != 0);
        chkForbid->setChecked(query.value(d.forbidden).toInt() != 0);
        // Remembered because the box may not offer this warehouse, for instance under an
        // operator's limited list. findText() then gives -1 and record() returns these values.
        storedWarehouseCode_ = query.text("ck_sn");
        storedWarehouseName_ = query.text("ck_name");
        comCk->setCurrentIndex(comCk->findText(storedWarehouseName_));
        if (customer) {
            // The open query may name the customer's type ktname or kt_name; ktname wins where it
            // is present.
            const QString typeName =
                query.data().hasColumn("ktname") ? query.text("ktname") : query.text("kt_name");
            comType->setCurrentIndex(comType->findText(typeName));
            buildSalesmanTree(query.text("kh_uname"));
        } else {
            comType->setCurrentIndex(comType->findText(query.text("gt_name")));
            comJsfs->setCurrentIndex(comJsfs->findText(query.text("gj_name")));
        }
        const bool builtIn = code_ == builtInPartner;
        // The built-in customer keeps its type; both built-in partners keep their warehouse.
        if (customer) comType->setEnabled(!builtIn);
        comCk->setEnabled(!builtIn);
        // More than a display matter: record() reads the enabled state back to tell savePartner()
        // whether the balance may be written.
        balanceBox->setEnabled(openingBalanceEditable(side_, code_));
    }
    nameBox->setFocus();
}

// The grid lets go of the query before it is closed, as the query lives on in the data module.
void PartnerDialog::FormClose() {
    zoneGrid->setQuery(nullptr);
    zoneQuery().close();
}

// Takes the boxes as they stand, without trimming or checks. An empty code means a new partner,
// since FormActivate() clears code_ for adding.
PartnerRecord PartnerDialog::record() const {
    PartnerRecord record;
    record.code = code_;
    record.name = nameBox->text();
    record.contact = contactBox->text();
    record.telephone = teleBox->text();
    record.address = addressBox->text();
    record.note = noteBox->text();
    record.region = tZone->text();
    record.balance = balanceBox->value();
    record.balanceEditable = mode() == Mode::Add || balanceBox->isEnabled();
    record.isDefault = chkDefault->isChecked();
    record.forbidden = chkForbid->isChecked();
    // Code and name are taken from the same source in either case, so they stay a pair.
    if (comCk->currentIndex() >= 0) {
        record.warehouseCode = itemCode(comCk);
        record.warehouseName = comCk->currentText();
    } else {
        // A stored warehouse that is not offered stays as it is.
        record.warehouseCode = storedWarehouseCode_;
        record.warehouseName = storedWarehouseName_;
    }
    // A customer hands over type code, type name and salesmen; a supplier has neither codes nor
    // salesmen here, only the names of its type and settlement method.
    if (side_ == PartnerSide::Customer) {
        record.typeCode = itemCode(comType);
        record.typeName = comType->currentText();
        getTreeValue(record.salesmanNames, record.salesmanCodes);
    } else {
        record.supplierType = comType->currentText();
        record.settlement = comJsfs->currentText();
    }
    return record;
}

// A name in use is a question rather than a refusal: yes saves it all the same. The partner's own
// code is passed along, so an unchanged name does not raise the question.
bool PartnerDialog::acceptRecord() {
    const PartnerDescription& d = partnerDescription(side_);
    const PartnerRecord entered = record();
    if (partnerNameTaken(side_, entered.name, code_) &&
        !ui::askYesNo(mode() == Mode::Add ? d.addDuplicateQuestion : d.modifyDuplicateQuestion))
        return false;
    QString code;
    try {
        // The returned code is needed for a new partner, whose code is not known before saving. A
        // Refusal is shown at the name box and the entries stay as typed; other exceptions pass
        // through.
        code = savePartner(side_, entered);
    } catch (const business::Refusal& refusal) {
        refuse(refusal.message(), d.name);
        return false;
    }
    // Set only after a successful save, so a refused or declined one leaves the session as it was.
    if (mode() == Mode::Add && side_ == PartnerSide::Customer) business::session().dialogExtra = "xs9";
    reopenPartnerQuery(side_, code);
    return true;
}

// The tag stands in the session while the list is open. btnZAddClick() rereads the regions right
// after this call, so it counts on the list being closed by then.
void PartnerDialog::openList(const QString& listName) {
    business::DialogScope scope{{&Session::pickerCaller, callerTag()}};
    ui::openForm(listName);
}

void PartnerDialog::btnTypeClick() {
    openList(side_ == PartnerSide::Customer ? "TF_Khgl_Type" : "TF_Ghsgl_Type");
}

void PartnerDialog::btnJsfsClick() {
    openList("TF_Ghsgl_Jsfs");
}

// Filters at once, so the panel opens on the regions that match what is already typed.
void PartnerDialog::btnZoneClick() {
    cxPanelZone->show();
    tZoneChange();
}

void PartnerDialog::btnZAddClick() {
    // The region list reopens the shared query this panel shows.
    zoneGrid->setQuery(nullptr);
    openList("TF_Zone");
    // Statement, open, grid, filter, in the same order as at activation: the list may have left
    // the query closed or with another statement.
    zoneQuery().setStatement(db::Statement("select * from jxc_zone order by id"));
    zoneQuery().open();
    zoneGrid->setQuery(&zoneQuery());
    tZoneChange();
}

void PartnerDialog::btnZOKClick() {
    // With no focused row, as when the filter matches nothing, the typed text stays and the panel
    // just closes. That is how a region not yet listed gets entered.
    if (zoneGrid->focusedRow() >= 0)
        tZone->setText(zoneGrid->value(zoneGrid->focusedRow(), "z_name").toString());
    cxPanelZone->hide();
}

void PartnerDialog::btnZExitClick() {
    cxPanelZone->hide();
}

// The text is compared with code, name and initials. It is upper-cased, so "bj" and "BJ" ask for
// the same thing, and an emptied box passes an empty filter.
void PartnerDialog::tZoneChange() {
    zoneGrid->setFilterText(business::cleanInput(tZone->text().trimmed()).toUpper(),
                            QStringList{"z_sn", "z_name", "z_jm"});
}

// The object names of these four classes equal the names they are registered under.
TF_Khgl_Add::TF_Khgl_Add(QWidget* parent)
    : PartnerDialog(PartnerSide::Customer, Mode::Add, parent, "TF_Khgl_Add", "增加客户") {}
TF_Khgl_Modi::TF_Khgl_Modi(QWidget* parent)
    : PartnerDialog(PartnerSide::Customer, Mode::Modify, parent, "TF_Khgl_Modi", "修改客户") {}
TF_Ghsgl_Add::TF_Ghsgl_Add(QWidget* parent)
    : PartnerDialog(PartnerSide::Supplier, Mode::Add, parent, "TF_Ghsgl_Add", "添加供货商") {}
TF_Ghsgl_Modi::TF_Ghsgl_Modi(QWidget* parent)
    : PartnerDialog(PartnerSide::Supplier, Mode::Modify, parent, "TF_Ghsgl_Modi", "修改供货商") {}

// The search columns include the initials kh_jm, which are not shown but are fetched in
// FormActivate().
TF_Ghsgl_Copy::TF_Ghsgl_Copy(QWidget* parent)
    : ui::Picker(parent, "TF_Ghsgl_Copy", "复制客户资料到供货商信息") {
    setSearchLabel("输入客户信息查找：");
    searchBox()->setObjectName("tkey");
    setSearchColumns({"kh_jm", "kh_name", "kh_lxr", "kh_tele"});
    grid()->setObjectName("cxGridView");
    grid()->addColumn("kh_name", "客户名称");
    grid()->addColumn("kh_lxr", "联系人");
    grid()->addColumn("kh_tele", "联系电话");
    grid()->addColumn("kh_address", "联系地址");
    grid()->addColumn("kt_name", "客户类型");
    grid()->addColumn("z_name", "所属地区");
    // Hidden, yet required: saveValue() reads the customer's code from this column.
    grid()->addColumn("kh_sn", "编号")->setVisible(false);
    btnOK = new QPushButton("确定(F5)", this);
    btnOK->setObjectName("btnOK");
    btnExit = new QPushButton("退出(Esc)", this);
    btnExit->setObjectName("btnExit");
    bottomLayout()->addStretch();
    bottomLayout()->addWidget(btnOK);
    bottomLayout()->addWidget(btnExit);
    connect(btnOK, &QPushButton::clicked, this, &TF_Ghsgl_Copy::saveValue);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
}

// The source has to select every column that the grid shows or the search uses; id serves as key
// and order of the paged fetch.
void TF_Ghsgl_Copy::FormActivate() {
    ui::PagedFetch::Source source;
    source.columns = "id, kh_sn, kh_name, kh_jm, kh_lxr, kh_tele, kh_address, kt_name, z_name";
    source.from = "jxc_khxx";
    source.key = "id";
    source.order = "id";
    // Under the warehouse binding the operator's customers, disabled ones included.
    if (business::warehouseBindingApplies()) {
        // A condition that holds for all rows, so the binding has something to be added to.
        source.where = db::Statement("1 = 1");
        business::addWarehouseBinding(source.where, "ck_sn");
    } else {
        source.where = db::Statement("kh_forbid = 0");
    }
    setSource(schema::database(), source);
    // Emptied before the query runs, so the picker does not open narrowed by the last search.
    searchBox()->clear();
    requery();
}

// The rows passed in are ignored; the focused row counts, so one customer is copied at a time.
void TF_Ghsgl_Copy::pickRows(const QList<int>&) {
    saveValue();
}

// Without a focused row the picker closes as if nothing had been picked. A refusal keeps it open
// for another choice. After a copy, the supplier query is reopened at the new supplier's code
// before the picker closes as accepted.
void TF_Ghsgl_Copy::saveValue() {
    const int row = grid()->focusedRow();
    if (row < 0) {
        closeForm();
        return;
    }
    QString code;
    const QString refusal = copyCustomerToSupplier(grid()->value(row, "kh_sn").toString(), &code);
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    reopenPartnerQuery(PartnerSide::Supplier, code);
    closeForm(QDialog::Accepted);
}

} // namespace masterdata
