/*
 * Converts a chosen image to JPEG content and stores it in the picture folder under the goods'
 * code. savePic does both steps at once; a goods save calls pictureContent before its transaction
 * and writePicture after the commit, so an unreadable image is noticed before any row changes.
 */
#include "masterdata/goodspicture.h"

#include "platform/os/programfolder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>

namespace masterdata {

namespace {

const int jpegQuality = 75;

QByteArray compressedJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", jpegQuality))
        throw PictureError(QStringLiteral("图片不能保存为JPEG格式！"));
    return bytes;
}

} // namespace

// Codes become file names, so this test stands before a path is built from one. Control characters
// below 0x20 are refused as well.
bool isPictureName(const QString& name) {
    if (name.trimmed().isEmpty() || name == "." || name == "..") return false;
    for (const QChar c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
            c == '|' || c.unicode() < 0x20)
            return false;
    return true;
}

QString picturePath(const QString& fileName) {
    return os::programPath("picture/" + fileName);
}

QString existingGoodsPicture(const QString& code) {
    if (!isPictureName(code)) return QString();
    const QString path = picturePath(code + ".jpg");
    return QFileInfo::exists(path) ? path : QString();
}

QByteArray pictureContent(const QString& sourcePath) {
    const QString extension = QFileInfo(sourcePath).suffix().toLower();
    // The bytes are passed on as they are, without decoding, so the picture loses no quality by a
    // second compression.
    if (extension == "jpg") {
        QFile file(sourcePath);
        if (!file.open(QIODevice::ReadOnly))
            throw PictureError(QStringLiteral("图片文件不能读取：") + QDir::toNativeSeparators(sourcePath));
        return file.readAll();
    }
    if (extension != "bmp" && extension != "gif" && extension != "png") return QByteArray();
    // The format comes from the extension, as the file was chosen by it; converted in memory.
    QImageReader reader(sourcePath, extension.toLatin1());
    const QImage image = reader.read();
    if (image.isNull())
        throw PictureError(QStringLiteral("图片文件不能读取：") + QDir::toNativeSeparators(sourcePath));
    if (!image.hasAlphaChannel()) return compressedJpeg(image);
    // A JPEG has no transparency: transparent parts become white, as on a bitmap.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    // Painting has to be finished before the image is saved.
    painter.end();
    return compressedJpeg(flat);
}

void writePicture(const QString& fileName, const QByteArray& jpeg) {
    if (!isPictureName(fileName)) throw PictureError(QStringLiteral("商品编号不能作为图片文件名！"));
    QDir().mkpath(os::programPath("picture"));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the previous picture in place.
    QSaveFile file(picturePath(fileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit())
        throw PictureError(QStringLiteral("图片不能保存：") +
                           QDir::toNativeSeparators(picturePath(fileName)));
}

bool savePic(const QString& sourcePath, const QString& destinationName) {
    const QByteArray jpeg = pictureContent(sourcePath);
    // Empty content means an extension that is not handled, or a .jpg file without any bytes; an
    // existing picture then stays.
    if (jpeg.isEmpty()) return false;
    writePicture(destinationName, jpeg);
    return true;
}

} // namespace masterdata
