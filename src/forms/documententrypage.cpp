/*
 * Runs the entry tab of a document form, from an empty entry to the saved header. prepareNew shows
 * a number or brings back a leftover entry, insertLine takes a hold on a number for the lines it
 * stores, and btnOKClick tests the entry, writes the header and releases the hold. billNo_ is the
 * number shown and heldNumber_ the one this window has taken; before the first line is stored the
 * second is normally empty. A change of date goes through renumberTo. The frame supplies tables,
 * texts and behaviour, and the hooks let a kind step in at fixed points.
 */
#include "forms/documententrypage.h"

#include "business/combos.h"
#include "business/contracts.h"
#include "business/negativestock.h"
#include "business/numbering.h"
#include "business/oplog.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/billprint.h"
#include "forms/combofill.h"
#include "forms/warehouses.h"
#include "platform/db/transaction.h"
#include "platform/report/report.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace forms {

// The default hooks answer through entryPage_, which the page's constructor sets. They must not be
// called on a hooks object that has no page yet.
QString DocumentEntryHooks::stockWarehouse() const {
    return entryPage_->warehouseCode();
}

QString DocumentEntryHooks::negativeStockText(const QString& number) {
    return entryPage_->shortageOf(number);
}

qlonglong DocumentEntryHooks::addBarcodeLine(const QString& code) {
    Q_UNUSED(code)
    return entryPage_->missingBarcodeLookup();
}

QList<QPair<QString, QString>> DocumentEntryHooks::entryReportVariables() {
    return entryPage_->headerReportVariables();
}

// The hold key is made once per page and tells its holds from those of another window, even one of
// the same operator. The page stores itself in the hooks before build runs, so the default hooks
// have a target from then on.
DocumentEntryPage::DocumentEntryPage(DocumentFrame& frame, DocumentEntryHooks& hooks)
    : frame_(frame), hooks_(hooks), holdKey_(business::newHoldKey()) {
    hooks_.entryPage_ = this;
    Q_Lines.setConnection(&schema::database());
    build();
}

DocumentEntryPage::~DocumentEntryPage() {
    // The lines a window leaves stay for the operator's next window to take over.
    try {
        // Without a held number there is nothing to release, and a closed database could not take
        // the statement. Exceptions end inside this destructor, because one that left it would
        // terminate the program.
        if (!heldNumber_.isEmpty() && schema::database().isOpen()) {
            db::Transaction tx(schema::database());
            business::releaseHolds(holdKey_);
            tx.commit();
        }
    } catch (const std::exception&) {
        // The program is ending: a hold left behind costs one number.
    }
}

