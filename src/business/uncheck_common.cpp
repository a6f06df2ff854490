/*
 * Cancels the check of a posted document: it tests whether the cancel is allowed, takes back the
 * document's effects on stock, costs and counters, and resets its header. A caller gathers its
 * tests in a CancelGrounds before any transaction is open, when questions may still be shown, then
 * hands it to commitCancel with the reversing work. There the header is locked, the tests run
 * again and the work follows in the same transaction. Stock is reversed row by row or in one joint
 * step; the reversible... tests tell when the joint step may stand in for the single ones.
 */
#include "business/uncheck_common.h"

#include "business/documentkind.h"
#include "business/negativestock.h"
#include "business/posting_common.h"
#include "business/postinglocks.h"
#include "business/prompts.h"
#include "business/refusal.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/stockledger.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "platform/db/valuelist.h"
#include "platform/db/writelocks.h"
#include "schema/datamodule.h"
#include "schema/indexes.h"

#include <QSet>
#include <algorithm>

namespace business::uncheck {

namespace {

// A session whose r_sn equals this may cancel whoever the checker was; see checkerRefusal.
const QString administratorRole = "100001";

// readStockRows reads these columns by position, 0 to 11. A column added or moved here needs the
// same change there and in fixedColumnCount, or the extra columns start at the wrong place.
const char* const stockRowColumns = "g.id, g.g_sn, g.ck_sn, g.gl_kdrq, g.gl_flag, g.gl_fdmc, g.ghs_sn, "
                                    "g.gl_sl, g.gl_dj, g.gl_zje, g.gl_je, g.id2";
constexpr int fixedColumnCount = 12;

} // namespace

// The clause must name the ledger table with the alias g, which the fixed columns use. Further
// columns are joined as SQL text and arrive in row.extra in their given order; placeholders in
// them would come before those of the clause when values are bound.
QVector<StockRow> readStockRows(const QString& fromAndWhere, const QVariantList& values,
                                const QString& extraColumns) {
    QString sql = QString("select ") + stockRowColumns;
    if (!extraColumns.isEmpty()) sql += ", " + extraColumns;
    sql += " " + fromAndWhere;
    const db::ResultSet found = schema::database().select(db::Statement(sql, values));
    QVector<StockRow> rows;
    rows.reserve(found.recordCount());
    for (int r = 0; r < found.recordCount(); ++r) {
        StockRow row;
        row.id = found.valueAt(r, 0).toLongLong();
        row.goods = found.textAt(r, 1);
        row.warehouse = found.textAt(r, 2);
        row.date = found.textAt(r, 3);
        row.flag = found.textAt(r, 4);
        row.fdmc = found.textAt(r, 5);
        row.supplier = found.textAt(r, 6);
        row.quantity = found.valueAt(r, 7).toDouble();
        row.price = found.valueAt(r, 8).toDouble();
        row.total = found.valueAt(r, 9).toDouble();
        row.amount = found.valueAt(r, 10).toDouble();
        row.link = found.valueAt(r, 11).toLongLong();
        for (int c = fixedColumnCount; c < found.columnCount(); ++c)
            row.extra << found.valueAt(r, c);
        rows << row;
    }
    return rows;
}

// The rows come in id order, which the reversals then follow. Leaving out the reserved goods code
// keeps lines under it from being treated as stock.
QVector<StockRow> documentRows(const QString& number, bool withoutReservedGoods) {
    QString where = "from jxc_goodslist g where g.gl_djh=?";
    QVariantList values{number};
    if (withoutReservedGoods) {
        where += " and g.g_sn<>?";
        values << reservedGoodsCode;
    }
    return readStockRows(where + " order by g.id", values);
}

bool rightHeld(const QString& module, int position, const QString& kindName) {
    if (hasRight(module, position)) return true;
    prompts().refuse("您没有取消审核" + kindName + "的权限！");
    return false;
}

bool checkerAllows(const QString& number, const QString& checker, const QString& module, int position) {
    const QString refusal = checkerRefusal(number, checker, module, position);
    if (refusal.isEmpty()) return true;
    prompts().refuse(refusal);
    return false;
}

// Returns the refusal as text and shows nothing, so it can also serve as a test inside a
// transaction. Three cases pass: the administrator role, the checker cancelling their own check,
// and an operator for whom hasRightOf grants the position over this checker.
QString checkerRefusal(const QString& number, const QString& checker, const QString& module, int position) {
    const Session& s = session();
    if (s.r_sn == administratorRole || checker == s.a_name || hasRightOf(module, position, checker))
        return {};
    return "单据：" + number + "，的审核人：" + checker + "\r\n\r\n" + "不允许其他人取消审核！";
}

bool stocktakingAllows(const QString& number) {
    const QString answer = checkStocktakingAfter(number);
    if (answer == "ok") return true;
    prompts().refuse(answer);
    return false;
}

bool confirmed(const QString& number) {
    return confirmedWith("您的操作将取消当前选中的已审核单据：" + number + "，确认吗？");
}

// In batch mode the question counts as answered with yes, so a run over many documents does not
// stop at each one.
bool confirmedWith(const QString& question) {
    if (session().uncheckBatchMode) return true;
    return prompts().ask(question);
}

// The setting cs_kc decides what a shortage means: switched on, the operator is asked and may go
// on; switched off, the cancel is refused.
bool negativeStockAllows(const QString& number, const QString& warehouse, const QString& kind) {
    const QString message = checkNegativeStock(number, warehouse, kind);
    if (message.isEmpty()) return true;
    if (isOn(systemParams().cs_kc)) return prompts().ask(message);
    prompts().refuse(message);
    return false;
}

// Hands the condition back, so a caller can show the text and leave in one if statement.
bool refusedWhen(bool condition, const QString& text) {
    if (condition) prompts().refuse(text);
    return condition;
}

// Takes a snapshot of the checked header rows: lowest id, count, checker and check date.
// refusalNow compares the database with it later. A number whose kind has no header table or
// status column leaves table_ empty, and the header comparison is then skipped.
CancelGrounds::CancelGrounds(const QString& number) : number_(number) {
    const DocumentKind* kind = documentKind(number);
    if (!kind || kind->header.isEmpty() || kind->status.isEmpty()) return;
    table_ = kind->header;
    numberColumn_ = kind->number;
    statusColumn_ = kind->status;
    checkerColumn_ = kind->checker;
    checkDateColumn_ = kind->checkDate;
    // A column the kind lacks is selected as an empty literal, so the four results keep their
    // positions.
    const QString checker =
        checkerColumn_.isEmpty() ? QString("''") : "max(coalesce(" + checkerColumn_ + ", ''))";
    const QString checkDate =
        checkDateColumn_.isEmpty() ? QString("''") : "max(coalesce(" + checkDateColumn_ + ", ''))";
    const db::ResultSet row =
        schema::database().select({QString("select min(id), count(*), %1, %2 from %3 where %4=? and %5=1")
                                       .arg(checker, checkDate, table_, numberColumn_, statusColumn_),
                                   {number}});
    // The aggregates give one row even when nothing matches, with a null id, so the count has to
    // tell whether a checked row exists.
    if (row.isEmpty() || row.valueAt(0, 1).toInt() == 0) return;
    firstId_ = row.valueAt(0, 0).toLongLong();
    checkedRows_ = row.valueAt(0, 1).toInt();
    checker_ = row.textAt(0, 2);
    checkDate_ = row.textAt(0, 3);
}

// Runs the test at once and, if it passes, keeps it for refusalNow to run again under the locks.
// The test must therefore return its refusal as text rather than show it, and whatever it captures
// must stay valid until commitCancel has finished.
bool CancelGrounds::allows(const std::function<QString()>& refusal) {
    const QString refused = refusal();
    if (!refused.isEmpty()) {
        prompts().refuse(refused);
        return false;
    }
    retests_.push_back(refusal);
    return true;
}

bool CancelGrounds::stocktakingAllows() {
    // The local copy lets the stored test capture the number by value instead of holding a pointer
    // to this object.
    const QString number = number_;
    return allows([number] {
        const QString answer = checkStocktakingAfter(number);
        return answer == "ok" ? QString() : answer;
    });
}

bool CancelGrounds::negativeStockAllows(const QString& warehouse, const QString& kind) {
    // The qualified name is needed: inside the class the plain one would find this member, not the
    // free function that asks or refuses.
    if (!uncheck::negativeStockAllows(number_, warehouse, kind)) return false;
    const QString number = number_;
    // With cs_kc on, the operator has already accepted the shortage, so the second test passes
    // without asking again while the transaction is open. With it off, the stock is checked anew.
    retests_.push_back([number, warehouse, kind] {
        if (isOn(systemParams().cs_kc)) return QString();
        return checkNegativeStock(number, warehouse, kind);
    });
    return true;
}

// Must run inside the transaction that does the cancelling, since the locks taken here last only
// until it ends. The order matters: first the header is locked and compared, then the stock rows
// are locked, and only then do the kept tests read them. An empty result means the cancel may go
// on.
QString CancelGrounds::refusalNow() const {
    if (!table_.isEmpty()) {
        // The update takes the header's row lock, so a second cancel of the same document waits
        // here for the first and then finds it pending.
        QString sql =
            QString("update %1 set %2=1 where %3=? and %2=1").arg(table_, statusColumn_, numberColumn_);
        QVariantList values{number_};
        if (!checkerColumn_.isEmpty()) {
            sql += QString(" and coalesce(%1, '')=?").arg(checkerColumn_);
            values << checker_;
        }
        // The checker and the check date join the condition so that a document cancelled and
        // checked again in the meantime no longer matches the snapshot.
        if (!checkDateColumn_.isEmpty()) {
            sql += QString(" and coalesce(%1, '')=?").arg(checkDateColumn_);
            values << checkDate_;
        }
        db::Connection& db = schema::database();
        db.exec({sql, values});
        // The update sets the status to the value it already has; its use is the lock and the row
        // count. If two checked rows were noted and one has been cancelled since, it changes one
        // row and the cancel is refused.
        if (!checked() || db.changes() != checkedRows_) return cancelledMeanwhileText(number_);
        // The lowest id catches a document that was removed and entered again under the same
        // number with equal checker, date and row count.
        const QString first = schema::getValue(
            {QString("select min(id) from %1 where %2=? and %3=1").arg(table_, numberColumn_, statusColumn_),
             {number_}});
        if (first.toLongLong() != firstId_) return cancelledMeanwhileText(number_);
    }
    // The stock rows the cancel moves are read and written under their locks, as a check's are:
    // another program's posting of the same goods waits, and the tests below read them settled.
    if (const DocumentKind* kind = documentKind(number_)) lockDocumentForPosting(*kind, number_, QString());
    // The tests run in the order they were added, and the first refusal ends the run.
    for (const auto& retest : retests_) {
        const QString refused = retest();
        if (!refused.isEmpty()) return refused;
    }
    return {};
}

QString cancelledMeanwhileText(const QString& number) {
    return "单据" + number + "已被其他操作员取消审核（或已改动），" + "\r\n\r\n" +
           "本次取消审核没有做任何改动！";
}

// The whole body may run more than once, so work must leave nothing behind outside the database
// that a second run would double. Exceptions other than Refusal pass on to the caller.
void commitCancel(const CancelGrounds& grounds, const std::function<void()>& work) {
    try {
        // A cancel that met another program's write (a deadlock, a lock past the timeout) was
        // rolled back whole: it runs again, finding its grounds again.
        db::retryWrites(schema::database(), [&] {
            db::Transaction transaction(schema::database());
            const QString refused = grounds.refusalNow();
            if (!refused.isEmpty()) throw Refusal(refused);
            // Every cancel moves the month totals by the change it makes to the stock.
            StockTotalsScope totals;
            work();
            // Finished before the commit, so the month totals and the stock change stand or fall
            // together.
            totals.finish();
            transaction.commit();
        });
    } catch (const Refusal& refused) {
        // The transaction has rolled back: nothing of the cancel stays, and no box is shown while
        // it is open.
        prompts().refuse(refused.message());
        return;
    }
    // Reached only after a commit. A refusal returns earlier and leaves uncheckResult as it was,
    // which is how the caller can tell the two apart.
    session().uncheckResult = "ok";
}

// Removes the rows of this number that are not checked, a null status counting as unchecked. It
// must run before resetHeader: once that has set the status to 0, the document's own header would
// match and be deleted too.
void deletePendingCopies(const QString& table, const QString& numberColumn, const QString& statusColumn,
                         const QString& number) {
    schema::database().exec(
        {QString("delete from %1 where %2=? and coalesce(%3, 0)=0").arg(table, numberColumn, statusColumn),
         {number}});
}

// The prefix builds the three column names, so the table must follow the pattern prefix_status,
// prefix_chkrq and prefix_checker. Further settings are SQL text without a leading comma and
// without placeholders, because the number is the one value bound.
void resetHeader(const QString& table, const QString& numberColumn, const QString& prefix,
                 const QString& number, const QString& furtherSettings) {
    QString sql = QString("update %1 set %2_status=0, %2_chkrq='', %2_checker=''").arg(table, prefix);
    if (!furtherSettings.isEmpty()) sql += ", " + furtherSettings;
    sql += QString(" where %1=?").arg(numberColumn);
    schema::database().exec({sql, {number}});
}

// Takes the oldest entry of the number in jxc_xjyh, so it has to be asked before the cancel
// deletes that entry.
QString cashAccountOf(const QString& number) {
    return schema::getValue({"select xj_kmmc from jxc_xjyh where gl_djh=? order by id limit 1", {number}});
}

// Takes one costed row back out of stock. The physical quantity may differ from the row's: with a
// quantity of 10 and a physical 8, kc_sl and g_kc fall by 8 while kc_zsl falls by 10. The new
// moving cost is worked out first, before the update changes the stock row.
void reverseWithCost(const StockRow& row, const QString& warehouse, const CostReversal& how) {
    const QString cost = computeMovingCost(row.goods, warehouse, -row.quantity, row.price);
    noteStockRowChange(row.goods, warehouse);
    schema::database().exec(
        {"update jxc_kcsp set kc_sl=coalesce(kc_sl, 0)-?, kc_zsl=coalesce(kc_zsl, 0)-?, kc_cbj=? "
         "where g_sn=? and ck_sn=?",
         {how.physical, row.quantity, cost.toDouble(), row.goods, warehouse}});
    if (how.recomputeLedger) recalcStockLedger(row.id, true);
    QString goodsUpdate = "update jxc_goods set g_kc=coalesce(g_kc, 0)-?, g_pjjj=?";
    if (!how.counterSetting.isEmpty()) goodsUpdate += ", " + how.counterSetting;
    // The weighted cost is taken after the stock row and, where asked for, the ledger have been
    // rewritten, so that it includes this reversal.
    schema::database().exec(
        {goodsUpdate + " where g_sn=?", {how.physical, weightedGoodsCost(row.goods, row.price), row.goods}});
    // A second statement, because it tests the average that the one before has just stored.
    if (how.replaceNegativeAverage)
        schema::database().exec(
            {"update jxc_goods set g_pjjj=? where g_sn=? and g_pjjj<0", {row.price, row.goods}});
}

// The sign gives the direction: 1 puts back goods the document took out, -1 takes out goods it
// brought in. Both stock quantities move by the same amount and no cost is written. The warehouse
// is passed separately because it need not be the row's own.
void reverseStock(const StockRow& row, const QString& warehouse, double sign, bool recomputeLedger) {
    const double change = sign * row.quantity;
    noteStockRowChange(row.goods, warehouse);
    schema::database().exec(
        {"update jxc_kcsp set kc_sl=coalesce(kc_sl, 0)+?, kc_zsl=coalesce(kc_zsl, 0)+? where g_sn=? and "
         "ck_sn=?",
         {change, change, row.goods, warehouse}});
    schema::database().exec(
        {"update jxc_goods set g_kc=coalesce(g_kc, 0)+? where g_sn=?", {change, row.goods}});
    if (recomputeLedger) recalcStockLedger(row.id, true);
}

// Puts sold goods back and lowers the sales figures. kc_xssl falls by the quantity but g_xspl by
// one for the row: a line of 3 pieces takes 3 from the first and 1 from the second.
void reverseSale(const StockRow& row, double physical) {
    noteStockRowChange(row.goods, row.warehouse);
    schema::database().exec({"update jxc_kcsp set kc_sl=coalesce(kc_sl, 0)+?, kc_zsl=coalesce(kc_zsl, 0)+?, "
                             "kc_xssl=coalesce(kc_xssl, 0)-? where g_sn=? and ck_sn=?",
                             {physical, row.quantity, row.quantity, row.goods, row.warehouse}});
    schema::database().exec(
        {"update jxc_goods set g_kc=coalesce(g_kc, 0)+?, g_xspl=coalesce(g_xspl, 0)-1 where g_sn=?",
         {physical, row.goods}});
    recalcStockLedger(row.id, true);
}

// True when the rows share one flag and no goods appears twice. With A, B, A the set holds two
// goods for three rows and the answer is false: the second A would have to build on the result of
// the first, which a joint step cannot give. No rows at all also give false.
bool reversibleTogether(const QVector<StockRow>& rows) {
    QSet<QString> goods;
    for (const StockRow& row : rows) {
        if (row.flag != rows.first().flag) return false;
        goods.insert(row.goods);
    }
    return !rows.isEmpty() && goods.size() == rows.size();
}

bool reversibleByPairs(const QVector<StockRow>& rows) {
    QSet<QString> pairs;
    for (const StockRow& row : rows) {
        if (row.flag != rows.first().flag) return false;
        // The line break keeps the two codes apart; without it, goods "A1" in warehouse "2" and
        // goods "A" in warehouse "12" would make the same key.
        pairs.insert(row.goods + '\n' + row.warehouse);
    }
    return !rows.isEmpty() && pairs.size() == rows.size();
}

bool reversibleTogether(const QVector<StockRow>& rows, const QString& warehouse) {
    return reversibleTogether(rows) && std::all_of(rows.begin(), rows.end(), [&](const StockRow& row) {
               return row.warehouse == warehouse;
           });
}

namespace {

// The rows' indexes by warehouse, each warehouse in its first row's order.
QVector<QPair<QString, QVector<int>>> byWarehouse(const QVector<StockRow>& rows) {
    QVector<QPair<QString, QVector<int>>> groups;
    for (int i = 0; i < rows.size(); ++i) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& each) { return each.first == rows.at(i).warehouse; });
        if (group == groups.end()) {
            groups.append({rows.at(i).warehouse, {}});
            group = groups.end() - 1;
        }
        group->second.append(i);
    }
    return groups;
}

} // namespace

