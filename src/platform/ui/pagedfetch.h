#pragma once

#include "platform/db/resultset.h"
#include "platform/db/statement.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace ui {

// The rows of a long list read a page at a time, sorted and counted by the database, so that a
// picker over 100,000 goods opens on its first page at once and jumps to any page with one read.
//
// The parts of the statement come from constants in the code; only the condition's values are
// bound. A sort is by a field the list declares sortable, mapped to its SQL expression, and
// always ends with the key so that pages neither overlap nor leave gaps.
class PagedFetch {
public:
    static constexpr int defaultPageSize = 100;

    struct Source {
        QString columns;     // "g.id, g.g_sn, g.g_name, …"
        QString from;        // "jxc_goods g left join …"
        db::Statement where; // the list's own condition ("g.g_jy = 0"), may be empty
        QString key;         // a unique column: "g.id"
        QString order;       // the order before any header click: "g.g_cgpl desc"
        // Field name as the grid knows it -> the SQL expression it sorts by.
        QHash<QString, QString> sortable;
        // Values the from clause binds (a join's warehouse), bound before the where's.
        QVariantList fromValues{};
    };

    PagedFetch(db::Connection& connection, Source source, int pageSize = defaultPageSize);

    // A further condition, anded to the list's own (a search, a class); empty for none.
    void setCondition(const db::Statement& condition);
    // Sorting by a sortable field; false (and no change) for a field that is not.
    bool sortBy(const QString& field, bool descending);
    void clearSort();
    QString sortField() const { return sortField_; }
    bool sortDescending() const { return descending_; }

    int pageSize() const { return pageSize_; }
    // The rows matching now (read once per condition or sort change, then kept).
    int rowCount();
    // The rows of one page; the columns even when it is empty.
    db::ResultSet page(int index);
    // The statements as run (tests and the benchmark).
    db::Statement countStatement() const;
    db::Statement pageStatement(int index) const;

private:
    db::Statement whereClause() const;

    db::Connection& connection_;
    Source source_;
    int pageSize_;
    db::Statement condition_;
    QString sortField_;
    bool descending_ = false;
    int count_ = -1;
};

} // namespace ui