// Creates the widgets, the menus and the connections once. Other methods rely on the order used
// here: setLinesMenuCaptions finds menu entries by their position.
void DocumentEntryPage::build() {
    cxTab1 = new QWidget;
    cxTab1->setObjectName("cxTab1");
    // The header, the commands and the barcode panel sit close together: the lines grid
    // below them takes what they leave.
    auto* entry = new QVBoxLayout(cxTab1);
    entry->setContentsMargins(6, 4, 6, 4);
    entry->setSpacing(3);
    headerArea = new QWidget(cxTab1);
    auto* header = new QGridLayout(headerArea);
    header->setContentsMargins(0, 0, 0, 0);
    header->setVerticalSpacing(2);
    lblBillNo = new QLabel(headerArea);
    lblBillNo->setObjectName("lblBillNo");
    lblBillNo->setStyleSheet("color: red;");
    dateCg = makeDocumentDateEdit(headerArea, "dateCg");
    comCk = new QComboBox(headerArea);
    comCk->setObjectName("comCk");
    comUser = new QComboBox(headerArea);
    comUser->setObjectName("comUser");
    btnUser = ui::makeButton(headerArea, "...", "btnUser");
    tnote = ui::makeCodeEdit(headerArea, "tnote", 100);
    btnDjbz = ui::makeButton(headerArea, "...", "btnDjbz");
    for (QPushButton* more : {btnUser, btnDjbz})
        more->setFixedWidth(more->fontMetrics().horizontalAdvance("......") + 12);
    btnDjbz->hide();
    header->addWidget(new QLabel("单号："), 0, 0);
    header->addWidget(lblBillNo, 0, 1);
    dateCaption = new QLabel("日期：");
    header->addWidget(dateCaption, 0, 2);
    header->addWidget(dateCg, 0, 3);
    warehouseCaption = new QLabel("仓库：");
    header->addWidget(warehouseCaption, 1, 0);
    header->addWidget(comCk, 1, 1);
    handlerCaption = new QLabel("经办人：");
    header->addWidget(handlerCaption, 1, 2);
    auto* handlerRow = new QHBoxLayout;
    handlerRow->addWidget(comUser, 1);
    handlerRow->addWidget(btnUser);
    header->addLayout(handlerRow, 1, 3);
    noteCaption = new QLabel("备         注：");
    header->addWidget(noteCaption, 2, 0);
    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(tnote, 1);
    noteRow->addWidget(btnDjbz);
    header->addLayout(noteRow, 2, 1, 1, 3);
    entry->addWidget(headerArea);

    btnAdd = ui::makeButton(cxTab1, "添加商品(F2)", "btnAdd");
    btnModi = ui::makeButton(cxTab1, "修改", "btnModi");
    btnDel = ui::makeButton(cxTab1, "删除", "btnDel");
    btnPrint = ui::makeMenuButton(cxTab1, "打印", "btnPrint");
    btnPrint->menu()->addAction("打印单据(&W)", this, [this] { btnPrintClick(); });
    btnPrint->menu()->addAction("预览单据(&X)", this, [this] { btnPreviewClick(); });
    btnImportExport = ui::makeMenuButton(cxTab1, "导入、导出", "btnImportExport");
    btnImportExport->hide();
    btnOK = ui::makeButton(cxTab1, "保存(F5)", "btnOK");
    btnExit = ui::makeButton(cxTab1, "退出(Esc)", "btnExit");
    lblRecovered = new QLabel(cxTab1);
    lblRecovered->setObjectName("lblRecovered");
    lblRecovered->setStyleSheet("color: red;");
    lblRecovered->hide();
    auto* commands = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{btnAdd, btnModi, btnDel, btnPrint, btnImportExport})
        commands->addWidget(w);
    commands->addStretch();
    commands->addWidget(lblRecovered);
    commands->addWidget(btnOK);
    commands->addWidget(btnExit);
    entry->addLayout(commands);
    gridLines = new ui::Grid(cxTab1);
    gridLines->setObjectName("gridLines");
    // The grid draws from Q_Lines, so readEntryLines refreshes it after the query has been opened
    // again.
    gridLines->setQuery(&Q_Lines);
    entry->addWidget(gridLines, 1);

    barcodePanel = new QFrame(cxTab1);
    barcodePanel->setObjectName("barcodePanel");
    barcodePanel->setFrameShape(QFrame::StyledPanel);
    auto* barcodeRow = new QHBoxLayout(barcodePanel);
    barcodeRow->setContentsMargins(6, 2, 6, 2);
    barcodeRow->addWidget(new QLabel("条码："));
    tBarcode = ui::makeCodeEdit(barcodePanel, "tBarcode", 64);
    barcodeRow->addWidget(tBarcode);
    auto* barcodeMenu = ui::makeMenuButton(barcodePanel, "▼", "btnBarcodeMenu");
    actNoRepeat = barcodeMenu->menu()->addAction("同一条码不能重复添加商品(&Y)");
    actNoRepeat->setCheckable(true);
    actOpenEditor = barcodeMenu->menu()->addAction("添加完商品后打开修改窗口(&Z)");
    actOpenEditor->setCheckable(true);
    actPanelHide_ = barcodeMenu->menu()->addAction("隐藏条码输入面板(&X)", this,
                                                   [this] { setBarcodePanelVisible(false); });
    barcodeRow->addWidget(barcodeMenu);
    entry->addWidget(barcodePanel);

    // The entry grid's menu: the commands above and the barcode panel.
    gridLines->setContextMenuPolicy(Qt::NoContextMenu);
    linesMenu = new QMenu(cxTab1);
    linesMenu->addAction("增加商品(&W)", this, [this] { btnAddClick(); });
    linesMenu->addAction("修改商品(&X)", this, [this] { btnModiClick(); });
    linesMenu->addAction("删除商品(&Y)", this, [this] { btnDelClick(); });
    actPrintLines = linesMenu->addMenu("打印单据(&Z)")->menuAction();
    actPrintLines->menu()->addAction("打印单据(&Y)", this, [this] { btnPrintClick(); });
    actPrintLines->menu()->addAction("预览单据(&Z)", this, [this] { btnPreviewClick(); });
    actBarcodePanel = linesMenu->addAction(hideBarcodeCaption_, this,
                                           [this] { setBarcodePanelVisible(!barcodePanelVisible()); });
    connect(gridLines, &ui::Grid::rightClicked, this, [this](const QPoint& at) { linesMenu->popup(at); });
    connect(gridLines, &ui::Grid::rowActivated, this, [this](int) { btnModiClick(); });

    connect(btnAdd, &QPushButton::clicked, this, &DocumentEntryPage::btnAddClick);
    connect(btnModi, &QPushButton::clicked, this, &DocumentEntryPage::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &DocumentEntryPage::btnDelClick);
    connect(btnOK, &QPushButton::clicked, this, &DocumentEntryPage::btnOKClick);
    connect(btnUser, &QPushButton::clicked, this, &DocumentEntryPage::btnUserClick);
    connect(btnDjbz, &QPushButton::clicked, this, &DocumentEntryPage::btnDjbzClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { frame_.closeFrame(); });
    connect(dateCg, &QDateEdit::dateChanged, this, [this] {
        // filling_ is set while the code itself sets the date. Without this test such a change
        // would ask the operator a question or renumber the lines.
        if (filling_) return;
        dateCgChange();
        // For such a kind a change counts as leaving the field at once, so the number follows
        // without waiting for the focus to go.
        if (hooks_.renumbersOnEachDateChange()) dateCgExit();
    });
    // A click on a day in the calendar ends the round of date questions, so the next change may
    // ask again.
    connect(dateCg->calendarWidget(), &QCalendarWidget::clicked, this, [this] { dateCgCloseUp(); });
    connect(tBarcode, &QLineEdit::returnPressed, this, &DocumentEntryPage::tBarcodeEnter);
}

// Readies the boxes for an opening of the form without touching the number or the lines; those
// belong to prepareNew. filling_ covers the whole refill, so the date set here is not taken for a
// choice of the operator.
void DocumentEntryPage::activate() {
    btnOK->setEnabled(true);
    dateEntryState_ = 0;
    filling_ = true;
    // The first opening starts on today; later openings keep the date prepareNew leaves, unless
    // the kind dates each opening today.
    if (!dateShownOnce_ || frame_.behaviour().todayAtEachOpening) dateCg->setDate(frame_.today());
    dateShownOnce_ = true;
    fillHandlerCombo();
    fillWarehouseCombo(comCk, false);
    filling_ = false;
}

// Reads the flag and clears it in one step, so a single activation is excused for each time it was
// set.
bool DocumentEntryPage::takeReturnFromPrint() {
    if (!returnFromPrint_) return false;
    returnFromPrint_ = false;
    return true;
}

