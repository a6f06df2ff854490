#pragma once

#include "platform/sheet/workbook.h"

// The two readers behind sheetNames and readSheetCells; each raises SheetError for a file it
// cannot read.
namespace sheet::detail {

QStringList xlsxSheetNames(const QString& path);
SheetCells xlsxSheetCells(const QString& path, int sheetIndex);
QStringList xlsSheetNames(const QString& path);
SheetCells xlsSheetCells(const QString& path, int sheetIndex);

[[noreturn]] void failUnreadable(const QString& path, const QString& reason = QString());

} // namespace sheet::detail
