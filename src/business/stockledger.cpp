#include "business/stockledger.h"

#include "business/rounding.h"
#include "business/stock.h"
#include "platform/db/valuelist.h"
#include "platform/db/valuetext.h"
#include "schema/datamodule.h"

#include <QHash>
#include <QLocale>
#include <QMap>
#include <cmath>
#include <optional>
#include <vector>

namespace business {

namespace {

using enum StockEffect;
using enum Reaveraging;

// Quantities of the kinds that add are stored signed (outgoing negative); the kinds that
// subtract store the quantity that leaves.
const MovementKind kinds[] = {
    {"cj", Adds, Always, true},       {"ct", Adds, Always, true},       {"jg", Adds, Always, true},
    {"sc", Adds, Always, true},       {"st", Adds, Always, true},       {"qc", Adds, Always, false},
    {"ws", Adds, Always, true},       {"pd", Adds, Always, true},       {"db", Adds, WhenPositive, true},
    {"bh", Adds, WhenPositive, true}, {"cf", Adds, WhenPositive, true}, {"kb", Adds, WhenNegative, true},
    {"bs", Adds, Never, false},       {"by", Adds, Never, false},       {"pl", Adds, Never, false},
    {"bf", Adds, Never, false},       {"wp", Adds, Never, false},       {"wt", Adds, Never, false},
    {"hh", Adds, Never, false},       {"xs", Subtracts, Never, false},  {"xt", Subtracts, Never, false},
    {"ly", Subtracts, Never, false},  {"lt", Subtracts, Never, false},  {"jh", Subtracts, Never, false},
    {"dh", Subtracts, Never, false},
};

const MovementKind unknownKind{"", None, Never, false};

bool reaverages(const MovementKind& kind, double quantity) {
    switch (kind.reaveraging) {
    case Always:
        return true;
    case WhenPositive:
        return quantity > 0;
    case WhenNegative:
        return quantity < 0;
    case Never:
        return false;
    }
    return false;
}

bool storedEquals(const db::Cursor& rows, int column, double value) {
    return !rows.isNull(column) && rows.number(column) == db::roundToStorage(value);
}

// Plain decimal text that reads back as the same double.
QString exactText(double value) {
    if (value == 0) return "0";
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// The columns walkLedgerRows reads, in its order.
const char* const walkedColumns =
    "id, gl_flag, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje";

// The running fields a walk gives one row, and the row (a whole-number id; any other id as read).
struct Rewrite {
    double fields[5];
    qint64 id;
    QVariant otherId;
};

// Writes the rows a walk changed in one statement, however many they are: the rows travel as a
// list of values, so its text is prepared once. A lone row takes the plain update.
void rewriteRows(const std::vector<Rewrite>& rewrites) {
    if (rewrites.empty()) return;
    db::Connection& db = schema::database();
    auto idOf = [](const Rewrite& rewritten) {
        return rewritten.otherId.isValid() ? rewritten.otherId : QVariant(qlonglong(rewritten.id));
    };
    if (rewrites.size() == 1) {
        const Rewrite& rewritten = rewrites.front();
        db.execUnread(db::Statement(
            "update jxc_goodslist set gl_sqsl=?, gl_sqje=?, gl_pjjj=?, gl_kc=?, gl_kczje=? where id=?",
            {rewritten.fields[0], rewritten.fields[1], rewritten.fields[2], rewritten.fields[3],
             rewritten.fields[4], idOf(rewritten)}));
        return;
    }
    QVector<QVariantList> rows;
    rows.reserve(qsizetype(rewrites.size()));
    for (const Rewrite& rewritten : rewrites)
        rows.append({idOf(rewritten), rewritten.fields[0], rewritten.fields[1], rewritten.fields[2],
                     rewritten.fields[3], rewritten.fields[4]});
    using enum db::ListType;
    const db::RowList list = db::rowList(db, {Integer, Real, Real, Real, Real, Real}, rows);
    // The running fields are in no index: the server rewrites each row in its page.
    db.execUnread(
        db::Statement("update jxc_goodslist set gl_sqsl=walked.column2, gl_sqje=walked.column3, "
                      "gl_pjjj=walked.column4, gl_kc=walked.column5, gl_kczje=walked.column6 from (" +
                          list.select + ") walked where jxc_goodslist.id=walked.column1",
                      list.values));
}

} // namespace

namespace {

// A walk's running state and what it has found to rewrite; each row read moves it on by one.
// The row's columns are walkedColumns, from `base` on.
struct Walk {
    Walk(LedgerState start, std::vector<Rewrite>& found)
        : stock(start.stock), cost(start.cost), value(start.value), rewrites(found) {}
    double stock, cost, value;
    std::vector<Rewrite>& rewrites;
    // Most rows of a ledger share a few flags: the last one's kind is kept.
    QString lastFlag;
    const MovementKind* lastKind = &unknownKind;

