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
//   sample                the first start's fill of a data folder with the sample atlas root
//   port-rename           a port of the user's own database renamed (an edit saved)
//   port-delete           a port of the user's own database deleted
//   recording             the automatic recording, one observation every 30 minutes of a clock
//   export                the port directory exported over an older export, into a folder that
//                         holds files of the user's
#include "kill_matrix.h"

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

using Tree = std::map<QString, QByteArray>;

// ---- The parent --------------------------------------------------------------------------------

struct ChildRun {
    bool killed = false;  // ended by SIGKILL
    int recorded = 0;     // observations the child said were recorded
    double seconds = 0.0; // from the start of the operation to its end (or the child's end)
};

// Starts the child for `operation` on `top`, stopped at `chosenPoint` (empty: none); with a
// `killAfter` of zero or more, the parent kills it that many seconds after the operation started.
ChildRun runChild(const std::string& operation, const QString& top, const std::string& chosenPoint,
                  double killAfter = -1.0) {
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
        const char* args[] = {"kill_tests", "--gtest_filter=KillChild.Run", nullptr};
        ::execv("/proc/self/exe", const_cast<char* const*>(args));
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
    if (!run.killed) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << operation << " child ended with status " << status;
    }
    return run;
}

Tree treeOfFolder(const QString& folder) {
    return test::treeOf(folder);
}

// A whole JPEG of a month page: the start and end markers, read without error at the page size.
bool isWholeTablePicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("\xFF\xD8") || !bytes.endsWith("\xFF\xD9")) {
        return false;
    }
    QImageReader reader(path);
    const QImage image = reader.read();
    return !image.isNull() && image.size() == QSize(687, 1134);
}

// One operation's fixture, its runs and its checks.
class Operation {
public:
    Operation(std::string name, const QString& top) : m_name(std::move(name)), m_top(top) {}
    virtual ~Operation() = default;

    const std::string& name() const { return m_name; }
    // Makes the files the operation starts from.
    virtual void make() = 0;
    // Takes the state after a run to its end (the "new" state).
    virtual void takeNewState() = 0;
    // Puts the starting files back.
    virtual void reset() = 0;
    // The next start, then what is wrong: empty when the state is sound. `state` receives "old",
    // "new" or a description of a state between them that is sound too.
    virtual std::vector<std::string> restartAndCheck(const ChildRun& run, std::string& state) = 0;

protected:
    std::string m_name;
    QString m_top;
};

class TablesOperation : public Operation {
public:
    using Operation::Operation;
    void make() override {
        QDir().mkpath(tablesFolder(m_top));
        QDir().mkpath(dataFolder(m_top));
        m_before = treeOfFolder(tablesFolder(m_top));
    }
    // The state after a whole run; the run then starts from a folder holding its first month
    // from an earlier run, which it writes over (the other two are new).
    void takeNewState() override {
        m_after = treeOfFolder(tablesFolder(m_top));
        EXPECT_EQ(m_after.size(), 3u);
        if (!m_after.empty()) {
            m_before = {*m_after.begin()};
        }
    }
    void reset() override {
        test::restoreTree(tablesFolder(m_top), m_before);
        QDir(dataFolder(m_top)).removeRecursively();
        QDir().mkpath(dataFolder(m_top));
    }
    std::vector<std::string> restartAndCheck(const ChildRun&, std::string& state) override {
        std::vector<std::string> problems;
        const QString folder = tablesFolder(m_top);
        // The viewer's listing, as the user opens it next.
        removeInterruptedSaves(folder,
                               [](const QString& name) { return isTablePictureName(name); });
        const Tree now = treeOfFolder(folder);
        int whole = 0;
        for (const auto& [name, bytes] : now) {
            const auto expected = m_after.find(name);
            if (expected == m_after.end()) {
                problems.push_back(name.toStdString() + " is not a table of the run");
            } else if (!isWholeTablePicture(folder + QLatin1Char('/') + name)) {
                problems.push_back(name.toStdString() + " is not a whole picture");
            } else {
                ++whole;
            }
        }
        if (listTableFolder(folder, {}).hasOldBitmaps) {
            problems.push_back("a bitmap is offered for conversion");
        }
        const DataPaths paths = DataPaths::under(dataFolder(m_top));
        if (QFileInfo::exists(paths.file(QStringLiteral("Préférences.dat"))) &&
            !LoadPreferences(paths).ok()) {
            problems.push_back("the preferences do not read");
        }
        state = std::to_string(whole) + " of 3 months";
        return problems;
    }

private:
    Tree m_before;
    Tree m_after;
};

