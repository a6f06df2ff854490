/*
 * Runs the tab that lists the documents still waiting for their check and works on the chosen one:
 * viewing, deleting, redating, checking and editing its lines. A search fills Q_Shdj for the upper
 * grid; the focused row gives the document number, and from it setShspList() fills Q_Shsp for the
 * lower grid. Services of the form come through frame_, variations of the kind through hooks_,
 * whose defaults shown here call back into the page. Deleting and redating run in a transaction
 * that first confirms the document is still pending, and the grids are read again afterwards.
 */
#include "forms/documentpendingpage.h"

#include "business/contracts.h"
#include "business/numbering.h"
#include "business/oplog.h"
#include "business/posting_common.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/texthelpers.h"
#include "forms/checkconfirm.h"
#include "forms/columns.h"
#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "platform/db/transaction.h"
#include "platform/report/report.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"

#include <QAction>
#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace forms {

// The button reaches checkAll() through this hook, not directly. The hooks that use pendingPage_
// work only once a page has been built on them, because the page's constructor sets it.
void DocumentPendingHooks::btnCheckAllClick() {
    pendingPage_->checkAll();
}

db::Statement DocumentPendingHooks::pendingStatement(const QString& keyword) const {
    return pendingPage_->keywordStatement(keyword);
}

// The default goes by the number alone and ignores the row, so rows that share a number show the
// same lines.
db::Statement DocumentPendingHooks::pendingLinesStatement(const QString& number, int pendingRow) const {
    Q_UNUSED(pendingRow)
    return pendingPage_->frame().linesStatement(number, false);
}

QString DocumentPendingHooks::pendingLinesCaption(const QString& number, int pendingRow) const {
    Q_UNUSED(pendingRow)
    return "单据编号：" + number;
}

QString DocumentPendingHooks::pendingDate(int row) const {
    return pendingPage_->listedDate(row);
}

void DocumentPendingHooks::checkPendingDocument(const QString& number, qlonglong headerId) {
    pendingPage_->askAndCheck(number, headerId);
}

DocumentPendingPage::DocumentPendingPage(DocumentFrame& frame, DocumentPendingHooks& hooks)
    : frame_(frame), hooks_(hooks) {
    hooks_.pendingPage_ = this;
    for (db::Query* query : {&Q_Shdj, &Q_Shsp})
        query->setConnection(&schema::database());
    build();
}