// The empty target makes moveOperatorLines delete the lines and give up the hold on them. A kind
// that keeps leftover lines leaves them stored for takeOverLeftoverEntry to find.
void DocumentEntryPage::leaveKind() {
    if (lineCount() > 0 && !hooks_.keepsLeftoverLines()) moveOperatorLines(billNo_, QString());
}

void DocumentEntryPage::setNoteLength(int length) {
    tnote->setMaxLength(length);
}

// A kind that renumbers on each date change has done so in dateCgChange already, so leaving the
// field has nothing more to do there.
void DocumentEntryPage::dateFocusLost() {
    if (!filling_ && !frame_.behaviour().renumberOnDateChange) dateCgExit();
}

void DocumentEntryPage::closed() {
    Q_Lines.close();
    // A contract made for a document that was not saved goes with it.
    const QString contract = business::session().dialogRef;
    if (frame_.behaviour().contracts && !contract.isEmpty()) {
        db::Transaction tx(schema::database());
        business::deleteContract(contract);
        tx.commit();
        // The reference is cleared after the commit, so a delete that throws leaves it in place.
        business::session().dialogRef.clear();
    }
}

void DocumentEntryPage::showWarehouseBox() {
    const DocumentColumns& columns = frame_.columns();
    comCk->setVisible(columns.warehouseBox);
    warehouseCaption->setVisible(columns.warehouseBox);
}

void DocumentEntryPage::setHeaderCaptions(const HeaderCaptions& captions) {
    const QList<std::pair<QLabel*, QString>> named{{dateCaption, captions.date},
                                                   {warehouseCaption, captions.warehouse},
                                                   {handlerCaption, captions.handler},
                                                   {noteCaption, captions.note}};
    // An empty caption means the kind has no wording of its own, and the label keeps its present
    // text.
    for (const auto& [label, caption] : named)
        if (!caption.isEmpty()) label->setText(caption);
}

void DocumentEntryPage::setLinesMenuCaptions(const LinesMenuCaptions& captions) {
    // Entries are picked by the order in which build added them: 0 add, 1 modify, 2 delete, and in
    // the print submenu 0 print, 1 preview. A new entry placed before these would receive the
    // wrong caption. value gives a null pointer for a position that does not exist, which the loop
    // below skips.
    const QList<QAction*> lines = linesMenu->actions();
    const QList<QAction*> prints = actPrintLines->menu()->actions();
    const QList<std::pair<QAction*, QString>> named{
        {lines.value(0), captions.add},       {lines.value(1), captions.modify},
        {lines.value(2), captions.remove},    {actPrintLines, captions.print},
        {prints.value(0), captions.printNow}, {prints.value(1), captions.preview},
        {actPanelHide_, captions.panelHide}};
    for (const auto& [action, caption] : named)
        if (action && !caption.isEmpty()) action->setText(caption);
    if (!captions.hideBarcode.isEmpty()) hideBarcodeCaption_ = captions.hideBarcode;
    if (!captions.showBarcode.isEmpty()) showBarcodeCaption_ = captions.showBarcode;
    // The entry has two wordings and shows the one for the present state of the panel, so it is
    // set again after either wording changed.
    actBarcodePanel->setText(barcodePanelVisible() ? hideBarcodeCaption_ : showBarcodeCaption_);
}

QDate DocumentEntryPage::billDate() const {
    return dateCg->date();
}

void DocumentEntryPage::setNoteTextsOffered(bool offered) {
    btnDjbz->setVisible(offered);
}

// The offer is stored as well as shown, because setBarcodePanelVisible consults it later: a panel
// that is not offered stays hidden whatever is asked.
void DocumentEntryPage::setBarcodePanelOffered(bool offered, bool noRepeatOption) {
    barcodeOffered_ = offered;
    actNoRepeat->setVisible(noRepeatOption);
    actBarcodePanel->setVisible(offered);
    barcodePanel->setVisible(offered);
}

void DocumentEntryPage::fillHandlerCombo() {
    forms::fillUserCombo(comUser, frame_.columns().handlerRole, QString());
    if (comUser->count() > 0) comUser->setCurrentIndex(0);
}

