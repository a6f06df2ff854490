#include "business/ledgers.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "finance/cashjournal.h"
#include "finance/invoices.h"
#include "finance/statements.h"
#include "financetesting.h"
#include "support/servicestesting.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace finance;

void add(const QString& sql, const QVariantList& values) {
    schema::database().exec(db::Statement(sql, values));
}

// The recomputes of the statements, the cash journal and the invoice ledgers, and the summary of
// the statements, on the settings the program ships with.
class RepairsTest : public testing_support::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        business::loadSystemParams();
    }
    // Every row of the statement as the list shows it: the columns joined by blanks, amounts to
    // two places.
    QStringList rows(const db::Statement& statement) {
        const db::ResultSet found = connection().select(statement);
        QStringList lines;
        for (int row = 0; row < found.recordCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < found.columnCount(); ++column) {
                const QVariant value = found.valueAt(row, column);
                const bool number = value.typeId() == QMetaType::Double ||
                                    value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int;
                cells << (number ? QString::number(value.toDouble(), 'f', 2) : found.textAt(row, column));
            }
            lines << cells.join(" ");
        }
        return lines;
    }
};

// Each ledger: how a row is written, which balance column it keeps, the rows to compare and the
// repair its dialog runs.
struct RepairCase {
    const char* name;
    const char* table;
    const char* balance;
    std::function<void(const QString& number, const QString& date, double amount)> add;
    std::function<void(const QString& date)> post;   // the recompute a posting runs
    std::function<void(const QString& date)> repair; // the dialog's
    const char* shown;                               // the rows compared, whole
    const char* partnerBalance;                      // what the partner keeps, if anything
};

void PrintTo(const RepairCase& c, std::ostream* out) {
    *out << c.name;
}

class RepairTable : public RepairsTest, public testing::WithParamInterface<RepairCase> {};

// A broken balance inside the chain is rewritten even when the first and the last row agree with
// the movements between them; so are two errors that cancel out.
TEST_P(RepairTable, TheRecomputeDialogRewritesEveryRowFromItsDate) {
    const RepairCase& c = GetParam();
    c.add("R1", "2024-01-05", 100);
    c.add("R2", "2024-01-10", 50);
    c.add("R3", "2024-01-15", 30);
    c.post("2024-01-01");
    const QStringList chained = rows(db::Statement(c.shown));
    // The cash account also holds its opening row of the day the database was made.
    ASSERT_GE(chained.size(), 3);
    ASSERT_TRUE(chained.last().endsWith(" 180.00")) << chained.last().toStdString();

    const QString set = QString("update %1 set %2 = ? where gl_djh = ?").arg(c.table, c.balance);
    for (const QList<QPair<QString, double>>& broken :
         {QList<QPair<QString, double>>{{"R2", 999}},
          QList<QPair<QString, double>>{{"R1", 120}, {"R2", 140}, {"R3", 200}}}) {
        for (const auto& [number, balance] : broken)
            exec(set, {balance, number});
        c.repair("2024-01-01");
        EXPECT_EQ(rows(db::Statement(c.shown)), chained);
        if (*c.partnerBalance) {
            EXPECT_EQ(value(c.partnerBalance), "180");
        }
    }
    // The balance before the start date is where the repair starts from.
    exec(set, {999, "R2"});
    c.repair("2024-01-12");
    EXPECT_EQ(rows(db::Statement(c.shown)).value(1), chained[1].chopped(6) + "999.00");
    EXPECT_TRUE(rows(db::Statement(c.shown)).value(2).endsWith(" 1029.00"));
}

