// A program posts and cancels documents of several kinds (overflows, sales, transfers between two
// warehouses, counts, cancels of transfers and counts), one business day a round, the days running
// on across month ends; it is killed (SIGKILL) inside a write transaction at a statement, or at its
// commit, just before the COMMIT goes to the engine. After each kill this program checks the books
// (stock = ledger, running chains, every month row, partners and cash, one number one document).
//
// BOOKS_KILL_SOAK_KILLS sets the number of kills (8 unless set; the long run takes 600 and more),
// half of them inside writes and half at commit.
#include "business/checksequence.h"
#include "business/documentkind.h"
#include "business/prompts.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"
#include "schema/productinfo.h"
#include "soak/soaktesting.h"
#include "support/bookscheck.h"
#include "support/fixture.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QThread>
#include <cstdio>

#include <signal.h>
#include <sys/types.h>

namespace {

// The soak test starts its own executable again as a child program, lets it write and post
// documents for one day, kills it at a chosen statement or commit, and then checks the books over
// its own connection. The round number sets both the day and the kill point, which reach the child
// through the environment; the child answers by creating a file that the parent polls for. The
// database is not reset between rounds, so each one builds on what the killed programs before it
// left. The child's business loop has no end of its own and relies on being killed.
const char* const W1 = "100001";
const char* const W2 = "100002";
// Round 0 works on this day and round 31 on 2024-02-01, so a run needs more than 31 rounds to
// cross a month end; the default 8 stay within January.
const QDate firstDay(2024, 1, 1);

// Yes to every question of the rules.
class RulesAnswerYes : public business::Prompts {
public:
    // The prompts are installed for the whole program, so the object must live as long as
    // documents are posted; the destructor puts the earlier ones back.
    RulesAnswerYes() : previous_(business::installPrompts(this)) {}
    ~RulesAnswerYes() override { business::installPrompts(previous_); }
    void inform(const QString&) override {}
    // A refusal leaves no trace here; the document concerned just stays as it was.
    void refuse(const QString&) override {}
    bool ask(const QString&) override { return true; }

private:
    business::Prompts* previous_;
};

// The day's business, document after document, until the program is killed. Numbers are the
// day's, so that every round writes documents of its own.
class DaysBusiness {
public:
    // The same day is kept in two forms: 2024-01-03 goes into date columns as it stands and into
    // document numbers as 240103.
    DaysBusiness(db::Connection& db, const QDate& day) : db_(db), date_(day.toString("yyyy-MM-dd")) {
        stamp_ = day.toString("yyMMdd");
    }

