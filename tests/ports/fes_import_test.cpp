// The port form's FES 2004 import (a new port at a position of the chart), the chart-datum
// window it opens, the constituent list edited in the form and the warning before a port with
// constituents outside the ten is shown by the simplified method.
#include "ports/port_form.h"

#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/fes_grids.h"
#include "data/port_save.h"
#include "platform/nested_loops.h"
#include "ports/datum_window.h"
#include "ports/port_form_command.h"
#include "support/port_form_fixture.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"
#include "ui/window_look.h"
#include "ui/zone_list.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <memory>

namespace zephrune {
namespace {

constexpr std::int32_t kBiscayRecord = 3171955; // 47 30' N 3 15' W

class FesImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        state.paths = DataPaths::under(dir.path());
        testing::writePortFormFixture(state);
        state.language = Language::English;
        ApplyColourScheme(state.colours, 0.0f);
        state.preferences.activePortIndex =
            static_cast<std::int16_t>(findPortNamed(state.portList, "Brest"));
        ASSERT_TRUE(activateStoredPort(state).ok());
        // Seven sparse grids; the Biscay node holds a port's values, its neighbour to the East
        // has no M4.
        ASSERT_TRUE(QDir().mkpath(fesGridFolder(state.paths.portsFolder)));
        for (const FesWave& wave : kFesWaves) {
            QFile f(fesGridFile(state.paths.portsFolder, wave));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(f.resize(kFesGridFileSize));
        }
        const std::int16_t values[7][2] = {{21, 260},   {66, 321},  {70, 75},  {300, 99},
                                           {1234, -35}, {520, 140}, {41, -170}};
        for (std::size_t i = 0; i < kFesWaves.size(); ++i) {
            setNode(kFesWaves[i], kBiscayRecord, values[i][0], values[i][1]);
        }
        setNode(kFesWaves[6], kBiscayRecord + 1, 10, kFesNoData);
        // The chart-datum window: its estimation runs to the end, then the LAT is chosen.
        scripted.runDialog = [this](QDialog& dialog) {
            auto* datum = qobject_cast<DatumWindow*>(&dialog);
            if (datum == nullptr) {
                return dialog.exec();
            }
            ++datumWindows;
            datum->show();
            datum->startEstimation();
            EXPECT_TRUE(QTest::qWaitFor([datum] { return datum->result().has_value(); }, 120000));
            datum->findChild<QRadioButton*>("Option2")->click();
            datum->findChild<QPushButton*>("Command1")->click();
            lowest = (**datum->result()).LowestTideHeight;
            return 1;
        };
    }
    void setNode(const FesWave& wave, std::int32_t record, std::int16_t amplitude,
                 std::int16_t phase) {
        QFile f(fesGridFile(state.paths.portsFolder, wave));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(std::int64_t{record - 1} * 4));
        const char bytes[4] = {
            static_cast<char>(amplitude & 0xFF), static_cast<char>((amplitude >> 8) & 0xFF),
            static_cast<char>(phase & 0xFF), static_cast<char>((phase >> 8) & 0xFF)};
        ASSERT_EQ(f.write(bytes, 4), 4);
    }
    // A form opened from the chart at a position, shown, its import run.
    std::unique_ptr<PortForm> openFromChart(float latitude, float longitudeWest) {
        PortFormActions actions;
        actions.save = [](PortForm&) {};
        auto form =
            std::make_unique<PortForm>(state, scripted.services(), PortFormMode::Map, actions);
        form->setPickedPosition(latitude, longitudeWest);
        QSignalSpy done(form.get(), &PortForm::mapImportDone);
        form->show();
        EXPECT_TRUE(done.wait(120000));
        return form;
    }
    template <typename T> static T* child(const PortForm& form, const QString& name) {
        return form.findChild<T*>(name);
    }
    static QString text(const PortForm& form, int n) {
        return child<QLineEdit>(form, QStringLiteral("Text%1").arg(n))->text();
    }
    static QComboBox* combo(const PortForm& form, int n) {
        return child<QComboBox>(form, QStringLiteral("Combo%1").arg(n));
    }

    QTemporaryDir dir;
    AppState state;
    ScriptedServices scripted;
    int datumWindows = 0;
    float lowest = 0.0f;
};

