/*
 * Drives the partner lists and their dialogs as a clerk would, through the form registry and
 * against the test database. A test first queues what to do with the next modal dialog and how a
 * question is answered, then calls the list's click handler; the dialog runs inside that call, so
 * results are checked after it returns. Expectations look at the grid, the session's caller
 * fields, the messages given and the stored rows. Customers and suppliers are both seen through
 * PartnerDialog and PartnerList and differ by the registered form name.
 */
#include "business/session.h"
#include "business/systemparams.h"
#include "masterdata/masterdataforms.h"
#include "masterdata/partnerdialog.h"
#include "masterdata/partnerlist.h"
#include "masterdata/partners.h"
#include "masterdatatesting.h"
#include "platform/db/query.h"
#include "platform/ui/checktree.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it stands in QString's own namespace, the
// global one; a failed comparison then prints the text in quotes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using business::Session;
using namespace masterdata;

class PartnerFormsTest : public testing_support::MasterDataTest {
protected:
    // The base comes first, so the database and the logged-in operator are there before the forms
    // are registered.
    void SetUp() override {
        MasterDataTest::SetUp();
        registerMasterDataForms();
    }
    // The reverse order of SetUp: the registry is one instance shared by the tests, so it drops
    // its forms before the base is torn down, and a test does not meet a form another one left.
    void TearDown() override {
        ui::FormRegistry::instance().forgetForms();
        MasterDataTest::TearDown();
    }
    // The name picks the form and the type only says how it is seen, so one class can serve
    // several names.
    template <class Form> Form* form(const char* name) {
        return ui::FormRegistry::instance().formAs<Form>(name);
    }
    // Fills the partner dialog shown next and presses its OK; a refused save is left by Esc.
    void fillNext(const char* dialog, std::function<void(PartnerDialog&)> fill) {
        // The handler runs when the dialog is shown, after this call has returned; so fill is
        // captured by copy, and fillNext has to come before the click that opens the dialog.
        modals_.onShow(dialog, [this, fill](QDialog& shown) {
            auto& record = static_cast<PartnerDialog&>(shown);
            fill(record);
            record.btnOKClick();
            if (record.result() != QDialog::Accepted) {
                // Not taken, the clerk leaves what was typed.
                messages_.answer(ui::Answer::No);
                record.btnExitClick();
            }
        });
    }
    // Walks the positions shown and maps each to its row, so filtered rows are left out and the
    // order is that of the grid; the name's field depends on the list's side.
    QStringList shownNames(const PartnerList& list) {
        QStringList names;
        const QString field = partnerDescription(list.side()).name;
        for (int position = 0; position < list.cxGridView->shownRowCount(); ++position)
            names << list.cxGridView->value(list.cxGridView->shownRow(position), field).toString();
        return names;
    }
};

// The dialog reopens the list's query: the list behind it keeps showing its rows meanwhile.
TEST_F(PartnerFormsTest, TheListKeepsItsRowsWhileItsAddDialogIsOpen) {
    auto* list = form<TF_Khgl>("TF_Khgl");
    list->runActivation();
    const QStringList before = shownNames(*list);
    ASSERT_FALSE(before.isEmpty());
    QStringList during;
    // Capturing by reference works because the dialog runs inside btn_AddClick, while these locals
    // still live.
    modals_.onShow("TF_Khgl_Add", [&](QDialog& shown) {
        during = shownNames(*list);
        static_cast<PartnerDialog&>(shown).btnExitClick();
    });
    list->btn_AddClick();
    EXPECT_EQ(during, before);
    EXPECT_EQ(shownNames(*list), before);
}

