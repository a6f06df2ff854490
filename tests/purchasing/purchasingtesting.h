/*
 * Puts a purchase test in a known starting state and gives it helpers that work the purchase form
 * as a user would. SetUp fills the database, settings and session that the forms share, so the
 * database fixture has to be up first and the forms are registered last. A test then opens the
 * form, adds lines by scan or through the picker, saves, and reads the outcome back as text with
 * SQL. Modal windows and questions are answered by handlers and replies queued before the click
 * that brings them up.
 */
#pragma once

#include "business/session.h"
#include "business/systemparams.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjh_add.h"
#include "purchasing/cgjh_sele.h"
#include "purchasing/purchasingforms.h"
#include "support/fixture.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QStringList>
#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the global namespace
// where QString lives. Failed comparisons then show readable UTF-8 text in quotes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace purchasing_testing {

// A fresh database with the administrator logged in, the purchase forms registered and two
// goods: A with 10 in the main warehouse at 5.00 and a box of 12 at 54.00, B without stock at
// 8.00. Amounts and totals round to two places.
class PurchaseTest : public testing_support::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        business::resetSession();
        business::systemParams() = business::SystemParams{};
        logIn("100001", "admin");
        business::SystemParams& p = business::systemParams();
        p.cs_xsws = 2;
        p.cs_cbjs = 2;
        p.cs_jews = "2";
        p.cs_zjews = "1";
        p.cs_cgdj = "0";
        p.cs_sprk = "0";
        p.cs_shdj = "0";
        p.cs_kc = "0";
        p.cs_fzdw = "1";
        p.cs_xjyh = "1";
        p.cs_xsjgts = "1";
        p.cs_djrq = "0";
        p.cs_cgje = "0";
        p.cs_activatets = "0";
        p.canSeeCostPrice = true;
        p.canChangeBillDate = true;
        exec("update jxc_user set u_cg=1");
        exec(
            "insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_sptm, g_pjjj, "
            "g_scjj, "
            "g_jj, g_kc, g_cgpl, g_jy) values ('A', '甲', 'j', '个', 'M6', '黑', '690A', 5, 5, 5, 10, 2, 0)");
        exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_sptm, g_pjjj, "
             "g_scjj, "
             "g_jj, g_kc, g_cgpl, g_jy) values ('B', '乙', 'y', '个', 'M8', '白', '690B', 8, 8, 8, 0, 1, 0)");
        // The same stock stands in three tables that have to agree: 10 pieces in jxc_goods, 10
        // here, and an opening line in jxc_goodslist of 10 at 5 = 50. Change one and the others
        // must follow.
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values ('A', '100001', 10, 10, 5)");
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, "
             "gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje) values ('qc', 'QC1', '2024-01-01', 'A', '100001', "
             "10, 5, "
             "50, 50, 0, 0, 10, 5, 50)");
        // One box counts as 12 pieces, and 54 / 12 = 4.50 a piece differs from the piece price of
        // 5.00, so a mix-up of units shows in the amounts.
        exec("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_pjjj, g_scjj, g_jj) "
             "values ('A', '箱', '690A12', 12, 54, 54, 54)");
        purchasing::registerPurchasingForms();
    }
    void TearDown() override {
        ui::FormRegistry::instance().forgetForms();
        business::resetSession();
        business::systemParams() = business::SystemParams{};
        DatabaseTest::TearDown();
    }

    // The settings a fresh install has, as the program reads them after login.
    void useShippedSettings() { business::loadSystemParams(); }
    void logIn(const QString& number, const QString& name) {
        business::session().a_sn = number;
        business::session().a_name = name;
        business::session().r_sn = "100001";
    }
    void exec(const QString& sql, const QVariantList& values = {}) {
        connection().exec(db::Statement(sql, values));
    }
    // Gives the first column of the first row, and an empty string when no row matches.
    QString text(const QString& sql, const QVariantList& values = {}) {
        const db::ResultSet rows = connection().select(db::Statement(sql, values));
        return rows.isEmpty() ? QString() : rows.textAt(0, 0);
    }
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
    static QString today() { return QDate::currentDate().toString("yyyy-MM-dd"); }
    // For 18 May 2024 this gives CJ24051810001. The clock is read on each call.
    static QString firstNumber() { return "CJ" + QDate::currentDate().toString("yyMMdd") + "10001"; }

    purchasing::TF_Cgjh& openForm() {
        auto* form = ui::FormRegistry::instance().formAs<purchasing::TF_Cgjh>("TF_Cgjh");
        form->runActivation();
        return *form;
    }
    void scan(purchasing::TF_Cgjh& form, const QString& code) {
        form.tBarcode->setText(code);
        form.tBarcodeEnter();
    }
    // In the picker: A and B at 3 at once, then B changed to 4 in the line editor, then OK.
    void pickAAndB(purchasing::TF_Cgjh& form) {
        // The handler has to be in place before show_Add_Form opens the dialog, and the inner one
        // before the action that opens the line editor.
        modals_.onShow("TF_Cgjh_Add", [this](QDialog& dialog) {
            auto& picker = static_cast<purchasing::TF_Cgjh_Add&>(dialog);
            picker.tsl->setValue(3);
            picker.grid()->selectAll();
            picker.btnSeleClick();
            modals_.onShow("TF_Cgjh_Sele", [](QDialog& editorDialog) {
                auto& editor = static_cast<purchasing::TF_Cgjh_Sele&>(editorDialog);
                editor.tsl->setValue(4);
                // Setting a value in code does not emit QLineEdit's textEdited, so the signal is
                // sent by hand to stand for typing.
                emit editor.tsl->textEdited("4");
                editor.btnOKClick();
            });
            picker.changeWorking(); // the newest row, B
            picker.pressKey(Qt::Key_F5);
        });
        form.show_Add_Form();
    }
    // The document of the example: A 3 at 5.00, B 4 at 8.00, A one box of 12 at 54.00.
    void enterExample(purchasing::TF_Cgjh& form) {
        // With these lines the goods come to 15 + 32 + 54 = 101.00.
        pickAAndB(form);
        scan(form, "690A12");
    }
    // The yes is queued before the click, because the question comes up while btnOKClick is still
    // running.
    void save(purchasing::TF_Cgjh& form, double paid) {
        form.tsfje->setValue(paid);
        messages_.answer(true);
        form.btnOKClick();
    }
};

} // namespace purchasing_testing
