#pragma once

#include "forms/documentform.h"

#include <QString>

class QComboBox;

namespace inventory {

// Where the transfer's goods picker and line editor write: the document, the warehouse the
// goods leave and the date their cost is taken at.
struct TransferTarget {
    QString number;
    QString warehouse;
    QString date;
    bool entry = true; // the entry tab, else the selected pending transfer
};

// "库存调拨": transfers between two warehouses on the document form frame.
class TF_Kcdb : public forms::DocumentForm {
    Q_OBJECT
public:
    explicit TF_Kcdb(QWidget* parent = nullptr);

    // The target of the caller tag "kcdb" (entry tab) or "kcdbsh" (pending tab). For the entry
    // tab about to receive new lines the number is re-issued when another operator holds the
    // shown one. Empty number: no target.
    TransferTarget target(const QString& tag, bool forNewLines = false);
    // After the picker confirmed on the entry tab: the lines, the buttons and the warehouse lock.
    void pickerConfirmed();
    // The check of one transfer: the shared check sequence with the kind's posting.
    business::CheckResult checkDj(const QString& number, qlonglong headerId = 0);

    QComboBox* comCkIn = nullptr; // "调入仓库：", comCk is "调出仓库："

protected:
    bool startsOnPendingTab(bool fromAnalysis) const override { return fromAnalysis; }
    QString callerTag(Target target) const override { return target == Target::Entry ? "kcdb" : "kcdbsh"; }
    void fillDefaults() override;
    QString entryRefusal() override;
    QList<QPair<QString, QVariant>> headerValues() override;
    business::CheckResult checkDocument(const QString& number, qlonglong headerId) override;
    void openGoodsPicker(Target target) override;
    void openLineEditor(Target target, qlonglong lineId) override;
    qlonglong addBarcodeLine(const QString& code) override;
    bool runFilterDialog(QHash<QString, QString>& filters) override;
    QList<QPair<QString, QString>> entryReportVariables() override;
    QString printRefusal() override;
    QString documentTemplate() const override;

private:
    void declareColumns();
};

} // namespace inventory
