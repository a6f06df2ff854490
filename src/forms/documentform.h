#pragma once

#include "business/checksequence.h"
#include "business/documentkind.h"
#include "forms/columns.h"
#include "forms/documentframe.h"
#include "forms/documentpendingpage.h"
#include "forms/documentquerypage.h"
#include "platform/db/query.h"
#include "platform/ui/formbase.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <utility>

class QAction;
class QComboBox;
class QDateEdit;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QWidget;

namespace business {
struct Session;
struct NumberHolder;
struct NumberTables;
} // namespace business

namespace ui {
class Grid;
}

namespace forms {

class CheckConfirm;

// A tab after the query tab over what is still open (the lines still to receive): its own period
// with the date shortcuts, a key box, a list with a lower grid, and a row of commands where the
// kind adds its own. The kind fills the lists; showing the tab and F2 on it reach the kind's
// extraTabShown and extraTabSearch.
struct FollowUpTab {
    QWidget* tab = nullptr;
    QDateEdit* from = nullptr;
    QDateEdit* to = nullptr;
    QToolButton* shortcuts = nullptr;
    QLineEdit* key = nullptr;
    QPushButton* search = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* exit = nullptr;
    QHBoxLayout* commands = nullptr;
    ui::Grid* grid = nullptr;
    QLabel* caption = nullptr;
    ui::Grid* lower = nullptr;
};

// The frame of every goods document form: an entry tab on which a new document is assembled
// from lines written at once under the proposed number and the operator's name, a tab of the
// documents pending check, and a query tab over the checked ones. A kind's form derives from it,
// gives its kind, texts and columns, lays its header fields out in headerArea(), and overrides
// the hooks below for what is its own.
class DocumentForm : public ui::FormBase,
                     public DocumentFrame,
                     public DocumentPendingHooks,
                     public DocumentQueryHooks {
    Q_OBJECT
    // The pages come first: the controls below name their members.
    std::unique_ptr<DocumentPendingPage> pendingPage_ = std::make_unique<DocumentPendingPage>(*this, *this);
    std::unique_ptr<DocumentQueryPage> queryPage_ = std::make_unique<DocumentQueryPage>(*this, *this);

public:
    DocumentForm(const business::DocumentKind& kind, DocumentTexts texts, DocumentColumns columns,
                 QWidget* parent = nullptr);
    ~DocumentForm() override;

    const business::DocumentKind& kind() const override { return kind_; }
    const DocumentTexts& texts() const override { return texts_; }
    const DocumentColumns& columns() const override { return columns_; }
    const DocumentGrids& grids() const override { return grids_; }
    DocumentPendingPage& pendingPage() const { return *pendingPage_; }
    DocumentQueryPage& queryPage() const { return *queryPage_; }

    // The document under entry.
    const QString& billNo() const { return billNo_; }
    QDate billDate() const;
    // 0 idle, 1 a future date was refused, 2 a future date was accepted.
    int dateEntryState() const { return dateEntryState_; }
    bool returningFromPrint() const { return returnFromPrint_; }
    // Whether the check-on-save setting is on (an empty text counts as on here).
    static bool checkOnSave();

    // Lines of the document under entry: before a picker, the barcode panel or an import writes
    // lines it asks for the number to write them under; the number is re-issued when another
    // operator holds lines under the shown one.
    QString numberForNewLines();
    // Appends one line under numberForNewLines() and the operator's name in one transaction; the
    // column names are the kind form's constants. Returns the new line's id.
    qlonglong insertLine(const QList<QPair<QString, QVariant>>& values);
    // After lines were written: reopens the grid and the buttons; a picker's lines also lock the
    // warehouse box that decides the stock.
    void linesWritten(bool fromPicker);
    int lineCount() const;
    // The last date the entry accepted (the date before a refused change).
    const QString& lastAcceptedDate() const { return lastDateText_; }

    // Handlers named as the forms name them.
    void initTab();
    void openGridViewData();
    void setButtons();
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
    void tBarcodeEnter();
    void setBarcodePanelVisible(bool visible);
    bool barcodePanelVisible() const;

    // Pending tab (DocumentPendingPage; "审核全部" is its hook btnCheckAllClick).
    void btnSearch2Click() { pendingPage_->btnSearch2Click(); }
    void setShspList() { pendingPage_->setShspList(); }
    QString pendingNumber() const { return pendingPage_->pendingNumber(); }
    void btnView2Click() { pendingPage_->btnView2Click(); }
    void btnDelete2Click() { pendingPage_->btnDelete2Click(); }
    void btnAdd2Click() { pendingPage_->btnAdd2Click(); }
    void btnModi2Click() { pendingPage_->btnModi2Click(); }
    void btnDel2Click() { pendingPage_->btnDel2Click(); }
    void btnModiDateClick() { pendingPage_->btnModiDateClick(); }
    void btnPrint2Click() { pendingPage_->btnPrint2Click(); }
    void btnExport2Click() { pendingPage_->btnExport2Click(); }
    void checkSelectedClick() { pendingPage_->checkSelectedClick(); }
    void updateCheckShdjYfje() { pendingPage_->updateCheckShdjYfje(); }

    // Query tab (DocumentQueryPage).
    void btnSearch3Click() { queryPage_->btnSearch3Click(); }
    void applyDateShortcut(int shortcut) { queryPage_->applyDateShortcut(shortcut); }
    void setQueryView(QueryView view) { queryPage_->setQueryView(view); }
    QueryView queryView() const { return queryPage_->queryView(); }
    void setQueryLines() { queryPage_->setQueryLines(); }
    QString queryNumber() const { return queryPage_->queryNumber(); }
    void btnView3Click() { queryPage_->btnView3Click(); }
    void btnAdvancedClick() { queryPage_->btnAdvancedClick(); }
    void btnExport3Click() { queryPage_->btnExport3Click(); }
    void btnPrint3Click() { queryPage_->btnPrint3Click(); }
    void btnUncheckClick() { queryPage_->btnUncheckClick(); }
    void btnUncheckAllClick() { queryPage_->btnUncheckAllClick(); }
    // The follow-up tab, when the kind added one.
    FollowUpTab* followUpTab() const { return followUp_.get(); }
    void setQueryFilters(const QHash<QString, QString>& filters) { queryPage_->setQueryFilters(filters); }
    const QHash<QString, QString>& queryFilters() const { return queryPage_->queryFilters(); }

    // Controls, named as the forms name them.
    QTabWidget* cxTab = nullptr;
    QWidget* cxTab1 = nullptr;
    QWidget*& cxTab2 = pendingPage_->cxTab2;
    QWidget*& cxTab3 = queryPage_->cxTab3;
    QLabel* lblBillNo = nullptr;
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

    // The pending tab's controls (DocumentPendingPage).
    QLineEdit*& tSearch = pendingPage_->tSearch;
    QPushButton*& btnSearch2 = pendingPage_->btnSearch2;
    ui::Grid*& gridPending = pendingPage_->gridPending;
    QLabel*& lblPendingNo = pendingPage_->lblPendingNo;
    ui::Grid*& gridPendingLines = pendingPage_->gridPendingLines;
    QPushButton*& btnView2 = pendingPage_->btnView2;
    QPushButton*& btnDelete2 = pendingPage_->btnDelete2;
    QPushButton*& btnExit2 = pendingPage_->btnExit2;
    QPushButton*& btnPrint2 = pendingPage_->btnPrint2;
    QPushButton*& btnCheckAll = pendingPage_->btnCheckAll;
    QPushButton*& btnExport2 = pendingPage_->btnExport2;
    QPushButton*& btnModiDate = pendingPage_->btnModiDate;
    QPushButton*& btnAdd2 = pendingPage_->btnAdd2;
    QPushButton*& btnModi2 = pendingPage_->btnModi2;
    QPushButton*& btnDel2 = pendingPage_->btnDel2;
    QAction*& actCheck = pendingPage_->actCheck;
    QMenu*& pendingMenu = pendingPage_->pendingMenu;
    QMenu*& pendingLinesMenu = pendingPage_->pendingLinesMenu;
    // The right-click menu of the entry grid; a kind adds or renames items.
    QMenu* linesMenu = nullptr;

    // The query tab's controls (DocumentQueryPage).
    QDateEdit*& date1 = queryPage_->date1;
    QDateEdit*& date2 = queryPage_->date2;
    QToolButton*& btnMenu3 = queryPage_->btnMenu3;
    QPushButton*& btnSearch3 = queryPage_->btnSearch3;
    QRadioButton*& rbBills = queryPage_->rbBills;
    QRadioButton*& rbSummary = queryPage_->rbSummary;
    QRadioButton*& rbDetails = queryPage_->rbDetails;
    ui::Grid*& gridBills = queryPage_->gridBills;
    ui::Grid*& gridSummary = queryPage_->gridSummary;
    ui::Grid*& gridDetails = queryPage_->gridDetails;
    ui::Grid*& gridBillLines = queryPage_->gridBillLines;
    ui::Grid*& gridSummaryLines = queryPage_->gridSummaryLines;
    ui::Grid*& gridQuery = queryPage_->gridQuery;
    QLabel*& lblQueryLines = queryPage_->lblQueryLines;
    ui::Grid*& gridQueryLines = queryPage_->gridQueryLines;
    QPushButton*& btnView3 = queryPage_->btnView3;
    QPushButton*& btnAdvanced = queryPage_->btnAdvanced;
    QPushButton*& btnExit3 = queryPage_->btnExit3;
    QPushButton*& btnExport3 = queryPage_->btnExport3;
    QPushButton*& btnPrint3 = queryPage_->btnPrint3;
    QPushButton*& btnUncheck = queryPage_->btnUncheck;
    QPushButton*& btnUncheckAll = queryPage_->btnUncheckAll;

    // The queries of the grids.
    db::Query Q_Lines{"Q_Lines"};
    db::Query& Q_Shdj = pendingPage_->Q_Shdj;
    db::Query& Q_Shsp = pendingPage_->Q_Shsp;
    db::Query& Q_Query = queryPage_->Q_Query;
    db::Query& Q_QueryLines = queryPage_->Q_QueryLines;
    // The lists of the follow-up tab.
    db::Query Q_FollowUp{"Q_FollowUp"};
    db::Query Q_FollowUpLines{"Q_FollowUpLines"};

    // What "today" is for the date entry and the shortcuts; the clock's date unless set (tests).
    void setToday(const QDate& today) { today_ = today; }
    QDate today() const override;

protected:
    // The switch of a form that serves two kinds (loss and overflow, split and bundle): the
    // other kind's number is proposed and the lists show that kind.
    void setKind(const business::DocumentKind& kind, DocumentTexts texts, DocumentColumns columns);

    // Where the kind form lays out its header fields (party, second warehouse ...); the frame
    // has put the number, the date, the warehouse, the handler and the note there already.
    QWidget* headerArea() const { return headerArea_; }
    // The view choices a query tab offers (all three by default).
    void setQueryViews(const QList<QueryView>& views) { queryPage_->setQueryViews(views); }
    // The kind's columns of every grid; declared once, in the kind form's constructor.
    void setGridColumns(const DocumentGrids& grids);
    // The barcode panel's first option is offered only where the kind says so.
    void setBarcodePanelOffered(bool offered, bool noRepeatOption = true);
    void setBehaviour(const DocumentBehaviour& behaviour);
    const DocumentBehaviour& behaviour() const override { return behaviour_; }
    // The row of the pending tab's search box, where a kind adds its filters.
    QHBoxLayout* pendingSearchRow() const { return pendingPage_->searchRow(); }
    // Shows a number as the document under entry's (a re-issue by a dialog of the kind).
    void showNumber(const QString& number);
    // The row of the query tab's period, where a kind adds its filters.
    QHBoxLayout* querySearchRow() const { return queryPage_->searchRow(); }
    // "全部取消" on the query tab.
    void setUncheckAllOffered(bool offered) { queryPage_->setUncheckAllOffered(offered); }
    // The note-text button beside the note field.
    void setNoteTextsOffered(bool offered);
    // Adds the follow-up tab after the query tab, its period the opening one; the key box's
    // caption as the kind words it ("请输入产品信息查询：").
    FollowUpTab& addFollowUpTab(const QString& caption, const QString& keyCaption);
    // Reads the pending list again, on the document of the number while it is still listed.
    void focusPending(const QString& number) { pendingPage_->focusPending(number); }

    // Hooks, each with the frame's behaviour by default.
    // Activation step 2: the pending tab first, the entry tab when the business analysis opened
    // the form; a kind that the analysis opens to review its pending documents turns this round.
    virtual bool startsOnPendingTab(bool fromAnalysis) const { return !fromAnalysis; }
    // Activation step 5: the kind's defaults.
    virtual void fillDefaults() {}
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
    // Checks one document: the shared check sequence with the kind's posting.
    business::CheckResult checkDocument(const QString& number, qlonglong headerId = 0) override;
    // The steps a check of the number starts from: its header, and whether the save that checks
    // it at once asked the negative-stock question already, so that the check does not ask again.
    business::CheckSteps checkSteps(const QString& number, qlonglong headerId = 0) const;
    // Whether the save of the number is checking it at once (the check right is then set aside
    // while the setting says so).
    bool checkingAtSave(const QString& number) const;
    // After the save wrote the document (the sales form prints it here).
    virtual void afterSave(const QString& number) { Q_UNUSED(number) }
    // Lines of a document under entry that the operator left earlier stay (the stocktaking form
    // deletes them instead).
    virtual bool keepsLeftoverLines() const { return true; }
    // Rows of the kind's own tables that follow its lines (the material rows of a processing
    // order), inside the frame's transaction: moved from one number to another (to empty:
    // deleted), only the operator's or all of them, and those of one line about to be deleted.
    void moveFollowingRows(const QString& from, const QString& to, bool operatorOnly) override {
        Q_UNUSED(from)
        Q_UNUSED(to)
        Q_UNUSED(operatorOnly)
    }
    void deleteFollowingRowsOfLine(qlonglong lineId) override { Q_UNUSED(lineId) }
    // Save step 2, after the negative-stock test: the kind's own questions; false stops.
    virtual bool confirmBeforeSave() { return true; }
    // Closing with lines asks whether to save (a form entered step by step closes without it).
    virtual bool asksToSaveOnClose() const { return true; }
    // The check right of the kind, refused in words before any question when the operator lacks
    // it (the check itself asks it again).
    bool checkRightAllows(const business::DocumentKind& kind) const override;
    // Inside the save's transaction, after the header was written.
    virtual void afterHeaderWritten(const QString& number) { Q_UNUSED(number) }
    // After the entry grid was read again (the kind's totals follow the lines).
    virtual void linesReread() {}
    // After the entry grid was read again with no line changed (the save, a print): as after a
    // change by default; a kind whose typed amounts follow its lines keeps them as typed.
    virtual void linesRereadUnchanged() { linesReread(); }
    // At the end of initTab: the kind's fields of a new document.
    virtual void entryPrepared() {}
    // A key the kind takes first (a search panel that is shown); true when it took it.
    virtual bool keyTaken(int key) {
        Q_UNUSED(key)
        return false;
    }
    // The save logs the pending document also when its check follows at once (the loan, whose
    // check writes no log row of its own).
    virtual bool logsPendingSaveAlways() const { return false; }
    // The document date takes its number and moves the lines at each change, not on leaving
    // the field.
    virtual bool renumbersOnEachDateChange() const { return false; }
    // The goods caller of the target's line dialogs (DocumentBehaviour::goodsCaller).
    QString goodsCaller(Target target) const;
    // Opens one of the kind's line dialogs (a picker, a line editor) for the target: the target's
    // goods caller and the given session values stand while it is open; afterwards the entry's
    // goods caller stands again and the target's lines are read again, the pending document's on
    // its row.
    using SessionValues = std::initializer_list<std::pair<QString business::Session::*, QString>>;
    void openLineDialog(Target target, const QString& form, SessionValues values = {});
    // "审核单据" through the kind's check confirmation, made anew for each use; refused, having
    // said why, while a stocktaking after the document's date holds its goods.
    template <class Confirmation> void confirmPendingCheck(const QString& number, qlonglong headerId) {
        if (!pendingPage_->laterStocktakingAllows(number)) return;
        Confirmation dialog(this);
        pendingPage_->presentConfirmation(dialog, number, headerId);
    }
    // The header change of a pending document opens the kind's dialog in place of the frame's
    // date change: the form under the date-dialog caller tag, with the number as dialogKey where
    // keyed; the list is read again after it.
    void setPendingHeaderDialog(const QString& form, const QString& caller, bool keyed = false) {
        pendingPage_->setHeaderDialog(form, caller, keyed);
    }
    // The pending list's menu as the trading kinds have it: the check under its caption, "查看单据",
    // "删除单据", "更改日期" (the header change) and "导出Excel表".
    void arrangePendingMenu(const QString& checkCaption) { pendingPage_->arrangeMenu(checkCaption); }
    // The pending tab's explanation of what the pending and checked states mean, below its lists.
    void addPendingNote(const QString& text) { pendingPage_->addNote(text); }
    // The pending document's lines get the menu "增加商品(&X)", "修改商品(&Y)", "删除商品(&Z)",
    // each enabled like its button.
    void arrangePendingLinesMenu() { pendingPage_->arrangeLinesMenu(); }
    void openGoodsPicker(Target target) override;
    void openLineEditor(Target target, qlonglong lineId) override;
    // The barcode panel's lookup: writes one line for the code and returns its id, or 0 when the
    // kind refused it (having said why).
    virtual qlonglong addBarcodeLine(const QString& code);
    // The report variables of the document under entry, as plain values (the frame quotes them).
    virtual QList<QPair<QString, QString>> entryReportVariables();
    // Whether the document under entry may be printed (the transfer refuses equal warehouses).
    virtual QString printRefusal() { return QString(); }
    // Statements of the lists; the defaults read the kind's tables with the columns above.
    db::Statement linesStatement(const QString& number, bool ownLinesOnly) const override;
    // The document template for the operator's price right.
    virtual QString documentTemplate() const;
    // A tab the kind adds after the query tab ("待入库单据查询"): shown, and F2 on it.
    virtual void extraTabShown(int index) { Q_UNUSED(index) }
    virtual void extraTabSearch(int index) { Q_UNUSED(index) }
    // The caller tags of the kind's dialogs for the entry and the pending tab ("kcdb", "kcdbsh").
    virtual QString callerTag(Target target) const;
    // The tag under which the shared dialogs (handler picker, note texts) fill the handler box
    // and the note field: the entry tab's caller tag unless the kind names another.
    virtual QString dialogTag() const { return callerTag(Target::Entry); }
    // The kind of a listed document: a form whose pending or query lists hold two kinds (loss
    // and overflow) answers by the number; the form's kind otherwise. The pending tab's actions,
    // the preview of a stored document and the cancel of its check follow it.
    const business::DocumentKind& kindOfNumber(const QString& number) const override {
        Q_UNUSED(number)
        return kind_;
    }

    void FormActivate() override;
    bool FormCloseQuery() override;
    void FormClose() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QString headerSelect() const override;
    void showDocumentPreview(const QString& number) override;
    void printDocumentUnderEntry(bool preview);

private:
    // The number whose save is checking it at once after asking the negative-stock question.
    QString shortageAskedFor_;
    // The number whose save is checking it at once.
    QString checkingSaved_;
    bool printAllowed() const override;
    void closeFrame() override { closeForm(); }
    void readEntryLines();
    void build();
    void adoptKind();
    void showWarehouseBox();
    void applyRights();
    void setFormats();
    void fillHandlerCombo();
    void writeHeader(const QString& number);
    // The numbering rule as this window takes numbers: its hold key and operator, the kind's tables.
    business::NumberHolder holder() const;
    business::NumberTables numberTables() const;
    // Whether the operator's lines under the number are this window's: it holds the number, or
    // nobody else does (lines left by an earlier entry).
    bool ownsLinesOf(const QString& number) const;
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
    void exportGrid(ui::Grid* grid) override;
    void deleteLine(qlonglong id);
    void showColumns(ui::Grid* grid, const QList<ColumnSpec>& declared) override;

    business::DocumentKind kind_;
    DocumentTexts texts_;
    DocumentColumns columns_;
    QWidget* headerArea_ = nullptr;
    QMenu* dateMenu_ = nullptr;
    QString billNo_{};
    // The key of this window's holds, and the number it holds (empty while it holds none).
    QString holdKey_{};
    QString heldNumber_{};
    QString lastDateText_{};
    int dateEntryState_ = 0;
    bool returnFromPrint_ = false;
    bool dateShownOnce_ = false;
    bool filling_ = false;
    bool barcodeOffered_ = true;
    DocumentGrids grids_;
    QDate today_;
    DocumentBehaviour behaviour_;
    std::unique_ptr<FollowUpTab> followUp_;
};

} // namespace forms
