#pragma once

#include "forms/documentform.h"

#include <QString>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

namespace forms {
class PartnerPanel;
}

namespace outsourcing {

class ProcessorFields;

// "外发收货": outsourced receipts on the document form frame. A receipt has no header table:
// its rows, one per product received against an order's product row, carry the header. The
// processor and the department choose the order rows the picker offers and lock with the first
// line; the account pays the processor.
class TF_Wfsh : public forms::DocumentForm {
    Q_OBJECT
public:
    explicit TF_Wfsh(QWidget* parent = nullptr);

    void tghsKeyUp();
    void btnSeleGhsClick();
    void supplierChosen(const QString& code, const QString& name);
    const QString& supplierCode() const;
    QString departmentCode() const;
    // The account panel: shown on entering the amount paid while accounts are in use.
    void tsfjeEnter();
    void btnYhzhCloseClick();
    // After the picker confirmed: the number it used.
    void pickerConfirmed(const QString& number);

    QLineEdit* tghs = nullptr; // "外发厂商："
    QPushButton* btnSeleGhs = nullptr;
    QComboBox* comDept = nullptr; // "外发部门："
    forms::PartnerPanel* RzPanelGhs = nullptr;
    QLineEdit* tyfje = nullptr; // "应付金额："
    QLineEdit* tsfje = nullptr; // "实付金额："
    QFrame* RzPanelYhzh = nullptr;
    QComboBox* comYhzh = nullptr; // "同时选择付款账户："
    QPushButton* btnYhzhClose = nullptr;

protected:
    bool startsOnPendingTab(bool fromAnalysis) const override {
        Q_UNUSED(fromAnalysis)
        return false;
    }
    // The handler picker knows the form by its own tag.
    QString dialogTag() const override { return "wfsh"; }
    void fillDefaults() override;
    void entryPrepared() override;
    void linesReread() override;
    QString entryRefusal() override;
    QList<QPair<QString, QVariant>> headerValues() override;
    QString negativeStockText(const QString& number) override;
    void openGoodsPicker(Target target) override;
    void openLineEditor(Target target, qlonglong lineId) override;
    QList<QPair<QString, QString>> entryReportVariables() override;
    db::Statement linesStatement(const QString& number, bool ownLinesOnly) const override;
    db::Statement pendingStatement(const QString& keyword) const override;
    db::Statement pendingLinesStatement(const QString& number, int pendingRow) const override;
    QString pendingLinesCaption(const QString& number, int pendingRow) const override;
    bool keyTaken(int key) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void declareColumns();
    QString pendingValue(int row, const char* column) const;

    ProcessorFields* processor_ = nullptr;
};

} // namespace outsourcing
