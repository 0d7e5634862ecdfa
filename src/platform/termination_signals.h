#pragma once

#include <QObject>

class QSocketNotifier;

namespace zephrune {

// The requests of the system to end the program: SIGTERM (a shutdown, `kill`) and SIGHUP (a
// logout, the terminal closed). Their handler only writes the signal's number into one end of a
// socket pair (the one thing a handler may safely do); a notifier on the other end reads it in the
// event loop and emits `requested`, where the program ends as its Quit command does.
//
// The handlers are installed when the object is made, so a request that comes at any moment after
// that is kept until `listen()`: the program makes the object first, and listens once the window
// that ends it is there. A request that comes while the event loop does not run (a long
// computation) is acted on when it runs again. One object at a time; the handlers the process had
// before are put back when it goes.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Whether the handlers could be installed (a socket pair was had).
    bool installed() const { return m_installed; }
    // Starts emitting `requested`, for the requests kept so far and those to come.
    void listen();

signals:
    // SIGTERM or SIGHUP came (`signalNumber`); emitted once for each.
    void requested(int signalNumber);

private:
    void readRequests();

    bool m_installed = false;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace zephrune
