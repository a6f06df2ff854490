#pragma once

#include "forms/queryform.h"
#include "inventory/stockmaintenance.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace inventory {

// "当前库存查询": the stock of every goods item in one warehouse or over all, the stock of a
// warehouse at a past date, and the goods list; from it the stock check and the cost edit open.
class TF_Kccx : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Kccx(QWidget* parent = nullptr);

    void btnCx1Click() { search(0); }
    void btnSearch1Click() { search(1); }
    void btnAllClick();
    void btnFindClick();
    void btnDetailClick();
    void btnCheckClick();
    void btnCostClick();
    // The goods of the current stock tab's focused row; empty with none.
    QString focusedGoods() const;

    ui::Grid* cxGrid = nullptr;
    QLineEdit* tkey = nullptr;
    QCheckBox* chkNoZero = nullptr;   // "不显示库存为零的商品"
    QCheckBox* chkDisabled = nullptr; // "显示禁用商品"
    QComboBox* comCk2 = nullptr;      // the history tab's warehouse
    QDateEdit* dateEnd = nullptr;     // "截止时间："
    QLineEdit* tkey2 = nullptr;       // "商品名称或编号："
    QLineEdit* tkey3 = nullptr;       // "商品信息查询(F6)："
    QCheckBox* chkDisabled3 = nullptr;
    // The goods tab's class tree (classes below the root) and "类别名称：", which finds a class.
    QTreeWidget* DBTreeView = nullptr;
    QLineEdit* tClassName = nullptr;
    // Selects and opens the first node named like the first class whose short code or name
    // starts with the text.
    void locateClass(const QString& text);
    QPushButton* btnAll = nullptr;
    QPushButton* btnFind = nullptr;
    QPushButton* btnDetail = nullptr;
    QPushButton* btnCheck = nullptr;
    QPushButton* btnCost = nullptr;

protected:
    void activated() override;
    void searched(int index) override;

private:
    // The find dialog's filters, for the next query only.
    CurrentStockFilter findFilter_;
    bool findPending_ = false;
    void fillGoodsTree();
};

} // namespace inventory
