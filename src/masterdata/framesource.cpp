/*
 * Provides the source of camera pictures, either one made by an installed maker or the computer's
 * default camera. The camera variant puts a video widget into the given view, keeps the latest
 * frame that arrives and turns it into an image only on request.
 */
#include "masterdata/framesource.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <QWidget>

namespace masterdata {

namespace {

// The default camera of the computer, shown in a video widget whose sink keeps the last frame.
class CameraSource : public FrameSource {
public:
    bool available() override { return !QMediaDevices::videoInputs().isEmpty(); }
    void start(QWidget* view) override {
        // A second start while the camera runs is ignored; it would otherwise replace the camera
        // and add another widget to the view.
        if (!available() || camera_) return;
        camera_ = std::make_unique<QCamera>(QMediaDevices::defaultVideoInput());
        video_ = new QVideoWidget(view);
        if (!view->layout()) new QVBoxLayout(view);
        view->layout()->addWidget(video_);
        session_.setCamera(camera_.get());
        session_.setVideoOutput(video_);
        // The video widget is the context object, so the connection ends when stop() deletes it.
        QObject::connect(video_->videoSink(), &QVideoSink::videoFrameChanged, video_,
                         [this](const QVideoFrame& frame) { last_ = frame; });
        camera_->start();
    }
    // The session is detached from widget and camera before either is destroyed. Without a
    // preceding start this does nothing harmful, as deleting a null pointer has no effect, so the
    // destructor can call it unconditionally.
    void stop() override {
        if (camera_) camera_->stop();
        session_.setVideoOutput(nullptr);
        session_.setCamera(nullptr);
        delete video_;
        video_ = nullptr;
        camera_.reset();
    }
    QImage capture() override { return last_.isValid() ? last_.toImage() : QImage(); }
    ~CameraSource() override { stop(); }

private:
    std::unique_ptr<QCamera> camera_;
    QMediaCaptureSession session_;
    QVideoWidget* video_ = nullptr;
    QVideoFrame last_;
};

// A static local is created on first use, so it exists no matter how early another file's
// initialisation installs a maker.
FrameSourceMaker& installedMaker() {
    static FrameSourceMaker maker;
    return maker;
}

} // namespace

void setFrameSourceMaker(FrameSourceMaker maker) {
    installedMaker() = std::move(maker);
}

std::unique_ptr<FrameSource> makeFrameSource() {
    // An empty std::function tests false; calling it would throw, so the camera is used instead.
    if (installedMaker()) return installedMaker()();
    return std::make_unique<CameraSource>();
}

} // namespace masterdata
