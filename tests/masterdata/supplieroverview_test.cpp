/*
 * Tests the supplier overview form: its money figures, document list, note, contact log, print
 * preview and link to the current account. The fixture saves one supplier with an opening balance
 * of 300 and one goods item. The purchase helper writes a document with one line straight into the
 * tables and can post it through the check sequence. The overview helper then opens the form and
 * picks the supplier in its panel. Purchases made after that show only once showRecord is called
 * again.
 */
#include "business/checksequence.h"
#include "forms/partnerpanel.h"
#include "masterdata/ghszhgl.h"
#include "masterdata/masterdataforms.h"
#include "masterdata/partners.h"
#include "masterdatatesting.h"
#include "platform/report/preview.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

using namespace masterdata;

class SupplierOverviewTest : public testing_support::MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        registerMasterDataForms();
        QDir().mkpath(path("report"));
        // The preview test needs real templates, so the shipped purchase ones are copied into the
        // test's own report folder.
        for (const QString& name : QDir(SHIPPED_TEMPLATES).entryList({"cg*.fr3"}))
            QFile::copy(QString(SHIPPED_TEMPLATES) + "/" + name, path("report/" + name));
        business::SystemParams& p = business::systemParams();
        // The cost right is on by default here; the one test about hidden prices switches it off.
        p.canSeeCostPrice = true;
        p.cs_jews = "2";
        PartnerRecord record;
        record.name = "甲供货商";
        record.contact = "钱七";
        record.balance = 300;
        // The code given by the save is kept, because the documents, the note and the contacts
        // refer to the supplier by it.
        supplier_ = savePartner(PartnerSide::Supplier, record);
        save(goods("G1", "螺丝", 10));
    }
    void TearDown() override {
        ui::FormRegistry::instance().forgetForms();
        MasterDataTest::TearDown();
    }
    // A purchase of the supplier, checked through the check sequence when asked.
    void purchase(const QString& number, double quantity, double price, double paid, bool check) {
        // Settled on account: the supplier is owed what was due less what was paid.
        exec("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, a_name, j_status, "
             "j_jsfs, "
             "j_kmmc, j_th, j_yhje, j_hkje) values (?, ?, '100001', ?, ?, ?, '100001', 'admin', 0, 1, "
             "'现金', 0, "
             "0, 0)",
             {number, supplier_, QDate::currentDate().toString("yyyy-MM-dd"), quantity * price, paid});
        // The single line repeats the header's amount, with no tax and a unit factor of 1, so 100
        // pieces at 10 give 1000 in both tables.
        exec("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_zje, jh_je, jh_tax, jh_taxdj, "
             "jh_taxje, "
             "jh_dzl, jh_rksl, a_name) values (?, 'G1', ?, ?, ?, ?, ?, 0, ?, 0, 1, ?, 'admin')",
             {number, quantity, quantity, price, quantity * price, quantity * price, price, quantity});
        if (check) {
            // A fatal assertion is allowed here only because the function returns void.
            ASSERT_EQ(business::checkBill("CJ", number).outcome, business::CheckOutcome::Posted);
        }
    }
    // Picks the supplier the way a clerk does: filter the panel by name, focus the first row,
    // confirm. Rights and documents a test needs from the start must be in place before this call.
    TF_GhsZhgl& overview() {
        auto& f = *ui::FormRegistry::instance().formAs<TF_GhsZhgl>("TF_GhsZhgl");
        f.runActivation();
        f.RzPanel_Ghs1->showFiltered("甲供货商");
        f.RzPanel_Ghs1->grid->setFocusedRow(0);
        f.btnGhs1OKClick();
        return f;
    }
    // The three amounts in the order due, paid, owed, as the labels show them.
    QStringList figures(const TF_GhsZhgl& f) {
        return {f.labelText(TF_GhsZhgl::Due), f.labelText(TF_GhsZhgl::Paid), f.labelText(TF_GhsZhgl::Owed)};
    }
    QString supplier_;
};

TEST_F(SupplierOverviewTest, TheFiguresShowWhatWasDuePaidAndIsOwedWithOrWithoutDocuments) {
    TF_GhsZhgl& f = overview();
    EXPECT_EQ(f.labelText(TF_GhsZhgl::Name), "甲供货商");
    EXPECT_EQ(f.labelText(TF_GhsZhgl::Contact), "钱七");
    // Without documents the opening balance alone is owed.
    EXPECT_EQ(figures(f), QStringList({"0", "0", "300"}));

    purchase("CJ2603010001", 100, 10, 600, true);
    purchase("CJ2603010002", 5, 10, 0, false); // pending: not listed
    f.showRecord(supplier_);
    const ui::Grid* documents = f.view(TF_GhsZhgl::documentsView).grid;
    ASSERT_EQ(documents->shownRowCount(), 1);
    EXPECT_EQ(documents->value(0, "gl_djh").toString(), "CJ2603010001");
    EXPECT_EQ(documents->value(0, "djlx").toString(), "进货单");
    EXPECT_EQ(documents->value(0, "ck_name").toString(), "主仓库");
    // Owed is the opening balance plus due less paid: 300 + 1000 - 600 = 700. The pending purchase
    // of 50 enters none of the three.
    EXPECT_EQ(figures(f), QStringList({"1000", "600", "700"}));
    const ui::Grid* lines = f.view(TF_GhsZhgl::documentsView).lower;
    ASSERT_EQ(lines->shownRowCount(), 1);
    EXPECT_EQ(lines->value(0, "g_name").toString(), "螺丝");
    EXPECT_DOUBLE_EQ(lines->value(0, "zje").toDouble(), 1000);
    EXPECT_TRUE(lines->column("zje")->isVisible());
}

