/*
 * Takes payments by scanned code through an HTTPS gateway and records them in jxc_wxfk. payByCode
 * and queryPayment each build a signed XML request, post it and pass the reply to getFkParsed,
 * which verifies it before one of two evaluators reads the result. When a payment's outcome is
 * unknown, a row whose err_msg holds the pending text is written under the document number, and a
 * later query settles that row as paid or not paid. Amounts are sent and stored as whole fen.
 * Merchant number and key come from the system parameters, the gateway's address from the install
 * settings.
 */
#include "sales/scanpay/scanpay.h"

#include "business/rounding.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "platform/net/https.h"
#include "platform/net/neterror.h"
#include "platform/os/installsettings.h"
#include "schema/datamodule.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

namespace sales {

using business::NameValue;
using business::NameValueList;

// This text is also the marker in err_msg by which pending rows are found. Changing it would leave
// rows already stored with the old text unrecognised.
const char* const pendingMessage = "需要查询";
// Written to err_msg when a query finds a payment made. It has to differ from the pending text,
// since that difference is what ends the pending state.
const char* const paidQueryMessage = "支付成功";
const char* const requestContentType = "text/xml; charset=UTF-8";

namespace {

const char* const notConfiguredRefusal = "微信支付宝参数未设置，不能付款！";
// The UTF-8 byte order mark, put in front of each request body and stripped from the reply text
// kept for display.
const QByteArray byteOrderMark("\xEF\xBB\xBF");

QString now() {
    return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
}

// Empty values are neither sent nor signed. Requests and signature both go through this, so that
// the two always agree on which pairs count.
NameValueList withoutEmptyValues(const NameValueList& pairs) {
    NameValueList kept;
    for (const NameValue& pair : pairs)
        if (!pair.second.isEmpty()) kept << pair;
    return kept;
}

// The signature is computed over the kept pairs before it is added itself. The key enters the
// signature only and is not among the pairs sent.
NameValueList signedPairs(const NameValueList& pairs) {
    NameValueList kept = withoutEmptyValues(pairs);
    kept << NameValue("sign", gatewaySignature(kept, business::systemParams().cs_key));
    return kept;
}

QString failureText(const PayRequestContext& request) {
    return request.flag == "fkcx" ? "查询失败" : "支付失败";
}

// An id of 0 means that no pending row exists; the other members are then empty as well.
struct PendingRow {
    qint64 id = 0;
    QString authCode;
    qint64 fen = 0;
};

// Takes the newest row of the number that still carries the pending text. The fee is read as a
// floating-point number and rounded back to whole fen.
PendingRow pendingRowOf(const QString& billNo) {
    PendingRow row;
    const db::ResultSet rows = schema::database().select(
        db::Statement("select id, auth_code, total_fee from jxc_wxfk where gl_djh = ? and err_msg = ? "
                      "order by id desc limit 1",
                      {billNo, QString(pendingMessage)}));
    if (rows.isEmpty()) return row;
    row.id = rows.value("id").toLongLong();
    row.authCode = rows.text("auth_code");
    row.fen = std::llround(rows.number("total_fee"));
    return row;
}

// One pending row per number: a second unknown outcome of the same number is the same trade.
void writePendingRow(const PayRequestContext& request, const GatewayReply& reply) {
    // Looks for an existing row and writes inside one transaction, so the decision between update
    // and insert rests on the same state. With an empty reply, as after a failed post, the
    // gateway's columns are simply left empty.
    const business::Session& session = business::session();
    db::Transaction tx(schema::database());
    const PendingRow existing = pendingRowOf(request.billNo);
    // One list serves both statements, so the update and the insert must name their columns in
    // this same order. The update adds the row's id as its last value.
    const QVariantList values{request.authCode,
                              request.billNo,
                              request.billNo,
                              request.fen,
                              QString(pendingMessage),
                              reply.value("trade_type"),
                              reply.value("transaction_id"),
                              reply.value("out_transaction_id"),
                              reply.value("time_end"),
                              session.localIp,
                              business::systemParams().cs_mchid,
                              session.payOrigin,
                              now(),
                              session.a_name};
    if (existing.id) {
        QVariantList update = values;
        update << existing.id;
        schema::execSQL(db::Statement(
            "update jxc_wxfk set auth_code = ?, gl_djh = ?, out_trade_no = ?, total_fee = ?, "
            "err_msg = ?, trade_type = ?, transaction_id = ?, out_transaction_id = ?, time_end = ?, "
            "mch_create_ip = ?, mch_id = ?, wx_flag = ?, wx_time = ?, a_name = ? where id = ?",
            update));
    } else {
        schema::execSQL(db::Statement(
            "insert into jxc_wxfk (auth_code, gl_djh, out_trade_no, total_fee, err_msg, trade_type, "
            "transaction_id, out_transaction_id, time_end, mch_create_ip, mch_id, wx_flag, wx_time, "
            "a_name) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            values));
    }
    tx.commit();
}

// The document number is taken from the reply, which is sound only because the caller has already
// compared it with the request.
void writePaidRow(const PayRequestContext& request, const GatewayReply& reply) {
    const business::Session& session = business::session();
    db::Transaction tx(schema::database());
    schema::execSQL(db::Statement(
        "insert into jxc_wxfk (auth_code, out_trade_no, gl_djh, total_fee, mch_create_ip, service, "
        "err_code, err_msg, trade_type, transaction_id, out_transaction_id, time_end, mch_id, "
        "wx_flag, wx_time, a_name) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {request.authCode, reply.value("out_trade_no"), reply.value("out_trade_no"), request.fen,
         session.localIp, reply.value("service"), reply.value("err_code"), reply.value("err_msg"),
         reply.value("trade_type"), reply.value("transaction_id"), reply.value("out_transaction_id"),
         reply.value("time_end"), business::systemParams().cs_mchid, session.payOrigin, now(),
         session.a_name}));
    tx.commit();
}

// A query found the number paid: its pending row takes the gateway's data, or, with none, a
// paid row is appended unless the gateway's order is recorded already.
void resolvePaid(const QString& billNo, const GatewayReply& reply, qint64 fen) {
    const business::Session& session = business::session();
    db::Transaction tx(schema::database());
    const PendingRow pending = pendingRowOf(billNo);
    if (pending.id) {
        // The update leaves the auth code and the document number of the pending row as they were,
        // and takes the fee the gateway reports. The new err_msg ends the pending state.
        schema::execSQL(
            db::Statement("update jxc_wxfk set err_msg = ?, total_fee = ?, err_code = ?, trade_type = ?, "
                          "transaction_id = ?, out_transaction_id = ?, time_end = ? where id = ?",
                          {QString(paidQueryMessage), fen, reply.value("err_code"), reply.value("trade_type"),
                           reply.value("transaction_id"), reply.value("out_transaction_id"),
                           reply.value("time_end"), pending.id}));
    } else {
        const QString order = reply.value("transaction_id");
        // Asking again about a trade that is already recorded must not add a second row. Pending
        // rows are excluded from the test because they are no proof of payment.
        const bool recorded =
            !order.isEmpty() &&
            !schema::getValue(db::Statement("select id from jxc_wxfk where out_trade_no = ? and "
                                            "transaction_id = ? and err_msg <> ?",
                                            {billNo, order, QString(pendingMessage)}))
                 .isEmpty();
        if (!recorded)
            schema::execSQL(db::Statement(
                "insert into jxc_wxfk (out_trade_no, gl_djh, total_fee, mch_create_ip, service, "
                "err_code, err_msg, trade_type, transaction_id, out_transaction_id, time_end, "
                "mch_id, wx_flag, wx_time, a_name) "
                "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {billNo, billNo, fen, session.localIp, reply.value("service"), reply.value("err_code"),
                 QString(paidQueryMessage), reply.value("trade_type"), order,
                 reply.value("out_transaction_id"), reply.value("time_end"),
                 business::systemParams().cs_mchid, session.payOrigin, now(), session.a_name}));
    }
    tx.commit();
}

// Replacing the pending text with the state's text is what closes the row. Without a pending row
// nothing is written.
void resolveNotPaid(const QString& billNo, const QString& stateText) {
    db::Transaction tx(schema::database());
    const PendingRow pending = pendingRowOf(billNo);
    if (pending.id)
        schema::execSQL(
            db::Statement("update jxc_wxfk set err_msg = ? where id = ?", {stateText, pending.id}));
    tx.commit();
}

// Used when an answer settles nothing: the outcome then depends only on whether a pending row is
// still open.
PayOutcome openOutcome(const QString& billNo) {
    return hasPendingPayment(billNo) ? PayOutcome::Pending : PayOutcome::NotPaid;
}

// All three settings are needed: the address to post to, the merchant number and the key to sign
// with.
bool configured() {
    const business::SystemParams& params = business::systemParams();
    return !os::InstallSettings::paymentGateway().isEmpty() && !params.cs_mchid.isEmpty() &&
           !params.cs_key.isEmpty();
}

QString replyTextOf(const QByteArray& reply) {
    return QString::fromUtf8(reply.startsWith(byteOrderMark) ? reply.mid(byteOrderMark.size()) : reply);
}

// Sends the request; a failed post leaves the reply empty and says why in postError.
QByteArray send(const NameValueList& pairs, PayResult& result, bool& unknownOutcome) {
    unknownOutcome = false;
    try {
        const QByteArray reply = postData(requestBody(pairs));
        // The text goes into the result for display, while the caller parses the raw bytes that
        // are returned.
        result.replyText = replyTextOf(reply);
        return reply;
    } catch (const net::NetError& error) {
        result.postError = "错误提示: " + error.message();
        // Once the request is out, only a refusal by the gateway itself proves it was not taken.
        unknownOutcome = error.requestSent() && error.kind() != net::NetError::Kind::Rejected;
        return QByteArray();
    }
}

// Sorts a verified query answer into paid, finally not paid or still open. Only the first two
// change the table; the rest report whether a pending row exists.
PayResult evaluateQueryAnswer(const GatewayReply& reply, const PayRequestContext& request) {
    PayResult result;
    const QString state = reply.value("trade_state");
    const QString fee = reply.value("total_fee");
    // A valid signature shows who sent the answer, not which trade it is about, so the document
    // and merchant numbers must match as well.
    const bool echoes = reply.value("out_trade_no") == request.billNo &&
                        reply.value("mch_id") == business::systemParams().cs_mchid;
    if (state.isEmpty() || !echoes) {
        result.message = failureText(request);
        result.outcome = openOutcome(request.billNo);
        return result;
    }
    result.message = tradeStateText(state) + " 付款金额：" + fee + " 分";
    if (state == "SUCCESS") {
        bool isNumber = false;
        // The amount recorded as paid comes from this field, so a success without a positive whole
        // number is not accepted and the payment stays open.
        const qint64 fen = fee.toLongLong(&isNumber);
        if (!isNumber || fen <= 0) {
            result.message = failureText(request);
            result.outcome = openOutcome(request.billNo);
            return result;
        }
        resolvePaid(request.billNo, reply, fen);
        result.outcome = PayOutcome::Paid;
        result.paidAmount = yuanTextOfFen(fen);
    } else if (state == "CLOSED" || state == "REVOKED" || state == "PAYERROR") {
        resolveNotPaid(request.billNo, tradeStateText(state));
        result.outcome = PayOutcome::NotPaid;
    } else {
        result.outcome = openOutcome(request.billNo);
    }
    return result;
}

// Accepts a payment only when the reply repeats the request's number, fee and merchant. Anything
// else is left to a later query rather than counted as paid or as failed.
PayResult evaluatePaymentAnswer(const GatewayReply& reply, const PayRequestContext& request) {
    PayResult result;
    const QString state = reply.value("trade_state");
    if (!state.isEmpty()) {
        // A payment answered like a query: its text is shown and it proves no payment.
        result.message = tradeStateText(state) + " 付款金额：" + reply.value("total_fee") + " 分";
        return result;
    }
    const QString payResult = reply.value("pay_result");
    // The fee is compared as text: 1250 fen must come back exactly as "1250". A missing pay_result
    // is accepted like "0".
    const bool echoes = reply.value("out_trade_no") == request.billNo &&
                        reply.value("total_fee") == QString::number(request.fen) &&
                        reply.value("mch_id") == business::systemParams().cs_mchid &&
                        (payResult.isEmpty() || payResult == "0");
    if (!echoes) {
        // Signed but not this request's payment: the query decides.
        writePendingRow(request, reply);
        result.message = pendingMessage;
        result.outcome = PayOutcome::Pending;
        return result;
    }
    writePaidRow(request, reply);
    result.message = "支付成功";
    result.outcome = PayOutcome::Paid;
    result.paidAmount = yuanTextOfFen(request.fen);
    return result;
}

// One set of options for the whole program, created on first use. It is returned by reference so
// that the setter below can replace it for later posts.
net::HttpsOptions& transport() {
    static net::HttpsOptions options;
    return options;
}

} // namespace

// Hashes the UTF-8 bytes, so Chinese text in a value gives the same result whatever the system's
// own encoding. The digest is returned in lower-case hex.
QString md5OfText(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// The pairs are sorted by name and the key is added after sorting, so it comes last whatever the
// other names are. Pairs b and a with an empty c are hashed in the order a, b, key. Since the sort
// happens here, callers may list pairs in any order.
QString gatewaySignature(const NameValueList& pairs, const QString& key) {
    NameValueList sorted = withoutEmptyValues(pairs);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const NameValue& a, const NameValue& b) { return a.first < b.first; });
    sorted << NameValue("key", key);
    return md5OfText(business::joinQueryString(sorted)).toUpper();
}

