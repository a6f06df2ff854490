#include "platform/sheet/readers.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <cmath>
#include <zip.h>

namespace sheet::detail {

namespace {

// An open .xlsx package; every part is read whole (sheets of an import are small).
class Package {
public:
    explicit Package(const QString& path) : path_(path) {
        int error = 0;
        archive_ = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &error);
        if (!archive_) failUnreadable(path);
    }
    ~Package() {
        if (archive_) zip_discard(archive_);
    }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    bool has(const QString& part) const {
        return zip_name_locate(archive_, part.toUtf8().constData(), 0) >= 0;
    }

    QByteArray read(const QString& part) const {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat(archive_, part.toUtf8().constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            failUnreadable(path_, part);
        zip_file_t* file = zip_fopen(archive_, part.toUtf8().constData(), 0);
        if (!file) failUnreadable(path_, part);
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        if (got < 0 || zip_uint64_t(got) != stat.size) failUnreadable(path_, part);
        return bytes;
    }

    const QString& path() const { return path_; }

private:
    QString path_;
    zip_t* archive_ = nullptr;
};

void requireWellFormed(const QXmlStreamReader& xml, const Package& package, const QString& part) {
    if (xml.hasError()) failUnreadable(package.path(), part);
}

struct SheetEntry {
    QString name;
    QString part;
};

QString resolveTarget(const QString& target) {
    if (target.startsWith('/')) return target.mid(1);
    QString resolved = "xl/" + target;
    resolved.replace("/./", "/");
    return resolved;
}

QVector<SheetEntry> sheetEntries(const Package& package, bool* date1904 = nullptr) {
    const QString workbookPart = "xl/workbook.xml";
    if (!package.has(workbookPart)) failUnreadable(package.path());
    QHash<QString, QString> targets;
    const QString relsPart = "xl/_rels/workbook.xml.rels";
    if (package.has(relsPart)) {
        QXmlStreamReader xml(package.read(relsPart));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship")
                targets.insert(xml.attributes().value("Id").toString(),
                               resolveTarget(xml.attributes().value("Target").toString()));
        }
        requireWellFormed(xml, package, relsPart);
    }
    QVector<SheetEntry> entries;
    QXmlStreamReader xml(package.read(workbookPart));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"workbookPr" && date1904) {
            const auto flag = xml.attributes().value("date1904");
            *date1904 = flag == u"1" || flag == u"true";
        } else if (xml.name() == u"sheet") {
            QString relation;
            for (const QXmlStreamAttribute& attribute : xml.attributes())
                if (attribute.name() == u"id") relation = attribute.value().toString();
            entries.append({xml.attributes().value("name").toString(), targets.value(relation)});
        }
    }
    requireWellFormed(xml, package, workbookPart);
    return entries;
}

// The text of the element the reader stands on, with the runs of rich text joined and the
// phonetic guides left out.
QString stringItem(QXmlStreamReader& xml) {
    QString text;
    int depth = 1;
    bool phonetic = false;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == u"rPh") phonetic = true;
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == u"rPh") phonetic = false;
        } else if (xml.isCharacters() && !phonetic) {
            text += xml.text();
        }
    }
    return text;
}

QStringList sharedStrings(const Package& package) {
    const QString part = "xl/sharedStrings.xml";
    QStringList strings;
    if (!package.has(part)) return strings;
    QXmlStreamReader xml(package.read(part));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si") strings << stringItem(xml);
    }
    requireWellFormed(xml, package, part);
    return strings;
}

bool isDateFormatCode(QString code) {
    static const QRegularExpression quoted(R"("[^"]*"|\[[^\]]*\]|\\.|_.|\*.)");
    code.remove(quoted);
    code = code.toLower();
    return code.contains('y') || code.contains('d') || code.contains('h') || code.contains('s') ||
           code.contains(QString::fromUtf8("年")) || code.contains(QString::fromUtf8("日"));
}

bool isBuiltinDateFormat(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// For each cell style index: whether its number format shows a date or time.
QVector<bool> dateStyles(const Package& package) {
    const QString part = "xl/styles.xml";
    QVector<bool> styles;
    if (!package.has(part)) return styles;
    QHash<int, QString> customFormats;
    QXmlStreamReader xml(package.read(part));
    bool inCellFormats = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"numFmt")
                customFormats.insert(xml.attributes().value("numFmtId").toInt(),
                                     xml.attributes().value("formatCode").toString());
            else if (xml.name() == u"cellXfs")
                inCellFormats = true;
            else if (xml.name() == u"xf" && inCellFormats) {
                const int id = xml.attributes().value("numFmtId").toInt();
                styles.append(customFormats.contains(id) ? isDateFormatCode(customFormats.value(id))
                                                         : isBuiltinDateFormat(id));
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellFormats = false;
        }
    }
    requireWellFormed(xml, package, part);
    return styles;
}

