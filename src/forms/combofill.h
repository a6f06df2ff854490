#pragma once

#include "platform/db/statement.h"

#include <QString>

class QComboBox;

namespace forms {

// Drop-down lists filled from the tables, each item keeping its record's code ("-1" for the
// items that stand for all records or for adding one). Every filler first empties the list.
//
// Tables, columns and orders are the caller's constants and are checked against the known
// layouts. A condition is a complete "where ..." clause written in the caller's code, its
// values bound with '?' in the statement; an empty statement means no condition.

void fillCxComboAll(QComboBox* list, const QString& table, const QString& nameColumn, const QString& allText,
                    const QString& order, const QString& codeColumn);
void fillCxComboWhereAll(QComboBox* list, const QString& table, const QString& nameColumn,
                         const QString& allText, const db::Statement& condition, const QString& order,
                         const QString& codeColumn);
void fillCxComboWhere(QComboBox* list, const QString& table, const QString& nameColumn,
                      const QString& extraText, const db::Statement& condition, const QString& order,
                      const QString& codeColumn);
void fillComboOrdered(QComboBox* list, const QString& table, const QString& nameColumn, const QString& order,
                      const QString& codeColumn);
// Plain text items without codes; emptyFlag "1" adds an empty item.
void fillCxComboFromTable(QComboBox* list, const QString& table, const QString& column,
                          const QString& firstText, const QString& emptyFlag, const QString& order);
void fillComboFromTable(QComboBox* list, const QString& table, const QString& column,
                        const QString& firstText, const QString& emptyFlag, const QString& order);

void fillAdminCombo(QComboBox* list, const QString& allText);
// roleColumn u_cg, u_xs, u_kc or empty for every active employee.
void fillUserCombo(QComboBox* list, const QString& roleColumn, const QString& allText);
// The current customer's own salesmen first, then the others.
void fillSalesmanCombo(QComboBox* list, const QString& nameColumn, const QString& codeColumn,
                       const QString& extraText);
// kind "cg" purchasing, "xs" sales.
void fillSettleModeCombo(QComboBox* list, const QString& kind);
void fillGoodsUnitCombo(QComboBox* list, const QString& goodsCode);

// The code kept with an item; an index that names no item raises std::out_of_range.
QString getCxComboItemCode(const QComboBox* list, int index);
QString getComboItemCode(const QComboBox* list, int index);

} // namespace forms
