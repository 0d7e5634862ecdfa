/*
 * Opens a daily graph window on the M2 test port for 21 June 2026 and attaches the exports to it
 * with a dialog runner that scripts every export choice dialog. The tests click the window's
 * export commands and check what the scripted clipboard received: the text report against the
 * window's list and captions, and the picture's size and background colour in day and night
 * schemes. `choose` and `cancel` are read only when a dialog runs, so they must be set before the
 * click, and `open` must run before `click`, which dereferences `window`.
 */
#include "calculators/daily_graph_exports.h"

#include "calculators/daily_graph_window.h"
#include "calculators/export_options_dialogs.h"
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "platform/clock.h"
#include "platform/scripted_clipboard_service.h"
#include "platform/scripted_help_service.h"
#include "platform/scripted_message_service.h"
#include "support/export_choice.h"
#include "support/test_days.h"
#include "support/test_ports.h"
#include "ui/scripted_services.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace zephrune {
namespace {

using zephrune::testing::kJune21of2026;

// Sunday 21 June 2026 at 0 h: 9,668 days after 2000-01-01 0 h (JD 2451544.5).

// The daily graph of a port with Z0 2 m and M2 1.5 m at Brest's place, with its exports.
class DailyGraphExportsTest : public ::testing::Test {
protected:
    DailyGraphExportsTest() {
        // Data paths sit under the temporary folder, so each test starts from an empty data
        // folder; the day scheme (0.0) is applied before the user's own colours.
        state.paths = DataPaths::under(folder.path());
        state.language = Language::English;
        ApplyColourScheme(state.colours, 0.0f);
        applyUserColours(state.colours, state.preferences);

        testing::useTestPort(state, testing::TestPortKind::M2Only);
    }

    // The period and day are written into the state before the window is built, then a rebuild is
    // asked and the window activated, so its list and captions exist before the exports attach.
    DailyGraphWindow& open(DailyPeriod period) {
        state.preferences.dailyPeriodLength = static_cast<std::int16_t>(period);
        state.dailyGraph.dailyGraphDate = kJune21of2026;
        // The clock stands at 21 June 2026, 12:00 UTC.
        window = std::make_unique<DailyGraphWindow>(state, scripted.services());
        window->askRebuild();
        window->activate();
        // The exports get their own copy of the services whose dialog runner is `answer()`, while
        // the window keeps the plain scripted runner.
        WindowServices exportServices = scripted.services();
        exportServices.runDialog = answer();
        exports = DailyGraphExports::attach(*window, state, exportServices);
        return *window;
    }

    // Answers a choice dialog: runs `choose` on it, then Export, or Escape when `cancel`.
    std::function<int(QDialog&)> answer() {
        // The lambda captures `this`, so changes to `choose` or `cancel` after `open` still apply
        // to the next dialog.
        return [this](QDialog& dialog) {
            auto& choices = static_cast<ExportChoiceDialog&>(dialog);
            // Each dialog's object name is recorded, which lets tests check which dialogs ran and
            // in what order.
            shownDialogs << dialog.objectName();
            if (!cancel) {
                return testing::answerExportChoice(choices, {choose});
            }
            // On cancel `choose` still runs first, so a test can change the dialog and check that
            // the rejection discards it.
            if (choose) {
                choose(choices);
            }
            choices.reject();
            return choices.result();
        };
    }

    void click(const char* command) {
        // `findChild` gives null for an unknown name, and the click would then dereference it.
        window->findChild<QPushButton*>(QString::fromLatin1(command))->click();
    }

