#pragma once

#include "calculators/calendar_sheet.h"
#include "engine/calendar.h"
#include "ui/captions.h"
#include "ui/text_pair.h"
#include "ui/window_look.h"
#include "ui/window_services.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zephrune {

class RunAfterEvent;

struct AppState;

// The five calendars of the program: one window class, one instance per caller.
enum class CalendarPickerKind {
    Hauteur,           // `CalendrierHauteur`: other date of the water-height clock
    Mouillage,         // `CalendrierMouillage`: other date of the anchoring clock
    Seuil,             // `CalendrierSeuil`: first or last day of the sill period
    PerpetuelHorloger, // `CalendrierPerpetuelHorloger`: the day of the daily graph
    Courant,           // `CalendrierCourant`: other date of the tidal-stream clock
};

// Which end of the sill period `CalendrierSeuil` asks for (its tooltips differ).
enum class SillCalendarMode {
    DebutSeuil, // first day
    FinSeuil,   // last day
    Other,      // neither: no tooltips are set
};

// The calendar picker: a modal window in which the user chooses a day on a month sheet of 42 day
// buttons (`Command1(0)` .. `Command1(41)`, six weeks from Monday), a month list (`Combo1`) and a
// year box (`Text2`, the years 4700 BC to AD 4700 in historical numbering: no year 0, -1 is
// 1 BC). `Label2` names the calendar in force (Julian up to 4 October 1582, Gregorian from
// 15 October 1582) and `Label3` the chosen date.
//
// The caller sets the instance date (a Julian day with a time of day), then runs `exec()`:
// Accepted when the user confirmed (`Command2`), the instance date then holding the chosen day at
// the time of day it was opened with; Rejected otherwise (`Command3`, Escape on any control, the
// title bar), the instance date untouched. Every showing starts afresh from the instance date.
// Enter or the space bar on a focused command or day button clicks it.
//
// Typing in the year box moves the sheet at every keystroke; a year beyond +-4700 is refused
// with a message and the previous year comes back. Leaving the year box while it reads no year
// or the year 0 shows a message and returns the focus to it, except when the focus leaves for a
// mouse press on the cancel command, which closes the window without a message. While the year
// box reads no valid year the day buttons, the month list and the confirm command do nothing.
class CalendarPicker : public QDialog {
    Q_OBJECT
public:
    CalendarPicker(AppState& state, CalendarPickerKind kind, WindowServices services,
                   QWidget* parent = nullptr);
    ~CalendarPicker() override;

    CalendarPickerKind kind() const { return m_kind; }
    // The date read when the window is shown and written when the user confirms.
    void setInstanceDate(double julianDay) { m_instanceDate = julianDay; }
    double instanceDate() const { return m_instanceDate; }
    // `CalendrierSeuil` only: the end of the sill period asked for.
    void setSillMode(SillCalendarMode mode) { m_sillMode = mode; }
    SillCalendarMode sillMode() const { return m_sillMode; }

    // While the window is open: the chosen day at local midnight.
    double selection() const { return m_selection; }
    const CalendarSheet& sheet() const { return m_sheet; }
    int helpTopic() const;

    // Captions, month list, weekday headings, the two labels and the window caption in the
    // current language, after the tooltips (`SetCalendarCaptions`).
    void retranslate();
    // The tooltips of the day buttons, month list, year box, both commands and `Label3`; all
    // empty when tooltips are off (`SetCalendarToolTips`).
    void setCalendarToolTips();
    // The colours of the colour table (WindowBackground, Text, ResultBackground) on every control,
    // as when the window is loaded; the main window calls it again after a switch of day and night
    // colours.
    void applyColours();

    // The fixed size of the window's client area, in pixels.
    static QSize windowSize(CalendarPickerKind kind);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void reject() override;

private:
    void buildUi();
    void connectSignals();

    void activateWindowStep();
    // Lays the month out on the 42 day buttons.
    void actualiseBoutons(int month, int year);
    void markChosen(int cell);
    void chooseDay(int cell);
    void chooseMonth(int index);
    void yearEdited();
    void yearBoxLeft(Qt::FocusReason reason);
    void refuseYearZero();
    // A year typed beyond 4700 (BC or AD) is refused once the keystroke is handled.
    void refuseYearOutOfRange();
    static bool yearInRange(double typed);
    void confirm();
    void cancel();
    void showChosenDate();
    void setMonthList(int month);
    void setYearBox(int astronomicalYear);
    bool yearBoxHoldsAYear() const;
    QString calendarInForce() const;
    QString windowCaption() const;

    AppState& m_state;
    CalendarPickerKind m_kind;
    WindowServices m_services;
    // The year 0 refused once the focus change is over, a year out of range once the keystroke is.
    RunAfterEvent* m_yearRefusal = nullptr;
    SillCalendarMode m_sillMode = SillCalendarMode::DebutSeuil;

    double m_instanceDate = 2451544.5;
    double m_selection = 2451544.5; // the chosen day at midnight
    QString m_instanceDateText;     // weekday and date of the instance date
    float m_savedHour = 0.0f;
    std::int32_t m_savedMinute = 0;
    std::int32_t m_savedSecond = 0;
    CalendarSheet m_sheet;

    bool m_fillingControls = false;
    bool m_yearBoxLeaving = false;
    bool m_cancelledFromYearBox = false;
    bool m_closing = false;

    QLabel* m_calendarLabel = nullptr;                    // `Label2`
    QComboBox* m_monthBox = nullptr;                      // `Combo1`
    QLineEdit* m_yearField = nullptr;                     // `Text2`
    std::array<QLabel*, 7> m_weekdayLabels{};             // `Label1(0)` .. `Label1(6)`
    std::array<QPushButton*, kSheetCells> m_dayButtons{}; // `Command1(0)` .. `Command1(41)`
    QLabel* m_dateLabel = nullptr;                        // `Label3`
    QPushButton* m_okButton = nullptr;                    // `Command2`
    QPushButton* m_cancelButton = nullptr;                // `Command3`
};

} // namespace zephrune