    // This never returns. A failed step is not repeated, because i moves on and the next document
    // gets a new number.
    void run() {
        for (int i = 0;; ++i) {
            // A refusal or a failed write of one document leaves the day's business going on.
            try {
                step(i);
            } catch (const std::exception&) {
            }
        }
    }

private:
    // Six is a multiple of three, so each kind always meets the same goods: adjustments and counts
    // G1, sales G2, transfers G3. Sales and transfers thus draw on goods that no adjustment ever
    // brings in, and their stock in W1 goes below zero.
    void step(int i) {
        const QString goods = QString("G%1").arg(1 + i % 3);
        switch (i % 6) {
        case 0:
            check(adjustment(i, goods, 6));
            break;
        case 1:
            check(sale(i, goods, 2));
            break;
        case 2:
            // The number is remembered before the check, so step 4 cancels the transfer of step 2
            // even if its check threw.
            check(lastTransfer_ = transfer(i, goods, 1));
            break;
        case 3:
            countAndPost(i, goods);
            break;
        case 4:
            cancel(lastTransfer_);
            break;
        case 5:
            // This takes back the count of step 3, two steps earlier; that number is remembered
            // only once its posting is committed.
            cancel(lastCount_);
            break;
        }
    }
    // Step 7 on 2024-01-03 gives a sale the number XS24010310007. Starting from 10000 keeps five
    // digits up to step 89999, and the two letters in front are what the document kind is found
    // by.
    QString number(const char* prefix, int i) const { return prefix + stamp_ + QString::number(10000 + i); }
    // Statements and values are paired by position, so both lists need the same length. One
    // transaction holds the header and its lines, so a kill between them cannot leave a header
    // alone.
    void write(const QStringList& statements, const QList<QVariantList>& values) {
        db::Transaction tx(db_);
        for (int s = 0; s < statements.size(); ++s)
            db_.exec(db::Statement(statements.at(s), values.at(s)));
        tx.commit();
    }
    // The kind is dereferenced without a test, so only numbers with a known prefix may come here.
    // The outcome is dropped: a refused document stays pending and the day goes on.
    void check(const QString& billNo) { business::checkBill(*business::documentKind(billNo), billNo); }
    // The number is empty until this program has made its first document of that kind; nothing
    // carries over from an earlier round. The batch scope has to stand until the cancel has
    // returned.
    void cancel(const QString& billNo) {
        if (billNo.isEmpty()) return;
        business::UncheckBatchScope batch;
        business::documentKind(billNo)->cancel(billNo);
    }
    // The document is only stored, with status 0; posting is left to check(). For 6 pieces the
    // line amount is 6 * 4.25 = 25.5.
    QString adjustment(int i, const QString& goods, double quantity) {
        const QString billNo = number("BY", i);
        write({"insert into jxc_byd (gl_djh, ck_sn, by_byrq, by_status, by_checker, by_chkrq, u_sn, by_note, "
               "a_name) values (?, ?, ?, 0, '', '', '100001', '', 'admin')",
               "insert into jxc_bysp (gl_djh, g_sn, by_sl, by_dj, by_zje, by_note, a_name) values (?, ?, ?, "
               "?, ?, "
               "'', 'admin')"},
              {{billNo, W1, date_}, {billNo, goods, quantity, 4.25, quantity * 4.25}});
        return billNo;
    }
    // For 2 pieces the header gets 18 and 10, two amounts that differ on purpose of the factors 9
    // and 5, while the line amounts are both 18. Costs are stored as 0.
    QString sale(int i, const QString& goods, double quantity) {
        const QString billNo = number("XS", i);
        write(
            {"insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, "
             "ls_yhje, ls_hkje, ls_ckrq, ls_status, ls_jsfs, ls_kmmc, ls_fpje, ls_yf, ls_bzf, ls_yffs) "
             "values "
             "(?, '100001', ?, ?, ?, ?, '100001', '', 'admin', 0, 0, ?, 0, 1, '现金', 0, 0, 0, '')",
             "insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, g_zhxs, ls_dj, ls_zje, ls_je, ls_cbj, "
             "ls_zcb, ls_lsj, ls_tax, ls_taxdj, ls_taxje, ls_dzl, ls_bz, ls_cksl, ls_qxsl, a_name) values "
             "(?, ?, ?, ?, 1, 9, ?, ?, 0, 0, 9, 0, 9, 0, 1, '', ?, 0, 'admin')"},
            {{billNo, W1, date_, quantity * 9, quantity * 5, date_},
             {billNo, goods, quantity, quantity, quantity * 9, quantity * 9, quantity}});
        return billNo;
    }
    // Goods leave W1 and enter W2, so one posting has to move the stock of two warehouses
    // together.
    QString transfer(int i, const QString& goods, double quantity) {
        const QString billNo = number("DB", i);
        write(
            {"insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, db_checker, db_chkrq, u_sn, "
             "db_note, a_name) values (?, ?, ?, ?, 0, '', '', '100001', '', 'admin')",
             "insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_sj, db_zje, db_zsl, dw_name, a_name) "
             "values (?, ?, ?, 3.5, 0, ?, ?, '个', 'admin')"},
            {{billNo, W1, W2, date_}, {billNo, goods, quantity, quantity * 3.5, quantity}});
        return billNo;
    }
    // A count in the receiving warehouse of the transfers, one below the stock, checked as its form
    // checks it.
    void countAndPost(int i, const QString& goods) {
        const QString billNo = number("PD", i);
        const db::ResultSet stock = db_.select(db::Statement(
            "select coalesce(sum(kc_sl), 0) from jxc_kcsp where g_sn=? and ck_sn=?", {goods, W2}));
        // Without stock rows the sum is 0 and the count finds -1, which is accepted because
        // negative stock is allowed. The line's amount is the fixed -4.25, right only while the
        // count is exactly one below the stock.
        const double found = stock.valueAt(0, 0).toDouble() - 1;
        write({"insert into jxc_kcpd (gl_djh, pd_sl, kc_sl, pd_rq, pd_note, pd_status, pd_checker, pd_chkrq, "
               "ck_sn, u_sn, a_name) values (?, ?, ?, ?, '', 0, '', '', ?, '100001', 'admin')",
               "insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, kc_zsl, pd_dj, pd_zje, a_name) values "
               "(?, ?, "
               "?, ?, ?, 4.25, -4.25, 'admin')"},
              {{billNo, found, found + 1, date_, W2}, {billNo, goods, found, found + 1, found + 1}});
        // Unlike check(), this calls post directly and so opens the transaction itself. The count
        // was stored in an earlier transaction, so a kill in between leaves it pending with
        // nothing posted.
        db::Transaction tx(db_);
        business::documentKind(billNo)->post(billNo);
        tx.commit();
        // Set after the commit, so a count whose posting failed is never the one to be cancelled.
        lastCount_ = billNo;
    }

