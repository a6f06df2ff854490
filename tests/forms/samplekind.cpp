/*
 * Supplies a complete loss document for the form tests: a description of its tables, rights and
 * texts, the routines that post and cancel it, and an entry form. Posting takes each line's
 * quantity out of stock and cancelling puts it back, both through the same line query and stock
 * update. That query returns lines only while the header is marked as checked, so the status has
 * to be set before posting and cleared after the lines are read in a cancel. The form adds its own
 * entry checks, a stock warning and barcode entry.
 */
#include "samplekind.h"
#include "business/oplog.h"

#include "business/posting_common.h"
#include "business/rights.h"
#include "business/session.h"
#include "platform/db/transaction.h"
#include "platform/ui/combo.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QComboBox>

namespace sample {

namespace {

// Columns are goods, quantity and warehouse, in the order the callers index them. A pending or
// unknown document gives no rows, so nothing is moved for it.
db::ResultSet linesOf(const QString& number) {
    return schema::database().select(
        db::Statement("select l.g_sn, l.bs_sl, h.ck_sn from jxc_bssp l join jxc_bsd h on h.gl_djh=l.gl_djh "
                      "where l.gl_djh=? and h.bs_status=1 order by l.id",
                      {number}));
}

// Adds a signed change to both stock figures, so they keep their distance. It is an update only: a
// goods and warehouse pair without a row is not created.
void moveStock(const QString& goods, const QString& warehouse, double change) {
    schema::database().exec(
        db::Statement("update jxc_kcsp set kc_sl=kc_sl+?, kc_zsl=kc_zsl+? where g_sn=? and ck_sn=?",
                      {change, change, goods, warehouse}));
}

} // namespace

const business::DocumentKind& lossKind() {
    // Built once, at the first call, and kept for the life of the program, so callers may hold the
    // reference.
    static const business::DocumentKind kind = [] {
        business::DocumentKind k;
        k.prefix = "BS";
        k.title = "商品报损单";
        k.header = "jxc_bsd";
        k.lines = "jxc_bssp";
        k.number = "gl_djh";
        k.lineNumber = "gl_djh";
        k.status = "bs_status";
        k.date = "bs_bsrq";
        k.checker = "bs_checker";
        k.checkDate = "bs_chkrq";
        k.operatorName = "a_name";
        k.warehouse = "ck_sn";
        k.quantity = "bs_sl";
        k.stockFlag = "bs";
        k.rightModule = "kcgl";
        k.entryRight = 3;
        k.checkRight = 10;
        k.cancelRight = 14;
        k.deleteRight = business::noRightNeeded;
        k.printRight = 7;
        k.templateWithCost = "bsd.fr3";
        k.logSavePending = "增加未审核商品报损单";
        k.logCheck = "审核商品报损单：";
        k.logCancel = "取消审核商品报损单：";
        k.logDelete = "删除商品报损单：";
        k.movesStock = true;
        // Only the function addresses are stored here. Both routines call lossKind() themselves,
        // which works because they run after this initialiser has finished.
        k.post = postLoss;
        k.cancel = cancelLoss;
        return k;
    }();
    return kind;
}

// Checks and moves line by line, so repeated goods are measured against what is left: with 5 in
// stock, two lines of 3 leave 2 after the first and refuse the second. It opens no transaction of
// its own, so undoing the lines already moved is up to the caller's.
void postLoss(const QString& number) {
    const db::ResultSet lines = linesOf(number);
    for (int i = 0; i < lines.recordCount(); ++i) {
        const QString goods = lines.textAt(i, 0);
        const QString warehouse = lines.textAt(i, 2);
        const db::ResultSet stock = schema::database().select(
            db::Statement("select kc_zsl from jxc_kcsp where g_sn=? and ck_sn=?", {goods, warehouse}));
        // Goods with no stock row in this warehouse are refused just like goods with too little.
        if (stock.isEmpty() || stock.valueAt(0, 0).toDouble() < lines.valueAt(i, 1).toDouble())
            throw business::Refusal("商品“" + goods + "”库存不足，不能报损！");
        moveStock(goods, warehouse, -lines.valueAt(i, 1).toDouble());
    }
    business::writeLog(lossKind().logCheck + number);
}

void cancelLoss(const QString& number) {
    // Asked before the transaction starts, so none is open while the user decides. On "no" the
    // session's uncheckResult is left as it was.
    if (!ui::askYesNo("您确定要取消审核报损单“" + number + "”吗？")) return;
    db::Transaction tx(schema::database());
    // Must be read before the status is cleared below, because linesOf finds only checked
    // documents.
    const db::ResultSet lines = linesOf(number);
    for (int i = 0; i < lines.recordCount(); ++i)
        moveStock(lines.textAt(i, 0), lines.textAt(i, 2), lines.valueAt(i, 1).toDouble());
    schema::database().exec(db::Statement(
        "update jxc_bsd set bs_status=0, bs_checker='', bs_chkrq='' where gl_djh=? and bs_status=1",
        {number}));
    business::writeLog(lossKind().logCancel + number);
    tx.commit();
    // Set after the commit, so an exception on the way never reports "ok".
    business::session().uncheckResult = "ok";
}

TF_SampleLoss::TF_SampleLoss()
    : forms::DocumentForm(lossKind(),
                          {.caption = "商品报损",
                           .entryTab = "报损单",
                           .pendingTab = "待审核报损单",
                           .queryTab = "报损查询",
                           .noLines = "没有报损商品，不能保存！",
                           .directCheckQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                                  "（审核后可在“报损查询”中取消审核）",
                           .pendingQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n"
                                              "（可在“待审核报损单”中修改并审核）",
                           .pendingListTemplate = "bsdsh.fr3",
                           .billsTemplate = "bsdjb.fr3",
                           .summaryTemplate = "bshzb.fr3",
                           .detailsTemplate = "bsmxb.fr3"},
                          {.note = "bs_note",
                           .warehouses = {"ck_sn"},
                           .lineQuantity = "bs_sl",
                           .linePrice = "bs_dj",
                           .lineAmount = "bs_zje",
                           .handlerRole = "u_kc"}) {
    setObjectName("TF_SampleLoss");
    setBarcodePanelOffered(true);
    using forms::ColumnFormat;
    using forms::PriceTag;
    // Specs shared by several grids. Price and amount both carry the cost price tag, so the amount
    // cannot give away a hidden cost. number and count show the same column, but count adds a
    // record footer for the lists that have one row per document.
    const forms::ColumnSpec goods{"g_sn", "商品编号"}, name{"g_name", "商品名称"},
        number{"gl_djh", "单据编号"}, date{"bs_bsrq", "报损日期"},
        quantity{"bs_sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
        price{"bs_dj", "成本价", ColumnFormat::Money, PriceTag::CostPrice},
        amount{"bs_zje", "金额", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
        count{"gl_djh", "单据编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        header[] = {{"ck_name", "仓库"}, {"u_name", "经办人"}, {"bs_note", "备注"}};
    setGridColumns(
        {.lines = {goods, name, quantity, price, amount},
         .pending = {count, date, header[0], header[1], header[2]},
         .bills = {count, date, header[0], header[1], {"bs_checker", "审核人"}, {"bs_chkrq", "审核日期"}},
         .billLines = {goods, name, quantity, price, amount},
         .summary = {goods, name, {"gg_name", "规格型号"}, quantity, amount},
         .summaryLines = {number, date, quantity, amount},
         .details = {number, date, goods, name, quantity, amount}});
}

// Returns the first reason found, the handler before the warehouse; an empty string lets the entry
// go on.
QString TF_SampleLoss::entryRefusal() {
    if (comUser->currentIndex() < 0) return "经办人不能为空！";
    if (comCk->currentIndex() < 0) return "仓库不能为空！";
    return QString();
}

// Sums the quantities per goods, so two lines of 3 against a stock of 5 are reported although each
// would fit alone. The left join with coalesce treats a missing stock row as 0, and max() takes
// the stock figure once per group, however many lines repeat it. The warehouse comes from the
// form's box. Only the first goods code is named.
QString TF_SampleLoss::negativeStockText(const QString& number) {
    const db::ResultSet short_ = schema::database().select(db::Statement(
        "select l.g_sn from jxc_bssp l left join jxc_kcsp k on k.g_sn=l.g_sn and k.ck_sn=? "
        "where l.gl_djh=? group by l.g_sn having sum(l.bs_sl) > max(coalesce(k.kc_zsl, 0)) order by l.g_sn",
        {ui::comboCode(comCk), number}));
    if (short_.isEmpty()) return QString();
    return "该单据中至少一种商品库存不足，\r\n\r\n“" + short_.textAt(0, 0) +
           "”：报损将会出现负库存，是否继续？";
}

// Accepts a goods code or a barcode; if several goods match, the one with the lowest id is taken.
// Returns 0 after telling the user that nothing matches, otherwise what insertLine returns.
qlonglong TF_SampleLoss::addBarcodeLine(const QString& code) {
    const db::ResultSet goods = schema::database().select(db::Statement(
        "select g_sn, g_pjjj from jxc_goods where g_sn=? or g_sptm=? order by id limit 1", {code, code}));
    if (goods.isEmpty()) {
        ui::showRefusal("没有该商品！");
        return 0;
    }
    const double cost = goods.valueAt(0, 1).toDouble();
    // The quantity is 1, so the amount equals the cost. The column names come from the set given
    // to the constructor.
    return insertLine({{"g_sn", goods.textAt(0, 0)},
                       {columns().lineQuantity, 1.0},
                       {columns().linePrice, cost},
                       {columns().lineAmount, cost}});
}

} // namespace sample
