#pragma once

#include <QString>

namespace db {
class Query;
}

namespace business {

struct DocumentKind;

// Proposed codes and document numbers. They only read: the caller stores the code with its
// record, and a number that another operator took meanwhile is found at save time with
// billNoExists. Table and column names come from the caller's constants and are checked.

// Next master-data code: "100001" for an empty column, else the highest code plus one.
QString getNextCode(const QString& table, const QString& column);
// The same on the account-set catalogue.
QString getNextCodeZT(const QString& table, const QString& column);

// Next document number: prefix, the date as yymmdd and a serial from 10001.
QString getNextBillNo(const QString& table, const QString& column, const QString& prefix);
// For the document date "yyyy-MM-dd".
QString getNextBillNoByDate(const QString& table, const QString& column, const QString& prefix,
                            const QString& date);
// Whether the number is taken: by another document's header (whoever wrote it), by another
// operator's rows of the table, by the till or by a sales order. The operator's own rows of the
// table under a number that no other header holds are the document being saved, as are the rows
// under the number of savedHeaderId (its header row, 0 before its first save).
bool billNoExists(const QString& table, const QString& column, const QString& number,
                  qlonglong savedHeaderId = 0);

// The kind of a prefix ("CJ", "CT", "XS", "XT") or of a number of one, whose numbers two
// operators can take at once; nullptr for the others.
const DocumentKind* numberedKind(const QString& prefixOrNumber);

// Code for the goods class with tree id classId, whose row already carries its parent.
QString getNextClassCode(int classId);
// On the current row of an open goods-class dataset: the new code and the name's mnemonic,
// then posts the row.
void setGoodsClassFields(db::Query& dataset);
// On the current row of an open goods-class dataset: the new name and its mnemonic, then posts.
void setNameMnemonic(db::Query& dataset, const QString& name);

// Next eight-digit goods code beginning with the decimal prefix.
QString getNextGoodsCode(const QString& prefix);

} // namespace business
