/*
 * Exercises the sales query form on a test database: returning a sale whole, receipts, cancelled
 * checks, charts, filters, waybills and printing. The fixture seeds a customer, two goods and the
 * system parameters, and sale() writes documents that the shared check posts. openQuery() then
 * activates the form, focus() picks a document, and the tests call the button handlers directly.
 * Dialogs opened on the way are driven by callbacks installed beforehand. Results are read back
 * from tables, session, lists and recorded messages. Session and parameters are program-wide, so
 * the fixture resets them before and after a test.
 */
#include "business/checksequence.h"
#include "business/ledgers.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/report/preview.h"
#include "platform/ui/combo.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formbase.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/rankingchart.h"
#include "sales/salesforms.h"
#include "sales/salesquery.h"
#include "sales/xsdjcx.h"
#include "sales/xsth.h"
#include "sales/xsth_search.h"
#include "sales/yskgl_sk.h"
#include "support/clerk.h"
#include "support/fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

namespace {

using sales::TF_Xsdjcx;

// The waybill dialog another part of the program builds: records what it was handed.
class WaybillDouble : public ui::FormBase {
public:
    WaybillDouble() { setObjectName("TF_Kdddy_Sele"); }
    // Static, so the test can read what was handed over without holding the form the registry
    // builds. The values are copied on activation, because the session's dialogRef is empty again
    // once the query's click has returned.
    static inline QString mode, reference;

protected:
    void FormActivate() override {
        mode = business::session().dialogMode;
        reference = business::session().dialogRef;
    }
};

// K at balance 0; in the main warehouse A 20 at 6.00 (g_sj 10.00) and B 5 at 20.00 (g_sj
// 25.00); documents are checked on saving and sales do not go below zero.
class SalesQueryTest : public testing_support::DatabaseTest {
protected:
    // The base set-up comes first because the statements below need its connection. Session and
    // parameters are reset before they are filled, so a value left by an earlier test cannot leak
    // in. Customer and goods must exist before a sale is written and checked.
    void SetUp() override {
        DatabaseTest::SetUp();
        business::resetSession();
        business::systemParams() = business::SystemParams{};
        business::session().a_sn = "100001";
        business::session().a_name = "admin";
        business::session().r_sn = "100001";
        business::SystemParams& p = business::systemParams();
        p.cs_xsws = 2;
        p.cs_cbjs = 2;
        p.cs_jews = "2";
        p.cs_zjews = "1";
        p.cs_kc = "0";
        p.cs_xsje = "0";
        p.cs_shdj = "1";
        p.cs_xjyh = "1";
        p.cs_zerocost = "1";
        p.canSeeCostPrice = true;
        p.canSeeSalePrice = true;
        exec("update jxc_user set u_xs=1");
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kt_sn, kh_forbid, kh_lwje) values ('100002', 'K', "
             "'k', '1000', 0, 0)");
        addGoods("A", "甲", 6, 10, 20);
        addGoods("B", "乙", 20, 25, 5);
        sales::registerSalesDocumentForms();
        // Read once per test, so that sale dates, the form's own today and the expected chart
        // labels agree.
        today_ = QDate::currentDate();
    }
    // Forms are forgotten first, so that the next test does not meet one carrying this test's
    // filters and rows. The base tear-down goes last, mirroring SetUp.
    void TearDown() override {
        ui::FormRegistry::instance().forgetForms();
        business::resetSession();
        business::systemParams() = business::SystemParams{};
        DatabaseTest::TearDown();
    }
    // Writes the same stock in three places, the goods record, the main warehouse and an opening
    // movement dated 2020-01-01, so that the figures agree before the first sale. For A, 20 at
    // cost 6 gives an opening value of 120. The price serves as both g_sj and g_lsj.
    void addGoods(const QString& code, const QString& name, double cost, double price, double stock) {
        exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_pjjj, g_jj, g_sj, g_lsj, g_kc, g_xspl, "
             "g_jy) "
             "values (?, ?, ?, '个', ?, ?, ?, ?, ?, 0, 0)",
             {code, name, code.toLower(), cost, cost, price, price, stock});
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, '100001', ?, ?, ?)",
             {code, stock, stock, cost});
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, "
             "gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje) values ('qc', 'QC1', '2020-01-01', ?, '100001', ?, "
             "?, "
             "?, ?, 0, 0, ?, ?, ?)",
             {code, stock, cost, stock * cost, stock * cost, stock, cost, stock * cost});
    }
    struct Line {
        QString goods;
        double quantity;
        double price;
    };
    // A sale to K, checked through the shared check unless pending is asked for.
    QString sale(const QString& number, const QList<Line>& lines, double received, int settlement = 0,
                 int daysAgo = 0, bool checked = true) {
        // Adds up the sum the header will carry as ls_yfje: the line {A, 4, 15} gives 60. Header
        // and lines have to match, since the tests derive open amounts and balances from them.
        double due = 0;
        for (const Line& l : lines) {
            // These costs repeat the ones SetUp gives to addGoods. Whatever is not A is costed at
            // 20, so a third goods would need its own case here.
            const double cost = l.goods == "A" ? 6 : 20;
            exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, g_zhxs, ls_dj, ls_zje, ls_je, ls_cbj, "
                 "ls_zcb, ls_lsj, ls_tax, ls_taxdj, ls_taxje, ls_dzl, ls_cksl, a_name, dw_name) values (?, "
                 "?, ?, "
                 "?, 1, ?, ?, ?, ?, ?, ?, 0, ?, 0, 1, 0, 'admin', '个')",
                 {number, l.goods, l.quantity, l.quantity, l.price, l.quantity * l.price,
                  l.quantity * l.price, cost, l.quantity * cost, l.price, l.price});
            due += l.quantity * l.price;
        }
        exec(
            "insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, "
            "ls_yhje, ls_hkje, ls_th, ls_status, ls_jsfs, ls_kmmc, ls_fpje, ls_yf, ls_bzf, ls_yffs) values "
            "(?, "
            "'100002', '100001', ?, ?, ?, '100001', '销售备注', 'admin', 0, 0, 0, 0, ?, '现金', 0, 0, 0, '')",
            {number, today_.addDays(-daysAgo).toString("yyyy-MM-dd"), due, received, settlement});
        // Checking is what books the sale: stock falls and the unpaid part goes to K's balance.
        // Lines and header must both be in place by then.
        if (checked) {
            EXPECT_EQ(business::checkBill("XS", number).outcome, business::CheckOutcome::Posted);
        }
        return number;
    }
    // The date is set before activation, in which the form loads its list, so sales written
    // beforehand are listed at once. The form belongs to the registry, and callers must not delete
    // it.
    TF_Xsdjcx& openQuery() {
        auto* query = ui::FormRegistry::instance().formAs<TF_Xsdjcx>("TF_Xsdjcx");
        query->setToday(today_);
        query->runActivation();
        return *query;
    }
    // Finds the row by document number, so the tests do not depend on the list's order. A missing
    // number is a non-fatal failure that leaves the focus where it was, and the test then carries
    // on with whatever row that is.
    void focus(TF_Xsdjcx& query, const QString& number) {
        auto& bills = query.view(TF_Xsdjcx::Bills);
        const db::ResultSet& rows = bills.query->data();
        for (int row = 0; row < rows.recordCount(); ++row)
            if (rows.textAt(row, rows.columnIndex("gl_djh")) == number) {
                bills.grid->setFocusedRow(row);
                return;
            }
        ADD_FAILURE() << "not listed: " << number.toStdString();
    }
    // Reads the column in the order the view's query returned its rows, so comparing the result
    // checks order as well as content. The tests switch to a view before reading it here.
    QStringList listed(TF_Xsdjcx& query, int view, const char* column) {
        auto& v = query.view(view);
        QStringList all;
        for (int row = 0; row < v.query->recordCount(); ++row)
            all << v.query->data().textAt(row, v.query->data().columnIndex(column));
        return all;
    }
    double balance() { return business::getLedgerBalance("100002", "kh").toDouble(); }
    void exec(const QString& sql, const QVariantList& values = {}) {
        connection().exec(db::Statement(sql, values));
    }
    QString text(const QString& sql, const QVariantList& values = {}) {
        const db::ResultSet rows = connection().select(db::Statement(sql, values));
        return rows.isEmpty() ? QString() : rows.textAt(0, 0);
    }
    // Joins the columns of a row with "|", so that a whole row compares as one string such as
    // "A|4|15|60|6|24". Rows keep the statement's order, hence the "order by" where the tests rely
    // on it.
    QStringList rowsOf(const QString& sql, const QVariantList& values = {}) {
        const db::ResultSet rows = connection().select(db::Statement(sql, values));
        QStringList all;
        for (int r = 0; r < rows.recordCount(); ++r) {
            QStringList texts;
            for (int c = 0; c < rows.columnCount(); ++c)
                texts << rows.textAt(r, c);
            all << texts.join("|");
        }
        return all;
    }
    QDate today_;
};

