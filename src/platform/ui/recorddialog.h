#pragma once

#include "platform/db/statement.h"
#include "platform/ui/formbase.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace ui {

class CheckTree;
class FittingScrollArea;
class CurrencyEdit;

// One field of a record dialog. The column names the value in what the dialog gives back and,
// in search mode, the column (or columns, any of which may match) the condition tests.
//
//     addField(RecordField::text("仓库名称：", "tname", "ck_name", 32).requiredAs("仓库名称必须填写！"));
struct RecordField {
    enum class Kind { Text, Password, Number, Choice, Check, Tree, Date, Memo };
    enum class Match { Contains, Exact, StartsWith };

    QString label;               // "仓库名称：" (a check box's own text, a tree's root)
    const char* objectName = ""; // "tname"
    QString column;              // "ck_name"
    Kind kind = Kind::Text;
    int length = 0; // the most characters typed (0: no limit)
    // Refused with this text, and focused, when left empty (blank text, no choice, nothing
    // ticked in a tree, a number of 0); empty for a field that may stay empty.
    QString required;
    bool filtered = false; // text: drops the characters that codes refuse
    int decimals = 2;      // number: decimals and display format
    QString format;
    QStringList alsoColumns;       // search: further columns that may match
    Match match = Match::Contains; // search: how a text matches

    static RecordField text(const QString& label, const char* name, const QString& column, int length = 0);
    static RecordField password(const QString& label, const char* name, const QString& column, int length);
    static RecordField number(const QString& label, const char* name, const QString& column, int decimals,
                              const QString& format = QString(), int length = 0);
    static RecordField choice(const QString& label, const char* name, const QString& column);
    static RecordField check(const QString& label, const char* name, const QString& column);
    static RecordField tree(const QString& label, const char* name, const QString& column);
    static RecordField date(const QString& label, const char* name, const QString& column);
    // A multi-line text that keeps every character typed.
    static RecordField memo(const QString& label, const char* name, const QString& column);

    RecordField& requiredAs(const QString& refusal) {
        required = refusal;
        return *this;
    }
    RecordField& withFilter() {
        filtered = true;
        return *this;
    }
    RecordField& orColumns(const QStringList& columns) {
        alsoColumns = columns;
        return *this;
    }
    RecordField& matching(Match how) {
        match = how;
        return *this;
    }
};

// What a record dialog gives back, by column: texts (and memos) trimmed, numbers as double, a choice as its
// code, a check as bool, a tree as the list of its ticked codes, a date as QDate.
using RecordValues = QVariantMap;

// The base of the dialogs that add, modify or search one record. A screen declares its fields
// (in the order they are tested and shown), sets the mode before each showing, fills the fields
// for a modify, and writes what OK gives back through its rule:
//
// OK (F5) tests the required fields in declared order, showing the first refusal and focusing
// its field, then runs acceptRecord(), where the screen's rule writes or refuses; it closes the
// dialog with Accepted when that says so. Exit (Esc) closes with Rejected; in add and modify mode,
// when something was typed or chosen since the dialog opened, it first asks as a document does
// ("当前单据还未保存，是否保存？"): Yes is OK, No closes, Cancel stays. Enter moves to the next
// field. In search mode the filled fields become one condition with bound, escaped values.
//
// The fields lie in group boxes, the groups in columns, and a group's fields in one or more
// columns of their own, so that a long record fits the screen's height. The command row stays
// below the fields, outside the scrolling page that takes them on a screen too small for them.
class RecordDialog : public FormBase {
    Q_OBJECT
public:
    enum class Mode { Add, Modify, Search };

    RecordDialog(QWidget* parent, const char* objectName, const QString& caption,
                 const QString& groupCaption = QString());

    Mode mode() const { return mode_; }
    void setMode(Mode mode) { mode_ = mode; }

