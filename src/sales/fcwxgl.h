#pragma once

#include "platform/db/query.h"
#include "platform/ui/listform.h"
#include "platform/ui/recorddialog.h"

class QLabel;
class QLineEdit;
class QTabBar;

namespace sales {

class CustomerPanel;

// "返厂维修管理": the register of customers' goods at the factory for repair (first tab) and of
// those taken back (second tab).
class TF_Fcwxgl : public ui::ListForm {
    Q_OBJECT
public:
    explicit TF_Fcwxgl(QWidget* parent = nullptr);

    void search() override;
    int state() const; // 0 at the factory, 1 taken back
    void showTab(int state);
    qlonglong focusedId() const;
    void btnAddClick();
    void btnModiClick();
    void btnBackClick();
    void btnDelClick();
    void btnPrintClick();
    void customerChosen(const QString& code, const QString& name);

    QTabBar* tabs = nullptr;
    CustomerPanel* pnlKh = nullptr;
    db::Query Q_Fcwx{"Q_Fcwx"};

protected:
    void FormActivate() override;
};

// "增加返厂维修记录": a new row for the goods focused in its list.
class TF_Fcwxgl_Add : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Fcwxgl_Add(QWidget* parent = nullptr);
    void chooseCustomer(const QString& code, const QString& name);
    void filterGoods(const QString& text);

    QLineEdit* tGoods = nullptr;
    ui::Grid* gridGoods = nullptr;
    CustomerPanel* pnlKh = nullptr;
    db::Query Q_Goods{"Q_Goods"};

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    QString customer_;
};

// "修改信息": the customer, quantity, note and date of the focused row.
class TF_Fcwxgl_Modi : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Fcwxgl_Modi(QWidget* parent = nullptr);

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    qlonglong id_ = 0;
};

// "取回登记": takes back all or part of the focused row.
class TF_Fcwxgl_Back : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Fcwxgl_Back(QWidget* parent = nullptr);
    QLabel* lblInfo = nullptr;

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    qlonglong id_ = 0;
};

} // namespace sales
