// The harmonic-analysis window: a station's file counted, fitted by either method, the Sa
// questions, the failures, and the hand-off to the new-port form.
#include "observations/analysis_window.h"

#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/observation_file.h"
#include "engine/height_table.h"
#include "observations/analysis_texts.h"
#include "platform/help_topics.h"
#include "support/simplified_direct_sum.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

#include <sys/stat.h>
#include <unistd.h>

namespace zephrune {
namespace {

constexpr double kMarch3of2026 = 2461102.5; // 2026-03-03 00:00 in the file's zone

// A simplified main port in zone +1 (the file's zone), Z0 4.30 m.
DaySamplingInputs knownPort(float saAmplitude) {
    DaySamplingInputs port;
    port.tide.method = PredictionMethod::Simplified;
    port.tide.constituentZone = 1.0f;
    port.displayZone = 1.0f;
    port.tide.tenTable.meanLevel = 430.0f;
    port.tide.tenTable.amplitudes = {saAmplitude, 70, 65, 20, 1500, 300, 520, 20, 40, 25};
    port.tide.tenTable.phases = {40, 80, 330, 290, 100, 80, 140, 200, 210, 250};
    return port;
}

class Analysis : public ::testing::Test {
protected:
    Analysis() {
        state.language = Language::English;
        ApplyColourScheme(state.colours, 0.0f);
        state.tideGaugeFolder = {"/", folder.path().toStdString(), "Kernevel"};
        shell.setAnalysedPortOpener([this](const AnalysedPort& port, QWidget*) {
            opened.push_back(port);
            return true;
        });
    }

