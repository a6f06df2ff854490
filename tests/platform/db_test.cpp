#include "platform/db/columnstore.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/like.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/db/valuelist.h"
#include "platform/db/valuetext.h"
#include "platform/db/writelocks.h"

#include "support/fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using db::Connection;
using db::DbError;
using db::Statement;

namespace {

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.path() + "/test.mdb";
        // The same statements on both engines: on the test server each test has its own database.
        if (testing_support::onServer()) {
            server = std::make_unique<testing_support::ScratchServerDatabase>();
            conn.openServer(server->conninfo(), QString());
        } else {
            conn.open(file, QString(), Connection::OpenMode::CreateIfMissing);
        }
        conn.exec("create table jxc_t (id integer constraint StatePrimary primary key autoincrement, "
                  "t_name nvarchar(32) null, t_je real null, t_sl integer null, t_on bit null)");
    }
    int count() { return conn.select("select count(*) from jxc_t").value(0).toInt(); }

    void TearDown() override { conn.close(); }

    QTemporaryDir dir;
    QString file;
    std::unique_ptr<testing_support::ScratchServerDatabase> server;
    Connection conn;
};

TEST_F(ConnectionTest, BoundValuesWithQuotesChineseAndNullReadBackUnchanged) {
    const QString tricky = "O'Brien \"引号\" -- ; drop table jxc_t; 中文";
    conn.exec(Statement("insert into jxc_t (t_name, t_je, t_sl, t_on) values (?, ?, ?, ?)",
                        {tricky, 12.3456789, 7, QVariant()}));
    db::ResultSet rs =
        conn.select(Statement("select t_name, t_je, t_sl, t_on from jxc_t where t_name = ?", {tricky}));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("t_name"), tricky);
    EXPECT_EQ(rs.text("t_je"), "12.345679") << "amounts keep six places when written";
    EXPECT_EQ(rs.text("t_sl"), "7");
    EXPECT_TRUE(rs.value("t_on").isNull());
    EXPECT_EQ(rs.text("t_on"), "");
    EXPECT_EQ(count(), 1);
}

// Rows carried as a list of values (one statement for any number of rows) are stored as the same
// rows bound value by value would be: texts with quotes, backslashes, braces and commas, reals
// to the last bit of their six places, whole numbers, switches, a number given as text, NULL.
TEST_F(ConnectionTest, RowsCarriedAsAListAreStoredAsBoundValuesWouldBe) {
    const QVector<QVariantList> rows = {
        {"O'Brien \"引号\" {a,b} \\ NULL", 12.3456789, 7, true},
        {QString("nul") + QChar(0) + "cut", 0.1 + 0.2, qlonglong(9007199254740993LL), false},
        {QVariant(), -1234567.000001, QVariant(), QVariant()},
        {"", QString(" 2.5 "), QString("3"), QString("true")},
        {"NULL", 1e-7, -3, 0},
    };
    using enum db::ListType;
    const QVector<db::ListType> types{Text, Real, Integer, Integer};
    for (const QVariantList& row : rows)
        conn.exec(Statement("insert into jxc_t (t_name, t_je, t_sl, t_on) values (?, ?, ?, ?)", row));
    const db::RowList list = db::rowList(conn, types, rows);
    conn.exec(
        Statement("insert into jxc_t (t_name, t_je, t_sl, t_on) select column1, column2, column3, column4 "
                  "from (" +
                      list.select + ") listed",
                  list.values));
    const db::ResultSet stored = conn.select("select t_name, t_je, t_sl, t_on from jxc_t order by id");
    ASSERT_EQ(stored.recordCount(), 2 * rows.size());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 4; ++c) {
            const QVariant bound = stored.valueAt(r, c), listed = stored.valueAt(r + int(rows.size()), c);
            SCOPED_TRACE(QString("row %1 column %2: %3 / %4")
                             .arg(r)
                             .arg(c)
                             .arg(bound.toString(), listed.toString())
                             .toStdString());
            EXPECT_EQ(bound.isNull(), listed.isNull());
            if (c == 1)
                EXPECT_EQ(bound.toDouble(), listed.toDouble()) << "the same double";
            else
                EXPECT_EQ(stored.textAt(r, c), stored.textAt(r + int(rows.size()), c));
        }
    // An update from a list reads its rows by id; the statement's text is that of any length.
    QVector<QVariantList> changes;
    for (int r = 0; r < 2 * rows.size(); ++r)
        changes.append({qlonglong(r + 1), 0.01 * r});
    const db::RowList update = db::rowList(conn, {Integer, Real}, changes);
    EXPECT_EQ(update.select, db::rowList(conn, {Integer, Real}, changes.mid(0, 1)).select);
    EXPECT_EQ(update.values.size(), db::rowList(conn, {Integer, Real}, changes.mid(0, 1)).values.size());
    conn.exec(
        Statement("update jxc_t set t_je=v.column2 from (" + update.select + ") v where jxc_t.id=v.column1",
                  update.values));
    EXPECT_EQ(conn.select("select t_je from jxc_t where id=4").value(0).toDouble(), db::roundToStorage(0.03));
    // A list condition on an indexed column, with and without a fixed second column.
    const QString listed = db::textListCondition(conn, "t_name");
    EXPECT_EQ(conn.select(Statement("select count(*) from jxc_t where " + listed,
                                    {db::textListValue({"NULL", ""})}))
                  .value(0)
                  .toInt(),
              4);
    EXPECT_EQ(conn.select(Statement("select count(*) from jxc_t where " +
                                        db::textListCondition(conn, "t_name", "t_sl"),
                                    {-3, db::textListValue({"NULL", ""})}))
                  .value(0)
                  .toInt(),
              2);
}

