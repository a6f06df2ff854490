#pragma once

#include "inventory/cfkb.h"
#include "inventory/composition.h"
#include "platform/db/query.h"
#include "platform/ui/picker.h"

#include <QList>

class QComboBox;
class QPushButton;

namespace inventory {

// The goods picker of the split and bundle lines: goods are staged in the operator's working
// rows (each with the warehouse its line takes) and written as lines of the caller's document
// on confirmation. The goods in dialogKey are left out of the list.
class CompositionPicker : public ui::Picker {
    Q_OBJECT
public:
    CompositionPicker(QWidget* parent, Composition kind, const char* objectName, const QString& caption);

    // "加入所选商品": the line editor for the current goods.
    void btnAddSelectedClick();
    void btnModiClick();
    void btnDelClick();
    void btnOKClick();
    int stagedCount() const;
    const CompositionTarget& target() const { return target_; }
    // The warehouse a staged line takes: the bundle picker's own, else the split entry's.
    QString lineWarehouse() const;

    QComboBox* comCk = nullptr; // bundle: "出库仓库："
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
    void acceptPicks() override;

private:
    void openList();
    void openStaged();
    void stageDirectly(int row);
    void openEditor(const QString& mode, const QString& key);
    void clearStaged();

    Composition kind_;
    CompositionTarget target_;
    QString leftOut_;
    bool confirmed_ = false;
    bool filling_ = false;
};

// "增加商品(拆分商品)": every goods item, most purchased first; the results of a split.
class TF_Cfkb_Add : public CompositionPicker {
    Q_OBJECT
public:
    explicit TF_Cfkb_Add(QWidget* parent = nullptr);
};

// "增加商品(捆绑商品)": the goods stocked in the picker's warehouse; the components of a bundle.
class TF_Cfkb_Add2 : public CompositionPicker {
    Q_OBJECT
public:
    explicit TF_Cfkb_Add2(QWidget* parent = nullptr);
};

} // namespace inventory