void DocumentPendingPage::build() {
    cxTab2 = new QWidget;
    cxTab2->setObjectName("cxTab2");
    auto* pending = new QVBoxLayout(cxTab2);
    auto* searchRow = new QHBoxLayout;
    searchRow_ = searchRow;
    tSearch = ui::makeCodeEdit(cxTab2, "tSearch", 64);
    btnSearch2 = ui::makeButton(cxTab2, "查询(F2)", "btnSearch2");
    searchRow->addWidget(tSearch, 1);
    searchRow->addWidget(btnSearch2);
    btnView2 = ui::makeButton(cxTab2, "查看单据", "btnView2");
    btnDelete2 = ui::makeButton(cxTab2, "删除单据", "btnDelete2");
    btnExit2 = ui::makeButton(cxTab2, "退出", "btnExit2");
    btnPrint2 = ui::makeButton(cxTab2, "打印", "btnPrint2");
    btnCheckAll = ui::makeButton(cxTab2, "审核全部", "btnCheckAll");
    btnExport2 = ui::makeButton(cxTab2, "导出", "btnExport2");
    btnModiDate = ui::makeButton(cxTab2, "更改日期", "btnModiDate");
    // The commands take a row of their own below the search, so that the tab fits a small screen.
    auto* pendingCommands = new QHBoxLayout;
    for (QPushButton* b : {btnView2, btnDelete2, btnExit2, btnPrint2, btnCheckAll, btnExport2, btnModiDate})
        pendingCommands->addWidget(b);
    pendingCommands->addStretch();
    pending->addLayout(searchRow);
    pending->addLayout(pendingCommands);
    gridPending = new ui::Grid(cxTab2);
    gridPending->setObjectName("gridPending");
    gridPending->setQuery(&Q_Shdj);
    pending->addWidget(gridPending, 1);
    lblPendingNo = new QLabel("单据编号：", cxTab2);
    lblPendingNo->setObjectName("lblPendingNo");
    pending->addWidget(lblPendingNo);
    gridPendingLines = new ui::Grid(cxTab2);
    gridPendingLines->setObjectName("gridPendingLines");
    gridPendingLines->setQuery(&Q_Shsp);
    pending->addWidget(gridPendingLines, 1);
    btnAdd2 = ui::makeButton(cxTab2, "新增商品", "btnAdd2");
    btnModi2 = ui::makeButton(cxTab2, "修改商品", "btnModi2");
    btnDel2 = ui::makeButton(cxTab2, "删除商品", "btnDel2");
    auto* pendingLineRow = new QHBoxLayout;
    for (QPushButton* b : {btnAdd2, btnModi2, btnDel2})
        pendingLineRow->addWidget(b);
    pendingLineRow->addStretch();
    pending->addLayout(pendingLineRow);
    pendingMenu = new QMenu(cxTab2);
    // The check item is kept in actCheck, so that arrangeMenu() can rename it and place it again
    // without making a new one.
    actCheck = pendingMenu->addAction("审核单据(&Y)", this, [this] { checkSelectedClick(); });
    pendingMenu->addAction("删除单据(&Z)", this, [this] { btnDelete2Click(); });
    connect(gridPending, &ui::Grid::rightClicked, this, [this](const QPoint& at) { pendingMenu->popup(at); });
    // Moving the focus reloads the lines, which keeps the lower grid and the line buttons on the
    // focused document.
    connect(gridPending, &ui::Grid::focusedRowChanged, this, [this](int) { setShspList(); });
    connect(gridPending, &ui::Grid::rowActivated, this, [this](int) { btnView2Click(); });
    connect(gridPendingLines, &ui::Grid::rowActivated, this, [this](int) { btnModi2Click(); });

    connect(btnExit2, &QPushButton::clicked, this, [this] { frame_.closeFrame(); });
    connect(btnSearch2, &QPushButton::clicked, this, &DocumentPendingPage::btnSearch2Click);
    connect(tSearch, &QLineEdit::returnPressed, this, &DocumentPendingPage::btnSearch2Click);
    connect(btnView2, &QPushButton::clicked, this, &DocumentPendingPage::btnView2Click);
    connect(btnDelete2, &QPushButton::clicked, this, &DocumentPendingPage::btnDelete2Click);
    connect(btnAdd2, &QPushButton::clicked, this, &DocumentPendingPage::btnAdd2Click);
    connect(btnModi2, &QPushButton::clicked, this, &DocumentPendingPage::btnModi2Click);
    connect(btnDel2, &QPushButton::clicked, this, &DocumentPendingPage::btnDel2Click);
    connect(btnModiDate, &QPushButton::clicked, this, &DocumentPendingPage::btnModiDateClick);
    connect(btnPrint2, &QPushButton::clicked, this, &DocumentPendingPage::btnPrint2Click);
    connect(btnExport2, &QPushButton::clicked, this, &DocumentPendingPage::btnExport2Click);
    connect(btnCheckAll, &QPushButton::clicked, this, [this] { hooks_.btnCheckAllClick(); });
}

const QList<ColumnSpec>& DocumentPendingPage::lineColumns() const {
    const DocumentGrids& grids = frame_.grids();
    return grids.pendingLines.isEmpty() ? grids.lines : grids.pendingLines;
}

void DocumentPendingPage::applyDeclaredColumns() {
    frame_.showColumns(gridPendingLines, lineColumns());
    frame_.showColumns(gridPending, frame_.grids().pending);
}

void DocumentPendingPage::closeQueries() {
    Q_Shdj.close();
    Q_Shsp.close();
}

