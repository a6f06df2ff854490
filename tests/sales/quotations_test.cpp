#include "business/combos.h"
#include "business/datareset.h"
#include "forms/formstesting.h"
#include "forms/partnerpanel.h"
#include "platform/ui/combo.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/grid.h"
#include "sales/bjgl.h"
#include "sales/bjgl_add.h"
#include "sales/bjgl_cx.h"
#include "sales/bjgl_modi.h"
#include "sales/bjgl_sele.h"
#include "sales/dailyforms.h"
#include "sales/quotations.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>

namespace {

using sales::TF_Bjgl;
using sales::TF_Bjgl_Add;

// Customers K1 and K2, a second employee and the goods G1 and G2 (preset sale price 3).
class Quotations : public forms_testing::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        sales::registerDailyForms();
        exec("update jxc_goods set g_sj=3, g_jj=2");
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_forbid) values ('K1', '华联超市', 'hl', 0)");
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_forbid) values ('K2', '百顺商行', 'bs', 0)");
        exec("insert into jxc_user (u_sn, u_name) values ('100002', '李四')");
    }
    template <class Form> Form& form(const char* name) {
        return *ui::FormRegistry::instance().formAs<Form>(name);
    }
    // Chooses the partner on the entry form's panel by its code.
    void choosePartner(sales::QuotationEntry& entry, const QString& key) {
        entry.pnlPartner->showFiltered(key);
        ASSERT_GT(entry.pnlPartner->grid->shownRowCount(), 0);
        entry.pnlPartner->grid->setFocusedRow(0);
        entry.pnlPartner->choose();
    }
    // Stages the goods at the price through the price dialog.
    void stage(sales::QuotationEntry& entry, const QString& goods, double price) {
        modals_.onShow("TF_Bjgl_Sele", [price](QDialog& dialog) {
            auto& sele = static_cast<sales::TF_Bjgl_Sele&>(dialog);
            sele.tbj->setValue(price);
            sele.btnOKClick();
        });
        for (int row = 0; row < entry.grid()->shownRowCount(); ++row)
            if (entry.grid()->value(row, "g_sn").toString() == goods) entry.grid()->setFocusedRow(row);
        entry.btnAddSelectedClick();
    }
    // One customer quotation saved through the entry form.
    void quote(const QString& customer, const QList<QPair<QString, double>>& lines) {
        TF_Bjgl_Add& entry = form<TF_Bjgl_Add>("TF_Bjgl_Add");
        entry.runActivation();
        choosePartner(entry, customer);
        for (const auto& [goods, price] : lines)
            stage(entry, goods, price);
        entry.btnOKClick();
    }
    QString proposed(const QString& customer, const QString& goods) {
        return business::getCustomerPrice(customer, goods);
    }
};

TEST_F(Quotations, TheNewestQuotationIsTheProposedPriceEvenAfterTheOlderOneIsEdited) {
    quote("K1", {{"G1", 12.5}});
    EXPECT_EQ(proposed("K1", "G1"), "12.5");
    EXPECT_EQ(rowsOf("select g_sn, kb_bj, kh_sn, kb_bjrq, u_sn, a_name from jxc_khbj"),
              QStringList({"G1|12.5|K1|" + today() + "|100001|admin"}));
    EXPECT_EQ(text("select count(*) from jxc_tempspxf"), "0");

    quote("K1", {{"G1", 13}});
    EXPECT_EQ(proposed("K1", "G1"), "13");

    // The older row's price edited from the list: only its price changes.
    TF_Bjgl& list = form<TF_Bjgl>("TF_Bjgl");
    list.runActivation();
    ASSERT_EQ(list.view(TF_Bjgl::customerView).grid->shownRowCount(), 2);
    list.view(TF_Bjgl::customerView).grid->setFocusedRow(0);
    modals_.onShow("TF_Bjgl_Modi", [](QDialog& dialog) {
        auto& modi = static_cast<sales::TF_Bjgl_Modi&>(dialog);
        EXPECT_EQ(modi.tbj->value(), 12.5);
        modi.tbj->setValue(11);
        modi.btnOKClick();
    });
    list.btnModiClick();
    EXPECT_EQ(rowsOf("select kb_bj, kb_bjrq from jxc_khbj order by id"),
              QStringList({"11|" + today(), "13|" + today()}));
    EXPECT_EQ(proposed("K1", "G1"), "13");

    // The same goods twice in one entry: two rows, the later line wins.
    quote("K2", {{"G2", 4}, {"G2", 4.5}});
    EXPECT_EQ(rowsOf("select kb_bj from jxc_khbj where kh_sn='K2' order by id"), QStringList({"4", "4.5"}));
    EXPECT_EQ(proposed("K2", "G2"), "4.5");

    // The sales line dialog lists the newest first, the others the first saved first.
    const db::ResultSet newest = connection().select(business::quotationList(
        business::QuotedBy::Customer, "K1", "G1", business::QuotationOrder::NewestFirst));
    ASSERT_EQ(newest.recordCount(), 2);
    EXPECT_EQ(newest.textAt(0, newest.columnIndex("kb_bj")), "13");
    EXPECT_EQ(newest.textAt(0, newest.columnIndex("u_name")),
              text("select u_name from jxc_user where u_sn='100001'"));
    const db::ResultSet first = connection().select(business::quotationList(
        business::QuotedBy::Customer, "K1", "G1", business::QuotationOrder::FirstSaved));
    EXPECT_EQ(first.textAt(0, first.columnIndex("kb_bj")), "11");
}

