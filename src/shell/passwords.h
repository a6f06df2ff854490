#pragma once

#include <QString>
#include <optional>

namespace shell {

// The row of jxc_admin that a password check needs.
struct OperatorRow {
    qint64 id = 0;
    QString a_sn;
    QString a_name;
    QString r_sn;
    QString a_pwd;
};

// The operator with the name (names are unique); none when there is no such row.
std::optional<OperatorRow> findOperator(const QString& name);

// The text that is hashed and compared: the typed text without surrounding blanks, normalised
// the way every stored text is.
QString passwordText(const QString& typed);

// Whether a stored a_pwd is a hash made by passwordHashOf (and not a password in the clear).
bool isPasswordHash(const QString& stored);

// The value to store in a_pwd for a typed password: empty for an empty password, otherwise a
// salted Argon2id hash in its text form ("$argon2id$...", under 128 characters).
QString passwordHashOf(const QString& typed);

// The one password check of the system (login, screen lock, password change, till supervisor).
// A password found in the clear in an older database is accepted once: on a match it is
// replaced at once by its hash.
bool checkPassword(const OperatorRow& row, const QString& typed);

// Writes the operator's a_pwd for the typed password.
void storePassword(const QString& operatorName, const QString& typed);

// Tests hash with the smallest work factor so they stay fast; the programs use the
// interactive one.
enum class PasswordHashCost { Interactive, Minimum };
void setPasswordHashCost(PasswordHashCost cost);

} // namespace shell
