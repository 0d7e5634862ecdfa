#include "data/lock/holder_judgement.h"

#include "data/lock/file_lock_take.h"
#include "data/lock/lock_holder.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace zephrune {
namespace holder_judgement {
namespace {

using Holder = HolderJudgement::Holder;
using Judgement = HolderJudgement;
using Unknown = HolderUnknown;

// What is known of the process `process` of this process's own namespace, named by a lock of this
// computer as running the program `program`.
enum class NumberSeen {
    Gone,    // no process has its number (or one that has ended and waits for its parent), or
             // another program has taken the number over
    Running, // a process has it (one of another user whose program cannot be read still counts)
    Hidden,  // a process has it, and /proc hides it from this one (hidepid)
};

NumberSeen processByNumber(qint64 process, const QString& program) {
    if (::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH) {
        return NumberSeen::Gone;
    }
    // The process is there: its folder in /proc missing hides it, and proves nothing.
    struct stat folder {};
    const QByteArray path = "/proc/" + QByteArray::number(process);
    if (::stat(path.constData(), &folder) != 0) {
        const int error = errno;
        if (::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH) {
            return NumberSeen::Gone; // ended meanwhile
        }
        return error == ENOENT || error == EACCES ? NumberSeen::Hidden : NumberSeen::Running;
    }
    const ProcessProgram running = programOf(process);
    return running.gone || (!running.name.isEmpty() && !program.isEmpty() &&
                            running.name != QFileInfo(program).fileName())
               ? NumberSeen::Gone
               : NumberSeen::Running;
}

// The file system types whose locks (flock, record locks) every process of the computer sees on
// one file, whatever name or mount it reached the file by (statfs's f_type): local disks and memory
// file systems. A FUSE file system (a bindfs view shows another file), a network one (another
// computer's processes) and an overlay are not among them.
bool locksReachEveryProcess(int folder) {
    struct statfs system {};
    if (::fstatfs(folder, &system) != 0) {
        return false;
    }
    switch (static_cast<unsigned long>(system.f_type)) {
    case 0xEF53UL:     // ext2, ext3, ext4
    case 0x01021994UL: // tmpfs
    case 0x858458F6UL: // ramfs
    case 0x58465342UL: // xfs
    case 0x9123683EUL: // btrfs
    case 0xF2F52010UL: // f2fs
    case 0x4D44UL:     // FAT (vfat, msdos)
    case 0x2011BAB0UL: // exFAT
    case 0x7366746EUL: // ntfs3
    case 0x5346544EUL: // ntfs
    case 0x3153464AUL: // jfs
    case 0x52654973UL: // reiserfs
    case 0x482BUL:     // hfsplus
    case 0x3434UL:     // nilfs2
    case 0x2FC12FC1UL: // zfs
    case 0xCA451A4EUL: // bcachefs
    case 0x15013346UL: // udf
        return true;
    default:
        return false;
    }
}

// Whether the lock `reading` proves by itself that no process holds it (see DataFolderLock).
LockFileEvidence evidenceOfItsFile(const LockFileReading& reading, int folderHandle) {
    struct stat folder {};
    if (!reading.folder || folderHandle < 0 || ::fstat(folderHandle, &folder) != 0 ||
        *reading.folder != LockedFolder{static_cast<std::uint64_t>(folder.st_dev),
                                        static_cast<std::uint64_t>(folder.st_ino)} ||
        !locksReachEveryProcess(folderHandle)) {
        return LockFileEvidence::NotWeighed;
    }
    // The file that stands there now, a regular file, locked by no process: its holder, running,
    // would hold it locked wherever it runs on this computer, but only the file it made: a copy
    // put at the name since (cp then mv, a backup restored, a synchronisation) proves nothing.
    const int fd = ::openat(folderHandle, kLockFileName,
                            O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return LockFileEvidence::NotWeighed;
    }
    struct stat opened {};
    struct flock record {};
    record.l_type = F_WRLCK;
    record.l_whence = SEEK_SET;
    const bool free = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                      takeFileLock(fd, LOCK_SH, [fd] { return recordLockedByAnother(fd); }) == 0 &&
                      ::fcntl(fd, F_GETLK, &record) == 0 && record.l_type == F_UNLCK;
    closeLettingGo(fd);
    if (!free) {
        return LockFileEvidence::NotWeighed;
    }
    // Seen through this folder, which shows the numbers its maker saw, the file shows them too.
    if (!reading.file) {
        return LockFileEvidence::FileNotNamed;
    }
    return *reading.file == LockedFile{static_cast<std::uint64_t>(opened.st_dev),
                                       static_cast<std::uint64_t>(opened.st_ino)}
               ? LockFileEvidence::ProvesFree
               : LockFileEvidence::FileReplaced;
}

// The judgement by the processes this process can look at, before the lock's own evidence.
HolderJudgement judgeBySight(const LockFileReading& reading, int folderHandle) {
    // Taken before this computer last started: its process numbers meant other processes. A boot
    // id that cannot be read here proves nothing.
    const QByteArray ownBoot = QSysInfo::bootUniqueId();
    if (!reading.machine.isEmpty() && !reading.boot.isEmpty() && !ownBoot.isEmpty() &&
        reading.boot != ownBoot) {
        return {Holder::Gone, 0};
    }
    // The holder runs: it is free only when it is proved to hold its lock on other folders, as it
    // sees them, whatever folder the lock names.
    const auto runningOrElsewhere = [folderHandle](qint64 here) {
        return Judgement{folderHandle >= 0 && lockHeldOnOtherFoldersOnly(here, folderHandle)
                             ? Holder::ProvedElsewhere
                             : Holder::Running,
                         here};
    };
    // The number is read in the namespace that gave it, and only there.
    const std::optional<ProcessNamespace> ours = ownProcessNamespace();
    const bool listedHere = procListsOwnNamespace();
    // Unknown: where this process reads no /proc of its own, that comes first.
    const auto unseen = [&ours](Unknown why, qint64 here) {
        return Judgement{Holder::OutOfSight, here, ours ? why : Unknown::ProcessesNotListed};
    };
    if (!reading.processNamespace) {
        // A lock that names no namespace: its process is placed in this one only by holding this
        // very file open; gone, it is nowhere to be seen.
        struct stat file {};
        if (!listedHere || folderHandle < 0 ||
            ::fstatat(folderHandle, kLockFileName, &file, 0) != 0 ||
            !holdsFileOpen(reading.process, file)) {
            return unseen(reading.unread.processNamespace ? Unknown::NamespaceNotRead
                                                          : Unknown::NamespaceNotNamed,
                          0);
        }
        return runningOrElsewhere(reading.process);
    }
    const bool ownNamespace = ours && *reading.processNamespace == *ours;
    // This very process, unless it holds that very file (a second lock of one process): a
    // sandbox's numbers are handed out again, its namespace's too.
    if (ownNamespace && reading.process == ::getpid()) {
        struct stat file {};
        if (folderHandle < 0 || ::fstatat(folderHandle, kLockFileName, &file, 0) != 0 ||
            !thisProcessHoldsFileOpen(file)) {
            return {Holder::Gone, 0};
        }
    }
    qint64 here = 0;
    if (ownNamespace && listedHere) {
        switch (processByNumber(reading.process, reading.program)) {
        case NumberSeen::Gone:
            return {Holder::Gone, 0};
        case NumberSeen::Hidden:
            return unseen(Unknown::ProcessesHidden, 0);
        case NumberSeen::Running:
            break;
        }
        here = reading.process;
    } else {
        // Seen from outside (a program in a sandbox, seen from the computer's own namespace), or
        // not at all.
        const SeenFromHere look = lookFromHere(reading.processNamespace->device,
                                               reading.processNamespace->inode, reading.process);
        if (look.here == 0) {
            // Where every process of the computer is listed (its sandbox has ended), or every
            // process of the lock's namespace, one not listed does not exist.
            if (look.everyProcessLooked && ((listedHere && listsEveryProcess()) ||
                                            look.namespaceListed || look.everyNamespaceListed)) {
                return {Holder::Gone, 0};
            }
            return unseen(procHidesProcesses() ? Unknown::ProcessesHidden : Unknown::OtherNamespace,
                          0);
        }
        here = look.here;
    }
    if (reading.start) {
        // The lock's start proves its holder: another start is a number given again.
        const StartReading seen = startReading("/proc/" + QByteArray::number(here) + "/stat");
        if (seen.gone || (seen.start && *seen.start != *reading.start)) {
            return {Holder::Gone, here};
        }
        if (seen.start) {
            return runningOrElsewhere(here);
        }
        // A start that cannot be read (a /proc that hides the process) proves nothing.
        const Judgement judged = runningOrElsewhere(here);
        return judged.holder == Holder::ProvedElsewhere ? judged
                                                        : unseen(Unknown::ProcessesHidden, here);
    }
    if (!ownNamespace || !listedHere) {
        // Never gone by its number alone where the lock does not prove it.
        const Judgement judged = runningOrElsewhere(here);
        return judged.holder == Holder::ProvedElsewhere ? judged
                                                        : unseen(Unknown::StartNotNamed, here);
    }
    return runningOrElsewhere(here);
}

} // namespace
} // namespace holder_judgement

