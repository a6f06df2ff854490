#pragma once

// A legacy .xls workbook built byte by byte (a compound file holding a BIFF8 stream), so the
// reader of the old format is tested without a sample file from elsewhere.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtEndian>
#include <cstring>

namespace xls_fixture {

struct Bytes {
    QByteArray data;
    void u8(int v) { data.append(char(v & 0xff)); }
    void u16(int v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(quint32 v) {
        u16(int(v & 0xffff));
        u16(int(v >> 16));
    }
    void f64(double v) {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        u32(quint32(bits & 0xffffffffu));
        u32(quint32(bits >> 32));
    }
    void utf16(const QString& text) {
        for (const QChar c : text)
            u16(c.unicode());
    }
};

inline void record(Bytes& out, int type, const QByteArray& body) {
    out.u16(type);
    out.u16(int(body.size()));
    out.data.append(body);
}

inline QByteArray bof(int kind) {
    Bytes b;
    b.u16(0x0600);
    b.u16(kind);
    b.u16(0x0DBB);
    b.u16(0x07CC);
    b.u32(0);
    b.u32(0x06);
    return b.data;
}

struct Cell {
    int row, column;
    QVariant value;
};

// A shared-string table of `count` copies of `text` (one byte a character, so Latin-1 only):
// the SST record and as many CONTINUE records as it needs, each string whole in one record.
inline QByteArray sharedStringRecords(quint32 count, const QByteArray& text) {
    Bytes item;
    item.u16(int(text.size()));
    item.u8(0);
    item.data.append(text);
    Bytes out;
    Bytes body;
    body.u32(count);
    body.u32(count);
    int type = 0x00FC;
    for (quint32 i = 0; i < count; ++i) {
        if (body.data.size() + item.data.size() > 8224) {
            record(out, type, body.data);
            body.data.clear();
            type = 0x003C;
        }
        body.data.append(item.data);
    }
    record(out, type, body.data);
    return out.data;
}

// The shared-string table of the strings (two bytes a character), in an SST record and the
// CONTINUE records it runs on into: a string cut at a record's end goes on in the next one after
// an option byte of its own, as Excel writes it.
inline QByteArray sharedStringTable(const QStringList& strings) {
    constexpr int most = 8224;
    Bytes out;
    Bytes body;
    body.u32(quint32(strings.size()));
    body.u32(quint32(strings.size()));
    int type = 0x00FC;
    const auto flush = [&] {
        record(out, type, body.data);
        body.data.clear();
        type = 0x003C;
    };
    for (const QString& text : strings) {
        if (body.data.size() + 3 + 2 > most) flush(); // the header and a character stay together
        body.u16(int(text.size()));
        body.u8(1);
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (body.data.size() + 2 > most) {
                flush();
                body.u8(1);
            }
            body.u16(text.at(i).unicode());
        }
    }
    flush();
    return out.data;
}

// A FORMAT record: number format `id` with its code.
inline QByteArray formatRecord(int id, const QString& code) {
    Bytes body;
    body.u16(id);
    body.u16(int(code.size()));
    body.u8(1);
    body.utf16(code);
    Bytes out;
    record(out, 0x041E, body.data);
    return out.data;
}

// The BIFF8 stream of a workbook with one sheet; `moreGlobals` (whole records) goes among the
// workbook's own records, before their end.
inline QByteArray workbookStream(const QString& sheetName, const QList<Cell>& cells,
                                 const QByteArray& moreGlobals = QByteArray()) {
    QStringList strings;
    QHash<QString, int> indexes;
    for (const Cell& cell : cells)
        if (cell.value.typeId() == QMetaType::QString && !indexes.contains(cell.value.toString())) {
            indexes.insert(cell.value.toString(), int(strings.size()));
            strings << cell.value.toString();
        }
    Bytes globals;
    record(globals, 0x0809, bof(0x0005));
    record(globals, 0x0042, QByteArray::fromHex("b004")); // code page: UTF-16
    Bytes xf;
    for (int i = 0; i < 20; ++i)
        xf.u8(0);
    for (int i = 0; i < 16; ++i)
        record(globals, 0x00E0, xf.data);
    const int boundSheetAt = int(globals.data.size());
    Bytes sheet;
    sheet.u32(0); // sheet offset, set below
    sheet.u16(0);
    sheet.u8(int(sheetName.size()));
    sheet.u8(1);
    sheet.utf16(sheetName);
    record(globals, 0x0085, sheet.data);
    globals.data.append(sharedStringTable(strings));
    globals.data.append(moreGlobals);
    // Padding so the stream is too big for the mini stream of the container.
    record(globals, 0x00E2, QByteArray(4200, ' '));
    record(globals, 0x000A, QByteArray());

    const quint32 sheetOffset = quint32(globals.data.size());
    qToLittleEndian<quint32>(sheetOffset, globals.data.data() + boundSheetAt + 4);
    int rows = 0, columns = 0;
    for (const Cell& cell : cells) {
        rows = std::max(rows, cell.row + 1);
        columns = std::max(columns, cell.column + 1);
    }
    Bytes body;
    record(body, 0x0809, bof(0x0010));
    Bytes dimensions;
    dimensions.u32(0);
    dimensions.u32(quint32(rows));
    dimensions.u16(0);
    dimensions.u16(columns);
    dimensions.u16(0);
    record(body, 0x0200, dimensions.data);
    for (const Cell& cell : cells) {
        Bytes c;
        c.u16(cell.row);
        c.u16(cell.column);
        c.u16(15);
        if (cell.value.typeId() == QMetaType::QString) {
            c.u32(quint32(indexes.value(cell.value.toString())));
            record(body, 0x00FD, c.data);
        } else {
            c.f64(cell.value.toDouble());
            record(body, 0x0203, c.data);
        }
    }
    record(body, 0x000A, QByteArray());
    return globals.data + body.data;
}

// A compound file: the allocation table (as many sectors as the stream needs), the directory,
// the stream; of 512-byte sectors (version 3), or of 4,096-byte ones (version 4) for a stream
// past what 109 tables of small sectors can map.
inline QByteArray compoundFile(const QByteArray& stream) {
    constexpr quint32 endOfChain = 0xFFFFFFFE, freeSector = 0xFFFFFFFF, fatSector = 0xFFFFFFFD;
    const bool large = stream.size() > 6 * 1024 * 1024;
    const int sectorSize = large ? 4096 : 512;
    const int perFatSector = sectorSize / 4;
    const int streamSectors = int((stream.size() + sectorSize - 1) / sectorSize);
    int fatSectors = 1;
    while (fatSectors * perFatSector < fatSectors + 1 + streamSectors)
        ++fatSectors;
    const quint32 directorySector = quint32(fatSectors);
    const quint32 firstStreamSector = directorySector + 1;
    Bytes header;
    header.data.append(QByteArray::fromHex("d0cf11e0a1b11ae1"));
    header.data.append(QByteArray(16, '\0'));
    header.u16(0x003E);
    header.u16(large ? 4 : 3);
    header.u16(0xFFFE);
    header.u16(large ? 12 : 9);
    header.u16(6);
    header.data.append(QByteArray(6, '\0'));
    header.u32(large ? 1 : 0); // directory sectors (none counted in version 3)
    header.u32(quint32(fatSectors));
    header.u32(directorySector);
    header.u32(0);
    header.u32(4096);
    header.u32(endOfChain);
    header.u32(0);
    header.u32(endOfChain);
    header.u32(0);
    for (int i = 0; i < 109; ++i) // the allocation table's sectors come first
        header.u32(i < fatSectors ? quint32(i) : freeSector);
    header.data.append(QByteArray(sectorSize - header.data.size(), '\0'));

    Bytes fat;
    for (int i = 0; i < fatSectors; ++i)
        fat.u32(fatSector);
    fat.u32(endOfChain);
    for (int i = 0; i < streamSectors; ++i)
        fat.u32(i + 1 < streamSectors ? firstStreamSector + quint32(i) + 1 : endOfChain);
    while (fat.data.size() < fatSectors * sectorSize)
        fat.u32(freeSector);

    auto entry = [](const QString& name, int type, quint32 child, quint32 start, quint32 size) {
        Bytes e;
        e.utf16(name);
        while (e.data.size() < 64)
            e.u8(0);
        e.u16(name.isEmpty() ? 0 : int(name.size() + 1) * 2);
        e.u8(type);
        e.u8(1);
        e.u32(0xFFFFFFFF);
        e.u32(0xFFFFFFFF);
        e.u32(child);
        e.data.append(QByteArray(16 + 4 + 16, '\0'));
        e.u32(start);
        e.u32(size);
        e.u32(0);
        return e.data;
    };
    QByteArray directory = entry("Root Entry", 5, 1, endOfChain, 0) +
                           entry("Workbook", 2, 0xFFFFFFFF, firstStreamSector, quint32(stream.size()));
    while (directory.size() < sectorSize)
        directory += entry("", 0, 0xFFFFFFFF, 0, 0);
    QByteArray body = stream;
    body.append(QByteArray(streamSectors * sectorSize - stream.size(), '\0'));
    return header.data + fat.data + directory + body;
}

} // namespace xls_fixture
