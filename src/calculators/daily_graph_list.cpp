/*
 * Builds and drives the events list, its caption and the Day, Week and Month options of the daily
 * graph window. The constructor places these controls in twips inside the given frame.
 * setStepButtons must be called before showPeriod, showSteps or retranslate, since those set the
 * step buttons' captions and tips. fill stores the lines together with their line-to-event map.
 * The choose methods move the current row between the date lines of those stored lines, and
 * chosenDayEvents reads the map back to give the chosen day's events.
 */
#include "calculators/daily_graph_list.h"

#include "ui/controls.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/window_look.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

namespace zephrune {

namespace {
namespace daily_graph_list {

constexpr TextPair kPeriodCaption = {"Durée de la prévision", "Duration of prediction"};
constexpr std::array<TextPair, 3> kOptionCaptions = {
    {{"&Journée ", "&Day"}, {"&Semaine", "&Week"}, {"&Mois", "&Month"}}};
constexpr TextPair kPreviousFeminine = {"<< &Précédente", "<< &Previous"};
constexpr TextPair kNextFeminine = {"Sui&vante >>", "&Next >>"};
constexpr TextPair kPreviousMasculine = {"<< &Précédent", "<< &Previous"};
constexpr TextPair kNextMasculine = {"Sui&vant >>", "&Next >>"};

constexpr TextPair kEventsTip = {"Annuaire des marées pour la période de calcul",
                                 "Tide Table for the calculation period"};
constexpr std::array<TextPair, 3> kOptionTips = {
    {{"Limiter la période du calcul à la journée en cours",
      "Limiting the calculation period to the current day"},
     {"Effectuer les calculs pour la semaine", "Perform calculations for the week"},
     {"Effectuer les calculs pour le mois", "Perform calculations for the month"}}};
constexpr TextPair kTipPreviousDay = {"Calculs pour la journée précédente",
                                      "Calculations for the previous day"};
constexpr TextPair kTipNextDay = {"Calculs pour la journée suivante",
                                  "Calculations for the next day"};
constexpr TextPair kTipPreviousWeek = {"Calculs pour la semaine précédente",
                                       "Calculations for the previous week"};
constexpr TextPair kTipNextWeek = {"Calculs pour la semaine suivante",
                                   "Calculations for the next week"};
constexpr TextPair kTipPreviousMonth = {"Calculs pour le mois précédent",
                                        "Calculations for the previous month"};
constexpr TextPair kTipNextMonth = {"Calculs pour le mois suivant",
                                    "Calculations for the next month"};

} // namespace daily_graph_list
} // namespace

DailyGraphList::DailyGraphList(QFrame* frame, const QFont& font, const QFont& captionFont,
                               QObject* eventFilter) {
    m_widget = new QListWidget(frame);
    m_widget->setObjectName(QStringLiteral("List1"));
    m_widget->setGeometry(twipsRect(90, 240, 3495, 1230));
    m_widget->setFont(font);
    m_widget->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list and each option send their events through the given filter.
    m_widget->installEventFilter(eventFilter);
    m_caption =
        addNumberedLabel(frame, 8, twipsRect(240, 1560, 3135, 255), captionFont, Qt::AlignCenter);
    // The last option ends inside the frame's right border.
    const std::array<int, 3> optionX = {240, 1380, 2650};
    const std::array<int, 3> optionWidth = {1100, 1100, 960};
    for (std::size_t i = 0; i < m_options.size(); ++i) {
        m_options[i] = new QRadioButton(frame);
        m_options[i]->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        m_options[i]->setGeometry(twipsRect(optionX[i], 1800, optionWidth[i], 255));
        m_options[i]->setFont(font);
        m_options[i]->installEventFilter(eventFilter);
    }
}

void DailyGraphList::setStepButtons(QPushButton* previous, QPushButton* next) {
    m_previous = previous;
    m_next = next;
}

void DailyGraphList::checkPeriod(DailyPeriod period) {
    const std::array<DailyPeriod, 3> periods = {DailyPeriod::Day, DailyPeriod::Week,
                                                DailyPeriod::Month};
    for (std::size_t i = 0; i < m_options.size(); ++i) {
        // Blocks the option's signals, so checking an option from code emits no toggled signal.
        const QSignalBlocker quiet(m_options[i]);
        m_options[i]->setChecked(periods[i] == period);
    }
}

void DailyGraphList::showPeriod(DailyPeriod period, Language language, bool toolTipsOn) {
    checkPeriod(period);
    showSteps(period, language, toolTipsOn);
}

void DailyGraphList::showSteps(DailyPeriod period, Language language, bool toolTipsOn) {
    const bool month = period == DailyPeriod::Month;
    // The month takes the masculine French captions, and the day and week take the feminine ones;
    // the English texts are the same either way.
    m_previous->setText(
        (month ? daily_graph_list::kPreviousMasculine : daily_graph_list::kPreviousFeminine)
            .in(language));
    m_next->setText(
        (month ? daily_graph_list::kNextMasculine : daily_graph_list::kNextFeminine).in(language));
    // Day tips are the default, so any period other than Week or Month gets them.
    const TextPair* previous = &daily_graph_list::kTipPreviousDay;
    const TextPair* next = &daily_graph_list::kTipNextDay;
    if (period == DailyPeriod::Week) {
        previous = &daily_graph_list::kTipPreviousWeek;
        next = &daily_graph_list::kTipNextWeek;
    } else if (month) {
        previous = &daily_graph_list::kTipPreviousMonth;
        next = &daily_graph_list::kTipNextMonth;
    }
    const ToolTipSetter tip(language, toolTipsOn);
    tip(m_previous, *previous);
    tip(m_next, *next);
}

void DailyGraphList::retranslate(DailyPeriod period, Language language, bool toolTipsOn) {
    m_caption->setText(daily_graph_list::kPeriodCaption.in(language));
    const ToolTipSetter tip(language, toolTipsOn);
    tip(m_widget, daily_graph_list::kEventsTip);
    for (std::size_t i = 0; i < m_options.size(); ++i) {
        m_options[i]->setText(daily_graph_list::kOptionCaptions[i].in(language));
        tip(m_options[i], daily_graph_list::kOptionTips[i]);
    }
    // The step buttons depend on the period as well as the language, so they are redone through
    // showSteps.
    showSteps(period, language, toolTipsOn);
}

void DailyGraphList::applyColours(const QColor& window, const QColor& text, const QColor& field,
                                  bool night) {
    styleControl(m_caption, window, text);
    for (QRadioButton* option : m_options) {
        styleControl(option, window, text);
    }
    styleBorderedControl(m_widget, field, text, night);
}

void DailyGraphList::fill(DailyTideListLines lines, DailyPeriod period) {
    m_lines = std::move(lines);
    m_widget->clear();
    m_widget->addItems(m_lines.lines);
    // A day list, or an empty one, keeps no current row and shows its top.
    if (period == DailyPeriod::Day || m_widget->count() == 0) {
        clearChoice();
        m_widget->scrollToTop();
        return;
    }
    // The last row is made current and scrolled to first; the shown day's line is chosen after it.
    m_widget->setCurrentRow(m_widget->count() - 1);
    m_widget->scrollToBottom();
    // shownDayLine is clamped into the list: 40 in a 30-line list gives row 29, and -1 gives row
    // 0.
    const int row = std::clamp(m_lines.shownDayLine, 0, m_widget->count() - 1);
    m_widget->setCurrentRow(row);
    m_widget->scrollToItem(m_widget->item(row), QAbstractItemView::PositionAtTop);
}

void DailyGraphList::clearChoice() {
    // Row -1 leaves no current item, and the selection is cleared as well.
    m_widget->setCurrentRow(-1);
    m_widget->clearSelection();
}

void DailyGraphList::chooseDateLineOf(int row) {
    // A row inside a day's block moves to the date line heading that block, which is then scrolled
    // to the top.
    const int dateLine = dateLineAtOrAbove(m_lines.lines, row);
    m_widget->setCurrentRow(m_widget->count() - 1);
    m_widget->setCurrentRow(dateLine);
    m_widget->scrollToItem(m_widget->item(dateLine), QAbstractItemView::PositionAtTop);
}

void DailyGraphList::chooseNextDateLine() {
    const std::optional<int> line = nextDateLine(m_lines.lines, m_widget->currentRow());
    // When there is no later date line, the current row stays as it is.
    if (line) {
        m_widget->setCurrentRow(*line);
    }
}

void DailyGraphList::choosePreviousDateLine() {
    const int current = m_widget->currentRow();
    // Steps from the date line at or above the current row to the date line before it. With no
    // current row (-1), the lookup uses row 0, but nothing moves.
    const std::optional<int> line =
        previousDateLine(m_lines.lines, dateLineAtOrAbove(m_lines.lines, std::max(current, 0)));
    if (line && current >= 0) {
        m_widget->setCurrentRow(*line);
    }
}

std::vector<TideEvent> DailyGraphList::chosenDayEvents(const TideEventList& events,
                                                       DailyPeriod period) const {
    int dateLine = 0;
    // A day list holds one day, so its date line is 0. A longer list uses the date line of the
    // current row, or 0 when nothing is chosen.
    if (period != DailyPeriod::Day) {
        const int row = m_widget->currentRow();
        dateLine = row >= 0 ? dateLineAtOrAbove(m_lines.lines, row) : 0;
    }
    // The day's events follow its date line and the blank line under it.
    std::vector<TideEvent> chosen;
    for (std::size_t line = static_cast<std::size_t>(dateLine) + 2;
         line < m_lines.eventOfLine.size() && m_lines.eventOfLine[line] >= 0; ++line) {
        chosen.push_back(events[m_lines.eventOfLine[line]]);
    }
    return chosen;
}

} // namespace zephrune