class AtlasOperation : public Operation {
public:
    AtlasOperation(std::string name, const QString& top)
        : Operation(std::move(name), top), m_commands(top, 256 * 1024) {}
    void make() override {
        EXPECT_TRUE(m_commands.make());
        m_before = treeOfFolder(m_commands.root());
    }
    void takeNewState() override {
        m_after = treeOfFolder(m_commands.root());
        EXPECT_NE(m_after, m_before);
    }
    void reset() override { test::restoreTree(m_commands.root(), m_before); }
    std::vector<std::string> restartAndCheck(const ChildRun&, std::string& state) override {
        recoverAtlasRoot(m_commands.root(), true); // as the program's start does
        std::vector<std::string> problems = m_commands.problems();
        const Tree now = treeOfFolder(m_commands.root());
        state = now == m_before ? "old" : now == m_after ? "new" : "MIXED";
        if (state == "MIXED") {
            problems.push_back("neither the old root nor the new one");
        }
        return problems;
    }

private:
    test::AtlasCommands m_commands;
    Tree m_before;
    Tree m_after;
};

// The edit over a work folder holding files of the user's: each of them is at every moment there
// with its bytes, under its name or under its kept name; the atlases are the old ones or the new.
class AtlasSetAsideOperation : public Operation {
public:
    AtlasSetAsideOperation(std::string name, const QString& top)
        : Operation(std::move(name), top), m_commands(top, 256 * 1024) {}
    void make() override {
        EXPECT_TRUE(m_commands.make());
        m_users = m_commands.putWorkInTheWay();
        m_before = treeOfFolder(m_commands.root());
    }
    void takeNewState() override {
        m_after = atlasesOf(treeOfFolder(m_commands.root()));
        EXPECT_NE(m_after, atlasesOf(m_before));
    }
    void reset() override { test::restoreTree(m_commands.root(), m_before); }
    std::vector<std::string> restartAndCheck(const ChildRun&, std::string& state) override {
        recoverAtlasRoot(m_commands.root(), true); // as the program's start does
        std::vector<std::string> problems;
        for (const std::string& problem : m_commands.problems()) {
            if (problem != std::string(kAtlasWorkFolderName) + " is listed by nothing") {
                problems.push_back(problem); // the work folder keeps the user's files
            }
        }
        const Tree now = treeOfFolder(m_commands.root());
        const QString work = QLatin1String(kAtlasWorkFolderName) + QLatin1Char('/');
        int setAside = 0;
        for (const auto& [name, bytes] : m_users) {
            const auto kept = now.find(work + keptFileName(name, 1));
            const auto there = now.find(work + name);
            if (kept != now.end() && kept->second == bytes) {
                ++setAside;
            } else if (there == now.end() || there->second != bytes) {
                problems.push_back(name.toStdString() + " of the user's is lost");
            }
        }
        const Tree atlases = atlasesOf(now);
        state = (atlases == atlasesOf(m_before) ? "old"
                 : atlases == m_after           ? "new"
                                                : "MIXED") +
                std::string(", ") + std::to_string(setAside) + " set aside";
        if (atlases != atlasesOf(m_before) && atlases != m_after) {
            problems.push_back("neither the old atlases nor the new ones");
        }
        return problems;
    }

private:
    // The root but the work folder.
    static Tree atlasesOf(const Tree& root) {
        Tree atlases;
        for (const auto& [name, bytes] : root) {
            if (name != QLatin1String(kAtlasWorkFolderName) &&
                !name.startsWith(QLatin1String(kAtlasWorkFolderName) + QLatin1Char('/'))) {
                atlases[name] = bytes;
            }
        }
        return atlases;
    }

