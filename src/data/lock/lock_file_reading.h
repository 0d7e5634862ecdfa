#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>

#include "data/lock/process_start.h"

// The lock file of a data folder (DataFolderLock), as read and written: its lines, their limits,
// and the reading of what stands at its name.
namespace zephrune {

// The process-number namespace of a process (its pid namespace), by the device and inode number
// of /proc/<pid>/ns/pid: a process number means a process only in the namespace it was given in.
// A program run in a sandbox of its own (bubblewrap, Flatpak, unshare -p) numbers its processes
// from 1 again; seen from outside, its number 2 is another process.
struct ProcessNamespace {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const ProcessNamespace&, const ProcessNamespace&) = default;
};

// The namespace of this process; nothing when /proc does not tell it.
std::optional<ProcessNamespace> ownProcessNamespace();

// The data folder a lock was taken for, by what a copy of the folder does not keep and a move
// (a rename within its file system) does: the device of its file system and its inode number, as
// stat gives them for the folder (a link to it followed). The same numbers are the same folder;
// other numbers are no proof of another folder: one folder shows another device under a second
// name (a FUSE view, a network mount of one's own folder).
struct LockedFolder {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const LockedFolder&, const LockedFolder&) = default;
};

// The folder `folder` names (a link followed); nothing when it cannot be looked at.
std::optional<LockedFolder> lockedFolderOf(const QString& folder);

// The lock file itself as its maker made it, by the device and inode number that fstat gives for
// the file before it bears the lock's name: a copy put at the name (cp then mv, a backup restored,
// a synchronisation, an editor's save to a new file) is another file, which its maker does not hold
// locked. Compared only where the lock's folder shows the numbers its maker saw (LockedFolder).
struct LockedFile {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const LockedFile&, const LockedFile&) = default;
};

// What a start that writes a lock could not read where it runs (no /proc of its own, a /proc that
// hides its own files, no boot id): said in the lock's line kUnreadTag, so that a reader tells such
// a lock from an earlier version's.
struct UnreadEvidence {
    bool boot = false;
    bool processNamespace = false;
    bool start = false;
    bool any() const { return boot || processNamespace || start; }
    friend bool operator==(const UnreadEvidence&, const UnreadEvidence&) = default;
};

// What stands at the path of the lock file, judged before anything there is opened: a folder, a
// FIFO, a device or a socket (or a link to one of them) is never opened, and a regular file is
// read up to kMaxLockFileBytes.
struct LockFileReading {
    enum class Kind {
        Missing,    // nothing there: the lock is free
        Valid,      // a whole lock: `process` and `host` are its holder's
        Unreadable, // a file whose content is not a whole lock (empty, cut short, garbage, too
                    // large, not readable), or a link that leads nowhere
        Folder,     // a folder; `emptyFolder` tells whether it holds nothing
        NotRegular, // a FIFO, a device, a socket, or a link to one of them or to a folder
        Unseen,     // the place cannot be looked at (the data folder cannot be entered, a name too
                    // long, too many links, an input/output error): whether anything stands there
                    // is not known
    };
    Kind kind = Kind::Missing;
    qint64 process = 0; // Valid: at least 1
    QString program;    // Valid: the name of the holder's program (its executable's file name)
    QString host;       // Valid: the computer's host name (empty in a lock that names none)
    QByteArray machine; // Valid: the computer's machine id (empty in a lock that names none)
    QByteArray boot; // Valid: the boot id of the computer's run (empty in a lock that names none)
    // Valid: the folder the lock was taken for; nothing in a lock that names none (one written by
    // an earlier version, or read before its holder added the line).
    std::optional<LockedFolder> folder;
    // Valid: the lock's own file as its maker made it; nothing in a lock that names none (one
    // written by an earlier version).
    std::optional<LockedFile> file;
    // Valid: the namespace in which `process` is the holder's number; nothing in a lock that names
    // none (one written by an earlier version, or where /proc could not tell it).
    std::optional<ProcessNamespace> processNamespace;
    // Valid: the start of the holder's process (ProcessStart); nothing in a lock that names none
    // (one written by an earlier version, or where /proc could not tell it).
    std::optional<ProcessStart> start;
    // Valid: what the lock's writer could not read where it ran (kUnreadTag): a lock that names
    // no namespace or no start for that reason was not written by an earlier version.
    UnreadEvidence unread;
    bool emptyFolder = false;
    int errorNumber = 0; // Unseen: the system's error number
};

