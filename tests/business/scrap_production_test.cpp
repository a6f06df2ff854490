/*
 * Tests scrapping part of what a checked processing order made, and taking the scrap back. The
 * fixture writes the order as already checked, with ledger and stock rows to match. scrapProduct
 * then adds a negative ledger row flagged bf, lowers the stock and notes the quantity on the
 * order's line; removeScrap undoes these. While a scrap exists the order cannot be unchecked, and
 * a later stocktaking blocks the removal. scrapProduct and removeScrap refuse by throwing, the
 * uncheck through a prompt.
 */
#include "business/posting_production.h"
#include "business/refusal.h"
#include "business/rights.h"
#include "business/stock.h"
#include "business/uncheck_production.h"
#include "unchecktesting.h"

#include <functional>

namespace {

using uncheck_testing::UncheckTest;

// A checked processing order J1 into W1: P × 10 at a unit cost of 2.00 after 10 bought at 3.00, so
// P's average cost is 2.50.
class Scrap : public UncheckTest {
protected:
    const QString J1 = "JG24030510001";

    void SetUp() override {
        UncheckTest::SetUp();
        // 10 at 3.00 and 10 at 2.00 are worth 50, or 2.50 each for 20. The goods, stock and ledger
        // rows are written separately, so a change to one of these figures has to be made in the
        // others too.
        goods("P", 2.5, 20);
        stock("P", W1, 20, 20, 2.5);
        // 10 bought at 3.00 before the order made 10 at 2.00.
        ledgerRow({"cj", "CJ1", "2024-03-01", "P", W1, 10, 3, 30});
        ledgerRow({"jg", J1, "2024-03-05", "P", W1, 10, 2, 20});
        exec(
            "insert into jxc_scjgd (gl_djh, ck_sn, de_sn, jg_scrq, jg_status, jg_checker, jg_chkrq, jg_note) "
            "values (?, ?, '100002', '2024-03-05', 1, 'admin', '2024-03-05', '单')",
            {J1, W1});
        exec("insert into jxc_scjgdlb (gl_djh, g_sn, jg_sl, jg_rksl, jg_bfsl, pl_flag, a_name) values (?, "
             "'P', 10, "
             "0, 0, '1', '李四')",
             {J1});
        business::ensureStockRows(QDate::currentDate().toString("yyyy-MM"));
    }
    // Gives the text of the refusal, or an empty text when the action went through. Any other
    // exception passes on and fails the test.
    QString refusalOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const business::Refusal& refused) {
            return refused.message();
        }
        return QString();
    }
    // Covers what a scrap changes: warehouse stock, ledger, the scrapped quantity on the order's
    // line and the total in jxc_goods, which is read separately because that table is not in the
    // dump.
    QString stockState() {
        return dump({"jxc_kcsp", "jxc_goodslist", "jxc_scjgdlb"}) +
               value("select g_kc from jxc_goods where g_sn='P'");
    }
};

TEST_F(Scrap, TakesThePartOutAtTheAverageCostAndItsRemovalGivesItBack) {
    // Right 15 of scjg is what scrapping asks for. Without it the calls below would be refused for
    // a reason this test is not about.
    ASSERT_TRUE(business::hasRight("scjg", 15));
    const QString before = stockState();
    business::scrapProduct(J1, "P", 3);
    EXPECT_DOUBLE_EQ(number("select jg_bfsl from jxc_scjgdlb"), 3);
    // The row carries the order's date, not today's, and the average cost of 2.50, not the order's
    // own 2.00. 3 × 2.50 takes out 7.50 and leaves 42.50 for 17, so the average stays 2.50.
    EXPECT_EQ(count("jxc_goodslist",
                    "gl_flag='bf' and gl_djh=? and gl_kdrq='2024-03-05' and gl_sl=-3 and "
                    "gl_dj=2.5 and gl_zje=-7.5 and gl_sysl=3",
                    {J1}),
              1);
    EXPECT_DOUBLE_EQ(physical("P", W1), 17);
    EXPECT_DOUBLE_EQ(book("P", W1), 17);
    EXPECT_DOUBLE_EQ(goodsColumn("P", "g_kc"), 17);
    EXPECT_DOUBLE_EQ(cost("P", W1), 2.5);
    EXPECT_EQ(logNotes(), "增加报废产品" + J1 + "(P)");

    // This refusal arrives as a prompt, not an exception, so the test looks for its text and then
    // for the unchanged status.
    business::uncheckProcessingBill(J1);
    EXPECT_TRUE(prompts_.texts().contains("该单据已经出现报废信息，不能取消审核！"));
    EXPECT_EQ(value("select jg_status from jxc_scjgd"), "1");

    EXPECT_TRUE(business::removeScrap(J1, "P"));
    EXPECT_EQ(stockState(), before);
    EXPECT_FALSE(business::removeScrap(J1, "P"));
}

TEST_F(Scrap, Refusals) {
    const struct {
        const char* name;
        std::function<void()> action;
        const char* refusal;
    } cases[] = {
        {"more than was made", [&] { business::scrapProduct(J1, "P", 11); }, "报废数量不能大于加工数量！"},
        {"nothing", [&] { business::scrapProduct(J1, "P", 0); }, "报废数量不能为0！"},
        {"below zero", [&] { business::scrapProduct(J1, "P", -1); }, "报废数量不能小于0！"},
        {"an output of a decomposition", [&] { business::scrapProduct(J1, "P", 1, "2"); },
         "只能报废加工产品！"},
        {"goods the order did not make", [&] { business::scrapProduct(J1, "O1", 1); }, "只能报废加工产品！"},
        {"a second scrap",
         [&] {
             // Scrapping all 10 is allowed, as the limit is the quantity made. The second call is
             // refused because a scrap is already recorded, whatever its quantity.
             business::scrapProduct(J1, "P", 10);
             business::scrapProduct(J1, "P", 1);
         },
         "该产品已经报废，请先删除报废信息！"},
        {"a removal after a stocktaking",
         [&] {
             business::scrapProduct(J1, "P", 2);
             // The stocktaking is dated a day after the order and changes no quantity; that it
             // exists is enough to block the removal.
             ledgerRow({"pd", "PD1", "2024-03-06", "P", W1, 0, 2.5, 0});
             business::removeScrap(J1, "P");
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString refusal = refusalOf(c.action);
        // A case that gives no text of its own is checked by the beginning of the message alone.
        if (QString(c.refusal).isEmpty())
            EXPECT_TRUE(refusal.startsWith("在此单据")) << refusal.toStdString();
        else
            EXPECT_EQ(refusal, c.refusal);
        // The cases share one database, so the scrap and the stocktaking are wiped before the next
        // one. The stock they took out is not put back, so a new case cannot count on 20 in stock.
        exec("delete from jxc_goodslist where gl_flag in ('bf', 'pd')");
        exec("update jxc_scjgdlb set jg_bfsl=0");
    }
    // The scrap needs the right to check processing orders.
    exec("update jxc_role set scjg=substr(scjg, 1, 14) || '0' || substr(scjg, 16)");
    EXPECT_EQ(refusalOf([&] { business::scrapProduct(J1, "P", 1); }), "您没有权限进行产品报废！");
    // The right is checked before anything is written, so no ledger row remains.
    EXPECT_EQ(count("jxc_goodslist", "gl_flag='bf'"), 0);
}

} // namespace
