#include "business/posting_stock.h"

#include "business/oplog.h"
#include "business/posting_common.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/stockledger.h"
#include "schema/datamodule.h"

#include <QStringList>
#include <QVector>

namespace business {

namespace {

// One stock-ledger row of a posted document as the stock walk reads it back.
struct PostedRow {
    qlonglong id = 0;
    QString goods;
    QString warehouse;
    QString date;
    double quantity = 0; // gl_sl, signed
    double amount = 0;   // gl_je
    double price = 0;    // gl_dj, per base unit
};

QVector<PostedRow> postedRows(const QString& number) {
    const db::ResultSet found = schema::database().select(
        db::Statement("select id, g_sn, ck_sn, gl_kdrq, gl_sl, coalesce(gl_je, 0), gl_dj from jxc_goodslist "
                      "where gl_djh=? order by id",
                      {number}));
    QVector<PostedRow> rows;
    rows.reserve(found.recordCount());
    for (int r = 0; r < found.recordCount(); ++r)
        rows.push_back({found.valueAt(r, 0).toLongLong(), found.textAt(r, 1), found.textAt(r, 2),
                        found.textAt(r, 3), found.valueAt(r, 4).toDouble(), found.valueAt(r, 5).toDouble(),
                        found.valueAt(r, 6).toDouble()});
    return rows;
}

// Where the rows of a stock document re-average the warehouse cost.
enum class Averaging { Incoming, Never };

// The walk every stock posting ends with, over the document's ledger rows in id order: the
// warehouse stock row (incoming rows re-average the cost where the kind says so; a missing row
// starts at the row's price), the month's totals, and the recompute of the later ledger rows.
// Gives the number of rows walked.
int walkPostedRows(const QString& number, const QString& date, Averaging averaging) {
    ensureStockRows(date.left(7));
    const QVector<PostedRow> rows = postedRows(number);
    for (const PostedRow& row : rows) {
        StockMovement movement;
        movement.goods = row.goods;
        movement.warehouse = row.warehouse;
        movement.physical = row.quantity;
        movement.book = row.quantity;
        movement.reaverage = averaging == Averaging::Incoming && row.quantity > 0;
        movement.price = row.price;
        movement.firstCost = row.price;
        applyStockMovement(movement);
        adjustMonthTotals(row.warehouse, row.date.left(7), 1, row.quantity, row.amount);
        recalcStockLedger(row.id, false);
    }
    return rows.size();
}

// The header of a checked transfer with the names its ledger rows carry; a missing handler or
// warehouse refuses the check, naming what is missing.
struct TransferHeader {
    QString date;
    QString note;
    QString handlerName;
    QString outCode;
    QString outName;
    QString inCode;
    QString inName;
};

TransferHeader readTransferHeader(const QString& number) {
    const db::ResultSet found = schema::database().select(
        db::Statement("select h.db_dbrq, h.db_note, u.u_name, h.ck_out, o.ck_name, h.ck_in, i.ck_name, "
                      "u.u_sn is null, o.ck_sn is null, i.ck_sn is null from jxc_kcdbd h "
                      "left join jxc_user u on u.u_sn=h.u_sn left join jxc_ckxx o on o.ck_sn=h.ck_out "
                      "left join jxc_ckxx i on i.ck_sn=h.ck_in where h.gl_djh=? and h.db_status=1 order by "
                      "h.id desc limit 1",
                      {number}));
    if (found.isEmpty()) throw Refusal("单据" + number + "已不存在，不能审核！");
    QStringList missing;
    if (found.valueAt(0, 7).toInt() != 0) missing << "经办人";
    if (found.valueAt(0, 8).toInt() != 0) missing << "调出仓库";
    if (found.valueAt(0, 9).toInt() != 0) missing << "调入仓库";
    if (!missing.isEmpty())
        throw Refusal("单据" + number + "的" + missing.join("、") + "已不存在，不能审核！");
    return {documentDate(found.textAt(0, 0)),
            found.textAt(0, 1),
            found.textAt(0, 2),
            found.textAt(0, 3),
            found.textAt(0, 4),
            found.textAt(0, 5),
            found.textAt(0, 6)};
}

} // namespace

void postTransferBill(const QString& number) {
    const TransferHeader h = readTransferHeader(number);
    const QString today = todayText();
    // Lines whose goods record is gone have nothing to post.
    const db::ResultSet lines = schema::database().select(db::Statement(
        "select l.g_sn, l.db_sl, l.db_dj, l.db_zsl, l.a_name, g.g_name, g.g_jm, g.dw_name, g.gg_name, "
        "g.color_name, g.g_pjjj from jxc_dbsp l inner join jxc_goods g on g.g_sn=l.g_sn "
        "where l.gl_djh=? order by l.id",
        {number}));
    enum { Goods, Quantity, Price, BaseQuantity, Operator, Name, Mnemonic, Unit, SizeModel, Colour, Average };

    // All in rows first, then all out rows, each in line order: the walk below takes them so.
    for (const bool incoming : {true, false}) {
        const double sign = incoming ? 1.0 : -1.0;
        for (int i = 0; i < lines.recordCount(); ++i) {
            auto value = [&](int column) { return lines.valueAt(i, column); };
            const double quantity = value(Quantity).toDouble();
            const double price = value(Price).toDouble();
            const double baseQuantity = value(BaseQuantity).toDouble();
            const double amount = price * quantity;
            appendRow("jxc_goodslist", {{"gl_flag", "db"},
                                        {"gl_djh", number},
                                        {"gl_kdrq", h.date},
                                        {"g_sn", value(Goods)},
                                        {"g_name", value(Name)},
                                        {"g_jm", value(Mnemonic)},
                                        {"dw_name", value(Unit)},
                                        {"gl_dj", pricePerBaseUnit(price, quantity, baseQuantity)},
                                        {"gl_sl", sign * baseQuantity},
                                        {"gl_zje", sign * amount},
                                        {"gl_lr", 0},
                                        {"gl_dzl", 1},
                                        {"u_name", h.handlerName},
                                        {"a_name", value(Operator)},
                                        {"ck_sn", incoming ? h.inCode : h.outCode},
                                        {"ck_name", incoming ? h.inName : h.outName},
                                        {"ghs_sn", ""},
                                        {"ghs_name", incoming ? "调拨入库" : "调拨出库"},
                                        {"gg_name", value(SizeModel)},
                                        {"color_name", value(Colour)},
                                        {"gl_sysl", quantity},
                                        {"gl_fdmc", ""},
                                        {"gl_dqkc", 0},
                                        {"gl_kc", 0},
                                        {"gl_kczje", 0},
                                        {"gl_sqsl", 0},
                                        {"gl_sqje", 0},
                                        {"gl_pjjj", value(Average).toDouble()},
                                        {"gl_checker", session().a_name},
                                        {"gl_chkrq", today},
                                        {"gl_note", h.note},
                                        {"gl_tax", 0},
                                        {"gl_taxje", 0},
                                        {"gl_lsj", 0},
                                        {"gl_taxdj", price},
                                        {"gl_je", sign * amount}});
        }
    }

    const int rows = walkPostedRows(number, h.date, Averaging::Incoming);
    writeLog("增加已审核库存调拨单" + number + "，共" + QString::number(rows / 2) + "种商品");
}

} // namespace business
