#pragma once

#include "platform/ui/formbase.h"

#include <QDate>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class CurrencyEdit;
}

namespace sales {

// "新增借货转销售": the whole open quantity of one loan line (dialogKey its id) sold to the loan's
// customer: a return with the rent charged and a checked sale, saved together.
class TF_Khjhgl_Xs : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Khjhgl_Xs(QWidget* parent = nullptr);

    void btnOKClick();
    void chkFreeClick();
    void priceChanged();
    void dateXsChange();

    QLabel* lblInfo = nullptr;
    QLabel* gldjh = nullptr;
    QDateEdit* dateXs = nullptr;
    QComboBox* comUser = nullptr;
    QLineEdit* tnote = nullptr;
    QLabel* lblQty = nullptr;
    QLabel* lblDays = nullptr;
    ui::CurrencyEdit* tkyyj = nullptr; // "可用押金："
    ui::CurrencyEdit* tzj = nullptr;   // "单位租金："
    QCheckBox* chkFree = nullptr;      // "免收租金"
    ui::CurrencyEdit* tkcyj = nullptr; // "扣除押金："
    ui::CurrencyEdit* tdj = nullptr;   // "销售单价："
    ui::CurrencyEdit* tlsj = nullptr;  // "零售价："
    ui::CurrencyEdit* tyfje = nullptr; // "应付金额："
    ui::CurrencyEdit* tsfje = nullptr; // "实付金额："
    QComboBox* comJsfs = nullptr;
    QComboBox* comZh = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    void setToday(const QDate& today) { today_ = today; }
    QDate today() const { return today_.isValid() ? today_ : QDate::currentDate(); }

protected:
    void FormActivate() override;

private:
    qlonglong line_ = 0;
    double quantity_ = 0;
    int days_ = 0;
    QDate today_;
    bool filling_ = false;
};

} // namespace sales
