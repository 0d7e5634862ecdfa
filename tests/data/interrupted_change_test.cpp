// Changes of several files stopped half-way by SIGKILL, in a child process, at every step; the
// next start (recoverInterruptedChange) must leave every port loadable, nothing orphaned, and the
// folder either as it was before the change or as the change makes it.
#include "data/change_journal.h"

#include <algorithm>
#include <csignal>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "data/file_set_change.h"
#include "data/port_directory.h"
#include "data/port_records.h"
#include "data/port_save.h"
#include "data/save_file.h"
#include "own_port.h"
#include "support/files.h"
#include "support/kill_child.h"

namespace zephrune {
namespace {

using Snapshot = std::map<QString, QByteArray>;

using testing::killedInChild;
using testing::killSelf;
using testing::TreeDetail;
using testing::treeSnapshot;

// Puts `folder` back to `files` exactly: other files are removed.
void restore(const QString& folder, const Snapshot& files) {
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (files.count(name) == 0) {
            QFile::remove(folder + QLatin1Char('/') + name);
        }
    }
    for (const auto& [name, bytes] : files) {
        testing::writeFile(folder + QLatin1Char('/') + name, bytes);
    }
}

const char* stateName(const Snapshot& now, const Snapshot& before, const Snapshot& after) {
    return now == before ? "old" : now == after ? "new" : "MIXED";
}

// ---- The steps of the journal, on a plain change of three files ------------------------------

struct StepCase {
    ChangeStep step;
    int file;
    ChangeRecovery::Outcome expected;
    bool newState;
};

TEST(InterruptedChange, EveryStepIsCompletedOrUndoneAtTheNextStart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    testing::writeFile(folder + QStringLiteral("/a.dat"), "old a");
    testing::writeFile(folder + QStringLiteral("/b.dat"), "old b");
    const Snapshot before = testing::folderSnapshot(folder);
    const auto change = [&folder](const ChangeStepObserver& observe) {
        FileSetChange files;
        for (const char* name : {"a.dat", "b.dat", "c.dat"}) {
            const QString path = folder + QLatin1Char('/') + QLatin1String(name);
            EXPECT_TRUE(
                files.stageWholeFile(path, QByteArray("new ") + name, FileSetChange::Stage::First)
                    .ok());
        }
        return files.commit(atomicFileReplacer(), folder, observe);
    };
    ASSERT_TRUE(change({}).ok());
    const Snapshot after = testing::folderSnapshot(folder);
    ASSERT_EQ(after.size(), 3u); // no copy, no journal left
    ASSERT_EQ(after.at(QStringLiteral("c.dat")), "new c.dat");

    using O = ChangeRecovery::Outcome;
    const StepCase cases[] = {
        {ChangeStep::JournalOpened, -1, O::Undone, false},
        {ChangeStep::FileStaged, 0, O::Undone, false},
        {ChangeStep::FileStaged, 2, O::Undone, false},
        {ChangeStep::JournalCommitted, -1, O::Completed, true},
        {ChangeStep::FileReplaced, 0, O::Completed, true},
        {ChangeStep::FileReplaced, 1, O::Completed, true},
        {ChangeStep::FileReplaced, 2, O::Completed, true},
        {ChangeStep::StagedFilesRemoved, -1, O::Completed, true},
        {ChangeStep::JournalClosed, -1, O::NothingPending, true},
    };
    for (const StepCase& c : cases) {
        const std::string what =
            "step " + std::to_string(static_cast<int>(c.step)) + " file " + std::to_string(c.file);
        restore(folder, before);
        EXPECT_TRUE(killedInChild([&] {
            change([&c](ChangeStep step, int file) {
                if (step == c.step && file == c.file) {
                    killSelf();
                }
            });
        })) << what;
        const ChangeRecovery recovery = recoverInterruptedChange(folder);
        EXPECT_EQ(recovery.outcome, c.expected) << what;
        EXPECT_EQ(testing::folderSnapshot(folder), c.newState ? after : before) << what;
        // A second start finds nothing left to do.
        EXPECT_EQ(recoverInterruptedChange(folder).outcome, O::NothingPending) << what;
    }
}

TEST(InterruptedChange, ADamagedJournalChangesNothingAndIsReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    testing::writeFile(folder + QStringLiteral("/a.dat"), "old a");
    FileSetChange files;
    ASSERT_TRUE(
        files
            .stageWholeFile(folder + QStringLiteral("/a.dat"), "new a", FileSetChange::Stage::First)
            .ok());
    EXPECT_TRUE(killedInChild([&] {
        files.commit(atomicFileReplacer(), folder, [](ChangeStep step, int) {
            if (step == ChangeStep::JournalCommitted) {
                killSelf();
            }
        });
    }));
    // One byte of the journal changes (a bad sector): it is refused whole.
    const QString journal = changeJournalPath(folder);
    auto bytes = readWholeFile(journal, testing::kAnyTestFileBytes);
    ASSERT_TRUE(bytes.ok());
    QByteArray damaged = *bytes;
    damaged[damaged.indexOf("file ") + 5] = '9';
    testing::writeFile(journal, damaged);
    const ChangeRecovery recovery = recoverInterruptedChange(folder);
    EXPECT_EQ(recovery.outcome, ChangeRecovery::Outcome::Failed);
    EXPECT_EQ(readWholeFile(folder + QStringLiteral("/a.dat"), testing::kAnyTestFileBytes).value(),
              "old a");
    EXPECT_EQ(recovery.cause, ChangeRecovery::Cause::DamagedJournal);
    // And a new change is refused as pending while the journal waits.
    EXPECT_EQ(files.commit(atomicFileReplacer(), folder).error(), ErrorCode::ChangePending);
    // Given up, the files stay as they are and the next change is made.
    EXPECT_TRUE(abandonInterruptedChange(folder));
    EXPECT_EQ(readWholeFile(folder + QStringLiteral("/a.dat"), testing::kAnyTestFileBytes).value(),
              "old a");
    EXPECT_FALSE(QFile::exists(stagedCopyPath(folder + QStringLiteral("/a.dat"))));
    EXPECT_TRUE(files.commit(atomicFileReplacer(), folder).ok());
    EXPECT_EQ(readWholeFile(folder + QStringLiteral("/a.dat"), testing::kAnyTestFileBytes).value(),
              "new a");
}

// ---- A change that moves folders: one built under a hidden name takes the name of one put aside

// Puts the tree of `folder` back to `tree` exactly.
void restoreSnapshot(const QString& folder, const Snapshot& tree) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (const auto& [name, bytes] : tree) {
        if (bytes == "<folder>") {
            QDir().mkpath(folder + QLatin1Char('/') + name);
        }
    }
    for (const auto& [name, bytes] : tree) {
        if (bytes != "<folder>") {
            testing::writeFile(folder + QLatin1Char('/') + name, bytes);
        }
    }
}

