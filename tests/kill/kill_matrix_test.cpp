// The kill matrix: each operation that writes the user's files runs in a real child process (this
// executable, started again with the test `KillChild.Run`), which is ended by SIGKILL at chosen
// points and at random moments; then the next start is made as the program makes it, and the
// state is checked: old or new, nothing orphaned, nothing lost, no intermediate file under a final
// name. The chosen points run in the normal suite; the random kills run
// ZEPHRUNE_RANDOM_KILLS times per operation (2 unless set; the closing runs set 40 and more).
//
//   operation             what the child does
//   tables                writes three months of tide-table pictures (the picture window), the
//                         first over the same month written by an earlier run
//   atlas-new             the new-atlas command, from the wizard's work to its clean-up
//   atlas-edit            an atlas edited under a new name
//   atlas-set-aside       the edit over a work folder holding files of the user's (an unreadable
//                         record, files of the names the wizard gives), which it first sets aside
//   atlas-import          an atlas imported from another root
//   atlas-delete          an atlas deleted (its folder and its record)
//   atlas-convert         an old atlas of bitmap charts converted to JPEG charts (a folder of
//                         its own prepared, then put in the atlas's place)
//   sample                the first start's fill of a data folder with the sample atlas root
//   port-rename           a port of the user's own database renamed (an edit saved)
//   port-delete           a port of the user's own database deleted
//   recording             the automatic recording, one observation every 30 minutes of a clock
//   export                the port directory exported over an older export, into a folder that
//                         holds files of the user's
//   print-settings        the print settings (a record and its printer's side file) replaced
//   print-empty           the print settings emptied (the record and its printer's side file)
//   preferences           the preferences saved (one file, read and replaced)
//   sounder-settings      the echo sounder's settings (a record and its device's side file)
//                         replaced
//
// The requests to end: the child handles SIGTERM, SIGINT and SIGHUP as the program does, and
// strace delivers the signal as the child enters the N-th call of one of the system calls that
// change files (renames, writes, syncs, removals), for every N the step makes
// (ZEPHRUNE_SIGNAL_SWEEP set: every signal at every call; else a sample: SIGTERM at every call but
// the writes, of which every third, and the other requests at the renames). The step goes on whole;
// what the next start finds is all old or all new, and what the step told is true. SIGKILL at the
// same calls: the next start finds all old or all new, and nothing left over. Where a child reads
// the files its step changes within that step only (the echo sounder's settings), the requests
// and SIGKILL are given at each of those reads too (openat, read: SIGTERM and SIGKILL at each in
// the sample): a request there leaves the settings new and told so. So are the print settings'
// write and their emptying, which read both files within their step, and the preferences' save,
// which reads its record within its step, and the export, which reads the port files it copies
// within its step.
#include "kill_matrix.h"
#include "kill_operations.h"

