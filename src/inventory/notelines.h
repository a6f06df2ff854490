#pragma once

#include "inventory/notesform.h"
#include "platform/db/query.h"
#include "platform/ui/formbase.h"
#include "platform/ui/picker.h"

#include <QList>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace inventory {

// The picker of a note: the open lines of checked purchases (sales) of the note's warehouse and
// partner, staged in the operator's working rows and written as the note's lines on
// confirmation. The caller tag (goodsCaller) says whether the entry tab's note or the selected
// pending note takes them.
class NotePicker : public ui::Picker {
    Q_OBJECT
public:
    NotePicker(NoteSide side, const char* objectName, const QString& caption, QWidget* parent = nullptr);

    void btnAddSelectedClick();
    void btnModiClick();
    void btnDelClick();
    void btnOKClick();
    // "整单入库" / "整单出库": the whole open rest of the focused row's document.
    void btnWholeClick();
    int stagedCount() const;
    const NoteTarget& target() const { return target_; }

    QPushButton* btnAddSelected = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnWhole = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    db::Query Q_Staged{"Q_Staged"};

protected:
    void FormActivate() override;
    bool FormCloseQuery() override;
    void pickRows(const QList<int>& rows) override;
    void changeWorkingRow(int row) override;
    void deleteWorkingRow(int row) override;
    void acceptPicks() override;

private:
    void openStaged();
    void showWholeButton();
    // Stages the row's whole open quantity; false when the picker is to close (issue stock).
    bool stageDirectly(int row);
    void openEditor(const QString& mode, qlonglong link);
    qlonglong linkAt(int row) const;

    NoteSide side_;
    NoteTarget target_;
    bool confirmed_ = false;
};

class TF_Cgrk_Add : public NotePicker {
    Q_OBJECT
public:
    explicit TF_Cgrk_Add(QWidget* parent = nullptr)
        : NotePicker(NoteSide::Receipt, "TF_Cgrk_Add", "增加商品(商品入库)", parent) {}
};

class TF_Spck_Add : public NotePicker {
    Q_OBJECT
public:
    explicit TF_Spck_Add(QWidget* parent = nullptr)
        : NotePicker(NoteSide::Issue, "TF_Spck_Add", "增加商品(商品出库)", parent) {}
};

// The line editor of a note: the quantity, up to what the source line has open, and the
// delivery date of one line. dialogMode says which row it edits ("entry" a line of the entry
// tab, "pending" a line of the selected pending note, "add" a new staging row, "staged" a
// staging row); dialogKey is the source line's id2.
class NoteLineEditor : public ui::FormBase {
    Q_OBJECT
public:
    NoteLineEditor(NoteSide side, const char* objectName, const QString& caption, QWidget* parent = nullptr);

    void btnOKClick();

    QLabel* lblGoods = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblSize = nullptr;
    QLabel* lblUnit = nullptr;
    QLabel* lblColour = nullptr;
    QLabel* lblMaker = nullptr;
    QLabel* lblNote = nullptr;
    QLabel* lblStock = nullptr;
    QLabel* lblOrdered = nullptr; // "进货数量：" / "销售数量："
    QLabel* lblMoved = nullptr;   // "已入库数：" / "已出库数："
    QLabel* lblSource = nullptr;  // "进货单号：" / "销售单号："
    QLabel* lblBatch = nullptr;   // "制造单号："
    QLineEdit* tQty = nullptr;
    QDateEdit* dateJh = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void FormActivate() override;

private:
    NoteSide side_;
    QString mode_;
    NoteTarget target_;
    SourceLine line_;
    double stock_ = 0;
};

class TF_Cgrk_Sele : public NoteLineEditor {
    Q_OBJECT
public:
    explicit TF_Cgrk_Sele(QWidget* parent = nullptr)
        : NoteLineEditor(NoteSide::Receipt, "TF_Cgrk_Sele", "商品信息(商品入库)", parent) {}
};

class TF_Spck_Sele : public NoteLineEditor {
    Q_OBJECT
public:
    explicit TF_Spck_Sele(QWidget* parent = nullptr)
        : NoteLineEditor(NoteSide::Issue, "TF_Spck_Sele", "商品信息(商品出库)", parent) {}
};

} // namespace inventory
