#pragma once

#include "forms/documentform.h"
#include "inventory/adjustments.h"

#include <QString>

class QComboBox;
class QLabel;

namespace inventory {

// Where the loss and overflow dialogs write: the document, its kind and its warehouse.
struct AdjustmentTarget {
    QString number;
    QString prefix; // "BS" or "BY"
    QString warehouse;
    bool entry = true; // the entry tab, else the selected pending document
};

// "商品报损/报溢": loss (BS) and overflow (BY) documents in one form on the document frame; a kind
// box on the entry tab chooses the kind entered, one on the query tab the kind listed, and the
// pending tab lists both.
class TF_Bsby : public forms::DocumentForm {
    Q_OBJECT
public:
    explicit TF_Bsby(QWidget* parent = nullptr);

    // The kind of the entry ("BS" or "BY"), and the entry's kind switch (its box's change).
    QString entryPrefix() const;
    void comTypeChange();
    // The kind the query tab lists.
    QString queryPrefix() const;
    void btnSearch1Click() { btnSearch3Click(); }

    // The target of the caller tag "bsby" (entry) or "bsby_sh" (pending); for new lines of the
    // entry the number is re-issued when another operator holds the shown one. Empty number: none.
    AdjustmentTarget target(const QString& tag, bool forNewLines = false);
    // After the picker confirmed on the entry tab.
    void pickerConfirmed();
    // The checks of one loss or overflow: the shared check sequence with the kind's posting.
    business::CheckResult checkDJ(const QString& number, qlonglong headerId = 0);
    business::CheckResult checkDJBy(const QString& number, qlonglong headerId = 0);

    const AdjustmentFilter& filter() const { return filter_; }

    QLabel* lblTitle = nullptr;
    QLabel* lblDate = nullptr;
    QComboBox* comType = nullptr;  // "商品报损", "商品报溢" on the entry tab
    QComboBox* comType2 = nullptr; // "单据类型：" on the query tab

protected:
    bool startsOnPendingTab(bool fromAnalysis) const override { return fromAnalysis; }
    QString entryRefusal() override;
    QString negativeStockText(const QString& number) override;
    business::CheckResult checkDocument(const QString& number, qlonglong headerId) override;
    void linesReread() override;
    void entryPrepared() override;
    void openGoodsPicker(Target target) override;
    void openLineEditor(Target target, qlonglong lineId) override;
    bool runFilterDialog(QHash<QString, QString>& filters) override;
    QList<QPair<QString, QString>> entryReportVariables() override;
    QList<QPair<QString, QString>> queryReportVariables() const override;
    db::Statement linesStatement(const QString& number, bool ownLinesOnly) const override;
    db::Statement pendingStatement(const QString& keyword) const override;
    db::Statement pendingLinesStatement(const QString& number, int pendingRow) const override;
    QString pendingDate(int row) const override;
    db::Statement queryStatement(forms::QueryView view) const override;
    db::Statement queryLinesStatement(forms::QueryView view) const override;
    const business::DocumentKind& kindOfNumber(const QString& number) const override;
    void queryTabEntered() override;
    QString callerTag(Target target) const override;

private:
    void switchTo(const QString& prefix);
    void declareColumns();
    AdjustmentView adjustmentView(forms::QueryView view) const;

    bool switching_ = false;
    AdjustmentFilter filter_;
};

} // namespace inventory
