/*
 * Checks what stored and freshly entered documents look like on paper, by reading the text of the
 * prepared report rather than its drawing. The fixture copies the shipped templates, fills in
 * company, partners and goods, and catches what a preview dialog would show. A test stores a
 * document by SQL, loads a template, binds the document's lines to it, lets the print routine set
 * the header variables and then prepares the pages. Settings and the line query are shared by the
 * whole program, so tests set the settings before printing and the helpers close the query
 * afterwards.
 */
#include "business/documentkind.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/billprint.h"
#include "forms/posslip.h"
#include "platform/report/barcode.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/modal.h"
#include "purchasing/cgjh.h"
#include "purchasing/purchasingforms.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>

namespace {

using business::moneyToChinese;
using report::Report;

const QString purchaseNumber = "CJ24051810001";

class BillPrintTest : public testing_support::DatabaseTest {
protected:
    // The base fixture comes first because the copies and the SQL need its folder and database.
    // The settings are loaded again for each test, since many tests change the shared object and
    // the next one must not see that.
    void SetUp() override {
        DatabaseTest::SetUp();
        QDir().mkpath(path("report"));
        for (const QString& name : QDir(SHIPPED_TEMPLATES).entryList({"*.fr3"}))
            QFile::copy(QString(SHIPPED_TEMPLATES) + "/" + name, path("report/" + name));
        // These are updates, so they count on the fresh database already holding the company,
        // supplier and customer rows. An update that matches no row changes nothing and raises no
        // error.
        exec("update jxc_company set c_name=?, c_tele=?, c_address=?",
             {"北京华联商贸有限公司", "010-66001234", "北京市西城区西单北大街120号"});
        exec("update jxc_ghsxx set ghs_name=?, ghs_lxr=?, ghs_tele=?, ghs_address=?, gj_name=? where "
             "ghs_sn='100001'",
             {"上海永昌电器有限公司", "李明", "021-55667788", "上海市闵行区莘庄工业区", "月结"});
        exec("update jxc_khxx set kh_name=?, kh_lxr=? where kh_sn='100001'", {"天津百顺超市", "王芳"});
        // The third goods has no barcode on purpose of the data here: lines refer to goods by
        // number, and only the kettle's code is scanned.
        const QList<QVariantList> goods{
            {"10000001", "电热水壶", "1.7L", "白色", "个", "6901234567892", 89.0},
            {"10000002", "不锈钢保温杯", "500ml", "银色", "只", "6920000000015", 39.9},
            {"10000003", "电饭煲", "4L", "红色", "台", "", 259.0}};
        for (const QVariantList& row : goods)
            exec("insert into jxc_goods (g_sn, g_name, gg_name, color_name, dw_name, g_sptm, g_sj, g_jy) "
                 "values (?,?,?,?,?,?,?,0)",
                 row);
        business::loadSystemParams();
        // Stands in for the user at a modal window: when it is a preview, its prepared pages are
        // kept in previewed_ for the test to read. Other dialogs leave previewed_ as it was.
        ui::installModalHook([this](QDialog& dialog) {
            if (auto* preview = qobject_cast<report::PreviewDialog*>(&dialog))
                previewed_ = preview->prepared();
        });
    }
    // The hook holds a pointer to this fixture, so it is taken out before the fixture goes away.
    void TearDown() override {
        ui::FormRegistry::instance().forgetForms();
        ui::installModalHook({});
        DatabaseTest::TearDown();
    }
    void exec(const QString& sql, const QVariantList& values = {}) {
        connection().exec(db::Statement(sql, values));
    }

