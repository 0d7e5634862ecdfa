#include "support/application_state.h"

#include "files/end_gate.h"
#include "platform/nested_loops.h"

#include <QAbstractAnimation>
#include <QAbstractEventDispatcher>
#include <QMimeDatabase>
#include <QPixmapCache>
#include <QPointer>
#include <QStyleHints>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>

// What the application holds that Qt tells no one: its event filters and translators, the palettes
// and fonts given to a class of widgets, and every object made (for the timers it runs).
#include <QtCore/private/qcoreapplication_p.h>
#include <QtCore/private/qhooks_p.h>
#include <QtCore/private/qobject_p.h>
#include <QtGui/private/qfont_p.h>
#include <QtWidgets/private/qapplication_p.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <utility>

namespace zephrune::testing {

namespace {

namespace as = application_state;

// An object as a failure names it: its class and object name.
std::string objectName(const QObject* object) {
    const QString name = object->objectName();
    return std::string(object->metaObject()->className()) +
           (name.isEmpty() ? std::string() : " \"" + name.toStdString() + "\"");
}

// Every QObject alive that was made once the watch began, in whatever thread (Qt's hooks for
// object lists, as debuggers use them).
namespace objects {

std::mutex mutex;
std::unordered_set<QObject*>* alive = nullptr;
QHooks::AddQObjectCallback nextAdded = nullptr;
QHooks::RemoveQObjectCallback nextRemoved = nullptr;

void added(QObject* object) {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        alive->insert(object);
    }
    if (nextAdded != nullptr) {
        nextAdded(object);
    }
}

void removed(QObject* object) {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        alive->erase(object);
    }
    if (nextRemoved != nullptr) {
        nextRemoved(object);
    }
}

void watch() {
    if (alive != nullptr) {
        return;
    }
    alive = new std::unordered_set<QObject*>;
    nextAdded = reinterpret_cast<QHooks::AddQObjectCallback>(qtHookData[QHooks::AddQObject]);
    nextRemoved =
        reinterpret_cast<QHooks::RemoveQObjectCallback>(qtHookData[QHooks::RemoveQObject]);
    qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(&added);
    qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(&removed);
}

} // namespace objects

// A timer running in the main thread: its object, its id and its interval.
struct RunningTimer {
    QObject* object;
    int id;
    int interval;
    bool operator==(const RunningTimer& other) const {
        return object == other.object && id == other.id;
    }
};

// The timers that run in the main thread for the objects made since the watch began and for the
// application (the main thread's dispatcher knows its own timers only: an object of another
// thread is never read). Qt's own are left out: its animation driver, which ticks while an
// animation runs and stops itself at its next tick once none does (an animation ends with its
// widget), and its font cache, which empties itself on its timer.
std::vector<RunningTimer> runningTimers() {
    std::vector<RunningTimer> timers;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qApp->thread());
    if (dispatcher == nullptr) {
        return timers;
    }
    const auto add = [&timers, dispatcher](QObject* object) {
        for (const QAbstractEventDispatcher::TimerInfo& timer :
             dispatcher->registeredTimers(object)) {
            timers.push_back({object, timer.timerId, timer.interval});
        }
    };
    add(qApp);
    const QObject* const fontCache = QFontCache::instance();
    const std::lock_guard<std::mutex> lock(objects::mutex);
    for (QObject* object : *objects::alive) {
        if (object != qApp && object != fontCache &&
            qobject_cast<QAnimationDriver*>(object) == nullptr) {
            add(object);
        }
    }
    return timers;
}

