#pragma once

#include "forms/documentframe.h"
#include "platform/db/query.h"

#include <QObject>
#include <QString>

class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;

namespace forms {

class CheckConfirm;
class DocumentPendingPage;

// What a kind may say of its pending tab; each hook has the page's behaviour by default.
class DocumentPendingHooks {
public:
    virtual ~DocumentPendingHooks() = default;
    // "审核全部"; a kind that collects its refusals into one message walks the list itself.
    virtual void btnCheckAllClick();

protected:
    // The list of the documents pending check; the default reads the kind's header with the
    // keyword over its number, note and warehouses, under the binding.
    virtual db::Statement pendingStatement(const QString& keyword) const;
    // After the list was read and its declared columns applied: the kind's settings may hide
    // some of them.
    virtual void pendingListShown() {}
    // After the lower grid followed the chosen row (the number empty with none).
    virtual void pendingLinesShown(const QString& number) { Q_UNUSED(number) }
    // The lower grid for the selected row, and its caption.
    virtual db::Statement pendingLinesStatement(const QString& number, int pendingRow) const;
    virtual QString pendingLinesCaption(const QString& number, int pendingRow) const;
    // The date of a row of the list (the kind's date column unless the list says otherwise).
    virtual QString pendingDate(int row) const;
    // Why the document may not be re-dated (a receipt already points at it); empty: it may.
    virtual QString redateRefusal(const QString& number) const {
        Q_UNUSED(number)
        return QString();
    }
    // Inside the transaction that deletes a pending document, before its headers and lines go:
    // the kind's own rows that go with it (an attached contract).
    virtual void pendingDocumentDeleted(const QString& number) { Q_UNUSED(number) }
    // Inside the transaction that deleted a line of a pending document with lines left.
    virtual void pendingLinesChanged(const QString& number) { Q_UNUSED(number) }
    // "审核单据" of the list: asks, then checks. A kind with a check confirmation opens it.
    virtual void checkPendingDocument(const QString& number, qlonglong headerId);
    // When the tab is entered, before its list is read (a kind that starts it afresh clears its
    // search box).
    virtual void pendingTabEntered() {}

private:
    friend class DocumentPendingPage;
    DocumentPendingPage* pendingPage_ = nullptr;
};

// The pending tab of a document form: the documents saved without their check, searched by a
// keyword, with the lines of the chosen one below; their check one by one or all at once,
// their deletion, the change of their date (or of their header, through the kind's dialog),
// the change of their lines, the list's print and export.
class DocumentPendingPage : public QObject {
public:
    DocumentPendingPage(DocumentFrame& frame, DocumentPendingHooks& hooks);
    DocumentFrame& frame() const { return frame_; }

    // Controls, named as the forms name them; the frame puts the tab in its tab widget.
    QWidget* cxTab2 = nullptr;
    QLineEdit* tSearch = nullptr;
    QPushButton* btnSearch2 = nullptr;
    ui::Grid* gridPending = nullptr;
    QLabel* lblPendingNo = nullptr;
    ui::Grid* gridPendingLines = nullptr;
    QPushButton* btnView2 = nullptr;
    QPushButton* btnDelete2 = nullptr;
    QPushButton* btnExit2 = nullptr;
    QPushButton* btnPrint2 = nullptr;
    QPushButton* btnCheckAll = nullptr;
    QPushButton* btnExport2 = nullptr;
    QPushButton* btnModiDate = nullptr;
    QPushButton* btnAdd2 = nullptr;
    QPushButton* btnModi2 = nullptr;
    QPushButton* btnDel2 = nullptr;
    QAction* actCheck = nullptr;
    // The right-click menus of the list and of its lines; a kind adds or renames items.
    QMenu* pendingMenu = nullptr;
    QMenu* pendingLinesMenu = nullptr; // null unless the kind arranged it

    db::Query Q_Shdj{"Q_Shdj"};
    db::Query Q_Shsp{"Q_Shsp"};

    // Entering the tab: the kind's hook, then the list.
    void shown();
    void btnSearch2Click();
    void setShspList();
    QString pendingNumber() const; // the selected pending document, empty with none
    void btnView2Click();
    void btnDelete2Click();
    void btnAdd2Click();
    void btnModi2Click();
    void btnDel2Click();
    void btnModiDateClick();
    void btnPrint2Click();
    void btnExport2Click();
    void checkSelectedClick();
    // The selected document's amounts follow its lines again (pendingLinesChanged, in one
    // transaction), and the list shows it again.
    void updateCheckShdjYfje();
    // Reads the list again, on the document of the number while it is still listed.
    void focusPending(const QString& number);

    // What the kind declares of the tab.
    QHBoxLayout* searchRow() const { return searchRow_; }
    void setHeaderDialog(const QString& form, const QString& caller, bool keyed);
    // The pending list's menu in a kind's order and captions (the page's own: "审核单据(&Y)",
    // "删除单据(&Z)").
    enum class PendingCommand { Check, View, Delete, ChangeDate, Export, Print };
    void arrangeMenu(const QList<QPair<PendingCommand, QString>>& items);
    void addNote(const QString& text);
    void arrangeLinesMenu();
    // The declared columns on both grids of the tab.
    void applyDeclaredColumns();
    void closeQueries();

    // A check through the kind's confirmation: refused, having said why, while a stocktaking
    // after the document's date holds its goods; else presented and shown.
    bool laterStocktakingAllows(const QString& number) const;
    void presentConfirmation(CheckConfirm& dialog, const QString& number, qlonglong headerId);

    // The hooks' defaults.
    db::Statement keywordStatement(const QString& keyword) const;
    QString listedDate(int row) const;
    void askAndCheck(const QString& number, qlonglong headerId);
    void checkAll();

private:
    void build();
    void deletePendingRows(const QString& number);
    // Inside its transaction: the line, and the document with its last line.
    void deletePendingLine(const business::DocumentKind& kind, const QString& number, qlonglong id);
    void deletePendingContracts(const QString& number);
    const QList<ColumnSpec>& lineColumns() const;

    DocumentFrame& frame_;
    DocumentPendingHooks& hooks_;
    QHBoxLayout* searchRow_ = nullptr;
    // The kind's dialog that changes a pending document's header in place of the date change.
    QString headerDialog_{};
    QString headerDialogCaller_{};
    bool headerDialogKeyed_ = false;
    // The last line deleted took its document with it.
    bool pendingHeaderGone_ = false;
};

} // namespace forms
