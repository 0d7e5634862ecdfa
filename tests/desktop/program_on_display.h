#pragma once

// The program itself on the X display of the environment, under its window manager, as the
// desktop tests start and drive it: an X client of the test's own that lists the program's
// windows and sends them the window manager's close requests and the keyboard's keys, a data
// folder ready for a start, the program's main window once started, and a duration chosen in its
// anchoring window that is still to be saved.
#include "data/data_folder.h"
#include "data/preferences.h"
#include "data/print_settings.h"
#include "desktop/window_manager_check.h"
#include "platform/message_service.h"
#include "support/files.h"
#include "support/sanitizer_sweep.h"
#include "support/started_program.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <sys/resource.h>

namespace zephrune::testing {

// A client of the X display of the environment (or of `display`, as ":12"): it finds the program's
// windows as the window manager lists them and sends them what the window manager and the
// keyboard send.
class XClient {
public:
    explicit XClient(const char* display = nullptr) : m_connection(xcb_connect(display, nullptr)) {
        if (!ok()) {
            return;
        }
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        m_root = xcb_setup_roots_iterator(setup).data->root;
        m_clientList = atom("_NET_CLIENT_LIST");
        m_pidAtom = atom("_NET_WM_PID");
        m_nameAtom = atom("_NET_WM_NAME");
        m_utf8 = atom("UTF8_STRING");
        m_protocols = atom("WM_PROTOCOLS");
        m_deleteWindow = atom("WM_DELETE_WINDOW");
        m_activeWindow = atom("_NET_ACTIVE_WINDOW");
        m_userTime = atom("_NET_WM_USER_TIME");
        readKeyboardMap(setup);
    }
    ~XClient() { xcb_disconnect(m_connection); }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool ok() const { return xcb_connection_has_error(m_connection) == 0; }

    struct Window {
        xcb_window_t id = 0;
        QString title;

        bool operator==(const Window&) const = default;
    };

    // The windows of process `pid` that the window manager manages, in the order it lists them.
    std::vector<Window> windowsOf(pid_t pid) {
        std::vector<Window> found;
        const QByteArray clients = property(m_root, m_clientList, XCB_ATOM_WINDOW, 4096);
        std::vector<xcb_window_t> ids(static_cast<std::size_t>(clients.size()) / 4);
        if (!ids.empty()) {
            std::memcpy(ids.data(), clients.constData(), ids.size() * 4);
        }
        for (const xcb_window_t id : ids) {
            if (ownerOf(id) == static_cast<quint32>(pid)) {
                found.push_back({id, QString::fromUtf8(property(id, m_nameAtom, m_utf8, 256))});
            }
        }
        return found;
    }

