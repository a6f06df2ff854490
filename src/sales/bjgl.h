#pragma once

#include "forms/queryform.h"
#include "sales/quotations.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace forms {
class PartnerPanel;
}

namespace sales {

// "报价管理": the customer quotations ("我方报价") and, for an operator who may see cost prices,
// the supplier quotations ("供货商报价"), each over its period with a partner and a goods box;
// add, price edit, delete, print, export and, for customers, the advanced filter.
class TF_Bjgl : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Bjgl(QWidget* parent = nullptr);

    static constexpr int customerView = 0;
    static constexpr int supplierView = 1;

    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnCxClick();
    // The partner panels: the focused partner, or every partner ("查询全部…").
    void takeFocusedPartner(int view);
    void takeAllPartners(int view);
    bool supplierTabShown() const;

    struct Tab {
        QLineEdit* partner = nullptr;
        QPushButton* partnerButton = nullptr;
        QLineEdit* goods = nullptr;
        forms::PartnerPanel* panel = nullptr;
        QCheckBox* all = nullptr;
        QPushButton* add = nullptr;
        QPushButton* modify = nullptr;
        QPushButton* remove = nullptr;
    };
    Tab tabs[2];
    QPushButton* btnCx = nullptr;

protected:
    void activated() override;
    QList<QPair<QString, QString>> reportVariables(int index) override;

private:
    void declareTab(int view, QuotationKind kind);
    void enterSupplierTab();
    QuotationKind kindOfView(int view) const;
    qint64 focusedId(int view) const;

    // The advanced filter's employee and goods text, for the next query only.
    QString advancedEmployee_;
    QString advancedGoods_;
    bool advancedPending_ = false;
};

} // namespace sales
