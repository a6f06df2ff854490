#pragma once

// .xlsx packages written by hand (the zip, its directory and its parts), so that sizes can be
// forged and parts of hundreds of megabytes made in a few hundred KB, for the tests of the
// readers and their fuzz target.

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <zlib.h>

namespace xlsx_fixture {

struct ZipEntry {
    QByteArray name;
    QByteArray compressed; // raw deflate
    quint32 crc = 0;
    quint32 size = 0; // what the directory claims
};

inline QByteArray deflated(const QByteArray& data) {
    z_stream stream{};
    // Large parts at the fastest level: the test's time is the reader's, not zlib's.
    deflateInit2(&stream, data.size() > (1 << 20) ? 1 : 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

inline ZipEntry entry(const QByteArray& name, const QByteArray& data) {
    return {name, deflated(data),
            quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()))),
            quint32(data.size())};
}

// A part of `head`, `repeats` blocks of about a mebibyte of `filler` over and over, and `tail`,
// deflated without ever holding the filler: each block after a full flush compresses to the same
// bytes, which are repeated. A part of hundreds of megabytes is so made in milliseconds and takes
// a few hundred KB.
inline ZipEntry bombEntry(const QByteArray& name, const QByteArray& head, int repeats, const QByteArray& tail,
                          const QByteArray& filler = " ") {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    auto run = [&stream](const QByteArray& data, int flush) {
        QByteArray out(int(deflateBound(&stream, uLong(data.size()))) + 64, Qt::Uninitialized);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        stream.avail_in = uInt(data.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        deflate(&stream, flush);
        out.resize(out.size() - int(stream.avail_out));
        return out;
    };
    const QByteArray block = filler.repeated(std::max<qsizetype>(1, (1 << 20) / filler.size()));
    ZipEntry result{name, run(head, Z_FULL_FLUSH), 0, 0};
    const QByteArray packed = run(block, Z_FULL_FLUSH);
    for (int i = 0; i < repeats; ++i)
        result.compressed += packed;
    result.compressed += run(tail, Z_FINISH);
    deflateEnd(&stream);
    auto crcOf = [](const QByteArray& data) {
        return crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
    };
    uLong crc = crcOf(head);
    const uLong blockCrc = crcOf(block);
    for (int i = 0; i < repeats; ++i)
        crc = crc32_combine(crc, blockCrc, block.size());
    crc = crc32_combine(crc, crcOf(tail), tail.size());
    result.crc = quint32(crc);
    result.size = quint32(quint64(head.size()) + quint64(repeats) * block.size() + tail.size());
    return result;
}

struct Le {
    QByteArray data;
    Le& u16(quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        data.append(b, 2);
        return *this;
    }
    Le& u32(quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        data.append(b, 4);
        return *this;
    }
};

inline QByteArray zipPackage(const QList<ZipEntry>& entries) {
    QByteArray file;
    QByteArray directory;
    for (const ZipEntry& e : entries) {
        const quint32 offset = quint32(file.size());
        Le local;
        local.u32(0x04034b50).u16(20).u16(0).u16(8).u16(0).u16(0x21).u32(e.crc);
        local.u32(quint32(e.compressed.size())).u32(e.size).u16(quint16(e.name.size())).u16(0);
        file += local.data + e.name + e.compressed;
        Le central;
        central.u32(0x02014b50).u16(20).u16(20).u16(0).u16(8).u16(0).u16(0x21).u32(e.crc);
        central.u32(quint32(e.compressed.size())).u32(e.size).u16(quint16(e.name.size()));
        central.u16(0).u16(0).u16(0).u16(0).u32(0).u32(offset);
        directory += central.data + e.name;
    }
    Le end;
    end.u32(0x06054b50).u16(0).u16(0).u16(quint16(entries.size())).u16(quint16(entries.size()));
    end.u32(quint32(directory.size())).u32(quint32(file.size())).u16(0);
    return file + directory + end.data;
}

inline const QByteArray mainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

inline QByteArray workbookXml(const QStringList& sheetNames) {
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + mainNamespace +
        "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    for (int i = 0; i < sheetNames.size(); ++i)
        xml += "<sheet name=\"" + sheetNames.at(i).toUtf8() + "\" sheetId=\"" + QByteArray::number(i + 1) +
               "\" r:id=\"rId1\"/>";
    return xml + "</sheets></workbook>";
}

inline const QByteArray relationships =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/></Relationships>";

inline QByteArray sheetXml(const QByteArray& rows) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + mainNamespace +
           "\"><sheetData>" + rows + "</sheetData></worksheet>";
}

inline QByteArray textCell(const QByteArray& reference, const QByteArray& text) {
    return "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// A package whose sheets all show the one sheet part.
inline QByteArray package(const QByteArray& sheet, const QStringList& sheetNames = {"商品"},
                          const QList<ZipEntry>& more = {}) {
    QList<ZipEntry> entries = {entry("xl/workbook.xml", workbookXml(sheetNames)),
                               entry("xl/_rels/workbook.xml.rels", relationships),
                               entry("xl/worksheets/sheet1.xml", sheet)};
    return zipPackage(entries + more);
}

// The bijective base-26 letters of a column number (1 is "A").
inline QByteArray columnLetters(quint64 number) {
    QByteArray letters;
    while (number > 0) {
        const quint64 digit = (number - 1) % 26;
        letters.prepend(char('A' + digit));
        number = (number - 1) / 26;
    }
    return letters;
}

} // namespace xlsx_fixture