// Starts the next document. The order matters: the date is settled first because numbers are given
// by date, then the old hold is released, then a leftover entry is looked for, and a new number is
// worked out if none came back. The lines are read after that, since they are selected by the
// number shown.
void DocumentEntryPage::prepareNew() {
    const business::DocumentKind& kind = frame_.kind();
    filling_ = true;
    btnModi->hide();
    btnDel->hide();
    btnPrint->hide();
    tnote->clear();
    business::session().pickerCaller.clear();
    // "上单日期" keeps the date of the document saved last.
    if (!frame_.behaviour().billDateSetting || business::systemParams().cs_djrq == "0")
        dateCg->setDate(frame_.today());
    // lastDateText_ is the date the shown number belongs to. The date handlers compare against it
    // to see whether a new number is needed, so it has to follow each date set by code.
    lastDateText_ = documentDateText(billDate());
    filling_ = false;
    // This goes before the search for leftovers, so the window enters it without a hold of its
    // own.
    giveUpNumber();
    // An entry that no window holds any more (its window closed, or its program ended without
    // closing it) comes back with its number and date before a new number is given.
    const QString leftover = takeOverLeftoverEntry();
    // The clerk sees which entry came back, so that it is not taken for a new one.
    lblRecovered->setText(leftover.isEmpty() ? QString() : "已恢复上次未保存的单据 " + leftover);
    lblRecovered->setVisible(!leftover.isEmpty());
    if (!leftover.isEmpty()) {
        // The six digits behind the prefix are the date without its century: with a two-letter
        // prefix, "XX240315001" gives "240315" and so 2024-03-15. Digits that form no date leave
        // the date box as it was.
        const QDate day = QDate::fromString("20" + leftover.mid(kind.prefix.size(), 6), "yyyyMMdd");
        filling_ = true;
        if (day.isValid()) dateCg->setDate(day);
        lastDateText_ = documentDateText(billDate());
        filling_ = false;
        showNumber(leftover);
    } else {
        // This number is only shown, not held. Two windows may show the same one until a line is
        // stored, and numberForNewLines settles which of them gets it.
        showNumber(business::getNextBillNoByDate(kind.header, kind.number, kind.prefix,
                                                 documentDateText(billDate())));
    }
    // A form that keeps no leftovers starts without lines of this operator under the shown number.
    // The rows that follow the lines go in the same transaction, so neither set is left without
    // the other.
    if (!hooks_.keepsLeftoverLines()) {
        db::Transaction tx(schema::database());
        schema::database().exec(
            db::Statement(QString("delete from %1 where %2=? and a_name=?").arg(kind.lines, kind.lineNumber),
                          {billNo_, business::session().a_name}));
        frame_.moveFollowingRows(billNo_, QString(), true);
        tx.commit();
    }
    openGridViewData();
    const QString defaultWarehouse = business::getDefaultWarehouseName();
    const int found = comCk->findText(defaultWarehouse);
    // The default warehouse is chosen by name; if it is not in the box the first entry serves, and
    // an empty box gets -1, no selection.
    comCk->setCurrentIndex(found >= 0 ? found : (comCk->count() > 0 ? 0 : -1));
    comCk->setEnabled(true);
    btnOK->setEnabled(true);
    if (barcodeOffered_) {
        setBarcodePanelVisible(true);
        tBarcode->setFocus();
    }
    // The hook comes last, when number, date, lines and warehouse are in place for it to read.
    hooks_.entryPrepared();
}

void DocumentEntryPage::showNumber(const QString& number) {
    billNo_ = number;
    lblBillNo->setText(number);
}

// The usual way to read the lines again after a change: the hook lets the kind bring what it
// derives from them up to date. btnOKClick and the printing use readEntryLines with
// linesRereadUnchanged instead, so that amounts already entered stay.
void DocumentEntryPage::openGridViewData() {
    readEntryLines();
    hooks_.linesReread();
}

void DocumentEntryPage::readEntryLines() {
    Q_Lines.setStatement(frame_.linesStatement(billNo_, true));
    Q_Lines.open();
    gridLines->refresh();
    frame_.showColumns(gridLines, frame_.grids().lines);
    setButtons();
}

// A query that is not open counts as no lines, so callers need not test for it.
int DocumentEntryPage::lineCount() const {
    return Q_Lines.isOpen() ? Q_Lines.recordCount() : 0;
}

void DocumentEntryPage::setButtons() {
    const bool has = lineCount() > 0;
    btnModi->setVisible(has);
    btnDel->setVisible(has);
    btnPrint->setVisible(has && !business::isOn(business::systemParams().cs_bcqdy));
    // This line only ever enables the box. linesWritten locks it once goods were picked, and it
    // opens again here when the last line is gone.
    if (!has) comCk->setEnabled(true);
}

business::NumberHolder DocumentEntryPage::holder() const {
    return business::windowHolder(holdKey_);
}

business::NumberTables DocumentEntryPage::numberTables() const {
    return business::numberTablesOf(frame_.kind());
}

// The number this window holds is answered from memory; the database is asked only about another
// one. An empty number owns nothing.
bool DocumentEntryPage::ownsLinesOf(const QString& number) const {
    return !number.isEmpty() &&
           (number == heldNumber_ || business::numberIsFree(numberTables(), number, holder()));
}

// Asks whether any line at all is stored under the number, whoever entered it. A kind without a
// line table answers no.
bool DocumentEntryPage::linesStoredUnder(const QString& number) const {
    const business::NumberTables tables = numberTables();
    if (number.isEmpty() || tables.lines.isEmpty()) return false;
    return !schema::database()
                .select(db::Statement(
                    QString("select 1 from %1 where %2=? limit 1").arg(tables.lines, tables.lineNumber),
                    {number}))
                .isEmpty();
}

void DocumentEntryPage::giveUpNumber() {
    if (heldNumber_.isEmpty()) return;
    db::Transaction tx(schema::database());
    business::releaseHolds(holdKey_);
    tx.commit();
    // The member is cleared after the commit, so a release that throws leaves the window still
    // knowing its number.
    heldNumber_.clear();
}

// Returns the number of the entry taken over, or empty text when there is none or the form keeps
// none. The search and the taking share one transaction, and holds without an owner are released
// first so that their entries can be found.
QString DocumentEntryPage::takeOverLeftoverEntry() {
    const business::DocumentKind& kind = frame_.kind();
    db::Transaction tx(schema::database());
    business::releaseOrphanedHolds();
    QString number = business::leftoverEntry(numberTables(), holder());
    // The entry is taken with this window's holder, and takeNumber's answer is used from here on
    // instead of the number found.
    if (!number.isEmpty() && hooks_.keepsLeftoverLines()) {
        number = business::takeNumber(numberTables(), number, documentDateText(billDate()), holder());
        heldNumber_ = number;
    } else {
        // A form that keeps no lines between its documents removes the ones left behind.
        for (int guard = 0; !number.isEmpty() && guard < 1000; ++guard) {
            schema::database().exec(db::Statement(
                QString("delete from %1 where %2=? and a_name=?").arg(kind.lines, kind.lineNumber),
                {number, business::session().a_name}));
            frame_.moveFollowingRows(number, QString(), true);
            number = business::leftoverEntry(numberTables(), holder());
        }
        number.clear();
    }
    tx.commit();
    return number;
}