TEST_F(SalesQueryTest, AWholeSaleReturnedFromTheQueryFillsTheReturnFormAndCannotBeReturnedTwice) {
    sale("XS1", {{"A", 4, 15}}, 60);
    TF_Xsdjcx& query = openQuery();
    focus(query, "XS1");
    QString returnNumber;
    // The handler runs inside btn_ZdthClick, while the return form is open, so it must be
    // installed before the click. The number is kept outside it: if the dialog does not open, the
    // number stays empty and the assertion after the click stops the test.
    modals_.onShow("TF_Xsth", [&](QDialog& dialog) {
        auto& form = static_cast<sales::TF_Xsth&>(dialog);
        returnNumber = form.billNo();
        EXPECT_TRUE(returnNumber.startsWith("XT"));
        EXPECT_EQ(business::session().returnSourceBillNo, "XS1");
        EXPECT_EQ(form.tkh->text(), "K");
        // The line is taken over from the sale: 4 at 15 make 60, and the cost stays at the sale's
        // 6 each, 24 together.
        EXPECT_EQ(rowsOf("select g_sn, th_sl, th_dj, th_zje, th_cbj, th_zcb from jxc_xsthsp where gl_djh=?",
                         {returnNumber}),
                  QStringList{"A|4|15|60|6|24"});
        EXPECT_EQ(form.tyfje->value(), 60);
        EXPECT_FALSE(form.comCk->isEnabled());
        messages_.answer(true);
        form.btnOKClick();
        form.closeForm();
    });
    query.btn_ZdthClick();
    ASSERT_FALSE(returnNumber.isEmpty());
    // The form shows the refund as 60, while the header stores it as -60. The sale in turn is
    // marked as returned and keeps the return's number, and the stock of A goes from 20 to 16 and
    // back to 20.
    EXPECT_EQ(rowsOf("select th_status, th_yfje from jxc_xsthd where gl_djh=?", {returnNumber}),
              QStringList{"1|-60"});
    EXPECT_EQ(rowsOf("select ls_th, ls_fdmc from jxc_lsxsd where gl_djh='XS1'"),
              QStringList{"1|" + returnNumber});
    EXPECT_EQ(text("select kc_zsl from jxc_kcsp where g_sn='A'"), "20");

    // Listed again: the sale returned whole stands out, and neither it nor the return goes back.
    ASSERT_EQ(listed(query, TF_Xsdjcx::Bills, "gl_djh"), QStringList({"XS1", returnNumber}));
    auto* table = query.view(TF_Xsdjcx::Bills).grid->findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    const int typeColumn = query.view(TF_Xsdjcx::Bills).grid->column("gtype")->index();
    // Row 0 is XS1, as the assertion on the list's order has just established.
    EXPECT_EQ(table->model()->index(0, typeColumn).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    messages_.clear();
    focus(query, "XS1");
    query.btn_ZdthClick();
    focus(query, returnNumber);
    query.btn_ZdthClick();
    EXPECT_EQ(messages_.texts(),
              QStringList({"该单据已经进行过整单退货，不能重复退货！",
                           "单据" + returnNumber + "不能退货，只有“XS”开头的单据才能退货！"}));
    query.setCurrentView(TF_Xsdjcx::Chart);
    query.btn_ZdthClick();
    EXPECT_EQ(messages_.texts().last(), "整单退货不能在统计图界面完成！");
}

TEST_F(SalesQueryTest, TheReturnFormPicksTheSaleToReturnWholeThroughTheQuery) {
    sale("XS1", {{"A", 4, 15}}, 60);
    auto* form = ui::FormRegistry::instance().formAs<sales::TF_Xsth>("TF_Xsth");
    form->runActivation();
    form->customerChosen("100002", "K");
    const QString number = form->billNo();
    modals_.onShow("TF_Xsdjcx", [this](QDialog& dialog) {
        auto& query = static_cast<TF_Xsdjcx&>(dialog);
        // The session's dialogMode tells the query that it was opened to pick a sale for a return.
        // It is set while the dialog is up and empty again once btnZdthClick has returned, so it
        // cannot affect a query opened later.
        EXPECT_EQ(business::session().dialogMode, "xsth");
        query.setToday(today_);
        query.runActivation();
        focus(query, "XS1");
        query.btn_ZdthClick();
    });
    form->btnZdthClick();
    EXPECT_EQ(business::session().dialogMode, QString());
    EXPECT_EQ(form->billNo(), number) << "the return under entry takes the lines";
    EXPECT_EQ(form->lineCount(), 1);
    EXPECT_EQ(business::session().returnSourceBillNo, "XS1");
    EXPECT_EQ(form->tyfje->value(), 60);
}

TEST_F(SalesQueryTest, AReceiptAgainstASaleIsPostedAndRecordedOnTheSale) {
    // Of the 100 due, 30 was paid with the sale, so 70 goes to K's balance.
    sale("XS2", {{"A", 10, 10}}, 30, 1);
    ASSERT_DOUBLE_EQ(balance(), 70);
    TF_Xsdjcx& query = openQuery();
    ASSERT_TRUE(query.btnSk->isVisibleTo(&query));
    // An amount of 0 means keeping the sum the form proposes. The checks run before an amount is
    // typed, so they see that proposal.
    const auto receive = [&](double amount, std::function<void(sales::TF_Yskgl_Sk&)> check) {
        modals_.onShow("TF_Yskgl_Sk", [=](QDialog& dialog) {
            auto& receipt = static_cast<sales::TF_Yskgl_Sk&>(dialog);
            check(receipt);
            if (amount != 0) receipt.tje->setValue(amount);
            receipt.btnSaveClick();
        });
        focus(query, "XS2");
        query.btnSkClick();
    };
    receive(20, [](sales::TF_Yskgl_Sk& receipt) { EXPECT_EQ(receipt.tje->value(), 70); });
    ASSERT_DOUBLE_EQ(balance(), 50);
    // Cash is compared as a difference, so bookings made before the second receipt do not count.
    // Clearing the log serves the same end: the two entries counted below both come from that
    // receipt.
    const double cashBefore = text("select coalesce(sum(xj_je), 0) from jxc_xjyh").toDouble();
    exec("delete from jxc_log");
    // The 100 due less 30 paid with the sale and 20 from the first receipt leaves 50 proposed,
    // which is also K's remaining balance.
    receive(0, [](sales::TF_Yskgl_Sk& receipt) {
        EXPECT_EQ(receipt.gldjh->text(), "XS2");
        EXPECT_EQ(receipt.tyfje->value(), 100);
        EXPECT_EQ(receipt.tsfje->value(), 30);
        EXPECT_EQ(receipt.thkje->value(), 20);
        EXPECT_EQ(receipt.tje->value(), 50);
        EXPECT_EQ(receipt.kh_ye->text(), "50");
        receipt.tnote->setText("结清");
    });
    // Receipts point to their sale through gl_djh2. Ordered by id, the first entry is the receipt
    // of 20 and the last the one of 50.
    const QStringList entries = rowsOf("select gl_djh from jxc_ysyfk_dj where gl_djh2='XS2' order by id");
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(
        rowsOf("select k_sfje, k_type, k_djlx, k_djtxt, k_check, k_fkfs, k_note from jxc_ysyfk_dj where "
               "gl_djh=?",
               {entries.last()}),
        QStringList{"50|kh|SK|单据收款|True|现金|单据【XS2】收款 结清"});
    EXPECT_DOUBLE_EQ(balance(), 0);
    EXPECT_DOUBLE_EQ(text("select coalesce(sum(xj_je), 0) from jxc_xjyh").toDouble() - cashBefore, 50);
    // ls_hkje adds up the receipts, 20 + 50 = 70; the 30 paid with the sale is not part of it.
    EXPECT_EQ(text("select ls_hkje from jxc_lsxsd where gl_djh='XS2'"), "70");
    const QString note = text("select ls_note from jxc_lsxsd where gl_djh='XS2'");
    // Receipts append to the sale's note and keep what stood there before. The compared text stops
    // just before the date.
    EXPECT_TRUE(note.startsWith("销售备注 收款:" + entries.first() + "金额:20，收款日期："))
        << note.toStdString();
    EXPECT_TRUE(note.contains(" 收款:" + entries.last() + "金额:50，收款日期：")) << note.toStdString();
    const QStringList log = rowsOf("select log_note from jxc_log order by id");
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log.first(), "增加收款，客户：K，金额：50");
    EXPECT_TRUE(log.last().startsWith("审核收款，客户：")) << log.last().toStdString();
    EXPECT_EQ(listed(query, TF_Xsdjcx::Bills, "hkje"), QStringList{"70"}) << "the list was read again";

    messages_.clear();
    focus(query, "XS2");
    // Nothing is open any more, 100 - 30 - 70 = 0, so the click ends in a message instead of a
    // receipt.
    query.btnSkClick();
    EXPECT_EQ(messages_.texts(), QStringList{"该单据不需要收款！"});
    query.setCurrentView(TF_Xsdjcx::Details);
    query.btnSkClick();
    EXPECT_EQ(messages_.texts().last(), "收款只能在“单据表”进行！");
}

