#include "business/session.h"
#include "business/systemparams.h"
#include "forms/partnerpanel.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formbase.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "sales/salesforms.h"
#include "sales/salesrules.h"
#include "sales/spxs.h"
#include "sales/spxs_add.h"
#include "sales/spxs_add2.h"
#include "sales/spxs_check.h"
#include "sales/spxs_import.h"
#include "sales/spxs_sele.h"
#include "sales/spxs_sele2.h"
#include "support/fixture.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using sales::TF_Spxs;

// Customer K of type "1000" at balance 0; in the main warehouse A 50 at 7.00 (g_sj 12.00, a box
// of 12 at 138.00), B 10 at 18.00 (g_sj 30.00, g_jj 20.00) and the gift G 20 at 2.00.
class SalesDocumentTest : public testing_support::DatabaseTest {
protected:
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
        p.cs_spck = "0";
        p.cs_xsje = "1";
        p.cs_zdzk = "0.8";
        p.cs_xsjgts = "1";
        p.cs_shdj = "1";
        p.cs_fzdw = "1";
        p.cs_xjyh = "1";
        p.cs_djrq = "0";
        p.cs_xsdj = "0";
        p.cs_jhzk = "1";
        p.cs_xgdj = "1";
        p.cs_activatets = "0";
        p.canSeeCostPrice = true;
        p.canSeeSalePrice = true;
        p.canChangeBillDate = true;
        exec("update jxc_user set u_xs=1");
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kt_sn, kh_forbid, kh_lwje) values ('100002', 'K', "
             "'k', "
             "'1000', 0, 0)");
        addGoods("A", "甲", "690A", 7, 12, 5, 50, 0);
        addGoods("B", "乙", "690B", 18, 30, 20, 10, 0);
        addGoods("G", "赠", "690G", 2, 3, 1, 20, 1);
        exec("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_sj, g_lsj) values ('A', '箱', "
             "'690A12', "
             "12, 138, 150)");
        sales::registerSalesDocumentForms();
    }
    void TearDown() override {
        ui::FormRegistry::instance().forgetForms();
        business::resetSession();
        business::systemParams() = business::SystemParams{};
        DatabaseTest::TearDown();
    }

    void addGoods(const QString& code, const QString& name, const QString& barcode, double cost, double price,
                  double purchase, double stock, int gift) {
        exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_sptm, g_pjjj, g_jj, g_sj, g_lsj, g_kc, "
             "g_xspl, g_jy, g_iszp) values (?, ?, ?, '个', ?, ?, ?, ?, ?, ?, 0, 0, ?)",
             {code, name, code.toLower(), barcode, cost, purchase, price, price, stock, gift});
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, '100001', ?, ?, ?)",
             {code, stock, stock, cost});
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, "
             "gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje) values ('qc', 'QC1', '2024-01-01', ?, '100001', ?, "
             "?, "
             "?, ?, 0, 0, ?, ?, ?)",
             {code, stock, cost, stock * cost, stock * cost, stock, cost, stock * cost});
    }
    void exec(const QString& sql, const QVariantList& values = {}) {
        connection().exec(db::Statement(sql, values));
    }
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

    TF_Spxs& openForm() {
        auto* form = ui::FormRegistry::instance().formAs<TF_Spxs>("TF_Spxs");
        form->runActivation();
        form->customerChosen("100002", "K");
        return *form;
    }
    void scan(TF_Spxs& form, const QString& code) {
        form.tBarcode->setText(code);
        form.tBarcodeEnter();
    }
    // The goods picker with the goods of the codes chosen and handed to the line editor, which
    // the callback fills.
    void pickInEditor(TF_Spxs& form, const QString& goods, std::function<void(sales::TF_Spxs_Sele&)> fill) {
        modals_.onShow("TF_Spxs_Add", [this, goods, fill](QDialog& dialog) {
            auto& picker = static_cast<sales::TF_Spxs_Add&>(dialog);
            modals_.onShow("TF_Spxs_Sele",
                           [fill](QDialog& editor) { fill(static_cast<sales::TF_Spxs_Sele&>(editor)); });
            selectGoods(picker, {goods});
            picker.btnSeleClick();
            picker.pressKey(Qt::Key_F5);
        });
        form.btnAddClick();
    }
    static void selectGoods(sales::TF_Spxs_Add& picker, const QStringList& codes) {
        QTableView* view = picker.grid()->view();
        view->clearSelection();
        for (int position = 0; position < picker.grid()->shownRowCount(); ++position) {
            const int row = picker.grid()->shownRow(position);
            if (!codes.contains(picker.grid()->value(row, "g_sn").toString())) continue;
            picker.grid()->setFocusedRow(row);
            view->selectionModel()->select(view->model()->index(position, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    static void type(ui::CurrencyEdit* edit, double value) {
        edit->setValue(value);
        emit edit->textEdited(edit->text());
    }
    void addGift(TF_Spxs& form, double quantity) {
        modals_.onShow("TF_Spxs_Add2", [this, quantity](QDialog& dialog) {
            auto& picker = static_cast<sales::TF_Spxs_Add2&>(dialog);
            modals_.onShow("TF_Spxs_Sele2", [quantity](QDialog& editor) {
                auto& gift = static_cast<sales::TF_Spxs_Sele2&>(editor);
                gift.tsl->setValue(quantity);
                gift.btnOKClick();
            });
            picker.grid()->setFocusedRow(0);
            picker.btnSeleClick();
            picker.pressKey(Qt::Key_F5);
        });
        form.btnZpClick();
    }
};

TEST_F(SalesDocumentTest, AScannedBoxAnEditedLineAndAGiftAreSavedCheckedAndPosted) {
    for (const bool issueNotes : {false, true}) {
        SCOPED_TRACE(issueNotes);
        business::systemParams().cs_spck = issueNotes ? "1" : "0";
        TF_Spxs& form = openForm();
        const QString number = form.billNo();
        scan(form, "690A12");
        pickInEditor(form, "B", [this](sales::TF_Spxs_Sele& editor) {
            EXPECT_EQ(editor.tgsj->value(), 30);
            type(editor.tsl, 2);
            type(editor.tdzl, 0.9);
            editor.btnOKClick();
        });
        addGift(form, 3);
        EXPECT_EQ(
            rowsOf("select g_sn, dw_name, ls_sl, ls_zsl, ls_dj, ls_zje, ls_cbj, ls_zcb, coalesce(t_zp, '') "
                   "from jxc_lsxssp where gl_djh=? order by id",
                   {number}),
            QStringList({"A|箱|1|12|138|138|84|84|", "B|个|2|2|30|54|18|36|", "G|个|3|3|0|0|2|6|(赠品)"}));
        EXPECT_EQ(form.tyfje->value(), 192);
        EXPECT_EQ(form.gridLines->value(2, "g_name").toString(), "赠(赠品)");
        form.tssje->setValue(180);
        messages_.answer(true);
        form.btnOKClick();
        EXPECT_EQ(messages_.unansweredCount(), 0);
        EXPECT_EQ(rowsOf("select ls_status, ls_yfje, ls_sfje, ls_yhje, kh_sn from jxc_lsxsd where gl_djh=?",
                         {number}),
                  QStringList{"1|192|180|12|100002"});
        EXPECT_EQ(text("select ls_zje from jxc_lsxssp where gl_djh=? and g_sn='00000000'", {number}), "-12");
        const QString bookStock =
            "select kc_zsl from jxc_kcsp where ck_sn='100001' and g_sn in ('A','B','G') "
            "order by g_sn";
        EXPECT_EQ(rowsOf(bookStock), QStringList({"38", "8", "17"}));
        const QStringList physical =
            issueNotes ? QStringList({"50", "10", "20"}) : QStringList({"38", "8", "17"});
        EXPECT_EQ(
            rowsOf("select kc_sl from jxc_kcsp where ck_sn='100001' and g_sn in ('A','B','G') order by g_sn"),
            physical);
        EXPECT_EQ(rowsOf("select g_kc from jxc_goods where g_sn in ('A','B','G') order by g_sn"), physical);
        EXPECT_EQ(rowsOf("select gl_lr from jxc_goodslist where gl_djh=? order by id", {number}),
                  QStringList({"54", "18", "-6", "-12"}));
        EXPECT_EQ(text("select sum(xj_je) from jxc_xjyh where gl_djh=?", {number}), "180");
        EXPECT_EQ(text("select kh_lwje from jxc_khxx where kh_sn='100002'"), "0");
        EXPECT_EQ(text("select count(*) from jxc_log where log_note=?",
                       {"销售单" + number + "通过审核，共3种商品"}),
                  "1");
        EXPECT_EQ(form.billNo(), number.left(8) + "10002");
        // The next case starts from the same stock.
        ui::FormRegistry::instance().forgetForms();
        for (const char* table : {"jxc_lsxsd", "jxc_lsxssp", "jxc_xjyh", "jxc_ysyfk", "jxc_log"})
            exec(QString("delete from %1").arg(table));
        exec("delete from jxc_goodslist where gl_flag<>'qc'");
        exec("update jxc_kcsp set kc_sl=(select gl_kc from jxc_goodslist l where l.g_sn=jxc_kcsp.g_sn), "
             "kc_zsl=(select gl_kc from jxc_goodslist l where l.g_sn=jxc_kcsp.g_sn) where g_sn<>'00000000'");
        exec(
            "update jxc_goods set g_kc=(select gl_kc from jxc_goodslist l where l.g_sn=jxc_goods.g_sn) where "
            "g_sn in ('A','B','G')");
    }
}

} // namespace
