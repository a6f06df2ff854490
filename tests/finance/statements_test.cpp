/*
 * Checks the statement queries, the rule for taking money against a document, and the form that
 * shows the statements. The fixture books two customers: 200001 owes 200 from February and 600
 * more from a March sale, while 200002 owes 70 from January and has no March rows. March queries
 * therefore meet both a partner with movement and one with an opening balance alone. The form test
 * follows a document number through the business session into a dialog and back.
 */
#include "business/ledgers.h"
#include "business/session.h"
#include "finance/statements.h"
#include "finance/wxcx.h"
#include "finance/yskgl.h"
#include "platform/ui/combo.h"
#include "platform/ui/formbase.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "support/servicestesting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using namespace finance;

// Stands in for the document dialog of another subsystem: records the number it was handed and
// saves an amount.
class DocumentDialogDouble : public ui::FormBase {
public:
    // Static, so the test can read the number through the class without holding the dialog the
    // registry makes.
    static inline QString handed;
    DocumentDialogDouble() { setObjectName("DocumentDialogDouble"); }

protected:
    // The session carries both directions: the key is read on activation, and the result left here
    // is for the form that opened the dialog.
    void FormActivate() override {
        handed = business::session().dialogKey;
        business::session().dialogResult = "600";
    }
};

class StatementsTest : public testing_support::ServicesTest {
protected:
    // Settings are written before loadSystemParams reads them, and rows go in before recalcLedger
    // chains their balances: 200001 gets 200, then 200 + 1000 - 400 = 800.
    void SetUp() override {
        ServicesTest::SetUp();
        exec("update jxc_xtcs set cs_shdj = 1, cs_zerocost = 1, cs_barunique = 1, cs_xsws = 2, cs_jews = 2");
        business::loadSystemParams();
        registerFinanceForms();
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_forbid, ck_sn, kh_lwje) "
             "values ('200001', 'K', 'K', 0, '-1', 0)");
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_forbid, ck_sn, kh_lwje) "
             "values ('200002', 'Old', 'OLD', 0, '-1', 0)");
        row("YS24022010001", "2024-02-20", "YS", "增加应收款", 200, 0);
        row("XS24030510001", "2024-03-05", "XS", "商品销售单", 1000, 400);
        row("YS24011010001", "2024-01-10", "YS", "增加应收款", 70, 0, "200002");
        business::recalcLedger("200001", "kh", "2024-01-01");
        business::recalcLedger("200002", "kh", "2024-01-01");
        // The sale needs its own document row as well, since whether it still owes depends on
        // ls_hkje there, not only on the ledger.
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ls_xsrq, ls_yfje, ls_sfje, ls_yhje, ls_hkje, ls_status) "
             "values ('XS24030510001', '200001', '2024-03-05', 1000, 400, 0, 0, 1)");
    }
    void TearDown() override {
        ui::FormRegistry::instance().forgetForms();
        ServicesTest::TearDown();
    }
    // k_ljje is left out of the insert, so a test that adds rows must call recalcLedger before it
    // compares balances.
    void row(const QString& number, const QString& date, const QString& kind, const QString& text, double due,
             double paid, const QString& partner = "200001", const QString& handler = "100001") {
        exec("insert into jxc_ysyfk (gl_djh, k_rq, k_ghskh, k_type, k_djlx, k_djtxt, k_fkfs, k_yfje, k_sfje, "
             "k_qcje, k_yhje, k_flag, u_sn) values (?, ?, ?, 'kh', ?, ?, '应收款', ?, ?, 0, 0, 1, ?)",
             {number, date, partner, kind, text, due, paid, handler});
    }
    StatementFilter march() const {
        StatementFilter filter;
        filter.begin = QDate(2024, 3, 1);
        filter.end = QDate(2024, 3, 31);
        return filter;
    }
    // An empty text column still gives a cell, so an opening row without a number reads "200001
    // 200.00", with two blanks.
    QStringList lines(const db::Statement& statement, const QStringList& columns) {
        const db::ResultSet rows = connection().select(statement);
        QStringList out;
        for (int r = 0; r < rows.recordCount(); ++r) {
            QStringList cells;
            for (const QString& column : columns) {
                const QString text = rows.textAt(r, rows.columnIndex(column));
                const bool amount =
                    QStringList{"k_qcje", "k_yfje", "k_sfje", "k_ljje", "qcje", "yfje", "sfje", "wfje"}
                        .contains(column);
                cells << (amount ? QString::number(text.toDouble(), 'f', 2) : text);
            }
            out << cells.join(" ");
        }
        return out;
    }
    const StatementSide customers{true};
};

TEST_F(StatementsTest, TheDetailOpensEachCustomerWithItsBalanceBeforeThePeriod) {
    EXPECT_EQ(
        lines(statementDetail(customers, march()),
              {"k_ghskh", "gl_djh", "k_qcje", "k_yfje", "k_sfje", "k_ljje"}),
        (QStringList{"200001  200.00 0.00 0.00 200.00", "200001 XS24030510001 0.00 1000.00 400.00 800.00",
                     "200002  70.00 0.00 0.00 70.00"}));
    // Two rows on the last date before the start: the higher id's balance opens.
    row("YS24022810001", "2024-02-28", "YS", "增加应收款", 5, 0);
    row("YS24022810002", "2024-02-28", "YS", "增加应收款", 7, 0);
    business::recalcLedger("200001", "kh", "2024-01-01");
    // 200 + 5 + 7 = 212. The leading blank is the empty number of the opening row.
    EXPECT_EQ(lines(statementDetail(customers, march()), {"gl_djh", "k_ljje"}).value(0), " 212.00");

    // With a handler chosen there are no opening rows.
    StatementFilter handled = march();
    handled.handler = "100001";
    EXPECT_EQ(lines(statementDetail(customers, handled), {"gl_djh"}), QStringList{"XS24030510001"});
}

