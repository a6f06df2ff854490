/*
 * Runs the booking loop here and in a second program at once, then looks for repeated numbers
 * twice: in the numbers the calls returned and in the rows stored. The second program must be
 * started before the loop here, because each waits for the other at every step, and its answer is
 * collected once this loop is through.
 */
#include "finance/accounts.h"
#include "financetesting.h"
#include "numbersrace.h"
#include "support/bookscheck.h"
#include "support/secondprogram.h"

#include <QSet>
#include <QTemporaryDir>

#include <iostream>

namespace {

// Two programs book every kind of money document at the same moment, step after step, under one
// date: each document has a number of its own.
class MoneyNumbersRace : public finance_testing::FinanceTest {};

TEST_F(MoneyNumbersRace, TwoProgramsBookingAtTheSameMomentGiveEveryDocumentANumberOfItsOwn) {
    finance::addAccount({"银行账户", "银行", 500, "", "2024-03-01"});
    const int steps = 8;
    QTemporaryDir meeting;
    testing_support::SecondProgramAtWork second("money", {meeting.path(), QString::number(steps)});
    const QStringList mine = finance_testing::bookEveryKindInStep(meeting.path(), "first", "second", steps);
    const testing_support::SecondProgramRun other = second.finish();
    ASSERT_FALSE(other.answer.startsWith("error")) << other.answer.toStdString();
    const QStringList theirs = other.answer.split(',');
    // Equal sizes show that the second program booked every step too; a shorter answer could
    // otherwise pass with no number repeated.
    ASSERT_EQ(theirs.size(), mine.size());
    const QSet<QString> numbers(mine.begin(), mine.end());
    QSet<QString> all = numbers;
    for (const QString& number : theirs)
        all.insert(number);
    std::cout << "[ figures  ] " << mine.size() + theirs.size()
              << " money documents of 11 kinds at two programs, " << mine.size() + theirs.size() - all.size()
              << " numbers given twice\n";
    // The set holds both programs' numbers, so a repeat within one program counts as well. Of 88 +
    // 88 = 176 numbers, one given twice leaves 175 in the set.
    EXPECT_EQ(all.size(), mine.size() + theirs.size());
    // One row a number, two for a transfer's two accounts.
    EXPECT_EQ(text("select count(*) from (select gl_djh from jxc_xjyh where gl_djh like 'X%' group by gl_djh "
                   "having count(*) <> case when gl_djh like 'XZ%' then 2 else 1 end) d"),
              "0");
    for (const char* table : {"jxc_yyfy", "jxc_ysyfk_dj", "jxc_fpdjb"})
        EXPECT_EQ(
            text(QString("select count(*) from (select gl_djh from %1 group by gl_djh having count(*) > 1) d")
                     .arg(table)),
            "0")
            << table;
    EXPECT_EQ(testing_support::booksReport(connection()), "");
}

} // namespace