TEST_F(ConnectionTest, TextFormsOfBitNumberAndNull) {
    conn.exec(Statement("insert into jxc_t (t_je, t_sl, t_on) values (?, ?, ?)", {0.1 + 0.2, 100, 1}));
    conn.exec(Statement("insert into jxc_t (t_je, t_sl, t_on) values (?, ?, ?)", {1e12, 0, 0}));
    conn.exec(Statement("insert into jxc_t (t_je, t_sl, t_on) values (?, ?, ?)", {-2.5, -3, QVariant()}));
    db::ResultSet rs = conn.select("select t_je, t_sl, t_on, t_je / 4 as quarter from jxc_t order by id");
    const char* expected[3][4] = {{"0.3", "100", "True", "0.075"},
                                  {"1000000000000", "0", "False", "250000000000"},
                                  {"-2.5", "-3", "", "-0.625"}};
    int row = 0;
    for (rs.first(); !rs.eof(); rs.next(), ++row)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(rs.text(c), expected[row][c]) << "row " << row << " col " << c;
    EXPECT_EQ(row, 3);
    // A whole amount still divides as a decimal.
    conn.exec(Statement("update jxc_t set t_je = ? where id = 1", {10}));
    EXPECT_EQ(conn.select("select t_je / 4 from jxc_t where id = 1").text(0), "2.5");
}

TEST(ValueText, PlainNumbers) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"},          {-0.0, "0"}, {1.5, "1.5"}, {1e20, "100000000000000000000"}, {0.000001, "0.000001"},
        {-12.34, "-12.34"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(db::plainNumber(value), text) << value;
    EXPECT_EQ(db::valueText(QVariant(QString("True")), "bit"), "True");
    EXPECT_EQ(db::valueText(QVariant(qlonglong(0)), "bit"), "False");
}

TEST_F(ConnectionTest, ErrorCarriesMessageAndStatementToTheCaller) {
    try {
        conn.exec("insert into jxc_missing (a) values (1)");
        FAIL() << "no error";
    } catch (const DbError& error) {
        EXPECT_EQ(error.kind(), DbError::Kind::Statement);
        EXPECT_TRUE(error.message().contains("jxc_missing"));
        EXPECT_EQ(error.statement(), "insert into jxc_missing (a) values (1)");
    }
    EXPECT_THROW(conn.exec(Statement("insert into jxc_t (t_name) values (?)", {})), DbError)
        << "a missing bound value is refused, not bound as NULL";
}