    // The header and the lines agree: 10 x 80 = 800, 15 x 25.1 = 376.5 and 1 x 220 = 220 make the
    // 1396.5 due, of which 1000 is paid. Carriage 20 and packing 5 stand in their own columns and
    // are not part of that sum. The fourth line has an empty goods number, to show how such a line
    // is treated in print.
    void addPurchase() {
        exec("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_dhdid, j_yfje, j_sfje, j_yhje, j_yf, "
             "j_bzf, u_sn, "
             "j_note, a_name, j_status, j_checker, j_chkrq, j_jsfs) values "
             "(?, '100001', '100001', '2024-05-18', '2024-05-20', 1396.5, 1000, 0, 20, 5, '100001', ?, "
             "'管理员', 1, "
             "'管理员', '2024-05-18', '1')",
             {purchaseNumber, "五月第二批到货"});
        const QList<QVariantList> lines{{"10000001", 10, 80.0, 800.0, "个"},
                                        {"10000002", 15, 25.1, 376.5, "只"},
                                        {"10000003", 1, 220.0, 220.0, "台"},
                                        {"", 1, 0.0, 0.0, ""}};
        for (const QVariantList& line : lines)
            exec("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_dj, jh_zje, dw_name, a_name) values "
                 "(?,?,?,?,?,?,'管理员')",
                 QVariantList{purchaseNumber} + line);
    }

    // One line of 2 at 39.9 gives 79.8, due and paid alike. The second number, the production
    // number, carriage and packing are all filled, so a missing caption in print comes from the
    // settings and not from an empty field.
    void addSale() {
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_status, "
             "ls_jsfs, gl_djh2, ls_fdmc, ls_yf, ls_bzf) values (?, '100001', '100001', '2024-05-18', 79.8, "
             "79.8, '100001', 0, '0', 'KH-0518', 'ZZ-0518', 12, 3)",
             {saleNumber});
        exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_dj, ls_taxdj, ls_dzl, ls_zje, dw_name, a_name) "
             "values (?, '10000002', 2, 39.9, 39.9, 1, 79.8, '只', '管理员')",
             {saleNumber});
    }

    // The stored document printed on a template of its kind, as the preview would show it.
    QString printedStored(const QString& templateName, const QString& number, const QString& kind) {
        // The order matters: the template is loaded first, the open lines are bound to it, and
        // printBill then sets the header variables before the pages are prepared. The query
        // belongs to the data module and is used again by the next call, so it is closed once the
        // text is taken.
        Report report;
        report.loadTemplate(templateName);
        db::Query& lines = dataModule_->query("Q_GoodsPrin");
        schema::openQuery(lines, forms::openBillLines(number, kind));
        report.bindDataset("frxDBDataset1", lines);
        forms::printBill(report, number, business::documentKind(kind)->printType);
        const QString printed = allText(report.prepare());
        lines.close();
        return printed;
    }

    const QString saleNumber = "XS24051810001";

    // The road of a stored document, ending in a PDF instead of the preview.
    report::PreparedReport printToPdf(Report& report, const QString& number, const QString& kind,
                                      const QString& pdf) {
        const QString key = kind;
        report.loadTemplate(forms::billTemplate(kind));
        db::Query& lines = dataModule_->query("Q_GoodsPrin");
        schema::openQuery(lines, forms::openBillLines(number, key));
        report.bindDataset("frxDBDataset1", lines);
        // Any kind other than CJ is printed as a sale here, so a test for a further kind needs its
        // own code added.
        forms::printBill(report, number, kind == "CJ" ? "cgjh" : "spxs");
        // Both the export and the prepared pages are made while the query is open, because the
        // report reads its lines from it.
        report.exportPdf(pdf);
        const report::PreparedReport prepared = report.prepare();
        lines.close();
        return prepared;
    }

    // Puts each item on a line of its own, over all pages. A search for a newline, 3 and a newline
    // therefore finds an item whose whole text is 3 and not the 3 inside a price.
    static QString allText(const report::PreparedReport& prepared) {
        QStringList texts;
        for (const report::PreparedPage& page : prepared.pages)
            for (const report::Element& item : page.items)
                texts << item.text;
        return texts.join('\n');
    }

    // The pages of the last preview shown. It stays filled until the next preview or until a test
    // clears it.
    report::PreparedReport previewed_;
};

