#pragma once

#include "platform/db/statement.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace db {

class Connection;

// An index of the three-character pieces of some text columns of a table keyed by `id`, so that
// the rows whose text holds a typed code are found without reading every row: on the file a
// table of the engine's trigram tokenizer, kept by triggers on the table; on a server pg_trgm's
// GIN index of each column. Names are constants of the code.
struct SubstringIndex {
    QString name;
    QString table;
    QStringList columns;
};

// The shortest text the index finds by itself: one piece.
constexpr int substringIndexShortest = 3;

// The statements that make the index and fill it from the table's rows; run again they make it
// afresh. They run inside the caller's transaction.
QStringList substringIndexStatements(const Connection& connection, const SubstringIndex& index);

// Whether the index and everything that keeps it up to date are there (one read of the catalogue;
// none on a server when the caller has read the names of the indexes already).
bool substringIndexComplete(Connection& connection, const SubstringIndex& index,
                            const QStringList* indexNames = nullptr);

// Merges the file's index into one piece: it grows a piece at a time as rows are written, and a
// look-up reads each piece. Nothing on a server, or when the file's index is not complete. Inside
// the caller's transaction.
void compactSubstringIndex(Connection& connection, const SubstringIndex& index);

// A select of `id` of the rows one of whose columns may contain the text, read through the index:
// every row that holds it (as a case-blind like compares printable ASCII) and maybe a few more, so
// the caller still compares each. None when the text is shorter than a piece or the file's index
// is not complete.
std::optional<Statement> rowsContaining(Connection& connection, const SubstringIndex& index,
                                        const QString& text);

} // namespace db
