#include "data/data_folder_lock.h"

#include "data/lock_file_making.h"
#include "data/lock_holder.h"
#include "data/record_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cassert>
#include <cerrno>
#include <limits>
#include <optional>
#include <thread>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace zephrune {

namespace {

// True when the folder `name` holds no entry but "." and "..". A folder that cannot be listed
// counts as holding something.
bool folderIsEmpty(const QByteArray& name) {
    DIR* folder = ::opendir(name.constData());
    if (folder == nullptr) {
        return false;
    }
    bool empty = true;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view entryName(entry->d_name);
        if (entryName != "." && entryName != "..") {
            empty = false;
            break;
        }
    }
    ::closedir(folder);
    return empty;
}

// The number written in decimal as `digits`, without sign or leading zero, at most
// kMaxLockNumberDigits digits and at most the largest 64-bit number; nothing otherwise.
std::optional<std::uint64_t> readLockNumber(const QByteArray& digits) {
    if (digits.isEmpty() || digits.size() > kMaxLockNumberDigits ||
        (digits.size() > 1 && digits.front() == '0')) {
        return std::nullopt;
    }
    std::uint64_t number = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        const auto value = static_cast<std::uint64_t>(digit - '0');
        if (number > (std::numeric_limits<std::uint64_t>::max() - value) / 10) {
            return std::nullopt;
        }
        number = number * 10 + value;
    }
    return number;
}

// The two numbers of the line `line` that begins with `tag`; nothing when it is no whole such
// line.
std::optional<std::pair<std::uint64_t, std::uint64_t>> readTaggedPair(const QByteArray& line,
                                                                      const char* tag) {
    const QList<QByteArray> words = line.split(' ');
    if (words.size() != 3 || words[0] != tag) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> first = readLockNumber(words[1]);
    const std::optional<std::uint64_t> second = readLockNumber(words[2]);
    if (!first || !second) {
        return std::nullopt;
    }
    return std::make_pair(*first, *second);
}

QByteArray taggedPairLine(const char* tag, std::uint64_t first, std::uint64_t second) {
    return QByteArray(tag) + ' ' + QByteArray::number(quint64{first}) + ' ' +
           QByteArray::number(quint64{second});
}

// The holder named by the whole lock `bytes`, or nothing when they are not one.
std::optional<LockFileReading> parseLock(const QByteArray& bytes) {
    if (!bytes.endsWith('\n') || bytes.contains('\0')) {
        return std::nullopt;
    }
    const QList<QByteArray> lines = bytes.split('\n'); // the last one is empty
    if (lines.size() < 4) {
        return std::nullopt;
    }
    const QByteArray& process = lines[0];
    if (process.isEmpty() || process.size() > 10) {
        return std::nullopt;
    }
    for (const char digit : process) {
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
    }
    const qint64 number = process.toLongLong();
    if (number < 1 || number > std::numeric_limits<pid_t>::max()) {
        return std::nullopt;
    }
    if (!isLockName(lines[1]) || !isLockName(lines[2])) {
        return std::nullopt;
    }
    LockFileReading reading;
    reading.kind = LockFileReading::Kind::Valid;
    reading.process = number;
    reading.program = QString::fromUtf8(lines[1]);
    reading.host = QString::fromUtf8(lines[2]);
    // The folder's, the namespace's and the start's lines come after the three to five lines of
    // the holder; the lines of machine and boot ids never are a tag, nor begin with one and a
    // blank.
    const auto is = [](const QByteArray& line, const char* tag) {
        return line == tag || line.startsWith(QByteArray(tag) + ' ');
    };
    const auto tagged = [&](const QByteArray& line) {
        return is(line, kLockedFolderTag) || is(line, kProcessNamespaceTag) ||
               is(line, kProcessStartTag) || is(line, kUnreadTag);
    };
    if (lines.size() > 4 && !tagged(lines[3])) {
        reading.machine = lines[3];
        if (lines.size() > 5 && !tagged(lines[4])) {
            reading.boot = lines[4];
        }
    }
    for (qsizetype i = 3; i + 1 < lines.size(); ++i) {
        if (is(lines[i], kLockedFolderTag)) {
            const std::optional<LockedFolder> folder = readLockedFolderLine(lines[i]);
            if (!folder || reading.folder) {
                return std::nullopt; // damaged, or twice
            }
            reading.folder = folder;
        } else if (is(lines[i], kProcessNamespaceTag)) {
            const std::optional<ProcessNamespace> space = readProcessNamespaceLine(lines[i]);
            if (!space || reading.processNamespace) {
                return std::nullopt; // damaged, or twice
            }
            reading.processNamespace = space;
        } else if (is(lines[i], kProcessStartTag)) {
            const std::optional<ProcessStart> start = readProcessStartLine(lines[i]);
            if (!start || reading.start) {
                return std::nullopt; // damaged, or twice
            }
            reading.start = start;
        } else if (is(lines[i], kUnreadTag)) {
            const std::optional<UnreadEvidence> unread = readUnreadLine(lines[i]);
            if (!unread || reading.unread.any()) {
                return std::nullopt; // damaged, or twice
            }
            reading.unread = *unread;
        }
    }
    return reading;
}

