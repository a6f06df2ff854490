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
class AccountPanel;
class CustomerBox;
class PartnerPanel;
}

namespace ui {
class CurrencyEdit;
}

namespace sales {

// Where the sales dialogs write: the document, its warehouse, customer and the date its goods
// are costed at.
struct SalesTarget {
    QString number;
    QString warehouse;
    QString customer;
    QString date;
    bool entry = true; // the entry tab, else the pending document chosen
};

// The sales document ("商品销售", kind XS): a new document with its customer, settlement and
// amounts, gift lines, and the list of pending documents.
class TF_Spxs : public forms::DocumentForm {
    Q_OBJECT
public:
    TF_Spxs();

    // The target of the caller tag "spxs" (entry tab) or "spxssh" (pending tab).
    SalesTarget target(const QString& tag);
    // The document's customer code of the entry tab.
    const QString& customerCode() const;

    QLabel* gldjh = nullptr;
    // Entry tab. The customer's box, button and panel are the customer box's, the account the
    // account panel's.
    QLineEdit* tkh = nullptr;
    QPushButton* btnKh = nullptr;
    forms::PartnerPanel* RzPanelKh = nullptr;
    QComboBox* comJsfs = nullptr;
    forms::AccountPanel* RzPanel_Yhzh = nullptr;
    QComboBox* comYhzh = nullptr;
    ui::CurrencyEdit* tyfje = nullptr;
    ui::CurrencyEdit* tssje = nullptr;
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
    QLabel* Lfdmc = nullptr;
    QLineEdit* tfdmc = nullptr;
    QPushButton* btnHt = nullptr;
    QLabel* LHtMsg = nullptr;
    QPushButton* btnZp = nullptr;
    QPushButton* btnWxsk = nullptr;
    // Pending tab.
    QLineEdit* tKhName = nullptr;
    QPushButton* btnKh2 = nullptr;
    QCheckBox* chkAllKh = nullptr;
    QComboBox* comSort = nullptr;
    forms::PartnerPanel* RzPanel_Kh2 = nullptr;
    QLabel* khname = nullptr;
    QPushButton* btnZp2 = nullptr;
    QPushButton* btnCkHt = nullptr;

    // Handlers named as the form names them.
    // The amount due follows the lines; with the paid amount following it (the setting "0"),
    // the paid amount too, unless the lines were only read again.
    void updateBottomJe(bool paidFollows = true);
    business::CheckResult checkDj(const QString& number, qlonglong headerId = 0);
    void btnZpClick();
    void btnZp2Click();
    void btnWxskClick();
    void btnHtClick();
    void btnCkHtClick();
    void importLines();
    void exportLines();
    void customerChosen(const QString& code, const QString& name);
    QString warehouseCode() const;
    // The line the line editors rewrite (modes "spxs" and "spxs_modish"); 0 with none.
    qlonglong lineUnderEdit() const { return lineUnderEdit_; }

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
    bool confirmBeforeSave() override;
    QList<QPair<QString, QVariant>> headerValues() override;
    void afterHeaderWritten(const QString& number) override;
    void afterSave(const QString& number) override;
    business::CheckResult checkDocument(const QString& number, qlonglong headerId) override;
    void checkPendingDocument(const QString& number, qlonglong headerId) override;
    void pendingLinesChanged(const QString& number) override;
    void pendingListShown() override;
    void pendingLinesShown(const QString& number) override;
    bool keyTaken(int key) override;
    void openGoodsPicker(Target target) override;
    void openLineEditor(Target target, qlonglong lineId) override;
    qlonglong addBarcodeLine(const QString& code) override;
    QList<QPair<QString, QString>> entryReportVariables() override;
    db::Statement linesStatement(const QString& number, bool ownLinesOnly) const override;
    db::Statement pendingStatement(const QString& keyword) const override;
    QString documentTemplate() const override;
    QString callerTag(Target target) const override;
    void FormClose() override;

private:
    void buildHeader();
    void buildPending();
    void applySettings();
    void fillHandlers();
    void openGiftPicker(Target target);
    double receivedOnSave();

    forms::CustomerBox* customer_ = nullptr;
    double savedReceived_ = 0;
    // The document whose save asked the stock and prepayment questions; its check that follows
    // at once does not ask them again.
    QString askedAtSave_;
    qlonglong lineUnderEdit_ = 0;
};

} // namespace sales
