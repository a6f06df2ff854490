/*
 * Tests the rules for partner records straight on the service functions, with no forms. Records
 * built by the fixture go through savePartner, and the tests then read the tables to see the
 * partner row, its opening entry in the two ledger tables and the rows of other documents that
 * carry its name. Customers and suppliers count their codes separately, so one code can stand for
 * a partner on each side; several tests check that a rename, a refusal or a select keeps to its
 * own side. Business documents are written by plain SQL.
 */
#include "business/posting_common.h"
#include "business/posting_sales.h"
#include "business/systemparams.h"
#include "masterdata/partners.h"
#include "masterdatatesting.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"

#include <QDate>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using namespace masterdata;

class PartnersTest : public testing_support::MasterDataTest {
protected:
    // A retail customer whose salesman name and code lists end in a comma, the same form the add
    // dialog stores.
    PartnerRecord customer(const QString& name, double balance = 0) {
        PartnerRecord record;
        record.name = name;
        record.balance = balance;
        record.typeCode = "1000";
        record.typeName = "零售客户";
        record.salesmanNames = "默认员工,";
        record.salesmanCodes = "100001,";
        return record;
    }
    PartnerRecord supplier(const QString& name, double balance = 0) {
        PartnerRecord record;
        record.name = name;
        record.balance = balance;
        return record;
    }
    // The record as the modify dialog loads it.
    PartnerRecord stored(PartnerSide side, const QString& code) {
        // Table and column names come from the partner description, as SQL cannot bind them like
        // the code. Only the name, the balance and its editable mark are read back; the other
        // fields are the helper's defaults, so saving this record passes those on, not what is
        // stored.
        const PartnerDescription& d = partnerDescription(side);
        PartnerRecord record = side == PartnerSide::Customer ? customer("") : supplier("");
        record.code = code;
        record.name = value(QString("select %1 from %2 where %3 = ?").arg(d.name, d.table, d.code), {code});
        record.balance =
            value(QString("select %1 from %2 where %3 = ?").arg(d.balance, d.table, d.code), {code})
                .toDouble();
        record.balanceEditable = openingBalanceEditable(side, code);
        return record;
    }
    QString today() const { return QDate::currentDate().toString("yyMMdd"); }
    // Both sides share these tables and may share a code, so k_type has to be part of the
    // condition. Each row becomes one text with its cells joined by a bar, oldest row first.
    QStringList ledgerRows(const QString& table, const QString& type, const QString& code) {
        const db::ResultSet rows =
            connection().select(db::Statement(QString("select gl_djh, k_rq, k_yfje, k_ljje, k_djtxt, k_djlx "
                                                      "from %1 where k_type = ? and k_ghskh = ? "
                                                      "order by id")
                                                  .arg(table),
                                              {type, code}));
        QStringList texts;
        for (int row = 0; row < rows.recordCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < rows.columnCount(); ++column)
                cells << rows.textAt(row, column);
            texts << cells.join("|");
        }
        return texts;
    }
};

TEST_F(PartnersTest, AnOpeningReceivableIsBookedAsACheckedEntryAndFollowsAChange) {
    const QString code = savePartner(PartnerSide::Customer, customer("华联超市", 500));
    EXPECT_EQ(code, "100002");
    // The number is YS, six date digits and 10001; 500 stands in both amount columns, and the same
    // row is expected in both tables.
    const QString entry =
        "YS" + today() + "10001|" + QDate::currentDate().toString("yyyy-MM-dd") + "|500|500|期初应收款|YS";
    EXPECT_EQ(ledgerRows("jxc_ysyfk_dj", "kh", code), QStringList{entry});
    EXPECT_EQ(ledgerRows("jxc_ysyfk", "kh", code), QStringList{entry});
    EXPECT_EQ(value("select k_check || '|' || k_checker || '|' || k_fkfs || '|' || u_sn from jxc_ysyfk_dj"),
              "1|admin|期初应收款|100001");
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn = ?", {code}), "500");

    PartnerRecord changed = stored(PartnerSide::Customer, code);
    ASSERT_TRUE(changed.balanceEditable);
    changed.balance = 600;
    savePartner(PartnerSide::Customer, changed);
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn = ?", {code}), "600");
    // Replacing 500 in the expected text changes both amounts while number and date stay, so the
    // save has to rewrite the entry instead of adding a second one.
    EXPECT_EQ(ledgerRows("jxc_ysyfk", "kh", code), QStringList{QString(entry).replace("500", "600")});
    EXPECT_EQ(ledgerRows("jxc_ysyfk_dj", "kh", code), QStringList{QString(entry).replace("500", "600")});
}

