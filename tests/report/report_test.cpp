/*
 * Builds small layouts in memory, fills them with variables and result sets, and checks the
 * prepared pages, the reading of template files, the barcodes and the PDF output. Layout tests
 * follow one path: set Report::layout(), bind a dataset, call prepare() and inspect the page
 * items, which gives texts and positions without drawing anything. The PDF tests go on to
 * exportPdf() or print(), then have the external pdftotext program read the text back and compare
 * it with what was drawn. One of them works on DrawnText::mendPdf directly, feeding it damaged
 * copies of a PDF.
 */
#include "platform/db/resultset.h"
#include "platform/report/barcode.h"
#include "platform/report/error.h"
#include "platform/report/pdftext.h"
#include "platform/report/report.h"
#include "platform/ui/modal.h"
#include "support/fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRawFont>
#include <QStringDecoder>

namespace {

using namespace report;

Element text(const QString& content, QRectF rect = QRectF(0, 0, 60, 5)) {
    Element element;
    element.kind = ElementKind::Text;
    element.rect = rect;
    element.text = content;
    return element;
}

// The elements come before the dataset, unlike in Band itself, so that bands without data can
// leave the dataset out. The column count keeps its default; the label tests set it afterwards.
Band band(BandKind kind, double height, QVector<Element> elements, const QString& dataset = QString()) {
    Band result;
    result.kind = kind;
    result.height = height;
    result.dataset = dataset;
    result.elements = std::move(elements);
    return result;
}

// Row i is named 商品i and has the amount i * 1.5, so 12 rows end at 18 and add up to 1.5 * 78 =
// 117. Such halves are exact in binary, which lets the tests compare printed sums literally.
db::ResultSet lines(int count) {
    QVector<db::ResultSet::Column> columns{{"g_name", "varchar"}, {"zje", "real"}};
    QVector<QVector<QVariant>> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({QString("商品%1").arg(i), i * 1.5});
    return db::ResultSet(columns, rows);
}

// Keeps the order of the items on the page, which the tests use to tell what was placed first and
// last.
QStringList textsOf(const PreparedPage& page) {
    QStringList out;
    for (const Element& element : page.items)
        out << element.text;
    return out;
}

class ReportTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        QDir().mkpath(path("report"));
    }
    void TearDown() override {
        // Hooks capture locals of a test by reference, so none may stay installed once the test
        // has ended.
        ui::installModalHook({});
        ProgramFolderTest::TearDown();
    }
    void write(const QString& name, const Template& layout) {
        QFile file(path("report/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(writeTemplate(layout));
    }
};

TEST_F(ReportTest, VariablesShowTheirValueAsTyped) {
    Report report;
    report.layout().bands = {band(BandKind::Title, 10, {text("[v]")})};
    // Values that a careless evaluator would change: inner quotes, a lone quote, nothing at all,
    // arithmetic, a field in brackets, a function call and a string concatenation.
    const QStringList typed{
        "北京华联商贸有限公司", "O'Brien", "它说\"好\"", "'", "", "1+1", "[comName]", "Now()", "a'+'b"};
    // Gives [comName] something to turn into: if a substituted value were scanned again, this text
    // would appear in place of the literal brackets.
    report.setVariable("comName", quoted("不该出现"));
    for (const QString& value : typed) {
        report.setVariable("v", quoted(value));
        const PreparedReport prepared = report.prepare();
        ASSERT_EQ(prepared.pages.size(), 1);
        EXPECT_EQ(prepared.pages[0].items[0].text, value) << value.toStdString();
    }
    // An expression that is not a quoted literal is shown as it stands, never worked out.
    report.setVariable("v", "2*3");
    EXPECT_EQ(report.prepare().pages[0].items[0].text, "2*3");
}

TEST_F(ReportTest, ClearingVariablesAndUnknownNames) {
    Report report;
    // The fixed characters around the fields make an empty value visible: "<甲|>" shows that b
    // printed as nothing, and "<|>" that unknown names do too.
    report.layout().bands = {band(BandKind::Title, 10, {text("<[a]|[b]>")})};
    report.setVariable("a", quoted("甲"));
    report.setVariable("b", "''");
    EXPECT_EQ(report.prepare().pages[0].items[0].text, "<甲|>");
    report.clearVariables();
    EXPECT_FALSE(report.hasVariable("a"));
    EXPECT_EQ(report.prepare().pages[0].items[0].text, "<|>");
}

TEST_F(ReportTest, MissingTemplateGivesAnEmptyReport) {
    Report report;
    // Set before the load, because loading has to drop the variables of the previous template even
    // when the new file does not exist.
    report.setVariable("x", quoted("1"));
    report.loadTemplate("nosuch.fr3");
    EXPECT_TRUE(report.isEmpty());
    EXPECT_FALSE(report.hasVariable("x"));
    // The name is kept although nothing was loaded.
    EXPECT_EQ(report.fileName(), path("report/nosuch.fr3"));
    EXPECT_TRUE(report.prepare().pages.isEmpty());
    int dialogs = 0;
    // The hook would accept the dialog, so a count of zero together with a false result shows that
    // print() gives up on an empty report before asking the user.
    ui::installModalHook([&](QDialog& dialog) {
        ++dialogs;
        dialog.setResult(QDialog::Accepted);
    });
    EXPECT_FALSE(report.print(PrintMode::WithDialog));
    EXPECT_EQ(dialogs, 0);
}

TEST_F(ReportTest, TemplateNamesStayInsideTheReportFolder) {
    // Covers parent folders, subfolders with either separator, a drive prefix, an absolute path
    // and the empty name. Each has to be refused by its form alone, whatever system the test runs
    // on.
    for (const char* name :
         {"../data/jxc.mdb", "..", "sub/cgjh.fr3", "..\\x.fr3", "C:x.fr3", "/etc/passwd", ""}) {
        Report report;
        EXPECT_THROW(report.loadTemplate(name), ReportError) << name;
    }
    EXPECT_EQ(templatePath("cgjh.fr3"), path("report/cgjh.fr3"));
}

TEST_F(ReportTest, DamagedFilesAreErrors) {
    // The binary samples carry an explicit length, because a QByteArray made from a plain literal
    // stops at the first zero byte: the first sample would shrink from 15 bytes to 4.
    for (const QByteArray& bytes :
         {QByteArray("BRMZ\x00\x00\x00\x10garbage", 15), QByteArray("BRMZ\xff\xff\xff\xff", 8),
          QByteArray("<other/>"), QByteArray("not xml at all")}) {
        QFile file(path("report/bad.fr3"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the bytes; the file object is still in scope when loadTemplate opens the
        // same path.
        file.close();
        Report report;
        EXPECT_THROW(report.loadTemplate("bad.fr3"), ReportError);
    }
}

TEST_F(ReportTest, DatasetRowsFooterSumsAndPageNumbers) {
    Report report;
    Template& layout = report.layout();
    // The height of 60 less two margins of 5 gives the 50 mm that the page breaks below are worked
    // out from.
    layout.paperSize = QSizeF(100, 60);
    layout.margins = QMarginsF(5, 5, 5, 5);
    layout.bands = {
        band(BandKind::Title, 10, {text("标题")}), band(BandKind::PageHeader, 5, {text("商品名称")}),
        band(BandKind::MasterData, 5,
             {text("[frxDBDataset1.\"g_name\"]"), text("[frxDBDataset1.\"zje\"]", QRectF(60, 0, 20, 5))},
             "frxDBDataset1"),
        band(BandKind::Footer, 5, {text("合计：[SUM(frxDBDataset1.\"zje\")] 共[COUNT(frxDBDataset1)]行")}),
        band(BandKind::PageFooter, 5, {text("第[Page]页 共[TotalPages]页")})};
    // Two decimals apply to this element alone: the row amount 1.5 prints as "1.50", while the sum
    // in the footer prints as "117".
    layout.bands[2].elements[1].decimals = 2;
    const db::ResultSet rows = lines(12);
    report.bindDataset("frxDBDataset1", rows);
    const PreparedReport prepared = report.prepare();
    // 50 mm of content less a 5 mm page footer: the first page takes title, header and 6 rows,
    // the next 8 rows each; the footer follows the last row.
    ASSERT_EQ(prepared.pages.size(), 2);
    const QStringList first = textsOf(prepared.pages[0]);
    EXPECT_EQ(first.mid(0, 4), (QStringList{"标题", "商品名称", "商品1", "1.50"}));
    EXPECT_EQ(first.count("商品名称"), 1);
    EXPECT_TRUE(first.contains("商品6"));
    EXPECT_FALSE(first.contains("商品7"));
    // The total is already right on the first page, although it is known only when all rows have
    // been placed.
    EXPECT_EQ(first.last(), "第1页 共2页");
    const QStringList second = textsOf(prepared.pages[1]);
    // The page header is repeated at the top of the second page and the title is not.
    EXPECT_EQ(second.first(), "商品名称");
    EXPECT_TRUE(second.contains("商品12"));
    EXPECT_TRUE(second.contains("18.00"));
    EXPECT_TRUE(second.contains("合计：117 共12行"));
    EXPECT_EQ(second.last(), "第2页 共2页");
    // Positions are page coordinates: the first data row sits under title and header.
    EXPECT_DOUBLE_EQ(prepared.pages[0].items[2].rect.top(), 5 + 10 + 5);
    EXPECT_DOUBLE_EQ(prepared.pages[0].items[3].rect.left(), 5 + 60);
}

TEST_F(ReportTest, DatasetValuesAreNotScannedForFields) {
    Report report;
    report.layout().bands = {band(BandKind::MasterData, 5, {text("[d.\"g_name\"]")}, "d")};
    // The variable exists so that a second scan of the row's text would show: it would print 变量值
    // and not the brackets.
    report.setVariable("secret", quoted("变量值"));
    const db::ResultSet rows({{"g_name", "varchar"}}, {{QString("[secret]")}});
    report.bindDataset("d", rows);
    EXPECT_EQ(report.prepare().pages[0].items[0].text, "[secret]");
}

TEST_F(ReportTest, UnboundOrClosedDatasetPrintsNoRows) {
    Report report;
    report.layout().bands = {
        band(BandKind::Title, 5, {text("头")}),
        band(BandKind::MasterData, 5, {text("[frxDBDataset1.\"g_name\"]")}, "frxDBDataset1")};
    // The query is bound but never opened. It must act like a dataset without rows, so that the
    // title still prints and the data band adds nothing.
    db::Query closed("Q_GoodsPrin");
    report.bindDataset("frxDBDataset1", closed);
    const PreparedReport prepared = report.prepare();
    ASSERT_EQ(prepared.pages.size(), 1);
    EXPECT_EQ(textsOf(prepared.pages[0]), QStringList{"头"});
}

TEST_F(ReportTest, LabelsFillColumnsAcrossThePage) {
    Report report;
    Template& layout = report.layout();
    layout.paperSize = QSizeF(100, 40);
    layout.margins = QMarginsF(0, 0, 0, 0);
    layout.bands = {band(BandKind::MasterData, 20, {text("[d.\"g_name\"]", QRectF(1, 1, 30, 5))}, "d")};
    // Three columns of 100/3 mm are filled from left to right before the next row starts. With 20
    // mm bands on a 40 mm page, six labels fit and the seventh opens a new page.
    layout.bands[0].columns = 3;
    const db::ResultSet rows = lines(7);
    report.bindDataset("d", rows);
    const PreparedReport prepared = report.prepare();
    ASSERT_EQ(prepared.pages.size(), 2); // two rows of three per page
    ASSERT_EQ(prepared.pages[0].items.size(), 6);
    // The second label is one column to the right: 33.33 plus its own offset of 1. A third has no
    // exact binary value, hence the tolerance, while the row step of 20 + 1 can be compared as a
    // double.
    EXPECT_NEAR(prepared.pages[0].items[1].rect.left(), 1 + 100.0 / 3, 1e-9);
    EXPECT_DOUBLE_EQ(prepared.pages[0].items[3].rect.top(), 21);
    EXPECT_EQ(prepared.pages[1].items[0].text, "商品7");
}

TEST(BarcodeTest, ZintComputesAndChecksTheCheckDigits) {
    // Twelve digits get their check digit added. The digits in odd places sum to 26 and those in
    // even places to 34; 26 + 3 * 34 = 128, and 2 more reach the next multiple of ten.
    const BarcodeDrawing ean = encodeBarcode("ean13", "690123456789", true);
    ASSERT_TRUE(ean.isValid()) << ean.error.toStdString();
    EXPECT_EQ(ean.readableText, "6901234567892");
    EXPECT_TRUE(encodeBarcode("ean13", "6901234567892", true).isValid());
    EXPECT_FALSE(encodeBarcode("ean13", "6901234567891", true).isValid()); // wrong check digit
    EXPECT_FALSE(encodeBarcode("ean13", "69012ABC", true).isValid());
    const BarcodeDrawing code128 = encodeBarcode("code128", "10000123", true);
    ASSERT_TRUE(code128.isValid());
    EXPECT_EQ(code128.readableText, "10000123");
    // Start C, four digit pairs and the check character have 3 bars each, the stop 4.
    EXPECT_EQ(code128.bars.size(), 6 * 3 + 4);
    EXPECT_FALSE(encodeBarcode("code128", "", true).isValid());
    // "auto" takes EAN-13 only for what EAN-13 can carry unchanged.
    EXPECT_EQ(encodeBarcode("auto", "690123456789", true).readableText, "6901234567892");
    EXPECT_EQ(encodeBarcode("auto", "6901234567892", true).readableText, "6901234567892");
    // The check digit should be 2, so EAN-13 would have to reject or alter this number. It falls
    // back to Code 128 with all 13 digits unchanged, which the equal bar counts confirm.
    EXPECT_EQ(encodeBarcode("auto", "6901234567891", true).readableText, "6901234567891");
    EXPECT_EQ(encodeBarcode("auto", "6901234567891", true).bars.size(),
              encodeBarcode("code128", "6901234567891", true).bars.size());
    EXPECT_EQ(encodeBarcode("auto", "10000123", true).bars.size(), code128.bars.size());
}

TEST_F(ReportTest, PdfHoldsOnePagePerPreparedPage) {
    Report report;
    // A page of 30 mm has room for one band of 20 mm, so three rows make three pages.
    report.layout().paperSize = QSizeF(100, 30);
    report.layout().margins = QMarginsF(0, 0, 0, 0);
    report.layout().bands = {band(BandKind::MasterData, 20, {text("[d.\"g_name\"]")}, "d")};
    const db::ResultSet rows = lines(3);
    report.bindDataset("d", rows);
    const QString pdf = path("out.pdf");
    report.exportPdf(pdf);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // The character after "/Page" is part of each pattern so that the "/Type /Pages" node of the
    // page tree is not counted.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 3);
}

// The text of a PDF as a reader copies it (pdftotext of poppler-utils).
QString pdfText(const QString& pdf) {
    QProcess reader;
    // The final "-" sends the text to standard output, so no second file is needed.
    reader.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    // Covers a program that cannot be started, one that takes over 20 seconds and one that reports
    // an error. The message is returned as if it were the text, so the caller's comparison fails
    // and prints the reason.
    if (!reader.waitForFinished(20000) || reader.exitCode() != 0)
        return "pdftotext failed: " + reader.errorString();
    // The reader mends a broken file silently but for its complaints.
    const QByteArray complaints = reader.readAllStandardError();
    if (!complaints.isEmpty()) return "pdftotext complained: " + QString::fromUtf8(complaints);
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// The objects whose entry in the file's cross-reference table does not point at them.
QStringList misplacedObjects(const QString& pdf) {
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly)) return {"no file"};
    const QByteArray bytes = file.readAll();
    // The last occurrence counts, since the pointer to the table stands at the end of a PDF.
    const qsizetype startxref = bytes.lastIndexOf("startxref");
    // Skips the nine letters of the keyword and takes the number on the following line as the byte
    // offset of the table. If the keyword was not found, the result means nothing and the next
    // line returns before it is used.
    const qsizetype xref = bytes.mid(startxref + 9).trimmed().split('\n').value(0).toLongLong();
    if (startxref < 0 || bytes.mid(xref, 4) != "xref") return {"no table at startxref"};
    const QList<QByteArray> rows = bytes.mid(xref, startxref - xref).split('\n');
    // Row 0 is the word "xref" and row 1 reads "0 N", where N includes object 0. This expects a
    // single section starting at 0, which puts the entry of object n in row 2 + n.
    const int count = rows.value(1).split(' ').value(1).toInt();
    QStringList misplaced;
    // Object 0 is the head of the free list and has no place in the file, so counting starts at 1.
    for (int number = 1; number < count; ++number) {
        const QByteArray entry = rows.value(2 + number);
        // An entry looks like "0000000017 00000 n": ten digits of offset, five of generation, and
        // at position 17 the letter that tells objects in use from free ones, which are skipped.
        const qsizetype offset = entry.left(10).toLongLong();
        if (entry.mid(17, 1) == "n" && !bytes.mid(offset).startsWith(QByteArray::number(number) + " 0 obj"))
            misplaced << QString::number(number);
    }
    return misplaced;
}

TEST_F(ReportTest, PdfTextReadsBackAsPrintedOnALabelSheetAndADocument) {
    // The strings mix ideographs with Latin letters, digits, and full-width and plain punctuation.
    const QStringList printed = {"规格0.5mm",      "纸张A5",         "颜色：黑", "人工费",
                                 "日期2024-05-18", "合计：1,396.50", "口罩",     "大米"};
    Report document;
    document.layout().paperSize = QSizeF(148, 210);
    document.layout().margins = QMarginsF(10, 10, 10, 10);
    QVector<Element> elements;
    // Each string has its own line, 8 mm apart, so the last one ends at 62 mm, inside the band of
    // 80.
    for (int index = 0; index < printed.size(); ++index)
        elements << text(printed.at(index), QRectF(0, index * 8, 100, 6));
    document.layout().bands = {band(BandKind::Title, 80, elements)};
    const QString documentPdf = path("document.pdf");
    document.exportPdf(documentPdf);
    QString read = pdfText(documentPdf);
    for (const QString& each : printed)
        EXPECT_TRUE(read.contains(each)) << each.toStdString() << " in:\n" << read.toStdString();

    Report labels;
    Template& sheet = labels.layout();
    sheet.paperSize = QSizeF(100, 40);
    sheet.margins = QMarginsF(0, 0, 0, 0);
    sheet.bands = {band(BandKind::MasterData, 20, {text("[d.\"g_name\"]", QRectF(1, 1, 30, 5))}, "d")};
    sheet.bands[0].columns = 3;
    // Four labels in three columns also put one on the second row.
    const db::ResultSet rows = lines(4);
    labels.bindDataset("d", rows);
    const QString labelPdf = path("labels.pdf");
    labels.exportPdf(labelPdf);
    read = pdfText(labelPdf);
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(read.contains(QString("商品%1").arg(i))) << read.toStdString();
}

// Every character of GB 2312 the report font draws, one row of the code table to a line: the
// ideographs of rows 16 to 87 and the symbols of rows 1 to 9.
QStringList gb2312Rows() {
    QStringList rows;
    // The raw font answers for its own glyphs only, so a character that would be drawn from a
    // fallback font is left out.
    const QRawFont font = QRawFont::fromFont(QFont(defaultFontFamily()));
    auto addRow = [&](int row) {
        QString line;
        for (int cell = 1; cell <= 94; ++cell) {
            // A new decoder for every cell keeps an error or a half-read character from affecting
            // the next one.
            QStringDecoder decoder("GB2312");
            QByteArray code;
            // Each byte is the row or cell number plus 0xA0: row 16, cell 1 becomes B0 A1, which
            // is 啊.
            code.append(char(0xA0 + row)).append(char(0xA0 + cell));
            const QString character = decoder(code);
            // Cells the standard leaves empty decode to nothing or to the private use area.
            if (decoder.hasError() || character.size() != 1 || character == QChar::ReplacementCharacter ||
                character.at(0).category() == QChar::Other_PrivateUse)
                continue;
            if (!font.supportsCharacter(character.at(0))) continue;
            line += character;
        }
        // A row without a single character adds no line, so the number of lines tells whether a
        // whole row is missing.
        if (!line.isEmpty()) rows << line;
    };
    for (int row = 1; row <= 9; ++row)
        addRow(row);
    for (int row = 16; row <= 87; ++row)
        addRow(row);
    return rows;
}

// The lines of a text without the white space that layout puts in or takes out.
QStringList withoutSpaces(const QString& text) {
    QStringList lines;
    for (QString line : text.split('\n')) {
        // isSpace also matches the form feed that pdftotext puts after a page and the ideographic
        // space of GB 2312, so both sides of a comparison have to pass through here.
        line.removeIf([](QChar c) { return c.isSpace(); });
        if (!line.isEmpty()) lines << line;
    }
    return lines;
}

// Where a line read back differs from the one drawn, character by character.
QString differences(const QStringList& drawn, const QStringList& read) {
    QString out;
    // Runs to the longer of the two lists. value() gives an empty string past the end, so a lost
    // or surplus line is reported as a difference in length.
    for (qsizetype i = 0; i < std::max(drawn.size(), read.size()); ++i) {
        const QString want = drawn.value(i);
        const QString got = read.value(i);
        if (want == got) continue;
        // With unequal lengths the positions no longer correspond, and a comparison by character
        // would report everything after the gap.
        if (want.size() != got.size()) {
            out += QString("line %1: drew %2, read %3\n").arg(i + 1).arg(want, got);
            continue;
        }
        // Prints the code points too, because different characters can look the same, as a radical
        // and its ideograph do.
        for (qsizetype j = 0; j < want.size(); ++j)
            if (want.at(j) != got.at(j))
                out += QString("line %1: drew %2 U+%3, read %4 U+%5\n")
                           .arg(i + 1)
                           .arg(want.at(j))
                           .arg(want.at(j).unicode(), 4, 16, QChar('0'))
                           .arg(got.at(j))
                           .arg(got.at(j).unicode(), 4, 16, QChar('0'));
    }
    return out;
}

TEST_F(ReportTest, PdfTextOfEveryGb2312CharacterAndACapitalAmountIsWhatWasDrawn) {
    const QStringList rows = gb2312Rows();
    // Nine symbol rows and 72 ideograph rows, 16 to 87. The loop below relies on this when it
    // takes the first nine lines as symbols.
    ASSERT_EQ(rows.size(), 81);
    qsizetype symbols = 0;
    qsizetype ideographs = 0;
    for (qsizetype row = 0; row < rows.size(); ++row)
        (row < 9 ? symbols : ideographs) += rows.at(row).size();
    // The report font has every one of them.
    EXPECT_EQ(symbols, 682);
    EXPECT_EQ(ideographs, 6763);
    // Regular, bold and a second family: each is a font of its own in the file, with its own map.
    struct Line {
        QString text;
        QString family;
        bool bold = false;
    };
    QVector<Line> lines;
    for (const QString& row : rows)
        lines.append({row, QString(), false});
    lines.append({"大写金额：伍佰肆拾叁元伍角陆分", QString(), true});
    lines.append({"户名：马六  第1页 共2页  合计：伍角", "Noto Serif CJK SC", false});
    // Repeats the bold amount in the regular font, so the same characters have to read back
    // correctly from two fonts.
    lines.append({"伍佰肆拾叁元伍角陆分", QString(), false});
    Report report;
    // The height is two margins of 4 plus 5 mm a line. The 84 lines make 428 mm, and the band of
    // 420 fills the content area exactly, keeping everything on one page and the lines in order.
    report.layout().paperSize = QSizeF(330, 8 + lines.size() * 5);
    report.layout().margins = QMarginsF(4, 4, 4, 4);
    QVector<Element> elements;
    QStringList drawn;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        Element element = text(lines.at(index).text, QRectF(0, index * 5, 320, 5));
        element.fontFamily = lines.at(index).family;
        element.bold = lines.at(index).bold;
        elements << element;
        drawn << lines.at(index).text;
    }
    report.layout().bands = {band(BandKind::Title, lines.size() * 5, elements)};
    const QString pdf = path("gb2312.pdf");
    report.exportPdf(pdf);
    EXPECT_EQ(misplacedObjects(pdf), QStringList());
    const QStringList read = withoutSpaces(pdfText(pdf));
    const QStringList want = withoutSpaces(drawn.join('\n'));
    // Does not stop the test when the counts differ, so that the list of differences is still
    // printed.
    EXPECT_EQ(read.size(), want.size());
    const QString wrong = differences(want, read);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.toStdString();
}

// A file that is not laid out as the PDF writer lays it out is given back untouched.
TEST_F(ReportTest, TextMapsOfAFileLaidOutOtherwiseStayAsTheyAre) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    DrawnText drawn;
    {
        // The inner block ends the painter first and then the writer. Only then is the file
        // complete, with its cross-reference table, and fit to be copied from the buffer.
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        QFont font(defaultFontFamily());
        font.setPointSize(12);
        painter.setFont(font);
        painter.drawText(QPointF(100, 300), "户名伍角");
        // Records the same font and text that were just drawn; mendPdf works from this record.
        drawn.add(font, "户名伍角");
    }
    const QByteArray written = buffer.data();
    // Without this check the comparisons at the end would also pass if mendPdf never changed
    // anything.
    ASSERT_NE(drawn.mendPdf(written), written); // the writer's own file is mended

    const qsizetype startxref = written.lastIndexOf("startxref");
    const qsizetype toUnicode = written.indexOf("/ToUnicode ");
    const qsizetype ranges = written.indexOf("beginbfrange");
    ASSERT_TRUE(startxref > 0 && toUnicode > 0 && ranges > 0);
    QByteArray noTable = written;
    // The replacement is as long as the original, so no offset moves and the missing keyword is
    // the only difference.
    noTable.replace(startxref, 9, "startxrex");
    QByteArray wrongTable = written;
    // Puts a digit in front of the offset, after the keyword and its line break: 5000 would become
    // 15000 and no longer lead to the table.
    wrongTable.insert(startxref + 10, "1");
    QByteArray noMap = written;
    // Changes the first digit of the object number after "/ToUnicode ", so that a reference to 12,
    // for example, becomes one to 92.
    noMap.replace(toUnicode + 11, 1, "9");
    QByteArray strangeMap = written;
    // The table and the map's object are still found here, but the map has no range section under
    // the expected name.
    strangeMap.replace(ranges, 12, "beginbfrangx");
    const QByteArray damaged[] = {
        QByteArray(), "%PDF-1.4\n", written.left(written.size() / 2), noTable, wrongTable, noMap, strangeMap};
    for (const QByteArray& file : damaged)
        EXPECT_EQ(drawn.mendPdf(file), file) << file.left(40).toStdString();
}

