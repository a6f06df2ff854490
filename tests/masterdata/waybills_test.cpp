/*
 * Tests the waybills of express companies: the rules for companies and waybills, the waybill
 * editor, its printing, and the register that lists and totals waybills. The fixture stores one
 * customer and one sales document, and the tests add waybills either by calling saveWaybill
 * directly or by working in the editor. Dialogs are driven by callbacks that have to be registered
 * with modals_ before the form that shows them is opened. Results are then read back from the
 * database, the grids, the recorded messages and the prepared pages.
 */
#include "business/rights.h"
#include "masterdata/kdddy.h"
#include "masterdata/kdddy_sele.h"
#include "masterdata/kdgs.h"
#include "masterdata/masterdataforms.h"
#include "masterdata/waybills.h"
#include "masterdatatesting.h"
#include "platform/db/query.h"
#include "platform/report/preview.h"
#include "platform/ui/combo.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

namespace {

using business::Session;
using namespace masterdata;

class WaybillsTest : public testing_support::MasterDataTest {
protected:
    // The base set-up has to come first, since the lines after it use its database and its working
    // directory. The print template is copied into that directory's report folder.
    void SetUp() override {
        MasterDataTest::SetUp();
        registerMasterDataForms();
        QDir().mkpath(path("report"));
        QFile::copy(SHIPPED_TEMPLATES "/kd.fr3", path("report/kd.fr3"));
        // Set again for every test because one test switches it to "0". With "0" the editor
        // refuses to work for a sales document.
        business::systemParams().cs_kddy = "1";
        exec("update jxc_company set c_name = '本公司', c_address = '中山路1号', c_tele = '0571-1'");
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_lxr, kh_tele, kh_address, z_name, kh_forbid) "
             "values ('K1', '华联超市', 'HLCS', '王五', '138001', '解放路8号', '东北区', 0)");
        // The freight ls_yf is 12 while both amounts are 100, so a proposed freight of 12 in the
        // editor can have come from no other amount of this sale.
        exec(
            "insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_yf, ls_status) "
            "values ('XS2603010001', 'K1', '100001', '2026-03-01', 100, 100, '100001', 12, 1)");
    }
    // The registry is a singleton and outlives a single test, so its forms are dropped here, while
    // the base fixture is still in place.
    void TearDown() override {
        ui::FormRegistry::instance().forgetForms();
        MasterDataTest::TearDown();
    }
    // The result is dereferenced unchecked: the name must be registered and Form must be the class
    // registered under it.
    template <class Form> Form& form(const char* name) {
        return *ui::FormRegistry::instance().formAs<Form>(name);
    }
    QStringList rowsOf(const QString& sql, const QVariantList& values = {}) {
        // Turns each row into one string with its columns joined by "|", so a comparison with a
        // one-element list checks the values and the number of rows together.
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
    // Opens the editor as the sales query does, and lets the callback work in it.
    void editForSale(const QString& number, const std::function<void(TF_Kdddy_Sele&)>& work) {
        modals_.onShow("TF_Kdddy_Sele", [work](QDialog& shown) { work(static_cast<TF_Kdddy_Sele&>(shown)); });
        // The scope is a named variable so that it lives until openForm has returned. An unnamed
        // temporary would end before the editor reads the mode and the sale's number.
        business::DialogScope scope{{&Session::dialogMode, "kdddy_add"}, {&Session::dialogRef, number}};
        ui::openForm("TF_Kdddy_Sele");
    }
    Waybill waybill(const QString& company, const QString& date, double freight,
                    const QString& receiverCompany) {
        // A waybill with sender and receiver filled in and no sales document. All of them get the
        // telephone 138001, so a test that searches by telephone has to change kd_tele2 first.
        Waybill w;
        w.kg_sn = company;
        w.kd_rq = QDate::fromString(date, "yyyy-MM-dd");
        w.kd_je = freight;
        w.kd_jjr = "张三";
        w.kd_address = "中山路1号";
        w.kd_tele = "0571-1";
        w.kd_sjr = "王五";
        w.kd_address2 = "解放路8号";
        w.kd_tele2 = "138001";
        w.kd_dwmc2 = receiverCompany;
        return w;
    }
};

