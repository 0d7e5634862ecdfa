// Every lock the program takes or tests is refused as held only when another holder is proved.
// Beside each take and let-go, something holds this process's open descriptions for an instant (a
// reader of its /proc/<pid>/fd, from a thread or a process, or children forked before their exec),
// as a process monitor, lsof or a child process does on a desktop: the system then refuses a lock
// taken right after its holder's last close although nobody holds it. No take may be refused for
// that; and a real holder, another process, is still told every time. What the program takes to
// look at a lock file is let go at once: another program's single take right after is never
// refused.
#include "data/atlas_root_lock.h"
#include "data/lock/data_folder_lock.h"
#include "data/lock/holder_judgement.h"
#include "data/lock/lock_file_making.h"
#include "data/lock/lock_file_reading.h"

#include "data/data_folder_lock_fixtures.h"
#include "support/description_holders.h"
#include "support/files.h"
#include "support/sanitizer_sweep.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zephrune {
namespace lock_refusal_test {
namespace {

using testing::DescriptionHolder;
using testing::DescriptionHolders;
using State = DataFolderLock::State;

// The lock file of a data folder.
QString lockOf(const QString& folder) {
    return folder + QStringLiteral("/.zephrune-lock");
}

// A lock of this computer as it is written now, naming a process that no longer runs.
QByteArray goneHoldersLock() {
    return testing::lockTextWithoutNamespace(testing::endedProcess(), QSysInfo::machineHostName()) +
           testing::ownNamespaceLine() + '\n';
}

// One take of a lock right after its last holder let it go, in `folder`: true when it was refused
// as held (the failure looked for).
struct TakeCase {
    const char* name;
    int takes;
    std::function<bool(const QString& folder)> refusedAfterALetGo;
};

// Opens the atlas root `root`, holds it as the program does (its flock and the holder's mark) and
// closes it without letting either go, as a holder that ends: false when it could not be held.
bool holdRootAndClose(const QString& root) {
    const int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct flock mark {};
    mark.l_type = F_RDLCK;
    mark.l_whence = SEEK_SET;
    const bool held =
        fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fcntl(fd, F_OFD_SETLK, &mark) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return held;
}

// Whether a single take of the file at `path` is refused now: a take that does not try again, as an
// earlier version of the program took each lock, or another program (flock -n) takes one. The take
// is let go before its close.
bool refusedAtOnce(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return true;
    }
    const bool refused = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::flock(fd, LOCK_UN);
    ::close(fd);
    return refused;
}

// A lock as an earlier version wrote it, naming a process that no longer runs: its holder is out
// of sight. With `folder`, it also names that folder (its device and inode) and says that its
// writer could read no namespace of its own, but no file of its own: its own evidence is weighed
// (the file is looked at), and proves nothing.
QByteArray outOfSightLock(const QString& folder = {}) {
    static const qint64 gone = testing::endedProcess();
    QByteArray text = testing::lockTextWithoutNamespace(gone, QSysInfo::machineHostName());
    struct stat named {};
    if (!folder.isEmpty() && ::stat(QFile::encodeName(folder).constData(), &named) == 0) {
        text += "folder " + QByteArray::number(static_cast<quint64>(named.st_dev)) + ' ' +
                QByteArray::number(static_cast<quint64>(named.st_ino)) + "\nunread pidns start\n";
    }
    return text;
}

const TakeCase kTakeCases[] = {
    {"the atlas root taken again after its holder let it go", 10000,
     [](const QString& folder) {
         AtlasRootLock holder;
         const bool heldFirst = holder.hold(folder) == AtlasRootLock::Hold::Held;
         holder.release();
         AtlasRootLock taker;
         return !heldFirst || taker.hold(folder) != AtlasRootLock::Hold::Held;
     }},
    {"the atlas root taken right after its holder ended", 10000,
     [](const QString& folder) {
         const bool heldFirst = holdRootAndClose(folder);
         AtlasRootLock taker;
         return !heldFirst || taker.hold(folder) != AtlasRootLock::Hold::Held;
     }},
    {"a lock that cannot be read, taken over on request right after its holder ended", 1000,
     [](const QString& folder) {
         testing::writeFile(lockOf(folder), QByteArray());
         // Held while it is read, as by a program that ends as the user takes it over.
         const int fd = ::open(QFile::encodeName(lockOf(folder)).constData(), O_RDWR | O_CLOEXEC);
         const bool heldFirst = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
         DataFolderLock lock(folder, [] {});
         EXPECT_EQ(lock.state(), State::Unreadable);
         if (fd >= 0) {
             ::close(fd);
         }
         return !heldFirst || !lock.takeOver();
     }},
    {"a lock named through a second handle (a FUSE folder's way)", 2000,
     [](const QString& folder) {
         const int handle =
             ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
         const MadeLockFile made = makeWholeLockFile(
             handle, [](const struct stat&) { return QByteArray("1\n"); }, [] {},
             LockNaming::Linked);
         EXPECT_EQ(made.error, 0);
         // Held: another description of the file cannot take it.
         const int other = ::openat(handle, ".zephrune-lock", O_RDONLY | O_CLOEXEC);
         const bool unheld = other >= 0 && ::flock(other, LOCK_EX | LOCK_NB) == 0;
         if (other >= 0) {
             ::close(other);
         }
         ::unlinkat(handle, ".zephrune-lock", 0);
         if (made.handle >= 0) {
             ::close(made.handle);
         }
         ::close(handle);
         return unheld;
     }},
    // Each look of the program at a lock file lets go of what it took at once: another program's
    // single take right after it is never refused.
    {"the holder judged by the lock's own file, which it looks at", 5000,
     [](const QString& folder) {
         if (!QFile::exists(lockOf(folder))) {
             testing::writeFile(lockOf(folder), outOfSightLock(folder));
         }
         const int handle =
             ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
         const HolderJudgement judged =
             judgeLockHolder(readLockFile(lockOf(folder), [] {}), handle);
         if (handle >= 0) {
             ::close(handle);
         }
         const bool refused = refusedAtOnce(lockOf(folder));
         EXPECT_EQ(judged.evidence, LockFileEvidence::FileNotNamed);
         return judged.evidence != LockFileEvidence::FileNotNamed || refused;
     }},
    {"a holder out of sight, the lock file looked at for a program that holds it locked", 10000,
     [](const QString& folder) {
         if (!QFile::exists(lockOf(folder))) {
             testing::writeFile(lockOf(folder), outOfSightLock());
         }
         bool refused = true;
         {
             const DataFolderLock lock(folder, [] {});
             EXPECT_EQ(lock.state(), State::HolderOutOfSight);
             refused = lock.state() != State::HolderOutOfSight || refusedAtOnce(lockOf(folder));
         }
         return refused;
     }},
};

TEST(LockRefusal, NoTakeIsRefusedForADescriptionThatOnlyAReaderOrAChildHolds) {
    for (const DescriptionHolder holder : testing::kDescriptionHolders) {
        for (const TakeCase& c : kTakeCases) {
            SCOPED_TRACE(std::string(c.name) + ", beside " + testing::nameOf(holder));
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            int refused = 0;
            {
                const DescriptionHolders holders(holder);
                // Under the sanitizers, some thirty times slower, a thirtieth of the takes.
                for (int take = 0; take < c.takes; take += testing::sweepStride(30)) {
                    refused += c.refusedAfterALetGo(dir.path()) ? 1 : 0;
                }
            }
            EXPECT_EQ(refused, 0) << "refused " << refused << " takes";
        }
    }
}

// A child forked while its parent held a lock holds the lock's open description until it execs or
// ends; on a loaded machine it may wait tens of milliseconds for a processor first. A child that
// holds the description a tenth of a second after its parent's end is no holder: the take that
// follows the end is not refused for it, at the atlas root as at a data folder's take-over.
TEST(LockRefusal, AChildThatHoldsTheDescriptionATenthOfASecondIsNoHolder) {
    // Forks a child that holds every descriptor of this process for `ms` milliseconds, then ends.
    const auto childHolding = [](int ms) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            struct timespec pause {};
            pause.tv_nsec = static_cast<long>(ms) * 1000000L;
            while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        return pid;
    };
    constexpr int kHeldMs = 100;
    {
        SCOPED_TRACE("the atlas root taken right after its holder ended");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const int fd =
            ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct flock mark {};
        mark.l_type = F_RDLCK;
        mark.l_whence = SEEK_SET;
        ASSERT_TRUE(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                    ::fcntl(fd, F_OFD_SETLK, &mark) == 0);
        const pid_t child = childHolding(kHeldMs);
        ASSERT_GT(child, 0);
        ::close(fd); // the holder ends without letting go
        AtlasRootLock taker;
        EXPECT_EQ(taker.hold(dir.path()), AtlasRootLock::Hold::Held);
        ::waitpid(child, nullptr, 0);
    }
    {
        SCOPED_TRACE("a lock that cannot be read, taken over right after its holder ended");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        testing::writeFile(lockOf(dir.path()), QByteArray());
        const int fd =
            ::open(QFile::encodeName(lockOf(dir.path())).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_TRUE(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0);
        DataFolderLock lock(dir.path(), [] {});
        EXPECT_EQ(lock.state(), State::Unreadable);
        const pid_t child = childHolding(kHeldMs);
        ASSERT_GT(child, 0);
        ::close(fd);
        EXPECT_TRUE(lock.takeOver()) << "error " << lock.errorNumber();
        ::waitpid(child, nullptr, 0);
    }
}

// A process of its own that holds a lock in `folder` as `hold` does, until it is killed.
class HoldingProcess {
public:
    HoldingProcess(const QString& folder, const std::function<bool(const QString&)>& hold) {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) {
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            const char held = hold(folder) ? 'y' : 'n';
            [[maybe_unused]] const ssize_t written = ::write(ready[1], &held, 1);
            for (;;) {
                ::pause(); // until killed
            }
        }
        ::close(ready[1]);
        char held = 0;
        m_held = m_pid > 0 && ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
    }
    ~HoldingProcess() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    HoldingProcess(const HoldingProcess&) = delete;
    HoldingProcess& operator=(const HoldingProcess&) = delete;
    bool held() const { return m_held; }

private:
    pid_t m_pid = -1;
    bool m_held = false;
};