// Builds the list query: headers of status 0, with the keyword looked for in the number, the note
// if the kind has one, and three columns of each warehouse. With a note and two warehouse columns
// that makes 1 + 1 + 6 = 8 searched columns.
db::Statement DocumentPendingPage::keywordStatement(const QString& keyword) const {
    const DocumentColumns& columns = frame_.columns();
    const business::DocumentKind& kind = frame_.kind();
    Conditions where;
    where.add("h." + kind.status + "=0");
    QStringList searched{"h." + kind.number};
    if (!columns.note.isEmpty()) searched << "h." + columns.note;
    for (int i = 0; i < columns.warehouses.size(); ++i) {
        // The aliases c0, c1 and so on must match those headerSelect() gives the joined
        // warehouses, in the order of columns.warehouses.
        const QString alias = QString("c%1").arg(i);
        searched << alias + ".ck_sn" << alias + ".ck_jm" << alias + ".ck_name";
    }
    where.keyword(searched, keyword);
    // With two warehouse columns the operator's restriction applies to the first alone; the second
    // is searched but does not limit the list.
    if (!columns.warehouses.isEmpty()) restrictToOperatorWarehouses(where, "h." + columns.warehouses.first());
    return where.statement(frame_.headerSelect(), " order by h." + kind.number);
}

void DocumentPendingPage::shown() {
    hooks_.pendingTabEntered();
    btnSearch2Click();
}

// Reloads the whole list and then the lines. Most actions on a document end here, so changes made
// by other programs show up too. pendingListShown() runs when the grid is filled but before the
// lines are loaded.
void DocumentPendingPage::btnSearch2Click() {
    Q_Shdj.setStatement(hooks_.pendingStatement(business::cleanInput(tSearch->text().trimmed())));
    Q_Shdj.open();
    gridPending->refresh();
    frame_.showColumns(gridPending, frame_.grids().pending);
    // The record count goes to the number column only when the declared columns have not given it
    // a summary already.
    if (ui::GridColumn* number = gridPending->column(frame_.kind().number))
        if (number->summary() == ui::Summary::None) number->setSummary(ui::Summary::Count, "记录数：0");
    hooks_.pendingListShown();
    setShspList();
}

// The column is looked up by the kind of the focused document's number, so row is expected to be
// the focused row. A closed query or a negative row gives an empty text.
QString DocumentPendingPage::listedDate(int row) const {
    if (!Q_Shdj.isOpen() || row < 0) return QString();
    return Q_Shdj.data().textAt(row, Q_Shdj.data().columnIndex(frame_.kindOfNumber(pendingNumber()).date));
}

// An empty result means that nothing is selected; the methods that change a document test for it
// before acting.
QString DocumentPendingPage::pendingNumber() const {
    const int row = gridPending->focusedRow();
    if (!Q_Shdj.isOpen() || row < 0) return QString();
    return Q_Shdj.data().textAt(row, Q_Shdj.data().columnIndex(frame_.kind().number));
}

// Brings the lower grid, its label and the three line buttons in line with the focused document.
// Without one the query is closed, so that no lines of an earlier document stay;
// pendingLinesShown() is called either way, then with an empty number.
void DocumentPendingPage::setShspList() {
    const QString number = pendingNumber();
    const bool has = !number.isEmpty();
    btnAdd2->setEnabled(has);
    btnModi2->setEnabled(has);
    btnDel2->setEnabled(has);
    if (!has) {
        Q_Shsp.close();
        gridPendingLines->refresh();
        lblPendingNo->setText("单据编号：");
        hooks_.pendingLinesShown(number);
        return;
    }
    const int row = gridPending->focusedRow();
    lblPendingNo->setText(hooks_.pendingLinesCaption(number, row));
    Q_Shsp.setStatement(hooks_.pendingLinesStatement(number, row));
    Q_Shsp.open();
    gridPendingLines->refresh();
    frame_.showColumns(gridPendingLines, lineColumns());
    hooks_.pendingLinesShown(number);
}

void DocumentPendingPage::btnView2Click() {
    frame_.showDocumentPreview(pendingNumber());
}

// The transaction starts only after the question is answered, so none is held open while the
// operator thinks. The list is reloaded after a refusal as well, since the document may have been
// checked or deleted meanwhile.
void DocumentPendingPage::btnDelete2Click() {
    const QString number = pendingNumber();
    if (number.isEmpty()) return;
    if (!ui::askYesNo(frame_.texts().deleteBillQuestion)) return;
    try {
        db::Transaction tx(schema::database());
        // Another program may have checked or deleted it while the question was open.
        business::requirePendingDocument(frame_.kindOfNumber(number), number);
        deletePendingRows(number);
        tx.commit();
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
    }
    btnSearch2Click();
}

