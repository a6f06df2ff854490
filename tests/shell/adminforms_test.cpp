/*
 * Drives the administration forms through their public fields and handlers and checks the rows,
 * messages and dialogs that result. Forms come from the registry by name; ui::showModal runs a
 * form's opening work and returns, after which the test goes on with the same form object. Answers
 * to questions are queued before the handler that asks them. The fixtures build on AdminTest and
 * add the roles, operators, log entries or folders that their group of tests needs.
 */
#include "adminfixture.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "platform/ui/daterange.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"
#include "shell/backup.h"
#include "shell/backup2.h"
#include "shell/backupform.h"
#include "shell/bqjl.h"
#include "shell/mryt.h"
#include "shell/rjbz.h"
#include "shell/viewlog.h"
#include "shell/xtwh.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>

namespace {

using admin_testing::AdminTest;

// Repeated calls with one name have to give the same object: tip() and form() below fetch the form
// anew for each step and count on the state that the step before left in it.
template <class Form> Form* formOf(const char* name) {
    return ui::FormRegistry::instance().formAs<Form>(name);
}

// ---- the operation log viewer

class ViewLogTest : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        addRole("100002", "查看", QString(60, '1'));
        // Shortens qtcz from 60 ones to 12. The right to clear the log is then no longer granted,
        // while the viewer itself still opens for this role.
        schema::execSQL({"update jxc_role set qtcz = ? where r_sn = '100002'", {QString(12, '1')}});
        addOperator("100002", "小李", "100002");
        logInAs("admin");
        // Empties the log, so the counts below rest on the four entries that follow.
        schema::execSQL("delete from jxc_log");
        log("2026-12-14 09:00:00", "admin", "登录系统");
        // This entry falls in the last minute of its day and the next one exactly on midnight, one
        // on either side of the end of a date range.
        log("2026-12-14 23:59:30", "小李", "审核采购进货 CJ26121410001");
        log("2026-12-15 00:00:00", "admin", "退出系统");
        // The only entry of the month before, and the only one with a percent sign.
        log("2026-11-30 10:00:00", "admin", "删除商品 50%折扣");
    }
    void log(const QString& time, const QString& name, const QString& note) {
        schema::execSQL(
            {"insert into jxc_log (log_time, a_name, log_note) values (?, ?, ?)", {time, name, note}});
    }
    // Runs the viewer's search statement without the form. The rows keep the order of the
    // statement, so a test can check the sorting as well.
    QStringList notes(const QDate& begin, const QDate& end, const QString& keyword) {
        db::ResultSet rows = connection().select(shell::logSearchStatement(begin, end, keyword));
        QStringList list;
        for (rows.first(); !rows.eof(); rows.next())
            list << rows.text("log_note");
        return list;
    }
};

TEST_F(ViewLogTest, TheRangeEndsAtTheLastSecondOfTheEndDate) {
    const QDate day(2026, 12, 14);
    EXPECT_EQ(notes(day, day, ""), (QStringList{"审核采购进货 CJ26121410001", "登录系统"})) << "newest first";
    // One more day lets in the midnight entry, which makes three; the November entry stays
    // outside.
    EXPECT_EQ(notes(day, day.addDays(1), "").size(), 3);
}

TEST_F(ViewLogTest, TheKeywordMatchesTheNoteOrTheOperatorAsCharacters) {
    const QDate begin(2026, 11, 1), end(2026, 12, 31);
    EXPECT_EQ(notes(begin, end, "小李"), QStringList{"审核采购进货 CJ26121410001"}) << "by operator";
    EXPECT_EQ(notes(begin, end, "CJ2612"), QStringList{"审核采购进货 CJ26121410001"});
    EXPECT_EQ(notes(begin, end, "50%"), QStringList{"删除商品 50%折扣"}) << "% is a character";
    // As a wildcard, % would match all four entries. Only one contains the character itself.
    EXPECT_EQ(notes(begin, end, "%").size(), 1);
}

