#pragma once

#include <functional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "data/record_file.h"
#include "engine/outcome.h"

// A change of several files made whole across a crash. Every new file is first written completely
// beside its target (".<name>.zephrune-new", flushed and synced), then a small journal in the
// journal folder records the change; only then are the targets replaced. A process stopped at any
// point leaves a folder that the next start brings back to the old set of files or to the new one
// (recoverInterruptedChange), before anything reads them:
//
//   step (after which the process may stop)   journal    the next start
//   nothing yet                               none       nothing to do: the old files
//   JournalOpened, FileStaged i               prepare    removes the staged files: the old files
//   JournalCommitted, FileReplaced i          commit     moves every staged file into place: new
//   StagedFilesRemoved                        commit     every target already new: removes it
//   JournalClosed                             none       nothing to do: the new files
//
// The journal, "<journal folder>/.zephrune-change", names each file relative to the journal folder
// with the size and SHA-256 digest of its new contents, and ends with the digest of all that
// precedes it; a journal that fails its digest is refused whole.
namespace zephrune {

// The journal of a folder.
QString changeJournalPath(const QString& journalFolder);

// The staged copy of a target: ".<name>.zephrune-new" in the target's folder.
QString stagedCopyPath(const QString& target);

// The steps of a journalled change, in order, each reported once it is done (FileStaged and
// FileReplaced once per file, with its index).
enum class ChangeStep {
    JournalOpened,
    FileStaged,
    JournalCommitted,
    FileReplaced,
    StagedFilesRemoved,
    JournalClosed,
};

// Told of each step as it is done; tests stop the process there. Empty: nobody is told.
using ChangeStepObserver = std::function<void(ChangeStep step, int file)>;

// A file of a change and its new contents.
struct ChangedFile {
    QString path;
    QByteArray contents;
};

// Makes the change of `files` (at most kMaxJournalFiles, distinct paths) as described above, the
// targets replaced in the given order through `replace`. When staging fails nothing has been
// touched: the staged copies and the journal are removed and the failure is given (FileUnwritable,
// detail: the target). When a replacement fails, `restore` is called to put the targets back (it
// gives RollbackFailed when it cannot); once they are back, the journal and copies go and the
// failure is given; when they are not, the journal stays so that the next start completes the
// change, and RollbackFailed is given. FileUnwritable (detail: the journal) when a journal left by
// an earlier change is still there (its change was neither completed nor undone).
inline constexpr int kMaxJournalFiles = 64;
Status commitJournalled(const std::vector<ChangedFile>& files, const QString& journalFolder,
                        const FileReplacer& replace,
                        const std::function<Status(int replacedCount)>& restore,
                        const ChangeStepObserver& observe = {});

// What the start found of a change that a stopped process left unfinished.
struct ChangeRecovery {
    enum class Outcome {
        NothingPending, // no journal
        Completed,      // a committed change: every file now holds its new contents
        Undone,         // a change stopped before its commit: the files are as before it
        Failed,         // the journal is damaged, or a staged copy is missing or damaged and its
                        // target does not hold the new contents: nothing was changed, the
                        // journal stays (`files` names what could not be completed)
    };
    Outcome outcome = Outcome::NothingPending;
    QStringList files; // the files of the change (Failed: those not completed, or the journal
                       // itself when it is damaged), as absolute paths
};

// Completes or undoes the change recorded in the journal of `journalFolder`, as the table above
// says, and removes the journal. Run at start, before any file is read.
ChangeRecovery recoverInterruptedChange(const QString& journalFolder);

// Flushes a folder's entries (renames, removals) to the disk. False when the folder cannot be
// opened or synced.
bool syncFolder(const QString& folder);

} // namespace zephrune
