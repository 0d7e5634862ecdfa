#pragma once

#include "calculators/daily_tide_list.h"
#include "engine/language.h"
#include "engine/tide_event_list.h"

#include <QStringList>

#include <array>
#include <vector>

class QColor;
class QFont;
class QFrame;
class QLabel;
class QListWidget;
class QObject;
class QPushButton;
class QRadioButton;

namespace zephrune {

// The list of the daily graph's period and the period's controls, in the window's `Frame1`: the
// list `List1` (the date line of each day and the high and low waters under it, daily_tide_list.h)
// with the line the user chose, the period caption `Label8`, the period options `Option1` (the
// day), `Option2` (the week) and `Option3` (the month), and the captions and tooltips of the
// period's steps (the window's `Command2` and `Command4`). In the day period no line is chosen; in
// the week and month a date line is, the shown day's when the list is filled, shown at the top of
// the list.
//
// It emits nothing of its own: the window listens to the widgets' signals (`currentRowChanged`,
// `toggled`) and keeps them from acting while the list is filled or a line is chosen here.
class DailyGraphList {
public:
    // Builds the list, the caption and the options inside `frame` (the window's `Frame1`), their
    // events filtered by `eventFilter` (the window's keys).
    DailyGraphList(QFrame* frame, const QFont& font, const QFont& captionFont,
                   QObject* eventFilter);
    // The period's steps, `Command2` (the previous period) and `Command4` (the next one).
    void setStepButtons(QPushButton* previous, QPushButton* next);

    QListWidget* widget() const { return m_widget; }
    // The options of the day, the week and the month.
    const std::array<QRadioButton*, 3>& options() const { return m_options; }
    QRadioButton* dayOption() const { return m_options[0]; }
    const QStringList& lines() const { return m_lines.lines; }
    const DailyTideListLines& content() const { return m_lines; }

    // The option of `period` checked, no option signalling it.
    void checkPeriod(DailyPeriod period);
    // That, and the steps' captions and tooltips for the period.
    void showPeriod(DailyPeriod period, Language language, bool toolTipsOn);
    // Captions and tooltips in `language` (the steps' for `period`), the tooltips shown when
    // `toolTipsOn`.
    void retranslate(DailyPeriod period, Language language, bool toolTipsOn);
    // The window's colours: background and text; the list's field background.
    void applyColours(const QColor& window, const QColor& text, const QColor& field, bool night);

    // Shows `lines` and chooses the shown day's date line in `period` (none in the day period).
    void fill(DailyTideListLines lines, DailyPeriod period);
    // No line chosen, the list at its top (the day period).
    void clearChoice();
    // The date line at or above `row` chosen and shown at the top of the list.
    void chooseDateLineOf(int row);
    // The next or previous date line of the list chosen, when there is one (Page Down / Page Up).
    void chooseNextDateLine();
    void choosePreviousDateLine();

    // The high and low waters of `events` (the listed events) under the chosen day's date line, in
    // list order: in the day period the list's first day; in the week and month the day of the
    // current line, the first day when no line is current.
    std::vector<TideEvent> chosenDayEvents(const TideEventList& events, DailyPeriod period) const;

private:
    void showSteps(DailyPeriod period, Language language, bool toolTipsOn);

    QListWidget* m_widget = nullptr;
    QLabel* m_caption = nullptr;              // `Label8`
    std::array<QRadioButton*, 3> m_options{}; // `Option1` .. `Option3`
    QPushButton* m_previous = nullptr;        // `Command2`
    QPushButton* m_next = nullptr;            // `Command4`
    DailyTideListLines m_lines;
};

} // namespace zephrune
