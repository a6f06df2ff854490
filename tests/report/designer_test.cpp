/*
 * Runs the template designer dialog on files in a test program folder and checks what a save
 * leaves on disk. The first two tests write a template, load it into a Report, hand that Report to
 * a DesignerDialog and call its editing methods directly; the last lets Report::design() open the
 * dialog and does its edits in a modal hook. Results are read back from the file into a fresh
 * Report, so what is compared has passed through the writer and the reader and not just the
 * dialog's memory.
 */
#include "platform/report/designer.h"
#include "platform/report/report.h"
#include "platform/ui/modal.h"
#include "support/fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

namespace {

using namespace report;

// The encoded bytes are built at run time and go into the template as they are. JPEG loses detail
// on every encoding, so a round trip can only be exact if the bytes are carried over undecoded.
QByteArray smallJpeg() {
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// One of every kind of band and element, with texts that an XML writer must escape.
Template sample(bool compressed) {
    Template layout;
    layout.compressed = compressed;
    layout.paperSize = QSizeF(241, 139.7);
    layout.margins = QMarginsF(8, 6.5, 8, 5);
    // The single quotes belong to the stored expression: a variable holds a quoted literal, and
    // its value is the text between the quotes. "empty" is therefore a literal with nothing in it,
    // which is not the same as an empty expression.
    layout.variables = {{"comName", "'华联 <商贸> & \"有限\" 公司'"}, {"empty", "''"}};
    Element title;
    title.rect = QRectF(0, 0, 225, 8);
    title.text = "[comName]采购进货单";
    title.fontSize = 16;
    title.bold = true;
    title.align = HorizontalAlign::Center;
    // Starts as a copy of the title, so a field not set again below keeps the title's value.
    Element number = title;
    number.rect = QRectF(150.5, 9, 70, 5);
    number.text = "单号：[gldjh]\n第二行";
    number.fontSize = 9;
    number.bold = false;
    number.align = HorizontalAlign::Right;
    number.verticalAlign = VerticalAlign::Top;
    number.wordWrap = true;
    Element cell;
    cell.rect = QRectF(0, 0, 30, 6);
    cell.text = "[frxDBDataset1.\"j_zje\"]";
    cell.decimals = 2;
    // Just one side is off, so swapping it with another side on the way to the file or back would
    // show.
    cell.frame = Frame{true, false, true, true};
    Element code;
    code.kind = ElementKind::Barcode;
    code.rect = QRectF(31, 0, 40, 6);
    code.symbology = "ean13";
    code.showText = false;
    code.text = "[frxDBDataset1.\"g_sptm\"]";
    Element picture;
    picture.kind = ElementKind::Picture;
    picture.rect = QRectF(0, 0, 20, 10);
    picture.picture = smallJpeg();
    Element line;
    line.kind = ElementKind::Line;
    // A flat line has a rectangle of zero height, which QRectF calls empty although its position
    // and width still count.
    line.rect = QRectF(0, 1, 225, 0);
    line.lineWidth = 0.5;
    // The values are kind, height, dataset, columns and elements, in that order. Later tests
    // address bands and elements by index, so bands[0].elements[1] must stay the number and
    // bands[2].elements[1] the barcode.
    Band titleBand{BandKind::Title, 20, QString(), 1, {title, number, picture}};
    Band header{BandKind::PageHeader, 6, QString(), 1, {line}};
    Band data{BandKind::MasterData, 6, "frxDBDataset1", 2, {cell, code}};
    Band footer{BandKind::Footer, 7, QString(), 1, {cell}};
    Band pageFooter{BandKind::PageFooter, 5, QString(), 1, {title}};
    layout.bands = {titleBand, header, data, footer, pageFooter};
    return layout;
}

class DesignerTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        QDir().mkpath(path("report"));
    }
    void TearDown() override {
        // The hook outlives a test, so it is emptied here, where it also happens after a failed
        // assertion.
        ui::installModalHook({});
        ProgramFolderTest::TearDown();
    }
    // ASSERT_TRUE needs a void function and leaves only this helper, so a failure to open marks
    // the test as failed but the test body runs on. The file is flushed and closed when it goes
    // out of scope.
    void write(const QString& name, const Template& layout) {
        QFile file(path("report/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(writeTemplate(layout));
    }
    QByteArray bytesOf(const QString& name) {
        QFile file(path("report/" + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(DesignerTest, SavedTemplateLoadsAgainUnchanged) {
    for (bool compressed : {false, true}) {
        write("cgjh.fr3", sample(compressed));
        const QByteArray before = bytesOf("cgjh.fr3");
        EXPECT_EQ(before.startsWith("BRMZ"), compressed);
        Report report;
        report.loadTemplate("cgjh.fr3");
        EXPECT_EQ(report.layout(), sample(compressed));
        DesignerDialog designer(report);
        EXPECT_FALSE(designer.isModified());
        designer.saveClick();
        // A save without edits must reproduce the file byte for byte, compressed or not.
        EXPECT_EQ(bytesOf("cgjh.fr3"), before);
        Report again;
        again.loadTemplate("cgjh.fr3");
        EXPECT_EQ(again.layout(), sample(compressed));
        EXPECT_EQ(again.variableValue("comName"), "华联 <商贸> & \"有限\" 公司");
    }
}

TEST_F(DesignerTest, MovesSizesAndNewElementsAreSaved) {
    write("txm.fr3", sample(true));
    Report report;
    report.loadTemplate("txm.fr3");
    DesignerDialog designer(report);
    // Arguments are band, element and new corner. The size stays: the number goes from (150.5, 9)
    // to (12.5, 3) and is still 70 by 5.
    designer.moveElement(0, 1, QPointF(12.5, 3));
    designer.resizeElement(2, 1, QSizeF(45, 12));
    designer.resizeBand(2, 15);
    // Selecting a band alone makes it the target of addText, which appends: the footer goes from
    // one element to two.
    designer.select(3);
    designer.addText();
    // With an element index, the selection is that element, here the header's only one, so the
    // band remains but is empty.
    designer.select(1, 0);
    designer.deleteSelected();
    EXPECT_TRUE(designer.isModified());
    // Nothing reaches the file before the save.
    Report unsaved;
    unsaved.loadTemplate("txm.fr3");
    EXPECT_EQ(unsaved.layout(), sample(true));
    designer.saveClick();

    Report saved;
    saved.loadTemplate("txm.fr3");
    const Template& layout = saved.layout();
    EXPECT_TRUE(layout.compressed);
    EXPECT_EQ(layout.bands[0].elements[1].rect, QRectF(12.5, 3, 70, 5));
    EXPECT_EQ(layout.bands[2].elements[1].rect, QRectF(31, 0, 45, 12));
    EXPECT_EQ(layout.bands[2].height, 15);
    EXPECT_TRUE(layout.bands[1].elements.isEmpty());
    ASSERT_EQ(layout.bands[3].elements.size(), 2);
    EXPECT_EQ(layout.bands[3].elements[1].text, "文本");
}

TEST_F(DesignerTest, DesigningAMissingFileStartsEmptyAndCreatesIt) {
    Report report;
    report.loadTemplate("new.fr3");
    // The hook plays the user while design() shows the dialog. An ASSERT inside it leaves the
    // lambda only.
    ui::installModalHook([](QDialog& dialog) {
        auto* designer = qobject_cast<DesignerDialog*>(&dialog);
        ASSERT_NE(designer, nullptr);
        EXPECT_TRUE(designer->working().bands.isEmpty());
        EXPECT_EQ(designer->working().paperSize, QSizeF(210, 297)); // A4 portrait
        EXPECT_EQ(designer->working().margins, QMarginsF(10, 10, 10, 10));
        // Added in reverse of the printing order on purpose, so the check on bands[0] below proves
        // the sorting. The text lands in the title, the band added last.
        designer->addBand(BandKind::PageFooter);
        designer->addBand(BandKind::Title);
        designer->addText();
        designer->saveClick();
    });
    report.design();
    Report saved;
    saved.loadTemplate("new.fr3");
    ASSERT_EQ(saved.layout().bands.size(), 2);
    EXPECT_EQ(saved.layout().bands[0].kind, BandKind::Title); // bands keep their printing order
    EXPECT_EQ(saved.layout().bands[0].elements.size(), 1);
}

} // namespace