#include "data/app_state.h"
#include "data/atlas_kill_fixture.h"
#include "data/atlas_names.h"
#include "data/atlas_wizard_work.h"
#include "data/change_journal.h"
#include "data/colour_scheme.h"
#include "data/data_folder.h"
#include "data/observation_file.h"
#include "data/own_port.h"
#include "data/port_database.h"
#include "data/port_directory.h"
#include "data/port_save.h"
#include "data/preferences.h"
#include "data/save_file.h"
#include "data/sounder_settings.h"
#include "data/tide_table_files.h"
#include "engine/calendar.h"
#include "observations/recording_controller.h"
#include "platform/clock.h"
#include "platform/depth_source.h"
#include "support/kill_child.h"
#include "support/test_days.h"
#include "support/test_ports.h"
#include "tables/annual_print_state.h"
#include "tables/conversion_window.h"
#include "tables/table_picture_window.h"
#include "ui/scripted_services.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zephrune {
namespace {

using kill_operations::ChildRun;
using kill_operations::makeOperation;
using kill_operations::Operation;
using kill_operations::Tree;

// ---- The parent --------------------------------------------------------------------------------

// How a child is started: alone, or under a tracer's command line (`tracer`, the executable first)
// with the program's handlers of the requests to end installed (`handleRequests`).
struct ChildStart {
    std::vector<std::string> tracer;
    bool handleRequests = false;
};

// Starts the child for `operation` on `top`, stopped at `chosenPoint` (empty: none); with a
// `killAfter` of zero or more, the parent kills it that many seconds after the operation started.
ChildRun runChild(const std::string& operation, const QString& top, const std::string& chosenPoint,
                  double killAfter = -1.0, const ChildStart& how = {}) {
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
        ADD_FAILURE() << "no path of the test executable";
        return {};
    }
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        ::setenv(kOperationVariable, operation.c_str(), 1);
        ::setenv(kFolderVariable, top.toLocal8Bit().constData(), 1);
        ::setenv(kPointVariable, chosenPoint.c_str(), 1);
        ::setenv(kReportVariable, std::to_string(pipeFds[1]).c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // The child's own test output is not the parent's.
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        if (how.handleRequests) {
            ::setenv(kSignalsVariable, "1", 1);
        }
        std::vector<const char*> args;
        for (const std::string& arg : how.tracer) {
            args.push_back(arg.c_str());
        }
        args.push_back(self);
        args.push_back("--gtest_filter=KillChild.Run");
        args.push_back(nullptr);
        ::execv(args.front(), const_cast<char* const*>(args.data()));
        _exit(3);
    }
    ::close(pipeFds[1]);
    ChildRun run;
    using Clock = std::chrono::steady_clock;
    Clock::time_point started{};
    bool startedSeen = false;
    bool killSent = false;
    double endedAfter = -1.0;
    for (;;) {
        int timeout = -1;
        if (startedSeen && killAfter >= 0.0 && !killSent) {
            const double left =
                killAfter - std::chrono::duration<double>(Clock::now() - started).count();
            if (left <= 0.0) {
                ::kill(child, SIGKILL);
                killSent = true;
                continue;
            }
            timeout = std::max(0, static_cast<int>(left * 1000.0));
            if (timeout == 0) {
                // Below a millisecond: the kill comes as near as the clock allows.
                std::this_thread::sleep_for(std::chrono::duration<double>(left));
                continue;
            }
        }
        pollfd poller{pipeFds[0], POLLIN, 0};
        if (::poll(&poller, 1, timeout) == 0) {
            continue; // the kill is due
        }
        char byte = 0;
        if (::read(pipeFds[0], &byte, 1) != 1) {
            break; // the child is gone
        }
        if (byte == 'S') {
            started = Clock::now();
            startedSeen = true;
        } else if (byte == 'R') {
            ++run.recorded;
        } else if (byte == 'O' || byte == 'F') {
            run.told = byte;
        } else if (byte == 'E' && startedSeen) {
            endedAfter = std::chrono::duration<double>(Clock::now() - started).count();
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    run.seconds = endedAfter >= 0.0 ? endedAfter
                  : startedSeen     ? std::chrono::duration<double>(Clock::now() - started).count()
                                    : 0.0;
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    run.started = startedSeen;
    // A request delivered before the child's handlers were installed ends it, as it ends a
    // program still starting: before its operation began.
    const bool endedStarting = how.handleRequests && !startedSeen && WIFSIGNALED(status);
    if (!run.killed && !endedStarting) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << operation << " child ended with status " << status;
    }
    return run;
}

// The chosen points of each operation.
std::vector<std::string> chosenPoints(const std::string& operation) {
    if (operation == "tables") {
        return {"convert 1",   "copied 1",  "converted 1", "convert 2",  "copied 2",
                "converted 2", "convert 3", "copied 3",    "converted 3"};
    }
    if (operation == "recording") {
        std::vector<std::string> points;
        for (const int k : {1, 2, 57}) {
            for (const char* stage : {"before", "written", "flushed", "synced"}) {
                points.push_back(std::string(stage) + " " + std::to_string(k));
            }
        }
        return points;
    }
    if (operation == "sample") {
        // Five charts and two catalogues.
        std::vector<std::string> points = {"staged", "moved"};
        for (int k = 1; k <= 7; ++k) {
            points.push_back("staged " + std::to_string(k));
        }
        return points;
    }
    if (operation == "port-rename" || operation == "port-delete") {
        // The rename writes the main ports' file, the list and the attached port's file; the
        // deletion the main ports' file, the attached port's file and the list.
        std::vector<std::string> points;
        for (int k = 1; k <= 3; ++k) {
            points.push_back("inside " + std::to_string(k));
            points.push_back("renaming " + std::to_string(k));
            points.push_back("replaced " + std::to_string(k));
        }
        return points;
    }
    if (operation == "preferences") {
        return {"inside 1", "renaming 1", "replaced 1"};
    }
    if (operation == "print-settings" || operation == "print-empty" ||
        operation == "sounder-settings") {
        // The record, then the side file.
        std::vector<std::string> points;
        for (int k = 1; k <= 2; ++k) {
            for (const char* stage : {"inside ", "renaming ", "replaced "}) {
                points.push_back(stage + std::to_string(k));
            }
        }
        return points;
    }
    if (operation == "export") {
        // Eleven writes: the check file, the ten files of the set (the list last). Each of them
        // stopped before its rename; the first and last stopped half written and after their
        // rename; the seventh failing and the files put back stopped before their renames.
        std::vector<std::string> points;
        for (int k = 1; k <= kPortDirectoryFileCount + 1; ++k) {
            points.push_back("renaming " + std::to_string(k));
        }
        for (const int k : {1, kPortDirectoryFileCount + 1}) {
            points.push_back("inside " + std::to_string(k));
            points.push_back("replaced " + std::to_string(k));
        }
        for (int k = 1; k < kFailedWrite; ++k) {
            points.push_back("put back " + std::to_string(k));
        }
        return points;
    }
    if (operation == "atlas-convert") {
        std::vector<std::string> points;
        for (const char* stage : {"converting ", "converted "}) {
            for (int k = 1; k <= kOldAtlasBitmaps; ++k) {
                points.push_back(stage + std::to_string(k));
            }
        }
        points.push_back("publishing");
        for (const auto& [step, file] :
             std::vector<std::pair<ChangeStep, int>>{{ChangeStep::JournalOpened, -1},
                                                     {ChangeStep::FoldersBuilt, -1},
                                                     {ChangeStep::JournalCommitted, -1},
                                                     {ChangeStep::FolderMoved, 0},
                                                     {ChangeStep::FolderMoved, 1},
                                                     {ChangeStep::StagedFilesRemoved, -1},
                                                     {ChangeStep::FoldersRemoved, -1},
                                                     {ChangeStep::JournalClosed, -1}}) {
            points.push_back(std::to_string(static_cast<int>(step)) + " " + std::to_string(file));
        }
        return points;
    }
    if (operation == "atlas-delete") {
        std::vector<std::string> points;
        for (const ChangeStep step :
             {ChangeStep::JournalOpened, ChangeStep::FileStaged, ChangeStep::JournalCommitted,
              ChangeStep::FolderMoved, ChangeStep::FileReplaced, ChangeStep::StagedFilesRemoved,
              ChangeStep::FoldersRemoved, ChangeStep::JournalClosed}) {
            const bool indexed = step == ChangeStep::FileStaged ||
                                 step == ChangeStep::FolderMoved ||
                                 step == ChangeStep::FileReplaced;
            points.push_back(std::to_string(static_cast<int>(step)) + (indexed ? " 0" : " -1"));
        }
        return points;
    }
    // The pictures copied into the atlas: 4 new, 2 kept by the edit, 3 imported.
    const bool setAside = operation == "atlas-set-aside";
    const bool edit = operation == "atlas-edit" || setAside;
    std::vector<std::string> points;
    const auto workPoint = [&points](AtlasWorkStep step, int index) {
        points.push_back("work " + std::to_string(static_cast<int>(step)) + " " +
                         std::to_string(index));
    };
    if (setAside) {
        // Each of the user's four files set aside: the record, the two work files, the chart.
        for (int index = 0; index < 4; ++index) {
            workPoint(AtlasWorkStep::FileSetAside, index);
        }
    }
    points.push_back("copy 1");
    points.push_back(edit ? "copy 2" : "copy 3");
    if (edit) {
        // The start of the edit's work: its record, the two charts of "alpha" copied and renamed,
        // the chart work file listed, then written.
        for (const auto& [step, index] :
             std::vector<std::pair<AtlasWorkStep, int>>{{AtlasWorkStep::CopiesListed, -1},
                                                        {AtlasWorkStep::PictureCopied, 0},
                                                        {AtlasWorkStep::PictureCopied, 1},
                                                        {AtlasWorkStep::RenamesListed, -1},
                                                        {AtlasWorkStep::PictureRenamed, 0},
                                                        {AtlasWorkStep::PictureRenamed, 1},
                                                        {AtlasWorkStep::WorkFileListed, -1},
                                                        {AtlasWorkStep::ChartsWritten, -1}}) {
            workPoint(step, index);
        }
    } else if (operation == "atlas-new") {
        // The chart work file listed in the record, before it bears its name.
        workPoint(AtlasWorkStep::WorkFileListed, -1);
    }
    for (const ChangeStep step :
         {ChangeStep::JournalOpened, ChangeStep::FoldersBuilt, ChangeStep::FileStaged,
          ChangeStep::JournalCommitted, ChangeStep::FolderMoved, ChangeStep::FileReplaced,
          ChangeStep::StagedFilesRemoved, ChangeStep::FoldersRemoved, ChangeStep::JournalClosed}) {
        if (step == ChangeStep::FoldersRemoved && !edit) {
            continue; // only an edit puts a folder aside, to drop it at the end
        }
        const bool indexed = step == ChangeStep::FileStaged || step == ChangeStep::FolderMoved ||
                             step == ChangeStep::FileReplaced;
        points.push_back(std::to_string(static_cast<int>(step)) + (indexed ? " 0" : " -1"));
        if (step == ChangeStep::FolderMoved && edit) {
            points.push_back(std::to_string(static_cast<int>(step)) + " 1");
        }
    }
    return points;
}

// One row of the matrix: operation, kill points, states after the next start, count.
struct Row {
    std::string operation;
    std::string points;
    std::map<std::string, int> states;
    int kills = 0;
    int problems = 0;
};

std::string text(const Row& row) {
    std::ostringstream out;
    out << row.operation << " | " << row.points << " | ";
    bool first = true;
    for (const auto& [state, count] : row.states) {
        out << (first ? "" : ", ") << state << " " << count;
        first = false;
    }
    out << " | " << row.kills << " kills, " << row.problems << " problems";
    return out.str();
}

const char* const kOperations[] = {
    "tables",          "atlas-new",    "atlas-edit",       "atlas-import",
    "atlas-set-aside", "atlas-delete", "atlas-convert",    "sample",
    "port-rename",     "port-delete",  "recording",        "export",
    "print-settings",  "print-empty",  "sounder-settings", "preferences"};

class KillMatrix : public ::testing::TestWithParam<const char*> {};

// The operation `name` made in `top`, run whole once to take its new state; null (a failure told)
// when that run did not end as it should.
std::unique_ptr<Operation> madeAndRunWhole(const char* name, const QString& top) {
    std::unique_ptr<Operation> operation = makeOperation(name, top);
    operation->make();
    const ChildRun full = runChild(operation->name(), top, {});
    if (full.killed) {
        ADD_FAILURE() << name << ": the whole run was killed";
        return nullptr;
    }
    operation->takeNewState();
    return operation;
}

// Each chosen point: the child stops there, and the next start finds a sound state.
TEST_P(KillMatrix, ChosenPoints) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::unique_ptr<Operation> operation = madeAndRunWhole(GetParam(), dir.path());
    ASSERT_NE(operation, nullptr);
    Row row{operation->name(), "chosen", {}, 0, 0};
    for (const std::string& point : chosenPoints(operation->name())) {
        operation->reset();
        const ChildRun run = runChild(operation->name(), dir.path(), point);
        EXPECT_TRUE(run.killed) << point;
        std::string state;
        const std::vector<std::string> problems = operation->restartAndCheck(run, state);
        EXPECT_EQ(problems, std::vector<std::string>{}) << "killed at " << point;
        ++row.kills;
        ++row.states[state];
        row.problems += problems.empty() ? 0 : 1;
    }
    std::cout << text(row) << '\n';
}

