#include "business/documentkind.h"
#include "business/negativestock.h"
#include "business/numbering.h"
#include "platform/db/transaction.h"
#include "postingtesting.h"

namespace {

using posting_testing::PostingTest;

const QString shortage = "该单据中至少一种商品库存不足，\r\n\r\n“";

class NegativeStock : public PostingTest {
protected:
    void saleLine(const QString& goods, double quantity) {
        addSalesLine("XS24030610001", goods, quantity, 1, 1, 0);
    }
    QString checkSale() { return business::checkNegativeStock("XS24030610001", "100001", "XS"); }
};

TEST_F(NegativeStock, ASaleIsMeasuredAgainstTheBookStockOfItsWarehouse) {
    struct Case {
        const char* name;
        QList<QPair<QString, double>> lines;
        QString message; // with negative stock allowed
    };
    // G1: 5 in the book (and 9 physically); G2: 6; G3 has no stock row in the warehouse.
    const Case cases[] = {
        {"equal passes", {{"G1", 5}}, ""},
        {"one more is short", {{"G1", 6}}, shortage + "G1”：销售将会出现负库存，是否继续？"},
        {"lines of one goods are summed",
         {{"G2", 3}, {"G2", 4}},
         shortage + "G2”：销售将会出现负库存，是否继续？"},
        {"no stock row is not reported", {{"G3", 50}}, ""},
        {"the lowest code is named",
         {{"G2", 7}, {"G1", 8}},
         shortage + "G1”：销售将会出现负库存，是否继续？"},
        {"the reserved goods are left out", {{"00000000", 3}}, ""},
        {"sixth-place noise is no shortage", {{"G2", 0.1}, {"G2", 0.2}, {"G2", 5.7}}, ""},
    };
    addGoods("G3", "垫圈", "个", 0);
    addStock("G1", "100001", 9, 5, 1);
    addStock("G2", "100001", 6, 6, 1);
    addStock("00000000", "100001", 0, 0, 0);
    addStock("G3", "100002", 100, 100, 1);
    setSetting("cs_kc", 1);
    for (const Case& c : cases) {
        exec("delete from jxc_lsxssp");
        for (const auto& [goods, quantity] : c.lines)
            saleLine(goods, quantity);
        EXPECT_EQ(checkSale(), c.message) << c.name;
    }
    setSetting("cs_kc", 0);
    exec("delete from jxc_lsxssp");
    saleLine("G1", 6);
    EXPECT_EQ(checkSale(), shortage + "G1”：不能销售！");
}

TEST_F(NegativeStock, EachKindTakesItsLinesStockAndWording) {
    addStock("G1", "100001", 2, 10, 1); // physical 2, book 10
    setSetting("cs_kc", 0);
    exec("insert into jxc_khjhsp (gl_djh, g_sn, jh_sl) values ('JH1', 'G1', 3)");
    exec("insert into jxc_thsp (gl_djh, g_sn, th_zsl) values ('CT1', 'G1', 3)");
    exec("insert into jxc_scjgdpl (gl_djh, g_sn, pl_gsn, pl_zsl, ck_sn) values ('JG1', 'P', 'G1', 3, "
         "'100001')");
    // A loan is measured against the physical stock, a return against the book stock.
    EXPECT_EQ(business::checkNegativeStock("JH1", "100001", "JH"), shortage + "G1”：不能借货！");
    EXPECT_EQ(business::checkNegativeStock("CT1", "100001", "CT"), "");
    // Materials are measured in their own warehouse, whatever warehouse is given.
    EXPECT_EQ(business::checkNegativeStock("JG1", "100002", "JG"),
              "该单据中至少一种配料库存不足，\r\n\r\n“G1”：不能出库！");
    EXPECT_EQ(business::checkNegativeStock("JH1", "100001", "BS"), ""); // not a measured kind
    setSetting("cs_kc", 1);
    EXPECT_EQ(business::checkNegativeStock("JG1", "100001", "JG"),
              "该单据中至少一种配料库存不足，\r\n\r\n“G1”：配料将会出现负库存，是否继续？");
}

// Two headers under one number stand only in a database of an older release, which the upgrade
// left without its guard.
class NumberClash : public PostingTest {
protected:
    static constexpr const char* number = "CJ24030510001";
    void SetUp() override {
        PostingTest::SetUp();
        exec("drop index ux_jhd_number");
    }
    qlonglong header(const QString& operatorName, int status = 0) {
        return addPurchase({.number = number, .due = 1, .operatorName = operatorName, .status = status});
    }
    void line(const QString& operatorName, const QString& no = number) {
        addPurchaseLine(no, "G1", 1, 1, 1, false, operatorName);
    }
    QStringList headers() { return rowsOf("select j_sn, a_name, j_status from jxc_jhd order by id"); }
    QStringList lines() { return rowsOf("select j_sn, a_name from jxc_jhsp order by id"); }
};

TEST_F(NumberClash, WithoutACheckedHeaderTheFirstOperatorByNameKeepsTheNumber) {
    header("王五");
    line("王五");
    header("李四");
    line("李四");
    header("王五"); // a second pending copy of 王五's document
    line("王五");
    // Another document of the day already holds 10002.
    addPurchaseLine("CJ24030510002", "G2", 1, 1, 1);

    business::fixBillNoCollision(number, "CJ");

    // "李四" sorts before "王五" (by code point); 王五 moves to the next free number of the day.
    EXPECT_EQ(headers(), QStringList({"CJ24030510003|王五|0", "CJ24030510001|李四|0"}));
    EXPECT_EQ(lines(), QStringList({"CJ24030510003|王五", "CJ24030510001|李四", "CJ24030510003|王五",
                                    "CJ24030510002|张三"}));
}

TEST_F(NumberClash, ACheckedHeaderKeepsItsNumberAndItsOperatorsCopiesGo) {
    header("张三", 1);
    header("张三");
    line("张三");
    business::fixBillNoCollision(number, "CJ");
    EXPECT_EQ(headers(), QStringList({"CJ24030510001|张三|1"}));
    EXPECT_EQ(lines(), QStringList({"CJ24030510001|张三"}));

    header("李四");
    line("李四");
    business::fixBillNoCollision(number, "CJ");
    EXPECT_EQ(headers(), QStringList({"CJ24030510001|张三|1", "CJ24030510002|李四|0"}));
    EXPECT_EQ(lines(), QStringList({"CJ24030510001|张三", "CJ24030510002|李四"}));
}

// 王五's document moved to 10002 while his next form still offered 10002: saving it there would
// merge the two documents at the check, so the number counts as taken, for him too.
TEST_F(NumberClash, ARenumberedDocumentsNumberIsTakenForItsOwnOperatorsNextDocument) {
    header("李四");
    line("李四");
    const qlonglong moved = header("王五");
    line("王五");
    business::fixBillNoCollision(number, "CJ");
    ASSERT_EQ(text("select j_sn from jxc_jhd where id=?", {moved}), "CJ24030510002");

    business::session().a_name = "王五";
    EXPECT_TRUE(business::billNoExists("jxc_jhsp", "j_sn", "CJ24030510002"));
    EXPECT_TRUE(business::billNoExists("jxc_jhd", "j_sn", "CJ24030510002"));
    // The moved document itself saves again under its number.
    EXPECT_FALSE(business::billNoExists("jxc_jhsp", "j_sn", "CJ24030510002", moved));
    // Lines of his new document, not saved yet, leave its number free; another operator's lines
    // under it take it, whoever else wrote lines there too.
    line("王五", "CJ24030510003");
    EXPECT_FALSE(business::billNoExists("jxc_jhsp", "j_sn", "CJ24030510003"));
    line("李四", "CJ24030510003");
    EXPECT_TRUE(business::billNoExists("jxc_jhsp", "j_sn", "CJ24030510003"));
}

TEST_F(NumberClash, AHeaderWithoutLinesStillGetsAFreeNumber) {
    header("甲");
    header("乙");
    header("丙");
    business::fixBillNoCollision(number, "CJ");
    QStringList numbers = rowsOf("select j_sn from jxc_jhd order by j_sn");
    EXPECT_EQ(numbers, QStringList({"CJ24030510001", "CJ24030510002", "CJ24030510003"}));
}

// 王五's second program took 10002 for its next document (its hold) before writing a line: the
// repair must not move a document onto it, nor delete a header that is not a copy.
TEST_F(NumberClash, TheRepairMovesToANumberNoWindowHoldsAndKeepsOtherDocuments) {
    {
        db::Transaction tx(connection());
        ASSERT_EQ(business::takeNumber(business::numberTablesOf(*business::documentKind("CJ")),
                                       "CJ24030510002", "2024-03-05", {"second program", "王五"}),
                  "CJ24030510002");
        tx.commit();
    }
    header("王五");
    line("王五");
    const qlonglong other = addPurchase({.number = number, .due = 7, .operatorName = "王五"});
    header("李四");
    line("李四");

    business::fixBillNoCollision(number, "CJ");

    // 李四 sorts first and keeps the number; 王五 moves past the held number with both his
    // headers, which are two documents, not copies: neither is deleted.
    EXPECT_EQ(headers(),
              QStringList({"CJ24030510003|王五|0", "CJ24030510003|王五|0", "CJ24030510001|李四|0"}));
    EXPECT_EQ(lines(), QStringList({"CJ24030510003|王五", "CJ24030510001|李四"}));
    EXPECT_EQ(text("select j_yfje from jxc_jhd where id=?", {other}), "7");
}

} // namespace
