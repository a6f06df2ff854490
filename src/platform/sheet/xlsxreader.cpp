#include "platform/sheet/readers.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#include <zip.h>

namespace sheet::detail {

namespace {

QString megabytes(qint64 bytes) {
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

class Package;

// What an XML part may hold, checked on its bytes before the XML reader sees them: its
// elements, the attributes of one element, the depth of the elements, the length of one run of text, of a
// tag, an attribute's value, a comment and a processing instruction, and no document type (a
// workbook's parts have none; its entities could expand without end). The XML reader takes
// each of these as one piece, so a bound on each keeps what one piece costs in proportion.
class XmlGuard {
public:
    // Empty while the bytes keep inside the limits; else the reason.
    const QString& refusal() const { return refusal_; }

    void scan(const char* data, qint64 size) {
        for (qint64 i = 0; i < size && refusal_.isEmpty();) {
            // Runs of text and of an attribute's value are passed over whole: most of a part's
            // bytes are in them.
            if (state_ == State::Text || state_ == State::Quoted) {
                const char end = state_ == State::Text ? '<' : quote_;
                const void* found = std::memchr(data + i, end, size_t(size - i));
                const qint64 run = found ? static_cast<const char*>(found) - (data + i) : size - i;
                if (run > 0) {
                    if (state_ == State::Text) {
                        if ((text_ += run) > textBytes)
                            refuse(QString("一段文字超过%1个字符").arg(limits::cellText));
                    } else {
                        markup_ += run;
                        if ((value_ += run) > limits::xmlAttributeBytes)
                            refuse(QString("一个属性的值超过%1 KB").arg(limits::xmlAttributeBytes >> 10));
                    }
                    previous_ = data[i + run - 1];
                    i += run;
                    continue;
                }
            }
            step(data[i++]);
        }
    }

private:
    enum class State { Text, Open, Tag, Quoted, EndTag, Bang, Skip };
    static constexpr qint64 textBytes = qint64(limits::cellText) * 8; // "&#x4E2D;" is eight bytes

    void refuse(const QString& reason) { refusal_ = reason; }

    void step(char c) {
        switch (state_) {
        case State::Text:
            if (c == '<') {
                state_ = State::Open;
                text_ = 0;
                markup_ = 1;
            } else if (++text_ > textBytes) {
                refuse(QString("一段文字超过%1个字符").arg(limits::cellText));
            }
            break;
        case State::Open:
            ++markup_;
            if (c == '/') {
                state_ = State::EndTag;
            } else if (c == '?') {
                skipUntil("?>", limits::xmlMarkupBytes, markupRefusal("处理指令"));
            } else if (c == '!') {
                state_ = State::Bang;
                bang_.clear();
            } else {
                state_ = State::Tag;
                attributes_ = 0;
                declarations_ = 0;
                prefixedAttributes_ = 0;
                name_.clear();
                prefixed_ = false;
                if (++depth_ > limits::xmlDepth) refuse(QString("元素嵌套超过%1层").arg(limits::xmlDepth));
                if (++elements_ > limits::xmlElements)
                    refuse(QString("元素超过%1个").arg(limits::xmlElements));
            }
            break;
        case State::Tag:
            if (++markup_ > limits::xmlTagBytes) {
                refuse(QString("一个元素的标记超过%1 MB").arg(limits::xmlTagBytes >> 20));
            } else if (c == '"' || c == '\'') {
                state_ = State::Quoted;
                quote_ = c;
                value_ = 0;
            } else if (c == '=') {
                if (++attributes_ > limits::xmlAttributes)
                    refuse(QString("一个元素的属性超过%1个").arg(limits::xmlAttributes));
                if (name_.startsWith("xmlns"))
                    ++declarations_;
                else if (prefixed_)
                    ++prefixedAttributes_;
                name_.clear();
                prefixed_ = false;
            } else if (c == '>') {
                startTagRead(previous_ == '/');
                state_ = State::Text;
            } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                name_.clear();
                prefixed_ = false;
            } else {
                if (name_.size() < 5) name_ += c;
                if (c == ':') prefixed_ = true;
            }
            break;
        case State::Quoted:
            if (c == quote_) {
                state_ = State::Tag;
                name_.clear();
                prefixed_ = false;
            } else if (++value_ > limits::xmlAttributeBytes) {
                refuse(QString("一个属性的值超过%1 KB").arg(limits::xmlAttributeBytes >> 10));
            }
            ++markup_;
            break;
        case State::EndTag:
            if (c == '>') {
                --depth_;
                endTagRead();
                state_ = State::Text;
            } else if (++markup_ > limits::xmlTagBytes) {
                refuse(QString("一个元素的标记超过%1 MB").arg(limits::xmlTagBytes >> 20));
            }
            break;
        case State::Bang:
            bang_ += c;
            if (bang_ == "--") {
                skipUntil("-->", limits::xmlMarkupBytes, markupRefusal("注释"));
            } else if (bang_ == "[CDATA[") {
                skipUntil("]]>", textBytes, QString("一段文字超过%1个字符").arg(limits::cellText));
            } else if (!QByteArray("--").startsWith(bang_) && !QByteArray("[CDATA[").startsWith(bang_)) {
                refuse("含有文档类型定义");
            }
            break;
        case State::Skip:
            seen_[0] = seen_[1];
            seen_[1] = seen_[2];
            seen_[2] = c;
            if (std::memcmp(seen_ + 3 - endLength_, end_, size_t(endLength_)) == 0) {
                state_ = State::Text;
            } else if (++skipped_ > skipLimit_) {
                refuse(skipRefusal_);
            }
            break;
        }
        previous_ = c;
    }

    // The XML reader looks each element's name (and each prefixed attribute's) up through the
    // namespace declarations in scope, and compares each attribute with those before it: what a
    // start tag costs it is counted, and the sum over a part is bounded.
    void startTagRead(bool empty) {
        inScope_ += declarations_;
        declared_.push_back(declarations_);
        work_ += (1 + prefixedAttributes_) * inScope_ + qint64(attributes_) * (attributes_ + 1) / 2;
        if (inScope_ > limits::xmlNamespaces)
            refuse(QString("在用的命名空间声明超过%1个").arg(limits::xmlNamespaces));
        else if (work_ > limits::xmlWork)
            refuse(QString("元素的命名空间和属性过多（超过%1）").arg(limits::xmlWork));
        if (empty) {
            --depth_;
            endTagRead();
        }
    }
    void endTagRead() {
        if (declared_.empty()) return;
        inScope_ -= declared_.back();
        declared_.pop_back();
    }

    static QString markupRefusal(const char* what) {
        return QString("一段%1超过%2 KB").arg(QString::fromUtf8(what)).arg(limits::xmlMarkupBytes >> 10);
    }

    // Passes over a comment, a processing instruction or a CDATA section up to `end`, which
    // may be at most `limit` bytes long (else refused with `refusal`).
    void skipUntil(const char* end, qint64 limit, const QString& refusal) {
        state_ = State::Skip;
        end_ = end;
        endLength_ = int(std::strlen(end));
        std::memset(seen_, 0, sizeof seen_);
        skipped_ = 0;
        skipLimit_ = limit;
        skipRefusal_ = refusal;
    }

    State state_ = State::Text;
    int depth_ = 0;
    int attributes_ = 0;
    int declarations_ = 0;
    int prefixedAttributes_ = 0;
    QByteArray name_; // the first characters of the attribute's name being read
    bool prefixed_ = false;
    qint64 inScope_ = 0;
    std::vector<int> declared_; // the namespace declarations of each open element
    qint64 work_ = 0;
    qint64 elements_ = 0;
    qint64 text_ = 0;
    qint64 markup_ = 0;
    qint64 value_ = 0;
    char quote_ = 0;
    char previous_ = 0;
    QByteArray bang_;
    const char* end_ = "";
    int endLength_ = 0;
    char seen_[3] = {};
    qint64 skipped_ = 0;
    qint64 skipLimit_ = 0;
    QString skipRefusal_;
    QString refusal_;
};

// One part of the package, inflated as it is read, so that no part is ever held whole. The
// size the zip directory claims is checked against the limits before anything is inflated,
// and the part may not inflate past its claim: a forged or bombed entry is refused either way.
class PartStream : public QIODevice {
public:
    PartStream(zip_file_t* file, const QString& part, qint64 claimed, qint64& inflated)
        : file_(file), part_(part), claimed_(claimed), inflated_(inflated) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~PartStream() override { zip_fclose(file_); }