// Random moments: the child is killed a random time after the operation started, up to nearly the
// time a whole run takes, until ZEPHRUNE_RANDOM_KILLS children were killed.
TEST_P(KillMatrix, RandomMoments) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::unique_ptr<Operation> operation = makeOperation(GetParam(), dir.path());
    operation->make();
    const ChildRun full = runChild(operation->name(), dir.path(), {});
    ASSERT_FALSE(full.killed);
    operation->takeNewState();
    const char* wanted = std::getenv("ZEPHRUNE_RANDOM_KILLS");
    const int kills = wanted != nullptr ? std::max(1, std::atoi(wanted)) : 2;
    const char* seedText = std::getenv("ZEPHRUNE_RANDOM_SEED");
    const unsigned seed =
        seedText != nullptr ? static_cast<unsigned>(std::atoll(seedText)) : std::random_device{}();
    std::mt19937 random(seed);
    // Up to the time the whole operation took, less a little: a kill must come before its end.
    // A run that ends before its kill shows the machine is faster now: the later moments are drawn
    // below that one.
    double latest = 0.95 * full.seconds;
    Row row{operation->name(), "random (seed " + std::to_string(seed) + ")", {}, 0, 0};
    // Runs until `kills` children were killed, at most eight times as many runs.
    for (int k = 0; row.kills < kills && k < 8 * kills; ++k) {
        operation->reset();
        const double after = std::uniform_real_distribution<double>(0.0, latest)(random);
        const ChildRun run = runChild(operation->name(), dir.path(), {}, after);
        std::string state;
        const std::vector<std::string> problems = operation->restartAndCheck(run, state);
        EXPECT_EQ(problems, std::vector<std::string>{})
            << "killed " << after << " s after the start (seed " << seed << ")";
        row.kills += run.killed ? 1 : 0;
        if (!run.killed) {
            latest = std::min(latest, 0.9 * std::min(after, run.seconds));
        }
        ++row.states[run.killed ? state : state + " (ran to its end)"];
        row.problems += problems.empty() ? 0 : 1;
    }
    EXPECT_EQ(row.kills, kills);
    std::cout << text(row) << '\n';
}

