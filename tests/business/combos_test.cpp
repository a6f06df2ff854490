#include "business/combos.h"
#include "business/texthelpers.h"
#include "platform/db/error.h"
#include "platform/ui/combo.h"
#include "servicestesting.h"

#include <QComboBox>
#include <stdexcept>

using namespace business;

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
    void SetUp() override {
        ServicesTest::SetUp();
        for (const char* table :
             {"jxc_ckxx", "jxc_admin", "jxc_user", "jxc_ghsxx", "jxc_khxx", "jxc_khtype", "jxc_goods",
              "jxc_goodsdw", "jxc_goodstm", "jxc_khbj", "jxc_lsxsd", "jxc_lsxssp", "jxc_zone", "jxc_import"})
            exec(QString("delete from %1").arg(table));
        exec("insert into jxc_ckxx (ck_sn, ck_name, ck_asn, ck_default) values "
             "('100001', '总仓', '100001,', 0), ('100002', '门店', '100001,100002,', 0)");
        exec("insert into jxc_admin (a_sn, a_name, r_sn) values ('100001', 'admin', '100001'), "
             "('100002', 'zhang', '100002'), ('100003', 'li', '100002')");
    }
    QComboBox list;
};

TEST_F(CombosTest, TableFillers) {
    list.addItem("left over");
    fillCxComboAll(&list, "jxc_ckxx", "ck_name", "所有仓库", "id desc", "ck_sn");
    EXPECT_EQ(itemsOf(list), QStringList({"所有仓库=-1", "门店=100002", "总仓=100001"}));

    fillCxComboWhereAll(&list, "jxc_ckxx", "ck_name", "", db::Statement("where ck_sn = ?", {"100001"}), "id",
                        "ck_sn");
    EXPECT_EQ(itemsOf(list), QStringList({"总仓=100001"}));

    fillCxComboWhere(&list, "jxc_ckxx", "ck_name", "新增仓库", db::Statement("where ck_name <> ?", {"总仓"}),
                     "id", "ck_sn");
    EXPECT_EQ(itemsOf(list), QStringList({"门店=100002", "新增仓库=-1"}));
    // No condition: no extra item.
    fillCxComboWhere(&list, "jxc_ckxx", "ck_name", "新增仓库", db::Statement(), "id", "ck_sn");
    EXPECT_EQ(itemsOf(list), QStringList({"总仓=100001", "门店=100002"}));

    fillComboOrdered(&list, "jxc_ckxx", "ck_name", "ck_sn desc", "ck_sn");
    EXPECT_EQ(itemsOf(list), QStringList({"门店=100002", "总仓=100001"}));

    fillCxComboFromTable(&list, "jxc_ckxx", "ck_name", "全部", "1", "id");
    EXPECT_EQ(itemsOf(list), QStringList({"全部", "", "总仓", "门店"}));
    fillComboFromTable(&list, "jxc_ckxx", "ck_name", "全部", "1", "id");
    EXPECT_EQ(itemsOf(list), QStringList({"", "全部", "总仓", "门店"}));
    fillComboFromTable(&list, "jxc_ckxx", "ck_name", "", "0", "");
    EXPECT_EQ(list.count(), 2);
}

TEST_F(CombosTest, NamesAndOrdersAreChecked) {
    EXPECT_THROW(fillCxComboAll(&list, "jxc_ckxx", "ck_name", "", "id; drop table jxc_ckxx", "ck_sn"),
                 db::DbError);
    EXPECT_THROW(fillCxComboAll(&list, "jxc_ckxx", "ck_name", "", "(select 1)", "ck_sn"), db::DbError);
    EXPECT_THROW(fillCxComboAll(&list, "jxc_ckxx", "a_pwd", "", "id", "ck_sn"), db::DbError);
    EXPECT_THROW(fillComboFromTable(&list, "jxc_admin a, jxc_ckxx", "ck_name", "", "", ""), db::DbError);
    EXPECT_THROW(valueExists("jxc_ckxx", "ck_name from jxc_admin --", db::Statement()), db::DbError);
    EXPECT_THROW(fillUserCombo(&list, "u_name", ""), db::DbError);
    EXPECT_EQ(value("select count(*) from jxc_ckxx"), "2");
}

