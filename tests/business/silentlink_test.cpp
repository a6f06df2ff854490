// A company network that stops carrying packets while a program checks a document. The server
// runs in a network namespace of the test's own, reached over a virtual cable (veth); the test
// takes the server's end of it down, so that every packet vanishes with no reset, as behind a
// pulled cable or a dead switch. The clerk is told of the wait within seconds, the check ends
// within the bound and is told truly, and once the cable is back the next check connects again and
// posts.
#include "business/checksequence.h"
#include "business/session.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/os/installsettings.h"
#include "schema/creator.h"
#include "schema/datamodule.h"
#include "schema/tablelayouts.h"
#include "support/bookscheck.h"
#include "support/fixture.h"
#include "support/owncluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <signal.h>
#include <thread>
#include <unistd.h>
#include <utility>

using db::DbError;
using db::Statement;

namespace {

// The exit code and the output of a command of the system's own (its arguments the test's).
std::pair<int, QString> run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60 * 1000)) {
        process.kill();
        process.waitForFinished();
        return {-1, QString()};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

bool ip(const QStringList& arguments) {
    return run("ip", arguments).first == 0;
}

// The names a run gives its namespace and its cable's ends carry its process id, so that a later
// run knows a killed one's leftovers (and leaves a running one's alone).
const QString namespacePrefix = "brenmoor-cable-";
const QString cablePrefix = "bmcable";

bool alive(const QString& pid) {
    return QFile::exists("/proc/" + pid);
}

// Removes what a killed earlier run left: its namespace with the server processes in it, and its
// cable.
void clearLeftovers() {
    static const QRegularExpression leftNamespace("^" + namespacePrefix + "(\\d+)\\b");
    for (const QString& line : run("ip", {"netns", "list"}).second.split('\n')) {
        const QRegularExpressionMatch found = leftNamespace.match(line);
        if (!found.hasMatch() || alive(found.captured(1))) continue;
        const QString name = namespacePrefix + found.captured(1);
        for (const QString& pid : run("ip", {"netns", "pids", name}).second.split('\n', Qt::SkipEmptyParts))
            ::kill(pid.toInt(), SIGKILL);
        ip({"netns", "delete", name});
    }
    static const QRegularExpression leftCable("^\\d+:\\s+" + cablePrefix + "(\\d+)[hs]\\b");
    for (const QString& line : run("ip", {"-o", "link", "show"}).second.split('\n')) {
        const QRegularExpressionMatch found = leftCable.match(line);
        if (found.hasMatch() && !alive(found.captured(1)))
            ip({"link", "delete", cablePrefix + found.captured(1) + "h"});
    }
}

// A network namespace with one cable to this one: the test's end 10.213.x.y/30 here, the server's
// the next address in the namespace. The namespace goes (and the cable with it) when this does.
class Cable {
public:
    Cable() {
        const qint64 pid = QCoreApplication::applicationPid();
        namespace_ = namespacePrefix + QString::number(pid);
        here_ = cablePrefix + QString::number(pid) + "h";
        there_ = cablePrefix + QString::number(pid) + "s";
        const QString net = QString("10.213.%1.%2").arg(pid / 64 % 256);
        const int first = int(pid % 64) * 4;
        hostAddress_ = net.arg(first + 1);
        serverAddress_ = net.arg(first + 2);
        made_ = ip({"netns", "add", namespace_}) &&
                ip({"link", "add", here_, "type", "veth", "peer", "name", there_}) &&
                ip({"link", "set", there_, "netns", namespace_}) &&
                ip({"addr", "add", hostAddress_ + "/30", "dev", here_}) && ip({"link", "set", here_, "up"}) &&
                inside({"addr", "add", serverAddress_ + "/30", "dev", there_}) &&
                inside({"link", "set", there_, "up"}) && inside({"link", "set", "lo", "up"});
        // Nothing is sent unless the way to the server's address is this cable.
        made_ = made_ && run("ip", {"route", "get", serverAddress_}).second.contains("dev " + here_ + " ");
    }
    ~Cable() {
        if (mender_.joinable()) {
            mend();
            mender_.join();
        }
        for (const QString& pid :
             run("ip", {"netns", "pids", namespace_}).second.split('\n', Qt::SkipEmptyParts))
            ::kill(pid.toInt(), SIGKILL);
        ip({"netns", "delete", namespace_});
        ip({"link", "delete", here_});
    }
    bool made() const { return made_; }
    const QString& name() const { return namespace_; }
    const QString& serverAddress() const { return serverAddress_; }
    // Every packet vanishes, both ways, with no reset, until mend() or at most for the time given
    // (so that a program that waited without bound fails the test rather than hangs it).
    void cut(int atMostMs) {
        if (mender_.joinable()) mender_.join();
        inside({"link", "set", there_, "down"});
        {
            std::lock_guard<std::mutex> lock(mutex_);
            down_ = true;
        }
        mender_ = std::thread([this, atMostMs] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (mended_.wait_for(lock, std::chrono::milliseconds(atMostMs), [&] { return !down_; })) return;
            lock.unlock();
            mend();
        });
    }
    void mend() {
        inside({"link", "set", there_, "up"});
        {
            std::lock_guard<std::mutex> lock(mutex_);
            down_ = false;
        }
        mended_.notify_all();
    }

private:
    bool inside(const QStringList& arguments) {
        return ip(QStringList{"netns", "exec", namespace_, "ip"} + arguments);
    }
    QString namespace_, here_, there_, hostAddress_, serverAddress_;
    bool made_ = false;
    std::mutex mutex_;
    std::condition_variable mended_;
    bool down_ = false;
    std::thread mender_;
};

