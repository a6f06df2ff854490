/*
 * Adapts the general overview form to suppliers: it provides the titles, the column sets, the
 * statements for documents, lines and contacts, and the reading and writing of the note. A
 * supplier chosen in the embedded panel is passed to showRecord by code. The amounts due and paid
 * are sums of the listed documents, while the amount owed is read from the ledger.
 */
#include "masterdata/ghszhgl.h"

#include "business/combos.h"
#include "business/ledgers.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "forms/partnerpanel.h"
#include "masterdata/supplieroverview.h"
#include "platform/db/valuetext.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "schema/datamodule.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace masterdata {

using forms::ColumnFormat;
using forms::PriceTag;

TF_GhsZhgl::TF_GhsZhgl(QWidget* parent)
    : forms::OverviewForm(
          parent, "TF_GhsZhgl", "供货商管理",
          {"输入供货商名称或编号：",
           "供货商管理",
           "供货商账务",
           {"供货商名称", "联系人", "联系电话", "供货商地址", "我方应付", "我方实付", "我方欠款"},
           "供货商供货情况",
           "备注联系记录",
           "采购/退货/付款记录",
           "联系记录",
           "TF_Ghslx_Add",
           "TF_Ghslx_Modi",
           "您确定要删除该联系信息吗！",
           PriceTag::CostPrice}) {
    // Widgets inherited from the base form get the object names of this form, so a lookup by
    // object name has to use these.
    tsearch->setObjectName("tkey");
    btnManage->setObjectName("btnGhsgl");
    btnExtra->setObjectName("btnGhszw");
    RzPanel_Ghs1 = new forms::PartnerPanel(forms::PartnerPanel::Partners::Suppliers, this, "RzPanel_Ghs1");
    // The panel serves here for choosing a supplier; editing is done in the form behind btnManage.
    RzPanel_Ghs1->setEditingAllowed(false);
    // The cast is not checked at run time, so the base form must keep a QVBoxLayout as its layout.
    // Index 2 makes the panel the third item from the top, and a change to the base layout's first
    // items would move it.
    static_cast<QVBoxLayout*>(layout())->insertWidget(2, RzPanel_Ghs1);
    connect(RzPanel_Ghs1, &forms::PartnerPanel::chosen, this,
            [this](const QString& code) { showRecord(code); });
    connect(btnManage, &QPushButton::clicked, this, &TF_GhsZhgl::btnGhsglClick);
    connect(btnExtra, &QPushButton::clicked, this, &TF_GhsZhgl::btnGhszwClick);
}

void TF_GhsZhgl::showPanel(const QString& key) {
    RzPanel_Ghs1->showFiltered(key);
}

void TF_GhsZhgl::hidePanel() {
    RzPanel_Ghs1->hide();
}

bool TF_GhsZhgl::panelShown() const {
    // isHidden looks at the panel's own state; isVisible would also be false whenever the form
    // around it is not on screen.
    return !RzPanel_Ghs1->isHidden();
}

void TF_GhsZhgl::btnGhs1OKClick() {
    RzPanel_Ghs1->choose();
}

void TF_GhsZhgl::searchGhs() {
    search(documentsView);
}

void TF_GhsZhgl::setGhsDetail() {
    reloadDetail(documentsView);
}

QString TF_GhsZhgl::firstCode() {
    // The list is opened before the query is read, so the first row comes from fresh data. An
    // empty list gives an empty code.
    business::openSupplierList();
    const db::Query& list = schema::F_DataModule->query("Q_Ghsxx");
    return list.recordCount() > 0 ? list.data().textAt(0, list.data().columnIndex("ghs_sn")) : QString();
}

QStringList TF_GhsZhgl::recordLabels(const QString& code) {
    // The order of the selected columns is fixed by the indexes below and by the label titles
    // given to the constructor: name, contact, telephone, address.
    const db::ResultSet row = schema::database().select(db::Statement(
        "select ghs_name, ghs_lxr, ghs_tele, ghs_address from jxc_ghsxx where ghs_sn=? order by id "
        "limit 1",
        {code}));
    // An unknown code yields four empty texts, as many as a found row, so there is still one for
    // each label.
    if (row.isEmpty()) return {QString(), QString(), QString(), QString()};
    return {row.textAt(0, 0), row.textAt(0, 1), row.textAt(0, 2), row.textAt(0, 3)};
}

