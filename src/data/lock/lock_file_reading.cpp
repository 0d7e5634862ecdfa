/*
 * Turns the lock file's text into a LockFileReading and builds the text this process writes as its
 * own lock. A lock is a holder block (process number, program name, host name, then optional
 * machine and boot id lines) followed by tagged lines for the folder, the process namespace, the
 * process start, the unread evidence and the file itself. Each writer has a matching reader:
 * taggedPairLine with readTaggedPair, processStartLine with readProcessStartLine, unreadLine with
 * readUnreadLine. readLockFile classifies the path with lstat, reads at most kMaxLockFileBytes
 * through readWholeFile and hands the bytes to parseLock. readOpenLock does the same through an
 * open handle.
 */
#include "data/lock/lock_file_reading.h"

#include "data/lock/lock_holder.h"
#include "data/record_file.h"

#include <QFile>
#include <QList>
#include <QSysInfo>

#include <cassert>
#include <cerrno>
#include <limits>
#include <string_view>
#include <thread>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephrune {
namespace lock_file_reading {
namespace {

// True when the folder `name` holds no entry but "." and "..". A folder that cannot be listed
// counts as holding something.
bool folderIsEmpty(const QByteArray& name) {
    DIR* folder = ::opendir(name.constData());
    if (folder == nullptr) {
        return false;
    }
    bool empty = true;
    // The scan stops at the first entry other than "." and "..", so a large folder is not read to
    // the end.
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
    // Leading zeros are refused so that each number has one spelling: "0" is accepted, but "007"
    // is refused before the loop runs.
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
        // Overflow is checked before multiplying. With the maximum 18446744073709551615 and number
        // 1844674407370955161, the digit 5 gives (max-5)/10 = 1844674407370955161, which is not
        // smaller, so the result is exactly the maximum. The digit 6 gives 1844674407370955160,
        // which is smaller, so the input is refused.
        if (number > (std::numeric_limits<std::uint64_t>::max() - value) / 10) {
            return std::nullopt;
        }
        number = number * 10 + value;
    }
    return number;
}

// The device and inode (`Numbers`: LockedFolder, ProcessNamespace, LockedFile) of the line `line`
// that begins with `tag`; nothing when it is no whole such line.
template <class Numbers>
std::optional<Numbers> readTaggedPair(const QByteArray& line, const char* tag) {
    // The line is split on single blanks. A doubled blank leaves an empty word, which
    // readLockNumber refuses, so only the exact form "tag device inode" passes.
    const QList<QByteArray> words = line.split(' ');
    if (words.size() != 3 || words[0] != tag) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> first = readLockNumber(words[1]);
    const std::optional<std::uint64_t> second = readLockNumber(words[2]);
    if (!first || !second) {
        return std::nullopt;
    }
    return Numbers{*first, *second};
}

// The line carries no newline. ownLockBytes adds one when it joins the lines.
QByteArray taggedPairLine(const char* tag, std::uint64_t first, std::uint64_t second) {
    return QByteArray(tag) + ' ' + QByteArray::number(quint64{first}) + ' ' +
           QByteArray::number(quint64{second});
}

// The holder named by the whole lock `bytes`, or nothing when they are not one.
std::optional<LockFileReading> parseLock(const QByteArray& bytes) {
    // A lock that does not end in a newline may have been cut short, so it is refused. Any NUL
    // byte also refuses the whole lock.
    if (!bytes.endsWith('\n') || bytes.contains('\0')) {
        return std::nullopt;
    }
    // Splitting "1\np\nh\n" yields four entries, the last one empty, so fewer than four entries
    // means a holder line is missing.
    const QList<QByteArray> lines = bytes.split('\n'); // the last one is empty
    if (lines.size() < 4) {
        return std::nullopt;
    }
    const QByteArray& process = lines[0];
    // At most ten digits are taken, and each must be a digit, so toLongLong cannot meet a sign or
    // overflow. The result must still lie between 1 and the largest pid_t, which refuses "0".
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
    // An empty host passes isLockName, which matches holderLines clearing a host name it cannot
    // write.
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
               is(line, kProcessStartTag) || is(line, kUnreadTag) || is(line, kLockedFileTag);
    };
    if (lines.size() > 4 && !tagged(lines[3])) {
        reading.machine = lines[3];
        if (lines.size() > 5 && !tagged(lines[4])) {
            reading.boot = lines[4];
        }
    }
    // Each tagged line's value, taken once: false when it is damaged or a second one.
    const auto once = [](auto& into, const auto& read) {
        if (!read || into) {
            return false;
        }
        into = read;
        return true;
    };
    // The loop stops before the trailing empty entry. Lines that match no tag (the machine and
    // boot ids, or lines this reader does not know) are passed over and leave the lock valid.
    for (qsizetype i = 3; i + 1 < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        bool whole = true;
        if (is(line, kLockedFolderTag)) {
            whole = once(reading.folder, readLockedFolderLine(line));
        } else if (is(line, kProcessNamespaceTag)) {
            whole = once(reading.processNamespace, readProcessNamespaceLine(line));
        } else if (is(line, kProcessStartTag)) {
            whole = once(reading.start, readProcessStartLine(line));
        } else if (is(line, kLockedFileTag)) {
            whole = once(reading.file, readLockedFileLine(line));
        } else if (is(line, kUnreadTag)) {
            const std::optional<UnreadEvidence> unread = readUnreadLine(line);
            // readUnreadLine always sets at least one flag, so a flag already set here means a
            // second unread line, and the lock is refused.
            whole = unread && !reading.unread.any();
            if (whole) {
                reading.unread = *unread;
            }
        }
        if (!whole) {
            return std::nullopt; // damaged, or twice
        }
    }
    return reading;
}

