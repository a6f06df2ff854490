/*
 * Saves contracts with an attachment and follows the file from the chosen source to the local
 * contract folder, to an FTP server run by the test, and back. The fixture writes a source file of
 * difficult bytes; a test that needs the server starts it, which also stores matching settings.
 * Saving keeps the row and the local copy even when the upload fails, so the failure tests check
 * both the reported flag and what remains. Other tests cover the sealed password, the unique
 * stored names, the refusals and the database upgrade.
 */
#include "business/contracts.h"
#include "business/refusal.h"
#include "business/secrets.h"
#include "business/texthelpers.h"
#include "finance/contracts.h"
#include "financetesting.h"
#include "schema/upgrade.h"
#include "support/ftpserverdouble.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray awkwardBytes() {
    // The length is given because the text holds a zero byte, at which a plain C string would end
    // after four characters. The line ending and the high bytes would show a transfer in text
    // mode.
    QByteArray bytes("%PDF\0\xff\xfe\r\n", 9);
    // Counts down from 255 to 0 again and again; 5000 bytes cover each byte value at least 19
    // times.
    for (int i = 0; i < 5000; ++i)
        bytes.append(char(255 - i % 256));
    return bytes;
}

// A file that cannot be opened reads as empty, which never equals the sample bytes, so a missing
// copy fails the comparison.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ContractsTest : public finance_testing::FinanceTest {
protected:
    void SetUp() override {
        FinanceTest::SetUp();
        // Milliseconds, shorter than the values TearDown puts back, so that a failing connection
        // does not hold up the tests.
        finance::setFtpTimeouts(3000, 3000);
        // The folder and the file name contain Chinese characters and a space, so each copy and
        // upload has to cope with them.
        source_ = path("选择/合同 一.pdf");
        QDir().mkpath(path("选择"));
        QFile file(source_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(awkwardBytes());
    }
    void TearDown() override {
        // The time-outs are not part of the fixture and would otherwise stay in force for later
        // tests.
        finance::setFtpTimeouts(15000, 30000);
        FinanceTest::TearDown();
    }
    // Starts the server and stores its settings as the settings dialog does.
    void startServer() {
        QDir(served_.path()).mkpath(".");
        server_ = std::make_unique<testing_support::FtpServerDouble>(served_.path(), "clerk", "s3cret-pass");
        // A failed ASSERT leaves only this helper; the calling test carries on without stored
        // settings.
        ASSERT_TRUE(server_->started()) << server_->errors().toStdString();
        finance::saveFtpSettings("127.0.0.1", "clerk", "s3cret-pass", QString::number(server_->port()),
                                 "合同");
    }
    // The attachment is the path of a source file; an empty one means that none was chosen.
    finance::ContractEntry entry(const QString& attachment) {
        return {"0", "100001", "采购合同（一）", "100001", "2024-03-05", "内容", attachment};
    }
    QString stored(const QString& number, const QString& column) {
        return text(QString("select %1 from jxc_htgl where ht_sn = ?").arg(column), {number});
    }
    QString source_;
    // Declared before the server, so it is destroyed after it: the server is gone before its
    // folder is removed.
    QTemporaryDir served_;
    std::unique_ptr<testing_support::FtpServerDouble> server_;
};

TEST_F(ContractsTest, AnAttachmentIsCopiedUploadedAndFetchedWithItsBytes) {
    startServer();
    const QString sealed = text("select ftp_pwd from jxc_ftpcs");
    EXPECT_TRUE(business::isProtectedSecret(sealed));
    // Neither half of the password may be readable in the stored value, which also rules out a
    // seal that hides only part of it.
    EXPECT_FALSE(sealed.contains("s3cret"));
    EXPECT_FALSE(sealed.contains("pass"));

    const finance::ContractSaved saved = finance::saveContract(QString(), entry(source_));
    EXPECT_FALSE(saved.uploadFailed);
    EXPECT_EQ(saved.number, "100001");
    const QString storedName = stored(saved.number, "ht_fujian");
    EXPECT_TRUE(storedName.endsWith(".pdf"));
    // 17 digits of date and time down to the millisecond, plus the four characters of ".pdf".
    EXPECT_EQ(storedName.size(), 21);
    EXPECT_EQ(stored(saved.number, "ht_fjname"), "合同 一.pdf");
    EXPECT_EQ(stored(saved.number, "ht_path"), business::remoteAttachmentPath);
    EXPECT_EQ(stored(saved.number, "ht_type"), "ghs");
    EXPECT_EQ(stored(saved.number, "ht_jm"), business::getPyInitials("采购合同（一）").left(32));
    EXPECT_EQ(readFile(business::supplierContractFolder() + storedName), awkwardBytes());
    EXPECT_EQ(readFile(served_.path() + "/合同/" + storedName), awkwardBytes());

    const finance::AttachmentToOpen opened = finance::fetchAttachment(saved.number);
    EXPECT_FALSE(opened.downloadFailed);
    // The download is saved under the source's name, beside the local copy that keeps the stored
    // name.
    EXPECT_EQ(opened.path, business::supplierContractFolder() + "合同 一.pdf");
    EXPECT_EQ(readFile(opened.path), awkwardBytes());
}

