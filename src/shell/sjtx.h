/*
 * Declares the form that gathers reminders, stock warnings and open amounts on five tabs. Its
 * public widgets and customerCode hold the filters, and runQuery turns them into the rows behind
 * the grids, counters, printing and export.
 */
#pragma once

#include "platform/db/resultset.h"
#include "platform/ui/formbase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace ui {
class DateRangeBar;
class Grid;
} // namespace ui

namespace shell {

// "今日事件提醒": what needs attention today, one tab each.
class TF_Sjtx : public ui::FormBase {
    Q_OBJECT
public:
    // The values are tab positions and also indexes into lblCounts, rows_ and pages_. A new entry
    // needs these arrays enlarged and its page added at the same position.
    enum Tab { GoodsEvents, StockAlarm, Materials, Purchases, Receivables };

    explicit TF_Sjtx(QWidget* parent = nullptr);

    QTabWidget* pageControl;
    ui::DateRangeBar* dateBar;
    QLineEdit* tname2;
    ui::Grid* gridEvents;
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDele;
    QComboBox* comCk;
    QLineEdit* tkey;
    ui::Grid* gridStock;
    QLineEdit* tKey4;
    QComboBox* comCk4;
    ui::Grid* gridMaterials;
    QLineEdit* tKey5;
    QComboBox* comCk5;
    ui::Grid* gridPurchases;
    QLineEdit* tKhName;
    QWidget* customerPicker;
    ui::Grid* customerGrid;
    ui::Grid* gridReceivables;
    QLabel* lblCounts[5];
    QCheckBox* chkTc;

    // The customer last taken from the picker.
    QString customerCode;

    void runQuery(int tab);
    void printTab(int tab);
    void exportTab(int tab);
    void showCustomerPicker(const QString& filter);
    void takeCustomer();
    ui::Grid* gridOf(int tab) const;

public slots:
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    void fillWarehouses(QComboBox* list);
    void setCount(int tab);
    void tabShown(int index);

    // The last result of each tab, which printing and export use without querying again.
    db::ResultSet rows_[5];
    db::ResultSet customers_;
    QWidget* pages_[5];
    // True while FormActivate sets the controls, so that their change signals start no queries.
    bool opening_ = false;
};

} // namespace shell
