#pragma once

#include "forms/documentform.h"

#include <QString>

class QLineEdit;
class QPushButton;

namespace forms {
class PartnerPanel;
}

namespace outsourcing {

// Where the material picker writes: the document's number, warehouse and processor, and whether
// it is the document under entry (else the selected pending one).
struct AdjustmentTarget {
    QString number;
    QString warehouse;
    QString supplier;
    QString supplierName;
    bool entry = true;
};

// "外发加工物料调整": more material sent to a processor for its orders, or material it returns,
// on the document form frame.
class TF_Wftz : public forms::DocumentForm {
    Q_OBJECT
public:
    explicit TF_Wftz(QWidget* parent = nullptr);

    void tghsKeyUp();
    void btnSeleGhsClick();
    void supplierChosen(const QString& code, const QString& name);
    const QString& supplierCode() const { return supplierCode_; }

    // The target of the caller tag "wftz" (entry tab) or "wftzsh" (pending tab).
    AdjustmentTarget target(const QString& tag);
    business::CheckResult checkDj(const QString& number, qlonglong headerId = 0);

    QLineEdit* tghs = nullptr; // "外发厂商："
    QPushButton* btnSeleGhs = nullptr;
    forms::PartnerPanel* RzPanelGhs = nullptr;

protected:
    bool startsOnPendingTab(bool fromAnalysis) const override {
        Q_UNUSED(fromAnalysis)
        return false;
    }
    void fillDefaults() override;
    void entryPrepared() override;
    void linesReread() override;
    QString entryRefusal() override;
    QList<QPair<QString, QVariant>> headerValues() override;
    business::CheckResult checkDocument(const QString& number, qlonglong headerId) override;
    void openGoodsPicker(Target target) override;
    void openLineEditor(Target target, qlonglong lineId) override;
    QList<QPair<QString, QString>> entryReportVariables() override;
    db::Statement linesStatement(const QString& number, bool ownLinesOnly) const override;
    db::Statement pendingStatement(const QString& keyword) const override;
    bool keyTaken(int key) override;
    QString callerTag(Target target) const override { return target == Target::Entry ? "wftz" : "wftzsh"; }

private:
    void declareColumns();

    QString supplierCode_;
};

} // namespace outsourcing
