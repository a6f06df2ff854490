/*
 * Carries the messages of the rules and the data module to the message service: installing hands
 * over one prompts object and two callbacks.
 */
#include "forms/messageprompts.h"

#include "business/prompts.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"

namespace forms {

namespace {

class MessagePrompts final : public business::Prompts {
public:
    void inform(const QString& text) override { ui::showInfo(text); }
    void refuse(const QString& text) override { ui::showRefusal(text); }
    bool ask(const QString& text) override { return ui::askYesNo(text); }
};

// Static storage, since installPrompts is given its address.
MessagePrompts messagePrompts;

} // namespace

void installMessagePrompts() {
    business::installPrompts(&messagePrompts);
    schema::setErrorBox([](const QString& text) { ui::showPlain(text); });
    schema::setRestoreOffer([] {
        // hasForm comes first, so the question is not asked where the backup form does not exist.
        if (ui::hasForm("TF_Backup") && ui::askYesNo(schema::restoreQuestion)) ui::openForm("TF_Backup");
    });
}

} // namespace forms
