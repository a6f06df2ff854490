#pragma once

#include "shell/reminders.h"

#include "platform/db/resultset.h"
#include "platform/ui/formbase.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {
class Grid;
}

namespace shell {

// The layout both goods-reminder dialogs share: the goods with its picker, the text, the mode
// with its own fields and the target.
class ReminderDialog : public ui::FormBase {
    Q_OBJECT
public:
    explicit ReminderDialog(const QString& caption, QWidget* parent = nullptr);

    QLineEdit* tname;
    QPushButton* btnGoods;
    QWidget* goodsPicker;
    ui::Grid* pickerGrid;
    QPushButton* btnPickerOK;
    QPushButton* btnPickerExit;
    QLineEdit* tnote;
    QComboBox* comTxfs;
    QComboBox* comAdmin;
    QDateEdit* tdate;
    QCheckBox* chk1;
    QCheckBox* chk2;
    QCheckBox* chk3;
    QCheckBox* chk4;
    QCheckBox* chk5;
    QCheckBox* chk6;
    QCheckBox* chk7;
    QComboBox* comYue;
    QPushButton* btnOK;
    QPushButton* btnExit;

    // The goods taken from the picker, remembered for saving.
    QString goodsCode;

    void showPicker(const QString& filter);
    void takePickedGoods();
    ReminderInput input() const;

public slots:
    void btnOKClick();
    void btnExitClick();

protected:
    virtual void save(const ReminderInput& reminder) = 0;
    void fillTargets();
    void showModeFields();

private:
    db::ResultSet pickerRows_;
    QWidget* onceFields_;
    QWidget* weekFields_;
    QWidget* monthFields_;
    bool typing_ = false;
};

// "添加商品提醒"
class TF_Sjtxgl_Add : public ReminderDialog {
    Q_OBJECT
public:
    explicit TF_Sjtxgl_Add(QWidget* parent = nullptr);

protected:
    void FormActivate() override;
    void save(const ReminderInput& reminder) override;
};

// "修改商品提醒": changes the reminder of `reminderId`, set by the window before showing.
class TF_Sjtxgl_Modi : public ReminderDialog {
    Q_OBJECT
public:
    explicit TF_Sjtxgl_Modi(QWidget* parent = nullptr);
    QString reminderId;

protected:
    void FormActivate() override;
    void save(const ReminderInput& reminder) override;
};

} // namespace shell