    QTemporaryDir folder;
    AppState state;
    ScriptedServices scripted;
    ScriptedMessageService& messages = scripted.messages;
    ScriptedHelpService& help = scripted.help;
    ScriptedClipboardService& clipboard = scripted.clipboard;
    std::unique_ptr<DailyGraphWindow> window;
    DailyGraphExports* exports = nullptr;
    // Left empty, a dialog is confirmed with the choices it opens with.
    std::function<void(ExportChoiceDialog&)> choose;
    bool cancel = false;
    QStringList shownDialogs;
};

TEST_F(DailyGraphExportsTest, TextExportPublishesTheDayOfTheList) {
    open(DailyPeriod::Day);
    EXPECT_TRUE(window->findChild<QPushButton*>(QStringLiteral("Command6"))->isEnabled());
    // With the Day period only the Sun's box is ticked, so the report holds one ephemeris block.
    choose = testing::tickFirstBox; // the Sun
    click("Command6");
    EXPECT_EQ(shownDialogs, QStringList{QStringLiteral("SelectionExportAnnuaire")});
    const ClipboardTexts* texts = clipboard.lastTexts();
    ASSERT_NE(texts, nullptr);
    EXPECT_FALSE(texts->rtf.isEmpty());
    const QStringList lines = texts->plain.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("Testport (U.T.C. + 00 : 00)"));
    EXPECT_EQ(lines[2], QStringLiteral("Sunday June, 21 2026"));
    EXPECT_EQ(lines[3], QStringLiteral("Ephemeris of the Sun"));
    // The window's sunrise caption, padded to 17 characters.
    const QString sunrise = window->findChild<QLabel*>(QStringLiteral("Label15"))->text().trimmed();
    // `startsWith` is used because the caption in the report is followed by padding.
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("Sunrise : ") + sunrise))
        << lines[4].toStdString();
    // Each event line of the window's list, marker apart, is an event line of the report.
    int events = 0;
    for (const QString& line : window->listLines()) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("H.W. ")) ||
            trimmed.startsWith(QLatin1String("L.W. "))) {
            // For a trimmed list line "H.W. x" the report must hold the line " H.W. : x", the
            // marker's first four characters followed by " : ".
            const QString marker = QStringLiteral(" ") + trimmed.left(4) + QStringLiteral(" : ");
            EXPECT_TRUE(lines.contains(marker + trimmed.mid(5).trimmed())) << trimmed.toStdString();
            ++events;
        }
    }
    // An M2-only port has two high and two low waters on this day.
    EXPECT_EQ(events, 4);
    // The ticked Sun box is kept in the preferences after the export.
    EXPECT_TRUE(state.preferences.dailyTextExportOptions[0]);
}

TEST_F(DailyGraphExportsTest, CancelledDialogsExportNothing) {
    open(DailyPeriod::Week);
    // `cancel` is set after `open`, which works because the runner reads it at run time; both
    // exports must then publish nothing.
    cancel = true;
    click("Command6");
    click("Command5");
    EXPECT_EQ(shownDialogs, (QStringList{QStringLiteral("SelectionExportAnnuaire"),
                                         QStringLiteral("SelectionExportGraphique")}));
    EXPECT_TRUE(clipboard.published().empty());
}

TEST_F(DailyGraphExportsTest, PictureSizeFollowsTheBlocksAndTheBackgroundChoice) {
    open(DailyPeriod::Week);
    // With `choose` empty the default choice applies, which gives the light background.
    click("Command5");
    ASSERT_EQ(clipboard.published().size(), 1u);
    const QImage* light = std::get_if<QImage>(&clipboard.published().back());
    ASSERT_NE(light, nullptr);
    // 8,175 + 3,200 by 7,695 + 400 twips at 15 twips a pixel.
    EXPECT_EQ(light->size(), QSize(758, 540));
    // Top-left corner of the graph, in its hour strip: white on the light background.
    EXPECT_EQ(light->pixelColor(3, 30), QColor(Qt::white));

    // Unticking every box removes the blocks beside the graph, leaving 8,175 / 15 = 545 pixels of
    // width.
    choose = [](ExportChoiceDialog& dialog) {
        dialog.normalBackgroundOption()->click();
        for (QCheckBox* box : dialog.boxes()) {
            box->setChecked(false);
        }
    };
    click("Command5");
    const QImage* normal = std::get_if<QImage>(&clipboard.published().back());
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->size(), QSize(545, 540)); // no block: the graph's width
    // On the normal background the corner pixel must match the graph background colour held in the
    // state.
    const Colour background = state.colours[ColourEntry::GraphBackground];
    EXPECT_EQ(normal->pixelColor(3, 30),
              QColor(redOf(background), greenOf(background), blueOf(background)));
}

