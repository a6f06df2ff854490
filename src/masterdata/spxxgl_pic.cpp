/*
 * Takes a goods photo with the camera and stores it as a JPEG, or shows a stored picture.
 * capturePicture sets name_, runs the form modally and returns result_. In between, FormActivate
 * clears the old state and starts the camera, btnPzClick keeps a frame in memory, and btnSaveClick
 * writes it to the file. FormClose stops the camera. The viewer form only reads files.
 */
#include "masterdata/spxxgl_pic.h"

#include "masterdata/framesource.h"
#include "masterdata/goodspicture.h"

#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace masterdata {

namespace {

QLabel* pictureLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName("Image_Pic");
    label->setMinimumSize(320, 240);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::StyledPanel);
    return label;
}

// A null image, such as one from an unreadable file, empties the label. Others are fitted to its
// current size with their proportions kept: 640 by 320 in a label of 320 by 240 becomes 320 by
// 160.
void showScaled(QLabel* label, const QImage& image) {
    if (image.isNull()) {
        label->clear();
        return;
    }
    label->setPixmap(
        QPixmap::fromImage(image).scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

TF_Spxxgl_Pic::TF_Spxxgl_Pic(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Spxxgl_Pic");
    setWindowTitle("采集照片");
    Image_Pic = pictureLabel(this);
    dxCamera = new QWidget(this);
    dxCamera->setObjectName("dxCamera");
    dxCamera->setMinimumSize(320, 240);
    btnPz = ui::makeButton(this, "拍照", "btnPz");
    btnSave = ui::makeButton(this, "保存", "btnSave");
    btnExit = ui::makeButton(this, "退出", "btnExit");
    auto* pictures = new QHBoxLayout;
    pictures->addWidget(dxCamera);
    pictures->addWidget(Image_Pic);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPz);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pictures);
    layout->addLayout(buttons);
    connect(btnPz, &QPushButton::clicked, this, &TF_Spxxgl_Pic::btnPzClick);
    connect(btnSave, &QPushButton::clicked, this, &TF_Spxxgl_Pic::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Spxxgl_Pic::btnExitClick);
}

// Defined here because the header only declares FrameSource, and the unique_ptr needs the complete
// type to delete it.
TF_Spxxgl_Pic::~TF_Spxxgl_Pic() = default;

QString TF_Spxxgl_Pic::capturePicture(const QString& name) {
    name_ = name;
    ui::showModal(*this);
    return result_;
}

void TF_Spxxgl_Pic::FormActivate() {
    // The same form object can be shown again, so picture, photo and result of the previous name
    // are cleared first.
    Image_Pic->clear();
    photo_ = QImage();
    photoTaken_ = false;
    result_.clear();
    // The name is tested before a path is built from it; one that fails the test shows no stored
    // picture.
    if (isPictureName(name_)) {
        const QString stored = picturePath(name_ + ".jpg");
        if (QFileInfo::exists(stored)) {
            // Set before any photo is taken, so leaving without saving still returns the picture
            // that exists.
            result_ = stored;
            showScaled(Image_Pic, QImage(stored));
        }
    }
    // The button stays disabled until a camera has started. Without one, the stored picture can
    // still be looked at.
    btnPz->setEnabled(false);
    camera_ = makeFrameSource();
    if (camera_->available()) {
        camera_->start(dxCamera);
        btnPz->setEnabled(true);
    }
}

void TF_Spxxgl_Pic::FormClose() {
    // The source is stopped before it is destroyed, and the test covers a close without a source.
    if (camera_) camera_->stop();
    camera_.reset();
}

void TF_Spxxgl_Pic::btnPzClick() {
    const QImage frame = camera_ ? camera_->capture() : QImage();
    // A missing camera and a failed capture both end here, and a photo taken earlier is kept.
    if (frame.isNull()) {
        ui::showInfo("不能拍照，请检查摄像头！");
        return;
    }
    photo_ = frame;
    photoTaken_ = true;
    showScaled(Image_Pic, frame);
}

void TF_Spxxgl_Pic::btnSaveClick() {
    // Without a new photo there is nothing to write; the form closes and result_ keeps the stored
    // path, if any.
    if (photoTaken_) {
        try {
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            photo_.save(&buffer, "JPEG", 75);
            writePicture(name_ + ".jpg", jpeg);
            // Follows writePicture, so a PictureError leaves result_ at its earlier value.
            result_ = picturePath(name_ + ".jpg");
        } catch (const PictureError& error) {
            ui::showRefusal(error.message());
        }
    }
    closeForm(QDialog::Accepted);
}

void TF_Spxxgl_Pic::btnExitClick() {
    closeForm();
}

TF_Spxxgl_Pic2::TF_Spxxgl_Pic2(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Spxxgl_Pic2");
    setWindowTitle("图片查看");
    Image_Pic = pictureLabel(this);
    btnExit = ui::makeButton(this, "退出", "btnExit");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image_Pic, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
}

void TF_Spxxgl_Pic2::viewPicture(const QString& fileName) {
    fileName_ = fileName;
    ui::showModal(*this);
}

void TF_Spxxgl_Pic2::FormActivate() {
    // Cleared first, so a missing file does not leave the previous picture on show.
    Image_Pic->clear();
    // A name that fails the test becomes an empty path and ends in the same message as a missing
    // file.
    const QString path = isPictureName(fileName_) ? picturePath(fileName_) : QString();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        ui::showInfo("图片不存在！");
        return;
    }
    showScaled(Image_Pic, QImage(path));
}

} // namespace masterdata