// The system calls through which a step changes files, at whose entry a request is delivered.
const char* const kChangingCalls[] = {"rename", "renameat",  "renameat2", "write",
                                      "fsync",  "fdatasync", "unlink",    "unlinkat"};

// A request to end as strace delivers it: one signal, or two (the same at two calls in a row).
// SIGKILL, at the same instants, is the end nobody can handle: what the next start finds is all
// old or all new all the same.
struct Request {
    const char* signal;
    bool twice;
    bool kill = false;
};
const Request kRequests[] = {{"SIGTERM", false},
                             {"SIGINT", false},
                             {"SIGHUP", false},
                             {"SIGTERM", true},
                             {"SIGKILL", false, true}};

// The calls through which a step reads the files it changes.
const char* const kReadingCalls[] = {"openat", "read", "pread64"};

// The files whose reads the requests are also given at (strace's -P: those calls only): the files
// the operation changes, when its child reads them only within its step, so that a request there
// finds the step begun. None: the operation's reads are not swept.
QStringList readFilesOf(const std::string& operation, const QString& top) {
    if (operation == "sounder-settings") {
        const SounderSettingsPaths paths = SounderSettingsPaths::in(dataFolder(top));
        return {paths.record, paths.device};
    }
    if (operation == "preferences") {
        return {preferencesPath(DataPaths::under(dataFolder(top)))};
    }
    if (operation == "export") {
        QStringList files;
        for (const QString& name : portDirectoryFileNames()) {
            files << portsFolder(top) + QLatin1Char('/') + name;
        }
        return files;
    }
    if (operation == "print-settings" || operation == "print-empty") {
        const PrintSettingsPaths paths = PrintSettingsPaths::in(dataFolder(top));
        return {paths.record, paths.printer};
    }
    return {};
}

