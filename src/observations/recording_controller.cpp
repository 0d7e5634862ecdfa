/*
 * Drives the recording of one station file. open reads the file and takes the byte size, line
 * count and latest julian day that later appends rely on, and start then arms it. Each tick first
 * writes any lines kept from an earlier failure, then checks the line limit, the 30-minute spacing
 * and the sounder, and builds and appends one line. Lines that could not be written stay in
 * m_pending and in m_text, and flushPending retries them before any new reading. When the file
 * changed on disk, reread takes its new content and keeps the waiting lines after it.
 */
#include "observations/recording_controller.h"

#include "data/save_file.h"
#include "engine/numeric.h"
#include "platform/clock.h"
#include "platform/depth_source.h"

#include <cerrno>
#include <cmath>
#include <optional>

namespace zephrune {

namespace {

// Whether a sounder reading is a depth: a finite number above 0 and not the "no reading" mark.
bool isDepth(std::optional<float> depth) {
    // A reading of 5.2 passes; no value, NaN, an infinity, 0, a negative value or anything from
    // 99999 up gives NoDepth in tick.
    return depth && std::isfinite(*depth) && *depth > 0.0f && *depth < 99999.0f;
}

} // namespace

RecordingController::RecordingController(const Clock& clock, DepthSource& depths,
                                         ObservationWriter write)
    : m_clock(clock), m_depths(depths), m_write(std::move(write)) {}

Status RecordingController::open(const QString& path) {
    // Set first, so a failed open also leaves the recording stopped, while the earlier path and
    // content stay as they were and isOpen may still be true.
    m_running = false;
    auto content = ReadObservationFile(path);
    if (!content) {
        return Status::failure(content.error(), content.detail());
    }
    m_path = path;
    m_content = std::move(content).value();
    m_text = m_content.text;
    m_size = m_content.size;
    m_pending.clear();
    // Taken from the scan, so the line limit in tick counts the lines already in the file.
    m_writtenCount = static_cast<int>(m_content.scan.observations.size());
    m_lastJulianDay = m_content.scan.lastJulianDay;
    return success();
}

void RecordingController::start() {
    // Runs only when a path has been opened; otherwise the recording stays stopped.
    m_running = isOpen();
}

bool RecordingController::reread() {
    // Unlike open, the path and the waiting lines are kept; only the file's content, size and
    // count are replaced.
    auto content = ReadObservationFile(m_path);
    if (!content) {
        return false;
    }
    m_content = std::move(content).value();
    // The next append is checked against this new size, not the one read at open.
    m_size = m_content.size;
    m_writtenCount = static_cast<int>(m_content.scan.observations.size());
    // The lines not yet written stay at the end of what the window shows.
    m_text = m_content.text;
    for (const QByteArray& line : m_pending) {
        m_text += QString::fromLatin1(line);
    }
    // An observation taken but not written still counts for the spacing.
    m_lastJulianDay = std::max(m_lastJulianDay, m_content.scan.lastJulianDay);
    return true;
}

bool RecordingController::finish() {
    if (m_running && !m_inTick && !m_pending.empty()) {
        // Nothing reads this flag here; flushPending only needs somewhere to write it.
        bool changedOnDisk = false;
        flushPending(&changedOnDisk);
    }
    m_running = false;
    return m_pending.empty();
}

bool RecordingController::writeKept() {
    if (m_running && !m_inTick && !m_pending.empty()) {
        bool changedOnDisk = false;
        flushPending(&changedOnDisk);
    }
    return m_pending.empty();
}

bool RecordingController::write(QFile& file, const QByteArray& bytes) {
    // Cleared first, so the cause read after the call belongs to this write and not to an earlier
    // call.
    errno = 0;
    const bool written = m_write(file, bytes);
    m_writeCause = written ? SystemCause::Unknown : systemCauseOf(errno);
    return written;
}

// Joins every waiting line and appends them in one call, against the size the file is expected to
// have. Written moves them into the written count and grows m_size by their bytes. ChangedOnDisk
// rereads the file and tries once more against its new size; a second ChangedOnDisk ends the loop
// with the lines still waiting, which returns Failed.
RecordingController::Flush RecordingController::flushPending(bool* changedOnDisk) {
    // Bounded: one pass over the lines kept, and at most one reading again of the file.
    for (int attempt = 0; attempt < 2 && !m_pending.empty(); ++attempt) {
        QByteArray bytes;
        for (const QByteArray& line : m_pending) {
            bytes += line;
        }
        // Reset for each attempt, so a failure reported before the writer runs carries no cause
        // from an earlier attempt.
        m_writeCause = SystemCause::Unknown;
        m_writeRefused = false;
        // Routes each write through write(), which keeps errno's cause for the outcome.
        const auto writer = [this](QFile& file, const QByteArray& line) {
            return write(file, line);
        };
        switch (AppendObservationBytes(m_path, m_size, bytes, writer)) {
        case AppendResult::Written:
            m_size += bytes.size();
            m_writtenCount += static_cast<int>(m_pending.size());
            m_pending.clear();
            return Flush::Done;
        case AppendResult::Failed:
            return Flush::Failed;
        case AppendResult::Refused:
            // Kept so that tick can report refusedAtTheEnd instead of a disk failure.
            m_writeRefused = true;
            return Flush::Failed;
        case AppendResult::ChangedOnDisk:
            *changedOnDisk = true;
            // When the file can no longer be read, the waiting lines stay in memory only and tick
            // reports FileLost.
            if (!reread()) {
                return Flush::Lost;
            }
            break;
        }
    }
    return m_pending.empty() ? Flush::Done : Flush::Failed;
}

TickOutcome RecordingController::tick(float offsetMetres, QWidget* owner) {
    TickOutcome outcome;
    if (!m_running || m_inTick) {
        return outcome;
    }
    // Sets m_inTick for the whole tick, the depth read included, and clears it on every return;
    // finish and writeKept skip their own flush while it is set.
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(m_inTick);

    // Lines kept after a failed write go first.
    if (!m_pending.empty()) {
        const Flush flush = flushPending(&outcome.fileChangedOnDisk);
        if (flush == Flush::Lost) {
            outcome.result = TickResult::FileLost;
            return outcome;
        }
        if (flush == Flush::Failed) {
            outcome.result = TickResult::WriteFailed;
            outcome.writeCause = m_writeCause;
            outcome.refusedAtTheEnd = m_writeRefused;
            return outcome;
        }
    }
    // Waiting lines count too, so lines kept after failures cannot take the file past the limit
    // once written.
    if (m_writtenCount + pendingCount() >= kMaxObservationLines) {
        outcome.result = TickResult::LimitReached;
        return outcome;
    }
    const float zone = m_content.header.zoneHours;
    // Now in the file's zone: the zone in hours turned into days, e.g. a zone of 2 adds 2/24 ≈
    // 0.0833 day.
    const double now = julianDayNow(m_clock) + zone / 24.0;
    // Compared in seconds, so that exactly 30 minutes counts as due; a clock set back before the
    // latest observation waits until it is 30 minutes past it again.
    if (m_lastJulianDay >= 0.0 &&
        (now - m_lastJulianDay) * 86400.0 < kObservationSpacingSeconds - 0.5) {
        outcome.result = TickResult::NotDue;
        return outcome;
    }
    const std::optional<float> depth = m_depths.readDepth(owner);
    if (!isDepth(depth)) {
        outcome.result = TickResult::NoDepth;
        return outcome;
    }
    // The time of the reading, read again after the sounder has answered.
    const ObservationTime time = observationTimeAt(m_clock.utcNow(), zone);
    const double metres = static_cast<double>(*depth) + static_cast<double>(offsetMetres);
    // Set before the line is checked, so a HeightTooLarge reading also waits the full spacing
    // before the next one.
    m_lastJulianDay = observationJulianDay(time);
    const auto line = ObservationLineBytes(time, m_content.header.order, metres);
    if (!line) {
        outcome.result = TickResult::HeightTooLarge;
        return outcome;
    }
    // Kept in both the waiting lines and the text before the write, so a failed write leaves it
    // queued and on display.
    m_pending.push_back(*line);
    m_text += QString::fromLatin1(*line);
    switch (flushPending(&outcome.fileChangedOnDisk)) {
    case Flush::Done:
        outcome.result = TickResult::Recorded;
        break;
    case Flush::Failed:
        outcome.result = TickResult::WriteFailed;
        outcome.writeCause = m_writeCause;
        outcome.refusedAtTheEnd = m_writeRefused;
        break;
    case Flush::Lost:
        outcome.result = TickResult::FileLost;
        break;
    }
    return outcome;
}

QString formatRoundedTwoDecimals(double value, bool frenchDecimalComma) {
    // Rounded to ten-thousandths first, then to hundredths, both half to even: 1.005 gives 10050,
    // then 100.5, then 100, shown "1.00"; 0.05 gives 5, padded to "005", shown "0.05".
    const double hundredths = roundHalfEven(roundHalfEven(value * 10000.0) / 100.0);
    const long long n = static_cast<long long>(hundredths);
    // Padding to three digits keeps a whole digit before the separator; -0.5 gives n = -50, "050",
    // then "-0.50", and -0.004 rounds to 0 and shows "0.00" with no sign.
    QString digits = QString::number(n < 0 ? -n : n).rightJustified(3, QLatin1Char('0'));
    digits.insert(digits.size() - 2, frenchDecimalComma ? QLatin1Char(',') : QLatin1Char('.'));
    return (n < 0 ? QStringLiteral("-") : QString()) + digits;
}

} // namespace zephrune
