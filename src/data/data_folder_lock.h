#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include <QString>

#include "data/process_start.h"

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

// True when the process numbers that /proc lists are those of this process's own namespace: a
// program in a sandbox sees its own numbers there only where the sandbox mounted its own /proc.
bool procListsOwnNamespace();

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
// most kMaxLockNameBytes), a machine id, a boot id, the folder's, the namespace's and the start's
// lines, one a line. The reader reads no more; the writer adds the folder's, the namespace's and
// the start's lines only to a lock that stays within it.
inline constexpr qint64 kMaxLockFileBytes = 4096;

// The program's and the host's names in a lock: at most this many bytes, none of them a control
// character. The writer writes no other name (a program whose file name is not one is written as
// "zephrune", a host name that is not one as none); the reader takes no other.
inline constexpr int kMaxLockNameBytes = 255;
bool isLockName(const QByteArray& name);

// The lines of the folder a lock was taken for, of its holder's namespace and of its holder's
// start, after the holder's lines: "folder <device> <inode>\n", "pidns <device> <inode>\n" and
// "start <ticks>\n", each number in decimal without sign or leading zero, at most
// kMaxLockNumberDigits digits and at most the largest 64-bit number, each line at most once;
// written and read by the eight functions below alone. The line "unread" names, each once and in
// this order, what the writer could not read: "boot", "pidns", "start" ("unread pidns start\n");
// earlier versions pass over it.
inline constexpr char kLockedFolderTag[] = "folder";
inline constexpr char kProcessNamespaceTag[] = "pidns";
inline constexpr char kProcessStartTag[] = "start";
inline constexpr char kUnreadTag[] = "unread";
inline constexpr int kMaxLockNumberDigits = 20; // 18446744073709551615
QByteArray lockedFolderLine(const LockedFolder& folder);
QByteArray processNamespaceLine(const ProcessNamespace& space);
QByteArray processStartLine(const ProcessStart& start);
// The folder or namespace of the line `line` (without its line feed); nothing when it is no whole
// such line.
std::optional<LockedFolder> readLockedFolderLine(const QByteArray& line);
std::optional<ProcessNamespace> readProcessNamespaceLine(const QByteArray& line);
std::optional<ProcessStart> readProcessStartLine(const QByteArray& line);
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

