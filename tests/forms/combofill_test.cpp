/*
 * Checks the functions that fill combo boxes from tables and read back the code behind an item.
 * Most fillers differ in where the extra item goes, whether a blank one is added and which rows
 * the logged-in operator may see, so nearly every test compares the whole list in order. The extra
 * item carries the code -1 wherever the list has codes. Session and system parameters are global
 * inputs: a test sets them first and then fills the same list again.
 */
#include "business/combos.h"
#include "forms/combofill.h"
#include "platform/db/error.h"
#include "platform/ui/combo.h"
#include "support/servicestesting.h"

#include <QComboBox>
#include <stdexcept>

using namespace business;
using namespace forms;

namespace {

// Each item as "text=code" ("text" alone for an item without a code).
QStringList itemsOf(const QComboBox& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i) {
        const QString code = ui::comboCodeAt(&list, i);
        items << (code.isEmpty() ? list.itemText(i) : list.itemText(i) + "=" + code);
    }
    return items;
}

class CombosTest : public testing_support::ServicesTest {
protected:
    // The base fixture's rows are deleted so that the tests can expect exact lists; what a test
    // needs beyond warehouses and operators it inserts itself.
    void SetUp() override {
        ServicesTest::SetUp();
        for (const char* table :
             {"jxc_ckxx", "jxc_admin", "jxc_user", "jxc_ghsxx", "jxc_khxx", "jxc_khtype", "jxc_goods",
              "jxc_goodsdw", "jxc_goodstm", "jxc_khbj", "jxc_lsxsd", "jxc_lsxssp", "jxc_zone", "jxc_import"})
            exec(QString("delete from %1").arg(table));
        // ck_asn holds the operators of a warehouse as codes that each end in a comma: 100001
        // belongs to both warehouses, 100002 to the second alone.
        exec("insert into jxc_ckxx (ck_sn, ck_name, ck_asn, ck_default) values "
             "('100001', '总仓', '100001,', 0), ('100002', '门店', '100001,100002,', 0)");
        exec("insert into jxc_admin (a_sn, a_name, r_sn) values ('100001', 'admin', '100001'), "
             "('100002', 'zhang', '100002'), ('100003', 'li', '100002')");
    }
    QComboBox list;
};

TEST_F(CombosTest, TableFillers) {
    // An item from before must be gone after the fill, since the fillers replace the list instead
    // of adding to it.
    list.addItem("left over");
    fillCxComboAll(&list, "jxc_ckxx", "ck_name", "所有仓库", "id desc", "ck_sn");
    EXPECT_EQ(itemsOf(list), QStringList({"所有仓库=-1", "门店=100002", "总仓=100001"}));

    // An empty caption leaves out the extra item, whatever the condition.
    fillCxComboWhereAll(&list, "jxc_ckxx", "ck_name", "", db::Statement("where ck_sn = ?", {"100001"}), "id",
                        "ck_sn");
    EXPECT_EQ(itemsOf(list), QStringList({"总仓=100001"}));

    // With a condition, this variant puts the extra item last; the All variant above puts it
    // first.
    fillCxComboWhere(&list, "jxc_ckxx", "ck_name", "新增仓库", db::Statement("where ck_name <> ?", {"总仓"}),
                     "id", "ck_sn");
    EXPECT_EQ(itemsOf(list), QStringList({"门店=100002", "新增仓库=-1"}));
    // No condition: no extra item.
    fillCxComboWhere(&list, "jxc_ckxx", "ck_name", "新增仓库", db::Statement(), "id", "ck_sn");
    EXPECT_EQ(itemsOf(list), QStringList({"总仓=100001", "门店=100002"}));

    fillComboOrdered(&list, "jxc_ckxx", "ck_name", "ck_sn desc", "ck_sn");
    EXPECT_EQ(itemsOf(list), QStringList({"门店=100002", "总仓=100001"}));

    // The "1" asks for a blank item. This filler places it after the caption item, while
    // fillComboFromTable places it before.
    fillCxComboFromTable(&list, "jxc_ckxx", "ck_name", "全部", "1", "id");
    EXPECT_EQ(itemsOf(list), QStringList({"全部", "", "总仓", "门店"}));
    fillComboFromTable(&list, "jxc_ckxx", "ck_name", "全部", "1", "id");
    EXPECT_EQ(itemsOf(list), QStringList({"", "全部", "总仓", "门店"}));
    fillComboFromTable(&list, "jxc_ckxx", "ck_name", "", "0", "");
    EXPECT_EQ(list.count(), 2);
}

