/*
 * Posts three sales bills, one for each salesman, then compares the commission statements with
 * figures worked out by hand. The summary is first built into a work table under the operator's
 * key and read back from there, while the detail is selected directly, so the two paths are held
 * against each other. Later tests add ledger rows or a further bill on top of the same set-up. The
 * last two tests drive the form: its dialog, its views and the columns that the price rights leave
 * on the grid and in the printed rows.
 */
#include "business/datareset.h"
#include "forms/columns.h"
#include "goodstesting.h"
#include "platform/ui/grid.h"
#include "statistics/salesmanstatistics.h"
#include "statistics/ywyxstj.h"

#include <QComboBox>
#include <QRadioButton>

namespace {

using namespace statistics;
using goods_testing::listed;

// March 2025, checked by the postings. U1 (by sales amount, 5 %) sells to K: due 1,200.00,
// received 1,000.00, of N 50 × 20.00 (cost 12.00) and P1 10 × 20.00 (cost 15.00; 2.00 a piece of
// its own). U2 (by profit, 10 %, minimum 1.00 a unit) sells N2 10 × 8.00 (cost 5.00). U3 (rate 0)
// sells N 1 × 20.00.
class SalesmanTest : public goods_testing::GoodsStatisticsTest {
protected:
    void SetUp() override {
        GoodsStatisticsTest::SetUp();
        // Sales, returns and kh entries already present go first, so that the sums below come from
        // the three bills alone.
        exec("delete from jxc_goodslist where gl_flag in ('xs', 'xt')");
        exec("delete from jxc_ysyfk where k_type = 'kh'");
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm) values ('K', '客户K', 'KHK')");
        salesman("U1", "业务员一", 0, 5, 0);
        salesman("U2", "业务员二", 1, 10, 1);
        salesman("U3", "业务员三", 0, 0, 0);
        for (const char* goods : {"N", "P1", "N2"}) {
            addGoods(goods, QString("商品") + goods, "个", 0);
            addStock(goods, W1, 100, 100, 10);
        }
        // With g_tclb 1, g_tc is an amount per piece: 10 P1 give 20.00, whatever the salesman's
        // own rate. The ledger test below uses 2 and 3, where g_tc is a percentage.
        exec("update jxc_goods set g_tclb = 1, g_tc = 2 where g_sn = 'P1'");
        sale("XS25031110001", "U1", 1200, 1000, {{"N", 50, 20, 12}, {"P1", 10, 20, 15}});
        sale("XS25031210001", "U2", 80, 80, {{"N2", 10, 8, 5}});
        sale("XS25031310001", "U3", 20, 20, {{"N", 1, 20, 12}});
    }
    // Mode 0 pays the rate on the sales amount, mode 1 on the profit. The minimum is taken off the
    // profit for each unit before the rate applies: U2 earns 10 × 3.00 = 30, less 10 × 1.00 leaves
    // 20, and 10 % of that is 2.
    void salesman(const QString& code, const QString& name, int mode, double rate, double minimum) {
        exec("insert into jxc_user (u_sn, u_name, u_jm, u_cg, u_xs, u_kc, u_jy, u_tcfs, u_tc, u_zdlr) values "
             "(?, ?, "
             "?, 0, 1, 0, 0, ?, ?, ?)",
             {code, name, code, mode, rate, minimum});
    }
    struct Line {
        QString goods;
        double quantity, price, cost;
    };
    // The due amount is passed in and not summed from the lines, so a caller must keep them in
    // step: 50 × 20 + 10 × 20 = 1,200.
    void sale(const QString& number, const QString& salesman, double due, double received,
              const QList<Line>& lines) {
        // The day is read from characters 6 and 7 of the number, so XS25031110001 is dated
        // 2025-03-11. A number of another shape would give a wrong date.
        addSale({.number = number, .date = "2025-03-" + number.mid(6, 2), .due = due, .received = received});
        exec("update jxc_lsxsd set u_sn = ?, kh_sn = 'K' where gl_djh = ?", {salesman, number});
        for (const Line& line : lines)
            addSalesLine(number, line.goods, line.quantity, 1, line.price, line.cost, true);
        // The check comes last because it posts the bill as it then stands, with its salesman,
        // customer and lines.
        check("jxc_lsxsd", "gl_djh", "ls", number, business::checkSalesBill);
    }
    // Rule 0 takes all rules together. A rule from 1 to 5 keeps the rows whose four-digit code
    // starts with that digit, so 3 gives 3001.
    static CommissionFilter march(int rule = 0) {
        return {.begin = QDate(2025, 3, 1), .end = QDate(2025, 3, 31), .rule = rule};
    }
    // Building must come before reading, and both must use the same key. In the result hz_kc and
    // hz_kczje carry amounts, hz_rksl and hz_rkzje the profit before and after the minimum,
    // hz_cksl the pieces and hz_ckzje the commission.
    QStringList summary(const CommissionFilter& filter) {
        buildCommissionSummary(filter, business::workRowsKey());
        return rows(commissionSummary(business::workRowsKey()),
                    {"g_sn", "hz_flag", "hz_kc", "hz_kczje", "hz_rksl", "hz_rkzje", "hz_cksl", "hz_ckzje"});
    }
};

