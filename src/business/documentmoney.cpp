#include "business/documentmoney.h"

#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/oplog.h"
#include "business/refusal.h"
#include "business/session.h"
#include "platform/db/valuetext.h"
#include "schema/datamodule.h"
#include "schema/tablelayouts.h"

#include <algorithm>

namespace business {

namespace {

// Where a document keeps what the money dialog reads and changes; names from constants only.
struct HeaderColumns {
    QString table;
    QString number;
    QString partner;
    QString partnerTable;
    QString partnerCode;
    QString partnerName;
    QString account;
    QString due;
    QString paid;
    QString paidLater;
    QString note;
};

const HeaderColumns purchase{"jxc_jhd", "j_sn",   "ghs_sn", "jxc_ghsxx", "ghs_sn", "ghs_name",
                             "j_kmmc",  "j_yfje", "j_sfje", "j_hkje",    "j_note"};
const HeaderColumns purchaseReturn{"jxc_thd", "gl_djh",  "ghs_sn",  "jxc_ghsxx", "ghs_sn", "ghs_name",
                                   "th_kmmc", "th_yfje", "th_sfje", "th_hkje",   "th_note"};
const HeaderColumns sale{"jxc_lsxsd", "gl_djh",  "kh_sn",   "jxc_khxx", "kh_sn",  "kh_name",
                         "ls_kmmc",   "ls_yfje", "ls_sfje", "ls_hkje",  "ls_note"};
const HeaderColumns salesReturn{"jxc_xsthd", "gl_djh",  "kh_sn",   "jxc_khxx", "kh_sn",  "kh_name",
                                "th_kmmc",   "th_yfje", "th_sfje", "th_hkje",  "th_note"};

// A return by its prefix; every other number is read from the side's document table (an
// exchange from the sales header its posting wrote).
const HeaderColumns& columnsOf(MoneySide side, const QString& number) {
    if (side == MoneySide::Supplier) return number.startsWith("CT") ? purchaseReturn : purchase;
    return number.startsWith("XT") ? salesReturn : sale;
}

struct SideTexts {
    const char* kind;
    const char* partnerType;
    const char* entryText;
    const char* entryNote; // "单据【" + number + this + note
    const char* logAdd;
    const char* logSettle;
    const char* record;     // " 付款:" + entry number
    const char* recordDate; // "，付款日期："
};

const SideTexts supplierTexts{
    "FK", "ghs", "单据付款", "】付款 ", "增加付款，供货商：", "单据清款，供货商：", " 付款:", "，付款日期："};
const SideTexts customerTexts{
    "SK", "kh", "单据收款", "】收款 ", "增加收款，客户：", "单据清款，客户：", " 收款:", "，收款日期："};

const SideTexts& textsOf(MoneySide side) {
    return side == MoneySide::Supplier ? supplierTexts : customerTexts;
}

// Stands where the oldest money records of a note were left out.
const QString leftOutMark = QStringLiteral("……");

} // namespace

QString noteWithMoneyRecord(const QString& note, const QString& record, int limit,
                            const QStringList& recordStarts) {
    const QString whole = note + record;
    if (limit <= 0 || whole.size() <= limit) return whole;
    // The document's own text is what comes before its first money record.
    qsizetype firstRecord = note.size();
    for (const QString& start : recordStarts)
        if (const qsizetype at = note.indexOf(start); at >= 0) firstRecord = std::min(firstRecord, at);
    QString own = note.left(firstRecord);
    if (own.endsWith(leftOutMark)) own.chop(leftOutMark.size());
    const QString records = note.mid(firstRecord) + record;
    // The latest records that fit after the own text and the mark, each whole.
    QList<qsizetype> starts{0};
    for (const QString& start : recordStarts)
        for (qsizetype at = records.indexOf(start, 1); at > 0; at = records.indexOf(start, at + 1))
            starts << at;
    std::sort(starts.begin(), starts.end());
    for (const qsizetype at : std::as_const(starts)) {
        const QString kept = own + leftOutMark + records.mid(at);
        if (kept.size() <= limit) return kept;
    }
    // Not even the new record fits beside the own text: the own text gives way first.
    const QString latest = leftOutMark + record;
    if (latest.size() <= limit) return own.left(limit - latest.size()) + latest;
    return record.left(limit);
}

QString moneyKindOf(MoneySide side) {
    return textsOf(side).kind;
}

DocumentMoneyHeader readDocumentMoneyHeader(MoneySide side, const QString& number) {
    const HeaderColumns& c = columnsOf(side, number);
    const db::ResultSet row = schema::database().select(db::Statement(
        QString("select h.%1, p.%2, u.u_name, h.%3, h.%4, h.%5, h.%6, h.%7 from %8 h left join %9 p on "
                "p.%10=h.%1 left join jxc_user u on u.u_sn=h.u_sn where h.%11=? order by h.id limit 1")
            .arg(c.partner, c.partnerName, c.account, c.due, c.paid, c.paidLater, c.note, c.table,
                 c.partnerTable)
            .arg(c.partnerCode, c.number),
        {number}));
    DocumentMoneyHeader header;
    if (row.isEmpty()) return header;
    header.found = true;
    header.partnerCode = row.textAt(0, 0);
    header.partnerName = row.textAt(0, 1);
    header.handlerName = row.textAt(0, 2);
    header.account = row.textAt(0, 3);
    header.due = row.valueAt(0, 4).toDouble();
    header.paid = row.valueAt(0, 5).toDouble();
    header.paidLater = row.valueAt(0, 6).toDouble();
    header.note = row.textAt(0, 7);
    return header;
}

QString recordDocumentMoney(const DocumentMoney& money) {
    db::Connection& db = schema::database();
    const HeaderColumns& c = columnsOf(money.side, money.number);
    const SideTexts& t = textsOf(money.side);
    const DocumentMoneyHeader document = readDocumentMoneyHeader(money.side, money.number);
    if (!document.found) return QString();
    // Money is booked against a checked document, whose cancel takes it back with it: a cancel by
    // another program while the dialog was open leaves the document pending, and nothing is booked.
    if (const DocumentKind* kind = documentKind(money.number)) {
        db.exec(db::Statement(
            QString("update %1 set %2=%2 where %3=? and %2=1").arg(kind->header, kind->status, kind->number),
            {money.number}));
        if (db.changes() == 0)
            throw Refusal("单据" + money.number + "已被其他操作员取消审核，不能登记收付款！");
    }
    const QString amount = db::plainNumber(money.amount);
    const QString date = money.date.toString("yyyy-MM-dd");
    QString entryNumber;
    QString record;
    if (money.settleOnly) {
        writeLog(QString(t.logSettle) + document.partnerName + "，单据：" + money.number + "，金额：" +
                 amount);
        record = "单据清款:" + amount + "，清款日期：" + date + " " + money.note;
    } else {
        // Numbered over the entries themselves (pending ones are not in the ledger yet) and the
        // ledger, as the money bills of the same prefix are.
        entryNumber = takeNumber({t.kind, QString(), QString(), "jxc_ysyfk", "gl_djh"}, QString(), date, {});
        db.exec(db::Statement(
            "insert into jxc_ysyfk_dj (gl_djh, gl_djh2, k_rq, k_ghskh, k_type, k_djlx, k_djtxt, k_sfje, "
            "k_yfje, k_yhje, k_qcje, k_ljje, k_flag, k_fkfs, u_sn, a_name, k_note, k_check, k_checker, "
            "k_chkrq) values (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, -1, ?, ?, ?, ?, 0, '', '')",
            {entryNumber, money.number, date, document.partnerCode, QString(t.partnerType), QString(t.kind),
             QString(t.entryText), money.amount, money.account, money.handler, session().a_name,
             "单据【" + money.number + t.entryNote + money.note}));
        writeLog(QString(t.logAdd) + document.partnerName + "，金额：" + amount);
        record = QString(t.record) + entryNumber + "金额:" + amount + t.recordDate + date + " " + money.note;
    }
    // The document's own note stays and the record follows it; the money is never refused for
    // the note's length: past its column the oldest records give way. The note is read again
    // under the document's row lock: another program's payment may have added its record since.
    const QString note = noteWithMoneyRecord(readDocumentMoneyHeader(money.side, money.number).note, record,
                                             schema::textLength(c.table, c.note),
                                             {QString(t.record), QStringLiteral("单据清款:")});
    db.exec(db::Statement(QString("update %1 set %2=coalesce(%2, 0)+?, %3=? where %4=?")
                              .arg(c.table, c.paidLater, c.note, c.number),
                          {money.amount, note, money.number}));
    return entryNumber;
}

} // namespace business
