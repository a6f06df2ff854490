/*
 * Checks the rules for assigning keys to till functions, which are held by name in jxc_gnb.
 * Lookups go from a function to its key code and from the code to a display name, and Qt keys are
 * translated into the same numbering. Saving a code ends in one of three outcomes, Assigned, Taken
 * or Unnamed, and only the first changes the stored value.
 */
#include "till/functionkeys.h"

#include "tillfixture.h"

#include <Qt>

namespace {

using till::KeyAssignment;

class FunctionKeys : public testing_support::TillTest {};

TEST_F(FunctionKeys, ShippedKeysHaveTheirNames) {
    EXPECT_EQ(till::getFunctionKey(till::function::checkout), "=");
    EXPECT_EQ(till::getFunctionKey(till::function::deleteAll), "Page Down");
    EXPECT_EQ(till::getFunctionKey(till::function::gift), "F12");
    EXPECT_EQ(till::getKeyValue(till::function::hang), 119);
    // A function without a key reads as code 0, and its key name is then empty.
    EXPECT_EQ(till::getKeyValue(till::function::member), 0);
    EXPECT_EQ(till::getFunctionKey(till::function::member), "");
    // Codes without a name matter beyond display: saveValue refuses 65 as Unnamed further down.
    EXPECT_EQ(till::getKeyName(65), "");
    EXPECT_EQ(till::getKeyName(38), "");
    EXPECT_EQ(till::getKeyName(220), "\\");
}

TEST_F(FunctionKeys, QtKeysMapToTheStoredCodes) {
    EXPECT_EQ(till::keyCodeOfQtKey(Qt::Key_F5), 116);
    EXPECT_EQ(till::keyCodeOfQtKey(Qt::Key_Equal), 187);
    EXPECT_EQ(till::keyCodeOfQtKey(Qt::Key_Delete), 46);
    EXPECT_EQ(till::keyCodeOfQtKey(Qt::Key_PageDown), 34);
    EXPECT_EQ(till::keyCodeOfQtKey(Qt::Key_Minus), 189);
    // Qt reports Key_Minus for both the main and the keypad minus, so the second argument has to
    // separate 189 from 109.
    EXPECT_EQ(till::keyCodeOfQtKey(Qt::Key_Minus, true), 109);
    EXPECT_EQ(till::keyCodeOfQtKey(Qt::Key_A), 65);
}

TEST_F(FunctionKeys, TakenKeysAreRefusedNamingTheirHolder) {
    struct Case {
        int code;
        QString holder;
    };
    // Code 119, for example, belongs to hang, so quantity is refused it and the result names 挂单.
    for (const Case& c : {Case{116, "付款结账"}, Case{112, "帮助"}, Case{119, "挂单"}}) {
        const KeyAssignment result = till::saveValue(till::function::quantity, c.code);
        EXPECT_EQ(result.outcome, KeyAssignment::Outcome::Taken);
        EXPECT_EQ(result.holder, c.holder);
    }
    // The three refusals must leave the earlier key in place.
    EXPECT_EQ(till::getKeyValue(till::function::quantity), 115);
    EXPECT_EQ(till::keyTakenMessage("挂单"), "该键已设置为 “挂单” 的快捷键，\n\n请选择其它键！");
}

TEST_F(FunctionKeys, UnnamedKeysChangeNothingAndFreeKeysAreStored) {
    EXPECT_EQ(till::saveValue(till::function::hang, 65).outcome, KeyAssignment::Outcome::Unnamed);
    EXPECT_EQ(till::saveValue(till::function::hang, 49).outcome, KeyAssignment::Outcome::Unnamed);
    EXPECT_EQ(till::getKeyValue(till::function::hang), 119);

    const KeyAssignment assigned = till::saveValue(till::function::hang, 36);
    EXPECT_EQ(assigned.outcome, KeyAssignment::Outcome::Assigned);
    EXPECT_EQ(assigned.keyName, "Home");
    EXPECT_EQ(till::getFunctionKey(till::function::hang), "Home");

    // A function whose row went gets a new one.
    exec("delete from jxc_gnb where gn_name = ?", {till::function::lock});
    // A missing row reads like an unassigned key, not as an error.
    EXPECT_EQ(till::getFunctionKey(till::function::lock), "");
    EXPECT_EQ(till::saveValue(till::function::lock, 121).outcome, KeyAssignment::Outcome::Assigned);
    // Updating alone would match no row here; exactly one row shows the save inserted it without
    // duplicating.
    EXPECT_EQ(value("select count(*) from jxc_gnb where gn_name = ?", {till::function::lock}), "1");
    EXPECT_EQ(till::getKeyValue(till::function::lock), 121);
}

} // namespace
