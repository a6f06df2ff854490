/*
 * Runs goods lent to a customer through their whole course against a test database: the check that
 * takes them out of stock, the return or sale that ends the loan, and the cancels. The LoanPosting
 * fixture stores a pending loan. Most tests check it first, then stage and save a return or
 * convert a line into a sale, and compare the rows left in the tables with amounts worked out by
 * hand. Refusals and failures are tested by comparing snapshots of the data. The last test runs a
 * second program alongside to see that document numbers stay unique.
 */
#include "business/checksequence.h"
#include "business/documentkind.h"
#include "business/posting_loan.h"
#include "business/refusal.h"
#include "business/uncheck_loan.h"
#include "numbersrace.h"
#include "postingtesting.h"
#include "support/bookscheck.h"
#include "support/secondprogram.h"

#include <QDate>
#include <QSet>
#include <QTemporaryDir>

#include <iostream>

namespace {

using posting_testing::PostingTest;

// All dates here are counted from this one day. A loan dated ten days back has run 11 days today,
// because the loan day itself counts, and the rents below rest on that 11.
const QDate today = QDate::currentDate();
const QString todayText = today.toString("yyyy-MM-dd");
const QString loanDate = today.addDays(-10).toString("yyyy-MM-dd");
constexpr const char* W1 = "100001";

// W1 holds G1 10 at 8.00 and G2 6 at 5.00 since opening rows before the loan; a loan of G1 2
// (deposit 100, rent 1) and G2 3 (deposit 50, rent 1) dated ten days back, not yet checked.
class LoanPosting : public PostingTest {
protected:
    // Carries the loan's own date, ten days back, in its number.
    QString loan = "JH" + today.addDays(-10).toString("yyMMdd") + "10001";
    qlonglong lineA = 0;
    qlonglong lineB = 0;

    void SetUp() override {
        PostingTest::SetUp();
        business::session().r_sn = "100001";
        setSetting("cs_kc", 0);
        // Twenty days before the loan, so the opening rows come first by date and the loan has
        // stock to draw on.
        const QString opening = today.addDays(-30).toString("yyyy-MM-dd");
        for (const auto& [goods, quantity, cost] :
             {std::tuple{"G1", 10.0, 8.0}, std::tuple{"G2", 6.0, 5.0}}) {
            exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, "
                 "gl_zje, "
                 "gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje) values ('qc', 'QC1', ?, ?, ?, ?, ?, ?, ?, 0, "
                 "0, ?, "
                 "?, ?)",
                 {opening, goods, W1, quantity, cost, quantity * cost, quantity * cost, quantity, cost,
                  quantity * cost});
            // The stock row must agree with the opening ledger row: the same quantity in both
            // stock columns and the same cost.
            addStock(goods, W1, quantity, quantity, cost);
            exec("update jxc_goods set g_kc=?, g_pjjj=?, g_sj=9, g_sptm=? where g_sn=?",
                 {quantity, cost, QString(goods) + "-BAR", goods});
        }
        // The month's totals match the two opening rows: 10 + 6 = 16 pieces, worth 10 × 8 + 6 × 5
        // = 110.
        exec("insert into jxc_kcjs (js_rq, js_sl, js_zje, ck_sn) values (?, 16, 110, ?)",
             {loanDate.left(7), W1});
        // Stored with status 0, still pending; checkLoan brings it to 1.
        exec("insert into jxc_khjh (gl_djh, kh_sn, jh_rq, ck_sn, u_sn, jh_status, jh_flag, a_name, jh_note) "
             "values (?, '100001', ?, ?, '100001', 0, 'jh', ?, '')",
             {loan, loanDate, W1, operatorName});
        lineA = addLoanLine("G1", 2, 8, 100, 1, "现金");
        lineB = addLoanLine("G2", 3, 5, 50, 1, "现金");
    }

