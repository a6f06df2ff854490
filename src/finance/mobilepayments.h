#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace finance {

// The rows of the mobile-wallet payments (jxc_wxfk) as the payment query lists them.

enum class WalletKind { All, Weixin, Alipay };

// "全部", "微信支付", "支付宝支付", in the order of WalletKind.
const QStringList& walletKindCaptions();

// The rows whose local time lies in the period (to the end of its last day), newest first, with
// the amounts in yuan (xsje, thje); a non-empty key keeps the rows whose number or operator
// contains it as typed (no wildcards); Weixin keeps the rows whose trade type names that
// wallet or is empty, Alipay those naming the other one.
db::Statement mobilePaymentList(const QDate& begin, const QDate& end, const QString& key, WalletKind kind);

// Deletes one stored payment in one transaction; no log row is written. The document and its
// receipt are not touched. False when there is no such row. Refused (business::Refusal) for an
// operator without the right of the payment query, tjgl 19.
bool deleteMobilePayment(qint64 id);

} // namespace finance
