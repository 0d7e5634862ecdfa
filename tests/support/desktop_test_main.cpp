// main() for the tests that need a window manager: the display ctest gives the test
// (support/display_of_resource.h), else the X display of the environment when DISPLAY is set, else
// the offscreen platform (where those tests skip), with the program's font substitutes installed
// once.
#include "platform/error_output.h"
#include "platform/write_signals.h"
#include "support/display_of_resource.h"
#include "support/program_end_reset.h"
#include "support/terminal_requests.h"
#include "support/window_leftovers.h"
#include "ui/window_look.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The system's requests reach the tests that ask for them, whatever this process inherited.
    zephrune::testing::holdRequestsAsFromATerminal();
    zephrune::testing::takeDisplayOfResource();
    // The process the program's main sets up.
    zephrune::installErrorOutput();
    zephrune::ignoreWriteSignals();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    }
    QApplication app(argc, argv);
    zephrune::installFontSubstitutes();
    zephrune::watchNestedLoops();
    ::testing::InitGoogleTest(&argc, argv);
    zephrune::resetProgramEndAtEachTest();
    // Every window a test makes ends with its test.
    zephrune::testing::installWindowLeftoverCheck();
    return RUN_ALL_TESTS();
}
