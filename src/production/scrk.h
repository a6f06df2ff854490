#pragma once

#include "forms/documentform.h"
#include "production/productionreceipt.h"

#include <QString>

class QComboBox;
class QLineEdit;

namespace production {

// Where the goods picker and the line editor of a production receipt or return work: the
// document, its warehouse and date, and whether it is the document under entry (else the
// selected pending one).
struct ProductionTarget {
    QString number;
    QString warehouse;
    QString date;
    bool entry = true;
};

// "生产入库": production receipts on the document form frame, with an entry and a pending tab.
// The return form below is its twin; what differs between them is ProductionTwin's data and the
// few lines that test the side.
class TF_Scrk : public forms::DocumentForm {
    Q_OBJECT
public:
    explicit TF_Scrk(QWidget* parent = nullptr);

    const ProductionTwin& twin() const { return twin_; }
    bool isReturn() const { return twin_.side == ProductionSide::Return; }

    // The target of a caller tag: the entry tab's tag or the pending tab's. Empty number: none.
    ProductionTarget target(const QString& tag);
    // After the picker wrote lines on the entry tab.
    void pickerConfirmed();
    // The check of one document: the shared check sequence with the kind's posting.
    business::CheckResult checkDj(const QString& number, qlonglong headerId = 0);
    // The lines of the selected pending document again.
    void setShList() { setShspList(); }
    // After lines of the selected pending document changed (their totals were written with
    // them): the list again, the receipt keeping its document selected.
    void updateBottomJe();
    void comDeptChange();

    QComboBox* comDept = nullptr; // "生产部门："
    QLineEdit* tZje = nullptr;    // "总金额："

protected:
    TF_Scrk(ProductionSide side, QWidget* parent);

    bool startsOnPendingTab(bool fromAnalysis) const override {
        Q_UNUSED(fromAnalysis)
        return false;
    }
    void FormActivate() override;
    void fillDefaults() override;
    QString entryRefusal() override;
    QList<QPair<QString, QVariant>> headerValues() override;
    // A return is tested against the stock by its check, not by the save.
    QString negativeStockText(const QString& number) override {
        Q_UNUSED(number)
        return QString();
    }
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
    QString callerTag(Target target) const override {
        return target == Target::Entry ? twin_.entryTag : twin_.pendingTag;
    }

private:
    void declareColumns();
    void fillDepartments();
    double linesTotal() const;

    const ProductionTwin& twin_;
};

// "生产退库": production returns, the receipt form's twin.
class TF_Sctk : public TF_Scrk {
    Q_OBJECT
public:
    explicit TF_Sctk(QWidget* parent = nullptr);
};

} // namespace production