bool procListsOwnNamespace() {
    // "NSpid:" gives the process's number in each namespace from the one /proc lists down to its
    // own: one number, its own, when /proc lists its namespace.
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    QByteArray status;
    char bytes[4096];
    ssize_t count = 0;
    while (status.size() < 65536 && (count = ::read(fd, bytes, sizeof bytes)) > 0) {
        status.append(bytes, static_cast<qsizetype>(count));
    }
    ::close(fd);
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith("NSpid:")) {
            const QList<QByteArray> numbers = line.mid(6).simplified().split(' ');
            return numbers.size() == 1 && numbers[0] == QByteArray::number(qint64{::getpid()});
        }
    }
    return false;
}

HolderJudgement judgeLockHolder(const LockFileReading& reading, int folderHandle) {
    using Holder = HolderJudgement::Holder;
    HolderJudgement judged = holder_judgement::judgeBySight(reading, folderHandle);
    if (judged.holder != Holder::OutOfSight) {
        return judged;
    }
    judged.evidence = holder_judgement::evidenceOfItsFile(reading, folderHandle);
    if (judged.evidence == LockFileEvidence::ProvesFree) {
        return {Holder::Gone, judged.seenHere, HolderUnknown::None, judged.evidence};
    }
    return judged;
}

} // namespace zephrune
