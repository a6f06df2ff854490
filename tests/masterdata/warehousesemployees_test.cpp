/*
 * Covers warehouses and employees, partly through the save, delete and refusal functions and
 * partly through the list forms with scripted dialogs. Names and codes are copied into ledger,
 * journal, stock and partner rows, so much of the checking is about which copies a rename reaches
 * and which rows block a deletion. The rest concerns validation: required fields, column length,
 * repeated names and commission terms. A record without a code is added, and one with a code is
 * updated.
 */
#include "business/session.h"
#include "business/systemparams.h"
#include "masterdata/ckgl.h"
#include "masterdata/employees.h"
#include "masterdata/masterdataforms.h"
#include "masterdata/user.h"
#include "masterdata/warehouserecords.h"
#include "masterdatatesting.h"
#include "platform/ui/checktree.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "schema/textlimits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>

#include <ostream>

// GoogleTest finds this by argument lookup in the namespace of the printed type. QString lives in
// the global namespace, so the function has to stay outside the unnamed one below.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using namespace masterdata;

// Besides the form handling, it offers builders for the smallest records the save functions
// accept.
class WarehousesEmployeesTest : public testing_support::MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        registerMasterDataForms();
    }
    void TearDown() override {
        // Forms kept by the registry are dropped while the base fixture is still up.
        ui::FormRegistry::instance().forgetForms();
        MasterDataTest::TearDown();
    }
    template <class Form> Form* form(const char* name) {
        return ui::FormRegistry::instance().formAs<Form>(name);
    }
    WarehouseRecord warehouse(const QString& name) {
        WarehouseRecord record;
        record.name = name;
        // An operator is filled in because a warehouse needs at least one; admin is the seeded
        // user 100001.
        record.operatorNames = {"admin"};
        return record;
    }
    EmployeeRecord employee(const QString& name) {
        EmployeeRecord record;
        record.name = name;
        return record;
    }
};

TEST_F(WarehousesEmployeesTest, ANewWarehouseGetsItsOperatorsQuickCodeAndMonthRow) {
    auto* list = form<TF_Ckgl>("TF_Ckgl");
    list->runActivation();
    // Three presses of OK in one dialog: the first lacks a name, the second lacks an operator, the
    // third saves. The two messages below show that the name is checked first.
    modals_.onShow("TF_Ckgl_Add", [](QDialog& shown) {
        auto& dialog = static_cast<WarehouseDialog&>(shown);
        dialog.btnOKClick();
        dialog.tname->setText("北仓");
        dialog.btnOKClick();
        dialog.chkTree->setCodeChecked("100001", true);
        dialog.chkDefault->setChecked(true);
        dialog.btnOKClick();
    });
    list->btnAddClick();
    EXPECT_EQ(messages_.texts(), (QStringList{"仓库名称必须填写！", "必须选择操作员！"}));
    // Two warehouses are seeded, so the new one takes the third code and is focused after the
    // save.
    EXPECT_EQ(list->focusedValue("ck_sn").toString(), "100003");
    // Operators are stored twice, as names and as numbers, and each entry ends with a comma,
    // including the last. The quick code is built from the initials of the name.
    EXPECT_EQ(value("select ck_aname || '|' || ck_asn || '|' || ck_jm from jxc_ckxx where ck_sn = '100003'"),
              "admin,|100001,|BC");
    // Ticking the default leaves exactly one default warehouse, so group_concat returns a single
    // code.
    EXPECT_EQ(value("select group_concat(ck_sn) from jxc_ckxx where ck_default = 1"), "100003");
    // A zero row for the current month is written together with the warehouse.
    EXPECT_EQ(count("jxc_kcjs", "ck_sn = '100003' and js_rq = ? and js_sl = 0 and js_zje = 0 and js_xscb = 0",
                    {QDate::currentDate().toString("yyyy-MM")}),
              1);

    // The search box also matches quick codes, here that of the main warehouse.
    list->tkey->setText("ZCK");
    list->search2Value();
    EXPECT_EQ(list->cxGridView->shownRowCount(), 1);
    EXPECT_EQ(list->focusedValue("ck_name").toString(), "主仓库");
}

