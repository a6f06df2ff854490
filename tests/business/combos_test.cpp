/*
 * Checks the look-ups that propose values for a new document, the price offered to a customer,
 * small counters, zone creation and the partner lists. The fixture empties the tables concerned
 * and adds two warehouses and three operators, so expected values follow from rows visible in the
 * tests. Some results also depend on shared state set in a test body: systemParams() steers
 * pricing, rounding and list filtering, and logIn() sets the operator. The list functions are
 * checked through the named queries of the data module that they open.
 */
#include "business/combos.h"
#include "business/texthelpers.h"
#include "platform/db/error.h"
#include "support/servicestesting.h"

#include <stdexcept>

using namespace business;

namespace {

class CombosTest : public testing_support::ServicesTest {
protected:
    // The base set-up must come first, because the deletes and inserts need its database. Emptying
    // the tables matters for the default look-ups and the row counts, which a leftover row would
    // change.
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
};

TEST_F(CombosTest, DefaultsForANewDocument) {
    EXPECT_EQ(getDefaultSupplierCode(), "");
    exec("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_default, ghs_forbid) values "
         "('100001', '甲', 0, 1), ('100002', '乙', 1, 1), ('100003', '丙', 0, 0), ('100004', '丁', 1, 0)");
    // Being forbidden outranks being the default: 100002 is flagged but forbidden, so the flagged
    // and allowed 100004 wins, even over the allowed 100003 that precedes it.
    EXPECT_EQ(getDefaultSupplierCode(), "100004");
    EXPECT_EQ(getDefaultSupplierName(), "丁");
    exec("update jxc_ghsxx set ghs_default = 0");
    // With no flag left, the first supplier that is not forbidden is taken, so 100003 comes before
    // 100004.
    EXPECT_EQ(getDefaultSupplierCode(), "100003");
    exec("update jxc_ghsxx set ghs_forbid = 1");
    EXPECT_EQ(getDefaultSupplierCode(), "");

    exec("insert into jxc_khxx (kh_sn, kh_name, kh_default, kh_forbid) values "
         "('100001', '甲', 1, 1), ('100002', '乙', 0, 0), ('100003', '丙', 1, 0)");
    EXPECT_EQ(getDefaultCustomerCode(), "100003");
    EXPECT_EQ(getDefaultCustomerName(), "丙");

    // Neither warehouse is flagged at this point, so the first one is proposed; setting ck_default
    // on 100002 then moves the choice.
    EXPECT_EQ(getDefaultWarehouseCode(), "100001");
    exec("update jxc_ckxx set ck_default = 1 where ck_sn = '100002'");
    EXPECT_EQ(getDefaultWarehouseName(), "门店");

    exec("insert into jxc_user (u_sn, u_name) values ('100002', '乙'), ('100001', '甲')");
    // The user inserted first is proposed, although the other one has the lower u_sn.
    EXPECT_EQ(getDefaultUserName(), "乙");
}

TEST_F(CombosTest, CustomerPriceProposal) {
    // The fourth character of kt_sn picks the price column: 1003 reads g_sj3, while 1000 reads
    // plain g_sj. CX has an empty type and is priced like 1000.
    exec("insert into jxc_khxx (kh_sn, kt_sn) values ('C1', '1003'), ('C0', '1000'), ('CX', ''), ('C9', "
         "'1009')");
    exec("insert into jxc_goods (g_sn, dw_name, g_sj, g_sj3) values ('G1', '个', 20, 18), ('G2', '个', "
         "12.3449999, 0)");
    // G3 has a NULL level price where G2 has 0. Only the NULL falls back to g_sj; the zero is
    // proposed as it stands.
    exec("insert into jxc_goods (g_sn, dw_name, g_sj, g_sj3) values ('G3', '个', 12.345, NULL), ('G4', '个', "
         "NULL, NULL)");
    // Two decimals are kept, with halves rounded up: 12.345 becomes 12.35, but 12.3449999 becomes
    // 12.34.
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
    // Only the 16.5 line qualifies: 150 is for another unit than the goods' own, and 15 belongs to
    // XS2, whose ls_status is 0.
    exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, dw_name) values "
         "('XS1', 'G1', 16.5, '个'), ('XS1', 'G1', 150, '箱'), ('XS2', 'G1', 15, '个')");
    systemParams().cs_xsdj = "1";
    EXPECT_EQ(getCustomerPrice("C1", "G1"), "16.5");
    // The same sale is ignored once cs_xsdj is back to "0", so the level price 18 returns.
    systemParams().cs_xsdj = "0";
    EXPECT_EQ(getCustomerPrice("C1", "G1"), "18");

    // The latest quotation comes before everything.
    exec("insert into jxc_khbj (kh_sn, g_sn, kb_bj) values ('C1', 'G1', 17), ('C1', 'G1', 17.255)");
    // The second of the two quotations wins and is rounded from 17.255 to 17.26. It applies
    // although cs_xsdj is "0".
    EXPECT_EQ(getCustomerPrice("C1", "G1"), "17.26");

    // A type whose fourth character names no price column.
    EXPECT_THROW(getCustomerPrice("C9", "G1"), db::DbError);
    // Reading the type does not validate it: 1009 comes back as stored, and only the price look-up
    // fails on it.
    EXPECT_EQ(getCustomerType("C9"), "1009");
    EXPECT_EQ(getCustomerType("CX"), "1000");
}

TEST_F(CombosTest, SmallLookUpsAndCounters) {
    exec("insert into jxc_import (i_fieldid, i_fieldname, i_tablename) values ('F3', '商品名称', "
         "'jxc_goods')");
    EXPECT_EQ(getImportFieldId("商品名称", "jxc_goods"), "F3");
    // The field name alone is not enough; the table must match too, and no match gives an empty
    // string.
    EXPECT_EQ(getImportFieldId("商品名称", "jxc_khxx"), "");

    exec("insert into jxc_user (u_sn, u_cgpl, u_xspl) values ('100001', 2, NULL)");
    incUserPurchaseCount("100001");
    incUserSalesCount("100001");
    incUserSalesCount("100001");
    // A NULL counter counts as zero, so two sales give 2, while the purchases go from 2 to 3.
    EXPECT_EQ(value("select u_cgpl || '/' || u_xspl from jxc_user"), "3/2");
}

TEST_F(CombosTest, EnsureZoneAddsAMissingRegionOnce) {
    exec("insert into jxc_zone (z_sn, z_name) values ('100001', '华东')");
    ensureZone("华东");
    // An empty name must not create a zone, so the count below stays at 1.
    ensureZone("");
    EXPECT_EQ(value("select count(*) from jxc_zone"), "1");
    ensureZone("华南");
    ensureZone("华南");
    // The new zone takes the next number after 100001, gets the pinyin initials of its name as
    // z_jm and is not a default.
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
    // Collects one column of a named query. It starts with first() so that the result does not
    // depend on where the cursor was left.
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
    // A customer without a type must stay in the list with an empty ktname; a join that needs a
    // match would drop 100002.
    EXPECT_EQ(codes("Q_Khxx", "ktname"), QStringList({"批发", ""}));

    logIn("100002", "zhang", "100002");
    // With cs_shtc on, zhang sees partners of warehouse 100002 and those with ck_sn '-1', which
    // are tied to no single warehouse. Forbidden ones stay out as before.
    systemParams().cs_shtc = "True";
    openSupplierList();
    EXPECT_EQ(codes("Q_Ghsxx", "ghs_sn"), QStringList({"100001", "100004"}));
    openCustomerList();
    EXPECT_EQ(codes("Q_Khxx", "kh_sn"), QStringList({"100002"}));
}

} // namespace
