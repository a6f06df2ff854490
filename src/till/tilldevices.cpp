#include "till/tilldevices.h"

#include "platform/device/devicesink.h"
#include "till/tillparams.h"

namespace till {

namespace {
QString displayPort() {
    const int port = tillParams().pos_kxjk;
    return QString("COM%1").arg(port);
}
} // namespace

QByteArray drawerCommand() {
    return QByteArray::fromHex("1b70008080");
}

void ComKxInit() {
    if (tillParams().pos_kxjk == 0) return;
    device::DeviceSink::prepareSerial(displayPort());
}

void setMoneyValue(const QString& amount) {
    if (tillParams().pos_kxjk == 0) return;
    const QString text = amount.isEmpty() ? QString("0.00") : amount;
    device::DeviceSink::writeSerial(
        displayPort(), {QByteArray::fromHex("0c"), QByteArray::fromHex("1b7332"),
                        QByteArray::fromHex("1b5141") + text.toLatin1() + QByteArray::fromHex("0d")});
}

void openQX() {
    switch (tillParams().pos_qxjk) {
    case 1:
        device::DeviceSink::writeRaw("PRINTER", drawerCommand());
        break;
    case 2:
        device::DeviceSink::writeRaw("LPT1", drawerCommand());
        break;
    default:
        break;
    }
}

} // namespace till