// Follows one purchase from the tables to the variables, the prepared page and the PDF, so a
// failure tells at which stage the text was lost.
TEST_F(BillPrintTest, PurchaseDocumentPrintsCompanyPartnerLinesAndTotals) {
    addPurchase();
    business::systemParams().canSeeCostPrice = true;
    Report report;
    const QString pdf = path("cgjh.pdf");
    const report::PreparedReport prepared = printToPdf(report, purchaseNumber, "CJ", pdf);
    // variable gives the stored expression, quotes included, while variableValue gives the plain
    // text it stands for.
    EXPECT_EQ(report.variable("comName"), "'北京华联商贸有限公司'");
    EXPECT_EQ(report.variableValue("yf"), moneyToChinese("1396.5"));
    // The text comes from gj_name in the supplier's record, filled in SetUp, not from the mode '1'
    // stored in the purchase.
    EXPECT_EQ(report.variableValue("ghsJsfs"), "月结");
    ASSERT_EQ(prepared.pages.size(), 1);
    const QString printed = allText(prepared);
    for (const QString& expected :
         {QString("北京华联商贸有限公司"), QString("采购进货单"), "单号：" + purchaseNumber,
          QString("供货商：上海永昌电器有限公司"), QString("电热水壶"), QString("不锈钢保温杯"),
          QString("电饭煲"), QString("376.50"), QString("1396.50"),
          "金额合计（大写）：" + moneyToChinese("1396.5"), "实付金额（大写）：" + moneyToChinese("1000"),
          QString("第1页 / 共1页")})
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString();
    // The line without goods does not print: three numbered lines only.
    EXPECT_TRUE(printed.contains("\n3\n"));
    // Four lines are stored, so a 4 standing alone would mean that the empty one was printed and
    // numbered.
    EXPECT_FALSE(printed.contains("\n4\n"));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF-"));
    // The file copies as it reads: the capital amount's 角 and the page's 页 are not radicals.
    QProcess reader;
    // Needs the pdftotext program on the search path. The final dash sends the text to standard
    // output, and the encoding asked for matches fromUtf8 below.
    reader.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    ASSERT_TRUE(reader.waitForFinished(20000));
    QString read = QString::fromUtf8(reader.readAllStandardOutput());
    // The spacing that pdftotext puts out follows the layout of the page, so all white space is
    // dropped. That is why the page text expected below is written without blanks around the
    // slash.
    read.removeIf([](QChar c) { return c.isSpace(); });
    for (const QString& expected : {"金额合计（大写）：" + moneyToChinese("1396.5"), QString("第1页/共1页")})
        EXPECT_TRUE(read.contains(expected)) << expected.toStdString() << " in " << read.toStdString();
}

// The arrival date (document date + 30 unless typed) is shown on the form in plan mode only,
// and prints only then: no caption stands without its date.
TEST_F(BillPrintTest, APurchasePrintsItsArrivalDateInPlanModeOnly) {
    addPurchase();
    business::systemParams().canSeeCostPrice = true;
    for (const char* plan : {"0", "1"}) {
        SCOPED_TRACE(plan);
        // Set before the report is printed, with a fresh Report in each turn so that nothing from
        // the first run can show up in the second.
        business::systemParams().cs_scjh = plan;
        Report report;
        const QString printed = allText(printToPdf(report, purchaseNumber, "CJ", path("cgjh.pdf")));
        EXPECT_EQ(printed.contains("到货日期"), QString(plan) == "1");
        // The stored date has to appear. Thirty days after the document date would be 2024-06-17,
        // so a computed date would fail here.
        EXPECT_EQ(printed.contains("到货日期：2024-05-20"), QString(plan) == "1");
    }
}

