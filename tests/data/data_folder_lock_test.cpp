#include "data/data_folder_lock.h"

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// A second instance on one data folder is refused while the first runs; once the first has been
// killed (SIGKILL: it could not remove its lock), the folder is taken over.
TEST(DataFolderLock, ASecondInstanceIsRefusedUntilTheFirstHasDied) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t first = fork();
    if (first == 0) {
        const DataFolderLock lock(dir.path());
        const char held = lock.state() == DataFolderLock::State::Held ? 'y' : 'n';
        (void)!write(ready[1], &held, 1);
        pause(); // until killed
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');

    {
        const DataFolderLock second(dir.path());
        EXPECT_EQ(second.state(), DataFolderLock::State::HeldElsewhere);
        EXPECT_EQ(second.holderProcess(), first);
    }

    kill(first, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    close(ready[0]);
    close(ready[1]);
    const DataFolderLock taken(dir.path());
    EXPECT_EQ(taken.state(), DataFolderLock::State::Held);
    // Within one process too, a second lock of the same folder is refused.
    EXPECT_EQ(DataFolderLock(dir.path()).state(), DataFolderLock::State::HeldElsewhere);
}

// The lock a program killed on another computer leaves in a data folder carried away on a USB
// stick: it names that computer, so this one cannot tell whether that program still runs, and
// never takes it over by itself, however old the file and whatever its process number. Taken
// over on request, the lock names this computer and this process.
TEST(DataFolderLock, ALockOfAnotherComputerIsTakenOverOnlyOnRequest) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/.zephrune-lock");
    // As QLockFile writes it: process, program, host name, machine id, boot id.
    const QByteArray foreign("4242\nZephrune\nchart-room-pc\nnot-this-machine\nnot-this-boot\n");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(foreign);
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addYears(-2),
                                     QFileDevice::FileModificationTime));
    }
    ASSERT_NE(QSysInfo::machineHostName(), QStringLiteral("chart-room-pc"));

    DataFolderLock lock(dir.path());
    EXPECT_EQ(lock.state(), DataFolderLock::State::HeldOnOtherComputer);
    EXPECT_EQ(lock.holderHost(), QStringLiteral("chart-room-pc"));
    EXPECT_EQ(lock.holderProcess(), 4242);
    EXPECT_EQ(lock.path(), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), foreign) << "left as it was";
    file.close();
    EXPECT_EQ(DataFolderLock(dir.path()).state(), DataFolderLock::State::HeldOnOtherComputer);

    ASSERT_TRUE(lock.takeOver());
    EXPECT_EQ(lock.state(), DataFolderLock::State::Held);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0].toLongLong(), static_cast<qint64>(getpid()));
    EXPECT_EQ(QString::fromUtf8(lines[2]), QSysInfo::machineHostName());
    // Held now: a second instance is refused as one of this computer.
    EXPECT_EQ(DataFolderLock(dir.path()).state(), DataFolderLock::State::HeldElsewhere);
    EXPECT_FALSE(DataFolderLock(dir.path()).takeOver());
}

} // namespace
} // namespace zephrune
