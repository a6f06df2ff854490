#pragma once

#include "forms/documentform.h"

#include <QString>

class QComboBox;
class QPushButton;

namespace production {

// Where the product picker and the line dialog write: the order's number, its date and whether
// it is the order under entry (else the selected pending order).
struct ProcessingTarget {
    QString number;
    QString date;
    bool entry = true;
};

// "产品加工": processing orders on the document form frame, with an entry and a pending tab.
class TF_Cpjg : public forms::DocumentForm {
    Q_OBJECT
public:
    explicit TF_Cpjg(QWidget* parent = nullptr);

    // The target of the caller tag "cpjg" (entry tab) or "cpjg_wsh" (pending tab).
    ProcessingTarget target(const QString& tag);
    // After the picker confirmed: the number it used (another operator may have taken the shown one).
    void pickerConfirmed(const QString& number);
    // The check of one order: the shared check sequence with the kind's posting.
    business::CheckResult checkDj(const QString& number, qlonglong headerId = 0);
    // "新配料单添加(F9)".
    void btnPlClick();
    void comDeptChange();
    // The pending tab's "更改": the header-change dialog for the selected order.
    void btnChangeClick();

    QComboBox* comDept = nullptr; // "生产部门："
    QPushButton* btnPl = nullptr;

protected:
    bool startsOnPendingTab(bool fromAnalysis) const override {
        Q_UNUSED(fromAnalysis)
        return false;
    }
    void fillDefaults() override;
    QString entryRefusal() override;
    QList<QPair<QString, QVariant>> headerValues() override;
    QString negativeStockText(const QString& number) override;
    business::CheckResult checkDocument(const QString& number, qlonglong headerId) override;
    bool keepsLeftoverLines() const override { return false; }
    void moveFollowingRows(const QString& from, const QString& to, bool operatorOnly) override;
    void deleteFollowingRowsOfLine(qlonglong lineId) override;
    bool confirmBeforeSave() override;
    void openGoodsPicker(Target target) override;
    void openLineEditor(Target target, qlonglong lineId) override;
    QList<QPair<QString, QString>> entryReportVariables() override;
    db::Statement pendingStatement(const QString& keyword) const override;
    QString callerTag(Target target) const override { return target == Target::Entry ? "cpjg" : "cpjg_wsh"; }

private:
    void declareColumns();
    void fillDepartments();
};

} // namespace production
