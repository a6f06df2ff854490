/*
 * Drives the administration windows and the functions behind them against a test database: gifts,
 * branch identity, branch export and reminders. A test fetches a form from the registry, activates
 * it, fills its widgets, calls the click handlers, and then reads the result back through SQL, the
 * grids, the exported workbook or the collected messages. Rows, message texts and prepared answers
 * build up over a test, so the order of the steps inside one is part of what it checks. The goods
 * 10000001 inserted by the fixture is the common ground for the export and reminder tests.
 */
#include "shellfixture.h"

#include "business/session.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "schema/datamodule.h"
#include "shell/adminforms.h"
#include "shell/branch.h"
#include "shell/fdexport.h"
#include "shell/fdsz.h"
#include "shell/gifts.h"
#include "shell/reminders.h"
#include "shell/rowcolour.h"
#include "shell/sjtx.h"
#include "shell/sjtxgl.h"
#include "shell/zpgl2.h"
#include "shell/zpgl2_add.h"

#include "platform/ui/currencyedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

using shell_testing::ShellTest;

// Forms come from the shared registry by name and are not deleted by the tests. The row inserted
// in SetUp is chosen so that the same goods can be found by name, found by its short code and
// counted as low in stock.
class AdministrationTest : public ShellTest {
protected:
    // The base fixture comes first because the insert below needs its database. The forms must be
    // registered before any test looks one up, and the admin login decides the a_name written on
    // movements and which reminders are shown.
    void SetUp() override {
        ShellTest::SetUp();
        shell::registerAdministrationForms();
        logInAs("admin");
        // Stock 2 lies under the minimum of 5, so this goods counts as a stock alarm as soon as it
        // exists. The short code LSD is also used as a search keyword by the reminder test.
        schema::execSQL("insert into jxc_goods (g_sn, g_name, g_jm, g_kc, g_zdkc, g_jy, g_lx) values "
                        "('10000001', '螺丝刀', 'LSD', 2, 5, 0, '原材料')");
    }
    // The name must be the one the form was registered under and Form its class. The pointer is
    // borrowed from the registry, so callers must not delete it.
    template <class Form> Form* form(const char* name) {
        return ui::FormRegistry::instance().formAs<Form>(name);
    }
    // Collects one column as texts in row order, so a comparison with a list checks the order of
    // the rows as well as their content. An empty result gives an empty list.
    QStringList column(const db::ResultSet& rows, int index) {
        QStringList result;
        for (int row = 0; row < rows.recordCount(); ++row)
            result << rows.textAt(row, index);
        return result;
    }
};

// Gifts ------------------------------------------------------------------------------------

TEST_F(AdministrationTest, NewGiftChecksStopAtTheFirstFailure) {
    // An empty refusal stands for an accepted gift.
    struct Case {
        shell::GiftInput gift;
        QString refusal;
    };
    // Z1 is taken beforehand so that the fifth case has a number to collide with.
    schema::execSQL("insert into jxc_zpxx (zp_sn, zp_name, zp_sl, zp_jf) values ('Z1', '杯子', 1, 1)");
    // The order of the checks shows where an input breaks several rules at once: the first row has
    // no number, no name and two negatives, yet only the number is reported, and the third reports
    // the quantity before the points. A name of one blank counts as empty, while 0 is accepted for
    // both numbers.
    const Case cases[] = {
        {{"", "", -1, -1}, "赠品编号必须填写！"},
        {{"Z2", " ", 0, 0}, "赠品名称必须填写！"},
        {{"Z2", "伞", -1, -1}, "赠品数量不能为负数！"},
        {{"Z2", "伞", 0, -1}, "兑换积分不能为负数！"},
        {{"Z1", "伞", 0, 0}, "赠品编号已经存在，请重新输入！"},
        {{"Z2", "伞", 0, 0}, ""},
    };
    for (const Case& each : cases)
        EXPECT_EQ(shell::checkNewGift(each.gift), each.refusal) << each.refusal.toStdString();
}

