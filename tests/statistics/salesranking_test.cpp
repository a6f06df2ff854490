/*
 * Writes a small sales and purchase ledger by hand and checks the ranking statements over it: by
 * goods, slow sellers, and by customer. Ledger rows copy their goods fields from the goods table,
 * so goods are always entered before their rows. The slow sellers are also compared with a second
 * statement that groups purchases and sales apart. One test then walks through the form's pages on
 * the same data, and the last, which needs no data, loads the shipped report templates.
 */
#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "goodstesting.h"
#include "platform/report/report.h"
#include "platform/ui/formregistry.h"
#include "statistics/salesranking.h"
#include "statistics/spxsph.h"
#include "statistics/statisticsforms.h"
#include "support/scriptedmessages.h"
#include "support/servicestesting.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

namespace {

using namespace statistics;
using goods_testing::listed;

// Ledger rows of March 2025 as the postings write them (returns negative): X bought 50 and sold
// 10 with 40 in stock, Y bought 20 and sold 18 with 2 left, Z sold without a purchase, R sold 3
// and took all 3 back, D (disabled) sold. Customers C1 (retail, 华东) and C2 (wholesale, 华南).
class RankingTest : public testing_support::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The forms must be registered before a test asks the registry for one by name.
        statistics::registerStatisticsForms();
        // Both price rights are on, so that no amount or profit is held back from the results.
        business::systemParams().canSeeCostPrice = true;
        business::systemParams().canSeeSalePrice = true;
        goods("X", 40, 0);
        goods("Y", 2, 0);
        goods("Z", 0, 0);
        goods("R", 5, 0);
        goods("D", 0, 1);
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kt_name, z_name) values ('C1', '客户一', 'KH1', '零售', "
             "'华东')");
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kt_name, z_name) values ('C2', '客户二', 'KH2', '批发', "
             "'华南')");
        row("cj", "X", 50, 100, 0, "", "2025-03-01");
        row("cj", "Y", 20, 40, 0, "", "2025-03-01");
        row("xs", "X", 6, 60, 20, "C1", "2025-03-05");
        row("xs", "X", 4, 40, 10, "C2", "2025-03-06");
        row("xs", "Y", 18, 180, 90, "C2", "2025-03-07");
        row("xs", "Z", 7, 70, 0, "C1", "2025-03-08");
        row("xs", "R", 3, 30, 9, "C1", "2025-03-09");
        row("xt", "R", -3, -30, -9, "C1", "2025-03-10");
        // D has the largest quantity of all, so it would lead the ranking at once if disabled
        // goods were let in.
        row("xs", "D", 99, 99, 9, "C1", "2025-03-11");
        row("xs", "X", 1, 10, 5, "C1", "2025-04-01"); // after the period
    }
    void TearDown() override {
        // The forms are dropped before the base class takes its services down, and the next test
        // starts with a new form.
        ui::FormRegistry::instance().forgetForms();
        ServicesTest::TearDown();
    }
    // The name, the lower-case short code and the model M6 give the key searches something to
    // match. M6 is shared by all the goods, so a key on the model reaches across them.
    void goods(const QString& code, double stock, int disabled) {
        exec("insert into jxc_goods (g_sn, g_name, g_jm, gg_name, gc_sn, g_kc, g_jy) values (?, ?, ?, 'M6', '1000', ?, "
             "?)",
             {code, "商品" + code, code.toLower(), stock, disabled});
    }
    // The amount fills both gl_je and gl_zje, with a tax of 0, and the warehouse is fixed at
    // 100001. For a code not in jxc_goods the select finds nothing, so no row is written and no
    // error is raised. An empty customer leaves the customer name null.
    void row(const QString& flag, const QString& goods, double quantity, double amount, double profit,
             const QString& customer, const QString& date) {
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, gg_name, ck_sn, gl_sl, gl_je, "
             "gl_taxje, gl_zje, gl_lr, ghs_sn, ghs_name) select ?, 'D1', ?, g_sn, g_name, g_jm, gg_name, '100001', ?, "
             "?, 0, ?, ?, ?, (select kh_name from jxc_khxx where kh_sn=?) from jxc_goods where g_sn=?",
             {flag, date, quantity, amount, amount, profit, customer, customer, goods});
    }
    QStringList rows(const db::Statement& statement, const QStringList& fields) {
        return listed(connection().select(statement), fields);
    }
    static RankingFilter march(const QString& key = QString()) {
        return {.begin = QDate(2025, 3, 1), .end = QDate(2025, 3, 31), .key = key};
    }
};

