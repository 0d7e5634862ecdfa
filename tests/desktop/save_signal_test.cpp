// The program itself, started as a user starts it on an X display under its window manager, a
// password set: a station opened in its port form ("Editing an existing station", the password
// typed) and saved as a copy with the keyboard, as a person saves it. The copy changes two files
// of the Ports folder together ("1Base de donnée personelle.dat" and "ListePorts.dat"); the system
// asks the program to end (SIGTERM, SIGINT, SIGHUP), or SIGKILL ends it, at one of that save's
// system calls, delivered by strace attached to the program just before the save
// (`inject=…:signal=…:when=N`). After each run:
// - the program ended with status 0 (killed, by SIGKILL);
// - the two files are both as before or both new, and no journal is left once the program has
//   started again on the folder and ended (a journal the end left is the next start's to finish);
// - every station of the list loads from its files;
// - a save that an asked end left undone said so (a message box).
// The sample (ctest) gives each of the four signals at each rename of the save (under the
// sanitizers, at about four of them, the signals in turn);
// ZEPHRUNE_SIGNAL_SWEEP set gives SIGTERM at every fsync and unlink of it too. It skips without a
// display or strace, and where the system refuses strace's attachment.
// A second test gives the signals at the save's reads of the two files, after the person's OK:
// the save confirmed before the end was asked is made whole, then the program ends with 0.
#include "data/change_journal.h"
#include "data/data_folder.h"
#include "data/password_digest.h"
#include "data/port_database.h"
#include "data/preferences.h"
#include "desktop/program_on_display.h"
#include "support/sanitizer_sweep.h"
#include "support/started_program.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zephrune {
namespace {
namespace save_signal_test {

using testing::Folders;
using testing::kStartMs;
using testing::startedMainWindow;
using testing::StartedProgram;
using testing::whyNoDisplay;
using testing::XClient;

const QString kPassword = QStringLiteral("Kador7");
const QString kDatabase = QStringLiteral("1Base de donnée personelle.dat");
const QString kList = QStringLiteral("ListePorts.dat");
// The calls of the save that the signals are given at.
const QString kAllCalls = QStringLiteral("rename,renameat,renameat2,fsync,unlink,unlinkat");
// The calls through which the save reads the two files, once the person has confirmed it.
const QString kReadCalls = QStringLiteral("openat,read,pread64");

// Runs xdotool with `arguments`; true when it did what it was asked.
bool xdotool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(kStartMs) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

// The folder's data with a password set, so that the port form asks for it.
bool setPassword(const Folders& folders) {
    const DataPaths paths = DataPaths::under(folders.data);
    auto preferences = LoadPreferences(paths);
    if (!preferences) {
        return false;
    }
    PreferencesState state = *preferences;
    state.databasePassword = MakePasswordDigest(kPassword);
    return SavePreferences(paths, state).ok();
}

// The program's window whose title holds `part`, once it has the keyboard's focus (waited for
// `waitMs`).
std::optional<XClient::Window> focusedWindow(XClient& x, StartedProgram& program,
                                             const QString& part, int waitMs = kStartMs) {
    std::optional<XClient::Window> found;
    const bool focused = QTest::qWaitFor(
        [&] {
            program.errors();
            for (const XClient::Window& window : x.windowsOf(program.pid())) {
                if (window.title.contains(part) && x.inputFocus() == window.id) {
                    found = window;
                }
            }
            return found.has_value() || program.ended().has_value();
        },
        waitMs);
    return focused ? found : std::nullopt;
}

// The window of the program other than `others` that has the keyboard's focus, once one has it.
std::optional<XClient::Window> focusedOther(XClient& x, StartedProgram& program,
                                            const std::vector<xcb_window_t>& others) {
    std::optional<XClient::Window> found;
    [[maybe_unused]] const bool shown = QTest::qWaitFor(
        [&] {
            program.errors();
            for (const XClient::Window& window : x.windowsOf(program.pid())) {
                if (std::find(others.begin(), others.end(), window.id) == others.end() &&
                    x.inputFocus() == window.id) {
                    found = window;
                }
            }
            return found.has_value() || program.ended().has_value();
        },
        kStartMs);
    return found;
}

// The station's port form opened from `main` as a person opens it: Alt+L, E, the password typed
// in its prompt; the form once it has the focus.
std::optional<XClient::Window> openPortForm(XClient& x, StartedProgram& program,
                                            const XClient::Window& main) {
    if (!x.typeKey(main.id, 'l', true) || !x.typeKey(main.id, 'e')) {
        ADD_FAILURE() << "no key for L or E on this keyboard";
        return std::nullopt;
    }
    // The password prompt, once it has the focus: known by its title, never another window of
    // the program that holds the focus a moment before it (the password typed there is lost).
    if (!focusedWindow(x, program, QStringLiteral("Password"))) {
        ADD_FAILURE() << "the password prompt did not show";
        return std::nullopt;
    }
    // The prompt derives the password's digest at each key (60,000 rounds), and the form reads
    // the station's database as it opens: some thirty times slower under the sanitizers. Under
    // the sanitized suite at load 20, the password typed once has been seen not to reach the
    // prompt as sent (the prompt still waiting, with the focus, minutes later): it is then typed
    // again, its field emptied first, up to three times.
    std::optional<XClient::Window> form;
    for (int attempt = 0; attempt < 3 && !form; ++attempt) {
        if (attempt > 0) {
            const std::optional<XClient::Window> prompt =
                focusedWindow(x, program, QStringLiteral("Password"), 0);
            if (!prompt || !xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"),
                                     QStringLiteral("BackSpace")})) {
                break;
            }
            std::fprintf(stderr, "the port form did not show: the password typed again\n");
        }
        if (!xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                      kPassword})) {
            ADD_FAILURE() << "the password prompt took no key";
            return std::nullopt;
        }
        form = focusedWindow(x, program, QStringLiteral("Edition of "),
                             std::max(kStartMs, testing::programTimeBoundMs(3000)));
    }
    if (!form) {
        // What showed instead, for the failure's message.
        QStringList shown;
        for (const XClient::Window& window : x.windowsOf(program.pid())) {
            shown << QStringLiteral("\"%1\"%2")
                         .arg(window.title,
                              x.inputFocus() == window.id ? QStringLiteral(" (focus)") : QString());
        }
        ADD_FAILURE() << "the port form did not take the focus; the program's windows: "
                      << shown.join(QStringLiteral(", ")).toStdString();
    }
    return form;
}