// The timers a test leaves running, found at its end (not when they fire, in a test after it),
// and stopped: a QTimer stopped, a single shot of QTimer::singleShot deleted (as its shot would),
// any other object's timer killed.
struct Timers : KeptPart {
    std::vector<RunningTimer> noted;
    std::string name() const override { return "a timer running"; }
    void note() override { noted = runningTimers(); }
    std::vector<RunningTimer> left() const {
        std::vector<RunningTimer> left;
        for (const RunningTimer& timer : runningTimers()) {
            if (std::find(noted.begin(), noted.end(), timer) == noted.end()) {
                left.push_back(timer);
            }
        }
        return left;
    }
    std::string change() const override {
        std::string named;
        for (const RunningTimer& timer : left()) {
            named += (named.empty() ? "" : ", ") + objectName(timer.object) + " every " +
                     std::to_string(timer.interval) + " ms";
        }
        return named;
    }
    void setBack() override {
        for (const RunningTimer& timer : left()) {
            if (auto* qtimer = qobject_cast<QTimer*>(timer.object)) {
                qtimer->stop();
            } else if (std::strcmp(timer.object->metaObject()->className(), "QSingleShotTimer") ==
                       0) {
                delete timer.object;
            } else {
                timer.object->killTimer(timer.id);
            }
        }
    }
};

// The filters of every event the application receives, with those that the program makes once for
// the application's life (children of the application: the nested loops' holds) left out.
std::vector<QPointer<QObject>> eventFilters() {
    std::vector<QPointer<QObject>> filters;
    const QObjectPrivate* application = QObjectPrivate::get(qApp);
    if (application->extraData != nullptr) {
        for (const QPointer<QObject>& filter : application->extraData->eventFilters) {
            if (!filter.isNull() && filter->parent() != qApp) {
                filters.push_back(filter);
            }
        }
    }
    return filters;
}

struct EventFilters : KeptPart {
    std::vector<QPointer<QObject>> noted;
    std::string name() const override { return "the application's event filters"; }
    void note() override { noted = eventFilters(); }
    std::string change() const override {
        std::string named;
        for (const QPointer<QObject>& filter : eventFilters()) {
            if (std::find(noted.begin(), noted.end(), filter) == noted.end()) {
                named += (named.empty() ? "installed: " : ", ") + objectName(filter);
            }
        }
        return named;
    }
    void setBack() override {
        for (const QPointer<QObject>& filter : eventFilters()) {
            if (std::find(noted.begin(), noted.end(), filter) == noted.end()) {
                qApp->removeEventFilter(filter);
            }
        }
    }
};

// The translators installed, the most recent first.
QList<QTranslator*> translators() {
    return static_cast<QCoreApplicationPrivate*>(QObjectPrivate::get(qApp))->translators;
}

struct Translators : KeptPart {
    QList<QTranslator*> noted;
    std::string name() const override { return "the translators"; }
    void note() override { noted = translators(); }
    std::string change() const override {
        const QList<QTranslator*> now = translators();
        // Compared element by element: Qt 6.4's QList comparison of two empty lists of pointers
        // hands memcmp a null pointer, which the sanitizers refuse.
        if (std::equal(now.cbegin(), now.cend(), noted.cbegin(), noted.cend())) {
            return {};
        }
        std::string named;
        for (QTranslator* translator : now) {
            if (!noted.contains(translator)) {
                named += (named.empty() ? "installed: " : ", ") + objectName(translator) + " (" +
                         translator->language().toStdString() + ")";
            }
        }
        return named.empty() ? std::string("removed or reordered") : named;
    }
    void setBack() override {
        for (QTranslator* translator : translators()) {
            if (!noted.contains(translator)) {
                QCoreApplication::removeTranslator(translator);
            }
        }
    }
};

// The palettes and fonts given to a class of widgets (QApplication::setPalette(palette,
// "QMenuBar"), QApplication::setFont(font, "QLabel")), by class.
struct ClassLooks {
    QApplicationPrivate::PaletteHash palettes;
    FontHash fonts;

    static ClassLooks now() {
        const FontHash* fonts = qt_app_fonts_hash();
        return {QApplicationPrivate::widgetPalettes, fonts != nullptr ? *fonts : FontHash()};
    }
    bool operator==(const ClassLooks& other) const {
        return palettes == other.palettes && fonts == other.fonts;
    }
};

