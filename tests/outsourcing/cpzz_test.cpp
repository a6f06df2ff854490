/*
 * Tests the order tracking form against a small set of hand-inserted documents. The fixture writes
 * rows straight into the tables, so dates, quantities and statuses are fixed, and the documents
 * are tied together only by order numbers and source document numbers. Each test opens the form at
 * a fixed date, drives it through its own methods and compares the query results as joined text.
 * The expected lists are sensitive to row order as well as content.
 */
#include "outsourcing/cpzz.h"
#include "outsourcing/outsourcingforms.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "support/servicestesting.h"

#include <QLabel>
#include <QLineEdit>

namespace {

using namespace outsourcing;

// Gives one string per record, the fields joined by "|" in the order asked for, such as
// "XS25031010001|M1". An empty result gives an empty list.
QStringList rows(const db::ResultSet& data, const QStringList& fields) {
    QStringList all;
    for (int r = 0; r < data.recordCount(); ++r) {
        QStringList texts;
        for (const QString& field : fields)
            texts << data.textAt(r, data.columnIndex(field));
        all << texts.join("|");
    }
    return all;
}

// Sale F carries order M1 for goods G; a processing order, an outsourced order with its receipt
// and an issue note serve it. Sale E has no order number.
class TrackingTest : public testing_support::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        registerOutsourcingForms();
        business::systemParams().canSeeSalePrice = true;
        exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name) values ('G', '机箱', 'jx', '台', "
             "'A1')");
        sale("XS25031010001", "M1", "2025-03-10", 1, 501);
        sale("XS25031110001", "", "2025-03-11", 1, 502);
        sale("XS25031210001", "M1", "2025-03-12", 0, 503); // pending: not followed
        exec("insert into jxc_scjgd (gl_djh, ck_sn, de_sn, jg_scrq, jg_status, u_sn, a_name) values "
             "('JG25031510001', '100001', '100002', '2025-03-15', 0, '100001', 'admin')");
        exec("insert into jxc_scjgdlb (gl_djh, g_sn, jg_sl, jg_zzdh) values ('JG25031510001', 'G', 3, 'M1')");
        // A processing line of no order is no one's.
        exec("insert into jxc_scjgdlb (gl_djh, g_sn, jg_sl, jg_zzdh) values ('JG25031510001', 'G', 9, '')");
        exec("insert into jxc_jgrkd (gl_djh, de_sn, ck_sn, sc_rq, sc_status, u_sn) values ('JR25031810001', "
             "'100002', '100001', '2025-03-18', 0, '100001')");
        // The receipt carries no order number of its own: gl_djh2 names the processing order,
        // whose line holds M1, so tracking reaches it in two steps.
        exec("insert into jxc_jgrksp (gl_djh, g_sn, sc_sl, gl_djh2) values ('JR25031810001', 'G', 1, "
             "'JG25031510001')");
        exec("insert into jxc_wfjgd (gl_djh, g_sn, ghs_sn, de_sn, ck_sn, wf_fdrq, wf_sl, wf_status, wf_zzdh, "
             "u_sn) values ('WF25031610001', 'G', '100001', '100002', '100001', '2025-03-16', 2, 1, 'M1', "
             "'100001')");
        exec("insert into jxc_wfshd (gl_djh, g_sn, ck_sn, ws_shrq, ws_sl, ws_status, u_sn, gl_djh2) values "
             "('WS25032010001', 'G', '100001', '2025-03-20', 2, 0, '100001', 'WF25031610001')");
        exec("insert into jxc_ckd (gl_djh, ck_rq, ck_sn, kh_sn, u_sn, ck_status) values ('CK25032110001', "
             "'2025-03-21', '100001', '100001', '100001', 1)");
        // The issue line points back to the sale by its number and by 501, the line id that sale()
        // stored in id2.
        exec("insert into jxc_cksp (gl_djh, g_sn, ck_sl, gl_djh2, id2) values ('CK25032110001', 'G', 5, "
             "'XS25031010001', 501)");
    }
    void TearDown() override {
        // The registry is shared between tests, so its forms are dropped here, before the base
        // fixture is torn down.
        ui::FormRegistry::instance().forgetForms();
        ServicesTest::TearDown();
    }
    // Writes a sale with one line of 5 G at 20, total 100. The order number may be empty, and
    // lineId must differ between sales for an issue line to name its source.
    void sale(const QString& number, const QString& order, const QString& date, int status, int lineId) {
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_status, "
             "ls_fdmc, "
             "a_name) values (?, '100001', '100001', ?, 100, 100, '100001', ?, ?, 'admin')",
             {number, date, status, order});
        exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_dj, ls_je, ls_zje, id2, t_zp) values (?, 'G', "
             "5, "
             "20, 100, 100, ?, '')",
             {number, lineId});
    }
    TF_Cpzz* open() {
        auto* form = ui::FormRegistry::instance().formAs<TF_Cpzz>("TF_Cpzz");
        // Today is fixed before activation so that the default period does not depend on the
        // clock: 31 March 2025 gives a period starting on 1 February.
        form->setToday(QDate(2025, 3, 31));
        form->runActivation();
        return form;
    }
};

