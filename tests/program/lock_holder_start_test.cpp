// The program started as a user starts it on a data folder whose lock names a holder that its
// number alone cannot tell of:
// - one program in a sandbox of its own (its own process numbers and /proc: it is process 2
//   there), the other outside it, either one first, on the folder by the same path, through a
//   bind mount or through a bindfs view (which does not pass the file's locks on), either one on
//   the second name: the second is refused, naming the process and its namespace in both
//   languages (held locked, or the sandboxed first seen from outside: already running; else
//   asked, No by default); the first's lock stays as it was, and the first runs on; on a copy (cp
//   -a) of the sandboxed first's folder made while it runs, the second, outside, sees the first
//   from outside and starts, while inside a sandbox a copy of the outside first's folder is asked
//   about;
// - a read-only copy of a folder whose program was killed, its lock left: the program runs
//   without the lock, saying so, and the lock stays;
// - a hard-linked copy (cp -al) of a folder in use: the program starts on it, takes the copy's
//   lock and gives it back at its end; the first's lock stays;
// - a folder whose lock, left by a killed program, names it and a process number that another
//   copy of the program, running on another folder, has since: the program starts on it.
// A case whose tool or mount cannot be had here (unshare, bindfs, /dev/fuse, the right to mount)
// is skipped with the reason.
#include "data/data_folder.h"
#include "data/lock/data_folder_lock.h"
#include "support/lock_holding_program.h"
#include "support/private_mounts.h"
#include "support/sandboxed_program.h"
#include "support/started_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace zephrune {
namespace lock_holder_start_test {
namespace {

using testing::bytesOf;
using testing::holdsTheFolder;
using testing::kEndWaitMs;
using testing::lockHolder;
using testing::lockOf;
using testing::statLine;
using testing::waitsForTheUser;

// Whether the standard error `errors` holds a whole line of the program's own: what its start
// tells (the lock's message, or that it runs without the lock) is written there before it waits.
bool hasToldWhy(const QByteArray& errors) {
    const qsizetype line = errors.indexOf("Zephrune: ");
    return line >= 0 && errors.indexOf('\n', line) > line;
}

// Ends `program` as a system's request does: true when it ends with status 0.
template <class Program> bool endAsAsked(Program& program) {
    return testing::endAsAsked(program, kEndWaitMs);
}

testing::StartedProgram* startOutside(std::unique_ptr<testing::StartedProgram>& slot,
                                      const QString& top, const QString& folder) {
    testing::ProgramStart how;
    how.top = top;
    how.data = folder;
    how.errorsKept = true;
    slot = std::make_unique<testing::StartedProgram>(how);
    return slot.get();
}

// How the second name of the data folder is made.
enum class Name { SamePath, BindMount, BindfsView, CopyByCp };

struct SandboxCase {
    const char* name;
    Name how;
    bool firstSandboxed;    // the first program runs in the sandbox, else the second one
    bool firstOnSecondName; // the first runs on the second name, the second on the folder
    // The second finds the file held locked (a name that passes the file's locks on), or sees the
    // sandboxed first from outside, of the start its lock names: it is told that the program
    // already runs; else it is asked.
    bool heldLockedSeen;
    // The second starts: on a copy (cp -a) of the first's folder, made while the first runs, whose
    // holder it sees from outside the sandbox and proves to hold its lock on the first's folder.
    bool secondStarts;
};

void PrintTo(const SandboxCase& c, std::ostream* out) {
    *out << c.name;
}

class SandboxedHolderStart : public ::testing::TestWithParam<SandboxCase> {
protected:
    void TearDown() override {
        // Before the mounts: no program keeps a file open under them.
        m_sandboxed.reset();
        m_outside.reset();
        if (m_mounts) {
            m_mounts->unmountAll();
        }
    }

