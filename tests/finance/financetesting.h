#pragma once

#include "business/ledgers.h"
#include "business/ledgertesting.h"
#include "business/session.h"

#include <QString>
#include <QStringList>

#include <ostream>

// Readable values in the failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace finance_testing {

// A fresh database whose cash account 现金 opens with 1,000.00 on 03-01 and has a checked
// deposit of 100.00 on 03-10; the other accounts have no journal rows.
class FinanceTest : public ledger_testing::LedgerDatabaseTest {
protected:
    static constexpr const char* operatorName = "张三";

    void SetUp() override {
        LedgerDatabaseTest::SetUp();
        setPlaces(2, 2);
        business::session().a_name = operatorName;
        exec("delete from jxc_xjyh");
        journalRow("2024-03-01", "QC1", "期初金额", 1000);
        journalRow("2024-03-10", "XJ240310", "现金银行收款", 100);
        business::recalcAccountLedger("现金", "2024-03-01");
    }

    void journalRow(const QString& date, const QString& number, const QString& kind, double amount,
                    const QString& account = "现金") {
        exec("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_ljje, xj_chk, xj_kmmc) "
             "values (?, ?, ?, ?, 0, '1', ?)",
             {date, number, kind, amount, account});
    }

    // The account's journal as "number balance" lines in ledger order.
    QStringList balances(const QString& account = "现金") {
        const db::ResultSet rows = connection().select(db::Statement(
            "select gl_djh, xj_ljje from jxc_xjyh where xj_kmmc = ? order by xj_rq, id", {account}));
        QStringList lines;
        for (int row = 0; row < rows.recordCount(); ++row)
            lines << rows.textAt(row, 0) + " " + QString::number(rows.valueAt(row, 1).toDouble(), 'f', 2);
        return lines;
    }
};

} // namespace finance_testing
