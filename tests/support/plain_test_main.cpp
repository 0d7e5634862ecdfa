// main() for the test executables that need no application object, with the process set up as
// the program's main sets it up.
#include "platform/write_signals.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    zephrune::ignoreWriteSignals();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
