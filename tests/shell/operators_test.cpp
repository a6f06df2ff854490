/*
 * Checks how operators and roles are added, changed, copied and deleted, first through the shell
 * functions and then through their forms. Adding and changing throw business::Refusal with the
 * message, while the delete checks return it as text, empty when deletion is allowed. The role
 * dialog takes its mode from session().dialogMode and, in "modi", its record from the shared query
 * Q_Role, so both must be set before it is shown. Tests of the list forms register a handler per
 * form name in modals_, which runs while that form is open.
 */
#include "adminfixture.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "platform/ui/checktree.h"
#include "platform/ui/combo.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"
#include "shell/admin.h"
#include "shell/admin_add.h"
#include "shell/admin_modi.h"
#include "shell/operators.h"
#include "shell/passwords.h"
#include "shell/role.h"
#include "shell/role_add.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using admin_testing::AdminTest;

// Form has to be the class registered under this name, since the name alone selects the object.
template <class Form> Form* formOf(const char* name) {
    return ui::FormRegistry::instance().formAs<Form>(name);
}

// The password goes into both password fields, so input built here never fails on a mismatch;
// cases that need one fill OperatorInput themselves. The default empty password means "keep the
// old one" when changing.
shell::OperatorInput input(const QString& name, const QString& role = "100001", const QString& password = "",
                           double zreoje = 0) {
    return {name, role, password, password, zreoje};
}

class OperatorsTest : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        logInAs("admin");
    }
    QString nameOf(const QString& sn) { return value({"select a_name from jxc_admin where a_sn = ?", {sn}}); }
    // modifyOperator takes the record's id, while the tests know operators by their number in
    // a_sn.
    qint64 idOf(const QString& sn) {
        return value({"select id from jxc_admin where a_sn = ?", {sn}}).toLongLong();
    }
    // names is a list of operator names with a comma after each, the last included.
    void addWarehouse(const QString& sn, const QString& names) {
        schema::execSQL(
            {"insert into jxc_ckxx (ck_sn, ck_name, ck_aname) values (?, ?, ?)", {sn, "仓库" + sn, names}});
    }
    QString warehouseNames(const QString& sn) {
        return value({"select ck_aname from jxc_ckxx where ck_sn = ?", {sn}});
    }
    // The name must belong to an existing operator, because the result of findOperator is
    // dereferenced at once.
    bool passwordMatches(const QString& name, const QString& typed) {
        return shell::checkPassword(*shell::findOperator(name), typed);
    }
};

TEST_F(OperatorsTest, AnOperatorIsAddedWithTheNextNumberAndAHashedPassword) {
    // The spaces around the name are dropped, and 12.345 is stored as 12.35, rounded to two places
    // rather than cut. The number follows the seeded admin's 100001.
    const QString sn = shell::addOperator(input("  张三 ", "100001", "abc", 12.345));
    EXPECT_EQ(sn, "100002");
    EXPECT_EQ(nameOf(sn), "张三");
    EXPECT_EQ(value({"select a_zreoje from jxc_admin where a_sn = ?", {sn}}), "12.35");
    const QString stored = value({"select a_pwd from jxc_admin where a_sn = ?", {sn}});
    EXPECT_TRUE(shell::isPasswordHash(stored));
    EXPECT_TRUE(passwordMatches("张三", "abc"));
    EXPECT_FALSE(passwordMatches("张三", "abd"));
}

TEST_F(OperatorsTest, AddingRefusesInTheOrderOfThePart) {
    struct Case {
        shell::OperatorInput input;
        const char* refusal;
    };
    // The first case breaks two rules, a blank name and unequal passwords, and shows that the name
    // is checked first. In the fourth, " admin " clashes with admin because outer spaces do not
    // count, and passwords that differ only in spaces bring the duplicate message, not the
    // mismatch one.
    const Case cases[] = {
        {{"  ", "100001", "a", "b"}, "用户名称必须填写！"},
        {{"李四", "100001", "a", "b"}, "两次密码输入不一致！"},
        {{"admin", "100001", "", ""}, "用户名称不能重复！"},
        {{" admin ", "100001", " x ", "x"}, "用户名称不能重复！"},
        {{"李四", "100001", "", "", -5}, "抹零金额不能小于零！"},
    };
    for (const Case& c : cases) {
        try {
            shell::addOperator(c.input);
            // ADD_FAILURE records the failure without leaving the loop, so the remaining cases
            // still run.
            ADD_FAILURE() << "accepted " << c.input.name.toStdString();
        } catch (const business::Refusal& refusal) {
            EXPECT_EQ(refusal.message(), c.refusal);
        }
    }
    // Only the seeded operator is left, so none of the refused cases wrote a row.
    EXPECT_EQ(count("select count(*) from jxc_admin"), 1);
}

