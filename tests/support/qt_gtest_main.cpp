// main() for test executables that need a QApplication (widgets, fonts, the clipboard).
#include "platform/error_output.h"
#include "platform/write_signals.h"
#include "support/application_state.h"
#include "support/program_end_reset.h"
#include "support/runner_events.h"
#include "support/terminal_requests.h"
#include "support/window_leftovers.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The system's requests reach the tests that ask for them, whatever this process inherited.
    zephrune::testing::holdRequestsAsFromATerminal();
    // The process the program's main sets up.
    zephrune::installErrorOutput();
    zephrune::ignoreWriteSignals();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    zephrune::watchNestedLoops();
    ::testing::InitGoogleTest(&argc, argv);
    // What each test did, told to the runner of grouped suites by this process's id.
    zephrune::testing::installRunnerEvents();
    zephrune::resetProgramEndAtEachTest();
    // What a test changes in the process or the application ends with it, checked once the
    // windows it left are gone.
    zephrune::testing::installProcessStateCheck(zephrune::testing::applicationParts());
    // Every window a test makes ends with its test.
    zephrune::testing::installWindowLeftoverCheck();
    return RUN_ALL_TESTS();
}
