#pragma once

#include "platform/db/resultset.h"
#include "platform/db/statement.h"
#include "platform/ui/formbase.h"

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace ui {
class Grid;
}

namespace shell {

// "库存商品期初建帐": enters, changes and removes the opening stock of a warehouse.
class TF_Qcjz : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Qcjz(QWidget* parent = nullptr);

    QComboBox* comCkxx;
    ui::Grid* cxGrid1; // the warehouse's stock rows
    QLineEdit* tkey2;
    QPushButton* btnSearch;
    QPushButton* btnModi;
    QPushButton* btnExit;
    QMenu* popupMenu;
    QAction* N1; // "修改数量或成本价(&W)"
    QAction* N2; // "显示该类别商品(&X)"
    QAction* N3; // "显示所有商品(&Z)"
    QAction* N4; // "删除该商品(&Y)"

    QTabWidget* pageGoods;
    ui::Grid* cxGrid2;    // "商品信息清单"
    QTreeWidget* tvClass; // "商品分类表"
    ui::Grid* cxGrid3;    // the goods of the chosen class
    QLineEdit* tKey;
    QPushButton* btnAdd;
    QPushButton* btnBatch;

    void seleGoods();
    void showForm();
    QString warehouseCode() const;
    // The left list that is shown and its focused goods code.
    ui::Grid* visibleGoodsGrid() const;
    QString focusedGoods() const;

public slots:
    void btnAddClick();
    void btnModiClick();
    void btnSearchClick();
    void btnBatchClick();
    void btnExitClick();
    void N2Click();
    void N3Click();
    void N4Click();

protected:
    void FormActivate() override;

private:
    void loadGoodsList();
    void loadClassGoods();
    void loadClassTree();
    void applyGoodsFilter();
    db::Statement keywordCondition(const QString& keyword, const QString& alias) const;

    db::ResultSet stockRows_;
    db::ResultSet goodsRows_;
    db::ResultSet classGoodsRows_;
    QString rightFilter_;
    QString rightClassFilter_;
    bool opening_ = false;
};

} // namespace shell
