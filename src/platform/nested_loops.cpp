#include "platform/nested_loops.h"

#include "files/end_gate.h"
#include "platform/message_service.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>

#include <algorithm>
#include <cassert>
#include <utility>
#include <vector>

namespace zephrune {

namespace {
namespace nested_loops {

struct Step {
    QPointer<QObject> context;
    std::function<void()> run;
};

// Holds the posted deletes of a widget whose loop runs, or of one of its parents; watches the popup
// menus (a loop each), and closes one shown once the end has begun.
class DeleteHold : public QObject {
public:
    explicit DeleteHold(QObject* parent) : QObject(parent) {}
    bool eventFilter(QObject* watched, QEvent* event) override;
};

int running = 0;
// The widgets whose loops run, the innermost last.
std::vector<QPointer<QWidget>> loopWindows;
std::vector<Step> waitingSteps;
std::vector<QPointer<QObject>> heldDeletes;
bool flushPosted = false;
QPointer<DeleteHold> hold;
// The end of the loops: its turns, what runs once none is left, and the dialog last rejected.
QPointer<QTimer> endTurns;
std::vector<Step> afterEnd;
QPointer<QWidget> lastRejected;
// The waits that the program's end ends (WaitEnd::AtProgramEnd), the innermost last.
std::vector<QEventLoop*> endedWaits;

// A popup menu open runs a loop of its own (QMenu::exec), Qt's own widgets' menus included.
QWidget* openPopup() {
    return qApp != nullptr ? QApplication::activePopupWidget() : nullptr;
}

bool loopsRunning() {
    return running > 0 || openPopup() != nullptr;
}

void postFlush();

// `widget` or one of its parents, across windows, is `ancestor`.
bool descendsFrom(const QWidget* widget, const QObject* ancestor) {
    for (const QObject* o = widget; o != nullptr; o = o->parent()) {
        if (o == ancestor) {
            return true;
        }
    }
    return false;
}

bool isPopup(const QObject* object) {
    return object->isWidgetType() && static_cast<const QWidget*>(object)->windowType() == Qt::Popup;
}

// A window of its own (no popup, no tooltip) that a step shows: it opens no more once the end has
// begun, but for the end's own work.
bool isOwnWindow(const QObject* object) {
    if (!object->isWidgetType()) {
        return false;
    }
    const auto* widget = static_cast<const QWidget*>(object);
    return widget->isWindow() && widget->windowType() != Qt::Popup &&
           widget->windowType() != Qt::ToolTip && widget->windowType() != Qt::Desktop;
}

bool DeleteHold::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && !event->spontaneous() && endRefusesSteps() &&
        isOwnWindow(watched)) {
        // The Show event comes before the window is put on the screen: it never gets there, and
        // is hidden at the next turn.
        auto* window = static_cast<QWidget*>(watched);
        window->setAttribute(Qt::WA_DontShowOnScreen);
        QTimer::singleShot(0, window, [window] {
            window->hide();
            window->setAttribute(Qt::WA_DontShowOnScreen, false);
        });
        logUnasked(window->windowTitle().isEmpty() ? window->objectName() : window->windowTitle());
        return false;
    }
    if (event->type() == QEvent::Show && programEndBegun() && isPopup(watched)) {
        // Qt's own menus open outside runPopupMenu; closed from within their loop.
        auto* popup = static_cast<QWidget*>(watched);
        QTimer::singleShot(0, popup, [popup] { popup->close(); });
        logUnasked(QStringLiteral("a menu"));
        return false;
    }
    if (event->type() == QEvent::Hide && isPopup(watched)) {
        if (!heldDeletes.empty() || !waitingSteps.empty()) {
            postFlush(); // the popup's loop has ended, or is about to
        }
        return false;
    }
    if (event->type() != QEvent::DeferredDelete || !loopsRunning()) {
        return false;
    }
    const QWidget* popup = openPopup();
    const bool holdsLoop = (popup != nullptr && descendsFrom(popup, watched)) ||
                           std::any_of(loopWindows.cbegin(), loopWindows.cend(),
                                       [watched](const QPointer<QWidget>& w) {
                                           return w != nullptr && descendsFrom(w, watched);
                                       });
    if (!holdsLoop) {
        return false;
    }
    heldDeletes.emplace_back(watched);
    return true;
}

void runSteps(std::vector<Step>& steps) {
    // A step may ask for more; each runs only while no loop runs (a step that ran one has seen it
    // return).
    while (!steps.empty() && !loopsRunning()) {
        Step step = std::move(steps.front());
        steps.erase(steps.begin());
        if (step.context != nullptr && step.run) {
            step.run();
        }
    }
}

void flush() {
    flushPosted = false;
    if (running > 0) {
        return; // a loop began since: its end posts again
    }
    if (openPopup() != nullptr) {
        return; // its hiding posts again
    }
    std::vector<QPointer<QObject>> held = std::exchange(heldDeletes, {});
    for (const QPointer<QObject>& object : held) {
        if (object != nullptr) {
            object->deleteLater();
        }
    }
    runSteps(waitingSteps);
}

void postFlush() {
    if (flushPosted || qApp == nullptr) {
        return;
    }
    flushPosted = true;
    QTimer::singleShot(0, qApp, &flush);
}

// One turn of the end: the innermost loop is asked to end, or, once none runs, what waits for the
// end goes on.
void endTurn() {
    if (!loopsRunning()) {
        if (QTimer* turns = endTurns.data()) {
            turns->stop();
            turns->deleteLater();
            endTurns = nullptr;
        }
        lastRejected = nullptr;
        runSteps(afterEnd);
        return;
    }
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
        return; // a wait for a computation: it ends on its own
    }
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (dialog == nullptr) {
        modal->close();
    } else if (lastRejected == dialog) {
        dialog->QDialog::done(QDialog::Rejected); // it refused its Escape
    } else {
        lastRejected = dialog;
        dialog->reject();
    }
}

} // namespace nested_loops
} // namespace

