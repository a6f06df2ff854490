#include "till/tillreturn.h"

#include "business/session.h"
#include "platform/db/transaction.h"
#include "platform/db/writelocks.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "returnrace.h"
#include "support/bookscheck.h"
#include "support/heldwritelock.h"
#include "support/secondprogram.h"
#include "till/posmainform.h"
#include "till/posxs_fk.h"
#include "till/posxs_th.h"
#include "tillfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <thread>

#include <iostream>

namespace {

TEST(TillReturnRules, TheRefundIsRoundedUpAfterThePaymentDecimals) {
    struct Case {
        const char* sum;
        const char* decimals;
        double refund;
    };
    for (const Case& c :
         {Case{"12.341", "2", 12.35}, Case{"12.341", "0", 13}, Case{"12.341", "1", 12.4},
          Case{"12.3", "2", 12.3}, Case{"12", "0", 12}, Case{"12.341", "", 12.35}, Case{"0", "2", 0}}) {
        SCOPED_TRACE(std::string(c.sum) + " / " + c.decimals);
        EXPECT_DOUBLE_EQ(till::refundTotal(c.sum, c.decimals), c.refund);
    }
    EXPECT_EQ(till::returnQuantityRefusal(0, 2), "数量必须大于0！");
    EXPECT_EQ(till::returnQuantityRefusal(3, 2), "退货数量不能大于销售数量！");
    EXPECT_EQ(till::returnQuantityRefusal(2, 2), "");
    till::Refund split;
    split.cash = 5;
    split.card = 3.35;
    EXPECT_DOUBLE_EQ(till::refundChange(split, 8), 0.35);
}

// The sale of A, B twice and C, and the return form opened after a supervisor "boss" consented.
class TillReturn : public testing_support::SalesScreenTest {
protected:
    void SetUp() override {
        SalesScreenTest::SetUp();
        sale = sellFourPieces();
        business::session().dialogRef = "boss";
        form = ui::FormRegistry::instance().formAs<till::TF_Posxs_Th>("TF_Posxs_Th");
        form->runActivation();
    }
    void load(const QString& number) {
        form->txsdh->setText(number);
        form->setPosxsd();
    }
    // Selects the line of the goods; false when it is not listed.
    bool select(const QString& goods) {
        for (int row = 0; row < form->cxGrid->shownRowCount(); ++row)
            if (form->cxGrid->value(form->cxGrid->shownRow(row), "g_sn").toString() == goods) {
                form->cxGrid->setFocusedRow(form->cxGrid->shownRow(row));
                return true;
            }
        return false;
    }
    void setQuantity(const QString& goods, double quantity) {
        ASSERT_TRUE(select(goods));
        form->btnSlClick();
        form->tXsl->setValue(quantity);
        form->btnSlOKClick();
    }
    // The split dialog confirmed as it opens (all in cash), or closed with Esc.
    bool refund(bool confirm = true) {
        modals_.onShow("TF_Posxs_Thje", [this, confirm](QDialog& dialog) {
            auto& split = static_cast<till::TF_Posxs_Thje&>(dialog);
            split.runActivation();
            shownTotal = split.posyfje->text();
            if (confirm) split.btnOKClick();
        });
        return form->btnOkClick();
    }
    QString sale;
    QString shownTotal;
    till::TF_Posxs_Th* form = nullptr;
};

// On the cashier's 1366 x 768 screen the lines show every column: the price, both quantities and
// the refund lie in sight, none off to the right.
TEST_F(TillReturn, TheLinesShowEveryColumnOnTheCashiersScreen) {
    load(sale);
    form->show();
    form->fitInto(QRect(0, 0, 1366, 768));
    QCoreApplication::processEvents();
    QTableView* lines = form->cxGrid->view();
    const QHeaderView* header = lines->horizontalHeader();
    for (const char* field : {"th_dj", "th_zhje", "th_sl", "th_zje"}) {
        const ui::GridColumn* column = form->cxGrid->column(field);
        ASSERT_NE(column, nullptr);
        ASSERT_TRUE(column->isVisible()) << field;
    }
    EXPECT_EQ(lines->horizontalScrollBar()->maximum(), 0) << "the lines scroll sideways";
    EXPECT_LE(header->length(), lines->viewport()->width());
    form->hide();
}

TEST_F(TillReturn, OneOfTwoIsRefundedBookedAndTheRestOfferedNextTime) {
    load(sale);
    EXPECT_EQ(form->cxGrid->shownRowCount(), 3);
    for (const char* goods : {"A001", "C001"}) {
        ASSERT_TRUE(select(goods));
        messages_.answer(true);
        form->btnDelClick();
    }
    setQuantity("B001", 1);
    const QString number = form->returnNumber();
    ASSERT_TRUE(refund());
    EXPECT_EQ(shownTotal, "8.00");
    EXPECT_EQ(messages_.texts(), QStringList({"您确定要删除该商品信息吗！", "您确定要删除该商品信息吗！"}));

    EXPECT_EQ(rows("select pos_yfje, pos_sfje, pos_xj, pos_zlje, pos_zffs from jxc_posxsd where gl_djh = ?",
                   {number}),
              "-8/-8/-8/0/1");
    EXPECT_EQ(rows("select g_sn, pos_sl, pos_zje from jxc_posxssp where gl_djh = ?", {number}), "B001/-1/-8");
    EXPECT_EQ(rows("select th_status, th_fdmc, th_sfje from jxc_xsthd where gl_djh = ?", {number}),
              "1/" + sale + "/-8");
    EXPECT_EQ(rows("select kc_sl, kc_zsl from jxc_kcsp where g_sn = 'B001'"), "4/4");
    EXPECT_EQ(rows("select gl_flag, gl_sl, gl_fdmc from jxc_goodslist where gl_djh = ?", {number}),
              "xt/-1/99");
    EXPECT_EQ(value("select sum(xj_je) from jxc_xjyh where gl_djh = ? and xj_kmmc = '现金'", {number}), "-8");
    EXPECT_EQ(value("select count(*) from jxc_log where log_note = ?",
                    {"顾客退货" + number + "，原销售单：" + sale + "，授权柜长：boss"}),
              "1");
    // The form starts the next return at once.
    EXPECT_NE(form->returnNumber(), number);
    EXPECT_FALSE(form->hasLines());

    // Loaded again: one B is left, and two are refused.
    messages_.clear();
    load(sale);
    ASSERT_TRUE(select("B001"));
    EXPECT_DOUBLE_EQ(form->cxGrid->value(form->cxGrid->focusedRow(), "th_zhje").toDouble(), 1);
    EXPECT_DOUBLE_EQ(form->cxGrid->value(form->cxGrid->focusedRow(), "th_zje").toDouble(), 8);
    EXPECT_EQ(form->cxGrid->shownRowCount(), 3);
    setQuantity("B001", 2);
    EXPECT_EQ(messages_.texts(), QStringList{"退货数量不能大于销售数量！"});
    EXPECT_FALSE(form->pnlSl->isHidden());
    form->pressKey(Qt::Key_Escape);
    EXPECT_TRUE(form->pnlSl->isHidden());

    // Esc in the split dialog books nothing and keeps the lines.
    EXPECT_FALSE(refund(false));
    EXPECT_EQ(value("select count(*) from jxc_xsthd"), "1");
    EXPECT_TRUE(form->hasLines());

    // The rest returned: the sale is then returned in full.
    ASSERT_TRUE(refund());
    EXPECT_EQ(shownTotal, "23.85");
    messages_.clear();
    load(sale);
    EXPECT_EQ(messages_.texts(), QStringList{"该销售单已全部退货！"});
    EXPECT_FALSE(form->hasLines());
    EXPECT_EQ(rows("select kc_sl from jxc_kcsp where g_sn in ('A001', 'B001', 'C001') order by g_sn"),
              "10,5,20");
}

// The same four pieces sold at 31.85 with 0.85 rounded off, paid 31.00 in cash; the shipped
// settings book the round-off as a line of the reserved goods.
class TillReturnOfARoundedSale : public TillReturn {
protected:
    void SetUp() override {
        TillReturn::SetUp();
        rounded = screen->billNo();
        type("6900000000011");
        type("6900000000028");
        type("6900000000028");
        type("6900000000035");
        payWith([](till::TF_Posxs_Fk& payment) {
            payment.tmlje->setValue(0.85);
            payment.tfkje->setValue(31);
        });
        form->runActivation();
    }
    QString rounded;
};

TEST_F(TillReturnOfARoundedSale, TheRoundOffGoesBackWithTheFirstReturnSoThatWhatWasPaidIsRefunded) {
    ASSERT_EQ(rows("select ls_sl, ls_zje from jxc_lsxssp where gl_djh = ? and g_sn = '00000000'", {rounded}),
              "0/-0.85");
    load(rounded);
    EXPECT_EQ(form->cxGrid->shownRowCount(), 4);
    // B back, A and C kept by the customer.
    for (const char* goods : {"A001", "C001"}) {
        ASSERT_TRUE(select(goods));
        messages_.answer(true);
        form->btnDelClick();
    }
    const QString first = form->returnNumber();
    ASSERT_TRUE(refund());
    EXPECT_EQ(shownTotal, "15.15");
    EXPECT_EQ(rows("select pos_yfje, pos_sfje, pos_xj, pos_zlje from jxc_posxsd where gl_djh = ?", {first}),
              "-15.15/-15.15/-15.15/0");
    EXPECT_EQ(rows("select g_sn, pos_sl, pos_zje from jxc_posxssp where gl_djh = ? order by id", {first}),
              "B001/-2/-16,00000000/0/0.85");
    EXPECT_EQ(rows("select th_yfje, th_sfje, th_status, th_fdmc from jxc_xsthd where gl_djh = ?", {first}),
              "-15.15/-15.15/1/" + rounded);
    EXPECT_EQ(value("select sum(xj_je) from jxc_xjyh where gl_djh = ?", {first}), "-15.15");

    // The rest: A and C, without the round-off a second time.
    load(rounded);
    EXPECT_EQ(rows("select g_sn, th_sl, th_zje from jxc_xsthsp where gl_djh = ? order by id",
                   {form->returnNumber()}),
              "A001/1/12.5,C001/1/3.35");
    const QString second = form->returnNumber();
    ASSERT_TRUE(refund());
    EXPECT_EQ(shownTotal, "15.85");
    EXPECT_EQ(rows("select th_yfje, th_sfje from jxc_xsthd where gl_djh = ?", {second}), "-15.85/-15.85");
    EXPECT_EQ(value("select sum(xj_je) from jxc_xjyh where gl_djh in (?, ?)", {first, second}), "-31");
}

// A sale of A and a D of 0.30 at 12.80 with 0.80 rounded off, paid 12.00 in cash.
class TillReturnOfACheapGoods : public TillReturn {
protected:
    void SetUp() override {
        TillReturn::SetUp();
        addGoods("D001", "商品D", "6900000000042", 0.30, 0.10, 10);
        rounded = screen->billNo();
        type("6900000000011");
        type("6900000000042");
        payWith([](till::TF_Posxs_Fk& payment) {
            payment.tmlje->setValue(0.80);
            payment.tfkje->setValue(12);
        });
        form->runActivation();
    }
    QString rounded;
};

TEST_F(TillReturnOfACheapGoods, AReturnWorthLessThanTheRoundOffGivesBackNoMoreThanItIsWorth) {
    ASSERT_EQ(value("select ls_zje from jxc_lsxssp where gl_djh = ? and g_sn = '00000000'", {rounded}),
              "-0.8");
    // Loaded whole, the return carries the whole round-off; with D alone kept, worth 0.30, only 0.30
    // of it goes back and nothing is refunded.
    load(rounded);
    EXPECT_EQ(
        value("select th_zje from jxc_xsthsp where gl_djh = ? and g_sn = '00000000'", {form->returnNumber()}),
        "-0.8");
    ASSERT_TRUE(select("A001"));
    messages_.answer(true);
    form->btnDelClick();
    const QString first = form->returnNumber();
    ASSERT_TRUE(refund());
    EXPECT_EQ(shownTotal, "0.00");
    EXPECT_EQ(rows("select g_sn, pos_zje from jxc_posxssp where gl_djh = ? order by id", {first}),
              "D001/-0.3,00000000/0.3");
    EXPECT_EQ(rows("select th_sfje from jxc_xsthd where gl_djh = ?", {first}), "0");

    // Then A: the other 0.50 of the round-off, so the two refunds are what was paid.
    load(rounded);
    const QString second = form->returnNumber();
    ASSERT_TRUE(refund());
    EXPECT_EQ(shownTotal, "12.00");
    EXPECT_EQ(rows("select g_sn, pos_zje from jxc_posxssp where gl_djh = ? order by id", {second}),
              "A001/-12.5,00000000/0.5");
    EXPECT_EQ(value("select sum(xj_je) from jxc_xjyh where gl_djh in (?, ?)", {first, second}), "-12");
    EXPECT_EQ(
        value("select sum(pos_yfje) from jxc_posxsd where gl_djh in (?, ?, ?)", {rounded, first, second}),
        "0");
}

// Two tills take return numbers at the same moment, step after step: each return is booked
// under a number of its own, with its own till's lines only.
TEST_F(TillReturn, TwoTillsReturningAtTheSameMomentBookEachReturnUnderANumberOfItsOwn) {
    const int steps = 20;
    QTemporaryDir meeting;
    testing_support::SecondProgramAtWork secondTill("returns",
                                                    {meeting.path(), sale, QString::number(steps)});
    const QStringList mine = till_testing::returnInStep(meeting.path(), "first", "second", sale, steps);
    const testing_support::SecondProgramRun other = secondTill.finish();
    ASSERT_FALSE(other.answer.startsWith("error")) << other.answer.toStdString();
    const QStringList theirs = other.answer.split(',');
    ASSERT_EQ(theirs.size(), mine.size());
    QSet<QString> numbers;
    int moved = 0;
    for (const QString& document : mine + theirs) {
        const QStringList proposedBooked = document.split(' ');
        numbers.insert(proposedBooked.at(1));
        moved += proposedBooked.at(0) != proposedBooked.at(1);
    }
    // Returns, cash-in and cash-out records: each under a number of its own.
    EXPECT_EQ(numbers.size(), 2 * 3 * steps);
    // The two proposed the same number at the same moment: one of them moved on.
    EXPECT_GT(moved, 0);
    std::cout << "[ figures  ] " << 2 * steps << " returns and " << 4 * steps
              << " cash records at two tills, " << moved << " booked under another number than proposed, "
              << 2 * 3 * steps - numbers.size() << " numbers given twice\n";
    EXPECT_EQ(value("select count(*) from jxc_xsthd where th_fdmc = ?", {sale}), QString::number(2 * steps));
    EXPECT_EQ(
        value("select count(*) from (select gl_djh from jxc_xsthd group by gl_djh having count(*) > 1) d"),
        "0");
    EXPECT_EQ(
        value("select count(*) from (select gl_djh from jxc_posxsd group by gl_djh having count(*) > 1) d"),
        "0");
    EXPECT_EQ(
        value("select count(*) from (select gl_djh from jxc_xsthsp group by gl_djh having count(*) > 1 or "
              "count(distinct a_name) > 1) d"),
        "0");
    EXPECT_EQ(
        value("select count(*) from (select gl_djh from jxc_crk group by gl_djh having count(*) > 1) d"),
        "0");
    EXPECT_EQ(value("select count(*) from jxc_numberhold"), "0");
    EXPECT_EQ(rows("select kc_sl from jxc_kcsp where g_sn = 'A001'"), "9.8");
    EXPECT_EQ(testing_support::booksReport(connection(), true), "");
}

// Lines another till left under the number the window proposes are that till's: the window
// takes the next number and leaves them.
TEST_F(TillReturn, AnotherTillsLinesUnderTheProposedNumberStayItsOwn) {
    const QString proposed = form->returnNumber();
    const testing_support::SecondProgramRun other = testing_support::runInSecondProgram(
        "write",
        {QString("insert into jxc_xsthsp (gl_djh, g_sn, th_sl, a_name) values ('%1', 'C001', 1, '李四')")
             .arg(proposed)});
    ASSERT_EQ(other.answer, "ok");
    load(sale);
    EXPECT_NE(form->returnNumber(), proposed);
    EXPECT_EQ(form->cxGrid->shownRowCount(), 3);
    EXPECT_EQ(rows("select g_sn, th_sl, a_name from jxc_xsthsp where gl_djh = ?", {proposed}), "C001/1/李四");
    // Closing without booking drops the window's own lines only.
    messages_.answer(ui::Answer::No);
    form->closeForm();
    EXPECT_EQ(value("select count(*) from jxc_xsthsp where gl_djh = ?", {form->returnNumber()}), "0");
    EXPECT_EQ(rows("select g_sn, th_sl, a_name from jxc_xsthsp where gl_djh = ?", {proposed}), "C001/1/李四");
    EXPECT_EQ(value("select count(*) from jxc_numberhold"), "0");
}

// On a server a return that waits for another desk's lock past the timeout (as one that met a
// deadlock) is rolled back whole and runs again: it is booked once, and the cashier sees no
// error.
TEST_F(TillReturn, AReturnThatWaitedPastTheLockTimeoutRunsAgainWhole) {
    if (!testing_support::onServer()) GTEST_SKIP() << "writers side by side on a server";
    load(sale);
    for (const char* goods : {"A001", "C001"}) {
        ASSERT_TRUE(select(goods));
        messages_.answer(true);
        form->btnDelClick();
    }
    setQuantity("B001", 1);
    const QString number = form->returnNumber();
    db::Connection other;
    other.openServer(testing_support::serverDatabase(serverDatabase_), QString());
    connection().setLockTimeout(300);
    testing_support::HeldWriteLock held(other, db::LockClass::StockRow, db::lockKey("B001", "100001"), 700);
    messages_.clear();
    const bool booked = refund();
    held.release();
    connection().setLockTimeout(8000);
    EXPECT_TRUE(booked);
    EXPECT_EQ(messages_.texts(), QStringList());
    EXPECT_EQ(rows("select count(*) from jxc_xsthd where gl_djh = ?", {number}), "1");
    EXPECT_EQ(rows("select gl_flag, gl_sl from jxc_goodslist where gl_djh = ?", {number}), "xt/-1");
    EXPECT_EQ(rows("select kc_sl, kc_zsl from jxc_kcsp where g_sn = 'B001'"), "4/4");
}

TEST_F(TillReturn, UnknownAndHungNumbersAreRefusedAndClosingAsksAboutTheLines) {
    exec("insert into jxc_posxsd (gl_djh, pos_xsrq, pos_note, a_name) values ('XS0001', ?, 'gd', 'admin')",
         {QDate::currentDate().toString("yyyy-MM-dd")});
    for (const QString& number : {QString("XS0001"), QString("XS9999")}) {
        messages_.clear();
        load(number);
        EXPECT_EQ(messages_.texts(), QStringList{"该销售单不存在！"});
        EXPECT_TRUE(form->txsdh->text().isEmpty());
    }
    load(sale);
    ASSERT_TRUE(form->hasLines());
    const QString number = form->returnNumber();
    messages_.answer(ui::Answer::Cancel);
    form->closeForm();
    EXPECT_EQ(value("select count(*) from jxc_xsthsp where gl_djh = ?", {number}), "3");
    messages_.answer(ui::Answer::No);
    form->closeForm();
    EXPECT_EQ(value("select count(*) from jxc_xsthsp where gl_djh = ?", {number}), "0");
    EXPECT_EQ(value("select count(*) from jxc_xsthd"), "0");
}

TEST_F(TillReturn, OnlyAGrantedConsentOpensTheReturnAndItIsUsedOnce) {
    // The supervisor's dialog stands in here: it grants when the script says so.
    bool grant = false;
    ui::FormRegistry::instance().add("TF_Posxs_Login", [] { return new QDialog; });
    const auto menuEntry = [this](const char* name) { return screen->menuXtgn->findChild<QAction*>(name); };
    const auto answer = [&] {
        modals_.onShow("QDialog", [&](QDialog&) {
            if (!grant) return;
            business::session().dialogResult = "1";
            business::session().dialogRef = "boss";
        });
    };
    modals_.clear();
    answer();
    menuEntry("miTh")->trigger();
    EXPECT_EQ(modals_.shown(), QStringList{"QDialog"});

    grant = true;
    answer();
    QString supervisor;
    modals_.onShow("TF_Posxs_Th", [&](QDialog&) { supervisor = business::session().dialogRef; });
    menuEntry("miTh")->trigger();
    EXPECT_EQ(modals_.shown(), QStringList({"QDialog", "QDialog", "TF_Posxs_Th"}));
    EXPECT_EQ(supervisor, "boss");
    EXPECT_TRUE(business::session().dialogRef.isEmpty());
    ASSERT_NE(menuEntry("miDhzp"), nullptr);
    const QList<QAction*> entries = screen->menuXtgn->actions();
    EXPECT_EQ(entries.indexOf(menuEntry("miDhzp")) + 1, entries.indexOf(menuEntry("miExit")));
}

} // namespace