// From the chart near 47 30' N 3 15' W: the node's constants, name, zone and locks, then Z0 from
// the LAT. The form's method is the simplified one; the program's stays as it was.
TEST_F(FesImportTest, ImportsTheNodeAndSetsZ0FromTheLowestTide) {
    state.predictionMethod = PredictionMethod::Extended;
    const auto form = openFromChart(47.0f + 29.0f / 60, 3.0f + 16.0f / 60);
    EXPECT_EQ(datumWindows, 1);
    EXPECT_EQ(scripted.messages.requests().size(), 0u);
    const PortData& port = form->workRecord().port;
    EXPECT_EQ(port.latitude, 47.5f);
    EXPECT_EQ(port.longitude, 3.25f);
    EXPECT_EQ(port.constituentZone, 0.0f);
    EXPECT_EQ(port.standardZone, 0.0f);
    EXPECT_EQ(port.reliability, kReliabilityFes2004);
    EXPECT_EQ(port.constituents.pairs[38], (ConstituentPair{1234.0f, 325.0f}));
    EXPECT_EQ(form->method(), PredictionMethod::Simplified);
    EXPECT_EQ(state.predictionMethod, PredictionMethod::Extended);
    // Z0 is the LAT below the mean level, in centimetres.
    EXPECT_LT(lowest, -1.0f);
    EXPECT_FLOAT_EQ(port.constituents.z0, -lowest * 100.0f);
    EXPECT_EQ(text(*form, 1).toInt(), static_cast<int>(std::lround(-lowest * 100.0f)));

    // The fields: boxes Sa, Q1, O1, K1, N2, M2, S2, MN4, M4, MS4.
    EXPECT_EQ(text(*form, 7), "1234"); // M2 amplitude
    EXPECT_EQ(text(*form, 17), "325"); // M2 phase, -35 + 360
    EXPECT_EQ(text(*form, 3), "21");   // Q1
    EXPECT_EQ(text(*form, 20), "190"); // M4 phase, -170 + 360
    EXPECT_EQ(text(*form, 2), "0");    // Sa
    for (int n = 1; n <= 21; ++n) {
        EXPECT_FALSE(child<QLineEdit>(*form, QStringLiteral("Text%1").arg(n))->isEnabled()) << n;
    }
    const int positions[][2] = {{2, 47}, {7, 30}, {3, 0}, {8, 3}, {9, 15}, {4, 0}};
    for (const auto& [n, index] : positions) {
        EXPECT_EQ(combo(*form, n)->currentIndex(), index) << n;
        EXPECT_FALSE(combo(*form, n)->isEnabled()) << n;
    }
    EXPECT_EQ(combo(*form, 6)->currentIndex(), zoneListEntryOfZone(0));
    EXPECT_FALSE(combo(*form, 6)->isEnabled());
    EXPECT_EQ(combo(*form, 11)->currentIndex(), 5);
    EXPECT_FALSE(combo(*form, 11)->isEnabled());
    EXPECT_EQ(combo(*form, 5)->currentIndex(), zoneListEntryOfZone(0));
    EXPECT_TRUE(combo(*form, 5)->isEnabled());
    const QString name = text(*form, 24);
    EXPECT_TRUE(name.startsWith("Solution FES 2004 ")) << name.toStdString();
    EXPECT_EQ(name.simplified(), QString::fromUtf8("Solution FES 2004 47° 30'N 3° 15'W"));
    EXPECT_TRUE(child<QLineEdit>(*form, "Text24")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*form, "Command3")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*form, "Command1")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>(*form, "Option2")->isHidden());
    EXPECT_TRUE(child<QRadioButton>(*form, "Option3")->isHidden());

    // What a save would write: the boxes read back.
    const Outcome<PortWorkRecord> collected = form->collectEntries();
    ASSERT_TRUE(collected) << collected.detail();
    EXPECT_EQ(collected->port.tenTable.amplitudes[4], 1234.0f);
    EXPECT_EQ(collected->port.tenTable.phases[4], 325.0f);
    EXPECT_EQ(collected->port.reliability, kReliabilityFes2004);
    EXPECT_EQ(collected->port.constituentZone, 0.0f);
}