TEST_F(WaybillsTest, ExpressCompaniesKeepUniqueNamesAndOneThatWaybillsNameStays) {
    // A name made of blanks counts as missing. Id 0 adds a company, another id changes that
    // company, and the two cases word the refusal of a duplicate name differently.
    EXPECT_EQ(saveExpressCompany(0, " "), "公司名称必须填写！");
    EXPECT_EQ(saveExpressCompany(0, "顺丰快递"), "公司名称已经存在！");
    EXPECT_EQ(saveExpressCompany(0, "极兔速递"), "");
    EXPECT_EQ(rowsOf("select kg_sn from jxc_kdgs where kg_name = '极兔速递'"), QStringList{"1024"});
    const qlonglong ems = value("select id from jxc_kdgs where kg_sn = '1001'").toLongLong();
    EXPECT_EQ(saveExpressCompany(ems, "顺丰快递"), "公司名称不能重复！");

    // This waybill is what blocks the deletion of company 1001 below. Company 1024 has none, so
    // its deletion goes through once the question is answered with yes.
    saveWaybill(0, waybill("1001", "2026-03-01", 5, "华联超市"));
    auto& list = form<TF_Kdgs>("TF_Kdgs");
    list.runActivation();
    ASSERT_TRUE(list.refocus("kg_sn", "1001"));
    list.btnDeleClick();
    EXPECT_EQ(messages_.texts().last(), "该快递公司已有快递单，不能删除！");
    EXPECT_EQ(value("select count(*) from jxc_kdgs where kg_sn = '1001'"), "1");
    ASSERT_TRUE(list.refocus("kg_sn", "1024"));
    // The answer has to be queued before the click, because the question is asked inside the
    // handler.
    messages_.answer(true);
    list.btnDeleClick();
    EXPECT_EQ(value("select count(*) from jxc_kdgs where kg_sn = '1024'"), "0");
}

TEST_F(WaybillsTest, ASalesDocumentProposesItsFreightAndCustomerAndKeepsOneWaybill) {
    editForSale("XS2603010001", [this](TF_Kdddy_Sele& editor) {
        EXPECT_DOUBLE_EQ(editor.kd_je->value(), 12);
        EXPECT_EQ(editor.kd_sjr->text(), "王五");
        EXPECT_EQ(editor.kd_dest->text(), "东北区");
        EXPECT_EQ(editor.kd_dwmc2->text(), "华联超市");
        EXPECT_EQ(editor.kd_address2->text(), "解放路8号");
        EXPECT_EQ(editor.kd_tele2->text(), "138001");
        EXPECT_EQ(editor.kd_mobile2->text(), "138001");
        EXPECT_EQ(editor.kd_dwmc->text(), "本公司");
        EXPECT_EQ(editor.comKdgs->currentText(), "EMS");
        // The sender is required, as for a save, also before printing.
        editor.btnPrinClick();
        // Printing checks the input before it saves, so the refusal leaves the table empty.
        EXPECT_EQ(messages_.texts().last(), "寄件人必须填写！");
        EXPECT_EQ(value("select count(*) from jxc_kdd"), "0");
        editor.kd_jjr->setText("张三");
        ui::selectComboCode(editor.comKdgs, "1002");
        editor.btnSaveClick();
        EXPECT_EQ(editor.result(), QDialog::Accepted);
    });
    EXPECT_EQ(rowsOf("select kg_sn, kd_je, kd_sjr, kd_jjr, gl_djh, a_name from jxc_kdd"),
              QStringList{"1002|12|王五|张三|XS2603010001|admin"});

    // The mode is again kdddy_add, yet the editor comes up modifying: it finds the waybill already
    // stored for this sale. The single row expected afterwards shows that the second save changed
    // that waybill and kept its link to the sale.
    editForSale("XS2603010001", [](TF_Kdddy_Sele& editor) {
        EXPECT_TRUE(editor.modifying());
        EXPECT_EQ(editor.kd_jjr->text(), "张三");
        EXPECT_EQ(editor.comKdgs->currentText(), "顺丰快递");
        editor.kd_note->setText("易碎(轻放)");
        editor.btnSaveClick();
    });
    EXPECT_EQ(rowsOf("select kd_note, gl_djh from jxc_kdd"), QStringList{"易碎(轻放)|XS2603010001"});
}

