/*
 * Keeps one borrowed pointer to the active prompts, never deleting it, so an installed object must
 * outlive its use; without one, a silent fallback serves.
 */
#include "business/prompts.h"

namespace business {

namespace {

class SilentPrompts final : public Prompts {
public:
    void inform(const QString&) override {}
    void refuse(const QString&) override {}
    bool ask(const QString&) override { return false; }
};

SilentPrompts silent;
Prompts* installed = nullptr;

} // namespace

Prompts& prompts() {
    return installed ? *installed : silent;
}

Prompts* installPrompts(Prompts* p) {
    Prompts* previous = installed;
    installed = p;
    return previous;
}

} // namespace business
