#include "till/tillsale.h"

#include "business/refusal.h"
#include "till/tillparams.h"
#include "tillfixture.h"

#include <QDate>
#include <QRegularExpression>

namespace {

using till::SaleContext;

class TillSale : public testing_support::TillTest {
protected:
    void SetUp() override {
        TillTest::SetUp();
        addGoods("A001", "商品A", "6901234567892", 12.50, 7.00, 30);
        addUnit("A001", "箱", "6901234567908", 12, 140.00);
        addGoods("S001", "称重S", "10025", 20.00, 12.00, 40, "公斤");
        sale.number = till::nextSaleNumber();
        sale.warehouse = warehouse;
        sale.customer = "100001";
        sale.operatorName = "admin";
    }
    // The first goods a code finds, added as a line.
    bool scan(const QString& code) {
        const db::ResultSet found = till::findGoods(warehouse, code);
        if (found.isEmpty()) return false;
        till::addGoodsLine(sale, found, 0);
        return true;
    }
    QString line(const QString& column, int row = 0) {
        const db::ResultSet lines = till::saleLines(sale);
        return lines.textAt(row, lines.columnIndex(column));
    }
    qlonglong lineId(int row) { return till::saleLines(sale).valueAt(row, 0).toLongLong(); }
    SaleContext sale;
};

TEST_F(TillSale, ScansAddUpAndEachUnitAndScaleCodeIsALineOfItsOwn) {
    setSetting("cs_possk", "1");
    setSetting("cs_fzdw", "1");
    setTillParameter("pos_tmlx", 1);
    setTillParameter("pos_zlws", 3);

    ASSERT_TRUE(scan("6901234567892"));
    EXPECT_EQ(line("ls_dj"), "12.5");
    EXPECT_EQ(line("ls_cbj"), "7");
    EXPECT_EQ(till::updateSaleTotal(sale), "12.5");
    ASSERT_TRUE(scan("6901234567892"));
    EXPECT_EQ(line("ls_sl"), "2");
    EXPECT_EQ(line("ls_zcb"), "14");
    ASSERT_TRUE(scan("A001")); // the contains-search finds its own bar code
    EXPECT_EQ(line("ls_sl"), "3");
    EXPECT_EQ(line("ls_zje"), "37.5");

    ASSERT_TRUE(scan("6901234567908"));
    EXPECT_EQ(line("ls_dj", 1), "140");
    EXPECT_EQ(line("ls_zsl", 1), "12");
    EXPECT_EQ(line("ls_cbj", 1), "84");
    EXPECT_EQ(line("dw_name", 1), "箱");

    ASSERT_TRUE(till::addScaleLine(sale, "24"
                                         "10025"
                                         "01250"
                                         "7"));
    EXPECT_EQ(line("ls_sl", 2), "1.25");
    EXPECT_EQ(line("ls_zje", 2), "25");
    EXPECT_EQ(line("ls_zcb", 2), "15");
    EXPECT_EQ(line("g_sptm", 2), "10025");
    EXPECT_EQ(till::updateSaleTotal(sale), "202.5");

    till::applyLineValues(lineId(0), {12.50, 0.8, 3});
    EXPECT_EQ(line("ls_zje"), "30");
    EXPECT_EQ(line("ls_dhdj"), "10");
    EXPECT_EQ(till::updateSaleTotal(sale), "195");
    EXPECT_EQ(till::saleLines(sale).recordCount(), 3);
}

TEST_F(TillSale, ScaleCodesOfUnknownGoodsOrAnotherPrefixAddNothing) {
    setTillParameter("pos_tmlx", 1);
    EXPECT_FALSE(till::addScaleLine(sale, "24"
                                          "99999"
                                          "01250"
                                          "7"));
    EXPECT_FALSE(till::addScaleLine(sale, "6901234567892"));
    EXPECT_TRUE(till::saleLines(sale).isEmpty());
    // Counted goods of kind 2 at the goods' price 8.
    addGoods("B001", "计数B", "20031", 8.00, 5.00, 10);
    setTillParameter("pos_tmlx", 2);
    ASSERT_TRUE(till::addScaleLine(sale, "25"
                                         "20031"
                                         "01200"
                                         "5"));
    EXPECT_EQ(line("ls_zje"), "12");
    EXPECT_EQ(line("ls_sl"), "1.5");
}

TEST_F(TillSale, StockAndMultiUnitSwitchesDecideWhatIsFound) {
    addGoods("Z001", "零库存", "6900000000001", 5, 3, 0);
    addExtraBarcode("A001", "6909999999999");

    setSetting("cs_kc", "False");
    EXPECT_TRUE(till::findGoods(warehouse, "6900000000001").isEmpty());
    setSetting("cs_kc", "1");
    EXPECT_EQ(till::findGoods(warehouse, "6900000000001").recordCount(), 1);

    setSetting("cs_fzdw", "0");
    EXPECT_TRUE(till::findGoods(warehouse, "6909999999999").isEmpty());
    setSetting("cs_fzdw", "1");
    const db::ResultSet extra = till::findGoods(warehouse, "6909999999999");
    ASSERT_EQ(extra.recordCount(), 1);
    EXPECT_EQ(extra.textAt(0, extra.columnIndex("g_sn")), "A001");
    EXPECT_EQ(extra.textAt(0, extra.columnIndex("dwname")), "个");
    // A unit's bar code goes before the same code as another goods' extra bar code.
    addExtraBarcode("S001", "6901234567908");
    const db::ResultSet unit = till::findGoods(warehouse, "6901234567908");
    ASSERT_EQ(unit.recordCount(), 1);
    EXPECT_EQ(unit.textAt(0, unit.columnIndex("g_sn")), "A001");
    EXPECT_EQ(unit.textAt(0, unit.columnIndex("dwname")), "箱");
}

TEST_F(TillSale, ATypedUnderscoreIsACharacter) {
    addGoods("C_01", "下划线", "", 1, 1, 5);
    addGoods("CX01", "其他", "", 1, 1, 5);
    const db::ResultSet found = till::findGoods(warehouse, "C_0");
    ASSERT_EQ(found.recordCount(), 1);
    EXPECT_EQ(found.textAt(0, found.columnIndex("g_sn")), "C_01");
    EXPECT_TRUE(till::findGoods(warehouse, "'; drop table jxc_goods; --").isEmpty());
    EXPECT_EQ(value("select count(*) from jxc_goods where g_sn = 'CX01'"), "1");
}

// A code without letters is answered from the indexes; the goods are those the contains-search
// over code, name, pinyin code and bar code finds, wherever the code stands in them.
TEST_F(TillSale, ACodeFoundThroughTheIndexesGivesTheRowsOfTheContainsSearch) {
    struct Goods {
        const char* code;
        const char* name;
        const char* mnemonic;
        const char* barcode;
    };
    const Goods goods[] = {
        {"12345", "整码", "", ""},
        {"123456", "码在前", "", ""},
        {"K12345", "码在后", "", ""},
        {"B1", "条码开头", "", "1234500000000"},
        {"B6", "条码第六位", "", "0000012345000"},
        {"B7", "条码第七位", "", "000000123450"},
        {"B9", "长条码", "", "00000000123456789"},
        {"N1", "礼盒12345装", "", ""},
        {"M1", "拼音", "lh12345", ""},
        {"E1", "差一位", "", "12346"},
        {"E2", "较短", "1234", "1234"},
        {"U1", "下划线1_2", "", ""},
        {"U2", "无下划线1x2", "", ""},
        {"P1", "酒精95%", "", ""},
        {"P2", "酒精950", "", ""},
        // Shop-like names: the code inside a run of letter-free ASCII, after letters of either
        // case or a non-ASCII sign, or broken by a letter, a tab or full-width digits.
        {"R1", "康师傅 MX-12345", "", ""},
        {"R2", "统一12ab345", "", ""},
        {"R3", "纯牛奶250ml×12345", "", ""},
        {"R4", "Pro12345X", "", ""},
        {"R5", "蓝牙 12 345", "", ""},
        {"R6", "型号12\t345", "", ""},
        {"R7", "礼品", "LP12345x", ""},
        {"R8", "１２３４５全角", "", ""},
    };
    for (const Goods& g : goods) {
        addGoods(g.code, g.name, g.barcode, 1, 1, 3);
        exec("update jxc_goods set g_jm = ? where g_sn = ?", {g.mnemonic, g.code});
    }
    // Found, yet not sold: disabled, or without stock in the warehouse.
    addGoods("D1", "停用", "0012345", 1, 1, 3);
    exec("update jxc_goods set g_jy = 1 where g_sn = 'D1'");
    exec("insert into jxc_goods (g_sn, g_name, g_sptm, g_jy) values ('W1', '别的仓库', '912345', 0)");

    const std::vector<std::pair<QString, QStringList>> cases{
        // A001's bar code 6901234567892 holds it at its fourth character.
        {"12345",
         {"12345", "123456", "A001", "B1", "B6", "B7", "B9", "K12345", "M1", "N1", "R1", "R3", "R4", "R7"}},
        {"-12345", {"R1"}},
        {"12 345", {"R5"}},
        {"12\t345", {"R6"}},
        {"1234500000000", {"B1"}},
        {"123456789", {"A001", "B9"}},
        {"1_2", {"U1"}},
        {"95%", {"P1"}},
        {"99999", {}},
    };
    // As written a row at a time, and as the till's start merges the index.
    for (int merged = 0; merged < 2; ++merged)
        for (const auto& [code, found] : cases) {
            if (merged && code == cases.front().first) till::compactGoodsIndex();
            SCOPED_TRACE(code.toStdString() + (merged ? " merged" : ""));
            const db::ResultSet rows = till::findGoods(warehouse, code);
            QStringList codes;
            for (int row = 0; row < rows.recordCount(); ++row)
                codes << rows.textAt(row, rows.columnIndex("g_sn"));
            EXPECT_EQ(codes, found);
            // The same as the contains-search over every goods row.
            const QString pattern = "%" + QString(code).replace("%", "\\%").replace("_", "\\_") + "%";
            const db::ResultSet plain = connection().select(db::Statement(
                "select distinct g.g_sn from jxc_goods g join jxc_kcsp k on k.g_sn = g.g_sn and k.ck_sn = ? "
                "where g.g_sn <> '00000000' and coalesce(g.g_jy, 0) = 0 and (g.g_sn like ? escape '\\' or "
                "g.g_name like ? escape '\\' or g.g_jm like ? escape '\\' or g.g_sptm like ? escape '\\') "
                "order by g.g_sn",
                {warehouse, pattern, pattern, pattern, pattern}));
            QStringList expected;
            for (int row = 0; row < plain.recordCount(); ++row)
                expected << plain.textAt(row, 0);
            EXPECT_EQ(codes, expected);
        }
    // A scan reads no goods table from end to end; a name, or a code with letters, still does.
    // The plans read are the file engine's.
    if (testing_support::onServer()) return;
    const auto readsEveryGoods = [this](const QString& code) {
        const db::Statement search = till::goodsLookupStatements(warehouse, code).last();
        const db::ResultSet plan =
            connection().select(db::Statement("explain query plan " + search.sql, search.values));
        // Every goods row, or every stock row of the warehouse.
        // The engine names a table by its alias ("SCAN g") since 3.36, "SCAN TABLE jxc_goods AS g" before.
        for (int row = 0; row < plan.recordCount(); ++row)
            if (QRegularExpression("^SCAN (TABLE jxc_goods|g( |$))").match(plan.textAt(row, 3)).hasMatch() ||
                plan.textAt(row, 3).contains("ix_kcsp_warehouse"))
                return true;
        return false;
    };
    EXPECT_FALSE(readsEveryGoods("6901234567892"));
    EXPECT_FALSE(readsEveryGoods("12345"));
    EXPECT_TRUE(readsEveryGoods("商品"));
    EXPECT_TRUE(readsEveryGoods("A001")); // a letter: the search is blind to its case
}

TEST_F(TillSale, PanelValuesAreBoundedAndAPriceOfZeroIsRefused) {
    EXPECT_EQ(till::boundedDiscount(1.5), 1.0);
    EXPECT_EQ(till::boundedDiscount(-0.1), 1.0);
    EXPECT_EQ(till::boundedDiscount(0.5), 0.5);
    EXPECT_EQ(till::boundedQuantity(-2), 1.0);
    ASSERT_TRUE(scan("6901234567892"));
    EXPECT_THROW(till::applyLineValues(lineId(0), {0, 1, 2}), business::Refusal);
    EXPECT_EQ(line("ls_sl"), "1");
    till::applyLineValues(lineId(0), {12.5, 1.5, -2});
    EXPECT_EQ(line("ls_sl"), "1");
    EXPECT_EQ(line("ls_dzl"), "1");
}

TEST_F(TillSale, GiftsKeepQuantityAndCostAndTotalsAreTheOperatorsOwn) {
    ASSERT_TRUE(scan("6901234567892"));
    till::applyLineValues(lineId(0), {12.5, 1, 2});
    till::setGift(lineId(0));
    EXPECT_EQ(line("ls_zje"), "0");
    EXPECT_EQ(line("ls_sl"), "2");
    EXPECT_EQ(line("ls_zcb"), "14");
    EXPECT_EQ(line("g_name"), "商品A(赠品)");

    ASSERT_TRUE(scan("S001"));
    // Another operator's line under the same number counts neither in the total nor the panel's.
    exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_zje, a_name) values (?, 'A001', 100, 'other')",
         {sale.number});
    EXPECT_EQ(till::updateSaleTotal(sale), "20");
    EXPECT_EQ(till::panelTotal(sale), "20");

    till::deleteLine(lineId(1));
    EXPECT_EQ(till::saleLines(sale).recordCount(), 1);
    till::deleteAllLines(sale);
    EXPECT_TRUE(till::saleLines(sale).isEmpty());
    EXPECT_EQ(till::updateSaleTotal(sale), "");
    EXPECT_EQ(till::panelTotal(sale), "0");
    EXPECT_EQ(value("select count(*) from jxc_lsxssp where a_name = 'other'"), "1");
}