    // Adds a line to the loan and gives its row id, by which returns and sales name the line. The
    // returned quantity, sold quantity and used deposit (jh_hhsl, jh_xssl, jh_yj2) start at 0, and
    // later postings raise them. Lines must be added before checkLoan to be taken out of stock
    // with the rest.
    qlonglong addLoanLine(const QString& goods, double quantity, double price, double deposit, double rent,
                          const QString& account) {
        return insert(
            "insert into jxc_khjhsp (gl_djh, g_sn, jh_sl, jh_sl2, jh_dj, jh_zje, jh_hhsl, jh_xssl, "
            "jh_yj, jh_yj2, jh_zj, jh_ts, jh_zzj, jh_thyj, gl_djh2, jh_flag, jh_kmmc, a_name) values "
            "(?, ?, ?, ?, ?, ?, 0, 0, ?, 0, ?, 0, 0, 0, '', '借货', ?, ?)",
            {loan, goods, quantity, quantity, price, quantity * price, deposit, rent, account, operatorName});
    }

    // Posts the loan through the general check, as most tests need before a return or sale. A
    // failed assertion here ends only this helper, not the test that called it; the prompts shown
    // on the way are printed with it.
    void checkLoan() {
        const business::CheckResult result = business::checkBill(*business::documentKind("JH"), loan);
        ASSERT_EQ(result.outcome, business::CheckOutcome::Posted) << prompts_.texts().join("|").toStdString();
    }
    QString returnLines(qlonglong line) {
        business::stageLoanReturn(loan, line, "HH-proposed", today);
        return business::saveLoanReturn({loan, todayText, "100001", "还!A"});
    }
    // Sells the whole of line B: 3 at 9 makes 27, due and paid in full, after 11 days. Only the
    // rent varies: 33 is the full 3 × 1 × 11, and 0 waives it.
    business::LoanSaleEntry saleOfB(double rent) {
        return {.loanLineId = lineB,
                .quantity = 3,
                .days = 11,
                .date = todayText,
                .handler = "100001",
                .note = "留下",
                .price = 9,
                .retailPrice = 12,
                .due = 27,
                .paid = 27,
                .settlement = 0,
                .account = "现金",
                .rent = rent};
    }
    // Gives the two stock quantities of the warehouse row and the goods' own total, joined by
    // bars. W1 is the only warehouse stocked here, so all three should move together.
    QString stockOf(const QString& goods) {
        return rowOf("select k.kc_sl, k.kc_zsl, g.g_kc from jxc_kcsp k join jxc_goods g on g.g_sn=k.g_sn "
                     "where k.g_sn=? and k.ck_sn=?",
                     {goods, W1})
            .join("|");
    }
    // Rent income in the order it was booked, each row with the number of the document that
    // brought it in.
    QStringList incomeRows() {
        return rowsOf("select gl_djh, fy_je, fy_kmmc, fy_flag from jxc_yyfy order by id");
    }
    int count(const QString& sql, const QVariantList& values = {}) { return text(sql, values).toInt(); }
};

TEST_F(LoanPosting, ACheckTakesTheGoodsOutAndWritesNoLogRow) {
    checkLoan();
    // 10 − 2 and 6 − 3: the check lowers both warehouse quantities and the goods' total.
    EXPECT_EQ(stockOf("G1"), "8|8|8");
    EXPECT_EQ(stockOf("G2"), "3|3|3");
    // The ledger rows bear the loan's date, not the day of the check. Each ends with the stock
    // left and its cost: 8 at 8 for G1, 3 at 5 for G2.
    EXPECT_EQ(rowsOf("select gl_flag, g_sn, gl_sl, gl_zje, gl_kdrq, gl_kc, gl_pjjj, gl_fdmc, ghs_sn from "
                     "jxc_goodslist where gl_djh=? order by id",
                     {loan}),
              QStringList({"jh|G1|2|16|" + loanDate + "|8|8|jh|100001",
                           "jh|G2|3|15|" + loanDate + "|3|5|jh|100001"}));
    // The check sets each line's id2 to its own id.
    EXPECT_EQ(count("select count(*) from jxc_khjhsp where gl_djh=? and id2=id", {loan}), 2);
    // 16 − 5 = 11 pieces; 110 − 2 × 8 − 3 × 5 = 79.
    EXPECT_EQ(rowOf("select js_sl, js_zje from jxc_kcjs").join("|"), "11|79");
    EXPECT_EQ(count("select count(*) from jxc_log"), 0);
    EXPECT_EQ(text("select jh_status from jxc_khjh where gl_djh=?", {loan}), "1");
}

