#pragma once

#include "inventory/kcdb.h"
#include "platform/db/query.h"
#include "platform/ui/picker.h"

#include <QList>

class QLineEdit;
class QPushButton;

namespace inventory {

// "增加商品(库存调拨)": picks goods stocked in the caller's warehouse, stages them in the
// operator's working rows and writes them as lines of the caller's transfer on confirmation.
class TF_Kcdb_Add : public ui::Picker {
    Q_OBJECT
public:
    explicit TF_Kcdb_Add(QWidget* parent = nullptr);

    // "加入所选商品": two or more rows are staged directly, one opens the line editor.
    void btnAddSelectedClick();
    // A double-click on a list row.
    void listDoubleClick();
    void btnModiClick();
    void btnDelClick();
    void btnDelAllClick();
    void btnOKClick();
    int stagedCount() const;
    const TransferTarget& target() const { return target_; }

    QLineEdit* tDefaultQty = nullptr; // "默认添加数量："
    QPushButton* btnAddSelected = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnDelAll = nullptr;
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
    void openStaged();
    bool defaultQuantityValid();
    void stageDirectly(const QList<int>& rows);
    void openEditor(const QString& mode, const QString& key);
    void clearStaged();

    TransferTarget target_;
    bool confirmed_ = false;
};

} // namespace inventory
