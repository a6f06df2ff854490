// Two workstations, each a program with its own program folder, on one server database: both
// save and check sales through the sales form while the first also runs the timed backup every
// second. Every backup must restore to a database in which every checked sale is whole (its
// header, its lines, its stock ledger rows, its receivable and cash rows, and the stock they
// moved) and every pending one has posted nothing. Three backups a second apart by default;
// more with BACKUP_SOAK_BACKUPS=50 (and BACKUP_SOAK_INTERVAL_MS=3000) in the environment.
#include "business/checksequence.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/db/onlinebackup.h"
#include "platform/ui/formregistry.h"
#include "sales/salesforms.h"
#include "sales/spxs.h"
#include "schema/productinfo.h"
#include "shell/backup.h"
#include "soak/soaktesting.h"
#include "support/bookscheck.h"
#include "support/fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using soak_testing::AnswersYes;
using soak_testing::signIn;

constexpr double stockPerGoods = 100000;
const char* const goodsOf[] = {"A", "B"};

// Backups the first workstation takes, and how often (a second at least: the name holds the
// moment to the second): a few in the default run.
int backupsToTake() {
    const int asked = qEnvironmentVariableIntValue("BACKUP_SOAK_BACKUPS");
    return asked > 0 ? asked : 3;
}
int backupEveryMs() {
    const int asked = qEnvironmentVariableIntValue("BACKUP_SOAK_INTERVAL_MS");
    return std::max(asked, 1000); // backups of one second share a name
}

void setParameters() {
    business::SystemParams& p = business::systemParams();
    p.cs_xsws = 2;
    p.cs_cbjs = 2;
    p.cs_jews = "2";
    p.cs_zjews = "1";
    p.cs_kc = "0";
    p.cs_spck = "0";
    p.cs_xsje = "0";
    p.cs_zdzk = "0";
    p.cs_xsjgts = "1";
    p.cs_shdj = "0";
    p.cs_fzdw = "0";
    p.cs_xjyh = "1";
    p.cs_djrq = "0";
    p.cs_xsdj = "0";
    p.cs_xgdj = "1";
    p.cs_activatets = "0";
    p.canSeeCostPrice = true;
    p.canSeeSalePrice = true;
    p.canChangeBillDate = true;
}

