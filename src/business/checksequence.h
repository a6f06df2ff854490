#pragma once

#include <QString>
#include <functional>

namespace business {

struct DocumentKind;

// The one way a document form checks a purchase (CJ), purchase return (CT), sale (XS) or
// customer return (XT):
//   0. the kind's check right (refusal "您没有审核" + kind + "的权限！"), unless the save of the
//      document checks it at once while the setting says so, which sets the check right aside;
//   1. the stocktaking lock (refusal in "系统提示");
//   2. the number-clash repair, after which the check follows the form's header under the
//      number it now has;
//   3. a document already checked only loses its pending copies;
//   4. for CT and XS the negative-stock test: a question in "信息提醒" when negative stock is
//      allowed (No stops), else a refusal;
//   5. the form's own questions (confirm);
//   6. one transaction: the form's confirmed values (beforeMarking), the header marked checked
//      only where it is still pending (status, checker, check date, and for CJ and XS settled at
//      the amount paid the discount due − paid), its pending copies deleted, and the posting.
// No question is shown while the transaction is open. Any failure in step 6 rolls all of it
// back, so the document stays pending with no row of its posting written; a Refusal is
// shown as a refusal, other errors travel on to the application's error handler.
enum class CheckOutcome {
    Posted,         // checked and posted now
    AlreadyChecked, // it was checked before (by another operator or window): nothing posted
    Refused,        // a refusal was shown
    Declined,       // the operator answered No
};

struct CheckResult {
    CheckOutcome outcome;
    // The document's number after the clash repair (another operator may have kept the old one).
    QString number;
};

struct CheckSteps {
    // The header row the form shows; 0 for the current operator's own header of the number (the
    // first header of the number when the operator has none).
    qlonglong headerId = 0;
    // The form asked the negative-stock question already (a save that checks at once): it is not
    // asked again; a shortage still refuses while negative stock is not allowed.
    bool shortageAsked = false;
    // The form's own questions, asked after the negative-stock test; false stops the check.
    std::function<bool()> confirm{};
    // The form's writes that belong to the check (the confirmed amounts, note and account, the
    // balancing of due against paid), run inside the transaction once the document is known to
    // be pending and before its header is marked.
    std::function<void(const QString& number)> beforeMarking{};
    // The save of the document checks it at once: with the setting "单据保存后直接审核" on, the
    // check right is not asked (with it off the right is asked as for any check).
    bool atSave = false;
};

// Whether the setting "单据保存后直接审核" (cs_shdj) is on; an empty text counts as on.
bool checksOnSave();

CheckResult checkBill(const QString& kind, const QString& number, const CheckSteps& steps = {});
// The same for a kind as its catalogue entry describes it (the document forms pass theirs): its
// header columns and its posting routine. Kinds other than the four above repeat the
// negative-stock test before they post.
CheckResult checkBill(const DocumentKind& kind, const QString& number, const CheckSteps& steps = {});

// Checks a receipt (SK) or payment (FK) row of jxc_ysyfk_dj in one transaction; a row already
// checked is not posted again. The kind's check right is asked as for the goods documents: not
// when the save checks the row at once while the setting says so (atSave).
CheckOutcome checkMoneyBill(const QString& kind, const QString& number, bool atSave = false);

} // namespace business