    db::Connection& db_;
    QString date_;
    QString stamp_;
    QString lastTransfer_;
    QString lastCount_;
};

// The killed program: the round's day of business; it stops at the kill point, says so and waits
// for its end.
TEST(BooksKillSoakProgram, PostsUntilKilled) {
    const QString folder = qEnvironmentVariable("BOOKS_KILL_SOAK_FOLDER");
    // In an ordinary run of all tests the variable is missing; without this exit the endless day
    // would hang the run.
    if (folder.isEmpty()) GTEST_SKIP() << "run by the books kill soak";
    qputenv("BRENMOOR_HOME", folder.toUtf8());
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.DataModuleCreate();
    soak_testing::signIn();
    business::loadSystemParams();
    RulesAnswerYes rules;
    soak_testing::AnswersYes messages;
    db::Connection& db = dataModule.ADOConn;

    const QString ready = qEnvironmentVariable("BOOKS_KILL_SOAK_OUT");
    const int atStatement = qEnvironmentVariableIntValue("BOOKS_KILL_SOAK_STATEMENT");
    const int atCommit = qEnvironmentVariableIntValue("BOOKS_KILL_SOAK_COMMIT");
    // The file is made under another name and renamed, so the parent sees it appear in one step;
    // only its existence counts. The endless sleep keeps the caller from going on, so the
    // transaction is still open when the kill comes.
    const auto stopHere = [&] {
        QFile out(ready + ".part");
        if (out.open(QIODevice::WriteOnly)) out.close();
        QFile::rename(ready + ".part", ready);
        for (;;)
            QThread::sleep(1);
    };
    // Counting starts here, after sign-in and loading of the parameters, so their statements do
    // not shift the kill point. The hooks hold these counters by reference, which works because
    // run() never returns.
    int statements = 0, commits = 0;
    if (atStatement > 0)
        db.observeStatements([&](const db::Statement&) {
            // The depth is tested first, so a statement outside a transaction does not raise the
            // count.
            if (db.transactionDepth() > 0 && ++statements == atStatement) stopHere();
        });
    if (atCommit > 0)
        db.setCommitHook([&] {
            if (++commits == atCommit) stopHere();
        });
    DaysBusiness(db, firstDay.addDays(qEnvironmentVariableIntValue("BOOKS_KILL_SOAK_DAY"))).run();
}

class BooksKillSoak : public testing_support::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Negative stock allowed: the soak's sales and transfers are never refused for stock.
        exec("update jxc_xtcs set cs_kc='1'");
        // Stock and month rows start empty and the goods below start at 0, so that stock and
        // ledger can be compared from nothing.
        exec("delete from jxc_kcsp where g_sn<>'00000000'");
        exec("delete from jxc_kcjs");
        for (const char* goods : {"G1", "G2", "G3"})
            exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_pjjj, g_jj, g_sj, g_lsj, g_kc, "
                 "g_xspl, "
                 "g_jy, g_iszp) values (?, ?, ?, '个', 4, 4, 9, 9, 0, 0, 0, 0)",
                 {goods, QString("商品") + goods, QString(goods).toLower()});
    }
    void exec(const QString& sql, const QVariantList& values = {}) {
        connection().exec(db::Statement(sql, values));
    }

    // Runs a program for the day until it stops at its kill point, and kills it there.
    bool killAt(int round, int statement, int commit) {
        // The name holds the round, so a file left by an earlier round cannot be taken for this
        // one's signal.
        const QString ready = path(QString("stopped%1").arg(round));
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child gets the fixture's own folder and so works on the database that this program
        // checks afterwards.
        environment.insert("BOOKS_KILL_SOAK_FOLDER", folder_->path());
        environment.insert("BOOKS_KILL_SOAK_OUT", ready);
        environment.insert("BOOKS_KILL_SOAK_DAY", QString::number(round));
        // One of the two numbers is 0, which the child takes as no kill point of that sort.
        environment.insert("BOOKS_KILL_SOAK_STATEMENT", QString::number(statement));
        environment.insert("BOOKS_KILL_SOAK_COMMIT", QString::number(commit));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        const QString runtime = path("runtime");
        QDir().mkpath(runtime);
        // Qt expects the runtime directory to be open to its owner alone and complains otherwise.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert("XDG_RUNTIME_DIR", runtime);
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.setStandardOutputFile(QProcess::nullDevice());
        // The filter picks only the child's test; without it the child would run this soak again
        // and start children of its own.
        program.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=BooksKillSoakProgram.*"});
        if (!program.waitForStarted()) return false;
        QElapsedTimer waiting;
        waiting.start();
        // The wait ends when the file appears, after two minutes, or when the child has ended by
        // itself; only the first counts as reaching the kill point.
        while (!QFile::exists(ready) && waiting.elapsed() < 120000 && program.state() == QProcess::Running)
            QThread::msleep(2);
        const bool stopped = QFile::exists(ready);
        ::kill(pid_t(program.processId()), SIGKILL);
        // The books are read only after the child has gone, so that its open transaction no longer
        // stands in the way.
        program.waitForFinished(10000);
        return stopped;
    }
};