// A header field that its form shows only under a setting prints only then, caption and all,
// on every template of the kind that carries it.
TEST_F(BillPrintTest, HeaderFieldsPrintOnlyWhereTheFormShowsThem) {
    addPurchase();
    // addPurchase leaves this column out, while addSale already fills its counterpart.
    exec("update jxc_jhd set j_sn2='GY-0518'");
    addSale();
    using business::SystemParams;
    // One row for each field and pair of setting values. The pointer to member lets a single loop
    // switch different settings. caption is what must be gone when the setting is off, and printed
    // is caption and value together, so a caption with a wrong value does not pass.
    struct Case {
        const char* kind;
        QString SystemParams::*setting;
        const char* on;
        const char* off;
        QString caption;
        QString printed;
        QStringList templates; // those that print the field when it is shown
    };
    const QStringList purchase{"cgjh.fr3", "cgjh2.fr3"};
    const QStringList sale{"spxs.fr3", "spxs2.fr3", "spxs4.fr3"};
    // The third sales template is left out: carriage and packing are expected on the first two and
    // must be absent from spxs4.fr3 even when switched on.
    const QStringList withAmounts{"spxs.fr3", "spxs2.fr3"};
    const Case cases[] = {
        {"CJ", &SystemParams::cs_scjh, "1", "0", "到货日期：", "到货日期：2024-05-20", purchase},
        {"CJ", &SystemParams::cs_ysdh, "1", "0", "原始单号：", "原始单号：GY-0518", purchase},
        // The purchase form counts an empty setting as on, and "False" as off.
        {"CJ", &SystemParams::cs_ysdh, "", "False", "原始单号：", "原始单号：GY-0518", purchase},
        {"CJ", &SystemParams::cs_kddy, "1", "0", "运费：", "运费：20", {"cgjh.fr3"}},
        {"CJ", &SystemParams::cs_kddy, "1", "0", "包装费：", "包装费：5", {"cgjh.fr3"}},
        {"XS", &SystemParams::cs_scjh, "1", "0", "制造单号：", "制造单号：ZZ-0518", sale},
        // The sales form counts an empty setting as off.
        {"XS", &SystemParams::cs_ysdh, "1", "", "原始单号：", "原始单号：KH-0518", sale},
        {"XS", &SystemParams::cs_kddy, "1", "0", "运费：", "运费：12", withAmounts},
        {"XS", &SystemParams::cs_kddy, "1", "0", "包装费：", "包装费：3", withAmounts},
    };
    SystemParams& params = business::systemParams();
    // A copy, taken while the settings are still as loaded. params itself is a reference to the
    // shared object, so the loop writes into what the print code reads.
    const SystemParams shipped = params;
    for (const Case& c : cases) {
        const QString number = QString(c.kind) == "CJ" ? purchaseNumber : saleNumber;
        for (const QString& name : QString(c.kind) == "CJ" ? purchase : sale) {
            SCOPED_TRACE((name + " " + c.printed).toStdString());
            // Goes back to the loaded settings for each template, so the setting under test is the
            // one thing that differs from them.
            params = shipped;
            params.*c.setting = c.off;
            EXPECT_FALSE(printedStored(name, number, c.kind).contains(c.caption));
            params.*c.setting = c.on;
            // Checks both directions at once. With cs_kddy on, the carriage of 20 must be on
            // cgjh.fr3 and must not be on cgjh2.fr3, which is missing from that row's templates.
            EXPECT_EQ(printedStored(name, number, c.kind).contains(c.printed), c.templates.contains(name));
        }
    }
    // The last row leaves its setting switched on, so the loaded settings are put back before the
    // checks on them.
    params = shipped;
    // On the settings a fresh install has, neither document prints any of them.
    for (const char* caption : {"到货日期", "原始单号", "运费", "包装费"})
        EXPECT_FALSE(printedStored("cgjh.fr3", purchaseNumber, "CJ").contains(caption)) << caption;
    for (const char* caption : {"制造单号", "原始单号", "运费", "包装费"})
        EXPECT_FALSE(printedStored("spxs.fr3", saleNumber, "XS").contains(caption)) << caption;
}

