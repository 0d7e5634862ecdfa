#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QWidget>

#include "data/sounder_settings.h"
#include "engine/nmea.h"
#include "platform/message_service.h"
#include "platform/serial_port.h"
#include "ui/window_services.h"

class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// `AffichageSondeur`: the echo sounder's serial settings and what it sends, live. The user picks
// the device and its settings, presses Read, and sees the raw NMEA text, the depth below the
// transducer in metres, feet and fathoms, the headings, the water temperature, the speed through
// the water, a diagram of the transducer with its DPT offset, the sounder's messages and which
// sentence types arrive well formed. The window polls its port every 2000 ms; a port silent for
// 5000 ms gets a message, and then the port is closed and freed for the one-shot reader. A line
// that hangs up (the sounder or its adapter disconnected) is closed at once, with a message.
namespace zephrune {

struct AppState;
class SounderLink;
class TransducerView;

class SounderDisplayWindow : public QWidget {
    Q_OBJECT

public:
    // The line settings lists and the value labels (in the order of the value table of the .cpp).
    static constexpr std::size_t kLineSettingCount = 4;
    static constexpr std::size_t kValueLabelCount = 8;

    using PortMaker = std::function<std::unique_ptr<SerialPort>()>;
    using DeviceLister = std::function<QStringList()>;
    struct Intervals {
        int pollMs = 2000;
        int silenceMs = 5000;
    };

    SounderDisplayWindow(AppState& state, WindowServices services, SounderLink& link,
                         PortMaker makePort, DeviceLister listDevices, QWidget* parent);
    ~SounderDisplayWindow() override;

    void setIntervals(Intervals intervals) { m_intervals = intervals; }
    void retranslate();
    void applyColours();
    bool reading() const;

    // The timer events, callable from tests.
    void poll();
    void silenceElapsed();
    // The line hung up (its port is closed already): the reading stops and the user is told.
    void lineLost();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The line settings lists, in the order of m_settingBoxes.
    enum class LineSetting { Baud, Parity, DataBits, StopBits };

    void buildUi();
    void connectSignals();
    void loadFromState();

    void firstShown();
    void scanPorts();
    void selectStoredSettings();
    void fillParityAndStopBits();
    void resetDisplay();
    void refreshDisplays();
    void setToolTips();
    void setStatus(QLabel* label, bool available);
    void appendMessages(const std::vector<std::string>& messages);

    void readOrStop();
    bool openPort();
    // Frees the port (timers, serial line, the one-shot reader's turn); the displays stay.
    void releasePort();
    // releasePort, and the sounder's messages emptied.
    void closePort();
    // A stop the user is about to be told of: the port freed and the Read caption back, the
    // displays still showing the last read.
    void stopBeforeTelling();
    // After a stop the user was told of: the displays back to their not-reading look.
    void clearAfterStop();
    void stopReading();
    bool confirmPortClose();
    void settingChosen(LineSetting setting, int entry);
    void deviceChosen();
    void refreshList();
    void restoreDefaults();
    void showSerialMessage(const QString& text, MessageButtons buttons = MessageButtons::Ok,
                           MessageAnswer* answer = nullptr);

    AppState& m_state;
    WindowServices m_services;
    SounderLink& m_link;
    PortMaker m_makePort;
    DeviceLister m_listDevices;
    std::unique_ptr<SerialPort> m_port;
    NmeaReader m_reader{true};
    Intervals m_intervals;
    SounderSettingsFile m_file; // record 1 and the settings in force
    NmeaFieldTexts m_fields;
    bool m_readingCaption = false; // Command1 shows "&Stop"
    bool m_firstShown = false;
    bool m_inTick = false; // a timer event waits for a message box: later ticks are skipped
    std::array<bool, kNmeaStatusSentences> m_status{}; // by NmeaSentence

    // The serial device and the read, refresh and close buttons.
    QFrame* m_portFrame = nullptr;
    QLabel* m_portHeadingLabel = nullptr;
    QComboBox* m_deviceBox = nullptr;
    QPushButton* m_readButton = nullptr; // "&Read" or "&Stop"
    QPushButton* m_refreshButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    // The line settings: captions and lists by LineSetting, and the defaults button.
    QFrame* m_settingsFrame = nullptr;
    QLabel* m_settingsHeadingLabel = nullptr;
    std::array<QLabel*, kLineSettingCount> m_settingLabels{};
    std::array<QComboBox*, kLineSettingCount> m_settingBoxes{};
    QPushButton* m_defaultsButton = nullptr;
    // The raw NMEA text.
    QFrame* m_rawFrame = nullptr;
    QLabel* m_rawHeadingLabel = nullptr;
    QPlainTextEdit* m_raw = nullptr; // RichTextBox2
    // The values read: depths in metres, feet and fathoms, true and magnetic headings, water
    // temperature, speed in knots and km/h (in the order of the value table of the .cpp), with
    // the headings above them.
    QFrame* m_valuesFrame = nullptr;
    QLabel* m_depthHeadingLabel = nullptr;
    std::array<QLabel*, 3> m_valueHeadingLabels{}; // true heading, magnetic heading, temperature
    QLabel* m_speedHeadingLabel = nullptr;
    std::array<QLabel*, kValueLabelCount> m_valueLabels{};
    QFrame* m_diagramFrame = nullptr;
    TransducerView* m_diagram = nullptr; // Picture1
    // The sounder's messages.
    QFrame* m_messageFrame = nullptr;
    QLabel* m_messageHeadingLabel = nullptr;
    QPlainTextEdit* m_messages = nullptr; // RichTextBox1
    // Which sentence types arrive well formed, by NmeaSentence (DBT, DPT, MTW, VHW).
    QFrame* m_sentenceFrame = nullptr;
    QLabel* m_sentenceHeadingLabel = nullptr;
    std::array<QLabel*, kNmeaStatusSentences> m_sentenceLabels{};
    QTimer* m_pollTimer = nullptr;    // Timer1
    QTimer* m_silenceTimer = nullptr; // Timer2
};

} // namespace zephrune