void TF_GhsZhgl::showAmounts() {
    const View& v = view(documentsView);
    // The sums of the documents' amounts need the right their columns need.
    const bool shown = forms::mayShow(PriceTag::CostPrice);
    // Without the right the label is set to an empty text instead of being left alone, so the sum
    // of the supplier shown before does not remain.
    setAmountLabel(Due, shown ? forms::overviewAmountText(db::plainNumber(v.grid->summaryValue("yfje")))
                              : QString());
    setAmountLabel(Paid, shown ? forms::overviewAmountText(db::plainNumber(v.grid->summaryValue("sfje")))
                               : QString());
    setAmountLabel(Owed, forms::overviewAmountText(business::getLedgerBalance(shownCode(), "ghs")));
}

void TF_GhsZhgl::searched(int index) {
    // The base class does its part first, for whichever view was searched; the steps after the
    // test concern the documents view alone.
    OverviewForm::searched(index);
    if (index != documentsView) return;
    // What the company owes stands in the ledger whether or not a checked document is listed
    // (an opening payable has none).
    if (view(documentsView).query->recordCount() == 0)
        setAmountLabel(Owed, forms::overviewAmountText(business::getLedgerBalance(shownCode(), "ghs")));
    // Set again after each search of the documents, with the setting as it then stands. The
    // columns adapt their width only while that setting is off for "cj".
    view(documentsView).lower->setAutoColumnWidth(!business::isOnFor(business::systemParams().cs_hs, "cj"));
}

db::Statement TF_GhsZhgl::documents(const QString& code) const {
    return supplierDocuments(code);
}

QList<forms::ColumnSpec> TF_GhsZhgl::lineColumns() const {
    // Each entry gives field, title, format, needed right and footer summary, and entries that
    // stop early leave the rest to the defaults. The field names must match the columns selected
    // by supplierDocumentLines. Unit price and total need the CostPrice right, the net amount and
    // the tax columns CostTax; the quantity is open to everyone.
    return {{"g_sn", "商品编号"},
            {"g_name", "商品名称"},
            {"dw_name", "单位"},
            {"dj", "单价", ColumnFormat::Money, PriceTag::CostPrice},
            {"sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
            {"je", "金额", ColumnFormat::Money, PriceTag::CostTax, ui::Summary::Sum},
            {"tax", "税率", ColumnFormat::Plain, PriceTag::CostTax},
            {"taxdj", "含税单价", ColumnFormat::Money, PriceTag::CostTax},
            {"taxje", "税额", ColumnFormat::Money, PriceTag::CostTax, ui::Summary::Sum},
            {"zje", "总金额", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum}};
}

db::Statement TF_GhsZhgl::documentLines(const QString& number) const {
    return supplierDocumentLines(number);
}

QString TF_GhsZhgl::readNote(const QString& code) const {
    return supplierNote(code);
}

void TF_GhsZhgl::writeNote(const QString& code, const QString& note) {
    saveSupplierNote(code, note);
}

db::Statement TF_GhsZhgl::logStatement(const QString& code) const {
    // Must name the same contact description as deleteLogEntry, which deletes by the id of a row
    // listed here; otherwise the id would be applied to other records.
    return forms::contactList(forms::supplierContacts(), code);
}

QList<forms::ColumnSpec> TF_GhsZhgl::logColumns() const {
    // The date column also carries the footer, which counts the contacts instead of summing a
    // value.
    return {{"lx_rq", "联系日期", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
            {"lx_note", "联系内容"},
            {"u_name", "经办人"}};
}

void TF_GhsZhgl::deleteLogEntry(qint64 id) {
    forms::deleteContact(forms::supplierContacts(), id);
}

void TF_GhsZhgl::btnGhsglClick() {
    ui::openForm("TF_Ghsgl");
    // Opened again after openForm returns, as suppliers can be edited in that form.
    business::openSupplierList();
}

void TF_GhsZhgl::btnGhszwClick() {
    {
        // The accounts form gets the supplier's name and code through the session, so openForm
        // must stay inside the braces. The list is opened again only after the scope has ended.
        business::DialogScope scope{{&business::Session::dialogRef, labelText(Name)},
                                    {&business::Session::dialogSupplierCode, shownCode()}};
        ui::openForm("TF_WlzwGhs", "供货商账务");
    }
    business::openSupplierList();
}

} // namespace masterdata
