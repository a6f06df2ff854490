/*
 * Checks the extra units and barcodes of a goods, both as working rows of an unsaved goods and as
 * rows of a stored one. The dialog mode selects the table, and the owner supplies the code, main
 * barcode and base unit to compare with. Tables of cases run one after another on the same
 * database, and accepted cases really write, so their order matters.
 */
#include "masterdata/goodsunits.h"

#include "business/datareset.h"

#include "masterdatatesting.h"

namespace {

using namespace masterdata;
using testing_support::MasterDataTest;

class GoodsUnitsTest : public MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        save(goods("OTHER"));
        // OTHER gets a main, a unit and an extra barcode, one in each table where a clash has to
        // be found.
        exec("update jxc_goods set g_sptm = 'MAIN-O' where g_sn = 'OTHER'");
        exec("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs) values ('OTHER', '箱', 'UNIT-O', 10)");
        exec("insert into jxc_goodstm (g_sn, g_sptm) values ('OTHER', 'EXTRA-O')");
        save(goods("G1"));
    }
    // The prices keep their defaults, since the refusals do not depend on them.
    static GoodsUnit unit(const QString& name, const QString& barcode = QString(), double factor = 1) {
        GoodsUnit u;
        u.dw_name = name;
        u.g_sptm = barcode;
        u.g_zhxs = factor;
        return u;
    }
    // Code, main barcode and base unit of G1. The cases that add MAIN-1 or 套 are refused because
    // of these values.
    const UnitOwner owner{"G1", "MAIN-1", "套"};
};

TEST_F(GoodsUnitsTest, TheModesOfTheDialogText) {
    EXPECT_EQ(unitDialogMode("spxxgl_add"), UnitDialogMode::WorkingAdd);
    EXPECT_EQ(unitDialogMode("spxxgl_modi"), UnitDialogMode::WorkingModify);
    EXPECT_EQ(unitDialogMode("spxxgl_add2"), UnitDialogMode::GoodsAdd);
    EXPECT_EQ(unitDialogMode("spxxgl_modi2"), UnitDialogMode::GoodsModify);
    // A plain goods code is not a mode, and the empty result lets the caller tell the two apart.
    EXPECT_FALSE(unitDialogMode("20000001").has_value());
}

TEST_F(GoodsUnitsTest, PricesFollowTheFactor) {
    GoodsUnit prices;
    prices.g_jj = 2;
    prices.g_sj = 3;
    prices.g_sjLevels = {1, 0, 0, 0, 0};
    // The base price 2 × 12 = 24. The proposals for 6 below start again from the same base prices,
    // giving 12 and not a multiple of 24.
    EXPECT_EQ(proposedUnitPrices(prices, 12).g_jj, 24);
    EXPECT_EQ(proposedUnitPrices(prices, 12).g_sj, 36);
    EXPECT_EQ(proposedUnitPrices(prices, 6).g_jj, 12);
    EXPECT_EQ(proposedUnitPrices(prices, 6).g_sj, 18);
    EXPECT_EQ(proposedUnitPrices(prices, 6).g_sjLevels[0], 6);
}