// The same operator logged in at a second workstation has lines staged there: this program's
// entry form neither shows, saves nor empties them, opening, saving or closing.
TEST_F(Quotations, TheOperatorsStagedLinesInAnotherProgramStayApart) {
    const QString elsewhere = business::workRowsKeyOf("admin", "3c3c3c3c-1111-4222-8333-444455556666");
    exec("insert into jxc_tempspxf (g_sn, ts_dj, ts_zje, ts_dzl, a_name) values ('G2', 9, 0, 0, ?)",
         {elsewhere});
    TF_Bjgl_Add& entry = form<TF_Bjgl_Add>("TF_Bjgl_Add");
    entry.runActivation();
    EXPECT_EQ(entry.Q_Staged.recordCount(), 0);
    choosePartner(entry, "K1");
    stage(entry, "G1", 5);
    EXPECT_EQ(entry.Q_Staged.recordCount(), 1);
    EXPECT_EQ(text("select a_name from jxc_tempspxf where g_sn='G1'"), business::workRowsKey());
    entry.btnOKClick();
    EXPECT_EQ(rowsOf("select g_sn, kb_bj from jxc_khbj"), QStringList{"G1|5"});
    entry.runActivation();
    entry.closeForm();
    EXPECT_EQ(rowsOf("select g_sn, ts_dj, a_name from jxc_tempspxf"), QStringList{"G2|9|" + elsewhere});
}

TEST_F(Quotations, APartnerTypedButNotChosenIsRefusedAndTheStagedLinesStay) {
    TF_Bjgl_Add& entry = form<TF_Bjgl_Add>("TF_Bjgl_Add");
    entry.runActivation();
    stage(entry, "G1", 5);
    entry.btnOKClick();
    entry.tkh->setText("华联超市");
    entry.btnOKClick();
    EXPECT_EQ(messages_.texts(), QStringList({"客户名称必须填写！", "客户名称不正确，重新填写！"}));
    EXPECT_EQ(text("select count(*) from jxc_khbj"), "0");

    // Closing with "save" while the customer is still wrong keeps the form and its lines.
    messages_.clear();
    messages_.answer(ui::Answer::Yes);
    entry.setResult(42);
    entry.pressKey(Qt::Key_Escape);
    EXPECT_EQ(entry.result(), 42);
    EXPECT_EQ(messages_.texts(), QStringList({"所选商品还未保存，是否保存？", "客户名称不正确，重新填写！"}));
    EXPECT_EQ(text("select count(*) from jxc_tempspxf where a_name=?", {business::workRowsKey()}), "1");

    // Chosen, then edited: saved under the chosen customer, the note normalised.
    choosePartner(entry, "K2");
    entry.tkh->setText("别的名字");
    entry.tnote->setText("含税(整箱)");
    entry.btnOKClick();
    EXPECT_EQ(rowsOf("select kh_sn, kb_bj, kb_note from jxc_khbj"), QStringList({"K2|5|含税(整箱)"}));

    // Reopening after leaving with unsaved lines (answered No) starts empty.
    entry.runActivation();
    stage(entry, "G2", 1);
    messages_.answer(ui::Answer::No);
    entry.closeForm();
    EXPECT_EQ(text("select count(*) from jxc_tempspxf"), "0");
}

