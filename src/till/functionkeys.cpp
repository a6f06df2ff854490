/*
 * Translates Qt keys to the stored key codes, names those codes for display, and reads and writes
 * the code assigned to each till function in jxc_gnb. A key press goes through keyCodeOfQtKey to a
 * code, which saveValue checks against existing holders and the name table before storing it. The
 * two lookup tables are built on first use and never change afterwards.
 */
#include "till/functionkeys.h"

#include "platform/db/transaction.h"
#include "schema/datamodule.h"

#include <QHash>
#include <Qt>

namespace till {

namespace {

// Several keys share a code, so a code cannot be turned back into one Qt key: plus and equal both
// give 187, Return and Enter both give 13, and star gives 56, the same as the digit 8 (48 + 8).
const QHash<int, int>& qtKeyCodes() {
    static const QHash<int, int> codes = [] {
        QHash<int, int> map = {
            {Qt::Key_Space, 32},       {Qt::Key_PageUp, 33},
            {Qt::Key_PageDown, 34},    {Qt::Key_End, 35},
            {Qt::Key_Home, 36},        {Qt::Key_Left, 37},
            {Qt::Key_Up, 38},          {Qt::Key_Right, 39},
            {Qt::Key_Down, 40},        {Qt::Key_Insert, 45},
            {Qt::Key_Delete, 46},      {Qt::Key_Return, 13},
            {Qt::Key_Enter, 13},       {Qt::Key_Escape, 27},
            {Qt::Key_Backspace, 8},    {Qt::Key_Tab, 9},
            {Qt::Key_Plus, 187},       {Qt::Key_Asterisk, 56},
            {Qt::Key_Slash, 191},      {Qt::Key_Semicolon, 186},
            {Qt::Key_Equal, 187},      {Qt::Key_Comma, 188},
            {Qt::Key_Minus, 189},      {Qt::Key_Period, 190},
            {Qt::Key_QuoteLeft, 192},  {Qt::Key_BracketLeft, 219},
            {Qt::Key_Backslash, 220},  {Qt::Key_BracketRight, 221},
            {Qt::Key_Apostrophe, 222},
        };
        // Relies on Qt numbering these keys consecutively: F5 is n = 4 and gives 112 + 4 = 116,
        // which is checkoutKeyCode.
        for (int n = 0; n < 12; ++n)
            map.insert(Qt::Key_F1 + n, 112 + n);
        for (int n = 0; n < 10; ++n)
            map.insert(Qt::Key_0 + n, 48 + n);
        for (int n = 0; n < 26; ++n)
            map.insert(Qt::Key_A + n, 65 + n);
        return map;
    }();
    return codes;
}

// Also decides which keys can be assigned, because saveValue stores no code without a name here.
// Letters, digits, Enter, Escape and the up and down arrows have none. Names are not unique: 109
// and 189 both show "-".
const QHash<int, QString>& keyNames() {
    static const QHash<int, QString> names = [] {
        QHash<int, QString> map = {
            {32, "Space"}, {33, "Page Up"}, {34, "Page Down"}, {35, "End"}, {36, "Home"}, {37, "←"},
            {39, "→"},     {45, "Insert"},  {46, "Delete"},    {107, "+"},  {109, "-"},   {111, "/"},
            {186, ";"},    {187, "="},      {188, ","},        {189, "-"},  {191, "/"},   {192, "`"},
            {219, "["},    {220, "\\"},     {221, "]"},        {222, "'"},
        };
        for (int n = 0; n < 12; ++n)
            map.insert(112 + n, QString("F%1").arg(n + 1));
        return map;
    }();
    return names;
}

// With several rows for one function, the lowest id wins.
QString storedKey(const QString& functionName) {
    return schema::getValue(
        db::Statement("select gn_jz from jxc_gnb where gn_name = ? order by id limit 1", {functionName}));
}

} // namespace

int keyCodeOfQtKey(int qtKey, bool keypad) {
    if (keypad) {
        switch (qtKey) {
        case Qt::Key_Plus:
            return 107;
        case Qt::Key_Minus:
            return 109;
        case Qt::Key_Asterisk:
            return 106;
        case Qt::Key_Slash:
            return 111;
        case Qt::Key_Period:
            return 110;
        default:
            break;
        }
        // Keypad 7 gives 96 + 7 = 103, while the main 7 gives 55. Other keypad keys, such as
        // Enter, fall through to the shared table.
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);
    }
    return qtKeyCodes().value(qtKey, 0);
}

QString getKeyName(int code) {
    return keyNames().value(code);
}

QString getFunctionKey(const QString& functionName) {
    const QString stored = storedKey(functionName);
    // Without this check a missing row would be looked up as code 0.
    if (stored.isEmpty()) return QString();
    return getKeyName(stored.toInt());
}

int getKeyValue(const QString& functionName) {
    return storedKey(functionName).toInt();
}

QString keyTakenMessage(const QString& holder) {
    return "该键已设置为 “" + holder + "” 的快捷键，\n\n请选择其它键！";
}

KeyAssignment saveValue(const QString& functionName, int code) {
    KeyAssignment result;
    QString holder = schema::getValue(
        db::Statement("select gn_name from jxc_gnb where gn_jz = ? order by id limit 1", {code}));
    // The fixed keys override whatever row was found, so F5 and F1 are reported as taken even when
    // jxc_gnb has no row for them.
    if (code == checkoutKeyCode) holder = function::checkout;
    if (code == helpKeyCode) holder = "帮助";
    if (!holder.isEmpty()) {
        result.outcome = KeyAssignment::Outcome::Taken;
        result.holder = holder;
        return result;
    }
    result.keyName = getKeyName(code);
    // The outcome is still Unnamed here, its default, and nothing has been written.
    if (result.keyName.isEmpty()) return result;
    db::Connection& database = schema::database();
    db::Transaction tx(database);
    const db::ResultSet existing =
        database.select(db::Statement("select id from jxc_gnb where gn_name = ?", {functionName}));
    if (existing.isEmpty())
        database.exec(
            db::Statement("insert into jxc_gnb (gn_name, gn_jz) values (?, ?)", {functionName, code}));
    else
        database.exec(db::Statement("update jxc_gnb set gn_jz = ? where gn_name = ?", {code, functionName}));
    // Assigned is set only after the commit has returned.
    tx.commit();
    result.outcome = KeyAssignment::Outcome::Assigned;
    return result;
}

} // namespace till
