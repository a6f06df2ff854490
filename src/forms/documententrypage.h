#pragma once

#include "forms/documentframe.h"
#include "platform/db/query.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

class QAction;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;

namespace business {
struct NumberHolder;
struct NumberTables;
} // namespace business

namespace forms {

class DocumentEntryPage;

// The captions of the header fields that a kind words its own way ("调拨日期：", "调出仓库："); an
// empty caption keeps the page's.
struct HeaderCaptions {
    QString date{};
    QString warehouse{};
    QString handler{};
    QString note{};
};

// The captions of the entry grid's menu, which take other letters from kind to kind: its line
// commands, the print submenu with its two items, the barcode panel's switch (while the panel
// is shown and while hidden) and the panel's own hide item. Empty: as the page has them.
struct LinesMenuCaptions {
    QString add{};
    QString modify{};
    QString remove{};
    QString print{};
    QString printNow{};
    QString preview{};
    QString hideBarcode{};
    QString showBarcode{};
    QString panelHide{};
};

// What a kind may say of its entry tab; each hook has the page's behaviour by default.
class DocumentEntryHooks {
public:
    virtual ~DocumentEntryHooks() = default;

protected:
    // Save step 1 after the missing-lines test: the required fields and the consistency checks
    // in the kind's order; the first refusal's text, or empty. The form may focus the field.
    virtual QString entryRefusal() { return QString(); }
    // Save step 1, before the negative-stock test: the kind's own stock questions (the sales
    // form's goods without a stock row); false stops, having said why.
    virtual bool confirmBeforeStockTest() { return true; }
    // The kind's header columns beyond the frame's (number, date, status, handler, note,
    // operator, checker, check date and the first warehouse column).
    virtual QList<QPair<QString, QVariant>> headerValues() { return {}; }
    // The warehouse that loses stock, for the negative-stock test.
    virtual QString stockWarehouse() const;
    // The negative-stock text of the document (empty: none).
    virtual QString negativeStockText(const QString& number);
    // After the save wrote the document (the sales form prints it here).
    virtual void afterSave(const QString& number) { Q_UNUSED(number) }
    // Lines of a document under entry that the operator left earlier stay (the stocktaking form
    // deletes them instead).
    virtual bool keepsLeftoverLines() const { return true; }
    // Save step 2, after the negative-stock test: the kind's own questions; false stops.
    virtual bool confirmBeforeSave() { return true; }
    // Closing with lines asks whether to save (a form entered step by step closes without it).
    virtual bool asksToSaveOnClose() const { return true; }
    // Inside the save's transaction, after the header was written.
    virtual void afterHeaderWritten(const QString& number) { Q_UNUSED(number) }
    // After the entry grid was read again (the kind's totals follow the lines).
    virtual void linesReread() {}
    // After the entry grid was read again with no line changed (the save, a print): as after a
    // change by default; a kind whose typed amounts follow its lines keeps them as typed.
    virtual void linesRereadUnchanged() { linesReread(); }
    // At the end of initTab: the kind's fields of a new document.
    virtual void entryPrepared() {}
    // The save logs the pending document also when its check follows at once (the loan, whose
    // check writes no log row of its own).
    virtual bool logsPendingSaveAlways() const { return false; }
    // The document date takes its number and moves the lines at each change, not on leaving
    // the field.
    virtual bool renumbersOnEachDateChange() const { return false; }
    // The barcode panel's lookup: writes one line for the code and returns its id, or 0 when the
    // kind refused it (having said why).
    virtual qlonglong addBarcodeLine(const QString& code);
    // The report variables of the document under entry, as plain values (the page quotes them).
    virtual QList<QPair<QString, QString>> entryReportVariables();
    // Whether the document under entry may be printed (the transfer refuses equal warehouses).
    virtual QString printRefusal() { return QString(); }

private:
    friend class DocumentEntryPage;
    DocumentEntryPage* entryPage_ = nullptr;
};

// The entry tab of a document form: a new document assembled from lines written at once under
// the proposed number and the operator's name. The page owns the number this window holds, the
// lines grid with the barcode panel, the date with its renumbering, the save and the print of
// the document under entry.
class DocumentEntryPage : public QObject {
public:
    DocumentEntryPage(DocumentFrame& frame, DocumentEntryHooks& hooks);
    ~DocumentEntryPage() override;

