/*
 * Checks the list of wallet payments and the deletion of a single payment, straight on the test
 * database. Rows are inserted with amounts in fen; the list query filters them by period, key and
 * wallet kind and shows yuan. Deletion depends on the role in the session, so the tests that
 * delete set it first.
 */
#include "business/refusal.h"
#include "business/session.h"
#include "finance/mobilepayments.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

using finance::WalletKind;

namespace {

class MobilePaymentsTest : public testing_support::DatabaseTest {
protected:
    // The session outlives a test, and some tests set its operator and role, so it is cleared
    // here.
    void TearDown() override {
        business::resetSession();
        DatabaseTest::TearDown();
    }
    // The trade type is a QVariant so that a test can store NULL as well as an empty text. The
    // same number fills both number columns, and the returned id is the one deleteMobilePayment()
    // takes.
    qint64 addPayment(const QString& number, const QVariant& tradeType, double fen,
                      const QString& time = "2026-12-10 09:30:00", const QString& who = "收银员") {
        connection().exec(db::Statement(
            "insert into jxc_wxfk (gl_djh, out_trade_no, trade_type, total_fee, wx_time, a_name) "
            "values (?, ?, ?, ?, ?, ?)",
            {number, number, tradeType, fen, time, who}));
        return connection().lastInsertId();
    }

    // Numbers come in the order of the list itself, so the tests also check the sorting. The
    // default period is the whole month of the default payment time.
    QStringList listed(const QString& key, WalletKind kind, const QDate& begin = QDate(2026, 12, 1),
                       const QDate& end = QDate(2026, 12, 31)) {
        const db::ResultSet rows = connection().select(finance::mobilePaymentList(begin, end, key, kind));
        QStringList numbers;
        for (int row = 0; row < rows.recordCount(); ++row)
            numbers << rows.textAt(row, rows.columnIndex("gl_djh"));
        return numbers;
    }
};

TEST_F(MobilePaymentsTest, WalletKindsSplitByTradeTypeAndAnEmptyTypeCountsAsWeixin) {
    addPayment("XS1", "pay.weixin.micropay", 100);
    addPayment("XS2", "pay.alipay.micropay", 100);
    addPayment("XS3", "", 100);
    addPayment("XS4", QVariant(), 100);
    // All four rows have the same time, so the later insert comes first.
    EXPECT_EQ(listed("", WalletKind::All), (QStringList{"XS4", "XS3", "XS2", "XS1"}));
    EXPECT_EQ(listed("", WalletKind::Weixin), (QStringList{"XS4", "XS3", "XS1"}));
    EXPECT_EQ(listed("", WalletKind::Alipay), QStringList{"XS2"});
    EXPECT_EQ(finance::walletKindCaptions(), (QStringList{"全部", "微信支付", "支付宝支付"}));
}

// The last day counts up to 23:59:59: with begin and end both on the 10th, XS1 is in, while
// midnight of the 11th and the last second of the 9th are out.
TEST_F(MobilePaymentsTest, ThePeriodRunsToTheEndOfItsLastDayAndAmountsShowInYuan) {
    addPayment("XS1", "", 1, "2026-12-10 23:59:59");
    addPayment("XS2", "", 1234, "2026-12-11 00:00:00");
    addPayment("XS3", "", 5, "2026-12-09 23:59:59");
    EXPECT_EQ(listed("", WalletKind::All, QDate(2026, 12, 10), QDate(2026, 12, 10)), QStringList{"XS1"});
    const db::ResultSet rows = connection().select(
        finance::mobilePaymentList(QDate(2026, 12, 10), QDate(2026, 12, 11), QString(), WalletKind::All));
    ASSERT_EQ(rows.recordCount(), 2);
    // Fen are divided by 100: 1234 shows as 12.34 and 1 as 0.01.
    EXPECT_EQ(rows.textAt(0, rows.columnIndex("xsje")), "12.34");
    EXPECT_EQ(rows.textAt(1, rows.columnIndex("xsje")), "0.01");
}

// The characters _ and % are wildcards in SQL LIKE; unescaped, either would match all four rows.
// Here _ finds XS_1 by its number and XS%2 by its operator.
TEST_F(MobilePaymentsTest, TheKeyMatchesNumberOrOperatorAsTypedWithoutWildcards) {
    addPayment("XS_1", "", 100);
    addPayment("XSA1", "", 100);
    addPayment("XS%2", "", 100, "2026-12-10 10:00:00", "王_五");
    addPayment("XS3", "", 100, "2026-12-10 10:00:00", "李四");
    EXPECT_EQ(listed("_", WalletKind::All), (QStringList{"XS%2", "XS_1"}));
    EXPECT_EQ(listed("%", WalletKind::All), QStringList{"XS%2"});
    EXPECT_EQ(listed("李", WalletKind::All), QStringList{"XS3"});
    // The quote is matched as plain text and does not end the SQL string, so nothing is found.
    EXPECT_EQ(listed("' or 1=1 --", WalletKind::All), QStringList{});
}

TEST_F(MobilePaymentsTest, ADeleteRemovesThatRowOnlyAndWritesNoLogRow) {
    business::session().a_name = "财务";
    business::session().r_sn = "100001";
    const qint64 kept = addPayment("XS1", "", 100);
    const qint64 gone = addPayment("XS2", "", 1234);
    // The log is counted before and after, so the test does not depend on its being empty at the
    // start.
    auto logRows = [&] {
        return connection().select(db::Statement("select count(*) from jxc_log")).valueAt(0, 0).toInt();
    };
    const int logged = logRows();
    ASSERT_TRUE(finance::deleteMobilePayment(gone));
    EXPECT_EQ(listed("", WalletKind::All), QStringList{"XS1"});
    EXPECT_EQ(logRows(), logged);

    // Deleting the same id again reports false and leaves the other payment in place.
    EXPECT_FALSE(finance::deleteMobilePayment(gone));
    EXPECT_FALSE(
        connection().select(db::Statement("select id from jxc_wxfk where id = ?", {kept})).isEmpty());
}

TEST_F(MobilePaymentsTest, ADeleteIsRefusedWithoutTheRightOfThePaymentQuery) {
    business::session().r_sn = "100001";
    const qint64 id = addPayment("XS1", "", 100);
    // Rights are one character each in a text; the one for this query is the 19th, index 18. A
    // shorter text is first padded with 1 to 19 characters, then the part before index 18, the new
    // character and the part from index 19 are joined, so the other stored rights stay as they
    // are.
    const auto setRight = [&](char held) {
        const QString rights = connection()
                                   .select(db::Statement("select tjgl from jxc_role where r_sn='100001'"))
                                   .textAt(0, 0)
                                   .leftJustified(19, '1');
        connection().exec(db::Statement("update jxc_role set tjgl=? where r_sn='100001'",
                                        {rights.left(18) + held + rights.mid(19)}));
    };
    setRight('0');
    // A try block instead of EXPECT_THROW, because the text of the refusal is compared too.
    try {
        finance::deleteMobilePayment(id);
        ADD_FAILURE() << "deleted without the right";
    } catch (const business::Refusal& refused) {
        EXPECT_EQ(refused.message(), "您没有权限进行微信支付宝查询！");
    }
    EXPECT_EQ(listed("", WalletKind::All), QStringList{"XS1"});
    // The same id can be deleted once the right is back, so the refusal had left the row
    // untouched.
    setRight('1');
    EXPECT_TRUE(finance::deleteMobilePayment(id));
    EXPECT_EQ(listed("", WalletKind::All), QStringList{});
}

} // namespace
