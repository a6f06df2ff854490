/*
 * Sends bytes to the till's devices by name, holding no handle or other state between calls. A
 * name is first resolved to a path, from settings.ini or else from a built-in default, and the
 * write then goes to that path. A serial target that is a terminal goes through QSerialPort when
 * that module is built in; other targets are written as files. Since the mapping is read anew on
 * each call, a change made by setTarget counts from the next write.
 */
#include "platform/device/devicesink.h"

#include "platform/os/installsettings.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <fcntl.h>
#include <unistd.h>

#ifdef DEVICE_HAS_SERIALPORT
#include <QSerialPort>
#endif

namespace device {

namespace {

constexpr int serialBaudRate = 2400;
constexpr int writeTimeoutMs = 1000;

// Upper case on both sides, so an entry set for "com1" is found as devices/COM1.
QString settingsKey(const QString& deviceName) {
    return "devices/" + deviceName.toUpper();
}

QString defaultTarget(const QString& name) {
    static const QRegularExpression serial("^COM([1-8])$");
    const QRegularExpressionMatch match = serial.match(name);
    // COM3 captures 3 and gives /dev/ttyS2.
    if (match.hasMatch()) return QString("/dev/ttyS%1").arg(match.captured(1).toInt() - 1);
    if (name == "LPT1") return "/dev/lp0";
    if (name == "PRINTER") return "/dev/usb/lp0";
    return QString();
}

bool isKnownDevice(const QString& name) {
    return !defaultTarget(name).isEmpty();
}

bool writeFileParts(const QString& target, const QList<QByteArray>& parts, bool create) {
    if (target.isEmpty()) return false;
    // Without leave to create, a missing device fails here instead of leaving a plain file in its
    // place.
    if (!create && !QFileInfo::exists(target)) return false;
    QFile file(target);
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    // A regular file is emptied first, so a shorter write leaves no tail of a longer earlier one.
    if (QFileInfo(target).isFile() || !QFileInfo::exists(target)) mode |= QIODevice::Truncate;
    if (!file.open(mode)) return false;
    for (const QByteArray& part : parts) {
        // A short write or failed flush ends the job; parts already written stay written.
        if (file.write(part) != part.size() || !file.flush()) {
            file.close();
            return false;
        }
    }
    file.close();
    return true;
}

#ifdef DEVICE_HAS_SERIALPORT
// A serial target that is no terminal (a plain file, a fifo) is written as a file.
bool isTerminal(const QString& target) {
    // O_NOCTTY keeps the port from becoming the program's controlling terminal, and O_NONBLOCK
    // keeps the open from waiting for a carrier signal. A failed open counts as no terminal.
    const int descriptor = ::open(QFile::encodeName(target).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) return false;
    const bool terminal = ::isatty(descriptor) == 1;
    ::close(descriptor);
    return terminal;
}

bool configure(QSerialPort& port) {
    return port.setBaudRate(serialBaudRate) && port.setDataBits(QSerialPort::Data8) &&
           port.setParity(QSerialPort::NoParity) && port.setStopBits(QSerialPort::OneStop) &&
           port.setFlowControl(QSerialPort::NoFlowControl);
}
#endif

} // namespace

QString DeviceSink::targetOf(const QString& deviceName) {
    const QString name = deviceName.trimmed().toUpper();
    // Checked before the settings are read, so an entry cannot add a new device name.
    if (!isKnownDevice(name)) return QString();
    const QString path = os::InstallSettings::filePath();
    if (QFile::exists(path)) {
        const QString target =
            QSettings(path, QSettings::IniFormat).value(settingsKey(name)).toString().trimmed();
        // A blank entry counts as none and falls through to the default.
        if (!target.isEmpty()) return target;
    }
    return defaultTarget(name);
}

void DeviceSink::setTarget(const QString& deviceName, const QString& target) {
    QSettings settings(os::InstallSettings::filePath(), QSettings::IniFormat);
    if (target.isEmpty())
        settings.remove(settingsKey(deviceName));
    else
        settings.setValue(settingsKey(deviceName), target);
    // Written out at once, because targetOf reads the file through a QSettings of its own.
    settings.sync();
}

bool DeviceSink::prepareSerial(const QString& deviceName) {
    const QString target = targetOf(deviceName);
    if (target.isEmpty() || !QFileInfo::exists(target)) return false;
#ifdef DEVICE_HAS_SERIALPORT
    if (isTerminal(target)) {
        QSerialPort port(target);
        if (!port.open(QIODevice::ReadWrite)) return false;
        const bool configured = configure(port);
        port.close();
        return configured;
    }
#endif
    QFile file(target);
    // ReadWrite does not truncate, so this trial open leaves the file's content alone.
    if (!file.open(QIODevice::ReadWrite)) return false;
    file.close();
    return true;
}

bool DeviceSink::writeSerial(const QString& deviceName, const QList<QByteArray>& parts) {
    const QString target = targetOf(deviceName);
    if (target.isEmpty() || !QFileInfo::exists(target)) return false;
#ifdef DEVICE_HAS_SERIALPORT
    if (isTerminal(target)) {
        QSerialPort port(target);
        if (!port.open(QIODevice::WriteOnly)) return false;
        // Configured on every open, so a write does not depend on an earlier prepareSerial.
        bool written = configure(port);
        for (const QByteArray& part : parts) {
            if (!written) break;
            written = port.write(part) == part.size();
            // The write only queues the bytes; this loop drains one part before the next is
            // queued. The time-out applies to each wait, not to the part: at 2400 baud with 10
            // bits a byte about 240 bytes leave per second, so a 480-byte part takes some two
            // seconds and still passes while bytes keep moving.
            while (written && port.bytesToWrite() > 0)
                written = port.waitForBytesWritten(writeTimeoutMs);
        }
        port.close();
        return written;
    }
#endif
    return writeFileParts(target, parts, false);
}

bool DeviceSink::writeRaw(const QString& deviceName, const QByteArray& bytes) {
    return writeFileParts(targetOf(deviceName), {bytes}, true);
}

} // namespace device
