/*
 * Edits a single rich-text note kept in jxc_bqjl. FormActivate loads the row with the lowest id
 * into the editor, and FormClose writes the editor's content back to that row or inserts the first
 * one. In between, the tool buttons and font boxes each build a format holding just the property
 * they change and pass it to mergeFormat. Nothing is stored until the form closes.
 */
#include "shell/bqjl.h"

#include "platform/ui/controls.h"

#include "platform/db/transaction.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QDateTime>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

namespace {

db::Query& noteQuery() {
    return schema::F_DataModule->query("Q_Bqjl");
}

QToolButton* toolButton(QWidget* parent, const QString& text, const char* name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    return b;
}

// Merging changes only the properties set in format, so making text bold keeps its size and
// colour. The cursor call formats the selection; the editor call makes the same format apply to
// what is typed next.
void mergeFormat(QTextEdit* editor, const QTextCharFormat& format) {
    QTextCursor cursor = editor->textCursor();
    cursor.mergeCharFormat(format);
    editor->mergeCurrentCharFormat(format);
}

// Each colour travels as the item data of fontColor, and fontColorChange reads it back from there.
// Black must stay first, because FormActivate selects index 0 and sets a black typing format to
// match.
const QList<QPair<QString, QColor>>& colours() {
    static const QList<QPair<QString, QColor>> list = {
        {"黑色", Qt::black},          {"红色", Qt::red},     {"蓝色", Qt::blue}, {"绿色", Qt::darkGreen},
        {"黄色", Qt::yellow},         {"紫色", Qt::magenta}, {"灰色", Qt::gray}, {"白色", Qt::white},
        {"褐色", QColor(128, 64, 0)}, {"青色", Qt::darkCyan}};
    return list;
}

} // namespace

TF_Bqjl::TF_Bqjl(QWidget* parent) : ui::FormBase(parent, Kind::List) {
    setObjectName("TF_Bqjl");
    setWindowTitle("便签记录");
    resize(720, 520);
    bqNote = new QTextEdit(this);
    bqNote->setObjectName("bqNote");
    bqNote->setAcceptRichText(true);
    btnClock = toolButton(this, "时间", "btnClock");
    btnJc = toolButton(this, "B", "btnJc");
    btnXt = toolButton(this, "I", "btnXt");
    btnXhx = toolButton(this, "U", "btnXhx");
    fontName = new QFontComboBox(this);
    fontName->setObjectName("fontName");
    fontSize = new QSpinBox(this);
    fontSize->setObjectName("fontSize");
    fontSize->setRange(6, 72);
    fontColor = new QComboBox(this);
    fontColor->setObjectName("fontColor");
    for (const auto& [caption, colour] : colours())
        fontColor->addItem(caption, colour);
    tword = new QLineEdit(this);
    tword->setObjectName("tword");
    btnFind = ui::makeButton(this, "查找(F5)", "btnFind");

    auto* bar = new QHBoxLayout;
    for (QToolButton* b : {btnClock, btnJc, btnXt, btnXhx})
        bar->addWidget(b);
    bar->addWidget(new QLabel("字体", this));
    bar->addWidget(fontName);
    bar->addWidget(new QLabel("大小", this));
    bar->addWidget(fontSize);
    bar->addWidget(fontColor);
    bar->addStretch();
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel("请输入要查找的文字信息：", this));
    search->addWidget(tword, 1);
    search->addWidget(btnFind);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(search);
    layout->addWidget(bqNote, 1);

    connect(btnClock, &QToolButton::clicked, this, &TF_Bqjl::btnClockClick);
    connect(btnJc, &QToolButton::clicked, this, &TF_Bqjl::btnJcClick);
    connect(btnXt, &QToolButton::clicked, this, &TF_Bqjl::btnXtClick);
    connect(btnXhx, &QToolButton::clicked, this, &TF_Bqjl::btnXhxClick);
    connect(fontName, &QFontComboBox::currentFontChanged, this, &TF_Bqjl::fontNameChange);
    connect(fontSize, &QSpinBox::valueChanged, this, &TF_Bqjl::fontSizeChange);
    connect(fontColor, &QComboBox::activated, this, &TF_Bqjl::fontColorChange);
    connect(btnFind, &QPushButton::clicked, this, &TF_Bqjl::btnFindClick);
    bindKey(Qt::Key_F5, btnFind);
}

