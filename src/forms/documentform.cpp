/*
 * Runs a document form as one tab widget over three page objects (entry, pending, query), with an
 * optional fourth follow-up tab built here. The kind, texts and columns handed in supply the table
 * names, captions and columns from which the SQL, grids and templates are put together. Activation
 * and a change of kind both go through initTab, which readies a new document, and then
 * applyRights, which sets the buttons. While a save checks its document at once, two fields
 * remember the number, so that the check knows what has been asked already.
 */
#include "forms/documentform.h"
#include "business/oplog.h"
#include "forms/combofill.h"

#include "business/combos.h"
#include "business/contracts.h"
#include "business/negativestock.h"
#include "business/numbering.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/sqlnames.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/billprint.h"
#include "forms/checkconfirm.h"
#include "forms/conditions.h"
#include "forms/formats.h"
#include "forms/warehouses.h"
#include "platform/db/transaction.h"
#include "platform/report/report.h"
#include "platform/ui/callerboxes.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/daterange.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/openform.h"
#include "platform/ui/panes.h"
#include "schema/datamodule.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace forms {

// adoptKind comes first because the steps after it expect kind_ and columns_ in their completed
// form.
DocumentForm::DocumentForm(const business::DocumentKind& kind, DocumentTexts texts, DocumentColumns columns,
                           QWidget* parent)
    : ui::FormBase(parent, Kind::List), kind_(kind), texts_(std::move(texts)), columns_(std::move(columns)) {
    adoptKind();
    for (db::Query* query : {&Q_FollowUp, &Q_FollowUpLines})
        query->setConnection(&schema::database());
    build();
    entryPage_->showWarehouseBox();
}

DocumentForm::~DocumentForm() = default;

// Fills the gaps in the form's own copies of the kind and columns, so it must run again whenever
// these are replaced, as setKind does.
void DocumentForm::adoptKind() {
    // The rows of a document without a header table are its lines.
    if (kind_.singleTable && kind_.lines.isEmpty()) {
        // With the header's table and number column taken over, linesStatement needs no special
        // case: it selects the lines from the header table by the document number.
        kind_.lines = kind_.header;
        kind_.lineNumber = kind_.number;
    }
    // Warehouse columns that were declared stay as they are. Otherwise the kind's single warehouse
    // becomes the first entry, which headerSelect then joins as c0.
    if (columns_.warehouses.isEmpty() && !kind_.warehouse.isEmpty() && columns_.warehouseBox)
        columns_.warehouses << kind_.warehouse;
}

// A valid today_ takes precedence. Without one the system date is read at each call, so a form
// left open past midnight moves on to the new day.
QDate DocumentForm::today() const {
    return today_.isValid() ? today_ : QDate::currentDate();
}

bool DocumentForm::checkOnSave() {
    return business::checksOnSave();
}

// ---- layout ----

void DocumentForm::build() {
    setWindowTitle(texts_.caption);
    // The clerk's work area asks for the whole screen; showing caps it at the free area, and the
    // lines grid takes what the header leaves.
    resize(1366, 768);
    auto* outer = new QVBoxLayout(this);
    cxTab = new QTabWidget(this);
    cxTab->setObjectName("cxTab");
    outer->addWidget(cxTab);

    // Entry tab; the frame watches its date field, which the kind forms watch too.
    dateCg->installEventFilter(this);
    // The order of the three addTab calls fixes the indexes 0, 1 and 2 on which the tab handler,
    // the F2 switch and setKind rely.
    cxTab->addTab(cxTab1, texts_.entryTab);

    // Pending tab.
    cxTab->addTab(cxTab2, texts_.pendingTab);

    // Query tab.
    cxTab->addTab(cxTab3, texts_.queryTab);
    // Hidden, not removed: the index 2 stays occupied and an extra tab still starts at 3.
    if (texts_.queryTab.isEmpty()) cxTab->setTabVisible(2, false);

    // Handlers.
    connect(cxTab, &QTabWidget::currentChanged, this, [this](int index) {
        // FormActivate sets filling_ while it picks the tab, so the pending list is not read
        // before the entry page is activated; it asks for the list itself at its end.
        if (filling_) return;
        if (index == 1) pendingPage_->shown();
        if (index == 2) queryPage_->shown();
        if (index > 2) extraTabShown(index);
    });

    // F5 saves from every tab; F2 adds goods on the entry tab and queries on the others.
    bindKey(Qt::Key_F5, [this] {
        // keyTaken is asked first for each of the three keys; when it answers true, the action
        // here is left out.
        if (!keyTaken(Qt::Key_F5)) btnOKClick();
    });
    bindKey(Qt::Key_Escape, [this] {
        if (!keyTaken(Qt::Key_Escape)) closeForm();
    });
    bindKey(Qt::Key_F2, [this] {
        if (keyTaken(Qt::Key_F2)) return;
        switch (cxTab->currentIndex()) {
        case 0:
            btnAddClick();
            break;
        case 1:
            btnSearch2Click();
            break;
        case 2:
            btnSearch3Click();
            break;
        default:
            extraTabSearch(cxTab->currentIndex());
            break;
        }
    });
}

