#pragma once

#include "platform/ui/recorddialog.h"

class QPushButton;

namespace forms {
class PartnerPanel;
}

namespace sales {

// "我方报价高级查询": a customer text, a quoting employee ("所有报价人" is "-1") and a goods text
// for one query of the customer quotations. F5 confirms: dialogResult is "1" and the values
// stand in the dialog's fields for the opener to read.
class TF_Bjgl_Cx : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Bjgl_Cx(QWidget* parent = nullptr);

    QString customerText() const;
    QString employeeCode() const;
    QString goodsText() const;

    QPushButton* btnKh = nullptr;
    forms::PartnerPanel* pnlKh = nullptr;

protected:
    void FormActivate() override;
    bool acceptRecord() override;
};

} // namespace sales