std::string classesNamed(const ClassLooks& from, const ClassLooks& to) {
    std::string named;
    const auto name = [&named](const QByteArray& className, const char* what) {
        named += (named.empty() ? "" : ", ") + std::string(what) + " of " + className.toStdString();
    };
    for (auto at = to.palettes.cbegin(); at != to.palettes.cend(); ++at) {
        if (!from.palettes.contains(at.key()) || !(from.palettes.value(at.key()) == at.value())) {
            name(at.key(), "the palette");
        }
    }
    for (auto at = to.fonts.cbegin(); at != to.fonts.cend(); ++at) {
        if (!from.fonts.contains(at.key()) || from.fonts.value(at.key()) != at.value()) {
            name(at.key(), "the font");
        }
    }
    return named.empty() ? std::string("one taken back") : named;
}

// The style hints the application gives every window (QGuiApplication::styleHints()), those a
// program may set.
struct StyleHints {
    int doubleClick, pressAndHold, dragDistance, dragTime, keyboardInput, cursorFlash;
    Qt::TabFocusBehavior tabFocus;
    bool hover;
    int wheelLines;
    bool shortcutsInMenus;
    int quickSelection;

    static StyleHints now() {
        const QStyleHints* h = QGuiApplication::styleHints();
        return {h->mouseDoubleClickInterval(),
                h->mousePressAndHoldInterval(),
                h->startDragDistance(),
                h->startDragTime(),
                h->keyboardInputInterval(),
                h->cursorFlashTime(),
                h->tabFocusBehavior(),
                h->useHoverEffects(),
                h->wheelScrollLines(),
                h->showShortcutsInContextMenus(),
                h->mouseQuickSelectionThreshold()};
    }
    bool operator==(const StyleHints& o) const {
        return doubleClick == o.doubleClick && pressAndHold == o.pressAndHold &&
               dragDistance == o.dragDistance && dragTime == o.dragTime &&
               keyboardInput == o.keyboardInput && cursorFlash == o.cursorFlash &&
               tabFocus == o.tabFocus && hover == o.hover && wheelLines == o.wheelLines &&
               shortcutsInMenus == o.shortcutsInMenus && quickSelection == o.quickSelection;
    }
    void setBack() const {
        QStyleHints* h = QGuiApplication::styleHints();
        h->setMouseDoubleClickInterval(doubleClick);
        h->setMousePressAndHoldInterval(pressAndHold);
        h->setStartDragDistance(dragDistance);
        h->setStartDragTime(dragTime);
        h->setKeyboardInputInterval(keyboardInput);
        h->setCursorFlashTime(cursorFlash);
        h->setTabFocusBehavior(tabFocus);
        h->setUseHoverEffects(hover);
        h->setWheelScrollLines(wheelLines);
        h->setShowShortcutsInContextMenus(shortcutsInMenus);
        h->setMouseQuickSelectionThreshold(quickSelection);
    }
};

// A part held by what the test left alive: named only, once `settle` (when given) has let what
// ends by itself end.
template <typename Value> class HeldValue : public KeptValue<Value> {
public:
    HeldValue(std::string name, std::function<Value()> read,
              std::function<void(const Value&)> write,
              std::function<std::string(const Value&)> tell = {}, std::function<void()> settle = {})
        : KeptValue<Value>(std::move(name), std::move(read), std::move(write), std::move(tell)),
          m_settle(std::move(settle)) {}
    std::string change() const override {
        if (m_settle) {
            m_settle();
        }
        return KeptValue<Value>::change();
    }
    bool canSetBack() const override { return false; }

private:
    std::function<void()> m_settle;
};

} // namespace

