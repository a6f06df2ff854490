/*
 * Redeems gifts for a member's points on the redemption form and checks the slip, the stock and
 * the points left. A gift is added as a line under the form's redemption number; btnOkClick checks
 * the points, books everything under that number and moves the form to a new one. Questions take
 * their answers from messages_, so an answer is queued before the call that asks.
 */
#include "till/points.h"

#include "business/session.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "till/dhzp.h"
#include "till/tillforms.h"
#include "tillfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <tuple>

namespace {

// Member M1 (card "8001") with 100 points; gifts G30 (30 points, stock 10), G50 (50 points, stock
// 10) and G0 (0 points, none in stock) in warehouse W1.
class Points : public testing_support::TillTest {
protected:
    // Gifts and member are written before the form is activated. addGoods makes ordinary goods, so
    // the update afterwards turns them into gifts with their points.
    void SetUp() override {
        TillTest::SetUp();
        ui::FormRegistry::instance().clear();
        till::registerTillForms();
        for (const auto& [code, points, stock] :
             {std::tuple{"G30", 30.0, 10.0}, std::tuple{"G50", 50.0, 10.0}, std::tuple{"G0", 0.0, 0.0}}) {
            addGoods(code, QString("赠品") + code, QString("69") + code, 1, 4, stock);
            exec("update jxc_goods set g_iszp = 1, g_zpjf = ? where g_sn = ?", {points, code});
        }
        exec("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hl_sn, hy_jf) values ('M1', '8001', '王芳', '', "
             "100)");
        form = ui::FormRegistry::instance().formAs<till::TF_Dhzp>("TF_Dhzp");
        form->runActivation();
    }
    void TearDown() override {
        ui::FormRegistry::instance().clear();
        TillTest::TearDown();
    }
    // setHyxx reads the card number from the box, so the text has to be there first.
    void member(const QString& card) {
        form->thybh->setText(card);
        form->setHyxx();
    }
    // addGoods puts in one piece; another quantity goes through the quantity panel on the last
    // row, where the new gift stands. A call for a gift that is refused should therefore use
    // quantity 1, which returns before a row is needed.
    void gift(const QString& code, double quantity) {
        form->tzpbh->setText(code);
        form->addGoods();
        if (quantity == 1) return;
        form->cxGrid->setFocusedRow(form->cxGrid->shownRowCount() - 1);
        form->btnSlClick();
        form->tXsl->setValue(quantity);
        form->btnSlOKClick();
    }
    till::TF_Dhzp* form = nullptr;
};

TEST_F(Points, TheMemberTakesGiftsForPointsWithinWhatIsLeft) {
    member("8001");
    EXPECT_EQ(form->lblHyname->text(), "王芳");
    EXPECT_EQ(form->lblHyjf->text(), "100");
    gift("G30", 2);
    gift("G50", 1);
    // 2 x 30 + 50 = 110 points against 100, so the confirmation is refused, and neither a slip nor
    // a change of points may be left behind.
    EXPECT_FALSE(form->btnOkClick());
    EXPECT_EQ(messages_.texts(), QStringList{"积分不足，不能兑换！"});
    EXPECT_EQ(value("select count(*) from jxc_dhd"), "0");
    EXPECT_EQ(value("select hy_jf from jxc_hyxx where hy_sn = 'M1'"), "100");

    // The 50-point gift dropped: 60 points are taken.
    messages_.clear();
    // Row 1 is G50, the second gift added.
    form->cxGrid->setFocusedRow(1);
    messages_.answer(true);
    form->btnDelClick();
    // The points are read again at the confirmation and compared with their decimals.
    exec("update jxc_hyxx set hy_jf = 59.9 where hy_sn = 'M1'");
    // The form still shows 100 points, but 59.9 are stored and 60 are needed. Rounding to whole
    // points would let this through.
    EXPECT_FALSE(form->btnOkClick());
    exec("update jxc_hyxx set hy_jf = 100 where hy_sn = 'M1'");
    // Read before the confirmation, because success gives the form its next number.
    const QString number = form->redemptionNumber();
    ASSERT_TRUE(form->btnOkClick());
    EXPECT_EQ(messages_.texts(),
              QStringList({"您确定要删除赠品信息吗！", "积分不足，不能兑换！", "赠品兑换成功！"}));
    EXPECT_EQ(rows("select hy_sn, dh_sl, dh_jf, ck_sn from jxc_dhd where gl_djh = ?", {number}),
              QString("M1/2/60/") + warehouse);
    EXPECT_EQ(rows("select kc_sl, kc_zsl from jxc_kcsp where g_sn = 'G30'"), "8/8");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn = 'G30'"), "8");
    // The movement is booked at cost, not at the selling price of 1: 2 pieces at 4 make 8, and
    // stock changes by -2.
    EXPECT_EQ(
        rows("select gl_flag, gl_sl, gl_dj, gl_je, gl_kc from jxc_goodslist where gl_djh = ?", {number}),
        "dh/2/4/8/-2");
    EXPECT_EQ(value("select hy_jf from jxc_hyxx where hy_sn = 'M1'"), "40");
    EXPECT_NE(form->redemptionNumber(), number);
}

// Without a member the form needs chkGk set before it takes a gift at all. A gift with points may
// then be entered, but the confirmation refuses it.
TEST_F(Points, AnOrdinaryCustomerTakesOnlyGiftsWithoutPoints) {
    gift("G30", 1);
    EXPECT_EQ(messages_.texts(), QStringList{"请先选择会员！"});
    EXPECT_FALSE(form->hasLines());

    messages_.clear();
    form->chkGk->setChecked(true);
    EXPECT_FALSE(form->thybh->isEnabled());
    gift("G30", 1);
    EXPECT_FALSE(form->btnOkClick());
    form->cxGrid->setFocusedRow(0);
    messages_.answer(true);
    form->btnDelClick();
    // A gift out of stock is taken after a yes.
    messages_.answer(true);
    gift("G0", 1);
    ASSERT_TRUE(form->btnOkClick());
    EXPECT_EQ(messages_.texts(), QStringList({"您只能兑换积分为0的商品！", "您确定要删除赠品信息吗！",
                                              "该商品库存为0或负数，要继续吗？", "赠品兑换成功！"}));
    // The slip carries no member, which coalesce shows as an empty text before the slash.
    EXPECT_EQ(rows("select coalesce(hy_sn, ''), dh_jf from jxc_dhd"), "/0");
    // Stock may go below zero after the yes: 0 - 1 = -1.
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn = 'G0'"), "-1");
    EXPECT_EQ(value("select hy_jf from jxc_hyxx where hy_sn = 'M1'"), "100");
}

// Two tills proposed the same redemption number: the second till's first gift takes the next
// number, so each sees and redeems its own gifts only.
TEST_F(Points, TwoTillsOfferedOneNumberRedeemTheirOwnGifts) {
    till::TF_Dhzp other;
    // Built directly, beside the form the registry holds, so that two tills are open at once.
    // Neither has a gift yet, and both propose the same number.
    other.runActivation();
    ASSERT_EQ(other.redemptionNumber(), form->redemptionNumber());
    member("8001");
    // This form adds its gift first and so keeps the number; the other one has to move on with its
    // own first gift.
    gift("G30", 1);
    other.chkGk->setChecked(true);
    other.tzpbh->setText("G50");
    other.addGoods();

    EXPECT_NE(other.redemptionNumber(), form->redemptionNumber());
    EXPECT_EQ(form->cxGrid->shownRowCount(), 1);
    EXPECT_EQ(other.cxGrid->shownRowCount(), 1);
    const QString mine = form->redemptionNumber();
    ASSERT_TRUE(form->btnOkClick());
    EXPECT_EQ(rows("select hy_sn, dh_sl, dh_jf from jxc_dhd where gl_djh = ?", {mine}), "M1/1/30");
    EXPECT_EQ(rows("select g_sn from jxc_dhzp where gl_djh = ?", {mine}), "G30");
    // The other till has not confirmed, so its G50 is still in stock, and M1 pays 30 of 100 points
    // for G30 alone.
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn = 'G50'"), "10");
    EXPECT_EQ(value("select hy_jf from jxc_hyxx where hy_sn = 'M1'"), "70");
}

} // namespace