    // The windows of process `pid` shown on a display without a window manager: the top-level
    // windows it has mapped, in their stacking order, bottom first.
    std::vector<Window> shownWindowsOf(pid_t pid) {
        std::vector<Window> found;
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
        if (tree == nullptr) {
            return found;
        }
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            const xcb_window_t id = children[i];
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, id), nullptr);
            const bool viewable =
                attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (viewable && ownerOf(id) == static_cast<quint32>(pid)) {
                found.push_back({id, QString::fromUtf8(property(id, m_nameAtom, m_utf8, 256))});
            }
        }
        std::free(tree);
        return found;
    }

    // Whether `window` is on the screen (mapped, and its parents too): not minimised, not closed.
    bool viewable(xcb_window_t window) {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        const bool shown = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return shown;
    }

    // How many windows of the window system lie within `window` (its children, theirs and so on):
    // the native windows of its child widgets, none when it is one window.
    int windowsWithin(xcb_window_t window) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
        if (tree == nullptr) {
            return 0;
        }
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const int count = xcb_query_tree_children_length(tree);
        int within = count;
        for (int i = 0; i < count; ++i) {
            within += windowsWithin(children[i]);
        }
        std::free(tree);
        return within;
    }

    // The height of `window` in pixels, 0 when it is gone.
    int heightOf(xcb_window_t window) {
        xcb_get_geometry_reply_t* reply =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        const int height = reply != nullptr ? reply->height : 0;
        std::free(reply);
        return height;
    }

    // The window that has the keyboard's focus.
    xcb_window_t inputFocus() {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        const xcb_window_t focus = reply != nullptr ? reply->focus : xcb_window_t{XCB_NONE};
        std::free(reply);
        return focus;
    }

    // Asks the window manager to activate `window` (as a pager or a task bar asks it).
    void activate(xcb_window_t window) {
        const xcb_client_message_event_t event =
            clientMessage(window, m_activeWindow, 2); // from a pager
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
    }

    // The close request that the window manager sends when the window's close box is pressed.
    void sendCloseRequest(xcb_window_t window) {
        const xcb_client_message_event_t event = clientMessage(window, m_protocols, m_deleteWindow);
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
    }

    // The latest time of a person's click or key that the program has read, as it tells the
    // window manager in its windows' _NET_WM_USER_TIME (the largest of its windows' and of the
    // windows within them). It reads the window system's events in the order they came, and hands
    // those it has read on to its widgets before it turns to anything else: once the time of a
    // key or click changed it, every event sent to it before has been handed on.
    uint32_t userTimeOf(pid_t pid) {
        uint32_t latest = 0;
        for (const Window& window : windowsOf(pid)) {
            latest = std::max(latest, userTimeWithin(window.id));
        }
        return latest;
    }

    // A key pressed and released in `window` (which has the focus), with Alt held when `alt`.
    // The key is given by its symbol (X keysym: 'a' is 0x61, Tab 0xff09, Down 0xff54, F1 0xffbe).
    bool typeKey(xcb_window_t window, xcb_keysym_t symbol, bool alt = false) {
        const auto code = m_keyCodes.find(symbol);
        if (code == m_keyCodes.end()) {
            return false;
        }
        for (const uint8_t type : {uint8_t{XCB_KEY_PRESS}, uint8_t{XCB_KEY_RELEASE}}) {
            xcb_key_press_event_t event;
            std::memset(&event, 0, sizeof event);
            event.response_type = type;
            event.detail = code->second;
            event.time = XCB_CURRENT_TIME;
            event.root = m_root;
            event.event = window;
            event.child = XCB_NONE;
            event.same_screen = 1;
            event.state = alt ? uint16_t{XCB_MOD_MASK_1} : uint16_t{0};
            xcb_send_event(m_connection, 1, window,
                           type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS
                                                 : XCB_EVENT_MASK_KEY_RELEASE,
                           reinterpret_cast<const char*>(&event));
        }
        xcb_flush(m_connection);
        return true;
    }

