#pragma once

// The whole program as a user starts it, on the shipped data, and the changes of its main window
// that a window follows later (the height unit, the active port, the display zone and its modes, a
// summer-time change of the computer's zone, the prediction method, night vision), with the
// window states and the reaches of a control in which such a change may find a window: the table
// every test of what a window gives after such a change shares. Expected values are read from the
// texts the window shows.
#include "app/main_window.h"
#include "calculators/height_table_window.h"
#include "data/app_state.h"
#include "data/data_folder.h"
#include "data/port_database.h"
#include "data/preferences.h"
#include "engine/height_unit.h"
#include "ports/port_lists.h"
#include "support/scripted_program.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zephrune::testing::as_shown {

// The whole program on a data folder filled from the shipped data, in French, with scripted
// services, started on Brest in `unit`.
class Program : public ScriptedProgram {
public:
    explicit Program(HeightUnit unit) : Program(unit, nullptr) {}
    // Started for `change`: in its first unit, with what must hold before it comes.
    explicit Program(const struct Change& change);

    Program(HeightUnit unit, const std::function<void(Program&)>* prepare) {
        prepareShippedStart(QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR), Language::French);
        start();
        setUnit(unit);
        choosePort("Brest");
        if (prepare != nullptr && *prepare) {
            (*prepare)(*this);
        }
    }

    void setUnit(HeightUnit unit) {
        const char* entry = unit == HeightUnit::Feet      ? "NonMetrique"
                            : unit == HeightUnit::Fathoms ? "Brasserie"
                                                          : "Metrique";
        window->menuEntry(QString::fromLatin1(entry))->trigger();
        EXPECT_EQ(state.preferences.heightUnitFactor, heightUnitFactor(unit));
    }

    void choosePort(const char* name) {
        const int index = listedPortNamed(name);
        ASSERT_GT(index, 0) << name;
        installed->portLists->onPortListActivated(index);
        EXPECT_EQ(state.activePortIndex(), index);
    }

    // The main window is the active window; the calculator is not.
    void activateMainWindow(QWidget* calculator) {
        window->activateWindow();
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }));
        ASSERT_FALSE(calculator->isActiveWindow());
    }

    PortList storedPortList() const {
        AppState stored;
        stored.paths = state.paths;
        EXPECT_TRUE(reloadPortList(stored).ok());
        return stored.portList;
    }
};

// A change of the main window that the calculators follow at their next activation.
struct Change {
    const char* what;
    HeightUnit startUnit;
    std::function<void(Program&)> act;
    double sillMetres = 2.95;       // Brest's sill when the change comes
    bool closesCalculators = false; // the day and night switch closes the calculators
    // What holds before the change comes (the computer's zone mode for a summer-time change).
    std::function<void(Program&)> prepare = {};
    // The language switched: the water-height table writes itself again in the new one at once.
    bool switchesLanguage = false;
};

inline Program::Program(const Change& change) : Program(change.startUnit, &change.prepare) {}

// A test's name for the change it runs.
inline std::string changeName(const ::testing::TestParamInfo<Change>& info) {
    return info.param.what;
}

inline void PrintTo(const Change& change, std::ostream* out) {
    *out << change.what;
}

