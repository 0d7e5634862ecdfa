// main() for the test executables that need no application object, with the process set up as
// the program's main sets it up.
#include "platform/write_signals.h"
#include "support/process_state.h"
#include "support/runner_events.h"
#include "support/terminal_requests.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The system's requests reach the tests that ask for them, whatever this process inherited.
    zephrune::testing::holdRequestsAsFromATerminal();
    zephrune::ignoreWriteSignals();
    ::testing::InitGoogleTest(&argc, argv);
    // What each test did, told to the runner of grouped suites by this process's id.
    zephrune::testing::installRunnerEvents();
    // What a test changes in the process ends with it.
    zephrune::testing::installProcessStateCheck();
    return RUN_ALL_TESTS();
}