// Switches the open form to another kind without building its controls again. The order matters:
// the old kind is left, the new one is completed, and only then are captions, a new document and
// rights taken from it.
void DocumentForm::setKind(const business::DocumentKind& kind, DocumentTexts texts, DocumentColumns columns) {
    // Has to run while kind_ still names the old kind's tables, since it may remove lines there.
    entryPage_->leaveKind();
    kind_ = kind;
    texts_ = std::move(texts);
    columns_ = std::move(columns);
    adoptKind();
    entryPage_->showWarehouseBox();
    setWindowTitle(texts_.caption);
    cxTab->setTabText(0, texts_.entryTab);
    cxTab->setTabText(1, texts_.pendingTab);
    cxTab->setTabText(2, texts_.queryTab);
    initTab();
    applyRights();
}

// Builds the follow-up tab and returns its controls for the caller to extend. Meant for one call
// per form: followUp_ holds a single tab, the handlers below reach their controls through it, and
// the returned reference lives as long as it does.
FollowUpTab& DocumentForm::addFollowUpTab(const QString& caption, const QString& keyCaption) {
    followUp_ = std::make_unique<FollowUpTab>();
    FollowUpTab& t = *followUp_;
    t.tab = new QWidget;
    t.tab->setObjectName("cxTab4");
    auto* layout = new QVBoxLayout(t.tab);
    auto* row = new QHBoxLayout;
    t.from = makeDocumentDateEdit(t.tab, "date41");
    t.to = makeDocumentDateEdit(t.tab, "date42");
    t.shortcuts = ui::makeMenuButton(t.tab, "▼", "btnMenu4");
    t.key = ui::makeCodeEdit(t.tab, "tSearch4", 64);
    t.search = ui::makeButton(t.tab, "查询(F2)", "btnSearch4");
    t.exportButton = ui::makeButton(t.tab, "导出", "btnExport4");
    t.exit = ui::makeButton(t.tab, "退出", "btnExit4");
    row->addWidget(new QLabel("查询日期：", t.tab));
    row->addWidget(t.from);
    row->addWidget(new QLabel("至", t.tab));
    row->addWidget(t.to);
    row->addWidget(t.shortcuts);
    row->addWidget(new QLabel(keyCaption, t.tab));
    row->addWidget(t.key, 1);
    row->addWidget(t.search);
    // Left empty here; buttons the caller puts into it appear between the search and export
    // buttons.
    t.commands = new QHBoxLayout;
    row->addLayout(t.commands);
    row->addWidget(t.exportButton);
    row->addWidget(t.exit);
    layout->addLayout(row);
    t.grid = new ui::Grid(t.tab);
    t.grid->setObjectName("gridFollowUp");
    t.grid->setQuery(&Q_FollowUp);
    layout->addWidget(t.grid, 1);
    t.caption = new QLabel(t.tab);
    t.caption->setObjectName("lblFollowUp");
    layout->addWidget(t.caption);
    t.lower = new ui::Grid(t.tab);
    t.lower->setObjectName("gridFollowUpLines");
    t.lower->setQuery(&Q_FollowUpLines);
    layout->addWidget(t.lower, 1);
    // After the three standard tabs this is 3. The handlers below keep the number and pass it to
    // extraTabSearch, as F2 does with the current index, so no tab may later be put in front of
    // this one.
    const int index = cxTab->addTab(t.tab, caption);
    const ui::DateRange range = ui::openingRange(today());
    t.from->setDate(range.begin);
    t.to->setDate(range.end);
    // The shortcuts set this tab's period and run its query.
    const QList<ui::DateShortcut>& shortcuts = ui::dateShortcuts();
    // Each action keeps only the position in the shortcut list; the period is worked out at the
    // click, from the date valid then.
    for (int i = 0; i < shortcuts.size(); ++i)
        t.shortcuts->menu()->addAction(ui::captionOf(shortcuts[i]), this, [this, i, index] {
            const ui::DateRange chosen = ui::rangeOf(ui::dateShortcuts()[i], today());
            followUp_->from->setDate(chosen.begin);
            followUp_->to->setDate(chosen.end);
            extraTabSearch(index);
        });
    connect(t.search, &QPushButton::clicked, this, [this, index] { extraTabSearch(index); });
    connect(t.key, &QLineEdit::returnPressed, this, [this, index] { extraTabSearch(index); });
    connect(t.exportButton, &QPushButton::clicked, this, [this] { exportGrid(followUp_->grid); });
    connect(t.exit, &QPushButton::clicked, this, [this] { closeForm(); });
    return t;
}

