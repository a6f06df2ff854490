/*
 * Turns an amount and the texts around it into name and value pairs for a printed money voucher.
 * expenseVoucher reads a stored row and hands it to voucherVariables, which adds the amount in
 * Chinese words and the digit cells.
 */
#include "finance/voucher.h"

#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "platform/db/valuetext.h"
#include "schema/datamodule.h"

#include <cmath>

namespace finance {

namespace {

const char* const cellNames[] = {"fen", "jiao",   "yuan",   "shi",     "bai", "qian",
                                 "wan", "shiwan", "baiwan", "qianwan", "yi",  "shiyi"};
constexpr int cellCount = 12;

} // namespace

// "#.00": two decimals and no leading zero before the point.
QString voucherAmountText(double amount) {
    // 0.5 becomes ".50" and -0.5 becomes "-.50", while 12.3 stays "12.30". At least three
    // characters remain, which voucherDigits relies on when it cuts the point and decimals off.
    QString text = QString::number(amount, 'f', 2);
    if (text.startsWith("0.")) text.remove(0, 1);
    if (text.startsWith("-0.")) text.remove(1, 1);
    return text;
}

QList<QPair<QString, QString>> voucherDigits(double amount) {
    QString cells[cellCount];
    QString text = voucherAmountText(amount);
    cells[0] = text.right(1);
    cells[1] = text.mid(text.size() - 2, 1);
    text.chop(3);
    for (int cell = 2; cell < cellCount && !text.isEmpty(); ++cell) {
        cells[cell] = text.right(1);
        text.chop(1);
        // Each further digit overwrites this sign, so it survives only above the last one. For
        // 1234.50, qian holds 1 and wan holds the sign; for .50 the loop does not run and no sign
        // is set.
        if (cell + 1 < cellCount) cells[cell + 1] = "￥";
    }
    QList<QPair<QString, QString>> digits;
    for (int cell = 0; cell < cellCount; ++cell)
        digits.append({cellNames[cell], cells[cell]});
    return digits;
}

QList<QPair<QString, QString>> voucherVariables(const VoucherFields& fields) {
    const QString amountText = db::valueText(QVariant(std::round(fields.amount * 100) / 100));
    QList<QPair<QString, QString>> variables{
        {"bTitle", fields.title},
        {"aname", fields.operatorName},
        {"uname", fields.handlerName},
        {"fymc", fields.kindText},
        {"fkfs", fields.account},
        {"pnote", fields.note},
        {"rq", fields.date},
        {"gldjh", fields.number},
        {"sf", business::moneyToChinese(amountText)},
    };
    for (const auto& digit : voucherDigits(fields.amount))
        variables.append({digit.first, digit.second});
    return variables;
}

QList<QPair<QString, QString>> expenseVoucher(qint64 id) {
    const db::ResultSet rows = schema::database().select(db::Statement(
        "select y.gl_djh, y.fy_rq, y.fy_je, y.fy_sc, y.fy_lx, y.fy_kmmc, y.fy_note, y.a_name, u.u_name "
        "from jxc_yyfy y left join jxc_user u on u.u_sn = y.u_sn where y.id = ?",
        {id}));
    if (rows.isEmpty()) return {};
    const bool income = rows.textAt(0, 3) == "收入";
    const double stored = rows.valueAt(0, 2).toDouble();
    // The values follow the member order of VoucherFields. Rows other than income have their sign
    // turned, so a stored -80 prints as 80.00.
    return voucherVariables({business::systemParams().c_jc + (income ? "收款单" : "付款单"),
                             rows.textAt(0, 7), rows.textAt(0, 8), rows.textAt(0, 4), rows.textAt(0, 5),
                             rows.textAt(0, 6), rows.textAt(0, 1), rows.textAt(0, 0),
                             income ? stored : -stored});
}

} // namespace finance
