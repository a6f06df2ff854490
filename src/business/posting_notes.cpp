/*
 * Posts and cancels the warehouse notes that receive purchased goods or issue sold ones, and
 * closes the part of a purchase or sale that will no longer be moved. Both sides run through the
 * same code, steered by a table of column names, signs and rights. A note moves physical stock and
 * the moved quantity of its source lines; cancelling it reverses both. Closing a remainder instead
 * marks it cancelled on the source lines and writes a checked return, which changes money and book
 * stock only. Source, note and return lines are linked through id2, and a note linked to a return
 * cannot be cancelled before that return.
 */
#include "business/posting_notes.h"

#include "business/documentkind.h"
#include "business/ledgers.h"
#include "business/numbering.h"
#include "business/oplog.h"
#include "business/posting_common.h"
#include "business/prompts.h"
#include "business/rights.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/stockledger.h"
#include "business/systemparams.h"
#include "business/uncheck_common.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace business {

namespace {

// Stored quantities keep six places: a difference below this is no difference.
constexpr double quantityTolerance = 0.0000005;

// The columns of one side: the note's own (from the catalogue), its source lines and the
// returns that close a source line's remainder.
struct NoteRules {
    // The three kinds are references into the document catalogue, so its entries must outlive the
    // static rule tables.
    const DocumentKind& note;
    const DocumentKind& source;
    const DocumentKind& returns;
    // Counted in the unit of the source line, and so the figure added to movedQuantity.
    const char* quantity;          // rk_sl: the note line's quantity in the source line's unit
    // The same goods in the base unit, in which stock is kept. A line of 2 boxes of 12 has
    // quantity 2 and base quantity 24.
    const char* baseQuantity;      // rk_zsl
    const char* sourceNumber;      // the note line's source document number
    const char* sourceQuantity;    // jh_sl
    // Together with cancelledQuantity it must not exceed sourceQuantity; checkNote enforces this
    // before it posts.
    const char* movedQuantity;     // jh_rksl: received or issued so far
    const char* cancelledQuantity; // jh_qxsl
    const char* movedDate;         // t_scrq
    // 1 for a receipt, -1 for an issue; cancelling uses the opposite. A negative sign also selects
    // the delivered flag that only sales lines have.
    double stockSign;              // the note's move of physical stock
    const char* module;            // rights of the side
    int otherCheckerRight;
    // Needed to close a remainder, because doing so writes a return that is checked at once.
    int returnCheckRight;
    int cancelRight;
    QString (*overTakenText)(const QString& source, const QString& goods);
    QString (*returnLinkText)(const QString& note, const QString& returnNumber);
};

// The prefix must be one the catalogue knows, since the result is dereferenced without a test.
const DocumentKind& kindOf(const char* prefix) {
    return *documentKind(prefix);
}

// Each table is built once, on the first call, and shared afterwards. The values are matched to
// NoteRules by position, so a new field needs its value at the same place in both tables.
const NoteRules& rulesOf(NoteSide side) {
    static const NoteRules receipt{kindOf("RK"),
                                   kindOf("CJ"),
                                   kindOf("CT"),
                                   "rk_sl",
                                   "rk_zsl",
                                   "j_sn",
                                   "jh_sl",
                                   "jh_rksl",
                                   "jh_qxsl",
                                   "t_scrq",
                                   1.0,
                                   "cggl",
                                   10,
                                   7,
                                   12,
                                   [](const QString& source, const QString& goods) {
                                       return "采购进货单【" + source + "】的商品【" + goods +
                                              "】\r\n\r\n已经完成入库或入库数量大于采购数量或已经取消入库，\r"
                                              "\n\r\n不能重复入库，请检查！";
                                   },
                                   [](const QString& note, const QString& returnNumber) {
                                       return "入库单：" + note +
                                              "，至少有一种商品做了取消入库，\r\n\r\n请先取消审核退货单：" +
                                              returnNumber + "，\r\n\r\n然后才能取消审核该入库单！";
                                   }};
    static const NoteRules issue{kindOf("CK"),
                                 kindOf("XS"),
                                 kindOf("XT"),
                                 "ck_sl",
                                 "ck_zsl",
                                 "gl_djh2",
                                 "ls_sl",
                                 "ls_cksl",
                                 "ls_qxsl",
                                 "t_jhrq",
                                 -1.0,
                                 "xsgl",
                                 11,
                                 8,
                                 13,
                                 [](const QString& source, const QString& goods) {
                                     return "商品销售单【" + source + "】的商品【" + goods +
                                            "】\r\n\r\n已经完成出库或出库数量大于销售数量或已经取消出库，\r\n"
                                            "\r\n不能重复出库，请检查！";
                                 },
                                 [](const QString& note, const QString& returnNumber) {
                                     return "出库单：" + note +
                                            "，至少有一种商品做了取消出库，\r\n\r\n请先取消审核顾客退货单：" +
                                            returnNumber + "，\r\n\r\n然后才能取消审核该出库单！";
                                 }};
    // Anything other than Receipt is treated as the issue side.
    return side == NoteSide::Receipt ? receipt : issue;
}

// The note's lines with their source lines (same id2 and goods), reserved goods left out, in
// line order: goods, quantity, base quantity, source line id.
db::ResultSet linesWithSources(const NoteRules& r, const QString& number) {
    // The column and table names are put into the text from the rules, while the number and the
    // reserved code are bound as values. A note line without a matching source line drops out of
    // the inner join, so it moves neither stock nor source quantity.
    return schema::database().select(db::Statement(
        QString("select n.g_sn, n.%1, n.%2, s.id from %3 n join %4 s on s.id2=n.id2 and s.g_sn=n.g_sn "
                "where n.gl_djh=? and n.g_sn<>? order by n.id")
            .arg(r.quantity, r.baseQuantity, r.note.lines, r.source.lines),
        {number, reservedGoodsCode}));
}

// What posting and cancelling need from a note's header. The date decides which month is
// refreshed, and the checker is compared again under the lock when cancelling.
struct NoteHeader {
    bool found = false;
    QString warehouse;
    QString date;
    QString checker;
};

// Finds only a header with status 1, so a pending note counts as not found. The date is cut to ten
// characters, which turns "2024-03-05 10:22" into "2024-03-05".
NoteHeader checkedHeader(const NoteRules& r, const QString& number) {
    const db::ResultSet row = schema::database().select(db::Statement(
        QString("select %1, %2, %3 from %4 where %5=? and %6=1 order by id limit 1")
            .arg(r.note.warehouse, r.note.date, r.note.checker, r.note.header, r.note.number, r.note.status),
        {number}));
    if (row.isEmpty()) return {};
    return {true, row.textAt(0, 0), row.textAt(0, 1).left(10), row.textAt(0, 2)};
}

void moveGoodsStock(const QString& goods, const QString& warehouse, double quantity) {
    // Only the physical quantity is given; the book quantity is 0, the mirror image of the
    // movements in writeRemainderReturn.
    applyStockMovement({goods, warehouse, quantity, 0, 0, false, 0, 0});
    schema::database().exec(
        db::Statement("update jxc_goods set g_kc=coalesce(g_kc, 0)+? where g_sn=?", {quantity, goods}));
}

void refreshMonth(const QString& warehouse, const QString& date) {
    // The note's own date selects the month, not today's: "2024-03-15" gives "2024-03".
    const QString month = date.left(7);
    ensureStockRows(month);
    updateMonthStockSnapshot(warehouse, month);
}

// Expects the header to be marked checked already, because checkedHeader looks for status 1, and a
// transaction held by the caller, because none is opened here.
void checkNote(const NoteRules& r, const QString& number) {
    StockTotalsScope totals;
    db::Connection& db = schema::database();
    // Looks for the first line that would take more than its source has left. With 10 ordered, 6
    // received and 1 cancelled, a line of 3 fits exactly and a line of 4 is refused. The tolerance
    // is subtracted so that rounding noise does not refuse an exact fit.
    const db::ResultSet over = db.select(db::Statement(
        QString("select s.%1, n.g_sn from %2 n join %3 s on s.id2=n.id2 and s.g_sn=n.g_sn where n.gl_djh=? "
                "and coalesce(s.%4, 0) < coalesce(s.%5, 0)+coalesce(s.%6, 0)+coalesce(n.%7, 0)-? "
                "order by n.id limit 1")
            .arg(r.source.lineNumber, r.note.lines, r.source.lines, r.sourceQuantity, r.movedQuantity,
                 r.cancelledQuantity, r.quantity),
        {number, quantityTolerance}));
    // Thrown before the first write, so one line over the limit stops the whole note.
    if (!over.isEmpty()) throw Refusal(r.overTakenText(over.textAt(0, 0), over.textAt(0, 1)));

    const NoteHeader header = checkedHeader(r, number);
    const QString today = todayText();
    const db::ResultSet lines = linesWithSources(r, number);
    for (int i = 0; i < lines.recordCount(); ++i) {
        // Stock moves by the base quantity, while the source line below is raised by the quantity
        // in its own unit: 2 boxes of 12 received add 24 to stock and 2 to the source line.
        moveGoodsStock(lines.textAt(i, 0), header.warehouse, r.stockSign * lines.valueAt(i, 2).toDouble());
        db.exec(db::Statement(QString("update %1 set %2=coalesce(%2, 0)+?, %3=? where id=?")
                                  .arg(r.source.lines, r.movedQuantity, r.movedDate),
                              {lines.valueAt(i, 1).toDouble(), today, lines.valueAt(i, 3)}));
        // Only for issues. The flag is set once the issued quantity reaches the sold one, so it
        // has to follow the update above that raises ls_cksl.
        if (r.stockSign < 0)
            db.exec(
                db::Statement("update jxc_lsxssp set ls_dhbz=1 where id=? and coalesce(ls_cksl, 0)>=ls_sl-?",
                              {lines.valueAt(i, 3), quantityTolerance}));
    }
    writeLog(r.note.logCheck + number + "，共" + QString::number(lines.recordCount()) + "种商品");
    // The month's snapshot comes after all movements, so that it includes them.
    refreshMonth(header.warehouse, header.date);
}

// The interactive way to cancel a note: right, existence, refusal reasons and the user's answer,
// in that order, so no question is asked about something that would be refused anyway. uncheckNote
// then repeats the decisive tests, as things may change while the question is open.
void uncheckFor(NoteSide side, const QString& number) {
    const NoteRules& r = rulesOf(side);
    // Cleared first, so every early return leaves it empty; "ok" appears only after uncheckNote
    // has succeeded.
    session().uncheckResult.clear();
    if (!uncheck::rightHeld(r.module, r.cancelRight, r.note.title)) return;
    // A number without a checked note is left alone.
    if (!checkedHeader(r, number).found) return;
    const QString refusal = noteUncheckRefusal(side, number);
    if (!refusal.isEmpty()) {
        prompts().refuse(refusal);
        return;
    }
    if (!uncheck::confirmedWith("您的操作将取消当前已审核的单据，确认吗？")) return;
    if (uncheckNote(side, number)) session().uncheckResult = "ok";
}

// The source document's parties, read before the transaction and copied to the return. Partner
// means the supplier on the purchase side and the customer on the sales side.
struct SourceHeader {
    QString warehouseCode;
    QString warehouseName;
    QString handlerCode;
    QString handlerName;
    QString partnerCode;
    QString partnerName;
    QString account;
};

// Returns false, leaving h as it was, when the document does not exist or is not checked. Missing
// master records only leave their names empty, thanks to the left joins.
bool readSource(NoteSide side, const QString& number, SourceHeader& h) {
    // Both statements list their columns in the same order, which lets one assignment fill
    // SourceHeader for either side.
    const QString sql =
        side == NoteSide::Receipt
            ? "select h.ck_sn, c.ck_name, h.u_sn, u.u_name, h.ghs_sn, p.ghs_name, h.j_kmmc from jxc_jhd h "
              "left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn "
              "left join jxc_ghsxx p on p.ghs_sn=h.ghs_sn where h.j_sn=? and h.j_status=1 order by h.id "
              "limit 1"
            : "select h.ck_sn, c.ck_name, h.u_sn, u.u_name, h.kh_sn, p.kh_name, h.ls_kmmc from jxc_lsxsd h "
              "left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn "
              "left join jxc_khxx p on p.kh_sn=h.kh_sn where h.gl_djh=? and h.ls_status=1 order by h.id "
              "limit 1";
    const db::ResultSet row = schema::database().select(db::Statement(sql, {number}));
    if (row.isEmpty()) return false;
    h = {row.textAt(0, 0), row.textAt(0, 1), row.textAt(0, 2), row.textAt(0, 3),
         row.textAt(0, 4), row.textAt(0, 5), row.textAt(0, 6)};
    return true;
}

// Line totals are rounded only when the system parameter asks for it; otherwise the full product
// is stored.
double totalRounded(double value) {
    return isOn(systemParams().cs_zjews) ? roundTotal(value) : value;
}

// The cancelled quantities, the return with its lines, money and stock; in the caller's
// transaction. Returns the return's number.
QString writeRemainderReturn(NoteSide side, const QString& number, const SourceHeader& source) {
    // Runs in fixed stages: read the open lines, mark them cancelled, write the return's lines and
    // header, post the money, then write ledger rows and book stock. A Refusal from any stage is
    // left to the caller, whose transaction then does not commit.
    const NoteRules& r = rulesOf(side);
    db::Connection& db = schema::database();
    const bool purchase = side == NoteSide::Receipt;
    const QString today = todayText();

    // Read now, inside the transaction: only what is still open is closed and returned.
    const db::ResultSet open = db.select(db::Statement(
        purchase
            ? QString("select id, g_sn, jh_sl-coalesce(jh_rksl, 0)-coalesce(jh_qxsl, 0), jh_dj, jh_taxdj, "
                      "jh_dzl, jh_tax, jh_zsl, jh_sl, a_name, dw_name, g_sptm, id2, "
                      "jh_sl-coalesce(jh_rksl, 0) from jxc_jhsp where j_sn=? and g_sn<>? and "
                      "jh_sl>coalesce(jh_rksl, 0)+coalesce(jh_qxsl, 0)+? order by id")
            : QString("select id, g_sn, ls_sl-coalesce(ls_cksl, 0)-coalesce(ls_qxsl, 0), ls_dj, ls_taxdj, "
                      "ls_dzl, ls_tax, g_zhxs, ls_lsj, a_name, dw_name, g_sptm, id2, "
                      "ls_sl-coalesce(ls_cksl, 0), ls_cbj from jxc_lsxssp where gl_djh=? and g_sn<>? "
                      "and ls_sl>coalesce(ls_cksl, 0)+coalesce(ls_qxsl, 0)+? order by id"),
        {number, reservedGoodsCode, quantityTolerance}));
    if (open.isEmpty())
        throw Refusal(
            "单据" + number +
            (purchase ? "已没有未入库的商品，不能取消入库！" : "已没有未出库的商品，不能取消出库！"));

    // The cancelled quantity is set, not added to. With 10 ordered, 6 received and 1 cancelled
    // before, column 13 is 4, so received and cancelled make 10; the return itself covers only the
    // 3 from column 2.
    for (int i = 0; i < open.recordCount(); ++i)
        db.exec(
            db::Statement(QString("update %1 set %2=? where id=?").arg(r.source.lines, r.cancelledQuantity),
                          {open.valueAt(i, 13).toDouble(), open.valueAt(i, 0)}));
    // Covers every line of the document, not only those just closed, and lifts negative cancelled
    // quantities to zero.
    db.exec(db::Statement(QString("update %1 set %2=0 where %3=? and %2<0")
                              .arg(r.source.lines, r.cancelledQuantity, r.source.lineNumber),
                          {number}));

    const QString returnNumber = takeNumber(numberTablesOf(r.returns), QString(), today, {});
    const QString note = "单据" + number + "取消出库";
    // The return is dated today but keeps the source's partner, handler, warehouse and account, so
    // money and book stock are corrected where the source document stands.
    DocumentHeader h;
    h.date = today;
    h.account = source.account;
    h.note = note;
    h.partnerType = purchase ? "ghs" : "kh";
    h.partnerCode = source.partnerCode;
    h.partnerName = source.partnerName;
    h.handlerCode = source.handlerCode;
    h.handlerName = source.handlerName;
    h.warehouseCode = source.warehouseCode;
    h.warehouseName = source.warehouseName;

    // Computed once and used twice: for the return's lines now, and for the ledger rows after the
    // header and money are written.
    struct ReturnLine {
        QString goods;
        double quantity, baseQuantity, price, taxPrice, discount, tax, total, amount, taxAmount;
        double factor, retail, cost, totalCost;
        QString lineOperator;
        // The source line's id2. noteUncheckRefusal finds the return through it.
        QVariant link;
    };
    QVector<ReturnLine> returned;
    double total = 0;
    for (int i = 0; i < open.recordCount(); ++i) {
        auto value = [&](int c) { return open.valueAt(i, c).toDouble(); };
        ReturnLine line;
        line.goods = open.textAt(i, 1);
        line.quantity = value(2);
        line.price = value(3);
        line.taxPrice = value(4);
        line.discount = value(5);
        line.tax = value(6);
        // The total uses the price with tax and the amount the price without it, both after
        // discount. Three units at 11.3 and 10 with discount 0.9 give 30.51 and 27.
        line.total = totalRounded(line.quantity * line.taxPrice * line.discount);
        line.amount = totalRounded(line.quantity * line.price * line.discount);
        line.taxAmount = totalRounded(line.quantity * line.price * line.tax / 100);
        if (purchase) {
            // A purchase line stores no factor, so it is derived from its quantities: 120 base
            // units for 10 ordered make 12. An ordered quantity of zero falls back to 1 and avoids
            // the division.
            line.factor = value(8) != 0 ? value(7) / value(8) : 1.0;
            line.retail = 0;
            line.cost = 0;
        } else {
            // A sales line carries its factor; a missing or zero one counts as 1.
            line.factor = value(7) != 0 ? value(7) : 1.0;
            line.retail = value(8);
            line.cost = value(14);
        }
        // Converts the open quantity for stock and ledger: 3 units with factor 12 are 36 base
        // units.
        line.baseQuantity = line.factor * line.quantity;
        line.totalCost = totalRounded(line.quantity * line.cost);
        line.lineOperator = open.textAt(i, 9);
        line.link = open.valueAt(i, 12);
        // Adds up the line totals as stored, so the header amount agrees with its lines even when
        // each line is rounded.
        total += line.total;
        returned.append(line);
        if (purchase)
            appendRow("jxc_thsp", {{"gl_djh", returnNumber},
                                   {"th_dj", line.price},
                                   {"th_sl", line.quantity},
                                   {"th_zje", line.total},
                                   {"g_sn", line.goods},
                                   {"a_name", line.lineOperator},
                                   {"th_je", line.amount},
                                   {"th_tax", line.tax},
                                   {"th_taxdj", line.taxPrice},
                                   {"th_taxje", line.taxAmount},
                                   {"th_zsl", line.baseQuantity},
                                   {"dw_name", open.valueAt(i, 10)},
                                   {"g_sptm", open.valueAt(i, 11)},
                                   {"th_dzl", line.discount},
                                   {"id2", line.link}});
        else
            appendRow("jxc_xsthsp", {{"gl_djh", returnNumber},
                                     {"th_dj", line.price},
                                     {"th_sl", line.quantity},
                                     {"th_zje", line.total},
                                     {"th_dzl", line.discount},
                                     {"th_zhje", line.total},
                                     {"g_sn", line.goods},
                                     {"a_name", line.lineOperator},
                                     {"th_je", line.amount},
                                     {"th_tax", line.tax},
                                     {"th_taxdj", line.taxPrice},
                                     {"th_taxje", line.taxAmount},
                                     {"th_zsl", line.baseQuantity},
                                     {"dw_name", open.valueAt(i, 10)},
                                     {"g_sptm", open.valueAt(i, 11)},
                                     {"th_lsj", line.retail},
                                     {"th_cbj", line.cost},
                                     {"th_zcb", line.totalCost},
                                     {"g_zhxs", line.factor},
                                     {"id2", line.link}});
    }

    const QString operatorName = session().a_name;
    // The return is stored as checked, so everything a check would post has to be done in this
    // function. Its payable amount is the negated total and nothing is paid, which leaves the
    // whole sum on the partner's account.
    QVector<ColumnValue> header{{"gl_djh", returnNumber},
                                {purchase ? "ghs_sn" : "kh_sn", source.partnerCode},
                                {"ck_sn", source.warehouseCode},
                                {purchase ? "th_thrq" : "th_xsrq", today},
                                {"th_yfje", -total},
                                {"th_sfje", 0},
                                {"u_sn", source.handlerCode},
                                {"th_note", note},
                                {"a_name", operatorName},
                                {"th_status", 1},
                                {"th_checker", operatorName},
                                {"th_chkrq", today},
                                {"th_fpno", ""},
                                {"th_fpje", 0},
                                {"th_jsfs", 1},
                                {"th_hkje", 0},
                                {"th_kmmc", source.account},
                                {"th_qk", 0}};
    appendRow(purchase ? "jxc_thd" : "jxc_xsthd", header);

    // The money is posted with the same negated total as the header, and with 0 as paid.
    postMoney(h, returnNumber, purchase ? "采购退货" : "顾客退货", 0, -total, purchase ? "CT" : "XS",
              purchase ? "采购退货单" : "顾客退货");

    int ledgerRows = 0;
    for (const ReturnLine& line : returned) {
        const GoodsInfo info = goodsInfo(line.goods);
        QVector<ColumnValue> row =
            ledgerColumns(purchase ? "ct" : "xt", returnNumber, h, line.goods, info.name, info, today);
        // Ledger prices are per base unit, so amounts are divided by the base quantity or prices
        // by the factor. An amount of 27 over 36 base units gives 0.75. A zero divisor yields a
        // price of 0 instead of a division by zero.
        const double perBase = line.baseQuantity != 0 ? 1.0 / line.baseQuantity : 0.0;
        const double perFactor = line.factor != 0 ? 1.0 / line.factor : 0.0;
        // Quantities and amounts are negative because the return takes back part of what the
        // source document entered.
        row += QVector<ColumnValue>{
            {"gl_sl", -line.baseQuantity}, {"gl_zje", -line.total}, {"gl_dzl", line.discount},
            {"a_name", line.lineOperator}, {"gl_fdmc", ""},         {"gl_tax", line.tax},
            {"gl_taxje", -line.taxAmount}, {"gl_je", -line.amount}, {"id2", line.link}};
        if (purchase)
            row += QVector<ColumnValue>{{"gl_dj", line.amount * perBase},
                                        {"gl_lr", 0},
                                        {"gl_sysl", -line.quantity},
                                        {"gl_lsj", 0},
                                        {"gl_taxdj", line.total * perBase}};
        else
            row += QVector<ColumnValue>{{"gl_dj", line.price * perFactor},
                                        {"gl_lr", line.totalCost - line.amount},
                                        {"gl_sysl", line.quantity},
                                        {"g_xlh", ""},
                                        {"t_ph", ""},
                                        {"gl_taxdj", line.taxPrice * perFactor},
                                        {"gl_lsj", line.retail * perFactor},
                                        {"gl_cbj", line.cost * perFactor},
                                        {"gl_zcb", -line.totalCost}};
        const qlonglong ledgerId = appendRow("jxc_goodslist", row);
        ++ledgerRows;
        // Only the book stock: the goods never moved, so physical stock stays as it is.
        if (purchase)
            applyStockMovement({line.goods, source.warehouseCode, 0, -line.baseQuantity, 0, false, 0, 0});
        else
            applyStockMovement(
                {line.goods, source.warehouseCode, 0, line.baseQuantity, -line.baseQuantity, false, 0, 0});
        // Starts from the row just written and follows its stock movement, for each line in turn.
        recalcStockLedger(ledgerId, false);
    }

    writeLog((purchase ? "增加采购退货单" : "增加顾客退货单") + returnNumber + "，共" +
             QString::number(ledgerRows) + "种商品");
    return returnNumber;
}

} // namespace

