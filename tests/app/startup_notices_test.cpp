#include "app/startup_notices.h"

#include "data/app_state.h"
#include "platform/scripted_message_service.h"

#include "data/change_journal.h"
#include "data/data_folder.h"
#include "data/file_set_change.h"
#include "data/port_directory.h"
#include "data/port_records.h"
#include "support/file_size_limit.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// One TAI - UTC record: year 2017.0, 37 s, as 16 little-endian bytes.
QByteArray oneCorrection() {
    QByteArray bytes(16, '\0');
    const double year = 2017.0;
    const double seconds = 37.0;
    std::memcpy(bytes.data(), &year, 8);
    std::memcpy(bytes.data() + 8, &seconds, 8);
    return bytes;
}

TEST(StartupNotices, AMissingOrEmptyCorrectionFileIsToldOnceInTheUsersLanguage) {
    struct Case {
        const char* name;
        bool create;
        QByteArray content;
        Language language;
        int messages;
        const char* needle;
    };
    const Case cases[] = {
        {"missing", false, {}, Language::French, 1, "table de Delta T interne"},
        {"empty", true, {}, Language::English, 1, "built-in Delta T table"},
        {"one record", true, oneCorrection(), Language::English, 0, ""},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        AppState state;
        state.paths = DataPaths::under(dir.path());
        state.language = c.language;
        const QString path = state.paths.file("CorrectionsTT.dat");
        if (c.create) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        ScriptedMessageService messages;
        EXPECT_EQ(reportStartupDataProblems(state, messages, FillReport{}), c.messages) << c.name;
        ASSERT_EQ(messages.requests().size(), static_cast<std::size_t>(c.messages)) << c.name;
        if (c.messages > 0) {
            EXPECT_TRUE(messages.requests()[0].text.contains(QString::fromUtf8(c.needle)))
                << c.name;
        }
        // The table for the run is set either way, and reading never creates the file.
        ASSERT_TRUE(state.deltaTCorrections.has_value()) << c.name;
        EXPECT_EQ(state.deltaTCorrections->size(), c.content.size() / 16) << c.name;
        EXPECT_EQ(QFile::exists(path), c.create) << c.name;
        // The windows then use the table read at start-up without telling again.
        EXPECT_EQ(&deltaTCorrections(state), &*state.deltaTCorrections) << c.name;
        EXPECT_EQ(messages.requests().size(), static_cast<std::size_t>(c.messages)) << c.name;
    }
}

