#pragma once

#include "data/observation_file.h"

#include <QString>

#include <vector>

class QWidget;

// Automatic water-height recording without its window: every tick decides whether an
// observation is due, reads one depth, and appends the water height to the station's file.
namespace zephrune {

class Clock;
class DepthSource;

// What one tick did.
enum class TickResult {
    Idle,           // no recording runs (or a tick is already running)
    NotDue,         // less than 30 minutes since the latest observation
    LimitReached,   // the file holds kMaxObservationLines lines: the recording must stop
    NoDepth,        // the sounder gave no depth (none, not a number, 0 or less): retried next tick
    Recorded,       // a line was appended and is on the disk
    WriteFailed,    // the line could not be written; it is kept and written by a later tick
    HeightTooLarge, // depth + offset does not fit a line (999.99 m): nothing recorded
    FileLost,       // the file is gone or no longer a station file: the recording must stop
};

struct TickOutcome {
    TickResult result = TickResult::Idle;
    // The file had been changed outside the program since it was read: it was read again, and
    // its new content kept (Recorded or WriteFailed still tell what became of the new line).
    bool fileChangedOnDisk = false;
    // WriteFailed: the reason the system gave for the failed write (Unknown when it gave none).
    SystemCause writeCause = SystemCause::Unknown;
    // WriteFailed: the write was refused as it began, the program's end being asked (no failure
    // of the disk: the line is kept as for any failed write).
    bool refusedAtTheEnd = false;
};

// One recording: the station file it started with (its path never changes while it runs, even
// when the tide-gauge folder or the current station change), the clock and the depth source.
// Each observation is appended and synced on its own; the file is never rewritten, so a crash or a
// power cut between two ticks costs no earlier line, and a failed write takes back its part line.
class RecordingController {
public:
    RecordingController(const Clock& clock, DepthSource& depths,
                        ObservationWriter write = writeAndSync);

    // Reads the station file at `path` (header check, header, scan). The recording does not run
    // after it. The failure is ReadObservationFile's.
    Status open(const QString& path);
    bool isOpen() const { return !m_path.isEmpty(); }
    const QString& path() const { return m_path; }
    const ObservationFileContent& content() const { return m_content; }

    // Starts and stops the recording of the open file. Stopping touches nothing on disk.
    void start();
    void stop() { m_running = false; }
    // The end of the program: the lines kept after a failed write get one last attempt (unless a
    // tick is under way, which writes them itself), then the recording stops. True when no line
    // is left unwritten.
    bool finish();
    // The session manager's save request: the lines kept after a failed write get an attempt now
    // (unless a tick is under way, which writes them itself), and the recording goes on. True
    // when no line is left unwritten.
    bool writeKept();
    bool running() const { return m_running; }

    // The recording tick, every 6 s while the recording runs. `offsetMetres` is the tide-gauge
    // sounder offset added to the depth; `owner` the window the depth reader may show itself
    // over. Lines kept after a failed write are written first. Never re-entered: a tick that
    // comes while another one waits for the sounder does nothing.
    TickOutcome tick(float offsetMetres, QWidget* owner);

    // Observation lines in the file (read at the start, plus each line written since).
    int writtenCount() const { return m_writtenCount; }
    // Lines recorded but not yet written (after a failed write).
    int pendingCount() const { return static_cast<int>(m_pending.size()); }
    // Julian day (in the file's zone) of the latest observation, -1 none.
    double lastJulianDay() const { return m_lastJulianDay; }
    // The file's text as read, with every line recorded since (written or not), LF line ends.
    const QString& text() const { return m_text; }

private:
    enum class Flush { Done, Failed, Lost };
    Flush flushPending(bool* changedOnDisk);
    // The writer of the file, which keeps the system's reason of a failed write.
    bool write(QFile& file, const QByteArray& bytes);
    bool reread();

    const Clock& m_clock;
    DepthSource& m_depths;
    ObservationWriter m_write;
    SystemCause m_writeCause = SystemCause::Unknown; // of the last failed write
    bool m_writeRefused = false; // the last failed write was refused at the program's end
    QString m_path;
    ObservationFileContent m_content;
    QString m_text;
    qint64 m_size = 0;
    std::vector<QByteArray> m_pending;
    int m_writtenCount = 0;
    double m_lastJulianDay = -1.0;
    bool m_running = false;
    bool m_inTick = false;
};

// Number to text in whole hundredths with at least one whole digit ("0,05", "1.23", "-0,50"):
// the offset as the start question shows it.
QString formatRoundedTwoDecimals(double value, bool frenchDecimalComma);

} // namespace zephrune
