// The recording window installed on a scripted shell: the station list, the start questions, the
// ticks, the refusal of another station, closing while recording and the language switch.
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/observation_file.h"
#include "observations/new_station_window.h"
#include "observations/recording_window.h"
#include "observations/tide_gauge_commands.h"
#include "platform/depth_source.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "support/files.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

class RecordingWindowTest : public ::testing::Test {
protected:
    RecordingWindowTest() : shell(state) {
        state.paths = DataPaths::under(data.path());
        state.language = Language::English;
        ApplyColourScheme(state.colours, 0.0f);
        state.tideGaugeFolder = {"/", folder.path().toStdString(), "Houat"};
        state.preferences.tideGaugeSounderOffset = -0.5f;
        for (const char* name : {"Houat", "Hoedic"}) {
            testing::writeFile(QDir(folder.path()).filePath(QString::fromLatin1(name) + ".txt"),
                               *ObservationHeaderBytes(StationHeader{QString::fromLatin1(name)}));
        }
        testing::writeFile(QDir(folder.path()).filePath(QStringLiteral("Broken.txt")), "no");
        shell.shellState().tideGaugeFiles = {QStringLiteral("Broken"), QStringLiteral("Hoedic"),
                                             QStringLiteral("Houat")};
        scripted.clock.setUtc(QDateTime(QDate(2007, 3, 5), QTime(9, 5, 7), Qt::UTC));
        commands = installTideGauge(shell, state, scripted.services(), depths, [this](QWidget*) {
            ++offsetDialogs;
            return false;
        });
    }

    RecordingWindow* open() {
        EXPECT_TRUE(shell.runCommand(CommandId::AutomaticTideRecording));
        return commands->activeRecording();
    }

    AppState state;
    ScriptedShell shell;
    ScriptedServices scripted;
    ScriptedDepthSource depths;
    QTemporaryDir data;
    QTemporaryDir folder;
    TideGaugeCommands* commands = nullptr;
    int offsetDialogs = 0;
};

TEST_F(RecordingWindowTest, ListsValidStationsAndRecords) {
    RecordingWindow* window = open();
    ASSERT_NE(window, nullptr);
    auto* combo = window->findChild<QComboBox*>(QStringLiteral("Combo1"));
    ASSERT_EQ(combo->count(), 2); // "Broken" is no station file
    EXPECT_EQ(combo->currentText(), QStringLiteral("Houat"));

    // An empty file: question A, then the offset dialog, cancelled: nothing starts.
    scripted.messages.queue(MessageAnswer::Ok);
    window->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_EQ(offsetDialogs, 1);
    EXPECT_FALSE(window->recording());
    EXPECT_FALSE(shell.shellState().monitoringActive);

    // With a line in the file: question C shows the offset; Yes starts.
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Houat.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("\n### 05 : 03 : 2007 : 08h : 00m : 00s : +001.00m");
    }
    scripted.messages.clear();
    scripted.messages.queue(MessageAnswer::Yes);
    window->startOrStop();
    ASSERT_TRUE(window->recording());
    EXPECT_TRUE(shell.shellState().monitoringActive);
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_TRUE(scripted.messages.requests()[0].text.contains(QStringLiteral("-0.50 m")));
    EXPECT_EQ(scripted.messages.requests()[0].helpTopic, kHelpTopicRecordingOffset);
    EXPECT_EQ(window->findChild<QTimer*>(QStringLiteral("Timer1"))->interval(), 6000);

    depths.queue(3.95f);
    window->recordingTick();
    EXPECT_EQ(window->controller().writtenCount(), 2);
    EXPECT_TRUE(window->findChild<QPlainTextEdit*>(QStringLiteral("RichTextBox1"))
                    ->toPlainText()
                    .endsWith(QStringLiteral("### 05 : 03 : 2007 : 09h : 05m : 07s : +003.45m")));

    // Another station while recording: refused, the list returns to the recorded one.
    scripted.messages.clear();
    combo->setCurrentIndex(0);
    window->chooseStation(0);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Houat"));
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_EQ(scripted.messages.requests()[0].title, kProgramTitle);

    // The folder changes meanwhile: the recording keeps its station's file.
    state.tideGaugeFolder.path = "/nowhere";
    scripted.clock.advanceSeconds(1800);
    depths.queue(2.0f);
    window->recordingTick();
    EXPECT_EQ(window->controller().writtenCount(), 3);
    EXPECT_EQ(ReadObservationFile(path)->scan.observations.size(), 3u);

    // The language switch: the window stays and speaks English again after French.
    state.language = Language::French;
    emit shell.languageSwitched(Language::French);
    EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("Command1"))->text(),
              QStringLiteral("&Arrêt"));
    shell.windows().unloadAll();
    EXPECT_TRUE(window->isVisible());

    // Closing while recording asks; No keeps the window and the recording.
    scripted.messages.clear();
    scripted.messages.queue(MessageAnswer::No);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->recording());
    EXPECT_EQ(scripted.messages.requests()[0].title, QStringLiteral("AVERTISSEMENT IMPORTANT"));
    scripted.messages.queue(MessageAnswer::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(shell.shellState().monitoringActive);
}

