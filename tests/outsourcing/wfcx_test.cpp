/*
 * Tests the queries on outside processing: orders, the material adjustments made to them, and the
 * receipts against them. The first tests run the statements and check how the totals are formed
 * when several documents hold equal rows. The later ones drive the query form, its copy menu and
 * its printing, and compare the period captions of other query forms. The fixture's two orders and
 * two adjustments explain nearly all the figures: 10 + 10 + 2 + 3 = 25 M1 and 5 + 5 = 10 M2.
 */
#include "business/session.h"
#include "business/systemparams.h"
#include "business/uncheck_outsourcing.h"
#include "outsourcing/cpjgcx.h"
#include "outsourcing/outsourcingquery.h"
#include "outsourcing/wfcx.h"
#include "outsourcingtesting.h"
#include "platform/report/preview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

using outsourcing::OutsourcingFilter;
using outsourcing::TF_Cpjgcx;
using outsourcing::TF_Wfcx;
using outsourcing_testing::ReceiptTest;

// The receipts' workshop with a second adjustment of 3 M1 on the order and a second order of
// P × 10 for the same department: two equal material rows of two documents.
class OutsourcingQueryTest : public ReceiptTest {
protected:
    // The numbers of the two extra documents are kept because tests need to tell them from order_
    // and adjustment_ of the base fixture.
    QString secondAdjustment_;
    QString secondOrder_;

    // The base set-up runs first, since the extra adjustment is made on the order it creates. The
    // second order repeats the first one's quantity on purpose, so their material rows differ in
    // nothing but the document.
    void SetUp() override {
        ReceiptTest::SetUp();
        secondAdjustment_ = saveAdjustment("3");
        secondOrder_ = saveOrder("10");
    }
    static OutsourcingFilter thisMonth() {
        OutsourcingFilter f;
        f.begin = QDate::currentDate().addDays(-1);
        f.end = QDate::currentDate();
        return f;
    }
    // Gives one string per record in the statement's order with the named columns joined by a bar,
    // so the expected lists check the sorting too.
    QStringList rows(const db::Statement& statement, const QString& columns) {
        QStringList out;
        const db::ResultSet set = schema::database().select(statement);
        const QStringList names = columns.split(',');
        for (int r = 0; r < set.recordCount(); ++r) {
            QStringList values;
            for (const QString& name : names)
                values << set.textAt(r, set.columnIndex(name.trimmed()));
            out << values.join('|');
        }
        return out;
    }
    TF_Wfcx& query() { return *ui::FormRegistry::instance().formAs<TF_Wfcx>("TF_Wfcx"); }
    // The three calls follow the user's steps and depend on each other: the panel opens, the name
    // narrows it, and the remaining entry is taken. The name should therefore match one processor.
    void chooseProcessor(TF_Wfcx& f, const QString& name) {
        f.showPartnerPanel();
        f.filterPartners(name);
        f.confirmPartner();
    }
};

// The order's own 10 M1 and 5 M2 come first. The adjustments of 2 and 3 follow as lines of their
// own and are not added to the M1 line.
TEST_F(OutsourcingQueryTest, AProductShowsItsOwnMaterialsThenEveryAdjustmentLine) {
    EXPECT_EQ(rows(outsourcing::productMaterials(order_, "P"), "pl_gsn, pl_zsl, pl_type"),
              (QStringList{"M1|10|原始配料", "M2|5|原始配料", "M1|2|调整配料", "M1|3|调整配料"}));
}

TEST_F(OutsourcingQueryTest, EqualSourceRowsOfTwoDocumentsBothCount) {
    const OutsourcingFilter f = thisMonth();
    // Two orders of 10 M1 and 5 M2 each, and the adjustments of 2 and 3 M1.
    EXPECT_EQ(rows(outsourcing::sentMaterialTotals(f), "pl_gsn, zsl, zcb"),
              (QStringList{"M1|25|75", "M2|10|40"}));
    // False groups by department and gives D, true groups by processor and gives S. All documents
    // share both, so the sums are the same. Had equal rows been merged, M1 would come to 15
    // instead of 25.
    EXPECT_EQ(rows(outsourcing::materialTotals(f, false), "group_sn, pl_gsn, zsl"),
              (QStringList{"D|M1|25", "D|M2|10"}));
    EXPECT_EQ(rows(outsourcing::materialTotals(f, true), "group_sn, pl_gsn, zsl"),
              (QStringList{"S|M1|25", "S|M2|10"}));
    // Two orders of 10 P give 20 pieces and an amount of 200, that is 10 a piece.
    EXPECT_EQ(rows(outsourcing::productTotals(f, false), "group_sn, g_sn, sl, yfje"),
              QStringList{"D|P|20|200"});
    // The four rows behind the 25 M1 are one from each order and one from each adjustment.
    EXPECT_EQ(rows(outsourcing::materialRowsOf(f, false, "D", "M1"), "gl_djh, pl_zsl, pl_type").size(), 4);
}