// Each movement belongs to the row with the same index, so both lists must have the same length
// and order. The document's ledger rows are deleted on the way, so whatever is still needed from
// them must be read beforehand. With ledgersFirst the stock is moved after the ledgers are walked
// instead of before.
void reverseMovementsTogether(const QString& number, const QVector<StockRow>& rows,
                              const QVector<StockMovement>& movements, bool ledgersFirst) {
    const auto groups = byWarehouse(rows);
    const auto move = [&] {
        for (const auto& [warehouse, members] : groups) {
            QVector<StockMovement> moved;
            for (const int i : members)
                moved.append(movements.at(i));
            applyStockMovements(moved);
        }
    };
    if (!ledgersFirst) move();
    // Each pair's ledger is walked again from the earliest date of its rows (the rows of that date
    // included), as each row's own walk without the document gave; the cost goes to the stock row
    // of a row whose kind bears it, as that walk sets it.
    deleteLedgerRows(number);
    for (const auto& [warehouse, members] : groups)
        for (const bool costBearing : {true, false}) {
            // Each warehouse is walked at most twice, once for cost-bearing kinds and once for the
            // others. When the rows share one flag, one of the two passes gathers no goods and is
            // skipped.
            QStringList goods;
            QString date;
            for (const int i : members) {
                if (isCostBearing(movementKindOf(rows.at(i).flag)) != costBearing) continue;
                goods << rows.at(i).goods;
                // Dates are compared as text, and the smallest becomes the common start for every
                // goods in the list.
                if (date.isEmpty() || rows.at(i).date < date) date = rows.at(i).date;
            }
            if (!goods.isEmpty()) recalcStockLedgers(goods, warehouse, date, costBearing);
        }
    if (ledgersFirst) move();
}

