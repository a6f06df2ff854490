/*
 * Works the till's main screen the way a cashier does, by scans, function keys, panels and
 * closing, and checks the screen against the stored lines. A scan goes through tbhKeyUp into
 * jxc_lsxssp under billNo(), and the grid and total follow. FormKeyDown sends a key to the open
 * panel or to the sale and returns whether it was used. Parameters are held in memory, so a change
 * made by SQL takes effect after setPoscs or reloadParameters. Printer and display output goes to
 * files that can be read back.
 */
#include "till/posmainform.h"

#include "platform/device/devicesink.h"
#include "platform/os/installsettings.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "till/functionkeys.h"
#include "till/poskey.h"
#include "till/tilldevices.h"
#include "till/tillforms.h"
#include "till/tillparams.h"
#include "tillfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>

namespace {

using till::TF_PosMainForm;

// A001 sells by the piece at 12.50 and by a unit of 12 at 140; S001 is sold by weight at 20 and is
// found by its code 10025. Tests work out their amounts from these prices and the costs 7 and 12.
class PosMainForm : public testing_support::TillTest {
protected:
    // Goods, parameters and device targets are set before the screen is activated, so that its
    // first sale already starts with them.
    void SetUp() override {
        TillTest::SetUp();
        addGoods("A001", "商品A", "6901234567892", 12.50, 7.00, 30);
        addUnit("A001", "箱", "6901234567908", 12, 140.00);
        addGoods("S001", "称重S", "10025", 20.00, 12.00, 40, "公斤");
        setSetting("cs_possk", "1");
        setSetting("cs_fzdw", "1");
        setSetting("cs_posdj", "1");
        exec("update jxc_poscs set pos_tmlx = 1, pos_zlws = 3, pos_jzqz = '24', pos_jsqz = '25', pos_dkqx = "
             "0");
        // Both ports lead to files in the test's own directory, where fileBytes reads them.
        device::DeviceSink::setTarget("LPT1", path("lpt1"));
        device::DeviceSink::setTarget("COM1", path("com1"));
        ui::FormRegistry::instance().clear();
        till::registerTillForms();
        screen = ui::FormRegistry::instance().formAs<TF_PosMainForm>("TF_PosMainForm");
        screen->runActivation();
    }
    void TearDown() override {
        ui::FormRegistry::instance().clear();
        TillTest::TearDown();
    }
    void type(const QString& code) {
        screen->tbh->setText(code);
        screen->tbhKeyUp(Qt::Key_Return);
    }
    // Reads a line from the table, not the grid, so a test sees what was stored. Row 0 is the
    // first line rung up. The column name is put into the text because a name cannot be bound as a
    // parameter.
    QString lineValue(const QString& column, int row = 0) {
        return value(QString("select %1 from jxc_lsxssp where gl_djh = ? order by id limit 1 offset %2")
                         .arg(column)
                         .arg(row),
                     {screen->billNo()});
    }
    int lineCount() {
        return value("select count(*) from jxc_lsxssp where gl_djh = ?", {screen->billNo()}).toInt();
    }
    // A file that was not written gives empty bytes, so a comparison fails without stopping the
    // test.
    QByteArray fileBytes(const QString& name) {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    TF_PosMainForm* screen = nullptr;
};

// One sale grows through the ways of entering goods, so each total builds on the lines before it.
TEST_F(PosMainForm, ASaleRungUpThroughTheEntryBoxAndTheKeys) {
    EXPECT_EQ(screen->gldjh->text().left(2), "XS");
    EXPECT_EQ(screen->pos_Status->text(), "待销售状态");
    EXPECT_EQ(screen->keyCaption("付款结账"), "=");
    EXPECT_TRUE(screen->windowTitle().endsWith("BrenmoorPOS管理系统 2018V2"))
        << screen->windowTitle().toStdString();

    type("6901234567892");
    EXPECT_EQ(screen->totalText(), "12.50");
    EXPECT_EQ(screen->pos_Status->text(), "销售状态");
    EXPECT_FALSE(screen->comCk->isEnabled());
    EXPECT_EQ(lineValue("ls_cbj"), "7");
    type("6901234567892");
    // The same barcode raises the quantity of the existing line: 2 x 7 = 14.
    EXPECT_EQ(lineValue("ls_zcb"), "14");
    screen->tbh->setText("a001");
    // setText does not emit textEdited, so typing is imitated by emitting it; the box must end up
    // in capitals and without the quote.
    emit screen->tbh->textEdited("a0'01");
    EXPECT_EQ(screen->tbh->text(), "A001");
    screen->tbhKeyUp(Qt::Key_Return);
    EXPECT_EQ(lineValue("ls_sl"), "3");
    // The unit's barcode makes a line of its own, priced per unit but counted in pieces: 12 pieces
    // at a cost of 7 are 84.
    type("6901234567908");
    EXPECT_EQ(lineValue("ls_dj", 1), "140");
    EXPECT_EQ(lineValue("ls_zsl", 1), "12");
    EXPECT_EQ(lineValue("ls_cbj", 1), "84");
    // A scale code: 24 starts it, 10025 is the goods, and 01250 is the weight with three decimals.
    // 1.250 x 20 = 25, and the cost is 1.250 x 12 = 15.
    type("24"
         "10025"
         "01250"
         "7");
    EXPECT_EQ(lineValue("ls_zje", 2), "25");
    EXPECT_EQ(lineValue("ls_zcb", 2), "15");
    // 3 x 12.50 + 140 + 25 = 202.50.
    EXPECT_EQ(screen->totalText(), "202.50");
    EXPECT_EQ(screen->cxGrid->shownRowCount(), 3);

    // Discount 0.8 on A through the price/discount key.
    screen->cxGrid->setFocusedRow(0);
    EXPECT_TRUE(screen->FormKeyDown(Qt::Key_F7));
    ASSERT_TRUE(screen->pnlXgdj.isShown());
    EXPECT_EQ(screen->totalText(), "202.50");
    screen->pnlXgdj.tZk->setValue(0.8);
    // With the panel open F5 confirms the change and does not go to the payment. 37.50 x 0.8 = 30,
    // and 30 + 140 + 25 = 195.
    EXPECT_TRUE(screen->FormKeyDown(Qt::Key_F5));
    EXPECT_FALSE(screen->pnlXgdj.isShown());
    EXPECT_EQ(lineValue("ls_zje"), "30");
    EXPECT_EQ(screen->totalText(), "195.00");

    // F6 kicks the drawer on LPT1.
    exec("update jxc_poscs set pos_qxjk = 2");
    // The screen works with the parameters in memory, so they are read again after the SQL.
    till::setPoscs();
    EXPECT_TRUE(screen->FormKeyDown(Qt::Key_F6));
    EXPECT_EQ(fileBytes("lpt1").toHex(' '), QByteArray("1b 70 00 80 80"));
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
}

// A till killed during a sale: its program's row names a process that has ended. The till's
// next start takes the scanned lines over as the sale in progress and says so; the sale goes on
// and is checked out whole. Lines left on an earlier day come back under a number of today.
TEST_F(PosMainForm, TheNextStartTakesOverTheSaleAnEndedTillLeft) {
    type("6901234567892");
    type("6901234567892");
    const QString left = screen->billNo();
    // A program that ends at once gives a real process id that no longer runs. The id has to be
    // read before waitForFinished, since QProcess returns 0 once the process has ended.
    QProcess ended;
    ended.start("true", QStringList());
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 pid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    // This workstation as the program names it: host, machine id and the installation's own id.
    const QString station =
        "/" + QString::fromLatin1(QSysInfo::machineUniqueId()) + "/" + os::InstallSettings::workstationId();
    // The whole name is held to 200 characters by shortening the host, never the ids that tell
    // installations apart: ids of 70 characters leave 130 for the host. qMax keeps the length from
    // going negative, for which left() would return the full host name.
    const QString host = QSysInfo::machineHostName().left(qMax(0, 200 - int(station.size()))) + station;
    exec("insert into jxc_numberowner (ow_key, ow_host, ow_pid, ow_pidstart, ow_start, ow_beat) values "
         "('ended till', ?, ?, '', '2026-01-01 08:00:00', '2026-01-01 08:00:00')",
         {host, pid});
    // The number is now held by the ended program, which is what marks its lines as left behind.
    exec("update jxc_numberhold set hold_owner = 'ended till' where gl_djh = ?", {left});

    // Dropping the forms and activating a new screen plays the part of the restart.
    ui::FormRegistry::instance().clear();
    till::registerTillForms();
    screen = ui::FormRegistry::instance().formAs<TF_PosMainForm>("TF_PosMainForm");
    screen->runActivation();

    EXPECT_EQ(screen->billNo(), left);
    EXPECT_EQ(screen->gldjh->text(), left);
    EXPECT_EQ(screen->cxGrid->shownRowCount(), 1);
    EXPECT_EQ(screen->totalText(), "25.00");
    EXPECT_EQ(messages_.texts(), QStringList{"已恢复上次未保存的单据 " + left});
    // The ended program's row is cleared away and its hold passes to the running one, so the
    // number stays reserved while the sale goes on.
    EXPECT_EQ(value("select count(*) from jxc_numberowner where ow_key = 'ended till'"), "0");
    EXPECT_EQ(
        value("select count(*) from jxc_numberhold where gl_djh = ? and hold_owner <> 'ended till'", {left}),
        "1");
    type("6901234567892");
    // The recovered line is a normal one: another scan raises it from 2 to 3.
    EXPECT_EQ(lineValue("ls_sl"), "3");

    // Yesterday's lines, whose hold went long ago.
    exec("delete from jxc_lsxssp");
    exec("delete from jxc_numberhold");
    // Same form as a real number, with yesterday's date in the middle. With its hold deleted, the
    // line itself is all that shows a sale was left.
    const QString yesterday = "XS" + QDate::currentDate().addDays(-1).toString("yyMMdd") + "10001";
    exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_zje, ls_je, ls_dzl, a_name) values "
         "(?, 'A001', 12.5, 1, 12.5, 12.5, 1, 'admin')",
         {yesterday});
    ui::FormRegistry::instance().clear();
    till::registerTillForms();
    screen = ui::FormRegistry::instance().formAs<TF_PosMainForm>("TF_PosMainForm");
    screen->runActivation();
    EXPECT_TRUE(screen->billNo().startsWith("XS" + QDate::currentDate().toString("yyMMdd")));
    // One row under today's number: the line was moved, not copied.
    EXPECT_EQ(rows("select gl_djh, g_sn from jxc_lsxssp"), screen->billNo() + "/A001");
    EXPECT_EQ(messages_.texts().last(), "已恢复上次未保存的单据 " + screen->billNo());
}