inline const Change kChanges[] = {
    {"MetresToFeet", HeightUnit::Metres, [](Program& p) { p.setUnit(HeightUnit::Feet); }},
    {"FeetToMetres", HeightUnit::Feet, [](Program& p) { p.setUnit(HeightUnit::Metres); }},
    {"MetresToFathoms", HeightUnit::Metres, [](Program& p) { p.setUnit(HeightUnit::Fathoms); }},
    // A sill above the top of the scale in fathoms read as metres (about 5 m).
    {"FathomsToMetres", HeightUnit::Fathoms, [](Program& p) { p.setUnit(HeightUnit::Metres); },
     5.67},
    {"FathomsToFeet", HeightUnit::Fathoms, [](Program& p) { p.setUnit(HeightUnit::Feet); }},
    {"AnotherPort", HeightUnit::Metres, [](Program& p) { p.choosePort("Le Conquet"); }},
    {"AnotherPortInFeet", HeightUnit::Feet, [](Program& p) { p.choosePort("Saint Malo"); }},
    {"AnotherZone", HeightUnit::Metres,
     [](Program& p) {
         auto* zones = p.window->findChild<QComboBox*>(QStringLiteral("Combo2"));
         const float before = p.state.activePort.port.displayZone;
         zones->setCurrentIndex(zones->currentIndex() + 6);
         EXPECT_NE(p.state.activePort.port.displayZone, before);
     }},
    {"OneZoneForEveryPort", HeightUnit::Metres,
     [](Program& p) { p.window->findChild<QCheckBox*>(QStringLiteral("Check1"))->click(); }},
    {"SimplifiedMethod", HeightUnit::Feet,
     [](Program& p) {
         auto* simplified = p.window->findChild<QRadioButton*>(QStringLiteral("Option4"));
         auto* extended = p.window->findChild<QRadioButton*>(QStringLiteral("Option5"));
         const PredictionMethod before = p.state.predictionMethod;
         // The switch is confirmed (a port of 116 constituents asks first).
         p.scripted.messages.queue(MessageAnswer::Ok);
         (simplified->isChecked() ? extended : simplified)->click();
         EXPECT_NE(p.state.predictionMethod, before);
         p.scripted.messages.clear();
     }},
    // The computer's zone followed by every port, then the computer's clock crossing into summer
    // time (02:00 winter time becomes 03:00) at the next clock tick.
    {"SummerTime", HeightUnit::Metres,
     [](Program& p) {
         const float before = p.state.activePort.port.displayZone;
         p.scripted.clock.setOffsetSeconds(7200);
         p.window->clockTick();
         EXPECT_EQ(p.state.activePort.port.displayZone, 2.0f);
         EXPECT_NE(p.state.activePort.port.displayZone, before);
     },
     2.95, false,
     [](Program& p) {
         p.scripted.clock.setOffsetSeconds(3600);
         p.window->clockTick();
         auto* computerZone = p.window->findChild<QCheckBox*>(QStringLiteral("Check2"));
         if (!computerZone->isChecked()) {
             computerZone->click();
         }
         p.window->clockTick();
         EXPECT_EQ(p.state.activePort.port.displayZone, 1.0f);
     }},
    // The language switch closes the calculators, as the day and night switch does.
    {"Language",
     HeightUnit::Metres,
     [](Program& p) {
         // The switch comes once the help of the old language is closed, on the window's timers.
         QSignalSpy switched(&p.window->shell(), &WindowShell::languageSwitched);
         p.window->menuEntry(QStringLiteral("Anglais"))->trigger();
         EXPECT_TRUE(switched.wait(5000));
         EXPECT_EQ(p.state.language, Language::English);
     },
     2.95,
     true,
     {},
     true},
    {"NightVision", HeightUnit::Fathoms,
     [](Program& p) { p.window->menuEntry(QStringLiteral("Lynx"))->trigger(); }, 2.95, true},
};

// The rows of the change table a test applies to: those `applies` keeps, in the table's order (for
// ::testing::ValuesIn, so that a test lists only the changes it speaks of and skips none).
inline std::vector<Change> changesWhere(const std::function<bool(const Change&)>& applies) {
    std::vector<Change> rows;
    for (const Change& change : kChanges) {
        if (applies(change)) {
            rows.push_back(change);
        }
    }
    return rows;
}

// A change after which the calculators stay open (all but the language and night vision).
inline bool leavesTheCalculatorsOpen(const Change& change) {
    return !change.closesCalculators;
}

// A change that leaves the language as it is.
inline bool keepsTheLanguage(const Change& change) {
    return !change.switchesLanguage;
}

// The change of the table named `what`; a failure and null when there is none.
inline const Change* changeNamed(const char* what) {
    for (const Change& change : kChanges) {
        if (std::string(change.what) == what) {
            return &change;
        }
    }
    ADD_FAILURE() << "no change named " << what;
    return nullptr;
}

