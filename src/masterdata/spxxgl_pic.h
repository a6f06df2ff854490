#pragma once

#include "platform/ui/formbase.h"

#include <QImage>
#include <memory>

class QLabel;
class QPushButton;
class QWidget;

namespace masterdata {

class FrameSource;

// "采集照片": takes a photo with the camera and stores it as picture/<name>.jpg.
class TF_Spxxgl_Pic : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Pic(QWidget* parent = nullptr);
    ~TF_Spxxgl_Pic() override;

    // Shows the dialog for the picture name (without extension) and hands back the path of the
    // picture file that exists when it closes, or empty.
    QString capturePicture(const QString& name);
    const QString& result() const { return result_; }

    QLabel* Image_Pic;
    QWidget* dxCamera;
    QPushButton* btnPz;
    QPushButton* btnSave;
    QPushButton* btnExit;

public slots:
    void btnPzClick();
    void btnSaveClick();
    void btnExitClick();

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    void showPicture(const QImage& image);

    std::unique_ptr<FrameSource> camera_;
    QString name_;
    QString result_;
    QImage photo_;
    bool photoTaken_ = false;
};

// "图片查看": shows a stored picture.
class TF_Spxxgl_Pic2 : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Pic2(QWidget* parent = nullptr);
    // Shows picture/<fileName>.
    void viewPicture(const QString& fileName);

    QLabel* Image_Pic;
    QPushButton* btnExit;

protected:
    void FormActivate() override;

private:
    QString fileName_;
};

} // namespace masterdata