TEST_F(SalesmanTest, TheSummaryGivesEachRuleItsSumsAndLeavesOthersRowsAlone) {
    // A row under another a_name stands for a second operator's work. It must neither appear in
    // the summaries nor be deleted by the rebuilds.
    exec("insert into jxc_jxchz (g_sn, hz_flag, a_name) values ('X', '101', '李四')");
    // In each rate row the commission is 5 % of hz_kczje: 800 gives 40 and -200 gives -10. U3 has
    // no row, since a rate of 0 earns nothing.
    EXPECT_EQ(summary(march()), (QStringList{
                                    "U1|1001|1000|800|0|0|0|40",
                                    "U1|1002|0|-200|0|0|0|-10",
                                    "U1|3001|0|0|0|0|10|20",
                                    "U2|2001|0|0|30|20|0|2",
                                }));
    // A single row here also shows that a rebuild replaces the four rows left under the same key
    // by the call before.
    EXPECT_EQ(summary(march(3)), QStringList{"U1|3001|0|0|0|0|10|20"});
    CommissionFilter one = march();
    one.salesmanCode = "U2";
    EXPECT_EQ(summary(one), QStringList{"U2|2001|0|0|30|20|0|2"});
    EXPECT_EQ(rowOf("select count(*) from jxc_jxchz where a_name = '李四'"), QStringList{"1"});
}

// The ledger rules over rows of their own: U2's return of 2 N2, a document discount and a gift
// lower his profit; goods by amount (Q2, 10 %) and by profit (Q3, 20 %) count returns too.
TEST_F(SalesmanTest, TheLedgerRulesTakeReturnsDiscountsGiftsAndEveryGoodsClass) {
    addGoods("Q2", "商品Q2", "个", 0);
    addGoods("Q3", "商品Q3", "个", 0);
    exec("update jxc_goods set g_tclb = 2, g_tc = 10 where g_sn = 'Q2'");
    exec("update jxc_goods set g_tclb = 3, g_tc = 20 where g_sn = 'Q3'");
    // The values are flag, goods, name, salesman, price, cost, quantity, amount and profit.
    // Returns carry negative quantities, amounts and profits, so plain sums already net them.
    const QList<QVariantList> ledger{
        {"xt", "N2", "商品N2", "业务员二", 8, 5, -2, -16, -6},
        {"xs", "00000000", "", "业务员二", 0, 0, 1, -3, -3},
        {"xs", "N2", "商品N2(赠品)", "业务员二", 0, 5, 1, 0, -5},
        {"xs", "Q2", "商品Q2", "业务员一", 10, 7, 3, 30, 9},
        {"xt", "Q2", "商品Q2", "业务员一", 10, 7, -1, -10, -3},
        {"xs", "Q3", "商品Q3", "业务员二", 20, 14, 2, 40, 12},
    };
    // These rows go straight into the ledger without a bill. The warehouse is appended because
    // ck_sn is the last placeholder.
    for (const QVariantList& row : ledger)
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, u_name, gl_dj, gl_cbj, "
             "gl_sl, gl_zje, gl_lr, ck_sn) values (?, 'XS25032010001', '2025-03-20', ?, ?, ?, ?, ?, ?, ?, ?, "
             "?)",
             row + QVariantList{W1});
    // The profit is 30 - 6 - 3 - 5 = 16. The minimum counts 10 - 2 = 8 units, leaving out the
    // discount and the gift, so 8 remains and 10 % gives 0.8.
    const QStringList profit{"U2|2001|0|0|16|8|0|0.8"};
    // Q2 nets 30 - 10 = 20, and its 10 % gives 2. Q3 below earns 20 % of its profit of 12, which
    // is 2.4, with no minimum taken off.
    const QStringList byAmount{"U1|4001|20|20|0|0|0|2"};
    const QStringList byProfit{"U2|5001|0|0|12|12|0|2.4"};
    // U1's first three rows are unchanged and U2's 2001 row leaves out Q3's 12, so goods with a
    // rule of their own do not count again under the salesman's rate.
    EXPECT_EQ(summary(march()), QStringList({"U1|1001|1000|800|0|0|0|40", "U1|1002|0|-200|0|0|0|-10",
                                             "U1|3001|0|0|0|0|10|20"}) +
                                    byAmount + profit + byProfit);
    EXPECT_EQ(summary(march(2)), profit);
    EXPECT_EQ(summary(march(4)), byAmount);
    EXPECT_EQ(summary(march(5)), byProfit);
}