TEST_F(AdministrationTest, GiftsAreAddedReceivedListedAndOnlyDeletedWithoutMovements) {
    auto* list = form<shell::TF_Zpgl2>("TF_Zpgl2");
    list->runActivation();
    // The handler has to be in place before btn_AddClick, because the dialog runs inside that call
    // and would otherwise have nobody to fill it in. The cast relies on this button opening a
    // TF_Zpgl2_Add.
    onModal = [](QDialog& dialog) {
        auto& add = static_cast<shell::TF_Zpgl2_Add&>(dialog);
        add.tsn->setText("Z1");
        add.tname->setText("杯子");
        add.tsl->setValue(3);
        add.tjf->setValue(100);
        add.btnOK->click();
    };
    list->btn_AddClick();
    // The dialog was given no short code, so BZ was derived from the name 杯子 while saving.
    EXPECT_EQ(schema::getValue({"select zp_jm from jxc_zpxx where zp_sn='Z1'"}), "BZ");
    EXPECT_EQ(schema::getValue({"select zp_sl from jxc_zpxx where zp_sn='Z1'"}), "3");
    EXPECT_EQ(schema::getValue({"select zp_jf from jxc_zpxx where zp_sn='Z1'"}), "100");
    ASSERT_EQ(list->cxGrid1View->shownRowCount(), 1);

    // The focused row tells the receipt which gift it is for.
    list->cxGrid1View->setFocusedRow(0);
    // Receiving reuses the dialog class for adding; the title tells the two uses apart. The
    // quantity typed here is the amount received, not the new stock.
    onModal = [](QDialog& dialog) {
        auto& add = static_cast<shell::TF_Zpgl2_Add&>(dialog);
        EXPECT_EQ(add.windowTitle(), "赠品进货");
        add.tsl->setValue(5);
        add.btnOK->click();
    };
    list->btn_JhClick();
    // The receipt is added to the stock: 3 from the new gift plus 5 received gives 8. It also
    // leaves one movement row in the second grid, under the name of the logged-in operator.
    EXPECT_EQ(schema::getValue({"select zp_sl from jxc_zpxx where zp_sn='Z1'"}), "8");
    ASSERT_EQ(list->cxGrid2View->shownRowCount(), 1);
    EXPECT_EQ(list->cxGrid2View->text(0, "zp_note"), "进货");
    EXPECT_EQ(list->cxGrid2View->text(0, "a_name"), "admin");

    // Z1 now has a movement, so deletion is refused without a question. The list holding just this
    // one text also shows that adding and receiving raised no message.
    list->cxGrid1View->setFocusedRow(0);
    list->btn_DeleClick();
    EXPECT_EQ(messages_.texts(), QStringList{"该赠品已经发生过业务，不能删除！"});

    // Z2 is stored directly, without the dialog and without a movement, so the grid learns of it
    // only through the search that follows.
    shell::addGift({"Z2", "伞", 0, 0});
    list->btnSearch1Click();
    // shownRow turns a position on screen into a row of the data, which is what value and
    // setFocusedRow are given here.
    EXPECT_EQ(list->cxGrid1View->value(list->cxGrid1View->shownRow(0), "zp_sn").toString(),
              "Z2"); // newest first
    // Part of a name is enough: 杯 finds 杯子 and leaves out 伞.
    list->tkey->setText("杯");
    list->btnSearch1Click();
    EXPECT_EQ(list->cxGrid1View->shownRowCount(), 1);
    list->tkey->clear();
    list->btnSearch1Click();
    list->cxGrid1View->setFocusedRow(list->cxGrid1View->shownRow(0));
    // The confirmation is answered in advance, since the question comes up inside the delete
    // click. Z2 is the first row shown, so of the two gifts only Z1 is left.
    messages_.answer(true);
    list->btn_DeleClick();
    EXPECT_EQ(schema::getValue({"select count(*) from jxc_zpxx"}), "1");
}

// Branch identity and export ----------------------------------------------------------------

TEST_F(AdministrationTest, BranchIdentitySavesChangeTheOneRow) {
    auto* fdsz = form<shell::TF_Fdsz>("TF_Fdsz");
    fdsz->runActivation();
    // The database starts with a branch row numbered 100001; the export test relies on the same
    // number.
    EXPECT_EQ(fdsz->tsn->text(), "100001");
    // A blank number is refused after trimming, so this first click stores nothing and yields the
    // first of the three messages.
    fdsz->tsn->setText(" ");
    fdsz->btnOKClick();
    fdsz->tsn->setText("200");
    fdsz->tname->setText("东店");
    fdsz->btnOKClick();
    fdsz->tname->setText("西店");
    fdsz->btnOKClick();
    EXPECT_EQ(messages_.texts(), (QStringList{"分店编号不能为空，请重新输入！", "保存成功！", "保存成功！"}));
    // Two saves must leave one row: the identity is updated in place rather than inserted again.
    // Joining number and name in the next query checks that the second save changed the name to 西店
    // and kept 200.
    EXPECT_EQ(schema::getValue({"select count(*) from jxc_fd"}).toInt(), 1);
    EXPECT_EQ(schema::getValue({"select fd_sn || fd_name from jxc_fd"}), "200西店");
}

