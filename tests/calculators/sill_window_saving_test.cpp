// The sill settings saved: into the port's own record of the port list only, and a save that
// fails told with the file and the system's reason, the list on disk kept.
#include "calculators/sill_window_fixture.h"
#include "data/port_database.h"
#include "platform/message_service.h"
#include "support/file_size_limit.h"
#include "support/private_tmpfs.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace zephrune {
namespace {

// Every calculation and style change writes bytes 221 and 225 of the port's own record (the
// second), and only those; the preferences, which other windows may have changed and not saved,
// are neither written nor reloaded.
TEST_F(SillWindowTest, TheSillSettingsGoToThePortsOwnRecordOnly) {
    const QByteArray before = readList();
    state.preferences.chartedDepth = 9.5f; // pending input of another window
    SillCalculatorWindow& w = open(testing::midnightOfDate(2026, 6, 21));
    auto* combo = w.findChild<QComboBox*>(QStringLiteral("Combo1"));
    combo->setCurrentIndex(combo->findText(QStringLiteral("  2.35  m")));
    w.timerTick();
    auto* styles = w.findChild<QComboBox*>(QStringLiteral("Combo2"));
    const QStringList sillLines = [&] {
        QStringList lines;
        auto* list = w.findChild<QListWidget*>(QStringLiteral("List1"));
        for (int i = 0; i < list->count(); ++i) {
            lines << list->item(i)->text();
        }
        return lines;
    }();
    styles->setCurrentIndex(0);
    w.chooseStyle(0);
    EXPECT_EQ(w.style(), SillResultStyle::Gate);
    auto* list = w.findChild<QListWidget*>(QStringLiteral("List1"));
    ASSERT_EQ(list->count(), sillLines.size()); // the same crossings, in the gate's words
    EXPECT_TRUE(list->item(1)->text().startsWith(QStringLiteral("Gate")));
    EXPECT_TRUE(sillLines[1].startsWith(QStringLiteral("Sill")));

    QByteArray expected = before;
    // 2.35 as a single is 0x40166666; 0 is 0.
    expected.replace(260 + 221, 8, QByteArray("\x66\x66\x16\x40\x00\x00\x00\x00", 8));
    EXPECT_EQ(readList(), expected);
    EXPECT_EQ(state.portList.at(2).sillHeight, 2.35f);
    EXPECT_EQ(state.portList.at(2).sillStyle, 0.0f);

    w.minimise();
    w.activate();
    EXPECT_EQ(state.preferences.chartedDepth, 9.5f);
    EXPECT_FALSE(QFile::exists(state.paths.file(QStringLiteral("Préférences.dat"))));
}

// ---- A sill that cannot be saved ------------------------------------------------------------

// The immutable flag of the file `path` set or cleared (chattr +i, -i); false where the file
// system or the user's rights do not allow it.
bool setImmutable(const QString& path, bool immutable) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// A sill chosen while the port list cannot be written is told with the system's reason, naming
// the port list, as every other failed save is, in both languages: a full disk (a file system of
// the test's own, filled), a file-size limit, a read-only disk, a file made unchangeable. The sill
// holds for the session, the list on disk stays as it was, and no temporary file is left.
TEST_F(SillWindowTest, AFailedSillSaveTellsTheFileAndTheSystemsReason) {
    enum class Obstacle { FullDisk, FileSizeLimit, ReadOnlyDisk, ImmutableFile };
    struct Case {
        const char* what;
        Obstacle obstacle;
        Language language;
        const char* reason; // after "The file <list> cannot be written: " or its French
    };
    const Case cases[] = {
        {"full disk", Obstacle::FullDisk, Language::English, "the disk is full"},
        {"full disk", Obstacle::FullDisk, Language::French, "le disque est plein"},
        {"file-size limit", Obstacle::FileSizeLimit, Language::English,
         "the file is larger than the system allows"},
        {"file-size limit", Obstacle::FileSizeLimit, Language::French,
         "le fichier est plus grand que le système ne le permet"},
        {"read-only disk", Obstacle::ReadOnlyDisk, Language::English, "the disk is read-only"},
        {"read-only disk", Obstacle::ReadOnlyDisk, Language::French,
         "le disque est protégé en écriture"},
        {"unchangeable file", Obstacle::ImmutableFile, Language::English,
         "operation not permitted"},
        {"unchangeable file", Obstacle::ImmutableFile, Language::French, "opération non permise"},
    };
    const QByteArray list = readList();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.language == Language::French ? " fr" : " en"));
        window.reset();
        calendar.reset();
        useTwoPorts();
        state.language = c.language;
        // The data folder on a disk of the case's own, or in the fixture's folder.
        std::optional<testing::PrivateTmpfs> disk;
        if (c.obstacle == Obstacle::FullDisk || c.obstacle == Obstacle::ReadOnlyDisk) {
            disk.emplace(64);
            if (!disk->ok()) {
                std::printf("passed over: %s: %s\n", c.what, disk->reason().c_str());
                continue;
            }
            state.paths = DataPaths::under(disk->path());
        } else {
            state.paths = DataPaths::under(folder.path());
        }
        ASSERT_TRUE(QDir().mkpath(state.paths.portsFolder));
        writeList(std::string(list.constData(), static_cast<std::size_t>(list.size())));
        const QString listPath = portListPath(state.paths.portsFolder);
        if (c.obstacle == Obstacle::FullDisk) {
            // Filled to its last byte.
            QFile filler(disk->path() + QStringLiteral("/filler"));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        if (c.obstacle == Obstacle::ReadOnlyDisk) {
            ASSERT_EQ(::mount(nullptr, QFile::encodeName(disk->path()).constData(), nullptr,
                              MS_REMOUNT | MS_RDONLY, nullptr),
                      0)
                << std::strerror(errno);
        }
        if (c.obstacle == Obstacle::ImmutableFile && !setImmutable(listPath, true)) {
            std::printf("passed over: %s: chattr +i is not allowed here\n", c.what);
            continue;
        }
        SillCalculatorWindow& w = open(testing::midnightOfDate(2026, 6, 21));
        auto* combo = w.findChild<QComboBox*>(QStringLiteral("Combo1"));
        ASSERT_NE(combo, nullptr);
        scripted.messages.clear();
        {
            std::optional<testing::FileSizeLimit> limit;
            if (c.obstacle == Obstacle::FileSizeLimit) {
                limit.emplace(0);
                ASSERT_TRUE(limit->active());
            }
            combo->setCurrentIndex(combo->findText(QStringLiteral("  2.35  m")));
            w.timerTick();
        }
        if (c.obstacle == Obstacle::ImmutableFile) {
            EXPECT_TRUE(setImmutable(listPath, false));
        }
        const QString sentence =
            c.language == Language::English
                ? QStringLiteral("The sill of this port could not be saved in the port list; it "
                                 "holds for this session.\n\nThe file %1 cannot be written: %2.")
                : QStringLiteral("Le seuil de ce port n'a pas pu être enregistré dans la liste des "
                                 "ports ; il vaut pour cette session.\n\nLe fichier %1 ne peut pas "
                                 "être écrit : %2.");
        ASSERT_EQ(scripted.messages.requests().size(), 1U);
        EXPECT_EQ(scripted.messages.requests()[0].text,
                  sentence.arg(listPath, QString::fromUtf8(c.reason)));
        // The sill holds for the session; the list on disk is as it was, with nothing beside it.
        EXPECT_EQ(state.portList.at(2).sillHeight, 2.35f);
        EXPECT_EQ(readList(), list);
        EXPECT_EQ(QDir(state.paths.portsFolder)
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("ListePorts.dat")});
        window.reset();
        calendar.reset();
    }
}

} // namespace
} // namespace zephrune
