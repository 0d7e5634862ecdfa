#pragma once

#include "engine/language.h"

#include <QObject>
#include <QString>

class QComboBox;
class QLabel;
class QRect;
class QScrollBar;
class QWidget;

namespace zephrune {

struct AppState;

// The years of a month range's year list run from this one down to 1 (entry i is year 4700 - i).
inline constexpr int kAnnualFirstListedYear = 4700;

// A year list entry: four blanks and the digits, two more blanks for each digit a year below
// 1000 lacks ("    2026", "      999").
QString annualYearEntry(int year);

// " 1 mois", "12 mois"; " 1 month", " 2 months": a blank in front below 10.
QString annualMonthsText(int count, Language language);

// A run of 1 to 12 months from a chosen month: the month list (`Combo2`, the month names of the
// language of the moment), the year list (`Combo1`, 4700 down to 1), the count bar (`HScroll1`,
// 1 to 12 by one) and the count's text (`Label2`, " 3 mois"). The window places the controls,
// each at its own place and in its own frame, and keeps the chosen start and count: the range
// tells each choice of the user, and shows the window's start and count again on `showRange`.
// The controls are made in the order the window calls the two `add` functions, so that the tab
// order and the stacking stay the window's.
class MonthRange : public QObject {
    Q_OBJECT
public:
    MonthRange(const AppState& state, QObject* parent);

    // The month list and the year list, in `parent` at the places given (`twipsRect`).
    void addStartLists(QWidget* parent, const QRect& monthPlace, const QRect& yearPlace);
    // The count's text and the count bar, in `parent`.
    void addCount(QWidget* parent, const QRect& textPlace, const QRect& barPlace);

    QComboBox* monthBox() const { return m_monthBox; }
    QComboBox* yearBox() const { return m_yearBox; }
    QLabel* countLabel() const { return m_countLabel; }
    QScrollBar* countBar() const { return m_countBar; }

    // The month names and the count's text in the language of the moment; the month chosen stays.
    void retranslate();
    // Shows `month` of `year` and `count` months (kept within 1 to 12) without telling a start
    // chosen; the count is told.
    void showRange(int year, int month, int count);

signals:
    // The user chose the month or the year: the run starts with `month` (1..12) of `year`.
    void startChosen(int year, int month);
    // The count bar moved to `count` (1..12).
    void countChosen(int count);

private:
    void startChanged();
    void countChanged(int value);

    const AppState& m_state;
    bool m_showing = false;
    QComboBox* m_monthBox = nullptr;
    QComboBox* m_yearBox = nullptr;
    QLabel* m_countLabel = nullptr;
    QScrollBar* m_countBar = nullptr;
};

} // namespace zephrune
