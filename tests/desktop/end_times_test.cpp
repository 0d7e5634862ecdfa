// The times of the program's end, as the in-process tests (support/end_table.h) and those of the
// program on a display (desktop/program_on_display.h) hold it: one bound of the end after a
// request, and a wait for a started program's end well past it. Both headers are included here
// together, so that a name meaning two things in them no longer compiles.
#include "desktop/program_on_display.h"
#include "support/end_table.h"
#include "support/sanitizer_sweep.h"
#include "support/started_program.h"

#include <gtest/gtest.h>

namespace zephrune {
namespace end_times_test {
namespace {

// The bound: 2 s in the ordinary build, as long as the sanitizers' slowdown asks under them.
static_assert(testing::kEndBoundMs == testing::programTimeBoundMs(2000));
static_assert(testing::kUnderSanitizers || testing::kEndBoundMs == 2000);
// The wait: twice the bound at least, and never under 20 s.
static_assert(testing::kEndWaitMs >= 2 * testing::kEndBoundMs);
static_assert(testing::kEndWaitMs >= 20000);

TEST(EndTimes, AStartedProgramsEndIsWaitedForWellPastTheEndsBound) {
    EXPECT_EQ(testing::kEndBoundMs, testing::kUnderSanitizers ? 60000 : 2000);
    EXPECT_EQ(testing::kEndWaitMs, testing::kUnderSanitizers ? 120000 : 20000);
}

} // namespace
} // namespace end_times_test
} // namespace zephrune
