/*
 * Tests the production query form, which lists processing orders, scraps, department movements,
 * receipts, requisitions and piece wages in tabs with several views. The fixture builds a small
 * workshop and posts one processing order, so every test starts with goods already produced and
 * consumed. A test posts further documents if it needs them, opens the form, picks a tab or view
 * and compares the rows of its query as joined text. Scraps and cancellations go through the
 * form's own handlers and are checked against stock, ledger and messages. Dialog callbacks and
 * answers must be set before the click that needs them.
 */
#include "business/checksequence.h"
#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "forms/formstesting.h"
#include "outsourcing/cpjg_bf.h"
#include "outsourcing/cpjgcx.h"
#include "outsourcing/cpjgcx_cx.h"
#include "outsourcing/outsourcingforms.h"
#include "platform/report/report.h"
#include "platform/ui/combo.h"
#include "platform/ui/grid.h"
#include "production/processing.h"
#include "support/clerk.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

using outsourcing::TF_Cpjgcx;

// The workshop: W1 holds M1 40 at 0.50, M2 20 at 1.00, P 10 at 3.00 and R 10 at 5.00; P is made
// of 2 M1 and 1 M2, R decomposes into 2 O1 (average cost 2.00) and 1 O2 (1.00); P's labour rate
// is 1.50. Department D1; production receipts and piece wages on.
class ProductionQueryTest : public forms_testing::FormsTest {
protected:
    static constexpr const char* W1 = "100001";
    static constexpr const char* D1 = "D1";