    // A station file: the header of the program (47° 43' N, 3° 22' W, zone +1, French labels,
    // day first), then `count` observations every `step` days of the port's predicted heights.
    void writeStation(const QString& name, const DaySamplingInputs& port, int count, double step,
                      const QString& editFrom = {}, const QString& editTo = {}) {
        StationHeader header;
        header.name = name;
        header.latitudeDegrees = 47;
        header.latitudeMinutes = 43;
        header.longitudeDegrees = 3;
        header.longitudeMinutes = 22;
        header.zoneQuarterHours = 4;
        QByteArray bytes = *ObservationHeaderBytes(header);
        if (!editFrom.isEmpty()) {
            bytes = decodeObservationText(bytes).replace(editFrom, editTo).toLatin1();
        }
        for (int i = 0; i < count; ++i) {
            const double day = kMarch3of2026 + i * step;
            const double metres = *ComputeHeightAtInstant(port, day);
            const QDateTime utc =
                QDateTime(QDate(2026, 3, 3), QTime(0, 0), Qt::UTC)
                    .addSecs(static_cast<qint64>(std::llround(i * step * 86400.0)) - 3600);
            bytes +=
                *ObservationLineBytes(observationTimeAt(utc, 1.0f), DateOrder::DayFirst, metres);
        }
        QFile file(QDir(folder.path()).filePath(name + QStringLiteral(".txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    AppState state;
    ScriptedServices scripted;
    ScriptedShell shell{state};
    QTemporaryDir folder;
    std::vector<AnalysedPort> opened;
};

QString countText(const AnalysisWindow& window) {
    return window.findChild<QLabel*>(QStringLiteral("Label1"))->text();
}

TEST_F(Analysis, SimplifiedAnalysisHandsTheStationAndItsConstantsToTheNewPortForm) {
    writeStation(QStringLiteral("Kernevel"), knownPort(0.0f), 30 * 48, 1.0 / 48.0);
    writeStation(QStringLiteral("Autre"), knownPort(0.0f), 10, 1.0 / 48.0);
    AnalysisWindow window(state, scripted.services(), shell.analysedPortOpener());
    window.fillStations();
    const auto* list = window.findChild<QListWidget*>(QStringLiteral("List1"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Kernevel"));
    EXPECT_EQ(countText(window), QStringLiteral("1440 observations"));
    EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("Command2"))->isEnabled());

    scripted.messages.queue(MessageAnswer::No); // no Sa
    window.runAnalysis();
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_EQ(scripted.messages.requests()[0].helpTopic, kHelpTopicAnalysisSa);
    ASSERT_EQ(opened.size(), 1u);
    const AnalysedPort& port = opened[0];
    EXPECT_EQ(port.stationName, QStringLiteral("Kernevel"));
    EXPECT_NEAR(port.latitude, 47.0 + 43.0 / 60.0, 1e-5);
    EXPECT_NEAR(port.longitudeWest, 3.0 + 22.0 / 60.0, 1e-5);
    EXPECT_EQ(port.zone, 1.0f);
    EXPECT_EQ(port.reliability, -1);
    // Heights written to the centimetre, predicted with the daily interpolation: M2 within 10 mm
    // and 2 degrees, Z0 within a centimetre; only the ten stored constituents are set.
    EXPECT_NEAR(port.constituents.z0, 430.0f, 1.0f);
    EXPECT_NEAR(port.constituents.pairs[38].amplitude, 1500.0f, 10.0f);
    EXPECT_NEAR(port.constituents.pairs[38].phase, 100.0f, 2.0f);
    EXPECT_EQ(port.constituents.pairs[0].amplitude, 0.0f);
    EXPECT_EQ(port.constituents.pairs[47].amplitude, 0.0f); // K2 is not fitted on its own
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(Analysis, AnImplausibleSaOffersToStartAgainWithoutIt) {
    writeStation(QStringLiteral("Kernevel"), knownPort(250.0f), 400 * 24, 1.0 / 24.0);
    for (const MessageAnswer rerun : {MessageAnswer::Yes, MessageAnswer::No}) {
        SCOPED_TRACE(static_cast<int>(rerun));
        opened.clear();
        scripted.messages.clear();
        AnalysisWindow window(state, scripted.services(), shell.analysedPortOpener());
        window.fillStations();
        scripted.messages.queue(MessageAnswer::Yes); // fit Sa
        scripted.messages.queue(rerun);
        window.runAnalysis();
        ASSERT_EQ(scripted.messages.requests().size(), 2u);
        EXPECT_TRUE(scripted.messages.requests()[1].text.contains(QStringLiteral(" mm, what")));
        ASSERT_EQ(opened.size(), 1u);
        const float sa = opened[0].constituents.pairs[0].amplitude;
        if (rerun == MessageAnswer::Yes) {
            EXPECT_EQ(sa, 0.0f);
        } else {
            EXPECT_NEAR(sa, 250.0f, 10.0f);
        }
    }
}

TEST_F(Analysis, ExtendedAnalysisFitsEveryConstituent) {
    state.predictionMethod = PredictionMethod::Extended;
    writeStation(QStringLiteral("Kernevel"), knownPort(0.0f), 300 * 24, 1.0 / 24.0);
    AnalysisWindow window(state, scripted.services(), shell.analysedPortOpener());
    window.fillStations();
    window.runAnalysis();
    EXPECT_TRUE(scripted.messages.requests().empty()) << "the extended fit asks nothing";
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].reliability, 0);
    EXPECT_NEAR(opened[0].constituents.pairs[38].amplitude, 1500.0f, 10.0f);
    EXPECT_NEAR(opened[0].constituents.pairs[18].amplitude, 70.0f, 10.0f);
    EXPECT_EQ(countText(window), QStringLiteral("7200 observations"));
}

TEST_F(Analysis, FailuresKeepTheWindowOpenAndOpenNoForm) {
    struct Case {
        const char* name;
        int count;
        QString editFrom, editTo;
        PredictionMethod method;
        QString message;
    };
    const Case cases[] = {
        {"too short",
         10,
         {},
         {},
         PredictionMethod::Simplified,
         fitFailedText(Language::English, false, false)},
        {"too short, extended",
         100,
         {},
         {},
         PredictionMethod::Extended,
         fitFailedText(Language::English, true, false)},
        {"ninety days, extended",
         90 * 48,
         {},
         {},
         PredictionMethod::Extended,
         fitFailedText(Language::English, true, false)},
        // A header and no observation line: nothing to fit, the fit fails (never "an amplitude
        // exceeds what a station can store").
        {"no observation",
         0,
         {},
         {},
         PredictionMethod::Simplified,
         fitFailedText(Language::English, false, false)},
        {"no observation, extended",
         0,
         {},
         {},
         PredictionMethod::Extended,
         fitFailedText(Language::English, true, false)},
        {"latitude out of range", 100, QStringLiteral("47° 43'"), QStringLiteral("97° 43'"),
         PredictionMethod::Simplified, positionRejectedText(Language::English, "latitude")},
        {"header damaged", 100, QStringLiteral("UTC :"), QStringLiteral("UTZ :"),
         PredictionMethod::Simplified, headerRejectedText(Language::English)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scripted.messages.clear();
        state.predictionMethod = c.method;
        writeStation(QStringLiteral("Kernevel"), knownPort(0.0f), c.count, 1.0 / 48.0, c.editFrom,
                     c.editTo);
        AnalysisWindow window(state, scripted.services(), shell.analysedPortOpener());
        scripted.messages.queue(MessageAnswer::No); // no Sa, when asked
        window.fillStations();
        window.runAnalysis();
        ASSERT_FALSE(scripted.messages.requests().empty());
        EXPECT_EQ(scripted.messages.requests().back().text, c.message);
        EXPECT_EQ(scripted.messages.requests().back().helpTopic, kHelpTopicAnalysisFailed);
        EXPECT_TRUE(opened.empty());
        EXPECT_NE(window.result(), QDialog::Accepted);
    }
}

// A station chosen in the list (a click, the arrow keys) is read once the list's event is
// handled: the message of a file that cannot be read never comes inside the list's handler.
TEST_F(Analysis, AStationChosenInTheListIsReadOnceTheListsEventIsHandled) {
    writeStation(QStringLiteral("Kernevel"), knownPort(0.0f), 100, 1.0 / 48.0);
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Port-Louis.txt"));
    enum class Way { Click, DownKey };
    for (const Way way : {Way::Click, Way::DownKey}) {
        SCOPED_TRACE(way == Way::Click ? "a click" : "the Down key");
        QFile::remove(path);
        writeStation(QStringLiteral("Port-Louis"), knownPort(0.0f), 100, 1.0 / 48.0);
        scripted.messages.clear();
        AnalysisWindow window(state, scripted.services(), shell.analysedPortOpener());
        window.show(); // lists the stations and reads Kernevel, the stored one
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* list = window.findChild<QListWidget*>(QStringLiteral("List1"));
        ASSERT_EQ(list->count(), 2);
        ASSERT_EQ(list->currentRow(), 0);
        ASSERT_TRUE(scripted.messages.requests().empty());
        // Port-Louis's file becomes a link to a device once listed.
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(path).constData()), 0);
        scripted.messages.queue(MessageAnswer::Ok);
        if (way == Way::Click) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(1)).center());
        } else {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Down);
        }
        ASSERT_EQ(list->currentRow(), 1);
        EXPECT_TRUE(window.stationChoicePending());
        EXPECT_TRUE(scripted.messages.requests().empty()); // not inside the list's handler
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.stationChoicePending(); }, 5000));
        ASSERT_EQ(scripted.messages.requests().size(), 1u);
        EXPECT_TRUE(scripted.messages.requests()[0].text.contains("not a plain file"));
        EXPECT_EQ(window.observationCount(), 0);
    }
    QFile::remove(path);
}

