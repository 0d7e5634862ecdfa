// Every output of the water-height window reads the table on show. The window follows a change of
// the main window (the height unit, the active port, the display zone and its modes, the
// computer's zone crossing summer time, the prediction method, night vision) at its next
// calculation; until then its title, its start, its list, the readout of the graph under the
// pointer, the date a press shows, the line a release selects and its export speak of the port,
// zone, unit and method of the table on show, whatever brings them about: a window-state change, a
// retranslation, a tooltip or colour switch, the pointer on the graph, or the change arriving
// while the export's choice dialog is open. The expected texts are the texts the window showed
// before the change.
#include "calculators/height_table_window.h"
#include "support/outputs_as_shown.h"
#include "support/program_as_shown.h"
#include "support/qstring_print.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zephrune {
namespace {
namespace height_table_outputs_as_shown {

using namespace testing::as_shown;

// Every text of the window that is not a control: the title, the start, the list, and over seven
// points of the graph the date a press shows, the readout a drag shows and the line a release
// selects.
ShownTexts readHeightTexts(HeightTableWindow& heights) {
    ShownTexts texts;
    for (const char* name : {"Label23", "Label2"}) {
        texts["captions"] << heights.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    texts["lines"] = heights.listLines();
    auto* list = heights.findChild<QListWidget*>(QStringLiteral("List2"));
    const QWidget* picture = heights.findChild<QWidget*>(QStringLiteral("Picture1"));
    const auto balloon = [&heights] {
        return heights.balloonShown() ? heights.balloonText() : QString();
    };
    for (int eighth = 0; eighth < 7; ++eighth) {
        const QPoint at(picture->width() * (2 * eighth + 1) / 16, picture->height() / 2);
        heights.pressGraph(at);
        texts["pressed"] << balloon();
        heights.dragGraph(at, true);
        texts["readouts"] << balloon();
        heights.releaseGraph();
        texts["released"] << currentLine(*list);
    }
    return texts;
}

// The program on Brest, its dialogs answered: the export's choice dialog asks for the day's
// tides (exportNow); any other dialog is cancelled.
struct HeightsRun {
    explicit HeightsRun(const Change& change) : run(change) {
        run.scripted.runDialog = [](QDialog& dialog) {
            dialog.reject();
            return dialog.result();
        };
    }

    // The window open on Brest over 30 hours from now, active, its table calculated.
    bool open() {
        run.state.preferences.heightTableHours = 30;
        return openWaterHeights(run, heights);
    }

    QWidget* window() const { return heights; }
    ShownTexts readTexts() const { return readHeightTexts(*heights); }

    // A retranslation, the tooltip switch and the colours.
    std::vector<Cause> causes() {
        return redrawCauses(
            run, [this] { heights->retranslate(); }, [this] { heights->applyColours(); });
    }

    // The table the export puts on the clipboard, as plain text; `whileChoosing` runs while its
    // choice dialog waits.
    QString exportNow(std::function<void()> whileChoosing = {}) {
        return exportedText(
            run, [this] { heights->exportTable(); }, std::move(whileChoosing));
    }

    // A duration moved on its bar that waits for its calculation: the duration shown again.
    void waitWithAChoice() {
        heights->setDuration(run.state.preferences.heightTableHours);
        ASSERT_TRUE(heights->changePending());
    }

    // The main window has noted a change the window follows, which it has not followed yet.
    bool waitsToFollow() const { return heights->calculationWaiting(); }

    Program run;
    QPointer<HeightTableWindow> heights;
};

// The tests of a change that leaves the language as it is (the window follows a language at
// once: TheLanguageRewritesTheTableOnShow).
class HeightTableOutputsAsShownTest : public ::testing::TestWithParam<Change> {};

// The change comes while the window is inactive, minimised or waits with a choice; before the
// window follows, every text it shows, shown again by each of the outputs' causes, is the text it
// showed before the change.
TEST_P(HeightTableOutputsAsShownTest, EveryTextReadsTheTableOnShowUntilItFollows) {
    expectEveryTextAsBefore<HeightsRun>(GetParam(), [](const ShownTexts& before) {
        ASSERT_TRUE(before.at("captions").value(0).startsWith(QStringLiteral("Brest")));
        ASSERT_FALSE(before.at("lines").isEmpty());
        ASSERT_GT(before.at("readouts").size() - before.at("readouts").count(QString()), 3);
    });
}

// The tests of a change that leaves the language as it is and the window open.
class HeightTableExportAsShownTest : public ::testing::TestWithParam<Change> {};

// The change arrives while the export's choice dialog is open: the export is the export the window
// gave before the change, of the table on show; the window has not followed when it is written.
TEST_P(HeightTableExportAsShownTest, TheExportWrittenWhileAChangeArrivesIsOfTheTableOnShow) {
    expectEveryExportAsBefore<HeightsRun>(GetParam(), [](HeightsRun&, const QString& before) {
        ASSERT_TRUE(before.startsWith(QStringLiteral("Brest"))) << before.toStdString();
    });
}

// The heights and times a text shows, without its words: "15 heures 00  :    2,09 mètres" and
// "15 : 00  :    2,09 meters" both give "15 00 2,09".
QString numbersOf(const QString& text) {
    static const QRegularExpression kNumber(QStringLiteral(R"(\d+(?:,\d+)?)"));
    QStringList numbers;
    for (auto found = kNumber.globalMatch(text); found.hasNext();) {
        numbers << found.next().captured();
    }
    return numbers.join(QLatin1Char(' '));
}

// The language switched while the window is open, in each of its states: the window stays, and
// writes the table on show again in the new language, every time and height as it was, for the
// port it showed.
TEST(HeightTableOutputsAfterALanguage, TheLanguageRewritesTheTableOnShow) {
    const Change* language = changeNamed("Language");
    ASSERT_NE(language, nullptr);
    ASSERT_TRUE(language->switchesLanguage);
    inEachState<HeightsRun>(*language, [&](HeightsRun& run, WindowState state) {
        if (state == WindowState::ChoiceWaiting) {
            ASSERT_NO_FATAL_FAILURE(run.waitWithAChoice());
        }
        const ShownTexts before = run.readTexts();
        const QPointer<QWidget> window = run.window();
        if (state == WindowState::MinimisedAndRestored) {
            window->showMinimized();
        }
        language->act(run.run);
        ASSERT_NE(window, nullptr);
        ASSERT_FALSE(window->isHidden());
        if (state == WindowState::MinimisedAndRestored) {
            window->showNormal();
        }
        const ShownTexts after = run.readTexts();
        ASSERT_EQ(after.at("lines").size(), before.at("lines").size());
        for (qsizetype line = 0; line < before.at("lines").size(); ++line) {
            EXPECT_EQ(numbersOf(after.at("lines")[line]), numbersOf(before.at("lines")[line]));
        }
        EXPECT_TRUE(after.at("lines").join(QString()).contains(QStringLiteral("meters")));
        EXPECT_TRUE(after.at("captions").value(0).startsWith(QStringLiteral("Brest")));
        EXPECT_EQ(numbersOf(after.at("captions").value(0)),
                  numbersOf(before.at("captions").value(0)));
    });
}

INSTANTIATE_TEST_SUITE_P(HeightTableOutputsAsShownTest, HeightTableOutputsAsShownTest,
                         ::testing::ValuesIn(changesWhere(keepsTheLanguage)), changeName);
INSTANTIATE_TEST_SUITE_P(HeightTableExportAsShownTest, HeightTableExportAsShownTest,
                         ::testing::ValuesIn(changesWhere([](const Change& change) {
                             return keepsTheLanguage(change) && leavesTheCalculatorsOpen(change);
                         })),
                         changeName);

} // namespace height_table_outputs_as_shown
} // namespace
} // namespace zephrune
