/*
 * Formats amounts as plain text with the configured decimals, falling back to two when cs_xsws
 * lies outside 0 to 6.
 */
#include "till/tillmoney.h"

#include "business/systemparams.h"

namespace till {

QString moneyText(double amount) {
    const int places = business::systemParams().cs_xsws;
    return QString::number(amount, 'f', places >= 0 && places <= 6 ? places : 2);
}

QString moneyText(const QString& amount) {
    return moneyText(amount.trimmed().toDouble());
}

} // namespace till