// The station the list shows chosen is the one whose observations the box holds and counts,
// whether or not another modal window is up once the list's event is handled: only what is to
// be told of the file waits for that.
TEST_F(Analysis, TheBoxHoldsTheStationTheListShowsChosen) {
    writeStation(QStringLiteral("Kernevel"), knownPort(0.0f), 100, 1.0 / 48.0);
    writeStation(QStringLiteral("Port-Louis"), knownPort(0.0f), 240, 1.0 / 48.0);
    enum class Way { Click, DownKey };
    struct Case {
        const char* what;
        Way way;
        bool modalAfter; // another modal window is up once the list's event is handled
    };
    const std::vector<Case> cases{
        {"a click", Way::Click, false},
        {"the Down key", Way::DownKey, false},
        {"a click, then another modal window", Way::Click, true},
        {"the Down key, then another modal window", Way::DownKey, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted.messages.clear();
        AnalysisWindow window(state, scripted.services(), shell.analysedPortOpener());
        window.show(); // lists the stations and reads Kernevel, the stored one
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* list = window.findChild<QListWidget*>(QStringLiteral("List1"));
        ASSERT_EQ(list->count(), 2);
        ASSERT_EQ(list->currentRow(), 0);
        ASSERT_EQ(window.observationCount(), 100);
        if (c.way == Way::Click) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(1)).center());
        } else {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Down);
        }
        ASSERT_EQ(list->currentRow(), 1);
        QDialog other(&window);
        if (c.modalAfter) {
            other.setModal(true);
            other.show();
            ASSERT_EQ(QApplication::activeModalWidget(), &other);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.stationChoicePending(); }, 5000));
        other.close();
        EXPECT_EQ(window.observationCount(), 240);
        EXPECT_TRUE(window.findChild<QPlainTextEdit*>(QStringLiteral("RichTextBox1"))
                        ->toPlainText()
                        .contains(QStringLiteral("Port-Louis")));
        EXPECT_TRUE(scripted.messages.requests().empty());
    }
}

