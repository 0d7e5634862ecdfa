/*
 * Exercises the colour palette dialog on a real temporary data folder, driving its ten colour
 * boxes through a ScriptedColourChooser that serves queued colours or cancels in order. Box i
 * shows ColoursWindow::kEntries[i] of the colour table. Boxes 0 to 7 match the stored port
 * colours, box 8 the map background and box 9 the shoreline. Command1 applies and Command3
 * restores defaults; Command2 and Escape reject. The tests check that the table and the
 * preferences file change only through those two accepting buttons.
 */
#include "app/colour_window.h"

#include "data/app_state.h"
#include "data/preferences.h"
#include "platform/colour_chooser.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zephrune {
namespace {

class ColoursWindowTest : public ::testing::Test {
protected:
    // Order matters: the day scheme is applied with factor 0.0, then the user's stored colours
    // overwrite their entries, and the result is copied into firstStart so any later write to the
    // table shows.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        state.paths = DataPaths::under(dir.path());
        state.language = Language::English;
        auto prefs = WriteDefaultPreferences(state.paths);
        ASSERT_TRUE(prefs.ok());
        state.preferences = *prefs;
        ApplyColourScheme(state.colours, 0.0f);
        applyUserColours(state.colours, state.preferences);
        firstStart = state.colours;
    }
    // Returns the raw bytes, or an empty array when the file cannot be opened, so a test can
    // compare the file byte for byte before and after.
    QByteArray preferencesFile() const {
        QFile f(preferencesPath(state.paths));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Reads back what is on disk; the result is dereferenced unchecked, relying on SetUp having
    // written a loadable file.
    PreferencesState stored() const { return *LoadPreferences(state.paths); }

    QTemporaryDir dir;
    AppState state;
    ColourTable firstStart;
    // Records in starts() the colour each request started from.
    ScriptedColourChooser chooser;
};

// In the night scheme the boxes still show the colours the user chose, not their night versions,
// and applying them unchanged stores the same colours.
TEST_F(ColoursWindowTest, NightSchemeShowsAndKeepsTheChosenColours) {
    // Factor 1.0 selects the night scheme; the table is rebuilt from it while the preferences keep
    // the user's colours.
    state.preferences.dayNightScheme = 1.0f;
    ASSERT_TRUE(recolourForScheme(state));
    const PreferencesState chosen = state.preferences;
    // Guards the premise: were the night entry equal to the chosen colour, the box checks below
    // could not tell the two apart.
    ASSERT_NE(state.colours[ColourEntry::BuiltInMainPort], chosen.portColours[0]);
    // The third argument false is the locked mode, in which the fourth database's rows are hidden.
    ColoursWindow window(state, chooser, false);
    window.show();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(window.box(i)->colour(), chosen.portColours[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(window.box(8)->colour(), chosen.mapBackgroundColour);
    EXPECT_EQ(window.box(9)->colour(), chosen.shorelineColour);
    // Applying with no change must store the chosen colours again and leave the table in its night
    // form.
    window.findChild<QPushButton*>("Command1")->click();
    EXPECT_EQ(stored().portColours, chosen.portColours);
    EXPECT_EQ(stored().mapBackgroundColour, chosen.mapBackgroundColour);
    EXPECT_EQ(stored().shorelineColour, chosen.shorelineColour);
    EXPECT_EQ(state.colours[ColourEntry::ChartFill], kNightChartFill);
}

TEST_F(ColoursWindowTest, BoxesStartFromTheTableAndApplySavesThem) {
    ColoursWindow window(state, chooser, false);
    window.show();
    // The leading space is part of the expected title.
    EXPECT_EQ(window.windowTitle(), " Color Palette");
    EXPECT_EQ(window.findChild<QLabel*>("Label5")->text(), "Main stations owner's data base");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(window.box(i)->colour(), state.colours[ColoursWindow::kEntries[i]]) << i;
    }
    // Fourth database hidden outside the unlocked mode.
    EXPECT_TRUE(window.box(6)->isHidden());
    EXPECT_TRUE(window.findChild<QLabel*>("Label12")->isHidden());

    chooser.queue(QColor(1, 2, 3));       // main ports of the built-in database: a click
    chooser.queueCancel();                // background: cancelled, unchanged
    chooser.queue(QColor(250, 240, 230)); // shoreline: Enter on the focused box
    // These events do not open the chooser; the three requests are served later from the event
    // loop, in the order the boxes were activated, hence the wait below.
    QTest::mouseClick(window.box(0), Qt::LeftButton);
    QTest::mouseClick(window.box(8), Qt::LeftButton);
    window.box(9)->setFocus();
    QTest::keyClick(window.box(9), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser.starts().size() == 3u; }, 5000));
    ASSERT_EQ(chooser.starts().size(), 3u);
    // Index 1 is the cancelled background request, so box 8 keeps that start colour, as the next
    // checks show.
    EXPECT_EQ(chooser.starts()[1], QColor(192, 192, 192)); // started on the box's colour
    EXPECT_EQ(window.box(0)->colour(), rgb(1, 2, 3));
    EXPECT_EQ(window.box(8)->colour(), rgb(192, 192, 192));
    EXPECT_EQ(state.colours[ColourEntry::BuiltInMainPort],
              firstStart[ColourEntry::BuiltInMainPort]); // nothing written before Apply