TEST_F(RecordingWindowTest, StopTouchesNothingAndNoOffsetMeansNoStart) {
    state.preferences.tideGaugeSounderOffset = kOffsetNotSet;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Houat.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("\n### 05 : 03 : 2007 : 08h : 00m : 00s : +001.00m");
    }
    RecordingWindow* window = open();
    scripted.messages.queue(MessageAnswer::Ok); // question B
    window->startOrStop();
    EXPECT_EQ(offsetDialogs, 1);
    EXPECT_FALSE(window->recording());

    state.preferences.tideGaugeSounderOffset = 0.0f;
    scripted.messages.queue(MessageAnswer::Yes);
    window->startOrStop();
    ASSERT_TRUE(window->recording());
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    window->startOrStop();
    EXPECT_FALSE(window->recording());
    EXPECT_FALSE(shell.shellState().monitoringActive);
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
    EXPECT_TRUE(window->close()); // no question when nothing records
}

// Opened with no station chosen (the folder record names none), Start says so in the current
// language, names no file as corrupted and starts nothing.
TEST_F(RecordingWindowTest, StartWithNoStationChosenSaysSo) {
    struct Case {
        Language language;
        const char* text;
    };
    const Case cases[] = {
        {Language::English, "No tide gauge station is selected"},
        {Language::French, "Aucun site d'observation n'est sélectionné"},
    };
    state.tideGaugeFolder.station.clear();
    RecordingWindow* window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->findChild<QComboBox*>(QStringLiteral("Combo1"))->currentIndex(), -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        state.language = c.language;
        scripted.messages.clear();
        scripted.messages.queue(MessageAnswer::Ok);
        window->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        EXPECT_FALSE(window->recording());
        EXPECT_EQ(offsetDialogs, 0);
        ASSERT_EQ(scripted.messages.requests().size(), 1u);
        const QString text = scripted.messages.requests()[0].text;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.text))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("corrupted"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("corrompu"))) << text.toStdString();
    }
    EXPECT_TRUE(window->close());
}

