// Every output of the sill window reads what the window shows. The window follows a change of the
// main window (the height unit, the active port, the display zone and its modes, the computer's
// zone crossing summer time, the prediction method, night vision) at its next activation; until
// then its captions, dates, result lines, balloon, the list line a click on the graph selects and
// its report speak of the port, zone, unit and method it shows, whatever brings them about: a
// window-state change, a retranslation, a tooltip or colour switch, a style change, the mouse over
// the graph, a click, or the change arriving while the export's choice dialog is open (the report
// then writes one zone: its header, its crossings and the day's high and low waters). The expected
// texts are the texts the window showed before the change.
#include "calculators/sill_calculator_window.h"
#include "calculators/sill_graph_drawing.h"
#include "support/outputs_as_shown.h"
#include "support/program_as_shown.h"
#include "support/qstring_print.h"
#include "support/test_days.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zephrune {
namespace {
namespace sill_outputs_as_shown {

using namespace testing::as_shown;

// Sunday 28 March 2027, 00:00: 280 days after Sunday 21 June 2026 (JD 2461212.5, Meeus chapter
// 7). The period runs to Tuesday 30 March, over the night Europe's summer time begins.
constexpr double kMarch28of2027 = testing::kJune21of2026 + 280.0;
constexpr double kMarch30of2027 = kMarch28of2027 + 2.0;
// Between Brest's low and high waters of those days (about 1.8 to 3.0 m and 4.6 to 5.5 m).
constexpr double kSillMetres = 3.5;

// Points over the middle of the graph, one in each of its eight eighths.
std::vector<QPointF> graphPoints() {
    std::vector<QPointF> points;
    for (int eighth = 0; eighth < 8; ++eighth) {
        points.emplace_back(SillGraphDrawing::kWidth * (eighth + 0.5) / 8.0,
                            SillGraphDrawing::kHeight / 2.0);
    }
    return points;
}

// Every text of the window that is not a control: the captions, the dates, the result lines, the
// balloon over each eighth of the graph and the list line a click on it selects.
ShownTexts readSillTexts(SillCalculatorWindow& sill) {
    ShownTexts texts;
    for (const char* name :
         {"Label9", "Label10", "Label11", "Label12", "Label13", "Label14", "Label15"}) {
        auto* label = sill.findChild<QLabel*>(QString::fromLatin1(name));
        texts["captions"] << (label->isVisibleTo(&sill) ? label->text() : QString());
    }
    auto* list = sill.findChild<QListWidget*>(QStringLiteral("List1"));
    for (int row = 0; row < list->count(); ++row) {
        texts["lines"] << list->item(row)->text();
    }
    for (const QPointF at : graphPoints()) {
        sill.pointAt(at);
        texts["balloons"] << sill.balloonText();
        sill.clickAt(at);
        texts["clicked lines"] << currentLine(*list);
    }
    return texts;
}

// The program on Brest, its dialogs answered: a calendar confirms `calendarDay`, the export's
// choice dialog asks for the day's tides and the crossings (exportNow), any other is cancelled.
struct SillRun {
    explicit SillRun(const Change& change) : run(change) {
        run.scripted.runDialog = [this](QDialog& dialog) {
            if (auto* calendar = qobject_cast<CalendarPicker*>(&dialog)) {
                calendar->setInstanceDate(calendarDay);
                dialog.show();
                dialog.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
                return dialog.result();
            }
            dialog.reject();
            return dialog.result();
        };
    }

    // The window open on Brest over 28 to 30 March 2027 with a sill of 3.5 m, active.
    bool open() {
        calendarDay = kMarch28of2027;
        run.window->menuEntry(QStringLiteral("Seuil"))->trigger();
        sill = run.window->findChild<SillCalculatorWindow*>();
        if (sill == nullptr) {
            ADD_FAILURE() << "no sill window";
            return false;
        }
        calendarDay = kMarch30of2027;
        sill->chooseEnd();
        EXPECT_EQ(sill->periodDays(), 3);
        // The scroll bar's steps are 1/200 m.
        sill->findChild<QScrollBar*>(QStringLiteral("VScroll1"))
            ->setValue(static_cast<int>(kSillMetres * 200.0));
        auto* timer = sill->findChild<QTimer*>(QStringLiteral("Timer1"));
        for (int tick = 0; tick < 3 && timer->isActive(); ++tick) {
            sill->timerTick();
        }
        EXPECT_FLOAT_EQ(sill->sillHeight(), float(kSillMetres));
        return QTest::qWaitForWindowActive(sill);
    }

    QWidget* window() const { return sill; }
    ShownTexts readTexts() const { return readSillTexts(*sill); }

    // A retranslation, the tooltip switch, the colours, and the other style chosen and back.
    std::vector<Cause> causes() {
        std::vector<Cause> all = redrawCauses(
            run, [this] { sill->retranslate(); }, [this] { sill->applyColours(); });
        all.push_back({"the other style and back", [this] {
                           auto* styles = sill->findChild<QComboBox*>(QStringLiteral("Combo2"));
                           const int style = styles->currentIndex();
                           sill->chooseStyle(1 - style);
                           sill->chooseStyle(style);
                       }});
        return all;
    }

