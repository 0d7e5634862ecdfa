// The prediction method follows the active port, asks before a switch, and its indicator follows
// the night scheme.
#include "ports/prediction_method.h"
#include "support/port_lists_fixture.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

using testing::PortListsTest;

TEST_F(PortListsTest, MethodFollowsThePortAndAsksBeforeASwitch) {
    build(Language::English);
    activate(1);
    // Alpha has a constituent outside the ten: extended, green, listing on the clipboard.
    EXPECT_EQ(m_state.predictionMethod, PredictionMethod::Extended);
    EXPECT_EQ(m_state.activePort.constituentCount, 116);
    EXPECT_EQ(m_lists->method().indicatorColour(), PredictionMethodControls::kExtendedColour);
    EXPECT_EQ(m_messages.requests().size(), 0u);
    ASSERT_NE(m_clipboard.lastTexts(), nullptr);
    EXPECT_TRUE(m_clipboard.lastTexts()->plain.startsWith("Zo       : 350\nASa      : 0\n"
                                                          "GSa      : 0\nASSa     : .5\n"
                                                          "GSSA     : -.25\n"));

    // The simplified method asks; Cancel keeps the extended one.
    m_messages.queue(MessageAnswer::Cancel);
    m_panel->option[4]->click();
    ASSERT_EQ(m_messages.requests().size(), 1u);
    EXPECT_TRUE(m_messages.requests()[0].text.contains("recommended here uses 116"));
    EXPECT_EQ(m_messages.requests()[0].helpTopic, 2000);
    EXPECT_EQ(m_messages.requests()[0].defaultAnswer, MessageAnswer::Cancel);
    EXPECT_TRUE(m_panel->option[5]->isChecked());
    EXPECT_EQ(m_state.predictionMethod, PredictionMethod::Extended);
    EXPECT_FALSE(m_lists->method().blinking());

    // OK switches and the indicator blinks red and pink.
    m_messages.queue(MessageAnswer::Ok);
    const std::uint64_t before = m_state.inputChanges.latest();
    m_panel->option[4]->click();
    EXPECT_EQ(m_state.predictionMethod, PredictionMethod::Simplified);
    EXPECT_GT(m_state.inputChanges.latestOf(InputChange::Method), before);
    EXPECT_TRUE(m_lists->method().blinking());
    EXPECT_EQ(m_lists->method().blinkTimer()->interval(), 500);
    m_lists->method().blinkTick();
    const QColor first = m_lists->method().indicatorColour();
    m_lists->method().blinkTick();
    EXPECT_NE(m_lists->method().indicatorColour(), first);
    EXPECT_TRUE(first == PredictionMethodControls::kBlinkRed ||
                first == PredictionMethodControls::kBlinkPink);

    // Bravo has only the ten: simplified with no question; the extended method asks.
    m_messages.clear();
    m_clipboard.clear();
    m_lists->onPortListActivated(2);
    EXPECT_EQ(m_state.predictionMethod, PredictionMethod::Simplified);
    EXPECT_EQ(m_messages.requests().size(), 0u);
    EXPECT_TRUE(m_clipboard.published().empty());
    m_messages.queue(MessageAnswer::Ok);
    m_panel->option[5]->click();
    ASSERT_EQ(m_messages.requests().size(), 1u);
    EXPECT_TRUE(m_messages.requests()[0].text.contains("recommended here uses 21"));
    EXPECT_EQ(m_state.predictionMethod, PredictionMethod::Extended);
    m_lists->method().blinkTick();
    EXPECT_EQ(m_lists->method().indicatorColour(), PredictionMethodControls::kExtendedColour);
    EXPECT_FALSE(m_lists->method().blinking());
    // The method the data call for asks nothing.
    m_lists->onPortListActivated(2);
    m_messages.clear();
    m_panel->option[4]->click();
    EXPECT_EQ(m_messages.requests().size(), 0u);
}

// In night vision the steady indicator of the extended method is a dim amber, not bright green;
// it follows a switch of the scheme.
TEST_F(PortListsTest, MethodIndicatorFollowsTheNightScheme) {
    m_state.preferences.dayNightScheme = 1.0f;
    build();
    activate(1);
    ASSERT_EQ(m_state.predictionMethod, PredictionMethod::Extended);
    const QColor night = m_lists->method().indicatorColour();
    EXPECT_EQ(night, PredictionMethodControls::kNightExtendedColour);
    EXPECT_LE(night.green(), night.red());
    EXPECT_LE(night.blue(), night.red());
    m_state.preferences.dayNightScheme = 0.0f;
    m_lists->method().applyColours();
    EXPECT_EQ(m_lists->method().indicatorColour(), PredictionMethodControls::kExtendedColour);
}

} // namespace
} // namespace zephrune
