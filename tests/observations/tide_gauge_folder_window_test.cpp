// The tide-gauge folder dialog: which folders it accepts, what it creates and what it stores.
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/preferences.h"
#include "observations/tide_gauge_folder_window.h"
#include "platform/help_topics.h"
#include "support/files.h"
#include "ui/scripted_services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// Fixture giving each test a fresh AppState with its data folder inside one temporary directory, a
// separate temporary "home" for the user's folders, and scripted services whose message requests
// the tests read back.
class FolderWindow : public ::testing::Test {
protected:
    FolderWindow() {
        // The data folder is "<data>/Zephrune"; the letter-case test later makes "<data>/zephrune"
        // beside it.
        state.paths = DataPaths::under(QDir(data.path()).filePath(QStringLiteral("Zephrune")));
        // The data folder must exist on disk for the tests that make folders inside it or link to
        // it.
        QDir().mkpath(state.paths.dataFolder);
        state.language = Language::English;
        ApplyColourScheme(state.colours, 0.0f);
    }
    // Absolute path under the temporary home, e.g. user("en") gives "<home>/en".
    QString user(const QString& relative) const { return QDir(home.path()).filePath(relative); }

    AppState state;
    ScriptedServices scripted;
    // QTemporaryDir removes its directory and contents when destroyed, so every test starts with
    // empty data and home folders.
    QTemporaryDir data;
    QTemporaryDir home;
};

TEST_F(FolderWindow, SelectAcceptsOnlyTheObservationFolderNames) {
    struct Case {
        const char* folder;
        bool accepted;
    };
    // A folder is accepted only when its last path component is one of the observation folder
    // names, matched with letter case, whatever lies before it.
    const Case cases[] = {
        {"Data/Tide Gauge Observations", true},
        {"Data/Observation de la marée", true},
        {"Old Tide Gauge Observations", true},   // the path ends with the name
        {"Data/tide gauge observations", false}, // letter case counts
        {"Data", false},
    };
    // One fixture serves every case, so the stored folder and the message log are reset before
    // each new window.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = user(QString::fromUtf8(c.folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        // A file of the user's own, which must end up as the only file in the folder, hidden files
        // included.
        testing::writeFile(QDir(folder).filePath(QStringLiteral("Test.dat")), "mine");
        state.tideGaugeFolder = {};
        scripted.messages.clear();
        TideGaugeFolderWindow window(state, scripted.services());
        ASSERT_TRUE(window.openFolderPath(folder));
        window.selectFolder();
        // Acceptance shows three ways at once: a rescan is requested, the dialog is accepted and
        // no message is shown; a refusal gives exactly one message.
        EXPECT_EQ(window.rescanRequested(), c.accepted);
        EXPECT_EQ(window.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(scripted.messages.requests().size(), c.accepted ? 0u : 1u);
        // Read back from the data paths on disk, so an accepted folder must have been written
        // there and not only into the state.
        const auto stored = LoadTideGaugeFolder(state.paths);
        ASSERT_TRUE(stored.ok());
        // The stored path is expected in QDir::cleanPath form.
        EXPECT_EQ(QString::fromStdString(stored->path) == QDir::cleanPath(folder), c.accepted);
        // The user's own "Test.dat" is untouched and no scratch file is left.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("Test.dat")});
    }
}

TEST_F(FolderWindow, NewCreatesTheFolderOfTheLanguageOrTakesTheExistingOne) {
    // For each language a fresh parent ("en" or "fr") gets the folder named by
    // tideGaugeFolderName, true selecting the French name.
    for (Language language : {Language::English, Language::French}) {
        state.language = language;
        const QString parent =
            user(language == Language::English ? QStringLiteral("en") : QStringLiteral("fr"));
        ASSERT_TRUE(QDir().mkpath(parent));
        TideGaugeFolderWindow window(state, scripted.services());
        ASSERT_TRUE(window.openFolderPath(parent));
        window.createFolder();
        const QString made =
            QDir(parent).filePath(tideGaugeFolderName(language == Language::French));
        EXPECT_TRUE(QFileInfo(made).isDir());
        // Besides the folder made on disk, the window puts its path straight into the state.
        EXPECT_EQ(QString::fromStdString(state.tideGaugeFolder.path), made);
        EXPECT_TRUE(window.rescanRequested());
    }
    // Again in English: the folder exists, the user is told, and it is taken.
    state.language = Language::English;
    // "en" already holds the English folder from the loop: one "already exists" message, yet the
    // folder is still taken and a rescan requested.
    scripted.messages.clear();
    TideGaugeFolderWindow window(state, scripted.services());
    ASSERT_TRUE(window.openFolderPath(user(QStringLiteral("en"))));
    window.createFolder();
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_TRUE(scripted.messages.requests()[0].text.contains(QStringLiteral("already exists")));
    EXPECT_TRUE(window.rescanRequested());
}

