#pragma once

#include "platform/sheet/workbook.h"

#include <QString>
#include <QVector>

namespace masterdata {

// The empty workbooks of 模板文件/ that the goods, customer, supplier and auxiliary-unit imports
// offer, headed with the titles the imports read.
struct ImportTemplate {
    QString file; // "商品信息模板.xlsx"
    sheet::SheetToWrite sheet;
};
QVector<ImportTemplate> importTemplates();

} // namespace masterdata
