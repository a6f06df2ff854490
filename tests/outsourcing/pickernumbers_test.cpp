#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/session.h"
#include "outsourcing/outsourcing.h"
#include "outsourcing/receipts.h"
#include "outsourcing/wfsh.h"
#include "outsourcing/wfsh_add.h"
#include "outsourcingtesting.h"
#include "platform/db/transaction.h"
#include "production/cpjg.h"
#include "production/cpjg_add.h"
#include "production/cpjg_sele.h"
#include "production/processing.h"
#include "production/productionforms.h"
#include "schema/datamodule.h"
#include "support/bookscheck.h"
#include "support/secondprogram.h"

#include <QComboBox>
#include <QDate>
#include <QSet>
#include <QTemporaryDir>

#include <iostream>

// The product pickers of outsourced orders (WF), their receipts (WS) and processing orders (JG)
// write their lines under the entry window's own number, taken with its hold.

namespace {

QString todayText() {
    return QDate::currentDate().toString("yyyy-MM-dd");
}

// The second program's window of the kind, step after step at the same moment as the first's:
// the number its entry page proposes, taken with a hold of its own, P picked under it through
// the kind's rules and the document saved pending. Gives each document's proposed and saved
// number.
QString takeNumbersInStep(const QStringList& arguments) {
    const QString folder = arguments.at(0);
    const QString prefix = arguments.at(1);
    const int steps = arguments.at(2).toInt();
    const business::DocumentKind& kind = *business::documentKind(prefix);
    db::Connection& db = schema::database();
    const QString date = todayText();
    const QString order = prefix == "WS" ? arguments.at(3) : QString();
    QStringList numbers;
    for (int step = 0; step < steps; ++step) {
        const QString proposed = business::getNextBillNoByDate(kind.header, kind.number, prefix, date);
        testing_support::meetAtStep(folder, "second", "first", step);
        const business::NumberHolder holder = business::windowHolder(business::newHoldKey());
        db::Transaction tx(db);
        const QString number = business::takeNumber(business::numberTablesOf(kind), proposed, date, holder);
        if (prefix == "WF") {
            outsourcing::writeOrderLine(
                {outsourcing::LineMode::StagedAdd, number, "P", 1, 1.5, QString(), QString(), 0});
            outsourcing::confirmStaging(number);
            db.exec(db::Statement("update jxc_wfjgd set ghs_sn='S', de_sn='D', wf_fdrq=?, wf_status=0 "
                                  "where gl_djh=?",
                                  {date, number}));
        } else if (prefix == "WS") {
            outsourcing::writeReceiptLine({outsourcing::ReceiptLineMode::StagedAdd, "P", order, 1, 10, 0});
            outsourcing::confirmReceiptStaging(number);
            db.exec(
                db::Statement("update jxc_wfshd set ck_sn='100002', ws_shrq=?, ws_status=0 where gl_djh=?",
                              {date, number}));
        } else {
            production::writeProcessingLine({production::LineMode::StagedAdd, number, "P", 1, QString(), 0});
            production::confirmStaging(number);
            db.exec(
                db::Statement("insert into jxc_scjgd (gl_djh, ck_sn, de_sn, u_sn, a_name, jg_scrq, jg_note, "
                              "jg_status, jg_checker, jg_chkrq) values (?, '100001', '100001', '100001', "
                              "?, ?, '', 0, '', '')",
                              {number, business::session().a_name, date}));
        }
        business::releaseHolds(holder.key);
        tx.commit();
        numbers << proposed + " " + number;
    }
    return numbers.join(',');
}

const testing_support::SecondProgramActions pickerActions{{"pick", takeNumbersInStep}};

SECOND_PROGRAM_ACTIONS(pickerActions)

struct PickerKind {
    const char* prefix;
    const char* lines; // where the picker writes
};

void PrintTo(const PickerKind& kind, std::ostream* out) {
    *out << kind.prefix;
}

// The workshop of the receipts, with a second product Q (1 M1 a unit) on an order of 10 of its own,
// so that each picker has two products to take one after the other.
class PickerNumbers : public outsourcing_testing::ReceiptTest,
                      public testing::WithParamInterface<PickerKind> {
protected:
    QString orderOfQ_;

    void SetUp() override {
        ReceiptTest::SetUp();
        production::registerProductionForms();
        exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_lx, g_pjjj, g_kc, g_rgf, g_jy) values "
             "('Q', "
             "'Q', 'Q', '个', '成品', 0, 0, 1, 0)");
        exec("insert into jxc_plxx (g_sn, pl_gsn, ck_sn, pl_sl, pl_note, pl_flag) values ('Q', 'M1', ?, 1, "
             "'', "
             "'1')",
             {W1});
        outsourcing::TF_Wfjg& f = order();
        f.runActivation();
        pick("WF", "Q", "10");
        orderOfQ_ = f.billNo();
        save("WF");
        ASSERT_EQ(text("select wf_status from jxc_wfjgd where gl_djh=?", {orderOfQ_}), "1");
    }

    forms::DocumentForm& form(const QString& prefix) {
        if (prefix == "WF") return order();
        if (prefix == "WS") return *ui::FormRegistry::instance().formAs<outsourcing::TF_Wfsh>("TF_Wfsh");
        return *ui::FormRegistry::instance().formAs<production::TF_Cpjg>("TF_Cpjg");
    }
    // A new document of the kind in its form, with what its save needs.
    void start(const QString& prefix) {
        form(prefix).runActivation();
        if (prefix == "WF") return;
        if (prefix == "WS") {
            auto& f = static_cast<outsourcing::TF_Wfsh&>(form(prefix));
            f.supplierChosen("S", "加工厂");
            ui::selectComboCode(f.comDept, "D");
            ui::selectComboCode(f.comCk, W2);
            f.comYhzh->setCurrentIndex(f.comYhzh->findText(bank));
            return;
        }
        ui::selectComboCode(static_cast<production::TF_Cpjg&>(form(prefix)).comCk, W1);
    }
    // The kind's picker takes the goods at 1 through its line editor and confirms.
    void pick(const QString& prefix, const QString& goods, const QString& quantity = "1") {
        const auto focus = [goods](ui::Grid* grid) {
            for (int row = 0; row < grid->shownRowCount(); ++row)
                if (grid->value(row, "g_sn").toString() == goods) grid->setFocusedRow(row);
            EXPECT_EQ(grid->value(grid->focusedRow(), "g_sn").toString(), goods);
        };
        if (prefix == "WF") {
            modals_.onShow("TF_Wfjg_Add", [=, this](QDialog& dialog) {
                auto& picker = static_cast<outsourcing::TF_Wfjg_Add&>(dialog);
                modals_.onShow("TF_Wfjg_Sele", [quantity](QDialog& line) {
                    static_cast<outsourcing::TF_Wfjg_Sele&>(line).tsl->setText(quantity);
                    static_cast<outsourcing::TF_Wfjg_Sele&>(line).btnOKClick();
                });
                focus(picker.grid());
                picker.btnSeleClick();
                picker.btnOKClick();
            });
        } else if (prefix == "WS") {
            modals_.onShow("TF_Wfsh_Add", [=, this](QDialog& dialog) {
                auto& picker = static_cast<outsourcing::TF_Wfsh_Add&>(dialog);
                modals_.onShow("TF_Wfsh_Sele", [quantity](QDialog& line) {
                    auto& editor = static_cast<outsourcing::TF_Wfsh_Sele&>(line);
                    editor.tsl->setText(quantity);
                    editor.setYfje();
                    editor.btnOKClick();
                });
                focus(picker.grid());
                picker.btnSeleClick();
                picker.btnOKClick();
            });
        } else {
            modals_.onShow("TF_Cpjg_Add", [=, this](QDialog& dialog) {
                auto& picker = static_cast<production::TF_Cpjg_Add&>(dialog);
                modals_.onShow("TF_Cpjg_Sele", [quantity](QDialog& line) {
                    auto& editor = static_cast<production::TF_Cpjg_Sele&>(line);
                    editor.tQty->setText(quantity);
                    editor.setPlxx();
                    editor.btnOKClick();
                });
                focus(picker.grid());
                picker.btnAddSelectedClick();
                picker.btnOKClick();
            });
        }
        form(prefix).btnAddClick();
    }
    void save(const QString& prefix) {
        if (prefix == "WF") {
            order().supplierChosen("S", "加工厂");
            ui::selectComboCode(order().comDept, "D");
        }
        messages_.answer(true);
        form(prefix).btnOKClick();
    }
    // The numbers with lines of more than one operator.
    QString sharedNumbers(const QString& lines) {
        return text(
            QString("select count(*) from (select gl_djh from %1 group by gl_djh having count(distinct "
                    "a_name) > 1) d")
                .arg(lines));
    }
};