// Whether the requests are given at the step's reads only: the export, whose eleven writes make
// a sweep of every call too long for the suite (its journalled change is the one the settings'
// operations sweep; its kills are the chosen points).
bool readsOnly(const std::string& operation) {
    return operation == "export";
}

// The strace arguments that trace `calls`, those reaching `files` only when some are given.
std::vector<std::string> traceArguments(const std::vector<const char*>& calls,
                                        const QStringList& files) {
    std::string set = "trace=";
    for (const char* call : calls) {
        set += std::string(call) + (call == calls.back() ? "" : ",");
    }
    std::vector<std::string> arguments{"-e", set};
    for (const QString& file : files) {
        arguments.push_back("-P");
        arguments.push_back(file.toStdString());
    }
    return arguments;
}

// How many times the child's run (every thread of it) enters each of `calls` (reaching `files`
// only, when some are given); empty when strace cannot trace it here (no strace, or tracing not
// allowed).
std::map<std::string, int> callCounts(Operation& operation, const QString& top,
                                      const QString& strace, const std::vector<const char*>& calls,
                                      const QStringList& files, std::string& why) {
    const QString log = top + QStringLiteral("/calls.log");
    operation.reset();
    std::vector<std::string> tracer{strace.toStdString(), "-f", "-qq", "-o", log.toStdString()};
    for (const std::string& argument : traceArguments(calls, files)) {
        tracer.push_back(argument);
    }
    const ChildRun run = runChild(operation.name(), top, {}, -1.0, {tracer, true});
    std::map<std::string, int> counts;
    QFile file(log);
    if (run.told == 0 || !file.open(QIODevice::ReadOnly)) {
        why = "strace could not trace the child here (ptrace not allowed?)";
        return {};
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.contains("resumed>")) {
            continue;
        }
        for (const char* call : calls) {
            if (line.contains(QByteArray(" ") + call + '(') ||
                line.startsWith(QByteArray(call) + '(')) {
                ++counts[call];
            }
        }
    }
    QFile::remove(log);
    return counts;
}