TEST_F(LoanPosting, AMonthWithoutTotalsAndGoodsWithoutAStockRow) {
    exec("delete from jxc_kcjs");
    exec("delete from jxc_kcsp where g_sn='G2'");
    checkLoan();
    // The check updates a month's totals but does not start a row for a month that has none.
    EXPECT_EQ(count("select count(*) from jxc_kcjs"), 0);
    // A missing stock row is created, counted from zero: the 3 lent pieces leave −3 at a cost of
    // 5.
    EXPECT_EQ(rowOf("select kc_sl, kc_zsl, kc_cbj from jxc_kcsp where g_sn='G2'").join("|"), "-3|-3|5");
}

// The handlers' road through a loan: a return of one line, a conversion of the other, and the
// cancels that undo them in the only order that keeps the goods counted once.
TEST_F(LoanPosting, ReturnSaleAndTheirCancels) {
    checkLoan();

    // G1 back after 11 days: rent 22 of the deposit of 100, 78 refunded.
    ASSERT_EQ(business::stageLoanReturn(loan, lineA, "HH-proposed", today), 1);
    // Rent is quantity × rent a day × days, 2 × 1 × 11 = 22; the refund is what the deposit of 100
    // has left. The id2 column leads back to the loan line.
    EXPECT_EQ(rowOf("select jh_hhsl, jh_ts, jh_zzj, jh_yj, jh_thyj, id2 from jxc_khjhsptmp").join("|"),
              "2|11|22|100|78|" + QString::number(lineA));
    const QString back = business::saveLoanReturn({loan, todayText, "100001", "还!A"});
    // The saved return gets a number of its own; the one proposed at staging is not kept.
    EXPECT_TRUE(back.startsWith("HH" + today.toString("yyMMdd")));
    EXPECT_EQ(stockOf("G1"), "10|10|10");
    // The loan line now counts 2 as returned and 22 of its deposit as used by rent.
    EXPECT_EQ(rowOf("select jh_hhsl, jh_yj2 from jxc_khjhsp where id=?", {lineA}).join("|"), "2|22");
    // A return is saved with status 1 at once, without a separate check. The plain exclamation
    // mark of the note comes out as the full-width one.
    EXPECT_EQ(rowOf("select jh_flag, jh_status, jh_note, kh_sn, ck_sn from jxc_khjh where gl_djh=?", {back})
                  .join("|"),
              "hh|1|还！A|100001|100001");
    EXPECT_EQ(rowOf("select gl_flag, gl_fdmc, gl_sl, gl_sysl, id2 from jxc_goodslist where gl_djh=?", {back})
                  .join("|"),
              "hh|hh|2|22|" + QString::number(lineA));
    EXPECT_EQ(incomeRows(), QStringList({back + "|22|现金|2"}));
    EXPECT_EQ(text("select log_note from jxc_log order by id desc"), "增加还货单" + back + "，共1种商品");

    // G2 kept at 9.00 with 33 rent charged (3 × 1 × 11).
    const business::LoanSaleNumbers sold = business::saveLoanSale(saleOfB(33));
    // The goods come back and leave again in one step, 3 + 3 − 3, so the stock stays at 3 and only
    // the sold quantity moves.
    EXPECT_EQ(rowOf("select kc_sl, kc_zsl, kc_xssl from jxc_kcsp where g_sn='G2'").join("|"), "3|3|3");
    // A converted line counts as sold, not as returned, though a return document is booked for it.
    EXPECT_EQ(rowOf("select jh_hhsl, jh_xssl, jh_yj2 from jxc_khjhsp where id=?", {lineB}).join("|"),
              "0|3|33");
    // The rent goes under the number of the conversion's return, not of its sale.
    EXPECT_EQ(incomeRows(), QStringList({back + "|22|现金|2", sold.returnNumber + "|33|现金|2"}));
    EXPECT_EQ(rowOf("select ls_yfje, ls_sfje, ls_status, gl_djh2, ls_note from jxc_lsxsd where gl_djh=?",
                    {sold.salesNumber})
                  .join("|"),
              "27|27|1|" + loan + "|留下销售：借货转销售");
    // The journal row of the sale holds the price of the goods alone; the rent of 33 is not in it.
    EXPECT_EQ(rowOf("select xj_je from jxc_xjyh where gl_djh=?", {sold.salesNumber}).join("|"), "27");
    EXPECT_EQ(text("select kh_lwje from jxc_khxx where kh_sn='100001'"), "0");
    // The return row of a conversion has xs in gl_fdmc, where the plain return above has hh.
    EXPECT_EQ(rowsOf("select gl_flag, gl_fdmc, gl_sl from jxc_goodslist where g_sn='G2' and gl_djh<>'QC1' "
                     "order by id"),
              QStringList({"jh|jh|3", "hh|xs|3", "xs||3"}));

    // The loan cannot go back to pending while goods stand returned or sold.
    prompts_.clear();
    // Emptied first, so that what is found afterwards can only come from this call.
    business::session().uncheckResult.clear();
    business::uncheckLendBill(loan);
    EXPECT_EQ(prompts_.texts(), QStringList({"该借货单已有还货或销售记录，不能取消审核！"}));
    EXPECT_TRUE(business::session().uncheckResult.isEmpty());

    // Nor the conversion's return while its sale stands.
    prompts_.clear();
    business::uncheckLendReturnBill(sold.returnNumber);
    ASSERT_EQ(prompts_.texts().size(), 1);
    // The refusal names the sale that has to be cancelled first.
    EXPECT_TRUE(prompts_.texts().first().contains(sold.salesNumber));
    EXPECT_EQ(count("select count(*) from jxc_khjh where gl_djh=?", {sold.returnNumber}), 1);

    // The G1 return goes: the goods are out again, the rent is neither used deposit nor income.
    prompts_.clear();
    // Queues a yes for the question that the cancel asks before it goes ahead.
    prompts_.answer(true);
    business::uncheckLendReturnBill(back);
    EXPECT_EQ(business::session().uncheckResult, "ok");
    EXPECT_EQ(stockOf("G1"), "8|8|8");
    EXPECT_EQ(rowOf("select jh_hhsl, jh_yj2 from jxc_khjhsp where id=?", {lineA}).join("|"), "0|0");
    // Only the income of the cancelled return is gone; the rent of the conversion stays.
    EXPECT_EQ(incomeRows(), QStringList({sold.returnNumber + "|33|现金|2"}));
}

