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

} // namespace detail
} // namespace sheet
