#include "business/checksequence.h"
#include "business/documentkind.h"
#include "business/stock.h"
#include "forms/formstesting.h"
#include "inventory/inventoryforms.h"
#include "inventory/kccx_hd.h"
#include "inventory/kccx_tb.h"
#include "inventory/stockmaintenance.h"
#include "platform/db/transaction.h"
#include "support/bookscheck.h"
#include "support/secondprogram.h"

#include <QComboBox>
#include <QPair>
#include <QVector>
#include <algorithm>
#include <tuple>

// The recalculation and the synchronisation on books that postings wrote, over three months: the
// books must balance after each (every month row at its month's end stock included), a
// recalculation of such books changes no row, and a synchronisation acts on the pairs as they
// stand when it writes, not as its list showed them.

SECOND_PROGRAM_ACTIONS({})

namespace {

const char* const W1 = "100001";

class MaintainedBooks : public forms_testing::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        inventory::registerInventoryForms();
        // The fixture's stock rows stand on no ledger.
        exec("delete from jxc_kcsp");
        exec("delete from jxc_kcjs");
        // G3's history starts with a sale: its stock goes below zero first.
        addGoods("G3", "螺母", "6903", 6.25);
        business::systemParams().cs_kc = "1";
        exec("update jxc_xtcs set cs_kc='1'");
    }

    double number(const QString& sql, const QVariantList& values = {}) {
        return text(sql, values).toDouble();
    }
    void posted(const QString& number) {
        const business::CheckResult result = business::checkBill(*business::documentKind(number), number);
        ASSERT_EQ(result.outcome, business::CheckOutcome::Posted) << number.toStdString();
    }
    void adjustment(const QString& number, const QString& date, const QString& goods, double quantity,
                    double price) {
        const bool loss = number.startsWith("BS");
        const QString kind = loss ? "bs" : "by";
        exec(QString("insert into %1 (gl_djh, ck_sn, %2_%3, %2_status, %2_checker, %2_chkrq, u_sn, %2_note, "
                     "a_name) values (?, ?, ?, 0, '', '', '100001', '', 'admin')")
                 .arg(loss ? "jxc_bsd" : "jxc_byd", kind, loss ? "bsrq" : "byrq"),
             {number, W1, date});
        exec(QString(
                 "insert into %1 (gl_djh, g_sn, %2_sl, %2_dj, %2_zje, %2_note, a_name) values (?, ?, ?, ?, "
                 "?, '', 'admin')")
                 .arg(loss ? "jxc_bssp" : "jxc_bysp", kind),
             {number, goods, quantity, price, quantity * price});
    }
    void purchase(const QString& number, const QString& date, const QString& goods, double quantity,
                  double price) {
        purchase(number, date, W1, {{goods, quantity}}, price);
    }
    // A purchase of several lines (goods and quantity), all at one price.
    void purchase(const QString& number, const QString& date, const QString& warehouse,
                  const QVector<QPair<QString, double>>& lines, double price) {
        double total = 0;
        for (const auto& [goods, quantity] : lines)
            total += quantity * price;
        exec(
            "insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_note, a_name, j_yhje, "
            "j_hkje, j_th, j_fpno, j_fpje, j_yf, j_bzf, j_yffs, j_status, j_jsfs, j_kmmc) values (?, "
            "'100001', ?, ?, ?, ?, '100001', '', 'admin', 0, 0, 0, '', 0, 0, 0, '', 0, 1, '现金')",
            {number, warehouse, date, total, total});
        for (const auto& [goods, quantity] : lines)
            exec(
                "insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_zje, jh_je, jh_tax, jh_taxdj, "
                "jh_taxje, jh_dzl, jh_bz, jh_rksl, jh_qxsl, a_name) values (?, ?, ?, ?, ?, ?, ?, 0, ?, 0, 1, "
                "'', ?, 0, 'admin')",
                {number, goods, quantity, quantity, price, quantity * price, quantity * price, price,
                 quantity});
    }
    void sale(const QString& number, const QString& date, const QString& goods, double quantity) {
        exec(
            "insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, "
            "ls_yhje, ls_hkje, ls_ckrq, ls_status, ls_jsfs, ls_kmmc, ls_fpje, ls_yf, ls_bzf, ls_yffs) values "
            "(?, '100001', ?, ?, ?, ?, '100001', '', 'admin', 0, 0, ?, 0, 1, '现金', 0, 0, 0, '')",
            {number, W1, date, quantity * 9, quantity * 9, date});
        exec(
            "insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, g_zhxs, ls_dj, ls_zje, ls_je, ls_cbj, "
            "ls_zcb, ls_lsj, ls_tax, ls_taxdj, ls_taxje, ls_dzl, ls_bz, ls_cksl, ls_qxsl, a_name) values (?, "
            "?, ?, ?, 1, 9, ?, ?, 0, 0, 9, 0, 9, 0, 1, '', ?, 0, 'admin')",
            {number, goods, quantity, quantity, quantity * 9, quantity * 9, quantity});
    }

    // Three months of business: G1 starts with an overflow at its average, G3 with a sale, a sale
    // and a loss are dated back into months that have later business.
    void postThreeMonths() {
        adjustment("BY24011010001", "2024-01-10", "G1", 10, 2.5);
        posted("BY24011010001");
        purchase("CJ24011510001", "2024-01-15", "G1", 5, 4);
        posted("CJ24011510001");
        purchase("CJ24011610001", "2024-01-16", "G2", 8, 1.2);
        posted("CJ24011610001");
        sale("XS24012010001", "2024-01-20", "G1", 3);
        posted("XS24012010001");
        sale("XS24012110001", "2024-01-21", "G3", 2);
        posted("XS24012110001");
        purchase("CJ24020510001", "2024-02-05", "G1", 4, 5);
        posted("CJ24020510001");
        purchase("CJ24020610001", "2024-02-06", "G3", 10, 7);
        posted("CJ24020610001");
        sale("XS24011810001", "2024-01-18", "G2", 2);
        posted("XS24011810001");
        adjustment("BS24030210001", "2024-03-02", "G1", 1, 3);
        posted("BS24030210001");
        sale("XS24022810001", "2024-02-28", "G1", 2);
        posted("XS24022810001");
    }

    QStringList rowsOfTables() {
        QStringList out;
        for (const char* table : {"jxc_goodslist", "jxc_kcsp", "jxc_kcjs"}) {
            const db::ResultSet rows =
                connection().select(db::Statement(QString("select * from %1 order by id").arg(table)));
            for (int r = 0; r < rows.recordCount(); ++r) {
                QStringList values;
                for (int c = 0; c < rows.columnCount(); ++c)
                    values << rows.columns().at(c).name + "=" + rows.textAt(r, c);
                out << QString(table) + ": " + values.join(" ");
            }
        }
        return out;
    }
    static QStringList differences(const QStringList& before, const QStringList& after) {
        QStringList out;
        for (const QString& row : before)
            if (!after.contains(row)) out << "before: " + row;
        for (const QString& row : after)
            if (!before.contains(row)) out << "after: " + row;
        return out;
    }
    void recalculate(const QString& start) {
        db::Transaction tx(connection());
        inventory::recalculateStock(start, "-1");
        tx.commit();
    }
};

