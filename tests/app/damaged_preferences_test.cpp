// A damaged preferences file keeps its bytes however many earlier copies stand beside it: with the
// nine copy names taken (by copies of other damaged files, or by the user's files), the start
// keeps it under the next free name, says where in the user's language, never touches the earlier
// copies, and finds that copy again at the next start instead of making another.
#include "app/main_window.h"
#include "app/splash_window.h"
#include "data/app_state.h"
#include "data/data_folder.h"
#include "data/preferences.h"
#include "support/files.h"
#include "ui/scripted_services.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace zephrune {
namespace {

using testing::writeFile;

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// The start of the main window on `folder` (its language read from the folder, the splash ended
// at once) up to its first activation, which reads the preferences; the messages it gave.
std::vector<MessageRequest> startOn(const QString& folder) {
    AppState state;
    state.paths = DataPaths::under(folder);
    ScriptedServices scripted;
    scripted.runDialog = [](QDialog& dialog) {
        if (auto* splash = qobject_cast<SplashWindow*>(&dialog)) {
            splash->finish();
        }
        return dialog.result();
    };
    auto window = std::make_unique<MainWindow>(state, scripted.services());
    window->runLoadStep();
    window->show();
    window->activate();
    EXPECT_TRUE(window->started());
    return scripted.messages.requests();
}

// The text of the first message that names `path`, empty when none does.
QString messageNaming(const std::vector<MessageRequest>& messages, const QString& path) {
    for (const MessageRequest& request : messages) {
        if (request.text.contains(path)) {
            return request.text;
        }
    }
    return {};
}

TEST(DamagedPreferences, WithTheNineCopyNamesTakenTheBytesAreKeptUnderTheNextFreeName) {
    for (const bool french : {false, true}) {
        SCOPED_TRACE(french ? "fr" : "en");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        writeFile(dir.filePath("Language.dat"), french ? "Francais" : "Anglais ");
        const DataPaths paths = DataPaths::under(dir.path());
        const QString preferences = preferencesPath(paths);
        const QByteArray damaged(1000, 'x');
        writeFile(preferences, damaged);
        // The nine names, and the tenth, hold earlier copies and a file of the user's.
        std::map<QString, QByteArray> earlier;
        QStringList taken{preferences + QStringLiteral(".endommage10")};
        for (int number = 1; number <= 9; ++number) {
            taken << paths.file(damagedPreferencesCopyName(number));
        }
        for (const QString& copy : taken) {
            earlier[copy] = "earlier " + QFileInfo(copy).fileName().toUtf8();
            writeFile(copy, earlier[copy]);
        }
        const QString kept = preferences + QStringLiteral(".endommage11");

        const std::vector<MessageRequest> messages = startOn(dir.path());
        EXPECT_EQ(bytesOf(kept), damaged);
        for (const auto& [copy, bytes] : earlier) {
            EXPECT_EQ(bytesOf(copy), bytes) << copy.toStdString();
        }
        const QString told = messageNaming(messages, kept);
        EXPECT_TRUE(told.contains(preferences)) << told.toStdString();
        EXPECT_TRUE(told.contains(french ? QStringLiteral("Une copie en est gardée")
                                         : QStringLiteral("A copy of it is kept")))
            << told.toStdString();

        // The next start on the same damaged file finds that copy: no other is made.
        const std::vector<MessageRequest> again = startOn(dir.path());
        EXPECT_FALSE(messageNaming(again, kept).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(preferences + QStringLiteral(".endommage12")));
        // A damaged file of other bytes takes the name after.
        writeFile(preferences, QByteArray(900, 'y'));
        startOn(dir.path());
        EXPECT_EQ(bytesOf(preferences + QStringLiteral(".endommage12")), QByteArray(900, 'y'));
        EXPECT_EQ(bytesOf(kept), damaged);
    }
}

// The names a copy takes, and the stopped writes of a further copy cleaned at the start like those
// of the nine (the user's files of other names stay).
TEST(DamagedPreferences, FurtherCopyNamesAndTheirStoppedWrites) {
    const struct {
        const char* name;
        bool copy;
    } names[] = {
        {"Préférences.dat.endommage", true},
        {"Préférences.dat.endommage2", true},
        {"Préférences.dat.endommage9", true},
        {"Préférences.dat.endommage10", true},
        {"Préférences.dat.endommage9999", true},
        {"Préférences.dat.endommage1", false},
        {"Préférences.dat.endommage010", false},
        {"Préférences.dat.endommage10000", false},
        {"Préférences.dat.endommage+5", false},
        {"Préférences.dat.endommage 5", false},
        {"Préférences.dat", false},
        {"Préférences.dat.endommagé", false},
    };
    for (const auto& n : names) {
        EXPECT_EQ(isDamagedPreferencesCopyName(QString::fromUtf8(n.name)), n.copy) << n.name;
    }

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const DataPaths paths = DataPaths::under(dir.path());
    const QString stopped =
        dir.filePath(QString::fromUtf8(".Préférences.dat.endommage10.zephrune-a1B2c3"));
    const QString users =
        dir.filePath(QString::fromUtf8(".Préférences.dat.endommage010.zephrune-a1B2c3"));
    writeFile(stopped, "part");
    writeFile(users, "mine");
    const QStringList removed = removeInterruptedDataFolderSaves(paths, QString());
    EXPECT_EQ(removed, QStringList{QFileInfo(stopped).fileName()});
    EXPECT_FALSE(QFileInfo::exists(stopped));
    EXPECT_EQ(bytesOf(users), QByteArray("mine"));
}

} // namespace
} // namespace zephrune
