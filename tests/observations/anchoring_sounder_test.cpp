// The anchoring calculator reading the echo sounder through the one-shot reader, on a
// pseudo-terminal through the Qt serial port: the program's own path from the sounder button to
// the charted depth.
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "calculators/anchoring_window.h"
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "engine/day_sampling.h"
#include "engine/height_table.h"
#include "observations/sounder_link.h"
#include "support/pseudo_terminal.h"
#include "support/test_ports.h"
#include "ui/scripted_services.h"

namespace zephrune {
namespace {

// Fixture: a temporary data folder, a pseudo-terminal standing in for the sounder's serial line,
// and a link that opens a real Qt serial port on that line's device.
class AnchoringSounderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(line.ok());
        state.paths = DataPaths::under(folder.path());
        state.language = Language::English;
        ApplyColourScheme(state.colours, 0.0F);
        // Draft, clearance and days are set for the calculator; of these preferences the expected
        // charted depth uses only the 0.5 m sounder offset.
        state.preferences.draft = 1.8F;
        state.preferences.waterClearance = 1.0F;
        state.preferences.anchoringDays = 1;
        state.preferences.echoSounderOffset = 0.5F;
        // This instant is Julian day 2461213.0, the one the test passes to the tide computation,
        // so the expected tide matches what the window sees.
        scripted.clock.setUtc(QDateTime(QDate(2026, 6, 21), QTime(12, 0), Qt::UTC));
        // The active port set here supplies the tide table and constituents the test reads back to
        // compute the expected tide.
        testing::useM2Port(state);

        const SounderSettingsPaths paths = SounderSettingsPaths::in(folder.path());
        SounderSettingsFile file;
        // The settings file points the sounder at the pseudo-terminal, and it must be on disk
        // before the link is built from those paths.
        file.current.device = line.device();
        ASSERT_TRUE(WriteSounderSettings(paths, file).ok());
        link =
            std::make_unique<SounderLink>(paths, [] { return std::make_unique<QtSerialPort>(); });
        link->setIntervals({50, 20, 1000});
    }

    QTemporaryDir folder;
    testing::PseudoTerminal line;
    AppState state;
    ScriptedServices scripted;
    std::unique_ptr<SounderLink> link;
};

TEST_F(AnchoringSounderTest, TheSounderButtonReadsThroughTheSerialLine) {
    AnchoringWindow window(state, scripted.services(), *link);
    window.activate();
    auto* button = window.findChild<QPushButton*>(QStringLiteral("Command5"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());

    QTimer sender;
    // The sentence is resent every 30 ms so that whenever the one-shot read opens the port a fresh
    // line arrives; its metres field, 4.0, is the depth read.
    QObject::connect(&sender, &QTimer::timeout, &sender,
                     [this] { line.send("$SDDBT,13.1,f,4.0,M,2.2,F*31\r\n"); });
    sender.start(30);
    DaySamplingInputs inputs;
    inputs.tide.tenTable = state.activePort.port.tenTable;
    inputs.tide.constituents = state.activePort.port.constituents;
    inputs.tide.hasHarmonicData = true;
    const float tideNow = *ComputeHeightAtInstant(inputs, 2461213.0);
    button->click();
    // Charted depth is sounder depth plus offset minus tide: with a tide of 1.2 m, 4.0 + 0.5 - 1.2
    // = 3.3.
    EXPECT_NEAR(state.preferences.chartedDepth, 4.0F + 0.5F - tideNow, 1e-4);
    EXPECT_TRUE(scripted.messages.requests().empty());
    // The one-shot read closes the port once it has its depth.
    EXPECT_FALSE(link->portOpen());

    // The sounder falls silent: no reading, the calculator says so and keeps its depth.
    sender.stop();
    const float kept = state.preferences.chartedDepth;
    button->click();
    EXPECT_EQ(state.preferences.chartedDepth, kept);
    // Exactly one message, telling that no reading came.
    ASSERT_EQ(scripted.messages.requests().size(), 1U);
}

} // namespace
} // namespace zephrune