TEST_F(AdministrationTest, ExportWorkbookHoldsFiveSheetsAndStoresTheDateOnlyAfterWriting) {
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const QString yesterday = QDate::currentDate().addDays(-1).toString("yyyy-MM-dd");
    schema::execSQL(
        "insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_cbj) values ('10000001', '100001', 4, 2.5)");
    // The two sales have equal lines and differ only in number and date, so nothing but the date
    // can decide which of them is exported.
    for (const auto& [number, date] : {std::pair<QString, QString>{"XS1", today}, {"XS0", yesterday}}) {
        schema::execSQL(
            {"insert into jxc_lsxsd (gl_djh, ls_xsrq, a_name) values (?, ?, 'admin')", {number, date}});
        schema::execSQL({"insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, a_name, ls_zhje) values "
                         "(?, '10000001', 3, 2, 'admin', 6)",
                         {number}});
    }
    // One return dated today gives the fourth sheet its single row under the header.
    schema::execSQL({"insert into jxc_xsthd (gl_djh, th_xsrq, a_name) values ('XT1', ?, 'admin')", {today}});
    schema::execSQL("insert into jxc_xsthsp (gl_djh, g_sn, th_dj, th_sl, a_name, th_zhje) values "
                    "('XT1', '10000001', 3, 1, 'admin', 3)");

    auto* exporter = form<shell::TF_FdExport>("TF_FdExport");
    // The form's period is left as activation sets it; the sales sheet further down shows that it
    // takes in today and leaves out yesterday.
    exporter->runActivation();
    EXPECT_TRUE(exporter->btnOK->isEnabled());
    EXPECT_TRUE(exporter->windowTitle().startsWith("数据导出(分店编号:100001分店名称:"));
    const QString folder = path("out");
    // The folder must exist before the export, as a missing one makes the export fail.
    QDir().mkpath(folder);
    exporter->tpath->setText(folder);
    exporter->btnOKClick();
    EXPECT_EQ(messages_.texts(), QStringList{"备份完成！"});
    EXPECT_EQ(schema::getValue({"select fd_dcrq from jxc_fd"}), today);

    // The file name varies after its fixed beginning, so the file is found by pattern. Exactly one
    // match also means that a single click wrote a single workbook.
    const QStringList files = QDir(folder).entryList({"系统数据库*.xlsx"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString file = QDir(folder).filePath(files.first());
    EXPECT_EQ(sheet::sheetNames(file), (QStringList{"1", "2", "3", "4", "5"}));
    // Sheets are read by an index from 0 although they are named from 1, so index 0 is the sheet
    // called 1.
    const sheet::SheetCells goods = sheet::readSheetCells(file, 0);
    EXPECT_EQ(goods.rowCount(), 3); // header, the reserved goods and the one added
    // Every column of the goods in table order, as the database at hand (file or server) has
    // them; codes stay texts, stock and prices are numbers.
    QVector<QVariant> goodsColumns;
    for (const auto& column : connection().tableColumns("jxc_goods"))
        goodsColumns << QVariant(column.name);
    EXPECT_EQ(goods.row(0), goodsColumns);
    // Positions are looked up by name because the column order follows the database in use. The
    // added goods stands in row 2, after the header in row 0 and the reserved goods in row 1.
    const int code = int(goodsColumns.indexOf(QVariant("g_sn")));
    const int stockColumn = int(goodsColumns.indexOf(QVariant("g_kc")));
    const int name = int(goodsColumns.indexOf(QVariant("g_name")));
    // The type is checked as well as the text: a code such as 10000001 stored as a number would
    // still read the same when turned into a string.
    EXPECT_EQ(goods.value(2, code).typeId(), QMetaType::QString);
    EXPECT_EQ(goods.value(2, code).toString(), "10000001");
    EXPECT_EQ(goods.value(2, name).toString(), "螺丝刀");
    EXPECT_EQ(goods.value(2, stockColumn).typeId(), QMetaType::Double);
    EXPECT_EQ(goods.value(2, stockColumn).toDouble(), 2);
    const sheet::SheetCells stock = sheet::readSheetCells(file, 1);
    EXPECT_EQ(stock.row(0), (QVector<QVariant>{"g_sn", "kc_sl", "kc_cbj"}));
    // The sheet may hold stock rows besides the one added here, so only a lower bound is asserted
    // and the last row is taken as the added one, with its cost price of 2.5.
    ASSERT_GE(stock.rowCount(), 2);
    EXPECT_EQ(stock.value(stock.rowCount() - 1, 2).toDouble(), 2.5);
    const sheet::SheetCells sales = sheet::readSheetCells(file, 2);
    ASSERT_EQ(sales.rowCount(), 2); // today's sale only
    EXPECT_EQ(sales.row(0), (QVector<QVariant>{"gl_djh", "ls_dj", "ls_sl", "a_name", "ls_zhje", "ls_xsrq"}));
    EXPECT_EQ(sales.value(1, 0).toString(), "XS1");
    EXPECT_EQ(sales.value(1, 2).toDouble(), 2); // a number, not text
    EXPECT_EQ(sheet::readSheetCells(file, 3).rowCount(), 2);
    const sheet::SheetCells branch = sheet::readSheetCells(file, 4);
    EXPECT_EQ(branch.value(1, 0).toString(), "100001");

    // A folder that cannot be written stores no export date.
    schema::execSQL("update jxc_fd set fd_dcrq=''");
    // The function is called directly so that its exception reaches the test. The stored date was
    // emptied just before, otherwise the date of the successful export would still be there and
    // hide whether this one wrote anything.
    EXPECT_ANY_THROW(
        shell::exportBranchWorkbook(path("missing/folder"), QDate::currentDate(), QDate::currentDate()));
    EXPECT_EQ(schema::getValue({"select fd_dcrq from jxc_fd"}), "");
}

TEST_F(AdministrationTest, WithoutBranchIdentityNothingCanBeExported) {
    schema::execSQL("delete from jxc_fd");
    auto* exporter = form<shell::TF_FdExport>("TF_FdExport");
    // The refusal comes from activation itself: with no branch row it disables both buttons and
    // reports the reason before anything is clicked.
    exporter->runActivation();
    EXPECT_FALSE(exporter->btnOK->isEnabled());
    EXPECT_FALSE(exporter->btnBrowse->isEnabled());
    EXPECT_EQ(messages_.texts(), QStringList{"分店信息不存在，不能导出！"});
}

// Reminders --------------------------------------------------------------------------------

TEST_F(AdministrationTest, DueRemindersFollowTheirModeAndThePeriod) {
    // The weekdays matter because the weekly reminder names days 1, 3 and 5, which are Monday,
    // Wednesday and Friday.
    const QDate monday(2024, 6, 3), wednesday(2024, 6, 5), tuesday(2024, 6, 4);
    // Stores a reminder as the dialogs do: the mode as a number and its timing as text, whose form
    // depends on the mode. The default target -1 names no single operator, so these reminders
    // appear for the logged-in admin.
    auto add = [](shell::ReminderMode mode, const QString& when, const QString& note,
                  const QString& target = "-1") {
        schema::execSQL(
            {"insert into jxc_tx (g_sn, tx_dx, tx_fs, tx_sj, tx_note, tx_tjsj, a_name, tx_lb) values "
             "('10000001', ?, ?, ?, ?, '2024-01-01', 'admin', 0)",
             {target, int(mode), when, note}});
    };
    // The expected lists below follow this order of insertion, so moving these calls changes the
    // results.
    add(shell::ReminderMode::Weekly, "每周1,3,5", "weekly");
    add(shell::ReminderMode::Monthly, "每月05日", "monthly");
    add(shell::ReminderMode::Once, "2024-06-04", "once");
    add(shell::ReminderMode::Daily, "程序启动时", "daily");
    // This one is due as often as the other daily reminder but is addressed to an operator who is
    // not logged in, so it must not appear in any case.
    add(shell::ReminderMode::Daily, "程序启动时", "gone operator", "999999");

    struct Case {
        QDate from, to, today;
        QString keyword;
        QStringList notes;
    };
    // Tuesday 4 June matches only the dated reminder and the daily one; Wednesday 5 June matches
    // the weekly one through day 3 and the monthly one through day 05. The week ending on 3 June
    // holds no 5th, so the monthly one stays out, while 1 May to 4 June contains 5 May and
    // includes its last day, on which the dated one falls. The keyword LSD matches the goods'
    // short code.
    const Case cases[] = {
        {monday, monday, monday, "", {"weekly", "daily"}},
        {tuesday, tuesday, tuesday, "", {"once", "daily"}},
        {wednesday.addDays(1), wednesday.addDays(1), wednesday.addDays(1), "", {"daily"}},
        {wednesday, wednesday, wednesday, "", {"weekly", "monthly", "daily"}},
        {monday.addDays(-7),
         monday,
         monday,
         "",
         {"weekly", "daily"}}, // a week: every weekly one; once is after the end
        {QDate(2024, 5, 1), QDate(2024, 6, 4), monday, "", {"weekly", "monthly", "once", "daily"}},
        {monday, monday, monday, "nothing", {}},
        {monday, monday, monday, "LSD", {"weekly", "daily"}},
    };
    for (const Case& each : cases) {
        const QStringList& expected = each.notes;
        // Column 8 of the result is the note, so a change to the selected columns of dueReminders
        // has to be followed here.
        EXPECT_EQ(column(shell::dueReminders(each.from, each.to, each.keyword, each.today), 8), expected)
            << each.from.toString().toStdString() << " " << each.keyword.toStdString();
    }
}

TEST_F(AdministrationTest, ReminderDialogsStoreTheModeTextAndTheChangeReloadsIt) {
    auto* add = form<shell::TF_Sjtxgl_Add>("TF_Sjtxgl_Add");
    add->runActivation();
    // Each OK stops at the first thing lacking: first the goods, then, once one is picked, the
    // note. Neither click stores a row, which is why the later query finds just one.
    add->btnOKClick();
    add->showPicker("螺丝");
    add->takePickedGoods();
    add->btnOKClick();
    EXPECT_EQ(messages_.texts(), (QStringList{"提醒商品必须填写！", "提醒内容必须填写！"}));
    add->tnote->setText(" 补货 ");
    // The combo box counts from 0 and the stored mode from 1, so index 2 is saved as 3, the weekly
    // mode.
    add->comTxfs->setCurrentIndex(2);
    add->chk1->setChecked(true);
    add->chk5->setChecked(true);
    add->btnOKClick();
    // The checked days are joined into 每周1,5, the blanks around the note are gone, and the
    // untouched operator box is stored as -1.
    EXPECT_EQ(
        schema::getValue({"select tx_sj || '|' || tx_note || '|' || tx_dx || '|' || tx_fs from jxc_tx"}),
        "每周1,5|补货|-1|3");

    auto* modi = form<shell::TF_Sjtxgl_Modi>("TF_Sjtxgl_Modi");
    // The id must be set before activation, which loads the reminder it names.
    modi->reminderId = schema::getValue({"select id from jxc_tx"});
    modi->runActivation();
    EXPECT_EQ(modi->tname->text(), "螺丝刀");
    EXPECT_EQ(modi->comTxfs->currentIndex(), 2);
    // The stored text is parsed back into check boxes: of 每周1,5 day 5 is set again and day 3 stays
    // clear.
    EXPECT_TRUE(modi->chk5->isChecked());
    EXPECT_FALSE(modi->chk3->isChecked());
    modi->comTxfs->setCurrentIndex(3);
    // Index 4 is the fifth day of the month, written with two digits as 05. Saving replaces the
    // weekly text entirely, and operator index 1 stores the number 100001 instead of -1.
    modi->comYue->setCurrentIndex(4);
    modi->comAdmin->setCurrentIndex(1);
    modi->btnOKClick();
    EXPECT_EQ(schema::getValue({"select tx_sj || '|' || tx_dx from jxc_tx"}), "每月05日|100001");
    // Activating the same form again reloads it from the database, so the values checked next come
    // from the stored row.
    modi->runActivation();
    EXPECT_EQ(modi->comYue->currentText(), "05");
    EXPECT_EQ(modi->comAdmin->currentText(), "admin");
}

TEST_F(AdministrationTest, ReminderWindowTabsCountersAndStartFlag) {
    auto* window = form<shell::TF_Sjtx>("TF_Sjtx");
    // The fixture's goods is low in stock and would raise the stock counter, so it goes before the
    // first activation to get a window with nothing to report.
    schema::execSQL("delete from jxc_goods where g_sn='10000001'");
    window->runActivation();
    // With every counter at zero the window opens on the goods events tab.
    EXPECT_EQ(window->pageControl->currentIndex(), int(shell::TF_Sjtx::GoodsEvents));
    for (QLabel* counter : window->lblCounts)
        EXPECT_EQ(counter->text(), "0 条");
    EXPECT_FALSE(window->pageControl->isTabVisible(shell::TF_Sjtx::Materials));

    // A goods below its minimum stock, and a customer whose latest ledger row is open.
    schema::execSQL("insert into jxc_goods (g_sn, g_name, g_jm, g_kc, g_zdkc, g_jy) values "
                    "('10000001', '螺丝刀', 'LSD', 2, 5, 0)");
    // The ledger rows need an existing customer and employee, taken here from the data the
    // database starts with. The assertions stop the test if there are none, as the later counts
    // would then mean nothing.
    const QString customer = schema::getValue({"select kh_sn from jxc_khxx order by id limit 1"});
    const QString employee = schema::getValue({"select u_sn from jxc_user order by id limit 1"});
    ASSERT_FALSE(customer.isEmpty());
    ASSERT_FALSE(employee.isEmpty());
    // The older row has balance 0 and the newer one 30. Only the newest row per customer may
    // count, so the result is one reminder showing 30.
    for (const auto& [date, balance] : {std::pair<QString, double>{"2024-01-01", 0}, {"2024-02-01", 30}})
        schema::execSQL(
            {"insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_ljje, u_sn, gl_djh) values ('kh', ?, ?, ?, ?, "
             "'XS9')",
             {customer, date, balance, employee}});
    window->runActivation();
    EXPECT_EQ(window->lblCounts[shell::TF_Sjtx::StockAlarm]->text(), "1 条");
    EXPECT_EQ(window->lblCounts[shell::TF_Sjtx::Receivables]->text(), "1 条");
    // Stock alarm and receivables both have one entry, and the window opens on the receivables.
    EXPECT_EQ(window->pageControl->currentIndex(), int(shell::TF_Sjtx::Receivables));
    EXPECT_EQ(window->gridReceivables->text(0, "k_ljje"), "30");

    // A zero latest balance is no reminder, even after an open one.
    schema::execSQL(
        {"insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_ljje, u_sn) values ('kh', ?, '2024-03-01', 0, ?)",
         {customer, employee}});
    // Runs the query of this one tab again, without a new activation. The row of 1 March with
    // balance 0 is now the latest and replaces the 30 of February.
    window->runQuery(shell::TF_Sjtx::Receivables);
    EXPECT_EQ(window->lblCounts[shell::TF_Sjtx::Receivables]->text(), "0 条");

    // One warehouse holds its own stock against the minimum.
    schema::execSQL("insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values ('10000001', '100002', 9)");
    // The warehouse is looked up by name, with position 2 as the fallback when the list does not
    // hold it. Changing the selection reruns the query by itself, since nothing else is called
    // before the counter is read.
    window->comCk->setCurrentIndex(window->comCk->findText("次仓库") >= 0 ? window->comCk->findText("次仓库")
                                                                          : 2);
    // The warehouse has 9 against the minimum of 5 and raises no alarm, although the goods' own
    // total is still 2.
    EXPECT_EQ(window->lblCounts[shell::TF_Sjtx::StockAlarm]->text(), "0 条");

    window->chkTc->setChecked(true);
    // The check box is written to the database when the window closes, so the query has to come
    // after closeForm.
    window->closeForm();
    EXPECT_EQ(schema::getValue({"select t_sjtx from jxc_txdisp"}), "1");
}

TEST_F(AdministrationTest, MaterialShortageAndOpenPurchaseLines) {
    schema::execSQL("update jxc_xtcs set cs_scjh=1");
    // The warehouse holds 3 of the material, which is set against the need of 10 below.
    schema::execSQL("insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values ('10000001', '100001', 3)");
    // XS1 has 5 sold and 0 in ls_cksl, so it is still open. XS2 below has 5 of 5 and is finished,
    // so its planned 50 must not be added to the need.
    schema::execSQL(
        "insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_cksl, ls_dhbz) values ('XS1', 'P1', 5, 0, 0)");
    schema::execSQL(
        "insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_cksl, ls_dhbz) values ('XS2', 'P1', 5, 5, 0)");
    schema::execSQL(
        "insert into jxc_planpl (gl_djh, g_sn, pl_gsn, pl_zsl, ck_sn) values ('XS1', 'P1', '10000001', 10, "
        "'100001')");
    schema::execSQL(
        "insert into jxc_planpl (gl_djh, g_sn, pl_gsn, pl_zsl, ck_sn) values ('XS2', 'P1', '10000001', 50, "
        "'100001')");
    // Here -1 stands for all warehouses and the empty text for no keyword. The need in column 7 is
    // 10 from XS1 alone, and the shortage in column 8 is 10 less the stock of 3, which is 7.
    const db::ResultSet shortage = shell::materialShortage("-1", "");
    ASSERT_EQ(shortage.recordCount(), 1);
    EXPECT_EQ(shortage.textAt(0, 7), "10");
    EXPECT_EQ(shortage.textAt(0, 8), "7");
    EXPECT_EQ(shell::materialShortage("100002", "").recordCount(), 0);

    schema::execSQL("insert into jxc_jhd (j_sn, ck_sn, j_jhrq) values ('JH1', '100001', '2024-01-01')");
    // Of 10 ordered 4 have arrived, so 6 are open, as column 7 shows. The second line has 3 of 3
    // and drops out of the list.
    schema::execSQL("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_rksl) values ('JH1', '10000001', 10, 4)");
    schema::execSQL("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_rksl) values ('JH1', '10000001', 3, 3)");
    const db::ResultSet lines = shell::openPurchaseLines("100001", "螺丝");
    ASSERT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines.textAt(0, 7), "6");
    EXPECT_EQ(shell::openPurchaseLines("100002", "").recordCount(), 0);
}

TEST_F(AdministrationTest, ReminderTabsDrawNonZeroQuantitiesInRedAndBlue) {
    auto* window = form<shell::TF_Sjtx>("TF_Sjtx");
    // The rows are made by hand and given straight to the grid, so the colours are tested without
    // queries or activation. Each row has one of the two coloured quantities at zero.
    const db::ResultSet materials(
        {{"g_sn", "varchar"}, {"xqsl", "real"}, {"bcsl", "real"}, {"kc_sl", "real"}},
        {{"1", 4.0, 0.0, 1.0}, {"2", 0.0, 3.0, 0.0}});
    window->gridMaterials->setResultSet(materials);
    EXPECT_EQ(shell::shownTextColour(window->gridMaterials, 0, "xqsl"), QColor(Qt::red));
    // An invalid colour means that the cell has none of its own and keeps the grid's normal text
    // colour.
    EXPECT_FALSE(shell::shownTextColour(window->gridMaterials, 0, "bcsl").isValid());
    EXPECT_EQ(shell::shownTextColour(window->gridMaterials, 1, "bcsl"), QColor(Qt::blue));
    EXPECT_FALSE(shell::shownTextColour(window->gridMaterials, 1, "xqsl").isValid());
    // Stock is 1 here and still uncoloured: the rule depends on the column as well as on a value
    // other than zero.
    EXPECT_FALSE(shell::shownTextColour(window->gridMaterials, 0, "kc_sl").isValid());

    const db::ResultSet purchases({{"g_sn", "varchar"}, {"jh_rksl", "real"}, {"wdh", "real"}},
                                  {{"1", 2.0, 3.0}, {"2", 0.0, 0.0}});
    window->gridPurchases->setResultSet(purchases);
    // The same two colours serve this grid in other columns: the received quantity in blue, the
    // open one in red, and a zero without colour.
    EXPECT_EQ(shell::shownTextColour(window->gridPurchases, 0, "jh_rksl"), QColor(Qt::blue));
    EXPECT_EQ(shell::shownTextColour(window->gridPurchases, 0, "wdh"), QColor(Qt::red));
    EXPECT_FALSE(shell::shownTextColour(window->gridPurchases, 1, "wdh").isValid());
}

} // namespace
