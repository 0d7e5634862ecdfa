#include "observations/sounder_offset_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/preferences.h"
#include "platform/depth_source.h"
#include "platform/help_topics.h"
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

} // namespace
} // namespace zephrune
