/*
 * Tests export and import of the port directory set: the ten files of a Ports folder, plus one
 * check file when exported. The fixture builds a temporary data folder holding two own ports. Each
 * test then does one of three things: exports the live set to another folder, builds a source set
 * with addPort and imports it, or edits a set's raw bytes with the list-record helpers and expects
 * the import to refuse it. Imports go through importFrom, which records the name repairs offered
 * and answers them. File writes go through a FileReplacer that tests swap for one that fails, or
 * that kills a forked child at a chosen call, so rollback and start-up recovery are checked
 * against folder snapshots.
 */
#include "data/port_directory.h"

#include <csignal>
#include <functional>
#include <limits>
#include <map>

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/files.h"

#include "data/change_journal.h"
#include "data/data_folder.h"
#include "data/port_database.h"
#include "data/port_records.h"
#include "data/port_save.h"
#include "own_port.h"

namespace zephrune {
namespace {

using test::ownPort;

// Pairs index i of set.files with index i of portDirectoryFileNames() and writes each file into
// folder, creating the folder first. Only these ten names are written, so files of other names
// already in the folder stay. A failed ASSERT here returns from this helper only, not from the
// calling test.
void writeSet(const QString& folder, const PortDirectorySet& set) {
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int i = 0; i < kPortDirectoryFileCount; ++i) {
        testing::writeFile(folder + QLatin1Char('/') +
                               portDirectoryFileNames()[static_cast<std::size_t>(i)],
                           set.files[static_cast<std::size_t>(i)]);
    }
}

// Maps each file of the folder to its bytes; tests compare two snapshots to show a folder
// unchanged byte for byte.
std::map<QString, QByteArray> snapshot(const QString& folder) {
    return testing::folderSnapshot(folder);
}

// A data folder "Zephrune" whose Ports folder holds the ten files and the fourth database's three,
// with two ports of the user's own: the main port "Rade" and the French subordinate "Anse" on it.
// Beside it, an empty exchange folder and a second Ports folder in which source sets are made.
class PortDirectoryTest : public ::testing::Test {
protected:
    // All three folders get the ten directory files, empty, so each starts as an empty set that
    // addPort can add to. Only the live Ports folder also gets the three record files of the
    // fourth database.
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        // DataPaths::under derives both dataFolder and portsFolder from this one root, so every
        // later path of the fixture lies in the temporary directory.
        m_paths = DataPaths::under(m_root.path() + QStringLiteral("/Zephrune"));
        m_exchange = m_root.path() + QStringLiteral("/Echange");
        m_sourcePorts = m_root.path() + QStringLiteral("/Autre/Ports");
        for (const QString& folder : {m_paths.portsFolder, m_exchange, m_sourcePorts}) {
            ASSERT_TRUE(QDir().mkpath(folder));
            for (const QString& name : portDirectoryFileNames()) {
                testing::writeFile(folder + QLatin1Char('/') + name, QByteArray());
            }
        }
        // The casts turn 1, 2 and 3 into PortRecordKind values, giving one empty record file per
        // kind, each under PortDatabaseId::Fourth.
        for (int kind = 1; kind <= 3; ++kind) {
            testing::writeFile(portRecordPath(m_paths.portsFolder,
                                              static_cast<PortRecordKind>(kind),
                                              PortDatabaseId::Fourth),
                               QByteArray());
        }
        // A main port names itself as its reference, as test 468 also expects; "Anse" then takes
        // "Rade" as its reference.
        addPort(m_paths.portsFolder, "Rade", "Rade");
        addPort(m_paths.portsFolder, "Anse", "Rade", PortRecordKind::FrenchSubordinate);
    }

    // Builds a port with test::ownPort, sets both its database and its reference database to
    // `database`, and writes its records into `ports` as the given kind. The default names the own
    // database. Passing "Sievory" puts the port in the fourth database, and "Zephrune" puts it in
    // the database that the repair test reports as PortDatabaseId::BuiltIn. The streamed name
    // labels a failed write.
    static void addPort(const QString& ports, const std::string& name, const std::string& reference,
                        PortRecordKind kind = PortRecordKind::Main,
                        const std::string& database = "Base de donnée personelle") {
        PortData port = ownPort(name, reference);
        port.databaseName = database;
        port.referenceDatabaseName = database;
        ASSERT_TRUE(WritePortRecords(ports, kind, port).ok()) << name;
    }

    // Reads the live Ports folder. A failed read is recorded as a non-fatal failure, and an empty
    // default set is returned so the caller can still go on comparing.
    PortDirectorySet liveSet() const {
        auto set = readPortDirectorySet(m_paths.portsFolder);
        EXPECT_TRUE(set.ok());
        return set.ok() ? *set : PortDirectorySet{};
    }

    // Imports `source` into the live Ports folder through importPortDirectory. The approval
    // callback keeps the offered repairs and answers `approve`, so passing false makes the import
    // end as Abandoned. `replace` performs every file write, which lets tests inject failures.
    ImportResult importFrom(const QString& source,
                            const FileReplacer& replace = atomicFileReplacer(),
                            bool approve = true) {
        return importPortDirectory(
            m_paths.portsFolder, m_paths.dataFolder, source,
            [this, approve](const std::vector<NameRepair>& repairs) {
                // Overwritten only when the import calls back. A test that expects it empty
                // therefore relies on the fixture starting each test with an empty vector.
                m_askedRepairs = repairs;
                return approve;
            },
            replace);
    }

    // QTemporaryDir removes its directory when the fixture is destroyed, so each test starts from
    // a fresh tree.
    QTemporaryDir m_root;
    DataPaths m_paths;
    // The "Echange" folder, used as the target of exports and then as an import source.
    QString m_exchange;
    // A second Ports folder, away from the data folder, where source sets are built with addPort.
    QString m_sourcePorts;
    // The repairs offered to the approval callback during the last import that called it.
    std::vector<NameRepair> m_askedRepairs;
};