// Feet: 1234 mm is shown 04.049; the node at 180 degrees gets standard time -12.
TEST_F(FesImportTest, ValuesInFeetAndTheDateLine) {
    state.preferences.heightUnitFactor = heightUnitFactor(HeightUnit::Feet);
    const auto form = openFromChart(47.5f, 3.25f);
    EXPECT_EQ(text(*form, 7), "04.049");
    EXPECT_EQ(text(*form, 2), "00.000");

    const auto dateLine = openFromChart(0.0f, 180.0f);
    EXPECT_EQ(dateLine->workRecord().port.longitude, 180.0f);
    EXPECT_EQ(dateLine->workRecord().port.standardZone, -12.0f);
    EXPECT_EQ(combo(*dateLine, 5)->currentIndex(), zoneListEntryOfZone(-12));
    EXPECT_EQ(combo(*dateLine, 8)->currentIndex(), 180);
    EXPECT_EQ(combo(*dateLine, 4)->currentIndex(), 0); // W
}

// Missing or wrongly sized grids are told, naming the file; a node without data imports nothing
// and tells nothing. Either way the form keeps the picked position for constants typed by hand.
TEST_F(FesImportTest, MissingGridsOrNoDataImportNothing) {
    const auto noData = openFromChart(47.5f, 3.125f); // the neighbour without M4
    EXPECT_EQ(datumWindows, 0);
    EXPECT_TRUE(scripted.messages.requests().empty());
    EXPECT_FALSE(child<QPushButton>(*noData, "Command3")->isEnabled());
    EXPECT_EQ(combo(*noData, 8)->currentIndex(), 3);
    EXPECT_TRUE(combo(*noData, 8)->isEnabled());

    struct Case {
        bool remove;
        const char* words;
    };
    for (const Case& c : {Case{true, "is missing"}, Case{false, "expected size"}}) {
        const QString s2 = fesGridFile(state.paths.portsFolder, kFesWaves[5]);
        if (c.remove) {
            ASSERT_TRUE(QFile::remove(s2));
        } else {
            QFile f(s2);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(f.resize(100));
        }
        scripted.messages.clear();
        const auto form = openFromChart(47.5f, 3.25f);
        ASSERT_EQ(scripted.messages.requests().size(), 1u);
        const QString message = scripted.messages.requests()[0].text;
        EXPECT_TRUE(message.contains("S2.dat")) << message.toStdString();
        EXPECT_TRUE(message.contains(c.words)) << message.toStdString();
        EXPECT_EQ(datumWindows, 0);
        EXPECT_FALSE(child<QPushButton>(*form, "Command3")->isEnabled());
    }
}

// The create form's import button follows the position: enabled and bold where the grids hold
// data, and it imports there.
TEST_F(FesImportTest, CreateFormButtonFollowsThePosition) {
    PortFormActions actions;
    actions.save = [](PortForm&) {};
    PortForm form(state, scripted.services(), PortFormMode::Create, actions);
    form.show();
    auto* button = child<QPushButton>(form, "Command3");
    EXPECT_FALSE(button->isEnabled());
    const auto choose = [&form](int n, int index) {
        QComboBox* list = combo(form, n);
        list->setCurrentIndex(index);
        emit list->activated(index);
    };
    for (const auto& [n, index] : {std::pair{2, 47}, {7, 30}, {3, 0}, {8, 3}, {9, 15}}) {
        choose(n, index);
        EXPECT_FALSE(button->isEnabled()) << n;
    }
    choose(4, 0);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(button->font().bold());
    choose(9, 7); // 3 07' W: the node 3.125 W has no M4
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(button->font().bold());
    EXPECT_EQ(button->toolTip(),
              "Import not possible: the FES 2004 solutions hold no data at this position.");
    choose(9, 15);
    button->click();
    EXPECT_EQ(datumWindows, 1);
    EXPECT_EQ(text(form, 7), "1234");
    EXPECT_FALSE(button->isEnabled());
}

