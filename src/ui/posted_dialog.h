#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace zephrune {

// The program's end, as the posted dialogs see it: the main window marks itself once its exit
// chain has reached its end (and clears the mark when it starts again); from then on no posted
// dialog of a widget beneath it runs. A widget is beneath the window when the window is the
// widget itself or one of its parents.
void markProgramEnding(QWidget& window, bool ending);
// True when `widget` or one of its parents is marked as ending, or while the application itself
// is being torn down.
bool isProgramEnding(const QWidget& widget);

// A modal dialog (a question, a chooser, a window of its own) asked for by a widget's own mouse,
// key, paint or focus handler, or by an event filter, run once that event is handled: `post`
// records the run and returns at once; the event loop runs it after the handler has returned, so
// the widget never sits inside its own handler while a nested loop runs. Three guards, checked
// when the run comes:
//   - nothing over another modal window: a run is dropped while a modal window other than the
//     owner's own window is active (the owner's window may be modal itself: a colour box of the
//     modal colour window opens its chooser over it);
//   - nothing while the program ends (`isProgramEnding` of the owner): the run is dropped;
//   - one at a time: a post while another run waits or runs is dropped (false), as a click under
//     a modal window would be.
// A run posted by an owner that is destroyed before it comes never runs.
class PostedDialog : public QObject {
public:
    explicit PostedDialog(QWidget* owner);

    // Posts `run`; false (nothing posted) while another run waits or runs.
    bool post(std::function<void()> run);
    // A run is posted and has not begun.
    bool pending() const { return m_pending; }
    // A run is posted or running.
    bool busy() const { return m_pending || m_running; }

private:
    void runPosted();

    QWidget* m_owner;
    std::function<void()> m_run;
    bool m_pending = false;
    bool m_running = false;
};

} // namespace zephrune
