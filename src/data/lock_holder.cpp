/*
 * Decides from /proc whether a running process's lock files all stand in folders other than the
 * data folder, and offers the file-identity, name-removal, open-file and process-number lookups
 * that the rest of the lock code builds on. lockHeldOnOtherFoldersOnly makes a probe file in the
 * data folder first. It then walks the holder's descriptor links and opens each lock's folder
 * through /proc/<pid>/root. Each such folder must hold that very lock file but not the probe.
 * Afterwards the probe must still stand, and it is then removed. Each function opens and closes
 * its own handles, and nothing is kept between calls.
 */
#include "data/lock_holder.h"

#include "data/save_file.h"

#include <QByteArray>
#include <QFile>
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
    // readlinkat writes no terminating null and cuts a text that is too long, so a result that
    // fills all 4096 bytes counts as possibly cut and is refused, like an error (-1) or an empty
    // link.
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

// Up to 8 fresh names are tried, and only EEXIST leads to another try. O_CREAT|O_EXCL|O_NOFOLLOW
// means the probe is always a new file, never an existing one or a link's target. Any other error
// ends at once with handle -1.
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
    // The name is looked up without following links, so the probe counts as standing only while
    // that name is still the very file the handle holds. A failing fstat or fstatat gives false.
    struct stat made {};
    struct stat named {};
    return ::fstat(probe.handle, &made) == 0 &&
           ::fstatat(folder, probe.name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           sameFile(made, named);
}

// Removes the probe from `folder` when it still is the file made, and closes it.
void removeProbe(int folder, const Probe& probe) {
    // A name that by now belongs to another file keeps it, and the handle is closed either way.
    removeNameOfFile(folder, probe.name.constData(), probe.handle);
    ::close(probe.handle);
}

// True when the lock file that `process` holds open as its descriptor `descriptor`, whose link
// names `held`, stands in a folder that does not show `probe`.
bool heldInAnotherFolder(const QByteArray& process, const char* descriptor, const QByteArray& held,
                         const Probe& probe) {
    // sizeof kLockFileName counts its terminating null, so it equals the length of "/" plus the
    // name. "/home/u/data/.zephrune-lock" thus becomes "/home/u/data", reached under the holder's
    // own root. The caller has checked that `held` ends with that suffix.
    const QByteArray folderPath =
        "/proc/" + process + "/root" + held.left(held.size() - qsizetype{sizeof kLockFileName});
    const int folder = ::open(folderPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return false;
    }
    // stat follows the descriptor's link to the open file itself, giving its device and inode even
    // where the path printed in the link reaches nothing.
    const QByteArray heldPath = "/proc/" + process + "/fd/" + descriptor;
    struct stat heldFile {};
    struct stat named {};
    struct stat probeThere {};
    // The errno tested last comes from the probe's fstatat. Only ENOENT proves the probe absent;
    // any other error, such as EACCES, leaves the case unproved.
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

// Returns the errno of whichever look fails first, ENOENT when the name now belongs to another
// file, and otherwise unlinkat's result.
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

// Entries starting with '.' are skipped. fstatat with flags 0 follows each descriptor link to the
// file it holds, and the walk stops at the first match.
bool holdsFileOpen(qint64 process, const struct stat& file) {
    if (process < 1) {
        return false;
    }
    const QByteArray descriptorsPath = "/proc/" + QByteArray::number(process) + "/fd";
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

// Only numeric /proc entries whose ns/pid link leads to the namespace asked for are read. The last
// field of their NSpid line is their number in the innermost namespace. For "NSpid:\t4321\t7" and
// number 7 the result is 4321, the first such process found.
qint64 processSeenFromHere(std::uint64_t device, std::uint64_t inode, qint64 number) {
    if (number < 1) {
        return 0;
    }
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr) {
        return 0;
    }
    qint64 seen = 0;
    const QByteArray innermost = QByteArray::number(number);
    while (const dirent* entry = ::readdir(processes)) {
        const QByteArray name(entry->d_name);
        bool isNumber = false;
        const qint64 process = name.toLongLong(&isNumber);
        struct stat space {};
        if (!isNumber || process < 1 ||
            ::fstatat(::dirfd(processes), (name + "/ns/pid").constData(), &space, 0) != 0 ||
            static_cast<std::uint64_t>(space.st_dev) != device ||
            static_cast<std::uint64_t>(space.st_ino) != inode) {
            continue;
        }
        // "NSpid:" ends with the process's number in its own namespace.
        QFile status(QStringLiteral("/proc/%1/status").arg(process));
        if (!status.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("NSpid:")) {
                if (line.mid(6).simplified().split(' ').last() == innermost) {
                    seen = process;
                }
                break;
            }
        }
        if (seen != 0) {
            break;
        }
    }
    ::closedir(processes);
    return seen;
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
    // The probe exists before any lock's folder is looked at, so every absence check below is made
    // while it stands.
    const lock_holder::Probe probe = lock_holder::makeProbe(folderHandle);
    if (probe.handle < 0) {
        ::closedir(descriptors);
        return false;
    }
    const QByteArray suffix = QByteArray("/") + kLockFileName;
    int locks = 0;
    bool proved = true;
    for (;;) {
        // errno is reset so that the end of the listing can be told from a read error.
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
        // The kernel appends " (deleted)" to the link of an open file whose name was removed.
        if (held.endsWith(suffix + " (deleted)")) {
            proved = false; // a lock whose name was removed: where it stood cannot be looked at
            break;
        }
        // Links such as "socket:[…]" do not start with '/', and linkText gives empty text for a
        // descriptor closed meanwhile.
        if (!held.startsWith('/') || !held.endsWith(suffix)) {
            continue; // not a lock file, or a descriptor closed meanwhile
        }
        ++locks;
        if (!lock_holder::heldInAnotherFolder(number, entry->d_name, held, probe)) {
            proved = false;
            break;
        }
    }
    // A holder with no lock file gives false. A probe gone during the walk would have made its
    // absence from the other folders prove nothing.
    proved = proved && locks > 0 && lock_holder::probeStands(folderHandle, probe);
    ::closedir(descriptors);
    lock_holder::removeProbe(folderHandle, probe);
    return proved;
}

} // namespace zephrune