TEST_F(RankingTest, GoodsRankByQuantityAndAFullReturnStaysWithZero) {
    // X counts 6 + 4 = 10 without the sale of 1 April. The margin is profit over amount: 90 / 180
    // gives 50 and 30 / 100 gives 30. R nets to an amount of 0 and shows a margin of 0.
    EXPECT_EQ(rows(basicRanking(march()), {"g_sn", "xssl", "xsje", "lrl", "g_kc"}),
              (QStringList{"Y|18|180|50|2", "X|10|100|30|40", "Z|7|70|0|0", "R|0|0|0|5"}));
    RankingFilter other = march();
    other.warehouse = "100002";
    EXPECT_TRUE(rows(basicRanking(other), {"g_sn"}).isEmpty());
    other = march("x");
    // The goods all have class 1000. basicRanking ignores the class and still finds X, while
    // classRanking applies it and finds nothing.
    other.goodsClass = "1001";
    EXPECT_EQ(rows(basicRanking(other), {"g_sn"}), QStringList{"X"});
    EXPECT_TRUE(rows(classRanking(other), {"g_sn"}).isEmpty());
}

TEST_F(RankingTest, SlowSellersNeedBothPurchasesAndSalesAndTheSlowestComesFirst) {
    // zzbl is the quantity sold as a percentage of purchases plus present stock: X 10 / (50 + 40)
    // = 11.11, Y 18 / (20 + 2) = 81.82. Z and R have no purchase and drop out.
    EXPECT_EQ(rows(slowSellers(march()), {"g_sn", "cgsl", "xssl", "g_kc", "zzbl"}),
              (QStringList{"X|50|10|40|11.11", "Y|20|18|2|81.82"}));
    // The key is matched without regard to case, so a small y finds 商品Y.
    EXPECT_EQ(rows(slowSellers(march("商品y")), {"g_sn"}), QStringList{"Y"});
}

// The statement the list ran before it summed both sides in one pass: purchases and sales grouped
// apart and joined. The one-pass list must give its rows.
db::Statement slowSellersGroupedApart(const RankingFilter& f) {
    // Both sides take the same period, warehouse and key conditions and differ in the ledger flags
    // alone.
    auto side = [&f](const char* kinds) {
        forms::Conditions where;
        where.add(QString("l.gl_flag in (%1)").arg(kinds));
        where.period("l.gl_kdrq", f.begin, f.end);
        forms::restrictToOperatorWarehouses(where, "l.ck_sn");
        where.keyword({"l.g_sn", "l.g_jm", "l.g_name", "l.gg_name"}, f.key);
        where.code("l.ck_sn", f.warehouse);
        return where;
    };
    const forms::Conditions bought = side("'cj', 'ct'");
    const forms::Conditions sold = side("'xs', 'xt'");
    // The values follow the order of the placeholders in the text: the purchase subquery comes
    // first, then the sales one. Swapping them would bind the wrong values without an error.
    QVariantList values = bought.values();
    values << sold.values();
    // The inner join keeps goods that have rows on both sides. The case expression gives 0 where
    // purchases and stock cancel out, and g_sn settles equal percentages.
    return db::Statement(
        "select g.g_sn, g.g_name, p.cgsl, x.xssl, coalesce(g.g_kc, 0) as g_kc, case when p.cgsl + "
        "coalesce(g.g_kc, 0) = 0 then 0 else round(x.xssl * 100 / (p.cgsl + coalesce(g.g_kc, 0)), 2) end as "
        "zzbl "
        "from (select l.g_sn, sum(l.gl_sl) as cgsl from jxc_goodslist l" +
            bought.where() +
            " group by l.g_sn) p join (select l.g_sn, sum(l.gl_sl) as xssl from jxc_goodslist l" +
            sold.where() +
            " group by l.g_sn) x on x.g_sn = p.g_sn join jxc_goods g on g.g_sn = p.g_sn "
            "where coalesce(g.g_jy, 0) = 0 and g.g_sn <> '00000000' order by zzbl, g.g_sn",
        values);
}