    // Controls, named as the forms name them; the frame puts the tab in its tab widget.
    QWidget* cxTab1 = nullptr;
    // Where the kind form lays out its header fields; the page has put the number, the date,
    // the warehouse, the handler and the note there.
    QWidget* headerArea = nullptr;
    QLabel* lblBillNo = nullptr;
    // "已恢复上次未保存的单据 …" while the entry is one a window or program left unsaved.
    QLabel* lblRecovered = nullptr;
    // The captions of the header fields.
    QLabel* dateCaption = nullptr;
    QLabel* warehouseCaption = nullptr;
    QLabel* handlerCaption = nullptr;
    QLabel* noteCaption = nullptr;
    QDateEdit* dateCg = nullptr;
    QComboBox* comCk = nullptr;
    QComboBox* comUser = nullptr;
    QPushButton* btnUser = nullptr;
    QLineEdit* tnote = nullptr;
    QPushButton* btnDjbz = nullptr; // the common note texts, where the kind offers them
    ui::Grid* gridLines = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnImportExport = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;
    QFrame* barcodePanel = nullptr;
    QLineEdit* tBarcode = nullptr;
    QAction* actNoRepeat = nullptr;   // "同一条码不能重复添加商品(&Y)"
    QAction* actOpenEditor = nullptr; // "添加完商品后打开修改窗口(&Z)"
    QAction* actBarcodePanel = nullptr;
    QAction* actPrintLines = nullptr;
    // The right-click menu of the grid; a kind adds or renames items.
    QMenu* linesMenu = nullptr;

    db::Query Q_Lines{"Q_Lines"};

    // The document under entry.
    const QString& billNo() const { return billNo_; }
    QDate billDate() const;
    int dateEntryState() const { return dateEntryState_; }
    bool returningFromPrint() const { return returnFromPrint_; }
    // An activation that the printer dialog brought: true once, and the flag is gone.
    bool takeReturnFromPrint();
    const QString& lastAcceptedDate() const { return lastDateText_; }
    void showNumber(const QString& number);

    // Activation: the date of the opening (today on the first, or at each where the kind says
    // so), the handler and warehouse boxes.
    void activate();
    // A new document: the number (or the entry left behind), its lines, the default warehouse,
    // the barcode panel.
    void prepareNew();
    // Before the frame switches to another kind: the lines of a kind that keeps none go.
    void leaveKind();
    void showWarehouseBox();
    void setHeaderCaptions(const HeaderCaptions& captions);
    void setLinesMenuCaptions(const LinesMenuCaptions& captions);
    void setNoteLength(int length);
    void setBarcodePanelOffered(bool offered, bool noRepeatOption);
    void setNoteTextsOffered(bool offered);

    // Lines.
    QString numberForNewLines();
    qlonglong insertLine(const QList<QPair<QString, QVariant>>& values);
    void linesWritten(bool fromPicker);
    int lineCount() const;
    void openGridViewData();
    void setButtons();

    // Handlers.
    void btnOKClick();
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnPrintClick();
    void btnPreviewClick();
    void btnUserClick();
    void btnDjbzClick();
    void dateCgChange();
    void dateCgCloseUp();
    void dateCgExit();
    // The date field lost the focus (the frame's event filter sees it).
    void dateFocusLost();
    void tBarcodeEnter();
    void setBarcodePanelVisible(bool visible);
    bool barcodePanelVisible() const;
    void printDocumentUnderEntry(bool preview);
    // Closing with lines: whether to save, drop them, or stay.
    bool mayClose();
    // The form closes: its lines' query, and a contract made for a document that was not saved.
    void closed();

    // The hooks' defaults.
    QString warehouseCode() const;
    QString shortageOf(const QString& number);
    qlonglong missingBarcodeLookup() const;
    QList<QPair<QString, QString>> headerReportVariables() const;

private:
    void build();
    void readEntryLines();
    void fillHandlerCombo();
    void writeHeader(const QString& number);
    // The numbering rule as this window takes numbers: its hold key and operator, the kind's tables.
    business::NumberHolder holder() const;
    business::NumberTables numberTables() const;
    // Whether the operator's lines under the number are this window's: it holds the number, or
    // nobody else does (lines left by an earlier entry).
    bool ownsLinesOf(const QString& number) const;
    // Whether any lines are stored under the number, whoever wrote them.
    bool linesStoredUnder(const QString& number) const;
    void giveUpNumber();
    // Holds the operator's entry that no window holds any more (or, for a form that keeps no
    // lines, removes such entries); returns its number, empty when there is none.
    QString takeOverLeftoverEntry();
    // Moves this window's lines to a number of the date, taken by the numbering rule.
    void renumberTo(const QString& date);
    void moveOperatorLines(const QString& from, const QString& to);
    QDate askedDate() const;
    void renumberForDate();
    QString lineFilter(const QString& number, bool own) const;
    bool lineAlreadyAdded(const QString& code) const;
    void deleteLine(qlonglong id);

    DocumentFrame& frame_;
    DocumentEntryHooks& hooks_;
    QString billNo_{};
    // The key of this window's holds, and the number it holds (empty while it holds none).
    QString holdKey_{};
    QString heldNumber_{};
    QString lastDateText_{};
    // 0 idle, 1 a future date was refused, 2 a future date was accepted.
    int dateEntryState_ = 0;
    bool returnFromPrint_ = false;
    bool dateShownOnce_ = false;
    // Set while the page itself changes the date, so that the change is not taken as the user's.
    bool filling_ = false;
    bool barcodeOffered_ = true;
    QString hideBarcodeCaption_ = "隐藏条码输入面板(&T)";
    QString showBarcodeCaption_ = "显示条码输入面板(&T)";
    QAction* actPanelHide_ = nullptr;
};

} // namespace forms
