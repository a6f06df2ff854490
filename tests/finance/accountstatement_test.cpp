/*
 * Drives the current-account and invoice forms as a clerk would and compares what they list, print
 * and keep with rows the fixture has written. SetUp stores documents and separate ledger balances
 * for two customers and two suppliers, so a figure shows which source it came from. The statement
 * tests prepare the session first, then open the form and do their checks inside a handler that
 * runs while the dialog is shown. The other tests activate a form directly, without opening it as
 * a dialog. Picking a partner and printing go through shared helpers, so both customer and
 * supplier forms are exercised the same way.
 */
#include "business/ledgers.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "finance/currentaccounts.h"
#include "finance/fpgl.h"
#include "finance/wlzw.h"
#include "finance/wxcx.h"
#include "financetesting.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/openform.h"
#include "support/servicestesting.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace finance;

// The statement of the current accounts through the real forms, on the settings the program
// ships with: customer K (200001) and supplier S (300001) beside the shipped default customer
// 普通客户 and supplier 普通供货商 (100001), each with documents and a ledger balance of its own.
class AccountStatementTest : public testing_support::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        business::loadSystemParams();
        registerFinanceForms();
        // The print templates are copied into the report folder under the test's own path. The
        // folder must exist first, since QFile::copy does not create it.
        QDir().mkpath(path("report"));
        for (const QString name : {"khdzd", "ghsdzd"})
            ASSERT_TRUE(
                QFile::copy(QString(SHIPPED_TEMPLATES "/") + name + ".fr3", path("report/" + name + ".fr3")));
        // The third value, SJM, is the short code the tests type to find this supplier; the
        // contact 老石 is there to show that contacts are not searched.
        exec("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_lxr, ghs_tele, ghs_address, ghs_forbid, "
             "ck_sn) "
             "values ('300001', 'S', 'SJM', '老石', '5551', '南街', 0, '-1')");
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_lxr, kh_tele, kh_address, kh_forbid, ck_sn, "
             "kt_sn) "
             "values ('200001', 'K', 'KJM', '老柯', '5552', '北街', 0, '-1', '1000')");
        for (const auto& [number, supplier, due] :
             {std::tuple{"CJ24030510001", "300001", 1000}, {"CJ24030610001", "100001", 40}})
            exec("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, u_sn, j_jhrq, j_yfje, j_sfje, j_yhje, j_hkje, "
                 "j_status) "
                 "values (?, ?, '100001', '100001', '2024-03-05', ?, 0, 0, 0, 1)",
                 {number, supplier, due});
        // With the purchase above, this return gives supplier S two documents. Amounts on a return
        // are negative.
        exec("insert into jxc_thd (gl_djh, ghs_sn, ck_sn, u_sn, th_thrq, th_yfje, th_sfje, th_hkje, "
             "th_status) "
             "values ('CT24030810001', '300001', '100001', '100001', '2024-03-08', -200, -50, 0, 1)");
        // Both customers have a sale here, but only K also gets a return below. K therefore lists
        // two documents, the default customer one, and all customers together three.
        for (const auto& [number, customer, due] :
             {std::tuple{"XS24030510001", "200001", 1000}, {"XS24030610001", "100001", 60}})
            exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, ls_xsrq, ls_yfje, ls_sfje, ls_yhje, "
                 "ls_hkje, "
                 "ls_status) values (?, ?, '100001', '100001', '2024-03-05', ?, 400, 0, 0, 1)",
                 {number, customer, due});
        exec("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, u_sn, th_xsrq, th_yfje, th_sfje, th_hkje, "
             "th_status) "
             "values ('XT24030810001', '200001', '100001', '100001', '2024-03-08', -30, -30, 0, 1)");
        // Code 100001 is both a customer and a supplier, so k_type is what keeps their balances
        // apart. The amounts differ from the open sums of the documents: K's documents leave 600
        // unpaid (1000 - 400, and a return settled in full), while the ledger says 200.
        for (const auto& [type, partner, due] : {std::tuple{"kh", "200001", 200},
                                                 {"kh", "100001", 70},
                                                 {"ghs", "300001", 500},
                                                 {"ghs", "100001", 90}}) {
            exec("insert into jxc_ysyfk (gl_djh, k_rq, k_ghskh, k_type, k_djlx, k_qcje, k_yfje, k_sfje, "
                 "k_yhje, u_sn) "
                 "values ('Y1', '2024-02-20', ?, ?, 'YS', 0, ?, 0, 0, '100001')",
                 {partner, type, due});
            // The recalculation starts before the row's date of 2024-02-20, so the new row falls
            // within it.
            business::recalcLedger(partner, type, "2024-01-01");
        }
    }
    void TearDown() override {
        // The registry is a single instance shared by the tests, so its forms are dropped here,
        // before the base class takes down what they work on.
        ui::FormRegistry::instance().forgetForms();
        ServicesTest::TearDown();
    }
    // Each cell carries its column name, so two results are equal only if columns, values and row
    // order all agree.
    static QStringList wholeRows(const db::ResultSet& rows) {
        QStringList lines;
        for (int row = 0; row < rows.recordCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < rows.columnCount(); ++column)
                cells << rows.columns().at(column).name + "=" + rows.textAt(row, column);
            lines << cells.join(" ");
        }
        return lines;
    }
    // The documents of one partner in March as the rule lists them.
    QStringList documentsOf(bool customer, const QString& partner) {
        // The range is the whole of March, which holds all the documents from SetUp. An empty
        // partner code means every partner.
        AccountFilter filter;
        filter.begin = QDate(2024, 3, 1);
        filter.end = QDate(2024, 3, 31);
        filter.partnerCode = partner;
        return wholeRows(connection().select(accountDocuments(StatementSide{customer}, filter)));
    }
    // The fields stay empty when no preview appears or the report lacks the dataset, so a failed
    // print shows up as a mismatch.
    struct Printed {
        QString title;
        QString balance;
        QStringList rows;
    };
    // Presses "打印" and reads what the preview was given.
    Printed print(CurrentAccountForm& form, const QString& dataset) {
        Printed printed;
        // The handler is set before the click because the preview is shown during it. It fills the
        // local result by reference, which is valid only because the dialog is dealt with before
        // this method returns.
        modals_.onShow("PreviewDialog", [&](QDialog& shown) {
            const report::Report& report = static_cast<report::PreviewDialog&>(shown).report();
            printed.title = report.variableValue("bTitle");
            printed.balance = report.variableValue("sLjjeAll");
            if (const db::ResultSet* rows = report.datasetRows(dataset)) printed.rows = wholeRows(*rows);
        });
        form.btn_PrinClick();
        return printed;
    }
    // Picks a partner in the panel of the shown tab as the clerk does: types, confirms.
    static void pick(forms::QueryForm& form, QLineEdit* box, const QString& typed) {
        // QLineEdit does not emit textEdited on setText, so the signal is sent by hand to make the
        // form react as it does to typing. Confirming comes last, once the typed text has been
        // taken in.
        box->setText(typed);
        emit box->textEdited(typed);
        form.confirmPartner();
    }
};

