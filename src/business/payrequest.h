#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace business {

// The texts of the payment gateway's signed requests; signing and sending belong to the
// scan-to-pay client.
using NameValue = QPair<QString, QString>;
using NameValueList = QList<NameValue>;

// 32 characters, each drawn from the 62 digits and letters by a cryptographic random source.
QString makeNonce();
extern const char* const nonceAlphabet;

// The pairs in order as name=value joined by "&"; nothing is escaped (the text to be signed).
QString joinQueryString(const NameValueList& pairs);

// "<xml> " then <name><![CDATA[value]]></name> for each pair in order, then "</xml>". A "]]>" in
// a value is split across two sections so it cannot end one early; a name that is not a plain
// element name (letters, digits, "_") is refused with std::invalid_argument.
QString buildXmlRequest(const NameValueList& pairs);

} // namespace business
