/*
 * Compares the figures a database stores with figures worked out again from its rows, and
 * describes each disagreement in a line of text. booksFaults runs the checks in turn on one
 * connection; each appends to the same list, so a fault in one does not keep the next from
 * running. The statements only select, so the books stay as they were. An empty list, or an empty
 * string from booksReport, means that nothing disagreed. With stockByHand the stock rows are not
 * held against the ledger and the month totals are skipped, while the other checks still run.
 */
#include "support/bookscheck.h"

#include "business/datareset.h"
#include "business/documentkind.h"
#include "business/stockledger.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>
#include <cmath>

namespace testing_support {

namespace {

// Stored amounts keep six places; a sum of many of them gathers a little more.
constexpr double quantityTolerance = 1e-5;
// Used for running sums of money and for values: a stored 100.00005 against 100 passes, 100.001 is
// a fault.
constexpr double balanceTolerance = 1e-4;
// A stock value is a quantity times a cost of the amount places, rounded to the total places per
// goods item: sums over a warehouse may differ by that rounding.
constexpr double valuePerGoodsTolerance = 0.006;

// A difference of exactly the tolerance still passes, and the order of the two numbers does not
// matter.
bool differs(double a, double b, double tolerance) {
    return std::fabs(a - b) > tolerance;
}

// Six fixed places, so that a fault of 0.00002 can be read in the message and large numbers do not
// turn into exponents.
QString number(double value) {
    return QString::number(value, 'f', 6);
}

// Turns "2026-12" into "2027-01". QDate needs a day to parse, hence the added first of the month.
// The result serves as an upper bound that is itself excluded; text that is no month gives an
// empty string.
QString monthAfter(const QString& month) {
    return QDate::fromString(month + "-01", "yyyy-MM-dd").addMonths(1).toString("yyyy-MM");
}

// Replays the ledger for each pair of goods and warehouse in the order of date and id. Each row
// must begin with the stock and value the row before left, and end with the stock its own movement
// gives. Afterwards the last stock of each pair is compared with the stock rows, in both
// directions. The ordering is essential: without it pairs would mix and every chain would break.
void checkStockLedger(db::Connection& db, QStringList& faults, bool stockByHand) {
    const db::ResultSet rows = db.select(db::Statement(
        "select g_sn, ck_sn, coalesce(gl_flag, ''), coalesce(gl_sl, 0), coalesce(gl_sqsl, 0), "
        "coalesce(gl_kc, 0), coalesce(gl_sqje, 0), coalesce(gl_kczje, 0), id, coalesce(gl_djh, '') "
        "from jxc_goodslist order by g_sn, ck_sn, gl_kdrq, id"));
    QHash<QString, double> ledgerStock;
    QString pair;
    double stock = 0, value = 0;
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QString rowPair = rows.textAt(r, 0) + "/" + rows.textAt(r, 1);
        // A new pair starts from zero, so its first row has to state a stock and a value before of
        // zero.
        if (rowPair != pair) {
            pair = rowPair;
            stock = 0;
            value = 0;
        }
        const QString where = "stock ledger " + pair + " row " + rows.textAt(r, 8) + " (" +
                              rows.textAt(r, 9) + " " + rows.textAt(r, 2) + ")";
        const business::MovementKind& kind = business::movementKindOf(rows.textAt(r, 2));
        const double quantity = rows.valueAt(r, 3).toDouble();
        const double before = rows.valueAt(r, 4).toDouble();
        const double after = rows.valueAt(r, 5).toDouble();
        if (differs(before, stock, quantityTolerance))
            faults << where + ": stock before " + number(before) + ", the row before left " + number(stock);
        if (differs(rows.valueAt(r, 6).toDouble(), value, balanceTolerance))
            faults << where + ": value before " + rows.textAt(r, 6) + ", the row before left " +
                          number(value);
        // Starts from what the previous row left, not from this row's own "before": 10 left and 3
        // added must give 13. A kind that neither adds nor subtracts must leave the stock as it
        // was.
        double moved = stock;
        if (kind.stock == business::StockEffect::Adds) moved += quantity;
        if (kind.stock == business::StockEffect::Subtracts) moved -= quantity;
        if (differs(after, moved, quantityTolerance))
            faults << where + ": stock after " + number(after) + ", its movement gives " + number(moved);
        // Carries on with the stored figures, not the computed ones, so that one wrong row is
        // reported where it stands and not again on every row after it.
        stock = after;
        // The value is only followed from row to row; how a movement changes it is not worked out
        // here.
        value = rows.valueAt(r, 7).toDouble();
        // Overwritten row by row, so the last row of the pair remains for the comparison below.
        ledgerStock[pair] = after;
    }