// A till of the same operator that shows the number an ended till's lines stand under does not
// take those lines in: its sale starts past them.
TEST_F(PosMainForm, ANewSaleIsNumberedPastTheLinesAnEndedTillLeft) {
    // The line is put under the very number on the screen, without the screen knowing of it.
    const QString shown = screen->billNo();
    exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_zje, ls_je, ls_dzl, a_name) values "
         "(?, 'A001', 12.5, 1, 12.5, 12.5, 1, 'admin')",
         {shown});
    screen->setInitValue(QString());
    EXPECT_NE(screen->billNo(), shown);
    type("6901234567892");
    // lineCount looks under the new number, so 1 means the scan did not join the old line, which
    // the next check finds untouched.
    EXPECT_EQ(lineCount(), 1);
    EXPECT_EQ(value("select count(*) from jxc_lsxssp where gl_djh = ?", {shown}), "1");
}

TEST_F(PosMainForm, TheDisplayShowsEachTotal) {
    exec("update jxc_poscs set pos_kxjk = 1");
    till::setPoscs();
    // Opening for writing creates or empties the file, and the temporary closes it again at the
    // end of the statement.
    QFile(path("com1")).open(QIODevice::WriteOnly);
    screen->setInitValue(QString());
    EXPECT_EQ(fileBytes("com1").toHex(' '), QByteArray("0c 1b 73 32 1b 51 41 30 2e 30 30 0d"));
    type("6901234567892");
    // The amount goes out as ASCII digits: 30 2e 30 30 was 0.00, and 31 32 2e 35 is 12.5 without a
    // closing zero. The earlier bytes are gone, so each total replaces the one before.
    EXPECT_EQ(fileBytes("com1").toHex(' '), QByteArray("0c 1b 73 32 1b 51 41 31 32 2e 35 0d"));
}