// A station file that became a FIFO, or a link to a device, since the list was filled is not
// waited for nor read without end (the window never hangs in its read): the user is told, with
// the file named, and the box stays empty.
TEST_F(Analysis, AStationFileThatIsNoPlainFileIsToldNotWaitedFor) {
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a link to /dev/zero");
        writeStation(QStringLiteral("Kernevel"), knownPort(0.0f), 100, 1.0 / 48.0);
        writeStation(QStringLiteral("Port-Louis"), knownPort(0.0f), 100, 1.0 / 48.0);
        AnalysisWindow window(state, scripted.services(), shell.analysedPortOpener());
        window.fillStations();
        auto* list = window.findChild<QListWidget*>(QStringLiteral("List1"));
        ASSERT_EQ(list->count(), 2);
        const QString path = QDir(folder.path()).filePath(QStringLiteral("Port-Louis.txt"));
        const QByteArray name = QFile::encodeName(path);
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_EQ(
            fifo ? ::mkfifo(name.constData(), 0600) : ::symlink("/dev/zero", name.constData()), 0);
        scripted.messages.clear();
        scripted.messages.queue(MessageAnswer::Ok);
        window.chooseStation(1);
        ASSERT_EQ(scripted.messages.requests().size(), 1u);
        EXPECT_TRUE(scripted.messages.requests().front().text.contains(path));
        EXPECT_TRUE(scripted.messages.requests().front().text.contains("not a plain file"));
        EXPECT_TRUE(window.findChild<QPlainTextEdit*>(QStringLiteral("RichTextBox1"))
                        ->toPlainText()
                        .isEmpty());
        ASSERT_TRUE(QFile::remove(path));
    }
}

// The fit takes exactly the lines the box holds when the run starts, and the count says so.
TEST_F(Analysis, TheRunCountsAndFitsTheTextAsItStands) {
    writeStation(QStringLiteral("Kernevel"), knownPort(0.0f), 30 * 48, 1.0 / 48.0);
    AnalysisWindow window(state, scripted.services(), shell.analysedPortOpener());
    window.fillStations();
    auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("RichTextBox1"));
    QStringList lines = text->toPlainText().split(QLatin1Char('\n'));
    lines.erase(lines.end() - 40, lines.end());
    text->setPlainText(lines.join(QLatin1Char('\n')));
    scripted.messages.queue(MessageAnswer::No);
    window.runAnalysis();
    EXPECT_EQ(window.observationCount(), 1400);
    EXPECT_EQ(opened.size(), 1u);
}