struct FolderStepCase {
    ChangeStep step;
    int index;
    ChangeRecovery::Outcome expected;
    bool newState;
};

// The folder "Atlas" is replaced by one built under ".build", the old one put aside as ".aside"
// and dropped, and "list.dat" changes with them: killed after each step, the next start leaves the
// old tree or the new one, byte for byte, with nothing hidden left.
TEST(InterruptedChange, FolderMovesAreCompletedOrUndoneAtTheNextStart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    testing::writeFile(root + QStringLiteral("/Atlas/old.jpg"), "old chart");
    testing::writeFile(root + QStringLiteral("/list.dat"), "old list");
    testing::writeFile(root + QStringLiteral("/Other/keep.jpg"), "another atlas");
    const Snapshot before = treeSnapshot(root, TreeDetail::FilesAndFolders);
    const auto change = [&root](const ChangeStepObserver& observe) {
        ChangedFolders folders;
        folders.moves = {{root + QStringLiteral("/Atlas"), root + QStringLiteral("/.aside")},
                         {root + QStringLiteral("/.build"), root + QStringLiteral("/Atlas")}};
        folders.dropped = {root + QStringLiteral("/.aside")};
        folders.build = [&root]() -> Status {
            QDir().mkpath(root + QStringLiteral("/.build"));
            for (const char* name : {"new1.jpg", "new2.jpg"}) {
                QFile file(root + QStringLiteral("/.build/") + QLatin1String(name));
                if (!file.open(QIODevice::WriteOnly) || file.write(name) < 0) {
                    return Status::failure(ErrorCode::FileUnwritable, name);
                }
            }
            return success();
        };
        return commitJournalled(
            {{root + QStringLiteral("/list.dat"), "new list"}}, folders, root, atomicFileReplacer(),
            [](int) { return success(); }, observe);
    };
    ASSERT_TRUE(change({}).ok());
    const Snapshot after = treeSnapshot(root, TreeDetail::FilesAndFolders);
    ASSERT_EQ(after, (Snapshot{{"Atlas", "<folder>"},
                               {"Atlas/new1.jpg", "new1.jpg"},
                               {"Atlas/new2.jpg", "new2.jpg"},
                               {"Other", "<folder>"},
                               {"Other/keep.jpg", "another atlas"},
                               {"list.dat", "new list"}}));

    using O = ChangeRecovery::Outcome;
    const FolderStepCase cases[] = {
        {ChangeStep::JournalOpened, -1, O::Undone, false},
        {ChangeStep::FoldersBuilt, -1, O::Undone, false},
        {ChangeStep::FileStaged, 0, O::Undone, false},
        {ChangeStep::JournalCommitted, -1, O::Completed, true},
        {ChangeStep::FolderMoved, 0, O::Completed, true},
        {ChangeStep::FolderMoved, 1, O::Completed, true},
        {ChangeStep::FileReplaced, 0, O::Completed, true},
        {ChangeStep::StagedFilesRemoved, -1, O::Completed, true},
        {ChangeStep::FoldersRemoved, -1, O::Completed, true},
        {ChangeStep::JournalClosed, -1, O::NothingPending, true},
    };
    for (const FolderStepCase& c : cases) {
        const std::string what = "step " + std::to_string(static_cast<int>(c.step)) + " index " +
                                 std::to_string(c.index);
        restoreSnapshot(root, before);
        EXPECT_TRUE(killedInChild([&] {
            change([&c](ChangeStep step, int index) {
                if (step == c.step && index == c.index) {
                    killSelf();
                }
            });
        })) << what;
        EXPECT_EQ(recoverInterruptedChange(root).outcome, c.expected) << what;
        EXPECT_EQ(treeSnapshot(root, TreeDetail::FilesAndFolders), c.newState ? after : before)
            << what;
        EXPECT_EQ(recoverInterruptedChange(root).outcome, O::NothingPending) << what;
    }
}