TEST_F(SalesmanTest, TheDetailKeepsEverySourceAndTotalsAsTheSummary) {
    // Adding tcje per salesman must reach the summary's totals: for U1 the detail has 50 - 10 - 10
    // + 20 = 50, the summary 40 - 10 + 20 = 50.
    const db::ResultSet detail = connection().select(commissionDetail(march()));
    QHash<QString, double> total;
    for (int r = 0; r < detail.recordCount(); ++r)
        total[detail.textAt(r, detail.columnIndex("u_sn"))] +=
            detail.valueAt(r, detail.columnIndex("tcje")).toDouble();
    EXPECT_DOUBLE_EQ(total.value("U1"), 50);
    EXPECT_DOUBLE_EQ(total.value("U2"), 2);
    EXPECT_FALSE(total.contains("U3"));
    QStringList ruleOne = rows(commissionDetail(march(1)), {"u_sn", "dsort", "gl_zje", "tcje"});
    // Sorted as text, so the expected list does not depend on the order of the statement; "-200"
    // comes before "1000".
    ruleOne.sort();
    EXPECT_EQ(ruleOne, (QStringList{"U1|1001|-200|-10", "U1|1001|1000|50", "U1|1002|-200|-10"}));
}

TEST_F(SalesmanTest, DocumentsShowTheirProfitOverTheAmountDueAndTheDialogNarrowsThemButNotTheGoods) {
    // This bill is due nothing and its one line has price 0 and cost 12. It loses 12, and its
    // margin must come out as 0 instead of a division by zero.
    addSale({.number = "XS25031410001", .date = "2025-03-14"});
    exec("update jxc_lsxsd set u_sn = 'U1', kh_sn = 'K' where gl_djh = 'XS25031410001'");
    addSalesLine("XS25031410001", "N", 1, 1, 0, 12, true);
    check("jxc_lsxsd", "gl_djh", "ls", "XS25031410001", business::checkSalesBill);
    const SalesmanFilter march{.begin = QDate(2025, 3, 1), .end = QDate(2025, 3, 31), .salesman = "业务员一"};
    // The later bill comes first. The other one earns 50 × 8 + 10 × 5 = 450, which is 37.5 % of
    // 1,200.
    EXPECT_EQ(
        rows(salesmanDocuments(march), {"djh", "yfje", "lr", "lrl", "fktype", "khname"}),
        (QStringList{"XS25031410001|0|-12|0|销售付款|客户K", "XS25031110001|1200|450|37.5|销售付款|客户K"}));
    SalesmanFilter payments = march;
    payments.kind = "KF";
    EXPECT_TRUE(rows(salesmanDocuments(payments), {"djh"}).isEmpty());
    // The kind does not reach the goods: U1's lines N and P1 of the first bill and N of the second
    // remain.
    EXPECT_EQ(rows(salesmanGoodsDetail(payments), {"gl_djh"}).size(), 3);
    EXPECT_TRUE(rows(salesmanDocumentLines("KF25031410001"), {"g_sn"}).isEmpty());
    // zcb is the quantity times the unit cost: 50 × 12 = 600 and 10 × 15 = 150.
    EXPECT_EQ(rows(salesmanDocumentLines("XS25031110001"), {"g_sn", "sl", "zcb"}),
              (QStringList{"N|50|600", "P1|10|150"}));

    // Through the form: a name handed over that is no salesman leaves the first entry; the
    // dialog's kind narrows the documents, never the goods summary.
    testing_support::ScriptedModals modals;
    // The handler has to be in place before btnCxClick opens the dialog. It picks the kind and
    // confirms, as a user would.
    modals.onShow("TF_Ywyxstj_Cx", [](QDialog& dialog) {
        auto& cx = static_cast<TF_Ywyxstj_Cx&>(dialog);
        cx.comDj->setCurrentIndex(cx.comDj->findText("付款单"));
        cx.btnOKClick();
    });
    // The name must be set before the activation that reads it, and it is cleared afterwards so
    // that it does not carry over into later forms.
    business::session().dialogRef = "没有这个人";
    auto* form = ui::FormRegistry::instance().formAs<TF_Ywyxstj>("TF_Ywyxstj");
    form->setToday(QDate(2025, 3, 31));
    form->runActivation();
    business::session().dialogRef.clear();
    EXPECT_EQ(form->comUser->currentText(), "所有员工");
    EXPECT_EQ(form->view(TF_Ywyxstj::documentsView).query->recordCount(), 4);
    form->btnCxClick();
    EXPECT_EQ(form->view(TF_Ywyxstj::documentsView).query->recordCount(), 0);
    form->setCurrentView(TF_Ywyxstj::goodsView);
    // N adds up to 50 + 1 + 1 = 52 across U1 and U3, although the documents view is empty by now.
    EXPECT_EQ(listed(form->view(TF_Ywyxstj::goodsView).query->data(), {"g_sn", "sl"}),
              (QStringList{"N|52", "N2|10", "P1|10"}));
    form->setCurrentView(TF_Ywyxstj::commissionView);
    EXPECT_TRUE(form->rbHzb->isChecked());
    EXPECT_EQ(form->view(TF_Ywyxstj::commissionView).query->recordCount(), 4);
    form->rbMxb->setChecked(true);
    EXPECT_EQ(form->view(TF_Ywyxstj::commissionView).query->data().columnIndex("tcje") >= 0, true);
}

