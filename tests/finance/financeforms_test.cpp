/*
 * Drives the finance dialogs through their own controls and click handlers, then checks the stored
 * rows, the message texts, the opened files and the texts of print previews. A form is fetched
 * from the registry by name and runActivation() is called before its controls are used. Modal
 * dialogs and questions block the click that raises them, so their handlers and answers are queued
 * beforehand. Where no list passes a dialog its mode or key, a DialogScope puts those values into
 * the session around the activation and the save.
 */
#include "business/contracts.h"
#include "business/ledgers.h"
#include "business/secrets.h"
#include "finance/contracts.h"
#include "finance/fpgl.h"
#include "finance/fyjsr.h"
#include "finance/gdzc.h"
#include "finance/htgl.h"
#include "finance/wxcx.h"
#include "forms/gridmsg.h"
#include "platform/report/preview.h"
#include "platform/ui/combo.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/fileopen.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "support/ftpserverdouble.h"
#include "support/servicestesting.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace finance;

// Fixture for tests that work on whole forms. SetUp() changes process-wide state (FTP timeouts,
// file opener, form registry), so TearDown() has to put each of these back before the next test
// runs.
class FinanceFormsTest : public testing_support::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        business::loadSystemParams();
        registerFinanceForms();
        // Shorter than the 15000 and 30000 that TearDown() sets again, so a transfer that hangs
        // fails the test sooner.
        finance::setFtpTimeouts(3000, 3000);
        // The opener only records the path and reports success, so no outside program starts. It
        // captures this, which is why it must be removed before the fixture object goes away.
        ui::installFileOpener([this](const QString& path) {
            opened_ << path;
            return true;
        });
    }
    void TearDown() override {
        ui::installFileOpener(nullptr);
        finance::setFtpTimeouts(15000, 30000);
        // Drops the forms while the base fixture's services still exist; a form left behind would
        // carry its field contents into the next test.
        ui::FormRegistry::instance().forgetForms();
        ServicesTest::TearDown();
    }
    // The tests never delete the returned form, they leave that to the registry.
    template <class Form> Form* form(const char* name) {
        return ui::FormRegistry::instance().formAs<Form>(name);
    }
    // The column name is pasted into the SQL because a placeholder can stand for a value only. The
    // settings are loaded again afterwards, since the update changes just the table row.
    void setSetting(const QString& column, const QVariant& value) {
        exec(QString("update jxc_xtcs set %1 = ?").arg(column), {value});
        business::loadSystemParams();
    }
    // Paths handed to the file opener, in call order.
    QStringList opened_;

    // The texts the next preview shows.
    void capturePreview(QStringList& printed) {
        // The handler keeps a reference to the list, so the list must outlive the preview. Texts
        // are appended, so a test that prints twice has to clear the list in between and register
        // the handler again.
        modals_.onShow("PreviewDialog", [&printed](QDialog& dialog) {
            for (const report::PreparedPage& page :
                 static_cast<report::PreviewDialog&>(dialog).prepared().pages)
                for (const report::Element& item : page.items)
                    printed << item.text;
        });
    }
    // Returns void because ASSERT_TRUE needs that; a failed copy ends this helper but not the
    // calling test. QFile::copy does not overwrite, so a name may be shipped once per test
    // directory.
    void shipTemplates(const QStringList& names) {
        QDir().mkpath(path("report"));
        for (const QString& name : names)
            ASSERT_TRUE(
                QFile::copy(QString(SHIPPED_TEMPLATES "/") + name + ".fr3", path("report/" + name + ".fr3")));
    }
};