    window.findChild<QPushButton*>("Command1")->click();
    // Apply closes with Accepted; only then does the table take the boxes' colours.
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(state.colours[ColourEntry::BuiltInMainPort], rgb(1, 2, 3));
    EXPECT_EQ(state.colours[ColourEntry::Coastline], rgb(250, 240, 230));
    EXPECT_EQ(state.colours[ColourEntry::FourthMainPort],
              firstStart[ColourEntry::FourthMainPort]); // hidden rows keep their colours
    // Reading the file back shows that Apply also saved, with box 8's unchanged 192,192,192 as the
    // background.
    const PreferencesState saved = stored();
    EXPECT_EQ(saved.portColours[0], rgb(1, 2, 3));
    EXPECT_EQ(saved.portColours[6], firstStart[ColourEntry::FourthMainPort]);
    EXPECT_EQ(saved.shorelineColour, rgb(250, 240, 230));
    EXPECT_EQ(saved.mapBackgroundColour, rgb(192, 192, 192));
}

// Each category label names its kind and its database, the fourth database's included (shown in
// the unlocked mode), in both languages.
TEST_F(ColoursWindowTest, CategoryLabelsNameTheirDatabase) {
    struct Case {
        Language language;
        const char* label;
        const char* text;
    };
    // Label12 is hidden in locked mode, and the French text has accented letters, hence the
    // unlocked windows and fromUtf8 below.
    const Case cases[] = {
        {Language::English, "Label11", "Main stations Oremill"},
        {Language::English, "Label12", "Subordinate stations Oremill"},
        {Language::English, "Label3", "Main stations Wxtide32"},
        {Language::French, "Label11", "Ports principaux Oremill"},
        {Language::French, "Label12", "Ports rattachés Oremill"},
        {Language::French, "Label1", "Ports principaux Zephrune"},
    };
    for (const Case& c : cases) {
        state.language = c.language;
        // A new window for each case, so each one reads the language just set.
        ColoursWindow window(state, chooser, true);
        const QLabel* label = window.findChild<QLabel*>(c.label);
        ASSERT_NE(label, nullptr) << c.label;
        EXPECT_FALSE(label->isHidden()) << c.label;
        EXPECT_EQ(label->text(), QString::fromUtf8(c.text)) << c.label;
    }
}

