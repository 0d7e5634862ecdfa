// A click on a port makes that port active, whatever the user does before its run comes: the whole
// program on the shipped data, a left click on the chart or in the port list (`List1`), then, in
// the same batch of events (the program busy), the chart list (`Combo1`) turned by one wheel notch
// or an arrow key. The clicked port becomes active when the new chart still lists it; when it
// does not, nothing changes. The port shown active is read from the description the window shows.
#include "app/chart_view.h"
#include "support/chart_points.h"
#include "support/program_as_shown.h"
#include "support/qstring_print.h"

#include <QListWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <vector>

namespace zephrune {
namespace {

using testing::chartPixelOf;
using testing::nearestDrawnPort;
using testing::as_shown::Program;
using testing::as_shown::turnWheel;

constexpr int kWaitMs = 30000;

// The chart list's entries: the world chart, and the first regional chart (the North East
// Atlantic from Iceland to Scandinavia, Brittany and the Baltic Sea among its coasts).
constexpr int kWorld = 0;
constexpr int kRegional = 1;

// The name of the port the description shows active: "PORT SELECTIONNE : Brest"; empty when it
// shows none.
QString shownPortName(const MainWindow& window) {
    const QString text =
        window.findChild<QTextEdit*>(QStringLiteral("RichTextBox1"))->toPlainText();
    const QString head = QStringLiteral("PORT SELECTIONNE : ");
    if (!text.startsWith(head)) {
        return {};
    }
    return text.mid(head.size()).section(QLatin1Char('\n'), 0, 0).trimmed();
}

// The name of the active port; empty when none is.
QString activeName(const Program& program) {
    if (!program.state.hasActivePort()) {
        return {};
    }
    return QString::fromStdString(program.state.portList.at(program.state.activePortIndex()).name);
}

// Turns the chart list by one entry, as a user over it while the program is busy.
struct Turn {
    const char* what;
    int from;   // the chart list's entry at the click
    int to;     // the entry the turn chooses
    bool wheel; // a wheel notch, else an arrow key
};
const Turn kTurns[] = {
    {"the wheel up to the world chart", kRegional, kWorld, true},
    {"the key Up to the world chart", kRegional, kWorld, false},
    {"the wheel down to the regional chart", kWorld, kRegional, true},
    {"the key Down to the regional chart", kWorld, kRegional, false},
};

void turn(QComboBox* charts, const Turn& t) {
    if (t.wheel) {
        turnWheel(charts, t.to < t.from ? 1 : -1);
    } else {
        QTest::keyClick(charts, t.to < t.from ? Qt::Key_Up : Qt::Key_Down);
    }
    ASSERT_EQ(charts->currentIndex(), t.to);
}

// A left click on a port of the chart, then the chart list turned before the click's run comes.
// Going to the world chart the clicked port stays listed, and the press's place lies near another
// port there; going to the regional chart, the clicked port (in Japan) is no longer listed.
TEST(ClickChoice, AChartClickMakesThePortUnderThePressActiveWhateverChartComesBeforeItsRun) {
    for (const Turn& t : kTurns) {
        SCOPED_TRACE(t.what);
        Program program(HeightUnit::Metres);
        MainWindow& window = *program.window;
        auto* chart = window.findChild<ChartView*>();
        auto* charts = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
        ASSERT_NE(chart, nullptr);
        ASSERT_NE(charts, nullptr);
        charts->setCurrentIndex(t.from);
        ASSERT_EQ(chart->currentChartIndex(), t.from + 1);
        ASSERT_EQ(shownPortName(window), "Brest");

        // On the regional chart, Le Conquet; on the world chart, Abashiri.
        const char* clicked = t.from == kRegional ? "Le Conquet" : "Abashiri";
        const int index = program.listedPortNamed(clicked);
        ASSERT_GT(index, 0) << clicked;
        ASSERT_TRUE(chart->drawnFlags()[static_cast<std::size_t>(index - 1)]);
        const QPoint press = chartPixelOf(*chart, index - 1);
        ASSERT_EQ(nearestDrawnPort(*chart, press), index - 1);

        const std::size_t told = program.scripted.messages.requests().size();
        QTest::mouseClick(chart, Qt::LeftButton, {}, press);
        ASSERT_TRUE(chart->leftClickPending());
        turn(charts, t);
        // The press's place lies nearest another port on the chart now shown.
        const int there = nearestDrawnPort(*chart, press);
        ASSERT_GE(there, 0);
        ASSERT_NE(chart->ports()[static_cast<std::size_t>(there)].name, QString(clicked));
        ASSERT_NE(chart->ports()[static_cast<std::size_t>(there)].name, QString("Brest"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !chart->leftClickPending(); }, kWaitMs));
        QCoreApplication::processEvents();

        const bool stillListed = program.state.portList.at(index).listed;
        EXPECT_EQ(stillListed, t.to == kWorld);
        const QString expected = stillListed ? QString(clicked) : QStringLiteral("Brest");
        EXPECT_EQ(shownPortName(window), expected);
        EXPECT_EQ(activeName(program), expected);
        EXPECT_EQ(chart->activePort() + 1, program.state.activePortIndex());
        // Nothing told of the click: the activation read its port.
        EXPECT_EQ(program.scripted.messages.requests().size(), told);
    }
}

// A click in the port list, then the chart list turned before the click's run comes: the clicked
// port becomes active when the new chart lists it; when it does not (Abashiri, off the regional
// chart), nothing changes.
TEST(ClickChoice, APortListClickMakesItsPortActiveOnlyWhileTheChartTurnedMeanwhileListsIt) {
    for (const Turn& t : kTurns) {
        SCOPED_TRACE(t.what);
        Program program(HeightUnit::Metres);
        MainWindow& window = *program.window;
        auto* charts = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
        auto* list = window.findChild<QListWidget*>(QStringLiteral("List1"));
        ASSERT_NE(list, nullptr);
        charts->setCurrentIndex(t.from);
        const char* clicked = t.from == kRegional ? "Le Conquet" : "Abashiri";
        const QList<QListWidgetItem*> found = list->findItems(clicked, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->scrollToItem(found.front());
        const std::size_t told = program.scripted.messages.requests().size();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found.front()).center());
        ASSERT_TRUE(program.installed->portLists->activationPending());
        turn(charts, t);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !program.installed->portLists->activationPending(); }, kWaitMs));
        QCoreApplication::processEvents();

        const QString expected = t.to == kWorld ? QString(clicked) : QStringLiteral("Brest");
        EXPECT_EQ(shownPortName(window), expected);
        EXPECT_EQ(activeName(program), expected);
        // Nothing told of the click: the activation read its port.
        EXPECT_EQ(program.scripted.messages.requests().size(), told);
    }
}

