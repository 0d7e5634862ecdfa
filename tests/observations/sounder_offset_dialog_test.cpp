#include "observations/sounder_offset_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/preferences.h"
#include "engine/height_unit.h"
#include "platform/depth_source.h"
#include "platform/help_topics.h"
#include "support/qstring_print.h"
#include "ui/scripted_services.h"

namespace zephrune {
namespace {

class SounderOffsetDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        state.paths = DataPaths::under(folder.path());
        state.language = Language::French;
        ApplyColourScheme(state.colours, 0.0F);
    }
    std::unique_ptr<SounderOffsetDialog>
    open(SounderOffsetKind kind = SounderOffsetKind::EchoSounder) {
        auto dialog = std::make_unique<SounderOffsetDialog>(kind, state, scripted.services(),
                                                            sounder, nullptr);
        dialog->readAtOpening();
        return dialog;
    }
    static QString text(const SounderOffsetDialog& dialog, int label) {
        return dialog.findChild<QLabel*>(QStringLiteral("Label%1").arg(label))->text();
    }
    static QScrollBar* scroll(const SounderOffsetDialog& dialog) {
        return dialog.findChild<QScrollBar*>(QStringLiteral("HScroll1"));
    }
    static QPushButton* command(const SounderOffsetDialog& dialog, int n) {
        return dialog.findChild<QPushButton*>(QStringLiteral("Command%1").arg(n));
    }

    QTemporaryDir folder;
    AppState state;
    ScriptedServices scripted;
    ScriptedDepthSource sounder;
};

// Depth 3.75 m below the transducer with a DPT offset of +0.50: true depth 4.25, recommended
// + 0.50; the bar at 4.40 recommends + 0.65, which the save stores and the next opening shows.
TEST_F(SounderOffsetDialogTest, AReadingRecommendsTheOffset) {
    sounder.queue(3.75F, 0.50F);
    auto dialog = open();
    EXPECT_EQ(text(*dialog, 2), QStringLiteral("3,75 m"));
    EXPECT_EQ(text(*dialog, 5), QStringLiteral("+ 0,50 m"));
    EXPECT_EQ(text(*dialog, 11), QStringLiteral("--"));
    EXPECT_EQ(text(*dialog, 8), QStringLiteral("4,25 m"));
    EXPECT_EQ(scroll(*dialog)->value(), 425);
    EXPECT_EQ(scroll(*dialog)->maximum(), 12600);
    EXPECT_EQ(text(*dialog, 14), QStringLiteral("+ 0,50 m"));
    EXPECT_TRUE(command(*dialog, 2)->isEnabled());
    scroll(*dialog)->setValue(440);
    EXPECT_EQ(text(*dialog, 8), QStringLiteral("4,40 m"));
    EXPECT_EQ(text(*dialog, 14), QStringLiteral("+ 0,65 m"));
    command(*dialog, 2)->click();
    EXPECT_TRUE(dialog->saved());
    EXPECT_NEAR(state.preferences.echoSounderOffset, 0.65F, 1e-6);
    EXPECT_EQ(state.preferences.tideGaugeSounderOffset, kOffsetNotSet);
    // In the file at once.
    EXPECT_NEAR(LoadPreferences(state.paths)->echoSounderOffset, 0.65F, 1e-6);

    auto again = open();
    EXPECT_EQ(text(*again, 11), QStringLiteral("+ 0,65 m"));
    // Below the depth: a negative offset.
    sounder.queue(3.75F);
    again = open();
    scroll(*again)->setValue(355);
    EXPECT_EQ(text(*again, 14), QStringLiteral("- 0,20 m"));
}

// The offset saved after a reading, the true depth left as the sounder measured it (3.60 m below
// the transducer, DPT offset +0.40: 4.00 m), in each unit of a round trip metres, feet, fathoms and
// back, for both dialogs: the same offset to the bit, 0.40 m, so that every observation records a
// true depth of 4.00 m. Opening and cancelling changes nothing.
TEST_F(SounderOffsetDialogTest, TheOffsetSavedIsTheSameInEveryUnit) {
    const auto bitsOf = [](float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    };
    const float measured = static_cast<float>(4.0 - double(3.6F)); // the reading's own offset
    for (const SounderOffsetKind kind :
         {SounderOffsetKind::EchoSounder, SounderOffsetKind::TideGauge}) {
        for (const float unit : {1.0F, 0.3048F, 1.8288F, 1.0F}) {
            SCOPED_TRACE(unit);
            state.preferences.heightUnitFactor = unit;
            sounder.queue(3.6F, 0.4F);
            auto dialog = open(kind);
            command(*dialog, 2)->click();
            ASSERT_TRUE(dialog->saved());
            const float stored = kind == SounderOffsetKind::EchoSounder
                                     ? state.preferences.echoSounderOffset
                                     : state.preferences.tideGaugeSounderOffset;
            EXPECT_EQ(bitsOf(stored), bitsOf(measured));
            EXPECT_EQ(3.6F + stored, 4.0F);
            // Opened again and cancelled: nothing changes.
            sounder.queue(3.6F, 0.4F);
            auto again = open(kind);
            command(*again, 3)->click();
            EXPECT_FALSE(again->saved());
            const Outcome<PreferencesState> saved = LoadPreferences(state.paths);
            ASSERT_TRUE(saved.ok());
            EXPECT_EQ(bitsOf(kind == SounderOffsetKind::EchoSounder
                                 ? saved->echoSounderOffset
                                 : saved->tideGaugeSounderOffset),
                      bitsOf(measured));
        }
    }
}