TEST_F(OperatorsTest, ChangingRefusesANegativeRoundOffLimit) {
    const QString sn = shell::addOperator(input("王五", "100001", "", 2));
    try {
        // One cent below zero, the smallest step at two decimals; the limit of 2 stored before
        // must survive the refusal.
        shell::modifyOperator(idOf(sn), {"王五", "100001", "", "", -0.01});
        ADD_FAILURE() << "a negative limit was accepted";
    } catch (const business::Refusal& refusal) {
        EXPECT_EQ(refusal.message(), "抹零金额不能小于零！");
    }
    EXPECT_EQ(value({"select a_zreoje from jxc_admin where a_sn = ?", {sn}}), "2");
}

TEST_F(OperatorsTest, ChangingKeepsAnEmptyPasswordAndTheBuiltInRole) {
    addRole("100002", "仓管", QString(60, '0'));
    const QString sn = shell::addOperator(input("王五", "100002", "old"));
    shell::modifyOperator(idOf(sn), {"王五", "100001", "", "", 3});
    EXPECT_TRUE(passwordMatches("王五", "old")) << "both fields empty keep the password";
    EXPECT_EQ(value({"select r_sn from jxc_admin where a_sn = ?", {sn}}), "100001");
    shell::modifyOperator(idOf(sn), {"王五", "100002", "new", "new", 3});
    EXPECT_TRUE(passwordMatches("王五", "new"));

    // The other role is ignored without a refusal here: the call succeeds and admin still has
    // 100001.
    shell::modifyOperator(idOf("100001"), {"admin", "100002", "", "", 0});
    EXPECT_EQ(value("select r_sn from jxc_admin where a_sn = '100001'"), "100001")
        << "the built-in operator keeps its role";
    // Taking another operator's name is refused when changing, just as it is when adding.
    try {
        shell::modifyOperator(idOf(sn), {"admin", "100002", "", "", 0});
        FAIL();
    } catch (const business::Refusal& refusal) {
        EXPECT_EQ(refusal.message(), "用户名称不能重复！");
    }
}

TEST_F(OperatorsTest, ARenamedOperatorFollowsIntoTheWarehouseListsOnly) {
    const QString sn = shell::addOperator(input("张"));
    shell::addOperator(input("张三"));
    // The lists are matched by whole names. Replacing the text "张," would also hit the end of
    // "老张," in warehouse 003, and replacing "张" alone would turn "张三" into another name.
    addWarehouse("001", "张,张三,admin,");
    addWarehouse("002", "张三,");
    addWarehouse("003", "老张,");
    shell::modifyOperator(idOf(sn), input("章"));
    EXPECT_EQ(nameOf(sn), "章");
    EXPECT_EQ(warehouseNames("001"), "章,张三,admin,");
    EXPECT_EQ(warehouseNames("002"), "张三,") << "a name that holds the old one is not touched";
    EXPECT_EQ(warehouseNames("003"), "老张,");
}

TEST_F(OperatorsTest, RenamingTheLoggedInOperatorRenamesTheSession) {
    // The session holds its own copy of the name, so a rename of the logged-in operator has to
    // reach it as well as the table.
    shell::modifyOperator(idOf("100001"), input("管理员"));
    EXPECT_EQ(business::session().a_name, "管理员");
    EXPECT_EQ(business::session().r_sn, "100001");
}

