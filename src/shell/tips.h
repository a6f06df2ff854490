#pragma once

#include "platform/ui/toast.h"

namespace shell {

// The sliding notice "系统提示": it rises at the bottom right of the work area,
// rests about three seconds and sinks out of sight; it takes no input. The moving is the UI
// layer's toast.
class TF_Tips : public ui::Toast {
    Q_OBJECT
public:
    explicit TF_Tips(QWidget* parent = nullptr);

    QString tipMsg;
    // Shows tipMsg without waiting.
    void showTip();
};

// The one notice of the program: sets its text and shows it.
TF_Tips& tips();
void showTips(const QString& text);

} // namespace shell