TEST_F(SupplierOverviewTest, WithoutTheCostRightThePricesAreHiddenAndTheDocumentShowsWithoutThem) {
    purchase("CJ2603010001", 2, 10, 20, true);
    // Withdrawn before the form is opened, so the columns and the template are chosen without the
    // right.
    business::systemParams().canSeeCostPrice = false;
    QStringList previewed;
    // Only the file name is kept, since the folder differs with each test's directory.
    modals_.onShow("PreviewDialog", [&previewed](QDialog& dialog) {
        previewed << QFileInfo(static_cast<report::PreviewDialog&>(dialog).report().fileName()).fileName();
    });
    TF_GhsZhgl& f = overview();
    const ui::Grid* lines = f.view(TF_GhsZhgl::documentsView).lower;
    for (const char* field : {"dj", "zje", "je", "taxdj"})
        EXPECT_FALSE(lines->column(field)->isVisible()) << field;
    // Quantities are no cost secret and stay visible.
    EXPECT_TRUE(lines->column("sl")->isVisible());
    f.btnViewClick();
    // Without the cost right the preview loads this template.
    EXPECT_EQ(previewed, QStringList{"cgjh2.fr3"});
}

TEST_F(SupplierOverviewTest, TheNoteAndTheContactsBelongToTheSupplierShown) {
    // An extra employee who can be chosen as handler and later deleted.
    exec("insert into jxc_user (u_sn, u_name) values ('E9', '临时工')");
    // The seeded supplier's note is read first, to show that saving touches the chosen supplier
    // alone.
    const QString otherNote = value("select ghs_note from jxc_ghsxx where ghs_sn = '100001'");
    TF_GhsZhgl& f = overview();
    EXPECT_EQ(f.findChild<QLabel*>("lblDocuments")->text(), "采购/退货/付款记录");
    EXPECT_EQ(f.findChild<QLabel*>("lblLog")->text(), "联系记录");
    f.cxTab->setCurrentIndex(1);
    // The outer spaces are dropped on saving, while those inside the text stay.
    f.tnote->setPlainText("  月结 30 天  ");
    f.btnSaveNoteClick();
    EXPECT_EQ(value("select ghs_note from jxc_ghsxx where ghs_sn = ?", {supplier_}), "月结 30 天");
    EXPECT_EQ(value("select ghs_note from jxc_ghsxx where ghs_sn = '100001'"), otherNote);

    // One script covers both tries: blank content is refused and the dialog stays open, then the
    // same dialog is filled in and accepted.
    modals_.onShow("TF_Ghslx_Add", [this](QDialog& dialog) {
        auto& add = static_cast<TF_Ghslx_Add&>(dialog);
        add.memoField("tnote")->setPlainText("  ");
        add.btnOKClick();
        EXPECT_EQ(messages_.texts(), QStringList{"联系内容必须填写！"});
        add.choiceField("comUser")->setCurrentIndex(add.choiceField("comUser")->findText("临时工"));
        add.memoField("tnote")->setPlainText("谈了价格(含税)");
        add.btnOKClick();
    });
    f.btnLogAddClick();
    // The content keeps its half-width brackets, and the handler is stored by employee code, not
    // by name.
    EXPECT_EQ(value("select lx_note || '|' || u_sn || '|' || ghs_sn from jxc_ghslx"),
              "谈了价格(含税)|E9|" + supplier_);
    // A contact of an employee since deleted still shows, without a handler.
    exec("delete from jxc_user where u_sn = 'E9'");
    // Reads the log again, now that its handler no longer exists.
    f.openLog();
    ASSERT_EQ(f.gridLog->shownRowCount(), 1);
    EXPECT_EQ(f.gridLog->value(0, "u_name").toString(), "");
}

TEST_F(SupplierOverviewTest, TheCurrentAccountIsReachedByNameThroughTheRegistry) {
    TF_GhsZhgl& f = overview();
    f.btnGhszwClick();
    // The account form is looked up by name in the registry, and an unregistered name ends in this
    // message.
    EXPECT_EQ(messages_.texts(), QStringList{ui::missingFunctionMessage("供货商账务")});
    // The reference passed to the called form must not stay behind when the call fails.
    EXPECT_TRUE(business::session().dialogRef.isEmpty());
}

} // namespace