    test::AtlasCommands m_commands;
    std::map<QString, QByteArray> m_users;
    Tree m_before;
    Tree m_after;
};

// The first start of a data folder, from a shipped folder holding a sample atlas root of five
// charts and a port list; the next start is the program's (fillDataFolder again). Whatever the
// stop, the next start leaves the sample whole and marked, and nothing else of its copying.
class SampleOperation : public Operation {
public:
    using Operation::Operation;
    void make() override {
        const QString sample = shippedFolder(m_top) + QStringLiteral("/Tidal Stream Maps");
        test::AtlasCommands shipped(m_top, 64 * 1024);
        EXPECT_TRUE(shipped.makeAtlas(sample, QStringLiteral("Brest (sample)"),
                                      {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f}));
        EXPECT_TRUE(writeAtlasCatalogue(sample, {{"Brest (sample)", "Brest"}}).ok());
        test::writeBytes(shippedFolder(m_top) + QStringLiteral("/Ports/ListePorts.dat"), "");
        m_sample = treeOfFolder(sample);
        reset();
    }
    void takeNewState() override {}
    void reset() override {
        QDir(dataFolder(m_top)).removeRecursively();
        QDir().mkpath(dataFolder(m_top));
    }
    std::vector<std::string> restartAndCheck(const ChildRun&, std::string& state) override {
        std::vector<std::string> problems;
        const DataPaths paths = DataPaths::under(dataFolder(m_top));
        const bool wasThere = QFileInfo::exists(sampleAtlasRootPath(paths));
        fillDataFolder(dataFolder(m_top), shippedFolder(m_top));
        if (treeOfFolder(sampleAtlasRootPath(paths)) != m_sample) {
            problems.push_back("the sample atlas root is not the shipped one");
        }
        if (!QFileInfo::exists(sampleAtlasMarkerPath(paths))) {
            problems.push_back("the sample is not marked installed");
        }
        for (const QString& name :
             QDir(dataFolder(m_top))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (name.startsWith(QLatin1Char('.')) &&
                dataFolder(m_top) + QLatin1Char('/') + name != sampleAtlasMarkerPath(paths)) {
                problems.push_back(name.toStdString() + " left behind");
            }
        }
        state = wasThere ? "new (in place before the restart)" : "new (copied at the restart)";
        return problems;
    }

private:
    Tree m_sample;
};

// Three ports of the user's own database: "Kerlouan" (main), "Aval" attached to it, "Brest".
class PortsOperation : public Operation {
public:
    using Operation::Operation;
    void make() override {
        const QString ports = portsFolder(m_top);
        QDir().mkpath(ports);
        for (const auto& [name, reference] :
             {std::pair{"Brest", "Brest"}, std::pair{"Kerlouan", "Kerlouan"}}) {
            EXPECT_TRUE(
                WritePortRecords(ports, PortRecordKind::Main, test::ownPort(name, reference)).ok());
        }
        EXPECT_TRUE(WritePortRecords(ports, PortRecordKind::FrenchSubordinate,
                                     test::ownPort("Aval", "Kerlouan"))
                        .ok());
        m_before = treeOfFolder(ports);
    }
    void takeNewState() override {
        m_after = treeOfFolder(portsFolder(m_top));
        EXPECT_NE(m_after, m_before);
    }
    void reset() override { test::restoreTree(portsFolder(m_top), m_before); }
    std::vector<std::string> restartAndCheck(const ChildRun&, std::string& state) override {
        std::vector<std::string> problems;
        fillDataFolder(dataFolder(m_top), {}); // as the program's start does
        const Tree now = treeOfFolder(portsFolder(m_top));
        state = now == m_before ? "old" : now == m_after ? "new" : "MIXED";
        if (state == "MIXED") {
            for (const auto& [name, bytes] : now) {
                if (name.startsWith(QLatin1Char('.'))) {
                    problems.push_back(name.toStdString() + " left behind");
                }
            }
            problems.push_back("neither the old ports nor the new ones");
        }
        return problems;
    }

private:
    Tree m_before;
    Tree m_after;
};

