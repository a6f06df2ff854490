// The server's password never reaches a message: not from the password given, nor from a
// connection string that holds one, also when the string cannot be read or the server not
// reached. None of these cases needs a server.
#include "platform/db/connection.h"
#include "platform/db/error.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerPassword, NeverInTheMessagesOfAConnectionThatFails) {
    const QString secret = "Sekrit-4711";
    struct Case {
        const char* what;
        QString server;
        QString password;
    };
    const Case cases[] = {
        {"a string that cannot be read",
         "host=/nonexistent-folder port=1 password=" + secret + " dbname=x bogus", QString()},
        {"a string with the password, no server",
         "host=/nonexistent-folder port=1 dbname=x password=" + secret, QString()},
        {"an address with the password",
         "postgresql://clerk:" + secret + "@/x?host=/nonexistent-folder&port=1", QString()},
        {"an address that cannot be read", "postgresql://clerk:" + secret + "@[/x", QString()},
        {"the settings' password", "host=/nonexistent-folder port=1 dbname=x user=clerk", secret},
        {"an unknown service", "no-such-service-here", secret},
    };
    for (const Case& c : cases) {
        db::Connection connection;
        try {
            connection.openServer(c.server, c.password);
            ADD_FAILURE() << c.what << ": opened";
        } catch (const db::DbError& error) {
            for (const QString& text : {QString::fromUtf8(error.what()), error.message(), error.statement(),
                                        error.detail(), connection.path()})
                EXPECT_FALSE(text.contains(secret)) << c.what << ": " << text.toStdString();
            EXPECT_FALSE(error.message().isEmpty()) << c.what;
        }
    }
}

} // namespace
