/*
 * Declares the form on which a redemption is put together and booked. Its widgets, query and click
 * handlers are public, so code outside the class can reach them, while the redemption number and
 * the key that holds it are private and the number can only be read from outside. btnOkClick
 * reports its result to the caller, unlike the other click handlers.
 */
#pragma once

#include "business/numbering.h"
#include "platform/db/query.h"
#include "platform/ui/formbase.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class CurrencyEdit;
class Grid;
} // namespace ui

namespace till {

// "兑换赠品": a member's points exchanged for gift goods from a warehouse.
class TF_Dhzp : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Dhzp(QWidget* parent = nullptr);

    QLabel* lblDhdh = nullptr;
    QLineEdit* thybh = nullptr;
    QCheckBox* chkGk = nullptr;
    QLabel* lblHybh = nullptr;
    QLabel* lblHyname = nullptr;
    QLabel* lblHyjb = nullptr;
    QLabel* lblHyjf = nullptr;
    QComboBox* comCk = nullptr;
    QLineEdit* tzpbh = nullptr;
    ui::Grid* cxGrid = nullptr;
    QFrame* pnlSl = nullptr;
    QLabel* lName = nullptr;
    QLabel* lYsl = nullptr;
    ui::CurrencyEdit* tXsl = nullptr;
    QPushButton* btnSlOK = nullptr;
    QPushButton* btnSlExit = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnSl = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnExit = nullptr;

    // Held by value, so it lives exactly as long as the window; the widgets above are plain
    // pointers that start null.
    db::Query Q_Dhzp{"Q_Dhzp"};

    QString redemptionNumber() const { return number_; }
    bool hasLines() const;

    void setHyxx();
    void giftTyped();
    void addGoods();
    void btnDelClick();
    void btnSlClick();
    void btnSlOKClick();
    // True when the redemption was booked.
    bool btnOkClick();

protected:
    void FormActivate() override;
    bool FormCloseQuery() override;
    void FormClose() override;

private:
    void start();
    void fillWarehouses();
    void reopenLines();
    void showMember(const QString& card, const QString& name, const QString& level, const QString& points);
    bool memberMissing();
    QString warehouseCode() const;

    // Starts empty, so redemptionNumber() returns an empty string until a number is assigned.
    QString number_;
    // The key of this window's hold on its number.
    QString holdKey_ = business::newHoldKey();
};

} // namespace till
