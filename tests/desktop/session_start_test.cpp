// The program itself, started as a user starts it in a desktop session (SESSION_MANAGER names the
// session manager of the tests' own, tests/desktop/session_manager.cpp), on an X display under its
// window manager, and ended by the manager at a logout: its shutdown (a save request, then Die),
// the same with a checkpoint, an immediate Die, and a save then a cancelled logout. Over the
// moments of the program: its main window started (the windows whose close is their own are met
// in-process: session_end_test), the language window of a first start (before the main window
// exists), and the message of a second start on a data folder the first holds.
// - Die ends the program as a signal of the system does: status 0 within 2 s, no interaction
//   asked of the manager, the data folder's lock removed (a second start leaves the first's as it
//   is) and its files as they were.
// - A logout cancelled after its save request leaves the program running, its windows as they
//   were; a signal of the system then ends it with status 0.
// The tests skip without a display.
#include "data/data_folder.h"
#include "data/preferences.h"
#include "desktop/window_manager_check.h"
#include "platform/message_service.h"
#include "support/files.h"
#include "support/qstring_print.h"
#include "support/sanitizer_sweep.h"
#include "support/session_manager.h"
#include "support/started_program.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zephrune {
namespace {
namespace session_start_test {

using testing::kLogouts;
using testing::Logout;

// A client of the X display: the windows of a process as the window manager lists them, and the
// close request its close box sends.
class XClient {
public:
    XClient() : m_connection(xcb_connect(nullptr, nullptr)) {
        if (!ok()) {
            return;
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_clientList = atom("_NET_CLIENT_LIST");
        m_pidAtom = atom("_NET_WM_PID");
        m_nameAtom = atom("_NET_WM_NAME");
        m_utf8 = atom("UTF8_STRING");
        m_protocols = atom("WM_PROTOCOLS");
        m_deleteWindow = atom("WM_DELETE_WINDOW");
    }
    ~XClient() { xcb_disconnect(m_connection); }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool ok() const { return xcb_connection_has_error(m_connection) == 0; }

    // The windows of process `pid`, by id, with their titles.
    std::map<xcb_window_t, QString> windowsOf(pid_t pid) {
        std::map<xcb_window_t, QString> found;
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
                found[id] = QString::fromUtf8(property(id, m_nameAtom, m_utf8, 256));
            }
        }
        return found;
    }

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

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_atom_t m_clientList = 0;
    xcb_atom_t m_pidAtom = 0;
    xcb_atom_t m_nameAtom = 0;
    xcb_atom_t m_utf8 = 0;
    xcb_atom_t m_protocols = 0;
    xcb_atom_t m_deleteWindow = 0;
};

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

constexpr int kStartMs = 60000;
// The system's request ends the program within 2 s, scaled for the sanitizers by the program's
// own rule (support/sanitizer_sweep.h).
constexpr int kEndBoundMs = testing::programTimeBoundMs(2000);
constexpr int kEndMs = std::max(20000, 2 * kEndBoundMs);

// A data folder in English, printing to PDF files; its first start over, or still to come (the
// program then fills the folder and asks the language first).
struct Folders {
    QTemporaryDir top;
    QString data = top.filePath(QStringLiteral("data"));
    QString pdf = top.filePath(QStringLiteral("pdf"));
    bool ready = false;

    explicit Folders(bool firstStart) {
        ready = top.isValid() && QDir().mkpath(pdf);
        if (firstStart || !ready) {
            return;
        }
        const DataPaths paths = DataPaths::under(data);
        PreferencesState preferences = defaultPreferences(paths);
        preferences.firstRunPending = false;
        preferences.activePortIndex = 1;
        ready = fillDataFolder(data, QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR)).error.isEmpty() &&
                SavePreferences(paths, preferences).ok() &&
                SaveLanguage(paths, Language::English).ok();
    }

