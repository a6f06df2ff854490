// The statements a check runs find master rows through an index. A document runs several of
// them once per line, so a scan of a master table makes a check cost lines × goods.
#include "business/checksequence.h"
#include "postingtesting.h"

#include <QHash>
#include <QRegularExpression>

namespace {

using ledger_testing::StatementLog;
using posting_testing::PostingTest;

const QStringList masterTables = {"jxc_goods", "jxc_goodsdw", "jxc_ghsxx", "jxc_khxx",
                                  "jxc_ckxx",  "jxc_user",    "jxc_dw"};

class QueryPlans : public PostingTest {
protected:
    static constexpr int lines = 6;

    // The statement with its values taken out: the executions of one statement share it.
    static QString shapeOf(const QString& sql) {
        static const QRegularExpression literals("'(?:[^']|'')*'|\\b\\d+(?:\\.\\d+)?\\b");
        return QString(sql).replace(literals, "?");
    }

    // Whether a plan step reads the table whole: the engine names it "SCAN t" by the statement's
    // alias for it since 3.36, "SCAN TABLE t AS a" before.
    static bool scansTable(const QString& detail, const QString& sql, const QString& table) {
        static const QStringList keywords{"where", "join",  "on",  "left",   "inner", "cross", "order",
                                          "group", "limit", "set", "values", "union", "using", "natural"};
        QStringList names{table};
        const QRegularExpression aliased("\\b" + table + "\\s+(?:as\\s+)?([A-Za-z_]\\w*)",
                                         QRegularExpression::CaseInsensitiveOption);
        for (auto match = aliased.globalMatch(sql); match.hasNext();) {
            const QString alias = match.next().captured(1);
            if (!keywords.contains(alias.toLower())) names << alias;
        }
        for (const QString& name : names)
            if (QRegularExpression("^SCAN (TABLE )?" + name + "( |$)").match(detail).hasMatch()) return true;
        return false;
    }

    // The plan steps that read a master table whole, with the statement they belong to, of the
    // statements run at least once per line.
    QStringList perLineMasterScans(const QStringList& statements) {
        QHash<QString, int> runs;
        for (const QString& sql : statements)
            ++runs[shapeOf(sql)];
        QStringList scans;
        for (const QString& sql : statements) {
            const QString head = sql.trimmed().section(' ', 0, 0).toLower();
            if (head != "select" && head != "update" && head != "delete" && head != "insert") continue;
            if (runs.value(shapeOf(sql)) < lines) continue;
            const db::ResultSet plan = connection().select("explain query plan " + sql);
            for (int row = 0; row < plan.recordCount(); ++row) {
                const QString detail = plan.textAt(row, plan.columnCount() - 1);
                for (const QString& table : masterTables)
                    if (scansTable(detail, sql, table)) scans << detail + " in: " + shapeOf(sql);
            }
        }
        scans.removeDuplicates();
        return scans;
    }
};

TEST_F(QueryPlans, NoPerLineStatementOfACheckScansAMasterTable) {
    SKIP_ON_SERVER("reads the plans of the file engine");
    const QString purchase = "CJ24030510001", sale = "XS24030610001", transfer = "DB24030710001";
    addPurchase({.number = purchase, .due = 40, .paid = 40});
    addSale({.number = sale, .due = 30, .received = 30});
    exec("insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, db_checker, db_chkrq, u_sn, "
         "db_note, a_name) values (?, '100001', '100002', '2024-03-07', 0, '', '', '100001', '', ?)",
         {transfer, operatorName});
    for (int i = 0; i < lines; ++i) {
        const QString goods = QString("P%1").arg(i);
        addGoods(goods, "件" + goods, "个", 1.5);
        addStock(goods, "100001", 50, 50, 1.5);
        addPurchaseLine(purchase, goods, 2, 1, 10, true);
        addSalesLine(sale, goods, 1, 1, 10, 1.5, true);
        exec("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_sj, db_zje, db_zsl, dw_name, a_name) "
             "values (?, ?, 1, 1.5, 0, 1.5, 1, '个', ?)",
             {transfer, goods, operatorName});
    }

    StatementLog log(connection());
    ASSERT_EQ(business::checkBill("CJ", purchase).outcome, business::CheckOutcome::Posted);
    ASSERT_EQ(business::checkBill("XS", sale).outcome, business::CheckOutcome::Posted);
    ASSERT_EQ(business::checkBill("DB", transfer).outcome, business::CheckOutcome::Posted);
    const QStringList statements = log.statements;
    EXPECT_EQ(perLineMasterScans(statements), QStringList());
}

// The check itself: a per-line statement that reads the goods by an unindexed column is caught,
// one that finds them by code is not.
TEST_F(QueryPlans, AScanOfTheGoodsIsCaught) {
    SKIP_ON_SERVER("reads the plans of the file engine");
    QStringList byName, byCode;
    for (int i = 0; i < lines; ++i) {
        byName << QString("select g_sn from jxc_goods where g_name='件%1'").arg(i);
        byCode << QString("select g_name from jxc_goods where g_sn='P%1'").arg(i);
    }
    EXPECT_EQ(perLineMasterScans(byName).size(), 1);
    EXPECT_EQ(perLineMasterScans(byCode), QStringList());
}

} // namespace
