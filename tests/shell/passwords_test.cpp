/*
 * Checks how operator passwords are stored and compared, working on the a_pwd column of jxc_admin.
 * Passwords are set either through storePassword or by writing the column directly, then tried
 * with checkPassword, and the column is read back to see what the attempt left there. Three forms
 * of the column are covered: empty, clear text and salted hash.
 */
#include "shell/passwords.h"

#include "support/fixture.h"

#include "schema/datamodule.h"

namespace {

class PasswordTest : public testing_support::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        shell::setPasswordHashCost(shell::PasswordHashCost::Minimum);
    }
    QString stored(const QString& name) {
        return schema::getValue({"select a_pwd from jxc_admin where a_name = ?", {name}});
    }
    void setStored(const QString& name, const QString& value) {
        schema::execSQL({"update jxc_admin set a_pwd = ? where a_name = ?", {value, name}});
    }
    // Looks the operator up again at each call, so a check made after the column was changed does
    // not work on an earlier row. The optional is dereferenced unchecked, which relies on the
    // database holding "admin".
    shell::OperatorRow admin() { return *shell::findOperator("admin"); }
};

TEST_F(PasswordTest, BuiltInAdminHasAnEmptyPasswordThatStaysEmpty) {
    EXPECT_EQ(stored("admin"), "");
    EXPECT_TRUE(shell::checkPassword(admin(), ""));
    EXPECT_TRUE(shell::checkPassword(admin(), "   "));
    EXPECT_FALSE(shell::checkPassword(admin(), "x"));
    EXPECT_EQ(stored("admin"), "");
    EXPECT_FALSE(shell::findOperator("nobody").has_value());
}

TEST_F(PasswordTest, StoredPasswordIsASaltedHashThatFitsTheColumn) {
    shell::storePassword("admin", "  s3cret(+/)  ");
    const QString first = stored("admin");
    EXPECT_TRUE(shell::isPasswordHash(first));
    EXPECT_FALSE(first.contains("s3cret"));
    EXPECT_LE(first.size(), 128);
    // Blanks around the typed text do not count; brackets, plus and slash stay as typed.
    EXPECT_TRUE(shell::checkPassword(admin(), "s3cret(+/)"));
    EXPECT_FALSE(shell::checkPassword(admin(), "s3cret"));
    EXPECT_FALSE(shell::checkPassword(admin(), ""));
    // A fresh salt each time.
    shell::storePassword("admin", "s3cret(+/)");
    EXPECT_NE(stored("admin"), first);
    // Blanks alone trim to an empty password, which is stored as an empty string and not as a hash
    // of one.
    shell::storePassword("admin", "  ");
    EXPECT_EQ(stored("admin"), "");
}

TEST_F(PasswordTest, ClearPasswordOfAnOlderDatabaseIsAcceptedOnceAndReplacedByItsHash) {
    setStored("admin", "1234");
    EXPECT_FALSE(shell::checkPassword(admin(), "12345"));
    EXPECT_EQ(stored("admin"), "1234") << "a wrong password changes nothing";
    EXPECT_TRUE(shell::checkPassword(admin(), " 1234 "));
    EXPECT_TRUE(shell::isPasswordHash(stored("admin")));
    EXPECT_TRUE(shell::checkPassword(admin(), "1234"));
    EXPECT_FALSE(shell::checkPassword(admin(), "1235"));
}

TEST_F(PasswordTest, TypedTextIsNormalisedLikeEveryStoredText) {
    // An older program stored the normalised form; the typed ASCII form still matches it.
    setStored("admin", shell::passwordText("a?b"));
    // Ensures that normalising really changes this text; otherwise the match below would prove
    // nothing.
    EXPECT_NE(shell::passwordText("a?b"), "a?b");
    EXPECT_TRUE(shell::checkPassword(admin(), "a?b"));
}

} // namespace