    // The program started on the folder in the session of `manager`, or in none.
    std::unique_ptr<testing::StartedProgram> start(testing::SessionManager* manager) const {
        testing::ProgramStart start;
        start.top = top.path();
        start.data = data;
        start.arguments = {QStringLiteral("--print-to-pdf"), pdf};
        start.onDisplay = true;
        start.errorsKept = true;
        const QByteArray before = qgetenv("SESSION_MANAGER");
        if (manager != nullptr) {
            qputenv("SESSION_MANAGER", manager->address());
        } else {
            qunsetenv("SESSION_MANAGER");
        }
        auto program = std::make_unique<testing::StartedProgram>(start);
        if (before.isEmpty()) {
            qunsetenv("SESSION_MANAGER");
        } else {
            qputenv("SESSION_MANAGER", before);
        }
        return program;
    }

    QString lock() const { return data + QStringLiteral("/.zephrune-lock"); }

    std::map<QString, QByteArray> dataFiles() const {
        std::map<QString, QByteArray> files = testing::folderSnapshot(data);
        files.erase(QStringLiteral(".zephrune-lock"));
        return files;
    }

    // The names of the files (the lock aside) that differ from `before`.
    QStringList changedSince(const std::map<QString, QByteArray>& before) const {
        const std::map<QString, QByteArray> now = dataFiles();
        QStringList changed;
        for (const auto& [name, bytes] : now) {
            const auto found = before.find(name);
            if (found == before.end() || found->second != bytes) {
                changed << name;
            }
        }
        for (const auto& [name, bytes] : before) {
            if (now.find(name) == now.end()) {
                changed << name;
            }
        }
        return changed;
    }
};

// A moment of the program at which the logout comes.
enum class Moment { MainWindow, FirstStartLanguage, SecondStartMessage };

const char* momentName(Moment moment) {
    switch (moment) {
    case Moment::MainWindow:
        return "main window";
    case Moment::FirstStartLanguage:
        return "first start's language window";
    case Moment::SecondStartMessage:
        return "second start's message";
    }
    return "?";
}

// The windows of `program` once it shows `moment`: the main window alone (its title shows the
// clock; the start's notice closed by its close box), or the first window of the start.
std::map<xcb_window_t, QString> windowsAt(XClient& x, testing::StartedProgram& program,
                                          Moment moment) {
    const QString clockTitle = kProgramVersionTitle + QStringLiteral("  :  ");
    std::map<xcb_window_t, QString> windows;
    std::vector<xcb_window_t> closed;
    [[maybe_unused]] const bool shown = QTest::qWaitFor(
        [&] {
            windows = x.windowsOf(program.pid());
            program.errors(); // the pipe never fills
            if (program.ended()) {
                return true;
            }
            if (moment != Moment::MainWindow) {
                return !windows.empty();
            }
            for (const auto& [id, title] : windows) {
                if (title == kProgramTitle &&
                    std::find(closed.begin(), closed.end(), id) == closed.end()) {
                    x.sendCloseRequest(id);
                    closed.push_back(id);
                }
            }
            return windows.size() == 1 && windows.begin()->second.contains(clockTitle);
        },
        kStartMs);
    return windows;
}

class SessionStart : public ::testing::TestWithParam<std::tuple<Moment, std::size_t>> {};

