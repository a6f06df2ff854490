/*
 * Checks how the invoice ledger of one supplier moves, calling the finance functions without
 * forms. A checked purchase adds what is due to the running balance; a registered or free invoice
 * amount lowers it. Excluding a row takes its whole effect out and leaves it pending, and taking
 * it in brings the effect back. The tests therefore begin with checked purchases, find their
 * ledger rows by bill number and then compare balances, statements and refusals.
 */
#include "business/ledgers.h"
#include "business/posting_purchase.h"
#include "business/postingtesting.h"
#include "business/refusal.h"
#include "finance/invoices.h"

#include <gtest/gtest.h>

namespace {

using finance::purchaseInvoices;

// Both settings are on before a bill is checked. The test of pending free rows turns cs_shdj off
// again, after which a new free row waits to be taken in.
class InvoicesTest : public posting_testing::PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        setSetting("cs_kp", 1);
        setSetting("cs_shdj", 1);
    }
    // The single line has quantity 10 at due / 10, so it adds up to the amount due: 1000 gives a
    // price of 100.
    void checkPurchase(const QString& number, const QString& date, double due) {
        PurchaseHeader h;
        h.number = number;
        h.date = date;
        h.due = due;
        addPurchase(h);
        addPurchaseLine(number, "G1", 10, 1, due / 10);
        business::checkPurchaseBill(number);
    }
    // A number without a ledger row gives 0, because the empty text converts to 0.
    qint64 idOf(const QString& number) {
        return text("select id from jxc_fpdjb where gl_djh = ?", {number}).toLongLong();
    }
    // The date lies after every row the tests write, so this is the closing balance.
    QString balance() { return business::getInvoiceBalanceAt("100001", "ghs", "0", "2024-12-31"); }
    // The invoice number and the note carry blanks at both ends, so a test can see that they are
    // trimmed before storing.
    finance::FreeInvoice free(const QString& date, double amount) {
        return finance::FreeInvoice{"100001", date, amount, "100001", " NO-1 ", " 备注 "};
    }
    finance::InvoiceFilter march(bool partner = false, const QString& code = "100001") {
        return finance::InvoiceFilter{QDate(2024, 3, 1), QDate(2024, 3, 31), partner, code, QString()};
    }
    // Values keep the order of the statement; no rows give an empty list.
    QStringList column(const db::Statement& statement, const QString& name) {
        const db::ResultSet rows = connection().select(statement);
        QStringList values;
        for (int row = 0; row < rows.recordCount(); ++row)
            values << rows.textAt(row, rows.columnIndex(name));
        return values;
    }
};