TEST_F(ContractsTest, AWrongPasswordKeepsTheRowAndItsCopyAndTheViewOpensThatCopy) {
    startServer();
    // Replaces only the settings; the server still expects the right password, so the login fails
    // while the connection works.
    finance::saveFtpSettings("127.0.0.1", "clerk", "wrong", QString::number(server_->port()), "合同");
    const finance::ContractSaved saved = finance::saveContract(QString(), entry(source_));
    EXPECT_TRUE(saved.uploadFailed);
    const QString own = business::supplierContractFolder() + stored(saved.number, "ht_fujian");
    EXPECT_EQ(readFile(own), awkwardBytes());

    // An earlier download of the same source name is never what opens.
    QFile earlier(business::supplierContractFolder() + "合同 一.pdf");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("another contract's file");
    earlier.close();
    const finance::AttachmentToOpen opened = finance::fetchAttachment(saved.number);
    EXPECT_TRUE(opened.downloadFailed);
    // After a failed download the path is the copy under the stored name, which belongs to this
    // contract alone.
    EXPECT_EQ(opened.path, own);
}

TEST_F(ContractsTest, ASilentServerFailsWithinTheShortenedTimeOut) {
    testing_support::SilentListener silent;
    // Must follow SetUp, which has set 3000. The limit of 5000 checked below leaves room beyond
    // one second each.
    finance::setFtpTimeouts(1000, 1000);
    finance::saveFtpSettings("127.0.0.1", "clerk", "x", QString::number(silent.port()), "");
    QElapsedTimer clock;
    clock.start();
    const finance::ContractSaved saved = finance::saveContract(QString(), entry(source_));
    EXPECT_TRUE(saved.uploadFailed);
    EXPECT_LT(clock.elapsed(), 5000);
    // The contract is kept although its upload failed.
    EXPECT_EQ(text("select count(*) from jxc_htgl"), "1");
}

TEST_F(ContractsTest, ALegacyClearPasswordWorksAndIsSealedAtTheNextSave) {
    startServer();
    // Writes the password directly, because saveFtpSettings would seal it.
    exec("update jxc_ftpcs set ftp_pwd = 's3cret-pass'");
    EXPECT_TRUE(finance::readFtpStore().passwordStored);
    EXPECT_FALSE(finance::saveContract(QString(), entry(source_)).uploadFailed);
    // The dialog's empty password keeps the stored one; none is asked for.
    EXPECT_EQ(finance::ftpSettingsRefusal("127.0.0.1", "clerk", "", "21"), "");
    // The empty password keeps the clear one that is stored, but the save writes it back sealed,
    // as the next check shows.
    finance::saveFtpSettings("127.0.0.1", "clerk", "", QString::number(server_->port()), "合同");
    EXPECT_TRUE(business::isProtectedSecret(text("select ftp_pwd from jxc_ftpcs")));
    EXPECT_FALSE(finance::saveContract(QString(), entry(source_)).uploadFailed);

    // A sealed value that no longer opens counts as none: it must be entered again.
    exec("update jxc_ftpcs set ftp_pwd = ?", {business::protectSecret("x").left(20) + "AAAA"});
    // The same call was accepted above while a usable password was stored; now the empty field is
    // refused.
    EXPECT_EQ(finance::ftpSettingsRefusal("127.0.0.1", "clerk", "", "21"), "密码、端口号必须填写！");
}

TEST_F(ContractsTest, StoredNamesNeverRepeat) {
    // Every name of the coming half second is taken already.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    for (int ms = 0; ms < 500; ++ms)
        taken << finance::storedAttachmentName(now.addMSecs(ms), "x.pdf");
    // The names are taken by rows in the table, not by files, so a new name has to be checked
    // against the stored contracts.
    for (const QString& name : taken)
        exec("insert into jxc_htgl (ht_sn, ht_fujian, ht_type) values ('9', ?, 'ghs')", {name});
    const QString first = stored(finance::saveContract(QString(), entry(source_)).number, "ht_fujian");
    const QString second = stored(finance::saveContract(QString(), entry(source_)).number, "ht_fujian");
    EXPECT_NE(first, second);
    EXPECT_FALSE(taken.contains(first));
    EXPECT_FALSE(taken.contains(second));
    // 9:08:07.006 becomes 090807006, with each part padded with zeros. Of the source name only the
    // last suffix remains: neither the folder nor ".tar" is kept.
    EXPECT_EQ(finance::storedAttachmentName(QDateTime(QDate(2024, 3, 5), QTime(9, 8, 7, 6)), "a/b.tar.gz"),
              "20240305090807006.gz");
}

