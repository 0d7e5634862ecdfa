#include "calculators/calendar_picker.h"

#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "engine/calendar.h"
#include "platform/scripted_help_service.h"
#include "platform/scripted_message_service.h"
#include "support/pictures_for_a_look.h"
#include "ui/scripted_services.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace zephrune {
namespace {

// Julian day of a civil date and time (Gregorian from 15 October 1582, Julian before).
double jd(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    CalendarState date;
    date.DateYear = year;
    date.DateMonth = month;
    date.DateDay = day;
    date.DateHour = static_cast<float>(hour);
    date.DateMinute = minute;
    date.DateSecond = second;
    return DateToJulianDay(date);
}

class CalendarPickerTest : public ::testing::Test {
protected:
    CalendarPickerTest() {
        ApplyColourScheme(state.colours, 0.0f);
        state.language = Language::French;
    }

    // Shows a picker of `kind` opened on `date`, active and with its activation step run.
    CalendarPicker& open(double date, CalendarPickerKind kind = CalendarPickerKind::Hauteur) {
        picker = std::make_unique<CalendarPicker>(state, kind, scripted.services());
        picker->setInstanceDate(date);
        picker->show();
        picker->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(picker.get()));
        return *picker;
    }

    template <typename T> T* control(const QString& name) const {
        T* found = picker->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QPushButton* day(int i) const {
        return control<QPushButton>(QStringLiteral("Command1(%1)").arg(i));
    }
    QLineEdit* yearBox() const { return control<QLineEdit>(QStringLiteral("Text2")); }
    QComboBox* monthList() const { return control<QComboBox>(QStringLiteral("Combo1")); }
    QString label(const char* name) const {
        return control<QLabel>(QString::fromLatin1(name))->text();
    }
    bool greyed(int i) const { return day(i)->property("greyed").toBool(); }

    // The number on every button, and the greyed ones, as text.
    std::vector<int> numbers() const {
        std::vector<int> out;
        for (int i = 0; i < kSheetCells; ++i) {
            out.push_back(day(i)->text().toInt());
        }
        return out;
    }
    int boldButton() const {
        int found = -1;
        for (int i = 0; i < kSheetCells; ++i) {
            if (day(i)->font().bold()) {
                EXPECT_EQ(found, -1) << "two bold buttons";
                found = i;
            }
        }
        return found;
    }

    void typeYear(const QString& text) {
        QLineEdit* box = yearBox();
        box->setFocus();
        box->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Backspace);
        }
        QTest::keyClicks(box, text);
    }

    // Lets queued work (the year box check, the deferred cancel) run.
    static void settle() { QCoreApplication::processEvents(); }

    AppState state;
    ScriptedServices scripted;
    ScriptedMessageService& messages = scripted.messages;
    ScriptedHelpService& help = scripted.help;
    std::unique_ptr<CalendarPicker> picker;
};

// A run of consecutive numbers on buttons [first, first + count).
void expectRun(const std::vector<int>& numbers, int first, int count, int from) {
    for (int k = 0; k < count; ++k) {
        EXPECT_EQ(numbers[static_cast<std::size_t>(first + k)], from + k) << "button " << first + k;
    }
}

