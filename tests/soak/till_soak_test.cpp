// Two clerks' sales forms and a till sell the same limited stock on one database file at once,
// each its own program. The clerks save each sale pending and check it, so that a check refused
// for stock leaves it pending; the till rings up one goods, waits for the customer's payment and
// books it, or is refused at the checkout key or at the commit. While they run the stock and the
// number holds are watched; afterwards a delivery lets every pending sale be checked. Each program
// makes TILL_SOAK_SALES sales (20 unless set; the full run takes 300).
#include "business/checksequence.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "sales/salesforms.h"
#include "sales/spxs.h"
#include "schema/productinfo.h"
#include "soak/soaktesting.h"
#include "support/bookscheck.h"
#include "support/fixture.h"
#include "till/posmainform.h"
#include "till/posxs_fk.h"
#include "till/tillforms.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTextStream>
#include <QThread>
#include <cstdio>
#include <memory>

namespace {

using soak_testing::AnswersYes;

int salesPerProgram() {
    const int wanted = qEnvironmentVariableIntValue("TILL_SOAK_SALES");
    return wanted > 0 ? wanted : 20;
}

// The programs: two clerks, each selling one goods, and the till selling both in turn.
struct Seller {
    const char* operatorNumber;
    const char* operatorName;
    const char* goods;
};
const Seller sellers[] = {{"100001", "admin", "A"}, {"100002", "李四", "B"}, {"100003", "王五", "AB"}};
constexpr int tillProgram = 2;

// The outcomes a program writes, one line per sale.
constexpr const char* posted = "posted";
constexpr const char* pending = "pending";
constexpr const char* notSaved = "refused";       // no stock when the line was entered or saved
constexpr const char* refusedAtKey = "key";       // the checkout key found the stock gone
constexpr const char* refusedAtCommit = "commit"; // gone while the customer paid

void signIn(const Seller& seller) {
    soak_testing::signIn(seller.operatorNumber, seller.operatorName);
}

void sellAtTheTill(QTextStream& written, AnswersYes& answers) {
    till::registerTillForms();
    auto* screen = ui::FormRegistry::instance().formAs<till::TF_PosMainForm>("TF_PosMainForm");
    screen->runActivation();
    QRandomGenerator pauses(20261217);
    bool paymentShown = false;
    const ui::ModalHook previous = ui::installModalHook([&](QDialog& dialog) {
        auto* payment = qobject_cast<till::TF_Posxs_Fk*>(&dialog);
        ASSERT_NE(payment, nullptr);
        paymentShown = true;
        payment->runActivation();
        payment->chkXp->setChecked(false);
        // The customer looks for the money.
        QThread::msleep(pauses.bounded(51));
        payment->tfkje->setValue(payment->tfkje->value() + 1);
        payment->btnSaveClick();
    });
    for (int sale = 0; sale < salesPerProgram(); ++sale) {
        const QString goods = QString(sellers[tillProgram].goods[sale % 2]);
        answers.notices.clear();
        paymentShown = false;
        screen->tbh->setText("690" + goods);
        screen->tbhKeyUp(Qt::Key_Return);
        if (!screen->hasLines()) {
            written << "- " << goods << ' ' << notSaved << '\n';
            continue;
        }
        const bool booked = screen->posFk();
        if (booked) {
            // Booked under the number shown, or a free one when another document took that.
            const QString number = schema::getValue(
                db::Statement("select gl_djh from jxc_posxsd where a_name=? order by id desc limit 1",
                              {business::session().a_name}));
            written << number << ' ' << goods << ' ' << posted << '\n';
            continue;
        }
        ASSERT_FALSE(answers.notices.isEmpty()) << sale;
        EXPECT_TRUE(answers.notices.last().contains("库存不足")) << answers.notices.last().toStdString();
        written << "- " << goods << ' ' << (paymentShown ? refusedAtCommit : refusedAtKey) << '\n';
        // The cashier takes the goods off the sale.
        screen->delAllRec();
        ASSERT_FALSE(screen->hasLines());
    }
    ui::installModalHook(previous);
    // The cashier leaves the till.
    screen->close();
}

void sellInTheBackOffice(const Seller& seller, QTextStream& written) {
    sales::registerSalesDocumentForms();
    auto* form = ui::FormRegistry::instance().formAs<sales::TF_Spxs>("TF_Spxs");
    form->runActivation();
    const QString goods = seller.goods;
    QRandomGenerator pauses(quint32(seller.operatorNumber[5]));
    for (int sale = 0; sale < salesPerProgram(); ++sale) {
        // The clerk keeps the pace of the till: a customer at the counter, then the sale.
        QThread::msleep(pauses.bounded(51));
        form->cxTab->setCurrentIndex(0);
        form->customerChosen("100002", "K");
        form->tBarcode->setText("690" + goods);
        form->tBarcodeEnter();
        if (form->lineCount() != 1) {
            written << "- " << goods << ' ' << notSaved << '\n';
            continue;
        }
        const qlonglong line =
            form->Q_Lines.data().valueAt(0, form->Q_Lines.data().columnIndex("id")).toLongLong();
        form->btnOKClick();
        const QString number =
            schema::getValue(db::Statement("select gl_djh from jxc_lsxssp where id=?", {line}));
        const qlonglong header =
            schema::getValue(
                db::Statement("select id from jxc_lsxsd where gl_djh=? order by id limit 1", {number}))
                .toLongLong();
        if (header == 0) {
            // Refused at the save: the clerk deletes the line.
            written << "- " << goods << ' ' << notSaved << '\n';
            form->gridLines->setFocusedRow(0);
            form->btnDelClick();
            ASSERT_EQ(form->lineCount(), 0) << sale;
            continue;
        }
        const business::CheckResult checked = business::checkBill("XS", number, {.headerId = header});
        written << number << ' ' << goods << ' '
                << (checked.outcome == business::CheckOutcome::Posted ? posted : pending) << '\n';
    }
}

// One program: started by the soak with the folder of the shared database.
TEST(TillSoakWorker, Sells) {
    const QString folder = qEnvironmentVariable("SOAK_FOLDER");
    if (folder.isEmpty()) GTEST_SKIP() << "run by the soak";
    const int program = qEnvironmentVariableIntValue("SOAK_PROGRAM");
    qputenv("BRENMOOR_HOME", folder.toUtf8());
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.DataModuleCreate();
    signIn(sellers[program]);
    business::loadSystemParams();
    AnswersYes answers;
    QFile out(qEnvironmentVariable("SOAK_OUT"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream written(&out);
    if (program == tillProgram)
        sellAtTheTill(written, answers);
    else
        sellInTheBackOffice(sellers[program], written);
    written.flush();
    ui::FormRegistry::instance().forgetForms();
}

class TillSoak : public testing_support::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Negative stock not allowed; every other setting as shipped.
        exec("update jxc_xtcs set cs_kc = 0");
        exec("update jxc_ckxx set ck_pos = 1 where ck_sn = '100001'");
        for (int program = 1; program <= tillProgram; ++program)
            exec("insert into jxc_admin (a_sn, a_name, r_sn, a_zreoje) values (?, ?, '100001', 0)",
                 {sellers[program].operatorNumber, sellers[program].operatorName});
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kt_sn, kh_forbid, kh_lwje) values ('100002', 'K', "
             "'k', '1000', 0, 0)");
        // Each goods has stock for one program's sales: the three programs want half as much again.
        for (const char* goods : {"A", "B"}) {
            exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_sptm, g_pjjj, g_jj, g_sj, g_lsj, "
                 "g_kc, g_xspl, g_jy, g_iszp) values (?, ?, ?, '个', ?, 5, 4, 9, 9, ?, 0, 0, 0)",
                 {goods, QString("商品") + goods, QString(goods).toLower(), QString("690") + goods,
                  salesPerProgram()});
            exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, '100001', ?, ?, 5)",
                 {goods, salesPerProgram(), salesPerProgram()});
        }
    }
    void exec(const QString& sql, const QVariantList& values = {}) {
        connection().exec(db::Statement(sql, values));
    }
    QString text(const QString& sql, const QVariantList& values = {}) {
        const db::ResultSet rows = connection().select(db::Statement(sql, values));
        return rows.isEmpty() ? QString() : rows.textAt(0, 0);
    }
};

