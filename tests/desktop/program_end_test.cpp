// The program itself, started as a user starts it on an X display under its window manager, and
// ended as a desktop ends it: by the close box of its main window (the window manager's close
// request), and by the system's requests (SIGTERM, SIGHUP, SIGINT, as a shutdown, a logout or
// Ctrl+C in its terminal sends them).
// - A request at any instant of a close the user began ends the program with status 0, down to
//   its last instants: the signal's default action never comes back while the process lives.
// - A duration chosen in the anchoring window, still waiting for its calculation, cannot be saved
//   (a file-size limit set on the running program, which the program's own main keeps from ending
//   it): at a system's request the program ends at once with status 0, no message box opens, the
//   settings file is as it was and the failure is written to the standard error. At the close box
//   the person is there: the failure is told in a message box before the end begins, and once the
//   box is answered the program ends with status 0, the failure told once (not on the standard
//   error); a SIGTERM while the box waits ends the box and the program, with status 0.
// - A language chosen in the main window and, before the switch comes, a clock or an export's
//   choices opened in the anchoring window: the switch waits for that dialog. A system request
//   then ends the program with status 0 within 2 s, the switch dropped (Language.dat as it was),
//   the data folder's lock given back.
// The keys and the close requests are sent through an X client of the test's own; the tests skip
// without a display.
#include "data/data_folder.h"
#include "data/preferences.h"
#include "data/print_settings.h"
#include "desktop/window_manager_check.h"
#include "platform/message_service.h"
#include "support/files.h"
#include "support/sanitizer_sweep.h"
#include "support/started_program.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace zephrune {
namespace {
namespace program_end_test {

// A client of the X display of the environment: it finds the program's windows as the window
// manager lists them and sends them what the window manager and the keyboard send.
class XClient {
public:
    XClient() : m_connection(xcb_connect(nullptr, nullptr)) {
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
        readKeyboardMap(setup);
    }
    ~XClient() { xcb_disconnect(m_connection); }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool ok() const { return xcb_connection_has_error(m_connection) == 0; }

    struct Window {
        xcb_window_t id = 0;
        QString title;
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
            const QByteArray owner = property(id, m_pidAtom, XCB_ATOM_CARDINAL, 1);
            quint32 ownerPid = 0;
            if (owner.size() == 4) {
                std::memcpy(&ownerPid, owner.constData(), 4);
            }
            if (ownerPid == static_cast<quint32>(pid)) {
                found.push_back({id, QString::fromUtf8(property(id, m_nameAtom, m_utf8, 256))});
            }
        }
        return found;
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
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = m_activeWindow;
        event.data.data32[0] = 2; // from a pager
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
    }

    // The close request that the window manager sends when the window's close box is pressed.
    void sendCloseRequest(xcb_window_t window) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = m_protocols;
        event.data.data32[0] = m_deleteWindow;
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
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
    std::map<xcb_keysym_t, uint8_t> m_keyCodes;
};

// The reason these tests cannot run here, or an empty text.
QString whyNoDisplay(const XClient& x) {
    if (const QString why = testing::whyNoWindowManager(); !why.isEmpty()) {
        return why;
    }
    return x.ok() ? QString() : QStringLiteral("the test's own X client cannot reach the display");
}

// A data folder filled from the shipped data, its first start over, in English, a port active;
// the program prints into PDF files, and its stored printer is away (printing is off, and the
// start asks nothing about it).
struct Folders {
    QTemporaryDir top;
    QString data = top.filePath(QStringLiteral("data"));
    QString pdf = top.filePath(QStringLiteral("pdf"));
    bool ready = false;

    Folders() {
        const DataPaths paths = DataPaths::under(data);
        PreferencesState preferences = defaultPreferences(paths);
        preferences.firstRunPending = false;
        preferences.activePortIndex = 1;
        PrintSettings printing = defaultPrintSettings();
        printing.printerName = QStringLiteral("Away");
        ready = top.isValid() && QDir().mkpath(pdf) &&
                fillDataFolder(data, QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR)).error.isEmpty() &&
                SavePreferences(paths, preferences).ok() &&
                SaveLanguage(paths, Language::English).ok() &&
                WritePrintSettings(PrintSettingsPaths::in(data), printing).ok();
    }

    testing::ProgramStart start() const {
        testing::ProgramStart start;
        start.top = top.path();
        start.data = data;
        start.arguments = {QStringLiteral("--print-to-pdf"), pdf};
        start.onDisplay = true;
        start.errorsKept = true;
        return start;
    }

    // The files of the data folder and their bytes, the folder's lock aside.
    std::map<QString, QByteArray> dataFiles() const {
        std::map<QString, QByteArray> files = testing::folderSnapshot(data);
        files.erase(QStringLiteral(".zephrune-lock"));
        return files;
    }
};

