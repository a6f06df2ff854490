/*
 * Checks the messages, the base class of the forms, the registry of forms and the input helpers of
 * text boxes, without anyone at the screen. ScriptedMessages and ScriptedModals take the place of
 * the user: a test first sets answers or a script, then calls the code that would ask or show a
 * dialog, and reads the record afterwards. Message sink, error handler, column lengths and form
 * registry are shared by the whole program, so a test that changes one of them puts it back before
 * it ends.
 */
#include "platform/ui/application.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/formbase.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "support/scriptedmessages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using testing_support::ScriptedMessages;
using testing_support::ScriptedModals;

namespace {

TEST(ScriptedMessagesTest, AnswersInOrderAndRecordsEveryTextWithItsTitle) {
    ScriptedMessages messages;
    // The answers wait in a queue that only questions draw from. The notice before the first
    // question and the refusal before the second are recorded but use up none.
    messages.answer(true);
    messages.answer(false);
    ui::showInfo("保存成功！");
    EXPECT_TRUE(ui::askYesNo("您确定要删除吗？"));
    ui::showRefusal("不能删除！");
    EXPECT_FALSE(ui::askYesNo("继续吗？"));
    EXPECT_EQ(messages.texts(), QStringList({"保存成功！", "您确定要删除吗？", "不能删除！", "继续吗？"}));
    EXPECT_EQ(messages.shown().at(0).title, "系统提示");
    EXPECT_EQ(messages.shown().at(1).title, "信息提醒");
    EXPECT_EQ(messages.shown().at(2).title, "系统提示");
    EXPECT_EQ(messages.unansweredCount(), 0);
}

TEST(ScriptedMessagesTest, AQuestionWithoutAnAnswerFailsTheTestAndAnswersNo) {
    ScriptedMessages messages;
    // Starts as true, so the false afterwards can only have come from the question.
    bool answer = true;
    // The macro catches the failure the unexpected question raises and passes only if there is
    // exactly one whose text contains this message.
    EXPECT_NONFATAL_FAILURE(answer = ui::askYesNo("意外的问题"), "unexpected question: 意外的问题");
    EXPECT_FALSE(answer);
}

// A small form with two fields and an OK button bound to F5.
class SampleForm : public ui::FormBase {
    Q_OBJECT
public:
    // The Q_OBJECT macro in a source file needs the .moc include at the end of the file; without
    // it the class does not link.
    explicit SampleForm(Kind kind = Kind::Dialog) : ui::FormBase(nullptr, kind) {
        auto* layout = new QVBoxLayout(this);
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        btnOK = new QPushButton("确定(F5)", this);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(btnOK);
        // Counts before closing, so a test can tell a form closed by its button from one closed in
        // another way.
        connect(btnOK, &QPushButton::clicked, this, [this] {
            ++okClicks;
            closeForm(QDialog::Accepted);
        });
        // The key is bound to the button and not to the action behind it, so disabling the button
        // also disables the key.
        bindKey(Qt::Key_F5, btnOK);
    }
    // The widgets are children of the form, which deletes them; tests must not use them once the
    // form is gone.
    QLineEdit* first;
    QLineEdit* second;
    QPushButton* btnOK;
    int okClicks = 0;
    int activations = 0;
    int closes = 0;

protected:
    void FormActivate() override { ++activations; }
    void FormClose() override { ++closes; }
};

TEST(FormBaseTest, ShowModalActivatesTheFormAndReturnsTheResultItClosedWith) {
    ScriptedModals modals;
    SampleForm form;
    // The script runs while the dialog is shown. The cast is sound because the form shown under
    // this name here is a SampleForm.
    modals.onShow("SampleForm",
                  [](QDialog& dialog) { static_cast<SampleForm&>(dialog).pressKey(Qt::Key_F5); });
    EXPECT_EQ(ui::showModal(form), QDialog::Accepted);
    EXPECT_EQ(form.activations, 1);
    EXPECT_EQ(form.okClicks, 1);
    EXPECT_EQ(form.closes, 1);
    // Shown again: activated again, and without a script it closes as Rejected.
    EXPECT_EQ(ui::showModal(form), QDialog::Rejected);
    // A script serves one showing, so the second run closes without F5, while the activation still
    // happens each time.
    EXPECT_EQ(form.activations, 2);
    EXPECT_EQ(modals.shown(), QStringList({"SampleForm", "SampleForm"}));
}

TEST(FormBaseTest, KeysClickTheirButtonsOnlyWhenEnabledAndEscClosesUnlessRebound) {
    ScriptedModals modals;
    SampleForm form;
    // With its button disabled F5 must do nothing at all, so the Esc that follows is what ends the
    // dialog, with Rejected.
    form.btnOK->setEnabled(false);
    modals.onShow("SampleForm", [&form](QDialog&) {
        form.pressKey(Qt::Key_F5);
        EXPECT_EQ(form.okClicks, 0);
        form.pressKey(Qt::Key_Escape);
    });
    EXPECT_EQ(ui::showModal(form), QDialog::Rejected);
    EXPECT_EQ(form.closes, 1);

    int escapes = 0;
    // A binding of the form's own replaces the built-in closing on Esc. The dialog then ends only
    // because its script is over, which does not run FormClose().
    form.bindKey(Qt::Key_Escape, [&escapes] { ++escapes; });
    modals.onShow("SampleForm", [&form](QDialog&) { form.pressKey(Qt::Key_Escape); });
    ui::showModal(form);
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(form.closes, 1); // the rebound Esc no longer closes
    // pressKey() returns false for a key with no binding.
    EXPECT_FALSE(form.pressKey(Qt::Key_F9));
}

TEST(FormBaseTest, EnterMovesToTheNextControlInDialogsOnly) {
    for (auto kind : {ui::FormBase::Kind::Dialog, ui::FormBase::Kind::List}) {
        SampleForm form(kind);
        form.show();
        form.activateWindow();
        form.first->setFocus();
        // The form's focusWidget() remembers which child last got the focus, even if the window
        // itself is not the active one.
        ASSERT_EQ(form.focusWidget(), form.first);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(form.first, &enter);
        EXPECT_EQ(form.focusWidget(), kind == ui::FormBase::Kind::Dialog ? form.second : form.first);
        // In a QDialog Enter would normally press an auto-default button such as this one. Here it
        // must only move the focus.
        EXPECT_EQ(form.okClicks, 0);
        form.hide();
    }
}

TEST(FormRegistryTest, MakesAFormOnceAndKeepsIt) {
    ScriptedModals modals;
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    int made = 0;
    // The maker refers to the local counter, so it must not outlive this test; clear() removes it
    // together with the form.
    registry.add("SampleForm", [&made] {
        ++made;
        return new SampleForm;
    });
    EXPECT_FALSE(registry.isMade("SampleForm"));
    QDialog* first = registry.form("SampleForm");
    // Opening uses the form already made by form(), as the same pointer and the count of 1
    // confirm.
    EXPECT_EQ(ui::openForm("SampleForm"), QDialog::Rejected);
    EXPECT_EQ(registry.form("SampleForm"), first);
    EXPECT_EQ(made, 1);
    // The maker sets no object name, so it is the registry that gives the form the name it was
    // added under.
    EXPECT_EQ(first->objectName(), "SampleForm");
    EXPECT_EQ(static_cast<SampleForm*>(first)->activations, 1);
    registry.clear();
    EXPECT_FALSE(registry.has("SampleForm"));
}

TEST(FormRegistryTest, AMissingFormIsReportedThroughTheErrorHandler) {
    ScriptedModals modals;
    QStringList errors;
    ui::setErrorHandler(
        [&errors](const std::exception& error) { errors << QString::fromUtf8(error.what()); });
    // -1 lies outside QDialog's own results, 0 for Rejected and 1 for Accepted, so a caller can
    // tell a missing form from a cancelled one.
    EXPECT_EQ(ui::openForm("TF_Nowhere"), -1);
    // The handler refers to the local list and has to be removed before the list goes out of
    // scope.
    ui::setErrorHandler({});
    EXPECT_EQ(errors, QStringList({ui::missingFormMessage("TF_Nowhere")}));
    EXPECT_TRUE(errors.value(0).contains("TF_Nowhere"));
    EXPECT_TRUE(modals.shown().isEmpty());
}

TEST(MessageBoxTest, ARealBoxIsWideEnoughForItsTitle) {
    ui::MessageSink* scripted = ui::installedMessageSink();
    // Without a sink the message appears in a real box. The scripted sink is kept aside, since the
    // other tests depend on it.
    ui::installMessageSink(nullptr);
    int width = 0, needed = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The box may not be up at the first tick. The timer repeats, so the next one tries again.
        if (!box) return;
        width = box->width();
        needed = box->fontMetrics().horizontalAdvance(box->windowTitle()) + ui::titleBarAllowance;
        box->done(QMessageBox::Ok);
    });
    // Has to run before showInfo(), which returns only once the box is closed; nobody else would
    // close it.
    closer.start(20);
    ui::showInfo("备份完成！");
    ui::installMessageSink(scripted);
    // Fails if the timer never found a box, as needed would still be 0, and also if the title was
    // empty.
    EXPECT_GT(needed, ui::titleBarAllowance);
    EXPECT_GE(width, needed);
}