TEST_F(PartnerFormsTest, ACustomerAddedThroughTheListIsBookedTickedAndStoodOn) {
    auto* list = form<TF_Khgl>("TF_Khgl");
    list->runActivation();
    fillNext("TF_Khgl_Add", [](PartnerDialog& dialog) {
        EXPECT_EQ(business::session().pickerCaller, "khgl_add");
        EXPECT_EQ(dialog.comType->currentText(), "零售客户");
        EXPECT_EQ(dialog.comCk->currentText(), "所有仓库");
        // Typed with blanks around it; the checks below find the name without them.
        dialog.nameBox->setText(" 华联超市 ");
        dialog.comType->setCurrentIndex(dialog.comType->findText("一级"));
        dialog.tZone->setText("省会地区");
        dialog.balanceBox->setValue(500);
        dialog.chkTree->setCodeChecked("100001", true);
    });
    {
        // The add finds dialogExtra holding xs and leaves xs9 there, which is read while the scope
        // is still open.
        business::DialogScope scope{{&Session::dialogExtra, "xs"}};
        list->btn_AddClick();
        EXPECT_EQ(business::session().dialogExtra, "xs9");
    }
    EXPECT_EQ(business::session().pickerCaller, "");
    EXPECT_EQ(list->focusedValue("kh_name").toString(), "华联超市");
    EXPECT_EQ(list->focusedValue("ktname").toString(), "一级");
    EXPECT_EQ(list->cxGridView->text(list->cxGridView->focusedRow(), "kh_lwje"), "￥500.00");
    // Three columns joined: the salesman names and codes each keep their closing comma, then comes
    // 1001, the code of type 一级.
    EXPECT_EQ(value("select kh_uname || kh_usn || kt_sn from jxc_khxx where kh_name = '华联超市'"),
              "默认员工,100001,1001");
    EXPECT_EQ(count("jxc_ysyfk", "k_djtxt = '期初应收款'"), 1);

    // A sales form that opened the dialog on its own finds the new customer in the shared query.
    fillNext("TF_Khgl_Add", [](PartnerDialog& dialog) { dialog.nameBox->setText("新客户"); });
    // Opened without the list, so the shared query itself has to stand on the new row.
    ui::showModal(*form<QDialog>("TF_Khgl_Add"));
    EXPECT_EQ(schema::F_DataModule->query("Q_Khxx").text("kh_name"), "新客户");
}

TEST_F(PartnerFormsTest, TheModifyDialogLoadsTheFocusedCustomerAndGuardsTheBuiltInOne) {
    PartnerRecord record;
    record.name = "华联超市";
    record.balance = 500;
    record.typeCode = "1001";
    record.typeName = "一级";
    // Only the name list is given here, no code, yet the box of code 100001 is expected ticked
    // when the dialog loads.
    record.salesmanNames = "默认员工,";
    const QString code = savePartner(PartnerSide::Customer, record);
    auto* list = form<TF_Khgl>("TF_Khgl");
    list->runActivation();
    // The modify dialog loads the row in focus, so the new customer must be focused first.
    ASSERT_TRUE(list->refocus("kh_sn", code));
    fillNext("TF_Khgl_Modi", [](PartnerDialog& dialog) {
        EXPECT_EQ(dialog.nameBox->text(), "华联超市");
        EXPECT_EQ(dialog.comType->currentText(), "一级");
        EXPECT_TRUE(dialog.comType->isEnabled());
        EXPECT_TRUE(dialog.balanceBox->isEnabled());
        EXPECT_TRUE(dialog.chkTree->isCodeChecked("100001"));
        dialog.balanceBox->setValue(600);
    });
    list->btn_ModiClick();
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn = ?", {code}), "600");
    EXPECT_EQ(list->focusedValue("kh_sn").toString(), code);

    // 100001 is the built-in customer: its type and warehouse boxes are locked, while its name box
    // stays open.
    ASSERT_TRUE(list->refocus("kh_sn", "100001"));
    modals_.onShow("TF_Khgl_Modi", [](QDialog& shown) {
        auto& dialog = static_cast<PartnerDialog&>(shown);
        EXPECT_FALSE(dialog.comType->isEnabled());
        EXPECT_FALSE(dialog.comCk->isEnabled());
        EXPECT_TRUE(dialog.nameBox->isEnabled());
        dialog.btnExitClick();
    });
    list->btn_ModiClick();
}

