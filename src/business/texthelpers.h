#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <stdexcept>

namespace business {

// A text that had to be a number and is not; reaches the application's error handler.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decimal whole number or decimal number; anything else raises ConversionError.
qint64 toWholeNumber(const QString& text);
double toNumber(const QString& text);

// Normalises text typed by users before it is stored or searched for: ASCII punctuation that
// would disturb stored texts and searches becomes its full-width form.
QString cleanInput(const QString& text);
// The same, but brackets, plus, minus and slash stay as typed.
QString cleanInputKeepBrackets(const QString& text);

// Display formats of amount and quantity editors, grid columns and footers, from the places
// parameters (amounts cs_xsws, quantities cs_cbjs) and the currency-sign switch cs_cs003.
// Empty when the places are outside 0 to 6: the caller then keeps the format it had.
QString moneyDisplayFormat(int places, bool withoutSign);
QString moneySummaryFormat(int places);
QString qtyDisplayFormat(int places);
// With the parameters in memory.
QString moneyDisplayFormat();
QString moneySummaryFormat();
QString qtyDisplayFormat();
// Editors take the places and a length of places + 13 characters whatever the format.
int editorMaxLength(int places);

// An amount written in Chinese capital numerals for printed documents; empty text when the
// amount holds anything but digits and one point after an optional leading minus.
QString moneyToChinese(const QString& amount);

// The mnemonic of a name: one upper-case pinyin initial per Chinese character of the GB2312
// set, other characters of the GBK code page add nothing, ASCII characters are kept (upper case).
QString getPyInitials(const QString& text);
// The initial of one GBK double-byte character; a null QChar when it has none, a blank for the
// radical forms that stand for no syllable.
QChar getPyInitial(unsigned char lead, unsigned char trail);

// "星期日 " to "星期六 ", each with a trailing blank.
QString getWeekdayName(const QDate& day = QDate::currentDate());

// The 1-based position in text of the n-th occurrence of sub (occurrences may overlap), of the
// last one when there are fewer, 0 when there is none or n < 1.
int posOfNth(const QString& sub, const QString& text, int n);

} // namespace business
