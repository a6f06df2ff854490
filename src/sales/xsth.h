#pragma once

#include "forms/documentform.h"
#include "sales/spxs.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace forms {
class AccountPanel;
class CustomerBox;
class PartnerPanel;
} // namespace forms

namespace ui {
class CurrencyEdit;
}

namespace sales {

// The customer return ("顾客退货", kind XT): goods a customer brings back, the refund paid at
// once and the rest set against the receivable; the header keeps its amounts negated.
class TF_Xsth : public forms::DocumentForm {
    Q_OBJECT
public:
    TF_Xsth();

    // The target of the caller tag "xsth" (entry tab) or "xsthsh" (pending tab).
    SalesTarget target(const QString& tag);
    const QString& customerCode() const;
    QString warehouseCode() const;
    qlonglong lineUnderEdit() const { return lineUnderEdit_; }

    QLabel* gldjh = nullptr;
    QLineEdit* tkh = nullptr;
    QPushButton* btnSeleGhs = nullptr;
    forms::PartnerPanel* RzPanelKh = nullptr;
    ui::CurrencyEdit* tyfje = nullptr;
    ui::CurrencyEdit* tssje = nullptr;
    forms::AccountPanel* RzPanel_Yhzh = nullptr;
    QComboBox* comYhzh = nullptr;
    QLabel* lFp = nullptr;
    QLineEdit* tfpno = nullptr;
    ui::CurrencyEdit* tfpje = nullptr;
    QLineEdit* tKhName = nullptr;
    QPushButton* btnSearchGhs = nullptr;
    QComboBox* comSort = nullptr;
    forms::PartnerPanel* RzPanel_Kh2 = nullptr;
    QCheckBox* chkKhAll = nullptr;

    // The amount due follows the lines; with the paid amount following it (the setting "0"),
    // the paid amount too, unless the lines were only read again.
    void updateBottomJe(bool paidFollows = true);
    void customerChosen(const QString& code, const QString& name);
    // The quick filter of the pending list: the listed returns whose customer name, warehouse
    // name or number contains the text (all of them for an empty text); the list is not read
    // again.
    void searchGoodsList(const QString& text);
    // "整单退货(F7)": the sales document query picks a checked sale to return whole.
    void btnZdthClick();
    // The whole-order return of a checked sale, as the sales document query starts it: a fresh
    // entry (when the query came from the sales panel) filled from the sale's header, and the
    // sale's lines copied under the return's number in one transaction.
    void prepareWholeReturn(const QString& sale, bool freshForm);

    QPushButton* btnZdth = nullptr;

protected:
    bool startsOnPendingTab(bool fromAnalysis) const override {
        Q_UNUSED(fromAnalysis)
        return false;
    }
    void FormActivate() override;
    void FormClose() override;
    void fillDefaults() override;
    void entryPrepared() override;
    void linesReread() override;
    void linesRereadUnchanged() override;
    QString entryRefusal() override;
    QList<QPair<QString, QVariant>> headerValues() override;
    void checkPendingDocument(const QString& number, qlonglong headerId) override;
    void pendingLinesChanged(const QString& number) override;
    void afterHeaderWritten(const QString& number) override;
    void pendingDocumentDeleted(const QString& number) override;
    bool keyTaken(int key) override;
    void openGoodsPicker(Target target) override;
    void openLineEditor(Target target, qlonglong lineId) override;
    QList<QPair<QString, QString>> entryReportVariables() override;
    db::Statement linesStatement(const QString& number, bool ownLinesOnly) const override;
    db::Statement pendingStatement(const QString& keyword) const override;
    QString documentTemplate() const override;
    QString callerTag(Target target) const override;

private:
    forms::CustomerBox* customer_ = nullptr;
    qlonglong lineUnderEdit_ = 0;
};

// The return form, when it was made.
TF_Xsth* returnForm();

// The amounts of a pending return after its lines changed: owed the total of all its lines, a
// copied balancing line included, negated; the refund follows it unless the return is settled
// against the receivable with the refund kept as typed ("销售实收金额" cs_xsje on). Runs in the
// caller's transaction.
void updatePendingReturnAmounts(const QString& number);

} // namespace sales
