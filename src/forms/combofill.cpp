/*
 * Fills combo boxes from database tables and reads back the code stored with a chosen item. The
 * general fillers take a table and column names and pass them to fillCoded() for items with codes
 * or to fillPlain() for bare texts. The fillers for operators, employees, salesmen, settlement
 * modes and goods units build their own lists, some of them narrowed by the warehouse binding or
 * by session data. Queries run at once through the shared database, and the items are added in the
 * order of the rows.
 */
#include "forms/combofill.h"

#include "business/combos.h"
#include "business/session.h"
#include "business/sqlnames.h"
#include "business/systemparams.h"
#include "platform/db/error.h"
#include "platform/ui/combo.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QSet>
#include <stdexcept>

namespace forms {

using business::addWarehouseBinding;
using business::isOn;
using business::orderClause;
using business::requireColumn;
using business::requireTable;
using business::session;
using business::systemParams;
using business::warehouseBindingApplies;
using schema::database;

namespace {

// Compared with the session's r_sn in fillAdminCombo(), where it decides whether the entry for all
// records is offered.
const QString administratorRole = "100001";
const QString allRecordsCode = "-1";

// Table and column names cannot be bound as values, so they pass through requireTable() and
// requireColumn() before going into the text. The condition stands between the table and the order
// clause, and the space after %3 separates it from the table name. Existing items are kept, which
// lets callers put an entry in front.
void fillCoded(QComboBox* list, const QString& table, const QString& nameColumn,
               const db::Statement& condition, const QString& order, const QString& codeColumn) {
    const schema::TableLayout& layout = requireTable(table);
    db::Statement select(
        QString("select %1, %2 from %3 ")
                .arg(requireColumn(layout, nameColumn), requireColumn(layout, codeColumn), table) +
            condition.sql + orderClause(table, order),
        condition.values);
    const db::ResultSet rows = database().select(select);
    for (int i = 0; i < rows.recordCount(); ++i)
        ui::addComboItem(list, rows.textAt(i, 0), rows.textAt(i, 1));
}

void fillPlain(QComboBox* list, const QString& table, const QString& column, const QString& order) {
    requireColumn(table, column);
    const db::ResultSet rows =
        database().select(QString("select %1 from %2").arg(column, table) + orderClause(table, order));
    for (int i = 0; i < rows.recordCount(); ++i)
        list->addItem(rows.textAt(i, 0));
}

// The range is tested before the code is read, so a list without a selection (index -1) raises
// "List index out of bounds (-1)" instead of returning a code.
QString itemCode(const QComboBox* list, int index) {
    if (index < 0 || index >= list->count())
        throw std::out_of_range(QString("List index out of bounds (%1)").arg(index).toStdString());
    return ui::comboCodeAt(list, index);
}

} // namespace

void fillCxComboAll(QComboBox* list, const QString& table, const QString& nameColumn, const QString& allText,
                    const QString& order, const QString& codeColumn) {
    fillCxComboWhereAll(list, table, nameColumn, allText, db::Statement(), order, codeColumn);
}

void fillCxComboWhereAll(QComboBox* list, const QString& table, const QString& nameColumn,
                         const QString& allText, const db::Statement& condition, const QString& order,
                         const QString& codeColumn) {
    list->clear();
    // Added before the rows, so the entry for all records has index 0 when its text is given.
    if (!allText.isEmpty()) ui::addComboItem(list, allText, allRecordsCode);
    fillCoded(list, table, nameColumn, condition, order, codeColumn);
}

void fillCxComboWhere(QComboBox* list, const QString& table, const QString& nameColumn,
                      const QString& extraText, const db::Statement& condition, const QString& order,
                      const QString& codeColumn) {
    list->clear();
    fillCoded(list, table, nameColumn, condition, order, codeColumn);
    // The extra entry goes last and depends on the condition: with an empty statement it is left
    // out even if extraText is given.
    if (!condition.sql.trimmed().isEmpty() && !extraText.isEmpty())
        ui::addComboItem(list, extraText, allRecordsCode);
}

void fillComboOrdered(QComboBox* list, const QString& table, const QString& nameColumn, const QString& order,
                      const QString& codeColumn) {
    list->clear();
    fillCoded(list, table, nameColumn, db::Statement(), order, codeColumn);
}

void fillCxComboFromTable(QComboBox* list, const QString& table, const QString& column,
                          const QString& firstText, const QString& emptyFlag, const QString& order) {
    list->clear();
    // The text comes before the blank item here, the reverse of fillComboFromTable(). With
    // firstText "A" and emptyFlag "1" this list starts "A", blank; the other starts blank, "A".
    // Code that selects by index depends on this.
    if (!firstText.isEmpty()) list->addItem(firstText);
    if (emptyFlag == "1") list->addItem(QString());
    fillPlain(list, table, column, order);
}

void fillComboFromTable(QComboBox* list, const QString& table, const QString& column,
                        const QString& firstText, const QString& emptyFlag, const QString& order) {
    list->clear();
    if (emptyFlag == "1") list->addItem(QString());
    if (!firstText.isEmpty()) list->addItem(firstText);
    fillPlain(list, table, column, order);
}

void fillAdminCombo(QComboBox* list, const QString& allText) {
    list->clear();
    const business::Session& s = session();
    if (s.r_sn == administratorRole && !allText.isEmpty()) ui::addComboItem(list, allText, allRecordsCode);
    db::Statement select("select a_name, a_sn from jxc_admin");
    // Under the warehouse binding the list shrinks to the operator's own account, matched by the
    // session's a_sn.
    if (warehouseBindingApplies())
        select = db::Statement("select a_name, a_sn from jxc_admin where a_sn = ?", {s.a_sn});
    select.sql += " order by id";
    const db::ResultSet rows = database().select(select);
    for (int i = 0; i < rows.recordCount(); ++i)
        ui::addComboItem(list, rows.textAt(i, 0), rows.textAt(i, 1));
}

void fillUserCombo(QComboBox* list, const QString& roleColumn, const QString& allText) {
    static const QStringList roleColumns = {"u_cg", "u_xs", "u_kc"};
    // The column name becomes part of the SQL text, so only the three listed names are accepted.
    // The test runs before clear(), so a refused name leaves the list as it was.
    if (!roleColumn.isEmpty() && !roleColumns.contains(roleColumn))
        throw db::DbError(db::DbError::Kind::Usage, "not a role column of jxc_user: " + roleColumn);
    list->clear();
    // Under the binding the rows are limited by warehouse, and an entry standing for all records
    // is not offered.
    if (!allText.isEmpty() && !warehouseBindingApplies()) ui::addComboItem(list, allText, allRecordsCode);
    db::Statement select("select u_name, u_sn from jxc_user where u_jy = 0");
    // coalesce counts a NULL role as 0, so such an employee is left out.
    if (!roleColumn.isEmpty()) select.sql += QString(" and coalesce(%1, 0) <> 0").arg(roleColumn);
    // The binding extends the where clause and therefore has to be added before the order by.
    if (warehouseBindingApplies()) addWarehouseBinding(select, "ck_sn");
    select.sql += " order by id";
    const db::ResultSet rows = database().select(select);
    for (int i = 0; i < rows.recordCount(); ++i)
        ui::addComboItem(list, rows.textAt(i, 0), rows.textAt(i, 1));
}

void fillSalesmanCombo(QComboBox* list, const QString& nameColumn, const QString& codeColumn,
                       const QString& extraText) {
    const schema::TableLayout& layout = requireTable("jxc_user");
    // Both names are checked before the list is emptied and before they are put into the select
    // below.
    requireColumn(layout, nameColumn);
    requireColumn(layout, codeColumn);
    list->clear();

    // The customer's own salesmen: employee numbers, each followed by a comma.
    QSet<QString> own;
    const QString customer = session().dialogCustomerCode;
    // Without a current customer the set stays empty, and the salesmen simply appear in the order
    // of u_sn.
    if (!customer.isEmpty()) {
        const QString numbers = schema::getValue(
            db::Statement("select kh_usn from jxc_khxx where kh_sn = ? order by id limit 1", {customer}));
        // "101, 102," gives 101 and 102: the empty part after the last comma is skipped and the
        // blank before 102 trimmed.
        for (const QString& number : numbers.split(',', Qt::SkipEmptyParts))
            own.insert(number.trimmed());
    }

    // u_sn is selected as a third column because the split below compares employee numbers,
    // whatever codeColumn the caller chose.
    db::Statement select(
        QString("select %1, %2, u_sn from jxc_user where u_jy = 0 and coalesce(u_xs, 0) <> 0")
            .arg(nameColumn, codeColumn));
    if (warehouseBindingApplies()) addWarehouseBinding(select, "ck_sn");
    select.sql += " order by u_sn";
    const db::ResultSet rows = database().select(select);
    // Two passes over the same rows: the first adds the customer's own salesmen, the second the
    // others, each in u_sn order. Rows 101, 102, 103 with 103 as own give 103, 101, 102.
    for (const bool first : {true, false})
        for (int i = 0; i < rows.recordCount(); ++i)
            if (own.contains(rows.textAt(i, 2)) == first)
                ui::addComboItem(list, rows.textAt(i, 0), rows.textAt(i, 1));
    if (!extraText.isEmpty()) ui::addComboItem(list, extraText, allRecordsCode);
    // Qt makes the first item current when an empty combo box receives it. Resetting to -1 leaves
    // the choice to the operator, and an editable box also loses its text.
    list->setCurrentIndex(-1);
    if (list->isEditable()) list->clearEditText();
}

void fillSettleModeCombo(QComboBox* list, const QString& kind) {
    list->clear();
    ui::addComboItem(list, "按实付款结算", "1");
    // Any other kind gets just the first mode. Code "2" stands for both carry-over entries, so its
    // meaning depends on the kind.
    if (kind == "cg")
        ui::addComboItem(list, "余款记入应付帐", "2");
    else if (kind == "xs")
        ui::addComboItem(list, "余款记入应收帐", "2");
}

void fillGoodsUnitCombo(QComboBox* list, const QString& goodsCode) {
    list->clear();
    // The unit from the goods record comes first, at index 0; the units of jxc_goodsdw follow only
    // with cs_fzdw on. The items are plain texts without codes.
    list->addItem(schema::getValue(
        db::Statement("select dw_name from jxc_goods where g_sn = ? order by id limit 1", {goodsCode})));
    if (!isOn(systemParams().cs_fzdw)) return;
    const db::ResultSet units = database().select(
        db::Statement("select dw_name from jxc_goodsdw where g_sn = ? order by id", {goodsCode}));
    for (int i = 0; i < units.recordCount(); ++i)
        list->addItem(units.textAt(i, 0));
}

QString getCxComboItemCode(const QComboBox* list, int index) {
    return itemCode(list, index);
}

QString getComboItemCode(const QComboBox* list, int index) {
    return itemCode(list, index);
}

} // namespace forms
