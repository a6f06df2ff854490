// dbshell <file> <password> <sql>: runs the statements on the database file with the program's
// own engine; a select prints its rows, one a line, values between "|".
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/resultset.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: dbshell <file> <password> <sql>\n");
        return 2;
    }
    try {
        db::Connection connection;
        connection.open(arguments[0], arguments[1]);
        const QString sql = arguments[2].trimmed();
        if (!sql.startsWith("select", Qt::CaseInsensitive)) {
            connection.execScript(sql);
            return 0;
        }
        const db::ResultSet rows = connection.select(db::Statement(sql));
        for (int r = 0; r < rows.recordCount(); ++r) {
            QStringList values;
            for (int c = 0; c < rows.columnCount(); ++c)
                values << rows.textAt(r, c);
            std::printf("%s\n", values.join("|").toUtf8().constData());
        }
    } catch (const db::DbError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
