#pragma once

#include "platform/db/query.h"
#include "platform/ui/picker.h"
#include "production/billofmaterials.h"
#include "production/cpjg.h"

#include <QList>

class QPushButton;
class QRadioButton;

namespace ui {
class Grid;
}

namespace production {

// "添加加工产品": picks the products of a processing order; each is entered in the line dialog,
// staged with its expanded materials, and written to the order on confirmation.
class TF_Cpjg_Add : public ui::Picker {
    Q_OBJECT
public:
    explicit TF_Cpjg_Add(QWidget* parent = nullptr);

    void btnAddSelectedClick();
    void btnModiClick();
    void btnDelClick();
    void btnOKClick();
    // The radio buttons and a click on a product.
    void typesChanged();
    void showBill();
    int stagedCount() const;
    const ProcessingTarget& target() const { return target_; }

    QRadioButton* rbAll = nullptr;  // "成品和半成品"
    QRadioButton* rbCp = nullptr;   // "成品"
    QRadioButton* rbBcp = nullptr;  // "半成品"
    QRadioButton* rbYlfj = nullptr; // "原料分解"
    ui::Grid* gridBill = nullptr;   // "配料明细："
    QPushButton* btnAddSelected = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    db::Query Q_Staged{"Q_Staged"};
    db::Query Q_Bill{"Q_Bill"};

protected:
    void FormActivate() override;
    bool FormCloseQuery() override;
    void pickRows(const QList<int>& rows) override;
    void changeWorkingRow(int row) override;
    void deleteWorkingRow(int row) override;
    void acceptPicks() override;

private:
    ProductTypes chosenTypes() const;
    void setListSource();
    void openStaged();
    void openEditor(const QString& mode, const QString& key);
    void clearStaged();

    ProcessingTarget target_;
    bool confirmed_ = false;
};

} // namespace production