// October 1582 starts on a Monday and lost ten days: 1..4 then 15..31, November greyed after.
TEST_F(CalendarPickerTest, October1582HasTwentyOneDaysAndSwitchesCalendar) {
    open(jd(1582, 10, 2, 9, 30));
    EXPECT_EQ(label("Label2"), QStringLiteral("Calendrier julien"));
    EXPECT_EQ(boldButton(), 1);
    day(4)->click();
    EXPECT_EQ(label("Label3"), QStringLiteral("vendredi, 15 octobre 1582"));
    EXPECT_EQ(label("Label2"), QStringLiteral("Calendrier grégorien"));

    open(jd(1582, 10, 20, 9, 30));
    EXPECT_EQ(picker->sheet().weekdayOfFirst, 0);
    const std::vector<int> n = numbers();
    expectRun(n, 0, 4, 1);
    expectRun(n, 4, 17, 15);
    expectRun(n, 21, 21, 1);
    for (int i = 0; i < kSheetCells; ++i) {
        EXPECT_EQ(greyed(i), i >= 21) << i;
    }
    EXPECT_EQ(boldButton(), 9); // 20 October
    EXPECT_EQ(label("Label2"), QStringLiteral("Calendrier grégorien"));

    day(4)->click();
    EXPECT_EQ(label("Label3"), QStringLiteral("vendredi, 15 octobre 1582"));
    EXPECT_EQ(boldButton(), 4);
    day(3)->click();
    EXPECT_EQ(label("Label3"), QStringLiteral("jeudi, 4 octobre 1582"));
    EXPECT_EQ(label("Label2"), QStringLiteral("Calendrier julien"));
    EXPECT_EQ(picker->selection(), jd(1582, 10, 4));

    // From 20 September, choosing October keeps the 20th: button 9 again.
    open(jd(1582, 9, 20));
    monthList()->setCurrentIndex(9);
    emit monthList()->activated(9);
    EXPECT_EQ(label("Label3"), QStringLiteral("mercredi, 20 octobre 1582"));
    EXPECT_EQ(boldButton(), 9);
    // Typing 1582 over 20 October 2000 gives the same day.
    open(jd(2000, 10, 20));
    typeYear(QStringLiteral("1582"));
    EXPECT_EQ(picker->selection(), jd(1582, 10, 20));
    EXPECT_EQ(boldButton(), 9);
}

// Sheets whose first day falls at either end of the week, and the years at both limits.
TEST_F(CalendarPickerTest, MonthSheetsFromMondayWithNeighbouringDaysGreyed) {
    struct Case {
        const char* what;
        double opened;
        const char* typedYear; // nullptr: none
        int weekdayOfFirst;    // 0 Monday
        int lastOfPrevious;    // number on the button before day 1 (0: no such button)
        int length;            // days of the month
    };
    const Case cases[] = {
        {"March 2026 starts on a Sunday", jd(2026, 3, 1), nullptr, 6, 28, 31},
        {"February 2024, leap", jd(2024, 2, 10), nullptr, 3, 31, 29},
        {"November 1582", jd(1582, 11, 5), nullptr, 0, 0, 30},
        {"January AD 1, Julian", jd(1, 1, 1), nullptr, 5, 31, 31},
        {"January 4700 BC", jd(2000, 1, 15), "-4700", 3, 31, 31},
        {"January 4700", jd(2000, 1, 15), "4700", 0, 0, 31},
        {"December 4700", jd(2000, 12, 15), "4700", 5, 30, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.opened);
        if (c.typedYear != nullptr) {
            typeYear(QString::fromLatin1(c.typedYear));
            EXPECT_EQ(messages.requests().size(), 0u);
        }
        EXPECT_EQ(picker->sheet().weekdayOfFirst, c.weekdayOfFirst);
        const std::vector<int> n = numbers();
        const int w = c.weekdayOfFirst;
        for (int i = 0; i < w; ++i) {
            EXPECT_EQ(n[static_cast<std::size_t>(i)], c.lastOfPrevious - (w - 1 - i));
            EXPECT_TRUE(greyed(i));
        }
        expectRun(n, w, c.length, 1);
        expectRun(n, w + c.length, kSheetCells - w - c.length, 1);
        for (int i = w; i < kSheetCells; ++i) {
            EXPECT_EQ(greyed(i), i >= w + c.length) << i;
        }
    }
    // The sheet of December 4700 is the last: its greyed January days choose nothing.
    const double chosen = picker->selection();
    day(40)->click();
    EXPECT_EQ(picker->selection(), chosen);
    EXPECT_EQ(picker->sheet().year, 4700);
    // The greyed 31 December of a January sheet moves the year box to the year before.
    open(jd(2026, 1, 10));
    day(2)->click();
    EXPECT_EQ(picker->selection(), jd(2025, 12, 31));
    EXPECT_EQ(yearBox()->text(), QStringLiteral("2025"));
}

