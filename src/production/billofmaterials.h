#pragma once

#include "platform/db/statement.h"

#include <QSet>
#include <QString>

namespace production {

// The bill of materials (jxc_plxx): for a product, the goods one unit of it takes and the
// warehouse each is drawn from; for a raw material, the goods one unit of it yields and where
// they are received.

// The warehouse a new bill row takes unless the operator chooses one: the materials warehouse of
// a new database.
inline constexpr const char* defaultMaterialsWarehouse = "100002";

// "2" for a product of type 原材料 (its rows are outputs of a decomposition), else "1".
QString billFlagOf(const QString& product);

// Which goods a list of the bills offers: "1" product bills (成品 and 半成品), "2" decompositions
// (原材料); the browser also lists 成品 or 半成品 alone.
enum class ProductTypes { FinishedAndSemi, Finished, Semi, Raw };

// The browser's product list: goods not forbidden nor reserved whose code, mnemonic or name
// contains the keyword, of the types, by code.
db::Statement productListStatement(ProductTypes types, const QString& keyword);
// The product's bill rows in id order with the material's and the warehouse's names.
db::Statement billRowsStatement(const QString& product);
// The editor's candidates: goods offered for the bill kind ("1" materials of type 原材料 or 半成品,
// "2" outputs of type 成品 or 半成品), not forbidden nor reserved, not yet in the product's bill;
// with a class code only that class's goods, by code descending, else by code ascending.
db::Statement candidateStatement(const QString& product, const QString& billKind, const QString& classCode);
// The same list's condition over jxc_goods g, for a paged fetch.
db::Statement candidateCondition(const QString& product, const QString& billKind);

// A bill row as the line dialog writes it.
struct BillRow {
    QString product;
    QString material;
    QString warehouse;
    double quantity = 0;
    QString note;
};
// Appends the row with the product's flag; refuses a quantity not above 0. One transaction.
qlonglong addBillRow(const BillRow& row);
// A row made without the line dialog: quantity 1 in the materials warehouse.
qlonglong addBillRowDirectly(const QString& product, const QString& material);
// Changes a row's quantity, warehouse and (withNote) note; refuses a quantity not above 0.
void updateBillRow(qlonglong id, double quantity, const QString& warehouse, const QString& note,
                   bool withNote);
void deleteBillRow(qlonglong id);

// The test of one spreadsheet row of the import: the mark ("0" importable, "2" not), the message
// and the warehouse code found for the name. existing holds the materials the product's bill had
// when the file was read, so that one material twice in a file is imported twice.
struct ImportTest {
    bool importable = true;
    QString message;
    QString warehouse;
    double quantity = 0;
};
ImportTest testImportRow(const QSet<QString>& existing, const QString& code, const QString& quantity,
                         const QString& warehouseName);
QSet<QString> billMaterials(const QString& product);

} // namespace production