// Gives the number under which a new line is stored and makes sure this window holds it. The
// number may differ from the one shown so far, so the label is updated with it.
QString DocumentEntryPage::numberForNewLines() {
    // A number this window took stays its own until it saves or drops the lines.
    if (!billNo_.isEmpty() && billNo_ == heldNumber_) return billNo_;
    db::Transaction tx(schema::database());
    // This window's lines always come with its hold: lines stored under the shown number without
    // it are another entry's (one an ended program left, which a next window takes over whole),
    // and the first line of this one goes under a number of its own.
    const QString wanted = linesStoredUnder(billNo_) ? QString() : billNo_;
    const QString number =
        business::takeNumber(numberTables(), wanted, documentDateText(billDate()), holder());
    tx.commit();
    heldNumber_ = number;
    showNumber(number);
    return number;
}

// Stores one line and returns its id. The number is taken inside the same transaction as the
// insert, so the line and the hold belong together. The column names go into the statement text
// and must come from code; the values are bound.
qlonglong DocumentEntryPage::insertLine(const QList<QPair<QString, QVariant>>& values) {
    const business::DocumentKind& kind = frame_.kind();
    db::Transaction tx(schema::database());
    const QString number = numberForNewLines();
    QStringList names{kind.lineNumber, "a_name"};
    QVariantList bound{number, business::session().a_name};
    for (const auto& [column, value] : values) {
        names << column;
        bound << value;
    }
    // One mark stands for each name: with two columns from the caller there are four names, the
    // number and the operator leading, and the text becomes "?, ?, ?, ?".
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << "?";
    schema::database().exec(db::Statement(
        QString("insert into %1 (%2) values (%3)").arg(kind.lines, names.join(", "), marks.join(", ")),
        bound));
    // The id is read straight after the insert, before another statement on this connection could
    // replace it.
    const qlonglong id = schema::database().lastInsertId();
    tx.commit();
    return id;
}

void DocumentEntryPage::linesWritten(bool fromPicker) {
    openGridViewData();
    // Goods chosen in the picker fix the warehouse for the entry; the box opens again when the
    // lines are gone or the next document is prepared.
    if (fromPicker && lineCount() > 0) comCk->setEnabled(false);
}

void DocumentEntryPage::btnAddClick() {
    // The refusal concerns kinds that have a warehouse column: with an empty box there would be no
    // code to store in it.
    if (!frame_.columns().warehouses.isEmpty() && comCk->count() == 0) {
        ui::showRefusal("请添加仓库信息！");
        return;
    }
    frame_.openGoodsPicker(DocumentFrame::Target::Entry);
}

void DocumentEntryPage::btnModiClick() {
    const int row = gridLines->focusedRow();
    // No focused row, as in an empty grid, gives a negative index and nothing happens.
    if (row < 0) return;
    frame_.openLineEditor(DocumentFrame::Target::Entry,
                          Q_Lines.data().valueAt(row, Q_Lines.data().columnIndex("id")).toLongLong());
}

// The rows that follow the line are removed before the line itself and in one transaction, so a
// failure between the two does not leave one without the other.
void DocumentEntryPage::deleteLine(qlonglong id) {
    db::Transaction tx(schema::database());
    frame_.deleteFollowingRowsOfLine(id);
    schema::database().exec(
        db::Statement(QString("delete from %1 where id=?").arg(frame_.kind().lines), {id}));
    tx.commit();
}

void DocumentEntryPage::btnDelClick() {
    const int row = gridLines->focusedRow();
    if (row < 0) return;
    if (!ui::askYesNo(frame_.texts().deleteLineQuestion)) return;
    deleteLine(Q_Lines.data().valueAt(row, Q_Lines.data().columnIndex("id")).toLongLong());
    openGridViewData();
}

qlonglong DocumentEntryPage::missingBarcodeLookup() const {
    ui::showInfo(ui::missingFormMessage(frame_.kind().prefix + " barcode lookup"));
    // Zero tells tBarcodeEnter that no line was added, so the code stays in the box.
    return 0;
}

void DocumentEntryPage::btnUserClick() {
    // The handler picker refills the box registered under the form's dialog tag, which is set
    // while it is open.
    business::DialogScope scope{{&business::Session::pickerCaller, frame_.dialogTag()}};
    ui::openForm("TF_User2");
}

void DocumentEntryPage::btnDjbzClick() {
    // The note texts write into the note field registered under the same tag.
    business::DialogScope scope{{&business::Session::pickerCaller, frame_.dialogTag()}};
    ui::openForm("TF_Djbz");
}

bool DocumentEntryPage::barcodePanelVisible() const {
    return !barcodePanel->isHidden();
}

void DocumentEntryPage::setBarcodePanelVisible(bool visible) {
    barcodePanel->setVisible(visible && barcodeOffered_);
    actBarcodePanel->setText(barcodePanelVisible() ? hideBarcodeCaption_ : showBarcodeCaption_);
}

// Tells whether the entry already has a line for the scanned code. The condition is built in
// steps, and the order in which values are appended has to follow the question marks.
bool DocumentEntryPage::lineAlreadyAdded(const QString& code) const {
    const DocumentColumns& columns = frame_.columns();
    const business::DocumentKind& kind = frame_.kind();
    // The code is the goods code or a barcode of the goods, or of the line's own unit; with
    // auxiliary units on, also a unit's barcode or an extra barcode of the goods.
    QString sql = QString("select count(*) from %1 where %2=? and (g_sn=? or g_sn in "
                          "(select g_sn from jxc_goods where g_sptm=?)")
                      .arg(kind.lines, kind.lineNumber);
    QVariantList values{billNo_, code, code};
    if (business::isOn(business::systemParams().cs_fzdw)) {
        sql += " or g_sn in (select g_sn from jxc_goodsdw where g_sptm=?)"
               " or g_sn in (select g_sn from jxc_goodstm where g_sptm=?)";
        values << code << code;
    }
    if (!columns.lineBarcode.isEmpty()) {
        sql += QString(" or %1=?").arg(columns.lineBarcode);
        values << code;
    }
    return schema::database().select(db::Statement(sql + ")", values)).valueAt(0, 0).toInt() > 0;
}

