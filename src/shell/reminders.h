#pragma once

#include "platform/db/resultset.h"

#include <QDate>
#include <QString>
#include <array>

namespace shell {

// Goods reminders (jxc_tx) and the lists of today's reminder window.

enum class ReminderMode { Once = 1, Daily = 2, Weekly = 3, Monthly = 4 };

struct ReminderInput {
    QString goods;
    QString target = "-1"; // "-1" all staff, else an operator's a_sn
    ReminderMode mode = ReminderMode::Once;
    QDate date;                        // once
    std::array<bool, 7> weekdays = {}; // weekly, Monday first
    int day = 1;                       // monthly
    QString note;
};

// The stored "when" text of the mode (tx_sj).
QString reminderWhen(const ReminderInput& reminder);
// The first refusal, empty when the reminder can be stored.
QString checkReminder(const ReminderInput& reminder);
void addReminder(const ReminderInput& reminder);
void changeReminder(const QString& id, const ReminderInput& reminder);
void deleteReminder(const QString& id);

// Reminders due in the period on the day `today`, whose goods or text holds the keyword.
db::ResultSet dueReminders(const QDate& from, const QDate& to, const QString& keyword, const QDate& today);
// Goods below their minimum stock; warehouse "-1" for the goods' total stock.
db::ResultSet stockAlarm(const QString& warehouse, const QString& keyword);
// Raw materials short for open sales orders, per warehouse ("-1" all).
db::ResultSet materialShortage(const QString& warehouse, const QString& keyword);
// Purchase lines not yet received in full ("-1" all warehouses).
db::ResultSet openPurchaseLines(const QString& warehouse, const QString& keyword);
// Customers whose latest receivable row has an open balance; an empty code lists all.
db::ResultSet openReceivables(const QString& customer);

} // namespace shell
