/*
 * Builds and runs the count and page queries of a long list. The source's fixed SQL parts, the
 * current condition and the chosen sort are joined anew for each statement, while the row count is
 * cached until the condition changes.
 */
#include "platform/ui/pagedfetch.h"

#include "platform/db/connection.h"

namespace ui {

// A page size of zero or less falls back to the default.
PagedFetch::PagedFetch(db::Connection& connection, Source source, int pageSize)
    : connection_(connection), source_(std::move(source)),
      pageSize_(pageSize > 0 ? pageSize : defaultPageSize) {}

void PagedFetch::setCondition(const db::Statement& condition) {
    condition_ = condition;
    // -1 marks the count as unread; sorting leaves it alone, since order does not change how many
    // rows match.
    count_ = -1;
}

bool PagedFetch::sortBy(const QString& field, bool descending) {
    // Only declared fields pass, so pageStatement finds an expression for the name.
    if (!source_.sortable.contains(field)) return false;
    sortField_ = field;
    descending_ = descending;
    return true;
}

void PagedFetch::clearSort() {
    sortField_.clear();
    descending_ = false;
}

db::Statement PagedFetch::whereClause() const {
    db::Statement where;
    QStringList parts;
    for (const db::Statement* part : {&source_.where, &condition_}) {
        if (part->sql.trimmed().isEmpty()) continue;
        // The parentheses keep an "or" inside one part from loosening the other.
        parts << "(" + part->sql + ")";
        where.values << part->values;
    }
    if (!parts.isEmpty()) where.sql = " where " + parts.join(" and ");
    return where;
}

db::Statement PagedFetch::countStatement() const {
    const db::Statement where = whereClause();
    return db::Statement("select count(*) from " + source_.from + where.sql,
                         source_.fromValues + where.values);
}

db::Statement PagedFetch::pageStatement(int index) const {
    db::Statement select = whereClause();
    select.sql = "select " + source_.columns + " from " + source_.from + select.sql + " order by ";
    // Values follow the order of the placeholders: from, where, then limit and offset.
    select.values = source_.fromValues + select.values;
    QStringList order;
    if (!sortField_.isEmpty())
        order << source_.sortable.value(sortField_) + (descending_ ? " desc" : "");
    else if (!source_.order.isEmpty())
        order << source_.order;
    order << source_.key + (descending_ && !sortField_.isEmpty() ? " desc" : "");
    select.sql += order.join(", ") + " limit ? offset ?";
    // Pages count from zero: index 2 at size 100 skips 200 rows. The 64-bit product avoids int
    // overflow.
    select.bind(pageSize_).bind(qint64(index) * pageSize_);
    return select;
}

int PagedFetch::rowCount() {
    if (count_ < 0) {
        const db::ResultSet counted = connection_.select(countStatement());
        count_ = counted.isEmpty() ? 0 : counted.valueAt(0, 0).toInt();
    }
    return count_;
}

db::ResultSet PagedFetch::page(int index) {
    return connection_.select(pageStatement(index));
}

} // namespace ui