// Receipts raise physical stock and the received quantity of the purchase lines.
void checkReceiptNote(const QString& number) {
    checkNote(rulesOf(NoteSide::Receipt), number);
}

// Issues lower physical stock, raise the issued quantity of the sales lines and may set their
// delivered flag.
void checkIssueNote(const QString& number) {
    checkNote(rulesOf(NoteSide::Issue), number);
}

// Gives the reason why a checked note may not be cancelled, or an empty string when there is none.
// An unknown or unchecked note also gives an empty string, so callers test for the header
// themselves. It only reads, which lets it run before the question and again inside the
// transaction.
QString noteUncheckRefusal(NoteSide side, const QString& number) {
    const NoteRules& r = rulesOf(side);
    const NoteHeader header = checkedHeader(r, number);
    if (!header.found) return {};
    const QString checker = uncheck::checkerRefusal(number, header.checker, r.module, r.otherCheckerRight);
    if (!checker.isEmpty()) return checker;
    // Looks for a return line that shares an id2 with a line of the note. Lines whose id2 is null
    // or 0 are left out, since a zero is no link and would match unrelated returns.
    const QString linked = schema::getValue(db::Statement(
        QString("select t.gl_djh from %1 n join %2 t on t.id2=n.id2 where n.gl_djh=? and n.g_sn<>? and "
                "coalesce(n.id2, 0)<>0 order by n.id, t.id limit 1")
            .arg(r.note.lines, r.returns.lines),
        {number, reservedGoodsCode}));
    if (!linked.isEmpty()) return r.returnLinkText(number, linked);
    return {};
}