// A replacer that fails its `failAt`-th call (1-based), and every later call when `thenAll`.
FileReplacer failingReplacer(int failAt, bool thenAll = false) {
    // The counter lives behind a shared_ptr, so every copy of the returned callable counts into
    // one shared number.
    auto calls = std::make_shared<int>(0);
    return [calls, failAt, thenAll](const QString& path, const QByteArray& contents) {
        ++*calls;
        // For example, failingReplacer(6) fails only the sixth call, while failingReplacer(5,
        // true) lets calls 1 to 4 through and fails the fifth and every later call.
        if (*calls == failAt || (thenAll && *calls > failAt)) {
            return Status::failure(ErrorCode::FileUnwritable, path.toStdString());
        }
        // All other calls do the real atomic replacement, so a run that fails late has already
        // written the earlier files.
        return replaceFileAtomically(path, contents);
    };
}

// Returns list entry `index`, counted from 0, as kSize raw bytes. PortList::at, used elsewhere in
// this file, counts from 1.
std::string listRecord(const PortDirectorySet& set, int index) {
    return set.files[kPortDirectoryListFile]
        .mid(static_cast<qsizetype>(index) * PortListLayout::kSize, PortListLayout::kSize)
        .toStdString();
}

// Overwrites entry `index` in place with exactly kSize bytes, so the list file keeps its length.
void setListRecord(PortDirectorySet& set, int index, const std::string& bytes) {
    set.files[kPortDirectoryListFile].replace(static_cast<qsizetype>(index) * PortListLayout::kSize,
                                              PortListLayout::kSize,
                                              QByteArray(bytes.data(), PortListLayout::kSize));
}

// Parses entry `index`, lets `change` edit its fields, and writes it back in place. If the entry
// does not parse, the ASSERT ends this helper only.
template <typename Change> void changeListRecord(PortDirectorySet& set, int index, Change change) {
    auto record = Record<PortListLayout>::fromBytes(listRecord(set, index));
    ASSERT_TRUE(record.ok());
    change(record.value());
    setListRecord(set, index, record->bytes());
}

// ---- Export and import back
// ----------------------------------------------------------------------

TEST_F(PortDirectoryTest, ExportThenImportBackGivesIdenticalBytes) {
    // A port in the fourth database, so the round trip covers its records as well. The deletion
    // loop below removes own-database ports only.
    addPort(m_paths.portsFolder, "Quatre", "Quatre", PortRecordKind::Main, "Sievory");
    const auto before = snapshot(m_paths.portsFolder);

    ASSERT_TRUE(exportPortDirectory(m_paths.portsFolder, m_paths.dataFolder, m_exchange).ok());
    const auto exported = snapshot(m_exchange);
    // Eleven entries means the ten files plus the check file; anything more would be a staged copy
    // left behind.
    ASSERT_EQ(exported.size(), 11u); // the ten files, their check file, no copy left behind
    for (const QString& name : portDirectoryFileNames()) {
        EXPECT_EQ(exported.at(name), before.at(name)) << name.toStdString();
    }
    // The check file must hold exportCheckOf of the live set.
    EXPECT_EQ(exported.at(exportCheckFileName()), exportCheckOf(liveSet()));
    // Hidden entries are counted too, so a hidden staging file would show up here.
    EXPECT_EQ(
        QDir(m_exchange).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
        11);

    // Both ports of the user's own are deleted, then the export brings them back, byte for byte.
    auto list = LoadPortList(m_paths.portsFolder);
    ASSERT_TRUE(list.ok());
    // PortList counts its entries from 1 to count().
    for (int i = list->list.count(); i >= 1; --i) {
        if (list->list.at(i).database == PortDatabaseId::Own) {
            ASSERT_TRUE(DeletePort(m_paths.portsFolder, list->list.at(i)).ok());
        }
    }
    // Proves the deletions changed the live folder, so the final equality shows that the import
    // restored the files.
    ASSERT_NE(snapshot(m_paths.portsFolder), before);

    const ImportResult result = importFrom(m_exchange);
    EXPECT_EQ(result.stage, ImportStage::Installed);
    EXPECT_TRUE(m_askedRepairs.empty());
    // Here the exported list and the live fourth database agree on "Quatre". The fourth-database
    // test below shows a carried entry being a live record the source does not list, and a dropped
    // entry being a listed port with no live record.
    EXPECT_EQ(result.carriedFourthEntries, 0);
    EXPECT_EQ(result.droppedFourthEntries, 0);
    EXPECT_EQ(snapshot(m_paths.portsFolder), before);
}

// A second export over the first must leave the exchange folder holding the newer set, which
// includes "Cap".
TEST_F(PortDirectoryTest, ExportTwiceReplacesTheOlderSet) {
    ASSERT_TRUE(exportPortDirectory(m_paths.portsFolder, m_paths.dataFolder, m_exchange).ok());
    addPort(m_paths.portsFolder, "Cap", "Cap");
    ASSERT_TRUE(exportPortDirectory(m_paths.portsFolder, m_paths.dataFolder, m_exchange).ok());
    EXPECT_EQ(readPortDirectorySet(m_exchange)->files, liveSet().files);
}