TEST_F(CombosTest, ChosenCodeAndTheIndexError) {
    fillCxComboAll(&list, "jxc_ckxx", "ck_name", "所有仓库", "id", "ck_sn");
    EXPECT_EQ(getCxComboItemCode(&list, 0), "-1");
    EXPECT_EQ(getComboItemCode(&list, 2), "100002");
    EXPECT_THROW(getCxComboItemCode(&list, -1), std::out_of_range);
    EXPECT_THROW(getComboItemCode(&list, 3), std::out_of_range);
}

TEST_F(CombosTest, OperatorsFollowTheWarehouseBinding) {
    struct Case {
        const char* role;
        const char* binding;
        QStringList items;
    };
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
    exec("insert into jxc_user (u_sn, u_name, u_jy, u_cg, u_xs, ck_sn) values "
         "('100001', '甲', 0, 1, 0, '-1'), ('100002', '乙', 0, 0, 1, '100001'), "
         "('100003', '丙', 1, 1, 1, '-1'), ('100004', '丁', 0, 1, 1, '100002')");
    fillUserCombo(&list, "u_cg", "全部");
    EXPECT_EQ(itemsOf(list), QStringList({"全部=-1", "甲=100001", "丁=100004"}));
    fillUserCombo(&list, "", "");
    EXPECT_EQ(itemsOf(list), QStringList({"甲=100001", "乙=100002", "丁=100004"}));

    // zhang (100002) is listed only in warehouse 100002.
    logIn("100002", "zhang", "100002");
    systemParams().cs_shtc = "True";
    fillUserCombo(&list, "", "全部");
    EXPECT_EQ(itemsOf(list), QStringList({"甲=100001", "丁=100004"}));
}

TEST_F(CombosTest, TheCustomersOwnSalesmenComeFirst) {
    exec("insert into jxc_user (u_sn, u_name, u_jy, u_xs, ck_sn) values "
         "('100004', '丁', 0, 1, '-1'), ('100002', '乙', 0, 1, '-1'), ('100003', '丙', 0, 1, '-1'), "
         "('100001', '甲', 0, 0, '-1'), ('100005', '戊', 1, 1, '-1'), ('1000031', '己', 0, 1, '-1')");
    exec("insert into jxc_khxx (kh_sn, kh_name, kh_usn) values ('200001', '客户', '100003,')");
    list.setEditable(true);
    session().dialogCustomerCode = "200001";
    fillSalesmanCombo(&list, "u_name", "u_sn", "新增");
    EXPECT_EQ(itemsOf(list), QStringList({"丙=100003", "乙=100002", "己=1000031", "丁=100004", "新增=-1"}));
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

    exec("insert into jxc_goods (g_sn, dw_name, g_sptm) values ('10000001', '个', '690001')");
    exec("insert into jxc_goodsdw (g_sn, dw_name, g_zhxs, g_sptm) values "
         "('10000001', '盒', 10, '690010'), ('10000001', '箱', 100, '')");
    exec("insert into jxc_goodstm (g_sn, g_sptm) values ('10000002', '690200'), ('10000002', '690201')");
    exec("insert into jxc_goods (g_sn, dw_name, g_sptm) values ('10000002', '个', '')");
    systemParams().cs_fzdw = "False";
    fillGoodsUnitCombo(&list, "10000001");
    EXPECT_EQ(itemsOf(list), QStringList({"个"}));
    EXPECT_EQ(getUnitBarcode("10000001", "盒"), "690001");
    systemParams().cs_fzdw = "True";
    fillGoodsUnitCombo(&list, "10000001");
    EXPECT_EQ(itemsOf(list), QStringList({"个", "盒", "箱"}));
    EXPECT_EQ(getUnitBarcode("10000001", "盒"), "690010");
    EXPECT_EQ(getUnitBarcode("10000001", "箱"), "690001");
    EXPECT_EQ(getUnitBarcode("10000002", "个"), "690200");

    EXPECT_DOUBLE_EQ(getUnitFactor("10000001", "盒"), 10);
    EXPECT_DOUBLE_EQ(getUnitFactor("10000001", "个"), 1);
}

