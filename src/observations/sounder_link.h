#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>

#include "data/sounder_settings.h"
#include "engine/nmea.h"
#include "platform/depth_source.h"
#include "platform/serial_port.h"

class QTimer;

// The one-shot depth reader `LiaisonSondeur`: one depth from the echo sounder when a window asks
// for it (the anchoring calculator, the offset dialogs, the tide-gauge recording). One object for
// the run of the program, made in main and handed to every area that reads the sounder.
//
// A reading opens the port of the saved settings ("Reglages Sondeur.dat" and its device side
// file), reads what arrived every poll interval (1000 ms), cuts and parses it (engine/nmea.h) and
// ends at the first depth, or with none at the time-out (4000 ms) or when the line hangs up. While
// the echo-sounder display holds the port, the reading takes the display's parsed texts instead
// (every 200 ms), and goes back to the port itself as soon as the display stops reading: it never
// waits on a display that no longer reads. One reading at a time: a request made while one is in
// flight (a recording tick during a dialog's reading) waits for the same reading and gets its
// result. The program's end ends a reading under way at once (no depth, the port closed), and a
// reading asked once it has begun gives no depth without opening the port.
namespace zephrune {

class SounderLink : public QObject, public DepthSource {
    Q_OBJECT

public:
    using PortMaker = std::function<std::unique_ptr<SerialPort>()>;
    struct Intervals {
        int pollMs = 1000;   // reads of the reader's own port
        int displayMs = 200; // looks at the display's texts
        // The longest a reading lasts. 0: no time-out of its own; the reading ends at a depth, the
        // line's hang-up or the program's end (the tests' hold: `readingHeldForTests`).
        int timeoutMs = 4000;
    };

    SounderLink(SounderSettingsPaths paths, PortMaker makePort, QObject* parent = nullptr);
    ~SounderLink() override;

    // Runs a reading to its end in a local event loop (no key or click taken, the main window's
    // close box kept for once it has returned: platform/nested_loops.h, timers of the other
    // windows firing) and gives its depth below the transducer, metres; none once the program's
    // end has begun.
    std::optional<float> readDepth(QWidget* owner) override;
    // The transducer offset of the DPT sentences of the last reading, metres.
    std::optional<float> lastDptOffset() const override { return m_offset; }

    void setIntervals(Intervals intervals) { m_intervals = intervals; }
    const Intervals& intervals() const { return m_intervals; }
    const SounderSettingsPaths& settingsPaths() const { return m_paths; }
    bool readingInFlight() const { return m_inFlight; }
    bool portOpen() const { return m_port && m_port->isOpen(); }

    // The echo-sounder display's side of the one port. It calls `displayTakesPort` before it
    // opens the port (a reading in flight closes its own and follows the display),
    // `displayRead` after each poll that brought text, and `displayReleasesPort` when it stops
    // reading or closes the port (a reading in flight opens the port itself).
    void displayTakesPort();
    void displayRead(const NmeaFieldTexts& fields);
    void displayReleasesPort();
    bool displayReading() const { return m_displayReading; }

    // The timer events, callable from tests.
    void pollPort();
    void lookAtDisplay();
    void timeOut();

    // For the tests only: whether the environment variable ZEPHRUNE_TEST_HOLD_READINGS is 1. The
    // program then gives its readings no time-out (Intervals::timeoutMs 0), so that a test of the
    // program as a user starts it looks at all a reading shows, however slow the machine, then lets
    // the reading go by hanging its line up. Harmless otherwise: a reading still ends at its first
    // depth, the line's hang-up, a system's request or the display's loss.
    static bool readingHeldForTests();

signals:
    void readingFinished(std::optional<float> depth);

private:
    void start();
    void followPort();
    void followDisplay();
    void publish(const NmeaFieldTexts& fields);
    void finish(std::optional<float> depth);
    void closePort();

    SounderSettingsPaths m_paths;
    PortMaker m_makePort;
    std::unique_ptr<SerialPort> m_port;
    NmeaReader m_reader{false};
    Intervals m_intervals;
    QTimer* m_pollTimer = nullptr;
    QTimer* m_displayTimer = nullptr;
    QTimer* m_timeoutTimer = nullptr;
    bool m_inFlight = false;
    bool m_displayReading = false;
    NmeaFieldTexts m_displayFields;
    std::optional<float> m_depth;
    std::optional<float> m_offset;
};

} // namespace zephrune
