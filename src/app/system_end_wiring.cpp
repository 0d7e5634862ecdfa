#include "app/system_end_wiring.h"

#include "app/main_window.h"
#include "platform/nested_loops.h"
#include "platform/termination_signals.h"
#include "ui/window_shell.h"

#include <QApplication>
#include <QCoreApplication>

namespace zephrune {

SystemEndWiring::SystemEndWiring(TerminationSignals& requests, QObject* parent)
    : QObject(parent), m_requests(requests) {
    connect(&m_requests, &TerminationSignals::requested, this, &SystemEndWiring::endAsAsked);
    m_requests.listen();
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
    if (m_asked) {
        window.endAtSystemRequest();
    }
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
