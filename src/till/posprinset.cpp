/*
 * Builds the receipt print settings form, fills its controls from the stored settings on
 * activation and writes them back as one ReceiptSettings on save. The controls are the only
 * working copy: edits stay in them until btnSaveClick collects them. Several controls are hidden
 * but still take part in both loading and saving, so their stored values pass through the form
 * without the operator seeing them. A setting added here therefore needs a control, a line in
 * FormActivate and a line in btnSaveClick.
 */
#include "till/posprinset.h"

#include "business/session.h"
#include "platform/ui/controls.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"
#include "till/receipt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace till {

namespace {

QLineEdit* textLine(QWidget* parent, const char* name, int length) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(length);
    return edit;
}

// With shown false the box is hidden explicitly, so it stays hidden when the form itself is shown,
// yet its check state can still be set and read.
QCheckBox* check(QWidget* parent, const QString& caption, const char* name, bool shown = true) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setVisible(shown);
    return box;
}

// Selects a stored position, falling back to the first entry when it lies outside the list: with
// two entries, 1 is kept, while 2 or -1 gives 0.
void selectPosition(QComboBox* combo, int position) {
    combo->setCurrentIndex(position >= 0 && position < combo->count() ? position : 0);
}

} // namespace

TF_PosPrinSet::TF_PosPrinSet(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_PosPrinSet");
    setWindowTitle("打印设置");
    chkZjdy = check(this, "结账后打印销售单", "chkZjdy");
    tbt1 = textLine(this, "tbt1", 64);
    tbt2 = textLine(this, "tbt2", 64);
    tjz1 = textLine(this, "tjz1", 64);
    tjz2 = textLine(this, "tjz2", 64);
    tfs = textLine(this, "tfs", 1);
    // Typing is limited to a single digit from 0 to 9. The validator does not act on setText, and
    // the box can be left empty.
    tfs->setValidator(new QIntValidator(0, 9, tfs));
    comKd = new QComboBox(this);
    comKd->setObjectName("comKd");
    comKd->addItems({"58mm", "80mm"});
    chkBzxx = check(this, "小票打印之前先预览", "chkBzxx");
    chkDkqx = check(this, "自动打开钱箱", "chkDkqx", false);
    chkZdqz = check(this, "POS小票打印完毕后自动切纸", "chkZdqz", false);
    chkXfjf = check(this, "打印会员消费、积分信息", "chkXfjf", false);
    chkFkfs = check(this, "打印付款方式信息", "chkFkfs", false);
    chkJedx = check(this, "打印消费金额大写", "chkJedx", false);
    tkhs = textLine(this, "tkhs", 2);
    tkhs->hide();
    comDyfs = new QComboBox(this);
    comDyfs->setObjectName("comDyfs");
    comDyfs->addItems({"普通打印机", "POS打印机"});
    comDyfs->hide();
    comDyj = new QComboBox(this);
    comDyj->setObjectName("comDyj");
    comDyj->hide();
    // The kept settings' captions stay with their boxes, hidden as they are.
    for (const auto& [caption, box] : {std::pair<QString, QWidget*>{"小票空行数：", tkhs},
                                       {"打印方式：", comDyfs},
                                       {"选择打印机：", comDyj}}) {
        // The label takes its name from its box, for example "lbltkhs", so the boxes must have
        // their object names before this loop.
        auto* label = new QLabel(caption, this);
        label->setObjectName(QString("lbl") + box->objectName());
        label->setBuddy(box);
        label->hide();
    }
    btnSave = ui::makeButton(this, "保存(F5)", "btnSave");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");

    auto* fields = new QFormLayout;
    fields->addRow(chkZjdy);
    fields->addRow("销售单标题1：", tbt1);
    fields->addRow("销售单标题2：", tbt2);
    fields->addRow("销售单脚注1：", tjz1);
    fields->addRow("销售单脚注2：", tjz2);
    fields->addRow("默认打印小票份数：", tfs);
    fields->addRow("纸张宽度：", comKd);
    fields->addRow(chkBzxx);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));

    connect(btnSave, &QPushButton::clicked, this, &TF_PosPrinSet::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_PosPrinSet::btnExitClick);
    bindKey(Qt::Key_F5, btnSave);
}

void TF_PosPrinSet::FormActivate() {
    comDyfs->setCurrentIndex(0);
    comKd->setCurrentIndex(0);
    comDyj->clear();
    // The chosen printer is kept as a position in this list, so the list must be filled before the
    // stored position is selected below.
    comDyj->addItems(QPrinterInfo::availablePrinterNames());
    // Only the existence of a row matters here. Without one, the check boxes and text boxes keep
    // what they already hold.
    const bool stored =
        !schema::database().select(db::Statement("select id from jxc_posprint limit 1")).isEmpty();
    if (stored) {
        const ReceiptSettings s = readReceiptSettings();
        chkZjdy->setChecked(s.printAfterCheckout);
        chkDkqx->setChecked(s.openDrawer);
        chkZdqz->setChecked(s.cutPaper);
        chkXfjf->setChecked(s.memberPoints);
        chkFkfs->setChecked(s.paymentKinds);
        chkJedx->setChecked(s.amountInWords);
        chkBzxx->setChecked(s.preview);
        selectPosition(comDyfs, s.printMode);
        selectPosition(comKd, s.paperWidth);
        if (comDyj->count() > 0) selectPosition(comDyj, s.printer);
        tbt1->setText(s.title1);
        tbt2->setText(s.title2);
        tjz1->setText(s.footer1);
        tjz2->setText(s.footer2);
        tkhs->setText(s.blankLines);
        tfs->setText(s.copies);
    }
    // Printing after checkout is a choice of the till's own settings.
    chkZjdy->setEnabled(business::session().pickerCaller == "posxs");
}

void TF_PosPrinSet::btnSaveClick() {
    ReceiptSettings s;
    // A disabled check box still reports its state, so when FormActivate has disabled this one,
    // the loaded choice is saved again unchanged.
    s.printAfterCheckout = chkZjdy->isChecked();
    s.openDrawer = chkDkqx->isChecked();
    s.cutPaper = chkZdqz->isChecked();
    s.printMode = comDyfs->currentIndex();
    // With no printers listed the current index is -1, which is stored as 0.
    s.printer = qMax(0, comDyj->currentIndex());
    s.paperWidth = comKd->currentIndex();
    s.title1 = tbt1->text();
    s.title2 = tbt2->text();
    s.footer1 = tjz1->text();
    s.footer2 = tjz2->text();
    s.blankLines = tkhs->text();
    s.copies = tfs->text();
    s.memberPoints = chkXfjf->isChecked();
    s.paymentKinds = chkFkfs->isChecked();
    s.amountInWords = chkJedx->isChecked();
    s.preview = chkBzxx->isChecked();
    saveReceiptSettings(s);
    ui::showInfo("保存成功！");
    closeForm(QDialog::Accepted);
}

// Closes without reading the controls, so unsaved edits never reach the stored settings.
void TF_PosPrinSet::btnExitClick() {
    closeForm();
}

} // namespace till