// Rounds instead of cutting off, because 19.99 times 100 comes out slightly below 1999 in binary
// floating point and would otherwise lose a fen.
qint64 fenOfYuan(double yuan) {
    return std::llround(business::roundTo(yuan, 2) * 100.0);
}

// 1250 gives "12.5", 1205 gives "12.05" and 1200 gives "12". The padding to two digits keeps 5 fen
// from reading as 50. The sign is handled apart because -50 divided by 100 is 0 and would lose it,
// where "-0.5" is wanted.
QString yuanTextOfFen(qint64 fen) {
    const qint64 magnitude = fen < 0 ? -fen : fen;
    QString text = QString::number(magnitude / 100);
    if (const qint64 cents = magnitude % 100) {
        text += "." + QString::number(cents).rightJustified(2, '0');
        while (text.endsWith('0'))
            text.chop(1);
    }
    return fen < 0 ? "-" + text : text;
}

// The document number is sent as the trade number, which is how a later query finds the same
// trade. The fee must already be in fen.
NameValueList micropayRequest(const QString& authCode, const QString& billNo, qint64 fen,
                              const QString& nonce) {
    return signedPairs({{"auth_code", authCode},
                        {"mch_id", business::systemParams().cs_mchid},
                        {"nonce_str", nonce},
                        {"body", business::systemParams().c_jc},
                        {"out_trade_no", billNo},
                        {"total_fee", QString::number(fen)},
                        {"service", "unified.trade.micropay"},
                        {"mch_create_ip", business::session().localIp}});
}