TEST_F(ViewLogTest, TheFormOpensOnThisMonthAndShortcutsSearch) {
    auto* form = formOf<shell::TF_ViewLog>("TF_ViewLog");
    // The date is set before the form opens because opening derives the range from it: the 20th
    // gives the 1st to the 20th. Three of the four entries lie in that range.
    form->setToday(QDate(2026, 12, 20));
    ui::showModal(*form);
    EXPECT_EQ(form->tdate11->date(), QDate(2026, 12, 1));
    EXPECT_EQ(form->tdate12->date(), QDate(2026, 12, 20));
    EXPECT_EQ(form->cxGrid->shownRowCount(), 3);
    EXPECT_EQ(form->cxGrid->footerText("log_time"), "记录数：3");
    EXPECT_FALSE(form->cxGrid->column("id")->isVisible());
    QStringList captions;
    // The viewer has its own caption for the date range instead of the other one checked below.
    // Gathering the text of all labels avoids relying on a label's name.
    for (const QLabel* label : form->findChildren<QLabel*>())
        captions << label->text();
    EXPECT_TRUE(captions.contains("日志记录的时间段："));
    EXPECT_FALSE(captions.contains("查询日期："));
    form->applyShortcut(ui::DateShortcut::PreviousMonth);
    EXPECT_EQ(form->cxGrid->shownRowCount(), 1);
    form->applyShortcut(ui::DateShortcut::AllTime);
    EXPECT_EQ(form->cxGrid->shownRowCount(), 4);
    form->tname->setText("退出");
    // F2 starts the search. The range is still that of the last shortcut, all time, so the keyword
    // alone narrows four entries to one.
    form->pressKey(Qt::Key_F2);
    EXPECT_EQ(form->cxGrid->shownRowCount(), 1);
}

TEST_F(ViewLogTest, ClearingDeletesTheWholeLogAfterTheQuestion) {
    auto* form = formOf<shell::TF_ViewLog>("TF_ViewLog");
    ui::showModal(*form);
    form->applyShortcut(ui::DateShortcut::AllTime);
    // The keyword leaves one of four entries in the list. That makes the counts below show whether
    // clearing follows the filter or takes the whole table.
    form->tname->setText("小李");
    form->btnSearch1Click();
    ASSERT_EQ(form->cxGrid->shownRowCount(), 1);
    messages_.answer(false);
    form->btn_DeleClick();
    EXPECT_EQ(count("select count(*) from jxc_log"), 4);
    messages_.answer(true);
    form->btn_DeleClick();
    EXPECT_EQ(messages_.texts().last(), "将清除所有日志，并不能恢复，确认清除吗？");
    EXPECT_EQ(count("select count(*) from jxc_log"), 0) << "every row, not just the listed one";
    EXPECT_EQ(form->cxGrid->shownRowCount(), 0);
    // Remembers how many messages there were, so that the click on the empty list can be shown to
    // add none.
    const int shown = int(messages_.shown().size());
    form->btn_DeleClick(); // an empty list: nothing is asked
    EXPECT_EQ(int(messages_.shown().size()), shown);
}

TEST_F(ViewLogTest, WithoutTheRightTheClearButtonIsHiddenAndRefuses) {
    logInAs("小李");
    auto* form = formOf<shell::TF_ViewLog>("TF_ViewLog");
    ui::showModal(*form);
    // isVisibleTo asks whether the button would show together with its form, so the result does
    // not depend on the form being on the screen.
    EXPECT_FALSE(form->btn_Dele->isVisibleTo(form));
    // Calls the handler past the hidden button: it has to check the right itself and not rely on
    // the button being out of reach.
    form->btn_DeleClick();
    EXPECT_EQ(messages_.texts(), QStringList{"您没有权限进行清除日志！"});
    EXPECT_EQ(count("select count(*) from jxc_log"), 4);
}

