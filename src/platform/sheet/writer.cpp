#include "platform/sheet/workbook.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <xlsxwriter.h>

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

} // namespace

void writeWorkbook(const QString& path, const QVector<SheetToWrite>& sheets) {
    const QByteArray file = path.toLocal8Bit();
    lxw_workbook* workbook = workbook_new(file.constData());
    if (!workbook) throw SheetError(QString("无法写入文件“%1”。").arg(QFileInfo(path).fileName()));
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
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR)
        throw SheetError(
            QString("无法写入文件“%1”：%2").arg(QFileInfo(path).fileName(), lxw_strerror(result)));
}

} // namespace sheet
