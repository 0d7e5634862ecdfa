// The new-station dialog: its checks in order, the file on disk, and the header it writes.
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/observation_file.h"
#include "data/preferences.h"
#include "observations/new_station_window.h"
#include "observations/tide_gauge_commands.h"
#include "platform/depth_source.h"
#include "platform/help_topics.h"
#include "support/files.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// Fixture: data under one temporary folder and station files in another, with "Le Palais" in the
// port list so that name clashes with a port.
class NewStation : public ::testing::Test {
protected:
    NewStation() {
        state.paths = DataPaths::under(data.path());
        state.language = Language::English;
        ApplyColourScheme(state.colours, 0.0f);
        // The record's middle field is the folder the station files land in; file() builds paths
        // under it.
        state.tideGaugeFolder = {"/", folder.path().toStdString(), ""};
        PortListEntry port;
        port.name = "Le Palais";
        state.portList.entries.push_back(port);
    }

    // Fills the dialog: a name, 48° 21' N, 4° 47' W, zone entry 48 (+1 h).
    void fill(NewStationWindow& window, const QString& name, bool withZone = true) {
        window.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(name);
        const auto choose = [&](const char* combo, int index) {
            window.findChild<QComboBox*>(QString::fromLatin1(combo))->setCurrentIndex(index);
        };
        // Index 48 gives 48 degrees and index 21 gives 21 minutes; the zone index 48 is the entry
        // the header expects as four quarter hours.
        choose("Combo2", 48);
        choose("Combo7", 21);
        choose("Combo3", 0);
        choose("Combo8", 4);
        choose("Combo9", 47);
        choose("Combo4", 0);
        // Leaving the zone unchosen lets a test see the zone refusal.
        if (withZone) {
            choose("Combo5", 48);
        }
    }
    QString file(const QString& name) const { return QDir(folder.path()).filePath(name); }

    AppState state;
    ScriptedServices scripted;
    QTemporaryDir data;
    QTemporaryDir folder;
};

TEST_F(NewStation, WritesTheHeaderAndMakesTheStationCurrent) {
    // The same name is entered in both languages, so the second pass finds the first pass's file
    // and asks whether to replace it; on the first pass the second queued answer is left unused.
    for (Language language : {Language::French, Language::English}) {
        state.language = language;
        NewStationWindow window(state, scripted.services());
        // Spaces around the name are trimmed: the file and the station are "Pointe Ouest".
        fill(window, QStringLiteral("  Pointe Ouest "));
        scripted.messages.queue(MessageAnswer::Ok); // the confirmation
        scripted.messages.queue(MessageAnswer::Ok); // replace (the second language's turn)
        window.confirm();
        EXPECT_TRUE(window.rescanRequested());
        StationHeader expected;
        expected.name = QStringLiteral("Pointe Ouest");
        expected.latitudeDegrees = 48;
        expected.latitudeMinutes = 21;
        expected.longitudeDegrees = 4;
        expected.longitudeMinutes = 47;
        expected.zoneQuarterHours = 4;
        expected.language = language;
        QFile written(file(QStringLiteral("Pointe Ouest.txt")));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // The file holds nothing but the header for the dialog's language.
        EXPECT_EQ(written.readAll(), *ObservationHeaderBytes(expected));
        EXPECT_EQ(state.tideGaugeFolder.station, "Pointe Ouest");
        // The new current station is stored, not only set in memory: it reads back from disk.
        EXPECT_EQ(LoadTideGaugeFolder(state.paths)->station, "Pointe Ouest");
    }
}