TEST_F(OperatorsTest, DeletingKeepsTheBuiltInOperatorThoseWithDocumentsAndTheOneLoggedIn) {
    EXPECT_EQ(shell::deleteOperatorRefusal("100001"), "内置系统管理员不能删除！");
    // With a document in admin's name the answer changes, which shows that the check for business
    // comes before the one for the built-in operator.
    schema::execSQL("insert into jxc_jhd (a_name) values ('admin')");
    EXPECT_EQ(shell::deleteOperatorRefusal("100001"), "该操作员已发生过业务，不能删除！");
    // Called without heeding the refusal, deleteOperator must still leave the built-in operator in
    // place.
    shell::deleteOperator("100001");
    EXPECT_EQ(count("select count(*) from jxc_admin where a_sn = '100001'"), 1);

    const QString seller = shell::addOperator(input("销售员"));
    schema::execSQL("insert into jxc_lsxsd (a_name) values ('销售员')");
    EXPECT_EQ(shell::deleteOperatorRefusal(seller), "该操作员已发生过业务，不能删除！");

    const QString clerk = shell::addOperator(input("库管"));
    // A log entry under the operator's name is no document and does not block the deletion.
    schema::execSQL(
        "insert into jxc_log (log_time, a_name, log_note) values ('2026-01-01 00:00:00', '库管', 'x')");
    EXPECT_EQ(shell::deleteOperatorRefusal(clerk), "");
    // Only the number in the session decides who is logged in. It is set back before the deletion,
    // which would otherwise be refused.
    business::session().a_sn = clerk;
    EXPECT_EQ(shell::deleteOperatorRefusal(clerk), "当前登录的操作员不能删除！");
    business::session().a_sn = "100001";
    shell::deleteOperator(clerk);
    EXPECT_EQ(count({"select count(*) from jxc_admin where a_sn = ?", {clerk}}), 0);
}

TEST_F(OperatorsTest, ACopiedOperatorIsPastedWithTheNewNumberInItsName) {
    const QString sn = shell::addOperator(input("赵六", "100001", "pw", 5));
    const shell::OperatorCopy copy = shell::copyOperator(sn);
    EXPECT_EQ(copy.name, "复制 赵六");
    const QString pasted = shell::pasteOperator(copy);
    // Pasting appends the new operator's number to the copied name, so pasting the same copy again
    // does not run into the rule that names are unique.
    EXPECT_EQ(nameOf(pasted), "复制 赵六" + pasted);
    EXPECT_TRUE(passwordMatches(nameOf(pasted), "pw")) << "same stored password";
    EXPECT_EQ(value({"select a_zreoje from jxc_admin where a_sn = ?", {pasted}}), "5");
}

TEST_F(OperatorsTest, TheListJoinsTheRolesAndSearchesNameAndNumber) {
    addRole("100002", "仓管", "");
    shell::addOperator(input("甲_1", "100002"));
    shell::addOperator(input("乙", "100002"));
    // Role 999999 has no row in jxc_role, so the join with the roles drops this operator from the
    // list.
    schema::execSQL("insert into jxc_admin (a_sn, a_name, r_sn) values ('100009', '孤儿', '999999')");
    auto names = [&](const QString& keyword) {
        db::ResultSet rows = connection().select(shell::operatorListStatement(keyword));
        QStringList list;
        for (rows.first(); !rows.eof(); rows.next())
            list << rows.text("a_name") + "/" + rows.text("r_name");
        return list;
    };
    EXPECT_EQ(names(""), (QStringList{"admin/系统管理员", "甲_1/仓管", "乙/仓管"})) << "no role, not listed";
    // In a LIKE pattern an unescaped _ stands for any one character and would match all three
    // operators.
    EXPECT_EQ(names("_"), QStringList{"甲_1/仓管"}) << "a typed _ is a character";
    EXPECT_EQ(names("100003"), QStringList{"乙/仓管"});
}

