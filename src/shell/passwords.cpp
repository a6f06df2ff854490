/*
 * Turns typed passwords into the values of jxc_admin.a_pwd and checks typed ones against them.
 * Hashing and checking both pass the text through passwordText first, so they always compare the
 * same form. A stored value is empty, a hash known by its prefix, or clear text, and checkPassword
 * treats each case in its own way.
 */
#include "shell/passwords.h"

#include "business/texthelpers.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

#include <sodium.h>
#include <stdexcept>

namespace shell {

namespace {

// Shared by the whole process and read at each new hash. Existing hashes carry their own cost in
// their text, so they still verify after a change.
PasswordHashCost hashCost = PasswordHashCost::Interactive;

void requireSodium() {
    // Runs once per process. sodium_init returns 0 on success, 1 when already initialised and -1
    // on failure, hence the test for >= 0.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("password library could not be initialised");
}

constexpr const char* hashPrefix = "$argon2id$";

} // namespace

void setPasswordHashCost(PasswordHashCost cost) {
    hashCost = cost;
}

std::optional<OperatorRow> findOperator(const QString& name) {
    db::ResultSet rows = schema::database().select(
        {"select id, a_sn, a_name, r_sn, a_pwd from jxc_admin where a_name = ? order by id", {name}});
    if (rows.isEmpty()) return std::nullopt;
    rows.first();
    OperatorRow row;
    row.id = rows.value("id").toLongLong();
    row.a_sn = rows.text("a_sn");
    row.a_name = rows.text("a_name");
    row.r_sn = rows.text("r_sn");
    row.a_pwd = rows.text("a_pwd");
    return row;
}

QString passwordText(const QString& typed) {
    return business::cleanInputKeepBrackets(typed.trimmed());
}

bool isPasswordHash(const QString& stored) {
    return stored.startsWith(hashPrefix);
}

QString passwordHashOf(const QString& typed) {
    const QByteArray text = passwordText(typed).toUtf8();
    // An empty password is stored as empty, not as the hash of an empty text; checkPassword relies
    // on this.
    if (text.isEmpty()) return QString();
    requireSodium();
    const bool minimum = hashCost == PasswordHashCost::Minimum;
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, text.constData(), quint64(text.size()),
                          minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("password hash could not be made (out of memory)");
    return QString::fromLatin1(hash);
}

bool checkPassword(const OperatorRow& row, const QString& typed) {
    const QString text = passwordText(typed);
    // Without a stored password only an empty entry is accepted.
    if (row.a_pwd.isEmpty()) return text.isEmpty();
    if (isPasswordHash(row.a_pwd)) {
        requireSodium();
        const QByteArray stored = row.a_pwd.toLatin1();
        const QByteArray bytes = text.toUtf8();
        return crypto_pwhash_str_verify(stored.constData(), bytes.constData(), quint64(bytes.size())) == 0;
    }
    // A clear value of an older database.
    const QByteArray stored = row.a_pwd.toUtf8();
    const QByteArray bytes = text.toUtf8();
    // sodium_memcmp compares a given number of bytes, so the lengths must agree first.
    if (stored.size() != bytes.size() ||
        sodium_memcmp(stored.constData(), bytes.constData(), size_t(bytes.size())) != 0)
        return false;
    db::Transaction tx(schema::database());
    // The old value in the condition keeps a password that was changed in the meantime from being
    // overwritten.
    schema::execSQL({"update jxc_admin set a_pwd = ? where id = ? and a_pwd = ?",
                     {passwordHashOf(typed), row.id, row.a_pwd}});
    tx.commit();
    return true;
}

// Expects the name as stored; a name without a row changes nothing.
void storePassword(const QString& operatorName, const QString& typed) {
    const QString stored = passwordHashOf(typed);
    db::Transaction tx(schema::database());
    schema::execSQL({"update jxc_admin set a_pwd = ? where a_name = ?", {stored, operatorName}});
    tx.commit();
}

} // namespace shell
