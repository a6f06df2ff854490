/*
 * Checks how a picked employee reaches the handler box of the calling form. A caller tag decides
 * which employees fill the box, and the picked one is selected only if he is among them. The first
 * fixture calls the refill function directly on a box of its own; the second drives the picker
 * form, which finds that box through the registry of caller boxes.
 */
#include "masterdata/handlerpicker.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "masterdata/masterdataforms.h"
#include "masterdata/user2.h"
#include "masterdatatesting.h"
#include "platform/ui/callerboxes.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"

#include <QLineEdit>
#include <QPushButton>

#include <QComboBox>

namespace {

using testing_support::MasterDataTest;

class HandlerPickerTest : public MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        // Removes the seeded employees, so the box and the list contain only the four added here.
        connection().exec(db::Statement("delete from jxc_user", {}));
        // name, purchasing, stock, sales
        addEmployee("200001", "采购张", 1, 0, 0);
        addEmployee("200002", "仓管李", 0, 1, 0);
        addEmployee("200003", "销售王", 0, 0, 1);
        addEmployee("200004", "销售赵", 0, 0, 1);
    }
    // The three flags say which area an employee handles; all of them start enabled.
    void addEmployee(const QString& code, const QString& name, int purchasing, int stock, int sales) {
        connection().exec(db::Statement("insert into jxc_user (u_sn, u_name, u_jy, u_cg, u_kc, u_xs, ck_sn) "
                                        "values (?, ?, 0, ?, ?, ?, '-1')",
                                        {code, name, purchasing, stock, sales}));
    }
    QComboBox box_;
};

TEST_F(HandlerPickerTest, TheBoxIsRefilledWithTheCallersAreaAndThePickedEmployeeSelectedWhenInIt) {
    struct Case {
        QString tag;
        QString picked;
        QString selected; // empty: no selection
    };
    // One employee is picked under different tags: 采购张 is selected for jh and wftz but not for
    // spck. The box is reused, so a selection left from the previous case would show up where none
    // is expected.
    const std::vector<Case> cases = {
        {"jh", "采购张", "采购张"},   {"jh", "仓管李", ""},       {"kcdb", "仓管李", "仓管李"},
        {"wftz", "采购张", "采购张"}, {"xs", "销售赵", "销售赵"}, {"spck", "采购张", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.tag + " " + c.picked).toStdString());
        ASSERT_TRUE(masterdata::refillHandlerBox(&box_, c.tag, c.picked));
        EXPECT_EQ(box_.currentText(), c.selected);
        // An empty text could also come from a blank entry, so the index is checked as well.
        EXPECT_EQ(box_.currentIndex() < 0, c.selected.isEmpty());
    }
}

TEST_F(HandlerPickerTest, BoundSalesmenPutTheCustomersOwnFirstWhoeverWasPicked) {
    // Switches on the binding of salesmen to customers; the customer is then taken from the
    // session.
    business::systemParams().cs_xsyh = "1";
    connection().exec(
        db::Statement("insert into jxc_khxx (kh_sn, kh_name, kh_usn) values ('K1', '客户', '200004,')", {}));
    business::session().dialogCustomerCode = "K1";
    ASSERT_TRUE(masterdata::refillHandlerBox(&box_, "xs", "销售王"));
    // 200004 is bound to K1, so 销售赵 is selected although 销售王 was picked and also handles sales.
    EXPECT_EQ(box_.currentText(), "销售赵");
}

TEST_F(HandlerPickerTest, AnUnknownTagWritesNothing) {
    box_.addItem("原有");
    EXPECT_FALSE(masterdata::refillHandlerBox(&box_, "", "采购张"));
    // The tag must match as a whole; kcdb with one more letter is unknown.
    EXPECT_FALSE(masterdata::refillHandlerBox(&box_, "kcdbx", "采购张"));
    EXPECT_EQ(box_.count(), 1);
}