// A move or a list write that fails during the change puts every folder back.
TEST(InterruptedChange, AFailedFolderChangeLeavesTheTreeAsItWas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    testing::writeFile(root + QStringLiteral("/Atlas/old.jpg"), "old chart");
    testing::writeFile(root + QStringLiteral("/list.dat"), "old list");
    const Snapshot before = treeSnapshot(root, TreeDetail::FilesAndFolders);
    struct Case {
        const char* what;
        bool takeTarget; // a folder of the target's name appears before the move
        bool failList;
    };
    for (const Case& c :
         {Case{"target taken", true, false}, Case{"list unwritable", false, true}}) {
        SCOPED_TRACE(c.what);
        restoreSnapshot(root, before);
        ChangedFolders folders;
        folders.moves = {{root + QStringLiteral("/.build"), root + QStringLiteral("/New")}};
        folders.build = [&]() -> Status {
            QDir().mkpath(root + QStringLiteral("/.build"));
            testing::writeFile(root + QStringLiteral("/.build/a.jpg"), "a");
            if (c.takeTarget) {
                QDir().mkpath(root + QStringLiteral("/New"));
            }
            return success();
        };
        const FileReplacer replace = [&](const QString& path, const QByteArray& bytes) {
            return c.failList ? Status::failure(ErrorCode::FileUnwritable, path.toStdString())
                              : replaceFileAtomically(path, bytes);
        };
        const Status outcome =
            commitJournalled({{root + QStringLiteral("/list.dat"), "new list"}}, folders, root,
                             replace, [](int) { return success(); });
        EXPECT_EQ(outcome.error(), ErrorCode::FileUnwritable);
        Snapshot expected = before;
        if (c.takeTarget) {
            expected["New"] = "<folder>";
        }
        EXPECT_EQ(treeSnapshot(root, TreeDetail::FilesAndFolders), expected);
    }
}

// A journal may only move a folder to or from a hidden name of its own folder: one that names
// two visible folders, or a folder elsewhere, is refused whole and nothing moves.
TEST(InterruptedChange, AJournalThatMovesOtherFoldersIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + QStringLiteral("/root");
    testing::writeFile(root + QStringLiteral("/A/a.jpg"), "a");
    testing::writeFile(dir.path() + QStringLiteral("/outside/o.jpg"), "o");
    const Snapshot before = treeSnapshot(dir.path(), TreeDetail::FilesAndFolders);
    for (const char* move :
         {"move A B", "move A ..%2Foutside", "move ..%2Foutside .x", "move .x .y"}) {
        SCOPED_TRACE(move);
        QByteArray text = QByteArray("zephrune-change 1\nstate commit\n") + move + "\n";
        text +=
            "check " + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() + "\n";
        testing::writeFile(changeJournalPath(root), text);
        EXPECT_EQ(recoverInterruptedChange(root).outcome, ChangeRecovery::Outcome::Failed);
        QFile::remove(changeJournalPath(root));
        EXPECT_EQ(treeSnapshot(dir.path(), TreeDetail::FilesAndFolders), before);
    }
}

