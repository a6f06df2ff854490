/*
 * Builds and drives a screen about one record at a time: value labels on top, a documents tab with
 * the lines of the focused document, and a tab with a note and a log. The code of the shown record
 * is the shared state: showRecord sets it, and the document query, the note and the log all read
 * it. Activation clears the screen and shows the first code; after the document query, searched
 * loads the lines and then the amounts. Statements, label values and the search panel come from
 * the virtual methods of the derived screen.
 */
#include "forms/overviewform.h"

#include "business/rounding.h"
#include "business/session.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace forms {

// Rounds first and formats the absolute value, so the sign is put back last: -0.5 becomes "0.50",
// "0.5", ".5" and then "-.5". A value that rounds to zero, such as 0.004, gives an empty text.
QString hashAmount(double value) {
    const double rounded = business::roundTo(value, 2);
    if (rounded == 0) return QString();
    QString text = QString::number(std::fabs(rounded), 'f', 2);
    // The two decimals always include a point, which stops this loop before the whole part: 100
    // goes from "100.00" to "100." and then to "100", not to "1".
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.')) text.chop(1);
    if (text.startsWith("0.")) text.remove(0, 1);
    return rounded < 0 ? "-" + text : text;
}

// Empty or non-numeric text converts to 0 and therefore shows "0.00"; "12.50" shows "12.5".
QString overviewAmountText(const QString& value) {
    if (value == "0") return value;
    const QString shown = hashAmount(value.toDouble());
    return shown.isEmpty() ? QString("0.00") : shown;
}

