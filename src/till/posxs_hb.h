#pragma once

#include "platform/db/query.h"
#include "platform/ui/formbase.h"
#include "till/handover.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimeEdit;

namespace ui {
class CurrencyEdit;
class Grid;
} // namespace ui

namespace till {

// "交班小票": the count of the cashier's shift, the hand-over row with the counted amount and its
// receipt, and the list of earlier hand-overs. The sales screen hands the shift start in
// dialogKey; a completed hand-over leaves dialogResult "1".
class TF_Posxs_Hb : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Posxs_Hb(QWidget* parent = nullptr);

    void btnJbtjClick();
    void btnOKClick();
    void prinJbxp(qlonglong id);
    void btnSearchClick();
    void btnViewClick();
    void btnExportClick();
    const HandOverCount& shownCount() const { return count_; }
    // The period of the pickers, "yyyy-MM-dd HH:mm:ss".
    QString periodStart() const;
    QString periodEnd() const;

    QTabWidget* pages = nullptr;
    QLabel* lblCashier = nullptr;
    QDateEdit* tsdate = nullptr;
    QTimeEdit* tstime = nullptr;
    QDateEdit* tedate = nullptr;
    QTimeEdit* tetime = nullptr;
    // The figures by their column in the hand-over row ("jb_xjje" ...).
    QHash<QString, QLabel*> figures;
    // The expected amount split into the takings that never reach the drawer and the cash that
    // does, so the cashier counts only what lies in it.
    QLabel* lblNonCash = nullptr;
    QLabel* lblCashDue = nullptr;
    ui::CurrencyEdit* tsjje = nullptr;
    QLineEdit* tnote = nullptr;
    QCheckBox* chkPrint = nullptr;
    QPushButton* btnJbtj = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QDateEdit* date1 = nullptr;
    QDateEdit* date2 = nullptr;
    QComboBox* comAdmin = nullptr;
    QPushButton* btnSearch = nullptr;
    ui::Grid* cxGrid = nullptr;
    QPushButton* btnView = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnExit = nullptr;
    db::Query Q_Poshb{"Q_Poshb"};

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    void showCount(const HandOverCount& count);
    // A period picker changed: count again, keeping an amount the cashier typed.
    void periodChanged();

    HandOverCount count_;
    bool filling_ = false;
    bool counting_ = false;    // the count is filling the counted amount
    bool amountTyped_ = false; // the counted amount was typed since the last F3 or activation
};

} // namespace till