// Keys mean different things depending on lines and open panels. F5 pays for a sale, confirms an
// open panel, and does nothing on an empty sale, though it still counts as used.
TEST_F(PosMainForm, KeysWithoutLinesOrWithPanelsOpenDoOnlyWhatTheyMay) {
    // F5 and "=" on an empty sale do nothing.
    EXPECT_TRUE(screen->FormKeyDown(Qt::Key_F5));
    EXPECT_TRUE(screen->FormKeyDown(Qt::Key_Equal));
    EXPECT_TRUE(messages_.texts().isEmpty());
    EXPECT_TRUE(modals_.shown().isEmpty());
    // A letter is no function key: it goes on to the entry box.
    EXPECT_FALSE(screen->FormKeyDown(Qt::Key_A));

    type("6901234567892");
    screen->cxGrid->setFocusedRow(0);
    EXPECT_TRUE(screen->FormKeyDown(Qt::Key_F4));
    ASSERT_TRUE(screen->pnlYxsp.isShown());
    // Esc only hides the quantity panel.
    EXPECT_TRUE(screen->FormKeyDown(Qt::Key_Escape));
    EXPECT_FALSE(screen->pnlYxsp.isShown());
    EXPECT_TRUE(screen->isVisible() || messages_.texts().isEmpty());

    // A price of 0 is refused and the panel stays; a quantity of -2 becomes 1.
    EXPECT_TRUE(screen->FormKeyDown(Qt::Key_F4));
    screen->pnlYxsp.tDj->setValue(0);
    // A refused price leaves the panel open, so the cashier can correct it without starting again.
    EXPECT_TRUE(screen->FormKeyDown(Qt::Key_Return));
    EXPECT_EQ(messages_.texts(), QStringList{"单价必须大于0，请重新输入！"});
    EXPECT_TRUE(screen->pnlYxsp.isShown());
    screen->pnlYxsp.tDj->setValue(12.5);
    screen->pnlYxsp.tSl->setValue(-2);
    // The boxes correct a value as soon as it is set, before any confirmation; a discount of 1.5
    // likewise falls back to 1, which is full price.
    EXPECT_EQ(screen->pnlYxsp.tSl->value(), 1);
    screen->pnlYxsp.tSl->setValue(4);
    screen->pnlYxsp.tZk->setValue(1.5);
    EXPECT_EQ(screen->pnlYxsp.tZk->value(), 1);
    EXPECT_TRUE(screen->FormKeyDown(Qt::Key_F5));
    EXPECT_EQ(lineValue("ls_sl"), "4");
    // 4 x 12.50 = 50 at discount 1.
    EXPECT_EQ(screen->totalText(), "50.00");

    // The delete key works with the quantity panel open.
    EXPECT_TRUE(screen->FormKeyDown(Qt::Key_F4));
    EXPECT_TRUE(screen->FormKeyDown(Qt::Key_Delete));
    EXPECT_EQ(lineCount(), 0);
    EXPECT_EQ(screen->pos_Status->text(), "待销售状态");
}