TEST_F(PartnersTest, AZeroOpeningWritesNoEntryAndANegativeOneIsBooked) {
    const QString none = savePartner(PartnerSide::Customer, customer("甲", 0));
    EXPECT_EQ(count("jxc_ysyfk_dj"), 0);
    EXPECT_EQ(count("jxc_ysyfk"), 0);
    // With no entry booked there is no opening left to change later.
    EXPECT_FALSE(openingBalanceEditable(PartnerSide::Customer, none));
    const QString negative = savePartner(PartnerSide::Customer, customer("乙", -200));
    EXPECT_EQ(value("select k_yfje from jxc_ysyfk where k_ghskh = ?", {negative}), "-200");
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn = ?", {negative}), "-200");
}

TEST_F(PartnersTest, AfterASaleOnAccountTheBalanceIsTheLedgersAndASaveKeepsIt) {
    business::systemParams().cs_xsws = 2;
    business::systemParams().cs_cbjs = 2;
    const QString code = savePartner(PartnerSide::Customer, customer("华联超市", 500));
    // Stock of 10 at cost 4 is put in directly, enough for the sale of 10 below.
    exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_pjjj, g_kc, g_cgpl, g_xspl) "
         "values ('G1', '螺丝', 'LS', '个', 4, 10, 0, 0)");
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values ('G1', '100001', 10, 10, "
         "4, 0)");
    const QString number = "XS" + today() + "10001";
    exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, "
         "ls_yhje, ls_hkje, ls_status, ls_jsfs, ls_kmmc, ls_fpje, ls_yf, ls_bzf, ls_yffs) "
         "values (?, ?, '100001', ?, 100, 40, '100001', '', 'admin', 0, 0, 1, 2, '现金', 0, 0, 0, '')",
         {number, code, business::todayText()});
    exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, g_zhxs, ls_dj, ls_zje, ls_je, ls_cbj, ls_zcb, "
         "ls_cksl, a_name) values (?, 'G1', 10, 10, 1, 10, 100, 100, 4, 40, 10, 'admin')",
         {number});
    {
        // The bill is checked within a transaction that the caller opens and commits.
        db::Transaction tx(connection());
        business::checkSalesBill(number);
        tx.commit();
    }
    // 500 opening plus 100 billed less 40 received gives 560.
    ASSERT_EQ(value("select kh_lwje from jxc_khxx where kh_sn = ?", {code}), "560");
    // The dialog now only shows the balance.
    PartnerRecord record = stored(PartnerSide::Customer, code);
    EXPECT_FALSE(record.balanceEditable);
    // Differs from the stored value: as balanceEditable is false the save ignores it, so the
    // balance of 560 and the opening of 500 both stay.
    record.balance = 1;
    savePartner(PartnerSide::Customer, record);
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn = ?", {code}), "560");
    EXPECT_EQ(value("select k_yfje from jxc_ysyfk where k_ghskh = ? and k_djtxt = '期初应收款'", {code}),
              "500");
    EXPECT_EQ(deletePartnerRefusal(PartnerSide::Customer, code), "该客户已发生过业务，不能删除！");
}

