/*
 * Builds the processor and department fields of an outsourcing document and holds the chosen
 * supplier code. That code lives in code_, apart from the text in tghs: typing just filters the
 * panel, while chosen and reset set code and text together. fillDepartments loads the department
 * list separately, and reportVariables looks the supplier up again by code_ rather than by the
 * visible text.
 */
#include "outsourcing/processorfields.h"

#include "business/combos.h"
#include "forms/combofill.h"
#include "forms/partnerpanel.h"
#include "platform/db/statement.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

namespace outsourcing {

ProcessorFields::ProcessorFields(QWidget* headerArea, QGridLayout* grid, QWidget* panelParent,
                                 const QString& newDepartmentItem)
    : QObject(headerArea), newDepartmentItem_(newDepartmentItem) {
    tghs = ui::makeCodeEdit(headerArea, "tghs", 32);
    tghs->setPlaceholderText("输入编号,名称,拼音简码,联系电话,联系地址进行查询");
    btnSeleGhs = ui::makeButton(headerArea, "...", "btnSeleGhs");
    auto* supplierRow = new QHBoxLayout;
    supplierRow->addWidget(tghs, 1);
    supplierRow->addWidget(btnSeleGhs);
    comDept = new QComboBox(headerArea);
    comDept->setObjectName("comDept");
    // Read once before anything is added, since the first widget raises the row count.
    const int row = grid->rowCount();
    grid->addWidget(new QLabel("外发厂商：", headerArea), row, 0);
    grid->addLayout(supplierRow, row, 1);
    grid->addWidget(new QLabel("外发部门：", headerArea), row, 2);
    grid->addWidget(comDept, row, 3);
    RzPanelGhs = new forms::PartnerPanel(forms::PartnerPanel::Partners::Suppliers, panelParent, "RzPanelGhs");
    // panelParent must already have a layout when this object is built.
    panelParent->layout()->addWidget(RzPanelGhs);
    RzPanelGhs->hide();
    // textEdited fires for typing but not for setText, so reset and chosen do not open the panel.
    connect(tghs, &QLineEdit::textEdited, this, [this] { showPanel(); });
    connect(btnSeleGhs, &QPushButton::clicked, this, [this] { showPanel(); });
    connect(RzPanelGhs, &forms::PartnerPanel::chosen, this, &ProcessorFields::chosen);
    connect(comDept, qOverload<int>(&QComboBox::activated), this, [this] {
        if (newDepartmentItem_.isEmpty() || comDept->currentText() != newDepartmentItem_) return;
        // Cleared before the signal so that the add item is not left standing as the selected
        // department.
        comDept->setCurrentIndex(-1);
        emit newDepartmentWanted();
    });
}

void ProcessorFields::fillDepartments() {
    forms::fillCxComboWhere(comDept, "jxc_dept", "de_name", newDepartmentItem_, db::Statement("where 1=1"),
                            "id", "de_sn");
    // The add item is not a department: a count of 4 with it means 3 departments and selects the
    // first entry, a count of 1 means none and clears the selection.
    const int departments = comDept->count() - (newDepartmentItem_.isEmpty() ? 0 : 1);
    comDept->setCurrentIndex(departments > 0 ? 0 : -1);
}

void ProcessorFields::reset() {
    RzPanelGhs->hide();
    code_ = business::getDefaultSupplierCode();
    tghs->setText(business::getDefaultSupplierName());
    setLocked(false);
}

void ProcessorFields::showPanel() {
    RzPanelGhs->showFiltered(tghs->text().trimmed());
}

void ProcessorFields::chosen(const QString& code, const QString& name) {
    code_ = code;
    tghs->setText(name);
}

bool ProcessorFields::handleKey(int key) {
    return RzPanelGhs->handleKey(key);
}

void ProcessorFields::setLocked(bool locked) {
    tghs->setEnabled(!locked);
    btnSeleGhs->setEnabled(!locked);
    comDept->setEnabled(!locked);
}

// A code of -1 is turned into an empty one, so callers have a single value to test for no
// department.
QString ProcessorFields::departmentCode() const {
    const QString code = ui::comboCode(comDept);
    return code == "-1" ? QString() : code;
}

QList<QPair<QString, QString>> ProcessorFields::reportVariables() const {
    db::Connection& db = schema::database();
    const db::ResultSet company =
        db.select(db::Statement("select c_name, c_tele, c_address from jxc_company order by id limit 1"));
    const db::ResultSet supplier = db.select(db::Statement(
        "select ghs_name, ghs_lxr, ghs_tele, ghs_address from jxc_ghsxx where ghs_sn=? order by id limit 1",
        {code_}));
    // A missing row gives empty texts, so the seven variables are present either way. Columns are
    // read by position and must follow the order of the select lists.
    const auto field = [](const db::ResultSet& rows, int column) {
        return rows.isEmpty() ? QString() : rows.textAt(0, column);
    };
    return {{"ghsName", field(supplier, 0)},  {"ghsLxr", field(supplier, 1)},
            {"ghsTele", field(supplier, 2)},  {"ghsAddress", field(supplier, 3)},
            {"comName", field(company, 0)},   {"comTele", field(company, 1)},
            {"comAddress", field(company, 2)}};
}

} // namespace outsourcing
