// Two programs of one clerk sell at once on one database file, each through the sales form's
// save and the check sequence, with stock limited so that some checks are refused; afterwards the
// pending sales are checked with negative stock allowed. Every saved sale must end as one
// document: one header of its own number, and the ledger rows of its own line only.
#include "business/checksequence.h"
#include "business/documentkind.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/os/installsettings.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"
#include "sales/salesforms.h"
#include "sales/spxs.h"
#include "schema/productinfo.h"
#include "soak/soaktesting.h"
#include "support/bookscheck.h"
#include "support/fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTextStream>
#include <cstdio>
#include <memory>

namespace {

using soak_testing::AnswersYes;
using soak_testing::signIn;

// At one piece a line, 300 sales against a stock of 200 leave about 100 checks of each program to
// be refused.
constexpr int salesPerProgram = 300;
constexpr double stockPerGoods = 200;
// Indexed by the program number: program 0 sells only "A" and program 1 only "B". The goods of a
// line thus tell which program entered it, and a merged document shows up by a foreign letter.
const char* const goodsOf[] = {"A", "B"};

// The argument goes to cs_kc: "1" allows negative stock, "0" limits it. The worker switches it
// twice for each sale.
void setParameters(const char* negativeStock) {
    business::SystemParams& p = business::systemParams();
    p.cs_xsws = 2;
    p.cs_cbjs = 2;
    p.cs_jews = "2";
    p.cs_zjews = "1";
    p.cs_kc = negativeStock;
    p.cs_spck = "0";
    p.cs_xsje = "0";
    p.cs_zdzk = "0";
    p.cs_xsjgts = "1";
    // With "0" the save leaves the sale pending, so that the check can run on its own under the
    // other stock setting.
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

// One program: started by the soak with the folder of the shared database.
TEST(NumberingSoakWorker, SellsAndChecks) {
    // Without the folder the test skips, so a plain run of the binary doesn't start selling.
    const QString folder = qEnvironmentVariable("SOAK_FOLDER");
    if (folder.isEmpty()) GTEST_SKIP() << "run by the soak";
    // 0 or 1, used below as the index into goodsOf.
    const int program = qEnvironmentVariableIntValue("SOAK_PROGRAM");
    qputenv("BRENMOOR_HOME", folder.toUtf8());
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.DataModuleCreate();
    signIn();
    setParameters("1");
    AnswersYes answers;
    sales::registerSalesDocumentForms();
    auto* form = ui::FormRegistry::instance().formAs<sales::TF_Spxs>("TF_Spxs");
    form->runActivation();

    QFile out(qEnvironmentVariable("SOAK_OUT"));
    // Opened before the first sale, so that no sale is made that couldn't be recorded.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream written(&out);
    const QString goods = goodsOf[program];
    for (int sale = 0; sale < salesPerProgram; ++sale) {
        // Entered and saved pending with negative stock allowed (the shortage asked and answered
        // Yes), then checked with stock limited.
        setParameters("1");
        form->cxTab->setCurrentIndex(0);
        form->customerChosen("100002", "K");
        form->tBarcode->setText("690" + goods);
        form->tBarcodeEnter();
        ASSERT_EQ(form->lineCount(), 1) << sale;
        // The line's id is taken before the save, while the form still shows the line. It is the
        // fixed point from which the number is found afterwards.
        const qlonglong line =
            form->Q_Lines.data().valueAt(0, form->Q_Lines.data().columnIndex("id")).toLongLong();
        form->btnOKClick();
        // Asks the database which number the line ended up under and doesn't rely on what the form
        // showed during the entry, as the other program is drawing numbers at the same time.
        const QString number =
            schema::getValue(db::Statement("select gl_djh from jxc_lsxssp where id=?", {line}));
        // No header gives an empty value, which converts to 0 and fails the assertion below.
        const qlonglong header =
            schema::getValue(
                db::Statement("select id from jxc_lsxsd where gl_djh=? order by id limit 1", {number}))
                .toLongLong();
        ASSERT_GT(header, 0) << number.toStdString();
        // Switched between the save and the check, so a shortage can't stop the save but does
        // refuse the check.
        setParameters("0");
        // The header id goes along with the number, so the check is told which header is meant. A
        // refused check is no failure here; the sale stays pending for the soak to finish.
        const business::CheckResult checked = business::checkBill("XS", number, {.headerId = header});
        // Three fields parted by single spaces, as the soak splits them again: number, goods and
        // the outcome as an integer.
        written << number << ' ' << goods << ' ' << int(checked.outcome) << '\n';
    }
    written.flush();
    ui::FormRegistry::instance().forgetForms();
}

class NumberingSoak : public testing_support::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        exec("update jxc_user set u_xs=1");
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kt_sn, kh_forbid, kh_lwje) values ('100002', 'K', "
             "'k', "
             "'1000', 0, 0)");
        // Seeds from the same array the programs sell from, with barcodes "690A" and "690B" as the
        // worker enters them.
        for (const char* goods : goodsOf) {
            exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_sptm, g_pjjj, g_jj, g_sj, g_lsj, "
                 "g_kc, g_xspl, "
                 "g_jy, g_iszp) values (?, ?, ?, '个', ?, 5, 4, 9, 9, ?, 0, 0, 0)",
                 {goods, QString("商品") + goods, QString(goods).toLower(), QString("690") + goods,
                  stockPerGoods});
            // The warehouse row gets the same quantity as g_kc above, so the stock figures agree
            // at the start.
            exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, '100001', ?, ?, 5)",
                 {goods, stockPerGoods, stockPerGoods});
        }
    }
    void exec(const QString& sql, const QVariantList& values = {}) {
        connection().exec(db::Statement(sql, values));
    }
    // An empty string stands for no row, which differs from a count of "0".
    QString text(const QString& sql, const QVariantList& values = {}) {
        const db::ResultSet rows = connection().select(db::Statement(sql, values));
        return rows.isEmpty() ? QString() : rows.textAt(0, 0);
    }
};

