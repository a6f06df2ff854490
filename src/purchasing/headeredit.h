#pragma once

#include <QDate>
#include <QString>

namespace purchasing {

// A changed header of a pending purchase ("cgjh") or return ("cgth"); no widget here.
struct HeaderEdit {
    bool isReturn = false;
    QString number{}; // the number the document has
    QDate oldDate{};
    QString shown{}; // the number the dialog shows for the date chosen
    QDate date{};
    QString supplier{};
    QString warehouse{};
    QString handler{};
    QString invoiceNumber{};
    double invoiceAmount = 0; // a return's as stored (negative)
    double freight = 0;
    double packing = 0;
    bool wePay = false;
    QString contract{};
};

// The number a document takes for a date: the next of that date from its lines.
QString numberForDate(bool isReturn, const QDate& date);

// Why a return cannot move to the warehouse (a goods without a stock row there); empty when it can.
QString returnWarehouseRefusal(const QString& number, const QString& warehouse);

// Writes the header and gives every line of the document (of every operator) the new number, in
// the caller's transaction; a return renumbered takes the mark of its source purchase along.
// When the date changed and another operator holds the number shown, a fresh one is taken.
// Returns the document's number afterwards.
QString saveHeaderEdit(const HeaderEdit& edit);

} // namespace purchasing