// The station's file and the record that makes it current change as one: a record that cannot
// be written (a folder stands at its name) leaves no station file, the current station as it was,
// and the failure told; the folder is not listed again.
TEST_F(NewStation, ARecordThatCannotBeWrittenLeavesNoStationFile) {
    state.tideGaugeFolder.station = "Houat";
    // A directory stands where the folder record is written, so saving the record fails after the
    // station file would have been made.
    ASSERT_TRUE(QDir().mkpath(tideGaugeFolderPath(state.paths)));
    NewStationWindow window(state, scripted.services());
    fill(window, QStringLiteral("Pointe Ouest"));
    scripted.messages.queue(MessageAnswer::Ok); // the confirmation
    scripted.messages.queue(MessageAnswer::Ok); // the failure told
    window.confirm();
    EXPECT_FALSE(window.rescanRequested());
    // Empty folder: the station file made before the failed record is removed.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_EQ(state.tideGaugeFolder.station, "Houat");
    ASSERT_EQ(scripted.messages.requests().size(), 2u);
    EXPECT_TRUE(scripted.messages.requests().back().text.contains(QStringLiteral("access error")))
        << scripted.messages.requests().back().text.toStdString();
}

TEST_F(NewStation, NameTable) {
    // Houat.txt has a valid header, so its name means an existing station; Notes.txt does not, so
    // its name is refused outright.
    testing::writeFile(file(QStringLiteral("Houat.txt")),
                       *ObservationHeaderBytes(StationHeader{QStringLiteral("Houat")}));
    testing::writeFile(file(QStringLiteral("Notes.txt")), "my shopping list");
    struct Case {
        QString name;
        const char* message; // a part of the refusal; nullptr: written
        bool replaceAsked = false;
    };
    const Case cases[] = {
        {QString(90, QLatin1Char('a')), nullptr},
        {QString(91, QLatin1Char('a')), "90 characters"},
        {QStringLiteral("Pointe: Nord"), "cannot contain"},
        {QStringLiteral("Tab\there"), "cannot contain"},
        {QStringLiteral(".."), "is kept for folders"},
        {QStringLiteral(" . "), "is kept for folders"},
        {QStringLiteral("      "), "compulsory"},
        {QStringLiteral("Le Palais"), "already a port"},
        {QStringLiteral("Notes"), "is not a tide gauge observation file"},
        {QStringLiteral("Houat"), "already a tide gauge station", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Cleared per case so the request count and index below belong to this case only.
        scripted.messages.clear();
        NewStationWindow window(state, scripted.services());
        fill(window, c.name);
        scripted.messages.queue(MessageAnswer::Ok);     // the confirmation comes first
        // Cancel dismisses a refusal, and for Houat declines the replacement, which keeps
        // Houat.txt.
        scripted.messages.queue(MessageAnswer::Cancel); // refusal, or do not replace
        window.confirm();
        const auto& requests = scripted.messages.requests();
        if (c.message == nullptr) {
            EXPECT_TRUE(window.rescanRequested());
            // A written name asks only the confirmation.
            EXPECT_EQ(requests.size(), 1u);
            continue;
        }
        EXPECT_FALSE(window.rescanRequested());
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_TRUE(requests[1].text.contains(QString::fromUtf8(c.message)))
            << requests[1].text.toStdString();
        // Every refusal offers the new-tide-gauge help topic.
        EXPECT_EQ(requests[1].helpTopic, kHelpTopicNewTideGauge);
    }
    // Nothing was replaced.
    QFile notes(file(QStringLiteral("Notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    // Notes.txt is untouched by its refused name.
    EXPECT_EQ(notes.readAll(), QByteArray("my shopping list"));
    EXPECT_TRUE(ReadObservationFile(file(QStringLiteral("Houat.txt"))).ok());
}

TEST_F(NewStation, EmptyNameLeavesElevenBlanksAndTheZoneIsCheckedFirst) {
    NewStationWindow window(state, scripted.services());
    fill(window, QStringLiteral("   "));
    scripted.messages.queue(MessageAnswer::Ok);
    window.confirm();
    // After the blank name is refused, the field holds eleven spaces.
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(),
              QString(11, QLatin1Char(' ')));

    NewStationWindow second(state, scripted.services());
    fill(second, QStringLiteral("Hoedic"), false);
    // The latitude degrees are cleared as well, so both zone and latitude are missing; the message
    // naming the timezone shows the zone is checked first.
    second.findChild<QComboBox*>(QStringLiteral("Combo2"))->setCurrentIndex(-1);
    scripted.messages.clear();
    scripted.messages.queue(MessageAnswer::Ok);
    second.confirm();
    ASSERT_EQ(scripted.messages.requests().size(), 2u);
    EXPECT_TRUE(scripted.messages.requests()[1].text.contains(QStringLiteral("timezone")));
    // A refused dialog writes no station file.
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Hoedic.txt"))));
}

TEST_F(NewStation, ReplacingAskedStationKeepsOnlyTheNewHeader) {
    // The old file carries one observation after its header.
    const QByteArray old = *ObservationHeaderBytes(StationHeader{QStringLiteral("Houat")}) +
                           "\n### 05 : 03 : 2007 : 09h : 05m : 07s : +003.45m";
    testing::writeFile(file(QStringLiteral("Houat.txt")), old);
    NewStationWindow window(state, scripted.services());
    fill(window, QStringLiteral("Houat"));
    scripted.messages.queue(MessageAnswer::Ok);
    scripted.messages.queue(MessageAnswer::Ok); // replace
    window.confirm();
    // The replacing loses the station's observations: Enter at the question keeps them.
    ASSERT_EQ(scripted.messages.requests().size(), 2U);
    // Enter accepts the confirmation but answers Cancel at the replace question, so a stray Enter
    // does not lose observations.
    EXPECT_EQ(scripted.messages.enterAnswer(0), MessageAnswer::Ok);
    EXPECT_EQ(scripted.messages.enterAnswer(1), MessageAnswer::Cancel);
    EXPECT_TRUE(window.rescanRequested());
    const auto content = ReadObservationFile(file(QStringLiteral("Houat.txt")));
    ASSERT_TRUE(content.ok());
    // The replaced file has only the new header.
    EXPECT_TRUE(content->scan.observations.empty());
}

TEST_F(NewStation, NinetyNineStationsOpenTheDialogAHundredDoNot) {
    ScriptedShell shell(state);
    ScriptedDepthSource depths;
    installTideGauge(shell, state, scripted.services(), depths);
    for (int i = 0; i < 99; ++i) {
        testing::writeFile(file(QStringLiteral("S%1.txt").arg(i)),
                           *ObservationHeaderBytes(StationHeader{QStringLiteral("S%1").arg(i)}));
    }
    int shown = 0;
    // Each dialog the command opens is rejected at once and counted.
    scripted.runDialog = [&shown](QDialog& dialog) {
        ++shown;
        dialog.reject();
        return 0;
    };
    // With 99 stations the dialog opens and no message is shown.
    EXPECT_TRUE(shell.runCommand(CommandId::NewTideGauge));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(scripted.messages.requests().empty());
    testing::writeFile(file(QStringLiteral("S99.txt")),
                       *ObservationHeaderBytes(StationHeader{QStringLiteral("S99")}));
    // The command still returns true with 100 stations, but it shows a message instead of the
    // dialog.
    EXPECT_TRUE(shell.runCommand(CommandId::NewTideGauge));
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_TRUE(scripted.messages.requests()[0].text.contains(QStringLiteral("100 tide gauges")));
}

// The position lists take typed digits, as the port form's do: "4" then "8" chooses 48 degrees,
// "2" then "1" 21 minutes; the typed zone "+01" chooses "+01 Hours 00 Min".
TEST_F(NewStation, TypedDigitsChooseThePositionAndTheZone) {
    NewStationWindow window(state, scripted.services());
    // The window must be shown and exposed so that focus and typed keys reach the combo boxes.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto type = [&](const char* name, const char* keys) {
        auto* combo = window.findChild<QComboBox*>(QString::fromLatin1(name));
        combo->setFocus();
        QTest::keyClicks(combo, QString::fromLatin1(keys));
        return combo->currentText().trimmed();
    };
    EXPECT_EQ(type("Combo2", "48"), QString::fromUtf8("48°"));
    EXPECT_EQ(type("Combo7", "21"), "21'");
    // Three typed digits choose a three-digit longitude, 123°.
    EXPECT_EQ(type("Combo8", "123"), QString::fromUtf8("123°"));
    // A single digit chooses that minute, 5'.
    EXPECT_EQ(type("Combo9", "5"), "5'");
    EXPECT_EQ(type("Combo5", "+01"), "+01 Hours 00 Min");
}

} // namespace
} // namespace zephrune
