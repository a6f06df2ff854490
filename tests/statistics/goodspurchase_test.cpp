/*
 * Tests the purchase statistics by goods, by class and by handler, first through the query
 * functions and then through the forms TF_Spcgtj and TF_Ywycgtj. The fixture brings two purchases
 * in March 2025, and most tests add a return so that its negative sign shows up in the sums.
 * Filter dialogs are answered by scripted handlers, which must be registered before the button
 * that opens the dialog is clicked. The form tests also pass values through the shared session and
 * system parameters.
 */
#include "goodstesting.h"
#include "platform/ui/grid.h"
#include "statistics/goodsstatistics.h"
#include "statistics/spcgtj.h"
#include "statistics/ywycgtj.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace statistics;
using goods_testing::GoodsStatisticsTest;

class PurchaseStatisticsTest : public GoodsStatisticsTest {
protected:
    // Both helpers return a filter with the dates set and no other condition, so a test states
    // just the condition it is about.
    static PurchaseFilter march() { return {.begin = QDate(2025, 3, 1), .end = QDate(2025, 3, 31)}; }
    static HandlerPurchaseFilter handlerMarch() { return {.begin = QDate(2025, 3, 1), .end = QDate(2025, 3, 31)}; }
    // Fetches the form from the registry and activates it. The date is set first, because
    // activation already runs the queries, and they have to cover the March data whatever the date
    // of the machine is.
    template <class Form> Form* open(const char* name) {
        auto* form = ui::FormRegistry::instance().formAs<Form>(name);
        form->setToday(QDate(2025, 3, 31));
        form->runActivation();
        return form;
    }
    static QStringList column(forms::QueryForm& form, int view, const QString& field) {
        return goods_testing::listed(form.view(view).query->data(), {field});
    }
};

// The return takes 10 from the 100 of P and 15 from its 150, leaving 90 and 135. Q was bought from
// both suppliers, 10 each, and appears once, under S2, who delivered it last.
TEST_F(PurchaseStatisticsTest, AReturnLowersEverySumAndTheClassesTakeTheirSubClassesOnly) {
    purchaseReturn("CT25031210001", "S1", "2025-03-12", {"P", 10, 1.5});
    purchase("CJ25031510001", "S1", "2025-03-15", {{"K", 4, 3}});

    EXPECT_EQ(rows(purchaseSummary(march()), {"g_sn", "sl", "zje", "ghsname"}),
              (QStringList{"K|4|12|供货商S1", "P|90|135|供货商S1", "Q|20|40|供货商S2"}));
    EXPECT_EQ(rows(purchaseDetail(march()), {"gl_djh", "gl_sl"}).first(), "CJ25031510001|4");

    // K's class "1000100100" lies under "1000"; it holds "1001" but does not begin with it.
    PurchaseFilter filter = march();
    filter.goodsClass = "1000";
    filter.keyword = "商品P"; // the class view ignores the keyword
    // The class row for "1000" adds P and Q: 90 + 20 = 110 pieces and 135 + 40 = 175. K forms a
    // row of its own for the sub-class. Had the keyword applied, Q and K would be missing.
    EXPECT_EQ(rows(purchaseByClass(filter), {"gc_sn", "gcname", "sl", "zje"}),
              (QStringList{"1000|默认类别|110|175", "1000100100|饼干|4|12"}));
    filter.goodsClass = "1001";
    EXPECT_TRUE(rows(purchaseByClass(filter), {"gc_sn"}).isEmpty());
    EXPECT_TRUE(rows(purchaseSummary(filter), {"g_sn"}).isEmpty());
}

