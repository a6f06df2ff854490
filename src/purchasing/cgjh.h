#pragma once

#include "forms/documentform.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace forms {
class PartnerPanel;
}

namespace ui {
class CurrencyEdit;
}

namespace purchasing {

// The purchase stock-in document ("采购进货", kind CJ): the entry of a new document with its
// supplier, settlement and amounts, and the list of pending documents.
class TF_Cgjh : public forms::DocumentForm {
    Q_OBJECT
public:
    TF_Cgjh();

    // The number shown (the frame's number label under the form's name).
    QLabel* jsn = nullptr;
    // Entry tab.
    QLineEdit* tghs = nullptr;
    QPushButton* btnGhs = nullptr;
    forms::PartnerPanel* RzPanelGhs = nullptr;
    QComboBox* comJsfs = nullptr;
    QFrame* RzPanel_Yhzh = nullptr;
    QComboBox* comYhzh = nullptr;
    ui::CurrencyEdit* tyfje = nullptr;
    ui::CurrencyEdit* tsfje = nullptr;
    QLabel* Lsn2 = nullptr;
    QLineEdit* tsn2 = nullptr;
    ui::CurrencyEdit* tyf = nullptr;
    ui::CurrencyEdit* tbzf = nullptr;
    QCheckBox* chkYf = nullptr;
    QLineEdit* tfpno = nullptr;
    QLabel* Lyf = nullptr;
    QLabel* Lbzf = nullptr;
    QLabel* Lfpno = nullptr;
    QLabel* Lfpje = nullptr;
    ui::CurrencyEdit* tfpje = nullptr;
    QCheckBox* chkZj = nullptr;
    QLabel* Ljhrq = nullptr;
    QDateEdit* dateJh = nullptr;
    QPushButton* btnHt = nullptr;
    QLabel* LHtMsg = nullptr;
    QPushButton* btnNewGoods = nullptr;
    // Pending tab.
    QLineEdit* tGhsName = nullptr;
    QPushButton* btnGhs2 = nullptr;
    QCheckBox* chkAllGhs = nullptr;
    QComboBox* comSort = nullptr;
    forms::PartnerPanel* RzPanel_Ghs2 = nullptr;
    QLabel* ghsname = nullptr;
    QPushButton* btnCkHt = nullptr;

    // Handlers named as the form names them.
    // The amount due follows the lines; with the paid amount following it (the setting "0"),
    // the paid amount too, unless the lines were only read again.
    void updateBottomJe(bool paidFollows = true);
    void show_Add_Form();
    void ghsFilter(const QString& key);
    void btnNewGoodsClick();
    void btnHtClick();
    void btnCkHtClick();
    void importLines();
    void exportLines();
    // The warehouse chosen on the entry tab.
    QString warehouseCode() const;
    // The line the line editor rewrites (modes "cgjh" and "cgjh_modish"); 0 with none.
    qlonglong lineUnderEdit() const { return lineUnderEdit_; }

protected:
    bool startsOnPendingTab(bool fromAnalysis) const override {
        Q_UNUSED(fromAnalysis)
        return false;
    }
    void fillDefaults() override;
    void entryPrepared() override;
    void pendingListShown() override;
    void linesReread() override;
    void linesRereadUnchanged() override;
    QString entryRefusal() override;
    QList<QPair<QString, QVariant>> headerValues() override;
    void afterHeaderWritten(const QString& number) override;
    void afterSave(const QString& number) override;
    QString negativeStockText(const QString& number) override;
    void checkPendingDocument(const QString& number, qlonglong headerId) override;
    void pendingLinesChanged(const QString& number) override;
    bool keyTaken(int key) override;
    void openGoodsPicker(Target target) override;
    void openLineEditor(Target target, qlonglong lineId) override;
    qlonglong addBarcodeLine(const QString& code) override;
    QList<QPair<QString, QString>> entryReportVariables() override;
    db::Statement linesStatement(const QString& number, bool ownLinesOnly) const override;
    db::Statement pendingStatement(const QString& keyword) const override;
    QString callerTag(Target target) const override;
    void FormClose() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildPending();
    void applySettings();
    void supplierChosen(const QString& code, const QString& name);
    double paidOnSave();

    double savedPaid_ = 0;
    qlonglong lineUnderEdit_ = 0;
};

} // namespace purchasing
