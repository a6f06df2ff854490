/*
 * Turns stored values into display text and keeps amounts to six places within the limit of the
 * books. valueText chooses the form by the declared type first and then by the QVariant's own
 * type, and leaves reals to plainNumber, which the refusal message uses too.
 */
#include "platform/db/valuetext.h"

#include <cmath>

namespace db {

bool isBitType(const QString& declaredType) {
    return declaredType.compare("bit", Qt::CaseInsensitive) == 0;
}

double roundToStorage(double value) {
    if (!std::isfinite(value)) return value;
    return std::round(value * 1e6) / 1e6;
}

// The limit itself is already outside, and so are infinities and NaN.
bool isWithinBooks(double value) {
    return std::isfinite(value) && std::fabs(value) < amountLimit;
}

QString outOfBooksMessage(const QString& caption, double value) {
    // The limit is spelled out in digits here and must change together with amountLimit.
    return QString("“%1”的数值%2超出了系统能够记账的范围（绝对值必须小于1000000000000），不能保存！")
        .arg(caption, std::isfinite(value) ? plainNumber(value) : QString());
}

QString plainNumber(double value) {
    if (!std::isfinite(value)) return QString::number(value);
    // Ten places hide the binary noise of sums of six-place values.
    QString text = QString::number(value, 'f', 10);
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.')) text.chop(1);
    }
    // A tiny negative such as -0.00000000001 rounds to "-0.0000000000" and would otherwise show as
    // "-0".
    if (text == "-0") text = "0";
    return text;
}

QString valueText(const QVariant& value, const QString& declaredType) {
    if (!value.isValid() || value.isNull()) return QString();
    if (isBitType(declaredType)) {
        if (value.typeId() == QMetaType::QString) {
            const QString t = value.toString();
            if (t.compare("true", Qt::CaseInsensitive) == 0) return "True";
            if (t.compare("false", Qt::CaseInsensitive) == 0) return "False";
            // Other text counts as a number: "2" is "True", "0" and "abc" are "False".
            bool ok = false;
            const double d = t.toDouble(&ok);
            return ok && d != 0 ? "True" : "False";
        }
        return value.toDouble() != 0 ? "True" : "False";
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return plainNumber(value.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Bool:
        return value.toBool() ? "True" : "False";
    default:
        return value.toString();
    }
}

} // namespace db
