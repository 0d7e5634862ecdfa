#pragma once

#include <QObject>

class QSocketNotifier;

namespace zephrune {

// The requests of the system to end the program: SIGTERM (a shutdown, `kill`), SIGHUP (a logout,
// the terminal closed) and SIGINT (Ctrl+C in the terminal that started it). Their handler only
// writes the signal's number into one end of a socket pair (the one thing a handler may safely
// do); a notifier on the other end reads it in the event loop and emits `requested`, where the
// program ends as its Quit command does.
//
// The handlers are installed when the object is made, which needs no application object: the
// program makes it first thing, so that no request ends the process abruptly from then on. A
// request that comes at any moment after that is kept until `listen()` (which needs the
// application object; `stopListening()` comes before that object goes), and one that comes while
// no event loop runs (a long computation) is acted on when one runs again. A signal that the
// process was started ignoring (SIG_IGN inherited: SIGHUP under `nohup`, SIGINT in a background
// job of a script) is left ignored: it is no request. One object at a time.
//
// When the object goes, the handlers the process had before are put back; but once a request has
// come (the program is ending as asked), a handler that does nothing stays instead, so that the
// rest of a burst of requests never cuts the orderly end short. The program's own object
// (`Span::Process`) leaves that handler whether a request came or not: its going is the process's
// end (`main` returns, the libraries end), and a request in those last instants ends the process
// with the status `main` gave, never by the signal's default action.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // How long the signals stay handled.
    enum class Span {
        // While the object lives (the handlers the process had come back, unless a request came).
        Object,
        // Until the process ends: the object is made first in `main` and goes as `main` returns.
        Process,
    };

    explicit TerminationSignals(Span span = Span::Object, QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // For a new program in the same process (as tests make one): closes the socket pairs that
    // objects gone left open for the process's end, which no handler writes to any more.
    static void closeEndsLeftOpen();

    // Whether the handlers could be installed (a socket pair was had).
    bool installed() const { return m_installed; }
    // Whether a handler was installed for `signalNumber` (SIGTERM, SIGHUP or SIGINT): false for a
    // signal the process was started ignoring.
    bool handles(int signalNumber) const;
    // Starts emitting `requested`, for the requests kept so far and those to come. Called once the
    // application object exists, in its thread.
    void listen();
    // Stops emitting `requested` (the handlers stay): called before the application object goes.
    void stopListening();
    // A descriptor that a poll finds readable once a request has come and was not read yet (no
    // request is read before `listen()`), for a wait of the start that no event loop runs; -1
    // when the handlers are not installed. It stays the object's.
    int requestsReady() const { return m_installed ? m_readEnd : -1; }

signals:
    // SIGTERM, SIGHUP or SIGINT came (`signalNumber`); emitted once for each (a burst that fills
    // the socket may be told fewer times, never less than once).
    void requested(int signalNumber);

private:
    void readRequests();

    Span m_span;
    bool m_installed = false;
    int m_readEnd = -1;
    bool m_requested = false;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace zephrune
