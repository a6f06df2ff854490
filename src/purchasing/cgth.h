#pragma once

#include "forms/documentform.h"

class QComboBox;
class QCheckBox;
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

// The purchase return ("采购退货", kind CT): goods of one warehouse go back to one supplier, who
// owes the refund; the entry of a new return and the list of pending returns. Its amounts are
// stored negated.
class TF_Cgth : public forms::DocumentForm {
    Q_OBJECT
public:
    TF_Cgth();

    QLabel* jsn = nullptr;
    // Entry tab.
    QLineEdit* tghs = nullptr;
    QPushButton* btnSeleGhs = nullptr;
    forms::PartnerPanel* RzPanelGhs = nullptr;
    ui::CurrencyEdit* tyfje = nullptr;
    ui::CurrencyEdit* tsfje = nullptr;
    QLabel* lblSettlement = nullptr;
    QLabel* Lfpno = nullptr;
    QLineEdit* tfpno = nullptr;
    ui::CurrencyEdit* tfpje = nullptr;
    QFrame* RzPanel_Yhzh = nullptr;
    QComboBox* comYhzh = nullptr;
    QPushButton* btnZdth = nullptr;
    // Pending tab.
    QLineEdit* tGhsName = nullptr;
    QPushButton* btnSearchGhs = nullptr;
    QCheckBox* chkGhsAll = nullptr;
    QComboBox* comSort = nullptr;
    forms::PartnerPanel* RzPanel_Ghs2 = nullptr;
    QLabel* ghsname = nullptr;

    // Handlers named as the form names them.
    // The amount due follows the lines; with the paid amount following it (the setting "0"),
    // the paid amount too, unless the lines were only read again.
    void updateBottomJe(bool paidFollows = true);
    void btnZdthClick();
    QString warehouseCode() const;
    // The line the line editor rewrites (modes "cgth" and "cgth_modish"); 0 with none.
    qlonglong lineUnderEdit() const { return lineUnderEdit_; }

    // A return of a whole checked purchase, prepared by the purchase query: with a fresh form
    // (not opened from this form's "整单退货") the lists are filled and a new number proposed;
    // the header takes the purchase's supplier, warehouse, handler, amounts and note, and its
    // lines are copied. The purchase is marked only when the return is saved.
    void prepareWholeReturn(const QString& purchase, bool freshForm);

protected:
    bool startsOnPendingTab(bool fromAnalysis) const override {
        Q_UNUSED(fromAnalysis)
        return false;
    }
    void FormActivate() override;
    void fillDefaults() override;
    void entryPrepared() override;
    void linesReread() override;
    void linesRereadUnchanged() override;
    QString entryRefusal() override;
    bool confirmBeforeStockTest() override;
    QList<QPair<QString, QVariant>> headerValues() override;
    void afterHeaderWritten(const QString& number) override;
    void afterSave(const QString& number) override;
    void checkPendingDocument(const QString& number, qlonglong headerId) override;
    void pendingDocumentDeleted(const QString& number) override;
    void pendingLinesChanged(const QString& number) override;
    bool keyTaken(int key) override;
    void openGoodsPicker(Target target) override;
    void openLineEditor(Target target, qlonglong lineId) override;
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
    void lockPartnerBoxes(bool locked);
    void supplierChosen(const QString& code, const QString& name);

    qlonglong lineUnderEdit_ = 0;
};

} // namespace purchasing
