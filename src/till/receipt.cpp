/*
 * Turns a stored till sale or return into a receipt, and reads and writes the settings row that
 * steers it. printReceipt has layReceipt fill a Receipt from the database, then previews it or
 * prints it. layReceipt takes its few settings straight from jxc_posprint rather than through
 * readReceiptSettings, then reads the sale, its member and its goods lines, and hands them to the
 * report as named variables and one dataset.
 */
#include "till/receipt.h"

#include "business/rounding.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "platform/db/valuetext.h"
#include "platform/report/error.h"
#include "schema/datamodule.h"

namespace till {

namespace {

// The order matters: readReceiptSettings picks values by position and saveReceiptSettings binds
// its sixteen values in this same order, so a column added or moved here needs the same change in
// both.
const char* const settingsColumns =
    "pp_zjdy, pp_dkqx, pp_zdqz, pp_dyfs, pp_dyj, pp_kd, pp_bt1, pp_bt2, pp_jz1, pp_jz2, pp_khs, pp_fs, "
    "pp_xfjf, pp_fkfs, pp_jedx, pp_bzxx";

} // namespace

ReceiptSettings readReceiptSettings() {
    const db::ResultSet row = schema::database().select(
        db::Statement(QString("select %1 from jxc_posprint order by id limit 1").arg(settingsColumns)));
    ReceiptSettings settings;
    if (row.isEmpty()) return settings;
    const auto text = [&](int column) { return row.textAt(0, column); };
    const auto on = [&](int column) { return business::isOn(text(column)); };
    settings.printAfterCheckout = on(0);
    settings.openDrawer = on(1);
    settings.cutPaper = on(2);
    // toInt gives 0 for empty or non-numeric text, so a blank column reads as print mode 0, and
    // likewise as printer 0 below.
    settings.printMode = text(3).toInt();
    settings.printer = text(4).toInt();
    // An empty width is the 80 mm receipt, as any value but "0" is.
    settings.paperWidth = text(5) == "0" ? 0 : 1;
    settings.title1 = text(6);
    settings.title2 = text(7);
    settings.footer1 = text(8);
    settings.footer2 = text(9);
    settings.blankLines = text(10);
    settings.copies = text(11);
    settings.memberPoints = on(12);
    settings.paymentKinds = on(13);
    settings.amountInWords = on(14);
    settings.preview = on(15);
    return settings;
}

void saveReceiptSettings(const ReceiptSettings& s) {
    db::Connection& database = schema::database();
    // The delete and the insert belong together: on its own, the delete followed by a failing
    // insert would leave the till without its settings row.
    db::Transaction tx(database);
    database.exec(db::Statement("delete from jxc_posprint"));
    const QString blankLines = s.blankLines.trimmed().isEmpty() ? QString("5") : s.blankLines.trimmed();
    database.exec(db::Statement(
        QString("insert into jxc_posprint (%1) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(settingsColumns),
        {int(s.printAfterCheckout), int(s.openDrawer), int(s.cutPaper), s.printMode, s.printer, s.paperWidth,
         s.title1.trimmed(), s.title2.trimmed(), s.footer1.trimmed(), s.footer2.trimmed(), blankLines,
         s.copies.trimmed(), int(s.memberPoints), int(s.paymentKinds), int(s.amountInWords),
         int(s.preview)}));
    tx.commit();
}

QString receiptTemplate(const QString& paperWidth) {
    return paperWidth.trimmed() == "0" ? QString("posxp58.fr3") : QString("posxp.fr3");
}

QString paymentText(double cash, double storedValue, double bankCard, double voucher, double wechat,
                    double alipay) {
    const std::pair<double, const char*> kinds[] = {{cash, "现金结账"},       {storedValue, "储值卡结账"},
                                                    {bankCard, "银行卡结账"}, {voucher, "代金券结账"},
                                                    {wechat, "微信结账"},     {alipay, "支付宝结账"}};
    QString text;
    // The first positive amount sets its own text and a further one replaces it: cash 50 and
    // WeChat 30 give 现金结账, then 联合结账. Amounts of zero or less are passed over, so the negated
    // amounts of a return would give an empty text; that is why layReceipt takes a return's text
    // from its code.
    for (const auto& [amount, own] : kinds)
        if (amount > 0) text = text.isEmpty() ? QString(own) : QString("联合结账");
    return text;
}

QString paymentTextOfCode(const QString& code) {
    const QString trimmed = code.trimmed();
    if (trimmed == "1") return "现金结账";
    if (trimmed == "2") return "储值卡结账";
    if (trimmed == "3") return "银行卡结账";
    if (trimmed == "4") return "代金券结账";
    if (trimmed == "5") return "联合结账";
    // A code outside 1 to 5 is shown as stored, without its outer spaces.
    return trimmed;
}

void layReceipt(Receipt& receipt, const QString& number, bool returnReceipt) {
    db::Connection& database = schema::database();
    const db::ResultSet printer = database.select(
        db::Statement("select pp_kd, pp_bt1, pp_bt2, pp_jz1, pp_jz2, pp_bzxx from jxc_posprint order by id "
                      "limit 1"));
    const auto setting = [&](int column) {
        // With no settings row each setting reads as empty text, which gives the 80 mm template
        // and blank titles and footers.
        return printer.isEmpty() ? QString() : printer.textAt(0, column);
    };
    report::Report& report = receipt.report;
    report.loadTemplate(receiptTemplate(setting(0)));
    receipt.preview = business::isOn(setting(5));
    const auto set = [&](const char* name, const QString& value) {
        report.setVariable(name, report::quoted(value));
    };
    set("bt1", setting(1));
    set("bt2", setting(2));
    set("jz1", setting(3));
    set("jz2", setting(4));

    // Should a number have several headers, the one with the lowest id is used.
    const db::ResultSet sale = database.select(db::Statement(
        "select h.pos_xsrq, k.kh_name, h.pos_yfje, h.pos_sfje, h.pos_zlje, h.pos_mlje, h.pos_xj, h.pos_czk, "
        "h.pos_yhk, h.pos_djq, h.pos_wxje, h.pos_zfbje, u.u_name, h.pos_bcjf, h.pos_zjf, h.pos_note, "
        "h.hy_sn, h.pos_zffs from jxc_posxsd h left join jxc_khxx k on k.kh_sn = h.kh_sn "
        "left join jxc_user u on u.u_sn = h.u_sn where h.gl_djh = ? order by h.id limit 1",
        {number}));
    // Columns are found by name, so the select can be reordered, but a renamed column must be
    // renamed in the calls below too. Without a sale row the text is empty and amount gives 0.
    const auto text = [&](const char* column) {
        return sale.isEmpty() ? QString() : sale.textAt(0, sale.columnIndex(column));
    };
    const auto amount = [&](const char* column) { return text(column).toDouble(); };
    // A sale gets its change added back: pos_sfje 95.50 and pos_zlje 4.50 show as 100. A return
    // shows pos_sfje alone. The test is the number's prefix XT, not returnReceipt.
    const double paid =
        number.startsWith("XT") ? amount("pos_sfje") : amount("pos_sfje") + amount("pos_zlje");
    // The sum over the six payment kinds, negative for a return because its amounts are stored
    // negated. Like paid, it is rounded to six places when set, so that 0.1 + 0.2 shows as 0.3
    // without a binary remainder.
    const double tendered = amount("pos_xj") + amount("pos_czk") + amount("pos_yhk") + amount("pos_djq") +
                            amount("pos_wxje") + amount("pos_zfbje");
    // The sale's own hy_sn decides, not a hit in jxc_hyxx: if the member's record is gone, the
    // points kept with the sale still show while the card fields stay blank.
    const bool member = !text("hy_sn").isEmpty();
    set("jhDate", text("pos_xsrq"));
    set("khName", text("kh_name"));
    set("yfje", text("pos_yfje"));
    set("sfje", sale.isEmpty() ? QString() : db::plainNumber(business::roundTo(paid, 6)));
    set("mlje", text("pos_mlje"));
    set("fkje", sale.isEmpty() ? QString() : db::plainNumber(business::roundTo(tendered, 6)));
    set("zlje", amount("pos_zlje") > 0 ? text("pos_zlje") : QString());
    set("zffs", returnReceipt ? paymentTextOfCode(text("pos_zffs"))
                              : paymentText(amount("pos_xj"), amount("pos_czk"), amount("pos_yhk"),
                                            amount("pos_djq"), amount("pos_wxje"), amount("pos_zfbje")));
    set("uName", text("u_name"));
    set("bcjf", member ? text("pos_bcjf") : QString());
    set("zjf", member ? text("pos_zjf") : QString());
    set("Note", text("pos_note"));

    // Set below even when no member is found, so these variables are then empty rather than
    // undefined.
    QString card, balance, points, phone, mobile;
    if (member) {
        const db::ResultSet found = database.select(db::Statement(
            "select hy_bh, hy_zhje, hy_jf, hy_tele, hy_mobile from jxc_hyxx where hy_sn = ? order by id "
            "limit 1",
            {text("hy_sn")}));
        if (!found.isEmpty()) {
            card = found.textAt(0, 0);
            balance = found.textAt(0, 1);
            points = found.textAt(0, 2);
            phone = found.textAt(0, 3);
            mobile = found.textAt(0, 4);
        }
    }
    set("hybh", card);
    set("hyye", balance);
    set("hyjf", points);
    set("hytele", phone);
    set("hymobile", mobile);

    // Both parts of the name are coalesced because joining text to a null gives null, and a line
    // without t_zp would lose its goods name. The rows are kept in the receipt, not in a local,
    // since the report bound to them is printed after this function has returned.
    receipt.lines = database.select(db::Statement(
        "select l.*, g.g_sccs, g.gg_name, g.color_name, coalesce(g.g_name, '') || coalesce(l.t_zp, '') as "
        "g_name from jxc_posxssp l left join jxc_goods g on g.g_sn = l.g_sn where l.gl_djh = ? order by l.id",
        {number}));
    report.bindDataset("frxDBDataset1", receipt.lines);
}

void printReceipt(const QString& number, int copies, bool returnReceipt) {
    Receipt receipt;
    layReceipt(receipt, number, returnReceipt);
    // A preview ignores copies, and its errors reach the caller unchanged because it runs outside
    // the try.
    if (receipt.preview) {
        receipt.report.showPreview();
        return;
    }
    // The receipt is laid out once and the same report printed for each copy; copies of 0 or less
    // prints nothing. An error ends the loop, with the copies before it already sent.
    try {
        for (int copy = 0; copy < copies; ++copy)
            receipt.report.print(report::PrintMode::WithoutDialog);
    } catch (const report::ReportError& error) {
        // The cashier is told where the receipt printer is chosen.
        if (QString::fromStdString(error.what()) != noPrinter) throw;
        throw report::ReportError(noPrinter + noPrinterHint);
    }
}

} // namespace till
