#pragma once

#include "finance/mobilepayments.h"
#include "platform/ui/formbase.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace ui {
class Grid;
enum class DateShortcut;
} // namespace ui

namespace finance {

// "微信支付宝业务查询": the stored replies of the payment gateway by period, number or
// operator and wallet kind; prints, exports and deletes single rows.
class TF_Wxcx : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Wxcx(QWidget* parent = nullptr);

    QDateEdit* tdate1;
    QDateEdit* tdate2;
    QToolButton* btnMenu;
    QMenu* PopupMenu_Date;
    QLineEdit* tname;
    QComboBox* comFkfs;
    QPushButton* btnSearch;
    QPushButton* btn_Dele;
    QPushButton* btn_Prin;
    QPushButton* btn_Export;
    QPushButton* btn_Exit;
    ui::Grid* cxGrid;

    // What "today" is for the opening period and the shortcuts; the clock's date unless set.
    void setToday(const QDate& today) { today_ = today; }
    QDate today() const;
    void applyShortcut(ui::DateShortcut shortcut);

public slots:
    void btnSearchClick();
    void btn_DeleClick();
    void btn_PrinClick();
    void btn_ExportClick();
    void btn_ExitClick();

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    QDate today_;
};

// Adds the finance forms built so far to the form registry.
void registerFinanceForms();

} // namespace finance
