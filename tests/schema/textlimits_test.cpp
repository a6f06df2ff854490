// Texts longer than their column, and texts holding a NUL character, on either engine.
#include "platform/db/query.h"
#include "platform/db/writtentexts.h"
#include "schema/datamodule.h"
#include "schema/textlimits.h"
#include "support/fixture.h"

namespace {

using testing_support::DatabaseTest;

TEST(WrittenColumnsTest, ThePlaceholdersWrittenStraightToAColumnAreNamed) {
    struct Case {
        const char* sql;
        const char* table;
        QStringList columns;
    };
    const Case cases[] = {
        {"insert into jxc_ckxx (ck_sn, ck_asn) values (?, ?)", "jxc_ckxx", {"ck_sn", "ck_asn"}},
        {"INSERT INTO jxc_ckxx (ck_sn,ck_name,ck_note) VALUES ('1', ?, coalesce(?, 'a?b'))",
         "jxc_ckxx",
         {"ck_name", ""}},
        {"insert into jxc_log (a_name, log_note) values (?, ?), (?, ?)",
         "jxc_log",
         {"a_name", "log_note", "a_name", "log_note"}},
        {"update jxc_ckxx set ck_asn=?, ck_note = ck_note || ?, ck_name = ? where ck_sn = ?",
         "jxc_ckxx",
         {"ck_asn", "", "ck_name", ""}},
        {"update jxc_goods set g_kc = (select sum(x) from t where a = ?), g_name=? where g_sn=?",
         "jxc_goods",
         {"", "g_name", ""}},
        {"insert into jxc_goods (g_sn, g_name) select g_sn, ? from jxc_goods where g_sn = ?", "", {}},
        {"select * from jxc_ckxx where ck_name = ?", "", {}},
        {"delete from jxc_ckxx where ck_name = ?", "", {}},
    };
    for (const Case& each : cases) {
        const db::WrittenColumns written = db::writtenColumns(QString::fromUtf8(each.sql));
        EXPECT_EQ(written.table, QString::fromUtf8(each.table)) << each.sql;
        EXPECT_EQ(written.columns, each.columns) << each.sql;
    }
}

class TextLimitsTest : public DatabaseTest {
protected:
    QString asn(int length) { return QString(length, '1'); }
    void addWarehouse(const QString& code, const QString& operators) {
        connection().exec(db::Statement("insert into jxc_ckxx (ck_sn, ck_name, ck_asn) values (?, ?, ?)",
                                        {code, "仓" + code, operators}));
    }
    QString value(const QString& sql, const QVariantList& values = {}) {
        return connection().select(db::Statement(sql, values)).textAt(0, 0);
    }
    const QString refusal = "“操作员”的内容不能超过200个字符（现有252个字符），不能保存！";
};

// The 252 characters of the edge case are refused whichever road writes them: an insert, an
// update or a posted row; 200 fit. Nothing of the refused statement is written.
TEST_F(TextLimitsTest, ATextLongerThanItsColumnIsRefusedWithTheFieldsCaption) {
    addWarehouse("200001", asn(200));
    try {
        addWarehouse("200002", asn(252));
        ADD_FAILURE() << "the long list was written";
    } catch (const schema::TextTooLong& error) {
        EXPECT_EQ(error.message(), refusal);
    }
    EXPECT_THROW(
        connection().exec(db::Statement("update jxc_ckxx set ck_asn=? where ck_sn=?", {asn(252), "200001"})),
        schema::TextTooLong);
    db::Query rows("rows", &connection());
    rows.setStatement(db::Statement("select * from jxc_ckxx where ck_sn=?", {"200001"}));
    rows.open();
    rows.edit();
    rows.setValue("ck_asn", asn(252));
    EXPECT_THROW(rows.post(), schema::TextTooLong);
    rows.close();
    rows.open();
    rows.edit();
    rows.setValue("ck_name", QString(65, QChar(u'仓')));
    try {
        rows.post();
        ADD_FAILURE() << "the long name was written";
    } catch (const schema::TextTooLong& error) {
        EXPECT_EQ(error.message(), "“仓库名称”的内容不能超过64个字符（现有65个字符），不能保存！");
    }
    EXPECT_EQ(value("select count(*) from jxc_ckxx where ck_sn like '2%'"), "1");
    EXPECT_EQ(value("select length(ck_asn) from jxc_ckxx where ck_sn='200001'"), "200");
    EXPECT_EQ(value("select ck_name from jxc_ckxx where ck_sn='200001'"), "仓200001");

    // The log and the working rows are the program's own texts: not checked.
    connection().exec(db::Statement("insert into jxc_log (log_time, a_name, log_note) values (?, ?, ?)",
                                    {"2026-12-15 10:00:00", "admin", QString(300, 'x')}));
    EXPECT_EQ(value("select length(log_note) from jxc_log"), "300");
}

// A NUL character is removed from every bound text, so that the file and the server store and
// find the same text.
TEST_F(TextLimitsTest, ANulCharacterIsRemovedFromWhatIsWrittenAndSearched) {
    const QString typed = QString("甲") + QChar(0) + "乙";
    connection().exec(db::Statement("insert into jxc_khxx (kh_sn, kh_name) values (?, ?)", {"K9", typed}));
    EXPECT_EQ(value("select kh_name from jxc_khxx where kh_sn='K9'"), "甲乙");
    EXPECT_EQ(value("select count(*) from jxc_khxx where kh_name like ?", {QString(QChar(0)) + "%乙"}), "1");
    EXPECT_EQ(value("select count(*) from jxc_khxx where kh_name = ?", {typed}), "1");
    // A text is measured without them: 200 characters and a NUL fit.
    addWarehouse("200003", asn(100) + QChar(0) + asn(100));
    EXPECT_EQ(value("select length(ck_asn) from jxc_ckxx where ck_sn='200003'"), "200");
}

} // namespace
