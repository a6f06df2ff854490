#include "business/checksequence.h"

#include "business/documentkind.h"
#include "business/negativestock.h"
#include "business/posting_common.h"
#include "business/postinglocks.h"
#include "business/prompts.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/db/writelocks.h"
#include "schema/datamodule.h"

#include <optional>

namespace business {

namespace {

// What the sequence reads of a kind: the catalogue's columns, and for the kinds settled at
// the amount paid the columns of that settlement.
struct CheckedKind {
    DocumentKind catalogue;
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
    bool measuresStock = false;
    // The rows of the number are the document: all of them are marked, none is a copy.
    bool singleTable = false;
    bool postMarksChecked = false;
    void (*post)(const QString&) = nullptr;
    const DocumentKind* source = nullptr;
};

// The goods documents whose check runs this sequence by prefix: those with lines and a posting.
CheckedKind checkedKind(const DocumentKind& kind);

CheckedKind checkedKind(const QString& kind) {
    const DocumentKind* k = documentKind(kind);
    if (!k || k->prefix != kind || !(k->post || k->checkMarksOnly) || k->lines.isEmpty())
        throw db::DbError(db::DbError::Kind::Usage, "no check sequence for the document kind " + kind);
    return checkedKind(*k);
}

// A kind as the catalogue describes it.
CheckedKind checkedKind(const DocumentKind& kind) {
    if (!kind.post && !kind.checkMarksOnly)
        throw db::DbError(db::DbError::Kind::Usage, "the document kind " + kind.prefix + " posts nothing");
    CheckedKind k;
    k.catalogue = kind;
    k.kind = kind.prefix;
    k.header = kind.header;
    k.number = kind.number;
    k.status = kind.status;
    k.date = kind.date;
    k.checker = kind.checker;
    k.checkDate = kind.checkDate;
    k.operatorName = kind.operatorName.isEmpty() ? QString("a_name") : kind.operatorName;
    k.warehouse = kind.warehouse;
    k.settlement = kind.settlement;
    k.due = kind.due;
    k.paid = kind.paid;
    k.discount = kind.discount;
    k.measuresStock = kind.checkTakesStock;
    k.singleTable = kind.singleTable;
    k.postMarksChecked = kind.postMarksChecked;
    k.post = kind.post;
    k.source = &kind;
    return k;
}

struct HeaderState {
    bool found = false;
    qlonglong id = 0;
    QString number;
    bool checked = false;
    QString date;
    QString warehouse;
    // Another pending document of the operator holds the same number: its lines cannot be told
    // from this one's.
    bool sharesNumber = false;
    // The only row of its number: no clash to repair, no copy to drop.
    bool alone = false;
};

// The columns every read of a header takes, in HeaderState's order.
QString headerColumns(const CheckedKind& k) {
    QString columns =
        QString("id, %1, %2, %3, %4")
            .arg(k.number, k.status, k.date, k.warehouse.isEmpty() ? QString("''") : k.warehouse);
    return columns;
}

HeaderState headerOf(const db::ResultSet& rows, int r) {
    HeaderState header{true,
                       rows.valueAt(r, 0).toLongLong(),
                       rows.textAt(r, 1),
                       rows.valueAt(r, 2).toInt() == 1,
                       rows.textAt(r, 3).left(10),
                       rows.textAt(r, 4)};
    return header;
}

HeaderState readHeader(const CheckedKind& k, qlonglong id) {
    const db::ResultSet row = schema::database().select(db::Statement(
        QString("select id, %1, %2, %3, %4 from %5 where id=?")
            .arg(k.number, k.status, k.date, k.warehouse.isEmpty() ? QString("''") : k.warehouse, k.header),
        {id}));
    if (row.isEmpty()) return {};
    // A document of rows counts as checked once any of its rows is.
    const bool checked =
        k.singleTable ? !schema::database()
                             .select(db::Statement(QString("select id from %1 where %2=? and %3=1 limit 1")
                                                       .arg(k.header, k.number, k.status),
                                                   {row.textAt(0, 1)}))
                             .isEmpty()
                      : row.valueAt(0, 2).toInt() == 1;
    return {true,    row.valueAt(0, 0).toLongLong(), row.textAt(0, 1),
            checked, row.textAt(0, 3).left(10),      row.textAt(0, 4)};
}

// The header of the number the check follows: the form's row, else the operator's own (its
// first copy), else the first of the number.
HeaderState findHeader(const CheckedKind& k, const QString& number, qlonglong requestedId) {
    if (requestedId > 0) {
        const HeaderState requested = readHeader(k, requestedId);
        if (requested.found) return requested;
    }
    if (!k.singleTable) {
        // A number with one row (nearly always) is read whole in one statement.
        const db::ResultSet rows = schema::database().select(
            db::Statement(QString("select %1 from %2 where %3=? order by id limit 2")
                              .arg(headerColumns(k), k.header, k.number),
                          {number}));
        if (rows.isEmpty()) return {};
        if (rows.recordCount() == 1) {
            HeaderState alone = headerOf(rows, 0);
            alone.alone = true;
            return alone;
        }
    }
    const db::ResultSet row = schema::database().select(db::Statement(
        QString("select id from %1 where %2=? order by case when %3=? then 0 else 1 end, id limit 1")
            .arg(k.header, k.number, k.operatorName),
        {number, session().a_name}));
    return row.isEmpty() ? HeaderState{} : readHeader(k, row.valueAt(0, 0).toLongLong());
}

// The header read again, when it is still the only row of its number (one read): a clash needs
// two rows, a copy too. Not for a document of rows.
std::optional<HeaderState> aloneUnderItsNumber(const CheckedKind& k, const HeaderState& header) {
    if (k.singleTable) return std::nullopt;
    const db::ResultSet rows = schema::database().select(db::Statement(
        QString("select %1 from %2 where %3=? order by id limit 2").arg(headerColumns(k), k.header, k.number),
        {header.number}));
    if (rows.recordCount() != 1 || rows.valueAt(0, 0).toLongLong() != header.id) return std::nullopt;
    HeaderState alone = headerOf(rows, 0);
    alone.alone = true;
    return alone;
}

// Repairs a clash of the header's number and reads the header again under the number it now
// has; a copy that the repair deleted hands over to the header that kept the number.
HeaderState repairClash(const CheckedKind& k, const HeaderState& header) {
    if (const std::optional<HeaderState> alone = aloneUnderItsNumber(k, header)) return *alone;
    fixBillNoCollision(header.number, k.kind);
    HeaderState after = readHeader(k, header.id);
    if (!after.found) return findHeader(k, header.number, 0);
    if (k.singleTable || after.checked) return after;
    db::Connection& db = schema::database();
    // A checked document of the number took the lines under it: this one is checked already.
    const db::ResultSet checked =
        db.select(db::Statement(QString("select id from %1 where %2=? and %3=1 order by id desc limit 1")
                                    .arg(k.header, k.number, k.status),
                                {after.number}));
    if (!checked.isEmpty()) return readHeader(k, checked.valueAt(0, 0).toLongLong());
    const int pending =
        db.select(db::Statement(QString("select count(*) from %1 where %2=? and %3=0 and id<>?")
                                    .arg(k.header, k.number, k.status),
                                {after.number, after.id}))
            .valueAt(0, 0)
            .toInt();
    after.sharesNumber = pending > pendingCopiesOf(*k.source, after.id).size();
    return after;
}

QList<qlonglong> pendingCopies(const CheckedKind& k, const HeaderState& kept) {
    return k.singleTable || kept.alone ? QList<qlonglong>() : pendingCopiesOf(*k.source, kept.id);
}

void deleteRows(const CheckedKind& k, const QList<qlonglong>& ids) {
    for (const qlonglong id : ids)
        schema::database().exec(db::Statement(QString("delete from %1 where id=?").arg(k.header), {id}));
}

CheckResult dropPendingCopies(const CheckedKind& k, const HeaderState& kept) {
    db::Transaction tx(schema::database());
    deleteRows(k, pendingCopies(k, kept));
    tx.commit();
    return {CheckOutcome::AlreadyChecked, kept.number};
}

QString sharedNumberText(const QString& number) {
    return "单据" + number + "与另一张未审核单据同号，不能审核！";
}

// Marks the pending header checked; false when it is no longer pending.
bool markChecked(const CheckedKind& k, qlonglong id) {
    if (k.singleTable) {
        // Every row of the number, unless one of them was checked meanwhile.
        const QString number = schema::getValue(
            db::Statement(QString("select %1 from %2 where id=?").arg(k.number, k.header), {id}));
        schema::database().exec(db::Statement(
            QString("update %1 set %2=1, %3=?, %4=? where %5=? and not exists (select 1 from %1 where %5=? "
                    "and %2=1)")
                .arg(k.header, k.status, k.checker, k.checkDate, k.number),
            {session().a_name, todayText(), number, number}));
        return schema::database().changes() > 0;
    }
    QString sql = QString("update %1 set %2=1, %3=?, %4=?").arg(k.header, k.status, k.checker, k.checkDate);
    QVariantList values{session().a_name, todayText()};
    if (!k.settlement.isEmpty()) {
        // A document settled at once is discounted what it leaves unpaid, from the amounts as
        // the row holds them now: the form's own writes inside the transaction may have changed
        // them. Kept to the six places a stored amount keeps.
        sql += QString(", %1=case when cast(coalesce(%2, 0) as integer)=0 then round(coalesce(%3, 0)-coalesce(%4, "
                       "0), 6) else %1 end")
                   .arg(k.discount, k.settlement, k.due, k.paid);
    }
    values << id;
    schema::database().exec(db::Statement(sql + QString(" where id=? and %1=0").arg(k.status), values));
    return schema::database().changes() == 1;
}

// The stocktaking lock of the header, with the warehouse the header holds.
QString stocktakingLock(const CheckedKind& k, const HeaderState& header) {
    if (k.warehouse.isEmpty() || header.warehouse.isEmpty())
        return checkLaterStocktaking(header.number, header.date);
    return checkLaterStocktaking(header.number, header.date, header.warehouse);
}

QString missingText(const QString& number) {
    return "单据" + number + "已不存在，不能审核！";
}

// The stocktaking lock found inside the check's transaction: shown as the lock before the
// questions is, in "系统提示" as information.
class StocktakingLocked : public Refusal {
public:
    using Refusal::Refusal;
};

} // namespace

namespace {

CheckResult runCheck(const CheckedKind& k, const QString& number, const CheckSteps& steps) {
    const QString& kind = k.kind;
    if (!(steps.atSave && checksOnSave())) {
        const QString refusal = checkRightRefusal(k.catalogue);
        if (!refusal.isEmpty()) {
            prompts().refuse(refusal);
            return {CheckOutcome::Refused, number};
        }
    }
    if (k.postMarksChecked) {
        try {
            db::Transaction tx(schema::database());
            k.post(number);
            tx.commit();
        } catch (const Refusal& refused) {
            prompts().refuse(refused.message());
            return {CheckOutcome::Refused, number};
        }
        return {CheckOutcome::Posted, number};
    }
    HeaderState header = findHeader(k, number, steps.headerId);
    if (!header.found) {
        prompts().refuse(missingText(number));
        return {CheckOutcome::Refused, number};
    }

    const QString lock = stocktakingLock(k, header);
    if (lock != "ok") {
        prompts().inform(lock);
        return {CheckOutcome::Refused, header.number};
    }

    // A clash is repaired in a transaction of its own; a number with one row has none.
    if (header.alone) {
    } else if (const std::optional<HeaderState> alone = aloneUnderItsNumber(k, header)) {
        header = *alone;
    } else {
        db::Transaction tx(schema::database());
        header = repairClash(k, header);
        tx.commit();
    }
    if (!header.found) {
        prompts().refuse(missingText(number));
        return {CheckOutcome::Refused, number};
    }
    if (header.checked) return dropPendingCopies(k, header);
    if (header.sharesNumber) {
        prompts().refuse(sharedNumberText(header.number));
        return {CheckOutcome::Refused, header.number};
    }

    bool shortageAccepted = false;
    if (k.measuresStock && !steps.shortageAsked) {
        const QString shortage = checkNegativeStock(header.number, header.warehouse, kind);
        shortageAccepted = !shortage.isEmpty();
        if (!shortage.isEmpty()) {
            if (!isOn(systemParams().cs_kc)) {
                prompts().refuse(shortage);
                return {CheckOutcome::Refused, header.number};
            }
            if (!prompts().ask(shortage)) return {CheckOutcome::Declined, header.number};
        }
    }
    if (steps.confirm && !steps.confirm()) return {CheckOutcome::Declined, header.number};

    try {
        db::Transaction tx(schema::database());
        // Another operator may have saved or checked the number since the questions.
        header = repairClash(k, header);
        if (!header.found) throw Refusal(missingText(number));
        if (header.checked) {
            deleteRows(k, pendingCopies(k, header));
            tx.commit();
            return {CheckOutcome::AlreadyChecked, header.number};
        }
        if (header.sharesNumber) throw Refusal(sharedNumberText(header.number));
        // Named in the message of a check whose COMMIT reply is lost.
        schema::database().setTransactionSubject(QString("单据 %1").arg(header.number));
        // What the posting moves stays as the stock test finds it until the commit.
        lockDocumentForPosting(k.catalogue, header.number, header.warehouse);
        // A stocktaking of the warehouse and goods saved by another program while the questions
        // were open locks the document as it would have before them.
        const QString lockNow = stocktakingLock(k, header);
        if (lockNow != "ok") throw StocktakingLocked(lockNow);
        // The copies are told by the values saved, before the check writes its own.
        const QList<qlonglong> copies = pendingCopies(k, header);
        // Another program may have taken the stock while the questions were open; a shortage
        // that the operator was not asked about refuses, as it would have before the questions.
        if (k.measuresStock && !shortageAccepted) {
            const QString shortage = checkNegativeStock(header.number, header.warehouse, kind);
            if (!shortage.isEmpty() && !isOn(systemParams().cs_kc)) throw Refusal(shortage);
        }
        if (steps.beforeMarking) steps.beforeMarking(header.number);
        // Not pending any more: leaving uncommitted also undoes the form's writes.
        if (!markChecked(k, header.id)) return {CheckOutcome::AlreadyChecked, header.number};
        deleteRows(k, copies);
        if (k.post) k.post(header.number);
        tx.commit();
        return {CheckOutcome::Posted, header.number};
    } catch (const StocktakingLocked& locked) {
        prompts().inform(locked.message());
        return {CheckOutcome::Refused, header.number};
    } catch (const Refusal& refused) {
        prompts().refuse(refused.message());
        return {CheckOutcome::Refused, header.number};
    }
}

} // namespace

bool checksOnSave() {
    const QString value = systemParams().cs_shdj;
    return value != "0" && value.compare("False", Qt::CaseInsensitive) != 0;
}

// A check that met another program's write (a deadlock, a lock past the timeout) was rolled back
// whole: it runs again.
CheckResult checkBill(const QString& kind, const QString& number, const CheckSteps& steps) {
    const CheckedKind checked = checkedKind(kind);
    return db::retryWritesFor<CheckResult>(schema::database(),
                                           [&] { return runCheck(checked, number, steps); });
}

CheckResult checkBill(const DocumentKind& kind, const QString& number, const CheckSteps& steps) {
    const CheckedKind checked = checkedKind(kind);
    return db::retryWritesFor<CheckResult>(schema::database(),
                                           [&] { return runCheck(checked, number, steps); });
}

CheckOutcome checkMoneyBill(const QString& kind, const QString& number, bool atSave) {
    const DocumentKind* k = documentKind(kind);
    if (!k || k->prefix != kind || !k->post || k->header != "jxc_ysyfk_dj")
        throw db::DbError(db::DbError::Kind::Usage, "no check sequence for the money document kind " + kind);
    if (!(atSave && checksOnSave())) {
        const QString refusal = checkRightRefusal(*k);
        if (!refusal.isEmpty()) {
            prompts().refuse(refusal);
            return CheckOutcome::Refused;
        }
    }

    try {
        db::Transaction tx(schema::database());
        // Locks the pending row first: another program's check or deletion either came first and
        // shows in the read below, or waits for this one.
        schema::database().exec(db::Statement(
            "update jxc_ysyfk_dj set k_check=k_check where gl_djh=? and coalesce(k_check, 0)=0", {number}));
        const db::ResultSet row = schema::database().select(
            db::Statement("select k_check from jxc_ysyfk_dj where gl_djh=? order by id limit 1", {number}));
        if (row.isEmpty()) throw Refusal("单据" + number + "已不存在，不能审核！");
        if (row.valueAt(0, 0).toInt() != 0) return CheckOutcome::AlreadyChecked;
        schema::database().setTransactionSubject(QString("单据 %1").arg(number));
        k->post(number);
        tx.commit();
    } catch (const Refusal& refused) {
        prompts().refuse(refused.message());
        return CheckOutcome::Refused;
    }
    return CheckOutcome::Posted;
}

} // namespace business
