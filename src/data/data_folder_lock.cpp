#include "data/data_folder_lock.h"

#include "data/lock_holder.h"
#include "data/record_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <limits>
#include <optional>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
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
// kMaxLockedFolderDigits digits and at most the largest 64-bit number; nothing otherwise.
std::optional<std::uint64_t> readLockNumber(const QByteArray& digits) {
    if (digits.isEmpty() || digits.size() > kMaxLockedFolderDigits ||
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
    for (const char byte : lines[2]) {
        if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7f) {
            return std::nullopt;
        }
    }
    LockFileReading reading;
    reading.kind = LockFileReading::Kind::Valid;
    reading.process = number;
    reading.program = QString::fromUtf8(lines[1]);
    reading.host = QString::fromUtf8(lines[2]);
    // The folder's line comes after the three to five lines of the holder; the lines of machine
    // and boot ids never begin with the tag and a blank.
    const QByteArray tag = QByteArray(kLockedFolderTag) + ' ';
    if (lines.size() > 4 && !lines[3].startsWith(tag)) {
        reading.machine = lines[3];
        if (lines.size() > 5 && !lines[4].startsWith(tag)) {
            reading.boot = lines[4];
        }
    }
    for (qsizetype i = 3; i + 1 < lines.size(); ++i) {
        if (!lines[i].startsWith(tag)) {
            continue;
        }
        const std::optional<LockedFolder> folder = readLockedFolderLine(lines[i]);
        if (!folder || reading.folder) {
            return std::nullopt; // damaged, or twice
        }
        reading.folder = folder;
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
void removeLockEntry(const QString& path, bool folder) {
    const QByteArray name = QFile::encodeName(path);
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0) {
        return;
    }
    if (folder) {
        if (S_ISDIR(entry.st_mode)) {
            ::rmdir(name.constData()); // fails, leaving it, when it is no longer empty
        }
        return;
    }
    if (!S_ISREG(entry.st_mode) && !S_ISLNK(entry.st_mode)) {
        return;
    }
    struct stat target {};
    const bool regularTarget = ::stat(name.constData(), &target) == 0 && S_ISREG(target.st_mode);
    if (!regularTarget) {
        if (S_ISLNK(entry.st_mode)) {
            ::unlink(name.constData()); // the link only
        }
        return;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)) {
        ::unlink(name.constData());
    }
    ::close(fd);
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the lock file of the folder `folder` (a handle) that a holder left, which a holder of
// this computer no longer holds: only while no program holds it locked and it still is that lock
// (`free`), read again through the handle that locks it.
void removeFreeLock(int folder, const std::function<bool(const QByteArray&)>& free) {
    const int fd =
        ::openat(folder, kLockFileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return;
    }
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        opened.st_size <= kMaxLockFileBytes && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        QByteArray bytes(static_cast<qsizetype>(opened.st_size), '\0');
        const ssize_t read = ::pread(fd, bytes.data(), static_cast<size_t>(bytes.size()), 0);
        if (read == opened.st_size && free(bytes) &&
            ::fstatat(folder, kLockFileName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(named, opened)) {
            ::unlinkat(folder, kLockFileName, 0);
        }
    }
    ::close(fd);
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

// True when the process `process`, named by a lock of this computer as running the program
// `program`, is gone: no process has its number (or one that has ended and waits for its parent),
// or another program has taken the number over. A process of another user still counts as
// running.
bool processIsGone(qint64 process, const QString& program) {
    if (::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH) {
        return true;
    }
    const ProcessProgram running = programOf(process);
    return running.gone || (!running.name.isEmpty() && !program.isEmpty() &&
                            running.name != QFileInfo(program).fileName());
}

// The lines a lock begins with, as earlier versions wrote them too: the process number, the
// program's name, the host name, the machine id and the boot id.
QByteArray holderLines() {
    const qint64 process = ::getpid();
    QString program = programOf(process).name;
    if (program.isEmpty()) {
        program = QStringLiteral("zephrune");
    }
    return QByteArray::number(process) + '\n' + program.toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

// Writes all of `bytes` at the handle `fd`: 0, or the system's error number.
int writeWhole(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (written == 0) {
            return ENOSPC;
        }
        done += written;
    }
    return 0;
}

} // namespace

std::optional<LockedFolder> lockedFolderOf(const QString& folder) {
    struct stat entry {};
    if (::stat(QFile::encodeName(folder).constData(), &entry) != 0 || !S_ISDIR(entry.st_mode)) {
        return std::nullopt;
    }
    return LockedFolder{static_cast<std::uint64_t>(entry.st_dev),
                        static_cast<std::uint64_t>(entry.st_ino)};
}

QByteArray lockedFolderLine(const LockedFolder& folder) {
    return QByteArray(kLockedFolderTag) + ' ' + QByteArray::number(quint64{folder.device}) + ' ' +
           QByteArray::number(quint64{folder.inode});
}

std::optional<LockedFolder> readLockedFolderLine(const QByteArray& line) {
    const QList<QByteArray> words = line.split(' ');
    if (words.size() != 3 || words[0] != kLockedFolderTag) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> device = readLockNumber(words[1]);
    const std::optional<std::uint64_t> inode = readLockNumber(words[2]);
    if (!device || !inode) {
        return std::nullopt;
    }
    return LockedFolder{*device, *inode};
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
    if (m_lockHandle >= 0) {
        // The lock is removed from wherever the folder is now, while it still is this lock file:
        // a file that took its place is left.
        struct stat held {};
        struct stat named {};
        if (::fstat(m_lockHandle, &held) == 0 &&
            ::fstatat(m_folderHandle, kLockFileName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(held, named)) {
            ::unlinkat(m_folderHandle, kLockFileName, 0);
        }
        ::close(m_lockHandle); // lets go of the file's locks
    }
    if (m_folderHandle >= 0) {
        ::close(m_folderHandle);
    }
}

int DataFolderLock::createLockFile() {
    if (m_folderHandle < 0) {
        return m_folderError;
    }
    const int fd = ::openat(m_folderHandle, kLockFileName,
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        return errno;
    }
    // Locked before it is written, so that no program removes it meanwhile: flock, and a record
    // lock that file systems shared over the network pass on.
    ::flock(fd, LOCK_EX | LOCK_NB);
    struct flock record {};
    record.l_type = F_WRLCK;
    record.l_whence = SEEK_SET;
    ::fcntl(fd, F_SETLK, &record);
    QByteArray bytes = holderLines();
    struct stat folder {};
    if (::fstat(m_folderHandle, &folder) == 0) {
        const QByteArray line = lockedFolderLine({static_cast<std::uint64_t>(folder.st_dev),
                                                  static_cast<std::uint64_t>(folder.st_ino)}) +
                                '\n';
        if (bytes.size() + line.size() <= kMaxLockFileBytes) {
            bytes += line;
        }
    }
    // In one write: a program reading it meanwhile rereads it after its wait. A lock that cannot
    // be written whole (a full disk, a file-size limit) is taken back.
    if (const int error = writeWhole(fd, bytes); error != 0) {
        struct stat made {};
        struct stat named {};
        if (::fstat(fd, &made) == 0 &&
            ::fstatat(m_folderHandle, kLockFileName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(made, named)) {
            ::unlinkat(m_folderHandle, kLockFileName, 0);
        }
        ::close(fd);
        return error;
    }
    ::fdatasync(fd);
    m_lockHandle = fd;
    return 0;
}

void DataFolderLock::tryLock() {
    using Kind = LockFileReading::Kind;
    m_holder = 0;
    m_host.clear();
    m_errorNumber = 0;
    // The lock is read before it is opened: it is made only when the place is free or holds a
    // whole lock in a regular file. A lock that goes between the try and the reading after it (its
    // holder has just ended) is tried again, a few times. A lock that nothing of this computer
    // holds on this folder any longer (isFreeLock) is removed, and the lock is tried again.
    const auto removeIfFree = [this](const LockFileReading& reading) {
        if (!isFreeLock(reading)) {
            return false;
        }
        removeFreeLock(m_folderHandle, [&reading](const QByteArray& bytes) {
            const std::optional<LockFileReading> again = parseLock(bytes);
            return again && again->process == reading.process && again->host == reading.host &&
                   again->machine == reading.machine && again->boot == reading.boot &&
                   again->folder == reading.folder;
        });
        return true;
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        const LockFileReading before = readLockFile(m_path, m_pause);
        if (before.kind != Kind::Missing && before.kind != Kind::Valid) {
            adopt(before);
            return;
        }
        removeIfFree(before);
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
        const LockFileReading after = readLockFile(m_path, m_pause);
        if (removeIfFree(after)) {
            continue;
        }
        if (after.kind != Kind::Missing) {
            adopt(after);
            return;
        }
    }
    m_state = State::Unreadable;
}

bool DataFolderLock::isThisComputers(const LockFileReading& reading) {
    return reading.kind == LockFileReading::Kind::Valid &&
           (reading.host.isEmpty() || reading.host == QSysInfo::machineHostName()) &&
           (reading.machine.isEmpty() || reading.machine == QSysInfo::machineUniqueId());
}

bool DataFolderLock::isFreeLock(const LockFileReading& reading) const {
    if (!isThisComputers(reading)) {
        return false;
    }
    // Taken before this computer last started: its process numbers meant other processes.
    if (!reading.machine.isEmpty() && !reading.boot.isEmpty() &&
        reading.boot != QSysInfo::bootUniqueId()) {
        return true;
    }
    if (processIsGone(reading.process, reading.program)) {
        return true;
    }
    // The holder runs. A lock that names no folder holds the folder it is in, and so does one
    // that names this very folder; else the holder must be proved to work on another folder.
    if (!reading.folder || m_folderHandle < 0) {
        return false;
    }
    struct stat here {};
    if (::fstat(m_folderHandle, &here) != 0 ||
        *reading.folder == LockedFolder{static_cast<std::uint64_t>(here.st_dev),
                                        static_cast<std::uint64_t>(here.st_ino)}) {
        return false;
    }
    return lockHeldOnOtherFoldersOnly(reading.process, m_folderHandle);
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

bool DataFolderLock::canTakeOver() const {
    return m_state == State::HeldOnOtherComputer || m_state == State::Unreadable ||
           m_state == State::EmptyFolder;
}

bool DataFolderLock::takeOver() {
    if (!canTakeOver()) {
        return m_state == State::Held;
    }
    removeLockEntry(m_path, m_state == State::EmptyFolder);
    tryLock();
    return m_state == State::Held;
}

} // namespace zephrune
