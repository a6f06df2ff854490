/*
 * Renders the shipped report templates with rows from the real goods statements and looks for
 * expected texts in the result. This ties the column names of the queries to the fields the
 * templates print, so renaming either side shows up here.
 */
#include "masterdata/goodslist.h"

#include "masterdatatesting.h"
#include "platform/report/report.h"

namespace {

using namespace masterdata;
using testing_support::MasterDataTest;

class GoodsTemplatesTest : public MasterDataTest {
protected:
    // Prepares the report and gathers the texts of all pages, so a test need not know where an
    // element lands.
    QStringList printed(const report::Report& report) {
        QStringList texts;
        for (const report::PreparedPage& page : report.prepare().pages)
            for (const report::Element& item : page.items)
                texts << item.text;
        return texts;
    }
};

TEST_F(GoodsTemplatesTest, TheGoodsListShowsTheClassAndTheRows) {
    save(goods("G1", "螺丝", 3, 4));
    report::Report list;
    list.loadFromFile(SHIPPED_TEMPLATES "/spxxgl.fr3");
    // The inner quotes make the value a string expression; they do not appear in the printed text.
    list.setVariable("goodsclass", "'默认类别'");
    const db::ResultSet rows = connection().select(goodsListStatement(GoodsListFilter{}));
    list.bindDataset("Q_Goods", rows);
    const QStringList texts = printed(list);
    EXPECT_TRUE(texts.contains("商品类别：默认类别")) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains("螺丝"));
    // Only G1 is counted, as the default filter leaves out the reserved goods.
    EXPECT_TRUE(texts.contains("商品合计：1"));
}

TEST_F(GoodsTemplatesTest, APriceTagShowsTheCompanyAndThePrice) {
    save(goods("G1", "螺丝", 3, 4.5));
    report::Report tags;
    tags.loadFromFile(SHIPPED_TEMPLATES "/goodsprice.fr3");
    const qlonglong id = value("select id from jxc_goods where g_sn = 'G1'").toLongLong();
    const db::ResultSet rows = connection().select(priceTagStatement(id));
    tags.bindDataset("Q_GoodsPrin", rows);
    const QStringList texts = printed(tags);
    EXPECT_TRUE(texts.contains("标价签"));
    EXPECT_TRUE(texts.contains("品名：螺丝")) << texts.join("|").toStdString();
    // The price 4.5 is printed with two decimals.
    EXPECT_TRUE(texts.contains("单价：4.50"));
    // Read from the database, so the test does not depend on the seeded company name.
    EXPECT_TRUE(texts.contains(value("select c_jc from jxc_company")));
}

} // namespace