LockFileReading readLockOnce(const QString& path) {
    using Kind = LockFileReading::Kind;
    LockFileReading reading;
    const QByteArray name = QFile::encodeName(path);
    struct stat entry {};
    // lstat looks at the entry itself and does not follow a link, so a link is judged here and its
    // target below.
    if (::lstat(name.constData(), &entry) != 0) {
        const int error = errno;
        // ENOTDIR means a folder on the path is not a folder, which leaves the lock just as
        // absent.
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
        // A link whose target is missing counts as Unreadable, not Missing, so readLockFile reads
        // it once more after its pause.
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
        // The file can vanish or change kind between lstat and the read. These errors keep the
        // same classification as the checks above.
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
    // Bytes that do not parse are Unreadable, which is the only kind readLockFile reads a second
    // time.
    reading.kind = Kind::Unreadable;
    return reading;
}

// The lines a lock begins with, as earlier versions wrote them too: the process number, the
// program's name, the host name, the machine id and the boot id.
QByteArray holderLines() {
    const qint64 process = ::getpid();
    QByteArray program = programOf(process).name.toUtf8();
    // The program name falls back to "zephrune" whenever it would be empty or would fail
    // isLockName, so the lock this process writes always passes parseLock's check.
    if (program.isEmpty() || !isLockName(program)) {
        program = "zephrune";
    }
    QByteArray host = QSysInfo::machineHostName().toUtf8();
    if (!isLockName(host)) {
        host.clear();
    }
    // The machine and boot ids are written even when empty. An empty line in their place is read
    // back as an empty id.
    return QByteArray::number(process) + '\n' + program + '\n' + host + '\n' +
           QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
}

// The device and inode of the file `path` (a link followed); nothing when it cannot be looked at.
std::optional<std::pair<std::uint64_t, std::uint64_t>> fileNumbers(const char* path) {
    struct stat entry {};
    // stat follows links, so the numbers are those of the target.
    if (::stat(path, &entry) != 0) {
        return std::nullopt;
    }
    return std::make_pair(static_cast<std::uint64_t>(entry.st_dev),
                          static_cast<std::uint64_t>(entry.st_ino));
}

} // namespace
} // namespace lock_file_reading

std::optional<ProcessNamespace> ownProcessNamespace() {
    // The device and inode of /proc/self/ns/pid identify the pid namespace. Without /proc there is
    // no namespace to report.
    const auto numbers = lock_file_reading::fileNumbers("/proc/self/ns/pid");
    if (!numbers) {
        return std::nullopt;
    }
    return ProcessNamespace{numbers->first, numbers->second};
}

