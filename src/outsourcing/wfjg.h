#pragma once

#include "forms/documentform.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace forms {
class PartnerPanel;
}

namespace outsourcing {

class ProcessorFields;

// "外发加工": outsourced processing orders on the document form frame. An order has no header
// table: its rows, one per product, carry the header; each product carries its materials.
class TF_Wfjg : public forms::DocumentForm {
    Q_OBJECT
public:
    explicit TF_Wfjg(QWidget* parent = nullptr);

    // Processor: the panel filters the suppliers as the field is typed into; only a supplier taken
    // from the panel becomes the processor.
    void tghsKeyUp();
    void btnSeleGhsClick();
    void supplierChosen(const QString& code, const QString& name);
    const QString& supplierCode() const;
    void comDeptPropertiesChange();

    // The check of one order, given its number: the shared check sequence with the order's posting.
    business::CheckResult checkDj(const QString& number, qlonglong headerId = 0);
    // After the picker confirmed: the number it used.
    void pickerConfirmed(const QString& number);

    // Pending tab.
    qlonglong selectedMaterialId() const;
    void btnTab2ModiClick();
    void btnDeleClick();
    void btn_Dele2Click();
    void updateJgcb(const QString& number, const QString& product);

    QLineEdit* tghs = nullptr; // "外发厂商："
    QPushButton* btnSeleGhs = nullptr;
    QComboBox* comDept = nullptr; // "外发部门："
    forms::PartnerPanel* RzPanelGhs = nullptr;

protected:
    bool startsOnPendingTab(bool fromAnalysis) const override {
        Q_UNUSED(fromAnalysis)
        return false;
    }
    void fillDefaults() override;
    void entryPrepared() override;
    QString entryRefusal() override;
    QList<QPair<QString, QVariant>> headerValues() override;
    QString negativeStockText(const QString& number) override;
    business::CheckResult checkDocument(const QString& number, qlonglong headerId) override;
    void moveFollowingRows(const QString& from, const QString& to, bool operatorOnly) override;
    void deleteFollowingRowsOfLine(qlonglong lineId) override;
    void openGoodsPicker(Target target) override;
    void openLineEditor(Target target, qlonglong lineId) override;
    QList<QPair<QString, QString>> entryReportVariables() override;
    db::Statement linesStatement(const QString& number, bool ownLinesOnly) const override;
    db::Statement pendingStatement(const QString& keyword) const override;
    db::Statement pendingLinesStatement(const QString& number, int pendingRow) const override;
    QString pendingLinesCaption(const QString& number, int pendingRow) const override;
    QString redateRefusal(const QString& number) const override;
    bool keyTaken(int key) override;
    QString callerTag(Target target) const override { return target == Target::Entry ? "wfjg" : "wfjgsh"; }

private:
    void declareColumns();
    QString pendingProduct(int row) const;

    ProcessorFields* processor_ = nullptr;
};

} // namespace outsourcing