class SilentLink : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override {
        if (!testing_support::onServer()) GTEST_SKIP() << "a server on a network: the tests run on the file";
        if (::geteuid() != 0) GTEST_SKIP() << "making a network namespace needs root";
        if (run("ip", {"netns", "list"}).first != 0) GTEST_SKIP() << "no `ip netns` here (package iproute2)";
        clearLeftovers();
        cable_ = std::make_unique<Cable>();
        if (!cable_->made()) GTEST_SKIP() << "no network namespace with a veth cable could be made here";
        ProgramFolderTest::SetUp();

        // The server in the namespace, listening on its end of the cable; the account database
        // made over its local socket (not the cable).
        cluster_ = std::make_unique<testing_support::OwnCluster>(
            testing_support::OwnCluster::InNamespace{cable_->name(), cable_->serverAddress()});
        ASSERT_TRUE(cluster_->ready());
        {
            db::Connection maintenance;
            cluster_->open(maintenance);
            maintenance.execScript(
                "create database jxc template template0 encoding 'UTF8' lc_collate 'C' lc_ctype 'C'");
        }
        {
            schema::TF_DataModule maker;
            cluster_->open(maker.ADOConn, "dbname=jxc");
            for (const schema::TableLayout& layout : schema::tableLayouts())
                schema::createTable(layout.name);
        }
        cluster_->open(watcher_, "dbname=jxc");

        // The program, reaching the server over the cable.
        os::InstallSettings::setDatabaseServer(QString("host=%1 port=%2 user=brenmoor dbname=jxc")
                                                   .arg(cable_->serverAddress(), cluster_->port()));
        os::InstallSettings::setDatabaseServerPassword(cluster_->password());
        dataModule_ = std::make_unique<schema::TF_DataModule>();
        dataModule_->DataModuleCreate();
        business::session().a_name = "张三";
        business::session().a_sn = "100001";
        business::session().r_sn = "100001";
        connection().exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_pjjj, g_kc, g_cgpl, g_xspl) "
                          "values ('G1', '螺丝', 'ls', '个', 0, 0, 0, 0)");
    }
    void TearDown() override {
        db::setServerNotice(nullptr);
        db::setServerWaits(5000, 60 * 1000, 120 * 1000);
        db::setReconnectWait(60 * 1000);
        dataModule_.reset();
        watcher_.close();
        cluster_.reset();
        cable_.reset();
        if (folder_) ProgramFolderTest::TearDown();
    }

    db::Connection& connection() { return dataModule_->ADOConn; }

    // A pending purchase of one line, as the entry form saves it.
    void addPurchase(const QString& number) {
        connection().exec(Statement(
            "insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_note, a_name, "
            "j_sn2, j_yhje, j_hkje, j_th, j_fpno, j_fpje, j_yf, j_bzf, j_yffs, j_dhdid, j_status, "
            "j_jsfs, j_kmmc) values (?, '100001', '100001', '2026-12-01', 50, 50, '100001', '', '张三', "
            "'', 0, 0, 0, '', 0, 0, 0, '', '', 0, 1, '现金')",
            {number}));
        connection().exec(
            Statement("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_zje, jh_je, jh_tax, "
                      "jh_taxdj, jh_taxje, jh_dzl, jh_bz, jh_rksl, jh_qxsl, a_name, g_xlh, t_ph) "
                      "values (?, 'G1', 10, 10, 5, 50, 50, 0, 5, 0, 1, '', 0, 0, '张三', '', '')",
                      {number}));
    }
    // Whether the purchase is checked, and its rows in the stock ledger, as the server has them.
    QString posted(const QString& number) {
        const db::ResultSet row = watcher_.select(Statement(
            "select j_status, (select count(*) from jxc_goodslist where gl_djh = ?) from jxc_jhd where "
            "j_sn = ?",
            {number, number}));
        return row.textAt(0, 0) + "/" + row.textAt(0, 1);
    }
    // Waits until the server process the program lost has ended (it goes once the cable carries
    // the program's goodbye), so that what it did is all there is.
    void awaitGone(int pid) {
        for (int look = 0; look < 300; ++look) {
            if (watcher_.select(Statement("select count(*) from pg_stat_activity where pid = ?", {pid}))
                    .text(0) == "0")
                return;
            QThread::msleep(50);
        }
        ADD_FAILURE() << "the lost server process did not end";
    }

    std::unique_ptr<Cable> cable_;
    std::unique_ptr<testing_support::OwnCluster> cluster_;
    db::Connection watcher_;
    std::unique_ptr<schema::TF_DataModule> dataModule_;
};

