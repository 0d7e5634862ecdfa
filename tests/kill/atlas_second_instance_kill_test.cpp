// Two instances of the program on one atlas root, as two real processes: the first writes an atlas
// (a new one, an edit under a new name, an import) and stops in the middle of it; the second starts
// on the same root, as the program starts, then tries to delete an atlas. While the first lives,
// the second neither recovers nor cleans the root, and its command says that the atlases are in
// use; the first then completes its work whole. Once the first has ended, or was killed, the next
// start of the second recovers the root as before and its commands run.
#include "data/app_state.h"
#include "data/atlas_catalogue.h"
#include "data/atlas_kill_fixture.h"
#include "data/change_journal.h"
#include "data/preferences.h"
#include "streams/atlas_root_access.h"
#include "streams/atlas_root_check.h"
#include "streams/atlas_wizard.h"
#include "streams/streams_install.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zephrune {
namespace {

// The child's orders, in its environment.
constexpr const char* kRoleVariable = "ZEPHRUNE_SECOND_INSTANCE_ROLE";   // "first" or "second"
constexpr const char* kWriteVariable = "ZEPHRUNE_SECOND_INSTANCE_WRITE"; // "new", "edit", "import"
constexpr const char* kTopVariable = "ZEPHRUNE_SECOND_INSTANCE_TOP";
constexpr const char* kPauseVariable = "ZEPHRUNE_SECOND_INSTANCE_PAUSE";   // "<step> <index>"
constexpr const char* kReportVariable = "ZEPHRUNE_SECOND_INSTANCE_REPORT"; // fd to the parent
constexpr const char* kGoVariable = "ZEPHRUNE_SECOND_INSTANCE_GO";         // fd from the parent

int fdOf(const char* variable) {
    const char* value = std::getenv(variable);
    return value == nullptr ? -1 : std::atoi(value);
}

void report(char byte) {
    [[maybe_unused]] const ssize_t written = ::write(fdOf(kReportVariable), &byte, 1);
}

// The first instance: holds the root as the program does before it writes, writes its atlas, and
// waits at the chosen step for the parent's word. Reports 'P' at the pause, then 'E' when the
// atlas was written whole ('F' when it failed).
void runFirst(const QString& top) {
    test::AtlasCommands commands(top, 64 * 1024);
    AppState state;
    state.language = Language::English;
    ScriptedServices scripted;
    const AtlasRootHold hold = holdAtlasRootOrTell(state, commands.root(), scripted.services(), 0);
    if (hold.inUse() || !state.atlasRootLock.holds(commands.root())) {
        report('L');
        return;
    }
    const std::string pause = std::getenv(kPauseVariable);
    AtlasBuildSeams seams;
    seams.observe = [&pause](ChangeStep step, int index) {
        if (pause == std::to_string(static_cast<int>(step)) + " " + std::to_string(index)) {
            report('P');
            char go = 0;
            [[maybe_unused]] const ssize_t read = ::read(fdOf(kGoVariable), &go, 1);
        }
    };
    const std::string write = std::getenv(kWriteVariable);
    const bool written = write == "new"    ? commands.newAtlas(seams)
                         : write == "edit" ? commands.editAtlas(seams)
                                           : commands.importAtlas(seams);
    report(written ? 'E' : 'F');
}

// The second instance: the program's start on the same root (its own data folder), then the
// deletion of "Zulu", confirmed. Reports one byte per message shown: 'U' the atlases are in use,
// 'C' an interrupted change completed, 'D' one undone, 'Q' the deletion's question, 'O' another.
void runSecond(const QString& top) {
    test::AtlasCommands commands(top, 64 * 1024);
    AppState state;
    state.paths = DataPaths::under(top + QStringLiteral("/second data"));
    QDir().mkpath(state.paths.portsFolder);
    state.preferences = defaultPreferences(state.paths);
    state.preferences.streamAtlasFolder = commands.root().toStdString();
    state.language = Language::English;
    ScriptedServices scripted;
    ScriptedShell shell{state};
    installStreams(shell, state, scripted.services());
    shell.setAccessCheck([] { return true; });
    shell.windows().setCloser(WindowId::StreamAtlasViewer, [] {});
    AtlasWizard wizard(shell, state, scripted.services());
    for (int i = 0; i < 4; ++i) {
        scripted.messages.queue(MessageAnswer::Ok);
    }
    checkAtlasRootAtStart(shell, state, scripted.services(), wizard);
    shell.runArrayCommand(CommandId::RemoveStreamAtlas, 1, QStringLiteral("Zulu"));
    for (const MessageRequest& request : scripted.messages.requests()) {
        const QString& text = request.text;
        report(text.contains(QStringLiteral("in use by another instance of the program")) ? 'U'
               : text.contains(QStringLiteral("it has been completed"))                   ? 'C'
               : text.contains(QStringLiteral("it has been undone"))                      ? 'D'
               : text.contains(QStringLiteral("You are going to delete"))                 ? 'Q'
                                                                                          : 'O');
    }
}

// Not a test of its own: the body of a child started by the tests below.
TEST(AtlasSecondInstanceChild, Run) {
    const char* role = std::getenv(kRoleVariable);
    const char* top = std::getenv(kTopVariable);
    if (role == nullptr || top == nullptr) {
        GTEST_SKIP() << "run as a child of the second-instance tests only";
    }
    if (std::string(role) == "first") {
        runFirst(QString::fromLocal8Bit(top));
    } else {
        runSecond(QString::fromLocal8Bit(top));
    }
}

// A child process of this executable in `role`, with a pipe of reports from it and, for the
// first, a pipe of words to it.
class Child {
public:
    Child(const char* role, const QString& top, const std::string& write = {},
          const std::string& pause = {}) {
        int reports[2];
        int words[2];
        EXPECT_EQ(::pipe(reports), 0);
        EXPECT_EQ(::pipe(words), 0);
        m_pid = fork();
        if (m_pid == 0) {
            ::close(reports[0]);
            ::close(words[1]);
            ::setenv(kRoleVariable, role, 1);
            ::setenv(kTopVariable, top.toLocal8Bit().constData(), 1);
            ::setenv(kWriteVariable, write.c_str(), 1);
            ::setenv(kPauseVariable, pause.c_str(), 1);
            ::setenv(kReportVariable, std::to_string(reports[1]).c_str(), 1);
            ::setenv(kGoVariable, std::to_string(words[0]).c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            const char* args[] = {"kill_tests", "--gtest_filter=AtlasSecondInstanceChild.Run",
                                  nullptr};
            ::execv("/proc/self/exe", const_cast<char* const*>(args));
            _exit(3);
        }
        ::close(reports[1]);
        ::close(words[0]);
        m_reports = reports[0];
        m_words = words[1];
    }
    ~Child() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            end();
        }
        ::close(m_reports);
        ::close(m_words);
    }

