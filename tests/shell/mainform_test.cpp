/*
 * Tests the main window: its start-up and exit, the rights check behind its buttons, the settings
 * that swap buttons, and its timers. The fixture logs in admin and builds a new window for each
 * test; the test then clicks controls by name, fires shortcuts, or calls the form's event methods
 * without waiting for real events. Forms that open are recorded by class name in shownDialogs_,
 * and messages in messages_. A function whose form is not registered answers with a message naming
 * it, which here serves as proof that the click got past the rights check.
 */
#include "shellfixture.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "platform/ui/formbase.h"
#include "platform/ui/formregistry.h"
#include "schema/datamodule.h"
#include "shell/backup.h"
#include "shell/login.h"
#include "shell/mainbuttons.h"
#include "shell/mainform.h"
#include "shell/panels.h"
#include "shell/termination.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

namespace {

using shell_testing::ShellTest;

// A form of a later subsystem: counts how often it is shown.
class CountingForm : public ui::FormBase {
public:
    // Goes up by one with each activation, which for these forms means each showing through the
    // main window.
    int shown = 0;

protected:
    void FormActivate() override { ++shown; }
};

class MainFormTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        logInAs("admin");
        form = std::make_unique<shell::TF_MainForm>();
    }
    // The window goes first, while the session and database of the fixture are still there. The
    // backup routine is taken out because tests install ones that refer to their own local
    // counters.
    void TearDown() override {
        form.reset();
        shell::installBackupRoutine({});
        ShellTest::TearDown();
    }
    // Registers just the means of making the form, so there is no form to return yet; madeForm
    // fetches it later.
    CountingForm* addForm(const QString& className) {
        ui::FormRegistry::instance().add(className, [] { return new CountingForm; });
        return nullptr;
    }
    // Gives nullptr if the registry holds a form of another class under this name.
    CountingForm* madeForm(const QString& className) {
        return dynamic_cast<CountingForm*>(ui::FormRegistry::instance().form(className));
    }
    void setSetting(const QString& column, const QString& value) {
        // The column is one of the fixed settings columns the test names.
        schema::execSQL({"update jxc_xtcs set " + column + " = ?", {value}});
        // The program works from loaded parameters, so a change in the table has no effect until
        // they are read again.
        business::loadSystemParams();
    }
    void click(const QString& name) {
        QAbstractButton* button = form->button(name);
        // Ends only this helper when the button is missing; the calling test goes on with its next
        // line.
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
    }
    // Emits the signal instead of sending a key, so the window needs neither to be visible nor to
    // have the focus.
    void pressShortcut(int key) {
        for (QShortcut* shortcut : form->findChildren<QShortcut*>())
            if (shortcut->key() == QKeySequence(key)) emit shortcut->activated();
    }
    std::unique_ptr<shell::TF_MainForm> form;
};

TEST_F(MainFormTest, EveryControlOfThePanelsHasItsFunctionAndEveryFunctionItsControl) {
    // Gathers the control names of all panels: centre cells, the stock picture where a panel has
    // one, and the right column. The first check goes from control to function, the second from
    // function back to control.
    QStringList placed;
    for (const shell::PanelLayout& layout : shell::panelLayouts()) {
        for (const QStringList& cell : layout.centreCells)
            placed << cell;
        if (!layout.stockPicture.isEmpty()) placed << layout.stockPicture;
        placed << layout.rightColumn;
    }
    for (const QString& name : placed)
        EXPECT_NE(shell::mainButton(name), nullptr) << name.toStdString();
    for (const shell::MainButton& function : shell::mainButtons()) {
        if (!function.rights.empty()) {
            // The text is put into the sentence "您没有权限进行…", whose first line ends with it, so it
            // has to bring its own exclamation mark.
            EXPECT_TRUE(function.refusalAction.endsWith("！")) << function.form.toStdString();
        }
        for (const QString& name : function.names) {
            // Entries of the till menu are actions and not buttons, so they are looked up in the
            // menu; the prefix of the name tells them apart.
            const bool inMenu = name.startsWith("PopupMenu_Pos_");
            EXPECT_TRUE(inMenu ? form->PopupMenu_Pos->findChild<QAction*>(name) != nullptr
                               : form->button(name) != nullptr)
                << name.toStdString();
        }
    }
}

