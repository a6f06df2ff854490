/*
 * Decides whether a count may be saved or checked, takes back the documents that followed the last
 * checked count, and values count and import lines. The refusal functions only read the ledger and
 * the stored counts and hand back a message, where an empty one means go ahead. For the
 * cancel-all, lastCheckedStocktaking supplies the count, cancelDocumentsAfter works from its
 * number and date, and cancelAllSummary words the result. changeCountLine is the one function here
 * that updates count lines itself, inside its own transaction.
 */
#include "inventory/stocktaking.h"

#include "business/documentkind.h"
#include "business/posting_common.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

#include <QStringList>

namespace inventory {

namespace {

// The kinds whose checks the cancel-all takes back, by number prefix; each is cancelled by its
// catalogue's routine.
const QStringList cancelledPrefixes{"CJ", "CT", "XS", "XT", "XH", "DB", "CF", "KB", "BS", "BY",
                                    "JH", "HH", "JG", "SC", "ST", "LY", "LT", "WF", "WS", "WT"};

// Ledger times are compared as text, so the last second of the day makes "later than" start with
// the next day: a row stamped 18:00 on that day is not later, one stamped 00:00 on the following
// day is.
QString endOfDay(const QString& date) {
    return date.left(10) + " 23:59:59";
}

} // namespace

QString stocktakingSaveRefusal(const QString& number, const QString& date) {
    // Both sides are cut to the ten characters of the day, so a second count on the same day does
    // not block this one.
    if (!schema::getValue(db::Statement("select gl_djh from jxc_kcpd where substr(pd_rq, 1, 10)>? limit 1",
                                        {date.left(10)}))
             .isEmpty())
        return "在【" + date.left(10) + "】日期之后已有盘点单，不能再次盘点！";
    // The goods come from the lines already stored under the number, so those must be written
    // before this is asked. A number without lines passes.
    if (!schema::getValue(
             db::Statement("select id from jxc_goodslist where gl_kdrq>? and g_sn in (select g_sn "
                           "from jxc_kcpdsp where gl_djh=?) limit 1",
                           {endOfDay(date), number}))
             .isEmpty())
        return "在【" + date.left(10) + "】日期之后盘点的商品已发生业务，不能盘点！";
    return QString();
}

QString getPdMsg(const QString& number, const QString& date) {
    // Ledger rows without a document number are left out because the message has to name one. The
    // lowest id is the row written first, which need not be the one dated first.
    const QString later = schema::getValue(db::Statement(
        "select gl_djh from jxc_goodslist where coalesce(gl_djh, '')<>'' and gl_kdrq>? and g_sn in "
        "(select g_sn from jxc_kcpdsp where gl_djh=?) order by id limit 1",
        {endOfDay(date), number}));
    if (later.isEmpty()) return QString();
    return "在【" + date.left(10) + "】日期之后盘点的商品已发生业务，，\r\n\r\n单号为：【" + later +
           "】，\r\n\r\n不能盘点，该盘点单 " + number + " 已作废！";
}

CountDocument lastCheckedStocktaking() {
    const db::ResultSet found = schema::database().select(db::Statement(
        "select gl_djh, pd_rq from jxc_kcpd where pd_status=1 order by pd_rq desc, id desc limit 1"));
    if (found.isEmpty()) return {};
    return {found.textAt(0, 0), found.textAt(0, 1)};
}

CancelAllOutcome cancelDocumentsAfter(const CountDocument& count) {
    // After the count: every later day, and its own day from the rows written after the count's.
    const QString day = count.date.left(10);
    // The bare day sorts before any time on that day, so ">=" takes in the whole day, and the id
    // test then splits it. If the count's last ledger row is 500, row 480 of the same day stays
    // out and row 510 is taken, while a row of the next day is taken even with id 450. Distinct is
    // needed because one document can own several ledger rows.
    const db::ResultSet numbers = schema::database().select(db::Statement(
        "select distinct gl_djh from jxc_goodslist where gl_flag<>'pd' and gl_flag<>'qc' and gl_kdrq>=? and "
        "(gl_kdrq>? or id>?) and coalesce(gl_djh, '')<>'' order by gl_djh",
        {day, endOfDay(day), business::lastLedgerRowOf(count.number)}));
    CancelAllOutcome outcome;
    outcome.found = numbers.recordCount();
    // Lives until the function returns, so it spans every cancel in the loop.
    business::UncheckBatchScope batch;
    for (int i = 0; i < numbers.recordCount(); ++i) {
        const QString number = numbers.textAt(i, 0);
        // Cleared before each number, otherwise an "ok" left by the previous document would count
        // a refused one as cancelled.
        business::session().uncheckResult.clear();
        const business::DocumentKind* kind = business::documentKind(number.left(2));
        // Skipped and refused numbers both stay in found: 10 found, 2 with an unlisted prefix and
        // 1 refused, gives 7 cancelled.
        if (!cancelledPrefixes.contains(number.left(2)) || !kind || !kind->cancel) continue;
        // A refusal is shown by the routine and the run goes on with the next number.
        kind->cancel(number);
        if (business::session().uncheckResult == "ok") ++outcome.cancelled;
    }
    // The last document's result must not remain in the session for whoever reads it next.
    business::session().uncheckResult.clear();
    return outcome;
}

QString cancelAllSummary(const CancelAllOutcome& outcome) {
    return "取消审核完成，共" + QString::number(outcome.found) + "个单据，\r\n\r\n取消审核 " +
           QString::number(outcome.cancelled) + " 个单据。";
}

double countAmount(double cost, double counted, double stock) {
    // A shortage comes out negative: cost 2.5, counted 8 and stock 10 give -5.
    const double amount = cost * (counted - stock);
    const business::SystemParams& p = business::systemParams();
    if (!business::isOn(p.cs_zjews)) return amount;
    return business::roundTo(amount, p.cs_jews.toInt());
}

CountedStock countedStock(const QString& goods, const QString& warehouse) {
    const db::ResultSet row = schema::database().select(db::Statement(
        "select kc_sl, kc_zsl, kc_cbj from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1",
        {goods, warehouse}));
    if (row.isEmpty()) return {};
    // The found flag tells a stock row that holds zeros from a missing row, which also reads as
    // zeros.
    return {true, row.valueAt(0, 0).toDouble(), row.valueAt(0, 1).toDouble(), row.valueAt(0, 2).toDouble()};
}

ImportStatus countImportStatus(const QString& quantityCell, const QString& goods, const QString& warehouse) {
    // Starts as importable, and each failing test overwrites the text. An empty cell for goods
    // without a stock row therefore reports the missing stock row, not the empty quantity.
    ImportStatus status{"可顺利导入", "0", QVariant()};
    auto fail = [&status](const QString& text) {
        status.text = text;
        status.code = "2";
    };
    const QString cell = quantityCell.trimmed();
    bool number = false;
    const double quantity = cell.toDouble(&number);
    if (cell.isEmpty()) {
        fail("数量不能为空");
    } else if (!number) {
        // A text would count as 0 and silently set the stock to nothing.
        fail("数量不是有效的数字");
    } else {
        // Stored before the sign is tested, so a row refused for -3 still carries -3, while an
        // empty or unreadable cell leaves the quantity null.
        status.quantity = quantity;
        if (quantity < 0) fail("数量不能为负数");
    }
    const QString code = goods.trimmed();
    if (schema::getValue(db::Statement("select g_sn from jxc_goods where g_sn=? limit 1", {code})).isEmpty())
        fail("商品编号不正确");
    if (!countedStock(code, warehouse).found) fail("当前仓库中不存在该商品");
    return status;
}

void changeCountLine(const QString& number, bool entry, qlonglong lineId, double counted) {
    db::Connection& db = schema::database();
    // The pending test and the update share this transaction, so the line changes only after its
    // count has passed the test.
    db::Transaction tx(db);
    // Relies on "PD" being a registered kind.
    const business::DocumentKind& kind = *business::documentKind("PD");
    if (entry)
        business::requirePendingIfSaved(kind, number);
    else
        business::requirePendingDocument(kind, number);
    const db::ResultSet row =
        db.select(db::Statement("select pd_dj, kc_sl from jxc_kcpdsp where id=?", {lineId}));
    // When the line is gone nothing is updated and the call still ends normally.
    if (!row.isEmpty()) {
        const double amount =
            countAmount(row.valueAt(0, 0).toDouble(), counted, row.valueAt(0, 1).toDouble());
        if (entry)
            db.exec(db::Statement("update jxc_kcpdsp set pd_sl=?, pd_zje=? where id=?",
                                  {counted, amount, lineId}));
        else
            db.exec(db::Statement("update jxc_kcpdsp set a_name=?, pd_sl=?, pd_zje=? where id=?",
                                  {business::session().a_name, counted, amount, lineId}));
    }
    tx.commit();
}

} // namespace inventory
