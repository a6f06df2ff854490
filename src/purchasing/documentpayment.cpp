/*
 * Books a payment against one document: it reads the document's header, writes either a pending
 * payment entry with a log row or a log row alone, then updates the header's amount and note. The
 * prefix of the number picks the table and columns for the whole run.
 */
#include "purchasing/documentpayment.h"

#include "business/numbering.h"
#include "business/oplog.h"
#include "business/session.h"
#include "platform/db/valuetext.h"
#include "schema/datamodule.h"

namespace purchasing {

QString recordDocumentPayment(const DocumentPayment& payment) {
    db::Connection& db = schema::database();
    // A number that does not start with "CT" is looked up among the purchases.
    const bool isReturn = payment.number.startsWith("CT");
    const QString header = isReturn ? "jxc_thd" : "jxc_jhd";
    const QString numberColumn = isReturn ? "gl_djh" : "j_sn";
    const QString noteColumn = isReturn ? "th_note" : "j_note";
    // Null counts as 0 when the amount is added: an empty column and a payment of 80 give 80, and
    // a refund of -30 after that gives 50.
    const QString paidLaterColumn = isReturn ? "th_hkje" : "j_hkje";
    const db::ResultSet document = db.select(db::Statement(
        QString("select h.ghs_sn, s.ghs_name, h.%1 from %2 h left join jxc_ghsxx s on s.ghs_sn=h.ghs_sn "
                "where h.%3=? order by h.id limit 1")
            .arg(noteColumn, header, numberColumn),
        {payment.number}));
    // An unknown number writes nothing and returns the same empty text as a settle-only payment.
    if (document.isEmpty()) return QString();
    const QString supplier = document.textAt(0, 0);
    const QString supplierName = document.textAt(0, 1);
    const QString amount = db::plainNumber(payment.amount);
    const QString date = payment.date.toString("yyyy-MM-dd");
    QString paymentNumber;
    QString record;
    if (payment.settleOnly) {
        business::writeLog("单据清款，供货商：" + supplierName + "，单据：" + payment.number + "，金额：" +
                           amount);
        record = "单据清款:" + amount + "，清款日期：" + date + " " + payment.note;
    } else {
        // Numbered over the entries themselves: pending ones are not in the ledger yet.
        paymentNumber = business::getNextBillNoByDate("jxc_ysyfk_dj", "gl_djh", "FK", date);
        // gl_djh2 ties the entry to the document it pays. The amount goes to k_sfje alone, the
        // other sums start at 0, and k_check 0 with an empty checker makes the entry pending.
        db.exec(db::Statement(
            "insert into jxc_ysyfk_dj (gl_djh, gl_djh2, k_rq, k_ghskh, k_type, k_djlx, k_djtxt, k_sfje, "
            "k_yfje, "
            "k_yhje, k_qcje, k_ljje, k_flag, k_fkfs, u_sn, a_name, k_note, k_check, k_checker, k_chkrq) "
            "values "
            "(?, ?, ?, ?, 'ghs', 'FK', '单据付款', ?, 0, 0, 0, 0, -1, ?, ?, ?, ?, 0, '', '')",
            {paymentNumber, payment.number, date, supplier, payment.amount, payment.account, payment.handler,
             business::session().a_name, "单据【" + payment.number + "】付款 " + payment.note}));
        business::writeLog("增加付款，供货商：" + supplierName + "，金额：" + amount);
        record = " 付款:" + paymentNumber + "金额:" + amount + "，付款日期：" + date + " " + payment.note;
    }
    // The document's own note stays; the record follows it.
    db.exec(db::Statement(QString("update %1 set %2=coalesce(%2, 0)+?, %3=? where %4=?")
                              .arg(header, paidLaterColumn, noteColumn, numberColumn),
                          {payment.amount, document.textAt(0, 2) + record, payment.number}));
    return paymentNumber;
}

} // namespace purchasing
