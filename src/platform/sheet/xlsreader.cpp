#include "platform/sheet/readers.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>
#include <cstring>
#include <memory>

// The legacy workbook (Excel 97 to 2003): a BIFF8 record stream inside a compound file. Both
// layers are read here, from the file's bytes held whole, and every offset, length and count
// the file gives is checked against the bytes that are there before it is used: a damaged file
// is refused with the reason, never read past its end, and a good one reads as written (long
// shared strings across CONTINUE records included).
namespace sheet::detail {

namespace {

quint16 u16At(const char* at) {
    return qFromLittleEndian<quint16>(at);
}
quint32 u32At(const char* at) {
    return qFromLittleEndian<quint32>(at);
}

// ---- the compound file ----

// The one stream of the compound file that holds the workbook. The file is read sector by
// sector as its tables lead, not held whole, so that the workbook stream is the one copy of it
// in memory.
class CompoundFile {
public:
    CompoundFile(const QString& path, QFile& file) : path_(path), file_(file), fileSize_(file.size()) {
        readHeader();
        readAllocationTable();
        readDirectory();
    }

    QByteArray takeWorkbookStream() { return std::move(workbook_); }

private:
    static constexpr quint32 endOfChain = 0xFFFFFFFE;
    static constexpr quint32 noStream = 0xFFFFFFFF;
    static constexpr int headerDifatEntries = 109;
    static constexpr quint32 miniCutoff = 4096;
    static constexpr int miniSectorSize = 64;

    [[noreturn]] void fail(const char* what) const { failUnreadable(path_, QString::fromUtf8(what)); }

    quint32 header32(int at) const { return u32At(header_.constData() + at); }
    quint16 header16(int at) const { return u16At(header_.constData() + at); }

    bool isSector(quint32 index) const { return index < sectorCount_; }

    // `count` bytes of the file from `offset` into `out`; a read that falls short is damage.
    void readAt(qint64 offset, char* out, qint64 count) const {
        if (!file_.seek(offset) || file_.read(out, count) != count) failUnreadable(path_);
    }

    // The bytes the file holds of a sector: the last one may be cut short.
    qint64 sectorBytes(quint32 index) const {
        const qint64 start = qint64(index + 1) * sectorSize_;
        return std::min<qint64>(sectorSize_, fileSize_ - start);
    }

    // A sector's bytes.
    QByteArray sector(quint32 index, const char* what) const {
        if (!isSector(index)) fail(what);
        QByteArray bytes(sectorBytes(index), Qt::Uninitialized);
        readAt(qint64(index + 1) * sectorSize_, bytes.data(), bytes.size());
        return bytes;
    }

    void readHeader() {
        if (fileSize_ < 512) fail("文件头不完整");
        header_.resize(512);
        readAt(0, header_.data(), 512);
        const quint16 major = header16(0x1A);
        const quint16 sectorShift = header16(0x1E);
        if (header16(0x1C) != 0xFFFE) fail("文件头的字节序标记不对");
        if (!((major == 3 && sectorShift == 9) || (major == 4 && sectorShift == 12)))
            fail("文件头的版本或扇区大小不对");
        if (header16(0x20) != 6 || header32(0x38) != miniCutoff) fail("文件头的小扇区设置不对");
        sectorSize_ = 1 << sectorShift;
        if (fileSize_ < 2 * qint64(sectorSize_)) fail("文件太短");
        sectorCount_ = quint32((fileSize_ - 1) / sectorSize_); // the header is sector -1
        fatSectors_ = header32(0x2C);
        const quint32 difatSectors = header32(0x48);
        const quint32 perDifatSector = quint32(sectorSize_ / 4 - 1);
        if (fatSectors_ == 0 || fatSectors_ > sectorCount_ ||
            fatSectors_ > headerDifatEntries + quint64(difatSectors) * perDifatSector)
            fail("文件头的分配表扇区数不对");
        if (!isSector(header32(0x30))) fail("文件头的目录位置超出文件");
    }

