// The start on a data folder whose lock is another's: the messages in both languages, and the
// take-over of a lock of another computer only on the user's Yes.
#include "app/startup_lock.h"

#include "data/data_folder_lock.h"
#include "platform/scripted_message_service.h"

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace zephrune {
namespace {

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

} // namespace
} // namespace zephrune