TEST_F(OutsourcingQueryTest, CancelledAdjustmentsAndTheirCancelledOrderCountNothing) {
    // The adjustments go back first: the order stays checked while they are.
    for (const QString& number : {adjustment_, secondAdjustment_}) {
        // Each cancellation asks for confirmation, so an answer is provided inside the loop for
        // every document.
        messages_.answer(true);
        business::uncheckOutsourceAdjustBill(number);
    }
    messages_.answer(true);
    business::uncheckOutsourceBill(order_);
    // An assertion that stops the test, because the totals below would mean nothing if the order
    // had not been cancelled.
    ASSERT_EQ(business::session().uncheckResult, "ok");
    const OutsourcingFilter f = thisMonth();
    // What remains is the second order, with 10 M1 and 5 M2. The cancelled order and both
    // adjustments drop out.
    EXPECT_EQ(rows(outsourcing::materialTotals(f, false), "pl_gsn, zsl"), (QStringList{"M1|10", "M2|5"}));
}

TEST_F(OutsourcingQueryTest, TheProcessorNarrowsMaterialTotalsByTheAdjustmentsOwnProcessorNotTheDetail) {
    exec("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ghs_lwje) values ('S2', '二厂', 'EC', "
         "0, 0)");
    // The adjustment of 2 M1 now names S2, while the order it belongs to stays with S. This is
    // what separates the two ways of filtering.
    exec("update jxc_wftzd set ghs_sn='S2' where gl_djh=?", {adjustment_});
    OutsourcingFilter f = thisMonth();
    f.processor = "S2";
    EXPECT_EQ(rows(outsourcing::materialTotals(f, false), "pl_gsn, zsl"), QStringList{"M1|2"});
    f.processor = "S";
    // S keeps 10 + 10 + 3 = 23 M1; the 2 of the moved adjustment count for S2.
    EXPECT_EQ(rows(outsourcing::materialTotals(f, false), "pl_gsn, zsl"), (QStringList{"M1|23", "M2|10"}));
    // The detail still lists the row of 2 under S, so its four rows add up to 25 and not to the 23
    // of the total.
    EXPECT_EQ(rows(outsourcing::materialRowsOf(f, false, "D", "M1"), "pl_zsl"),
              (QStringList{"10", "10", "2", "3"}));
}

TEST_F(OutsourcingQueryTest, OpenTotalsLeaveOutReceivedProductsUnlessAllAreAsked) {
    // Sets the received quantity equal to the ordered one, which makes the first order complete
    // while the second stays open.
    exec("update jxc_wfjgd set wf_shsl=wf_sl where gl_djh=?", {order_});
    OutsourcingFilter f = thisMonth();
    // The open second order is all that counts: 10 due, 0 received, 10 ordered.
    EXPECT_EQ(rows(outsourcing::openTotals(f), "g_sn, dsl, yssl, wfsl"), QStringList{"P|10|0|10"});
    f.allOrders = true;
    // With all orders included, the received 10 raise the ordered quantity to 20, and the quantity
    // due stays at 10.
    EXPECT_EQ(rows(outsourcing::openTotals(f), "g_sn, dsl, yssl, wfsl"), QStringList{"P|10|10|20"});
    // The detail lists the open rows only.
    EXPECT_EQ(rows(outsourcing::openRowsOf(f, "S", "D", "P"), "gl_djh"), QStringList{secondOrder_});
}

