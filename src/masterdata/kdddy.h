#pragma once

#include "forms/queryform.h"

class QComboBox;
class QPushButton;
class QRadioButton;

namespace masterdata {

// "快递单打印": the waybills of a period, company and keyword, one row each (单据表) or totalled
// per company and receiving company (汇总表); adding, changing, deleting, viewing and exporting.
class TF_Kdddy : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Kdddy(QWidget* parent = nullptr);

    QComboBox* comKdgs;
    QRadioButton* rDjb;
    QRadioButton* rHzb;
    QPushButton* btn_Add;
    QPushButton* btn_Modi;
    QPushButton* btn_Dele;
    QPushButton* btn_Chakan2;
    QPushButton* btn_Bdsj;

public slots:
    void btnSearch2Click() { search(0); }
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_Chakan2Click();
    void btn_BdsjClick();

protected:
    void activated() override;
    void resetPeriod(int index) override;

private:
    bool detailWithRows() const;
    void showSummary(bool summary);
};

} // namespace masterdata