TEST_F(ConnectionTest, NestedTransactionThatFailsRollsBackAllOfIt) {
    try {
        db::Transaction outer(conn);
        conn.exec(Statement("insert into jxc_t (t_name) values (?)", {"outer"}));
        {
            db::Transaction inner(conn);
            conn.exec(Statement("insert into jxc_t (t_name) values (?)", {"inner"}));
            conn.exec("insert into jxc_nothing values (1)");
            inner.commit();
        }
        outer.commit();
    } catch (const DbError&) {
    }
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(conn.transactionDepth(), 0);

    // An inner failure caught inside keeps the outer work; a committed pair stays.
    {
        db::Transaction outer(conn);
        conn.exec(Statement("insert into jxc_t (t_name) values (?)", {"kept"}));
        try {
            db::Transaction inner(conn);
            conn.exec(Statement("insert into jxc_t (t_name) values (?)", {"undone"}));
            throw std::runtime_error("step failed");
        } catch (const std::runtime_error&) {
        }
        // A failed statement aborts the whole transaction on a server, where the file undoes only
        // the statement: caught inside its own savepoint, it leaves the outer work going on both.
        try {
            db::Transaction inner(conn);
            conn.exec("insert into jxc_nothing values (1)");
            inner.commit();
        } catch (const DbError&) {
        }
        conn.exec(Statement("insert into jxc_t (t_name) values (?)", {"after"}));
        outer.commit();
    }
    db::ResultSet rs = conn.select("select t_name from jxc_t order by id");
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.text(0), "kept");
    rs.next();
    EXPECT_EQ(rs.text(0), "after");
}

// Each statement counts once on either engine; on a server each is a round trip, and one it has
// not prepared yet takes more. There a transaction's start goes with its first statement, and a
// write whose answer is not read goes with the next statement, here the COMMIT.
TEST_F(ConnectionTest, TrafficCountsTheStatementsAndTheServersRoundTrips) {
    const auto action = [this] {
        conn.exec(Statement("insert into jxc_t (t_name) values (?)", {"a"}));
        conn.select(Statement("select t_name from jxc_t where t_name = ?", {"a"}));
        conn.select(Statement("select t_name from jxc_t where t_name = ?", {"b"}));
        db::Transaction tx(conn);
        conn.exec(Statement("update jxc_t set t_sl = ? where t_name = ?", {1, "a"}));
        conn.execUnread(
            Statement("update jxc_t set t_je = coalesce(t_je, 0) + ? where t_name = ?", {2.5, "a"}));
        tx.commit();
    };
    const db::Traffic start = conn.traffic();
    action();
    const db::Traffic first = conn.traffic();
    action();
    const db::Traffic second = conn.traffic();
    EXPECT_EQ(second.statements - first.statements, 7) << "insert, two selects, begin, two updates, commit";
    if (testing_support::onServer()) {
        EXPECT_EQ(second.roundTrips - first.roundTrips, 5);
        EXPECT_GT(first.roundTrips - start.roundTrips, first.statements - start.statements - 2)
            << "a new statement is prepared first";
    } else {
        EXPECT_EQ(first.statements - start.statements, 7);
        EXPECT_EQ(second.roundTrips, 0) << "the file answers in the process";
    }
    EXPECT_EQ(conn.select(Statement("select sum(t_je) from jxc_t where t_name = 'a'")).value(0).toDouble(),
              7.5)
        << "each unread write was saved with its transaction";
}

// A select read ahead with a write answers the same select asked next, after the commit, in no
// round trip of its own on a server; any other statement in between, or another select, reads
// afresh. On the file it is read when asked.
TEST_F(ConnectionTest, ASelectReadAheadAnswersTheSameSelectAskedNext) {
    const Statement lines("select t_name, t_sl from jxc_t where t_name = ? order by id", {"scan"});
    const auto write = [&](int quantity, bool thenOther) {
        db::Transaction tx(conn);
        conn.execUnread(Statement("insert into jxc_t (t_name, t_sl) values (?, ?)", {"scan", quantity}));
        conn.readAhead(lines);
        tx.commit();
        if (thenOther) conn.exec(Statement("update jxc_t set t_sl = t_sl + 10 where t_name = ?", {"scan"}));
    };
    write(1, false);
    const db::Traffic before = conn.traffic();
    db::ResultSet read = conn.select(lines);
    EXPECT_EQ(read.recordCount(), 1);
    EXPECT_EQ(read.text(1), "1");
    if (testing_support::onServer()) {
        EXPECT_EQ(conn.traffic().roundTrips, before.roundTrips);
    }
    // Asked again: read afresh.
    EXPECT_EQ(conn.select(lines).recordCount(), 1);
    write(2, true);
    read = conn.select(lines);
    ASSERT_EQ(read.recordCount(), 2);
    EXPECT_EQ(read.text(1), "11") << "the answer read ahead is not given after another statement";
    write(3, false);
    EXPECT_EQ(conn.select(Statement("select count(*) from jxc_t where t_name = ?", {"scan"})).text(0), "3");
    EXPECT_EQ(conn.select(lines).recordCount(), 3) << "another select in between reads afresh";
}

