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
// The manager gone at once (a crash) ends the program as Die does, whatever its standard error
// takes. The tests skip without a display.
#include "desktop/program_on_display.h"
#include "support/blocked_error_output.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/program_clock.h"
#include "support/qstring_print.h"
#include "support/session_manager.h"
#include "support/session_start.h"
#include "support/started_program.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zephrune {
namespace {
namespace session_start_test {

using testing::FirstStart;
using testing::Folders;
using testing::kEndBoundMs;
using testing::kEndWaitMs;
using testing::kLogouts;
using testing::kStartMs;
using testing::Logout;
using testing::StartedProgram;
using testing::waitForEnd;
using testing::XClient;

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

// The windows of `program` once it shows `moment`: the main window alone, or the first window of
// the start.
std::vector<XClient::Window> windowsAt(XClient& x, StartedProgram& program, Moment moment) {
    if (moment == Moment::MainWindow) {
        const std::optional<XClient::Window> main = testing::startedMainWindow(x, program);
        return main ? std::vector<XClient::Window>{*main} : std::vector<XClient::Window>();
    }
    std::vector<XClient::Window> windows;
    [[maybe_unused]] const bool shown = QTest::qWaitFor(
        [&] {
            windows = x.windowsOf(program.pid());
            program.errors(); // the pipe never fills
            return program.ended() || !windows.empty();
        },
        kStartMs);
    return windows;
}

// The first program, on whose folder a second start was refused, once the second has ended: its
// lock as it was (`lockBefore`), and it runs on; a signal of the system then ends it with status 0.
void expectFirstRunsOn(StartedProgram& first, const Folders& folders,
                       const QByteArray& lockBefore) {
    EXPECT_EQ(testing::fileBytes(folders.lock()), lockBefore);
    EXPECT_FALSE(first.ended().has_value());
    ASSERT_EQ(::kill(first.pid(), SIGTERM), 0);
    EXPECT_EQ(waitForEnd(first, kEndWaitMs), std::optional<int>(0));
}

// The files of the data folder once what the start writes as its window shows is written: they
// are taken once a checkpoint of the manager, which the program answers from its event loop, finds
// them as they were before it.
void settledFiles(testing::SessionManager& manager, const Folders& folders,
                  std::map<QString, QByteArray>& before) {
    bool settled = false;
    for (int round = 0; round < 20 && !settled; ++round) {
        before = folders.dataFiles();
        manager.clear();
        manager.send("checkpoint");
        ASSERT_TRUE(manager.waitFor("save-done", kEndWaitMs));
        settled = folders.changedSince(before).isEmpty();
    }
    ASSERT_TRUE(settled) << "the start kept writing";
}

class SessionStart : public ::testing::TestWithParam<std::tuple<Moment, std::size_t>> {};

TEST_P(SessionStart, DieEndsTheProgramWithStatusZeroAndACancelledLogoutLeavesItRunning) {
    const auto [moment, logoutIndex] = GetParam();
    const Logout& logout = kLogouts[logoutIndex];
    SCOPED_TRACE(std::string(momentName(moment)) + ", " + logout.request);
    XClient x;
    if (const QString why = testing::whyNoDisplay(x); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    QTemporaryDir session;
    ASSERT_TRUE(session.isValid());
    testing::SessionManager manager(session.path());
    ASSERT_FALSE(manager.address().isEmpty());
    Folders folders(moment == Moment::FirstStartLanguage ? FirstStart::ToCome : FirstStart::Over);
    ASSERT_TRUE(folders.ready);

    // A second start: the first (outside the session) holds the folder, and stays as it is.
    std::unique_ptr<StartedProgram> first;
    if (moment == Moment::SecondStartMessage) {
        first = testing::startInSession(folders.start(), nullptr);
        ASSERT_FALSE(windowsAt(x, *first, Moment::MainWindow).empty());
        ASSERT_FALSE(first->ended().has_value());
    }
    std::unique_ptr<StartedProgram> program = testing::startInSession(folders.start(), &manager);
    ASSERT_TRUE(manager.waitFor("registered", kStartMs));
    const std::vector<XClient::Window> windows = windowsAt(x, *program, moment);
    ASSERT_EQ(windows.size(), 1U);
    ASSERT_FALSE(program->ended().has_value());
    std::map<QString, QByteArray> before;
    ASSERT_NO_FATAL_FAILURE(settledFiles(manager, folders, before));
    const QByteArray lockBefore = testing::fileBytes(folders.lock());

    manager.clear();
    manager.send(logout.request);
    if (logout.cancelled) {
        ASSERT_TRUE(manager.waitFor("shutdown-cancelled-sent", kEndWaitMs));
        // Once the checkpoint after it is done, the program has read the cancel too.
        manager.send("checkpoint");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return manager.lines().count("save-done 1") == 2 || program->ended(); },
            kEndWaitMs));
        EXPECT_FALSE(program->ended().has_value());
        // The same windows, titled the same but for the main window's clock, which ticks on.
        EXPECT_EQ(testing::withoutClocks(x.windowsOf(program->pid())),
                  testing::withoutClocks(windows));
        EXPECT_EQ(folders.changedSince(before), QStringList());
        ASSERT_EQ(::kill(program->pid(), SIGTERM), 0);
        EXPECT_EQ(waitForEnd(*program, kEndWaitMs), std::optional<int>(0));
    } else {
        ASSERT_TRUE(manager.waitFor("die-sent", kEndWaitMs));
        testing::ProgramClock sinceDie;
        sinceDie.start(*program);
        const std::optional<int> status = waitForEnd(*program, kEndWaitMs);
        EXPECT_EQ(status, std::optional<int>(0)) << program->errors().toStdString();
        EXPECT_LE(sinceDie.programMs(), kEndBoundMs) << sinceDie.told();
        EXPECT_EQ(folders.changedSince(before), QStringList());
        EXPECT_EQ(manager.lines().count("save-done 1"), logout.saves);
    }
    EXPECT_FALSE(manager.has("interaction-asked"));
    // Nothing was asked once the end had begun, so nothing is written as not asked: the window
    // the end closed was asked before it, and no window opens after it.
    EXPECT_FALSE(program->errors().contains("not asked")) << program->errors().toStdString();
    if (first) {
        ASSERT_NO_FATAL_FAILURE(expectFirstRunsOn(*first, folders, lockBefore));
    }
    EXPECT_FALSE(QFileInfo::exists(folders.lock()));
}

