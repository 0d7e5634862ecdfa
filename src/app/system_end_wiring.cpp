#include "app/system_end_wiring.h"

#include "app/main_window.h"
#include "platform/nested_loops.h"
#include "platform/termination_signals.h"
#include "ui/window_shell.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QSessionManager>

namespace zephrune {

SystemEndWiring::SystemEndWiring(TerminationSignals& requests, QObject* parent)
    : QObject(parent), m_requests(requests) {
    connect(&m_requests, &TerminationSignals::requested, this, &SystemEndWiring::endAsAsked);
    m_requests.listen();
    QCoreApplication::instance()->installEventFilter(this);
}

SystemEndWiring::~SystemEndWiring() {
    m_requests.stopListening();
}

void SystemEndWiring::handOver(MainWindow& window) {
    m_window = &window;
    WindowShell& shell = window.shell();
    connect(&shell, &WindowShell::programEnded, qApp, &QApplication::quit, Qt::QueuedConnection);
    connect(&shell, &WindowShell::programEnded, this, [this] {
        m_ended = true;
        if (m_asked) {
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }
    });
    // The session manager's save request before a logout: what the end would save is saved, and
    // nothing is asked (no interaction is asked of the manager).
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
        if (m_window != nullptr && !m_asked) {
            m_window->saveAtSessionRequest();
        }
    });
    if (m_asked) {
        window.endAtSystemRequest();
    }
}

bool SystemEndWiring::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance() || m_ended) {
        return false;
    }
    // A Quit the exit chain did not ask for: the session manager's request to end. Left to Qt, it
    // would close every window with its own close code before the end has begun.
    endAsAsked();
    return true;
}

void SystemEndWiring::endAsAsked() {
    if (m_asked) {
        return;
    }
    m_asked = true;
    if (m_window == nullptr) {
        beginProgramEnd();
        QCoreApplication::exit(0);
        return;
    }
    m_window->endAtSystemRequest();
}

} // namespace zephrune
