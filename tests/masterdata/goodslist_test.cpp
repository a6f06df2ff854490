/*
 * Checks the statements behind the goods list, its row count, its stock total and the price tags
 * against a small database. The fixture seeds three goods in two classes, with stock, barcode,
 * colour and size chosen so that one keyword hits different goods for different reasons. The tests
 * change one filter step by step, so an expectation depends on the settings left by the lines
 * above it.
 */
#include "masterdata/goodslist.h"

#include "masterdatatesting.h"
#include "platform/db/error.h"

namespace {

using namespace masterdata;
using testing_support::MasterDataTest;

class GoodsListTest : public MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        exec("insert into jxc_goodsclass (gc_cid, gc_pid, gc_sn, gc_name) values (3, 2, '1000100', '子类')");
        add("A1", "苹果", "1000", 5);
        add("B1", "香蕉", "1000100", 7);
        add("C1", "橙子", "1000100", 11);
        // C1 is disabled: the default row scope still lists it, but its stock of 11 must stay out
        // of the totals.
        exec("update jxc_goods set g_jy = 1 where g_sn = 'C1'");
        exec("update jxc_goods set g_sptm = 'XB', color_name = 'x红' where g_sn = 'A1'");
        exec("update jxc_goods set gg_name = 'XL' where g_sn = 'B1'");
    }
    // Writes the stock straight to the goods row after the save, so no opening stock has to be
    // booked for it.
    void add(const QString& code, const QString& name, const QString& classCode, double stock) {
        GoodsRecord record = goods(code, name);
        record.gc_sn = classCode;
        save(record);
        exec("update jxc_goods set g_kc = ? where g_sn = ?", {stock, code});
    }
    QStringList codes(const GoodsListFilter& filter) {
        const db::ResultSet rows = connection().select(goodsListStatement(filter));
        QStringList all;
        for (int i = 0; i < rows.recordCount(); ++i)
            all << rows.textAt(i, 1);
        return all;
    }
};

TEST_F(GoodsListTest, RowsByScopeClassAndKeyword) {
    GoodsListFilter filter;
    EXPECT_EQ(codes(filter), (QStringList{"A1", "B1", "C1"}));
    // Of the three row scopes tried here, this one alone returns the reserved goods 00000000.
    filter.rows = GoodsListFilter::Rows::All;
    EXPECT_EQ(codes(filter), (QStringList{"00000000", "A1", "B1", "C1"}));
    filter.rows = GoodsListFilter::Rows::Active;
    EXPECT_EQ(codes(filter), (QStringList{"A1", "B1"}));
    filter.rows = GoodsListFilter::Rows::AllButReserved;
    filter.classCode = "1000100";
    EXPECT_EQ(codes(filter), (QStringList{"B1", "C1"}));
    EXPECT_EQ(goodsListCount(filter), 2);
    filter.keyword = "X"; // barcode or colour of A1, size and model of B1: the class no longer filters
    EXPECT_EQ(codes(filter), (QStringList{"A1", "B1"}));
    // The percent sign is matched as a plain character; as a wildcard it would return every row.
    filter.keyword = "%";
    EXPECT_TRUE(codes(filter).isEmpty());
}

TEST_F(GoodsListTest, AKeywordFindsTheUpperCaseQuickCode) {
    GoodsListFilter filter;
    filter.keyword = QString("pg").trimmed().toUpper();
    EXPECT_EQ(codes(filter), QStringList{"A1"});
}

TEST_F(GoodsListTest, TheStockTotalIgnoresDisabledGoodsAndBarcodeOrColourMatches) {
    GoodsListFilter filter;
    // 5 + 7 = 12, without the 11 of the disabled C1.
    EXPECT_EQ(goodsStockTotal(filter), 12);
    filter.classCode = "1000100";
    EXPECT_EQ(goodsStockTotal(filter), 7);
    filter.classCode.clear();
    filter.keyword = "X";
    EXPECT_EQ(goodsStockTotal(filter), 7); // B1 by its size and model; A1 only by barcode and colour
    filter.keyword = "ZZ";
    EXPECT_EQ(goodsStockTotal(filter), 0);
}

TEST_F(GoodsListTest, SortingByAListColumnAndPaging) {
    GoodsListFilter filter;
    filter.sortField = "g_kc";
    filter.descending = true;
    // Stock 11, 7, 5 in descending order.
    EXPECT_EQ(codes(filter), (QStringList{"C1", "B1", "A1"}));
    filter.sortField = "gc_name";
    filter.descending = false;
    // B1 and C1 share the class 子类, so B1 must also come first within that tie.
    EXPECT_EQ(codes(filter).first(), "B1");
    // Skips two of the three rows and allows up to 100 more, which leaves C1 alone.
    const db::ResultSet page = connection().select(goodsListPage(GoodsListFilter{}, 2, 100));
    ASSERT_EQ(page.recordCount(), 1);
    EXPECT_EQ(page.textAt(0, 1), "C1");
    // A sort field becomes part of the SQL text and cannot be bound as a value, so an unknown one
    // is refused while the statement is built, before anything runs.
    filter.sortField = "g_sn; drop table jxc_goods";
    EXPECT_THROW(goodsListStatement(filter), db::DbError);
}

TEST_F(GoodsListTest, PriceTags) {
    const db::ResultSet one = connection().select(
        priceTagStatement(value("select id from jxc_goods where g_sn = 'A1'").toLongLong()));
    ASSERT_EQ(one.recordCount(), 1);
    EXPECT_EQ(one.text("gc_name"), "默认类别");
    EXPECT_FALSE(one.text("company").isEmpty());
    auto tags = [&](const QString& keyword, const QString& classCode, bool disabled) {
        const db::ResultSet rows = connection().select(allPriceTagsStatement(keyword, classCode, disabled));
        QStringList list;
        const int column = rows.columnIndex("g_sn");
        for (int i = 0; i < rows.recordCount(); ++i)
            list << rows.textAt(i, column);
        return list;
    };
    EXPECT_EQ(tags("", "1000", false), QStringList{"A1"}); // the class's own goods only
    EXPECT_EQ(tags("", "1000100", true), (QStringList{"B1", "C1"}));
    EXPECT_EQ(tags("果", "1000100", false), QStringList{"A1"}); // a keyword ignores the class
    EXPECT_EQ(tags("", "", false), (QStringList{"A1", "B1"}));  // the root prints all goods
}

} // namespace
