#include "business/checksequence.h"
#include "business/numbering.h"
#include "business/posting_production.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/uncheck_production.h"
#include "platform/db/transaction.h"
#include "processingtesting.h"
#include "production/processing.h"
#include "support/bookscheck.h"
#include "support/tables.h"

#include <QRegularExpression>

namespace {

using business::CheckOutcome;
using production::LineMode;

class Processing : public production_testing::ProcessingTest {
protected:
    QString number;

    void SetUp() override {
        ProcessingTest::SetUp();
        number = business::getNextBillNoByDate("jxc_scjgd", "gl_djh", "JG", date);
    }
    // What the picker does: the product staged at the quantity, then the staging confirmed.
    void draft(const QString& product, double quantity) {
        production::writeProcessingLine({LineMode::StagedAdd, number, product, quantity, QString(), 0});
        production::confirmStaging(number);
    }
    business::CheckResult check() { return business::checkBill(kind(), number); }
};

TEST_F(Processing, PickerLinesCarryTheExpandedMaterialsAtTheirWarehouseCost) {
    draft("P", 3);
    EXPECT_EQ(rowsOf("select gl_djh, g_sn, jg_sl, jg_cb, jg_zcb, jg_rksl, pl_flag, a_name from jxc_scjgdlb"),
              QStringList{number + "|P|3|14|42|3|1|张三"});
    EXPECT_EQ(rowsOf("select pl_gsn, pl_dj, pl_zsl, pl_zcb, ck_sn, pl_flag from jxc_scjgdpl order by id"),
              (QStringList{"M1|4|6|24|100002|1", "M2|6|3|18|100002|1"}));
    EXPECT_EQ(text("select count(*) from jxc_tempspxf"), "0");
    EXPECT_EQ(text("select count(*) from jxc_scjgdpltmp"), "0");

    // Changing the quantity re-expands from the bill and the costs of that moment.
    exec("update jxc_kcsp set kc_cbj=5 where g_sn='M1'");
    const qlonglong line = text("select id from jxc_scjgdlb").toLongLong();
    production::writeProcessingLine({LineMode::DraftLine, number, "P", 4, QString(), line});
    EXPECT_EQ(rowsOf("select pl_gsn, pl_dj, pl_zsl, pl_zcb from jxc_scjgdpl order by id"),
              (QStringList{"M1|5|8|40", "M2|6|4|24"}));
    EXPECT_EQ(rowsOf("select jg_sl, jg_zcb from jxc_scjgdlb"), QStringList{"4|56"});
}

TEST_F(Processing, TheCheckMovesStockCostsAndTotalsOnce) {
    draft("P", 3);
    addHeader(number);
    EXPECT_EQ(check().outcome, CheckOutcome::Posted);
    EXPECT_EQ(
        rowsOf("select gl_flag, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, gl_sysl, ghs_name, u_name, a_name from "
               "jxc_goodslist order by id"),
        (QStringList{"jg|P|100001|3|14|42|3|生产部|默认员工|张三",
                     "pl|M1|100002|-6|4|-24|6|生产部|默认员工|张三",
                     "pl|M2|100002|-3|6|-18|3|生产部|默认员工|张三"}));
    EXPECT_EQ(
        rowsOf("select g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj from jxc_kcsp where g_sn<>'00000000' order by id"),
        (QStringList{"M1|100002|4|4|4", "M2|100002|2|2|6", "P|100001|3|3|14"}));
    EXPECT_EQ(rowOf("select g_pjjj, g_scjj, g_kc from jxc_goods where g_sn='P'"),
              (QStringList{"14", "14", "3"}));
    EXPECT_EQ(
        rowsOf(
            "select ck_sn, js_sl, js_zje from jxc_kcjs where ck_sn in ('100001', '100002') order by ck_sn"),
        (QStringList{"100001|3|42", "100002|6|28"}));
    EXPECT_EQ(rowsOf("select fy_je, fy_note, fy_lx, fy_chk, de_sn from jxc_yyfy"),
              QStringList{"-7.5|产品加工单" + number + "产生的人工费|费用|1|100002"});
    EXPECT_EQ(text("select count(*) from jxc_xjyh where gl_djh=?", {number}), "0");
    EXPECT_EQ(text("select count(*) from jxc_scjgdlb where id2 is null or id2<>id"), "0");
    EXPECT_EQ(text("select count(*) from jxc_scjgdpl where id2 is null or id2<>id"), "0");
    EXPECT_EQ(rowOf("select jg_status, jg_checker from jxc_scjgd"), (QStringList{"1", "张三"}));
    EXPECT_EQ(logNotes(), "增加已审核生产加工单" + number);

    // A second check finds it checked and posts nothing.
    const QString posted = effects();
    EXPECT_EQ(check().outcome, CheckOutcome::AlreadyChecked);
    EXPECT_EQ(effects(), posted);
}

// The cancel against the state before the check: stock rows the check created go, the goods'
// costs and last cost prices come back, whatever the order made or consumed.
enum class Earlier { Nothing, SameProductAtAnotherCost, SeparateReceipts, Decomposition };

class ProcessingCancel : public Processing, public testing::WithParamInterface<Earlier> {
protected:
    // What happened before, then the order to cancel drafted.
    void prepare(Earlier earlier) {
        switch (earlier) {
        case Earlier::Nothing:
            draft("P", 3);
            break;
        case Earlier::SameProductAtAnotherCost:
            draft("P", 1);
            addHeader(number);
            ASSERT_EQ(check().outcome, CheckOutcome::Posted);
            // P now takes 3 M1: made at 18.00 against 14.00 before.
            exec("update jxc_plxx set pl_sl=3 where g_sn='P' and pl_gsn='M1'");
            number = business::getNextBillNoByDate("jxc_scjgd", "gl_djh", "JG", date);
            draft("P", 1);
            break;
        case Earlier::SeparateReceipts:
            setSetting("cs_scrk", 1);
            draft("P", 3);
            break;
        case Earlier::Decomposition:
            // The output M2 has no stock row in W1, where the decomposition receives it.
            addGoods("R", "原木", "根", 3, 8, "原材料");
            exec("update jxc_goods set g_jj=2.8, g_scjj=2.8 where g_sn='R'");
            addStock("R", W1, 8, 8, 3);
            addBill("R", "M2", 4, W1, "2");
            production::writeProcessingLine({LineMode::StagedAdd, number, "R", 5, QString(), 0});
            production::confirmStaging(number);
            break;
        }
    }
};

TEST_P(ProcessingCancel, GivesBackEverythingTheCheckMoved) {
    prepare(GetParam());
    addHeader(number);
    const QStringList goodsColumns{"g_kc", "g_pjjj", "g_scjj", "g_cgpl", "g_xspl"};
    const QString before = effects(goodsColumns);
    ASSERT_EQ(check().outcome, CheckOutcome::Posted);
    ASSERT_NE(effects(goodsColumns), before);
    prompts_.answer(true);
    business::uncheckProcessingBill(number);
    EXPECT_TRUE(cancelled());
    EXPECT_EQ(effects(goodsColumns), before);
    EXPECT_EQ(text("select jg_status from jxc_scjgd where gl_djh=?", {number}), "0");
}

INSTANTIATE_TEST_SUITE_P(Orders, ProcessingCancel,
                         testing::Values(Earlier::Nothing, Earlier::SameProductAtAnotherCost,
                                         Earlier::SeparateReceipts, Earlier::Decomposition));

TEST_F(Processing, WithSeparateReceiptsTheProductReachesOnlyTheBookStock) {
    setSetting("cs_scrk", 1);
    draft("P", 3);
    addHeader(number);
    EXPECT_EQ(check().outcome, CheckOutcome::Posted);
    EXPECT_EQ(rowOf("select kc_sl, kc_zsl from jxc_kcsp where g_sn='P'"), (QStringList{"0", "3"}));
    EXPECT_EQ(text("select g_kc from jxc_goods where g_sn='P'"), "0");
    // The month row follows the physical stock, which the check has not moved yet.
    EXPECT_EQ(rowOf("select js_sl, js_zje from jxc_kcjs where ck_sn=?", {W1}), (QStringList{"0", "0"}));
    EXPECT_EQ(text("select jg_rksl from jxc_scjgdlb"), "0");
    EXPECT_EQ(rowOf("select kc_sl, kc_zsl from jxc_kcsp where g_sn='M1'"), (QStringList{"4", "4"}));
}

TEST_F(Processing, AStockJustShortOfTheNeedPassesTheLineAndIsRefusedByTheCheck) {
    exec("update jxc_kcsp set kc_sl=5.999996 where g_sn='M1'");
    const production::LineTest test = production::testProcessingLine("P", 3, QString());
    EXPECT_TRUE(test.refusal.isEmpty());
    EXPECT_TRUE(test.questions.isEmpty());
    EXPECT_EQ(production::testProcessingLine("P", 3.5, QString()).refusal,
              "此产品配料库存不足或没有库存，不能添加生产！");

    draft("P", 3);
    addHeader(number);
    const QString before = snapshot();
    EXPECT_EQ(check().outcome, CheckOutcome::Refused);
    EXPECT_EQ(prompts_.texts(), QStringList{"该单据中至少一种配料库存不足，\r\n\r\n“M1”：不能出库！"});
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Processing, TheLineDialogRefusesAndAsksInItsOrder) {
    EXPECT_EQ(production::testProcessingLine("P", 0, QString()).refusal, "数量必须大于0，重新输入！");
    exec("delete from jxc_kcsp where g_sn='M2'");
    EXPECT_EQ(production::testProcessingLine("P", 1, QString()).refusal,
              "此产品配料 M2 没有库存，不能添加生产！");
    addStock("M2", W2, 0, 0, 6);
    setSetting("cs_kc", 1);
    exec("insert into jxc_lsxsd (gl_djh, ls_fdmc, ls_status) values ('XS1', 'MO-1', 1)");
    const production::LineTest unknownOrder = production::testProcessingLine("P", 1, "MO-2");
    EXPECT_TRUE(unknownOrder.refusal.isEmpty());
    EXPECT_EQ(unknownOrder.questions,
              (QStringList{"此产品配料库存不足或没有库存，继续生产吗?", "制造单号不存在，继续生产吗?"}));
    EXPECT_EQ(production::testProcessingLine("P", 1, " MO-1 ").questions.size(), 1);
}

TEST_F(Processing, ADecompositionConsumesTheRawMaterialAndReceivesEveryOutputInItsWarehouse) {
    addGoods("R", "原木", "根", 3, 8, "原材料");
    addGoods("O1", "木板", "块", 0, 0, "半成品");
    addGoods("O2", "木条", "根", 0.5, 0, "成品");
    addStock("R", W1, 8, 8, 3);
    addStock("O1", W2, 0, 0, 1.2);
    addBill("R", "O1", 2, W2, "2");
    addBill("R", "O2", 4, W1, "2"); // no stock row yet: costed at its average cost
    production::writeProcessingLine({LineMode::StagedAdd, number, "R", 5, QString(), 0});
    EXPECT_EQ(rowOf("select ghs_sn from jxc_tempspxf"), QStringList{"2"});
    production::confirmStaging(number);
    addHeader(number);
    EXPECT_EQ(check().outcome, CheckOutcome::Posted);
    EXPECT_EQ(
        rowsOf("select gl_flag, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, gl_sysl from jxc_goodslist order by id"),
        (QStringList{"pl|R|100001|-5|3|-15|5", "jg|O1|100002|10|1.2|12|5", "jg|O2|100001|20|0.5|10|5"}));
    EXPECT_EQ(rowsOf("select g_sn, kc_sl, kc_zsl from jxc_kcsp where g_sn in ('R', 'O1', 'O2') order by id"),
              (QStringList{"R|3|3", "O1|10|10", "O2|20|20"}));
}

// A pending order checked by another program while the picker was open takes no more lines.
TEST_F(Processing, ThePickerWritesNothingIntoAnOrderCheckedMeanwhile) {
    draft("P", 3);
    addHeader(number);
    ASSERT_EQ(check().outcome, CheckOutcome::Posted);
    production::writeProcessingLine({LineMode::StagedAdd, number, "P", 1, QString(), 0});
    const QString before = snapshot();
    EXPECT_THROW(production::confirmStaging(number), business::Refusal);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Processing, AFailureAfterTheLedgerRowsLeavesNothing) {
    draft("P", 3);
    addHeader(number);
    failChanges("update", "jxc_kcjs");
    const QString before = snapshot();
    EXPECT_ANY_THROW(check());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Processing, AMissingDepartmentHandlerOrGoodsRefusesTheWholeOrder) {
    draft("P", 3);
    struct Case {
        const char* breakIt;
        QString refusal;
    };
    for (const Case& c :
         {Case{"update jxc_scjgd set de_sn='999999'", "的生产部门已不存在，不能审核！"},
          Case{"update jxc_scjgd set u_sn='999999'", "的经办人已不存在，不能审核！"},
          Case{"delete from jxc_goods where g_sn='M2'", "中的商品“M2”已不存在，不能审核！"}}) {
        exec("delete from jxc_scjgd");
        addHeader(number);
        exec(c.breakIt);
        prompts_.clear();
        const QString before = snapshot();
        EXPECT_EQ(check().outcome, CheckOutcome::Refused) << c.breakIt;
        EXPECT_EQ(prompts_.texts(), QStringList{"单据" + number + c.refusal});
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(Processing, ThePickerOffersProductsWithABillNotStagedNorOnTheOrder) {
    addGoods("Q", "机柜", "台", 0, 0, "成品");
    auto offered = [&] {
        QStringList codes;
        const db::ResultSet rows = connection().select(production::pickerProductsStatement(
            number, production::ProductTypes::FinishedAndSemi, QString()));
        for (int r = 0; r < rows.recordCount(); ++r)
            codes << rows.textAt(r, 0);
        return codes;
    };
    EXPECT_EQ(offered(), QStringList{"P"}); // Q has no bill
    production::writeProcessingLine({LineMode::StagedAdd, number, "P", 1, QString(), 0});
    EXPECT_TRUE(offered().isEmpty());
    production::confirmStaging(number);
    EXPECT_TRUE(offered().isEmpty());
}

// The picker tests every goods item for a bill: over many goods only an index by product keeps
// that from reading all bills once per goods item.
TEST_F(Processing, ThePickersTestForABillUsesTheIndex) {
    SKIP_ON_SERVER("reads the plans of the file engine");
    const db::Statement select =
        production::pickerProductsStatement(number, production::ProductTypes::FinishedAndSemi, QString());
    db::Statement explain = select;
    explain.sql = "explain query plan " + select.sql;
    const db::ResultSet plan = connection().select(explain);
    QStringList steps;
    for (int row = 0; row < plan.recordCount(); ++row)
        steps << plan.textAt(row, plan.columnCount() - 1);
    EXPECT_TRUE(steps.filter("ix_plxx_product").size() == 1) << steps.join("\n").toStdString();
}

TEST_F(Processing, TheSaveAsksWhenARawMaterialToDecomposeIsShort) {
    addGoods("R", "原木", "根", 3, 4, "原材料");
    addStock("R", W1, 4, 4, 3);
    addBill("R", "M2", 1, W2, "2");
    production::writeProcessingLine({LineMode::StagedAdd, number, "R", 10, QString(), 0});
    production::confirmStaging(number);
    EXPECT_EQ(production::rawMaterialShortage(number, W1),
              "配料：R(原木) \r\n\r\n 在 [主仓库]中 "
              "库存不足，不足以生产，\r\n\r\n继续生产库存将变为负数，是否继续生产？");
    exec("update jxc_scjgdlb set jg_sl=4");
    EXPECT_TRUE(production::rawMaterialShortage(number, W1).isEmpty());
}

TEST_F(Processing, DeletingTheLastLineOfAPendingOrderRemovesItsHeader) {
    draft("P", 3);
    addHeader(number);
    production::deleteProductLine(text("select id from jxc_scjgdlb").toLongLong());
    EXPECT_EQ(text("select count(*) from jxc_scjgdpl"), "0");
    EXPECT_EQ(text("select count(*) from jxc_scjgd"), "0");
}

} // namespace

// An order's check writes its rows in blocks, and a goods item on several of its ledger rows
// row by row; either way gives what writing every row one at a time gives.
// Each shape is checked both ways from the same database (the first way rolled back), with later
// rows of its goods so that their running balances are walked too, and every table is compared
// whole. Ids are left out (the server's sequences do not go back with a rollback): the rows are
// compared in the order of their ids.
class ProcessingPosting : public Processing {
protected:
    void SetUp() override {
        Processing::SetUp();
        // Later in the month: 2 of 20 M1 sold from W2, 1 P bought into W1 at 15.
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, "
             "gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje) values ('xs', 'XS24032010001', '2024-03-20', 'M1', "
             "?, 2, 9, 18, 18, 20, 80, 18, 4, 72), ('cj', 'CJ24032510001', '2024-03-25', 'P', ?, 1, 15, 15, "
             "15, "
             "0, 0, 1, 15, 15)",
             {W2, W1});
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_status) values ('XS24032010001', "
             "'100001', ?, '2024-03-20', 1)",
             {W2});
        exec("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_status) values ('CJ24032510001', '100001', "
             "?, "
             "'2024-03-25', 1)",
             {W1});
        exec("update jxc_kcsp set kc_sl=18, kc_zsl=18 where g_sn='M1'");
        exec("update jxc_goods set g_kc=18 where g_sn='M1'");
        addStock("P", W1, 1, 1, 15);
        exec("update jxc_goods set g_kc=1, g_pjjj=15, g_scjj=15 where g_sn='P'");
        // A raw material decomposed into O1 (in W2, a stock row at 0) and O2 (in W1, none yet).
        addGoods("R", "原木", "根", 3, 8, "原材料");
        addGoods("O1", "木板", "块", 0, 0, "半成品");
        addGoods("O2", "木条", "根", 0.5, 0, "成品");
        addStock("R", W1, 8, 8, 3);
        addStock("O1", W2, 0, 0, 1.2);
        addBill("R", "O1", 2, W2, "2");
        addBill("R", "O2", 4, W1, "2");
        // Q takes M1 too.
        addGoods("Q", "面板", "块", 0, 0, "成品");
        addBill("Q", "M1", 1);
    }

