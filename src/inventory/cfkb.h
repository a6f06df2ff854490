#pragma once

#include "forms/documentform.h"
#include "inventory/composition.h"

#include <QString>
#include <optional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QToolButton;

namespace inventory {

// Where the split and bundle dialogs write: the document, its date for the cost proposals, and
// for a split result picked directly the warehouse of the split entry.
struct CompositionTarget {
    QString number;
    QString date;
    QString warehouse;
    bool entry = true; // the entry tab, else the selected pending document
};

// "商品拆分捆绑": goods split (CF) and bundle (KB) documents on the document form frame, with six
// tabs (entry, pending and query of each kind) and an entry in three steps: the goods on the
// header, the lines, and a preview of the stock before and after the save.
class TF_Cfkb : public forms::DocumentForm {
    Q_OBJECT
public:
    explicit TF_Cfkb(QWidget* parent = nullptr);

    // The tabs in the order shown.
    enum Tab { SplitEntry, BundleEntry, SplitPending, BundlePending, SplitQuery, BundleQuery };
    void chooseTab(int tab);
    Composition composition() const { return composition_; }

    // A new document of the kind (also what choosing its entry tab does).
    void initcxTab1();
    void initcxTab2();
    // The step-2 grid of the document under entry.
    void openCf();
    void openKb();
    // The goods panel of step 1.
    void btnGoodsClick();
    void openGoods(const QString& warehouse);
    void openGoods2();
    void goodsFilter(const QString& text);
    void takeGoods();
    void setCfButtons();
    void setKbButtons();
    // Step 2 to step 3, and back.
    void btnNextClick();
    void btnPriorClick();
    // The saves.
    void btnOkCf3Click();
    void btnOkKb3Click();
    business::CheckResult checkDj(const QString& number, qlonglong headerId = 0);
    business::CheckResult checkDjKb(const QString& number, qlonglong headerId = 0);
    // The lower grids of the pending and query tabs.
    void setCfshList();
    void setKbshList();
    void setCfspList();
    void setKbspList();
    // The report variables of the document under entry, and the preview of a stored one.
    QList<QPair<QString, QString>> setPrintValue() const;
    void setPrinPara(const QString& number);

    // The target of the caller tag "cfkb" (entry tab) or "cfkb_sh" (pending tab); for new lines
    // of the entry tab the number is re-issued when another operator holds the shown one.
    CompositionTarget target(const QString& tag, bool forNewLines = false);
    // The goods a picker leaves out: the step-1 goods on the entry tab, the pending document's
    // own goods on the pending tab.
    QString goodsLeftOut(const QString& tag) const;
    // After a picker confirmed on the entry tab.
    void pickerConfirmed();
    const QString& chosenGoods() const { return chosenGoods_; }
    bool stepThreeShown() const;
    bool goodsPanelShown() const;
    // The advanced-query filters both query tabs share: warehouse and handler codes ("-1": none).
    const QString& filterWarehouse() const { return filterWarehouse_; }
    const QString& filterHandler() const { return filterHandler_; }

    // Controls, named as the form names them.
    QTabBar* tabKinds = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblCk = nullptr; // "出库仓库：" / "入库仓库："
    QLabel* lblDate = nullptr;
    QLabel* lblGoodsCaption = nullptr;
    QLineEdit* tGoods = nullptr;
    QToolButton* btnGoods = nullptr;
    QLabel* lblQty = nullptr;
    QLineEdit* tQty = nullptr;
    QGroupBox* boxGoods = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblSize = nullptr;
    QLabel* lblUnit = nullptr;
    QLabel* lblColour = nullptr;
    QLabel* lblStock = nullptr;
    QLabel* lblCost = nullptr;
    QLabel* lblTotal = nullptr;
    QLabel* lblCostCaption = nullptr;
    QLabel* lblTotalCaption = nullptr;
    QFrame* goodsPanel = nullptr;
    QLineEdit* tFind = nullptr;
    ui::Grid* gridGoods = nullptr;
    QPushButton* btnGoodsOK = nullptr;
    QPushButton* btnGoodsExit = nullptr;
    QGroupBox* step2 = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel2 = nullptr;
    QGroupBox* step3 = nullptr;
    ui::Grid* gridPreview = nullptr;
    QPushButton* btnPrior = nullptr;
    QPushButton* btnCancel3 = nullptr;
    QLineEdit* tQueryGoods = nullptr; // "商品编号：" of the query tabs

    db::Query Q_Goods{"Q_Goods"};
    db::Query Q_Preview{"Q_Preview"};

protected:
    bool startsOnPendingTab(bool fromAnalysis) const override {
        Q_UNUSED(fromAnalysis)
        return false;
    }
    QString entryRefusal() override;
    QList<QPair<QString, QVariant>> headerValues() override;
    QString negativeStockText(const QString& number) override;
    business::CheckResult checkDocument(const QString& number, qlonglong headerId) override;
    bool asksToSaveOnClose() const override { return false; }
    void linesReread() override;
    void entryPrepared() override;
    bool keyTaken(int key) override;
    void openGoodsPicker(Target target) override;
    void openLineEditor(Target target, qlonglong lineId) override;
    bool runFilterDialog(QHash<QString, QString>& filters) override;
    QList<QPair<QString, QString>> entryReportVariables() override;
    db::Statement linesStatement(const QString& number, bool ownLinesOnly) const override;
    db::Statement pendingStatement(const QString& keyword) const override;
    db::Statement queryStatement(forms::QueryView view) const override;
    QString callerTag(Target target) const override;
    void FormActivate() override;

private:
    void buildEntry();
    void declareColumns();
    void switchTo(Composition kind);
    void clearStepOne();
    void showGoods(const QString& code, const QString& name, const QString& size, const QString& unit,
                   const QString& colour, double stock, double cost);
    void quantityChanged();
    void warehouseChanged();
    void setStepThree(bool shown);
    void setEntryButtons();
    double quantity() const;
    QString pendingDate(const QString& number) const;
    QString selectedGoodsInPanel() const;

    Composition composition_ = Composition::Split;
    QString chosenGoods_;
    double chosenCost_ = 0;
    // The stock the goods panel showed for the goods taken, while its list stays as it was.
    std::optional<double> panelStock_;
    QString filterWarehouse_ = "-1";
    QString filterHandler_ = "-1";
    bool starting_ = false;
};

} // namespace inventory