TEST_F(PartnerFormsTest, TheKeywordAndTheSearchDialogFilterTheRowsRead) {
    PartnerRecord record;
    record.typeCode = "1001";
    record.typeName = "一级";
    record.region = "省会地区";
    record.name = "华联.超市";
    savePartner(PartnerSide::Customer, record);
    // This customer has 一级 in its name and the same type as the first, so in the search below only
    // the region can leave it out.
    record.name = "一级外省";
    record.region = "其他区域";
    savePartner(PartnerSide::Customer, record);
    auto* list = form<TF_Khgl>("TF_Khgl");
    list->runActivation();
    ASSERT_EQ(list->cxGridView->shownRowCount(), 3);
    // The keyword is normalised like the stored name.
    list->tkey->setText("华联.");
    list->searchKeys();
    EXPECT_EQ(shownNames(*list), QStringList{"华联．超市"});

    modals_.onShow("TF_Khgl_Search", [](QDialog& shown) {
        auto& search = static_cast<PartnerSearch&>(shown);
        search.comType->setCurrentIndex(search.comType->findText("一级"));
        search.comZone->setCurrentIndex(search.comZone->findText("省会地区"));
        search.btnOKClick();
    });
    list->btn_SearchClick();
    EXPECT_EQ(shownNames(*list), QStringList{"华联．超市"});
    EXPECT_EQ(list->strname, "");
    EXPECT_EQ(list->khtype, "一级");
    // Confirmed without touching a field, the search lifts the conditions: all three rows return
    // and the keyword box is empty.
    modals_.onShow("TF_Khgl_Search", [](QDialog& shown) { static_cast<PartnerSearch&>(shown).btnOKClick(); });
    list->btn_SearchClick();
    EXPECT_EQ(list->cxGridView->shownRowCount(), 3);
    EXPECT_EQ(list->tkey->text(), "");
}

TEST_F(PartnerFormsTest, QuickCodeDisableAndDeleteThroughTheList) {
    auto* list = form<TF_Ghsgl>("TF_Ghsgl");
    list->runActivation();
    modals_.onShow("TF_Ghsgl_Jm", [](QDialog& shown) {
        auto& dialog = static_cast<TF_Ghsgl_Jm&>(shown);
        EXPECT_EQ(dialog.lName->text(), "普通供货商");
        EXPECT_EQ(dialog.tjm->text(), "PTGHS");
        // Blanks alone count as an empty quick code, and the save is taken.
        dialog.tjm->setText("  ");
        dialog.btnSaveClick();
    });
    list->btnRJmClick();
    EXPECT_EQ(value("select ghs_jm from jxc_ghsxx where ghs_sn = '100001'"), "");
    // Left with what was typed: the question, and No writes nothing.
    messages_.answer(ui::Answer::No);
    modals_.onShow("TF_Ghsgl_Jm", [](QDialog& shown) {
        static_cast<TF_Ghsgl_Jm&>(shown).tjm->setText("X");
        static_cast<TF_Ghsgl_Jm&>(shown).btnExitClick();
    });
    list->btnRJmClick();
    EXPECT_EQ(value("select ghs_jm from jxc_ghsxx where ghs_sn = '100001'"), "");
    // One question for two visits: the dialog that was saved closed without asking.
    EXPECT_EQ(messages_.texts().count("当前单据还未保存，是否保存？"), 1);

    list->N_Forbid->setChecked(true);
    list->btnRForbidClick();
    // The mark is stored as the text True, and the supplier stays in the list.
    EXPECT_EQ(value("select ghs_forbid from jxc_ghsxx where ghs_sn = '100001'"), "True");
    EXPECT_EQ(list->cxGridView->shownRowCount(), 1);

    list->btn_DeleClick();
    EXPECT_EQ(messages_.texts().last(), "该供货商为系统内置供货商，不能删除！");
}