// ---- the maintenance hub

class HubTest : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        addRole("100002", "全权", QString(60, '1'));
        addRole("100003", "无权", QString(60, '0'));
        // This operator is not admin but shares role 100001, while the next one holds every right
        // through another role. The pair separates a check of the role from a check of the
        // operator or of the rights.
        addOperator("100002", "副管理员", "100001");
        addOperator("100003", "全权者", "100002");
        addOperator("100004", "无权者", "100003");
    }
    shell::TF_Xtwh* hub() { return formOf<shell::TF_Xtwh>("TF_Xtwh"); }
};

TEST_F(HubTest, AdministratorOnlyFunctionsFollowTheRoleNotTheOperator) {
    logInAs("副管理员");
    hub()->run("btnRole");
    EXPECT_EQ(modals_.shown(), QStringList{"TF_Role"});
    logInAs("全权者");
    hub()->run("btnRole");
    hub()->run("btnSjql");
    EXPECT_EQ(messages_.texts(),
              (QStringList{"只有系统管理员才能使用此功能！", "只有系统管理员才能使用此功能！"}));
    // Still the one dialog from the first login, so neither refusal opened anything.
    EXPECT_EQ(modals_.shown(), QStringList{"TF_Role"});
}

TEST_F(HubTest, RightsRefuseWithTheHubsOwnText) {
    logInAs("无权者");
    hub()->run("btnViewLog");
    hub()->run("btnBackup");
    EXPECT_EQ(messages_.texts(),
              (QStringList{"您没有权限进行查看日志！", "您没有权限进行备份/恢复数据库！"}));
    EXPECT_TRUE(modals_.shown().isEmpty());
    // The same two functions open for this operator although the role is not the administrator's:
    // they depend on rights alone.
    logInAs("全权者");
    hub()->run("btnViewLog");
    hub()->run("btnBackup");
    EXPECT_EQ(modals_.shown(), (QStringList{"TF_ViewLog", "TF_Backup"}));
}

TEST_F(HubTest, ButtonsShownAndHidden) {
    // Nobody is logged in at this point, so both lists of buttons hold whatever the rights are.
    for (const char* name : {"btnBackup", "btnSjql", "btnPwdModi", "btnBbsj", "btnViewLog", "btnQcjz",
                             "btnSkin", "btnTmdy", "btnRole"})
        EXPECT_TRUE(hub()->button(name)->isVisibleTo(hub())) << name;
    for (const char* name : {"btnNzjs", "btnZtgl", "btnSpjj", "btnFdgl", "btnZpgl"})
        EXPECT_FALSE(hub()->button(name)->isVisibleTo(hub())) << name;
    logInAs("admin");
    // Running a hidden button's function does nothing even for admin: no dialog opens and no
    // refusal appears.
    hub()->run("btnSpjj");
    EXPECT_TRUE(modals_.shown().isEmpty());
    EXPECT_TRUE(messages_.texts().isEmpty());
}

// ---- the tip of the day

class TipTest : public AdminTest {
protected:
    shell::TF_Mryt* tip() { return formOf<shell::TF_Mryt>("TF_Mryt"); }
    // The ids are read from the table, not assumed. Tests that add 1 or 2 to the first id need the
    // ids to follow each other without gaps.
    qint64 firstId() { return value("select min(id) from jxc_mryt").toLongLong(); }
    qint64 lastId() { return value("select max(id) from jxc_mryt").toLongLong(); }
};