TEST_F(OutsourcingQueryTest, TheFormThroughItsHandlers) {
    // The receipt has to be posted before the form is activated, as the receipts tab is expected
    // to list it.
    ASSERT_EQ(checkReceipt(saveReceiptRow("WS1", 4, 10, 0)), business::CheckOutcome::Posted);
    TF_Wfcx& f = query();
    f.runActivation();
    EXPECT_EQ(f.view(TF_Wfcx::WfBills).grid->shownRowCount(), 2);
    exec("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ghs_lwje) values ('S2', '二厂', 'EC', "
         "0, 0)");
    // The new processor has no orders, so the empty list shows that the filter works before the
    // next step checks that it is dropped.
    chooseProcessor(f, "二厂");
    EXPECT_EQ(f.view(TF_Wfcx::WfBills).grid->shownRowCount(), 0);
    // Another tab forgets the processor.
    f.cxTab->setCurrentIndex(1);
    EXPECT_TRUE(f.partnerCode().isEmpty());
    EXPECT_EQ(f.currentView(), TF_Wfcx::WsBills);
    // The receipt belongs to another processor than the one chosen before. It would be missing
    // here if the old choice still applied.
    EXPECT_EQ(f.view(TF_Wfcx::WsBills).grid->shownRowCount(), 1);
    // isHidden() tells whether the box itself was hidden. isVisible() would also be false just
    // because the form is not on screen.
    EXPECT_TRUE(f.chkAllWf->isHidden());

    // A summary row does not stand for one receipt, so cancelling is refused here with a message.
    f.chooseView(TF_Wfcx::WsOpenSummary);
    f.btnUncheckClick();
    EXPECT_EQ(messages_.texts().last(), "取消审核操作只能在“单据表”进行。");

    // The receipt's cancel from its documents view reloads the list.
    f.chooseView(TF_Wfcx::WsBills);
    f.view(TF_Wfcx::WsBills).grid->setFocusedRow(0);
    // The confirmation is queued after the row is focused and before the handler is called, which
    // acts on the focused receipt.
    messages_.answer(true);
    f.btnUncheckClick();
    EXPECT_EQ(business::session().uncheckResult, "ok");
    EXPECT_EQ(f.view(TF_Wfcx::WsBills).grid->shownRowCount(), 0);
}

TEST_F(OutsourcingQueryTest, WithoutTheCostRightThereIsNoAmountAndNoPrint) {
    business::systemParams().canSeeCostPrice = false;
    TF_Wfcx& f = query();
    f.runActivation();
    // Makes sure that the amount column exists, so that the next check proves it hidden and not
    // simply absent.
    ASSERT_NE(f.view(TF_Wfcx::WfBills).grid->column("wf_yfje"), nullptr);
    EXPECT_FALSE(f.view(TF_Wfcx::WfBills).grid->column("wf_yfje")->isVisible());
    // The quantity stays visible, which shows that the missing right affects amounts and not the
    // whole list.
    EXPECT_TRUE(f.view(TF_Wfcx::WfBills).grid->column("wf_sl")->isVisible());
    EXPECT_FALSE(f.btn_Prin->isEnabled());
    // The parameters are shared by everything in the program, so the right is given back at the
    // end of the test.
    business::systemParams().canSeeCostPrice = true;
}

// The rows of a view whose field holds the value.
int rowWith(TF_Wfcx& f, int index, const QString& field, const QString& value) {
    const ui::Grid* grid = f.view(index).grid;
    for (int row = 0; row < grid->shownRowCount(); ++row)
        if (grid->value(row, field).toString() == value) return row;
    // No row matched. Callers have to check for this before they use the result as a row.
    return -1;
}

