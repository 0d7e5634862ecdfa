#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace zephrune {

// The program's end, as the runs after an event of `widget` see it: true once the program's end
// has begun (`programEndBegun`, platform/nested_loops.h: the one record of it, whatever began it),
// or while the application itself is being torn down; then no run posted by any widget comes.
bool isProgramEnding(const QWidget& widget);

// A run after the event: work that a user's event asks for while a control is inside its handling
// of it (a port made active, lists filled again, a calculation, a save, a question, a chooser, a
// window of its own), run once that event is handled: `post` records the run and returns at once;
// the event loop runs it after the handler has returned, so that no control sits inside its own
// handler while the run rebuilds it or a nested loop runs. What asks for it: a widget's own mouse,
// key, wheel, paint or focus handler, an event filter, or a control's change signal that such an
// event emits midway (an item ticked, a list's current row, a text typed, a scroll bar moved).
// Three guards, checked when the run comes:
//   - nothing over another modal window: a run is dropped while a modal window other than the
//     owner's own window is active (the owner's window may be modal itself: a colour box of the
//     modal colour window opens its chooser over it);
//   - nothing while the program ends (`isProgramEnding` of the owner): the run is dropped;
//   - one at a time: a post while another run waits or runs is dropped (false), as a click under
//     a modal window would be.
// A run that is dropped is not kept. A run acts on what the event chose: what a control holds
// chosen is read when the run comes (its current row, its ticks); what the event picked that no
// control holds is carried by the run as its identity (the port under a press, by its key; a
// chart of the atlas viewer by its atlas, file and instant; a picture of a preview by the name its
// window gave it; a folder whole, the one listed joined with the name chosen), never as a place,
// row, index or slot of the event, which a later event (a list filled again, another chart, a page
// turned) can map to something else. When what it carries is gone, or no longer listed or shown, as
// the run comes, the run changes nothing. The point of an event stays a place only where that point
// is what the run acts on, within what it carries (where a window opens, a zoom's centre). What a
// control shows chosen is taken into the program's state by its own handler, at once, not by a run:
// a run dropped over another modal window would leave the control showing what the state lacks.
// Only what may open a window is posted. A run comes only while its owner and its context still
// exist: the context is the object the run calls when that object is not the owner nor one of its
// children (the port lists, which the program destroys before the main window's controls they post
// from); the RunAfterEvent is a child of the context, and goes with it.
class RunAfterEvent : public QObject {
public:
    // `owner`: the widget whose event asks for the runs (its window and its program's end are
    // the guards'). `context`: the object the runs call, when it may go before the owner; none
    // when the runs call the owner or its children.
    explicit RunAfterEvent(QWidget* owner, QObject* context = nullptr);

    // Posts `run`; false (nothing posted) while another run waits or runs.
    bool post(std::function<void()> run);
    // A run is posted and has not begun.
    bool pending() const { return m_pending; }
    // A run is posted or running.
    bool busy() const { return m_pending || m_running; }

private:
    void runPosted();

    QPointer<QWidget> m_owner;
    std::function<void()> m_run;
    bool m_pending = false;
    bool m_running = false;
};

} // namespace zephrune
