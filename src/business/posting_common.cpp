/*
 * Writes what posting a document leaves in the cash journal, the partner and invoice ledgers, the
 * stock ledger and the stock rows. readDocumentHeader collects the document's values, and
 * postMoney, postCompanyCharges and ledgerColumns build their rows from them. Many inserts go out
 * through execUnread, so an id asked for that way can be used only after settle(). Stock changes
 * are noted before the rows are written, while the money ledgers are recomputed after their rows
 * are in. Lookups of goods data can be served by a GoodsInfoReads object, reached through one
 * shared pointer.
 */
#include "business/posting_common.h"

#include "business/documentkind.h"
#include "business/ledgers.h"
#include "business/negativestock.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/stockledger.h"
#include "business/systemparams.h"
#include "platform/db/error.h"
#include "platform/db/valuelist.h"
#include "platform/db/valuetext.h"
#include "platform/db/writelocks.h"
#include "platform/db/writtentexts.h"
#include "schema/datamodule.h"
#include "schema/tablelayouts.h"

#include <QDate>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <cmath>

namespace business {

namespace {

// postCompanyCharges compares the payer with this text exactly; a document with any other payer
// books no charges.
constexpr const char* companyPays = "我方付运费";

// How a column of the table travels in a list of rows: by its declared type.
db::ListType listTypeOf(const schema::TableLayout* layout, const QString& column) {
    // Tested before the layout is looked at, so id is an integer even when the layout is null.
    if (column.compare("id", Qt::CaseInsensitive) == 0) return db::ListType::Integer;
    if (layout)
        for (const schema::ColumnDef& each : layout->columns)
            if (column.compare(QLatin1String(each.name), Qt::CaseInsensitive) == 0) {
                const QString type = QString::fromLatin1(each.type).toLower();
                // The tests run in order on the lower-cased declaration: "varchar(50)" is text,
                // "numeric(18,6)" is real, and a type that none of them matches, such as
                // "datetime", travels as text.
                if (type.contains("char") || type.contains("text")) return db::ListType::Text;
                if (type.startsWith("int") || type == "bit") return db::ListType::Integer;
                if (type.startsWith("numeric") || type == "real" || type == "float")
                    return db::ListType::Real;
                return db::ListType::Text;
            }
    // Also reached when the layout is null, for every column but id.
    throw db::DbError(db::DbError::Kind::Usage, "a column not in the table's layout: " + column);
}

// Books one charge twice, as an expense row in jxc_yyfy and as a row of the cash journal. Both
// carry the negated amount: a freight of 30 is stored as -30. The account's ledger is left as it
// is here, so that postCompanyCharges can recompute it once for all charges.
void appendChargeRows(const CompanyCharges& charges, const QString& chargeName, double amount) {
    const QString note = charges.documentName + charges.number + "产生的" + chargeName;
    const QString operatorName = session().a_name;
    schema::database().execUnread(db::Statement(
        "insert into jxc_yyfy (gl_djh, fy_rq, fy_lx, fy_je, u_sn, fy_note, a_name, fy_sc, de_sn, fy_kmmc, "
        "fy_chk, fy_flag) values (?, ?, ?, ?, ?, ?, ?, '费用', '100001', '现金', '1', '1')",
        {charges.number, charges.date, chargeName, -amount, charges.handlerCode, note, operatorName}));
    appendJournalRow({charges.date, charges.number, "费用付款", -amount, charges.handlerName,
                      charges.partnerName, charges.partnerCode, QString(), charges.account, note,
                      operatorName});
}

} // namespace

QString todayText() {
    return QDate::currentDate().toString("yyyy-MM-dd");
}

// Cuts a stored time stamp down to its first ten characters, the yyyy-MM-dd part; a shorter or
// empty text comes back unchanged.
QString documentDate(const QString& stored) {
    return stored.left(10);
}

// The row goes in with xj_ljje at 0, and the callers in this code recompute the account's ledger
// afterwards. Where id is given, its value must not be used before the connection has settled.
void appendJournalRow(const JournalEntry& e, const std::shared_ptr<qint64>& id) {
    schema::database().execUnread(
        db::Statement(
            "insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, u_name, ghs_name, ghs_sn, ck_name, xj_kmmc, "
            "xj_note, a_name, xj_chk, xj_ljje) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1', 0)",
            {e.date, e.number, e.kind, e.amount, e.handlerName, e.partnerName, e.partnerCode, e.warehouseName,
             e.account, e.note, e.operatorName}),
        id);
}

// The operator is taken from the session, while appendJournalRow takes it from its entry. k_yhje
// and k_qcje are fixed at 0 and k_flag at 1.
void appendPartnerRow(const PartnerEntry& e, const std::shared_ptr<qint64>& id) {
    schema::database().execUnread(
        db::Statement(
            "insert into jxc_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_yfje, k_type, "
            "k_djlx, k_djtxt, k_note, k_flag, k_rq, gl_djh) values (?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?, 1, "
            "?, ?)",
            {e.partnerCode, session().a_name, e.handlerCode, e.account, e.paid, e.due, e.partnerType,
             e.billKind, e.billText, e.note, e.date, e.number}),
        id);
}

// The row is written as already checked: fp_check is 1, the session's operator is both its writer
// and its checker, and the check date is the document's own date, not today.
void appendInvoiceRow(const PartnerEntry& e, double invoiced, const QString& invoiceNo,
                      const std::shared_ptr<qint64>& id) {
    const QString operatorName = session().a_name;
    schema::database().execUnread(
        db::Statement("insert into jxc_fpdjb (fp_ghskh, a_name, u_sn, fp_sfje, fp_qcje, fp_yfje, fp_kpje, "
                      "fp_no, fp_type, "
                      "fp_djlx, fp_djtxt, fp_note, fp_flag, fp_rq, gl_djh, fp_check, fp_checker, fp_chkrq) "
                      "values (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, 1, ?, ?)",
                      {e.partnerCode, operatorName, e.handlerCode, e.paid, e.due, invoiced, invoiceNo,
                       e.partnerType, e.billKind, e.billText, e.note, e.date, e.number, operatorName,
                       e.date}),
        id);
}

void postCompanyCharges(const CompanyCharges& charges) {
    if (charges.payer != companyPays) return;
    if (charges.freight > 0) appendChargeRows(charges, "运费", charges.freight);
    if (charges.packing > 0) appendChargeRows(charges, "包装费", charges.packing);
    // Runs once for both charges and after their rows, from the document's date on; it also runs
    // when neither charge was above 0.
    recalcAccountLedger(charges.account, charges.date);
}

// Averages the cost of a goods item over all its stock rows, weighted by kc_zsl: 10 at 2 and 30 at
// 4 give 140 / 40 = 3.5. Without any row the sums are null and read as 0, so the fallback price is
// returned.
double weightedGoodsCost(const QString& goods, double fallbackPrice) {
    const db::ResultSet sums = schema::database().select(
        db::Statement("select sum(kc_cbj*kc_zsl), sum(kc_zsl) from jxc_kcsp where g_sn=?", {goods}));
    const double value = sums.valueAt(0, 0).toDouble();
    // Stored quantities keep six places; a sum that differs from 0 only by binary noise is 0.
    const double stock = db::roundToStorage(sums.valueAt(0, 1).toDouble());
    if (stock == 0) return fallbackPrice;
    // A negative quantity in one row can turn the sum of the values negative while the stock is
    // positive: 10 at 1 and -2 at 8 give -6 / 8, which becomes 0.75 before rounding.
    return roundAmount(std::fabs(value / stock));
}

namespace {

// Goods without stock rows form no group and so are absent from the result; weightedGoodsCostsOf
// depends on that to keep their fallback price.
db::Statement weightedGoodsCostsStatement(const QStringList& goods) {
    db::Connection& db = schema::database();
    return db::Statement("select g_sn, sum(kc_cbj*kc_zsl), sum(kc_zsl) from jxc_kcsp where " +
                             db::textListCondition(db, "g_sn") + " group by g_sn",
                         {db::textListValue(goods)});
}

} // namespace

// Starts from a copy of the fallback prices and overwrites only those whose stock is not 0. The
// sums must have the columns of weightedGoodsCostsStatement in its order: code, value, stock.
QHash<QString, double> weightedGoodsCostsOf(const QHash<QString, double>& fallbackPrices,
                                            const db::ResultSet& sums) {
    QHash<QString, double> costs = fallbackPrices;
    for (int r = 0; r < sums.recordCount(); ++r) {
        const double value = sums.valueAt(r, 1).toDouble();
        // Stored quantities keep six places; a sum that differs from 0 only by binary noise is 0.
        const double stock = db::roundToStorage(sums.valueAt(r, 2).toDouble());
        if (stock != 0) costs.insert(sums.textAt(r, 0), roundAmount(std::fabs(value / stock)));
    }
    return costs;
}

QHash<QString, double> weightedGoodsCosts(const QHash<QString, double>& fallbackPrices) {
    if (fallbackPrices.isEmpty()) return fallbackPrices;
    return weightedGoodsCostsOf(
        fallbackPrices, schema::database().select(weightedGoodsCostsStatement(fallbackPrices.keys())));
}

// Queues the query of weightedGoodsCosts without waiting for it. The result may be read, for
// instance by weightedGoodsCostsOf, only after the connection has settled.
std::shared_ptr<db::ResultSet> weightedGoodsCostsLater(const QStringList& goods) {
    return schema::database().selectLater(weightedGoodsCostsStatement(goods));
}

void refreshMonthTotals(const QString& warehouse, const QString& date) {
    // The first seven characters of a yyyy-MM-dd date, its yyyy-MM.
    const QString month = date.left(7);
    ensureStockRowsByScopeEnd(month);
    updateMonthStockSnapshot(warehouse, month);
}

void queueForScheduling(const QString& number, const QString& requiredDate) {
    schema::database().execUnread(db::Statement(
        "insert into jxc_planpd (gl_djh, g_sn, plan_yqrq, plan_jhrq, plan_sort, plan_note, id2, a_name, "
        "plan_down, plan_up, plan_flag) values (?, '', ?, '', 0, '', 0, ?, '下移', '上移', 0)",
        {number, requiredDate, session().a_name}));
    // The id exists only once the row is inserted, so the row goes in with plan_sort 0 and takes
    // its id as its place here. The update matches each row still at 0, not just the new one.
    schema::database().exec("update jxc_planpd set plan_sort=id where plan_sort=0");
}

qlonglong appendRow(const char* table, std::initializer_list<ColumnValue> values) {
    // The conversion picks the overload that takes a QVector; passing the list on as it is would
    // call this function again without end.
    return appendRow(table, QVector<ColumnValue>(values));
}

// Inserts the rows with a single statement if they all name the same columns in the same order,
// the first row being the pattern; otherwise each goes through appendRow. No ids are returned.
// Either way, rows for jxc_goodslist are reported as stock changes.
void appendRows(const char* table, const QVector<QVector<ColumnValue>>& rows) {
    if (rows.isEmpty()) return;
    QStringList columns;
    for (const ColumnValue& item : rows.first())
        columns << QString::fromLatin1(item.column);
    for (const QVector<ColumnValue>& row : rows) {
        bool same = row.size() == columns.size();
        for (qsizetype c = 0; same && c < row.size(); ++c)
            same = columns.at(c) == QLatin1String(row.at(c).column);
        if (!same) {
            // Nothing has been noted or written up to here, so appendRow can handle all the rows
            // from the start and does its own noting. A mixed batch is therefore never half
            // written by the single statement.
            for (const QVector<ColumnValue>& each : rows)
                appendRow(table, each);
            return;
        }
    }
    if (qstrcmp(table, "jxc_goodslist") == 0) {
        // New stock-ledger rows change each pair's ledger from their date on.
        const qsizetype goodsAt = columns.indexOf("g_sn");
        // A column the rows do not carry has index -1 and is read below as an empty text, the same
        // as in appendRow.
        const qsizetype warehouseAt = columns.indexOf("ck_sn");
        const qsizetype dateAt = columns.indexOf("gl_kdrq");
        // Keyed by warehouse and date, so that one call notes a whole group: three rows for two
        // goods items, in one warehouse on one day, make one group listing two codes.
        QHash<QPair<QString, QString>, QStringList> pairs;
        for (const QVector<ColumnValue>& row : rows) {
            const QString goods = goodsAt < 0 ? QString() : row.at(goodsAt).value.toString();
            const QString warehouse = warehouseAt < 0 ? QString() : row.at(warehouseAt).value.toString();
            const QString date = dateAt < 0 ? QString() : row.at(dateAt).value.toString();
            QStringList& listed = pairs[{warehouse, date}];
            if (!listed.contains(goods)) listed << goods;
        }
        for (auto pair = pairs.constBegin(); pair != pairs.constEnd(); ++pair)
            noteStockRowChanges(pair.value(), pair.key().first, pair.key().second);
    }
    // The rows travel as one list of values: the statement is the same for any number of rows.
    const schema::TableLayout* layout = schema::findTableLayout(QString::fromLatin1(table));
    QVector<db::ListType> types;
    QStringList selected;
    for (const QString& column : columns) {
        types << listTypeOf(layout, column);
        // The column's type was added just before, so the size counts from 1 and gives column1,
        // column2 and so on, the names under which the list of values offers its columns.
        selected << QString("column%1").arg(types.size());
    }
    QVector<QVariantList> values;
    values.reserve(rows.size());
    for (const QVector<ColumnValue>& row : rows) {
        QVariantList cells;
        cells.reserve(row.size());
        for (const ColumnValue& item : row) {
            // Texts are checked here, where their table and column are still known; db::rowList
            // gets only types and values.
            if (item.value.typeId() == QMetaType::QString)
                db::checkWrittenText(QString::fromLatin1(table), QString::fromLatin1(item.column),
                                     item.value.toString());
            cells << item.value;
        }
        values << cells;
    }
    db::Connection& db = schema::database();
    const db::RowList list = db::rowList(db, types, values);
    db.execUnread(db::Statement(QString("insert into %1 (%2) select %3 from (%4) listed")
                                    .arg(table, columns.join(", "), selected.join(", "), list.select),
                                list.values));
}

qlonglong appendRow(const char* table, const QVector<ColumnValue>& values) {
    if (qstrcmp(table, "jxc_goodslist") == 0) {
        // A new stock-ledger row changes the pair's ledger from its date on.
        QString goods, warehouse, date;
        for (const ColumnValue& item : values) {
            if (qstrcmp(item.column, "g_sn") == 0) goods = item.value.toString();
            if (qstrcmp(item.column, "ck_sn") == 0) warehouse = item.value.toString();
            if (qstrcmp(item.column, "gl_kdrq") == 0) date = item.value.toString();
        }
        // Comes before the insert, as in appendRows. A column missing from the values leaves its
        // text empty.
        noteStockRowChange(goods, warehouse, date);
    }
    QStringList columns;
    QStringList marks;
    QVariantList bound;
    for (const ColumnValue& item : values) {
        columns << QString::fromLatin1(item.column);
        marks << "?";
        bound << item.value;
    }
    // Run with exec and not execUnread, because the new row's id is read straight after it.
    schema::database().exec(db::Statement(
        QString("insert into %1 (%2) values (%3)").arg(table, columns.join(", "), marks.join(", ")), bound));
    return schema::database().lastInsertId();
}

namespace {
// The innermost GoodsInfoReads object now alive, or null. Its constructors set it and its
// destructor puts the outer object back, so such objects must end in the reverse order of their
// creation, as local variables do.
GoodsInfoReads* goodsReads = nullptr;
}

// Lists each code once, in the order of first appearance; an empty code is kept like any other.
QStringList goodsOfLines(const db::ResultSet& lines, int column) {
    QStringList goods;
    for (int i = 0; i < lines.recordCount(); ++i)
        if (const QString code = lines.textAt(i, column); !goods.contains(code)) goods << code;
    return goods;
}

namespace {

// take() reads these columns by position, with g_sn at 0. The select in goodsInfo has the same
// columns without g_sn, so its positions are one lower; a column added or moved must be changed in
// both places.
const char* const goodsInfoColumns =
    "select g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_pjjj, g_sptm from jxc_goods";

} // namespace

// Reads the data of all the listed goods with one query, so that calls of goodsInfo for them need
// no query of their own while this object is the current one.
GoodsInfoReads::GoodsInfoReads(const QStringList& goods) : outer_(goodsReads) {
    db::Connection& db = schema::database();
    // The first row of each code, as goodsInfo reads it.
    take(db.select(db::Statement(QString(goodsInfoColumns) + " where " + db::textListCondition(db, "g_sn") +
                                     " order by id",
                                 {db::textListValue(goods)})));
    // A code not found answers as goodsInfo does for it: nothing.
    for (const QString& code : goods)
        if (!found_.contains(code)) found_.insert(code, {});
    // Set last: if the read throws, the destructor does not run, and the pointer would be left on
    // an object that was never finished.
    goodsReads = this;
}

// Takes the codes as a select to be used as a subquery and only queues the read; the first
// goodsInfo call fetches the result. The codes are not known here, so one that is not found cannot
// be recorded as empty, and goodsInfo asks the table for it.
GoodsInfoReads::GoodsInfoReads(const db::Statement& codes) : outer_(goodsReads) {
    later_ = schema::database().selectLater(db::Statement(
        QString(goodsInfoColumns) + " where g_sn in (" + codes.sql + ") order by id", codes.values));
    goodsReads = this;
}

void GoodsInfoReads::take(const db::ResultSet& found) {
    for (int r = 0; r < found.recordCount(); ++r) {
        const QString code = found.textAt(r, 0);
        // The rows come in the order of their ids, so the first row of a code wins, the same one
        // that "limit 1" picks in goodsInfo.
        if (found_.contains(code)) continue;
        found_.insert(code, {found.textAt(r, 1), found.textAt(r, 2), found.textAt(r, 3), found.textAt(r, 4),
                             found.textAt(r, 5), found.valueAt(r, 6).toDouble(), found.textAt(r, 7)});
    }
}

GoodsInfoReads::~GoodsInfoReads() {
    goodsReads = outer_;
}

// Answers from the current GoodsInfoReads object if it knows the code, and otherwise with a query.
// Outer objects are not asked, and the queried answer is not kept, so a repeated call queries
// again. An unknown code gives an empty GoodsInfo.
GoodsInfo goodsInfo(const QString& goods) {
    if (goodsReads) {
        if (goodsReads->later_) {
            // The queued result is filled only by settling, so this must come before it is read.
            schema::database().settle();
            // Moving it out leaves later_ null, so later calls go straight to found_.
            const std::shared_ptr<db::ResultSet> found = std::move(goodsReads->later_);
            goodsReads->take(*found);
        }
        const auto known = goodsReads->found_.constFind(goods);
        if (known != goodsReads->found_.constEnd()) return *known;
    }
    const db::ResultSet found = schema::database().select(
        db::Statement("select g_name, g_jm, dw_name, gg_name, color_name, g_pjjj, g_sptm from jxc_goods "
                      "where g_sn=? order by id limit 1",
                      {goods}));
    if (found.isEmpty()) return {};
    return {found.textAt(0, 0), found.textAt(0, 1), found.textAt(0, 2),
            found.textAt(0, 3), found.textAt(0, 4), found.valueAt(0, 5).toDouble(),
            found.textAt(0, 6)};
}

// Adds one movement to the stock row of its goods and warehouse; the quantities in the movement
// are changes, not new totals. If the pair has several rows, only the one with the lowest id is
// changed.
void applyStockMovement(const StockMovement& m) {
    // The row is read, its average cost computed and written back under its lock.
    db::takeWriteLock(schema::database(), db::LockClass::StockRow, db::lockKey(m.goods, m.warehouse));
    noteStockRowChange(m.goods, m.warehouse);
    const db::ResultSet row = schema::database().select(db::Statement(
        "select id, kc_sl, kc_zsl, kc_xssl from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1",
        {m.goods, m.warehouse}));
    // The first movement of a pair becomes its row: the quantities start from the movement, and
    // the cost is firstCost, whatever reaverage says, as there is no earlier stock to average
    // with.
    if (row.isEmpty()) {
        schema::database().execUnread(db::Statement(
            "insert into jxc_kcsp (kc_sl, kc_cbj, kc_xssl, g_sn, ck_sn, kc_zsl) values (?, ?, ?, ?, ?, ?)",
            {m.physical, m.firstCost, m.sold, m.goods, m.warehouse, m.book}));
        return;
    }
    const QVariant id = row.valueAt(0, 0);
    const double physical = row.valueAt(0, 1).toDouble() + m.physical;
    const double book = row.valueAt(0, 2).toDouble() + m.book;
    const double sold = row.valueAt(0, 3).toDouble() + m.sold;
    QString sql = "update jxc_kcsp set kc_sl=?, kc_zsl=?";
    QVariantList values{physical, book};
    // kc_xssl is named only when the sold quantity changes, so any other movement leaves the
    // stored value untouched, even a null one.
    if (m.sold != 0) {
        sql += ", kc_xssl=?";
        values << sold;
    }
    if (m.reaverage) {
        sql += ", kc_cbj=?";
        // Must run before the update below, while the stored row does not yet include this
        // movement, because m.book is handed over as the change.
        values << computeMovingCost(m.goods, m.warehouse, m.book, m.price).toDouble();
    }
    // Bound last to match the "id=?" that ends the statement, after however many columns were
    // added above.
    values << id;
    schema::database().execUnread(db::Statement(sql + " where id=?", values));
}

// A set drops repeated codes, so the sizes differ as soon as one code occurs twice; an empty list
// passes.
bool eachOnce(const QStringList& goods) {
    return QSet<QString>(goods.begin(), goods.end()).size() == goods.size();
}

// Does the work of applyStockMovement for many goods of one warehouse: one query reads the rows,
// the new values are computed in memory, and one update and one insert write them. A batch that
// breaks its rules is refused before any lock is taken or row read.
void applyStockMovements(const QVector<StockMovement>& movements) {
    if (movements.isEmpty()) return;
    db::Connection& db = schema::database();
    const QString warehouse = movements.first().warehouse;
    QStringList goods;
    QVector<db::WriteLock> locks;
    for (const StockMovement& m : movements) {
        if (m.warehouse != warehouse)
            throw db::DbError(db::DbError::Kind::Usage, "movements of several warehouses");
        goods << m.goods;
        locks.append({db::LockClass::StockRow, db::lockKey(m.goods, m.warehouse)});
    }
    // Each new value is computed from the row as stored. With a stock of 10, movements of 3 and 4
    // for the same item would write 13 and 14, and never the 17 they add up to.
    if (!eachOnce(goods))
        throw db::DbError(db::DbError::Kind::Usage, "a goods item moved twice in one batch");
    // The rows are read, their average costs computed and written back under their locks.
    db::takeWriteLocks(db, locks);
    // The stock row as it was before the batch; book and cost are what movingCost averages from.
    struct Row {
        QVariant id;
        double physical, book, sold, cost;
    };
    QHash<QString, Row> rows;
    {
        const db::ResultSet found =
            db.select(db::Statement("select g_sn, id, kc_sl, kc_zsl, kc_xssl, kc_cbj from jxc_kcsp where " +
                                        db::textListCondition(db, "g_sn", "ck_sn") + " order by id",
                                    {warehouse, db::textListValue(goods)}));
        // Every row of each pair, read before any change, is also what the month totals note.
        QHash<QString, std::pair<double, double>> sums;
        for (int r = 0; r < found.recordCount(); ++r) {
            const QString code = found.textAt(r, 0);
            // A new entry starts at 0 and 0. The first number sums the physical quantity and the
            // second its value at cost: rows of 5 at 2 and 3 at 4 give 8 and 22.
            std::pair<double, double>& sum = sums[code];
            const double physical = found.valueAt(r, 2).toDouble();
            sum.first += physical;
            sum.second += physical * found.valueAt(r, 5).toDouble();
            // Further rows of a code count in the sums only. The row with the lowest id is the one
            // changed, the same that applyStockMovement picks.
            if (rows.contains(code)) continue;
            rows.insert(code,
                        {found.valueAt(r, 1), found.valueAt(r, 2).toDouble(), found.valueAt(r, 3).toDouble(),
                         found.valueAt(r, 4).toDouble(), found.valueAt(r, 5).toDouble()});
        }
        noteStockRowChanges(goods, warehouse, sums);
    }
    // Each written in the columns applyStockMovement writes: the sold quantity and the cost only
    // where that one would write them (1 in the flags), so a row keeps what it had otherwise.
    QVector<QVariantList> written;
    QVector<QVector<ColumnValue>> inserted;
    for (const StockMovement& m : movements) {
        const auto row = rows.constFind(m.goods);
        if (row == rows.constEnd()) {
            // applyStockMovement always creates a missing row; here the movement is dropped
            // without a message unless it asks for the insert.
            if (m.insertMissing)
                inserted.append({{"kc_sl", m.physical},
                                 {"kc_cbj", m.firstCost},
                                 {"kc_xssl", m.sold},
                                 {"g_sn", m.goods},
                                 {"ck_sn", m.warehouse},
                                 {"kc_zsl", m.book}});
            continue;
        }
        // The 0.0 is only a filler: with the flag at 0 the update keeps the stored cost.
        const double cost = m.reaverage ? movingCost(row->book, row->cost, m.book, m.price).toDouble() : 0.0;
        written.append({row->id, row->physical + m.physical, row->book + m.book, m.sold != 0 ? 1 : 0,
                        row->sold + m.sold, m.reaverage ? 1 : 0, cost});
    }
    using enum db::ListType;
    // The values appended above, the types given here and the numbers in v.column1 to v.column7
    // match by position alone, so a change to one needs the same change in the others.
    updateFromValues(
        "jxc_kcsp",
        "kc_sl=v.column2, kc_zsl=v.column3, kc_xssl=case when v.column4=1 then v.column5 else kc_xssl "
        "end, kc_cbj=case when v.column6=1 then v.column7 else kc_cbj end",
        "jxc_kcsp.id=v.column1", {Integer, Real, Real, Integer, Real, Integer, Real}, written);
    appendRows("jxc_kcsp", inserted);
}

// Reads g_kc from the first row of the goods item; an unknown code counts as a stock of 0.
double goodsStock(const QString& goods) {
    const db::ResultSet found = schema::database().select(
        db::Statement("select g_kc from jxc_goods where g_sn=? order by id limit 1", {goods}));
    return found.isEmpty() ? 0.0 : found.valueAt(0, 0).toDouble();
}

// Turns the price of a line's unit into that of the base unit: 2 boxes holding 24 pieces at 60 a
// box give 60 / (24 / 2) = 5 a piece. With either quantity at 0 there is no ratio, and the price
// is returned as it came.
double pricePerBaseUnit(double price, double lineQuantity, double baseQuantity) {
    if (lineQuantity == baseQuantity || lineQuantity == 0 || baseQuantity == 0) return price;
    return price / (baseQuantity / lineQuantity);
}

double pricePerFactor(double price, double factor) {
    return factor == 0 ? price : price / factor;
}

// The select is the caller's and must return every column named below. The partner's columns
// depend on partnerType: "kh" reads kh_sn and kh_name. Only the first row is used, and finding
// none is refused.
DocumentHeader readDocumentHeader(const db::Statement& select, const QString& number,
                                  const QString& partnerType) {
    const db::ResultSet found = schema::database().select(select);
    if (found.isEmpty()) {
        const QString partnerWord = partnerType == "kh" ? "客户" : "供货商";
        throw Refusal("单据" + number + "的经办人、" + partnerWord + "或仓库已不存在，不能审核！");
    }
    // Columns are found by name, so the select may list them in any order.
    auto text = [&](const QString& column) { return found.textAt(0, found.columnIndex(column)); };
    auto amount = [&](const char* column) { return found.valueAt(0, found.columnIndex(column)).toDouble(); };
    DocumentHeader h;
    h.due = amount("due");
    h.paid = amount("paid");
    h.invoiced = amount("invoiced");
    h.invoiceNo = text("invoice_no");
    h.freight = amount("freight");
    h.packing = amount("packing");
    h.chargePayer = text("payer");
    h.account = text("account");
    h.note = text("note");
    // A text that is not a whole number gives 0 here.
    h.settlement = text("settlement").toInt();
    h.date = documentDate(text("bill_date"));
    h.deliveryDate = text("delivery_date");
    h.orderNumber = text("order_number");
    h.sourceNumber = text("source_number");
    h.partnerType = partnerType;
    h.partnerCode = text(partnerType + "_sn");
    h.partnerName = text(partnerType + "_name");
    h.handlerCode = text("u_sn");
    h.handlerName = text("u_name");
    h.warehouseCode = text("ck_sn");
    h.warehouseName = text("ck_name");
    return h;
}

// Writes the document's cash journal row, partner row and, if cs_kp is on, invoice row, then
// recomputes each of these ledgers from its new row. The amount due is the argument, not h.due,
// whereas the paid and invoiced amounts come from the header. The ids stay 0 until settle(), so no
// recompute may be moved above it.
void postMoney(const DocumentHeader& h, const QString& number, const char* journalKind, double journalAmount,
               double due, const char* billKind, const char* billText) {
    // The rows are written together and their ids read at once.
    const auto journalId = std::make_shared<qint64>(0);
    const auto partnerId = std::make_shared<qint64>(0);
    const auto invoiceId = std::make_shared<qint64>(0);
    appendJournalRow({h.date, number, journalKind, journalAmount, h.handlerName, h.partnerName, h.partnerCode,
                      h.warehouseName, h.account, h.note, session().a_name},
                     journalId);
    const PartnerEntry entry{h.partnerCode, h.partnerType, h.handlerCode, h.account, h.paid, due,
                             billKind,      billText,      h.note,        h.date,    number};
    appendPartnerRow(entry, partnerId);
    // Kept in a variable so that the invoice row and the recompute that needs its id depend on the
    // same answer.
    const bool invoices = isOn(systemParams().cs_kp);
    if (invoices) appendInvoiceRow(entry, h.invoiced, h.invoiceNo, invoiceId);
    // Their answers, and with them the ids, are read here.
    schema::database().settle();
    // The new rows come after every row of the ledger but those of later dates: the chain is
    // taken on from them.
    recalcAccountLedgerFrom(h.account, h.date, *journalId);
    recalcLedgerFrom(h.partnerCode, h.partnerType, h.date, *partnerId);
    if (invoices) recalcInvoiceLedgerFrom(h.partnerCode, h.partnerType, h.date, *invoiceId);
}

void postCompanyCharges(const DocumentHeader& h, const QString& documentName, const QString& number) {
    postCompanyCharges({h.chargePayer, h.freight, h.packing, documentName, number, h.date, h.handlerCode,
                        h.handlerName, h.partnerCode, h.partnerName, h.account});
}

// Gives the columns that describe a stock-ledger row's document, goods and partner, with the
// running figures set to 0. appendRow and appendRows look for g_sn, ck_sn and gl_kdrq by name to
// note the stock change, so these names must stay.
QVector<ColumnValue> ledgerColumns(const char* flag, const QString& number, const DocumentHeader& h,
                                   const QString& goods, const QString& goodsName, const GoodsInfo& info,
                                   const QString& today) {
    return {{"gl_flag", flag},
            {"gl_djh", number},
            {"gl_kdrq", h.date},
            {"g_sn", goods},
            {"g_name", goodsName},
            {"g_jm", info.mnemonic},
            {"dw_name", info.unit},
            {"u_name", h.handlerName},
            {"ck_sn", h.warehouseCode},
            {"ck_name", h.warehouseName},
            {"ghs_sn", h.partnerCode},
            {"ghs_name", h.partnerName},
            {"gg_name", info.sizeModel},
            {"color_name", info.colour},
            {"gl_dqkc", 0},
            {"gl_kc", 0},
            {"gl_pjjj", info.averageCost},
            {"gl_kczje", 0},
            {"gl_checker", session().a_name},
            {"gl_chkrq", today},
            {"gl_sqsl", 0},
            {"gl_sqje", 0},
            {"gl_note", h.note}};
}

// Refuses unless the document is still unchecked, with a status of 0 or null. The row lock taken
// here lasts only as long as the caller's transaction, so the check belongs in the same
// transaction as the change it guards.
void requirePendingDocument(const DocumentKind& kind, const QString& number) {
    db::Connection& db = schema::database();
    // The update locks the pending rows, so a check of another program that marks them waits for
    // this change or comes first and leaves none.
    db.exec(db::Statement(QString("update %1 set %2=%2 where %3=? and coalesce(%2, 0)=0")
                              .arg(kind.header, kind.status, kind.number),
                          {number}));
    const bool pending = db.changes() > 0;
    // Both conditions are needed: finding a pending row is not enough if another header row of the
    // same number already has status 1.
    if (!pending || !db.select(db::Statement(QString("select id from %1 where %2=? and %3=1 limit 1")
                                                 .arg(kind.header, kind.number, kind.status),
                                             {number}))
                         .isEmpty())
        throw Refusal(pendingGoneText(number));
}

// Lets a number without a header row pass, as there is nothing yet that another program could have
// checked.
void requirePendingIfSaved(const DocumentKind& kind, const QString& number) {
    if (schema::database()
            .select(db::Statement(
                QString("select id from %1 where %2=? limit 1").arg(kind.header, kind.number), {number}))
            .isEmpty())
        return;
    requirePendingDocument(kind, number);
}

// Refuses a document that would take stock below what is there, unless the operator has already
// agreed to exactly this shortage. accepted is the message agreed to, and an empty shortage needs
// no consent.
void requireShortageAccepted(const QString& number, const QString& warehouse, const QString& prefix,
                             const QString& accepted) {
    const QString shortage = checkNegativeStock(number, warehouse, prefix);
    if (shortage.isEmpty()) return;
    // The whole texts are compared, so a shortage that has changed since the operator agreed no
    // longer matches and is refused.
    if (isOn(systemParams().cs_kc) && shortage == accepted) return;
    // The test's refusal, also where negative stock is allowed: nothing can be asked in here.
    const DocumentKind* kind = documentKind(prefix);
    // The message ends in a question that cannot be asked here: it is cut off by its length, and
    // the refusal sentence of the document kind takes its place. A message with another ending, or
    // a prefix without a kind, is thrown unchanged.
    if (kind && shortage.endsWith(kind->shortageQuestion))
        throw Refusal(shortage.left(shortage.size() - kind->shortageQuestion.size()) + kind->shortageRefusal);
    throw Refusal(shortage);
}

QString pendingGoneText(const QString& number) {
    return "单据" + number + "已被其他操作员审核或删除，" + "\r\n\r\n" + "本次操作没有做任何改动！";
}

} // namespace business