TEST_F(StatementsTest, TheSummaryTakesPartnersWithoutPeriodRowsOnlyWhenAllAreAsked) {
    EXPECT_EQ(lines(statementSummary(customers, march()), {"k_ghskh", "qcje", "yfje", "sfje", "wfje"}),
              QStringList{"200001 200.00 1000.00 400.00 800.00"});
    // 200002 has no March row, so it appears only with allPartners, with 70 as both opening and
    // closing balance.
    StatementFilter all = march();
    all.allPartners = true;
    EXPECT_EQ(lines(statementSummary(customers, all), {"k_ghskh", "qcje", "wfje"}),
              (QStringList{"200001 200.00 800.00", "200002 70.00 70.00"}));
    // The handler's opening: the last row on that handler's latest date before the start.
    row("YS24021510001", "2024-02-15", "YS", "增加应收款", 30, 0, "200001", "100002");
    // The recompute puts the other handler's 30 into the chain first: 30 on the 15th, 230 on the
    // 20th. The opening for 100001 is the running balance on its own last row, which includes that
    // 30, so 230 rather than 200.
    business::recalcLedger("200001", "kh", "2024-01-01");
    StatementFilter handled = march();
    handled.handler = "100001";
    EXPECT_EQ(lines(statementSummary(customers, handled), {"qcje"}), QStringList{"230.00"});
}

TEST_F(StatementsTest, MoneyAgainstADocumentOnlyWhileItOwes) {
    // Refused for its kind, although 200 is still owed.
    EXPECT_EQ(documentMoneyRefusal(customers, "YS24022010001", 200, 0), "只能对销售单或退货单进行收款！");
    EXPECT_EQ(documentMoneyRefusal(customers, "XS24030510001", 1000, 400), "");
    // 1000 due less 400 paid less 600 in ls_hkje leaves 0.
    exec("update jxc_lsxsd set ls_hkje = 600");
    EXPECT_EQ(documentMoneyRefusal(customers, "XS24030510001", 1000, 400), "该单据不欠款，不需要收款！");
    // A purchase return owed back 200 and refunded nothing is stored negated: it still owes.
    const StatementSide suppliers{false};
    exec("insert into jxc_thd (gl_djh, ghs_sn, th_thrq, th_yfje, th_sfje, th_hkje, th_status) "
         "values ('CT24030610001', '200001', '2024-03-06', -200, 0, 0, 1)");
    EXPECT_EQ(documentMoneyRefusal(suppliers, "CT24030610001", -200, 0), "");
    // -200 less 0 less -200 is 0, so nothing is left to pay.
    exec("update jxc_thd set th_hkje = -200");
    EXPECT_EQ(documentMoneyRefusal(suppliers, "CT24030610001", -200, 0), "该单据不欠款，不需要付款！");
}

TEST_F(StatementsTest, TheFormHandsTheDocumentToItsDialogAndRecomputes) {
    // Registered under the name by which the form finds its money dialog, so the click below opens
    // the double.
    ui::FormRegistry::instance().add<DocumentDialogDouble>("TF_Yskgl_Sk");
    auto* form = ui::FormRegistry::instance().formAs<TF_Yskgl>("TF_Yskgl");
    form->runActivation();
    form->setPeriod(0, QDate(2024, 3, 1), QDate(2024, 3, 31));
    form->search(0);
    ui::Grid* grid = form->view(0).grid;
    ASSERT_EQ(grid->shownRowCount(), 3);
    // Row 0 is the opening row of 200001, which has no document number; row 1 is the March sale.
    grid->setFocusedRow(1);
    form->btn_FukuanClick();
    EXPECT_EQ(DocumentDialogDouble::handed, "XS24030510001");
    // The double left "600" in the session, so an empty result shows that the form cleared it.
    EXPECT_TRUE(business::session().dialogResult.isEmpty());

    form->rHzb->setChecked(true);
    form->btn_FukuanClick();
    EXPECT_EQ(messages_.texts().last(), "收款只能在“明细表”进行！");

    // The recompute of every customer from the start date; a name typed and never confirmed in
    // the picker names nobody.
    form->partnerBox->setText("K");
    // Only balances from March on are spoiled. The 200 before the start date stays and is what the
    // recompute builds on: 200 + 600 = 800.
    exec("update jxc_ysyfk set k_ljje = 0 where k_rq >= '2024-03-01'");
    // The dialog's handler and the answer must both be in place before btnJsClick, since that
    // click opens the dialog.
    modals_.onShow("TF_Yskgl_Js", [](QDialog& shown) {
        auto& dialog = static_cast<TF_Yskgl_Js&>(shown);
        EXPECT_EQ(dialog.lName->text(), "所有客户");
        EXPECT_EQ(dialog.lDate->text(), "2024-03-01");
        dialog.btnOKClick();
    });
    messages_.answer(true);
    form->btnJsClick();
    EXPECT_EQ(messages_.texts().last(), "重新计算完成！");
    EXPECT_EQ(value("select k_ljje from jxc_ysyfk where gl_djh = 'XS24030510001'"), "800");
}

} // namespace
