/*
 * Checks the customer and salesman overviews: which documents they list, how the amounts are
 * totalled and formatted, what the operator's rights hide, and how notes and log entries are kept.
 * The fixture writes documents straight into the tables, then customerOverview or salesmanOverview
 * activates the form and chooses a partner on its panel, which loads the lists and labels. Data
 * and rights must therefore be in place before those helpers run, and a later change shows only
 * after choosing again.
 */
#include "business/session.h"
#include "forms/formstesting.h"
#include "forms/overviewform.h"
#include "forms/partnerpanel.h"
#include "platform/report/preview.h"
#include "platform/ui/grid.h"
#include "sales/dailyforms.h"
#include "sales/khlx.h"
#include "sales/khzhgl.h"
#include "sales/overviews.h"
#include "sales/ywygl.h"
#include "sales/ywyrz.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

using sales::TF_Khzhgl;
using sales::TF_Ywygl;

// The hash format rounds to two decimals, drops trailing zeros and the zero before the point, and
// shows nothing for 0. The customer labels differ only around zero: a plain "0" stays as it is,
// while an empty text or an amount that rounds away, such as 0.001, becomes "0.00".
TEST(OverviewAmounts, HashFormatAndTheCustomerLabels) {
    const QList<QPair<double, QString>> hash{{0.5, ".5"}, {1234.567, "1234.57"}, {70, "70"},
                                             {0, ""},     {-30.25, "-30.25"},    {600.1, "600.1"}};
    for (const auto& [value, shown] : hash)
        EXPECT_EQ(forms::hashAmount(value), shown) << value;
    EXPECT_EQ(forms::overviewAmountText("0"), "0");
    EXPECT_EQ(forms::overviewAmountText(""), "0.00");
    EXPECT_EQ(forms::overviewAmountText("0.001"), "0.00");
    EXPECT_EQ(forms::overviewAmountText("0.5"), ".5");
}

// Customer K1 and employees E1, E2 over the main warehouse W1 (operator 100002 listed) and a
// second warehouse W2; the shipped templates in the program folder.
class Overviews : public forms_testing::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        sales::registerDailyForms();
        // Previews load their templates from the report folder, so the shipped ones are copied
        // there before any form is opened.
        QDir().mkpath(path("report"));
        for (const QString& name : QDir(SHIPPED_TEMPLATES).entryList({"*.fr3"}))
            QFile::copy(QString(SHIPPED_TEMPLATES) + "/" + name, path("report/" + name));
        business::SystemParams& p = business::systemParams();
        p.salesTemplate = "spxs.fr3";
        p.salesReturnTemplate = "xsth.fr3";
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_lxr, kh_tele, kh_forbid) values ('K1', '华联超市', "
             "'王芳', '123', 0)");
        exec("insert into jxc_user (u_sn, u_name, u_duty) values ('E1', '张三', '采购')");
        exec("insert into jxc_user (u_sn, u_name) values ('E2', '李四')");
        exec("insert into jxc_ckxx (ck_sn, ck_name, ck_asn) values ('W2', '二号库', '')");
        // Assigned operators are kept as a list with a comma after each code. W2 has an empty
        // list, so it is assigned to nobody.
        exec("update jxc_ckxx set ck_asn='100002,' where ck_sn='100001'");
        // Each preview shown gives its template's name.
        for (int i = 0; i < 3; ++i)
            modals_.onShow("PreviewDialog", [this](QDialog& dialog) {
                // Only the bare file name is kept, so expectations do not depend on the folder.
                const report::Report& shown = static_cast<report::PreviewDialog&>(dialog).report();
                previewed_ << QFileInfo(shown.fileName()).fileName();
            });
    }
    // The amount is written as both due and received, so the sale counts as fully paid. Status 1
    // is a checked document, 0 an unchecked one.
    void sale(const QString& number, const QString& warehouse, double due, int status,
              const QString& employee = "E1") {
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, ls_yfje, ls_sfje, ls_status, ls_xsrq) "
             "values (?, 'K1', ?, ?, ?, ?, ?, '2026-03-01')",
             {number, warehouse, employee, due, due, status});
    }
    // The amount is stored as given, so callers pass a negative one for it to lower the customer's
    // totals.
    void customerReturn(const QString& number, double due) {
        exec("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, u_sn, th_yfje, th_sfje, th_status, th_xsrq) "
             "values (?, 'K1', '100001', 'E1', ?, ?, 1, '2026-03-02')",
             {number, due, due});
    }
    void purchase(const QString& number, double due, int status) {
        exec("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, u_sn, j_yfje, j_sfje, j_status, j_jhrq) "
             "values (?, '100001', '100001', 'E1', ?, 0, ?, '2026-03-01')",
             {number, due, status});
    }
    // The amount is without tax, at a rate of 13. For 4 pieces and 100 the price is 25, the taxed
    // price 28.25, the tax 13 and the total 113. The quantity is a divisor and must not be 0.
    void line(const QString& number, const QString& goods, double quantity, double amount) {
        exec("insert into jxc_goodslist (gl_djh, g_sn, gl_sl, gl_dj, gl_je, gl_tax, gl_taxdj, gl_taxje, "
             "gl_zje, "
             "gl_kdrq) values (?, ?, ?, ?, ?, 13, ?, ?, ?, '2026-03-01')",
             {number, goods, quantity, amount / quantity, amount, amount * 1.13 / quantity, amount * 0.13,
              amount * 1.13});
    }
    template <class Form> Form& form(const char* name) {
        return *ui::FormRegistry::instance().formAs<Form>(name);
    }
    // The filter text may be a code or part of a name; the first match is taken, so it has to be
    // narrow enough to put the wanted customer first. The panel is filled on activation, hence
    // that comes before the filter.
    TF_Khzhgl& customerOverview(const QString& customer) {
        TF_Khzhgl& f = form<TF_Khzhgl>("TF_Khzhgl");
        f.runActivation();
        f.pnlKh->showFiltered(customer);
        f.pnlKh->grid->setFocusedRow(0);
        f.btnKhOKClick();
        return f;
    }
    TF_Ywygl& salesmanOverview(const QString& employee) {
        TF_Ywygl& f = form<TF_Ywygl>("TF_Ywygl");
        f.runActivation();
        f.pnlYwy->showFiltered(employee);
        f.pnlYwy->grid->setFocusedRow(0);
        f.btnGhs1OKClick();
        return f;
    }
    // Goes through shownRow so that the numbers come in the order on screen, with filtered rows
    // left out.
    QStringList numbers(ui::Grid* grid) {
        QStringList all;
        for (int row = 0; row < grid->shownRowCount(); ++row)
            all << grid->value(grid->shownRow(row), "gl_djh").toString();
        return all;
    }
    QStringList previewed_;
};

