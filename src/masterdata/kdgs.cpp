/*
 * Maintains the express companies and connects each with the print template of its waybills. The
 * list form reloads after each dialog or deletion, and its confirm command passes the focused
 * company to an open waybill editor. The small name dialog learns from the session whether it adds
 * or changes. loadWaybillTemplate serves the design command here as well as the printing and
 * viewing done by the waybill forms.
 */
#include "masterdata/kdgs.h"

#include "business/refusal.h"
#include "business/session.h"
#include "masterdata/kdddy_sele.h"
#include "masterdata/waybills.h"
#include "platform/report/report.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace masterdata {

namespace {

// The data module owns this query; loadList opens it, the grid shows it and FormClose closes it.
db::Query& companies() {
    return schema::F_DataModule->query("Q_Khhk");
}

} // namespace

void loadWaybillTemplate(report::Report& report, const QString& companyCode) {
    const QString own = report::templatePath(waybillTemplateName(companyCode));
    if (QFileInfo::exists(own)) {
        report.loadFromFile(own);
        return;
    }
    report.loadTemplate(genericWaybillTemplate);
    // Names the company's file for the generic layout, too. Once the designer has saved there, the
    // file exists and the next call takes the branch above.
    report.setFileName(own);
}

TF_Kdgs::TF_Kdgs(QWidget* parent) : ui::ListForm(parent, "TF_Kdgs", "快递公司管理") {
    resize(380, 460);
    btnAdd = addCommand({"增加", "btnAdd", "", 0, [this] { btnAddClick(); }});
    btn_Modi = addCommand({"修改", "btn_Modi", "", 0, [this] { btn_ModiClick(); }});
    btnDele = addCommand({"删除", "btnDele", "", 0, [this] { btnDeleClick(); }});
    btnOK = addCommand({"确定", "btnOK", "", 0, [this] { btnOKClick(); }});
    btn_Bdsj = addCommand({"表单设计", "btn_Bdsj", "", 0, [this] { btn_BdsjClick(); }});
    btnExit = addCommand({"退出", "btnExit", "", Qt::Key_Escape, [this] { closeForm(); }});
    grid()->addColumn("kg_sn", "编号");
    grid()->addColumn("kg_name", "快递公司名称");
    setDoubleClickCommand("btnOK");
}

void TF_Kdgs::FormActivate() {
    loadList();
}

void TF_Kdgs::FormClose() {
    companies().close();
}

void TF_Kdgs::loadList() {
    schema::openQuery(companies(), expressCompanyList());
    grid()->setQuery(&companies());
}

void TF_Kdgs::btnAddClick() {
    {
        business::DialogScope scope{{&business::Session::dialogMode, "add"}};
        ui::openForm("TF_Kdgs_Add");
    }
    loadList();
}

void TF_Kdgs::btn_ModiClick() {
    if (!hasFocusedRow()) return;
    // Kept before the dialog opens, because reloading the list replaces the rows and the focus is
    // found again by this id.
    const QVariant id = focusedValue("id");
    {
        business::DialogScope scope{{&business::Session::dialogMode, "modi"},
                                    {&business::Session::dialogKey, id.toString()}};
        ui::openForm("TF_Kdgs_Add");
    }
    loadList();
    refocus("id", id);
}

void TF_Kdgs::btnDeleClick() {
    if (!hasFocusedRow()) return;
    // Asked before the confirmation, so the user is not questioned about a deletion that would be
    // turned down.
    const QString refusal = deleteExpressCompanyRefusal(focusedValue("kg_sn").toString());
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    if (!ui::askYesNo("您确定要删除该公司信息吗！")) return;
    // Deleting can still be refused after the check. The list is reloaded in either case and shows
    // what is really stored.
    try {
        deleteExpressCompany(focusedValue("id").toLongLong());
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
    }
    loadList();
}

// With no focused row the editor gets an empty code and selects its first company. If the editor
// was never made, the command just closes the form.
void TF_Kdgs::btnOKClick() {
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    if (registry.isMade("TF_Kdddy_Sele"))
        if (auto* editor = registry.formAs<TF_Kdddy_Sele>("TF_Kdddy_Sele"))
            editor->fillCompanies(hasFocusedRow() ? focusedValue("kg_sn").toString() : QString());
    closeForm(QDialog::Accepted);
}

void TF_Kdgs::btn_BdsjClick() {
    if (!hasFocusedRow()) return;
    report::Report report;
    loadWaybillTemplate(report, focusedValue("kg_sn").toString());
    report.design();
}

TF_Kdgs_Add::TF_Kdgs_Add(QWidget* parent) : ui::RecordDialog(parent, "TF_Kdgs_Add", "快递公司设置") {
    tname = add<QLineEdit>(ui::RecordField::text("公司名称：", "tname", "kg_name", 32));
    setButtons("保存(F5)", "btnSave", "退出(Esc)", "btnExit");
}

// Clears the name and id of the previous use first; id_ stays 0 for a new company and goes to
// saveExpressCompany like that.
void TF_Kdgs_Add::FormActivate() {
    tname->clear();
    id_ = 0;
    if (business::session().dialogMode == "modi") {
        id_ = business::session().dialogKey.toLongLong();
        tname->setText(schema::getValue(db::Statement("select kg_name from jxc_kdgs where id = ?", {id_})));
    }
    tname->setFocus();
}

// An empty answer means the name was stored. Otherwise the message is shown at the name field and
// the dialog stays open.
bool TF_Kdgs_Add::acceptRecord() {
    const QString refusal = saveExpressCompany(id_, tname->text());
    if (!refusal.isEmpty()) {
        refuse(refusal, "tname");
        return false;
    }
    return true;
}

} // namespace masterdata
