#include "platform/sheet/readers.h"

#include <freexl.h>

namespace sheet::detail {

namespace {

class XlsFile {
public:
    explicit XlsFile(const QString& path) : path_(path) {
        if (freexl_open(path.toLocal8Bit().constData(), &handle_) != FREEXL_OK) {
            handle_ = nullptr;
            failUnreadable(path);
        }
        unsigned int password = 0;
        if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
            password == FREEXL_BIFF_OBFUSCATED)
            failUnreadable(path, "文件有密码保护");
    }
    ~XlsFile() {
        if (handle_) freexl_close(handle_);
    }
    XlsFile(const XlsFile&) = delete;
    XlsFile& operator=(const XlsFile&) = delete;

    int sheetCount() const {
        unsigned int count = 0;
        if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) failUnreadable(path_);
        return int(count);
    }
    QString sheetName(int index) const {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle_, static_cast<unsigned short>(index), &name) != FREEXL_OK ||
            !name)
            failUnreadable(path_);
        return QString::fromUtf8(name);
    }
    const void* handle() const { return handle_; }
    const QString& path() const { return path_; }

private:
    QString path_;
    const void* handle_ = nullptr;
};

} // namespace

QStringList xlsSheetNames(const QString& path) {
    XlsFile file(path);
    QStringList names;
    const int count = file.sheetCount();
    for (int i = 0; i < count; ++i)
        names << file.sheetName(i);
    return names;
}

SheetCells xlsSheetCells(const QString& path, int sheetIndex) {
    XlsFile file(path);
    if (sheetIndex < 0 || sheetIndex >= file.sheetCount()) failUnreadable(path, "没有工作表");
    SheetCells cells;
    cells.name = file.sheetName(sheetIndex);
    if (freexl_select_active_worksheet(file.handle(), static_cast<unsigned short>(sheetIndex)) != FREEXL_OK)
        failUnreadable(path, cells.name);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(file.handle(), &rows, &columns) != FREEXL_OK)
        failUnreadable(path, cells.name);
    cells.rows.reserve(int(rows));
    for (unsigned int r = 0; r < rows; ++r) {
        QVector<QVariant> row(columns);
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(file.handle(), r, c, &cell) != FREEXL_OK)
                failUnreadable(path, cells.name);
            switch (cell.type) {
            case FREEXL_CELL_INT:
                row[c] = double(cell.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                row[c] = cell.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                row[c] = QString::fromUtf8(cell.value.text_value);
                break;
            default:
                break;
            }
        }
        cells.rows.append(std::move(row));
    }
    return cells;
}

} // namespace sheet::detail