TEST_F(PosMainForm, PriceChangesAreRefusedWhereForbiddenAndAGiftIsMarkedWhateverTheSwitch) {
    type("6901234567892");
    type("6901234567892");
    screen->cxGrid->setFocusedRow(0);
    // Switched off after the scans, so the refusal concerns changing a line, not ringing it up.
    setSetting("cs_posdj", "0"); // as a fresh install has it
    screen->tbh->setText("123");
    EXPECT_TRUE(screen->FormKeyDown(Qt::Key_F7));
    EXPECT_FALSE(screen->pnlXgdj.isShown());
    // A refused key leaves what was being typed in the entry box.
    EXPECT_EQ(screen->tbh->text(), "123");
    EXPECT_EQ(messages_.texts(), QStringList({"您不能修改商品单价！"}));
    EXPECT_EQ(lineValue("ls_zje"), "25");

    // "设为赠品" needs lines only: the price becomes 0, the quantity and cost stay.
    EXPECT_TRUE(screen->FormKeyDown(Qt::Key_F12));
    // Still the one earlier message: marking a gift does not look at the price switch.
    EXPECT_EQ(messages_.texts().size(), 1);
    // The price and the amounts drop to 0 while quantity 2 and cost 2 x 7 = 14 stay, so the gift
    // still counts as goods given out.
    EXPECT_EQ(rows("select g_sn, t_zp, ls_dj, ls_sl, ls_zje, ls_je, ls_zhje, ls_taxdj, ls_dhdj, ls_zcb from "
                   "jxc_lsxssp where gl_djh = ?",
                   {screen->billNo()}),
              "A001/(赠品)/0/2/0/0/0/0/0/14");
    EXPECT_EQ(screen->totalText(), "0.00");

    // An empty switch counts as on.
    exec("update jxc_xtcs set cs_posdj = null");
    reloadParameters();
    EXPECT_TRUE(screen->FormKeyDown(Qt::Key_F7));
    EXPECT_TRUE(screen->pnlXgdj.isShown());
}

