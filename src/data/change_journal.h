#pragma once

#include <functional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "data/record_file.h"
#include "engine/outcome.h"

// A change of several files and folders made whole across a crash. Every new file is first written
// completely beside its target (".<name>.zephrune-new", flushed and synced), and every new folder
// is built complete under a hidden name of the journal folder; a small journal in the journal
// folder records the change; only then are folders moved and targets replaced. A process stopped
// at any point leaves a folder that the next start brings back to the old set of files and folders
// or to the new one (recoverInterruptedChange), before anything reads them:
//
//   step (after which the process may stop)   journal    the next start
//   nothing yet                               none       nothing to do: the old files
//   JournalOpened, FoldersBuilt, FileStaged i prepare    removes the staged files and the hidden
//                                                        folders built: the old files
//   JournalCommitted, FolderMoved i,          commit     makes every move not made yet, moves
//   FileReplaced i                                       every staged file into place: new
//   StagedFilesRemoved, FoldersRemoved        commit     every target already new: removes what
//                                                        is left of the copies and the dropped
//                                                        folders
//   JournalClosed                             none       nothing to do: the new files
//
// The journal, "<journal folder>/.zephrune-change", names each file relative to the journal folder
// with the size and SHA-256 digest of its new contents and the temporary copy through which the
// file is written in place (".<name>.zephrune-XXXXXX", data/save_file.h, chosen before anything is
// written: what a stop inside that write leaves is removed by that name, and no other file of the
// folder is touched), each folder move and each folder dropped, and ends with the digest of all
// that precedes it; a journal that fails its digest is refused whole, and so is one that names a
// copy that is not its target's (isTemporarySaveOf: another folder, another file's name).
//
// A copy (ChangeScope::Copy, an export of the port files to a folder of the user's choice, often
// on a removable disk) changes nothing the program reads. Its journal says so, and a copy that
// cannot be completed (its folder is gone, or its staged copies are) is dropped instead of being
// kept: it never stands in the way of a change of the program's own files.
namespace zephrune {

// What a change writes: the files the program reads (Live), or copies of them elsewhere (Copy).
enum class ChangeScope { Live, Copy };

// The journal of a folder.
QString changeJournalPath(const QString& journalFolder);

// The staged copy of a target: ".<name>.zephrune-new" in the target's folder.
QString stagedCopyPath(const QString& target);

// The steps of a journalled change, in order, each reported once it is done (FileStaged and
// FileReplaced once per file, with its index).
enum class ChangeStep {
    JournalOpened,
    FoldersBuilt,
    FileStaged,
    JournalCommitted,
    FolderMoved,
    FileReplaced,
    StagedFilesRemoved,
    FoldersRemoved,
    JournalClosed,
};

// Told of each step as it is done; tests stop the process there. Empty: nobody is told.
using ChangeStepObserver = std::function<void(ChangeStep step, int file)>;

// A file of a change and its new contents.
struct ChangedFile {
    QString path;
    QByteArray contents;
};

// A folder a change renames, directly inside the journal folder. Exactly one of the two names is
// hidden (it starts with "."): a name made for this change alone, which no other folder bears. A
// hidden `from` is a folder the change builds (it takes its visible name at the commit); a hidden
// `to` is where a folder the change replaces or removes is put aside. Whether a move was made is
// read from the hidden name alone: a hidden `from` that is gone, a hidden `to` that is there.
struct FolderMove {
    QString from;
    QString to;
};

// The folders of a change.
struct ChangedFolders {
    // Made in the order given once the change is committed, before the files are replaced.
    std::vector<FolderMove> moves;
    // Hidden `to` folders of the moves, removed with everything in them once the change is made.
    QStringList dropped;
    // Builds the hidden `from` folders complete, once the journal is open (before it, a stopped
    // process would leave them to nobody). Its failure abandons the change (the hidden folders
    // are removed) and is given back. Every file and folder under them is synced before the commit.
    std::function<Status()> build;
};

// Whether `folder` is a name `FolderMove` may use as its hidden end in `journalFolder`: directly
// inside it, starting with ".", and neither the journal nor a staged copy.
bool isHiddenChangeFolder(const QString& journalFolder, const QString& folder);

// Makes the change of `files` (at most kMaxJournalFiles, distinct paths) as described above, the
// targets replaced in the given order through `replace`. When staging fails nothing has been
// touched: the staged copies and the journal are removed and the failure is given (FileUnwritable,
// detail: the target, or the first target when the journal could not be written; with the
// system's cause). When a replacement fails, `restore` is called to put the targets back (it
// gives RollbackFailed when it cannot); once they are back, the journal and copies go and the
// failure is given; when they are not, the journal stays so that the next start completes the
// change, and RollbackFailed is given. A journal left by an earlier copy is first completed or
// dropped (recoverInterruptedChange); ChangePending (detail: the journal folder) when one left by
// an earlier change of the program's files is still there (its change was neither completed nor
// undone at start). The change is one step (files/end_gate.h, WholeStep): once begun it is made or
// undone whole whatever end is asked meanwhile, and the journal goes only once every change it
// lists is made (or undone); refused as it begins once the end was asked, it does nothing and
// tells ProgramEnding (detail: the journal folder).
inline constexpr int kMaxJournalFiles = 64;
Status commitJournalled(const std::vector<ChangedFile>& files, const QString& journalFolder,
                        const FileReplacer& replace,
                        const std::function<Status(int replacedCount)>& restore,
                        const ChangeStepObserver& observe = {},
                        ChangeScope scope = ChangeScope::Live);

// The same with folders: the hidden folders are built after the journal opens and before the
// files are staged; after the commit the moves are made in order, then the files replaced, then
// the dropped folders removed. A move that fails, or a replacement that fails once the files are
// back, puts the moves made back in the reverse order and removes the built folders: nothing has
// changed, and the failure is given (FileUnwritable, detail: the folder that could not be moved).
// When a move cannot be put back the journal stays for the next start, and RollbackFailed is
// given. A dropped folder that cannot be removed (a file in use) stays under its hidden name: the
// change is made all the same. At most kMaxJournalMoves moves; every path as FolderMove says
// (checked: a change that breaks it is refused as BadValue before anything is done). Folders
// are changed only by changes of the program's own files (Live).
inline constexpr int kMaxJournalMoves = 8;
Status commitJournalled(const std::vector<ChangedFile>& files, const ChangedFolders& folders,
                        const QString& journalFolder, const FileReplacer& replace,
                        const std::function<Status(int replacedCount)>& restore,
                        const ChangeStepObserver& observe = {});

// What the start found of a change that a stopped process left unfinished.
struct ChangeRecovery {
    enum class Outcome {
        NothingPending, // no journal
        Completed,      // a committed change: every file now holds its new contents
        Undone,         // a change stopped before its commit: the files are as before it
        Dropped,        // a committed copy that cannot be completed (its staged copies or its
                        // folder are gone): the journal and what could be removed of the staged
                        // copies are gone; `files` names the targets not completed, which may
                        // now hold a mixed set
        Failed,         // a change of the program's files that cannot be completed, or a journal
                        // that cannot be read: nothing was changed, the journal stays
    };
    enum class Cause {
        None,
        DamagedJournal,   // the journal fails its digest or cannot be read
        MissingCopies,    // a staged copy is missing or damaged and its target is not new
        UnreachableFolder // a target's folder is gone (a removed disk)
    };
    Outcome outcome = Outcome::NothingPending;
    ChangeScope scope = ChangeScope::Live; // Live when the journal cannot be read
    Cause cause = Cause::None;             // Dropped and Failed: why
    QStringList files; // the files of the change (Dropped, Failed: those not completed; none when
                       // the journal cannot be read), as absolute paths
    // Completed and Undone: the files of the change whose folder could not be reached (a removed
    // disk): left as they are, their staged copies recorded so that a later start that reaches
    // them completes (Completed) or undoes (Undone) them and removes those copies.
    QStringList later;
};

// Completes or undoes the change recorded in the journal of `journalFolder`, as the table above
// says, and removes the journal; drops a copy that cannot be completed. Run at start, before any
// file is read.
//
// Unknown is never gone: a file of a change of the program's own files (Live, without folders)
// whose folder cannot be reached (a removed disk, an unmounted share, a folder that cannot be
// entered) is left to a later start, recorded in a later journal of the journal folder
// (".zephrune-later-complete" after the commit, ".zephrune-later-undo" before it or when the
// change is given up: the journal's own format and state); the rest of the change is completed
// or undone now, and the journal goes. Once no change is pending, every start resolves what the
// later journals hold of folders it reaches: a staged copy is moved into place (after the commit,
// when it holds the new contents and its target was not written since it was staged), then the
// staged and temporary copies they name are removed, by those names alone; what it still cannot
// reach stays recorded, at most kMaxJournalFiles files of each state (the oldest forgotten).
ChangeRecovery recoverInterruptedChange(const QString& journalFolder);

// Gives up the interrupted change whose journal is in `journalFolder` (one that recovery could
// not complete: Failed), leaving every file as it is now: removes the staged and temporary copies
// the journal names (every ".<name>.zephrune-new" of the folder when the journal cannot be read)
// and the folders it built and did not move yet (a folder put aside stays), then the journal; the
// copies in a folder it cannot reach are recorded for a later start to remove
// (recoverInterruptedChange). True when no journal is left.
bool abandonInterruptedChange(const QString& journalFolder);

// Flushes every file and folder under `folder` (itself included) to the disk (each folder with
// syncFolder of data/save_file.h); links are not followed. False when any of them could not be
// synced.
bool syncFolderTree(const QString& folder);

// Removes from `folder` what writes stopped before their rename left: the program's temporary
// copies ".<name>.zephrune-XXXXXX" (data/save_file.h) whose "<name>" passes `ours`. Copies that
// earlier versions left as "<name>.XXXXXX" are removed only where "<name>" is itself a name only
// the program gives (hidden and bearing "zephrune-": the journal, a staged copy); any other file,
// whatever its name, is the user's and stays. Gives the names removed.
QStringList removeInterruptedSaves(const QString& folder,
                                   const std::function<bool(const QString& name)>& ours);

} // namespace zephrune