private:
    // A client message of `type` about `window`: its first word `first`, its second the time.
    static xcb_client_message_event_t clientMessage(xcb_window_t window, xcb_atom_t type,
                                                    uint32_t first) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = type;
        event.data.data32[0] = first;
        event.data.data32[1] = XCB_CURRENT_TIME;
        return event;
    }

    uint32_t userTimeWithin(xcb_window_t window) {
        const QByteArray time = property(window, m_userTime, XCB_ATOM_CARDINAL, 1);
        uint32_t latest = 0;
        if (time.size() == 4) {
            std::memcpy(&latest, time.constData(), 4);
        }
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
        if (tree != nullptr) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
                latest = std::max(latest, userTimeWithin(children[i]));
            }
            std::free(tree);
        }
        return latest;
    }

    // The process that made `window` (_NET_WM_PID), 0 when it does not say.
    quint32 ownerOf(xcb_window_t window) {
        const QByteArray owner = property(window, m_pidAtom, XCB_ATOM_CARDINAL, 1);
        quint32 ownerPid = 0;
        if (owner.size() == 4) {
            std::memcpy(&ownerPid, owner.constData(), 4);
        }
        return ownerPid;
    }

    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection,
            xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t found = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return found;
    }

    // The value of `name` on `window`, at most `length` units of 32 bits.
    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, uint32_t length) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, length),
            nullptr);
        QByteArray value;
        if (reply != nullptr) {
            value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        }
        std::free(reply);
        return value;
    }

    // The first key code of each symbol, from the server's keyboard map.
    void readKeyboardMap(const xcb_setup_t* setup) {
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
            m_connection,
            xcb_get_keyboard_mapping(m_connection, setup->min_keycode, static_cast<uint8_t>(count)),
            nullptr);
        if (map == nullptr) {
            return;
        }
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(map);
        for (int code = 0; code < count; ++code) {
            for (int level = 0; level < map->keysyms_per_keycode; ++level) {
                const xcb_keysym_t symbol = symbols[code * map->keysyms_per_keycode + level];
                m_keyCodes.emplace(symbol, static_cast<uint8_t>(setup->min_keycode + code));
            }
        }
        std::free(map);
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_atom_t m_clientList = 0;
    xcb_atom_t m_pidAtom = 0;
    xcb_atom_t m_nameAtom = 0;
    xcb_atom_t m_utf8 = 0;
    xcb_atom_t m_protocols = 0;
    xcb_atom_t m_deleteWindow = 0;
    xcb_atom_t m_activeWindow = 0;
    xcb_atom_t m_userTime = 0;
    std::map<xcb_keysym_t, uint8_t> m_keyCodes;
};

// Asks the window manager to activate `window` until it has the keyboard's focus, again each
// second: a window that shows meanwhile (the help window) may take the focus back. False when it
// has not had it within kStartMs.
inline bool activateUntilFocused(XClient& x, xcb_window_t window) {
    QElapsedTimer asked;
    return QTest::qWaitFor(
        [&] {
            if (!asked.isValid() || asked.hasExpired(1000)) {
                x.activate(window);
                asked.start();
            }
            return x.inputFocus() == window;
        },
        kStartMs);
}

// The reason these tests cannot run here, or an empty text.
inline QString whyNoDisplay(const XClient& x) {
    if (const QString why = whyNoWindowManager(); !why.isEmpty()) {
        return why;
    }
    return x.ok() ? QString() : QStringLiteral("the test's own X client cannot reach the display");
}

// Whether the data folder's first start is over or still to come.
enum class FirstStart { Over, ToCome };

// A data folder filled from the shipped data, its first start over, in English, a port active;
// the program prints into PDF files, and its stored printer is away (printing is off, and the
// start asks nothing about it). With the first start still to come the data folder is not there:
// the program fills it and asks the language first.
struct Folders {
    QTemporaryDir top;
    QString data = top.filePath(QStringLiteral("data"));
    QString pdf = top.filePath(QStringLiteral("pdf"));
    bool ready = false;

    explicit Folders(FirstStart first = FirstStart::Over) {
        ready = top.isValid() && QDir().mkpath(pdf);
        if (first == FirstStart::ToCome || !ready) {
            return;
        }
        const DataPaths paths = DataPaths::under(data);
        PreferencesState preferences = defaultPreferences(paths);
        preferences.firstRunPending = false;
        preferences.activePortIndex = 1;
        PrintSettings printing = defaultPrintSettings();
        printing.printerName = QStringLiteral("Away");
        ready = fillDataFolder(data, QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR)).error.isEmpty() &&
                SavePreferences(paths, preferences).ok() &&
                SaveLanguage(paths, Language::English).ok() &&
                WritePrintSettings(PrintSettingsPaths::in(data), printing).ok();
    }

    ProgramStart start() const {
        ProgramStart start;
        start.top = top.path();
        start.data = data;
        start.arguments = {QStringLiteral("--print-to-pdf"), pdf};
        start.onDisplay = true;
        start.errorsKept = true;
        return start;
    }

    QString lock() const { return data + QStringLiteral("/.zephrune-lock"); }

    // The files of the data folder and their bytes, the folder's lock aside.
    std::map<QString, QByteArray> dataFiles() const {
        std::map<QString, QByteArray> files = folderSnapshot(data);
        files.erase(QStringLiteral(".zephrune-lock"));
        return files;
    }

    // The names of the files (the lock aside) that differ from `before`.
    QStringList changedSince(const std::map<QString, QByteArray>& before) const {
        return changedFiles(before, dataFiles());
    }
};

