#pragma once

// The end's own work (`EndOwnWork`) is opened by the windows through this header.
#include "files/end_gate.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QDialog;
class QMenu;
class QMenuBar;
class QObject;
class QPoint;
class QString;

namespace zephrune {

// The event loops the program runs inside the application's own: a modal dialog's (every dialog
// through the window kit's runner, a message box, the password prompt, the colour and folder
// choosers, the clocks and calendars, the atlas wizard's pages), a popup menu's, a wait for a
// reading or a computation. While one runs, the code of the window that started it waits on the
// stack beneath it, with the dialog (often an object on that stack and a child of the window)
// alive; so no window is closed, deleted or rebuilt until every such loop has returned:
// - each runner holds a `NestedLoop` for the life of its loop;
// - what closes, deletes or rebuilds windows (the language and night switches, the recovery, a
//   calculator closed when no port is active) goes through `afterNestedLoops`;
// - the program's end ends the loops first (`endNestedLoops`), then closes;
// - as a last guard, a posted delete (`deleteLater`, a window closed with Qt::WA_DeleteOnClose)
//   of the widget a loop runs, or of one of its parents, is held until every loop has returned,
//   then posted again;
// - a window is deleted through `deleteWhenLoopsEnd`, never at once.
// A popup menu open counts as a loop, Qt's own (a scroll bar's or a text box's context menu) too,
// once `watchNestedLoops` has been called (the main window calls it as it is made).
// Every loop is opened here: `runNestedDialog`, `runPopupMenu`, `waitNested`; no other code of the
// program runs a loop or deletes a window, and a run is posted here (`postUnlessEnding`) or by a
// `RunAfterEvent` (scripts/check-loops checks it).
// The main thread only.
class NestedLoop {
public:
    // `window`: the widget whose loop it is (the dialog, the message box, the menu), none for a
    // wait.
    explicit NestedLoop(QWidget* window = nullptr);
    ~NestedLoop();
    NestedLoop(const NestedLoop&) = delete;
    NestedLoop& operator=(const NestedLoop&) = delete;

private:
    QPointer<QWidget> m_window;
    // What the loop runs is no part of the end's own work that opened it.
    EndOwnWorkAside m_ownWorkAside;
};

// How many nested loops run now (0 when none).
int nestedLoopsRunning();

// Runs `step` at once when no nested loop runs; else once every one has returned, from the event
// loop, in the order the waiting steps were asked for, and only if `context` still exists by then.
// A step that finds a loop running again when its turn comes waits for that one too.
void afterNestedLoops(QObject* context, std::function<void()> step);

// The program's end. From the moment it begins (Quit answered, the main window's close box, the
// system's request) no loop waits for a person: a dialog, a message, the password prompt, the
// colour chooser or a popup menu asked for then does not open; its runner answers at once as
// Cancel would (a dialog Rejected, a message `MessageAnswer::NotAsked`, which no button gives, the
// password not given, the colour unchanged, no menu entry) and writes what it would have asked to
// the program's log (`logUnasked`); a message the end found waiting answers NotAsked too. A step
// that waited on a loop the end ended asks `programEndBegun()` once the loop has returned and stops
// there; should it go on, the end's gate (files/end_gate.h, which these functions close and open)
// holds it at the sinks: its writes change nothing, its print jobs are discarded, and a window it
// shows (once `watchNestedLoops` has been called) never gets on the screen and is hidden at the
// next turn, but within the end's own work (`EndOwnWork`). `forgetProgramEnd` is for a new program
// in the same process (a main window made anew, as tests do). The waits for a reading end as the
// end begins.
void beginProgramEnd();
bool programEndBegun();
void forgetProgramEnd();
// Within a step that runs without returning to the event loop (a year book sending its jobs one
// after the other): lets the loop take now what asks for the end (a signal's request, the session
// manager's, the display's loss), never a person's input, so that the end does not wait for the
// step. True once the end is asked (a signal's request not read yet included) or has begun: the
// step sends nothing more.
bool takeEndRequests();
// Whether what is told now is told at the program's end: the end has begun, or its own work runs
// (Quit's saves, made before the end begins while the person who chose Quit is there). A change
// that cannot be saved then is lost as the program ends: the words of its failure say so, never
// that it holds "for this session".
bool tellingAtTheEnd();
// One line on the program's log: what a loop would have asked once the end had begun.
void logUnasked(const QString& question);

// The question `window` asks, as that line names the window: the text set here (a window whose
// title does not say what it asks sets it as it retranslates: the language window's title is the
// program's name), else its title, else its object name.
void setWindowQuestion(QWidget& window, const QString& question);
QString windowQuestion(const QWidget& window);

// Installs the application-wide watch: a popup menu open counts as a nested loop, and one shown
// once the end has begun is closed at once; a window shown then outside the end's own work stays
// off the screen and is hidden. Once per application; later calls do nothing.
void watchNestedLoops();

// Runs `dialog` modally as a nested loop, through `run` (its own `exec` when none is given), and
// returns its result; once the end has begun, returns QDialog::Rejected without opening it.
int runNestedDialog(QDialog& dialog, const std::function<int(QDialog&)>& run = {});

// Runs the popup menu `menu` at `at` (global coordinates) as a nested loop and returns the entry
// chosen, or none; once the end has begun, none without opening it.
QAction* runPopupMenu(QMenu& menu, const QPoint& at);

// How a wait ends besides its own quit.
enum class WaitEnd {
    // A reading (the echo sounder's): it ends as the program's end begins, and one asked once the
    // end has begun does not start; the caller then has no reading and stops there. It takes no
    // key or click, and no window's close box but that of a window `closesDuringReadings` names
    // (the main window's, which asks for the program's end: `endAfterReading`), nor a menu but
    // one `endsFromMenuDuringReadings` names, for its end entry only.
    AtProgramEnd,
    // A computation on a worker thread that works on the caller's data: the caller needs it
    // finished before it goes on, so it runs at the end too and ends on its own.
    OnItsOwn,
};

// Waits in a nested loop that takes no user input until `arm`'s quit is called (from any thread):
// `arm` is given the loop as a connection's context and the quit to call. `window`: the widget
// that waits, if any. A wait is no question: it neither opens nor is ended as a dialog is; `ends`
// says whether the program's end (`beginProgramEnd`) ends it. Gives true when the quit came, false
// when the program's end ended the wait or kept it from starting (`arm` is then not called).
bool waitNested(QWidget* window, WaitEnd ends,
                const std::function<void(QObject* loop, const std::function<void()>& quit)>& arm);

// Whether a reading (a wait of WaitEnd::AtProgramEnd) waits now.
bool readingWaits();

// While a reading waits, the close box of `window` (its close request from the window manager) is
// still taken, as the program's end the person asks for: the window's close handling then asks for
// it through `endAfterReading`. Every other window's close box does nothing then.
void closesDuringReadings(QWidget& window);

// While a reading waits, `bar` (the menu bar of a window `closesDuringReadings` names) still opens,
// by a click or its letters (Alt and an entry's letter), and `end`, the entry that
// asks for the program's end, is the one entry that can be chosen: every other entry shows disabled
// until no reading waits and no menu opened meanwhile is open, then takes its state again. The
// window system hands a click to a window first (the bar's top-level window, or the native window
// of a widget within it, the bar's own included): one whose point lies on the bar goes on to it
// (and the release of a press there, wherever it is), any other click in the window is held.
// The window sets its entries' state through `enableMenuEntry`, which keeps a state set meanwhile
// for then. `end`'s command asks for the end through `endAfterReading`.
void endsFromMenuDuringReadings(QMenuBar& bar, QAction& end);
void enableMenuEntry(QAction& entry, bool enabled);

// The program's end the person asked for (Quit, the main window's close box) while a reading waits:
// the reading is not ended by it. `end` runs from the event loop once the reading has returned and
// the loops its caller then opens at the level the reading began at (the box that tells there was
// no reading) have returned, unless `context` has gone or the program's end has begun meanwhile;
// a later request while one waits is the same request. While it waits `endAskedAfterReading()` is
// true: a step that would go on after its reading (a window that opens once its first reading is
// told) asks it, as it asks `programEndBegun()`, and stops there. Gives false, keeping nothing,
// when no reading waits: the caller ends at once.
bool endAfterReading(QObject* context, std::function<void()> end);
bool endAskedAfterReading();

// Posts `run` to the event loop, as a zero-time timer does, while `context` exists; it does nothing
// once the program's end has begun. What a window posts by hand (its first showing's work, a
// message told once an event has returned, the main window's activation) goes through it.
void postUnlessEnding(QObject* context, std::function<void()> run);

// Deletes `window` at once when no nested loop runs; else once every one has returned (a window
// whose own dialog, or a child's, still runs on the stack is never deleted under it).
void deleteWhenLoopsEnd(QWidget* window);

// Ends every nested loop, the innermost first, one per turn of the event loop, as the user's
// Escape would: the open popup menu is closed; the active modal window is rejected (`reject()`),
// or closed when it is no dialog; a dialog that refuses (a computation under way, a step back, a
// question) is ended by force at its next turn (`QDialog::done(Rejected)`). A loop opened
// meanwhile (a message that a rejected dialog's caller shows) is ended in turn; a wait for a
// reading has ended as the end began, one for a computation ends on its own. Once none runs, `then`
// runs from the event loop, unless `context` has gone (at once when no loop runs). A second call
// while the loops are being ended adds its `then`.
void endNestedLoops(QObject* context, std::function<void()> then);

} // namespace zephrune
