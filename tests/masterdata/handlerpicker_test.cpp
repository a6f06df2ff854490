#include "masterdata/handlerpicker.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "masterdatatesting.h"

#include <QComboBox>

namespace {

using testing_support::MasterDataTest;

class HandlerPickerTest : public MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        connection().exec(db::Statement("delete from jxc_user", {}));
        // name, purchasing, stock, sales
        addEmployee("200001", "采购张", 1, 0, 0);
        addEmployee("200002", "仓管李", 0, 1, 0);
        addEmployee("200003", "销售王", 0, 0, 1);
        addEmployee("200004", "销售赵", 0, 0, 1);
    }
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
    const std::vector<Case> cases = {
        {"jh", "采购张", "采购张"},   {"jh", "仓管李", ""},       {"kcdb", "仓管李", "仓管李"},
        {"wftz", "采购张", "采购张"}, {"xs", "销售赵", "销售赵"}, {"spck", "采购张", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.tag + " " + c.picked).toStdString());
        ASSERT_TRUE(masterdata::refillHandlerBox(&box_, c.tag, c.picked));
        EXPECT_EQ(box_.currentText(), c.selected);
        EXPECT_EQ(box_.currentIndex() < 0, c.selected.isEmpty());
    }
}

TEST_F(HandlerPickerTest, BoundSalesmenPutTheCustomersOwnFirstWhoeverWasPicked) {
    business::systemParams().cs_xsyh = "1";
    connection().exec(
        db::Statement("insert into jxc_khxx (kh_sn, kh_name, kh_usn) values ('K1', '客户', '200004,')", {}));
    business::session().dialogCustomerCode = "K1";
    ASSERT_TRUE(masterdata::refillHandlerBox(&box_, "xs", "销售王"));
    EXPECT_EQ(box_.currentText(), "销售赵");
}

TEST_F(HandlerPickerTest, AnUnknownTagWritesNothing) {
    box_.addItem("原有");
    EXPECT_FALSE(masterdata::refillHandlerBox(&box_, "", "采购张"));
    EXPECT_FALSE(masterdata::refillHandlerBox(&box_, "kcdbx", "采购张"));
    EXPECT_EQ(box_.count(), 1);
}

} // namespace