// Another operator's line under the number the window shows: the window's first add takes a
// number of its own, and its second add stays under that number.
TEST_P(PickerNumbers, TwoAddsGoUnderTheWindowsOwnNumberAndLeaveAnotherOperatorsLine) {
    const QString prefix = GetParam().prefix;
    const QString lines = GetParam().lines;
    start(prefix);
    const QString shown = form(prefix).billNo();
    exec(QString("insert into %1 (gl_djh, g_sn, a_name) values (?, 'M2', '李四')").arg(lines), {shown});
    pick(prefix, "P");
    const QString number = form(prefix).billNo();
    EXPECT_NE(number, shown);
    pick(prefix, "Q");
    EXPECT_EQ(form(prefix).billNo(), number);
    EXPECT_EQ(rowsOf(QString("select g_sn, a_name from %1 where gl_djh=? order by id").arg(lines), {number}),
              (QStringList{"P|admin", "Q|admin"}));
    EXPECT_EQ(rowsOf(QString("select g_sn, a_name from %1 where gl_djh=?").arg(lines), {shown}),
              QStringList{"M2|李四"});
    save(prefix);
    EXPECT_EQ(sharedNumbers(lines), "0");
    EXPECT_EQ(text("select count(*) from jxc_numberhold"), "0");
}