TEST_F(PartnersTest, ARenameReachesOnlyTheRowsOfThePartnersSide) {
    const QString code = savePartner(PartnerSide::Customer, customer("华联超市"));
    const QString supplierCode = savePartner(PartnerSide::Supplier, supplier("华联超市"));
    ASSERT_EQ(code, supplierCode); // both sides count from 100001
    // These tables hold the partner in ghs columns whichever side it is on. Here gl_flag tells the
    // sides apart: the xs row follows the customer's rename, the cj row does not.
    exec("insert into jxc_goodslist (gl_flag, gl_djh, ghs_sn, ghs_name) values ('xs', 'XS1', ?, '华联超市')",
         {code});
    exec("insert into jxc_goodslist (gl_flag, gl_djh, ghs_sn, ghs_name) values ('cj', 'CJ1', ?, '华联超市')",
         {code});
    // These rows are given no flag, so the prefix of the bill number decides: SK is renamed with
    // the customer, CJ keeps its name.
    exec("insert into jxc_xjyh (gl_djh, ghs_sn, ghs_name) values ('SK2612010001', ?, '华联超市')", {code});
    exec("insert into jxc_xjyh (gl_djh, ghs_sn, ghs_name) values ('CJ2612010001', ?, '华联超市')", {code});

    PartnerRecord renamed = stored(PartnerSide::Customer, code);
    // The outer blanks are dropped, while the parentheses stay as typed.
    renamed.name = " 华联超市(北) ";
    savePartner(PartnerSide::Customer, renamed);
    EXPECT_EQ(value("select kh_name from jxc_khxx where kh_sn = ?", {code}), "华联超市(北)");
    EXPECT_EQ(joinedRows("select gl_flag || ':' || ghs_name from jxc_goodslist order by id"),
              "xs:华联超市(北),cj:华联超市");
    EXPECT_EQ(joinedRows("select ghs_name from jxc_xjyh where ghs_sn = ? order by id", {code}),
              "华联超市(北),华联超市");
}

TEST_F(PartnersTest, DeletingIsRefusedForBusinessFirstThenForTheBuiltInPartner) {
    // The built-in customer with a sale meets both grounds for refusal. The message shows that
    // business is looked at first; once the sale is gone, the other ground remains.
    exec("insert into jxc_lsxsd (gl_djh, kh_sn) values ('XS1', '100001')");
    EXPECT_EQ(deletePartnerRefusal(PartnerSide::Customer, "100001"), "该客户已发生过业务，不能删除！");
    exec("delete from jxc_lsxsd");
    EXPECT_EQ(deletePartnerRefusal(PartnerSide::Customer, "100001"), "该客户为系统内置客户，不能删除！");
    EXPECT_EQ(deletePartnerRefusal(PartnerSide::Supplier, "100001"), "该供货商为系统内置供货商，不能删除！");

    // A customer return, a receipt or a supplier's purchase return counts as business too.
    const QString returned = savePartner(PartnerSide::Customer, customer("退货客户"));
    exec("insert into jxc_xsthd (gl_djh, kh_sn) values ('XT1', ?)", {returned});
    EXPECT_EQ(deletePartnerRefusal(PartnerSide::Customer, returned), "该客户已发生过业务，不能删除！");
    const QString paid = savePartner(PartnerSide::Customer, customer("收款客户", 50));
    // The opening entry of 50 does not count as business, though it is a row in the same ledger
    // table as the receipt inserted next.
    EXPECT_EQ(deletePartnerRefusal(PartnerSide::Customer, paid), "");
    exec("insert into jxc_ysyfk (gl_djh, k_type, k_ghskh, k_djtxt) values ('SK1', 'kh', ?, '收款')", {paid});
    EXPECT_EQ(deletePartnerRefusal(PartnerSide::Customer, paid), "该客户已发生过业务，不能删除！");
    const QString supplierCode = savePartner(PartnerSide::Supplier, supplier("退货供货商"));
    exec("insert into jxc_thd (gl_djh, ghs_sn) values ('CT1', ?)", {supplierCode});
    EXPECT_EQ(deletePartnerRefusal(PartnerSide::Supplier, supplierCode), "该供货商已发生过业务，不能删除！");
    // The other side's documents under the same code do not count.
    exec("insert into jxc_jhd (j_sn, ghs_sn) values ('CJ1', '100001')");
    EXPECT_EQ(deletePartnerRefusal(PartnerSide::Customer, "100001"), "该客户为系统内置客户，不能删除！");
}