// The joint form of reverseWithCost, with physical parallel to rows. The stock and the ledgers go
// first and the averages are read afterwards, the same order as in the single form.
void reverseWithCostTogether(const QString& number, const QVector<StockRow>& rows,
                             const QVector<double>& physical, const QString& counterSetting,
                             bool replaceNegativeAverage) {
    QVector<StockMovement> movements;
    QHash<QString, double> prices;
    for (int i = 0; i < rows.size(); ++i) {
        const StockRow& row = rows.at(i);
        StockMovement movement{row.goods, row.warehouse, -physical.at(i), -row.quantity,
                               0,         true,          row.price,       row.price};
        // The single reversals only update, so a stock row that does not exist stays missing; the
        // joint form must not create one either.
        movement.insertMissing = false;
        movements.append(movement);
        // One price is kept for each goods; if a goods repeats, the last row's price stands.
        prices.insert(row.goods, row.price);
    }
    reverseMovementsTogether(number, rows, movements);
    // The average over every warehouse's row, as each row's reversal took it; a negative one
    // (the price, when the book stock is gone) is the price.
    const QHash<QString, double> averages = weightedGoodsCosts(prices);
    QHash<QString, double> moved;
    for (int i = 0; i < rows.size(); ++i)
        moved[rows.at(i).goods] += physical.at(i);
    // One line for each goods: code, physical quantity, new average, price. The SQL below
    // addresses them as column1 to column4, so the order here, the type list and the SQL must
    // change together.
    QVector<QVariantList> written;
    for (auto it = prices.constBegin(); it != prices.constEnd(); ++it)
        written.append({it.key(), moved.value(it.key()), averages.value(it.key()), it.value()});
    QString set = replaceNegativeAverage
                      ? "g_kc=coalesce(g_kc, 0)-v.column2, g_pjjj=case when v.column3<0 then "
                        "v.column4 else v.column3 end"
                      : "g_kc=coalesce(g_kc, 0)-v.column2, g_pjjj=v.column3";
    // The counter setting is applied once for each goods, while the single form applies it once
    // for each row. The two agree when no goods repeats, which reversibleTogether checks.
    if (!counterSetting.isEmpty()) set += ", " + counterSetting;
    using enum db::ListType;
    updateFromValues("jxc_goods", set, "jxc_goods.g_sn=v.column1", {Text, Real, Real, Real}, written);
}

