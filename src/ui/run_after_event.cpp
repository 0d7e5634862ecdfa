#include "ui/run_after_event.h"

#include "platform/nested_loops.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace zephrune {

bool isProgramEnding(const QWidget& /*widget*/) {
    return QCoreApplication::closingDown() || programEndBegun();
}

RunAfterEvent::RunAfterEvent(QWidget* owner, QObject* context)
    : QObject(context != nullptr ? context : owner), m_owner(owner) {}

bool RunAfterEvent::post(std::function<void()> run) {
    if (busy()) {
        return false;
    }
    m_run = std::move(run);
    m_pending = true;
    QTimer::singleShot(0, this, &RunAfterEvent::runPosted);
    return true;
}

void RunAfterEvent::runPosted() {
    if (!m_pending) {
        return;
    }
    m_pending = false;
    std::function<void()> run = std::exchange(m_run, nullptr);
    if (m_owner == nullptr) {
        return; // the owner went before its context
    }
    const QWidget* modal = QApplication::activeModalWidget();
    if ((modal != nullptr && modal != m_owner->window()) || isProgramEnding(*m_owner)) {
        return;
    }
    // The run may close the owner's window, or destroy the owner (and this with it).
    const QPointer<RunAfterEvent> self(this);
    m_running = true;
    run();
    if (self) {
        m_running = false;
    }
}

} // namespace zephrune
