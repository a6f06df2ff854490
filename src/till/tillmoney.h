#pragma once

#include <QString>

namespace till {

// An amount as the till's money columns and boxes show it: the amount places of the settings
// (cs_xsws), no thousands separator, so that the text reads back as the number ("39.90").
// Text that is no number (empty) shows as 0.
QString moneyText(double amount);
QString moneyText(const QString& amount);

} // namespace till