// The joint form of reverseStock. The changes are summed by goods before jxc_goods is written, so
// a goods lying in two warehouses with 4 and 6 moves g_kc by 10 in one update.
void reverseStockTogether(const QString& number, const QVector<StockRow>& rows, double sign) {
    QVector<StockMovement> movements;
    QHash<QString, double> moved;
    for (const StockRow& row : rows) {
        const double change = sign * row.quantity;
        StockMovement movement{row.goods, row.warehouse, change, change, 0, false, 0, 0};
        movement.insertMissing = false;
        movements.append(movement);
        moved[row.goods] += change;
    }
    reverseMovementsTogether(number, rows, movements);
    QVector<QVariantList> written;
    for (auto it = moved.constBegin(); it != moved.constEnd(); ++it)
        written.append({it.key(), it.value()});
    using enum db::ListType;
    updateFromValues("jxc_goods", "g_kc=coalesce(g_kc, 0)+v.column2", "jxc_goods.g_sn=v.column1",
                     {Text, Real}, written);
}

// The joint form of reverseSale. Rows are counted for each goods because g_xspl falls by one for
// each row: a goods on two lines loses 2, whatever the quantities.
void reverseSalesTogether(const QString& number, const QVector<StockRow>& rows,
                          const QVector<double>& physical) {
    QVector<StockMovement> movements;
    QHash<QString, double> moved;
    QHash<QString, int> counted;
    for (int i = 0; i < rows.size(); ++i) {
        const StockRow& row = rows.at(i);
        StockMovement movement{
            row.goods, row.warehouse, physical.at(i), row.quantity, -row.quantity, false, 0, 0};
        movement.insertMissing = false;
        movements.append(movement);
        moved[row.goods] += physical.at(i);
        ++counted[row.goods];
    }
    reverseMovementsTogether(number, rows, movements);
    QVector<QVariantList> written;
    for (auto it = moved.constBegin(); it != moved.constEnd(); ++it)
        written.append({it.key(), it.value(), counted.value(it.key())});
    using enum db::ListType;
    updateFromValues("jxc_goods", "g_kc=coalesce(g_kc, 0)+v.column2, g_xspl=coalesce(g_xspl, 0)-v.column3",
                     "jxc_goods.g_sn=v.column1", {Text, Real, Integer}, written);
}