TEST_F(Quotations, SupplierQuotationsCarryTheBuiltInEmployeeAndOnlyCostPriceOperatorsSeeThem) {
    auto& entry = form<sales::TF_Bjgl_Add2>("TF_Bjgl_Add2");
    entry.runActivation();
    EXPECT_EQ(entry.comUser, nullptr);
    choosePartner(entry, "100001");
    stage(entry, "G1", 2.2);
    entry.btnOKClick();
    EXPECT_EQ(rowsOf("select ghs_sn, g_sn, gb_bj, u_sn, gb_bjrq from jxc_ghsbj"),
              QStringList({"100001|G1|2.2|100001|" + today()}));
    const db::ResultSet listed = connection().select(business::quotationList(
        business::QuotedBy::Supplier, "100001", "G1", business::QuotationOrder::FirstSaved));
    EXPECT_EQ(listed.recordCount(), 1);

    TF_Bjgl& list = form<TF_Bjgl>("TF_Bjgl");
    list.runActivation();
    EXPECT_TRUE(list.supplierTabShown());
    list.cxTab->setCurrentIndex(TF_Bjgl::supplierView);
    EXPECT_EQ(list.view(TF_Bjgl::supplierView).grid->shownRowCount(), 1);

    business::systemParams().canSeeCostPrice = false;
    list.runActivation();
    EXPECT_FALSE(list.supplierTabShown());
}

TEST_F(Quotations, TheCustomerListFiltersByPartnerPeriodAndForOneQueryByTheAdvancedFilter) {
    quote("K1", {{"G1", 1}});
    TF_Bjgl_Add& entry = form<TF_Bjgl_Add>("TF_Bjgl_Add");
    entry.runActivation();
    choosePartner(entry, "K2");
    entry.comUser->setCurrentIndex(entry.comUser->findText("李四"));
    stage(entry, "G2", 2);
    entry.btnOKClick();

    TF_Bjgl& list = form<TF_Bjgl>("TF_Bjgl");
    list.runActivation();
    ui::Grid* grid = list.view(TF_Bjgl::customerView).grid;
    EXPECT_EQ(grid->shownRowCount(), 2);

    TF_Bjgl::Tab& tab = list.tabs[TF_Bjgl::customerView];
    tab.panel->showFiltered("百顺");
    tab.panel->grid->setFocusedRow(0);
    list.takeFocusedPartner(TF_Bjgl::customerView);
    EXPECT_EQ(tab.partner->text(), "百顺商行");
    EXPECT_EQ(grid->shownRowCount(), 1);
    list.takeAllPartners(TF_Bjgl::customerView);
    EXPECT_EQ(tab.partner->text(), "全部客户");
    EXPECT_EQ(grid->shownRowCount(), 2);

    // A goods text with a wildcard matches it as a character only.
    tab.goods->setText("G_");
    list.pressKey(Qt::Key_F2);
    EXPECT_EQ(grid->shownRowCount(), 0);
    tab.goods->clear();

    // The advanced filter for one employee serves one query; F2 lists every employee again.
    modals_.onShow("TF_Bjgl_Cx", [](QDialog& dialog) {
        auto& cx = static_cast<sales::TF_Bjgl_Cx&>(dialog);
        ui::selectComboCode(cx.choiceField("comUser"), "100002");
        cx.btnOKClick();
    });
    list.btnCxClick();
    EXPECT_EQ(grid->shownRowCount(), 1);
    EXPECT_EQ(grid->value(0, "u_name").toString(), "李四");
    list.pressKey(Qt::Key_F2);
    EXPECT_EQ(grid->shownRowCount(), 2);

    // Today's quotations lie outside a period that ends yesterday.
    const QDate yesterday = QDate::currentDate().addDays(-1);
    list.setPeriod(TF_Bjgl::customerView, yesterday.addDays(-30), yesterday);
    list.pressKey(Qt::Key_F2);
    EXPECT_EQ(grid->shownRowCount(), 0);

    // Deleting asks first and removes that one row.
    list.setPeriod(TF_Bjgl::customerView, QDate::currentDate(), QDate::currentDate());
    list.pressKey(Qt::Key_F2);
    grid->setFocusedRow(0);
    messages_.answer(true);
    list.btnDelClick();
    EXPECT_EQ(text("select count(*) from jxc_khbj"), "1");
    EXPECT_EQ(grid->shownRowCount(), 1);
}

} // namespace
