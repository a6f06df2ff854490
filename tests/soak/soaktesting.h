#pragma once
// What the soaks' programs share: the operator they sign in as, their answers to the message
// service and to the modal forms, and how the soak starts them (this test program again, running
// one worker test).
#include "business/session.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTextStream>

#include <memory>
#include <utility>
#include <vector>

namespace soak_testing {

inline void signIn(const QString& operatorNumber = "100001", const QString& operatorName = "admin") {
    business::resetSession();
    business::session().a_sn = operatorNumber;
    business::session().a_name = operatorName;
    business::session().r_sn = "100001";
}

// Yes to every question; the texts of the other messages kept.
class AnswersYes : public ui::MessageSink {
public:
    AnswersYes() : previous_(ui::installedMessageSink()) { ui::installMessageSink(this); }
    ~AnswersYes() override { ui::installMessageSink(previous_); }
    bool show(ui::MessageKind kind, const QString&, const QString& text) override {
        if (kind != ui::MessageKind::Question) notices << text;
        return true;
    }
    QStringList notices;

private:
    ui::MessageSink* previous_;
};

// The program's answer to every modal form shown while it lives; the previous answer comes back
// after it, also when a failed assertion leaves the program early.
class AnswersForms {
public:
    explicit AnswersForms(ui::ModalHook answer) : previous_(ui::installModalHook(std::move(answer))) {}
    ~AnswersForms() { ui::installModalHook(previous_); }
    AnswersForms(const AnswersForms&) = delete;
    AnswersForms& operator=(const AnswersForms&) = delete;

private:
    ui::ModalHook previous_;
};

// Program `program` of a soak over the database in `folder`, writing what it did into `out`.
inline std::unique_ptr<QProcess> startSoakProgram(const QString& workerTest, const QString& folder,
                                                  int program, const QString& out) {
    auto started = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SOAK_FOLDER", folder);
    environment.insert("SOAK_PROGRAM", QString::number(program));
    environment.insert("SOAK_OUT", out);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    started->setProcessEnvironment(environment);
    started->setProcessChannelMode(QProcess::ForwardedChannels);
    started->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + workerTest});
    return started;
}

// What a desks bench program was told, one line an action (see the bench's --worker).
struct Outcome {
    QString kind, note, number, message;
    bool saved = false;
    // A COMMIT whose answer was lost, looked up and found saved.
    bool lookedUp = false;
};

// A desks bench program's actions; whether it reached its end.
struct Told {
    std::vector<Outcome> actions;
    bool ended = false;
};

inline Told readTold(const QString& path) {
    Told told;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return told;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split('\t');
        if (f.value(0) == "end") {
            told.ended = true;
            continue;
        }
        told.actions.push_back({f.value(0), f.value(3), f.value(4), f.value(5), f.value(1) == "saved",
                                f.value(6) == "looked up"});
    }
    return told;
}

} // namespace soak_testing
