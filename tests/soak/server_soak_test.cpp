// Two back offices and a till, each its own program, on one server database over TCP on the
// loopback (as programs on other machines reach it), with stock limited and negative stock off.
// Each back office saves sales through the sales form and purchases through the purchase form in
// turn, and checks each one on that form's pending tab through its check confirmation; the till
// rings up one goods at a time and books it at the payment. The purchases bring the stock the
// three sell; a sale short of it is refused when its line is entered, at the save or at the check
// (left pending). While they run the book stock and the number holds are watched; afterwards a
// delivery lets every pending sale be checked. Each program makes SERVER_SOAK_DOCUMENTS documents
// (20 unless set; the full run takes 300).
#include "business/checksequence.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/os/installsettings.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/modal.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjh_check.h"
#include "purchasing/purchasingforms.h"
#include "sales/salesforms.h"
#include "sales/spxs.h"
#include "sales/spxs_check.h"
#include "schema/productinfo.h"
#include "soak/soaktesting.h"
#include "support/bookscheck.h"
#include "support/fixture.h"
#include "till/posmainform.h"
#include "till/posxs_fk.h"
#include "till/tillforms.h"

#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextStream>
#include <QThread>
#include <cstdio>
#include <memory>

namespace {

using soak_testing::AnswersForms;
using soak_testing::AnswersYes;

int documentsPerProgram() {
    const int wanted = qEnvironmentVariableIntValue("SERVER_SOAK_DOCUMENTS");
    return wanted > 0 ? wanted : 20;
}

// The stock of each goods before the programs start: a fifth of what one program makes.
double startingStock() {
    return std::max(2, documentsPerProgram() / 5);
}

struct Program {
    const char* operatorNumber;
    const char* operatorName;
};
const Program programsRun[] = {{"100001", "admin"}, {"100002", "李四"}, {"100003", "王五"}};
constexpr int tillProgram = 2;
constexpr int programCount = 3;
// Each back office makes a purchase as every third document, so the three sell about twice what
// comes in.
bool purchaseTurn(int document) {
    return document % 3 == 2;
}

// The outcomes a program writes, one line per document: number (or "-"), kind, goods, outcome.
constexpr const char* posted = "posted";
constexpr const char* pending = "pending";        // saved; its check refused for stock
constexpr const char* notSaved = "refused";       // no stock when the line was entered or saved
constexpr const char* refusedAtKey = "key";       // the till's checkout key found the stock gone
constexpr const char* refusedAtCommit = "commit"; // gone while the customer paid

// The one line of the document under entry and the number it was written under.
qlonglong entryLine(forms::DocumentForm& form) {
    return form.Q_Lines.data().valueAt(0, form.Q_Lines.data().columnIndex("id")).toLongLong();
}

// The check of a saved document as the clerk makes it: the document chosen on the pending tab,
// "审核单据", and the confirmation the form opens taken as it proposes ("审核通过").
template <class Confirmation>
void checkOnThePendingTab(forms::DocumentForm& form, const QString& number, qlonglong header) {
    form.cxTab->setCurrentIndex(1);
    // The clerk clicks the document's row among the pending ones of both back offices.
    const db::ResultSet& listed = form.Q_Shdj.data();
    int row = 0;
    while (row < listed.recordCount() && listed.valueAt(row, listed.columnIndex("id")).toLongLong() != header)
        ++row;
    ASSERT_LT(row, listed.recordCount()) << number.toStdString() << " not on the pending tab";
    form.gridPending->setFocusedRow(row);
    form.setShspList();
    ASSERT_EQ(form.pendingNumber(), number);
    bool confirmed = false;
    const AnswersForms confirmation([&](QDialog& dialog) {
        auto* check = qobject_cast<Confirmation*>(&dialog);
        ASSERT_NE(check, nullptr) << dialog.metaObject()->className();
        EXPECT_EQ(check->number(), number);
        EXPECT_EQ(check->headerId(), header);
        confirmed = true;
        check->saveCheckedValueTab2();
    });
    form.checkSelectedClick();
    ASSERT_TRUE(confirmed) << "no confirmation for " << number.toStdString();
}

void sellInTheBackOffice(sales::TF_Spxs& form, const QString& goods, QTextStream& written,
                         AnswersYes& answers) {
    form.cxTab->setCurrentIndex(0);
    form.customerChosen("100002", "K");
    form.tBarcode->setText("690" + goods);
    form.tBarcodeEnter();
    if (form.lineCount() != 1) {
        written << "- XS " << goods << ' ' << notSaved << '\n';
        return;
    }
    const qlonglong line = entryLine(form);
    form.btnOKClick();
    const QString number =
        schema::getValue(db::Statement("select gl_djh from jxc_lsxssp where id=?", {line}));
    const qlonglong header =
        schema::getValue(
            db::Statement("select id from jxc_lsxsd where gl_djh=? order by id limit 1", {number}))
            .toLongLong();
    if (header == 0) {
        // Refused at the save: the clerk deletes the line.
        written << "- XS " << goods << ' ' << notSaved << '\n';
        form.gridLines->setFocusedRow(0);
        form.btnDelClick();
        EXPECT_EQ(form.lineCount(), 0);
        return;
    }
    answers.notices.clear();
    checkOnThePendingTab<sales::TF_Spxs_Check>(form, number, header);
    if (testing::Test::HasFatalFailure()) return;
    // What the check left, under the number the header has now (the check may have moved it off a
    // number another program took).
    const db::ResultSet after = schema::database().select(
        db::Statement("select gl_djh, ls_status from jxc_lsxsd where id=?", {header}));
    ASSERT_EQ(after.recordCount(), 1) << number.toStdString();
    const int status = after.valueAt(0, 1).toInt();
    ASSERT_TRUE(status == 0 || status == 1) << number.toStdString() << ": " << status;
    if (status == 0) {
        ASSERT_FALSE(answers.notices.isEmpty()) << number.toStdString();
        EXPECT_TRUE(answers.notices.last().contains("库存不足")) << answers.notices.last().toStdString();
    }
    written << after.textAt(0, 0) << " XS " << goods << ' ' << (status == 1 ? posted : pending) << '\n';
}

void buyInTheBackOffice(purchasing::TF_Cgjh& form, const QString& goods, QTextStream& written) {
    form.cxTab->setCurrentIndex(0);
    form.tBarcode->setText("690" + goods);
    form.tBarcodeEnter();
    ASSERT_EQ(form.lineCount(), 1) << "a purchase needs no stock";
    const qlonglong line = entryLine(form);
    form.btnOKClick();
    const QString number = schema::getValue(db::Statement("select j_sn from jxc_jhsp where id=?", {line}));
    const qlonglong header =
        schema::getValue(db::Statement("select id from jxc_jhd where j_sn=? order by id limit 1", {number}))
            .toLongLong();
    ASSERT_GT(header, 0) << number.toStdString();
    checkOnThePendingTab<purchasing::TF_Cgjh_Check>(form, number, header);
    if (testing::Test::HasFatalFailure()) return;
    const db::ResultSet after =
        schema::database().select(db::Statement("select j_sn, j_status from jxc_jhd where id=?", {header}));
    ASSERT_EQ(after.recordCount(), 1) << number.toStdString();
    ASSERT_EQ(after.valueAt(0, 1).toInt(), 1) << number.toStdString() << " not posted";
    written << after.textAt(0, 0) << " CJ " << goods << ' ' << posted << '\n';
}

void runBackOffice(int program, QTextStream& written, AnswersYes& answers) {
    sales::registerSalesDocumentForms();
    purchasing::registerPurchasingForms();
    auto* salesForm = ui::FormRegistry::instance().formAs<sales::TF_Spxs>("TF_Spxs");
    salesForm->runActivation();
    auto* purchaseForm = ui::FormRegistry::instance().formAs<purchasing::TF_Cgjh>("TF_Cgjh");
    purchaseForm->runActivation();
    QRandomGenerator pauses(quint32(20261217 + program));
    for (int document = 0; document < documentsPerProgram(); ++document) {
        // The clerk keeps the pace of the till: a customer or a delivery, then the document.
        QThread::msleep(pauses.bounded(31));
        const QString goods = (document + program) % 2 ? "B" : "A";
        if (purchaseTurn(document))
            buyInTheBackOffice(*purchaseForm, goods, written);
        else
            sellInTheBackOffice(*salesForm, goods, written, answers);
        if (testing::Test::HasFatalFailure()) return;
    }
}

void runTill(QTextStream& written, AnswersYes& answers) {
    till::registerTillForms();
    auto* screen = ui::FormRegistry::instance().formAs<till::TF_PosMainForm>("TF_PosMainForm");
    screen->runActivation();
    QRandomGenerator pauses(20261218);
    bool paymentShown = false;
    const ui::ModalHook previous = ui::installModalHook([&](QDialog& dialog) {
        auto* payment = qobject_cast<till::TF_Posxs_Fk*>(&dialog);
        ASSERT_NE(payment, nullptr);
        paymentShown = true;
        payment->runActivation();
        payment->chkXp->setChecked(false);
        // The customer looks for the money.
        QThread::msleep(pauses.bounded(31));
        payment->tfkje->setValue(payment->tfkje->value() + 1);
        payment->btnSaveClick();
    });
    for (int sale = 0; sale < documentsPerProgram(); ++sale) {
        // The next customer comes to the till.
        QThread::msleep(pauses.bounded(31));
        const QString goods = sale % 2 ? "B" : "A";
        answers.notices.clear();
        paymentShown = false;
        screen->tbh->setText("690" + goods);
        screen->tbhKeyUp(Qt::Key_Return);
        if (!screen->hasLines()) {
            written << "- POS " << goods << ' ' << notSaved << '\n';
            continue;
        }
        if (screen->posFk()) {
            const QString number = schema::getValue(
                db::Statement("select gl_djh from jxc_posxsd where a_name=? order by id desc limit 1",
                              {business::session().a_name}));
            written << number << " POS " << goods << ' ' << posted << '\n';
            continue;
        }
        ASSERT_FALSE(answers.notices.isEmpty()) << sale;
        EXPECT_TRUE(answers.notices.last().contains("库存不足")) << answers.notices.last().toStdString();
        written << "- POS " << goods << ' ' << (paymentShown ? refusedAtCommit : refusedAtKey) << '\n';
        // The cashier takes the goods off the sale.
        screen->delAllRec();
        ASSERT_FALSE(screen->hasLines());
    }
    ui::installModalHook(previous);
    screen->close();
}

// One program: started by the soak with the program folder whose settings name the database.
TEST(ServerSoakWorker, Works) {
    const QString folder = qEnvironmentVariable("SOAK_FOLDER");
    if (folder.isEmpty()) GTEST_SKIP() << "run by the soak";
    const int program = qEnvironmentVariableIntValue("SOAK_PROGRAM");
    qputenv("BRENMOOR_HOME", folder.toUtf8());
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.DataModuleCreate();
    soak_testing::signIn(programsRun[program].operatorNumber, programsRun[program].operatorName);
    business::loadSystemParams();
    AnswersYes answers;
    QFile out(qEnvironmentVariable("SOAK_OUT"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream written(&out);
    // Where the program reached the server: the address it was served on.
    written << "via " << schema::getValue("select coalesce(host(inet_server_addr()), 'socket')") << '\n';
    if (program == tillProgram)
        runTill(written, answers);
    else
        runBackOffice(program, written, answers);
    written.flush();
    ui::FormRegistry::instance().forgetForms();
}

class ServerSoak : public testing_support::DatabaseTest {
protected:
    void SetUp() override {
        if (!testing_support::onServer())
            GTEST_SKIP() << "programs on several machines share a database only on a server; on the file "
                            "the till soak runs the same programs on one machine";
        DatabaseTest::SetUp();
        // Negative stock not allowed; every other setting as shipped.
        exec("update jxc_xtcs set cs_kc = 0");
        exec("update jxc_ckxx set ck_pos = 1 where ck_sn = '100001'");
        exec("update jxc_user set u_xs = 1, u_cg = 1");
        for (int program = 1; program < programCount; ++program)
            exec("insert into jxc_admin (a_sn, a_name, r_sn, a_zreoje) values (?, ?, '100001', 0)",
                 {programsRun[program].operatorNumber, programsRun[program].operatorName});
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kt_sn, kh_forbid, kh_lwje) values ('100002', 'K', "
             "'k', '1000', 0, 0)");
        for (const char* goods : {"A", "B"}) {
            exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_sptm, g_pjjj, g_jj, g_sj, g_lsj, "
                 "g_kc, g_xspl, g_cgpl, g_jy, g_iszp) values (?, ?, ?, '个', ?, 5, 5, 9, 9, ?, 0, 0, 0, 0)",
                 {goods, QString("商品") + goods, QString(goods).toLower(), QString("690") + goods,
                  startingStock()});
            exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, '100001', ?, ?, 5)",
                 {goods, startingStock(), startingStock()});
        }
        // The programs reach the server over TCP on the loopback, as from another machine: the
        // test server's address with the host changed, its password from the password file.
        QString tcp = qEnvironmentVariable("BRENMOOR_TEST_SERVER");
        static const QRegularExpression host(R"((^|\s)host=\S+)");
        tcp.replace(host, "\\1host=127.0.0.1");
        if (!tcp.contains("host=")) tcp += " host=127.0.0.1";
        os::InstallSettings::setDatabaseServer(tcp + " dbname=" + serverDatabase_);
    }
    void exec(const QString& sql, const QVariantList& values = {}) {
        connection().exec(db::Statement(sql, values));
    }
    QString text(const QString& sql, const QVariantList& values = {}) {
        const db::ResultSet rows = connection().select(db::Statement(sql, values));
        return rows.isEmpty() ? QString() : rows.textAt(0, 0);
    }
};

