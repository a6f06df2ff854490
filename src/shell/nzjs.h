#pragma once

#include "platform/ui/formbase.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace ui {
class Grid;
}

namespace shell {

// "年终结算": closes a year into summary rows of jxc_nj and lists the closed years.
class TF_Nzjs : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Nzjs(QWidget* parent = nullptr);

    QSpinBox* tyear;
    QLabel* ldate;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label5;
    ui::Grid* cxGrid1;
    QPushButton* btn_OK;
    QPushButton* btn_Export;
    QPushButton* btn_Exit;

public slots:
    void btn_OKClick();
    void btn_ExportClick();
    void btn_ExitClick();
    void tyearChange();

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    void openList();
};

} // namespace shell
