#pragma once

#include "platform/ui/formbase.h"

class QPushButton;
class QTabWidget;
class QTextBrowser;
class QWidget;

namespace shell {

// "软件帮助": the help page readme.htm of the program folder, and the buttons of
// support, the tip of the day, the about box and today's reminders.
class TF_Rjbz : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Rjbz(QWidget* parent = nullptr);

    QPushButton* btnJszc;  // "技术支持"
    QPushButton* btnMryt;  // "每日一贴"
    QPushButton* btnAbout; // "关于软件"
    QPushButton* btnSjtx;  // "事件提醒"
    QPushButton* btnExit;  // "退出"
    QPushButton* btnKhfk;  // "客户反馈" (not shown)
    QPushButton* btnRjbz;  // "软件帮助" (not shown)
    QPushButton* btnGuide; // "使用向导" (not shown)
    QTabWidget* cxPage;
    QWidget* cxTab1;
    QWidget* cxTab2;
    QTextBrowser* Web1;
    QTextBrowser* Web2;

public slots:
    void btnJszcClick();
    void btnMrytClick();
    void btnAboutClick();
    void btnSjtxClick();
    void btnExitClick();
    void btnRjbzClick();
    void btnGuideClick();

protected:
    void FormActivate() override;
};

} // namespace shell
