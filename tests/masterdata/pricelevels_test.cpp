/*
 * Checks batch pricing and quick codes of goods. A batch run picks a target column and a base
 * column by box index, multiplies the base by a factor and writes the target, either for one class
 * or for all goods. The fixture puts goods A in class 1000 and goods B in a subclass, so each test
 * can tell which rows a run reached.
 */
#include "masterdata/pricelevels.h"

#include "masterdatatesting.h"

namespace {

using namespace masterdata;
using testing_support::MasterDataTest;

class PriceLevelsTest : public MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        exec("insert into jxc_goodsclass (gc_cid, gc_pid, gc_sn, gc_name) values (3, 2, '1000100', '子类')");
        save(goods("A", "甲", 4, 10));
        GoodsRecord sub = goods("B", "乙", 2, 10);
        sub.gc_cid = 3;
        sub.gc_sn = "1000100";
        save(sub);
        // A is marked disabled so that the all-goods run can show it is still repriced.
        exec("update jxc_goods set g_jy = 1 where g_sn = 'A'");
    }
};

TEST_F(PriceLevelsTest, TheBoxesMapToTheirColumns) {
    EXPECT_EQ(priceTargetItems().size(), 7);
    EXPECT_EQ(priceBaseItems().size(), 10);
    EXPECT_EQ(priceTargetColumn(0), "g_sj1");
    EXPECT_EQ(priceTargetColumn(5), "g_lsj");
    EXPECT_EQ(priceTargetColumn(6), "g_sj");
    EXPECT_EQ(priceBaseColumn(0), "g_sj");
    EXPECT_EQ(priceBaseColumn(7), "g_jj");
    EXPECT_EQ(priceBaseColumn(8), "g_scjj");
    EXPECT_EQ(priceBaseColumn(9), "g_pjjj");
    // Index 10 is one past the ten base items and yields an empty name instead of a column.
    EXPECT_TRUE(priceBaseColumn(10).isEmpty());
}

TEST_F(PriceLevelsTest, TheCurrentClassIsExactlyItsOwnGoods) {
    // Target 0 is g_sj1 and base 0 is g_sj, so A gets 10 * 0.9 = 9. B's class number 1000100
    // merely starts with 1000, so B stays at 0.
    setBatchPrices(0, 0, 0.9, false, "1000");
    EXPECT_EQ(value("select g_sj1 from jxc_goods where g_sn = 'A'"), "9");
    EXPECT_EQ(value("select g_sj1 from jxc_goods where g_sn = 'B'"), "0");
}

TEST_F(PriceLevelsTest, AllGoodsIncludeTheDisabledAndTheReservedGoods) {
    // Target 5 is g_lsj and base 7 is g_jj: A gets 4 * 1.5 = 6 and B gets 2 * 1.5 = 3.
    setBatchPrices(5, 7, 1.5, true, QString());
    EXPECT_EQ(value("select g_lsj from jxc_goods where g_sn = 'A'"), "6");
    EXPECT_EQ(value("select g_lsj from jxc_goods where g_sn = 'B'"), "3");
    EXPECT_EQ(value("select g_lsj from jxc_goods where g_sn = '00000000'"), "0");
    // Here target and base are the same column, g_sj, and factor 1 must leave it unchanged.
    setBatchPrices(6, 0, 1, true, QString());
    EXPECT_EQ(value("select g_sj from jxc_goods where g_sn = 'A'"), "10");
}

TEST_F(PriceLevelsTest, QuickCodesAreTrimmedUpperCaseAndNormalised) {
    // The inner space survives; trimming touches the ends only.
    EXPECT_EQ(normalizedQuickCode(" ab c"), "AB C");
    EXPECT_EQ(normalizedQuickCode("  "), "");
    const qlonglong id = value("select id from jxc_goods where g_sn = 'A'").toLongLong();
    setQuickCode(id, " ab c");
    EXPECT_EQ(value("select g_jm from jxc_goods where id = ?", {id}), "AB C");
    setQuickCode(id, "");
    EXPECT_EQ(value("select g_jm from jxc_goods where id = ?", {id}), "");
}

} // namespace
