/*
 * Turns a GoodsListFilter into SQL text with its bound values, so that the rows, one page of them,
 * their number and the footer's stock total are worked out by the database. whereOf builds the
 * condition that the list, the count and the paged-fetch parts share, and orderOf adds the sort.
 * Placeholders are filled by position, so each value must be appended in the order its question
 * mark appears in the text. The stock total and the price tags write their own conditions and do
 * not follow whereOf.
 */
#include "masterdata/goodslist.h"

#include "business/stock.h"
#include "platform/db/error.h"
#include "platform/db/like.h"
#include "schema/datamodule.h"

#include <QStringList>

namespace masterdata {

namespace {

// Each field of goodsListColumns() has to be selected here too. The id, gc_sn and gc_cid come
// along without a caption.
const char* const listColumns =
    "g.id, g.g_sn, g.g_name, c.gc_name, g.g_jy, g.g_iszp, g.dw_name, g.g_lx, g.gg_name, g.color_name, "
    "g.hj_name, g.g_zdkc, g.g_kc, g.g_jj, g.g_sj, g.g_lsj, g.g_sj1, g.g_sj2, g.g_sj3, g.g_sj4, g.g_sj5, "
    "g.g_tc, "
    "g.g_rgf, g.g_sptm, g.g_jm, g.g_sccs, g.g_bz, g.gc_sn, g.gc_cid";
// The left join keeps goods whose class code matches no class; their gc_name is then NULL.
const char* const listFrom = "jxc_goods g left join jxc_goodsclass c on c.gc_sn = g.gc_sn";

// The conditions of the filter, with their values appended.
QString whereOf(const GoodsListFilter& filter, QVariantList& values) {
    // Conditions are collected and joined at the end, so Rows::All without keyword or class gives
    // an empty text, which whereClause turns into no where at all.
    QStringList conditions;
    switch (filter.rows) {
    case GoodsListFilter::Rows::AllButReserved:
        conditions << "g.g_sn <> ?";
        values << business::reservedGoodsCode;
        break;
    case GoodsListFilter::Rows::All:
        break;
    case GoodsListFilter::Rows::Active:
        conditions << "g.g_sn <> ?"
                   << "coalesce(g.g_jy, 0) = 0";
        values << business::reservedGoodsCode;
        break;
    }
    // Both sides are lowered, because the filter carries the keyword in upper case. One value is
    // bound for each of the six columns.
    if (!filter.keyword.isEmpty()) {
        QStringList any;
        for (const char* column : {"g.g_jm", "g.g_name", "g.g_sn", "g.gg_name", "g.g_sptm", "g.color_name"}) {
            any << QString("lower(%1) like ? escape '\\'").arg(column);
            values << db::likeContains(db::lowerAscii(filter.keyword));
        }
        // The parentheses are needed: "and" binds tighter than "or", so without them the
        // conditions on the reserved and disabled goods would apply to the first column only.
        conditions << "(" + any.join(" or ") + ")";
    } else if (!filter.classCode.isEmpty()) {
        // A prefix match, so classes whose codes extend the selected one are listed with it.
        conditions << "g.gc_sn like ? escape '\\'";
        values << db::likeStartsWith(filter.classCode);
    }
    return conditions.join(" and ");
}

// The sort expression goes into the SQL as text, since a column cannot be a bound value. Only what
// goodsListSortExpression recognises gets through; another name raises DbError.
QString orderOf(const GoodsListFilter& filter) {
    if (filter.sortField.isEmpty()) return " order by g.id";
    const QString expression = goodsListSortExpression(filter.sortField);
    if (expression.isEmpty())
        throw db::DbError(db::DbError::Kind::Usage, "not a column of the goods list: " + filter.sortField);
    // The id keeps rows of equal values in a stable order across pages.
    return " order by " + expression + (filter.descending ? " desc" : "") + ", g.id";
}

QString whereClause(const GoodsListFilter& filter, QVariantList& values) {
    const QString condition = whereOf(filter, values);
    return condition.isEmpty() ? QString() : " where " + condition;
}

// The company name is a subselect limited to one row, so it repeats on each tag and never
// multiplies the goods.
const char* const priceTagSelect =
    "select g.*, c.gc_name, (select c_jc from jxc_company order by id limit 1) as company "
    "from jxc_goods g left join jxc_goodsclass c on c.gc_sn = g.gc_sn";

} // namespace

const std::vector<GoodsListColumn>& goodsListColumns() {
    static const std::vector<GoodsListColumn> columns = {
        {"g_sn", "商品编码"},   {"g_name", "商品名称"},  {"gc_name", "商品类别"}, {"g_jy", "禁用"},
        {"g_iszp", "赠品"},     {"dw_name", "单位"},     {"g_lx", "商品类型"},    {"gg_name", "规格型号"},
        {"color_name", "颜色"}, {"hj_name", "所在库位"}, {"g_zdkc", "最低库存"},  {"g_kc", "当前库存"},
        {"g_jj", "预设进价"},   {"g_sj", "预设售价"},    {"g_lsj", "零售价"},     {"g_sj1", "一级价格"},
        {"g_sj2", "二级价格"},  {"g_sj3", "三级价格"},   {"g_sj4", "四级价格"},   {"g_sj5", "五级价格"},
        {"g_tc", "提成"},       {"g_rgf", "人工费"},     {"g_sptm", "商品条码"},  {"g_jm", "名称简码"},
        {"g_sccs", "生产厂商"}, {"g_bz", "备注"},
    };
    return columns;
}

QString goodsListColumnsSql() {
    return listColumns;
}

QString goodsListFromSql() {
    return listFrom;
}

db::Statement goodsListCondition(const GoodsListFilter& filter) {
    db::Statement statement;
    statement.sql = whereOf(filter, statement.values);
    return statement;
}

// The class name lives in the joined table: "g_name" gives "g.g_name", but "gc_name" gives
// "c.gc_name".
QString goodsListSortExpression(const QString& field) {
    for (const GoodsListColumn& column : goodsListColumns())
        if (field == column.field) return field == "gc_name" ? QString("c.gc_name") : "g." + field;
    return QString();
}

db::Statement goodsListStatement(const GoodsListFilter& filter) {
    db::Statement statement;
    statement.sql = QString("select %1 from %2").arg(listColumns, listFrom) +
                    whereClause(filter, statement.values) + orderOf(filter);
    return statement;
}

// Limit and offset are bound after the filter's values because they stand last in the text. Offset
// 100 with count 50 gives rows 101 to 150.
db::Statement goodsListPage(const GoodsListFilter& filter, int offset, int count) {
    db::Statement statement = goodsListStatement(filter);
    statement.sql += " limit ? offset ?";
    statement.bind(count).bind(offset);
    return statement;
}

// The class table is left out, which works as long as whereOf names columns of g only. A condition
// on c would need the join here as well.
db::Statement goodsListCountStatement(const GoodsListFilter& filter) {
    db::Statement statement;
    statement.sql = "select count(*) from jxc_goods g" + whereClause(filter, statement.values);
    return statement;
}

int goodsListCount(const GoodsListFilter& filter) {
    return schema::getValue(goodsListCountStatement(filter)).toInt();
}

double goodsStockTotal(const GoodsListFilter& filter) {
    return schema::getValue(goodsStockTotalStatement(filter)).toDouble();
}

// Keyword and class both narrow the total when both are set, whereas in the rows the keyword
// replaces the class.
db::Statement goodsStockTotalStatement(const GoodsListFilter& filter) {
    db::Statement statement("select sum(g_kc) from jxc_goods where coalesce(g_jy, 0) = 0");
    if (!filter.keyword.isEmpty()) {
        statement.sql += " and (lower(g_jm) like ? escape '\\' or lower(g_name) like ? escape '\\' or "
                         "lower(g_sn) like ? escape '\\' "
                         "or lower(gg_name) like ? escape '\\')";
        for (int i = 0; i < 4; ++i)
            statement.bind(db::likeContains(db::lowerAscii(filter.keyword)));
    }
    if (!filter.classCode.isEmpty()) {
        statement.sql += " and gc_sn like ? escape '\\'";
        statement.bind(db::likeStartsWith(filter.classCode));
    }
    return statement;
}

db::Statement priceTagStatement(qlonglong goodsId) {
    return db::Statement(QString(priceTagSelect) + " where g.id = ?", {goodsId});
}

// Unlike the list, which matches a class by prefix, the tags compare the class code for equality.
db::Statement allPriceTagsStatement(const QString& keyword, const QString& classCode, bool withDisabled) {
    db::Statement statement(QString(priceTagSelect) + " where g.g_sn <> ?", {business::reservedGoodsCode});
    if (!keyword.isEmpty()) {
        statement.sql += " and (lower(g.g_name) like ? escape '\\' or lower(g.g_sn) like ? escape '\\' or "
                         "lower(g.g_jm) like ? escape "
                         "'\\' or lower(g.gg_name) like ? escape '\\')";
        for (int i = 0; i < 4; ++i)
            statement.bind(db::likeContains(db::lowerAscii(keyword)));
    } else if (!classCode.isEmpty()) {
        // The class's own goods; the root (no code) prints every goods.
        statement.sql += " and g.gc_sn = ?";
        statement.bind(classCode);
    }
    if (!withDisabled) statement.sql += " and coalesce(g.g_jy, 0) = 0";
    statement.sql += " order by g.id";
    return statement;
}

} // namespace masterdata