namespace {
// Every write of a note's cancel, inside its transaction.
void writeUncheck(const NoteRules& r, const QString& number, const NoteHeader& header);
} // namespace

// Returns true only after the commit; every other way out shows the user a reason and returns
// false. The tests made here before the transaction are repeated inside it.
bool uncheckNote(NoteSide side, const QString& number) {
    const NoteRules& r = rulesOf(side);
    const NoteHeader header = checkedHeader(r, number);
    // Asked about as checked: another program cancelled it while the question was open.
    if (!header.found) {
        prompts().refuse(uncheck::cancelledMeanwhileText(number));
        return false;
    }
    // Translates "ok" into an empty string, so that this lock can be tested like the other
    // refusals.
    const auto stocktakingLock = [&] {
        const QString lock = checkStocktakingAfter(number);
        return lock == "ok" ? QString() : lock;
    };
    if (const QString lock = stocktakingLock(); !lock.isEmpty()) {
        prompts().refuse(lock);
        return false;
    }

    db::Connection& db = schema::database();
    QString refused;
    {
        // Lives in an inner block so that a refused attempt has ended its transaction before the
        // message below is shown and waits for the user.
        db::Transaction tx(db);
        // Another program may have cancelled it (or closed a source line) since the question:
        // the checked header is locked and read again, and nothing changes when it is gone.
        db.exec(db::Statement(QString("update %1 set %2=1 where %3=? and %2=1 and coalesce(%4, '')=?")
                                  .arg(r.note.header, r.note.status, r.note.number, r.note.checker),
                              {number, header.checker}));
        // The update writes the value already there; its purpose is the lock and the count of
        // changed rows. The count has to be read directly after it, before another statement runs.
        // Zero means the note is no longer checked, or was checked again by someone else.
        refused =
            db.changes() == 0 ? uncheck::cancelledMeanwhileText(number) : noteUncheckRefusal(side, number);
        if (refused.isEmpty()) refused = stocktakingLock();
        // Reached only when no test objected, and the sole path that writes and commits.
        if (refused.isEmpty()) {
            StockTotalsScope totals;
            writeUncheck(r, number, header);
            totals.finish();
            tx.commit();
            return true;
        }
    }
    prompts().refuse(refused);
    return false;
}