// The balance runs 1000 due, 940 after registering 60, 890 after a free invoice of 50. Excluding
// CJ1 removes its 940 and leaves -50; taking it in returns to 890.
TEST_F(InvoicesTest, RegistrationFreeRowsAndExclusionMoveTheBalance) {
    checkPurchase("CJ1", "2024-03-05", 1000);
    EXPECT_EQ(text("select fp_yfje from jxc_fpdjb where gl_djh = 'CJ1'"), "1000");
    EXPECT_EQ(balance(), "1000");

    const finance::InvoiceRegistration first{100, "100001", " F-1 ", "", "2024-03-06"};
    finance::registerInvoice(purchaseInvoices(), idOf("CJ1"), first);
    finance::InvoiceRegistration second = first;
    // The second registration replaces the first: 1000 - 60 = 940, not 1000 - 160.
    second.amount = 60;
    finance::registerInvoice(purchaseInvoices(), idOf("CJ1"), second);
    EXPECT_EQ(fields("select fp_kpje, fp_no, fp_kprq from jxc_fpdjb where gl_djh = 'CJ1'", {}, " "),
              "60 F-1 2024-03-06");
    EXPECT_EQ(balance(), "940");
    EXPECT_EQ(text("select count(*) from jxc_log where log_note = '发票登记，供货商：普通供货商，金额：60'"),
              "1");

    const QString number = finance::addFreeInvoice(purchaseInvoices(), free("2024-03-08", 50));
    EXPECT_TRUE(number.startsWith("CP240308"));
    // With check on save on, the free row is stored as checked with the operator's name, and its
    // number and note have lost their outer blanks.
    EXPECT_EQ(
        text(
            "select fp_check || ' ' || fp_checker || ' ' || fp_no || fp_note from jxc_fpdjb where gl_djh = ?",
            {number}),
        "1 张三 NO-1备注");
    EXPECT_EQ(balance(), "890");

    finance::excludeInvoice(purchaseInvoices(), idOf("CJ1"));
    EXPECT_EQ(balance(), "-50");
    // Exclusion clears the checker along with the mark; the expected text is the bare 0.
    EXPECT_EQ(text("select fp_check || fp_checker from jxc_fpdjb where gl_djh = 'CJ1'"), "0");
    EXPECT_EQ(column(finance::pendingInvoices(purchaseInvoices(), march()), "gl_djh"), QStringList{"CJ1"});
    EXPECT_TRUE(finance::takeInInvoice(purchaseInvoices(), "CJ1"));
    // A row already taken in is reported with false and is not counted a second time, so the
    // balance stays 890.
    EXPECT_FALSE(finance::takeInInvoice(purchaseInvoices(), "CJ1"));
    EXPECT_EQ(balance(), "890");
}

// A pending free row may be changed or deleted; once it is taken in, it must be excluded first.
// Rows that come from a purchase follow other rules: they can be registered but not deleted here.
TEST_F(InvoicesTest, FreeRowsWithCheckOnSaveOffWaitAndOnlyPendingFreeRowsChange) {
    setSetting("cs_shdj", 0);
    checkPurchase("CJ1", "2024-03-05", 1000);
    const QString number = finance::addFreeInvoice(purchaseInvoices(), free("2024-03-08", -20));
    // The pending row carries a running figure of its own, 1000 - (-20) = 1020, while the
    // supplier's balance skips it and stays 1000.
    EXPECT_EQ(fields("select fp_check, fp_ljje from jxc_fpdjb where gl_djh = ?", {number}), "False/1020");
    EXPECT_EQ(balance(), "1000");
    finance::modifyFreeInvoice(purchaseInvoices(), idOf(number), free("2024-03-09", 30));
    EXPECT_EQ(fields("select fp_kpje, fp_rq from jxc_fpdjb where gl_djh = ?", {number}), "30/2024-03-09");
    EXPECT_THROW(finance::deleteFreeInvoice(purchaseInvoices(), idOf("CJ1")), business::Refusal);
    // The reverse case: registering an amount is for rows from bills, so a free row is refused.
    EXPECT_THROW(
        finance::registerInvoice(purchaseInvoices(), idOf(number), {5, "100001", "", "", "2024-03-09"}),
        business::Refusal);
    finance::takeInInvoice(purchaseInvoices(), number);
    // Taken in with the changed amount: 1000 - 30 = 970.
    EXPECT_EQ(balance(), "970");
    EXPECT_THROW(finance::modifyFreeInvoice(purchaseInvoices(), idOf(number), free("2024-03-09", 30)),
                 business::Refusal);
    finance::excludeInvoice(purchaseInvoices(), idOf(number));
    finance::deleteFreeInvoice(purchaseInvoices(), idOf(number));
    EXPECT_EQ(balance(), "1000");

    // The two checks differ at the edge: a free invoice may be negative but not 0, a registration
    // may be 0 but not negative. An empty text means there is no objection.
    EXPECT_EQ(finance::freeInvoiceRefusal(free("2024-03-09", 0)), "开票金额不能为0！");
    EXPECT_EQ(finance::registrationRefusal({-1, "100001", "", "", ""}), "开票金额不能为负数！");
    EXPECT_EQ(finance::registrationRefusal({0, "", "", "", ""}), "经办人不能为空！");
    EXPECT_EQ(finance::registrationRefusal({0, "100001", "", "", ""}), "");
}