// The note length is handed to the entry page at once, while other settings, such as goodsCaller,
// are read from behaviour_ when needed.
void DocumentForm::setBehaviour(const DocumentBehaviour& behaviour) {
    behaviour_ = behaviour;
    entryPage_->setNoteLength(behaviour_.noteLength);
}

// ---- activation and a new document ----

void DocumentForm::FormActivate() {
    // Coming back from the printer dialog also activates the form. Going on would reach prepareNew
    // and replace the document the operator is still entering.
    if (entryPage_->takeReturnFromPrint()) return;
    filling_ = true;
    cxTab->setCurrentIndex(startsOnPendingTab(business::session().pickerCaller == "yyfx") ? 1 : 0);
    filling_ = false;
    entryPage_->activate();
    // The shared dialogs fill the boxes of the tag they were opened with.
    ui::registerCallerBox(dialogTag(), ui::CallerBox::Handler, comUser);
    // Both boxes are registered under dialogTag, so dialogs opened with another tag do not write
    // into this form.
    ui::registerCallerBox(dialogTag(), ui::CallerBox::Note, tnote);
    fillDefaults();
    initTab();
    applyRights();
    setFormats();
    // initTab normally finds the index already set, and QTabWidget emits no currentChanged for an
    // unchanged index, so the list has to be requested here.
    if (cxTab->currentIndex() == 1) pendingPage_->shown();
}

void DocumentForm::initTab() {
    // Needed besides the test in FormActivate because setKind and a failed check call this method
    // directly. Taking the flag clears it, so just one call is skipped.
    if (entryPage_->takeReturnFromPrint()) return;
    // The pending tab, or the entry tab for the business analysis form; showing the pending tab
    // lists its documents.
    cxTab->setCurrentIndex(startsOnPendingTab(business::session().pickerCaller == "yyfx") ? 1 : 0);
    // Filters left from earlier queries would otherwise narrow the next one.
    queryPage_->setQueryFilters({});
    entryPage_->prepareNew();
}

