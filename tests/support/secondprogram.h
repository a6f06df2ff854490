#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace testing_support {

// A second program on the database of the running test: this test program started again in a
// process of its own, on the same program folder, logged in as 李四 in the administrators' role,
// with its own connection and its own program registration. It runs one action to its end,
// answering Yes to every question, and hands back what it showed. A test starts it from the
// first program's question (ScriptedPrompts::whenAsked) to play the other operator who works on
// the same document while the question is open.
using SecondProgramAction = std::function<QString(const QStringList& arguments)>;
using SecondProgramActions = QMap<QString, SecondProgramAction>;

struct SecondProgramRun {
    // What the action answered ("error: …" when it raised).
    QString answer;
    // The texts it showed, in order.
    QStringList shown;
};

// In the first program: runs the action and waits for the second program to end. A second
// program that does not end well fails the test.
SecondProgramRun runInSecondProgram(const QString& action, const QStringList& arguments = {});

// In the first program: the second program started on its action without waiting, so that both
// work at the same time; finish() waits for it to end (a run not finished is stopped when this
// goes).
class SecondProgramAtWork {
public:
    explicit SecondProgramAtWork(const QString& action, const QStringList& arguments = {});
    ~SecondProgramAtWork();
    SecondProgramRun finish();

private:
    struct Process;
    std::unique_ptr<Process> process_;
};

// Two programs in step: each calls it with its own name and the other's before step `step` of a
// loop, and it returns once both have come to that step, so that their steps start at the same
// moment. The folder is one both can write (the first program's scratch folder).
void meetAtStep(const QString& folder, const QString& self, const QString& other, int step);

// In the second program: runs the action it was started for, one of the test program's or of
// those every second program has: "cancel" (a document's check, answering "ok"), "check" (a
// pending document, answering "posted") and "write" (the statements given, in one transaction).
// False when this process is not a second program (the test that calls it has nothing to do).
bool serveSecondProgram(const SecondProgramActions& actions);

} // namespace testing_support

// The one test of a test program that serves its second-program actions; skipped when the
// program runs as the first.
#define SECOND_PROGRAM_ACTIONS(actions)                                                                      \
    TEST(SecondProgram, RunsItsAction) {                                                                     \
        if (!::testing_support::serveSecondProgram(actions))                                                 \
            GTEST_SKIP() << "runs only as a second program";                                                 \
    }
