#pragma once

#include <QByteArray>
#include <QString>

namespace masterdata {

// Goods pictures: one JPEG file per goods, picture/<code>.jpg in the program folder; the
// database holds nothing about them.

// The name of the temporary photo of a goods that is not saved yet, without extension.
inline constexpr const char* temporaryPhotoName = "jxc";

// Whether the text can name a file inside picture/ (no separator, not "." or "..", no character
// that a file name cannot hold).
bool isPictureName(const QString& name);
// picture/<fileName> in the program folder; the folder is not created.
QString picturePath(const QString& fileName);
// The path of the goods' picture when the file exists, else empty.
QString existingGoodsPicture(const QString& code);

// The JPEG content that stores the source file as a goods picture: a ".jpg" file unchanged,
// a ".bmp", ".gif" or ".png" file converted in memory. Empty when the extension is none of these.
// A file that cannot be read as a picture raises PictureError.
QByteArray pictureContent(const QString& sourcePath);

class PictureError : public std::runtime_error {
public:
    explicit PictureError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Stores the picture of the source file as picture/<destination name>, creating the folder.
// Returns false when nothing was written (an extension that is not a picture's).
bool savePic(const QString& sourcePath, const QString& destinationName);
// Writes JPEG content as picture/<fileName>, creating the folder; raises PictureError on failure.
void writePicture(const QString& fileName, const QByteArray& jpeg);

// What a goods save does with the pictures once its rows are committed.
struct PictureChange {
    QString browsedFile;     // a file chosen with 浏览, stored as <code>.jpg
    bool takenPhoto = false; // the temporary photo jxc.jpg becomes <code>.jpg
};

} // namespace masterdata