void TF_Bqjl::FormActivate() {
    schema::openQuery(noteQuery(), "select * from jxc_bqjl order by id");
    const QString text = noteQuery().isEmpty() ? QString() : noteQuery().text("bq_txt");
    // The column can hold HTML or plain text: FormClose saves HTML for a note with content but the
    // bare placeholder for an empty one. Plain text passed to setHtml would lose its line breaks.
    if (Qt::mightBeRichText(text))
        bqNote->setHtml(text);
    else
        bqNote->setPlainText(text);
    {
        // Without the blockers, setting the defaults would run fontSizeChange and fontNameChange
        // and merge 12 points and this font into the editor's format. fontColor needs none, as its
        // activated signal is not emitted for changes from code.
        const QSignalBlocker blockSize(fontSize);
        const QSignalBlocker blockName(fontName);
        fontSize->setValue(12);
        fontName->setCurrentFont(QFont("宋体"));
    }
    fontColor->setCurrentIndex(0);
    QTextCharFormat black;
    black.setForeground(QColor(Qt::black));
    bqNote->mergeCurrentCharFormat(black);
    tword->clear();
}

// An empty editor is stored as the placeholder "无内容" and shows it as well. The id is read before
// the update, so that just the row shown by FormActivate is changed even if the table holds
// several.
void TF_Bqjl::FormClose() {
    const QString text = bqNote->toPlainText().isEmpty() ? QString("无内容") : bqNote->toHtml();
    if (bqNote->toPlainText().isEmpty()) bqNote->setPlainText(text);
    db::ResultSet first = schema::database().select("select id from jxc_bqjl order by id limit 1");
    db::Transaction tx(schema::database());
    if (first.isEmpty())
        schema::execSQL({"insert into jxc_bqjl (bq_txt) values (?)", {text}});
    else
        schema::execSQL({"update jxc_bqjl set bq_txt = ? where id = ?", {text, first.value(0)}});
    tx.commit();
    noteQuery().close();
}

// insertText replaces the selection if there is one. In the pattern, MM is the month and mm the
// minutes.
void TF_Bqjl::btnClockClick() {
    bqNote->textCursor().insertText(QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm"));
}

// The state is read from the character at the cursor and the opposite goes to the whole selection,
// so a partly bold selection becomes uniform. Weights below Bold, DemiBold included, turn Bold;
// Bold and heavier turn Normal.
void TF_Bqjl::btnJcClick() {
    QTextCharFormat format;
    format.setFontWeight(bqNote->textCursor().charFormat().fontWeight() >= QFont::Bold ? QFont::Normal
                                                                                       : QFont::Bold);
    mergeFormat(bqNote, format);
}

void TF_Bqjl::btnXtClick() {
    QTextCharFormat format;
    format.setFontItalic(!bqNote->textCursor().charFormat().fontItalic());
    mergeFormat(bqNote, format);
}

void TF_Bqjl::btnXhxClick() {
    QTextCharFormat format;
    format.setFontUnderline(!bqNote->textCursor().charFormat().fontUnderline());
    mergeFormat(bqNote, format);
}

// A list with one family replaces any earlier list, so no former font remains as a fallback in the
// format.
void TF_Bqjl::fontNameChange() {
    QTextCharFormat format;
    format.setFontFamilies({fontName->currentFont().family()});
    mergeFormat(bqNote, format);
}

void TF_Bqjl::fontSizeChange() {
    QTextCharFormat format;
    format.setFontPointSize(fontSize->value());
    mergeFormat(bqNote, format);
}

void TF_Bqjl::fontColorChange() {
    QTextCharFormat format;
    format.setForeground(fontColor->currentData().value<QColor>());
    mergeFormat(bqNote, format);
}

// The search ignores case, since no find flags are given. Moving the cursor to the start drops the
// present selection; if nothing matches, it stays there and the focus does not move.
void TF_Bqjl::btnFindClick() {
    const QString word = tword->text().trimmed();
    if (word.isEmpty()) return;
    // From the start of the text; the whole word is selected.
    QTextCursor start(bqNote->document());
    bqNote->setTextCursor(start);
    if (bqNote->find(word)) bqNote->setFocus();
}

} // namespace shell