// The operators' numbers of a warehouse hold at most 200 characters: 28 six-digit numbers with
// their commas. A 29th is refused, naming the field, and nothing of the warehouse is written.
TEST_F(WarehousesEmployeesTest, AnOperatorListLongerThanItsColumnIsRefused) {
    WarehouseRecord record = warehouse("北仓");
    // admin is already in the record, so these 28 make 29 operators. At six digits and a comma
    // each they need 29 * 7 = 203 characters.
    for (int i = 2; i <= 29; ++i) {
        exec("insert into jxc_admin (a_sn, a_name, r_sn) values (?, ?, '100001')",
             {QString::number(100000 + i), "甲" + QString::number(i)});
        record.operatorNames << "甲" + QString::number(i);
    }
    const int before = count("jxc_ckxx");
    try {
        // The save must throw; reaching the next line is itself the failure.
        saveWarehouse(record);
        ADD_FAILURE() << "29 operators were written";
    } catch (const schema::TextTooLong& error) {
        EXPECT_EQ(error.message(), "“操作员”的内容不能超过200个字符（现有203个字符），不能保存！");
    }
    EXPECT_EQ(count("jxc_ckxx"), before);
    // A month row whose warehouse does not exist would show that the refused save was only half
    // undone.
    EXPECT_EQ(count("jxc_kcjs", "ck_sn not in (select ck_sn from jxc_ckxx)"), 0);
    // One operator fewer gives 28 * 7 = 196 characters, which fits.
    record.operatorNames.removeLast();
    const QString code = saveWarehouse(record);
    EXPECT_EQ(value("select length(ck_asn) from jxc_ckxx where ck_sn = ?", {code}).toInt(), 196);
}

TEST_F(WarehousesEmployeesTest, AWarehouseRenameReachesItsLedgerAndJournalRows) {
    const QString code = saveWarehouse(warehouse("北仓"));
    exec("insert into jxc_goodslist (gl_flag, ck_sn, ck_name) values ('cj', ?, '北仓')", {code});
    // This row carries the same name under another warehouse's code. It must keep the name,
    // because ledger rows are matched by code.
    exec("insert into jxc_goodslist (gl_flag, ck_sn, ck_name) values ('cj', '100001', '北仓')");
    // The journal row names its warehouse by text alone, so the rename finds it by the old name.
    exec("insert into jxc_xjyh (gl_djh, ck_name) values ('XJ1', '北仓')");
    WarehouseRecord renamed = warehouse("北仓(一)");
    // The code is what turns the save into an update of the existing warehouse.
    renamed.code = code;
    saveWarehouse(renamed);
    EXPECT_EQ(joinedRows("select ck_name from jxc_goodslist order by id"), "北仓(一),北仓");
    EXPECT_EQ(value("select ck_name from jxc_xjyh where gl_djh = 'XJ1'"), "北仓(一)");
}

TEST_F(WarehousesEmployeesTest, DeletingAWarehouseIsRefusedForBusinessThenForTheBuiltInOnes) {
    EXPECT_EQ(deleteWarehouseRefusal("100002"), "该该仓库为系统内置仓库，不能删除！");
    // One ledger row is enough for the business refusal, which comes ahead of the one for built-in
    // warehouses.
    exec("insert into jxc_goodslist (gl_flag, ck_sn) values ('cj', '100001')");
    EXPECT_EQ(deleteWarehouseRefusal("100001"), "该仓库中有商品，或已发生过业务，不能删除！");
    const QString code = saveWarehouse(warehouse("北仓"));
    // A transfer into the warehouse counts as business, even without ledger rows.
    exec("insert into jxc_kcdbd (gl_djh, ck_in) values ('DB1', ?)", {code});
    EXPECT_EQ(deleteWarehouseRefusal(code), "该仓库中有商品，或已发生过业务，不能删除！");
    exec("delete from jxc_kcdbd");
    // A stock row with quantity 0 does not block the deletion; it is removed with the warehouse,
    // as is the month row the save created.
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values ('G1', ?, 0)", {code});
    ASSERT_EQ(deleteWarehouseRefusal(code), "");
    deleteWarehouse(code);
    EXPECT_EQ(count("jxc_kcsp", "ck_sn = ?", {code}), 0);
    EXPECT_EQ(count("jxc_kcjs", "ck_sn = ?", {code}), 0);
}