TEST_F(MainFormTest, ShowingSequenceLogsInAndActivatesOnPanelOne) {
    business::session().handOverValue = "x";
    business::session().returnSourceBillNo = "XT00001";
    business::resetSession();
    onModal = [](QDialog& dialog) {
        if (auto* login = qobject_cast<shell::TF_Login*>(&dialog)) login->btnOK->click();
    };
    // Set again after the reset, so that the empty value found below is the work of FormShow and
    // not of resetSession.
    business::session().handOverValue = "x";
    form->FormShow();
    EXPECT_EQ(shownDialogs_, QStringList{"TF_Login"});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->visiblePanel(), 1);
    const QString shortName = schema::getValue("select c_jc from jxc_company");
    EXPECT_EQ(form->windowTitle(), "HalvikBrenmoor管理系统 [" + shortName + "] 2018V2");
    EXPECT_EQ(form->RzStatusPane_Admin->text(), "操作员：admin");
    EXPECT_EQ(form->RzStatusPane_Rj->text(), "当前帐套:Brenmoor");
    EXPECT_TRUE(form->RzStatusPane_Help->text().startsWith("按F1键查看帮助文档  https://"));
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_EQ(form->Timer1->interval(), 200);
    // Follows the setting cs_scjh, which another test switches on to bring the button back.
    EXPECT_TRUE(form->button("menu9_btn")->isHidden()) << "production planning is off";
    EXPECT_TRUE(business::session().handOverValue.isEmpty());
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
}

TEST_F(MainFormTest, CancelledStartUpLoginEndsTheProgramWithoutShowingTheWindow) {
    // SetUp has already logged in admin, but that does not make this a change of operator:
    // cancelling the start-up login still ends the program.
    onModal = [](QDialog& dialog) { static_cast<shell::TF_Login&>(dialog).btnCancel->click(); };
    form->FormShow();
    EXPECT_TRUE(shell::terminationRequested());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->Timer1->isActive());
}

TEST_F(MainFormTest, EachButtonChecksItsRightsAndShowsTheMainWindowsRefusal) {
    struct Case {
        // `cggl` is the rights string of that one module; `other` is given to the eight remaining
        // modules alike.
        QString cggl, other, button;
        QString refusal; // empty: the form opens
    };
    const QString all(40, '1');
    // A right is a position in the string, counted from one. "000001" sets only the sixth, which
    // is enough for btn_Menu1_Btn1, while "011110111" sets seven others but not the sixth and is
    // refused.
    const QList<Case> cases = {
        {"000001", "", "btn_Menu1_Btn1", ""},
        {"0000000001", "", "btn_Menu1_Btn7", ""},
        {"011110111", "", "btn_Menu1_Btn1", "采购进货！"},
        {"1111", "", "img_Menu1_Cangku", "当前库存查询！"},
        {all, "11111011", "img_Menu3_Cangku", "库存商品变动查询！"},
        {all, "1", "btn_Menu7_Btn1", "产品配料！"}, // scjg 1 without qtcz 16
        {all, all, "btn_Menu7_Btn1", ""},
        {all, QString(18, '1'), "btn_Menu4_BtnC", "微信支付宝查询！"},
    };
    addRole("100002");
    addOperator("100002", "clerk", "100002");
    logInAs("clerk");
    for (const Case& each : cases) {
        SCOPED_TRACE(each.button.toStdString());
        // The clerk is already logged in when the rights change, so each click has to go by the
        // new values.
        setRight("100002", "cggl", each.cggl);
        for (const char* module : {"xsgl", "scjg", "scjh", "kcgl", "wlzk", "tjgl", "rcgl", "qtcz"})
            setRight("100002", module, each.other);
        // Both records are emptied for each case, so that the size checks below count the messages
        // of a single click.
        messages_.clear();
        errors_.clear();
        click(each.button);
        if (each.refusal.isEmpty()) {
            // A form not built yet is named by the caption its button shows; the program goes on.
            EXPECT_TRUE(errors_.isEmpty());
            ASSERT_EQ(messages_.shown().size(), 1);
            EXPECT_EQ(messages_.shown().first().title, "系统提示");
            EXPECT_EQ(messages_.texts().first(),
                      ui::missingFunctionMessage(form->button(each.button)->text()));
        } else {
            ASSERT_EQ(messages_.shown().size(), 1);
            EXPECT_EQ(messages_.shown().first().title, "系统提示");
            EXPECT_EQ(messages_.texts().first(),
                      "您没有权限进行" + each.refusal + "\r\n\r\n或者没有可用的仓库。");
            EXPECT_TRUE(errors_.isEmpty());
        }
    }
    // The built-in administrator passes the right beyond the role editor's eighteen.
    logInAs("admin");
    messages_.clear();
    // Eighteen rights were not enough for this button in the last case above, yet admin opens it
    // without any role string being set here.
    click("btn_Menu4_BtnC");
    EXPECT_EQ(messages_.texts(),
              QStringList{ui::missingFunctionMessage(form->button("btn_Menu4_BtnC")->text())});
    messages_.clear();
    click("btn_Menu1_Btn1");
    // Spelled out once in full, since the checks above build their expected text with the same
    // function as the program.
    EXPECT_EQ(messages_.texts(), QStringList{"“采购进货”功能尚未提供，无法打开。"});
}

