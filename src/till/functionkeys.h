#pragma once

#include <QString>
#include <QStringList>

namespace till {

// The till functions by their stored captions, in the order of the sales screen's key map.
namespace function {
inline constexpr const char* checkout = "付款结账";
inline constexpr const char* discount = "修改折扣";
inline constexpr const char* quantity = "修改数量";
inline constexpr const char* deleteCurrent = "删除当前";
inline constexpr const char* deleteAll = "删除全部";
inline constexpr const char* drawer = "打开钱箱";
inline constexpr const char* hang = "挂单";
inline constexpr const char* recall = "解挂";
inline constexpr const char* lock = "锁定屏幕";
inline constexpr const char* picture = "浏览图片";
inline constexpr const char* gift = "设为赠品";
inline constexpr const char* member = "选择会员";
} // namespace function

// The key codes are those stored in jxc_gnb (the virtual-key codes of the shipped rows);
// Qt's keys are mapped to them in one table.
inline constexpr int checkoutKeyCode = 116; // F5, always checkout
inline constexpr int helpKeyCode = 112;     // F1, the bottom key panel

// The stored key code of a Qt key, 0 for a key the till has no code for; keypad tells the
// numeric pad's plus, minus, star and slash from the main keyboard's.
int keyCodeOfQtKey(int qtKey, bool keypad = false);
// The shown name of a stored key code; empty for a key that cannot be assigned.
QString getKeyName(int code);

// The name of the key assigned to the function; empty when it has no row.
QString getFunctionKey(const QString& functionName);
// The key code assigned to the function; 0 when it has no row.
int getKeyValue(const QString& functionName);

// Assigning a key to a function in the key dialog.
struct KeyAssignment {
    enum class Outcome { Assigned, Taken, Unnamed };
    Outcome outcome = Outcome::Unnamed;
    QString keyName; // the assigned key's name
    QString holder;  // the function (or "付款结账", "帮助") that holds the key
};
// Refuses a key already held (F5 by checkout, F1 by help), ignores a key without a name,
// otherwise stores the key for the function in one transaction.
KeyAssignment saveValue(const QString& functionName, int code);
// The refusal shown for a taken key.
QString keyTakenMessage(const QString& holder);

} // namespace till