LockFileReading readLockOnce(const QString& path) {
    using Kind = LockFileReading::Kind;
    LockFileReading reading;
    const QByteArray name = QFile::encodeName(path);
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            reading.kind = Kind::Missing;
        } else {
            reading.kind = Kind::Unseen;
            reading.errorNumber = error;
        }
        return reading;
    }
    if (S_ISDIR(entry.st_mode)) {
        reading.kind = Kind::Folder;
        reading.emptyFolder = folderIsEmpty(name);
        return reading;
    }
    if (S_ISLNK(entry.st_mode)) {
        struct stat target {};
        if (::stat(name.constData(), &target) != 0) {
            reading.kind = Kind::Unreadable; // a link that leads nowhere
            return reading;
        }
        if (!S_ISREG(target.st_mode)) {
            reading.kind = Kind::NotRegular;
            return reading;
        }
    } else if (!S_ISREG(entry.st_mode)) {
        reading.kind = Kind::NotRegular;
        return reading;
    }
    // A regular file, or a link to one: opened without blocking and judged again on the handle.
    const Outcome<QByteArray> bytes = readWholeFile(path, kMaxLockFileBytes);
    if (!bytes) {
        switch (bytes.error()) {
        case ErrorCode::FileMissing:
            reading.kind = Kind::Missing;
            break;
        case ErrorCode::FileNotRegular:
            reading.kind = Kind::NotRegular;
            break;
        default:
            reading.kind = Kind::Unreadable;
            break;
        }
        return reading;
    }
    if (std::optional<LockFileReading> lock = parseLock(*bytes)) {
        return *lock;
    }
    reading.kind = Kind::Unreadable;
    return reading;
}

// Removes what stands at the lock's place `path`: the empty folder when `folder`, else the file
// or the link (never what a link leads to). A regular file that a running program holds locked
// (a program locks its file with flock before it writes it) is left, and so is anything else.
// 0 once removed or gone; else why it is left: EWOULDBLOCK (held locked), ENOTEMPTY (a folder
// that holds something now), EEXIST (something else stands there now), or the system's error
// number of the removal (EROFS: a write-protected medium).
int removeLockEntry(const QString& path, bool folder) {
    const QByteArray name = QFile::encodeName(path);
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0) {
        return errno == ENOENT ? 0 : errno;
    }
    if (folder) {
        if (!S_ISDIR(entry.st_mode)) {
            return EEXIST;
        }
        // Fails, leaving it, when it is no longer empty.
        return ::rmdir(name.constData()) == 0 ? 0 : errno == EEXIST ? ENOTEMPTY : errno;
    }
    if (!S_ISREG(entry.st_mode) && !S_ISLNK(entry.st_mode)) {
        return EEXIST;
    }
    struct stat target {};
    const bool regularTarget = ::stat(name.constData(), &target) == 0 && S_ISREG(target.st_mode);
    if (!regularTarget) {
        if (!S_ISLNK(entry.st_mode)) {
            return EEXIST;
        }
        return ::unlink(name.constData()) == 0 ? 0 : errno; // the link only
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int error = EEXIST;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            error = EWOULDBLOCK;
        } else {
            error = ::unlink(name.constData()) == 0 ? 0 : errno;
        }
    }
    ::close(fd);
    return error;
}

