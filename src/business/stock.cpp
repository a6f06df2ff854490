#include "business/stock.h"

#include "business/documentkind.h"
#include "business/postinglocks.h"
#include "business/rounding.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/db/valuelist.h"
#include "platform/db/writelocks.h"
#include "schema/datamodule.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <exception>

namespace business {

namespace {

// A warehouse's month totals rows are read and moved under its lock; "*" stands for adding the
// rows of a new month.
void lockMonthTotals(const QStringList& warehouses) {
    // The running balances a posting recomputes at its commit come later in the lock order: taken
    // with these, they cost no request of their own.
    QVector<db::WriteLock> locks = balanceLocksDeferred();
    for (const QString& warehouse : warehouses)
        locks.append({db::LockClass::MonthTotals, warehouse});
    db::takeWriteLocks(schema::database(), locks);
}

double roundedCost(double cost) {
    return roundAmount(cost);
}

double goodsAverageCost(const QString& goods) {
    return schema::getValue(
               db::Statement("select g_pjjj from jxc_goods where g_sn=? order by id limit 1", {goods}))
        .toDouble();
}

// The kind of a document that moves stock; a stocktaking is what the lock waits for, so it is
// not locked itself.
const DocumentKind& stocktakingSourceOf(const QString& billNo) {
    const DocumentKind* kind = documentKind(billNo);
    if (!kind || !kind->movesStock || kind->warehouse.isEmpty() || kind->header == "jxc_kcpd")
        throw db::DbError(db::DbError::Kind::Usage, "no stocktaking lock for document " + billNo);
    return *kind;
}

// The goods of the document as one subquery, with the values it binds.
db::Statement goodsOfDocument(const DocumentKind& source, const QString& billNo, const QString& warehouse) {
    QStringList parts;
    QVariantList values;
    if (!source.lines.isEmpty()) {
        parts << QString("select g_sn from %1 where %2=?").arg(source.lines, source.lineNumber);
        values << billNo;
    }
    if (source.headerGoods) {
        parts << QString("select g_sn from %1 where %2=?").arg(source.header, source.number);
        values << billNo;
    }
    if (!source.materials.isEmpty()) {
        parts << QString("select pl_gsn from %1 where gl_djh=? and ck_sn=?").arg(source.materials);
        values << billNo << warehouse;
    }
    return db::Statement(parts.join(" union "), values);
}

// Whether a stocktaking of the state, dated as the condition says, counts any of the goods;
// without a warehouse, whether there is any such stocktaking at all.
bool stocktakingFound(const char* dateCondition, int status, const QString& billDate,
                      const QString& warehouse, const db::Statement& goods) {
    if (warehouse.isEmpty()) {
        const QString sql =
            QString("select id from jxc_kcpd where pd_status=? and pd_rq%1? limit 1").arg(dateCondition);
        return !schema::database().select(db::Statement(sql, {status, billDate})).isEmpty();
    }
    const QString sql =
        QString("select p.id from jxc_kcpd p where p.ck_sn=? and p.pd_status=? and p.pd_rq%1? "
                "and exists (select 1 from jxc_kcpdsp s where s.gl_djh=p.gl_djh "
                "and s.g_sn in (%2)) limit 1")
            .arg(dateCondition, goods.sql);
    QVariantList values{warehouse, status, billDate};
    values << goods.values;
    return !schema::database().select(db::Statement(sql, values)).isEmpty();
}

// The stock quantity and value of a goods item in a warehouse: of its stock rows, or of its stock
// ledger at a month's end.
struct StockSums {
    double quantity = 0;
    double value = 0;
};
// A noted row's sums when last taken, and whether it was noted again since: a writer notes the
// row before every change, so a row not noted since it was taken has not changed. monthEnds holds
// the ledger's state at the end of each earlier month (before this scope's changes) that a dated
// note reached.
struct NotedRow {
    StockSums sums;
    bool changed = true;
    QHash<QString, StockSums> monthEnds;
};
struct NotedRows {
    QHash<QString, QHash<QString, NotedRow>> byWarehouse;
    // Each warehouse's latest month as the scope found it, and the reads of it not taken yet.
    QHash<QString, QString> latestAtStart;
    QHash<QString, std::shared_ptr<db::ResultSet>> latestReads;
    // Month rows inserted in the scope, per warehouse: set whole when the scope ends.
    QHash<QString, QSet<QString>> fresh;
    // Each warehouse's latest month as last read in the scope; forgotten when a month is added.
    QHash<QString, QString> latestNow;
    // The months of a warehouse from a month on before its latest at the start, as first read.
    QHash<QPair<QString, QString>, QStringList> monthsFrom;
    // Months whose rows every warehouse must have: made, where missing, when the scope ends.
    QStringList ensured;
};
NotedRows* noted = nullptr;

StockSums pairSums(const QString& goods, const QString& warehouse) {
    // Every row of the pair, as the re-sum counts duplicates too.
    const db::ResultSet sums = schema::database().select(
        db::Statement("select coalesce(sum(kc_sl), 0), coalesce(sum(kc_sl*kc_cbj), 0) from jxc_kcsp "
                      "where g_sn=? and ck_sn=?",
                      {goods, warehouse}));
    return {sums.valueAt(0, 0).toDouble(), sums.valueAt(0, 1).toDouble()};
}

// The sums of many pairs of one warehouse in one read; a goods item with no row sums to nothing.
db::Statement pairSumsStatement(const QStringList& goods, const QString& warehouse) {
    db::Connection& db = schema::database();
    return db::Statement("select g_sn, coalesce(sum(kc_sl), 0), coalesce(sum(kc_sl*kc_cbj), 0) from "
                         "jxc_kcsp where " +
                             db::textListCondition(db, "g_sn", "ck_sn") + " group by g_sn",
                         {warehouse, db::textListValue(goods)});
}

QHash<QString, StockSums> pairSumsOf(const QStringList& goods, const db::ResultSet& rows) {
    QHash<QString, StockSums> sums;
    for (const QString& item : goods)
        sums.insert(item, {});
    for (int r = 0; r < rows.recordCount(); ++r)
        sums.insert(rows.textAt(r, 0), {rows.valueAt(r, 1).toDouble(), rows.valueAt(r, 2).toDouble()});
    return sums;
}

QHash<QString, StockSums> pairSums(const QStringList& goods, const QString& warehouse) {
    return pairSumsOf(goods, schema::database().select(pairSumsStatement(goods, warehouse)));
}

// The text every date of a month sorts before: "yyyy-MM" of the month after.
QString monthAfter(const QString& month) {
    const QDate first = QDate::fromString(month + "-01", "yyyy-MM-dd");
    return first.isValid() ? first.addMonths(1).toString("yyyy-MM") : month + "~";
}

// Each (goods, month) pair's stock and value after its last ledger row of the month or before,
// for many pairs of one warehouse in a few statements (one arm a pair, within the engine's limit of
// arms); a pair without a row answers nothing.
using MonthEnds = QHash<QPair<QString, QString>, StockSums>;

QVector<db::Statement> ledgerAtMonthEndsStatements(const QString& warehouse,
                                                   const QVector<QPair<QString, QString>>& pairs) {
    constexpr int armsPerStatement = 200;
    QVector<db::Statement> statements;
    for (int first = 0; first < pairs.size(); first += armsPerStatement) {
        QStringList arms;
        QVariantList values;
        for (int i = first; i < std::min<int>(int(pairs.size()), first + armsPerStatement); ++i) {
            arms << QString("select cast(? as integer) as pair, l%1.* from (select coalesce(gl_kc, 0), "
                            "coalesce(gl_kczje, 0) from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq<? "
                            "order by gl_kdrq desc, id desc limit 1) l%1")
                        .arg(i);
            values << i << pairs.at(i).first << warehouse << monthAfter(pairs.at(i).second);
        }
        statements.append(db::Statement(arms.join(" union all "), values));
    }
    return statements;
}

void addMonthEnds(MonthEnds& ends, const QVector<QPair<QString, QString>>& pairs, const db::ResultSet& rows) {
    for (int r = 0; r < rows.recordCount(); ++r)
        ends.insert(pairs.at(rows.valueAt(r, 0).toInt()),
                    {rows.valueAt(r, 1).toDouble(), rows.valueAt(r, 2).toDouble()});
}

MonthEnds ledgerAtMonthEnds(const QString& warehouse, const QVector<QPair<QString, QString>>& pairs) {
    MonthEnds ends;
    for (const db::Statement& statement : ledgerAtMonthEndsStatements(warehouse, pairs))
        addMonthEnds(ends, pairs, schema::database().select(statement));
    return ends;
}

// The warehouse's stock and value at the month's end by its ledger: every goods item's last row
// of the month or before, one look-up per goods item of the warehouse: only a month row made in
// a scope, and the month before a new latest one, take it.
StockSums warehouseLedgerAtMonthEnd(const QString& warehouse, const QString& month) {
    const QString after = monthAfter(month);
    const QString last = "(select %1 from jxc_goodslist l where l.g_sn=k.g_sn and l.ck_sn=? and l.gl_kdrq<? "
                         "order by l.gl_kdrq desc, l.id desc limit 1)";
    const db::ResultSet sums = schema::database().select(db::Statement(
        QString("select coalesce(sum(%1), 0), coalesce(sum(%2), 0) from (select distinct g_sn from jxc_kcsp "
                "where ck_sn=?) k")
            .arg(last.arg("l.gl_kc"), last.arg("l.gl_kczje")),
        {warehouse, after, warehouse, after, warehouse}));
    return {sums.valueAt(0, 0).toDouble(), sums.valueAt(0, 1).toDouble()};
}

StockSums warehouseStock(const QString& warehouse) {
    const db::ResultSet sums = schema::database().select(db::Statement(
        "select coalesce(sum(kc_sl), 0), coalesce(sum(kc_sl*kc_cbj), 0) from jxc_kcsp where ck_sn=?",
        {warehouse}));
    return {sums.valueAt(0, 0).toDouble(), sums.valueAt(0, 1).toDouble()};
}

// The warehouse's noted pairs changed since they were noted (or last taken).
QStringList changedPairs(const QString& warehouse) {
    QStringList changed;
    if (!noted) return changed;
    const auto found = noted->byWarehouse.constFind(warehouse);
    if (found == noted->byWarehouse.constEnd()) return changed;
    for (auto row = found->constBegin(); row != found->constEnd(); ++row)
        if (row->changed) changed << row.key();
    return changed;
}

// The change of the warehouse's noted rows since they were noted (or last taken), from the sums
// of the changed pairs as they stand now; takes it.
StockSums takeChange(const QString& warehouse, const QHash<QString, StockSums>& sums) {
    StockSums change;
    if (!noted) return change;
    const auto found = noted->byWarehouse.find(warehouse);
    if (found == noted->byWarehouse.end()) return change;
    for (auto row = found->begin(); row != found->end(); ++row) {
        if (!row->changed) continue;
        const StockSums now = sums.value(row.key());
        change.quantity += now.quantity - row->sums.quantity;
        change.value += now.value - row->sums.value;
        row->sums = now;
        row->changed = false;
    }
    return change;
}

// A month row as read: its id, stock and value.
struct MonthRow {
    QVariant id;
    double quantity = 0;
    double value = 0;
};

// The warehouse's rows of the months, in one read.
QHash<QString, QVector<MonthRow>> monthRows(const QString& warehouse, const QStringList& months) {
    QHash<QString, QVector<MonthRow>> rows;
    if (months.isEmpty()) return rows;
    db::Connection& db = schema::database();
    const db::ResultSet found =
        db.select(db::Statement("select id, js_rq, coalesce(js_sl, 0), coalesce(js_zje, 0) from jxc_kcjs "
                                "where ck_sn=? and js_rq in (" +
                                    db::textListSelect(db) + ") order by id",
                                {warehouse, db::textListValue(months)}));
    for (int r = 0; r < found.recordCount(); ++r)
        rows[found.textAt(r, 1)].append(
            {found.valueAt(r, 0), found.valueAt(r, 2).toDouble(), found.valueAt(r, 3).toDouble()});
    return rows;
}

// The change is added here rather than in the statement, so the row keeps the six places a bound
// amount keeps and a change and its reversal leave it as it was.
void moveMonthRow(const QVector<MonthRow>& rows, const StockSums& change) {
    if (change.quantity == 0 && change.value == 0) return;
    for (const MonthRow& row : rows)
        schema::database().execUnread(
            db::Statement("update jxc_kcjs set js_sl=?, js_zje=? where id=?",
                          {row.quantity + change.quantity, row.value + change.value, row.id}));
}

void setMonthRow(const QString& warehouse, const QString& month, const StockSums& sums) {
    lockMonthTotals({warehouse});
    schema::database().execUnread(
        db::Statement("update jxc_kcjs set js_sl=?, js_zje=? where ck_sn=? and js_rq=?",
                      {sums.quantity, sums.value, warehouse, month}));
}

db::Statement latestMonthStatement(const QString& warehouse) {
    return db::Statement("select max(js_rq) from jxc_kcjs where ck_sn=?", {warehouse});
}

// The warehouse's latest month with a totals row; empty when it has none.
QString latestMonth(const QString& warehouse) {
    if (noted) {
        const auto known = noted->latestNow.constFind(warehouse);
        if (known != noted->latestNow.constEnd()) return *known;
    }
    const QString latest = schema::getValue(latestMonthStatement(warehouse));
    if (noted) noted->latestNow.insert(warehouse, latest);
    return latest;
}

// A month row set whole: the latest from the stock rows, an earlier one from the ledger.
void setWholeMonthRow(const QString& warehouse, const QString& month) {
    // Under the lock before the read: a posting that moves the row meanwhile is then either in the
    // sums or moves the row after it.
    lockMonthTotals({warehouse});
    setMonthRow(warehouse, month,
                month >= latestMonth(warehouse) ? warehouseStock(warehouse)
                                                : warehouseLedgerAtMonthEnd(warehouse, month));
}

QString latestAtStart(const QString& warehouse) {
    const auto found = noted->latestAtStart.constFind(warehouse);
    if (found != noted->latestAtStart.constEnd()) return *found;
    QString latest;
    const auto read = noted->latestReads.constFind(warehouse);
    if (read != noted->latestReads.constEnd()) {
        schema::database().settle();
        latest = (*read)->isEmpty() ? QString() : (*read)->textAt(0, 0);
        noted->latestReads.remove(warehouse);
    } else {
        latest = latestMonth(warehouse);
    }
    noted->latestAtStart.insert(warehouse, latest);
    return latest;
}

// The warehouse's latest month as it stands before the scope's first change to it, read with the
// statements that follow: another program may add a month before this scope settles, and the
// months it adds then miss this scope's changes.
void readLatestAtStart(const QString& warehouse) {
    if (noted->latestAtStart.contains(warehouse) || noted->latestReads.contains(warehouse)) return;
    noted->latestReads.insert(warehouse, schema::database().selectLater(latestMonthStatement(warehouse)));
}

// The ledger's state at the end of each of the warehouse's months from the date's on, before the
// latest, that the row has not taken yet: no ledger row of the pair from the date on has changed
// yet (every writer notes the pair with its date first), so these are the states before the scope.
void takeMonthEnds(NotedRow& row, const QString& goods, const QString& warehouse, const QString& date) {
    const QString latest = latestAtStart(warehouse);
    const QString from = date.left(7);
    if (latest.isEmpty() || from >= latest) return;
    // Read once a scope for each warehouse and month: every line of a document asks alike.
    auto known = noted->monthsFrom.find({warehouse, from});
    if (known == noted->monthsFrom.end()) {
        const db::ResultSet read = schema::database().select(
            db::Statement("select distinct js_rq from jxc_kcjs where ck_sn=? and js_rq>=? and js_rq<?",
                          {warehouse, from, latest}));
        QStringList months;
        for (int r = 0; r < read.recordCount(); ++r)
            months << read.textAt(r, 0);
        known = noted->monthsFrom.insert({warehouse, from}, months);
    }
    // Every month's end in one read.
    QVector<QPair<QString, QString>> wanted;
    for (const QString& month : std::as_const(*known))
        if (!row.monthEnds.contains(month)) wanted.append({goods, month});
    if (wanted.isEmpty()) return;
    const QHash<QPair<QString, QString>, StockSums> ends = ledgerAtMonthEnds(warehouse, wanted);
    for (const auto& pair : std::as_const(wanted))
        row.monthEnds.insert(pair.second, ends.value(pair));
}

// A row when some warehouse lacks the reserved goods' stock row or its totals row of the month.
db::Statement missingStockRows(const QString& month) {
    return db::Statement("select 1 from jxc_ckxx c where not exists (select 1 from jxc_kcsp k where "
                         "k.ck_sn=c.ck_sn and k.g_sn=?) or not exists (select 1 from jxc_kcjs j where "
                         "j.ck_sn=c.ck_sn and j.js_rq=?) limit 1",
                         {reservedGoodsCode, month});
}

void addStockRows(const QString& month);

// The warehouses the scope wrote, in one sorted order (warehouse, then month is the order month
// rows are written in, so that two postings on a server take their row locks alike).
QStringList scopeWarehouses() {
    QSet<QString> found;
    for (auto w = noted->byWarehouse.keyBegin(); w != noted->byWarehouse.keyEnd(); ++w)
        found.insert(*w);
    for (auto w = noted->fresh.keyBegin(); w != noted->fresh.keyEnd(); ++w)
        found.insert(*w);
    QStringList warehouses(found.begin(), found.end());
    warehouses.sort();
    return warehouses;
}

// Moves every month row of the scope by the change the scope made, reading under the month totals'
// locks: the latest by the change of the noted stock rows, each earlier one by the change of the
// noted pairs' ledger at its end; a row the scope inserted, or a month another program added
// since the scope began, is set whole. For the scopes that add a month or meet one added.
void settleUnderLocks() {
    db::Connection& db = schema::database();
    // Whether the months the scope's documents fall in have their rows is asked with the locks and
    // the latest months, in one round trip; rows are seldom missing (a month's first document).
    QVector<QPair<QString, std::shared_ptr<db::ResultSet>>> missing;
    for (const QString& month : std::as_const(noted->ensured))
        missing.append({month, db.selectLater(missingStockRows(month))});
    QStringList warehouses = scopeWarehouses();
    lockMonthTotals(warehouses);
    // Read now, under the locks: another program may have added a month since the scope read it.
    noted->latestNow.clear();
    if (!warehouses.isEmpty()) {
        const db::ResultSet latest =
            db.select(db::Statement("select ck_sn, max(js_rq) from jxc_kcjs where ck_sn in (" +
                                        db::textListSelect(db) + ") group by ck_sn",
                                    {db::textListValue(warehouses)}));
        for (const QString& warehouse : std::as_const(warehouses))
            noted->latestNow.insert(warehouse, QString());
        for (int r = 0; r < latest.recordCount(); ++r)
            noted->latestNow.insert(latest.textAt(r, 0), latest.textAt(r, 1));
    } else {
        db.settle();
    }
    bool added = false;
    for (const auto& [month, rows] : std::as_const(missing))
        if (!rows->isEmpty()) {
            // Adding tells a new latest month by the latest read after its rows.
            noted->latestNow.clear();
            addStockRows(month);
            added = true;
        }
    if (added) {
        noted->latestNow.clear();
        warehouses = scopeWarehouses();
        lockMonthTotals(warehouses);
    }
    for (const QString& warehouse : warehouses) {
        const QString latest = latestMonth(warehouse);
        if (latest.isEmpty()) continue;
        // Months another program added after this scope read the latest: the rows it took then,
        // the one that was the latest among them, miss what this scope changed. They are taken
        // whole, now that the scope's changes are all made.
        const QString startLatest = latestAtStart(warehouse);
        if (!startLatest.isEmpty() && startLatest < latest) {
            const db::ResultSet passed = db.select(
                db::Statement("select distinct js_rq from jxc_kcjs where ck_sn=? and js_rq>=? and js_rq<?",
                              {warehouse, startLatest, latest}));
            for (int r = 0; r < passed.recordCount(); ++r)
                noted->fresh[warehouse].insert(passed.textAt(r, 0));
        }
        const QSet<QString> fresh = noted->fresh.value(warehouse);
        // The noted pairs' earlier month ends as they stand now, the sums of the changed stock rows
        // and the month rows these may move, in one round trip.
        QVector<QPair<QString, QString>> wanted;
        QStringList months;
        const auto rows = noted->byWarehouse.constFind(warehouse);
        if (rows != noted->byWarehouse.constEnd())
            for (auto row = rows->constBegin(); row != rows->constEnd(); ++row)
                for (auto month = row->monthEnds.constBegin(); month != row->monthEnds.constEnd(); ++month)
                    if (month.key() < latest && !fresh.contains(month.key())) {
                        wanted.append({row.key(), month.key()});
                        if (!months.contains(month.key())) months << month.key();
                    }
        QVector<std::shared_ptr<db::ResultSet>> endRows;
        for (const db::Statement& statement : ledgerAtMonthEndsStatements(warehouse, wanted))
            endRows.append(db.selectLater(statement));
        const QStringList changed = changedPairs(warehouse);
        const std::shared_ptr<db::ResultSet> sumRows =
            changed.isEmpty() ? std::make_shared<db::ResultSet>()
                              : db.selectLater(pairSumsStatement(changed, warehouse));
        for (const QString& month : fresh)
            if (!months.contains(month)) months << month;
        if (!months.contains(latest)) months << latest;
        months.sort();
        QStringList movable;
        for (const QString& month : std::as_const(months))
            if (!fresh.contains(month)) movable << month;
        const QHash<QString, QVector<MonthRow>> movableRows = monthRows(warehouse, movable);
        if (movable.isEmpty()) db.settle();

        MonthEnds ends;
        for (int i = 0; i < endRows.size(); ++i)
            addMonthEnds(ends, wanted, *endRows.at(i));
        QHash<QString, StockSums> earlier;
        for (const auto& pair : std::as_const(wanted)) {
            const StockSums now = ends.value(pair);
            const StockSums then = rows->value(pair.first).monthEnds.value(pair.second);
            StockSums& change = earlier[pair.second];
            change.quantity += now.quantity - then.quantity;
            change.value += now.value - then.value;
        }
        const StockSums latestChange = takeChange(warehouse, pairSumsOf(changed, *sumRows));
        for (const QString& month : std::as_const(months)) {
            if (fresh.contains(month))
                setWholeMonthRow(warehouse, month);
            else if (month == latest)
                moveMonthRow(movableRows.value(month), latestChange);
            else
                moveMonthRow(movableRows.value(month), earlier.value(month));
        }
    }
}

// A change of one month row: its stock and value move by these.
struct MonthMove {
    QString month;
    StockSums change;
};

// Moves the warehouse's month rows, on the condition that its latest month is still the one the
// scope began with: under the month totals' lock, so that no month is added meanwhile, and in
// statements that read nothing back (the change is added in the statement, in the six places a
// bound amount keeps, so a change and its reversal leave the row as it was).
void moveMonthRows(const QString& warehouse, const QString& latest, const QVector<MonthMove>& moves) {
    db::Connection& db = schema::database();
    db.requireLater(db::Statement("select 1 from (select coalesce(max(js_rq), '') as latest from jxc_kcjs "
                                  "where ck_sn=?) m where m.latest=?",
                                  {warehouse, latest}));
    for (const MonthMove& move : moves)
        db.execUnread(db::Statement("update jxc_kcjs set js_sl=round(coalesce(js_sl, 0)+?, 6), "
                                    "js_zje=round(coalesce(js_zje, 0)+?, 6) where ck_sn=? and js_rq=?",
                                    {move.change.quantity, move.change.value, warehouse, move.month}));
}

// The month rows of a posting that adds no month: everything their changes need is read under
// the stock rows' locks the scope's writers took (the noted pairs' sums and earlier month ends,
// whether the months have their rows), before the month totals' lock; the rows then move as
// moveMonthRows says, with the COMMIT (see atPostingCommit), which is as long as the lock is held.
// A posting whose month lacks its rows, or that finds at its commit a month another program added
// since it began, takes the rows under the locks as before (settleUnderLocks), the latter when it
// runs again.
void settle() {
    db::Connection& db = schema::database();
    if (!postingKeepsSharedWork() || !noted->fresh.isEmpty()) {
        runSharedWorkNow();
        return settleUnderLocks();
    }
    QVector<std::shared_ptr<db::ResultSet>> missing;
    for (const QString& month : std::as_const(noted->ensured))
        missing.append(db.selectLater(missingStockRows(month)));
    struct Reads {
        QString warehouse;
        QString latest;
        QVector<QPair<QString, QString>> wanted;
        QVector<std::shared_ptr<db::ResultSet>> ends;
        QStringList changed;
        std::shared_ptr<db::ResultSet> sums;
    };
    QVector<Reads> reads;
    for (const QString& warehouse : scopeWarehouses()) {
        Reads read;
        read.warehouse = warehouse;
        read.latest = latestAtStart(warehouse);
        const auto rows = noted->byWarehouse.constFind(warehouse);
        if (!read.latest.isEmpty() && rows != noted->byWarehouse.constEnd()) {
            for (auto row = rows->constBegin(); row != rows->constEnd(); ++row)
                for (auto month = row->monthEnds.constBegin(); month != row->monthEnds.constEnd(); ++month)
                    if (month.key() < read.latest) read.wanted.append({row.key(), month.key()});
            for (const db::Statement& statement : ledgerAtMonthEndsStatements(warehouse, read.wanted))
                read.ends.append(db.selectLater(statement));
            read.changed = changedPairs(warehouse);
            if (!read.changed.isEmpty())
                read.sums = db.selectLater(pairSumsStatement(read.changed, warehouse));
        }
        reads.append(read);
    }
    db.settle();
    for (const auto& rows : std::as_const(missing))
        if (!rows->isEmpty()) {
            runSharedWorkNow();
            return settleUnderLocks();
        }
    QVector<db::WriteLock> locks;
    std::vector<std::function<void()>> moves;
    for (const Reads& read : std::as_const(reads)) {
        locks.append({db::LockClass::MonthTotals, read.warehouse});
        QVector<MonthMove> changes;
        if (!read.latest.isEmpty()) {
            MonthEnds ends;
            for (int i = 0; i < read.ends.size(); ++i)
                addMonthEnds(ends, read.wanted, *read.ends.at(i));
            const auto rows = noted->byWarehouse.constFind(read.warehouse);
            QMap<QString, StockSums> earlier;
            for (const auto& pair : std::as_const(read.wanted)) {
                const StockSums now = ends.value(pair);
                const StockSums then = rows->value(pair.first).monthEnds.value(pair.second);
                StockSums& change = earlier[pair.second];
                change.quantity += now.quantity - then.quantity;
                change.value += now.value - then.value;
            }
            for (auto month = earlier.constBegin(); month != earlier.constEnd(); ++month)
                changes.append({month.key(), *month});
            changes.append(
                {read.latest, takeChange(read.warehouse, read.sums ? pairSumsOf(read.changed, *read.sums)
                                                                   : QHash<QString, StockSums>())});
        }
        QVector<MonthMove> moved;
        for (const MonthMove& move : std::as_const(changes))
            if (move.change.quantity != 0 || move.change.value != 0) moved.append(move);
        moves.push_back([warehouse = read.warehouse, latest = read.latest, moved] {
            moveMonthRows(warehouse, latest, moved);
        });
    }
    if (atPostingCommit(locks, [moves] {
            for (const auto& move : moves)
                move();
        }))
        return;
    lockMonthTotals(scopeWarehouses());
    for (const auto& move : moves)
        move();
}

} // namespace

QString getStockQty(const QString& warehouse, const QString& goods) {
    const QString quantity = schema::getValue(db::Statement(
        "select kc_sl from jxc_kcsp where ck_sn=? and g_sn=? order by id limit 1", {warehouse, goods}));
    return quantity.isEmpty() ? QString("0") : quantity;
}

double getStockCost(const QString& goods, const QString& warehouse) {
    const QString cost = schema::getValue(db::Statement(
        "select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1", {goods, warehouse}));
    return roundedCost(cost.isEmpty() ? goodsAverageCost(goods) : cost.toDouble());
}

double getCostAtDate(const QString& goods, const QString& warehouse, const QString& date) {
    QString cost;
    if (date.left(10) != QDate::currentDate().toString("yyyy-MM-dd")) {
        cost = schema::getValue(
            db::Statement("select gl_pjjj from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq<=? "
                          "order by gl_kdrq desc, id desc limit 1",
                          {goods, warehouse, date}));
        if (cost.isEmpty())
            cost = schema::getValue(
                db::Statement("select gl_pjjj from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq>? "
                              "order by gl_kdrq, id limit 1",
                              {goods, warehouse, date}));
    }
    if (cost.isEmpty() || cost == "0")
        cost = schema::getValue(db::Statement(
            "select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1", {goods, warehouse}));
    return roundedCost(cost.isEmpty() ? goodsAverageCost(goods) : cost.toDouble());
}

void ensureStockRows(const QString& month) {
    db::Connection& db = schema::database();
    // Another program may have added a month row since the scope last read the latest: it is read
    // again from here on.
    if (noted) noted->latestNow.clear();
    db::Transaction transaction(db);
    // Rows are added only under the lock of adding them, so that two writers at a new month do not
    // both add one; when every row is there (every write but the month's first) nothing is locked.
    if (!db.select(missingStockRows(month)).isEmpty()) addStockRows(month);
    transaction.commit();
}

void ensureStockRowsByScopeEnd(const QString& month) {
    if (!noted) return ensureStockRows(month);
    if (!noted->ensured.contains(month)) noted->ensured << month;
}

namespace {

void addStockRows(const QString& month) {
    db::Connection& db = schema::database();
    lockMonthTotals({"*"});
    db.exec(db::Statement("insert into jxc_kcsp (kc_sl, kc_cbj, kc_xssl, kc_zsl, g_sn, ck_sn) "
                          "select distinct 0, 0, 0, 0, ?, c.ck_sn from jxc_ckxx c where not exists "
                          "(select 1 from jxc_kcsp k where k.ck_sn=c.ck_sn and k.g_sn=?)",
                          {reservedGoodsCode, reservedGoodsCode}));
    db.exec(db::Statement("insert into jxc_kcjs (js_rq, js_sl, js_zje, js_xssl, js_xsje, js_cgsl, js_cgje, "
                          "js_xslr, js_xscb, js_jgsl, js_jgcb, js_wfsl, js_wfcb, ck_sn) "
                          "select distinct ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, c.ck_sn from jxc_ckxx c "
                          "where not exists (select 1 from jxc_kcjs j where j.ck_sn=c.ck_sn and j.js_rq=?)",
                          {month, month}));
    if (db.changes() > 0) {
        // Every warehouse's row of the month is taken again, as the stock stands at the month's
        // end, and so is the month before a new latest one, which its ledger holds from now on:
        // inside a scope once the scope's changes are all made.
        const db::ResultSet warehouses =
            db.select(db::Statement("select ck_sn, max(js_rq) from jxc_kcjs where ck_sn in (select ck_sn "
                                    "from jxc_kcjs where js_rq=?) "
                                    "and js_rq<? group by ck_sn",
                                    {month, month}));
        QHash<QString, QString> before;
        for (int r = 0; r < warehouses.recordCount(); ++r)
            before.insert(warehouses.textAt(r, 0), warehouses.textAt(r, 1));
        const db::ResultSet all =
            db.select(db::Statement("select distinct ck_sn from jxc_kcjs where js_rq=?", {month}));
        for (int r = 0; r < all.recordCount(); ++r) {
            const QString warehouse = all.textAt(r, 0);
            QStringList months{month};
            const QString previous = before.value(warehouse);
            if (!previous.isEmpty() && month == latestMonth(warehouse)) months << previous;
            for (const QString& taken : months) {
                if (noted) {
                    latestAtStart(warehouse);
                    noted->fresh[warehouse].insert(taken);
                } else {
                    setWholeMonthRow(warehouse, taken);
                }
            }
        }
    }
}

} // namespace

void updateMonthStockSnapshot(const QString& warehouse, const QString& month) {
    // Inside a scope the scope's end moves the rows by what its writers noted.
    if (noted) return;
    const db::ResultSet months = schema::database().select(db::Statement(
        "select distinct js_rq from jxc_kcjs where ck_sn=? and js_rq>=? order by js_rq", {warehouse, month}));
    for (int r = 0; r < months.recordCount(); ++r)
        setWholeMonthRow(warehouse, months.textAt(r, 0));
}

void updateMonthStockSnapshots(const QString& month) {
    if (noted) return;
    const db::ResultSet warehouses = schema::database().select(
        db::Statement("select distinct ck_sn from jxc_kcjs where js_rq>=? order by ck_sn", {month}));
    for (int r = 0; r < warehouses.recordCount(); ++r)
        updateMonthStockSnapshot(warehouses.textAt(r, 0), month);
}

StockTotalsScope::StockTotalsScope() : exceptions_(std::uncaught_exceptions()) {
    if (noted) return;
    noted = new NotedRows;
    owner_ = true;
}

StockTotalsScope::~StockTotalsScope() noexcept(false) {
    if (!owner_) return;
    struct Release {
        ~Release() {
            delete noted;
            noted = nullptr;
        }
    } release;
    // Left by an error, the transaction rolls everything back anyway.
    if (std::uncaught_exceptions() == exceptions_) settle();
}

void StockTotalsScope::finish() {
    if (!owner_) return;
    owner_ = false;
    struct Release {
        ~Release() {
            delete noted;
            noted = nullptr;
        }
    } release;
    settle();
}

void noteStockRowChange(const QString& goods, const QString& warehouse, const QString& date) {
    if (!noted) return;
    readLatestAtStart(warehouse);
    QHash<QString, NotedRow>& rows = noted->byWarehouse[warehouse];
    auto row = rows.find(goods);
    if (row == rows.end())
        row = rows.insert(goods, {pairSums(goods, warehouse), true, {}});
    else
        row->changed = true;
    if (!date.isEmpty()) takeMonthEnds(*row, goods, warehouse, date);
}

void noteStockRowChanges(const QStringList& goods, const QString& warehouse,
                         const QHash<QString, std::pair<double, double>>& sums) {
    if (!noted) return;
    readLatestAtStart(warehouse);
    QHash<QString, NotedRow>& rows = noted->byWarehouse[warehouse];
    for (const QString& item : goods) {
        auto row = rows.find(item);
        if (row == rows.end()) {
            const std::pair<double, double> read = sums.value(item);
            rows.insert(item, {{read.first, read.second}, true, {}});
        } else {
            row->changed = true;
        }
    }
}

void noteStockRowChanges(const QStringList& goods, const QString& warehouse, const QString& date) {
    if (!noted || goods.isEmpty()) return;
    readLatestAtStart(warehouse);
    QHash<QString, NotedRow>& rows = noted->byWarehouse[warehouse];
    QStringList fresh;
    for (const QString& item : goods)
        if (!rows.contains(item) && !fresh.contains(item)) fresh << item;
    if (fresh.size() == 1) {
        rows.insert(fresh.first(), {pairSums(fresh.first(), warehouse), true, {}});
    } else if (!fresh.isEmpty()) {
        const QHash<QString, StockSums> sums = pairSums(fresh, warehouse);
        for (const QString& item : fresh)
            rows.insert(item, {sums.value(item), true, {}});
    }
    for (const QString& item : goods) {
        NotedRow& row = rows[item];
        row.changed = true;
        if (!date.isEmpty()) takeMonthEnds(row, item, warehouse, date);
    }
}

QString checkLaterStocktaking(const QString& billNo, const QString& billDate, const QString& warehouse) {
    const DocumentKind& source = stocktakingSourceOf(billNo);
    return checkLaterStocktaking(billNo, billDate, warehouse, goodsOfDocument(source, billNo, warehouse));
}

QString checkLaterStocktaking(const QString& billNo, const QString& billDate) {
    const DocumentKind& source = stocktakingSourceOf(billNo);
    const QString warehouse =
        schema::getValue(db::Statement(QString("select %1 from %2 where %3=? order by id limit 1")
                                           .arg(source.warehouse, source.header, source.number),
                                       {billNo}));
    return checkLaterStocktaking(billNo, billDate, warehouse, goodsOfDocument(source, billNo, warehouse));
}

QString checkLaterStocktaking(const QString& billNo, const QString& billDate, const QString& warehouse,
                              const db::Statement& goods) {
    if (!warehouse.isEmpty()) {
        // Both questions in one read: a pending stocktaking up to the date, a checked one after it.
        const QString found =
            "(select p.id from jxc_kcpd p where p.ck_sn=? and p.pd_status=%1 and p.pd_rq%2? "
            "and exists (select 1 from jxc_kcpdsp s where s.gl_djh=p.gl_djh and s.g_sn in "
            "(%3)) limit 1)";
        QVariantList values{warehouse, billDate};
        values << goods.values << warehouse << billDate << goods.values;
        const db::ResultSet both = schema::database().select(db::Statement(
            "select " + found.arg("0", "<=", goods.sql) + ", " + found.arg("1", ">", goods.sql), values));
        if (!both.valueAt(0, 0).isNull())
            return "还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n在库存盘点单未审核之前不能审核任何单"
                   "据！";
        if (!both.valueAt(0, 1).isNull())
            return "在单据‘" + billNo + "’之后已做过盘点，" + "\r\n\r\n" + "在盘点日期之前不能审核任何单据！";
        return "ok";
    }
    if (stocktakingFound("<=", 0, billDate, warehouse, goods))
        return "还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n在库存盘点单未审核之前不能审核任何单据！";
    if (stocktakingFound(">", 1, billDate, warehouse, goods))
        return "在单据‘" + billNo + "’之后已做过盘点，" + "\r\n\r\n" + "在盘点日期之前不能审核任何单据！";
    return "ok";
}

namespace {

QString stocktakingAfterText(const QString& billNo, const QString& stocktaking) {
    return "在此单据‘" + billNo + "’之后已做过库存盘点单，" + "\r\n\r\n" + "单号为：【" + stocktaking +
           "】，" + "\r\n\r\n" + "在库存盘点单之前的单据不能取消审核！";
}

} // namespace

QString checkStocktakingAfter(const QString& billNo) {
    // Every warehouse and goods of the document's rows: a transfer's count in its receiving
    // warehouse stands on it as much as one in the sending warehouse. Later means dated on or
    // after the row's date and written after the document's last row.
    const db::ResultSet stocktaking = schema::database().select(db::Statement(
        "select p.gl_djh from jxc_goodslist d inner join jxc_goodslist p on p.g_sn=d.g_sn and "
        "p.ck_sn=d.ck_sn "
        "and p.gl_kdrq>=d.gl_kdrq where d.gl_djh=? and p.gl_flag='pd' and p.id>(select max(m.id) from "
        "jxc_goodslist m where m.gl_djh=?) order by p.id limit 1",
        {billNo, billNo}));
    if (!stocktaking.isEmpty()) return stocktakingAfterText(billNo, stocktaking.textAt(0, 0));
    // A document that moves the stock of its warehouse without stock-ledger rows (receipt and
    // issue notes, processed receipts) stands under a count of that warehouse dated on or after it.
    const DocumentKind* kind = documentKind(billNo);
    if (!kind || !kind->movesStock || kind->warehouse.isEmpty() || kind->date.isEmpty() ||
        kind->header.isEmpty() || kind->header == "jxc_kcpd" || lastLedgerRowOf(billNo) != 0)
        return "ok";
    const db::ResultSet header = schema::database().select(
        db::Statement(QString("select %1, %2 from %3 where %4=? order by id limit 1")
                          .arg(kind->warehouse, kind->date, kind->header, kind->number),
                      {billNo}));
    if (header.isEmpty()) return "ok";
    return checkStocktakingAfter(billNo, header.textAt(0, 0), header.textAt(0, 1).left(10));
}

QString checkStocktakingAfter(const QString& billNo, const QString& warehouse, const QString& date) {
    const DocumentKind& source = stocktakingSourceOf(billNo);
    const db::Statement goods = goodsOfDocument(source, billNo, warehouse);
    QVariantList values{warehouse, date.left(10)};
    values << goods.values;
    const db::ResultSet stocktaking = schema::database().select(
        db::Statement(QString("select p.gl_djh from jxc_kcpd p where p.ck_sn=? and p.pd_status=1 and "
                              "substr(p.pd_rq, 1, 10)>=? and exists (select 1 from jxc_kcpdsp s where "
                              "s.gl_djh=p.gl_djh and s.g_sn in (%1)) order by p.pd_rq, p.id limit 1")
                          .arg(goods.sql),
                      values));
    if (stocktaking.isEmpty()) return "ok";
    return stocktakingAfterText(billNo, stocktaking.textAt(0, 0));
}

qlonglong lastLedgerRowOf(const QString& billNo) {
    return schema::database()
        .select(db::Statement("select coalesce(max(id), 0) from jxc_goodslist where gl_djh=?", {billNo}))
        .valueAt(0, 0)
        .toLongLong();
}

} // namespace business