TEST_F(GoodsUnitsTest, UnitRefusalsByMode) {
    // Two working rows of this operator and one of another operator.
    ASSERT_TRUE(saveGoodsUnit(UnitDialogMode::WorkingAdd, unit("盒", "W-1", 6), 0, {}).isEmpty());
    ASSERT_TRUE(saveGoodsUnit(UnitDialogMode::WorkingAdd, unit("包", "", 2), 0, {}).isEmpty());
    // Same table and placeholder code as the rows above; only the operator differs.
    exec("insert into jxc_goodsdwtmp (g_sn, dw_name, g_sptm, g_zhxs, a_name) values ('-1', '件', 'W-X', 3, "
         "'other')");
    const qlonglong box = value("select id from jxc_goodsdwtmp where dw_name = '盒'").toLongLong();
    ASSERT_TRUE(saveGoodsUnit(UnitDialogMode::GoodsAdd, unit("打", "R-1", 12), 0, owner).isEmpty());
    const qlonglong dozen = value("select id from jxc_goodsdw where g_sn = 'G1'").toLongLong();

    struct Case {
        UnitDialogMode mode;
        GoodsUnit unit;
        // The id of the row being modified, or 0 when adding. That row is left out of the search
        // for duplicates.
        qlonglong row;
        QString refusal;
    };
    const QString barcode = "您添加的商品条码已经存在，不能重复添加！";
    const QString taken = "您添加的单位已经存在，不能重复添加！";
    // Order matters: the accepted 箱 for G1 is stored, and the last case is refused because 打 would
    // then be renamed to a unit that G1 already has. A barcode is searched among all goods, but a
    // unit name only within the same goods, which is why 箱 of OTHER does not block it. Barcodes
    // are trimmed, so " W-1 " clashes with W-1.
    const std::vector<Case> cases = {
        {UnitDialogMode::WorkingAdd, unit("", "", 1), 0, "商品单位必须填写！"},
        {UnitDialogMode::WorkingAdd, unit("增加新单位...", "", 1), 0, "商品单位必须填写！"},
        {UnitDialogMode::WorkingAdd, unit("箱", "", 0), 0, "转换系数必须大于0！"},
        {UnitDialogMode::WorkingAdd, unit("箱", " W-1 ", 1), 0, barcode},
        {UnitDialogMode::WorkingAdd, unit("包", "", 1), 0, taken},
        {UnitDialogMode::WorkingAdd, unit("件", "W-X", 1), 0, ""}, // the other operator's rows do not count
        {UnitDialogMode::WorkingModify, unit("盒", "W-1", 0.5), box, ""}, // its own barcode and unit
        {UnitDialogMode::WorkingModify, unit("包", "", 1), box, taken},
        {UnitDialogMode::GoodsAdd, unit("箱", "MAIN-1", 1), 0, barcode},
        {UnitDialogMode::GoodsAdd, unit("箱", "MAIN-O", 1), 0, barcode},
        {UnitDialogMode::GoodsAdd, unit("箱", "UNIT-O", 1), 0, barcode},
        {UnitDialogMode::GoodsAdd, unit("箱", "EXTRA-O", 1), 0, barcode},
        {UnitDialogMode::GoodsAdd, unit("套", "", 1), 0, taken}, // the base unit
        {UnitDialogMode::GoodsAdd, unit("打", "", 1), 0, taken},
        {UnitDialogMode::GoodsAdd, unit("箱", "", 10), 0, ""}, // another goods' unit name is free
        {UnitDialogMode::GoodsModify, unit("打", "R-1", 24), dozen, ""},
        {UnitDialogMode::GoodsModify, unit("箱", "R-1", 24), dozen, taken},
    };
    for (const Case& c : cases)
        EXPECT_EQ(saveGoodsUnit(c.mode, c.unit, c.row, owner), c.refusal)
            << c.unit.dw_name.toStdString() << " " << c.unit.g_sptm.toStdString();
    // A factor below 1 is valid as long as it is above 0, and it must be stored without rounding.
    EXPECT_EQ(readGoodsUnit(UnitDialogMode::WorkingModify, box).g_zhxs, 0.5);
    EXPECT_EQ(readGoodsUnit(UnitDialogMode::GoodsModify, dozen).g_zhxs, 24);
    // A working row carries the operator's key and the placeholder code -1; the modification above
    // must leave both in place.
    EXPECT_EQ(fields("select g_scjj, a_name, g_sn from jxc_goodsdwtmp where id = ?", {box}),
              "0/" + business::workRowsKey() + "/-1");
}

TEST_F(GoodsUnitsTest, BarcodeRefusalsByMode) {
    ASSERT_TRUE(saveGoodsBarcode(UnitDialogMode::WorkingAdd, "W-1", 0, {}).isEmpty());
    const qlonglong working = value("select id from jxc_goodstmp where g_sptm = 'W-1'").toLongLong();
    ASSERT_TRUE(saveGoodsBarcode(UnitDialogMode::GoodsAdd, "R-1", 0, owner).isEmpty());
    const qlonglong real = value("select id from jxc_goodstm where g_sn = 'G1'").toLongLong();
    const QString refusal = "您添加的商品条码已经存在，不能重复添加！";
    struct Case {
        UnitDialogMode mode;
        QString barcode;
        qlonglong row;
        QString refusal;
    };
    // The modify cases reuse one stored row: keeping R-1 is allowed because the row does not clash
    // with itself, EXTRA-O is refused, and R-2 then replaces R-1.
    const std::vector<Case> cases = {
        {UnitDialogMode::WorkingAdd, "  ", 0, "商品条码不能为空！"},
        {UnitDialogMode::WorkingAdd, "W-1", 0, refusal},
        {UnitDialogMode::WorkingModify, "W-1", working, ""},
        {UnitDialogMode::GoodsAdd, "MAIN-1", 0, refusal},
        {UnitDialogMode::GoodsAdd, "MAIN-O", 0, refusal},
        {UnitDialogMode::GoodsAdd, "UNIT-O", 0, refusal},
        {UnitDialogMode::GoodsAdd, "R-1", 0, refusal},
        {UnitDialogMode::GoodsModify, "R-1", real, ""},
        {UnitDialogMode::GoodsModify, "EXTRA-O", real, refusal},
        {UnitDialogMode::GoodsModify, "R-2", real, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(saveGoodsBarcode(c.mode, c.barcode, c.row, owner), c.refusal) << c.barcode.toStdString();
    // R-2 shows that the refused EXTRA-O was not written and the last accepted value was.
    EXPECT_EQ(readGoodsBarcode(UnitDialogMode::GoodsModify, real), "R-2");
    // The flag selects the table: false for barcodes of a stored goods, true for working rows. Ids
    // of the two tables are independent, so a wrong flag could hit another row.
    deleteGoodsBarcode(false, real);
    deleteGoodsBarcode(true, working);
    EXPECT_EQ(count("jxc_goodstm", "g_sn = 'G1'") + count("jxc_goodstmp"), 0);
}

} // namespace
