/*
 * Checks the production plan queries twice over: first as statements whose rows are compared with
 * text, then through the plan form, whose handlers are called directly. Each database test builds
 * its own sales with sell(), which plans them on checking, and then changes single columns with
 * exec() to reach the state it needs. The expected figures follow from the fixture's recipe of 2
 * M1 and 1 M2 for each P. The last test needs no database and loads the shipped report templates.
 */
#include "outsourcing/plancx.h"
#include "outsourcing/planquery.h"
#include "plantesting.h"
#include "platform/report/report.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>

namespace {

using outsourcing::MaterialKeyword;
using outsourcing::PlanFilter;
using outsourcing::TF_PlanCx;
using outsourcing_testing::PlanningTest;

class PlanQueryTest : public PlanningTest {
protected:
    // The period starts a day before today, so documents dated today lie inside it and not on its
    // first day. With history set, the same period asks for the finished plans in place of the
    // open ones.
    static PlanFilter thisMonth(bool history = false) {
        PlanFilter f;
        f.begin = QDate::currentDate().addDays(-1);
        f.end = QDate::currentDate();
        f.history = history;
        return f;
    }
    TF_PlanCx& query() { return *ui::FormRegistry::instance().formAs<TF_PlanCx>("TF_PlanCx"); }
    // Goes through the positions on screen and turns each into its row with shownRow() before
    // reading, so the values come back in the order the user sees.
    QStringList gridColumn(const forms::QueryForm::View& v, const QString& field) {
        QStringList values;
        for (int position = 0; position < v.grid->shownRowCount(); ++position)
            values << v.grid->value(v.grid->shownRow(position), field).toString();
        return values;
    }
};

// A line is finished once delivered and cancelled quantities cover it: 6 + 4 = 10. It then leaves
// the open plan and its needs, and both reappear in the history.
TEST_F(PlanQueryTest, ALineDeliveredAndCancelledInFullIsHistoryWithItsNeeds) {
    sell("XS1", 10);
    exec("update jxc_lsxssp set ls_cksl=6, ls_qxsl=4 where gl_djh='XS1'");
    EXPECT_TRUE(listed(outsourcing::plannedLines(thisMonth()), "gl_djh").isEmpty());
    EXPECT_TRUE(listed(outsourcing::materialNeeds(thisMonth()), "pl_gsn").isEmpty());
    // The history keeps the ordered 10 beside the 6 delivered. The needs below are still worked
    // out from the full 10: 20 M1 and 10 M2.
    EXPECT_EQ(listed(outsourcing::plannedProducts(thisMonth(true)), "g_sn, jgsl, jhsl"),
              QStringList{"P|10|6"});
    EXPECT_EQ(listed(outsourcing::materialNeeds(thisMonth(true)), "pl_gsn, plsl"),
              (QStringList{"M1|20", "M2|10"}));
}

TEST_F(PlanQueryTest, TheOpenNeedLessensByWhatWasConsumedTheHistoryNeedDoesNot) {
    sell("XS1", 25);
    // 25 P need 50 M1 and 25 M2. With 20 M1 consumed the open need is 30, while M2 stays at 25.
    // The third figure is the stock, which the consumption entered here does not change.
    exec("update jxc_planpl set pl_dj=20 where pl_gsn='M1'");
    EXPECT_EQ(listed(outsourcing::materialNeeds(thisMonth()), "pl_gsn, plsl, kc_sl"),
              (QStringList{"M1|30|50", "M2|25|20"}));
    // This flag closes the line although nothing was delivered, which moves it to the history.
    // There M1 shows 50 again, because consumption is not taken off.
    exec("update jxc_lsxssp set ls_dhbz=1 where gl_djh='XS1'");
    EXPECT_EQ(listed(outsourcing::materialNeeds(thisMonth(true)), "pl_gsn, plsl"),
              (QStringList{"M1|50", "M2|25"}));
    // A need whose material has no stock row in its warehouse drops out.
    exec("delete from jxc_kcsp where g_sn='M2'");
    EXPECT_EQ(listed(outsourcing::materialNeeds(thisMonth(true)), "pl_gsn"), QStringList{"M1"});
}

TEST_F(PlanQueryTest, KeywordsAndTheCustomerNarrowThePlans) {
    exec("insert into jxc_goodsclass (gc_sn, gc_name, gc_pid, gc_cid) values ('0107', '钢材', 1, 7)");
    // M1 alone gets the new class, so searching by class must drop M2 although both materials
    // belong to the same plans.
    exec("update jxc_goods set gc_sn='0107' where g_sn='M1'");
    sell("XS1", 1, "MO-A");
    sell("XS2", 2, "MO-B");
    PlanFilter f = thisMonth();
    f.keyword = "MO-B";
    EXPECT_EQ(listed(outsourcing::plannedLines(f), "gl_djh"), QStringList{"XS2"});
    // Both sales count for the class: 1 and 2 units at 2 M1 each make 6. The earlier keyword is
    // replaced, so the order number no longer narrows anything.
    f.keyword = "钢材";
    f.keywordKind = MaterialKeyword::MaterialClass;
    EXPECT_EQ(listed(outsourcing::materialNeeds(f), "pl_gsn, plsl"), QStringList{"M1|6"});
    // An underscore is a character, not a wildcard.
    f.keyword = "MO_B";
    // As a LIKE wildcard the underscore would match the hyphen and find MO-B. The empty result
    // shows that it is compared literally.
    f.keywordKind = MaterialKeyword::NumbersOrMaterial;
    EXPECT_TRUE(listed(outsourcing::needRows(f), "gl_djh").isEmpty());
    // The filter is rebuilt so that the customer is its sole condition. Both sales belong to
    // customer 100001, so another code must find nothing.
    f = thisMonth();
    f.customer = "100002";
    EXPECT_TRUE(listed(outsourcing::plannedLines(f), "gl_djh").isEmpty());
}

TEST_F(PlanQueryTest, NeedRowsSortOnlyByTheirOwnColumns) {
    sell("XS1", 5);
    sell("XS2", 1);
    PlanFilter f = thisMonth();
    // Without a sort the later document comes first and M1 precedes M2 within it: XS2 gives 2 and
    // 1, XS1 gives 10 and 5.
    EXPECT_EQ(listed(outsourcing::needRows(f), "gl_djh, pl_zsl"),
              (QStringList{"XS2|2", "XS2|1", "XS1|10", "XS1|5"}));
    EXPECT_EQ(listed(outsourcing::needRows(f, "pl_zsl", true), "pl_zsl"), (QStringList{"10", "5", "2", "1"}));
    // Anything else is not put into the statement.
    const db::Statement foreign = outsourcing::needRows(f, "pl_zsl; drop table jxc_plan", true);
    EXPECT_FALSE(foreign.sql.contains("drop"));
    EXPECT_EQ(listed(foreign, "gl_djh").first(), "XS2");
}

TEST_F(PlanQueryTest, PlansWithoutAManufacturingOrderAreEachTheirOwn) {
    sell("XS1", 1, "MO-1");
    sell("XS2", 1, "MO-1");
    sell("XS3", 1, "");
    sell("XS4", 1, "");
    // The key pairs a manufacturing order with a document number. With the order empty, the
    // document alone decides, so XS4 stays untouched although its order is empty too. The number
    // is stored trimmed and with full-width brackets.
    outsourcing::saveTechnicalRequirement({"", "XS3"}, {" D(1) ", "K1", "淬火"});
    EXPECT_EQ(
        rowsOf("select gl_djh, jg_ddbh, jg_khbh, jg_jsyq from jxc_plan where jg_jsyq<>'' order by gl_djh"),
        QStringList{"XS3|D（1）|K1|淬火"});
    EXPECT_EQ(text("select jg_ddbh from jxc_planpd where gl_djh='XS3'"), "D（1）");
    EXPECT_EQ(listed(outsourcing::orderLines({"", "XS4"}), "gl_djh"), QStringList{"XS4"});
    // With an order given, XS1 stands for all of MO-1, so XS2 is listed as well.
    EXPECT_EQ(listed(outsourcing::orderLines({"MO-1", "XS1"}), "gl_djh"), (QStringList{"XS1", "XS2"}));
}

TEST_F(PlanQueryTest, TheFormThroughItsHandlers) {
    sell("XS1", 15, "MO-1");
    sell("XS2", 1, "MO-1");
    // The two sales make 16 P, which need 32 M1 and 16 M2. Stock of 12 M1 falls short, and the 20
    // M2 of the fixture suffice.
    exec("update jxc_kcsp set kc_sl=12 where g_sn='M1'");
    TF_PlanCx& f = query();
    f.runActivation();
    EXPECT_EQ(f.currentView(), TF_PlanCx::PlanLines);
    EXPECT_EQ(gridColumn(f.view(TF_PlanCx::PlanLines), "gl_djh"), (QStringList{"XS2", "XS1"}));

    // "修改" on XS2 saves the requirement of every plan of MO-1 and XS2's queue row.
    f.view(TF_PlanCx::PlanLines).grid->setFocusedRow(0);
    // The script has to be registered before the button handler runs, because it is carried out
    // while the handler has the dialog open.
    modals_.onShow("TF_Plan_Jsyq", [](QDialog& dialog) {
        auto& d = static_cast<outsourcing::TF_Plan_Jsyq&>(dialog);
        EXPECT_EQ(d.lblZzdh->text(), "MO-1");
        d.textField("tDdbh")->setText("D7");
        d.memoField("tJsyq")->setPlainText("去毛刺");
        d.btnOKClick();
    });
    f.btnModiClick();
    EXPECT_EQ(rowsOf("select jg_ddbh, jg_jsyq from jxc_plan order by gl_djh"),
              (QStringList{"D7|去毛刺", "D7|去毛刺"}));
    EXPECT_EQ(rowsOf("select gl_djh, jg_ddbh from jxc_planpd order by gl_djh"),
              (QStringList{"XS1|", "XS2|D7"}));
    EXPECT_EQ(gridColumn(f.view(TF_PlanCx::PlanLines), "jg_jsyq"), (QStringList{"去毛刺", "去毛刺"}));

    // Tab 2: 12 M1 in stock against a need of 32 is drawn red, M2 is not.
    f.cxTab->setCurrentIndex(1);
    // Held by reference, so the later check of shownRowCount() sees the list as it is after the
    // customer has been chosen.
    const forms::QueryForm::View& needs = f.view(TF_PlanCx::NeedSummary);
    ASSERT_EQ(gridColumn(needs, "pl_gsn"), (QStringList{"M1", "M2"}));
    QAbstractItemModel* model = needs.grid->view()->model();
    EXPECT_EQ(model->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_NE(model->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    // A customer taken on tab 2 is forgotten on tab 1.
    exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_forbid) values ('K2', '二号客户', 'EH', 0)");
    // The new customer has no sales. An empty needs list therefore proves that the choice took
    // effect before the tab change drops it.
    f.showPartnerPanel();
    f.filterPartners("二号");
    f.confirmPartner();
    EXPECT_EQ(needs.grid->shownRowCount(), 0);
    f.cxTab->setCurrentIndex(0);
    EXPECT_TRUE(f.partnerCode().isEmpty());
    EXPECT_EQ(f.view(TF_PlanCx::PlanLines).grid->shownRowCount(), 2);

    // Tab 2's detail list reloads by a header's sort and back in its own order without one.
    f.cxTab->setCurrentIndex(1);
    f.chooseView(TF_PlanCx::NeedRows);
    const forms::QueryForm::View& rows = f.view(TF_PlanCx::NeedRows);
    EXPECT_EQ(gridColumn(rows, "pl_zsl"), (QStringList{"2", "1", "30", "15"}));
    rows.grid->sortBy("pl_zsl", Qt::DescendingOrder);
    EXPECT_EQ(gridColumn(rows, "pl_zsl"), (QStringList{"30", "15", "2", "1"}));
    // The order by shows that the sort is made by the statement and not just by rearranging the
    // rows in the grid.
    EXPECT_TRUE(rows.query->statement().sql.contains("order by x.pl_zsl desc"));
    rows.grid->clearSort();
    EXPECT_EQ(gridColumn(rows, "pl_zsl"), (QStringList{"2", "1", "30", "15"}));
}

TEST(PlanTemplates, TheShippedListingsLoad) {
    // The trace adds the template's name to a failure, as all the names share the same assertions.
    // Loading without an exception is not enough: the report must also have content.
    for (const char* name : {"scjhhzb", "scjhdjb", "scjhplhzb", "scjhplmxb", "plan", "planpd", "planpd2",
                             "cgpdmxb", "xspdmxb", "cgpdhzb", "xspdhzb", "cgpd"}) {
        SCOPED_TRACE(name);
        report::Report listing;
        EXPECT_NO_THROW(listing.loadFromFile(QString(SHIPPED_TEMPLATES) + "/" + name + ".fr3"));
        EXPECT_FALSE(listing.isEmpty());
    }
}

} // namespace