OverviewForm::OverviewForm(QWidget* parent, const char* objectName, const QString& caption,
                           const Captions& captions)
    : QueryForm(caption, parent), captions_(captions) {
    setObjectName(objectName);
    btn_Prin->hide();
    btn_Export->hide();

    QHBoxLayout* strip = optionStrip();
    tsearch = ui::makeCodeEdit(this, "tsearch", 64);
    ui::installCharacterFilter(tsearch);
    btnSearch = ui::makeButton(this, "查询", "btnSearch");
    btnManage = ui::makeButton(this, captions.manage, "btnManage");
    btnExtra = ui::makeButton(this, captions.extra, "btnExtra");
    strip->addWidget(new QLabel(captions.search, this));
    strip->addWidget(tsearch);
    for (QPushButton* b : {btnSearch, btnManage, btnExtra})
        strip->addWidget(b);
    strip->addStretch();

    auto* panel = new QWidget(this);
    panel->setObjectName("pnlLabels");
    auto* grid = new QGridLayout(panel);
    // Four caption and value pairs to a row: label index 5 lands in row 1, columns 2 and 3, and is
    // named lbl6.
    for (int i = 0; i < captions.labels.size(); ++i) {
        auto* value = new QLabel(panel);
        value->setObjectName(QString("lbl%1").arg(i + 1));
        value->setMinimumWidth(120);
        grid->addWidget(new QLabel(captions.labels[i] + "：", panel), i / 4, (i % 4) * 2);
        grid->addWidget(value, i / 4, (i % 4) * 2 + 1);
        labels << value;
    }
    static_cast<QVBoxLayout*>(layout())->insertWidget(2, panel);

    QueryForm::ViewOptions options;
    options.period = false;
    options.lowerGrid = true;
    const int index = addView(captions.documentsTab, options);
    View& v = view(index);
    v.search->hide();
    auto* documentsCaption = new QLabel(captions.documentsList, v.page);
    documentsCaption->setObjectName("lblDocuments");
    static_cast<QVBoxLayout*>(v.page->layout())->insertWidget(1, documentsCaption);
    v.lowerCaption->setText("详细内容");
    v.numberColumn = "gl_djh";
    v.columns = {{"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
                 {"ck_name", "仓库名称"},
                 {"yfje", "应付金额", ColumnFormat::Money, captions.amounts, ui::Summary::Sum},
                 {"sfje", "实付金额", ColumnFormat::Money, captions.amounts, ui::Summary::Sum},
                 {"u_name", "经办人"},
                 {"djlx", "单据类型"}};
    // The code is read when the query runs, not when this is set up, so showRecord must store the
    // new code before it searches.
    v.statement = [this] { return documents(shownCode_); };
    // The column is looked up by name in the current result, so the order of the columns in a
    // screen's statement does not matter.
    v.detail = [this](int row) {
        const db::ResultSet& rows = view(documentsView).query->data();
        return documentLines(rows.textAt(row, rows.columnIndex("gl_djh")));
    };
    // The frame's export menu gives way to the document view.
    disconnect(v.grid, &ui::Grid::rightClicked, nullptr, nullptr);
    documentMenu = new QMenu(v.grid);
    documentMenu->addAction("查看单据(&Z)", this, &QueryForm::btnViewClick);
    connect(v.grid, &ui::Grid::rightClicked, this, [this](const QPoint& at) { documentMenu->popup(at); });
    connect(v.grid, &ui::Grid::rowActivated, this, [this] {
        // Opens a document only while the first tab, the documents, is in front.
        if (cxTab->currentIndex() == 0) btnViewClick();
    });

    auto* notePage = new QWidget;
    notePage->setObjectName("tabNote");
    auto* noteLayout = new QVBoxLayout(notePage);
    tnote = new QPlainTextEdit(notePage);
    tnote->setObjectName("tnote");
    btnSaveNote = ui::makeButton(notePage, "保存", "btnSaveNote");
    noteLayout->addWidget(new QLabel("备注", notePage));
    noteLayout->addWidget(tnote);
    noteLayout->addLayout(ui::buttonRow({btnSaveNote}));
    gridLog = new ui::Grid(notePage);
    gridLog->setObjectName("gridLog");
    Q_Log.setConnection(&schema::database());
    gridLog->setQuery(&Q_Log);
    auto* logCaption = new QLabel(captions.logList, notePage);
    logCaption->setObjectName("lblLog");
    noteLayout->addWidget(logCaption);
    noteLayout->addWidget(gridLog, 1);
    btnLogAdd = ui::makeButton(notePage, "增加", "btnLogAdd");
    btnLogModi = ui::makeButton(notePage, "修改", "btnLogModi");
    btnLogDel = ui::makeButton(notePage, "删除", "btnLogDel");
    noteLayout->addLayout(ui::buttonRow({btnLogAdd, btnLogModi, btnLogDel}));
    noteTab_ = addPage(captions.noteTab, notePage, index);

    connect(btnSearch, &QPushButton::clicked, this, &OverviewForm::btnSearchClick);
    // textEdited fires for typing only, so clearing the box at activation does not bring up the
    // panel.
    connect(tsearch, &QLineEdit::textEdited, this,
            [this](const QString& text) { showPanel(text.trimmed()); });
    connect(btnSaveNote, &QPushButton::clicked, this, &OverviewForm::btnSaveNoteClick);
    connect(btnLogAdd, &QPushButton::clicked, this, &OverviewForm::btnLogAddClick);
    connect(btnLogModi, &QPushButton::clicked, this, &OverviewForm::btnLogModiClick);
    connect(btnLogDel, &QPushButton::clicked, this, &OverviewForm::btnLogDelClick);
    // The note and the log are read when their tab comes to the front, not with each record. A tab
    // change during activation is ignored.
    connect(cxTab, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == noteTab_ && !activating()) showNoteTab();
    });
    // With the panel open, Escape closes just the panel; the next press closes the form.
    bindKey(Qt::Key_Escape, [this] {
        if (panelShown())
            hidePanel();
        else
            closeForm();
    });
    bindKey(Qt::Key_F5, [this] {
        if (panelShown()) takeFocusedFromPanel();
    });
    // An empty handler: F2 does nothing at the level of this form.
    bindKey(Qt::Key_F2, [] {});
}

// An index outside the labels gives an empty text; setAmountLabel ignores such an index in the
// same way.
QString OverviewForm::labelText(int index) const {
    return index >= 0 && index < labels.size() ? labels[index]->text() : QString();
}