// Attaches strace to `pid` and its threads, giving `signal` at the `when`-th of `calls` (0: no
// signal, the calls traced only); the trace goes to `log`. With `files`, only kReadCalls that
// reach those files are traced and counted; else kAllCalls. Gives once it is attached.
struct Tracer {
    QProcess process;

    bool attach(pid_t pid, const QString& calls, int signal, int when, const QString& log,
                const QStringList& files = {}) {
        QStringList arguments{
            QStringLiteral("-f"),
            QStringLiteral("-qq"),
            QStringLiteral("-o"),
            log,
            QStringLiteral("-e"),
            QStringLiteral("trace=") + (files.isEmpty() ? kAllCalls : kReadCalls)};
        for (const QString& file : files) {
            arguments << QStringLiteral("-P") << file;
        }
        if (signal != 0) {
            arguments
                << QStringLiteral("-e")
                << QStringLiteral("inject=%1:signal=%2:when=%3").arg(calls).arg(signal).arg(when);
        }
        arguments << QStringLiteral("-p") << QString::number(pid);
        process.start(QStringLiteral("strace"), arguments);
        if (!process.waitForStarted(kStartMs)) {
            return false;
        }
        return QTest::qWaitFor(
                   [&] {
                       return testing::processStatusField(pid, "TracerPid:").toInt() != 0 ||
                              process.state() == QProcess::NotRunning;
                   },
                   kStartMs) &&
               process.state() == QProcess::Running;
    }
    ~Tracer() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(kStartMs);
        }
    }
};