// True when a program holds the lock file of the folder `folder` (a handle) locked: a running
// program of this computer that reached the file under a name that passes its locks on.
bool lockFileHeldLocked(int folder) {
    const int fd =
        ::openat(folder, kLockFileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Reads the whole lock open as `fd`; nothing when it is no regular file of a whole lock.
std::optional<LockFileReading> readOpenLock(int fd) {
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
        opened.st_size > kMaxLockFileBytes) {
        return std::nullopt;
    }
    QByteArray bytes(static_cast<qsizetype>(opened.st_size), '\0');
    if (::pread(fd, bytes.data(), static_cast<size_t>(bytes.size()), 0) != opened.st_size) {
        return std::nullopt;
    }
    return parseLock(bytes);
}

bool sameLock(const LockFileReading& a, const LockFileReading& b) {
    return a.process == b.process && a.program == b.program && a.host == b.host &&
           a.machine == b.machine && a.boot == b.boot && a.folder == b.folder &&
           a.processNamespace == b.processNamespace && a.start == b.start && a.unread == b.unread;
}

// What /proc tells of the program that a process runs.
struct ProcessProgram {
    bool gone = false; // no such process any more, or one that has ended and waits for its parent
    QString name; // its executable's file name, as the first lines of a lock name it; empty when
                  // it cannot be told (a process of another user)
};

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

// The lines a lock begins with, as earlier versions wrote them too: the process number, the
// program's name, the host name, the machine id and the boot id.
QByteArray holderLines() {
    const qint64 process = ::getpid();
    QByteArray program = programOf(process).name.toUtf8();
    if (program.isEmpty() || !isLockName(program)) {
        program = "zephrune";
    }
    QByteArray host = QSysInfo::machineHostName().toUtf8();
    if (!isLockName(host)) {
        host.clear();
    }
    return QByteArray::number(process) + '\n' + program + '\n' + host + '\n' +
           QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
}

// The device and inode of the file `path` (a link followed); nothing when it cannot be looked at.
std::optional<std::pair<std::uint64_t, std::uint64_t>> fileNumbers(const char* path) {
    struct stat entry {};
    if (::stat(path, &entry) != 0) {
        return std::nullopt;
    }
    return std::make_pair(static_cast<std::uint64_t>(entry.st_dev),
                          static_cast<std::uint64_t>(entry.st_ino));
}

} // namespace

std::optional<ProcessNamespace> ownProcessNamespace() {
    const auto numbers = fileNumbers("/proc/self/ns/pid");
    if (!numbers) {
        return std::nullopt;
    }
    return ProcessNamespace{numbers->first, numbers->second};
}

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