// Lines that are not valid observations are left out, and the user is told how many and which is
// the first, once for a text; the count shows the observations taken.
TEST_F(Analysis, LinesLeftOutAreTold) {
    writeStation(QStringLiteral("Kernevel"), knownPort(0.0f), 650, 1.0 / 48.0);
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Kernevel.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    ASSERT_EQ(lines.size(), 18 + 650);
    // Lines 29, 30, 219 and 668 of the file (the observations start at line 19).
    lines[28] = "### 31 : 02 : 2026 : 05h : 00m : 00s : +004.00m"; // no such date
    lines[29] = "checked against the staff gauge";
    lines[218].replace("h :", " :");                                // no hour mark
    lines[667] = "### 13 : 03 : 2026 : 25h : 00m : 00s : +004.00m"; // no such hour
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join('\n'));
    file.close();

    AnalysisWindow window(state, scripted.services(), shell.analysedPortOpener());
    window.fillStations();
    EXPECT_EQ(countText(window), QStringLiteral("646 observations"));
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_EQ(scripted.messages.requests()[0].text,
              QStringLiteral("The file of Kernevel holds 4 line(s) that are not valid observations "
                             "(first: line 29). They are left out: the analysis takes the 646 "
                             "observation(s) read."));
    EXPECT_EQ(scripted.messages.requests()[0].helpTopic, kHelpTopicAnalysisFailed);

    // The run reads the same text: told once only; the fit takes the 646.
    scripted.messages.queue(MessageAnswer::No); // no Sa
    window.runAnalysis();
    ASSERT_EQ(scripted.messages.requests().size(), 2u);
    EXPECT_EQ(scripted.messages.requests()[1].helpTopic, kHelpTopicAnalysisSa);
    EXPECT_EQ(window.observationCount(), 646);
    EXPECT_EQ(opened.size(), 1u);

    // In French, the same figures.
    state.language = Language::French;
    scripted.messages.clear();
    AnalysisWindow french(state, scripted.services(), shell.analysedPortOpener());
    french.fillStations();
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_EQ(scripted.messages.requests()[0].text,
              QStringLiteral("Le fichier de Kernevel contient 4 ligne(s) qui ne sont pas des "
                             "observations valides (première : ligne 29). Elles sont laissées de "
                             "côté : le calcul porte sur les 646 observation(s) lues."));
}

TEST_F(Analysis, MoreObservationsThanAnAnalysisTakesAreRefused) {
    writeStation(QStringLiteral("Kernevel"), knownPort(0.0f), kMaxAnalysisObservations + 1,
                 1.0 / 48.0);
    AnalysisWindow window(state, scripted.services(), shell.analysedPortOpener());
    window.fillStations();
    EXPECT_EQ(window.observationCount(), kMaxAnalysisObservations + 1);
    window.runAnalysis();
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_EQ(scripted.messages.requests()[0].text, tooManyObservationsText(Language::English));
    EXPECT_TRUE(opened.empty());
}

// 30 days of half-hourly heights summed directly from the simplified terms (an independent
// reference), written to the centimetre by the recorder's formatter in zone +1, read back as the
// window reads a station file and fitted without Sa: Z0 and the nine constituents come back within
// 1 mm and 1 degree (2 mm and 5 degrees below 20 mm), the file's rounding included.
TEST(AnalysisInput, AMonthWrittenByTheRecorderGivesBackItsConstants) {
    const double amplitude[10] = {0, 70, 65, 20, 1500, 300, 520, 12, 40, 25};
    const double phase[10] = {0, 80, 330, 290, 100, 80, 140, 200, 210, 250};
    const double z0 = 4300.0; // mm
    StationHeader header;
    header.name = QStringLiteral("Kernevel");
    header.latitudeDegrees = 47;
    header.zoneQuarterHours = 4;
    QByteArray bytes = *ObservationHeaderBytes(header);
    const QDateTime firstUtc(QDate(2026, 3, 2), QTime(23, 0), Qt::UTC); // 3 March 00:00, zone +1
    for (int i = 0; i < 30 * 48; ++i) {
        const double local = kMarch3of2026 + i / 48.0;
        const double height = testing::simplifiedDirectHeight(
            (i % 48) / 2.0, testing::elementsAt(local - 1.0 / 24.0), z0, amplitude, phase);
        const auto line = ObservationLineBytes(observationTimeAt(firstUtc.addSecs(i * 1800), 1.0f),
                                               DateOrder::DayFirst, height / 1000.0);
        ASSERT_TRUE(line.has_value());
        bytes += *line;
    }
    const auto parsed = ParseAnalysisInput(decodeObservationText(bytes));
    const auto* input = std::get_if<AnalysisInput>(&parsed);
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(input->heights.size(), 1440u);
    EXPECT_EQ(input->header.zoneHours, 1.0f);
    const auto table = FitSimplifiedConstituents(input->heights, input->header.zoneHours, false);
    ASSERT_TRUE(table.ok());
    EXPECT_NEAR(table->meanLevel, z0 / 10.0, 0.1);
    for (int r = 1; r < 10; ++r) {
        SCOPED_TRACE(r);
        const bool large = amplitude[r] >= 20.0;
        EXPECT_NEAR(table->amplitudes[r], amplitude[r], large ? 1.0 : 2.0);
        double error = std::fabs(table->phases[r] - phase[r]);
        EXPECT_LE(std::min(error, 360.0 - error), large ? 1.0 : 5.0);
    }
}

