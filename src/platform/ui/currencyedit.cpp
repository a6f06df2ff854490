#include "platform/ui/currencyedit.h"

#include "platform/db/valuetext.h"
#include "platform/ui/numberformat.h"

#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cmath>

namespace ui {

namespace {

// The least width that shows a six-figure amount with its sign, its currency mark, its group
// separators and the decimals, whole.
int widthForSixFigures(const QLineEdit& edit, int places) {
    const QString figure = "￥-999,999" + (places > 0 ? "." + QString(places, '9') : QString());
    const QFontMetrics metrics = edit.fontMetrics();
    QStyleOptionFrame frame;
    frame.initFrom(&edit);
    frame.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &edit);
    const QMargins margins = edit.textMargins();
    // The line edit's own margin on each side of its text.
    const QSize text(metrics.horizontalAdvance(figure) + 4 + margins.left() + margins.right(),
                     metrics.height());
    return edit.style()->sizeFromContents(QStyle::CT_LineEdit, &frame, text, &edit).width();
}

} // namespace

CurrencyEdit::CurrencyEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setDecimalPlaces(2);
    connect(this, &QLineEdit::editingFinished, this, [this] { takeTypedValue(); });
}

void CurrencyEdit::setDecimalPlaces(int places) {
    places_ = std::clamp(places, 0, 6);
    const QString fraction = places_ > 0 ? QString(R"((\.\d{0,%1})?)").arg(places_) : QString();
    setValidator(new QRegularExpressionValidator(QRegularExpression("-?\\d*" + fraction), this));
    setMinimumWidth(widthForSixFigures(*this, places_));
    showValue();
}

void CurrencyEdit::setDisplayFormat(const QString& format) {
    format_ = format;
    showValue();
}

double CurrencyEdit::value() const {
    if (!editing_) return value_;
    bool ok = false;
    const double typed = text().toDouble(&ok);
    return ok ? typed : 0.0;
}

void CurrencyEdit::setValue(double value) {
    // The system's rounding: 0.000000001 added, then half away from zero, so that a price of
    // 1.005 (stored in binary just below it) shows and is read as 1.01 at two places.
    const double scale = std::pow(10.0, places_);
    const double rounded = std::round((value + 0.000000001) * scale) / scale;
    const bool changed = rounded != value_;
    value_ = rounded;
    blank_ = false;
    showValue();
    if (changed) emit valueChanged(value_);
}

bool CurrencyEdit::isBlank() const {
    if (!editing_) return blank_;
    const QString typed = text().trimmed();
    return typed.isEmpty() || typed == "-" || typed == ".";
}

void CurrencyEdit::takeTypedValue() {
    bool ok = false;
    const double typed = text().toDouble(&ok);
    const bool blank = isBlank();
    setValue(ok ? typed : 0.0);
    blank_ = blank;
}

void CurrencyEdit::showValue() {
    // setText skips the validator, which is right for the formatted text.
    if (editing_)
        setText(value_ == 0 ? QString() : db::plainNumber(value_));
    else
        setText(format_.isEmpty() ? QString::number(value_, 'f', places_) : formatNumber(value_, format_));
}

void CurrencyEdit::focusInEvent(QFocusEvent* event) {
    editing_ = true;
    showValue();
    QLineEdit::focusInEvent(event);
    selectAll();
}

void CurrencyEdit::focusOutEvent(QFocusEvent* event) {
    takeTypedValue();
    editing_ = false;
    showValue();
    QLineEdit::focusOutEvent(event);
}

} // namespace ui