    QTemporaryDir m_top;
    std::unique_ptr<testing::PrivateMounts> m_mounts;
    std::unique_ptr<testing::SandboxedProgram> m_sandboxed;
    std::unique_ptr<testing::StartedProgram> m_outside;
};

TEST_P(SandboxedHolderStart, ASecondProgramIsToldTheHolderCannotBeLookedAt) {
    const SandboxCase& c = GetParam();
    if (const std::string why = testing::sandboxUnavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    ASSERT_TRUE(m_top.isValid());
    const QString folder = m_top.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QString other = folder;
    if (c.how == Name::CopyByCp) {
        other = m_top.filePath(QStringLiteral("copy"));
    } else if (c.how != Name::SamePath) {
        other = m_top.filePath(QStringLiteral("other"));
        ASSERT_TRUE(QDir().mkpath(other));
        m_mounts = std::make_unique<testing::PrivateMounts>();
        if (!(c.how == Name::BindfsView ? m_mounts->bindfs(folder, other)
                                        : m_mounts->bind(folder, other))) {
            GTEST_SKIP() << m_mounts->reason();
        }
    }
    const QString firstFolder = c.firstOnSecondName ? other : folder;
    const QString secondFolder = c.firstOnSecondName ? folder : other;

    // The first, and the number its lock names: 2 in the sandbox.
    std::function<qint64()> firstNumber;
    std::function<bool()> firstRuns;
    std::function<bool()> endFirst;
    if (c.firstSandboxed) {
        m_sandboxed = std::make_unique<testing::SandboxedProgram>(m_top.path(), firstFolder);
        ASSERT_TRUE(holdsTheFolder(*m_sandboxed, firstFolder, [] { return qint64{2}; }))
            << m_sandboxed->errors().toStdString();
        ASSERT_TRUE(m_sandboxed->statusField("NSpid:").endsWith("\t2") ||
                    m_sandboxed->statusField("NSpid:").endsWith(" 2"))
            << m_sandboxed->statusField("NSpid:").toStdString();
        firstRuns = [this] { return !m_sandboxed->ended().has_value(); };
        endFirst = [this] { return endAsAsked(*m_sandboxed); };
        firstNumber = [] { return qint64{2}; };
    } else {
        testing::StartedProgram* first = startOutside(m_outside, m_top.path(), firstFolder);
        ASSERT_TRUE(holdsTheFolder(*first, firstFolder, [first] { return first->pid(); }));
        firstRuns = [first] { return !first->ended().has_value(); };
        endFirst = [first] { return endAsAsked(*first); };
        firstNumber = [first] { return qint64{first->pid()}; };
    }
    const QByteArray held = bytesOf(lockOf(folder));
    ASSERT_EQ(lockHolder(folder), firstNumber());
    if (c.how == Name::CopyByCp) {
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), folder, other}),
                  0);
        ASSERT_EQ(bytesOf(lockOf(other)), held) << "the copy carries the first's lock";
    }

    if (c.secondStarts) {
        // It takes the copy's lock, goes on past it, and gives it back at its end.
        testing::StartedProgram* second = startOutside(m_outside, m_top.path(), secondFolder);
        ASSERT_TRUE(holdsTheFolder(*second, secondFolder, [second] { return second->pid(); }))
            << second->errors().toStdString();
        EXPECT_TRUE(endAsAsked(*second));
        EXPECT_FALSE(QFileInfo::exists(lockOf(secondFolder)));
        EXPECT_EQ(bytesOf(lockOf(folder)), held);
        EXPECT_TRUE(firstRuns());
        EXPECT_TRUE(endFirst());
        EXPECT_FALSE(QFileInfo::exists(lockOf(folder)));
        return;
    }

    // The second: refused at its message, the first's lock as it was.
    QByteArray errors;
    if (c.firstSandboxed) {
        testing::StartedProgram* second = startOutside(m_outside, m_top.path(), secondFolder);
        ASSERT_TRUE(waitsForTheUser(*second, [second] { return hasToldWhy(second->errors()); }))
            << second->errors().toStdString();
        EXPECT_EQ(bytesOf(lockOf(folder)), held);
        errors = second->errors();
        EXPECT_TRUE(endAsAsked(*second));
    } else {
        m_sandboxed = std::make_unique<testing::SandboxedProgram>(m_top.path(), secondFolder);
        ASSERT_TRUE(waitsForTheUser(*m_sandboxed, [this] {
            return hasToldWhy(m_sandboxed->errors());
        })) << m_sandboxed->errors().toStdString();
        EXPECT_EQ(bytesOf(lockOf(folder)), held);
        errors = m_sandboxed->errors();
        EXPECT_TRUE(endAsAsked(*m_sandboxed));
    }
    const QString told = QString::fromUtf8(errors);
    const QString number = QString::number(firstNumber());
    for (const QString& part :
         {QStringLiteral("processus ") + number, QStringLiteral("process ") + number,
          QStringLiteral("espace de numéros de processus"),
          QStringLiteral("process-number namespace"),
          c.heldLockedSeen ? QStringLiteral("est déjà ouvert")
                           : QStringLiteral("Reprendre le "
                                            "verrou"),
          c.heldLockedSeen ? QStringLiteral("is already running")
                           : QStringLiteral("Take the lock over")}) {
        EXPECT_TRUE(told.contains(part)) << part.toStdString() << "\n" << told.toStdString();
    }
    for (const char* untrue : {"vide ou abîmé", "empty or damaged"}) {
        EXPECT_FALSE(told.contains(QString::fromUtf8(untrue))) << untrue;
    }
    // The first's lock is as it was, and the first still runs on its folder.
    EXPECT_EQ(bytesOf(lockOf(folder)), held);
    EXPECT_TRUE(firstRuns());
    EXPECT_TRUE(endFirst());
    EXPECT_FALSE(QFileInfo::exists(lockOf(folder)));
}