    void step(const db::Cursor& rows, int base) {
        enum { Id, Flag, Quantity, Amount, Price, StockBefore, ValueBefore, Cost, Stock, Value };
        const MovementKind* kind = &unknownKind;
        if (!rows.isNull(base + Flag)) {
            const QString flag = rows.text(base + Flag);
            if (flag != lastFlag) {
                lastFlag = flag;
                lastKind = &movementKindOf(flag);
            }
            kind = lastKind;
        }
        const double quantity = rows.number(base + Quantity);
        const double amount = rows.number(base + Amount);
        const double price = rows.number(base + Price);
        const double stockBefore = stock;
        const double valueBefore = value;

        double weight = 0;
        if (kind->stock == Adds) {
            weight = std::fabs(stock) + std::fabs(quantity);
            stock += quantity;
        } else if (kind->stock == Subtracts) {
            stock -= quantity;
        }
        if (reaverages(*kind, quantity) && weight != 0) {
            if (stock != 0) {
                stock = roundQuantity(stock);
                if (stock != 0) cost = std::fabs((amount + value) / stock);
            }
            if (stock == 0 && kind->priceWhenEmptied) cost = price;
        }
        cost = roundAmount(cost);
        stock = roundQuantity(stock);
        value = stock == 0 ? 0.0 : roundTotal(cost * stock);

        // Rows already right are left alone, so a recompute over a long ledger writes only what
        // changed.
        if (!storedEquals(rows, base + StockBefore, stockBefore) ||
            !storedEquals(rows, base + ValueBefore, valueBefore) || !storedEquals(rows, base + Cost, cost) ||
            !storedEquals(rows, base + Stock, stock) || !storedEquals(rows, base + Value, value)) {
            if (rows.isInteger(base + Id))
                rewrites.push_back(
                    {{stockBefore, valueBefore, cost, stock, value}, rows.integer(base + Id), QVariant()});
            else
                rewrites.push_back(
                    {{stockBefore, valueBefore, cost, stock, value}, 0, rows.value(base + Id)});
        }
    }
};

} // namespace

LedgerState walkLedgerRows(db::Cursor& rows, LedgerState state) {
    // The rows whose stored fields differ, written once the read is over (a row changed under a
    // running read may be read again).
    std::vector<Rewrite> rewrites;
    Walk walk(state, rewrites);
    while (rows.next())
        walk.step(rows, 0);
    rewriteRows(rewrites);
    return {walk.stock, walk.cost, walk.value};
}

namespace {

// The cost a pair's history starts at, as the postings start it: the goods' average cost when the
// pair's first row was posted. A first row that keeps the cost it found holds that average; one
// that re-averages makes it its own, and the goods' average stands for it.
double openingCost(const QString& goods, const QString& warehouse, const QString& start) {
    const db::ResultSet first =
        schema::database().select(db::Statement("select l.gl_flag, l.gl_sl, l.gl_pjjj, (select g.g_pjjj from "
                                                "jxc_goods g where g.g_sn=l.g_sn order by "
                                                "g.id limit 1) from jxc_goodslist l where l.g_sn=? and "
                                                "l.ck_sn=? and l.gl_kdrq>=? order by l.gl_kdrq, "
                                                "l.id limit 1",
                                                {goods, warehouse, start}));
    // A pair without rows from the start on has no history to start.
    if (first.isEmpty()) return 0;
    if (!reaverages(movementKindOf(first.textAt(0, 0)), first.valueAt(0, 1).toDouble()))
        return first.valueAt(0, 2).toDouble();
    return first.valueAt(0, 3).toDouble();
}

} // namespace

void updateglist(const QString& goods, const QString& warehouse, const QString& start) {
    db::Connection& db = schema::database();
    // The month totals take the pair's ledger as it stands before the walk.
    noteStockRowChange(goods, warehouse, start);
    LedgerState state;
    const db::ResultSet before = db.select(db::Statement(
        "select gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq<? "
        "order by gl_kdrq desc, id desc limit 1",
        {goods, warehouse, start}));
    if (!before.isEmpty())
        state = {before.valueAt(0, 0).toDouble(), before.valueAt(0, 1).toDouble(),
                 before.valueAt(0, 2).toDouble()};
    else
        state.cost = openingCost(goods, warehouse, start);
    {
        db::Cursor rows(db, db::Statement("select " + QString(walkedColumns) +
                                              " from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq>=? "
                                              "order by gl_kdrq, id",
                                          {goods, warehouse, start}));
        state = walkLedgerRows(rows, state);
    }
    // The warehouse cost first, so that the goods' average takes this warehouse's new cost.
    noteStockRowChange(goods, warehouse);
    db.execUnread(db::Statement("update jxc_kcsp set kc_cbj=? where g_sn=? and ck_sn=?",
                                {state.cost, goods, warehouse}));
    const db::ResultSet sums = db.select(
        db::Statement("select sum(kc_cbj*kc_zsl), sum(kc_zsl) from jxc_kcsp where g_sn=?", {goods}));
    const double book = db::roundToStorage(sums.valueAt(0, 1).toDouble());
    if (book != 0)
        db.execUnread(db::Statement("update jxc_goods set g_pjjj=? where g_sn=?",
                                    {roundAmount(std::fabs(sums.valueAt(0, 0).toDouble() / book)), goods}));
}

std::span<const MovementKind> movementKinds() {
    return kinds;
}

const MovementKind& movementKindOf(const QString& flag) {
    static const QHash<QString, const MovementKind*> byFlag = [] {
        QHash<QString, const MovementKind*> map;
        for (const MovementKind& kind : kinds)
            map.insert(QString::fromLatin1(kind.flag), &kind);
        return map;
    }();
    const MovementKind* kind = byFlag.value(flag, nullptr);
    return kind ? *kind : unknownKind;
}

bool isCostBearing(const MovementKind& kind) {
    return kind.reaveraging != Never;
}

void recalcStockLedger(qlonglong anchorId, bool leaveOutDocument) {
    db::Connection& db = schema::database();
    const db::ResultSet anchor = db.select(db::Statement(
        "select g_sn, ck_sn, gl_kdrq, gl_flag, coalesce(gl_djh, '') from jxc_goodslist where id=?",
        {anchorId}));
    if (anchor.isEmpty()) return;
    const QString goods = anchor.textAt(0, 0);
    const QString warehouse = anchor.textAt(0, 1);
    const QString date = anchor.textAt(0, 2);
    const MovementKind& anchorKind = movementKindOf(anchor.textAt(0, 3));
    const QString document = anchor.textAt(0, 4);
    // The month totals take the pair's ledger as it stands before the walk.
    noteStockRowChange(goods, warehouse, date);

    // A row left out is about to go with every row of its document: the other lines of the same
    // goods must not count either, or the later rows keep the stock of a document that is gone.
    QString leftOut;
    QVariantList leftOutValues;
    if (leaveOutDocument) {
        leftOut = " and id<>?";
        leftOutValues << anchorId;
        if (!document.isEmpty()) {
            leftOut += " and coalesce(gl_djh, '')<>?";
            leftOutValues << document;
        }
    }

    // The state after the last row of an earlier date; rows of the anchor's own date are all
    // recomputed, whatever their id.
    double stock = 0, cost = 0, value = 0;
    const db::ResultSet start = db.select(db::Statement(
        "select gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq<?" +
            leftOut + " order by gl_kdrq desc, id desc limit 1",
        QVariantList{goods, warehouse, date} + leftOutValues));
    if (start.isEmpty()) {
        const db::ResultSet average = db.select(
            db::Statement("select g_pjjj from jxc_goods where g_sn=? order by id limit 1", {goods}));
        cost = average.isEmpty() ? 0.0 : average.valueAt(0, 0).toDouble();
    } else {
        stock = start.valueAt(0, 0).toDouble();
        cost = start.valueAt(0, 1).toDouble();
        value = start.valueAt(0, 2).toDouble();
    }

    QString sql =
        "select " + QString(walkedColumns) + " from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq>=?";
    sql += leftOut + " order by gl_kdrq, id";
    {
        db::Cursor rows(db, db::Statement(sql, QVariantList{goods, warehouse, date} + leftOutValues));
        cost = walkLedgerRows(rows, {stock, cost, value}).cost;
    }

    if (isCostBearing(anchorKind)) {
        noteStockRowChange(goods, warehouse);
        db.execUnread(
            db::Statement("update jxc_kcsp set kc_cbj=? where g_sn=? and ck_sn=?", {cost, goods, warehouse}));
    }
}

QHash<QString, double> recalcStockLedgers(const QStringList& goods, const QString& warehouse,
                                          const QString& date, bool costBearing) {
    db::Connection& db = schema::database();
    QHash<QString, double> costs;
    if (goods.isEmpty()) return costs;
    // The month totals take the pairs' ledgers as they stand before the walk.
    noteStockRowChanges(goods, warehouse, date);
    const QVariant list = db::textListValue(goods);
    const QString items = db::textListSelect(db);

    // Each pair's state after its last row of an earlier date (none: the goods' average cost),
    // all in one read, which a server answers with the rows below.
    const std::shared_ptr<db::ResultSet> startRows = db.selectLater(db::Statement(
        "select v.item, s.id, s.gl_kc, s.gl_pjjj, s.gl_kczje, (select g.g_pjjj from jxc_goods g where "
        "g.g_sn=v.item order by g.id limit 1) from (" +
            items +
            ") v left join jxc_goodslist s on s.id=(select x.id from jxc_goodslist x where x.g_sn=v.item "
            "and x.ck_sn=? and x.gl_kdrq<? order by x.gl_kdrq desc, x.id desc limit 1)",
        {list, warehouse, date}));

    // Every pair's rows from the date on in one read, pair after pair; the rewrites of all of them
    // written once it is over.
    std::vector<Rewrite> rewrites;
    QHash<QString, LedgerState> starts;
    {
        db::Cursor rows(db, db::Statement("select g_sn, " + QString(walkedColumns) +
                                              " from jxc_goodslist where " +
                                              db::textListCondition(db, "g_sn", "ck_sn") +
                                              " and gl_kdrq>=? order by g_sn, gl_kdrq, id",
                                          {warehouse, list, date}));
        db.settle();
        const db::ResultSet& found = *startRows;
        for (int r = 0; r < found.recordCount(); ++r) {
            if (found.valueAt(r, 1).isNull())
                starts.insert(found.textAt(r, 0), {0, found.valueAt(r, 5).toDouble(), 0});
            else
                starts.insert(found.textAt(r, 0),
                              {found.valueAt(r, 2).toDouble(), found.valueAt(r, 3).toDouble(),
                               found.valueAt(r, 4).toDouble()});
        }
        std::optional<Walk> walk;
        QString current;
        auto finish = [&] {
            if (walk) costs.insert(current, walk->cost);
        };
        while (rows.next()) {
            const QString item = rows.text(0);
            if (!walk || item != current) {
                finish();
                current = item;
                walk.emplace(starts.value(item), rewrites);
            }
            walk->step(rows, 1);
        }
        finish();
    }
    rewriteRows(rewrites);
    for (const QString& item : goods)
        if (!costs.contains(item)) costs.insert(item, starts.value(item).cost);

    if (costBearing) {
        QVector<QVariantList> written;
        // The warehouse in each row: the pair then reads the stock rows by their goods' index.
        for (const QString& item : goods)
            written.append({item, warehouse, costs.value(item)});
        updateFromValues("jxc_kcsp", "kc_cbj=v.column3",
                         "jxc_kcsp.g_sn=v.column1 and jxc_kcsp.ck_sn=v.column2",
                         {db::ListType::Text, db::ListType::Text, db::ListType::Real}, written);
    }
    return costs;
}

void updateFromValues(const QString& table, const QString& set, const QString& where,
                      const QVector<db::ListType>& types, const QVector<QVariantList>& rows,
                      const QVariantList& after) {
    if (rows.isEmpty()) return;
    db::Connection& db = schema::database();
    const db::RowList list = db::rowList(db, types, rows);
    db.execUnread(
        db::Statement(QString("update %1 set %2 from (%3) v where %4").arg(table, set, list.select, where),
                      list.values + after));
}

void deleteLedgerRows(const QString& billNo) {
    db::Connection& db = schema::database();
    const db::ResultSet pairs = db.select(db::Statement(
        "select g_sn, ck_sn, min(gl_kdrq) from jxc_goodslist where gl_djh=? group by g_sn, ck_sn", {billNo}));
    // The pairs of each warehouse and date noted together, in one read.
    QMap<QPair<QString, QString>, QStringList> noted;
    for (int r = 0; r < pairs.recordCount(); ++r)
        noted[{pairs.textAt(r, 1), pairs.textAt(r, 2)}] << pairs.textAt(r, 0);
    for (auto it = noted.constBegin(); it != noted.constEnd(); ++it)
        noteStockRowChanges(it.value(), it.key().first, it.key().second);
    db.execUnread(db::Statement("delete from jxc_goodslist where gl_djh=?", {billNo}));
}

void deleteLedgerRow(qlonglong rowId) {
    db::Connection& db = schema::database();
    const db::ResultSet row =
        db.select(db::Statement("select g_sn, ck_sn, gl_kdrq from jxc_goodslist where id=?", {rowId}));
    if (row.isEmpty()) return;
    noteStockRowChange(row.textAt(0, 0), row.textAt(0, 1), row.textAt(0, 2));
    db.exec(db::Statement("delete from jxc_goodslist where id=?", {rowId}));
}

QString computeMovingCost(const QString& goods, const QString& warehouse, double quantity, double unitPrice) {
    const db::ResultSet stockRow = schema::database().select(
        db::Statement("select kc_zsl, kc_cbj from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1",
                      {goods, warehouse}));
    if (stockRow.isEmpty()) return exactText(unitPrice);
    return movingCost(stockRow.valueAt(0, 0).toDouble(), stockRow.valueAt(0, 1).toDouble(), quantity,
                      unitPrice);
}

QString movingCost(double bookStock, double oldCost, double quantity, double unitPrice) {
    const double newStock = bookStock + quantity;
    double cost =
        newStock != 0 ? std::fabs((bookStock * oldCost + quantity * unitPrice) / newStock) : unitPrice;
    cost = roundTotal(cost);
    // A purchase above the old cost never lifts the average beyond its own price.
    if (oldCost <= unitPrice && cost > unitPrice) cost = unitPrice;
    return exactText(cost);
}

} // namespace business