INSTANTIATE_TEST_SUITE_P(
    Ledgers, RepairTable,
    testing::Values(
        RepairCase{
            "Receivables", "jxc_ysyfk", "k_ljje",
            [](const QString& number, const QString& date, double amount) {
                add("insert into jxc_ysyfk (gl_djh, k_rq, k_ghskh, k_type, k_djlx, k_djtxt, k_qcje, k_yfje, "
                    "k_sfje, k_yhje, k_flag, u_sn) values (?, ?, '100001', 'kh', 'YS', '增加应收款', 0, ?, "
                    "0, "
                    "0, 1, '100001')",
                    {number, date, amount});
            },
            [](const QString& date) { business::recalcLedger("100001", "kh", date); },
            [](const QString& date) { recalcStatement(StatementSide{true}, QString(), date); },
            "select gl_djh, k_rq, k_ghskh, k_qcje, k_yfje, k_sfje, k_ljje from jxc_ysyfk where k_type = 'kh' "
            "order by k_rq, id",
            "select kh_lwje from jxc_khxx where kh_sn = '100001'"},
        RepairCase{
            "Payables", "jxc_ysyfk", "k_ljje",
            [](const QString& number, const QString& date, double amount) {
                add("insert into jxc_ysyfk (gl_djh, k_rq, k_ghskh, k_type, k_djlx, k_djtxt, k_qcje, k_yfje, "
                    "k_sfje, k_yhje, k_flag, u_sn) values (?, ?, '100001', 'ghs', 'YF', '增加应付款', 0, ?, "
                    "0, "
                    "0, 1, '100001')",
                    {number, date, amount});
            },
            [](const QString& date) { business::recalcLedger("100001", "ghs", date); },
            [](const QString& date) { recalcStatement(StatementSide{false}, "100001", date); },
            "select gl_djh, k_rq, k_ghskh, k_qcje, k_yfje, k_sfje, k_ljje from jxc_ysyfk where k_type = "
            "'ghs' "
            "order by k_rq, id",
            "select ghs_lwje from jxc_ghsxx where ghs_sn = '100001'"},
        RepairCase{
            "CashJournal", "jxc_xjyh", "xj_ljje",
            [](const QString& number, const QString& date, double amount) {
                add("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_ljje, xj_chk, xj_kmmc) values "
                    "(?, "
                    "?, '现金银行收款', ?, 0, '1', '现金')",
                    {date, number, amount});
            },
            [](const QString& date) { business::recalcAccountLedger("现金", date); },
            [](const QString& date) { recalcAccounts(QString(), date); },
            "select gl_djh, xj_rq, xj_je, xj_chk, xj_kmmc, xj_ljje from jxc_xjyh where xj_kmmc = '现金' "
            "order by xj_rq, id",
            ""},
        RepairCase{
            "PurchaseInvoices", "jxc_fpdjb", "fp_ljje",
            [](const QString& number, const QString& date, double amount) {
                add("insert into jxc_fpdjb (gl_djh, fp_rq, fp_yfje, fp_kpje, fp_sfje, fp_qcje, fp_ljje, "
                    "fp_flag, fp_type, fp_djlx, fp_djtxt, fp_ghskh, fp_check) values (?, ?, ?, 0, 0, 0, 0, "
                    "1, "
                    "'ghs', 'CJ', '采购进货单', '100001', 1)",
                    {number, date, amount});
            },
            [](const QString& date) { business::recalcInvoiceLedger("100001", "ghs", date); },
            [](const QString& date) { recomputeInvoices(purchaseInvoices(), QString(), date); },
            "select gl_djh, fp_rq, fp_ghskh, fp_yfje, fp_kpje, fp_check, fp_ljje from jxc_fpdjb order by "
            "fp_rq, id",
            ""},
        RepairCase{
            "SalesInvoices", "jxc_fpdjb", "fp_ljje",
            [](const QString& number, const QString& date, double amount) {
                add("insert into jxc_fpdjb (gl_djh, fp_rq, fp_yfje, fp_kpje, fp_sfje, fp_qcje, fp_ljje, "
                    "fp_flag, fp_type, fp_djlx, fp_djtxt, fp_ghskh, fp_check) values (?, ?, ?, 0, 0, 0, 0, "
                    "1, "
                    "'kh', 'XS', '商品销售单', '100001', 1)",
                    {number, date, amount});
            },
            [](const QString& date) { business::recalcInvoiceLedger("100001", "kh", date); },
            [](const QString& date) { recomputeInvoices(salesInvoices(), "100001", date); },
            "select gl_djh, fp_rq, fp_ghskh, fp_yfje, fp_kpje, fp_check, fp_ljje from jxc_fpdjb order by "
            "fp_rq, id",
            ""}),
    [](const testing::TestParamInfo<RepairCase>& info) { return std::string(info.param.name); });

// "所有客户": a customer whose rows all lie before the period shows in the summary as in the
// detail, whichever warehouse it is bound to, for an operator no warehouse lists, while the
// binding is off (as shipped); with the binding on, neither lists it for that operator.
TEST_F(RepairsTest, TheSummaryOfAllCustomersListsTheCustomersTheDetailLists) {
    exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_tele, kh_address, kh_forbid, ck_sn) values "
         "('200003', 'B', 'B', '5550', '北街', 0, '100001')");
    exec("insert into jxc_ysyfk (gl_djh, k_rq, k_ghskh, k_type, k_djlx, k_djtxt, k_qcje, k_yfje, k_sfje, "
         "k_yhje, "
         "k_flag, u_sn) values ('YS24021010001', '2024-02-10', '200003', 'kh', 'YS', '增加应收款', 0, 70, 0, "
         "0, 1, "
         "'100001')");
    business::recalcLedger("200003", "kh", "2024-01-01");
    logIn("100009", "clerk", "100002"); // no warehouse lists 100009
    StatementFilter filter;
    filter.begin = QDate(2024, 3, 1);
    filter.end = QDate(2024, 3, 31);
    const StatementFilter detail = filter;
    filter.allPartners = true;
    const StatementSide customers{true};
    auto summaryRows = [&] {
        return rows(
            db::Statement("select k_ghskh, kh_name, kh_tele, kh_address, qcje, yfje, sfje, wfje from (" +
                              statementSummary(customers, filter).sql + ") s",
                          statementSummary(customers, filter).values));
    };
    auto detailRows = [&] {
        return rows(db::Statement(
            "select k_ghskh, kh_name, kh_tele, kh_address, k_qcje, k_yfje, k_sfje, k_ljje from (" +
                statementDetail(customers, detail).sql + ") d",
            statementDetail(customers, detail).values));
    };
    EXPECT_EQ(detailRows(), QStringList{"200003 B 5550 北街 70.00 0.00 0.00 70.00"});
    EXPECT_EQ(summaryRows(), detailRows());

    exec("update jxc_xtcs set cs_shtc = 1");
    business::loadSystemParams();
    EXPECT_EQ(detailRows(), QStringList{});
    EXPECT_EQ(summaryRows(), QStringList{});
    exec("update jxc_ckxx set ck_asn = '100001,100009,' where ck_sn = '100001'");
    EXPECT_EQ(summaryRows(), QStringList{"200003 B 5550 北街 70.00 0.00 0.00 70.00"});
    EXPECT_EQ(summaryRows(), detailRows());
}

} // namespace
