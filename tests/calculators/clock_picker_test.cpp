#include "calculators/clock_picker.h"

#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "engine/calendar.h"
#include "platform/scripted_help_service.h"
#include "platform/scripted_message_service.h"
#include "support/pictures_for_a_look.h"
#include "support/test_days.h"
#include "ui/scripted_services.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace zephrune {
namespace {

using zephrune::testing::kJune21of2026;
using zephrune::testing::kMinute;

class ClockPickerTest : public ::testing::Test {
protected:
    ClockPickerTest() {
        ApplyColourScheme(state.colours, 0.0f);
        state.language = Language::French;
        state.activePort.port.displayZone = 1.0f;
    }

    // The clock on `start`, a Julian day in `zone` (the active port's zone by default).
    ClockPicker& open(double start, ClockPickerKind kind = ClockPickerKind::Hauteur,
                      float zone = 1.0f) {
        clock = std::make_unique<ClockPicker>(state, kind, start, zone, scripted.services());
        clock->show();
        clock->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(clock.get()));
        return *clock;
    }

    template <typename T> T* control(const char* name) const {
        T* found = clock->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString label(const char* name) const { return control<QLabel>(name)->text(); }

    // The dial alone, as the window draws it.
    QImage dial() const {
        QImage image(185, 185, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        clock->paint(painter);
        return image;
    }

    AppState state;
    ScriptedServices scripted;
    ScriptedMessageService& messages = scripted.messages;
    ScriptedHelpService& help = scripted.help;
    std::unique_ptr<ClockPicker> clock;
};

// Whether the dial shows the hand colour at fraction f of its radius at angle a (0 up,
// clockwise), the geometry of the face: centre (92.5, 92.5), radius 92.5 pixels.
bool handAt(const QImage& image, double fraction, double angle) {
    const double x = 92.5 + fraction * 92.5 * std::sin(angle);
    const double y = 92.5 - fraction * 92.5 * std::cos(angle);
    return image.pixelColor(static_cast<int>(x), static_cast<int>(y)) == QColor(255, 255, 0);
}

// Loading drops the seconds of the start date; the bars and both labels show it; confirming it
// unchanged stores the whole minute.
TEST_F(ClockPickerTest, LoadsTheStartDateWithoutItsSecondsAndConfirmsIt) {
    struct Case {
        double start;
        int hour;
        int minute;
    };
    const Case cases[] = {
        {kJune21of2026 + (10 * 60 + 15) * kMinute + 40.0 / 86400.0, 10, 15},
        {kJune21of2026 + (10 * 60 + 15) * kMinute + 59.9 / 86400.0, 10, 15},
        {kJune21of2026 + (10 * 60 + 15) * kMinute, 10, 15},
        {kJune21of2026 + (23 * 60 + 59) * kMinute, 23, 59},
        // The single-precision date split reads this instant as 14:04:60: dropping its seconds
        // must not lose the minute.
        {kJune21of2026 + (14 * 60 + 5) * kMinute, 14, 5},
        {kJune21of2026, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour * 100 + c.minute);
        open(c.start);
        EXPECT_EQ(control<QScrollBar>("HScroll1")->value(), c.hour);
        EXPECT_EQ(control<QScrollBar>("HScroll2")->value(), c.minute);
        EXPECT_EQ(label("Label3"), QStringLiteral("dimanche, 21 juin 2026"));
        const double whole = kJune21of2026 + (c.hour * 60 + c.minute) * kMinute;
        EXPECT_NEAR(clock->runningDate(), whole, 1e-8);
        QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
        EXPECT_EQ(clock->result(), QDialog::Accepted);
        EXPECT_NEAR(clock->startDate(), whole, 1e-8);
    }
    open(kJune21of2026 + (14 * 60 + 5) * kMinute);
    EXPECT_EQ(label("Label4"), QStringLiteral("14 heures 05 Minutes  U.T.C. + 01Heures 00Min"));
    state.language = Language::English;
    clock->retranslate();
    EXPECT_EQ(label("Label4"), QStringLiteral("14 : 05  U.T.C. + 01 : 00"));
    EXPECT_EQ(label("Label3"), QStringLiteral("Sunday June, 21 2026"));
}

TEST(ClockPickerZone, ZoneTextGivesSignHoursAndMinutes) {
    struct Case {
        float zone;
        const char* french;
        const char* english;
    };
    const Case cases[] = {
        {-3.5f, " Minutes  U.T.C. - 03Heures 30Min", "  U.T.C. - 03 : 30"},
        {0.0f, " Minutes  U.T.C. + 00Heures 00Min", "  U.T.C. + 00 : 00"},
        {5.75f, " Minutes  U.T.C. + 05Heures 45Min", "  U.T.C. + 05 : 45"},
        {-12.0f, " Minutes  U.T.C. - 12Heures 00Min", "  U.T.C. - 12 : 00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClockPicker::zoneText(c.zone, Language::French), QString::fromUtf8(c.french));
        EXPECT_EQ(ClockPicker::zoneText(c.zone, Language::English), QString::fromUtf8(c.english));
    }
}

// Arrow and page keys move a bar by one step; the labels and the running date follow; Escape
// cancels and leaves the start date as it was.
TEST_F(ClockPickerTest, KeysMoveTheBarsAndEscapeCancels) {
    const double start = kJune21of2026 + (10 * 60 + 15) * kMinute;
    open(start);
    auto* hours = control<QScrollBar>("HScroll1");
    auto* minutes = control<QScrollBar>("HScroll2");
    hours->setFocus();
    QTest::keyClick(hours, Qt::Key_Right);
    QTest::keyClick(hours, Qt::Key_Right);
    QTest::keyClick(hours, Qt::Key_PageDown);
    EXPECT_EQ(hours->value(), 13);
    minutes->setFocus();
    QTest::keyClick(minutes, Qt::Key_Left);
    QTest::keyClick(minutes, Qt::Key_PageUp);
    EXPECT_EQ(minutes->value(), 13);
    EXPECT_EQ(label("Label4"), QStringLiteral("13 heures 13 Minutes  U.T.C. + 01Heures 00Min"));
    EXPECT_NEAR(clock->runningDate(), kJune21of2026 + (13 * 60 + 13) * kMinute, 1e-8);
    // Dragging the thumb redraws while it moves, before it is let go.
    minutes->setSliderDown(true);
    minutes->setSliderPosition(40);
    EXPECT_EQ(label("Label4"), QStringLiteral("13 heures 40 Minutes  U.T.C. + 01Heures 00Min"));
    minutes->setSliderPosition(13);
    minutes->setSliderDown(false);
    // The bars stop at their ends.
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(minutes, Qt::Key_Right);
    }
    EXPECT_EQ(minutes->value(), 59);

    QTest::keyClick(minutes, Qt::Key_Escape);
    EXPECT_FALSE(clock->isVisible());
    EXPECT_EQ(clock->result(), QDialog::Rejected);
    EXPECT_EQ(clock->startDate(), start);
    // The abandoned time stays in the running date until the next loading.
    EXPECT_NEAR(clock->runningDate(), kJune21of2026 + (13 * 60 + 59) * kMinute, 1e-8);

    for (const char* name : {"HScroll1", "Command4", "Command1", "Command2"}) {
        SCOPED_TRACE(name);
        open(start);
        control<QScrollBar>("HScroll1")->setValue(3);
        QWidget* target = control<QWidget>(name);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_EQ(clock->result(), QDialog::Rejected);
        EXPECT_EQ(clock->startDate(), start);
    }
}

// The other-date command opens the clock's calendar on the running date; a confirmed day keeps
// the time of the bars, a cancelled one changes nothing; cancelling the clock afterwards leaves
// the start date as it was.
TEST_F(ClockPickerTest, OtherDateTakesTheDayFromTheCalendar) {
    const double start = kJune21of2026 + (8 * 60 + 45) * kMinute;
    open(start, ClockPickerKind::Mouillage);
    control<QScrollBar>("HScroll2")->setValue(50);
    double seen = 0.0;
    clock->setCalendarRunner([&seen](CalendarPicker& calendar) {
        EXPECT_EQ(calendar.objectName(), QStringLiteral("CalendrierMouillage"));
        seen = calendar.instanceDate();
        calendar.show();
        // June 2026 starts on a Monday: button 2 is Wednesday the 3rd.
        calendar.findChild<QPushButton*>(QStringLiteral("Command1(2)"))->click();
        calendar.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        return calendar.result();
    });
    QTest::mouseClick(control<QPushButton>("Command4"), Qt::LeftButton);
    EXPECT_NEAR(seen, kJune21of2026 + (8 * 60 + 50) * kMinute, 1e-8);
    EXPECT_NEAR(clock->runningDate(), kJune21of2026 - 18.0 + (8 * 60 + 50) * kMinute, 1e-8);
    EXPECT_EQ(label("Label3"), QStringLiteral("mercredi, 3 juin 2026"));
    EXPECT_EQ(control<QScrollBar>("HScroll2")->value(), 50);

    clock->setCalendarRunner([](CalendarPicker& calendar) {
        calendar.show();
        calendar.findChild<QPushButton*>(QStringLiteral("Command1(20)"))->click();
        calendar.findChild<QPushButton*>(QStringLiteral("Command3"))->click();
        return calendar.result();
    });
    QTest::mouseClick(control<QPushButton>("Command4"), Qt::LeftButton);
    EXPECT_EQ(label("Label3"), QStringLiteral("mercredi, 3 juin 2026"));

    QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
    EXPECT_EQ(clock->result(), QDialog::Rejected);
    EXPECT_EQ(clock->startDate(), start);

    // Confirmed: the new day at the time of the bars.
    open(start, ClockPickerKind::Hauteur);
    clock->setCalendarRunner([](CalendarPicker& calendar) {
        calendar.show();
        calendar.findChild<QPushButton*>(QStringLiteral("Command1(2)"))->click();
        calendar.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        return calendar.result();
    });
    QTest::mouseClick(control<QPushButton>("Command4"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
    EXPECT_EQ(clock->result(), QDialog::Accepted);
    EXPECT_NEAR(clock->startDate(), kJune21of2026 - 18.0 + (8 * 60 + 45) * kMinute, 1e-8);
}

// The hands: 13:30 puts the hour hand halfway between 1 and 2 and the minute hand on 6; 0:00 and
// 12:00 draw the same dial. Dial colours follow the day and night schemes.
TEST_F(ClockPickerTest, HandsFollowTheBarsAndTheDialTakesTheSchemeColours) {
    open(kJune21of2026 + (13 * 60 + 30) * kMinute);
    const QImage half = dial();
    testing::keepForALook(half, QStringLiteral("zephrune_clock_dial_1330.png"));
    const double pi = 3.14159265358979;
    EXPECT_TRUE(handAt(half, 0.3, 1.5 * pi / 6.0));             // hour hand, 45 degrees
    EXPECT_TRUE(handAt(half, 0.5, pi));                         // minute hand, down
    EXPECT_FALSE(handAt(half, 0.3, 3.0 * pi / 6.0));            // nothing towards 3
    EXPECT_FALSE(handAt(half, 0.5, 0.0));                       // nor towards 12
    EXPECT_EQ(half.pixelColor(92, 150 + 2), QColor(0, 0, 100)); // below the minute hand's tip
    EXPECT_EQ(state.colours[ColourEntry::ClockShadow], rgb(0, 0, 20));
    EXPECT_EQ(state.colours[ColourEntry::ClockDial], rgb(0, 0, 100));
    EXPECT_EQ(state.colours[ColourEntry::ClockHands], rgb(255, 255, 0));

    open(kJune21of2026);
    const QImage midnight = dial();
    open(kJune21of2026 + 0.5);
    EXPECT_EQ(dial(), midnight);
    EXPECT_TRUE(handAt(midnight, 0.5, 0.0));

    state.preferences.dayNightScheme = 1.0f;
    ApplyColourScheme(state.colours, 1.0f);
    open(kJune21of2026 + (9 * 60 + 10) * kMinute);
    EXPECT_EQ(state.colours[ColourEntry::ClockDial], rgb(180, 0, 0));
    EXPECT_EQ(dial().pixelColor(92, 120), QColor(180, 0, 0)); // inside the ticks, below the centre
    testing::keepForALook(clock->grab(), QStringLiteral("zephrune_clock_night.png"));
}

// Night vision: the borders of the clock's two frames are the night's greyed red (halfway between
// the text and the window), not the day's light grey.
TEST_F(ClockPickerTest, TheFramesBordersTakeTheNightsRedAtNight) {
    state.preferences.dayNightScheme = 1.0f;
    ApplyColourScheme(state.colours, 1.0f);
    open(kJune21of2026);
    const QColor expected = greyedText(toQColor(state.colours[ColourEntry::Text]),
                                       toQColor(state.colours[ColourEntry::WindowBackground]));
    for (const char* name : {"Frame1", "Frame2"}) {
        const QImage image = control<QFrame>(name)->grab().toImage();
        const QColor border = image.pixelColor(0, image.height() / 2);
        EXPECT_EQ(border, expected) << name << " " << border.name().toStdString();
    }
}

// Captions, tooltips and help of the three windows.
TEST_F(ClockPickerTest, ThreeWindowsWithTheirCaptionsToolTipsAndHelp) {
    struct Case {
        ClockPickerKind kind;
        const char* name;
        const char* frenchCaption;
        int topic;
    };
    const Case cases[] = {
        {ClockPickerKind::Hauteur, "HorlogeHauteur",
         " Hauteur d'eau : date et heure du début des calculs", 530},
        {ClockPickerKind::Mouillage, "HorlogeMouillage",
         " Problème de mouillage : date et heure du début des calculs", 520},
        {ClockPickerKind::Courant, "HorlogeCourant",
         "  Cartes de courant, heure de début de l'affichage", 910},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(kJune21of2026 + 0.25, c.kind);
        EXPECT_EQ(clock->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(clock->windowTitle(), QString::fromUtf8(c.frenchCaption));
        // 432 x 184, widened where the title needs it.
        EXPECT_EQ(clock->height(), 184);
        EXPECT_GE(clock->width(), 432);
        EXPECT_GE(clock->width(), titleBarWidth(*clock));
        EXPECT_EQ(control<QPushButton>("Command1")->toolTip(),
                  QStringLiteral("Valider le changement de date de début des calculs"));
        help.clear();
        QTest::keyClick(clock.get(), Qt::Key_F1);
        EXPECT_EQ(help.lastTopic(), c.topic);
        testing::keepForALook(clock->grab(), QStringLiteral("zephrune_clock_%1.png").arg(c.name));
    }
    EXPECT_EQ(control<QPushButton>("Command4")->geometry(), QRect(160, 103, 81, 20));

    state.language = Language::English;
    state.preferences.toolTipsOn = false;
    open(kJune21of2026, ClockPickerKind::Mouillage);
    EXPECT_EQ(clock->windowTitle(),
              QStringLiteral(" Anchoring, Beaching : Start date and time of calculations"));
    EXPECT_EQ(control<QPushButton>("Command1")->text(), QStringLiteral("&Validate "));
    EXPECT_EQ(control<QPushButton>("Command4")->text(), QStringLiteral("&Other date"));
    EXPECT_EQ(label("Label1"), QStringLiteral("Hours :"));
    for (const char* name : {"Command1", "Command2", "Command4"}) {
        EXPECT_TRUE(control<QPushButton>(name)->toolTip().isEmpty()) << name;
    }
}

// A window widened for its long title shows no strip of bare window: the dial's ground runs from
// the left edge to the frames, which run to the right edge, and the face stays whole in the middle
// of its box.
TEST_F(ClockPickerTest, AWindowWidenedForItsTitleHasNoBareStrips) {
    for (Language language : {Language::French, Language::English}) {
        for (ClockPickerKind kind :
             {ClockPickerKind::Hauteur, ClockPickerKind::Mouillage, ClockPickerKind::Courant}) {
            state.language = language;
            ClockPicker& w = open(kJune21of2026 + 600 * kMinute, kind);
            SCOPED_TRACE(w.objectName().toStdString());
            auto* face = control<QWidget>("Picture1");
            auto* upper = control<QWidget>("Frame2");
            auto* lower = control<QWidget>("Frame1");
            EXPECT_EQ(face->x(), 0);
            EXPECT_GE(face->width(), 185);
            EXPECT_LE(upper->x(), face->geometry().right() + 1);
            EXPECT_LE(lower->x(), face->geometry().right() + 1);
            EXPECT_GE(upper->geometry().right(), w.width() - 1);
            EXPECT_GE(lower->geometry().right(), w.width() - 1);
            const QImage shown = face->grab().toImage();
            const QColor ground = w.dialColour();
            EXPECT_EQ(shown.pixelColor(0, shown.height() / 2), ground);
            EXPECT_EQ(shown.pixelColor(shown.width() - 1, shown.height() / 2), ground);
            clock.reset();
        }
    }
}

// The date shows whole in each clock, in the atlas clock's shorter box too, for the longest dates
// of both languages: the text fits the label in the font it is given.
TEST_F(ClockPickerTest, TheDateShowsWhole) {
    constexpr double kDay = 1.0;
    constexpr double kSeptember30of2026 = kJune21of2026 + 101 * kDay; // a Wednesday
    constexpr double kDecember24of2026 = kJune21of2026 + 186 * kDay;  // a Thursday
    struct Case {
        Language language;
        double day;
        const char* date;
    };
    const Case cases[] = {
        {Language::English, kDecember24of2026, "Thursday December, 24 2026"},
        {Language::English, kSeptember30of2026, "Wednesday September, 30 2026"},
        {Language::French, kSeptember30of2026, "mercredi, 30 septembre 2026"},
        {Language::French, kDecember24of2026, "jeudi, 24 décembre 2026"},
    };
    for (const Case& c : cases) {
        for (ClockPickerKind kind :
             {ClockPickerKind::Hauteur, ClockPickerKind::Mouillage, ClockPickerKind::Courant}) {
            state.language = c.language;
            open(c.day + 600 * kMinute, kind);
            SCOPED_TRACE(clock->objectName().toStdString() + " " + c.date);
            const auto* date = control<QLabel>("Label3");
            EXPECT_EQ(date->text(), QString::fromUtf8(c.date));
            EXPECT_LE(QFontMetricsF(date->font()).horizontalAdvance(date->text()),
                      date->contentsRect().width() - 2.0 * date->margin());
            clock.reset();
        }
    }
}

// A zone is how the clock writes its time: it keeps the zone it opened in when the program's zone
// changes while it is open (the computer's clock crossing into summer time, another port), at
// every drawing (a bar moved, the language, the calendar), and gives the instant it shows, which
// the window writes in its own zone.
TEST_F(ClockPickerTest, KeepsTheZoneItOpenedInAndGivesTheInstantItShows) {
    struct Case {
        float zone;         // the zone the clock opens in
        float programZone;  // the active port's zone once it is open
        const char* before; // Label4 on opening (14:05)
        const char* after;  // Label4 once the minute bar has moved to 06
    };
    const Case cases[] = {
        {1.0f, 2.0f, "14 heures 05 Minutes  U.T.C. + 01Heures 00Min",
         "14 heures 06 Minutes  U.T.C. + 01Heures 00Min"},
        {2.0f, 1.0f, "14 heures 05 Minutes  U.T.C. + 02Heures 00Min",
         "14 heures 06 Minutes  U.T.C. + 02Heures 00Min"},
        {-3.5f, 5.75f, "14 heures 05 Minutes  U.T.C. - 03Heures 30Min",
         "14 heures 06 Minutes  U.T.C. - 03Heures 30Min"},
        {13.0f, 0.0f, "14 heures 05 Minutes  U.T.C. + 13Heures 00Min",
         "14 heures 06 Minutes  U.T.C. + 13Heures 00Min"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        state.activePort.port.displayZone = c.zone;
        const double start = kJune21of2026 + (14 * 60 + 5) * kMinute;
        open(start, ClockPickerKind::Mouillage, c.zone);
        EXPECT_EQ(label("Label4"), QString::fromUtf8(c.before));
        state.activePort.port.displayZone = c.programZone;
        clock->retranslate();
        EXPECT_EQ(label("Label4"), QString::fromUtf8(c.before));
        EXPECT_FLOAT_EQ(clock->displayZone(), c.zone);
        control<QScrollBar>("HScroll2")->setValue(6);
        EXPECT_EQ(label("Label4"), QString::fromUtf8(c.after));
        QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
        ASSERT_EQ(clock->result(), QDialog::Accepted);
        // 14:06 in the clock's zone, as an instant and written in the program's zone.
        const double chosen = start + kMinute;
        EXPECT_NEAR(clock->chosenInstant(), chosen - c.zone / 24.0, 1e-8);
        EXPECT_NEAR(clock->startIn(c.zone), chosen, 1e-8);
        EXPECT_NEAR(clock->startIn(c.programZone), chosen + (c.programZone - c.zone) / 24.0, 1e-8);
    }
}

// The clock opens within the calendar's days, 1 January 4700 BC 00:00 to 31 December 4700 23:59
// in its zone, and so does its calendar: a start beyond them (a zone far to the east of a last
// page) shows the nearest minute the calendar takes.
TEST_F(ClockPickerTest, TheDateStaysWithinTheCalendar) {
    struct Case {
        const char* what;
        double start;
        double shown;
        int hour;
        int minute;
    };
    const Case cases[] = {
        {"1 January 4701, 12:00", kCalendarEndJulianDay + 0.5, kCalendarEndJulianDay - kMinute, 23,
         59},
        {"1 January 4701, 00:00", kCalendarEndJulianDay, kCalendarEndJulianDay - kMinute, 23, 59},
        {"31 December 4700, 23:59", kCalendarEndJulianDay - kMinute,
         kCalendarEndJulianDay - kMinute, 23, 59},
        {"31 December 4700, 08:30", kCalendarEndJulianDay - 1.0 + 510 * kMinute,
         kCalendarEndJulianDay - 1.0 + 510 * kMinute, 8, 30},
        {"31 December 4701 BC, 20:00", kCalendarStartJulianDay - 4.0 / 24.0,
         kCalendarStartJulianDay, 0, 0},
        {"1 January 4700 BC, 06:00", kCalendarStartJulianDay + 0.25, kCalendarStartJulianDay + 0.25,
         6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.start, ClockPickerKind::Courant, 13.0f);
        EXPECT_NEAR(clock->runningDate(), c.shown, 1e-6);
        EXPECT_EQ(control<QScrollBar>("HScroll1")->value(), c.hour);
        EXPECT_EQ(control<QScrollBar>("HScroll2")->value(), c.minute);
        if (c.start >= kCalendarEndJulianDay) {
            EXPECT_EQ(label("Label3"), QStringLiteral("lundi, 31 décembre 4700"));
        }
        double calendarDay = 0.0;
        clock->setCalendarRunner([&calendarDay](CalendarPicker& calendar) {
            calendarDay = calendar.instanceDate();
            return int(QDialog::Rejected);
        });
        control<QPushButton>("Command4")->click();
        EXPECT_GE(calendarDay, kCalendarStartJulianDay);
        EXPECT_LT(calendarDay, kCalendarEndJulianDay);
        EXPECT_NEAR(calendarDay, c.shown, 1e-6);
    }
}

// The atlas viewer's clock labels the time with the viewer's zone, in which it takes and gives the
// start, not with the active port's (one hour east here): the page then starts at the time the
// clock showed.
TEST_F(ClockPickerTest, TheStreamClockShowsAndUsesTheViewersZone) {
    struct Case {
        float zone;
        const char* french;
    };
    const Case cases[] = {
        {2.0f, "14 heures 05 Minutes  U.T.C. + 02Heures 00Min"},
        {-3.5f, "14 heures 05 Minutes  U.T.C. - 03Heures 30Min"},
        {0.0f, "14 heures 05 Minutes  U.T.C. + 00Heures 00Min"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        QString shown;
        QString kind;
        scripted.runDialog = [&shown, &kind](QDialog& dialog) {
            kind = dialog.objectName();
            shown = dialog.findChild<QLabel*>(QStringLiteral("Label4"))->text();
            dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            return dialog.result();
        };
        const double start = kJune21of2026 + (14 * 60 + 5) * kMinute;
        const std::optional<double> chosen =
            pickStreamStart(state, scripted.services(), start, c.zone, nullptr);
        EXPECT_EQ(kind, QStringLiteral("HorlogeCourant"));
        EXPECT_EQ(shown, QString::fromUtf8(c.french));
        ASSERT_TRUE(chosen.has_value());
        EXPECT_NEAR(*chosen, start, 1e-8);
    }
    scripted.runDialog = [](QDialog& dialog) {
        dialog.reject();
        return dialog.result();
    };
    EXPECT_FALSE(pickStreamStart(state, scripted.services(), kJune21of2026, 2.0f, nullptr));
}

} // namespace
} // namespace zephrune