TEST_F(TipTest, ANewDatabaseShowsTheSecondTipAndStampsIt) {
    ASSERT_EQ(count("select count(*) from jxc_mryt"), 16);
    // A fixed day makes the stamp in mr_rq comparable below. Opening marks the tip it shows with
    // state 1 and this day, and leaves the other fifteen unmarked.
    tip()->setToday(QDate(2026, 12, 14));
    ui::showModal(*tip());
    EXPECT_EQ(tip()->currentTipId(), firstId() + 1);
    EXPECT_EQ(tip()->lMsg->text(), value({"select mr_ts from jxc_mryt where id = ?", {firstId() + 1}}));
    EXPECT_EQ(count("select count(*) from jxc_mryt where mr_state = '1'"), 1);
    EXPECT_EQ(value({"select mr_rq from jxc_mryt where id = ?", {firstId() + 1}}), "2026-12-14");
    EXPECT_TRUE(tip()->chkDisp->isChecked());

    // Shown again the same day: the stamped tip sorts last, the first tip's date is old.
    ui::showModal(*tip());
    EXPECT_EQ(tip()->currentTipId(), firstId() + 2);
}

TEST_F(TipTest, NextAndPriorWrapAround) {
    ui::showModal(*tip());
    // Opening shows the second tip. The first step back reaches the first tip, the next wraps to
    // the last one, and btnNextClick then wraps to the first again.
    tip()->btnPriorClick();
    tip()->btnPriorClick();
    EXPECT_EQ(tip()->currentTipId(), lastId());
    tip()->btnNextClick();
    EXPECT_EQ(tip()->currentTipId(), firstId());
    // A tip reached with the buttons is marked as shown too, not just the one picked on opening.
    EXPECT_EQ(value({"select mr_state from jxc_mryt where id = ?", {firstId()}}), "1");
}

TEST_F(TipTest, UntickingTheStartSwitchIsStoredOnExit) {
    ui::showModal(*tip());
    tip()->chkDisp->setChecked(false);
    tip()->btnExit->click();
    EXPECT_EQ(value("select t_mryt from jxc_txdisp"), "0");
}

TEST_F(TipTest, WithoutTipsOnlyTheSwitchIsStored) {
    schema::execSQL("delete from jxc_mryt");
    schema::execSQL("update jxc_txdisp set t_mryt = '0'");
    // With an empty table the form still opens: the label has no text, and id 0 stands for no tip.
    ui::showModal(*tip());
    EXPECT_TRUE(tip()->lMsg->text().isEmpty());
    EXPECT_EQ(tip()->currentTipId(), 0);
}

// ---- the notepad

TEST_F(AdminTest, TheNotepadStoresItsTextAndAnEmptyOneAsNoContent) {
    auto* note = formOf<shell::TF_Bqjl>("TF_Bqjl");
    ui::showModal(*note);
    note->bqNote->setPlainText("明天盘点二号仓库");
    // Closing the form is what stores the note; opening it again below reads the text back from
    // the database.
    note->closeForm();
    EXPECT_EQ(count("select count(*) from jxc_bqjl"), 1);
    ui::showModal(*note);
    EXPECT_EQ(note->bqNote->toPlainText(), "明天盘点二号仓库");
    note->tword->setText("二号");
    note->btnFind->click();
    // A hit is shown as the selection in the editor, so the cursor's selected text proves that the
    // word was found.
    EXPECT_EQ(note->bqNote->textCursor().selectedText(), "二号");
    note->bqNote->clear();
    note->closeForm();
    // Still one row after the second close, so the note is replaced and not added to. An emptied
    // note is stored as the text 无内容, not as an empty value.
    EXPECT_EQ(count("select count(*) from jxc_bqjl"), 1);
    EXPECT_EQ(value("select bq_txt from jxc_bqjl"), "无内容");
}

// ---- the help hub

