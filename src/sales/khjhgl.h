#pragma once

#include "forms/documentform.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sales {

class CustomerPanel;

// Where the loan's goods picker and line dialog write: the loan, its warehouse and the date its
// goods are priced at.
struct LoanTarget {
    QString number;
    QString warehouse;
    QString date;
    bool entry = true; // the entry tab, else the focused pending loan
};

// "客户借货管理": customer goods loans (JH) on the document form frame, with the query of
// checked loans and returns from which goods are taken back or sold.
class TF_Khjhgl : public forms::DocumentForm {
    Q_OBJECT
public:
    explicit TF_Khjhgl(QWidget* parent = nullptr);

    // The target of the caller tag "khjh" (entry tab) or "khjhsh" (pending tab). Empty number:
    // none.
    LoanTarget target(const QString& tag);
    business::CheckResult checkDj(const QString& number, qlonglong headerId = 0);
    // The customer of the entry tab.
    QString customerCode() const { return customer_; }
    void chooseCustomer(const QString& code, const QString& name);

    // The query tab.
    bool returnsQueried() const;
    void setQueryKind(int kind); // 0 loans, 1 returns
    void setKhjh6Value();
    void setKhjh7Value();
    void btnReturnClick(); // "整单还货" / "客户还货"
    void btnToSaleClick(); // "借转销售"
    void queryCustomerChosen(const QString& code, const QString& name);
    void chkAllCustomersClick();

    QLineEdit* tkh = nullptr;
    QPushButton* btnKh = nullptr;
    CustomerPanel* pnlKh = nullptr;

    QComboBox* comKind = nullptr;
    QLineEdit* tkh3 = nullptr;
    QPushButton* btnKh3 = nullptr;
    QCheckBox* chkAllKh = nullptr;
    QLabel* lblText3 = nullptr;
    QLineEdit* tText3 = nullptr;
    QPushButton* btnReturn = nullptr;
    QPushButton* btnToSale = nullptr;
    CustomerPanel* pnlKh3 = nullptr;

protected:
    void FormActivate() override;
    void fillDefaults() override;
    QString entryRefusal() override;
    QList<QPair<QString, QVariant>> headerValues() override;
    business::CheckResult checkDocument(const QString& number, qlonglong headerId) override;
    bool logsPendingSaveAlways() const override { return true; }
    bool renumbersOnEachDateChange() const override { return true; }
    void openGoodsPicker(Target target) override;
    void openLineEditor(Target target, qlonglong lineId) override;
    QList<QPair<QString, QString>> entryReportVariables() override;
    db::Statement linesStatement(const QString& number, bool ownLinesOnly) const override;
    db::Statement pendingStatement(const QString& keyword) const override;
    db::Statement queryStatement(forms::QueryView view) const override;
    QList<QPair<QString, QString>> queryReportVariables() const override;
    void queryTabEntered() override;
    void pendingTabEntered() override;
    QString pendingLinesCaption(const QString& number, int pendingRow) const override;
    QString callerTag(Target target) const override;

private:
    void buildCustomerPanel();
    void buildQueryFilters();
    void fillHandlers();
    void declareColumns();
    void setQueryButtons();
    // The focused line of the line view: its id, and whether it is finished.
    qlonglong focusedLoanLine(bool* finished) const;

    QString customer_;
    QString queryCustomer_;
    QString openingHandler_; // the handler chosen before, while the form opens again
};

} // namespace sales