TEST_F(WaybillsTest, ForASalesDocumentTheEditorAsksTheSettingAndTheRight) {
    business::systemParams().cs_kddy = "0";
    editForSale("XS2603010001", [this](TF_Kdddy_Sele& editor) {
        EXPECT_FALSE(editor.okButton()->isEnabled());
        editor.kd_jjr->setText("张三");
        // Calling the handler directly goes past the disabled button, so the count of 0 below
        // shows that a disabled button is not all that prevents the save.
        editor.btnSaveClick();
    });
    // Comparing the whole list also fixes the number of messages: opening and saving together give
    // exactly one.
    EXPECT_EQ(messages_.texts(), QStringList{"您没有权限进行快递打印！"});
    EXPECT_EQ(value("select count(*) from jxc_kdd"), "0");
}

TEST_F(WaybillsTest, PrintingSavesAndPrintsTheWaybillJustSaved) {
    // This waybill differs from the one printed later in both company and receiver, so printing
    // the wrong record would show in either of the two captured texts.
    const qlonglong earlier = saveWaybill(0, waybill("1002", "2026-03-01", 8, "百货大楼"));
    // Another waybill modified first, as in an earlier use of the editor.
    modals_.onShow("TF_Kdddy_Sele", [](QDialog& shown) {
        auto& editor = static_cast<TF_Kdddy_Sele&>(shown);
        editor.kd_note->setText("改过");
        editor.btnSaveClick();
    });
    {
        // Here the editor is opened by the waybill's own id in dialogKey, not by the number of a
        // sale in dialogRef.
        business::DialogScope scope{{&Session::dialogMode, "kdddy_modi"},
                                    {&Session::dialogKey, QString::number(earlier)}};
        ui::openForm("TF_Kdddy_Sele");
    }
    QString printedReceiver;
    QString printedCompany;
    const QString pdf = path("waybill.pdf");
    // The print query is read while the print dialog is showing, when its rows are those about to
    // be printed. The texts are kept in outer variables and compared after the editor has closed.
    modals_.onShow("QPrintDialog", [&](QDialog& dialog) {
        const db::Query& rows = schema::F_DataModule->query("Q_GoodsPrin");
        printedReceiver = rows.data().textAt(0, rows.data().columnIndex("kd_dwmc2"));
        printedCompany = rows.data().textAt(0, rows.data().columnIndex("kg_name"));
        // Confirmed as it stands, printing into a file in place of a printer.
        static_cast<QPrintDialog&>(dialog).printer()->setOutputFileName(pdf);
        dialog.setResult(QDialog::Accepted);
    });
    editForSale("XS2603010001", [](TF_Kdddy_Sele& editor) {
        editor.kd_jjr->setText("张三");
        editor.chkSet->setChecked(true);
        editor.btnPrinClick();
        EXPECT_EQ(editor.result(), QDialog::Accepted);
    });
    EXPECT_EQ(printedReceiver, "华联超市");
    EXPECT_EQ(printedCompany, "EMS");
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    // The earlier waybill and the printed one: printing stored exactly one new row.
    EXPECT_EQ(value("select count(*) from jxc_kdd"), "2");
}

