#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>

namespace outsourcing {

// The statements of the production query over checked processing orders (JG), production
// receipts and returns (SC/ST), department requisitions, returns and scraps (LY/LT/LF) and the
// piece wages of the orders. Each reads checked documents only, in the period of the document's
// own date (the ledger date in the ledger lists).
//
// A processing order's product line ("1") makes its goods from its material rows; a line "2"
// decomposes its goods into the goods of its material rows. So the goods produced are the
// product lines "1" and the material rows "2", the goods consumed the material rows "1" and the
// lines "2". Where two such sources meet in one list every row counts: two equal sums are two
// movements.

// The filters of a view; an empty value (or "-1") adds no condition.
struct ProductionFilter {
    QDate begin;
    QDate end;
    QString keyword;    // on the goods the view lists, or the document number on a documents view
    QString handler;    // employee code
    QString department; // code
    // Tabs of receipts and requisitions: the kind ("1" receipts, "-1" returns; "LY", "LT", "LF")
    // and the advanced filters.
    QString kind;
    QString warehouse;
    QString operatorName;
    QString goodsClass; // the class with its sub-classes
};

// ---- goods produced ----
db::Statement producedTotals(const ProductionFilter& f); // per goods and unit cost
db::Statement producedRowsOf(const ProductionFilter& f, const QString& goods, double unitCost);
// One row per produced goods of each document; scrappedOnly keeps the scrapped ones.
db::Statement producedBills(const ProductionFilter& f, bool scrappedOnly);
// The materials of a row of producedBills: of its product line ("1") or, for an output ("2"),
// every decomposed line of the document.
db::Statement billMaterials(const QString& number, const QString& product, const QString& flag);

// ---- goods consumed ----
db::Statement consumedTotals(const ProductionFilter& f); // per material, unit cost and warehouse
db::Statement consumedRowsOf(const ProductionFilter& f, const QString& material, double unitCost,
                             const QString& warehouse);
db::Statement consumedDetails(const ProductionFilter& f);

// ---- by department ----
// Both directions per department and goods, with each goods' cumulative quantity of all time.
db::Statement departmentStatistics(const ProductionFilter& f);
db::Statement departmentProducts(const ProductionFilter& f);
db::Statement departmentProductRows(const ProductionFilter& f, const QString& department,
                                    const QString& goods);
db::Statement departmentMaterials(const ProductionFilter& f);
db::Statement departmentMaterialRows(const ProductionFilter& f, const QString& department,
                                     const QString& material);

// ---- production receipts and returns: quantities and amounts signed by sc_flag ----
db::Statement receiptBills(const ProductionFilter& f);
db::Statement receiptLines(const QString& number);
db::Statement receiptTotals(const ProductionFilter& f); // per goods and department
db::Statement receiptRowsOf(const ProductionFilter& f, const QString& department, const QString& goods);
db::Statement receiptLedger(const ProductionFilter& f);

// ---- requisitions, returns and scraps: signed by ly_flag ----
db::Statement requisitionBills(const ProductionFilter& f);
db::Statement requisitionLines(const QString& number);
db::Statement requisitionTotals(const ProductionFilter& f);
db::Statement requisitionRowsOf(const ProductionFilter& f, const QString& department, const QString& goods);
db::Statement requisitionLedger(const ProductionFilter& f);

// ---- piece wages: product lines whose goods has a labour rate ----
db::Statement wageDetails(const ProductionFilter& f);
db::Statement wageTotals(const ProductionFilter& f);

} // namespace outsourcing
