/*
 * Checks how the till books cash put in and taken out: what a confirmed form writes, which amounts
 * are refused and how a number already taken is passed over. Some steps drive the registered forms
 * through record(); others call nextCashNumber and recordCash directly, so that a row can be
 * inserted between proposing a number and using it.
 */
#include "till/cashrecords.h"

#include "business/session.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "till/posxs_rk.h"
#include "till/tillforms.h"
#include "tillfixture.h"

#include <QDate>
#include <QLabel>

namespace {

class CashRecords : public testing_support::TillTest {
protected:
    void SetUp() override {
        TillTest::SetUp();
        // The registry outlives a single test, so it is emptied before the till's forms are
        // registered, and again in TearDown ahead of the base fixture.
        ui::FormRegistry::instance().clear();
        till::registerTillForms();
        business::session().dialogRef = "boss";
    }
    void TearDown() override {
        ui::FormRegistry::instance().clear();
        TillTest::TearDown();
    }
    // The form of the kind filled with the amount and confirmed.
    void record(const char* form, double amount) {
        auto* cash = ui::FormRegistry::instance().formAs<till::CashRecordForm>(form);
        cash->runActivation();
        cash->tje->setValue(amount);
        cash->btnOKClick();
    }
    // Serial 1 on 5 March 2024 with the prefix RK gives RK24030510001: adding 10000 keeps the
    // serial at five digits.
    QString number(const QString& prefix, int serial) {
        return prefix + QDate::currentDate().toString("yyMMdd") + QString::number(10000 + serial);
    }
};

TEST_F(CashRecords, EachKindNumbersItsOwnDayAndNamesTheSupervisor) {
    record("TF_Posxs_Rk", 10);
    record("TF_Posxs_Rk", 20.5);
    record("TF_Posxs_Ck", 30);
    const db::ResultSet rows = connection().select(
        db::Statement("select gl_djh, crk_flag, crk_je, a_name, a_name2, crk_note from jxc_crk order by id"));
    ASSERT_EQ(rows.recordCount(), 3);
    const QString cashier = business::session().a_name;
    // The serial runs per prefix although the rows share one table: the second RK ends in 10002,
    // while the CK after it starts at 10001.
    const QStringList expected = {number("RK", 1) + "|r|10|" + cashier + "|boss|",
                                  number("RK", 2) + "|r|20.5|" + cashier + "|boss|",
                                  number("CK", 1) + "|c|30|" + cashier + "|boss|"};
    for (int r = 0; r < rows.recordCount(); ++r) {
        QStringList values;
        for (int c = 0; c < rows.columnCount(); ++c)
            values << rows.textAt(r, c);
        EXPECT_EQ(values.join("|"), expected[r]);
    }
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"),
              "出款" + number("CK", 1) + "，授权柜长：boss");
    EXPECT_EQ(value("select crk_rq from jxc_crk order by id limit 1").left(10),
              QDate::currentDate().toString("yyyy-MM-dd"));
}

TEST_F(CashRecords, NoAmountIsRefusedAndATakenNumberMovesOn) {
    record("TF_Posxs_Ck", 0);
    record("TF_Posxs_Rk", -5);
    EXPECT_EQ(messages_.texts(), QStringList({"金额必须大于0，请重新输入！", "金额必须大于0，请重新输入！"}));
    EXPECT_EQ(value("select count(*) from jxc_crk"), "0");

    // Another till wrote the number proposed here meanwhile.
    const QString proposed = till::nextCashNumber(till::CashMovement::In);
    // This row takes serial 1, so recordCash, handed that same number, has to return the one it
    // really booked, serial 2.
    exec("insert into jxc_crk (gl_djh, crk_flag, crk_je) values (?, 'r', 1)", {proposed});
    EXPECT_EQ(till::recordCash(till::CashMovement::In, proposed, 5, "clerk", "boss"), number("RK", 2));
}

// The back office booked the proposed number for the same cashier meanwhile: the till's record
// takes the next one instead of a second record under it.
TEST_F(CashRecords, ANumberBookedForTheSameCashierElsewhereMovesOn) {
    const QString cashier = business::session().a_name;
    const QString proposed = till::nextCashNumber(till::CashMovement::Out);
    exec("insert into jxc_crk (gl_djh, crk_flag, crk_je, a_name) values (?, 'c', 1, ?)", {proposed, cashier});
    EXPECT_EQ(till::recordCash(till::CashMovement::Out, proposed, 5, cashier, "boss"), number("CK", 2));
    EXPECT_EQ(value("select count(*) from jxc_crk where gl_djh = ?", {proposed}), "1");
}

} // namespace
