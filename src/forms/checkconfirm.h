#pragma once

#include "business/checksequence.h"
#include "business/documentkind.h"
#include "platform/ui/formbase.h"

#include <QString>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class CurrencyEdit;
}

namespace forms {

// The check confirmation of a pending document ("单据审核确认"): its data shown read-only, the
// values the operator may still change (amount paid, settlement, account, note), and
// "审核通过(F5)", which checks it through the shared check sequence with the confirmed values
// written inside the check's transaction, then closes whatever the check did.
// A kind's dialog adds its fields, fills them from the header and writes its columns.
class CheckConfirm : public ui::FormBase {
    Q_OBJECT
public:
    CheckConfirm(const business::DocumentKind& kind, QWidget* parent = nullptr);

    // The document to confirm: its number and the header row the pending list shows.
    void present(const QString& number, qlonglong headerId);
    const QString& number() const { return number_; }
    qlonglong headerId() const { return headerId_; }

    // "审核通过(F5)".
    void saveCheckedValue();
    // The outcome of the last confirmation; Declined while none ran.
    const business::CheckResult& result() const { return result_; }

    // The confirmed note: trimmed, brackets kept, at most 100 characters.
    QString confirmedNote() const;
    // The confirmed amount paid, rounded as a total when "合计金额保留" is on.
    double confirmedPaid() const;

    QLabel* gl_djh = nullptr;
    ui::CurrencyEdit* tsfje = nullptr;
    QComboBox* comJsfs = nullptr;
    QComboBox* comYhzh = nullptr;
    QLineEdit* tnote = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    const business::DocumentKind& kind() const { return kind_; }
    // A read-only line of the group "待审核单据信息".
    QLabel* addInfo(const QString& label, const char* objectName);
    // The kind's inputs go below the read-only lines.
    QFormLayout* fields() const { return fields_; }
    // Fills the dialog from the header row; the frame has filled the number.
    virtual void fillFromHeader(qlonglong headerId) = 0;
    // The kind's questions before the posting (after the negative-stock test).
    virtual bool confirmQuestions() { return true; }
    // Writes the confirmed values to the document, inside the check's transaction, once it is
    // known to be pending.
    virtual void writeConfirmedValues(const QString& number) = 0;

private:
    business::DocumentKind kind_;
    QString number_;
    qlonglong headerId_ = 0;
    business::CheckResult result_{business::CheckOutcome::Declined, QString()};
    QFormLayout* fields_ = nullptr;
};

} // namespace forms