// Sets the column back to 0 on the lines this document was linked to through id2; an id2 of 0 or
// null means no link. The links are read from the document's ledger rows, so this must run while
// those rows still exist.
void reopenLinkedLines(const QString& number, const char* lines, const char* column) {
    schema::database().execUnread(
        {QString("update %1 set %2=0 where id2 in (select g.id2 from jxc_goodslist g where g.gl_djh=? and "
                 "g.g_sn<>? and coalesce(g.id2, 0)<>0)")
             .arg(lines, column),
         {number, QString(reservedGoodsCode)}});
}

void takeBackHandlerCount(const char* counter, const QString& header, const QString& numberColumn,
                          const QString& number) {
    // The row every desk shares goes last, with the COMMIT (see the postings' counters).
    const db::Statement decrement(
        QString("update jxc_user set %1=coalesce(%1, 0)-1 where u_sn=(select u_sn from %2 where %3=? order "
                "by id limit 1)")
            .arg(counter, header, numberColumn),
        {number});
    db::Connection& db = schema::database();
    // Without an open transaction there is no commit to wait for, so the counter is lowered at
    // once.
    if (db.transactionDepth() == 0) {
        db.exec(decrement);
        return;
    }
    // The statement looks up u_sn in the header when it runs, so the header row must still be
    // there, with its handler, at the commit. The lambda holds its own copy because this function
    // has returned by then.
    db.beforeCommit([decrement] { schema::database().execUnread(decrement); });
}