    // The next report byte; 0 when the child has gone.
    char next() {
        char byte = 0;
        return ::read(m_reports, &byte, 1) == 1 ? byte : 0;
    }
    // Every report until the child has gone, and its end.
    std::string rest() {
        std::string bytes;
        for (char byte = next(); byte != 0; byte = next()) {
            bytes += byte;
        }
        return bytes;
    }
    void go() { [[maybe_unused]] const ssize_t written = ::write(m_words, "G", 1); }
    void kill() { ::kill(m_pid, SIGKILL); }
    // How the child ended: its exit status, or 128 + the signal that ended it.
    int end() {
        int status = 0;
        EXPECT_EQ(waitpid(m_pid, &status, 0), m_pid);
        m_pid = -1;
        return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }

private:
    pid_t m_pid = -1;
    int m_reports = -1;
    int m_words = -1;
};

std::string stepPoint(ChangeStep step, int index) {
    return std::to_string(static_cast<int>(step)) + " " + std::to_string(index);
}

QStringList listed(const QString& root) {
    QStringList names;
    if (const auto catalogue = readAtlasCatalogue(root)) {
        for (const AtlasCatalogueEntry& atlas : *catalogue) {
            names << atlas.name;
        }
    }
    names.sort();
    return names;
}

// One atlas write of the first instance, held at one step.
struct PausePoint {
    const char* write; // "new", "edit", "import"
    const char* what;
    std::string point;
    QStringList written; // the atlases listed once it is written
};

