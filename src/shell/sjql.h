#pragma once

#include "platform/ui/formbase.h"

class QPushButton;
class QRadioButton;
class QWidget;

namespace shell {

// "软件数据清理(系统初始化)": deletes data at once or hands over to the setup guide.
class TF_Sjql : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Sjql(QWidget* parent = nullptr);

    QWidget* page1;
    QRadioButton* rbManual;
    QRadioButton* rbGuide;
    QPushButton* btnOK1;
    QPushButton* btnExit1;
    QWidget* page2;
    QRadioButton* rbKeepBasic;
    QRadioButton* rbDeleteAll;
    QPushButton* btnOK2;
    QPushButton* btnExit2;

    // The backup offered before deleting: the database in use into the program folder.
    // False when it failed (the failure has been shown).
    bool backup();

public slots:
    void btnOK1Click();
    void btnOK2Click();
    void btnExitClick();

protected:
    void FormActivate() override;
};

} // namespace shell
