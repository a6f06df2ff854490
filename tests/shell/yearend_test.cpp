// The year-end close and its form.
#include "shell/nzjs.h"
#include "shell/settingsforms.h"
#include "shell/yearendclose.h"

#include "business/session.h"
#include "platform/ui/formregistry.h"
#include "schema/datamodule.h"
#include "support/fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The tests seed one small business dated 2016 to 2018, close a year through shell::closeYear or
// through the form, and read back the summary rows, the rows left in each table and the messages
// shown. SetUp runs before each test, so the four purchases and two log rows it writes are the
// untouched state that the failure and refusal cases compare with. The helpers exec and purchase
// write the seed; count and summary read the outcome as text, so expectations are strings. The
// form is found through the registry, which must be filled before a test asks for it.
class YearEndTest : public testing_support::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        business::resetSession();
        shell::registerSettingsForms();
        // A small business up to 2017 and a purchase of 2018.
        purchase("JH16A", "2016-03-01", 1, 100, 4);
        // This purchase must stay out of the sums and still be deleted: the summary expects 100 +
        // 50 = 150 and 4 + 2 = 6 without its 70 and 7, while only the 2018 purchase remains.
        purchase("JH16B", "2016-05-01", 0, 70, 7); // pending
        // The evening hour on the last day tests the upper bound: a text comparison with the bare
        // date 2017-12-31 would miss this row, both in the sums and in the deletion.
        purchase("JH17A", "2017-12-31 18:00", 1, 50, 2);
        purchase("JH18A", "2018-01-02", 1, 30, 1);
        // The amount is stored as -40, while the summary row is expected to show 40.
        exec("insert into jxc_thd (gl_djh, th_thrq, th_yfje, th_status) values ('TH17', '2017-02-01', -40, "
             "1)");
        exec("insert into jxc_thsp (gl_djh, th_sl) values ('TH17', 2)");
        exec("insert into jxc_lsxsd (gl_djh, ls_xsrq, ls_yfje, ls_status) values ('XS17', '2017-06-01', 90, "
             "1)");
        exec("insert into jxc_lsxssp (gl_djh, ls_sl) values ('XS17', 3)");
        exec("insert into jxc_planpd (gl_djh) values ('XS17')");
        exec("insert into jxc_bmlyd (gl_djh, ly_rq, ly_zje, ly_status) values ('LY17', '2017-01-05', 12, 1)");
        // LT17 lies in the same tables as LY17 and has the same status, yet it is summed under an
        // item of its own, where its stored 5 is expected as -5.
        exec("insert into jxc_bmlyd (gl_djh, ly_rq, ly_zje, ly_status) values ('LT17', '2017-01-06', 5, 1)");
        exec("insert into jxc_bmlysp (gl_djh, ly_sl) values ('LY17', 6)");
        exec("insert into jxc_bmlysp (gl_djh, ly_sl) values ('LT17', 1)");
        // The header carries 2 at 7.5, which makes the 15 of one summary row; the other takes its
        // 4 and 15 from the line below.
        exec("insert into jxc_cfd (gl_djh, cf_cfrq, cf_sl, cf_cbj, cf_status) values ('CF17', '2017-03-01', "
             "2, 7.5, 1)");
        exec("insert into jxc_cfsp (gl_djh, cf_sl, cf_zje) values ('CF17', 4, 15)");
        exec("insert into jxc_wfjgd (gl_djh, wf_fdrq, wf_sl, wf_yfje, wf_status) values ('WF17', "
             "'2017-04-01', 9, 80, 1)");
        exec("insert into jxc_wfjgdpl (gl_djh, pl_zsl, pl_zcb) values ('WF17', 18, 36)");
        exec("insert into jxc_wftzd (gl_djh, wt_rq, wt_status) values ('WT17', '2017-04-02', 1)");
        exec("insert into jxc_wftzdpl (gl_djh, pl_zsl, pl_zcb) values ('WT17', 2, 4)");
        exec("insert into jxc_xjyh (xj_rq, xj_je) values ('2017-05-05', 10)");
        exec("insert into jxc_xjyh (xj_rq, xj_je) values ('2018-01-02', 20)");
        exec("insert into jxc_ysyfk (k_rq, k_yfje) values ('2017-05-05', 10)");
        // The six decimals show whether a row that outlives the close keeps its value to the last
        // digit.
        exec("insert into jxc_ysyfk (k_rq, k_yfje, k_ljje) values ('2018-01-02', 20, 123.456789)");
        exec("insert into jxc_goodslist (gl_kdrq, gl_djh) values ('2017-05-05', 'JH17A')");
        exec("insert into jxc_goodslist (gl_kdrq, gl_djh) values ('2018-01-02', 'JH18A')");
        exec("insert into jxc_log (log_time, a_name, log_note) values ('2017-08-08 10:00:00', 'admin', 'x')");
        exec("insert into jxc_log (log_time, a_name, log_note) values ('2018-08-08 10:00:00', 'admin', 'y')");
        // This value is a month without a day, so the close has to match it in that form too.
        exec("insert into jxc_kcjs (js_rq) values ('2017-12')");
    }
    void TearDown() override {
        // The registry is shared by the whole program, so forms left in it would reach the next
        // test; they go before the base class takes the database down.
        ui::FormRegistry::instance().clear();
        DatabaseTest::TearDown();
    }
    void exec(const char* sql) { schema::execSQL(sql); }
    // The number ties the two rows together. Date, status and amount are only in the header and
    // the quantity only in the line, so a correct sum needs both tables.
    void purchase(const QString& number, const QString& date, int status, double due, double quantity) {
        schema::execSQL({"insert into jxc_jhd (j_sn, j_jhrq, j_yfje, j_status) values (?, ?, ?, ?)",
                         {number, date, due, status}});
        schema::execSQL({"insert into jxc_jhsp (j_sn, jh_sl) values (?, ?)", {number, quantity}});
    }
    // The default condition keeps the statement valid when a whole table is counted. Table and
    // condition go into the SQL as they are, so pass only fixed text.
    QString count(const QString& table, const QString& where = "1=1") {
        return schema::getValue(QString("select count(*) from %1 where %2").arg(table, where));
    }
    // Returns the five columns in the order of the select, or an empty list when the item has no
    // row, which then fails the comparison. The data module's query is shared, so it is closed
    // before returning.
    QStringList summary(const QString& item) {
        schema::openSelect(
            {"select nj_ds, nj_sl, nj_je, nj_year, nj_jsrq from jxc_nj where nj_xm = ?", {item}});
        db::Query& select = schema::F_DataModule->QuerySelect;
        QStringList values;
        if (!select.isEmpty()) {
            select.first();
            for (int column = 0; column < 5; ++column)
                values << select.data().text(column);
        }
        select.close();
        return values;
    }
};