// The lock that keeps a second instance of the program off a data folder: two processes saving
// ports into one folder at once would each rewrite the port list without the other's ports. The
// lock is the hidden file ".zephrune-lock" (kLockFileName) in the data folder, holding its
// holder's process number, program, computer (host name, machine and boot ids), the folder it
// was taken for (LockedFolder) and the namespace of its process number (ProcessNamespace), locked
// with flock and a record lock while it is held.
//
// A lock is taken over by itself only when nothing that holds it can be working on this folder:
// the computer has started again since it was taken, or its holder, a process of this computer, is
// judged by its number in the namespace that gave it (the lock names it, and this process sees
// that namespace's numbers in its /proc) and is gone (no process has its number, another program
// has taken the number over), or runs and is proved to hold its lock on another folder only, as
// that process itself sees it (lockHeldOnOtherFoldersOnly): a copy of a data folder made while its
// program ran (cp -a, rsync -a, cp -al) carries that program's lock, which does not hold the copy;
// a lock left by a killed program whose number another copy of the program has since taken, on
// another folder, is free. The proof decides whatever folder the lock names, since one folder
// shows other numbers under another name (a FUSE view, a network mount of one's own folder); a
// folder moved (renamed) while its program runs stays locked, and its lock is given back where
// the folder is at the end.
//
// A holder is a process proved to be there now: the process the lock names is looked at where this
// process sees it, in its own namespace or from outside (processSeenFromHere), and when the lock
// names its start (ProcessStart) a process that started at another time has only been given the
// number again: the lock is free of it, and a process of that start is the holder, running, judged
// by the proof as above. The starting program is never its own holder: a lock that names this
// very process (its namespace and number, a sandbox's numbers handed out again) is free.
//
// A number of another namespace (a program in a sandbox: its 2 is another process here) that this
// process cannot see, or one of a lock that names no start (an earlier version's) and that this
// process sees only from outside, or of a lock that names no namespace whose process of this
// namespace does not hold that very file open, says nothing of its holder here: such a lock is
// never free by its number, only by the proof where this process sees that namespace from
// outside. What cannot be read proves nothing either: a boot id, a /proc (missing, empty, of
// another namespace, hiding other users' processes), a namespace or a start that cannot be read
// leaves the holder unknown (holderUnknown tells why), never gone. While a program holds the file
// locked an unknown holder is refused (HeldOutOfSight); else the lock is free when its own
// evidence proves it: it names this very folder as this process sees it (its device and inode),
// on a local file system, whose locks reach every process of the computer (not a FUSE view nor a
// network file system), and nobody holds it locked: a running holder would. Else the user is
// asked (HolderOutOfSight): a program that reached the folder under a name that does not pass the
// file's locks on (a bindfs view) may hold it. A lock of another computer (a data folder on a USB
// stick or a network drive) is never taken over by itself: this computer cannot tell whether that
// program still runs. Nor is a lock that cannot be read (left empty or damaged by a power cut or a
// pulled stick) or an empty folder in its place. The user may take any of these over (takeOver)
// once told. A non-empty folder, a FIFO, a device or a socket in its place is never opened nor
// removed, and a place that cannot be looked at is never taken. A free lock that cannot be removed
// (a folder on a write-protected medium, a read-only snapshot) leaves the lock Unavailable: the
// folder is used without it, as one where no lock can be made. Held for the life of the object.
class DataFolderLock {
public:
    enum class State {
        Held,                // this process holds the lock
        HeldElsewhere,       // another running process of this computer holds it
        HeldOnOtherComputer, // the lock names another computer (`holderHost`)
        HeldOutOfSight,      // a running program holds the lock file locked, and the process the
                             // lock names cannot be looked at from here (another namespace's)
        HolderOutOfSight,    // the lock names a process that cannot be looked at from here, and
                             // nothing holds the file locked as seen from here
        Unreadable,          // the lock file is empty or damaged, even after a second reading
        EmptyFolder,         // an empty folder stands in its place
        Folder,              // a folder that holds something stands in its place
        NotRegular,          // a FIFO, a device, a socket or a link to one (or to a folder)
        Unseen,              // the lock's place cannot be looked at (errorNumber): not held
        Unavailable, // the lock file cannot be made or written (a read-only folder, a full disk, a
                     // file-size limit): not held (errorNumber)
    };

    // Tries once to take the lock of `dataFolder` (which must exist), without waiting but for
    // `pause` when the lock cannot be read at first.
    explicit DataFolderLock(const QString& dataFolder,
                            LockRereadPause pause = &sleepBeforeLockReread);
    ~DataFolderLock();
    // Removes the lock now, as the object's going does (a process that ends without returning
    // from `main`); the object holds nothing afterwards.
    void release();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return m_state; }
    // The process named by the lock of another (HeldElsewhere, HeldOnOtherComputer,
    // HeldOutOfSight, HolderOutOfSight), else 0.
    qint64 holderProcess() const { return m_holder; }
    // The number that the process named by the lock bears as this process's /proc lists it
    // (HeldElsewhere, HeldOutOfSight, HolderOutOfSight): the lock's own number in this namespace,
    // another one for a sandbox's process seen from outside, 0 when it cannot be seen here.
    qint64 holderSeenHere() const { return m_seenHere; }
    // Whether the lock of another names the namespace of its process number (an earlier version
    // named none).
    bool holderNamespaceNamed() const { return m_namespaceNamed; }
    // What leaves the holder unknown from here (HeldOutOfSight, HolderOutOfSight), the first that
    // applies in this order.
    enum class Unknown {
        None,               // the holder is known (or the lock is another's state)
        ProcessesNotListed, // this process reads no /proc of its own namespace (none mounted, an
                            // empty one, one of another namespace that does not list it)
        ProcessesHidden,    // /proc hides other users' processes (hidepid): the process the lock
                            // names, or its start, cannot be read
        OtherNamespace,     // the lock names a namespace whose processes cannot be seen here
        StartNotNamed,      // seen from outside, but the lock (an earlier version's) names no
                            // start: its process may have been given the number after the holder
        NamespaceNotRead,   // the lock names no namespace: its writer could not read its own
        NamespaceNotNamed,  // the lock names no namespace: an earlier version wrote it
        HeldByAnother,      // the process the lock names is gone, yet a process holds the file
                            // locked (one that inherited it, or whose number cannot be seen here)
    };
    Unknown holderUnknown() const { return m_unknown; }
    // The computer named by the lock of another (HeldElsewhere: this one).
    const QString& holderHost() const { return m_host; }
    // The lock file: ".zephrune-lock" in the data folder.
    const QString& path() const { return m_path; }
    // Unseen: the system's error number (errno) of the look at the lock's place; Unavailable: that
    // of the lock file's making or writing, or of the removal of a free lock; after a takeOver that
    // could not remove what stands in the lock's place: why (EWOULDBLOCK: a running program holds
    // the file locked; ENOTEMPTY: the folder is no longer empty; EROFS, EACCES, EPERM: the folder
    // is write-protected); else 0.
    int errorNumber() const { return m_errorNumber; }

    // True in the states takeOver may end: HeldOnOtherComputer, HolderOutOfSight, Unreadable and
    // EmptyFolder.
    bool canTakeOver() const;

    // Removes what stands in the lock's place (a lock of another computer, a lock whose holder
    // cannot be looked at, a lock that cannot be read, an empty folder) and takes the lock: the
    // user has said that no program uses the folder. A file that a running program of this
    // computer holds locked (one writing its lock this very moment) is not removed, nor a folder
    // that is no longer empty. True when the lock is then held (state Held); false when it cannot
    // be taken: the state is kept with errorNumber telling why what stands there could not be
    // removed, or it tells what stands there now.
    bool takeOver();