// Opens no transaction of its own; btnDelete2Click() and deletePendingLine() call it within one.
// The contracts and the hook come first, while the header row can still be read.
void DocumentPendingPage::deletePendingRows(const QString& number) {
    const DocumentTexts& texts = frame_.texts();
    const business::DocumentKind& k = frame_.kindOfNumber(number);
    if (frame_.behaviour().contracts) deletePendingContracts(number);
    hooks_.pendingDocumentDeleted(number);
    schema::database().exec(db::Statement(
        QString("delete from %1 where %2=? and %3=0").arg(k.header, k.number, k.status), {number}));
    // The lines go with the last header of the number: a copy checked meanwhile keeps them.
    const db::ResultSet left = schema::database().select(
        db::Statement(QString("select count(*) from %1 where %2=?").arg(k.header, k.number), {number}));
    // With one pending and one checked header under the number, the delete above leaves a count of
    // 1 and the lines stay; with a single pending header the count is 0 and they go.
    if (left.valueAt(0, 0).toInt() == 0) {
        schema::database().exec(
            db::Statement(QString("delete from %1 where %2=?").arg(k.lines, k.lineNumber), {number}));
        frame_.moveFollowingRows(number, QString(), false);
    }
    if (texts.logsDeletion)
        business::writeLog((texts.deleteLog.isEmpty() ? k.logDelete : texts.deleteLog) + number);
}

// Must run before the headers are deleted, since the contract numbers are read from them. The
// distinct hands a contract over once even if several headers name it, and coalesce treats a null
// ht_sn like an empty one, so both are left out.
void DocumentPendingPage::deletePendingContracts(const QString& number) {
    const business::DocumentKind& k = frame_.kindOfNumber(number);
    const db::ResultSet contracts = schema::database().select(
        db::Statement(QString("select distinct ht_sn from %1 where %2=? and %3=0 and coalesce(ht_sn, '')<>''")
                          .arg(k.header, k.number, k.status),
                      {number}));
    for (int row = 0; row < contracts.recordCount(); ++row)
        business::deleteContract(contracts.textAt(row, 0));
}

// Runs the kind's follow-up to changed lines in a transaction and reloads only after the commit,
// so the list shows what was stored. focusPending() then returns to the same document, whose row
// may have moved.
void DocumentPendingPage::updateCheckShdjYfje() {
    const QString number = pendingNumber();
    if (number.isEmpty()) return;
    db::Transaction tx(schema::database());
    hooks_.pendingLinesChanged(number);
    tx.commit();
    focusPending(number);
}

void DocumentPendingPage::btnAdd2Click() {
    if (pendingNumber().isEmpty()) return;
    frame_.openGoodsPicker(DocumentFrame::Target::Pending);
    setShspList();
}

void DocumentPendingPage::btnModi2Click() {
    const int row = gridPendingLines->focusedRow();
    if (row < 0 || !Q_Shsp.isOpen()) return;
    frame_.openLineEditor(DocumentFrame::Target::Pending,
                          Q_Shsp.data().valueAt(row, Q_Shsp.data().columnIndex("id")).toLongLong());
    setShspList();
}

void DocumentPendingPage::btnDel2Click() {
    const DocumentTexts& texts = frame_.texts();
    const QString number = pendingNumber();
    const int row = gridPendingLines->focusedRow();
    if (number.isEmpty() || row < 0 || !Q_Shsp.isOpen()) return;
    if (!ui::askYesNo(texts.deletePendingLineQuestion.isEmpty() ? texts.deleteLineQuestion
                                                                : texts.deletePendingLineQuestion))
        return;
    const qlonglong id = Q_Shsp.data().valueAt(row, Q_Shsp.data().columnIndex("id")).toLongLong();
    const business::DocumentKind& k = frame_.kindOfNumber(number);
    try {
        db::Transaction tx(schema::database());
        // A line of a document another program checked meanwhile belongs to its posting.
        business::requirePendingDocument(k, number);
        deletePendingLine(k, number, id);
        tx.commit();
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        // After a refusal the document may be checked or gone, so the whole list is read again,
        // not just its lines.
        btnSearch2Click();
        return;
    }
    // deletePendingLine() has set the flag: when the header went with its last line the list must
    // be reloaded, otherwise the lines are enough.
    if (pendingHeaderGone_)
        btnSearch2Click();
    else
        setShspList();
}

