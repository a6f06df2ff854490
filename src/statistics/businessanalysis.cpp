/*
 * Computes business figures for a period: a set of named texts for the overview, and two
 * statements that yield rows per day and per month. The overview runs its selects at once, mostly
 * through Reader, which adds the same period and warehouse conditions to each and turns missing
 * values into "0". The daily and monthly functions run nothing themselves; they return SQL with
 * its bound values for the caller to execute. Both take purchases and sales from one ledger,
 * jxc_goodslist, and split them into columns by gl_flag.
 */
#include "statistics/businessanalysis.h"

#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "platform/db/resultset.h"
#include "schema/datamodule.h"

#include <QStringList>

namespace statistics {

using forms::Conditions;

namespace {

// Holds references, not copies, so a Reader must not outlive the dates and the warehouse code it
// was built from. In businessOverview() these are the function's own parameters.
struct Reader {
    const QDate& begin;
    const QDate& end;
    const QString& warehouse;

    // The texts of one select's columns; sums without rows read 0.
    QStringList read(const QString& head, const QString& date, const QString& warehouseColumn,
                     const QString& condition) const {
        Conditions where;
        where.add(condition);
        where.period(date, begin, end);
        // An empty column name means the select has no warehouse to narrow by, as for the payments
        // and receipts.
        if (!warehouseColumn.isEmpty()) where.code(warehouseColumn, warehouse);
        const db::ResultSet row = schema::database().select(where.statement(head));
        QStringList texts;
        // One text per selected column, in select order, so callers index the list by position.
        // isEmpty() is tested first, so no cell is read from a result without rows.
        for (int c = 0; c < row.columnCount(); ++c)
            texts << (row.isEmpty() || row.textAt(0, c).isEmpty() ? QString("0") : row.textAt(0, c));
        return texts;
    }
    // Documents of a header and line table: the count of checked headers and the sums of two
    // line columns.
    QStringList documents(const QString& header, const QString& lines, const QString& key, const QString& prefix,
                          const QString& date, const QString& warehouseColumn, const QString& quantity,
                          const QString& amount) const {
        // The prefix builds the status column's name: "j_" gives h.j_status = 1.
        const QString status = "h." + prefix + "status = 1";
        // The result holds three texts: [0] the count, [1] the quantity, [2] the amount. The
        // headers are counted in a select of their own because the join with the lines would
        // repeat them: a document with three lines would count as 3.
        QStringList out = read("select count(*) from " + header + " h", "h." + date, "h." + warehouseColumn, status);
        // The key column has the same name in both tables, so %5 serves both sides of the join.
        // The conditions still test the header, so lines follow the status, date and warehouse of
        // their document.
        out << read(QString("select coalesce(sum(l.%1), 0), coalesce(sum(l.%2), 0) from %3 l join %4 h on h.%5 = l.%5")
                        .arg(quantity, amount, lines, header, key),
                    "h." + date, "h." + warehouseColumn, status);
        return out;
    }
};

QString money(const QString& text) {
    return text + "元";
}

QString twoPlaces(double value) {
    return QString::number(value, 'f', 2);
}

} // namespace

QList<QPair<QString, QString>> businessOverview(const QDate& begin, const QDate& end, const QString& warehouse) {
    const Reader r{begin, end, warehouse};
    QList<QPair<QString, QString>> f;
    // Expects the list from documents(). The names are passed as quantity, count, amount, but the
    // figures are appended as count, quantity, amount, so v[0] goes with the second name.
    auto pairOf = [&f](const char* quantityName, const char* countName, const char* amountName, const QStringList& v) {
        f << qMakePair(QString(countName), v[0]) << qMakePair(QString(quantityName), v[1])
          << qMakePair(QString(amountName), money(v[2]));
    };
    const QStringList bought = r.documents("jxc_jhd", "jxc_jhsp", "j_sn", "j_", "j_jhrq", "ck_sn", "jh_sl", "jh_zje");
    const QStringList sentBack =
        r.documents("jxc_thd", "jxc_thsp", "gl_djh", "th_", "th_thrq", "ck_sn", "th_sl", "th_zje");
    pairOf("cgsl", "cgds", "cgje", bought);
    pairOf("cgthsl", "cgthds", "cgthje", sentBack);
    // Returns are subtracted from the purchases. Fifteen significant digits drop binary noise and
    // trailing zeros: 0.3 - 0.1 is held as 0.19999999999999998 and shows as 0.2. The amount gets
    // two fixed decimals and no unit.
    f << qMakePair(QString("cgzsl"), QString::number(bought[1].toDouble() - sentBack[1].toDouble(), 'g', 15))
      << qMakePair(QString("cgzje"), twoPlaces(bought[2].toDouble() - sentBack[2].toDouble()));
    const QStringList sold =
        r.documents("jxc_lsxsd", "jxc_lsxssp", "gl_djh", "ls_", "ls_xsrq", "ck_sn", "ls_sl", "ls_zje");
    const QStringList returned =
        r.documents("jxc_xsthd", "jxc_xsthsp", "gl_djh", "th_", "th_xsrq", "ck_sn", "th_sl", "th_zje");
    pairOf("xssl", "xsds", "xsje", sold);
    pairOf("xsthsl", "xsthds", "xsthje", returned);
    f << qMakePair(QString("xszsl"), QString::number(sold[1].toDouble() - returned[1].toDouble(), 'g', 15))
      << qMakePair(QString("xszje"), twoPlaces(sold[2].toDouble() - returned[2].toDouble()));

    // Transfers: those out of the warehouse, and those into it (all of them without one).
    const QStringList out =
        r.documents("jxc_kcdbd", "jxc_dbsp", "gl_djh", "db_", "db_dbrq", "ck_out", "db_sl", "db_zje");
    const QStringList in = r.documents("jxc_kcdbd", "jxc_dbsp", "gl_djh", "db_", "db_dbrq", "ck_in", "db_sl", "db_zje");
    // The number of transfers is taken from the outgoing side only; the incoming side adds just
    // its quantity.
    f << qMakePair(QString("djzs"), out[0]) << qMakePair(QString("dczl"), out[1]) << qMakePair(QString("drzl"), in[1]);
    const QStringList losses = r.documents("jxc_bsd", "jxc_bssp", "gl_djh", "bs_", "bs_bsrq", "ck_sn", "bs_sl", "bs_zje");
    const QStringList overflows =
        r.documents("jxc_byd", "jxc_bysp", "gl_djh", "by_", "by_byrq", "ck_sn", "by_sl", "by_zje");
    pairOf("bssl", "bsds", "bsje", losses);
    pairOf("bysl", "byds", "byje", overflows);

    // Today's stock.
    Conditions stock;
    // A null g_jy counts as 0, so such goods are included. No period is added, which makes this
    // the stock at the time of the call.
    stock.add("coalesce(g.g_jy, 0) = 0 and g.g_sn <> '00000000'");
    stock.code("k.ck_sn", warehouse);
    // An aggregate without group by returns one row even when nothing matches, and coalesce turns
    // its null sums into 0, so row 0 can be read directly. The value is the quantity times kc_cbj,
    // summed first and rounded once.
    const db::ResultSet held = schema::database().select(
        stock.statement("select coalesce(sum(k.kc_sl), 0), coalesce(round(sum(k.kc_sl * k.kc_cbj), 2), 0) from "
                        "jxc_kcsp k join jxc_goods g on g.g_sn = k.g_sn"));
    f << qMakePair(QString("kczl"), held.textAt(0, 0)) << qMakePair(QString("kczj"), money(held.textAt(0, 1)));

    // Payments and receipts of partners not forbidden, of every warehouse.
    for (const auto& [type, table, code, forbid, kind, countName, dueName, paidName] :
         {std::tuple{"ghs", "jxc_ghsxx", "ghs_sn", "ghs_forbid", "FK", "ghsds", "yfghs", "sfghs"},
          std::tuple{"kh", "jxc_khxx", "kh_sn", "kh_forbid", "SK", "khds", "yskh", "sskh"}}) {
        // For the first tuple this reads: from jxc_ysyfk k join jxc_ghsxx p on p.ghs_sn =
        // k.k_ghskh. The inner join drops entries whose partner is not in that table.
        const QString from = QString(" from jxc_ysyfk k join %1 p on p.%2 = k.k_ghskh").arg(table, code);
        const QString allowed = QString("k.k_type = '%1' and coalesce(p.%2, 0) = 0").arg(type, forbid);
        // The count is limited to one k_djlx, "FK" or "SK"; the sums below take the entries of
        // every k_djlx for that partner type.
        const QStringList count =
            r.read("select count(*)" + from, "k.k_rq", QString(), allowed + QString(" and k.k_djlx = '%1'").arg(kind));
        const QStringList sums = r.read("select coalesce(sum(k.k_yfje), 0), coalesce(sum(k.k_sfje), 0)" + from,
                                        "k.k_rq", QString(), allowed);
        f << qMakePair(QString(countName), count[0])
          << qMakePair(QString(dueName), money(twoPlaces(sums[0].toDouble())))
          << qMakePair(QString(paidName), money(twoPlaces(sums[1].toDouble())));
    }

    // The margin is taken from the totals, not averaged over lines: profits of 10 and 30 on
    // amounts of 100 each give 40 * 100 / 200 = 20, shown as "20%". A total amount of 0 yields 0
    // and avoids the division.
    const QStringList finance = r.read(
        "select coalesce(sum(l.gl_zcb), 0), coalesce(sum(l.gl_lr), 0), case when coalesce(sum(l.gl_zje), 0) = 0 then "
        "0 else round(sum(l.gl_lr) * 100 / sum(l.gl_zje), 2) end from jxc_goodslist l",
        "l.gl_kdrq", "l.ck_sn", "l.gl_flag in ('xs', 'xt')");
    f << qMakePair(QString("xscb"), money(finance[0])) << qMakePair(QString("xslr"), money(finance[1]))
      << qMakePair(QString("xsmll"), finance[2] + "%");
    return f;
}

// Groups the ledger by gl_kdrq, so a date without matching entries has no row.
db::Statement dailyBusiness(const QDate& begin, const QDate& end) {
    Conditions where;
    where.add("l.gl_flag in ('cj', 'ct', 'xs', 'xt')");
    where.period("l.gl_kdrq", begin, end);
    // Sums a column over the given kinds and counts other rows as 0, so one pass over the ledger
    // fills both the purchase and the sales columns. Returns are added as stored, so they lower a
    // sum only where the ledger holds them as negative.
    auto side = [](const char* kinds, const char* column) {
        return QString("sum(case when l.gl_flag in (%1) then l.%2 else 0 end)").arg(kinds, column);
    };
    const char* const buy = "'cj', 'ct'";
    const char* const sell = "'xs', 'xt'";
    // The cost is the sales amount less the profit, %7 - %9, and the margin is the profit over
    // that same amount. With sums of 200.0 and 50.0 the cost is 150 and lrl is 25. A day with
    // purchases only has %7 = 0 and gets a margin of 0.
    const QString head =
        QString("select l.gl_kdrq, %1 as cgsl, %2 as cgzje, %3 as cgje, %4 as cgtaxje, %5 as xssl, %6 as xszje, "
                "%7 as xsje, %8 as xstaxje, %7 - %9 as xscb, %9 as xslr, case when %7 = 0 then 0 else round(%9 / %7 * "
                "100, 2) end as lrl from jxc_goodslist l")
            .arg(side(buy, "gl_sl"), side(buy, "gl_zje"), side(buy, "gl_je"),
                 side(buy, "gl_taxje"), side(sell, "gl_sl"), side(sell, "gl_zje"),
                 side(sell, "gl_je"), side(sell, "gl_taxje"), side(sell, "gl_lr"));
    return where.statement(head, " group by l.gl_kdrq order by l.gl_kdrq");
}

db::Statement monthlyBusiness(const QString& beginMonth, const QString& endMonth) {
    Conditions totals;
    // Months are compared as text. That matches calendar order because "yyyy-MM" has a fixed
    // width: "2024-09" sorts before "2024-10".
    totals.add("j.js_rq >= ? and j.js_rq <= ?", {beginMonth, endMonth});
    forms::restrictToOperatorWarehouses(totals, "j.ck_sn");
    Conditions ledger;
    ledger.add("l.gl_flag in ('cj', 'ct', 'xs', 'xt')");
    // The first seven characters of a date such as "2024-03-15" give "2024-03", the form js_rq is
    // compared and joined in.
    ledger.add("substr(l.gl_kdrq, 1, 7) >= ? and substr(l.gl_kdrq, 1, 7) <= ?", {beginMonth, endMonth});
    // The operator's warehouse limit is applied to both sides; with one of them left open, stock
    // and trade in a row would cover different warehouses.
    forms::restrictToOperatorWarehouses(ledger, "l.ck_sn");
    auto side = [](const char* kinds, const char* column) {
        return QString("sum(case when l.gl_flag in (%1) then l.%2 else 0 end)").arg(kinds, column);
    };
    // The stock totals lead and the ledger is left-joined by month: a month with totals but no
    // trade shows zeros, and a month with trade but no totals does not appear. The margin is
    // computed only for a sales amount above 0, so a month where returns outweigh sales shows 0; a
    // profit of 30 on 120 gives 25.
    const QString head =
        "select t.js_rq, t.sl, t.zje, coalesce(m.cgsl, 0) as cgsl, coalesce(m.cgje, 0) as cgje, coalesce(m.cgje3, 0) "
        "as cgje3, coalesce(m.cgtaxje3, 0) as cgtaxje3, coalesce(m.xssl, 0) as xssl, coalesce(m.xsje, 0) as xsje, "
        "coalesce(m.xslr, 0) as xslr, coalesce(m.xscb, 0) as xscb, coalesce(m.xsje3, 0) as xsje3, "
        "coalesce(m.xstaxje3, 0) as xstaxje3, case when coalesce(m.xsje3, 0) > 0 then round(m.xslr * 100 / m.xsje3, "
        "2) else 0 end as lrl from (select j.js_rq, sum(j.js_sl) as sl, round(sum(j.js_zje), 2) as zje from jxc_kcjs "
        "j" +
        totals.where() +
        " group by j.js_rq) t left join (select substr(l.gl_kdrq, 1, 7) as rq, " + side("'cj', 'ct'", "gl_sl") +
        " as cgsl, " + side("'cj', 'ct'", "gl_zje") + " as cgje, " + side("'cj', 'ct'", "gl_je") + " as cgje3, " +
        side("'cj', 'ct'", "gl_taxje") + " as cgtaxje3, " + side("'xs', 'xt'", "gl_sl") + " as xssl, " +
        side("'xs', 'xt'", "gl_zje") + " as xsje, " + side("'xs', 'xt'", "gl_lr") + " as xslr, " +
        side("'xs', 'xt'", "gl_je") + " - " + side("'xs', 'xt'", "gl_lr") + " as xscb, " + side("'xs', 'xt'", "gl_je") +
        " as xsje3, " + side("'xs', 'xt'", "gl_taxje") + " as xstaxje3 from jxc_goodslist l" + ledger.where() +
        " group by substr(l.gl_kdrq, 1, 7)) m on m.rq = t.js_rq order by t.js_rq desc";
    // Placeholders are filled by position, and the totals' conditions stand before the ledger's in
    // the SQL, so the values must be joined in that same order.
    QVariantList values = totals.values();
    values << ledger.values();
    return db::Statement(head, values);
}

} // namespace statistics