constexpr int kStartMs = 60000;
// A system's request ends the program within 2 s: the bound of the in-process ends too
// (tests/program/end_under_dialogs_test.cpp), scaled for the sanitizers by the same rule
// (support/sanitizer_sweep.h).
constexpr int kEndBoundMs = testing::programTimeBoundMs(2000);
// How long a test waits for an end before it fails: well past the bound.
constexpr int kEndMs = std::max(20000, 2 * kEndBoundMs);

// The program's main window once the program has started (its title shows the clock) and nothing
// else of the program is on the screen. The start's notice (the rights, within the splash) is
// closed by its close box, as a user may close it.
std::optional<XClient::Window> startedMainWindow(XClient& x, testing::StartedProgram& program) {
    std::optional<XClient::Window> main;
    const QString clockTitle = kProgramVersionTitle + QStringLiteral("  :  ");
    std::vector<xcb_window_t> closed;
    [[maybe_unused]] const bool settled = QTest::qWaitFor(
        [&] {
            const std::vector<XClient::Window> windows = x.windowsOf(program.pid());
            for (const XClient::Window& window : windows) {
                if (window.title == kProgramTitle &&
                    std::find(closed.begin(), closed.end(), window.id) == closed.end()) {
                    x.sendCloseRequest(window.id);
                    closed.push_back(window.id);
                }
            }
            if (windows.size() == 1 && windows.front().title.contains(clockTitle)) {
                main = windows.front();
            }
            return main.has_value() || program.ended().has_value();
        },
        kStartMs);
    return main;
}

// The instants after the close box at which SIGTERM is sent: through the exit chain (about 200 ms)
// and the process's own end after it.
std::vector<int> closeInstantsMs() {
    std::vector<int> instants;
    for (int ms = 0; ms <= 400; ms += 25) {
        instants.push_back(ms);
    }
    return instants;
}

