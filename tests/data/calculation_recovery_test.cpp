#include "data/calculation_recovery.h"

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// The order in which the windows close is the window registry's (tests/ui).
TEST(CalculationRecovery, RunsTheRecoveryOnceAndKeepsOnePendingError) {
    CalculationRecovery recovery;
    int runs = 0;
    recovery.setRecoveryAction([&] {
        ++runs;
        recovery.closeCalculationForms(); // a closing window fails again: nothing re-runs
    });

    EXPECT_FALSE(recovery.unexpectedErrorPending());
    recovery.closeCalculationForms();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(recovery.unexpectedErrorPending());

    // A second failure before the main window was activated: still one pending error.
    recovery.closeCalculationForms();
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(recovery.takePendingError());
    EXPECT_FALSE(recovery.takePendingError());
    EXPECT_FALSE(recovery.unexpectedErrorPending());
}

} // namespace
} // namespace zephrune