TEST_F(SalesQueryTest, SettlingWithoutAReceiptLeavesTheBalanceAndAnExchangeProposesItsOwnOpenAmount) {
    sale("XS3", {{"B", 2, 25}}, 10, 1);
    TF_Xsdjcx& query = openQuery();
    exec("delete from jxc_log");
    modals_.onShow("TF_Yskgl_Sk", [](QDialog& dialog) {
        auto& receipt = static_cast<sales::TF_Yskgl_Sk&>(dialog);
        // Two at 25 less the 10 paid leave 40 open. The 5 is typed before the box is ticked, to
        // show that ticking replaces a typed amount.
        receipt.tje->setValue(5);
        receipt.chkQk->setChecked(true);
        EXPECT_EQ(receipt.tje->value(), 40) << "ticking proposes the open amount again";
        receipt.btnSaveClick();
    });
    focus(query, "XS3");
    query.btnSkClick();
    // Settling this way raises ls_hkje by 40 but writes no receipt, so K's balance still holds the
    // 40.
    EXPECT_EQ(text("select count(*) from jxc_ysyfk_dj"), "0");
    EXPECT_DOUBLE_EQ(balance(), 40);
    EXPECT_EQ(text("select ls_hkje from jxc_lsxsd where gl_djh='XS3'"), "40");
    EXPECT_TRUE(text("select ls_note from jxc_lsxsd where gl_djh='XS3'")
                    .startsWith("销售备注单据清款:40，清款日期："));
    EXPECT_EQ(rowsOf("select log_note from jxc_log"), QStringList{"单据清款，客户：K，单据：XS3，金额：40"});

    // An exchange's sales-header copy gives the receipt its amounts and account.
    exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, ls_yhje, ls_hkje, u_sn, "
         "ls_status, ls_kmmc) values ('XH1', '100002', '100001', ?, 5, 2, 0, 0, '100001', 1, '工行帐号')",
         {today_.toString("yyyy-MM-dd")});
    auto* receipt = ui::FormRegistry::instance().formAs<sales::TF_Yskgl_Sk>("TF_Yskgl_Sk");
    // The form reads its document from the session's dialogKey on activation, so the key has to be
    // set first. It then proposes 5 due less 2 received, 3, and takes the account from the
    // header's ls_kmmc.
    business::session().dialogKey = "XH1";
    receipt->runActivation();
    EXPECT_EQ(receipt->tyfje->value(), 5);
    EXPECT_EQ(receipt->tje->value(), 3);
    EXPECT_EQ(receipt->comYhzh->currentText(), "工行帐号");
    receipt->tje->setValue(0);
    receipt->btnSaveClick();
    EXPECT_EQ(messages_.texts().last(), "收款不能为0！");
}