// The form's own print of the document under entry leaves out what the form hides, though the
// hidden boxes still hold text.
TEST_F(BillPrintTest, ThePurchaseUnderEntryPrintsOnlyTheBoxesItsFormShows) {
    // The form is used as a logged-in user here, unlike the stored prints above, so the session,
    // the purchase right and the registered forms have to be in place before it is opened.
    business::resetSession();
    business::session().a_sn = "100001";
    business::session().a_name = "管理员";
    business::session().r_sn = "100001";
    business::systemParams().canSeeCostPrice = true;
    exec("update jxc_user set u_cg=1");
    purchasing::registerPurchasingForms();
    for (const char* shown : {"0", "1"}) {
        SCOPED_TRACE(shown);
        business::SystemParams& params = business::systemParams();
        // All three settings change together and before the form is activated, so the form comes
        // up under the values being tested.
        params.cs_scjh = params.cs_ysdh = params.cs_kddy = shown;
        auto* form = ui::FormRegistry::instance().formAs<purchasing::TF_Cgjh>("TF_Cgjh");
        form->runActivation();
        form->tBarcode->setText("6901234567892");
        form->tBarcodeEnter();
        // Filled in both turns. In the first turn the boxes are hidden yet hold this text, which
        // is the case the test is about.
        form->tsn2->setText("GY-0518");
        form->tyf->setValue(20);
        form->tbzf->setValue(5);
        // Emptied first, so that a preview that never opens fails the check for the kettle below
        // instead of passing on the pages of the turn before.
        previewed_ = {};
        form->btnPreviewClick();
        const QString printed = allText(previewed_);
        ASSERT_TRUE(printed.contains("电热水壶"));
        const bool on = QString(shown) == "1";
        EXPECT_EQ(printed.contains("原始单号：GY-0518"), on);
        // The form prints its amount with two places, 20.00, while the stored document above
        // prints the same carriage as 20.
        EXPECT_EQ(printed.contains("运费：20.00"), on);
        EXPECT_EQ(printed.contains("包装费：5.00"), on);
        // The caption alone is checked, since no arrival date is typed in this test.
        EXPECT_EQ(printed.contains("到货日期："), on);
        for (const char* caption : {"原始单号", "运费", "包装费", "到货日期"})
            EXPECT_EQ(printed.contains(caption), on) << caption;
        // Makes the next turn begin with a new form instead of the one opened under the other
        // setting.
        ui::FormRegistry::instance().forgetForms();
    }
}

// Without the right, billTemplate picks another template for the kind. The same purchase then
// still names its goods, but neither the 376.50 of the second line nor the unit price caption may
// appear.
TEST_F(BillPrintTest, WithoutTheCostRightThePricesStayOff) {
    addPurchase();
    business::systemParams().canSeeCostPrice = false;
    EXPECT_EQ(forms::billTemplate("CJ"), "cgjh2.fr3");
    EXPECT_EQ(forms::billTemplate("PD"), "kcpdd.fr3");
    EXPECT_EQ(forms::billTemplate("LF"), "bmbfd2.fr3");
    Report report;
    const QString printed = allText(printToPdf(report, purchaseNumber, "CJ", path("cgjh2.pdf")));
    EXPECT_TRUE(printed.contains("电热水壶"));
    EXPECT_FALSE(printed.contains("376.50"));
    EXPECT_FALSE(printed.contains("单价"));
}

// Follows one sale through three states. khqk is what the customer owed before the document and
// ljqkje what he owes with it: 100 before, 80 due and 30 paid give 100 + 80 - 30 = 150. The two
// figures must stay the same once the sale itself is in the ledger.
TEST_F(BillPrintTest, CustomerBalanceIsTheOneOfTheDocument) {
    exec("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_ljje, gl_djh) values "
         "('kh', '100001', '2024-05-01', 100, 0, 100, 'YS24050110001')");
    // Stored with status 0 and without a ledger row, so the 150 has to be worked out from the
    // sale's own amounts.
    exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_status, ls_jsfs) "
         "values ('XS24051810001', '100001', '100001', '2024-05-18', 80, 30, '100001', 0, '1')");
    Report report;
    forms::printBill(report, "XS24051810001", "spxs");
    EXPECT_EQ(report.variableValue("khqk"), "100");
    EXPECT_EQ(report.variableValue("ljqkje"), "150");

    // Checked: the ledger now holds the sale; later business does not change a reprint.
    exec("update jxc_lsxsd set ls_status=1 where gl_djh='XS24051810001'");
    exec("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_ljje, gl_djh) values "
         "('kh', '100001', '2024-05-18 10:20:00', 80, 30, 150, 'XS24051810001')");
    // A later entry that brings the balance to 300. If the print took the newest ledger row, the
    // reprint would show this figure.
    exec("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_ljje, gl_djh) values "
         "('kh', '100001', '2024-05-20', 150, 0, 300, 'XS24052010001')");
    forms::printBill(report, "XS24051810001", "spxs");
    EXPECT_EQ(report.variableValue("khqk"), "100");
    EXPECT_EQ(report.variableValue("ljqkje"), "150");
    EXPECT_EQ(report.variableValue("khName"), "天津百顺超市");

    // Settled at the amount paid: the balance twice.
    exec("update jxc_lsxsd set ls_status=0, ls_jsfs='0' where gl_djh='XS24051810001'");
    forms::printBill(report, "XS24051810001", "spxs");
    // The two are compared with each other, so the test does not fix which balance is shown.
    EXPECT_EQ(report.variableValue("khqk"), report.variableValue("ljqkje"));
}