// A file replaced atomically is written under ".<name>.zephrune-XXXXXX" before its rename: a
// process stopped between the two leaves that copy, which is removed when "<name>" is one of ours.
// A copy an older version left as "<name>.XXXXXX" is removed only where no user's file can bear
// that name (the journal's, a staged copy's); elsewhere such a name may be the user's and stays.
TEST(InterruptedChange, CopiesLeftBeforeTheirRenameAreRemoved) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    for (const char* name : {"list.dat", ".list.dat.zephrune-Ab12Cd", ".list.dat.zephrune-Ab12C",
                             ".list.dat.zephrune-Ab12C!", ".list.dat.zephrune-Ab12Cde",
                             ".other.dat.zephrune-Ab12Cd", "list.dat.Ab12Cd", ".list.dat.Zz9Zz9",
                             ".zephrune-change.Ab12Cd", ".list.dat.zephrune-new.Xy34Zw"}) {
        testing::writeFile(folder + QLatin1Char('/') + QLatin1String(name), "bytes");
    }
    const QStringList removed = removeInterruptedSaves(folder, [](const QString& name) {
        return name == QLatin1String("list.dat") || name == QLatin1String(".zephrune-change") ||
               name == QLatin1String(".list.dat.zephrune-new");
    });
    EXPECT_EQ(QSet<QString>(removed.begin(), removed.end()),
              (QSet<QString>{".list.dat.zephrune-Ab12Cd", ".zephrune-change.Ab12Cd",
                             ".list.dat.zephrune-new.Xy34Zw"}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{".list.dat.Zz9Zz9", ".list.dat.zephrune-Ab12C",
                           ".list.dat.zephrune-Ab12C!", ".list.dat.zephrune-Ab12Cde",
                           ".other.dat.zephrune-Ab12Cd", "list.dat", "list.dat.Ab12Cd"}));
}

// A change stopped while the journal or a staged copy was being written (linked under a temporary
// name, not yet renamed) leaves that copy: the next start removes it with the rest of the change.
TEST(InterruptedChange, AJournalOrCopyStoppedBeforeItsRenameLeavesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    testing::writeFile(folder + QStringLiteral("/a.dat"), "old a");
    const Snapshot before = testing::folderSnapshot(folder);
    const auto change = [&folder](const ChangeStepObserver& observe) {
        FileSetChange files;
        for (const char* name : {"a.dat", "c.dat"}) {
            const QString path = folder + QLatin1Char('/') + QLatin1String(name);
            EXPECT_TRUE(
                files.stageWholeFile(path, QByteArray("new ") + name, FileSetChange::Stage::First)
                    .ok());
        }
        return files.commit(atomicFileReplacer(), folder, observe);
    };
    struct Case {
        ChangeStep killedAfter; // JournalClosed: no kill, the leftover stands alone
        const char* leftover;
        ChangeRecovery::Outcome expected;
    };
    using O = ChangeRecovery::Outcome;
    const Case cases[] = {
        {ChangeStep::JournalClosed, ".zephrune-change.Ab12Cd", O::NothingPending},
        {ChangeStep::JournalOpened, ".zephrune-change.Ab12Cd", O::Undone},
        {ChangeStep::FileStaged, ".c.dat.zephrune-new.Xy34Zw", O::Undone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftover);
        restore(folder, before);
        if (c.killedAfter != ChangeStep::JournalClosed) {
            EXPECT_TRUE(killedInChild([&] {
                change([&c](ChangeStep step, int) {
                    if (step == c.killedAfter) {
                        killSelf();
                    }
                });
            }));
        }
        testing::writeFile(folder + QLatin1Char('/') + QLatin1String(c.leftover), "cut");
        EXPECT_EQ(recoverInterruptedChange(folder).outcome, c.expected);
        EXPECT_EQ(testing::folderSnapshot(folder), before);
    }
}

// A journal whose lines are `lines` (its "check" line made again): as an earlier version or a
// damaged disk leaves it.
void rewriteJournal(const QString& folder, const std::function<QByteArray(QByteArray)>& line) {
    const QString journal = changeJournalPath(folder);
    const QByteArray bytes = readWholeFile(journal, testing::kAnyTestFileBytes).value();
    QByteArray text;
    for (const QByteArray& each : bytes.left(bytes.lastIndexOf("check ")).split('\n')) {
        if (!each.isEmpty()) {
            text += line(each) + '\n';
        }
    }
    text += "check " + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() + '\n';
    testing::writeFile(journal, text);
}