TEST_F(SalesQueryTest, CancellingAllCountsTheListedAndTheCancelledDocuments) {
    for (int i = 1; i <= 5; ++i)
        sale(QString("XS%1").arg(i), {{"A", 1, 10}}, 10);
    // Goods of two sales were shipped: their checks stay.
    for (const char* shipped : {"XS2", "XS4"})
        exec("insert into jxc_cksp (gl_djh, gl_djh2, g_sn) values ('CK1', ?, 'A')", {shipped});
    TF_Xsdjcx& query = openQuery();
    ASSERT_EQ(query.view(TF_Xsdjcx::Bills).grid->shownRowCount(), 5);
    // The answer has to be in place before the click, because the question comes up while the
    // click is being handled.
    messages_.answer(true);
    query.btnUncheckAllClick();
    const QStringList texts = messages_.texts();
    ASSERT_EQ(texts.size(), 4) << texts.join("\n").toStdString();
    EXPECT_EQ(texts.last(),
              "取消审核完成，共 5 个单据，\r\n\r\n取消审核 3 个单据，\r\n\r\n如果有未取消审核的单据，"
              "\r\n\r\n请单独取消审核！");
    EXPECT_EQ(rowsOf("select gl_djh from jxc_lsxsd where ls_status=1 order by gl_djh"),
              QStringList({"XS2", "XS4"}));
    EXPECT_EQ(listed(query, TF_Xsdjcx::Bills, "gl_djh"), QStringList({"XS4", "XS2"}));
    // Five sales of one piece take the stock from 20 to 15, and the three cancelled ones bring it
    // back to 18.
    EXPECT_EQ(text("select kc_zsl from jxc_kcsp where g_sn='A'"), "18");

    messages_.clear();
    query.setCurrentView(TF_Xsdjcx::Summary);
    query.btnUncheckClick();
    query.btnUncheckAllClick();
    EXPECT_EQ(messages_.texts(),
              QStringList({"取消审核操作只能在“单据表”进行。", "取消审核只能在单据表进行！"}));
    // Without the exchange's cancel right there is no cancelling all.
    exec("update jxc_role set xsgl=substr(xsgl, 1, 15) || '0' || substr(xsgl, 17) where r_sn='100001'");
    query.runActivation();
    EXPECT_TRUE(query.btnUncheck->isEnabled());
    EXPECT_FALSE(query.btnUncheckAll->isEnabled());
}

