// The program started as a user starts it under a file-size limit (`ulimit -f`, `prlimit --fsize`)
// lower than some of the files it copies into a new data folder: each copy past the limit fails
// with its error and the program goes on (the start tells which files could not be copied, and
// why); a system's request then ends it with status 0. No temporary copy stays behind, the lock
// goes, and every file copied is whole. Without its own set-up of the signals a write raises, the
// first copy past the limit would end the process (SIGXFSZ, status 153) with its temporary copy
// and the lock left behind. So would a write into a pipe nobody reads (SIGPIPE).
#include "data/data_folder.h"
#include "support/started_program.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zephrune {
namespace file_size_limit_start_test {
namespace {

using testing::kEndWaitMs;
using testing::kStartMs;

// Every file under `folder`, by its path relative to it.
QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << QDir(folder).relativeFilePath(it.next());
    }
    files.sort();
    return files;
}

TEST(FileSizeLimitStart, TheProgramSetsUpTheSignalsAWriteRaises) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    testing::StartedProgram program(top.path(), top.filePath(QStringLiteral("data")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return testing::runsTheProgram(program.pid()) && program.catches(SIGTERM); },
        kStartMs));
    // Caught (a handler that does nothing), not ignored: a program started from it gets the
    // default actions back.
    EXPECT_TRUE(program.catches(SIGXFSZ));
    EXPECT_TRUE(program.catches(SIGPIPE));
    EXPECT_FALSE(program.ignores(SIGXFSZ));
    EXPECT_FALSE(program.ignores(SIGPIPE));
    ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
    EXPECT_EQ(testing::waitForEnd(program, kEndWaitMs), std::optional<int>(0));
}

TEST(FileSizeLimitStart, AFirstStartPastTheLimitGoesOnAndLeavesNoTemporaryCopy) {
    const QString shipped = QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR);
    // No limit at all (every byte refused), a limit below the port list (1.5 MB) and one below
    // the largest database alone (2.5 MB).
    for (const rlim_t limit : {rlim_t{0}, rlim_t{1} << 20, rlim_t{2} << 20}) {
        SCOPED_TRACE(limit);
        QTemporaryDir top;
        ASSERT_TRUE(top.isValid());
        const QString data = top.filePath(QStringLiteral("data"));
        testing::ProgramStart start;
        start.top = top.path();
        start.data = data;
        start.fileSizeLimit = limit;
        start.errorsKept = true;
        testing::StartedProgram program(start);
        // It goes on to its event loop (its first message), and ends as asked.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return testing::runsTheProgram(program.pid()) && program.catches(SIGTERM); },
            kStartMs));
        const bool waits = QTest::qWaitFor(
            [&] {
                program.errors(); // the pipe never fills
                return program.ended().has_value() ||
                       (program.statusField("State:").startsWith('S') &&
                        program.waitsInEventLoop() && QFileInfo::exists(data + "/Ports"));
            },
            kStartMs);
        ASSERT_TRUE(waits);
        ASSERT_FALSE(program.ended().has_value()) << "ended by itself: " << *program.ended() << "\n"
                                                  << program.errors().toStdString();
        ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
        EXPECT_EQ(testing::waitForEnd(program, kEndWaitMs), std::optional<int>(0))
            << program.errors().toStdString();
        // No temporary copy, no lock; each file copied is whole, and a shipped file larger than
        // the limit is not there.
        const QStringList files = filesUnder(data);
        const QRegularExpression temporary(QStringLiteral("(^|/)\\.[^/]*\\.zephrune-[^/]*$"));
        for (const QString& file : files) {
            SCOPED_TRACE(file.toStdString());
            EXPECT_FALSE(temporary.match(file).hasMatch());
            EXPECT_NE(file, QStringLiteral(".zephrune-lock"));
            const QString from = QDir(shipped).filePath(file);
            if (QFileInfo(from).isFile()) {
                QFile copy(QDir(data).filePath(file));
                QFile original(from);
                ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
                EXPECT_EQ(copy.readAll(), original.readAll());
                EXPECT_LE(static_cast<rlim_t>(original.size()), limit);
            }
        }
        const auto copied = [&files](const char* file) {
            return files.contains(QString::fromUtf8(file));
        };
        EXPECT_EQ(copied("Ports/1Zephrune.dat"), false);
        EXPECT_EQ(copied("Ports/ListePorts.dat"), limit > (rlim_t{3} << 19));
    }
}

// The program's standard error read by a program that has gone (`zephrune 2>&1 | head -1`, a
// closed terminal's pipe): the program's first message there (the runtime folder it is not given)
// fails with EPIPE and the program goes on; a system's request ends it with status 0. Without its
// own set-up of SIGPIPE, that write would end it (status 141 in a shell).
TEST(FileSizeLimitStart, AStandardErrorThatNobodyReadsEndsNoProgram) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QByteArray executable = QFile::encodeName(QStringLiteral(ZEPHRUNE_EXECUTABLE));
    const QByteArray data = QFile::encodeName(top.filePath(QStringLiteral("data")));
    const QByteArray temporary = QFile::encodeName(top.path());
    int errors[2];
    ASSERT_EQ(::pipe2(errors, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(errors[1], STDERR_FILENO);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("TMPDIR", temporary.constData(), 1);
        ::unsetenv("XDG_RUNTIME_DIR"); // the program says so on its standard error
        ::unsetenv("ZEPHRUNE_DATA_DIR");
        const char* args[] = {executable.constData(), "--data-dir", data.constData(), nullptr};
        ::execv(args[0], const_cast<char* const*>(args));
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    // Nobody reads it any more.
    ::close(errors[0]);
    ::close(errors[1]);
    const auto status = [child]() -> std::optional<int> {
        int raw = 0;
        if (::waitpid(child, &raw, WNOHANG) != child) {
            return std::nullopt;
        }
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
    };
    std::optional<int> ended;
    // It has told of its runtime folder, made its data folder and locked it.
    const bool started = QTest::qWaitFor(
        [&] {
            ended = status();
            return ended.has_value() ||
                   QFileInfo::exists(top.filePath(QStringLiteral("data/.zephrune-lock")));
        },
        kStartMs);
    if (!ended) {
        ::kill(child, SIGTERM);
        [[maybe_unused]] const bool gone =
            QTest::qWaitFor([&] { return (ended = status()).has_value(); }, kEndWaitMs);
    }
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    EXPECT_TRUE(started);
    EXPECT_EQ(ended, std::optional<int>(0));
}

} // namespace
} // namespace file_size_limit_start_test
} // namespace zephrune