// A signal of the system (a shutdown, Ctrl+C, a closed terminal) while the first start's language
// window waits: status 0 within 2 s, the lock removed, the data folder's files as they were, and
// nothing written as not asked.
class LanguageWindowSignal : public ::testing::TestWithParam<int> {};

TEST_P(LanguageWindowSignal, EndsTheProgramAndNamesNoWindowAsNotAsked) {
    XClient x;
    if (const QString why = testing::whyNoDisplay(x); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    Folders folders(FirstStart::ToCome);
    ASSERT_TRUE(folders.ready);
    std::unique_ptr<StartedProgram> program = testing::startInSession(folders.start(), nullptr);
    ASSERT_EQ(windowsAt(x, *program, Moment::FirstStartLanguage).size(), 1U);
    ASSERT_FALSE(program->ended().has_value());
    const std::map<QString, QByteArray> before = folders.dataFiles();
    ASSERT_EQ(::kill(program->pid(), GetParam()), 0);
    EXPECT_EQ(waitForEnd(*program, kEndWaitMs), std::optional<int>(0))
        << program->errors().toStdString();
    EXPECT_EQ(folders.changedSince(before), QStringList());
    EXPECT_FALSE(program->errors().contains("not asked")) << program->errors().toStdString();
    EXPECT_FALSE(QFileInfo::exists(folders.lock()));
}

INSTANTIATE_TEST_SUITE_P(SessionStart, LanguageWindowSignal,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM  ? "SIGTERM"
                                                : info.param == SIGINT ? "SIGINT"
                                                                       : "SIGHUP");
                         });