TEST_F(RankingTest, SlowSellersInOnePassListTheRowsOfBothSidesGroupedApart) {
    // B only bought, N neither, T bought, partly sent back and sold (also in another warehouse and
    // before the period), U bought without a quantity, V sold and taken back in full with a
    // purchase return only, W bought and sold with its stock and purchase summing to zero.
    goods("B", 5, 0);
    goods("N", 3, 0);
    goods("T", 12, 0);
    goods("U", 0, 0);
    goods("V", 0, 0);
    goods("W", -4, 0);
    row("cj", "B", 5, 10, 0, "", "2025-03-02");
    // T ends with purchases of 30 - 5 = 25 and sales of 8 + 4 = 12, the February sale being
    // outside the period. With 12 in stock that is 12 / 37 = 32.43 %.
    row("cj", "T", 30, 60, 0, "", "2025-03-02");
    row("ct", "T", -5, -10, 0, "", "2025-03-03");
    row("xs", "T", 8, 80, 8, "C1", "2025-03-04");
    row("xs", "T", 2, 20, 2, "C1", "2025-02-28");
    // Written directly because row() cannot name another warehouse.
    exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, ck_sn, gl_sl) values ('xs', "
         "'D2', "
         "'2025-03-04', 'T', '商品T', '100002', 4)");
    // The only purchase of U has a null quantity, so its sum is null and not 0, and the percentage
    // becomes null too. The one-pass statement must keep that difference.
    exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, ck_sn, gl_sl) values ('cj', "
         "'D3', "
         "'2025-03-04', 'U', '商品U', '100001', null)");
    row("xs", "U", 1, 10, 1, "C1", "2025-03-05");
    // V has -2 on the purchase side and 2 - 2 = 0 sold. Rows exist on both sides, so it stays in
    // the list with 0 %.
    row("ct", "V", -2, -4, 0, "", "2025-03-05");
    row("xs", "V", 2, 20, 2, "C1", "2025-03-06");
    row("xt", "V", -2, -20, -2, "C1", "2025-03-07");
    // The purchase of 4 and the stock of -4 make the divisor zero.
    row("cj", "W", 4, 8, 0, "", "2025-03-05");
    row("xs", "W", 4, 40, 4, "C1", "2025-03-06");
    RankingFilter other = march();
    other.warehouse = "100002";
    RankingFilter first = march();
    first.warehouse = "100001";
    // The filters cover no restriction, a key, a key without a match and each warehouse. In 100002
    // T has a sale but no purchase, so both statements must give an empty list there.
    for (const RankingFilter& filter : {march(), march("商品t"), march("nothing"), other, first}) {
        SCOPED_TRACE((filter.key + "/" + filter.warehouse).toStdString());
        const QStringList fields{"g_sn", "g_name", "cgsl", "xssl", "g_kc", "zzbl"};
        // Lists are compared, so the order of the rows must agree as well as their values.
        EXPECT_EQ(rows(slowSellers(filter), fields), rows(slowSellersGroupedApart(filter), fields));
    }
    // Fixed figures are needed too, since two statements could agree and both be wrong. U's null
    // percentage sorts first, and V comes before W because both have 0.
    EXPECT_EQ(
        rows(slowSellers(march()), {"g_sn", "cgsl", "xssl", "zzbl"}),
        (QStringList{"U||1|", "V|-2|0|0", "W|4|4|0", "X|50|10|11.11", "T|25|12|32.43", "Y|20|18|81.82"}));
}