// A select read later is answered, on a server, with the next statement that is read, in the same
// round trip, and reads the rows as they stood before that statement.
TEST_F(ConnectionTest, ASelectReadLaterIsAnsweredWithTheNextStatement) {
    conn.exec(Statement("insert into jxc_t (t_name, t_sl) values (?, ?)", {"later", 1}));
    const Statement read("select t_name, t_sl from jxc_t where t_name = ?", {"later"});
    const Statement write("update jxc_t set t_sl = ? where t_name = ?", {2, "later"});
    // Both prepared first: a statement new to the server takes more round trips.
    conn.select(read);
    conn.exec(Statement(write.sql, {1, "later"}));
    db::Transaction tx(conn);
    conn.select(Statement("select count(*) from jxc_t"));
    const db::Traffic before = conn.traffic();
    const auto rows = conn.selectLater(read);
    conn.exec(write);
    if (testing_support::onServer()) {
        EXPECT_EQ(conn.traffic().roundTrips - before.roundTrips, 1);
    }
    conn.settle();
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->text(1), "1");
    tx.commit();
    EXPECT_EQ(conn.select(Statement("select t_sl from jxc_t where t_name = ?", {"later"})).text(0), "2");
}

// A write whose answer is not read fails the statement it goes with, inside its transaction: the
// action ends there, whole, and the next one works.
TEST_F(ConnectionTest, AnUnreadWriteThatFailsFailsItsActionWhole) {
    conn.exec(Statement("insert into jxc_t (t_name) values (?)", {"kept"}));
    for (const bool failsAtCommit : {false, true}) {
        try {
            db::Transaction tx(conn);
            conn.execUnread(Statement("update jxc_t set t_sl = 9 where t_name = ?", {"kept"}));
            conn.execUnread(Statement("insert into jxc_nothing (t_name) values (?)", {"lost"}));
            if (!failsAtCommit) conn.select(Statement("select count(*) from jxc_t"));
            tx.commit();
            ADD_FAILURE() << "the failed write was not told";
        } catch (const DbError& error) {
            EXPECT_NE(error.kind(), DbError::Kind::Usage) << error.message().toStdString();
        }
        EXPECT_EQ(conn.transactionDepth(), 0);
        EXPECT_EQ(conn.select(Statement("select coalesce(t_sl, 0) from jxc_t where t_name = 'kept'")).text(0),
                  "0")
            << "the write before the failed one stayed";
    }
    db::Transaction next(conn);
    conn.execUnread(Statement("update jxc_t set t_sl = 3 where t_name = ?", {"kept"}));
    next.commit();
    EXPECT_EQ(conn.select(Statement("select t_sl from jxc_t where t_name = 'kept'")).text(0), "3");
}

