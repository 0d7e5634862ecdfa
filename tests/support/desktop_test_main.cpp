// main() for the tests that need a window manager: the X display of the environment when DISPLAY
// is set, else the offscreen platform (where those tests skip), with the program's font
// substitutes installed once.
#include "platform/write_signals.h"
#include "support/program_end_reset.h"
#include "ui/window_look.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The process the program's main sets up.
    zephrune::ignoreWriteSignals();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    }
    QApplication app(argc, argv);
    zephrune::installFontSubstitutes();
    zephrune::watchNestedLoops();
    ::testing::InitGoogleTest(&argc, argv);
    zephrune::resetProgramEndAtEachTest();
    return RUN_ALL_TESTS();
}
