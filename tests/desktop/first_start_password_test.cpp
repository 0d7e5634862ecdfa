// A stored password is changed only by someone who gives it, however the first start ends: the
// program itself, started as a user starts it on a data folder it has never seen, in a desktop
// session (SESSION_MANAGER names the session manager of the tests' own), on an X display under
// its window manager, its windows answered with the keyboard's keys as the window system sends
// them. Each window of the first start (the language window, the splash, the printer question
// and the printer's page of its set-up, the data notice, the offer to create a password and each
// box it shows) is ended at the instant it waits, by a signal of the system (SIGTERM, SIGINT,
// SIGHUP) or by the session manager at a logout (its shutdown, with a checkpoint, an immediate
// Die); Quit cannot be reached then, every one of these windows being modal. The program ends
// with status 0, then starts again on the same folder, where a person types a new password into
// any offer:
// - once the first password is stored (its box "… are now protected …" waiting as the end came),
//   the next start offers nothing, the protected commands ask for the password, a new one does not
//   open them and the first one does;
// - the creation given up (its box waiting), the next start offers nothing and the protected
//   commands open without a password;
// - an end before any answer is stored (a full disk refusing it included) brings the offer back,
//   and the password typed in it is the one stored.
// The tests skip without a display.
#include "desktop/program_on_display.h"
#include "support/case_name.h"
#include "support/first_start_password.h"
#include "support/session_manager.h"
#include "support/session_start.h"
#include "support/started_program.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>

namespace zephrune {
namespace {
namespace first_start_password_test {

using testing::FirstStart;
using testing::Folders;
using testing::kEndWaitMs;
using testing::kStartMs;
using testing::StartedProgram;
using testing::waitForEnd;
using testing::XClient;

// Passwords in lower case and digits: the keys are sent without Shift.
const QString kFirst = QStringLiteral("cale12");
const QString kSecond = QStringLiteral("houat56");

// X key symbols.
constexpr xcb_keysym_t kSpace = 0x20;
constexpr xcb_keysym_t kReturn = 0xff0d;
constexpr xcb_keysym_t kEscape = 0xff1b;

// How the first start is ended: a signal of the system, or a logout through the session manager.
struct End {
    const char* name;
    int signal;          // 0 for a logout
    const char* request; // the session manager's request for a logout
};

const End kEnds[] = {
    {"SIGTERM", SIGTERM, nullptr},
    {"SIGINT", SIGINT, nullptr},
    {"SIGHUP", SIGHUP, nullptr},
    {"logout", 0, "shutdown"},
    {"checkpointed logout", 0, "checkpoint-shutdown"},
    {"immediate logout", 0, "immediate"},
};

// The instant of the first start at which the end comes.
enum class Instant {
    Language,
    Splash,
    PrinterQuestion,
    PrinterChoice, // the printer question answered OK: the printer's page of the set-up waits
    DataNotice,
    Offer,
    Confirmation,
    EmptyRefused,
    ProtectedNow,
    GivenUp,
    SaveRefused, // the password confirmed on a full disk: the box that says so waits
};

using Stored = testing::StoredPassword;

struct Row {
    const char* what;
    Instant instant;
    Stored stored;
};

const Row kRows[] = {
    {"language window", Instant::Language, Stored::Nothing},
    {"splash", Instant::Splash, Stored::Nothing},
    {"printer question", Instant::PrinterQuestion, Stored::Nothing},
    {"printer choice", Instant::PrinterChoice, Stored::Nothing},
    {"data notice", Instant::DataNotice, Stored::Nothing},
    {"password offer", Instant::Offer, Stored::Nothing},
    {"confirmation asked", Instant::Confirmation, Stored::Nothing},
    {"empty password refused", Instant::EmptyRefused, Stored::Nothing},
    {"protected now", Instant::ProtectedNow, Stored::Password},
    {"given up", Instant::GivenUp, Stored::NoPassword},
    {"save refused", Instant::SaveRefused, Stored::Nothing},
};

// The program's windows as a person meets them one after the other: each window waited for is
// one not met before.
class Windows {
public:
    // `manager`: the session manager the program registered with, through which the program's
    // event loop is waited for.
    Windows(XClient& x, StartedProgram& program, testing::SessionManager& manager)
        : m_x(x), m_program(program), m_manager(manager) {}

