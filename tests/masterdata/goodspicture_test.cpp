/*
 * Checks how a picture file becomes a goods picture in the program folder's picture directory. A
 * helper writes small source files in several formats, savePic stores them under a goods name, and
 * the tests compare the bytes and the files left behind. Failures come in two kinds: an exception
 * for an unreadable source or bad name, and a false result for an extension that is not handled.
 */
#include "masterdata/goodspicture.h"

#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace {

using namespace masterdata;

class GoodsPictureTest : public testing_support::ProgramFolderTest {
protected:
    // The format argument alone decides the content, whatever extension the name carries; the .tif
    // case below relies on that.
    QString source(const QString& name, const char* format) {
        const QString file = path(name);
        if (QByteArray(format) == "gif") {
            // Qt reads GIF but does not write it: a 1×1 picture by hand.
            static const unsigned char gif[] = {'G', 'I', 'F',  '8',  '9',  'a', 1,   0, 1,   0,    0x80,
                                                0,   0,   0xff, 0xff, 0xff, 0,   0,   0, '!', 0xf9, 4,
                                                1,   0,   0,    0,    0,    ',', 0,   0, 0,   0,    1,
                                                0,   1,   0,    0,    2,    2,   'D', 1, 0,   ';'};
            QFile out(file);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(reinterpret_cast<const char*>(gif), sizeof gif);
            return file;
        }
        // The half-transparent fill gives the conversion an alpha channel to deal with, which JPEG
        // cannot store.
        QImage image(8, 6, QImage::Format_ARGB32);
        image.fill(QColor(0, 128, 255, 128));
        EXPECT_TRUE(image.save(file, format));
        return file;
    }
    // A file that cannot be opened reads as empty, so the check for the JPEG signature fails on it
    // too.
    static QByteArray contentOf(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(GoodsPictureTest, OtherFormatsAreStoredAsJpegWithoutTemporaryFiles) {
    for (const char* format : {"png", "bmp", "gif"}) {
        SCOPED_TRACE(format);
        const QString file = source(QString("a.") + format, format);
        ASSERT_TRUE(savePic(file, QString("G1.jpg")));
        const QByteArray stored = contentOf(path("picture/G1.jpg"));
        EXPECT_TRUE(stored.startsWith("\xFF\xD8\xFF")); // JPEG content
        EXPECT_EQ(QImage::fromData(stored).size(), QString(format) == "gif" ? QSize(1, 1) : QSize(8, 6));
        EXPECT_FALSE(QFile::exists(path("picture/jxc.bmp")));
        // The three formats are saved under the same name in turn, so a single file here also
        // shows that a later save replaces the earlier picture.
        EXPECT_EQ(QDir(path("picture")).entryList(QDir::Files), QStringList{"G1.jpg"});
    }
}

TEST_F(GoodsPictureTest, AJpegIsCopiedUnchanged) {
    const QString file = source("a.jpg", "JPEG");
    ASSERT_TRUE(savePic(file, "G1.jpg"));
    // Equal bytes rule out decoding and encoding again, which would lose quality.
    EXPECT_EQ(contentOf(path("picture/G1.jpg")), contentOf(file));
    EXPECT_EQ(existingGoodsPicture("G1"), path("picture/G1.jpg"));
    EXPECT_TRUE(existingGoodsPicture("G2").isEmpty());
}

TEST_F(GoodsPictureTest, UnreadableFilesAndOtherExtensions) {
    QFile broken(path("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    EXPECT_THROW(savePic(path("broken.png"), "G1.jpg"), PictureError);
    // The .jpg route needs no conversion, yet a missing source must raise the same error.
    EXPECT_THROW(savePic(path("missing.jpg"), "G1.jpg"), PictureError);
    // The content is a valid PNG, so the extension decides: the result is false, without an
    // exception.
    EXPECT_FALSE(savePic(source("a.tif", "png"), "G1.jpg"));
    EXPECT_FALSE(QFile::exists(path("picture/G1.jpg")));
}

TEST_F(GoodsPictureTest, OnlyPlainNamesNameAPicture) {
    for (const char* bad : {"", " ", ".", "..", "a/b", "a\\b", "c:", "x?"})
        EXPECT_FALSE(isPictureName(bad)) << bad;
    for (const char* good : {"20000001", "G-1", "商品.1"})
        EXPECT_TRUE(isPictureName(good)) << good;
    // The name is checked at the write as well, so a path leading out of the picture folder is
    // refused there.
    EXPECT_THROW(writePicture("../x.jpg", "x"), PictureError);
}

} // namespace