// The greyed import names the grid file that is missing or of the wrong size, in the current
// language, whether or not the tooltips are on.
TEST_F(FesImportTest, TheGreyedImportNamesTheFileAtFault) {
    const auto tipOf = [this](Language language, bool tips) {
        state.language = language;
        state.preferences.toolTipsOn = tips;
        PortForm form(state, scripted.services(), PortFormMode::Create, {});
        auto* button = child<QPushButton>(form, "Command3");
        EXPECT_FALSE(button->isEnabled());
        return button->toolTip();
    };
    ASSERT_TRUE(QFile::remove(fesGridFile(state.paths.portsFolder, kFesWaves[2]))); // K1
    EXPECT_EQ(tipOf(Language::English, false),
              "Import not possible: the FES 2004 solution file \"K1.dat\" is missing from the "
              "folder \"Ports/FES 2004\".");
    EXPECT_EQ(tipOf(Language::French, true),
              QString::fromUtf8("Importation impossible : le fichier « K1.dat » des solutions FES "
                                "2004 est absent du dossier « Ports/FES 2004 »."));
    {
        QFile f(fesGridFile(state.paths.portsFolder, kFesWaves[2]));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(1000));
    }
    EXPECT_EQ(tipOf(Language::English, true),
              "Import not possible: the FES 2004 solution file \"K1.dat\" does not have the "
              "expected size (16,606,084 bytes); it is damaged or incomplete.");
}

// The greyed import's reason is written in the new-port form itself, not only in the tooltip of
// the greyed button: in the current language, in the colours of the scheme (night too), whether
// or not the tooltips are on; nothing is written where the import is offered.
TEST_F(FesImportTest, TheGreyedImportsReasonIsWrittenInTheForm) {
    struct Case {
        Language language;
        float scheme; // 0 day, 1 night
        bool tips;
        const char* reason;
    };
    const Case cases[] = {
        {Language::English, 0.0f, false,
         "Import not possible: the FES 2004 solution file \"K1.dat\" is missing from the folder "
         "\"Ports/FES 2004\"."},
        {Language::French, 1.0f, true,
         "Importation impossible : le fichier « K1.dat » des solutions FES 2004 est absent du "
         "dossier « Ports/FES 2004 »."},
    };
    ASSERT_TRUE(QFile::remove(fesGridFile(state.paths.portsFolder, kFesWaves[2]))); // K1
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        state.language = c.language;
        state.preferences.toolTipsOn = c.tips;
        ApplyColourScheme(state.colours, c.scheme);
        PortForm form(state, scripted.services(), PortFormMode::Create, {});
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        auto* label = child<QLabel>(form, "LabelFesImport");
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(child<QPushButton>(form, "Command3")->isEnabled());
        EXPECT_EQ(label->text(), QString::fromUtf8(c.reason));
        EXPECT_TRUE(label->isVisible());
        // Wholly inside the window, and its text within the label.
        EXPECT_TRUE(form.rect().contains(QRect(label->mapTo(&form, QPoint(0, 0)), label->size())));
        const QRect need = label->fontMetrics().boundingRect(
            label->contentsRect(), static_cast<int>(label->alignment()) | Qt::TextWordWrap,
            label->text());
        EXPECT_LE(need.height(), label->contentsRect().height());
        EXPECT_EQ(label->palette().color(QPalette::WindowText),
                  toQColor(state.colours[ColourEntry::Text]));
        EXPECT_EQ(label->palette().color(QPalette::Window),
                  toQColor(state.colours[ColourEntry::WindowBackground]));
    }
    {
        QFile f(fesGridFile(state.paths.portsFolder, kFesWaves[2]));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kFesGridFileSize));
    }
    state.language = Language::English;
    PortForm form(state, scripted.services(), PortFormMode::Create, {});
    EXPECT_TRUE(child<QLabel>(form, "LabelFesImport")->text().isEmpty());
}