// What the main window's title shows just before its clock: the program's name and version, then
// "  :  ", after which the date and time of the clock follow.
inline QString clockTitlePrefix() {
    return kProgramVersionTitle + QStringLiteral("  :  ");
}

// `title` without the clock the main window writes in it (every second): what of a title stays
// while the program runs. Any other title is given back as it is.
inline QString titleWithoutClock(const QString& title) {
    const QString prefix = clockTitlePrefix();
    const qsizetype at = title.indexOf(prefix);
    return at < 0 ? title : title.left(at + prefix.size());
}

// `windows`, each titled without its clock (titleWithoutClock): what a test compares of them over
// time.
inline std::vector<XClient::Window> withoutClocks(std::vector<XClient::Window> windows) {
    for (XClient::Window& window : windows) {
        window.title = titleWithoutClock(window.title);
    }
    return windows;
}

// The program's main window once the program has started (its title shows the clock) and nothing
// else of the program is on the screen. The start's data notice (a box of the program's title, over
// the splash) is answered by `answerNotice` once it has the focus, as a person answers it; without
// one, the splash is closed by its close box before the notice shows, as a user may close it.
inline std::optional<XClient::Window>
startedMainWindow(XClient& x, StartedProgram& program,
                  const std::function<bool(const XClient::Window& notice)>& answerNotice = {}) {
    std::optional<XClient::Window> main;
    const QString clockTitle = clockTitlePrefix();
    std::vector<xcb_window_t> closed;
    bool answered = false;
    QElapsedTimer asked;
    // The splash covers the screen; the notice does not.
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    [[maybe_unused]] const bool settled = QTest::qWaitFor(
        [&] {
            const std::vector<XClient::Window> windows = x.windowsOf(program.pid());
            program.errors(); // the pipe never fills
            for (const XClient::Window& window : windows) {
                if (window.title != kProgramTitle) {
                    continue;
                }
                if (!answerNotice) {
                    if (std::find(closed.begin(), closed.end(), window.id) == closed.end()) {
                        x.sendCloseRequest(window.id);
                        closed.push_back(window.id);
                    }
                } else if (!answered && x.heightOf(window.id) < screenHeight) {
                    // The notice answered once it has the focus, asked of the window manager
                    // again each second meanwhile, as a person clicks a box to answer it.
                    if (x.inputFocus() != window.id) {
                        if (!asked.isValid() || asked.hasExpired(1000)) {
                            x.activate(window.id);
                            asked.start();
                        }
                        continue;
                    }
                    answered = true;
                    if (!answerNotice(window)) {
                        return true;
                    }
                }
            }
            if (windows.size() == 1 && windows.front().title.contains(clockTitle)) {
                main = windows.front();
            }
            return main.has_value() || program.ended().has_value();
        },
        kStartMs);
    if (answerNotice && !answered) {
        ADD_FAILURE() << "the data notice did not show";
    }
    return main;
}

// The program with a duration chosen in its anchoring window that waits for its calculation
// (1 s still), the disk then full for it.
struct AnchoringChoice {
    XClient::Window main;
    XClient::Window anchoring;
};

// The program's anchoring window, opened from `main` (Miscellaneous calculations > Anchoring,
// beaching, from the keyboard), once it has the focus; nothing, with a failure, else.
inline std::optional<XClient::Window> openAnchoring(XClient& x, StartedProgram& program,
                                                    const XClient::Window& main) {
    if (!x.typeKey(main.id, 'm', true) || !x.typeKey(main.id, 'a')) {
        ADD_FAILURE() << "no key for M or A on this keyboard";
        return std::nullopt;
    }
    std::optional<XClient::Window> anchoring;
    const bool focused = QTest::qWaitFor(
        [&] {
            for (const XClient::Window& window : x.windowsOf(program.pid())) {
                if (window.id != main.id && window.title.contains(QStringLiteral("Anchoring"))) {
                    anchoring = window;
                }
            }
            return anchoring && x.inputFocus() == anchoring->id;
        },
        kStartMs);
    if (!focused) {
        ADD_FAILURE() << "the anchoring window did not take the focus";
        return std::nullopt;
    }
    return anchoring;
}