namespace {

void writeUncheck(const NoteRules& r, const QString& number, const NoteHeader& header) {
    db::Connection& db = schema::database();
    // Pending headers with the same number have to go first, because the update at the end picks
    // the header by number alone.
    uncheck::deletePendingCopies(r.note.header, r.note.number, r.note.status, number);
    const db::ResultSet lines = linesWithSources(r, number);
    for (int i = 0; i < lines.recordCount(); ++i) {
        // The opposite sign to checkNote: cancelling a receipt of 24 base units takes 24 out,
        // cancelling an issue puts them back.
        moveGoodsStock(lines.textAt(i, 0), header.warehouse, -r.stockSign * lines.valueAt(i, 2).toDouble());
        const QVariant sourceLine = lines.valueAt(i, 3);
        db.exec(db::Statement(
            QString("update %1 set %2=coalesce(%2, 0)-? where id=?").arg(r.source.lines, r.movedQuantity),
            {lines.valueAt(i, 1).toDouble(), sourceLine}));
        if (r.stockSign < 0)
            db.exec(db::Statement("update jxc_lsxssp set ls_dhbz=0 where id=?", {sourceLine}));
        // Keeps the moved quantity from falling below zero when the source line held less than the
        // note now takes back.
        db.exec(db::Statement(
            QString("update %1 set %2=0 where id=? and %2<0").arg(r.source.lines, r.movedQuantity),
            {sourceLine}));
        // The date is cleared only when nothing remains moved. A source line with 5 received drops
        // to 2 after cancelling a note of 3 and keeps its date; cancelling a note of 5 empties it.
        // This relies on the two updates before it.
        db.exec(db::Statement(QString("update %1 set %2='' where id=? and %3<=0")
                                  .arg(r.source.lines, r.movedDate, r.movedQuantity),
                              {sourceLine}));
    }
    // Puts the header back to pending without check date or checker. Its warehouse and date were
    // read while it was still checked and are passed in for the refresh below.
    db.exec(
        db::Statement(QString("update %1 set %2=0, %3='', %4='' where %5=?")
                          .arg(r.note.header, r.note.status, r.note.checkDate, r.note.checker, r.note.number),
                      {number}));
    writeLog(r.note.logCancel + number);
    refreshMonth(header.warehouse, header.date);
}

} // namespace

