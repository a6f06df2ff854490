#pragma once

#include "platform/db/query.h"
#include "platform/ui/picker.h"
#include "sales/quotations.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace forms {
class PartnerPanel;
}

namespace sales {

// "添加报价商品": goods picked one at a time through the price dialog into the operator's staged
// lines, saved under the partner chosen on the panel. The customer and the supplier entry
// differ only in their partner and the quoting employee.
class QuotationEntry : public ui::Picker {
    Q_OBJECT
public:
    QuotationEntry(QWidget* parent, const char* objectName, QuotationKind kind);

    void btnAddSelectedClick(); // "加入所选商品"
    void btnOKClick();
    void btnModiClick();
    void btnDelClick();
    void openStaged();
    // The partner chosen on the panel; empty until one is.
    const QString& chosenPartner() const { return partnerCode_; }

    QLineEdit* tkh = nullptr; // the partner box
    QPushButton* btnPartner = nullptr;
    QComboBox* comUser = nullptr; // customer entry only
    QLineEdit* tnote = nullptr;
    forms::PartnerPanel* pnlPartner = nullptr;
    QPushButton* btnAddSelected = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    db::Query Q_Staged{"Q_Staged"};

protected:
    void FormActivate() override;
    bool FormCloseQuery() override;
    void pickRows(const QList<int>& rows) override;
    void changeWorkingRow(int row) override;
    void deleteWorkingRow(int row) override;
    void acceptPicks() override { btnOKClick(); }

private:
    // Saves the staged lines; false (after the refusal was shown) when refused.
    bool save();
    QString priceLabel() const;
    void fillClassTree();

    QuotationKind kind_;
    QString partnerCode_;
    bool saved_ = false;
};

class TF_Bjgl_Add : public QuotationEntry {
    Q_OBJECT
public:
    explicit TF_Bjgl_Add(QWidget* parent = nullptr);
};

class TF_Bjgl_Add2 : public QuotationEntry {
    Q_OBJECT
public:
    explicit TF_Bjgl_Add2(QWidget* parent = nullptr);
};

} // namespace sales
