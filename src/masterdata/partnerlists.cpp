/*
 * Stores the three lookup lists that partners refer to, and renames customer types. Each list is a
 * constant description of its table, columns and messages; save, delete and the usage check turn
 * that description into SQL, so a kind's differences lie in data more than in code. Writes run in
 * a transaction that is committed at the end, and refusals come back as text, with an empty string
 * for success. Deleting does not check usage itself, so partnerListDeleteRefusal has to be asked
 * first.
 */
#include "masterdata/partnerlists.h"

#include "business/numbering.h"
#include "business/texthelpers.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace masterdata {

namespace {

// A null column name switches a feature off: without quickCode the grid shows no such column and
// the save does not write one.
const PartnerListDescription supplierTypes{
    .kind = PartnerListKind::SupplierType,
    .table = "jxc_ghstype",
    .query = "Q_GhsType",
    .code = "gt_sn",
    .name = "gt_name",
    .defaultMark = "gt_default",
    .quickCode = nullptr,
    .tabCaption = "供货商类型设置",
    .nameCaption = "供货商类型",
    .nameLabel = "供货商类型：",
    .nameLength = 32,
    .emptyRefusal = "供货商类型名称必须填写！",
    .inUseRefusal = "该类型供货商在使用，不能删除！",
    .deleteQuestion = "您确定要删除当前类型吗！",
};

// The only kind with a quick code, which the save derives from the name.
const PartnerListDescription regions{
    .kind = PartnerListKind::Region,
    .table = "jxc_zone",
    .query = "Q_Zone",
    .code = "z_sn",
    .name = "z_name",
    .defaultMark = "z_default",
    .quickCode = "z_jm",
    .tabCaption = "所属地区设置",
    .nameCaption = "所属地区",
    .nameLabel = "所属地区：",
    .nameLength = 16,
    .emptyRefusal = "地区名称必须填写！",
    .inUseRefusal = "该地区供货商在使用，不能删除！",
    .deleteQuestion = "您确定要删除当前地区吗！",
};

// Has neither a default mark nor a quick code, so changing an entry writes the name alone.
const PartnerListDescription settlements{
    .kind = PartnerListKind::Settlement,
    .table = "jxc_ghsjsfs",
    .query = "Q_Jsfs",
    .code = "gj_sn",
    .name = "gj_name",
    .defaultMark = nullptr,
    .quickCode = nullptr,
    .tabCaption = "结算方式设置",
    .nameCaption = "结算方式名称",
    .nameLabel = "结算方式名称：",
    .nameLength = 32,
    .emptyRefusal = "结算方式名称必须填写！",
    .inUseRefusal = "该结算方式已有供货商在使用，不能删除！",
    .deleteQuestion = "您确定要删除当前结算方式吗！",
};

// Counts a match by a non-empty value, so the select must return a constant such as 1; a column
// that may be empty would look like no row.
bool exists(const QString& sql, const QString& value) {
    return !schema::getValue(db::Statement(sql, {value})).isEmpty();
}

} // namespace

const PartnerListDescription& partnerListDescription(PartnerListKind kind) {
    // Without a default branch the compiler can warn when a kind is added to the enum and not
    // handled here. Settlement breaks out to the final return, which gives every path a result.
    switch (kind) {
    case PartnerListKind::SupplierType:
        return supplierTypes;
    case PartnerListKind::Region:
        return regions;
    case PartnerListKind::Settlement:
        break;
    }
    return settlements;
}

// Builds one list of columns and one of values in step, then uses them for either an insert or an
// update. An id of 0 means insert.
QString savePartnerListEntry(PartnerListKind kind, qlonglong id, const QString& name, bool isDefault) {
    const PartnerListDescription& d = partnerListDescription(kind);
    if (name.trimmed().isEmpty()) return d.emptyRefusal;
    // Cleaned once and used for both the name and the quick code, so the initials match the stored
    // text.
    const QString stored = business::cleanInputKeepBrackets(name.trimmed());
    QStringList columns{d.name};
    QVariantList values{stored};
    if (d.defaultMark) {
        columns << d.defaultMark;
        values << (isDefault ? 1 : 0);
    }
    if (d.quickCode) {
        columns << d.quickCode;
        values << business::getPyInitials(stored);
    }
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    // Clears the mark on all rows before this one is written with 1; the other way round the new
    // default would be wiped too. Saving with the mark off leaves the other entries alone.
    if (d.defaultMark && isDefault)
        db.exec(db::Statement(QString("update %1 set %2 = 0").arg(d.table, d.defaultMark)));
    if (id == 0) {
        // Only a new entry gets a code; a change keeps the one it has. A new region ends up with
        // z_name, z_default, z_jm, z_sn and four question marks.
        columns << d.code;
        values << business::getNextCode(d.table, d.code);
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << "?";
        db.exec(db::Statement(
            QString("insert into %1 (%2) values (%3)").arg(d.table, columns.join(", "), marks.join(", ")),
            values));
    } else {
        QStringList assignments;
        for (const QString& column : columns)
            assignments << column + " = ?";
        // The id goes last because its placeholder, in the where clause, follows those of the
        // assignments.
        db.exec(db::Statement(QString("update %1 set %2 where id = ?").arg(d.table, assignments.join(", ")),
                              values + QVariantList{id}));
    }
    tx.commit();
    return QString();
}

QString partnerListDeleteRefusal(PartnerListKind kind, const QString& name) {
    const PartnerListDescription& d = partnerListDescription(kind);
    bool used = false;
    switch (kind) {
    case PartnerListKind::SupplierType:
        used = exists("select 1 from jxc_ghsxx where gt_name = ? limit 1", name);
        break;
    case PartnerListKind::Region:
        // Regions are shared by both sides, so suppliers and customers are both searched.
        used = exists("select 1 from jxc_ghsxx where z_name = ? limit 1", name) ||
               exists("select 1 from jxc_khxx where z_name = ? limit 1", name);
        break;
    case PartnerListKind::Settlement:
        used = exists("select 1 from jxc_ghsxx where gj_name = ? limit 1", name);
        break;
    }
    return used ? QString(d.inUseRefusal) : QString();
}

void deletePartnerListEntry(PartnerListKind kind, qlonglong id) {
    const PartnerListDescription& d = partnerListDescription(kind);
    db::Transaction tx(schema::database());
    schema::database().exec(db::Statement(QString("delete from %1 where id = ?").arg(d.table), {id}));
    tx.commit();
}

// The type and its customers change in one transaction, so the two tables cannot end up with
// different names for it. A name of blanks only is refused before anything is written.
QString renameCustomerType(const QString& typeCode, const QString& name) {
    if (name.trimmed().isEmpty()) return QStringLiteral("级别名称必须填写！");
    const QString stored = business::cleanInput(name.trimmed());
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    db.exec(db::Statement("update jxc_khtype set kt_name = ? where kt_sn = ?", {stored, typeCode}));
    // The customers of this price level, whatever name they kept.
    db.exec(db::Statement("update jxc_khxx set kt_name = ? where kt_sn = ?", {stored, typeCode}));
    tx.commit();
    return QString();
}

} // namespace masterdata