// The same rights that the rules ask when they are carried out.
void DocumentForm::applyRights() {
    const business::SystemParams& params = business::systemParams();
    const bool canCheck = business::holdsKindRight(kind_, kind_.checkRight);
    btnCheckAll->setEnabled(canCheck);
    actCheck->setEnabled(canCheck);
    const bool canCancel = business::holdsKindRight(kind_, kind_.cancelRight);
    btnUncheck->setEnabled(canCancel);
    btnUncheckAll->setEnabled(canCancel);
    const bool canDelete = business::holdsKindRight(kind_, kind_.deleteRight);
    btnDelete2->setEnabled(canDelete);
    // An empty refusal text means that the change of date is allowed.
    const bool canRedate = business::billDateChangeRefusal().isEmpty();
    btnModiDate->setEnabled(canRedate);
    // Menu items are recognised by the start of their caption, so a key hint after it does no
    // harm, but an item reworded at its beginning would no longer follow the right.
    for (QAction* action : pendingMenu->actions()) {
        if (action->text().startsWith("更改日期")) action->setEnabled(canRedate);
        if (action->text().startsWith("删除单据")) action->setEnabled(canDelete);
    }
    btnPrint2->setEnabled(business::holdsPendingListPrintRight(kind_));
    btnPrint3->setEnabled(business::holdsPrintRight(kind_));
    // Governed by a system parameter, not by a right of the operator: switched on, it disables the
    // action.
    actPrintLines->setEnabled(!business::isOn(params.cs_bcqdy));
}

// Puts the label directly in front of the search field. Each call adds another label, so call it
// once.
void DocumentForm::setPendingSearchCaption(const QString& caption) {
    QHBoxLayout* row = pendingSearchRow();
    row->insertWidget(row->indexOf(tSearch), new QLabel(caption, cxTab2));
}

void DocumentForm::setGridColumns(const DocumentGrids& grids) {
    // Kept because setFormats applies the same declarations again at each activation.
    grids_ = grids;
    // Declared before any rows arrive, so that the grids show these columns only.
    showColumns(gridLines, grids_.lines);
    pendingPage_->applyDeclaredColumns();
    queryPage_->applyDeclaredColumns();
}

// Declared columns replace the defaults entirely. Without a declaration only quantity and amount
// are formatted and summed, and a column the grid does not have is passed over.
void DocumentForm::showColumns(ui::Grid* grid, const QList<ColumnSpec>& declared) {
    if (!declared.isEmpty()) {
        applyColumns(grid, declared);
        return;
    }
    if (ui::GridColumn* quantity = grid->column(columns_.lineQuantity)) {
        forms::setQtyColumnFormat(quantity);
        quantity->setSummary(ui::Summary::Sum);
        forms::setQtySummaryFormat(quantity);
    }
    if (ui::GridColumn* amount =
            columns_.lineAmount.isEmpty() ? nullptr : grid->column(columns_.lineAmount)) {
        forms::setMoneyColumnFormat(amount);
        amount->setSummary(ui::Summary::Sum);
        forms::setMoneySummaryFormat(amount);
        // The right is asked at each call, so the column follows the operator's rights when
        // setFormats runs again.
        amount->setWithheld(!mayShow(PriceTag::CostPrice));
        amount->setVisible(mayShow(PriceTag::CostPrice));
    }
}

void DocumentForm::setFormats() {
    showColumns(gridLines, grids_.lines);
    pendingPage_->applyDeclaredColumns();
    queryPage_->applyDeclaredColumns();
}

// ---- lines ----

QString DocumentForm::lineFilter(const QString& number, bool own) const {
    // The placeholder here is the second one in linesStatement, which binds the operator's name
    // just when own is true; text and binding must change together.
    Q_UNUSED(number)
    return own ? QString(" and l.a_name=?") : QString();
}

// Table and column names come from the kind and go into the text, while values are bound: the
// number first, then a_name. For own lines the condition reads "l.<number>=? and l.a_name=?". The
// left join keeps lines whose goods row is absent, and the order by id keeps the sequence stable.
db::Statement DocumentForm::linesStatement(const QString& number, bool ownLinesOnly) const {
    db::Statement select(QString("select l.*, g.g_name, g.g_jm, g.gg_name, g.color_name from %1 l "
                                 "left join jxc_goods g on g.g_sn=l.g_sn where l.%2=?")
                                 .arg(kind_.lines, kind_.lineNumber) +
                             lineFilter(number, ownLinesOnly) + " order by l.id",
                         {number});
    if (ownLinesOnly) select.bind(business::session().a_name);
    return select;
}