// A whole lock is far smaller: a process number, a program name and a host name (each name at
// most kMaxLockNameBytes), a machine id, a boot id, the folder's, the namespace's, the start's,
// the unread and the file's lines, one a line. The reader reads no more; the writer adds the
// lines after the holder's only to a lock that stays within it.
inline constexpr qint64 kMaxLockFileBytes = 4096;

// The program's and the host's names in a lock: at most this many bytes, none of them a control
// character. The writer writes no other name (a program whose file name is not one is written as
// "zephrune", a host name that is not one as none); the reader takes no other.
inline constexpr int kMaxLockNameBytes = 255;
bool isLockName(const QByteArray& name);

// The lines of the folder a lock was taken for, of its holder's namespace, of its holder's start
// and of the lock's own file, after the holder's lines: "folder <device> <inode>\n",
// "pidns <device> <inode>\n", "start <ticks>\n" and "file <device> <inode>\n", each number in
// decimal without sign or leading zero, at most kMaxLockNumberDigits digits and at most the largest
// 64-bit number, each line at most once; written and read by the ten functions below alone. The
// line "unread" names, each once and in this order, what the writer could not read: "boot",
// "pidns", "start" ("unread pidns start\n"). Earlier versions pass over the lines they do not know
// ("unread", "file").
inline constexpr char kLockedFolderTag[] = "folder";
inline constexpr char kProcessNamespaceTag[] = "pidns";
inline constexpr char kProcessStartTag[] = "start";
inline constexpr char kUnreadTag[] = "unread";
inline constexpr char kLockedFileTag[] = "file";
inline constexpr int kMaxLockNumberDigits = 20; // 18446744073709551615
QByteArray lockedFolderLine(const LockedFolder& folder);
QByteArray processNamespaceLine(const ProcessNamespace& space);
QByteArray processStartLine(const ProcessStart& start);
QByteArray lockedFileLine(const LockedFile& file);
// The folder or namespace of the line `line` (without its line feed); nothing when it is no whole
// such line.
std::optional<LockedFolder> readLockedFolderLine(const QByteArray& line);
std::optional<ProcessNamespace> readProcessNamespaceLine(const QByteArray& line);
std::optional<ProcessStart> readProcessStartLine(const QByteArray& line);
std::optional<LockedFile> readLockedFileLine(const QByteArray& line);
// The line "unread ..." of `unread`, which must name something; nothing read back from a line that
// is no whole such line.
QByteArray unreadLine(const UnreadEvidence& unread);
std::optional<UnreadEvidence> readUnreadLine(const QByteArray& line);

// The wait before a lock that cannot be read is read again: a program starting this very moment
// creates the file empty and writes it at once, in one write.
inline constexpr std::chrono::milliseconds kLockRereadPause{200};

// Called between the two readings of a lock that cannot be read. The program sleeps
// kLockRereadPause (sleepBeforeLockReread); tests pass their own, which may complete the file.
using LockRereadPause = std::function<void()>;
void sleepBeforeLockReread();

// Reads the lock file `path` as DataFolderLock writes it, and as earlier versions wrote it: the
// process number (decimal, 1 to the largest process id), the program name and the host name, one a
// line, each ended by a line feed, then the machine and boot ids, the folder's, the namespace's and
// the start's lines (each at most once; a damaged one makes the lock Unreadable; earlier versions
// wrote none of them, or not the start's). A lock that
// cannot be read is read once more after `pause`; it counts as Unreadable only when it still cannot
// be read then.
LockFileReading readLockFile(const QString& path, const LockRereadPause& pause);

// Reads the whole lock open as `fd`; nothing when it is no regular file of a whole lock.
std::optional<LockFileReading> readOpenLock(int fd);

// True when `a` and `b` are one lock: every line the same.
bool sameLock(const LockFileReading& a, const LockFileReading& b);

// The lock of this process, taken on the folder whose handle is `folder`: the holder's lines as
// earlier versions wrote them too (the process number, the program's name, the host name, the
// machine and boot ids), then the folder's, the namespace's and the start's lines and the line of
// what could not be read, and the line of the lock's own file `file` (its numbers before it bears
// its name), each only while the lock stays within kMaxLockFileBytes.
QByteArray ownLockBytes(int folder, const LockedFile& file);

} // namespace zephrune
