#pragma once

#include <QImage>
#include <functional>
#include <memory>

class QWidget;

namespace masterdata {

// The camera of the picture dialog: a live view and the capture of its current frame. The
// program uses the computer's camera through Qt Multimedia; tests install their own source.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Whether a camera was detected.
    virtual bool available() = 0;
    // Starts the live picture inside the view widget.
    virtual void start(QWidget* view) = 0;
    virtual void stop() = 0;
    // The current frame; a null image when there is none.
    virtual QImage capture() = 0;
};

using FrameSourceMaker = std::function<std::unique_ptr<FrameSource>()>;
// The source the next picture dialog uses; an empty maker restores the camera.
void setFrameSourceMaker(FrameSourceMaker maker);
std::unique_ptr<FrameSource> makeFrameSource();

} // namespace masterdata