TEST_F(OperatorsTest, TheOperatorFormAddsChangesAndDeletesThroughItsDialogs) {
    auto* list = formOf<shell::TF_Admin>("TF_Admin");
    ASSERT_NE(list, nullptr);
    // This handler runs while the list is open. The handlers inside it are registered just before
    // the click that opens their dialog, and a later one for TF_Admin_Modi takes the place of the
    // earlier.
    modals_.onShow("TF_Admin", [&](QDialog&) {
        EXPECT_EQ(list->cxGrid->shownRowCount(), 1);
        EXPECT_EQ(list->cxGrid->footerText("a_sn"), "数量：1");

        modals_.onShow("TF_Admin_Add", [&](QDialog& dialog) {
            auto& add = static_cast<shell::TF_Admin_Add&>(dialog);
            EXPECT_EQ(add.comRole->currentText(), "系统管理员");
            add.tname->setText("孙七");
            add.tpwd->setText("123");
            add.tpwd1->setText("123");
            add.btnOK->click();
        });
        list->btnAdd->click();
        EXPECT_EQ(list->cxGrid->shownRowCount(), 2);

        // Row 0 is admin and row 1 the operator just added.
        list->cxGrid->setFocusedRow(1);
        modals_.onShow("TF_Admin_Modi", [&](QDialog& dialog) {
            auto& modi = static_cast<shell::TF_Admin_Modi&>(dialog);
            EXPECT_EQ(modi.tname->text(), "孙七");
            // The stored password is not shown. Saving with the field left empty keeps it, which
            // is why "123" still matches after the rename.
            EXPECT_TRUE(modi.tpwd->text().isEmpty());
            EXPECT_TRUE(modi.comRole->isEnabled());
            modi.tname->setText("孙八");
            modi.btnOK->click();
        });
        list->btnModi->click();
        EXPECT_EQ(value("select count(*) from jxc_admin where a_name = '孙八'"), "1");
        EXPECT_TRUE(passwordMatches("孙八", "123"));

        list->cxGrid->setFocusedRow(0);
        modals_.onShow("TF_Admin_Modi", [&](QDialog& dialog) {
            auto& modi = static_cast<shell::TF_Admin_Modi&>(dialog);
            EXPECT_FALSE(modi.comRole->isEnabled()) << "the built-in operator's role is fixed";
            // Leaves the dialog without saving, so admin stays focused and unchanged for the
            // refused deletion below.
            modi.btnExit->click();
        });
        list->btnModi->click();

        list->btnDele->click();
        EXPECT_EQ(messages_.texts().last(), "内置系统管理员不能删除！");

        list->cxGrid->setFocusedRow(1);
        // The answer has to be in place before the click, because the deletion asks while the
        // click is being handled.
        messages_.answer(true);
        list->btnDele->click();
        EXPECT_EQ(list->cxGrid->shownRowCount(), 1);

        EXPECT_FALSE(list->N5->isEnabled());
        list->cxGrid->setFocusedRow(0);
        list->N4->trigger();
        EXPECT_TRUE(list->N5->isEnabled());
        list->N5->trigger();
        EXPECT_EQ(list->cxGrid->shownRowCount(), 2);

        list->tkey->setText("复制");
        list->btnSearch->click();
        EXPECT_EQ(list->cxGrid->shownRowCount(), 1);
    });
    ui::openForm("TF_Admin");
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join("\n").toStdString();
    // The number 100002 is free again once its operator is deleted, so the pasted copy of admin
    // gets it and carries it in its name.
    EXPECT_EQ(count("select count(*) from jxc_admin where a_name = '复制 admin100002'"), 1);
}

class RolesTest : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        logInAs("admin");
    }
    // One test holds a reference to this dialog across two showModal calls, so the registry has to
    // hand out the same object each time.
    shell::TF_Role_Add* dialog() { return formOf<shell::TF_Role_Add>("TF_Role_Add"); }
};

