/*
 * Tests the production queue, in which sales and purchases share one order while each of the two
 * queue forms shows its own kind. Documents enter the queue when they are checked, and the tests
 * then move, cancel, restore, annotate and print them through the form's handlers. Results are
 * read from the grid, from the tables and from the log, since a change can be right in the table
 * and still invisible in a list. Answers and dialog scripts must be set up before the handler that
 * needs them.
 */
#include "outsourcing/queue.h"
#include "outsourcing/queueform.h"
#include "plantesting.h"

#include "business/refusal.h"
#include "outsourcing/plancx.h"
#include "platform/report/preview.h"

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

using outsourcing::QueueFilter;
using outsourcing::QueueForm;
using outsourcing_testing::PlanningTest;

class QueueTest : public PlanningTest {
protected:
    static QueueFilter thisMonth() {
        QueueFilter f;
        f.begin = QDate::currentDate().addDays(-1);
        f.end = QDate::currentDate();
        return f;
    }
    QueueForm& form(const char* name) { return *ui::FormRegistry::instance().formAs<QueueForm>(name); }
    // Reads the grid the way listed() reads a statement, one string per shown row with the columns
    // joined by a bar. It therefore reflects what the form has loaded, not what the table holds at
    // the moment.
    QStringList shown(QueueForm& f, int index, const QString& columns) {
        const forms::QueryForm::View& v = f.view(index);
        QStringList out;
        for (int position = 0; position < v.grid->shownRowCount(); ++position) {
            QStringList values;
            for (const QString& name : columns.split(','))
                values << v.grid->value(v.grid->shownRow(position), name.trimmed()).toString();
            out << values.join('|');
        }
        return out;
    }
    // Stops at the first row with the number, so a document of several lines gets its first line
    // focused.
    void focus(QueueForm& f, int index, const QString& number) {
        ui::Grid* grid = f.view(index).grid;
        for (int row = 0; row < grid->shownRowCount(); ++row)
            if (grid->value(row, "gl_djh").toString() == number) {
                grid->setFocusedRow(row);
                return;
            }
        // FAIL leaves this helper but not the calling test, which goes on with the focus it had
        // before.
        FAIL() << "not listed: " << number.toStdString();
    }
    // Changes the role's stored rights, so it is called before the form is activated and sets up
    // its links and buttons.
    void withoutQueueRight() { exec("update jxc_role set scjh='1111' where r_sn='100001'"); }
};

TEST_F(QueueTest, OutstandingIsOrderedLessReceivedAndCancelledOnBothTabs) {
    buy("CJ1", 10);
    // Of 10 ordered, 4 are received and 2 cancelled, which leaves 10 - 4 - 2 = 4 outstanding.
    exec("update jxc_jhsp set jh_rksl=4, jh_qxsl=2 where j_sn='CJ1'");
    const auto& side = outsourcing::purchaseQueue();
    EXPECT_EQ(listed(outsourcing::openQueueLines(side, thisMonth()), "gl_djh, wjh"), QStringList{"CJ1|4"});
    // The flag alone moves the purchase to the history. Its outstanding 4 stays as it was, so
    // history does not imply that nothing is due.
    exec("update jxc_planpd set plan_flag=1");
    EXPECT_EQ(listed(outsourcing::historyQueueLines(side, thisMonth()), "gl_djh, wjh, jh_qxsl"),
              QStringList{"CJ1|4|2"});
    // The totals carry ordered, received, cancelled and outstanding quantities in that order: 10,
    // 4, 2 and 4.
    EXPECT_EQ(
        listed(outsourcing::historyQueueTotals(side, thisMonth()), "ghs_name, g_sn, lssl, cksl, qxsl, wjh"),
        QStringList{"加工厂|M1|10|4|2|4"});
    // A purchase that has come in in full is history without any action; the sales form never lists it.
    exec("update jxc_planpd set plan_flag=0");
    // 8 received and 2 cancelled make up the 10 ordered, so the line is done although the flag is
    // back at 0.
    exec("update jxc_jhsp set jh_rksl=8");
    EXPECT_TRUE(listed(outsourcing::openQueueLines(side, thisMonth()), "gl_djh").isEmpty());
    EXPECT_EQ(listed(outsourcing::historyQueueLines(side, thisMonth()), "gl_djh"), QStringList{"CJ1"});
    EXPECT_TRUE(
        listed(outsourcing::historyQueueLines(outsourcing::salesQueue(), thisMonth()), "gl_djh").isEmpty());
}

