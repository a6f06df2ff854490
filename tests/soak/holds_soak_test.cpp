// A program of the clerk takes a sales number through the sales form, stages two lines under it
// and is killed (SIGKILL) while this program, the same clerk's, has the next document under
// entry. This program saves and checks its document under the number after the killed one, and
// its next document takes over the killed window's lines under their own number and checks
// them too. Afterwards no hold, no program row of the killed ones and no staged line is left.
//
// HOLDS_SOAK_KILLS sets the number of killed programs (20 unless set; the long run takes 200).
#include "business/numbering.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"
#include "sales/salesforms.h"
#include "sales/spxs.h"
#include "schema/productinfo.h"
#include "soak/soaktesting.h"
#include "support/bookscheck.h"
#include "support/fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTextStream>
#include <QThread>
#include <cstdio>

#include <signal.h>
#include <sys/types.h>

namespace {

using soak_testing::AnswersYes;
using soak_testing::signIn;

// The killed program and the soak both call this, because the parameters live in each process's
// own memory and nothing carries them from one to the other.
void setParameters() {
    business::SystemParams& p = business::systemParams();
    p.cs_xsws = 2;
    p.cs_cbjs = 2;
    p.cs_jews = "2";
    p.cs_zjews = "1";
    // "0" limits stock, so the seeded quantity has to cover the sales of a long run.
    p.cs_kc = "0";
    p.cs_spck = "0";
    p.cs_xsje = "0";
    p.cs_zdzk = "0";
    p.cs_xsjgts = "1";
    // With these settings a round expects ls_status 1 straight after btnOKClick, with no checkBill
    // call of its own.
    p.cs_shdj = "1";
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

// Needs registerSalesDocumentForms to have run first, as it has in both callers.
sales::TF_Spxs& salesForm() {
    return *ui::FormRegistry::instance().formAs<sales::TF_Spxs>("TF_Spxs");
}

// The barcode is the one SetUp seeds in g_sptm: goods "A" is entered as "690A". The customer
// number is the seeded one too.
void enterLine(sales::TF_Spxs& form, const char* goods) {
    form.customerChosen("100002", "K");
    form.tBarcode->setText(QString("690") + goods);
    form.tBarcodeEnter();
}

// The killed program: it stages two lines and says under which number, then waits for its end.
TEST(HoldsSoakProgram, StagesADocumentAndWaits) {
    // An ordinary run of the test binary reaches this test as well. Without the variable it skips,
    // since it would otherwise never return.
    const QString folder = qEnvironmentVariable("HOLDS_SOAK_FOLDER");
    if (folder.isEmpty()) GTEST_SKIP() << "run by the holds soak";
    // Set before the data module is created, so that this process works in the folder the soak
    // passed to it.
    qputenv("BRENMOOR_HOME", folder.toUtf8());
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.DataModuleCreate();
    signIn();
    setParameters();
    AnswersYes answers;
    sales::registerSalesDocumentForms();
    sales::TF_Spxs& form = salesForm();
    form.runActivation();
    form.cxTab->setCurrentIndex(0);
    enterLine(form, "A");
    enterLine(form, "B");
    // The soak later looks for exactly these two lines in the window it takes over. A failure here
    // ends the program before the ready file exists.
    ASSERT_EQ(form.lineCount(), 2);
    // The soak polls for this name, so the number is first written under another one. The inner
    // block closes the file before the rename.
    const QString ready = qEnvironmentVariable("HOLDS_SOAK_OUT");
    {
        QFile out(ready + ".part");
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream(&out) << form.billNo() << '\n';
    }
    // The rename makes the file appear with its content complete; the soak can't read an empty or
    // half-written number.
    ASSERT_TRUE(QFile::rename(ready + ".part", ready));
    // Only the kill ends this loop. No destructor and no forgetForms runs, so the hold, the
    // program row and the staged lines stay behind as a crash would leave them.
    for (;;)
        QThread::sleep(1);
}

class HoldsSoak : public testing_support::DatabaseTest {
protected:
    // The base SetUp comes first because exec works on the connection of the fixture.
    void SetUp() override {
        DatabaseTest::SetUp();
        exec("update jxc_user set u_xs=1");
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kt_sn, kh_forbid, kh_lwje) values ('100002', 'K', "
             "'k', '1000', 0, 0)");
        for (const char* goods : {"A", "B", "C"}) {
            exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_sptm, g_pjjj, g_jj, g_sj, g_lsj, "
                 "g_kc, g_xspl, g_jy, g_iszp) values (?, ?, ?, '个', ?, 5, 4, 9, 9, 100000, 0, 0, 0)",
                 {goods, QString("商品") + goods, QString(goods).toLower(), QString("690") + goods});
            // The stock is far above what the rounds sell, so a refused save points to the
            // numbering or the takeover and not to a shortage.
            exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, '100001', 100000, "
                 "100000, 5)",
                 {goods});
        }
    }
    void exec(const QString& sql, const QVariantList& values = {}) {
        connection().exec(db::Statement(sql, values));
    }
    // Gives the first column of the first row, or an empty string when there is no row. A missing
    // header therefore fails a comparison with "1" just as a wrong status does.
    QString text(const QString& sql, const QVariantList& values = {}) {
        const db::ResultSet rows = connection().select(db::Statement(sql, values));
        return rows.isEmpty() ? QString() : rows.textAt(0, 0);
    }
    // Starts a killed-to-be program and returns the number it stages under, once it has.
    QString startProgram(QProcess& program, int round) {
        // Each round has its own file name (ready0.txt, ready1.txt), so a file left by the round
        // before can't end the wait early.
        const QString ready = path(QString("ready%1.txt").arg(round));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOLDS_SOAK_FOLDER", folder_->path());
        environment.insert("HOLDS_SOAK_OUT", ready);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // Qt expects the runtime directory to belong to the user and to be closed to others, hence
        // a folder of the test's own with owner rights only.
        const QString runtime = path("runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert("XDG_RUNTIME_DIR", runtime);
        program.setProcessEnvironment(environment);
        // Errors of the started program show up in the soak's own error output, while its normal
        // test output is dropped.
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.setStandardOutputFile(QProcess::nullDevice());
        // The started program is this same executable, narrowed to the one test that stages and
        // waits.
        program.start(QCoreApplication::applicationFilePath(),
                      {"--gtest_filter=HoldsSoakProgram.StagesADocumentAndWaits"});
        if (!program.waitForStarted()) return QString();
        QElapsedTimer waiting;
        waiting.start();
        while (!QFile::exists(ready) && waiting.elapsed() < 60000 && program.state() == QProcess::Running)
            QThread::msleep(5);
        // However the wait ended, the file decides: if it can't be opened the result is empty, and
        // the round stops at its assertion.
        QFile in(ready);
        if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
        return QString::fromUtf8(in.readAll()).trimmed();
    }
    // Keeps the first eight characters and counts up the rest: a tail of 15 becomes 16. The tail
    // is not padded, so it must not begin with a zero.
    static QString successor(const QString& number) {
        return number.left(8) + QString::number(number.mid(8).toLongLong() + 1);
    }
};