TEST_F(CombosTest, NamesAndOrdersAreChecked) {
    // Table, column and order names cannot be bound as values, so a name that is not a plain known
    // one must raise an error before any statement runs.
    EXPECT_THROW(fillCxComboAll(&list, "jxc_ckxx", "ck_name", "", "id; drop table jxc_ckxx", "ck_sn"),
                 db::DbError);
    EXPECT_THROW(fillCxComboAll(&list, "jxc_ckxx", "ck_name", "", "(select 1)", "ck_sn"), db::DbError);
    EXPECT_THROW(fillCxComboAll(&list, "jxc_ckxx", "a_pwd", "", "id", "ck_sn"), db::DbError);
    EXPECT_THROW(fillComboFromTable(&list, "jxc_admin a, jxc_ckxx", "ck_name", "", "", ""), db::DbError);
    // u_name is a column of the employees but not one of the role columns, such as u_cg, that may
    // filter them.
    EXPECT_THROW(fillUserCombo(&list, "u_name", ""), db::DbError);
    EXPECT_EQ(value("select count(*) from jxc_ckxx"), "2");
}

TEST_F(CombosTest, ChosenCodeAndTheIndexError) {
    fillCxComboAll(&list, "jxc_ckxx", "ck_name", "所有仓库", "id", "ck_sn");
    EXPECT_EQ(getCxComboItemCode(&list, 0), "-1");
    EXPECT_EQ(getComboItemCode(&list, 2), "100002");
    // The list has the three items 0 to 2, so -1 and 3 lie just outside it at either end.
    EXPECT_THROW(getCxComboItemCode(&list, -1), std::out_of_range);
    EXPECT_THROW(getComboItemCode(&list, 3), std::out_of_range);
}

TEST_F(CombosTest, OperatorsFollowTheWarehouseBinding) {
    struct Case {
        const char* role;
        const char* binding;
        QStringList items;
    };
    // Role 100001 gets everyone and the all-item even with the binding on. Another role gets
    // itself alone with the binding on, and everyone but no all-item with it off.
    const Case cases[] = {
        {"100001", "True", {"所有操作员=-1", "admin=100001", "zhang=100002", "li=100003"}},
        {"100002", "True", {"zhang=100002"}},
        {"100002", "False", {"admin=100001", "zhang=100002", "li=100003"}},
    };
    for (const Case& c : cases) {
        logIn("100002", "zhang", c.role);
        systemParams().cs_shtc = c.binding;
        fillAdminCombo(&list, "所有操作员");
        EXPECT_EQ(itemsOf(list), c.items) << c.role << c.binding;
    }
}

TEST_F(CombosTest, EmployeesFollowRoleColumnAndWarehouses) {
    // 丙 has u_jy set and is missing from every list, even for a role it holds. A ck_sn of -1 ties
    // an employee to no single warehouse.
    exec("insert into jxc_user (u_sn, u_name, u_jy, u_cg, u_xs, ck_sn) values "
         "('100001', '甲', 0, 1, 0, '-1'), ('100002', '乙', 0, 0, 1, '100001'), "
         "('100003', '丙', 1, 1, 1, '-1'), ('100004', '丁', 0, 1, 1, '100002')");
    fillUserCombo(&list, "u_cg", "全部");
    EXPECT_EQ(itemsOf(list), QStringList({"全部=-1", "甲=100001", "丁=100004"}));
    // An empty role column means no filter by role, so 乙 appears here.
    fillUserCombo(&list, "", "");
    EXPECT_EQ(itemsOf(list), QStringList({"甲=100001", "乙=100002", "丁=100004"}));

    // zhang (100002) is listed only in warehouse 100002.
    logIn("100002", "zhang", "100002");
    systemParams().cs_shtc = "True";
    fillUserCombo(&list, "", "全部");
    EXPECT_EQ(itemsOf(list), QStringList({"甲=100001", "丁=100004"}));
}

