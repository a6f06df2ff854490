#include "business/posting_receipts.h"

#include "business/documentkind.h"
#include "business/ledgers.h"
#include "business/oplog.h"
#include "business/posting_common.h"
#include "business/refusal.h"
#include "business/rights.h"
#include "business/session.h"
#include "platform/db/error.h"
#include "platform/db/valuetext.h"
#include "schema/datamodule.h"

namespace business {

namespace {

const DocumentKind& moneyKindOf(const QString& number) {
    const DocumentKind* kind = documentKind(number);
    if (!kind || kind->header != "jxc_ysyfk_dj" || kind->partyTable.isEmpty())
        throw db::DbError(db::DbError::Kind::Usage, "not a money document: " + number);
    return *kind;
}

// Entries are amounts due (k_yfje), receipts and payments amounts paid (k_sfje); the log and the
// journal name the one the kind moves.
bool movesCash(const DocumentKind& kind) {
    return !kind.journalKind.isEmpty();
}

// The four kinds differ in their partner, journal text and sign and log texts, which the
// catalogue gives.
void postMoneyBill(const DocumentKind& kind, const QString& number) {
    // The handler may be left empty or be gone; the partner must exist.
    const db::ResultSet found = schema::database().select(db::Statement(
        QString(
            "select d.k_ghskh, d.k_rq, d.a_name, d.u_sn, d.k_fkfs, d.k_sfje, d.k_yhje, d.k_qcje, d.k_yfje, "
            "d.k_type, d.k_djlx, d.k_djtxt, d.k_note, d.k_flag, d.gl_djh2, u.u_name, p.%1 "
            "from jxc_ysyfk_dj d inner join %2 p on p.%3=d.k_ghskh "
            "left join jxc_user u on u.u_sn=d.u_sn where d.gl_djh=? order by d.id limit 1")
            .arg(kind.partyName, kind.partyTable, kind.partyCode),
        {number}));
    if (found.isEmpty()) throw Refusal("单据" + number + "的往来单位已不存在，不能审核！");
    enum {
        Partner,
        Date,
        Operator,
        Handler,
        Account,
        Paid,
        Discount,
        Opening,
        Due,
        Type,
        BillKind,
        BillText,
        Note,
        Flag,
        Source,
        HandlerName,
        PartnerName
    };
    auto value = [&](int column) { return found.valueAt(0, column); };
    const QString partner = found.textAt(0, Partner);
    const QString date = found.textAt(0, Date);
    const QString account = found.textAt(0, Account);
    const double paid = value(Paid).toDouble();

    schema::database().exec(
        db::Statement("insert into jxc_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_yfje, "
                      "k_type, k_djlx, "
                      "k_djtxt, k_note, k_flag, gl_djh2, k_rq, gl_djh) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                      "?, ?, ?, ?, ?, ?)",
                      {value(Partner), value(Operator), value(Handler), value(Account), value(Paid),
                       value(Discount), value(Opening), value(Due), value(Type), value(BillKind),
                       value(BillText), value(Note), value(Flag), value(Source), value(Date), number}));
    recalcLedger(partner, kind.partyType, date);

    // Only where still pending: the caller read the flag in this transaction, so every row of the
    // number is marked once.
    schema::database().exec(db::Statement(
        "update jxc_ysyfk_dj set k_check=1, k_checker=?, k_chkrq=? where gl_djh=? and k_check=0",
        {session().a_name, todayText(), number}));

    const QString partnerName = found.textAt(0, PartnerName);
    if (movesCash(kind)) {
        appendJournalRow({date, number, kind.journalKind, kind.journalSign * paid,
                          found.textAt(0, HandlerName), partnerName, partner, QString(), account,
                          found.textAt(0, Note), found.textAt(0, Operator)});
        // The amount received or paid: the row's amount due is 0 on receipts and payments entered
        // against a document, so it would log every one of them as 0.
        writeLog(kind.logCheck + partnerName + "，金额：" + db::plainNumber(paid));
        recalcAccountLedger(account, date);
    } else {
        writeLog(kind.logCheck + partnerName + "，金额：" + db::plainNumber(value(Due).toDouble()));
    }
}

} // namespace

void checkReceivableEntry(const QString& number) {
    postMoneyBill(*documentKind("YS"), number);
}

void checkPayableEntry(const QString& number) {
    postMoneyBill(*documentKind("YF"), number);
}

void checkReceiptBill(const QString& number) {
    postMoneyBill(*documentKind("SK"), number);
}

void checkPaymentBill(const QString& number) {
    postMoneyBill(*documentKind("FK"), number);
}

bool uncheckMoneyBill(const QString& number) {
    const DocumentKind& kind = moneyKindOf(number);
    const QString refused = cancelRightRefusal(kind);
    if (!refused.isEmpty()) throw Refusal(refused);
    db::Connection& db = schema::database();
    // Locks the checked row first: a cancel of another program that came first leaves it
    // unchecked, and this one then finds nothing to cancel.
    db.exec(db::Statement(
        "update jxc_ysyfk_dj set k_check=k_check where gl_djh=? and coalesce(k_check, 0)<>0", {number}));
    if (db.changes() == 0) return false;
    // The partner's name is left-joined: a cancel still removes the rows of a partner gone since.
    const db::ResultSet found = db.select(db::Statement(
        QString("select d.k_check, d.k_ghskh, d.k_rq, d.k_fkfs, d.k_sfje, d.k_yfje, p.%1 from jxc_ysyfk_dj d "
                "left join %2 p on p.%3=d.k_ghskh where d.gl_djh=? order by d.id limit 1")
            .arg(kind.partyName, kind.partyTable, kind.partyCode),
        {number}));
    if (found.isEmpty() || found.valueAt(0, 0).toInt() == 0) return false;
    const QString partner = found.textAt(0, 1);
    const QString date = found.textAt(0, 2);
    const QString account = found.textAt(0, 3);
    db.exec(db::Statement("delete from jxc_ysyfk where gl_djh=?", {number}));
    recalcLedger(partner, kind.partyType, date);
    db.exec(db::Statement("update jxc_ysyfk_dj set k_check=0, k_checker='', k_chkrq='' where gl_djh=?",
                          {number}));
    double amount = found.valueAt(0, 5).toDouble();
    if (movesCash(kind)) {
        db.exec(db::Statement("delete from jxc_xjyh where gl_djh=?", {number}));
        recalcAccountLedger(account, date);
        amount = found.valueAt(0, 4).toDouble();
    }
    writeLog(QString(kind.logCancel).replace("%1", number) + found.textAt(0, 6) + "，金额：" +
             db::plainNumber(amount));
    return true;
}

} // namespace business
