#pragma once

#include "platform/ui/formbase.h"

#include <QDate>

class QCheckBox;
class QLabel;
class QPushButton;

namespace shell {

// "每日一贴": one tip of jxc_mryt at a time; the tip shown last is stamped.
class TF_Mryt : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Mryt(QWidget* parent = nullptr);

    QLabel* lMsg;
    QCheckBox* chkDisp;
    QPushButton* btnPrior; // "上一贴"
    QPushButton* btnNext;  // "下一贴"
    QPushButton* btnExit;  // "退出"

    qint64 currentTipId() const { return currentTipId_; }
    // What "today" is for the stamps; the clock's date unless set (tests).
    void setToday(const QDate& today) { today_ = today; }

public slots:
    void btnPriorClick();
    void btnNextClick();
    void btnExitClick();

protected:
    void FormActivate() override;

private:
    QDate today() const;
    void showTip(qint64 id);
    void storeDisplaySwitch();

    qint64 currentTipId_ = 0;
    QDate today_;
};

} // namespace shell