// The form is fetched from the registry before it is opened so that today can be set to 31 March.
// The session fields must also be filled before openForm, as they tell the form which customer to
// start with.
TEST_F(AccountStatementTest, TheCustomerStatementNamesListsAndBalancesTheFirstTabsCustomer) {
    auto* form = ui::FormRegistry::instance().formAs<TF_WlzwKh>("TF_WlzwKh");
    ASSERT_NE(form, nullptr);
    form->setToday(QDate(2024, 3, 31));
    business::session().dialogCustomerCode = "200001";
    business::session().dialogRef = "K";
    // Proves that the handler ran to its end. An ASSERT that fails inside the lambda leaves only
    // the lambda, and a dialog that never appears runs no checks at all; in both cases the flag
    // stays false.
    bool ran = false;
    modals_.onShow("TF_WlzwKh", [&](QDialog& dialog) {
        auto& f = static_cast<TF_WlzwKh&>(dialog);
        const QStringList documentsOfK = documentsOf(true, "200001");
        ASSERT_EQ(documentsOfK.size(), 2);
        // Comparing with the rule's own rows checks the form's query as a whole, including column
        // names and order.
        EXPECT_EQ(wholeRows(f.view(TF_WlzwKh::documentView).query->data()), documentsOfK);

        // The consumption tab takes the default customer into its own box; a pick there stays there.
        f.setCurrentView(TF_WlzwKh::consumptionView);
        EXPECT_EQ(f.tKhName2->text(), "普通客户");
        // KJM is K's short code from SetUp. Picking K and then the default customer again leaves
        // this tab on 100001, so the first tab's K below cannot have come from here.
        pick(f, f.tKhName2, "KJM");
        EXPECT_EQ(f.tKhName2->text(), "K");
        pick(f, f.tKhName2, "PTKH");
        EXPECT_EQ(f.partnerCode(TF_WlzwKh::consumptionView), "100001");
        // The detour over another tab makes sure that coming back restores the first tab's own
        // partner.
        f.setCurrentView(TF_WlzwKh::typeView);
        f.setCurrentView(TF_WlzwKh::documentView);
        EXPECT_EQ(f.documentPartnerBox->text(), "K");

        const Printed printed = print(f, "khdzd");
        EXPECT_EQ(printed.title, "K客户对账单");
        // This is the ledger balance from SetUp, not the 600 the two documents leave open.
        EXPECT_EQ(printed.balance, "200");
        EXPECT_EQ(printed.rows, documentsOfK);

        // A name typed but not confirmed, or a box emptied without a new query, prints the
        // customer whose documents are listed.
        f.documentPartnerBox->setText("普通");
        emit f.documentPartnerBox->textEdited("普通");
        // The panel is closed without confirmPartner, so the typed text never becomes a pick.
        f.hidePartnerPanel();
        EXPECT_EQ(print(f, "khdzd").title, "K客户对账单");
        f.documentPartnerBox->clear();
        const Printed emptied = print(f, "khdzd");
        EXPECT_EQ(emptied.title, "K客户对账单");
        EXPECT_EQ(emptied.rows, documentsOfK);

        // "查询全部客户": every customer's documents under "所有" and the sum of the balances.
        f.showPartnerPanel();
        // Ticking the box is enough: it fills in the caption and closes the panel without a
        // confirmation.
        f.allPartnersBox()->setChecked(true);
        EXPECT_EQ(f.documentPartnerBox->text(), "全部客户");
        EXPECT_FALSE(f.partnerPanelVisible());
        const Printed all = print(f, "khdzd");
        EXPECT_EQ(all.title, "所有客户对账单");
        // The ledger balances of the two customers added up: 200 + 70.
        EXPECT_EQ(all.balance, "270");
        EXPECT_EQ(all.rows, documentsOf(true, QString()));
        // K's sale and return, and the default customer's single sale.
        EXPECT_EQ(all.rows.size(), 3);
        ran = true;
        f.closeForm();
    });
    ui::openForm("TF_WlzwKh");
    EXPECT_TRUE(ran);
}

