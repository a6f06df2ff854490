#pragma once

#include <QLineEdit>

namespace ui {

// An amount or quantity editor: shows its value by the display format while it has no focus
// and the plain number while it is edited; typing is limited to a number with the set decimal
// places.
class CurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CurrencyEdit(QWidget* parent = nullptr);

    // While the field is being edited, the typed number (a key such as F5 may come first).
    double value() const;
    void setValue(double value);
    // True when the field holds no typed number: it is empty while edited, or was left empty
    // (a zero shows as an empty field while edited, so an untouched zero is blank too).
    bool isBlank() const;

    void setDisplayFormat(const QString& format);
    const QString& displayFormat() const { return format_; }
    void setDecimalPlaces(int places);
    int decimalPlaces() const { return places_; }

signals:
    void valueChanged(double value);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void takeTypedValue();
    void showValue();

    double value_ = 0;
    QString format_;
    int places_ = 2;
    bool editing_ = false;
    bool blank_ = false;
};

} // namespace ui