    void SetUp() override {
        FormsTest::SetUp();
        outsourcing::registerOutsourcingForms();
        // These parameters are shared by the whole program and decide what the form offers: with
        // cs_posblur at "0", for example, the receipt tab is hidden. They are set before any form
        // is opened.
        business::SystemParams& p = business::systemParams();
        p.cs_zjews = "1";
        p.cs_scjh = "0";
        p.cs_scrk = "0";
        p.cs_posblur = "1";
        p.cs_rgf = "1";
        exec("update jxc_user set u_cg=1");
        exec("insert into jxc_dept (de_sn, de_name) values (?, '一车间')", {D1});
        // The first tuple fixes the element type as text, double, double. Its numbers need their
        // decimal points, or the entries after it would not convert.
        for (const auto& [code, cost, stock] : {std::tuple{"M1", 0.5, 40.0},
                                                {"M2", 1.0, 20.0},
                                                {"P", 3.0, 10.0},
                                                {"R", 5.0, 10.0},
                                                {"O1", 2.0, 0.0},
                                                {"O2", 1.0, 0.0}}) {
            addGoods(code, code, QString("69%1").arg(code), cost);
            exec("update jxc_goods set g_kc=?, g_lx=? where g_sn=?",
                 {stock, QString(code) == "P" ? "成品" : "原材料", code});
            // O1 and O2 start without stock and so without a stock row or an opening ledger row
            // here.
            if (stock == 0) continue;
            exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, ?, ?, ?, ?, "
                 "0)",
                 {code, W1, stock, stock, cost});
            // The opening row the running values start from.
            exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, "
                 "gl_je, "
                 "gl_kc, gl_pjjj, gl_kczje, gl_sqsl, gl_sqje) values ('qc', 'QC1', '2000-01-01', ?, ?, ?, ?, "
                 "?, ?, "
                 "?, ?, ?, 0, 0)",
                 {code, W1, stock, cost, stock * cost, stock * cost, stock, cost, stock * cost});
        }
        // P is the one product with a labour rate, which is why the wage views list P and leave
        // out O1 and O2.
        exec("update jxc_goods set g_rgf=1.5 where g_sn='P'");
        addBill("P", "M1", 2);
        addBill("P", "M2", 1);
        // Flag "2" marks a decomposition: the product column then holds the good taken apart and
        // the material column what comes out of it.
        addBill("R", "O1", 2, "2");
        addBill("R", "O2", 1, "2");
        // The first seven characters of today's date are its year and month.
        business::ensureStockRows(today().left(7));
        // The order takes 20 M1 at 0.50 and 10 M2 at 1.00 for 10 P, so P costs 20 in all, or 2.00
        // apiece. It also takes 4 R apart into 8 O1 and 4 O2.
        j1_ = processingOrder({{"P", 10}, {"R", 4}});
    }

    void addBill(const QString& product, const QString& material, double quantity,
                 const QString& flag = "1") {
        // The quantity is per unit of the product, so an order for 10 P with 2 M1 each uses 20 M1.
        exec("insert into jxc_plxx (g_sn, pl_gsn, ck_sn, pl_sl, pl_note, pl_flag) values (?, ?, ?, ?, '', ?)",
             {product, material, W1, quantity, flag});
    }
    // A processing order of today in D1 as its form leaves it, checked by the check sequence.
    QString processingOrder(const QList<QPair<QString, double>>& products) {
        // The lines are first staged under the new number and then confirmed together; the header
        // follows, still unchecked with status 0. The check comes last because it posts the
        // finished document.
        const QString number = business::getNextBillNoByDate("jxc_scjgd", "gl_djh", "JG", today());
        for (const auto& [product, quantity] : products)
            production::writeProcessingLine(
                {production::LineMode::StagedAdd, number, product, quantity, QString(), 0});
        production::confirmStaging(number);
        exec("insert into jxc_scjgd (gl_djh, ck_sn, de_sn, u_sn, a_name, jg_scrq, jg_note, jg_status, "
             "jg_checker, "
             "jg_chkrq) values (?, ?, ?, '100001', ?, ?, '单据备注', 0, '', '')",
             {number, W1, D1, business::session().a_name, today()});
        // An EXPECT, since the ASSERT macros return without a value and cannot be used in a
        // function that returns a string.
        EXPECT_EQ(business::checkBill(*business::documentKind("JG"), number).outcome,
                  business::CheckOutcome::Posted);
        return number;
    }
    // A production receipt (1) or return (-1) of today in D1, checked.
    QString productionDocument(int flag, const QString& goods, double quantity, double cost) {
        // The sign of the flag picks the prefix, SC for a receipt and ST for a return, and the
        // document kind is later found from the number.
        const QString number =
            business::getNextBillNoByDate("jxc_scrkd", "gl_djh", flag > 0 ? "SC" : "ST", today());
        // The line keeps quantity and amount positive and carries the direction in sc_flag, while
        // the header's amounts are signed. A return of 5 at 2 has 10 in its line and -10 in its
        // header.
        exec("insert into jxc_scrksp (gl_djh, g_sn, sc_dj, sc_sl, sc_zje, sc_flag, sc_bz, a_name) values (?, "
             "?, ?, "
             "?, ?, ?, '', ?)",
             {number, goods, cost, quantity, cost * quantity, flag, business::session().a_name});
        exec("insert into jxc_scrkd (gl_djh, ghs_sn, ck_sn, de_sn, u_sn, a_name, sc_flag, sc_rq, sc_note, "
             "sc_yfje, "
             "sc_sfje, sc_status, sc_checker, sc_chkrq) values (?, '', ?, ?, '100001', ?, ?, ?, '', ?, ?, 0, "
             "'', '')",
             {number, W1, D1, business::session().a_name, flag, today(), flag * cost * quantity,
              flag * cost * quantity});
        EXPECT_EQ(check(number), business::CheckOutcome::Posted);
        return number;
    }
    business::CheckOutcome check(const QString& number) {
        // The kind is dereferenced unchecked, so the number must begin with the prefix of a known
        // document kind.
        return business::checkBill(*business::documentKind(number), number).outcome;
    }

    // Activation loads the first view, so documents posted before this call are already in it. The
    // registry owns the form; the caller gets a reference.
    TF_Cpjgcx& query() {
        auto* form = ui::FormRegistry::instance().formAs<TF_Cpjgcx>("TF_Cpjgcx");
        form->runActivation();
        return *form;
    }
    // The rows of a view's grid (or of its lower grid), the columns joined by "|".
    static QStringList listed(TF_Cpjgcx& f, int index, const QString& columns, bool lower = false) {
        const db::Query& q = lower ? *f.view(index).lowerQuery : *f.view(index).query;
        QStringList out;
        // A query that was never opened gives an empty list, just like one without rows.
        if (!q.isOpen()) return out;
        for (int r = 0; r < q.recordCount(); ++r) {
            QStringList values;
            // Blanks around the names are trimmed, and the values follow the order asked for, not
            // that of the query.
            for (const QString& name : columns.split(','))
                values << q.data().textAt(r, q.data().columnIndex(name.trimmed()));
            out << values.join('|');
        }
        return out;
    }
    // Focuses the first row of the view whose column holds the value.
    static void focus(TF_Cpjgcx& f, int index, const QString& column, const QString& value) {
        // The row number in the query's data is used as the row number in the grid.
        const db::ResultSet& rows = f.view(index).query->data();
        for (int r = 0; r < rows.recordCount(); ++r)
            if (rows.textAt(r, rows.columnIndex(column)) == value) {
                f.view(index).grid->setFocusedRow(r);
                return;
            }
        // A missing row fails the test but does not stop it, and the focus stays where it was.
        ADD_FAILURE() << "no row " << value.toStdString();
    }
    // The scrap dialog takes the quantity and confirms.
    void scrapThroughDialog(TF_Cpjgcx& f, const QString& goods, const QString& quantity) {
        // Scrapping works from this view alone, so it is chosen first, whatever view the test was
        // in. The row must be focused before the click, as the scrap applies to the focused line.
        f.chooseView(TF_Cpjgcx::ProducedBills);
        focus(f, TF_Cpjgcx::ProducedBills, "g_sn", goods);
        modals_.onShow("TF_Cpjg_Bf", [quantity](QDialog& dialog) {
            auto& scrap = static_cast<outsourcing::TF_Cpjg_Bf&>(dialog);
            scrap.tsl->setText(quantity);
            scrap.btnOKClick();
        });
        f.btnCpbfClick();
    }
    QString stockOf(const QString& goods) {
        // Joins the warehouse's stock row with the totals kept in the goods table, so one
        // comparison shows whether both were changed alike.
        return rowsOf(
                   "select k.kc_sl, k.kc_zsl, k.kc_cbj, g.g_kc, g.g_pjjj from jxc_kcsp k join jxc_goods g on "
                   "g.g_sn=k.g_sn where k.g_sn=? and k.ck_sn=?",
                   {goods, W1})
            .join(";");
    }

    // Number of the order posted by SetUp, with 10 P and 4 R.
    QString j1_;
};

