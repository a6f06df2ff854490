#include "business/checksequence.h"

#include "business/documentkind.h"
#include "business/negativestock.h"
#include "business/posting_common.h"
#include "business/posting_purchase.h"
#include "business/posting_receipts.h"
#include "business/posting_sales.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

namespace business {

namespace {

db::Connection& connection() {
    return schema::F_DataModule->ADOConn;
}

// What the sequence reads of a kind: the catalogue's columns, and for the kinds settled at
// the amount paid the columns of that settlement.
struct CheckedKind {
    QString kind;
    QString header;
    QString number;
    QString status;
    QString date;
    QString checker;
    QString checkDate;
    QString operatorName;
    QString warehouse;
    // Settled at the amount paid (settlement 0): the discount column takes due − paid.
    QString settlement;
    QString due;
    QString paid;
    QString discount;
    bool measuresStock = true;
    void (*post)(const QString&) = nullptr;
};

struct KnownKind {
    const char* kind;
    const char* header;
    const char* number;
    const char* status;
    const char* date;
    const char* checker;
    const char* checkDate;
    const char* settlement;
    const char* due;
    const char* paid;
    const char* discount;
    bool measuresStock;
    void (*post)(const QString&);
};

const KnownKind knownKinds[] = {
    {"CJ", "jxc_jhd", "j_sn", "j_status", "j_jhrq", "j_checker", "j_chkrq", "j_jsfs", "j_yfje", "j_sfje",
     "j_yhje", false, checkPurchaseBill},
    {"CT", "jxc_thd", "gl_djh", "th_status", "th_thrq", "th_checker", "th_chkrq", nullptr, nullptr, nullptr,
     nullptr, true, checkPurchaseReturnBill},
    {"XS", "jxc_lsxsd", "gl_djh", "ls_status", "ls_xsrq", "ls_checker", "ls_chkrq", "ls_jsfs", "ls_yfje",
     "ls_sfje", "ls_yhje", true, checkSalesBill},
    {"XT", "jxc_xsthd", "gl_djh", "th_status", "th_xsrq", "th_checker", "th_chkrq", nullptr, nullptr, nullptr,
     nullptr, false, checkSalesReturnBill},
};

const KnownKind* knownKind(const QString& kind) {
    for (const KnownKind& k : knownKinds)
        if (kind == QLatin1String(k.kind)) return &k;
    return nullptr;
}

CheckedKind checkedKind(const QString& kind) {
    const KnownKind* k = knownKind(kind);
    if (!k) throw db::DbError(db::DbError::Kind::Usage, "no check sequence for the document kind " + kind);
    CheckedKind checked;
    checked.kind = k->kind;
    checked.header = k->header;
    checked.number = k->number;
    checked.status = k->status;
    checked.date = k->date;
    checked.checker = k->checker;
    checked.checkDate = k->checkDate;
    checked.operatorName = "a_name";
    checked.warehouse = "ck_sn";
    checked.settlement = k->settlement;
    checked.due = k->due;
    checked.paid = k->paid;
    checked.discount = k->discount;
    checked.measuresStock = k->measuresStock;
    checked.post = k->post;
    return checked;
}

// A kind as the catalogue describes it; the settlement columns and whether the kind is measured
// stay those of the kinds above. Every other kind repeats the negative-stock test, which
// measures only the kinds that lose stock.
CheckedKind checkedKind(const DocumentKind& kind) {
    if (!kind.post)
        throw db::DbError(db::DbError::Kind::Usage, "the document kind " + kind.prefix + " posts nothing");
    CheckedKind k;
    k.kind = kind.prefix;
    k.header = kind.header;
    k.number = kind.number;
    k.status = kind.status;
    k.date = kind.date;
    k.checker = kind.checker;
    k.checkDate = kind.checkDate;
    k.operatorName = kind.operatorName.isEmpty() ? QString("a_name") : kind.operatorName;
    k.warehouse = kind.warehouse;
    if (const KnownKind* known = knownKind(kind.prefix)) {
        k.settlement = known->settlement;
        k.due = known->due;
        k.paid = known->paid;
        k.discount = known->discount;
        k.measuresStock = known->measuresStock;
    }
    k.post = kind.post;
    return k;
}

struct HeaderState {
    bool found = false;
    qlonglong id = 0;
    QString number;
    bool checked = false;
    QString date;
    QString warehouse;
};

HeaderState readHeader(const CheckedKind& k, qlonglong id) {
    const db::ResultSet row = connection().select(db::Statement(
        QString("select id, %1, %2, %3, %4 from %5 where id=?")
            .arg(k.number, k.status, k.date, k.warehouse.isEmpty() ? QString("''") : k.warehouse, k.header),
        {id}));
    if (row.isEmpty()) return {};
    return {true,
            row.valueAt(0, 0).toLongLong(),
            row.textAt(0, 1),
            row.valueAt(0, 2).toInt() == 1,
            row.textAt(0, 3).left(10),
            row.textAt(0, 4)};
}

// The header of the number the check follows: the form's row, else the operator's own (its
// first copy), else the first of the number.
HeaderState findHeader(const CheckedKind& k, const QString& number, qlonglong requestedId) {
    if (requestedId > 0) {
        const HeaderState requested = readHeader(k, requestedId);
        if (requested.found) return requested;
    }
    const db::ResultSet row = connection().select(db::Statement(
        QString("select id from %1 where %2=? order by case when %3=? then 0 else 1 end, id limit 1")
            .arg(k.header, k.number, k.operatorName),
        {number, session().a_name}));
    return row.isEmpty() ? HeaderState{} : readHeader(k, row.valueAt(0, 0).toLongLong());
}

// Repairs a clash of the header's number and reads the header again under the number it now
// has; a copy that the repair deleted hands over to the header that kept the number.
HeaderState repairClash(const CheckedKind& k, const HeaderState& header) {
    fixBillNoCollision(header.number, k.kind);
    const HeaderState after = readHeader(k, header.id);
    return after.found ? after : findHeader(k, header.number, 0);
}

void deletePendingCopies(const CheckedKind& k, const QString& number) {
    connection().exec(db::Statement(
        QString("delete from %1 where %2=? and %3=0").arg(k.header, k.number, k.status), {number}));
}

CheckResult dropPendingCopies(const CheckedKind& k, const QString& number) {
    db::Transaction tx(connection());
    deletePendingCopies(k, number);
    tx.commit();
    return {CheckOutcome::AlreadyChecked, number};
}

// Marks the pending header checked; false when it is no longer pending.
bool markChecked(const CheckedKind& k, qlonglong id) {
    QString sql = QString("update %1 set %2=1, %3=?, %4=?").arg(k.header, k.status, k.checker, k.checkDate);
    QVariantList values{session().a_name, todayText()};
    if (!k.settlement.isEmpty()) {
        const db::ResultSet amounts = connection().select(db::Statement(
            QString("select %1, %2, %3 from %4 where id=?").arg(k.settlement, k.due, k.paid, k.header),
            {id}));
        if (!amounts.isEmpty() && amounts.valueAt(0, 0).toInt() == 0) {
            sql += QString(", %1=?").arg(k.discount);
            values << amounts.valueAt(0, 1).toDouble() - amounts.valueAt(0, 2).toDouble();
        }
    }
    values << id;
    connection().exec(db::Statement(sql + QString(" where id=? and %1=0").arg(k.status), values));
    return connection().changes() == 1;
}

QString missingText(const QString& number) {
    return "单据" + number + "已不存在，不能审核！";
}

} // namespace

namespace {

CheckResult runCheck(const CheckedKind& k, const QString& number, const CheckSteps& steps) {
    const QString& kind = k.kind;
    HeaderState header = findHeader(k, number, steps.headerId);
    if (!header.found) {
        ui::showRefusal(missingText(number));
        return {CheckOutcome::Refused, number};
    }

    const QString lock = checkLaterStocktaking(header.number, header.date);
    if (lock != "ok") {
        ui::showInfo(lock);
        return {CheckOutcome::Refused, header.number};
    }

    {
        db::Transaction tx(connection());
        header = repairClash(k, header);
        tx.commit();
    }
    if (!header.found) {
        ui::showRefusal(missingText(number));
        return {CheckOutcome::Refused, number};
    }
    if (header.checked) return dropPendingCopies(k, header.number);

    bool shortageAccepted = false;
    if (k.measuresStock) {
        const QString shortage = checkNegativeStock(header.number, header.warehouse, kind);
        shortageAccepted = !shortage.isEmpty();
        if (!shortage.isEmpty()) {
            if (!isOn(systemParams().cs_kc)) {
                ui::showRefusal(shortage);
                return {CheckOutcome::Refused, header.number};
            }
            if (!ui::askYesNo(shortage)) return {CheckOutcome::Declined, header.number};
        }
    }
    if (steps.confirm && !steps.confirm()) return {CheckOutcome::Declined, header.number};

    try {
        db::Transaction tx(connection());
        // Another operator may have saved or checked the number since the questions.
        header = repairClash(k, header);
        if (!header.found) throw PostingRefused(missingText(number));
        if (header.checked) {
            deletePendingCopies(k, header.number);
            tx.commit();
            return {CheckOutcome::AlreadyChecked, header.number};
        }
        // Another program may have taken the stock while the questions were open; a shortage
        // that the operator was not asked about refuses, as it would have before the questions.
        if (k.measuresStock && !shortageAccepted) {
            const QString shortage = checkNegativeStock(header.number, header.warehouse, kind);
            if (!shortage.isEmpty() && !isOn(systemParams().cs_kc)) throw PostingRefused(shortage);
        }
        if (steps.beforeMarking) steps.beforeMarking(header.number);
        // Not pending any more: leaving uncommitted also undoes the form's writes.
        if (!markChecked(k, header.id)) return {CheckOutcome::AlreadyChecked, header.number};
        deletePendingCopies(k, header.number);
        k.post(header.number);
        tx.commit();
        return {CheckOutcome::Posted, header.number};
    } catch (const PostingRefused& refused) {
        ui::showRefusal(refused.message());
        return {CheckOutcome::Refused, header.number};
    }
}

} // namespace

CheckResult checkBill(const QString& kind, const QString& number, const CheckSteps& steps) {
    return runCheck(checkedKind(kind), number, steps);
}

CheckResult checkBill(const DocumentKind& kind, const QString& number, const CheckSteps& steps) {
    return runCheck(checkedKind(kind), number, steps);
}

CheckOutcome checkMoneyBill(const QString& kind, const QString& number) {
    void (*post)(const QString&) = nullptr;
    if (kind == "SK")
        post = checkReceiptBill;
    else if (kind == "FK")
        post = checkPaymentBill;
    else
        throw db::DbError(db::DbError::Kind::Usage, "no check sequence for the money document kind " + kind);

    try {
        db::Transaction tx(connection());
        const db::ResultSet row = connection().select(
            db::Statement("select k_check from jxc_ysyfk_dj where gl_djh=? order by id limit 1", {number}));
        if (row.isEmpty()) throw PostingRefused("单据" + number + "已不存在，不能审核！");
        if (row.valueAt(0, 0).toInt() != 0) return CheckOutcome::AlreadyChecked;
        post(number);
        tx.commit();
    } catch (const PostingRefused& refused) {
        ui::showRefusal(refused.message());
        return CheckOutcome::Refused;
    }
    return CheckOutcome::Posted;
}

} // namespace business