// A right click on the chart, then the chart list turned before its run comes: the control
// window would centre or zoom the chart now shown about a position the press was never on; it
// does not open. Without a turn it opens once.
TEST(ClickChoice, AChartRightClickOpensNothingOnceAnotherChartIsShown) {
    std::vector<const Turn*> cases{nullptr}; // first without a turn
    for (const Turn& t : kTurns) {
        cases.push_back(&t);
    }
    for (const Turn* t : cases) {
        SCOPED_TRACE(t != nullptr ? t->what : "no turn");
        Program program(HeightUnit::Metres);
        MainWindow& window = *program.window;
        auto* chart = window.findChild<ChartView*>();
        auto* charts = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
        const int from = t != nullptr ? t->from : kRegional;
        charts->setCurrentIndex(from);
        int controlWindows = 0;
        const DialogRunner goOn = program.scripted.runDialog;
        program.scripted.runDialog = [&](QDialog& dialog) {
            controlWindows += qobject_cast<ChartControlWindow*>(&dialog) != nullptr ? 1 : 0;
            return goOn(dialog);
        };
        QTest::mouseClick(chart, Qt::RightButton, {}, chart->rect().center());
        ASSERT_TRUE(chart->rightClickPending());
        if (t != nullptr) {
            turn(charts, *t);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !chart->rightClickPending(); }, kWaitMs));
        QCoreApplication::processEvents();
        EXPECT_EQ(controlWindows, t != nullptr ? 0 : 1);
        EXPECT_EQ(chart->currentChartIndex(), (t != nullptr ? t->to : from) + 1);
    }
}

} // namespace
} // namespace zephrune
