#pragma once

#include "business/documentmoney.h"
#include "platform/ui/formbase.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class CurrencyEdit;
}

namespace forms {

// The dialog that books money against one checked document of a side: the document in
// dialogKey, the amount still open proposed; "保存(F5)" records the money in one transaction
// (checked at once as documents are when they are checked on saving) and hands the amount back
// in dialogResult. A side's dialog gives its texts.
class DocumentMoneyDialog : public ui::FormBase {
    Q_OBJECT
public:
    struct Texts {
        QString caption{};      // "单据付款"
        QString partnerGroup{}; // "供货商信息"
        QString partnerLabel{}; // "供货商名称："
        QString balanceLabel{}; // "应付金额："
        QString dateLabel{};    // "付款日期："
        QString dueLabel{};
        QString paidLabel{};
        QString paidLaterLabel{};
        QString amountLabel{};
        QString accountLabel{};
        QString settleBox{};
        QString notice{};
        QString partnerObjectName{};
    };
    DocumentMoneyDialog(business::MoneySide side, const Texts& texts);

    void save();

    QLabel* partnerName = nullptr;
    QLabel* kh_ye = nullptr;
    QLabel* gldjh = nullptr;
    QDateEdit* dateCg = nullptr;
    ui::CurrencyEdit* tyfje = nullptr;
    ui::CurrencyEdit* tsfje = nullptr;
    ui::CurrencyEdit* thkje = nullptr;
    ui::CurrencyEdit* tje = nullptr;
    QComboBox* comUser = nullptr;
    QComboBox* comYhzh = nullptr;
    QLineEdit* tnote = nullptr;
    QCheckBox* chkQk = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    const QString& number() const { return number_; }
    const QString& partnerCode() const { return partnerCode_; }

protected:
    void FormActivate() override;

private:
    void proposeOpenAmount();
    business::MoneySide side_;
    QString number_;
    QString partnerCode_;
};

} // namespace forms