TEST_F(CombosTest, TheCustomersOwnSalesmenComeFirst) {
    // 1000031 begins with the code of the customer's salesman 100003; matched by prefix, it would
    // wrongly move to the front. The codes sort as text, so 1000031 comes before 100004.
    exec("insert into jxc_user (u_sn, u_name, u_jy, u_xs, ck_sn) values "
         "('100004', '丁', 0, 1, '-1'), ('100002', '乙', 0, 1, '-1'), ('100003', '丙', 0, 1, '-1'), "
         "('100001', '甲', 0, 0, '-1'), ('100005', '戊', 1, 1, '-1'), ('1000031', '己', 0, 1, '-1')");
    exec("insert into jxc_khxx (kh_sn, kh_name, kh_usn) values ('200001', '客户', '100003,')");
    list.setEditable(true);
    session().dialogCustomerCode = "200001";
    fillSalesmanCombo(&list, "u_name", "u_sn", "新增");
    EXPECT_EQ(itemsOf(list), QStringList({"丙=100003", "乙=100002", "己=1000031", "丁=100004", "新增=-1"}));
    // Nothing is preselected; in an editable box the text is separate from the index, so both are
    // checked.
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_TRUE(list.currentText().isEmpty());

    session().dialogCustomerCode.clear();
    fillSalesmanCombo(&list, "u_name", "u_sn", "");
    EXPECT_EQ(itemsOf(list), QStringList({"乙=100002", "丙=100003", "己=1000031", "丁=100004"}));
}

TEST_F(CombosTest, SettleModesAndUnits) {
    fillSettleModeCombo(&list, "cg");
    EXPECT_EQ(itemsOf(list), QStringList({"按实付款结算=1", "余款记入应付帐=2"}));
    fillSettleModeCombo(&list, "xs");
    EXPECT_EQ(itemsOf(list), QStringList({"按实付款结算=1", "余款记入应收帐=2"}));

    // The goods has the base unit 个 and two further units: 盒 with its own barcode and 箱 without
    // one.
    exec("insert into jxc_goods (g_sn, dw_name, g_sptm) values ('10000001', '个', '690001')");
    exec("insert into jxc_goodsdw (g_sn, dw_name, g_zhxs, g_sptm) values "
         "('10000001', '盒', 10, '690010'), ('10000001', '箱', 100, '')");
    exec("insert into jxc_goodstm (g_sn, g_sptm) values ('10000002', '690200'), ('10000002', '690201')");
    exec("insert into jxc_goods (g_sn, dw_name, g_sptm) values ('10000002', '个', '')");
    systemParams().cs_fzdw = "False";
    fillGoodsUnitCombo(&list, "10000001");
    EXPECT_EQ(itemsOf(list), QStringList({"个"}));
    // With the switch off the further units do not count, so even 盒 answers with the barcode of
    // the goods.
    EXPECT_EQ(getUnitBarcode("10000001", "盒"), "690001");
    systemParams().cs_fzdw = "True";
    fillGoodsUnitCombo(&list, "10000001");
    EXPECT_EQ(itemsOf(list), QStringList({"个", "盒", "箱"}));
    EXPECT_EQ(getUnitBarcode("10000001", "盒"), "690010");
    // A unit without a barcode falls back to that of the goods.
    EXPECT_EQ(getUnitBarcode("10000001", "箱"), "690001");
    // This goods has no barcode in its own row, so the first of its additional ones is taken.
    EXPECT_EQ(getUnitBarcode("10000002", "个"), "690200");

    EXPECT_DOUBLE_EQ(getUnitFactor("10000001", "盒"), 10);
    // The base unit has no row among the further units and counts as 1.
    EXPECT_DOUBLE_EQ(getUnitFactor("10000001", "个"), 1);
}

} // namespace
