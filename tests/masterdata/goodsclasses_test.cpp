/*
 * Checks how goods classes get their codes and ids, and when they may be deleted, renamed or
 * found. A class code is its parent's code plus a group of three digits, with four digits at the
 * top level, so a code shows the whole path. Creation reports a refusal in its result, or throws
 * when a level has no code left. The fixture brings the two built-in classes, 1 and 2, which the
 * counts include.
 */
#include "masterdata/goodsclasses.h"

#include "masterdatatesting.h"
#include "platform/db/error.h"

namespace {

using namespace masterdata;
using testing_support::MasterDataTest;

class GoodsClassesTest : public MasterDataTest {
protected:
    void addClass(int cid, int pid, const QString& code, const QString& name = "类") {
        exec("insert into jxc_goodsclass (gc_cid, gc_pid, gc_sn, gc_name, gc_jm) values (?, ?, ?, ?, '')",
             {cid, pid, code, name});
    }
};

TEST_F(GoodsClassesTest, CodesContinueTheHighestOfTheLevel) {
    addClass(5, 1, "1005");
    const ClassCreation top = createGoodsClass(rootClassId);
    ASSERT_TRUE(top.refusal.isEmpty());
    EXPECT_EQ(goodsClass(top.cid).code, "1006");
    EXPECT_EQ(goodsClass(top.cid).name, "新类别");
    EXPECT_EQ(goodsClass(top.cid).quickCode, "XLB");
    // The first child of a class gets the group 100, and the next one continues from there with
    // 101.
    EXPECT_EQ(goodsClass(createGoodsClass(top.cid).cid).code, "1006100");
    EXPECT_EQ(goodsClass(createGoodsClass(top.cid).cid).code, "1006101");
}

TEST_F(GoodsClassesTest, IdsThatAreMultiplesOfTenAboveTenAreSkipped) {
    addClass(9, 1, "1001");
    EXPECT_EQ(createGoodsClass(rootClassId).cid, 10); // 10 itself is kept
    // With 19 as the highest id the next would be 20, which is skipped, so the new class gets 21.
    addClass(19, 1, "1003");
    EXPECT_EQ(createGoodsClass(rootClassId).cid, 21);
    EXPECT_EQ(count("jxc_goodsclass", "gc_cid = 20"), 0);
    EXPECT_EQ(count("jxc_goodsclass", "gc_cid = 21"), 1);
    EXPECT_TRUE(isKeptClassId(110 + 1));
    EXPECT_FALSE(isKeptClassId(110));
}

TEST_F(GoodsClassesTest, TheDeepestLevelTakesNoChildren) {
    // Thirteen digits are four for the top level and three for each of three levels below; one
    // more level makes sixteen, and that is the last.
    addClass(3, 2, "1000100100100");
    const ClassCreation last = createGoodsClass(3);
    ASSERT_TRUE(last.refusal.isEmpty());
    EXPECT_EQ(goodsClass(last.cid).code, "1000100100100100");
    const int before = count("jxc_goodsclass");
    EXPECT_EQ(createGoodsClass(last.cid).refusal, "该类别层数已到底层，不能添加下级类别！");
    EXPECT_EQ(count("jxc_goodsclass"), before);
}

TEST_F(GoodsClassesTest, AUsedUpLevelIsRefusedAndWritesNothing) {
    // 999 is the highest three-digit group, so no further code fits below class 2. Unlike the
    // depth limit this is reported by an exception.
    addClass(3, 2, "1000999");
    const int before = count("jxc_goodsclass");
    EXPECT_THROW(createGoodsClass(2), db::DbError);
    EXPECT_EQ(count("jxc_goodsclass"), before);
}

TEST_F(GoodsClassesTest, DeletingRefusesBuiltInClassesAndClassesWithGoodsBelow) {
    EXPECT_EQ(deleteGoodsClassRefusal(1), "该类别是系统内置类别，不能删除！");
    EXPECT_EQ(deleteGoodsClassRefusal(2), "该类别是系统内置类别，不能删除！");
    addClass(3, 1, "1001");
    addClass(4, 3, "1001100");
    addClass(5, 4, "1001100100");
    // The goods hangs two levels below class 3, so the refusal has to look through the whole
    // branch and not just at the class itself.
    exec("insert into jxc_goods (g_sn, g_name, gc_cid, gc_sn) values ('G1', 'x', 5, '1001100100')");
    EXPECT_EQ(deleteGoodsClassRefusal(3), "该类别下有商品信息，不能删除！");
    exec("delete from jxc_goods where g_sn = 'G1'");
    EXPECT_TRUE(deleteGoodsClassRefusal(3).isEmpty());
    deleteGoodsClass(3);
    // Deleting a class takes its subclasses along, leaving just the built-in two.
    EXPECT_EQ(count("jxc_goodsclass", "gc_cid in (3, 4, 5)"), 0);
    EXPECT_EQ(count("jxc_goodsclass"), 2);
}

TEST_F(GoodsClassesTest, RenameStoresTheQuickCodeAndSearchFindsByEither) {
    addClass(3, 1, "1001");
    // addClass stores an empty quick code, so the YL found below can come only from the rename.
    renameGoodsClass(3, "饮料");
    EXPECT_EQ(goodsClass(3).name, "饮料");
    EXPECT_EQ(goodsClass(3).quickCode, "YL");
    EXPECT_EQ(findGoodsClass("Y").cid, 3);
    EXPECT_EQ(findGoodsClass("饮").cid, 3);
    // An id of 0 means that nothing was found.
    EXPECT_EQ(findGoodsClass("所有").cid, 0); // never the root
    EXPECT_EQ(findGoodsClass("%").cid, 0);    // a typed wildcard is a character
}

} // namespace