TEST_F(MainFormTest, F1WithoutABrowserShowsTheHelpPageInsideTheProgram) {
    QList<QUrl> asked;
    // Returning false plays the part of a system without a browser. The address is kept to show
    // that the browser was tried first, with the local help file.
    form->openInBrowser = [&](const QUrl& address) {
        asked << address;
        return false;
    };
    pressShortcut(Qt::Key_F1);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().toLocalFile().endsWith("/readme.htm"));
    EXPECT_EQ(shownDialogs_, QStringList{"TF_Rjbz"});
    // Emptied so that the second F1, where the browser reports success, can be seen to open
    // nothing inside the program.
    shownDialogs_.clear();
    form->openInBrowser = [](const QUrl&) { return true; };
    pressShortcut(Qt::Key_F1);
    EXPECT_TRUE(shownDialogs_.isEmpty());
}

TEST_F(MainFormTest, WarehouseRestrictionRefusesRightsButNotTheFreeButtons) {
    const QString all(40, '1');
    addRole("100002", all, all);
    addOperator("100002", "clerk", "100002");
    // The clerk has all forty rights in every module, so the refusals below can come only from
    // this restriction and the lack of a warehouse for the clerk.
    setSetting("cs_cgyh", "1");
    logInAs("clerk");
    click("btn_Menu1_Btn1");
    click("btn_Djcx");
    EXPECT_EQ(messages_.texts(),
              (QStringList{shell::refusalText("采购进货！"), shell::refusalText("单据查询！")}));
    messages_.clear();
    // These functions open in spite of the restriction, as does btn_Menu3_Right4 after them; the
    // order of the clicks is the order expected in shownDialogs_.
    for (const char* free : {"btn_Bqjl", "btn_Rjbz", "btn_Menu6_Btn9"})
        click(free);
    click("btn_Menu3_Right4");
    EXPECT_TRUE(messages_.shown().isEmpty());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join("\n").toStdString();
    EXPECT_EQ(shownDialogs_, (QStringList{"TF_Bqjl", "TF_Rjbz", "TF_Xtwh", "TF_Skin"}));
}

