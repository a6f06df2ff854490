#pragma once

#include "platform/ui/formbase.h"

class QLineEdit;
class QPushButton;

namespace shell {

// "分店名设置": the branch number and name of this database.
class TF_Fdsz : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Fdsz(QWidget* parent = nullptr);

    QLineEdit* tsn;
    QLineEdit* tname;
    QPushButton* btnOK;
    QPushButton* btnExit;

public slots:
    void btnOKClick();
    void btnExitClick();

protected:
    void FormActivate() override;
};

} // namespace shell
