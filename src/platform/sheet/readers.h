#pragma once

#include "platform/sheet/workbook.h"

#include <memory>

// The two formats behind WorkbookReader; each raises SheetError for a file it cannot read.
namespace sheet {

class WorkbookReader::Format {
public:
    virtual ~Format() = default;
    virtual QStringList sheetNames() const = 0;
    virtual SheetCells sheetCells(int sheetIndex) = 0;
};

namespace detail {

std::unique_ptr<WorkbookReader::Format> openXlsx(const QString& path);
std::unique_ptr<WorkbookReader::Format> openXls(const QString& path);

[[noreturn]] void failUnreadable(const QString& path, const QString& reason = QString());
// A file refused for what it asks of the reader (its size, its references), not for damage.
[[noreturn]] void failTooLarge(const QString& path, const QString& reason);

// Whether a number format (its code, or the id of a built-in one) shows a date or a time.
bool isDateFormatCode(QString code);
bool isBuiltinDateFormat(int id);
// A serial day number of a date-formatted cell as the cell's value: "yyyy-MM-dd", with
// " hh:mm:ss" only when the moment is not midnight, so that both formats give one text for one
// date. A serial outside the years 1900 to 9999 stays a number.
QVariant dateValue(double serial, bool date1904);
// The refusal of a sheet whose declared extent is past what the format or the import can take.
void checkDeclaredExtent(const QString& path, const QString& sheet, qint64 rows, qint64 columns);

} // namespace detail
} // namespace sheet