// The outcome is not returned but left in session().uncheckResult.
void uncheckReceiptNote(const QString& number) {
    uncheckFor(NoteSide::Receipt, number);
}

void uncheckIssueNote(const QString& number) {
    uncheckFor(NoteSide::Issue, number);
}

// Closes everything still open on a checked purchase or sale and returns the number of the return
// written. An empty string means nothing was done, and the user has been told why.
QString cancelOpenRemainder(NoteSide side, const QString& number) {
    const NoteRules& r = rulesOf(side);
    const bool purchase = side == NoteSide::Receipt;
    if (!hasRight(r.module, r.returnCheckRight)) {
        prompts().refuse(purchase ? "您没有“采购退货审核”的权限，不能取消入库！"
                                  : "您没有“顾客退货审核”的权限，不能取消出库！");
        return {};
    }
    SourceHeader source;
    if (!readSource(side, number, source)) {
        prompts().refuse("单据" + number + "不存在或未审核，不能取消" + (purchase ? "入库！" : "出库！"));
        return {};
    }
    // No return exists yet whose lines could be examined, so the check is given the warehouse and
    // a query for the goods that are still open, with today as the date the return will carry.
    const QString lock = checkLaterStocktaking(
        number, todayText(), source.warehouseCode,
        db::Statement(QString("select g_sn from %1 where %2=? and %3>coalesce(%4, 0)+coalesce(%5, 0)")
                          .arg(r.source.lines, r.source.lineNumber, r.sourceQuantity, r.movedQuantity,
                               r.cancelledQuantity),
                      {number}));
    if (lock != "ok") {
        prompts().refuse(lock);
        return {};
    }
    // A Refusal leaves the try block before the commit, and only then is its message shown. Only
    // Refusal is caught; other exceptions go on to the caller.
    try {
        db::Transaction tx(schema::database());
        StockTotalsScope totals;
        const QString returnNumber = writeRemainderReturn(side, number, source);
        totals.finish();
        tx.commit();
        return returnNumber;
    } catch (const Refusal& refused) {
        prompts().refuse(refused.message());
        return {};
    }
}

} // namespace business