// The offset recommended is the true depth set on the bar less the depth below the transducer:
// 4.25 - 3.75 = + 0.50 m at the opening (DPT offset +0.50), 4.40 - 3.75 = + 0.65 m, 3.55 - 3.75 =
// - 0.20 m; 3.70 less a reading of 3.7, held as a float a little above 3.7, is a tiny negative
// offset that shows "- 0,00".
TEST_F(SounderOffsetDialogTest, TheRecommendedOffsetIsTheTrueDepthSetLessTheReading) {
    struct Case {
        float depth;
        float dptOffset;
        int bar; // hundredths of a metre; 0 leaves the bar where the reading put it
        Language language;
        const char* recommended;
    };
    const Case cases[] = {
        {3.75F, 0.50F, 0, Language::French, "+ 0,50 m"},
        {3.75F, 0.0F, 440, Language::French, "+ 0,65 m"},
        {3.75F, 0.0F, 355, Language::English, "- 0.20 m"},
        {3.7F, 0.0F, 370, Language::French, "- 0,00 m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recommended);
        state.language = c.language;
        sounder.queue(c.depth, c.dptOffset);
        auto dialog = open();
        if (c.bar != 0) {
            // Moved there by the user, from one step beside it.
            scroll(*dialog)->setValue(c.bar + 1);
            scroll(*dialog)->setValue(c.bar);
        }
        EXPECT_EQ(text(*dialog, 14), QString::fromLatin1(c.recommended));
    }
}

// A true depth below 0 (the keel offset deeper than the water the sounder reads) and a depth
// below 0 from a sounder keep their signs, so that the true depth shown less the depth shown is
// the offset recommended: 1.20 m read with a keel offset of -1.50 m is a true depth of -0.30 m
// and a recommended offset of - 1.50 m; written "0,30 m" it read as water under the keel.
TEST_F(SounderOffsetDialogTest, ATrueDepthBelowZeroKeepsItsSign) {
    struct Case {
        float depth;
        float dptOffset;
        float unit;
        Language language;
        const char* depthText;
        const char* trueDepth;
        const char* recommended;
    };
    const Case cases[] = {
        {1.2F, -1.5F, 1.0F, Language::French, "1,20 m", "-0,30 m", "- 1,50 m"},
        {1.2F, -1.5F, 1.0F, Language::English, "1.20 m", "-0.30 m", "- 1.50 m"},
        {1.2192F, -1.524F, 0.3048F, Language::English, "4.00 ft", "-1.00 ft", "- 5.00 ft"},
        {0.5F, -0.5F, 1.0F, Language::French, "0,50 m", "0,00 m", "- 0,50 m"},
        {-0.4F, 0.0F, 1.0F, Language::French, "-0,40 m", "-0,40 m", "+ 0,00 m"},
        {-0.4F, 0.0F, 1.8288F, Language::English, "-0.22 fath", "-0.22 fath", "+ 0.00 fath"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trueDepth);
        state.language = c.language;
        state.preferences.heightUnitFactor = c.unit;
        sounder.queue(c.depth, c.dptOffset);
        auto dialog = open();
        EXPECT_EQ(text(*dialog, 2), QString::fromLatin1(c.depthText));
        EXPECT_EQ(text(*dialog, 8), QString::fromLatin1(c.trueDepth));
        EXPECT_EQ(text(*dialog, 14), QString::fromLatin1(c.recommended));
    }
}

TEST_F(SounderOffsetDialogTest, NoReadingLeavesNothingToSave) {
    auto dialog = open();
    ASSERT_EQ(scripted.messages.requests().size(), 1U);
    EXPECT_EQ(scripted.messages.requests()[0].title,
              QStringLiteral("Réglage de l'offset du sondeur"));
    EXPECT_EQ(scripted.messages.requests()[0].helpTopic, kHelpTopicEchoSounder);
    EXPECT_EQ(text(*dialog, 2), QStringLiteral("--"));
    EXPECT_EQ(text(*dialog, 14), QStringLiteral("--"));
    EXPECT_EQ(text(*dialog, 8), QStringLiteral("0,00 m"));
    EXPECT_FALSE(command(*dialog, 2)->isEnabled());
    scroll(*dialog)->setValue(300);
    EXPECT_EQ(text(*dialog, 8), QStringLiteral("3,00 m"));
    EXPECT_EQ(text(*dialog, 14), QStringLiteral("--"));
    EXPECT_FALSE(dialog->pendingOffset().has_value());
}

// A good reading, then a failed one: the recommendation stays until the bar moves.
TEST_F(SounderOffsetDialogTest, AFailedReadKeepsTheLastRecommendation) {
    sounder.queue(3.75F);
    auto dialog = open();
    command(*dialog, 1)->click(); // nothing queued: no reading
    EXPECT_EQ(text(*dialog, 2), QStringLiteral("--"));
    EXPECT_EQ(text(*dialog, 14), QStringLiteral("+ 0,00 m"));
    EXPECT_TRUE(command(*dialog, 2)->isEnabled());
    scroll(*dialog)->setValue(400);
    EXPECT_EQ(text(*dialog, 14), QStringLiteral("--"));
    EXPECT_FALSE(command(*dialog, 2)->isEnabled());
}

// The true depth is set from the keyboard too: Tab reaches the bar, the arrows move it by 0.01,
// Page Up and Down by 0.10.
TEST_F(SounderOffsetDialogTest, TheKeyboardMovesTheTrueDepth) {
    sounder.queue(3.75F, 0.50F);
    auto dialog = open();
    dialog->show();
    QScrollBar* bar = scroll(*dialog);
    EXPECT_NE(bar->focusPolicy() & Qt::TabFocus, 0);
    bar->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(dialog->focusWidget(), bar);
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(bar->value(), 426);
    EXPECT_EQ(text(*dialog, 8), QStringLiteral("4,26 m"));
    QTest::keyClick(bar, Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), 436);
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_EQ(text(*dialog, 8), QStringLiteral("4,35 m"));
}