    QString order(const QStringList& products) {
        number = business::getNextBillNoByDate("jxc_scjgd", "gl_djh", "JG", date);
        for (const QString& product : products)
            production::writeProcessingLine({LineMode::StagedAdd, number, product, 3, QString(), 0});
        production::confirmStaging(number);
        addHeader(number);
        return number;
    }

    // Every table after the check of the order written the given way, rolled back after.
    QMap<QString, QStringList> tablesAfterCheck(const QString& order, business::LineWrites writes) {
        db::Transaction undone(connection());
        exec("update jxc_scjgd set jg_status=1, jg_checker=?, jg_chkrq='2024-03-31' where gl_djh=?",
             {business::session().a_name, order});
        business::postProcessingBill(order, writes);
        if (writes == business::LineWrites::InBlocks) {
            EXPECT_EQ(testing_support::booksReport(connection(), true), "");
        }
        return testing_support::everyTableWithoutSequences(connection());
    }
};

TEST_F(ProcessingPosting, TheRowsWrittenInBlocksAreThoseWrittenOneByOne) {
    struct Shape {
        const char* name;
        QStringList products;
        bool separateReceipts;
        int ledgerInserts;
        int planUpdates;
    };
    for (const Shape& shape : {
             // P from M1 and M2 of W2, R decomposed into O1 and O2: each goods item once, over two
             // warehouses, both lines for a planned sales order.
             Shape{"each goods item once", {"P", "R"}, false, 1, 1},
             // M1 consumed by both products takes its two rows one by one, the other goods theirs
             // together: the products' rows, M1's, M2's, M1's; the plans still in one.
             Shape{"a material of two products", {"P", "Q"}, false, 4, 1},
             // What is made reaches only the book stock, and the plans wait for the receipt.
             Shape{"received separately", {"P", "R"}, true, 1, 0},
         }) {
        SCOPED_TRACE(shape.name);
        setSetting("cs_scrk", shape.separateReceipts ? 1 : 0);
        setSetting("cs_scjh", 1);
        const QString number = order(shape.products);
        exec("update jxc_scjgdlb set jg_zzdh='MO-1' where gl_djh=?", {number});
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_fdmc, ls_status) values "
             "('XS24030110001', '100001', ?, '2024-03-01', 'MO-1', 0)",
             {W1});
        exec("insert into jxc_planpl (gl_djh, g_sn, pl_gsn, pl_zsl, pl_zcb, pl_dj, ck_sn) values "
             "('XS24030110001', 'P', 'M1', 6, 2, 0.5, ?), ('XS24030110001', 'P', 'M2', 3, 1, 0.25, ?), "
             "('XS24030110001', 'Q', 'M1', 3, 1, 0, ?), ('XS24030110001', 'R', 'O1', 4, 0.4, 0, ?)",
             {W2, W2, W2, W2});
        const QMap<QString, QStringList> oneByOne = tablesAfterCheck(number, business::LineWrites::OneByOne);
        int ledgerInserts = 0;
        int planUpdates = 0;
        connection().observeStatements([&](const db::Statement& statement) {
            ledgerInserts += statement.sql.startsWith("insert into jxc_goodslist") ? 1 : 0;
            planUpdates += statement.sql.startsWith("update jxc_planpl") ? 1 : 0;
        });
        const QMap<QString, QStringList> inBlocks = tablesAfterCheck(number, business::LineWrites::InBlocks);
        connection().observeStatements({});
        EXPECT_EQ(ledgerInserts, shape.ledgerInserts);
        EXPECT_EQ(planUpdates, shape.planUpdates);
        EXPECT_EQ(inBlocks.keys(), oneByOne.keys());
        for (auto it = oneByOne.cbegin(); it != oneByOne.cend(); ++it)
            EXPECT_EQ(inBlocks.value(it.key()), it.value()) << "table " << it.key().toStdString();
        exec("delete from jxc_planpl");
        exec("delete from jxc_lsxsd where gl_djh='XS24030110001'");
    }
}