TEST_F(WarehousesEmployeesTest, TheModifyDialogTicksTheStoredOperatorsInAnyOrder) {
    exec("insert into jxc_admin (a_sn, a_name, r_sn) values ('100002', '李四', '100002')");
    WarehouseRecord record = warehouse("北仓");
    // Stored in the reverse of the tree's order, so the ticks cannot depend on the position in the
    // stored list.
    record.operatorNames = {"李四", "admin"};
    saveWarehouse(record);
    auto* list = form<TF_Ckgl>("TF_Ckgl");
    list->runActivation();
    ASSERT_TRUE(list->refocus("ck_sn", "100003"));
    modals_.onShow("TF_Ckgl_Modi", [](QDialog& shown) {
        auto& dialog = static_cast<WarehouseDialog&>(shown);
        EXPECT_EQ(dialog.getTreeValue(), (QStringList{"admin", "李四"}));
        // With nobody ticked, OK is refused and the dialog stays open. Leaving it then raises the
        // question about saving, which is why the answer No is set before the button is pressed.
        dialog.chkTree->setAllChecked(false);
        dialog.btnOKClick();
        dialog.btnExitClick();
    });
    messages_.answer(ui::Answer::No);
    list->btnModiClick();
    // The modify dialog words the missing operator differently from the add dialog.
    EXPECT_EQ(messages_.texts(), (QStringList{"必须选择负责人！", "当前单据还未保存，是否保存？"}));
}

TEST_F(WarehousesEmployeesTest, AnEmployeeRenameReplacesWholeSalesmanEntriesOnly) {
    QString code;
    ASSERT_EQ(saveEmployee(employee("张三"), &code), "");
    ASSERT_EQ(saveEmployee(employee("张三丰")), "");
    // The name is trimmed before it is compared, so the spaces do not make it a new one.
    EXPECT_EQ(saveEmployee(employee(" 张三 ")), "员工姓名不能重复！");
    // The salesmen form one comma-terminated list. Replacing plain text would also change the
    // second entry, whose name begins with the first one; only the whole entry may change.
    exec("update jxc_khxx set kh_uname = '张三,张三丰,' where kh_sn = '100001'");
    // These rows hold the employee's name and no code, so the rename has to find them by the old
    // name.
    exec("insert into jxc_goodslist (gl_flag, u_name) values ('xs', '张三')");
    exec("insert into jxc_zcmx (zc_rq, u_name) values ('2026-01-01', '张三')");
    EmployeeRecord renamed = employee("张叁");
    renamed.code = code;
    ASSERT_EQ(saveEmployee(renamed), "");
    EXPECT_EQ(value("select kh_uname from jxc_khxx where kh_sn = '100001'"), "张叁,张三丰,");
    EXPECT_EQ(value("select u_name from jxc_goodslist"), "张叁");
    EXPECT_EQ(value("select u_name from jxc_zcmx"), "张叁");
    // Its own name again is no duplicate.
    EXPECT_EQ(saveEmployee(renamed), "");
}