// Follows the customer test with supplier S, who has one purchase and one return. The two goods
// tabs are visited first, so that their default supplier could overwrite S on the first tab if the
// tabs shared a partner.
TEST_F(AccountStatementTest, TheSupplierStatementKeepsTheFirstTabsSupplierWhileTheGoodsTabsTakeTheDefault) {
    auto* form = ui::FormRegistry::instance().formAs<TF_WlzwGhs>("TF_WlzwGhs");
    ASSERT_NE(form, nullptr);
    form->setToday(QDate(2024, 3, 31));
    business::session().dialogSupplierCode = "300001";
    business::session().dialogRef = "S";
    bool ran = false;
    modals_.onShow("TF_WlzwGhs", [&](QDialog& dialog) {
        auto& f = static_cast<TF_WlzwGhs&>(dialog);
        const QStringList documentsOfS = documentsOf(false, "300001");
        ASSERT_EQ(documentsOfS.size(), 2);
        f.setCurrentView(TF_WlzwGhs::suppliedView);
        EXPECT_EQ(f.tghsname1->text(), "普通供货商");
        f.setCurrentView(TF_WlzwGhs::salesView);
        EXPECT_EQ(f.tGhsName3->text(), "普通供货商");
        EXPECT_EQ(f.partnerCode(TF_WlzwGhs::salesView), "100001");
        f.setCurrentView(TF_WlzwGhs::documentView);
        EXPECT_EQ(f.documentPartnerBox->text(), "S");
        // The code is checked as well as the name, because the box could show S while the query
        // used another supplier.
        EXPECT_EQ(f.partnerCode(TF_WlzwGhs::documentView), "300001");

        const Printed printed = print(f, "ghsdzd");
        EXPECT_EQ(printed.title, "S供货商对账单");
        EXPECT_EQ(printed.balance, "500");
        EXPECT_EQ(printed.rows, documentsOfS);

        // A supplier picked on the first tab lists and prints that supplier.
        pick(f, f.documentPartnerBox, "PTGHS");
        const Printed other = print(f, "ghsdzd");
        // The word appears twice because the title is the partner's name, which already ends in
        // 供货商, followed by the fixed 供货商对账单.
        EXPECT_EQ(other.title, "普通供货商供货商对账单");
        // The balance follows the pick: 90 is the default supplier's ledger amount, where S had
        // 500.
        EXPECT_EQ(other.balance, "90");
        EXPECT_EQ(other.rows, documentsOf(false, "100001"));
        ran = true;
        f.closeForm();
    });
    ui::openForm("TF_WlzwGhs");
    EXPECT_TRUE(ran);
}

