#pragma once

#include "forms/columns.h"
#include "platform/db/query.h"
#include "platform/ui/picker.h"

#include <QList>
#include <QString>
#include <QStringList>

class QPushButton;

namespace ui {
class Grid;
}

namespace production {

// The pickers of the products of a processing order, an outsourced order and its receipt: each
// product picked is entered in the screen's line dialog and staged among the operator's
// temporary rows; the staged products are listed right of the list ("gridStaged"), the bill of
// materials of the focused product below it. OK writes the staged products to the document
// under entry; closing with staged products asks whether to save them.
//
// A screen says which dialog enters a line and how it is keyed, how its staged rows are read
// and deleted, what its list shows, and how the staged rows are written on OK.
class StagedProductsPicker : public ui::Picker {
    Q_OBJECT
public:
    // The screen's staging. The line dialog `form` is opened with dialogMode addMode and
    // dialogKey the focused product's code for a product of the list, and with changeMode and
    // the staged row's stagedKey column for a staged product; with listRef and stagedRef,
    // dialogRef carries the list's or the staged row's column as well. `staged` is the select
    // of the staged rows, `remove` the delete of one by its id.
    struct Staging {
        const char* form;
        const char* addMode;
        const char* changeMode;
        const char* stagedKey;
        db::Statement (*staged)();
        void (*remove)(qlonglong stagingId);
        const char* listRef = nullptr;
        const char* stagedRef = nullptr;
    };

    StagedProductsPicker(QWidget* parent, const char* objectName, const QString& caption, Staging staging);

    int stagedCount() const;
    // OK: the screen's write of the staged products to its document; it ends with closeConfirmed.
    virtual void btnOKClick() = 0;
    void btnModiClick();
    void btnDelClick();
    // The bill of materials of the focused product of the list.
    void showBill();

    ui::Grid* gridBill = nullptr; // "配料明细："
    // The command row's buttons but the add button, which each screen names (addCommandRow).
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    db::Query Q_Staged{"Q_Staged"};
    db::Query Q_Bill{"Q_Bill"};

protected:
    // The caption "配料明细：" and gridBill, placed after what the screen put above the lists.
    void addBillGrid(const QList<forms::ColumnSpec>& columns);
    // The columns of the staged products; hidden ones are read but not shown.
    void setStagedColumns(const QList<forms::ColumnSpec>& columns, const QStringList& hidden = {});

    // The start of each use, after the screen read its document: nothing confirmed yet, the
    // bill shown with the right, the focus in the search box, the goods classes in the tree, the
    // operator's temporary rows emptied; then the list and the staged products read.
    void beginStaging(int billRight);
    // The screen's list for its document and choices; it ends with showBill.
    virtual void setListSource() = 0;
    // Reads the staged products again.
    void openStaged();
    // The add click: the focused product of the list into the line dialog.
    void addFocused();
    // After OK wrote the staged products: they are read again (now none) and the picker closes.
    void closeConfirmed();

    void pickRows(const QList<int>& rows) override;
    void changeWorkingRow(int row) override;
    void deleteWorkingRow(int row) override;
    void acceptPicks() override;
    // With staged products not yet written: Yes runs OK, No empties them, Cancel stays.
    bool FormCloseQuery() override;

private:
    void openEditor(const QString& mode, const QString& key, const QString& ref);
    void clearStaged();

    Staging staging_;
    QList<forms::ColumnSpec> billColumns_;
    QList<forms::ColumnSpec> stagedColumns_;
    QStringList stagedHidden_;
    bool confirmed_ = false;
};

} // namespace production