// A write of a file stopped before its rename (its temporary copy whole, or half written) leaves
// that copy under the name the journal gave it before the write: the next start removes it by
// that name, and no other file, even one of the user's whose name is like the program's copies.
// A journal of an earlier version, which names no copy, is completed all the same; one that names
// as a copy a file that is no copy of the program's is refused whole and removes nothing.
TEST(InterruptedChange, AWriteStoppedBeforeItsRenameLeavesOnlyTheCopyTheJournalNames) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    testing::writeFile(folder + QStringLiteral("/a.dat"), "old a");
    testing::writeFile(folder + QStringLiteral("/c.dat"), "old c");
    testing::writeFile(folder + QStringLiteral("/.a.dat.zephrune-Mine01"), "the user's");
    testing::writeFile(folder + QStringLiteral("/notes.txt"), "the user's notes");
    const Snapshot before = testing::folderSnapshot(folder);
    // Stops the `stopAt`-th write before its rename, its copy whole or half written.
    const auto change = [&folder](int stopAt, bool half) {
        FileSetChange files;
        for (const char* name : {"a.dat", "c.dat"}) {
            const QString path = folder + QLatin1Char('/') + QLatin1String(name);
            EXPECT_TRUE(
                files.stageWholeFile(path, QByteArray("new ") + name, FileSetChange::Stage::First)
                    .ok());
        }
        int writes = 0;
        return files.commit(
            [&](const QString& path, const QByteArray& bytes) {
                if (++writes == stopAt) {
                    SaveFile copy(path);
                    if (copy.open() && copy.write(half ? bytes.left(3) : bytes)) {
                        killSelf();
                    }
                    _exit(3);
                }
                return replaceFileAtomically(path, bytes);
            },
            folder, {}, ChangeScope::Copy);
    };
    ASSERT_TRUE(change(0, false).ok());
    const Snapshot after = testing::folderSnapshot(folder);
    ASSERT_EQ(after.size(), 4u);
    ASSERT_EQ(after.at(QStringLiteral("c.dat")), "new c.dat");

    struct Case {
        int stopAt;
        bool half;
        bool earlierJournal; // the journal's copies taken out, as an earlier version wrote it
    };
    for (const Case& c : {Case{1, false, false}, Case{2, false, false}, Case{1, true, false},
                          Case{2, true, false}, Case{1, false, true}}) {
        SCOPED_TRACE("write " + std::to_string(c.stopAt) + (c.half ? ", half written" : "") +
                     (c.earlierJournal ? ", earlier journal" : ""));
        restore(folder, before);
        ASSERT_TRUE(killedInChild([&] { change(c.stopAt, c.half); }));
        const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        const auto copies = std::count_if(left.begin(), left.end(), [](const QString& name) {
            return name != QLatin1String(".a.dat.zephrune-Mine01") &&
                   !targetOfTemporarySave(name).isEmpty();
        });
        EXPECT_EQ(copies, 1) << left.join(' ').toStdString();
        if (c.earlierJournal) {
            rewriteJournal(folder, [](QByteArray line) {
                return line.startsWith("file ") ? line.left(line.lastIndexOf(' ')) : line;
            });
        }
        EXPECT_EQ(recoverInterruptedChange(folder).outcome, ChangeRecovery::Outcome::Completed);
        Snapshot expected = after;
        if (c.earlierJournal) {
            // The copy no journal names stays (no file is removed for its name alone).
            for (const auto& [name, bytes] : testing::folderSnapshot(folder)) {
                if (after.count(name) == 0 && !targetOfTemporarySave(name).isEmpty()) {
                    expected[name] = bytes;
                }
            }
            EXPECT_EQ(expected.size(), after.size() + 1);
        }
        EXPECT_EQ(testing::folderSnapshot(folder), expected);
    }

    // A journal naming the user's notes as a copy is refused whole: nothing is removed.
    restore(folder, before);
    ASSERT_TRUE(killedInChild([&] { change(1, false); }));
    rewriteJournal(folder, [](QByteArray line) {
        return line.startsWith("file ") ? line.left(line.lastIndexOf(' ')) + " notes.txt" : line;
    });
    const ChangeRecovery refused = recoverInterruptedChange(folder);
    EXPECT_EQ(refused.outcome, ChangeRecovery::Outcome::Failed);
    EXPECT_EQ(refused.cause, ChangeRecovery::Cause::DamagedJournal);
    EXPECT_EQ(testing::folderSnapshot(folder).at(QStringLiteral("notes.txt")), "the user's notes");
}

