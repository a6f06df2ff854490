#pragma once

#include "platform/db/statement.h"

#include <QString>
#include <vector>

namespace masterdata {

// The goods list: which rows it shows, in which order, and its footer, all asked of the
// database so that 100,000 goods stay quick.

struct GoodsListColumn {
    const char* field; // the column of the list's rows
    const char* caption;
};
// The visible columns in their order.
const std::vector<GoodsListColumn>& goodsListColumns();

struct GoodsListFilter {
    enum class Rows {
        AllButReserved, // on opening and after a class rename: disabled goods too
        All,            // 显示禁用商品 ticked: the reserved goods too
        Active,         // unticked: goods that are not disabled
    };
    Rows rows = Rows::AllButReserved;
    // The class selected in the tree (empty for the root), and the keyword, trimmed and in
    // upper case; a keyword replaces the class as the filter of the rows.
    QString classCode;
    QString keyword;
    // A field of goodsListColumns(); empty for the id order.
    QString sortField;
    bool descending = false;
};

// The parts of the list's select, for a paged fetch: the columns, the tables, the filter's
// condition (without "where"; empty for none) and the expression a list field sorts by (empty for
// a field that is not a list column).
QString goodsListColumnsSql();
QString goodsListFromSql();
db::Statement goodsListCondition(const GoodsListFilter& filter);
QString goodsListSortExpression(const QString& field);

// The list's select with its bound values; a sort field that is not a list column is refused
// with db::DbError.
db::Statement goodsListStatement(const GoodsListFilter& filter);
// One page of it.
db::Statement goodsListPage(const GoodsListFilter& filter, int offset, int count);
int goodsListCount(const GoodsListFilter& filter);
db::Statement goodsListCountStatement(const GoodsListFilter& filter);
// The footer's stock total: the goods that are not disabled, of the keyword's quick code, name,
// code or size and model and of the selected class.
double goodsStockTotal(const GoodsListFilter& filter);
db::Statement goodsStockTotalStatement(const GoodsListFilter& filter);

// The price tags of one goods row, with the class name and the company short name as company.
db::Statement priceTagStatement(qlonglong goodsId);
// The price tags of every goods other than the reserved one: of the keyword (name, code, quick
// code, size and model), else of exactly the class; only active goods unless withDisabled.
db::Statement allPriceTagsStatement(const QString& keyword, const QString& classCode, bool withDisabled);

} // namespace masterdata