TEST_F(OutsourcingQueryTest, TheCopyItemsTakeTheOrderNumberAndTheProductOrMaterialCode) {
    ASSERT_EQ(checkReceipt(saveReceiptRow("WS1", 4, 10, 0)), business::CheckOutcome::Posted);
    TF_Wfcx& f = query();
    f.runActivation();
    // One case for each kind of list: the view, how to find its row, and what the two menu items
    // must copy. An empty number means that the row may belong to either order, so just its prefix
    // is checked.
    struct Case {
        int view;
        const char* field; // the row focused is the one where this field holds the value
        QString value;
        QString number; // what the first item copies
        QString code;   // and the second
        QString second; // the second item's caption
    };
    const Case cases[] = {
        {TF_Wfcx::WfBills, "gl_djh", order_, order_, "P", "复制产品编号(&Y)"},
        {TF_Wfcx::WfDetails, "pl_gsn", "M2", QString(), "M2", "复制材料编号(&Y)"},
        // A receipt gives its order's number, not its own.
        {TF_Wfcx::WsBills, "gl_djh", "WS1", order_, "P", "复制产品编号(&Y)"},
        {TF_Wfcx::WsOpenDetails, "gl_djh", secondOrder_, secondOrder_, "P", "复制产品编号(&Y)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        // The view is made current and then chosen as a user would do it. The assertion after it
        // guards against testing the same list several times.
        f.setCurrentView(c.view);
        f.chooseView(c.view);
        ASSERT_EQ(f.currentView(), c.view);
        const int row = rowWith(f, c.view, c.field, c.value);
        ASSERT_GE(row, 0);
        f.view(c.view).grid->setFocusedRow(row);
        // Without clearing, a text left by the previous case could make an item that copies
        // nothing look right.
        QApplication::clipboard()->clear();
        // The signal is raised directly in place of a mouse click, so the menu works on the row
        // focused above and not on a position.
        emit f.view(c.view).grid->rightClicked(QPoint());
        EXPECT_TRUE(f.copyMenu->isVisible());
        const QList<QAction*> items = f.copyMenu->actions();
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0]->text(), "复制外发加工单号(&Z)");
        EXPECT_EQ(items[1]->text(), c.second);
        items[0]->trigger();
        const QString number = QApplication::clipboard()->text();
        if (!c.number.isEmpty()) {
            EXPECT_EQ(number, c.number);
        }
        EXPECT_TRUE(number.startsWith("WF")) << number.toStdString();
        items[1]->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), c.code);
        // Closed again so that the next case sees the menu open through its own click.
        f.copyMenu->hide();
    }
    // Without rows the menu does not open.
    f.setCurrentView(TF_Wfcx::WfBills);
    // No document of the fixture is dated in this month, which leaves the list empty without
    // deleting anything.
    f.setPeriod(TF_Wfcx::WfBills, QDate(2000, 1, 1), QDate(2000, 1, 31));
    f.search(TF_Wfcx::WfBills);
    ASSERT_EQ(f.view(TF_Wfcx::WfBills).grid->shownRowCount(), 0);
    emit f.view(TF_Wfcx::WfBills).grid->rightClicked(QPoint());
    EXPECT_FALSE(f.copyMenu->isVisible());
}

TEST_F(OutsourcingQueryTest, EveryListingPrintsItsShippedTemplateOverItsOwnColumns) {
    QDir().mkpath(path("report"));
    for (const QString& name : QDir(SHIPPED_TEMPLATES).entryList({"wf*.fr3"}))
        QFile::copy(QString(SHIPPED_TEMPLATES) + "/" + name, path("report/" + name));
    ASSERT_EQ(checkReceipt(saveReceiptRow("WS1", 4, 10, 0)), business::CheckOutcome::Posted);
    TF_Wfcx& f = query();
    f.runActivation();
    // Finds field references in the template's text, either plain as [name."wf_sl"] or summed as
    // [SUM(name."wf_sl")]. The first group is the data set's name and the second the field.
    const QRegularExpression field(R"re(\[(?:SUM\()?(\w+)\."(\w+)"\)?\])re");
    // Counts through every value between the two constants, so a view added between them is tested
    // without changing this line.
    for (int index = TF_Wfcx::WfBills; index <= TF_Wfcx::ProcessorMaterials; ++index) {
        SCOPED_TRACE(index);
        f.setCurrentView(index);
        f.chooseView(index);
        ASSERT_EQ(f.currentView(), index);
        ASSERT_GT(f.view(index).grid->shownRowCount(), 0);
        QString shown, layout;
        // The path and the file's text are copied out while the dialog is open, because the report
        // is reached through it.
        modals_.onShow("PreviewDialog", [&](QDialog& dialog) {
            const report::Report& r = static_cast<report::PreviewDialog&>(dialog).report();
            shown = r.fileName();
            QFile file(shown);
            if (file.open(QIODevice::ReadOnly)) layout = QString::fromUtf8(file.readAll());
        });
        // click() does nothing on a disabled button, so this also requires that printing is
        // enabled in every view.
        f.btn_Prin->click();
        const QString name = f.view(index).templateName;
        // The slash before the name rules out a template whose longer name merely ends the same
        // way.
        ASSERT_TRUE(shown.endsWith("/" + name + ".fr3")) << shown.toStdString();
        ASSERT_FALSE(layout.isEmpty()) << name.toStdString();
        // The listing's rows are bound under the template's own name; every field it shows is a
        // column of the view.
        const db::ResultSet& rows = f.view(index).query->data();
        // Counted in the loop's own step. A template without any match would skip the loop and
        // check nothing, so the count must end above 0.
        int fields = 0;
        for (auto m = field.globalMatch(layout); m.hasNext(); ++fields) {
            const auto match = m.next();
            EXPECT_EQ(match.captured(1), name);
            EXPECT_GE(rows.columnIndex(match.captured(2)), 0)
                << name.toStdString() << ": " << match.captured(2).toStdString();
        }
        EXPECT_GT(fields, 0) << name.toStdString();
    }
}