TEST_F(PartnerFormsTest, TheSupplierDialogTakesTheSettlementDefaultAndCopiesACustomer) {
    business::systemParams().cs_activatets = "1";
    auto* list = form<TF_Ghsgl>("TF_Ghsgl");
    list->runActivation();
    fillNext("TF_Ghsgl_Add", [](PartnerDialog& dialog) {
        // Where the customer's add dialog sees khgl_add as pickerCaller, the supplier's sees it
        // empty; its type box starts empty too.
        EXPECT_EQ(business::session().pickerCaller, "");
        EXPECT_EQ(dialog.comJsfs->currentText(), "月结");
        EXPECT_EQ(dialog.comType->currentText(), "");
        dialog.nameBox->setText("钢材厂");
        dialog.balanceBox->setValue(300);
    });
    list->btn_AddClick();
    EXPECT_EQ(list->focusedValue("ghs_name").toString(), "钢材厂");
    EXPECT_EQ(value("select gj_name from jxc_ghsxx where ghs_name = '钢材厂'"), "月结");

    // No row is picked here, so OK copies the customer already in focus, the built-in one.
    modals_.onShow("TF_Ghsgl_Copy", [](QDialog& shown) {
        auto& copy = static_cast<TF_Ghsgl_Copy&>(shown);
        copy.btnOK->click();
    });
    list->btn_CopyClick();
    EXPECT_EQ(list->focusedValue("ghs_name").toString(), "普通客户");
    // The name now exists as a supplier, so OK is refused and the exit is clicked to leave. The
    // count of 3 is the built-in supplier, 钢材厂 and the one copy.
    modals_.onShow("TF_Ghsgl_Copy", [](QDialog& shown) {
        auto& copy = static_cast<TF_Ghsgl_Copy&>(shown);
        copy.btnOK->click();
        copy.btnExit->click();
    });
    list->btn_CopyClick();
    EXPECT_EQ(messages_.texts().last(), "供货商已经存在！");
    EXPECT_EQ(count("jxc_ghsxx"), 3);
}

TEST_F(PartnerFormsTest, KeywordsWithPunctuationFindPartnersHoweverTheirTextsWereStored) {
    for (const PartnerSide side : {PartnerSide::Customer, PartnerSide::Supplier}) {
        const bool customer = side == PartnerSide::Customer;
        SCOPED_TRACE(customer ? "customers" : "suppliers");
        const PartnerDescription& d = partnerDescription(side);
        PartnerRecord record;
        record.name = "A&B商行"; // stored A＆B商行
        record.telephone = "0571-8888";
        savePartner(side, record);
        // An import stores the sheet's texts as they stand.
        exec(QString("insert into %1 (%2, %3, %4, ck_sn) values ('100009', 'C&D.店', '0571-9999', '-1')")
                 .arg(d.table, d.code, d.name, d.telephone));
        auto* list = form<PartnerList>(customer ? "TF_Khgl" : "TF_Ghsgl");
        list->runActivation();
        struct Case {
            const char* keyword;
            QStringList names;
        };
        // Letter case and full-width or half-width punctuation make no difference: a&b finds
        // A＆B商行, and C＆D． finds the imported C&D.店. The prefix 0571- meets both telephones, and an
        // empty keyword also brings the built-in partner.
        const Case cases[] = {
            {"0571-8888", {"A＆B商行"}},
            {"0571-", {"A＆B商行", "C&D.店"}},
            {"a&b", {"A＆B商行"}},
            {"C＆D．", {"C&D.店"}},
            {"", {customer ? "普通客户" : "普通供货商", "A＆B商行", "C&D.店"}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.keyword);
            list->tkey->setText(c.keyword);
            list->searchKeys();
            EXPECT_EQ(shownNames(*list), c.names);
        }
        // The search dialog compares its texts the same way.
        modals_.onShow(customer ? "TF_Khgl_Search" : "TF_Ghsgl_Search", [customer](QDialog& shown) {
            auto& search = static_cast<PartnerSearch&>(shown);
            search.textField(customer ? "ttele" : "ghs_tele")->setText("0571-8888");
            search.textField(customer ? "tname" : "ghs_name")->setText("A&B");
            search.btnOKClick();
        });
        list->btn_SearchClick();
        EXPECT_EQ(shownNames(*list), QStringList{"A＆B商行"});
    }
}

TEST_F(PartnerFormsTest, AddingAPunctuatedNameThatExistsAsksTheDuplicateQuestion) {
    auto* list = form<TF_Khgl>("TF_Khgl");
    list->runActivation();
    for (int i = 0; i < 2; ++i) {
        fillNext("TF_Khgl_Add", [](PartnerDialog& dialog) { dialog.nameBox->setText(" A&B商行 "); });
        // Only the second pass meets an existing name, so the answer is queued there; once
        // declined, the dialog is not accepted and fillNext leaves it.
        if (i == 1) messages_.answer(false);
        list->btn_AddClick();
    }
    EXPECT_EQ(messages_.texts().count("客户已经存在，确认重复添加吗？"), 1);
    EXPECT_EQ(count("jxc_khxx", "kh_name = 'A＆B商行'"), 1);
}

} // namespace
