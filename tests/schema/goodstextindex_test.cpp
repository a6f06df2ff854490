// The index of the pieces of the goods' names and pinyin codes: made with the goods table, kept
// up to date by every write of it, made again by the upgrade where it is missing or no longer
// kept, and read by the look-up of a code inside the texts, on either engine.
#include "platform/db/substringindex.h"
#include "schema/creator.h"
#include "schema/datamodule.h"
#include "schema/indexes.h"
#include "schema/upgrade.h"
#include "support/fixture.h"

#include <QStringList>

namespace {

using testing_support::DatabaseTest;

class GoodsTextIndex : public DatabaseTest {
protected:
    const db::SubstringIndex& index = schema::goodsTextIndex();

    void addGoods(const QString& code, const QString& name, const QString& mnemonic) {
        connection().exec(db::Statement("insert into jxc_goods (g_sn, g_name, g_jm) values (?, ?, ?)",
                                        {code, name, mnemonic}));
    }
    // The goods the look-up reads for the text, each compared as the till compares it.
    QStringList holding(const QString& text) {
        const std::optional<db::Statement> rows = db::rowsContaining(connection(), index, text);
        if (!rows) return {"no index"};
        db::Statement compared = *rows;
        compared.sql = "select g_sn from jxc_goods where id in (" + rows->sql +
                       ") and (g_name like ? escape '\\' or g_jm like ? escape '\\') order by g_sn";
        compared.values << "%" + text + "%"
                        << "%" + text + "%";
        const db::ResultSet found = connection().select(compared);
        QStringList codes;
        for (int row = 0; row < found.recordCount(); ++row)
            codes << found.textAt(row, 0);
        return codes;
    }
};

TEST_F(GoodsTextIndex, FindsTheTextInNamesAndCodesAfterEveryKindOfWrite) {
    ASSERT_TRUE(db::substringIndexComplete(connection(), index));
    addGoods("A1", "冲击钻 DZ-20231187", "cjz");
    addGoods("A2", "电钻 20231188", "dz20231187x");
    addGoods("A3", "螺丝 M688", "ls");
    EXPECT_EQ(holding("20231187"), QStringList({"A1", "A2"}));
    EXPECT_EQ(holding("2023118"), QStringList({"A1", "A2"}));
    EXPECT_EQ(holding("dz-"), QStringList({"A1"})); // case-blind
    EXPECT_EQ(holding("99999999"), QStringList());

    connection().exec("update jxc_goods set g_name = '冲击钻 DZ-30000001' where g_sn = 'A1'");
    connection().exec("update jxc_goods set g_kc = 5 where g_sn = 'A2'"); // no text moves
    connection().exec("delete from jxc_goods where g_sn = 'A3'");
    EXPECT_EQ(holding("20231187"), QStringList({"A2"}));
    EXPECT_EQ(holding("30000001"), QStringList({"A1"}));
    EXPECT_EQ(holding("M688"), QStringList());
    // Too short for a piece: the caller reads otherwise.
    EXPECT_FALSE(db::rowsContaining(connection(), index, "20").has_value());
}

TEST_F(GoodsTextIndex, AGoodsTableMadeAgainOrLackingItsIndexGetsItBack) {
    addGoods("A1", "冲击钻 DZ-20231187", "cjz");
    // The goods table made again through its creator takes its rows' texts anew.
    schema::createTable("jxc_goods");
    EXPECT_TRUE(db::substringIndexComplete(connection(), index));
    addGoods("B1", "扳手 88776655", "bs");
    EXPECT_EQ(holding("20231187"), QStringList());
    EXPECT_EQ(holding("88776655"), QStringList({"B1"}));

    // A table rebuilt by a copy (an upgrade step changing a type) loses what kept the index;
    // the next upgrade run makes it again from the rows as they are.
    connection().exec("alter table jxc_goods rename to jxc_goods_kept");
    connection().exec(schema::creationStatement("jxc_goods"));
    connection().exec("insert into jxc_goods (id, g_sn, g_name, g_jm) select id, g_sn, g_name, g_jm from "
                      "jxc_goods_kept");
    connection().exec("drop table jxc_goods_kept");
    connection().raiseIdSequence("jxc_goods", 10);
    addGoods("B2", "扳手 11223344", "bs");
    EXPECT_FALSE(db::substringIndexComplete(connection(), index));
    schema::upgradeDatabase({"张三", {}});
    EXPECT_TRUE(db::substringIndexComplete(connection(), index));
    EXPECT_EQ(holding("11223344"), QStringList({"B2"}));
    EXPECT_EQ(holding("88776655"), QStringList({"B1"}));
}

} // namespace
