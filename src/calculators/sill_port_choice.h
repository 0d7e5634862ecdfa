#pragma once

#include "calculators/sill_results.h"
#include "engine/outcome.h"
#include "ui/waiting_calculation.h"

#include <functional>

class QObject;

namespace zephrune {

struct AppState;
class ShownInputs;

// The sill settings the sill window shows, the port they belong to, the height that waits for its
// calculation, and their save into the port list.
//
// The port is the one the window shows, held by the window's ShownInputs and read there, never
// kept a second time. When the window has followed the active port (`takeShownPortSettings`), the
// port's sill height and result style are read from its list entry: the settings belong to it
// until the window follows another, and are written for it alone, wherever the list now holds it
// and under whatever name the port form gave it; when it is gone (deleted, replaced) they are
// written for no port. A change of the active port the window has not yet followed changes
// nothing of this: the settings stay the shown port's. The user changes them
// (`setHeight`, `setStyle`); a height chosen in the list or on the scroll bar waits for its
// calculation (`waitOneTick`, `waitUntilStill`: the window's timer `Timer1`, 3,000 ms). At the end
// of the wait the window calculates when it still shows the main window's inputs; when the main
// window changed the port, the zone, the unit or the method meanwhile, the height is saved for the
// port it was chosen for, as after the wait, and the window follows the new inputs. A window that
// goes saves a height that waits (`saveWaitingChoice`).
//
// A save writes the height (metres, as the user set it) and the style into the shown port's list
// entry in memory and into its record of "ListePorts.dat" (bytes 221 and 225), and only when either
// differs from what the entry holds; a failed write keeps them in memory for the session and is
// told through `Hooks::saveFailed`, with the failure (the file and the system's reason).
class SillPortChoice {
public:
    struct Hooks {
        // The window shows the inputs as the main window set them: no new port, zone, unit or
        // method was marked since it was built for them.
        std::function<bool()> inputsFollowed;
        // The calculation with the height as it is now; false when it failed.
        std::function<bool()> calculate;
        // The window follows the new inputs (at the end of a wait that found them changed); false
        // when its calculation failed.
        std::function<bool()> follow;
        // A save could not be written to "ListePorts.dat": `failure` says why (FileUnwritable: the
        // file and the system's cause).
        std::function<void(const Status& failure)> saveFailed;
    };

    // The timer is a child of `window`, named `Timer1`, of `intervalMilliseconds`. `shown` is what
    // the window shows, which outlives this.
    SillPortChoice(QObject* window, int intervalMilliseconds, AppState& state,
                   const ShownInputs& shown, Hooks hooks);
    SillPortChoice(const SillPortChoice&) = delete;
    SillPortChoice& operator=(const SillPortChoice&) = delete;

    // The window has followed the program: the settings of the port it now shows are read from
    // its list entry. With no port shown (or the port gone) nothing is read.
    void takeShownPortSettings();

    float height() const { return m_height; }
    SillResultStyle style() const { return m_style; }
    void setHeight(float metres) { m_height = metres; }
    void setStyle(SillResultStyle style) { m_style = style; }

    // The index in the state's list of the port the settings belong to; 0 when it is gone.
    int shownPortIndex() const;

    // The wait (see WaitingCalculation): the end of the wait runs `finishWait`'s choice.
    void waitOneTick() { m_waiting.waitOneTick(); }
    void waitUntilStill() { m_waiting.waitUntilStill(WaitingCalculation::Pace::Restart); }
    void tick() { m_waiting.tick(); }
    // A waiting height is dealt with now; false only when a calculation ran and failed.
    bool finishWait() { return m_waiting.finishNow(); }
    // Nothing waits any more; true when a height waited.
    bool cancelWait() { return m_waiting.cancel(); }
    // A scroll-bar movement came within the current interval (`SillScrollPending`).
    bool marked() const { return m_waiting.marked(); }

    // The window goes (closed, or the program ends): a height that waits for its calculation is
    // saved now for the port it was chosen for, without the calculation.
    void saveWaitingChoice();
    // The same, the height still waiting for its calculation (the session manager's save request).
    void saveWhatWaits();
    // Saves the settings for the port they belong to.
    void save();

private:
    bool endOfWait();

    AppState& m_state;
    Hooks m_hooks;
    float m_height = 0.0f;
    SillResultStyle m_style = SillResultStyle::Sill;
    const ShownInputs& m_shown; // the port the window shows, the one the settings belong to

    WaitingCalculation m_waiting;
};

} // namespace zephrune
