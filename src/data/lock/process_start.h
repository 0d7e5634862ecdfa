#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <optional>

namespace zephrune {

// When a process started, as the kernel counts it: clock ticks (sysconf(_SC_CLK_TCK)) since this
// computer started, the 22nd field of /proc/<pid>/stat, freed of the boottime offset of the time
// namespace that reads it (the kernel adds the reader's offset, /proc/self/timens_offsets; none
// outside such a namespace). While the computer runs, no two processes that bear one number in one
// namespace have the same start: a number given again is given to a process started later.
struct ProcessStart {
    std::uint64_t ticks = 0;
    friend bool operator==(const ProcessStart&, const ProcessStart&) = default;
};

// What the /proc "stat" file `statPath` tells of its process's start.
struct StartReading {
    bool gone = false; // no such process, or one that has ended and waits for its parent
    // Its start; nothing when gone, when the file cannot be read (a process hidden from this
    // one), or when this process's boottime offset is not a whole number of clock ticks (a start
    // then cannot be told to the tick).
    std::optional<ProcessStart> start;
};
StartReading startReading(const QByteArray& statPath);

// The start of the process numbered `process` in the namespace this process's /proc lists; nothing
// as for StartReading::start.
std::optional<ProcessStart> processStart(qint64 process);
// The start of this very process, read through /proc/self.
std::optional<ProcessStart> ownProcessStart();

} // namespace zephrune