// Three prints in one test: a single voucher, the summary of the expense list and the asset list.
// Each is checked by texts that come from the template and texts that come from the data.
TEST_F(FinanceFormsTest, TheVoucherAndTheListsPrintThroughTheShippedTemplates) {
    shipTemplates({"fyd", "fyjsrhzb", "gdzc"});
    exec("update jxc_company set c_jc = '本店'");
    business::loadSystemParams();
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // The row is written directly as a checked expense. Expenses are stored negative, as the next
    // test shows when a typed 80 becomes -80.
    exec("insert into jxc_yyfy (gl_djh, fy_rq, fy_lx, fy_je, fy_flag, fy_sc, fy_kmmc, fy_chk, u_sn, de_sn, "
         "a_name) "
         "values ('FY1', ?, '运费', -12345.6, '1', '费用', '现金', '1', '100001', '100002', 'admin')",
         {today});
    auto* list = form<TF_Fyjsr>("TF_Fyjsr");
    list->runActivation();
    QStringList printed;
    capturePreview(printed);
    // Handing over the row id is enough to bring up the preview, so the capture has to be in place
    // before this call.
    list->setPrinPara(value("select id from jxc_yyfy").toLongLong());
    EXPECT_TRUE(printed.contains("本店付款单")) << printed.join("|").toStdString();
    // contains() on a string list compares whole entries, so the sign must stand alone in a cell
    // of its own, next to the digit cells of the amount.
    EXPECT_TRUE(printed.contains("￥"));
    EXPECT_TRUE(printed.contains("运费"));

    // Without the clear, texts of the voucher could satisfy the checks on the summary.
    printed.clear();
    capturePreview(printed);
    list->setCurrentView(1);
    // The summary choice belongs to view 1 and has to be made before printing, because the print
    // follows what the view shows. The total appears with two decimals, -12345.60, although
    // -12345.6 was stored.
    list->rHzb->setChecked(true);
    list->btn_Prin->click();
    EXPECT_TRUE(printed.contains("费用及收入统计表")) << printed.join("|").toStdString();
    EXPECT_TRUE(printed.contains("金额合计：-12345.60")) << printed.join("|").toStdString();

    exec("insert into jxc_gdzc (zc_bh, zc_mc, zc_rq, zc_je, u_name) values ('A01', '车床', ?, 5000, "
         "'默认员工')",
         {today});
    auto* assets = form<TF_Gdzc>("TF_Gdzc");
    assets->runActivation();
    printed.clear();
    capturePreview(printed);
    assets->btnPrinClick();
    EXPECT_TRUE(printed.contains("固定资产台账"));
    EXPECT_TRUE(printed.contains("车床"));
}

// With cs_shdj on, one OK both saves the expense and checks it, so the cash journal row exists
// right after the dialog closes. Unchecking must take that journal row away again and keep the
// expense itself.
TEST_F(FinanceFormsTest, AnExpenseEnteredAndCheckedOnSaveIsUncheckedFromTheDetailList) {
    setSetting("cs_shdj", 1);
    auto* list = form<TF_Fyjsr>("TF_Fyjsr");
    list->runActivation();
    modals_.onShow("TF_Fyjsr_Add", [](QDialog& shown) {
        auto& entry = static_cast<TF_Fyjsr_Add&>(shown);
        // The amount is typed as positive 80 and stored as -80.
        entry.tje->setValue(80);
        entry.comLx->setCurrentIndex(entry.comLx->findText("运费"));
        entry.comYhzh->setCurrentIndex(entry.comYhzh->findText("现金"));
        ui::selectComboCode(entry.comDept, "100002");
        entry.tnote->setText("送货");
        entry.btnOKClick();
    });
    list->btnAddFyClick();
    EXPECT_EQ(fields("select fy_je, fy_chk, de_sn, u_sn from jxc_yyfy", {}, " "), "-80 1 100002 100001");
    // The expense and its journal row share this number, which is how the test finds the one from
    // the other.
    const QString number = value("select gl_djh from jxc_yyfy");
    EXPECT_EQ(value("select xj_dlx || ' ' || ghs_name from jxc_xjyh where gl_djh = ?", {number}),
              "费用付款 生产部");

    list->setCurrentView(1);
    list->search(1);
    // Unchecking acts on the focused row, so exactly one row must be shown for row 0 to be the
    // right one.
    ASSERT_EQ(list->view(1).grid->shownRowCount(), 1);
    list->view(1).grid->setFocusedRow(0);
    messages_.answer(true);
    list->btnUncheckClick();
    EXPECT_EQ(value("select fy_chk from jxc_yyfy"), "0") << messages_.texts().join("|").toStdString();
    EXPECT_EQ(value("select count(*) from jxc_xjyh where gl_djh = ?", {number}), "0");

    // An entry without a department is refused and writes nothing.
    modals_.onShow("TF_Fyjsr_Add1", [](QDialog& shown) {
        // The income dialog has its own registered name but is handled through the same class as
        // the expense dialog.
        auto& entry = static_cast<TF_Fyjsr_Add&>(shown);
        entry.tje->setValue(50);
        // Index -1 clears the choice, which is the state the refusal is about.
        entry.comDept->setCurrentIndex(-1);
        entry.btnOKClick();
        // A refused OK leaves the dialog open; without this exit the modal call in btnAddSrClick()
        // would not return.
        entry.btnExitClick();
    });
    messages_.answer(ui::Answer::No);
    list->btnAddSrClick();
    EXPECT_TRUE(messages_.texts().contains("请选择部门！"));
    // The one row is the expense from the first half.
    EXPECT_EQ(value("select count(*) from jxc_yyfy"), "1");
}