TEST_F(CombosTest, DefaultsForANewDocument) {
    EXPECT_EQ(getDefaultSupplierCode(), "");
    exec("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_default, ghs_forbid) values "
         "('100001', '甲', 0, 1), ('100002', '乙', 1, 1), ('100003', '丙', 0, 0), ('100004', '丁', 1, 0)");
    EXPECT_EQ(getDefaultSupplierCode(), "100004");
    EXPECT_EQ(getDefaultSupplierName(), "丁");
    exec("update jxc_ghsxx set ghs_default = 0");
    EXPECT_EQ(getDefaultSupplierCode(), "100003");
    exec("update jxc_ghsxx set ghs_forbid = 1");
    EXPECT_EQ(getDefaultSupplierCode(), "");

    exec("insert into jxc_khxx (kh_sn, kh_name, kh_default, kh_forbid) values "
         "('100001', '甲', 1, 1), ('100002', '乙', 0, 0), ('100003', '丙', 1, 0)");
    EXPECT_EQ(getDefaultCustomerCode(), "100003");
    EXPECT_EQ(getDefaultCustomerName(), "丙");

    EXPECT_EQ(getDefaultWarehouseCode(), "100001");
    exec("update jxc_ckxx set ck_default = 1 where ck_sn = '100002'");
    EXPECT_EQ(getDefaultWarehouseName(), "门店");

    exec("insert into jxc_user (u_sn, u_name) values ('100002', '乙'), ('100001', '甲')");
    EXPECT_EQ(getDefaultUserName(), "乙");
}

TEST_F(CombosTest, CustomerPriceProposal) {
    exec("insert into jxc_khxx (kh_sn, kt_sn) values ('C1', '1003'), ('C0', '1000'), ('CX', ''), ('C9', "
         "'1009')");
    exec("insert into jxc_goods (g_sn, dw_name, g_sj, g_sj3) values ('G1', '个', 20, 18), ('G2', '个', "
         "12.3449999, 0)");
    exec("insert into jxc_goods (g_sn, dw_name, g_sj, g_sj3) values ('G3', '个', 12.345, NULL), ('G4', '个', "
         "NULL, NULL)");
    systemParams().cs_xsws = 2;
    struct Case {
        const char* name;
        const char* pricing; // cs_xsdj
        const char* customer;
        const char* goods;
        const char* price;
    };
    const std::vector<Case> noHistory = {
        {"level price of type 1003", "0", "C1", "G1", "18"},
        {"type 1000 takes g_sj", "0", "C0", "G1", "20"},
        {"no type counts as 1000", "0", "CX", "G1", "20"},
        {"unknown customer", "0", "nobody", "G1", "20"},
        {"a zero level price is a price", "0", "C1", "G2", "0"},
        {"an empty level price falls back to g_sj", "0", "C1", "G3", "12.35"},
        {"rounding below the half", "0", "C0", "G2", "12.34"},
        {"no price at all", "0", "C0", "G4", "0"},
        {"last price without a sale: level price", "1", "C1", "G1", "18"},
        {"last price without a sale, type 1000", "1", "C0", "G1", "20"},
    };
    for (const Case& c : noHistory) {
        systemParams().cs_xsdj = c.pricing;
        EXPECT_EQ(getCustomerPrice(c.customer, c.goods), c.price) << c.name;
    }

    // Checked sales in the base unit count; pending ones and other units do not.
    exec("insert into jxc_lsxsd (gl_djh, kh_sn, ls_status) values ('XS1', 'C1', 1), ('XS2', 'C1', 0)");
    exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, dw_name) values "
         "('XS1', 'G1', 16.5, '个'), ('XS1', 'G1', 150, '箱'), ('XS2', 'G1', 15, '个')");
    systemParams().cs_xsdj = "1";
    EXPECT_EQ(getCustomerPrice("C1", "G1"), "16.5");
    systemParams().cs_xsdj = "0";
    EXPECT_EQ(getCustomerPrice("C1", "G1"), "18");

    // The latest quotation comes before everything.
    exec("insert into jxc_khbj (kh_sn, g_sn, kb_bj) values ('C1', 'G1', 17), ('C1', 'G1', 17.255)");
    EXPECT_EQ(getCustomerPrice("C1", "G1"), "17.26");

    // A type whose fourth character names no price column.
    EXPECT_THROW(getCustomerPrice("C9", "G1"), db::DbError);
    EXPECT_EQ(getCustomerType("C9"), "1009");
    EXPECT_EQ(getCustomerType("CX"), "1000");
}