    // The next window of the program whose title holds `title` (`exact`: is `title`), once it has
    // the keyboard's focus (`focused`) or is on the screen; nothing, with a failure, when none
    // comes.
    std::optional<XClient::Window> next(const QString& title, bool exact = true,
                                        bool focused = true) {
        std::optional<XClient::Window> found;
        const bool came = QTest::qWaitFor(
            [&] {
                m_program.errors(); // the pipe never fills
                for (const XClient::Window& window : m_x.windowsOf(m_program.pid())) {
                    const bool titled =
                        exact ? window.title == title : window.title.contains(title);
                    if (titled && m_met.count(window.id) == 0) {
                        found = window;
                    }
                }
                return m_program.ended().has_value() ||
                       (found && (!focused || m_x.inputFocus() == found->id));
            },
            kStartMs);
        if (!came || !found || m_program.ended()) {
            QStringList shown;
            for (const XClient::Window& window : m_x.windowsOf(m_program.pid())) {
                shown << QStringLiteral("%1 \"%2\"%3")
                             .arg(window.id)
                             .arg(window.title, m_met.count(window.id) != 0
                                                    ? QStringLiteral(" (met)")
                                                    : QString());
            }
            ADD_FAILURE() << "no window " << title.toStdString() << " came; the program's windows: "
                          << shown.join(QStringLiteral(", ")).toStdString() << "; the focus on "
                          << m_x.inputFocus();
            return std::nullopt;
        }
        m_met.insert(found->id);
        // What the program does as its window takes the focus (a field that selects its text) is
        // done before a key comes: a checkpoint of the manager is answered from the program's
        // event loop once the events before it have been handled.
        if (focused && !settle()) {
            return std::nullopt;
        }
        return found;
    }

    // Waits until the program has answered checkpoints of its session manager, one after the
    // other: each is answered from an event loop's turn of its own, so that what the window system
    // had sent before the first, and what the program then posted to itself, is handled by the
    // time the last is answered.
    bool settle() {
        for (int turn = 0; turn < 3; ++turn) {
            m_manager.clear();
            m_manager.send("checkpoint");
            if (!m_manager.waitFor("save-done", kEndWaitMs)) {
                ADD_FAILURE() << "the program answered no checkpoint";
                return false;
            }
        }
        return true;
    }

    // Gives `window` the focus as a click on its task bar entry does; false when it never has it.
    bool focus(const XClient::Window& window) {
        int polls = 0;
        return QTest::qWaitFor(
            [&] {
                m_program.errors();
                if (m_x.inputFocus() == window.id) {
                    return true;
                }
                // Asked again now and then: a window manager may give the focus back to a window
                // that closes meanwhile.
                if (polls++ % 50 == 0) {
                    m_x.activate(window.id);
                }
                return false;
            },
            kStartMs);
    }

    // Whether a window of the program whose title holds `title` is on the screen now.
    bool shows(const QString& title) {
        for (const XClient::Window& window : m_x.windowsOf(m_program.pid())) {
            if (window.title.contains(title)) {
                return true;
            }
        }
        return false;
    }

    // Types `text` (lower-case letters and digits) into `window`.
    bool type(const XClient::Window& window, const QString& text) {
        for (const QChar c : text) {
            if (!m_x.typeKey(window.id, c.unicode())) {
                ADD_FAILURE() << "no key for " << c.toLatin1();
                return false;
            }
        }
        return true;
    }

