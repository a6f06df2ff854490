/*
 * Builds the database rows a test needs to check and cancel a document of a given kind between two
 * neighbours. SetUp prepares goods and stock rows, earlier() brings the stock in, the builder
 * found in fixtures() writes the pending document, checked() or postedByItsForm() posts it, and
 * later() adds a movement after it. The steps share the test's database and prompts, and they
 * build on each other: several builders write amounts that fit just the quantities earlier()
 * bought. Builders that need a source document write and check that one themselves.
 */
#pragma once

#include "business/checksequence.h"
#include "business/documentkind.h"
#include "business/session.h"
#include "uncheckroundtrip.h"

#include <QMap>
#include <initializer_list>
#include <utility>

// The workshop of the round trip over every kind: its goods, stock rows, neighbouring documents
// and one pending document of each kind of the catalogue that has a check and a cancel.

namespace catalogue_testing {

using uncheck_testing::RoundTripTest;

// W1 is where the goods are bought and where the pending documents work. W2 gets stock rows in
// SetUp and is otherwise written by transfer() alone, as the receiving warehouse.
const char* const W1 = "100001";
const char* const W2 = "100002";
// Lies between the earlier document of 03-02 and the later one of 03-08. Document numbers carry
// the same date, as in DB24030510001, so a change here has to go along with the numbers the tests
// pass in.
const char* const day = "2024-03-05";
// The date of the source documents that some builders check first: after the opening stock has
// come in, and before the pending document that refers to them.
const char* const dayBefore = "2024-03-04";

using Values = std::initializer_list<std::pair<const char*, QVariant>>;

// Declared ahead because KindFixture holds a pointer to one of its member functions, while the
// class in turn hands out KindFixture values.
class CatalogueRoundTrip;

// What a kind needs beyond the workshop: its pending document (and any checked document it
// stands on), and the goods its later neighbour may share with it.
struct KindFixture {
    // Called on the running test as (this->*fixture.write)(number). It writes the document's rows
    // unchecked and returns the number it was given; posting is left to the test.
    QString (CatalogueRoundTrip::*write)(const QString& number);
    // The document's own state that its check starts and its cancel keeps ("table.column"): the
    // links of its lines to themselves and the like. Left out of the comparisons.
    QStringList ownState = {};
    // The later neighbour moves one unit of each goods named here. A kind whose cancel does not
    // tolerate a later movement of its own goods has to narrow the list, as PD does to G2.
    QStringList laterGoods = {"G1", "G2", "P", "Q"};
    // Its form posts it itself, without the shared check sequence (the stocktaking).
    bool postedByItsForm = false;
    // Columns that the check and the cancel both set afresh from the stock as it then stands,
    // rather than move by the document's own rows; compared after the second check only.
    QStringList refreshed = {};
};

// Kinds of the catalogue with a cancel that the round trip cannot cover, with the reason.
inline const QMap<QString, QString>& notCovered() {
    // The selection below does not read this map; a kind drops out there through its own missing
    // post or cancel. The map holds the explanation for such a kind.
    static const QMap<QString, QString> kinds{
        {"HH", "a loan return is checked by the loan form, which has no posting routine in the catalogue, "
               "and cancelling it deletes the return itself, so there is nothing to check again"},
    };
    return kinds;
}

// Follows the catalogue, so a kind that gains both routines joins the parameterised tests by
// itself. It then needs an entry in fixtures() too, since a look-up of an unknown prefix yields a
// fixture without a write function.
inline QStringList kindsWithCheckAndCancel() {
    QStringList prefixes;
    for (const business::DocumentKind& kind : business::documentKinds())
        if (kind.post && kind.cancel) prefixes << kind.prefix;
    return prefixes;
}

// The workshop: the goods G1 (cost 4), G2 (6) and the products P and Q (10, made of G1), all
// bought in W1 on 03-02; their records carry their purchase price and supplier, and both
// warehouses have their stock rows at those costs.
class CatalogueRoundTrip : public RoundTripTest, public testing::WithParamInterface<QString> {
public:
    // Keyed by the two-letter prefix that also starts the document's number, which is the value
    // the parameterised tests receive from GetParam().
    static const QMap<QString, KindFixture>& fixtures();

    void SetUp() override {
        // The base comes first: G1 and G2 are not added here but only updated below, so their
        // records have to exist by then. P and Q are new and must be added before the same updates
        // reach them.
        RoundTripTest::SetUp();
        addGoods("P", "机箱", "台", 0, 0, "成品");
        addGoods("Q", "机柜", "台", 0, 0, "成品");
        exec("update jxc_goods set g_rgf=1.5 where g_sn in ('P', 'Q')");
        // The three price columns get one and the same cost, and the stock rows in both warehouses
        // get it too. A posting that takes its cost from the goods' record or from the stock row
        // therefore starts from equal figures.
        for (const char* goods : {"G1", "G2", "P", "Q"}) {
            const double cost = costOf(goods);
            exec("update jxc_goods set g_pjjj=?, g_jj=?, g_scjj=?, ghs_sn='100001' where g_sn=?",
                 {cost, cost, cost, goods});
            for (const char* warehouse : {W1, W2})
                addStock(goods, warehouse, 0, 0, cost);
        }
    }

