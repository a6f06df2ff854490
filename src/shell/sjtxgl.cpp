/*
 * Lets the user add or change a goods reminder. ReminderDialog holds the shared fields, the goods
 * picker and the way to saving: input() gathers the fields, checkReminder() may refuse them, and
 * save(), supplied by the two derived dialogs, stores them. The FormActivate of each derived
 * dialog decides what the fields start with, blank for a new reminder or the stored row for a
 * change. The goods are identified by goodsCode, while tname shows their name and filters the
 * picker.
 */
#include "shell/sjtxgl.h"

#include "business/stock.h"
#include "platform/db/like.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {} // namespace

ReminderDialog::ReminderDialog(const QString& caption, QWidget* parent) : ui::FormBase(parent) {
    setWindowTitle(caption);
    tname = new QLineEdit(this);
    tname->setObjectName("tname");
    btnGoods = ui::makeButton(this, "...", "btnGoods");
    goodsPicker = new QWidget(this);
    goodsPicker->setObjectName("goodsPicker");
    pickerGrid = new ui::Grid(goodsPicker);
    pickerGrid->setObjectName("pickerGrid");
    pickerGrid->addColumn("g_sn", "商品编号");
    pickerGrid->addColumn("g_name", "商品名称");
    pickerGrid->addColumn("dw_name", "单位");
    pickerGrid->addColumn("gg_name", "规格型号");
    pickerGrid->addColumn("color_name", "颜色");
    pickerGrid->addColumn("g_sccs", "生产厂商");
    btnPickerOK = ui::makeButton(goodsPicker, "确定(F5)", "btnPickerOK");
    btnPickerExit = ui::makeButton(goodsPicker, "退出(Esc)", "btnPickerExit");
    auto* pickerLayout = new QVBoxLayout(goodsPicker);
    pickerLayout->addWidget(pickerGrid);
    auto* pickerButtons = ui::buttonRow({btnPickerOK, btnPickerExit});
    pickerLayout->addLayout(pickerButtons);
    goodsPicker->hide();

    tnote = new QLineEdit(this);
    tnote->setObjectName("tnote");
    comTxfs = new QComboBox(this);
    comTxfs->setObjectName("comTxfs");
    // The position of an entry plus 1 is cast to ReminderMode, so the entries must keep the order
    // of its values: 每周提醒 at index 2 becomes mode 3.
    comTxfs->addItems({"提醒一次", "每日提醒", "每周提醒", "每月提醒"});
    comAdmin = new QComboBox(this);
    comAdmin->setObjectName("comAdmin");
    tdate = new QDateEdit(this);
    tdate->setObjectName("tdate");
    tdate->setCalendarPopup(true);
    tdate->setDisplayFormat("yyyy-MM-dd");
    onceFields_ = new QWidget(this);
    auto* once = new QHBoxLayout(onceFields_);
    once->setContentsMargins(0, 0, 0, 0);
    once->addWidget(tdate);
    weekFields_ = new QWidget(this);
    auto* week = new QHBoxLayout(weekFields_);
    week->setContentsMargins(0, 0, 0, 0);
    // The array holds the addresses of the member pointers, so the loop can create the boxes and
    // store them in chk1 to chk7. Index 0 is Monday.
    QCheckBox** boxes[] = {&chk1, &chk2, &chk3, &chk4, &chk5, &chk6, &chk7};
    const char* names[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    for (int day = 0; day < 7; ++day) {
        *boxes[day] = new QCheckBox(names[day], weekFields_);
        (*boxes[day])->setObjectName(QString("chk%1").arg(day + 1));
        week->addWidget(*boxes[day]);
    }
    monthFields_ = new QWidget(this);
    auto* month = new QHBoxLayout(monthFields_);
    month->setContentsMargins(0, 0, 0, 0);
    comYue = new QComboBox(monthFields_);
    comYue->setObjectName("comYue");
    // The days are written with two digits, 5 as "05", because the change dialog looks for a
    // two-character text. The index is always the day minus 1.
    for (int day = 1; day <= 31; ++day)
        comYue->addItem(QString("%1").arg(day, 2, 10, QChar('0')));
    month->addWidget(comYue);
    month->addWidget(new QLabel("日", monthFields_));
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");

    auto* goods = new QHBoxLayout;
    goods->addWidget(tname, 1);
    goods->addWidget(btnGoods);
    auto* top = new QFormLayout;
    top->addRow("提醒商品：", goods);
    auto* group = new QGroupBox("提醒设置", this);
    auto* fields = new QFormLayout(group);
    fields->addRow("提醒内容：", tnote);
    fields->addRow("提醒方式：", comTxfs);
    fields->addRow("提醒对象：", comAdmin);
    fields->addRow("提醒时间：", onceFields_);
    fields->addRow(weekFields_);
    fields->addRow("提醒时间：", monthFields_);
    auto* buttons = ui::buttonRow({btnOK, btnExit});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(goodsPicker);
    layout->addWidget(group);
    layout->addLayout(buttons);

    // Typing filters the picker by the text, while the button lists all goods whatever the field
    // holds.
    connect(tname, &QLineEdit::textEdited, this, [this](const QString& text) { showPicker(text.trimmed()); });
    connect(btnGoods, &QPushButton::clicked, this, [this] { showPicker(QString()); });
    connect(btnPickerOK, &QPushButton::clicked, this, &ReminderDialog::takePickedGoods);
    connect(pickerGrid, &ui::Grid::rowActivated, this, &ReminderDialog::takePickedGoods);
    connect(btnPickerExit, &QPushButton::clicked, goodsPicker, &QWidget::hide);
    connect(comTxfs, &QComboBox::currentIndexChanged, this, &ReminderDialog::showModeFields);
    connect(btnOK, &QPushButton::clicked, this, &ReminderDialog::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &ReminderDialog::btnExitClick);
    // F5 and Escape serve the picker first while it is open. A second press is then needed to save
    // or leave the dialog.
    bindKey(Qt::Key_F5, [this] {
        if (goodsPicker->isVisibleTo(this))
            takePickedGoods();
        else
            btnOKClick();
    });
    bindKey(Qt::Key_Escape, [this] {
        if (goodsPicker->isVisibleTo(this))
            goodsPicker->hide();
        else
            btnExitClick();
    });
    // The entries of comTxfs were added before its signal was connected, so the fields for the
    // first mode have to be set up by hand once.
    showModeFields();
}

// Lists goods whose g_jy is 0 or null, leaving out the reserved code. A filter text may occur
// anywhere in the name, in g_jm or in the code, without regard to the case of Latin letters, and
// its parentheses keep the two exclusions in force for every match.
void ReminderDialog::showPicker(const QString& filter) {
    db::Statement select("select g_sn, g_name, dw_name, gg_name, color_name, g_sccs from jxc_goods "
                         "where coalesce(g_jy,0)=0 and g_sn<>?",
                         {QString(business::reservedGoodsCode)});
    if (!filter.isEmpty()) {
        const QString pattern = db::likeContains(db::lowerAscii(filter));
        select.sql += " and (lower(g_name) like ? escape '\\' or lower(coalesce(g_jm,'')) like ? escape '\\' "
                      "or lower(g_sn) like ? "
                      "escape '\\')";
        select.values << pattern << pattern << pattern;
    }
    select.sql += " order by g_sn";
    pickerRows_ = schema::database().select(select);
    pickerGrid->setResultSet(pickerRows_);
    goodsPicker->show();
}

// Sets the code that will be saved and the name that is shown. setText() does not emit textEdited,
// so the picker is not opened again by it.
void ReminderDialog::takePickedGoods() {
    const int row = pickerGrid->focusedRow();
    if (row < 0) return;
    goodsCode = pickerGrid->value(row, "g_sn").toString();
    tname->setText(pickerGrid->value(row, "g_name").toString());
    goodsPicker->hide();
}

// Puts the entry for everybody, with code -1, before the operators and selects it. The change
// dialog finds its target by the text shown here, so its query has to use the same wording.
void ReminderDialog::fillTargets() {
    comAdmin->clear();
    ui::addComboItem(comAdmin, "全体人员", "-1");
    const db::ResultSet operators =
        schema::database().select(db::Statement("select a_name, a_sn from jxc_admin order by id"));
    for (int row = 0; row < operators.recordCount(); ++row)
        ui::addComboItem(comAdmin, operators.textAt(row, 0), operators.textAt(row, 1));
    comAdmin->setCurrentIndex(0);
}

// Shows the date for one-time, the weekday boxes for weekly and the day list for monthly
// reminders. Daily reminders need none of them, so all three are hidden.
void ReminderDialog::showModeFields() {
    const int mode = comTxfs->currentIndex() + 1;
    onceFields_->setVisible(mode == int(ReminderMode::Once));
    weekFields_->setVisible(mode == int(ReminderMode::Weekly));
    monthFields_->setVisible(mode == int(ReminderMode::Monthly));
}

// Takes over all fields whatever the mode, the hidden ones included, so reminder.mode tells which
// of the time fields count. The day list at index 4, "05", gives day 5.
ReminderInput ReminderDialog::input() const {
    ReminderInput reminder;
    reminder.goods = goodsCode;
    reminder.target = ui::comboCode(comAdmin);
    reminder.mode = ReminderMode(comTxfs->currentIndex() + 1);
    reminder.date = tdate->date();
    const QCheckBox* boxes[] = {chk1, chk2, chk3, chk4, chk5, chk6, chk7};
    for (int day = 0; day < 7; ++day)
        reminder.weekdays[size_t(day)] = boxes[day]->isChecked();
    reminder.day = comYue->currentIndex() + 1;
    reminder.note = tnote->text();
    return reminder;
}

// The fields are read once, so what was checked is exactly what gets saved. checkReminder returns
// an empty text when there is nothing to refuse. A refusal leaves the dialog open with the entries
// untouched.
void ReminderDialog::btnOKClick() {
    const ReminderInput reminder = input();
    const QString refusal = checkReminder(reminder);
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    save(reminder);
    closeForm(QDialog::Accepted);
}

void ReminderDialog::btnExitClick() {
    closeForm();
}

TF_Sjtxgl_Add::TF_Sjtxgl_Add(QWidget* parent) : ReminderDialog("添加商品提醒", parent) {
    setObjectName("TF_Sjtxgl_Add");
}

// Clears what an earlier use of the dialog may have left, goodsCode included, so that a new
// reminder cannot take over the goods of the one before. Resetting the mode also brings back the
// matching fields through showModeFields.
void TF_Sjtxgl_Add::FormActivate() {
    comTxfs->setCurrentIndex(0);
    goodsCode.clear();
    tname->clear();
    tnote->clear();
    tdate->setDate(QDate::currentDate());
    for (QCheckBox* box : {chk1, chk2, chk3, chk4, chk5, chk6, chk7})
        box->setChecked(false);
    comYue->setCurrentIndex(0);
    fillTargets();
    goodsPicker->hide();
    tname->setFocus();
}

void TF_Sjtxgl_Add::save(const ReminderInput& reminder) {
    addReminder(reminder);
}

TF_Sjtxgl_Modi::TF_Sjtxgl_Modi(QWidget* parent) : ReminderDialog("修改商品提醒", parent) {
    setObjectName("TF_Sjtxgl_Modi");
}

void TF_Sjtxgl_Modi::FormActivate() {
    fillTargets();
    tdate->setDate(QDate::currentDate());
    goodsPicker->hide();
    // The left joins keep the reminder in the result even if its goods or its operator no longer
    // exist. The target -1 is turned into the text that fillTargets uses for everybody.
    const db::ResultSet row = schema::database().select(db::Statement(
        "select t.g_sn, g.g_name, t.tx_note, t.tx_fs, t.tx_sj, "
        "case when t.tx_dx='-1' then '全体人员' else a.a_name end from jxc_tx t "
        "left join jxc_goods g on g.g_sn=t.g_sn left join jxc_admin a on a.a_sn=t.tx_dx where t.id=?",
        {reminderId.toLongLong()}));
    if (row.isEmpty()) return;
    goodsCode = row.textAt(0, 0);
    tname->setText(row.textAt(0, 1));
    tnote->setText(row.textAt(0, 2));
    const int mode = row.textAt(0, 3).toInt();
    // The stored mode counts from 1 and the list from 0. The bounds keep the index valid: a mode
    // of 0 or an unreadable one gives the first entry, and a 7 would give the last.
    comTxfs->setCurrentIndex(qBound(0, mode - 1, 3));
    const QString when = row.textAt(0, 4);
    QCheckBox* boxes[] = {chk1, chk2, chk3, chk4, chk5, chk6, chk7};
    // A weekly time is taken as a text containing the digits of its days: one with 1, 3 and 5
    // ticks Monday, Wednesday and Friday. For other modes all boxes are cleared, since their texts
    // may contain such digits too.
    for (int day = 0; day < 7; ++day)
        boxes[day]->setChecked(mode == int(ReminderMode::Weekly) && when.contains(QString::number(day + 1)));
    // Only the first ten characters are the date. If they do not form one, QDateEdit ignores the
    // invalid value and today's date, set above, remains.
    if (mode == int(ReminderMode::Once)) tdate->setDate(QDate::fromString(when.left(10), "yyyy-MM-dd"));
    if (mode == int(ReminderMode::Monthly)) {
        // For a monthly reminder the day is in the third and fourth characters. If they are "05",
        // the fifth entry is selected.
        const int index = comYue->findText(when.mid(2, 2));
        if (index >= 0) comYue->setCurrentIndex(index);
    }
    // The target is matched by its shown name, not by its code, which is why fillTargets has to
    // run before this.
    const int target = comAdmin->findText(row.textAt(0, 5));
    if (target >= 0) comAdmin->setCurrentIndex(target);
}

void TF_Sjtxgl_Modi::save(const ReminderInput& reminder) {
    changeReminder(reminderId, reminder);
}

} // namespace shell
