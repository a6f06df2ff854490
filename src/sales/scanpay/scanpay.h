#pragma once

#include "business/payrequest.h"

#include <QByteArray>
#include <QString>

namespace net {
struct HttpsOptions;
}

namespace sales {

// Collecting a payment from a customer's mobile wallet through the payment gateway, and
// querying a payment whose outcome the gateway left open. Money moves outside the database
// here, so a payment is recorded paid only on a signed answer that echoes the request, and a
// payment whose outcome is unknown is kept as a pending row of jxc_wxfk until a query resolves
// it. The signing key (cs_key) is used only for signatures: it is never sent, stored or shown.

enum class PayOutcome { NotPaid = 0, Paid = 1, Pending = 2 };

extern const char* const pendingMessage;   // err_msg of a pending row: "需要查询"
extern const char* const paidQueryMessage; // err_msg of a pending row a query found paid

// The MD5 digest of the text's UTF-8 bytes as 32 lower-case hexadecimal digits.
QString md5OfText(const QString& text);

// The gateway's signature of the pairs: those with a value, sorted by name, then key=<key>,
// joined as a query string; its MD5 in upper-case hexadecimal.
QString gatewaySignature(const business::NameValueList& pairs, const QString& key);

// Whole fen of an amount in yuan by the rounding rule (12.34 -> 1234), and back as the shortest
// decimal text of yuan (1 -> "0.01", 1200 -> "12").
qint64 fenOfYuan(double yuan);
QString yuanTextOfFen(qint64 fen);

// The signed requests, in the gateway's field order, empty values left out, sign last.
business::NameValueList micropayRequest(const QString& authCode, const QString& billNo, qint64 fen,
                                        const QString& nonce);
business::NameValueList queryRequest(const QString& billNo, const QString& nonce);
// The body as sent: a UTF-8 byte-order mark, then the XML of the pairs.
QByteArray requestBody(const business::NameValueList& pairs);
extern const char* const requestContentType;

// A reply's root children in document order with their text.
struct GatewayReply {
    bool wellFormed = false;
    business::NameValueList children;
    QString value(const QString& name) const;
};
GatewayReply parseGatewayReply(const QByteArray& body);
// The reply's sign equals the signature of all its other children with text.
bool replySignatureMatches(const GatewayReply& reply, const QString& key);

// "SUCCESS—支付成功" and the other texts of a query's trade_state; empty for an unlisted one.
QString tradeStateText(const QString& state);

// How requests reach the gateway: the certificate store and time-outs (tests trust their own
// authority and shorten the time-outs). The address is the installation's setting.
void setGatewayTransport(const net::HttpsOptions& options);
const net::HttpsOptions& gatewayTransport();

// Posts a request body to the gateway and returns the reply. Raises net::NetError.
QByteArray postData(const QByteArray& body);

// What one payment or query came to, for the dialog to show.
struct PayResult {
    // A refusal of the entry: shown in "系统提示", nothing was sent.
    QString refusal;
    // "错误提示: " and the transport's error when the post failed.
    QString postError;
    // The reply as text, for "返回信息：".
    QString replyText;
    // The result of the reply, shown in "系统提示".
    QString message;
    PayOutcome outcome = PayOutcome::NotPaid;
    // The paid amount in yuan when paid.
    QString paidAmount;
};

// The request a reply answers.
struct PayRequestContext {
    QString flag; // "fk" a payment, "fkcx" a query
    QString authCode;
    QString billNo;
    qint64 fen = 0;
};

// A payment with the scanned code for the number and amount of the dialog (btnFkClick).
PayResult payByCode(const QString& authCode, const QString& billNo, const QString& amount);
// A query of the number's payment (btnFkcxClick).
PayResult queryPayment(const QString& billNo);
// Evaluates a reply and records what it proves; one transaction for the row it writes.
PayResult getFkParsed(const QByteArray& reply, const PayRequestContext& request);

// Whether the number has a payment that is still to be queried.
bool hasPendingPayment(const QString& billNo);

} // namespace sales