TEST_F(ReportTest, PrintingGoesThroughTheSystemDialog) {
    Report report;
    report.layout().bands = {band(BandKind::Title, 10, {text("打印 户名：马六 伍角 第1页")})};
    // A hook that sets no result leaves the dialog as if it had been cancelled, and print() must
    // report that nothing was printed.
    ui::installModalHook([](QDialog&) {});
    EXPECT_FALSE(report.print(PrintMode::WithDialog));

    const QString out = path("printed.pdf");
    ui::installModalHook([&](QDialog& dialog) {
        auto* printDialog = qobject_cast<QPrintDialog*>(&dialog);
        EXPECT_NE(printDialog, nullptr);
        // Giving the printer an output file makes it write a PDF, so the test needs no real
        // printer.
        if (printDialog) printDialog->printer()->setOutputFileName(out);
        // Reached even when the dialog is of another type, because the check above is an EXPECT
        // followed by an if and does not leave the hook early.
        dialog.setResult(QDialog::Accepted);
    });
    EXPECT_TRUE(report.print(PrintMode::WithDialog));
    // Printed to a file, the PDF copies as it reads too.
    EXPECT_EQ(withoutSpaces(pdfText(out)).join('\n').toStdString(), "打印户名：马六伍角第1页");
    EXPECT_EQ(misplacedObjects(out), QStringList());
}

} // namespace
