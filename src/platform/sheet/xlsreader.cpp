#include "platform/sheet/readers.h"

#include <QFile>
#include <QtEndian>
#include <freexl.h>
#include <memory>

namespace sheet::detail {

namespace {

// The compound file that holds a legacy workbook is checked before freexl sees it: freexl
// trusts the header's sector sizes and locations and the directory they lead to, and reads
// past its own buffers when they lie. What is checked is what the compound-file format fixes:
// the header's constants, that every sector named lies inside the file, that the chains of the
// allocation table and the directory end, and that the directory's entries are entries.
class CompoundFileCheck {
public:
    explicit CompoundFileCheck(const QString& path) : path_(path), file_(path) {
        if (!file_.open(QIODevice::ReadOnly)) failUnreadable(path_);
        checkHeader();
        readAllocationTable();
        checkDirectory();
    }

private:
    static constexpr quint32 endOfChain = 0xFFFFFFFE;
    static constexpr quint32 noStream = 0xFFFFFFFF;
    static constexpr int headerDifatEntries = 109;

    [[noreturn]] void fail(const char* what) const { failUnreadable(path_, QString::fromUtf8(what)); }

    static quint32 u32(const QByteArray& bytes, int at) {
        return qFromLittleEndian<quint32>(bytes.constData() + at);
    }
    static quint16 u16(const QByteArray& bytes, int at) {
        return qFromLittleEndian<quint16>(bytes.constData() + at);
    }

    bool isSector(quint32 index) const { return index < sectorCount_; }

    QByteArray sector(quint32 index) {
        if (!isSector(index)) fail("扇区位置超出文件");
        if (!file_.seek(qint64(index + 1) * sectorSize_)) fail("扇区位置超出文件");
        QByteArray bytes = file_.read(sectorSize_);
        // The last sector may be cut short; the rest of it reads as zeros.
        if (bytes.size() < sectorSize_) bytes.append(QByteArray(sectorSize_ - bytes.size(), '\0'));
        return bytes;
    }

    void checkHeader() {
        header_ = file_.read(512);
        if (header_.size() < 512) fail("文件头不完整");
        const quint16 major = u16(header_, 0x1A);
        const quint16 sectorShift = u16(header_, 0x1E);
        if (u16(header_, 0x1C) != 0xFFFE) fail("文件头的字节序标记不对");
        if (!((major == 3 && sectorShift == 9) || (major == 4 && sectorShift == 12)))
            fail("文件头的版本或扇区大小不对");
        if (u16(header_, 0x20) != 6 || u32(header_, 0x38) != 4096) fail("文件头的小扇区设置不对");
        if (major == 3 && u32(header_, 0x28) != 0) fail("文件头的目录扇区数不对");
        sectorSize_ = 1 << sectorShift;
        const qint64 size = file_.size();
        if (size < 2 * qint64(sectorSize_)) fail("文件太短");
        sectorCount_ =
            quint32(std::min<qint64>((size - sectorSize_ + sectorSize_ - 1) / sectorSize_, 0x7FFFFFFF));
        fatSectors_ = u32(header_, 0x2C);
        const quint32 difatSectors = u32(header_, 0x48);
        const quint32 perDifatSector = quint32(sectorSize_ / 4 - 1);
        if (fatSectors_ == 0 || fatSectors_ > sectorCount_ ||
            fatSectors_ > headerDifatEntries + quint64(difatSectors) * perDifatSector)
            fail("文件头的分配表扇区数不对");
        if (!isSector(u32(header_, 0x30))) fail("文件头的目录位置超出文件");
        const quint32 miniFat = u32(header_, 0x3C);
        if (miniFat != endOfChain && !isSector(miniFat)) fail("文件头的小分配表位置超出文件");
    }

    void readAllocationTable() {
        QVector<quint32> fatSectorList;
        for (int i = 0; i < headerDifatEntries && quint32(fatSectorList.size()) < fatSectors_; ++i)
            fatSectorList.append(u32(header_, 0x4C + 4 * i));
        quint32 difat = u32(header_, 0x44);
        for (quint32 hops = 0; quint32(fatSectorList.size()) < fatSectors_; ++hops) {
            if (hops >= sectorCount_ || !isSector(difat)) fail("分配表的扇区链不对");
            const QByteArray bytes = sector(difat);
            for (int at = 0; at + 4 < sectorSize_ && quint32(fatSectorList.size()) < fatSectors_; at += 4)
                fatSectorList.append(u32(bytes, at));
            difat = u32(bytes, sectorSize_ - 4);
        }
        fat_.reserve(qsizetype(fatSectors_) * (sectorSize_ / 4));
        for (const quint32 index : fatSectorList) {
            const QByteArray bytes = sector(index);
            for (int at = 0; at < sectorSize_; at += 4)
                fat_.append(u32(bytes, at));
        }
    }