TEST_F(Overviews, TheCustomerShowsItsCheckedSalesNetOfReturnsAndItsLedgerBalance) {
    sale("XS2603010001", "100001", 100, 1);
    // Unchecked, so it must be missing from both the list and the totals: 100 + 0 - 30 = 70 for
    // due and for paid alike.
    sale("XS2603010002", "100001", 50, 0);
    sale("XH2603010001", "100001", 0, 1);
    customerReturn("XT2603020001", -30);
    line("XS2603010001", "G1", 4, 100);
    // The ledger holds running balances. The later row alone is what the customer owes, shown as
    // 1234.57; adding both rows would give 1333.57.
    exec("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_ljje) values ('kh', 'K1', '2026-03-01', 99)");
    exec("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_ljje) values ('kh', 'K1', '2026-03-02', 1234.567)");

    TF_Khzhgl& f = customerOverview("华联");
    ui::Grid* documents = f.view(TF_Khzhgl::documentsView).grid;
    EXPECT_EQ(numbers(documents), QStringList({"XS2603010001", "XH2603010001", "XT2603020001"}));
    EXPECT_EQ(f.labelText(TF_Khzhgl::Name), "华联超市");
    EXPECT_EQ(f.labelText(TF_Khzhgl::Contact), "王芳");
    EXPECT_EQ(f.labelText(TF_Khzhgl::Due), "70");
    EXPECT_EQ(f.labelText(TF_Khzhgl::Paid), "70");
    EXPECT_EQ(f.labelText(TF_Khzhgl::Owed), "1234.57");
    // The lower grid follows the focused document, here the first sale with its single line.
    ui::Grid* lines = f.view(TF_Khzhgl::documentsView).lower;
    ASSERT_EQ(lines->shownRowCount(), 1);
    EXPECT_EQ(lines->value(0, "gl_je").toDouble(), 100);
    // Compared with a tolerance because the total was computed as 100 * 1.13 in floating point.
    EXPECT_NEAR(lines->value(0, "gl_zje").toDouble(), 113, 1e-9);

    // An exchange among the sales previews on the exchange template.
    documents->setFocusedRow(1);
    // The focus moves from the exchange to the ordinary sale between the two previews, so the
    // order of the names shows that the template is chosen by document and not once per form.
    f.btnViewClick();
    documents->setFocusedRow(0);
    f.btnViewClick();
    EXPECT_EQ(previewed_, QStringList({"xshh.fr3", "spxs.fr3"}));

    // A customer without documents keeps its zeros.
    TF_Khzhgl& other = customerOverview("100001");
    // Reuses the form that just showed K1, so the zeros also prove that the earlier customer's
    // rows and amounts are gone.
    EXPECT_EQ(other.view(TF_Khzhgl::documentsView).grid->shownRowCount(), 0);
    EXPECT_EQ(other.labelText(TF_Khzhgl::Due), "0");
    EXPECT_EQ(other.labelText(TF_Khzhgl::Owed), "0");
}