TEST_F(TillSale, AScanAfterAGiftIsSoldAtItsPriceWhetherScansAddUpOrNot) {
    struct Case {
        const char* addsUp; // cs_possk
        QString lines;      // g_sn/ls_sl/ls_zje/t_zp of each line
    };
    for (const Case& c :
         {Case{"0", "A001/1/0/(赠品),A001/1/12.5/,A001/1/12.5/"}, Case{"1", "A001/1/0/(赠品),A001/2/25/"}}) {
        SCOPED_TRACE(c.addsUp);
        till::deleteAllLines(sale);
        setSetting("cs_possk", c.addsUp);
        ASSERT_TRUE(scan("6901234567892"));
        till::setGift(lineId(0));
        ASSERT_TRUE(scan("6901234567892"));
        ASSERT_TRUE(scan("6901234567892"));
        EXPECT_EQ(rows("select g_sn, ls_sl, ls_zje, coalesce(t_zp, '') from jxc_lsxssp where gl_djh = ? "
                       "order by id",
                       {sale.number}),
                  c.lines);
        EXPECT_EQ(till::updateSaleTotal(sale), "25");
    }
}

TEST_F(TillSale, ANumberAnotherOperatorHoldsIsReissued) {
    exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_zje, a_name) values (?, 'A001', 1, 'other')",
         {sale.number});
    const QString taken = sale.number;
    ASSERT_TRUE(scan("6901234567892"));
    EXPECT_NE(sale.number, taken);
    EXPECT_EQ(value("select a_name from jxc_lsxssp where gl_djh = ?", {sale.number}), "admin");
}

