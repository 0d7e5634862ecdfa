// The sill calculator's graph: a day's crossings, its balloon and tooltip, and the progress panel
// over it while a long export is written.
#include "calculators/calendar_picker.h"
#include "calculators/export_options_dialogs.h"
#include "calculators/sill_window_fixture.h"
#include "support/calendar_answer.h"
#include "support/export_choice.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QObject>
#include <QPushButton>
#include <QResizeEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <vector>

namespace zephrune {
namespace {

TEST_F(SillWindowTest, TheGraphShowsADaysCrossingsAndSelectsItsLine) {
    SillCalculatorWindow& w = open(testing::midnightOfDate(2026, 6, 21));
    chosenDate = testing::midnightOfDate(2026, 6, 27);
    w.chooseEnd();
    auto* combo = w.findChild<QComboBox*>(QStringLiteral("Combo1"));
    combo->setCurrentIndex(combo->findText(QStringLiteral("  2.00  m")));
    w.timerTick();
    ASSERT_NE(w.drawing(), nullptr);
    // The middle of the third band, halfway up.
    const QPointF third((2.5 / 7.0) * SillGraphDrawing::kGraphWidth, SillGraphDrawing::kHeight / 2);
    w.pointAt(third);
    EXPECT_TRUE(w.balloonText().startsWith(QStringLiteral("  TUESDAY JUNE, 23 2026")));
    EXPECT_TRUE(w.balloonText().contains(QStringLiteral("Sill covered at : ")));
    w.clickAt(third);
    auto* list = w.findChild<QListWidget*>(QStringLiteral("List1"));
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("TUESDAY JUNE, 23 2026"));
    // Over the scale strip the balloon hides.
    w.pointAt(QPointF(SillGraphDrawing::kGraphWidth + 100, 2000));
    EXPECT_TRUE(w.balloonText().isEmpty());
}

// The graph's tooltip would cover the first line of the day's balloon: over the days only the
// balloon shows; over the scale, where the balloon hides, the tooltip does.
TEST_F(SillWindowTest, TheGraphsTooltipNeverCoversTheBalloon) {
    SillCalculatorWindow& w = open(testing::midnightOfDate(2026, 6, 21));
    auto* graph = w.findChild<QWidget*>(QStringLiteral("Picture1"));
    ASSERT_NE(graph, nullptr);
    ASSERT_FALSE(graph->toolTip().isEmpty());
    const auto pixelsOf = [graph](QPointF twips) {
        return QPoint(static_cast<int>(twips.x() / SillGraphDrawing::kWidth * graph->width()),
                      static_cast<int>(twips.y() / SillGraphDrawing::kHeight * graph->height()));
    };
    struct Case {
        const char* where;
        QPointF twips;
        bool balloon;
    };
    const Case cases[] = {
        {"over the day", QPointF(SillGraphDrawing::kGraphWidth / 2, 2000), true},
        {"over the scale", QPointF(SillGraphDrawing::kGraphWidth + 100, 2000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        QToolTip::hideText();
        w.pointAt(c.twips);
        ASSERT_EQ(!w.balloonText().isEmpty(), c.balloon);
        const QPoint local = pixelsOf(c.twips);
        QHelpEvent help(QEvent::ToolTip, local, graph->mapToGlobal(local));
        QApplication::sendEvent(graph, &help);
        EXPECT_EQ(QToolTip::isVisible(), !c.balloon);
    }
    // A tooltip shown over the scale goes when the balloon comes (after the tooltip's own fading).
    ASSERT_TRUE(QToolTip::isVisible());
    w.pointAt(cases[0].twips);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
}

// Records what a widget went through: shown, hidden and each width it took while shown.
class WidgetRecorder : public QObject {
public:
    explicit WidgetRecorder(QWidget* widget) : m_widget(widget) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_widget) {
            if (event->type() == QEvent::Show) {
                events << QStringLiteral("shown");
            } else if (event->type() == QEvent::Hide) {
                events << QStringLiteral("hidden");
            } else if (event->type() == QEvent::Resize) {
                widths.push_back(static_cast<QResizeEvent*>(event)->size().width());
            }
        }
        return false;
    }
    QStringList events;
    std::vector<int> widths;

private:
    QWidget* m_widget;
};

// A report of 8 days or more shows the progress panel over the graph while it is written: the
// writing bar grows day by day to the whole track, the formatting caption and bar come next, and
// the panel goes when the report is on the clipboard. A week is written without it.
TEST_F(SillWindowTest, ALongExportShowsItsProgressPanel) {
    scripted.runDialog = [this](QDialog& dialog) {
        if (auto* calendar = qobject_cast<CalendarPicker*>(&dialog)) {
            return testing::confirmCalendarOn(*calendar, chosenDate);
        }
        if (auto* choice = qobject_cast<ExportChoiceDialog*>(&dialog)) {
            return testing::answerExportChoice(*choice);
        }
        return int(QDialog::Rejected);
    };
    struct Case {
        int days;
        bool panel;
    };
    for (const Case c : {Case{8, true}, Case{7, false}, Case{31, true}}) {
        SCOPED_TRACE(c.days);
        SillCalculatorWindow& w = open(testing::midnightOfDate(2026, 1, 28));
        chosenDate = testing::midnightOfDate(2026, 1, 28) + (c.days - 1);
        w.chooseEnd();
        ASSERT_EQ(w.periodDays(), c.days);
        auto* panel = w.findChild<QWidget*>(QStringLiteral("Picture4"));
        auto* shadow = w.findChild<QWidget*>(QStringLiteral("Picture6"));
        auto* track = w.findChild<QWidget*>(QStringLiteral("Picture8"));
        auto* formatting = w.findChild<QWidget*>(QStringLiteral("Picture10"));
        ASSERT_TRUE(panel && shadow && track && formatting);
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label5"))->text(),
                  QStringLiteral("Writing text :"));
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label8"))->text(),
                  QStringLiteral("Please wait while the text file is created"));
        WidgetRecorder panelSeen(panel);
        WidgetRecorder barSeen(w.findChild<QWidget*>(QStringLiteral("Picture9")));
        WidgetRecorder formattingSeen(formatting);
        scripted.clipboard.clear();
        w.exportReport();
        ASSERT_NE(scripted.clipboard.lastTexts(), nullptr);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_FALSE(shadow->isVisible());
        if (!c.panel) {
            EXPECT_TRUE(panelSeen.events.isEmpty());
            continue;
        }
        EXPECT_EQ(panelSeen.events,
                  (QStringList{QStringLiteral("shown"), QStringLiteral("hidden")}));
        EXPECT_EQ(formattingSeen.events.first(), QStringLiteral("shown"));
        // One width a day, growing to the whole track.
        ASSERT_EQ(barSeen.widths.size(), static_cast<std::size_t>(c.days));
        EXPECT_TRUE(std::is_sorted(barSeen.widths.begin(), barSeen.widths.end()));
        EXPECT_EQ(barSeen.widths.back(), track->width());
        EXPECT_NEAR(barSeen.widths.front(), track->width() / c.days, 1);
        // The inputs come back, the focus where it was.
        EXPECT_TRUE(w.findChild<QWidget*>(QStringLiteral("Command3"))->isEnabled());
    }
}

} // namespace
} // namespace zephrune
