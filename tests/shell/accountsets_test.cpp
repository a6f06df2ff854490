// Account sets, the setup guide and the data clean-up.
#include "shell/accountsets.h"
#include "shell/guide.h"
#include "shell/mainbuttons.h"
#include "shell/settingsforms.h"
#include "shell/sjql.h"
#include "shell/ztgl.h"
#include "shell/ztgl_add.h"
#include "shell/ztgl_backup.h"

#include "business/secrets.h"
#include "business/session.h"
#include "platform/db/connection.h"
#include "platform/ui/formregistry.h"
#include "schema/datamodule.h"
#include "support/fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

namespace {

// The catalogue of sets and the account are separate databases here. SetUp puts the partner K01
// into the open account, jxc.mdb, so a later count of K01 tells which database file a query
// reached: 1 in jxc.mdb, 0 in a set that was created empty.
class AccountSetTest : public testing_support::DatabaseTest {
protected:
    void SetUp() override {
        SKIP_ON_SERVER("an account set is a database file of its own");
        DatabaseTest::SetUp();
        business::resetSession();
        // Registration comes before the lookup by name on the next line, which would otherwise
        // have no form to return.
        shell::registerSettingsForms();
        list = ui::FormRegistry::instance().formAs<shell::TF_Ztgl>("TF_Ztgl");
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests use
        // list without checking it again.
        ASSERT_NE(list, nullptr);
        schema::execSQL({"insert into jxc_khxx (kh_sn, kh_name) values (?, ?)", {"K01", "marker customer"}});
    }
    void TearDown() override {
        // The forms are cleared before the base class takes its turn, the reverse of the order in
        // SetUp.
        ui::FormRegistry::instance().clear();
        DatabaseTest::TearDown();
    }
    // The list form works on this shared query. Moving its cursor therefore also selects the row
    // that the form's modify, delete, backup and restore handlers act on.
    db::Query& rows() { return schema::F_DataModule->QueryXtzt; }
    // Leaves the shared cursor on the row with this code, ready for the handler called next.
    // Without such a row the cursor ends past the last one; the test is marked as failed but runs
    // on, as ADD_FAILURE is not fatal.
    void focus(const QString& code) {
        for (rows().first(); !rows().eof(); rows().next())
            if (rows().text("zt_sn") == code) return;
        ADD_FAILURE() << "no set " << code.toStdString();
    }
    // The handler is set up first because the dialog is shown inside btn_AddClick. It fills in the
    // dialog and presses OK, so the set exists, or was refused with a message, when addSet
    // returns.
    void addSet(const QString& name, bool isDefault) {
        modals_.onShow("TF_Ztgl_Add", [=](QDialog& dialog) {
            auto& add = static_cast<shell::TF_Ztgl_Add&>(dialog);
            add.tname->setText(name);
            // The half-width comma does not survive: the catalogue holds "note，1" with the
            // full-width one.
            add.tnote->setText("note,1");
            add.chkDefault->setChecked(isDefault);
            add.btnOKClick();
        });
        list->btn_AddClick();
    }
    // Asks the catalogue of sets, while schema::getValue asks the account database that is open.
    QString catalog(const QString& sql) { return schema::getValueZT(sql); }
    // Looks into a file under data/ through a connection of its own, so it works while the list
    // keeps the account closed and for a set that is not the current one. The table text is pasted
    // in after "from", which lets a caller append a condition, as in "jxc_khxx where kh_sn =
    // 'K01'".
    QString countIn(const QString& file, const QString& table) {
        db::Connection other;
        other.open(path("data/" + file), QString());
        return other.select(QString("select count(*) from %1").arg(table)).textAt(0, 0);
    }
    shell::TF_Ztgl* list = nullptr;
};

TEST_F(AccountSetTest, ANewSetIsCreatedListedOpenedAndDeleted) {
    list->runActivation();
    EXPECT_FALSE(connection().isOpen()); // the list holds the catalogue, not the account
    ASSERT_TRUE(QFile::exists(path("data/codeinfo.dll")));
    // A file left under the new set's name is replaced by a new database.
    ASSERT_TRUE(QFile::copy(path("data/jxc.mdb"), path("data/jxc_100002.mdb")));

    // The existing set is 100001, so the new one gets the code 100002 and the file jxc_100002.mdb.
    // As the new default it takes the flag away from 100001; the two queries below find one
    // flagged row, and that it is 100002.
    addSet("分店", true);
    ASSERT_EQ(rows().recordCount(), 2);
    focus("100002");
    EXPECT_EQ(rows().text("zt_name"), "分店");
    EXPECT_EQ(rows().text("zt_note"), "note，1");
    EXPECT_EQ(rows().text("zt_dbname"), "jxc_100002.mdb");
    EXPECT_EQ(catalog("select count(*) from jxc_xtzt where zt_default <> 0"), "1");
    EXPECT_EQ(catalog("select zt_sn from jxc_xtzt where zt_default <> 0"), "100002");
    // The file placed under this name was a copy of jxc.mdb and would have contained K01. A count
    // of 0 proves the replacement, and the single row in jxc_xtcs shows that the new database has
    // its starting parameters.
    EXPECT_EQ(countIn("jxc_100002.mdb", "jxc_khxx where kh_sn = 'K01'"), "0");
    EXPECT_EQ(countIn("jxc_100002.mdb", "jxc_xtcs"), "1");
    // No file with the suffix .new may be left beside the finished database.
    EXPECT_FALSE(QFile::exists(path("data/jxc_100002.mdb.new")));

    // The default set cannot be deleted; unticking the only default makes "100001" the default.
    focus("100002");
    list->btn_DeleClick();
    EXPECT_EQ(messages_.texts().last(), "默认帐套不能删除！");
    modals_.onShow("TF_Ztgl_Modi", [](QDialog& dialog) {
        auto& modi = static_cast<shell::TF_Ztgl_Modi&>(dialog);
        EXPECT_EQ(modi.tname->text(), "分店");
        modi.chkDefault->setChecked(false);
        modi.btnOKClick();
    });
    focus("100002");
    list->btn_ModiClick();
    EXPECT_EQ(catalog("select zt_sn from jxc_xtzt where zt_default <> 0"), "100001");

    // The set's file opens as an account database of its own.
    list->closeForm();
    // Closing the list opens the account connection again that its activation had closed.
    ASSERT_TRUE(connection().isOpen());
    // K01 tells the two files apart: it is missing after this switch and found again after the
    // switch back. Returning to jxc.mdb also means that 100002 is not the database in use when it
    // is deleted below.
    schema::connectDatabase("jxc_100002.mdb");
    EXPECT_EQ(schema::getValue("select count(*) from jxc_khxx where kh_sn = 'K01'"), "0");
    EXPECT_FALSE(schema::getValue("select cs_xsws from jxc_xtcs").isEmpty());
    schema::connectDatabase("jxc.mdb");
    EXPECT_EQ(schema::getValue("select count(*) from jxc_khxx where kh_sn = 'K01'"), "1");

    list->runActivation();
    focus("100002");
    // The answer is queued before the click, since the question is asked inside btn_DeleClick.
    // After a yes both the catalogue row and the database file go.
    messages_.answer(true);
    list->btn_DeleClick();
    EXPECT_EQ(rows().recordCount(), 1);
    EXPECT_FALSE(QFile::exists(path("data/jxc_100002.mdb")));
    EXPECT_TRUE(QFile::exists(path("data/jxc.mdb")));
    list->closeForm();
}

TEST_F(AccountSetTest, RefusalsLeaveRowsAndFiles) {
    list->runActivation();
    modals_.onShow("TF_Ztgl_Add", [](QDialog& dialog) {
        auto& add = static_cast<shell::TF_Ztgl_Add&>(dialog);
        // A name made of blanks is refused like an empty one. The whole message list is compared
        // afterwards, so a second message would fail the test too.
        add.tname->setText("   ");
        add.btnOKClick();
    });
    list->btn_AddClick();
    EXPECT_EQ(messages_.texts(), QStringList{"帐套名称必须填写！"});
    EXPECT_EQ(rows().recordCount(), 1);

    // A default set has a refusal of its own. With the flag still on 100001, the delete below
    // could stop at that message and say nothing about the rule for the built-in set.
    addSet("二店", true); // 100001 is no longer the default
    focus("100001");
    list->btn_DeleClick();
    EXPECT_EQ(messages_.texts().last(), "系统内置帐套不能删除！");
    EXPECT_EQ(rows().recordCount(), 2);

    // The restore is not offered on the set in use.
    focus("100001");
    // Forgets the add dialogs shown so far, so that the empty list below speaks of the restore
    // alone.
    modals_.clear();
    list->N_RestoreClick();
    EXPECT_TRUE(modals_.shown().isEmpty());
    EXPECT_TRUE(messages_.texts().last().startsWith("该帐套为当前正在使用帐套"));
    list->closeForm();
}

// Deleting a set removes its row even where the file has to stay. Row 100005 points out of data/
// with "..", and row 100006 names jxc.mdb, which is in use; three rows shrink to one while both
// files survive.
TEST_F(AccountSetTest, ARowNeverLeadsToDeletingOutsideDataOrTheDatabaseInUse) {
    QDir(path("")).mkpath("outside");
    QFile victim(path("outside/victim.mdb"));
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("keep");
    victim.close();
    list->runActivation();
    schema::F_DataModule->ADOConnZT.exec("insert into jxc_xtzt (zt_sn, zt_name, zt_default, zt_dbname) "
                                         "values ('100005', 'a', 0, '../outside/victim.mdb')");
    schema::F_DataModule->ADOConnZT.exec(
        "insert into jxc_xtzt (zt_sn, zt_name, zt_default, zt_dbname) values ('100006', 'b', 0, 'jxc.mdb')");
    // The two rows went into the catalogue past the form, so the list is read again; otherwise
    // focus() would not find them.
    list->openList();
    for (const char* code : {"100005", "100006"}) {
        focus(code);
        messages_.answer(true);
        list->btn_DeleClick();
    }
    EXPECT_EQ(rows().recordCount(), 1);
    EXPECT_TRUE(QFile::exists(path("outside/victim.mdb")));
    EXPECT_TRUE(QFile::exists(path("data/jxc.mdb")));
    // A set's file is a bare name inside data/. A parent folder and a subfolder are both rejected
    // with an exception, before any path is returned.
    EXPECT_THROW(shell::accountSetPath("../x.mdb"), shell::AccountSetError);
    EXPECT_THROW(shell::accountSetPath("sub/x.mdb"), shell::AccountSetError);
    // Source and target are the same file here, and it belongs to the set in use.
    EXPECT_THROW(shell::restoreAccountSet("jxc.mdb", path("data/jxc.mdb")), shell::AccountSetError);
    list->closeForm();
}

// A catalogue row whose code is not a number (written by hand, longer than every code) takes no
// part in the next code: adding sets goes on from the numbered ones.
TEST_F(AccountSetTest, ACodeThatIsNotANumberIsPassedOverByTheNextCode) {
    list->runActivation();
    schema::F_DataModule->ADOConnZT.exec("insert into jxc_xtzt (zt_sn, zt_name, zt_default, zt_dbname) "
                                         "values ('分店ABCDEFG', 'hand', 0, 'jxc_hand.mdb')");
    // This code starts with digits. If they were counted, the next set would become 100008 instead
    // of 100002.
    schema::F_DataModule->ADOConnZT.exec("insert into jxc_xtzt (zt_sn, zt_name, zt_default, zt_dbname) "
                                         "values ('100007x', 'hand2', 0, 'jxc_hand2.mdb')");
    list->openList();
    // 100001 is the highest code that is a number, so the two sets get 100002 and 100003.
    addSet("一店", false);
    addSet("二店", false);
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
    EXPECT_EQ(catalog("select zt_dbname from jxc_xtzt where zt_name = '一店'"), "jxc_100002.mdb");
    EXPECT_EQ(catalog("select zt_dbname from jxc_xtzt where zt_name = '二店'"), "jxc_100003.mdb");
    EXPECT_TRUE(QFile::exists(path("data/jxc_100003.mdb")));
    list->closeForm();
}

TEST_F(AccountSetTest, ASetIsBackedUpUnderItsNameAndRestoredFromTheBackup) {
    // The backup name is the set's name followed by year, month, day, hour, minute and second, two
    // digits each: 2026 is cut to 26. The time is passed in, which makes the result exact.
    EXPECT_EQ(shell::accountSetBackupName("分店", QDateTime(QDate(2026, 12, 14), QTime(14, 40, 42))),
              "分店26_12_14_14_40_42.DAT");
    // A slash would split the file name into folders, so it is replaced by an underscore.
    EXPECT_EQ(shell::accountSetBackupName("a/b", QDateTime(QDate(2026, 12, 14), QTime(14, 40, 42))),
              "a_b26_12_14_14_40_42.DAT");
    list->runActivation();
    addSet("分店", false);
    QDir(path("")).mkpath("saved");
    testing_support::ScriptedFiles files;
    // Supplies the path that btnPathClick receives. It must be queued before the click, and is
    // queued again below for the file to restore.
    files.answer(path("saved"));
    modals_.onShow("TF_Ztgl_BackUp", [](QDialog& dialog) {
        auto& backup = static_cast<shell::TF_Ztgl_BackUp&>(dialog);
        // The refused OK leaves the dialog usable, so this one handler can go on to choose the
        // folder and press OK again.
        backup.btnOKClick(); // no path yet
        backup.btnPathClick();
        backup.btnOKClick();
    });
    focus("100002");
    list->N_BackUpClick();
    EXPECT_TRUE(messages_.texts().contains("备份路径必须填写！"));
    EXPECT_EQ(messages_.texts().last(), "备份完成！");
    // The time in the name comes from the clock, so the file is looked up by pattern. The size is
    // asserted before first() is used.
    const QStringList saved = QDir(path("saved")).entryList({"分店*.DAT"}, QDir::Files);
    ASSERT_EQ(saved.size(), 1);

    {
        // K99 is added after the backup, so only a real restore can make it disappear. The inner
        // scope ends this connection before the restore writes to the same file.
        db::Connection set;
        set.open(path("data/jxc_100002.mdb"), QString());
        set.exec("insert into jxc_khxx (kh_sn, kh_name) values ('K99', 'after the backup')");
    }
    files.answer(path("saved/" + saved.first()));
    modals_.onShow("TF_Ztgl_Restore", [](QDialog& dialog) {
        auto& restore = static_cast<shell::TF_Ztgl_Restore&>(dialog);
        restore.btnPathClick();
        restore.btnOKClick();
    });
    focus("100002");
    list->N_RestoreClick();
    EXPECT_EQ(messages_.texts().last(), "恢复完成！");
    EXPECT_EQ(countIn("jxc_100002.mdb", "jxc_khxx where kh_sn = 'K99'"), "0");
    list->closeForm();
}

using CleanUpTest = AccountSetTest;

TEST_F(CleanUpTest, CleanUpAsksForABackupAndDeletesOnlyAfterYes) {
    auto* form = ui::FormRegistry::instance().formAs<shell::TF_Sjql>("TF_Sjql");
    ASSERT_NE(form, nullptr);
    form->runActivation();
    EXPECT_TRUE(form->rbGuide->isChecked());
    // The form opens with the guide selected, so the manual way has to be chosen before
    // btnOK1Click leads on to the choice of what to keep.
    form->rbManual->setChecked(true);
    form->btnOK1Click();
    EXPECT_TRUE(form->rbKeepBasic->isChecked());

    // The answers are used up in the order of the questions. Yes and then no produces one backup
    // file and leaves K01 in place.
    messages_.answer(true);  // back up
    messages_.answer(false); // do not delete
    form->btnOK2Click();
    EXPECT_EQ(schema::getValue("select count(*) from jxc_khxx where kh_sn = 'K01'"), "1");
    EXPECT_EQ(QDir(path("")).entryList({"*.DAT"}, QDir::Files).size(), 1);

    // The number of goods is taken from the database and compared after the run, so the test does
    // not depend on what a new database contains.
    const QString goods = schema::getValue("select count(*) from jxc_goods");
    // Gives jxc_jhd a row to lose; without it the count of 0 at the end could simply mean an empty
    // table.
    schema::execSQL("insert into jxc_jhd (j_sn, j_jhrq) values ('JH01', '2020-01-01')");
    form->runActivation();
    form->rbManual->setChecked(true);
    form->btnOK1Click();
    // Declining the backup does not stop the clean-up: the second answer alone decides about the
    // deletion.
    messages_.answer(false);
    messages_.answer(true);
    form->btnOK2Click();
    EXPECT_EQ(messages_.texts().last(), "删除完成！");
    // "保留基本信息" keeps the goods and empties documents and partners.
    EXPECT_EQ(schema::getValue("select count(*) from jxc_goods"), goods);
    EXPECT_EQ(schema::getValue("select count(*) from jxc_jhd"), "0");
    EXPECT_EQ(schema::getValue("select count(*) from jxc_khxx where kh_sn = 'K01'"), "0");
}

TEST_F(CleanUpTest, TheGuideOpensTheMasterDataListsOnlyWithTheirRights) {
    auto* guide = ui::FormRegistry::instance().formAs<shell::TF_Guide>("TF_Guide");
    ASSERT_NE(guide, nullptr);
    connection().exec("insert into jxc_role (r_sn, r_name, qtcz) values ('R9', '收银', '00000000000000000')");
    // The role in the session is enough for the check. No operator belongs to R9 and nobody logs
    // in, yet the buttons below refuse.
    business::session().r_sn = "R9";
    // The buttons are found by object name, "btn" plus the name of the form they open; the loop
    // below builds its names by the same rule.
    QPushButton* goods = guide->findChild<QPushButton*>("btnTF_Spxxgl");
    ASSERT_NE(goods, nullptr);
    goods->click();
    ASSERT_FALSE(messages_.texts().isEmpty());
    EXPECT_EQ(messages_.texts().last(), shell::refusalText("商品信息管理！"));
    EXPECT_FALSE(modals_.shown().contains("TF_Spxxgl"));
    // The partner, warehouse and employee lists ask for the main window's rights too.
    const QList<QPair<QString, QString>> lists{{"TF_Ghsgl", "供货商管理！"},
                                               {"TF_Khgl", "客户管理！"},
                                               {"TF_Ckgl", "仓库设置！"},
                                               {"TF_User", "员工管理！"}};
    for (const auto& [form, action] : lists) {
        guide->findChild<QPushButton*>("btn" + form)->click();
        EXPECT_EQ(messages_.texts().last(), shell::refusalText(action));
        EXPECT_FALSE(modals_.shown().contains(form));
    }
}

TEST_F(CleanUpTest, TheGuideWalksItsStepsAndWritesOnlyWhatIsAsked) {
    auto* guide = ui::FormRegistry::instance().formAs<shell::TF_Guide>("TF_Guide");
    ASSERT_NE(guide, nullptr);
    guide->runActivation();
    EXPECT_EQ(guide->currentStep(), 1);
    guide->rbFormal->setChecked(true);
    guide->step1OKClick();
    EXPECT_EQ(guide->currentStep(), 2);
    const QString company = schema::getValue("select c_name from jxc_company");
    EXPECT_EQ(guide->tname->text(), company);
    // A blank name lets the guide move on to step 3 but leaves the company's name in the database
    // as it was.
    guide->tname->setText("  ");
    guide->tjc->setText("not stored");
    guide->step2NextClick();
    EXPECT_EQ(guide->currentStep(), 3);
    EXPECT_EQ(schema::getValue("select c_name from jxc_company"), company);
    guide->priorClick();
    // Blanks around the name are cut off before it is stored.
    guide->tname->setText(" 新公司 ");
    guide->step2NextClick();
    EXPECT_EQ(schema::getValue("select c_name from jxc_company"), "新公司");

    guide->rbSkip->setChecked(true);
    // Skipping has to be confirmed. No keeps the guide on step 3, yes takes it to step 4, and K01
    // is still there because skipping deletes nothing.
    messages_.answer(false);
    guide->step3NextClick();
    EXPECT_EQ(guide->currentStep(), 3);
    messages_.answer(true);
    guide->step3NextClick();
    EXPECT_EQ(guide->currentStep(), 4);
    EXPECT_EQ(schema::getValue("select count(*) from jxc_khxx where kh_sn = 'K01'"), "1");

    guide->step4NextClick();
    EXPECT_EQ(guide->currentStep(), 5);
    // Empties the record of dialogs, so the check after cancelClick concerns that call alone.
    modals_.clear();
    guide->cancelClick();
    EXPECT_TRUE(modals_.shown().isEmpty());
}

} // namespace