TEST_F(MaintainedBooks, TheRecalculationOfPostedBooksChangesNoRow) {
    postThreeMonths();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(testing_support::booksFaults(connection()), QStringList());
    const QStringList before = rowsOfTables();
    for (const QString start : {"2024-01-01", "2024-02-01"}) {
        recalculate(start);
        EXPECT_EQ(differences(before, rowsOfTables()), QStringList()) << "from " << start.toStdString();
    }
    EXPECT_EQ(testing_support::booksFaults(connection()), QStringList());
}

// A purchase's amount mended by hand in the ledger: the recalculation moves the costs of every
// later row and the stock's value, and every month row follows.
TEST_F(MaintainedBooks, TheRecalculationThatChangesCostsMovesEveryMonthRow) {
    postThreeMonths();
    ASSERT_FALSE(HasFatalFailure());
    exec("update jxc_goodslist set gl_je=30, gl_zje=30 where gl_djh='CJ24011510001'");
    const QString marchBefore = text("select js_zje from jxc_kcjs where ck_sn=? and js_rq='2024-03'", {W1});
    recalculate("2024-01-01");
    EXPECT_NE(text("select js_zje from jxc_kcjs where ck_sn=? and js_rq='2024-03'", {W1}), marchBefore);
    EXPECT_EQ(testing_support::booksFaults(connection()), QStringList());
}

