#pragma once

#include <QString>

namespace business {

// How a rule speaks to the operator without knowing about widgets. The user interface installs
// an implementation that shows the system's message boxes; tests install a script.
// Information and refusals are shown in "系统提示"; a question in "信息提醒" answers true for Yes.
// No rule asks while a transaction is open.
class Prompts {
public:
    virtual ~Prompts() = default;
    virtual void inform(const QString& text) = 0;
    virtual void refuse(const QString& text) = 0;
    virtual bool ask(const QString& text) = 0;
};

// The installed prompts; without one, information is dropped, refusals are dropped and every
// question answers No, so a rule run without a user never goes on by itself.
Prompts& prompts();

// Installs the prompts the rules use (nullptr restores the silent default). Returns the previous.
Prompts* installPrompts(Prompts* prompts);

} // namespace business