private:
    void tryLock();
    void adopt(const LockFileReading& reading);
    // Makes the lock file in the folder, whole and locked before it bears its name, so that a
    // start killed at any instant leaves no lock or a whole one: 0, or the system's error number
    // (EEXIST: something stands in its place).
    int createLockFile();
    // True when `reading` is a lock of this computer: its host name, and its machine id when the
    // lock names one. A computer of the same name sharing the folder over the network is not.
    static bool isThisComputers(const LockFileReading& reading);
    // What the whole lock `reading` of this computer tells of its holder (see the class).
    enum class Holder {
        Gone,            // the computer started again, or no process has the number any more
        ProvedElsewhere, // runs, and holds its lock on other folders only
        Running,         // runs, and may be working on this folder
        OutOfSight,      // its number cannot be read here
    };
    struct Judgement {
        Holder holder = Holder::OutOfSight;
        qint64 seenHere = 0;             // the holder's number here (holderSeenHere)
        Unknown unknown = Unknown::None; // OutOfSight: why
    };
    Judgement judgeHolder(const LockFileReading& reading) const;
    // The judgement by the processes this process can look at, before the lock's own evidence.
    Judgement judgeBySight(const LockFileReading& reading) const;
    // True when the lock `reading` proves by itself that no process holds it (see the class).
    bool provedFreeByItsFile(const LockFileReading& reading) const;
    // The state of the whole lock `reading` of this computer that this process may not take by
    // itself (its holder Running or OutOfSight).
    void adoptHeld(const LockFileReading& reading, const Judgement& judgement);
    // Removes the free lock `reading` (its holder Gone or ProvedElsewhere) and says whether the
    // lock may then be made; else sets the state.
    bool removeFreeLock(const LockFileReading& reading, Holder holder);

    QString m_folder;
    QString m_path;
    LockRereadPause m_pause;
    State m_state = State::Unavailable;
    qint64 m_holder = 0;
    QString m_host;
    qint64 m_seenHere = 0;
    bool m_namespaceNamed = false;
    Unknown m_unknown = Unknown::None;
    int m_errorNumber = 0;
    // The data folder, opened once: the lock is made and removed through it, wherever the folder
    // is moved meanwhile. -1 when it cannot be opened (m_folderError).
    int m_folderHandle = -1;
    int m_folderError = 0;
    // The lock file, open and locked while the lock is held; else -1.
    int m_lockHandle = -1;
    // The lock file opened again by its name while it is held, when it was made under another
    // one: what this process holds open then names it (/proc/<pid>/fd), as
    // lockHeldOnOtherFoldersOnly reads it in another process. Else -1.
    int m_namedHandle = -1;
};

} // namespace zephrune