    // The sectors of a chain, which must stay inside the file, end, and not run in a circle.
    QVector<quint32> chain(quint32 first, const char* what) const {
        QVector<quint32> sectors;
        for (quint32 at = first; at != endOfChain;) {
            if (!isSector(at) || at >= quint32(fat_.size()) || quint32(sectors.size()) >= sectorCount_)
                fail(what);
            sectors.append(at);
            at = fat_.at(at);
        }
        return sectors;
    }

    void checkDirectory() {
        const QVector<quint32> sectors = chain(u32(header_, 0x30), "目录的扇区链不对");
        QByteArray directory;
        for (const quint32 index : sectors)
            directory += sector(index);
        const int entries = int(directory.size() / 128);
        bool hasWorkbook = false;
        for (int e = 0; e < entries; ++e) {
            const QByteArray entry = directory.mid(e * 128, 128);
            const quint16 nameBytes = u16(entry, 0x40);
            const quint8 type = quint8(entry.at(0x42));
            if (e == 0 && type != 5) fail("目录的第一项不是根");
            if (type == 0) continue; // unused
            if (type != 1 && type != 2 && type != 5) fail("目录项的类型不对");
            if (nameBytes > 64 || nameBytes % 2 != 0) fail("目录项的名称长度不对");
            for (const int link : {0x44, 0x48, 0x4C}) {
                const quint32 id = u32(entry, link);
                if (id != noStream && id >= quint32(entries)) fail("目录项的链接超出目录");
            }
            const quint32 start = u32(entry, 0x74);
            const quint64 size = u32(entry, 0x78);
            if (size > quint64(file_.size())) fail("目录项的大小超出文件");
            const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(entry.constData()),
                                                    qMax(0, nameBytes / 2 - 1));
            const bool isWorkbook = type == 2 && (name == u"Workbook" || name == u"Book");
            // Streams below the cut-off live in the mini stream, whose own chain is the root's.
            if ((type == 5 || (type == 2 && size >= 4096)) && size > 0) {
                const QVector<quint32> streamSectors = chain(start, "数据流的扇区链不对");
                if (quint64(streamSectors.size()) * quint64(sectorSize_) < size) fail("数据流比它的扇区链长");
            }
            hasWorkbook = hasWorkbook || isWorkbook;
        }
        if (!hasWorkbook) fail("没有工作簿数据流");
    }

    QString path_;
    QFile file_;
    QByteArray header_;
    int sectorSize_ = 512;
    quint32 sectorCount_ = 0;
    quint32 fatSectors_ = 0;
    QVector<quint32> fat_;
};

class XlsFormat : public WorkbookReader::Format {
public:
    explicit XlsFormat(const QString& path) : path_(path) {
        { CompoundFileCheck check(path); }
        const void* opened = nullptr;
        if (freexl_open(QFile::encodeName(path).constData(), &opened) != FREEXL_OK) failUnreadable(path);
        handle_.reset(opened);
        unsigned int password = 0;
        if (freexl_get_info(handle(), FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
            password == FREEXL_BIFF_OBFUSCATED)
            failUnreadable(path, "文件有密码保护");
        unsigned int count = 0;
        if (freexl_get_info(handle(), FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) failUnreadable(path_);
        for (unsigned int i = 0; i < count; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(handle(), static_cast<unsigned short>(i), &name) != FREEXL_OK ||
                !name)
                failUnreadable(path_);
            names_ << QString::fromUtf8(name);
        }
    }
    QStringList sheetNames() const override { return names_; }
    const void* handle() const { return handle_.get(); }

    SheetCells sheetCells(int sheetIndex) override {
        if (sheetIndex < 0 || sheetIndex >= names_.size()) failUnreadable(path_, "没有工作表");
        SheetCells cells;
        cells.name = names_.at(sheetIndex);
        if (freexl_select_active_worksheet(handle(), static_cast<unsigned short>(sheetIndex)) != FREEXL_OK)
            failUnreadable(path_, cells.name);
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(handle(), &rows, &columns) != FREEXL_OK)
            failUnreadable(path_, cells.name);
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(handle(), r, c, &cell) != FREEXL_OK)
                    failUnreadable(path_, cells.name);
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    cells.set(int(r), c, double(cell.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    cells.set(int(r), c, cell.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    cells.set(int(r), c, QString::fromUtf8(cell.value.text_value));
                    break;
                default:
                    break;
                }
            }
        }
        return cells;
    }

private:
    struct Close {
        void operator()(const void* handle) const { freexl_close(handle); }
    };
    QString path_;
    std::unique_ptr<const void, Close> handle_;
    QStringList names_;
};

} // namespace

std::unique_ptr<WorkbookReader::Format> openXls(const QString& path) {
    return std::make_unique<XlsFormat>(path);
}

} // namespace sheet::detail
