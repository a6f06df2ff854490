#pragma once

#include "platform/db/statement.h"

#include <QString>

namespace business {

// Look-ups of the forms: defaults of a new document, prices, units and the shared partner lists.

// Lists of operators, employees, suppliers and customers follow the operator's warehouses only
// with the binding switch on, and never for the administrator role.
bool warehouseBindingApplies();
// Adds " and (<warehouseColumn> is all warehouses or one that lists the operator)" with its bound
// value to a select that has a where clause.
void addWarehouseBinding(db::Statement& select, const QString& warehouseColumn);

// Defaults for a new document; empty when there is no row.
QString getDefaultSupplierCode();
QString getDefaultSupplierName();
QString getDefaultCustomerCode();
QString getDefaultCustomerName();
QString getDefaultWarehouseCode();
QString getDefaultWarehouseName();
QString getDefaultUserName();

// The proposed sale price of the goods for the customer, rounded to the amount places.
QString getCustomerPrice(const QString& customerCode, const QString& goodsCode);
// The same price with where it was found: the customer's quotation, the last sale to the
// customer, the price level of the customer's type, or the goods' own sale price.
struct CustomerPrice {
    enum class Source { Quotation, LastSale, LevelPrice, GoodsPrice };
    QString price;
    Source source = Source::GoodsPrice;
};
CustomerPrice findCustomerPrice(const QString& customerCode, const QString& goodsCode);
// The quotations a line dialog lists beside the goods: the partner's rows for the goods with
// their date, price and note (kb_bjrq, kb_bj, kb_note of a customer; gb_bjrq, gb_bj, gb_note of
// a supplier), the quoting employee's u_name and the goods' preset prices g_jj and g_sj. At most
// ten: the newest, or the first ten by id. Rows whose goods or employee is gone are left out.
enum class QuotedBy { Customer, Supplier };
enum class QuotationOrder { NewestFirst, FirstSaved };
db::Statement quotationList(QuotedBy partner, const QString& partnerCode, const QString& goodsCode,
                            QuotationOrder order);
// The customer's type, "1000" when it has none.
QString getCustomerType(const QString& customerCode);
// How many base units one unit holds; 1 for the base unit.
double getUnitFactor(const QString& goodsCode, const QString& unitName);
QString getUnitBarcode(const QString& goodsCode, const QString& unitName);
QString getImportFieldId(const QString& fieldName, const QString& tableName);

// The handler's purchase and sale counters; in the caller's transaction.
void incUserPurchaseCount(const QString& employeeCode);
void incUserSalesCount(const QString& employeeCode);
// Adds the region when no region of that name exists.
void ensureZone(const QString& regionName);

// The shared supplier and customer queries Q_Ghsxx and Q_Khxx.
void openSupplierQuery();
void openCustomerQuery();
void openSupplierList();
void openCustomerList();

} // namespace business