TEST_F(SilentLink, ACableThatDropsEveryPacketIsToldWithinSecondsAndTheNextCheckPosts) {
    constexpr int noticeMs = 1500, boundMs = 3000;
    db::setServerWaits(noticeMs, boundMs, 120 * 1000);
    db::setReconnectWait(15 * 1000);
    QElapsedTimer sinceCut;
    qint64 firstNotice = -1;
    QStringList waiting, saved;
    db::setServerNotice([&](db::ServerNotice kind, const QString& text) {
        if (kind == db::ServerNotice::Waiting) {
            if (firstNotice < 0) firstNotice = sinceCut.elapsed();
            waiting << text;
        }
        if (kind == db::ServerNotice::Saved) saved << text;
    });
    addPurchase("CJ2612010001");
    addPurchase("CJ2612010002");
    ASSERT_EQ(business::checkBill("CJ", "CJ2612010001").outcome, business::CheckOutcome::Posted)
        << "a check over the cable while it carries";

    // The cable goes dead while the check writes its stock ledger.
    int lostProcess = connection().serverProcess();
    bool cut = false;
    connection().observeStatements([&](const Statement& statement) {
        if (cut || !statement.sql.contains("jxc_goodslist")) return;
        cut = true;
        cable_->cut(boundMs + 6000);
        sinceCut.start();
    });
    try {
        business::checkBill("CJ", "CJ2612010002");
        ADD_FAILURE() << "a check through a dead cable was told posted";
    } catch (const DbError& error) {
        EXPECT_LT(sinceCut.elapsed(), boundMs + 2000) << "the wait is bounded";
        EXPECT_EQ(error.kind(), DbError::Kind::ConnectionLost);
        EXPECT_TRUE(error.message().contains("没有回答")) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains("没有保存")) << error.message().toStdString();
    }
    connection().observeStatements({});
    ASSERT_TRUE(cut) << "the check wrote no stock ledger";
    ASSERT_FALSE(waiting.isEmpty()) << "the clerk was not told of the wait";
    EXPECT_LE(firstNotice, 5000);
    EXPECT_TRUE(waiting.first().contains("正在等待数据库服务器")) << waiting.first().toStdString();
    cable_->mend();
    awaitGone(lostProcess);
    EXPECT_EQ(posted("CJ2612010002"), "0/0") << "told not saved, and nothing of it is there";
    ASSERT_EQ(business::checkBill("CJ", "CJ2612010002").outcome, business::CheckOutcome::Posted)
        << "the next check connects again and posts";
    EXPECT_EQ(posted("CJ2612010002"), "1/1");

    // The cable goes dead as the check sends its COMMIT, and comes back while the program looks up
    // what became of it: whatever it is told is what the server has.
    addPurchase("CJ2612010003");
    lostProcess = connection().serverProcess();
    bool cutAtCommit = false;
    connection().setCommitHook([&] {
        if (std::exchange(cutAtCommit, true)) return;
        // Back while the program looks up what became of its COMMIT.
        cable_->cut(boundMs + 500);
        sinceCut.start();
    });
    waiting.clear();
    QString told;
    try {
        EXPECT_EQ(business::checkBill("CJ", "CJ2612010003").outcome, business::CheckOutcome::Posted);
        told = saved.value(0);
    } catch (const DbError& error) {
        EXPECT_EQ(error.kind(), DbError::Kind::ConnectionLost);
        told = error.message();
    }
    connection().setCommitHook(nullptr);
    EXPECT_FALSE(waiting.isEmpty()) << "the clerk was not told of the wait";
    awaitGone(lostProcess);
    const QString outcome = posted("CJ2612010003");
    ASSERT_TRUE(told.contains("已重新连接并查明"))
        << "the COMMIT cut off is looked up: " << told.toStdString();
    EXPECT_EQ(outcome, told.contains("已保存") ? "1/1" : "0/0") << told.toStdString();
    EXPECT_TRUE(told.contains("CJ2612010003")) << "the answer names the document: " << told.toStdString();
    if (outcome == "0/0") {
        EXPECT_EQ(business::checkBill("CJ", "CJ2612010003").outcome, business::CheckOutcome::Posted);
    }
    EXPECT_EQ(posted("CJ2612010003"), "1/1");

    EXPECT_EQ(testing_support::booksReport(watcher_), "");
}

} // namespace
