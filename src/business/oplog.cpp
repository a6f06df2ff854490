/*
 * Writes a note to the operation log, stamped with this workstation's local time, without reading
 * the statement's answer at once.
 */
#include "business/oplog.h"

#include "business/session.h"
#include "schema/datamodule.h"

#include <QDateTime>

namespace business {

void writeLog(const QString& note) {
    schema::database().execUnread(db::Statement(
        "insert into jxc_log (log_time, a_name, log_note) values (?, ?, ?)",
        {QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss"), session().a_name, note}));
}

} // namespace business