TEST_F(SalesQueryTest, TheChartCarriesEachDaysQuantityAmountAndProfit) {
    // The final 1 dates this sale one day back, which gives the chart two days. Profit is amount
    // less cost: 30 - 3 × 6 = 12 yesterday, and 20 + 25 - (2 × 6 + 20) = 13 today.
    sale("XS1", {{"A", 3, 10}}, 30, 0, 1);
    sale("XS2", {{"A", 2, 10}, {"B", 1, 25}}, 45);
    sale("XS3", {{"A", 5, 10}}, 0, 0, 0, false); // pending: only the goods chart counts it
    TF_Xsdjcx& query = openQuery();
    query.setCurrentView(TF_Xsdjcx::Chart);
    const QString yesterday = today_.addDays(-1).toString("yyyy-MM-dd");
    const QString today = today_.toString("yyyy-MM-dd");
    const auto chartRows = [&query] {
        QStringList all;
        const db::ResultSet& rows = query.chartRows().data();
        // The four columns are day, quantity, amount and profit, as in "3|30|12" after yesterday's
        // date.
        for (int r = 0; r < rows.recordCount(); ++r)
            all << QStringList{rows.textAt(r, 0), rows.textAt(r, 1), rows.textAt(r, 2), rows.textAt(r, 3)}
                       .join("|");
        return all;
    };
    EXPECT_EQ(chartRows(), QStringList({yesterday + "|3|30|12", today + "|3|45|13"}));
    ui::RankingChart& chart = *query.DBChart_Tjh;
    // The chart starts on the quantity; index 0 plots the amount and index 2 the profit, taken
    // from the same rows.
    EXPECT_EQ(query.comNr->currentText(), "销售总数量");
    EXPECT_EQ(chart.pointLabels(), QStringList({yesterday, today}));
    EXPECT_EQ(chart.pointValues(), QList<double>({3, 3}));
    query.comNr->setCurrentIndex(0);
    EXPECT_EQ(chart.pointValues(), QList<double>({30, 45}));
    query.rQxt->click();
    EXPECT_TRUE(chart.showsLine());
    query.comNr->setCurrentIndex(2);
    EXPECT_EQ(chart.pointValues(), QList<double>({12, 13}));

    // One goods alone, over its sales lines of any status.
    query.showGoodsPanel("a");
    ASSERT_TRUE(query.goodsPanelVisible());
    ASSERT_EQ(query.goodsList()->shownRowCount(), 1);
    // shownRow(0) turns the first position on screen into the row number that setFocusedRow takes.
    query.goodsList()->setFocusedRow(query.goodsList()->shownRow(0));
    query.pressKey(Qt::Key_F5);
    EXPECT_FALSE(query.goodsPanelVisible());
    EXPECT_EQ(query.tTjtKey->text(), "甲");
    // For A alone, today joins the 2 of XS2 with the 5 of the pending XS3: 7 pieces for 70, at a
    // cost of 42, leave 28. The sale of B drops out.
    EXPECT_EQ(chartRows(), QStringList({yesterday + "|3|30|12", today + "|7|70|28"}));
    query.btnSearch2Click();
    EXPECT_EQ(query.tTjtKey->text(), QString());
    EXPECT_EQ(chartRows().size(), 2);
}

