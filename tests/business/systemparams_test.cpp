/*
 * Checks how the settings, company, backup and role rows become the parameters held in memory. A
 * test changes rows with exec, logs in an operator when rights matter, calls loadSystemParams and
 * reads the object behind systemParams(). That object is shared and survives a load, so a
 * reference taken once shows the values of later loads, and a field that finds no source keeps
 * what it held. The rights and the report template names are worked out from the role's digit
 * strings together with the settings row.
 */
#include "business/secrets.h"
#include "business/systemparams.h"
#include "support/servicestesting.h"

using namespace business;

namespace {

// The comparison is exact: "False" is off, while "false" and "FALSE" count as on, and so does "2".
TEST(Switches, OnUnlessEmptyZeroOrFalse) {
    const struct {
        const char* text;
        bool on;
    } cases[] = {{"", false}, {"0", false},    {"False", false}, {"True", true},
                 {"1", true}, {"false", true}, {"2", true},      {"FALSE", true}};
    for (const auto& c : cases)
        EXPECT_EQ(isOn(c.text), c.on) << c.text;
}

class SystemParamsTest : public testing_support::ServicesTest {
protected:
    // Empties the tables first so that the settings, company and backup tables hold exactly one
    // row each. jxc_ckxx stays empty, which means that no operator belongs to a warehouse until a
    // test adds a row.
    void SetUp() override {
        ServicesTest::SetUp();
        exec("delete from jxc_role");
        exec("delete from jxc_ckxx");
        exec("delete from jxc_company");
        exec("delete from jxc_backup");
        exec("delete from jxc_xtcs");
        // cs_cgyh starts at 0, so warehouse membership does not limit the rights until a test sets
        // it to 1.
        exec("insert into jxc_xtcs (cs_cgdj, cs_cgyh) values (0, 0)");
        exec("insert into jxc_role (r_sn, xsgl, qtcz) values ('100001', ?, ?)",
             {QString(64, '1'), QString(64, '1')});
        exec("insert into jxc_company (c_name, c_tele, c_address, c_jc) values (?, '0571-1', ?, ?)",
             {QString::fromUtf8("杭州某某公司"), QString::fromUtf8("某路1号"), QString::fromUtf8("某某")});
        exec("insert into jxc_backup (back_sj, back_auto, back_exit, back_days) values (4, 1, 0, 7)");
    }
    // A role whose settings rights (qtcz) and sales rights (xsgl) are given.
    void operatorWithRights(const QString& qtcz, const QString& xsgl = QString(17, '1')) {
        // One test calls this helper several times; without the delete, rows with older rights for
        // role 100002 would pile up.
        exec("delete from jxc_role where r_sn = '100002'");
        // The columns are in the order xsgl, qtcz, the reverse of the helper's parameters.
        exec("insert into jxc_role (r_sn, xsgl, qtcz) values ('100002', ?, ?)", {xsgl, qtcz});
        logIn("100002", "zhang", "100002");
    }
};

TEST_F(SystemParamsTest, ReadsTheRowsIntoFieldsOfTheirNames) {
    // Four columns are NULL to reach their defaults, which differ: cs_jews gives "2", cs_zdzk and
    // cs_djrq give "0", and cs_shtc gives an empty text.
    exec("update jxc_xtcs set cs_kc = 1, cs_hs = 0, cs_cgdj = 2, cs_xsws = 3, cs_cbjs = 4, cs_jews = NULL, "
         "cs_zdzk = NULL, cs_djrq = NULL, cs_tax = 17, cs_mchid = 'M1', cs_shtc = NULL");
    loadSystemParams();
    // A reference and not a copy: the checks after the second load below read the new values
    // through it.
    const SystemParams& p = systemParams();
    EXPECT_EQ(p.editionTitle, "Brenmoor");
    EXPECT_EQ(p.c_name, QString::fromUtf8("杭州某某公司"));
    EXPECT_EQ(p.c_tele, "0571-1");
    EXPECT_EQ(p.c_jc, QString::fromUtf8("某某"));
    // Switch columns arrive as the words "True" and "False", whereas cs_cgdj keeps its number as
    // text.
    EXPECT_EQ(p.cs_kc, "True");
    EXPECT_EQ(p.cs_hs, "False");
    EXPECT_EQ(p.cs_cgdj, "2");
    EXPECT_EQ(p.cs_xsws, 3);
    EXPECT_EQ(p.cs_cbjs, 4);
    EXPECT_EQ(p.cs_tax, "17");
    EXPECT_EQ(p.cs_mchid, "M1");
    EXPECT_EQ(p.cs_shtc, "");
    EXPECT_EQ(p.cs_jews, "2");
    EXPECT_EQ(p.cs_zdzk, "0");
    EXPECT_EQ(p.cs_djrq, "0");
    EXPECT_EQ(p.back_sj, 4);
    // The two backup switches come in different forms, "1" and "False"; isOn understands both.
    EXPECT_EQ(p.back_auto, "1");
    EXPECT_EQ(p.back_exit, "False");

    // A NULL replaces the earlier value and does not preserve it: cs_xsws goes from 3 to 0. A
    // given cs_jews of 4 wins over the default of 2.
    exec("update jxc_xtcs set cs_xsws = NULL, cs_jews = 4");
    loadSystemParams();
    EXPECT_EQ(p.cs_xsws, 0);
    EXPECT_EQ(p.cs_jews, "4");
}

TEST_F(SystemParamsTest, AnOlderSettingsRowLoadsAsFarAsItsColumnsGo) {
    // Markers in two fields whose columns the smaller table lacks; they must still be there after
    // the load.
    systemParams().cs_kc = "previous";
    systemParams().cs_rgf = "previous";
    exec("drop table jxc_xtcs");
    exec("create table jxc_xtcs (id integer primary key autoincrement, cs_cgdj int, cs_xsdj int, cs_xgdj "
         "bit)");
    exec("insert into jxc_xtcs (cs_cgdj, cs_xsdj, cs_xgdj) values (1, 1, 1)");
    loadSystemParams();
    EXPECT_EQ(systemParams().cs_cgdj, "1");
    EXPECT_EQ(systemParams().cs_xgdj, "True");
    EXPECT_EQ(systemParams().cs_kc, "previous");
    EXPECT_EQ(systemParams().cs_rgf, "previous");
    // Unlike cs_kc, this field has its default of "2" although the table has no such column.
    EXPECT_EQ(systemParams().cs_jews, "2");

    // No row, or no table at all: everything keeps its value, without an error.
    exec("delete from jxc_xtcs");
    // Set after the row is deleted, so that a load which reset the field would be noticed.
    systemParams().cs_cgdj = "kept";
    loadSystemParams();
    EXPECT_EQ(systemParams().cs_cgdj, "kept");
    exec("drop table jxc_xtcs");
    EXPECT_NO_THROW(loadSystemParams());
    EXPECT_EQ(systemParams().cs_cgdj, "kept");
}

TEST_F(SystemParamsTest, PriceRightsAndTemplates) {
    // The digit positions in qtcz count from 0: 6 is the cost price, 7 the bill date and 8 the
    // sale price.
    struct Case {
        const char* name;
        QString qtcz;
        const char* lsj;
        const char* dbdj;
        const char* sales;
        const char* purchase;
        const char* transfer;
    };
    const QString none(16, '0');
    const QString all(16, '1');
    QString noCost = all;
    noCost[6] = '0';
    QString noSale = all;
    noSale[8] = '0';
    const Case cases[] = {
        {"all rights", all, "0", "0", "spxs.fr3", "cgjh.fr3", "kcdbd.fr3"},
        {"retail price", all, "1", "1", "spxs2.fr3", "cgjh.fr3", "kcdbd2.fr3"},
        {"no cost price", noCost, "0", "0", "spxs.fr3", "cgjh2.fr3", "kcdbd.fr3"},
        {"no sale price overrides retail", noSale, "1", "0", "spxs4.fr3", "cgjh.fr3", "kcdbd.fr3"},
        {"no rights", none, "0", "0", "spxs4.fr3", "cgjh2.fr3", "kcdbd.fr3"},
    };
    // With the sale price hidden, cs_lsj = 1 has no effect: the template is spxs4.fr3, not
    // spxs2.fr3. The purchase template depends on the cost price digit, the transfer template on
    // cs_dbdj.
    for (const Case& c : cases) {
        operatorWithRights(c.qtcz);
        exec("update jxc_xtcs set cs_lsj = ?, cs_dbdj = ?", {c.lsj, c.dbdj});
        loadSystemParams();
        const SystemParams& p = systemParams();
        EXPECT_EQ(p.salesTemplate, c.sales) << c.name;
        // The return forms carry the same number as their counterparts, so spxs2.fr3 goes with
        // xsth2.fr3.
        EXPECT_EQ(p.salesReturnTemplate, QString(c.sales).replace("spxs", "xsth")) << c.name;
        EXPECT_EQ(p.purchaseTemplate, c.purchase) << c.name;
        EXPECT_EQ(p.purchaseReturnTemplate, QString(c.purchase).replace("cgjh", "cgth")) << c.name;
        EXPECT_EQ(p.transferTemplate, c.transfer) << c.name;
        EXPECT_EQ(p.canSeeCostPrice, c.qtcz[6] == '1') << c.name;
        EXPECT_EQ(p.canSeeSalePrice, c.qtcz[8] == '1') << c.name;
        EXPECT_EQ(p.canChangeBillDate, c.qtcz[7] == '1') << c.name;
    }
}

TEST_F(SystemParamsTest, SwitchesThatFollowThePriceRights) {
    QString noCost(16, '1');
    noCost[6] = '0';
    operatorWithRights(noCost);
    loadSystemParams();
    // Without the cost price right, a switch that is on still reads as off for "cj" and "all",
    // while "xs" and "other" are unaffected.
    EXPECT_FALSE(isOnFor("True", "cj"));
    EXPECT_FALSE(isOnFor("True", "all"));
    EXPECT_TRUE(isOnFor("True", "xs"));
    EXPECT_TRUE(isOnFor("True", "other"));
    // Rights can take a switch away but do not turn on one that is off.
    EXPECT_FALSE(isOnFor("False", "xs"));

    operatorWithRights(QString(16, '1'));
    loadSystemParams();
    EXPECT_TRUE(isOnFor("True", "cj"));
    EXPECT_TRUE(isOnFor("True", "all"));
    EXPECT_FALSE(isOnFor("0", "all"));
}

TEST_F(SystemParamsTest, RestrictedOperatorInNoWarehouseLosesTheDerivedRights) {
    // Both digit strings are all ones, so what is lost below comes from the warehouse rule alone.
    operatorWithRights(QString(16, '1'), QString(17, '1'));
    exec("update jxc_xtcs set cs_cgyh = 1");
    loadSystemParams();
    const SystemParams& p = systemParams();
    EXPECT_FALSE(p.canSeeCostPrice);
    EXPECT_FALSE(p.canChangeBillDate);
    EXPECT_FALSE(p.canSeeSalePrice);
    EXPECT_FALSE(p.canEditSalesCost);

    // ck_asn lists operator numbers, each followed by a comma. Being listed in one warehouse gives
    // the rights back at the next load.
    exec("insert into jxc_ckxx (ck_sn, ck_asn) values ('100001', '100002,')");
    loadSystemParams();
    EXPECT_TRUE(p.canSeeCostPrice);
    EXPECT_TRUE(p.canEditSalesCost);
}

TEST_F(SystemParamsTest, TheMerchantKeyIsRevealedInMemoryAndStaysSealedAtRest) {
    const QString sealed = business::protectSecret("8981537d69564d47923bf2fdb474fd4f");
    exec("update jxc_xtcs set cs_key=?", {sealed});
    business::loadSystemParams();
    EXPECT_EQ(business::systemParams().cs_key, "8981537d69564d47923bf2fdb474fd4f");
    // Loading must not write the opened key back to the row.
    EXPECT_EQ(value("select cs_key from jxc_xtcs"), sealed);

    // A clear key of an older database is read as it stands; a sealed one that no longer opens
    // leaves no key rather than the sealed text.
    exec("update jxc_xtcs set cs_key='clearkey'");
    business::loadSystemParams();
    EXPECT_EQ(business::systemParams().cs_key, "clearkey");
    // The length stays the same and just the tail is damaged, so the text is still recognised as
    // sealed and is not taken for a clear key.
    exec("update jxc_xtcs set cs_key=?", {sealed.left(sealed.size() - 4) + "AAAA"});
    business::loadSystemParams();
    EXPECT_EQ(business::systemParams().cs_key, "");
}

} // namespace
