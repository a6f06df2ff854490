/*
 * Tests the search form through a small query over checked loss documents. The form's boxes,
 * period and panels become conditions, the view's statement callback joins them to its select, and
 * the result fills the grid; a detail callback then loads the document of the focused row. The
 * fixture stores two checked documents with two lines each, so the goods codes that remain show
 * which filter worked. A form is given a fixed today before activation, which runs the first
 * search.
 */
#include "business/datareset.h"
#include "forms/queryform.h"
#include "formstesting.h"
#include "platform/ui/combo.h"
#include "platform/ui/daterange.h"
#include "samplekind.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;
using forms::QueryForm;

// The lines of checked loss documents, searched by goods, warehouse, class and supplier.
class LossLineQuery : public QueryForm {
public:
    // The boxes are added before the view. The two callbacks run later, when the form searches or
    // a row gets the focus, so they read the filters and rows of that moment.
    LossLineQuery() : QueryForm("报损明细查询") {
        addKeywordBox("商品：", "tKeyword", {"g.g_sn", "g.g_jm", "g.g_name"});
        addExactBox();
        addWarehouseBox();
        addClassBox();
        addPartnerBox(Partner::Supplier, "供货商：");
        const int index = addView("明细表", {.lowerGrid = true});
        View& v = view(index);
        v.columns = {
            {"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
            {"bs_sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
            {"bs_dj", "成本价", ColumnFormat::Money, PriceTag::CostPrice},
            {"g_sj", "预设售价", ColumnFormat::Money, PriceTag::SalesPrice}};
        v.numberColumn = "gl_djh";
        v.templateName = "bsmxb";
        v.statement = [this] {
            // Names the column each filter applies to. The aliases h, g and l must match those in
            // the select below.
            const forms::Conditions where = conditions(0, {.date = "h.bs_bsrq",
                                                           .warehouse = "h.ck_sn",
                                                           .goodsClass = "g.gc_sn",
                                                           .partner = "g.ghs_sn"});
            // The join on bs_status=1 keeps pending documents out, so a cancelled document leaves
            // the list at the next search. The column order matters: the detail callback reads
            // column 0 as the document number and shownGoods reads column 1 as the goods code.
            return where.statement(
                "select l.gl_djh, l.g_sn, l.bs_sl, l.bs_dj, g.g_sj, g.g_name from jxc_bssp l "
                "join jxc_bsd h on h.gl_djh=l.gl_djh and h.bs_status=1 "
                "join jxc_goods g on g.g_sn=l.g_sn",
                " order by l.id");
        };
        // Takes the number from the loaded rows, so the lower grid shows all lines of that
        // document, including those the filters above left out.
        v.detail = [this](int row) {
            const QString number = view(0).query->data().textAt(row, 0);
            return db::Statement("select * from jxc_bssp where gl_djh=? order by id", {number});
        };
    }
    QStringList shownGoods() {
        QStringList goods;
        const db::ResultSet& rows = view(0).query->data();
        for (int r = 0; r < rows.recordCount(); ++r)
            goods << rows.textAt(r, 1);
        return goods;
    }

protected:
    // The number's prefix decides which kind, and with it which cancel routine, a row belongs to;
    // nullptr says that no kind is known for it.
    const business::DocumentKind* kindOf(const QString& number) const override {
        return number.startsWith("BS") ? &sample::lossKind() : nullptr;
    }
};

class QueryFormTest : public forms_testing::FormsTest {
protected:
    // The base fixture runs first because the updates and documents below also use its goods G1
    // and G2. G_1 and GX1 differ only in the middle character, so an underscore treated as a
    // wildcard would show up. The two documents also differ in day and warehouse, so a filter on
    // either keeps exactly one pair of goods.
    void SetUp() override {
        FormsTest::SetUp();
        addGoods("G_1", "百分之百", "6903", 1);
        addGoods("GX1", "十分", "6904", 1);
        exec("update jxc_goods set gc_sn='1000', ghs_sn='100001' where g_sn in ('G1', 'G_1')");
        exec("insert into jxc_goodsclass (gc_sn, gc_name, gc_jm, gc_pid, gc_cid) values ('1001', '配件', "
             "'PJ', 1, 3)");
        exec("update jxc_goods set gc_sn='1001' where g_sn='GX1'");
        // The time of 18:30 is there for the period test: a last day compared as bare text would
        // lose this document.
        checked("BS26031510001", "2026-03-15 18:30:00", "100001", {"G1", "G_1"});
        checked("BS26031610001", "2026-03-16", "100002", {"GX1", "G2"});
    }
    // Writes the header as already checked, without going through posting, so no stock is taken
    // out. Each line has quantity 1 and price 2.
    void checked(const QString& number, const QString& date, const QString& warehouse,
                 const QStringList& goods) {
        exec("insert into jxc_bsd (gl_djh, ck_sn, bs_bsrq, bs_status, u_sn, a_name) values (?, ?, ?, 1, "
             "'100001', 'admin')",
             {number, warehouse, date});
        for (const QString& g : goods)
            exec("insert into jxc_bssp (gl_djh, g_sn, bs_sl, bs_dj, a_name) values (?, ?, 1, 2, 'admin')",
                 {number, g});
    }
    // Today has to be set before activation, so that the default periods do not depend on the day
    // the tests run.
    void open(LossLineQuery& form) {
        form.setToday(QDate(2026, 3, 20));
        form.runActivation();
    }
};

TEST_F(QueryFormTest, KeywordsMatchAsTypedCharactersAndTheExactBoxComparesWhole) {
    LossLineQuery form;
    open(form);
    EXPECT_EQ(form.shownGoods(), QStringList({"G1", "G_1", "GX1", "G2"}));
    struct Case {
        QString keyword;
        bool exact;
        QStringList goods;
    };
    const QList<Case> cases = {
        {"G_", false, {"G_1"}},   // the underscore is a character, not a wildcard
        {"g_", false, {"G_1"}},   // the mnemonic is lower case
        {" G1 ", false, {"G1"}},  // trimmed
        {"G1", true, {"G1"}},     // exact
        {"百分", false, {"G_1"}}, // by name
        {"   ", false, {"G1", "G_1", "GX1", "G2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword.toStdString());
        // Both boxes are set for every case, so nothing carries over from the case before.
        form.keywordBox->setText(c.keyword);
        form.exactBox->setChecked(c.exact);
        form.searchCurrent();
        EXPECT_EQ(form.shownGoods(), c.goods);
    }
    // The box drops the characters that searches refuse as they are typed.
    form.keywordBox->clear();
    // insert() acts like typing, whereas setText() does not emit textEdited.
    form.keywordBox->insert("a%'b");
    EXPECT_EQ(form.keywordBox->text(), "ab");
}

TEST_F(QueryFormTest, ThePeriodIncludesEveryTimeOfItsLastDay) {
    LossLineQuery form;
    open(form);
    form.setPeriod(0, QDate(2026, 3, 15), QDate(2026, 3, 15));
    form.searchCurrent();
    EXPECT_EQ(form.shownGoods(), QStringList({"G1", "G_1"}));
    // A period that begins after it ends finds nothing, although the 16th has a document.
    form.setPeriod(0, QDate(2026, 3, 17), QDate(2026, 3, 16));
    form.searchCurrent();
    EXPECT_TRUE(form.shownGoods().isEmpty());
    form.applyDateShortcut(int(ui::DateShortcut::Yesterday)); // the 19th
    EXPECT_TRUE(form.shownGoods().isEmpty());
    // Counted from 20 March 2026, so it covers the whole of February, 28 days in that year.
    form.applyDateShortcut(int(ui::DateShortcut::PreviousMonth));
    EXPECT_EQ(form.periodBegin(0), QDate(2026, 2, 1));
    EXPECT_EQ(form.periodEnd(0), QDate(2026, 2, 28));
    // "本月" runs to today, or to the month's last day for a form that looks ahead.
    for (const auto& [toEnd, end] : {std::pair{false, QDate(2026, 3, 20)}, {true, QDate(2026, 3, 31)}}) {
        form.setMonthShortcutToMonthEnd(toEnd);
        form.applyDateShortcut(int(ui::DateShortcut::ThisMonth));
        EXPECT_EQ(form.periodBegin(0), QDate(2026, 3, 1));
        EXPECT_EQ(form.periodEnd(0), end);
    }
    form.applyDateShortcut(int(ui::DateShortcut::Today));
    EXPECT_EQ(form.periodEnd(0), QDate(2026, 3, 20));
}

TEST_F(QueryFormTest, TheWarehouseBindingHidesTheAllItemAndOtherWarehousesRows) {
    LossLineQuery unbound;
    open(unbound);
    EXPECT_EQ(unbound.warehouseBox->itemText(0), "所有仓库");
    // Choosing a warehouse searches at once; there is no searchCurrent() call before the rows are
    // compared.
    ui::selectComboCode(unbound.warehouseBox, "100002");
    EXPECT_EQ(unbound.shownGoods(), QStringList({"GX1", "G2"}));

    // This update has no where clause and must come first, or it would overwrite the next one.
    // Afterwards 100002 is the one warehouse that lists operator 100007.
    exec("update jxc_ckxx set ck_asn='100001,' ");
    exec("update jxc_ckxx set ck_asn='100007,' where ck_sn='100002'");
    // The parameter and the login come before the new form is built, which then offers a single
    // warehouse and has no 所有仓库 item.
    business::systemParams().cs_cgyh = "1";
    logIn("100007", "王五", "100002");
    LossLineQuery form;
    open(form);
    ASSERT_EQ(form.warehouseBox->count(), 1);
    EXPECT_EQ(form.warehouseCode(), "100002");
    EXPECT_EQ(form.shownGoods(), QStringList({"GX1", "G2"}));
}

TEST_F(QueryFormTest, TheClassAndPartnerPanelsNarrowTheQuery) {
    LossLineQuery form;
    open(form);
    // Confirming a class searches at once. GX1 is in class 1001, so it drops out.
    form.confirmClass("1000");
    EXPECT_EQ(form.classBox->text(), "默认类别");
    EXPECT_EQ(form.shownGoods(), QStringList({"G1", "G_1"}));
    // A class chosen in the tree and left with 退出 keeps the previous one.
    form.showClassPanel();
    form.classTree()->setCurrentItem(form.classTree()->topLevelItem(0));
    form.hideClassPanel();
    EXPECT_EQ(form.classCode(), "1000");
    // Lifts the class filter, so that the rows below are narrowed by the partner alone.
    form.confirmClass("");

    form.partnerBox->setText("100001");
    // setText() does not emit textEdited, so the signal is sent by hand to open the panel as
    // typing would.
    emit form.partnerBox->textEdited("100001");
    EXPECT_TRUE(form.partnerPanelVisible());
    ASSERT_GT(form.partnerGrid()->shownRowCount(), 0);
    // F5 takes the focused partner row, closes the panel and searches.
    form.pressKey(Qt::Key_F5);
    EXPECT_FALSE(form.partnerPanelVisible());
    EXPECT_EQ(form.partnerCode(), "100001");
    EXPECT_EQ(form.shownGoods(), QStringList({"G1", "G_1"}));
    // Esc hides a shown panel instead of closing the form.
    form.showPartnerPanel();
    form.pressKey(Qt::Key_Escape);
    EXPECT_FALSE(form.partnerPanelVisible());
    // The partner holds only while its name is shown.
    form.partnerBox->clear();
    form.searchCurrent();
    EXPECT_EQ(form.shownGoods().size(), 4);
}

TEST_F(QueryFormTest, PriceColumnsFollowTheRightsAndFootersTheirFormats) {
    // Set before the form is built. The cost column is then hidden, while the sales price, which
    // has its own tag, stays visible.
    business::systemParams().canSeeCostPrice = false;
    LossLineQuery form;
    open(form);
    ui::Grid* grid = form.view(0).grid;
    EXPECT_FALSE(grid->column("bs_dj")->isVisible());
    EXPECT_TRUE(grid->column("g_sj")->isVisible());
    EXPECT_EQ(grid->footerText("gl_djh"), "记录数：4");
    // Four lines of quantity 1, shown with the two decimals of the quantity format.
    EXPECT_EQ(grid->footerText("bs_sl"), "4.00");
    EXPECT_EQ(form.view(0).lowerQuery->recordCount(), 2); // the focused row's document
}

// The work rows are this program's: another operator's and the same operator's at another
// workstation stay.
TEST_F(QueryFormTest, WorkRowsOfOtherOperatorsAndProgramsStayUntouched) {
    const QString elsewhere = business::workRowsKeyOf("admin", "3c3c3c3c-1111-4222-8333-444455556666");
    // Three owners: this program's key, another operator, and the same operator at another
    // workstation. Only the G1 row may go.
    exec("insert into jxc_tempspxf (g_sn, a_name) values ('G1', ?), ('G2', '李四'), ('G3', ?)",
         {QueryForm::workRowsKey(), elsewhere});
    QueryForm::clearWorkRows("jxc_tempspxf");
    EXPECT_EQ(rowsOf("select g_sn, a_name from jxc_tempspxf order by g_sn"),
              (QStringList{"G2|李四", "G3|" + elsewhere}));
    // A table that does not hold work rows is refused with an exception and not emptied.
    EXPECT_THROW(QueryForm::clearWorkRows("jxc_goods"), std::invalid_argument);
}

TEST_F(QueryFormTest, EmptyGridsExportAndPrintNothingAndAChecksCancelGoesByPrefix) {
    LossLineQuery form;
    open(form);
    // No goods match this word, so the grid is empty and neither button may open a dialog.
    form.keywordBox->setText("nothing");
    form.searchCurrent();
    form.btn_ExportClick();
    form.btn_PrinClick();
    EXPECT_TRUE(modals_.shown().isEmpty());

    form.keywordBox->clear();
    form.searchCurrent();
    // The answer is queued before the click because cancelLoss asks for confirmation while it
    // runs.
    messages_.answer(true);
    form.btnUncheckClick();
    // The first row has the focus after a search, so its document is the one cancelled. The search
    // that follows no longer finds its two lines.
    EXPECT_EQ(text("select bs_status from jxc_bsd where gl_djh='BS26031510001'"), "0");
    EXPECT_EQ(form.shownGoods(), QStringList({"GX1", "G2"}));
}

} // namespace

namespace {

// The extra box is added before activation. Its condition is joined to the others with "and":
// BS26031 starts both numbers, and G2 in the other box then leaves one line.
TEST_F(QueryFormTest, EachKeywordBoxAddsItsOwnConditionAndAPrefixBoxMatchesTheStart) {
    LossLineQuery form;
    QLineEdit* number = form.addKeywordBox("单号：", "tNumber", {"l.gl_djh"}, forms::Match::Prefix);
    open(form);
    number->setText("BS260316");
    form.searchCurrent();
    EXPECT_EQ(form.shownGoods(), QStringList({"GX1", "G2"}));
    number->setText("260316"); // not at the start
    form.searchCurrent();
    EXPECT_TRUE(form.shownGoods().isEmpty());
    number->setText("BS26031");
    form.keywordBox->setText("G2");
    form.searchCurrent();
    EXPECT_EQ(form.shownGoods(), QStringList{"G2"});
}

} // namespace

namespace {

// A date such as 2026-03-15 18:30:00 is cut to 2026-03 and compared with the chosen months, so
// March finds all four lines and April to December finds none.
TEST_F(QueryFormTest, AMonthlyViewComparesTheFirstSevenCharacters) {
    LossLineQuery form;
    const int monthly = form.addView("月报", {.period = false, .monthly = true});
    // The index is captured by value and the form by reference; the form owns the view that keeps
    // this callback, so the reference stays valid as long as it is needed.
    form.view(monthly).statement = [&form, monthly] {
        return form.conditions(monthly, {.date = "h.bs_bsrq"})
            .statement("select l.g_sn from jxc_bssp l join jxc_bsd h on h.gl_djh=l.gl_djh", " order by l.id");
    };
    open(form);
    EXPECT_EQ(form.monthBegin(monthly), "2026-01");
    EXPECT_EQ(form.monthEnd(monthly), "2026-12");
    // searchCurrent() works on the current view, so the monthly one has to be selected first.
    form.setCurrentView(monthly);
    form.setMonths(monthly, 2026, 3, 2026, 3);
    form.searchCurrent();
    EXPECT_EQ(form.view(monthly).query->recordCount(), 4);
    form.setMonths(monthly, 2026, 4, 2026, 12);
    form.searchCurrent();
    EXPECT_EQ(form.view(monthly).query->recordCount(), 0);
    // The date shortcuts do nothing on a view without dates.
    form.applyDateShortcut(int(ui::DateShortcut::AllTime));
    EXPECT_EQ(form.monthBegin(monthly), "2026-04");
}

} // namespace