TEST_F(NumberingSoak, TwoProgramsOfOneClerkSellWithoutMergingDocuments) {
    QElapsedTimer clock;
    clock.start();
    // Both programs are started before either is waited for; otherwise they would sell one after
    // the other and never compete for a number.
    std::unique_ptr<QProcess> programs[2];
    for (int program = 0; program < 2; ++program) {
        programs[program] =
            soak_testing::startSoakProgram("NumberingSoakWorker.SellsAndChecks", folder_->path(), program,
                                           path(QString("program%1.txt").arg(program)));
        ASSERT_TRUE(programs[program]->waitForStarted());
    }
    // Up to 15 minutes for each wait. An assertion that fails inside a worker makes its test run
    // exit with a code other than 0, and that is how it reaches this test.
    for (auto& program : programs) {
        ASSERT_TRUE(program->waitForFinished(900000));
        EXPECT_EQ(program->exitCode(), 0);
    }
    const double selling = clock.elapsed() / 1000.0;

    // What each program saved: the number and the goods of its one line.
    QHash<QString, QString> saved;
    // refused counts first checks only; those sales are posted further down.
    int refused = 0;
    int savedCount = 0;
    for (int program = 0; program < 2; ++program) {
        QFile file(path(QString("program%1.txt").arg(program)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QStringList parts = in.readLine().split(' ');
            // A line without exactly three fields is not counted, so damaged output shows up as a
            // savedCount that is too low.
            if (parts.size() != 3) continue;
            ++savedCount;
            // insert would replace an earlier entry without a word, so a number used twice has to
            // be caught before it.
            EXPECT_FALSE(saved.contains(parts[0])) << "two sales saved under " << parts[0].toStdString();
            saved.insert(parts[0], parts[1]);
            // The integer can be compared directly because the worker is a test of this same
            // program and shares the enum.
            if (parts[2].toInt() == int(business::CheckOutcome::Refused)) ++refused;
        }
    }
    // 2 programs with 300 sales each must have written 600 lines.
    EXPECT_EQ(savedCount, 2 * salesPerProgram);

    // The pending sales, checked once negative stock is allowed (the shortage asked, Yes).
    signIn();
    // This process has settings of its own; with "1" the shortage that refused these sales no
    // longer stops them.
    setParameters("1");
    AnswersYes answers;
    // Ordered by id, so the sales are checked in the order their headers were created.
    const db::ResultSet pending =
        connection().select(db::Statement("select id, gl_djh from jxc_lsxsd where ls_status=0 order by id"));
    for (int row = 0; row < pending.recordCount(); ++row)
        EXPECT_EQ(business::checkBill("XS", pending.textAt(row, 1),
                                      {.headerId = pending.valueAt(row, 0).toLongLong()})
                      .outcome,
                  business::CheckOutcome::Posted)
            << pending.textAt(row, 1).toStdString();

    // Two sales merged under one header would make this less than 600.
    EXPECT_EQ(text("select count(*) from jxc_lsxsd"), QString::number(2 * salesPerProgram));
    EXPECT_EQ(
        text("select count(*) from (select gl_djh from jxc_lsxsd group by gl_djh having count(*) > 1) d"),
        "0");
    EXPECT_EQ(text("select count(*) from jxc_lsxsd where ls_status<>1"), "0");
    int wrong = 0;
    for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
        // Each saved number needs one header, one line and one ledger row. For a sale of program 0
        // that reads "1", "A", "A"; a merged document would show "A,B" or the other letter.
        const QString headers = text("select count(*) from jxc_lsxsd where gl_djh=?", {it.key()});
        const QString lines = text("select group_concat(g_sn) from jxc_lsxssp where gl_djh=?", {it.key()});
        const QString posted =
            text("select group_concat(g_sn) from jxc_goodslist where gl_djh=? and gl_flag='xs'", {it.key()});
        if (headers != "1" || lines != it.value() || posted != it.value()) {
            ++wrong;
            ADD_FAILURE() << it.key().toStdString() << ": " << headers.toStdString() << " headers, lines "
                          << lines.toStdString() << ", posted " << posted.toStdString();
        }
    }
    EXPECT_EQ(wrong, 0);
    // The loop above visits only the numbers the programs reported. The total also catches ledger
    // rows posted under some other number.
    EXPECT_EQ(text("select count(*) from jxc_goodslist where gl_flag='xs'"),
              QString::number(2 * salesPerProgram));
    // Both programs have ended and every sale is checked, so no number may still be held.
    EXPECT_EQ(text("select count(*) from jxc_numberhold"), "0");
    // The books balance at the end of the soak; its stock was seeded by hand, outside the ledger.
    EXPECT_EQ(testing_support::booksReport(connection(), true), "");
    // refused shows how many sales met the shortage, which tells whether the run exercised that
    // path at all.
    std::printf("numbering soak: %d sales saved by 2 programs in %.1f s, %d left pending by a refused check "
                "and checked afterwards, %d documents with another's lines or header\n",
                savedCount, selling, refused, wrong);
}

} // namespace