// Expects an open transaction and a document confirmed as pending. Two lines show both roads:
// after the first deletion the count is 1 and pendingLinesChanged() runs; after the second it is 0
// and the pending header goes too.
void DocumentPendingPage::deletePendingLine(const business::DocumentKind& k, const QString& number,
                                            qlonglong id) {
    frame_.deleteFollowingRowsOfLine(id);
    schema::database().exec(db::Statement(QString("delete from %1 where id=?").arg(k.lines), {id}));
    const db::ResultSet left = schema::database().select(
        db::Statement(QString("select count(*) from %1 where %2=?").arg(k.lines, k.lineNumber), {number}));
    pendingHeaderGone_ = false;
    if (left.valueAt(0, 0).toInt() == 0) {
        // Both branches remove the pending header, but only deletePendingRows() also takes care of
        // contracts, the deletion hook and the log row.
        if (frame_.behaviour().lastLineDeletesDocument)
            deletePendingRows(number);
        else
            schema::database().exec(db::Statement(
                QString("delete from %1 where %2=? and %3=0").arg(k.header, k.number, k.status), {number}));
        pendingHeaderGone_ = true;
    } else {
        hooks_.pendingLinesChanged(number);
    }
}

// With a form name set, btnModiDateClick() opens that form in place of TF_ModiDate; an empty name
// keeps the usual dialog. The keyed flag decides whether the document number is passed in
// dialogKey.
void DocumentPendingPage::setHeaderDialog(const QString& form, const QString& caller, bool keyed) {
    headerDialog_ = form;
    headerDialogCaller_ = caller;
    headerDialogKeyed_ = keyed;
}

void DocumentPendingPage::addNote(const QString& text) {
    auto* note = new QLabel(text, cxTab2);
    note->setObjectName("lblPendingNote");
    cxTab2->layout()->addWidget(note);
}

// Rebuilds the menu in the order of items. If items holds no Check, actCheck stays alive outside
// the menu, so a holder of the pointer can still use it.
void DocumentPendingPage::arrangeMenu(const QList<QPair<PendingCommand, QString>>& items) {
    // The check item stays the one the rights enable.
    for (QAction* action : pendingMenu->actions()) {
        // The loop runs over the copy that actions() returned, so taking items out does not
        // disturb it. removeAction() does not delete an action, hence the deleteLater().
        pendingMenu->removeAction(action);
        if (action != actCheck) action->deleteLater();
    }
    for (const auto& [command, caption] : items) {
        switch (command) {
        case PendingCommand::Check:
            actCheck->setText(caption);
            pendingMenu->addAction(actCheck);
            break;
        case PendingCommand::View:
            pendingMenu->addAction(caption, this, [this] { btnView2Click(); });
            break;
        case PendingCommand::Delete:
            pendingMenu->addAction(caption, this, [this] { btnDelete2Click(); });
            break;
        case PendingCommand::ChangeDate:
            pendingMenu->addAction(caption, this, [this] { btnModiDateClick(); });
            break;
        case PendingCommand::Export:
            pendingMenu->addAction(caption, this, [this] { btnExport2Click(); });
            break;
        case PendingCommand::Print:
            pendingMenu->addAction(caption, this, [this] { btnPrint2Click(); });
            break;
        }
    }
}

// Meant to be called once, as each call makes a new menu and adds another rightClicked connection.
// The items copy their state from the buttons whenever the menu opens, because setShspList()
// switches only the buttons.
void DocumentPendingPage::arrangeLinesMenu() {
    pendingLinesMenu = new QMenu(gridPendingLines);
    QAction* add = pendingLinesMenu->addAction("增加商品(&X)", this, [this] { btnAdd2Click(); });
    QAction* modify = pendingLinesMenu->addAction("修改商品(&Y)", this, [this] { btnModi2Click(); });
    QAction* remove = pendingLinesMenu->addAction("删除商品(&Z)", this, [this] { btnDel2Click(); });
    connect(pendingLinesMenu, &QMenu::aboutToShow, this, [this, add, modify, remove] {
        add->setEnabled(btnAdd2->isEnabled());
        modify->setEnabled(btnModi2->isEnabled());
        remove->setEnabled(btnDel2->isEnabled());
    });
    connect(gridPendingLines, &ui::Grid::rightClicked, this,
            [this](const QPoint& at) { pendingLinesMenu->popup(at); });
}