TEST_F(FolderWindow, NewRefusesTheDataFolderAndCancelChangesNothing) {
    // Making the observation folder inside the data folder is refused with one message mentioning
    // "installed" that carries the tide-gauge help topic.
    const QString inside = QDir(state.paths.dataFolder).filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(inside));
    TideGaugeFolderWindow window(state, scripted.services());
    ASSERT_TRUE(window.openFolderPath(inside));
    window.createFolder();
    EXPECT_FALSE(window.rescanRequested());
    EXPECT_FALSE(QFileInfo::exists(QDir(inside).filePath(tideGaugeFolderName(false))));
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_TRUE(scripted.messages.requests()[0].text.contains(QStringLiteral("installed")));
    EXPECT_EQ(scripted.messages.requests()[0].helpTopic, kHelpTopicTideGaugeFolder);
    // Cancelling afterwards must leave nothing at tideGaugeFolderPath(state.paths).
    window.reject();
    EXPECT_FALSE(QFileInfo::exists(tideGaugeFolderPath(state.paths)));
}

// The data folder is known by its resolved path, letter case kept: a link to it (or to a folder
// inside it) is the data folder, a folder beside it whose name differs in case only is another
// folder (Linux names), where the observation folder is made.
TEST_F(FolderWindow, NewKnowsTheDataFolderByItsResolvedPathAndLetterCase) {
    // Differs from the data folder "Zephrune" only in letter case, so on a case-sensitive file
    // system it is a separate folder where making is allowed.
    const QString other = QDir(data.path()).filePath(QStringLiteral("zephrune"));
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(QDir().mkpath(QDir(state.paths.dataFolder).filePath(QStringLiteral("sub"))));
    // Symbolic links from home to the data folder and to a folder inside it; both resolve into the
    // data folder and must be refused.
    ASSERT_TRUE(QFile::link(state.paths.dataFolder, user(QStringLiteral("Link to the data"))));
    ASSERT_TRUE(QFile::link(QDir(state.paths.dataFolder).filePath(QStringLiteral("sub")),
                            user(QStringLiteral("Link inside"))));
    struct Case {
        QString folder;
        bool refused;
    };
    const Case cases[] = {
        {user(QStringLiteral("Link to the data")), true},
        {user(QStringLiteral("Link inside")), true},
        {other, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        scripted.messages.clear();
        TideGaugeFolderWindow window(state, scripted.services());
        ASSERT_TRUE(window.openFolderPath(c.folder));
        window.createFolder();
        // A refused case gives no rescan, no new folder and one message; an allowed one gives the
        // folder, a rescan and no message.
        EXPECT_EQ(window.rescanRequested(), !c.refused);
        EXPECT_EQ(QFileInfo::exists(QDir(c.folder).filePath(tideGaugeFolderName(false))),
                  !c.refused);
        ASSERT_EQ(scripted.messages.requests().size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_TRUE(scripted.messages.requests()[0].text.contains(QStringLiteral("installed")));
        }
    }
}

TEST_F(FolderWindow, OpensOnTheStoredFolderOrTheDataFolder) {
    // A stored path that does not exist makes the window open on the data folder instead; an
    // existing one is opened as stored, both compared in cleanPath form.
    state.tideGaugeFolder.path = user(QStringLiteral("gone")).toStdString();
    TideGaugeFolderWindow first(state, scripted.services());
    EXPECT_EQ(first.openFolder(), QDir::cleanPath(state.paths.dataFolder));
    ASSERT_TRUE(QDir().mkpath(user(QStringLiteral("here"))));
    state.tideGaugeFolder.path = user(QStringLiteral("here")).toStdString();
    TideGaugeFolderWindow second(state, scripted.services());
    EXPECT_EQ(second.openFolder(), QDir::cleanPath(user(QStringLiteral("here"))));
}

TEST_F(FolderWindow, UnwritableFolderIsRefused) {
    const QString folder = user(QStringLiteral("Tide Gauge Observations"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Owner read and execute only; where the folder still reads as writable (as for root), the
    // test is skipped.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(folder).isWritable()) {
        GTEST_SKIP() << "permissions are not enforced for this user";
    }
    TideGaugeFolderWindow window(state, scripted.services());
    ASSERT_TRUE(window.openFolderPath(folder));
    // The folder name is accepted, so the refusal comes from the write check, reported as
    // "write-protected".
    window.selectFolder();
    EXPECT_FALSE(window.rescanRequested());
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_TRUE(scripted.messages.requests()[0].text.contains(QStringLiteral("write-protected")));
    // Write permission is restored so that QTemporaryDir can remove the folder.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
} // namespace zephrune