TEST_F(CalendarPickerTest, GreyedDayMovesTheSheetToItsMonth) {
    open(jd(2024, 2, 10, 8, 0));
    ASSERT_EQ(day(2)->text(), QStringLiteral("31"));
    day(2)->click();
    EXPECT_EQ(picker->selection(), jd(2024, 1, 31));
    EXPECT_EQ(monthList()->currentIndex(), 0);
    EXPECT_EQ(picker->sheet().month, 1);
    // January 2024 starts on a Monday: the 31st is button 30.
    EXPECT_EQ(boldButton(), 30);
    EXPECT_EQ(day(30)->text(), QStringLiteral("31"));
    EXPECT_FALSE(greyed(30));
    EXPECT_EQ(QApplication::focusWidget(), control<QPushButton>(QStringLiteral("Command2")));
}

// Confirming puts the opening time of day back on the chosen day; only confirming writes.
TEST_F(CalendarPickerTest, ConfirmKeepsTheTimeOfDayOfTheOpeningDate) {
    open(jd(2024, 3, 10, 14, 35, 0));
    EXPECT_EQ(picker->windowTitle(), QStringLiteral(" Date actuelle : dimanche, 10 mars 2024"));
    EXPECT_EQ(picker->selection(), jd(2024, 3, 10));
    monthList()->setCurrentIndex(3);
    emit monthList()->activated(3);
    EXPECT_EQ(label("Label3"), QStringLiteral("mercredi, 10 avril 2024"));
    EXPECT_EQ(picker->instanceDate(), jd(2024, 3, 10, 14, 35, 0)); // nothing written yet
    day(picker->sheet().weekdayOfFirst + 11)->click();
    EXPECT_EQ(label("Label3"), QStringLiteral("vendredi, 12 avril 2024"));
    QTest::mouseClick(control<QPushButton>(QStringLiteral("Command2")), Qt::LeftButton);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(picker->result(), QDialog::Accepted);
    // 12 April 2024 14:35:00 = JD 2460413.5 + 875/1440, to a tenth of a second.
    EXPECT_NEAR(picker->instanceDate(), 2460412.5 + 875.0 / 1440.0, 1e-6);

    // The next showing starts afresh from the instance date.
    picker->show();
    EXPECT_EQ(picker->selection(), 2460412.5);
    EXPECT_EQ(boldButton(), 11); // April 2024 starts on a Monday
}

// Enter in the year box confirms the date typed, as the confirm command does (the window does not
// close on the date shown before); Enter on a day button chooses and confirms that day.
TEST_F(CalendarPickerTest, EnterConfirmsTheTypedYearOrTheFocusedDay) {
    open(jd(2024, 3, 10, 6, 0, 0), CalendarPickerKind::PerpetuelHorloger);
    typeYear(QStringLiteral("2030"));
    QTest::keyClick(yearBox(), Qt::Key_Return);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(picker->result(), QDialog::Accepted);
    EXPECT_NEAR(picker->instanceDate(), jd(2030, 3, 10, 6, 0, 0), 1e-6);

    open(jd(2024, 3, 10));
    const int first = picker->sheet().weekdayOfFirst; // 1 March 2024
    day(first + 20)->setFocus();
    QTest::keyClick(day(first + 20), Qt::Key_Enter);
    EXPECT_EQ(picker->result(), QDialog::Accepted);
    EXPECT_EQ(picker->instanceDate(), jd(2024, 3, 21));
}

