#pragma once

#include <QString>
#include <initializer_list>
#include <utility>
#include <vector>

namespace business {

// The values held in memory for the whole run of a program, each under the name the forms and
// rules use for it. Set by the login, the main window and the forms that hand values to each
// other; nothing here is stored.
struct Session {
    // The operator of the last successful login: number, name and role number.
    QString a_sn;
    QString a_name;
    QString r_sn;
    // The file name of the database in use inside data/ ("jxc.mdb").
    QString currentDbFile;
    // The workstation's first local IP address.
    QString localIp;
    // "PosLogin" while the till program's login runs.
    QString loginMode;
    // Left by one document form for another; "0" before the purchase and sales forms open.
    QString handOverValue;
    // "1" while the user adjusts a grid's layout.
    QString layoutEditMode;

    // The shared dialog parameters: set by the opener of a dialog through a DialogScope and read
    // by the dialog, or set by the dialog and read by its opener before the scope ends.
    //
    // The short tag of the form that opened a picker, a master-data dialog or the login ("hb"
    // for the change of operator); it tells the dialog whose controls to fill.
    QString pickerCaller;
    // The tag of the document form that opened a goods picker or line editor ("cgjh", "cgjhsh").
    QString goodsCaller;
    // The mode of a line or record dialog ("add", "modi", "cgjh_add", …).
    QString dialogMode;
    // The key handed to a dialog (a goods code, a document number) or handed back.
    QString dialogKey;
    // The supplier or customer of the document being entered; empty for none.
    QString dialogSupplierCode;
    QString dialogCustomerCode;
    // A further value (a contract number, a contract kind, the tag around the customer add dialog).
    QString dialogExtra;
    // A reference handed between a form and a dialog (a contract number, a partner name).
    QString dialogRef;
    // The number of the checked document a whole-document return is being built from.
    QString returnSourceBillNo;
    // The tag of the form that opened a date-change or header-edit dialog; "1" after the date
    // change saved.
    QString dateDialogCaller;
    // The value a payment, receipt or similar dialog hands back when it saved.
    QString dialogResult;
    // "ok" after a cancelled check went through (the caller empties it before the call).
    QString uncheckResult;

    // While set, the check-cancelling routines skip their confirmation question (a form that
    // cancels many documents in one run asked once for all). A flag of its own: the stocktaking
    // form's caller tag "kcpd" does not set it.
    bool uncheckBatchMode = false;

    // The scan-to-pay dialog: the document number, the amount in yuan as decimal text (in: to
    // collect; out: what the caller takes over) and the origin written with the payment
    // ("spxs" the sales form, "pos" the till).
    QString payBillNo;
    QString payAmount;
    QString payOrigin;
};

Session& session();

// Back to the state at program start (a new login, or a test).
void resetSession();

// Sets shared dialog parameters for as long as it lives; an opener makes one around showing a
// dialog, and when it goes (the dialog has returned, or an exception left the opener) each
// parameter it set is emptied. A dialog that opens a further dialog sets only that dialog's own
// parameters, so its opener's stay as they were:
//
//     business::DialogScope scope{{&Session::pickerCaller, "jh"}, {&Session::dialogKey, code}};
//     ui::showModal(*picker);
class DialogScope {
public:
    using Parameter = QString Session::*;

    DialogScope() = default;
    DialogScope(std::initializer_list<std::pair<Parameter, QString>> values);
    ~DialogScope();
    DialogScope(const DialogScope&) = delete;
    DialogScope& operator=(const DialogScope&) = delete;

    // Sets one more parameter inside the scope.
    DialogScope& set(Parameter parameter, const QString& value);

private:
    std::vector<Parameter> set_;
};

// Sets the scan-to-pay values for the dialog opened in its scope and empties them when it leaves
// it; the caller reads payAmount before then.
class PayParameters : public DialogScope {
public:
    PayParameters(const QString& billNo, const QString& amount, const QString& origin);
};

// Sets the batch flag of the check-cancelling routines for as long as it lives.
class UncheckBatchScope {
public:
    UncheckBatchScope();
    ~UncheckBatchScope();
    UncheckBatchScope(const UncheckBatchScope&) = delete;
    UncheckBatchScope& operator=(const UncheckBatchScope&) = delete;

private:
    bool previous_;
};

} // namespace business