// Gives the pending document another date and, if the dialog hands back another number, that
// number too. A header dialog set by the kind takes over the whole job. Otherwise the tables
// change only in the transaction at the end, after the right has been asked a second time.
void DocumentPendingPage::btnModiDateClick() {
    const QString refused = business::billDateChangeRefusal();
    if (!refused.isEmpty()) {
        ui::showRefusal(refused);
        return;
    }
    const QString number = pendingNumber();
    if (!headerDialog_.isEmpty()) {
        if (number.isEmpty()) return;
        {
            // The session values must be in place before openForm(), and the braces end the scope
            // before the list is reloaded.
            business::DialogScope scope{{&business::Session::dateDialogCaller, headerDialogCaller_}};
            if (headerDialogKeyed_) scope.set(&business::Session::dialogKey, number);
            ui::openForm(headerDialog_);
        }
        btnSearch2Click();
        return;
    }
    const int row = gridPending->focusedRow();
    if (number.isEmpty() || row < 0) return;
    const QString refusal = hooks_.redateRefusal(number);
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    // The date-change dialog: its number label "gldjh" and its date "dateCg" are handed the
    // document, and read back after it saved; the dialog itself changes no table.
    QDialog* dialog = ui::FormRegistry::instance().form("TF_ModiDate");
    QLabel* numberLabel = dialog ? dialog->findChild<QLabel*>("gldjh") : nullptr;
    QDateEdit* dateEdit = dialog ? dialog->findChild<QDateEdit*>("dateCg") : nullptr;
    if (!numberLabel || !dateEdit) {
        ui::openForm("TF_ModiDate"); // says that it is not there
        return;
    }
    const business::DocumentKind& k = frame_.kindOfNumber(number);
    // The first ten characters are the date part: 2024-03-05 00:00:00 becomes 2024-03-05, which
    // documentDateFormat can parse.
    const QString date = hooks_.pendingDate(row).left(10);
    numberLabel->setText(number);
    dateEdit->setDate(QDate::fromString(date, documentDateFormat));
    if (ui::showModal(*dialog) != QDialog::Accepted) return;
    QString newNumber = numberLabel->text();
    const QString newDate = documentDateText(dateEdit->date());
    if (newNumber.isEmpty() || newDate.isEmpty()) return;
    // The right may have been taken away while the dialog was open.
    const QString refusedNow = business::billDateChangeRefusal();
    if (!refusedNow.isEmpty()) {
        ui::showRefusal(refusedNow);
        return;
    }
    try {
        db::Transaction tx(schema::database());
        // Checked or deleted by another program while the dialog was open: its lines stay put.
        business::requirePendingDocument(k, number);
        // The document moves: its new number must hold nothing at all, a window's lines included.
        if (newNumber != number)
            newNumber = business::takeNumber(business::numberTablesOf(k), newNumber, newDate, {});
        // The old number comes last and selects the row; newNumber is by now what takeNumber()
        // returned, if the number changed. The lines and the following rows must move in the same
        // transaction, because the lines are found by the document's number.
        schema::database().exec(db::Statement(
            QString("update %1 set %2=?, %3=? where %2=? and %4=0").arg(k.header, k.number, k.date, k.status),
            {newNumber, newDate, number}));
        schema::database().exec(db::Statement(
            QString("update %1 set %2=? where %2=?").arg(k.lines, k.lineNumber), {newNumber, number}));
        frame_.moveFollowingRows(number, newNumber, false);
        tx.commit();
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
    }
    btnSearch2Click();
}