TEST_F(PosMainForm, DeleteAllAsksAndTheCheckoutKeyOpensThePayment) {
    type("6901234567892");
    type("S001");
    messages_.answer(false);
    // A no leaves both lines, and the same key asks again.
    EXPECT_TRUE(screen->FormKeyDown(Qt::Key_PageDown));
    EXPECT_EQ(lineCount(), 2);
    messages_.answer(true);
    EXPECT_TRUE(screen->FormKeyDown(Qt::Key_PageDown));
    EXPECT_EQ(lineCount(), 0);
    EXPECT_EQ(messages_.texts().last(), "您确定要删除所有信息吗！");

    // The drawer opens before the payment form when set, also when the payment is cancelled.
    exec("update jxc_poscs set pos_qxjk = 2, pos_dkqx = 1");
    till::setPoscs();
    type("6901234567892");
    messages_.clear();
    EXPECT_TRUE(screen->FormKeyDown(Qt::Key_Equal));
    // No handler is registered for the payment, so nothing is saved in it and the line stays.
    EXPECT_EQ(modals_.shown(), QStringList{"TF_Posxs_Fk"});
    EXPECT_EQ(fileBytes("lpt1"), till::drawerCommand());
    EXPECT_EQ(lineCount(), 1);
    // The "=" that started the checkout must not be left in the entry box, where the next scan
    // would be added to it.
    EXPECT_TRUE(screen->tbh->text().isEmpty());
}

// Closing asks up to two questions: what to do with unsaved lines, then whether to leave. The
// second comes when no lines are left.
TEST_F(PosMainForm, ClosingKeepsOrDeletesTheLinesAsAnswered) {
    type("6901234567892");
    // Cancel keeps screen and lines, with no second question.
    messages_.answer(ui::Answer::Cancel);
    screen->close();
    EXPECT_EQ(lineCount(), 1);
    EXPECT_EQ(messages_.texts(), QStringList{"所选商品还未保存，是否保存？"});
    // Yes runs checkout; one that does not complete keeps the lines and the screen.
    messages_.clear();
    messages_.answer(ui::Answer::Yes);
    // The payment is not saved here, so the checkout stays incomplete and the exit question must
    // not follow.
    screen->close();
    EXPECT_EQ(lineCount(), 1);
    EXPECT_FALSE(messages_.texts().contains("是否要退出POS系统？"));
    // No deletes them, then the exit question; No there keeps the screen.
    messages_.clear();
    // Answers are used in the order they were queued: the first for the lines, the second for
    // leaving.
    messages_.answer(ui::Answer::No);
    messages_.answer(false);
    screen->close();
    EXPECT_EQ(lineCount(), 0);
    EXPECT_EQ(messages_.texts(), QStringList({"所选商品还未保存，是否保存？", "是否要退出POS系统？"}));
    EXPECT_EQ(value("select count(*) from jxc_log where log_note = '退出POS系统'"), "0");
    // Yes ends the till with its log row, giving up the number it held.
    ASSERT_NE(value("select count(*) from jxc_numberhold where gl_djh = ?", {screen->billNo()}), "0");
    messages_.answer(true);
    screen->close();
    EXPECT_EQ(value("select count(*) from jxc_log where log_note = '退出POS系统'"), "1");
    EXPECT_EQ(value("select count(*) from jxc_numberhold where gl_djh = ?", {screen->billNo()}), "0");
}