NameValueList queryRequest(const QString& billNo, const QString& nonce) {
    return signedPairs({{"mch_id", business::systemParams().cs_mchid},
                        {"nonce_str", nonce},
                        {"out_trade_no", billNo},
                        {"service", "unified.trade.query"}});
}

QByteArray requestBody(const NameValueList& pairs) {
    return byteOrderMark + business::buildXmlRequest(pairs).toUtf8();
}

// Returns the first child of that name. A missing child and an empty one look the same to callers,
// who test for an empty text.
QString GatewayReply::value(const QString& name) const {
    for (const NameValue& child : children)
        if (child.first == name) return child.second;
    return QString();
}

// Takes the direct children of the root as a flat list, in document order, whatever the root is
// called.
GatewayReply parseGatewayReply(const QByteArray& body) {
    GatewayReply reply;
    QXmlStreamReader reader(body);
    if (!reader.readNextStartElement()) return reply;
    while (reader.readNextStartElement()) {
        const QString name = reader.name().toString();
        reply.children << NameValue(name, reader.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    // The reader runs on to the end because an error behind the last child would otherwise go
    // unnoticed.
    while (!reader.atEnd())
        reader.readNext();
    reply.wellFormed = !reader.hasError();
    // Values read before an error are dropped, so a reply that was cut off cannot be used in part.
    if (!reply.wellFormed) reply.children.clear();
    return reply;
}

// Signs the other children with the own key and compares the results; a reply without a signature
// fails. The case of the hex digits does not matter.
bool replySignatureMatches(const GatewayReply& reply, const QString& key) {
    const QString sign = reply.value("sign");
    if (sign.isEmpty()) return false;
    NameValueList others;
    for (const NameValue& child : reply.children)
        if (child.first != "sign") others << child;
    return gatewaySignature(others, key).compare(sign, Qt::CaseInsensitive) == 0;
}

// An unlisted state gives an empty text. The states that close a pending row need an entry here,
// as this text is stored in its err_msg.
QString tradeStateText(const QString& state) {
    static const QHash<QString, QString> texts{
        {"SUCCESS", "SUCCESS—支付成功"},
        {"REFUND", "REFUND—转入退款"},
        {"NOTPAY", "NOTPAY—未支付"},
        {"CLOSED", "CLOSED—已关闭"},
        {"REVOKED", "REVOKED—已冲正"},
        {"USERPAYING", "USERPAYING—用户支付中"},
        {"PAYERROR", "PAYERROR—支付失败(其他原因，如银行返回失败)"},
    };
    return texts.value(state);
}

void setGatewayTransport(const net::HttpsOptions& options) {
    transport() = options;
}

const net::HttpsOptions& gatewayTransport() {
    return transport();
}

QByteArray postData(const QByteArray& body) {
    return net::httpsPost(os::InstallSettings::paymentGateway(), body, requestContentType, transport());
}

// Tells whether the number still has a payment of unknown outcome, going by the database, so the
// answer survives a restart.
bool hasPendingPayment(const QString& billNo) {
    return pendingRowOf(billNo).id != 0;
}

// Nothing from the reply is shown or stored until it is well formed, has status "0" and carries a
// matching signature. A result_code of "0" then goes to the evaluator for the request's flag,
// where "fkcx" marks a query.
PayResult getFkParsed(const QByteArray& replyBody, const PayRequestContext& request) {
    const GatewayReply reply = parseGatewayReply(replyBody);
    const bool verified = reply.wellFormed && reply.value("status") == "0" &&
                          replySignatureMatches(reply, business::systemParams().cs_key);
    const bool isQuery = request.flag == "fkcx";
    if (!verified) {
        PayResult result;
        result.message = failureText(request);
        result.outcome = isQuery ? openOutcome(request.billNo) : PayOutcome::NotPaid;
        return result;
    }
    if (reply.value("result_code") == "0")
        return isQuery ? evaluateQueryAnswer(reply, request) : evaluatePaymentAnswer(reply, request);

    PayResult result;
    result.message = reply.value("err_msg");
    if (isQuery) {
        result.outcome = openOutcome(request.billNo);
    } else if (reply.value("need_query") == "Y") {
        writePendingRow(request, reply);
        result.outcome = PayOutcome::Pending;
    }
    return result;
}

// Local refusals come first and send nothing. After that the result carries either a post error or
// the evaluated reply.
PayResult payByCode(const QString& authCode, const QString& billNo, const QString& amount) {
    PayResult result;
    PayRequestContext request;
    request.flag = "fk";
    request.authCode = authCode.trimmed();
    request.billNo = billNo;
    bool isNumber = false;
    const double yuan = amount.trimmed().toDouble(&isNumber);
    // The text forms of infinity and not-a-number also convert without an error, so they are
    // caught before rounding. Such input, like "0.004", which rounds to 0 fen, ends in the refusal
    // below.
    request.fen = isNumber && std::isfinite(yuan) ? fenOfYuan(yuan) : 0;
    if (request.authCode.isEmpty()) {
        result.refusal = "授权码不能为空！";
        return result;
    }
    if (request.fen <= 0) {
        result.refusal = "付款金额必须大于0！";
        return result;
    }
    if (!configured()) {
        result.refusal = notConfiguredRefusal;
        return result;
    }
    bool unknownOutcome = false;
    const QByteArray reply =
        send(micropayRequest(request.authCode, billNo, request.fen, business::makeNonce()), result,
             unknownOutcome);
    if (!result.postError.isEmpty()) {
        if (unknownOutcome) {
            // The request may have reached the gateway: the payment is left to the query.
            writePendingRow(request, GatewayReply());
            result.message = pendingMessage;
            result.outcome = PayOutcome::Pending;
        } else {
            result.message = failureText(request);
        }
        return result;
    }
    PayResult parsed = getFkParsed(reply, request);
    // The evaluation builds a fresh result, so the reply text kept by the send has to be carried
    // over.
    parsed.replyText = result.replyText;
    return parsed;
}

// Asks for the state of a number even when no pending row exists, as a trade can be known to the
// gateway alone. The auth code and fee are then empty and 0.
PayResult queryPayment(const QString& billNo) {
    PayResult result;
    if (!configured()) {
        result.refusal = notConfiguredRefusal;
        return result;
    }
    const PendingRow pending = pendingRowOf(billNo);
    PayRequestContext request;
    request.flag = "fkcx";
    request.authCode = pending.authCode;
    request.billNo = billNo;
    request.fen = pending.fen;
    bool unknownOutcome = false;
    const QByteArray reply = send(queryRequest(billNo, business::makeNonce()), result, unknownOutcome);
    // A failed query proves nothing about the payment, so the pending row is left as it is and can
    // be queried again.
    if (!result.postError.isEmpty()) {
        result.message = failureText(request);
        result.outcome = openOutcome(billNo);
        return result;
    }
    PayResult parsed = getFkParsed(reply, request);
    parsed.replyText = result.replyText;
    return parsed;
}

} // namespace sales
