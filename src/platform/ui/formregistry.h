#pragma once

#include "platform/ui/openform.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace ui {

// The forms of both programs by class name ("TF_Spxs_Add"). Each subsystem adds its forms
// from a registering function that the program calls at start (static libraries drop
// self-registering objects, so registration is explicit). A form is made on first use and
// kept until forgetForms().
class FormRegistry {
public:
    using Maker = std::function<QDialog*()>;

    static FormRegistry& instance();

    void add(const QString& className, Maker maker);
    template <class Form> void add(const QString& className) {
        add(className, [] { return new Form; });
    }
    bool has(const QString& className) const { return makers_.contains(className); }
    // Every registered class name, sorted.
    QStringList names() const;

    // The kept form, made now when it was not made yet; nullptr for a name nobody registered.
    QDialog* form(const QString& className);
    template <class Form> Form* formAs(const QString& className) {
        return qobject_cast<Form*>(form(className));
    }
    bool isMade(const QString& className) const { return forms_.contains(className); }

    // Deletes the kept forms (before the application object goes, and between tests).
    void forgetForms();
    // Also forgets the makers (tests).
    void clear();

    ~FormRegistry();

private:
    QHash<QString, Maker> makers_;
    QHash<QString, QDialog*> forms_;
};

// The message for a form that is not there.
QString missingFormMessage(const QString& className);
// The message for a function whose form is not built yet, named by its caption as the
// button shows it ("采购进货").
QString missingFunctionMessage(const QString& caption);

// The same as openForm (openform.h) for a function the user started by its caption: a form
// that is not built yet is reported in a message that names the caption.
int openForm(const QString& className, const QString& caption);

} // namespace ui