QString dateText(double serial, bool date1904) {
    const QDate origin = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    qint64 days = qint64(std::floor(serial));
    // The 1900 system counts a 29 February 1900 that never was.
    if (!date1904 && serial < 61) days += 1;
    const qint64 seconds = qRound64((serial - std::floor(serial)) * 86400.0);
    const QDateTime moment = QDateTime(origin.addDays(days), QTime(0, 0)).addSecs(seconds);
    if (moment.time() == QTime(0, 0)) return moment.date().toString("yyyy-MM-dd");
    return moment.toString("yyyy-MM-dd hh:mm:ss");
}

// "BC12" -> column 54 (zero-based), row 11 (zero-based); false when it is no reference.
bool parseReference(QStringView reference, int& row, int& column) {
    int i = 0;
    column = 0;
    while (i < reference.size() && reference[i].isLetter()) {
        column = column * 26 + (reference[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    if (i == 0 || i == reference.size()) return false;
    bool ok = false;
    row = reference.mid(i).toInt(&ok) - 1;
    column -= 1;
    return ok && row >= 0 && column >= 0;
}

} // namespace

QStringList xlsxSheetNames(const QString& path) {
    Package package(path);
    QStringList names;
    for (const SheetEntry& entry : sheetEntries(package))
        names << entry.name;
    return names;
}

SheetCells xlsxSheetCells(const QString& path, int sheetIndex) {
    Package package(path);
    bool date1904 = false;
    const QVector<SheetEntry> entries = sheetEntries(package, &date1904);
    if (sheetIndex < 0 || sheetIndex >= entries.size()) failUnreadable(path, "没有工作表");
    const SheetEntry& entry = entries.at(sheetIndex);
    if (entry.part.isEmpty() || !package.has(entry.part)) failUnreadable(path, entry.name);
    const QStringList strings = sharedStrings(package);
    const QVector<bool> dates = dateStyles(package);

    SheetCells cells;
    cells.name = entry.name;
    QXmlStreamReader xml(package.read(entry.part));
    int nextRow = 0;
    int nextColumn = 0;
    int width = 0;
    constexpr int sanityLimit = 1 << 20; // the format's own row limit
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"row") {
            bool ok = false;
            const int number = xml.attributes().value("r").toInt(&ok);
            nextRow = ok && number > 0 ? number - 1 : nextRow;
            nextColumn = 0;
            if (nextRow >= sanityLimit) failUnreadable(path, entry.name);
            ++nextRow;
        } else if (xml.name() == u"c") {
            const QXmlStreamAttributes attributes = xml.attributes();
            int row = nextRow - 1;
            int column = nextColumn;
            if (attributes.hasAttribute("r") && !parseReference(attributes.value("r"), row, column))
                failUnreadable(path, entry.name);
            if (row < 0 || row >= sanityLimit || column >= 16384) failUnreadable(path, entry.name);
            nextColumn = column + 1;
            const QString type = attributes.value("t").toString();
            const int style = attributes.value("s").toInt();
            QString raw;
            bool hasValue = false;
            // Read the cell's children: <v> for values, <is> for inline strings.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == u"c") break;
                if (xml.isStartElement() && xml.name() == u"v") {
                    raw = xml.readElementText();
                    hasValue = true;
                } else if (xml.isStartElement() && xml.name() == u"is") {
                    raw = stringItem(xml);
                    hasValue = true;
                }
            }
            if (!hasValue) continue;
            QVariant value;
            if (type == u"s") {
                bool ok = false;
                const int index = raw.toInt(&ok);
                if (!ok || index < 0 || index >= strings.size()) failUnreadable(path, entry.name);
                value = strings.at(index);
            } else if (type == u"inlineStr" || type == u"str") {
                value = raw;
            } else if (type == u"e") {
                continue; // an error value reads as empty
            } else if (type == u"b") {
                value = raw.trimmed() == u"1" ? 1.0 : 0.0;
            } else {
                bool ok = false;
                const double number = raw.toDouble(&ok);
                if (!ok) failUnreadable(path, entry.name);
                value = style >= 0 && style < dates.size() && dates.at(style)
                            ? QVariant(dateText(number, date1904))
                            : QVariant(number);
            }
            if (cells.rows.size() <= row) cells.rows.resize(row + 1);
            QVector<QVariant>& cellsOfRow = cells.rows[row];
            if (cellsOfRow.size() <= column) cellsOfRow.resize(column + 1);
            cellsOfRow[column] = value;
            width = std::max(width, column + 1);
        }
    }
    requireWellFormed(xml, package, entry.name);
    for (QVector<QVariant>& row : cells.rows)
        row.resize(width);
    return cells;
}

} // namespace sheet::detail