// A requirement is tested where it stands among the transaction's statements, also when it goes
// with the COMMIT: one that gives no row fails the transaction whole as a write conflict, which
// retryWrites runs again; one that gives a row lets it commit.
TEST_F(ConnectionTest, ARequirementThatGivesNoRowFailsItsTransactionAsAWriteConflict) {
    conn.exec(Statement("insert into jxc_t (t_name, t_sl) values (?, ?)", {"kept", 1}));
    for (const int wanted : {1, 2}) {
        SCOPED_TRACE(wanted);
        const bool holds = wanted == 1;
        try {
            db::Transaction tx(conn);
            conn.execUnread(Statement("update jxc_t set t_sl = t_sl + 10 where t_name = ?", {"kept"}));
            // The row as this transaction's update left it: the requirement comes after the update.
            conn.requireLater(
                Statement("select 1 from jxc_t where t_name = ? and t_sl = ?", {"kept", wanted + 10}));
            conn.execUnread(Statement("insert into jxc_t (t_name) values (?)", {"after"}));
            tx.commit();
            EXPECT_TRUE(holds) << "the failed requirement was not told";
        } catch (const DbError& error) {
            EXPECT_FALSE(holds) << error.message().toStdString();
            EXPECT_TRUE(db::isWriteConflict(error)) << error.message().toStdString();
        }
        EXPECT_EQ(conn.transactionDepth(), 0);
        EXPECT_EQ(conn.select(Statement("select t_sl from jxc_t where t_name = 'kept'")).text(0), "11");
        EXPECT_EQ(conn.select(Statement("select count(*) from jxc_t where t_name = 'after'")).text(0), "1");
    }
}

TEST_F(ConnectionTest, SchemaLookupsReadTheCatalogue) {
    EXPECT_TRUE(conn.tableExists("JXC_T"));
    EXPECT_FALSE(conn.tableExists("jxc_none"));
    const auto columns = conn.tableColumns("jxc_t");
    ASSERT_EQ(columns.size(), 5);
    EXPECT_EQ(columns[4].name, "t_on");
    EXPECT_EQ(columns[4].declaredType, "bit");
    EXPECT_TRUE(conn.columnExists("jxc_t", "T_JE"));
    EXPECT_FALSE(conn.columnExists("jxc_t", "t_zz"));
}

TEST_F(ConnectionTest, ResultSetScrollsBothWaysEditsAndAppends) {
    for (const char* name : {"a", "b", "c"})
        conn.exec(Statement("insert into jxc_t (t_name) values (?)", {name}));
    db::Query query("Q_T", &conn);
    query.setStatement("select * from jxc_t order by id");
    query.open();
    query.last();
    EXPECT_EQ(query.text("t_name"), "c");
    query.prior();
    EXPECT_EQ(query.text("t_name"), "b");
    query.edit();
    query.setValue("t_je", 3.5);
    query.post();
    query.append();
    query.setValue("t_name", "d");
    query.post();
    EXPECT_EQ(query.text("id"), "4");
    EXPECT_EQ(query.recordCount(), 4);
    query.first();
    query.prior();
    EXPECT_TRUE(query.bof());
    EXPECT_EQ(conn.select("select t_je from jxc_t where t_name = 'b'").text(0), "3.5");
    EXPECT_EQ(conn.select("select count(*) from jxc_t where t_name = 'd'").text(0), "1");
    // A result over a join has no single table to post to.
    query.setStatement("select a.* from jxc_t a join jxc_t b on a.id = b.id");
    query.open();
    query.edit();
    query.setValue("t_name", "x");
    EXPECT_THROW(query.post(), DbError);
}

TEST_F(ConnectionTest, LikePatternsMatchTypedWildcardsAsCharacters) {
    for (const char* name : {"a_b", "axb", "50%", "500"})
        conn.exec(Statement("insert into jxc_t (t_name) values (?)", {name}));
    auto matches = [&](const QString& pattern) {
        return conn.select(Statement("select count(*) from jxc_t where t_name like ? escape '\\'", {pattern}))
            .value(0)
            .toInt();
    };
    EXPECT_EQ(matches(db::likeContains("_")), 1);
    EXPECT_EQ(matches(db::likeStartsWith("50%")), 1);
    EXPECT_EQ(matches(db::likeEndsWith("b")), 2);
}

// lower() folds ASCII letters only on both engines (SQLite's, and PostgreSQL's under the C collation):
// the pattern is lowered alike, or a full-width or accented letter would match on one engine only.
TEST_F(ConnectionTest, CaseBlindMatchesLowerAsciiLettersOnlyAsTheEnginesDo) {
    for (const char* name : {"ABC-Ｘ", "abc-ｘ", "Émile"})
        conn.exec(Statement("insert into jxc_t (t_name) values (?)", {QString::fromUtf8(name)}));
    auto matches = [&](const QString& typed) {
        return conn
            .select(Statement("select count(*) from jxc_t where lower(t_name) like ? escape '\\'",
                              {db::likeContains(db::lowerAscii(typed))}))
            .value(0)
            .toInt();
    };
    EXPECT_EQ(db::lowerAscii(QString::fromUtf8("AbC-Ｘ É")), QString::fromUtf8("abc-Ｘ É"));
    EXPECT_EQ(matches("aBc"), 2);
    EXPECT_EQ(matches(QString::fromUtf8("c-Ｘ")), 1);
    EXPECT_EQ(matches(QString::fromUtf8("ÉMILE")), 1);
}

