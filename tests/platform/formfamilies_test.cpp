// The list and record bases, driven through their handlers with the scripted message service.

#include "platform/db/connection.h"
#include "platform/ui/checktree.h"
#include "platform/ui/combo.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/daterange.h"
#include "platform/ui/grid.h"
#include "platform/ui/listform.h"
#include "platform/ui/modal.h"
#include "platform/ui/recorddialog.h"
#include "support/scriptedmessages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using testing_support::ScriptedMessages;
using Field = ui::RecordField;

// A warehouse-like record: a required name, a choice, a check, a tree of operators.
class SampleDialog : public ui::RecordDialog {
public:
    // Each field gives a widget name, which the tests use to reach its control, and a column,
    // under which values, loaded data and search conditions refer to it. Declaration order
    // matters, because the required checks are expected to fail in that order.
    SampleDialog() : ui::RecordDialog(nullptr, "TF_Sample", "增加仓库", "仓库信息") {
        // The extra column widens the search condition only: text typed here is looked for in
        // ck_name or ck_jm, while values are read back under ck_name.
        addField(Field::text("仓库名称：", "tname", "ck_name", 32)
                     .requiredAs("仓库名称必须填写！")
                     .withFilter()
                     .orColumns({"ck_jm"}));
        addField(Field::text("负责人：", "tfzr", "ck_fzr", 16));
        addField(Field::choice("类别：", "comKind", "ck_kind").requiredAs("必须选择类别！"));
        addField(Field::number("数量：", "tsl", "ck_sl", 2, ",0.00", 7));
        addField(Field::check("默认仓库", "chkDefault", "ck_default"));
        addField(Field::tree("选择操作员", "chkTree", "ck_asn").requiredAs("必须选择操作员！"));
        // The entry with an empty code lets the combo stand at no choice, which the required check
        // has to refuse.
        ui::addComboItem(choiceField("comKind"), "", "");
        ui::addComboItem(choiceField("comKind"), "成品", "1");
        // The root only groups the two operators. With 小李 ticked, the field's value is expected to
        // be just 100002, without the root's code.
        ui::CheckTree* tree = treeField("chkTree");
        QTreeWidgetItem* root = tree->addItem(nullptr, "选择操作员", "root");
        tree->addItem(root, "admin", "100001");
        tree->addItem(root, "小李", "100002");
    }
    QString rule; // what the screen's rule refuses, if anything
    int accepted = 0;

protected:
    // Runs only once the required fields have passed. Returning false keeps the record from being
    // accepted, and the second argument of refuse names the widget that gets the focus. The
    // counter lets a test tell an accepted record from a refused one.
    bool acceptRecord() override {
        if (!rule.isEmpty()) {
            refuse(rule, "tfzr");
            return false;
        }
        ++accepted;
        return true;
    }
};