    void readAllocationTable() {
        QVector<quint32> fatSectorList;
        for (int i = 0; i < headerDifatEntries && quint32(fatSectorList.size()) < fatSectors_; ++i)
            fatSectorList.append(header32(0x4C + 4 * i));
        quint32 difat = header32(0x44);
        for (quint32 hops = 0; quint32(fatSectorList.size()) < fatSectors_; ++hops) {
            if (hops >= sectorCount_) fail("分配表的扇区链不对");
            const QByteArray bytes = sector(difat, "分配表的扇区链不对");
            if (bytes.size() < sectorSize_) fail("分配表的扇区链不对");
            for (int at = 0; at + 4 < sectorSize_ && quint32(fatSectorList.size()) < fatSectors_; at += 4)
                fatSectorList.append(u32At(bytes.constData() + at));
            difat = u32At(bytes.constData() + sectorSize_ - 4);
        }
        // Entries past the file's last sector could name nothing that is there.
        fat_.reserve(std::min<qsizetype>(qsizetype(fatSectors_) * (sectorSize_ / 4), sectorCount_));
        for (const quint32 index : fatSectorList) {
            if (quint32(fat_.size()) >= sectorCount_) break;
            const QByteArray bytes = sector(index, "分配表的扇区位置超出文件");
            for (qsizetype at = 0; at + 4 <= bytes.size() && quint32(fat_.size()) < sectorCount_; at += 4)
                fat_.append(u32At(bytes.constData() + at));
        }
    }

    // The sectors of a chain of `table`, which must stay inside `limit` entries, end, and not
    // run in a circle (a chain longer than the table has entries does).
    static QVector<quint32> chainOf(const QVector<quint32>& table, quint32 first, quint32 limit, bool& ok) {
        QVector<quint32> sectors;
        ok = true;
        for (quint32 at = first; at != endOfChain;) {
            if (at >= limit || at >= quint32(table.size()) || quint32(sectors.size()) >= limit) {
                ok = false;
                break;
            }
            sectors.append(at);
            at = table.at(at);
        }
        return sectors;
    }

    // The bytes of a stream of `size` bytes along a chain of sectors, read straight into the
    // stream's buffer a run of neighbouring sectors at a time.
    QByteArray streamOf(quint32 start, quint64 size) const {
        if (size > quint64(fileSize_)) fail("数据流的大小超出文件");
        bool ok = false;
        const QVector<quint32> sectors = chainOf(fat_, start, sectorCount_, ok);
        if (!ok) fail("数据流的扇区链不对");
        if (quint64(sectors.size()) * quint64(sectorSize_) < size) fail("数据流比它的扇区链长");
        QByteArray stream(qsizetype(size), Qt::Uninitialized);
        qsizetype filled = 0;
        for (qsizetype i = 0; i < sectors.size() && filled < stream.size();) {
            qsizetype run = 1;
            while (i + run < sectors.size() && sectors.at(i + run) == sectors.at(i) + run)
                ++run;
            const qint64 available = qint64(run - 1) * sectorSize_ + sectorBytes(sectors.at(i + run - 1));
            const qint64 wanted = std::min<qint64>(available, stream.size() - filled);
            readAt(qint64(sectors.at(i) + 1) * sectorSize_, stream.data() + filled, wanted);
            filled += wanted;
            if (available < qint64(run) * sectorSize_ && filled < stream.size())
                fail("数据流在文件末尾被截断");
            i += run;
        }
        if (filled < stream.size()) fail("数据流在文件末尾被截断");
        return stream;
    }

