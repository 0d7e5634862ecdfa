// The start on a data folder whose lock is another's, cannot be read or is not a file: the
// messages in both languages, naming the lock file, and the take-over only on the user's Yes.
#include "app/startup_lock.h"

#include "data/colour_scheme.h"
#include "data/data_folder.h"
#include "data/lock/data_folder_lock.h"
#include "data/preferences.h"
#include "platform/scripted_message_service.h"
#include "support/files.h"
#include "support/hostile_files.h"
#include "support/private_mounts.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephrune {
namespace {

using testing::entryPrint;

// A lock that a program killed on the computer "chart-room-pc" left in the folder.
QByteArray writeForeignLock(const QString& folder) {
    const QByteArray foreign("4242\nZephrune\nchart-room-pc\nnot-this-machine\nnot-this-boot\n");
    QFile file(folder + QStringLiteral("/.zephrune-lock"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(foreign);
    return foreign;
}

QByteArray lockBytes(const QString& folder) {
    QFile file(folder + QStringLiteral("/.zephrune-lock"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lock of another computer: the question names the folder, the computer, its process and the
// hidden file, in French and in English, with No as its default; No stops the start and leaves
// the lock, Yes takes it over and the start goes on.
TEST(StartupLock, ALockOfAnotherComputerIsTakenOverOnYesOnly) {
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QByteArray foreign = writeForeignLock(dir.path());
        DataFolderLock lock(dir.path());
        ASSERT_EQ(lock.state(), DataFolderLock::State::HeldOnOtherComputer);
        ScriptedMessageService messages;
        messages.queue(answer);
        const bool goOn = settleDataFolderLock(lock, dir.path(), messages);
        ASSERT_EQ(messages.requests().size(), 1u);
        const MessageRequest& asked = messages.requests()[0];
        EXPECT_EQ(asked.buttons, MessageButtons::YesNo);
        EXPECT_EQ(asked.defaultAnswer, MessageAnswer::No);
        for (const QString& part :
             {dir.path(), QStringLiteral("chart-room-pc"), QStringLiteral("4242"),
              dir.path() + QStringLiteral("/.zephrune-lock"),
              QStringLiteral("est verrouillé par Zephrune sur un autre ordinateur"),
              QStringLiteral("is locked by Zephrune on another computer"),
              QStringLiteral("Reprendre le verrou"), QStringLiteral("Take the lock over")}) {
            EXPECT_TRUE(asked.text.contains(part)) << part.toStdString();
        }
        if (answer == MessageAnswer::No) {
            EXPECT_FALSE(goOn);
            EXPECT_EQ(lockBytes(dir.path()), foreign);
        } else {
            EXPECT_TRUE(goOn);
            EXPECT_EQ(lock.state(), DataFolderLock::State::Held);
            EXPECT_TRUE(lockBytes(dir.path()).startsWith(QByteArray::number(getpid()) + '\n'));
        }
    }
}

// Another instance on this computer: told in both languages, never offered to take over.
TEST(StartupLock, AnotherInstanceOfThisComputerStopsTheStart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DataFolderLock first(dir.path());
    ASSERT_EQ(first.state(), DataFolderLock::State::Held);
    DataFolderLock second(dir.path());
    ScriptedMessageService messages;
    EXPECT_FALSE(settleDataFolderLock(second, dir.path(), messages));
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(messages.requests()[0].text.contains(QStringLiteral("est déjà ouvert")));
    EXPECT_TRUE(messages.requests()[0].text.contains(QStringLiteral("is already running")));
    // A free folder: nothing to say.
    QTemporaryDir free;
    DataFolderLock mine(free.path());
    ScriptedMessageService quiet;
    EXPECT_TRUE(settleDataFolderLock(mine, free.path(), quiet));
    EXPECT_TRUE(quiet.requests().empty());
}

// A lock file that cannot be read (empty, damaged) or an empty folder in its place: the start
// names the file, says in French and in English what is wrong, and asks whether to take the lock
// over, No by default. No stops the start and leaves the file as it was; Yes replaces it with
// this process's lock and the start goes on. None of them reads as "already running (process 0)"
// naming no file.
TEST(StartupLock, AnUnreadableLockOrAnEmptyFolderIsTakenOverOnYesOnly) {
    struct Case {
        const char* name;
        std::function<void(const QString& lock)> make;
        const char* french;
        const char* english;
    };
    const auto file = [](QByteArray bytes) {
        return [bytes](const QString& lock) {
            QFile file(lock);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(bytes), bytes.size());
        };
    };
    const Case cases[] = {
        {"an empty lock file", file({}), "ne peut pas être lu", "cannot be read"},
        {"a damaged lock file", file(QByteArray::fromHex("00ff0a4a554e4b0a")),
         "ne peut pas être lu", "cannot be read"},
        {"an empty folder", [](const QString& lock) { ASSERT_TRUE(QDir().mkdir(lock)); },
         "dossier vide", "empty folder"},
    };
    for (const Case& lockCase : cases) {
        for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
            SCOPED_TRACE(lockCase.name);
            SCOPED_TRACE(answer == MessageAnswer::Yes ? "Yes" : "No");
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString path = dir.path() + QStringLiteral("/.zephrune-lock");
            lockCase.make(path);
            const QString before = entryPrint(path);
            DataFolderLock lock(dir.path(), [] {});
            ScriptedMessageService messages;
            messages.queue(answer);
            const bool goOn = settleDataFolderLock(lock, dir.path(), messages);
            ASSERT_EQ(messages.requests().size(), 1u);
            EXPECT_EQ(messages.unexpected(), 0);
            const MessageRequest& asked = messages.requests()[0];
            EXPECT_EQ(asked.buttons, MessageButtons::YesNo);
            EXPECT_EQ(asked.defaultAnswer, MessageAnswer::No);
            for (const QString& part :
                 {dir.path(), path, QString::fromUtf8(lockCase.french),
                  QString::fromUtf8(lockCase.english), QStringLiteral("Reprendre le verrou"),
                  QStringLiteral("take the lock over")}) {
                EXPECT_TRUE(asked.text.contains(part, Qt::CaseInsensitive)) << part.toStdString();
            }
            EXPECT_FALSE(asked.text.contains(QStringLiteral("processus 0")));
            if (answer == MessageAnswer::No) {
                EXPECT_FALSE(goOn);
                EXPECT_EQ(entryPrint(path), before) << "left as it was";
            } else {
                EXPECT_TRUE(goOn);
                EXPECT_EQ(lock.state(), DataFolderLock::State::Held);
                EXPECT_TRUE(lockBytes(dir.path()).startsWith(QByteArray::number(getpid()) + '\n'));
            }
        }
    }
}

// A folder that holds files, a FIFO or a link to /dev/zero in the lock's place: the start stops at
// once with a message naming it in both languages, asks nothing, and neither opens nor removes
// it; the FIFO and the link never hang the start before any window.
TEST(StartupLock, WhatIsNotALockFileStopsTheStartNamingIt) {
    struct Case {
        const char* name;
        std::function<void(const QString& lock)> make;
        const char* french;
        const char* english;
    };
    const Case cases[] = {
        {"a folder that holds a file",
         [](const QString& lock) {
             ASSERT_TRUE(QDir().mkdir(lock));
             QFile notes(lock + QStringLiteral("/notes.txt"));
             ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
         },
         "qui n'est pas vide", "which is not empty"},
        {"a FIFO",
         [](const QString& lock) { testing::makeHostileFile(lock, testing::Hostile::Fifo, 0); },
         "n'est pas un fichier ordinaire", "is not a regular file"},
        {"a link to /dev/zero",
         [](const QString& lock) {
             testing::makeHostileFile(lock, testing::Hostile::LinkToDevZero, 0);
         },
         "n'est pas un fichier ordinaire", "is not a regular file"},
    };
    for (const Case& lockCase : cases) {
        SCOPED_TRACE(lockCase.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.path() + QStringLiteral("/.zephrune-lock");
        lockCase.make(path);
        const QString before = entryPrint(path);
        DataFolderLock lock(dir.path(), [] {});
        EXPECT_FALSE(lock.canTakeOver());
        ScriptedMessageService messages;
        messages.queue(MessageAnswer::Ok);
        EXPECT_FALSE(settleDataFolderLock(lock, dir.path(), messages));
        ASSERT_EQ(messages.requests().size(), 1u);
        EXPECT_EQ(messages.unexpected(), 0);
        const MessageRequest& told = messages.requests()[0];
        EXPECT_EQ(told.buttons, MessageButtons::Ok);
        EXPECT_EQ(told.icon, MessageIcon::Critical);
        for (const QString& part : {dir.path(), path, QString::fromUtf8(lockCase.french),
                                    QString::fromUtf8(lockCase.english)}) {
            EXPECT_TRUE(told.text.contains(part)) << part.toStdString();
        }
        EXPECT_FALSE(lock.takeOver());
        EXPECT_EQ(entryPrint(path), before) << "left as it was";
    }
}

// A start whose data folder keeps the night scheme shows its first messages (the lock's, before
// any window) at night: the application's night palette and the message service's night vision,
// the preferences only read. A day folder, or one without preferences, keeps the day look.
TEST(StartupLock, TheFirstMessagesOfANightStartAreShownAtNight) {
    const QPalette dayApplication = QApplication::palette();
    struct Case {
        const char* name;
        std::optional<float> scheme; // none: no preferences file
        bool night;
    };
    const Case cases[] = {{"night", 1.0f, true}, {"day", 0.0f, false}, {"none", {}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const DataPaths paths = DataPaths::under(dir.path());
        QByteArray stored;
        if (c.scheme) {
            PreferencesState preferences = defaultPreferences(paths);
            preferences.dayNightScheme = *c.scheme;
            ASSERT_TRUE(SavePreferences(paths, preferences).ok());
            QFile file(preferencesPath(paths));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            stored = file.readAll();
        }
        // Another instance holds the folder: its message is the start's first.
        DataFolderLock other(dir.path());
        ASSERT_EQ(other.state(), DataFolderLock::State::Held);
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
        DataFolderLock lock(dir.path());
        ScriptedMessageService messages;
        EXPECT_EQ(applyStoredSchemeAtStart(dir.path(), messages), c.night);
        EXPECT_FALSE(settleDataFolderLock(lock, dir.path(), messages));
        ASSERT_EQ(messages.requests().size(), 1u);
        EXPECT_EQ(messages.nightVision(), c.night);
        const QColor window = QApplication::palette().color(QPalette::Window);
        if (c.night) {
            EXPECT_EQ(window, QColor(200, 0, 0));
        } else {
            EXPECT_TRUE(QApplication::palette() == dayApplication);
        }

        // Nothing of the folder was written.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
        if (c.scheme) {
            QFile file(preferencesPath(paths));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), stored);
        }
        ColourTable day;
        ApplyColourScheme(day, 0.0f);
        paintApplication(day, false);
    }
}

// A data folder in which the lock's place cannot be looked at stops the start with a message that
// names the folder, the lock file and the system's reason in both languages, asks nothing, and
// makes nothing: it never calls the lock file empty or damaged, since none may be there, and
// offers no take-over, which could only fail. As in the lock's own test: a lock path longer than
// a path may be, and (but for root) a data folder that cannot be entered.
TEST(StartupLock, APlaceThatCannotBeLookedAtStopsTheStartWithTheSystemsReason) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    struct Case {
        std::string name;
        QString folder;
        const char* french;
        const char* english;
    };
    std::vector<Case> cases = {
        {"a lock path longer than a path may be", testing::makeFolderOfPathLength(top.path(), 4090),
         "nom de fichier trop long", "file name too long"},
    };
    const QString shut = top.path() + QStringLiteral("/shut");
    ASSERT_TRUE(QDir().mkdir(shut));
    ASSERT_EQ(::chmod(QFile::encodeName(shut).constData(), 0600), 0);
    if (::geteuid() != 0) {
        cases.push_back({"a data folder that cannot be entered", shut, "permission refusée",
                         "permission denied"});
    } else {
        std::printf("passed over: a data folder that cannot be entered: root may enter it\n");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolderLock lock(c.folder, [] {});
        ScriptedMessageService messages;
        messages.queue(MessageAnswer::Ok);
        EXPECT_FALSE(settleDataFolderLock(lock, c.folder, messages));
        ASSERT_EQ(messages.requests().size(), 1u);
        EXPECT_EQ(messages.unexpected(), 0);
        const MessageRequest& told = messages.requests()[0];
        EXPECT_EQ(told.buttons, MessageButtons::Ok);
        EXPECT_EQ(told.icon, MessageIcon::Critical);
        const QString lockFile = c.folder + QStringLiteral("/.zephrune-lock");
        for (const QString& part : {c.folder, lockFile,
                                    QStringLiteral("ne peut pas être examiné : ") +
                                        QString::fromUtf8(c.french) + QLatin1Char('.'),
                                    QStringLiteral("cannot be looked at: ") +
                                        QString::fromUtf8(c.english) + QLatin1Char('.')}) {
            EXPECT_TRUE(told.text.contains(part)) << part.toStdString();
        }
        for (const char* untrue : {"vide ou abîmé", "empty or damaged"}) {
            EXPECT_FALSE(told.text.contains(QString::fromUtf8(untrue))) << untrue;
        }
    }
    ASSERT_EQ(::chmod(QFile::encodeName(shut).constData(), 0755), 0);
    EXPECT_TRUE(QDir(shut).isEmpty());
    EXPECT_TRUE(QDir(cases.front().folder).isEmpty());
}

// A lock whose process cannot be looked at from here (its number given in another namespace: a
// sandbox; or an earlier version's, which names no namespace): while a program holds the file
// locked, the start stops, saying that the program already runs and that its process cannot be
// looked at, and asks nothing; else it says what the lock names and what is known of it, and
// asks, No by default. A take-over that cannot remove what stands in the lock's
// place says why and what to do: a running program holds it (an empty lock being written), or the
// folder is write-protected (a read-only mount), whose writable copy the user may open. None of
// them calls the lock damaged or the holder gone.
TEST(StartupLock, EachRefusalNamesItsTrueCause) {
    struct Case {
        const char* name;
        QByteArray lock;               // the lock file's bytes
        bool heldLocked;               // a program holds it locked (flock)
        bool readOnly;                 // the folder is seen through a read-only mount
        MessageAnswer answer;          // to the question, if one is asked
        MessageButtons buttons;        // of the first message
        std::vector<const char*> told; // in the last message
        bool goesOn;
    };
    const QByteArray sandboxed = "2\nzephrune\n" + QSysInfo::machineHostName().toUtf8() + '\n' +
                                 QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() +
                                 "\npidns 1 2\n";
    const QByteArray earlier = sandboxed.left(sandboxed.indexOf("pidns"));
    const std::vector<Case> cases = {
        {"a sandboxed holder that holds its file locked",
         sandboxed,
         true,
         false,
         MessageAnswer::Ok,
         MessageButtons::Ok,
         {"est déjà ouvert", "is already running", "processus 2", "process 2",
          "autre espace de numéros de processus", "another process-number namespace",
          "Fermez ce programme", "Close that program"},
         false},
        {"an earlier version's holder, nothing held locked, No",
         earlier,
         false,
         false,
         MessageAnswer::No,
         MessageButtons::YesNo,
         {"nomme le processus 2", "names the process 2", "version antérieure", "earlier version",
          "ne tient ce fichier ouvert vu d'ici", "holds the file open as seen from here",
          "Reprendre le verrou", "Take the lock over"},
         false},
        {"an earlier version's holder, nothing held locked, Yes",
         earlier,
         false,
         false,
         MessageAnswer::Yes,
         MessageButtons::YesNo,
         {"nomme le processus 2", "names the process 2"},
         true},
        {"an empty lock being written, Yes",
         {},
         true,
         false,
         MessageAnswer::Yes,
         MessageButtons::YesNo,
         {"n'a pas pu être repris : un programme en cours le tient",
          "could not be taken over: a running program holds it"},
         false},
        {"an empty lock in a write-protected folder, Yes",
         {},
         false,
         true,
         MessageAnswer::Yes,
         MessageButtons::YesNo,
         {"est protégé en écriture", "is write-protected", "Ouvrez-en une copie modifiable",
          "Open a writable copy"},
         false},
    };
    std::unique_ptr<testing::PrivateMounts> mounts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.path() + QStringLiteral("/.zephrune-lock");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(c.lock), c.lock.size());
        }
        QString folder = dir.path();
        if (c.readOnly) {
            mounts = std::make_unique<testing::PrivateMounts>();
            folder = dir.path() + QStringLiteral("-view");
            ASSERT_TRUE(QDir().mkpath(folder));
            if (!mounts->bindReadOnly(dir.path(), folder)) {
                std::printf("passed over: %s: %s\n", c.name, mounts->reason().c_str());
                mounts.reset();
                QDir().rmdir(folder);
                continue;
            }
        }
        const QString shownLock = folder + QStringLiteral("/.zephrune-lock");
        const int holding =
            c.heldLocked ? ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC) : -1;
        ASSERT_TRUE(!c.heldLocked || ::flock(holding, LOCK_EX | LOCK_NB) == 0);
        const QString before = entryPrint(path);
        DataFolderLock lock(folder, [] {});
        ScriptedMessageService messages;
        messages.queue(c.answer);
        messages.queue(MessageAnswer::Ok);
        EXPECT_EQ(settleDataFolderLock(lock, folder, messages), c.goesOn);
        ASSERT_FALSE(messages.requests().empty());
        EXPECT_EQ(messages.requests().front().buttons, c.buttons);
        EXPECT_EQ(messages.requests().front().defaultAnswer,
                  c.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok);
        const QString& told = messages.requests().back().text;
        for (const QString& part : {folder, shownLock}) {
            EXPECT_TRUE(messages.requests().front().text.contains(part)) << part.toStdString();
        }
        for (const char* part : c.told) {
            EXPECT_TRUE(told.contains(QString::fromUtf8(part))) << part << "\n"
                                                                << told.toStdString();
        }
        // Only an empty lock is called so, and only in the question.
        for (size_t i = 0; i < messages.requests().size(); ++i) {
            for (const char* untrue : {"vide ou abîmé", "empty or damaged"}) {
                EXPECT_EQ(messages.requests()[i].text.contains(QString::fromUtf8(untrue)),
                          i == 0 && c.lock.isEmpty())
                    << untrue;
            }
        }
        if (c.goesOn) {
            EXPECT_EQ(lock.state(), DataFolderLock::State::Held);
            EXPECT_TRUE(lockBytes(folder).startsWith(QByteArray::number(getpid()) + '\n'));
        } else {
            EXPECT_EQ(entryPrint(path), before) << "left as it was";
        }
        if (holding >= 0) {
            ::close(holding);
        }
        if (mounts) {
            mounts->unmountAll();
            mounts.reset();
            QDir().rmdir(folder);
        }
    }
}

} // namespace
} // namespace zephrune