// One rent case. Deposit and daily rent apply to line A only; line B keeps 50 and 1. An empty
// secondAccount leaves both lines on 现金.
struct RentCase {
    const char* name;
    double deposit;
    double rentPerDay;
    QString secondAccount;
    QStringList income; // fy_je|fy_kmmc
    // The refund of each return line in id order, joined by commas.
    QString refunds;
};

// Lets GoogleTest print the case's name instead of its raw bytes.
void PrintTo(const RentCase& c, std::ostream* out) {
    *out << c.name;
}

class LoanReturnRent : public LoanPosting, public ::testing::WithParamInterface<RentCase> {};

TEST_P(LoanReturnRent, IncomeAndRefund) {
    const RentCase& c = GetParam();
    // Changed before the check, while the loan is still pending.
    exec("update jxc_khjhsp set jh_yj=?, jh_zj=? where id=?", {c.deposit, c.rentPerDay, lineA});
    if (!c.secondAccount.isEmpty())
        exec("update jxc_khjhsp set jh_kmmc=? where id=?", {c.secondAccount, lineB});
    checkLoan();
    const QString back = returnLines(0);
    QStringList income;
    for (const QString& row :
         rowsOf("select fy_je, fy_kmmc from jxc_yyfy where gl_djh=? order by id", {back}))
        income << row;
    // Income is summed by account, so two lines on one account give a single row.
    EXPECT_EQ(income, c.income);
    EXPECT_EQ(rowsOf("select jh_thyj from jxc_khjhsp where gl_djh=? order by id", {back}).join(","),
              c.refunds);
}