TEST_F(TillSoak, TwoClerksAndATillSellLimitedStockWithoutMergingOrGoingNegative) {
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QProcess> programs[3];
    for (int program = 0; program < 3; ++program) {
        programs[program] = soak_testing::startSoakProgram("TillSoakWorker.Sells", folder_->path(), program,
                                                           path(QString("program%1.txt").arg(program)));
        ASSERT_TRUE(programs[program]->waitForStarted());
    }
    // Watched while they sell: the lowest book stock, and numbers held by two windows at once. A
    // goods sold out gets one more unit, up to its start again, so that the three keep competing
    // for the last unit.
    double lowestStock = salesPerProgram();
    int sharedHolds = 0;
    int samples = 0;
    int delivered = 0;
    for (bool running = true; running;) {
        running = false;
        for (auto& program : programs)
            if (program->state() != QProcess::NotRunning && !program->waitForFinished(5)) running = true;
        ASSERT_LT(clock.elapsed(), 900000) << "the programs did not finish";
        lowestStock = qMin(lowestStock, text("select min(kc_zsl) from jxc_kcsp").toDouble());
        if (delivered < 2 * salesPerProgram()) {
            const db::ResultSet soldOut = connection().select(db::Statement(
                "select g_sn from jxc_kcsp where g_sn in ('A', 'B') and kc_zsl < 1 order by g_sn"));
            for (int row = 0; row < soldOut.recordCount() && delivered < 2 * salesPerProgram(); ++row) {
                exec("update jxc_kcsp set kc_sl = kc_sl + 1, kc_zsl = kc_zsl + 1 where g_sn = ?",
                     {soldOut.textAt(row, 0)});
                ++delivered;
            }
        }
        sharedHolds += text("select count(*) from (select gl_djh from jxc_numberhold group by gl_djh having "
                            "count(distinct hold_key) > 1) h")
                           .toInt();
        ++samples;
    }
    for (auto& program : programs)
        EXPECT_EQ(program->exitCode(), 0);
    const double selling = clock.elapsed() / 1000.0;

    // What each program did: the number it booked or saved, the goods and the outcome.
    QHash<QString, QString> saved; // number -> goods
    QHash<QString, int> outcomes[3];
    for (int program = 0; program < 3; ++program) {
        QFile file(path(QString("program%1.txt").arg(program)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QTextStream in(&file);
        int lines = 0;
        while (!in.atEnd()) {
            const QStringList parts = in.readLine().split(' ');
            if (parts.size() != 3) continue;
            ++lines;
            ++outcomes[program][parts[2]];
            if (parts[0] == "-") continue;
            EXPECT_FALSE(saved.contains(parts[0])) << "two sales under " << parts[0].toStdString();
            saved.insert(parts[0], parts[1]);
        }
        EXPECT_EQ(lines, salesPerProgram()) << program;
    }
    EXPECT_EQ(sharedHolds, 0);
    EXPECT_GE(lowestStock, 0);
    EXPECT_EQ(text("select count(*) from jxc_kcsp where kc_zsl < 0 or kc_sl < 0"), "0");

    // A delivery of what the pending sales want, then every pending sale checked with the stock
    // still limited.
    const int pendingAfterSelling = text("select count(*) from jxc_lsxsd where ls_status=0").toInt();
    exec("update jxc_kcsp set kc_sl = kc_sl + (select coalesce(sum(l.ls_zsl), 0) from jxc_lsxssp l join "
         "jxc_lsxsd h on h.gl_djh = l.gl_djh where h.ls_status = 0 and l.g_sn = jxc_kcsp.g_sn), kc_zsl = "
         "kc_zsl + (select coalesce(sum(l.ls_zsl), 0) from jxc_lsxssp l join jxc_lsxsd h on h.gl_djh = "
         "l.gl_djh where h.ls_status = 0 and l.g_sn = jxc_kcsp.g_sn)");
    signIn(sellers[0]);
    business::loadSystemParams();
    AnswersYes answers;
    const db::ResultSet waiting =
        connection().select(db::Statement("select id, gl_djh from jxc_lsxsd where ls_status=0 order by id"));
    for (int row = 0; row < waiting.recordCount(); ++row)
        EXPECT_EQ(business::checkBill("XS", waiting.textAt(row, 1),
                                      {.headerId = waiting.valueAt(row, 0).toLongLong()})
                      .outcome,
                  business::CheckOutcome::Posted)
            << waiting.textAt(row, 1).toStdString();
    EXPECT_EQ(text("select count(*) from jxc_lsxsd where ls_status<>1"), "0");
    EXPECT_EQ(text("select count(*) from jxc_kcsp where kc_zsl < 0 or kc_sl < 0"), "0");

    // Every sale one document: one header of its own number, its own line, its own ledger row;
    // every till sale one till header beside it.
    EXPECT_EQ(text("select count(*) from jxc_lsxsd"), QString::number(saved.size()));
    EXPECT_EQ(
        text("select count(*) from (select gl_djh from jxc_lsxsd group by gl_djh having count(*) > 1) d"),
        "0");
    int merged = 0;
    for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
        const QString lines = text("select group_concat(g_sn) from jxc_lsxssp where gl_djh=?", {it.key()});
        const QString ledger =
            text("select group_concat(g_sn) from jxc_goodslist where gl_djh=? and gl_flag='xs'", {it.key()});
        if (lines != it.value() || ledger != it.value()) {
            ++merged;
            ADD_FAILURE() << it.key().toStdString() << ": lines " << lines.toStdString() << ", posted "
                          << ledger.toStdString();
        }
    }
    EXPECT_EQ(merged, 0);
    EXPECT_EQ(text("select count(*) from jxc_posxsd"), QString::number(outcomes[tillProgram][posted]));
    EXPECT_EQ(text("select count(*) from jxc_posxsd p where not exists (select 1 from jxc_lsxsd h where "
                   "h.gl_djh = p.gl_djh and h.a_name = p.a_name)"),
              "0");
    EXPECT_EQ(text("select count(*) from jxc_numberhold"), "0");

    // The books balance at the end of the soak; its stock was seeded by hand, outside the ledger.
    EXPECT_EQ(testing_support::booksReport(connection(), true), "");
    std::printf("till soak: %d sales each in %.1f s, %d samples, %d units delivered; clerks posted %d+%d, "
                "left pending %d+%d, "
                "refused %d+%d; till booked %d, refused at the key %d, at the commit %d, no stock %d; "
                "%d pending checked after the delivery; lowest book stock %g; %d numbers held twice; "
                "%d documents merged\n",
                salesPerProgram(), selling, samples, delivered, outcomes[0][posted], outcomes[1][posted],
                outcomes[0][pending], outcomes[1][pending], outcomes[0][notSaved], outcomes[1][notSaved],
                outcomes[tillProgram][posted], outcomes[tillProgram][refusedAtKey],
                outcomes[tillProgram][refusedAtCommit], outcomes[tillProgram][notSaved], pendingAfterSelling,
                lowestStock, sharedHolds, merged);
}

} // namespace