TEST_F(MainFormTest, OneStockQueryBehindManyButtonsAndThePreparationsBeforeShowing) {
    addForm("TF_Kccx");
    addForm("TF_WlzwGhs");
    addForm("TF_Cgjh");
    click("img_Menu1_Cangku");
    click("btn_Menu3_Btn5");
    click("btn_Menu4_Btn5");
    // Three buttons on different panels lead to one and the same form, so its single counter
    // reaches 3.
    EXPECT_EQ(madeForm("TF_Kccx")->shown, 3);

    click("btn_Menu1_Btn3");
    EXPECT_EQ(madeForm("TF_WlzwGhs")->windowTitle(), "往来账务(供货商)");

    std::vector<QString> handOverWhenShown;
    // The value is noted at the moment of showing, because it has to be in place before the form
    // opens. The "XS0001" left from earlier must have become "0" by then.
    onModal = [&](QDialog&) { handOverWhenShown.push_back(business::session().handOverValue); };
    business::session().handOverValue = "XS0001";
    click("btn_Menu1_Btn1");
    EXPECT_EQ(handOverWhenShown, std::vector<QString>{"0"});
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(MainFormTest, CancelledChangeOfOperatorKeepsThePreviousOperatorAndRefreshesThePanes) {
    addRole("100002", "1", "1");
    addOperator("100002", "clerk", "100002");
    QString tagWhileOpen;
    onModal = [&](QDialog& dialog) {
        // Read while the login is open, since the tag is taken away again when the change of
        // operator is over.
        tagWhileOpen = business::session().pickerCaller;
        auto& login = static_cast<shell::TF_Login&>(dialog);
        login.comAdmin->setCurrentText("clerk");
        login.btnCancel->click();
    };
    click("btn_Hbgl");
    EXPECT_EQ(tagWhileOpen, "hb");
    EXPECT_TRUE(business::session().pickerCaller.isEmpty());
    EXPECT_FALSE(shell::terminationRequested());
    EXPECT_EQ(business::session().a_name, "admin");
    EXPECT_EQ(form->RzStatusPane_Admin->text(), "操作员：admin");
    // Also checked after a cancel: the panes are written anew either way and must still name the
    // previous operator.
    EXPECT_EQ(form->RzStatusPane_Rj->text(), "当前帐套:Brenmoor");

    onModal = [&](QDialog& dialog) {
        auto& login = static_cast<shell::TF_Login&>(dialog);
        login.comAdmin->setCurrentText("clerk");
        login.btnOK->click();
    };
    click("btn_Hbgl");
    EXPECT_EQ(form->RzStatusPane_Admin->text(), "操作员：clerk");
    // One row for two openings of the login: the cancelled one leaves none.
    EXPECT_EQ(logRows("登录系统"), 1);
}

TEST_F(MainFormTest, SettingsSwapTheButtonsOfAPanelAtEachShowing) {
    setSetting("cs_sprk", "0");
    // The buttons are swapped when a panel is shown, not when the setting changes, so the panel is
    // shown again after each change.
    form->showPanel(1);
    EXPECT_TRUE(form->control("btn_Menu1_Btn6")->isHidden());
    EXPECT_TRUE(form->control("img_Menu1_Center")->isHidden());
    EXPECT_FALSE(form->control("img_Menu1_Center2")->isHidden());
    setSetting("cs_sprk", "1");
    form->showPanel(1);
    EXPECT_FALSE(form->control("btn_Menu1_Btn6")->isHidden());
    EXPECT_TRUE(form->control("img_Menu1_Center2")->isHidden());

    setSetting("cs_posblur", "0");
    setSetting("cs_scjh", "1");
    form->showPanel(7);
    EXPECT_EQ(form->visiblePanel(), 7);
    // With these two settings one group of buttons and the second centre picture take the place of
    // the other group.
    for (const char* shown : {"btn_Menu7_BtnF", "btn_Menu7_BtnG", "btn_Menu7_BtnH", "img_Menu7_Center2"})
        EXPECT_FALSE(form->control(shown)->isHidden()) << shown;
    for (const char* hidden : {"btn_Menu7_BtnB", "btn_Menu7_BtnD", "btn_Menu7_Btn3", "img_Menu7_Center"})
        EXPECT_TRUE(form->control(hidden)->isHidden()) << hidden;

    form->FormActivate();
    EXPECT_FALSE(form->button("menu9_btn")->isHidden()) << "production planning is on from this activation";
    // Panel 7 was open before; activation goes back to panel 1.
    EXPECT_EQ(form->visiblePanel(), 1);
}

TEST_F(MainFormTest, ExitQuestionDecidesAndYesWritesTheLogRowAndTheBackupOnExit) {
    int backups = 0;
    shell::installBackupRoutine([&] { ++backups; });
    form->show();
    messages_.answer(false);
    pressShortcut(Qt::Key_Escape);
    EXPECT_EQ(messages_.texts(), QStringList{"是否要退出系统？"});
    EXPECT_EQ(messages_.shown().first().title, "信息提醒");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(logRows("退出系统"), 0);
    EXPECT_FALSE(shell::terminationRequested());

    schema::execSQL("delete from jxc_backup");
    // Automatic backup is off and backup on exit is on, so the one backup counted below comes from
    // the exit and not from the timer.
    schema::execSQL("insert into jxc_backup (back_auto, back_sj, back_exit) values (0, 1, 1)");
    business::loadSystemParams();
    messages_.answer(true);
    click("btn_Tcxt");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(logRows("退出系统"), 1);
    EXPECT_EQ(backups, 1);
    EXPECT_TRUE(shell::terminationRequested());
}

TEST_F(MainFormTest, ExitEndsTheProgramAlsoWhenTheLogRowCannotBeWritten) {
    // Makes the log row of the exit fail; closing has to go through all the same, or the user
    // could not leave the program.
    schema::execSQL("drop table jxc_log");
    messages_.answer(true);
    EXPECT_TRUE(form->FormClose());
    EXPECT_TRUE(shell::terminationRequested());
}

TEST_F(MainFormTest, BackupTimerFollowsTheHoursWithinOneToTwentyFour) {
    struct Case {
        QString automatic;
        int hours;
        int expected; // 0: no timer
    };
    // The hours are limited to 24: 30 gives 24 * 3600000 = 86400000 ms. Zero hours gives no timer
    // even with automatic backup on, and two hours count for nothing with it off.
    for (const Case& each :
         QList<Case>{{"1", 2, 2 * 3600000}, {"1", 0, 0}, {"1", 30, 24 * 3600000}, {"0", 2, 0}}) {
        business::SystemParams params;
        params.back_auto = each.automatic;
        params.back_sj = each.hours;
        EXPECT_EQ(shell::backupIntervalMs(params), each.expected) << each.hours;
    }
    schema::execSQL("delete from jxc_backup");
    schema::execSQL("insert into jxc_backup (back_auto, back_sj, back_exit) values (1, 2, 0)");
    // No loadSystemParams() is needed here: the activation itself picks up the new row, and two
    // hours become 7200000 ms.
    form->FormActivate();
    EXPECT_TRUE(form->TimerBackUp->isActive());
    EXPECT_EQ(form->TimerBackUp->interval(), 7200000);
    // Switching automatic backup off here leaves a running timer to the backup settings form.
    schema::execSQL("update jxc_backup set back_auto = 0");
    form->FormActivate();
    EXPECT_TRUE(form->TimerBackUp->isActive());

    int backups = 0;
    shell::installBackupRoutine([&] { ++backups; });
    // The tick makes its backup although back_auto is 0 by now; the switch decides on starting the
    // timer, not on what a tick does.
    form->TimerBackUpTimer();
    EXPECT_EQ(backups, 1);
}

TEST_F(MainFormTest, TheTimerTickAndTheExitWriteABackupOfTheDatabaseInUseOnEitherEngine) {
    const QString folder = path("backups");
    ASSERT_TRUE(QDir().mkpath(folder));
    schema::execSQL("delete from jxc_backup");
    schema::execSQL(
        {"insert into jxc_backup (back_auto, back_sj, back_days, back_path, back_exit) values (1, 1, "
         "0, ?, 1)",
         {folder}});
    business::loadSystemParams();
    // A row written after the set-up. Finding it in the copy shows that the backup holds the
    // current data of the database in use.
    schema::execSQL("insert into jxc_goods (g_sn, g_name) values ('20000001', 'in the backup')");
    const auto backupHoldsTheGoods = [&] {
        const QStringList files = QDir(folder).entryList({"*.DAT"}, QDir::Files);
        // More than one file fails as well, so each event must write exactly one backup.
        if (files.size() != 1) return false;
        db::Connection copy;
        copy.open(folder + "/" + files.first(), QString());
        const bool holds =
            copy.select("select count(*) from jxc_goods where g_sn = '20000001'").value(0).toInt() == 1;
        // Closed before the file is removed, since some systems do not delete a file that is still
        // open.
        copy.close();
        // Removed so that the next call can find only the backup made by the exit.
        QFile::remove(folder + "/" + files.first());
        return holds;
    };
    form->TimerBackUpTimer();
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("; ").toStdString();
    EXPECT_TRUE(backupHoldsTheGoods());
    messages_.answer(true);
    EXPECT_TRUE(form->FormClose());
    EXPECT_TRUE(backupHoldsTheGoods());
}

TEST_F(MainFormTest, StartTimerShowsTheTipAndTheRemindersAsTheirSwitchesSay) {
    addForm("TF_Mryt");
    addForm("TF_Sjtx");
    struct Case {
        QString tip, reminders;
        QStringList shown;
    };
    // The two switches work in opposite directions: t_mryt 1 shows the tip, while t_sjtx 1 keeps
    // the reminders away. So "1", "0" opens both forms and "0", "1" opens neither.
    for (const Case& each :
         QList<Case>{{"1", "0", {"TF_Mryt", "TF_Sjtx"}}, {"0", "1", {}}, {"0", "0", {"TF_Sjtx"}}}) {
        schema::execSQL({"update jxc_txdisp set t_mryt = ?, t_sjtx = ?", {each.tip, each.reminders}});
        shownDialogs_.clear();
        // Started first, so that the inactive timer found after the tick shows that the tick stops
        // it and runs once per start.
        form->Timer1->start(200);
        form->Timer1Timer();
        EXPECT_FALSE(form->Timer1->isActive());
        EXPECT_EQ(shownDialogs_, each.shown) << each.tip.toStdString() << each.reminders.toStdString();
    }
}

TEST_F(MainFormTest, F2LocksTheScreenAndTheTillMenuHoldsItsFunctions) {
    pressShortcut(Qt::Key_F2);
    EXPECT_EQ(shownDialogs_, QStringList{"TF_Xtsd"});

    QAction* journal = form->PopupMenu_Pos->findChild<QAction*>("PopupMenu_Pos_T");
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->text(), "POS销售流水账(&T)");
    journal->trigger();
    // A menu entry is named in the message by its label from the function table, where a button is
    // named by the caption it shows.
    EXPECT_EQ(messages_.texts(),
              QStringList{ui::missingFunctionMessage(shell::mainButton("PopupMenu_Pos_T")->label)});
    EXPECT_FALSE(form->PopupMenu_Pos->findChild<QAction*>("PopupMenu_Pos_W")->isVisible());
}

} // namespace
