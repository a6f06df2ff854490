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

DocumentForm::DocumentForm(const business::DocumentKind& kind, DocumentTexts texts, DocumentColumns columns,
                           QWidget* parent)
    : ui::FormBase(parent, Kind::List), kind_(kind), texts_(std::move(texts)), columns_(std::move(columns)),
      holdKey_(business::newHoldKey()) {
    adoptKind();
    for (db::Query* query : {&Q_Lines, &Q_FollowUp, &Q_FollowUpLines})
        query->setConnection(&schema::database());
    build();
    showWarehouseBox();
}

DocumentForm::~DocumentForm() {
    // The lines a window leaves stay for the operator's next window to take over.
    try {
        if (!heldNumber_.isEmpty() && schema::database().isOpen()) {
            db::Transaction tx(schema::database());
            business::releaseHolds(holdKey_);
            tx.commit();
        }
    } catch (const std::exception&) {
        // The program is ending: a hold left behind costs one number.
    }
}

void DocumentForm::adoptKind() {
    // The rows of a document without a header table are its lines.
    if (kind_.singleTable && kind_.lines.isEmpty()) {
        kind_.lines = kind_.header;
        kind_.lineNumber = kind_.number;
    }
    if (columns_.warehouses.isEmpty() && !kind_.warehouse.isEmpty() && columns_.warehouseBox)
        columns_.warehouses << kind_.warehouse;
}

void DocumentForm::showWarehouseBox() {
    comCk->setVisible(columns_.warehouseBox);
    for (QLabel* label : headerArea_->findChildren<QLabel*>())
        if (label->text() == "仓库：") label->setVisible(columns_.warehouseBox);
}

QDate DocumentForm::today() const {
    return today_.isValid() ? today_ : QDate::currentDate();
}