TEST_F(ProductionQueryTest, ProducedGoodsAreProductLinesAndOutputsConsumedGoodsMaterialsAndDecomposedLines) {
    TF_Cpjgcx& f = query();
    EXPECT_EQ(f.currentView(), TF_Cpjgcx::ProducedBills);
    // R is absent because it was taken apart, not made: 4 R give 8 O1 and 4 O2, both with flag 2,
    // while P is a composed product with flag 1.
    EXPECT_EQ(listed(f, TF_Cpjgcx::ProducedBills, "g_sn, jg_sl, pl_flag"),
              (QStringList{"O1|8|2", "O2|4|2", "P|10|1"}));

    f.chooseView(TF_Cpjgcx::ProducedTotals);
    // For P: 20 M1 at 0.50 and 10 M2 at 1.00 make 20 in total, 2 for each of the 10, and the
    // opening stock of 10 has grown to 20.
    EXPECT_EQ(listed(f, TF_Cpjgcx::ProducedTotals, "g_sn, jgsl, jg_cb, zcb, kcsl"),
              (QStringList{"O1|8|4|32|8", "O2|4|1|4|4", "P|10|2|20|20"}));
    // The lower grid shows the detail of the focused row, so the focus has to be set before it is
    // read.
    focus(f, TF_Cpjgcx::ProducedTotals, "g_sn", "P");
    EXPECT_EQ(listed(f, TF_Cpjgcx::ProducedTotals, "gl_djh, jg_sl, jg_zcb, de_name, dnote", true),
              QStringList{j1_ + "|10|20|一车间|生产增加"});

    f.cxTab->setCurrentIndex(TF_Cpjgcx::ConsumedTab);
    EXPECT_EQ(f.currentView(), TF_Cpjgcx::ConsumedTotals);
    // M1: 10 P take 2 each, 20 at 0.50 make 10. M2: 10 at 1.00 make 10. R: 4 at 5.00 make 20.
    EXPECT_EQ(listed(f, TF_Cpjgcx::ConsumedTotals, "pl_gsn, zsl, zcb"),
              (QStringList{"M1|20|10", "M2|10|10", "R|4|20"}));
    // The raw material's detail: one row per output of its decomposed line.
    focus(f, TF_Cpjgcx::ConsumedTotals, "pl_gsn", "R");
    // Both rows carry the full 4 of R, so the detail adds up to 8 although 4 were consumed.
    EXPECT_EQ(listed(f, TF_Cpjgcx::ConsumedTotals, "g_sn, pl_zsl", true), (QStringList{"O1|4", "O2|4"}));

    // A keyword narrows the list; "全部" forgets it and takes every date.
    f.tKey2->setText("M2");
    f.searchCurrent();
    EXPECT_EQ(listed(f, TF_Cpjgcx::ConsumedTotals, "pl_gsn"), QStringList{"M2"});
    f.btnAllClick();
    EXPECT_TRUE(f.tKey2->text().isEmpty());
    EXPECT_EQ(f.periodBegin(TF_Cpjgcx::ConsumedTotals), QDate(2000, 1, 1));
    EXPECT_EQ(f.view(TF_Cpjgcx::ConsumedTotals).grid->shownRowCount(), 3);
}