TEST(ProgramEnd, ATermAtAnyInstantOfACloseBoxEndsTheProgramWithStatusZero) {
    XClient x;
    if (const QString why = whyNoDisplay(x); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    for (const int instantMs : closeInstantsMs()) {
        SCOPED_TRACE(instantMs);
        Folders folders;
        ASSERT_TRUE(folders.ready);
        testing::StartedProgram program(folders.start());
        const std::optional<XClient::Window> main = startedMainWindow(x, program);
        ASSERT_TRUE(main.has_value());
        ASSERT_TRUE(program.catches(SIGTERM));
        x.sendCloseRequest(main->id);
        // The process is watched until it has ended: SIGTERM goes at the instant, or at once when
        // its default action is seen to come back before (the process, alive, neither catches nor
        // ignores it).
        QElapsedTimer clock;
        clock.start();
        bool sent = false;
        std::optional<qint64> defaultBackMs;
        while (!program.ended() && clock.elapsed() < kEndMs) {
            const QByteArray state = program.statusField("State:");
            const bool alive = !state.isEmpty() && !state.startsWith('Z');
            if (alive && !defaultBackMs && !program.catches(SIGTERM) && !program.ignores(SIGTERM)) {
                defaultBackMs = clock.elapsed();
            }
            if (!sent && (clock.elapsed() >= instantMs || defaultBackMs)) {
                sent = ::kill(program.pid(), SIGTERM) == 0;
            }
        }
        EXPECT_EQ(program.ended(), std::optional<int>(0));
        EXPECT_FALSE(defaultBackMs.has_value()) << "at " << *defaultBackMs << " ms";
    }
}

// The program with a duration chosen in its anchoring window that waits for its calculation
// (1 s still), the disk then full for it.
struct AnchoringChoice {
    XClient::Window main;
    XClient::Window anchoring;
};

std::optional<AnchoringChoice> chooseAnchoringDuration(XClient& x,
                                                       testing::StartedProgram& program) {
    const std::optional<XClient::Window> main = startedMainWindow(x, program);
    if (!main) {
        ADD_FAILURE() << "the main window did not show";
        return std::nullopt;
    }
    // Miscellaneous calculations > Anchoring, beaching, from the keyboard.
    if (!x.typeKey(main->id, 'm', true) || !x.typeKey(main->id, 'a')) {
        ADD_FAILURE() << "no key for M or A on this keyboard";
        return std::nullopt;
    }
    std::optional<XClient::Window> anchoring;
    const bool focused = QTest::qWaitFor(
        [&] {
            for (const XClient::Window& window : x.windowsOf(program.pid())) {
                if (window.id != main->id && window.title.contains(QStringLiteral("Anchoring"))) {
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
bool fillTheDiskFor(const testing::StartedProgram& program) {
    rlimit full{};
    if (::prlimit(program.pid(), RLIMIT_FSIZE, nullptr, &full) != 0) {
        return false;
    }
    full.rlim_cur = 0;
    return ::prlimit(program.pid(), RLIMIT_FSIZE, &full, nullptr) == 0;
}

// The end asked for: SIGTERM, SIGHUP, SIGINT.
TEST(ProgramEnd, AFailedSaveAtASystemRequestNeverWaitsOnAMessage) {
    XClient x;
    if (const QString why = whyNoDisplay(x); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        Folders folders;
        ASSERT_TRUE(folders.ready);
        testing::StartedProgram program(folders.start());
        const std::optional<AnchoringChoice> choice = chooseAnchoringDuration(x, program);
        ASSERT_TRUE(choice.has_value());
        const std::map<QString, QByteArray> before = folders.dataFiles();
        ASSERT_TRUE(fillTheDiskFor(program));
        ASSERT_EQ(::kill(program.pid(), signalNumber), 0);
        // The end has begun, so no message box of the program opens while it ends (one that did
        // is closed, so that the test ends), the failure goes to its log, and it ends at once.
        std::optional<XClient::Window> box;
        const bool ended = QTest::qWaitFor(
            [&] {
                for (const XClient::Window& window : x.windowsOf(program.pid())) {
                    if (window.title == kProgramTitle && !box) {
                        box = window;
                        x.sendCloseRequest(window.id);
                    }
                }
                program.errors(); // the pipe never fills
                return program.ended().has_value();
            },
            kEndMs);
        EXPECT_TRUE(ended);
        EXPECT_EQ(program.ended(), std::optional<int>(0));
        EXPECT_FALSE(box.has_value());
        EXPECT_EQ(folders.dataFiles(), before);
        EXPECT_FALSE(QFileInfo::exists(folders.data + QStringLiteral("/.zephrune-lock")));
        EXPECT_TRUE(program.errors().contains("The settings could not be saved"))
            << program.errors().toStdString();
        // The reason, truly: the process's file-size limit, not a full disk.
        EXPECT_TRUE(program.errors().contains("the file is larger than the system allows"))
            << program.errors().toStdString();
    }
}

// The close box with a duration that cannot be saved: the failure is told in a box of the program
// (its title the program's name) while the program runs, before its end. The box is answered by
// its own close box, as the person may, or left waiting while a SIGTERM comes: either way the
// program ends with status 0, the settings file as it was and the lock given back; answered, the
// failure was told once, so the standard error does not repeat it.
TEST(ProgramEnd, TheCloseBoxTellsAFailedSaveInABoxThenTheProgramEnds) {
    XClient x;
    if (const QString why = whyNoDisplay(x); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    for (const bool termWhileShown : {false, true}) {
        SCOPED_TRACE(termWhileShown ? "SIGTERM while the box waits" : "the box answered");
        Folders folders;
        ASSERT_TRUE(folders.ready);
        testing::StartedProgram program(folders.start());
        const std::optional<AnchoringChoice> choice = chooseAnchoringDuration(x, program);
        ASSERT_TRUE(choice.has_value());
        const std::map<QString, QByteArray> before = folders.dataFiles();
        ASSERT_TRUE(fillTheDiskFor(program));
        x.sendCloseRequest(choice->main.id);
        std::optional<XClient::Window> box;
        const bool ended = QTest::qWaitFor(
            [&] {
                for (const XClient::Window& window : x.windowsOf(program.pid())) {
                    if (window.title == kProgramTitle && !box) {
                        box = window;
                        if (termWhileShown) {
                            ::kill(program.pid(), SIGTERM);
                        } else {
                            x.sendCloseRequest(window.id);
                        }
                    }
                }
                program.errors(); // the pipe never fills
                return program.ended().has_value();
            },
            kEndMs);
        EXPECT_TRUE(ended);
        EXPECT_TRUE(box.has_value());
        EXPECT_EQ(program.ended(), std::optional<int>(0));
        EXPECT_EQ(folders.dataFiles(), before);
        EXPECT_FALSE(QFileInfo::exists(folders.data + QStringLiteral("/.zephrune-lock")));
        if (!termWhileShown) {
            EXPECT_FALSE(program.errors().contains("The settings could not be saved"))
                << program.errors().toStdString();
        }
    }
}

// The dialogs of the anchoring window that the switch waits for: its clock ("Change the date or
// time", which has the focus as the window opens: Space) and its export's choices (Alt+E).
struct AnchoringDialog {
    const char* what;
    xcb_keysym_t key;
    bool alt;
};

constexpr AnchoringDialog kAnchoringDialogs[] = {{"clock", 0x20, false}, {"export", 'e', true}};

// Gives the window of `program` that `found` accepts, once the window manager lists it.
std::optional<XClient::Window> windowOf(XClient& x, testing::StartedProgram& program,
                                        const std::function<bool(const XClient::Window&)>& found,
                                        int milliseconds) {
    std::optional<XClient::Window> window;
    [[maybe_unused]] const bool listed = QTest::qWaitFor(
        [&] {
            for (const XClient::Window& w : x.windowsOf(program.pid())) {
                if (found(w)) {
                    window = w;
                }
            }
            return window.has_value() || program.ended().has_value();
        },
        milliseconds);
    return window;
}

TEST(ProgramEnd, ASystemRequestEndsADialogALanguageSwitchWaitsForThenTheProgram) {
    XClient x;
    if (const QString why = whyNoDisplay(x); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    // The dialog must open within the switch's 200 ms, which the window manager's focus does not
    // always allow: a case that never meets it in three tries is told and passed over, and at least
    // one case must meet it (the whole table of ends, loops and steps runs in-process, where
    // nothing races: tests/program/end_under_dialogs_test.cpp).
    int casesMet = 0;
    for (const AnchoringDialog& dialog : kAnchoringDialogs) {
        for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
            SCOPED_TRACE(std::string(dialog.what) + " " + std::to_string(signalNumber));
            bool met = false;
            for (int attempt = 0; attempt < 3 && !met; ++attempt) {
                Folders folders;
                ASSERT_TRUE(folders.ready);
                const QString languageFile = folders.data + QStringLiteral("/Language.dat");
                const auto languageNow = [&languageFile] {
                    QFile file(languageFile);
                    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                };
                const QByteArray languageBefore = languageNow();
                testing::StartedProgram program(folders.start());
                const std::optional<XClient::Window> main = startedMainWindow(x, program);
                ASSERT_TRUE(main.has_value());
                // Miscellaneous calculations > Anchoring, beaching.
                ASSERT_TRUE(x.typeKey(main->id, 'm', true) && x.typeKey(main->id, 'a'));
                const std::optional<XClient::Window> anchoring = windowOf(
                    x, program,
                    [&](const XClient::Window& w) {
                        return w.id != main->id && w.title.contains(QStringLiteral("Anchoring")) &&
                               x.inputFocus() == w.id;
                    },
                    kStartMs);
                ASSERT_TRUE(anchoring.has_value());
                const std::size_t windowsBefore = x.windowsOf(program.pid()).size();
                // The main window active again: Settings > Language > Francais, then at once the
                // anchoring window active and its dialog opened.
                // A window manager that does not give the focus in time gets the case again.
                x.activate(main->id);
                if (!QTest::qWaitFor([&] { return x.inputFocus() == main->id; }, 10000)) {
                    continue;
                }
                ASSERT_TRUE(x.typeKey(main->id, 's', true) && x.typeKey(main->id, 'l') &&
                            x.typeKey(main->id, 'f'));
                x.activate(anchoring->id);
                if (!QTest::qWaitFor([&] { return x.inputFocus() == anchoring->id; }, 10000)) {
                    continue;
                }
                ASSERT_TRUE(x.typeKey(anchoring->id, dialog.key, dialog.alt));
                // The dialog shows, or the switch came first and closed the window.
                const bool shown =
                    QTest::qWaitFor(
                        [&] {
                            const std::vector<XClient::Window> windows = x.windowsOf(program.pid());
                            const bool anchoringOpen = std::any_of(
                                windows.begin(), windows.end(),
                                [&](const XClient::Window& w) { return w.id == anchoring->id; });
                            return windows.size() > windowsBefore || !anchoringOpen;
                        },
                        kStartMs) &&
                    x.windowsOf(program.pid()).size() > windowsBefore;
                if (!shown || languageNow() != languageBefore) {
                    continue; // the switch came before the dialog
                }
                met = true;
                QElapsedTimer clock;
                clock.start();
                ASSERT_EQ(::kill(program.pid(), signalNumber), 0);
                const std::optional<int> status = program.waitForEnd(kEndMs);
                EXPECT_EQ(status, std::optional<int>(0));
                EXPECT_LE(clock.elapsed(), kEndBoundMs);
                EXPECT_EQ(languageNow(), languageBefore);
                EXPECT_FALSE(QFile::exists(folders.data + QStringLiteral("/.zephrune-lock")));
                program.errors();
            }
            if (met) {
                ++casesMet;
            } else {
                std::cerr << dialog.what << ", signal " << signalNumber
                          << ": the dialog never opened before the switch; case passed over\n";
            }
        }
    }
    EXPECT_GE(casesMet, 1) << "no dialog ever opened before the switch";
}

} // namespace program_end_test
} // namespace
} // namespace zephrune
