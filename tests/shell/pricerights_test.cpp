/*
 * Verifies that an operator lacking the sale price right or the cost right finds no such number in
 * any document or query form, on screen or in print. The fixture posts a few bills with
 * unmistakable prices, then logs in an operator with one right withheld. The sweep opens the
 * registered forms one after another, walks their views and tabs, and passes the grid texts and
 * print data to leaks, which matches them against the forbidden values. Hits gather in found_,
 * which is emptied before each form and reported after it. A last test with both rights shows that
 * the numbers do appear when allowed.
 */
#include "shellfixture.h"

#include "business/posting_purchase.h"
#include "business/posting_sales.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "forms/documentform.h"
#include "forms/queryform.h"
#include "platform/db/transaction.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"

#include <QApplication>
#include <QDate>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <cmath>

namespace {

using shell_testing::registerEveryForm;
using shell_testing::ShellTest;

// One goods item with numbers that nothing else in the database holds: bought 10 at 1357.91 and
// one sent back, sold 2 at 2468.13 and one brought back; every sale price of the goods and of the
// quotes differs. Whatever shows one of these numbers shows that price, cost or profit. Exports
// write what the grids show, so the grids stand for them.
constexpr double cost = 1357.91;
// The margin per piece is 2468.13 - 1357.91 = 1110.22, so the sale of 2 has an amount of 4936.26,
// a cost of 2715.82 and a profit of 2220.44.
constexpr double salePrice = 2468.13;

struct Forbidden {
    // The label that a failure message shows for the value; several values may share one, as the
    // two stock values do.
    const char* what;
    double value;
};

// Sale prices and amounts: the document price, the sale's amount, the goods' price levels, the
// retail, member and special prices, a named price and a customer quote.
const QList<Forbidden> salePrices = {
    {"sale price", salePrice},  {"sale amount", 2 * salePrice}, {"price 1", 2468.21},
    {"price 2", 2468.31},       {"price 3", 2468.41},           {"price 4", 2468.51},
    {"price 5", 2468.61},       {"retail price", 2468.71},      {"member price", 2468.81},
    {"special price", 2468.91}, {"named price", 2468.95},       {"customer quote", 2468.97},
};
// Costs: the purchase price and amount, the cost of the sale, the stock's value after the
// sale and the returns, a supplier quote.
const QList<Forbidden> costs = {
    {"cost price", cost},      {"purchase amount", 10 * cost}, {"sale cost", 2 * cost},
    {"stock value", 8 * cost}, {"stock value", 9 * cost},      {"supplier quote", 1357.97},
};
// Profits need both rights: the sale's, the return's and what is left of them.
const QList<Forbidden> profits = {
    {"sale profit", 2 * (salePrice - cost)},
    {"return profit", salePrice - cost},
};

// The forbidden values that a shown text holds (thousands separators left out).
QStringList leaks(const QString& text, const QList<Forbidden>& forbidden) {
    // The pattern takes no sign, so -2468.13 is found as 2468.13. That matters because the return
    // bills carry negative amounts in their headers.
    static const QRegularExpression number(R"(\d+(?:\.\d+)?)");
    QStringList found;
    // Without its separator "4,936.26" reads as the single number 4936.26; left in, it would split
    // into 4 and 936.26 and match nothing.
    for (auto match = number.globalMatch(QString(text).remove(',')); match.hasNext();) {
        const double value = match.next().captured().toDouble();
        // The tolerance of half a cent absorbs floating-point error, yet keeps neighbours such as
        // 2468.95 and 2468.97 apart.
        for (const Forbidden& f : forbidden)
            if (std::abs(value - f.value) < 0.005) found << f.what;
    }
    return found;
}

class PriceRightsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The sweep takes its forms from the registry's names, so they have to be registered
        // before a test body runs.
        registerEveryForm();
        seed();
    }
    void TearDown() override {
        // The forms are dropped first, while the base fixture is still set up.
        ui::FormRegistry::instance().forgetForms();
        ShellTest::TearDown();
    }

    void exec(const QString& sql, const QVariantList& values = {}) {
        connection().exec(db::Statement(sql, values));
    }
    // The number is the prefix, the date as yyMMdd and 10000 plus the serial: ("CJ", 1) on 6 May
    // 2024 gives CJ24050610001. Using the same serial again names the same bill, which is how seed
    // finds the bill it has just inserted.
    QString numberOf(const char* prefix, int serial) const {
        return QString("%1%2%3").arg(prefix, today_.toString("yyMMdd")).arg(10000 + serial);
    }
    // What the document form's check does: the header marked checked, posted in one transaction.
    void check(const QString& table, const QString& numberColumn, const QString& prefix,
               const QString& number, void (*post)(const QString&)) {
        // Marking and posting share one transaction, and the commit is reached only if post
        // returns normally. The prefix builds the column names: "ls" gives ls_status, ls_checker
        // and ls_chkrq.
        db::Transaction tx(connection());
        exec(QString("update %1 set %2_status=1, %2_checker='admin', %2_chkrq=? where %3=?")
                 .arg(table, prefix, numberColumn),
             {date(), number});
        post(number);
        tx.commit();
    }
    QString date() const { return today_.toString("yyyy-MM-dd"); }

    // Inserts an unchecked bill (j_status 0) with a single line for the goods 'G'. The header
    // amount and the line amounts are both quantity * cost, so 10 pieces give 13579.10. Posting is
    // left to check.
    void purchase(const QString& number, double quantity) {
        exec("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, a_name, j_yhje, "
             "j_hkje, j_th, j_fpje, j_yf, j_bzf, j_status, j_jsfs, j_kmmc) values (?, '100001', "
             "'100001', ?, ?, 0, '100001', 'admin', 0, 0, 0, 0, 0, 0, 0, 1, '现金')",
             {number, date(), quantity * cost});
        exec("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_zje, jh_je, jh_tax, "
             "jh_taxdj, jh_taxje, jh_dzl, jh_rksl, jh_qxsl, a_name) values (?, 'G', ?, ?, ?, ?, ?, 0, "
             "?, 0, 1, ?, 0, 'admin')",
             {number, quantity, quantity, cost, quantity * cost, quantity * cost, cost, quantity});
    }
    void sale(const QString& number, double quantity) {
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, a_name, "
             "ls_yhje, ls_hkje, ls_status, ls_jsfs, ls_kmmc, ls_fpje, ls_yf, ls_bzf, ls_yffs) values "
             "(?, '100001', '100001', ?, ?, 0, '100001', 'admin', 0, 0, 0, 1, '现金', 0, 0, 0, '')",
             {number, date(), quantity * salePrice});
        // The line carries its cost beside its price: for 2 pieces ls_zcb is 2715.82 and ls_je is
        // 4936.26. Both kinds of secret therefore sit in one row, and a form reading it must hide
        // them separately.
        exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, g_zhxs, ls_dj, ls_zje, ls_je, "
             "ls_cbj, ls_zcb, ls_lsj, ls_tax, ls_taxdj, ls_taxje, ls_dzl, ls_cksl, ls_qxsl, a_name) "
             "values (?, 'G', ?, ?, 1, ?, ?, ?, ?, ?, 2468.71, 0, ?, 0, 1, ?, 0, 'admin')",
             {number, quantity, quantity, salePrice, quantity * salePrice, quantity * salePrice, cost,
              quantity * cost, salePrice, quantity});
    }
    // A return of one piece: the header amount is negative, while the line keeps a positive
    // quantity and positive amounts.
    void customerReturn(const QString& number) {
        exec("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, th_hkje, u_sn, "
             "th_status, th_jsfs, th_kmmc, th_fpje, a_name) values (?, '100001', '100001', ?, ?, 0, "
             "0, '100001', 0, 1, '现金', 0, 'admin')",
             {number, date(), -salePrice});
        exec("insert into jxc_xsthsp (gl_djh, g_sn, th_sl, th_zsl, g_zhxs, th_dj, th_zje, th_je, "
             "th_cbj, th_zcb, th_lsj, th_tax, th_taxdj, th_taxje, th_dzl, a_name) values (?, 'G', 1, "
             "1, 1, ?, ?, ?, ?, ?, 2468.71, 0, ?, 0, 1, 'admin')",
             {number, salePrice, salePrice, salePrice, cost, cost, salePrice});
    }

    // Uses the same signs as the customer return, but is valued at the purchase price, so the
    // header holds -1357.91.
    void purchaseReturn(const QString& number) {
        exec("insert into jxc_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_yfje, th_sfje, th_hkje, u_sn, "
             "th_status, th_jsfs, th_kmmc, th_fpno, th_fpje, a_name) values (?, '100001', '100001', "
             "?, ?, 0, 0, '100001', 0, 1, '现金', '', 0, 'admin')",
             {number, date(), -cost});
        exec("insert into jxc_thsp (gl_djh, g_sn, th_sl, th_zsl, th_dj, th_zje, th_je, th_tax, "
             "th_taxdj, th_taxje, th_dzl, th_bz, a_name) values (?, 'G', 1, 1, ?, ?, ?, 0, ?, 0, 1, "
             "'', 'admin')",
             {number, cost, cost, cost, cost});
    }

    void seed() {
        // The goods start with no stock and with the sale price levels filled in. These literals
        // must agree with the salePrices list above; a value changed in one place alone would no
        // longer be looked for.
        exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_jj, g_scjj, g_cbj, g_pjjj, g_sj, "
             "g_sj1, g_sj2, g_sj3, g_sj4, g_sj5, g_lsj, g_hyj, g_tj, g_kc, g_cgpl, g_xspl, gc_sn) "
             "values ('G', '量规', 'lg', '个', ?, ?, ?, 0, ?, 2468.21, 2468.31, 2468.41, 2468.51, "
             "2468.61, 2468.71, 2468.81, 2468.91, 0, 0, 0, '1000')",
             {cost, cost, cost, salePrice});
        // The stock row starts at zero for the same goods and the same ck_sn, 100001, that the
        // bills name.
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values ('G', "
             "'100001', 0, 0, 0, 0)");
        exec("insert into jxc_goodsprice (gp_name, gp_price, g_sn) values ('批发价', 2468.95, 'G')");
        exec("insert into jxc_khbj (g_sn, kb_bj, kh_sn, kb_bjrq, u_sn, a_name) values ('G', 2468.97, "
             "'100001', ?, '100001', 'admin')",
             {date()});
        // The supplier quote of 1357.97 differs from the cost of 1357.91, so a failure can tell
        // which of the two was shown.
        exec("insert into jxc_ghsbj (g_sn, gb_bj, ghs_sn, gb_bjrq, u_sn, a_name) values ('G', "
             "1357.97, '100001', ?, '100001', 'admin')",
             {date()});

        // The session is filled in as admin before the parameters are loaded and the bills are
        // posted.
        business::session().a_name = "admin";
        business::session().a_sn = "100001";
        business::session().r_sn = "100001";
        business::loadSystemParams();
        // The order gives the expected stock: 10 bought, 8 after the sale, 9 after the customer's
        // return and 8 after the return to the supplier. Hence the costs list holds 8 and 9 times
        // the cost. The sale also has to follow the purchase for there to be stock to sell.
        purchase(numberOf("CJ", 1), 10);
        check("jxc_jhd", "j_sn", "j", numberOf("CJ", 1), business::checkPurchaseBill);
        sale(numberOf("XS", 1), 2);
        check("jxc_lsxsd", "gl_djh", "ls", numberOf("XS", 1), business::checkSalesBill);
        customerReturn(numberOf("XT", 1));
        check("jxc_xsthd", "gl_djh", "th", numberOf("XT", 1), business::checkSalesReturnBill);
        purchaseReturn(numberOf("CT", 1));
        check("jxc_thd", "gl_djh", "th", numberOf("CT", 1), business::checkPurchaseReturnBill);
        // One of each pending, for the pending lists.
        purchase(numberOf("CJ", 2), 1);
        sale(numberOf("XS", 2), 1);
        customerReturn(numberOf("XT", 2));
        purchaseReturn(numberOf("CT", 2));

        // An operator whose role holds every right but the one the test withholds.
        addRole("200001", QString(30, '1'), QString(30, '1'));
        addOperator("200001", "李四", "200001");
    }

    // The right is counted from one, so 9 clears index 8 and leaves the other 29 characters at
    // '1'. The argument must lie between 1 and 30. The role is changed before the login, so that
    // the new session starts with the reduced rights.
    void logInWithout(int priceRight) {
        QString rights(30, '1');
        rights[priceRight - 1] = '0';
        setRight("200001", "qtcz", rights);
        logInAs("李四");
    }

    // Every shown cell and footer of every grid of the form.
    void scanGrids(QDialog* form, const QList<Forbidden>& forbidden) {
        // findChildren searches the whole widget tree, so grids nested in panels and tab pages are
        // included.
        for (ui::Grid* grid : form->findChildren<ui::Grid*>())
            for (ui::GridColumn* column : grid->shownColumns()) {
                if (owed(form->objectName(), column->fieldName())) continue;
                auto scan = [&](const QString& text) {
                    for (const QString& what : leaks(text, forbidden))
                        found_ << QString("grid %1 column %2 (%3) shows %4: %5")
                                      .arg(grid->objectName(), column->fieldName(),
                                           column->caption().replace('\n', ' '), text, what);
                };
                // The position counts the rows as displayed; shownRow turns it into the row number
                // that text expects.
                for (int position = 0; position < grid->shownRowCount(); ++position)
                    scan(grid->text(grid->shownRow(position), column->fieldName()));
                // A total can give away an amount by itself, so summed footers are scanned like
                // cells.
                if (column->summary() == ui::Summary::Sum) scan(grid->footerText(column->fieldName()));
            }
    }
    // Every value of every dataset and every variable of what the print previews.
    void scanPrint(QDialog* form, const QString& where, const std::function<void()>& print,
                   const QList<Forbidden>& forbidden) {
        onModal = [&](QDialog& dialog) {
            auto* preview = qobject_cast<report::PreviewDialog*>(&dialog);
            // The hook may also be called for dialogs other than a preview, such as a message box;
            // those are passed over.
            if (!preview) return;
            const report::Report& report = preview->report();
            for (const QString& name : report.datasetNames()) {
                const db::ResultSet* rows = report.datasetRows(name);
                // The loop condition also covers a dataset without rows to read, where the pointer
                // is null. All its columns are examined, whether or not the layout prints them,
                // because the data handed to the report must not hold the number either.
                for (int c = 0; rows && c < rows->columnCount(); ++c) {
                    const QString field = rows->columns().at(c).name;
                    if (owed(form->objectName(), field)) continue;
                    for (int row = 0; row < rows->recordCount(); ++row)
                        for (const QString& what : leaks(rows->textAt(row, c), forbidden))
                            found_ << QString("%1 prints %2.%3 %4: %5")
                                          .arg(where, name, field, rows->textAt(row, c), what);
                }
            }
            // Variables are checked apart from the datasets, since a total or price can reach the
            // page as a ready-made value.
            for (const report::Variable& variable : report.layout().variables) {
                if (owed(form->objectName(), variable.name)) continue;
                for (const QString& what : leaks(report::displayValue(variable.expression), forbidden))
                    found_ << QString("%1 prints variable %2: %3").arg(where, variable.name, what);
            }
        };
        print();
        // The hook captures this function's arguments by reference, so it must not outlive the
        // call.
        onModal = nullptr;
    }

    void sweepQueryForm(forms::QueryForm* form, const QList<Forbidden>& forbidden) {
        for (int index = 0; index < form->viewCount(); ++index) {
            form->setCurrentView(index);
            // The view is selected and searched first, so that the grids and the print are both
            // examined with that view's data.
            form->search(index);
            scanGrids(form, forbidden);
            scanPrint(
                form, "view " + form->view(index).caption, [form] { form->btn_PrinClick(); }, forbidden);
        }
    }
    void sweepDocumentForm(forms::DocumentForm* form, const QList<Forbidden>& forbidden) {
        for (int tab = 0; tab < form->cxTab->count(); ++tab) {
            // A hidden tab is out of the operator's reach, so what it holds does not count as
            // shown.
            if (!form->cxTab->isTabVisible(tab)) continue;
            form->cxTab->setCurrentIndex(tab);
            // Lets events queued by the tab change run before the page is read.
            QCoreApplication::processEvents();
            const QString where = "tab " + form->cxTab->tabText(tab);
            if (form->cxTab->widget(tab) == form->cxTab2) {
                form->btnSearch2Click();
                scanPrint(
                    form, where, [form] { form->btnPrint2Click(); }, forbidden);
            } else if (form->cxTab->widget(tab) == form->cxTab3) {
                // This page has up to three views behind radio buttons. Each is set, scanned and
                // printed in turn, since the scan after the branches would see just the last one.
                for (const auto& [choice, view] : {std::pair{form->rbBills, forms::QueryView::Bills},
                                                   {form->rbSummary, forms::QueryView::Summary},
                                                   {form->rbDetails, forms::QueryView::Details}}) {
                    // isVisibleTo asks whether the button would show if the form did, so a choice
                    // hidden from this operator is skipped.
                    if (!choice->isVisibleTo(form)) continue;
                    form->setQueryView(view);
                    scanGrids(form, forbidden);
                    scanPrint(
                        form, where + " " + choice->text(), [form] { form->btnPrint3Click(); }, forbidden);
                }
            }
            // Runs for each visible tab, including those without a print of their own. The query
            // page is scanned a second time here; sweep removes the repeated findings.
            scanGrids(form, forbidden);
        }
    }

    // Every document, query and statistics form of both programs, as the operator sees it.
    void sweep(const QList<Forbidden>& forbidden) {
        int swept = 0;
        for (const QString& name : ui::FormRegistry::instance().names()) {
            QDialog* made = ui::FormRegistry::instance().form(name);
            auto* query = qobject_cast<forms::QueryForm*>(made);
            auto* document = qobject_cast<forms::DocumentForm*>(made);
            // Registered dialogs of other kinds are left out, as both casts give null for them.
            if (!query && !document) continue;
            made->show();
            QCoreApplication::processEvents();
            if (!made->isVisible()) continue; // it closed itself on opening
            // Emptied for each form, so that a failure names just the form it belongs to. As
            // EXPECT does not end the test, one run reports all the leaking forms.
            found_.clear();
            if (query) sweepQueryForm(query, forbidden);
            if (document) sweepDocumentForm(document, forbidden);
            made->hide();
            found_.removeDuplicates();
            EXPECT_TRUE(found_.isEmpty())
                << name.toStdString() << ":\n  " << found_.join("\n  ").toStdString();
            ++swept;
        }
        // Guards against a sweep that passes because it opened hardly anything: forms that closed
        // themselves are not counted, and at least 41 must have been examined.
        EXPECT_GT(swept, 40);
    }

    // Money owed and paid is no price: the receivable and payable ledgers, the business
    // analysis's payment figures and the financial statements show it to whoever may open them.
    static bool owed(const QString& form, const QString& field) {
        // The exemption depends on form and field together: "yfje" is excused on TF_Yskgl, but the
        // same field on TF_Yyfx is still scanned. Widening a list here takes those columns out of
        // both the grid and the print checks.
        static const QStringList ledger{"k_qcje", "k_yfje", "k_sfje", "k_ljje",
                                        "qcje",   "yfje",   "sfje",   "wfje"};
        if (form == "TF_Cwbb") return true;
        if (form == "TF_Yskgl" || form == "TF_Yfkgl") return ledger.contains(field);
        if (form == "TF_Yyfx") return QStringList{"yfghs", "sfghs", "yskh", "sskh"}.contains(field);
        return false;
    }

    QStringList found_;
    QDate today_ = QDate::currentDate();
};