INSTANTIATE_TEST_SUITE_P(SessionStart, SessionStart,
                         ::testing::Combine(::testing::Values(Moment::MainWindow,
                                                              Moment::FirstStartLanguage,
                                                              Moment::SecondStartMessage),
                                            ::testing::Range(std::size_t{0}, std::size(kLogouts))),
                         [](const ::testing::TestParamInfo<std::tuple<Moment, std::size_t>>& info) {
                             return testing::caseName(
                                 std::string(momentName(std::get<0>(info.param))) + "_" +
                                 kLogouts[std::get<1>(info.param)].request);
                         });

// The session manager gone at once (it crashed: SIGKILL) while the program shows `moment`, its
// standard error read by the test or somewhere that takes no line (a terminal stopped by Ctrl+S,
// a full pipe, a full pipe whose reader is stopped, a pipe whose reader has gone, /dev/full): the
// program ends as when the system asks it to, status 0 within 2 s, its lock removed (a second
// start leaves the first's as it is) and its files as they were, and writes nothing of libICE's
// own ("ICE default IO error handler doing an exit()"). Without its own handler of libICE's fatal
// error, the library's write into a standard error that takes nothing would hold the program for
// ever, its windows frozen and its lock kept.
class SessionGone : public ::testing::TestWithParam<Moment> {};

TEST_P(SessionGone, TheManagerGoneEndsTheProgramWithStatusZero) {
    const Moment moment = GetParam();
    XClient x;
    if (const QString why = testing::whyNoDisplay(x); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    for (const std::optional<testing::ErrorsInto>& place : testing::readOrBlockedErrors()) {
        SCOPED_TRACE(std::string(momentName(moment)) + ", " + testing::placeName(place));
        QTemporaryDir session;
        ASSERT_TRUE(session.isValid());
        testing::SessionManager manager(session.path());
        ASSERT_FALSE(manager.address().isEmpty());
        Folders folders(moment == Moment::FirstStartLanguage ? FirstStart::ToCome
                                                             : FirstStart::Over);
        ASSERT_TRUE(folders.ready);
        std::unique_ptr<StartedProgram> first;
        if (moment == Moment::SecondStartMessage) {
            first = testing::startInSession(folders.start(), nullptr);
            ASSERT_FALSE(windowsAt(x, *first, Moment::MainWindow).empty());
        }
        std::optional<testing::BlockedErrors> errors;
        testing::ProgramStart start = folders.start();
        ASSERT_TRUE(testing::sendErrorsInto(place, errors, start));
        std::unique_ptr<StartedProgram> program = testing::startInSession(start, &manager);
        ASSERT_TRUE(manager.waitFor("registered", kStartMs));
        ASSERT_EQ(windowsAt(x, *program, moment).size(), 1U);
        ASSERT_FALSE(program->ended().has_value());
        std::map<QString, QByteArray> before;
        ASSERT_NO_FATAL_FAILURE(settledFiles(manager, folders, before));
        const QByteArray lockBefore = testing::fileBytes(folders.lock());

        testing::ProgramClock clock;
        clock.start(*program);
        manager.kill();
        EXPECT_EQ(waitForEnd(*program, kEndWaitMs), std::optional<int>(0));
        EXPECT_LE(clock.programMs(), kEndBoundMs) << clock.told();
        EXPECT_EQ(folders.changedSince(before), QStringList());
        EXPECT_FALSE(program->errors().contains("ICE default IO error"))
            << program->errors().toStdString();
        if (first) {
            ASSERT_NO_FATAL_FAILURE(expectFirstRunsOn(*first, folders, lockBefore));
        }
        EXPECT_FALSE(QFileInfo::exists(folders.lock()));
    }
}

INSTANTIATE_TEST_SUITE_P(SessionGone, SessionGone,
                         ::testing::Values(Moment::MainWindow, Moment::FirstStartLanguage,
                                           Moment::SecondStartMessage),
                         [](const ::testing::TestParamInfo<Moment>& info) {
                             return testing::caseName(momentName(info.param));
                         });

} // namespace session_start_test
} // namespace
} // namespace zephrune