    bool key(const XClient::Window& window, xcb_keysym_t symbol, bool alt = false) {
        const bool sent = m_x.typeKey(window.id, symbol, alt);
        EXPECT_TRUE(sent) << "no key " << symbol << " on this keyboard";
        return sent;
    }

private:
    XClient& m_x;
    StartedProgram& m_program;
    testing::SessionManager& m_manager;
    std::set<xcb_window_t> m_met;
};

const QString kBoxTitle = kProgramTitle;
const QString kCreationTitle = QStringLiteral("Creating a password");

// Goes through the start's windows up to the main window: the language window when `language`
// (English chosen), the splash, the printer question (declined) and the data notice; stops at
// `stopAt` when it is one of them, with that window waiting. Gives the window it stopped at.
std::optional<XClient::Window> throughTheStart(Windows& windows, bool language,
                                               std::optional<Instant> stopAt) {
    if (language) {
        const auto window = windows.next(kBoxTitle);
        if (!window || stopAt == Instant::Language) {
            return window;
        }
        windows.key(*window, kSpace); // the focused English button
    }
    const auto splash = windows.next(kBoxTitle);
    if (!splash || stopAt == Instant::Splash) {
        return splash;
    }
    windows.key(*splash, kSpace);
    const auto question = windows.next(QStringLiteral("IMPORTANT WARNING"));
    if (!question || stopAt == Instant::PrinterQuestion) {
        return question;
    }
    if (stopAt == Instant::PrinterChoice) {
        windows.key(*question, kReturn);
        return windows.next(QStringLiteral(" Printer Selection"));
    }
    windows.key(*question, kEscape);
    const auto notice = windows.next(kBoxTitle);
    if (!notice || stopAt == Instant::DataNotice) {
        return notice;
    }
    windows.key(*notice, kReturn);
    return notice;
}

// Types `password` into the creation window `offer`, then Enter, then its confirmation: the
// window's OK button then has the focus. Each field selects its text as it takes the focus, from
// the program's event loop: the confirmation is typed once its field shows and the program has
// handled what came before.
bool typeTwice(XClient& x, Windows& windows, const XClient::Window& offer,
               const QString& password) {
    const int before = x.heightOf(offer.id);
    return windows.type(offer, password) && windows.key(offer, kReturn) &&
           QTest::qWaitFor([&] { return x.heightOf(offer.id) > before; }, kStartMs) &&
           windows.settle() && windows.type(offer, password);
}

// The first start, from the language window to the instant of `row`: false with a failure when a
// window did not come.
bool toTheInstant(XClient& x, StartedProgram& program, Windows& windows, const Row& row) {
    const bool early = row.instant == Instant::Language || row.instant == Instant::Splash ||
                       row.instant == Instant::PrinterQuestion ||
                       row.instant == Instant::PrinterChoice || row.instant == Instant::DataNotice;
    if (!throughTheStart(windows, true, early ? std::optional(row.instant) : std::nullopt)) {
        return false;
    }
    if (early) {
        return true;
    }
    const auto offer = windows.next(kCreationTitle);
    if (!offer) {
        return false;
    }
    switch (row.instant) {
    case Instant::Offer:
        return true;
    case Instant::Confirmation: {
        // The confirmation's row makes the window taller once it shows.
        const int before = x.heightOf(offer->id);
        return windows.type(*offer, kFirst) && windows.key(*offer, kReturn) &&
               QTest::qWaitFor([&] { return x.heightOf(offer->id) > before; }, kStartMs);
    }
    case Instant::EmptyRefused:
        return windows.key(*offer, kReturn) && windows.next(kBoxTitle).has_value();
    case Instant::ProtectedNow:
        return typeTwice(x, windows, *offer, kFirst) && windows.key(*offer, kSpace) &&
               windows.next(kBoxTitle).has_value();
    case Instant::SaveRefused:
        if (!typeTwice(x, windows, *offer, kFirst) || !windows.settle()) {
            return false;
        }
        EXPECT_TRUE(testing::fillTheDiskFor(program));
        return windows.key(*offer, kSpace) && windows.next(kBoxTitle).has_value();
    case Instant::GivenUp:
        return windows.key(*offer, 'c', true) && windows.next(kBoxTitle).has_value();
    default:
        return false;
    }
}

const QString kPromptTitle = QStringLiteral(" Password");
const QString kStationTitle = QStringLiteral("Creation of a New Station");

// What the protected command "List of stations > Create a new station" meets, chosen from the
// keyboard in the main window: the offer to create a password (which holds the main window's keys
// while it shows), the password prompt, or the command's own window.
enum class Met { Nothing, Offer, Prompt, Station };

Met chooseNewStation(Windows& windows, const XClient::Window& main) {
    if (!windows.key(main, 'l', true) || !windows.key(main, 'c')) {
        return Met::Nothing;
    }
    Met met = Met::Nothing;
    [[maybe_unused]] const bool came = QTest::qWaitFor(
        [&] {
            met = windows.shows(kStationTitle)    ? Met::Station
                  : windows.shows(kPromptTitle)   ? Met::Prompt
                  : windows.shows(kCreationTitle) ? Met::Offer
                                                  : Met::Nothing;
            return met != Met::Nothing;
        },
        kStartMs);
    return met;
}

// Types `typed` into the password prompt, then gives whether the command's window opened: at once
// for the right password (the prompt closes by itself), never for another, which Escape then
// takes back.
bool answerPrompt(Windows& windows, const QString& typed, bool right) {
    const auto prompt = windows.next(kPromptTitle);
    if (!prompt || !windows.type(*prompt, typed)) {
        return false;
    }
    if (right) {
        return QTest::qWaitFor([&] { return windows.shows(kStationTitle); }, kStartMs);
    }
    // Escape comes after the typed keys: once the prompt is gone, what they did is done.
    windows.key(*prompt, kEscape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !windows.shows(kPromptTitle); }, kStartMs));
    return windows.shows(kStationTitle);
}

using Case = std::tuple<std::size_t, std::size_t>;

class FirstStartPassword : public ::testing::TestWithParam<Case> {};

TEST_P(FirstStartPassword, AnEndAtAnyInstantReplacesNoStoredPassword) {
    const auto [endIndex, rowIndex] = GetParam();
    const End& end = kEnds[endIndex];
    const Row& row = kRows[rowIndex];
    if (!testing::inSweepOrWhole(static_cast<int>(rowIndex + std::size(kRows) * endIndex),
                                 static_cast<int>(std::size(kEnds) * std::size(kRows)), 3)) {
        GTEST_SKIP() << "outside the sanitizers' sweep";
    }
    XClient x;
    if (const QString why = testing::whyNoDisplay(x); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    QTemporaryDir session;
    ASSERT_TRUE(session.isValid());
    Folders folders(FirstStart::ToCome);
    ASSERT_TRUE(folders.ready);
    const DataPaths paths = DataPaths::under(folders.data);

    // The first start, ended at the instant of the row.
    {
        testing::SessionManager manager(session.path());
        ASSERT_FALSE(manager.address().isEmpty());
        std::unique_ptr<StartedProgram> program =
            testing::startInSession(folders.start(), &manager);
        ASSERT_TRUE(manager.waitFor("registered", kStartMs));
        Windows windows(x, *program, manager);
        ASSERT_TRUE(toTheInstant(x, *program, windows, row)) << program->errors().toStdString();
        ASSERT_FALSE(program->ended().has_value());
        if (end.signal != 0) {
            ASSERT_EQ(::kill(program->pid(), end.signal), 0);
        } else {
            manager.clear();
            manager.send(end.request);
            ASSERT_TRUE(manager.waitFor("die-sent", kEndWaitMs));
        }
        EXPECT_EQ(waitForEnd(*program, kEndWaitMs), std::optional<int>(0))
            << program->errors().toStdString();
        EXPECT_FALSE(manager.has("interaction-asked"));
    }
    ASSERT_NO_FATAL_FAILURE(testing::expectFirstStartStored(paths, row.stored, kFirst));

    // The next start, in a session of its own; a person types the second password into any offer.
    QTemporaryDir nextSessionFolder;
    ASSERT_TRUE(nextSessionFolder.isValid());
    testing::SessionManager nextSession(nextSessionFolder.path());
    ASSERT_FALSE(nextSession.address().isEmpty());
    std::unique_ptr<StartedProgram> nextProgram =
        testing::startInSession(folders.start(), &nextSession);
    StartedProgram& next = *nextProgram;
    ASSERT_TRUE(nextSession.waitFor("registered", kStartMs));
    Windows windows(x, next, nextSession);
    ASSERT_TRUE(throughTheStart(windows, row.instant == Instant::Language, std::nullopt));
    // The main window, which the offer, when it shows, keeps from the focus.
    const auto main = windows.next(testing::clockTitlePrefix(), false, false);
    ASSERT_TRUE(main.has_value());
    if (row.stored == Stored::Nothing) {
        const auto offer = windows.next(kCreationTitle);
        ASSERT_TRUE(offer.has_value()) << "the offer did not come again";
        ASSERT_TRUE(typeTwice(x, windows, *offer, kSecond));
        windows.key(*offer, kSpace);
        const auto told = windows.next(kBoxTitle);
        ASSERT_TRUE(told.has_value());
        windows.key(*told, kReturn);
    }
    if (row.stored != Stored::Nothing) {
        bool offered = false;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                next.errors();
                offered = windows.shows(kCreationTitle);
                return offered || x.inputFocus() == main->id;
            },
            kStartMs));
        ASSERT_FALSE(offered) << "the offer came with a password stored";
    }
    // The window manager may leave the focus nowhere as the boxes close: the person then clicks
    // the main window's task bar entry.
    ASSERT_TRUE(windows.focus(*main));
    ASSERT_TRUE(windows.settle());
    const Met met = chooseNewStation(windows, *main);
    EXPECT_NE(met, Met::Offer);

    // What opens the protected commands.
    switch (row.stored) {
    case Stored::Password:
        ASSERT_EQ(met, Met::Prompt);
        EXPECT_FALSE(answerPrompt(windows, kSecond, false))
            << "the password of an offer opened the protected commands";
        ASSERT_TRUE(windows.focus(*main));
        ASSERT_TRUE(windows.settle());
        // Asked again: the other password gave no access.
        ASSERT_EQ(chooseNewStation(windows, *main), Met::Prompt);
        EXPECT_TRUE(answerPrompt(windows, kFirst, true))
            << "the stored password did not open the protected commands";
        break;
    case Stored::NoPassword:
        EXPECT_EQ(met, Met::Station);
        break;
    case Stored::Nothing:
        // The offer's password opened them for its run.
        EXPECT_EQ(met, Met::Station);
        break;
    }
    ASSERT_EQ(::kill(next.pid(), SIGTERM), 0);
    EXPECT_EQ(waitForEnd(next, kEndWaitMs), std::optional<int>(0)) << next.errors().toStdString();

    testing::expectStoredAfterTheNextStart(paths, row.stored, kFirst, kSecond);
}

INSTANTIATE_TEST_SUITE_P(FirstStartPassword, FirstStartPassword,
                         ::testing::Combine(::testing::Range(std::size_t{0}, std::size(kEnds)),
                                            ::testing::Range(std::size_t{0}, std::size(kRows))),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return testing::caseName(
                                 std::string(kEnds[std::get<0>(info.param)].name) + "_" +
                                 kRows[std::get<1>(info.param)].what);
                         });

} // namespace first_start_password_test
} // namespace
} // namespace zephrune