// Mid-sale another operator's line turns up under the sale's number (a program that ignored the
// till's hold): the sale moves to a free number with every line it has, none stays behind.
TEST_F(TillSale, ASaleThatMustMoveTakesAllItsLinesAlong) {
    addGoods("B001", "商品B", "6900000000008", 8.00, 5.00, 10);
    ASSERT_TRUE(scan("6901234567892"));
    const QString first = sale.number;
    exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_zje, a_name) values (?, 'A001', 1, 'other')", {first});

    ASSERT_TRUE(scan("6900000000008"));

    EXPECT_NE(sale.number, first);
    EXPECT_EQ(till::saleLines(sale).recordCount(), 2);
    EXPECT_EQ(till::updateSaleTotal(sale), "20.5");
    EXPECT_EQ(value("select count(*) from jxc_lsxssp where gl_djh = ? and a_name = 'admin'", {first}), "0");
    EXPECT_EQ(value("select a_name from jxc_lsxssp where gl_djh = ?", {first}), "other");
}

// Two tills of one cashier proposed the same number before either scanned: the second one's
// first line takes the next number, so neither sees or sells the other's lines.
TEST_F(TillSale, TwoTillsOfOneCashierKeepTheirLinesApart) {
    SaleContext other = sale;
    other.holdKey = business::newHoldKey();
    ASSERT_TRUE(scan("6901234567892"));
    const db::ResultSet found = till::findGoods(warehouse, "6901234567892");
    till::addGoodsLine(other, found, 0);
    EXPECT_NE(other.number, sale.number);
    EXPECT_EQ(till::saleLines(sale).recordCount(), 1);
    EXPECT_EQ(till::saleLines(other).recordCount(), 1);
}