    // The report the export puts on the clipboard, as plain text; `whileChoosing` runs while its
    // choice dialog waits.
    QString exportNow(std::function<void()> whileChoosing = {}) {
        return exportedText(
            run, [this] { sill->exportReport(); }, std::move(whileChoosing));
    }

    // A height chosen in the list that waits for its calculation: the entry shown again.
    void waitWithAChoice() {
        auto* heights = sill->findChild<QComboBox*>(QStringLiteral("Combo1"));
        sill->chooseHeightEntry(heights->currentIndex());
        ASSERT_TRUE(sill->scrollPending() ||
                    sill->findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
    }

    // The main window has noted a change the sill window follows, which it has not followed yet.
    bool waitsToFollow() const { return !sill->inputsFollowed(); }

    Program run;
    double calendarDay = 0.0;
    QPointer<SillCalculatorWindow> sill;
};

class SillOutputsAsShownTest : public ::testing::TestWithParam<Change> {};

// The change comes while the window is inactive, minimised or waits with a choice; before the
// window follows, every text it shows, shown again by each of the outputs' causes, is the text it
// showed before the change.
TEST_P(SillOutputsAsShownTest, EveryTextReadsWhatTheWindowShowsUntilItFollows) {
    expectEveryTextAsBefore<SillRun>(GetParam(), [](const ShownTexts& before) {
        ASSERT_EQ(before.at("captions").value(0), QStringLiteral("Brest"));
        ASSERT_FALSE(before.at("lines").isEmpty());
        ASSERT_GT(before.at("balloons").size() - before.at("balloons").count(QString()), 2);
    });
}

// The tests of a change after which the window stays open.
class SillReportAsShownTest : public ::testing::TestWithParam<Change> {};

// The change arrives while the export's choice dialog is open: the report is the report the window
// gave before the change, in the port, zone and unit it shows, its header naming the captions the
// window showed; the window has not followed when it is written.
TEST_P(SillReportAsShownTest, TheReportWrittenWhileAChangeArrivesIsInOneZone) {
    expectEveryExportAsBefore<SillRun>(GetParam(), [](SillRun& sillRun, const QString& before) {
        const QString port = sillRun.sill->findChild<QLabel*>(QStringLiteral("Label9"))->text();
        const QString zone = sillRun.sill->findChild<QLabel*>(QStringLiteral("Label10"))->text();
        ASSERT_EQ(port, QStringLiteral("Brest"));
        ASSERT_TRUE(
            before.startsWith(port + QStringLiteral(", ") + zone.trimmed() + QLatin1Char('\n')))
            << before.toStdString();
        // The day's tides (four a day) and the sill's crossings (three or four a day) are in the
        // report.
        ASSERT_EQ(before.count(QStringLiteral("P.M. : ")) + before.count(QStringLiteral("B.M. : ")),
                  12)
            << before.toStdString();
        ASSERT_GE(before.count(QStringLiteral(" heures ")), 20) << before.toStdString();
    });
}

// The window follows the change while the export's choice dialog is still open (it is activated
// meanwhile): the report is wholly of what it shows then, the report it gives once the dialog is
// gone, never half the old port, zone or unit.
TEST_P(SillReportAsShownTest, TheReportOfAWindowThatFollowsWhileItsDialogIsOpenIsWhole) {
    SillRun sillRun(GetParam());
    ASSERT_TRUE(sillRun.open());
    const QString written = sillRun.exportNow([&sillRun] {
        GetParam().act(sillRun.run);
        sillRun.sill->activate();
        EXPECT_FALSE(sillRun.waitsToFollow());
        const ShownInputs& shown = sillRun.sill->shown();
        const AppState& state = sillRun.run.state;
        EXPECT_EQ(shown.port(), state.activePort.port);
        EXPECT_EQ(shown.zone(), state.activePort.port.displayZone);
        EXPECT_EQ(shown.unit(), state.preferences.heightUnitFactor);
        EXPECT_EQ(shown.method(), state.predictionMethod);
    });
    const QString port = sillRun.sill->findChild<QLabel*>(QStringLiteral("Label9"))->text();
    const QString zone = sillRun.sill->findChild<QLabel*>(QStringLiteral("Label10"))->text();
    EXPECT_TRUE(
        written.startsWith(port + QStringLiteral(", ") + zone.trimmed() + QLatin1Char('\n')))
        << written.toStdString();
    EXPECT_EQ(sillRun.exportNow().split(QLatin1Char('\n')), written.split(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(SillOutputsAsShownTest, SillOutputsAsShownTest,
                         ::testing::ValuesIn(kChanges), changeName);
INSTANTIATE_TEST_SUITE_P(SillReportAsShownTest, SillReportAsShownTest,
                         ::testing::ValuesIn(changesWhere(leavesTheCalculatorsOpen)), changeName);

} // namespace sill_outputs_as_shown
} // namespace
} // namespace zephrune
