#pragma once

#include <QString>

namespace masterdata {

// The small lists that describe partners: supplier types, regions (of customers and suppliers)
// and settlement methods. Partners store the entry by its name.
enum class PartnerListKind { SupplierType, Region, Settlement };

struct PartnerListDescription {
    PartnerListKind kind;
    const char* table;       // "jxc_ghstype"
    const char* query;       // the shared query, "Q_GhsType"
    const char* code;        // "gt_sn"
    const char* name;        // "gt_name"
    const char* defaultMark; // "gt_default", nullptr without one
    const char* quickCode;   // "z_jm", nullptr without one
    const char* tabCaption;
    const char* nameCaption; // the grid's caption of the name
    const char* nameLabel;
    int nameLength;
    const char* emptyRefusal;
    const char* inUseRefusal;
    const char* deleteQuestion;
};

const PartnerListDescription& partnerListDescription(PartnerListKind kind);

// Adds an entry (id 0) or changes the entry of the id, with the trimmed, normalised name, its
// default mark (clearing the others') and, for regions, the quick code; the refusal, or empty.
// Partners keep the name they stored.
QString savePartnerListEntry(PartnerListKind kind, qlonglong id, const QString& name, bool isDefault);
// The refusal that stops deleting the entry of the name, or empty.
QString partnerListDeleteRefusal(PartnerListKind kind, const QString& name);
void deletePartnerListEntry(PartnerListKind kind, qlonglong id);

// Customer types are a fixed set of price levels: they get new names only. The customers of the
// type's code take the new name; the refusal, or empty.
QString renameCustomerType(const QString& typeCode, const QString& name);

} // namespace masterdata