// The picker shows who is who: code, name, contact, telephone and address.
TEST_F(AccountStatementTest, ThePickerListsEachPartnersContact) {
    // Both forms are reached through their common base class, and the field names differ only in
    // the prefix kh_ or ghs_.
    for (const bool customer : {false, true}) {
        SCOPED_TRACE(customer ? "customers" : "suppliers");
        auto* form =
            ui::FormRegistry::instance().formAs<CurrentAccountForm>(customer ? "TF_WlzwKh" : "TF_WlzwGhs");
        ASSERT_NE(form, nullptr);
        form->runActivation();
        form->showPartnerPanel();
        // Both contacts, 老石 and 老柯, begin with this character, so a filter that searched the
        // contact column would find a row.
        form->filterPartners("老");
        ui::Grid* grid = form->partnerGrid();
        const QString prefix = customer ? "kh_" : "ghs_";
        QStringList shown;
        // Hidden columns are skipped, so the list holds the visible fields in the grid's own
        // order, and the cell check below reads the same fields.
        for (ui::GridColumn* column : grid->columns())
            if (column->isVisible()) shown << column->fieldName();
        EXPECT_EQ(shown, (QStringList{prefix + "sn", prefix + "name", prefix + "lxr", prefix + "tele",
                                      prefix + "address"}));
        EXPECT_EQ(grid->shownRowCount(), 0); // the contact is shown, not searched
        form->filterPartners(customer ? "KJM" : "SJM");
        ASSERT_EQ(grid->shownRowCount(), 1);
        // Filtering hides rows, so the first row shown need not be the grid's first row. shownRow
        // turns the position on screen into the row index that text takes.
        const int row = grid->shownRow(0);
        QStringList cells;
        for (const QString& field : shown)
            cells << grid->text(row, field);
        EXPECT_EQ(cells.join(" "), customer ? "200001 K 老柯 5552 北街" : "300001 S 老石 5551 南街");
        form->closeForm();
    }
}