// How the two files of the save stand against their bytes before it.
enum class Files { Old, New, Mixed };

Files filesSince(const std::map<QString, QByteArray>& before, const QString& portsFolder) {
    const std::map<QString, QByteArray> now = testing::folderSnapshot(portsFolder);
    const auto changed = [&](const QString& name) {
        const auto was = before.find(name);
        const auto is = now.find(name);
        return was == before.end() || is == now.end() || was->second != is->second;
    };
    const bool database = changed(kDatabase);
    const bool list = changed(kList);
    return database == list ? (database ? Files::New : Files::Old) : Files::Mixed;
}

const char* filesName(Files files) {
    switch (files) {
    case Files::Old:
        return "both old";
    case Files::New:
        return "both new";
    case Files::Mixed:
        return "one new, one old";
    }
    return "?";
}

// The stations of the list whose files do not load them (their names).
QStringList unloadable(const QString& portsFolder) {
    QStringList names;
    auto list = LoadPortList(portsFolder);
    if (!list) {
        return {QStringLiteral("(the list: %1)").arg(QString::fromStdString(list.detail()))};
    }
    for (int i = 1; i <= list->list.count(); ++i) {
        const PortListEntry& entry = list->list.at(i);
        if (!LoadActivePort(portsFolder, entry)) {
            names << QString::fromStdString(entry.name).trimmed();
        }
    }
    return names;
}

// One run: the program started, the form opened, strace attached, the copy saved; then, the
// program ended, a second start and end on the same folder.
struct SaveRun {
    int signal = 0; // 0: no signal, the save's calls counted
    QString calls;
    int when = 0;
    bool reads = false; // the calls are the save's reads of the two files (kReadCalls)
};

struct RunResult {
    bool driven = false;
    std::optional<int> status;
    Files files = Files::Old;
    Files afterNextStart = Files::Old;
    bool journalAtEnd = false;
    bool journalAfterNextStart = false;
    QStringList unloadableAfter;
    // The calls traced, by name, in their order.
    std::map<std::string, int> tracedCalls;
    QByteArray trace;
    // A message box showed as the program ended.
    bool boxAtEnd = false;
    // The signal was not given during the run (its call was not made).
    bool missed = false;
    QString skip;
};