TEST_F(ServerSoak, TwoBackOfficesAndATillOverTcpKeepNumbersStockAndLedgerWhole) {
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QProcess> programs[programCount];
    for (int program = 0; program < programCount; ++program) {
        programs[program] = soak_testing::startSoakProgram("ServerSoakWorker.Works", folder_->path(), program,
                                                           path(QString("program%1.txt").arg(program)));
        ASSERT_TRUE(programs[program]->waitForStarted());
    }
    // Watched while they work: the lowest book stock, and numbers held by two windows at once.
    double lowestStock = startingStock();
    int sharedHolds = 0;
    int samples = 0;
    for (bool running = true; running;) {
        running = false;
        for (auto& program : programs)
            if (program->state() != QProcess::NotRunning && !program->waitForFinished(5)) running = true;
        ASSERT_LT(clock.elapsed(), 1500000) << "the programs did not finish";
        lowestStock = qMin(lowestStock, text("select min(kc_zsl) from jxc_kcsp").toDouble());
        sharedHolds += text("select count(*) from (select gl_djh from jxc_numberhold group by gl_djh having "
                            "count(distinct hold_key) > 1) h")
                           .toInt();
        ++samples;
    }
    for (auto& program : programs)
        EXPECT_EQ(program->exitCode(), 0);
    const double working = clock.elapsed() / 1000.0;

    // What each program did: the number it saved or booked, the kind, the goods and the outcome.
    struct Saved {
        QString kind, goods;
    };
    QHash<QString, Saved> saved;
    QHash<QString, int> outcomes[programCount];
    int purchases = 0;
    for (int program = 0; program < programCount; ++program) {
        QFile file(path(QString("program%1.txt").arg(program)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QTextStream in(&file);
        EXPECT_EQ(in.readLine(), "via 127.0.0.1") << program;
        int lines = 0;
        while (!in.atEnd()) {
            const QStringList parts = in.readLine().split(' ');
            if (parts.size() != 4) continue;
            ++lines;
            if (parts[1] == u"CJ")
                ++purchases;
            else
                ++outcomes[program][parts[3]];
            if (parts[0] == u"-") continue;
            EXPECT_FALSE(saved.contains(parts[0])) << "two documents under " << parts[0].toStdString();
            saved.insert(parts[0], {parts[1], parts[2]});
        }
        EXPECT_EQ(lines, documentsPerProgram()) << program;
    }
    EXPECT_EQ(sharedHolds, 0);
    EXPECT_GE(lowestStock, 0);
    EXPECT_EQ(text("select count(*) from jxc_kcsp where kc_zsl < 0 or kc_sl < 0"), "0");

    // The book stock is what it was, with what came in and less what went out.
    for (const char* goods : {"A", "B"})
        EXPECT_EQ(text("select kc_zsl from jxc_kcsp where g_sn=? and ck_sn='100001'", {goods}).toDouble(),
                  startingStock() +
                      text("select coalesce(sum(case when gl_flag='cj' then gl_sl else -gl_sl "
                           "end), 0) from jxc_goodslist where g_sn=? and gl_flag in ('cj', 'xs')",
                           {goods})
                          .toDouble())
            << goods;

    // A delivery of what the pending sales want, then every pending sale checked with the stock
    // still limited.
    const int pendingAfterWork = text("select count(*) from jxc_lsxsd where ls_status=0").toInt();
    exec("update jxc_kcsp set kc_sl = kc_sl + (select coalesce(sum(l.ls_zsl), 0) from jxc_lsxssp l join "
         "jxc_lsxsd h on h.gl_djh = l.gl_djh where h.ls_status = 0 and l.g_sn = jxc_kcsp.g_sn), kc_zsl = "
         "kc_zsl + (select coalesce(sum(l.ls_zsl), 0) from jxc_lsxssp l join jxc_lsxsd h on h.gl_djh = "
         "l.gl_djh where h.ls_status = 0 and l.g_sn = jxc_kcsp.g_sn)");
    soak_testing::signIn();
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
    EXPECT_EQ(text("select count(*) from jxc_jhd where j_status<>1"), "0");
    EXPECT_EQ(text("select count(*) from jxc_kcsp where kc_zsl < 0 or kc_sl < 0"), "0");

    // Every document one header of its own number, with its own line and ledger row; every
    // till sale one till header beside its sales header.
    int salesSaved = 0;
    int purchasesSaved = 0;
    for (const Saved& s : std::as_const(saved))
        ++(s.kind == u"CJ" ? purchasesSaved : salesSaved);
    EXPECT_EQ(text("select count(*) from jxc_lsxsd"), QString::number(salesSaved));
    EXPECT_EQ(text("select count(*) from jxc_jhd"), QString::number(purchasesSaved));
    EXPECT_EQ(purchasesSaved, purchases);
    EXPECT_EQ(
        text("select count(*) from (select gl_djh from jxc_lsxsd group by gl_djh having count(*) > 1) d"),
        "0");
    EXPECT_EQ(text("select count(*) from (select j_sn from jxc_jhd group by j_sn having count(*) > 1) d"),
              "0");
    int merged = 0;
    for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
        const bool purchase = it->kind == u"CJ";
        const QString lines =
            joinedRows(purchase ? "select g_sn from jxc_jhsp where j_sn=? and g_sn<>'00000000' order by id"
                                : "select g_sn from jxc_lsxssp where gl_djh=? order by id",
                       {it.key()});
        const QString ledger = joinedRows("select g_sn from jxc_goodslist where gl_djh=? and gl_flag=? and "
                                          "g_sn<>'00000000' order by id",
                                          {it.key(), purchase ? "cj" : "xs"});
        if (lines != it->goods || ledger != it->goods) {
            ++merged;
            ADD_FAILURE() << it.key().toStdString() << ": lines " << lines.toStdString() << ", posted "
                          << ledger.toStdString();
        }
    }
    EXPECT_EQ(merged, 0);
    EXPECT_EQ(text("select count(*) from jxc_goodslist where gl_flag in ('xs', 'cj') and g_sn<>'00000000'"),
              QString::number(saved.size()))
        << "no ledger row beside the documents'";
    EXPECT_EQ(text("select count(*) from jxc_posxsd"), QString::number(outcomes[tillProgram][posted]));
    EXPECT_EQ(text("select count(*) from jxc_posxsd p where not exists (select 1 from jxc_lsxsd h where "
                   "h.gl_djh = p.gl_djh and h.a_name = p.a_name)"),
              "0");
    EXPECT_EQ(text("select count(*) from jxc_numberhold"), "0");
    const int backOfficeRefusals = outcomes[0][notSaved] + outcomes[1][notSaved];
    const int checksRefused = outcomes[0][pending] + outcomes[1][pending];
    const int tillRefusals = outcomes[tillProgram][notSaved] + outcomes[tillProgram][refusedAtKey] +
                             outcomes[tillProgram][refusedAtCommit];
    // The books balance at the end of the soak; its stock was seeded by hand, outside the ledger.
    EXPECT_EQ(testing_support::booksReport(connection(), true), "");
    std::printf(
        "server soak over TCP: %d documents each by 2 back offices and a till in %.1f s (%d samples); "
        "%d purchases, back-office sales posted %d (%d+%d), refused for shortage %d (%d+%d) at the entry "
        "or save and %d (%d+%d) at the check (left pending); till booked %d, refused for shortage %d (at "
        "the key %d, at the commit %d, no stock %d); %d pending checked after the delivery; lowest book "
        "stock %g; %d numbers held twice; %d documents merged\n",
        documentsPerProgram(), working, samples, purchases, outcomes[0][posted] + outcomes[1][posted],
        outcomes[0][posted], outcomes[1][posted], backOfficeRefusals, outcomes[0][notSaved],
        outcomes[1][notSaved], checksRefused, outcomes[0][pending], outcomes[1][pending],
        outcomes[tillProgram][posted], tillRefusals, outcomes[tillProgram][refusedAtKey],
        outcomes[tillProgram][refusedAtCommit], outcomes[tillProgram][notSaved], pendingAfterWork,
        lowestStock, sharedHolds, merged);
}

} // namespace