// Follows one attachment from the local file to the server and back: the connection settings are
// saved first, the editor uploads, and the viewer downloads and opens the file.
TEST_F(FinanceFormsTest, AContractSavedAndViewedThroughTheFormsOverFtp) {
    QTemporaryDir served;
    // The server picks its port itself, so the default 21 in the form is replaced with
    // server.port() below.
    testing_support::FtpServerDouble server(served.path(), "clerk", "s3cret-pass");
    ASSERT_TRUE(server.started()) << server.errors().toStdString();
    auto* settings = form<TF_Htgl_Ftp>("TF_Htgl_Ftp");
    settings->runActivation();
    EXPECT_EQ(settings->tport->text(), "21");
    settings->tip->setText("127.0.0.1");
    settings->tuser->setText("clerk");
    settings->tport->setText(QString::number(server.port()));
    // The password is still empty, so this first OK must be refused; only the second one writes
    // the settings.
    settings->btnOKClick();
    EXPECT_EQ(messages_.texts().value(0), "密码、端口号必须填写！");
    settings->tpwd->setText("s3cret-pass");
    settings->btnOKClick();
    EXPECT_TRUE(business::isProtectedSecret(value("select ftp_pwd from jxc_ftpcs")));
    // After a new activation the password box is empty: the stored password is not shown again.
    settings->runActivation();
    EXPECT_TRUE(settings->tpwd->text().isEmpty());

    // A blank and Chinese characters in the name check that the original name survives the round
    // trip.
    const QString source = path("合同 一.pdf");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The explicit length 4 is needed because the text holds a zero byte; without it the array
    // would end after the first letter. The zero and 0xff bytes would also expose a transfer that
    // treats the file as text.
    file.write(QByteArray("a\0b\xff", 4));
    file.close();
    auto* editor = form<TF_Htgl_Sele>("TF_Htgl_Sele");
    {
        // The session values must be in place from the activation to the save, and dialogRef is
        // read while the scope is still open.
        business::DialogScope scope{{&business::Session::dialogMode, "add"},
                                    {&business::Session::dialogExtra, "0"}};
        editor->runActivation();
        editor->choosePartner("100001");
        editor->tname->setText("年度合同");
        ui::selectComboCode(editor->comUser, "100001");
        editor->setAttachment(source);
        editor->btnOKClick();
        EXPECT_EQ(business::session().dialogRef, "100001");
    }
    // The name on the server is taken from the row rather than assumed to equal the local name.
    const QString stored = value("select ht_fujian from jxc_htgl");
    QFile uploaded(served.path() + "/" + stored);
    ASSERT_TRUE(uploaded.open(QIODevice::ReadOnly))
        << messages_.texts().join("|").toStdString()
        << value("select ht_path || ht_fujian from jxc_htgl").toStdString()
        << QDir(served.path()).entryList().join(",").toStdString();
    EXPECT_EQ(uploaded.readAll(), QByteArray("a\0b\xff", 4));

    auto* view = form<TF_Htgl_Chakan>("TF_Htgl_Chakan");
    {
        // The viewer is given 100001, the value the save left in dialogRef.
        business::DialogScope scope{{&business::Session::dialogExtra, "100001"}};
        view->runActivation();
        EXPECT_EQ(view->lfile->text(), "合同 一.pdf");
        // The click fetches the file and passes it to the opener, which must see the original file
        // name inside the supplier folder.
        view->lfileClick();
    }
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_[0], business::supplierContractFolder() + "合同 一.pdf");

    auto* list = form<TF_Htgl>("TF_Htgl");
    list->runActivation();
    EXPECT_EQ(list->grid()->shownRowCount(), 1);
}