// The copy a journal names for a file is removed only where it is that file's: in its folder and
// after its name (beside the file a link leads to when the file is a link). A journal that names
// a copy anywhere else (another folder, by an absolute path, by "..", through a link to another
// folder, or after another file's name) is refused whole, as a damaged journal is: nothing is
// removed or replaced, and the start reports it.
TEST(InterruptedChange, AJournalNamingACopyThatIsNotItsFilesIsRefusedWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/export");
    const QString elsewhere = dir.path() + QStringLiteral("/else");
    testing::writeFile(folder + QStringLiteral("/a.dat"), "old a");
    testing::writeFile(folder + QStringLiteral("/c.dat"), "old c");
    // The user's files whose names are like the program's copies.
    const QStringList users = {
        elsewhere + QStringLiteral("/.a.dat.zephrune-abcdef"),
        elsewhere + QStringLiteral("/.x.zephrune-abcdef"),
        folder + QStringLiteral("/.c.dat.zephrune-abcdef"),
        folder + QStringLiteral("/.other.dat.zephrune-abcdef"),
    };
    for (const QString& user : users) {
        testing::writeFile(user, "the user's");
    }
    ASSERT_TRUE(QFile::link(elsewhere, folder + QStringLiteral("/linked")));
    const Snapshot before = testing::folderSnapshot(folder);
    // The first write is stopped before its rename: a journal of a copy to complete.
    const auto stopped = [&folder] {
        FileSetChange files;
        for (const char* name : {"a.dat", "c.dat"}) {
            EXPECT_TRUE(files
                            .stageWholeFile(folder + QLatin1Char('/') + QLatin1String(name),
                                            QByteArray("new ") + name, FileSetChange::Stage::First)
                            .ok());
        }
        files.commit(
            [](const QString& path, const QByteArray&) -> Status {
                SaveFile copy(path);
                if (copy.open() && copy.write(QByteArray("new"))) {
                    killSelf();
                }
                _exit(3);
            },
            folder, {}, ChangeScope::Copy);
    };
    const struct {
        const char* copy; // the sixth field of a.dat's line, as a journal may hold it
        bool refused;
    } cases[] = {
        {"%ELSE%/.a.dat.zephrune-abcdef", true}, // an absolute path to another folder
        {"%ELSE%/.x.zephrune-abcdef", true},
        {"../else/.a.dat.zephrune-abcdef", true},
        {"../../else/.a.dat.zephrune-abcdef", true},
        {"linked/.a.dat.zephrune-abcdef", true}, // a link to another folder
        {".c.dat.zephrune-abcdef", true},        // another file's copy
        {".other.dat.zephrune-abcdef", true},
        {".a.dat.zephrune-abcde", true}, // not a copy's name
        // The same place written otherwise is the file's.
        {"linked/../.a.dat.zephrune-Ab12Cd", false},
        {"%FOLDER%/.a.dat.zephrune-Ab12Cd", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copy);
        restore(folder, before);
        ASSERT_TRUE(killedInChild(stopped));
        const QByteArray copy = QByteArray(c.copy)
                                    .replace("%ELSE%", QUrl::toPercentEncoding(elsewhere))
                                    .replace("%FOLDER%", QUrl::toPercentEncoding(folder))
                                    .replace("/", "%2F");
        rewriteJournal(folder, [&copy](QByteArray line) {
            return line.startsWith("file ") && line.split(' ').value(3) == "a.dat"
                       ? line.left(line.lastIndexOf(' ') + 1) + copy
                       : line;
        });
        const Snapshot stoppedState = testing::folderSnapshot(folder);
        const ChangeRecovery recovery = recoverInterruptedChange(folder);
        for (const QString& user : users) {
            QFile kept(user);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << user.toStdString();
            EXPECT_EQ(kept.readAll(), "the user's") << user.toStdString();
        }
        if (c.refused) {
            EXPECT_EQ(recovery.outcome, ChangeRecovery::Outcome::Failed);
            EXPECT_EQ(recovery.cause, ChangeRecovery::Cause::DamagedJournal);
            EXPECT_EQ(testing::folderSnapshot(folder), stoppedState);
        } else {
            EXPECT_EQ(recovery.outcome, ChangeRecovery::Outcome::Completed);
            EXPECT_EQ(testing::folderSnapshot(folder).at(QStringLiteral("a.dat")), "new a.dat");
        }
    }
}