    QWidget* field(const QString& objectName) const;
    QLineEdit* textField(const QString& objectName) const;
    QPlainTextEdit* memoField(const QString& objectName) const;
    CurrencyEdit* numberField(const QString& objectName) const;
    QComboBox* choiceField(const QString& objectName) const;
    QCheckBox* checkField(const QString& objectName) const;
    CheckTree* treeField(const QString& objectName) const;
    QPushButton* okButton() const { return ok_; }
    QPushButton* exitButton() const { return exit_; }

    // Empties every field (texts, numbers 0, first choice, checks and ticks off, dates today).
    void clearFields();
    // Fills the fields from a record by column; columns the record lacks stay as they are.
    void loadValues(const RecordValues& record);
    RecordValues values() const;
    QVariant value(const QString& column) const;

    // Search mode: "(a like ? escape '\' or b like ? …) and …" over the filled fields, with
    // their values; an empty statement when nothing is filled. Texts go through the normaliser.
    db::Statement conditions() const;
    void setTextNormaliser(std::function<QString(const QString&)> normaliser) {
        normaliser_ = std::move(normaliser);
    }

    // The first declared refusal of the fields as they stand, or empty; focuses its field.
    QString firstRefusal();
    // Shows a refusal and focuses the field named (by object name or column).
    void refuse(const QString& text, const QString& field = QString());

public slots:
    void btnOKClick();
    void btnExitClick();

protected:
    // Declaring. The buttons are "确定(F5)" btnOK and "取消(Esc)" btnExit unless renamed.
    QWidget* addField(const RecordField& declared);
    template <class Widget> Widget* add(const RecordField& declared) {
        return qobject_cast<Widget*>(addField(declared));
    }
    void setButtons(const QString& okCaption, const char* okName, const QString& exitCaption,
                    const char* exitName);
    QFormLayout* fieldLayout() const { return form_; }
    // Where a further group goes: below the last group, or at the top of a new column of groups
    // to the right.
    enum class Place { Below, Beside };
    // A further group box; the fields declared after it go into it ("寄件人信息" after "快递信息").
    QGroupBox* addGroup(const QString& caption, Place place = Place::Below);
    // A further column of the current group, to the right of its fields so far; the fields
    // declared after it go into it.
    QFormLayout* addFieldColumn();
    // Puts a widget (a button) on the row of a declared field, to the field's right.
    void placeBeside(const QString& objectName, QWidget* extra);
    QLabel* labelOf(const QString& objectName) const;
    // The scrolling page of the fields and its area; the command row is not on it.
    QWidget* fieldsPage() const { return page_; }
    FittingScrollArea* fieldsArea() const { return area_; }

    // What the dialog shows now counts as nothing typed: for a dialog that stays open for the next
    // record once it wrote one.
    void keepAsOpened();

    // The screen's rule: writes what was entered (or, in search mode, runs the search) and
    // returns true to close the dialog, or refuses (through refuse()) and returns false.
    virtual bool acceptRecord() { return true; }

    // The activation may show or hide fields: the dialog fits what it then shows.
    void showEvent(QShowEvent* event) override;
    void afterActivation() override;
    void done(int result) override;

private:
    struct Declared {
        RecordField field;
        QWidget* widget;
    };
    const Declared* declared(const QString& name) const;
    QVariant valueOf(const Declared& each) const;
    bool isEmpty(const Declared& each) const;

    void startGroup(const QString& caption);
    // What can be typed or chosen on the dialog as it stands, control by control.
    QStringList typedState() const;

    Mode mode_ = Mode::Add;
    QWidget* page_;
    FittingScrollArea* area_;
    QHBoxLayout* groupColumns_;
    QVBoxLayout* groupColumn_ = nullptr;
    QGroupBox* group_ = nullptr;
    QHBoxLayout* fieldColumns_ = nullptr;
    QFormLayout* form_ = nullptr;
    QList<QFormLayout*> forms_;
    QPushButton* ok_;
    QPushButton* exit_;
    QList<Declared> fields_;
    std::function<QString(const QString&)> normaliser_;
    // The typed state once the dialog showed what it was opened with; empty while it is closed
    // or still opening.
    std::optional<QStringList> opened_;
};

} // namespace ui
