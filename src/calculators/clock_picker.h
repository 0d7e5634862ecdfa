#pragma once

#include "calculators/calendar_picker.h"
#include "ui/captions.h"
#include "ui/text_pair.h"
#include "ui/window_look.h"
#include "ui/window_services.h"

#include <QColor>
#include <QDialog>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QPainter;
class QPushButton;
class QScrollBar;

namespace zephrune {

struct AppState;

// The three clocks of the program: one window class, one instance per calculator.
enum class ClockPickerKind {
    Hauteur,   // `HorlogeHauteur`: start of the water-height table
    Mouillage, // `HorlogeMouillage`: start of the anchoring calculation
    Courant,   // `HorlogeCourant`: start of the tidal-stream display
};

// Shows the calendar of a clock modally and returns its outcome: by default the window services'
// dialog runner (`WindowServices::run`, which the scripted services answer in tests).
using CalendarRunner = std::function<int(CalendarPicker&)>;

// The clock picker: a modal window in which the user sets the start date and time of a
// calculation with two bars, `HScroll1` for the hour (0..23) and `HScroll2` for the minute
// (0..59), a drawn dial (`Picture1`) whose hands follow the bars, the date (`Label3`), the time
// with its zone (`Label4`), and an other-date command (`Command4`) that opens the clock's calendar
// picker for the day.
//
// A zone is how a time is written: the clock opens in the zone its window shows and keeps it, and
// what it gives is an instant (`chosenInstant`). A change of the program's zone while it is open
// (the computer's clock crossing into summer time) changes neither what it shows nor the instant
// chosen; the window writes that instant in the zone it shows (`startIn`), so a start never moves
// by the change of a zone.
//
// Each showing is a new window built on the start date (its seconds dropped), kept within the
// calendar's days (31 December 4700 23:59 at the latest, 1 January 4700 BC 00:00 at the earliest,
// in its zone), and so is the calendar it opens: the running date, always a whole minute, follows
// every move of a bar and every confirmed calendar day. `exec()` returns Accepted when the user
// confirmed (`Command1`), the start date then being the running date; Rejected on cancel
// (`Command2`, Escape, the title bar), the start date untouched.
//
// Opening it writes the dial colours into the colour table: ClockShadow RGB(0, 0, 20) for shadows,
// ClockHands RGB(255, 255, 0) for hands, dots, ticks and numerals, ClockDial the dial background,
// RGB(180, 0, 0) with the night colours and RGB(0, 0, 100) by day.
class ClockPicker : public QDialog {
    Q_OBJECT
public:
    // `startDate` is a Julian day in `zone` (hours east of Greenwich), the zone the clock shows
    // and keeps.
    ClockPicker(AppState& state, ClockPickerKind kind, double startDate, float zone,
                WindowServices services, QWidget* parent = nullptr);
    ~ClockPicker() override;

    ClockPickerKind kind() const { return m_kind; }
    double startDate() const { return m_startDate; }
    // The date and time on show (a Julian day in the display zone, a whole minute). It keeps the
    // last value after a cancel; the caller may keep it.
    double runningDate() const { return m_runningDate; }
    // The instant of the start date (after Accepted: the one chosen), as a universal-time Julian
    // day.
    double chosenInstant() const { return m_startDate - static_cast<double>(m_zone) / 24.0; }
    // That instant written in `zone` (hours east of Greenwich).
    double startIn(float zone) const { return chosenInstant() + static_cast<double>(zone) / 24.0; }
    int helpTopic() const;

    // The zone the clock writes its time in, the one it opened in (hours east of Greenwich).
    float displayZone() const { return m_zone; }

    // How the other-date command shows the calendar (the services' dialog runner by default).
    void setCalendarRunner(CalendarRunner runner) { m_runCalendar = std::move(runner); }
    // The clock's calendar picker, made at the first use of the other-date command.
    CalendarPicker* calendar() const { return m_calendar; }

    // Window caption, command captions, bar labels and tooltips in the current language
    // (`SetClockCaptions`, `SetClockToolTips`), then the hands and labels (`DrawClockHands`).
    void retranslate();

    // The dial, face and hands, drawn at the size of `Picture1` (185 x 185 pixels) from its top
    // left corner; the window, a printer or a test image use the same drawing.
    void paint(QPainter& painter) const;
    // The colour of the dial's ground.
    QColor dialColour() const;
    // The hour and minute the hands show.
    int hour() const;
    int minute() const;

    // The texts of `Label4` after the time: " Minutes  U.T.C. + 01Heures 00Min" (French),
    // "  U.T.C. + 01 : 00" (English), for a zone in hours east of Greenwich.
    static QString zoneText(float displayZone, Language language);
    static QSize windowSize();

protected:
    void showEvent(QShowEvent* event) override;

public slots:
    void reject() override;

private:
    void buildUi();
    void connectSignals();
    void applyColours();
    void barMoved();
    void drawClockHands();
    // Widens the window for its title, the dial's ground taking the width gained.
    void fitToTitle();
    void otherDate();
    void confirm();

    AppState& m_state;
    ClockPickerKind m_kind;
    WindowServices m_services;
    double m_startDate;
    double m_runningDate = 0.0;
    float m_zone; // the zone the clock opened in
    bool m_loading = false;
    CalendarRunner m_runCalendar;
    CalendarPicker* m_calendar = nullptr;

    QWidget* m_dialPicture = nullptr;         // `Picture1`
    QFrame* m_commandFrame = nullptr;         // `Frame1`
    QFrame* m_timeFrame = nullptr;            // `Frame2`
    QLabel* m_hoursLabel = nullptr;           // `Label1`
    QLabel* m_minutesLabel = nullptr;         // `Label2`
    QLabel* m_dateLabel = nullptr;            // `Label3`
    QLabel* m_timeLabel = nullptr;            // `Label4`
    QScrollBar* m_hourBar = nullptr;          // `HScroll1`
    QScrollBar* m_minuteBar = nullptr;        // `HScroll2`
    QPushButton* m_okButton = nullptr;        // `Command1`
    QPushButton* m_cancelButton = nullptr;    // `Command2`
    QPushButton* m_otherDateButton = nullptr; // `Command4`
};

// `HorlogeCourant` for the atlas viewer: the clock shown modally over `owner` on `start`, a Julian
// day in the viewer's zone `zone` (hours east), its time labelled with that zone. The instant
// chosen written in that zone, or nothing when the user cancelled.
std::optional<double> pickStreamStart(AppState& state, const WindowServices& services, double start,
                                      float zone, QWidget* owner);

} // namespace zephrune