TEST_F(QueueTest, AMoveSwapsWithTheNeighbourInTheWholeQueue) {
    // The calls fix the queue as XS1, CJ1, XS2. The purchase in the middle is what the sales form
    // cannot show.
    sell("XS1", 1);
    buy("CJ1", 5);
    sell("XS2", 1);
    QueueForm& f = form("TF_Xspd");
    f.runActivation();
    EXPECT_EQ(shown(f, QueueForm::Open, "gl_djh"), (QStringList{"XS1", "XS2"}));
    // XS2's neighbour is the purchase: the swap shows no change here.
    focus(f, QueueForm::Open, "XS2");
    f.cxGridCellClick("plan_up");
    EXPECT_EQ(shown(f, QueueForm::Open, "gl_djh"), (QStringList{"XS1", "XS2"}));
    // The stored order has to be read here, as it is the one place where the first move can be
    // seen: XS2 has passed CJ1.
    EXPECT_EQ(rowsOf("select gl_djh from jxc_planpd order by plan_sort"), (QStringList{"XS1", "XS2", "CJ1"}));
    // No row is focused again before this second step. It works because the focus follows the
    // moved document, which now changes places with XS1.
    f.cxGridCellClick("plan_up");
    EXPECT_EQ(shown(f, QueueForm::Open, "gl_djh"), (QStringList{"XS2", "XS1"}));
    EXPECT_EQ(f.view(QueueForm::Open).grid->value(f.view(QueueForm::Open).grid->focusedRow(), "gl_djh"),
              "XS2");
    // The first row does not go further up.
    f.btnUpClick();
    EXPECT_EQ(rowsOf("select gl_djh from jxc_planpd order by plan_sort"), (QStringList{"XS2", "XS1", "CJ1"}));
}

TEST_F(QueueTest, CancellingClosingAndRestoringTheSchedulingOfASale) {
    // One sale with the two lines P and M2 has one row in the queue, so closing a line and taking
    // out the document are different things.
    sell("XS1", 3, "MO-1", {"M2"});
    QueueForm& f = form("TF_Xspd");
    f.runActivation();
    ASSERT_EQ(shown(f, QueueForm::Open, "g_sn"), (QStringList{"P", "M2"}));

    // "取消商品" closes the focused line only.
    f.view(QueueForm::Open).grid->setFocusedRow(1);
    // The handler asks for confirmation, so the answer has to be waiting before it is called.
    messages_.answer(true);
    f.btnCancelGoodsClick();
    EXPECT_EQ(shown(f, QueueForm::Open, "g_sn"), QStringList{"P"});
    // For a single line the log adds the goods code in brackets. The entry for a whole document
    // further down has the document number alone.
    EXPECT_EQ(lastLog(), "取消销售排单商品XS1(M2)");

    // "取消排序" takes the document out and closes every line.
    messages_.answer(true);
    f.btnCancelClick();
    EXPECT_EQ(rowsOf("select plan_flag from jxc_planpd"), QStringList{"1"});
    // M2 was closed before and P is closed now, so both lines carry the mark while the queue row
    // holds the flag for the document.
    EXPECT_EQ(rowsOf("select ls_dhbz from jxc_lsxssp order by id"), (QStringList{"1", "1"}));
    EXPECT_EQ(lastLog(), "取消销售排单XS1");

    f.cxTab->setCurrentIndex(1);
    EXPECT_EQ(shown(f, QueueForm::HistoryDetail, "g_sn"), (QStringList{"P", "M2"}));
    // The summary adds lines together and cannot name one document to restore, so the handler
    // refuses there with a message and changes nothing.
    f.chooseView(QueueForm::HistorySummary);
    f.btnRestoreClick();
    EXPECT_EQ(messages_.texts().last(), "恢复排单操作只能在“明细表”进行。");
    f.chooseView(QueueForm::HistoryDetail);
    // A No leaves everything as it is.
    messages_.answer(false);
    f.btnRestoreClick();
    EXPECT_EQ(rowsOf("select plan_flag from jxc_planpd"), QStringList{"1"});
    messages_.answer(true);
    f.btnRestoreClick();
    EXPECT_EQ(rowsOf("select plan_flag from jxc_planpd"), QStringList{"0"});
    // Restoring reopens both lines, including M2, which had been closed by itself before the
    // document was taken out.
    EXPECT_EQ(rowsOf("select ls_dhbz from jxc_lsxssp order by id"), (QStringList{"0", "0"}));
    EXPECT_EQ(lastLog(), "恢复销售排单XS1");
    f.cxTab->setCurrentIndex(0);
    EXPECT_EQ(shown(f, QueueForm::Open, "g_sn"), (QStringList{"P", "M2"}));
}