// A file of the change that is a link is written through it: its temporary copy stands beside the
// file the link leads to, after that file's name, and the journal that names it there is read as
// the file's own: the change is completed at the next start and that copy removed.
TEST(InterruptedChange, AWriteThroughALinkIsCompletedAndItsCopyRemoved) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/export");
    const QString elsewhere = dir.path() + QStringLiteral("/else");
    testing::writeFile(elsewhere + QStringLiteral("/real.dat"), "old a");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(
        QFile::link(elsewhere + QStringLiteral("/real.dat"), folder + QStringLiteral("/a.dat")));
    ASSERT_TRUE(killedInChild([&folder] {
        FileSetChange files;
        EXPECT_TRUE(files
                        .stageWholeFile(folder + QStringLiteral("/a.dat"), "new a",
                                        FileSetChange::Stage::First)
                        .ok());
        files.commit(
            [](const QString& path, const QByteArray& bytes) -> Status {
                SaveFile copy(path);
                if (copy.open() && copy.write(bytes)) {
                    killSelf();
                }
                _exit(3);
            },
            folder, {}, ChangeScope::Copy);
    }));
    const QStringList left = QDir(elsewhere).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 2) << left.join(' ').toStdString(); // the file and the stopped copy
    EXPECT_EQ(recoverInterruptedChange(folder).outcome, ChangeRecovery::Outcome::Completed);
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("real.dat")});
    EXPECT_EQ(readWholeFile(folder + QStringLiteral("/a.dat"), testing::kAnyTestFileBytes).value(),
              "new a");
}

// ---- Every multi-file change of the ports, killed before and after each file it replaces ----

// A Ports folder with a built-in main port (Brest), a main port of the user's own (Kerlouan) with
// a foreign-method port (Aval) and a French-method port (Amont) attached, and a port of the
// user's own attached to Brest (Loin).
class InterruptedPortChange : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_ports = m_dir.path() + QStringLiteral("/Ports");
        ASSERT_TRUE(QDir().mkpath(m_ports));
        PortData brest = test::ownPort("Brest", "Brest");
        brest.databaseName = "Zephrune";
        brest.referenceDatabaseName = "Zephrune";
        ASSERT_TRUE(WritePortRecords(m_ports, PortRecordKind::Main, brest).ok());
        ASSERT_TRUE(
            WritePortRecords(m_ports, PortRecordKind::Main, test::ownPort("Kerlouan", "Kerlouan"))
                .ok());
        ASSERT_TRUE(WritePortRecords(m_ports, PortRecordKind::ForeignSubordinate,
                                     test::ownPort("Aval", "Kerlouan"))
                        .ok());
        ASSERT_TRUE(WritePortRecords(m_ports, PortRecordKind::FrenchSubordinate,
                                     test::ownPort("Amont", "Kerlouan"))
                        .ok());
        PortData loin = test::ownPort("Loin", "Brest");
        loin.referenceDatabaseName = "Zephrune";
        ASSERT_TRUE(WritePortRecords(m_ports, PortRecordKind::ForeignSubordinate, loin).ok());
    }

    PortList list() const {
        auto load = LoadPortList(m_ports);
        EXPECT_TRUE(load.ok());
        return load.ok() ? load->list : PortList{};
    }

    // What is wrong with the folder: a listed port that does not load, a record of the user's own
    // that no entry lists, a staged copy or journal left behind.
    std::vector<std::string> problems() const {
        std::vector<std::string> found;
        const PortList ports = list();
        for (int i = 1; i <= ports.count(); ++i) {
            if (auto loaded = LoadActivePort(m_ports, ports.at(i)); !loaded) {
                found.push_back(ports.at(i).name + " does not load: " + loaded.detail());
            }
        }
        for (const PortRecordKind kind : {PortRecordKind::Main, PortRecordKind::ForeignSubordinate,
                                          PortRecordKind::FrenchSubordinate}) {
            auto records = readRecordFile(portRecordPath(m_ports, kind, PortDatabaseId::Own),
                                          portRecordSize(kind), kMaxPortFileRecords);
            EXPECT_TRUE(records.ok());
            for (const std::string& bytes : records->records) {
                const std::string name = portNameOfRecord(kind, bytes);
                if (findPortNamed(ports, name) == 0) {
                    found.push_back(name + " is in its file but not listed");
                }
            }
        }
        for (const QString& name : QDir(m_ports).entryList(QDir::Files | QDir::Hidden)) {
            if (name.startsWith(QLatin1Char('.'))) {
                found.push_back(name.toStdString() + " left behind");
            }
        }
        return found;
    }

    // Runs `operation` (given the replacer to use) to its end, then, from the same start, killed
    // before and after each file it replaces; after each kill the next start must leave a sound
    // folder, the new one (the first replacement comes after the journal's commit; the steps
    // before it are the test above). Gives one row of the kill matrix.
    std::string killMatrixRow(const char* name,
                              const std::function<bool(const FileReplacer&)>& operation) {
        const Snapshot before = testing::folderSnapshot(m_ports);
        EXPECT_TRUE(operation(atomicFileReplacer())) << name;
        const Snapshot after = testing::folderSnapshot(m_ports);
        EXPECT_NE(after, before) << name;
        EXPECT_EQ(problems(), std::vector<std::string>{}) << name;
        int files = 0;
        restore(m_ports, before);
        operation([&files](const QString& path, const QByteArray& contents) {
            ++files;
            return replaceFileAtomically(path, contents);
        });
        std::ostringstream row;
        row << name << " (" << files << " files):";
        for (int write = 1; write <= files; ++write) {
            for (const bool afterWrite : {false, true}) {
                restore(m_ports, before);
                EXPECT_TRUE(killedInChild([&] {
                    int calls = 0;
                    operation([&](const QString& path, const QByteArray& contents) {
                        if (++calls == write && !afterWrite) {
                            killSelf();
                        }
                        const Status written = replaceFileAtomically(path, contents);
                        if (calls == write) {
                            killSelf();
                        }
                        return written;
                    });
                })) << name
                    << " write " << write;
                const ChangeRecovery recovery = recoverInterruptedChange(m_ports);
                EXPECT_EQ(recovery.outcome, ChangeRecovery::Outcome::Completed) << name;
                const Snapshot now = testing::folderSnapshot(m_ports);
                EXPECT_EQ(now, after) << name << " killed " << (afterWrite ? "after" : "before")
                                      << " write " << write;
                EXPECT_EQ(problems(), std::vector<std::string>{}) << name << " write " << write;
                row << ' ' << (afterWrite ? "after " : "before ") << write << "→"
                    << stateName(now, before, after);
            }
        }
        restore(m_ports, before);
        return row.str();
    }

    QTemporaryDir m_dir;
    QString m_ports;
};