TEST_F(SalesQueryTest, TheViewsFollowTheDocumentFilterAndTheAdvancedSearch) {
    sale("XS1", {{"A", 2, 10}}, 5, 1); // owes 15
    sale("XS2", {{"B", 1, 25}}, 25);
    // B gets a class below "01" while addGoods sets none for A, so the search for that class
    // further down can tell the two apart.
    exec("update jxc_goods set gc_sn='0102' where g_sn='B'");
    TF_Xsdjcx& query = openQuery();
    // "qk" keeps documents with an amount still open, "xt" keeps returns, of which there are none
    // here, and an empty string lifts the filter.
    query.setKindFilter("qk");
    EXPECT_EQ(listed(query, TF_Xsdjcx::Bills, "gl_djh"), QStringList{"XS1"});
    query.setCurrentView(TF_Xsdjcx::Details);
    EXPECT_EQ(listed(query, TF_Xsdjcx::Details, "gl_djh"), QStringList{"XS1"}) << "the owed documents' rows";
    // Two at 10 less two at cost 6 leave a profit of 8.
    EXPECT_EQ(listed(query, TF_Xsdjcx::Details, "lr"), QStringList{"8"});
    query.setKindFilter("xt");
    EXPECT_EQ(listed(query, TF_Xsdjcx::Details, "gl_djh"), QStringList{});
    query.setKindFilter(QString());
    query.setCurrentView(TF_Xsdjcx::Summary);
    EXPECT_EQ(listed(query, TF_Xsdjcx::Summary, "g_sn"), QStringList({"A", "B"}));

    modals_.onShow("TF_Xsth_Search", [](QDialog& dialog) {
        auto& search = static_cast<sales::TF_Xsth_Search&>(dialog);
        EXPECT_EQ(search.comCk->currentText(), "所有仓库");
        search.tkh->setText("K");
        business::session().dialogKey = "01"; // the class and its sub-classes
        search.btnOKClick();
    });
    query.btnAdvancedClick();
    EXPECT_EQ(query.keywordBox->text(), "K");
    EXPECT_EQ(listed(query, TF_Xsdjcx::Summary, "g_sn"), QStringList{"B"});
    modals_.onShow("TF_Xsth_Search",
                   [](QDialog& dialog) { static_cast<sales::TF_Xsth_Search&>(dialog).closeForm(); });
    query.btnAdvancedClick();
    EXPECT_EQ(listed(query, TF_Xsdjcx::Summary, "g_sn"), QStringList{"B"}) << "Esc changes nothing";
    query.runActivation();
    query.setCurrentView(TF_Xsdjcx::Summary);
    EXPECT_EQ(listed(query, TF_Xsdjcx::Summary, "g_sn"), QStringList({"A", "B"})) << "cleared on activation";
}

