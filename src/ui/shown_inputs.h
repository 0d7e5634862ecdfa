#pragma once

#include "data/shown_port.h"
#include "engine/day_sampling.h"
#include "engine/port_types.h"

#include <QString>

namespace zephrune {

struct AppState;
class Clock;

// The pass of a follow step. A function (or a lambda) that takes a FollowStep among its parameters
// is a follow step: the one place a window reads the program's active port, display zone and its
// mode, height unit and prediction method, and the shell's zones, which it hands to its
// ShownInputs (`follow`) and to what it keeps beside them. Only a `Follower` makes one, and hands
// it to the one follow step its owner named when it was built; no output can make one of its own
// to read the state of the moment. A lambda written inside a step, or a function the step calls,
// is no step: it receives what it needs, never a pointer or a reference into the state.
// `scripts/check-shown-reads` reads the windows' folders as the compiler does and refuses, outside
// a follow step, every read of the program's state but those its allow-list names (the language,
// the colours and night vision, the tooltips, the folders, the windows' own settings...).
class FollowStep {
public:
    FollowStep(const FollowStep&) = delete;
    FollowStep& operator=(const FollowStep&) = delete;

    // The program's state as it is at this step.
    const AppState& program() const { return m_state; }

private:
    template <typename Owner> friend class Follower;

    explicit FollowStep(const AppState& state) : m_state(state) {}

    const AppState& m_state;
};

// How a window (a command, a printer) takes its follow step: it holds one Follower, made among its
// members when it is built with the program's state and its one follow step, a member function
// that takes a FollowStep (`m_follower(state, *this, &Window::followProgram)`), and calls
// `follow()` wherever it follows: its activation, a calculation asked for before it has followed,
// a shell's signal, a command's run, a print of the moment. `follow()` makes a FollowStep of the
// state as it is now and runs that step with it, and nothing else: the Follower is the only maker
// of a FollowStep, and the step it runs is fixed when the owner is built.
template <typename Owner> class Follower {
public:
    using Step = void (Owner::*)(const FollowStep&);

    Follower(const AppState& state, Owner& owner, Step step)
        : m_state(state), m_owner(owner), m_step(step) {}
    Follower(const Follower&) = delete;
    Follower& operator=(const Follower&) = delete;

    // The owner's follow step, run now on the program's state.
    void follow() const {
        const FollowStep step(m_state);
        (m_owner.*m_step)(step);
    }

private:
    const AppState& m_state;
    Owner& m_owner;
    Step m_step;
};

// What a window shows: the inputs its results were built from. A window takes them once, in its
// follow step (`follow`), when it builds its results for the program's active port, display zone,
// height unit and prediction method; every output of the window reads them here, never the
// program's state of the moment: the list and bar values, the title, captions and labels, the
// graph's readout, tooltips naming a unit, exports and their choice dialogs, reports, prints and
// the clock it opens. So a key, a click, the wheel, a timer, a window-state change or the end of a
// dialog's loop that comes before the window has followed a change (another port, unit, zone,
// method, or the computer's zone crossing summer time while a dialog waits) gives what the window
// shows, in the unit, the zone and for the port it shows, until the next follow step. A window that
// rebuilds only for a change (the calculators) decides whether to follow by one thing alone: the
// changes noted in `AppState::inputChanges` (data/input_changes.h) of the kinds it follows; a
// change left unnoted is not followed.
class ShownInputs {
public:
    // Nothing taken yet: `taken()` is false and every value is a default (metres, zone 0).
    ShownInputs() = default;
    // Taken at once (a print or a clock of the moment, which no window keeps).
    explicit ShownInputs(const FollowStep& step) { follow(step); }

    // The follow step: the program's active port (its key, its record, its observer), display
    // zone, height unit and prediction method as they are now. With no port active only the unit
    // and the method are taken, and `hasPort()` is false.
    void follow(const FollowStep& step);
    // The window follows nothing any more (it was closed): `taken()` is false.
    void clear() { *this = ShownInputs(); }

    // A follow step has run.
    bool taken() const { return m_taken; }

    bool hasPort() const { return m_hasPort; }
    // The inputs of the shown port's tide, in the shown zone and unit (the reference port's
    // constants for a subordinate port).
    const DaySamplingInputs& sampling() const { return m_sampling; }
    float unit() const { return m_sampling.heightUnitFactor; } // 1, 0.3048 or 1.8288
    float zone() const { return m_sampling.displayZone; }      // hours east of Greenwich
    PredictionMethod method() const { return m_sampling.tide.method; }
    // The shown port's record as it was loaded (name, reference port, ten-constituent table).
    const PortData& port() const { return m_port; }
    // The port's name, trimmed, as every caption writes it.
    QString portName() const;
    bool hasHarmonicData() const { return m_sampling.tide.hasHarmonicData; }
    bool subordinate() const { return m_sampling.kind != PortRecordKind::Main; }
    float observerLatitude() const { return m_observerLatitude; }   // radians, North positive
    float observerLongitude() const { return m_observerLongitude; } // radians, West positive

    // The shown port in the state's list now, wherever it stands (see ShownPort); 0 when it is
    // gone or none was shown.
    int portIndexIn(const AppState& state) const { return m_shownPort.indexIn(state); }

    // Now, as a Julian day in the shown zone.
    double now(const Clock& clock) const;

private:
    bool m_taken = false;
    bool m_hasPort = false;
    DaySamplingInputs m_sampling;
    PortData m_port;
    ShownPort m_shownPort;
    float m_observerLatitude = 0.0f;
    float m_observerLongitude = 0.0f;
};

} // namespace zephrune