    // A stream below the cut-off lies in 64-byte sectors of the mini stream (the root's); only
    // the mini sectors it takes are read.
    QByteArray miniStreamOf(const char* root, quint32 start, quint64 size) const {
        const quint32 miniFatStart = header32(0x3C);
        const quint32 miniFatSectors = header32(0x40);
        if (miniFatSectors > sectorCount_) fail("小分配表的扇区数不对");
        const QByteArray miniFatBytes = streamOf(miniFatStart, quint64(miniFatSectors) * sectorSize_);
        QVector<quint32> miniFat;
        for (qsizetype at = 0; at + 4 <= miniFatBytes.size(); at += 4)
            miniFat.append(u32At(miniFatBytes.constData() + at));
        const quint64 rootSize = std::min<quint64>(u32At(root + 0x78), quint64(fileSize_));
        bool ok = false;
        const QVector<quint32> rootSectors = chainOf(fat_, u32At(root + 0x74), sectorCount_, ok);
        if (!ok) fail("数据流的扇区链不对");
        if (quint64(rootSectors.size()) * quint64(sectorSize_) < rootSize) fail("数据流比它的扇区链长");
        const quint32 miniSectors = quint32(std::min<quint64>(rootSize / miniSectorSize, 0x7FFFFFFF));
        const QVector<quint32> sectors = chainOf(miniFat, start, miniSectors, ok);
        if (!ok) fail("小数据流的扇区链不对");
        if (quint64(sectors.size()) * miniSectorSize < size) fail("数据流比它的扇区链长");
        QByteArray stream;
        stream.reserve(qsizetype(size));
        const int perSector = sectorSize_ / miniSectorSize;
        char bytes[miniSectorSize];
        for (const quint32 index : sectors) {
            if (quint64(stream.size()) >= size) break;
            const quint32 host = rootSectors.at(index / perSector);
            if (!isSector(host)) fail("小数据流的扇区位置超出文件");
            const qint64 offset = qint64(host + 1) * sectorSize_ + qint64(index % perSector) * miniSectorSize;
            const qint64 here = std::min<qint64>(miniSectorSize, qint64(size) - stream.size());
            if (offset + here > fileSize_) fail("数据流在文件末尾被截断");
            readAt(offset, bytes, here);
            stream.append(bytes, qsizetype(here));
        }
        return stream;
    }

    // The directory is walked a sector at a time, keeping only the root's entry and the
    // workbook's.
    void readDirectory() {
        bool ok = false;
        const QVector<quint32> sectors = chainOf(fat_, header32(0x30), sectorCount_, ok);
        if (!ok) fail("目录的扇区链不对");
        QByteArray root;
        QByteArray workbook;
        bool book = false;
        qint64 e = 0;
        for (const quint32 index : sectors) {
            QByteArray bytes = sector(index, "目录的扇区位置超出文件");
            bytes.append(QByteArray(sectorSize_ - bytes.size(), '\0'));
            for (int at = 0; at + 128 <= bytes.size(); at += 128, ++e) {
                const char* entry = bytes.constData() + at;
                if (e == 0) {
                    if (quint8(entry[0x42]) != 5) fail("目录的第一项不是根");
                    root = QByteArray(entry, 128);
                    continue;
                }
                const quint16 nameBytes = u16At(entry + 0x40);
                if (quint8(entry[0x42]) != 2 || nameBytes < 2 || nameBytes > 64 || nameBytes % 2 != 0)
                    continue;
                QString name;
                for (int c = 0; c + 1 < nameBytes / 2; ++c)
                    name += QChar(u16At(entry + 2 * c));
                if (workbook.isEmpty() && name.compare("Workbook", Qt::CaseInsensitive) == 0)
                    workbook = QByteArray(entry, 128);
                if (name.compare("Book", Qt::CaseInsensitive) == 0) book = true;
            }
            if (!workbook.isEmpty()) break;
        }
        if (root.isEmpty()) fail("目录的第一项不是根");
        if (workbook.isEmpty() && book)
            failUnreadable(path_, "这是Excel 5.0/95或更早的工作簿，请在Excel中另存为97-2003或更新的格式");
        if (workbook.isEmpty()) fail("没有工作簿数据流");
        const quint32 start = u32At(workbook.constData() + 0x74);
        const quint64 size = u32At(workbook.constData() + 0x78);
        workbook_ = size >= miniCutoff ? streamOf(start, size) : miniStreamOf(root.constData(), start, size);
    }