// The height (metres) a list's text shows, read in the unit it names: "  9.70  ft", "+    5.34  m",
// " -  0.55  fath", "  2.505  m".
inline std::optional<double> metresOfText(const QString& text) {
    static const QRegularExpression kHeight(
        QStringLiteral(R"(^([+ -]*)(\d+\.\d+)\s+(fath|ft|m)$)"));
    const QRegularExpressionMatch match = kHeight.match(text.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const double value = match.captured(2).toDouble();
    const QString unit = match.captured(3);
    const double factor = unit == QStringLiteral("ft")     ? 0.3048
                          : unit == QStringLiteral("fath") ? 1.8288
                                                           : 1.0;
    return (match.captured(1).contains(QLatin1Char('-')) ? -value : value) * factor;
}

// The zone a text names, in minutes east of Greenwich: the first one in `text`, as a caption, a
// report, a page heading or a file name writes it (" U.T.C. +01Heures 00Min", "U.T.C.+ 01Heures
// 00", "U.T.C. + 01 : 00", "UTC + 1 H 00"); nothing when it names none.
inline std::optional<int> zoneMinutesOfText(const QString& text) {
    static const QRegularExpression kZone(
        QStringLiteral(R"(U\.?T\.?C\.?\s*([+-])\s*(\d+)\s*(?:Heures|H|:)\s*(\d+))"));
    const QRegularExpressionMatch match = kZone.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const int minutes = match.captured(2).toInt() * 60 + match.captured(3).toInt();
    return match.captured(1) == QStringLiteral("-") ? -minutes : minutes;
}

// A wheel notch over `widget` (positive: away from the user), as the window under the pointer
// gets it, active or not.
inline void turnWheel(QWidget* widget, int notches) {
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// The water-height window opened from its menu into `heights`: true once it is active with its
// table calculated; false, and a failure added when no window opened.
inline bool openWaterHeights(Program& run, QPointer<HeightTableWindow>& heights) {
    run.window->menuEntry(QStringLiteral("HauteurALHeure"))->trigger();
    heights = run.window->findChild<HeightTableWindow*>();
    if (heights == nullptr) {
        ADD_FAILURE() << "no water-height window";
        return false;
    }
    return QTest::qWaitFor([&heights] { return heights->table() != nullptr; }) &&
           QTest::qWaitForWindowActive(heights);
}

// A reach of a control as the user makes it while the main window is the active one.
struct Reach {
    const char* what;
    std::function<void(QWidget*)> reach;
};
inline const Reach kReaches[] = {
    {"the wheel", [](QWidget* control) { turnWheel(control, 1); }},
    {"the wheel back", [](QWidget* control) { turnWheel(control, -1); }},
    {"the key Down", [](QWidget* control) { QTest::keyClick(control, Qt::Key_Down); }},
};

// The state of the calculator when the change comes.
enum class WindowState { Inactive, MinimisedAndRestored, ChoiceWaiting };
struct StateCase {
    const char* what;
    WindowState state;
};
inline const StateCase kStates[] = {{"inactive", WindowState::Inactive},
                                    {"minimised and restored", WindowState::MinimisedAndRestored},
                                    {"a choice waiting", WindowState::ChoiceWaiting}};

// The height (metres) a list's entry showed when `reach` moved the list: the text of the row it
// moved to, read before the window handled the move, in the unit the text names. Nothing when the
// list did not move.
inline std::optional<double> reachedListHeight(QComboBox* box, const Reach& reach) {
    QStringList shown;
    for (int row = 0; row < box->count(); ++row) {
        shown << box->itemText(row);
    }
    QSignalSpy moved(box, &QComboBox::currentIndexChanged);
    reach.reach(box);
    if (moved.isEmpty()) {
        return std::nullopt;
    }
    const int row = moved.first().first().toInt();
    EXPECT_TRUE(row >= 0 && row < shown.size());
    const std::optional<double> metres = metresOfText(shown.value(row));
    EXPECT_TRUE(metres) << shown.value(row).toStdString();
    return metres;
}

// The height (metres) of the position `reach` moved the sill's scroll bar to: 1/200 m a step.
inline std::optional<double> reachedBarHeight(QScrollBar* bar, const Reach& reach) {
    QSignalSpy moved(bar, &QScrollBar::valueChanged);
    reach.reach(bar);
    if (moved.isEmpty()) {
        return std::nullopt;
    }
    return moved.first().first().toInt() / 200.0;
}

// Metres as a list shows them: to the hundredth of the largest unit, well within.
inline constexpr double kTolerance = 1e-4;

} // namespace zephrune::testing::as_shown