TEST_F(WarehousesEmployeesTest, CommissionTermsAreStoredAsTheirNumbers) {
    EmployeeRecord record = employee("李四");
    // The percent sign is accepted on entry and dropped on saving: 5% is stored as 5.
    record.commissionRate = "5%";
    record.profitThreshold = 30;
    QString code;
    ASSERT_EQ(saveEmployee(record, &code), "");
    EXPECT_EQ(fields("select u_tc, u_tctxt from jxc_user where u_sn = ?", {code}), "5/按销售额提成");
    // The threshold of 30 was given but is stored as 0, because the default mode pays by sales and
    // has no use for it.
    EXPECT_EQ(value("select u_zdlr from jxc_user where u_sn = ?", {code}), "0");
    record.code = code;
    record.commissionMode = 1;
    record.commissionRate = "abc";
    EXPECT_EQ(saveEmployee(record), "提成比例必须是数字！");
    // Same record, now in mode 1: the rate is valid and the threshold of 30 is kept.
    record.commissionRate = "2.5";
    ASSERT_EQ(saveEmployee(record), "");
    EXPECT_EQ(fields("select u_zdlr, u_tcfs from jxc_user where u_sn = ?", {code}), "30/1");
}

TEST_F(WarehousesEmployeesTest, DeletingAnEmployeeIsRefusedWhenAnythingNamesHim) {
    EXPECT_EQ(deleteEmployeeRefusal("100001", "默认员工"), "系统内置员工，不能删除！");
    QString code;
    ASSERT_EQ(saveEmployee(employee("张三"), &code), "");
    EXPECT_EQ(deleteEmployeeRefusal(code, "张三"), "");
    // The purchase names him by code, whereas the journal row further down names him by text. The
    // check needs both code and name to find either.
    exec("insert into jxc_jhd (j_sn, u_sn) values ('CJ1', ?)", {code});
    EXPECT_EQ(deleteEmployeeRefusal(code, "张三"), "该员工已发生过业务，不能删除！");
    exec("delete from jxc_jhd");
    exec("insert into jxc_xjyh (gl_djh, u_name) values ('XJ1', '张三')");
    EXPECT_EQ(deleteEmployeeRefusal(code, "张三"), "该员工已发生过业务，不能删除！");
}

TEST_F(WarehousesEmployeesTest, TheEmployeeListAddsSearchesAndFollowsTheBinding) {
    auto* list = form<TF_User>("TF_User");
    list->runActivation();
    modals_.onShow("TF_User_Add", [](QDialog& shown) {
        auto& dialog = static_cast<EmployeeDialog&>(shown);
        // A new employee starts with all warehouses, the profit threshold locked and the sales box
        // ticked.
        EXPECT_EQ(dialog.comCk->currentText(), "所有仓库");
        EXPECT_FALSE(dialog.tzdlr->isEnabled());
        EXPECT_TRUE(dialog.chkXs->isChecked());
        dialog.tname->setText("王五");
        dialog.tduty->setText("仓管");
        dialog.btnOKClick();
    });
    list->btn_AddClick();
    EXPECT_EQ(list->focusedValue("u_name").toString(), "王五");
    modals_.onShow("TF_User_Search", [](QDialog& shown) {
        auto& search = static_cast<TF_User_Search&>(shown);
        search.tduty->setText("仓管");
        search.btnOKClick();
    });
    list->btn_SearchClick();
    // The duty alone finds him; the seeded employee comes back with the button for all.
    EXPECT_EQ(list->cxGridView->shownRowCount(), 1);
    list->btn_AllClick();
    EXPECT_EQ(list->cxGridView->shownRowCount(), 2);

    // From here the list is narrowed by warehouse. User 100002 operates 100003, while the added
    // employee is bound to 100001, and of the two employees one remains listed.
    business::systemParams().cs_shtc = "1";
    exec("insert into jxc_ckxx (ck_sn, ck_name, ck_asn) values ('100003', '北仓', '100002,')");
    exec("update jxc_user set ck_sn = '100001', ck_name = '主仓库' where u_name = '王五'");
    logIn("100002", "李四", "100002");
    // The list has to be activated again to take in the new setting and the new user.
    list->runActivation();
    EXPECT_EQ(list->cxGridView->shownRowCount(), 1);
    EXPECT_TRUE(list->cxGridView->column("ck_name")->isVisible() || !list->isVisible());
}