// One workstation: started by the soak in its own program folder, beside the other's. The second
// sells until the first has taken its backups; the first starts once the second sells, so that
// every backup is taken while the other workstation writes. Every third sale stays pending.
TEST(BackupSoakWorker, SellsAndChecks) {
    const QString folder = qEnvironmentVariable("SOAK_FOLDER");
    if (folder.isEmpty()) GTEST_SKIP() << "run by the soak";
    const int program = qEnvironmentVariableIntValue("SOAK_PROGRAM");
    const QString shared = QFileInfo(folder).absolutePath();
    const QString secondSells = shared + "/second-sells", firstDone = shared + "/first-done";
    qputenv("BRENMOOR_HOME", folder.toUtf8());
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.DataModuleCreate();
    signIn();
    setParameters();
    AnswersYes answers;
    sales::registerSalesDocumentForms();
    auto* form = ui::FormRegistry::instance().formAs<sales::TF_Spxs>("TF_Spxs");
    form->runActivation();

    QFile out(qEnvironmentVariable("SOAK_OUT"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream written(&out);
    const QString goods = goodsOf[program];
    QElapsedTimer running;
    running.start();
    while (program == 0 && !QFile::exists(secondSells)) {
        ASSERT_LT(running.elapsed(), 120000) << "the second workstation never sold";
        QThread::msleep(10);
    }
    QElapsedTimer sinceBackup;
    int backups = 0;
    const auto backUpWhenDue = [&] {
        if (program != 0 || backups >= backupsToTake() ||
            (backups > 0 && sinceBackup.elapsed() < backupEveryMs()))
            return;
        sinceBackup.start();
        shell::backupDatabase();
        ++backups;
    };
    for (int sale = 0;; ++sale) {
        if (program == 0 && backups >= backupsToTake()) break;
        if (program == 1 && QFile::exists(firstDone)) break;
        ASSERT_LT(running.elapsed(), 600000);
        backUpWhenDue();
        form->cxTab->setCurrentIndex(0);
        form->customerChosen("100002", "K");
        form->tBarcode->setText("690" + goods);
        form->tBarcodeEnter();
        ASSERT_EQ(form->lineCount(), 1) << sale;
        const qlonglong line =
            form->Q_Lines.data().valueAt(0, form->Q_Lines.data().columnIndex("id")).toLongLong();
        form->btnOKClick();
        const QString number =
            schema::getValue(db::Statement("select gl_djh from jxc_lsxssp where id=?", {line}));
        const qlonglong header =
            schema::getValue(
                db::Statement("select id from jxc_lsxsd where gl_djh=? order by id limit 1", {number}))
                .toLongLong();
        ASSERT_GT(header, 0) << number.toStdString();
        backUpWhenDue();
        int outcome = -1;
        if (sale % 3 != 2) outcome = int(business::checkBill("XS", number, {.headerId = header}).outcome);
        written << number << ' ' << outcome << '\n';
        written.flush();
        if (program == 1 && sale == 0) QFile(secondSells).open(QIODevice::WriteOnly);
    }
    if (program == 0) QFile(firstDone).open(QIODevice::WriteOnly);
    written << "backups " << backups << '\n';
    written.flush();
    ui::FormRegistry::instance().forgetForms();
}

class BackupSoak : public testing_support::DatabaseTest {
protected:
    void SetUp() override {
        if (!testing_support::onServer())
            GTEST_SKIP() << "workstations share a database on a server; the file's own backup is a page "
                            "copy on one machine, tested with the file";
        DatabaseTest::SetUp();
        exec("update jxc_user set u_xs=1");
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kt_sn, kh_forbid, kh_lwje) values ('100002', 'K', "
             "'k', '1000', 0, 0)");
        for (const char* goods : goodsOf) {
            exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_sptm, g_pjjj, g_jj, g_sj, g_lsj, "
                 "g_kc, g_xspl, g_jy, g_iszp) values (?, ?, ?, '个', ?, 5, 4, 9, 9, ?, 0, 0, 0)",
                 {goods, QString("商品") + goods, QString(goods).toLower(), QString("690") + goods,
                  stockPerGoods});
            exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, '100001', ?, ?, 5)",
                 {goods, stockPerGoods, stockPerGoods});
        }
        backups = path("backups");
        ASSERT_TRUE(QDir().mkpath(backups));
        exec("delete from jxc_backup");
        exec("insert into jxc_backup (back_auto, back_sj, back_days, back_path, back_exit) values (1, 1, 0, "
             "?, 0)",
             {backups});
    }
    void exec(const QString& sql, const QVariantList& values = {}) {
        connection().exec(db::Statement(sql, values));
    }
    // A workstation's own program folder, whose settings name the same server database.
    QString workstationFolder(int program) {
        const QString folder = path(QString("workstation%1").arg(program));
        QDir().mkpath(folder + "/data");
        QFile::remove(folder + "/settings.ini");
        EXPECT_TRUE(QFile::copy(path("settings.ini"), folder + "/settings.ini"));
        return folder;
    }
    QString backups;
};