// The refusal has to come before any dialog opens.
TEST_F(PosMainForm, HandOverWhileSellingIsRefused) {
    type("6901234567892");
    screen->btnHbClick();
    EXPECT_EQ(messages_.texts(), QStringList{"系统处于销售状态，不能换班！"});
    EXPECT_TRUE(modals_.shown().isEmpty());
}

TEST_F(PosMainForm, SeveralGoodsFoundAreListedAndThePickedOneAdded) {
    addGoods("A002", "商品A二", "6901234567999", 3.00, 1.00, 5);
    // The text is part of both names, so the till lists the two and adds nothing until one is
    // picked.
    type("商品A");
    EXPECT_FALSE(screen->pnlGoods->isHidden());
    EXPECT_EQ(screen->cxGridGoods->shownRowCount(), 2);
    screen->cxGridGoods->setFocusedRow(1);
    screen->selectGoods();
    EXPECT_TRUE(screen->pnlGoods->isHidden());
    EXPECT_EQ(lineValue("g_sn"), "A002");

    type("NOTHING");
    EXPECT_EQ(messages_.texts(), QStringList{"仓库里没有所查询的商品信息，请重新输入！"});
    // An unknown scale code is refused once.
    messages_.clear();
    // Built like a scale code, but 99999 is no goods. One message means the code is not looked up
    // a second time as an ordinary barcode with a second refusal.
    type("24"
         "99999"
         "01250"
         "7");
    EXPECT_EQ(messages_.texts(), QStringList{"仓库里没有所查询的商品信息，请重新输入！"});
}

TEST_F(PosMainForm, BackInTheEntryBoxTheGoodsListAndLinePanelsGoAndAClickHidesThePicture) {
    // The focus event is sent by hand, so the test does not depend on the window being active.
    auto focusEntryBox = [&] {
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(screen->tbh, &in);
    };
    addGoods("A002", "商品A二", "6901234567999", 3.00, 1.00, 5);
    type("商品A");
    ASSERT_FALSE(screen->pnlGoods->isHidden());
    focusEntryBox();
    EXPECT_TRUE(screen->pnlGoods->isHidden());
    EXPECT_FALSE(screen->cxGrid->isHidden());
    EXPECT_EQ(lineCount(), 0);

    type("6901234567892");
    for (int key : {Qt::Key_F4, Qt::Key_F7}) {
        screen->cxGrid->setFocusedRow(0);
        EXPECT_TRUE(screen->FormKeyDown(key));
        ASSERT_TRUE(screen->pnlYxsp.isShown() || screen->pnlXgdj.isShown());
        // Both panels get new values whichever is open. They differ from the line's 1 and 1, so a
        // panel that saved on hiding would be noticed.
        screen->pnlYxsp.tSl->setValue(5);
        screen->pnlXgdj.tZk->setValue(0.5);
        focusEntryBox();
        EXPECT_FALSE(screen->pnlYxsp.isShown());
        EXPECT_FALSE(screen->pnlXgdj.isShown());
        // Hidden without change.
        EXPECT_EQ(lineValue("ls_sl"), "1");
        EXPECT_EQ(lineValue("ls_dzl"), "1");
    }

    screen->cxGrid->setFocusedRow(0);
    screen->dispPic();
    ASSERT_FALSE(screen->goodsPicture->isHidden());
    // Sent to the picture itself, at a point inside it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5),
                      screen->goodsPicture->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(screen->goodsPicture, &press);
    EXPECT_TRUE(screen->goodsPicture->isHidden());
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
}