// Reuses one report for several kinds, which also shows which kinds keep the variables set earlier
// and which drop them.
TEST_F(BillPrintTest, KindSpecificVariables) {
    // Returns are stored with negative amounts. The amounts in words are expected without the
    // sign, so -50 reads as 50 and -20.5 as 20.5.
    exec("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, th_status, th_jsfs) "
         "values ('XT24051810001', '100001', '100001', '2024-05-18', -50, -20.5, 0, '0')");
    // The total expected below is cost times quantity, 4 x 2.5 = 10.
    exec("insert into jxc_cfd (gl_djh, ck_sn, cf_cfrq, g_sn, cf_cbj, cf_sl, u_sn) "
         "values ('CF24051810001', '100001', '2024-05-18', '10000001', 4, 2.5, '100001')");
    // Both rows are alike except for the number, and both are printed under the code khjh. The
    // different titles expected below therefore come from the number's first letters.
    exec("insert into jxc_khjh (gl_djh, kh_sn, jh_rq, ck_sn, u_sn) values ('HH24051810001', '100001', "
         "'2024-05-18', '100001', '100001'), ('JH24051810001', '100001', '2024-05-18', '100001', '100001')");
    Report report;
    forms::printBill(report, "XT24051810001", "xsth");
    EXPECT_EQ(report.variableValue("yf"), moneyToChinese("50"));
    EXPECT_EQ(report.variableValue("sf"), moneyToChinese("20.5"));

    // Kinds that do not clear keep what the template holds, such as a company typed into it.
    report.loadTemplate("cfd.fr3");
    // The inner quotes are part of the value: a variable holds an expression, and a text in it has
    // to be quoted.
    report.setVariable("comName", "'门店自填公司'");
    forms::printBill(report, "CF24051810001", "spcf");
    EXPECT_EQ(report.variableValue("cfZje"), "10");
    EXPECT_EQ(report.variableValue("gName"), "电热水壶");
    EXPECT_EQ(report.variableValue("comName"), "门店自填公司");

    forms::printBill(report, "HH24051810001", "khjh");
    EXPECT_EQ(report.variableValue("djName"), "还货");
    EXPECT_FALSE(report.hasVariable("cfZje")); // the loan kind clears first
    forms::printBill(report, "JH24051810001", "khjh");
    EXPECT_EQ(report.variableValue("djName"), "借货");

    // Loss and overflow differ only in the title; an unknown code or number changes nothing else.
    forms::printBill(report, "BS0", "spbs");
    EXPECT_EQ(report.variableValue("title"), "商品报损单");
    // No document BS0 is stored. The title is set all the same, and the note becomes an empty text
    // in quotes.
    EXPECT_EQ(report.variable("dNote"), "''");
    forms::printBill(report, "BY0", "spby");
    EXPECT_EQ(report.variableValue("title"), "商品报溢单");
    // Held as a separate value, so it can be compared with the report after the call.
    const report::Template before = report.layout();
    // The code differs from the known cgjh in case alone, which shows that codes are matched
    // exactly and that an unmatched one leaves the layout as it was.
    forms::printBill(report, "CJ1", "CGJH");
    EXPECT_EQ(report.layout(), before);
}