// Line B refunds 50 − 33 = 17 in every case. A line without rent adds no income row, so NoRent
// books only the 33 of line B and gives back the whole deposit of line A.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoanReturnRent,
    ::testing::Values(
        // G1 2 × 11 days × 1 = 22, G2 3 × 11 × 1 = 33, both on one account.
        RentCase{"OneAccount", 100, 1, {}, {"55|现金"}, "78,17"},
        // Rent of 2 × 11 × 10 = 220 above the deposit of 100: nothing comes back, all is income.
        RentCase{"RentAboveTheDeposit", 100, 10, {}, {"253|现金"}, "0,17"},
        RentCase{"TwoAccounts", 100, 1, "工商银行", {"22|现金", "33|工商银行"}, "78,17"},
        RentCase{"NoRent", 100, 0, "工商银行", {"33|工商银行"}, "100,17"}),
    [](const ::testing::TestParamInfo<RentCase>& info) { return std::string(info.param.name); });

TEST_F(LoanPosting, ASaleWithTheRentWaivedBooksNoIncome) {
    checkLoan();
    business::saveLoanSale(saleOfB(0));
    // No row at all, rather than a row of 0.
    EXPECT_EQ(count("select count(*) from jxc_yyfy"), 0);
    EXPECT_EQ(text("select jh_yj2 from jxc_khjhsp where id=?", {lineB}), "0");
}

TEST_F(LoanPosting, AFailureInTheSalesPartLeavesNeitherDocument) {
    checkLoan();
    const QString before = snapshot();
    // Makes inserts into the sales header table fail, so the save breaks off in its sales half.
    failChanges("insert", "jxc_lsxsd");
    EXPECT_ANY_THROW(business::saveLoanSale(saleOfB(33)));
    stopFailing();
    // The return, its stock and its rent must be undone together with the sale, which holds only
    // if both documents share one transaction.
    EXPECT_EQ(snapshot(), before);
}

// Two operators returning the same line: the second finds it already back.
TEST_F(LoanPosting, AReturnOrSaleAboveWhatIsStillOutIsRefused) {
    checkLoan();
    business::stageLoanReturn(loan, lineA, "HH-proposed", today);
    // Stands in for the other operator: one of the two pieces comes back after staging, so the
    // staged 2 is more than the 1 still out.
    exec("update jxc_khjhsp set jh_hhsl=1 where id=?", {lineA});
    const QString before = snapshot();
    try {
        business::saveLoanReturn({loan, todayText, "100001", ""});
        FAIL() << "saved";
    } catch (const business::Refusal& refused) {
        EXPECT_EQ(refused.message(), "还货数量不能超过：1");
    }
    EXPECT_EQ(snapshot(), before);

    // All 3 of line B count as returned, so nothing is left to sell.
    exec("update jxc_khjhsp set jh_hhsl=3 where id=?", {lineB});
    EXPECT_THROW(business::saveLoanSale(saleOfB(0)), business::Refusal);
    EXPECT_EQ(count("select count(*) from jxc_lsxsd"), 0);
}

