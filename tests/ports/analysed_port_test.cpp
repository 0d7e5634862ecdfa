// The new-port form as the harmonic analysis opens it (the shell's analysed-port opener): a main
// port of the station, its constants shown by the method in use and saved as fitted.
#include "ports/port_form.h"

#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/port_database.h"
#include "data/port_save.h"
#include "engine/constituent_list_text.h"
#include "platform/help_key.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "ports/datum_window.h"
#include "ports/port_form_command.h"
#include "support/port_form_fixture.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"
#include "ui/zone_list.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// What the analysis hands over: a station at 47° 43' N, 3° 22' W, zone +1, and a set whose every
// constituent has an amplitude and a phase of its own (the ten of the simplified method only,
// after a simplified fit).
AnalysedPort analysedPort(PredictionMethod method) {
    AnalysedPort port;
    port.stationName = QStringLiteral("Kernevel gauge");
    port.latitude = 47.0f + 43.0f / 60.0f;
    port.longitudeWest = 3.0f + 22.0f / 60.0f;
    port.zone = 1.0f;
    port.helpTopic = kHelpTopicAnalysisFailed;
    const bool extended = method == PredictionMethod::Extended;
    port.reliability = extended ? 0 : -1;
    port.constituents.z0 = extended ? 251.0f : 250.6f;
    for (int j = 0; j < kConstituentCount; ++j) {
        if (extended) {
            port.constituents.pairs[static_cast<std::size_t>(j)] = {
                static_cast<float>(5 + j), static_cast<float>((37 * j) % 360)};
        }
    }
    const float ten[10][2] = {{0, 0},    {70, 80},   {65, 330}, {20, 290}, {1500, 100},
                              {300, 80}, {520, 140}, {20, 200}, {40, 210}, {25, 250}};
    for (std::size_t r = 0; r < 10; ++r) {
        port.constituents.pairs[static_cast<std::size_t>(kTenConstituentPositions[r])] = {
            ten[r][0], ten[r][1]};
    }
    return port;
}

class AnalysedPortForm : public ::testing::TestWithParam<PredictionMethod> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        state.paths = DataPaths::under(dir.path());
        testing::writePortFormFixture(state);
        state.language = Language::English;
        ApplyColourScheme(state.colours, 0.0f);
        state.predictionMethod = GetParam();
        installPortForms(shell, state, scripted.services(), {});
        // The chart-datum window is closed (Z0 kept); the form is looked at, then saved.
        scripted.runDialog = [this](QDialog& dialog) {
            if (qobject_cast<DatumWindow*>(&dialog) != nullptr) {
                ++datumWindows;
                return 0;
            }
            auto* form = qobject_cast<PortForm*>(&dialog);
            EXPECT_NE(form, nullptr);
            if (form == nullptr) {
                return 0;
            }
            form->show();
            EXPECT_TRUE(QTest::qWaitFor([this] { return datumWindows == 1; }, 20000));
            look(*form);
            form->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            return form->result();
        };
    }

    void look(PortForm& form) {
        const auto combo = [&form](int n) {
            return form.findChild<QComboBox*>(QStringLiteral("Combo%1").arg(n));
        };
        const auto box = [&form](int n) {
            return form.findChild<QLineEdit*>(QStringLiteral("Text%1").arg(n));
        };
        const bool extended = GetParam() == PredictionMethod::Extended;
        EXPECT_EQ(form.method(), GetParam()) << "the method in use is kept";
        EXPECT_EQ(form.helpKey()->topic(), kHelpTopicAnalysisFailed);
        EXPECT_EQ(form.chosenKind(), PortRecordKind::Main);
        EXPECT_TRUE(form.findChild<QRadioButton*>(QStringLiteral("Option2"))->isHidden());
        EXPECT_TRUE(form.findChild<QRadioButton*>(QStringLiteral("Option3"))->isHidden());
        EXPECT_TRUE(form.findChild<QPushButton*>(QStringLiteral("Command3"))->isHidden());
        EXPECT_TRUE(form.findChild<QPushButton*>(QStringLiteral("Command1"))->isEnabled());
        EXPECT_EQ(box(24)->text(), QStringLiteral("Kernevel gauge"));
        // The position, the zone of the constants and the standard time (the file's zone), the
        // reliability ("not given" after the simplified fit, code -1: entry 0; code 0: entry 1).
        const int lists[][2] = {{2, 47}, {7, 43}, {3, 0}, {8, 3}, {9, 22}, {4, 0}};
        for (const auto& [n, index] : lists) {
            EXPECT_EQ(combo(n)->currentIndex(), index) << "Combo" << n;
            EXPECT_TRUE(combo(n)->isEnabled()) << "Combo" << n;
        }
        EXPECT_EQ(combo(6)->currentIndex(), zoneListEntryOfZone(1.0));
        EXPECT_EQ(combo(5)->currentIndex(), zoneListEntryOfZone(1.0));
        EXPECT_TRUE(combo(6)->isEnabled());
        EXPECT_EQ(combo(11)->currentIndex(), extended ? 1 : 0);
        // Boxes Sa, Q1, O1, K1, N2, M2 ...: M2 is Text7 and Text17.
        EXPECT_EQ(box(7)->text(), QStringLiteral("1500"));
        EXPECT_EQ(box(17)->text(), QStringLiteral("100"));
        EXPECT_EQ(box(1)->text(), QStringLiteral("251"));
        EXPECT_EQ(box(7)->isEnabled(), !extended);
        auto* list = form.findChild<QFrame*>(QStringLiteral("Frame7"));
        EXPECT_EQ(list->isVisible(), extended);
        if (extended) {
            const auto shown = ParseConstituentList(
                form.constituentList()->toPlainText().toStdString(), HeightUnit::Metres);
            ASSERT_TRUE(shown.ok());
            EXPECT_EQ(*shown, analysedPort(GetParam()).constituents)
                << "all 116 constituents in the list";
        }
    }

    QTemporaryDir dir;
    AppState state;
    ScriptedServices scripted;
    ScriptedShell shell{state};
    int datumWindows = 0;
};

