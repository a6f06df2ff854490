/*
 * Settles the gap between the amount due and the amount paid by changing the stored lines of a
 * purchase or sales document. Both entry points hand their column set to one balancing step, which
 * reads cs_xsjgts: "1" writes a single difference line, "0" spreads the gap over the goods lines
 * and rewrites the header, and other values change nothing. The lines must be stored under the
 * number beforehand, as the spread reads them back from the database. No transaction is opened
 * here, so the separate updates hold together only through the caller's.
 */
#include "business/discountspread.h"

#include "business/combos.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "platform/db/valuetext.h"
#include "schema/datamodule.h"

#include <QStringList>
#include <vector>

namespace business {

namespace {

// The columns of one kind of document, constants only.
struct DocumentColumns {
    const char* lines;
    const char* lineNumber;
    const char* quantity;
    const char* amount;    // with tax
    const char* netAmount; // without tax
    const char* taxRate;   // percent
    const char* taxPrice;
    const char* price;
    const char* tax;
    const char* header;
    const char* headerNumber;
    const char* due;
    const char* paid;
    // Picks the sales insert for the difference line, and makes the spread read the discount rate
    // and the gift mark as well.
    bool sales;
};

// Initialised by position, so the values must keep the order of the fields; two swapped names
// would still compile and write to the wrong column.
const DocumentColumns purchase{"jxc_jhsp", "j_sn",     "jh_sl",   "jh_zje", "jh_je",  "jh_tax", "jh_taxdj",
                               "jh_dj",    "jh_taxje", "jxc_jhd", "j_sn",   "j_yfje", "j_sfje", false};
const DocumentColumns sales{"jxc_lsxssp", "gl_djh",   "ls_sl",     "ls_zje", "ls_je",   "ls_tax",  "ls_taxdj",
                            "ls_dj",      "ls_taxje", "jxc_lsxsd", "gl_djh", "ls_yfje", "ls_sfje", true};

// The difference is paid less due: paying 97 on 100 stores -3 on a line whose quantity and price
// are zero.
void writeDifferenceLine(const DocumentColumns& document, const QString& number, double difference) {
    db::Connection& db = schema::database();
    const db::ResultSet existing =
        db.select(db::Statement(QString("select id from %1 where %2=? and g_sn=? order by id limit 1")
                                    .arg(document.lines, document.lineNumber),
                                {number, reservedGoodsCode}));
    // A second call for the same number overwrites the amounts of the first reserved line instead
    // of adding another.
    if (!existing.isEmpty()) {
        db.exec(db::Statement(QString("update %1 set %2=?, %3=? where id=?")
                                  .arg(document.lines, document.amount, document.netAmount),
                              {difference, difference, existing.valueAt(0, 0)}));
        return;
    }
    if (document.sales) {
        db.exec(db::Statement(
            "insert into jxc_lsxssp (gl_djh, ls_dj, ls_sl, ls_zje, g_sn, a_name, ls_dzl, ls_zhje, t_zp, "
            "ghs_sn, "
            "t_ph, gl_djh2, ls_je, ls_tax, ls_taxdj, ls_taxje, ls_cksl, ls_lsj, ls_cbj, ls_zcb, ls_zsl, "
            "g_zhxs, "
            "dw_name, g_sptm) values (?, 0, 0, ?, ?, ?, 1, 0, '', ?, '', '', ?, 0, 0, 0, 0, 0, 0, 0, 0, 1, "
            "'', '')",
            {number, difference, reservedGoodsCode, session().a_name, getDefaultSupplierCode(), difference}));
    } else {
        db.exec(
            db::Statement("insert into jxc_jhsp (j_sn, jh_dj, jh_sl, jh_zje, g_sn, a_name, jh_je, jh_tax, "
                          "jh_taxdj, jh_taxje, jh_rksl, jh_zsl, jh_dzl, dw_name, g_sptm) "
                          "values (?, 0, 0, ?, ?, ?, ?, 0, 0, 0, 0, 0, 1, '', '')",
                          {number, difference, reservedGoodsCode, session().a_name, difference}));
    }
}

struct Line {
    QVariant id;
    double quantity = 0;
    double amount = 0;
    double netAmount = 0;
    double taxRate = 0;
    double taxPrice = 0;
    double price = 0;
    double tax = 0;
    double discountRate = 1;
    bool takesPart = false;
    bool changed = false;
};

// Rounds to the stored precision before comparing, so floating-point noise alone does not mark a
// line. The flag is set but not cleared here, and so gathers the changes of all rounds.
void setIfDifferent(double& field, double value, bool& changed) {
    value = db::roundToStorage(value);
    if (field != value) {
        field = value;
        changed = true;
    }
}

// Takes equal shares off the participating lines, round by round, until at most 0.4 is left. Take
// due 103, paid 93, lines of 100 and 3, and amounts with two places: the share of 5 fits only the
// first line and leaves 95 and 3. The remainder of 5 then gives shares of 2.5, leaving 92.5 and
// 0.5, which sum to 93.
void spreadOverLines(const DocumentColumns& document, const QString& number, double paid, double due) {
    db::Connection& db = schema::database();
    QStringList columns{"id",
                        "g_sn",
                        document.quantity,
                        document.amount,
                        document.netAmount,
                        document.taxRate,
                        document.taxPrice,
                        document.price,
                        document.tax};
    // Appended last, so they become columns 9 and 10 and the positions before them are the same
    // for both kinds.
    if (document.sales)
        columns << "ls_dzl"
                << "t_zp";
    const db::ResultSet stored =
        db.select(db::Statement(QString("select %1 from %2 where %3=? order by id")
                                    .arg(columns.join(", "), document.lines, document.lineNumber),
                                {number}));

    std::vector<Line> lines(stored.recordCount());
    int taking = 0;
    for (int row = 0; row < stored.recordCount(); ++row) {
        Line& line = lines[row];
        line.id = stored.valueAt(row, 0);
        line.quantity = stored.valueAt(row, 2).toDouble();
        line.amount = stored.valueAt(row, 3).toDouble();
        line.netAmount = stored.valueAt(row, 4).toDouble();
        line.taxRate = stored.valueAt(row, 5).toDouble();
        line.taxPrice = stored.valueAt(row, 6).toDouble();
        line.price = stored.valueAt(row, 7).toDouble();
        line.tax = stored.valueAt(row, 8).toDouble();
        // The sales test must come first, since the purchase select has no column 10.
        const bool gift = document.sales && !stored.textAt(row, 10).isEmpty();
        if (document.sales) line.discountRate = stored.valueAt(row, 9).toDouble();
        line.takesPart = line.quantity > 0 && !gift && stored.textAt(row, 1) != reservedGoodsCode;
        if (line.takesPart) ++taking;
    }
    // With no participating line there is nothing to divide the remainder by; lines and header
    // both stay as they are.
    if (taking == 0) return;

    // Stands as the header's new amount when the loop changes nothing, for example when the gap is
    // 0.4 or less.
    double total = due;
    double remainder = due - paid;
    while (remainder > 0.4) {
        const double share = roundAmount(remainder / taking);
        // A share that rounds to nothing, or that no line is large enough to give, would leave the
        // remainder as it is for ever: what is left stays in the difference.
        if (share <= 0) break;
        bool took = false;
        for (Line& line : lines)
            if (line.takesPart && line.amount >= share) {
                setIfDifferent(line.amount, line.amount - share, line.changed);
                took = true;
            }
        if (!took) break;
        for (Line& line : lines) {
            if (!line.takesPart) continue;
            // A sales price is stored before discount: an amount of 90 for 10 units at rate 0.9 is
            // divided by 9 and gives 10.
            const double divisor = document.sales ? line.discountRate * line.quantity : line.quantity;
            // Without a usable discount rate the prices cannot be derived from the amount; keep them.
            if (divisor == 0) continue;
            // The price with tax comes first because the net price is derived from it: 113 for 10
            // units at 13 percent gives 11.3, then 10.
            setIfDifferent(line.taxPrice, roundTo(line.amount / divisor, 3), line.changed);
            setIfDifferent(line.price, roundTo(line.taxPrice / (1 + line.taxRate / 100), 3), line.changed);
        }
        total = 0;
        for (Line& line : lines) {
            if (line.quantity > 0) {
                setIfDifferent(line.netAmount, line.price * line.quantity, line.changed);
                setIfDifferent(line.tax, line.amount - line.price * line.quantity, line.changed);
            }
            // Lines that take no part count too, so from the first round on the remainder is the
            // actual line total less paid, no longer due less paid.
            total += line.amount;
        }
        total = db::roundToStorage(total);
        remainder = total - paid;
    }

    const QString update = QString("update %1 set %2=?, %3=?, %4=?, %5=?, %6=? where id=?")
                               .arg(document.lines, document.amount, document.taxPrice, document.price,
                                    document.netAmount, document.tax);
    // The values are bound in the order of the columns in the update text above; lines that kept
    // their figures are not written.
    for (const Line& line : lines)
        if (line.changed)
            db.exec(db::Statement(
                update, {line.amount, line.taxPrice, line.price, line.netAmount, line.tax, line.id}));
    db.exec(db::Statement(QString("update %1 set %2=?, %3=? where %4=?")
                              .arg(document.header, document.due, document.paid, document.headerNumber),
                          {total, total, number}));
}

void balance(const DocumentColumns& document, const QString& number, double paid, double due) {
    const QString mode = systemParams().cs_xsjgts;
    if (mode == "1")
        writeDifferenceLine(document, number, paid - due);
    else if (mode == "0")
        spreadOverLines(document, number, paid, due);
}

} // namespace

void spreadPurchaseDiscount(const QString& number, double paid, double due) {
    balance(purchase, number, paid, due);
}

void spreadSalesDiscount(const QString& number, double received, double due) {
    balance(sales, number, received, due);
}

} // namespace business
