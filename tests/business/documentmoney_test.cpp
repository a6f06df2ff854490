/*
 * Tests payments recorded against purchases and sales that are already checked: the entry each one
 * books, the running total on the document, and the note that collects the payment records.
 * Documents are added and checked first, then paid in small amounts, each in its own transaction.
 * One test runs a second program against the same purchase to show that entry numbers stay unique
 * and no payment is lost. The last test needs no database and covers only how the note is
 * shortened to its limit.
 */
#include "business/checksequence.h"
#include "business/documentmoney.h"
#include "numbersrace.h"
#include "platform/db/transaction.h"
#include "postingtesting.h"
#include "support/bookscheck.h"

#include <QDate>
#include <QSet>
#include <QTemporaryDir>

#include <iostream>

namespace {

using business::CheckOutcome;
using business::MoneySide;
using posting_testing::PostingTest;

// Ten partial payments against one checked document: every one is booked, and the document's
// note keeps its own text and the latest records within its 200 characters.
class MoneyAgainstADocument : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        addStock("G1", "100001", 10, 10, 1.5);
    }
    // Ten payments of 2 make 20, which stays below the 50 due on the documents used here. Each
    // payment is committed on its own, so the next one starts from the stored total and note. An
    // empty result from the recording call counts as failure.
    void payTenTimes(MoneySide side, const QString& number) {
        for (int i = 1; i <= 10; ++i) {
            business::DocumentMoney money;
            money.side = side;
            money.number = number;
            money.date = QDate(2024, 3, 6);
            money.amount = 2;
            money.handler = "100001";
            money.account = "现金";
            money.note = QString("第%1次").arg(i);
            db::Transaction tx(connection());
            EXPECT_FALSE(business::recordDocumentMoney(money).isEmpty()) << "payment " << i;
            tx.commit();
        }
    }
};

TEST_F(MoneyAgainstADocument, ATenthPaymentAgainstOnePurchaseAndOneSaleIsPosted) {
    // Purchase and sale keep the same facts in differently named tables and columns, so the names
    // are data here and one set of checks serves both sides.
    struct Case {
        MoneySide side;
        const char* number;
        const char* header;
        const char* numberColumn;
        const char* paidLater;
        const char* note;
        const char* ownText;
        const char* entryKind;
    };
    addPurchase({.number = "CJ24030510001", .due = 50, .paid = 0, .settlement = 1});
    addPurchaseLine("CJ24030510001", "G1", 2, 1, 25, true);
    ASSERT_EQ(business::checkBill("CJ", "CJ24030510001").outcome, CheckOutcome::Posted);
    addSale({.number = "XS24030610001", .due = 50, .received = 0, .settlement = 1});
    addSalesLine("XS24030610001", "G1", 2, 1, 25, 1.5, true);
    ASSERT_EQ(business::checkBill("XS", "XS24030610001").outcome, CheckOutcome::Posted);
    for (const Case& c :
         {Case{MoneySide::Supplier, "CJ24030510001", "jxc_jhd", "j_sn", "j_hkje", "j_note", "备注", "FK"},
          Case{MoneySide::Customer, "XS24030610001", "jxc_lsxsd", "gl_djh", "ls_hkje", "ls_note", "销售备注",
               "SK"}}) {
        SCOPED_TRACE(c.number);
        payTenTimes(c.side, c.number);
        EXPECT_EQ(text(QString("select %1 from %2 where %3=?").arg(c.paidLater, c.header, c.numberColumn),
                       {c.number}),
                  "20");
        // Entries point back to the document through gl_djh2. Supplier payments are of type FK and
        // customer receipts of type SK.
        EXPECT_EQ(
            text("select count(*) from jxc_ysyfk_dj where gl_djh2=? and k_djlx=?", {c.number, c.entryKind}),
            "10");
        const QString note =
            text(QString("select %1 from %2 where %3=?").arg(c.note, c.header, c.numberColumn), {c.number});
        EXPECT_LE(note.size(), 200);
        // The ellipsis after the document's own text marks the place where older records were
        // dropped.
        EXPECT_TRUE(note.startsWith(QString(c.ownText) + "……")) << note.toStdString();
        EXPECT_TRUE(note.endsWith(" 第10次")) << note.toStdString();
        // This search does not hit the tenth record by accident: in "第10次" a 0 stands between the
        // 1 and "次".
        EXPECT_FALSE(note.contains("第1次")) << note.toStdString();
    }
}