void DocumentEntryPage::tBarcodeEnter() {
    const QString code = tBarcode->text().trimmed();
    if (code.isEmpty()) return;
    // The visibility test matters because a kind may hide this option; a tick left on the hidden
    // action then has no effect.
    if (actNoRepeat->isVisible() && actNoRepeat->isChecked() && lineAlreadyAdded(code)) {
        ui::showRefusal("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！");
        tBarcode->clear();
        return;
    }
    const qlonglong id = hooks_.addBarcodeLine(code);
    // A code that added nothing stays in the box to be corrected.
    if (id <= 0) return;
    tBarcode->clear();
    openGridViewData();
    // The editor opens after the lines were read again, so the grid behind it already shows the
    // new line.
    if (actOpenEditor->isChecked()) frame_.openLineEditor(DocumentFrame::Target::Entry, id);
}

QDate DocumentEntryPage::askedDate() const {
    return dateCg->date();
}

// dateEntryState_ remembers the answer to the question about a future date: 0 not asked yet, 1
// refused, 2 accepted. With 1 or 2 further changes pass without a question until dateCgCloseUp or
// dateCgExit sets it back to 0. Kinds that renumber on each change take renumberForDate instead
// and leave the state alone.
void DocumentEntryPage::dateCgChange() {
    if (frame_.behaviour().renumberOnDateChange) {
        renumberForDate();
        return;
    }
    if (dateEntryState_ != 0) return;
    const QString chosen = documentDateText(askedDate());
    const QString now = documentDateText(frame_.today());
    // The dates are compared as text, which works as long as the document date format puts year,
    // month and day in that order with fixed widths.
    if (chosen <= now) return;
    const bool yes = ui::askYesNo("您选择的日期：" + chosen + "，" + "\r\n\r\n" + "大于计算机的当前日期：" +
                                  now + "，" + "\r\n\r\n" + "确认继续吗？");
    if (yes) {
        dateEntryState_ = 2;
    } else {
        dateEntryState_ = 1;
        // Setting today's date fires dateChanged again; the flag keeps that from coming back into
        // this method.
        filling_ = true;
        dateCg->setDate(frame_.today());
        filling_ = false;
    }
}

// Renumbers as soon as the date changes and undoes the change if it is refused or fails. After
// success, date box, number and lastDateText_ agree on the new date.
void DocumentEntryPage::renumberForDate() {
    const QString chosen = documentDateText(askedDate());
    const QString now = documentDateText(frame_.today());
    const auto restore = [this](const QString& date, const QString& number) {
        filling_ = true;
        dateCg->setDate(QDate::fromString(date, documentDateFormat));
        filling_ = false;
        showNumber(number);
    };
    if (chosen > now && !ui::askYesNo("您选择的日期：" + chosen + "，" + "\r\n\r\n" +
                                      "大于计算机的当前日期：" + now + "，" + "\r\n\r\n" + "确认继续吗？")) {
        // The number has not changed yet at this point, so only the date box really goes back.
        restore(lastDateText_, billNo_);
        return;
    }
    if (chosen == lastDateText_) return;
    // Both are copied before renumberTo runs, because it replaces billNo_ and the handler below
    // needs the old values.
    const QString previousDate = lastDateText_;
    const QString previousNumber = billNo_;
    try {
        renumberTo(chosen);
        lastDateText_ = chosen;
    } catch (const std::exception& error) {
        // The lines kept their number: so do the date and the number shown.
        restore(previousDate, previousNumber);
        ui::showInfo(QString::fromUtf8(error.what()));
    }
    // The lines are read again after success and after failure, so the grid shows what is stored
    // under the number now on the screen.
    openGridViewData();
}

void DocumentEntryPage::dateCgCloseUp() {
    if (frame_.behaviour().renumberOnDateChange) return;
    // After a refusal the operator may have gone on choosing dates without being asked, so the box
    // is put back to today before the state is cleared.
    if (dateEntryState_ == 1) {
        filling_ = true;
        dateCg->setDate(frame_.today());
        filling_ = false;
    }
    dateEntryState_ = 0;
}

// Applies the chosen date when the operator is done with the field. This is the one place where
// these kinds get a new number for a date: dateCgChange merely asks, and dateCgCloseUp clears the
// answer.
void DocumentEntryPage::dateCgExit() {
    // The same return to today as in dateCgCloseUp is needed here, because the field can be left
    // without a click in the calendar.
    if (dateEntryState_ == 1) {
        filling_ = true;
        dateCg->setDate(frame_.today());
        filling_ = false;
    }
    dateEntryState_ = 0;
    const QString date = documentDateText(billDate());
    // Leaving the field without choosing another date changes nothing.
    if (date == lastDateText_) return;
    renumberTo(date);
    // The date is recorded after renumberTo has returned. If that throws, the old date stays on
    // record and leaving the field again makes another attempt.
    lastDateText_ = date;
    openGridViewData();
}