void OverviewForm::setAmountLabel(int index, const QString& text) {
    if (index >= 0 && index < labels.size()) labels[index]->setText(text);
}

void OverviewForm::activated() {
    tsearch->clear();
    for (QLabel* label : labels)
        label->clear();
    tnote->clear();
    hidePanel();
    View& v = view(documentsView);
    // lineColumns belongs to the derived screen, so it cannot be called from this constructor; the
    // columns are set here, before the first record is shown.
    v.lowerColumns = lineColumns();
    applyColumns(v.lower, v.lowerColumns);
    showRecord(firstCode());
}

// The code is stored before recordLabels and the search, which work on the new record. An empty
// code from firstCode also passes through here, and the note and log buttons check for it.
void OverviewForm::showRecord(const QString& code) {
    setCurrentView(documentsView);
    shownCode_ = code;
    const QStringList own = recordLabels(code);
    recordLabelCount_ = int(own.size());
    // Labels beyond the record's own hold amounts and start at "0"; with 3 own labels out of 8,
    // the last 5 show "0" until showAmounts fills them.
    for (int i = 0; i < labels.size(); ++i)
        labels[i]->setText(i < own.size() ? own[i] : QString("0"));
    hidePanel();
    // During the activation the frame runs the first query itself.
    if (!activating()) search(documentsView);
}

void OverviewForm::searched(int index) {
    if (index != documentsView) return;
    View& v = view(documentsView);
    // Without documents showAmounts is not called, so the amount labels keep the "0" that
    // showRecord gave them.
    if (v.query->recordCount() == 0) return;
    // The row is focused before the detail is reloaded, because the lines shown are those of the
    // focused document.
    v.grid->setFocusedRow(0);
    reloadDetail(documentsView);
    v.grid->setFocus();
    showAmounts();
}

void OverviewForm::btnSearchClick() {
    showPanel(tsearch->text().trimmed());
}

// Rereads both parts for the shown code, replacing text in the note box that was not saved.
// showRecord returns to the documents tab, so coming back here loads the new record's note.
void OverviewForm::showNoteTab() {
    tnote->setPlainText(readNote(shownCode_));
    openLog();
}

// Runs the log statement afresh for the shown code. The add, modify and delete handlers end with
// it, so the grid follows what the dialogs or the deletion changed.
void OverviewForm::openLog() {
    Q_Log.setStatement(logStatement(shownCode_));
    Q_Log.open();
    gridLog->refresh();
    applyColumns(gridLog, logColumns());
}

// Without a shown record there is nothing to attach the note to. An empty box is written too,
// which is how a note is cleared.
void OverviewForm::btnSaveNoteClick() {
    if (shownCode_.isEmpty()) return;
    writeNote(shownCode_, tnote->toPlainText());
}

void OverviewForm::btnLogAddClick() {
    if (shownCode_.isEmpty()) return;
    // The dialog takes the record's code from the session, so the scope has to be alive while the
    // form is open.
    business::DialogScope scope{{&business::Session::dialogKey, shownCode_}};
    ui::openForm(captions_.logAdd);
    openLog();
}

void OverviewForm::btnLogModiClick() {
    const int row = gridLog->focusedRow();
    // Both checks are needed before the id is read: a row must be focused and the log must hold
    // entries.
    if (row < 0 || Q_Log.recordCount() == 0) return;
    // The dialog gets two values: the record's code as the key and the id of the focused log
    // entry, as text, as the extra.
    business::DialogScope scope{{&business::Session::dialogKey, shownCode_},
                                {&business::Session::dialogExtra, gridLog->value(row, "id").toString()}};
    ui::openForm(captions_.logModify);
    openLog();
}

void OverviewForm::btnLogDelClick() {
    const int row = gridLog->focusedRow();
    if (row < 0 || Q_Log.recordCount() == 0) return;
    // The id is read only after the answer, from the row that was focused when the button was
    // clicked.
    if (!ui::askYesNo(captions_.logDeleteQuestion)) return;
    deleteLogEntry(gridLog->value(row, "id").toLongLong());
    openLog();
}

} // namespace forms
