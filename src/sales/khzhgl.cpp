/*
 * Supplies the customer side of a shared overview form: the constructor hands the base its
 * captions, and the overrides give it the statements, columns and label texts for the customer
 * code it passes in. A customer chosen in the panel goes to showRecord as a code. The amounts are
 * added up from the rows the documents view holds at that moment, so that view has to be loaded
 * for the same customer first. Notes and log entries are written through shared helpers, not by
 * statements built here.
 */
#include "sales/khzhgl.h"

#include "business/combos.h"
#include "business/ledgers.h"
#include "business/session.h"
#include "forms/contactlog.h"
#include "forms/partnerpanel.h"
#include "platform/db/valuetext.h"
#include "platform/ui/grid.h"
#include "platform/ui/openform.h"
#include "sales/overviews.h"
#include "schema/datamodule.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sales {

using forms::ColumnFormat;
using forms::PriceTag;

TF_Khzhgl::TF_Khzhgl(QWidget* parent)
    : forms::OverviewForm(parent, "TF_Khzhgl", "客户管理",
                          {"输入客户名称或编号：",
                           "客户管理",
                           "客户账务",
                           {"客户名称", "联系人", "联系电话", "客户地址", "应收金额", "实收金额", "欠款金额"},
                           "客户销售情况",
                           "备注联系记录",
                           "销售/退货/付款记录",
                           "联系记录",
                           "TF_Khlx_Add",
                           "TF_Khlx_Modi",
                           "您确定要删除该联系信息吗！",
                           PriceTag::SalesPrice}) {
    pnlKh = new forms::PartnerPanel(forms::PartnerPanel::Partners::Customers, this, "pnlKh");
    pnlKh->setEditingAllowed(false);
    // The cast is unchecked: the base constructor must already have installed a QVBoxLayout. Index
    // 2 places the panel after the first two items of that layout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(2, pnlKh);
    connect(pnlKh, &forms::PartnerPanel::chosen, this, [this](const QString& code) { showRecord(code); });
    connect(btnManage, &QPushButton::clicked, this, &TF_Khzhgl::btnKhglClick);
    connect(btnExtra, &QPushButton::clicked, this, &TF_Khzhgl::btnKhzwClick);
}

void TF_Khzhgl::showPanel(const QString& key) {
    pnlKh->showFiltered(key);
}

void TF_Khzhgl::hidePanel() {
    pnlKh->hide();
}

bool TF_Khzhgl::panelShown() const {
    // Asks for the panel's own hidden flag. isVisible would also be false while the form around it
    // is not on screen yet.
    return !pnlKh->isHidden();
}

void TF_Khzhgl::btnKhOKClick() {
    pnlKh->choose();
}

void TF_Khzhgl::searchKh() {
    search(documentsView);
}

// Opens the customer list first, so the code comes from its current first row; with no customers
// the result is an empty string.
QString TF_Khzhgl::firstCode() {
    business::openCustomerList();
    const db::Query& list = schema::F_DataModule->query("Q_Khxx");
    return list.recordCount() > 0 ? list.data().textAt(0, list.data().columnIndex("kh_sn")) : QString();
}

QStringList TF_Khzhgl::recordLabels(const QString& code) {
    const db::ResultSet row = schema::database().select(db::Statement(
        "select kh_name, kh_lxr, kh_tele, kh_address from jxc_khxx where kh_sn=? order by id limit 1",
        {code}));
    // An unknown code still yields four texts, in the order Name, Contact, Telephone, Address of
    // the Label enum, so the old customer's labels can be overwritten with blanks.
    if (row.isEmpty()) return {QString(), QString(), QString(), QString()};
    return {row.textAt(0, 0), row.textAt(0, 1), row.textAt(0, 2), row.textAt(0, 3)};
}

void TF_Khzhgl::showAmounts() {
    const ListTotals totals = listTotals(view(documentsView).query->data());
    // The sums of the documents' amounts need the right their columns need.
    const bool shown = forms::mayShow(PriceTag::SalesPrice);
    setAmountLabel(Due, shown ? forms::overviewAmountText(db::plainNumber(totals.due)) : QString());
    setAmountLabel(Paid, shown ? forms::overviewAmountText(db::plainNumber(totals.paid)) : QString());
    // The balance is read from the customer ledger, not worked out as due less paid from the two
    // sums above.
    setAmountLabel(Owed, forms::overviewAmountText(business::getLedgerBalance(shownCode(), "kh")));
}

db::Statement TF_Khzhgl::documents(const QString& code) const {
    return customerDocuments(code);
}

// Only quantities and amounts get a footer sum, since adding up unit prices or tax rates would
// mean nothing. The price tag on a column names the right it depends on.
QList<forms::ColumnSpec> TF_Khzhgl::lineColumns() const {
    return {{"g_sn", "商品编号"},
            {"g_name", "商品名称"},
            {"dw_name", "单位"},
            {"gl_dj", "单价", ColumnFormat::Money, PriceTag::SalesPrice},
            {"gl_sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
            {"gl_je", "金额", ColumnFormat::Money, PriceTag::SalesTax, ui::Summary::Sum},
            {"gl_tax", "税率", ColumnFormat::Plain, PriceTag::SalesTax},
            {"gl_taxdj", "含税单价", ColumnFormat::Money, PriceTag::SalesTax},
            {"gl_taxje", "税额", ColumnFormat::Money, PriceTag::SalesTax, ui::Summary::Sum},
            {"gl_zje", "总金额", ColumnFormat::Money, PriceTag::SalesPrice, ui::Summary::Sum}};
}

db::Statement TF_Khzhgl::documentLines(const QString& number) const {
    // The qualifier is needed: inside the class the member hides the free function of the same
    // name, and an unqualified call would recurse.
    return sales::documentLines(number);
}

QString TF_Khzhgl::readNote(const QString& code) const {
    return schema::getValue(
        db::Statement("select kh_note from jxc_khxx where kh_sn=? order by id limit 1", {code}));
}

void TF_Khzhgl::writeNote(const QString& code, const QString& note) {
    saveCustomerNote(code, note);
}

db::Statement TF_Khzhgl::logStatement(const QString& code) const {
    return forms::contactList(forms::customerContacts(), code);
}

QList<forms::ColumnSpec> TF_Khzhgl::logColumns() const {
    return {{"lx_rq", "联系日期", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
            {"lx_note", "联系内容"},
            {"u_name", "经办人"}};
}

void TF_Khzhgl::deleteLogEntry(qint64 id) {
    forms::deleteContact(forms::customerContacts(), id);
}

void TF_Khzhgl::btnKhglClick() {
    ui::openForm("TF_Khgl");
    // Reopened once openForm returns, so that later reads of the list, such as firstCode, work on
    // fresh rows.
    business::openCustomerList();
}

void TF_Khzhgl::btnKhzwClick() {
    {
        // The scope object carries the shown customer's name and code to the form through the
        // session. The inner block ends its life before the list is reopened.
        business::DialogScope scope{{&business::Session::dialogRef, labelText(Name)},
                                    {&business::Session::dialogCustomerCode, shownCode()}};
        ui::openForm("TF_WlzwKh");
    }
    business::openCustomerList();
}

} // namespace sales