// A lock held by another process, and a take of it that must be refused as held: true when it
// was (`before` writes what the folder holds first; `holding` holds it in the process; `told`
// takes it here).
struct HolderCase {
    const char* name;
    std::function<void(const QString& folder)> before;
    std::function<bool(const QString& folder)> holding;
    std::function<bool(const QString& folder)> told;
};

// Holds the file `path` locked as a program that inherited it would: flock only.
bool holdFileLocked(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0; // kept open until the end
}

const HolderCase kHolderCases[] = {
    {"the atlas root", [](const QString&) {},
     [](const QString& folder) {
         static AtlasRootLock held; // in the holding process only, until it is killed
         return held.hold(folder) == AtlasRootLock::Hold::Held;
     },
     [](const QString& folder) {
         AtlasRootLock taker;
         return taker.hold(folder) == AtlasRootLock::Hold::InUse;
     }},
    {"the atlas root held without the holder's mark (told unproved, never in use)",
     [](const QString&) {},
     [](const QString& folder) {
         const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
         return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0; // kept open until the end
     },
     [](const QString& folder) {
         AtlasRootLock taker;
         return taker.hold(folder) == AtlasRootLock::Hold::Unproved;
     }},
    {"the data folder", [](const QString&) {},
     [](const QString& folder) {
         static DataFolderLock* held = new DataFolderLock(folder, [] {});
         return held->state() == State::Held;
     },
     [](const QString& folder) {
         return DataFolderLock(folder, [] {}).state() == State::HeldElsewhere;
     }},
    {"a gone holder's lock that a program holds locked",
     [](const QString& folder) { testing::writeFile(lockOf(folder), goneHoldersLock()); },
     [](const QString& folder) { return holdFileLocked(lockOf(folder)); },
     [](const QString& folder) {
         return DataFolderLock(folder, [] {}).state() == State::HeldOutOfSight;
     }},
    {"a lock that cannot be read, held locked, at a take-over",
     [](const QString& folder) { testing::writeFile(lockOf(folder), QByteArray()); },
     [](const QString& folder) { return holdFileLocked(lockOf(folder)); },
     [](const QString& folder) {
         DataFolderLock lock(folder, [] {});
         return lock.state() == State::Unreadable && !lock.takeOver() &&
                lock.errorNumber() == EWOULDBLOCK;
     }},
};

TEST(LockRefusal, AHolderInAnotherProcessIsToldEveryTime) {
    constexpr int kTakes = testing::kUnderSanitizers ? 4 : 20;
    for (const DescriptionHolder holder : testing::kDescriptionHolders) {
        for (const HolderCase& c : kHolderCases) {
            SCOPED_TRACE(std::string(c.name) + ", beside " + testing::nameOf(holder));
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            c.before(dir.path());
            const HoldingProcess holding(dir.path(), c.holding);
            ASSERT_TRUE(holding.held());
            int told = 0;
            {
                const DescriptionHolders holders(holder);
                for (int take = 0; take < kTakes; ++take) {
                    told += c.told(dir.path()) ? 1 : 0;
                }
            }
            EXPECT_EQ(told, kTakes);
        }
    }
}

} // namespace
} // namespace lock_refusal_test
} // namespace zephrune