// A clerk outside the administrator role is offered every operator, "所有操作员" chosen, and the
// dialog's defaults list every operator's documents of the period: the clerk's own among them.
TEST_F(SalesQueryTest, TheAdvancedSearchsDefaultsListEveryOperatorsDocumentsForAClerk) {
    sale("XS1", {{"A", 2, 10}}, 20);
    sale("XS2", {{"B", 1, 25}}, 25);
    testing_support::logInAsClerk();
    // The operator's name is changed in the header and in the goods movements alike, so that both
    // tables name the same person for XS2.
    exec("update jxc_lsxsd set a_name='李四' where gl_djh='XS2'");
    exec("update jxc_goodslist set a_name='李四' where gl_djh='XS2'");
    TF_Xsdjcx& query = openQuery();
    QStringList offered;
    QString chosen;
    QDate from;
    // OK is clicked with nothing altered, so what the query lists afterwards follows from the
    // dialog's defaults. They are copied out while the dialog is open and compared once it has
    // closed.
    modals_.onShow("TF_Xsth_Search", [&](QDialog& dialog) {
        auto& search = static_cast<sales::TF_Xsth_Search&>(dialog);
        offered = testing_support::itemsOf(search.comAdmin);
        chosen = search.comAdmin->currentText();
        from = search.tdate1->date();
        search.btnOKClick();
    });
    query.setCurrentView(TF_Xsdjcx::Bills);
    query.btnAdvancedClick();
    EXPECT_EQ(offered, QStringList({"所有操作员", "admin", "李四"}));
    EXPECT_EQ(chosen, "所有操作员");
    const QDate today = QDate::currentDate();
    // The first of this month moved back by one month: on 15 March that is 1 February, and in
    // January it falls in December of the year before.
    EXPECT_EQ(from, QDate(today.year(), today.month(), 1).addMonths(-1)) << "from the previous month";
    QStringList bills = listed(query, TF_Xsdjcx::Bills, "gl_djh");
    // Sorted because the question is which documents are listed, not in what order.
    bills.sort();
    EXPECT_EQ(bills, QStringList({"XS1", "XS2"}));
    query.setCurrentView(TF_Xsdjcx::Summary);
    EXPECT_EQ(listed(query, TF_Xsdjcx::Summary, "g_sn"), QStringList({"A", "B"}));
}