TEST_F(RankingTest, OneGoodsByCustomerTypeRegionAndNameAndNothingWithoutAKey) {
    struct Case {
        CustomerGrouping grouping;
        QString key;
        QStringList expected;
    };
    // A key counts when it equals the code or the name, or is contained in the model. M matches M6
    // and so takes in all goods: C1 has X 6, Z 7, R 3 - 3 and D 99, together 112, and C2 has X 4
    // and Y 18, together 22. Disabled goods are thus counted here.
    const Case cases[] = {
        {CustomerGrouping::Type, "X", {"零售|6", "批发|4"}},
        {CustomerGrouping::Region, "商品X", {"华东|6", "华南|4"}},
        {CustomerGrouping::Customer, "X", {"客户一|6", "客户二|4"}},
        {CustomerGrouping::Customer, "商品", {}},  // a name must be equal
        // The size and model only has to contain the key.
        {CustomerGrouping::Customer, "M", {"客户一|112", "客户二|22"}},
        {CustomerGrouping::Type, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // The grouping by region also returns its value in kt_name, so only the customer grouping
        // needs another field.
        const QString field = c.grouping == CustomerGrouping::Customer ? "khname" : "kt_name";
        EXPECT_EQ(rows(goodsByCustomer(march(c.key), c.grouping), {field, "xssl"}), c.expected);
    }
    // Unlike goodsByCustomer, this ranking finds X by a small x.
    EXPECT_EQ(rows(customerRanking(march("x")), {"gsn", "khname", "xssl"}), (QStringList{"X|客户一|6", "X|客户二|4"}));
}

TEST_F(RankingTest, TheFormsPagesRunTheirOwnSearchAndPageThreeTakesThePickersGoods) {
    auto* form = ui::FormRegistry::instance().formAs<TF_Spxsph>("TF_Spxsph");
    // The day is set before the activation, so that the first search already covers March 2025.
    form->setToday(QDate(2025, 3, 31));
    form->runActivation();
    EXPECT_EQ(listed(form->view(TF_Spxsph::basicView).query->data(), {"g_sn"}), (QStringList{"Y", "X", "Z", "R"}));
    // Changing the view is enough to fill it; the test calls no search of its own here.
    form->setCurrentView(TF_Spxsph::slowView);
    EXPECT_EQ(listed(form->view(TF_Spxsph::slowView).query->data(), {"g_sn"}), (QStringList{"X", "Y"}));
    // Page 3 starts from the first goods of the picker, by code: R, sold and returned.
    form->setCurrentView(TF_Spxsph::goodsView);
    // D would come before R by code, but it is disabled and the picker leaves it out.
    EXPECT_EQ(form->goodsBox[0]->text(), "R");
    EXPECT_EQ(listed(form->view(TF_Spxsph::goodsView).query->data(), {"kt_name", "xssl"}), QStringList{"零售|0"});
    // The third inner page groups by customer name and keeps the goods chosen, so R's one customer
    // appears.
    form->goodsPages->setCurrentIndex(2);
    EXPECT_EQ(listed(form->view(TF_Spxsph::goodsView).query->data(), {"khname"}), QStringList{"客户一"});
    // An empty key must give no rows rather than all goods, and the search must also clear the box
    // that still shows R.
    form->tGoods[TF_Spxsph::goodsView]->clear();
    form->search(TF_Spxsph::goodsView);
    EXPECT_EQ(form->view(TF_Spxsph::goodsView).query->recordCount(), 0);
    EXPECT_TRUE(form->goodsBox[0]->text().isEmpty());
}

TEST(GoodsStatisticsTemplates, TheShippedListingsLoad) {
    for (const char* name : {"spcgtjmxb", "spcgtjhzb", "spcgtjflb", "ywycgdjb", "ywycgmxb", "ywycghzb", "spxstjmxb",
                             "spxstjhzb", "spxstjflb", "spxstjghs", "spxstjkh", "spxstjsplb", "spxsphjb", "spxsphfl",
                             "spxsphzone", "spxsphkh", "spxsphkhph", "spxsphzx", "ywyxsdjb", "ywyxshzb", "ywyxsmxb", "ywyxstc", "ywylrtc", "yyfx", "yyfxrb", "yyfxyb"}) {
        SCOPED_TRACE(name);
        report::Report listing;
        // A template that fails to load is reported under its name and the loop goes on, so one
        // run shows all the failures.
        EXPECT_NO_THROW(listing.loadFromFile(QString(SHIPPED_TEMPLATES) + "/" + name + ".fr3"));
        // A file may load without an exception and still bring no content, so this is checked
        // separately.
        EXPECT_FALSE(listing.isEmpty());
    }
}

} // namespace