TEST_F(PriceRightsTest, WithoutTheSalePriceRightNoGridOrPrintHoldsASalePriceOrProfit) {
    // The assertions below confirm that position 9 removes the sale price right and nothing of the
    // cost right; if not, the test stops before a meaningless sweep.
    logInWithout(9);
    ASSERT_FALSE(business::systemParams().canSeeSalePrice);
    ASSERT_TRUE(business::systemParams().canSeeCostPrice);
    // Profits are forbidden here too, because an operator who sees the cost could work out the
    // price: 1357.91 + 1110.22 = 2468.13.
    sweep(salePrices + profits);
}

TEST_F(PriceRightsTest, WithoutTheCostRightNoGridOrPrintHoldsACostOrProfit) {
    logInWithout(7);
    ASSERT_TRUE(business::systemParams().canSeeSalePrice);
    ASSERT_FALSE(business::systemParams().canSeeCostPrice);
    // The reverse holds with the price visible: 2468.13 - 1110.22 gives the cost.
    sweep(costs + profits);
}

// The sweep finds what it looks for: with both rights the numbers are there to be hidden.
TEST_F(PriceRightsTest, WithBothRightsTheGridsShowThePricesCostsAndProfits) {
    logInAs("admin");
    QStringList seen;
    // Two forms are enough here: one test needs sale figures, the other purchase figures, and
    // their finds are gathered in one list.
    for (const QString& name : {QString("TF_Spxs"), QString("TF_Cgjh")}) {
        QDialog* made = ui::FormRegistry::instance().form(name);
        ASSERT_NE(made, nullptr);
        made->show();
        auto* document = qobject_cast<forms::DocumentForm*>(made);
        ASSERT_NE(document, nullptr);
        // The query page and its detail view are chosen before reading, as the single lines there
        // carry the unit prices as well as the amounts.
        document->cxTab->setCurrentWidget(document->cxTab3);
        document->setQueryView(forms::QueryView::Details);
        for (ui::GridColumn* column : document->gridQuery->shownColumns())
            for (int position = 0; position < document->gridQuery->shownRowCount(); ++position)
                seen << leaks(
                    document->gridQuery->text(document->gridQuery->shownRow(position), column->fieldName()),
                    salePrices + costs + profits);
        made->hide();
    }
    // The labels come from the lists at the top, so renaming an entry there must be repeated here.
    EXPECT_TRUE(seen.contains("sale price"));
    EXPECT_TRUE(seen.contains("sale amount"));
    EXPECT_TRUE(seen.contains("cost price"));
    EXPECT_TRUE(seen.contains("purchase amount"));
}

} // namespace