// The ports of PortsOperation exported to a folder on a stick, which holds the user's notes and a
// file of the user's that bears a name of the program's copies; then "Aval" attached to
// "Kerlouan", so that the next export writes a new set over the older one. Whatever the stop, the
// next start leaves the older set or the new one in the folder, and the user's files, and nothing
// else: no temporary or staged copy of the program's.
class ExportOperation : public Operation {
public:
    using Operation::Operation;
    void make() override {
        const QString ports = portsFolder(m_top);
        QDir().mkpath(ports);
        QDir().mkpath(exportFolder(m_top));
        for (const auto& [name, reference] :
             {std::pair{"Brest", "Brest"}, std::pair{"Kerlouan", "Kerlouan"}}) {
            EXPECT_TRUE(
                WritePortRecords(ports, PortRecordKind::Main, test::ownPort(name, reference)).ok());
        }
        EXPECT_TRUE(
            exportPortDirectory(ports, dataFolder(m_top), exportFolder(m_top), atomicFileReplacer())
                .ok());
        m_userFiles = {{QStringLiteral("notes.txt"), "the user's notes"},
                       {temporarySaveName(listName(), QStringLiteral("Mine01")), "the user's"}};
        for (const auto& [name, bytes] : m_userFiles) {
            test::writeBytes(exportFolder(m_top) + QLatin1Char('/') + name, bytes.toStdString());
        }
        EXPECT_TRUE(WritePortRecords(ports, PortRecordKind::FrenchSubordinate,
                                     test::ownPort("Aval", "Kerlouan"))
                        .ok());
        m_before = treeOfFolder(exportFolder(m_top));
        m_ports = treeOfFolder(ports);
        EXPECT_EQ(m_before.size(), 13u); // the eleven files of the set and the user's two
    }
    void takeNewState() override {
        m_after = treeOfFolder(exportFolder(m_top));
        EXPECT_NE(m_after, m_before);
        EXPECT_EQ(m_after.size(), m_before.size());
    }
    void reset() override {
        test::restoreTree(exportFolder(m_top), m_before);
        test::restoreTree(portsFolder(m_top), m_ports);
    }
    std::vector<std::string> restartAndCheck(const ChildRun&, std::string& state) override {
        std::vector<std::string> problems;
        fillDataFolder(dataFolder(m_top), {}); // as the program's start does
        const Tree now = treeOfFolder(exportFolder(m_top));
        state = now == m_before ? "old" : now == m_after ? "new" : "MIXED";
        for (const auto& [name, bytes] : now) {
            if (m_after.count(name) == 0 && m_before.count(name) == 0) {
                problems.push_back(name.toStdString() + " left behind");
            }
        }
        for (const auto& [name, bytes] : m_userFiles) {
            if (now.count(name) == 0 || now.at(name) != bytes) {
                problems.push_back("the user's " + name.toStdString() + " is not kept");
            }
        }
        if (state == "MIXED") {
            problems.push_back("neither the older set nor the new one");
        }
        if (treeOfFolder(portsFolder(m_top)) != m_ports) {
            problems.push_back("the Ports folder is not as it was");
        }
        if (!checkImportFolder(exportFolder(m_top), dataFolder(m_top)).complete()) {
            problems.push_back("the import does not take the folder");
        }
        return problems;
    }

private:
    static QString listName() {
        return portDirectoryFileNames()[static_cast<std::size_t>(kPortDirectoryListFile)];
    }

    Tree m_before;
    Tree m_after;
    Tree m_ports;
    Tree m_userFiles;
};

QByteArray stationHeader() {
    return QByteArray("Kelpwright ZaviDorud\n\nNom de la station : Houat\n\n"
                      "Latitude  :  47\xB0 23' N\n\nLongitude : 002\xB0 58' W\n\n"
                      "Date : jj/mm/aaaa\n\nUnit\xE9s : m\xE8tres\n\nUTC : +01h 00min\n\n"
                      "NE PAS MODIFIER L'EN TETE !\n\n") +
           QByteArray(54, '+') + "\n";
}

