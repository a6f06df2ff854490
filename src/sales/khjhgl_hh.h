#pragma once

#include "platform/db/query.h"
#include "platform/ui/formbase.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class Grid;
}

namespace sales {

// "新增还货": the return of a loan's unfinished lines ("djb", every line of the loan in
// dialogKey) or of one line ("mxb", the loan line in dialogRef), settled with rent and deposit
// and saved checked at once.
class TF_Khjhgl_Hh : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Khjhgl_Hh(QWidget* parent = nullptr);

    void btnOKClick();
    void btnModiClick();
    void btnDelClick();
    void btnPrintClick();
    void dateHhChange();
    void openStaged();
    const QString& loanNumber() const { return loan_; }

    QLabel* lblKh = nullptr;
    QLabel* lblCk = nullptr;
    QLabel* gldjh = nullptr;
    QDateEdit* dateHh = nullptr;
    QComboBox* comUser = nullptr;
    QLineEdit* tnote = nullptr;
    ui::Grid* gridStaged = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;
    db::Query Q_Staged{"Q_Staged"};

    // What "today" is; the clock's date unless set (tests).
    void setToday(const QDate& today) { today_ = today; }
    QDate today() const { return today_.isValid() ? today_ : QDate::currentDate(); }

protected:
    void FormActivate() override;

private:
    QString loan_;
    QDate today_;
    bool filling_ = false;
};

} // namespace sales