    QString path_;
    QFile& file_;
    qint64 fileSize_ = 0;
    QByteArray header_;
    int sectorSize_ = 512;
    quint32 sectorCount_ = 0;
    quint32 fatSectors_ = 0;
    QVector<quint32> fat_;
    QByteArray workbook_;
};

// ---- the records ----

namespace record {
constexpr quint16 formula = 0x0006, eof = 0x000A, datemode = 0x0022, filepass = 0x002F, continued = 0x003C,
                  boundsheet = 0x0085, mulrk = 0x00BD, rstring = 0x00D6, xf = 0x00E0, sst = 0x00FC,
                  labelsst = 0x00FD, dimensions = 0x0200, number = 0x0203, label = 0x0204, boolerr = 0x0205,
                  string = 0x0207, rk = 0x027E, format = 0x041E, bof = 0x0809;
}

// A record's body with the bodies of the CONTINUE records after it: a long string runs on from
// one into the next.
class Segments {
public:
    void add(QByteArrayView bytes) { parts_.append(bytes); }

    bool atEnd() const {
        for (qsizetype p = part_; p < parts_.size(); ++p)
            if ((p == part_ ? at_ : 0) < parts_.at(p).size()) return false;
        return true;
    }

    // Plain bytes run on into the next record as they are.
    bool bytes(char* out, qsizetype count) {
        while (count > 0) {
            if (part_ >= parts_.size()) return false;
            const qsizetype here = std::min(count, parts_.at(part_).size() - at_);
            if (here == 0) {
                ++part_;
                at_ = 0;
                continue;
            }
            std::memcpy(out, parts_.at(part_).data() + at_, size_t(here));
            out += here;
            count -= here;
            at_ += here;
        }
        return true;
    }
    bool u8(quint8& value) { return bytes(reinterpret_cast<char*>(&value), 1); }
    bool u16(quint16& value) {
        char raw[2];
        if (!bytes(raw, 2)) return false;
        value = u16At(raw);
        return true;
    }
    bool u32(quint32& value) {
        char raw[4];
        if (!bytes(raw, 4)) return false;
        value = u32At(raw);
        return true;
    }
    bool skip(quint64 count) {
        while (count > 0) {
            if (part_ >= parts_.size()) return false;
            const quint64 here = std::min<quint64>(count, quint64(parts_.at(part_).size() - at_));
            if (here == 0) {
                ++part_;
                at_ = 0;
                continue;
            }
            count -= here;
            at_ += qsizetype(here);
        }
        return true;
    }

    // Characters, one or two bytes each. Where they run on into the next record, that record
    // starts with an option byte of its own that says again how wide they are.
    bool characters(quint32 count, bool wide, QString& out) {
        out.reserve(qsizetype(std::min<quint32>(count, 1 << 16)));
        while (count > 0) {
            if (part_ >= parts_.size()) return false;
            if (at_ == parts_.at(part_).size()) {
                if (++part_ >= parts_.size()) return false;
                at_ = 0;
                quint8 option = 0;
                if (!u8(option)) return false;
                wide = option & 0x01;
                continue;
            }
            const QByteArrayView part = parts_.at(part_);
            const qsizetype width = wide ? 2 : 1;
            const qsizetype here = std::min<qsizetype>(count, (part.size() - at_) / width);
            if (here == 0) return false; // half a character before the record ends
            const char* from = part.data() + at_;
            if (wide) {
                for (qsizetype i = 0; i < here; ++i)
                    out.append(QChar(u16At(from + 2 * i)));
            } else {
                out.append(QString::fromLatin1(from, here));
            }
            at_ += here * width;
            count -= quint32(here);
        }
        return true;
    }