TEST_F(PurchaseStatisticsTest, TheDialogsConditionsAndATypedSupplierOnlyWithoutAPickedOne) {
    purchaseReturn("CT25031210001", "S1", "2025-03-12", {"P", 10, 1.5});
    // Each case gives the condition under test and the document numbers expected, newest first. A
    // document appears once per matching line, so CJ25030110001 with its lines for P and Q is
    // listed twice under its supplier.
    struct Case {
        const char* name;
        PurchaseFilter filter;
        QStringList numbers;
    };
    const Case cases[] = {
        {"returns only", {.kind = "ct"}, {"CT25031210001"}},
        {"typed text", {.supplierText = "供货商s2"}, {"CJ25030510001"}},
        {"picked wins", {.supplierCode = "S2", .supplierText = "供货商S1"}, {"CJ25030510001"}},
        {"typed mnemonic", {.supplierText = "s1"}, {"CT25031210001", "CJ25030110001", "CJ25030110001"}},
        {"a typed % is a character", {.supplierText = "%"}, {}},
        {"handler", {.handler = "没有的人"}, {}},
        {"warehouse", {.warehouse = "100002"}, {}},
        {"keyword", {.keyword = "商品q"}, {"CJ25030510001", "CJ25030110001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases leave the dates open, so the filter is copied and March is filled in here for
        // all of them.
        PurchaseFilter filter = c.filter;
        filter.begin = QDate(2025, 3, 1);
        filter.end = QDate(2025, 3, 31);
        EXPECT_EQ(rows(purchaseDetail(filter), {"gl_djh"}), c.numbers);
    }
}

TEST_F(PurchaseStatisticsTest, TheFormKeepsTheDialogsChoiceUntilItOpensAgainAndHidesPricesWithoutTheRight) {
    testing_support::ScriptedModals modals;
    modals.onShow("TF_Spcgtj_Cx", [](QDialog& dialog) {
        auto& filter = static_cast<TF_Spcgtj_Cx&>(dialog);
        filter.comDj->setCurrentIndex(filter.comDj->findText("退货单"));
        filter.btnOKClick();
    });
    purchaseReturn("CT25031210001", "S1", "2025-03-12", {"P", 10, 1.5});
    auto* form = open<TF_Spcgtj>("TF_Spcgtj");
    // Three purchase lines and the line of the return.
    EXPECT_EQ(column(*form, TF_Spcgtj::detailView, "gl_djh").size(), 4);
    form->btnCxClick();
    EXPECT_EQ(column(*form, TF_Spcgtj::detailView, "gl_djh"), QStringList{"CT25031210001"});
    form->setCurrentView(TF_Spcgtj::summaryView);
    EXPECT_EQ(column(*form, TF_Spcgtj::summaryView, "sl"), QStringList{"-10"});
    // The class page and its chart ignore the dialog; the chart draws a bar per class.
    form->cxTab->setCurrentIndex(form->chartTab);
    // The figure is 150 + 40 - 15 = 175. If the dialog's choice of returns applied here, it would
    // be -15.
    EXPECT_EQ(column(*form, TF_Spcgtj::classView, "zje"), QStringList{"175"});

    business::systemParams().canSeeCostPrice = false;
    // Activating again drops the choice made in the dialog, so all four lines are back, and it is
    // also the moment when the changed right takes effect on the columns.
    form->runActivation();
    EXPECT_EQ(column(*form, TF_Spcgtj::detailView, "gl_djh").size(), 4);
    ui::Grid* grid = form->view(TF_Spcgtj::detailView).grid;
    for (const char* hidden : {"gl_dj", "gl_zje", "gl_je", "gl_taxje"})
        EXPECT_FALSE(grid->column(hidden)->isVisible()) << hidden;
    EXPECT_TRUE(grid->column("gl_sl")->isVisible());
    EXPECT_FALSE(form->btn_Prin->isEnabled());
}

TEST_F(PurchaseStatisticsTest, BothHandlersApplyAPaymentKindAddsNothingAndOnlyPurchasesHaveLines) {
    exec("insert into jxc_user (u_sn, u_name, u_jm, u_cg, u_xs, u_kc, u_jy) values ('100002', '李四', 'LS', 1, 1, "
         "1, 0)");
    purchaseReturn("CT25031210001", "S1", "2025-03-12", {"P", 10, 1.5});
    // The documents carry signed totals: 150 + 20 = 170 for the first purchase and -15 for the
    // return.
    HandlerPurchaseFilter filter = handlerMarch();
    EXPECT_EQ(rows(handlerPurchaseDocuments(filter), {"djh", "zflx", "yfje", "u_name", "ghs_name"}),
              (QStringList{"CT25031210001|采购退货|-15|默认员工|供货商S1", "CJ25030510001|采购进货|20|默认员工|供货商S2",
                           "CJ25030110001|采购进货|170|默认员工|供货商S1"}));
    // The strip and the dialog each name a handler and both conditions must hold, so two different
    // names match nothing, even though one of them has documents.
    filter.stripHandler = "默认员工";
    filter.dialogHandler = "李四";
    EXPECT_TRUE(rows(handlerPurchaseDocuments(filter), {"djh"}).isEmpty());
    EXPECT_TRUE(rows(handlerPurchaseGoods(filter), {"gl_djh"}).isEmpty());
    filter.dialogHandler = "默认员工";
    filter.kind = "ct";
    EXPECT_EQ(rows(handlerPurchaseGoodsSummary(filter), {"g_sn", "sl", "zje"}), QStringList{"P|-10|-15"});

    EXPECT_EQ(rows(handlerPurchaseDocumentLines("CJ25030110001"), {"g_sn", "sl", "zje"}),
              (QStringList{"P|100|150", "Q|10|20"}));
    // The lines of a single document show the quantity as written there, 10, whereas the summary
    // above counts the same return as -10.
    EXPECT_EQ(rows(handlerPurchaseDocumentLines("CT25031210001"), {"g_sn", "sl"}), QStringList{"P|10"});
    EXPECT_TRUE(rows(handlerPurchaseDocumentLines("GF25031210001"), {"g_sn"}).isEmpty());

    // Through the form: the salesman overview hands over 李四; "付款单" filters nothing and the
    // strip follows the dialog's handler.
    testing_support::ScriptedModals modals;
    modals.onShow("TF_Ywycgtj_Cx", [](QDialog& dialog) {
        auto& cx = static_cast<TF_Ywycgtj_Cx&>(dialog);
        cx.comDj->setCurrentIndex(cx.comDj->findText("付款单"));
        cx.comUser->setCurrentIndex(cx.comUser->findText("默认员工"));
        cx.btnOKClick();
    });
    // The name is handed over through the session during activation and cleared right after, so
    // that the later activation starts from its own value.
    business::session().dialogRef = "李四";
    auto* form = open<TF_Ywycgtj>("TF_Ywycgtj");
    business::session().dialogRef.clear();
    EXPECT_EQ(form->comUser->currentText(), "李四");
    EXPECT_TRUE(column(*form, TF_Ywycgtj::documentsView, "djh").isEmpty());
    form->btnCxClick();
    EXPECT_EQ(form->comUser->currentText(), "默认员工");
    EXPECT_EQ(column(*form, TF_Ywycgtj::documentsView, "djh").size(), 3);
    // Documents are listed newest first, so row 2 is CJ25030110001, the purchase with lines for
    // both P and Q.
    form->view(TF_Ywycgtj::documentsView).grid->setFocusedRow(2);
    form->reloadDetail(TF_Ywycgtj::documentsView);
    EXPECT_EQ(goods_testing::listed(form->view(TF_Ywycgtj::documentsView).lowerQuery->data(), {"g_sn"}),
              (QStringList{"P", "Q"}));
    // A name the strip does not list leaves its first entry.
    business::session().dialogRef = "王五";
    form->runActivation();
    business::session().dialogRef.clear();
    EXPECT_EQ(form->comUser->currentIndex(), 0);
}

} // namespace
