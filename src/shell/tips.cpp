/*
 * Keeps one system notice, made on first use and made again if it was destroyed, and hands it the
 * text to show.
 */
#include "shell/tips.h"

#include <QLabel>
#include <QPointer>

namespace shell {

TF_Tips::TF_Tips(QWidget* parent) : ui::Toast(parent) {
    setObjectName("TF_Tips");
    setWindowTitle("系统提示");
}

void TF_Tips::showTip() {
    showMessage(tipMsg);
}

TF_Tips& tips() {
    static QPointer<TF_Tips> notice;
    if (!notice) notice = new TF_Tips;
    return *notice;
}

void showTips(const QString& text) {
    TF_Tips& notice = tips();
    notice.tipMsg = text;
    notice.showTip();
}

} // namespace shell
