#include "business/posting_purchase.h"

#include "business/combos.h"
#include "business/ledgers.h"
#include "business/posting_common.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/stockledger.h"
#include "business/systemparams.h"
#include "schema/datamodule.h"

#include <QVector>

namespace business {

namespace {

db::Connection& connection() {
    return schema::F_DataModule->ADOConn;
}

// The header values both kinds read, joined to the handler, the supplier and the warehouse.
struct PurchaseHeader {
    double due = 0;
    double paid = 0;
    double invoiced = 0;
    QString invoiceNo;
    double freight = 0;
    double packing = 0;
    QString chargePayer;
    QString account;
    QString note;
    int settlement = 0;
    QString date;
    QString deliveryDate;
    QString supplierNumber; // j_sn2
    QString supplierCode;
    QString warehouseCode;
    QString handlerCode;
    QString handlerName;
    QString supplierName;
    QString warehouseName;
};

PurchaseHeader readHeader(const db::Statement& select, const QString& number) {
    const db::ResultSet found = connection().select(select);
    if (found.isEmpty()) throw PostingRefused("单据" + number + "的经办人、供货商或仓库已不存在，不能审核！");
    auto text = [&](const char* column) { return found.textAt(0, found.columnIndex(column)); };
    auto amount = [&](const char* column) { return found.valueAt(0, found.columnIndex(column)).toDouble(); };
    PurchaseHeader h;
    h.due = amount("due");
    h.paid = amount("paid");
    h.invoiced = amount("invoiced");
    h.invoiceNo = text("invoice_no");
    h.freight = amount("freight");
    h.packing = amount("packing");
    h.chargePayer = text("payer");
    h.account = text("account");
    h.note = text("note");
    h.settlement = text("settlement").toInt();
    h.date = documentDate(text("bill_date"));
    h.deliveryDate = text("delivery_date");
    h.supplierNumber = text("supplier_number");
    h.supplierCode = text("ghs_sn");
    h.warehouseCode = text("ck_sn");
    h.handlerCode = text("u_sn");
    h.handlerName = text("u_name");
    h.supplierName = text("ghs_name");
    h.warehouseName = text("ck_name");
    return h;
}

const char* const headerJoins = " inner join jxc_user u on u.u_sn=h.u_sn"
                                " inner join jxc_ghsxx g on g.ghs_sn=h.ghs_sn"
                                " inner join jxc_ckxx c on c.ck_sn=h.ck_sn";

PurchaseHeader readPurchaseHeader(const QString& number) {
    return readHeader(
        db::Statement(
            QString("select h.j_yfje as due, h.j_sfje as paid, h.j_fpje as invoiced, h.j_fpno as "
                    "invoice_no, h.j_yf as freight, h.j_bzf as packing, h.j_yffs as payer, h.j_kmmc as "
                    "account, h.j_note as note, h.j_jsfs as settlement, h.j_jhrq as bill_date, "
                    "h.j_dhdid as delivery_date, h.j_sn2 as supplier_number, h.ghs_sn, h.ck_sn, "
                    "h.u_sn, u.u_name, g.ghs_name, c.ck_name from jxc_jhd h") +
                headerJoins + " where h.j_sn=? order by h.id limit 1",
            {number}),
        number);
}

PurchaseHeader readReturnHeader(const QString& number) {
    return readHeader(
        db::Statement(
            QString("select h.th_yfje as due, h.th_sfje as paid, h.th_fpje as invoiced, h.th_fpno as "
                    "invoice_no, 0 as freight, 0 as packing, '' as payer, h.th_kmmc as account, "
                    "h.th_note as note, h.th_jsfs as settlement, h.th_thrq as bill_date, "
                    "'' as delivery_date, '' as supplier_number, h.ghs_sn, h.ck_sn, h.u_sn, "
                    "u.u_name, g.ghs_name, c.ck_name from jxc_thd h") +
                headerJoins + " where h.gl_djh=? order by h.id limit 1",
            {number}),
        number);
}

void postMoney(const PurchaseHeader& h, const QString& number, const char* journalKind, double payable,
               const char* billKind, const char* billText) {
    appendJournalRow({h.date, number, journalKind, -h.paid, h.handlerName, h.supplierName, h.supplierCode,
                      h.warehouseName, h.account, h.note, session().a_name});
    recalcAccountLedger(h.account, h.date);

    const PartnerEntry entry{h.supplierCode, "ghs",    h.handlerCode, h.account, h.paid, payable,
                             billKind,       billText, h.note,        h.date,    number};
    appendPartnerRow(entry);
    recalcLedger(h.supplierCode, "ghs", h.date);

    if (isOn(systemParams().cs_kp)) {
        appendInvoiceRow(entry, h.invoiced, h.invoiceNo);
        recalcInvoiceLedger(h.supplierCode, "ghs", h.date);
    }
}

// A stock-ledger row written for a line, with what the stock step needs of the line.
struct PostedLine {
    qlonglong ledgerId;
    QString goods;
    double quantity; // gl_sl
    double price;    // gl_dj
    double received; // physical quantity
};

} // namespace

void checkPurchaseBill(const QString& number) {
    const PurchaseHeader h = readPurchaseHeader(number);
    const QString operatorName = session().a_name;
    const QString today = todayText();
    const double payable = h.settlement == 0 ? h.paid : h.due;

    postMoney(h, number, "采购进货", payable, "CJ", "采购进货单");
    postCompanyCharges({h.chargePayer, h.freight, h.packing, "采购单", number, h.date, h.handlerCode,
                        h.handlerName, h.supplierCode, h.supplierName, h.account});

    connection().exec(db::Statement("update jxc_jhsp set id2=id, jh_qxsl=0 where j_sn=?", {number}));

    const db::ResultSet lines = connection().select(db::Statement(
        "select id, g_sn, jh_sl, jh_zsl, jh_dj, jh_zje, jh_je, jh_tax, jh_taxje, jh_dzl, jh_bz, jh_rksl, "
        "jh_qxsl, g_xlh, t_ph, a_name, id2 from jxc_jhsp where j_sn=? order by id",
        {number}));
    enum {
        Id,
        Goods,
        Quantity,
        BaseQuantity,
        Price,
        Total,
        Amount,
        Tax,
        TaxAmount,
        Discount,
        Remark,
        Received,
        Cancelled,
        Serial,
        Batch,
        Operator,
        Link
    };
    QVector<PostedLine> posted;
    for (int i = 0; i < lines.recordCount(); ++i) {
        auto value = [&](int column) { return lines.valueAt(i, column); };
        const QString goods = lines.textAt(i, Goods);
        const GoodsInfo info = goodsInfo(goods);
        const double quantity = value(Quantity).toDouble();
        const double baseQuantity = value(BaseQuantity).toDouble();
        const double total = value(Total).toDouble();
        const double price = pricePerBaseUnit(value(Price).toDouble(), quantity, baseQuantity);
        const qlonglong ledgerId =
            appendRow("jxc_goodslist", {{"gl_flag", "cj"},
                                        {"gl_djh", number},
                                        {"gl_kdrq", h.date},
                                        {"g_sn", goods},
                                        {"g_name", info.name},
                                        {"g_jm", info.mnemonic},
                                        {"dw_name", info.unit},
                                        {"gl_dj", price},
                                        {"gl_sl", baseQuantity},
                                        {"gl_zje", total},
                                        {"gl_lr", 0},
                                        {"gl_dzl", value(Discount)},
                                        {"u_name", h.handlerName},
                                        {"a_name", value(Operator)},
                                        {"ck_sn", h.warehouseCode},
                                        {"ck_name", h.warehouseName},
                                        {"ghs_sn", h.supplierCode},
                                        {"ghs_name", h.supplierName},
                                        {"gg_name", info.specification},
                                        {"color_name", info.colour},
                                        {"gl_sysl", quantity},
                                        {"gl_fdmc", ""},
                                        {"gl_dqkc", 0},
                                        {"g_xlh", value(Serial)},
                                        {"t_ph", value(Batch)},
                                        {"gl_kc", 0},
                                        {"gl_pjjj", info.averageCost},
                                        {"gl_kczje", 0},
                                        {"gl_checker", operatorName},
                                        {"gl_chkrq", today},
                                        {"gl_sqsl", 0},
                                        {"gl_sqje", 0},
                                        {"gl_bz", value(Remark)},
                                        {"gl_note", h.note},
                                        {"gl_tax", value(Tax)},
                                        {"gl_taxdj", baseQuantity > 0 ? total / baseQuantity : 0.0},
                                        {"gl_taxje", value(TaxAmount)},
                                        {"gl_je", value(Amount)},
                                        {"gl_lsj", 0},
                                        {"id2", value(Link)},
                                        {"gl_djh2", h.supplierNumber},
                                        {"gl_qxsl", value(Cancelled)}});
        if (goods == reservedGoodsCode) continue;
        const double received = value(Received).toDouble() == 0 ? 0.0 : baseQuantity;
        posted.append({ledgerId, goods, baseQuantity, price, received});
    }

    for (const PostedLine& line : posted) {
        applyStockMovement(
            {line.goods, h.warehouseCode, line.received, line.quantity, 0, true, line.price, line.price});
        recalcStockLedger(QString::number(line.ledgerId), "0");
        const double average = weightedGoodsCost(line.goods, line.price);
        connection().exec(db::Statement(
            "update jxc_goods set g_kc=?, g_cgpl=coalesce(g_cgpl,0)+1, g_scjj=?, ghs_sn=?, g_pjjj=? "
            "where g_sn=?",
            {goodsStock(line.goods) + line.received, line.price, h.supplierCode, average, line.goods}));
    }

    writeLog("审核采购进货单" + number + "，共" + QString::number(posted.size()) + "种商品");
    refreshMonthTotals(h.warehouseCode, h.date);
    incUserPurchaseCount(h.handlerCode);

    if (isOn(systemParams().cs_scjh)) {
        queueForScheduling(number, h.deliveryDate);
        if (!isOn(systemParams().cs_sprk))
            connection().exec(db::Statement("update jxc_jhsp set t_scrq=? where j_sn=?", {h.date, number}));
        connection().exec(db::Statement("update jxc_jhsp set t_ph=? where j_sn=?", {h.deliveryDate, number}));
    }
}

void checkPurchaseReturnBill(const QString& number) {
    const PurchaseHeader h = readReturnHeader(number);
    const QString operatorName = session().a_name;
    const QString today = todayText();

    incUserPurchaseCount(h.handlerCode);
    postMoney(h, number, "采购退货", h.due, "CT", "采购退货单");

    const db::ResultSet lines = connection().select(db::Statement(
        "select g_sn, th_sl, th_zsl, th_dj, th_zje, th_je, th_tax, th_taxje, th_dzl, th_bz, a_name "
        "from jxc_thsp where gl_djh=? order by id",
        {number}));
    enum { Goods, Quantity, BaseQuantity, Price, Total, Amount, Tax, TaxAmount, Discount, Remark, Operator };
    QVector<PostedLine> posted;
    for (int i = 0; i < lines.recordCount(); ++i) {
        auto value = [&](int column) { return lines.valueAt(i, column); };
        const QString goods = lines.textAt(i, Goods);
        const GoodsInfo info = goodsInfo(goods);
        const double quantity = value(Quantity).toDouble();
        const double baseQuantity = value(BaseQuantity).toDouble();
        const double total = value(Total).toDouble();
        const double price = pricePerBaseUnit(value(Price).toDouble(), quantity, baseQuantity);
        const qlonglong ledgerId =
            appendRow("jxc_goodslist", {{"gl_flag", "ct"},
                                        {"gl_djh", number},
                                        {"gl_kdrq", h.date},
                                        {"g_sn", goods},
                                        {"g_name", info.name},
                                        {"g_jm", info.mnemonic},
                                        {"dw_name", info.unit},
                                        {"gl_dj", price},
                                        {"gl_sl", -baseQuantity},
                                        {"gl_zje", -total},
                                        {"gl_lr", 0},
                                        {"gl_dzl", value(Discount)},
                                        {"u_name", h.handlerName},
                                        {"a_name", value(Operator)},
                                        {"ck_sn", h.warehouseCode},
                                        {"ck_name", h.warehouseName},
                                        {"ghs_sn", h.supplierCode},
                                        {"ghs_name", h.supplierName},
                                        {"gg_name", info.specification},
                                        {"color_name", info.colour},
                                        {"gl_sysl", -quantity},
                                        {"gl_fdmc", ""},
                                        {"gl_dqkc", 0},
                                        {"gl_kc", 0},
                                        {"gl_pjjj", info.averageCost},
                                        {"gl_kczje", 0},
                                        {"gl_checker", operatorName},
                                        {"gl_chkrq", today},
                                        {"gl_sqsl", 0},
                                        {"gl_sqje", 0},
                                        {"gl_bz", value(Remark)},
                                        {"gl_note", h.note},
                                        {"gl_tax", value(Tax)},
                                        {"gl_taxdj", baseQuantity > 0 ? total / baseQuantity : 0.0},
                                        {"gl_taxje", -value(TaxAmount).toDouble()},
                                        {"gl_je", -value(Amount).toDouble()},
                                        {"gl_lsj", 0}});
        // The reserved goods never hold stock, on a return as on a purchase.
        if (goods == reservedGoodsCode) continue;
        posted.append({ledgerId, goods, -baseQuantity, price, -baseQuantity});
    }

    for (const PostedLine& line : posted) {
        applyStockMovement(
            {line.goods, h.warehouseCode, line.quantity, line.quantity, 0, true, line.price, line.price});
        recalcStockLedger(QString::number(line.ledgerId), "0");
        const double average = weightedGoodsCost(line.goods, line.price);
        connection().exec(db::Statement("update jxc_goods set g_kc=?, g_cgpl=coalesce(g_cgpl,0)-1, g_pjjj=? "
                                        "where g_sn=?",
                                        {goodsStock(line.goods) + line.quantity, average, line.goods}));
    }

    writeLog("增加采购退货单" + number + "，共" + QString::number(posted.size()) + "种商品");
    refreshMonthTotals(h.warehouseCode, h.date);
}

} // namespace business