// The commissions show sales amounts and profits: the sales amounts only with the sales-price
// right, the profits only with the cost right, on the grid and on what its print binds.
TEST_F(SalesmanTest, TheCommissionsHideTheAmountsAndProfitsTheRightsKeepOut) {
    auto* form = ui::FormRegistry::instance().formAs<TF_Ywyxstj>("TF_Ywyxstj");
    form->setToday(QDate(2025, 3, 31));
    form->runActivation();
    form->setCurrentView(TF_Ywyxstj::commissionView);
    // Reads the grid's columns at the moment of the call, so it must run again after each search.
    auto shown = [form] {
        QStringList fields;
        for (const ui::GridColumn* column : form->view(TF_Ywyxstj::commissionView).grid->shownColumns())
            fields << column->fieldName();
        return fields;
    };
    const QStringList amounts{"hz_kc", "hz_kczje"}, profits{"hz_rksl", "hz_rkzje"};
    for (const bool sales : {true, false})
        for (const bool costs : {true, false}) {
            // The rights are changed before the search, on one form for all four combinations, so
            // columns hidden in one round must come back in a later one.
            business::systemParams().canSeeSalePrice = sales;
            business::systemParams().canSeeCostPrice = costs;
            form->search(TF_Ywyxstj::commissionView);
            const QStringList fields = shown();
            const db::ResultSet printed =
                forms::visibleRows(form->view(TF_Ywyxstj::commissionView).query->data(),
                                   form->view(TF_Ywyxstj::commissionView).columns);
            for (const QString& field : amounts + profits) {
                const bool allowed = amounts.contains(field) ? sales : costs;
                EXPECT_EQ(fields.contains(field), allowed) << field.toStdString() << sales << costs;
                // The check for values works because U1's row fills both amounts (1000 and 800)
                // and U2's both profits (30 and 20). An allowed field therefore has a non-zero
                // value, and a hidden one must have none.
                bool anyValue = false;
                for (int row = 0; row < printed.recordCount(); ++row)
                    anyValue = anyValue || printed.valueAt(row, printed.columnIndex(field)).toDouble() != 0;
                EXPECT_EQ(anyValue, allowed) << field.toStdString() << sales << costs;
            }
        }
}

} // namespace
