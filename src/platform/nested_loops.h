#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QObject;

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
//   then posted again.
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
};

// How many nested loops run now (0 when none).
int nestedLoopsRunning();

// Runs `step` at once when no nested loop runs; else once every one has returned, from the event
// loop, in the order the waiting steps were asked for, and only if `context` still exists by then.
// A step that finds a loop running again when its turn comes waits for that one too.
void afterNestedLoops(QObject* context, std::function<void()> step);

// Ends every nested loop, the innermost first, one per turn of the event loop, as the user's
// Escape would: the open popup menu is closed; the active modal window is rejected (`reject()`),
// or closed when it is no dialog; a dialog that refuses (a computation under way, a step back, a
// question) is ended by force at its next turn (`QDialog::done(Rejected)`). A loop opened
// meanwhile (a message that a rejected dialog's caller shows) is ended in turn; a wait for a
// reading or a computation ends on its own. Once none runs, `then` runs from the event loop,
// unless `context` has gone (at once when no loop runs). A second call while the loops are being
// ended adds its `then`.
void endNestedLoops(QObject* context, std::function<void()> then);

} // namespace zephrune
