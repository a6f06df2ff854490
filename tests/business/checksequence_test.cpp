#include "business/checksequence.h"
#include "business/documentmoney.h"
#include "business/refusal.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "postingtesting.h"
#include "support/secondprogram.h"

#include <QDate>

namespace {

using business::CheckOutcome;
using posting_testing::PostingTest;

class CheckSequence : public PostingTest {
protected:
    static constexpr const char* number = "CJ24030510001";

    void SetUp() override {
        PostingTest::SetUp();
        addStock("G1", "100001", 10, 10, 1.5);
    }
    qlonglong purchase(const QString& operatorName = PostingTest::operatorName, int settlement = 0) {
        const qlonglong id = addPurchase({.number = number,
                                          .due = 50,
                                          .paid = 45,
                                          .settlement = settlement,
                                          .operatorName = operatorName});
        addPurchaseLine(number, "G1", 2, 12, 25, true, operatorName);
        return id;
    }
    void purchaseReturn(double quantity) {
        exec("insert into jxc_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_yfje, th_sfje, u_sn, th_status, "
             "th_jsfs, "
             "th_kmmc, a_name) values ('CT24030710001', '100001', '100001', '2024-03-07', -10, -10, "
             "'100001', 0, 1, "
             "'现金', ?)",
             {operatorName});
        exec("insert into jxc_thsp (gl_djh, g_sn, th_sl, th_zsl, th_dj, th_zje, th_je, a_name) "
             "values ('CT24030710001', 'G1', ?, ?, 1, ?, ?, ?)",
             {quantity, quantity, quantity, quantity, operatorName});
    }
    // Two headers under one number stand only in a database of an older release, which the
    // upgrade left without its guard.
    void withoutNumberGuard() { exec("drop index ux_jhd_number"); }
    int postedRows(const QString& no = number) {
        return text("select count(*) from jxc_goodslist where gl_djh=?", {no}).toInt();
    }
};

TEST_F(CheckSequence, MarksTheHeaderPostsItOnceAndDropsItsPendingCopies) {
    withoutNumberGuard();
    const qlonglong id = purchase();
    // A pending copy of the same operator: the same document saved twice.
    addPurchase({.number = number, .due = 50, .paid = 45, .settlement = 0});

    const business::CheckResult result = business::checkBill("CJ", number);

    EXPECT_EQ(result.outcome, CheckOutcome::Posted);
    EXPECT_EQ(result.number, number);
    // Settled at the amount paid: the discount is due − paid.
    EXPECT_EQ(rowsOf("select id, j_status, j_checker, j_chkrq=?, j_yhje from jxc_jhd",
                     {QDate::currentDate().toString("yyyy-MM-dd")}),
              QStringList({QString::number(id) + "|1|张三|1|5"}));
    EXPECT_EQ(postedRows(), 1);
    EXPECT_TRUE(prompts_.shown().isEmpty());

    // Checking again (another window still showed it pending) posts nothing.
    addPurchase({.number = number, .due = 50, .paid = 45, .settlement = 0});
    EXPECT_EQ(business::checkBill("CJ", number).outcome, CheckOutcome::AlreadyChecked);
    EXPECT_EQ(postedRows(), 1);
    EXPECT_EQ(text("select count(*) from jxc_xjyh where gl_djh=?", {number}), "1");
    EXPECT_EQ(text("select count(*) from jxc_jhd"), "1");
}

// Two pending documents of one clerk under one number (saved before numbers were held): their
// lines cannot be told apart, so neither is checked or deleted as the other's copy.
TEST_F(CheckSequence, TwoDocumentsOfOneClerkUnderOneNumberAreNotMerged) {
    withoutNumberGuard();
    const qlonglong id = purchase();
    addPurchase({.number = number, .due = 80, .paid = 80});
    const QString before = snapshot();

    EXPECT_EQ(business::checkBill("CJ", number, {.headerId = id}).outcome, CheckOutcome::Refused);

    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(prompts_.shown()[0].text, "单据" + QString(number) + "与另一张未审核单据同号，不能审核！");
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CheckSequence, AFailureInTheMiddleLeavesTheDatabaseAsItWas) {
    purchase();
    const QString before = snapshot();
    // The goods record is written after the journal, ledgers and stock rows of the line.
    failChanges("update", "jxc_goods");

    EXPECT_THROW(business::checkBill("CJ", number), db::DbError);

    stopFailing();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(text("select j_status from jxc_jhd"), "0");
    // Once the fault is gone the same document checks normally.
    EXPECT_EQ(business::checkBill("CJ", number).outcome, CheckOutcome::Posted);
    EXPECT_EQ(postedRows(), 1);
}

TEST_F(CheckSequence, AReturnShortOfStockAsksOrRefusesFirst) {
    purchaseReturn(12); // 10 in stock
    const QString ending = "该单据中至少一种商品库存不足，\r\n\r\n“G1”：";

    setSetting("cs_kc", 0);
    QString before = snapshot();
    EXPECT_EQ(business::checkBill("CT", "CT24030710001").outcome, CheckOutcome::Refused);
    EXPECT_EQ(snapshot(), before);
    setSetting("cs_kc", 1);
    before = snapshot();
    prompts_.answer(false);
    EXPECT_EQ(business::checkBill("CT", "CT24030710001").outcome, CheckOutcome::Declined);
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(prompts_.shown().size(), 2);
    EXPECT_EQ(prompts_.shown()[0].text, ending + "不能退货！");
    EXPECT_EQ(prompts_.shown()[1].kind, ui::MessageKind::Question);
    EXPECT_EQ(prompts_.shown()[1].text, ending + "退货将会出现负库存，是否继续？");

    prompts_.answer(true);
    EXPECT_EQ(business::checkBill("CT", "CT24030710001").outcome, CheckOutcome::Posted);
    EXPECT_EQ(text("select kc_zsl from jxc_kcsp where g_sn='G1' and ck_sn='100001'"), "-2");
}

// While the form's question is open, another program checks a return of one of the 10 units.
TEST_F(CheckSequence, StockTakenWhileTheQuestionIsOpenRefusesTheCheck) {
    purchaseReturn(10);
    setSetting("cs_kc", 0);
    const business::CheckSteps steps{.confirm = [&] {
        exec("update jxc_kcsp set kc_sl=kc_sl-1, kc_zsl=kc_zsl-1 where g_sn='G1' and ck_sn='100001'");
        return true;
    }};

    EXPECT_EQ(business::checkBill("CT", "CT24030710001", steps).outcome, CheckOutcome::Refused);

    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(prompts_.shown()[0].text, "该单据中至少一种商品库存不足，\r\n\r\n“G1”：不能退货！");
    EXPECT_EQ(text("select th_status from jxc_thd"), "0");
    EXPECT_EQ(postedRows("CT24030710001"), 0);
    EXPECT_EQ(text("select kc_zsl from jxc_kcsp where g_sn='G1' and ck_sn='100001'"), "9");
}

TEST_F(CheckSequence, TheFormsOwnQuestionAndWritesComeBeforeAndInsideTheTransaction) {
    purchase();
    EXPECT_EQ(business::checkBill("CJ", number, {.confirm = [] { return false; }}).outcome,
              CheckOutcome::Declined);
    EXPECT_EQ(postedRows(), 0);

    bool wroteInside = false;
    const business::CheckSteps steps{.beforeMarking = [&](const QString& no) {
        wroteInside = connection().transactionDepth() > 0;
        exec("update jxc_jhd set j_note='已确认', j_sfje=40 where j_sn=? and j_status=0", {no});
    }};
    EXPECT_EQ(business::checkBill("CJ", number, steps).outcome, CheckOutcome::Posted);
    EXPECT_TRUE(wroteInside);
    EXPECT_EQ(rowOf("select j_note, j_yhje from jxc_jhd"), QStringList({"已确认", "10"}));
    EXPECT_EQ(text("select xj_note from jxc_xjyh where gl_djh=?", {number}), "已确认");
}

TEST_F(CheckSequence, APendingStocktakingRefusesTheCheck) {
    purchase();
    exec("insert into jxc_kcpd (gl_djh, ck_sn, pd_rq, pd_status) values ('PD24030110001', '100001', "
         "'2024-03-01', 0)");
    exec("insert into jxc_kcpdsp (gl_djh, g_sn) values ('PD24030110001', 'G1')");
    const QString before = snapshot();

    EXPECT_EQ(business::checkBill("CJ", number).outcome, CheckOutcome::Refused);

    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_TRUE(prompts_.shown()[0].text.startsWith("还有未审核的库存盘点单"))
        << qPrintable(prompts_.shown()[0].text);
}

// 丁一 and 张三 saved the same number; 张三 checks his. 丁一's name sorts first and keeps the number,
// so 张三's document is checked under the next number of the day, and 丁一's stays pending.
TEST_F(CheckSequence, TwoOperatorsOnOneNumberEachKeepTheirOwnDocument) {
    withoutNumberGuard();
    purchase("丁一");
    const qlonglong own = purchase();

    const business::CheckResult result = business::checkBill("CJ", number);

    EXPECT_EQ(result.outcome, CheckOutcome::Posted);
    EXPECT_EQ(result.number, "CJ24030510002");
    EXPECT_EQ(rowsOf("select id, j_sn, a_name, j_status from jxc_jhd order by id"),
              QStringList({QString::number(own - 1) + "|" + number + "|丁一|0",
                           QString::number(own) + "|CJ24030510002|张三|1"}));
    EXPECT_EQ(rowsOf("select j_sn, a_name from jxc_jhsp order by id"),
              QStringList({QString(number) + "|丁一", "CJ24030510002|张三"}));
    EXPECT_EQ(postedRows(), 0);
    EXPECT_EQ(postedRows("CJ24030510002"), 1);

    // A manager checking 丁一's document from the list names its row.
    EXPECT_EQ(business::checkBill("CJ", number, {.headerId = own - 1}).outcome, CheckOutcome::Posted);
    EXPECT_EQ(postedRows(), 1);
}

TEST_F(CheckSequence, AMissingSupplierRefusesWithoutWriting) {
    purchase();
    exec("update jxc_jhd set ghs_sn='999999'");
    const QString before = snapshot();
    EXPECT_EQ(business::checkBill("CJ", number).outcome, CheckOutcome::Refused);
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(prompts_.shown()[0].text,
              "单据" + QString(number) + "的经办人、供货商或仓库已不存在，不能审核！");
}

} // namespace