    bool isSequential() const override { return true; }

    // Raises the reason a read stopped early, if one did.
    void requireWhole(const QString& path) const {
        if (!guard_.refusal().isEmpty()) failTooLarge(path, QString("“%1”%2").arg(part_, guard_.refusal()));
        if (damaged_) failUnreadable(path, part_);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (damaged_ || !guard_.refusal().isEmpty() || maxSize <= 0) return -1;
        // One byte past the claim is asked for, so that a part longer than it says shows.
        const qint64 wanted = std::min(maxSize, claimed_ - read_ + 1);
        const zip_int64_t got = zip_fread(file_, data, zip_uint64_t(wanted));
        if (got < 0 || read_ + got > claimed_) {
            damaged_ = true;
            return -1;
        }
        read_ += got;
        inflated_ += got;
        guard_.scan(data, got);
        if (!guard_.refusal().isEmpty()) return -1;
        return got == 0 ? -1 : got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* file_;
    QString part_;
    qint64 claimed_;
    qint64& inflated_;
    qint64 read_ = 0;
    bool damaged_ = false;
    XmlGuard guard_;
};

// The entries the zip directory says it lists, read from its end record (or the larger one of
// the 64-bit format) before the library reads the directory, which keeps some 300 bytes for each
// entry; -1 when no end record is found (the library then finds the file damaged).
qint64 directoryEntries(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    constexpr qint64 endRecord = 22, locator = 20, longestComment = 65535;
    const qint64 size = file.size();
    const qint64 tail = std::min(size, endRecord + longestComment + locator);
    if (tail < endRecord || !file.seek(size - tail)) return -1;
    const QByteArray bytes = file.read(tail);
    for (qsizetype at = bytes.size() - endRecord; at >= 0; --at) {
        if (bytes.at(at) != 'P' || !QByteArrayView(bytes).sliced(at).startsWith("PK\x05\x06")) continue;
        quint64 entries = qFromLittleEndian<quint16>(bytes.constData() + at + 10);
        if (entries == 0xFFFF && at >= locator &&
            QByteArrayView(bytes).sliced(at - locator).startsWith("PK\x06\x07")) {
            const quint64 offset = qFromLittleEndian<quint64>(bytes.constData() + at - locator + 8);
            if (offset < quint64(size) && file.seek(qint64(offset))) {
                const QByteArray record = file.read(56);
                if (record.size() == 56 && record.startsWith("PK\x06\x06"))
                    entries = qFromLittleEndian<quint64>(record.constData() + 32);
            }
        }
        return qint64(std::min<quint64>(entries, quint64(1) << 62));
    }
    return -1;
}

// An open .xlsx package.
class Package {
public:
    explicit Package(const QString& path) : path_(path) {
        if (directoryEntries(path) > limits::zipEntries)
            failTooLarge(path, QString("压缩包的目录超过%1项").arg(limits::zipEntries));
        int error = 0;
        archive_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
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

    // The part, which may inflate to `partLimit` bytes at most (and to what is left of the
    // package's own limit).
    std::unique_ptr<PartStream> open(const QString& part, qint64 partLimit) {
        const QByteArray name = part.toUtf8();
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat(archive_, name.constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            failUnreadable(path_, part);
        const qint64 claimed =
            stat.size > zip_uint64_t(limits::inflatedBytes) ? limits::inflatedBytes + 1 : qint64(stat.size);
        if (claimed > partLimit)
            failTooLarge(path_, QString("“%1”解压后超过%2 MB").arg(part, megabytes(partLimit)));
        if (claimed > limits::inflatedBytes - inflated_)
            failTooLarge(
                path_,
                QString("工作簿的内容解压后超过%1 MB（“%2”）").arg(megabytes(limits::inflatedBytes), part));
        zip_file_t* file = zip_fopen(archive_, name.constData(), 0);
        if (!file) failUnreadable(path_, part);
        return std::make_unique<PartStream>(file, part, claimed, inflated_);
    }

    const QString& path() const { return path_; }

private:
    QString path_;
    zip_t* archive_ = nullptr;
    qint64 inflated_ = 0;
};

// A part parsed as it inflates; done() raises a read that stopped early or XML that is not
// well formed. What a part costs is bounded by its bytes (limited above) and the size of each
// piece the XML reader takes (the guard's limits), not by the time it takes, so that a good
// workbook reads however busy the machine is.
class PartReader {
public:
    PartReader(Package& package, const QString& part, qint64 partLimit = limits::inflatedBytes)
        : package_(package), part_(part), stream_(package.open(part, partLimit)), xml(stream_.get()) {}
    void next() { xml.readNext(); }
    // Raises what stopped a read early (a limit of the part, damage); a read stopped by a limit
    // says so even where the code that read it found the XML cut short first.
    void done() const {
        stream_->requireWhole(package_.path());
        if (xml.hasError()) failUnreadable(package_.path(), part_);
    }
    const QString& path() const { return package_.path(); }
    const QString& part() const { return part_; }
    [[noreturn]] void fail(const QString& reason) const {
        stream_->requireWhole(package_.path());
        failUnreadable(package_.path(), reason);
    }

private:
    Package& package_;
    QString part_;
    std::unique_ptr<PartStream> stream_;

public:
    QXmlStreamReader xml;
};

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

QVector<SheetEntry> sheetEntries(Package& package, bool& date1904) {
    const QString workbookPart = "xl/workbook.xml";
    if (!package.has(workbookPart)) failUnreadable(package.path());
    QHash<QString, QString> targets;
    const QString relsPart = "xl/_rels/workbook.xml.rels";
    if (package.has(relsPart)) {
        PartReader reader(package, relsPart, limits::listPartBytes);
        QXmlStreamReader& xml = reader.xml;
        while (!xml.atEnd()) {
            reader.next();
            if (xml.isStartElement() && xml.name() == u"Relationship")
                targets.insert(xml.attributes().value("Id").toString(),
                               resolveTarget(xml.attributes().value("Target").toString()));
        }
        reader.done();
    }
    QVector<SheetEntry> entries;
    PartReader reader(package, workbookPart, limits::listPartBytes);
    QXmlStreamReader& xml = reader.xml;
    while (!xml.atEnd()) {
        reader.next();
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"workbookPr") {
            const auto flag = xml.attributes().value("date1904");
            date1904 = flag == u"1" || flag == u"true";
        } else if (xml.name() == u"sheet") {
            QString relation;
            for (const QXmlStreamAttribute& attribute : xml.attributes())
                if (attribute.name() == u"id") relation = attribute.value().toString();
            entries.append({xml.attributes().value("name").toString(), targets.value(relation)});
        }
    }
    reader.done();
    return entries;
}

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

// The format writes a character that XML cannot hold (a control character) as "_xHHHH_", the
// hex of its UTF-16 code unit, and an underscore that would begin such a text as "_x005F_".
QString decodedEscapes(const QString& text) {
    if (!text.contains(u"_x")) return text;
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_') {
            int unit = 0;
            for (int d = 2; d < 6 && unit >= 0; ++d) {
                const int digit = hexDigit(text.at(i + d));
                unit = digit < 0 ? -1 : unit * 16 + digit;
            }
            if (unit >= 0) {
                decoded += QChar(char16_t(unit));
                i += 7;
                continue;
            }
        }
        decoded += text.at(i++);
    }
    return decoded;
}

// The text of the element the reader stands on, with the format's escapes decoded. Of a string
// item (<si>, <is>) only the text inside its <t> elements is the cell's: the runs of rich text
// joined, the phonetic guides left out, and whatever lies between the elements (the indentation
// of a pretty-printed part) passed over. Of a value (<v>) its own text.
QString stringItem(PartReader& reader, bool ofItem) {
    QXmlStreamReader& xml = reader.xml;
    QString text;
    int depth = 1;
    int phonetic = 0;
    int inText = ofItem ? 0 : 1;
    const auto tooLong = [&reader] {
        failTooLarge(reader.path(),
                     QString("“%1”的一个单元格的文字超过%2个字符").arg(reader.part()).arg(limits::cellText));
    };
    while (depth > 0 && !xml.atEnd()) {
        reader.next();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == u"rPh") ++phonetic;
            if (ofItem && xml.name() == u"t") ++inText;
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == u"rPh" && phonetic > 0) --phonetic;
            if (ofItem && xml.name() == u"t" && inText > 0) --inText;
        } else if (xml.isCharacters() && inText > 0 && phonetic == 0) {
            text += xml.text();
            // Seven characters of an escape are one of the cell's.
            if (text.size() > qsizetype(limits::cellText) * 7) tooLong();
        }
    }
    text = decodedEscapes(text);
    if (text.size() > limits::cellText) tooLong();
    return text;
}

