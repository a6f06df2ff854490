#pragma once

#include <memory>

#include "business/refusal.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <initializer_list>
#include <stdexcept>

namespace db {
struct Statement;
class ResultSet;
} // namespace db

namespace business {

struct DocumentKind;

// Rows and rules shared by the posting routines of purchases, sales, returns, receipts and
// payments (and mirrored by the cancelling of their checks). Everything runs inside the caller's
// transaction.

// The current date as the ledgers store it, "yyyy-MM-dd".
QString todayText();
// The first ten characters of a stored document date.
QString documentDate(const QString& stored);

// One row of the cash and bank journal; its running balance is left to the account recompute.
struct JournalEntry {
    QString date;
    QString number;
    QString kind; // xj_dlx
    double amount = 0;
    QString handlerName;
    QString partnerName;
    QString partnerCode;
    QString warehouseName;
    QString account;
    QString note;
    QString operatorName;
};
void appendJournalRow(const JournalEntry& entry, const std::shared_ptr<qint64>& id = {});

// One row of the receivable/payable ledger or of the invoice ledger of a document.
struct PartnerEntry {
    QString partnerCode;
    QString partnerType; // "kh" or "ghs"
    QString handlerCode;
    QString account;
    double paid = 0;
    double due = 0;
    QString billKind; // "CJ", "XS", ...
    QString billText; // "采购进货单", ...
    QString note;
    QString date;
    QString number;
};
void appendPartnerRow(const PartnerEntry& entry, const std::shared_ptr<qint64>& id = {});
// The invoice row of the same entry, with the invoiced amount and number; checked by the operator
// with the document's date.
void appendInvoiceRow(const PartnerEntry& entry, double invoiced, const QString& invoiceNo,
                      const std::shared_ptr<qint64>& id = {});

// Freight and packing paid by the company ("我方付运费"): one expense row and one journal row for
// each charge above 0, then the account's running balance. documentName is "采购单" or "销售单".
struct CompanyCharges {
    QString payer; // j_yffs / ls_yffs
    double freight = 0;
    double packing = 0;
    QString documentName;
    QString number;
    QString date;
    QString handlerCode;
    QString handlerName;
    QString partnerCode;
    QString partnerName;
    QString account;
};
void postCompanyCharges(const CompanyCharges& charges);

// The goods' average cost over its warehouses: |sum(kc_cbj × kc_zsl) / sum(kc_zsl)| in amount
// places, or the fallback price when the summed book stock is 0 or the result is negative.
double weightedGoodsCost(const QString& goods, double fallbackPrice);
// The same for many goods in one read; each falls back to its own price.
QHash<QString, double> weightedGoodsCosts(const QHash<QString, double>& fallbackPrices);
// The same read sent with the next statement whose answer is read (db::Connection::selectLater),
// and the costs from its answer.
std::shared_ptr<db::ResultSet> weightedGoodsCostsLater(const QStringList& goods);
QHash<QString, double> weightedGoodsCostsOf(const QHash<QString, double>& fallbackPrices,
                                            const db::ResultSet& sums);

// The monthly stock totals of the document's month after a posting into the warehouse.
void refreshMonthTotals(const QString& warehouse, const QString& date);

// Queues a checked document for production scheduling with its required date.
void queueForScheduling(const QString& number, const QString& requiredDate);

// Appends one row to a table of the postings; the names are the caller's constants. Returns its id.
struct ColumnValue {
    const char* column;
    QVariant value;
};
qlonglong appendRow(const char* table, std::initializer_list<ColumnValue> values);
qlonglong appendRow(const char* table, const QVector<ColumnValue>& values);
// Many rows of the same columns in a few statements (a block of rows each), as appendRow writes
// each, for a caller that needs none of their ids.
void appendRows(const char* table, const QVector<QVector<ColumnValue>>& rows);

// What the stock ledger and the movements take from the goods record.
struct GoodsInfo {
    QString name;
    QString mnemonic;
    QString unit; // base unit
    QString sizeModel;
    QString colour;
    double averageCost = 0;
    QString barcode;
};
GoodsInfo goodsInfo(const QString& goods);
// The goods of a document's lines (their code in the column), each once.
QStringList goodsOfLines(const db::ResultSet& lines, int column);
// While one lives, goodsInfo answers for its goods from the one read it made: a document's lines
// read their goods in one statement. Only for a stretch that changes no goods record.
class GoodsInfoReads {
public:
    explicit GoodsInfoReads(const QStringList& goods);
    // The goods whose codes the select gives (a document's lines'), read together with the
    // statement that comes next (on a server in its round trip: the lines' own read).
    explicit GoodsInfoReads(const db::Statement& codes);
    ~GoodsInfoReads();
    GoodsInfoReads(const GoodsInfoReads&) = delete;
    GoodsInfoReads& operator=(const GoodsInfoReads&) = delete;

private:
    void take(const db::ResultSet& found);
    QHash<QString, GoodsInfo> found_;
    // The read of the codes' goods until its answer is taken.
    std::shared_ptr<db::ResultSet> later_;
    GoodsInfoReads* outer_;
    friend GoodsInfo goodsInfo(const QString& goods);
};

// One line's movement of the warehouse's stock row: the physical stock kc_sl, the book stock
// kc_zsl and the sold quantity kc_xssl move by the deltas. With reaverage the cost kc_cbj takes
// the moving average of the book quantity at the price (computed before the move). A missing
// stock row is inserted with the deltas as quantities and firstCost as its cost.
struct StockMovement {
    QString goods;
    QString warehouse;
    double physical = 0;
    double book = 0;
    double sold = 0;
    bool reaverage = false;
    double price = 0;
    double firstCost = 0;
    // Whether a missing stock row is inserted; a cancel moves only the rows there are.
    bool insertMissing = true;
};
void applyStockMovement(const StockMovement& movement);
// The movements of many goods of one warehouse, each goods item once, in a few statements: the
// same rows as applyStockMovement gives each in turn.
void applyStockMovements(const QVector<StockMovement>& movements);
// Whether each goods item comes once among the codes (the batch paths above need it).
bool eachOnce(const QStringList& goods);

// A document's posted lines (each with `goods` and `ledgerId`) take the stock steps together
// when each goods item comes once among them.
template <typename Line> bool takenTogether(const QVector<Line>& posted) {
    QStringList goods;
    for (const Line& line : posted)
        goods << line.goods;
    return !posted.isEmpty() && eachOnce(goods);
}

// How a posting writes its lines' rows. InBlocks: each table's rows in a few statements, and the
// stock steps of all lines together where the shape allows it (each posting says which); any
// other shape falls back to line by line. OneByOne: every row and every step line by line,
// whatever the shape. Both give the same rows.
enum class LineWrites { InBlocks, OneByOne };

// Writes a document's stock-ledger rows one by one: each posted line holds its row's place among
// them, and then its row's id.
template <typename Line>
void writeLedgerRowsOneByOne(const QVector<QVector<ColumnValue>>& rows, QVector<Line>& posted) {
    QVector<qlonglong> ids;
    for (const QVector<ColumnValue>& row : rows)
        ids.append(appendRow("jxc_goodslist", row));
    for (Line& line : posted)
        line.ledgerId = ids.at(line.ledgerId);
}

// The goods' total physical stock g_kc (of its first row), 0 when there is none.
double goodsStock(const QString& goods);

// The unit price of a line entered in a larger unit, per base unit: price / (base quantity /
// line quantity), or price / factor. A zero quantity or factor leaves the price as it is rather
// than writing an infinite price.
double pricePerBaseUnit(double price, double lineQuantity, double baseQuantity);
double pricePerFactor(double price, double factor);

// The header values a purchase, a sale and their returns read, joined to the handler, the
// partner and the warehouse. partnerType is "ghs" (supplier) or "kh" (customer); the select
// names its columns due, paid, invoiced, invoice_no, freight, packing, payer, account, note,
// settlement, bill_date, delivery_date, order_number, source_number, u_sn, u_name, ck_sn,
// ck_name and the partner's <type>_sn and <type>_name.
struct DocumentHeader {
    double due = 0;
    double paid = 0; // received, for a customer
    double invoiced = 0;
    QString invoiceNo;
    double freight = 0;
    double packing = 0;
    QString chargePayer;
    QString account;
    QString note;
    int settlement = 0;
    QString date;
    QString deliveryDate;
    QString orderNumber;  // gl_fdmc
    QString sourceNumber; // gl_djh2
    QString partnerType;
    QString partnerCode;
    QString partnerName;
    QString handlerCode;
    QString handlerName;
    QString warehouseCode;
    QString warehouseName;
};
// A missing handler, partner or warehouse leaves no row, which refuses the posting.
DocumentHeader readDocumentHeader(const db::Statement& select, const QString& number,
                                  const QString& partnerType);

// The money of a document: the journal row of journalAmount (signed as the cash moves), the
// partner's ledger row of what was paid and what is due, the invoice row when invoice tracking is
// on, each followed by the recompute of its running balances.
void postMoney(const DocumentHeader& h, const QString& number, const char* journalKind, double journalAmount,
               double due, const char* billKind, const char* billText);

// The company's freight and packing of the document (see postCompanyCharges above).
void postCompanyCharges(const DocumentHeader& h, const QString& documentName, const QString& number);

// The columns every stock-ledger row (jxc_goodslist) of a posted line carries from the header and
// the goods record, checked today by the operator; the caller appends the line's own quantities and amounts.
QVector<ColumnValue> ledgerColumns(const char* flag, const QString& number, const DocumentHeader& h,
                                   const QString& goods, const QString& goodsName, const GoodsInfo& info,
                                   const QString& today);

// Inside the write transaction of a change to a pending document (its lines, header, date or
// number, or its deletion): takes the lock of its pending header and refuses (pendingGoneText)
// when none is left or the number is checked, as another program checked or deleted it while
// this one asked its question or showed the document.
void requirePendingDocument(const DocumentKind& kind, const QString& number);
QString pendingGoneText(const QString& number);
// The same for a change that may also be the entry of a new document: only when the number has
// a header already (the entry's number has none until it is saved).
void requirePendingIfSaved(const DocumentKind& kind, const QString& number);

// Inside the write transaction of a change whose negative-stock question (checkNegativeStock of
// the number in the warehouse for the kind's prefix) was asked before it: refuses with the
// kind's refusal text of that test when the document is short now and the operator did not
// accept this very shortage (accepted is the question answered Yes, empty when none was asked),
// or when negative stock is not allowed.
void requireShortageAccepted(const QString& number, const QString& warehouse, const QString& prefix,
                             const QString& accepted);

} // namespace business