    // The one source of the opening costs: SetUp, earlier() and adjustment() take them from here.
    // Several builders repeat the 4 of G1 as a literal, so a change here has to be carried into
    // them. A goods other than G1 and G2 counts as 10.
    static double costOf(const QString& goods) { return goods == "G1" ? 4 : goods == "G2" ? 6 : 10; }

    // Table and column names become part of the SQL text, while the values are bound in the same
    // order. Values is an initializer_list, which does not own its elements, so the braces belong
    // directly in the call; a list stored in a variable first could refer to elements already
    // gone.
    qlonglong put(const QString& table, Values values) {
        QStringList columns;
        QVariantList bound;
        for (const auto& [column, value] : values) {
            columns << column;
            bound << value;
        }
        // The list of placeholders is as long as the list of columns: for gl_djh and g_sn the text
        // ends in (gl_djh, g_sn) values (?, ?).
        return insert(QString("insert into %1 (%2) values (%3)")
                          .arg(table, columns.join(", "), QStringList(columns.size(), "?").join(", ")),
                      bound);
    }
    // The kind is found from the number itself. A failed ASSERT leaves just this helper, not the
    // test that called it, so builders carry on after a source document was not posted; a test has
    // to ask HasFatalFailure() before it relies on the result.
    void checked(const QString& number) {
        const business::CheckResult result = business::checkBill(*business::documentKind(number), number);
        ASSERT_EQ(result.outcome, business::CheckOutcome::Posted)
            << number.toStdString() << " " << prompts_.texts().join(" | ").toStdString();
    }
    // A count's check marks its header and posts it in one go, as its form does.
    void postedByItsForm(const QString& number) {
        // The posting routine is called directly, without checkBill, and so needs a transaction
        // opened here. The commit is reached only when post returns; an exception from it skips
        // the commit.
        db::Transaction transaction(connection());
        business::documentKind(number)->post(number);
        transaction.commit();
    }

    // Overflows and losses of goods at their purchase costs.
    void adjustment(const QString& kind, const QString& number, const QString& date,
                    const QList<std::pair<QString, double>>& lines) {
        // The kind supplies the table names and the column prefix alike: bs writes jxc_bsd with
        // bs_bsrq and bs_status, by writes jxc_byd with by_byrq and by_status. It has to be one of
        // these two in lower case, as a different text would take the by tables with columns of
        // its own prefix.
        const QString header = kind == "bs" ? "jxc_bsd" : "jxc_byd";
        exec(QString("insert into %1 (gl_djh, ck_sn, %2_%3, %2_status, %2_checker, %2_chkrq, u_sn, %2_note, "
                     "a_name) values (?, ?, ?, 0, '', '', '100001', '调整', ?)")
                 .arg(header, kind, kind == "bs" ? "bsrq" : "byrq"),
             {number, W1, date, operatorName});
        // Quantities are written positive for losses and overflows alike; the direction rests on
        // the table and the number's prefix, not on a sign. Two units of G1 give a line of 2 at 4,
        // amount 8.
        for (const auto& [goods, quantity] : lines) {
            const double cost = costOf(goods);
            exec(QString(
                     "insert into %1 (gl_djh, g_sn, %2_sl, %2_dj, %2_zje, %2_note, a_name) values (?, ?, ?, "
                     "?, ?, '', ?)")
                     .arg(kind == "bs" ? "jxc_bssp" : "jxc_bysp", kind),
                 {number, goods, quantity, cost, quantity * cost, operatorName});
        }
    }
    // At the opening costs this comes to 30 x 4 + 20 x 6 + 10 x 10 + 10 x 10 = 440, the due amount
    // in earlier(). The 30 of G1 also stands as book stock in stocktaking(), so the three places
    // change together.
    const QList<std::pair<QString, double>> bought{{"G1", 30}, {"G2", 20}, {"P", 10}, {"Q", 10}};

    // The earlier document: a purchase, or for a purchase an overflow.
    void earlier(const QString& kind) {
        // A purchase under test gets its stock from an overflow, so that its neighbour is of
        // another kind. The goods and quantities are the same either way, and the builders need
        // not know which of the two ran.
        if (kind == "CJ") {
            adjustment("by", "BY24030210001", "2024-03-02", bought);
            checked("BY24030210001");
            return;
        }
        const QString number = "CJ24030210001";
        // The due amount is the sum of the lines written below. The 100 paid is less than that, so
        // the earlier document also leaves a balance with the supplier.
        addPurchase({.number = number, .date = "2024-03-02", .due = 440, .paid = 100});
        for (const auto& [goods, quantity] : bought)
            addPurchaseLine(number, goods, quantity, 1, costOf(goods), true);
        // Checked before the pending document is written: this posting brings the stock that
        // losses, sales, issues and transfers then draw on.
        checked(number);
    }
    // The later document: a loss, or for a loss an overflow.
    void later(const QString& kind, const QStringList& goods) {
        // One unit of each goods is enough to put a movement after the tested document, and the
        // opening quantities of 10 and more cover it.
        QList<std::pair<QString, double>> lines;
        for (const QString& g : goods)
            lines.append({g, 1});
        // Chooses a kind other than the tested one. For BS the neighbour is BY24030810001, for the
        // other kinds BS24030810001, since the upper-case flag doubles as the number's prefix.
        const QString flag = kind == "BS" ? "by" : "bs";
        const QString number = flag.toUpper() + "24030810001";
        adjustment(flag, number, "2024-03-08", lines);
        checked(number);
    }