TEST_F(WarehousesEmployeesTest, KeywordsWithPunctuationFindWarehousesAsTheyWereStored) {
    WarehouseRecord record = warehouse("A.B仓");
    record.telephone = "0571-8888";
    record.keeper = "王(五)";
    saveWarehouse(record);
    auto* list = form<TF_Ckgl>("TF_Ckgl");
    list->runActivation();
    struct Case {
        const char* keyword;
        int rows;
    };
    // The lower-case a.b finds the stored upper-case name, the brackets and the hyphen count as
    // plain text, and an empty keyword lists the two seeded warehouses plus this one.
    for (const Case& c :
         std::vector<Case>{{"0571-8888", 1}, {"a.b", 1}, {"王(五)", 1}, {"0571-9", 0}, {"", 3}}) {
        SCOPED_TRACE(c.keyword);
        list->tkey->setText(c.keyword);
        list->search2Value();
        EXPECT_EQ(list->cxGridView->shownRowCount(), c.rows);
    }
    // The search dialog's query is run directly, with name and telephone given and the other two
    // conditions left blank.
    EXPECT_EQ(connection().select(warehouseSearchSelect("A.B", "", "0571-8888", "")).recordCount(), 1);
}

TEST_F(WarehousesEmployeesTest, ARenamedWarehouseKeepsOneNameOnItsRowItsLedgerAndItsJournal) {
    const QString code = saveWarehouse(warehouse("北仓"));
    exec("insert into jxc_goodslist (gl_flag, ck_sn, ck_name) values ('cj', ?, '北仓')", {code});
    exec("insert into jxc_xjyh (gl_djh, ck_name) values ('XJ1', '北仓')");
    // The outer spaces are dropped, but the dot and the ampersand stay as typed.
    WarehouseRecord renamed = warehouse(" 北仓.东区&1 ");
    renamed.code = code;
    saveWarehouse(renamed);
    // The other two tables are compared with the stored name, not with the typed one, since the
    // copies have to match the warehouse row.
    const QString stored = value("select ck_name from jxc_ckxx where ck_sn = ?", {code});
    EXPECT_EQ(stored, "北仓.东区&1");
    EXPECT_EQ(value("select ck_name from jxc_goodslist where ck_sn = ?", {code}), stored);
    EXPECT_EQ(value("select ck_name from jxc_xjyh where gl_djh = 'XJ1'"), stored);
}

TEST_F(WarehousesEmployeesTest, AnEmployeeNameIsRefusedAsARepeatHoweverItsPunctuationWasStored) {
    QString code;
    ASSERT_EQ(saveEmployee(employee("A&B"), &code), "");
    // Unlike a warehouse name, an employee name is stored with its punctuation in full width.
    EXPECT_EQ(value("select u_name from jxc_user where u_sn = ?", {code}), "A＆B");
    // Inserted directly, so this name keeps its half-width punctuation in the table. The repeat
    // check has to recognise it as well as the converted one above.
    exec("insert into jxc_user (u_sn, u_name, ck_sn) values ('200009', 'C(D).', '-1')");
    // Both spellings of each name are tried, so neither the stored form nor the typed one may
    // decide the result.
    for (const char* name : {" A&B ", "A＆B", "C(D).", "C(D)．"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(saveEmployee(employee(name)), "员工姓名不能重复！");
    }
    EmployeeRecord same = employee("A&B");
    // With its own code set, the record is left out of the comparison and saves again under the
    // same name.
    same.code = code;
    EXPECT_EQ(saveEmployee(same), "");
}

} // namespace