TEST_F(ProductionQueryTest, AScrapLeavesStockAtTheAverageCostAndBlocksTheCancelUntilItsRemoval) {
    const QString before = stockOf("P");
    // Every column of every ledger row is kept, ids included, so the comparison after the removal
    // also notices a running value that was not restored.
    const QString ledger = rowsOf("select * from jxc_goodslist order by id").join("\n");
    // The 10 P at 3.00 from the opening and the 10 at 2.00 from the order make 50 for 20 pieces,
    // an average of 2.50.
    EXPECT_EQ(before, "20|20|2.5|20|2.5");
    TF_Cpjgcx& f = query();
    scrapThroughDialog(f, "P", "3");
    EXPECT_EQ(text("select jg_bfsl from jxc_scjgdlb where gl_djh=? and g_sn='P'", {j1_}), "3");
    // The scrap is a ledger row under the order's own number with a negative quantity: -3 at the
    // average of 2.50 gives -7.50. The column ghs_sn holds the department here.
    EXPECT_EQ(
        rowsOf("select gl_djh, gl_kdrq, gl_sl, gl_dj, gl_zje, ghs_sn from jxc_goodslist where gl_flag='bf'"),
        QStringList{j1_ + "|" + today() + "|-3|2.5|-7.5|" + D1});
    // Leaving at the average cost changes the quantity from 20 to 17 and leaves the average at
    // 2.50.
    EXPECT_EQ(stockOf("P"), "17|17|2.5|17|2.5");
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"), "增加报废产品" + j1_ + "(P)");
    EXPECT_EQ(listed(f, TF_Cpjgcx::ProducedBills, "g_sn, jg_bfsl"), (QStringList{"O1|0", "O2|0", "P|3"}));

    focus(f, TF_Cpjgcx::ProducedBills, "g_sn", "P");
    f.btnUncheckClick();
    // A scrapped line keeps its order from being cancelled, as the status of 1 below confirms.
    EXPECT_EQ(messages_.texts().last(), "该单据已经出现报废信息，不能取消审核！");
    EXPECT_EQ(text("select jg_status from jxc_scjgd"), "1");

    f.chooseView(TF_Cpjgcx::ScrappedBills);
    EXPECT_EQ(listed(f, TF_Cpjgcx::ScrappedBills, "g_sn, jg_bfsl"), QStringList{"P|3"});
    // Only the documents list cancels.
    f.btnUncheckClick();
    EXPECT_EQ(messages_.texts().last(), "取消审核操作只能在“单据表”进行。");
    focus(f, TF_Cpjgcx::ScrappedBills, "g_sn", "P");
    messages_.answer(true);
    f.btnRDeleBfClick();
    EXPECT_EQ(messages_.shown().last().text, "您的操作将删除当前选中商品的报废信息：" + j1_ + "，确认吗？");
    // The list is reloaded by the removal itself, without a new search.
    EXPECT_EQ(f.view(TF_Cpjgcx::ScrappedBills).grid->shownRowCount(), 0);
    EXPECT_EQ(stockOf("P"), before);
    EXPECT_EQ(rowsOf("select * from jxc_goodslist order by id").join("\n"), ledger);
    EXPECT_EQ(text("select jg_bfsl from jxc_scjgdlb where gl_djh=? and g_sn='P'", {j1_}), "0");

    // With the scrap gone the same cancellation succeeds, and all three produced rows vanish
    // because they came from this one order.
    f.chooseView(TF_Cpjgcx::ProducedBills);
    focus(f, TF_Cpjgcx::ProducedBills, "g_sn", "P");
    messages_.answer(true);
    f.btnUncheckClick();
    EXPECT_EQ(business::session().uncheckResult, "ok");
    EXPECT_EQ(f.view(TF_Cpjgcx::ProducedBills).grid->shownRowCount(), 0);
}

