#pragma once

#include "forms/conditions.h"
#include "forms/documentform.h"
#include "inventory/noteentry.h"

#include <QString>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace inventory {

// Where the note's picker and line editor write: the note, its warehouse and its partner.
struct NoteTarget {
    QString number;
    QString warehouse;
    QString partner;
    bool entry = true; // the entry tab, else the selected pending note
};

// The goods receipt note ("商品入库") and the goods issue note ("商品出库") on the document form
// frame: one form for both sides, with the partner panel, the barcode entry over open source
// lines, the tab of documents with open lines and their whole-document fill and remainder
// cancellation, and the query tab's cancels.
class NoteForm : public forms::DocumentForm {
    Q_OBJECT
public:
    NoteForm(NoteSide side, const char* objectName, QWidget* parent = nullptr);

    NoteSide side() const { return side_; }
    // The target of the caller tag (the entry tab's or the pending tab's); empty number: none.
    NoteTarget target(const QString& tag);
    QString callerTagOf(bool entry) const { return callerTag(entry ? Target::Entry : Target::Pending); }
    const QString& partnerCode() const { return partnerCode_; }
    void choosePartner(const QString& code, const QString& name);
    double shownTotal() const { return total_; }

    business::CheckResult checkDj(const QString& number, qlonglong headerId = 0);
    bool unCheck(const QString& number);

    // Handlers named as the forms name them.
    void btn_UnChkClick();
    void btn_UnChkAllClick();
    void btnRChkClick() { checkSelectedClick(); }
    void btn_CheckClick() { btnCheckAllClick(); }
    void btn_Zdrk4Click();
    void btn_QxckClick();
    void tSptmKeyDown() { tBarcodeEnter(); }
    void btnSearch4Click();
    void setOpenLines();
    QString openNumber() const;
    void partnerTyped(const QString& text);
    void btnPartnerOKClick();
    void setPartnerPanelVisible(bool visible);

    // Entry tab.
    QLineEdit* tPartner = nullptr; // "供货商：" / "客户："
    QPushButton* btnPartner = nullptr;
    QLabel* lblTotal = nullptr;
    QFrame* partnerPanel = nullptr;
    QLineEdit* tPartnerSearch = nullptr;
    ui::Grid* gridPartner = nullptr;
    QPushButton* btnPartnerOK = nullptr;
    QPushButton* btnPartnerExit = nullptr;
    // Query tab.
    QComboBox* comCk3 = nullptr;
    QLineEdit* tSearch3 = nullptr;
    QPushButton* btn_UnChkAll = nullptr;
    // The tab of documents with open lines.
    QWidget* cxTab4 = nullptr;
    QDateEdit* date41 = nullptr;
    QDateEdit* date42 = nullptr;
    QLineEdit* tSearch4 = nullptr;
    QPushButton* btnSearch4 = nullptr;
    ui::Grid* gridOpen = nullptr;
    QLabel* lblOpen = nullptr;
    ui::Grid* gridOpenLines = nullptr;
    QPushButton* btn_Zdrk4 = nullptr;
    QPushButton* btn_Qxck = nullptr;
    QPushButton* btnExport4 = nullptr;
    QPushButton* btnExit4 = nullptr;

    db::Query Q_Partner{"Q_Partner"};
    db::Query Q_Open{"Q_Open"};
    db::Query Q_OpenLines{"Q_OpenLines"};

protected:
    void fillDefaults() override;
    QString entryRefusal() override;
    QList<QPair<QString, QVariant>> headerValues() override;
    QString negativeStockText(const QString& number) override;
    business::CheckResult checkDocument(const QString& number, qlonglong headerId) override;
    void openGoodsPicker(Target target) override;
    void openLineEditor(Target target, qlonglong lineId) override;
    qlonglong addBarcodeLine(const QString& code) override;
    QList<QPair<QString, QString>> entryReportVariables() override;
    db::Statement pendingStatement(const QString& keyword) const override;
    db::Statement queryStatement(forms::QueryView view) const override;
    db::Statement queryLinesStatement(forms::QueryView view) const override;
    void extraTabShown(int index) override;
    void extraTabSearch(int index) override;
    QString callerTag(Target target) const override;
    void linesReread() override;
    bool keyTaken(int key) override;
    void pendingLinesChanged(const QString& number) override;

private:
    void buildPartnerPanel();
    void buildOpenTab();
    void buildQueryFilters();
    void declareColumns();
    void fillHandlers();
    void searchPartners(const QString& text);
    forms::Conditions checkedNotes() const;

    NoteSide side_;
    QString partnerCode_;
    double total_ = 0;
};

// "商品入库": goods of checked purchases taken into physical stock.
class TF_Cgrk : public NoteForm {
    Q_OBJECT
public:
    explicit TF_Cgrk(QWidget* parent = nullptr) : NoteForm(NoteSide::Receipt, "TF_Cgrk", parent) {}
};

// "商品出库": goods of checked sales taken out of physical stock.
class TF_Spck : public NoteForm {
    Q_OBJECT
public:
    explicit TF_Spck(QWidget* parent = nullptr) : NoteForm(NoteSide::Issue, "TF_Spck", parent) {}
};

// The note form of a side, when it has been made.
NoteForm* noteForm(NoteSide side);

} // namespace inventory