// The check list shows G1 three above its ledger; before its synchronisation is confirmed, a
// second program sells two G1. Whichever way it goes, the synchronisation acts on the stock and
// ledger as they are then: the stock equals its ledger, and the sale stays in both.
class SynchronisationAfterASale : public MaintainedBooks, public testing::WithParamInterface<int> {};

TEST_P(SynchronisationAfterASale, ActsOnThePairAsItStandsAndTheBooksBalance) {
    const int direction = GetParam();
    postThreeMonths();
    ASSERT_FALSE(HasFatalFailure());
    // Three G1 found by hand: the stock and its month row move, the ledger does not.
    const double cost = number("select kc_cbj from jxc_kcsp where g_sn='G1' and ck_sn=?", {W1});
    exec("update jxc_kcsp set kc_sl=kc_sl+3, kc_zsl=kc_zsl+3 where g_sn='G1' and ck_sn=?", {W1});
    exec("update jxc_kcjs set js_sl=js_sl+3, js_zje=js_zje+? where ck_sn=? and js_rq='2024-03'",
         {3 * cost, W1});
    sale("XS24031010001", "2024-03-10", "G1", 2);

    auto& check = *ui::FormRegistry::instance().formAs<inventory::TF_kccx_Hd>("TF_kccx_Hd");
    check.runActivation();
    ASSERT_EQ(check.listedPairs().size(), 1);
    EXPECT_EQ(check.listedPairs().first().goods, "G1");

    testing_support::SecondProgramRun other;
    messages_.whenAsked([&](const QString& question) {
        if (question.startsWith("库存数据同步"))
            other = testing_support::runInSecondProgram("check", {"XS24031010001"});
    });
    modals_.onShow("TF_Kccx_Tb", [&](QDialog& dialog) {
        auto& sync = static_cast<inventory::TF_Kccx_Tb&>(dialog);
        sync.comDirection->setCurrentIndex(direction);
        messages_.answer(true);
        sync.btnSaveClick();
    });
    check.btnSyncClick();
    EXPECT_EQ(other.answer, "posted") << other.shown.join(" | ").toStdString();
    EXPECT_EQ(messages_.texts().last(), "同步完成！");

    const double physical = number("select kc_sl from jxc_kcsp where g_sn='G1' and ck_sn=?", {W1});
    const double ledger =
        number("select gl_kc from jxc_goodslist where g_sn='G1' and ck_sn=? order by gl_kdrq "
               "desc, id desc limit 1",
               {W1});
    // 10 + 5 - 3 + 4 - 2 - 1 = 13 in the ledger, 16 found; the sale of 2 leaves 11 or 14.
    EXPECT_DOUBLE_EQ(physical, direction == 0 ? 11 : 14);
    EXPECT_DOUBLE_EQ(ledger, physical);
    EXPECT_EQ(testing_support::booksFaults(connection()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(BothDirections, SynchronisationAfterASale, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("TheLedgerReplacesTheStock")
                                                    : std::string("TheStockReplacesTheLedger");
                         });

// A long list: a few hundred pairs in two warehouses, the same goods in both with figures of their
// own, some found and some lost by hand. The list is read again at once, inside the
// synchronisation's transaction, and every pair ends at its own figure.
class SynchronisationOfALongList : public MaintainedBooks, public testing::WithParamInterface<int> {};

TEST_P(SynchronisationOfALongList, EveryPairEndsAtItsOwnFigure) {
    const int direction = GetParam();
    const char* const W2 = "100002";
    const int goodsCount = 150;
    QVector<QPair<QString, double>> first, second;
    for (int i = 0; i < goodsCount; ++i) {
        const QString code = QString("L%1").arg(i, 3, 10, QChar('0'));
        addGoods(code, "长单商品", "", 2);
        first.push_back({code, double(i % 7 + 1)});
        second.push_back({code, 2});
    }
    purchase("CJ24030110001", "2024-03-01", W1, first, 2);
    posted("CJ24030110001");
    purchase("CJ24030210001", "2024-03-02", W2, second, 2);
    posted("CJ24030210001");
    ASSERT_FALSE(HasFatalFailure());

    // Found and lost by hand: the stock and its month row move, the ledger does not.
    QStringList expected;
    double movedW1 = 0, movedW2 = 0;
    for (int i = 0; i < goodsCount; ++i) {
        const double inW1 = i % 3 == 0 ? 2 : i % 3 == 1 ? -1 : 0;
        const double inW2 = i % 3 == 0 ? -1 : i % 3 == 2 ? 1 : 0;
        for (const auto& [warehouse, moved, bought] :
             {std::tuple{W1, inW1, first[i].second}, std::tuple{W2, inW2, second[i].second}}) {
            if (moved != 0)
                exec("update jxc_kcsp set kc_sl=kc_sl+?, kc_zsl=kc_zsl+? where g_sn=? and ck_sn=?",
                     {moved, moved, first[i].first, warehouse});
            expected << first[i].first + "|" + warehouse + "|" +
                            QString::number(direction == 0 ? bought : bought + moved);
        }
        movedW1 += inW1;
        movedW2 += inW2;
    }
    for (const auto& [warehouse, moved] : {std::pair{W1, movedW1}, std::pair{W2, movedW2}})
        exec("update jxc_kcjs set js_sl=js_sl+?, js_zje=js_zje+? where ck_sn=? and js_rq='2024-03'",
             {moved, moved * 2, warehouse});

    auto& check = *ui::FormRegistry::instance().formAs<inventory::TF_kccx_Hd>("TF_kccx_Hd");
    check.runActivation();
    ASSERT_EQ(check.listedPairs().size(), goodsCount * 4 / 3);
    QStringList sent;
    modals_.onShow("TF_Kccx_Tb", [&](QDialog& dialog) {
        auto& sync = static_cast<inventory::TF_Kccx_Tb&>(dialog);
        sync.comDirection->setCurrentIndex(direction);
        messages_.answer(true);
        connection().observeStatements([&sent](const db::Statement& statement) { sent << statement.sql; });
        sync.btnSaveClick();
        connection().observeStatements({});
    });
    check.btnSyncClick();
    EXPECT_EQ(messages_.texts().last(), "同步完成！");
    EXPECT_TRUE(check.listedPairs().isEmpty()) << check.listedPairs().size() << " pairs still differ";

    EXPECT_EQ(rowsOf("select g_sn, ck_sn, kc_sl from jxc_kcsp where g_sn like 'L%' order by g_sn, ck_sn"),
              expected);
    EXPECT_EQ(testing_support::booksFaults(connection()), QStringList());
    // The pairs are read again together and written together (the ledger's adjusting rows in one
    // statement), the list after it in a handful of reads, whatever the number of pairs; only each
    // adjusting row's cost is still read by itself.
    const qsizetype ledgerInserts = std::count_if(sent.begin(), sent.end(), [](const QString& sql) {
        return sql.startsWith("insert into jxc_goodslist");
    });
    const qsizetype pairCount = goodsCount * 4 / 3;
    EXPECT_LE(sent.size(), (direction == 0 ? 0 : pairCount) + 30) << sent.join("\n").toStdString();
    EXPECT_EQ(ledgerInserts, direction == 0 ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(BothDirections, SynchronisationOfALongList, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("TheLedgerReplacesTheStock")
                                                    : std::string("TheStockReplacesTheLedger");
                         });

} // namespace