// A scan under the number the sale holds is three statements: the look-up, the line, the lines
// with their total (on a server five round trips once its statements are prepared: the line's
// write transaction begins and commits), whatever the switches; a sale's first line takes its
// number in a transaction of its own.
TEST_F(TillSale, AScanUnderTheSalesNumberIsALookUpALineAndTheLinesWithTheirTotal) {
    addExtraBarcode("A001", "6909999999999");
    ASSERT_TRUE(scan("6901234567892"));
    struct Case {
        const char* units;  // cs_fzdw
        const char* addsUp; // cs_possk
        const char* code;
    };
    for (const Case& c :
         {Case{"0", "0", "6901234567892"}, Case{"1", "0", "6901234567892"}, Case{"1", "0", "6901234567908"},
          Case{"1", "0", "6909999999999"}, Case{"0", "1", "6901234567892"}, Case{"0", "0", "A001"}}) {
        SCOPED_TRACE(std::string(c.code) + " units " + c.units + " adds up " + c.addsUp);
        setSetting("cs_fzdw", c.units);
        setSetting("cs_possk", c.addsUp);
        // The first run prepares the statements a server session keeps.
        for (int run = 0; run < 2; ++run) {
            QStringList sent;
            connection().observeStatements([&sent](const db::Statement& statement) {
                // The file's schema counter, which the substring index's look-up asks first.
                if (!statement.sql.startsWith("PRAGMA")) sent << statement.sql.left(70);
            });
            const db::Traffic before = connection().traffic();
            ASSERT_TRUE(scan(c.code));
            const db::ResultSet lines = till::saleLines(sale);
            const db::Traffic after = connection().traffic();
            connection().observeStatements({});
            if (run == 0) continue;
            EXPECT_EQ(sent.size(), 3) << sent.join("\n").toStdString();
            if (testing_support::onServer()) {
                EXPECT_LE(after.roundTrips - before.roundTrips, 5);
            }
            EXPECT_EQ(till::shownSaleTotal(lines), till::updateSaleTotal(sale));
        }
    }
    EXPECT_EQ(value("select count(distinct gl_djh) from jxc_lsxssp"), "1");
}

