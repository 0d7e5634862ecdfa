#pragma once

// The gate the program's end closes: once the end has begun, no step of the program goes on to
// write the user's files, print, or open a window, whatever a loop it waited on answered. The
// sinks ask it (the writers of data/, the printers and the window watch of platform/), so no step
// can miss it; the end's own work (the exit chain that tells the windows the owner closes, and
// what they save then) runs within an `EndOwnWork` scope, which the gate lets through.
//
// The end, once begun, stays begun for the rest of the process (`forgetEndGate` is for a new
// program in the same process, as tests make). Any thread may ask; the end begins and its scopes
// open in the main thread.
namespace zephrune {

// The end has begun: from now on the gate is closed outside the end's own work.
void closeEndGate();
// The end was asked where no loop may read it yet (a signal's handler: async-signal-safe): from
// now on steps are refused as once the end has begun, though the end itself begins only when the
// request is read. A step under way goes on whole when it is a `WholeStep` (a change of stored
// files); one that is not (a year book sending its pages, job by job) stops at the request.
void noteEndAsked();
// Whether the end was asked (noteEndAsked) or has begun.
bool endAsked();
// A new program in the same process: the gate opens again.
void forgetEndGate();
// Whether the end has begun.
bool endGateClosed();
// Whether a step is refused now: the end was asked or has begun, no `EndOwnWork` scope is open, and
// no `WholeStep` admitted in this thread is under way. A refused write changes nothing on the disk
// (the writers of data/ then tell ProgramEnding, engine/outcome.h); a refused print job is
// discarded; a refused window does not show.
bool endRefusesSteps();
// Whether an `EndOwnWork` scope is open now (and not set aside by a loop within it).
bool endOwnWorkRuns();

// The end's own work (its saves), let through the closed gate while the object lives. Scopes
// nest. A nested loop run within the scope (a box that tells a failed save) is no part of it:
// what runs in that loop is held by the gate as any step is (`EndOwnWorkAside`).
class EndOwnWork {
public:
    EndOwnWork();
    ~EndOwnWork();
    EndOwnWork(const EndOwnWork&) = delete;
    EndOwnWork& operator=(const EndOwnWork&) = delete;
};

// A step that changes stored files (a save, a change of several files or folders, an atlas's
// build), made whole: whether it may run is decided once, as the object is made (refused when
// endRefusesSteps() is true then), and an admitted step is let through every sink until the object
// goes, whatever end is asked meanwhile (a signal's handler marks the end asked at any instant).
// The end is so taken between such steps, never within one. Steps nest: one begun within an
// admitted step of the same thread is admitted. A refused step writes nothing and tells
// ProgramEnding. Admission is per thread; a loop run within the step (`EndOwnWorkAside`) sets it
// aside, since what that loop runs is no part of the step.
class WholeStep {
public:
    WholeStep();
    ~WholeStep();
    WholeStep(const WholeStep&) = delete;
    WholeStep& operator=(const WholeStep&) = delete;

    bool admitted() const { return m_admitted; }

private:
    bool m_admitted;
};

// Sets the open `EndOwnWork` scopes, and the `WholeStep`s admitted in this thread, aside while the
// object lives: every nested loop holds one, so that the end's own work and an admitted step let
// through only their own writes, never those of a step a loop within them runs.
class EndOwnWorkAside {
public:
    EndOwnWorkAside();
    ~EndOwnWorkAside();
    EndOwnWorkAside(const EndOwnWorkAside&) = delete;
    EndOwnWorkAside& operator=(const EndOwnWorkAside&) = delete;

private:
    int m_setAside;
    int m_stepsSetAside;
};

} // namespace zephrune
