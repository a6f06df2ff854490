/*
 * Builds the texts of a payment request: a random nonce, the joined name=value string and the XML
 * body. Both builders keep the order of the pairs they are given.
 */
#include "business/payrequest.h"

#include <sodium.h>
#include <stdexcept>

namespace business {

const char* const nonceAlphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

QString makeNonce() {
    if (sodium_init() < 0) throw std::runtime_error("the random source cannot be started");
    constexpr int length = 32;
    // The length of nonceAlphabet: randombytes_uniform gives 0 to 61, so an index never reaches
    // the closing zero.
    constexpr uint32_t alphabetSize = 62;
    QString nonce;
    nonce.reserve(length);
    for (int i = 0; i < length; ++i)
        nonce += QChar::fromLatin1(nonceAlphabet[randombytes_uniform(alphabetSize)]);
    return nonce;
}

QString joinQueryString(const NameValueList& pairs) {
    QStringList parts;
    for (const NameValue& pair : pairs)
        parts << pair.first + "=" + pair.second;
    return parts.join("&");
}

namespace {
bool isElementName(const QString& name) {
    if (name.isEmpty() || name.at(0).isDigit()) return false;
    // isLetterOrNumber alone would also accept letters outside ASCII, such as Chinese ones.
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != '_') return false;
    return true;
}
} // namespace

QString buildXmlRequest(const NameValueList& pairs) {
    QString xml = "<xml> ";
    for (const NameValue& pair : pairs) {
        if (!isElementName(pair.first))
            throw std::invalid_argument(("not an element name: " + pair.first).toStdString());
        QString value = pair.second;
        // "a]]>b" becomes "a]]]]><![CDATA[>b", which a parser reads back as "a]]>b".
        value.replace("]]>", "]]]]><![CDATA[>");
        xml += "<" + pair.first + "><![CDATA[" + value + "]]></" + pair.first + ">";
    }
    return xml + "</xml>";
}

} // namespace business
