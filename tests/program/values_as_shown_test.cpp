// A value a window gives is the value it shows, in the unit it shows. The sill and anchoring
// calculators follow a change of the main window (the height unit, the active port, the display
// zone and its modes, the prediction method, night vision) at their next activation; until then
// the wheel (which reaches a window under the pointer, active or not), a key or a click may choose
// in their lists and bars as they still show them. Whatever was chosen so is the height its entry
// read, in the unit it read, for the port the window showed: in the program, in the port list and
// in the preferences, before and once the window has followed. The expected heights are read
// from the texts the user saw, with the unit they name.
#include "app/main_window.h"
#include "calculators/anchoring_window.h"
#include "calculators/sill_calculator_window.h"
#include "data/app_state.h"
#include "data/data_folder.h"
#include "data/port_database.h"
#include "data/preferences.h"
#include "engine/height_unit.h"
#include "ports/port_lists.h"
#include "support/sanitizer_sweep.h"
#include "support/scripted_program.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace zephrune {
namespace {
namespace values_as_shown {

// The whole program on a data folder filled from the shipped data, in French, with scripted
// services, started on Brest in `unit`.
class Program : public testing::ScriptedProgram {
public:
    explicit Program(HeightUnit unit) {
        const FillReport fill =
            fillDataFolder(folder.path(), QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR));
        EXPECT_TRUE(fill.error.isEmpty()) << fill.error.toStdString();
        state.paths = DataPaths::under(folder.path());
        EXPECT_TRUE(SaveLanguage(state.paths, Language::French).ok());
        scripted.clock.setUtc(QDateTime(QDate(2026, 12, 14), QTime(14, 0), Qt::UTC));
        answerDialogsByGoingOn();
        start();
        setUnit(unit);
        choosePort("Brest");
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
};

void PrintTo(const Change& change, std::ostream* out) {
    *out << change.what;
}

const Change kChanges[] = {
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
         (simplified->isChecked() ? extended : simplified)->click();
     }},
    {"NightVision", HeightUnit::Fathoms,
     [](Program& p) { p.window->menuEntry(QStringLiteral("Lynx"))->trigger(); }, 2.95, true},
};