TEST(StartupNotices, ShippedFilesThatCouldNotBeCopiedAreNamed) {
    QTemporaryDir dir;
    AppState state;
    state.paths = DataPaths::under(dir.path());
    state.language = Language::English;
    QFile file(state.paths.file("CorrectionsTT.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(oneCorrection());
    file.close();
    FillReport fill;
    fill.ok = false;
    fill.failed << "Ports/ListePorts.dat";
    ScriptedMessageService messages;
    EXPECT_EQ(reportStartupDataProblems(state, messages, fill), 1);
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_TRUE(messages.requests()[0].text.contains("Ports/ListePorts.dat"));
    EXPECT_TRUE(messages.requests()[0].text.contains(dir.path()));
}

// A first start past the process's file-size limit: the shipped file larger than the limit is not
// copied, and the start names it and tells why, in both languages, with the file's path; no
// temporary copy is left.
TEST(StartupNotices, AShippedFileNotCopiedPastTheFileSizeLimitIsToldWithItsReason) {
    struct Case {
        Language language;
        const char* reason;
    };
    const Case cases[] = {
        {Language::English,
         "\n\nThe file %1 cannot be written: the file is larger than the system allows."},
        {Language::French, "\n\nLe fichier %1 ne peut pas être écrit : le fichier est plus grand "
                           "que le système ne le permet."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        QTemporaryDir shipped;
        QTemporaryDir dir;
        ASSERT_TRUE(shipped.isValid() && dir.isValid());
        testing::writeFile(shipped.filePath(QStringLiteral("Ports/ListePorts.dat")),
                           QByteArray(300, 'p'));
        testing::writeFile(shipped.filePath(QStringLiteral("CorrectionsTT.dat")), oneCorrection());
        FillReport fill;
        {
            const testing::FileSizeLimit limit(100);
            ASSERT_TRUE(limit.active());
            fill = fillDataFolder(dir.path(), shipped.path());
        }
        ASSERT_EQ(fill.failed, QStringList{QStringLiteral("Ports/ListePorts.dat")});
        AppState state;
        state.paths = DataPaths::under(dir.path());
        state.language = c.language;
        ScriptedMessageService messages;
        EXPECT_EQ(reportStartupDataProblems(state, messages, fill), 1);
        ASSERT_EQ(messages.requests().size(), 1u);
        const QString text = messages.requests()[0].text;
        EXPECT_TRUE(text.endsWith(
            QString::fromUtf8(c.reason).arg(dir.filePath(QStringLiteral("Ports/ListePorts.dat")))))
            << text.toStdString();
        EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Ports")))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{});
    }
}

// A save killed (SIGKILL, in a child process) after its journal's commit and before any file was
// replaced: the next start completes it before anything reads the files and says so once, in the
// user's language; the start after that has nothing to say.
TEST(StartupNotices, AChangeKilledHalfWayIsCompletedAndToldOnce) {
    QTemporaryDir dir;
    AppState state;
    state.paths = DataPaths::under(dir.path());
    state.language = Language::French;
    ASSERT_TRUE(QDir().mkpath(state.paths.portsFolder));
    QFile corrections(state.paths.file("CorrectionsTT.dat"));
    ASSERT_TRUE(corrections.open(QIODevice::WriteOnly));
    corrections.write(oneCorrection());
    corrections.close();
    const QString list = state.paths.portsFolder + QStringLiteral("/ListePorts.dat");
    const QString records = state.paths.portsFolder + QStringLiteral("/1Zephrune.dat");

    const QByteArray newRecords(portRecordSize(PortRecordKind::Main), 'r');
    const pid_t child = fork();
    if (child == 0) {
        FileSetChange change;
        change.stageWholeFile(records, newRecords, FileSetChange::Stage::First);
        change.stageWholeFile(list, "new list", FileSetChange::Stage::Second);
        change.commit(atomicFileReplacer(), state.paths.portsFolder, [](ChangeStep step, int) {
            if (step == ChangeStep::JournalCommitted) {
                raise(SIGKILL);
            }
        });
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_FALSE(QFile::exists(list));

    const FillReport fill = fillDataFolder(dir.path(), QString());
    EXPECT_EQ(readWholeFile(list, testing::kAnyTestFileBytes).value(), "new list");
    EXPECT_EQ(readWholeFile(records, testing::kAnyTestFileBytes).value(), newRecords);
    ScriptedMessageService messages;
    EXPECT_EQ(reportStartupDataProblems(state, messages, fill), 1);
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_TRUE(messages.requests()[0].text.contains(QStringLiteral("achevée au démarrage")));
    EXPECT_TRUE(messages.requests()[0].text.contains(list));

    ScriptedMessageService later;
    EXPECT_EQ(reportStartupDataProblems(state, later, fillDataFolder(dir.path(), QString())), 0);
}

// An export to a USB stick killed (SIGKILL, in a child process) after its journal's commit, the
// stick then removed: the next start cannot complete it, and drops it (a copy changes none of the
// live files) instead of keeping it pending. It says so once, in the user's language, naming the
// folder and the real cause, never the hidden journal or a "damaged" change; saving a port then
// works as usual.
TEST(StartupNotices, AnExportToARemovedStickIsDroppedAndToldOnce) {
    for (const Language language : {Language::French, Language::English}) {
        QTemporaryDir dir;
        AppState state;
        state.paths = DataPaths::under(dir.path() + QStringLiteral("/Zephrune"));
        state.language = language;
        ASSERT_TRUE(QDir().mkpath(state.paths.portsFolder));
        QFile corrections(state.paths.file("CorrectionsTT.dat"));
        ASSERT_TRUE(corrections.open(QIODevice::WriteOnly));
        corrections.write(oneCorrection());
        corrections.close();
        const QString stick = dir.path() + QStringLiteral("/Stick");
        const QString target = stick + QStringLiteral("/Annuaire");
        ASSERT_TRUE(QDir().mkpath(target));
        const QByteArray live = QByteArray(portRecordSize(PortRecordKind::Main), 'r');
        const QString records = state.paths.portsFolder + QStringLiteral("/1Zephrune.dat");
        QFile file(records);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(live);
        file.close();

        const pid_t child = fork();
        if (child == 0) {
            exportPortDirectory(state.paths.portsFolder, state.paths.dataFolder, target,
                                [](const QString& path, const QByteArray& contents) {
                                    const Status written = replaceFileAtomically(path, contents);
                                    raise(SIGKILL);
                                    return written;
                                });
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_TRUE(QFile::exists(changeJournalPath(state.paths.portsFolder)));
        ASSERT_TRUE(QDir(stick).removeRecursively()); // the stick is gone

        const FillReport fill = fillDataFolder(state.paths.dataFolder, QString());
        EXPECT_EQ(fill.interruptedChange.outcome, ChangeRecovery::Outcome::Dropped);
        EXPECT_FALSE(QFile::exists(changeJournalPath(state.paths.portsFolder)));
        ScriptedMessageService messages;
        EXPECT_EQ(reportStartupDataProblems(state, messages, fill), 1);
        ASSERT_EQ(messages.requests().size(), 1u);
        const QString text = messages.requests()[0].text;
        EXPECT_TRUE(text.contains(target)) << text.toStdString();
        EXPECT_TRUE(text.contains(language == Language::French
                                      ? QStringLiteral("n'est plus accessible")
                                      : QStringLiteral("can no longer be reached")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral(".zephrune-change")));
        EXPECT_FALSE(text.contains(QStringLiteral("endommag")) || text.contains("damaged"));
        EXPECT_EQ(messages.requests()[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(readWholeFile(records, testing::kAnyTestFileBytes).value(), live);

        // The ports can be changed again.
        FileSetChange change;
        ASSERT_TRUE(change
                        .stageWholeFile(records,
                                        QByteArray(portRecordSize(PortRecordKind::Main), 'n'),
                                        FileSetChange::Stage::First)
                        .ok());
        EXPECT_TRUE(change.commit(atomicFileReplacer(), state.paths.portsFolder).ok());
        ScriptedMessageService later;
        EXPECT_EQ(reportStartupDataProblems(state, later,
                                            fillDataFolder(state.paths.dataFolder, QString())),
                  0);
    }
}

// A change of the live files that can be neither completed nor undone (its staged copy is gone):
// the start says which files and why, and offers to keep the files as they are (No by default);
// No keeps the change pending (a new change is then refused as pending), Yes gives it up and the
// ports can be changed again.
TEST(StartupNotices, AChangeThatCannotBeCompletedCanBeGivenUp) {
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        QTemporaryDir dir;
        AppState state;
        state.paths = DataPaths::under(dir.path());
        state.language = Language::English;
        ASSERT_TRUE(QDir().mkpath(state.paths.portsFolder));
        QFile corrections(state.paths.file("CorrectionsTT.dat"));
        ASSERT_TRUE(corrections.open(QIODevice::WriteOnly));
        corrections.write(oneCorrection());
        corrections.close();
        const QString list = state.paths.portsFolder + QStringLiteral("/ListePorts.dat");
        const pid_t child = fork();
        if (child == 0) {
            FileSetChange change;
            change.stageWholeFile(list, "new list", FileSetChange::Stage::First);
            change.commit(atomicFileReplacer(), state.paths.portsFolder, [](ChangeStep step, int) {
                if (step == ChangeStep::JournalCommitted) {
                    raise(SIGKILL);
                }
            });
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_TRUE(QFile::remove(stagedCopyPath(list))); // the prepared contents are lost

        const FillReport fill = fillDataFolder(dir.path(), QString());
        ASSERT_EQ(fill.interruptedChange.outcome, ChangeRecovery::Outcome::Failed);
        ScriptedMessageService messages;
        messages.queue(answer);
        EXPECT_EQ(reportStartupDataProblems(state, messages, fill), 1);
        ASSERT_EQ(messages.requests().size(), 1u);
        const MessageRequest& asked = messages.requests()[0];
        EXPECT_EQ(asked.buttons, MessageButtons::YesNo);
        EXPECT_EQ(asked.defaultAnswer, MessageAnswer::No);
        EXPECT_TRUE(asked.text.contains(list)) << asked.text.toStdString();
        EXPECT_TRUE(asked.text.contains(QStringLiteral("missing or damaged")));
        EXPECT_FALSE(asked.text.contains(QStringLiteral(".zephrune-change")));
        FileSetChange next;
        ASSERT_TRUE(next.stageWholeFile(list, "other", FileSetChange::Stage::First).ok());
        const Status written = next.commit(atomicFileReplacer(), state.paths.portsFolder);
        if (answer == MessageAnswer::No) {
            EXPECT_EQ(written.error(), ErrorCode::ChangePending);
            EXPECT_TRUE(QFile::exists(changeJournalPath(state.paths.portsFolder)));
        } else {
            EXPECT_TRUE(written.ok());
            EXPECT_EQ(readWholeFile(list, testing::kAnyTestFileBytes).value(), "other");
        }
    }
}

// The stored folders set aside at load are named in one message, with the folder each stands for,
// in the user's language; a folder the user has chosen since, and a start with none, tell nothing.
TEST(StartupNotices, StoredFoldersSetAsideAreToldOnce) {
    QTemporaryDir dir;
    AppState state;
    state.paths = DataPaths::under(dir.path());
    state.preferences.setAsideFolders = {
        {&PreferencesState::tideTablesPath, "../run/mydata/Tide Tables"},
        {&PreferencesState::streamAtlasFolder, "../../outside"}};
    state.tideGaugeFolder.setAsidePath = "../obs";
    const struct {
        Language language;
        QStringList needles;
    } cases[] = {
        {Language::French,
         {"« ../run/mydata/Tide Tables » (dossier des annuaires des marées)",
          "« ../../outside » (dossier des atlas de courant)",
          "« ../obs » (dossier des observations de la marée)", "ne sont pas utilisés"}},
        {Language::English,
         {"\"../run/mydata/Tide Tables\" (folder of the tide tables)",
          "\"../../outside\" (folder of the tidal stream atlases)",
          "\"../obs\" (folder of the tide observations)", "are not used"}},
    };
    for (const auto& c : cases) {
        state.language = c.language;
        ScriptedMessageService messages;
        EXPECT_EQ(reportSetAsideFolders(state, messages), 1);
        ASSERT_EQ(messages.requests().size(), 1u);
        const QString& text = messages.requests()[0].text;
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(state.paths.dataFolder)));
        for (const QString& needle : c.needles) {
            EXPECT_TRUE(text.contains(needle)) << needle.toStdString() << "\n"
                                               << text.toStdString();
        }
    }
    // The atlas folder chosen since: only the others are named.
    state.preferences.streamAtlasFolder = "/media/stick/Cartes de courant";
    ScriptedMessageService chosen;
    EXPECT_EQ(reportSetAsideFolders(state, chosen), 1);
    ASSERT_EQ(chosen.requests().size(), 1u);
    EXPECT_FALSE(chosen.requests()[0].text.contains(QStringLiteral("outside")));
    // Nothing set aside: nothing told.
    AppState plain;
    plain.paths = state.paths;
    ScriptedMessageService none;
    EXPECT_EQ(reportSetAsideFolders(plain, none), 0);
    EXPECT_TRUE(none.requests().empty());
}

// A data folder whose lock could not be made or written (a file-size limit, a read-only disk): the
// start tells once, in the user's language, that it runs without its lock, why, and that another
// copy of the program could open the folder meanwhile.
TEST(StartupNotices, ADataFolderLeftUnlockedIsToldOnceInTheUsersLanguage) {
    struct Case {
        Language language;
        int errorNumber;
        const char* unlocked;
        const char* reason;
        const char* danger;
    };
    const Case cases[] = {
        {Language::French, EFBIG, "n'a pas pu être verrouillé",
         "le fichier est plus grand que le système ne le permet",
         "un autre exemplaire du programme pourrait ouvrir le même dossier en même temps"},
        {Language::English, EFBIG, "could not be locked",
         "the file is larger than the system allows",
         "another copy of the program could open the same folder meanwhile"},
        {Language::English, EROFS, "could not be locked", "the disk is read-only",
         "another copy of the program could open the same folder meanwhile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        AppState state;
        state.paths = DataPaths::under(QStringLiteral("/media/stick/Zephrune"));
        state.language = c.language;
        ScriptedMessageService messages;
        EXPECT_EQ(reportUnlockedDataFolder(state, messages, c.errorNumber), 1);
        ASSERT_EQ(messages.requests().size(), 1u);
        const QString text = messages.requests()[0].text;
        for (const char* part : {c.unlocked, c.reason, c.danger, "/media/stick/Zephrune"}) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n"
                                                                << text.toStdString();
        }
        EXPECT_EQ(messages.requests()[0].buttons, MessageButtons::Ok);
    }
}

} // namespace
} // namespace zephrune
