#pragma once

#include <QString>

class QComboBox;

namespace forms {

class Conditions;

// The warehouse binding: with "操作员与仓库绑定" on, an operator outside the administrator role
// works only with the warehouses whose operator list names the operator.
bool warehouseBound();

// Fills a warehouse box from jxc_ckxx in id order: under the binding only the operator's
// warehouses; otherwise every warehouse, after "所有仓库" (code "-1") when allItem is true.
// The first item is selected.
void fillWarehouseCombo(QComboBox* combo, bool allItem);

// Under the binding, keeps only rows whose warehouse column names one of the operator's
// warehouses; adds nothing otherwise.
void restrictToOperatorWarehouses(Conditions& conditions, const QString& warehouseColumn);

} // namespace forms
