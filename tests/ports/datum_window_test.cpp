/*
 * Tests the text formatting of datum values and the DatumWindow dialog that searches for a tide
 * datum and offers to change Z0. Each window test builds inputs with one constituent, starts the
 * estimation and waits until result() holds a value; only then are the options filled and Command1
 * enabled. RunDatumEstimation is driven through scripted.runDialog, which plays the user's part on
 * the window it receives and returns the dialog code. Messages and help requests are read back
 * from the scripted services.
 */
#include "ports/datum_window.h"

#include "ui/scripted_services.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace zephrune {
namespace {

// Indices into constituents.pairs that inputs() fills.
constexpr int kM2 = 38;
constexpr int kSa = 0;

// Seven significant digits in plain notation: 1234567.9 rounds to 1234568, 98765432 to 98765430,
// and -0 is written 0; French uses a decimal comma.
TEST(DatumTexts, ValuesInPlainNotationWithSevenDigits) {
    struct Case {
        float value;
        Language language;
        const char* text;
    };
    for (const Case& c : {
             Case{0.5f, Language::French, "0,5"},
             Case{0.5f, Language::English, "0.5"},
             Case{250.0f, Language::French, "250"},
             Case{-1038.2f, Language::English, "-1038.2"},
             Case{103.82f, Language::French, "103,82"},
             Case{3.40617f, Language::English, "3.40617"},
             Case{0.0001234f, Language::English, "0.0001234"},
             Case{-0.25f, Language::French, "-0,25"},
             Case{1234567.9f, Language::English, "1234568"},
             Case{98765432.0f, Language::English, "98765430"},
             Case{0.0f, Language::French, "0"},
             Case{-0.0f, Language::English, "0"},
             Case{2.0f / 3.0f, Language::English, "0.6666667"},
         }) {
        // The value is streamed on failure so the failing case can be found.
        EXPECT_EQ(datumValueText(c.value, c.language).toStdString(), c.text) << c.value;
    }
}

// Heights in metres are shown in the unit's own measure: the LAT of -1.25 m is 125 cm, 1.25 /
// 0.3048 = 4.10105 feet and 1.25 / 1.8288 = 0.6835083 fath, while Z0 of 30.48 cm is 1 foot.
TEST(DatumTexts, ThreeValuesInTheDisplayUnit) {
    struct Case {
        float z0;
        HeightUnit unit;
        Language language;
        const char* current;
        const char* lowest;
        const char* mean;
    };
    // LAT -1.25 m and MLLW -0.5 m below the mean level.
    for (const Case& c : {
             // A Z0 of 0 is labelled with " (MSL)" before the colon.
             Case{250.0f, HeightUnit::Metres, Language::English, " : 250 cm ", " : 125 cm ",
                  " : 50 cm "},
             Case{0.0f, HeightUnit::Metres, Language::French, " (MSL) : 0 cm ", " : 125 cm ",
                  " : 50 cm "},
             Case{0.5f, HeightUnit::Metres, Language::French, " : 0,5 cm ", " : 125 cm ",
                  " : 50 cm "},
             Case{30.48f, HeightUnit::Feet, Language::English, " : 1 feet ", " : 4.10105 feet ",
                  " : 1.64042 feet "},
             Case{182.88f, HeightUnit::Fathoms, Language::French, " : 1 fath ",
                  " : 0,6835083 fath ", " : 0,2734033 fath "},
         }) {
        const DatumTexts texts = datumTexts(c.z0, -1.25f, -0.5, c.unit, c.language);
        EXPECT_EQ(texts.current.toStdString(), c.current);
        EXPECT_EQ(texts.lowest.toStdString(), c.lowest);
        EXPECT_EQ(texts.meanLowest.toStdString(), c.mean);
    }
}

// scripted records message and help requests and, through runDialog, decides what each modal
// dialog does.
class DatumWindowTest : public ::testing::Test {
protected:
    ScriptedServices scripted;

    // Z0 is 321 cm and only the chosen pair is set, with phase 40; zone 0 keeps the estimation
    // from being refused.
    DatumWindowInputs inputs(int index, float amplitude, PredictionMethod method) const {
        DatumWindowInputs in;
        in.constituents.z0 = 321.0f;
        in.constituents.pairs[index] = {amplitude, 40.0f};
        in.constituentZone = 0.0f;
        in.method = method;
        in.language = Language::English;
        return in;
    }