namespace {

// Another program acts on the same document, its goods or its warehouse while this program's
// confirmation is open; this check then answers Yes. It must find what the other did inside its
// transaction: the tables hold afterwards what the other program left, and this check's effect
// only where it may still post.
struct Meanwhile {
    const char* name;
    QString action;
    QStringList arguments;
    CheckOutcome outcome;
    QString shownStart; // the start of the text this check showed; empty for none
};

void PrintTo(const Meanwhile& c, std::ostream* out) {
    *out << c.name;
}

class CheckWhileAnotherProgramActs : public CheckSequence, public testing::WithParamInterface<Meanwhile> {};

TEST_P(CheckWhileAnotherProgramActs, FindsWhatTheOtherDidInsideItsTransaction) {
    const Meanwhile& c = GetParam();
    purchase();
    QString afterTheOther;
    testing_support::SecondProgramRun other;
    prompts_.whenAsked([&](const QString&) {
        other = testing_support::runInSecondProgram(c.action, c.arguments);
        afterTheOther = snapshot();
    });
    prompts_.answer(true);
    business::CheckSteps steps;
    steps.confirm = [] { return business::prompts().ask("确认审核吗？"); };

    const business::CheckResult result = business::checkBill("CJ", number, steps);

    EXPECT_NE(other.answer.left(6), "error:") << other.answer.toStdString();
    EXPECT_EQ(result.outcome, c.outcome) << prompts_.texts().join(" | ").toStdString();
    EXPECT_EQ(snapshot(), afterTheOther);
    if (c.shownStart.isEmpty()) {
        EXPECT_EQ(prompts_.shown().size(), 1) << prompts_.texts().join(" | ").toStdString();
    } else {
        ASSERT_EQ(prompts_.shown().size(), 2) << prompts_.texts().join(" | ").toStdString();
        EXPECT_TRUE(prompts_.shown()[1].text.startsWith(c.shownStart))
            << qPrintable(prompts_.shown()[1].text);
    }
    // The document is posted once at most, by whichever program checked it.
    EXPECT_LE(postedRows(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckWhileAnotherProgramActs,
    testing::Values(
        Meanwhile{"APendingStocktakingOfItsGoods",
                  "write",
                  {"insert into jxc_kcpd (gl_djh, ck_sn, pd_rq, pd_status) values ('PD24030110001', "
                   "'100001', '2024-03-01', 0)",
                   "insert into jxc_kcpdsp (gl_djh, g_sn) values ('PD24030110001', 'G1')"},
                  CheckOutcome::Refused,
                  "还有未审核的库存盘点单"},
        Meanwhile{"ALaterCheckedStocktakingOfItsGoods",
                  "write",
                  {"insert into jxc_kcpd (gl_djh, ck_sn, pd_rq, pd_status) values ('PD24030910001', "
                   "'100001', '2024-03-09', 1)",
                   "insert into jxc_kcpdsp (gl_djh, g_sn) values ('PD24030910001', 'G1')"},
                  CheckOutcome::Refused,
                  "在单据‘CJ24030510001’之后已做过盘点"},
        Meanwhile{"TheSameDocumentChecked", "check", {"CJ24030510001"}, CheckOutcome::AlreadyChecked, ""},
        Meanwhile{"TheDocumentDeleted",
                  "write",
                  {"delete from jxc_jhsp where j_sn='CJ24030510001'",
                   "delete from jxc_jhd where j_sn='CJ24030510001'"},
                  CheckOutcome::Refused,
                  "单据CJ24030510001已不存在"}),
    [](const testing::TestParamInfo<Meanwhile>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The money dialog showed a checked purchase; another program cancelled its check before the
// payment was saved. The payment is refused and nothing is booked: the cancel took the
// document's money rows with it, and a payment left behind would stand on a pending document.
TEST_F(CheckSequence, MoneyAgainstADocumentAnotherProgramCancelledMeanwhileIsNotBooked) {
    purchase();
    ASSERT_EQ(business::checkBill("CJ", number).outcome, CheckOutcome::Posted);
    const testing_support::SecondProgramRun other = testing_support::runInSecondProgram("cancel", {number});
    ASSERT_EQ(other.answer, "ok") << other.shown.join(" | ").toStdString();
    const QString before = snapshot();
    business::DocumentMoney money;
    money.number = number;
    money.date = QDate(2024, 3, 6);
    money.amount = 5;
    money.handler = "100001";
    money.account = "现金";
    EXPECT_THROW(
        {
            db::Transaction tx(connection());
            business::recordDocumentMoney(money);
            tx.commit();
        },
        business::Refusal);
    EXPECT_EQ(snapshot(), before);
}

} // namespace
