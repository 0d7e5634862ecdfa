#pragma once

#include <QObject>
#include <QPointer>

namespace zephrune {

class MainWindow;
class TerminationSignals;

// The system's requests to end the program acted on wherever the program waits, from its first
// message on: the signals (TerminationSignals: a shutdown, a logout, Ctrl+C) and the desktop's
// session manager's request to end (its Die at a logout or a shutdown, which Qt hands on as the
// application's Quit). A Quit that the program's exit chain did not ask for is such a request: it
// is taken here and goes no further, so that Qt closes no window with the window's own close code
// (no question of a window's close, no Quit question); the program's own Quit, once its chain has
// ended, passes. The session manager's save request before a logout (once the main window is
// handed over) saves what the end would save (MainWindow::saveAtSessionRequest) and asks nothing
// (no interaction is asked for): a logout cancelled after it leaves the program as it was.
// Listens from the moment it is made:
// - before the main window is handed over (the data folder lock's messages and question, a data
//   folder that cannot be made): every event loop is left at once, and each one started later
//   returns at once (QCoreApplication::exit), so that the message under way, and any that would
//   follow, give their Escape answer (a question is never answered Yes) without waiting; the start
//   stops at its next step (`stoppedStart`) and the program ends with status 0;
// - once the main window is handed over (`handOver`): its exit chain as Quit runs it
//   (MainWindow::endAtSystemRequest: what Quit saves is saved, and a failure is told on the log,
//   never in a message box), and when the chain has ended every event loop is left, also that of
//   a window that keeps the user (the language question, the password prompt); the program ends
//   with status 0. A request that comes while Quit's saves tell a failure in a box ends that box
//   with the rest (the chain ends the loops), and the end goes on.
// Any number of requests end the program once. Quit, and the close of the main window, end the
// program through the same chain (the application's event loop quits).
class SystemEndWiring : public QObject {
    Q_OBJECT
public:
    explicit SystemEndWiring(TerminationSignals& requests, QObject* parent = nullptr);
    ~SystemEndWiring() override;
    SystemEndWiring(const SystemEndWiring&) = delete;
    SystemEndWiring& operator=(const SystemEndWiring&) = delete;

    // From now on a request runs the exit chain of `window`, which outlives this object's use.
    void handOver(MainWindow& window);

    // Whether the system asked the program to end.
    bool askedToEnd() const { return m_asked; }
    // Whether the main window's exit chain has ended (Quit or the system's request).
    bool programEnded() const { return m_ended; }
    // The exit status of a start that stops here with `status`: 0 when the system asked the
    // program to end (it ends as asked), else `status`.
    int stoppedStart(int status) const { return m_asked ? 0 : status; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void endAsAsked();

    TerminationSignals& m_requests;
    QPointer<MainWindow> m_window;
    bool m_asked = false;
    bool m_ended = false;
};

} // namespace zephrune