// What is wrong in a database about the sales the soak saved, one line each; empty when every
// checked sale is whole and every pending one posted nothing.
QStringList wrongSales(db::Connection& c) {
    const auto number = [&c](const QString& sql, const QVariantList& values = {}) {
        return c.select(db::Statement(sql, values)).value(0).toDouble();
    };
    QStringList wrong;
    const db::ResultSet headers = c.select(
        "select gl_djh, ls_status from jxc_lsxsd where gl_djh in (select gl_djh from jxc_lsxssp where "
        "g_sn in ('A', 'B')) order by id");
    for (int r = 0; r < headers.recordCount(); ++r) {
        const QString sale = headers.textAt(r, 0);
        const bool checked = headers.valueAt(r, 1).toInt() == 1;
        const double headerCount = number("select count(*) from jxc_lsxsd where gl_djh=?", {sale});
        const double lines = number("select count(*) from jxc_lsxssp where gl_djh=?", {sale});
        const double quantity = number("select sum(ls_sl) from jxc_lsxssp where gl_djh=?", {sale});
        const double ledgerRows =
            number("select count(*) from jxc_goodslist where gl_djh=? and gl_flag='xs'", {sale});
        const double ledgerQuantity =
            number("select sum(gl_sl) from jxc_goodslist where gl_djh=? and gl_flag='xs'", {sale});
        const double receivable = number("select count(*) from jxc_ysyfk where gl_djh=?", {sale});
        const double cash = number("select count(*) from jxc_xjyh where gl_djh=?", {sale});
        const bool whole =
            headerCount == 1 && lines == 1 &&
            (checked ? ledgerRows == lines && ledgerQuantity == quantity && receivable == 1 && cash == 1
                     : ledgerRows == 0 && receivable == 0 && cash == 0);
        if (!whole)
            wrong << QString(
                         "%1 (%2): %3 headers, %4 lines of %5, %6 ledger rows of %7, %8 receivable, %9 cash")
                         .arg(sale, checked ? "checked" : "pending")
                         .arg(headerCount)
                         .arg(lines)
                         .arg(quantity)
                         .arg(ledgerRows)
                         .arg(ledgerQuantity)
                         .arg(receivable)
                         .arg(cash);
    }
    // The stock rows moved by exactly the checked sales' ledger rows.
    for (const char* goods : goodsOf) {
        const double stock = number("select sum(kc_sl) from jxc_kcsp where g_sn=?", {goods});
        const double sold = number(
            "select coalesce(sum(gl_sl), 0) from jxc_goodslist where g_sn=? and gl_flag='xs'", {goods});
        if (stock + sold != stockPerGoods)
            wrong << QString("goods %1: stock %2 after %3 sold").arg(goods).arg(stock).arg(sold);
    }
    return wrong;
}

TEST_F(BackupSoak, EveryTimedBackupRestoresToWholeDocuments) {
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QProcess> programs[2];
    for (int program = 0; program < 2; ++program) {
        programs[program] =
            soak_testing::startSoakProgram("BackupSoakWorker.SellsAndChecks", workstationFolder(program),
                                           program, path(QString("program%1.txt").arg(program)));
        ASSERT_TRUE(programs[program]->waitForStarted());
    }
    for (auto& program : programs) {
        ASSERT_TRUE(program->waitForFinished(900000));
        EXPECT_EQ(program->exitCode(), 0);
    }
    const double selling = clock.elapsed() / 1000.0;

    int checked = 0, reported = 0, secondSaved = 0;
    for (int program = 0; program < 2; ++program) {
        QFile file(path(QString("program%1.txt").arg(program)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QStringList parts = in.readLine().split(' ');
            if (parts.size() != 2) continue;
            if (parts[0] == "backups") {
                reported += parts[1].toInt();
                continue;
            }
            if (program == 1) ++secondSaved;
            if (parts[1].toInt() == int(business::CheckOutcome::Posted)) ++checked;
        }
    }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(wrongSales(connection()), QStringList()) << "the database itself";

    // Every backup restored onto a server database of its own: whole documents only.
    const QStringList files = QDir(backups).entryList({"*.DAT"}, QDir::Files, QDir::Name);
    EXPECT_EQ(files.size(), reported);
    ASSERT_EQ(files.size(), backupsToTake());
    testing_support::ScratchServerDatabase scratch;
    db::Connection restored;
    restored.openServer(scratch.conninfo(), QString());
    int secondInLast = 0;
    for (const QString& name : files) {
        db::copyDatabaseFrom(restored, backups + "/" + name, QString(), schema::accountTables());
        EXPECT_EQ(wrongSales(restored), QStringList()) << name.toStdString();
        secondInLast = restored.select("select count(*) from jxc_lsxssp where g_sn = 'B'").value(0).toInt();
    }
    // The other workstation went on saving after the last backup, and had saved before it.
    EXPECT_GT(secondInLast, 0);
    EXPECT_LT(secondInLast, secondSaved);
    // The books balance at the end of the soak; its stock was seeded by hand, outside the ledger.
    EXPECT_EQ(testing_support::booksReport(connection(), true), "");
    std::printf("backup soak: %d sales checked by 2 workstations in %.1f s, %lld backups taken meanwhile, "
                "each restored whole\n",
                checked, selling, qlonglong(files.size()));
}

} // namespace
