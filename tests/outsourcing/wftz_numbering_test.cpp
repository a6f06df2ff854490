#include "outsourcing/wftz.h"
#include "outsourcingtesting.h"
#include "platform/ui/grid.h"
#include "sales/modidate.h"

#include <QDateEdit>
#include <QTabWidget>

namespace {

using outsourcing_testing::OutsourcingTest;

// A pending adjustment of yesterday is re-dated to today from the pending tab while the same
// clerk's next adjustment has lines under today's first number: the re-dated document takes a
// number of its own, and checking the new one posts its own lines only.
TEST_F(OutsourcingTest, AReDatedPendingAdjustmentTakesNoNumberOfTheOpenEntry) {
    sales::registerSalesForms();
    const QDate today = QDate::currentDate();
    const QString order = saveOrder("10");
    business::systemParams().cs_shdj = "0";
    business::systemParams().cs_djrq = "0";
    outsourcing::TF_Wftz& f = adjustment();
    f.runActivation();
    f.supplierChosen("S", "加工厂");
    ui::selectComboCode(f.comCk, W1);
    f.dateCg->setDate(today.addDays(-1));
    f.dateCgExit();
    pickMaterial("2");
    const QString redated = f.billNo();
    messages_.answer(true);
    f.btnOKClick();
    ASSERT_EQ(text("select wt_status from jxc_wftzd where gl_djh=?", {redated}), "0");

    f.cxTab->setCurrentIndex(0);
    f.supplierChosen("S", "加工厂");
    ui::selectComboCode(f.comCk, W1);
    pickMaterial("3");
    const QString entry = f.billNo();
    ASSERT_EQ(entry.mid(2, 6), today.toString("yyMMdd"));

    f.cxTab->setCurrentIndex(1);
    ASSERT_EQ(f.pendingNumber(), redated);
    modals_.onShow("TF_ModiDate", [today](QDialog& dialog) {
        auto& change = static_cast<sales::TF_ModiDate&>(dialog);
        change.dateCg->setDate(today);
        change.btnSaveClick();
    });
    f.btnModiDateClick();
    const QString moved = text("select gl_djh from jxc_wftzd where wt_status=0");
    EXPECT_EQ(moved.mid(2, 6), today.toString("yyMMdd"));
    EXPECT_NE(moved, entry);
    EXPECT_EQ(rowsOf("select gl_djh, pl_zsl from jxc_wftzdpl order by id"),
              QStringList({moved + "|2", entry + "|3"}));

    business::systemParams().cs_shdj = "1";
    f.cxTab->setCurrentIndex(0);
    messages_.answer(true);
    f.btnOKClick();
    EXPECT_EQ(rowsOf("select gl_djh, wt_status from jxc_wftzd order by id"),
              QStringList({moved + "|0", entry + "|1"}));
    EXPECT_EQ(rowsOf("select gl_djh, gl_sl from jxc_goodslist where gl_flag='wt'"),
              QStringList{entry + "|-3"});
    Q_UNUSED(order)
}

} // namespace
