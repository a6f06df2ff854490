#include "statistics/stockmovement.h"

#include "forms/conditions.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

#include <QStringList>
#include <array>
#include <functional>

namespace statistics {

namespace {

// The ledger row kinds the detail lists, in the order the CASE tests them. Quantities and
// amounts follow the ledger's signs: stock that leaves is negative except for sales,
// requisitions, loans and points gifts, which are stored positive; negate turns a row into the
// positive figure of its side.
struct ListedKind {
    const char* flag;
    const char* sign; // a further condition on gl_sl, or empty
    const char* text;
    bool in;
    const char* amount; // gl_je or gl_zje
    bool negate;
    bool sale;    // a sale: at cost it is valued by gl_zcb
    bool return_; // a customer return: at cost by the absolute gl_zcb
};

constexpr std::array<ListedKind, 27> listedKinds{{
    {"qc", "<> 0", "期初数", true, "gl_zje", false, false, false},
    {"cj", "", "采购入库单", true, "gl_je", false, false, false},
    {"ct", "", "采购退货单", false, "gl_je", true, false, false},
    {"xs", ">= 0", "商品销售单", false, "gl_je", false, true, false},
    {"xt", "", "顾客退货单", true, "gl_je", true, false, true},
    {"xs", "< 0", "顾客退货单", true, "gl_je", true, false, true},
    {"pd", "", "库存盘点单", true, "gl_zje", false, false, false},
    {"db", "> 0", "库存调拨入库", true, "gl_zje", false, false, false},
    {"db", "< 0", "库存调拨出库", false, "gl_zje", true, false, false},
    {"bs", "", "商品报损", false, "gl_zje", true, false, false},
    {"by", "", "商品报溢", true, "gl_zje", false, false, false},
    {"cf", "< 0", "被拆分出库", false, "gl_zje", true, false, false},
    {"cf", "> 0", "拆分入库", true, "gl_zje", false, false, false},
    {"kb", "< 0", "被捆绑出库", false, "gl_zje", true, false, false},
    {"kb", "> 0", "捆绑入库", true, "gl_zje", false, false, false},
    {"dh", "", "积分换赠品", false, "gl_je", false, false, false},
    {"sc", "", "生产入库单", true, "gl_zje", false, false, false},
    {"st", "", "次品返工单", false, "gl_zje", true, false, false},
    {"ly", "", "部门领用单", false, "gl_zje", false, false, false},
    {"lt", "", "部门退回单", true, "gl_zje", true, false, false},
    {"jg", "", "加工入库", true, "gl_zje", false, false, false},
    {"pl", "", "配料出库", false, "gl_zje", true, false, false},
    {"ws", "", "外发加工收货", true, "gl_zje", false, false, false},
    {"wp", "", "外发配料消耗", false, "gl_zje", true, false, false},
    {"wt", "", "外发配料调整", false, "gl_zje", true, false, false},
    {"jh", "", "客户借货", false, "gl_zje", false, false, false},
    {"hh", "", "客户还货", true, "gl_zje", false, false, false},
}};

QString condition(const ListedKind& kind) {
    QString text = QString("l.gl_flag = '%1'").arg(kind.flag);
    if (*kind.sign) text += QString(" and l.gl_sl %1").arg(kind.sign);
    return text;
}

// One CASE over the listed kinds of a side; the kinds of the other side give 0.
QString sideCase(bool in, const std::function<QString(const ListedKind&)>& value) {
    QString text = "case";
    for (const ListedKind& kind : listedKinds)
        if (kind.in == in) text += QString(" when %1 then %2").arg(condition(kind), value(kind));
    return text + " else 0 end";
}

QString priceOf(const ListedKind& kind, bool atCost) {
    return atCost && (kind.sale || kind.return_) ? "l.gl_cbj" : "l.gl_dj";
}
QString quantityOf(const ListedKind& kind) {
    return kind.negate ? "-l.gl_sl" : "l.gl_sl";
}
QString amountOf(const ListedKind& kind, bool atCost) {
    if (atCost && kind.sale) return "l.gl_zcb";
    if (atCost && kind.return_) return "abs(l.gl_zcb)";
    return QString(kind.negate ? "-l.%1" : "l.%1").arg(kind.amount);
}

const QStringList ledgerKeywordColumns{"l.g_sn", "l.g_jm", "l.g_name", "l.gg_name"};
const QStringList goodsKeywordColumns{"g.g_sn", "g.g_jm", "g.g_name", "g.gg_name"};

forms::Match matchOf(const MovementFilter& filter) {
    return filter.exact ? forms::Match::Exact : forms::Match::Contains;
}

// The reserved goods that carries the differences between amount due and amount paid.
constexpr const char* reservedGoods = "00000000";

constexpr const char* workColumns =
    "insert into jxc_jxchz (g_sn, hz_kc, hz_kczje, hz_rksl, hz_rkzje, hz_cksl, hz_ckzje, hz_glkc, "
    "hz_glkczje, a_name) ";

enum class Pair { Opening, In, Out, Closing };

// The select list of a work row that fills one pair with the two expressions and 0 elsewhere.
QString pairColumns(Pair pair, const QString& quantity, const QString& amount) {
    QStringList values(8, "0");
    const int at = int(pair) * 2;
    values[at] = quantity;
    values[at + 1] = amount;
    return values.join(", ");
}

// One sum of the period: the ledger rows it takes, and what it adds to a pair's quantity and
// amount.
struct Term {
    Pair pair;
    QString rows;
    QString quantity;
    QString amount;
};

// The period's sums of every term per goods, in one pass over the period's rows. A row adds to
// each term it matches; goods without a matching row get no work row.
void insertSums(const MovementFilter& filter, const QString& workKey, const QList<Term>& terms) {
    QStringList sums(8, "0");
    QStringList any;
    for (Pair pair : {Pair::In, Pair::Out}) {
        QStringList quantities, amounts;
        for (const Term& t : terms) {
            if (t.pair != pair) continue;
            quantities << QString("case when %1 then %2 else 0 end").arg(t.rows, t.quantity);
            amounts << QString("case when %1 then %2 else 0 end").arg(t.rows, t.amount);
        }
        sums[int(pair) * 2] = "sum(" + quantities.join(" + ") + ")";
        sums[int(pair) * 2 + 1] = "sum(" + amounts.join(" + ") + ")";
    }
    for (const Term& t : terms)
        any << "(" + t.rows + ")";
    // The period first, so that most rows are passed over before the kinds are looked at; and
    // the rows read in table order, not in the goods index's order, which would fetch each row
    // from a page of its own (the server plans its reads itself and is not told).
    forms::Conditions where;
    where.period("l.gl_kdrq", filter.begin, filter.end);
    where.add("(" + any.join(" or ") + ")");
    where.code("l.ck_sn", filter.warehouse);
    where.keyword(ledgerKeywordColumns, filter.keyword, matchOf(filter));
    schema::database().exec(where.statement(QString(workColumns) + "select l.g_sn, " + sums.join(", ") +
                                                ", ? from jxc_goodslist l not indexed",
                                            " group by l.g_sn", {workKey}));
}

// The stock after the last ledger row of each goods and warehouse that the date condition
// keeps, the greater id closing a date, into the opening or the closing pair. The pairs come
// from the stock rows, and each takes its last row by a seek on the ledger's goods index.
void insertLastRows(const MovementFilter& filter, const QString& workKey, Pair pair,
                    const QString& dateCondition, const QVariantList& dateValues, bool onlyMovedGoods) {
    QVariantList values{workKey};
    values += dateValues;
    // Every goods and warehouse that has a ledger has its stock row.
    QString pairs =
        QString("select distinct g_sn, ck_sn from jxc_kcsp where g_sn <> '%1'").arg(reservedGoods);
    if (!filter.warehouse.isEmpty() && filter.warehouse != "-1") {
        pairs += " and ck_sn = ?";
        values << filter.warehouse;
    }
    if (onlyMovedGoods) {
        pairs += " and g_sn in (select g_sn from jxc_jxchz where a_name = ?)";
        values << workKey;
    }
    forms::Conditions where;
    where.keyword(ledgerKeywordColumns, filter.keyword, matchOf(filter));
    schema::database().exec(where.statement(
        QString(workColumns) + "select l.g_sn, " + pairColumns(pair, "l.gl_kc", "l.gl_kczje") +
            ", ? from (select p.g_sn, p.ck_sn, (select l2.id from jxc_goodslist l2 where l2.g_sn = p.g_sn "
            "and l2.ck_sn = p.ck_sn and " +
            dateCondition + " order by l2.gl_kdrq desc, l2.id desc limit 1) as last_id from (" + pairs +
            ") p) x join jxc_goodslist l on l.id = x.last_id",
        QString(), values));
}

} // namespace

db::Statement movementDetail(const MovementFilter& filter) {
    QStringList listed;
    QString kindText = "case";
    for (const ListedKind& kind : listedKinds) {
        listed << "(" + condition(kind) + ")";
        kindText += QString(" when %1 then '%2'").arg(condition(kind), kind.text);
    }
    kindText += " end";
    const bool atCost = filter.atCost;
    const bool salesOnly = filter.salesValuesOnly;
    const auto price = [atCost, salesOnly](const ListedKind& k) {
        return salesOnly && !k.sale && !k.return_ ? QString("null") : priceOf(k, atCost);
    };
    const auto amount = [atCost, salesOnly](const ListedKind& k) {
        return salesOnly && !k.sale && !k.return_ ? QString("null") : amountOf(k, atCost);
    };
    const QString head =
        "select l.id, l.gl_flag, l.gl_djh, l.gl_kdrq, l.g_sn, l.g_name, l.gl_kc, l.gl_pjjj, l.gl_kczje, "
        "l.gl_checker, l.gl_chkrq, l.gl_sqsl, l.gl_sqje, l.a_name, l.ghs_name, c.ck_name, l.gl_note, " +
        kindText + " as dnote, " + sideCase(true, price) + " as rkdj, " + sideCase(true, quantityOf) +
        " as rksl, " + sideCase(true, amount) + " as rkje, " + sideCase(false, price) + " as ckdj, " +
        sideCase(false, quantityOf) + " as cksl, " + sideCase(false, amount) +
        " as ckje, gc.gc_name, g.dw_name, g.gg_name, g.color_name, g.hj_name "
        "from jxc_goodslist l join jxc_goods g on g.g_sn = l.g_sn "
        "left join jxc_goodsclass gc on gc.gc_sn = g.gc_sn left join jxc_ckxx c on c.ck_sn = l.ck_sn";
    forms::Conditions where;
    where.period("l.gl_kdrq", filter.begin, filter.end);
    where.add("(" + listed.join(" or ") + ")");
    where.code("l.ck_sn", filter.warehouse);
    where.keyword(goodsKeywordColumns, filter.keyword, matchOf(filter));
    where.code("g.gc_sn", filter.goodsClass);
    return where.statement(head, " order by c.ck_name, l.g_sn, l.gl_kdrq, l.id");
}

void buildMovementSummary(const MovementFilter& filter, const QString& workKey) {
    db::Connection& conn = schema::database();
    db::Transaction tx(conn);
    conn.exec(db::Statement("delete from jxc_jxchz where a_name = ?", {workKey}));

    const QString reserved = QString("l.g_sn = '%1'").arg(reservedGoods);
    const QString ordinary = QString("l.g_sn <> '%1'").arg(reservedGoods);
    const QString customerReturns = "(l.gl_flag = 'xt' or (l.gl_flag = 'xs' and l.gl_sl < 0))";
    const QString sales = "(l.gl_flag = 'xs' and l.gl_sl > 0)";
    const QString movedIn = "(l.gl_flag in ('cj', 'lt', 'sc', 'jg', 'ws', 'by', 'hh') or "
                            "(l.gl_flag in ('db', 'cf', 'kb') and l.gl_sl > 0))";
    const QString movedOut = "(l.gl_flag in ('ct', 'ly', 'st', 'pl', 'wp', 'bs', 'wt', 'dh', 'bf', 'jh') or "
                             "(l.gl_flag in ('db', 'cf', 'kb') and l.gl_sl < 0))";
    const QString absQuantity = "abs(l.gl_sl)";
    const QString absAmount = "abs(l.gl_je)";
    const QString absCost = "abs(l.gl_zcb)";
    // The reserved goods carries only amounts: the differences of purchases in, of sales out.
    QList<Term> terms{
        {Pair::In, reserved + " and l.gl_flag = 'cj'", "0", "l.gl_je"},
        {Pair::Out, reserved + " and l.gl_flag = 'xs'", "0", "l.gl_je"},
        {Pair::In, "l.gl_flag in ('pd', 'qc')", "l.gl_sl", "l.gl_je"},
    };
    if (filter.atCost) {
        terms << Term{Pair::In, ordinary + " and " + movedIn, absQuantity, absAmount}
              << Term{Pair::In, ordinary + " and " + customerReturns, absQuantity, absCost}
              << Term{Pair::Out, movedOut, absQuantity, filter.salesValuesOnly ? "0" : absAmount}
              << Term{Pair::Out, sales, absQuantity, absCost};
    } else if (filter.salesValuesOnly) {
        terms << Term{Pair::In, ordinary + " and (" + movedIn + " or " + customerReturns + ")", absQuantity,
                      absAmount}
              << Term{Pair::Out, movedOut, absQuantity, "0"}
              << Term{Pair::Out, sales, absQuantity, absAmount};
    } else {
        terms << Term{Pair::In, ordinary + " and (" + movedIn + " or " + customerReturns + ")", absQuantity,
                      absAmount}
              << Term{Pair::Out, "(" + movedOut + " or " + sales + ")", absQuantity, absAmount};
    }
    insertSums(filter, workKey, terms);

    const QString start = forms::periodStart(filter.begin);
    const QString end = forms::periodEnd(filter.end);
    if (filter.thisPeriodOnly)
        insertLastRows(filter, workKey, Pair::Closing, "l2.gl_kdrq >= ? and l2.gl_kdrq <= ?", {start, end},
                       false);
    else
        insertLastRows(filter, workKey, Pair::Closing, "l2.gl_kdrq <= ?", {end}, false);
    insertLastRows(filter, workKey, Pair::Opening, "l2.gl_kdrq < ?", {start}, filter.thisPeriodOnly);
    tx.commit();
}

db::Statement movementSummary(const MovementFilter& filter, const QString& workKey) {
    forms::Conditions where;
    where.add("h.a_name = ?", {workKey});
    where.keyword(goodsKeywordColumns, filter.keyword, matchOf(filter));
    where.code("g.gc_sn", filter.goodsClass);
    return where.statement(
        "select h.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, gc.gc_name, g.hj_name, "
        "sum(h.hz_kc) as gl_kc, sum(h.hz_kczje) as gl_kczje, sum(h.hz_rksl) as rksl, "
        "sum(h.hz_rkzje) as rkzje, sum(h.hz_cksl) as cksl, sum(h.hz_ckzje) as ckzje, "
        "sum(h.hz_glkc) as glkc, sum(h.hz_glkczje) as glkczje from jxc_jxchz h "
        "left join jxc_goods g on g.g_sn = h.g_sn left join jxc_goodsclass gc on gc.gc_sn = g.gc_sn",
        " group by h.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, gc.gc_name, g.hj_name order by "
        "h.g_sn");
}

} // namespace statistics