std::vector<std::unique_ptr<KeptPart>> applicationParts(std::function<void()> endNight) {
    objects::watch();
    // What Qt makes on its first use and keeps for the process's life, which no test leaves: the
    // MIME database's open cache, made now. Its pool keeps a thread idle a while for its next
    // task, and its pixmap cache a timer while it holds pictures: ended and emptied before the
    // threads, descriptors and timers are read.
    QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain"));
    const auto settlePool = [] {
        // A task that has just given its result counts as running until its thread is back in
        // the pool: waited for a second at most.
        QThreadPool::globalInstance()->waitForDone(1000);
        QPixmapCache::clear();
    };
    std::vector<std::unique_ptr<KeptPart>> parts;
    parts.push_back(std::make_unique<HeldValue<int>>(
        "the tasks of Qt's thread pool",
        [] { return QThreadPool::globalInstance()->activeThreadCount(); }, [](const int&) {},
        [](const int& count) { return std::to_string(count) + " running"; }, settlePool));
    for (std::unique_ptr<KeptPart>& part : processParts(settlePool)) {
        parts.push_back(std::move(part));
    }
    struct LookPart : KeptPart {
        std::function<void()> endNight;
        as::Look noted;
        std::string name() const override { return "the look of the application"; }
        void note() override { noted = as::Look::now(); }
        std::string change() const override { return noted.differences(as::Look::now()); }
        void setBack() override {
            if (endNight) {
                endNight();
            }
            noted.setBack();
        }
    };
    auto look = std::make_unique<LookPart>();
    look->endNight = std::move(endNight);
    parts.push_back(std::move(look));
    struct ClassLooksPart : KeptPart {
        ClassLooks noted;
        std::string name() const override { return "the palettes and fonts of a class of widgets"; }
        void note() override { noted = ClassLooks::now(); }
        std::string change() const override {
            const ClassLooks now = ClassLooks::now();
            return now == noted ? std::string() : classesNamed(noted, now);
        }
        void setBack() override {
            QApplicationPrivate::widgetPalettes = noted.palettes;
            if (FontHash* fonts = qt_app_fonts_hash()) {
                *fonts = noted.fonts;
            }
        }
    };
    parts.push_back(std::make_unique<ClassLooksPart>());
    parts.push_back(keptValue<StyleHints>("the style hints", StyleHints::now,
                                          [](const StyleHints& hints) { hints.setBack(); }));
    parts.push_back(keptValue<QLocale>(
        "the default locale", [] { return QLocale(); },
        [](const QLocale& l) { QLocale::setDefault(l); },
        [](const QLocale& l) { return as::quoted(l.name()); }));
    parts.push_back(std::make_unique<Translators>());
    parts.push_back(std::make_unique<EventFilters>());
    parts.push_back(keptValue<std::vector<bool>>("the application's attributes", as::attributes,
                                                 as::setAttributes));
    parts.push_back(keptValue<QStringList>(
        "the application's names", as::names, as::setNames,
        [](const QStringList& names) { return as::quoted(names.join(QStringLiteral(", "))); }));
    parts.push_back(keptValue<bool>(
        "whether the application quits with its last window",
        [] { return QGuiApplication::quitOnLastWindowClosed(); },
        [](const bool& quits) { QGuiApplication::setQuitOnLastWindowClosed(quits); }));
    parts.push_back(keptValue<QtMessageHandler>(
        "the message handler", as::messageHandler,
        [](const QtMessageHandler& handler) { qInstallMessageHandler(handler); }));
    parts.push_back(keptValue<bool>(
        "a cursor over every window (setOverrideCursor)",
        [] { return QGuiApplication::overrideCursor() != nullptr; },
        [](const bool&) {
            while (QGuiApplication::overrideCursor() != nullptr) {
                QGuiApplication::restoreOverrideCursor();
            }
        }));
    parts.push_back(std::make_unique<Timers>());
    // Scopes of objects the test left alive, which end them as they go.
    parts.push_back(std::make_unique<HeldValue<int>>(
        "the nested loops running", [] { return nestedLoopsRunning(); }, [](const int&) {},
        [](const int& count) { return std::to_string(count); }));
    parts.push_back(std::make_unique<HeldValue<bool>>(
        "the end's own work open", [] { return endOwnWorkRuns(); }, [](const bool&) {}));
    return parts;
}

} // namespace zephrune::testing
