// The water-height table's start is an instant: a zone only writes it. Whatever zone change comes
// (another zone chosen, universal time, the computer's zone taken, the computer's clock crossing
// into summer time) and whenever it comes (the window active, inactive, minimised, closed, or with
// its clock open), "Now" starts the table at the present minute and a start chosen on the clock
// or kept from before keeps its instant; the table then writes it in the zone it follows. The
// expected dates and times are counted from the scripted universal time and the zones, on a civil
// calendar of the test's own.
#include "calculators/clock_picker.h"
#include "calculators/height_table_window.h"
#include "support/civil_calendar.h"
#include "support/program_as_shown.h"
#include "support/qstring_print.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

namespace zephrune {
namespace {
namespace height_table_start {

using namespace testing::as_shown;

// 14 December 2026, the day the program starts on (14:00 universal time, the computer in zone 0).
constexpr int kYear = 2026;
constexpr int kMonth = 12;
constexpr int kDay = 14;

// Brest's zone in winter.
constexpr float kZoneBefore = 1.0f;

// A change of the zone the table is written in, made through the main window as a user makes it.
struct ZoneChange {
    const char* what;
    std::function<void(Program&)> prepare; // what holds before the window opens
    std::function<void(Program&)> make;
    float zoneAfter; // hours east of Greenwich
};

void PrintTo(const ZoneChange& change, std::ostream* out) {
    *out << change.what;
}

void takeTheComputersZone(Program& p) {
    auto* computerZone = p.window->findChild<QCheckBox*>(QStringLiteral("Check2"));
    ASSERT_FALSE(computerZone->isChecked());
    computerZone->click();
}

const ZoneChange kZoneChanges[] = {
    {"AnotherZone",
     {},
     [](Program& p) {
         // Six quarter hours down the list: U.T.C. + 1 becomes U.T.C. - 0:30.
         auto* zones = p.window->findChild<QComboBox*>(QStringLiteral("Combo2"));
         zones->setCurrentIndex(zones->currentIndex() + 6);
     },
     -0.5f},
    {"UniversalTime",
     {},
     [](Program& p) { p.window->findChild<QRadioButton*>(QStringLiteral("Option8"))->click(); },
     0.0f},
    // The computer in zone +2 while Brest shows +1; the computer's zone taken for every port.
    {"TheComputersZone",
     [](Program& p) {
         p.scripted.clock.setOffsetSeconds(7200);
         p.window->clockTick();
     },
     [](Program& p) { takeTheComputersZone(p); }, 2.0f},
    // The computer's zone followed, then its clock crossing into summer time at the next tick.
    {"SummerTime",
     [](Program& p) {
         p.scripted.clock.setOffsetSeconds(3600);
         p.window->clockTick();
         takeTheComputersZone(p);
         p.window->clockTick();
     },
     [](Program& p) {
         p.scripted.clock.setOffsetSeconds(7200);
         p.window->clockTick();
     },
     2.0f},
};

// When the change comes.
enum class When { Active, Inactive, Minimised, Closed, ClockOpen };
const std::pair<When, const char*> kWhens[] = {{When::Active, "active"},
                                               {When::Inactive, "inactive"},
                                               {When::Minimised, "minimised"},
                                               {When::Closed, "closed"},
                                               {When::ClockOpen, "its clock open"}};

// What the user does once the change has come.
enum class Start {
    Kept,   // nothing: the window follows (its activation, its reopening, its clock cancelled)
    Now,    // "Current date and time", a while later
    Chosen, // "New date", 16:20 on the clock, confirmed
};
const std::pair<Start, const char*> kStarts[] = {
    {Start::Kept, "the start kept"}, {Start::Now, "Now"}, {Start::Chosen, "a start chosen"}};

// Minutes of universal time from the midnight starting 14 December 2026.
using Minutes = long;

// The start the window should show for `utc` written in `zone`: the date and time of its label
// ("lundi, 14 décembre 2026 17 heures 00") and its Julian day in that zone.
struct Written {
    QString label;
    double julianDay = 0.0;
};

Written writtenIn(Minutes utc, float zone) {
    const long dayNumber = testing::dayNumberOfCivilDate(kYear, kMonth, kDay);
    const Minutes local = utc + std::lround(zone * 60.0f);
    const long days = testing::floorDivide(local, 1440);
    const Minutes ofDay = local - days * 1440;
    const testing::CivilDate date = testing::civilDateOfDayNumber(dayNumber + days);
    Written written;
    written.label = QString::fromStdString(testing::civilDateText(date, Language::French)) +
                    QStringLiteral(" %1 heures %2")
                        .arg(ofDay / 60, 2, 10, QLatin1Char('0'))
                        .arg(ofDay % 60, 2, 10, QLatin1Char('0'));
    written.julianDay =
        testing::midnightOfDayNumber(dayNumber) + static_cast<double>(local) / 1440.0;
    return written;
}

// The program on Brest in winter, the change's set-up made, its clock answered by the case.
class StartRun {
public:
    explicit StartRun(const ZoneChange& change) : run(HeightUnit::Metres) {
        // Any dialog but the clock as by a user who goes on.
        const auto goOn = run.scripted.runDialog;
        run.scripted.runDialog = [this, goOn](QDialog& dialog) {
            if (auto* clock = qobject_cast<ClockPicker*>(&dialog)) {
                clock->show();
                onClock(*clock);
                return clock->result();
            }
            return goOn(dialog);
        };
        if (change.prepare) {
            change.prepare(run);
        }
    }

