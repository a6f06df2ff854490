#pragma once

#include "business/stock.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <vector>

namespace business {
struct StockMovement;
}

namespace business::uncheck {

// The rules that every cancelled check shares: the questions and refusals before any write, the
// reversal of one stock-ledger row, and the one transaction that holds every write of a cancel.

// One stock-ledger row of the document being cancelled, with the extra columns the kind's query
// asked for in `extra`, in order.
struct StockRow {
    qlonglong id = 0;
    QString goods;
    QString warehouse;
    QString date;
    QString flag;
    QString fdmc;
    QString supplier;
    double quantity = 0; // gl_sl, signed as the posting stored it
    double price = 0;    // gl_dj
    double total = 0;    // gl_zje
    double amount = 0;   // gl_je
    qlonglong link = 0;  // id2
    QVariantList extra;

    QString month() const { return date.left(7); }
};

// The ledger rows of "from jxc_goodslist g ..." (the caller's joins and conditions) in the order
// the condition gives; extraColumns are appended to the fixed columns.
QVector<StockRow> readStockRows(const QString& fromAndWhere, const QVariantList& values,
                                const QString& extraColumns = QString());
// Every row of the document, in id order; the reserved goods left out when asked.
QVector<StockRow> documentRows(const QString& number, bool withoutReservedGoods = false);

// Step 1: whether the operator holds the cancel right; refuses with the kind's name when not.
bool rightHeld(const QString& module, int position, const QString& kindName);
// The checker rule of the purchase and sales kinds.
bool checkerAllows(const QString& number, const QString& checker, const QString& module, int position);
// Its refusal text, empty when the rule allows; for the batch cancels that skip in silence.
QString checkerRefusal(const QString& number, const QString& checker, const QString& module, int position);
// The stocktaking lock of a cancel: refuses with its text when a later stocktaking exists.
bool stocktakingAllows(const QString& number);
// The per-document confirmation, skipped in a batch cancel.
bool confirmed(const QString& number);
bool confirmedWith(const QString& question);
// Whether taking the document's goods out of the warehouse may go on.
bool negativeStockAllows(const QString& number, const QString& warehouse, const QString& kind);
// Refuses with the text when the condition holds; answers whether to go on.
bool refusedWhen(bool condition, const QString& text);

// What a cancel decided on before its questions: the document's checked header as it stood
// (its first checked row, the checker and check date), and the tests it passed. Another program
// may cancel, check again or change the document while a question is open; the cancel's
// transaction reads all of it again before it writes.
class CancelGrounds {
public:
    // Reads the checked header of the number's kind.
    explicit CancelGrounds(const QString& number);

    const QString& number() const { return number_; }
    // A checked header of the number was found.
    bool checked() const { return firstId_ != 0; }

    // A refusal of the kind's own (empty when none): refused now, and tested again inside the
    // transaction.
    bool allows(const std::function<QString()>& refusal);
    // The stocktaking lock, now and inside the transaction.
    bool stocktakingAllows();
    // The negative-stock test of taking the document's goods out (a question when negative
    // stock is allowed). Inside the transaction a shortage nobody was asked about refuses while
    // negative stock is not allowed.
    bool negativeStockAllows(const QString& warehouse, const QString& kind);