TEST_F(ProductionQueryTest, ScrapsThatAreRefusedChangeNothing) {
    TF_Cpjgcx& f = query();
    // Taken once and compared after every case, so a refused scrap that left any trace would fail
    // in its own case, named by SCOPED_TRACE.
    const QString before = snapshot();
    const struct {
        const char* name;
        const char* goods;
        const char* quantity;
        const char* refusal;
    } cases[] = {
        {"more than was made", "P", "11", "报废数量不能大于加工数量！"},
        {"nothing", "P", "0", "报废数量不能为0！"},
        {"an empty box", "P", "", "报废数量不能为0！"},
        {"below zero", "P", "-1", "报废数量不能小于0！"},
        {"an output of a decomposition", "O1", "1", "只能报废加工产品！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scrapThroughDialog(f, c.goods, c.quantity);
        EXPECT_EQ(messages_.texts().last(), c.refusal);
        EXPECT_EQ(snapshot(), before);
    }
    // Outside the documents list there is no scrap.
    f.chooseView(TF_Cpjgcx::ProducedTotals);
    // Forgets the dialogs shown by the cases above, so that the empty list expected below speaks
    // for this click alone.
    modals_.clear();
    f.btnCpbfClick();
    EXPECT_EQ(messages_.texts().last(), "只能在单据表中进行报废操作！");
    EXPECT_TRUE(modals_.shown().isEmpty());

    // A second scrap of a scrapped line, and a scrap without the right of checking processing orders.
    scrapThroughDialog(f, "P", "10");
    scrapThroughDialog(f, "P", "1");
    EXPECT_EQ(messages_.texts().last(), "该产品已经报废，请先删除报废信息！");
    EXPECT_EQ(text("select count(*) from jxc_goodslist where gl_flag='bf'"), "1");
    // A stocktaking of P after the order blocks the removal.
    exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl) values ('pd', 'PD1', ?, "
         "'P', "
         "?, 0)",
         {today(), W1});
    f.chooseView(TF_Cpjgcx::ScrappedBills);
    focus(f, TF_Cpjgcx::ScrappedBills, "g_sn", "P");
    messages_.answer(true);
    f.btnRDeleBfClick();
    EXPECT_TRUE(messages_.texts().last().contains("PD1")) << messages_.texts().last().toStdString();
    EXPECT_EQ(text("select jg_bfsl from jxc_scjgdlb where g_sn='P'"), "10");
    // The refused removal leaves stock as the scrap made it: 20 - 10 = 10 at the unchanged
    // average.
    EXPECT_EQ(stockOf("P"), "10|10|2.5|10|2.5");

    // Ledger and order line are reset by hand, as the form refuses the removal while the
    // stocktaking exists. The stock stays at 10, enough for the scraps of 1 that follow.
    exec("delete from jxc_goodslist where gl_flag in ('bf', 'pd')");
    exec("update jxc_scjgdlb set jg_bfsl=0");
    // Rights are single characters in a string, counted from 1 by substr. This keeps the first 14,
    // puts "0" at position 15 and keeps the rest from 16 on. The form is already open, so the
    // refusal shows that rights are read at the click.
    exec("update jxc_role set scjg=substr(scjg, 1, 14) || '0' || substr(scjg, 16)");
    scrapThroughDialog(f, "P", "1");
    EXPECT_EQ(messages_.texts().last(), "您没有权限进行产品报废！");
    EXPECT_EQ(text("select count(*) from jxc_goodslist where gl_flag='bf'"), "0");
    // The removal needs the right of cancelling their check.
    exec("update jxc_role set scjg=substr(scjg, 1, 14) || '1' || substr(scjg, 16, 10) || '0' || substr(scjg, "
         "27)");
    scrapThroughDialog(f, "P", "1");
    f.chooseView(TF_Cpjgcx::ScrappedBills);
    focus(f, TF_Cpjgcx::ScrappedBills, "g_sn", "P");
    messages_.answer(true);
    f.btnRDeleBfClick();
    EXPECT_EQ(messages_.texts().last(), "您没有权限进行删除报废！");
    EXPECT_EQ(text("select jg_bfsl from jxc_scjgdlb where g_sn='P'"), "1");
}