// A station file removed while the window is open (the station still listed and chosen): Start
// says in the current language that the file is missing, names the station and the file, never
// calls it corrupted, starts nothing and makes no file. (The station leaves the list with its
// file: it is listed and chosen again before each case.)
TEST_F(RecordingWindowTest, StartOnAStationFileRemovedSaysItIsMissing) {
    struct Case {
        Language language;
        const char* text;
    };
    const Case cases[] = {
        {Language::English, "    The file \"%2\" of %1 is missing: it was deleted, moved or "
                            "renamed.\n    Monitoring cannot start."},
        {Language::French, "    Le fichier « %2 » de %1 est introuvable : il a été supprimé, "
                           "déplacé ou renommé.\n    L'enregistrement ne peut pas démarrer."},
    };
    RecordingWindow* window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->findChild<QComboBox*>(QStringLiteral("Combo1"))->currentText(),
              QStringLiteral("Houat"));
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Houat.txt"));
    const QByteArray header = *ObservationHeaderBytes(StationHeader{QStringLiteral("Houat")});
    const auto chooseHouatAgain = [&] {
        testing::writeFile(path, header);
        window->activate();
        ASSERT_EQ(window->findChild<QComboBox*>(QStringLiteral("Combo1"))->currentText(),
                  QStringLiteral("Houat"));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        chooseHouatAgain();
        ASSERT_TRUE(QFile::remove(path));
        state.language = c.language;
        scripted.messages.clear();
        scripted.messages.queue(MessageAnswer::Ok);
        window->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        EXPECT_FALSE(window->recording());
        EXPECT_FALSE(shell.shellState().monitoringActive);
        EXPECT_EQ(offsetDialogs, 0);
        ASSERT_EQ(scripted.messages.requests().size(), 1u);
        const QString text = scripted.messages.requests()[0].text;
        EXPECT_EQ(text, QString::fromUtf8(c.text).arg(QStringLiteral("Houat"), path));
        EXPECT_FALSE(text.contains(QStringLiteral("corrupted"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("corrompu"))) << text.toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
    // A file there again but with no station header is still called corrupted.
    chooseHouatAgain();
    testing::writeFile(path, "no");
    state.language = Language::English;
    scripted.messages.clear();
    scripted.messages.queue(MessageAnswer::Ok);
    window->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_FALSE(window->recording());
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_EQ(scripted.messages.requests()[0].text,
              QStringLiteral("    The file you are trying to read is corrupted !\n    Check data "
                             "concerning Houat."));
    EXPECT_TRUE(window->close());
}

// After the message that a station's file is missing, the window shows what it holds: the station
// leaves the list with its file, none is chosen, its observations leave the display, and Start
// says that no station is chosen, in the current language. An activation that finds the file gone
// shows the same.
TEST_F(RecordingWindowTest, AStationWhoseFileIsMissingLeavesTheListAndTheDisplay) {
    struct Case {
        Language language;
        bool pressStart; // else the window is activated again
        const char* noStation;
    };
    const Case cases[] = {
        {Language::English, true, "No tide gauge station is selected"},
        {Language::French, true, "Aucun site d'observation n'est sélectionné"},
        {Language::English, false, "No tide gauge station is selected"},
    };
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Houat.txt"));
    const QByteArray houat = *ObservationHeaderBytes(StationHeader{QStringLiteral("Houat")}) +
                             "\n### 05 : 03 : 2007 : 08h : 00m : 00s : +001.00m";
    testing::writeFile(path, houat);
    RecordingWindow* window = open();
    ASSERT_NE(window, nullptr);
    auto* combo = window->findChild<QComboBox*>(QStringLiteral("Combo1"));
    auto* display = window->findChild<QPlainTextEdit*>(QStringLiteral("RichTextBox1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noStation + std::string(c.pressStart ? ", Start" : ", activation"));
        state.language = c.language;
        testing::writeFile(path, houat);
        window->activate();
        ASSERT_EQ(combo->currentText(), QStringLiteral("Houat"));
        ASSERT_TRUE(display->toPlainText().contains(QStringLiteral("+001.00m")));
        ASSERT_TRUE(QFile::remove(path));
        scripted.messages.clear();
        if (c.pressStart) {
            scripted.messages.queue(MessageAnswer::Ok);
            window->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            ASSERT_EQ(scripted.messages.requests().size(), 1u);
            EXPECT_TRUE(scripted.messages.requests()[0].text.contains(QStringLiteral("Houat.txt")));
        } else {
            window->activate();
            EXPECT_TRUE(scripted.messages.requests().empty());
        }
        EXPECT_EQ(combo->findText(QStringLiteral("Houat")), -1);
        EXPECT_EQ(combo->count(), 1); // Hoedic
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(combo->currentText(), QString());
        EXPECT_EQ(display->toPlainText(), QString());

        scripted.messages.clear();
        scripted.messages.queue(MessageAnswer::Ok);
        window->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        EXPECT_FALSE(window->recording());
        ASSERT_EQ(scripted.messages.requests().size(), 1u);
        EXPECT_TRUE(scripted.messages.requests()[0].text.contains(QString::fromUtf8(c.noStation)))
            << scripted.messages.requests()[0].text.toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
    EXPECT_TRUE(window->close());
}

// A station created while another one records becomes the current station of the folder record;
// the warnings about the running recording still name the station being recorded.
TEST_F(RecordingWindowTest, WarningsNameTheRecordedStationAfterANewOne) {
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Houat.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("\n### 05 : 03 : 2007 : 08h : 00m : 00s : +001.00m");
    }
    RecordingWindow* window = open();
    scripted.messages.queue(MessageAnswer::Yes);
    window->startOrStop();
    ASSERT_TRUE(window->recording());
    EXPECT_EQ(shell.shellState().monitoredStationName, QStringLiteral("Houat"));

    NewStationWindow station(state, scripted.services());
    station.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("Port Tudy"));
    for (const auto& [combo, index] : {std::pair{"Combo2", 48},
                                       {"Combo7", 21},
                                       {"Combo3", 0},
                                       {"Combo8", 4},
                                       {"Combo9", 47},
                                       {"Combo4", 0},
                                       {"Combo5", 48}}) {
        station.findChild<QComboBox*>(QString::fromLatin1(combo))->setCurrentIndex(index);
    }
    scripted.messages.queue(MessageAnswer::Ok);
    station.confirm();
    ASSERT_EQ(state.tideGaugeFolder.station, "Port Tudy");
    window->activate();
    EXPECT_TRUE(window->recording());

    scripted.messages.clear();
    scripted.messages.queue(MessageAnswer::No);
    EXPECT_FALSE(window->close());
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_EQ(scripted.messages.requests()[0].text,
              QStringLiteral("     To determine the harmonic constituents of the tide in Houat, an "
                             "automatic monitoring of water depth is under way.\r\n\n     This "
                             "process will be interrupted if you close this window.\r\n\n     Do "
                             "you want to stop automatic monitoring of water depth anyway ?"));
    scripted.messages.queue(MessageAnswer::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(shell.shellState().monitoredStationName.isEmpty());
}

// Lines of the file that are not observations are told before the recording starts.
TEST_F(RecordingWindowTest, LinesThatAreNotObservationsAreToldAtTheStart) {
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Houat.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("\n### 05 : 03 : 2007 : 08h : 00m : 00s : +001.00m\nchecked by hand");
    }
    RecordingWindow* window = open();
    scripted.messages.queue(MessageAnswer::Cancel);
    window->startOrStop();
    EXPECT_FALSE(window->recording());
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_EQ(scripted.messages.requests()[0].text,
              QStringLiteral("The file of Houat holds 1 line(s) that are not valid observations "
                             "(first: line 20). They are left as they are and are not read; new "
                             "observations are added at the end of the file.\n\nDo you want to "
                             "start monitoring?"));
}

// Every box of the window stands over it, not over the main window: the start questions, the
// boxes of a tick and the close question. Titled with the program's title where no other is given.
TEST_F(RecordingWindowTest, ItsMessageBoxesStandOverIt) {
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Houat.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("\n### 05 : 03 : 2007 : 08h : 00m : 00s : +001.00m");
    }
    RecordingWindow* window = open();
    scripted.messages.queue(MessageAnswer::Yes); // question C
    window->startOrStop();
    ASSERT_TRUE(window->recording());
    // A height that does not fit the file: told by the tick.
    scripted.clock.advanceSeconds(3600);
    depths.queue(1500.0f);
    window->recordingTick();
    // Another station: refused.
    window->chooseStation(0);
    scripted.messages.queue(MessageAnswer::No); // the close question
    EXPECT_FALSE(window->close());
    const auto& requests = scripted.messages.requests();
    ASSERT_EQ(requests.size(), 4u);
    for (const MessageRequest& request : requests) {
        SCOPED_TRACE(request.text.toStdString());
        EXPECT_EQ(request.owner, window);
    }
    EXPECT_EQ(requests[0].title, kProgramTitle);
    EXPECT_TRUE(requests[1].text.contains(QStringLiteral("999.99 m")));
    EXPECT_EQ(requests[1].title, kProgramTitle);
    EXPECT_EQ(requests[2].title, kProgramTitle);
    EXPECT_EQ(requests[3].title, QStringLiteral("IMPORTANT WARNING"));
    scripted.messages.queue(MessageAnswer::Yes);
    EXPECT_TRUE(window->close());
}