// Looks at the line statements themselves, without a report: which lines they return, in which
// order and with which computed columns.
TEST_F(BillPrintTest, LinesStatementsFilterAndOrder) {
    // Keys are matched by case too: the lower-case form of CJ gives an empty statement, not an
    // error.
    EXPECT_TRUE(forms::openBillLines("X", "cj").sql.isEmpty());
    // Entered out of goods order, with one line at discount 0 and amount 0. That line is missing
    // from both sales lists below, whatever the order asked for.
    exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_taxdj, ls_dzl, ls_zje, t_zp) values "
         "('XS1', '10000003', 1, 200, 0.9, 180, '(赠)'), ('XS1', '10000001', 2, 90, 0, 0, ''), "
         "('XS1', '10000002', 3, 40, 1, 120, '')");
    exec("insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl) values ('PD1', '10000001', 5, 7), "
         "('PD1', '10000002', 3, 3)");
    // Runs a statement and collects one column by name, row by row, so a test can compare the
    // order and the content in one go.
    const auto column = [&](const db::Statement& statement, const QString& name) {
        const db::ResultSet rows = connection().select(statement);
        QStringList out;
        for (int row = 0; row < rows.recordCount(); ++row)
            out << rows.textAt(row, rows.columnIndex(name));
        return out;
    };
    const db::Statement sales = forms::openBillLines("XS1", "XS");
    EXPECT_EQ(sales.values, QVariantList{"XS1"});
    // The number travels as a bound value and does not appear in the SQL text.
    EXPECT_FALSE(sales.sql.contains("XS1"));
    // The statement is built anew after each change of this setting. With 2 the flask comes before
    // the cooker, and with 0 the lines keep the order in which they were entered.
    business::systemParams().cs_dysx = "2";
    EXPECT_EQ(column(forms::openBillLines("XS1", "XS"), "g_name"),
              (QStringList{"不锈钢保温杯", "电饭煲(赠)"}));
    // The price after discount: 40 x 1 = 40, and 200 x 0.9 = 180.
    EXPECT_EQ(column(forms::openBillLines("XS1", "XS"), "sj"), (QStringList{"40", "180"}));
    business::systemParams().cs_dysx = "0";
    EXPECT_EQ(column(forms::openBillLines("XS1", "XS"), "g_sn"), (QStringList{"10000003", "10000002"}));
    // Counted minus recorded stock: 3 - 3 = 0 and 5 - 7 = -2. The line entered second comes first.
    EXPECT_EQ(column(forms::openBillLines("PD1", "PD"), "cysl"), (QStringList{"0", "-2"}));
    // Every key's statement runs on the schema.
    for (const char* key : {"XS",   "XT", "XH", "CJ", "CT", "DB", "BS", "BY", "CF", "KB", "PD",
                            "khjh", "JG", "SC", "ST", "LY", "LT", "LF", "WF", "WS", "WT"})
        EXPECT_NO_THROW(connection().select(forms::openBillLines("N", key))) << key;
    // These are the codes printBill takes, a different set from the keys above. No document N is
    // stored, so each code has to cope with finding nothing.
    for (const char* code : {"cgjh", "cgth", "spxs", "xsth", "xshh", "kcdb", "spcf", "spkb", "spbs", "spby",
                             "kcpd", "khjh", "JG", "SC", "LY", "WF", "WS", "WT"}) {
        Report report;
        EXPECT_NO_THROW(forms::printBill(report, "N", code)) << code;
    }
}

// The right to see cost prices can change the template a kind gets, so each kind is loaded both
// with and without it.
TEST_F(BillPrintTest, ShippedTemplatesLoadForEveryKind) {
    for (bool cost : {true, false}) {
        business::systemParams().canSeeCostPrice = cost;
        for (const char* kind : {"CJ", "CT", "XS", "XT", "XH", "DB", "CF", "KB", "BS", "BY", "PD",
                                 "JH", "HH", "JG", "SC", "ST", "LY", "LT", "LF", "WF", "WS", "WT"}) {
            Report report;
            report.loadTemplate(forms::billTemplate(kind));
            EXPECT_FALSE(report.isEmpty()) << kind;
        }
    }
    // Loaded by name, whichever kind or setting would choose them.
    for (const char* name :
         {"spxs2.fr3", "spxs4.fr3", "xsth2.fr3", "xsth4.fr3", "kcdbd2.fr3", "posxsd.fr3", "txm.fr3"}) {
        Report report;
        report.loadTemplate(name);
        EXPECT_FALSE(report.isEmpty()) << name;
    }
}

