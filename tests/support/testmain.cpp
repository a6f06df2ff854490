#include "forms/messageprompts.h"
#include "platform/ui/application.h"
#include "platform/ui/modal.h"
#include "support/scriptedmessages.h"

#include <QDialog>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The rules and the data module speak through the message service, as in the programs.
    forms::installMessagePrompts();
    // No test may reach a real box, chooser or modal loop: with nobody to close it, the test
    // would hang. Outside the scripts of a fixture they fail the test instead.
    testing_support::ScriptedMessages messages;
    testing_support::ScriptedFiles files;
    ui::installModalHook([](QDialog& dialog) {
        ADD_FAILURE() << "unexpected modal form: "
                      << testing_support::ScriptedModals::nameOf(dialog).toStdString();
    });
    return RUN_ALL_TESTS();
}