TEST_F(HoldsSoak, KilledProgramsLeaveNoNumberSkippedAndNoLineBehind) {
    // Unset gives 20 rounds; HOLDS_SOAK_KILLS=200 gives 200.
    const int kills =
        qEnvironmentVariableIsSet("HOLDS_SOAK_KILLS") ? qEnvironmentVariableIntValue("HOLDS_SOAK_KILLS") : 20;
    signIn();
    setParameters();
    AnswersYes answers;
    sales::registerSalesDocumentForms();
    sales::TF_Spxs& form = salesForm();
    form.runActivation();
    form.cxTab->setCurrentIndex(0);

    QElapsedTimer clock;
    clock.start();
    int wrong = 0;
    int takenOver = 0;
    QStringList killedNumbers;
    for (int round = 0; round < kills; ++round) {
        QProcess program;
        // Returns only after the other program has staged its lines, so its number is already in
        // use when this form enters its own line.
        const QString killed = startProgram(program, round);
        ASSERT_FALSE(killed.isEmpty()) << "round " << round;
        killedNumbers << killed;
        // While the other program runs, its number is its own.
        enterLine(form, "C");
        // Read before the save, because afterwards billNo() belongs to the next document.
        const QString mine = form.billNo();
        ASSERT_NE(mine, killed) << "round " << round;
        ::kill(pid_t(program.processId()), SIGKILL);
        // The process must be gone before the save, since the takeover is meant to meet a dead
        // owner. CrashExit confirms that the signal ended it and not a failed assertion.
        ASSERT_TRUE(program.waitForFinished(10000));
        ASSERT_EQ(program.exitStatus(), QProcess::CrashExit);

        form.btnOKClick();
        // All three must hold: the number directly after the killed one, a checked header, and a
        // ledger with the single line "C". A foreign line would make the last one something like
        // "A,C".
        const bool checkedUnderSuccessor =
            mine == successor(killed) &&
            text("select ls_status from jxc_lsxsd where gl_djh=?", {mine}) == "1" &&
            text("select group_concat(g_sn) from jxc_goodslist where gl_djh=?", {mine}) == "C";
        // The next document is the killed window's, under its number with its two lines.
        const bool shownAgain = form.billNo() == killed && form.lineCount() == 2;
        if (shownAgain) ++takenOver;
        // Saves whatever document the form shows now. If the takeover did not happen, the query
        // for the killed number below fails as well.
        form.btnOKClick();
        // The inner query sorts the goods first, so the result is "A,B" in whichever order the
        // lines were posted.
        const bool checkedTakenOver =
            text("select ls_status from jxc_lsxsd where gl_djh=?", {killed}) == "1" &&
            text("select group_concat(g_sn) from (select g_sn from jxc_goodslist where gl_djh=? order by "
                 "g_sn) g",
                 {killed}) == "A,B";
        // A bad round is counted and reported, and the loop goes on, so one run shows how often it
        // happens.
        if (!checkedUnderSuccessor || !shownAgain || !checkedTakenOver) {
            ++wrong;
            ADD_FAILURE() << "round " << round << ": killed " << killed.toStdString() << ", saved "
                          << mine.toStdString()
                          << (checkedUnderSuccessor ? "" : " not checked under the next")
                          << (shownAgain ? "" : " not taken over")
                          << (checkedTakenOver ? "" : " not checked");
        }
    }
    const double seconds = clock.elapsed() / 1000.0;

    const QString holdsLeft = text("select count(*) from jxc_numberhold");
    // This program is still running and may have its own row, so only rows of other owners count
    // as left behind.
    const QString programsLeft =
        text("select count(*) from jxc_numberowner where ow_key<>?", {business::holdOwnerKey()});
    // A staged line is one whose number has no header in jxc_lsxsd.
    const QString stagedLeft = text("select count(*) from jxc_lsxssp l where not exists (select 1 from "
                                    "jxc_lsxsd h where h.gl_djh=l.gl_djh)");
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(holdsLeft, "0");
    EXPECT_EQ(programsLeft, "0");
    EXPECT_EQ(stagedLeft, "0");
    // Each round checks two documents, its own and the one taken over: 20 kills make 40.
    EXPECT_EQ(text("select count(*) from jxc_lsxsd where ls_status=1"), QString::number(2 * kills));
    EXPECT_EQ(
        text("select count(*) from (select gl_djh from jxc_lsxsd group by gl_djh having count(*) > 1) d"),
        "0");
    // No round is meant to raise a notice, so a single one fails the soak.
    EXPECT_TRUE(answers.notices.isEmpty()) << answers.notices.join(" / ").toStdString();
    // The books balance at the end of the soak; its stock was seeded by hand, outside the ledger.
    EXPECT_EQ(testing_support::booksReport(connection(), true), "");
    // kills - wrong counts the rounds in which all three conditions held, so a failed takeover
    // lowers the first figure too.
    std::printf("holds soak: %d programs killed holding a staged sale in %.1f s; %d documents checked under "
                "the next number, %d killed windows taken over and checked, %s holds, %s program rows and "
                "%s staged lines left\n",
                kills, seconds, kills - wrong, takenOver, qPrintable(holdsLeft), qPrintable(programsLeft),
                qPrintable(stagedLeft));
    ui::FormRegistry::instance().forgetForms();
}

} // namespace