TEST_F(CombosTest, SmallLookUpsAndCounters) {
    exec("insert into jxc_import (i_fieldid, i_fieldname, i_tablename) values ('F3', '商品名称', "
         "'jxc_goods')");
    EXPECT_EQ(getImportFieldId("商品名称", "jxc_goods"), "F3");
    EXPECT_EQ(getImportFieldId("商品名称", "jxc_khxx"), "");

    EXPECT_FALSE(valueExists("jxc_ckxx", "ck_note", db::Statement()));
    exec("update jxc_ckxx set ck_note = 'x' where ck_sn = '100002'");
    EXPECT_FALSE(valueExists("jxc_ckxx", "ck_note", db::Statement("where ck_sn = ?", {"100001"})));
    EXPECT_TRUE(valueExists("jxc_ckxx", "ck_note", db::Statement("where ck_sn = ?", {"100002"})));

    exec("insert into jxc_user (u_sn, u_cgpl, u_xspl) values ('100001', 2, NULL)");
    incUserPurchaseCount("100001");
    incUserSalesCount("100001");
    incUserSalesCount("100001");
    EXPECT_EQ(value("select u_cgpl || '/' || u_xspl from jxc_user"), "3/2");
}

TEST_F(CombosTest, EnsureZoneAddsAMissingRegionOnce) {
    exec("insert into jxc_zone (z_sn, z_name) values ('100001', '华东')");
    ensureZone("华东");
    ensureZone("");
    EXPECT_EQ(value("select count(*) from jxc_zone"), "1");
    ensureZone("华南");
    ensureZone("华南");
    EXPECT_EQ(value("select z_sn || '/' || z_jm || '/' || z_default from jxc_zone where z_name = '华南'"),
              "100002/HN/0");
    EXPECT_EQ(value("select count(*) from jxc_zone"), "2");
}

TEST_F(CombosTest, SupplierAndCustomerLists) {
    exec("insert into jxc_ghsxx (ghs_sn, ghs_forbid, ck_sn) values "
         "('100001', 0, '-1'), ('100002', 0, '100001'), ('100003', 1, '-1'), ('100004', 0, '100002')");
    exec("insert into jxc_khtype (kt_sn, kt_name) values ('1001', '批发')");
    exec("insert into jxc_khxx (kh_sn, kh_forbid, ck_sn, kt_sn) values "
         "('100001', 0, '100001', '1001'), ('100002', 0, '100002', ''), ('100003', 1, '-1', '')");
    const auto codes = [this](const char* name, const char* column) {
        db::Query& q = dataModule_->query(name);
        QStringList result;
        for (q.first(); !q.eof(); q.next())
            result << q.text(column);
        return result;
    };
    openSupplierQuery();
    EXPECT_EQ(codes("Q_Ghsxx", "ghs_sn"), QStringList({"100001", "100002", "100004"}));
    openCustomerQuery();
    EXPECT_EQ(codes("Q_Khxx", "kh_sn"), QStringList({"100001", "100002"}));

    openCustomerList();
    EXPECT_EQ(codes("Q_Khxx", "kh_sn"), QStringList({"100001", "100002"}));
    EXPECT_EQ(codes("Q_Khxx", "ktname"), QStringList({"批发", ""}));

    logIn("100002", "zhang", "100002");
    systemParams().cs_shtc = "True";
    openSupplierList();
    EXPECT_EQ(codes("Q_Ghsxx", "ghs_sn"), QStringList({"100001", "100004"}));
    openCustomerList();
    EXPECT_EQ(codes("Q_Khxx", "kh_sn"), QStringList({"100002"}));
}

} // namespace
