/*
 * Builds the month-range controls and turns their changes into startChosen and countChosen. The
 * year list is filled once in addStartLists, but the month list stays empty until retranslate adds
 * the names, so retranslate must run before any month can be shown or chosen. showRange sets the
 * controls from the window's values under m_showing, which silences startChanged; the count bar's
 * own signal still reaches countChosen.
 */
#include "ui/month_range.h"

#include "data/app_state.h"
#include "ui/captions.h"
#include "ui/controls.h"

#include <QComboBox>
#include <QLabel>
#include <QRect>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

namespace zephrune {

QString annualYearEntry(int year) {
    // Two blanks per missing digit: 2026 gets 4 blanks, 999 gets 6, and 5 gets 10.
    int blanks = 4;
    for (int limit : {1000, 100, 10}) {
        if (year < limit) {
            blanks += 2;
        }
    }
    return QString(blanks, QLatin1Char(' ')) + QString::number(year);
}

QString annualMonthsText(int count, Language language) {
    // The French text has no plural form, while English drops the "s" only for 1.
    const QString number = (count < 10 ? QStringLiteral(" ") : QString()) + QString::number(count);
    if (language == Language::French) {
        return number + QStringLiteral(" mois");
    }
    return number + (count == 1 ? QStringLiteral(" month") : QStringLiteral(" months"));
}

MonthRange::MonthRange(const AppState& state, QObject* parent) : QObject(parent), m_state(state) {}

void MonthRange::addStartLists(QWidget* parent, const QRect& monthPlace, const QRect& yearPlace) {
    m_monthBox = addControl<QComboBox>(parent, QStringLiteral("Combo2"), monthPlace);
    m_yearBox = addControl<QComboBox>(parent, QStringLiteral("Combo1"), yearPlace);
    // Index i holds year 4700 - i, the mapping showRange and startChanged both invert.
    for (int year = kAnnualFirstListedYear; year >= 1; --year) {
        m_yearBox->addItem(annualYearEntry(year));
    }
    // Either box changing reports the whole start, read back from both boxes.
    connect(m_yearBox, &QComboBox::currentIndexChanged, this, &MonthRange::startChanged);
    connect(m_monthBox, &QComboBox::currentIndexChanged, this, &MonthRange::startChanged);
}

void MonthRange::addCount(QWidget* parent, const QRect& textPlace, const QRect& barPlace) {
    m_countLabel = addLabel(parent, QStringLiteral("Label2"), textPlace);
    m_countBar = addScrollBar(parent, QStringLiteral("HScroll1"), barPlace, Qt::Horizontal);
    m_countBar->setRange(1, 12);
    m_countBar->setPageStep(1);
    connect(m_countBar, &QScrollBar::valueChanged, this, &MonthRange::countChanged);
}

void MonthRange::retranslate() {
    const Language language = m_state.language;
    {
        // Clearing and refilling would fire currentIndexChanged and report a start the user never
        // chose, so the box is silenced.
        const QSignalBlocker blocker(m_monthBox);
        const int month = m_monthBox->currentIndex();
        m_monthBox->clear();
        for (int m = 1; m <= 12; ++m) {
            m_monthBox->addItem(monthName(m, language));
        }
        // On the first call the list was empty, so month is -1 and nothing is selected.
        m_monthBox->setCurrentIndex(month);
    }
    m_countLabel->setText(annualMonthsText(m_countBar->value(), language));
}

void MonthRange::showRange(int year, int month, int count) {
    m_showing = true;
    m_monthBox->setCurrentIndex(month - 1);
    // Year 2026 is index 2674; a year above 4700 or below 1 gives an index outside the list.
    m_yearBox->setCurrentIndex(kAnnualFirstListedYear - year);
    // QScrollBar emits valueChanged only when the value changes, so countChosen may or may not
    // follow.
    m_countBar->setValue(std::clamp(count, 1, 12));
    // Set here too because an unchanged bar value triggers no countChanged to update the text.
    m_countLabel->setText(annualMonthsText(m_countBar->value(), m_state.language));
    m_showing = false;
}

void MonthRange::startChanged() {
    // During clear() or before the lists are filled an index is -1, and no start is reported.
    if (m_showing || m_yearBox->currentIndex() < 0 || m_monthBox->currentIndex() < 0) {
        return;
    }
    emit startChosen(kAnnualFirstListedYear - m_yearBox->currentIndex(),
                     m_monthBox->currentIndex() + 1);
}

void MonthRange::countChanged(int value) {
    m_countLabel->setText(annualMonthsText(value, m_state.language));
    emit countChosen(value);
}

} // namespace zephrune