TEST_F(LoanPosting, AStocktakingLockRefusesTheReturnBeforeAnythingIsWritten) {
    checkLoan();
    // An open stocktaking of the same warehouse that lists G1 is what locks the goods.
    exec("insert into jxc_kcpd (gl_djh, ck_sn, pd_rq, pd_status) values ('PD1', ?, ?, 0)", {W1, todayText});
    exec("insert into jxc_kcpdsp (gl_djh, g_sn) values ('PD1', 'G1')");
    business::stageLoanReturn(loan, lineA, "HH-proposed", today);
    // Taken after staging, so only what the refused save itself writes could make a difference.
    const QString before = snapshot();
    EXPECT_THROW(business::saveLoanReturn({loan, todayText, "100001", ""}), business::Refusal);
    EXPECT_EQ(snapshot(), before);
}

TEST(LoanDays, TheLoanDayCountsAsOne) {
    EXPECT_EQ(business::loanDays(QDate(2024, 3, 5), QDate(2024, 3, 5)), 1);
    // 28 February, 29 February and 1 March: the leap day counts too.
    EXPECT_EQ(business::loanDays(QDate(2024, 2, 28), QDate(2024, 3, 1)), 3);
}

} // namespace

namespace {

// Two programs turn loan lines into sales at the same moment, step after step: every return and
// sale they book has a number of its own.
TEST_F(LoanPosting, TwoProgramsSellingLoanLinesAtTheSameMomentGiveEachDocumentANumberOfItsOwn) {
    // Each program gets three lines of its own, one piece each, so the two compete for document
    // numbers and not for the same line.
    QStringList firsts, seconds;
    for (int i = 0; i < 3; ++i) {
        firsts << QString::number(addLoanLine("G1", 1, 8, 10, 1, "现金"));
        seconds << QString::number(addLoanLine("G2", 1, 5, 10, 1, "现金"));
    }
    // Leaves only the six new lines on the loan; this has to happen before the check takes the
    // goods out.
    exec("delete from jxc_khjhsp where id in (?, ?)", {lineA, lineB});
    checkLoan();
    QTemporaryDir meeting;
    // Starts the other program before this one begins its own steps, since each step waits for the
    // other side. Both must be given the same meeting folder.
    testing_support::SecondProgramAtWork second("loansales", QStringList{meeting.path()} + seconds);
    const QStringList mine = posting_testing::sellLoanLinesInStep(meeting.path(), "first", "second", firsts);
    const testing_support::SecondProgramRun other = second.finish();
    ASSERT_FALSE(other.answer.startsWith("error")) << other.answer.toStdString();
    const QStringList theirs = other.answer.split(',');
    ASSERT_EQ(theirs.size(), mine.size());
    // A number given twice enters the set once. Each side books 3 returns and 3 sales, so 12
    // different numbers are expected.
    QSet<QString> numbers(mine.begin(), mine.end());
    for (const QString& number : theirs)
        numbers.insert(number);
    std::cout << "[ figures  ] " << mine.size() + theirs.size() << " loan returns and sales at two programs, "
              << mine.size() + theirs.size() - numbers.size() << " numbers given twice\n";
    EXPECT_EQ(numbers.size(), mine.size() + theirs.size());
    // Looks at the stored headers as well, as the lists above show only what the two programs
    // reported.
    for (const char* header : {"jxc_khjh", "jxc_lsxsd"})
        EXPECT_EQ(
            text(QString("select count(*) from (select gl_djh from %1 group by gl_djh having count(*) > 1) d")
                     .arg(header)),
            "0")
            << header;
    // One return line for each of the six lines sold.
    EXPECT_EQ(count("select count(*) from jxc_khjhsp where gl_djh like 'HH%'"), 6);
    EXPECT_EQ(testing_support::booksReport(connection()), "");
}

} // namespace
