// A dry start told as dry: the anchoring calculator on a shipped port, started when the tide lies
// below the drying height of the place, exports "Depth : ground dries 0.53 m" ("Profondeur : les
// fonds découvrent de 0.53 m"), never the height it dries by as a depth of water. At Brest the
// tide at the start is checked against a direct harmonic sum of the port's constants.
#include "calculators/anchoring_window.h"
#include "data/app_state.h"
#include "engine/day_sampling.h"
#include "platform/depth_source.h"
#include "support/direct_harmonic_sum.h"
#include "support/export_choice.h"
#include "support/qstring_print.h"
#include "support/shipped_port.h"
#include "ui/scripted_services.h"

#include <QComboBox>
#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace zephrune {
namespace {
namespace dry_start_test {

struct Calculator {
    QTemporaryDir folder;
    ScriptedServices scripted;
    ScriptedDepthSource sounder;
    AppState state;
    std::unique_ptr<AnchoringWindow> window;
};

// The anchoring window on `port` from Monday 14 December 2026 at 14:00 of the port's display zone
// for one day, with a draft of 1.50 m and a clearance of 0.50 m over a place charted at
// `chartedDepth` metres.
void openAt(Calculator& c, const char* port, Language language, float chartedDepth, bool rich) {
    ASSERT_NO_FATAL_FAILURE(testing::activateShippedPort(c.state, c.folder.path(), port, language));
    c.state.preferences.chartedDepth = chartedDepth;
    c.state.preferences.draft = 1.5f;
    c.state.preferences.waterClearance = 0.5f;
    c.state.preferences.anchoringDays = 1;
    c.state.preferences.exportAsRichText = rich;
    const double zoneHours = c.state.activePort.port.displayZone;
    c.scripted.clock.setUtc(QDateTime(QDate(2026, 12, 14), QTime(14, 0), Qt::UTC)
                                .addSecs(static_cast<qint64>(std::lround(-zoneHours * 3600.0))));
    c.scripted.runDialog = testing::answeringExportChoice();
    c.window = std::make_unique<AnchoringWindow>(c.state, c.scripted.services(), c.sounder);
    c.window->activate();
    ASSERT_NE(c.window->result(), nullptr);
}

QString exported(Calculator& c) {
    c.scripted.clipboard.clear();
    c.window->exportReport();
    EXPECT_NE(c.scripted.clipboard.lastTexts(), nullptr);
    return c.scripted.clipboard.lastTexts() ? c.scripted.clipboard.lastTexts()->plain : QString();
}

// Brest, Monday 14 December 2026 at 14:00: the direct sum gives a tide of 1.97 m, so a place
// charted at -2.50 m dries by 0.53 m and one at -9.75 m by 7.78 m; at +1.00 m the depth is 2.97 m.
TEST(DryStart, TheAnchoringReportTellsADryStartAsDry) {
    struct Case {
        float chartedDepth;
        Language language;
        bool rich;
        const char* depthLine;
    };
    const Case cases[] = {
        {-2.5f, Language::English, false, "\nDepth : ground dries 0.53 m\n"},
        {-2.5f, Language::English, true, "\nDepth : ground dries 0.53 m\n"},
        {-2.5f, Language::French, true, "\nProfondeur : les fonds découvrent de 0.53 m\n"},
        {-9.75f, Language::English, true, "\nDepth : ground dries 7.78 m\n"},
        {-9.75f, Language::French, false, "\nProfondeur : les fonds découvrent de 7.78 m\n"},
        {1.0f, Language::English, true, "\nDepth : 2.97 m\n"},
    };
    for (const Case& k : cases) {
        Calculator c;
        ASSERT_NO_FATAL_FAILURE(openAt(c, "Brest", k.language, k.chartedDepth, k.rich));
        const double start = c.window->start();
        const double referenceMetres =
            testing::directHeightMm(searchInputsOf(activePortSamplingInputs(c.state)), start) /
            1000.0;
        EXPECT_NEAR(referenceMetres, 1.97, 0.005);
        EXPECT_NEAR(c.window->startTideHeight(), referenceMetres, 0.005);

        const QString text = exported(c);
        EXPECT_TRUE(text.contains(QString::fromUtf8(k.depthLine))) << k.chartedDepth << "\n"
                                                                   << text.toStdString();
        // The window's list of initial depths shows 0 for a dry start.
        if (k.chartedDepth < 0.0f) {
            auto* initial = c.window->findChild<QComboBox*>(QStringLiteral("Combo2"));
            ASSERT_NE(initial, nullptr);
            EXPECT_EQ(initial->currentText(), QStringLiteral("+    0.00  m"));
        }
    }
}

// The rule over main and subordinate ports, in both languages: a place charted 0.40 m below
// the tide at the start dries by 0.40 m, whatever the tide there.
TEST(DryStart, EveryKindOfPortTellsADryStartAsDry) {
    struct Case {
        const char* port;
        bool subordinate;
        Language language;
        const char* dries;
    };
    const Case cases[] = {
        {"Brest", false, Language::French, "Profondeur : les fonds découvrent de 0.40 m\n"},
        {"Le Conquet", false, Language::English, "Depth : ground dries 0.40 m\n"},
        {"Eagle Point, Galveston Bay, Texas (sub)", true, Language::English,
         "Depth : ground dries 0.40 m\n"},
        {"Eagle Point, Galveston Bay, Texas (sub)", true, Language::French,
         "Profondeur : les fonds découvrent de 0.40 m\n"},
    };
    for (const Case& k : cases) {
        Calculator c;
        ASSERT_NO_FATAL_FAILURE(openAt(c, k.port, k.language, 0.0f, true));
        EXPECT_EQ(c.state.portList.at(c.state.activePortIndex()).kind != PortRecordKind::Main,
                  k.subordinate)
            << k.port;
        // The charted depth that puts the ground 0.40 m above the tide at the start.
        c.state.preferences.chartedDepth = -(c.window->startTideHeight() + 0.4f);
        c.window->askCalculation();
        c.window->activate();
        ASSERT_NE(c.window->result(), nullptr);
        ASSERT_NEAR(c.window->result()->initialDepth, -0.4f, 1e-4f);
        const QString text = exported(c);
        EXPECT_TRUE(text.contains(QString::fromUtf8(k.dries))) << k.port << "\n"
                                                               << text.toStdString();
    }
}

} // namespace dry_start_test
} // namespace
} // namespace zephrune