TEST(ConnectionPassword, WrongOrMissingPasswordIsAClearErrorNamingTheFile) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/jxc.mdb";
    {
        Connection conn;
        conn.open(file, "secret", Connection::OpenMode::CreateIfMissing);
        conn.exec("create table jxc_a (id integer)");
    }
    for (const QString& password : {QString("wrong"), QString()}) {
        Connection conn;
        try {
            conn.open(file, password);
            FAIL() << "opened with " << password.toStdString();
        } catch (const DbError& error) {
            EXPECT_EQ(error.kind(), DbError::Kind::NotADatabase);
            EXPECT_TRUE(error.message().contains("jxc.mdb"));
        }
        EXPECT_FALSE(conn.isOpen());
    }
    Connection conn;
    conn.open(file, "secret");
    EXPECT_TRUE(conn.tableExists("jxc_a"));
    Connection missing;
    EXPECT_THROW(missing.open(dir.path() + "/none.mdb", "secret"), DbError);
    EXPECT_FALSE(QFile::exists(dir.path() + "/none.mdb")) << "opening never creates an account file";
}

} // namespace

namespace {

// The column store gives back every cell exactly as the row result holds it, whatever mix of
// types and NULLs a column has, also after an edit that changes a column's type.
TEST_F(ConnectionTest, ColumnStoreReadsBackWhatTheRowResultHolds) {
    SKIP_ON_SERVER("columns without a type hold values of several types only in the file");
    conn.exec("create table jxc_mix (a, b, c, d, e)");
    const QList<QVariantList> rows = {
        {1, 1.5, "一", QVariant(), QVariant()},
        {QVariant(), -2.25, "", QVariant(), 7},
        {3, QVariant(), QVariant(), QVariant(), "七"},
        {qlonglong(1) << 40, 0.1, "z", QVariant(), QByteArray("\x01\x02", 2)},
    };
    for (const QVariantList& row : rows)
        conn.exec(Statement("insert into jxc_mix values (?, ?, ?, ?, ?)", row));
    const Statement all("select a, b, c, d, e from jxc_mix order by rowid");
    const db::ResultSet expected = conn.select(all);
    db::ResultSet copy = expected;
    using Kind = db::ColumnStore::Kind;
    for (db::ColumnStore store : {db::ColumnStore::fromResultSet(expected),
                                  db::ColumnStore::fromResultSet(std::move(copy)), conn.selectColumns(all)}) {
        ASSERT_EQ(store.rowCount(), expected.recordCount());
        ASSERT_EQ(store.columnCount(), expected.columnCount());
        EXPECT_EQ(store.columns().at(4).name, "e");
        EXPECT_EQ(QList<Kind>({store.kind(0), store.kind(1), store.kind(2), store.kind(3), store.kind(4)}),
                  QList<Kind>({Kind::Integer, Kind::Real, Kind::Text, Kind::Empty, Kind::Variant}));
        for (int row = 0; row < expected.recordCount(); ++row)
            for (int column = 0; column < expected.columnCount(); ++column) {
                const QVariant want = expected.valueAt(row, column), got = store.value(row, column);
                EXPECT_EQ(got.typeId(), want.typeId()) << row << "," << column;
                EXPECT_EQ(got, want) << row << "," << column;
                EXPECT_EQ(store.isNull(row, column), !want.isValid());
            }
        store.setValue(1, 0, qlonglong(9)); // a NULL filled in its column's type
        store.setValue(0, 1, QVariant());   // a number emptied
        store.setValue(2, 3, 4.5);          // the first value of an empty column
        store.setValue(3, 2, qlonglong(5)); // another type: the column keeps QVariants
        EXPECT_EQ(store.value(1, 0), QVariant(qlonglong(9)));
        EXPECT_FALSE(store.value(0, 1).isValid());
        EXPECT_EQ(store.value(2, 3), QVariant(4.5));
        EXPECT_FALSE(store.value(1, 3).isValid());
        EXPECT_EQ(store.kind(2), Kind::Variant);
        EXPECT_EQ(store.value(3, 2).typeId(), QMetaType::LongLong);
        EXPECT_EQ(store.value(0, 2), QVariant("一"));
        EXPECT_FALSE(store.value(2, 2).isValid());
    }
}

TEST_F(ConnectionTest, CursorReadsEachRowAsTheColumnStoreAndPreparedWritesAsExec) {
    const QList<QVariantList> rows = {
        {"12.5", 1.25, 3}, {"12abc", QVariant(), QVariant()}, {"", -0.5, 123456}, {QVariant(), 0.1, 0},
        {"一", 7.0, -2},
    };
    for (const QVariantList& row : rows)
        conn.exec(Statement("insert into jxc_t (t_name, t_je, t_sl) values (?, ?, ?)", row));
    const Statement all("select id, t_name, t_je, t_sl from jxc_t where id>? order by id", {0});
    const db::ColumnStore store = conn.selectColumns(all);
    QStringList seen;
    conn.observeStatements([&seen](const Statement& statement) { seen << statement.sql; });
    {
        db::Cursor cursor(conn, all);
        int row = 0;
        for (; cursor.next(); ++row) {
            ASSERT_LT(row, store.rowCount());
            EXPECT_TRUE(cursor.isInteger(0));
            EXPECT_EQ(cursor.integer(0), store.integerAt(row, 0));
            for (int column = 1; column < store.columnCount(); ++column) {
                const QVariant want = store.value(row, column);
                EXPECT_EQ(cursor.isNull(column), store.isNull(row, column)) << row << "," << column;
                EXPECT_EQ(cursor.value(column), want) << row << "," << column;
                EXPECT_EQ(cursor.text(column), want.toString()) << row << "," << column;
                // A text reads as its number the way QString does ("12abc" is no number), NULL as 0.
                EXPECT_EQ(cursor.number(column), want.toDouble()) << row << "," << column;
            }
        }
        EXPECT_EQ(row, store.rowCount());
        EXPECT_FALSE(cursor.next());
    }
    EXPECT_EQ(seen, QStringList{all.sql});

    // The values stay set between runs; a real is rounded as exec rounds it.
    seen.clear();
    QList<QVariantList> runs;
    conn.observeStatements([&](const Statement& statement) {
        seen << statement.sql;
        runs << statement.values;
    });
    {
        db::Prepared update(conn, "update jxc_t set t_je=?, t_sl=? where id=?");
        update.bind(0, 0.1 + 0.2);
        update.bind(1, qint64(9));
        update.bind(2, qint64(1));
        update.step();
        update.bind(2, QVariant(qlonglong(2)));
        update.step();
    }
    conn.exec(Statement("update jxc_t set t_je=?, t_sl=? where id=?", {0.1 + 0.2, 9, 3}));
    // The observer sees each run with its values, as through exec.
    ASSERT_EQ(seen.filter("update jxc_t").size(), 3);
    EXPECT_EQ(runs.at(0).at(0).toDouble(), 0.1 + 0.2);
    EXPECT_EQ(runs.at(0).at(2).toLongLong(), 1);
    EXPECT_EQ(runs.at(1).at(1).toLongLong(), 9);
    EXPECT_EQ(runs.at(1).at(2).toLongLong(), 2);
    const db::ResultSet written = conn.select("select t_je, t_sl from jxc_t where id<=3 order by id");
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(written.valueAt(row, 0), written.valueAt(2, 0)) << row;
        EXPECT_EQ(written.valueAt(row, 1).toLongLong(), 9) << row;
    }
    EXPECT_EQ(conn.select("select count(*) from jxc_t where t_sl=9").value(0).toInt(), 3);
    conn.observeStatements({});

    EXPECT_THROW(db::Prepared(conn, "update jxc_none set a=? where id=?").step(), DbError);
}

} // namespace