namespace {

// Another program works on the sale while the refund is being entered; this till then confirms
// the refund. The return was loaded from the sale as it stood, so the booking finds what changed,
// refuses and books nothing: every table holds what the other program left.
struct Meanwhile {
    const char* name;
    const char* action;
    // The other program's statements or document, "%1" standing for the sale's number.
    QStringList arguments;
    const char* refusalStart;
};

void PrintTo(const Meanwhile& c, std::ostream* out) {
    *out << c.name;
}

class TillReturnWhileAnotherProgramActs : public TillReturn, public testing::WithParamInterface<Meanwhile> {
protected:
    QStringList everything() {
        QStringList all;
        for (const QString& table : connection().tableNames()) {
            if (table.startsWith("sqlite_")) continue;
            const db::ResultSet found =
                connection().select(db::Statement(QString("select * from %1 order by id").arg(table)));
            for (int r = 0; r < found.recordCount(); ++r) {
                QStringList values;
                for (int c = 0; c < found.columnCount(); ++c)
                    values << found.textAt(r, c);
                all << table + ": " + values.join("|");
            }
        }
        return all;
    }
};

TEST_P(TillReturnWhileAnotherProgramActs, BooksNothing) {
    const Meanwhile& c = GetParam();
    load(sale);
    ASSERT_EQ(form->cxGrid->shownRowCount(), 3);
    QStringList arguments;
    for (const QString& argument : c.arguments)
        arguments << QString(argument).arg(sale);
    QStringList afterTheOther;
    testing_support::SecondProgramRun other;
    modals_.onShow("TF_Posxs_Thje", [&](QDialog& dialog) {
        auto& split = static_cast<till::TF_Posxs_Thje&>(dialog);
        split.runActivation();
        other = testing_support::runInSecondProgram(c.action, arguments);
        afterTheOther = everything();
        split.btnOKClick();
    });
    messages_.clear();
    EXPECT_FALSE(form->btnOkClick());

    EXPECT_TRUE(other.answer == "ok") << other.answer.toStdString() << other.shown.join(" | ").toStdString();
    ASSERT_FALSE(afterTheOther.isEmpty());
    EXPECT_EQ(everything(), afterTheOther);
    ASSERT_EQ(messages_.texts().size(), 1) << messages_.texts().join(" | ").toStdString();
    EXPECT_TRUE(messages_.texts()[0].startsWith(c.refusalStart)) << messages_.texts()[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TillReturnWhileAnotherProgramActs,
    testing::Values(Meanwhile{"TheSaleCancelledInTheBackOffice", "cancel", {"%1"}, "原销售单"},
                    Meanwhile{
                        "ItsGoodsReturnedAtAnotherTill",
                        "write",
                        {"insert into jxc_xsthd (gl_djh, th_fdmc, th_status) values ('XT99', '%1', 1)",
                         "insert into jxc_xsthsp (gl_djh, g_sn, th_sl, dw_name) select 'XT99', g_sn, ls_sl, "
                         "dw_name from jxc_lsxssp where gl_djh='%1' and g_sn='B001'"},
                        "商品B001已在其他收银台退货"}),
    [](const testing::TestParamInfo<Meanwhile>& info) { return std::string(info.param.name); });

} // namespace