// Each page of the invoice ledger has its partner: a pick on the statistics page leaves the
// management page's, and the recompute takes the statistics page's.
TEST_F(AccountStatementTest, EachInvoicePageKeepsItsPartner) {
    auto* form = ui::FormRegistry::instance().formAs<TF_Fpcg>("TF_Fpcg");
    ASSERT_NE(form, nullptr);
    form->runActivation();
    pick(*form, form->partnerBoxOf(0), "SJM");
    EXPECT_EQ(form->partnerCode(0), "300001");
    form->setCurrentView(1);
    // The pick on page 0 must not have filled this page's box.
    EXPECT_TRUE(form->partnerBoxOf(1)->text().isEmpty());
    pick(*form, form->partnerBoxOf(1), "PTGHS");
    form->setCurrentView(0);
    EXPECT_EQ(form->partnerBoxOf(0)->text(), "S");
    EXPECT_EQ(form->partnerCode(0), "300001");
    EXPECT_EQ(form->partnerCode(1), "100001");
    QString named;
    // The name and the key are read while the dialog is open, at the moment the recompute hands
    // them over.
    modals_.onShow("TF_Fpcg_Js", [&](QDialog& shown) {
        named = static_cast<TF_Fpcg_Js&>(shown).lname->text();
        EXPECT_EQ(business::session().dialogKey, "100001");
    });
    form->btnRecomputeClick();
    EXPECT_EQ(named, "普通供货商");
    // A name typed over the one picked is no partner: the recompute says it takes all of them.
    form->partnerBoxOf(1)->setText("普通");
    modals_.onShow("TF_Fpcg_Js", [&](QDialog& shown) {
        named = static_cast<TF_Fpcg_Js&>(shown).lname->text();
        EXPECT_EQ(business::session().dialogKey, QString());
    });
    form->btnRecomputeClick();
    EXPECT_EQ(named, "所有供货商");
    form->closeForm();
}

// The consumption tab's date menu has the last six and twelve months before "所有时间"; the
// documents' menu keeps the eight common items.
TEST_F(AccountStatementTest, TheConsumptionTabOffersTheLastSixAndTwelveMonths) {
    auto* form = ui::FormRegistry::instance().formAs<TF_WlzwKh>("TF_WlzwKh");
    ASSERT_NE(form, nullptr);
    // Today is fixed before activation, so the periods worked out from it do not depend on the day
    // the test runs.
    form->setToday(QDate(2024, 3, 31));
    form->runActivation();
    // Separators are dropped, so an index counts real menu items: 7 is the last six months and 8
    // the last twelve.
    auto items = [&](int index) {
        QList<QAction*> found;
        for (QAction* action : form->view(index).dateMenu->menu()->actions())
            if (!action->isSeparator()) found << action;
        return found;
    };
    QStringList captions;
    for (QAction* action : items(TF_WlzwKh::consumptionView))
        captions << action->text();
    EXPECT_EQ(captions,
              (QStringList{"今天(&T)", "昨天(&U)", "前天(&V)", "最近七天(&W)", "最近一月(&X)", "本月(&Y)",
                           "上月(&Z)", "最近6个月(&6)", "最近12个月(&1)", "所有时间(&A)"}));
    // The ten captions above without the six-month and twelve-month items.
    EXPECT_EQ(items(TF_WlzwKh::documentView).size(), 8);
    form->setCurrentView(TF_WlzwKh::consumptionView);
    items(TF_WlzwKh::consumptionView)[7]->trigger();
    // The period starts on the first day of the month six months back: from 31 March 2024 that is
    // 1 September 2023, not 30 September. It ends today.
    EXPECT_EQ(form->periodBegin(TF_WlzwKh::consumptionView), QDate(2023, 9, 1));
    EXPECT_EQ(form->periodEnd(TF_WlzwKh::consumptionView), QDate(2024, 3, 31));
    items(TF_WlzwKh::consumptionView)[8]->trigger();
    // Twelve months back by the same rule: March 2023, from its first day.
    EXPECT_EQ(form->periodBegin(TF_WlzwKh::consumptionView), QDate(2023, 3, 1));
    form->closeForm();
}

} // namespace
