#pragma once

#include "platform/ui/formbase.h"

class QDateEdit;
class QLabel;
class QPushButton;

namespace sales {

// "修改开单日期": a new date for a pending document and the number that date gives it. The
// opener puts the number into gldjh and the date into dateCg, and after an accepted close reads
// them back and renumbers its own rows; the dialog changes no table.
class TF_ModiDate : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_ModiDate(QWidget* parent = nullptr);

    QLabel* gldjh;
    QDateEdit* dateCg;
    QPushButton* btnSave;
    QPushButton* btnExit;

    void dateCgChange();
    void btnSaveClick();
    void btnExitClick();

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    // What the dialog showed when it became active.
    QString shownNumber_;
    QString shownDate_;
    // The opener sets the number and the date before showing the dialog: only a change the
    // operator makes while it is shown proposes a number.
    bool active_ = false;
};

// Adds the sales forms to the form registry.
void registerSalesForms();

} // namespace sales