TEST_F(ProductionQueryTest, DepartmentStatisticsCountEveryMovementAndTheCumulativeOfAllTime) {
    // Z consumes P and Y consumes R, each in D1.
    addGoods("Z", "Z", "69Z", 0);
    addGoods("Y", "Y", "69Y", 0);
    exec("update jxc_goods set g_lx='成品' where g_sn in ('Z', 'Y')");
    addBill("Z", "P", 1);
    addBill("Y", "R", 1);
    // Z takes 10 of the 20 P now in stock, and Y takes 4 of the 6 R that SetUp's order left.
    processingOrder({{"Z", 10}});
    processingOrder({{"Y", 4}});
    TF_Cpjgcx& f = query();
    f.cxTab->setCurrentIndex(TF_Cpjgcx::DepartmentTab);
    EXPECT_EQ(f.currentView(), TF_Cpjgcx::DeptStatistics);
    // The cumulative column adds quantities whatever their direction: 10 P made and 10 consumed
    // give 20, not 0, on both rows.
    const QStringList rows = listed(f, TF_Cpjgcx::DeptStatistics, "g_sn, zsl, plflag, ljsl");
    // P made 10 in one order and consumed 10 in another.
    EXPECT_EQ(rows.filter(QRegularExpression("^P\\|")),
              (QStringList{"P|10|生产增加|20", "P|10|配料消耗|20"}));
    // R decomposed 4 and consumed 4: two equal rows, two movements.
    EXPECT_EQ(rows.filter(QRegularExpression("^R\\|")), (QStringList{"R|4|配料消耗|8", "R|4|配料消耗|8"}));

    f.chooseView(TF_Cpjgcx::DeptMaterials);
    EXPECT_EQ(listed(f, TF_Cpjgcx::DeptMaterials, "pl_gsn, zsl").filter("R|"), (QStringList{"R|4", "R|4"}));
    // Another department lists nothing; F2 runs nothing on this tab.
    ui::addComboItem(f.comDept, "其他", "D9");
    // D9 exists in the combo alone and has no documents. Choosing it changes nothing until a
    // search runs, which is why the grid still has rows after F2.
    f.comDept->setCurrentIndex(f.comDept->count() - 1);
    f.pressKey(Qt::Key_F2);
    EXPECT_GT(f.view(TF_Cpjgcx::DeptMaterials).grid->shownRowCount(), 0);
    f.searchCurrent();
    EXPECT_EQ(f.view(TF_Cpjgcx::DeptMaterials).grid->shownRowCount(), 0);
}

TEST_F(ProductionQueryTest, ReceiptsAndReturnsAreSignedAndTheKindNarrowsSummaryAndDetail) {
    const QString sc = productionDocument(1, "P", 8, 2);
    const QString st = productionDocument(-1, "P", 5, 2);
    TF_Cpjgcx& f = query();
    f.cxTab->setCurrentIndex(TF_Cpjgcx::ReceiptTab);
    EXPECT_EQ(f.currentView(), TF_Cpjgcx::ReceiptBills);
    EXPECT_EQ(listed(f, TF_Cpjgcx::ReceiptBills, "gl_djh, scnote, zsl"),
              (QStringList{st + "|退库单|-5", sc + "|入库单|8"}));
    f.chooseView(TF_Cpjgcx::ReceiptTotals);
    // The return counts as negative: 8 - 5 = 3 pieces and 16 - 10 = 6 in amount.
    EXPECT_EQ(listed(f, TF_Cpjgcx::ReceiptTotals, "de_name, g_sn, zsl, zje"), QStringList{"一车间|P|3|6"});
    EXPECT_EQ(listed(f, TF_Cpjgcx::ReceiptTotals, "gl_djh, scsl, sczje", true),
              (QStringList{sc + "|8|16", st + "|-5|-10"}));
    // The kind reloads the summary and its detail together and stays in force when another view of
    // the tab is chosen, as the ledger below shows.
    f.chooseKind(TF_Cpjgcx::ReceiptTab, "-1");
    EXPECT_EQ(listed(f, TF_Cpjgcx::ReceiptTotals, "zsl"), QStringList{"-5"});
    EXPECT_EQ(listed(f, TF_Cpjgcx::ReceiptTotals, "gl_djh", true), QStringList{st});
    f.chooseView(TF_Cpjgcx::ReceiptLedger);
    EXPECT_EQ(listed(f, TF_Cpjgcx::ReceiptLedger, "gl_djh, scnote"), QStringList{st + "|退库单"});

    // The return's cancel from its documents list.
    f.chooseView(TF_Cpjgcx::ReceiptBills);
    focus(f, TF_Cpjgcx::ReceiptBills, "gl_djh", st);
    messages_.answer(true);
    f.btnUncheckClick();
    EXPECT_EQ(business::session().uncheckResult, "ok");
    // The list is empty because returns are still the chosen kind; the receipt of 8 was not
    // touched.
    EXPECT_EQ(f.view(TF_Cpjgcx::ReceiptBills).grid->shownRowCount(), 0);

    // Without production receipts the tab is not offered.
    business::systemParams().cs_posblur = "0";
    // The tabs are decided on activation, so the changed parameter needs another run of it.
    f.runActivation();
    EXPECT_FALSE(f.cxTab->isTabVisible(TF_Cpjgcx::ReceiptTab));
}