TEST_F(Overviews, BoundOperatorsSeeTheirWarehousesAndPricesFollowTheSalePriceRight) {
    sale("XS2603010001", "100001", 100, 1);
    sale("XS2603010002", "W2", 40, 1);
    line("XS2603010001", "G1", 4, 100);
    business::systemParams().cs_cgyh = "1";
    business::systemParams().cs_hs = "1";
    // This operator is assigned to the main warehouse only, so the sale of 40 from W2 drops out of
    // the list.
    logIn("100002", "clerk", "100002");
    TF_Khzhgl& f = customerOverview("K1");
    EXPECT_EQ(numbers(f.view(TF_Khzhgl::documentsView).grid), QStringList({"XS2603010001"}));
    ui::Grid* lines = f.view(TF_Khzhgl::documentsView).lower;
    for (const char* field : {"gl_dj", "gl_je", "gl_tax", "gl_taxdj", "gl_taxje", "gl_zje"})
        EXPECT_TRUE(lines->column(field)->isVisible()) << field;

    business::systemParams().canSeeSalePrice = false;
    // Choosing the customer again applies the changed right. The grid pointer taken earlier is
    // used on, which relies on the form keeping its grids between activations.
    customerOverview("K1");
    for (const char* field : {"gl_dj", "gl_je", "gl_tax", "gl_taxdj", "gl_taxje", "gl_zje"})
        EXPECT_FALSE(lines->column(field)->isVisible()) << field;
    EXPECT_TRUE(lines->column("gl_sl")->isVisible());
}

TEST_F(Overviews, TheCustomerNoteAndContactsAreKeptAndABlankContactIsRefused) {
    TF_Khzhgl& f = customerOverview("K1");
    f.cxTab->setCurrentIndex(1);
    // The surrounding spaces are trimmed before the note is stored.
    f.tnote->setPlainText("  月结客户  ");
    f.btnSaveNoteClick();
    EXPECT_EQ(text("select kh_note from jxc_khxx where kh_sn='K1'"), "月结客户");

    // A refused entry leaves the dialog open, so one handler can try the blank text first and then
    // a valid one. Spaces alone count as blank.
    modals_.onShow("TF_Khlx_Add", [this](QDialog& dialog) {
        auto& add = static_cast<sales::TF_Khlx_Add&>(dialog);
        add.memoField("tnote")->setPlainText("   ");
        add.btnOKClick();
        EXPECT_EQ(messages_.texts(), QStringList({"联系内容必须填写！"}));
        add.memoField("tnote")->setPlainText("谈了价格(含税)");
        add.btnOKClick();
    });
    f.btnLogAddClick();
    // The entry is stamped with today, the logged-in operator and the customer on screen.
    EXPECT_EQ(rowsOf("select lx_rq, lx_note, u_sn, kh_sn from jxc_khlx"),
              QStringList({today() + "|谈了价格(含税)|100001|K1"}));
    ASSERT_EQ(f.gridLog->shownRowCount(), 1);

    // Editing and deleting act on the focused entry, so the row is focused first.
    f.gridLog->setFocusedRow(0);
    modals_.onShow("TF_Khlx_Modi", [](QDialog& dialog) {
        auto& modi = static_cast<sales::TF_Khlx_Modi&>(dialog);
        EXPECT_EQ(modi.memoField("tnote")->toPlainText(), "谈了价格(含税)");
        modi.memoField("tnote")->setPlainText("改为下周送货");
        modi.btnOKClick();
    });
    f.btnLogModiClick();
    EXPECT_EQ(text("select lx_note from jxc_khlx"), "改为下周送货");

    // Deleting asks first, so the consent is given before the click.
    messages_.answer(true);
    f.btnLogDelClick();
    EXPECT_EQ(text("select count(*) from jxc_khlx"), "0");
}