// The hold gone (its program taken for ended), or the number another's: the next scan takes the
// number again as a sale's first line does.
TEST_F(TillSale, AScanWhoseNumberIsNoLongerHeldTakesItAgain) {
    ASSERT_TRUE(scan("6901234567892"));
    const QString first = sale.number;
    exec("delete from jxc_numberhold");
    ASSERT_TRUE(scan("6901234567892"));
    EXPECT_EQ(sale.number, first);
    EXPECT_EQ(
        value("select count(*) from jxc_numberhold where gl_djh = ? and hold_key = ?", {first, sale.holdKey}),
        "1");
    EXPECT_EQ(till::saleLines(sale).recordCount(), 2);

    exec("update jxc_numberhold set hold_key = 'another till'");
    ASSERT_TRUE(scan("6901234567892"));
    EXPECT_NE(sale.number, first);
    EXPECT_EQ(value("select count(*) from jxc_lsxssp where gl_djh = ?", {sale.number}), "1");

    const QString second = sale.number;
    exec("insert into jxc_posxsd (gl_djh, a_name) values (?, 'admin')", {second});
    ASSERT_TRUE(scan("6901234567892"));
    EXPECT_NE(sale.number, second);
    EXPECT_EQ(value("select count(*) from jxc_lsxssp where gl_djh = ?", {sale.number}), "2");
}