bool isLockName(const QByteArray& name) {
    if (name.size() > kMaxLockNameBytes) {
        return false;
    }
    for (const char byte : name) {
        // The byte is cast so that bytes of 0x80 and above, where char is signed, are not taken as
        // below 0x20. UTF-8 names therefore pass, while control bytes and DEL are refused.
        if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

std::optional<LockedFolder> lockedFolderOf(const QString& folder) {
    struct stat entry {};
    // Only a folder gives numbers, so a file or a missing path returns nothing.
    if (::stat(QFile::encodeName(folder).constData(), &entry) != 0 || !S_ISDIR(entry.st_mode)) {
        return std::nullopt;
    }
    return LockedFolder{static_cast<std::uint64_t>(entry.st_dev),
                        static_cast<std::uint64_t>(entry.st_ino)};
}

QByteArray lockedFolderLine(const LockedFolder& folder) {
    return lock_file_reading::taggedPairLine(kLockedFolderTag, folder.device, folder.inode);
}

QByteArray processNamespaceLine(const ProcessNamespace& space) {
    return lock_file_reading::taggedPairLine(kProcessNamespaceTag, space.device, space.inode);
}

std::optional<LockedFolder> readLockedFolderLine(const QByteArray& line) {
    return lock_file_reading::readTaggedPair<LockedFolder>(line, kLockedFolderTag);
}

QByteArray lockedFileLine(const LockedFile& file) {
    return lock_file_reading::taggedPairLine(kLockedFileTag, file.device, file.inode);
}

std::optional<LockedFile> readLockedFileLine(const QByteArray& line) {
    return lock_file_reading::readTaggedPair<LockedFile>(line, kLockedFileTag);
}

QByteArray processStartLine(const ProcessStart& start) {
    return QByteArray(kProcessStartTag) + ' ' + QByteArray::number(quint64{start.ticks});
}

std::optional<ProcessStart> readProcessStartLine(const QByteArray& line) {
    const QList<QByteArray> words = line.split(' ');
    if (words.size() != 2 || words[0] != kProcessStartTag) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> ticks = lock_file_reading::readLockNumber(words[1]);
    if (!ticks) {
        return std::nullopt;
    }
    return ProcessStart{*ticks};
}

QByteArray unreadLine(const UnreadEvidence& unread) {
    // At least one flag must be set. A bare tag would be a single word, which readUnreadLine
    // refuses.
    assert(unread.any());
    QByteArray line(kUnreadTag);
    // The words come in a fixed order: boot, namespace, start. With boot and start unread, the
    // line is the tag followed by "boot" and the start tag.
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
    // The tag is followed by one to three words.
    if (words.size() < 2 || words.size() > 4 || words[0] != kUnreadTag) {
        return std::nullopt;
    }
    UnreadEvidence unread;
    // order only grows, so a repeated word or one out of order (the start tag before "boot")
    // refuses the line.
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
    return lock_file_reading::readTaggedPair<ProcessNamespace>(line, kProcessNamespaceTag);
}

void sleepBeforeLockReread() {
    std::this_thread::sleep_for(kLockRereadPause);
}

LockFileReading readLockFile(const QString& path, const LockRereadPause& pause) {
    const LockFileReading first = lock_file_reading::readLockOnce(path);
    // Only an Unreadable result is read again, and only once after `pause`. The second reading is
    // returned whatever its kind.
    if (first.kind != LockFileReading::Kind::Unreadable) {
        return first;
    }
    pause();
    return lock_file_reading::readLockOnce(path);
}

// Reads the whole lock open as `fd`; nothing when it is no regular file of a whole lock.
std::optional<LockFileReading> readOpenLock(int fd) {
    struct stat opened {};
    // The size is checked before allocating, so a large file costs no memory.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
        opened.st_size > kMaxLockFileBytes) {
        return std::nullopt;
    }
    QByteArray bytes(static_cast<qsizetype>(opened.st_size), '\0');
    // pread leaves the handle's offset untouched. A read shorter than the size fstat gave refuses
    // the lock.
    if (::pread(fd, bytes.data(), static_cast<size_t>(bytes.size()), 0) != opened.st_size) {
        return std::nullopt;
    }
    return lock_file_reading::parseLock(bytes);
}

// Only what the lock names is compared, not kind, emptyFolder or errorNumber, so two readings of
// one lock taken at different moments compare equal.
bool sameLock(const LockFileReading& a, const LockFileReading& b) {
    return a.process == b.process && a.program == b.program && a.host == b.host &&
           a.machine == b.machine && a.boot == b.boot && a.folder == b.folder &&
           a.processNamespace == b.processNamespace && a.start == b.start && a.unread == b.unread &&
           a.file == b.file;
}

QByteArray ownLockBytes(int folder, const LockedFile& file) {
    QByteArray bytes = lock_file_reading::holderLines();
    QList<QByteArray> lines;
    struct stat folderFile {};
    // When the folder cannot be looked at, its line is left out, and the lock then names no
    // folder.
    if (::fstat(folder, &folderFile) == 0) {
        lines << lockedFolderLine({static_cast<std::uint64_t>(folderFile.st_dev),
                                   static_cast<std::uint64_t>(folderFile.st_ino)});
    }
    // What cannot be read here is said, so that no reader takes the lock for an earlier
    // version's.
    UnreadEvidence unread;
    // A boot id that cannot be read is still written as an empty line by holderLines, so the
    // unread line marks it as unread rather than absent.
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
    // The file line always comes last.
    lines << lockedFileLine(file);
    for (const QByteArray& line : lines) {
        // Each tagged line is kept only if it still fits within kMaxLockFileBytes with its
        // newline. A line that does not fit is left out, and later shorter lines can still be
        // added.
        if (bytes.size() + line.size() + 1 <= kMaxLockFileBytes) {
            bytes += line + '\n';
        }
    }
    return bytes;
}

} // namespace zephrune
