#include "platform/nested_loops.h"

#include "files/end_gate.h"
#include "platform/message_service.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>

#include <algorithm>
#include <cassert>
#include <optional>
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
// The waits that the program's end ends (WaitEnd::AtProgramEnd), the innermost last, each with the
// number of loops that ran when it began.
struct ReadingWait {
    QEventLoop* loop;
    int below;
};
std::vector<ReadingWait> endedWaits;
// The program's end asked while a reading waited, and the loop level it runs at.
struct EndAfterReading {
    QPointer<QObject> context;
    std::function<void()> end;
    int level = 0;
    bool posted = false;
};
std::optional<EndAfterReading> endAfterReadingAsked;
// The windows whose close box is taken while a reading waits.
std::vector<QPointer<QWidget>> closingWindows;
// The menu bars that open while a reading waits, each with the one entry that can be chosen then:
// the one that asks for the program's end.
struct EndingMenu {
    QPointer<QMenuBar> bar;
    QPointer<QAction> end;
};
std::vector<EndingMenu> endingMenus;
// The entries held (shown disabled) since a reading began, each with the state it takes again
// once no reading waits and no menu opened meanwhile is open.
struct HeldEntry {
    QPointer<QAction> entry;
    bool enabled;
};
std::vector<HeldEntry> heldEntries;
bool menusHeld = false;
// The dynamic property that holds a window's question (setWindowQuestion).
constexpr char kQuestionProperty[] = "zephruneQuestion";

// A popup menu open runs a loop of its own (QMenu::exec), Qt's own widgets' menus included.
QWidget* openPopup() {
    return qApp != nullptr ? QApplication::activePopupWidget() : nullptr;
}

bool loopsRunning() {
    return running > 0 || openPopup() != nullptr;
}

void postFlush();
void releaseMenusWhenDone();
void postEndAfterReading();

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
        logUnasked(windowQuestion(*window));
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
        if (menusHeld || endAfterReadingAsked) {
            // Once it is closed: the menus held for a reading that has returned are released,
            // and the end asked during it goes on.
            QTimer::singleShot(0, qApp, [] {
                releaseMenusWhenDone();
                postEndAfterReading();
            });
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

// The innermost loop that runs is a reading's wait.
bool readingIsInnermost() {
    return !endedWaits.empty() && running == endedWaits.back().below + 1 && openPopup() == nullptr;
}

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

QMenuBar* endingMenuBar(const QObject* object) {
    for (const EndingMenu& menu : endingMenus) {
        if (menu.bar != nullptr && menu.bar == object) {
            return menu.bar;
        }
    }
    return nullptr;
}

// The menu bar of `endsFromMenuDuringReadings` that `widget` is, or lies in (the button that shows
// the entries a narrow bar has no room for), if any.
QMenuBar* endingMenuBarOf(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
        if (QMenuBar* bar = endingMenuBar(w)) {
            return bar;
        }
    }
    return nullptr;
}

