#include "shellfixture.h"

#include "platform/ui/formregistry.h"
#include "platform/ui/recorddialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

// Esc pressed to close a list that is open over a record dialog, through the key path of a real
// keyboard (the window shortcuts included), in each family of record dialogs.

namespace {

using shell_testing::registerEveryForm;
using shell_testing::ShellTest;

struct Case {
    const char* form;
    const char* typedInto; // a text box the clerk fills
    const char* list;      // the drop-down opened over the dialog
};

const Case cases[] = {
    {"TF_Spxxgl_Add", "g_name", "comLx"},    // goods: 商品类型
    {"TF_Ghsgl_Add", "ghs_name", "comJsfs"}, // suppliers: 结算方式
    {"TF_Khgl_Add", "kh_name", "comType"},   // customers: 客户类型
    {"TF_Admin_Add", "tname", "comRole"},    // operators: 所属角色
    {"TF_User_Add", "tname", "comTcfs"},     // employees: 提成方式
};

class RecordEscapeTest : public ShellTest {
protected:
    // Presses Esc where the keyboard is: the open list's focused control, else the dialog's.
    static void pressEscape(QWidget* dialog) {
        QWidget* target = QApplication::activePopupWidget();
        if (target && target->focusWidget()) target = target->focusWidget();
        if (!target) {
            // On a screen with a window manager the dialog takes the keyboard a moment after showing.
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, 2000));
            target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        }
        QTest::keyClick(target, Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
};

TEST_F(RecordEscapeTest, EscOnAnOpenListClosesTheListAndKeepsTheDialogWithWhatWasTyped) {
    registerEveryForm();
    logInAs("admin");
    for (const Case& each : cases) {
        SCOPED_TRACE(each.form);
        auto* dialog = ui::FormRegistry::instance().formAs<ui::RecordDialog>(each.form);
        ASSERT_NE(dialog, nullptr);
        dialog->show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(dialog->isVisible());
        auto* typed = dialog->findChild<QLineEdit*>(each.typedInto);
        auto* list = dialog->findChild<QComboBox*>(each.list);
        ASSERT_NE(typed, nullptr);
        ASSERT_NE(list, nullptr);
        typed->setFocus();
        typed->setText("新伙伴");
        const int chosen = list->currentIndex();

        list->showPopup();
        QCoreApplication::processEvents();
        ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the list is open";
        pressEscape(dialog);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Esc closes the list";
        EXPECT_TRUE(dialog->isVisible()) << "and not the dialog";
        EXPECT_EQ(typed->text(), "新伙伴");
        EXPECT_EQ(list->currentIndex(), chosen) << "Esc chooses nothing";
        EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("\n").toStdString();

        // Esc on the dialog itself, with what was typed: the documents' question; Cancel stays.
        messages_.answer(ui::Answer::Cancel);
        pressEscape(dialog);
        EXPECT_EQ(messages_.texts(), QStringList{"当前单据还未保存，是否保存？"});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(typed->text(), "新伙伴");
        // No closes without writing.
        messages_.clear();
        messages_.answer(ui::Answer::No);
        pressEscape(dialog);
        EXPECT_EQ(messages_.texts(), QStringList{"当前单据还未保存，是否保存？"});
        EXPECT_FALSE(dialog->isVisible());
        messages_.clear();

        // Opened anew with nothing typed, Esc closes at once.
        dialog->show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(dialog->isVisible());
        pressEscape(dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("\n").toStdString();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join("\n").toStdString();
}

} // namespace