TEST_F(WaybillsTest, ANewCompanyChosenFromTheEditorIsSelectedInIt) {
    // The dialogs nest: the editor opens the company list, and the list opens the form for adding.
    // The inner callback is registered inside the outer one, just before the click that needs it.
    modals_.onShow("TF_Kdgs", [this](QDialog& shown) {
        auto& list = static_cast<TF_Kdgs&>(shown);
        modals_.onShow("TF_Kdgs_Add", [](QDialog& dialog) {
            auto& add = static_cast<TF_Kdgs_Add&>(dialog);
            add.tname->setText("极兔速递");
            add.btnOKClick();
        });
        list.btnAddClick();
        ASSERT_TRUE(list.refocus("kg_name", "极兔速递"));
        list.btnOKClick();
    });
    modals_.onShow("TF_Kdddy_Sele", [](QDialog& shown) {
        auto& editor = static_cast<TF_Kdddy_Sele&>(shown);
        // Choosing the last entry opens the company list at once and returns after it has closed.
        // The next line can therefore already expect the new company as the selected one.
        editor.comKdgs->setCurrentIndex(editor.comKdgs->count() - 1); // "增加新公司....."
        EXPECT_EQ(editor.comKdgs->currentText(), "极兔速递");
        EXPECT_EQ(ui::comboCode(editor.comKdgs), "1024");
    });
    business::DialogScope scope{{&Session::dialogMode, "kdddy_add"}};
    ui::openForm("TF_Kdddy_Sele");
    EXPECT_EQ(modals_.shown(), QStringList({"TF_Kdddy_Sele", "TF_Kdgs", "TF_Kdgs_Add"}));
}

TEST_F(WaybillsTest, TheRegisterListsAndTotalsThePeriodWithItsEndDay) {
    const QDate today = QDate::currentDate();
    // The waybills are dated by the current day because the register's preset period depends on
    // it; fixed dates would drop out of the period as time passes.
    const QString day = today.toString("yyyy-MM-dd");
    saveWaybill(0, waybill("1002", day, 12, "华联超市"));
    saveWaybill(0, waybill("1002", day, 8, "华联超市"));
    Waybill other = waybill("1003", day, 6, "百货大楼");
    other.kd_tele2 = "139999";
    saveWaybill(0, other);
    // Dated one day past the period's end. If it slipped in, the list would show 4 rows and the
    // summary 3 waybills with 120 instead of 2 with 20.
    saveWaybill(0, waybill("1002", today.addDays(1).toString("yyyy-MM-dd"), 100, "华联超市"));

    auto& reg = form<TF_Kdddy>("TF_Kdddy");
    reg.runActivation();
    // The period begins on the first day of the previous month: on 15 March it is 1 February.
    EXPECT_EQ(reg.periodBegin(0), QDate(today.year(), today.month(), 1).addMonths(-1));
    EXPECT_EQ(reg.view(0).grid->shownRowCount(), 3);
    reg.keywordBox->setText("139999");
    reg.btnSearch2Click();
    ASSERT_EQ(reg.view(0).grid->shownRowCount(), 1);
    EXPECT_EQ(reg.view(0).grid->value(0, "kd_dwmc2").toString(), "百货大楼");

    reg.keywordBox->clear();
    // Neither the company nor the summary button is followed by a search click, so the change
    // alone must reload the grid. The summary then has one row for company 1002: 12 + 8 = 20 from
    // 2 waybills.
    ui::selectComboCode(reg.comKdgs, "1002");
    reg.rHzb->setChecked(true);
    const ui::Grid* grid = reg.view(0).grid;
    ASSERT_EQ(grid->shownRowCount(), 1);
    EXPECT_EQ(grid->value(0, "kg_name").toString(), "顺丰快递");
    EXPECT_EQ(grid->value(0, "djsl").toInt(), 2);
    EXPECT_DOUBLE_EQ(grid->value(0, "yfje").toDouble(), 20);

    // The summary is not a list of waybills: nothing is added, changed or deleted from it.
    reg.btn_AddClick();
    reg.btn_ModiClick();
    reg.btn_DeleClick();
    reg.btn_Chakan2Click();
    EXPECT_TRUE(modals_.shown().isEmpty());
    EXPECT_TRUE(messages_.texts().isEmpty());

    reg.rDjb->setChecked(true);
    reg.view(0).grid->setFocusedRow(0);
    messages_.answer(true);
    reg.btn_DeleClick();
    // Company 1002 had three waybills, tomorrow's included, so 2 remain after one deletion.
    EXPECT_EQ(value("select count(*) from jxc_kdd where kg_sn = '1002'"), "2");
}