inline std::optional<AnchoringChoice> chooseAnchoringDuration(XClient& x, StartedProgram& program) {
    const std::optional<XClient::Window> main = startedMainWindow(x, program);
    if (!main) {
        ADD_FAILURE() << "the main window did not show";
        return std::nullopt;
    }
    const std::optional<XClient::Window> anchoring = openAnchoring(x, program, *main);
    if (!anchoring) {
        return std::nullopt;
    }
    // The focus goes from "Change the date or time" past "Current date and time" to the duration's
    // scroll bar, which Down moves to 2 days. F1 then opens the help window: once it shows, the
    // keys before it have been handled.
    const std::size_t before = x.windowsOf(program.pid()).size();
    for (const xcb_keysym_t key :
         {xcb_keysym_t{0xff09}, xcb_keysym_t{0xff09}, xcb_keysym_t{0xff54}, xcb_keysym_t{0xffbe}}) {
        if (!x.typeKey(anchoring->id, key)) {
            ADD_FAILURE() << "no key " << key << " on this keyboard";
            return std::nullopt;
        }
    }
    if (!QTest::qWaitFor([&] { return x.windowsOf(program.pid()).size() > before; }, kStartMs)) {
        ADD_FAILURE() << "the help window did not show";
        return std::nullopt;
    }
    return AnchoringChoice{*main, *anchoring};
}

// A full disk for the program from now on: every byte it writes past 0 is refused.
inline bool fillTheDiskFor(const StartedProgram& program) {
    rlimit full{};
    if (::prlimit(program.pid(), RLIMIT_FSIZE, nullptr, &full) != 0) {
        return false;
    }
    full.rlim_cur = 0;
    return ::prlimit(program.pid(), RLIMIT_FSIZE, &full, nullptr) == 0;
}

// A duration chosen in the anchoring window of `program` (chooseAnchoringDuration), the files of
// the data folder as they were then, and the disk then full for the program.
struct FullDiskChoice {
    AnchoringChoice choice;
    std::map<QString, QByteArray> before;
};

inline std::optional<FullDiskChoice>
chooseAnchoringThenFillTheDisk(XClient& x, StartedProgram& program, const Folders& folders) {
    const std::optional<AnchoringChoice> choice = chooseAnchoringDuration(x, program);
    if (!choice) {
        return std::nullopt;
    }
    FullDiskChoice chosen{*choice, folders.dataFiles()};
    if (!fillTheDiskFor(program)) {
        ADD_FAILURE() << "the disk cannot be made full for the program";
        return std::nullopt;
    }
    return chosen;
}

// How the program's end went while a test waited for it: whether it ended (within kEndWaitMs), and
// the first of its message boxes (a window titled with the program's name) met meanwhile.
struct EndMet {
    bool ended = false;
    std::optional<XClient::Window> box;
};

// Waits until `program` ends, its standard error read as it comes; `onBox` meets the first
// message box of the program that shows meanwhile.
inline EndMet waitForEndMeetingBox(XClient& x, StartedProgram& program,
                                   const std::function<void(const XClient::Window&)>& onBox) {
    EndMet met;
    met.ended = QTest::qWaitFor(
        [&] {
            for (const XClient::Window& window : x.windowsOf(program.pid())) {
                if (window.title == kProgramTitle && !met.box) {
                    met.box = window;
                    onBox(window);
                }
            }
            program.errors(); // the pipe never fills
            return program.ended().has_value();
        },
        kEndWaitMs);
    return met;
}

} // namespace zephrune::testing