// The outsourcing and production queries name each tab's period as its screen does.
TEST_F(OutsourcingQueryTest, EachQueryTabNamesItsPeriodAsItsScreenDoes) {
    // Groups the views of a form that share one caption. A form appears more than once when its
    // tabs word the period differently.
    struct Expected {
        const char* form;
        QList<int> views;
        const char* caption;
    };
    const Expected expected[] = {
        {"TF_Wfcx", {TF_Wfcx::WfBills, TF_Wfcx::WsBills}, "查询日期："},
        {"TF_Wfcx",
         {TF_Wfcx::WtBills, TF_Wfcx::WtDetails, TF_Wfcx::DeptProducts, TF_Wfcx::ProcessorMaterials},
         "查询时间："},
        {"TF_Cpjgcx",
         {TF_Cpjgcx::ProducedBills, TF_Cpjgcx::ReceiptBills, TF_Cpjgcx::RequisitionLedger},
         "查询日期："},
        {"TF_Cpjgcx",
         {TF_Cpjgcx::DeptStatistics, TF_Cpjgcx::DeptMaterials, TF_Cpjgcx::WageDetails, TF_Cpjgcx::WageTotals},
         "查询时间："},
        {"TF_PlanCx", {0, 3, 4, 7}, "开单日期："},
        {"TF_Cpzz", {0}, "查询日期："},
        {"TF_Cpzz", {1}, "销售日期："},
    };
    for (const Expected& e : expected) {
        // The cast gives null both for a form that is missing and for one of another type, so the
        // assertion covers the two cases before the views are used.
        auto* form = dynamic_cast<forms::QueryForm*>(ui::FormRegistry::instance().form(e.form));
        ASSERT_NE(form, nullptr) << e.form;
        for (int index : e.views) {
            SCOPED_TRACE(std::string(e.form) + " " + std::to_string(index));
            EXPECT_EQ(form->view(index).periodCaption->text(), e.caption);
        }
    }
}

} // namespace

TEST_F(OutsourcingQueryTest, AnEmptyListingPreviewsOnEveryTabButTheReceipts) {
    QDir().mkpath(path("report"));
    for (const QString& name : QDir(SHIPPED_TEMPLATES).entryList({"wf*.fr3"}))
        QFile::copy(QString(SHIPPED_TEMPLATES) + "/" + name, path("report/" + name));
    TF_Wfcx& f = query();
    f.runActivation();
    // The flag says whether an empty list still opens a preview, and it is false for the receipts
    // alone. The casts turn the view constants into plain integers, so that all the pairs have one
    // type.
    for (const auto& [index, previews] : {std::pair{int(TF_Wfcx::WfBills), true}, {int(TF_Wfcx::WsBills), false},
                                         {int(TF_Wfcx::WtDetails), true}, {int(TF_Wfcx::DeptProducts), true},
                                         {int(TF_Wfcx::ProcessorMaterials), true}}) {
        SCOPED_TRACE(index);
        f.setCurrentView(index);
        f.chooseView(index);
        // A view may have no date fields of its own, and then there is no period to set. The row
        // count checked below makes sure that the list is empty in either case.
        if (f.view(index).begin) f.setPeriod(index, QDate(2000, 1, 1), QDate(2000, 1, 31));
        f.search(index);
        ASSERT_EQ(f.view(index).grid->shownRowCount(), 0);
        bool shown = false;
        // The script just records that the dialog opened. For the receipts it must stay unused,
        // and the variable remains false.
        modals_.onShow("PreviewDialog", [&](QDialog&) { shown = true; });
        f.btn_Prin->click();
        EXPECT_EQ(shown, previews);
    }
}