class RecordingOperation : public Operation {
public:
    using Operation::Operation;
    void make() override { reset(); }
    void takeNewState() override {
        const auto content = ReadObservationFile(stationPath(m_top));
        ASSERT_TRUE(content.ok());
        m_full = content->scan.observations;
        EXPECT_EQ(m_full.size(), 400u);
    }
    void reset() override {
        QFile file(stationPath(m_top));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(stationHeader());
    }
    std::vector<std::string> restartAndCheck(const ChildRun& run, std::string& state) override {
        std::vector<std::string> problems;
        const auto content = ReadObservationFile(stationPath(m_top));
        if (!content.ok()) {
            return {"the file does not read"};
        }
        const auto& lines = content->scan.observations;
        if (content->scan.refusedCount != 0) {
            problems.push_back(std::to_string(content->scan.refusedCount) + " lines refused");
        }
        // Every observation said recorded is there (nothing lost), at most one more (written,
        // not yet told), each the one the run makes at its place.
        const int count = static_cast<int>(lines.size());
        if (count < run.recorded || count > run.recorded + 1) {
            problems.push_back(std::to_string(count) + " lines for " +
                               std::to_string(run.recorded) + " recorded");
        }
        for (int i = 0; i < count && i < static_cast<int>(m_full.size()); ++i) {
            if (lines[i].time != m_full[i].time || lines[i].metres != m_full[i].metres) {
                problems.push_back("line " + std::to_string(i + 1) + " differs");
                break;
            }
        }
        // The next recording goes on after the last line, with the file as it stands.
        FakeClock clock(QDateTime(QDate(2026, 3, 5), QTime(8, 0), Qt::UTC)
                            .addSecs(static_cast<qint64>(count) * 30 * 60));
        ScriptedDepthSource depths;
        depths.queue(2.0f);
        RecordingController next(clock, depths);
        if (!next.open(stationPath(m_top)).ok()) {
            problems.push_back("the next recording cannot open the file");
        } else {
            next.start();
            const TickOutcome tick = next.tick(0.0f, nullptr);
            if (tick.result != TickResult::Recorded || tick.fileChangedOnDisk) {
                problems.push_back("the next recording does not append");
            }
        }
        state = count == run.recorded ? "every line told recorded"
                                      : "every line told recorded, and the one being written";
        return problems;
    }

private:
    std::vector<Observation> m_full;
};

std::unique_ptr<Operation> makeOperation(const std::string& name, const QString& top) {
    if (name == "tables") {
        return std::make_unique<TablesOperation>(name, top);
    }
    if (name == "recording") {
        return std::make_unique<RecordingOperation>(name, top);
    }
    if (name == "sample") {
        return std::make_unique<SampleOperation>(name, top);
    }
    if (name == "port-rename" || name == "port-delete") {
        return std::make_unique<PortsOperation>(name, top);
    }
    if (name == "export") {
        return std::make_unique<ExportOperation>(name, top);
    }
    if (name == "atlas-set-aside") {
        return std::make_unique<AtlasSetAsideOperation>(name, top);
    }
    return std::make_unique<AtlasOperation>(name, top);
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

const char* const kOperations[] = {"tables",          "atlas-new",    "atlas-edit", "atlas-import",
                                   "atlas-set-aside", "atlas-delete", "sample",     "port-rename",
                                   "port-delete",     "recording",    "export"};

class KillMatrix : public ::testing::TestWithParam<const char*> {};

// Each chosen point: the child stops there, and the next start finds a sound state.
TEST_P(KillMatrix, ChosenPoints) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::unique_ptr<Operation> operation = makeOperation(GetParam(), dir.path());
    operation->make();
    const ChildRun full = runChild(operation->name(), dir.path(), {});
    ASSERT_FALSE(full.killed);
    operation->takeNewState();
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

INSTANTIATE_TEST_SUITE_P(Operations, KillMatrix, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
} // namespace zephrune
