/*
 * Takes one depth from the echo sounder per reading. `start` clears the last results, arms the
 * time-out and follows either the display's texts or its own port; `pollPort` and `lookAtDisplay`
 * hand parsed fields to `publish`, which keeps the DPT offset and ends the reading at the first
 * depth. `finish` stops all three timers, closes the port, stores the depth and emits
 * `readingFinished`, which quits the nested loop of every waiter in `readDepth`. The display's
 * take and release calls move a reading in flight between the two sources.
 */
#include "observations/sounder_link.h"

#include "platform/nested_loops.h"

#include <QTimer>
#include <QtGlobal>

namespace zephrune {

SounderLink::SounderLink(SounderSettingsPaths paths, PortMaker makePort, QObject* parent)
    : QObject(parent), m_paths(std::move(paths)), m_makePort(std::move(makePort)),
      m_pollTimer(new QTimer(this)), m_displayTimer(new QTimer(this)),
      m_timeoutTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("LiaisonSondeur"));
    // Single-shot, so each reading gets at most one time-out; the poll and display timers repeat
    // until `finish` stops them.
    m_timeoutTimer->setSingleShot(true);
    connect(m_pollTimer, &QTimer::timeout, this, &SounderLink::pollPort);
    connect(m_displayTimer, &QTimer::timeout, this, &SounderLink::lookAtDisplay);
    connect(m_timeoutTimer, &QTimer::timeout, this, &SounderLink::timeOut);
}

SounderLink::~SounderLink() {
    closePort();
}

bool SounderLink::readingHeldForTests() {
    return qEnvironmentVariable("ZEPHRUNE_TEST_HOLD_READINGS") == QLatin1String("1");
}

std::optional<float> SounderLink::readDepth(QWidget* window) {
    if (programEndBegun()) {
        return std::nullopt; // the port is not opened
    }
    // A caller arriving while a reading is in flight skips `start` and waits for that same
    // reading's `readingFinished`, then returns its `m_depth`.
    if (!m_inFlight) {
        start();
    }
    // `start` can end the reading at once when the port does not open, so the wait happens only if
    // it is still in flight; `m_depth` is then already empty.
    if (m_inFlight) {
        // Every waiter's loop quits at the end of the reading; nested waiters unwind in turn.
        const bool finished =
            waitNested(window, WaitEnd::AtProgramEnd,
                       [this](QObject* loop, const std::function<void()>& quit) {
                           connect(this, &SounderLink::readingFinished, loop, quit);
                       });
        if (!finished) {
            // The program's end began: the reading ends now, without a depth.
            if (m_inFlight) {
                finish(std::nullopt);
            }
            return std::nullopt;
        }
    }
    return m_depth;
}

void SounderLink::start() {
    // Both cleared first, so a reading that ends without data never returns the previous reading's
    // depth or offset.
    m_depth.reset();
    m_offset.reset();
    m_inFlight = true;
    if (m_intervals.timeoutMs > 0) {
        m_timeoutTimer->start(m_intervals.timeoutMs);
    }
    if (m_displayReading) {
        followDisplay();
    } else {
        followPort();
    }
}

void SounderLink::followPort() {
    m_displayTimer->stop();
    // The settings file is read again at every reading, so settings saved since the last one take
    // effect.
    const SounderSettingsFile file = ReadSounderSettings(m_paths);
    SerialLineSettings line;
    line.device = file.current.device;
    line.baudRate = file.current.baudRate;
    line.parity = file.current.parity;
    line.dataBits = file.current.dataBits;
    line.stopBits = file.current.stopBits;
    // The port object is made once and kept; `closePort` only closes it, so the hang-up handler
    // installed here stays in place.
    if (!m_port) {
        m_port = m_makePort();
        // A line that hangs up gives no depth: the reading ends now rather than at its time-out.
        m_port->onLineLost([this] {
            // While the display holds the port the hang-up is not this reading's, so it is ignored
            // here.
            if (m_inFlight && !m_displayReading) {
                finish(std::nullopt);
            }
        });
    }
    // Reset before the port opens, so a fragment left from an earlier reading never joins the new
    // text.
    m_reader.reset();
    if (!m_port->open(line)) {
        finish(std::nullopt); // absent, busy or refused: no reading, the caller says so
        return;
    }
    m_pollTimer->start(m_intervals.pollMs);
}

void SounderLink::followDisplay() {
    closePort();
    m_displayTimer->start(m_intervals.displayMs);
}

void SounderLink::pollPort() {
    // A tick can still arrive after `finish` or before the port opened; it is dropped.
    if (!m_inFlight || !portOpen()) {
        return;
    }
    const QByteArray received = m_port->readAll();
    const NmeaRead read = m_reader.read(
        std::string_view(received.constData(), static_cast<std::size_t>(received.size())));
    publish(read.fields);
}

void SounderLink::lookAtDisplay() {
    if (!m_inFlight || !m_displayReading) {
        return;
    }
    publish(m_displayFields);
}

void SounderLink::publish(const NmeaFieldTexts& fields) {
    // Taken from every batch, even one with no depth, so `lastDptOffset` reports the offset of the
    // last batch seen.
    m_offset = SounderDptOffsetOf(fields);
    if (const std::optional<float> depth = SounderDepthOf(fields)) {
        finish(depth);
    }
}

void SounderLink::timeOut() {
    if (m_inFlight) {
        finish(std::nullopt);
    }
}

void SounderLink::finish(std::optional<float> depth) {
    // The timers stop and `m_depth` is stored before the signal, so waiters woken by it read the
    // result and no late tick reaches a finished reading.
    m_pollTimer->stop();
    m_displayTimer->stop();
    m_timeoutTimer->stop();
    closePort();
    m_depth = depth;
    m_inFlight = false;
    emit readingFinished(depth);
}

void SounderLink::closePort() {
    if (m_port) {
        m_port->close();
    }
    m_reader.reset();
}

void SounderLink::displayTakesPort() {
    m_displayReading = true;
    // Cleared so a reading does not take texts left from an earlier display session.
    m_displayFields = {};
    if (m_inFlight) {
        m_pollTimer->stop();
        // The reading closes its own port here, before the display opens it.
        followDisplay();
    }
}

void SounderLink::displayRead(const NmeaFieldTexts& fields) {
    m_displayFields = fields;
}

void SounderLink::displayReleasesPort() {
    // A second release, or one without a take, changes nothing.
    if (!m_displayReading) {
        return;
    }
    m_displayReading = false;
    m_displayFields = {};
    if (m_inFlight) {
        followPort();
    }
}

} // namespace zephrune