TEST_F(TrackingTest, TheOrdersTabListsCheckedSalesWithAnOrderNumberAndTheirLines) {
    TF_Cpzz* form = open();
    EXPECT_EQ(form->periodBegin(TF_Cpzz::ordersView), QDate(2025, 2, 1));
    // Of the three sales, the second drops out for its blank order number and the third for status
    // 0, although it also carries M1.
    EXPECT_EQ(rows(form->view(TF_Cpzz::ordersView).query->data(), {"gl_djh", "ls_fdmc"}),
              QStringList{"XS25031010001|M1"});
    EXPECT_EQ(rows(form->view(TF_Cpzz::ordersView).lowerQuery->data(), {"g_sn", "g_name", "ls_sl"}),
              QStringList{"G|机箱|5"});
    EXPECT_TRUE(form->view(TF_Cpzz::ordersView).lowerCaption->text().startsWith("单据的详细信息："));
}

TEST_F(TrackingTest, TheDetailOfAnOrderFollowsEveryDocumentServingItInKindOrder) {
    TF_Cpzz* form = open();
    // No row is picked first: the only listed sale is current, and its order number becomes the
    // search key.
    form->btn_CkmxClick();
    ASSERT_EQ(form->currentView(), TF_Cpzz::trackingView);
    EXPECT_EQ(form->tkey2->text(), "M1");
    // The order is by kind, not date: the receipt of 18 March stands before the outsourced order
    // of 16 March. The processing quantity is 3, without the 9 of the line that has no order.
    EXPECT_EQ(rows(form->view(TF_Cpzz::trackingView).query->data(), {"gl_djh", "djlx", "zt", "ls_sl"}),
              (QStringList{"XS25031010001|商品销售|已排单|5", "JG25031510001|产品加工|待加工|3",
                           "JR25031810001|产品入库|待入库|1", "WF25031610001|外发加工|已外发|2",
                           "WS25032010001|外发收货|待收货|2", "CK25032110001|商品出库|已出库|5"}));

    // A checked processing order is done; a sale without an order number is followed by its own
    // number only, and nothing else meets it.
    exec("update jxc_scjgd set jg_status=1");
    form->tkey2->setText("XS25031110001");
    form->search(TF_Cpzz::trackingView);
    // This sale and the 9-unit processing line both have a blank order number; matching blanks
    // with each other would add a processing row here.
    EXPECT_EQ(rows(form->view(TF_Cpzz::trackingView).query->data(), {"gl_djh", "djlx"}),
              QStringList{"XS25031110001|商品销售"});
    form->tkey2->setText("M1");
    form->search(TF_Cpzz::trackingView);
    // Row 1 is the processing order, second in kind order. Its new status shows once M1 is
    // searched again.
    EXPECT_EQ(rows(form->view(TF_Cpzz::trackingView).query->data(), {"zt"}).at(1), "已加工");

    // The period is the sales document's, also for its later documents.
    form->setPeriod(TF_Cpzz::trackingView, QDate(2025, 3, 11), QDate(2025, 3, 31));
    form->search(TF_Cpzz::trackingView);
    // The sale of 10 March falls just before the period, so its documents of 15 to 21 March vanish
    // with it despite lying inside.
    EXPECT_EQ(form->view(TF_Cpzz::trackingView).query->data().recordCount(), 0);
}

} // namespace
