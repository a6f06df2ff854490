#pragma once

#include "forms/documentform.h"

#include <QString>

class QLineEdit;
class QPushButton;

namespace inventory {

// Where the stocktaking's picker, line dialog and import write: the document and the counted
// warehouse.
struct CountTarget {
    QString number;
    QString warehouse;
    QString warehouseName;
    bool entry = true; // the entry tab, else the selected pending count
};

// "库存盘点": stocktaking documents on the document form frame.
class TF_Kcpd : public forms::DocumentForm {
    Q_OBJECT
public:
    explicit TF_Kcpd(QWidget* parent = nullptr);

    // The target of the caller tag "kcpd" (entry tab) or "kcpd_wsh" (pending tab). For new lines
    // on the entry tab the number is re-issued when another operator holds the shown one.
    CountTarget target(const QString& tag, bool forNewLines = false);

    // Checks one pending count and posts it, in one transaction; no test of its own.
    business::CheckResult checkDj(const QString& number);
    // The footer sums of the entry tab, and the header sums of the pending count under the cursor.
    void updateBottomJe();
    void updatePdsl();
    // "取消盘点之后的全部单据".
    void btnUnChkAllClick();
    // "盘点数据导入".
    void btnImportClick();
    void btnCheckAllClick() override;

    QLineEdit* tKcsl = nullptr; // "库存数量："
    QLineEdit* tPdsl = nullptr; // "盘点数量："
    QPushButton* btnImport = nullptr;
    QPushButton* btnUnChkAll = nullptr;
    QLineEdit* tKey = nullptr; // the query tab's key
    QLabel* lblKey = nullptr;

protected:
    bool startsOnPendingTab(bool fromAnalysis) const override {
        Q_UNUSED(fromAnalysis)
        return false;
    }
    QString entryRefusal() override;
    QList<QPair<QString, QVariant>> headerValues() override;
    QString negativeStockText(const QString& number) override {
        Q_UNUSED(number)
        return QString();
    }
    business::CheckResult checkDocument(const QString& number, qlonglong headerId) override;
    void checkPendingDocument(const QString& number, qlonglong headerId) override;
    bool keepsLeftoverLines() const override { return false; }
    void linesReread() override { updateBottomJe(); }
    void pendingLinesChanged(const QString& number) override;
    bool keyTaken(int key) override;
    void openGoodsPicker(Target target) override;
    void openLineEditor(Target target, qlonglong lineId) override;
    QList<QPair<QString, QString>> entryReportVariables() override;
    db::Statement pendingStatement(const QString& keyword) const override;
    db::Statement queryStatement(forms::QueryView view) const override;
    db::Statement queryLinesStatement(forms::QueryView view) const override;
    db::Statement linesStatement(const QString& number, bool ownLinesOnly) const override;
    QString callerTag(Target target) const override { return target == Target::Entry ? "kcpd" : "kcpd_wsh"; }
    void FormActivate() override;

private:
    void declareColumns();
    void writeHeaderSums(const QString& number);
};

} // namespace inventory