TEST_F(PortDirectoryTest, ExportIsRefusedInsideTheDataFolder) {
    // The sibling's path starts with the data folder's path but is not inside it, so a plain
    // prefix test on the string would wrongly refuse it.
    const QString sibling = m_root.path() + QStringLiteral("/Zephrune-old"); // only begins alike
    ASSERT_TRUE(QDir().mkpath(sibling));
    ASSERT_TRUE(QDir().mkpath(m_paths.dataFolder + QStringLiteral("/Sauvegarde")));
    // Every target that is the data folder, or that lies in it, must be refused with BadValue.
    // This covers a trailing slash and a ".." path that resolves into Ports.
    const struct {
        QString target;
        bool accepted;
    } cases[] = {
        {m_paths.dataFolder, false},
        {m_paths.dataFolder + QLatin1Char('/'), false},
        {m_paths.portsFolder, false},
        {m_paths.dataFolder + QStringLiteral("/Sauvegarde"), false},
        {m_paths.dataFolder + QStringLiteral("/Cartes/../Ports"), false},
        {sibling, true},
    };
    // Refused and accepted exports alike must leave the live Ports folder as it was.
    const auto before = snapshot(m_paths.portsFolder);
    for (const auto& c : cases) {
        const Status status =
            exportPortDirectory(m_paths.portsFolder, m_paths.dataFolder, c.target);
        EXPECT_EQ(status.ok(), c.accepted) << c.target.toStdString();
        if (!c.accepted) {
            EXPECT_EQ(status.error(), ErrorCode::BadValue);
        }
    }
    EXPECT_EQ(snapshot(m_paths.portsFolder), before);
}