RunResult runOnce(XClient& x, const SaveRun& run) {
    RunResult result;
    Folders folders;
    if (!folders.ready || !setPassword(folders)) {
        ADD_FAILURE() << "the data folder could not be made";
        return result;
    }
    const QString ports = DataPaths::under(folders.data).portsFolder;
    const std::map<QString, QByteArray> before = testing::folderSnapshot(ports);
    const QString log = folders.top.filePath(QStringLiteral("strace.log"));
    QByteArray savedTrace;
    {
        StartedProgram program(testing::traced(folders.start()));
        const std::optional<XClient::Window> main = startedMainWindow(x, program);
        if (!main) {
            ADD_FAILURE() << "the main window did not show";
            return result;
        }
        const std::optional<XClient::Window> form = openPortForm(x, program, *main);
        if (!form) {
            ADD_FAILURE() << "the port form did not show";
            return result;
        }
        Tracer tracer;
        const QStringList files = run.reads ? QStringList{ports + QLatin1Char('/') + kDatabase,
                                                          ports + QLatin1Char('/') + kList}
                                            : QStringList{};
        if (!tracer.attach(program.pid(), run.calls, run.signal, run.when, log, files)) {
            result.skip = QStringLiteral("strace could not attach to the program: ") +
                          QString::fromLocal8Bit(tracer.process.readAllStandardError());
            return result;
        }
        // Save as a copy, then the question's default answer (OK).
        if (!x.typeKey(form->id, 's', true) || !focusedOther(x, program, {main->id, form->id}) ||
            !xdotool({QStringLiteral("key"), QStringLiteral("Return")})) {
            ADD_FAILURE() << "the save's question did not show";
            return result;
        }
        result.driven = true;
        // The save ends its form (or the program).
        const bool formClosed = QTest::qWaitFor(
            [&] {
                program.errors();
                const std::vector<XClient::Window> windows = x.windowsOf(program.pid());
                return program.ended().has_value() ||
                       std::none_of(windows.begin(), windows.end(),
                                    [&](const XClient::Window& w) { return w.id == form->id; });
            },
            kStartMs);
        if (run.signal == 0) {
            EXPECT_TRUE(formClosed) << "the port form stayed after the save";
            // The save's calls: those traced until its form closed.
            QFile trace(log);
            if (trace.open(QIODevice::ReadOnly)) {
                savedTrace = trace.readAll();
            }
            ::kill(program.pid(), SIGTERM);
        }
        // A message the end shows (a refused save) is answered with Return.
        const auto answer = [](const XClient::Window&) {
            xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        };
        testing::EndMet met = testing::waitForEndMeetingBox(x, program, answer);
        if (!met.ended && run.signal != 0) {
            // The signal never came: the call was not made by the traced count.
            result.missed = true;
            ::kill(program.pid(), SIGTERM);
            met = testing::waitForEndMeetingBox(x, program, answer);
        }
        result.boxAtEnd = met.box.has_value();
        result.status = program.ended();
        tracer.process.waitForFinished(kStartMs);
    }
    result.files = filesSince(before, ports);
    result.journalAtEnd = QFile::exists(changeJournalPath(ports));
    QFile trace(log);
    if (savedTrace.isEmpty() && trace.open(QIODevice::ReadOnly)) {
        savedTrace = trace.readAll();
    }
    result.trace = savedTrace;
    {
        for (const QByteArray& line : savedTrace.split('\n')) {
            const QByteArray call = line.mid(line.indexOf(' ') + 1).trimmed();
            const QByteArray name = call.left(call.indexOf('('));
            if (!name.isEmpty() &&
                (run.reads ? kReadCalls : kAllCalls).split(QLatin1Char(',')).contains(name)) {
                ++result.tracedCalls[name.toStdString()];
            }
        }
    }
    // The next start: a journal left is the start's to complete.
    {
        StartedProgram next(folders.start());
        if (!startedMainWindow(x, next) || !testing::endAsAsked(next, testing::kEndWaitMs)) {
            ADD_FAILURE() << "the next start did not show its main window or end with 0";
        }
    }
    result.afterNextStart = filesSince(before, ports);
    result.journalAfterNextStart = QFile::exists(changeJournalPath(ports));
    result.unloadableAfter = unloadable(ports);
    return result;
}

const char* signalName(int signal) {
    return signal == SIGTERM  ? "SIGTERM"
           : signal == SIGINT ? "SIGINT"
           : signal == SIGHUP ? "SIGHUP"
                              : "SIGKILL";
}

// One call of the save (by its name and its number among the calls of that name, as strace counts
// them) and the signals given there.
struct CallSignals {
    QString name;
    int when = 0;
    std::vector<int> given;
};

// The runs of `calls`: each call with each of its signals. Under the sanitizers, where a run of
// two starts takes from half a minute to three on a loaded machine, four or five calls spread over
// the save (the first and the last always), the k-th of them with the k-th of its signals in turn
// (the four renames chosen meet the four signals); the whole domain there when it is asked for.
std::vector<SaveRun> runsOf(const std::vector<CallSignals>& calls, bool reads) {
    std::vector<SaveRun> runs;
    const bool whole = !testing::kUnderSanitizers || testing::wholeSweepsAsked();
    const int count = static_cast<int>(calls.size());
    const int stride = std::max(1, (count + 3) / 4);
    int chosen = 0;
    for (int i = 0; i < count; ++i) {
        const CallSignals& call = calls[static_cast<std::size_t>(i)];
        if (whole) {
            for (const int signal : call.given) {
                runs.push_back({signal, call.name, call.when, reads});
            }
        } else if (i % stride == 0 || i == count - 1) {
            const std::size_t turn = static_cast<std::size_t>(chosen++) % call.given.size();
            runs.push_back({call.given[turn], call.name, call.when, reads});
        }
    }
    return runs;
}

