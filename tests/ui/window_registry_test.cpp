/*
 * Tests for WindowRegistry. They check the order in which registered closers run when all windows
 * unload and when a calculation failure is recovered, and the flag visible to closers while they
 * run. They also check the invariants of the static window table that both orders are read from. A
 * closer is a callback set per WindowId, and an empty callback removes it.
 */
#include "ui/window_registry.h"

#include "data/calculation_recovery.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

#include <set>

namespace zephrune {
namespace {

TEST(WindowRegistry, UnloadInTheFixedOrderWithThePrintingWindowsFlagged) {
    WindowRegistry windows;
    QStringList closed;
    QList<bool> flagged;
    for (WindowId id :
         {WindowId::TideTablePrinting, WindowId::SillCalendar, WindowId::DailyTideGraph,
          WindowId::AnchoringCalculator, WindowId::PrinterTest}) {
        // Each closer records the window's object name and whether the registry reports unloading
        // while that closer runs.
        windows.setCloser(id, [&, id] {
            closed.append(QString::fromLatin1(windowInfo(id).objectName));
            flagged.append(windows.unloadingWindows());
        });
    }
    // The closers run in the table's unload order, not in registration order, and the flag is
    // cleared again afterwards.
    windows.unloadAll();
    // The printer test window is not unloaded on a switch.
    EXPECT_EQ(closed, QStringList({"CalculMouillage", "Quotidienne", "CalendrierSeuil",
                                   "ImpressionAnnuaire"}));
    EXPECT_EQ(flagged, QList<bool>({false, false, false, true}));
    EXPECT_FALSE(windows.unloadingWindows());
}

TEST(WindowRegistry, RecoveryClosesTheCalculationWindowsInOrderThenShowsTheMainWindow) {
    CalculationRecovery recovery;
    WindowRegistry windows;
    QStringList events;
    // "main window" is appended only after closeForRecovery returns, so it must come after every
    // closer's event.
    recovery.setRecoveryAction([&] {
        windows.closeForRecovery();
        events.append("main window");
    });
    // Registered out of order; closed in the fixed order. Windows that do not compute (the
    // calendars) stay.
    for (WindowId id : {WindowId::HeightAtTimeCalculator, WindowId::SillCalculator,
                        WindowId::DailyTideGraph, WindowId::SillCalendar}) {
        windows.setCloser(
            id, [&events, id] { events.append(QString::fromLatin1(windowInfo(id).objectName)); });
    }
    // This closer calls closeCalculationForms again from inside the recovery; the expected list
    // shows no event twice.
    windows.setCloser(WindowId::AnchoringCalculator, [&] {
        events.append("CalculMouillage");
        recovery.closeCalculationForms(); // its own unload fails again: nothing re-runs
    });

    EXPECT_FALSE(recovery.unexpectedErrorPending());
    recovery.closeCalculationForms();
    EXPECT_EQ(events, QStringList({"Quotidienne", "CalculSeuil", "CalculMouillage",
                                   "HauteurParHeure", "main window"}));
    EXPECT_TRUE(recovery.unexpectedErrorPending());
    EXPECT_FALSE(windows.unloadingWindows());

    // A window removed from the registry is no longer closed.
    windows.setCloser(WindowId::SillCalculator, {});
    EXPECT_FALSE(windows.hasCloser(WindowId::SillCalculator));
    events.clear();
    recovery.closeCalculationForms();
    EXPECT_EQ(events.size(), 4);
}

TEST(WindowRegistry, TableHasOneNamedRowPerWindowAndOrdersWithoutTies) {
    std::set<int> recovery;
    std::set<int> unload;
    std::set<std::string> names;
    int recoveryRows = 0;
    int unloadRows = 0;
    for (const WindowInfo& row : windowTable()) {
        // windowInfo must return the table's own row, not a copy.
        EXPECT_EQ(&windowInfo(row.id), &row);
        EXPECT_TRUE(names.insert(row.objectName).second) << row.objectName;
        // An order of 0 or less marks a window that takes no part in that sequence.
        if (row.recoveryOrder > 0) {
            recovery.insert(row.recoveryOrder);
            ++recoveryRows;
        }
        if (row.unloadOrder > 0) {
            unload.insert(row.unloadOrder);
            ++unloadRows;
        }
        // Only the printing windows' names start so.
        EXPECT_EQ(row.printing, std::string(row.objectName).rfind("Impression", 0) == 0 ||
                                    std::string(row.objectName) == "TestImprimante")
            << row.objectName;
    }
    // Orders run 1..n without a gap or a tie.
    EXPECT_EQ(static_cast<int>(recovery.size()), recoveryRows);
    // With positive orders, no ties and a maximum equal to the row count, the orders are exactly
    // 1..n; for example, seven distinct orders whose largest is 7 can only be 1 through 7.
    EXPECT_EQ(*recovery.rbegin(), recoveryRows);
    EXPECT_EQ(static_cast<int>(unload.size()), unloadRows);
    EXPECT_EQ(*unload.rbegin(), unloadRows);
    EXPECT_EQ(recoveryRows, 7);
    EXPECT_EQ(unloadRows, 20);
}

} // namespace
} // namespace zephrune