TEST_F(ProductionQueryTest, AScrapOfADepartmentIsListedButNotCancelledHere) {
    const QString number = business::getNextBillNoByDate("jxc_bmlyd", "gl_djh", "LF", today());
    // As with receipts, the line's quantity and amount are positive, with -1 in ly_flag; the
    // header carries the signed amount, 2 at 0.50 giving -1.
    exec("insert into jxc_bmlysp (gl_djh, g_sn, ly_sl, ly_dj, ly_zje, ly_flag, t_ph, a_name) values (?, "
         "'M1', 2, "
         "0.5, 1, -1, '', ?)",
         {number, business::session().a_name});
    exec("insert into jxc_bmlyd (gl_djh, ck_sn, de_sn, u_sn, a_name, ly_rq, ly_zje, ly_note, ly_status, "
         "ly_checker, "
         "ly_chkrq, ly_flag) values (?, ?, ?, '100001', ?, ?, -1, '', 0, '', '', -1)",
         {number, W1, D1, business::session().a_name, today()});
    ASSERT_EQ(check(number), business::CheckOutcome::Posted);
    TF_Cpjgcx& f = query();
    f.cxTab->setCurrentIndex(TF_Cpjgcx::RequisitionTab);
    f.chooseKind(TF_Cpjgcx::RequisitionTab, "LF");
    EXPECT_EQ(listed(f, TF_Cpjgcx::RequisitionBills, "gl_djh, lynote, zsl"),
              QStringList{number + "|报废单|-2"});
    focus(f, TF_Cpjgcx::RequisitionBills, "gl_djh", number);
    const QString before = snapshot();
    // Emptied just before the click, so the check below proves that this click gave no message.
    // The unchanged snapshot proves that it did nothing else either.
    messages_.clear();
    f.btnUncheckClick();
    EXPECT_TRUE(messages_.texts().isEmpty());
    EXPECT_EQ(snapshot(), before);
    f.chooseKind(TF_Cpjgcx::RequisitionTab, "LY");
    EXPECT_EQ(f.view(TF_Cpjgcx::RequisitionBills).grid->shownRowCount(), 0);
}

TEST_F(ProductionQueryTest, PieceWagesListOnlyGoodsWithALabourRate) {
    TF_Cpjgcx& f = query();
    f.cxTab->setCurrentIndex(TF_Cpjgcx::WageTab);
    EXPECT_EQ(f.currentView(), TF_Cpjgcx::WageDetails);
    // 10 P at a labour rate of 1.50 give wages of 15. O1 and O2 were produced as well but have no
    // rate.
    EXPECT_EQ(listed(f, TF_Cpjgcx::WageDetails, "g_sn, jg_sl, zjgf"), QStringList{"P|10|15"});
    f.chooseView(TF_Cpjgcx::WageTotals);
    EXPECT_EQ(listed(f, TF_Cpjgcx::WageTotals, "de_name, g_sn, zsl, zcb"), QStringList{"一车间|P|10|15"});
}