TEST_F(RolesTest, TheTreeHasTheNineGroupsWithTheirEntryCounts) {
    // Each count is also the length of the text stored for that group, such as 12 characters in
    // cggl and 34 in scjg. Adding, removing or moving an entry shifts what the characters of saved
    // roles mean.
    const int expected[] = {12, 17, 34, 4, 17, 15, 18, 14, 17};
    ASSERT_EQ(shell::rightsGroups().size(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(shell::rightsGroups().at(i).entries.size(), expected[i])
            << shell::rightsGroups().at(i).module.toStdString();
    // The index counts from 0 while the tree codes count from 1, so this is the eleventh entry of
    // the last group.
    EXPECT_EQ(shell::rightsGroups().at(8).entries.at(10), "备份/恢复数据库");
    EXPECT_EQ(shell::rightsGroups().at(4).entries.at(4), "拆分、捆绑");
}

TEST_F(RolesTest, ARoleSavedFromTheTreeIsNineTextsOfZerosAndOnesAndReadsBack) {
    // With "1" the tree shows the planning group scjh, the ninth; the next test hides it with "0".
    business::systemParams().cs_scjh = "1";
    business::session().dialogMode = "add";
    // Showing the dialog fills the tree for the current mode. The fields are set after showModal
    // has returned, and the click on OK then saves them.
    ui::showModal(*dialog());
    shell::TF_Role_Add& add = *dialog();
    EXPECT_EQ(add.chkTree->topLevelItemCount(), 9);
    add.tname->setText("采购员");
    add.chkTree->setCodeChecked("cggl:1", true);
    add.chkTree->setCodeChecked("cggl:6", true);
    add.chkTree->setCodeChecked("qtcz:17", true);
    // A code without a number stands for the group itself and ticks its four entries, stored as
    // "1111".
    add.chkTree->setCodeChecked("scjh", true); // a whole group
    add.btnOK->click();
    db::ResultSet role = connection().select("select * from jxc_role where r_name = '采购员'");
    ASSERT_EQ(role.recordCount(), 1);
    role.first();
    EXPECT_EQ(role.text("r_sn"), "100002");
    // The character at position n belongs to entry n, so ticking 1 and 6 of twelve gives ones in
    // those places and zeros elsewhere.
    EXPECT_EQ(role.text("cggl"), "100001000000");
    EXPECT_EQ(role.text("xsgl"), QString(17, '0'));
    EXPECT_EQ(role.text("scjg"), QString(34, '0'));
    EXPECT_EQ(role.text("scjh"), "1111");
    EXPECT_EQ(role.text("qtcz"), QString(16, '0') + "1");

    // Read back into the tree in "modi".
    schema::openQuery(schema::F_DataModule->query("Q_Role"),
                      "select * from jxc_role where r_name = '采购员'");
    business::session().dialogMode = "modi";
    ui::showModal(*dialog());
    EXPECT_EQ(add.tname->text(), "采购员");
    EXPECT_TRUE(add.chkTree->isCodeChecked("cggl:1"));
    EXPECT_FALSE(add.chkTree->isCodeChecked("cggl:2"));
    EXPECT_TRUE(add.chkTree->isCodeChecked("cggl:6"));
    EXPECT_TRUE(add.chkTree->isCodeChecked("qtcz:17"));
    EXPECT_TRUE(add.chkTree->isCodeChecked("scjh:4"));
    // The texts built from the tree must equal the stored ones, so opening and saving a role
    // without a change leaves its rights as they were.
    EXPECT_EQ(add.rightsTexts().value("cggl"), "100001000000");
    EXPECT_EQ(add.rightsTexts().size(), 9);
}

TEST_F(RolesTest, SelectAllGivesEveryEntryAndAHiddenPlanningGroupKeepsItsRights) {
    business::systemParams().cs_scjh = "0";
    business::session().dialogMode = "add";
    ui::showModal(*dialog());
    EXPECT_EQ(dialog()->chkTree->topLevelItemCount(), 8);
    dialog()->tname->setText("全部");
    dialog()->chkSele->click();
    dialog()->btnOK->click();
    EXPECT_EQ(value("select cggl from jxc_role where r_name = '全部'"), QString(12, '1'));
    EXPECT_EQ(value("select tjgl from jxc_role where r_name = '全部'"), QString(18, '1'));
    EXPECT_EQ(value("select scjh from jxc_role where r_name = '全部'"), "") << "absent group: empty text";

    // Rights are written straight into the hidden group's column, since the tree offers no way to
    // tick them. Saving must not replace them with the empty text of an absent group.
    schema::execSQL("update jxc_role set scjh = '1010' where r_name = '全部'");
    schema::openQuery(schema::F_DataModule->query("Q_Role"), "select * from jxc_role where r_name = '全部'");
    business::session().dialogMode = "modi";
    ui::showModal(*dialog());
    // One visible change proves that the save took place: the second character of cggl becomes 0
    // while scjh keeps "1010".
    dialog()->chkTree->setCodeChecked("cggl:2", false);
    dialog()->btnOK->click();
    EXPECT_EQ(value("select cggl from jxc_role where r_name = '全部'"), "101111111111");
    EXPECT_EQ(value("select scjh from jxc_role where r_name = '全部'"), "1010");
}

TEST_F(RolesTest, NamesAreRequiredAndUnique) {
    try {
        // A name made of spaces counts as missing.
        shell::addRole(" ", {});
        FAIL();
    } catch (const business::Refusal& refusal) {
        EXPECT_EQ(refusal.message(), "角色名称必须填写！");
    }
    try {
        shell::addRole("系统管理员", {});
        FAIL();
    } catch (const business::Refusal& refusal) {
        EXPECT_EQ(refusal.message(), "角色名称已经存在，请重新输入！");
    }
    const QString sn = shell::addRole("出纳", {{"cggl", "1"}});
    const qint64 id = value({"select id from jxc_role where r_sn = ?", {sn}}).toLongLong();
    EXPECT_NO_THROW(shell::modifyRole(id, "出纳", {{"cggl", "0"}})) << "its own name is no clash";
    EXPECT_THROW(shell::modifyRole(id, "系统管理员", {}), business::Refusal);
    const qint64 builtIn = value("select id from jxc_role where r_sn = '100001'").toLongLong();
    // The new name is free, so this refusal comes from the role being built in. The 60 ones
    // checked below show that its rights were not touched either.
    EXPECT_THROW(shell::modifyRole(builtIn, "改名", {}), business::Refusal);
    EXPECT_EQ(value("select cggl from jxc_role where r_sn = '100001'"), QString(60, '1'));
}

TEST_F(RolesTest, ARoleInUseOrTheBuiltInOneIsNotDeleted) {
    // Usage is checked first: while admin holds role 100001 the answer is that it is in use, and
    // only without such operators does the built-in message appear.
    EXPECT_EQ(shell::deleteRoleRefusal("100001"), "该角色已在使用，不能删除！");
    addRole("100002", "空闲", "");
    addRole("100003", "在用", "");
    addOperator("100005", "某人", "100003");
    EXPECT_EQ(shell::deleteRoleRefusal("100003"), "该角色已在使用，不能删除！");
    EXPECT_EQ(shell::deleteRoleRefusal("100002"), "");
    schema::execSQL("delete from jxc_admin where r_sn = '100001'");
    EXPECT_EQ(shell::deleteRoleRefusal("100001"), "系统管理员不能删除！");

    auto* list = formOf<shell::TF_Role>("TF_Role");
    modals_.onShow("TF_Role", [&](QDialog&) {
        EXPECT_EQ(list->cxGrid->footerText("r_sn"), "记录数：3");
        // Row 0 is the built-in role, whose change is refused by a message. Row 1 is 100002, which
        // no operator holds, so deleting it takes the list from 3 rows to 2.
        list->cxGrid->setFocusedRow(0);
        list->btnModi->click();
        EXPECT_EQ(messages_.texts().last(), "系统管理员不能修改！");
        list->cxGrid->setFocusedRow(1);
        messages_.answer(true);
        list->btnDele->click();
        EXPECT_EQ(list->cxGrid->shownRowCount(), 2);
        // The mode is "add" only while the dialog is open. It must be empty again after the click,
        // because the session is shared and a leftover mode would reach the next dialog.
        modals_.onShow("TF_Role_Add", [&](QDialog&) { EXPECT_EQ(business::session().dialogMode, "add"); });
        list->btnAdd->click();
        EXPECT_EQ(business::session().dialogMode, "");
    });
    ui::openForm("TF_Role");
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join("\n").toStdString();
    EXPECT_EQ(count("select count(*) from jxc_role where r_sn = '100002'"), 0);
}

} // namespace
