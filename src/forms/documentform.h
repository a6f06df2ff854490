#pragma once

#include "business/checksequence.h"
#include "business/documentkind.h"
#include "forms/columns.h"
#include "forms/documententrypage.h"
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
// documents pending check, and a query tab over the checked ones, each a page of its own
// (DocumentEntryPage, DocumentPendingPage, DocumentQueryPage). The frame holds the kind, the
// tabs, the rights and what passes between the pages; it keeps the pages' controls and handlers
// under the names the forms give them. A kind's form derives from it, gives its kind, texts and
// columns, lays its header fields out in headerArea(), and overrides the hooks it needs: those of
// a tab are declared with its page (DocumentEntryHooks, DocumentPendingHooks,
// DocumentQueryHooks), those of the frame below.
class DocumentForm : public ui::FormBase,
                     public DocumentFrame,
                     public DocumentEntryHooks,
                     public DocumentPendingHooks,
                     public DocumentQueryHooks {
    Q_OBJECT
    // The pages come first: the controls below name their members.
    std::unique_ptr<DocumentEntryPage> entryPage_ = std::make_unique<DocumentEntryPage>(*this, *this);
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
    DocumentEntryPage& entryPage() const { return *entryPage_; }
    DocumentPendingPage& pendingPage() const { return *pendingPage_; }
    DocumentQueryPage& queryPage() const { return *queryPage_; }

    // The document under entry.
    const QString& billNo() const { return entryPage_->billNo(); }
    QDate billDate() const { return entryPage_->billDate(); }
    // 0 idle, 1 a future date was refused, 2 a future date was accepted.
    int dateEntryState() const { return entryPage_->dateEntryState(); }
    bool returningFromPrint() const { return entryPage_->returningFromPrint(); }
    // Whether the check-on-save setting is on (an empty text counts as on here).
    static bool checkOnSave();

    // Lines of the document under entry: before a picker, the barcode panel or an import writes
    // lines it asks for the number to write them under; the number is re-issued when another
    // operator holds lines under the shown one.
    QString numberForNewLines() { return entryPage_->numberForNewLines(); }
    // Appends one line under numberForNewLines() and the operator's name in one transaction; the
    // column names are the kind form's constants. Returns the new line's id.
    qlonglong insertLine(const QList<QPair<QString, QVariant>>& values) {
        return entryPage_->insertLine(values);
    }
    // After lines were written: reopens the grid and the buttons; a picker's lines also lock the
    // warehouse box that decides the stock.
    void linesWritten(bool fromPicker) { entryPage_->linesWritten(fromPicker); }
    int lineCount() const { return entryPage_->lineCount(); }
    // The last date the entry accepted (the date before a refused change).
    const QString& lastAcceptedDate() const { return entryPage_->lastAcceptedDate(); }

    // A new document on the entry tab, the tab the kind starts on shown.
    void initTab() override;

    // Entry tab (DocumentEntryPage).
    void openGridViewData() { entryPage_->openGridViewData(); }
    void setButtons() { entryPage_->setButtons(); }
    void btnOKClick() { entryPage_->btnOKClick(); }
    void btnAddClick() { entryPage_->btnAddClick(); }
    void btnModiClick() { entryPage_->btnModiClick(); }
    void btnDelClick() { entryPage_->btnDelClick(); }
    void btnPrintClick() { entryPage_->btnPrintClick(); }
    void btnPreviewClick() { entryPage_->btnPreviewClick(); }
    void btnUserClick() { entryPage_->btnUserClick(); }
    void btnDjbzClick() { entryPage_->btnDjbzClick(); }
    void dateCgChange() { entryPage_->dateCgChange(); }
    void dateCgCloseUp() { entryPage_->dateCgCloseUp(); }
    void dateCgExit() { entryPage_->dateCgExit(); }
    void tBarcodeEnter() { entryPage_->tBarcodeEnter(); }
    void setBarcodePanelVisible(bool visible) { entryPage_->setBarcodePanelVisible(visible); }
    bool barcodePanelVisible() const { return entryPage_->barcodePanelVisible(); }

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
    QWidget*& cxTab1 = entryPage_->cxTab1;
    QWidget*& cxTab2 = pendingPage_->cxTab2;
    QWidget*& cxTab3 = queryPage_->cxTab3;
    // The entry tab's controls (DocumentEntryPage).
    QLabel*& lblBillNo = entryPage_->lblBillNo;
    QLabel*& lblRecovered = entryPage_->lblRecovered;
    QDateEdit*& dateCg = entryPage_->dateCg;
    QComboBox*& comCk = entryPage_->comCk;
    QComboBox*& comUser = entryPage_->comUser;
    QPushButton*& btnUser = entryPage_->btnUser;
    QLineEdit*& tnote = entryPage_->tnote;
    QPushButton*& btnDjbz = entryPage_->btnDjbz;
    ui::Grid*& gridLines = entryPage_->gridLines;
    QPushButton*& btnAdd = entryPage_->btnAdd;
    QPushButton*& btnModi = entryPage_->btnModi;
    QPushButton*& btnDel = entryPage_->btnDel;
    QToolButton*& btnPrint = entryPage_->btnPrint;
    QToolButton*& btnImportExport = entryPage_->btnImportExport;
    QPushButton*& btnOK = entryPage_->btnOK;
    QPushButton*& btnExit = entryPage_->btnExit;
    QFrame*& barcodePanel = entryPage_->barcodePanel;
    QLineEdit*& tBarcode = entryPage_->tBarcode;
    QAction*& actNoRepeat = entryPage_->actNoRepeat;
    QAction*& actOpenEditor = entryPage_->actOpenEditor;
    QAction*& actBarcodePanel = entryPage_->actBarcodePanel;
    QAction*& actPrintLines = entryPage_->actPrintLines;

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
    QMenu*& linesMenu = entryPage_->linesMenu;

    // The query tab's controls (DocumentQueryPage).
    QDateEdit*& date1 = queryPage_->date1;
    QDateEdit*& date2 = queryPage_->date2;
    QToolButton*& btnMenu3 = queryPage_->btnMenu3;
    QLabel*& lblPeriod3 = queryPage_->lblPeriod;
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
    db::Query& Q_Lines = entryPage_->Q_Lines;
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
    QWidget* headerArea() const { return entryPage_->headerArea; }
    // The kind's wording of the header fields' captions.
    void setHeaderCaptions(const HeaderCaptions& captions) { entryPage_->setHeaderCaptions(captions); }
    void setLinesMenuCaptions(const LinesMenuCaptions& captions) {
        entryPage_->setLinesMenuCaptions(captions);
    }
    // The view choices a query tab offers (all three by default).
    void setQueryViews(const QList<QueryView>& views) { queryPage_->setQueryViews(views); }
    // The kind's columns of every grid; declared once, in the kind form's constructor.
    void setGridColumns(const DocumentGrids& grids);
    // The barcode panel's first option is offered only where the kind says so.
    void setBarcodePanelOffered(bool offered, bool noRepeatOption = true) {
        entryPage_->setBarcodePanelOffered(offered, noRepeatOption);
    }
    void setBehaviour(const DocumentBehaviour& behaviour);
    const DocumentBehaviour& behaviour() const override { return behaviour_; }
    // The row of the pending tab's search box, where a kind adds its filters.
    QHBoxLayout* pendingSearchRow() const { return pendingPage_->searchRow(); }
    // The caption just before the pending list's search box ("请输入单据相关信息进行查询：").
    void setPendingSearchCaption(const QString& caption);
    // Shows a number as the document under entry's (a re-issue by a dialog of the kind).
    void showNumber(const QString& number) { entryPage_->showNumber(number); }
    // The row of the query tab's period, where a kind adds its filters.
    QHBoxLayout* querySearchRow() const { return queryPage_->searchRow(); }
    void arrangeQueryMenu(const QString& viewCaption, const QString& uncheckCaption) {
        queryPage_->arrangeMenu(viewCaption, uncheckCaption);
    }
    // "全部取消" on the query tab.
    void setUncheckAllOffered(bool offered) { queryPage_->setUncheckAllOffered(offered); }
    // The note-text button beside the note field.
    void setNoteTextsOffered(bool offered) { entryPage_->setNoteTextsOffered(offered); }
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
    // Checks one document: the shared check sequence with the kind's posting.
    business::CheckResult checkDocument(const QString& number, qlonglong headerId = 0) override;
    // The steps a check of the number starts from: its header, and whether the save that checks
    // it at once asked the negative-stock question already, so that the check does not ask again.
    business::CheckSteps checkSteps(const QString& number, qlonglong headerId = 0) const;
    // Whether the save of the number is checking it at once (the check right is then set aside
    // while the setting says so).
    bool checkingAtSave(const QString& number) const;
    // Rows of the kind's own tables that follow its lines (the material rows of a processing
    // order), inside the frame's transaction: moved from one number to another (to empty:
    // deleted), only the operator's or all of them, and those of one line about to be deleted.
    void moveFollowingRows(const QString& from, const QString& to, bool operatorOnly) override {
        Q_UNUSED(from)
        Q_UNUSED(to)
        Q_UNUSED(operatorOnly)
    }
    void deleteFollowingRowsOfLine(qlonglong lineId) override { Q_UNUSED(lineId) }
    // The check right of the kind, refused in words before any question when the operator lacks
    // it (the check itself asks it again).
    bool checkRightAllows(const business::DocumentKind& kind) const override;
    // A key the kind takes first (a search panel that is shown); true when it took it.
    virtual bool keyTaken(int key) {
        Q_UNUSED(key)
        return false;
    }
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
    // The pending list's menu: its commands in the kind's order, each under the kind's caption.
    using PendingCommand = DocumentPendingPage::PendingCommand;
    void arrangePendingMenu(const QList<QPair<PendingCommand, QString>>& items) {
        pendingPage_->arrangeMenu(items);
    }
    // As the trading kinds have it: the check under its caption, "查看单据(&X)", "删除单据(&Y)",
    // "更改日期(&Z)" (the header change) and "导出Excel表(&E)".
    void arrangeTradingPendingMenu(const QString& checkCaption) {
        arrangePendingMenu({{PendingCommand::Check, checkCaption},
                            {PendingCommand::View, "查看单据(&X)"},
                            {PendingCommand::Delete, "删除单据(&Y)"},
                            {PendingCommand::ChangeDate, "更改日期(&Z)"},
                            {PendingCommand::Export, "导出Excel表(&E)"}});
    }
    // The pending tab's explanation of what the pending and checked states mean, below its lists.
    void addPendingNote(const QString& text) { pendingPage_->addNote(text); }
    // The pending document's lines get the menu "增加商品(&X)", "修改商品(&Y)", "删除商品(&Z)",
    // each enabled like its button.
    void arrangePendingLinesMenu() { pendingPage_->arrangeLinesMenu(); }
    void openGoodsPicker(Target target) override;
    void openLineEditor(Target target, qlonglong lineId) override;
    // Statements of the lists; the defaults read the kind's tables with the columns above.
    db::Statement linesStatement(const QString& number, bool ownLinesOnly) const override;
    // The document template for the operator's price right.
    QString documentTemplate() const override;
    // A tab the kind adds after the query tab ("待入库单据查询"): shown, and F2 on it.
    virtual void extraTabShown(int index) { Q_UNUSED(index) }
    virtual void extraTabSearch(int index) { Q_UNUSED(index) }
    // The caller tags of the kind's dialogs for the entry and the pending tab ("kcdb", "kcdbsh").
    virtual QString callerTag(Target target) const;
    // The tag under which the shared dialogs (handler picker, note texts) fill the handler box
    // and the note field: the entry tab's caller tag unless the kind names another.
    QString dialogTag() const override { return callerTag(Target::Entry); }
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
    void printDocumentUnderEntry(bool preview) { entryPage_->printDocumentUnderEntry(preview); }
    void checkAtSave(const QString& number, bool shortageAsked) override;

private:
    // The number whose save is checking it at once after asking the negative-stock question.
    QString shortageAskedFor_;
    // The number whose save is checking it at once.
    QString checkingSaved_;
    bool printAllowed() const override;
    void closeFrame() override { closeForm(); }
    void build();
    void adoptKind();
    void applyRights();
    void setFormats();
    QString lineFilter(const QString& number, bool own) const;
    void exportGrid(ui::Grid* grid) override;
    void showColumns(ui::Grid* grid, const QList<ColumnSpec>& declared) override;

    business::DocumentKind kind_;
    DocumentTexts texts_;
    DocumentColumns columns_;
    // Set while activation chooses the tab: the switch reads no pending list before the entry is
    // ready, and the date field losing the focus to it is no date entered.
    bool filling_ = false;
    DocumentGrids grids_;
    QDate today_;
    DocumentBehaviour behaviour_;
    std::unique_ptr<FollowUpTab> followUp_;
};

} // namespace forms
