#include "data/lock/lock_holder.h"

#include "data/save_file.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephrune {
namespace lock_holder {
namespace {

// The text of the link `name` in the folder `folder`; empty when it cannot be read.
QByteArray linkText(int folder, const char* name) {
    QByteArray text(4096, '\0');
    const ssize_t length =
        ::readlinkat(folder, name, text.data(), static_cast<size_t>(text.size()));
    if (length <= 0 || length >= text.size()) {
        return {};
    }
    text.truncate(length);
    return text;
}

// A handle of a file the probe makes in the folder `folder`, and its name.
struct Probe {
    int handle = -1;
    QByteArray name;
};

Probe makeProbe(int folder) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QByteArray name = QFile::encodeName(
            temporarySaveName(QString::fromLatin1(kWriteTestName), randomSuffix()));
        const int handle =
            ::openat(folder, name.constData(),
                     O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (handle >= 0) {
            return {handle, name};
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return {};
}

// True when the probe still stands in `folder` under its name.
bool probeStands(int folder, const Probe& probe) {
    struct stat made {};
    struct stat named {};
    return ::fstat(probe.handle, &made) == 0 &&
           ::fstatat(folder, probe.name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           sameFile(made, named);
}

// Removes the probe from `folder` when it still is the file made, and closes it.
void removeProbe(int folder, const Probe& probe) {
    removeNameOfFile(folder, probe.name.constData(), probe.handle);
    ::close(probe.handle);
}

// True when the lock file that `process` holds open as its descriptor `descriptor`, whose link
// names `held`, stands in a folder that does not show `probe`.
bool heldInAnotherFolder(const QByteArray& process, const char* descriptor, const QByteArray& held,
                         const Probe& probe) {
    const QByteArray folderPath =
        "/proc/" + process + "/root" + held.left(held.size() - qsizetype{sizeof kLockFileName});
    const int folder = ::open(folderPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return false;
    }
    const QByteArray heldPath = "/proc/" + process + "/fd/" + descriptor;
    struct stat heldFile {};
    struct stat named {};
    struct stat probeThere {};
    const bool proved =
        ::stat(heldPath.constData(), &heldFile) == 0 &&
        ::fstatat(folder, kLockFileName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameFile(heldFile, named) &&
        ::fstatat(folder, probe.name.constData(), &probeThere, AT_SYMLINK_NOFOLLOW) != 0 &&
        errno == ENOENT;
    ::close(folder);
    return proved;
}

} // namespace
} // namespace lock_holder

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int removeNameOfFile(int folder, const char* name, int file) {
    struct stat opened {};
    struct stat named {};
    if (::fstat(file, &opened) != 0 || ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno;
    }
    if (!sameFile(opened, named)) {
        return ENOENT;
    }
    return ::unlinkat(folder, name, 0) == 0 ? 0 : errno;
}

namespace lock_holder {
namespace {

// The numbers of the process `process` ("NSpid:" of its status, which anyone may read), from the
// namespace /proc lists to its own; empty when it cannot be read.
QList<QByteArray> numbersOf(qint64 process) {
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly)) {
        return {};
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("NSpid:")) {
            return line.mid(6).simplified().split(' ');
        }
    }
    return {};
}

// True when the process `process`, whose namespace cannot be read (a process of another user, or
// the computer's first process), is not the process numbered `innermost` in a namespace other
// than the one /proc lists: its number in its own namespace is another, or it is of the namespace
// /proc lists, when that is this process's own (`ownListed`) and not the one looked for.
bool cannotBe(qint64 process, const QByteArray& innermost, bool ownListed) {
    const QList<QByteArray> numbers = numbersOf(process);
    return !numbers.isEmpty() &&
           (numbers.last() != innermost || (ownListed && numbers.size() == 1));
}

// True when the descriptors listed in the folder `descriptorsPath` (/proc/<pid>/fd) hold `file`.
bool descriptorsHold(const QByteArray& descriptorsPath, const struct stat& file) {
    DIR* descriptors = ::opendir(descriptorsPath.constData());
    if (descriptors == nullptr) {
        return false;
    }
    bool holds = false;
    while (const dirent* entry = ::readdir(descriptors)) {
        struct stat held {};
        if (entry->d_name[0] != '.' &&
            ::fstatat(::dirfd(descriptors), entry->d_name, &held, 0) == 0 && sameFile(held, file)) {
            holds = true;
            break;
        }
    }
    ::closedir(descriptors);
    return holds;
}

} // namespace
} // namespace lock_holder

bool holdsFileOpen(qint64 process, const struct stat& file) {
    if (process < 1) {
        return false;
    }
    return lock_holder::descriptorsHold("/proc/" + QByteArray::number(process) + "/fd", file);
}

bool thisProcessHoldsFileOpen(const struct stat& file) {
    return lock_holder::descriptorsHold("/proc/self/fd", file);
}

// The computer's first process-number namespace has this inode number in every kernel that has
// namespaces (PROC_PID_INIT_INO); its /proc lists the processes of every namespace.
constexpr std::uint64_t kInitialNamespaceInode = 0xEFFFFFFCU;