// The folder window chose another tide-gauge folder while the recording window stood open,
// inactive, its list still showing the stations of the old one. Whatever reaches the list or the
// start button before the window is activated again (the wheel over the list, a key on it, a
// click on Start), the window first lists the stations of the folder in use and takes nothing
// from the old list: no station of the old folder is chosen by its name in the new one, no start
// question comes for it. Once it has followed, the list gives what it shows.
TEST_F(RecordingWindowTest, AListOfAnotherFolderFollowsBeforeItGivesAStation) {
    enum class Route { WheelDown, KeyDown, StartClick };
    enum class Shown { Inactive, MinimisedAndRestored };
    struct Case {
        Route route;
        Shown shown;
    };
    const Case cases[] = {
        {Route::WheelDown, Shown::Inactive},
        {Route::KeyDown, Shown::Inactive},
        {Route::StartClick, Shown::Inactive},
        {Route::WheelDown, Shown::MinimisedAndRestored},
        {Route::KeyDown, Shown::MinimisedAndRestored},
        {Route::StartClick, Shown::MinimisedAndRestored},
    };
    // The other folder: a "Hoedic" of its own (the name is in both folders) and "Groix".
    QTemporaryDir other;
    const QString otherHoedic = QDir(other.path()).filePath(QStringLiteral("Hoedic.txt"));
    for (const char* name : {"Hoedic", "Groix"}) {
        testing::writeFile(QDir(other.path()).filePath(QString::fromLatin1(name) + ".txt"),
                           *ObservationHeaderBytes(StationHeader{QString::fromLatin1(name)}));
    }
    const auto wheelDown = [](QWidget* target) {
        const QPointF centre(target->width() / 2.0, target->height() / 2.0);
        QWheelEvent wheel(centre, target->mapToGlobal(centre), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.route));
        SCOPED_TRACE(static_cast<int>(c.shown));
        state.tideGaugeFolder = {"/", folder.path().toStdString(), "Hoedic"};
        shell.shellState().tideGaugeFiles = {QStringLiteral("Broken"), QStringLiteral("Hoedic"),
                                             QStringLiteral("Houat")};
        RecordingWindow* window = open();
        ASSERT_NE(window, nullptr);
        auto* combo = window->findChild<QComboBox*>(QStringLiteral("Combo1"));
        auto* start = window->findChild<QPushButton*>(QStringLiteral("Command1"));
        auto* file = window->findChild<QPlainTextEdit*>(QStringLiteral("RichTextBox1"));
        ASSERT_EQ(combo->currentText(), QStringLiteral("Hoedic"));
        ASSERT_FALSE(window->isActiveWindow());
        if (c.shown == Shown::MinimisedAndRestored) {
            window->showMinimized();
            window->showNormal();
        }

        // The folder window's choice, and the main window's scan of the new folder.
        state.tideGaugeFolder = {"/", other.path().toStdString(), "Groix"};
        shell.shellState().tideGaugeFiles = {QStringLiteral("Groix"), QStringLiteral("Hoedic")};
        scripted.messages.clear();
        offsetDialogs = 0;
        switch (c.route) {
        case Route::WheelDown:
            wheelDown(combo);
            break;
        case Route::KeyDown:
            QTest::keyClick(combo, Qt::Key_Down);
            break;
        case Route::StartClick:
            start->click();
            break;
        }
        EXPECT_EQ(state.tideGaugeFolder.station, "Groix");
        EXPECT_TRUE(scripted.messages.requests().empty());
        EXPECT_EQ(offsetDialogs, 0);
        EXPECT_FALSE(window->recording());
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("Groix"));
        EXPECT_EQ(combo->currentText(), QStringLiteral("Groix"));
        EXPECT_TRUE(file->toPlainText().contains(QStringLiteral("Groix")));

        // Followed: the list gives the station it shows, in the folder it shows.
        wheelDown(combo);
        EXPECT_EQ(state.tideGaugeFolder.station, "Hoedic");
        EXPECT_EQ(window->controller().path(), otherHoedic);
        EXPECT_TRUE(window->close());
        QApplication::processEvents();
    }
}

} // namespace
} // namespace zephrune
