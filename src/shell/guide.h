#pragma once

#include "platform/ui/formbase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace shell {

// "使用向导": five steps from the way of use to the first stock or purchase.
class TF_Guide : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Guide(QWidget* parent = nullptr);

    // The step shown, 1 to 5.
    int currentStep() const;

    QStackedWidget* panels;
    // Step 1
    QRadioButton* rbSample;
    QRadioButton* rbFormal;
    QPushButton* btnStep1;
    // Step 2
    QLineEdit* tname;
    QLineEdit* tjc;
    QLineEdit* ttele;
    QLineEdit* taddress;
    // Step 3
    QLabel* lBackup;
    QRadioButton* rbCreateAll;
    QRadioButton* rbResetAll;
    QRadioButton* rbClearBusiness;
    QRadioButton* rbSkip;
    // Step 4: the basic-data forms in the order they are best set up.
    QList<QPushButton*> basicDataButtons;
    // Step 5
    QRadioButton* rbOpeningStock;
    QRadioButton* rbPurchase;
    QPushButton* btnFinish;

    void setCompanyVaue();

public slots:
    void step1OKClick();
    void step2NextClick();
    void step3NextClick();
    void step4NextClick();
    void priorClick();
    void finishClick();
    void backupClick();
    void cancelClick();

protected:
    void FormActivate() override;

private:
    void showStep(int step);
};

} // namespace shell