TEST_F(PortDirectoryTest, AFailedExportLeavesNoSetTheImportWouldTake) {
    // A fresh folder, so the first half checks a failed export that has no older set to fall back
    // on.
    const QString fresh = m_root.path() + QStringLiteral("/Vide");
    ASSERT_TRUE(QDir().mkpath(fresh));
    // The sixth write of the staging copies fails: the empty folder stays empty.
    Status status =
        exportPortDirectory(m_paths.portsFolder, m_paths.dataFolder, fresh, failingReplacer(6));
    EXPECT_EQ(status.error(), ErrorCode::FileUnwritable);
    EXPECT_TRUE(
        QDir(fresh).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // The empty folder is not a complete set, so an import offered it would refuse it.
    EXPECT_FALSE(checkImportFolder(fresh, m_paths.dataFolder).complete());

    // Over an older export, a replacement that fails half-way puts the older set back whole.
    ASSERT_TRUE(exportPortDirectory(m_paths.portsFolder, m_paths.dataFolder, m_exchange).ok());
    const auto older = snapshot(m_exchange);
    addPort(m_paths.portsFolder, "Cap", "Cap");
    // The seventh write fails after some files have already been replaced; the whole older
    // snapshot must come back.
    status = exportPortDirectory(m_paths.portsFolder, m_paths.dataFolder, m_exchange,
                                 failingReplacer(7));
    EXPECT_EQ(status.error(), ErrorCode::FileUnwritable);
    EXPECT_EQ(snapshot(m_exchange), older);
    EXPECT_EQ(
        QDir(m_exchange).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
        11);
}

// An export killed (SIGKILL, in a child process) after four of its eleven files: the folder holds
// a mixed set that the import refuses; the next start completes the export, and the set is then
// the live one and is taken.
TEST_F(PortDirectoryTest, AnExportKilledHalfWayIsRefusedThenCompletedAtTheNextStart) {
    ASSERT_TRUE(exportPortDirectory(m_paths.portsFolder, m_paths.dataFolder, m_exchange).ok());
    addPort(m_paths.portsFolder, "Cap", "Cap");
    // The export runs in a forked child, so SIGKILL stops only the child while the test process
    // and its fixture go on.
    const pid_t child = fork();
    if (child == 0) {
        int writes = 0;
        exportPortDirectory(m_paths.portsFolder, m_paths.dataFolder, m_exchange,
                            [&writes](const QString& path, const QByteArray& contents) {
                                const Status written = replaceFileAtomically(path, contents);
                                // The kill comes right after the fourth replacement has completed,
                                // leaving four new files beside seven older ones.
                                if (++writes == 4) {
                                    raise(SIGKILL);
                                }
                                return written;
                            });
        // If the kill did not happen, _exit leaves the child without returning into the test
        // framework and without running destructors, so the child never removes the shared
        // temporary folder.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child must have died from a signal rather than reaching _exit.
    ASSERT_TRUE(WIFSIGNALED(status));

    // The snapshot taken now is compared after the refused import to show that the import wrote
    // nothing.
    const auto live = snapshot(m_paths.portsFolder);
    const ImportResult mixed = importFrom(m_exchange);
    EXPECT_EQ(mixed.stage, ImportStage::Refused);
    EXPECT_EQ(mixed.problem.fault, DirectoryFault::MixedSet);
    // The new records are in, the list that names "Cap" is not.
    EXPECT_EQ(mixed.problem.file, kPortDirectoryListFile);
    EXPECT_EQ(snapshot(m_paths.portsFolder), live);

    // Recovery completes the export that was interrupted. Afterwards the folder holds exactly the
    // live set and its check file, and the import takes it.
    EXPECT_EQ(recoverInterruptedChange(m_paths.portsFolder).outcome,
              ChangeRecovery::Outcome::Completed);
    EXPECT_EQ(readPortDirectorySet(m_exchange)->files, liveSet().files);
    EXPECT_EQ(
        QDir(m_exchange).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
        11);
    EXPECT_EQ(importFrom(m_exchange).stage, ImportStage::Installed);
}

// An export to a folder on a USB stick killed (SIGKILL, in a child process) before and after each
// of its eleven writes. At the next start, with the stick back, the export is completed and the
// folder holds the live set; with the stick gone, the export is dropped: the live files are as
// they were, no journal or staged copy is left in the Ports folder, and the ports can be saved,
// deleted, imported and exported at once. An export left pending in the same run (its folder
// gone when it failed) is dropped by the next change as well.
TEST_F(PortDirectoryTest, AnExportWhoseFolderIsGoneIsDroppedNotKeptPending) {
    const QString stick = m_root.path() + QStringLiteral("/Stick");
    const QString target = stick + QStringLiteral("/Annuaire");
    addPort(m_paths.portsFolder, "Cap", "Cap");
    const auto live = snapshot(m_paths.portsFolder);
    // Forks a child whose export kills itself either just before its write-th replacement
    // (afterWrite false) or just after it. Returns whether the child died from SIGKILL. For
    // example, killedAt(3, true) lets writes 1 and 2 through, performs write 3, then kills.
    const auto killedAt = [&](int write, bool afterWrite) {
        const pid_t child = fork();
        if (child == 0) {
            int writes = 0;
            exportPortDirectory(m_paths.portsFolder, m_paths.dataFolder, target,
                                [&](const QString& path, const QByteArray& contents) {
                                    // In the "before" case the kill comes before the replacement,
                                    // so write `write` never reaches the disk.
                                    if (++writes == write && !afterWrite) {
                                        raise(SIGKILL);
                                    }
                                    const Status written = replaceFileAtomically(path, contents);
                                    // Reached only when afterWrite is true, since otherwise the
                                    // child is already dead; the write has then landed.
                                    if (writes == write) {
                                        raise(SIGKILL);
                                    }
                                    return written;
                                });
            _exit(0);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    };
    int rows = 0;
    for (const bool stickBack : {true, false}) {
        // Writes run from 1 to kPortDirectoryFileCount + 1, that is ten files plus the check file.
        for (int write = 1; write <= kPortDirectoryFileCount + 1; ++write) {
            for (const bool afterWrite : {false, true}) {
                SCOPED_TRACE((stickBack ? "stick back, " : "stick gone, ") +
                             std::string(afterWrite ? "after" : "before") + " write " +
                             std::to_string(write));
                // Each row starts with the stick folder removed and the target recreated empty, so
                // no row sees an earlier row's files.
                ASSERT_TRUE(QDir(stick).removeRecursively());
                ASSERT_TRUE(QDir().mkpath(target));
                ASSERT_TRUE(killedAt(write, afterWrite));
                if (!stickBack) {
                    // Removing the stick after the kill makes the target unreachable when recovery
                    // runs.
                    ASSERT_TRUE(QDir(stick).removeRecursively());
                }
                // Recovery runs as at start-up. Whichever way it ends, it must report a copy scope
                // and leave only the live files in the Ports folder.
                const ChangeRecovery recovery = recoverInterruptedChange(m_paths.portsFolder);
                EXPECT_EQ(recovery.scope, ChangeScope::Copy);
                EXPECT_EQ(snapshot(m_paths.portsFolder), live) << "the live files, alone";
                if (stickBack) {
                    EXPECT_EQ(recovery.outcome, ChangeRecovery::Outcome::Completed);
                    EXPECT_EQ(readPortDirectorySet(target)->files, liveSet().files);
                    EXPECT_EQ(importFrom(target).stage, ImportStage::Installed);
                } else {
                    EXPECT_EQ(recovery.outcome, ChangeRecovery::Outcome::Dropped);
                    EXPECT_EQ(recovery.cause, ChangeRecovery::Cause::UnreachableFolder);
                    // Right after the drop, a save and a delete must both work: adding and
                    // removing "Pointe" brings the live folder back to its snapshot.
                    addPort(m_paths.portsFolder, "Pointe", "Pointe");
                    const PortList list = LoadPortList(m_paths.portsFolder)->list;
                    EXPECT_TRUE(
                        DeletePort(m_paths.portsFolder, list.at(findPortNamed(list, "Pointe")))
                            .ok());
                    EXPECT_EQ(snapshot(m_paths.portsFolder), live);
                    // Export and import must also work at once, against the still reachable
                    // exchange folder.
                    EXPECT_TRUE(
                        exportPortDirectory(m_paths.portsFolder, m_paths.dataFolder, m_exchange)
                            .ok());
                    EXPECT_EQ(importFrom(m_exchange).stage, ImportStage::Installed);
                }
                EXPECT_EQ(snapshot(m_paths.portsFolder), live);
                ++rows;
            }
        }
    }
    // 2 stick states × 11 writes × 2 kill points = 44 rows, so every combination ran.
    EXPECT_EQ(rows, 2 * 2 * (kPortDirectoryFileCount + 1));

    // Left pending in the run: a save drops it and goes on.
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(killedAt(3, true));
    ASSERT_TRUE(QDir(stick).removeRecursively());
    addPort(m_paths.portsFolder, "Pointe", "Pointe");
    // The save by addPort dropped the pending export, so no journal file is left.
    EXPECT_FALSE(QFile::exists(changeJournalPath(m_paths.portsFolder)));
}

// ---- Folders
// -------------------------------------------------------------------------------------

TEST_F(PortDirectoryTest, ImportFolderValidityMatrix) {
    const QString folder = m_root.path() + QStringLiteral("/Cas");
    // Replaces `folder` with a fresh copy of the live set, then applies the case's change.
    const auto fillWith = [&](const std::function<void()>& change) {
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        writeSet(folder, liveSet());
        change();
    };
    // The list file's expected name, which the lower-case case renames and the folder case
    // replaces.
    const QString list = folder + QStringLiteral("/ListePorts.dat");
    const struct {
        const char* what;
        std::function<void()> change;
        QString checked;
        bool complete;
        bool dataFolder;
    } cases[] = {
        {"the ten files", [] {}, folder, true, false},
        {"the ten files and others",
         [&] { testing::writeFile(folder + QStringLiteral("/notes.txt"), "x"); }, folder, true,
         false},
        {"one file missing", [&] { QFile::remove(folder + QStringLiteral("/3Wxtide32.dat")); },
         folder, false, false},
        {"the list in lower case",
         [&] { QFile::rename(list, folder + QStringLiteral("/listeports.dat")); }, folder, false,
         false},
        {"a folder in place of the list",
         [&] {
             QFile::remove(list);
             QDir().mkpath(list);
         },
         folder, false, false},
        {"a folder that does not exist", [] {}, folder + QStringLiteral("/absent"), false, false},
        {"the data folder's Ports", [] {}, m_paths.portsFolder, true, true},
        {"the data folder's Ports, trailing slash", [] {}, m_paths.portsFolder + QLatin1Char('/'),
         true, true},
        {"the data folder itself", [&] { writeSet(m_paths.dataFolder, liveSet()); },
         m_paths.dataFolder, true, true},
    };
    // fillWith rewrites `folder` for every case, even one that checks another path. The data
    // folder case writes its own set through its change.
    for (const auto& c : cases) {
        fillWith(c.change);
        const ImportFolderCheck check = checkImportFolder(c.checked, m_paths.dataFolder);
        EXPECT_EQ(check.complete(), c.complete) << c.what;
        EXPECT_EQ(check.dataFolder, c.dataFolder) << c.what;
        // valid() must hold exactly when the set is complete and is not in the data folder.
        EXPECT_EQ(check.valid(), c.complete && !c.dataFolder) << c.what;
    }
    // Names are case-sensitive: another letter case of the data folder is another folder.
    const QString otherCase = m_root.path() + QStringLiteral("/ZEPHRUNE");
    writeSet(otherCase, liveSet());
    EXPECT_TRUE(checkImportFolder(otherCase, m_paths.dataFolder).valid());
}

TEST_F(PortDirectoryTest, ImportFromTheDataFolderReadsNothing) {
    const auto before = snapshot(m_paths.portsFolder);
    // Importing from the live Ports folder stops at the DataFolder stage, and the snapshot shows
    // that nothing was read into or written to it.
    EXPECT_EQ(importFrom(m_paths.portsFolder).stage, ImportStage::DataFolder);
    EXPECT_EQ(snapshot(m_paths.portsFolder), before);
}

// checkNewFolderName classifies a proposed folder name. The cases put the length limit between 25
// and 26 characters, forbid '/' and '?', and reject the empty name. A 31-character name that also
// has a '?' reports ForbiddenCharacter, not TooLong, so the character check wins over the length
// check. Accented letters are allowed.
TEST(NewFolderName, RulesOnCharactersEmptinessAndLength) {
    const struct {
        QString name;
        FolderNameFault fault;
    } cases[] = {
        {QStringLiteral("Annuaire des ports"), FolderNameFault::None},
        {QString(25, QLatin1Char('a')), FolderNameFault::None},
        {QString(26, QLatin1Char('a')), FolderNameFault::TooLong},
        {QStringLiteral("Ports/2026"), FolderNameFault::ForbiddenCharacter},
        {QString(30, QLatin1Char('a')) + QLatin1Char('?'), FolderNameFault::ForbiddenCharacter},
        {QString(), FolderNameFault::Empty},
        {QStringLiteral("Côte d'Émeraude"), FolderNameFault::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkNewFolderName(c.name), c.fault) << c.name.toStdString();
    }
}

// ---- Names
// ---------------------------------------------------------------------------------------

TEST_F(PortDirectoryTest, ForbiddenCharactersAreRepairedAndReferencesFollow) {
    // The main port "Rade/Nord" has a forbidden '/', and two subordinates point at it. A second
    // "Rade/Nord" is placed in another database, so the same old name is repaired once per
    // database.
    addPort(m_sourcePorts, "Rade/Nord", "Rade/Nord");
    addPort(m_sourcePorts, "Anse", "Rade/Nord", PortRecordKind::FrenchSubordinate);
    addPort(m_sourcePorts, "Cale", "Rade/Nord", PortRecordKind::ForeignSubordinate);
    addPort(m_sourcePorts, "Q*u?i<t>e|r\"", "Q*u?i<t>e|r\"");
    addPort(m_sourcePorts, "Rade/Nord", "Rade/Nord", PortRecordKind::Main,
            "Zephrune"); // another database
    const PortDirectorySet source = *readPortDirectorySet(m_sourcePorts);

    const ImportResult result = importFrom(m_sourcePorts);
    ASSERT_EQ(result.stage, ImportStage::Installed);
    // Three repairs are offered, in source order: the own "Rade/Nord", the all-symbol name, then
    // the other database's "Rade/Nord". The subordinates' own names need none.
    ASSERT_EQ(m_askedRepairs.size(), 3u);
    EXPECT_EQ(m_askedRepairs[0].oldName, "Rade/Nord");
    EXPECT_EQ(m_askedRepairs[0].newName, "Rade,Nord");
    EXPECT_EQ(m_askedRepairs[0].database, PortDatabaseId::Own);
    // Each of the six symbols * ? < > | " becomes a comma: "Q*u?i<t>e|r\"" turns into
    // "Q,u,i,t,e,r,".
    EXPECT_EQ(m_askedRepairs[1].newName, "Q,u,i,t,e,r,");
    EXPECT_EQ(m_askedRepairs[2].database, PortDatabaseId::BuiltIn);

    // Only the forbidden bytes changed, each into a comma.
    const PortDirectorySet installed = liveSet();
    // Sizes stay equal and every changed byte was one of the nine forbidden characters and is now
    // a comma, so the repair changes single bytes in place.
    for (int i = 0; i < kPortDirectoryFileCount; ++i) {
        const QByteArray& before = source.files[static_cast<std::size_t>(i)];
        const QByteArray& after = installed.files[static_cast<std::size_t>(i)];
        ASSERT_EQ(before.size(), after.size());
        for (qsizetype b = 0; b < before.size(); ++b) {
            if (before[b] != after[b]) {
                EXPECT_EQ(after[b], ',');
                EXPECT_NE(QByteArray("\\/:*?\"<>|").indexOf(before[b]), -1);
            }
        }
    }

    auto list = LoadPortList(m_paths.portsFolder);
    ASSERT_TRUE(list.ok());
    // Five entries in source order: "Rade,Nord", "Anse", "Cale", the repaired symbol name, and the
    // other database's "Rade,Nord".
    ASSERT_EQ(list->list.count(), 5);
    EXPECT_EQ(list->list.at(1).name, "Rade,Nord");
    EXPECT_EQ(list->list.at(1).referenceName, "Rade,Nord"); // a main port names itself
    EXPECT_EQ(list->list.at(4).name, "Q,u,i,t,e,r,");
    // Entries 2 and 3 are the French and foreign subordinates. Both the list and the loaded record
    // must name the repaired reference, and loading must succeed through it with z0 at 400.
    for (const int subordinate : {2, 3}) {
        EXPECT_EQ(list->list.at(subordinate).referenceName, "Rade,Nord");
        auto loaded = LoadActivePort(m_paths.portsFolder, list->list.at(subordinate));
        ASSERT_TRUE(loaded.ok()) << loaded.detail();
        EXPECT_EQ(loaded->port.referenceName, "Rade,Nord");
        EXPECT_FLOAT_EQ(loaded->port.constituents.z0, 400.0f);
    }
    // The other database's repaired main port must load as well.
    EXPECT_TRUE(LoadActivePort(m_paths.portsFolder, list->list.at(5)).ok());
}

// The control characters of imported names (a tab, DEL, and the unassigned byte 0x81, read as a
// C1 control) are repaired as the forbidden characters are, each byte into a comma, with the
// user's approval, and the references follow. Zero bytes that pad a name field written by
// another program are no part of the name: they stay as they are.
TEST_F(PortDirectoryTest, ControlCharactersInNamesAreRepairedToo) {
    addPort(m_sourcePorts, "Port\tLouis", "Port\tLouis");
    addPort(m_sourcePorts, "Anse", "Port\tLouis", PortRecordKind::FrenchSubordinate);
    // The literals are split after \x7F because a hex escape takes every following hex digit, and
    // "d" and "e" are hex digits. Unsplit, the escape would swallow the letters.
    addPort(m_sourcePorts,
            "Ile\x7F"
            "de\xC2\x81Sein",
            "Ile\x7F"
            "de\xC2\x81Sein");
    PortDirectorySet source = *readPortDirectorySet(m_sourcePorts);
    // "Port<tab>Louis" padded with zero bytes in its list entry (name and reference).
    const int padFrom = 10; // the name's length in bytes
    QByteArray& list = source.files[kPortDirectoryListFile];
    // The name field as written by addPort is padded with spaces; the test swaps that padding for
    // zero bytes.
    ASSERT_TRUE(list.startsWith("Port\tLouis "));
    // Offsets 0 and 131 are where the loop takes the name and reference fields of the first list
    // entry; bytes 10 to 89 of each are zeroed.
    for (const int field : {0, 131}) {
        for (int b = padFrom; b < 90; ++b) {
            list[field + b] = '\0';
        }
    }
    const QString folder = m_root.path() + QStringLiteral("/Zeros");
    writeSet(folder, source);

    const ImportResult result = importFrom(folder);
    ASSERT_EQ(result.stage, ImportStage::Installed);
    // "Anse" needs no repair. "Port\tLouis" and the DEL and C2 81 name are offered; in the
    // expected new name the two-byte sequence appears as one comma.
    ASSERT_EQ(m_askedRepairs.size(), 2u);
    EXPECT_EQ(m_askedRepairs[0].oldName, "Port\tLouis");
    EXPECT_EQ(m_askedRepairs[0].newName, "Port,Louis");
    EXPECT_EQ(m_askedRepairs[1].newName, "Ile,de,Sein");

    const PortDirectorySet installed = liveSet();
    const QByteArray& entry = installed.files[kPortDirectoryListFile];
    // The repaired name fills the first ten bytes, and the zero padding after it stays in both the
    // name field and the reference field.
    EXPECT_EQ(entry.left(padFrom), "Port,Louis");
    EXPECT_EQ(entry.mid(padFrom, 90 - padFrom), QByteArray(90 - padFrom, '\0'));
    EXPECT_EQ(entry.mid(131 + padFrom, 90 - padFrom), QByteArray(90 - padFrom, '\0'));
    auto ports = LoadPortList(m_paths.portsFolder);
    ASSERT_TRUE(ports.ok());
    ASSERT_EQ(ports->list.count(), 3);
    EXPECT_EQ(ports->list.at(1).name, "Port,Louis");
    EXPECT_EQ(ports->list.at(2).referenceName, "Port,Louis");
    EXPECT_EQ(ports->list.at(3).name, "Ile,de,Sein");
    // Each of the three ports must load from the installed files.
    for (int i = 1; i <= 3; ++i) {
        auto loaded = LoadActivePort(m_paths.portsFolder, ports->list.at(i));
        ASSERT_TRUE(loaded.ok()) << loaded.detail();
    }
}

TEST_F(PortDirectoryTest, DecliningTheRepairChangesNothing) {
    addPort(m_sourcePorts, "Rade/Nord", "Rade/Nord");
    const auto before = snapshot(m_paths.portsFolder);
    // Declining the one offered repair abandons the import, and the live snapshot is untouched.
    EXPECT_EQ(importFrom(m_sourcePorts, atomicFileReplacer(), false).stage, ImportStage::Abandoned);
    EXPECT_EQ(m_askedRepairs.size(), 1u);
    EXPECT_EQ(snapshot(m_paths.portsFolder), before);
}

// ---- Refused sets
// --------------------------------------------------------------------------------

TEST_F(PortDirectoryTest, AMalformedSetIsRefusedWithNothingChanged) {
    addPort(m_sourcePorts, "Rade", "Rade");
    addPort(m_sourcePorts, "Anse", "Rade", PortRecordKind::FrenchSubordinate);
    addPort(m_sourcePorts, "Cap,Est", "Cap,Est");
    const PortDirectorySet good = *readPortDirectorySet(m_sourcePorts);
    // Index into set.files of the own database's French subordinate records, edited by the record
    // cases below.
    const int frenchOwn = 6; // "3Base de donnée personelle.dat"

    // Each case damages a copy of the good set in one way. The import must refuse it, naming the
    // fault and the port involved, with no port name when none can be identified.
    const struct {
        const char* what;
        std::function<void(PortDirectorySet&)> change;
        DirectoryFault fault;
        std::string name;
    } cases[] = {
        {"truncated record file", [](PortDirectorySet& s) { s.files[0].chop(1); },
         DirectoryFault::PartialRecord, ""},
        {"truncated list", [](PortDirectorySet& s) { s.files[kPortDirectoryListFile].chop(100); },
         DirectoryFault::PartialRecord, ""},
        {"unknown database",
         [](PortDirectorySet& s) {
             // List entry 0 is "Rade" and entry 1 is "Anse", as the expected names show.
             changeListRecord(
                 s, 0, [](auto& r) { r.setText(PortListLayout::Field::DatabaseName, "Nowhere"); });
         },
         DirectoryFault::UnknownDatabase, "Rade"},
        {"unknown reference database",
         [](PortDirectorySet& s) {
             changeListRecord(s, 1, [](auto& r) {
                 r.setText(PortListLayout::Field::ReferenceDatabaseName, "Nowhere");
             });
         },
         DirectoryFault::UnknownDatabase, "Anse"},
        {"unknown kind",
         [](PortDirectorySet& s) {
             // Kind 7 is written into the record kind field of "Anse"'s entry.
             changeListRecord(s, 1,
                              [](auto& r) { r.setI16(PortListLayout::Field::RecordKind, 7); });
         },
         DirectoryFault::UnknownKind, "Anse"},
        {"dangling reference in the list",
         [](PortDirectorySet& s) {
             changeListRecord(s, 1, [](auto& r) {
                 r.setText(PortListLayout::Field::ReferencePortName, "Nulle part");
             });
         },
         DirectoryFault::DanglingReference, "Anse"},
        {"dangling reference in the record",
         [frenchOwn](PortDirectorySet& s) {
             // The subordinate's record, unlike its list entry, now names a reference port that
             // does not exist.
             auto record =
                 Record<FrenchSubordinateLayout>::fromBytes(s.files[frenchOwn].toStdString());
             record->setText(ForeignSubordinateLayout::Field::ReferencePortName, "Nulle part");
             s.files[frenchOwn] = QByteArray::fromStdString(record->bytes());
         },
         DirectoryFault::DanglingReference, "Anse"},
        {"listed port without its record", [](PortDirectorySet& s) { s.files[0].clear(); },
         DirectoryFault::MissingRecord, "Rade"},
        {"two records of one name",
         [](PortDirectorySet& s) { s.files[0].append(s.files[0].left(MainPortLayout::kSize)); },
         DirectoryFault::DuplicateName, "Rade"},
        {"duplicate name in the list",
         [](PortDirectorySet& s) {
             // Appending a copy of entry 0 lists "Rade" twice.
             s.files[kPortDirectoryListFile].append(listRecord(s, 0).c_str(),
                                                    PortListLayout::kSize);
         },
         DirectoryFault::DuplicateName, "Rade"},
        {"duplicate after repair",
         [](PortDirectorySet& s) {
             // A second main port "Cap/Est", which the repair would make a second "Cap,Est".
             auto main = Record<MainPortLayout>::fromBytes(
                 s.files[0].mid(0, MainPortLayout::kSize).toStdString());
             main->setText(MainPortLayout::Field::PortName, "Cap/Est");
             s.files[0].append(QByteArray::fromStdString(main->bytes()));
             auto entry = Record<PortListLayout>::fromBytes(listRecord(s, 0));
             entry->setText(PortListLayout::Field::PortName, "Cap/Est");
             entry->setText(PortListLayout::Field::ReferencePortName, "Cap/Est");
             s.files[kPortDirectoryListFile].append(QByteArray::fromStdString(entry->bytes()));
         },
         DirectoryFault::DuplicateAfterRepair, "Cap,Est"},
        {"list cut short on a whole record",
         [](PortDirectorySet& s) { s.files[kPortDirectoryListFile].chop(PortListLayout::kSize); },
         DirectoryFault::UnlistedRecord, "Cap,Est"},
        {"empty list", [](PortDirectorySet& s) { s.files[kPortDirectoryListFile].clear(); },
         DirectoryFault::UnlistedRecord, "Rade"},
        {"no port at all",
         [](PortDirectorySet& s) {
             // Every file is emptied, the list included, so the set has no port at all.
             for (QByteArray& file : s.files) {
                 file.clear();
             }
         },
         DirectoryFault::NoPort, ""},
        {"zone that is not a number",
         [](PortDirectorySet& s) {
             // A NaN standard zone counts as out of range.
             auto main = Record<MainPortLayout>::fromBytes(
                 s.files[0].mid(0, MainPortLayout::kSize).toStdString());
             main->setF32(MainPortLayout::Field::StandardZone,
                          std::numeric_limits<float>::quiet_NaN());
             s.files[0].replace(0, MainPortLayout::kSize, QByteArray::fromStdString(main->bytes()));
         },
         DirectoryFault::ValueOutOfRange, "Rade"},
        {"constant out of range",
         [](PortDirectorySet& s) {
             auto main = Record<MainPortLayout>::fromBytes(
                 s.files[0].mid(0, MainPortLayout::kSize).toStdString());
             // Constituent index 5 is set to 1e9.
             main->setF32(MainPortLayout::Field::Constituents, 1.0e9f, 5);
             s.files[0].replace(0, MainPortLayout::kSize, QByteArray::fromStdString(main->bytes()));
         },
         DirectoryFault::ValueOutOfRange, "Rade"},
        {"latitude out of range in a subordinate record",
         [frenchOwn](PortDirectorySet& s) {
             auto record =
                 Record<FrenchSubordinateLayout>::fromBytes(s.files[frenchOwn].toStdString());
             // A latitude of 95 lies beyond the ±90 range of latitudes.
             record->setF32(FrenchSubordinateLayout::Field::Latitude, 95.0f);
             s.files[frenchOwn] = QByteArray::fromStdString(record->bytes());
         },
         DirectoryFault::ValueOutOfRange, "Anse"},
    };
    const auto before = snapshot(m_paths.portsFolder);
    const QString folder = m_root.path() + QStringLiteral("/Mauvais");
    for (const auto& c : cases) {
        PortDirectorySet bad = good;
        c.change(bad);
        writeSet(folder, bad);
        const ImportResult result = importFrom(folder);
        EXPECT_EQ(result.stage, ImportStage::Refused) << c.what;
        EXPECT_EQ(result.problem.fault, c.fault) << c.what;
        EXPECT_EQ(result.problem.name, c.name) << c.what;
        EXPECT_EQ(snapshot(m_paths.portsFolder), before) << c.what;
    }
    // Once the bad cases are done, the good set must be taken, and its three ports are counted.
    writeSet(folder, good); // and the unchanged set is taken, its ports counted
    const ImportResult taken = importFrom(folder);
    EXPECT_EQ(taken.stage, ImportStage::Installed);
    EXPECT_EQ(taken.portCount, 3);
}

// ---- The swap
// ------------------------------------------------------------------------------------

TEST_F(PortDirectoryTest, AFailureDuringTheSwapPutsTheLiveSetBack) {
    addPort(m_sourcePorts, "Cap", "Cap");
    addPort(m_sourcePorts, "Baie", "Cap", PortRecordKind::ForeignSubordinate);
    const auto before = snapshot(m_paths.portsFolder);
    // Writes 1, 5 and 10 fail in turn. Each run must end NotInstalled with FileUnwritable, and the
    // live files must be put back byte for byte.
    for (const int failAt : {1, 5, 10}) {
        const ImportResult result = importFrom(m_sourcePorts, failingReplacer(failAt));
        EXPECT_EQ(result.stage, ImportStage::NotInstalled) << failAt;
        EXPECT_EQ(result.status.error(), ErrorCode::FileUnwritable) << failAt;
        EXPECT_EQ(snapshot(m_paths.portsFolder), before) << failAt;
    }
    // When the files cannot be put back either, the failure says so.
    const ImportResult stuck = importFrom(m_sourcePorts, failingReplacer(5, true));
    EXPECT_EQ(stuck.stage, ImportStage::NotInstalled);
    EXPECT_EQ(stuck.status.error(), ErrorCode::RollbackFailed);
}

// ---- The fourth database
// -------------------------------------------------------------------------

TEST_F(PortDirectoryTest, FourthDatabaseEntriesFollowItsLiveFiles) {
    addPort(m_paths.portsFolder, "Quatre", "Quatre", PortRecordKind::Main, "Sievory");
    // The source lists a fourth-database port this computer has no record of, and not "Quatre".
    addPort(m_sourcePorts, "Cap", "Cap");
    // "Fantome" is listed in the fourth database with no live record there, so it is dropped.
    // "Quatre" has a live record but no source entry, so it is carried over.
    addPort(m_sourcePorts, "Fantome", "Fantome", PortRecordKind::Main, "Sievory");
    const ImportResult result = importFrom(m_sourcePorts);
    ASSERT_EQ(result.stage, ImportStage::Installed);
    EXPECT_EQ(result.droppedFourthEntries, 1);
    EXPECT_EQ(result.carriedFourthEntries, 1);
    auto list = LoadPortList(m_paths.portsFolder);
    ASSERT_TRUE(list.ok());
    // The installed list holds the source's "Cap" followed by the carried "Quatre", which still
    // loads from its live record.
    ASSERT_EQ(list->list.count(), 2);
    EXPECT_EQ(list->list.at(1).name, "Cap");
    EXPECT_EQ(list->list.at(2).name, "Quatre");
    EXPECT_TRUE(LoadActivePort(m_paths.portsFolder, list->list.at(2)).ok());
    // The count told to the user is that of the ports the lists show: the fourth database's
    // "Quatre" is kept but not listed.
    EXPECT_EQ(result.portCount, 1);
}

// The shipped directory is a sound set as it stands.
TEST(ShippedPortDirectory, PassesTheImportChecksUnchanged) {
    // ZEPHRUNE_SOURCE_DATA_DIR is supplied at build time and points at the directory shipped with
    // the sources.
    const QString ports = QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR "/Ports");
    auto set = readPortDirectorySet(ports);
    ASSERT_TRUE(set.ok()) << set.detail();
    auto live = readLiveFourthDatabase(ports);
    ASSERT_TRUE(live.ok());
    // prepareImport runs the import checks on the shipped set against the live fourth database,
    // without installing anything.
    const PreparedImport prepared = prepareImport(*set, *live);
    // On failure, the message gives the fault as an integer, the port name, and the file index.
    EXPECT_TRUE(prepared.ok()) << static_cast<int>(prepared.problem.fault) << " "
                               << prepared.problem.name << " in file " << prepared.problem.file;
    EXPECT_TRUE(prepared.repairs.empty());
    // No repair was needed, and the prepared set must equal the shipped one: the checks leave a
    // sound set byte for byte as it is.
    EXPECT_EQ(prepared.set, *set);
}

} // namespace
} // namespace zephrune