SeenFromHere lookFromHere(std::uint64_t device, std::uint64_t inode, qint64 number) {
    SeenFromHere look;
    if (number < 1) {
        return look;
    }
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr) {
        return look;
    }
    bool everyOne = true;
    bool listedTold = false;
    const QByteArray innermost = QByteArray::number(number);
    // Whether /proc lists the numbers of this process's own namespace, and that is not the one
    // looked for: a process of that namespace is then not the one looked for.
    struct stat own {};
    const bool ownListed =
        ::stat("/proc/self/ns/pid", &own) == 0 &&
        (static_cast<std::uint64_t>(own.st_dev) != device ||
         static_cast<std::uint64_t>(own.st_ino) != inode) &&
        lock_holder::numbersOf(::getpid()) == QList<QByteArray>{QByteArray::number(::getpid())};
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(processes);
        if (entry == nullptr) {
            everyOne = everyOne && errno == 0;
            break;
        }
        const QByteArray name(entry->d_name);
        bool isNumber = false;
        const qint64 process = name.toLongLong(&isNumber);
        if (!isNumber || process < 1) {
            continue;
        }
        struct stat space {};
        if (::fstatat(::dirfd(processes), (name + "/ns/pid").constData(), &space, 0) != 0) {
            if (errno != ENOENT && errno != ESRCH) { // else ended meanwhile
                everyOne = everyOne && lock_holder::cannotBe(process, innermost, ownListed);
            }
            continue;
        }
        const bool looked = static_cast<std::uint64_t>(space.st_dev) == device &&
                            static_cast<std::uint64_t>(space.st_ino) == inode;
        if (!looked) {
            // Until told, a process of one number tells the namespace /proc lists.
            if (!listedTold) {
                const QList<QByteArray> numbers = lock_holder::numbersOf(process);
                if (numbers.size() == 1) {
                    listedTold = true;
                    look.everyNamespaceListed =
                        static_cast<std::uint64_t>(space.st_ino) == kInitialNamespaceInode;
                }
            }
            continue;
        }
        // "NSpid:" ends with the process's number in its own namespace.
        QFile status(QStringLiteral("/proc/%1/status").arg(process));
        if (!status.open(QIODevice::ReadOnly)) {
            // Ended meanwhile (its folder in /proc gone): it is no process of the namespace now.
            everyOne = everyOne && !QFileInfo::exists(QStringLiteral("/proc/%1").arg(process));
            continue;
        }
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("NSpid:")) {
                const QList<QByteArray> numbers = line.mid(6).simplified().split(' ');
                if (numbers.size() == 1) {
                    look.namespaceListed = true; // its numbers are those /proc lists
                }
                if (numbers.last() == innermost) {
                    look.here = process;
                }
                break;
            }
        }
        if (look.here != 0) {
            break;
        }
    }
    ::closedir(processes);
    look.everyProcessLooked = look.here == 0 && everyOne && !procHidesProcesses();
    return look;
}

bool procHidesProcesses() {
    // "<id> <parent> <major:minor> <root> <mount point> <options> [<tags>] - <type> <source>
    // <super options>", the last mount on /proc winning. Unreadable, it is taken to hide.
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly)) {
        return true;
    }
    bool hides = false;
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        const qsizetype separator = words.indexOf("-");
        if (words.size() < 5 || words[4] != "/proc" || separator < 0 ||
            separator + 3 >= words.size() || words[separator + 1] != "proc") {
            continue;
        }
        hides = false;
        for (const QByteArray& option : words[separator + 3].split(',')) {
            if (option.startsWith("hidepid=")) {
                const QByteArray value = option.mid(8);
                hides = value != "0" && value != "off";
            }
        }
    }
    return hides;
}

qint64 processSeenFromHere(std::uint64_t device, std::uint64_t inode, qint64 number) {
    return lookFromHere(device, inode, number).here;
}

bool listsEveryProcess() {
    struct stat own {};
    return ::stat("/proc/self/ns/pid", &own) == 0 &&
           static_cast<std::uint64_t>(own.st_ino) == kInitialNamespaceInode;
}

bool lockHeldOnOtherFoldersOnly(qint64 process, int folderHandle) {
    if (process < 1 || folderHandle < 0) {
        return false;
    }
    const QByteArray number = QByteArray::number(process);
    DIR* descriptors = ::opendir(("/proc/" + number + "/fd").constData());
    if (descriptors == nullptr) {
        return false;
    }
    const lock_holder::Probe probe = lock_holder::makeProbe(folderHandle);
    if (probe.handle < 0) {
        ::closedir(descriptors);
        return false;
    }
    const QByteArray suffix = QByteArray("/") + kLockFileName;
    int locks = 0;
    bool proved = true;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(descriptors);
        if (entry == nullptr) {
            proved = proved && errno == 0; // every descriptor was listed
            break;
        }
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        const QByteArray held = lock_holder::linkText(::dirfd(descriptors), entry->d_name);
        if (held.endsWith(suffix + " (deleted)")) {
            proved = false; // a lock whose name was removed: where it stood cannot be looked at
            break;
        }
        if (!held.startsWith('/') || !held.endsWith(suffix)) {
            continue; // not a lock file, or a descriptor closed meanwhile
        }
        ++locks;
        if (!lock_holder::heldInAnotherFolder(number, entry->d_name, held, probe)) {
            proved = false;
            break;
        }
    }
    proved = proved && locks > 0 && lock_holder::probeStands(folderHandle, probe);
    ::closedir(descriptors);
    lock_holder::removeProbe(folderHandle, probe);
    return proved;
}

ProcessProgram programOf(qint64 process) {
    QByteArray target(4096, '\0');
    const QByteArray link = "/proc/" + QByteArray::number(process) + "/exe";
    const ssize_t length =
        ::readlink(link.constData(), target.data(), static_cast<size_t>(target.size()));
    if (length < 0) {
        return {errno == ENOENT || errno == ESRCH, {}};
    }
    if (length == 0 || length >= target.size()) {
        return {};
    }
    target.truncate(length);
    const QByteArray removed(" (deleted)"); // a program replaced on the disk while it runs
    if (target.endsWith(removed)) {
        target.chop(removed.size());
    }
    return {false, QFileInfo(QFile::decodeName(target)).fileName()};
}

} // namespace zephrune
