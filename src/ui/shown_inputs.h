#pragma once

#include "data/shown_port.h"
#include "engine/day_sampling.h"
#include "engine/port_types.h"

#include <QString>

namespace zephrune {

struct AppState;
class Clock;

// What a window shows: the inputs its results were built from. A window takes them once, in its
// follow step (`follow`), when it builds its results for the program's active port, display zone,
// height unit and prediction method; every output of the window reads them here, never the
// program's state of the moment: the list and bar values, the title, captions and labels, the
// graph's readout, tooltips naming a unit, exports and their choice dialogs, reports, prints and
// the clock it opens. So a key, a click, the wheel, a timer, a window-state change or the end of a
// dialog's loop that comes before the window has followed a change (another port, unit, zone,
// method, or the computer's zone crossing summer time while a dialog waits) gives what the window
// shows, in the unit, the zone and for the port it shows, until the next follow step.
//
// The follow step is the only place a window reads the program's active port, unit, zone or
// method; `scripts/test` refuses such a read elsewhere in the windows' folders.
class ShownInputs {
public:
    // Nothing taken yet: `taken()` is false and every value is a default (metres, zone 0).
    ShownInputs() = default;

    // The follow step: the program's active port (its key, its record, its observer), display
    // zone, height unit and prediction method as they are now. With no port active only the unit
    // and the method are taken, and `hasPort()` is false.
    void follow(const AppState& state);
    // The window follows nothing any more (it was closed): `taken()` is false.
    void clear() { *this = ShownInputs(); }

    // A follow step has run.
    bool taken() const { return m_taken; }
    // The window shows what the program holds now: the same active port, display zone, unit and
    // method. False before the first follow step.
    bool followed(const AppState& state) const;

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
    bool showsActivePort(const AppState& state) const { return m_shownPort.isActiveIn(state); }
    const ShownPort& shownPort() const { return m_shownPort; }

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
