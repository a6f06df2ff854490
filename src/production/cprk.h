#pragma once

#include "forms/documentform.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace report {
class Report;
}

namespace production {

// Where the picker and the line editor of a processed-product receipt write: the receipt under
// entry (caller tag "scrk") or the selected pending receipt ("scrk_wsh"), and its warehouse.
struct ReceiptTarget {
    QString number;
    QString warehouse;
    bool entry = true;
};

// "加工产品入库": processed-product receipts (JR) on the document form frame. Their lines receive
// the product lines and decomposition outputs of checked processing orders into physical stock;
// the query tab lists the checked receipts, the follow-up tab the product lines still to receive.
class TF_Cprk : public forms::DocumentForm {
    Q_OBJECT
public:
    explicit TF_Cprk(QWidget* parent = nullptr);

    ReceiptTarget target(const QString& tag);

    // The check and its cancel; the cancel takes warehouse and date from the stored header.
    business::CheckResult checkDj(const QString& number, qlonglong headerId = 0);
    void unCheck(const QString& number);

    // The lines of the selected pending receipt.
    void setShList() { setShspList(); }
    // After lines of the selected pending receipt changed: its amounts, the list on it again.
    void updateBottomJe();
    // The document template with its lines and variables: flag "1" the receipt under entry,
    // "2" a saved receipt.
    void setPrinPara(const QString& flag, const QString& number, report::Report& report);

    // The query tab: the lines of the chosen receipt, the lines of the chosen goods.
    void setRksp();
    void setRkspList();
    void btn_UnChkClick();
    // The follow-up tab: the product lines still to receive, the materials of the chosen one,
    // and "整单入库", which starts the receipt under entry from the chosen line's order.
    void btnSearch4Click();
    void setScjgd4();
    void btn_Zdrk4Click();
    // "整单入库" of the picker: the order's open product lines join the receipt under entry.
    void receiveWholeOrder(const QString& order);

    QLineEdit* tZsl = nullptr;   // "入库数量："
    QComboBox* comCk3 = nullptr; // "入库仓库："
    QLineEdit* tKey3 = nullptr;  // "单据号："
    QPushButton* btn_Zdrk4 = nullptr;

protected:
    bool startsOnPendingTab(bool fromAnalysis) const override {
        Q_UNUSED(fromAnalysis)
        return false;
    }
    void FormActivate() override;
    void fillDefaults() override;
    QString entryRefusal() override;
    QList<QPair<QString, QVariant>> headerValues() override;
    // The check moves nothing out of stock.
    QString negativeStockText(const QString& number) override {
        Q_UNUSED(number)
        return QString();
    }
    business::CheckResult checkDocument(const QString& number, qlonglong headerId) override;
    void pendingLinesChanged(const QString& number) override;
    void linesReread() override;
    void entryPrepared() override { linesReread(); }
    void openGoodsPicker(Target target) override;
    void openLineEditor(Target target, qlonglong lineId) override;
    qlonglong addBarcodeLine(const QString& code) override;
    QList<QPair<QString, QString>> entryReportVariables() override;
    db::Statement linesStatement(const QString& number, bool ownLinesOnly) const override;
    db::Statement pendingStatement(const QString& keyword) const override;
    db::Statement queryStatement(forms::QueryView view) const override;
    db::Statement queryLinesStatement(forms::QueryView view) const override;
    void queryTabEntered() override;
    void extraTabShown(int index) override;
    void extraTabSearch(int index) override;
    QString callerTag(Target target) const override { return target == Target::Entry ? "scrk" : "scrk_wsh"; }
    // The handler picker and the note texts know the form by its own tag.
    QString dialogTag() const override { return "cprk"; }

private:
    void declareColumns();
};

} // namespace production
