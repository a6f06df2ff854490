/*
 * Tests the operating statement, the balance sheet, the partner balances and the TF_Cwbb form that
 * shows them. The two build functions write their lines into jxc_tempspxf under a key for the
 * operator and workstation, and workRows reads them back, so a build has to come before its read.
 * That table is shared with other forms and other workstations, and several tests plant foreign
 * rows to prove that a run leaves them alone. The last test makes the read fail and expects the
 * rows of the previous run to survive.
 */
#include "business/datareset.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/rankingchart.h"
#include "statistics/cwbb.h"
#include "statistics/financialstatements.h"
#include "statistics/statisticsforms.h"
#include "support/servicestesting.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

namespace {

using namespace statistics;

// Turns a result into one text per row, with the named fields joined by a bar, so that a test
// compares content and row order in a single expectation. Fields are found by column name, so the
// order of columns in the query does not matter.
QStringList listed(const db::ResultSet& rows, const QStringList& fields) {
    QStringList all;
    for (int r = 0; r < rows.recordCount(); ++r) {
        QStringList texts;
        for (const QString& field : fields)
            texts << rows.textAt(r, rows.columnIndex(field));
        all << texts.join("|");
    }
    return all;
}

// March 2025: sales due 1,280.00 at a cost of 800.00; rent 300.00; interest 20.00 (and 10.00 in
// February); an outsourced receipt payable of 100.00 of which 60.00 is paid.
class StatementsTest : public testing_support::ServicesTest {
protected:
    // The base set-up comes first because the rows below are written through its connection. The
    // forms are registered here so that the registry can create TF_Cwbb by name.
    void SetUp() override {
        ServicesTest::SetUp();
        statistics::registerStatisticsForms();
        ledger("kh", "K", "2025-03-10", 1200, 1000, 200, "XS", "XS25031010001");
        ledger("kh", "K", "2025-03-12", 80, 80, 200, "XS", "XS25031210001");
        ledger("ghs", "P", "2025-03-20", 100, 60, 40, "WS", "WS25032010001");
        exec(
            "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_zcb, gl_zje, gl_lr) values "
            "('xs', 'XS25031010001', '2025-03-10', 'G', '100001', 800, 1280, 480)");
        // Expenses are stored with a minus sign, while the statement shows them as positive
        // amounts: -300 here becomes 300 in the line for 房租.
        cost("费用", "房租", "2025-03-05", -300);
        cost("收入", "利息", "2025-03-25", 20);
        cost("收入", "利息", "2025-02-25", 10);
    }
    void TearDown() override {
        // The forms are dropped before the base fixture is torn down, while the services they were
        // opened on still exist.
        ui::FormRegistry::instance().forgetForms();
        ServicesTest::TearDown();
    }
    // Writes one row of the partner ledger. Rows of type kh feed the receivables and rows of type
    // ghs the payables. The running balance is passed in and not computed, so a test must give a
    // value that fits the rows before it.
    void ledger(const QString& type, const QString& partner, const QString& date, double due, double paid,
                double balance, const QString& kind, const QString& number) {
        exec("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_ljje, k_djlx, k_djtxt, gl_djh) "
             "values (?, ?, ?, ?, ?, ?, ?, '', ?)",
             {type, partner, date, due, paid, balance, kind, number});
    }
    void cost(const QString& side, const QString& category, const QString& date, double amount) {
        exec("insert into jxc_yyfy (fy_rq, fy_lx, fy_je, fy_sc, a_name) values (?, ?, ?, ?, 'admin')",
             {date, category, amount, side});
    }
    // Builds the statement for March and reads it back under the same key. In each result ts_dj is
    // the amount of the period and ts_zje the amount over all dates, which is why interest reads
    // 20|30.
    QStringList statement() {
        buildOperatingStatement(QDate(2025, 3, 1), QDate(2025, 3, 31), business::workRowsKey());
        return listed(connection().select(workRows(business::workRowsKey())), {"ts_note", "ts_dj", "ts_zje"});
    }
};

TEST_F(StatementsTest, TheOperatingStatementOfAPeriodAndOverAllDates) {
    // A document form's staged line of the same operator is neither listed nor deleted.
    exec("insert into jxc_tempspxf (g_sn, ts_note, a_name) values ('G', '暂存', ?)",
         {business::workRowsKey()});
    // The groups add up from their lines: income is 1280 + 20 = 1300 in the period and 1280 + 30 =
    // 1310 overall, and expenses are 800 + 300 + 100 = 1200 in both. The profit is the difference,
    // 100 and 110. The outsourced receipt enters with the full 100 due, not with the 60 paid.
    EXPECT_EQ(statement(),
              (QStringList{"[收入类]|1300|1310", "  销售收入|1280|1280", "  其他收入|20|30", "    利息|20|30",
                           "[支出类]|1200|1200", "  销售成本|800|800", "  其他费用|300|300",
                           "    房租|300|300", "  外发加工费用|100|100", "[总利润]|100|110"}));
    EXPECT_EQ(connection()
                  .select(db::Statement("select count(*) from jxc_tempspxf where ts_note='暂存'"))
                  .textAt(0, 0),
              "1");
    // The lines behind a category row, and none behind a group row.
    EXPECT_EQ(
        listed(connection().select(statementLines("利息", "102101", QDate(2025, 3, 1), QDate(2025, 3, 31))),
               {"lx", "je"}),
        QStringList{"利息|20"});
    EXPECT_TRUE(statementLines("[收入类]", "100", QDate(2025, 3, 1), QDate(2025, 3, 31)).sql.isEmpty());

    exec("delete from jxc_ysyfk where gl_djh like 'WS%'");
    // Without ledger rows behind it, the outsourcing line disappears instead of showing a zero.
    EXPECT_FALSE(statement().join(",").contains("外发加工费用"));
}

TEST_F(StatementsTest, TheBalanceSheetTakesEachPartnersAndAccountsLastBalance) {
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values ('G', '100001', 10, 10, 2.5)");
    exec("insert into jxc_gdzc (zc_bh, zc_mc, zc_rq, zc_je) values ('Z1', '车', '2025-01-01', 5000)");
    // Ten bank accounts keep their name order; an account with no checked row has none.
    for (int i = 1; i <= 10; ++i)
        exec("insert into jxc_xjyh (xj_kmmc, xj_rq, xj_chk, xj_ljje) values (?, '2025-03-01', '1', ?)",
             {QString("银行%1").arg(QChar('A' + i - 1)), i});
    exec("insert into jxc_xjyh (xj_kmmc, xj_rq, xj_chk, xj_ljje) values ('现金', '2025-03-01', '1', 50)");
    // Same account and same day as the row before. The balance of the later row, 70, has to win,
    // neither the 50 nor the sum of 120.
    exec("insert into jxc_xjyh (xj_kmmc, xj_rq, xj_chk, xj_ljje) values ('现金', '2025-03-01', '1', 70)");
    exec("insert into jxc_xjyh (xj_kmmc, xj_rq, xj_chk, xj_ljje) values ('未审', '2025-03-01', '0', 9)");
    ledger("kh", "K", "2025-04-02", 10, 0, 210, "XS", "XS25040210001"); // after the day
    buildBalanceSheet(QDate(2025, 3, 31), business::workRowsKey());
    const QStringList rows =
        listed(connection().select(workRows(business::workRowsKey())), {"g_sn", "ts_note", "ts_zje"});
    // The total adds the asset lines: 25 + 5000 + 70 + 55 + 200 = 5350. Stock is 10 pieces at a
    // cost of 2.5, and the banks hold 1 + 2 + ... + 10 = 55.
    EXPECT_EQ(rows.first(), "100|[资产合计]|5350");
    EXPECT_EQ(rows.mid(1, 4), (QStringList{"101|  库存商品总值|25", "102|  固定资产总值|5000",
                                           "103|  现金|70", "104|  全部银行合计|55"}));
    // The number of an account is padded to three digits, so 104010 follows 104009 even when the
    // codes are compared as text.
    EXPECT_EQ(rows.at(5), "104001|    银行A|1");
    EXPECT_EQ(rows.at(14), "104010|    银行J|10");
    // K still owes 200, because the balance of 210 dates from April, after the day of the sheet.
    // The rows stop here, so the unchecked account 未审 appears nowhere.
    EXPECT_EQ(rows.mid(15),
              (QStringList{"109|  应收款合计|200", "200|[负债合计]|40", "201|  应付款合计|40"}));
}

TEST_F(StatementsTest, ThePartnerListTakesBalancesNotZeroByPrefixAndTheFormShowsItsTabs) {
    // Clearing the balances of the partners already present leaves just the three inserted below
    // in the list.
    exec("update jxc_khxx set kh_lwje = 0");
    exec("update jxc_ghsxx set ghs_lwje = 0");
    exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_lwje, kh_forbid) values ('K', '甲', 'j', 200, 0)");
    exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_lwje, kh_forbid) values ('210', '乙', 'y', 5, 0)");
    exec("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_lwje, ghs_forbid) values ('10P', '丙', 'b', "
         "40, 0)");
    EXPECT_EQ(listed(connection().select(partnerBalances(QString())), {"dwsn", "dwlx"}),
              (QStringList{"10P|供货商", "210|客户", "K|客户"}));
    // The code 210 contains "10" but does not begin with it, so a match anywhere in the code would
    // wrongly return it.
    EXPECT_EQ(listed(connection().select(partnerBalances("10")), {"dwsn"}), QStringList{"10P"});

    // The same operator's statement at another workstation is neither listed nor emptied here.
    const QString elsewhere = business::workRowsKeyOf("admin", "3c3c3c3c-1111-4222-8333-444455556666");
    exec("insert into jxc_tempspxf (g_sn, ts_note, ts_zje, a_name, t_ddh) values ('101', '别处', 9, ?, "
         "'TF_Cwbb')",
         {elsewhere});
    auto* form = ui::FormRegistry::instance().formAs<TF_Cwbb>("TF_Cwbb");
    form->setToday(QDate(2025, 3, 31));
    form->runActivation();
    form->setPeriod(TF_Cwbb::partnersView, QDate(2025, 3, 1), QDate(2025, 3, 31));
    form->tkey->setText("K");
    form->search(TF_Cwbb::partnersView);
    // The last column is what remains unpaid, with the newest document first: 80 - 80 = 0 and 1200
    // - 1000 = 200. That leaves one document once the box is set to those still owing.
    EXPECT_EQ(listed(form->view(TF_Cwbb::partnersView).lowerQuery->data(), {"djh", "wfje"}),
              (QStringList{"XS25031210001|0", "XS25031010001|200"}));
    EXPECT_EQ(form->ysyfmx->text(), "甲");
    form->comGl->setCurrentIndex(1); // owing only
    EXPECT_EQ(form->view(TF_Cwbb::partnersView).lowerQuery->data().recordCount(), 1);

    // Opening a tab runs it over this month.
    form->setCurrentView(TF_Cwbb::statementView);
    EXPECT_EQ(form->periodBegin(TF_Cwbb::statementView), QDate(2025, 3, 1));
    // The ten lines are the same ten that the statement test above lists, now built by opening the
    // tab.
    EXPECT_EQ(form->view(TF_Cwbb::statementView).query->data().recordCount(), 10);
    form->setCurrentView(TF_Cwbb::sheetView);
    EXPECT_EQ(form->zcfzr->text(), "2025-03-31");
    form->setCurrentView(TF_Cwbb::chartsView);
    EXPECT_TRUE(form->chart->showsPie());
    EXPECT_EQ(form->chart->pointCount(), 2); // sales income and interest
    form->xmTreeView->setCurrentRow(2);
    EXPECT_FALSE(form->chart->showsPie());
    EXPECT_EQ(form->chart->pointCount(), 1); // March's profit of this year's months
    form->closeForm();
    // Closing the form empties the work rows under its own key. The row planted under the other
    // workstation's key must still be there, although the operator is the same.
    EXPECT_EQ(connection().select(workRows(business::workRowsKey())).recordCount(), 0);
    EXPECT_EQ(listed(connection().select(workRows(elsewhere)), {"ts_note", "ts_zje"}), QStringList{"别处|9"});
}

