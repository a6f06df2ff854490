/*
 * Strips a fixed set of characters from text, either from a string handed in or, through a
 * validator, from what is entered in a line edit.
 */
#include "platform/ui/characterfilter.h"

#include <QLineEdit>
#include <QValidator>

namespace ui {

namespace {

class RefusingValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Cleans the input in place and accepts it, so the rest of a pasted text survives. The cursor
    // steps back once for each character dropped before it: "A?B" with the cursor at 3 becomes
    // "AB" with the cursor at 2.
    State validate(QString& input, int& position) const override {
        QString kept;
        kept.reserve(input.size());
        int newPosition = position;
        for (int i = 0; i < input.size(); ++i) {
            if (refusedCharacters().contains(input.at(i))) {
                if (i < position) --newPosition;
            } else {
                kept += input.at(i);
            }
        }
        input = kept;
        position = newPosition;
        return Acceptable;
    }
};

} // namespace

const QString& refusedCharacters() {
    static const QString refused = QStringLiteral("!\"%&',=?[\\]^@");
    return refused;
}

QString withoutRefusedCharacters(const QString& text) {
    QString kept;
    for (const QChar c : text)
        if (!refusedCharacters().contains(c)) kept += c;
    return kept;
}

void installCharacterFilter(QLineEdit* field) {
    field->setValidator(new RefusingValidator(field));
}

} // namespace ui