// Gives the entry a number of the given date. With lines the number is taken and the lines move to
// it; without lines it is merely shown, and a hold from before is released, since an empty entry
// needs none.
void DocumentEntryPage::renumberTo(const QString& date) {
    const business::DocumentKind& kind = frame_.kind();
    const QString proposed = business::getNextBillNoByDate(kind.header, kind.number, kind.prefix, date);
    db::Transaction tx(schema::database());
    QString number = proposed;
    // Only lines of a number this window holds, or may take over, go with it.
    if (lineCount() > 0 && ownsLinesOf(billNo_)) {
        // takeNumber's answer may differ from the proposal, which was worked out before the
        // transaction began, so the lines move to the number returned.
        number = business::takeNumber(numberTables(), proposed, date, holder());
        moveOperatorLines(billNo_, number);
        heldNumber_ = number;
    } else if (!heldNumber_.isEmpty()) {
        business::releaseHolds(holdKey_);
        heldNumber_.clear();
    }
    tx.commit();
    // The label changes after the commit, so a failure leaves the old number on the screen
    // together with the lines stored under it.
    showNumber(number);
}

// Moves this operator's lines from one number to another, or deletes them when the target is
// empty. Callers pass billNo_ itself as the source, by reference, so billNo_ must not change until
// this has returned; that is why showNumber follows the move in btnOKClick and renumberTo.
void DocumentEntryPage::moveOperatorLines(const QString& from, const QString& to) {
    const business::DocumentKind& kind = frame_.kind();
    db::Transaction tx(schema::database());
    if (to.isEmpty()) {
        schema::database().exec(
            db::Statement(QString("delete from %1 where %2=? and a_name=?").arg(kind.lines, kind.lineNumber),
                          {from, business::session().a_name}));
        // Dropping the lines of the held number makes the hold pointless. When lines are moved,
        // the caller sees to the hold instead.
        if (from == heldNumber_) business::releaseHolds(holdKey_);
    } else
        schema::database().exec(db::Statement(
            QString("update %1 set %2=? where %2=? and a_name=?").arg(kind.lines, kind.lineNumber),
            {to, from, business::session().a_name}));
    frame_.moveFollowingRows(from, to, true);
    tx.commit();
    if (to.isEmpty() && from == heldNumber_) heldNumber_.clear();
}

QString DocumentEntryPage::warehouseCode() const {
    return ui::comboCode(comCk);
}

QString DocumentEntryPage::shortageOf(const QString& number) {
    // Only a kind whose check takes goods out is measured at the save; a kind that brings goods
    // in carries its comparison for the cancel of its check.
    if (!frame_.kind().checkTakesStock) return QString();
    return business::checkNegativeStock(number, hooks_.stockWarehouse(), frame_.kind().prefix);
}

// Writes the header for the number in one of two ways: a kind with its own header table gets a new
// row, and a kind with a single table gets the header values put into the line rows already
// stored. The second way finds rows by number, so the lines must have been moved to that number
// before.
void DocumentEntryPage::writeHeader(const QString& number) {
    const DocumentColumns& columns = frame_.columns();
    const business::DocumentKind& kind = frame_.kind();
    const QString operatorColumn = kind.operatorName.isEmpty() ? QString("a_name") : kind.operatorName;
    // Status 0 with an empty checker and check date is a pending document; a check made at the
    // save happens later, in frame_.checkAtSave.
    QList<QPair<QString, QVariant>> values{
        {kind.number, number},     {kind.date, documentDateText(billDate())},
        {kind.status, 0},          {operatorColumn, business::session().a_name},
        {kind.checker, QString()}, {kind.checkDate, QString()},
    };
    if (!columns.handler.isEmpty()) values << qMakePair(columns.handler, QVariant(ui::comboCode(comUser)));
    if (!columns.note.isEmpty()) {
        const QString note = tnote->text().trimmed();
        values << qMakePair(
            columns.note,
            QVariant(frame_.behaviour().noteNormalised ? business::cleanInputKeepBrackets(note) : note));
    }
    // Of the warehouse columns the first takes the box's choice; a kind with further ones can
    // supply them through headerValues.
    if (!columns.warehouses.isEmpty())
        values << qMakePair(columns.warehouses.first(), QVariant(ui::comboCode(comCk)));
    values << hooks_.headerValues();
    if (kind.singleTable) {
        // Every row of the number carries the header, whoever added it.
        QStringList assignments;
        QVariantList bound;
        for (const auto& [column, value] : values) {
            // Each row keeps the operator who added it.
            if (column.isEmpty() || column == kind.number || column == operatorColumn) continue;
            assignments << column + "=?";
            bound << value;
        }
        // The number is bound last, since its question mark stands in the where clause behind the
        // assignments.
        bound << number;
        schema::database().exec(db::Statement(
            QString("update %1 set %2 where %3=?").arg(kind.header, assignments.join(", "), kind.number),
            bound));
        return;
    }
    QStringList names;
    QStringList marks;
    QVariantList bound;
    for (const auto& [column, value] : values) {
        // The name, the mark and the value are skipped together, so the three lists stay equally
        // long.
        if (column.isEmpty()) continue;
        names << column;
        marks << "?";
        bound << value;
    }
    schema::database().exec(db::Statement(
        QString("insert into %1 (%2) values (%3)").arg(kind.header, names.join(", "), marks.join(", ")),
        bound));
}

