#include "data/data_folder_lock.h"

#include "data/record_file.h"

#include <QFile>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>
#include <limits>
#include <optional>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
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
    reading.host = QString::fromUtf8(lines[2]);
    // The folder's line comes after QLockFile's three to five lines; the lines of machine and boot
    // ids never begin with the tag and a blank.
    const QByteArray tag = QByteArray(kLockedFolderTag) + ' ';
    if (lines.size() > 4 && !lines[3].startsWith(tag)) {
        reading.machine = lines[3];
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
// (QLockFile locks its file with flock before it writes it) is left, and so is anything else.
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

// Removes the lock of a copy at `path` (DataFolderLock::isCopiedLock): only while no program
// holds it locked and it still is that lock, read again through the handle that locks it.
void removeCopiedLock(const QString& path, const std::function<bool(const QByteArray&)>& copied) {
    const QByteArray name = QFile::encodeName(path);
    const int fd =
        ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return;
    }
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        opened.st_size <= kMaxLockFileBytes && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        QByteArray bytes(static_cast<qsizetype>(opened.st_size), '\0');
        const ssize_t read = ::pread(fd, bytes.data(), static_cast<size_t>(bytes.size()), 0);
        if (read == opened.st_size && copied(bytes) && ::lstat(name.constData(), &named) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            ::unlink(name.constData());
        }
    }
    ::close(fd);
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
    : m_folder(dataFolder), m_path(dataFolder + QStringLiteral("/.zephrune-lock")),
      m_pause(std::move(pause)), m_lock(std::make_unique<QLockFile>(m_path)) {
    // Never stale by age: the program may run for weeks. A holder of this computer that no longer
    // runs is found by its process number.
    m_lock->setStaleLockTime(0);
    tryLock();
}

DataFolderLock::~DataFolderLock() {
    m_lock.reset(); // QLockFile removes its file
    if (m_folderLineHandle >= 0) {
        ::close(m_folderLineHandle);
    }
}

void DataFolderLock::tryLock() {
    using Kind = LockFileReading::Kind;
    m_holder = 0;
    m_host.clear();
    m_errorNumber = 0;
    // QLockFile reads an existing lock with a plain open and reads it to its end: it is let at the
    // lock only when the place is free or holds a whole lock in a regular file. A lock that goes
    // between QLockFile's try and the reading after it (its holder has just closed) is tried again,
    // a few times.
    // The lock of a copy is removed as QLockFile removes the lock of a process that no longer
    // runs, and the lock is tried again.
    const auto removeIfCopied = [this](const LockFileReading& reading) {
        if (!isCopiedLock(reading)) {
            return false;
        }
        removeCopiedLock(m_path, [this](const QByteArray& bytes) {
            const std::optional<LockFileReading> again = parseLock(bytes);
            return again && isCopiedLock(*again);
        });
        return true;
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        const LockFileReading before = readLockFile(m_path, m_pause);
        if (before.kind != Kind::Missing && before.kind != Kind::Valid) {
            adopt(before);
            return;
        }
        removeIfCopied(before);
        if (m_lock->tryLock(0)) {
            m_state = State::Held;
            addFolderLine();
            return;
        }
        if (m_lock->error() != QLockFile::LockFailedError) {
            m_state = State::Unavailable;
            return;
        }
        const LockFileReading after = readLockFile(m_path, m_pause);
        if (removeIfCopied(after)) {
            continue;
        }
        if (after.kind != Kind::Missing) {
            adopt(after);
            return;
        }
    }
    m_state = State::Unreadable;
}

bool DataFolderLock::isCopiedLock(const LockFileReading& reading) const {
    if (reading.kind != LockFileReading::Kind::Valid || !reading.folder ||
        (!reading.host.isEmpty() && reading.host != QSysInfo::machineHostName()) ||
        (!reading.machine.isEmpty() && reading.machine != QSysInfo::machineUniqueId())) {
        return false;
    }
    const std::optional<LockedFolder> here = lockedFolderOf(m_folder);
    return here && *here != *reading.folder;
}

void DataFolderLock::addFolderLine() {
    // QLockFile has written its lines and holds its file locked (flock): no program removes it
    // meanwhile. The handle stays open while the lock is held, since closing a handle of the file
    // would let go of the record lock (fcntl) that QLockFile holds on it beside the flock. A line
    // that cannot be written whole (a full disk, a file-size limit) is taken back, leaving
    // QLockFile's lock, which holds the folder it is in.
    const std::optional<LockedFolder> folder = lockedFolderOf(m_folder);
    if (!folder || m_folderLineHandle >= 0) {
        return;
    }
    const QByteArray line = lockedFolderLine(*folder) + '\n';
    m_folderLineHandle = ::open(QFile::encodeName(m_path).constData(),
                                O_WRONLY | O_APPEND | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    struct stat opened {};
    if (m_folderLineHandle < 0 || ::fstat(m_folderLineHandle, &opened) != 0 ||
        !S_ISREG(opened.st_mode) || opened.st_size + line.size() > kMaxLockFileBytes) {
        return;
    }
    const ssize_t written =
        ::write(m_folderLineHandle, line.constData(), static_cast<size_t>(line.size()));
    if (written != line.size()) {
        [[maybe_unused]] const int cut = ::ftruncate(m_folderLineHandle, opened.st_size);
        return;
    }
    ::fdatasync(m_folderLineHandle);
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
    // QLockFile names the computer by its host name; a lock that names none is this computer's.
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
