#pragma once

#include <QString>

namespace business {

// Secrets kept in tables (database passwords of account sets, passwords of outside services,
// the merchant key) are stored sealed with a key kept beside the data in data/secret.key,
// which is made on first use and readable by its owner only.

// The stored form of a secret: a marked, sealed text. An empty secret stays empty.
QString protectSecret(const QString& clear);
// The secret of a stored value. A value without the mark is a clear value from an older
// database and is returned as it stands; a sealed value that does not open with the key
// raises std::runtime_error.
QString revealSecret(const QString& stored);
// True when the stored value is in the sealed form.
bool isProtectedSecret(const QString& stored);

} // namespace business
