#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>

namespace sales {

// The statements of the sales document query over the checked sales (XS, with the exchanges
// their posting copied into the sales headers under XH numbers), the checked customer returns
// (XT) and their stock-ledger rows; no widget here. Every typed value is bound.
struct SalesQueryFilter {
    QDate from{};
    QDate to{};
    bool byCheckDate = false; // the period applies to the check date, not the document date
    bool descending = true;
    // "" all, "xs" sales, "xt" returns, "qk" documents with something still owed.
    QString kind{};
    QString keyword{};
    // The advanced search's filters; empty for none.
    QString warehouse{};
    QString operatorName{};
    QString classPrefix{};
};

// 单据表: one row per document, sales and returns united.
db::Statement salesBillsStatement(const SalesQueryFilter& filter);
// The stock-ledger rows of one document, in entry order.
db::Statement salesBillLedgerRowsStatement(const QString& number);
// 汇总表: per goods the sums of its ledger rows.
db::Statement salesSummaryStatement(const SalesQueryFilter& filter);
// The ledger rows of one goods under the summary's conditions, ordered as 明细表.
db::Statement salesSummaryLinesStatement(const SalesQueryFilter& filter, const QString& goods);
// 明细表: the ledger rows with their profit.
db::Statement salesDetailsStatement(const SalesQueryFilter& filter);
// 日销售统计图: per day (yyyy-MM-dd) the quantity xssl, the amount xsje and the profit xslr of
// the sales and return rows of the period matching the keyword. The kind, the date choice and
// the advanced filters do not apply.
db::Statement salesChartStatement(const SalesQueryFilter& filter);
// The chart of one goods: per sales date its quantity, amount and the amount less the quantity
// at the goods' preset purchase price, over the sales lines of any status dated in the period.
db::Statement goodsChartStatement(const QDate& from, const QDate& to, const QString& goods);
// The goods the chart's goods panel offers: mnemonic, name or code containing the text.
db::Statement chartGoodsStatement(const QString& text, const QString& orderColumn, bool descending);

// Whether a receipt against the document is refused as not needed: a sale received, discounted
// and collected later up to its amount due, or a return whose refund is paid in full.
bool receiptNotNeeded(const QString& number, double due, double received, double discount, double collected);

// The refusal of a whole-order return of the document; empty when it may be returned whole.
QString wholeSaleReturnRefusal(const QString& number);
// Copies the sale's lines, in entry order, under the return's number for the operator (the
// sale's prices and costs as they were); returns the number of lines. Runs in the caller's
// transaction.
int copySalesLinesToReturn(const QString& sale, const QString& returnNumber);

} // namespace sales