TEST_F(SounderOffsetDialogTest, FathomsAndEnglish) {
    state.preferences.heightUnitFactor = 1.8288F;
    state.language = Language::English;
    sounder.queue(3.75F);
    auto dialog = open(SounderOffsetKind::TideGauge);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("OffsetMaregraphe"));
    EXPECT_EQ(scroll(*dialog)->maximum(), 6890);
    EXPECT_EQ(text(*dialog, 2), QStringLiteral("2.05 fath"));
    EXPECT_EQ(text(*dialog, 7), QStringLiteral("True Depth (Fathoms) :"));
    // Escape closes without storing.
    dialog->show();
    QTest::keyClick(scroll(*dialog), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->saved());
    EXPECT_EQ(state.preferences.tideGaugeSounderOffset, kOffsetNotSet);
}

// The unit switched in the main window while the dialog is open (a change it does not follow):
// the bar, moved by a key or the wheel, still gives hundredths of the unit it shows, and the save
// stores the true depth it shows less the reading. 1 ft = 0.3048 m, 1 fathom = 1.8288 m.
TEST_F(SounderOffsetDialogTest, TheBarGivesItsValueInTheUnitItShows) {
    enum class Route { KeyRight, WheelUp };
    struct Case {
        HeightUnit shown;
        HeightUnit switched;
        Route route;
    };
    const Case cases[] = {
        {HeightUnit::Metres, HeightUnit::Feet, Route::KeyRight},
        {HeightUnit::Metres, HeightUnit::Fathoms, Route::WheelUp},
        {HeightUnit::Feet, HeightUnit::Metres, Route::KeyRight},
        {HeightUnit::Feet, HeightUnit::Fathoms, Route::WheelUp},
        {HeightUnit::Fathoms, HeightUnit::Metres, Route::WheelUp},
        {HeightUnit::Fathoms, HeightUnit::Feet, Route::KeyRight},
    };
    const auto metresOf = [](HeightUnit unit) {
        return unit == HeightUnit::Feet ? 0.3048 : unit == HeightUnit::Fathoms ? 1.8288 : 1.0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shown) * 10 + static_cast<int>(c.switched));
        state.preferences.heightUnitFactor = heightUnitFactor(c.shown);
        sounder.queue(3.75F, 0.50F);
        auto dialog = open();
        QScrollBar* bar = scroll(*dialog);
        const int before = bar->value();
        state.preferences.heightUnitFactor = heightUnitFactor(c.switched);
        if (c.route == Route::KeyRight) {
            QTest::keyClick(bar, Qt::Key_Right);
        } else {
            const QPointF centre(bar->width() / 2.0, bar->height() / 2.0);
            QWheelEvent wheel(centre, bar->mapToGlobal(centre), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(bar, &wheel);
        }
        ASSERT_NE(bar->value(), before);
        const double trueDepth = bar->value() / 100.0 * metresOf(c.shown);
        ASSERT_TRUE(dialog->pendingOffset());
        EXPECT_NEAR(*dialog->pendingOffset(), trueDepth - 3.75, 1e-5);
        command(*dialog, 2)->click();
        EXPECT_NEAR(state.preferences.echoSounderOffset, trueDepth - 3.75, 1e-5);
    }
}

} // namespace
} // namespace zephrune