// The chart's FES 2004 command reaches the map opening through the shell.
TEST_F(FesImportTest, InstalledOpenerOpensTheMapForm) {
    ScriptedShell shell(state);
    installPortForms(shell, state, scripted.services(), {});
    ASSERT_TRUE(shell.newPortOpener());
    int opened = 0;
    const DialogRunner datum = scripted.runDialog;
    scripted.runDialog = [&datum, &opened](QDialog& dialog) {
        auto* form = qobject_cast<PortForm*>(&dialog);
        if (form == nullptr) {
            return datum(dialog);
        }
        ++opened;
        EXPECT_EQ(form->mode(), PortFormMode::Map);
        EXPECT_EQ(form->workRecord().port.latitude, 47.5f);
        EXPECT_EQ(form->workRecord().port.longitude, -2.0f);
        return 0;
    };
    shell.newPortOpener()(47.5f, 358.0f); // 2 E, as the chart gives it (0..360 West)
    EXPECT_EQ(opened, 1);
}

// The list in the extended method: edited, read back on leaving (create: as typed; edit: written
// again), copied to the clipboard at each writing.
TEST_F(FesImportTest, ConstituentListRoundTripThroughFocusLoss) {
    state.predictionMethod = PredictionMethod::Extended;
    state.preferences.heightUnitFactor = heightUnitFactor(HeightUnit::Metres);
    struct Case {
        PortFormMode mode;
        const char* afterLeaving; // line 1 (amplitude of Sa) once the list was left
    };
    for (const Case& c : {Case{PortFormMode::Create, " ASa      : 12.6"},
                          Case{PortFormMode::Edit, " ASa      : 13"}}) {
        scripted.clipboard.clear();
        PortFormActions actions;
        actions.save = [](PortForm&) {};
        PortForm form(state, scripted.services(), c.mode, actions);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        ConstituentListEditor* list = form.constituentList();
        ASSERT_FALSE(form.findChild<QWidget*>("Frame7")->isHidden());
        EXPECT_GE(scripted.clipboard.published().size(), 1u);
        list->setFocus();
        QTextCursor caret = list->textCursor();
        caret.setPosition(list->document()->findBlockByNumber(1).position());
        list->setTextCursor(caret);
        QTest::keyClick(list, Qt::Key_Return); // selects the value of Sa
        QTest::keyClicks(list, "12.6");
        EXPECT_TRUE(child<QPushButton>(form, "Command1")->isEnabled());
        // Leaves the list for the name box.
        child<QLineEdit>(form, c.mode == PortFormMode::Edit ? "Text44" : "Text24")->setFocus();
        // Read back once the focus change is over.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form.fieldCheckPending(); }, 5000));
        EXPECT_EQ(form.workRecord().port.constituents.pairs[0].amplitude, 13.0f);
        EXPECT_EQ(list->listText().split('\n')[1], c.afterLeaving);
        EXPECT_EQ(list->listText().split('\n').size(), 233);
    }
}

