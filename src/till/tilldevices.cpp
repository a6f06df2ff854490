/*
 * Drives the customer display and the cash drawer by sending raw bytes through device::DeviceSink.
 * Each call reads tillParams() anew, so a later setPoscs takes effect at the next one. ComKxInit
 * should run before setMoneyValue, which does not prepare the port itself. openQX ignores whether
 * the write succeeded, while openQXOnKey turns a failure into a text.
 */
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

QString openQXOnKey() {
    const QString place = "请在后台“系统设置”的“POS参数”页“钱箱参数”中设置钱箱接口。";
    const int port = tillParams().pos_qxjk;
    if (port != 1 && port != 2) return "没有设置钱箱！" + place;
    const QString device = port == 1 ? "PRINTER" : "LPT1";
    if (device::DeviceSink::writeRaw(device, drawerCommand())) return QString();
    // mid(1) drops the leading 请 of place, because this sentence already opens its request with 请
    // and runs on after 或.
    return QString("钱箱打不开！请检查钱箱（%1）的连接，或").arg(port == 1 ? "接小票机USB" : "接小票机LPT") +
           place.mid(1);
}

} // namespace till