TEST_F(PartnersTest, ADeleteTakesTheOpeningEntryAndContactsSoANewPartnerOfTheCodeInheritsNothing) {
    const QString code = savePartner(PartnerSide::Supplier, supplier("旧供货商", 300));
    exec("insert into jxc_ghslx (lx_rq, ghs_sn) values ('2026-01-01', ?)", {code});
    ASSERT_EQ(deletePartnerRefusal(PartnerSide::Supplier, code), "");
    deletePartner(PartnerSide::Supplier, code);
    EXPECT_EQ(count("jxc_ghsxx", "ghs_sn = ?", {code}), 0);
    EXPECT_EQ(count("jxc_ysyfk", "k_ghskh = ?", {code}), 0);
    EXPECT_EQ(count("jxc_ysyfk_dj", "k_ghskh = ?", {code}), 0);
    EXPECT_EQ(count("jxc_ghslx", "ghs_sn = ?", {code}), 0);
    // The freed code is handed out again, so a row left under it would turn up with the new
    // supplier.
    EXPECT_EQ(savePartner(PartnerSide::Supplier, supplier("新供货商")), code);
    EXPECT_EQ(count("jxc_ysyfk", "k_ghskh = ?", {code}), 0);
}

TEST_F(PartnersTest, AnOpeningPayableIsAYfEntryAndTheNoteKeeps64Characters) {
    PartnerRecord record = supplier("钢材厂", 300);
    // 100 characters go in and 64 are kept.
    record.note = QString(100, QChar('x'));
    record.settlement = "月结";
    const QString code = savePartner(PartnerSide::Supplier, record);
    // The payable counterpart of the customer's entry: prefix YF, k_type ghs and its own text.
    const QString entry =
        "YF" + today() + "10001|" + QDate::currentDate().toString("yyyy-MM-dd") + "|300|300|期初应付款|YF";
    EXPECT_EQ(ledgerRows("jxc_ysyfk", "ghs", code), QStringList{entry});
    EXPECT_EQ(ledgerRows("jxc_ysyfk_dj", "ghs", code), QStringList{entry});
    EXPECT_EQ(value("select k_note from jxc_ysyfk where k_ghskh = ?", {code}), "供货商的期初应付款");
    EXPECT_EQ(value("select length(ghs_note) || '|' || gj_name from jxc_ghsxx where ghs_sn = ?", {code}),
              "64|月结");
    EXPECT_EQ(value("select ghs_lwje from jxc_ghsxx where ghs_sn = ?", {code}), "300");
}

TEST_F(PartnersTest, DefaultMarkRegionAndQuickCode) {
    PartnerRecord record = customer("华联超市");
    // After the save this has to be the only customer marked as default; group_concat would list a
    // second one.
    record.isDefault = true;
    // Not in the region table yet: the save adds it, with the quick code XQY made from the name.
    record.region = "新区域";
    const QString code = savePartner(PartnerSide::Customer, record);
    EXPECT_EQ(value("select group_concat(kh_sn) from jxc_khxx where kh_default = 1"), code);
    EXPECT_EQ(value("select z_jm from jxc_zone where z_name = '新区域'"), "XQY");
    EXPECT_EQ(value("select kh_jm from jxc_khxx where kh_sn = ?", {code}), "HLCS");
    const qlonglong id = value("select id from jxc_khxx where kh_sn = ?", {code}).toLongLong();
    // Trimmed, upper-cased and given a full-width comma, hl,cs becomes HL，CS.
    setPartnerQuickCode(PartnerSide::Customer, id, " hl,cs ");
    EXPECT_EQ(value("select kh_jm from jxc_khxx where id = ?", {id}), "HL，CS");
    setPartnerForbidden(PartnerSide::Customer, id, true);
    EXPECT_EQ(value("select kh_forbid from jxc_khxx where id = ?", {id}), "True");
    // A modify derives the quick code from the name again.
    savePartner(PartnerSide::Customer, stored(PartnerSide::Customer, code));
    EXPECT_EQ(value("select kh_jm from jxc_khxx where id = ?", {id}), "HLCS");
}

