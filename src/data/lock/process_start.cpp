#include "data/lock/process_start.h"

#include <QList>

#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

namespace zephrune {
namespace process_start {
namespace {

// The bytes of the small /proc file `path`, at most 64 KiB; nothing when it cannot be opened
// (errno tells why).
std::optional<QByteArray> procFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    QByteArray bytes;
    char chunk[4096];
    ssize_t count = 0;
    while (bytes.size() < 65536 && (count = ::read(fd, chunk, sizeof chunk)) > 0) {
        bytes.append(chunk, static_cast<qsizetype>(count));
    }
    const int error = errno;
    ::close(fd);
    if (count < 0) {
        errno = error;
        return std::nullopt;
    }
    return bytes;
}

// The boottime offset of this process's time namespace, in clock ticks: 0 outside such a namespace
// (and where the kernel has none); nothing when it cannot be read or is no whole number of ticks.
std::optional<std::int64_t> ownBoottimeOffsetTicks() {
    const std::optional<QByteArray> offsets = procFile("/proc/self/timens_offsets");
    if (!offsets) {
        return errno == ENOENT ? std::optional<std::int64_t>(0) : std::nullopt;
    }
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (ticksPerSecond <= 0) {
        return std::nullopt;
    }
    for (const QByteArray& line : offsets->split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() != 3 || words[0] != "boottime") {
            continue;
        }
        bool secondsRead = false;
        bool nanosecondsRead = false;
        const qint64 seconds = words[1].toLongLong(&secondsRead);
        const qint64 nanoseconds = words[2].toLongLong(&nanosecondsRead);
        constexpr qint64 kNanosecondsPerSecond = 1000000000;
        if (!secondsRead || !nanosecondsRead || nanoseconds < 0 ||
            nanoseconds >= kNanosecondsPerSecond ||
            (nanoseconds * ticksPerSecond) % kNanosecondsPerSecond != 0 ||
            seconds > std::numeric_limits<std::int64_t>::max() / ticksPerSecond / 2 ||
            seconds < std::numeric_limits<std::int64_t>::min() / ticksPerSecond / 2) {
            return std::nullopt;
        }
        return seconds * ticksPerSecond + nanoseconds * ticksPerSecond / kNanosecondsPerSecond;
    }
    return 0;
}

} // namespace
} // namespace process_start

StartReading startReading(const QByteArray& statPath) {
    const std::optional<QByteArray> stat = process_start::procFile(statPath);
    if (!stat) {
        return {errno == ENOENT || errno == ESRCH, std::nullopt};
    }
    // "<pid> (<name>) <state> ..." : the name may hold blanks and parentheses; the fields after
    // it, from the third on, are separated by one blank each.
    const qsizetype nameEnd = stat->lastIndexOf(')');
    if (nameEnd < 0) {
        return {};
    }
    const QList<QByteArray> fields = stat->mid(nameEnd + 2).trimmed().split(' ');
    constexpr qsizetype kStartIndex = 22 - 3;
    if (fields.size() <= kStartIndex) {
        return {};
    }
    if (fields[0] == "Z" || fields[0] == "X") {
        return {true, std::nullopt};
    }
    bool read = false;
    const std::uint64_t seen = fields[kStartIndex].toULongLong(&read);
    const std::optional<std::int64_t> offset = process_start::ownBoottimeOffsetTicks();
    if (!read || !offset) {
        return {};
    }
    // The kernel added this reader's offset: taken off again, the start is the computer's own.
    if (*offset >= 0) {
        const auto taken = static_cast<std::uint64_t>(*offset);
        if (seen < taken) {
            return {};
        }
        return {false, ProcessStart{seen - taken}};
    }
    const auto added = static_cast<std::uint64_t>(-*offset); // bounded above: no overflow
    if (seen > std::numeric_limits<std::uint64_t>::max() - added) {
        return {};
    }
    return {false, ProcessStart{seen + added}};
}

std::optional<ProcessStart> processStart(qint64 process) {
    if (process < 1) {
        return std::nullopt;
    }
    return startReading("/proc/" + QByteArray::number(process) + "/stat").start;
}

std::optional<ProcessStart> ownProcessStart() {
    return startReading("/proc/self/stat").start;
}

} // namespace zephrune
