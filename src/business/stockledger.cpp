#include "business/stockledger.h"

#include "business/rounding.h"
#include "business/stock.h"
#include "platform/db/columnstore.h"
#include "platform/db/valuetext.h"
#include "schema/datamodule.h"

#include <QHash>
#include <QLocale>
#include <cmath>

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

// A cell as a number: whole numbers and reals as stored, a text as its number, NULL as 0.
double numberIn(const db::ColumnStore& rows, int row, int column) {
    double number = 0;
    if (rows.numberAt(row, column, &number)) return number;
    return rows.isNull(row, column) ? 0.0 : rows.value(row, column).toDouble();
}

bool storedEquals(const db::ColumnStore& rows, int row, int column, double value) {
    return !rows.isNull(row, column) && numberIn(rows, row, column) == db::roundToStorage(value);
}

// Plain decimal text that reads back as the same double.
QString exactText(double value) {
    if (value == 0) return "0";
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// The columns walkLedgerRows reads, in its order.
const char* const walkedColumns =
    "id, gl_flag, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje";

} // namespace

LedgerState walkLedgerRows(const db::ColumnStore& rows, LedgerState state) {
    enum { Id, Flag, Quantity, Amount, Price, StockBefore, ValueBefore, Cost, Stock, Value };
    double stock = state.stock, cost = state.cost, value = state.value;
    db::Connection& db = schema::database();
    // One statement whose values are set a row at a time.
    db::Statement update(
        "update jxc_goodslist set gl_sqsl=?, gl_sqje=?, gl_pjjj=?, gl_kc=?, gl_kczje=? where id=?",
        {0.0, 0.0, 0.0, 0.0, 0.0, qlonglong(0)});
    const bool flagsAreTexts = rows.kind(Flag) == db::ColumnStore::Kind::Text;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const MovementKind& kind =
            rows.isNull(row, Flag)
                ? unknownKind
                : movementKindOf(flagsAreTexts ? rows.textAt(row, Flag) : rows.value(row, Flag).toString());
        const double quantity = numberIn(rows, row, Quantity);
        const double amount = numberIn(rows, row, Amount);
        const double price = numberIn(rows, row, Price);
        const double stockBefore = stock;
        const double valueBefore = value;

        double weight = 0;
        if (kind.stock == Adds) {
            weight = std::fabs(stock) + std::fabs(quantity);
            stock += quantity;
        } else if (kind.stock == Subtracts) {
            stock -= quantity;
        }
        if (reaverages(kind, quantity) && weight != 0) {
            if (stock != 0) {
                stock = roundQuantity(stock);
                if (stock != 0) cost = std::fabs((amount + value) / stock);
            }
            if (stock == 0 && kind.priceWhenEmptied) cost = price;
        }
        cost = roundAmount(cost);
        stock = roundQuantity(stock);
        value = stock == 0 ? 0.0 : roundTotal(cost * stock);

        // Rows already right are left alone, so a recompute over a long ledger writes only what
        // changed.
        if (!storedEquals(rows, row, StockBefore, stockBefore) ||
            !storedEquals(rows, row, ValueBefore, valueBefore) || !storedEquals(rows, row, Cost, cost) ||
            !storedEquals(rows, row, Stock, stock) || !storedEquals(rows, row, Value, value)) {
            update.values[0] = stockBefore;
            update.values[1] = valueBefore;
            update.values[2] = cost;
            update.values[3] = stock;
            update.values[4] = value;
            update.values[5] = rows.value(row, Id);
            db.exec(update);
        }
    }
    return {stock, cost, value};
}

void updateglist(const QString& goods, const QString& warehouse, const QString& start) {
    db::Connection& db = schema::database();
    LedgerState state;
    const db::ResultSet before = db.select(db::Statement(
        "select gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq<? "
        "order by gl_kdrq desc, id desc limit 1",
        {goods, warehouse, start}));
    if (!before.isEmpty())
        state = {before.valueAt(0, 0).toDouble(), before.valueAt(0, 1).toDouble(),
                 before.valueAt(0, 2).toDouble()};
    const db::ColumnStore rows = db.selectColumns(
        db::Statement("select " + QString(walkedColumns) +
                          " from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq>=? order by gl_kdrq, id",
                      {goods, warehouse, start}));
    state = walkLedgerRows(rows, state);
    // The warehouse cost first, so that the goods' average takes this warehouse's new cost.
    noteStockRowChange(goods, warehouse);
    db.exec(db::Statement("update jxc_kcsp set kc_cbj=? where g_sn=? and ck_sn=?",
                          {state.cost, goods, warehouse}));
    const db::ResultSet sums = db.select(
        db::Statement("select sum(kc_cbj*kc_zsl), sum(kc_zsl) from jxc_kcsp where g_sn=?", {goods}));
    const double book = db::roundToStorage(sums.valueAt(0, 1).toDouble());
    if (book != 0)
        db.exec(db::Statement("update jxc_goods set g_pjjj=? where g_sn=?",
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
    const db::ColumnStore rows =
        db.selectColumns(db::Statement(sql, QVariantList{goods, warehouse, date} + leftOutValues));
    const LedgerState end = walkLedgerRows(rows, {stock, cost, value});
    cost = end.cost;

    if (isCostBearing(anchorKind)) {
        noteStockRowChange(goods, warehouse);
        db.exec(
            db::Statement("update jxc_kcsp set kc_cbj=? where g_sn=? and ck_sn=?", {cost, goods, warehouse}));
    }
}

QString computeMovingCost(const QString& goods, const QString& warehouse, double quantity, double unitPrice) {
    const db::ResultSet stockRow = schema::database().select(
        db::Statement("select kc_zsl, kc_cbj from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1",
                      {goods, warehouse}));
    if (stockRow.isEmpty()) return exactText(unitPrice);
    const double bookStock = stockRow.valueAt(0, 0).toDouble();
    const double oldCost = stockRow.valueAt(0, 1).toDouble();
    const double newStock = bookStock + quantity;
    double cost =
        newStock != 0 ? std::fabs((bookStock * oldCost + quantity * unitPrice) / newStock) : unitPrice;
    cost = roundTotal(cost);
    // A purchase above the old cost never lifts the average beyond its own price.
    if (oldCost <= unitPrice && cost > unitPrice) cost = unitPrice;
    return exactText(cost);
}

} // namespace business