// A value of the constituent list beyond what a record holds (40,000 does not fit in 16 bits) is
// told once the focus has left the list, never inside the focus change.
TEST_F(FesImportTest, AValueTheListRefusesIsToldOnceTheFocusHasLeftTheList) {
    state.predictionMethod = PredictionMethod::Extended;
    state.preferences.heightUnitFactor = heightUnitFactor(HeightUnit::Metres);
    PortFormActions actions;
    actions.save = [](PortForm&) {};
    PortForm form(state, scripted.services(), PortFormMode::Create, actions);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ConstituentListEditor* list = form.constituentList();
    list->setFocus();
    QTextCursor caret = list->textCursor();
    caret.setPosition(list->document()->findBlockByNumber(1).position());
    list->setTextCursor(caret);
    QTest::keyClick(list, Qt::Key_Return); // selects the value of Sa
    QTest::keyClicks(list, "40000");
    scripted.messages.clear();
    scripted.messages.queue(MessageAnswer::Ok);
    child<QLineEdit>(form, "Text24")->setFocus();
    EXPECT_TRUE(scripted.messages.requests().empty()); // not inside the focus change
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.fieldCheckPending(); }, 5000));
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_TRUE(
        scripted.messages.requests()[0].text.startsWith(QStringLiteral("The value of line ")))
        << scripted.messages.requests()[0].text.toStdString();
    EXPECT_TRUE(scripted.messages.requests()[0].text.contains(QStringLiteral("out of range")));
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(form, "Text24"));
}

// The edit form's warning, asked for by its first showing, comes once the form is on the screen,
// through the kit: never over another modal window nor while the program ends.
TEST_F(FesImportTest, TheFirstShowingsWarningNeverComesOverAnotherWindowNorAtTheEnd) {
    state.predictionMethod = PredictionMethod::Simplified;
    enum class Moment { Plain, OverAnotherModalWindow, ProgramEnding };
    for (const Moment moment :
         {Moment::Plain, Moment::OverAnotherModalWindow, Moment::ProgramEnding}) {
        SCOPED_TRACE(static_cast<int>(moment));
        scripted.messages.clear();
        scripted.messages.queue(MessageAnswer::Ok);
        PortFormActions actions;
        actions.save = [](PortForm&) {};
        PortForm form(state, scripted.services(), PortFormMode::Edit, actions);
        QDialog other;
        other.setModal(true);
        form.show();
        EXPECT_TRUE(form.shownStepsPending());
        EXPECT_TRUE(scripted.messages.requests().empty()); // not inside the show handler
        if (moment == Moment::OverAnotherModalWindow) {
            other.show();
        } else if (moment == Moment::ProgramEnding) {
            beginProgramEnd();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form.shownStepsPending(); }, 5000));
        QCoreApplication::processEvents();
        forgetProgramEnd();
        EXPECT_EQ(scripted.messages.requests().size(), moment == Moment::Plain ? 1u : 0u);
    }
}

// Edit form, simplified method, a main port with constituents outside the ten: a warning; Cancel
// closes the form, OK leaves it open with Save enabled.
TEST_F(FesImportTest, WarningBeforeDroppingExtendedConstituents) {
    state.predictionMethod = PredictionMethod::Simplified;
    for (MessageAnswer answer : {MessageAnswer::Cancel, MessageAnswer::Ok}) {
        scripted.messages.clear();
        scripted.messages.queue(answer);
        PortFormActions actions;
        actions.save = [](PortForm&) {};
        PortForm form(state, scripted.services(), PortFormMode::Edit, actions);
        form.show();
        QTRY_COMPARE_WITH_TIMEOUT(scripted.messages.requests().size(), std::size_t{1}, 10000);
        const MessageRequest& warning = scripted.messages.requests()[0];
        EXPECT_EQ(warning.buttons, MessageButtons::OkCancel);
        EXPECT_EQ(warning.helpTopic, PortForm::kEditHelpTopic);
        EXPECT_TRUE(warning.text.contains("continue editing Brest ?"));
        EXPECT_EQ(form.isVisible(), answer == MessageAnswer::Ok);
        EXPECT_EQ(child<QPushButton>(form, "Command1")->isEnabled(), answer == MessageAnswer::Ok);
    }
}

} // namespace
} // namespace zephrune