TEST_P(AnalysedPortForm, ShowsTheFitByTheMethodInUseAndSavesItAsFitted) {
    const AnalysedPort port = analysedPort(GetParam());
    ASSERT_TRUE(shell.analysedPortOpener());
    scripted.messages.queue(MessageAnswer::Ok); // "Do you want to save Kernevel gauge ?"
    EXPECT_TRUE(shell.analysedPortOpener()(port, nullptr)) << "saved";
    EXPECT_EQ(datumWindows, 1);
    EXPECT_EQ(scripted.messages.unexpected(), 0);
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_EQ(scripted.messages.requests()[0].helpTopic, kHelpTopicAnalysisFailed)
        << "the save's question opens the analysis form's topic";

    const int index = findPortNamed(state.portList, "Kernevel gauge");
    ASSERT_NE(index, 0);
    const auto saved = LoadActivePort(state.paths.portsFolder, state.portList.at(index));
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(state.portList.at(index).kind, PortRecordKind::Main);
    EXPECT_EQ(saved->port.constituentZone, 1.0f);
    EXPECT_EQ(saved->port.standardZone, 1.0f);
    EXPECT_EQ(saved->port.reliability, port.reliability);
    EXPECT_NEAR(saved->port.latitude, port.latitude, 1e-4);
    EXPECT_NEAR(saved->port.longitude, port.longitudeWest, 1e-4);
    ConstituentSet expected = port.constituents;
    expected.z0 = 251.0f; // Z0 as the box or the list shows it: whole centimetres
    EXPECT_EQ(saved->port.constituents, expected);
}

// A station name from a file of another computer that holds a control character (here a tab) is
// refused by the save as a typed or pasted one is: the message says where it stands, the focus
// goes to the name, and nothing is written.
TEST_P(AnalysedPortForm, AStationNameWithAControlCharacterIsRefused) {
    AnalysedPort port = analysedPort(GetParam());
    port.stationName = QStringLiteral("Kernevel\tgauge");
    const int ports = state.portList.count();
    const DialogRunner datum = scripted.runDialog;
    scripted.runDialog = [this, &datum](QDialog& dialog) {
        auto* form = qobject_cast<PortForm*>(&dialog);
        if (form == nullptr) {
            return datum(dialog);
        }
        form->show();
        EXPECT_TRUE(QTest::qWaitFor([this] { return datumWindows == 1; }, 20000));
        form->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        EXPECT_EQ(form->outcome(), PortFormOutcome::Cancelled) << "the form stays open";
        EXPECT_EQ(form->focusWidget(), form->findChild<QLineEdit*>(QStringLiteral("Text24")));
        return 0;
    };
    scripted.messages.queue(MessageAnswer::Ok); // "Do you want to save Kernevel<tab>gauge ?"
    scripted.messages.queue(MessageAnswer::Ok); // the refusal
    EXPECT_FALSE(shell.analysedPortOpener()(port, nullptr));
    ASSERT_EQ(scripted.messages.requests().size(), 2u);
    EXPECT_EQ(scripted.messages.requests()[1].text,
              QStringLiteral("The program is about to name a station.\n\nYou just typed this "
                             "name. This name holds a control character (tab, line break...) at "
                             "position 9.\n\nPlease make a valid entry."));
    EXPECT_EQ(scripted.messages.requests()[1].title, QStringLiteral("Incorrect data entry !"));
    ASSERT_TRUE(reloadPortList(state).ok());
    EXPECT_EQ(state.portList.count(), ports);
}

INSTANTIATE_TEST_SUITE_P(BothMethods, AnalysedPortForm,
                         ::testing::Values(PredictionMethod::Simplified,
                                           PredictionMethod::Extended),
                         [](const ::testing::TestParamInfo<PredictionMethod>& info) {
                             return info.param == PredictionMethod::Extended ? "Extended"
                                                                             : "Simplified";
                         });

} // namespace
} // namespace zephrune
