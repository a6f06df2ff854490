/*
 * Checks that a list's report prints the rows its grid shows, both with the shipped templates and
 * with the layout built in code. A saved customer is read through the partner select into a
 * filtered grid; the rows still shown are bound to a report under a dataset name, and the texts of
 * the prepared pages are searched for what is expected. Warehouse rows come straight from their
 * select, without a grid.
 */
#include "masterdata/listprint.h"
#include "masterdata/partners.h"
#include "masterdata/warehouserecords.h"
#include "masterdatatesting.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"

namespace {

using namespace masterdata;

class ListPrintTest : public testing_support::MasterDataTest {
protected:
    // Prepares the report and flattens its pages into one list of texts, so a test can look for a
    // text wherever it stands.
    QStringList printed(const report::Report& report) {
        QStringList texts;
        for (const report::PreparedPage& page : report.prepare().pages)
            for (const report::Element& item : page.items)
                texts << item.text;
        return texts;
    }
};

TEST_F(ListPrintTest, TheShippedTemplatesAndTheBuiltInLayoutPrintTheRowsShown) {
    PartnerRecord record;
    record.name = "华联超市";
    record.typeCode = "1000";
    savePartner(PartnerSide::Customer, record);
    db::Query query("Q_Khxx", &connection());
    query.setStatement(partnerListSelect(PartnerSide::Customer));
    query.open();
    ui::Grid grid;
    grid.addColumn("kh_name", "客户名称");
    grid.setQuery(&query);
    // The built-in customer 普通客户 lacks 华联 in its name, so a single row stays and the printed total
    // is 1.
    grid.setFilterText("华联", QStringList{"kh_name"});
    const db::ResultSet rows = shownRows(grid);
    ASSERT_EQ(rows.recordCount(), 1);

    report::Report customers;
    customers.loadFromFile(SHIPPED_TEMPLATES "/khgl.fr3");
    customers.bindDataset("Q_Khxx", rows);
    QStringList texts = printed(customers);
    EXPECT_TRUE(texts.contains("华联超市"));
    EXPECT_FALSE(texts.contains("普通客户"));
    EXPECT_TRUE(texts.contains("合计：1"));

    report::Report builtIn;
    // The title is plain text passed in; the rows printed under it are still the customers bound
    // below.
    builtIn.layout() = builtInListLayout("供货商信息", "Q_Khxx", {{"名称", "kh_name", 50}});
    builtIn.bindDataset("Q_Khxx", rows);
    texts = printed(builtIn);
    EXPECT_TRUE(texts.contains("供货商信息"));
    EXPECT_TRUE(texts.contains("华联超市"));
    EXPECT_TRUE(texts.contains("第1页"));

    report::Report warehouses;
    warehouses.loadFromFile(SHIPPED_TEMPLATES "/ckgl.fr3");
    const db::ResultSet warehouseRows = connection().select(warehouseListSelect("主"));
    warehouses.bindDataset("Q_Ckxx", warehouseRows);
    texts = printed(warehouses);
    EXPECT_TRUE(texts.contains("主仓库"));
    EXPECT_TRUE(texts.contains("admin,"));
}

} // namespace
