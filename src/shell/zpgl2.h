#pragma once

#include "platform/db/resultset.h"
#include "platform/ui/listform.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class DateRangeBar;
class Grid;
} // namespace ui

namespace shell {

// "赠品管理": the gifts with their stock and points, and their stock movements over a period.
class TF_Zpgl2 : public ui::ListForm {
    Q_OBJECT
public:
    explicit TF_Zpgl2(QWidget* parent = nullptr);

    QLineEdit* tkey;
    QPushButton* btnSearch1;
    ui::Grid* cxGrid1View;
    ui::DateRangeBar* dateBar; // tdate1, tdate2 and the date shortcuts
    QDateEdit* tdate1;
    QDateEdit* tdate2;
    QPushButton* btnSearch2;
    QLabel* Label3;
    QLabel* Label4;
    ui::Grid* cxGrid2View;
    QPushButton* btn_Jh;
    QPushButton* btn_Add;
    QPushButton* btn_Modi;
    QPushButton* btn_Dele;
    QPushButton* btn_Exit;

    QString focusedGift() const;
    void search() override { btnSearch1Click(); }

public slots:
    void btnSearch1Click();
    void btnSearch2Click();
    void btn_JhClick();
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_ExitClick();

protected:
    void FormActivate() override;

private:
    void showGiftDialog(int use);
    void showDetail(int row);

    db::ResultSet gifts_;
    db::ResultSet movements_;
};

} // namespace shell