TEST_F(PartnersTest, ACustomerIsCopiedToASupplierOnce) {
    QString code;
    EXPECT_EQ(copyCustomerToSupplier("100001", &code), "");
    EXPECT_EQ(code, "100002");
    // coalesce is needed because a null settlement would make the whole joined text null. The
    // customer's type name is carried over, while the settlement stays empty.
    EXPECT_EQ(value("select ghs_name || '|' || gt_name || '|' || coalesce(gj_name, '') from jxc_ghsxx "
                    "where ghs_sn = ?",
                    {code}),
              "普通客户|零售客户|");
    EXPECT_EQ(value("select ghs_lwje from jxc_ghsxx where ghs_sn = ?", {code}), "0");
    EXPECT_EQ(count("jxc_ysyfk"), 0);
    // The supplier made by the first copy now stands in the way; the pointer for the new code can
    // be left out.
    EXPECT_EQ(copyCustomerToSupplier("100001"), "供货商已经存在！");
    EXPECT_EQ(count("jxc_ghsxx"), 2);
}

TEST_F(PartnersTest, AFailureAfterTheCustomerInsertLeavesNeitherCustomerNorEntry) {
    // Without this table the ledger write fails partway through the save, so what the same save
    // wrote before it, the customer and the jxc_ysyfk_dj row, must be rolled back.
    exec("drop table jxc_ysyfk");
    EXPECT_THROW(savePartner(PartnerSide::Customer, customer("华联超市", 500)), db::DbError);
    EXPECT_EQ(count("jxc_khxx", "kh_name = '华联超市'"), 0);
    EXPECT_EQ(count("jxc_ysyfk_dj"), 0);
}

TEST_F(PartnersTest, UnderTheWarehouseBindingAnOperatorSeesOnlyHisPartners) {
    business::systemParams().cs_shtc = "1";
    // The warehouse lists its operators' codes, each closed by a comma; this one admits 100002.
    exec("insert into jxc_ckxx (ck_sn, ck_name, ck_asn) values ('100003', '北仓', '100002,')");
    PartnerRecord bound = customer("北仓客户");
    bound.warehouseCode = "100003";
    bound.warehouseName = "北仓";
    savePartner(PartnerSide::Customer, bound);
    PartnerRecord main = supplier("主仓供货商");
    main.warehouseCode = "100002"; // lists admin only
    main.warehouseName = "配料仓库";
    savePartner(PartnerSide::Supplier, main);
    // Runs the select afresh on each call, since its rows depend on who is logged in at that
    // moment.
    auto names = [this](PartnerSide side) {
        const db::ResultSet rows = connection().select(partnerListSelect(side));
        QStringList list;
        const int column = rows.columnIndex(partnerDescription(side).name);
        for (int row = 0; row < rows.recordCount(); ++row)
            list << rows.textAt(row, column);
        return list;
    };
    logIn("100002", "李四", "100002");
    // The built-in customer shows for this operator too, beside the one bound to his warehouse.
    EXPECT_EQ(names(PartnerSide::Customer), (QStringList{"普通客户", "北仓客户"}));
    EXPECT_EQ(names(PartnerSide::Supplier), QStringList{"普通供货商"});
    logIn("100001", "admin", "100001");
    EXPECT_EQ(names(PartnerSide::Supplier), (QStringList{"普通供货商", "主仓供货商"}));
}

} // namespace