    // A string with a 16-bit (or 8-bit) count, its option byte, and the rich-text runs and
    // East Asian phonetic data the option byte announces, which are passed over.
    bool unicodeString(QString& out, bool shortCount = false) {
        quint32 count = 0;
        if (shortCount) {
            quint8 c = 0;
            if (!u8(c)) return false;
            count = c;
        } else {
            quint16 c = 0;
            if (!u16(c)) return false;
            count = c;
        }
        quint8 option = 0;
        if (!u8(option)) return false;
        quint16 runs = 0;
        quint32 phonetic = 0;
        if ((option & 0x08) && !u16(runs)) return false;
        if ((option & 0x04) && !u32(phonetic)) return false;
        out.clear();
        if (!characters(count, option & 0x01, out)) return false;
        return skip(quint64(runs) * 4) && skip(phonetic);
    }

private:
    QVector<QByteArrayView> parts_;
    qsizetype part_ = 0;
    qsizetype at_ = 0;
};

struct Record {
    quint16 type = 0;
    qsizetype next = 0; // where the record after it (and its CONTINUE records) starts
    QByteArrayView body;
};

struct SheetEntry {
    QString name;
    quint32 offset;
};

class XlsFormat : public WorkbookReader::Format {
public:
    explicit XlsFormat(const QString& path) : path_(path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) failUnreadable(path);
        if (file.size() > limits::legacyFileBytes)
            failTooLarge(path, QString("文件大小超过%1 MB").arg(limits::legacyFileBytes >> 20));
        stream_ = CompoundFile(path, file).takeWorkbookStream();
        readGlobals();
    }

    QStringList sheetNames() const override {
        QStringList names;
        for (const SheetEntry& sheet : sheets_)
            names << sheet.name;
        return names;
    }

    SheetCells sheetCells(int sheetIndex) override;

private:
    [[noreturn]] void fail(const QString& what) const { failUnreadable(path_, what); }

    // The record at `at`; false at the end of the stream. A record cut short is damage.
    bool recordAt(qsizetype at, Record& out) const {
        if (at >= stream_.size()) return false;
        if (stream_.size() - at < 4) fail("记录不完整");
        const char* head = stream_.constData() + at;
        const quint16 length = u16At(head + 2);
        if (stream_.size() - at - 4 < length) fail("记录不完整");
        out.type = u16At(head);
        out.body = QByteArrayView(stream_).sliced(at + 4, length);
        out.next = at + 4 + length;
        return true;
    }

    // The record's body and those of the CONTINUE records right after it.
    Segments withContinues(Record& rec) const {
        Segments segments;
        segments.add(rec.body);
        Record more;
        while (recordAt(rec.next, more) && more.type == record::continued) {
            segments.add(more.body);
            rec.next = more.next;
        }
        return segments;
    }

    void readGlobals();
    QVariant numberValue(double number, quint16 xf) const {
        return xf < dateStyles_.size() && dateStyles_.at(xf) ? dateValue(number, date1904_)
                                                             : QVariant(number);
    }

