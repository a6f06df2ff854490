/*
 * Lists, searches, saves and deletes warehouses. The two list functions only build selects, with
 * text conditions compared in normalised form; saving and deleting each run in one transaction. A
 * save keeps the dependent rows in step: default marks on other warehouses, the month totals of a
 * new one, and the name copied into ledger and journal. Deleting relies on a separate refusal
 * check that looks through the document tables for the warehouse's code.
 */
#include "masterdata/warehouserecords.h"

#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/refusal.h"
#include "business/texthelpers.h"
#include "business/textmatch.h"
#include "platform/db/like.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"
#include "schema/tablelayouts.h"

#include <QDate>

namespace masterdata {

namespace {

// Meant for selects of a constant 1: a row then gives a non-empty text, while a found but empty
// column would count as missing.
bool exists(const db::Statement& select) {
    return !schema::getValue(select).isEmpty();
}

// A table without a known layout counts as lacking the column, so it is never queried.
bool hasColumn(const QString& table, const QString& column) {
    const schema::TableLayout* layout = schema::findTableLayout(table);
    if (!layout) return false;
    for (const schema::ColumnDef& each : layout->columns)
        if (column == each.name) return true;
    return false;
}

// Every document table column that names a warehouse, each once.
QList<QPair<QString, QString>> warehouseColumns() {
    QList<QPair<QString, QString>> columns;
    // Skips empty table names and pairs already listed, as several document kinds may share a
    // table.
    auto add = [&](const QString& table) {
        for (const char* column : {"ck_sn", "ck_out", "ck_in"})
            if (!table.isEmpty() && hasColumn(table, column) && !columns.contains({table, column}))
                columns.append({table, column});
    };
    for (const business::DocumentKind& kind : business::documentKinds()) {
        add(kind.header);
        add(kind.lines);
    }
    // Added by name, besides the tables that the document kinds supply.
    add("jxc_posxsd");
    return columns;
}

// Appends one "and (...)" group in which any of the columns may match; an empty text adds nothing.
// The select must therefore already have a where clause.
void addCondition(db::Statement& select, const QStringList& columns, const QString& text) {
    if (text.isEmpty()) return;
    QStringList tests;
    // Warehouses are stored trimmed only: the stored text is normalised as the keyword is.
    for (const QString& column : columns) {
        // cleanInputSql receives the value list, so it has to run before the pattern is appended:
        // the bound values must follow the order of their placeholders. Both sides are lowercased,
        // which makes the match ignore the case of ASCII letters.
        tests << "lower(" + business::cleanInputSql(column, false, select.values) + ") like ? escape '\\'";
        select.values << db::likeContains(db::lowerAscii(text));
    }
    select.sql += " and (" + tests.join(" or ") + ")";
}

QString normalised(const QString& text) {
    return business::cleanInput(text.trimmed());
}

} // namespace

db::Statement warehouseListSelect(const QString& keyword) {
    // The condition 1 = 1 gives addCondition a where clause to extend, even when no text is filled
    // in.
    db::Statement select("select * from jxc_ckxx where 1 = 1");
    addCondition(select, {"ck_name", "ck_jm", "ck_fzr", "ck_tele", "ck_address"}, normalised(keyword));
    select.sql += " order by id";
    return select;
}

db::Statement warehouseSearchSelect(const QString& name, const QString& keeper, const QString& telephone,
                                    const QString& address) {
    db::Statement select("select * from jxc_ckxx where 1 = 1");
    // Each call adds its own group: the columns within a group are alternatives, while the groups
    // must all hold.
    addCondition(select, {"ck_name", "ck_jm"}, normalised(name));
    addCondition(select, {"ck_fzr"}, normalised(keeper));
    addCondition(select, {"ck_tele"}, normalised(telephone));
    addCondition(select, {"ck_address"}, normalised(address));
    select.sql += " order by id desc";
    return select;
}

// Both lists keep the same positions: operators A and B numbered 1 and 2 give "A,B," and "1,2,". A
// name without a number still adds its comma, so later entries do not shift.
void operatorLists(const QStringList& names, QString& nameList, QString& numberList) {
    nameList.clear();
    numberList.clear();
    for (const QString& name : names) {
        nameList += name + ",";
        numberList += schema::getValue(db::Statement(
                          "select a_sn from jxc_admin where a_name = ? order by id limit 1", {name})) +
                      ",";
    }
}

// The name is checked before the operators, so only the first problem is reported; the operator
// message differs between a new and an existing warehouse.
QString warehouseRecordRefusal(const WarehouseRecord& record) {
    if (record.name.trimmed().isEmpty()) return QStringLiteral("仓库名称必须填写！");
    if (record.operatorNames.isEmpty())
        return record.code.isEmpty() ? QStringLiteral("必须选择操作员！")
                                     : QStringLiteral("必须选择负责人！");
    return QString();
}

QString saveWarehouse(const WarehouseRecord& record) {
    // Raised before the transaction starts, so a refused record changes nothing.
    if (const QString refusal = warehouseRecordRefusal(record); !refusal.isEmpty())
        throw business::Refusal(refusal);
    QString names;
    QString numbers;
    operatorLists(record.operatorNames, names, numbers);
    const QString name = record.name.trimmed();
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    // Clears the mark on all rows first, so that the record saved below is the only default. A
    // record without the mark leaves the other warehouses as they are.
    if (record.isDefault) db.exec(db::Statement("update jxc_ckxx set ck_default = 0"));
    if (record.isTillDefault) db.exec(db::Statement("update jxc_ckxx set ck_pos = 0"));
    QString code = record.code;
    // One list serves both statements: its order must match the column order of the insert and of
    // the update, with the code appended last in each.
    const QVariantList values{name,
                              record.keeper.trimmed(),
                              names,
                              numbers,
                              record.telephone.trimmed(),
                              record.address.trimmed(),
                              record.note.trimmed(),
                              record.isDefault ? 1 : 0,
                              record.isTillDefault ? 1 : 0,
                              business::getPyInitials(name)};
    if (code.isEmpty()) {
        code = business::getNextCode("jxc_ckxx", "ck_sn");
        db.exec(db::Statement(
            "insert into jxc_ckxx (ck_name, ck_fzr, ck_aname, ck_asn, ck_tele, ck_address, "
            "ck_note, ck_default, ck_pos, ck_jm, ck_sn) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            values + QVariantList{code}));
        // Starts the warehouse's month totals at zero for the current month, with js_rq in the
        // form 2024-03.
        db.exec(
            db::Statement("insert into jxc_kcjs (js_rq, js_sl, js_zje, js_xssl, js_xsje, js_cgsl, js_cgje, "
                          "js_xslr, js_xscb, ck_sn) values (?, 0, 0, 0, 0, 0, 0, 0, 0, ?)",
                          {QDate::currentDate().toString("yyyy-MM"), code}));
    } else {
        // Must be read before the update overwrites it, because the renames below search for the
        // old name.
        const QString oldName = schema::getValue(
            db::Statement("select ck_name from jxc_ckxx where ck_sn = ? order by id limit 1", {code}));
        db.exec(db::Statement(
            "update jxc_ckxx set ck_name = ?, ck_fzr = ?, ck_aname = ?, ck_asn = ?, ck_tele = ?, "
            "ck_address = ?, ck_note = ?, ck_default = ?, ck_pos = ?, ck_jm = ? where ck_sn = ?",
            values + QVariantList{code}));
        // The ledger and journal carry the name the warehouse row holds, so that they keep naming it.
        if (oldName != name) {
            // The ledger rows of this warehouse's code; journal rows carry no code, only the name.
            db.exec(db::Statement("update jxc_goodslist set ck_name = ? where ck_sn = ? and ck_name = ?",
                                  {name, code, oldName}));
            db.exec(db::Statement("update jxc_xjyh set ck_name = ? where ck_name = ?", {name, oldName}));
        }
    }
    tx.commit();
    return code;
}

// The order decides the message: a built-in warehouse that has already been used is reported as in
// use, not as built in.
QString deleteWarehouseRefusal(const QString& code) {
    const QString inUse = QStringLiteral("该仓库中有商品，或已发生过业务，不能删除！");
    if (exists(db::Statement("select 1 from jxc_goodslist where ck_sn = ? limit 1", {code}))) return inUse;
    // Table and column names cannot be bound as values, so they are put into the text; they come
    // from the program's own table definitions. The code itself is bound.
    for (const auto& [table, column] : warehouseColumns())
        if (exists(
                db::Statement(QString("select 1 from %1 where %2 = ? limit 1").arg(table, column), {code})))
            return inUse;
    if (code == mainWarehouse || code == materialsWarehouse)
        return QStringLiteral("该该仓库为系统内置仓库，不能删除！");
    return QString();
}

// Makes no check of its own: callers must have had an empty answer from deleteWarehouseRefusal
// first.
void deleteWarehouse(const QString& code) {
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    db.exec(db::Statement("delete from jxc_ckxx where ck_sn = ?", {code}));
    // Rows a new warehouse given the same code would otherwise inherit.
    db.exec(db::Statement("delete from jxc_kcsp where ck_sn = ?", {code}));
    // A leftover totals row would stand beside the one that saveWarehouse inserts for a new
    // warehouse with this code.
    db.exec(db::Statement("delete from jxc_kcjs where ck_sn = ?", {code}));
    tx.commit();
}

} // namespace masterdata
