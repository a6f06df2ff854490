/*
 * Seals short texts for storage and opens them again with libsodium's secretbox, an authenticated
 * cipher, under one key file in the program folder. A sealed value is the marker followed by the
 * Base64 of nonce, authentication tag and ciphertext, in that order. Both directions fetch the key
 * through secretKey, which starts the library and makes the file when it is absent. Empty input to
 * protectSecret and unmarked input to revealSecret return before the key is touched.
 */
#include "business/secrets.h"

#include "platform/os/privatefiles.h"
#include "platform/os/programfolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sodium.h>
#include <stdexcept>

namespace business {

namespace {

const QString marker = QStringLiteral("sealed1:");

void requireSodium() {
    if (sodium_init() < 0) throw std::runtime_error("the cryptographic library could not start");
}

QByteArray readKeyFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the secret key file");
    const QByteArray key = file.readAll();
    // The cipher takes the key as a bare pointer, so a shorter file would make it read past the
    // buffer.
    if (key.size() != int(crypto_secretbox_KEYBYTES))
        throw std::runtime_error("the secret key file is damaged");
    return key;
}

// Made with mode 0600 only where none is there yet, so the key is never readable by others and
// two programs starting at once cannot both write one.
QByteArray secretKey() {
    requireSodium();
    const QString path = os::programPath("data/secret.key");
    if (QFileInfo::exists(path)) return readKeyFile(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray key(int(crypto_secretbox_KEYBYTES), '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    switch (os::writeNewPrivateFile(path, key)) {
    case os::NewPrivateFile::Written:
        return key;
    // Another program made the file after the check above: its key is used and the one generated
    // here is dropped, so both seal alike.
    case os::NewPrivateFile::AlreadyThere:
        return readKeyFile(path);
    case os::NewPrivateFile::Failed:
        break;
    }
    throw std::runtime_error("cannot write the secret key file");
}

} // namespace

bool isProtectedSecret(const QString& stored) {
    return stored.startsWith(marker);
}

QString protectSecret(const QString& clear) {
    if (clear.isEmpty()) return QString();
    const QByteArray key = secretKey();
    const QByteArray message = clear.toUtf8();
    // Room for 24 bytes of nonce, 16 of tag and the text: a 10-byte password gives 50 bytes,
    // stored as 68 Base64 characters.
    QByteArray sealed(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    return marker + QString::fromLatin1(sealed.toBase64());
}

QString revealSecret(const QString& stored) {
    if (!isProtectedSecret(stored)) return stored;
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(marker.size()).toLatin1());
    const int overhead = int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // Without this, the message size below would come out negative.
    if (sealed.size() < overhead) throw std::runtime_error("a stored secret is damaged");
    const QByteArray key = secretKey();
    QByteArray message(sealed.size() - overhead, '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    // The length passed covers tag and ciphertext; a changed byte or another key fails the tag
    // check.
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>(sealed.size() - int(crypto_secretbox_NONCEBYTES)), nonce,
            reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        throw std::runtime_error("a stored secret does not open with this installation's key");
    return QString::fromUtf8(message);
}

} // namespace business
