#pragma once

#include "platform/db/statement.h"
#include "platform/ui/pagedfetch.h"

#include <QDate>
#include <QString>

namespace production {

// The lines of processed-product receipts (JR, jxc_jgrkd / jxc_jgrksp). Each line receives one
// source row of a checked processing order: a product line of jxc_scjgdlb (kind 1) or a
// decomposition output of jxc_scjgdpl (kind 2), named by the line's id2 and sc_flag. Every write
// below runs in the caller's transaction unless it says otherwise.

enum class SourceKind { Product = 1, Output = 2 };

// One source row as the dialogs show it.
struct ReceiptSource {
    qlonglong id = 0;
    SourceKind kind = SourceKind::Product;
    QString order;   // the processing order's number
    QString goods;   // the product, or the output goods
    double made = 0; // jg_sl, or pl_zsl of an output
    double received = 0;
    double scrapped = 0;
    bool found() const { return id > 0; }
};

ReceiptSource receiptSource(qlonglong id, SourceKind kind);

// The barcode panel: the first receivable product line of the warehouse's checked orders whose
// goods has the barcode, by order number and goods code; else the first receivable
// decomposition output whose bill of materials sends it to the warehouse. Not found: id 0.
ReceiptSource receivableSourceOfBarcode(const QString& code, const QString& warehouse);

// Whether the receipt has a line of the source (only the operator's lines: a receipt under entry).
bool receiptHasSource(const QString& number, qlonglong source, SourceKind kind, bool ownLinesOnly);
// Whether this program's staging rows of the operator hold the source of the order.
bool stagingHasSource(qlonglong source, const QString& order);

// The picker's list: product lines of checked orders of the warehouse with more made than
// received, goods active and not the reserved one, over jxc_scjgdlb l and jxc_goods g; by order
// number and goods code.
ui::PagedFetch::Source receivableLinesSource(const QString& warehouse);

// Stages a source row in this program's jxc_tempspxf rows of the operator.
void stageSource(const ReceiptSource& source, double quantity);

// One line of the receipt under the number for the operator; returns its id.
qlonglong insertReceiptLine(const QString& number, const ReceiptSource& source, double quantity);

// "整单入库": one line for every product line of the checked order still to receive (made less
// received less scrapped), in line id order; returns how many.
int insertWholeOrderLines(const QString& number, const QString& order);

// What the line editor writes, by its mode: "scrk" the operator's entry line of the source,
// "scrk_add" a new staging row, "scrk_modi" the operator's staging row of the source,
// "scrk_modi2" the pending receipt's line of the source (which takes the operator's name).
// Refuses (business::Refusal) a quantity of 0 and a receipt that is no longer pending.
struct ReceiptLineChange {
    QString mode;
    QString number; // the receipt, for "scrk" and "scrk_modi2"
    ReceiptSource source;
    double quantity = 0;
};
void writeReceiptLineChange(const ReceiptLineChange& change);

// The total quantity of the receipt's lines (any operator, the reserved goods left out).
double receiptQuantity(const QString& number);
// sc_yfje = sc_sfje = the amounts of the pending receipt's lines.
void updateReceiptAmounts(const QString& number);

// The queries of the receipt form's last two tabs.
struct ReceiptPeriod {
    QDate begin;
    QDate end; // to its end, 23:59:59
};
// Checked receipts of the period, of the warehouse ("-1" or empty: all) and with the key in the
// number: the headers, newest first.
db::Statement checkedReceiptsStatement(const ReceiptPeriod& period, const QString& warehouse,
                                       const QString& key);
// One row per goods: sums of what its source rows made and received, each source row once.
db::Statement checkedReceiptSummaryStatement(const ReceiptPeriod& period, const QString& warehouse,
                                             const QString& key);
// The lines in scope with their header and their source's processing quantity; with a goods
// code only that goods'.
db::Statement checkedReceiptLinesStatement(const ReceiptPeriod& period, const QString& warehouse,
                                           const QString& key, const QString& goods = QString());
// The lines of one receipt (only the operator's: a receipt under entry) with their goods and
// their source's processing quantity, in line id order.
db::Statement receiptLinesStatement(const QString& number, bool ownLinesOnly = false);
// Product lines of checked orders of the period still to receive, with the key in the
// product's code, name, mnemonic or size.
db::Statement stillToReceiveStatement(const ReceiptPeriod& period, const QString& key);
// The materials a product line of the order consumed, with the stock of their warehouse.
db::Statement consumedMaterialsStatement(const QString& order, const QString& product);

} // namespace production
