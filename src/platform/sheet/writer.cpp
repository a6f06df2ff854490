#include "platform/sheet/workbook.h"

#include "platform/os/replacingfile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <cerrno>
#include <memory>
#include <xlsxwriter.h>
#include <zip.h>

namespace sheet {

namespace {

// Sheet names may not hold []:*?/\ and are at most 31 characters, unique in any letter case.
QString sheetNameFor(const QString& wanted, int index, QSet<QString>& taken) {
    QString name = wanted;
    for (QChar& c : name)
        if (QString("[]:*?/\\").contains(c)) c = '_';
    name = name.left(31);
    if (name.trimmed().isEmpty()) name = QString("Sheet%1").arg(index + 1);
    const QString base = name.left(28);
    for (int n = 2; taken.contains(name.toLower()); ++n)
        name = base + QString("(%1)").arg(n);
    taken.insert(name.toLower());
    return name;
}

bool isNumber(const QVariant& value) {
    const int type = value.typeId();
    return type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong ||
           type == QMetaType::UInt || type == QMetaType::ULongLong;
}

// Whether a written package opens and each of its XML parts reads to its end: the library
// writes the parts through temporary files and does not see a write to them fail, so a full
// disk can leave a package that is whole as a zip and holds cut parts.
bool isWholePackage(const QByteArray& file) {
    int error = 0;
    zip_t* archive = zip_open(file.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) return false;
    bool whole = zip_get_num_entries(archive, 0) > 0;
    for (zip_int64_t i = 0; whole && i < zip_get_num_entries(archive, 0); ++i) {
        zip_file_t* part = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!part) {
            whole = false;
            break;
        }
        QByteArray bytes;
        char buffer[64 * 1024];
        zip_int64_t got;
        while ((got = zip_fread(part, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, qsizetype(got));
        whole = got == 0;
        zip_fclose(part);
        const QByteArray name = zip_get_name(archive, zip_uint64_t(i), 0);
        if (whole && (name.endsWith(".xml") || name.endsWith(".rels"))) {
            QXmlStreamReader xml(bytes);
            while (!xml.atEnd())
                xml.readNext();
            whole = !xml.hasError();
        }
    }
    zip_discard(archive);
    return whole;
}

} // namespace

void writeWorkbook(const QString& path, const QVector<SheetToWrite>& sheets) {
    // Written beside the target and put in its place only when whole: a full disk or a failure
    // half way leaves an older file of that name as it was.
    std::unique_ptr<os::ReplacingFile> replacing;
    try {
        replacing = std::make_unique<os::ReplacingFile>(path);
    } catch (const os::FileWriteError& error) {
        throw SheetError(error.message());
    }
    const QByteArray file = QFile::encodeName(replacing->temporaryPath());
    lxw_workbook* workbook = workbook_new(file.constData());
    if (!workbook) throw SheetError(os::fileWriteFailure(path, 0, "无法建立工作簿"));
    QSet<QString> taken;
    QHash<QString, lxw_format*> formats;
    lxw_format* heading = workbook_add_format(workbook);
    format_set_bold(heading);
    for (int s = 0; s < sheets.size(); ++s) {
        const SheetToWrite& sheet = sheets.at(s);
        const QByteArray name = sheetNameFor(sheet.name, s, taken).toUtf8();
        lxw_worksheet* worksheet = workbook_add_worksheet(workbook, name.constData());
        QVector<lxw_format*> columnFormats;
        for (const QString& code : sheet.numberFormats) {
            if (code.isEmpty()) {
                columnFormats << nullptr;
                continue;
            }
            if (!formats.contains(code)) {
                lxw_format* format = workbook_add_format(workbook);
                format_set_num_format(format, code.toUtf8().constData());
                formats.insert(code, format);
            }
            columnFormats << formats.value(code);
        }
        lxw_row_t row = 0;
        if (!sheet.header.isEmpty()) {
            for (int c = 0; c < sheet.header.size(); ++c)
                worksheet_write_string(worksheet, row, lxw_col_t(c), sheet.header.at(c).toUtf8().constData(),
                                       heading);
            ++row;
        }
        for (const QVector<QVariant>& values : sheet.rows) {
            for (int c = 0; c < values.size(); ++c) {
                const QVariant& value = values.at(c);
                if (value.isNull()) continue;
                if (isNumber(value)) {
                    worksheet_write_number(worksheet, row, lxw_col_t(c), value.toDouble(),
                                           columnFormats.value(c));
                } else {
                    const QString text = value.toString();
                    if (!text.isEmpty())
                        worksheet_write_string(worksheet, row, lxw_col_t(c), text.toUtf8().constData(),
                                               nullptr);
                }
            }
            ++row;
        }
    }
    errno = 0;
    const lxw_error result = workbook_close(workbook);
    // The library keeps the system's reason to itself; what errno still holds of a full disk is
    // trusted, anything else is found out from the folder and the disk.
    int error = errno;
    if (error != ENOSPC && error != EDQUOT && error != EFBIG) error = 0;
    try {
        if (result != LXW_NO_ERROR) replacing->fail(error, QString::fromUtf8(lxw_strerror(result)));
        // The library does not see every failed write (a full disk half way leaves a cut file
        // and no error): the package must open whole before it takes the target's place.
        if (!isWholePackage(file)) replacing->fail(error, "写成的文件不完整");
        replacing->commit();
    } catch (const os::FileWriteError& failure) {
        throw SheetError(failure.message());
    }
}

} // namespace sheet
