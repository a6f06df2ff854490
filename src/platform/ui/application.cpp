#include "platform/ui/application.h"

#include "platform/os/processes.h"

#include <QDebug>
#include <QLibraryInfo>
#include <QThread>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace ui {

namespace {
ErrorHandler& installed() {
    static ErrorHandler handler;
    return handler;
}

class UnknownError : public std::exception {
public:
    const char* what() const noexcept override { return "unknown error"; }
};
const char* startingProgram = "brenmoor";
char** startArguments = nullptr;
// The tries at the display, counted across the program's own new starts.
constexpr const char* startTriesVariable = "BRENMOOR_DISPLAY_TRIES";
constexpr int startTries = 4;

QByteArray displayName() {
    const QByteArray display = qgetenv("DISPLAY");
    return display.isEmpty() ? QByteArray("（未设置）") : display;
}

[[noreturn]] void endWith(const QString& line) {
    std::fprintf(stderr, "%s：%s\n", startingProgram, line.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
}

// Qt ends the program with an abort after its fatal messages (a display that does not answer
// among them); here the reason is told and the program ends as after any other failed start.
void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
        return;
    }
    if (message.contains("platform plugin", Qt::CaseInsensitive)) {
        // Nothing is open yet: the program starts again in its own place, a little later.
        const int tries = qEnvironmentVariableIntValue(startTriesVariable) + 1;
        if (tries < startTries && startArguments) {
            qputenv(startTriesVariable, QByteArray::number(tries));
            std::fprintf(stderr, "%s：%s\n", startingProgram,
                         QString("暂时无法连接图形显示 %1，稍后再试（第 %2 次）。")
                             .arg(QString::fromLocal8Bit(displayName()))
                             .arg(tries + 1)
                             .toLocal8Bit()
                             .constData());
            QThread::msleep(300 * tries);
            os::startAgain(startArguments);
        }
        endWith(QString("无法连接图形显示 %1，程序的窗口无法显示，程序没有启动。请在桌面中启动本程序，"
                        "或检查显示设置（DISPLAY）。")
                    .arg(QString::fromLocal8Bit(displayName())));
    }
    endWith("程序遇到无法继续的错误，已停止：" + message);
}

// An error that no handler caught (one thrown outside the event loop) is told, not an abort.
void onTerminate() {
    QString what = "未知错误";
    if (const std::exception_ptr error = std::current_exception()) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& caught) {
            what = QString::fromUtf8(caught.what());
        } catch (...) {
        }
    }
    endWith("程序遇到无法处理的错误，已停止：" + what);
}

} // namespace

bool prepareStart(const char* program, char** argv) {
    startingProgram = program;
    startArguments = argv;
    qInstallMessageHandler(onMessage);
    std::set_terminate(onTerminate);
    // Without a display the platform plugin would end the program with an abort after Qt's own
    // words; a platform chosen by name (offscreen, vnc ...) needs none.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool x11 =
        platform.isEmpty() ? qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") : platform.startsWith("xcb");
    if (x11 && qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "%s：%s\n", program,
                     QString("没有可以显示窗口的图形显示（环境变量 DISPLAY 没有设置），程序没有启动。"
                             "请在桌面中启动本程序。")
                         .toLocal8Bit()
                         .constData());
        return false;
    }
    return true;
}

void setErrorHandler(ErrorHandler handler) {
    installed() = std::move(handler);
}

void handleError(const std::exception& error) {
    if (installed())
        installed()(error);
    else
        qWarning() << "unhandled error:" << error.what();
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    installSystemTranslation(*this);
}

bool installSystemTranslation(QCoreApplication& application) {
    // Qt's own dialogs (open, save, folder, print) speak the program's language.
    auto* translator = new QTranslator(&application);
    if (translator->load("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator))
        return true;
    qWarning("Qt's Chinese translation (qtbase_zh_CN) is not installed; system dialogs stay in English");
    delete translator;
    return false;
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        handleError(error);
    } catch (...) {
        handleError(UnknownError());
    }
    return false;
}

} // namespace ui
