#include "till/cashrecords.h"

#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/oplog.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace till {

namespace {

const char* prefixOf(CashMovement movement) {
    return movement == CashMovement::In ? "RK" : "CK";
}

} // namespace

QString nextCashNumber(CashMovement movement) {
    return business::getNextBillNo("jxc_crk", "gl_djh", prefixOf(movement));
}

QString cashAmountRefusal(double amount) {
    return amount > 0 ? QString() : QString("金额必须大于0，请重新输入！");
}

QString recordCash(CashMovement movement, const QString& proposedNumber, double amount,
                   const QString& cashier, const QString& supervisor, const QDateTime& now) {
    db::Transaction tx(schema::database());
    // A record of its own: its number is free only when nothing at all is stored under it (the
    // back office books the same cashier's records in the same sequence).
    const QString number =
        business::takeNumber(business::numberTablesOf(*business::tillDocumentKind(prefixOf(movement))),
                             proposedNumber, now.date().toString("yyyy-MM-dd"), {});
    schema::database().exec(db::Statement("insert into jxc_crk (gl_djh, crk_rq, crk_je, crk_flag, crk_note, "
                                          "a_name, a_name2) values (?, ?, ?, ?, '', "
                                          "?, ?)",
                                          {number, now.toString("yyyy-MM-dd HH:mm:ss"), amount,
                                           movement == CashMovement::In ? "r" : "c", cashier, supervisor}));
    business::writeLog(QString(movement == CashMovement::In ? "入款" : "出款") + number + "，授权柜长：" +
                       supervisor);
    tx.commit();
    return number;
}

} // namespace till