TEST_F(ContractsTest, WithoutFtpTheCopyStaysLocalAndDeleteUnbindsAndRemovesIt) {
    // No server is started and no settings are saved, so ht_path is the local folder instead of
    // the remote marker, and fetching returns the stored copy itself.
    const finance::ContractSaved saved = finance::saveContract(QString(), entry(source_));
    EXPECT_EQ(stored(saved.number, "ht_path"), business::supplierContractFolder());
    const QString own = business::supplierContractFolder() + stored(saved.number, "ht_fujian");
    EXPECT_EQ(finance::fetchAttachment(saved.number).path, own);

    // An empty attachment on an existing contract leaves the old one in place: the name changes,
    // while ht_fjname stays.
    finance::ContractEntry changed = entry(QString());
    changed.name = "改名";
    finance::saveContract(saved.number, changed);
    EXPECT_EQ(stored(saved.number, "ht_name") + stored(saved.number, "ht_fjname"), "改名合同 一.pdf");

    // The link is written on both sides: the purchase names the contract in ht_sn, and the
    // contract names the purchase in gl_djh. Deleting must clear the purchase's side, or it would
    // point to a contract that is gone.
    exec("insert into jxc_jhd (j_sn, ht_sn) values ('CJ1', ?)", {saved.number});
    exec("update jxc_htgl set gl_djh = 'CJ1'");
    finance::deleteContractAndUnbind(saved.number);
    EXPECT_EQ(text("select ht_sn from jxc_jhd"), "");
    EXPECT_FALSE(QFile::exists(own));
    EXPECT_EQ(text("select count(*) from jxc_htgl"), "0");
}

TEST_F(ContractsTest, RefusalsComeFirstAndAFailedCopyWritesNothing) {
    finance::ContractEntry e = entry(QString());
    e.partnerCode.clear();
    EXPECT_EQ(finance::contractRefusal(e), "必须选择合同单位！");
    e = entry(QString());
    // Spaces alone count as an empty name.
    e.name = "  ";
    EXPECT_EQ(finance::contractRefusal(e), "合同名称必须填写！");
    e = entry(QString());
    e.handlerCode.clear();
    EXPECT_EQ(finance::contractRefusal(e), "请选择经办人！");
    // The missing source file is found before any row is written, so the count below is 0.
    EXPECT_THROW(finance::saveContract(QString(), entry(path("选择/不存在.pdf"))), business::Refusal);
    EXPECT_EQ(text("select count(*) from jxc_htgl"), "0");

    EXPECT_EQ(finance::ftpSettingsRefusal(" ", "u", "p", "21"), "IP地址必须填写！");
    EXPECT_EQ(finance::ftpSettingsRefusal("h", " ", "p", "21"), "用户名必须填写！");
    // An empty password is refused here because none is stored yet; the port shares its message.
    EXPECT_EQ(finance::ftpSettingsRefusal("h", "u", "", "21"), "密码、端口号必须填写！");
    EXPECT_EQ(finance::ftpSettingsRefusal("h", "u", "p", ""), "密码、端口号必须填写！");
}

TEST_F(ContractsTest, TheUpgradeWidensAnOldLayoutPasswordColumn) {
    // Rebuilds the table with a 32-character password column, so that the upgrade has something to
    // widen.
    exec("drop table jxc_ftpcs");
    exec("create table jxc_ftpcs (id integer primary key autoincrement, ftp_ip varchar(32), ftp_user "
         "varchar(32), "
         "ftp_pwd varchar(32), ftp_port varchar(8), ftp_folder nvarchar(32))");
    exec("insert into jxc_ftpcs (ftp_ip, ftp_user, ftp_pwd, ftp_port) values ('h', 'u', 'clear', '21')");
    exec("update jxc_xtcs set cs_employdate = '2016-08-08'");
    schema::upgradeDatabase({"张三", business::getPyInitials});
    // Stays empty if the column is missing after the upgrade, so that case fails the check too.
    QString declared;
    for (const auto& column : connection().tableColumns("jxc_ftpcs"))
        if (column.name == "ftp_pwd") declared = column.declaredType;
    EXPECT_EQ(declared, "varchar(128)");
    // The upgrade changes the column but leaves its content as it was; sealing happens at the next
    // save of the settings.
    EXPECT_EQ(text("select ftp_pwd from jxc_ftpcs"), "clear");
}

} // namespace