TEST_F(InterruptedPortChange, EveryOperationEndsOldOrNewAfterAKill) {
    std::vector<std::string> matrix;
    matrix.push_back(killMatrixRow("new port", [this](const FileReplacer& replace) {
        PortSaveRequest request;
        request.port = test::ownPort("Neuf", "Neuf");
        return SavePortChange(m_ports, list(), request, replace).ok();
    }));
    matrix.push_back(killMatrixRow("rename with attached", [this](const FileReplacer& replace) {
        const PortList ports = list();
        PortSaveRequest request;
        request.port = test::ownPort("Kerlouan Nord", "Kerlouan Nord");
        request.edited = ports.at(findPortNamed(ports, "Kerlouan"));
        return SavePortChange(m_ports, ports, request, replace).ok();
    }));
    matrix.push_back(killMatrixRow("copy of a subordinate", [this](const FileReplacer& replace) {
        PortSaveRequest request;
        request.kind = PortRecordKind::ForeignSubordinate;
        request.port = test::ownPort("Aval Bis", "Kerlouan");
        return SavePortChange(m_ports, list(), request, replace).ok();
    }));
    matrix.push_back(killMatrixRow("deletion with attached", [this](const FileReplacer& replace) {
        const PortList ports = list();
        return DeletePortWithAttached(m_ports, ports, findPortNamed(ports, "Kerlouan"), replace)
            .ok();
    }));
    matrix.push_back(killMatrixRow("import", [this](const FileReplacer& replace) {
        // A set of the user's own port "Cap" only, made in a folder beside.
        const QString source = m_dir.path() + QStringLiteral("/Source");
        if (!QFileInfo::exists(source)) {
            QDir().mkpath(source);
            for (const QString& file : portDirectoryFileNames()) {
                testing::writeFile(source + QLatin1Char('/') + file, QByteArray());
            }
            WritePortRecords(source, PortRecordKind::Main, test::ownPort("Cap", "Cap"));
        }
        return importPortDirectory(m_ports, m_dir.path() + QStringLiteral("/Data"), source, {},
                                   replace)
                   .stage == ImportStage::Installed;
    }));
    for (const std::string& row : matrix) {
        std::cout << row << '\n';
    }
}

} // namespace
} // namespace zephrune