    // The chain of ledger rows has been checked by now; only the comparison with the stock rows is
    // left out.
    if (stockByHand) return;
    // Goods can have several stock rows in a warehouse, so they are summed before they are
    // compared with the single ledger figure.
    const db::ResultSet stockRows =
        db.select(db::Statement("select g_sn, ck_sn, coalesce(sum(kc_zsl), 0) from jxc_kcsp group by g_sn, "
                                "ck_sn order by g_sn, ck_sn"));
    QSet<QString> seen;
    for (int r = 0; r < stockRows.recordCount(); ++r) {
        const QString rowPair = stockRows.textAt(r, 0) + "/" + stockRows.textAt(r, 1);
        seen.insert(rowPair);
        const double book = stockRows.valueAt(r, 2).toDouble();
        // A stock row without any ledger rows is compared with 0, so it is a fault only when it
        // holds stock.
        const double ledger = ledgerStock.value(rowPair, 0);
        if (differs(book, ledger, quantityTolerance))
            faults << "stock row " + rowPair + ": book stock " + number(book) + ", its ledger " +
                          number(ledger);
    }
    // The other direction: a ledger that ends with stock needs a stock row. One that ends at zero
    // may do without.
    for (auto it = ledgerStock.constBegin(); it != ledgerStock.constEnd(); ++it)
        if (!seen.contains(it.key()) && differs(*it, 0, quantityTolerance))
            faults << "stock ledger " + it.key() + ": stock " + number(*it) + " without a stock row";
}

// Looks first for warehouses with two rows in one month, then works each month's quantity and
// value out again. The latest month of a warehouse is compared with the present stock rows;
// earlier months are rebuilt from the ledger, because the stock rows only know the present.
void checkMonthTotals(db::Connection& db, QStringList& faults) {
    // A month's report sums its rows: one row a warehouse and month.
    const db::ResultSet twice =
        db.select(db::Statement("select ck_sn, js_rq, count(*) from jxc_kcjs group by ck_sn, js_rq having "
                                "count(*)>1 order by ck_sn, js_rq"));
    for (int r = 0; r < twice.recordCount(); ++r)
        faults << "month totals " + twice.textAt(r, 0) + " " + twice.textAt(r, 1) + ": " +
                      twice.textAt(r, 2) + " rows";
    // The subquery attaches each warehouse's own last month to its rows, so warehouses whose
    // totals end in different months are each judged by their own.
    const db::ResultSet months =
        db.select(db::Statement("select j.ck_sn, j.js_rq, coalesce(j.js_sl, 0), coalesce(j.js_zje, 0), "
                                "(select max(m.js_rq) from jxc_kcjs "
                                "m where m.ck_sn=j.ck_sn) from jxc_kcjs j order by j.ck_sn, j.js_rq"));
    for (int r = 0; r < months.recordCount(); ++r) {
        const QString warehouse = months.textAt(r, 0);
        const QString month = months.textAt(r, 1);
        const bool latest = month == months.textAt(r, 4);
        db::ResultSet expected;
        if (latest) {
            expected =
                db.select(db::Statement("select coalesce(sum(kc_sl), 0), coalesce(sum(kc_sl*kc_cbj), 0), "
                                        "count(*) from jxc_kcsp where ck_sn=?",
                                        {warehouse}));
        } else {
            // Picks one column of the last ledger row of an item before the cutoff; id decides
            // between rows of equal date. Each use of this text brings two placeholders, the
            // warehouse and then the cutoff.
            const QString last = "(select %1 from jxc_goodslist l where l.g_sn=k.g_sn and l.ck_sn=? and "
                                 "l.gl_kdrq<? order by l.gl_kdrq desc, l.id desc limit 1)";
            // Dates are compared as text: "2026-06-30 23:00:00" lies before "2026-07", and
            // "2026-07-01" after it, since the longer text sorts later. So the whole last day of
            // the month counts.
            const QString after = monthAfter(month);
            // The values follow the placeholders from left to right: a warehouse and cutoff for
            // the quantity, the same for the value, then the warehouse of the outer list of goods.
            // Changing the order of the columns means changing this list too.
            expected = db.select(db::Statement(
                QString(
                    "select coalesce(sum(%1), 0), coalesce(sum(%2), 0), count(*) from (select distinct g_sn "
                    "from jxc_goodslist where ck_sn=?) k")
                    .arg(last.arg("l.gl_kc"), last.arg("l.gl_kczje")),
                {warehouse, after, warehouse, after, warehouse}));
        }
        const double quantity = expected.valueAt(0, 0).toDouble();
        const double value = expected.valueAt(0, 1).toDouble();
        // The latest value is a sum over the stock rows and gets a fixed tolerance. An earlier one
        // adds up rounded values, so its allowance grows with the number of goods: nine items give
        // 0.006 x 10 = 0.06.
        const double tolerance =
            latest ? 1e-4 : valuePerGoodsTolerance * (1 + expected.valueAt(0, 2).toDouble());
        const QString where =
            "month totals " + warehouse + " " + month + (latest ? " (latest)" : " (earlier)");
        if (differs(months.valueAt(r, 2).toDouble(), quantity, quantityTolerance))
            faults << where + ": quantity " + months.textAt(r, 2) + ", the stock " + number(quantity);
        if (differs(months.valueAt(r, 3).toDouble(), value, tolerance))
            faults << where + ": value " + months.textAt(r, 3) + ", the stock " + number(value);
    }
}

// Describes one ledger with a running balance as pieces of SQL. key is the expression that
// separates the accounts, taken the condition for rows that count, and movement what a row adds to
// the balance. The pieces are put into the statement as they stand, so they must be constants of
// this code.
struct BalanceLedger {
    const char* table;
    const char* key;
    const char* date;
    const char* taken;
    const char* balance;
    const char* movement;
};

// Adds up the movements of each account and compares the sum with the balance stored on each row.
// Afterwards the balance kept with each customer and supplier is compared with that partner's last
// ledger row.
void checkBalances(db::Connection& db, QStringList& faults) {
    const BalanceLedger ledgers[] = {
        {"jxc_ysyfk", "k_type || '/' || k_ghskh", "k_rq", "1=1", "k_ljje",
         "coalesce(k_qcje, 0)+coalesce(k_yfje, 0)-coalesce(k_sfje, 0)"},
        {"jxc_fpdjb", "fp_type || '/' || fp_ghskh", "fp_rq", "fp_check<>0", "fp_ljje",
         "coalesce(fp_qcje, 0)+coalesce(fp_yfje, 0)-coalesce(fp_kpje, 0)"},
        {"jxc_xjyh", "xj_kmmc", "xj_rq", "xj_chk='1'", "xj_ljje", "coalesce(xj_je, 0)"},
    };
    for (const BalanceLedger& ledger : ledgers) {
        // Sorting by the key first keeps the rows of an account together, which the reset below
        // relies on. Within the account, date and then id give the order in which the balance
        // runs.
        const db::ResultSet rows = db.select(db::Statement(
            QString("select %1, coalesce(%2, 0), %3, id from %4 where %5 order by %1, %6, id")
                .arg(ledger.key, ledger.balance, ledger.movement, ledger.table, ledger.taken, ledger.date)));
        QString key;
        double balance = 0;
        for (int r = 0; r < rows.recordCount(); ++r) {
            if (rows.textAt(r, 0) != key) {
                key = rows.textAt(r, 0);
                balance = 0;
            }
            // Each row is added before it is compared, because the stored balance includes the
            // row's own movement.
            balance += rows.valueAt(r, 2).toDouble();
            if (differs(rows.valueAt(r, 1).toDouble(), balance, balanceTolerance)) {
                faults << QString(ledger.table) + " " + key + " row " + rows.textAt(r, 3) + ": balance " +
                              rows.textAt(r, 1) + ", its movements " + number(balance);
                // Goes on from the stored balance after a fault. If a row says 130 where 120 is
                // right, a following movement of 10 is expected to give 140, and the one mistake
                // is reported once.
                balance = rows.valueAt(r, 1).toDouble();
            }
        }
    }
    // Each entry holds the ledger's partner type, the partner table and the prefix of that table's
    // columns.
    const char* const partners[][3] = {{"kh", "jxc_khxx", "kh"}, {"ghs", "jxc_ghsxx", "ghs"}};
    for (const auto& partner : partners) {
        // Partners without a ledger row are left out by the exists clause, since there is nothing
        // to compare their balance with. For the others the latest date decides, then the highest
        // id.
        const db::ResultSet rows = db.select(db::Statement(
            QString(
                "select p.%1_sn, coalesce(p.%1_lwje, 0), (select coalesce(k.k_ljje, 0) from jxc_ysyfk k "
                "where k.k_type=? and k.k_ghskh=p.%1_sn order by k.k_rq desc, k.id desc limit 1) from %2 p "
                "where exists (select 1 from jxc_ysyfk k where k.k_type=? and k.k_ghskh=p.%1_sn)")
                .arg(partner[2], partner[1]),
            {partner[0], partner[0]}));
        for (int r = 0; r < rows.recordCount(); ++r)
            if (differs(rows.valueAt(r, 1).toDouble(), rows.valueAt(r, 2).toDouble(), balanceTolerance))
                faults << QString(partner[1]) + " " + rows.textAt(r, 0) + ": stored balance " +
                              rows.textAt(r, 1) + ", its last ledger row " + rows.textAt(r, 2);
    }
}

// The kinds whose check writes a stock-ledger row for every goods line.
bool writesLedgerRows(const business::DocumentKind& kind) {
    // Built once and kept for all later calls. A till kind is excluded even when its prefix is in
    // the set.
    static const QSet<QString> prefixes = {"CJ", "CT", "XS", "XT", "DB", "BS", "BY", "CF",
                                           "KB", "PD", "LY", "LT", "SC", "ST", "JG", "JH"};
    return prefixes.contains(kind.prefix) && !kind.till;
}

// Three passes: duplicate numbers within a header table, checked documents that left no ledger
// rows, and ledger rows whose document is missing or not checked. The last two are opposite
// directions of the same rule.
void checkDocuments(db::Connection& db, QStringList& faults) {
    // One number, one document: a number's header once in each header table of a goods document,
    // the till's own included (a till sale or return in jxc_posxsd; a document may stand in a
    // second kind's table, an exchange in the sales headers, but once). The money documents live
    // in the ledgers, whose rows name the documents they come from.
    QMap<QString, QString> headers{{"jxc_posxsd.gl_djh", "gl_djh"}};
    // The key joins table and column, so kinds that share a header table lead to one query and a
    // duplicate is not reported once per kind.
    for (const business::DocumentKind& kind : business::documentKinds())
        if (!kind.header.isEmpty() && !kind.number.isEmpty() && !kind.lines.isEmpty() && !kind.singleTable)
            headers.insert(kind.header + "." + kind.number, kind.number);
    const QStringList tables = db.tableNames();
    for (auto header = headers.constBegin(); header != headers.constEnd(); ++header) {
        const QString table = header.key().section('.', 0, 0);
        // A table that the kinds name but this database does not have is passed over, as the query
        // would fail on it.
        if (!tables.contains(table)) continue;
        // Headers without a number are left out; several of them are not duplicates of each other.
        const db::ResultSet twice = db.select(
            db::Statement(QString("select %1, count(*) from %2 where coalesce(%1, '')<>'' group by %1 having "
                                  "count(*)>1 order by %1")
                              .arg(header.value(), table)));
        for (int r = 0; r < twice.recordCount(); ++r)
            faults << table + ": " + twice.textAt(r, 1) + " headers of number " + twice.textAt(r, 0);
    }
    for (const business::DocumentKind& kind : business::documentKinds()) {
        if (kind.header.isEmpty() || kind.number.isEmpty() || kind.lines.isEmpty() || kind.singleTable)
            continue;
        if (!writesLedgerRows(kind) || kind.status.isEmpty() || kind.lines.isEmpty()) continue;
        // Lines of goods other than the reserved one make ledger rows.
        const db::ResultSet bare = db.select(db::Statement(
            QString(
                "select h.%1 from %2 h where h.%3=1 and substr(h.%1, 1, 2)=? and exists (select 1 from %4 l "
                "where l.%5=h.%1 and l.g_sn<>'00000000') and not exists (select 1 from jxc_goodslist g where "
                "g.gl_djh=h.%1) order by h.%1")
                .arg(kind.number, kind.header, kind.status, kind.lines, kind.lineNumber),
            {kind.prefix}));
        for (int r = 0; r < bare.recordCount(); ++r)
            faults << "checked " + kind.prefix + " " + bare.textAt(r, 0) + " without stock-ledger rows";
    }

    // Rows flagged qc are not asked for a document; all others have to lead back to one.
    const db::ResultSet posted = db.select(db::Statement(
        "select distinct gl_djh from jxc_goodslist where coalesce(gl_flag, '')<>'qc' order by gl_djh"));
    for (int r = 0; r < posted.recordCount(); ++r) {
        const QString documentNumber = posted.textAt(r, 0);
        const business::DocumentKind* kind = business::documentKind(documentNumber);
        // Covers a number that belongs to no kind as well as a kind without a header table or
        // status column. Going on would dereference null or build a broken statement.
        if (!kind || kind->header.isEmpty() || kind->status.isEmpty()) {
            faults << "stock-ledger rows of " + documentNumber + ", a number of no known kind";
            continue;
        }
        // Existence is enough, so one row is fetched. A header that is there but whose status is
        // not 1 counts as missing.
        if (db.select(db::Statement(QString("select 1 from %1 where %2=? and %3=1 limit 1")
                                        .arg(kind->header, kind->number, kind->status),
                                    {documentNumber}))
                .isEmpty())
            faults << "stock-ledger rows of " + documentNumber + " without a checked header";
    }
}

// Finds what ended programs left behind: number holds and working rows whose owner is not in
// jxc_numberowner. If that table is absent or empty, there are no owners, and each hold and each
// key with a slash is reported.
void checkPrograms(db::Connection& db, QStringList& faults) {
    const QStringList tables = db.tableNames();
    QStringList owners;
    if (tables.contains("jxc_numberowner")) {
        const db::ResultSet rows = db.select(db::Statement("select ow_key from jxc_numberowner"));
        for (int r = 0; r < rows.recordCount(); ++r)
            owners << rows.textAt(r, 0);
    }
    if (tables.contains("jxc_numberhold")) {
        // Holds are counted per owner, so an owner with many of them gives one line. A null owner
        // is grouped with the empty one.
        const db::ResultSet holds =
            db.select(db::Statement("select coalesce(hold_owner, ''), count(*) from jxc_numberhold group by "
                                    "coalesce(hold_owner, '')"));
        for (int r = 0; r < holds.recordCount(); ++r)
            if (!owners.contains(holds.textAt(r, 0)))
                faults << holds.textAt(r, 1) + " number holds of the gone program '" + holds.textAt(r, 0) +
                              "'";
    }
    QStringList prefixes;
    for (const QString& owner : owners)
        prefixes << business::workRowsPrefix(owner);
    for (const QString& table : business::workKeyedTables()) {
        if (!tables.contains(table)) continue;
        const db::ResultSet keys =
            db.select(db::Statement(QString("select distinct coalesce(a_name, '') from %1").arg(table)));
        for (int r = 0; r < keys.recordCount(); ++r) {
            // Keys are compared by the prefix that workRowsPrefix gives for an owner, so whatever
            // follows the prefix may differ from row to row.
            const QString key = keys.textAt(r, 0);
            // Rows under a bare operator's name are an older release's, not a program's.
            if (!key.contains('/')) continue;
            // One matching owner is enough. Without owners the loop does not run and the key
            // counts as left behind.
            bool live = false;
            for (const QString& prefix : prefixes)
                live = live || key.startsWith(prefix);
            if (!live) faults << table + ": working rows of the gone program '" + key + "'";
        }
    }
}

// Runs only where the settings forbid negative stock; the switch may be stored as "1" or as "True"
// in any case.
void checkNegativeStock(db::Connection& db, QStringList& faults) {
    const QString allowed = db.select(db::Statement("select cs_kc from jxc_xtcs")).textAt(0, 0);
    if (allowed == "1" || allowed.compare("True", Qt::CaseInsensitive) == 0) return;
    // The limit is half of the sixth decimal place: -0.0000004 is taken for zero, -0.000001 is
    // reported. Either of the two quantities below it is enough.
    const db::ResultSet below = db.select(db::Statement(
        "select g_sn, ck_sn, kc_sl, kc_zsl from jxc_kcsp where kc_sl<-0.0000005 or kc_zsl<-0.0000005"));
    for (int r = 0; r < below.recordCount(); ++r)
        faults << "stock below zero: " + below.textAt(r, 0) + "/" + below.textAt(r, 1) + " " +
                      below.textAt(r, 2) + " (book " + below.textAt(r, 3) + ")";
}

// Compares the takings stored with each till sale with the sum of its cash records marked
// xj_chk='1'. A sale without such records is compared with 0, so one that took no money passes.
void checkTill(db::Connection& db, QStringList& faults) {
    const db::ResultSet sales = db.select(db::Statement(
        "select s.gl_djh, coalesce(s.pos_sfje, 0), (select coalesce(sum(x.xj_je), 0) from jxc_xjyh x where "
        "x.gl_djh=s.gl_djh and x.xj_chk='1') from jxc_posxsd s order by s.gl_djh"));
    for (int r = 0; r < sales.recordCount(); ++r)
        if (differs(sales.valueAt(r, 1).toDouble(), sales.valueAt(r, 2).toDouble(), balanceTolerance))
            faults << "till sale " + sales.textAt(r, 0) + ": takings " + sales.textAt(r, 1) +
                          ", cash records " + sales.textAt(r, 2);
}

} // namespace

// Each check queries for itself and needs nothing from the one before, so the order only decides
// the order of the messages. Month totals depend on the stock rows and are therefore skipped when
// the stock was entered by hand.
QStringList booksFaults(db::Connection& connection, bool stockByHand) {
    QStringList faults;
    checkStockLedger(connection, faults, stockByHand);
    if (!stockByHand) checkMonthTotals(connection, faults);
    checkBalances(connection, faults);
    checkDocuments(connection, faults);
    checkPrograms(connection, faults);
    checkNegativeStock(connection, faults);
    checkTill(connection, faults);
    return faults;
}

// The same faults as one text with a line for each, empty when there are none, so a test can
// compare it with "" and show the faults on failure.
std::string booksReport(db::Connection& connection, bool stockByHand) {
    return booksFaults(connection, stockByHand).join("\n").toStdString();
}

} // namespace testing_support