TEST(SaveSignalTest, ACopySavedUnderEachSignalAtEachCallOfItsSaveEndsWholeOrNotAtAll) {
    XClient x;
    if (const QString why = whyNoDisplay(x); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        GTEST_SKIP() << "strace or xdotool is not installed";
    }
    // The save's calls, counted on a save without a signal (which saves both files).
    const RunResult counted = runOnce(x, SaveRun{0, kAllCalls, 0});
    if (!counted.skip.isEmpty()) {
        GTEST_SKIP() << counted.skip.toStdString();
    }
    ASSERT_TRUE(counted.driven);
    ASSERT_EQ(counted.status, std::optional<int>(0));
    ASSERT_EQ(counted.files, Files::New) << filesName(counted.files);
    std::cout << "the save's calls:\n" << counted.trace.toStdString() << std::endl;
    // The four signals at each rename of the save; SIGTERM at each of its other calls with
    // ZEPHRUNE_SIGNAL_SWEEP set.
    std::vector<CallSignals> calls;
    const bool sweep = std::getenv("ZEPHRUNE_SIGNAL_SWEEP") != nullptr;
    for (const auto& [name, count] : counted.tracedCalls) {
        const bool rename = QString::fromStdString(name).startsWith(QStringLiteral("rename"));
        for (int when = 1; when <= count; ++when) {
            if (rename) {
                calls.push_back(
                    {QString::fromStdString(name), when, {SIGTERM, SIGINT, SIGHUP, SIGKILL}});
            } else if (sweep) {
                calls.push_back({QString::fromStdString(name), when, {SIGTERM}});
            }
        }
    }
    const std::vector<SaveRun> runs = runsOf(calls, false);
    ASSERT_FALSE(runs.empty()) << "the save made no rename";
    int whole = 0;
    int missed = 0;
    for (const SaveRun& run : runs) {
        SCOPED_TRACE(std::string(signalName(run.signal)) + " at call " + std::to_string(run.when) +
                     " of " + run.calls.toStdString());
        const RunResult result = runOnce(x, run);
        ASSERT_TRUE(result.driven);
        // A request ends the program with 0; SIGKILL ends it at once.
        EXPECT_EQ(result.status, std::optional<int>(run.signal == SIGKILL ? -SIGKILL : 0));
        // A save that an asked end left undone says so: the person pressed Save and saw no refusal.
        if (run.signal != SIGKILL && result.files == Files::Old && !result.journalAtEnd) {
            EXPECT_TRUE(result.boxAtEnd) << "the copy was not saved, and nothing said so";
        }
        // Without a journal the files stand as the end left them; a journal left is completed or
        // undone whole by the next start.
        if (!result.journalAtEnd) {
            EXPECT_EQ(result.afterNextStart, result.files)
                << "the files after the end: " << filesName(result.files)
                << "; after the next start: " << filesName(result.afterNextStart);
        }
        EXPECT_NE(result.afterNextStart, Files::Mixed)
            << "one file new, the other old, after the next start";
        EXPECT_FALSE(result.journalAfterNextStart);
        EXPECT_TRUE(result.unloadableAfter.isEmpty())
            << result.unloadableAfter.join(QStringLiteral(", ")).toStdString();
        std::cout << signalName(run.signal) << " at " << run.calls.toStdString() << " #" << run.when
                  << ": status " << result.status.value_or(-999) << ", " << filesName(result.files)
                  << (result.journalAtEnd ? " and a journal" : "") << " at the end, "
                  << filesName(result.afterNextStart) << " after the next start"
                  << (result.boxAtEnd ? ", a message shown at the end" : "")
                  << (result.missed ? ", the signal never given" : "") << std::endl;
        missed += result.missed ? 1 : 0;
        whole += result.afterNextStart != Files::Mixed && !result.journalAfterNextStart ? 1 : 0;
    }
    std::cout << whole << " of " << runs.size() << " runs ended whole; in " << missed
              << " the signal was never given" << std::endl;
    EXPECT_LT(missed, static_cast<int>(runs.size()));
}

