/*
 * Tests the life of an expense or income record: it is entered, checked into the cash journal,
 * unchecked and deleted, with the account's running balances compared between the steps. The base
 * fixture supplies the account with an opening of 1000.00 and a later row of 100.00, so a posting
 * in between must move the later balance too. Further tests cover the refusals of entries and
 * types, the lists and their summary, and the printed voucher. Refusals appear in two ways: as a
 * returned text, where empty means accepted, or as a thrown business::Refusal.
 */
#include "business/refusal.h"
#include "finance/expenses.h"
#include "finance/voucher.h"
#include "financetesting.h"

#include <gtest/gtest.h>

using finance::ExpenseEntry;

namespace {

class ExpensesTest : public finance_testing::FinanceTest {
protected:
    // Builds an entry that is complete, so a test changes just what it is about. The amount is
    // given positive for both directions; the income flag decides the sign that is stored.
    ExpenseEntry entry(bool income, const QString& date, const QString& type, double amount,
                       const QString& account = "现金") {
        ExpenseEntry e;
        e.income = income;
        e.date = date;
        e.type = type;
        e.amount = amount;
        e.handlerCode = "100001";
        e.departmentCode = "100002";
        e.account = account;
        // Blanks at both ends, a quote and a percent sign, so that the stored note shows the
        // normalising of typed text.
        e.note = "  备注'%  ";
        return e;
    }
    // Returns one column in the order of the query, so the comparisons check sorting as well as
    // content.
    QStringList listed(const db::Statement& statement, const QString& column = "gl_djh") {
        const db::ResultSet rows = connection().select(statement);
        QStringList values;
        for (int row = 0; row < rows.recordCount(); ++row)
            values << rows.textAt(row, rows.columnIndex(column));
        return values;
    }
    finance::ExpenseFilter march() { return {QDate(2024, 3, 1), QDate(2024, 3, 31), QString(), QString()}; }
};

TEST_F(ExpensesTest, AnExpenseChecksIntoTheCashJournalAndItsCancelGivesTheBalancesBack) {
    // The number is made of FY, the date as yymmdd and a running part that begins at 10001; income
    // gets SR instead.
    const QString number = finance::addExpense(entry(false, "2024-03-05", "运费", 80));
    EXPECT_EQ(number, "FY24030510001");
    EXPECT_EQ(text("select fy_je from jxc_yyfy where gl_djh = ?", {number}), "-80");
    EXPECT_EQ(text("select fy_sc || fy_flag || fy_chk || a_name from jxc_yyfy"), "费用10张三");
    EXPECT_EQ(text("select fy_note from jxc_yyfy"), "备注‘％"); // normalised as typed notes are

    EXPECT_TRUE(finance::checkExpense(number));
    EXPECT_EQ(text("select xj_dlx || ' ' || cast(xj_je as integer) || ' ' || ghs_name || ' ' || u_name from "
                   "jxc_xjyh where gl_djh = ?",
                   {number}),
              "费用付款 -80 生产部 默认员工");
    // The expense falls between the opening and the later row: 1000 - 80 = 920, then 920 + 100 =
    // 1020. Checking must therefore recalculate the rows after its own.
    EXPECT_EQ(balances(), (QStringList{"QC1 1000.00", number + " 920.00", "XJ240310 1020.00"}));

    // A second check changes nothing: one journal row.
    EXPECT_FALSE(finance::checkExpense(number));
    EXPECT_EQ(text("select count(*) from jxc_xjyh where gl_djh = ?", {number}), "1");

    // A checked record cannot be deleted, since its journal row would be left behind. Unchecking
    // first removes that row and brings the later balance back to 1100.00.
    EXPECT_THROW(finance::deleteExpense(number), business::Refusal);
    EXPECT_TRUE(finance::uncheckExpense(number));
    EXPECT_EQ(balances(), (QStringList{"QC1 1000.00", "XJ240310 1100.00"}));
    EXPECT_EQ(text("select fy_chk from jxc_yyfy where gl_djh = ?", {number}), "0");
    EXPECT_FALSE(finance::uncheckExpense(number));

    finance::deleteExpense(number);
    EXPECT_EQ(text("select count(*) from jxc_yyfy"), "0");
}

// An entry on unpostedAccount goes through the same check and uncheck, but the cash balances must
// end at the fixture's 1000.00 and 1100.00.
TEST_F(ExpensesTest, IncomeOnTheUnpostedAccountChecksWithoutAJournalRow) {
    const QString number =
        finance::addExpense(entry(true, "2024-03-06", "收入", 50, finance::unpostedAccount));
    EXPECT_TRUE(number.startsWith("SR240306"));
    EXPECT_EQ(text("select cast(fy_je as integer) || fy_sc || fy_flag from jxc_yyfy"), "50收入2");
    EXPECT_TRUE(finance::checkExpense(number));
    EXPECT_EQ(text("select fy_chk from jxc_yyfy"), "1");
    EXPECT_TRUE(finance::uncheckExpense(number));
    EXPECT_EQ(text("select count(*) from jxc_xjyh where gl_djh = ?", {number}), "0");
    EXPECT_EQ(balances(), (QStringList{"QC1 1000.00", "XJ240310 1100.00"}));
}

TEST_F(ExpensesTest, RowsPostedByAnotherDocumentAreRefusedAndStayAsTheyWere) {
    exec("insert into jxc_yyfy (gl_djh, fy_rq, fy_lx, fy_je, fy_flag, fy_kmmc, fy_chk, fy_sc) "
         "values ('CJ24030510001', '2024-03-05', '运费', -30, '1', '现金', '1', '费用')");
    journalRow("2024-03-05", "CJ24030510001", "运费", -30);
    // A second journal row under the same number. Undoing the freight by number would take this
    // purchase payment with it, which the comparison of balances would show.
    journalRow("2024-03-05", "CJ24030510001", "采购付款", -200);
    business::recalcAccountLedger("现金", "2024-03-01");
    const QStringList before = balances();
    // The unary plus turns each lambda into a plain function pointer, giving the list one element
    // type.
    for (const auto& action : {+[](const QString& n) { finance::uncheckExpense(n); },
                               +[](const QString& n) { finance::checkExpense(n); },
                               +[](const QString& n) { finance::deleteExpense(n); }}) {
        try {
            action("CJ24030510001");
            ADD_FAILURE() << "not refused";
        } catch (const business::Refusal& refusal) {
            // The exception is caught by hand because its message must name the document, which
            // EXPECT_THROW could not check.
            EXPECT_TRUE(refusal.message().contains("CJ24030510001"));
        }
    }
    EXPECT_EQ(balances(), before);
    EXPECT_EQ(text("select count(*) from jxc_yyfy"), "1");
    EXPECT_EQ(text("select count(*) from jxc_yyfy where fy_chk = '1'"), "1");
}

// Each case fills in one field more than the one before, so the message shows which check comes
// first: amount, type, handler, department. The department "-1" counts as not chosen, and the last
// case is accepted with an empty text.
TEST_F(ExpensesTest, EntriesAreRefusedInTheDialogsOrder) {
    struct Case {
        double amount;
        QString type, handler, department;
        bool income;
        QString refusal;
    } cases[] = {
        {0, "", "", "", false, "金额必须填写！"},         {5, "", "", "", false, "请选择费用类型！"},
        {5, "", "", "", true, "请选择收入类型！"},        {5, "运费", "", "", false, "请选择经办人！"},
        {5, "运费", "100001", "", false, "请选择部门！"}, {5, "运费", "100001", "-1", false, "请选择部门！"},
        {5, "运费", "100001", "100001", false, ""},
    };
    for (const Case& c : cases) {
        ExpenseEntry e = entry(c.income, "2024-03-05", c.type, c.amount);
        e.handlerCode = c.handler;
        e.departmentCode = c.department;
        EXPECT_EQ(finance::expenseEntryRefusal(e), c.refusal) << c.amount << c.type.toStdString();
    }
}

TEST_F(ExpensesTest, ListsAndSummaryKeepRecordsWhoseDepartmentOrTypeIsGone) {
    const QString a = finance::addExpense(entry(false, "2024-03-05", "运费", 80));
    const QString b = finance::addExpense(entry(true, "2024-03-06", "收入", 50));
    const QString c = finance::addExpense(entry(false, "2024-03-07", "包装费", 20));
    const QString d = finance::addExpense(entry(false, "2024-03-08", "运费", 5));
    exec("update jxc_yyfy set de_sn = '100003' where gl_djh = ?", {c});
    // The user code has no record behind it, yet the record must stay in both lists.
    exec("update jxc_yyfy set u_sn = 'gone' where gl_djh = ?", {d});
    // Pending records come oldest first, the checked ones below newest first.
    EXPECT_EQ(listed(finance::pendingExpenses(march())), (QStringList{a, b, c, d}));
    for (const QString& n : {a, b, c, d})
        finance::checkExpense(n);
    // Department and type are removed by SQL after use. The records keep their codes, so lists
    // that depend on a matching row would lose c.
    exec("delete from jxc_dept where de_sn = '100003'");
    exec("delete from jxc_fylx where fy_lx = '包装费'");
    EXPECT_EQ(listed(finance::checkedExpenses(march())), (QStringList{d, c, b, a}));
    finance::ExpenseFilter freight = march();
    freight.type = "运费";
    EXPECT_EQ(listed(finance::checkedExpenses(freight)), (QStringList{d, a}));
    finance::ExpenseFilter department = march();
    department.department = "100003";
    EXPECT_EQ(listed(finance::checkedExpenses(department)), QStringList{c});

    // Net sums per type and department, types in their order, a gone type last.
    EXPECT_EQ(listed(finance::expenseSummary(march()), "fy_lx"), (QStringList{"运费", "收入", "包装费"}));
    // Freight is -80 - 5 = -85 over both records; income stays positive.
    EXPECT_EQ(listed(finance::expenseSummary(march()), "fyje"), (QStringList{"-85", "50", "-20"}));

    // Begin and end are the same day, so both limits must be inclusive for d to be found.
    finance::ExpenseFilter oneDay{QDate(2024, 3, 8), QDate(2024, 3, 8), QString(), QString()};
    EXPECT_EQ(listed(finance::checkedExpenses(oneDay)), QStringList{d});
}

// Id 0 adds a type, another id changes that one. "收入" exists as income and is refused as an
// expense type too, so names are compared across both directions.
TEST_F(ExpensesTest, TypesAreUniqueOverBothDirectionsAndUsedOrBuiltInOnesStay) {
    EXPECT_EQ(finance::saveExpenseType(0, "收入", "", false), "类型已经存在，不能加入！");
    EXPECT_EQ(finance::saveExpenseType(0, "  ", "", false), "");
    EXPECT_EQ(finance::saveExpenseType(0, " 房租 ", " 每月 ", false), "");
    EXPECT_EQ(text("select fy_fx || fy_note from jxc_fylx where fy_lx = '房租'"), "0每月");
    const qint64 rent = number("select id from jxc_fylx where fy_lx = '房租'");
    // Saving a type under its own name is not a duplicate; taking the name of another type is.
    EXPECT_EQ(finance::saveExpenseType(rent, "房租", "改", false), "");
    EXPECT_EQ(finance::saveExpenseType(rent, "运费", "", false), "类型已经存在，不能加入！");

    EXPECT_EQ(finance::deleteExpenseTypeRefusal("收入"), "系统内置类型，不能删除！");
    EXPECT_EQ(finance::deleteExpenseTypeRefusal("运费"), "");
    // One unchecked record is enough to count as use, so the same type that could be deleted above
    // is now refused.
    finance::addExpense(entry(false, "2024-03-05", "运费", 80));
    EXPECT_EQ(finance::deleteExpenseTypeRefusal("运费"), "该项目类型已发生业务，不能删除！");
    finance::deleteExpenseType(rent);
    EXPECT_EQ(text("select count(*) from jxc_fylx where fy_lx = '房租'"), "0");
}

TEST_F(ExpensesTest, VoucherDigitsAndTheExpenseVoucher) {
    auto cells = [](double amount) {
        QStringList shown;
        for (const auto& cell : finance::voucherDigits(amount))
            shown << cell.second;
        return shown.join('|');
    };
    // Twelve cells run from the last decimal place upwards, with the currency sign after the
    // highest digit: 12345.60 gives 0, 6, 5, 4, 3, 2, 1 and then the sign.
    EXPECT_EQ(cells(12345.60), "0|6|5|4|3|2|1|￥||||");
    // Below one yuan there is no sign, just the two decimal places.
    EXPECT_EQ(cells(0.50), "0|5||||||||||");
    EXPECT_EQ(cells(80), "0|0|0|8|￥|||||||");
    // Fourteen digits do not fit: the cells hold the lowest twelve, and no place is left for the
    // sign.
    EXPECT_EQ(cells(123456789012.34), "4|3|2|1|0|9|8|7|6|5|4|3");

    const QString number = finance::addExpense(entry(false, "2024-03-05", "运费", 80));
    const qint64 id = text("select id from jxc_yyfy").toLongLong();
    QMap<QString, QString> voucher;
    for (const auto& variable : finance::expenseVoucher(id))
        voucher.insert(variable.first, variable.second);
    EXPECT_TRUE(voucher.value("bTitle").endsWith("付款单"));
    EXPECT_EQ(voucher.value("fymc"), "运费");
    EXPECT_EQ(voucher.value("gldjh"), number);
    EXPECT_EQ(voucher.value("uname"), "默认员工");
    // The record stores -80, but the cells show the digits of the amount without its sign: 8 tens
    // and 0 ones.
    EXPECT_EQ(voucher.value("yuan"), "0");
    EXPECT_EQ(voucher.value("shi"), "8");
    EXPECT_FALSE(voucher.value("sf").isEmpty());
}

} // namespace
