#pragma once

#include "platform/db/statement.h"

#include <QString>

namespace db {
class Query;
}

namespace masterdata {

// Customers and suppliers are twins: one rule set, told apart by the description of their side.
enum class PartnerSide { Customer, Supplier };

struct PartnerDescription {
    PartnerSide side;
    const char* table;       // "jxc_khxx"
    const char* query;       // the shared query, "Q_Khxx"
    const char* code;        // "kh_sn"
    const char* name;        // "kh_name"
    const char* quickCode;   // "kh_jm"
    const char* contact;     // "kh_lxr"
    const char* telephone;   // "kh_tele"
    const char* address;     // "kh_address"
    const char* note;        // "kh_note"
    const char* balance;     // "kh_lwje"
    const char* defaultMark; // "kh_default"
    const char* forbidden;   // "kh_forbid"
    const char* counter;     // "kh_pl"
    // The ledger type of its receivable or payable rows ("kh", "ghs") and its opening entry.
    const char* ledgerType;
    const char* openingPrefix; // "YS"
    const char* openingText;   // "期初应收款"
    const char* openingNote;   // "客户的期初应收款"
    // The party column of the documents of this side ("kh_sn", "ghs_sn").
    const char* partyColumn;
    const char* emptyNameRefusal;
    const char* addDuplicateQuestion;
    const char* modifyDuplicateQuestion;
    const char* businessRefusal;
    const char* builtInRefusal;
    const char* deleteQuestion;
};

const PartnerDescription& partnerDescription(PartnerSide side);

// The partner that cannot be deleted, of either side.
inline constexpr const char* builtInPartner = "100001";
// The warehouse binding of a partner bound to none.
inline constexpr const char* allWarehousesCode = "-1";
inline constexpr const char* allWarehousesName = "所有仓库";

// What a record dialog hands to the save. Texts as typed; the save trims and normalises them.
struct PartnerRecord {
    QString code; // empty for a new partner
    QString name;
    QString contact;
    QString telephone;
    QString address;
    QString note;
    QString region;
    double balance = 0;
    // Modify: whether the balance is the opening entry's and may change.
    bool balanceEditable = true;
    bool isDefault = false;
    bool forbidden = false;
    QString warehouseCode = allWarehousesCode;
    QString warehouseName = allWarehousesName;
    // Customers.
    QString typeCode;
    QString typeName;
    QString salesmanNames; // each followed by ","
    QString salesmanCodes;
    // Suppliers.
    QString supplierType;
    QString settlement;
};

// The list of the side as the list forms show it: every partner (disabled ones too), customers
// with their type's name as ktname, under the warehouse binding only the operator's, by id.
db::Statement partnerListSelect(PartnerSide side);
// Reopens the query (with the fallback statement when it has none) and leaves its cursor on the
// row whose column holds the code, when there is one.
void reopenQueryOn(db::Query& query, const db::Statement& fallback, const QString& codeColumn,
                   const QString& code);
// Reopens the side's shared query (with the list's statement when it has none) and leaves its
// cursor on the partner of the code, when it is there.
void reopenPartnerQuery(PartnerSide side, const QString& code = QString());

// Whether another partner of the side (not the code) has exactly this trimmed name.
bool partnerNameTaken(PartnerSide side, const QString& name, const QString& exceptCode = QString());
// The refusal of an empty name, or empty.
QString partnerRecordRefusal(PartnerSide side, const PartnerRecord& record);
// Writes a new partner (empty code) with its region and opening entry, or changes one with its
// region, rename and opening entry, in one transaction; returns the partner's code. The
// duplicate-name question is the caller's, asked before.
QString savePartner(PartnerSide side, const PartnerRecord& record);
// Whether the partner's latest ledger row is its opening entry, so the balance may change.
bool openingBalanceEditable(PartnerSide side, const QString& code);

// The refusal that stops deleting the partner, or empty: named by a document of its side or by a
// ledger row other than its opening entry, or the built-in partner.
QString deletePartnerRefusal(PartnerSide side, const QString& code);
// Deletes the partner with its opening entry (and a supplier's contact records).
void deletePartner(PartnerSide side, const QString& code);
void setPartnerForbidden(PartnerSide side, qlonglong id, bool forbidden);
// The quick code trimmed, upper-cased and normalised; it may be empty.
void setPartnerQuickCode(PartnerSide side, qlonglong id, const QString& quickCode);

// Makes a supplier of the customer; the refusal, or empty.
QString copyCustomerToSupplier(const QString& customerCode, QString* supplierCode = nullptr);

} // namespace masterdata
