#pragma once

#include "platform/nested_loops.h"

#include <gtest/gtest.h>

namespace zephrune {

// Each test starts as a new program does: no end begun (a test that ended a program leaves none
// behind), and the popup menus watched as nested loops, as `main` sets them up.
class ProgramEndReset : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        forgetProgramEnd();
        watchNestedLoops();
    }
};

inline void resetProgramEndAtEachTest() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramEndReset);
}

} // namespace zephrune