TEST_F(Overviews, TheSalesmanListsCheckedDocumentsAndTotalsEveryStatus) {
    purchase("CJ2603010001", 500, 1);
    // Unchecked, so it is left out of the list but still counts in the total: 500 + 200 - 100 =
    // 600.
    purchase("CJ2603010002", 200, 0);
    exec("insert into jxc_thd (gl_djh, ghs_sn, ck_sn, u_sn, th_yfje, th_sfje, th_status, th_thrq) "
         "values ('CT2603020001', '100001', '100001', 'E1', -100, 0, 1, '2026-03-02')");
    sale("XS2603010001", "100001", 80, 1, "E2");

    TF_Ywygl& f = salesmanOverview("张三");
    EXPECT_EQ(numbers(f.view(TF_Ywygl::documentsView).grid), QStringList({"CJ2603010001", "CT2603020001"}));
    EXPECT_EQ(f.labelText(TF_Ywygl::Duty), "采购");
    EXPECT_EQ(f.labelText(TF_Ywygl::Purchases), "600");
    // A total of zero appears as an empty label here, unlike the "0" on the customer overview.
    EXPECT_EQ(f.labelText(TF_Ywygl::Sales), "");

    // The sale was entered under E2, so it counts for this employee and not for the one who made
    // the purchases.
    TF_Ywygl& seller = salesmanOverview("李四");
    EXPECT_EQ(seller.labelText(TF_Ywygl::Purchases), "");
    EXPECT_EQ(seller.labelText(TF_Ywygl::Sales), "80");

    // Without the cost-price right a purchase previews without its prices.
    business::systemParams().canSeeCostPrice = false;
    // The employee is chosen again so that the withdrawn right takes effect before the preview and
    // the column check.
    TF_Ywygl& again = salesmanOverview("张三");
    again.view(TF_Ywygl::documentsView).grid->setFocusedRow(0);
    again.btnViewClick();
    EXPECT_EQ(previewed_, QStringList({"cgjh2.fr3"}));
    // Prices need both rights.
    EXPECT_FALSE(again.view(TF_Ywygl::documentsView).lower->column("gl_dj")->isVisible());
}

TEST_F(Overviews, TheSalesmanDiaryRefusesABlankEntry) {
    TF_Ywygl& f = salesmanOverview("李四");
    f.cxTab->setCurrentIndex(1);
    // The first OK meets an empty memo and is refused; the second, in the same open dialog, saves
    // the entry.
    modals_.onShow("TF_Ywyrz_Add", [this](QDialog& dialog) {
        auto& add = static_cast<sales::TF_Ywyrz_Add&>(dialog);
        add.btnOKClick();
        EXPECT_EQ(messages_.texts(), QStringList({"日志内容必须填写！"}));
        add.memoField("tnote")->setPlainText("拜访客户");
        add.btnOKClick();
    });
    f.btnLogAddClick();
    // The entry belongs to the employee being shown, E2, not to the operator who is logged in.
    EXPECT_EQ(rowsOf("select rz_note, u_sn from jxc_ywyrz"), QStringList({"拜访客户|E2"}));
    EXPECT_EQ(f.gridLog->shownRowCount(), 1);

    f.tnote->setPlainText("负责华东");
    f.btnSaveNoteClick();
    EXPECT_EQ(text("select u_note from jxc_user where u_sn='E2'"), "负责华东");
}

// The customer and salesman overviews caption their document and log lists as each screen does.
TEST_F(Overviews, TheOverviewsCaptionTheirDocumentAndLogLists) {
    const std::tuple<const char*, const char*, const char*> expected[] = {
        {"TF_Khzhgl", "销售/退货/付款记录", "联系记录"},
        {"TF_Ywygl", "采购/销售情况", "日志"},
    };
    for (const auto& [name, documents, log] : expected) {
        // Names the form in a failure message, since both pass through the same checks.
        SCOPED_TRACE(name);
        // The cast gives null for an unregistered form as well as for one of another type, and the
        // assertion stops before the pointer is used.
        auto* overview = dynamic_cast<forms::OverviewForm*>(ui::FormRegistry::instance().form(name));
        ASSERT_NE(overview, nullptr);
        EXPECT_EQ(overview->findChild<QLabel*>("lblDocuments")->text(), documents);
        EXPECT_EQ(overview->findChild<QLabel*>("lblLog")->text(), log);
    }
}

} // namespace