TEST(AnalysisTexts, SaAmplitudeInTheHeightUnit) {
    struct Case {
        double millimetres;
        float factor;
        Language language;
        const char* text;
    };
    const Case cases[] = {
        {250, 1.0f, Language::French, "250 mm"},
        {250, 0.3048f, Language::French, "00,820 pieds"},
        {250, 0.3048f, Language::English, "00.820 feet"},
        {250, 1.8288f, Language::French, "00,137 brasses"},
        {250, 1.8288f, Language::English, "00.137 fathoms"},
        {30480, 0.3048f, Language::English, "100.000 feet"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(saAmplitudeText(c.millimetres, c.factor, c.language), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(observationCountText(Language::English, 125), QStringLiteral("125 observations"));
}

// The count's noun agrees with its number: in French the singular for 0 and 1, in English for 1
// alone.
TEST(AnalysisTexts, TheCountAgreesWithItsNumber) {
    struct Case {
        int count;
        Language language;
        const char* text;
    };
    const Case cases[] = {
        {0, Language::French, "0 observation"},   {1, Language::French, "1 observation"},
        {2, Language::French, "2 observations"},  {1440, Language::French, "1440 observations"},
        {0, Language::English, "0 observations"}, {1, Language::English, "1 observation"},
        {2, Language::English, "2 observations"}, {1440, Language::English, "1440 observations"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(observationCountText(c.language, c.count), QString::fromUtf8(c.text))
            << c.count << (c.language == Language::French ? " fr" : " en");
    }
}

// The window's count follows the station chosen and the language: a station of one observation
// reads "1 observation", one of 1440 "1440 observations", and a file without observations "0
// observations" in English, "0 observation" in French, written again when the language changes.
TEST_F(Analysis, TheWindowCountAgreesWithItsNumberInBothLanguages) {
    writeStation(QStringLiteral("Kernevel"), knownPort(0.0f), 30 * 48, 1.0 / 48.0);
    writeStation(QStringLiteral("Seule"), knownPort(0.0f), 1, 1.0 / 48.0);
    writeStation(QStringLiteral("Vide"), knownPort(0.0f), 0, 1.0 / 48.0);
    AnalysisWindow window(state, scripted.services(), shell.analysedPortOpener());
    window.fillStations();
    const auto* list = window.findChild<QListWidget*>(QStringLiteral("List1"));
    ASSERT_EQ(list->count(), 3);
    const auto rowOf = [list](const char* name) {
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->text() == QLatin1String(name)) {
                return row;
            }
        }
        return -1;
    };
    struct Case {
        const char* station; // chosen before the language changes; nullptr: the one shown
        Language language;
        const char* text;
    };
    const Case cases[] = {
        {"Kernevel", Language::English, "1440 observations"},
        {nullptr, Language::French, "1440 observations"},
        {"Seule", Language::French, "1 observation"},
        {nullptr, Language::English, "1 observation"},
        {"Vide", Language::English, "0 observations"},
        {nullptr, Language::French, "0 observation"},
        {nullptr, Language::English, "0 observations"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.station != nullptr ? c.station : "-") + " " + c.text);
        if (c.station != nullptr) {
            scripted.messages.clear();
            window.chooseStation(rowOf(c.station));
        }
        state.language = c.language;
        window.retranslate();
        EXPECT_EQ(countText(window), QString::fromUtf8(c.text));
    }
}

TEST_F(Analysis, TheCommandOpensTheWindowOverTheMainWindow) {
    installHarmonicAnalysis(shell, state, scripted.services());
    bool shown = false;
    scripted.runDialog = [&shown](QDialog& dialog) {
        shown = dialog.objectName() == QStringLiteral("Extractateur");
        return static_cast<int>(QDialog::Rejected);
    };
    shell.runCommand(CommandId::ConstituentExtraction);
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace zephrune