    QString path_;
    QByteArray stream_;
    QVector<SheetEntry> sheets_;
    QStringList strings_;
    QVector<bool> dateStyles_;
    bool date1904_ = false;
};

void XlsFormat::readGlobals() {
    Record rec;
    if (!recordAt(0, rec) || rec.type != record::bof || rec.body.size() < 4)
        fail("工作簿数据流不是以BOF开头");
    if (u16At(rec.body.data()) != 0x0600)
        fail("这是Excel 5.0/95或更早的工作簿，请在Excel中另存为97-2003或更新的格式");
    // Whether each number format shows a date is all that is kept of it.
    QHash<int, bool> formats;
    int formatCount = 0;
    QVector<quint16> styleFormats;
    int depth = 0;
    for (qsizetype at = rec.next; recordAt(at, rec); at = rec.next) {
        const char* body = rec.body.data();
        const qsizetype length = rec.body.size();
        switch (rec.type) {
        case record::bof:
            ++depth;
            break;
        case record::eof:
            --depth;
            break;
        case record::filepass:
            fail("文件有密码保护");
        case record::datemode:
            if (length >= 2) date1904_ = u16At(body) == 1;
            break;
        case record::xf:
            // A cell names its style in 16 bits: styles past those cannot be used.
            if (length >= 4 && styleFormats.size() <= 0xFFFF) styleFormats.append(u16At(body + 2));
            break;
        case record::format: {
            if (length < 2) fail("数字格式记录不完整");
            const quint16 id = u16At(body);
            Segments segments = withContinues(rec);
            QString code;
            if (!segments.skip(2) || !segments.unicodeString(code)) fail("数字格式记录不完整");
            if (++formatCount > limits::numberFormats)
                failTooLarge(path_, QString("数字格式超过%1个").arg(limits::numberFormats));
            if (code.size() > limits::formatCode)
                failTooLarge(path_, QString("一个数字格式的代码超过%1个字符").arg(limits::formatCode));
            formats.insert(id, isDateFormatCode(code));
            break;
        }
        case record::boundsheet: {
            if (length < 8) fail("工作表记录不完整");
            Segments segments;
            segments.add(rec.body.sliced(6));
            QString name;
            if (!segments.unicodeString(name, true)) fail("工作表记录不完整");
            // Chart, macro and module sheets hold no cells.
            if (quint8(body[5]) == 0) sheets_.append({name, u32At(body)});
            break;
        }
        case record::sst: {
            if (length < 8) fail("共享字符串记录不完整");
            const quint32 unique = u32At(body + 4);
            Segments segments = withContinues(rec);
            segments.skip(8);
            // Each string takes three bytes at least, so the count cannot ask for more room than
            // the records have.
            strings_.reserve(qsizetype(
                std::min<quint64>({unique, quint64(stream_.size() / 3), quint64(limits::sharedStrings)})));
            qint64 characters = 0;
            for (quint32 i = 0; i < unique && !segments.atEnd(); ++i) {
                if (i >= limits::sharedStrings)
                    failTooLarge(path_, QString("共享字符串超过%1个").arg(limits::sharedStrings));
                QString text;
                if (!segments.unicodeString(text)) fail(QString("第%1个共享字符串不完整").arg(i + 1));
                characters += text.size();
                if (characters > limits::sharedStringCharacters)
                    failTooLarge(path_,
                                 QString("共享字符串共超过%1个字符").arg(limits::sharedStringCharacters));
                strings_.append(text);
            }
            break;
        }
        default:
            break;
        }
        if (depth < 0) break; // the globals' own EOF
    }
    if (depth >= 0) fail("工作簿数据流没有结束记录");
    dateStyles_.reserve(styleFormats.size());
    for (const quint16 id : std::as_const(styleFormats)) {
        const auto custom = formats.constFind(id);
        dateStyles_.append(custom != formats.cend() ? *custom : isBuiltinDateFormat(id));
    }
}

double rkNumber(quint32 rk) {
    double number = 0;
    if (rk & 0x02) {
        number = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&number, &bits, sizeof number);
    }
    return rk & 0x01 ? number / 100 : number;
}