// A prefix "AB" gives "ab" for the entry tab and "absh" for the pending tab, so that dialogs can
// tell the two targets apart.
QString DocumentForm::callerTag(Target target) const {
    const QString base = kind_.prefix.toLower();
    return target == Target::Entry ? base : base + "sh";
}

QString DocumentForm::goodsCaller(Target target) const {
    return target == Target::Entry ? behaviour_.goodsCaller : behaviour_.goodsCaller + "sh";
}

void DocumentForm::openLineDialog(Target target, const QString& form, SessionValues values) {
    // Read before the dialog opens, so that focusPending can return to the same document
    // afterwards even if the list's current row has changed.
    const QString number = target == Target::Pending ? pendingNumber() : QString();
    {
        // The inner block ends the scope before goodsCaller is set below; the entry tag therefore
        // stands afterwards, whichever target the dialog had.
        business::DialogScope scope(values);
        scope.set(&business::Session::goodsCaller, goodsCaller(target));
        ui::openForm(form);
    }
    business::session().goodsCaller = goodsCaller(Target::Entry);
    if (target == Target::Entry)
        openGridViewData();
    else
        focusPending(number);
}

void DocumentForm::openGoodsPicker(Target target) {
    Q_UNUSED(target)
    ui::showInfo(ui::missingFormMessage(kind_.prefix + " goods picker"));
}

void DocumentForm::openLineEditor(Target target, qlonglong lineId) {
    Q_UNUSED(target)
    Q_UNUSED(lineId)
    ui::showInfo(ui::missingFormMessage(kind_.prefix + " line editor"));
}

// ---- layout ----

void DocumentForm::resizeEvent(QResizeEvent* event) {
    ui::FormBase::resizeEvent(event);
    // One height, derived from the window's, serves the lower grids of all tabs. A follow-up tab
    // added later gets its height at the next resize.
    const int lower = ui::LowerPanelRule{}.gridHeight(event->size().height());
    gridPendingLines->setFixedHeight(lower);
    queryPage_->setLowerHeight(lower);
    if (followUp_) followUp_->lower->setFixedHeight(lower);
}

// ---- the barcode panel ----

// ---- the date of the document under entry ----

bool DocumentForm::eventFilter(QObject* watched, QEvent* event) {
    // Changes of focus while the form itself is filling are ignored. The event is then passed on,
    // so the date field still handles it.
    if (watched == dateCg && event->type() == QEvent::FocusOut && !filling_) entryPage_->dateFocusLost();
    return ui::FormBase::eventFilter(watched, event);
}

// ---- the save ----

business::CheckResult DocumentForm::checkDocument(const QString& number, qlonglong headerId) {
    return business::checkBill(kind_, number, checkSteps(number, headerId));
}

// Suppose checkAtSave runs for "A1" with shortageAsked true: steps for "A1" carry both flags,
// steps for "A2" neither. With shortageAsked false, "A1" carries atSave alone. The test for an
// empty number is needed because the remembered fields are empty between saves and would match it.
business::CheckSteps DocumentForm::checkSteps(const QString& number, qlonglong headerId) const {
    return {.headerId = headerId,
            .shortageAsked = !number.isEmpty() && number == shortageAskedFor_,
            .atSave = checkingAtSave(number)};
}

// Checks a document as part of its save. The two fields must be set before checkDocument, which
// reads them through checkSteps, and must be empty again on every way out, or a later check of the
// same number would skip questions.
void DocumentForm::checkAtSave(const QString& number, bool shortageAsked) {
    shortageAskedFor_ = shortageAsked ? number : QString();
    checkingSaved_ = number;
    try {
        checkDocument(number);
    } catch (...) {
        // Cleared before initTab, so that the new document is prepared with no check pending; the
        // exception then goes on to the caller.
        shortageAskedFor_.clear();
        checkingSaved_.clear();
        initTab();
        throw;
    }
    shortageAskedFor_.clear();
    checkingSaved_.clear();
}