TEST_F(YearEndTest, ClosingAYearWritesTheSummaryRowsAndDeletesThatYearAndBefore) {
    // The second argument is the day of the close; it comes back as the last column of the summary
    // rows.
    shell::closeYear(2017, QDate(2019, 1, 15));

    EXPECT_EQ(count("jxc_nj"), "24");
    // Only checked documents count; the pending one goes with the rest.
    EXPECT_EQ(summary("采购进货单"), (QStringList{"2", "6", "150", "2017", "2019-01-15"}));
    EXPECT_EQ(summary("采购退货单"), (QStringList{"1", "2", "40", "2017", "2019-01-15"}));
    EXPECT_EQ(summary("商品销售单").mid(0, 3), (QStringList{"1", "3", "90"}));
    EXPECT_EQ(summary("部门领用单").mid(0, 3), (QStringList{"1", "6", "12"}));
    EXPECT_EQ(summary("部门退回单").mid(0, 3), (QStringList{"1", "1", "-5"}));
    EXPECT_EQ(summary("被拆分商品").mid(0, 3), (QStringList{"1", "2", "15"}));
    EXPECT_EQ(summary("拆分成的商品").mid(0, 3), (QStringList{"1", "4", "15"}));
    EXPECT_EQ(summary("外发加工单").mid(0, 3), (QStringList{"1", "9", "80"}));
    EXPECT_EQ(summary("外发加工单配料").mid(0, 3), (QStringList{"1", "18", "36"}));
    EXPECT_EQ(summary("外发加工单配料调整").mid(0, 3), (QStringList{"1", "2", "4"}));
    // An item without documents still gets a row of zeros, which is why the total is 24 whatever
    // was seeded.
    EXPECT_EQ(summary("赠品兑换单").mid(0, 3), (QStringList{"0", "0", "0"}));

    EXPECT_EQ(count("jxc_jhd"), "1");
    EXPECT_EQ(count("jxc_jhd", "j_sn = 'JH18A'"), "1");
    EXPECT_EQ(count("jxc_jhsp"), "1");
    // Several of these tables, such as jxc_planpd and the line tables, were seeded with a number
    // but no date, so their rows can only go by way of their header.
    for (const char* table :
         {"jxc_thd", "jxc_thsp", "jxc_lsxsd", "jxc_lsxssp", "jxc_planpd", "jxc_bmlyd", "jxc_bmlysp",
          "jxc_cfd", "jxc_cfsp", "jxc_wfjgd", "jxc_wfjgdpl", "jxc_wftzd", "jxc_wftzdpl", "jxc_kcjs"})
        EXPECT_EQ(count(table), "0") << table;
    EXPECT_EQ(count("jxc_xjyh", "xj_rq = '2017-05-05'"), "0");
    EXPECT_EQ(count("jxc_xjyh", "xj_rq = '2018-01-02'"), "1");
    EXPECT_EQ(count("jxc_goodslist", "gl_djh = 'JH18A'"), "1");
    EXPECT_EQ(count("jxc_goodslist"), "1");
    EXPECT_EQ(schema::getValue("select k_ljje from jxc_ysyfk"), "123.456789");
    EXPECT_EQ(schema::getValue("select log_note from jxc_log"), "y");
    EXPECT_TRUE(shell::yearIsClosed(2017));
    // The documents of 2016 are gone as well, but only the year that was asked for counts as
    // closed.
    EXPECT_FALSE(shell::yearIsClosed(2016));
}