SheetCells XlsFormat::sheetCells(int sheetIndex) {
    if (sheetIndex < 0 || sheetIndex >= sheets_.size()) fail("没有工作表");
    const SheetEntry& entry = sheets_.at(sheetIndex);
    SheetCells cells;
    cells.name = entry.name;
    const QString where = QString("工作表“%1”").arg(entry.name);
    Record rec;
    if (!recordAt(entry.offset, rec) || rec.type != record::bof || rec.body.size() < 4 ||
        u16At(rec.body.data() + 2) != 0x0010)
        fail(where + "的位置不对");

    int count = 0;
    const auto put = [&](quint16 row, quint16 column, const QVariant& value) {
        if (++count > limits::cells)
            failTooLarge(path_, QString("%1的单元格超过%2个").arg(where).arg(limits::cells));
        cells.set(row, column, value);
    };
    // A formula whose result is a string has the text in the STRING record after it.
    int pendingRow = -1, pendingColumn = -1;
    int depth = 0;
    for (qsizetype at = rec.next; recordAt(at, rec); at = rec.next) {
        const char* body = rec.body.data();
        const qsizetype length = rec.body.size();
        if (rec.type == record::bof) {
            ++depth; // a chart's own records, inside the sheet's
            continue;
        }
        if (rec.type == record::eof) {
            if (depth-- == 0) return cells;
            continue;
        }
        if (depth > 0) continue;
        const auto need = [&](qsizetype bytes) {
            if (length < bytes) fail(QString("%1的单元格记录不完整").arg(where));
        };
        switch (rec.type) {
        case record::dimensions:
            if (length >= 12) {
                const qint64 rows = u32At(body + 4);
                const qint64 columns = u16At(body + 10);
                if (rows > 65536 || columns > 256)
                    fail(QString("%1声明的范围（%2行×%3列）超出了工作表的范围")
                             .arg(where)
                             .arg(rows)
                             .arg(columns));
                checkDeclaredExtent(path_, entry.name, rows, columns);
            }
            break;
        case record::labelsst: {
            need(10);
            const quint32 index = u32At(body + 6);
            if (index >= quint32(strings_.size()))
                fail(QString("%1的单元格引用的共享字符串不存在").arg(where));
            put(u16At(body), u16At(body + 2), strings_.at(int(index)));
            break;
        }
        case record::label:
        case record::rstring: {
            need(8);
            const quint16 row = u16At(body), column = u16At(body + 2);
            Segments segments = withContinues(rec);
            QString text;
            if (!segments.skip(6) || !segments.unicodeString(text))
                fail(QString("%1的文字单元格不完整").arg(where));
            put(row, column, text);
            break;
        }
        case record::number: {
            need(14);
            double number = 0;
            std::memcpy(&number, body + 6, sizeof number);
            put(u16At(body), u16At(body + 2), numberValue(number, u16At(body + 4)));
            break;
        }
        case record::rk:
            need(10);
            put(u16At(body), u16At(body + 2), numberValue(rkNumber(u32At(body + 6)), u16At(body + 4)));
            break;
        case record::mulrk: {
            need(12);
            const quint16 row = u16At(body);
            const quint16 first = u16At(body + 2);
            const qsizetype values = (length - 6) / 6;
            for (qsizetype i = 0; i < values && first + i <= 0xFFFF; ++i) {
                const char* value = body + 4 + 6 * i;
                put(row, quint16(first + i), numberValue(rkNumber(u32At(value + 2)), u16At(value)));
            }
            break;
        }
        case record::formula: {
            need(20);
            const quint16 row = u16At(body), column = u16At(body + 2);
            const char* result = body + 6;
            if (u16At(result + 6) != 0xFFFF) {
                double number = 0;
                std::memcpy(&number, result, sizeof number);
                put(row, column, numberValue(number, u16At(body + 4)));
            } else if (quint8(result[0]) == 0) {
                pendingRow = row;
                pendingColumn = column;
            } else if (quint8(result[0]) == 1) {
                put(row, column, result[2] ? 1.0 : 0.0);
            } else if (quint8(result[0]) == 3) {
                put(row, column, QString());
            } // 2: an error value reads as empty
            break;
        }
        case record::string: {
            Segments segments = withContinues(rec);
            QString text;
            if (!segments.unicodeString(text)) fail(QString("%1的公式结果不完整").arg(where));
            if (pendingRow >= 0) put(quint16(pendingRow), quint16(pendingColumn), text);
            pendingRow = pendingColumn = -1;
            break;
        }
        case record::boolerr:
            need(8);
            if (body[7] == 0) put(u16At(body), u16At(body + 2), body[6] ? 1.0 : 0.0);
            break;
        default:
            break;
        }
    }
    fail(where + "没有结束记录");
}

} // namespace

std::unique_ptr<WorkbookReader::Format> openXls(const QString& path) {
    return std::make_unique<XlsFormat>(path);
}

} // namespace sheet::detail
