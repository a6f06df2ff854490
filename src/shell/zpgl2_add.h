#pragma once

#include "platform/ui/recorddialog.h"

class QLineEdit;
class QPushButton;

namespace ui {
class CurrencyEdit;
}

namespace shell {

// "增加赠品信息": a new gift's data; the list form also opens it to change a gift, and to take in
// a purchase of one.
class TF_Zpgl2_Add : public ui::RecordDialog {
    Q_OBJECT
public:
    enum class Use { Add, Change, Receive };

    explicit TF_Zpgl2_Add(QWidget* parent = nullptr);

    QLineEdit* tsn;
    QLineEdit* tname;
    ui::CurrencyEdit* tsl;
    ui::CurrencyEdit* tjf;
    QPushButton* btnOK;
    QPushButton* btnExit;

    // Set by the list form before each showing; for a change or a purchase also the gift.
    Use use = Use::Add;
    QString giftNumber;

protected:
    void FormActivate() override;
    bool acceptRecord() override;
};

} // namespace shell
