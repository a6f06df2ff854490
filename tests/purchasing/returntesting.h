#pragma once

#include "purchasing/cgjh_check.h"
#include "purchasing/cgth.h"
#include "purchasing/cgth_add.h"
#include "purchasing/cgth_sele.h"
#include "purchasingtesting.h"

#include <QComboBox>
#include <QTabWidget>

namespace purchasing_testing {

// The purchase and return world: A 6 in the main warehouse at 5.00, B without a stock row, the
// default supplier at 0, the discount kept as a balancing line, negative stock refused, the
// refund following the amount due and documents checked on saving.
class ReturnTest : public PurchaseTest {
protected:
    void SetUp() override {
        PurchaseTest::SetUp();
        exec("update jxc_kcsp set kc_sl=6, kc_zsl=6 where g_sn='A'");
        exec("update jxc_goods set g_kc=6 where g_sn='A'");
        exec(
            "update jxc_goodslist set gl_sl=6, gl_je=30, gl_zje=30, gl_kc=6, gl_kczje=30 where gl_djh='QC1'");
        business::SystemParams& p = business::systemParams();
        p.cs_xsjgts = "1";
        p.cs_kc = "0";
        p.cs_shdj = "1";
        p.cs_ct = "1";
    }

    static QString returnNumber(int serial = 1, const QDate& day = QDate::currentDate()) {
        return "CT" + day.toString("yyMMdd") + QString::number(10000 + serial);
    }
    double supplierBalance() {
        return text("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'").toDouble();
    }
    double cashOf(const QString& number) {
        return text("select coalesce(sum(xj_je), 0) from jxc_xjyh where gl_djh=?", {number}).toDouble();
    }
    double stockOf(const QString& goods) {
        return text("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'", {goods}).toDouble();
    }

    // A purchase through the purchase form: the goods at their quantities (picked all at once,
    // then each changed in the line editor), saved with the amount paid and the settlement mode.
    QString purchase(const QList<QPair<QString, double>>& goods, double paid, int mode) {
        purchasing::TF_Cgjh& form = openForm();
        modals_.onShow("TF_Cgjh_Add", [this, goods](QDialog& dialog) {
            auto& picker = static_cast<purchasing::TF_Cgjh_Add&>(dialog);
            for (const auto& [code, quantity] : goods) {
                picker.searchBox()->setText(code);
                picker.hcjSx();
                picker.grid()->setFocusedRow(0);
                modals_.onShow("TF_Cgjh_Sele", [quantity](QDialog& editorDialog) {
                    auto& editor = static_cast<purchasing::TF_Cgjh_Sele&>(editorDialog);
                    editor.tsl->setValue(quantity);
                    emit editor.tsl->textEdited(editor.tsl->text());
                    editor.btnOKClick();
                });
                picker.btnSeleClick();
            }
            picker.pressKey(Qt::Key_F5);
        });
        form.show_Add_Form();
        const QString number = form.billNo();
        form.comJsfs->setCurrentIndex(mode);
        save(form, paid);
        messages_.clear();
        ui::FormRegistry::instance().forgetForms();
        return number;
    }

    purchasing::TF_Cgth& openReturn() {
        auto* form = ui::FormRegistry::instance().formAs<purchasing::TF_Cgth>("TF_Cgth");
        form->runActivation();
        return *form;
    }
    // Picks one goods in the return picker and enters its quantity in the line editor.
    void pickForReturn(purchasing::TF_Cgth& form, const QString& goods, double quantity) {
        modals_.onShow("TF_Cgth_Add", [this, goods, quantity](QDialog& dialog) {
            auto& picker = static_cast<purchasing::TF_Cgth_Add&>(dialog);
            picker.searchBox()->setText(goods);
            picker.requery();
            picker.grid()->setFocusedRow(0);
            modals_.onShow("TF_Cgth_Sele", [quantity](QDialog& editorDialog) {
                auto& editor = static_cast<purchasing::TF_Cgth_Sele&>(editorDialog);
                editor.tsl->setValue(quantity);
                editor.btnOKClick();
            });
            picker.btnSeleClick();
            picker.pressKey(Qt::Key_F5);
        });
        form.btnAddClick();
    }
};

} // namespace purchasing_testing
