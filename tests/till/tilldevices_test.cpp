#include "till/tilldevices.h"

#include "platform/device/devicesink.h"
#include "till/tillparams.h"
#include "tillfixture.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A serial line made by socat: the till writes to one end, the test reads the other. No real
// device is touched.
class SerialPair {
public:
    // Starts socat and waits up to about 2 seconds (100 x 20 ms) for both links to appear. On any
    // failure peer_ stays -1 and ready() is false, so a caller must ask ready() before it reads.
    explicit SerialPair(const QString& folder) : tillEnd_(folder + "/com1"), peerEnd_(folder + "/peer") {
        const QString socat = QStandardPaths::findExecutable("socat");
        if (socat.isEmpty()) return;
        process_.start(socat, {"pty,raw,echo=0,link=" + tillEnd_, "pty,raw,echo=0,link=" + peerEnd_});
        for (int i = 0; i < 100 && !(QFileInfo::exists(tillEnd_) && QFileInfo::exists(peerEnd_)); ++i)
            QThread::msleep(20);
        if (!QFileInfo::exists(peerEnd_)) return;
        // O_NONBLOCK lets received() poll a silent line instead of hanging in read; O_NOCTTY keeps
        // the terminal from becoming the test's controlling one.
        peer_ = ::open(QFile::encodeName(peerEnd_).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    }
    ~SerialPair() {
        if (peer_ >= 0) ::close(peer_);
        // Killed and waited for here, so that the child has ended before process_ is destroyed.
        process_.kill();
        process_.waitForFinished(2000);
    }
    bool ready() const { return peer_ >= 0; }
    const QString& tillEnd() const { return tillEnd_; }
    // What reached the peer within a short while.
    QByteArray received() {
        QByteArray bytes;
        // Ends after ten empty reads in a row, about 200 ms of silence. Each arriving chunk sets
        // the count back to 0, so a message that comes in pieces is still collected whole. A
        // failed read counts as silence too.
        for (int quiet = 0; quiet < 10;) {
            char buffer[256];
            const ssize_t count = ::read(peer_, buffer, sizeof buffer);
            if (count > 0) {
                bytes.append(buffer, int(count));
                quiet = 0;
            } else {
                ++quiet;
                QThread::msleep(20);
            }
        }
        return bytes;
    }

private:
    QString tillEnd_;
    QString peerEnd_;
    QProcess process_;
    int peer_ = -1;
};

class TillDevices : public testing_support::TillTest {};

TEST_F(TillDevices, TheDisplayShowsAmountsAtTheSerialPeer) {
    SerialPair line(folder_->path());
    if (!line.ready()) GTEST_SKIP() << "socat is not installed";
    device::DeviceSink::setTarget("COM1", line.tillEnd());
    setTillParameter("pos_kxjk", 1);
    till::ComKxInit();
    till::setMoneyValue("");
    EXPECT_EQ(line.received().toHex(' '), QByteArray("0c 1b 73 32 1b 51 41 30 2e 30 30 0d"));
    // Between the same leading bytes and the closing 0d the amount goes out as it was passed: 12.5
    // is not padded to 12.50.
    till::setMoneyValue("12.5");
    EXPECT_EQ(line.received().toHex(' '), QByteArray("0c 1b 73 32 1b 51 41 31 32 2e 35 0d"));

    // COM1 still points at the line, so the silence comes from the parameter alone.
    setTillParameter("pos_kxjk", 0);
    till::setMoneyValue("99");
    EXPECT_TRUE(line.received().isEmpty());
}

TEST_F(TillDevices, AMissingPortOrDrawerNeverStopsTheSale) {
    device::DeviceSink::setTarget("COM2", path("missing/com2"));
    device::DeviceSink::setTarget("LPT1", path("missing/lpt1"));
    setTillParameter("pos_kxjk", 2);
    setTillParameter("pos_qxjk", 2);
    EXPECT_NO_THROW(till::ComKxInit());
    EXPECT_NO_THROW(till::setMoneyValue("1.00"));
    EXPECT_NO_THROW(till::openQX());
    // The failed writes must not create the folder either.
    EXPECT_FALSE(QFileInfo::exists(path("missing")));
}

TEST_F(TillDevices, TheDrawerIsKickedOnTheChosenPortOnly) {
    device::DeviceSink::setTarget("LPT1", path("lpt1"));
    device::DeviceSink::setTarget("PRINTER", path("printer"));
    setTillParameter("pos_qxjk", 0);
    till::openQX();
    EXPECT_FALSE(QFileInfo::exists(path("lpt1")));
    EXPECT_FALSE(QFileInfo::exists(path("printer")));

    // 2 sends the kick to LPT1 and 1, further down, to PRINTER. Checking that the other file is
    // still absent proves that one port is used at a time.
    setTillParameter("pos_qxjk", 2);
    till::openQX();
    QFile lpt(path("lpt1"));
    ASSERT_TRUE(lpt.open(QIODevice::ReadOnly));
    EXPECT_EQ(lpt.readAll().toHex(' '), QByteArray("1b 70 00 80 80"));
    EXPECT_FALSE(QFileInfo::exists(path("printer")));

    setTillParameter("pos_qxjk", 1);
    till::openQX();
    QFile printer(path("printer"));
    ASSERT_TRUE(printer.open(QIODevice::ReadOnly));
    EXPECT_EQ(printer.readAll(), till::drawerCommand());
}

// COM ports count from 1 and ttyS devices from 0, so COM8 is ttyS7. The name may be in lower case,
// and the neighbours of the range 1 to 8 have no target. A target that was set wins over this
// mapping until it is taken back.
TEST_F(TillDevices, DeviceNamesMapToTheirTargets) {
    EXPECT_EQ(device::DeviceSink::targetOf("COM1"), "/dev/ttyS0");
    EXPECT_EQ(device::DeviceSink::targetOf("com8"), "/dev/ttyS7");
    EXPECT_EQ(device::DeviceSink::targetOf("COM0"), "");
    EXPECT_EQ(device::DeviceSink::targetOf("COM9"), "");
    EXPECT_EQ(device::DeviceSink::targetOf("LPT1"), "/dev/lp0");
    device::DeviceSink::setTarget("COM3", path("com3"));
    EXPECT_EQ(device::DeviceSink::targetOf("COM3"), path("com3"));
    device::DeviceSink::setTarget("COM3", "");
    EXPECT_EQ(device::DeviceSink::targetOf("COM3"), "/dev/ttyS2");
}

} // namespace

namespace {

// The drawer key says why nothing opened and where the drawer is set up; kicked, it says nothing.
TEST_F(TillDevices, TheDrawerKeySaysWhenThereIsNoDrawerOrItDoesNotOpen) {
    device::DeviceSink::setTarget("LPT1", path("missing/lpt1"));
    setTillParameter("pos_qxjk", 0);
    EXPECT_EQ(till::openQXOnKey(), "没有设置钱箱！请在后台“系统设置”的“POS参数”页“钱箱参数”中设置钱箱接口。");
    setTillParameter("pos_qxjk", 2);
    EXPECT_EQ(till::openQXOnKey(), "钱箱打不开！请检查钱箱（接小票机LPT）的连接，或在后台“系统设置”的“POS参数"
                                   "”页“钱箱参数”中设置钱箱接口。");
    // Same parameter as before, now with a path that can be written, so the difference in the
    // answer comes from the device.
    device::DeviceSink::setTarget("LPT1", path("lpt1"));
    EXPECT_EQ(till::openQXOnKey(), "");
    QFile lpt(path("lpt1"));
    ASSERT_TRUE(lpt.open(QIODevice::ReadOnly));
    EXPECT_EQ(lpt.readAll(), till::drawerCommand());
}

} // namespace