TEST_F(AdminTest, TheHelpHubShowsTheHelpPageOfTheProgramFolder) {
    {
        // QFile buffers what is written. Leaving this scope closes the file, so the form finds the
        // whole page.
        QFile page(path("readme.htm"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body><h1>帮助</h1></body></html>");
    }
    auto* help = formOf<shell::TF_Rjbz>("TF_Rjbz");
    ui::showModal(*help);
    EXPECT_TRUE(help->cxPage->isTabVisible(0));
    EXPECT_FALSE(help->cxPage->isTabVisible(1));
    EXPECT_TRUE(help->Web1->toPlainText().contains("帮助"));
    help->btnMrytClick();
    help->btnAboutClick();
    // The dialog opened by the test itself is recorded as well, which is why the help form heads
    // the list.
    EXPECT_EQ(modals_.shown(), (QStringList{"TF_Rjbz", "TF_Mryt", "TF_About"}));
}

// ---- the backup forms

class BackupFormTest : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        logInAs("admin");
        // Creates the target folder up front; the test of a missing folder uses another path.
        folder = path("bak");
        QDir().mkpath(folder);
    }
    shell::TF_Backup* form() { return formOf<shell::TF_Backup>("TF_Backup"); }
    QString folder;
};

TEST_F(BackupFormTest, OpeningLoadsTheStoredSettings) {
    ui::showModal(*form());
    EXPECT_EQ(form()->comDays->currentText(), "7");
    // The tsj field is usable only while chkAuto is ticked. Opening applies this from the stored
    // settings, and the change of the tick at the end of the test applies it at once, without
    // saving.
    EXPECT_FALSE(form()->tsj->isEnabled());
    schema::execSQL({"insert into jxc_backup (back_auto, back_sj, back_days, back_path, back_exit) values "
                     "(1, 5, 9, ?, 1)",
                     {folder}});
    ui::showModal(*form());
    EXPECT_EQ(form()->tPath->text(), folder);
    EXPECT_TRUE(form()->chkAuto->isChecked());
    EXPECT_TRUE(form()->tsj->isEnabled());
    EXPECT_EQ(form()->tsj->value(), 5);
    EXPECT_EQ(form()->comDays->currentText(), "7") << "9 is no item: the second one";
    form()->chkAuto->setChecked(false);
    EXPECT_FALSE(form()->tsj->isEnabled());
}

TEST_F(BackupFormTest, TheBackupTabSavesTheSettingsAndMakesAnOpenableBackup) {
    ui::showModal(*form());
    form()->btnOKClick();
    EXPECT_EQ(messages_.texts(), QStringList{"备份路径必须填写！"});
    // Drops the refusal, so the next comparison of the whole list sees only what the backup says.
    messages_.clear();
    form()->tPath->setText(folder);
    form()->chkAuto->setChecked(true);
    form()->tsj->setValue(3);
    // Index 2 is the third entry of the list, stored below as 10 days.
    form()->comDays->setCurrentIndex(2);
    form()->chkExit->setChecked(true);
    // F5 does the work of the OK button: it saves the settings, makes the backup and, with chkAuto
    // ticked, starts the timer.
    form()->pressKey(Qt::Key_F5);
    EXPECT_EQ(messages_.texts(), QStringList{"备份完成！"});
    EXPECT_TRUE(form()->Timer1->isActive());
    db::ResultSet row = connection().select("select * from jxc_backup");
    ASSERT_EQ(row.recordCount(), 1);
    row.first();
    EXPECT_EQ(row.text("back_auto"), "True");
    EXPECT_EQ(row.text("back_sj"), "3");
    EXPECT_EQ(row.text("back_days"), "10");
    EXPECT_EQ(row.text("back_path"), folder);
    EXPECT_EQ(row.text("back_exit"), "True");
    // The system parameters hold "1" where the database row reads back as "True". Saving updates
    // both, so the new settings count without another login.
    EXPECT_EQ(business::systemParams().back_auto, "1");
    EXPECT_EQ(business::systemParams().back_exit, "1");
    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // Opens the backup as a database and looks for operators in it, which proves more than that a
    // file exists.
    db::Connection copy;
    copy.open(folder + "/" + files.first(), QString());
    EXPECT_GT(copy.select("select count(*) from jxc_admin").value(0).toInt(), 0);
}