// Two programs pay against one purchase at the same moment, step after step: every payment is
// booked under an entry number of its own, and the purchase counts each once.
TEST_F(MoneyAgainstADocument, TwoProgramsPayingAtTheSameMomentEachGetAnEntryNumberOfTheirOwn) {
    const QString purchase = "CJ24030510001";
    addPurchase({.number = purchase, .due = 50, .paid = 0, .settlement = 1});
    addPurchaseLine(purchase, "G1", 2, 1, 25, true);
    ASSERT_EQ(business::checkBill("CJ", purchase).outcome, CheckOutcome::Posted);
    const int steps = 10;
    QTemporaryDir meeting;
    // The second program is started before this one begins paying, and both get the same directory
    // to keep in step. Its result is collected only after this side has finished its own payments.
    testing_support::SecondProgramAtWork second("pay", {meeting.path(), purchase, QString::number(steps)});
    const QStringList mine = posting_testing::payInStep(meeting.path(), "first", "second", purchase, steps);
    const testing_support::SecondProgramRun other = second.finish();
    // An error text would otherwise be split below and counted as entry numbers.
    ASSERT_FALSE(other.answer.startsWith("error")) << other.answer.toStdString();
    // A set drops repeated values, so its size reaches 20 only if no number was given twice,
    // within one program or across both.
    QSet<QString> numbers(mine.begin(), mine.end());
    for (const QString& number : other.answer.split(','))
        numbers.insert(number);
    std::cout << "[ figures  ] " << 2 * steps << " payments against one purchase at two programs, "
              << 2 * steps - numbers.size() << " entry numbers given twice\n";
    EXPECT_EQ(numbers.size(), 2 * steps);
    // The same question is put to the stored rows, in case the numbers reported differ from those
    // booked.
    EXPECT_EQ(
        text("select count(*) from (select gl_djh from jxc_ysyfk_dj group by gl_djh having count(*) > 1) d"),
        "0");
    // The total has to include the payments of both programs. If one overwrote the other's update,
    // it would fall short of 20.
    EXPECT_EQ(text("select j_hkje from jxc_jhd where j_sn=?", {purchase}), "20");
    EXPECT_LE(text("select j_note from jxc_jhd where j_sn=?", {purchase}).size(), 200);
    // The stock was put in by hand.
    EXPECT_EQ(testing_support::booksReport(connection(), true), "");
}

TEST(MoneyRecordInTheNote, TheOldestRecordsGiveWayWholeAndTheOwnTextStays) {
    // These beginnings show where one record ends and the next starts, so that whole records can
    // be removed.
    const QStringList starts{" 付款:", "单据清款:"};
    struct Case {
        const char* note;
        const char* record;
        int limit;
        const char* expected;
    };
    // Own text of 2 characters and three records of 6 make exactly 20, which fits; at a limit of
    // 19 the oldest record goes and an ellipsis takes its place. A note that already has the
    // ellipsis gets no second one. With no old record left to drop, the own text is cut: 4 + 2 + 6
    // = 12. If the new record alone exceeds the limit, the own text disappears and the record is
    // cut to 8 characters.
    for (const Case& c : {
             Case{"备注", " 付款:A1", 20, "备注 付款:A1"},
             Case{"备注 付款:A1 付款:A2", " 付款:A3", 20, "备注 付款:A1 付款:A2 付款:A3"},
             Case{"备注 付款:A1 付款:A2", " 付款:A3", 19, "备注…… 付款:A2 付款:A3"},
             Case{"备注…… 付款:A2 付款:A3", "单据清款:9", 20, "备注…… 付款:A3单据清款:9"},
             Case{"很长的备注文字很长的备注文字", " 付款:A1", 12, "很长的备…… 付款:A1"},
             Case{"备注", " 付款:A1234567890", 8, " 付款:A123"},
         }) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(business::noteWithMoneyRecord(c.note, c.record, c.limit, starts), QString(c.expected));
    }
}

} // namespace
