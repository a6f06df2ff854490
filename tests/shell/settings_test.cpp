// System settings form and the secrets kept in tables.
#include "shell/settingsforms.h"
#include "shell/xtcs.h"

#include "business/secrets.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/os/installsettings.h"
#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"
#include "schema/datamodule.h"
#include "support/fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <sys/stat.h>

namespace {

using shell::TF_Xtcs;

// The form comes from the registry and is not deleted here; `form` is good for one test, since
// TearDown clears the registry.
class SettingsFormTest : public testing_support::DatabaseTest {
protected:
    void SetUp() override {
        // The base fixture comes first because the session reset, the parameter load and the
        // form's activation all rest on the database it sets up.
        DatabaseTest::SetUp();
        business::resetSession();
        shell::registerSettingsForms();
        business::loadSystemParams();
        form = ui::FormRegistry::instance().formAs<TF_Xtcs>("TF_Xtcs");
        ASSERT_NE(form, nullptr);
        // Activation fills the controls from the tables. A test that changes a row by SQL
        // therefore runs it again before it looks at the form or saves it.
        form->runActivation();
    }
    void TearDown() override {
        // The registry is emptied before the base teardown, so that the forms go while what they
        // stand on is still there.
        ui::FormRegistry::instance().clear();
        DatabaseTest::TearDown();
    }
    // The column name is spliced into the statement because a placeholder can't stand for an
    // identifier; callers pass literals. The value is compared as text in the form the column
    // gives: cs_sprk reads "True" or "False", cs_cgyh reads "1".
    QString setting(const char* column) {
        return schema::getValue(QString("select %1 from jxc_xtcs").arg(column));
    }
    TF_Xtcs* form = nullptr;
};

TEST_F(SettingsFormTest, ChangedSettingsAreStoredAndReadBackByTheParameterLoad) {
    // Read before anything is saved, so that the last check can show that an ordinary save leaves
    // cs_employdate alone.
    const QString stamp = setting("cs_employdate");
    form->comCgdj->setCurrentIndex(2);
    // Flipped instead of set to a fixed state, so there is a change to store whatever the box held
    // at first; the new state is kept for the comparison.
    form->chkKp->setChecked(!form->chkKp->isChecked());
    const bool kp = form->chkKp->isChecked();
    form->tXsws->setValue(3);
    // These two must differ, or the save is refused with a message and none of the checks below
    // would hold.
    form->tjzqz->setText("21");
    form->tjsqz->setText("22");
    form->comKxjk->setCurrentIndex(4);
    // Nothing loads the parameters between this click and the checks on systemParams(), so the
    // click itself has to both write the tables and refresh the values held in memory.
    form->btnOKClick();

    EXPECT_EQ(business::systemParams().cs_cgdj, "2");
    EXPECT_EQ(business::isOn(business::systemParams().cs_kp), kp);
    EXPECT_EQ(business::systemParams().cs_xsws, 3);
    EXPECT_EQ(schema::getValue("select pos_kxjk from jxc_poscs"), "4");
    EXPECT_EQ(schema::getValue("select pos_jsqz from jxc_poscs"), "22");
    EXPECT_EQ(setting("cs_barcode"), "False");
    EXPECT_EQ(setting("cs_employdate"), stamp);
    EXPECT_TRUE(messages_.texts().isEmpty());
}

// The first save shows what becomes of awkward input: 40 characters are cut to 32, blanks around
// the short name go, and -0.5 ends as 0. The tax of 13 and the 4 in tzjews are stored as 0 because
// their check boxes are off.
TEST_F(SettingsFormTest, StoredValuesAreNormalised) {
    form->tname->setText(QString(40, QChar(u'甲')));
    form->tjc->setText("  简称  ");
    form->tzdzk->setValue(-0.5);
    form->chkHs->setChecked(false);
    form->tTax->setValue(13);
    form->chkZjews->setChecked(false);
    form->tzjews->setValue(4);
    ASSERT_TRUE(form->saveValue());
    EXPECT_EQ(schema::getValue("select c_name from jxc_company"), QString(32, QChar(u'甲')));
    EXPECT_EQ(schema::getValue("select c_jc from jxc_company"), "简称");
    EXPECT_EQ(setting("cs_zdzk"), "0");
    EXPECT_EQ(setting("cs_tax"), "0");
    EXPECT_EQ(setting("cs_jews"), "0");

    // With both boxes on, the numbers are stored as entered, which shows that the zeros above came
    // from the boxes.
    form->chkHs->setChecked(true);
    form->tTax->setValue(13);
    form->chkZjews->setChecked(true);
    form->tzjews->setValue(1);
    ASSERT_TRUE(form->saveValue());
    EXPECT_EQ(setting("cs_tax"), "13");
    EXPECT_EQ(setting("cs_jews"), "1");
}

// Each case pairs one forbidden entry with a harmless change of tXsws to 5. As cs_xsws still reads
// 2 afterwards, the refusal is seen to stop the whole save, not just the field at fault.
TEST_F(SettingsFormTest, RefusedSavesWriteNothing) {
    struct Case {
        const char* name;
        std::function<void(TF_Xtcs&)> change;
        QString message;
    };
    const std::vector<Case> cases = {
        {"blank short name", [](TF_Xtcs& f) { f.tjc->setText("   "); }, "公司信息必须填写！"},
        {"till places above 3", [](TF_Xtcs& f) { f.tdjws->setValue(4); },
         "POS金额小数位数、POS单价小数位数、\r\n\r\nPOS重量小数位数，不能超过3位"},
        {"equal prefixes",
         [](TF_Xtcs& f) {
             f.tjzqz->setText("21");
             f.tjsqz->setText("21");
         },
         "计重前缀和计数前缀不能相同！"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Reloads the stored values, so that the bad entry of one case does not carry over and set
        // off its message in the next.
        form->runActivation();
        form->tXsws->setValue(5);
        entry.change(*form);
        // Cleared last, because the check below expects exactly one message, the one from this
        // save.
        messages_.clear();
        EXPECT_FALSE(form->saveValue());
        EXPECT_EQ(messages_.texts(), QStringList{entry.message});
        EXPECT_EQ(setting("cs_xsws"), "2");
    }
}

TEST_F(SettingsFormTest, SwitchingGoodsReceiptOnAsksAndNoLeavesItOff) {
    ASSERT_FALSE(form->chkSprk->isChecked());
    form->chkSprk->setChecked(true);
    form->tXsws->setValue(4);
    // The answer is queued before the save that asks. On "no" the save returns false, the box is
    // put back to off, and the change of tXsws to 4 is dropped with it: cs_xsws stays 2.
    messages_.answer(false);
    EXPECT_FALSE(form->saveValue());
    EXPECT_FALSE(form->chkSprk->isChecked());
    EXPECT_EQ(setting("cs_sprk"), "False");
    EXPECT_EQ(setting("cs_xsws"), "2");

    // The refusal has unticked the box, so it must be ticked again for the question to come up a
    // second time.
    form->chkSprk->setChecked(true);
    messages_.answer(true);
    EXPECT_TRUE(form->saveValue());
    EXPECT_EQ(setting("cs_sprk"), "True");
}

TEST_F(SettingsFormTest, GoodsReceiptStaysOnWhileAPurchaseLineWaits) {
    schema::execSQL("update jxc_xtcs set cs_sprk = 1");
    // Both lines are short of their quantity: 5 against 2 here, 3 against 1 in the next. One such
    // line is enough to refuse the change, and the message names only JH002, the second.
    schema::execSQL({"insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_rksl, jh_qxsl) values (?, ?, 5, 2, 0)",
                     {"JH001", "G01"}});
    schema::execSQL({"insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_rksl, jh_qxsl) values (?, ?, 3, 1, 0)",
                     {"JH002", "G02"}});
    // The switch was turned on by SQL, so the form must load it before unticking counts as a
    // change from on to off.
    form->runActivation();
    form->chkSprk->setChecked(false);
    EXPECT_FALSE(form->saveValue());
    EXPECT_EQ(messages_.texts(),
              QStringList{"至少有一种商品没有完成入库，\r\n\r\n单据号：JH002，商品编号：G02"
                          "\r\n\r\n不能取消商品入库功能！"});
    EXPECT_EQ(setting("cs_sprk"), "True");

    // The restore of the defaults is refused by the same waiting line.
    messages_.clear();
    form->btnDefaultClick();
    EXPECT_EQ(messages_.texts().size(), 1);
    EXPECT_EQ(setting("cs_sprk"), "True");
}

// chkShtc can't be on without chkCgyh. Both are ticked first so that unticking chkCgyh has
// something to clear; then ticking chkShtc alone brings chkCgyh back.
TEST_F(SettingsFormTest, BindingsOfWarehousesStayConsistent) {
    form->chkCgyh->setChecked(true);
    form->chkShtc->setChecked(true);
    form->chkCgyh->setChecked(false);
    EXPECT_FALSE(form->chkShtc->isChecked());
    form->chkShtc->setChecked(true);
    EXPECT_TRUE(form->chkCgyh->isChecked());
    ASSERT_TRUE(form->saveValue());
    EXPECT_EQ(setting("cs_cgyh"), "1");
}

TEST_F(SettingsFormTest, RestoringTheDefaultsKeepsTheSchemaStamp) {
    // Every value is moved off its default first: cs_xsws goes from 2 to 5 and pos_jews is set to
    // 3, so finding 2 in both afterwards proves the restore. The date is one that no default would
    // give.
    schema::execSQL({"update jxc_xtcs set cs_employdate = ?, cs_xsws = 5, cs_kp = 1", {"2031-02-03"}});
    schema::execSQL("update jxc_poscs set pos_jews = 3");
    messages_.answer(true);
    form->btnDefaultClick();
    EXPECT_EQ(setting("cs_employdate"), "2031-02-03");
    EXPECT_EQ(setting("cs_xsws"), "2");
    // Still a single row: the restore must not leave a second one beside it, as the settings are
    // read without a condition.
    EXPECT_EQ(schema::getValue("select count(*) from jxc_xtcs"), "1");
    EXPECT_EQ(schema::getValue("select pos_jews from jxc_poscs"), "2");
    EXPECT_EQ(business::systemParams().cs_xsws, 2);
    EXPECT_EQ(form->cxPage->currentIndex(), 1); // the system page
    EXPECT_EQ(form->tXsws->value(), 2);
    EXPECT_EQ(messages_.texts().last(), "默认系统设置已恢复！");
}

TEST_F(SettingsFormTest, MerchantKeyIsStoredSealedAndAClearOneIsStillRead) {
    // Written straight to the table, past the form, to give a key stored in clear. Activation
    // shows it as it is, the next save replaces it with a sealed value, and activation then opens
    // that one to the same text.
    schema::execSQL({"update jxc_xtcs set cs_key = ?", {"clear-old-key"}});
    form->runActivation();
    EXPECT_EQ(form->tkey->text(), "clear-old-key");
    ASSERT_TRUE(form->saveValue());
    const QString stored = setting("cs_key");
    EXPECT_TRUE(business::isProtectedSecret(stored));
    EXPECT_FALSE(stored.contains("clear-old-key"));
    form->runActivation();
    EXPECT_EQ(form->tkey->text(), "clear-old-key");
}

class SecretsTest : public testing_support::ProgramFolderTest {};

TEST_F(SecretsTest, SealedValuesOpenOnlyWithTheKeyKeptBesideTheData) {
    const QString sealed = business::protectSecret("pässwörd 941");
    EXPECT_TRUE(business::isProtectedSecret(sealed));
    EXPECT_NE(sealed, business::protectSecret("pässwörd 941")); // a fresh nonce each time
    EXPECT_EQ(business::revealSecret(sealed), "pässwörd 941");
    // Text that was never sealed comes back unchanged, which is what keeps a key stored in clear
    // readable. An empty text is not sealed at all.
    EXPECT_EQ(business::revealSecret("plain"), "plain");
    EXPECT_EQ(business::protectSecret(""), "");

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path("data/secret.key")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    QString tampered = sealed;
    // The choice makes sure that the character really changes: an 'A' becomes 'B', anything else
    // becomes 'A'. The altered value must raise an error, not come back as wrong text.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_THROW(business::revealSecret(tampered), std::runtime_error);
    // Another installation's key does not open it.
    ASSERT_TRUE(QFile::remove(path("data/secret.key")));
    EXPECT_THROW(business::revealSecret(sealed), std::runtime_error);
}

// A settings file made by hand with a password, readable by the others of the machine: the first
// start makes it its owner's only and says so in the operation log; the next start finds nothing
// to do.
class SettingsFileTest : public testing_support::DatabaseTest {};

TEST_F(SettingsFileTest, AHandMadeSettingsFileWithAPasswordIsTheOwnersOnlyAfterTheFirstStart) {
    const QString settings = path("settings.ini");
    QByteArray text;
    {
        QFile in(settings);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        text = in.readAll();
    }
    // The file is made anew with the fixture's own text in front, so the settings that
    // DataModuleCreate needs are still in it after the hand-made section is added.
    ASSERT_TRUE(QFile::remove(settings));
    {
        QFile out(settings);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        out.write("\n[payment]\ngateway=https://pay.example/pay/gateway\n");
    }
    // Set explicitly because the mode of a new file depends on the umask of whoever runs the test.
    ASSERT_EQ(chmod(QFile::encodeName(settings).constData(), 0644), 0);
    // Counts only rows with this exact note, so other entries in the log don't disturb the
    // numbers.
    const auto logged = [] {
        return schema::getValue(
            {"select count(*) from jxc_log where log_note = ?", {QString(schema::settingsRestrictedNote)}});
    };
    ASSERT_EQ(logged(), "0");

    dataModule_->DataModuleCreate();
    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(settings).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(logged(), "1");

    // The file is already at 0600, so this start has nothing to restrict and the count stays at 1
    // instead of going to 2.
    dataModule_->DataModuleCreate();
    EXPECT_EQ(logged(), "1");
    // A file that holds no password keeps its mode.
    ASSERT_TRUE(QFile::remove(settings));
    {
        QFile out(settings);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("[payment]\ngateway=https://pay.example/pay/gateway\n");
    }
    ASSERT_EQ(chmod(QFile::encodeName(settings).constData(), 0644), 0);
    // Called directly, without a start: false means that nothing was changed, and the mode check
    // below confirms it.
    EXPECT_FALSE(os::InstallSettings::restrictIfSecretsExposed());
    ASSERT_EQ(stat(QFile::encodeName(settings).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
}

} // namespace