    // ---- one pending document per kind, dated 03-05, two lines of G1 where the kind allows ----

    QString purchase(const QString& number) {
        // The due amount is 2 x 4.5 + 3 x 5 + 1 x 8 = 32, of which 10 is paid. The prices differ
        // from the opening costs of 4 and 6 and between the two G1 lines, so the check meets goods
        // bought at more than one price.
        addPurchase({.number = number, .date = day, .due = 32, .paid = 10});
        addPurchaseLine(number, "G1", 2, 1, 4.5, true);
        addPurchaseLine(number, "G1", 3, 1, 5, true);
        addPurchaseLine(number, "G2", 1, 1, 8, false);
        // Has to follow the line calls, because the update reaches just the rows already written
        // under the number.
        exec("update jxc_jhsp set jh_qxsl=0 where j_sn=?", {number});
        return number;
    }
    QString purchaseReturn(const QString& number) {
        // The header's amounts are negative while the lines stay positive: 1 + 2 units of G1 at 4
        // give lines of 4 and 8 and a header of -12, with -5 of it settled.
        put("jxc_thd", {{"gl_djh", number},
                        {"ghs_sn", "100001"},
                        {"ck_sn", W1},
                        {"th_thrq", day},
                        {"th_yfje", -12},
                        {"th_sfje", -5},
                        {"th_hkje", 0},
                        {"u_sn", "100001"},
                        {"th_note", "退货"},
                        {"th_status", 0},
                        {"th_jsfs", 1},
                        {"th_kmmc", "现金"},
                        {"th_fpno", ""},
                        {"th_fpje", 0},
                        {"a_name", operatorName}});
        // Two lines of the same goods with different quantities, so that a posting which handles
        // goods rather than lines, or takes one line for the other, shows up in the figures.
        for (double quantity : {1.0, 2.0})
            put("jxc_thsp", {{"gl_djh", number},
                             {"g_sn", "G1"},
                             {"th_sl", quantity},
                             {"th_zsl", quantity},
                             {"th_dj", 4},
                             {"th_zje", 4 * quantity},
                             {"th_je", 4 * quantity},
                             {"th_tax", 0},
                             {"th_taxdj", 4},
                             {"th_taxje", 0},
                             {"th_dzl", 1},
                             {"th_bz", "坏"},
                             {"a_name", operatorName}});
        return number;
    }
    QString receiptNote(const QString& number) {
        // The source number is fixed, so this builder can serve a test once; a second call would
        // write the purchase's rows again under the same number. The other builders with a source
        // document share this limit.
        const QString source = "CJ24030410001";
        addPurchase({.number = source, .date = dayBefore, .due = 20, .paid = 0});
        addPurchaseLine(source, "G1", 2, 1, 4, false);
        addPurchaseLine(source, "G1", 3, 1, 4, false);
        // The note refers to a purchase that is already posted. It must be checked before its
        // lines are read below, because the check sets their id2 (listed as own state of CJ in
        // fixtures()).
        checked(source);
        put("jxc_rkd", {{"gl_djh", number},
                        {"rk_rq", day},
                        {"ck_sn", W1},
                        {"ghs_sn", "100001"},
                        {"u_sn", "100001"},
                        {"rk_note", ""},
                        {"a_name", operatorName},
                        {"rk_status", 0}});
        // Read in the order of id, so the note's two lines stand in the order of the purchase's: 2
        // units, then 3.
        const db::ResultSet lines = connection().select(
            db::Statement("select id2, jh_sl from jxc_jhsp where j_sn=? order by id", {source}));
        // Each line takes the full quantity of its purchase line and names it by number and id2.
        // With two lines of G1 the goods alone would not tell which purchase line is meant.
        for (int r = 0; r < lines.recordCount(); ++r)
            put("jxc_rksp", {{"gl_djh", number},
                             {"g_sn", "G1"},
                             {"rk_sl", lines.valueAt(r, 1)},
                             {"rk_zsl", lines.valueAt(r, 1)},
                             {"j_sn", source},
                             {"id2", lines.valueAt(r, 0)},
                             {"a_name", operatorName}});
        return number;
    }
    QString sale(const QString& number) {
        // The due amount is 2 x 9 + 1 x 9 + 1 x 10 = 37, with 20 received. The lines carry costs
        // of 4 and 6 beside their prices, which are the opening costs of G1 and G2.
        addSale({.number = number, .date = day, .due = 37, .received = 20});
        addSalesLine(number, "G1", 2, 1, 9, 4, true);
        addSalesLine(number, "G1", 1, 1, 9, 4, true);
        addSalesLine(number, "G2", 1, 1, 10, 6, false);
        // Both updates come after the rows exist: the first reaches the lines, the second the
        // header, which has an ls_dhbz of its own.
        exec("update jxc_lsxssp set ls_qxsl=0, ls_dhbz=0 where gl_djh=?", {number});
        exec("update jxc_lsxsd set ls_dhbz=0 where gl_djh=?", {number});
        return number;
    }
    QString salesReturn(const QString& number) {
        // As in the purchase return, the header is negative and the lines positive: 3 units at 9
        // give -27, of which -10 is settled.
        put("jxc_xsthd", {{"gl_djh", number},
                          {"kh_sn", "100001"},
                          {"ck_sn", W1},
                          {"th_xsrq", day},
                          {"th_yfje", -27},
                          {"th_sfje", -10},
                          {"th_hkje", 0},
                          {"u_sn", "100001"},
                          {"th_note", "退回"},
                          {"th_status", 0},
                          {"th_jsfs", 1},
                          {"th_kmmc", "现金"},
                          {"th_fpje", 0},
                          {"th_qk", 0},
                          {"a_name", operatorName}});
        // Each line carries two valuations: the selling side at 9 a unit and the cost side at 4.
        // The 2-unit line has an amount of 18 and a total cost of 8.
        for (double quantity : {1.0, 2.0})
            put("jxc_xsthsp", {{"gl_djh", number},
                               {"g_sn", "G1"},
                               {"th_sl", quantity},
                               {"th_zsl", quantity},
                               {"g_zhxs", 1},
                               {"th_dj", 9},
                               {"th_zje", 9 * quantity},
                               {"th_je", 9 * quantity},
                               {"th_cbj", 4},
                               {"th_zcb", 4 * quantity},
                               {"th_lsj", 10},
                               {"th_tax", 0},
                               {"th_taxdj", 9},
                               {"th_taxje", 0},
                               {"th_dzl", 1},
                               {"th_bz", "坏"},
                               {"a_name", operatorName}});
        return number;
    }
    QString exchange(const QString& number) {
        // The amount is the difference between the two directions: 3 units of G1 out at 9 make 27,
        // 1 unit of G2 back at 10 makes 10, which leaves 17, settled in full.
        put("jxc_xshhd", {{"gl_djh", number},
                          {"kh_sn", "100001"},
                          {"ck_sn", W1},
                          {"ls_xsrq", day},
                          {"ls_yfje", 17},
                          {"ls_sfje", 17},
                          {"u_sn", "100001"},
                          {"ls_note", "换货"},
                          {"a_name", operatorName},
                          {"gl_djh2", ""},
                          {"ls_jsfs", 1},
                          {"ls_kmmc", "现金"},
                          {"ls_status", 0}});
        // One table holds both directions. A row fills the quantity of its own direction and
        // leaves the other at 0, so ls_sl and ls_sl2 are never both set here.
        for (const auto& [goods, out, back] :
             {std::tuple{"G1", 2.0, 0.0}, {"G1", 1.0, 0.0}, {"G2", 0.0, 1.0}})
            put("jxc_xshhsp", {{"gl_djh", number},
                               {"g_sn", goods},
                               {"ls_sl", out},
                               {"ls_dj", 9},
                               {"ls_sl2", back},
                               {"ls_dj2", 10},
                               {"ls_cbj", 4},
                               {"ls_dzl", 1},
                               {"ls_bz", ""},
                               {"a_name", operatorName}});
        return number;
    }
    QString issueNote(const QString& number) {
        const QString source = "XS24030410001";
        // The sale's 27 is 3 units of G1 at 9, none of it received yet.
        addSale({.number = source, .date = dayBefore, .due = 27, .received = 0});
        addSalesLine(source, "G1", 2, 1, 9, 4, false);
        addSalesLine(source, "G1", 1, 1, 9, 4, false);
        // As with the receipt note, the check comes before the look-up below, since it sets the
        // id2 of the sale's lines that the note has to quote.
        checked(source);
        put("jxc_ckd", {{"gl_djh", number},
                        {"ck_rq", day},
                        {"ck_sn", W1},
                        {"kh_sn", "100001"},
                        {"u_sn", "100001"},
                        {"ck_note", ""},
                        {"a_name", operatorName},
                        {"ck_status", 0}});
        const db::ResultSet lines = connection().select(
            db::Statement("select id2, ls_sl from jxc_lsxssp where gl_djh=? order by id", {source}));
        // Issues both sale lines in full, 2 units and 1, each tied to its sale line through
        // gl_djh2 and id2.
        for (int r = 0; r < lines.recordCount(); ++r)
            put("jxc_cksp", {{"gl_djh", number},
                             {"g_sn", "G1"},
                             {"ck_sl", lines.valueAt(r, 1)},
                             {"ck_zsl", lines.valueAt(r, 1)},
                             {"gl_djh2", source},
                             {"id2", lines.valueAt(r, 0)},
                             {"a_name", operatorName}});
        return number;
    }
    QString transfer(const QString& number) {
        // The document names two warehouses, so its check moves stock in both, and a later count
        // in either one can stand in the way of its cancel.
        put("jxc_kcdbd", {{"gl_djh", number},
                          {"ck_out", W1},
                          {"ck_in", W2},
                          {"db_dbrq", day},
                          {"db_status", 0},
                          {"db_checker", ""},
                          {"db_chkrq", ""},
                          {"u_sn", "100001"},
                          {"db_note", ""},
                          {"a_name", operatorName}});
        // The prices are the opening costs, so the goods reach W2 at the cost its stock rows
        // already carry: amounts of 8, 4 and 6.
        for (const auto& [goods, quantity, price] :
             {std::tuple{"G1", 2.0, 4.0}, {"G1", 1.0, 4.0}, {"G2", 1.0, 6.0}})
            put("jxc_dbsp", {{"gl_djh", number},
                             {"g_sn", goods},
                             {"db_sl", quantity},
                             {"db_dj", price},
                             {"db_sj", 0},
                             {"db_zje", quantity * price},
                             {"db_zsl", quantity},
                             {"dw_name", "个"},
                             {"a_name", operatorName}});
        return number;
    }
    // A split of one G2 into G1, a bundle of G1 into one P.
    QString composition(const QString& number, const QString& kind, const QString& goods, double cost) {
        // The two kinds have the same shape under different table and column prefixes, so the flag
        // picks the names. A kind other than cf is written as a bundle.
        const bool split = kind == "cf";
        // The header holds the single unit that is split or put together, the lines below its
        // parts. Its cost has to equal the sum of the parts: a split G2 of 6 gives 3 G1 at 2, a
        // bundled P of 12 takes 3 G1 at 4.
        put(split ? "jxc_cfd" : "jxc_kbd", {{"gl_djh", number},
                                            {"ck_sn", W1},
                                            {split ? "cf_cfrq" : "kb_kbrq", day},
                                            {"g_sn", goods},
                                            {split ? "cf_cbj" : "kb_cbj", cost},
                                            {split ? "cf_sl" : "kb_sl", 1},
                                            {split ? "cf_status" : "kb_status", 0},
                                            {split ? "cf_checker" : "kb_checker", ""},
                                            {split ? "cf_chkrq" : "kb_chkrq", ""},
                                            {"u_sn", "100001"},
                                            {"a_name", operatorName},
                                            {split ? "cf_note" : "kb_note", ""}});
        // In a split G1 comes in at 2, below its opening cost of 4, so the check mixes two costs
        // of G1. In a bundle G1 goes out at its own 4.
        for (double quantity : {2.0, 1.0})
            put(split ? "jxc_cfsp" : "jxc_kbsp",
                {{"gl_djh", number},
                 {"g_sn", "G1"},
                 {"ck_sn", W1},
                 {split ? "cf_sl" : "kb_sl", quantity},
                 {split ? "cf_dj" : "kb_dj", split ? 2.0 : 4.0},
                 {split ? "cf_zje" : "kb_zje", quantity * (split ? 2.0 : 4.0)},
                 {"a_name", operatorName}});
        return number;
    }
    QString split(const QString& number) { return composition(number, "cf", "G2", 6); }
    // The 12 is three G1 at 4. The P in stock from earlier() cost 10, so here too the new unit
    // arrives at a cost of its own.
    QString bundle(const QString& number) { return composition(number, "kb", "P", 12); }
    QString loss(const QString& number) {
        // Two lines of one goods at its cost of 4, with amounts of 4 and 8; the document takes 3
        // units out of W1.
        adjustment("bs", number, day, {{"G1", 1}, {"G1", 2}});
        return number;
    }
    QString overflow(const QString& number) {
        adjustment("by", number, day, {{"G1", 1}, {"G1", 2}});
        return number;
    }
    // A count holds each goods once: its line sets the warehouse's stock of the goods.
    QString stocktaking(const QString& number) {
        // The 30 is the G1 quantity of earlier() and is written as a literal, so no other movement
        // of G1 may come before this document. Counting 28 makes a shortage of 2 units, at a cost
        // of 4 the -8 of the line.
        put("jxc_kcpd", {{"gl_djh", number},
                         {"pd_sl", 28},
                         {"kc_sl", 30},
                         {"pd_rq", day},
                         {"pd_note", ""},
                         {"pd_status", 0},
                         {"pd_checker", ""},
                         {"pd_chkrq", ""},
                         {"ck_sn", W1},
                         {"u_sn", "100001"},
                         {"a_name", operatorName}});
        put("jxc_kcpdsp", {{"gl_djh", number},
                           {"g_sn", "G1"},
                           {"pd_sl", 28},
                           {"kc_sl", 30},
                           {"kc_zsl", 30},
                           {"pd_dj", 4},
                           {"pd_zje", -8},
                           {"a_name", operatorName}});
        return number;
    }
    QString loan(const QString& number) {
        // The header's jh_flag and the lines' jh_flag share a name but hold different values, jh
        // here and 借货 on the lines.
        put("jxc_khjh", {{"gl_djh", number},
                         {"kh_sn", "100001"},
                         {"jh_rq", day},
                         {"ck_sn", W1},
                         {"u_sn", "100001"},
                         {"jh_status", 0},
                         {"jh_flag", "jh"},
                         {"a_name", operatorName},
                         {"jh_note", ""}});
        // One line has a deposit of 50 and the other none, so the check and the cancel meet both
        // cases in one document. The quantity is written twice, in jh_sl and jh_sl2, with equal
        // values at the start.
        for (const auto& [quantity, deposit] : {std::pair{2.0, 50.0}, {1.0, 0.0}})
            put("jxc_khjhsp", {{"gl_djh", number},
                               {"g_sn", "G1"},
                               {"jh_sl", quantity},
                               {"jh_sl2", quantity},
                               {"jh_dj", 4},
                               {"jh_zje", 4 * quantity},
                               {"jh_hhsl", 0},
                               {"jh_xssl", 0},
                               {"jh_yj", deposit},
                               {"jh_yj2", 0},
                               {"jh_zj", 1},
                               {"jh_ts", 0},
                               {"jh_zzj", 0},
                               {"jh_thyj", 0},
                               {"gl_djh2", ""},
                               {"jh_flag", "借货"},
                               {"jh_kmmc", "现金"},
                               {"a_name", operatorName}});
        return number;
    }
    // P and Q, each made of G1: two material lines of G1.
    void processingOrder(const QString& number, const QString& date) {
        // Three tables make up the order: this header, a row for each product, and a row for the
        // material of each product. The date is a parameter because the order serves both as the
        // pending document and, a day earlier, as the source of a receipt.
        put("jxc_scjgd", {{"gl_djh", number},
                          {"ck_sn", W1},
                          {"de_sn", "100001"},
                          {"u_sn", "100001"},
                          {"a_name", operatorName},
                          {"jg_scrq", date},
                          {"jg_note", ""},
                          {"jg_status", 0},
                          {"jg_checker", ""},
                          {"jg_chkrq", ""}});
        // P is 2 units with 1 G1 each, Q is 1 unit with 2 G1. Both therefore need 2 G1 and cost 8
        // in total, by different routes: unit costs of 4 and 8. The order uses 4 G1 altogether.
        for (const auto& [product, quantity, perUnit] : {std::tuple{"P", 2.0, 1.0}, {"Q", 1.0, 2.0}}) {
            put("jxc_scjgdlb", {{"gl_djh", number},
                                {"g_sn", product},
                                {"jg_sl", quantity},
                                {"jg_rksl", 0},
                                {"jg_bfsl", 0},
                                {"jg_cb", 4 * perUnit},
                                {"jg_zcb", 4 * perUnit * quantity},
                                {"jg_zzdh", ""},
                                {"jg_bz", ""},
                                {"pl_flag", "1"},
                                {"a_name", operatorName}});
            // In a material row g_sn is still the product and pl_gsn the material. Both rows of
            // the order name G1, so they can be told apart by the product alone.
            put("jxc_scjgdpl", {{"gl_djh", number},
                                {"g_sn", product},
                                {"pl_gsn", "G1"},
                                {"pl_sl", perUnit},
                                {"pl_dj", 4},
                                {"pl_cb", 4 * perUnit},
                                {"pl_zsl", perUnit * quantity},
                                {"pl_zcb", 4 * perUnit * quantity},
                                {"jg_rksl", 0},
                                {"pl_note", ""},
                                {"pl_flag", "1"},
                                {"ck_sn", W1},
                                {"a_name", operatorName}});
        }
    }
    QString processing(const QString& number) {
        processingOrder(number, day);
        return number;
    }
    // With separate product receipts on, the order's products come in by receipts: two of P.
    QString processedReceipt(const QString& number) {
        // Must be on before the order is checked: with it off, the order's own check receives the
        // products at once and nothing would be left for this receipt. Nothing here turns it off
        // again, so it holds for the rest of the test.
        setSetting("cs_scrk", 1);
        const QString source = "JG24030410001";
        processingOrder(source, dayBefore);
        checked(source);
        put("jxc_jgrkd", {{"gl_djh", number},
                          {"ghs_sn", "100001"},
                          {"de_sn", "100001"},
                          {"ck_sn", W1},
                          {"sc_rq", day},
                          {"sc_status", 0},
                          {"sc_checker", ""},
                          {"sc_chkrq", ""},
                          {"u_sn", "100001"},
                          {"sc_note", ""},
                          {"a_name", operatorName}});
        // The link is the product line's id, not an id2 as in the receipt and issue notes. The
        // query names P because the order has a line for Q as well.
        const qlonglong line =
            text("select id from jxc_scjgdlb where gl_djh=? and g_sn='P'", {source}).toLongLong();
        // The lines take in 1 + 0.5 = 1.5 of the 2 units of P ordered. Half a unit stays open, so
        // the order is received in part, and with a fractional quantity.
        for (double quantity : {1.0, 0.5})
            put("jxc_jgrksp", {{"gl_djh", number},
                               {"sc_dj", 4},
                               {"sc_sl", quantity},
                               {"sc_zje", 4 * quantity},
                               {"sc_flag", 1},
                               {"g_sn", "P"},
                               {"a_name", operatorName},
                               {"gl_djh2", source},
                               {"id2", line}});
        return number;
    }
    QString departmentStock(const QString& number, double price) {
        // Receipts from a department and returns to it are written to the same tables with the
        // same flags and positive quantities. What tells them apart is the prefix of the number,
        // so a wrong prefix would post the rows as the other kind.
        put("jxc_scrkd", {{"gl_djh", number},
                          {"de_sn", "100001"},
                          {"ck_sn", W1},
                          {"sc_rq", day},
                          {"sc_status", 0},
                          {"sc_checker", ""},
                          {"sc_chkrq", ""},
                          {"u_sn", "100001"},
                          {"sc_note", ""},
                          {"a_name", operatorName}});
        for (double quantity : {2.0, 1.0})
            put("jxc_scrksp", {{"gl_djh", number},
                               {"sc_dj", price},
                               {"sc_sl", quantity},
                               {"sc_zje", price * quantity},
                               {"sc_bz", ""},
                               {"g_sn", "G1"},
                               {"a_name", operatorName}});
        return number;
    }
    // The price of 5 lies above the opening cost of 4, so the incoming 3 units change the average
    // cost of G1; the return below uses 4 and matches it.
    QString productionIn(const QString& number) { return departmentStock(number, 5); }
    QString productionReturn(const QString& number) { return departmentStock(number, 4); }
    void requisitionOf(const QString& number, const QString& date, int flag,
                       const QList<std::pair<double, qlonglong>>& lines, const QString& source = QString()) {
        // Requisitions and their returns share these tables. The flag, 1 for a requisition and -1
        // for a return, goes on the header and on each line, while the quantities stay positive.
        put("jxc_bmlyd", {{"gl_djh", number},
                          {"ck_sn", W1},
                          {"de_sn", "100001"},
                          {"ly_rq", date},
                          {"ly_status", 0},
                          {"ly_checker", ""},
                          {"ly_chkrq", ""},
                          {"u_sn", "100001"},
                          {"ly_note", ""},
                          {"ly_flag", flag},
                          {"a_name", operatorName}});
        // Each pair is a quantity and the id of the source line it returns. A requisition has no
        // such line and passes 0, leaving the source number at its default.
        for (const auto& [quantity, link] : lines)
            put("jxc_bmlysp", {{"gl_djh", number},
                               {"g_sn", "G1"},
                               {"ly_sl", quantity},
                               {"ly_hhsl", 0},
                               {"ly_qxsl", 0},
                               {"ly_dj", 4},
                               {"ly_zje", 4 * quantity},
                               {"ly_flag", flag},
                               {"id2", link},
                               {"gl_djh2", source},
                               {"a_name", operatorName},
                               {"t_ph", ""}});
    }
    QString requisition(const QString& number) {
        requisitionOf(number, day, 1, {{2, 0}, {1, 0}});
        return number;
    }
    QString departmentReturn(const QString& number) {
        // The requisition takes 3 and 2 units, more than the return brings back, so that both of
        // its lines stay partly outstanding afterwards, with 2 units and 1.
        const QString source = "LY24030410001";
        requisitionOf(source, dayBefore, 1, {{3, 0}, {2, 0}});
        checked(source);
        // The order by id matters: rows 0 and 1 are used below as the 3-unit and the 2-unit line.
        // The link is the line's id here, as with the processed receipt.
        const db::ResultSet lines = connection().select(
            db::Statement("select id from jxc_bmlysp where gl_djh=? order by id", {source}));
        requisitionOf(number, day, -1,
                      {{1, lines.valueAt(0, 0).toLongLong()}, {1, lines.valueAt(1, 0).toLongLong()}}, source);
        return number;
    }
    // An order of P and Q, their materials both G1.
    void outsourceOrder(const QString& number, const QString& date) {
        // There is no separate header: each product row repeats the supplier, dates and status
        // under the shared number. Quantities and materials are those of the processing order, so
        // P and Q again take 2 G1 each.
        for (const auto& [product, quantity, perUnit] : {std::tuple{"P", 2.0, 1.0}, {"Q", 1.0, 2.0}}) {
            // The product row names no warehouse; W1 stands on the material row, where the G1
            // comes from, and later on the receipt. The fee of 1.5 a unit gives 3 for P and 1.5
            // for Q, kept apart from the material cost in wf_zcb.
            put("jxc_wfjgd", {{"gl_djh", number},
                              {"g_sn", product},
                              {"ghs_sn", "100001"},
                              {"de_sn", "100001"},
                              {"ck_sn", ""},
                              {"wf_fdrq", date},
                              {"wf_wcrq", "2024-04-05"},
                              {"wf_sl", quantity},
                              {"wf_cb", 4 * perUnit},
                              {"wf_zcb", 4 * perUnit * quantity},
                              {"wf_dj", 1.5},
                              {"wf_yfje", 1.5 * quantity},
                              {"wf_sfje", 0},
                              {"wf_shsl", 0},
                              {"wf_status", 0},
                              {"wf_checker", ""},
                              {"wf_chkrq", ""},
                              {"wf_flag", "0"},
                              {"wf_note", ""},
                              {"wf_zzdh", ""},
                              {"u_sn", "100001"},
                              {"a_name", operatorName}});
            put("jxc_wfjgdpl", {{"gl_djh", number},
                                {"g_sn", product},
                                {"pl_gsn", "G1"},
                                {"pl_sl", perUnit},
                                {"pl_dj", 4},
                                {"pl_cb", 4 * perUnit},
                                {"pl_zsl", perUnit * quantity},
                                {"pl_zcb", 4 * perUnit * quantity},
                                {"pl_note", ""},
                                {"ck_sn", W1},
                                {"a_name", operatorName}});
        }
    }
    QString outsourcing(const QString& number) {
        outsourceOrder(number, day);
        return number;
    }
    // A receipt holds a product once: P and Q of the order.
    QString outsourceReceipt(const QString& number) {
        const QString source = "WF24030410001";
        outsourceOrder(source, dayBefore);
        checked(source);
        // Takes in the whole order, 2 of P and 1 of Q, at the order's fee. P pays 2 of its 3 and Q
        // nothing of its 1.5, so one row is settled in part and the other not at all. A row is
        // tied to the order by number and product, without a line id.
        for (const auto& [product, quantity, paid] : {std::tuple{"P", 2.0, 2.0}, {"Q", 1.0, 0.0}})
            put("jxc_wfshd", {{"gl_djh", number},
                              {"g_sn", product},
                              {"ck_sn", W1},
                              {"ws_shrq", day},
                              {"ws_sl", quantity},
                              {"ws_dj", 1.5},
                              {"ws_bfsl", 0},
                              {"ws_yfje", 1.5 * quantity},
                              {"ws_sfje", paid},
                              {"ws_note", ""},
                              {"ws_status", 0},
                              {"ws_checker", ""},
                              {"ws_chkrq", ""},
                              {"ws_kmmc", "现金"},
                              {"u_sn", "100001"},
                              {"a_name", operatorName},
                              {"gl_djh2", source}});
        return number;
    }
    QString outsourceAdjustment(const QString& number) {
        // The same order as for the receipt, checked first, because the adjustment refers to an
        // order already posted.
        const QString source = "WF24030410001";
        outsourceOrder(source, dayBefore);
        checked(source);
        put("jxc_wftzd", {{"gl_djh", number},
                          {"ck_sn", W1},
                          {"ghs_sn", "100001"},
                          {"wt_rq", day},
                          {"wt_note", ""},
                          {"wt_status", 0},
                          {"wt_checker", ""},
                          {"wt_chkrq", ""},
                          {"u_sn", "100001"},
                          {"a_name", operatorName}});
        // One G1 for P and two for Q, 3 units worth 12 in all. The order's number stands on the
        // lines and not on the header, so each line says for itself which order it adjusts.
        for (const auto& [product, quantity] : {std::pair{"P", 1.0}, {"Q", 2.0}})
            put("jxc_wftzdpl", {{"gl_djh", number},
                                {"g_sn", product},
                                {"pl_gsn", "G1"},
                                {"pl_sl", 1},
                                {"pl_cb", 4},
                                {"pl_zsl", quantity},
                                {"pl_zcb", 4 * quantity},
                                {"pl_note", ""},
                                {"ck_sn", W1},
                                {"a_name", operatorName},
                                {"gl_djh2", source}});
        return number;
    }
};

inline const QMap<QString, KindFixture>& CatalogueRoundTrip::fixtures() {
    using T = CatalogueRoundTrip;
    // The braces fill KindFixture by position: write, ownState, laterGoods, postedByItsForm,
    // refreshed. Fields left off at the end keep their defaults, so a new field belongs at the end
    // of the struct, or the entries with more than one value would shift. The map is built once
    // and is const, so a look-up of a missing prefix adds nothing to it.
    static const QMap<QString, KindFixture> table{
        {"CJ", {&T::purchase, {"jxc_jhsp.id2"}}},
        {"CT", {&T::purchaseReturn}},
        {"RK", {&T::receiptNote}},
        {"XS", {&T::sale, {"jxc_lsxssp.id2"}}},
        {"XT", {&T::salesReturn}},
        {"XH", {&T::exchange, {"jxc_xshhsp.id2"}}},
        {"CK", {&T::issueNote}},
        {"DB", {&T::transfer}},
        {"CF", {&T::split}},
        {"KB", {&T::bundle}},
        {"BS", {&T::loss}},
        {"BY", {&T::overflow}},
        // A count can be cancelled only while it is the last business of its goods: its later
        // neighbour moves another goods.
        {"PD", {&T::stocktaking, {"jxc_kcpdsp.id2"}, {"G2"}, true}},
        {"JH", {&T::loan, {"jxc_khjhsp.id2"}}},
        // With separate product receipts off the check receives the products at once.
        {"JG", {&T::processing, {"jxc_scjgdlb.id2", "jxc_scjgdpl.id2", "jxc_scjgdlb.jg_rksl"}}},
        {"JR", {&T::processedReceipt, {}, {"G1", "G2", "P", "Q"}}},
        {"SC", {&T::productionIn}},
        {"ST", {&T::productionReturn}},
        {"LY", {&T::requisition, {"jxc_bmlysp.id2"}}},
        {"LT", {&T::departmentReturn}},
        {"WF", {&T::outsourcing}},
        {"WS", {&T::outsourceReceipt}},
        {"WT", {&T::outsourceAdjustment}},
    };
    return table;
}

} // namespace catalogue_testing