// The name, balance and points have to come from the member's record at the time of printing,
// since the receipt row stores just the member's number. One report is used for three receipts, so
// values left over from the one before would be noticed.
TEST_F(BillPrintTest, TillReceiptShowsTheMemberAsHeStandsNow) {
    exec("insert into jxc_posxsd (gl_djh, hy_sn, pos_xsrq, pos_yfje, pos_sfje, a_name) values "
         "('XT24051810001', 'M1', '2024-05-18 09:30:00', -39.9, -39.9, '收银员甲'), "
         "('XS24051810002', '', '2024-05-18 09:40:00', 128, 130, '收银员甲')");
    exec("insert into jxc_posxssp (gl_djh, g_sn, pos_dj, pos_dzl, pos_sl, pos_zje) values "
         "('XT24051810001', '10000002', 39.9, 1, -1, -39.9), ('XS24051810002', '10000001', 80, 0.8, 2, 128)");
    exec("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hy_zhje, hy_zjf, hy_mobile) values "
         "('M1', 'VIP0008', '赵敏', 520.5, 1234, '13800138000')");
    Report report;
    forms::printPosSlip(report, "XT24051810001");
    // The title follows the start of the number: XT gives the return and XS the sale. Both
    // receipts are in the same table.
    EXPECT_EQ(report.variableValue("sTitle"), "POS退货单");
    EXPECT_EQ(report.variableValue("hyname"), "赵敏");
    EXPECT_EQ(report.variableValue("hyye"), "520.5");
    EXPECT_EQ(report.variableValue("hyjf"), "1234");
    EXPECT_TRUE(allText(previewed_).contains("不锈钢保温杯"));
    // printPosSlip takes no query from the caller, and it must leave the shared one closed for the
    // next print.
    EXPECT_FALSE(dataModule_->query("Q_GoodsPrin").isOpen());

    forms::printPosSlip(report, "XS24051810002");
    EXPECT_EQ(report.variableValue("sTitle"), "POS销售单");
    // This receipt has no member. The variables must be empty texts and not keep what the first
    // receipt put in them.
    for (const char* name : {"hybh", "hyname", "hyye", "hyjf", "hymobile"})
        EXPECT_EQ(report.variable(name), "''");
    // The amount in words is the 130 paid, not the 128 due.
    EXPECT_EQ(report.variableValue("sf"), moneyToChinese("130"));
    EXPECT_TRUE(allText(previewed_).contains("64.00")); // 80 at 0.8

    // A number that starts with neither XT nor XS clears the title and the amount of the receipt
    // before.
    forms::printPosSlip(report, "RK1");
    EXPECT_EQ(report.variableValue("sTitle"), "");
    EXPECT_EQ(report.variableValue("yf"), "");
}

} // namespace

namespace {

// Covers four sorts of code on one sheet: 12 digits, a full 13, eight digits, and letters with
// dashes.
TEST_F(BillPrintTest, LabelSheetCarriesScannableBarcodes) {
    Report report;
    report.loadTemplate("txm.fr3");
    // Built in memory, with columns as name and type and then the rows, so no table is read. The
    // first code is one digit short on purpose of the check below, which expects 13.
    const db::ResultSet labels({{"tm_code", "varchar"}, {"g_name", "nvarchar"}, {"g_sj", "real"}},
                               {{"690123456789", "电热水壶", 89.0},
                                {"6920000000012", "不锈钢保温杯", 39.9},
                                {"10000003", "电饭煲", 259.0},
                                {"BM-2024-0517", "自编码商品", 12.5}});
    report.bindDataset("frxDBDataset1", labels);
    const report::PreparedReport prepared = report.prepare();
    ASSERT_EQ(prepared.pages.size(), 1);
    QStringList readable;
    for (const report::Element& item : prepared.pages[0].items) {
        if (item.kind != report::ElementKind::Barcode) continue;
        // Encoded again from the item's own symbology, text and text setting, so the check covers
        // what the template chose for each code.
        const report::BarcodeDrawing drawing =
            report::encodeBarcode(item.symbology, item.text, item.showText);
        EXPECT_TRUE(drawing.isValid()) << item.text.toStdString();
        // For 690123456789 the digits weighted 1 and 3 in turn add up to 128, and 2 more reach the
        // next ten, so the code ends in 2.
        readable << drawing.readableText;
    }
    // zint adds the EAN-13 check digit to a 12-digit code and keeps a right one.
    EXPECT_EQ(readable, (QStringList{"6901234567892", "6920000000012", "10000003", "BM-2024-0517"}));
    report.exportPdf(path("labels.pdf"));
    EXPECT_GT(QFile(path("labels.pdf")).size(), 0);
}

} // namespace