// Saves the entry in a fixed order: refusals first, then questions, then the writes. Every return
// before the button is disabled leaves the header unwritten and the lines stored, so the operator
// can correct the entry and save again.
void DocumentEntryPage::btnOKClick() {
    const DocumentTexts& texts = frame_.texts();
    // 1. The entry in the kind's order; the lines are read again, the amounts stay as entered.
    readEntryLines();
    hooks_.linesRereadUnchanged();
    if (lineCount() == 0) {
        ui::showRefusal(texts.noLines);
        return;
    }
    const QString refusal = hooks_.entryRefusal();
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    if (!hooks_.confirmBeforeStockTest()) return;
    // A copy is needed because takeNumber may return a different number, and billNo_ is still
    // wanted as the source of the move.
    QString number = billNo_;
    // 2. The negative-stock test.
    const QString shortage = hooks_.negativeStockText(number);
    if (!shortage.isEmpty()) {
        // With cs_kc off a shortage stops the save; with it on the operator may decide to go on.
        if (!business::isOn(business::systemParams().cs_kc)) {
            ui::showRefusal(shortage);
            return;
        }
        if (!ui::askYesNo(shortage)) return;
    }
    // Reaching this line with a shortage means the operator has answered yes. checkAtSave is told,
    // so it knows the question was put.
    const bool shortageAsked = !shortage.isEmpty();
    if (!hooks_.confirmBeforeSave()) return;
    // 3. The question the check-on-save setting chooses.
    const bool direct = business::checksOnSave();
    if (!ui::askYesNo(direct ? texts.directCheckQuestion : texts.pendingQuestion)) return;
    // 4. No second save while this one runs.
    btnOK->setEnabled(false);
    // Pending events are handled now, so the button is seen as disabled and clicks already waiting
    // meet a disabled button.
    QApplication::processEvents();
    // 5. and 6. The header, and the pending document's log row, in one transaction.
    try {
        db::Transaction tx(schema::database());
        // The number is tested and the header written in one transaction: another window may
        // have saved under it, or hold it, since the lines were written.
        const bool ownLines = ownsLinesOf(number);
        number = business::takeNumber(numberTables(), number, documentDateText(billDate()), holder());
        if (number != billNo_) {
            // The move comes before showNumber, which replaces the source number, and before
            // writeHeader, which for a single-table kind updates the rows found under the new
            // number.
            if (ownLines) moveOperatorLines(billNo_, number);
            showNumber(number);
        }
        writeHeader(number);
        // The hold ends in the transaction that writes the header, so no moment is visible to
        // others in which the number is neither held nor used.
        business::releaseHolds(holdKey_);
        hooks_.afterHeaderWritten(number);
        // A document checked at once gets no pending entry in the log unless its kind asks for
        // one. The line count in the text still comes from the reading at the start of the save.
        if (!direct || hooks_.logsPendingSaveAlways())
            business::writeLog(frame_.kind().logSavePending + number +
                               (texts.savedLogUnit.isEmpty()
                                    ? QString()
                                    : "，共" + QString::number(lineCount()) + texts.savedLogUnit));
        tx.commit();
        // Cleared after the commit; were it cleared earlier, a failed save would make the window
        // forget a number whose lines it still has.
        heldNumber_.clear();
    } catch (...) {
        // The entry stays on the screen after a failure, so the button must work again for another
        // try. After success prepareNew enables it.
        btnOK->setEnabled(true);
        throw;
    }
    if (direct) {
        // The document is saved whatever its check does: a failing check leaves it pending and
        // the form goes on with the next document, so that it is not saved twice.
        frame_.checkAtSave(number, shortageAsked);
    }
    // 7. and 8.
    hooks_.afterSave(number);
    frame_.initTab();
}

bool DocumentEntryPage::mayClose() {
    // An entry without lines has nothing to lose and closes without a question, as does a kind
    // that does not ask.
    if (!hooks_.asksToSaveOnClose() || lineCount() == 0) return true;
    // Yes saves, No drops the operator's lines, closing the question keeps the form open.
    return ui::mayCloseUnsaved(
        "当前单据还未保存，是否保存？",
        [this] {
            btnOKClick();
            return true;
        },
        [this] { moveOperatorLines(billNo_, QString()); });
}

// The names on the left are the variables that print templates refer to, so they must stay as they
// are. The boxes give the displayed names here, not the codes writeHeader stores.
QList<QPair<QString, QString>> DocumentEntryPage::headerReportVariables() const {
    return {{"jhDate", documentDateText(billDate())},
            {"uName", comUser->currentText()},
            {"ckName", comCk->currentText()},
            {"Note", tnote->text()}};
}

// Prints or previews the entry before it is saved. Header values come from the screen and the
// lines from the database under the shown number, which is why the lines can be printed without a
// header row.
void DocumentEntryPage::printDocumentUnderEntry(bool preview) {
    const business::DocumentKind& kind = frame_.kind();
    const QString refusal = hooks_.printRefusal();
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    // The amounts already entered survive this reading, as in btnOKClick, because the hook for
    // unchanged lines is called instead of linesReread.
    readEntryLines();
    hooks_.linesRereadUnchanged();
    if (preview && lineCount() == 0) return;
    report::Report report;
    report.loadTemplate(frame_.documentTemplate());
    for (const auto& [name, value] :
         forms::withoutHiddenBillVariables(hooks_.entryReportVariables(), kind.prefix))
        report.setVariable(name, report::quoted(value));
    db::Statement lines = forms::openBillLines(billNo_, kind.prefix);
    // Without a statement from openBillLines the page's own line query is used, with false as its
    // second argument where the grid passes true.
    if (lines.sql.isEmpty()) lines = frame_.linesStatement(billNo_, false);
    const db::ResultSet rows = schema::database().select(lines);
    report.bindDataset(kind.printDataset, rows);
    if (preview) {
        report.showPreview();
        return;
    }
    if (report.isEmpty()) return;
    // An activation that the printer dialog brings keeps the document under entry; the flag
    // does not outlive the dialog, since no activation may follow it.
    returnFromPrint_ = true;
    report.print(report::PrintMode::WithDialog);
    returnFromPrint_ = false;
}

void DocumentEntryPage::btnPrintClick() {
    printDocumentUnderEntry(false);
}

void DocumentEntryPage::btnPreviewClick() {
    printDocumentUnderEntry(true);
}

} // namespace forms
