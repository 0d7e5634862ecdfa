#include "ui/export_progress_panel.h"

#include "data/colour_scheme.h"
#include "platform/message_service.h"
#include "ui/twips.h"

#include <QFrame>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

constexpr TextPair kNotice = {"Veuillez patienter", "Please wait"};

struct ExportProgressPanelTest : ::testing::Test {
    ExportProgressPanelTest() : panel(&owner, QPoint(1500, 2500), kNotice) {
        owner.resize(800, 600);
        ApplyColourScheme(colours, 0.0f);
        panel.applyColours(colours);
    }
    template <typename T> T* child(const char* name) const {
        T* found = owner.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QWidget owner;
    ColourTable colours{};
    ExportProgressPanel panel;
};

// The panel and its shadow stand 90 twips apart; the banner, the window's notice and the two
// captions follow the language.
TEST_F(ExportProgressPanelTest, ItsPlaceAndTextsInBothLanguages) {
    EXPECT_EQ(child<QFrame>("Picture4")->geometry(), twipsRect(1500, 2500, 5200, 2250));
    EXPECT_EQ(child<QFrame>("Picture6")->geometry(), twipsRect(1590, 2590, 5200, 2250));
    struct Case {
        Language language;
        const char* notice;
        const char* writing;
        const char* formatting;
    };
    for (const Case& c :
         {Case{Language::French, "Veuillez patienter",
               "Ecriture du texte :", "Mise en forme du texte :"},
          Case{Language::English, "Please wait", "Writing text :", "Formatting text :"}}) {
        panel.retranslate(c.language);
        EXPECT_EQ(child<QLabel>("Label7")->text(), programBanner());
        EXPECT_EQ(child<QLabel>("Label8")->text(), QString::fromUtf8(c.notice));
        EXPECT_EQ(child<QLabel>("Label5")->text(), QString::fromUtf8(c.writing));
        EXPECT_EQ(child<QLabel>("Label6")->text(), QString::fromUtf8(c.formatting));
    }
}

// Started, the panel shows the writing bar only; the formatting caption and track appear with
// the first formatting step; each bar fills its share of its track; finishing hides it all.
TEST_F(ExportProgressPanelTest, StartStepsAndFinish) {
    owner.show();
    EXPECT_FALSE(panel.isShown());
    panel.start();
    EXPECT_TRUE(panel.isShown());
    EXPECT_TRUE(child<QFrame>("Picture6")->isVisible());
    EXPECT_TRUE(child<QLabel>("Label6")->isHidden());
    EXPECT_TRUE(child<QFrame>("Picture10")->isHidden());

    auto* track = child<QFrame>("Picture8");
    panel.setWriting(0.5);
    EXPECT_NEAR(child<QFrame>("Picture9")->width(), track->width() / 2.0, 1.0);
    panel.setWriting(2.0); // past the end: the whole track
    EXPECT_EQ(child<QFrame>("Picture9")->width(), track->width());

    panel.setFormatting(1.0);
    EXPECT_FALSE(child<QLabel>("Label6")->isHidden());
    EXPECT_FALSE(child<QFrame>("Picture10")->isHidden());
    EXPECT_EQ(child<QFrame>("Picture11")->width(), child<QFrame>("Picture10")->width());

    panel.finish();
    EXPECT_FALSE(panel.isShown());
    EXPECT_TRUE(child<QFrame>("Picture6")->isHidden());
}

} // namespace
} // namespace zephrune