TEST_F(YearEndTest, AFailureHalfWayChangesNothing) {
    // The last table the close deletes from is missing, so the close fails at its very end.
    ASSERT_EQ(shell::yearEndDeletedTables().last(), "jxc_kdd");
    // The assertion before this keeps the test honest: were another table last in the list, the
    // failure would come earlier and prove less about undoing the deletions.
    exec("drop table jxc_kdd");
    EXPECT_ANY_THROW(shell::closeYear(2017));
    EXPECT_EQ(count("jxc_nj"), "0");
    EXPECT_EQ(count("jxc_jhd"), "4");
    EXPECT_EQ(count("jxc_log"), "2");
    EXPECT_EQ(count("jxc_xjyh", "xj_rq = '2017-05-05'"), "1");
}

TEST_F(YearEndTest, TheFormRefusesAClosedYearAndAsksBeforeClosing) {
    auto* form = ui::FormRegistry::instance().formAs<shell::TF_Nzjs>("TF_Nzjs");
    ASSERT_NE(form, nullptr);
    form->runActivation();
    EXPECT_EQ(form->tyear->value(), QDate::currentDate().year());
    form->tyear->setValue(2017);
    // The period label follows the year box without a further call.
    EXPECT_EQ(form->ldate->text(), "2017-01-01至2017-12-31");

    messages_.answer(false);
    form->btn_OKClick();
    EXPECT_EQ(count("jxc_nj"), "0");
    EXPECT_EQ(count("jxc_jhd"), "4");

    messages_.answer(true);
    form->btn_OKClick();
    EXPECT_EQ(messages_.texts().last(), "结算完成！");
    EXPECT_TRUE(form->btn_OK->isEnabled());
    EXPECT_EQ(count("jxc_nj"), "24");
    EXPECT_EQ(count("jxc_log"), "1"); // the close writes no log row

    // Emptying the list first lets the whole list be compared, so a question asked before the
    // refusal would fail the test too.
    messages_.clear();
    form->btn_OKClick();
    EXPECT_EQ(messages_.texts(), QStringList{"2017年已经结算过了，不能重复结算！"});
    EXPECT_EQ(count("jxc_nj"), "24");

    // An earlier year may still be closed.
    form->tyear->setValue(2015);
    messages_.answer(true);
    form->btn_OKClick();
    // No document is dated 2015 or earlier, so these 24 rows also show that an empty year can be
    // closed.
    EXPECT_EQ(count("jxc_nj", "nj_year = '2015'"), "24");
}

} // namespace
