/*
 * Adds, lists, changes and deletes fixed-asset rows through the finance functions and checks the
 * stored table. An increase and a decrease are separate rows under one asset number, told apart by
 * the sign of the amount, and their sum is the asset's value. A complete sample entry is the base,
 * and each refusal test spoils one field of it.
 */
#include "business/refusal.h"
#include "finance/assets.h"
#include "financetesting.h"

#include <gtest/gtest.h>

namespace {

using finance::AssetMovements;

class AssetsTest : public finance_testing::FinanceTest {
protected:
    // The spaces around A01 and the straight quote in the note are deliberate: the number is
    // stored trimmed, and the quote comes back as ‘.
    finance::AssetEntry entry(double amount) {
        return {{"zc_bh", " A01 "},    {"zc_mc", "车床"}, {"zc_rq", "2024-03-05"}, {"zc_lx", "设备"},
                {"zc_dw", "台"},       {"zc_je", amount}, {"zc_bm", "生产部"},     {"zc_zjys", "60"},
                {"zc_ghs", "某厂"},    {"zc_nbfl", "甲"}, {"zc_ggxh", "C6140"},    {"zc_note", "说明'"},
                {"u_name", "默认员工"}};
    }
    // The period always starts on 1 March; its last day is included.
    QStringList amounts(AssetMovements movements, const QString& key = QString(),
                        const QDate& end = QDate(2024, 3, 31)) {
        const db::ResultSet rows =
            connection().select(finance::assetList(QDate(2024, 3, 1), end, movements, key));
        QStringList values;
        for (int row = 0; row < rows.recordCount(); ++row)
            values << rows.textAt(row, rows.columnIndex("zc_je"));
        return values;
    }
};

TEST_F(AssetsTest, AnIncreaseAndADecreaseFilledFromTheFirstRow) {
    finance::addAsset(entry(5000));
    finance::AssetEntry second = finance::firstAssetRow("A01");
    EXPECT_EQ(second.value("zc_mc").toString(), "车床");
    EXPECT_EQ(second.value("zc_note").toString(), "说明‘");
    // The row is copied for a further movement, but its amount comes back as 0, which the refusal
    // rejects until a new one is entered.
    EXPECT_EQ(second.value("zc_je").toDouble(), 0);
    EXPECT_EQ(finance::assetEntryRefusal(second), "金额不能为0！");
    second.insert("zc_je", -1200);
    second.insert("zc_rq", "2024-03-31");
    finance::addAsset(second);
    EXPECT_EQ(amounts(AssetMovements::All), (QStringList{"5000", "-1200"}));
    EXPECT_EQ(amounts(AssetMovements::Increases), QStringList{"5000"});
    EXPECT_EQ(amounts(AssetMovements::Decreases), QStringList{"-1200"});
    // 5000 - 1200.
    EXPECT_EQ(text("select sum(zc_je) from jxc_gdzc where zc_bh = 'A01'"), "3800");
    EXPECT_EQ(text("select a_name from jxc_gdzc where zc_je < 0"), "张三");
    // Part of the model C6140 is enough to match.
    EXPECT_EQ(amounts(AssetMovements::All, "C614"), (QStringList{"5000", "-1200"}));
    // The percent sign is searched as plain text; as a LIKE wildcard it would have matched both
    // rows.
    EXPECT_EQ(amounts(AssetMovements::All, "%"), QStringList{});
    // Ending one day earlier drops the decrease dated 31 March.
    EXPECT_EQ(amounts(AssetMovements::All, QString(), QDate(2024, 3, 30)), QStringList{"5000"});
    EXPECT_TRUE(finance::firstAssetRow("B02").isEmpty());
}

TEST_F(AssetsTest, RefusalsModifyAndDelete) {
    finance::AssetEntry e = entry(5);
    e.insert("zc_bh", " ");
    EXPECT_EQ(finance::assetEntryRefusal(e), "资产编号不能为空！");
    e = entry(5);
    e.insert("zc_mc", "");
    EXPECT_EQ(finance::assetEntryRefusal(e), "资产名称不能为空！");
    e = entry(5);
    e.insert("u_name", "");
    EXPECT_EQ(finance::assetEntryRefusal(e), "请选择经办人！");
    // addAsset applies the same check itself, so a caller that skips it still stores nothing.
    EXPECT_THROW(finance::addAsset(e), business::Refusal);

    const qint64 id = finance::addAsset(entry(5));
    // The session's user changes between adding and modifying, yet a_name keeps the name recorded
    // when the row was added; only the amount becomes 7.
    business::session().a_name = "李四";
    finance::modifyAsset(id, entry(7));
    EXPECT_EQ(fields("select zc_je, a_name, zc_bh from jxc_gdzc"), "7/张三/A01");
    finance::deleteAsset(id);
    EXPECT_EQ(text("select count(*) from jxc_gdzc"), "0");
}

} // namespace