    // Inside the transaction: locks the checked header and answers the refusal when it is no
    // longer the one the questions were about, or when a test no longer holds; empty when the
    // cancel may write.
    QString refusalNow() const;

private:
    QString number_;
    QString table_;
    QString numberColumn_;
    QString statusColumn_;
    QString checkerColumn_;
    QString checkDateColumn_;
    qlonglong firstId_ = 0;
    int checkedRows_ = 0;
    QString checker_;
    QString checkDate_;
    std::vector<std::function<QString()>> retests_;
};

// The refusal of a cancel whose document another program cancelled (or changed) meanwhile.
QString cancelledMeanwhileText(const QString& number);

// Runs every write of the cancel in one transaction, after the grounds were read again there,
// and sets uncheckResult to "ok" once it has committed. A refusal (grounds gone, or one raised by
// the work) rolls everything back and is shown once the transaction has ended; another failure
// rolls the whole cancel back and travels to the caller.
void commitCancel(const CancelGrounds& grounds, const std::function<void()>& work);

// Step 8: the pending copies of a checked header with the same number.
void deletePendingCopies(const QString& table, const QString& numberColumn, const QString& statusColumn,
                         const QString& number);
// Status 0, empty check date and checker, and any further "column=value" settings of the kind.
void resetHeader(const QString& table, const QString& numberColumn, const QString& prefix,
                 const QString& number, const QString& furtherSettings = QString());

// Step 10: the account of the first cash and bank journal row of the number.
QString cashAccountOf(const QString& number);

// Pattern A: a row whose posting re-averaged the cost. `physical` is the part of gl_sl that moved
// physical stock; `counterSetting` is a "g_xxx=g_xxx+1" style change of the goods, or empty.
struct CostReversal {
    double physical = 0;
    QString counterSetting;
    bool replaceNegativeAverage = true;
    bool recomputeLedger = true; // false when the kind has recomputed the ledger before
};
void reverseWithCost(const StockRow& row, const QString& warehouse, const CostReversal& how);
// Pattern B: stock, book stock and goods stock change by sign × gl_sl; no cost changes.
void reverseStock(const StockRow& row, const QString& warehouse, double sign, bool recomputeLedger = true);
// Pattern S: a sales row comes back into stock; no cost changes.
void reverseSale(const StockRow& row, double physical);

// The rows of a document are reversed together, in a few statements however many they are, when
// each goods item comes once among them (the steps of one then touch only its own rows) and they
// are of one movement kind; otherwise row by row, as above.
bool reversibleTogether(const QVector<StockRow>& rows);
// The same, and every row in the warehouse: for the kinds whose rows move the header's warehouse.
bool reversibleTogether(const QVector<StockRow>& rows, const QString& warehouse);
// The rows of a document are reversed pair by pair, each warehouse's in a few statements, when each
// goods item comes once in each warehouse among them and they are of one movement kind: for the
// kinds that take nothing from the goods record across warehouses (a transfer).
bool reversibleByPairs(const QVector<StockRow>& rows);
// The rows' stock rows move as given (a movement a row, in the row's warehouse; a missing stock
// row is not inserted), the document's ledger rows go, and each pair's ledger is recomputed from
// the earliest date of the document's rows in its warehouse, its stock row's cost set when the
// row's kind bears the cost: as each row's own reversal and recompute gave. With ledgersFirst the
// ledgers are recomputed before the stock rows move, a re-averaging movement then starting from
// the recomputed cost. The goods record is the caller's.
void reverseMovementsTogether(const QString& number, const QVector<StockRow>& rows,
                              const QVector<StockMovement>& movements, bool ledgersFirst = false);
// Pattern A for all the rows at once: each row's stock row moves back by its physical part (in
// `physical`, by row) and its gl_sl, the document's ledger rows go, each pair's ledger is
// recomputed from the document's date and sets its stock row's cost, and each goods item takes
// its stock, average over the warehouses and counterSetting.
void reverseWithCostTogether(const QString& number, const QVector<StockRow>& rows,
                             const QVector<double>& physical, const QString& counterSetting,
                             bool replaceNegativeAverage = true);
// Pattern B for all the rows at once: each row's stock row and its goods' stock move by sign ×
// gl_sl, the document's ledger rows go, and each pair's ledger is recomputed from the document's
// date (its stock row's cost set when the rows' kind bears the cost).
void reverseStockTogether(const QString& number, const QVector<StockRow>& rows, double sign);
// Pattern S for all the rows at once, the document's ledger rows deleted with it.
void reverseSalesTogether(const QString& number, const QVector<StockRow>& rows,
                          const QVector<double>& physical);
// The same patterns for a document's rows: all at once when `together` (the caller has asked
// reversibleTogether), else row by row, where the document's ledger rows stay for the caller to
// delete. Pattern B row by row moves each row in `warehouse`, or in its own when that is empty.
void reverseWithCostRows(const QString& number, const QVector<StockRow>& rows,
                         const QVector<double>& physical, const QString& counterSetting, bool together);
void reverseStockRows(const QString& number, const QVector<StockRow>& rows, double sign, bool together,
                      const QString& warehouse = QString());
void reverseSalesRows(const QString& number, const QVector<StockRow>& rows, const QVector<double>& physical,
                      bool together);

// The source lines whose undelivered rest a generated return took back are open again: `column`
// (the rest taken back) of each line of `lines` that a ledger row of the return links by id2 goes
// back to 0. Before the return's ledger rows are deleted.
void reopenLinkedLines(const QString& number, const char* lines, const char* column);

// The handler's purchase or sale counter ("u_cgpl", "u_xspl") that the check raised by one: the
// handler is the one on the document's checked header.
void takeBackHandlerCount(const char* counter, const QString& header, const QString& numberColumn,
                          const QString& number);
// The goods' last purchase or production cost g_scjj, and with purchases its last supplier,
// after the document's rows are gone: those of the latest ledger row that still sets them, or
// the goods' own purchase price (and its supplier as it stands) when none is left. All the goods
// in one statement.
void restoreLastCosts(const QStringList& goods, bool withSupplier);

// The exact notes that the postings write on the expense and charge rows of the number.
QStringList postedNotes(const QString& number);
// Deletes the rows that the number's posting wrote: those whose gl_djh is the number, and those
// without a number whose note column is one of its postedNotes.
void deleteByNumberOrNote(const QString& table, const QString& noteColumn, const QString& number);

} // namespace business::uncheck