TEST(ApplicationTest, QtsOwnDialogsSpeakChinese) {
    EXPECT_TRUE(ui::installSystemTranslation(*QCoreApplication::instance()));
    for (const auto& [context, text] :
         {std::pair{"QFileDialog", "&Open"}, std::pair{"QFileDialog", "File &name:"},
          std::pair{"QPlatformTheme", "Cancel"}}) {
        const QString translated = QCoreApplication::translate(context, text);
        // translate() returns the source text when it has no translation, so any difference means
        // one was found.
        EXPECT_NE(translated, QString(text)) << context << " " << text;
    }
}

TEST(FormBaseTest, ATextBoxTakesAtMostWhatItsColumnStores) {
    // A length of 0 stands for a column whose size is unknown.
    ui::installColumnLength([](const QString& table, const QString& column) {
        return table == "jxc_company" && column == "c_name" ? 32 : 0;
    });
    ui::FormBase form;
    QLineEdit name(&form), other(&form);
    form.storesInto(&name, "jxc_company", "c_name");
    form.storesInto(&other, "jxc_company", "c_memo");
    // One UTF-16 unit per character, so 40 of them are cut to exactly 32.
    name.setText(QString(40, QChar(0x5B57)));
    EXPECT_EQ(name.text().size(), 32);
    // 32767 is the limit a QLineEdit has by default.
    EXPECT_EQ(other.maxLength(), 32767) << "an unknown column leaves the box as it was";
    ui::installColumnLength({});
}

TEST(CharacterFilterTest, TypedAndPastedRefusedCharactersAreDropped) {
    QLineEdit field;
    ui::installCharacterFilter(&field);
    // Pairs of what goes in and what must be left. The first two mix refused characters in between
    // letters; the third holds signs that have to be kept, so the filter cannot simply drop all
    // punctuation.
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "abc"},
        {"a!b\"c%d&e'f,g=h?i", "abcdefghi"},
        {"[x\\y]^z@", "xyz"},
        {"商品*#()+-/.", "商品*#()+-/."},
    };
    for (const auto& [typed, kept] : cases) {
        field.clear();
        // insert() puts the text in at the cursor, as a paste does, and the field is cleared first
        // so the cases do not add up.
        field.insert(QString::fromUtf8(typed));
        EXPECT_EQ(field.text(), QString::fromUtf8(kept)) << typed;
    }
    // The same rule as a plain function, for texts that do not pass through a field.
    EXPECT_EQ(ui::withoutRefusedCharacters("a@b"), "ab");
}

} // namespace

#include "messages_test.moc"
