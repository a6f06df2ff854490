#pragma once

#include <QString>

namespace production {

// The header change of a pending production document (JG, SC, ST, LY, LT): its date, warehouse,
// department, handler and note. A new date gives it the next number of that date; header and
// lines (and a processing order's material rows) move to it together.

// What a kind's header change works on: its tables and columns, and whether a new warehouse
// must hold every goods of the document (the kinds that take stock out).
struct HeaderChangeKind {
    const char* prefix;
    const char* header;
    const char* lines;
    const char* date;
    const char* note;
    const char* status;
    const char* materials; // rows that follow the lines; empty for none
    bool testsStock;
    const char* departmentRefusal;
};
// The kind of a number; nullptr for a number of none of the five.
const HeaderChangeKind* headerChangeKindOf(const QString& number);

// The pending header of the number as stored; number empty when there is none.
struct StoredHeader {
    QString number;
    QString date; // yyyy-MM-dd
    QString warehouse;
    QString department;
    QString handler;
    QString note;
};
StoredHeader pendingHeader(const QString& number);

// The number the document takes for a date: its own for its own date, else the next free number
// of that date in the kind's lines.
QString numberForDate(const StoredHeader& stored, const QString& date);

// Why the document may not move to the warehouse, for the kinds that take stock out: a goods
// without a stock row there ("当前仓库中不存在商品：“…”，不能更换仓库！"), else the negative-stock
// text of the check (empty: none).
QString missingStockRowRefusal(const QString& number, const QString& warehouse);
QString shortageText(const QString& number, const QString& warehouse);

// Writes the change in one transaction: when the date changed and another operator's lines took
// the number meanwhile, the next free number of the date is taken instead. Returns the number
// the document has now. Refused whole (business::pendingGoneText) when another program checked
// or deleted the document meanwhile, and, for the kinds that take stock out, when the stock
// tests above no longer give what the operator was shown: a goods without a stock row in the
// warehouse, or a shortage other than the one the operator accepted (or any while negative
// stock is not allowed).
struct HeaderChange {
    QString number; // the number shown for the new date
    QString date;
    QString warehouse;
    QString department;
    QString handler;
    QString note;               // as typed
    QString acceptedShortage{}; // the shortage text the operator answered Yes to; empty: none
};
QString applyHeaderChange(const StoredHeader& stored, const HeaderChange& change);

} // namespace production