QStringList sharedStrings(Package& package) {
    const QString part = "xl/sharedStrings.xml";
    QStringList strings;
    if (!package.has(part)) return strings;
    PartReader reader(package, part);
    QXmlStreamReader& xml = reader.xml;
    qint64 characters = 0;
    while (!xml.atEnd()) {
        reader.next();
        if (xml.isStartElement() && xml.name() == u"si") {
            if (strings.size() >= limits::sharedStrings)
                failTooLarge(package.path(), QString("共享字符串超过%1个").arg(limits::sharedStrings));
            strings << stringItem(reader, true);
            characters += strings.constLast().size();
            if (characters > limits::sharedStringCharacters)
                failTooLarge(package.path(),
                             QString("共享字符串共超过%1个字符").arg(limits::sharedStringCharacters));
        }
    }
    reader.done();
    return strings;
}

// For each cell style index: whether its number format shows a date or time.
QVector<bool> dateStyles(Package& package) {
    const QString part = "xl/styles.xml";
    QVector<bool> styles;
    if (!package.has(part)) return styles;
    // Only whether each format shows a date is kept, not its code.
    QHash<int, bool> customFormats;
    int formatCount = 0;
    PartReader reader(package, part, limits::listPartBytes);
    QXmlStreamReader& xml = reader.xml;
    bool inCellFormats = false;
    while (!xml.atEnd()) {
        reader.next();
        if (xml.isStartElement()) {
            if (xml.name() == u"numFmt") {
                if (++formatCount > limits::numberFormats)
                    failTooLarge(package.path(), QString("数字格式超过%1个").arg(limits::numberFormats));
                customFormats.insert(xml.attributes().value("numFmtId").toInt(),
                                     isDateFormatCode(xml.attributes().value("formatCode").toString()));
            } else if (xml.name() == u"cellXfs") {
                inCellFormats = true;
            } else if (xml.name() == u"xf" && inCellFormats) {
                const int id = xml.attributes().value("numFmtId").toInt();
                const auto custom = customFormats.constFind(id);
                styles.append(custom != customFormats.cend() ? *custom : isBuiltinDateFormat(id));
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellFormats = false;
        }
    }
    reader.done();
    return styles;
}

enum class Reference { Valid, Invalid, OutOfRange };

// Column 0 is "A", 26 is "AA".
QByteArray columnName(int column) {
    QByteArray letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(char('A' + (n - 1) % 26));
    return letters;
}

// "BC12" -> column 54 (zero-based), row 11 (zero-based). The letters and digits are counted
// before they are added up, so that no reference, however long, overflows.
Reference parseReference(QStringView reference, int& row, int& column) {
    qsizetype i = 0;
    while (i < reference.size() && reference[i].isLetter())
        ++i;
    if (i == 0 || i == reference.size()) return Reference::Invalid;
    for (qsizetype d = i; d < reference.size(); ++d)
        if (!reference[d].isDigit()) return Reference::Invalid;
    // XFD is the last column and 1048576 the last row: three letters and seven digits at most.
    if (i > 3 || reference.size() - i > 7) return Reference::OutOfRange;
    column = 0;
    for (qsizetype l = 0; l < i; ++l) {
        const char16_t letter = reference[l].toUpper().unicode();
        if (letter < 'A' || letter > 'Z') return Reference::Invalid;
        column = column * 26 + (letter - 'A' + 1);
    }
    row = reference.mid(i).toInt() - 1;
    column -= 1;
    if (row < 0) return Reference::Invalid;
    if (row >= limits::rows || column >= limits::columns) return Reference::OutOfRange;
    return Reference::Valid;
}

[[noreturn]] void failOutOfRange(const QString& path, const QString& sheet, QStringView reference) {
    failTooLarge(path, QString("工作表“%1”的单元格引用“%2”超出了工作表的范围（最大为XFD1048576）")
                           .arg(sheet, reference.left(40).toString()));
}

class XlsxFormat : public WorkbookReader::Format {
public:
    explicit XlsxFormat(const QString& path) : package_(path) {
        entries_ = sheetEntries(package_, date1904_);
    }

    QStringList sheetNames() const override {
        QStringList names;
        for (const SheetEntry& entry : entries_)
            names << entry.name;
        return names;
    }

    SheetCells sheetCells(int sheetIndex) override;

private:
    // The shared strings and the styles serve every sheet; they are read with the first one.
    void readSharedParts() {
        if (sharedPartsRead_) return;
        strings_ = sharedStrings(package_);
        dates_ = dateStyles(package_);
        sharedPartsRead_ = true;
    }

    Package package_;
    QVector<SheetEntry> entries_;
    bool date1904_ = false;
    bool sharedPartsRead_ = false;
    QStringList strings_;
    QVector<bool> dates_;
};

SheetCells XlsxFormat::sheetCells(int sheetIndex) {
    const QString& path = package_.path();
    if (sheetIndex < 0 || sheetIndex >= entries_.size()) failUnreadable(path, "没有工作表");
    const SheetEntry& entry = entries_.at(sheetIndex);
    const QString where = QString("工作表“%1”").arg(entry.name);
    if (entry.part.isEmpty() || !package_.has(entry.part)) failUnreadable(path, where + "的内容不在文件里");
    readSharedParts();

    SheetCells cells;
    cells.name = entry.name;
    PartReader reader(package_, entry.part);
    QXmlStreamReader& xml = reader.xml;
    int nextRow = 0;
    int nextColumn = 0;
    int count = 0;
    while (!xml.atEnd()) {
        reader.next();
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"dimension") {
            // "A1:H20": the sheet says how far it reaches before its rows come.
            const QString extent = xml.attributes().value("ref").toString();
            const QStringView last = QStringView(extent).mid(extent.indexOf(':') + 1);
            int row = 0, column = 0;
            if (parseReference(last, row, column) == Reference::OutOfRange)
                failOutOfRange(path, entry.name, last);
            if (parseReference(last, row, column) == Reference::Valid)
                checkDeclaredExtent(path, entry.name, qint64(row) + 1, qint64(column) + 1);
        } else if (xml.name() == u"row") {
            const QStringView number = xml.attributes().value("r");
            if (!number.isEmpty()) {
                bool ok = false;
                const qint64 value = number.toLongLong(&ok);
                if (!ok || value < 1)
                    reader.fail(QString("%1的行号“%2”不对").arg(where, number.left(40).toString()));
                if (value > limits::rows) failOutOfRange(path, entry.name, number);
                nextRow = int(value - 1);
            }
            nextColumn = 0;
            ++nextRow;
        } else if (xml.name() == u"c") {
            const QXmlStreamAttributes attributes = xml.attributes();
            int row = nextRow - 1;
            int column = nextColumn;
            if (attributes.hasAttribute("r")) {
                const QStringView reference = attributes.value("r");
                switch (parseReference(reference, row, column)) {
                case Reference::Invalid:
                    reader.fail(QString("%1的单元格引用“%2”不对").arg(where, reference.left(40).toString()));
                case Reference::OutOfRange:
                    failOutOfRange(path, entry.name, reference);
                case Reference::Valid:
                    break;
                }
            }
            if (row < 0) reader.fail(where + "有一个单元格不在任何一行里");
            nextColumn = column + 1;
            const QStringView type = attributes.value("t");
            const int style = attributes.value("s").toInt();
            QString raw;
            bool hasValue = false;
            // Read the cell's children: <v> for values, <is> for inline strings.
            while (!xml.atEnd()) {
                reader.next();
                if (xml.isEndElement() && xml.name() == u"c") break;
                if (xml.isStartElement() && (xml.name() == u"v" || xml.name() == u"is")) {
                    raw = stringItem(reader, xml.name() == u"is");
                    hasValue = true;
                }
            }
            if (!hasValue) continue;
            const auto cellName = [&] {
                return QString("%1的单元格%2")
                    .arg(where, QString::fromLatin1(columnName(column)) + QString::number(row + 1));
            };
            QVariant value;
            if (type == u"s") {
                bool ok = false;
                const int index = raw.toInt(&ok);
                if (!ok || index < 0 || index >= strings_.size())
                    reader.fail(cellName() + "引用的共享字符串不存在");
                value = strings_.at(index);
            } else if (type == u"inlineStr" || type == u"str") {
                value = raw;
            } else if (type == u"e") {
                continue; // an error value reads as empty
            } else if (type == u"b") {
                value = raw.trimmed() == u"1" ? 1.0 : 0.0;
            } else if (raw.trimmed().isEmpty()) {
                continue;
            } else {
                bool ok = false;
                const double number = raw.toDouble(&ok);
                if (!ok) reader.fail(cellName() + "的数值“" + raw.left(40) + "”不是数字");
                value = style >= 0 && style < dates_.size() && dates_.at(style) ? dateValue(number, date1904_)
                                                                                : QVariant(number);
            }
            if (++count > limits::cells)
                failTooLarge(path, QString("%1的单元格超过%2个").arg(where).arg(limits::cells));
            cells.set(row, column, value);
        }
    }
    reader.done();
    return cells;
}

} // namespace

std::unique_ptr<WorkbookReader::Format> openXlsx(const QString& path) {
    return std::make_unique<XlsxFormat>(path);
}

} // namespace sheet::detail
