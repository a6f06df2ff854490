/*
 * Runs a named action in a second process of the same test executable, so that a test can set two
 * programs against each other. SecondProgramAtWork passes the answer file's path, the action and
 * its arguments in environment variables. In the child, serveSecondProgram() reads them, sets up a
 * session, runs the action and writes its answer, followed by the texts shown, to that file.
 * finish() waits for the child and reads the file back. meetAtStep() keeps two processes in step
 * through marker files in a shared folder.
 */
#include "support/secondprogram.h"

#include "business/checksequence.h"
#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/prompts.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <exception>
#include <stdexcept>

namespace testing_support {

namespace {

const char* const outVariable = "BRENMOOR_SECOND_PROGRAM_OUT";
const char* const actionVariable = "BRENMOOR_SECOND_PROGRAM_ACTION";
const char* const argumentsVariable = "BRENMOOR_SECOND_PROGRAM_ARGUMENTS";
// Joins the arguments on the way in, and the answer and texts on the way out, so none of them may
// contain this character.
const QChar separator(0x1f);

// The second program's operator: Yes to every question, through the rules' prompts and the
// forms' message service alike; every text recorded.
class AnswersYes : public business::Prompts, public ui::MessageSink {
public:
    AnswersYes()
        : previousPrompts_(business::installPrompts(this)), previousSink_(ui::installedMessageSink()) {
        // Must follow the initialisers: they read the sink installed so far, which would otherwise
        // be this object itself.
        ui::installMessageSink(this);
    }
    ~AnswersYes() override {
        ui::installMessageSink(previousSink_);
        business::installPrompts(previousPrompts_);
    }
    void inform(const QString& text) override { shown << text; }
    void refuse(const QString& text) override { shown << text; }
    bool ask(const QString& text) override {
        shown << text;
        return true;
    }
    bool show(ui::MessageKind, const QString&, const QString& text) override {
        shown << text;
        return true;
    }

    QStringList shown;

private:
    business::Prompts* previousPrompts_;
    ui::MessageSink* previousSink_;
};

// What every second program can do.
const SecondProgramActions& sharedActions() {
    // An action returns its answer as text and may throw a std::exception, which
    // serveSecondProgram() turns into an "error: " answer. "cancel" and "check" need the
    // document's number as their first argument.
    static const SecondProgramActions table{
        // Cancels the check of the document, as its query page does: "ok" once it went through.
        {"cancel",
         [](const QStringList& arguments) {
             const QString& number = arguments.at(0);
             // Emptied first, so that the text returned cannot be left over from an earlier
             // cancellation.
             business::session().uncheckResult.clear();
             business::documentKind(number)->cancel(number);
             return business::session().uncheckResult;
         }},
        // Checks the pending document through the check sequence: "posted" once it posted.
        {"check",
         [](const QStringList& arguments) {
             const QString& number = arguments.at(0);
             const business::CheckResult result =
                 business::checkBill(*business::documentKind(number), number);
             // Any other outcome goes back as its enum value in decimal, so the calling test can
             // still tell which it was.
             return result.outcome == business::CheckOutcome::Posted ? QString("posted")
                                                                     : QString::number(int(result.outcome));
         }},
        // Writes the rows given (statements without values, the test's own) in one transaction, as
        // the save or deletion of another program's document does.
        {"write",
         [](const QStringList& statements) {
             db::Transaction tx(schema::database());
             for (const QString& sql : statements)
                 schema::database().exec(db::Statement(sql));
             tx.commit();
             return QString("ok");
         }},
    };
    return table;
}

} // namespace

// Members are destroyed in reverse order, so the process object goes before the folder that its
// answer file lies in. `finished` is set as finish() begins and tells the destructor that nothing
// is left to end.
struct SecondProgramAtWork::Process {
    QTemporaryDir scratch;
    QString action;
    QProcess second;
    bool finished = false;
};

SecondProgramAtWork::SecondProgramAtWork(const QString& action, const QStringList& arguments)
    : process_(std::make_unique<Process>()) {
    const QString out = process_->scratch.path() + "/second.txt";
    process_->action = action;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(outVariable, out);
    environment.insert(actionVariable, action);
    environment.insert(argumentsVariable, arguments.join(separator));
    QProcess& second = process_->second;
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Keeps the child's own test report out of this program's output; its standard error still
    // passes through.
    second.setStandardOutputFile(QProcess::nullDevice());
    // Does not wait for the child: the test goes on beside it until finish(). The test named in
    // the filter has to call serveSecondProgram(), or no answer file appears.
    second.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SecondProgram.RunsItsAction"});
}

// Ends a child whose finish() was never called, for example because the test threw in between.
SecondProgramAtWork::~SecondProgramAtWork() {
    if (process_->finished || process_->second.state() == QProcess::NotRunning) return;
    process_->second.kill();
    process_->second.waitForFinished();
}

// With self "a", other "b" and step 2 it creates a.2 and waits for b.2, while the partner calls it
// with the names swapped. Each side leaves its mark before it waits, so neither blocks the other.
// The marks are not removed, so a step number works once per folder.
void meetAtStep(const QString& folder, const QString& self, const QString& other, int step) {
    QFile mine(QString("%1/%2.%3").arg(folder, self).arg(step));
    if (!mine.open(QIODevice::WriteOnly)) throw std::runtime_error("meetAtStep: the folder is not writable");
    mine.close();
    const QString theirs = QString("%1/%2.%3").arg(folder, other).arg(step);
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(theirs)) {
        if (waited.elapsed() > 60000) throw std::runtime_error("meetAtStep: the other program did not come");
        QThread::usleep(200);
    }
}