// The colour chooser is modal: a click or Enter on a box opens it from the event loop once the
// box's handler has returned, never inside it; a second click while one waits asks nothing more;
// a window closed before the loop turns asks nothing.
TEST_F(ColoursWindowTest, TheChooserOpensAfterTheBoxsHandlerReturned) {
    ColoursWindow window(state, chooser, false);
    window.show();
    chooser.queue(QColor(1, 2, 3));
    chooser.queue(QColor(4, 5, 6));
    // Two clicks before the loop turns: only one request may follow, so only the first queued
    // colour is used here.
    QTest::mouseClick(window.box(0), Qt::LeftButton);
    QTest::mouseClick(window.box(0), Qt::LeftButton);
    // Still empty right after the clicks, because the chooser opens later, from the event loop.
    EXPECT_TRUE(chooser.starts().empty());
    EXPECT_TRUE(window.box(0)->choicePending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.box(0)->choicePending(); }, 5000));
    ASSERT_EQ(chooser.starts().size(), 1u);
    EXPECT_EQ(window.box(0)->colour(), rgb(1, 2, 3));

    window.box(9)->setFocus();
    // Enter on the focused box is deferred in the same way, then served with the second queued
    // colour.
    QTest::keyClick(window.box(9), Qt::Key_Return);
    EXPECT_EQ(chooser.starts().size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.box(9)->choicePending(); }, 5000));
    ASSERT_EQ(chooser.starts().size(), 2u);
    EXPECT_EQ(window.box(9)->colour(), rgb(4, 5, 6));
    EXPECT_EQ(chooser.unexpected(), 0);

    // Allocated on the heap so it can be destroyed while its deferred request is still pending;
    // processing events afterwards must not reach the chooser.
    auto closed = std::make_unique<ColoursWindow>(state, chooser, false);
    closed->show();
    QTest::mouseClick(closed->box(1), Qt::LeftButton);
    closed.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(chooser.starts().size(), 2u);
}

TEST_F(ColoursWindowTest, EscapeAndBackChangeNothing) {
    // Both ways of closing must leave these bytes unchanged.
    const QByteArray before = preferencesFile();
    // true closes with Escape on a box, false with Command2; both must reject and hide the window.
    for (bool escape : {true, false}) {
        ColoursWindow window(state, chooser, true);
        window.show();
        EXPECT_FALSE(window.box(7)->isHidden());
        chooser.queue(QColor(9, 9, 9));
        QTest::mouseClick(window.box(3), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.box(3)->choicePending(); }, 5000));
        // The box already shows the new colour, so the checks below prove that rejecting discards
        // it.
        EXPECT_EQ(window.box(3)->colour(), rgb(9, 9, 9));
        if (escape) {
            window.box(3)->setFocus();
            QTest::keyClick(window.box(3), Qt::Key_Escape);
        } else {
            window.findChild<QPushButton*>("Command2")->click();
        }
        EXPECT_EQ(window.result(), QDialog::Rejected);
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_EQ(state.colours, firstStart);
    EXPECT_EQ(preferencesFile(), before);
}

TEST_F(ColoursWindowTest, DefaultsApplyAndSaveAtOnce) {
    // Distinct colours of 7,7,7 and 8,8,8 in both the preferences and the table let the defaults
    // be told apart from them.
    state.preferences.portColours.fill(rgb(7, 7, 7));
    state.preferences.mapBackgroundColour = rgb(8, 8, 8);
    applyUserColours(state.colours, state.preferences);
    ColoursWindow window(state, chooser, false);
    window.show();
    // Command3 restores the defaults and saves them at once, closing with Accepted without Apply.
    window.findChild<QPushButton*>("Command3")->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.box(0)->colour(), rgb(7, 7, 7)); // the boxes are not shown with them
    // Defaults in box order: eight port colours, then background and shoreline; index 8,
    // 192,192,192, is the background that the default preferences already held in the earlier
    // test.
    const Colour expected[] = {
        rgb(255, 0, 0),   rgb(255, 0, 255), rgb(255, 128, 0), rgb(255, 255, 0),   rgb(0, 255, 0),
        rgb(0, 200, 200), rgb(0, 206, 0),   rgb(92, 239, 88), rgb(192, 192, 192), rgb(0, 0, 64)};
    const PreferencesState saved = stored();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(state.colours[ColoursWindow::kEntries[i]], expected[i]) << i;
    }
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(saved.portColours[i], expected[i]) << i;
    }
    EXPECT_EQ(saved.mapBackgroundColour, expected[8]);
    EXPECT_EQ(saved.shorelineColour, expected[9]);
    EXPECT_EQ(state.colours[ColourEntry::WindowBackground],
              firstStart[ColourEntry::WindowBackground]); // the scheme's entries are not touched
}

} // namespace
} // namespace zephrune
