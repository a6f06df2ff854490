#include "business/documentkind.h"

namespace business {

const std::vector<DocumentKind>& documentKinds() {
    // Filled kind by kind as the rules that read a kind move onto the catalogue.
    static const std::vector<DocumentKind> kinds;
    return kinds;
}

const DocumentKind* documentKind(const QString& prefixOrNumber) {
    const QString prefix = prefixOrNumber.left(2).toUpper();
    for (const DocumentKind& kind : documentKinds())
        if (kind.prefix == prefix) return &kind;
    return nullptr;
}

} // namespace business