bool isLockName(const QByteArray& name) {
    if (name.size() > kMaxLockNameBytes) {
        return false;
    }
    for (const char byte : name) {
        if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

std::optional<LockedFolder> lockedFolderOf(const QString& folder) {
    struct stat entry {};
    if (::stat(QFile::encodeName(folder).constData(), &entry) != 0 || !S_ISDIR(entry.st_mode)) {
        return std::nullopt;
    }
    return LockedFolder{static_cast<std::uint64_t>(entry.st_dev),
                        static_cast<std::uint64_t>(entry.st_ino)};
}

QByteArray lockedFolderLine(const LockedFolder& folder) {
    return taggedPairLine(kLockedFolderTag, folder.device, folder.inode);
}

QByteArray processNamespaceLine(const ProcessNamespace& space) {
    return taggedPairLine(kProcessNamespaceTag, space.device, space.inode);
}

std::optional<LockedFolder> readLockedFolderLine(const QByteArray& line) {
    const auto pair = readTaggedPair(line, kLockedFolderTag);
    if (!pair) {
        return std::nullopt;
    }
    return LockedFolder{pair->first, pair->second};
}

QByteArray processStartLine(const ProcessStart& start) {
    return QByteArray(kProcessStartTag) + ' ' + QByteArray::number(quint64{start.ticks});
}

std::optional<ProcessStart> readProcessStartLine(const QByteArray& line) {
    const QList<QByteArray> words = line.split(' ');
    if (words.size() != 2 || words[0] != kProcessStartTag) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> ticks = readLockNumber(words[1]);
    if (!ticks) {
        return std::nullopt;
    }
    return ProcessStart{*ticks};
}

QByteArray unreadLine(const UnreadEvidence& unread) {
    assert(unread.any());
    QByteArray line(kUnreadTag);
    for (const auto& [named, word] :
         {std::pair{unread.boot, "boot"}, std::pair{unread.processNamespace, kProcessNamespaceTag},
          std::pair{unread.start, kProcessStartTag}}) {
        if (named) {
            line += ' ';
            line += word;
        }
    }
    return line;
}

std::optional<UnreadEvidence> readUnreadLine(const QByteArray& line) {
    const QList<QByteArray> words = line.split(' ');
    if (words.size() < 2 || words.size() > 4 || words[0] != kUnreadTag) {
        return std::nullopt;
    }
    UnreadEvidence unread;
    int order = 0; // each word once, in the written order
    for (qsizetype i = 1; i < words.size(); ++i) {
        if (words[i] == "boot" && order < 1) {
            unread.boot = true;
            order = 1;
        } else if (words[i] == kProcessNamespaceTag && order < 2) {
            unread.processNamespace = true;
            order = 2;
        } else if (words[i] == kProcessStartTag && order < 3) {
            unread.start = true;
            order = 3;
        } else {
            return std::nullopt;
        }
    }
    return unread;
}

std::optional<ProcessNamespace> readProcessNamespaceLine(const QByteArray& line) {
    const auto pair = readTaggedPair(line, kProcessNamespaceTag);
    if (!pair) {
        return std::nullopt;
    }
    return ProcessNamespace{pair->first, pair->second};
}

void sleepBeforeLockReread() {
    std::this_thread::sleep_for(kLockRereadPause);
}

LockFileReading readLockFile(const QString& path, const LockRereadPause& pause) {
    const LockFileReading first = readLockOnce(path);
    if (first.kind != LockFileReading::Kind::Unreadable) {
        return first;
    }
    pause();
    return readLockOnce(path);
}

DataFolderLock::DataFolderLock(const QString& dataFolder, LockRereadPause pause)
    : m_folder(dataFolder), m_path(dataFolder + QLatin1Char('/') + QLatin1String(kLockFileName)),
      m_pause(std::move(pause)) {
    // The folder's handle follows the folder wherever it is moved while the lock is held: the lock
    // is made and given back through it, never by the path.
    m_folderHandle =
        ::open(QFile::encodeName(m_folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    m_folderError = m_folderHandle < 0 ? errno : 0;
    tryLock();
}

DataFolderLock::~DataFolderLock() {
    release();
}

void DataFolderLock::release() {
    if (m_lockHandle >= 0) {
        // The lock is removed from wherever the folder is now, while it still is this lock file:
        // a file that took its place is left.
        removeNameOfFile(m_folderHandle, kLockFileName, m_lockHandle);
        if (m_namedHandle >= 0) {
            ::close(m_namedHandle);
            m_namedHandle = -1;
        }
        ::close(m_lockHandle); // lets go of the file's locks
        m_lockHandle = -1;
    }
    if (m_folderHandle >= 0) {
        ::close(m_folderHandle);
        m_folderHandle = -1;
    }
}

int DataFolderLock::createLockFile() {
    if (m_folderHandle < 0) {
        return m_folderError;
    }
    QByteArray bytes = holderLines();
    QList<QByteArray> lines;
    struct stat folder {};
    if (::fstat(m_folderHandle, &folder) == 0) {
        lines << lockedFolderLine(
            {static_cast<std::uint64_t>(folder.st_dev), static_cast<std::uint64_t>(folder.st_ino)});
    }
    // What cannot be read here is said, so that no reader takes the lock for an earlier
    // version's.
    UnreadEvidence unread;
    unread.boot = QSysInfo::bootUniqueId().isEmpty();
    if (const std::optional<ProcessNamespace> space = ownProcessNamespace()) {
        lines << processNamespaceLine(*space);
    } else {
        unread.processNamespace = true;
    }
    if (const std::optional<ProcessStart> start = ownProcessStart()) {
        lines << processStartLine(*start);
    } else {
        unread.start = true;
    }
    if (unread.any()) {
        lines << unreadLine(unread);
    }
    for (const QByteArray& line : lines) {
        if (bytes.size() + line.size() + 1 <= kMaxLockFileBytes) {
            bytes += line + '\n';
        }
    }
    const MadeLockFile made = makeWholeLockFile(m_folderHandle, bytes, m_pause);
    if (made.error != 0) {
        return made.error;
    }
    m_lockHandle = made.handle;
    // Made under another name, the file is held open under its own too: another program's proof
    // of the folder this process holds its lock on reads the names of what it holds open.
    const int named = ::openat(m_folderHandle, kLockFileName,
                               O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    struct stat locked {};
    struct stat opened {};
    if (named >= 0 && ::fstat(m_lockHandle, &locked) == 0 && ::fstat(named, &opened) == 0 &&
        sameFile(locked, opened)) {
        m_namedHandle = named;
    } else if (named >= 0) {
        ::close(named);
    }
    return 0;
}

void DataFolderLock::tryLock() {
    using Kind = LockFileReading::Kind;
    m_holder = 0;
    m_host.clear();
    m_seenHere = 0;
    m_namespaceNamed = false;
    m_unknown = Unknown::None;
    m_errorNumber = 0;
    // The lock is read before it is opened: it is made only when the place is free or holds a
    // whole lock in a regular file that nothing holds on this folder any longer (judgeHolder),
    // which is removed first. A lock that comes or goes between the reading and the making is read
    // again, a few times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const LockFileReading before = readLockFile(m_path, m_pause);
        if (before.kind != Kind::Missing && before.kind != Kind::Valid) {
            adopt(before);
            return;
        }
        if (before.kind == Kind::Valid) {
            if (!isThisComputers(before)) {
                adopt(before);
                return;
            }
            const Judgement judgement = judgeHolder(before);
            const Holder holder = judgement.holder;
            if (holder != Holder::Gone && holder != Holder::ProvedElsewhere) {
                adoptHeld(before, judgement);
                return;
            }
            if (!removeFreeLock(before, holder)) {
                return;
            }
        }
        const int error = createLockFile();
        if (error == 0) {
            m_state = State::Held;
            return;
        }
        if (error != EEXIST) {
            m_state = State::Unavailable;
            m_errorNumber = error;
            return;
        }
    }
    // Made and removed by others at every try: whether a program holds it cannot be told now.
    m_state = State::Unseen;
    m_errorNumber = EAGAIN;
}

bool DataFolderLock::removeFreeLock(const LockFileReading& reading, Holder holder) {
    // Removed only while it still is that lock, read again through the handle that locks it, and
    // while no program holds it locked: a holder proved to hold its lock elsewhere may hold this
    // very file there (a hard-linked copy, cp -al), and only this name of it goes.
    const int fd = ::openat(m_folderHandle, kLockFileName,
                            O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT) {
            return true; // gone meanwhile: the making tells
        }
        // A link in its place (never followed to be removed), or a place that cannot be opened.
        m_state = State::Unseen;
        m_errorNumber = errno;
        return false;
    }
    bool makeable = true;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    const std::optional<LockFileReading> again = readOpenLock(fd);
    if (again && sameLock(*again, reading)) {
        if (locked && holder != Holder::ProvedElsewhere) {
            // Its holder is gone, yet a program holds it locked: a process that inherited it, or
            // one whose number this process cannot see.
            m_holder = reading.process;
            m_host = reading.host;
            m_namespaceNamed = reading.processNamespace.has_value();
            m_unknown = Unknown::HeldByAnother;
            m_state = State::HeldOutOfSight;
            makeable = false;
        } else if (const int error = removeNameOfFile(m_folderHandle, kLockFileName, fd);
                   error != 0 && error != ENOENT) {
            // A write-protected medium, a read-only snapshot: the folder is used without a lock,
            // as one in which no lock can be made.
            m_state = State::Unavailable;
            m_errorNumber = error;
            makeable = false;
        }
    }
    ::close(fd);
    return makeable;
}

bool DataFolderLock::isThisComputers(const LockFileReading& reading) {
    return reading.kind == LockFileReading::Kind::Valid &&
           (reading.host.isEmpty() || reading.host == QSysInfo::machineHostName()) &&
           (reading.machine.isEmpty() || reading.machine == QSysInfo::machineUniqueId());
}

DataFolderLock::Judgement DataFolderLock::judgeHolder(const LockFileReading& reading) const {
    const Judgement judged = judgeBySight(reading);
    if (judged.holder == Holder::OutOfSight && provedFreeByItsFile(reading)) {
        return {Holder::Gone, judged.seenHere, Unknown::None};
    }
    return judged;
}

bool DataFolderLock::provedFreeByItsFile(const LockFileReading& reading) const {
    struct stat folder {};
    if (!reading.folder || m_folderHandle < 0 || ::fstat(m_folderHandle, &folder) != 0 ||
        *reading.folder != LockedFolder{static_cast<std::uint64_t>(folder.st_dev),
                                        static_cast<std::uint64_t>(folder.st_ino)} ||
        !locksReachEveryProcess(m_folderHandle)) {
        return false;
    }
    // The file that stands there now, a regular file, locked by no process: its holder, running,
    // would hold it locked wherever it runs on this computer.
    const int fd = ::openat(m_folderHandle, kLockFileName,
                            O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    struct stat opened {};
    struct flock record {};
    record.l_type = F_WRLCK;
    record.l_whence = SEEK_SET;
    const bool free = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                      ::flock(fd, LOCK_SH | LOCK_NB) == 0 && ::fcntl(fd, F_GETLK, &record) == 0 &&
                      record.l_type == F_UNLCK;
    ::close(fd);
    return free;
}

DataFolderLock::Judgement DataFolderLock::judgeBySight(const LockFileReading& reading) const {
    // Taken before this computer last started: its process numbers meant other processes. A boot
    // id that cannot be read here proves nothing.
    const QByteArray ownBoot = QSysInfo::bootUniqueId();
    if (!reading.machine.isEmpty() && !reading.boot.isEmpty() && !ownBoot.isEmpty() &&
        reading.boot != ownBoot) {
        return {Holder::Gone, 0};
    }
    // The holder runs: it is free only when it is proved to hold its lock on other folders, as it
    // sees them, whatever folder the lock names.
    const auto runningOrElsewhere = [this](qint64 here) {
        return Judgement{m_folderHandle >= 0 && lockHeldOnOtherFoldersOnly(here, m_folderHandle)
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
        if (!listedHere || m_folderHandle < 0 ||
            ::fstatat(m_folderHandle, kLockFileName, &file, 0) != 0 ||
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
        if (m_folderHandle < 0 || ::fstatat(m_folderHandle, kLockFileName, &file, 0) != 0 ||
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

void DataFolderLock::adopt(const LockFileReading& reading) {
    using Kind = LockFileReading::Kind;
    switch (reading.kind) {
    case Kind::Missing:
    case Kind::Unreadable:
        m_state = State::Unreadable;
        return;
    case Kind::Folder:
        m_state = reading.emptyFolder ? State::EmptyFolder : State::Folder;
        return;
    case Kind::NotRegular:
        m_state = State::NotRegular;
        return;
    case Kind::Unseen:
        m_state = State::Unseen;
        m_errorNumber = reading.errorNumber;
        return;
    case Kind::Valid:
        break;
    }
    m_holder = reading.process;
    m_host = reading.host;
    // A lock names the computer by its host name; a lock that names none is this computer's.
    m_state = !m_host.isEmpty() && m_host != QSysInfo::machineHostName()
                  ? State::HeldOnOtherComputer
                  : State::HeldElsewhere;
}

void DataFolderLock::adoptHeld(const LockFileReading& reading, const Judgement& judgement) {
    m_holder = reading.process;
    m_host = reading.host;
    m_seenHere = judgement.seenHere;
    m_namespaceNamed = reading.processNamespace.has_value();
    if (judgement.holder != Holder::OutOfSight) {
        m_state = State::HeldElsewhere;
        return;
    }
    m_unknown = judgement.unknown;
    m_state = lockFileHeldLocked(m_folderHandle) ? State::HeldOutOfSight : State::HolderOutOfSight;
}

bool DataFolderLock::canTakeOver() const {
    return m_state == State::HeldOnOtherComputer || m_state == State::HolderOutOfSight ||
           m_state == State::Unreadable || m_state == State::EmptyFolder;
}

bool DataFolderLock::takeOver() {
    if (!canTakeOver()) {
        return m_state == State::Held;
    }
    if (const int error = removeLockEntry(m_path, m_state == State::EmptyFolder); error != 0) {
        if (error == ENOTEMPTY) {
            m_state = State::Folder;
        }
        m_errorNumber = error;
        return false;
    }
    tryLock();
    return m_state == State::Held;
}

} // namespace zephrune
