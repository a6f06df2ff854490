/*
 * Lets the user choose a note text from two tabs, the presets of jxc_djbz and notes stored in
 * jxc_jhd, and writes it into the field handed over by the calling form. Presets can also be
 * added, changed and deleted here. Adding and changing go through a second dialog, which gets its
 * flag and preset code as public members set before it is shown. Both lists are read on
 * activation, and the presets again after an accepted edit or a deletion.
 */
#include "masterdata/djbz.h"

#include "business/session.h"
#include "masterdata/notetexts.h"
#include "platform/ui/callerboxes.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace masterdata {

namespace {

// Adding the grid to the layout makes the tab its parent, although it was created as a child of
// the form, so it is shown and destroyed with the tab.
QWidget* tabWith(QWidget* parent, const char* name, ui::Grid* grid) {
    auto* tab = new QWidget(parent);
    tab->setObjectName(name);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(grid);
    return tab;
}

} // namespace

TF_Djbz::TF_Djbz(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Djbz");
    setWindowTitle("单据备注信息设置");
    cxGridView1 = new ui::Grid(this);
    cxGridView1->setObjectName("cxGridView1");
    cxGridView1->addColumn("dj_sn", "编号");
    cxGridView1->addColumn("dj_name", "内容");
    cxGridView2 = new ui::Grid(this);
    cxGridView2->setObjectName("cxGridView2");
    cxGridView2->addColumn("j_note", "内容");
    cxPage = new QTabWidget(this);
    cxPage->setObjectName("cxPage");
    cxTab1 = tabWith(cxPage, "cxTab1", cxGridView1);
    cxTab2 = tabWith(cxPage, "cxTab2", cxGridView2);
    cxPage->addTab(cxTab1, "单据常用备注信息");
    cxPage->addTab(cxTab2, "单据备注录入历史");

    btnAdd = ui::makeButton(this, "新增", "btnAdd");
    btnModi = ui::makeButton(this, "修改", "btnModi");
    btnDele = ui::makeButton(this, "删除", "btnDele");
    btnOK = ui::makeButton(this, "确定", "btnOK");
    btnCancel = ui::makeButton(this, "取消", "btnCancel");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btnAdd, btnModi, btnDele})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxPage, 1);
    layout->addLayout(buttons);

    connect(btnAdd, &QPushButton::clicked, this, &TF_Djbz::btnAddClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Djbz::btnModiClick);
    connect(btnDele, &QPushButton::clicked, this, &TF_Djbz::btnDeleClick);
    connect(btnOK, &QPushButton::clicked, this, &TF_Djbz::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    // Connected for the presets alone; a text from the history is taken with the 确定 button.
    connect(cxGridView1, &ui::Grid::rowActivated, this, [this] { btnOKClick(); });
}

void TF_Djbz::FormActivate() {
    // btnOKClick decides by the current tab which grid to read, so each activation starts from the
    // presets.
    cxPage->setCurrentIndex(0);
    openPresets();
    Q_DjbzLs =
        schema::database().select("select j_note from jxc_jhd where j_note <> '' order by id limit 10");
    cxGridView2->setResultSet(Q_DjbzLs);
}

void TF_Djbz::openPresets() {
    Q_Djbz = schema::database().select("select * from jxc_djbz order by id");
    cxGridView1->setResultSet(Q_Djbz);
}

// Gives an empty string when no row is focused, which the callers treat as nothing chosen.
QString TF_Djbz::focusedPreset(const char* column) const {
    const int row = cxGridView1->focusedRow();
    return row < 0 ? QString() : cxGridView1->value(row, column).toString();
}

void TF_Djbz::showPresetDialog(const QString& flag) {
    auto* dialog = ui::FormRegistry::instance().formAs<TF_Djbz_Add>("TF_Djbz_Add");
    if (!dialog) return;
    // Flag and code must be in place before showModal, because the dialog's FormActivate reads
    // them to choose its title and load the text. For an add the code is cleared, so none is left
    // from an earlier change.
    dialog->btnFlag = flag;
    dialog->presetCode = flag == "2" ? focusedPreset("dj_sn") : QString();
    // The presets are read again only after an accepted dialog; a cancelled one leaves the grid
    // and its focus untouched.
    if (ui::showModal(*dialog) == QDialog::Accepted) openPresets();
}

void TF_Djbz::btnAddClick() {
    showPresetDialog("1");
}

void TF_Djbz::btnModiClick() {
    // Without a focused preset there is no code to load or update, so the dialog stays closed.
    if (!focusedPreset("dj_sn").isEmpty()) showPresetDialog("2");
}

void TF_Djbz::btnDeleClick() {
    const QString code = focusedPreset("dj_sn");
    if (code.isEmpty()) return;
    if (!ui::askYesNo("您确定要删除当前备注信息吗！")) return;
    deleteNoteText(code);
    openPresets();
}

void TF_Djbz::btnOKClick() {
    // Stays empty when the grid of the current tab has no focused row, and that empty text is then
    // what the field receives.
    QString text;
    if (cxPage->currentIndex() == 0) {
        text = focusedPreset("dj_name");
    } else {
        const int row = cxGridView2->focusedRow();
        if (row >= 0) text = cxGridView2->value(row, "j_note").toString();
    }
    QWidget* field = ui::callerBox(business::session().pickerCaller, ui::CallerBox::Note);
    // The note field may be any of three widget types. qobject_cast returns null for a different
    // type and also for a null pointer, so without a matching field nothing is written and the
    // form still closes as accepted.
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        plain->setPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(field))
        rich->setPlainText(text);
    closeForm(QDialog::Accepted);
}

TF_Djbz_Add::TF_Djbz_Add(QWidget* parent) : ui::RecordDialog(parent, "TF_Djbz_Add", "增加常用备注信息") {
    tname = add<QLineEdit>(ui::RecordField::text("内容：", "tname", "dj_name", 32).withFilter());
    setButtons("保存(F5)", "btnOK", "退出(Esc)", "btnCancel");
}

// Any flag other than "2" counts as an add, both here and in acceptRecord; the two tests must stay
// alike, or the title would not match what is saved.
void TF_Djbz_Add::FormActivate() {
    const bool modify = btnFlag == "2";
    setMode(modify ? Mode::Modify : Mode::Add);
    setWindowTitle(modify ? "修改常用备注信息" : "增加常用备注信息");
    // The text is read from the table by its code and not taken from the list, so the edit starts
    // from what is stored now.
    tname->setText(
        modify ? schema::getValue(db::Statement("select dj_name from jxc_djbz where dj_sn = ?", {presetCode}))
               : QString());
    tname->setFocus();
}

bool TF_Djbz_Add::acceptRecord() {
    // presetCode is passed on only for a change; an add hands over an empty code.
    const QString refusal = saveNoteText(btnFlag == "2" ? presetCode : QString(), tname->text());
    if (!refusal.isEmpty()) {
        refuse(refusal, "tname");
        return false;
    }
    return true;
}

} // namespace masterdata
