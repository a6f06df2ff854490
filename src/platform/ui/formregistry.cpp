/*
 * Makes each form at its first request, keeps it under its class name, and opens it modally.
 * openForm turns a std::exception, from the form's maker or from its modal run, into a message
 * through handleError and the result -1; a name without a form takes the same way as a
 * UserMessage.
 */
#include "platform/ui/formregistry.h"

#include "platform/os/usermessage.h"
#include "platform/ui/application.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

#include <QCoreApplication>
#include <stdexcept>

namespace ui {

FormRegistry& FormRegistry::instance() {
    static FormRegistry registry;
    return registry;
}

void FormRegistry::add(const QString& className, Maker maker) {
    makers_.insert(className, std::move(maker));
}

QDialog* FormRegistry::form(const QString& className) {
    if (QDialog* made = forms_.value(className)) return made;
    auto maker = makers_.find(className);
    if (maker == makers_.end()) return nullptr;
    QDialog* made = maker.value()();
    if (!made) return nullptr;
    // A name the form gave itself in its constructor stays.
    if (made->objectName().isEmpty()) made->setObjectName(className);
    forms_.insert(className, made);
    return made;
}

QStringList FormRegistry::names() const {
    QStringList all = makers_.keys();
    all.sort();
    return all;
}

void FormRegistry::forgetForms() {
    // The map is emptied before the first delete, so a form's destructor that comes back to the
    // registry finds no pointer to a deleted form.
    const QHash<QString, QDialog*> forms = std::exchange(forms_, {});
    for (QDialog* form : forms)
        delete form;
}

void FormRegistry::clear() {
    forgetForms();
    makers_.clear();
}

FormRegistry::~FormRegistry() {
    // Widgets cannot outlive the application object; at that point the process is ending.
    if (QCoreApplication::instance()) forgetForms();
}

QString missingFormMessage(const QString& className) {
    return QString("功能窗口“%1”尚未提供，无法打开。").arg(className);
}

bool hasForm(const QString& className) {
    return FormRegistry::instance().has(className);
}

QString missingFunctionMessage(const QString& caption) {
    return QString("“%1”功能尚未提供，无法打开。").arg(caption);
}

int openForm(const QString& className, const QString& caption) {
    // Asked first, so that the user reads the caption of the button pressed and not a class name.
    if (!FormRegistry::instance().has(className)) {
        showInfo(missingFunctionMessage(caption));
        return -1;
    }
    return openForm(className);
}

int openForm(const QString& className) {
    try {
        QDialog* form = FormRegistry::instance().form(className);
        if (!form) throw os::UserMessage(missingFormMessage(className));
        return showModal(*form);
    } catch (const std::exception& error) {
        handleError(error);
    }
    return -1;
}

} // namespace ui
