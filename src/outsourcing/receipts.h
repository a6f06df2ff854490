#pragma once

#include "platform/db/statement.h"

#include <QString>
#include <QStringList>

namespace outsourcing {

// The rules of outsourced receipts (WS) below their forms. A receipt is the set of its
// jxc_wfshd rows, one per product received against a product row of an order (gl_djh2, g_sn).
// Every write here is one transaction.

// The order rows the picker offers: not fully received, of the processor and the department,
// whether their order is checked or not, and neither staged by the operator nor on the receipt
// under entry (the operator's lines of the number); as a condition over jxc_wfjgd w joined with
// jxc_goods g.
db::Statement receivableRowsCondition(const QString& number, const QString& processor,
                                      const QString& department);
extern const char* const receivableRowsColumns;
extern const char* const receivableRowsFrom;

// The order row a line receives against: its quantity, the quantity received by checked
// receipts and its processing price.
struct OrderRow {
    bool found = false;
    double quantity = 0;
    double received = 0;
    double price = 0;
};
OrderRow orderRow(const QString& orderNumber, const QString& product);

// The line editor's tests before it writes: a refusal stops; a question asked, No stops.
struct ReceiptLineTest {
    QString refusal;
    QString question;
};
ReceiptLineTest testReceiptLine(double quantity, const OrderRow& row);

// What the line editor writes, by its mode: a new staged line ("cpjg_add"), a staged line
// changed ("cpjg_modi") or a line of the receipt under entry ("cpjg"); id is the staging row's
// or the line's. Amounts are rounded by the line-total rule.
enum class ReceiptLineMode { StagedAdd, StagedChange, EntryLine };
struct ReceiptLineWrite {
    ReceiptLineMode mode = ReceiptLineMode::StagedAdd;
    QString product;
    QString orderNumber;
    double quantity = 0;
    double price = 0;
    double paid = 0;
    qlonglong id = 0;
};
void writeReceiptLine(const ReceiptLineWrite& line);

// The operator's staged lines with the product names, newest first.
db::Statement stagedReceiptLinesStatement();
void deleteStagedReceiptLine(qlonglong stagingId);
// The picker's confirmation: the operator's staged lines become lines of the receipt under the
// number and the staging is emptied. The number is the entry window's, taken with its hold.
void confirmReceiptStaging(const QString& number);

// The sums of the amount due and paid over every line of the number.
struct ReceiptTotals {
    double due = 0;
    double paid = 0;
};
ReceiptTotals receiptTotals(const QString& number);

} // namespace outsourcing
