#pragma once

#include "platform/db/query.h"
#include "platform/ui/picker.h"

#include <QList>
#include <QString>

class QPushButton;
class QRadioButton;

namespace ui {
class Grid;
}

namespace outsourcing {

// "添加加工产品": picks the products of the order under entry; each is entered in the line
// editor, staged with its materials, and written to the order on confirmation.
class TF_Wfjg_Add : public ui::Picker {
    Q_OBJECT
public:
    explicit TF_Wfjg_Add(QWidget* parent = nullptr);

    void btnSeleClick();
    void btnModiClick();
    void btnDelClick();
    void btnOKClick();
    void rAllClick();
    void setCppl();
    int stagedCount() const;
    const QString& number() const { return number_; }

    QRadioButton* rAll = nullptr; // "成品和半成品"
    QRadioButton* rCp = nullptr;  // "成品"
    QRadioButton* rBcp = nullptr; // "半成品"
    ui::Grid* gridBill = nullptr; // "配料明细："
    QPushButton* btnSele = nullptr;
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
    QString chosenType() const;
    void setListSource();
    void openStaged();
    void openEditor(const QString& mode, const QString& product);

    QString number_;
    QString date_;
    bool confirmed_ = false;
};

} // namespace outsourcing
