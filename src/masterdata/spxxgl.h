#pragma once

#include "masterdata/goodslist.h"

#include "platform/ui/listform.h"

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class PagedFetch;
}

namespace masterdata {

class GoodsClassTree;

// "商品信息管理": the goods class tree and the goods list of the chosen class, read a page at a
// time and sorted and totalled by the database.
class TF_Spxxgl : public ui::ListForm {
    Q_OBJECT
public:
    explicit TF_Spxxgl(QWidget* parent = nullptr);
    ~TF_Spxxgl() override;

    // Reopens the list with the rows, class, keyword and sort it has.
    void reopenList();
    // Reloads the class tree and selects its first class below the root.
    void reloadClasses();
    // The rows, class, keyword and the order the list shows them in.
    GoodsListFilter filter() const;
    ui::PagedFetch* fetch() const { return fetch_.get(); }
    // The footer's stock total as shown.
    QString stockTotalText() const;

    GoodsClassTree* TreeView1;
    QLineEdit* tname;
    QPushButton* btnClassSearch;
    QLineEdit* tkey;
    QLabel* lKey;
    QCheckBox* chkDisp;
    QLabel* lStockTotal;
    QPushButton* btnAdd2;
    QPushButton* btnModi2;
    QPushButton* btnDele2;
    QPushButton* btnExport2;
    QPushButton* btnImport2;
    QPushButton* btn_Fzdw;
    QPushButton* btnExit2;
    QAction* N_Copy;
    QAction* N_Paste;
    QAction* N_Jy;
    QAction* N_Layout;

    void search() override { hcjSx(); }

public slots:
    void hcjSx();
    void chkDispClick();
    void btnAdd2Click();
    void btnModi2Click();
    void btnDele2Click();
    void btnExport2Click();
    void N_JyClick();
    void N_CopyClick();
    void N_PasteClick();
    void N_JmClick();
    void N_PfjClick();
    void N_PicClick();
    void N_PrintOneClick();
    void N_PrintAllClick();
    void N_PrintListClick();
    void N_LayoutClick();
    void cxGridViewDataControllerSortingChanged(const QString& field, bool descending);
    void cxGridViewDataControllerSummaryAfterSummary();

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    void classChosen();
    // The stock column and its total, hidden from a restricted operator.
    bool stockShown() const;
    void applyStockColumnRule();
    QString focusedCode() const;
    void previewPriceTags(const db::Statement& statement);

    QLabel* stockCaption_ = nullptr;
    std::unique_ptr<ui::PagedFetch> fetch_;
    GoodsListFilter filter_;
    bool copyMarked_ = false;
    qlonglong copiedId_ = 0;
};

} // namespace masterdata