TEST_F(TillSale, LinesAreRoundedToTheTotalPlacesWhenSet) {
    setSetting("cs_zjews", "1");
    setSetting("cs_jews", "1");
    ASSERT_TRUE(scan("6901234567892"));
    till::applyLineValues(lineId(0), {12.34, 1, 1});
    EXPECT_EQ(till::updateSaleTotal(sale), "12.3");
    EXPECT_EQ(line("ls_zje"), "12.3");
}

TEST_F(TillSale, DailyCleanUpsFollowTheirDates) {
    const QDate today = QDate::currentDate();
    const QString yesterday = today.addDays(-1).toString("yyyy-MM-dd");
    exec("update jxc_goods set g_tjsp = 1, g_tjqx = 1, g_ks = ?, g_js = ? where g_sn = 'A001'",
         {yesterday, yesterday});
    exec("update jxc_goods set g_tjsp = 1, g_tjqx = 1, g_ks = ?, g_js = ? where g_sn = 'S001'",
         {yesterday, today.toString("yyyy-MM-dd")});
    till::clearExpiredSpecials(today);
    EXPECT_EQ(value("select g_tjsp || '/' || coalesce(g_js, '-') from jxc_goods where g_sn = 'A001'"), "0/-");
    EXPECT_EQ(value("select g_tjsp from jxc_goods where g_sn = 'S001'"), "True");

    auto hang = [&](const QString& number, const QString& date) {
        exec("insert into jxc_posxsd (gl_djh, pos_note, pos_xsrq) values (?, 'gd', ?)", {number, date});
        exec("insert into jxc_posxssp (gl_djh, g_sn) values (?, 'A001')", {number});
    };
    hang("XS0001", yesterday);
    hang("XS0002", today.toString("yyyy-MM-dd"));
    setSetting("cs_poshooktoday", "False");
    till::deleteOldHungSales(today);
    EXPECT_EQ(value("select count(*) from jxc_posxsd"), "2");
    exec("update jxc_xtcs set cs_poshooktoday = null");
    reloadParameters();
    till::deleteOldHungSales(today);
    EXPECT_EQ(value("select group_concat(gl_djh) from jxc_posxsd"), "XS0002");
    EXPECT_EQ(value("select group_concat(gl_djh) from jxc_posxssp"), "XS0002");
}

TEST_F(TillSale, TillSwitchesAreOffOnlyAtZeroOrFalse) {
    EXPECT_TRUE(till::isTillSwitchOn(""));
    EXPECT_TRUE(till::isTillSwitchOn("1"));
    EXPECT_TRUE(till::isTillSwitchOn("True"));
    EXPECT_FALSE(till::isTillSwitchOn("0"));
    EXPECT_FALSE(till::isTillSwitchOn("False"));
}

} // namespace
