#pragma once

#include "platform/ui/formbase.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace till {

// "打印设置": the receipt's header and footer lines, paper width, copies and preview.
class TF_PosPrinSet : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_PosPrinSet(QWidget* parent = nullptr);

    QCheckBox* chkZjdy = nullptr;
    QLineEdit* tbt1 = nullptr;
    QLineEdit* tbt2 = nullptr;
    QLineEdit* tjz1 = nullptr;
    QLineEdit* tjz2 = nullptr;
    QLineEdit* tfs = nullptr;
    QComboBox* comKd = nullptr;
    QCheckBox* chkBzxx = nullptr;
    // Kept with the row but not offered: the till does not use them.
    QCheckBox* chkDkqx = nullptr;
    QCheckBox* chkZdqz = nullptr;
    QCheckBox* chkXfjf = nullptr;
    QCheckBox* chkFkfs = nullptr;
    QCheckBox* chkJedx = nullptr;
    QLineEdit* tkhs = nullptr;
    QComboBox* comDyfs = nullptr;
    QComboBox* comDyj = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

public slots:
    void btnSaveClick();
    void btnExitClick();

protected:
    void FormActivate() override;
};

} // namespace till