// The end asked once the person has answered the question with OK, while the save still reads the
// two files (before it writes anything): the save was confirmed before the end was asked, so it is
// made whole, and the program then ends with 0. SIGKILL at the same reads: the next start finds
// both files old or both new.
TEST(SaveSignalTest, ACopyConfirmedBeforeTheEndIsAskedIsMadeWholeWhenTheEndComesAtItsReads) {
    XClient x;
    if (const QString why = whyNoDisplay(x); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        GTEST_SKIP() << "strace or xdotool is not installed";
    }
    // The save's reads of the two files, counted on a save without a signal.
    const RunResult counted = runOnce(x, SaveRun{0, kReadCalls, 0, true});
    if (!counted.skip.isEmpty()) {
        GTEST_SKIP() << counted.skip.toStdString();
    }
    ASSERT_TRUE(counted.driven);
    ASSERT_EQ(counted.status, std::optional<int>(0));
    ASSERT_EQ(counted.files, Files::New) << filesName(counted.files);
    std::cout << "the save's reads:\n" << counted.trace.toStdString() << std::endl;
    // Every request and SIGKILL at each opening of the files; at their reads SIGTERM and SIGKILL
    // (every request with ZEPHRUNE_SIGNAL_SWEEP set).
    std::vector<CallSignals> calls;
    const bool sweep = std::getenv("ZEPHRUNE_SIGNAL_SWEEP") != nullptr;
    for (const auto& [name, count] : counted.tracedCalls) {
        const bool opening = name == "openat";
        for (int when = 1; when <= count; ++when) {
            if (opening || sweep) {
                calls.push_back(
                    {QString::fromStdString(name), when, {SIGTERM, SIGINT, SIGHUP, SIGKILL}});
            } else {
                calls.push_back({QString::fromStdString(name), when, {SIGTERM, SIGKILL}});
            }
        }
    }
    const std::vector<SaveRun> runs = runsOf(calls, true);
    ASSERT_FALSE(runs.empty()) << "the save read neither file";
    int made = 0;
    int missed = 0;
    for (const SaveRun& run : runs) {
        SCOPED_TRACE(std::string(signalName(run.signal)) + " at read call " +
                     std::to_string(run.when) + " of " + run.calls.toStdString());
        const RunResult result = runOnce(x, run);
        ASSERT_TRUE(result.driven);
        EXPECT_EQ(result.status, std::optional<int>(run.signal == SIGKILL ? -SIGKILL : 0));
        if (run.signal != SIGKILL && !result.missed) {
            // Confirmed before the end was asked: made whole, and no journal left.
            EXPECT_EQ(result.files, Files::New)
                << "the copy confirmed before the end was asked is " << filesName(result.files);
            EXPECT_FALSE(result.journalAtEnd);
        }
        EXPECT_NE(result.afterNextStart, Files::Mixed)
            << "one file new, the other old, after the next start";
        EXPECT_FALSE(result.journalAfterNextStart);
        EXPECT_TRUE(result.unloadableAfter.isEmpty())
            << result.unloadableAfter.join(QStringLiteral(", ")).toStdString();
        std::cout << signalName(run.signal) << " at " << run.calls.toStdString() << " #" << run.when
                  << ": status " << result.status.value_or(-999) << ", " << filesName(result.files)
                  << (result.journalAtEnd ? " and a journal" : "") << " at the end, "
                  << filesName(result.afterNextStart) << " after the next start"
                  << (result.boxAtEnd ? ", a message shown at the end" : "")
                  << (result.missed ? ", the signal never given" : "") << std::endl;
        missed += result.missed ? 1 : 0;
        made += result.files == Files::New ? 1 : 0;
    }
    std::cout << made << " of " << runs.size() << " runs made the copy; in " << missed
              << " the signal was never given" << std::endl;
    EXPECT_LT(missed, static_cast<int>(runs.size()));
}

} // namespace save_signal_test
} // namespace
} // namespace zephrune