INSTANTIATE_TEST_SUITE_P(
    Names, SandboxedHolderStart,
    ::testing::Values(
        SandboxCase{"SandboxedFirstSamePath", Name::SamePath, true, false, true, false},
        SandboxCase{"SandboxedFirstBindMountSecondOnIt", Name::BindMount, true, false, true, false},
        SandboxCase{"SandboxedFirstBindMountFirstOnIt", Name::BindMount, true, true, true, false},
        SandboxCase{"SandboxedFirstBindfsSecondOnIt", Name::BindfsView, true, false, true, false},
        SandboxCase{"SandboxedFirstBindfsFirstOnIt", Name::BindfsView, true, true, true, false},
        SandboxCase{"SandboxedFirstCopyByCp", Name::CopyByCp, true, false, false, true},
        SandboxCase{"SandboxedSecondSamePath", Name::SamePath, false, false, true, false},
        SandboxCase{"SandboxedSecondBindMountSecondOnIt", Name::BindMount, false, false, true,
                    false},
        SandboxCase{"SandboxedSecondBindMountFirstOnIt", Name::BindMount, false, true, true, false},
        SandboxCase{"SandboxedSecondBindfsSecondOnIt", Name::BindfsView, false, false, false,
                    false},
        SandboxCase{"SandboxedSecondBindfsFirstOnIt", Name::BindfsView, false, true, false, false},
        // Inside the sandbox the first's process cannot be seen: the copy is asked about.
        SandboxCase{"SandboxedSecondCopyByCp", Name::CopyByCp, false, false, false, false}),
    [](const ::testing::TestParamInfo<SandboxCase>& info) { return std::string(info.param.name); });

// The program on a data folder prepared beside a first program that holds `first` (made here):
// what the second's start finds, and what it must do.
enum class Prepared {
    // A copy of `first`, seen read-only (a write-protected medium, a snapshot), made once the
    // first program was killed: its lock names a process gone. It runs without the lock, saying
    // so; the lock stays.
    ReadOnlyCopyOfAKilledProgramsFolder,
    // A hard-linked copy of `first` (cp -al) while the first runs: its lock is the first's very
    // file under a second name. It starts, takes the copy's lock and gives it back.
    HardLinkedCopy,
    // A folder of its own whose lock a killed program left, naming it, with the number that the
    // first program, running on `first`, has since. It starts.
    KilledProgramsNumberTakenByAnother,
};

struct PreparedCase {
    const char* name;
    Prepared what;
};

void PrintTo(const PreparedCase& c, std::ostream* out) {
    *out << c.name;
}

class PreparedFolderStart : public ::testing::TestWithParam<PreparedCase> {
protected:
    void TearDown() override {
        m_second.reset();
        m_first.reset();
        if (m_mounts) {
            m_mounts->unmountAll();
        }
    }

    QTemporaryDir m_top;
    std::unique_ptr<testing::PrivateMounts> m_mounts;
    std::unique_ptr<testing::StartedProgram> m_first;
    std::unique_ptr<testing::StartedProgram> m_second;
};

