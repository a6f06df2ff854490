#include "platform/sheet/workbook.h"

#include "platform/os/replacingfile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <cerrno>
#include <cmath>
#include <memory>
#include <xlsxwriter.h>
#include <zip.h>

namespace sheet {

namespace {

// The largest number a spreadsheet program keeps (Excel's own bound).
constexpr double largestNumber = 9.99999999999999e307;

bool isNumber(const QVariant& value) {
    const int type = value.typeId();
    return type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong ||
           type == QMetaType::UInt || type == QMetaType::ULongLong;
}

// Column 0 is "A".
QString columnLetters(int column) {
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar('A' + (n - 1) % 26));
    return letters;
}

// Characters that no XML part can hold, not even escaped as a character reference: the
// noncharacters U+FFFE and U+FFFF and halves of a surrogate pair that stand alone. (The
// control characters below U+0020 the library writes as "_xHHHH_", which readers decode.)
bool isUnwritable(const QString& text, qsizetype at) {
    const char16_t c = text.at(at).unicode();
    if (c == 0xFFFE || c == 0xFFFF) return true;
    if (QChar::isHighSurrogate(c)) return at + 1 >= text.size() || !text.at(at + 1).isLowSurrogate();
    if (QChar::isLowSurrogate(c)) return at == 0 || !text.at(at - 1).isHighSurrogate();
    return false;
}

// What the writer had to change in the values to write them, told to the user after the export:
// each kind once, with how many cells and where the first is.
class Changes {
public:
    enum Kind { Unwritable, Nul, TooLong, NotFinite, TooLarge, KindCount };

    void at(const QString& sheet, lxw_row_t row, int column) {
        sheet_ = sheet;
        row_ = row;
        column_ = column;
    }
    void count(Kind kind) {
        if (counts_[kind]++ == 0)
            first_[kind] = QString("工作表“%1”的%2%3").arg(sheet_, columnLetters(column_)).arg(row_ + 1);
    }

    QStringList notes() const {
        static const char* const what[KindCount] = {
            "%1个单元格的文字含有工作簿不能保存的字符（如U+FFFE），这些字符已去掉",
            "%1个单元格的文字含有空字符（U+0000），这些字符已去掉",
            "%1个单元格的文字超过工作簿每格32767个字符的上限，已截断为32767个字符",
            "%1个单元格的数值不是有限的数（NaN或无穷大），已写成空单元格",
            "%1个单元格的数值超出了工作簿能保存的范围（±9.99999999999999E+307），已写成文字",
        };
        QStringList notes;
        for (int kind = 0; kind < KindCount; ++kind)
            if (counts_[kind] > 0)
                notes << QString::fromUtf8(what[kind]).arg(counts_[kind]) + "（第一处在" + first_[kind] +
                             "）";
        return notes;
    }

private:
    QString sheet_;
    lxw_row_t row_ = 0;
    int column_ = 0;
    int counts_[KindCount] = {};
    QString first_[KindCount];
};

// A text as the format can hold it: without NULs (which would end the text the library is
// given) and unwritable characters, "_xHHHH_" written as itself (the format's own escape would
// read it as one character otherwise), and at most the format's 32,767 characters.
QByteArray writableText(const QString& text, Changes& changes) {
    static const QRegularExpression escape("_(x[0-9A-Fa-f]{4}_)");
    constexpr qsizetype longest = 32767;
    bool plain = text.size() <= longest;
    for (qsizetype i = 0; plain && i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        plain = c != 0 && c != u'_' && (c < 0xD800 || (c > 0xDFFF && c < 0xFFFE));
    }
    if (plain) return text.toUtf8(); // nearly every text: nothing to change
    bool unwritable = false, nul = false;
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).unicode() == 0) {
            nul = true;
        } else if (isUnwritable(text, i)) {
            unwritable = true;
        } else {
            kept += text.at(i);
        }
    }
    if (nul) changes.count(Changes::Nul);
    if (unwritable) changes.count(Changes::Unwritable);
    if (kept.size() > longest) {
        // A surrogate pair is not split.
        kept.truncate(kept.at(longest - 1).isHighSurrogate() ? longest - 1 : longest);
        changes.count(Changes::TooLong);
    }
    if (kept.contains(escape)) kept.replace(escape, "_x005F_\\1");
    return kept.toUtf8();
}

// Sheet names may not hold []:*?/\, nor begin or end with an apostrophe, and are at most 31
// characters, unique in any letter case.
QString sheetNameFor(const QString& wanted, int index, QSet<QString>& taken) {
    QString name;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const QChar c = wanted.at(i);
        if (c.unicode() < 0x20 || isUnwritable(wanted, i) || QString("[]:*?/\\").contains(c))
            name += '_';
        else
            name += c;
    }
    name = name.left(name.size() > 31 && name.at(30).isHighSurrogate() ? 30 : 31);
    if (name.startsWith('\'')) name[0] = '_';
    if (name.endsWith('\'')) name[name.size() - 1] = '_';
    if (name.trimmed().isEmpty()) name = QString("Sheet%1").arg(index + 1);
    const QString base = name.left(28);
    for (int n = 2; taken.contains(name.toLower()); ++n)
        name = base + QString("(%1)").arg(n);
    taken.insert(name.toLower());
    return name;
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