class HandlerPickerFormTest : public HandlerPickerTest {
protected:
    void SetUp() override {
        HandlerPickerTest::SetUp();
        masterdata::registerMasterDataForms();
        // Only jh gets a box. The tag kcdb stays without one, which the last part of the
        // confirming test needs.
        ui::registerCallerBox("jh", ui::CallerBox::Handler, &box_);
        picker_ = ui::FormRegistry::instance().formAs<masterdata::TF_User2>("TF_User2");
    }
    void TearDown() override {
        // The registry keeps the form, so picker_ must not be used after this call. It comes
        // before the base teardown, while the database the form works on is still set up.
        ui::FormRegistry::instance().forgetForms();
        HandlerPickerTest::TearDown();
    }
    // The caller tag is set through a named scope object, which has to live until the click has
    // read it.
    void confirmFrom(const QString& tag) {
        business::DialogScope scope{{&business::Session::pickerCaller, tag}};
        picker_->btnOKClick();
    }
    masterdata::TF_User2* picker_ = nullptr;
};

TEST_F(HandlerPickerFormTest, TheListLeavesOutDisabledEmployeesAndTheKeywordFindsTheQuickCodeToo) {
    exec("update jxc_user set u_jy = 1 where u_sn = '200004'");
    exec("update jxc_user set u_jm = 'CGZ', u_tele = '5551234' where u_sn = '200001'");
    picker_->runActivation();
    EXPECT_EQ(picker_->cxGridView->shownRowCount(), 3);
    EXPECT_EQ(picker_->cxGridView->footerText("u_name"), "合计人数：3");

    struct Case {
        QString keyword;
        int rows;
    };
    // Lower-case cgz finds the quick code CGZ, and 5551 finds part of the telephone number. 销售
    // gives one row and not two, because 销售赵 is disabled, and an empty keyword restores the three
    // enabled employees.
    for (const Case& c :
         std::vector<Case>{{"cgz", 1}, {"5551", 1}, {"销售", 1}, {"仓管", 1}, {"", 3}, {"无此人", 0}}) {
        SCOPED_TRACE(c.keyword.toStdString());
        picker_->tkey->setText(c.keyword);
        EXPECT_EQ(picker_->cxGridView->shownRowCount(), c.rows);
    }
}

TEST_F(HandlerPickerFormTest, ConfirmingSelectsThePickedEmployeeInTheCallersBoxOnlyWhenHeHandlesItsArea) {
    picker_->runActivation();
    ASSERT_TRUE(picker_->refocus("u_sn", "200001"));
    confirmFrom("jh");
    EXPECT_EQ(box_.currentText(), "采购张");

    picker_->runActivation();
    ASSERT_TRUE(picker_->refocus("u_sn", "200003"));
    confirmFrom("jh");
    // 销售王 does not handle purchasing: the box is refilled, so it has entries, but none is
    // selected.
    EXPECT_EQ(box_.currentIndex(), -1);
    EXPECT_GT(box_.count(), 0);

    // No tag, or a tag with no handler box, writes nothing.
    box_.clear();
    picker_->runActivation();
    confirmFrom("");
    // The refill function knows this tag, but no box is registered for it, so the click must not
    // fall back to the one for jh.
    confirmFrom("kcdb");
    EXPECT_EQ(box_.count(), 0);
}

TEST_F(HandlerPickerFormTest, WithoutTheEmployeeRightAddAndModifyAreHiddenAndTheirKeysDoNothing) {
    // A rights string of 60 zeros grants nothing, so the employee right is missing too.
    exec("insert into jxc_role (r_sn, r_name, qtcz) values ('100002', '录入员', ?)", {QString(60, '0')});
    logIn("100002", "clerk", "100002");
    picker_->runActivation();
    EXPECT_TRUE(picker_->btnAdd->isHidden());
    EXPECT_TRUE(picker_->btnModi->isHidden());
    // Calls the handlers directly, as a shortcut key could reach them despite the hidden buttons.
    // They must do nothing, without even a message.
    picker_->btnAddClick();
    picker_->btnModiClick();
    EXPECT_TRUE(modals_.shown().isEmpty());
    EXPECT_TRUE(messages_.texts().isEmpty());

    logIn("100001", "admin", "100001");
    // The buttons are set on activation, so the new login shows only after the form is activated
    // again.
    picker_->runActivation();
    EXPECT_FALSE(picker_->btnAdd->isHidden());
}

} // namespace