// Sets the last cost back to that of the newest ledger row that remains: after costs 5 and then 7,
// cancelling the 7 restores 5. The cancelled rows must be gone first, or they could be found as
// the newest. With no row left, the cost falls back to g_jj and the supplier stays as it is.
void restoreLastCosts(const QStringList& goods, bool withSupplier) {
    if (goods.isEmpty()) return;
    db::Connection& db = schema::database();
    // The conditions read the ledger's partial indexes of those rows, newest first.
    QString sql = QString("update jxc_goods set g_scjj=coalesce((select l.gl_dj from jxc_goodslist l where "
                          "l.g_sn=jxc_goods.g_sn and l.%1 order by l.id desc limit 1), g_jj)")
                      .arg(schema::lastCostRows);
    if (withSupplier)
        sql += QString(", ghs_sn=coalesce((select l.ghs_sn from jxc_goodslist l where l.g_sn=jxc_goods.g_sn "
                       "and l.%1 order by l.id desc limit 1), ghs_sn)")
                   .arg(schema::lastPurchaseRows);
    db.execUnread({sql + " where " + db::textListCondition(db, "g_sn"), {db::textListValue(goods)}});
}

// Builds the eleven note texts that may stand for a document number. They are compared for
// equality, so a text changed here no longer finds the rows stored with the old wording.
QStringList postedNotes(const QString& number) {
    QStringList notes;
    for (const char* document : {"采购单", "销售单"})
        for (const char* charge : {"运费", "包装费"})
            notes << document + number + "产生的" + charge;
    notes << "还货单" + number + "产生的借货收入";
    notes << "产品加工单" + number + "产生的人工费";
    for (const char* document : {"拆分单", "捆绑单", "报损单", "报溢单", "商品盘点单"})
        notes << document + number + "成本差额";
    return notes;
}