TEST_F(QueueTest, TheSalesRemarkRenamesTheManufacturingOrderWhereItWasGiven) {
    sell("XS1", 1, "M");
    sell("XS2", 1, "");
    // Each table gets one order with the number M and one with none. The second shows whether a
    // rename reaches rows it should leave alone.
    exec("insert into jxc_scjgdlb (gl_djh, g_sn, jg_sl, jg_zzdh) values ('JG1', 'P', 1, 'M'), ('JG2', 'P', "
         "1, '')");
    exec("insert into jxc_wfjgd (gl_djh, g_sn, wf_sl, wf_zzdh) values ('WF1', 'P', 1, 'M'), ('WF2', 'P', 1, "
         "'')");
    QueueForm& f = form("TF_Xspd");
    f.runActivation();
    // The dialog script captures the arguments of this call by reference. That holds because
    // btnModiClick() runs the dialog before the lambda returns; a script run later would read dead
    // references.
    auto remark = [&](const QString& number, const QString& manufacturingOrder, const QString& note) {
        focus(f, QueueForm::Open, number);
        modals_.onShow("QueueRemarkDialog", [&](QDialog& dialog) {
            auto& d = static_cast<outsourcing::QueueRemarkDialog&>(dialog);
            d.textField("tZzdh")->setText(manufacturingOrder);
            d.textField("tDdbh")->setText("D1");
            d.textField("tNote")->setText(note);
            static_cast<QDateEdit*>(d.field("tDate"))->setDate(QDate(2030, 5, 1));
            d.btnOKClick();
        });
        f.btnModiClick();
    };
    // The input has blanks around the number and half-width brackets in the note. The number is
    // stored trimmed, and the note's brackets become full-width.
    remark("XS1", " M2 ", "加急(周五)");
    EXPECT_EQ(rowsOf("select jg_zzdh from jxc_scjgdlb order by gl_djh"), (QStringList{"M2", ""}));
    EXPECT_EQ(rowsOf("select wf_zzdh from jxc_wfjgd order by gl_djh"), (QStringList{"M2", ""}));
    // The new number must reach the sale, its plan and the production and outside orders together,
    // because each keeps its own copy.
    EXPECT_EQ(text("select ls_fdmc from jxc_lsxsd where gl_djh='XS1'"), "M2");
    EXPECT_EQ(rowsOf("select jg_ddh, jg_ddbh from jxc_plan where gl_djh='XS1'"), QStringList{"M2|D1"});
    EXPECT_EQ(rowsOf("select plan_note, jg_ddbh from jxc_planpd where gl_djh='XS1'"),
              QStringList{"加急（周五）|D1"});
    EXPECT_EQ(text("select t_yjrq from jxc_lsxssp where gl_djh='XS1'"), "2030-05-01");
    EXPECT_EQ(lastLog(), "修改制造单号M为M2，销售单XS1");

    // From an empty number nothing is renamed, not even the orders that carry none.
    remark("XS2", "M9", "");
    EXPECT_EQ(rowsOf("select jg_zzdh from jxc_scjgdlb order by gl_djh"), (QStringList{"M2", ""}));
    EXPECT_EQ(rowsOf("select wf_zzdh from jxc_wfjgd order by gl_djh"), (QStringList{"M2", ""}));
    // The sale itself still takes the new number; it is just the search for other orders that an
    // empty old number prevents.
    EXPECT_EQ(text("select ls_fdmc from jxc_lsxsd where gl_djh='XS2'"), "M9");
}

TEST_F(QueueTest, WithoutTheQueueRightTheLinksHideAndEditingIsRefused) {
    sell("XS1", 1);
    sell("XS2", 1);
    withoutQueueRight();
    QueueForm& f = form("TF_Xspd");
    f.runActivation();
    EXPECT_FALSE(f.view(QueueForm::Open).grid->column("plan_up")->isVisible());
    EXPECT_FALSE(f.btnCancel->isEnabled());
    EXPECT_FALSE(f.btnModi->isEnabled());
    // Comparing the whole snapshot covers the link and the button in one go: neither may leave a
    // trace in the data.
    const QString before = snapshot();
    focus(f, QueueForm::Open, "XS2");
    f.cxGridCellClick("plan_up");
    f.btnCancelGoodsClick();
    EXPECT_EQ(messages_.texts().last(), "您没有权限进行取消商品！");
    EXPECT_EQ(snapshot(), before);
    f.cxTab->setCurrentIndex(1);
    exec("update jxc_planpd set plan_flag=1");
    // Taken after the direct update, so that the comparison measures the restore attempt and not
    // the test's own change.
    const QString cancelled = snapshot();
    // The flag was set behind the form's back, so the list is loaded again to give the restore a
    // row to work on.
    f.search(QueueForm::HistoryDetail);
    f.btnRestoreClick();
    EXPECT_EQ(messages_.texts().last(), "您没有权限进行恢复排单！");
    EXPECT_EQ(snapshot(), cancelled);
    // The queue function checks the right itself, so the refusal does not depend on hidden links
    // or disabled buttons.
    EXPECT_THROW(outsourcing::moveInQueue(1, false), business::Refusal);
}