TEST_F(PosMainForm, TheCustomerPanelFiltersInMemoryAndTakesTheCustomer) {
    // Added after the first screen started, so that screen does not know this customer.
    exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_tele, kh_forbid) values ('200001', '张三商行', "
         "'ZSSH', "
         "'13900001111', 0)");
    screen->activateWindow();
    // A fresh screen reads the customers at its start.
    ui::FormRegistry::instance().forgetForms();
    screen = ui::FormRegistry::instance().formAs<TF_PosMainForm>("TF_PosMainForm");
    screen->runActivation();
    screen->btnKh->click();
    EXPECT_FALSE(screen->pnlKh->isHidden());
    // The stored short code is ZSSH, so the search takes no account of case.
    screen->tKhSearch->setText("zssh");
    EXPECT_EQ(screen->cxGridKh->shownRowCount(), 1);
    screen->cxGridKh->setFocusedRow(0);
    // While the panel is shown only its keys act.
    EXPECT_FALSE(screen->FormKeyDown(Qt::Key_F6));
    EXPECT_TRUE(screen->FormKeyDown(Qt::Key_F5));
    EXPECT_TRUE(screen->pnlKh->isHidden());
    EXPECT_EQ(screen->customerCode(), "200001");
    EXPECT_EQ(screen->tkh->text(), "张三商行");
}

TEST_F(PosMainForm, ActivationRunsOnceAndNoWarehouseRefusesEveryLookUp) {
    type("6901234567892");
    const QString number = screen->billNo();
    // A repeated activation must not start a new sale, or the line just scanned would be lost from
    // view.
    screen->runActivation();
    EXPECT_EQ(screen->billNo(), number);
    EXPECT_EQ(screen->cxGrid->shownRowCount(), 1);

    exec("delete from jxc_lsxssp");
    exec("delete from jxc_ckxx");
    // Starting a sale without a warehouse already complains; the scan below complains again
    // instead of searching.
    screen->setInitValue(QString());
    EXPECT_EQ(messages_.texts(), QStringList{"请添加仓库信息！"});
    type("6901234567892");
    EXPECT_EQ(messages_.texts(), QStringList({"请添加仓库信息！", "请添加仓库信息！"}));
}

TEST_F(PosMainForm, TheKeyDialogAssignsFreeKeysAndTheScreenFollows) {
    auto* keys = ui::FormRegistry::instance().formAs<till::TF_PosKey>("TF_PosKey");
    keys->runActivation();
    EXPECT_EQ(keys->keyBox("挂单")->text(), "F8");
    EXPECT_FALSE(keys->keyBox("挂单")->isEnabled());
    // Key boxes are locked until this call.
    keys->btnStartClick();
    // Five attempts, three messages: F5, F1 and F8 belong to other functions and are refused by
    // name, while a letter and a digit are dropped silently because they are needed for typing.
    keys->saveValue("挂单", Qt::Key_F5);
    keys->saveValue("挂单", Qt::Key_F1);
    keys->saveValue("修改数量", Qt::Key_F8);
    keys->saveValue("挂单", Qt::Key_A);
    keys->saveValue("挂单", Qt::Key_1);
    EXPECT_EQ(messages_.texts(), QStringList({till::keyTakenMessage("付款结账"),
                                              till::keyTakenMessage("帮助"), till::keyTakenMessage("挂单")}));
    // Insert is free, so it is taken.
    keys->saveValue("修改数量", Qt::Key_Insert);
    EXPECT_EQ(keys->keyBox("修改数量")->text(), "Insert");
    keys->btnSaveClick();
    EXPECT_EQ(screen->keyCaption("修改数量"), "Insert");

    screen->loadKey();
    type("6901234567892");
    screen->cxGrid->setFocusedRow(0);
    // F4 has lost its function and is passed on unused.
    EXPECT_FALSE(screen->FormKeyDown(Qt::Key_F4));
    EXPECT_TRUE(screen->FormKeyDown(Qt::Key_Insert));
    EXPECT_TRUE(screen->pnlYxsp.isShown());
}

} // namespace