// The February bills give an opening line of 300 + 200 + 100 = 600, and the March bill brings the
// closing balance to 1600.
TEST_F(InvoicesTest, StatementOpensWithTheLatestBalanceBeforeThePeriod) {
    checkPurchase("CJ1", "2024-02-10", 300);
    checkPurchase("CJ2", "2024-02-20", 200);
    checkPurchase("CJ3", "2024-02-20", 100); // same date, higher id: its balance opens
    checkPurchase("CJ4", "2024-03-05", 1000);
    EXPECT_EQ(column(finance::invoiceStatement(purchaseInvoices(), march()), "fp_djtxt"),
              (QStringList{"期初应开", "采购进货单"}));
    EXPECT_EQ(column(finance::invoiceStatement(purchaseInvoices(), march()), "fp_ljje"),
              (QStringList{"600", "1600"}));
    const db::ResultSet summary =
        connection().select(finance::invoiceStatementSummary(purchaseInvoices(), march()));
    ASSERT_EQ(summary.recordCount(), 1);
    // The summary gives the same two figures in one row: opening 600 and closing 1600.
    EXPECT_EQ(summary.textAt(0, summary.columnIndex("qcje")), "600");
    EXPECT_EQ(summary.textAt(0, summary.columnIndex("wfje")), "1600");

    // Only rows before the period: an opening line, no summary row.
    finance::InvoiceFilter april{QDate(2024, 4, 1), QDate(2024, 4, 30), false, QString(), QString()};
    // With the partner flag off, the empty code does not restrict the statement, so the 1600 still
    // appears as the opening amount.
    EXPECT_EQ(column(finance::invoiceStatement(purchaseInvoices(), april), "fp_qcje"), QStringList{"1600"});
    EXPECT_EQ(connection().select(finance::invoiceStatementSummary(purchaseInvoices(), april)).recordCount(),
              0);

    // A typed name never picked filters on an empty code.
    EXPECT_TRUE(column(finance::invoiceStatement(purchaseInvoices(), march(true, "")), "gl_djh").isEmpty());
    // The key narrows the bills but keeps the opening line, whose number is empty.
    finance::InvoiceFilter keyed = march();
    keyed.key = "CJ4";
    EXPECT_EQ(column(finance::invoiceStatement(purchaseInvoices(), keyed), "gl_djh"),
              (QStringList{"", "CJ4"}));
}

// Wrong running balances are written by hand and must be rebuilt from the amounts. An empty
// partner code means all partners. The start date lies before the only bill, so its row is
// included.
TEST_F(InvoicesTest, RecomputeRepairsBalancesOfOneOrEveryPartner) {
    checkPurchase("CJ1", "2024-03-05", 1000);
    exec("update jxc_fpdjb set fp_ljje = 5");
    finance::recomputeInvoices(purchaseInvoices(), QString(), "2024-03-01");
    EXPECT_EQ(balance(), "1000");
    exec("update jxc_fpdjb set fp_ljje = 5");
    finance::recomputeInvoices(purchaseInvoices(), "100001", "2024-03-01");
    EXPECT_EQ(balance(), "1000");
    // The management summary lists forbidden partners as well.
    exec("update jxc_fpdjb set fp_check = 0");
    exec("update jxc_ghsxx set ghs_forbid = 1");
    EXPECT_EQ(column(finance::pendingInvoiceSummary(purchaseInvoices(), march()), "yfje"),
              QStringList{"1000"});
    // The detail list leaves the forbidden supplier out, although the same row counts in the
    // summary above.
    EXPECT_TRUE(column(finance::pendingInvoices(purchaseInvoices(), march()), "gl_djh").isEmpty());
}

} // namespace