TEST_P(SessionStart, DieEndsTheProgramWithStatusZeroAndACancelledLogoutLeavesItRunning) {
    const auto [moment, logoutIndex] = GetParam();
    const Logout& logout = kLogouts[logoutIndex];
    SCOPED_TRACE(std::string(momentName(moment)) + ", " + logout.request);
    XClient x;
    if (const QString why = testing::whyNoWindowManager(); !why.isEmpty() || !x.ok()) {
        GTEST_SKIP() << (why.isEmpty() ? "the test's X client cannot reach the display"
                                       : why.toStdString());
    }
    QTemporaryDir session;
    ASSERT_TRUE(session.isValid());
    testing::SessionManager manager(session.path());
    ASSERT_FALSE(manager.address().isEmpty());
    Folders folders(moment == Moment::FirstStartLanguage);
    ASSERT_TRUE(folders.ready);

    // A second start: the first (outside the session) holds the folder, and stays as it is.
    std::unique_ptr<testing::StartedProgram> first;
    if (moment == Moment::SecondStartMessage) {
        first = folders.start(nullptr);
        ASSERT_FALSE(windowsAt(x, *first, Moment::MainWindow).empty());
        ASSERT_FALSE(first->ended().has_value());
    }
    std::unique_ptr<testing::StartedProgram> program = folders.start(&manager);
    ASSERT_TRUE(manager.waitFor("registered", kStartMs));
    const std::map<xcb_window_t, QString> windows = windowsAt(x, *program, moment);
    ASSERT_EQ(windows.size(), 1U);
    ASSERT_FALSE(program->ended().has_value());
    // What the start writes once its window shows is written: the files are taken once a
    // checkpoint of the manager, which the program answers from its event loop, finds them as
    // they were before it.
    std::map<QString, QByteArray> before;
    bool settled = false;
    for (int round = 0; round < 20 && !settled; ++round) {
        before = folders.dataFiles();
        manager.clear();
        manager.send("checkpoint");
        ASSERT_TRUE(manager.waitFor("save-done", kEndMs));
        settled = folders.changedSince(before).isEmpty();
    }
    ASSERT_TRUE(settled) << "the start kept writing";
    const QByteArray lockBefore = fileBytes(folders.lock());

    manager.clear();
    manager.send(logout.request);
    if (logout.cancelled) {
        ASSERT_TRUE(manager.waitFor("shutdown-cancelled-sent", kEndMs));
        // Once the checkpoint after it is done, the program has read the cancel too.
        manager.send("checkpoint");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return manager.lines().count("save-done 1") == 2 || program->ended(); }, kEndMs));
        EXPECT_FALSE(program->ended().has_value());
        EXPECT_EQ(x.windowsOf(program->pid()), windows);
        EXPECT_EQ(folders.changedSince(before), QStringList());
        ASSERT_EQ(::kill(program->pid(), SIGTERM), 0);
        EXPECT_EQ(program->waitForEnd(kEndMs), std::optional<int>(0));
    } else {
        ASSERT_TRUE(manager.waitFor("die-sent", kEndMs));
        QElapsedTimer sinceDie;
        sinceDie.start();
        const std::optional<int> status = program->waitForEnd(kEndMs);
        EXPECT_EQ(status, std::optional<int>(0)) << program->errors().toStdString();
        EXPECT_LE(sinceDie.elapsed(), kEndBoundMs);
        EXPECT_EQ(folders.changedSince(before), QStringList());
        EXPECT_EQ(manager.lines().count("save-done 1"), logout.saves);
    }
    EXPECT_FALSE(manager.has("interaction-asked"));
    if (first) {
        // The first's lock, as it was; the first runs on.
        EXPECT_EQ(fileBytes(folders.lock()), lockBefore);
        EXPECT_FALSE(first->ended().has_value());
        ASSERT_EQ(::kill(first->pid(), SIGTERM), 0);
        EXPECT_EQ(first->waitForEnd(kEndMs), std::optional<int>(0));
    }
    EXPECT_FALSE(QFileInfo::exists(folders.lock()));
}

INSTANTIATE_TEST_SUITE_P(
    SessionStart, SessionStart,
    ::testing::Combine(::testing::Values(Moment::MainWindow, Moment::FirstStartLanguage,
                                         Moment::SecondStartMessage),
                       ::testing::Range(std::size_t{0}, std::size(kLogouts))),
    [](const ::testing::TestParamInfo<std::tuple<Moment, std::size_t>>& info) {
        std::string name = std::string(momentName(std::get<0>(info.param))) + "_" +
                           kLogouts[std::get<1>(info.param)].request;
        name.erase(std::remove_if(name.begin(), name.end(),
                                  [](char c) {
                                      return !std::isalnum(static_cast<unsigned char>(c)) &&
                                             c != '_';
                                  }),
                   name.end());
        return name;
    });

} // namespace session_start_test
} // namespace
} // namespace zephrune