// Works through the refusals one at a time: each F5 stops at the first problem, the test mends
// that one and presses again. The screen's own rule comes last, and only a press that meets no
// refusal closes the dialog.
TEST(RecordDialogTest, OkRefusesTheRequiredFieldsInDeclaredOrderWithFocusThenRunsTheRule) {
    ScriptedMessages messages;
    SampleDialog dialog;
    dialog.clearFields();
    dialog.textField("tname")->setText("   ");
    dialog.pressKey(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList{"仓库名称必须填写！"}) << "blanks only are empty";
    EXPECT_EQ(dialog.focusWidget(), dialog.field("tname"));

    dialog.textField("tname")->setText("主仓库");
    dialog.pressKey(Qt::Key_F5);
    EXPECT_EQ(messages.texts().last(), "必须选择类别！");
    EXPECT_EQ(dialog.focusWidget(), dialog.field("comKind"));

    ui::selectComboCode(dialog.choiceField("comKind"), "1");
    dialog.pressKey(Qt::Key_F5);
    EXPECT_EQ(messages.texts().last(), "必须选择操作员！");
    EXPECT_EQ(dialog.focusWidget(), dialog.field("chkTree"));

    // One ticked operator is enough for the required tree, so the next press gets past the field
    // checks and reaches acceptRecord.
    dialog.treeField("chkTree")->setCodeChecked("100002", true);
    dialog.rule = "负责人不能为空！";
    dialog.pressKey(Qt::Key_F5);
    EXPECT_EQ(messages.texts().last(), "负责人不能为空！");
    EXPECT_EQ(dialog.focusWidget(), dialog.field("tfzr"));
    EXPECT_EQ(dialog.accepted, 0);
    // Four presses gave four messages, so no press reported more than its first problem.
    EXPECT_EQ(messages.texts().size(), 4);

    dialog.rule.clear();
    dialog.textField("tfzr")->setText(" 张三 ");
    dialog.numberField("tsl")->setValue(2.5);
    dialog.checkField("chkDefault")->setChecked(true);
    dialog.pressKey(Qt::Key_F5);
    EXPECT_EQ(dialog.accepted, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The values are keyed by column, not by widget name, and can still be read after the dialog
    // has closed.
    const ui::RecordValues values = dialog.values();
    EXPECT_EQ(values.value("ck_name").toString(), "主仓库");
    EXPECT_EQ(values.value("ck_fzr").toString(), "张三") << "texts come back trimmed";
    EXPECT_EQ(values.value("ck_kind").toString(), "1") << "a choice by its code";
    EXPECT_DOUBLE_EQ(values.value("ck_sl").toDouble(), 2.5);
    EXPECT_TRUE(values.value("ck_default").toBool());
    EXPECT_EQ(values.value("ck_asn").toStringList(), QStringList{"100002"});
}

TEST(RecordDialogTest, EscClosesWithoutTheRuleAndLoadingFillsTheFields) {
    ScriptedMessages messages;
    SampleDialog dialog;
    // Loading uses the same column keys as values(). The variants are mixed on purpose: the text
    // "True" has to tick the check box, the code "1" has to show as 成品, and a whole number has to
    // fill the number field.
    dialog.loadValues({{"ck_name", "配料仓库"},
                       {"ck_kind", "1"},
                       {"ck_default", "True"},
                       {"ck_asn", QStringList{"100001"}},
                       {"ck_sl", 3}});
    EXPECT_EQ(dialog.textField("tname")->text(), "配料仓库");
    EXPECT_EQ(dialog.choiceField("comKind")->currentText(), "成品");
    EXPECT_TRUE(dialog.checkField("chkDefault")->isChecked());
    EXPECT_TRUE(dialog.treeField("chkTree")->isCodeChecked("100001"));
    EXPECT_DOUBLE_EQ(dialog.numberField("tsl")->value(), 3);
    // A new QDialog already has the result Rejected, so it is set to Accepted first. Otherwise the
    // check below would pass even if Esc did nothing.
    dialog.setResult(QDialog::Accepted);
    dialog.pressKey(Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.accepted, 0);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST(RecordDialogTest, SearchModeGivesBoundEscapedConditionsOverTheFilledFields) {
    SampleDialog dialog;
    dialog.setMode(ui::RecordDialog::Mode::Search);
    dialog.clearFields();
    EXPECT_TRUE(dialog.conditions().sql.isEmpty()) << "nothing filled, no condition";

    // The underscore is a wildcard in LIKE, so it has to be escaped. The text is trimmed to 5_仓,
    // becomes %5\_仓%, and is bound twice, once for each column of the field.
    dialog.textField("tname")->setText(" 5_仓 ");
    // The apostrophe would end a quoted SQL literal. As a bound value it needs no doubling and
    // only gets lowered.
    dialog.textField("tfzr")->setText("O'Neil");
    ui::selectComboCode(dialog.choiceField("comKind"), "1");
    const db::Statement where = dialog.conditions();
    // Text fields match on a part of the column, while the choice compares its code exactly. The
    // fields left unfilled add no term.
    EXPECT_EQ(where.sql, "(lower(ck_name) like ? escape '\\' or lower(ck_jm) like ? escape '\\') and "
                         "lower(ck_fzr) like ? escape '\\' and ck_kind = ?");
    // Lowered alike on both sides: a case-blind match on every engine.
    EXPECT_EQ(where.values, (QVariantList{"%5\\_仓%", "%5\\_仓%", "%o'neil%", "1"}));

    // The conditions select the rows a user means, with the typed characters as characters.
    db::Connection connection;
    connection.open(":memory:", QString(), db::Connection::OpenMode::CreateIfMissing);
    // Only the first row may match, and it does so through ck_jm, as its name is empty. The second
    // would match if the underscore acted as a wildcard, and the third fails because neil does not
    // contain o'neil.
    connection.execScript("create table ck (ck_name text, ck_jm text, ck_fzr text, ck_kind text);"
                          "insert into ck values ('', '5_仓', 'O''Neil', '1');"
                          "insert into ck values ('5x仓', '', 'O''Neil', '1');"
                          "insert into ck values ('5_仓', '', 'Neil', '1');");
    const db::ResultSet found =
        connection.select(db::Statement("select count(*) from ck where " + where.sql, where.values));
    EXPECT_EQ(found.textAt(0, 0), "1");
}

// A list with commands, a keyword box and a date bar over its own rows.
class SampleList : public ui::ListForm {
public:
    SampleList() : ui::ListForm(nullptr, "TF_SampleList", "仓库管理") {
        addCommand({"增加", "btnAdd", "增加(&T)", 0, [this] { runs << "add"; }});
        addCommand({"修改", "btnModi", "修改(&V)", 0, [this] { runs << "modi"; }});
        addMenuSeparator();
        // With an empty caption the command gets a menu item but no button. The keyword is cleared
        // before the search because search() reads it from the box.
        addCommand({"", "N6", "全部(&Y)", 0, [this] {
                        keywordBox()->clear();
                        search();
                    }});
        // An empty menu text keeps this command out of the popup menu, which therefore holds 增加,
        // 修改, the separator and 全部.
        addCommand({"退出", "btnExit", "", Qt::Key_Escape, [this] { closeClick(); }});
        addDateBar("日期：", "tdate1", "tdate2");
        addKeywordBox("请输入仓库的相关信息进行查询：", "tkey", "btnSearch2");
        setGridName("cxGridView");
        grid()->addColumn("ck_sn", "仓库编号");
        grid()->addColumn("ck_name", "仓库名称");
        // The 0 in the pattern is replaced by the row count, so three rows give 合计:3.
        setCountFooter("ck_sn", "合计:0");
        setDoubleClickCommand("btnModi");
    }
    // Stands in for a database query: it logs the keyword, keeps the rows whose name (index 1)
    // contains it, or all rows if it is empty, and hands the result to the grid.
    void search() override {
        searches << keyword();
        QVector<QVector<QVariant>> rows;
        for (const auto& each : all)
            if (keyword().isEmpty() || each.at(1).toString().contains(keyword())) rows << each;
        grid()->setResultSet(db::ResultSet({{"ck_sn", "varchar(8)"}, {"ck_name", "nvarchar(64)"}}, rows));
    }
    QVector<QVector<QVariant>> all{{"100001", "主仓库"}, {"100002", "配料仓库"}, {"100003", "门店"}};
    QStringList runs;
    QStringList searches;
};

TEST(ListFormTest, ActivationSearchesAndTheKeysCommandsAndMenuRunTheirActions) {
    SampleList list;
    // Fixing today makes the expected range independent of the clock: 20 December has to give a
    // begin date of 1 December.
    list.dateBar()->setToday(QDate(2026, 12, 20));
    list.keywordBox()->setText("stale");
    list.runActivation();
    EXPECT_EQ(list.searches, QStringList{""}) << "the keyword is emptied on activation";
    EXPECT_EQ(list.dateBar()->beginDate(), QDate(2026, 12, 1));
    EXPECT_EQ(list.grid()->objectName(), "cxGridView");
    EXPECT_EQ(list.grid()->footerText("ck_sn"), "合计:3");

    // 主仓库 and 配料仓库 contain the trimmed keyword and 门店 does not, hence two rows.
    list.keywordBox()->setText(" 仓库 ");
    list.pressKey(Qt::Key_F2);
    EXPECT_EQ(list.searches.last(), "仓库") << "trimmed";
    EXPECT_EQ(list.grid()->shownRowCount(), 2);

    // Three ways into a command: its button, its menu action, and an activated row, which runs the
    // command set for the double click. That is why modi is logged twice.
    list.commandButton("btnAdd")->click();
    list.commandAction("btnModi")->trigger();
    emit list.grid()->rowActivated(0);
    EXPECT_EQ(list.runs, (QStringList{"add", "modi", "modi"}));
    EXPECT_EQ(list.popupMenu()->actions().size(), 4) << "three commands and a separator";
    EXPECT_EQ(list.commandButton("N6"), nullptr) << "a menu-only command";
    list.commandAction("N6")->trigger();
    EXPECT_EQ(list.grid()->shownRowCount(), 3);

    list.dateBar()->applyShortcut(ui::DateShortcut::Yesterday);
    // The four searches are activation, F2, the N6 command and this shortcut.
    EXPECT_EQ(list.searches.size(), 4) << "a date shortcut searches";

    list.setResult(QDialog::Accepted);
    list.pressKey(Qt::Key_Escape);
    EXPECT_EQ(list.result(), QDialog::Rejected);
}

TEST(ListFormTest, RefocusFindsTheRowWorkedOnAfterTheListIsReopened) {
    SampleList list;
    list.runActivation();
    // The new row goes in front and moves 100002 from index 1 to 2, so a focus remembered by
    // position would land on the wrong record. The grid sees the change only after search().
    list.all.prepend({"100004", "新仓库"});
    list.search();
    EXPECT_EQ(list.focusedValue("ck_sn").toString(), "100004");
    EXPECT_TRUE(list.refocus("ck_sn", "100002"));
    EXPECT_EQ(list.focusedValue("ck_name").toString(), "配料仓库");
    EXPECT_FALSE(list.refocus("ck_sn", "999999"));
    EXPECT_EQ(list.focusedValue("ck_name").toString(), "配料仓库") << "the focus stays";
}

TEST(DateRangeBarTest, TheMenuStyleOffersTheShortcutsAsMenuItems) {
    ui::DateRangeBar bar(nullptr, ui::DateRangeBar::Style::Menu);
    bar.setToday(QDate(2026, 3, 15));
    ASSERT_NE(bar.shortcutMenu(), nullptr);
    EXPECT_EQ(bar.button(ui::DateShortcut::Today), nullptr);
    int searches = 0;
    QObject::connect(&bar, &ui::DateRangeBar::searchRequested, [&] { ++searches; });
    // The items are reached by position, so reordering the menu breaks this line. From 15 March
    // 2026 last month is 1 to 28 February, and the one click must set the range and ask for one
    // search.
    bar.shortcutMenu()->actions().at(6)->trigger(); // 上月
    EXPECT_EQ(bar.range(), (ui::DateRange{QDate(2026, 2, 1), QDate(2026, 2, 28)}));
    EXPECT_EQ(searches, 1);
}

} // namespace