// One asset number may have several rows: the second entry with -1200 is added beside the first,
// and the asset's value is their sum, 5000 - 1200 = 3800.
TEST_F(FinanceFormsTest, AKnownAssetNumberFillsTheDialogAndTheListFilters) {
    exec("insert into jxc_gdzc (zc_bh, zc_mc, zc_rq, zc_lx, zc_je, u_name) values ('A01', '车床', ?, '设备', "
         "5000, "
         "'默认员工')",
         {QDate::currentDate().toString("yyyy-MM-dd")});
    auto* dialog = form<TF_Gdzc_Zj>("TF_Gdzc_Zj");
    {
        business::DialogScope scope{{&business::Session::dialogMode, "add"}};
        dialog->runActivation();
        dialog->tbh->setText("A01");
        // Setting the text by code moves no focus, so the exit handler that looks up the number is
        // called by hand.
        dialog->tbhExit();
        EXPECT_EQ(dialog->textField("tmc")->text(), "车床");
        EXPECT_EQ(dialog->comUser->currentText(), "默认员工");
        // The amount is still 0, so this OK is refused; a negative amount is accepted afterwards.
        dialog->btnOKClick();
        EXPECT_TRUE(messages_.texts().contains("金额不能为0！"));
        dialog->tje->setValue(-1200);
        dialog->btnOKClick();
    }
    EXPECT_EQ(value("select sum(zc_je) from jxc_gdzc where zc_bh = 'A01'"), "3800");
    auto* list = form<TF_Gdzc>("TF_Gdzc");
    list->runActivation();
    EXPECT_EQ(list->grid()->shownRowCount(), 2);
    list->comType->setCurrentIndex(2);
    list->search();
    EXPECT_EQ(list->grid()->shownRowCount(), 1);
}

TEST_F(FinanceFormsTest, TheInvoiceFormsOpenAndRefuseAnAddWithoutAPartner) {
    // Both invoice lists are used through the same class; the registered name decides whether a
    // supplier or a customer is asked for.
    for (const char* name : {"TF_Fpcg", "TF_Fpxs"}) {
        auto* list = form<TF_Fpcg>(name);
        list->runActivation();
        list->rHzb[0]->setChecked(true);
        list->setCurrentView(1);
        list->rHzb[1]->setChecked(true);
        list->btnAddClick();
    }
    // Comparing the whole message list also proves that opening the summaries of both views raised
    // no message.
    EXPECT_EQ(messages_.texts(), (QStringList{"请选择供货商！", "请选择客户！"}));
}

TEST_F(FinanceFormsTest, TheAssetGridKeepsItsLayoutAndAFutureExpenseDateAsksFirst) {
    auto* assets = form<TF_Gdzc>("TF_Gdzc");
    assets->runActivation();
    QAction* layout = nullptr;
    // The item is found by its caption once and then kept by pointer, because the caption changes
    // while the layout is being edited.
    for (QAction* item : assets->popupMenu()->actions())
        if (item->text() == "定义列表布局(&B)") layout = item;
    ASSERT_NE(layout, nullptr);
    modals_.onShow("TF_GridMsg", [](QDialog& shown) { static_cast<forms::TF_GridMsg&>(shown).btnOKClick(); });
    layout->trigger();
    EXPECT_EQ(business::session().layoutEditMode, "1");
    // trigger() does not open the menu, so the signal that refreshes the caption is sent by hand.
    // The same item then saves the layout on its second trigger.
    emit assets->popupMenu()->aboutToShow();
    EXPECT_EQ(layout->text(), "保存当前列表布局(&B)");
    layout->trigger();
    EXPECT_TRUE(messages_.texts().contains("布局调整成功！"));
    EXPECT_TRUE(QFile::exists(forms::gridLayoutPath("gdzc")));
    // A new activation leaves layout editing switched off.
    assets->runActivation();
    EXPECT_TRUE(business::session().layoutEditMode.isEmpty());

    auto* entry = form<TF_Fyjsr_Add>("TF_Fyjsr_Add");
    business::DialogScope scope{{&business::Session::dialogMode, "fy_add"}};
    entry->runActivation();
    entry->tdate->setDate(QDate::currentDate().addDays(2));
    // The answer is queued after the date was set, so the question is expected from the OK click.
    // Answering no puts the date back to today and saves nothing, although the amount of 10 is
    // valid.
    messages_.answer(false);
    entry->tje->setValue(10);
    entry->btnOKClick();
    EXPECT_TRUE(messages_.texts().last().startsWith("您选择的日期："));
    EXPECT_EQ(entry->tdate->date(), QDate::currentDate());
    EXPECT_EQ(value("select count(*) from jxc_yyfy"), "0");
}

} // namespace