TEST_F(WaybillsTest, TheRegisterFindsTelephonesWithDashesAndShowsTheFocusedWaybillAlone) {
    const QString day = QDate::currentDate().toString("yyyy-MM-dd");
    Waybill dashed = waybill("1002", day, 12, "华联超市");
    dashed.kd_tele2 = "0571-8888";
    saveWaybill(0, dashed);
    saveWaybill(0, waybill("1002", day, 8, "百货大楼"));
    saveWaybill(0, waybill("1003", day, 6, "大润发"));
    auto& reg = form<TF_Kdddy>("TF_Kdddy");
    reg.runActivation();
    ASSERT_EQ(reg.view(0).grid->shownRowCount(), 3);
    reg.keywordBox->setText("0571-8888");
    reg.btnSearch2Click();
    ASSERT_EQ(reg.view(0).grid->shownRowCount(), 1);
    EXPECT_EQ(reg.view(0).grid->value(0, "kd_dwmc2").toString(), "华联超市");

    reg.keywordBox->clear();
    reg.btnSearch2Click();
    ui::Grid* grid = reg.view(0).grid;
    // shownRow turns a position on the screen into the row number that value and setFocusedRow
    // take; the two may differ.
    for (int position = 0; position < grid->shownRowCount(); ++position)
        if (grid->value(grid->shownRow(position), "kd_dwmc2").toString() == "百货大楼")
            grid->setFocusedRow(grid->shownRow(position));
    QStringList shown;
    modals_.onShow("PreviewDialog", [&shown](QDialog& dialog) {
        // Every text that names a receiver adds an entry, so the expected single entry rules out
        // both other waybills and a second mention.
        for (const report::PreparedPage& page : static_cast<report::PreviewDialog&>(dialog).prepared().pages)
            for (const report::Element& item : page.items)
                for (const char* company : {"华联超市", "百货大楼", "大润发"})
                    if (item.text.contains(company)) shown << company;
    });
    reg.btn_Chakan2Click();
    EXPECT_EQ(shown, QStringList{"百货大楼"});
}

TEST_F(WaybillsTest, AWaybillLeftWithoutACompanyIsRefused) {
    Waybill none = waybill("", "2026-03-01", 0, "华联超市");
    EXPECT_EQ(waybillRefusal(none), "请选择快递公司！");
    // An empty code and "-1" both count as no company chosen.
    none.kg_sn = "-1";
    EXPECT_EQ(waybillRefusal(none), "请选择快递公司！");
    // The editor left on "增加新公司....." after the company list was closed without 确定.
    modals_.onShow("TF_Kdddy_Sele", [](QDialog& shown) {
        auto& editor = static_cast<TF_Kdddy_Sele&>(shown);
        // No callback is registered for the company list, so nothing is chosen in it and the combo
        // falls back to index -1.
        editor.comKdgs->setCurrentIndex(editor.comKdgs->count() - 1);
        ASSERT_EQ(editor.comKdgs->currentIndex(), -1);
        // The texts that must not be empty are filled, which leaves the company as the reason for
        // the refusal.
        for (QLineEdit* field : {editor.kd_jjr, editor.kd_sjr, editor.kd_address2, editor.kd_tele2})
            field->setText("填写");
        editor.btnSaveClick();
        editor.btnPrinClick();
    });
    business::DialogScope scope{{&Session::dialogMode, "kdddy_add"}};
    ui::openForm("TF_Kdddy_Sele");
    // One message comes from saving and one from printing, as both run the same check.
    EXPECT_EQ(messages_.texts(), (QStringList{"请选择快递公司！", "请选择快递公司！"}));
    EXPECT_EQ(value("select count(*) from jxc_kdd"), "0");
}

// The waybill editor and the register's period are captioned as their screens have them.
TEST_F(WaybillsTest, TheEditorAndTheRegistersPeriodAreCaptionedAsTheirScreens) {
    EXPECT_EQ(form<TF_Kdddy_Sele>("TF_Kdddy_Sele").windowTitle(), "快递单信息设置");
    EXPECT_EQ(form<TF_Kdddy>("TF_Kdddy").view(0).periodCaption->text(), "寄件日期：");
}

} // namespace
