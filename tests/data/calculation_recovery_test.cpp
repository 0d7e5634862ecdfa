#include "data/calculation_recovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zephrune {
namespace {

TEST(CalculationRecovery, ClosesTheCalculationWindowsInOrderThenShowsTheMainWindow) {
    CalculationRecovery recovery;
    std::vector<std::string> events;
    // Registered out of order; closed in the fixed order.
    for (const char* name : {"HauteurParHeure", "CalculSeuil", "Quotidienne"}) {
        recovery.setCloser(name, [&events, name] { events.emplace_back(name); });
    }
    recovery.setCloser("CalculMouillage", [&] {
        events.emplace_back("CalculMouillage");
        recovery.closeCalculationForms(); // its own unload fails again: nothing re-runs
    });
    recovery.setMainWindowReset([&] { events.emplace_back("main window"); });

    EXPECT_FALSE(recovery.unexpectedErrorPending());
    recovery.closeCalculationForms();
    const std::vector<std::string> expected = {"Quotidienne", "CalculSeuil", "CalculMouillage",
                                               "HauteurParHeure", "main window"};
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(recovery.unexpectedErrorPending());

    // A second failure before the main window was activated: still one pending error.
    recovery.setCloser("CalculSeuil", {});
    events.clear();
    recovery.closeCalculationForms();
    EXPECT_EQ(events.size(), 4u);
    EXPECT_TRUE(recovery.takePendingError());
    EXPECT_FALSE(recovery.takePendingError());
    EXPECT_FALSE(recovery.unexpectedErrorPending());
}

} // namespace
} // namespace zephrune
