#pragma once

#include "platform/db/query.h"
#include "platform/ui/picker.h"

#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QAction;
class QPushButton;
class QTabBar;
class QToolButton;

namespace ui {
class Grid;
}

namespace production {

// "配料内容": one product's bill of materials: the goods that may go into it, beside the rows it
// has; the product can be switched in the product chooser.
class TF_Cppl_Add2 : public ui::Picker {
    Q_OBJECT
public:
    explicit TF_Cppl_Add2(QWidget* parent = nullptr);

    // "加入所选商品(F8)".
    void btnAddClick();
    // A double click on a candidate: added at once with the setting on, else as F8.
    void candidateDoubleClick();
    void btnModiClick();
    void btnDelClick();
    void btnImportClick();
    void btnExportClick();
    // The product chooser: typing in the code box shows it; "确定(F5)" takes the focused product.
    void tProductChange();
    void btnChooserOKClick();
    void setProduct(const QString& product);
    const QString& product() const { return product_; }

    QLabel* lblProduct = nullptr;
    QLineEdit* tProduct = nullptr;
    ui::Grid* gridChooser = nullptr;
    QPushButton* btnChooserOK = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QToolButton* btnImportExport = nullptr; // "配料导入、导出"
    QAction* actImport = nullptr;
    QAction* actExport = nullptr;
    // "选择配料" (every candidate) and "配料分类" (the class chosen in the tree).
    QTabBar* tabCandidates = nullptr;
    QPushButton* btnOK = nullptr;
    db::Query Q_Bill{"Q_Bill"};
    db::ResultSet Q_Chooser;

protected:
    void FormActivate() override;
    void pickRows(const QList<int>& rows) override;
    void changeWorkingRow(int row) override;
    void deleteWorkingRow(int row) override;
    void acceptPicks() override;
    // A candidate dropped on the bill side is added as a double click with the setting on adds it.
    void candidateDropped(int row) override;

private:
    bool byClass() const;
    void showCandidateTab();
    void setListSource();
    void openBill();
    void openEditor(const QString& mode, const QString& key);
    // A new bill row without the line dialog.
    void selectAutomatically(int row);

    QString product_;
    QString billKind_;
};

} // namespace production