QStringList writeWorkbook(const QString& path, const QVector<SheetToWrite>& sheets) {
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
    lxw_format* dateFormat = workbook_add_format(workbook);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    lxw_format* momentFormat = workbook_add_format(workbook);
    format_set_num_format(momentFormat, "yyyy-mm-dd hh:mm:ss");
    Changes changes;
    // A value the library refuses ends the export, so that nothing is left out without a word.
    lxw_error refused = LXW_NO_ERROR;
    const auto check = [&refused](lxw_error outcome) {
        if (outcome != LXW_NO_ERROR && refused == LXW_NO_ERROR) refused = outcome;
    };
    for (int s = 0; s < sheets.size() && refused == LXW_NO_ERROR; ++s) {
        const SheetToWrite& sheet = sheets.at(s);
        const QString sheetName = sheetNameFor(sheet.name, s, taken);
        const QByteArray name = sheetName.toUtf8();
        lxw_worksheet* worksheet = workbook_add_worksheet(workbook, name.constData());
        if (!worksheet) {
            check(LXW_ERROR_SHEETNAME_ALREADY_USED);
            break;
        }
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
            for (int c = 0; c < sheet.header.size(); ++c) {
                changes.at(sheetName, row, c);
                check(worksheet_write_string(worksheet, row, lxw_col_t(c),
                                             writableText(sheet.header.at(c), changes).constData(), heading));
            }
            ++row;
        }
        for (const QVector<QVariant>& values : sheet.rows) {
            for (int c = 0; c < values.size(); ++c) {
                const QVariant& value = values.at(c);
                if (value.isNull()) continue;
                changes.at(sheetName, row, c);
                if (isNumber(value)) {
                    const double number = value.toDouble();
                    // The library would write "NAN" or "INF", which no program reads as a number.
                    if (!std::isfinite(number)) {
                        changes.count(Changes::NotFinite);
                        continue;
                    }
                    // Past the largest number a spreadsheet takes, the library's sixteen digits round
                    // up past the largest double: no program reads it back as a number.
                    if (std::fabs(number) > largestNumber) {
                        changes.count(Changes::TooLarge);
                        check(worksheet_write_string(worksheet, row, lxw_col_t(c),
                                                     QByteArray::number(number, 'g', 17).constData(),
                                                     nullptr));
                        continue;
                    }
                    check(
                        worksheet_write_number(worksheet, row, lxw_col_t(c), number, columnFormats.value(c)));
                } else if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
                    const QDateTime moment = value.typeId() == QMetaType::QDate
                                                 ? QDateTime(value.toDate(), QTime(0, 0))
                                                 : value.toDateTime();
                    lxw_datetime written{moment.date().year(),   moment.date().month(),
                                         moment.date().day(),    moment.time().hour(),
                                         moment.time().minute(), double(moment.time().second())};
                    check(worksheet_write_datetime(worksheet, row, lxw_col_t(c), &written,
                                                   value.typeId() == QMetaType::QDate ? dateFormat
                                                                                      : momentFormat));
                } else {
                    const QString text = value.toString();
                    if (text.isEmpty()) continue;
                    const QByteArray written = writableText(text, changes);
                    if (!written.isEmpty())
                        check(worksheet_write_string(worksheet, row, lxw_col_t(c), written.constData(),
                                                     nullptr));
                }
            }
            ++row;
            if (refused != LXW_NO_ERROR) break;
        }
    }
    errno = 0;
    const lxw_error result = workbook_close(workbook);
    // The library keeps the system's reason to itself; what errno still holds of a full disk is
    // trusted, anything else is found out from the folder and the disk.
    int error = errno;
    if (error != ENOSPC && error != EDQUOT && error != EFBIG) error = 0;
    try {
        if (refused == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
            replacing->fail(0, QString("数据超过工作表的%1行或%2列").arg(LXW_ROW_MAX).arg(LXW_COL_MAX));
        if (refused != LXW_NO_ERROR) replacing->fail(0, QString::fromUtf8(lxw_strerror(refused)));
        if (result != LXW_NO_ERROR) replacing->fail(error, QString::fromUtf8(lxw_strerror(result)));
        // The library does not see every failed write (a full disk half way leaves a cut file
        // and no error): the package must open whole before it takes the target's place.
        if (!isWholePackage(file)) replacing->fail(error, "写成的文件不完整");
        replacing->commit();
    } catch (const os::FileWriteError& failure) {
        throw SheetError(failure.message());
    }
    return changes.notes();
}

} // namespace sheet
