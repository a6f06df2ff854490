/*
 * Runs the repair register against a test database and checks what the sales functions leave in
 * jxc_fcwxd. Goods go out with addRepair, come back with takeBackRepair, and the state column
 * wx_zt tells the two apart: 0 for goods still out, 1 for goods taken back. The fixture supplies
 * the operator, the goods G1 and a helper that reads the rows of one state as text, so each test
 * compares whole rows. Refused calls are expected to throw business::Refusal and change nothing.
 */
#include "business/refusal.h"
#include "business/session.h"
#include "sales/repairs.h"
#include "support/fixture.h"

#include <QDate>

namespace {

class RepairRegister : public testing_support::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        business::session().a_name = "张三";
        connection().exec(
            db::Statement("insert into jxc_goods (g_sn, g_name, dw_name) values ('G1', '电机', '台')"));
    }
    // Each text is quantity|date taken back|date sent, in id order. "3||2024-03-01" is therefore
    // three pieces sent on 1 March and not yet back.
    QStringList rows(int state) {
        const db::ResultSet found = connection().select(db::Statement(
            "select wx_sl, wx_backrq, wx_rq from jxc_fcwxd where wx_zt=? order by id", {state}));
        QStringList texts;
        for (int r = 0; r < found.recordCount(); ++r)
            texts << found.textAt(r, 0) + "|" + found.textAt(r, 1) + "|" + found.textAt(r, 2);
        return texts;
    }
    qlonglong sendFive() { return sales::addRepair({"2024-03-01", "100001", "G1", 5, "异响"}); }
};

TEST_F(RepairRegister, TwoTakeBacksLeaveTwoRowsTakenBackAndNoneAtTheFactory) {
    const qlonglong id = sendFive();
    // 5 - 2 leaves 3 in the state 0 row, and the 2 returned become a row of their own.
    sales::takeBackRepair(id, 2, "2024-03-10");
    EXPECT_EQ(rows(0), QStringList({"3||2024-03-01"}));
    sales::takeBackRepair(id, 3, "2024-03-12");
    EXPECT_EQ(rows(0), QStringList());
    // The row for 3 comes first although it came back later: rows are read by id, and the last
    // take-back turns the original row over.
    EXPECT_EQ(rows(1), QStringList({"3|2024-03-12|2024-03-01", "2|2024-03-10|2024-03-01"}));
}

TEST_F(RepairRegister, RefusalsWriteNothing) {
    const qlonglong id = sendFive();
    const struct {
        std::function<void()> action;
        QString message;
    } cases[] = {
        {[&] { sales::takeBackRepair(id, 6, "2024-03-10"); }, "取回数量不能大于返厂数量！"},
        {[&] { sales::takeBackRepair(id, 0, "2024-03-10"); }, "数量必须大于0！"},
        {[] {
             sales::addRepair({"2024-03-01", "100001", "G1", 0, ""});
         },
         "数量必须大于0！"},
        {[] {
             sales::addRepair({"2024-03-01", "", "G1", 1, ""});
         },
         "请选择客户！"},
        {[&] {
             // Both the goods code and the quantity are bad here; the quantity message is the one
             // expected.
             sales::modifyRepair(id, {"2024-03-01", "100001", "", -1, ""});
         },
         "数量必须大于0！"},
    };
    for (const auto& c : cases) {
        try {
            c.action();
            // ADD_FAILURE does not leave the loop, so the remaining cases still run.
            ADD_FAILURE() << "not refused: " << c.message.toStdString();
        } catch (const business::Refusal& refused) {
            EXPECT_EQ(refused.message(), c.message);
        }
    }
    EXPECT_EQ(rows(0), QStringList({"5||2024-03-01"}));
    EXPECT_EQ(rows(1), QStringList());
}

// The lists go by the date sent, a period ending today includes today, and the customer text
// matches the customer's name.
TEST_F(RepairRegister, TheListsFilterOnTheDateSentAndTheCustomer) {
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const qlonglong id = sales::addRepair({today, "100001", "G1", 1, ""});
    sales::takeBackRepair(sendFive(), 5, today);
    auto count = [&](int state, const QDate& from, const QString& customer) {
        return connection()
            .select(sales::repairListStatement(state, from, QDate::currentDate(), customer))
            .recordCount();
    };
    EXPECT_EQ(count(0, QDate::currentDate(), QString()), 1);
    // This row was taken back today but sent on 2024-03-01, so a period of today alone must miss
    // it.
    EXPECT_EQ(count(1, QDate::currentDate(), QString()), 0);
    EXPECT_EQ(count(1, QDate(2024, 3, 1), QString()), 1);
    const QString name =
        connection().select(db::Statement("select kh_name from jxc_khxx where kh_sn='100001'")).textAt(0, 0);
    EXPECT_EQ(count(0, QDate::currentDate(), name.left(2)), 1);
    EXPECT_EQ(count(0, QDate::currentDate(), "无此客户"), 0);
    Q_UNUSED(id)
}

} // namespace