bool DocumentForm::checkingAtSave(const QString& number) const {
    return !number.isEmpty() && number == checkingSaved_;
}

bool DocumentForm::FormCloseQuery() {
    return entryPage_->mayClose();
}

void DocumentForm::FormClose() {
    for (db::Query* query : {&Q_FollowUp, &Q_FollowUpLines})
        query->close();
    entryPage_->closed();
    pendingPage_->closeQueries();
    queryPage_->closeQueries();
}

// ---- printing ----

QString DocumentForm::documentTemplate() const {
    // The template without cost is used only if the kind names one; otherwise templateWithCost
    // serves every operator.
    if (!business::systemParams().canSeeCostPrice && !kind_.templateWithoutCost.isEmpty())
        return kind_.templateWithoutCost;
    return kind_.templateWithCost;
}

void DocumentForm::showDocumentPreview(const QString& number) {
    if (number.isEmpty()) return;
    // The number's own kind (a form of two kinds lists both); a kind that shares the form's
    // tables (the scrap on the return form) prints as itself.
    const business::DocumentKind& listed = kindOfNumber(number);
    const business::DocumentKind* own = business::documentKind(number);
    // True when the number belongs to a different kind stored in the same header table. own is
    // null when no kind matches the number, and the listed kind is printed then.
    const bool sharing = own && own->prefix != listed.prefix && own->header == listed.header;
    const business::DocumentKind& printed = sharing ? *own : listed;
    report::Report report;
    if (sharing)
        report.loadTemplate(!business::systemParams().canSeeCostPrice && !own->templateWithoutCost.isEmpty()
                                ? own->templateWithoutCost
                                : own->templateWithCost);
    else
        report.loadTemplate(documentTemplate());
    db::Statement lines = forms::openBillLines(number, printed.prefix);
    // An empty statement means there is no special line query for this prefix. The fallback takes
    // the lines of all operators, since a document may hold more than one person's.
    if (lines.sql.isEmpty()) lines = linesStatement(number, false);
    const db::ResultSet rows = schema::database().select(lines);
    report.bindDataset(printed.printDataset, rows);
    if (!printed.printType.isEmpty()) forms::printBill(report, number, printed.printType);
    report.showPreview();
}

void DocumentForm::exportGrid(ui::Grid* grid) {
    // With no rows shown, the export ends silently before any dialog opens.
    if (grid->shownRowCount() == 0) return;
    grid->exportWithDialog(texts_.caption);
}

// ---- the pending tab ----

QString DocumentForm::headerSelect() const {
    // Builds the select without a where clause, so callers add conditions on the alias h. Two
    // warehouse columns give "c0.ck_name as ck_name" and "c1.ck_name as ck_name2": the first name
    // has no digit, the next starts at 2. Left joins keep documents whose warehouse or handler has
    // no row.
    QString select = "select h.*";
    QString joins;
    for (int i = 0; i < columns_.warehouses.size(); ++i) {
        const QString alias = QString("c%1").arg(i);
        select +=
            QString(", %1.ck_name as ck_name%2").arg(alias, i == 0 ? QString() : QString::number(i + 1));
        joins += QString(" left join jxc_ckxx %1 on %1.ck_sn=h.%2").arg(alias, columns_.warehouses[i]);
    }
    if (!columns_.handler.isEmpty()) {
        select += ", u.u_name";
        joins += QString(" left join jxc_user u on u.u_sn=h.%1").arg(columns_.handler);
    }
    return select + " from " + kind_.header + " h" + joins;
}

// Shows the refusal itself, so a caller that gets false just stops.
bool DocumentForm::printAllowed() const {
    if (business::holdsPrintRight(kind_)) return true;
    ui::showRefusal("您没有权限进行打印！");
    return false;
}

// Takes the kind as a parameter because a form may list documents of two kinds, whose check rights
// can differ.
bool DocumentForm::checkRightAllows(const business::DocumentKind& kind) const {
    const QString refusal = business::checkRightRefusal(kind);
    if (refusal.isEmpty()) return true;
    ui::showRefusal(refusal);
    return false;
}

} // namespace forms
