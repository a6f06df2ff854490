#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace device {

// The till's devices by the names its settings use: the serial ports "COM1" to "COM8", the
// parallel port "LPT1" and "PRINTER", the receipt printer that takes raw bytes. Each name maps
// to a target of this machine (a device file, or any file) under [devices] in settings.ini;
// without an entry COMn is /dev/ttyS(n-1), LPT1 /dev/lp0 and PRINTER /dev/usb/lp0.
//
// Every write opens the target, writes, flushes and closes it again, so no handle is held
// between writes. A target that is missing or fails is reported by a false return; the callers
// go on without the device.
class DeviceSink {
public:
    // The target of a device name; empty for a name that is no device ("COM0", "COM9").
    static QString targetOf(const QString& deviceName);
    // Writes the mapping into settings.ini (an empty target removes it).
    static void setTarget(const QString& deviceName, const QString& target);

    // Opens the serial port once and sets 2400 baud, 8 data bits, no parity, 1 stop bit;
    // false when the port does not open.
    static bool prepareSerial(const QString& deviceName);
    // Writes the parts in order to a serial port at 2400 8N1, flushing after each part.
    static bool writeSerial(const QString& deviceName, const QList<QByteArray>& parts);
    // Writes the bytes to a device written as a file ("LPT1", "PRINTER"): the target is
    // rewritten, created when it is a plain file that does not exist yet.
    static bool writeRaw(const QString& deviceName, const QByteArray& bytes);
};

} // namespace device