QDate DocumentForm::billDate() const {
    return dateCg->date();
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

    // Entry tab.
    cxTab1 = new QWidget;
    cxTab1->setObjectName("cxTab1");
    // The header, the commands and the barcode panel sit close together: the lines grid
    // below them takes what they leave.
    auto* entry = new QVBoxLayout(cxTab1);
    entry->setContentsMargins(6, 4, 6, 4);
    entry->setSpacing(3);
    headerArea_ = new QWidget(cxTab1);
    auto* header = new QGridLayout(headerArea_);
    header->setContentsMargins(0, 0, 0, 0);
    header->setVerticalSpacing(2);
    lblBillNo = new QLabel(headerArea_);
    lblBillNo->setObjectName("lblBillNo");
    lblBillNo->setStyleSheet("color: red;");
    dateCg = makeDocumentDateEdit(headerArea_, "dateCg");
    dateCg->installEventFilter(this);
    comCk = new QComboBox(headerArea_);
    comCk->setObjectName("comCk");
    comUser = new QComboBox(headerArea_);
    comUser->setObjectName("comUser");
    btnUser = ui::makeButton(headerArea_, "...", "btnUser");
    tnote = ui::makeCodeEdit(headerArea_, "tnote", 100);
    btnDjbz = ui::makeButton(headerArea_, "...", "btnDjbz");
    for (QPushButton* more : {btnUser, btnDjbz})
        more->setFixedWidth(more->fontMetrics().horizontalAdvance("......") + 12);
    btnDjbz->hide();
    header->addWidget(new QLabel("单号："), 0, 0);
    header->addWidget(lblBillNo, 0, 1);
    header->addWidget(new QLabel("日期："), 0, 2);
    header->addWidget(dateCg, 0, 3);
    header->addWidget(new QLabel("仓库："), 1, 0);
    header->addWidget(comCk, 1, 1);
    header->addWidget(new QLabel("经办人："), 1, 2);
    auto* handlerRow = new QHBoxLayout;
    handlerRow->addWidget(comUser, 1);
    handlerRow->addWidget(btnUser);
    header->addLayout(handlerRow, 1, 3);
    header->addWidget(new QLabel("备         注："), 2, 0);
    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(tnote, 1);
    noteRow->addWidget(btnDjbz);
    header->addLayout(noteRow, 2, 1, 1, 3);
    entry->addWidget(headerArea_);

    btnAdd = ui::makeButton(cxTab1, "添加商品(F2)", "btnAdd");
    btnModi = ui::makeButton(cxTab1, "修改", "btnModi");
    btnDel = ui::makeButton(cxTab1, "删除", "btnDel");
    btnPrint = makeMenuButton(cxTab1, "打印", "btnPrint");
    btnPrint->menu()->addAction("打印单据(&W)", this, [this] { btnPrintClick(); });
    btnPrint->menu()->addAction("预览单据(&X)", this, [this] { btnPreviewClick(); });
    btnImportExport = makeMenuButton(cxTab1, "导入、导出", "btnImportExport");
    btnImportExport->hide();
    btnOK = ui::makeButton(cxTab1, "保存(F5)", "btnOK");
    btnExit = ui::makeButton(cxTab1, "退出(Esc)", "btnExit");
    auto* commands = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{btnAdd, btnModi, btnDel, btnPrint, btnImportExport})
        commands->addWidget(w);
    commands->addStretch();
    commands->addWidget(btnOK);
    commands->addWidget(btnExit);
    entry->addLayout(commands);
    gridLines = new ui::Grid(cxTab1);
    gridLines->setObjectName("gridLines");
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
    auto* barcodeMenu = makeMenuButton(barcodePanel, "▼", "btnBarcodeMenu");
    actNoRepeat = barcodeMenu->menu()->addAction("同一条码不能重复添加商品(&Y)");
    actNoRepeat->setCheckable(true);
    actOpenEditor = barcodeMenu->menu()->addAction("添加完商品后打开修改窗口(&Z)");
    actOpenEditor->setCheckable(true);
    barcodeMenu->menu()->addAction("隐藏条码输入面板(&X)", this, [this] { setBarcodePanelVisible(false); });
    barcodeRow->addWidget(barcodeMenu);
    entry->addWidget(barcodePanel);

    // The entry grid's menu: the commands above and the barcode panel.
    gridLines->setContextMenuPolicy(Qt::NoContextMenu);
    linesMenu = new QMenu(this);
    linesMenu->addAction("增加商品(&W)", this, [this] { btnAddClick(); });
    linesMenu->addAction("修改商品(&X)", this, [this] { btnModiClick(); });
    linesMenu->addAction("删除商品(&Y)", this, [this] { btnDelClick(); });
    actPrintLines = linesMenu->addMenu("打印单据(&Z)")->menuAction();
    actPrintLines->menu()->addAction("打印单据(&Y)", this, [this] { btnPrintClick(); });
    actPrintLines->menu()->addAction("预览单据(&Z)", this, [this] { btnPreviewClick(); });
    actBarcodePanel = linesMenu->addAction("隐藏条码输入面板(&T)", this,
                                           [this] { setBarcodePanelVisible(!barcodePanelVisible()); });
    connect(gridLines, &ui::Grid::rightClicked, this, [this](const QPoint& at) { linesMenu->popup(at); });
    connect(gridLines, &ui::Grid::rowActivated, this, [this](int) { btnModiClick(); });
    cxTab->addTab(cxTab1, texts_.entryTab);

    // Pending tab.
    cxTab->addTab(cxTab2, texts_.pendingTab);

    // Query tab.
    cxTab->addTab(cxTab3, texts_.queryTab);
    if (texts_.queryTab.isEmpty()) cxTab->setTabVisible(2, false);

    // Handlers.
    connect(btnAdd, &QPushButton::clicked, this, &DocumentForm::btnAddClick);
    connect(btnModi, &QPushButton::clicked, this, &DocumentForm::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &DocumentForm::btnDelClick);
    connect(btnOK, &QPushButton::clicked, this, &DocumentForm::btnOKClick);
    connect(btnUser, &QPushButton::clicked, this, &DocumentForm::btnUserClick);
    connect(btnDjbz, &QPushButton::clicked, this, &DocumentForm::btnDjbzClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(dateCg, &QDateEdit::dateChanged, this, [this] {
        if (filling_) return;
        dateCgChange();
        if (renumbersOnEachDateChange()) dateCgExit();
    });
    connect(dateCg->calendarWidget(), &QCalendarWidget::clicked, this, [this] { dateCgCloseUp(); });
    connect(tBarcode, &QLineEdit::returnPressed, this, &DocumentForm::tBarcodeEnter);
    connect(cxTab, &QTabWidget::currentChanged, this, [this](int index) {
        if (filling_) return;
        if (index == 1) pendingPage_->shown();
        if (index == 2) queryPage_->shown();
        if (index > 2) extraTabShown(index);
    });

    // F5 saves from every tab; F2 adds goods on the entry tab and queries on the others.
    bindKey(Qt::Key_F5, [this] {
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

void DocumentForm::setKind(const business::DocumentKind& kind, DocumentTexts texts, DocumentColumns columns) {
    if (lineCount() > 0 && !keepsLeftoverLines()) moveOperatorLines(billNo_, QString());
    kind_ = kind;
    texts_ = std::move(texts);
    columns_ = std::move(columns);
    adoptKind();
    showWarehouseBox();
    setWindowTitle(texts_.caption);
    cxTab->setTabText(0, texts_.entryTab);
    cxTab->setTabText(1, texts_.pendingTab);
    cxTab->setTabText(2, texts_.queryTab);
    initTab();
    applyRights();
}

FollowUpTab& DocumentForm::addFollowUpTab(const QString& caption, const QString& keyCaption) {
    followUp_ = std::make_unique<FollowUpTab>();
    FollowUpTab& t = *followUp_;
    t.tab = new QWidget;
    t.tab->setObjectName("cxTab4");
    auto* layout = new QVBoxLayout(t.tab);
    auto* row = new QHBoxLayout;
    t.from = makeDocumentDateEdit(t.tab, "date41");
    t.to = makeDocumentDateEdit(t.tab, "date42");
    t.shortcuts = makeMenuButton(t.tab, "▼", "btnMenu4");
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
    const int index = cxTab->addTab(t.tab, caption);
    const ui::DateRange range = ui::openingRange(today());
    t.from->setDate(range.begin);
    t.to->setDate(range.end);
    // The shortcuts set this tab's period and run its query.
    const QList<ui::DateShortcut>& shortcuts = ui::dateShortcuts();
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

void DocumentForm::setNoteTextsOffered(bool offered) {
    btnDjbz->setVisible(offered);
}

void DocumentForm::setBarcodePanelOffered(bool offered, bool noRepeatOption) {
    barcodeOffered_ = offered;
    actNoRepeat->setVisible(noRepeatOption);
    actBarcodePanel->setVisible(offered);
    barcodePanel->setVisible(offered);
}

void DocumentForm::setBehaviour(const DocumentBehaviour& behaviour) {
    behaviour_ = behaviour;
    tnote->setMaxLength(behaviour_.noteLength);
}

// ---- activation and a new document ----

void DocumentForm::FormActivate() {
    if (returnFromPrint_) {
        returnFromPrint_ = false;
        return;
    }
    btnOK->setEnabled(true);
    dateEntryState_ = 0;
    filling_ = true;
    cxTab->setCurrentIndex(startsOnPendingTab(business::session().pickerCaller == "yyfx") ? 1 : 0);
    // The first opening starts on today; later openings keep the date initTab leaves, unless
    // the kind dates each opening today.
    if (!dateShownOnce_ || behaviour_.todayAtEachOpening) dateCg->setDate(today());
    dateShownOnce_ = true;
    fillHandlerCombo();
    fillWarehouseCombo(comCk, false);
    filling_ = false;
    // The shared dialogs fill the boxes of the tag they were opened with.
    ui::registerCallerBox(dialogTag(), ui::CallerBox::Handler, comUser);
    ui::registerCallerBox(dialogTag(), ui::CallerBox::Note, tnote);
    fillDefaults();
    initTab();
    applyRights();
    setFormats();
    if (cxTab->currentIndex() == 1) pendingPage_->shown();
}

void DocumentForm::fillHandlerCombo() {
    forms::fillUserCombo(comUser, columns_.handlerRole, QString());
    if (comUser->count() > 0) comUser->setCurrentIndex(0);
}

void DocumentForm::initTab() {
    if (returnFromPrint_) {
        returnFromPrint_ = false;
        return;
    }
    // The pending tab, or the entry tab for the business analysis form; showing the pending tab
    // lists its documents.
    cxTab->setCurrentIndex(startsOnPendingTab(business::session().pickerCaller == "yyfx") ? 1 : 0);
    filling_ = true;
    btnModi->hide();
    btnDel->hide();
    btnPrint->hide();
    tnote->clear();
    queryPage_->setQueryFilters({});
    business::session().pickerCaller.clear();
    // "上单日期" keeps the date of the document saved last.
    if (!behaviour_.billDateSetting || business::systemParams().cs_djrq == "0") dateCg->setDate(today());
    lastDateText_ = documentDateText(billDate());
    filling_ = false;
    giveUpNumber();
    // An entry that no window holds any more (its window closed, or its program ended without
    // closing it) comes back with its number and date before a new number is given.
    const QString leftover = takeOverLeftoverEntry();
    if (!leftover.isEmpty()) {
        const QDate day = QDate::fromString("20" + leftover.mid(kind_.prefix.size(), 6), "yyyyMMdd");
        filling_ = true;
        if (day.isValid()) dateCg->setDate(day);
        lastDateText_ = documentDateText(billDate());
        filling_ = false;
        showNumber(leftover);
    } else {
        showNumber(business::getNextBillNoByDate(kind_.header, kind_.number, kind_.prefix,
                                                 documentDateText(billDate())));
    }
    if (!keepsLeftoverLines()) {
        db::Transaction tx(schema::database());
        schema::database().exec(db::Statement(
            QString("delete from %1 where %2=? and a_name=?").arg(kind_.lines, kind_.lineNumber),
            {billNo_, business::session().a_name}));
        moveFollowingRows(billNo_, QString(), true);
        tx.commit();
    }
    openGridViewData();
    const QString defaultWarehouse = business::getDefaultWarehouseName();
    const int found = comCk->findText(defaultWarehouse);
    comCk->setCurrentIndex(found >= 0 ? found : (comCk->count() > 0 ? 0 : -1));
    comCk->setEnabled(true);
    btnOK->setEnabled(true);
    if (barcodeOffered_) {
        setBarcodePanelVisible(true);
        tBarcode->setFocus();
    }
    entryPrepared();
}

void DocumentForm::showNumber(const QString& number) {
    billNo_ = number;
    lblBillNo->setText(number);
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
    const bool canRedate = business::billDateChangeRefusal().isEmpty();
    btnModiDate->setEnabled(canRedate);
    for (QAction* action : pendingMenu->actions()) {
        if (action->text().startsWith("更改日期")) action->setEnabled(canRedate);
        if (action->text().startsWith("删除单据")) action->setEnabled(canDelete);
    }
    btnPrint2->setEnabled(business::holdsPendingListPrintRight(kind_));
    btnPrint3->setEnabled(business::holdsPrintRight(kind_));
    actPrintLines->setEnabled(!business::isOn(params.cs_bcqdy));
}

void DocumentForm::setGridColumns(const DocumentGrids& grids) {
    grids_ = grids;
    // Declared before any rows arrive, so that the grids show these columns only.
    showColumns(gridLines, grids_.lines);
    pendingPage_->applyDeclaredColumns();
    queryPage_->applyDeclaredColumns();
}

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
    Q_UNUSED(number)
    return own ? QString(" and l.a_name=?") : QString();
}

db::Statement DocumentForm::linesStatement(const QString& number, bool ownLinesOnly) const {
    db::Statement select(QString("select l.*, g.g_name, g.g_jm, g.gg_name, g.color_name from %1 l "
                                 "left join jxc_goods g on g.g_sn=l.g_sn where l.%2=?")
                                 .arg(kind_.lines, kind_.lineNumber) +
                             lineFilter(number, ownLinesOnly) + " order by l.id",
                         {number});
    if (ownLinesOnly) select.bind(business::session().a_name);
    return select;
}

void DocumentForm::openGridViewData() {
    readEntryLines();
    linesReread();
}

void DocumentForm::readEntryLines() {
    Q_Lines.setStatement(linesStatement(billNo_, true));
    Q_Lines.open();
    gridLines->refresh();
    showColumns(gridLines, grids_.lines);
    setButtons();
}

int DocumentForm::lineCount() const {
    return Q_Lines.isOpen() ? Q_Lines.recordCount() : 0;
}

void DocumentForm::setButtons() {
    const bool has = lineCount() > 0;
    btnModi->setVisible(has);
    btnDel->setVisible(has);
    btnPrint->setVisible(has && !business::isOn(business::systemParams().cs_bcqdy));
    if (!has) comCk->setEnabled(true);
}

business::NumberHolder DocumentForm::holder() const {
    return business::windowHolder(holdKey_);
}

business::NumberTables DocumentForm::numberTables() const {
    return business::numberTablesOf(kind_);
}

bool DocumentForm::ownsLinesOf(const QString& number) const {
    return !number.isEmpty() &&
           (number == heldNumber_ || business::numberIsFree(numberTables(), number, holder()));
}

void DocumentForm::giveUpNumber() {
    if (heldNumber_.isEmpty()) return;
    db::Transaction tx(schema::database());
    business::releaseHolds(holdKey_);
    tx.commit();
    heldNumber_.clear();
}

QString DocumentForm::takeOverLeftoverEntry() {
    db::Transaction tx(schema::database());
    business::releaseOrphanedHolds();
    QString number = business::leftoverEntry(numberTables(), holder());
    if (!number.isEmpty() && keepsLeftoverLines()) {
        number = business::takeNumber(numberTables(), number, documentDateText(billDate()), holder());
        heldNumber_ = number;
    } else {
        // A form that keeps no lines between its documents removes the ones left behind.
        for (int guard = 0; !number.isEmpty() && guard < 1000; ++guard) {
            schema::database().exec(db::Statement(
                QString("delete from %1 where %2=? and a_name=?").arg(kind_.lines, kind_.lineNumber),
                {number, business::session().a_name}));
            moveFollowingRows(number, QString(), true);
            number = business::leftoverEntry(numberTables(), holder());
        }
        number.clear();
    }
    tx.commit();
    return number;
}

QString DocumentForm::numberForNewLines() {
    // A number this window took stays its own until it saves or drops the lines.
    if (!billNo_.isEmpty() && billNo_ == heldNumber_) return billNo_;
    db::Transaction tx(schema::database());
    const QString number =
        business::takeNumber(numberTables(), billNo_, documentDateText(billDate()), holder());
    tx.commit();
    heldNumber_ = number;
    showNumber(number);
    return number;
}

qlonglong DocumentForm::insertLine(const QList<QPair<QString, QVariant>>& values) {
    db::Transaction tx(schema::database());
    const QString number = numberForNewLines();
    QStringList names{kind_.lineNumber, "a_name"};
    QVariantList bound{number, business::session().a_name};
    for (const auto& [column, value] : values) {
        names << column;
        bound << value;
    }
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << "?";
    schema::database().exec(db::Statement(
        QString("insert into %1 (%2) values (%3)").arg(kind_.lines, names.join(", "), marks.join(", ")),
        bound));
    const qlonglong id = schema::database().lastInsertId();
    tx.commit();
    return id;
}

void DocumentForm::linesWritten(bool fromPicker) {
    openGridViewData();
    if (fromPicker && lineCount() > 0) comCk->setEnabled(false);
}

void DocumentForm::btnAddClick() {
    if (!columns_.warehouses.isEmpty() && comCk->count() == 0) {
        ui::showRefusal("请添加仓库信息！");
        return;
    }
    openGoodsPicker(Target::Entry);
}

void DocumentForm::btnModiClick() {
    const int row = gridLines->focusedRow();
    if (row < 0) return;
    openLineEditor(Target::Entry, Q_Lines.data().valueAt(row, Q_Lines.data().columnIndex("id")).toLongLong());
}

void DocumentForm::deleteLine(qlonglong id) {
    db::Transaction tx(schema::database());
    deleteFollowingRowsOfLine(id);
    schema::database().exec(db::Statement(QString("delete from %1 where id=?").arg(kind_.lines), {id}));
    tx.commit();
}

void DocumentForm::btnDelClick() {
    const int row = gridLines->focusedRow();
    if (row < 0) return;
    if (!ui::askYesNo(texts_.deleteLineQuestion)) return;
    deleteLine(Q_Lines.data().valueAt(row, Q_Lines.data().columnIndex("id")).toLongLong());
    openGridViewData();
}

QString DocumentForm::callerTag(Target target) const {
    const QString base = kind_.prefix.toLower();
    return target == Target::Entry ? base : base + "sh";
}

QString DocumentForm::goodsCaller(Target target) const {
    return target == Target::Entry ? behaviour_.goodsCaller : behaviour_.goodsCaller + "sh";
}

void DocumentForm::openLineDialog(Target target, const QString& form, SessionValues values) {
    const QString number = target == Target::Pending ? pendingNumber() : QString();
    {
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

qlonglong DocumentForm::addBarcodeLine(const QString& code) {
    Q_UNUSED(code)
    ui::showInfo(ui::missingFormMessage(kind_.prefix + " barcode lookup"));
    return 0;
}

void DocumentForm::btnUserClick() {
    // The handler picker refills the box registered under the form's dialog tag, which is set
    // while it is open.
    business::DialogScope scope{{&business::Session::pickerCaller, dialogTag()}};
    ui::openForm("TF_User2");
}

void DocumentForm::btnDjbzClick() {
    // The note texts write into the note field registered under the same tag.
    business::DialogScope scope{{&business::Session::pickerCaller, dialogTag()}};
    ui::openForm("TF_Djbz");
}

// ---- layout ----

void DocumentForm::resizeEvent(QResizeEvent* event) {
    ui::FormBase::resizeEvent(event);
    const int lower = ui::LowerPanelRule{}.gridHeight(event->size().height());
    gridPendingLines->setFixedHeight(lower);
    queryPage_->setLowerHeight(lower);
    if (followUp_) followUp_->lower->setFixedHeight(lower);
}

// ---- the barcode panel ----

bool DocumentForm::barcodePanelVisible() const {
    return !barcodePanel->isHidden();
}

void DocumentForm::setBarcodePanelVisible(bool visible) {
    barcodePanel->setVisible(visible && barcodeOffered_);
    actBarcodePanel->setText(barcodePanelVisible() ? "隐藏条码输入面板(&T)" : "显示条码输入面板(&T)");
}

bool DocumentForm::lineAlreadyAdded(const QString& code) const {
    // The code is the goods code or a barcode of the goods, or of the line's own unit; with
    // auxiliary units on, also a unit's barcode or an extra barcode of the goods.
    QString sql = QString("select count(*) from %1 where %2=? and (g_sn=? or g_sn in "
                          "(select g_sn from jxc_goods where g_sptm=?)")
                      .arg(kind_.lines, kind_.lineNumber);
    QVariantList values{billNo_, code, code};
    if (business::isOn(business::systemParams().cs_fzdw)) {
        sql += " or g_sn in (select g_sn from jxc_goodsdw where g_sptm=?)"
               " or g_sn in (select g_sn from jxc_goodstm where g_sptm=?)";
        values << code << code;
    }
    if (!columns_.lineBarcode.isEmpty()) {
        sql += QString(" or %1=?").arg(columns_.lineBarcode);
        values << code;
    }
    return schema::database().select(db::Statement(sql + ")", values)).valueAt(0, 0).toInt() > 0;
}

void DocumentForm::tBarcodeEnter() {
    const QString code = tBarcode->text().trimmed();
    if (code.isEmpty()) return;
    if (actNoRepeat->isVisible() && actNoRepeat->isChecked() && lineAlreadyAdded(code)) {
        ui::showRefusal("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！");
        tBarcode->clear();
        return;
    }
    const qlonglong id = addBarcodeLine(code);
    // A code that added nothing stays in the box to be corrected.
    if (id <= 0) return;
    tBarcode->clear();
    openGridViewData();
    if (actOpenEditor->isChecked()) openLineEditor(Target::Entry, id);
}

// ---- the date of the document under entry ----

QDate DocumentForm::askedDate() const {
    return dateCg->date();
}

void DocumentForm::dateCgChange() {
    if (behaviour_.renumberOnDateChange) {
        renumberForDate();
        return;
    }
    if (dateEntryState_ != 0) return;
    const QString chosen = documentDateText(askedDate());
    const QString now = documentDateText(today());
    if (chosen <= now) return;
    const bool yes = ui::askYesNo("您选择的日期：" + chosen + "，" + "\r\n\r\n" + "大于计算机的当前日期：" +
                                  now + "，" + "\r\n\r\n" + "确认继续吗？");
    if (yes) {
        dateEntryState_ = 2;
    } else {
        dateEntryState_ = 1;
        filling_ = true;
        dateCg->setDate(today());
        filling_ = false;
    }
}

void DocumentForm::renumberForDate() {
    const QString chosen = documentDateText(askedDate());
    const QString now = documentDateText(today());
    const auto restore = [this](const QString& date, const QString& number) {
        filling_ = true;
        dateCg->setDate(QDate::fromString(date, documentDateFormat));
        filling_ = false;
        showNumber(number);
    };
    if (chosen > now && !ui::askYesNo("您选择的日期：" + chosen + "，" + "\r\n\r\n" +
                                      "大于计算机的当前日期：" + now + "，" + "\r\n\r\n" + "确认继续吗？")) {
        restore(lastDateText_, billNo_);
        return;
    }
    if (chosen == lastDateText_) return;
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
    openGridViewData();
}

void DocumentForm::dateCgCloseUp() {
    if (behaviour_.renumberOnDateChange) return;
    if (dateEntryState_ == 1) {
        filling_ = true;
        dateCg->setDate(today());
        filling_ = false;
    }
    dateEntryState_ = 0;
}

void DocumentForm::dateCgExit() {
    if (dateEntryState_ == 1) {
        filling_ = true;
        dateCg->setDate(today());
        filling_ = false;
    }
    dateEntryState_ = 0;
    const QString date = documentDateText(billDate());
    // Leaving the field without choosing another date changes nothing.
    if (date == lastDateText_) return;
    renumberTo(date);
    lastDateText_ = date;
    openGridViewData();
}

void DocumentForm::renumberTo(const QString& date) {
    const QString proposed = business::getNextBillNoByDate(kind_.header, kind_.number, kind_.prefix, date);
    db::Transaction tx(schema::database());
    QString number = proposed;
    // Only lines of a number this window holds, or may take over, go with it.
    if (lineCount() > 0 && ownsLinesOf(billNo_)) {
        number = business::takeNumber(numberTables(), proposed, date, holder());
        moveOperatorLines(billNo_, number);
        heldNumber_ = number;
    } else if (!heldNumber_.isEmpty()) {
        business::releaseHolds(holdKey_);
        heldNumber_.clear();
    }
    tx.commit();
    showNumber(number);
}

void DocumentForm::moveOperatorLines(const QString& from, const QString& to) {
    db::Transaction tx(schema::database());
    if (to.isEmpty()) {
        schema::database().exec(db::Statement(
            QString("delete from %1 where %2=? and a_name=?").arg(kind_.lines, kind_.lineNumber),
            {from, business::session().a_name}));
        if (from == heldNumber_) business::releaseHolds(holdKey_);
    } else
        schema::database().exec(db::Statement(
            QString("update %1 set %2=? where %2=? and a_name=?").arg(kind_.lines, kind_.lineNumber),
            {to, from, business::session().a_name}));
    moveFollowingRows(from, to, true);
    tx.commit();
    if (to.isEmpty() && from == heldNumber_) heldNumber_.clear();
}

bool DocumentForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dateCg && event->type() == QEvent::FocusOut && !filling_ &&
        !behaviour_.renumberOnDateChange)
        dateCgExit();
    return ui::FormBase::eventFilter(watched, event);
}

// ---- the save ----

QString DocumentForm::stockWarehouse() const {
    return ui::comboCode(comCk);
}

QString DocumentForm::negativeStockText(const QString& number) {
    // Only a kind whose check takes goods out is measured at the save; a kind that brings goods
    // in carries its comparison for the cancel of its check.
    if (!kind_.checkTakesStock) return QString();
    return business::checkNegativeStock(number, stockWarehouse(), kind_.prefix);
}

void DocumentForm::writeHeader(const QString& number) {
    const QString operatorColumn = kind_.operatorName.isEmpty() ? QString("a_name") : kind_.operatorName;
    QList<QPair<QString, QVariant>> values{
        {kind_.number, number},     {kind_.date, documentDateText(billDate())},
        {kind_.status, 0},          {operatorColumn, business::session().a_name},
        {kind_.checker, QString()}, {kind_.checkDate, QString()},
    };
    if (!columns_.handler.isEmpty()) values << qMakePair(columns_.handler, QVariant(ui::comboCode(comUser)));
    if (!columns_.note.isEmpty()) {
        const QString note = tnote->text().trimmed();
        values << qMakePair(
            columns_.note,
            QVariant(behaviour_.noteNormalised ? business::cleanInputKeepBrackets(note) : note));
    }
    if (!columns_.warehouses.isEmpty())
        values << qMakePair(columns_.warehouses.first(), QVariant(ui::comboCode(comCk)));
    values << headerValues();
    if (kind_.singleTable) {
        // Every row of the number carries the header, whoever added it.
        QStringList assignments;
        QVariantList bound;
        for (const auto& [column, value] : values) {
            // Each row keeps the operator who added it.
            if (column.isEmpty() || column == kind_.number || column == operatorColumn) continue;
            assignments << column + "=?";
            bound << value;
        }
        bound << number;
        schema::database().exec(db::Statement(
            QString("update %1 set %2 where %3=?").arg(kind_.header, assignments.join(", "), kind_.number),
            bound));
        return;
    }
    QStringList names;
    QStringList marks;
    QVariantList bound;
    for (const auto& [column, value] : values) {
        if (column.isEmpty()) continue;
        names << column;
        marks << "?";
        bound << value;
    }
    schema::database().exec(db::Statement(
        QString("insert into %1 (%2) values (%3)").arg(kind_.header, names.join(", "), marks.join(", ")),
        bound));
}

void DocumentForm::btnOKClick() {
    // 1. The entry in the kind's order; the lines are read again, the amounts stay as entered.
    readEntryLines();
    linesRereadUnchanged();
    if (lineCount() == 0) {
        ui::showRefusal(texts_.noLines);
        return;
    }
    const QString refusal = entryRefusal();
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    if (!confirmBeforeStockTest()) return;
    QString number = billNo_;
    // 2. The negative-stock test.
    const QString shortage = negativeStockText(number);
    if (!shortage.isEmpty()) {
        if (!business::isOn(business::systemParams().cs_kc)) {
            ui::showRefusal(shortage);
            return;
        }
        if (!ui::askYesNo(shortage)) return;
    }
    const bool shortageAsked = !shortage.isEmpty();
    if (!confirmBeforeSave()) return;
    // 3. The question the check-on-save setting chooses.
    const bool direct = checkOnSave();
    if (!ui::askYesNo(direct ? texts_.directCheckQuestion : texts_.pendingQuestion)) return;
    // 4. No second save while this one runs.
    btnOK->setEnabled(false);
    QApplication::processEvents();
    // 5. and 6. The header, and the pending document's log row, in one transaction.
    try {
        db::Transaction tx(schema::database());
        // The number is tested and the header written in one transaction: another window may
        // have saved under it, or hold it, since the lines were written.
        const bool ownLines = ownsLinesOf(number);
        number = business::takeNumber(numberTables(), number, documentDateText(billDate()), holder());
        if (number != billNo_) {
            if (ownLines) moveOperatorLines(billNo_, number);
            showNumber(number);
        }
        writeHeader(number);
        business::releaseHolds(holdKey_);
        afterHeaderWritten(number);
        if (!direct || logsPendingSaveAlways())
            business::writeLog(kind_.logSavePending + number +
                               (texts_.savedLogUnit.isEmpty()
                                    ? QString()
                                    : "，共" + QString::number(lineCount()) + texts_.savedLogUnit));
        tx.commit();
        heldNumber_.clear();
    } catch (...) {
        btnOK->setEnabled(true);
        throw;
    }
    if (direct) {
        // The document is saved whatever its check does: a failing check leaves it pending and
        // the form goes on with the next document, so that it is not saved twice.
        shortageAskedFor_ = shortageAsked ? number : QString();
        checkingSaved_ = number;
        try {
            checkDocument(number);
        } catch (...) {
            shortageAskedFor_.clear();
            checkingSaved_.clear();
            initTab();
            throw;
        }
        shortageAskedFor_.clear();
        checkingSaved_.clear();
    }
    // 7. and 8.
    afterSave(number);
    initTab();
}

business::CheckResult DocumentForm::checkDocument(const QString& number, qlonglong headerId) {
    return business::checkBill(kind_, number, checkSteps(number, headerId));
}

business::CheckSteps DocumentForm::checkSteps(const QString& number, qlonglong headerId) const {
    return {.headerId = headerId,
            .shortageAsked = !number.isEmpty() && number == shortageAskedFor_,
            .atSave = checkingAtSave(number)};
}

bool DocumentForm::checkingAtSave(const QString& number) const {
    return !number.isEmpty() && number == checkingSaved_;
}

bool DocumentForm::FormCloseQuery() {
    if (!asksToSaveOnClose() || lineCount() == 0) return true;
    // Yes saves, No drops the operator's lines, closing the question keeps the form open.
    return ui::mayCloseUnsaved(
        "当前单据还未保存，是否保存？",
        [this] {
            btnOKClick();
            return true;
        },
        [this] { moveOperatorLines(billNo_, QString()); });
}

void DocumentForm::FormClose() {
    for (db::Query* query : {&Q_Lines, &Q_FollowUp, &Q_FollowUpLines})
        query->close();
    pendingPage_->closeQueries();
    queryPage_->closeQueries();
    // A contract made for a document that was not saved goes with it.
    const QString contract = business::session().dialogRef;
    if (behaviour_.contracts && !contract.isEmpty()) {
        db::Transaction tx(schema::database());
        business::deleteContract(contract);
        tx.commit();
        business::session().dialogRef.clear();
    }
}

// ---- printing ----

QString DocumentForm::documentTemplate() const {
    if (!business::systemParams().canSeeCostPrice && !kind_.templateWithoutCost.isEmpty())
        return kind_.templateWithoutCost;
    return kind_.templateWithCost;
}

QList<QPair<QString, QString>> DocumentForm::entryReportVariables() {
    return {{"jhDate", documentDateText(billDate())},
            {"uName", comUser->currentText()},
            {"ckName", comCk->currentText()},
            {"Note", tnote->text()}};
}

void DocumentForm::printDocumentUnderEntry(bool preview) {
    const QString refusal = printRefusal();
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    readEntryLines();
    linesRereadUnchanged();
    if (preview && lineCount() == 0) return;
    report::Report report;
    report.loadTemplate(documentTemplate());
    for (const auto& [name, value] : forms::withoutHiddenBillVariables(entryReportVariables(), kind_.prefix))
        report.setVariable(name, report::quoted(value));
    db::Statement lines = forms::openBillLines(billNo_, kind_.prefix);
    if (lines.sql.isEmpty()) lines = linesStatement(billNo_, false);
    const db::ResultSet rows = schema::database().select(lines);
    report.bindDataset(kind_.printDataset, rows);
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

void DocumentForm::btnPrintClick() {
    printDocumentUnderEntry(false);
}

void DocumentForm::btnPreviewClick() {
    printDocumentUnderEntry(true);
}

void DocumentForm::showDocumentPreview(const QString& number) {
    if (number.isEmpty()) return;
    // The number's own kind (a form of two kinds lists both); a kind that shares the form's
    // tables (the scrap on the return form) prints as itself.
    const business::DocumentKind& listed = kindOfNumber(number);
    const business::DocumentKind* own = business::documentKind(number);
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
    if (lines.sql.isEmpty()) lines = linesStatement(number, false);
    const db::ResultSet rows = schema::database().select(lines);
    report.bindDataset(printed.printDataset, rows);
    if (!printed.printType.isEmpty()) forms::printBill(report, number, printed.printType);
    report.showPreview();
}

void DocumentForm::exportGrid(ui::Grid* grid) {
    if (grid->shownRowCount() == 0) return;
    grid->exportWithDialog(texts_.caption);
}

// ---- the pending tab ----

QString DocumentForm::headerSelect() const {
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

bool DocumentForm::printAllowed() const {
    if (business::holdsPrintRight(kind_)) return true;
    ui::showRefusal("您没有权限进行打印！");
    return false;
}

bool DocumentForm::checkRightAllows(const business::DocumentKind& kind) const {
    const QString refusal = business::checkRightRefusal(kind);
    if (refusal.isEmpty()) return true;
    ui::showRefusal(refusal);
    return false;
}

} // namespace forms