bool isMouseButtonEvent(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

// The bar a press reached during a reading: the release that ends that click goes to it wherever
// the pointer is then, as Qt hands it to the widget pressed.
QPointer<QMenuBar> pressedBar;

// The widget of `top` (itself or a widget within it) whose window of the window system is
// `window`: the window itself, or a child widget that has a native window of its own.
QWidget* widgetOfWindow(QWidget* top, const QWindow* window) {
    if (top->windowHandle() == window) {
        return top;
    }
    const QList<QWidget*> inside = top->findChildren<QWidget*>();
    const auto found = std::find_if(inside.cbegin(), inside.cend(), [window](const QWidget* w) {
        return !w->isWindow() && w->windowHandle() == window;
    });
    return found != inside.cend() ? *found : nullptr;
}

// Whether `event`, a click of the window system addressed to the window `watched`, goes on to a
// menu bar of `endsFromMenuDuringReadings`: the platform hands a click to a window first (the
// top-level window's, or the native window of a child widget under the pointer), which then passes
// it to the widget under the pointer. A click on the bar (or the release of a press on it) goes on,
// whatever window of the bar's top-level window carried it; a click anywhere else does not.
bool clickForEndingBar(const QObject* watched, const QEvent* event) {
    if (!watched->isWindowType() || !isMouseButtonEvent(event->type())) {
        return false;
    }
    const auto* window = static_cast<const QWindow*>(watched);
    if (event->type() == QEvent::MouseButtonRelease && pressedBar != nullptr &&
        widgetOfWindow(pressedBar->window(), window) != nullptr) {
        pressedBar = nullptr;
        return true;
    }
    for (const EndingMenu& menu : endingMenus) {
        QWidget* reached =
            menu.bar != nullptr ? widgetOfWindow(menu.bar->window(), window) : nullptr;
        if (reached == nullptr) {
            continue;
        }
        const QPoint at = static_cast<const QMouseEvent*>(event)->position().toPoint();
        QWidget* under = reached->childAt(at);
        if (under == nullptr && reached->rect().contains(at)) {
            under = reached;
        }
        if (endingMenuBarOf(under) == menu.bar) {
            if (event->type() != QEvent::MouseButtonRelease) {
                pressedBar = menu.bar;
            }
            return true;
        }
    }
    return false;
}

// What a menu bar of `endsFromMenuDuringReadings` takes while a reading waits: its clicks (the
// window system's, which reach it through its window), and its letters (Alt and a letter, sent to
// it as a shortcut). The menus it opens are popups, which take every input while they are open.
bool takesInputDuringReadings(const QObject* watched, const QEvent* event) {
    if (watched->isWidgetType() && endingMenuBarOf(static_cast<const QWidget*>(watched))) {
        return true;
    }
    return clickForEndingBar(watched, event);
}

// Whether `action` leads to `end`: it is `end`, or a menu heading under which `end` stands.
bool leadsTo(const QAction* action, const QAction* end, int depth = 0) {
    if (action == end) {
        return true;
    }
    // A menu path is a few levels deep.
    if (action->menu() == nullptr || depth >= 8) {
        return false;
    }
    const QList<QAction*> entries = action->menu()->actions();
    return std::any_of(entries.cbegin(), entries.cend(), [end, depth](const QAction* entry) {
        return leadsTo(entry, end, depth + 1);
    });
}

// Adds the entries under `entries` (down a few menu levels) to `found`.
void collectEntries(const QList<QAction*>& entries, std::vector<QAction*>& found, int depth = 0) {
    for (QAction* entry : entries) {
        found.push_back(entry);
        if (entry->menu() != nullptr && depth < 8) {
            collectEntries(entry->menu()->actions(), found, depth + 1);
        }
    }
}

// Whether `entry` is one of a held menu bar's that stays choosable during a reading.
bool leadsToAnEnd(const QAction* entry) {
    return std::any_of(endingMenus.cbegin(), endingMenus.cend(), [entry](const EndingMenu& menu) {
        return menu.end != nullptr && leadsTo(entry, menu.end);
    });
}

// As a reading begins: every entry of the menu bars but those that lead to the end shows disabled.
void holdMenus() {
    if (menusHeld) {
        return;
    }
    menusHeld = true;
    for (const EndingMenu& menu : endingMenus) {
        if (menu.bar == nullptr || menu.end == nullptr) {
            continue;
        }
        std::vector<QAction*> entries;
        collectEntries(menu.bar->actions(), entries);
        for (QAction* entry : entries) {
            // An entry hidden or disabled stays as it is: none can be chosen.
            if (!entry->isSeparator() && entry->isVisible() && entry->isEnabled() &&
                !leadsTo(entry, menu.end)) {
                heldEntries.push_back({entry, true});
                entry->setEnabled(false);
            }
        }
    }
}

// Once no reading waits and no menu is open: the held entries take their states again.
void releaseMenusWhenDone() {
    if (!menusHeld || !endedWaits.empty() || openPopup() != nullptr) {
        return;
    }
    menusHeld = false;
    for (const HeldEntry& held : std::exchange(heldEntries, {})) {
        if (held.entry != nullptr) {
            held.entry->setEnabled(held.enabled);
        }
    }
}

// While a reading is the innermost loop: no key or click, and no close box but of the windows
// `closesDuringReadings` names, reach the program; but a menu bar of `endsFromMenuDuringReadings`
// opens, its entry that asks for the end the only one that can be chosen.
class ReadingInputHold : public QObject {
public:
    explicit ReadingInputHold(QObject* parent) : QObject(parent) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!readingIsInnermost()) {
            return false;
        }
        // The menu bars that open during a reading take their clicks and keys.
        if (takesInputDuringReadings(watched, event)) {
            return false;
        }
        // Keys and clicks, and the shortcuts the platform makes of keys (sent as the program's own
        // events).
        if (isUserInput(event->type())) {
            event->ignore();
            return true;
        }
        if (event->type() != QEvent::Close || !event->spontaneous() || !watched->isWidgetType()) {
            return false;
        }
        const bool taken = std::find(closingWindows.cbegin(), closingWindows.cend(), watched) !=
                           closingWindows.cend();
        if (taken) {
            return false;
        }
        event->ignore(); // the window stays
        return true;
    }
};

QPointer<ReadingInputHold> inputHold;

void runEndAfterReading();

// Posts the end asked during a reading, once the loops have come down to its level.
void postEndAfterReading() {
    if (!endAfterReadingAsked || endAfterReadingAsked->posted || qApp == nullptr ||
        running > endAfterReadingAsked->level) {
        return;
    }
    endAfterReadingAsked->posted = true;
    QTimer::singleShot(0, qApp, &runEndAfterReading);
}

