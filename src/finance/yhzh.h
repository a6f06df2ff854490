#pragma once

#include "platform/db/resultset.h"
#include "platform/ui/listform.h"
#include "platform/ui/recorddialog.h"

class QDateEdit;
class QLabel;
class QLineEdit;

namespace ui {
class CurrencyEdit;
}

namespace finance {

// "现金银行期初建账": the cash and bank accounts with their opening amounts.
class TF_Yhzh : public ui::ListForm {
    Q_OBJECT
public:
    explicit TF_Yhzh(QWidget* parent = nullptr);

    void search() override;

public slots:
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnQcjzClick();

private:
    // Shows the dialog for the focused account (dialogKey its id); true when it saved.
    bool showAccount(const QString& form);
    db::ResultSet Q_Yhzh;
};

// "增加银行账户" and "修改银行账户" (the account's id in dialogKey). The modify dialog hides the
// opening amount while the account has business.
class TF_Yhzh_Add : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Yhzh_Add(QWidget* parent = nullptr) : TF_Yhzh_Add(false, parent) {}

    QLineEdit* tType;
    QLineEdit* tName;
    ui::CurrencyEdit* tje;
    QLineEdit* tnote;
    QDateEdit* tdate = nullptr; // adding only

protected:
    TF_Yhzh_Add(bool modify, QWidget* parent);
    void FormActivate() override;
    bool acceptRecord() override;

private:
    bool modify_;
    qint64 id_ = 0;
};

class TF_Yhzh_Modi : public TF_Yhzh_Add {
    Q_OBJECT
public:
    explicit TF_Yhzh_Modi(QWidget* parent = nullptr) : TF_Yhzh_Add(true, parent) {}
};

// "期初金额": the opening amount of the account whose id is in dialogKey.
class TF_Yhzh_Qcjz : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Yhzh_Qcjz(QWidget* parent = nullptr);

    QLabel* lName;
    ui::CurrencyEdit* tje;

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    qint64 id_ = 0;
};

} // namespace finance