// What leaves the screen is never in night colours: the picture put on the clipboard while night
// vision is on is the day's, pixel for pixel, on the light background as on the graph's own.
TEST_F(DailyGraphExportsTest, ThePictureIsInDayColoursAtNight) {
    std::vector<QImage> pictures[2];
    // Each scheme rebuilds the colours and reopens the window; the previous window is destroyed at
    // the end of the loop before the next `open`.
    for (const float scheme : {0.0f, 1.0f}) {
        state.preferences.dayNightScheme = scheme;
        ApplyColourScheme(state.colours, scheme);
        applyUserColours(state.colours, state.preferences);
        open(DailyPeriod::Day);
        for (const bool light : {true, false}) {
            choose = [light](ExportChoiceDialog& dialog) {
                (light ? dialog.lightBackgroundOption() : dialog.normalBackgroundOption())->click();
            };
            click("Command5");
            const QImage* picture = std::get_if<QImage>(&clipboard.published().back());
            ASSERT_NE(picture, nullptr);
            // Both pictures are converted to RGB32 so the equality at the end compares pixels and
            // not image formats.
            pictures[scheme == 0.0f ? 0 : 1].push_back(
                picture->convertToFormat(QImage::Format_RGB32));
        }
        window.reset();
    }
    // Only the night count is asserted; the day loop runs the same two clicks, and the loop below
    // walks the day pictures.
    ASSERT_EQ(pictures[1].size(), 2u);
    for (std::size_t i = 0; i < pictures[0].size(); ++i) {
        SCOPED_TRACE(i == 0 ? "light background" : "graph background");
        EXPECT_TRUE(pictures[1][i] == pictures[0][i]);
    }
}

TEST_F(DailyGraphExportsTest, TheWindowGivesWhatItShows) {
    open(DailyPeriod::Week);
    // The exports reach these buttons through the window's accessors, which must return the very
    // widgets named Command5 and Command6.
    EXPECT_EQ(window->graphExportButton(),
              window->findChild<QPushButton*>(QStringLiteral("Command5")));
    EXPECT_EQ(window->textExportButton(),
              window->findChild<QPushButton*>(QStringLiteral("Command6")));

    const auto label = [this](int number) {
        return window->findChild<QLabel*>(QStringLiteral("Label%1").arg(number))->text().trimmed();
    };
    const DailyGraphCaptions captions = window->captions();
    const QStringList shown = {captions.portName, captions.date,        captions.zone,
                               captions.sunrise,  captions.sunset,      captions.moonrise,
                               captions.moonset,  captions.moonTransit, captions.moonAge,
                               captions.moonPhase};
    // Each caption field must equal the trimmed text of its label, in this order.
    EXPECT_EQ(shown, (QStringList{label(1), label(2), label(21), label(15), label(16), label(17),
                                  label(18), label(6), label(4), label(7)}));
    EXPECT_FALSE(captions.portName.isEmpty());

    // On every line of the list, the chosen day's events are those its list lines show under the
    // date line at or above it.
    auto* list = window->findChild<QListWidget*>(QStringLiteral("List1"));
    std::set<int> dateLines;
    for (int row = 0; row < list->count(); ++row) {
        // Selecting a row chooses that row's day, so `chosenDayEvents` must follow the date line
        // at or above it.
        list->setCurrentRow(row);
        const QStringList& lines = window->listLines();
        const int dateLine = dateLineAtOrAbove(lines, list->currentRow());
        QStringList eventLines;
        for (const TideEvent& event : window->chosenDayEvents()) {
            eventLines << dailyTideListLine(event, state.preferences.heightUnitFactor,
                                            state.language)
                              .trimmed();
        }
        EXPECT_EQ(eventLines, shownDayTideLines(lines, dateLine)) << row;
        dateLines.insert(dateLine);
    }
    // Walking every row of a week's list must reach seven distinct date lines.
    EXPECT_EQ(dateLines.size(), 7u); // each day of the week chosen
}

} // namespace
} // namespace zephrune