// The arrow keys move the focus between the day buttons: a day left and right, a week up and
// down, never beyond the sheet; the chosen day changes only on Enter.
TEST_F(CalendarPickerTest, ArrowKeysMoveBetweenTheDays) {
    open(jd(2024, 3, 10));
    struct Case {
        int from;
        Qt::Key key;
        int to;
    };
    const Case cases[] = {
        {10, Qt::Key_Right, 11}, {10, Qt::Key_Left, 9},  {10, Qt::Key_Down, 17},
        {10, Qt::Key_Up, 3},     {3, Qt::Key_Up, 3},     {41, Qt::Key_Right, 41},
        {0, Qt::Key_Left, 0},    {38, Qt::Key_Down, 38},
    };
    for (const Case& c : cases) {
        day(c.from)->setFocus();
        QTest::keyClick(day(c.from), c.key);
        EXPECT_EQ(QApplication::focusWidget(), day(c.to)) << c.from << " " << c.key;
    }
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->selection(), jd(2024, 3, 10));
}

// The year box follows every keystroke; 29 February becomes 1 March in a common year; typed
// years beyond 4700 are refused once the keystroke is handled (never inside it) and the previous
// year comes back; negative years are BC.
TEST_F(CalendarPickerTest, YearBoxMovesTheSheetWithinItsLimits) {
    open(jd(2024, 2, 29));
    typeYear(QStringLiteral("2023"));
    EXPECT_EQ(picker->selection(), jd(2023, 3, 1));
    EXPECT_EQ(monthList()->currentIndex(), 2);
    EXPECT_EQ(label("Label3"), QStringLiteral("mercredi, 1 mars 2023"));
    EXPECT_TRUE(messages.requests().empty());

    typeYear(QStringLiteral("-1"));
    EXPECT_EQ(picker->selection(), jd(0, 3, 1)); // astronomical year 0 is 1 BC
    EXPECT_EQ(label("Label2"), QStringLiteral("Calendrier julien"));
    EXPECT_TRUE(label("Label3").endsWith(QStringLiteral("1 av. J.C.")));

    struct Refused {
        const char* typed;
        const char* shownAfter;
    };
    for (const Refused& r : {Refused{"4701", "470"}, Refused{"-4701", "-470"}}) {
        SCOPED_TRACE(r.typed);
        messages.clear();
        typeYear(QString::fromLatin1(r.typed));
        EXPECT_TRUE(messages.requests().empty()); // not inside the keystroke
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.requests().empty(); }, 5000));
        settle();
        ASSERT_EQ(messages.requests().size(), 1u);
        EXPECT_EQ(messages.requests()[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(messages.requests()[0].title, QStringLiteral("FORMAT DE DATE INVALIDE!"));
        EXPECT_EQ(messages.requests()[0].text,
                  QStringLiteral("     L'année doit être comprise entre -4 700 et +4 700."));
        // The year held before the refused keystroke is back, wholly selected.
        EXPECT_EQ(yearBox()->text(), QString::fromLatin1(r.shownAfter));
        EXPECT_EQ(yearBox()->selectedText(), yearBox()->text());
    }
    messages.clear();
    yearBox()->setText(QStringLiteral("99999999999999999999")); // pasted, however large
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.requests().empty(); }, 5000));
    settle();
    EXPECT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(yearBox()->text(), QStringLiteral("-470"));

    messages.clear();
    typeYear(QStringLiteral("-4700"));
    EXPECT_TRUE(messages.requests().empty());
    EXPECT_EQ(JulianDayToDate(picker->selection()).DateYear, -4699);
    EXPECT_TRUE(label("Label3").endsWith(QStringLiteral("4700 av. J.C.")));
}