TEST_F(QueueTest, TheListsAndDocumentsPrintThroughTheShippedTemplates) {
    buy("CJ1", 7);
    sell("XS1", 2, "MO-1");
    sell("XS2", 3, "MO-1");
    exec("update jxc_planpd set plan_note='先做' where gl_djh='CJ1'");
    QDir().mkpath(path("report"));
    // The templates go into the report folder of the test's own directory before the first preview
    // is opened.
    for (const char* name : {"cgpd", "planpd2", "plan"})
        ASSERT_TRUE(QFile::copy(QString(SHIPPED_TEMPLATES "/") + name + ".fr3",
                                path(QString("report/") + name + ".fr3")));
    QStringList printed;
    // Each preview is scripted once.
    auto capture = [&] {
        modals_.onShow("PreviewDialog", [&printed](QDialog& dialog) {
            printed.clear();
            for (const report::PreparedPage& page :
                 static_cast<report::PreviewDialog&>(dialog).prepared().pages)
                for (const report::Element& item : page.items)
                    printed << item.text;
        });
    };
    capture();
    QueueForm& f = form("TF_Cgpd");
    f.runActivation();
    f.btnViewClick();
    EXPECT_TRUE(printed.contains("采购排单")) << printed.join("|").toStdString();
    EXPECT_TRUE(printed.contains("排单备注：先做")) << printed.join("|").toStdString();
    EXPECT_TRUE(printed.contains("M1"));
    // The supplier's own number prints where the purchase form shows it.
    exec("update jxc_jhd set j_sn2='GY-0518' where j_sn='CJ1'");
    // The parameter is changed between previews of the same form without reactivating it, so it
    // must be read at each printing. With "0" even the label has to be missing, hence the search
    // in the joined text; with "1" the complete label and number must be one item.
    for (const char* numbers : {"0", "1"}) {
        business::systemParams().cs_ysdh = numbers;
        capture();
        f.btnViewClick();
        EXPECT_EQ(printed.join("|").contains("原始单号"), QString(numbers) == "1") << numbers;
        EXPECT_EQ(printed.contains("原始单号：GY-0518"), QString(numbers) == "1") << numbers;
    }
    capture();
    // This button prints the list, while btnViewClick() above prints the focused document, so the
    // titles differ.
    f.btn_PrinClick();
    EXPECT_TRUE(printed.contains("进货排单表"));
    EXPECT_TRUE(printed.contains("CJ1"));

    // The plan's document lists every sales line of its manufacturing order.
    auto& plans = *ui::FormRegistry::instance().formAs<outsourcing::TF_PlanCx>("TF_PlanCx");
    plans.runActivation();
    capture();
    // No row is focused first. Both sales belong to MO-1, so whichever is current, the document
    // has to list the two of them.
    plans.btnViewClick();
    EXPECT_TRUE(printed.contains("生产计划单"));
    EXPECT_TRUE(printed.contains("XS1") && printed.contains("XS2")) << printed.join("|").toStdString();
}

} // namespace

namespace {

// "本月" of the plan query and of both queues runs to the month's last day, on every tab.
TEST_F(PlanningTest, TheMonthShortcutOfThePlanAndTheQueuesRunsToTheMonthsEnd) {
    for (const char* name : {"TF_PlanCx", "TF_Cgpd", "TF_Xspd"}) {
        SCOPED_TRACE(name);
        auto* f = ui::FormRegistry::instance().formAs<forms::QueryForm>(name);
        ASSERT_NE(f, nullptr);
        // A fixed day makes the expected dates constant. The 10th lies inside the month, so a
        // period that ended today would be told apart from one that ends on the 28th.
        f->setToday(QDate(2026, 2, 10));
        f->runActivation();
        for (int tab = 0; tab < f->cxTab->count(); ++tab) {
            f->cxTab->setCurrentIndex(tab);
            // A tab can hold several views, so the tab number is not the view's index. The form is
            // asked which view the tab has opened.
            const int index = f->currentView();
            QAction* month = nullptr;
            for (QAction* action : f->view(index).dateMenu->menu()->actions())
                if (action->text() == "本月(&Y)") month = action;
            ASSERT_NE(month, nullptr);
            // Both ends start off different from the expected ones, so the shortcut has to set the
            // first day as well as the last.
            f->setPeriod(index, QDate(2026, 2, 3), QDate(2026, 2, 4));
            month->trigger();
            EXPECT_EQ(f->periodBegin(index), QDate(2026, 2, 1));
            EXPECT_EQ(f->periodEnd(index), QDate(2026, 2, 28));
        }
    }
}

} // namespace
