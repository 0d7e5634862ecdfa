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
#include "desktop/program_on_display.h"
#include "desktop/window_manager_check.h"
#include "platform/message_service.h"
#include "support/files.h"
#include "support/program_clock.h"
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

using testing::chooseAnchoringThenFillTheDisk;
using testing::EndMet;
using testing::Folders;
using testing::kEndBoundMs;
using testing::kEndWaitMs;
using testing::kStartMs;
using testing::startedMainWindow;
using testing::waitForEnd;
using testing::waitForEndMeetingBox;
using testing::whyNoDisplay;
using testing::XClient;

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
        while (!program.ended() && clock.elapsed() < kEndWaitMs) {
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
        const auto chosen = chooseAnchoringThenFillTheDisk(x, program, folders);
        ASSERT_TRUE(chosen.has_value());
        ASSERT_EQ(::kill(program.pid(), signalNumber), 0);
        // The end has begun, so no message box of the program opens while it ends (one that did
        // is closed, so that the test ends), the failure goes to its log, and it ends at once.
        const EndMet met = waitForEndMeetingBox(
            x, program, [&](const XClient::Window& box) { x.sendCloseRequest(box.id); });
        EXPECT_TRUE(met.ended);
        EXPECT_EQ(program.ended(), std::optional<int>(0));
        EXPECT_FALSE(met.box.has_value());
        EXPECT_EQ(folders.dataFiles(), chosen->before);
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
        const auto chosen = chooseAnchoringThenFillTheDisk(x, program, folders);
        ASSERT_TRUE(chosen.has_value());
        x.sendCloseRequest(chosen->choice.main.id);
        const EndMet met = waitForEndMeetingBox(x, program, [&](const XClient::Window& box) {
            if (termWhileShown) {
                ::kill(program.pid(), SIGTERM);
            } else {
                x.sendCloseRequest(box.id);
            }
        });
        EXPECT_TRUE(met.ended);
        EXPECT_TRUE(met.box.has_value());
        EXPECT_EQ(program.ended(), std::optional<int>(0));
        EXPECT_EQ(folders.dataFiles(), chosen->before);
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
                testing::ProgramClock clock;
                clock.start(program);
                ASSERT_EQ(::kill(program.pid(), signalNumber), 0);
                const std::optional<int> status = waitForEnd(program, kEndWaitMs);
                EXPECT_EQ(status, std::optional<int>(0));
                EXPECT_LE(clock.programMs(), kEndBoundMs) << clock.told();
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
