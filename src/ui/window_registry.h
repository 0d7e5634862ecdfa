#pragma once

#include <functional>
#include <span>

// The program's secondary windows: one constant row each, and the registry through which they
// say how they are closed.
namespace zephrune {

// Every window the main window may have to close, named for what it is; its row keeps the object
// name of its form.
enum class WindowId {
    AnchoringCalculator,
    SillCalculator,
    StreamChartFullScreen,
    HeightAtTimeCalculator,
    StreamAtlasViewer,
    DailyTideGraph,
    TideTableFileViewer,
    StreamAtlasEditStep1,
    StreamAtlasEditStep2,
    StreamAtlasEditStep3,
    StreamAtlasEditStep4,
    EchoSounderDisplay,
    StreamAtlasCalendar,
    HeightAtTimeCalendar,
    AnchoringCalendar,
    PerpetualCalendar,
    SillCalendar,
    ClipboardFormat,
    TideTablePrinting,
    TideTableFilePrinting,
    PrinterTest,
};

// One window's row. An order of 0 means "not in that list".
struct WindowInfo {
    WindowId id;
    const char* objectName;
    // Place in the recovery after a failed calculation (`CloseCalculationForms`), from 1.
    int recoveryOrder;
    // Place in the unloading on the day and night and language switches
    // (`UnloadSecondaryWindows`), from 1: calculators, viewers and displays first, then the
    // calendars and the export-format window, then the printing windows.
    int unloadOrder;
    // A printing window: it accepts to close only while `unloadingWindows()` is true.
    bool printing;
};

// The rows, one per `WindowId`, in the order of the enumeration.
std::span<const WindowInfo> windowTable();
const WindowInfo& windowInfo(WindowId id);

// The closers of the windows that exist now. A window registers how it is closed (its own unload
// handling runs); closing runs the closers in the table's order, each one whatever the others
// did. A window not registered is skipped; a window with order 0 in a list is never closed by it.
class WindowRegistry {
public:
    // A second registration replaces the first; an empty function removes the window.
    void setCloser(WindowId id, std::function<void()> close);
    bool hasCloser(WindowId id) const;

    // Closes one window now when it is registered (its own unload handling runs); nothing
    // otherwise. The atlas commands that change an atlas's files close the viewer this way, so
    // that it loads the atlas afresh when next opened.
    void close(WindowId id);

    // The calculation windows, in recovery order.
    void closeForRecovery();
    // `UnloadSecondaryWindows`, in unload order: the windows that close so that they come back
    // in the new colours or language. The automatic recording window and any window not listed
    // stay open.
    void unloadAll();
    // `UnloadingWindows`: true only while a printing window's closer runs within `unloadAll`.
    bool unloadingWindows() const { return m_unloading; }

private:
    void closeInOrder(int WindowInfo::*order, bool flagPrinting);

    std::function<void()> m_closers[static_cast<int>(WindowId::PrinterTest) + 1];
    bool m_unloading = false;
};

} // namespace zephrune
