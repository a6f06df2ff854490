#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <initializer_list>

namespace db {

// SQL text with '?' placeholders and the values bound to them, in order. Values from users,
// files or stored rows always travel as bound values, never inside the text.
struct Statement {
    QString sql;
    QVariantList values;

    Statement() = default;
    Statement(const char* text) : sql(QString::fromUtf8(text)) {}
    Statement(const QString& text) : sql(text) {}
    Statement(const QString& text, QVariantList bound) : sql(text), values(std::move(bound)) {}
    Statement(const char* text, QVariantList bound)
        : sql(QString::fromUtf8(text)), values(std::move(bound)) {}

    Statement& bind(const QVariant& value) {
        values.append(value);
        return *this;
    }
};

// What a connection sent to its engine since it opened: the statements (each exec, select,
// script and transaction step, and the catalogue reads the layer makes for them), and the
// requests that crossed to a server for them (its round trips: a statement the session has not
// prepared yet takes more than one). The file answers in the process: no round trips.
struct Traffic {
    qint64 statements = 0;
    qint64 roundTrips = 0;
};

} // namespace db
