/*
 * Numbers, checks and writes the cash-in and cash-out records of jxc_crk. A caller previews a
 * number, has the amount checked and asks the question; addCashRecord then checks the amount again
 * and takes the number in the same transaction as the insert, so the number it returns may differ
 * from the previewed one.
 */
#include "statistics/tillcash.h"

#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/refusal.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

#include <QDate>

namespace statistics {

QString nextCashRecordNumber(CashFlow flow) {
    return business::getNextBillNo("jxc_crk", "gl_djh", flow == CashFlow::In ? "RK" : "CK");
}

QString cashAmountRefusal(double amount) {
    if (amount == 0) return QStringLiteral("金额不能为0，请重新输入！");
    if (amount < 0) return QStringLiteral("金额不能小于0，请重新输入！");
    return QString();
}

QString cashRecordQuestion(CashFlow flow, const QString& number) {
    return flow == CashFlow::In ? QString("您确认生成入款单吗 %1？").arg(number)
                                : QString("您确认生成出款单 %1 吗？").arg(number);
}

QString addCashRecord(CashFlow flow, const QString& number, double amount, const QString& cashier) {
    const QString refusal = cashAmountRefusal(amount);
    if (!refusal.isEmpty()) throw business::Refusal(refusal);
    db::Transaction tx(schema::database());
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const QString taken = business::takeNumber(
        business::numberTablesOf(*business::tillDocumentKind(flow == CashFlow::In ? "RK" : "CK")), number,
        today, {});
    // crk_je is positive for both flows and only crk_flag tells them apart, so any sum over the
    // table has to split by the flag.
    schema::database().exec(db::Statement(
        "insert into jxc_crk (gl_djh, crk_rq, crk_flag, crk_je, crk_note, a_name) values (?, ?, ?, ?, '', ?)",
        {taken, today, flow == CashFlow::In ? "r" : "c", amount, cashier}));
    tx.commit();
    return taken;
}

} // namespace statistics