TEST_F(ProductionQueryTest, TheAdvancedFilterTakesItsPeriodWarehouseAndClassWithItsSubClasses) {
    exec("insert into jxc_goodsclass (gc_cid, gc_pid, gc_sn, gc_name) values (900, 0, '09', '成品'), (901, "
         "900, "
         "'0901', '机箱类')");
    // P belongs to the subclass 0901 and M1 to neither of the new classes. A search for the parent
    // class 09 must therefore find P through its subclass and drop M1.
    exec("update jxc_goods set gc_sn='0901' where g_sn='P'");
    productionDocument(1, "P", 8, 2);
    productionDocument(1, "M1", 1, 0.5);
    TF_Cpjgcx& f = query();
    f.cxTab->setCurrentIndex(TF_Cpjgcx::ReceiptTab);
    f.chooseView(TF_Cpjgcx::ReceiptTotals);
    ASSERT_EQ(f.view(TF_Cpjgcx::ReceiptTotals).grid->shownRowCount(), 2);
    // Every search opens the dialog anew and checks its presets first, so the second call also
    // shows that they do not depend on the first.
    const auto search = [this, &f](const QString& classCode) {
        modals_.onShow("TF_Cpjgcx_Cx", [classCode](QDialog& dialog) {
            auto& cx = static_cast<outsourcing::TF_Cpjgcx_Cx&>(dialog);
            EXPECT_EQ(cx.comCk->currentText(), "所有仓库");
            EXPECT_EQ(cx.comAdmin->currentText(), "所有操作员");
            EXPECT_EQ(cx.comUser->currentText(), "所有经办人");
            EXPECT_EQ(cx.tdate1->date(),
                      QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(-1));
            // The class reaches the dialog through the session's dialogKey. The key has to be
            // empty again after the search, or it would be left over for the next dialog that
            // reads it.
            if (!classCode.isEmpty()) business::session().dialogKey = classCode;
            cx.btnOKClick();
        });
        f.btnGjcxClick();
    };
    search(QString());
    EXPECT_EQ(f.view(TF_Cpjgcx::ReceiptTotals).grid->shownRowCount(), 2);
    search("09");
    EXPECT_EQ(listed(f, TF_Cpjgcx::ReceiptTotals, "g_sn"), QStringList{"P"});
    EXPECT_TRUE(business::session().dialogKey.isEmpty());
}

// A clerk outside the administrator role is offered every operator, "所有操作员" chosen, and the
// dialog's defaults list every operator's receipts of the period: the clerk's own among them.
TEST_F(ProductionQueryTest, TheAdvancedFiltersDefaultsListEveryOperatorsDocumentsForAClerk) {
    const QString admins = productionDocument(1, "P", 8, 2);
    // Everything posted from here on carries the clerk's name, so the first receipt must be made
    // before this line and the second after it.
    testing_support::logInAsClerk();
    const QString clerks = productionDocument(1, "P", 3, 2);
    TF_Cpjgcx& f = query();
    f.cxTab->setCurrentIndex(TF_Cpjgcx::ReceiptTab);
    f.chooseView(TF_Cpjgcx::ReceiptBills);
    QStringList offered;
    QString chosen;
    modals_.onShow("TF_Cpjgcx_Cx", [&](QDialog& dialog) {
        auto& cx = static_cast<outsourcing::TF_Cpjgcx_Cx&>(dialog);
        offered = testing_support::itemsOf(cx.comAdmin);
        chosen = cx.comAdmin->currentText();
        cx.btnOKClick();
    });
    f.btnGjcxClick();
    EXPECT_EQ(offered, QStringList({"所有操作员", "admin", "李四"}));
    EXPECT_EQ(chosen, "所有操作员");
    QStringList bills = listed(f, TF_Cpjgcx::ReceiptBills, "gl_djh");
    // Both lists are sorted because the test asks which documents are listed, not in what order.
    bills.sort();
    QStringList both{admins, clerks};
    both.sort();
    EXPECT_EQ(bills, both);
}

TEST_F(ProductionQueryTest, EveryListingShipsAndReadsColumnsOfItsView) {
    TF_Cpjgcx& f = query();
    // Matches a field such as [Name."g_sn"], capturing the data set's name and then the column's
    // name.
    const QRegularExpression field("\\[(\\w+)\\.\"(\\w+)\"\\]");
    for (int index = 0; index < f.viewCount(); ++index) {
        const forms::QueryForm::View& v = f.view(index);
        SCOPED_TRACE(v.templateName.toStdString());
        ASSERT_FALSE(v.templateName.isEmpty());
        report::Report listing;
        listing.loadFromFile(QString(SHIPPED_TEMPLATES) + "/" + v.templateName + ".fr3");
        ASSERT_FALSE(listing.isEmpty());
        // Runs the view's query so that its columns are known, whether or not the view is on
        // screen.
        f.search(index);
        const db::ResultSet& rows = v.query->data();
        int fields = 0;
        for (const report::Band& band : listing.layout().bands)
            for (const report::Element& element : band.elements)
                for (const QRegularExpressionMatch& m : field.globalMatch(element.text)) {
                    EXPECT_EQ(m.captured(1), v.templateName);
                    // A column the query lacks gives a negative index, and the failure then names
                    // that column.
                    EXPECT_GE(rows.columnIndex(m.captured(2)), 0) << m.captured(2).toStdString();
                    ++fields;
                }
        // Guards against an empty pass: a template in which the pattern found no field would
        // otherwise skip every check above.
        EXPECT_GT(fields, 0);
    }
}

} // namespace