TEST_P(PreparedFolderStart, TheLockIsJudgedByWhatIsTrue) {
    const PreparedCase& c = GetParam();
    ASSERT_TRUE(m_top.isValid());
    const QString first = m_top.filePath(QStringLiteral("first"));
    const QString second = m_top.filePath(QStringLiteral("second"));
    ASSERT_TRUE(QDir().mkpath(first));
    testing::StartedProgram* holder = startOutside(m_first, m_top.path(), first);
    ASSERT_TRUE(holdsTheFolder(*holder, first, [holder] { return holder->pid(); }));
    const QByteArray firstLock = bytesOf(lockOf(first));

    QString folder = second; // where the second program starts
    switch (c.what) {
    case Prepared::ReadOnlyCopyOfAKilledProgramsFolder: {
        ASSERT_EQ(::kill(holder->pid(), SIGKILL), 0);
        ASSERT_EQ(testing::waitForEnd(*holder, kEndWaitMs), std::optional<int>(-SIGKILL));
        ASSERT_EQ(bytesOf(lockOf(first)), firstLock) << "a killed program leaves its lock";
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), first, second}),
                  0);
        folder = m_top.filePath(QStringLiteral("read-only"));
        ASSERT_TRUE(QDir().mkpath(folder));
        m_mounts = std::make_unique<testing::PrivateMounts>();
        if (!m_mounts->bindReadOnly(second, folder)) {
            GTEST_SKIP() << m_mounts->reason();
        }
        break;
    }
    case Prepared::HardLinkedCopy:
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-al"), first, second}),
                  0);
        break;
    case Prepared::KilledProgramsNumberTakenByAnother: {
        ASSERT_TRUE(
            fillDataFolder(second, QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR)).error.isEmpty());
        // As the killed program wrote it: its number, now the first's, its program, this
        // computer, this folder, and the namespace the test and the programs share.
        QFile lock(lockOf(second));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(qint64{holder->pid()}) + '\n' +
                   QFileInfo(QStringLiteral(ZEPHRUNE_EXECUTABLE)).fileName().toUtf8() + '\n' +
                   QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() +
                   '\n' + QSysInfo::bootUniqueId() + "\nfolder " + statLine(second) + "\npidns " +
                   statLine(QStringLiteral("/proc/%1/ns/pid").arg(::getpid())) + '\n');
        break;
    }
    }
    const QByteArray before = bytesOf(lockOf(folder));
    ASSERT_NE(before, QByteArray("<missing>"));

    testing::StartedProgram* program = startOutside(m_second, m_top.path(), folder);
    if (c.what == Prepared::ReadOnlyCopyOfAKilledProgramsFolder) {
        // It runs without the lock and says so; the lock is left.
        ASSERT_TRUE(waitsForTheUser(*program, [program] { return hasToldWhy(program->errors()); }))
            << program->errors().toStdString();
        const QString told = QString::fromUtf8(program->errors());
        for (const char* part : {"n'a pas pu être verrouillé", "could not be locked"}) {
            EXPECT_TRUE(told.contains(QString::fromUtf8(part))) << part << "\n"
                                                                << told.toStdString();
        }
        for (const char* untrue : {"vide ou abîmé", "empty or damaged", "pas pu être repris",
                                   "could not be taken over"}) {
            EXPECT_FALSE(told.contains(QString::fromUtf8(untrue))) << untrue;
        }
        EXPECT_EQ(bytesOf(lockOf(folder)), before);
        EXPECT_TRUE(endAsAsked(*program));
        EXPECT_EQ(bytesOf(lockOf(folder)), before);
        return;
    }
    // It takes the folder's lock, goes on past it, and gives it back at its end.
    ASSERT_TRUE(holdsTheFolder(*program, folder, [program] { return program->pid(); }))
        << program->errors().toStdString();
    EXPECT_EQ(bytesOf(lockOf(first)), firstLock);
    EXPECT_TRUE(endAsAsked(*program));
    EXPECT_FALSE(QFileInfo::exists(lockOf(folder)));
    // The first's lock is as it was, and the first still runs on its folder.
    EXPECT_EQ(bytesOf(lockOf(first)), firstLock);
    EXPECT_FALSE(holder->ended().has_value());
    EXPECT_TRUE(endAsAsked(*holder));
    EXPECT_FALSE(QFileInfo::exists(lockOf(first)));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, PreparedFolderStart,
    ::testing::Values(PreparedCase{"ReadOnlyCopyOfAKilledProgramsFolder",
                                   Prepared::ReadOnlyCopyOfAKilledProgramsFolder},
                      PreparedCase{"HardLinkedCopy", Prepared::HardLinkedCopy},
                      PreparedCase{"KilledProgramsNumberTakenByAnother",
                                   Prepared::KilledProgramsNumberTakenByAnother}),
    [](const ::testing::TestParamInfo<PreparedCase>& info) {
        return std::string(info.param.name);
    });

} // namespace
} // namespace lock_holder_start_test
} // namespace zephrune
