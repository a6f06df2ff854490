/*
 * Puts a service test behind a known login: set-up runs the base fixture first, then resets the
 * shared session and parameters and logs in, and tear-down resets both again before the base's own
 * tear-down, so that neither reaches the next test.
 */
#pragma once

#include "business/session.h"
#include "business/systemparams.h"
#include "support/fixture.h"

#include <QString>
#include <QVariantList>

namespace testing_support {

// A fresh database with an operator logged in and the parameters of the last load cleared.
class ServicesTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        business::resetSession();
        business::systemParams() = business::SystemParams{};
        logIn("100001", "admin", "100001");
    }
    void TearDown() override {
        business::resetSession();
        business::systemParams() = business::SystemParams{};
        DatabaseTest::TearDown();
    }

    void logIn(const QString& number, const QString& name, const QString& role) {
        business::session().a_sn = number;
        business::session().a_name = name;
        business::session().r_sn = role;
    }
    void exec(const QString& sql, const QVariantList& values = {}) {
        connection().exec(db::Statement(sql, values));
    }
    // No row gives the empty text, just as an empty column does; a test that must tell them apart
    // counts rows.
    QString value(const QString& sql, const QVariantList& values = {}) {
        const db::ResultSet rows = connection().select(db::Statement(sql, values));
        return rows.isEmpty() ? QString() : rows.textAt(0, 0);
    }
};

} // namespace testing_support
