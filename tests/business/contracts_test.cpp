/*
 * Checks that deleting a contract removes its row in each case tried, but its attachment only when
 * the row points at a local copy in an attachment folder. The tests pair rows in jxc_htgl with
 * real files below the fixture's path(), so both effects can be observed. A last test covers
 * binding a contract to a partner and a document.
 */
#include "business/contracts.h"
#include "support/servicestesting.h"

#include <QDir>
#include <QFile>

namespace {

class ContractsTest : public testing_support::ServicesTest {
protected:
    void addContract(const QString& number, const QString& folder, const QString& stored,
                     const QString& chosen) {
        exec("insert into jxc_htgl (ht_sn, ht_name, ht_path, ht_fujian, ht_fjname, ht_type) values (?, ?, ?, "
             "?, ?, ?)",
             {number, "合同" + number, folder, stored, chosen, "ghs"});
    }
    // Creates the missing folders first, since opening a file for writing does not create them.
    QString touch(const QString& relative) {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        return path(relative);
    }
    int contracts() { return value("select count(*) from jxc_htgl").toInt(); }
};

TEST_F(ContractsTest, DeletingRemovesTheRowAndItsLocalAttachmentCopy) {
    const QString copy = touch("ghsht/20240101120000123.pdf");
    // This file carries the name in ht_fjname. It must survive, because deletion goes by the
    // stored name in ht_fujian.
    const QString chosenName = touch("ghsht/合同原件.pdf");
    addContract("100001", business::supplierContractFolder(), "20240101120000123.pdf", "合同原件.pdf");
    addContract("100002", business::supplierContractFolder(), "", "");
    business::deleteContract("100001");
    EXPECT_EQ(value("select count(*) from jxc_htgl where ht_sn='100001'"), "0");
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_TRUE(QFile::exists(chosenName));
    business::deleteContract("100002"); // no attachment: no error
    EXPECT_EQ(contracts(), 0);
}

TEST_F(ContractsTest, AttachmentsOnTheServerOrOutsideTheAttachmentFoldersAreLeftAlone) {
    const QString onServer = touch("ghsht/a.pdf");
    // On the server there is no database file: a file of its name stands in for it.
    const QString database =
        QFile::exists(path("data/jxc.mdb")) ? path("data/jxc.mdb") : touch("data/jxc.mdb");
    // Never created on disk: a missing attachment must not keep the row from being deleted.
    const QString missing = "20240101.pdf";
    addContract("100001", business::remoteAttachmentPath, "a.pdf", "a.pdf");
    addContract("100002", path("data/"), "jxc.mdb", "jxc.mdb");
    // Starts with an attachment folder but climbs out through "..", so comparing only the
    // beginning of the path would wrongly accept it.
    addContract("100003", business::customerContractFolder() + "../data", "jxc.mdb", "jxc.mdb");
    addContract("100004", business::customerContractFolder(), missing, missing);
    for (const char* number : {"100001", "100002", "100003", "100004"})
        business::deleteContract(number);
    EXPECT_EQ(contracts(), 0);
    EXPECT_TRUE(QFile::exists(onServer));
    EXPECT_TRUE(QFile::exists(database));
}

TEST_F(ContractsTest, BindingSetsThePartnerAndTheDocument) {
    addContract("100001", "", "", "");
    business::bindContract("100001", "100003", "CJ24010110001");
    EXPECT_EQ(value("select ghs_sn || '/' || gl_djh from jxc_htgl where ht_sn='100001'"),
              "100003/CJ24010110001");
}

} // namespace