    // Shows the window and runs its estimation to the end.
    static void estimate(DatumWindow& window) {
        window.show();
        window.startEstimation();
        // Waits up to 120 s; result() is an optional whose value is itself tested before use.
        ASSERT_TRUE(QTest::qWaitFor([&window] { return window.result().has_value(); }, 120000));
    }

    template <typename T> static T* child(QWidget& window, const char* name) {
        T* control = window.findChild<T*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, so a missing control is reported and nullptr returned.
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
};

// Simplified method: the LAT option comes preselected, the values appear once the 6,941 days are
// done, and confirming sets Z0 to the LAT in centimetres.
TEST_F(DatumWindowTest, EstimatesAndSetsZ0ToTheLowestTide) {
    // An Sa amplitude of 100 yields a LAT of -0.1 m, offered as 10 cm and set as Z0 10.
    DatumWindow window(inputs(kSa, 100.0f, PredictionMethod::Simplified), scripted.services());
    auto* confirm = child<QPushButton>(window, "Command1");
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_EQ(child<QLabel>(window, "Label1")->text(), "Estimating Zo, please wait...");
    estimate(window);
    EXPECT_TRUE(child<QRadioButton>(window, "Option2")->isChecked());
    EXPECT_TRUE(confirm->isEnabled());
    EXPECT_EQ(window.progress(), 1.0);
    // Both the optional and the value inside it must be set before the double dereference.
    ASSERT_TRUE(window.result() && *window.result());
    const DatumSearch& found = **window.result();
    EXPECT_NEAR(found.LowestTideHeight, -0.1f, 1e-6);
    EXPECT_EQ(child<QRadioButton>(window, "Option1")->text(), " Keep current value : 321 cm ");
    EXPECT_EQ(child<QRadioButton>(window, "Option2")->text(),
              " Adjust Zo to Lowest Astronomical tide (LAT) : 10 cm ");
    EXPECT_TRUE(child<QRadioButton>(window, "Option3")
                    ->text()
                    .startsWith(" Adjust Z0 to Mean Lowest Low Water (MLLW) : 3.2"));
    // The start of Label2 is checked rather than its whole text.
    EXPECT_TRUE(child<QLabel>(window, "Label2")->text().startsWith(" ("));
    EXPECT_EQ(child<QLabel>(window, "Label1")->text(), "Click F1 to display online help");
    confirm->click();
    ASSERT_TRUE(window.chosenZ0());
    EXPECT_FLOAT_EQ(*window.chosenZ0(), 10.0f);
}

// Through RunDatumEstimation: the MLLW option, the extended method preselecting "keep", and the
// close box keeping Z0.
TEST_F(DatumWindowTest, RunGivesTheChosenOrTheCurrentZ0) {
    struct Case {
        PredictionMethod method;
        const char* option; // nullptr: closed by Escape once done
        const char* preselected;
        float z0Min, z0Max;
    };
    // Extended with MLLW gives Z0 near 100; keeping gives 321; Escape in the simplified method
    // also leaves 321.
    for (const Case& c : {Case{PredictionMethod::Extended, "Option3", "Option1", 99.9f, 100.2f},
                          Case{PredictionMethod::Extended, "Option1", "Option1", 321.0f, 321.0f},
                          Case{PredictionMethod::Simplified, nullptr, "Option2", 321.0f, 321.0f}}) {
        // Each case replaces the runner, so the lambda sees the current c.
        scripted.runDialog = [&](QDialog& dialog) {
            auto& window = static_cast<DatumWindow&>(dialog);
            estimate(window);
            EXPECT_TRUE(child<QRadioButton>(window, c.preselected)->isChecked());
            if (c.option == nullptr) {
                QTest::keyClick(&window, Qt::Key_Escape);
            } else {
                child<QRadioButton>(window, c.option)->click();
                child<QPushButton>(window, "Command1")->click();
            }
            // The dialog code is 1 only when a result exists; otherwise RunDatumEstimation keeps
            // the current Z0.
            return window.result() ? 1 : 0;
        };
        const float z0 =
            RunDatumEstimation(inputs(kM2, 1000.0f, c.method), scripted.services(), nullptr);
        EXPECT_GE(z0, c.z0Min) << c.option;
        EXPECT_LE(z0, c.z0Max) << c.option;
    }
}

// A set without amplitudes is not searched: both offers are 0 and confirming one sets Z0 to 0;
// a Z0 of 0 is shown as the mean level.
TEST_F(DatumWindowTest, NoConstantsOfferZero) {
    // A zero amplitude leaves nothing to search; both offers show 0 cm and Label2 stays empty.
    DatumWindowInputs in = inputs(kM2, 0.0f, PredictionMethod::Simplified);
    in.language = Language::French;
    DatumWindow window(in, scripted.services());
    estimate(window);
    EXPECT_EQ(child<QRadioButton>(window, "Option2")->text(),
              " Ajuster à la plus basse marée astronomique (LAT) : 0 cm ");
    EXPECT_EQ(child<QLabel>(window, "Label2")->text(), "");
    child<QPushButton>(window, "Command1")->click();
    // chosenZ0 is an optional compared directly with 0.
    EXPECT_EQ(window.chosenZ0(), 0.0f);

    // Z0 of 0 makes the keep option read as the mean level.
    in.constituents.z0 = 0.0f;
    DatumWindow atMeanLevel(in, scripted.services());
    estimate(atMeanLevel);
    EXPECT_EQ(child<QRadioButton>(atMeanLevel, "Option1")->text(),
              " &Conserver la valeur actuelle (MSL) : 0 cm ");
}

// An unset zone is refused with a message, never searched a century ahead; the window can only
// be closed and Z0 stays as it was.
TEST_F(DatumWindowTest, RefusesAnUnsetZone) {
    DatumWindowInputs in = inputs(kM2, 1000.0f, PredictionMethod::Simplified);
    // This zone value is the one the test treats as unset.
    in.constituentZone = 999999.0f;
    scripted.runDialog = [&](QDialog& dialog) {
        auto& window = static_cast<DatumWindow&>(dialog);
        estimate(window);
        // Confirming is disabled, so the click does nothing and only reject can close the window.
        EXPECT_FALSE(child<QPushButton>(window, "Command1")->isEnabled());
        child<QPushButton>(window, "Command1")->click();
        window.reject();
        return 0;
    };
    // The return value of 0 from runDialog means the input Z0 of 321 comes back unchanged; one
    // message naming the time zone is expected.
    EXPECT_EQ(RunDatumEstimation(in, scripted.services(), nullptr), 321.0f);
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_TRUE(scripted.messages.requests()[0].text.contains("time zone"));
    EXPECT_EQ(scripted.messages.requests()[0].helpTopic, kDatumHelpTopic);
}

// Closing the window while it estimates stops the worker; nothing is offered or applied.
TEST_F(DatumWindowTest, ClosingStopsTheEstimation) {
    auto window = std::make_unique<DatumWindow>(inputs(kM2, 1000.0f, PredictionMethod::Extended),
                                                scripted.services());
    window->show();
    window->startEstimation();
    EXPECT_TRUE(window->estimating());
    // Rejecting mid-estimation must leave no chosen Z0.
    window->reject();
    EXPECT_FALSE(window->chosenZ0());
    // Lets any queued progress or result event arrive, to show none of them fills the result.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->result());
    EXPECT_LT(window->progress(), 1.0);

    // Destroyed while estimating: the worker is stopped first.
    auto second = std::make_unique<DatumWindow>(inputs(kM2, 1000.0f, PredictionMethod::Extended),
                                                scripted.services());
    second->show();
    second->startEstimation();
    // Destroying the window while it estimates; the event loop run after it would deliver any late
    // event aimed at the deleted window.
    second.reset();
    QCoreApplication::processEvents();
}

// Both Command3 and F1 must open help topic 842.
TEST_F(DatumWindowTest, HelpKeyAndButtonOpenTopic842) {
    DatumWindow window(inputs(kSa, 10.0f, PredictionMethod::Simplified), scripted.services());
    window.show();
    window.activateWindow();
    // The window must be active for the F1 key click to reach it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    child<QPushButton>(window, "Command3")->click();
    EXPECT_EQ(scripted.help.lastTopic(), 842);
    // Cleared so the next check can only pass through F1.
    scripted.help.clear();
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_EQ(scripted.help.lastTopic(), 842);
    EXPECT_EQ(window.windowTitle(), "Zo setting");
}

} // namespace
} // namespace zephrune
