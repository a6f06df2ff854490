#pragma once

#include "forms/documentform.h"

#include <QString>

class QComboBox;
class QLineEdit;

namespace ui {
class CurrencyEdit;
}

namespace production {

// Where the pickers and line editors of a requisition or a department return work: the
// document, its warehouse, department and date, and whether it is the document under entry
// (else the selected pending one).
struct RequisitionTarget {
    QString number;
    QString warehouse;
    QString department;
    QString date;
    bool entry = true;
};

// "部门领用": department requisitions (LY) on the document form frame: entry, pending and a
// query tab over the checked lines. The department return form below is its twin.
class TF_Bmly : public forms::DocumentForm {
    Q_OBJECT
public:
    explicit TF_Bmly(QWidget* parent = nullptr);

    bool isReturn() const { return returns_; }
    // The caller tags of the entry and the pending tab ("bmly", "bmlysh"; "bmth", "bmthsh").
    QString entryTag() const { return returns_ ? "bmth" : "bmly"; }
    QString pendingTag() const { return returns_ ? "bmthsh" : "bmlysh"; }

    // The target of a caller tag. Empty number: none.
    RequisitionTarget target(const QString& tag);
    // After a picker wrote lines on the entry tab.
    void pickerConfirmed();
    // The check of one document: the shared check sequence with its kind's posting.
    business::CheckResult checkDj(const QString& number, qlonglong headerId = 0);
    // The lines of the selected pending document again (the header-change dialog calls it).
    void setShList() { setShspList(); }
    // After lines of the selected pending document changed: the list again, the document kept
    // selected.
    void updateBottomJe();
    void comDeptChange();

    QComboBox* comDept = nullptr;     // "领用部门：" / "退回部门："
    ui::CurrencyEdit* tZje = nullptr; // "总金额："
    QComboBox* comDept3 = nullptr;    // the query tab's department
    QLineEdit* tKey3 = nullptr;       // the query tab's key

protected:
    TF_Bmly(bool returns, QWidget* parent);

    bool startsOnPendingTab(bool fromAnalysis) const override {
        Q_UNUSED(fromAnalysis)
        return false;
    }
    void FormActivate() override;
    void fillDefaults() override;
    QString entryRefusal() override;
    QList<QPair<QString, QVariant>> headerValues() override;
    QString negativeStockText(const QString& number) override;
    business::CheckResult checkDocument(const QString& number, qlonglong headerId) override;
    void pendingLinesChanged(const QString& number) override;
    void linesReread() override;
    void entryPrepared() override;
    void openGoodsPicker(Target target) override;
    void openLineEditor(Target target, qlonglong lineId) override;
    qlonglong addBarcodeLine(const QString& code) override;
    QList<QPair<QString, QString>> entryReportVariables() override;
    db::Statement linesStatement(const QString& number, bool ownLinesOnly) const override;
    db::Statement pendingStatement(const QString& keyword) const override;
    db::Statement queryStatement(forms::QueryView view) const override;
    db::Statement queryLinesStatement(forms::QueryView view) const override;
    QString callerTag(Target target) const override {
        return target == Target::Entry ? entryTag() : pendingTag();
    }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void declareColumns();
    double linesTotal() const;

    bool returns_ = false;
};

} // namespace production