void runEndAfterReading() {
    if (!endAfterReadingAsked) {
        return;
    }
    endAfterReadingAsked->posted = false;
    if (running > endAfterReadingAsked->level || openPopup() != nullptr) {
        return; // a loop opened since at its level: its end posts again
    }
    EndAfterReading asked = std::move(*endAfterReadingAsked);
    endAfterReadingAsked.reset();
    if (asked.context != nullptr && asked.end && !endGateClosed()) {
        asked.end();
    }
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
    nl::postEndAfterReading();
}

int nestedLoopsRunning() {
    return nested_loops::running + (nested_loops::openPopup() != nullptr ? 1 : 0);
}

void beginProgramEnd() {
    closeEndGate();
    // Each returns as soon as the loops within it have.
    for (const nested_loops::ReadingWait& wait : nested_loops::endedWaits) {
        wait.loop->quit();
    }
    // The end asked after a reading is this end.
    nested_loops::endAfterReadingAsked.reset();
}

bool programEndBegun() {
    return endGateClosed();
}

bool takeEndRequests() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return endAsked();
}

bool tellingAtTheEnd() {
    return endGateClosed() || endOwnWorkRuns();
}

void forgetProgramEnd() {
    forgetEndGate();
    nested_loops::endAfterReadingAsked.reset();
}

void logUnasked(const QString& question) {
    // One line: the text's line breaks and indents become single blanks.
    qWarning("%s", qUtf8Printable(QString(kProgramTitle) + QStringLiteral(": ") +
                                  QStringLiteral("not asked, the program ends: ") +
                                  question.simplified()));
}

void setWindowQuestion(QWidget& window, const QString& question) {
    window.setProperty(nested_loops::kQuestionProperty, question);
}

QString windowQuestion(const QWidget& window) {
    const QString question = window.property(nested_loops::kQuestionProperty).toString();
    if (!question.isEmpty()) {
        return question;
    }
    return window.windowTitle().isEmpty() ? window.objectName() : window.windowTitle();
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
        logUnasked(windowQuestion(dialog));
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
    if (endedByTheEnd) {
        // A reading takes no input but the close boxes that ask for the end: held here rather than
        // by the loop, which would hold them for the loops after it, where a box would lose them.
        nl::endedWaits.push_back({waiting, nl::running});
        if (nl::inputHold == nullptr && qApp != nullptr) {
            nl::inputHold = new nl::ReadingInputHold(qApp);
            qApp->installEventFilter(nl::inputHold);
        }
        nl::holdMenus();
    }
    {
        const NestedLoop nested(window);
        loop.exec(endedByTheEnd ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        if (endedByTheEnd) {
            nl::endedWaits.erase(std::find_if(
                nl::endedWaits.begin(), nl::endedWaits.end(),
                [waiting](const nl::ReadingWait& wait) { return wait.loop == waiting; }));
            if (nl::endedWaits.empty()) {
                nl::pressedBar = nullptr;
            }
            nl::releaseMenusWhenDone();
        }
    }
    return quitCame;
}

bool readingWaits() {
    return !nested_loops::endedWaits.empty();
}

void closesDuringReadings(QWidget& window) {
    namespace nl = nested_loops;
    nl::closingWindows.erase(
        std::remove(nl::closingWindows.begin(), nl::closingWindows.end(), nullptr),
        nl::closingWindows.end());
    if (std::find(nl::closingWindows.cbegin(), nl::closingWindows.cend(), &window) ==
        nl::closingWindows.cend()) {
        nl::closingWindows.emplace_back(&window);
    }
}

void endsFromMenuDuringReadings(QMenuBar& bar, QAction& end) {
    namespace nl = nested_loops;
    nl::endingMenus.erase(std::remove_if(nl::endingMenus.begin(), nl::endingMenus.end(),
                                         [&bar](const nl::EndingMenu& menu) {
                                             return menu.bar == nullptr || menu.bar == &bar;
                                         }),
                          nl::endingMenus.end());
    nl::endingMenus.push_back({&bar, &end});
}

void enableMenuEntry(QAction& entry, bool enabled) {
    namespace nl = nested_loops;
    const auto held = std::find_if(nl::heldEntries.begin(), nl::heldEntries.end(),
                                   [&entry](const nl::HeldEntry& h) { return h.entry == &entry; });
    if (held != nl::heldEntries.end()) {
        held->enabled = enabled;
    } else if (nl::menusHeld && enabled && !nl::leadsToAnEnd(&entry)) {
        nl::heldEntries.push_back({&entry, true});
        entry.setEnabled(false);
    } else {
        entry.setEnabled(enabled);
    }
}

bool endAfterReading(QObject* context, std::function<void()> end) {
    namespace nl = nested_loops;
    if (nl::endAfterReadingAsked) {
        return true;
    }
    if (nl::endedWaits.empty()) {
        return false;
    }
    nl::endAfterReadingAsked =
        nl::EndAfterReading{context, std::move(end), nl::endedWaits.front().below, false};
    return true;
}

bool endAskedAfterReading() {
    return nested_loops::endAfterReadingAsked.has_value();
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