// A pie is filled and read as one action: when its rows cannot be read, the work rows stay as
// the run before left them, and the next run draws it.
TEST_F(StatementsTest, APieThatCannotBeReadLeavesTheWorkRowsAsTheyWere) {
    auto* form = ui::FormRegistry::instance().formAs<TF_Cwbb>("TF_Cwbb");
    form->setToday(QDate(2025, 3, 31));
    form->runActivation();
    form->setCurrentView(TF_Cwbb::sheetView);
    const auto sheetRows = [this] {
        return listed(connection().select(workRows(business::workRowsKey())), {"g_sn", "ts_note", "ts_zje"});
    };
    const QStringList sheet = sheetRows();
    ASSERT_FALSE(sheet.isEmpty());
    ASSERT_EQ(sheet.first().section('|', 0, 1), "100|[资产合计]");
    // The observer sees the statements of this connection and throws on the read of the work rows.
    // The statements that fill them pass, so the failure comes after the new rows have been
    // written.
    connection().observeStatements([](const db::Statement& statement) {
        if (statement.sql.startsWith("select g_sn, ts_note") && statement.sql.contains("from jxc_tempspxf"))
            throw std::runtime_error("the work rows cannot be read");
    });
    EXPECT_THROW(form->showChart(0), std::runtime_error);
    // The observer has to go before the next line, since sheetRows reads through the same
    // connection.
    connection().observeStatements({});
    EXPECT_EQ(sheetRows(), sheet);
    form->showChart(0);
    EXPECT_EQ(form->chart->pointCount(), 2);
    // The successful run has replaced the sheet, whose first line was 100, with the rows of the
    // pie.
    EXPECT_EQ(sheetRows().first().section('|', 0, 1), "101|销售收入");
    form->closeForm();
}

} // namespace