class EndRequests : public ::testing::TestWithParam<const char*> {};

// Every request to end, at every call of the step that changes a file, and at every read of the
// files it changes where the operation reads them within its step only: the step ends whole.
TEST_P(EndRequests, AtEveryCallOfTheStepLeaveItWholeAndToldTruly) {
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty()) {
        GTEST_SKIP() << "no strace on this system: the requests cannot be delivered at a call";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::unique_ptr<Operation> operation = madeAndRunWhole(GetParam(), dir.path());
    ASSERT_NE(operation, nullptr);
    std::string why;
    const std::vector<const char*> changing(std::begin(kChangingCalls), std::end(kChangingCalls));
    const std::map<std::string, int> counts =
        callCounts(*operation, dir.path(), strace, changing, {}, why);
    if (counts.empty()) {
        GTEST_SKIP() << why;
    }
    const QStringList readFiles = readFilesOf(operation->name(), dir.path());
    const std::vector<const char*> reading(std::begin(kReadingCalls), std::end(kReadingCalls));
    const std::map<std::string, int> reads =
        readFiles.isEmpty() ? std::map<std::string, int>{}
                            : callCounts(*operation, dir.path(), strace, reading, readFiles, why);
    if (!readFiles.isEmpty()) {
        EXPECT_FALSE(reads.empty()) << "the step read none of the files it changes";
    }
    const bool sweep = std::getenv("ZEPHRUNE_SIGNAL_SWEEP") != nullptr;
    Row row{operation->name(), sweep ? "every request at every call" : "sampled", {}, 0, 0};
    std::map<std::string, int> told;
    for (const bool atReads : {false, true}) {
        if (!atReads && readsOnly(operation->name())) {
            continue;
        }
        for (const auto& [call, count] : atReads ? reads : counts) {
            const bool write = call == "write";
            const bool rename = call.rfind("rename", 0) == 0;
            for (int n = 1; n <= count; ++n) {
                for (const Request& request : kRequests) {
                    const bool first = request.signal == kRequests[0].signal && !request.twice;
                    // The sample: at the reads, SIGTERM and SIGKILL at every one.
                    const bool sampled =
                        atReads ? first || request.kill
                                : (first && (!write || n % 3 == 1)) || (rename && !first);
                    if (!sweep && !sampled) {
                        continue;
                    }
                    const std::string when = request.twice
                                                 ? std::to_string(n) + ".." + std::to_string(n + 1)
                                                 : std::to_string(n);
                    const std::string instant = std::string(request.signal) +
                                                (request.twice ? " twice" : "") + " at " + call +
                                                (atReads ? " (a read) " : " ") + std::to_string(n);
                    operation->reset();
                    std::vector<std::string> tracer{strace.toStdString(), "-f", "-qq", "-o",
                                                    "/dev/null"};
                    if (atReads) {
                        for (const std::string& argument : traceArguments(reading, readFiles)) {
                            tracer.push_back(argument);
                        }
                    }
                    tracer.push_back("-e");
                    tracer.push_back("inject=" + call + ":signal=" + request.signal +
                                     ":when=" + when);
                    const ChildRun run =
                        runChild(operation->name(), dir.path(), {}, -1.0, {tracer, true});
                    if (request.kill) {
                        EXPECT_TRUE(run.killed) << instant << ": the child was not killed";
                    } else {
                        EXPECT_TRUE(run.told != 0 || !run.started)
                            << instant << ": the step told nothing";
                    }
                    std::string state;
                    const std::vector<std::string> problems =
                        operation->restartAndCheck(run, state);
                    EXPECT_EQ(problems, std::vector<std::string>{}) << instant;
                    if (atReads && !request.kill) {
                        // Read within its begun step: the step goes on, whole.
                        EXPECT_EQ(run.told, 'O') << instant << ": the step begun was not made";
                        EXPECT_EQ(state, "new") << instant;
                    }
                    ++row.kills;
                    ++row.states[state];
                    ++told[request.kill      ? "killed"
                           : !run.started    ? "ended before the step"
                           : run.told == 'O' ? "told done"
                                             : "told not done"];
                    row.problems += problems.empty() ? 0 : 1;
                }
            }
        }
    }
    std::cout << text(row) << " (requests and SIGKILL at the same calls)";
    for (const auto& [what, count] : told) {
        std::cout << "; " << what << ' ' << count;
    }
    std::cout << '\n';
}

INSTANTIATE_TEST_SUITE_P(Operations, EndRequests,
                         ::testing::Values("port-rename", "port-delete", "atlas-convert",
                                           "print-settings", "print-empty", "sounder-settings",
                                           "preferences", "export"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

INSTANTIATE_TEST_SUITE_P(Operations, KillMatrix, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
} // namespace zephrune