TEST_F(SalesQueryTest, TheWaybillNeedsExpressPrintingAndItsRight) {
    sale("XS1", {{"A", 1, 10}}, 10);
    // The double is registered under the name the query opens. The express parameter has to be set
    // before openQuery(), since activation decides whether the button shows.
    ui::FormRegistry::instance().add<WaybillDouble>("TF_Kdddy_Sele");
    business::systemParams().cs_kddy = "1";
    TF_Xsdjcx& query = openQuery();
    ASSERT_TRUE(query.btnKddy->isVisibleTo(&query));
    focus(query, "XS1");
    query.btnKddyClick();
    EXPECT_EQ(WaybillDouble::mode, "kdddy_add");
    EXPECT_EQ(WaybillDouble::reference, "XS1");
    // The reference is handed over for the length of the dialog and is empty afterwards; that is
    // why the double takes its own copy.
    EXPECT_EQ(business::session().dialogRef, QString());

    // Puts a 0 in the 10th place of xsgl, which removes the waybill button; the later statement
    // does the same to the 3rd place and the receipt button. Both show only after another
    // activation.
    exec("update jxc_role set xsgl=substr(xsgl, 1, 9) || '0' || substr(xsgl, 11) where r_sn='100001'");
    query.runActivation();
    EXPECT_FALSE(query.btnKddy->isVisibleTo(&query));
    exec("update jxc_role set xsgl=substr(xsgl, 1, 2) || '0' || substr(xsgl, 4) where r_sn='100001'");
    query.runActivation();
    EXPECT_FALSE(query.btnSk->isVisibleTo(&query)) << "the current accounts' right";
}

TEST_F(SalesQueryTest, TheListsPrintThroughTheShippedTemplates) {
    sale("XS1", {{"A", 2, 10}}, 20);
    // The templates are copied below the test's own path, where printing is to find them.
    // QFile::copy does not overwrite and returns false when the target exists, so the directory
    // must not hold them already.
    QDir().mkpath(path("report"));
    for (const char* name : {"xsdjcxdjb", "xsdjcxhzb", "xsthmxb"})
        ASSERT_TRUE(QFile::copy(QString(SHIPPED_TEMPLATES "/") + name + ".fr3",
                                path(QString("report/") + name + ".fr3")));
    TF_Xsdjcx& query = openQuery();
    for (const auto& [view, title] : {std::pair{int(TF_Xsdjcx::Bills), "销售退货单据表"},
                                      {int(TF_Xsdjcx::Summary), "销售退货汇总表"},
                                      {int(TF_Xsdjcx::Details), "销售退货明细表"}}) {
        QStringList printed;
        // The handler writes into the list of the current round, which ends with the loop body, so
        // it is installed anew for each view.
        modals_.onShow("PreviewDialog", [&printed](QDialog& dialog) {
            for (const report::PreparedPage& page :
                 static_cast<report::PreviewDialog&>(dialog).prepared().pages)
                for (const report::Element& item : page.items)
                    printed << item.text;
        });
        query.setCurrentView(view);
        query.btn_PrinClick();
        EXPECT_TRUE(printed.contains(title)) << printed.join("|").toStdString();
        // The summary lists goods rather than documents, so the code A is accepted in place of the
        // number XS1.
        EXPECT_TRUE(printed.contains("XS1") || printed.contains("A")) << printed.join("|").toStdString();
    }
}

// Checks the rule by itself, without form or database: no receipt is needed once due less
// received, discount and collected comes to zero. 100 - 30 - 0 - 20 leaves 50, so one is needed;
// 100 - 30 - 10 - 60 leaves 0. Returns carry negative sums, and -100 + 60 leaves -40 still open,
// so a test for "nothing above zero" would get that case wrong.
TEST(SalesQueryRules, AReceiptIsNotNeededOnceADocumentIsSettled) {
    struct Case {
        const char* number;
        double due, received, discount, collected;
        bool notNeeded;
    };
    for (const Case& c : {Case{"XS1", 100, 30, 0, 20, false}, Case{"XS1", 100, 30, 10, 60, true},
                          Case{"XT1", -100, -100, 0, 0, true}, Case{"XT1", -100, -60, 0, 0, false}})
        EXPECT_EQ(sales::receiptNotNeeded(c.number, c.due, c.received, c.discount, c.collected), c.notNeeded)
            << c.number << " " << c.received;
}

} // namespace
