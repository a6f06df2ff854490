#pragma once

#include <QString>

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
    // Set by a form just before it opens a shared dialog or runs a shared routine, cleared after.
    QString callerTag;
    // Left by one document form for another; "0" before the purchase and sales forms open.
    QString handOverValue;
    // The number of the document a whole-document return is made from.
    QString returnSourceBillNo;
    // "ok" after a cancelled check went through.
    QString uncheckResult;
    // The customer chosen last on the open sales-side form; empty for none.
    QString currentCustomerCode;
    // "1" while the user adjusts a grid's layout.
    QString layoutEditMode;

    // The parameters that the shared dialogs (pickers, line editors) take from their callers
    // are added here by those dialogs.

    // The scan-to-pay dialog: the document number, the amount in yuan as decimal text (in: to
    // collect; out: what the caller takes over) and the origin written with the payment
    // ("spxs" the sales form, "pos" the till).
    QString payBillNo;
    QString payAmount;
    QString payOrigin;
};

Session& session();

// Sets the scan-to-pay values for the dialog opened in its scope and empties them when it leaves
// it; the caller reads payAmount before then.
class PayParameters {
public:
    PayParameters(const QString& billNo, const QString& amount, const QString& origin);
    ~PayParameters();
    PayParameters(const PayParameters&) = delete;
    PayParameters& operator=(const PayParameters&) = delete;
};

// Back to the state at program start (a new login, or a test).
void resetSession();

} // namespace business
