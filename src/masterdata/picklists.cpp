/*
 * Stores the four pick lists in four tables through one set of functions, with the differences
 * between lists held as data in pickListKinds. Each operation looks up the list's row and builds
 * its SQL from the table and column names there, while names, codes and ids are bound as
 * parameters. Writes run in a transaction and take new codes from business::getNextCode. Deletion
 * is split in two: the caller first asks deletePickListEntryRefusal, then calls
 * deletePickListEntry.
 */
#include "masterdata/picklists.h"

#include "business/numbering.h"
#include "business/texthelpers.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace masterdata {

namespace {} // namespace

// Rows are filled by position, so their values must follow the field order of PickListKind. The
// three flags are filtersTyping, newestFirst and keepsLastName: Location's false, false, true
// means no filter, oldest first, last name kept.
const std::vector<PickListKind>& pickListKinds() {
    static const std::vector<PickListKind> kinds = {
        {PickList::Colour, "TF_Color", "TF_Color_Add", "颜色管理", "颜色", "jxc_color", "color_sn",
         "color_name", "编号", "颜色名称", "颜色名称：", 16, false, true, false, "颜色名称必须填写！",
         "您确定要删除该颜色信息吗！", "Q_Color"},
        {PickList::Unit, "TF_Dwgl", "TF_Dwgl_Add", "单位管理", "增加单位", "jxc_dw", "dw_sn", "dw_name",
         "编号", "单位名称", "单位名称：", 32, false, true, false, "单位名称必须填写！",
         "您确定要删除该单位信息吗！", "Q_Dw"},
        {PickList::SizeModel, "TF_Ggxh", "TF_Ggxh_Add", "规格型号", "增加规格型号", "jxc_ggxh", "gg_sn",
         "gg_name", "编号", "规格型号", "规格型号名称：", 32, true, true, false, "规格型号名称必须填写！",
         "您确定要删除该规格型号吗！", "Q_Ggxh"},
        {PickList::Location, "TF_HJxx", "TF_Hjxx_Add", "库位信息", "增加货架信息", "jxc_hjxx", "hj_sn",
         "hj_name", "库位编号", "库位名称", "货架名称：", 16, false, false, true, "库位名称必须填写！",
         "您确定要删除该库位信息吗！", "Q_Hjxx"},
    };
    return kinds;
}

const PickListKind& pickListKind(PickList list) {
    for (const PickListKind& kind : pickListKinds())
        if (kind.list == list) return kind;
    // A value without a row falls back to the first one, Colour, so a new list needs its row here
    // or it would work on the colour table.
    return pickListKinds().front();
}

// For Colour this gives "select id, color_sn, color_name from jxc_color order by id desc". The
// list form needs the id to delete a row, and pickListNames relies on the name being the third
// column.
QString pickListSelect(const PickListKind& kind) {
    return QString("select id, %2, %3 from %1 order by id%4")
        .arg(kind.table, kind.codeColumn, kind.nameColumn, kind.newestFirst ? " desc" : "");
}

QStringList pickListNames(PickList list) {
    const db::ResultSet rows = schema::database().select(pickListSelect(pickListKind(list)));
    QStringList names;
    for (int i = 0; i < rows.recordCount(); ++i)
        names << rows.textAt(i, 2);
    return names;
}

// Does not look for duplicates: adding the same name twice stores two entries with their own
// codes. Blank input is refused before a transaction starts or a code is drawn.
QString addPickListEntry(PickList list, const QString& name) {
    const PickListKind& kind = pickListKind(list);
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return QString::fromUtf8(kind.emptyRefusal);
    db::Transaction tx(schema::database());
    const QString code = business::getNextCode(kind.table, kind.codeColumn);
    schema::database().exec(db::Statement(
        QString("insert into %1 (%2, %3) values (?, ?)").arg(kind.table, kind.codeColumn, kind.nameColumn),
        {code, business::cleanInput(trimmed)}));
    tx.commit();
    return QString();
}

// The name is stored exactly as given, unlike in addPickListEntry, so a later call with the same
// text finds it and adds nothing.
void ensurePickListEntry(PickList list, const QString& name) {
    if (name.isEmpty()) return;
    const PickListKind& kind = pickListKind(list);
    const QString listed = schema::getValue(db::Statement(
        QString("select %1 from %2 where %1 = ? limit 1").arg(kind.nameColumn, kind.table), {name}));
    if (!listed.isEmpty()) return;
    db::Transaction tx(schema::database());
    schema::database().exec(db::Statement(
        QString("insert into %1 (%2, %3) values (?, ?)").arg(kind.table, kind.codeColumn, kind.nameColumn),
        {business::getNextCode(kind.table, kind.codeColumn), name}));
    tx.commit();
}

QString deletePickListEntryRefusal(PickList list, const QString& code) {
    // The code is protected in the location list alone; an entry coded 100001 in another list can
    // be deleted.
    if (list == PickList::Location && code == "100001") return QStringLiteral("默认库位不能删除！");
    return QString();
}

// Does not check the refusal itself, so callers must do that first, as btnDeleClick does. An id
// that matches no row deletes nothing.
void deletePickListEntry(PickList list, qlonglong id) {
    db::Transaction tx(schema::database());
    schema::database().exec(
        db::Statement(QString("delete from %1 where id = ?").arg(pickListKind(list).table), {id}));
    tx.commit();
}

} // namespace masterdata
