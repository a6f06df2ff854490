#pragma once

#include "forms/documentform.h"
#include "sales/spxs.h"

class QCheckBox;
class QComboBox;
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

// The goods exchange ("商品换货", kind XH): goods a customer brings back and goods taken away in
// their place in one document with one settlement; the remainder goes to the receivable. Its
// check posts it as a checked sale of the same number.
class TF_Xshh : public forms::DocumentForm {
    Q_OBJECT
public:
    TF_Xshh();

    // The target of the caller tag "spxs" (entry tab) or "spxssh" (pending tab).
    SalesTarget target(const QString& tag);
    const QString& customerCode() const;
    QString warehouseCode() const;
    // The line the line editor rewrites (modes "spxs" and "spxs_modish"); 0 with none.
    qlonglong lineUnderEdit() const { return lineUnderEdit_; }

    QLabel* gldjh = nullptr;
    QLineEdit* tkh = nullptr;
    QPushButton* btnSeleGhs = nullptr;
    forms::PartnerPanel* RzPanelKh = nullptr;
    ui::CurrencyEdit* tyfje = nullptr;
    ui::CurrencyEdit* tssje = nullptr;
    forms::AccountPanel* RzPanel_Yhzh = nullptr;
    QComboBox* comYhzh = nullptr;
    QLineEdit* tsn2 = nullptr;
    // Query tab.
    QLineEdit* tKhName1 = nullptr;
    QCheckBox* chkKhAll = nullptr;
    forms::PartnerPanel* RzPanel_Kh3 = nullptr;

    // The amount due follows the lines; with the paid amount following it (the setting "0"),
    // the paid amount too, unless the lines were only read again.
    void updateBottomJe(bool paidFollows = true);
    void customerChosen(const QString& code, const QString& name);
    business::CheckResult checkDj(const QString& number, qlonglong headerId = 0);

protected:
    bool startsOnPendingTab(bool fromAnalysis) const override {
        Q_UNUSED(fromAnalysis)
        return false;
    }
    void fillDefaults() override;
    void entryPrepared() override;
    void linesReread() override;
    void linesRereadUnchanged() override;
    QString entryRefusal() override;
    bool confirmBeforeStockTest() override;
    QList<QPair<QString, QVariant>> headerValues() override;
    void afterHeaderWritten(const QString& number) override;
    void afterSave(const QString& number) override;
    business::CheckResult checkDocument(const QString& number, qlonglong headerId) override;
    void pendingLinesChanged(const QString& number) override;
    bool keyTaken(int key) override;
    void openGoodsPicker(Target target) override;
    void openLineEditor(Target target, qlonglong lineId) override;
    QList<QPair<QString, QString>> entryReportVariables() override;
    db::Statement linesStatement(const QString& number, bool ownLinesOnly) const override;
    db::Statement pendingStatement(const QString& keyword) const override;
    QString pendingLinesCaption(const QString& number, int pendingRow) const override;
    db::Statement queryStatement(forms::QueryView view) const override;
    db::Statement queryLinesStatement(forms::QueryView view) const override;
    QList<QPair<QString, QString>> queryReportVariables() const override;
    QString callerTag(Target target) const override;
    void FormClose() override;

private:
    QString customerKey() const;
    forms::CustomerBox* customer_ = nullptr;
    // The document whose save asked the stock question; its check that follows at once does not
    // ask it again.
    QString askedAtSave_;
    qlonglong lineUnderEdit_ = 0;
};

// The exchange form, when it was made.
TF_Xshh* exchangeForm();

} // namespace sales