// The height (metres) a list's text shows, read in the unit it names: "  9.70  ft", "+    5.34  m",
// " -  0.55  fath", "  2.505  m".
std::optional<double> metresOfText(const QString& text) {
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

// A wheel notch over `widget` (positive: away from the user), as the window under the pointer
// gets it, active or not.
void turnWheel(QWidget* widget, int notches) {
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// A reach of a control as the user makes it while the main window is the active one.
struct Reach {
    const char* what;
    std::function<void(QWidget*)> reach;
};
const Reach kReaches[] = {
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
const StateCase kStates[] = {{"inactive", WindowState::Inactive},
                             {"minimised and restored", WindowState::MinimisedAndRestored},
                             {"a choice waiting", WindowState::ChoiceWaiting}};

// The height (metres) a list's entry showed when `reach` moved the list: the text of the row it
// moved to, read before the window handled the move, in the unit the text names. Nothing when the
// list did not move.
std::optional<double> reachedListHeight(QComboBox* box, const Reach& reach) {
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
std::optional<double> reachedBarHeight(QScrollBar* bar, const Reach& reach) {
    QSignalSpy moved(bar, &QScrollBar::valueChanged);
    reach.reach(bar);
    if (moved.isEmpty()) {
        return std::nullopt;
    }
    return moved.first().first().toInt() / 200.0;
}

// Metres as a list shows them: to the hundredth of the largest unit, well within.
constexpr double kTolerance = 1e-4;

class ValuesAsShownTest : public ::testing::TestWithParam<Change> {};

// The sill window open on Brest; the change; then the height list or the scroll bar reached
// before the window follows: the sill is the height the entry showed, in its unit, or the height
// of the bar's position, within the scale the bar showed; it is saved for Brest at the end of the
// wait, and stays so once the window has followed.
TEST_P(ValuesAsShownTest, TheSillIsTheHeightItsListOrBarShowed) {
    const Change& change = GetParam();
    int covered = 0;
    for (const StateCase& windowState : kStates) {
        for (const char* control : {"Combo1", "VScroll1"}) {
            for (const Reach& reach : kReaches) {
                if (!testing::inSweep(covered++, 18, 6)) {
                    continue;
                }
                SCOPED_TRACE(std::string(windowState.what) + ", " + control + " by " + reach.what);
                Program run(change.startUnit);
                const int brest = run.listedPortNamed("Brest");
                run.window->menuEntry(QStringLiteral("Seuil"))->trigger();
                const QPointer<SillCalculatorWindow> sill =
                    run.window->findChild<SillCalculatorWindow*>();
                ASSERT_NE(sill, nullptr);
                auto* heights = sill->findChild<QComboBox*>(QStringLiteral("Combo1"));
                auto* timer = sill->findChild<QTimer*>(QStringLiteral("Timer1"));
                const auto endTheWait = [&] {
                    for (int tick = 0; tick < 3 && timer->isActive(); ++tick) {
                        sill->timerTick();
                    }
                };
                // Brest's sill at the entry nearest `change.sillMetres`, saved after the wait.
                int nearest = 0;
                for (int row = 0; row < heights->count(); ++row) {
                    const double at = metresOfText(heights->itemText(row)).value_or(1e9);
                    const double best = metresOfText(heights->itemText(nearest)).value_or(1e9);
                    if (std::fabs(at - change.sillMetres) < std::fabs(best - change.sillMetres)) {
                        nearest = row;
                    }
                }
                heights->setCurrentIndex(nearest);
                endTheWait();
                ASSERT_TRUE(QTest::qWaitForWindowActive(sill));
                ASSERT_NEAR(run.storedPortList().at(brest).sillHeight, change.sillMetres, 0.2);
                if (windowState.state == WindowState::ChoiceWaiting) {
                    heights->setCurrentIndex(heights->currentIndex() + 2);
                    ASSERT_TRUE(timer->isActive());
                }
                if (windowState.state == WindowState::MinimisedAndRestored) {
                    sill->showMinimized();
                }
                ASSERT_NO_FATAL_FAILURE(change.act(run));
                EXPECT_EQ(QTest::qWaitFor([&sill] { return sill == nullptr; }, 0),
                          change.closesCalculators);
                if (sill == nullptr) {
                    continue;
                }
                if (windowState.state == WindowState::MinimisedAndRestored) {
                    sill->showNormal();
                }
                ASSERT_NO_FATAL_FAILURE(run.activateMainWindow(sill));
                // The window has not followed the change yet.
                const RecalculationFlags& marks = run.state.recalculation;
                EXPECT_TRUE(marks.sillFormResetNeeded || marks.sillRecalcNeeded);
                EXPECT_EQ(sill->findChild<QLabel*>(QStringLiteral("Label9"))->text(),
                          QStringLiteral("Brest"));

                const std::optional<double> expected =
                    std::string(control) == "Combo1"
                        ? reachedListHeight(heights, reach)
                        : reachedBarHeight(sill->findChild<QScrollBar*>(QStringLiteral("VScroll1")),
                                           reach);
                ASSERT_TRUE(expected) << "the control did not move";
                EXPECT_NEAR(sill->sillHeight(), *expected, kTolerance);
                endTheWait();
                EXPECT_NEAR(run.storedPortList().at(brest).sillHeight, *expected, kTolerance);
                EXPECT_EQ(run.state.portList.at(brest).sillHeight,
                          run.storedPortList().at(brest).sillHeight);
                sill->activate();
                EXPECT_NEAR(run.storedPortList().at(brest).sillHeight, *expected, kTolerance);
            }
        }
    }
}

// The anchoring window open on Brest; the change; then each of its height lists reached before
// the window follows: the charted depth, the draft and the clearance are the heights their entries
// showed, in their unit, and a chosen initial depth is the depth the entry showed at the start of
// the port shown; in the program and in the preferences file, and still once the window has
// followed.
TEST_P(ValuesAsShownTest, TheAnchoringInputsAreTheHeightsTheirListsShowed) {
    const Change& change = GetParam();
    struct List {
        const char* name;
        std::function<double(const PreferencesState&, double startTide)> held;
    };
    const List lists[] = {
        {"Combo1", [](const PreferencesState& p, double) { return double(p.chartedDepth); }},
        {"Combo2",
         [](const PreferencesState& p, double startTide) { return p.chartedDepth + startTide; }},
        {"Combo3", [](const PreferencesState& p, double) { return double(p.draft); }},
        {"Combo4", [](const PreferencesState& p, double) { return double(p.waterClearance); }},
    };
    int covered = 0;
    for (const StateCase& windowState : kStates) {
        for (const Reach& reach : kReaches) {
            if (!testing::inSweep(covered++, 9, 4)) {
                continue;
            }
            SCOPED_TRACE(std::string(windowState.what) + ", by " + reach.what);
            Program run(change.startUnit);
            run.window->menuEntry(QStringLiteral("Mouillage"))->trigger();
            const QPointer<AnchoringWindow> anchoring = run.window->findChild<AnchoringWindow*>();
            ASSERT_NE(anchoring, nullptr);
            anchoring->activate();
            ASSERT_NE(anchoring->result(), nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowActive(anchoring));
            QCoreApplication::processEvents(); // the activation's posted work
            if (windowState.state == WindowState::ChoiceWaiting) {
                auto* draft = anchoring->findChild<QComboBox*>(QStringLiteral("Combo3"));
                draft->setCurrentIndex(draft->currentIndex() + 2);
                emit draft->activated(draft->currentIndex());
                ASSERT_TRUE(anchoring->debounceRunning());
            }
            if (windowState.state == WindowState::MinimisedAndRestored) {
                anchoring->showMinimized();
            }
            ASSERT_NO_FATAL_FAILURE(change.act(run));
            EXPECT_EQ(QTest::qWaitFor([&anchoring] { return anchoring == nullptr; }, 0),
                      change.closesCalculators);
            if (anchoring == nullptr) {
                continue;
            }
            if (windowState.state == WindowState::MinimisedAndRestored) {
                anchoring->showNormal();
            }
            ASSERT_NO_FATAL_FAILURE(run.activateMainWindow(anchoring));
            // The window has not followed the change yet.
            EXPECT_TRUE(run.state.recalculation.anchoringRecalcNeeded);
            // The tide at the start of the port the window shows.
            const double startTide = anchoring->startTideHeight();
            for (const List& list : lists) {
                SCOPED_TRACE(list.name);
                auto* box = anchoring->findChild<QComboBox*>(QString::fromLatin1(list.name));
                const std::optional<double> expected = reachedListHeight(box, reach);
                ASSERT_TRUE(expected) << "the list did not move";
                EXPECT_NEAR(list.held(run.state.preferences, startTide), *expected, kTolerance);
                const Outcome<PreferencesState> saved = LoadPreferences(run.state.paths);
                ASSERT_TRUE(saved);
                EXPECT_NEAR(list.held(*saved, startTide), *expected, kTolerance);
            }
            // Followed: the depths, the draft and the clearance chosen stay as they were chosen.
            const PreferencesState chosen = run.state.preferences;
            anchoring->activate();
            EXPECT_EQ(run.state.preferences.chartedDepth, chosen.chartedDepth);
            EXPECT_EQ(run.state.preferences.draft, chosen.draft);
            EXPECT_EQ(run.state.preferences.waterClearance, chosen.waterClearance);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ValuesAsShownTest, ValuesAsShownTest, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             return std::string(info.param.what);
                         });

} // namespace values_as_shown
} // namespace
} // namespace zephrune