void deleteByNumberOrNote(const QString& table, const QString& noteColumn, const QString& number) {
    // A note that merely mentions the number belongs to another document; only a row written
    // before the number column existed is known by its note, and then by the exact text.
    // Each branch of the condition reads the number's index: an empty number and none apart.
    const QStringList notes = postedNotes(number);
    QVariantList values{number};
    // The notes are bound twice because the list stands in two branches of the condition: one
    // number and two times eleven notes make 23 values.
    for (int branch = 0; branch < 2; ++branch)
        for (const QString& note : notes)
            values << note;
    const QString listed = QString("%1 in (%2)").arg(noteColumn, QStringList(notes.size(), "?").join(", "));
    schema::database().exec(
        {QString("delete from %1 where gl_djh=? or (gl_djh='' and %2) or (gl_djh is null and %2)")
             .arg(table, listed),
         values});
}

// Chooses between the joint and the single form; together should be the answer of the reversible
// tests for these same rows. In the single form each row starts from the stock and cost the row
// before it left, which is why repeated goods must go that way.
void reverseWithCostRows(const QString& number, const QVector<StockRow>& rows,
                         const QVector<double>& physical, const QString& counterSetting, bool together) {
    if (together) {
        reverseWithCostTogether(number, rows, physical, counterSetting);
        return;
    }
    for (int i = 0; i < rows.size(); ++i) {
        CostReversal how;
        how.physical = physical.at(i);
        how.counterSetting = counterSetting;
        reverseWithCost(rows.at(i), rows.at(i).warehouse, how);
    }
}

// The given warehouse replaces the row's own in the single form alone; the joint form goes by each
// row's warehouse. A caller that names a warehouse should therefore decide together with the
// reversibleTogether overload that takes it, which demands that every row lies there.
void reverseStockRows(const QString& number, const QVector<StockRow>& rows, double sign, bool together,
                      const QString& warehouse) {
    if (together) {
        reverseStockTogether(number, rows, sign);
        return;
    }
    for (const StockRow& row : rows)
        reverseStock(row, warehouse.isEmpty() ? row.warehouse : warehouse, sign);
}

// Each physical quantity belongs to the row with the same index, in both forms. The joint form
// also deletes the document's ledger rows by its number, which the single form does not use.
void reverseSalesRows(const QString& number, const QVector<StockRow>& rows, const QVector<double>& physical,
                      bool together) {
    if (together) {
        reverseSalesTogether(number, rows, physical);
        return;
    }
    for (int i = 0; i < rows.size(); ++i)
        reverseSale(rows.at(i), physical.at(i));
}

} // namespace business::uncheck