TEST_F(BackupFormTest, AMissingFolderStoresTheSettingsAndSaysTheBackupFailed) {
    ui::showModal(*form());
    form()->tPath->setText(path("nowhere"));
    form()->btnOKClick();
    EXPECT_EQ(messages_.texts(), QStringList{"备份失败，文件夹不存在！"});
    // The settings are kept although the backup failed, so the missing folder is still the stored
    // path.
    EXPECT_EQ(value("select back_path from jxc_backup"), path("nowhere"));
}

TEST_F(BackupFormTest, ALongPathIsUsedButNotStored) {
    QString deep = folder;
    // Each turn adds six characters, a slash and five more, until the path is longer than 128.
    // Such a path still receives the backup, but back_path stays empty.
    while (deep.size() <= 128)
        deep += "/长路径目录";
    QDir().mkpath(deep);
    ui::showModal(*form());
    form()->tPath->setText(deep);
    form()->btnOKClick();
    EXPECT_EQ(messages_.texts(), QStringList{"备份完成！"});
    EXPECT_EQ(value("select back_path from jxc_backup"), "");
    EXPECT_EQ(QDir(deep).entryList(QDir::Files).size(), 1);
}

TEST_F(BackupFormTest, TheRestoreTabAsksThenRestoresAndRefusesAForeignFile) {
    // This row exists when the backup is made and is deleted afterwards, so its count tells
    // whether a restore has taken place.
    schema::execSQL("insert into jxc_goods (g_sn, g_name) values ('50000001', '备份前')");
    const QString made = shell::backupCurrentDatabase(folder, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    schema::execSQL("delete from jxc_goods where g_sn = '50000001'");

    ui::showModal(*form());
    // btnOKClick serves both pages and follows the current one: index 1 restores, and an empty
    // path there gets a message of its own.
    form()->PageControl1->setCurrentIndex(1);
    form()->btnOKClick();
    EXPECT_EQ(messages_.texts().last(), "恢复路径必须填写！");

    const QString foreign = path("foreign.DAT");
    {
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file exists and is not empty, so it is its content that makes the restore fail.
        f.write(QByteArray(3000, '\x01'));
    }
    form()->tPath1->setText(foreign);
    form()->btnOKClick();
    EXPECT_TRUE(messages_.texts().last().startsWith("恢复失败")) << messages_.texts().last().toStdString();

    form()->tPath1->setText(made);
    messages_.answer(false);
    form()->btnOKClick();
    EXPECT_EQ(count("select count(*) from jxc_goods where g_sn = '50000001'"), 0) << "No restores nothing";

    messages_.answer(true);
    form()->btnOKClick();
    EXPECT_TRUE(messages_.texts().last().startsWith("恢复完成！")) << messages_.texts().last().toStdString();
    EXPECT_EQ(count("select count(*) from jxc_goods where g_sn = '50000001'"), 1);
    // A failed restore is reported as a message by the form. An error that got past it to the
    // application's handler would turn up in errors_.
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join("\n").toStdString();
}

TEST_F(BackupFormTest, TheGuidesOneOffBackupLeavesAutomaticBackupOff) {
    auto* once = formOf<shell::TF_Backup2>("TF_Backup2");
    ui::showModal(*once);
    once->tPath->setText(folder);
    // The exit switch is stored as ticked, while automatic backup is written as off with 0 days.
    // This form thus saves one setting of its own without switching on the timed backups that
    // TF_Backup offers.
    once->chkExit->setChecked(true);
    once->btnOK->click();
    EXPECT_EQ(messages_.texts(), QStringList{"备份完成！"});
    db::ResultSet row = connection().select("select * from jxc_backup");
    ASSERT_EQ(row.recordCount(), 1);
    row.first();
    EXPECT_EQ(row.text("back_auto"), "False");
    EXPECT_EQ(row.text("back_days"), "0");
    EXPECT_EQ(row.text("back_exit"), "True");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

} // namespace