// Where the first instance is held while the second starts: its catalogue copy staged, its change
// committed, the old atlas put aside and the new one moved in, the catalogue replaced.
std::vector<PausePoint> pausePoints() {
    const QStringList edited = {"Alpha Nord", "Zulu"};
    const QStringList made = {"Brest", "Zulu", "alpha"};
    const QStringList imported = {"Iroise", "Zulu", "alpha"};
    return {{"edit", "catalogue staged", stepPoint(ChangeStep::FileStaged, 0), edited},
            {"edit", "committed", stepPoint(ChangeStep::JournalCommitted, -1), edited},
            {"edit", "old atlas put aside", stepPoint(ChangeStep::FolderMoved, 0), edited},
            {"edit", "new atlas moved in", stepPoint(ChangeStep::FolderMoved, 1), edited},
            {"edit", "catalogue replaced", stepPoint(ChangeStep::FileReplaced, 0), edited},
            {"new", "catalogue staged", stepPoint(ChangeStep::FileStaged, 0), made},
            {"new", "new atlas moved in", stepPoint(ChangeStep::FolderMoved, 0), made},
            {"new", "catalogue replaced", stepPoint(ChangeStep::FileReplaced, 0), made},
            {"import", "catalogue staged", stepPoint(ChangeStep::FileStaged, 0), imported},
            {"import", "new atlas moved in", stepPoint(ChangeStep::FolderMoved, 0), imported},
            {"import", "catalogue replaced", stepPoint(ChangeStep::FileReplaced, 0), imported}};
}

QStringList without(QStringList names, const QString& name) {
    names.removeAll(name);
    return names;
}

TEST(AtlasSecondInstance, ASecondStartDuringAnAtlasWriteLeavesItWholeAndTheFirstCompletes) {
    for (const PausePoint& pause : pausePoints()) {
        SCOPED_TRACE(std::string(pause.write) + ", " + pause.what);
        QTemporaryDir top;
        test::AtlasCommands commands(top.path(), 64 * 1024);
        ASSERT_TRUE(commands.make());
        Child first("first", top.path(), pause.write, pause.point);
        ASSERT_EQ(first.next(), 'P');
        const auto midway = test::treeOf(commands.root());
        ASSERT_TRUE(QFileInfo::exists(changeJournalPath(commands.root())));

        Child second("second", top.path());
        EXPECT_EQ(second.rest(), "U"); // the start says nothing; the deletion is refused
        EXPECT_EQ(second.end(), 0);
        EXPECT_EQ(test::treeOf(commands.root()), midway);

        first.go();
        EXPECT_EQ(first.rest(), "E");
        EXPECT_EQ(first.end(), 0);
        EXPECT_EQ(commands.problems(), std::vector<std::string>{});
        EXPECT_EQ(listed(commands.root()), pause.written);

        // The first has ended: the second's start finds nothing pending, and its deletion runs.
        Child again("second", top.path());
        EXPECT_EQ(again.rest(), "Q");
        EXPECT_EQ(again.end(), 0);
        EXPECT_EQ(listed(commands.root()), without(pause.written, QStringLiteral("Zulu")));
        EXPECT_EQ(commands.problems(), std::vector<std::string>{});
    }
}

TEST(AtlasSecondInstance, AfterTheFirstIsKilledTheNextStartRecoversAsBefore) {
    for (const PausePoint& pause : pausePoints()) {
        SCOPED_TRACE(std::string(pause.write) + ", " + pause.what);
        QTemporaryDir top;
        test::AtlasCommands commands(top.path(), 64 * 1024);
        ASSERT_TRUE(commands.make());
        Child first("first", top.path(), pause.write, pause.point);
        ASSERT_EQ(first.next(), 'P');
        const auto midway = test::treeOf(commands.root());
        {
            Child second("second", top.path());
            EXPECT_EQ(second.rest(), "U");
            EXPECT_EQ(second.end(), 0);
        }
        EXPECT_EQ(test::treeOf(commands.root()), midway);

        first.kill();
        EXPECT_EQ(first.end(), 128 + SIGKILL);
        Child again("second", top.path());
        const std::string told = again.rest();
        EXPECT_EQ(again.end(), 0);
        // Stopped before its commit, the write is undone; after, completed. Then the deletion.
        const bool committed = pause.point != stepPoint(ChangeStep::FileStaged, 0);
        EXPECT_EQ(told, committed ? "CQ" : "DQ");
        EXPECT_EQ(commands.problems(), std::vector<std::string>{});
        EXPECT_EQ(listed(commands.root()), committed
                                               ? without(pause.written, QStringLiteral("Zulu"))
                                               : QStringList{"alpha"});
    }
}

} // namespace
} // namespace zephrune