void DocumentPendingPage::btnPrint2Click() {
    const DocumentTexts& texts = frame_.texts();
    if (gridPending->shownRowCount() == 0) return;
    if (!business::holdsPendingListPrintRight(frame_.kind())) {
        ui::showRefusal("您没有权限进行打印！");
        return;
    }
    report::Report report;
    report.loadTemplate(texts.pendingListTemplate);
    report.setVariable("printTime",
                       report::quoted(QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss")));
    // The list as the operator may see it: no column that the rights keep out of the grid.
    const db::ResultSet rows = visibleRows(Q_Shdj.data(), frame_.grids().pending);
    // The dataset is bound under the template's name without its ending, kcdbdsh for kcdbdsh.fr3.
    // The copy keeps remove() from changing the declared text.
    report.bindDataset(QString(texts.pendingListTemplate).remove(".fr3"), rows);
    report.showPreview();
}

void DocumentPendingPage::btnExport2Click() {
    frame_.exportGrid(gridPending);
}

// The right is asked for the kind of this very number, before any question. The row's id goes
// along because more than one header can bear the same number. The list is reloaded whether or not
// the check took place.
void DocumentPendingPage::checkSelectedClick() {
    const QString number = pendingNumber();
    if (number.isEmpty() || !frame_.checkRightAllows(frame_.kindOfNumber(number))) return;
    const int row = gridPending->focusedRow();
    hooks_.checkPendingDocument(number,
                                Q_Shdj.data().valueAt(row, Q_Shdj.data().columnIndex("id")).toLongLong());
    btnSearch2Click();
}

// Expects the number of the focused document, as the date is taken from the focused row. Only the
// answer "ok" lets the check go on; any other text is shown to the operator.
bool DocumentPendingPage::laterStocktakingAllows(const QString& number) const {
    const QString lock =
        business::checkLaterStocktaking(number, hooks_.pendingDate(gridPending->focusedRow()).left(10));
    if (lock == "ok") return true;
    ui::showInfo(lock);
    return false;
}

// The dialog must be given its document before it is shown. Its result is not passed on, so a
// caller learns the outcome only by reading the data again.
void DocumentPendingPage::presentConfirmation(CheckConfirm& dialog, const QString& number,
                                              qlonglong headerId) {
    dialog.present(number, headerId);
    ui::showModal(dialog);
}

void DocumentPendingPage::askAndCheck(const QString& number, qlonglong headerId) {
    if (!ui::askYesNo(frame_.texts().checkOneQuestion)) return;
    frame_.checkDocument(number, headerId);
}

// Checks the shown documents one after another on a single question. The right is asked once up
// front, for the form's own kind.
void DocumentPendingPage::checkAll() {
    const business::DocumentKind& kind = frame_.kind();
    if (!Q_Shdj.isOpen() || Q_Shdj.isEmpty() || !frame_.checkRightAllows(kind)) return;
    if (!ui::askYesNo(frame_.texts().checkAllQuestion)) return;
    // The list as shown when the walk starts; a refused document does not stop it.
    const db::ResultSet listed = Q_Shdj.data();
    const int numberColumn = listed.columnIndex(kind.number);
    const int idColumn = listed.columnIndex("id");
    // shownRow() turns a position in the grid into a row of the data: if the grid shows data rows
    // 4, 0 and 2, these are checked in that order. The reload waits for the end of the loop,
    // because the rows of a new list might no longer match those of listed.
    for (int position = 0; position < gridPending->shownRowCount(); ++position) {
        const int row = gridPending->shownRow(position);
        frame_.checkDocument(listed.textAt(row, numberColumn), listed.valueAt(row, idColumn).toLongLong());
    }
    btnSearch2Click();
}

// Looks the number up again after the reload, because row positions may have changed. The first
// match wins if several rows bear the number; if there is none, the focus stays where the reload
// left it.
void DocumentPendingPage::focusPending(const QString& number) {
    btnSearch2Click();
    if (!number.isEmpty() && Q_Shdj.isOpen()) {
        const int column = Q_Shdj.data().columnIndex(frame_.kind().number);
        for (int row = 0; row < Q_Shdj.recordCount(); ++row)
            if (Q_Shdj.data().textAt(row, column) == number) {
                gridPending->setFocusedRow(row);
                break;
            }
    }
    // Loads the lines for the final focus even if setting it raised no focusedRowChanged.
    setShspList();
}

} // namespace forms