SecondProgramRun runInSecondProgram(const QString& action, const QStringList& arguments) {
    return SecondProgramAtWork(action, arguments).finish();
}

SecondProgramRun SecondProgramAtWork::finish() {
    process_->finished = true;
    const QString& action = process_->action;
    const QString out = process_->scratch.path() + "/second.txt";
    QProcess& second = process_->second;
    SecondProgramRun run;
    // Its end may have been seen already, while this program's forms ran the event loop.
    if (second.state() == QProcess::Starting) second.waitForStarted();
    // A child that never started is also NotRunning, so the error is looked at first. One that has
    // already ended must not be waited for, as waitForFinished() returns false for it.
    const bool ran = second.error() != QProcess::FailedToStart &&
                     (second.state() == QProcess::NotRunning || second.waitForFinished(60000));
    if (!ran) {
        ADD_FAILURE() << "the second program did not run: " << action.toStdString();
        second.kill();
        second.waitForFinished();
        return run;
    }
    // These checks report a failure but do not return, so the answer is still read after a bad
    // exit.
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit)
        << "the second program failed: " << action.toStdString();
    EXPECT_EQ(second.exitCode(), 0) << "the second program failed: " << action.toStdString();
    QFile result(out);
    if (!result.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "the second program left no answer: " << action.toStdString();
        return run;
    }
    // An answer "posted" with two texts arrives as three parts: the first becomes the answer, the
    // other two `shown`. split() gives at least one part even for an empty file, so takeFirst()
    // has something to take.
    QStringList lines = QString::fromUtf8(result.readAll()).split(separator);
    run.answer = lines.takeFirst();
    run.shown = lines;
    return run;
}

// Returns false in an ordinary test run, where the variable for the answer file is not set, and
// true once an answer was attempted, even if the action failed.
bool serveSecondProgram(const SecondProgramActions& actions) {
    const QString out = qEnvironmentVariable(outVariable);
    if (out.isEmpty()) return false;
    const QString action = qEnvironmentVariable(actionVariable);
    const QString joined = qEnvironmentVariable(argumentsVariable);
    // split() would make one empty argument out of an empty string, so that case is handled apart.
    const QStringList arguments = joined.isEmpty() ? QStringList() : joined.split(separator);

    schema::TF_DataModule dataModule;
    dataModule.DataModuleCreate();
    business::resetSession();
    business::session().a_sn = "100002";
    business::session().a_name = "李四";
    business::session().r_sn = "100001";
    business::loadSystemParams();
    business::registerProgram("李四");
    AnswersYes operatorOfIt;
    QString answer;
    // The caller's action wins over a shared one of the same name. A name in neither table gives
    // an empty function, which the next line catches.
    const SecondProgramAction run = actions.value(action, sharedActions().value(action));
    if (!run) {
        answer = "error: no second-program action " + action;
    } else {
        try {
            answer = run(arguments);
        } catch (const std::exception& error) {
            answer = "error: " + QString::fromUtf8(error.what());
        }
    }
    // Its row goes as a program's does when it ends.
    business::leaveDatabase();
    // Written under a temporary name and renamed after closing, so the final name never stands for
    // a half-written answer.
    QFile result(out + ".part");
    EXPECT_TRUE(result.open(QIODevice::WriteOnly));
    result.write((QStringList{answer} + operatorOfIt.shown).join(separator).toUtf8());
    result.close();
    EXPECT_TRUE(QFile::rename(out + ".part", out));
    return true;
}

} // namespace testing_support