    bool open() { return openWaterHeights(run, heights); }

    // The close box.
    void close() {
        heights->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(heights, nullptr);
    }

    // "New date": the clock set to `hour`:`minute`, confirmed, `whileOpen` done first; the zone
    // it showed.
    float chooseOnTheClock(int hour, int minute, const std::function<void()>& whileOpen = {}) {
        float shown = 0.0f;
        onClock = [&](ClockPicker& clock) {
            shown = clock.displayZone();
            if (whileOpen) {
                whileOpen();
            }
            clock.findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(hour);
            clock.findChild<QScrollBar*>(QStringLiteral("HScroll2"))->setValue(minute);
            clock.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        };
        heights->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        onClock = {};
        return shown;
    }

    // "New date", cancelled once `whileOpen` is done.
    void cancelTheClock(const std::function<void()>& whileOpen) {
        onClock = [&](ClockPicker& clock) {
            whileOpen();
            clock.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        };
        heights->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        onClock = {};
    }

    // The start the window shows: its label and the start of its table, the change followed.
    void expectStart(const Written& expected) const {
        ASSERT_NE(heights, nullptr);
        ASSERT_NE(heights->table(), nullptr);
        EXPECT_FALSE(heights->calculationWaiting()) << "the window followed";
        EXPECT_EQ(heights->findChild<QLabel*>(QStringLiteral("Label2"))->text(), expected.label);
        EXPECT_NEAR(heights->table()->start, expected.julianDay, 1e-7);
    }

    Program run;
    QPointer<HeightTableWindow> heights;
    std::function<void(ClockPicker&)> onClock;
};

class HeightTableStartTest : public ::testing::TestWithParam<ZoneChange> {};

TEST_P(HeightTableStartTest, NowIsNowAndAStartKeepsItsInstant) {
    const ZoneChange& change = GetParam();
    for (const auto& [when, whenText] : kWhens) {
        for (const auto& [start, startText] : kStarts) {
            SCOPED_TRACE(std::string(whenText) + ", " + startText);
            StartRun r(change);
            ASSERT_TRUE(r.open());
            ASSERT_EQ(r.run.state.activePort.port.displayZone, kZoneBefore);
            // The table opens at the present minute, 14:00 universal time.
            r.expectStart(writtenIn(14 * 60, kZoneBefore));
            // A start of its own before the change: 09:10 in the zone the table shows.
            ASSERT_EQ(r.chooseOnTheClock(9, 10), kZoneBefore);
            Minutes instant = 9 * 60 + 10 - std::lround(kZoneBefore * 60.0f);
            r.expectStart(writtenIn(instant, kZoneBefore));

            const auto makeChange = [&] {
                change.make(r.run);
                ASSERT_EQ(r.run.state.activePort.port.displayZone, change.zoneAfter);
            };
            // A while later: 14:37:25 universal time.
            const auto aWhileLater = [&] {
                r.run.scripted.clock.setUtc(
                    QDateTime(QDate(kYear, kMonth, kDay), QTime(14, 37, 25), Qt::UTC));
            };
            const Minutes later = 14 * 60 + 37;
            float clockZone = 0.0f;
            switch (when) {
            case When::Active:
                ASSERT_TRUE(QTest::qWaitForWindowActive(r.heights));
                makeChange();
                break;
            case When::Inactive:
                r.run.activateMainWindow(r.heights);
                makeChange();
                break;
            case When::Minimised:
                r.heights->showMinimized();
                makeChange();
                r.heights->showNormal();
                break;
            case When::Closed:
                ASSERT_NO_FATAL_FAILURE(r.close());
                makeChange();
                ASSERT_TRUE(r.open());
                break;
            case When::ClockOpen:
                if (start == Start::Chosen) {
                    clockZone = r.chooseOnTheClock(16, 20, makeChange);
                    EXPECT_EQ(clockZone, kZoneBefore) << "the clock keeps the zone it opened in";
                    instant = 16 * 60 + 20 - std::lround(clockZone * 60.0f);
                } else {
                    r.cancelTheClock(makeChange);
                }
                break;
            }
            ASSERT_FALSE(HasFatalFailure());

            switch (start) {
            case Start::Kept:
                // The window's activation step, as its next activation runs it.
                r.heights->activate();
                break;
            case Start::Now:
                aWhileLater();
                r.heights->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
                instant = later;
                break;
            case Start::Chosen:
                if (when != When::ClockOpen) {
                    clockZone = r.chooseOnTheClock(16, 20);
                    instant = 16 * 60 + 20 - std::lround(clockZone * 60.0f);
                }
                EXPECT_TRUE(clockZone == kZoneBefore || clockZone == change.zoneAfter);
                break;
            }
            r.expectStart(writtenIn(instant, change.zoneAfter));
        }
    }
}

std::string zoneChangeName(const ::testing::TestParamInfo<ZoneChange>& info) {
    return info.param.what;
}

INSTANTIATE_TEST_SUITE_P(HeightTableStartTest, HeightTableStartTest,
                         ::testing::ValuesIn(kZoneChanges), zoneChangeName);

} // namespace height_table_start
} // namespace
} // namespace zephrune
