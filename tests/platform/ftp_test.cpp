/*
 * Runs FTP uploads and downloads against a server double on the local machine that serves a
 * temporary folder, so results can be checked directly on disk. The fixture starts the server and
 * hands out matching settings, which a test alters to provoke one failure at a time. Failures are
 * expected as NetError, with an existing local file left as it was. A separate test uses a
 * listener that stays silent to check the time limits.
 */
#include "platform/net/ftp.h"
#include "platform/net/neterror.h"
#include "support/ftpserverdouble.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray awkwardBytes() {
    // The length is given because the bytes contain a zero, at which a plain C string would end.
    // Zero bytes, high bytes and line ends would show up a transfer that treats the file as text.
    QByteArray bytes("%PDF\0\xff\xfe\r\n", 9);
    // Brings the content to 70009 bytes and runs through every byte value.
    for (int i = 0; i < 70000; ++i)
        bytes.append(char(i % 256));
    return bytes;
}

// A failed ASSERT leaves only this helper, not the calling test. The file is closed on return, so
// the bytes are written out before a transfer reads them.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so comparing it with non-empty content fails the
// test.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FtpTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir(root_.path()).mkpath("served");
        server_ =
            std::make_unique<testing_support::FtpServerDouble>(root_.path() + "/served", "clerk", "s3cret");
        ASSERT_TRUE(server_->started()) << server_->errors().toStdString();
    }
    net::FtpSettings settings(const QString& password = "s3cret") {
        net::FtpSettings s;
        s.host = "127.0.0.1";
        s.port = server_->port();
        s.user = "clerk";
        s.password = password;
        // Nothing creates this folder beforehand, so the first upload has to. Its name also tries
        // Chinese characters and a space.
        s.folder = "合同 文件";
        s.connectTimeoutMs = 3000;
        s.stallTimeoutMs = 3000;
        return s;
    }
    // Declared before the server so that it is destroyed after it: the served folder outlives the
    // server.
    QTemporaryDir root_;
    std::unique_ptr<testing_support::FtpServerDouble> server_;
};

TEST_F(FtpTest, UploadMakesTheFolderAndADownloadGivesTheSameBytesBack) {
    const QString local = root_.path() + "/合同 一.pdf";
    writeFile(local, awkwardBytes());
    net::ftpUpload(settings(), local, "20240305101010123 #1.pdf");
    EXPECT_EQ(readFile(root_.path() + "/served/合同 文件/20240305101010123 #1.pdf"), awkwardBytes());

    const QString fetched = root_.path() + "/fetched.pdf";
    // The target already exists with other content, so the download has to replace it.
    writeFile(fetched, "older");
    net::ftpDownload(settings(), "20240305101010123 #1.pdf", fetched);
    EXPECT_EQ(readFile(fetched), awkwardBytes());
}

TEST_F(FtpTest, FailuresRaiseAndAFailedDownloadLeavesTheEarlierFile) {
    const QString local = root_.path() + "/a.txt";
    writeFile(local, "abc");
    try {
        net::ftpUpload(settings("wrong"), local, "a.txt");
        ADD_FAILURE() << "a wrong password was taken";
    } catch (const net::NetError& error) {
        // The error text must not give away the password that was tried.
        EXPECT_FALSE(error.message().contains("wrong"));
    }
    const QString fetched = root_.path() + "/kept.txt";
    writeFile(fetched, "kept");
    EXPECT_THROW(net::ftpDownload(settings(), "missing.txt", fetched), net::NetError);
    EXPECT_EQ(readFile(fetched), "kept");
    // The two files are a.txt and kept.txt; the served folder is a directory and is not counted.
    EXPECT_EQ(QDir(root_.path()).entryList(QDir::Files).size(), 2); // no temporary left behind

    // Names and hosts that could point elsewhere are refused before anything is sent.
    EXPECT_THROW(net::ftpUpload(settings(), local, "../a.txt"), net::NetError);
    net::FtpSettings other = settings();
    other.host = "user@127.0.0.1";
    EXPECT_THROW(net::ftpUpload(other, local, "a.txt"), net::NetError);
    other = settings();
    other.folder = "../up";
    EXPECT_THROW(net::ftpUpload(other, local, "a.txt"), net::NetError);
}

TEST(FtpSilentServer, AServerThatNeverGreetsFailsWithinTheTimeOut) {
    testing_support::SilentListener silent;
    ASSERT_GT(silent.port(), 0);
    QTemporaryDir folder;
    const QString local = folder.path() + "/a.txt";
    writeFile(local, "abc");
    net::FtpSettings s;
    s.host = "127.0.0.1";
    s.port = silent.port();
    s.user = "u";
    s.password = "p";
    // Both limits are one second, and the five seconds allowed below leave room for a slow machine
    // while still catching a hang.
    s.connectTimeoutMs = 1000;
    s.stallTimeoutMs = 1000;
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(net::ftpUpload(s, local, "a.txt"), net::NetError);
    EXPECT_LT(clock.elapsed(), 5000);
}

} // namespace
