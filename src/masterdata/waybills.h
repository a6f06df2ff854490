#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>

namespace masterdata {

// Express companies (jxc_kdgs) and the waybills made out to them (jxc_kdd). Every write is one
// transaction; a refusal writes nothing and comes back as its text.

db::Statement expressCompanyList();
// "公司名称必须填写！", "公司名称已经存在！" (adding) or "公司名称不能重复！" (renaming); else the
// company is stored under the next code (id 0) or renamed (its id).
QString saveExpressCompany(qlonglong id, const QString& name);
// A company that waybills name stays: a later company of its code would take them over.
QString deleteExpressCompanyRefusal(const QString& code);
void deleteExpressCompany(qlonglong id);

// The template of a company's waybills, report/kd<code>.fr3, and the shipped layout that a
// company without one prints on and that its first design starts from.
QString waybillTemplateName(const QString& companyCode);
inline constexpr const char* genericWaybillTemplate = "kd.fr3";

struct Waybill {
    QString kd_dh;
    QString kg_sn;
    QDate kd_rq;
    double kd_zl = 0;
    double kd_je = 0;
    QString kd_jjr, kd_src, kd_dwmc, kd_address, kd_tele, kd_mobile, kd_zip;
    QString kd_sjr, kd_dest, kd_dwmc2, kd_address2, kd_tele2, kd_mobile2, kd_zip2;
    QString kd_note;
    QString gl_djh;
};

// The first required field left empty, in the order the editor tests them, then the express
// company; empty when none.
QString waybillRefusal(const Waybill& waybill);
// Stores a new waybill (id 0) or changes one (its sales document stays); the texts trimmed and
// normalised, the operator as a_name. Returns the row's id; a refusal throws business::Refusal.
qlonglong saveWaybill(qlonglong id, const Waybill& waybill);
Waybill readWaybill(qlonglong id);
void deleteWaybill(qlonglong id);
// The waybill of a sales document, 0 when it has none.
qlonglong waybillOfSale(const QString& salesNumber);

// What a new waybill of a sales document proposes: its freight and its customer as receiver.
struct ReceiverProposal {
    double freight = 0;
    QString contact, region, company, address, telephone;
};
ReceiverProposal proposalForSale(const QString& salesNumber);
// The sender: the company data.
struct SenderProposal {
    QString company, address, telephone;
};
SenderProposal senderOfCompany();

// Receivers of earlier waybills, at most 100.
db::Statement receiverHistory();
// Customers that are not disabled with their type names, by id.
db::Statement waybillCustomers();

// The register: waybills dated from begin to end (inclusive) whose number, receiver, sender,
// telephones or addresses contain the keyword, of one company ("-1" or empty for all).
struct WaybillFilter {
    QDate begin;
    QDate end;
    QString keyword;
    QString companyCode;
};
db::Statement waybillList(const WaybillFilter& filter);
// Per company and receiving company: djsl waybills, yfje freight, by company code.
db::Statement waybillSummary(const WaybillFilter& filter);
// One waybill with its company name, as the templates read it.
db::Statement waybillPrintRow(qlonglong id);

} // namespace masterdata
