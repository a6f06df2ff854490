/*
 * Pairs a list with its details: Q_Gd feeds cxGrid, and the row focused there decides what Q_GdSp
 * loads into cxGridSp.
 */
#pragma once

#include "platform/db/query.h"
#include "platform/ui/formbase.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace ui {
class Grid;
}

namespace till {

// "解挂": the operator's hung sales, recalled to the sales screen, deleted or printed.
class TF_Posxs_Jg : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Posxs_Jg(QWidget* parent = nullptr);

    void btnSearch2Click();
    // Has to run after the rows of cxGrid change, or the lower grid shows lines of another
    // document.
    void setDjList();
    void btnSaveClick();
    void btnDelClick();
    void btnPrinHzClick();
    void btnPrinMxClick();
    void applyDateShortcut(int shortcut); // ui::DateShortcut
    // Empty without a selection; test for that before using it.
    QString selectedNumber() const;

    QLineEdit* tKey = nullptr;
    QDateEdit* date1 = nullptr;
    QDateEdit* date2 = nullptr;
    QToolButton* btnDate = nullptr;
    QPushButton* btnSearch2 = nullptr;
    ui::Grid* cxGrid = nullptr;
    QLabel* lblDetails = nullptr;
    ui::Grid* cxGridSp = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnDel = nullptr;
    QToolButton* btnPrin = nullptr;
    QPushButton* btnExit = nullptr;

    // Members rather than locals, because the grids and the prints read them long after the search
    // has returned.
    db::Query Q_Gd{"Q_Gd"};
    db::Query Q_GdSp{"Q_GdSp"};

protected:
    void FormActivate() override;
    void FormClose() override;
};

} // namespace till