TEST_F(BooksKillSoak, TheBooksBalanceAfterEveryKill) {
    // A variable that is set but is no number reads as 0, and then no round runs.
    const int kills = qEnvironmentVariableIsSet("BOOKS_KILL_SOAK_KILLS")
                          ? qEnvironmentVariableIntValue("BOOKS_KILL_SOAK_KILLS")
                          : 8;
    QElapsedTimer clock;
    clock.start();
    int insideWrites = 0, atCommit = 0, violations = 0, roundsWithFaults = 0;
    QStringList firstFaults;
    for (int round = 0; round < kills; ++round) {
        // The kill points move through the day's business: statements 1 to 240 of its
        // transactions, commits 1 to 30.
        const bool inWrite = round % 2 == 0;
        // Even rounds stop inside a write: round 2 at statement 1 + 74 = 75, round 8 at 1 + 296 %
        // 240 = 57.
        const int statement = inWrite ? 1 + (round * 37) % 240 : 0;
        // Odd rounds stop at a commit: round 1 at the 8th, round 5 at 1 + 35 % 30 = 6.
        const int commit = inWrite ? 0 : 1 + (round * 7) % 30;
        ASSERT_TRUE(killAt(round, statement, commit)) << "round " << round << " never reached its kill point";
        (inWrite ? insideWrites : atCommit)++;
        const QStringList faults = testing_support::booksFaults(connection());
        if (!faults.isEmpty()) {
            // Since the database carries on, a fault that stays in the books is counted again
            // after each later kill.
            violations += int(faults.size());
            ++roundsWithFaults;
            // Only the first bad round is kept in words, as later ones may merely repeat its
            // damage.
            if (firstFaults.isEmpty())
                firstFaults = QStringList{QString("round %1 (%2 %3):")
                                              .arg(round)
                                              .arg(inWrite ? "statement" : "commit")
                                              .arg(inWrite ? statement : commit)} +
                              faults;
        }
    }
    // The first two characters of a number are its prefix, so this counts the documents of each
    // kind with ledger rows. It only feeds the printed line, as do the months.
    const db::ResultSet kinds = connection().select(
        db::Statement("select substr(gl_djh, 1, 2), count(distinct gl_djh) from jxc_goodslist group by "
                      "substr(gl_djh, 1, 2) order by 1"));
    QStringList standing;
    for (int r = 0; r < kinds.recordCount(); ++r)
        standing << kinds.textAt(r, 0) + " " + kinds.textAt(r, 1);
    const QString months =
        connection().select(db::Statement("select count(distinct js_rq) from jxc_kcjs")).textAt(0, 0);
    // Judged after the loop, so a fault does not cut the run short, whereas a missed kill point
    // ends it at once.
    EXPECT_EQ(violations, 0) << firstFaults.join("\n").toStdString();
    std::printf("books kill soak: %d kills (%d inside writes, %d at commit) in %.1f s; checked documents "
                "standing: %s; %s months; %d books violations in %d rounds\n",
                kills, insideWrites, atCommit, clock.elapsed() / 1000.0, qPrintable(standing.join(", ")),
                qPrintable(months), violations, roundsWithFaults);
}

} // namespace