// Leaving an empty year box is refused and the focus comes back; a press on the cancel command
// that takes the focus from it closes the window without a word.
TEST_F(CalendarPickerTest, EmptyYearBoxIsRefusedUnlessTheUserCancels) {
    const double opened = jd(2024, 5, 20, 6, 0);
    open(opened);
    typeYear(QString());
    EXPECT_EQ(yearBox()->text(), QString());
    const double before = picker->selection();
    QTest::mouseClick(day(20), Qt::LeftButton);
    settle();
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].icon, MessageIcon::Critical);
    EXPECT_EQ(messages.requests()[0].text,
              QStringLiteral("     L'année 0 n'existe pas dans le calendrier!"));
    EXPECT_EQ(QApplication::focusWidget(), yearBox());
    EXPECT_EQ(picker->selection(), before); // the click chose nothing
    QTest::mouseClick(control<QPushButton>(QStringLiteral("Command2")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(picker->isVisible()); // no confirming from a year that does not exist
    EXPECT_EQ(messages.requests().size(), 2u);

    // Escape still cancels, without a word.
    messages.clear();
    yearBox()->setFocus();
    QTest::keyClick(yearBox(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(picker->isVisible());
    EXPECT_TRUE(messages.requests().empty());

    open(opened);
    typeYear(QString());
    QPushButton* cancel = control<QPushButton>(QStringLiteral("Command3"));
    QTest::mousePress(cancel, Qt::LeftButton);
    settle();
    QTest::mouseRelease(cancel, Qt::LeftButton);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(picker->result(), QDialog::Rejected);
    EXPECT_TRUE(messages.requests().empty());
    EXPECT_EQ(picker->instanceDate(), opened);
}

// Escape on any control cancels: nothing is written.
TEST_F(CalendarPickerTest, EscapeOnAnyControlCancels) {
    const char* controls[] = {"Combo1", "Text2", "Command2", "Command3", "Command1(17)"};
    for (const char* name : controls) {
        SCOPED_TRACE(name);
        const double opened = jd(2025, 7, 14, 12, 0);
        open(opened, CalendarPickerKind::PerpetuelHorloger);
        day(20)->click();
        QWidget* target = control<QWidget>(QString::fromLatin1(name));
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        settle();
        EXPECT_FALSE(picker->isVisible());
        EXPECT_EQ(picker->result(), QDialog::Rejected);
        EXPECT_EQ(picker->instanceDate(), opened);
        EXPECT_TRUE(messages.requests().empty());
    }
}

// exec() is modal and reports the outcome; F1 asks for the window's help topic.
TEST_F(CalendarPickerTest, ExecReturnsTheOutcomeAndF1OpensTheHelpTopic) {
    struct Case {
        CalendarPickerKind kind;
        const char* name;
        int topic;
        QSize size;
    };
    const Case cases[] = {
        {CalendarPickerKind::Hauteur, "CalendrierHauteur", 530, QSize(481, 240)},
        {CalendarPickerKind::Mouillage, "CalendrierMouillage", 520, QSize(481, 240)},
        {CalendarPickerKind::Seuil, "CalendrierSeuil", 510, QSize(481, 237)},
        {CalendarPickerKind::PerpetuelHorloger, "CalendrierPerpetuelHorloger", 400,
         QSize(481, 237)},
        {CalendarPickerKind::Courant, "CalendrierCourant", 910, QSize(481, 240)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalendarPicker p(state, c.kind, scripted.services());
        EXPECT_EQ(p.objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(p.size(), c.size);
        p.setInstanceDate(jd(2026, 6, 21, 10, 0));
        help.clear();
        QTimer::singleShot(0, &p, [&p] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&p));
            QTest::keyClick(&p, Qt::Key_F1);
            testing::keepForALook(p.grab(), QStringLiteral("zephrune_%1.png").arg(p.objectName()));
            p.findChild<QPushButton*>(QStringLiteral("Command1(14)"))->click();
            p.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        });
        EXPECT_EQ(p.exec(), QDialog::Accepted);
        EXPECT_EQ(help.lastTopic(), c.topic);
        EXPECT_NEAR(p.instanceDate(), jd(2026, 6, 15, 10, 0), 1e-6); // June 2026 starts Monday
    }
}

TEST_F(CalendarPickerTest, ToolTipsFollowTheWindowAndTheOption) {
    open(jd(2026, 6, 21), CalendarPickerKind::Seuil);
    picker->hide();
    struct Case {
        CalendarPickerKind kind;
        SillCalendarMode mode;
        Language language;
        bool on;
        const char* yearTip;
    };
    const Case cases[] = {
        {CalendarPickerKind::Hauteur, SillCalendarMode::DebutSeuil, Language::French, true,
         "Saisissez ici l'année de début du calcul"},
        {CalendarPickerKind::Courant, SillCalendarMode::DebutSeuil, Language::English, true,
         "Select the start year of calculation"},
        {CalendarPickerKind::PerpetuelHorloger, SillCalendarMode::DebutSeuil, Language::English,
         true, "Select the year of prediction"},
        {CalendarPickerKind::Seuil, SillCalendarMode::DebutSeuil, Language::English, true,
         "Enter the start year of calculation"},
        {CalendarPickerKind::Seuil, SillCalendarMode::FinSeuil, Language::French, true,
         "Saisissez ici l'année de fin du calcul"},
        // Neither end of the sill period: the tooltips stay as they were (those the window was
        // built with).
        {CalendarPickerKind::Seuil, SillCalendarMode::Other, Language::French, true,
         "Saisissez ici l'année de début du calcul"},
        {CalendarPickerKind::Mouillage, SillCalendarMode::DebutSeuil, Language::French, false, ""},
    };
    for (const Case& c : cases) {
        state.language = c.language;
        state.preferences.toolTipsOn = c.on;
        CalendarPicker p(state, c.kind, scripted.services());
        p.setSillMode(c.mode);
        p.setInstanceDate(jd(2026, 6, 21));
        p.show();
        EXPECT_EQ(p.findChild<QLineEdit*>(QStringLiteral("Text2"))->toolTip(),
                  QString::fromUtf8(c.yearTip));
        for (QPushButton* b : p.findChildren<QPushButton*>()) {
            if (!c.on) {
                EXPECT_TRUE(b->toolTip().isEmpty()) << b->objectName().toStdString();
            }
        }
        p.hide();
    }
}

// The language switch retranslates an open picker; each picker renders cleanly in either
// colour scheme (support/pictures_for_a_look.h keeps the images for a look).
TEST_F(CalendarPickerTest, RetranslatesLiveAndRenders) {
    open(jd(2026, 6, 21, 10, 0), CalendarPickerKind::PerpetuelHorloger);
    EXPECT_EQ(control<QLabel>(QStringLiteral("Label1(6)"))->text(), QStringLiteral("Dimanche"));
    testing::keepForALook(picker->grab(), QStringLiteral("zephrune_calendar_fr_day.png"));
    state.language = Language::English;
    picker->retranslate();
    EXPECT_EQ(picker->windowTitle(), QStringLiteral(" Current date : Sunday June, 21 2026"));
    EXPECT_EQ(label("Label2"), QStringLiteral("Gregorian calendar "));
    EXPECT_EQ(label("Label3"), QStringLiteral("Sunday June, 21 2026"));
    EXPECT_EQ(monthList()->currentText(), QStringLiteral("June"));
    EXPECT_EQ(control<QLabel>(QStringLiteral("Label1(0)"))->text(), QStringLiteral("Monday"));
    EXPECT_EQ(control<QPushButton>(QStringLiteral("Command3"))->text(), QStringLiteral("&Cancel"));

    state.preferences.dayNightScheme = 1.0f;
    ApplyColourScheme(state.colours, 1.0f);
    picker->applyColours();
    const QImage night = picker->grab().toImage();
    testing::keepForALook(night, QStringLiteral("zephrune_calendar_en_night.png"));
    // The window background is WindowBackground of the night scheme.
    EXPECT_EQ(night.pixelColor(3, 3), toQColor(state.colours[ColourEntry::WindowBackground]));
}

} // namespace
} // namespace zephrune