NestedLoop::NestedLoop(QWidget* window) : m_window(window) {
    namespace nl = nested_loops;
    watchNestedLoops();
    ++nl::running;
    nl::loopWindows.emplace_back(window);
}

NestedLoop::~NestedLoop() {
    namespace nl = nested_loops;
    assert(nl::running > 0);
    --nl::running;
    // The innermost entry of this window (loops end in the reverse order they began).
    const auto mine = std::find(nl::loopWindows.rbegin(), nl::loopWindows.rend(), m_window);
    if (mine != nl::loopWindows.rend()) {
        nl::loopWindows.erase(std::next(mine).base());
    }
    nl::loopWindows.erase(std::remove(nl::loopWindows.begin(), nl::loopWindows.end(), nullptr),
                          nl::loopWindows.end());
    if (nl::running == 0 && (!nl::heldDeletes.empty() || !nl::waitingSteps.empty())) {
        nl::postFlush();
    }
}

int nestedLoopsRunning() {
    return nested_loops::running + (nested_loops::openPopup() != nullptr ? 1 : 0);
}

void beginProgramEnd() {
    closeEndGate();
    // Each returns as soon as the loops within it have.
    for (QEventLoop* wait : nested_loops::endedWaits) {
        wait->quit();
    }
}

bool programEndBegun() {
    return endGateClosed();
}

void forgetProgramEnd() {
    forgetEndGate();
}

void logUnasked(const QString& question) {
    // One line: the text's line breaks and indents become single blanks.
    qWarning("%s", qUtf8Printable(QString(kProgramTitle) + QStringLiteral(": ") +
                                  QStringLiteral("not asked, the program ends: ") +
                                  question.simplified()));
}

void watchNestedLoops() {
    namespace nl = nested_loops;
    if (nl::hold == nullptr && qApp != nullptr) {
        nl::hold = new nl::DeleteHold(qApp);
        qApp->installEventFilter(nl::hold);
    }
}

int runNestedDialog(QDialog& dialog, const std::function<int(QDialog&)>& run) {
    if (programEndBegun()) {
        logUnasked(dialog.windowTitle().isEmpty() ? dialog.objectName() : dialog.windowTitle());
        return QDialog::Rejected;
    }
    const NestedLoop loop(&dialog);
    return run ? run(dialog) : dialog.exec();
}

QAction* runPopupMenu(QMenu& menu, const QPoint& at) {
    if (programEndBegun()) {
        logUnasked(QStringLiteral("a menu"));
        return nullptr;
    }
    const NestedLoop loop(&menu);
    return menu.exec(at);
}

bool waitNested(QWidget* window, WaitEnd ends,
                const std::function<void(QObject* loop, const std::function<void()>& quit)>& arm) {
    namespace nl = nested_loops;
    const bool endedByTheEnd = ends == WaitEnd::AtProgramEnd;
    if (endedByTheEnd && programEndBegun()) {
        return false;
    }
    QEventLoop loop;
    QEventLoop* const waiting = &loop;
    bool quitCame = false;
    // Queued: a quit may come from a worker thread; the call runs only while the loop lives.
    arm(waiting, [waiting, came = &quitCame] {
        QMetaObject::invokeMethod(
            waiting,
            [waiting, came] {
                *came = true;
                waiting->quit();
            },
            Qt::QueuedConnection);
    });
    const NestedLoop nested(window);
    if (endedByTheEnd) {
        nl::endedWaits.push_back(waiting);
    }
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (endedByTheEnd) {
        nl::endedWaits.erase(std::find(nl::endedWaits.begin(), nl::endedWaits.end(), waiting));
    }
    return quitCame;
}

void postUnlessEnding(QObject* context, std::function<void()> run) {
    QTimer::singleShot(0, context, [run = std::move(run)] {
        if (!programEndBegun()) {
            run();
        }
    });
}

void deleteWhenLoopsEnd(QWidget* window) {
    if (window == nullptr) {
        return;
    }
    afterNestedLoops(window, [window = QPointer<QWidget>(window)] { delete window.data(); });
}

void afterNestedLoops(QObject* context, std::function<void()> step) {
    namespace nl = nested_loops;
    if (!nl::loopsRunning()) {
        step();
        return;
    }
    nl::waitingSteps.push_back({context, std::move(step)});
}

void endNestedLoops(QObject* context, std::function<void()> then) {
    namespace nl = nested_loops;
    if (!nl::loopsRunning() && nl::endTurns == nullptr && nl::afterEnd.empty()) {
        then();
        return;
    }
    nl::afterEnd.push_back({context, std::move(then)});
    if (nl::endTurns != nullptr || qApp == nullptr) {
        return;
    }
    nl::endTurns = new QTimer(qApp);
    nl::endTurns->setInterval(0);
    QObject::connect(nl::endTurns, &QTimer::timeout, nl::endTurns, &nl::endTurn);
    nl::endTurns->start();
}

} // namespace zephrune