// The window and a second program's window propose the same number and pick at the same moment,
// step after step: every document is saved under a number of its own with its own lines only.
TEST_P(PickerNumbers, TwoProgramsPickingAtTheSameMomentSaveEachDocumentUnderANumberOfItsOwn) {
    const QString prefix = GetParam().prefix;
    const QString lines = GetParam().lines;
    const business::DocumentKind& kind = *business::documentKind(prefix);
    const int steps = 8;
    QTemporaryDir meeting;
    testing_support::SecondProgramAtWork second("pick",
                                                {meeting.path(), prefix, QString::number(steps), order_});
    QStringList mine;
    int moved = 0;
    for (int step = 0; step < steps; ++step) {
        start(prefix);
        const QString proposed = form(prefix).billNo();
        testing_support::meetAtStep(meeting.path(), "first", "second", step);
        pick(prefix, "P");
        const QString number = form(prefix).billNo();
        pick(prefix, "Q");
        EXPECT_EQ(form(prefix).billNo(), number);
        save(prefix);
        mine << number;
        moved += number != proposed;
    }
    const testing_support::SecondProgramRun other = second.finish();
    ASSERT_FALSE(other.answer.startsWith("error")) << other.answer.toStdString();
    const QStringList theirs = other.answer.split(',');
    ASSERT_EQ(theirs.size(), steps);
    QSet<QString> numbers(mine.begin(), mine.end());
    for (const QString& document : theirs) {
        const QStringList proposedSaved = document.split(' ');
        numbers.insert(proposedSaved.at(1));
        moved += proposedSaved.at(0) != proposedSaved.at(1);
    }
    std::cout << "[ figures  ] " << prefix.toStdString() << ": " << 2 * steps
              << " documents at two programs, " << moved << " moved from the number shown, "
              << 2 * steps - numbers.size() << " numbers given twice\n";
    EXPECT_EQ(numbers.size(), 2 * steps);
    // The two proposed the same number at the same moment: one of them moved on.
    EXPECT_GT(moved, 0);
    EXPECT_EQ(sharedNumbers(lines), "0");
    for (const QString& number : mine) {
        EXPECT_EQ(
            rowsOf(QString("select g_sn, a_name from %1 where gl_djh=? order by id").arg(lines), {number}),
            (QStringList{"P|admin", "Q|admin"}))
            << number.toStdString();
    }
    if (!kind.lines.isEmpty() && kind.lines != kind.header) {
        EXPECT_EQ(text(QString("select count(*) from (select %1 from %2 group by %1 having count(*) > 1) d")
                           .arg(kind.number, kind.header)),
                  "0");
    }
    // The workshop's stock was put in by hand.
    EXPECT_EQ(testing_support::booksReport(connection(), true), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, PickerNumbers,
                         testing::Values(PickerKind{"WF", "jxc_wfjgd"}, PickerKind{"WS", "jxc_wfshd"},
                                         PickerKind{"JG", "jxc_scjgdlb"}),
                         [](const testing::TestParamInfo<PickerKind>& info) { return info.param.prefix; });

} // namespace
