#pragma once

#include <map>

#include <QByteArray>
#include <QString>

#include "engine/outcome.h"
#include "files/end_gate.h"
// A failed write gives the cause of its error number: systemCauseOf.
#include "engine/system_reason.h"

// The program's own temporary copies of the files it replaces, and the writer that makes them.
//
// A file "<name>" is replaced by writing its new contents whole into a new hidden file beside it,
// ".<name>.zephrune-XXXXXX" (XXXXXX: six letters or digits chosen at random), syncing it to the
// disk and renaming it over "<name>". A process stopped at any point leaves the old file or the
// new one, and at most that copy, whose name is one no user gives a file: the clean-up of stopped
// writes (removeInterruptedSaves) knows the copies by that name and removes nothing else.
namespace zephrune {

// The mark of the program's temporary copies, between the target's name and the six characters.
inline constexpr char kTemporarySaveMark[] = ".zephrune-";
inline constexpr int kTemporarySaveSuffixLength = 6;
// The name whose temporary copies the write tests of a folder make and remove at once.
inline constexpr char kWriteTestName[] = "write-test";

// Six letters or digits drawn at random: the suffix of a temporary copy's name.
QString randomSuffix();

// The name of the temporary copy of the file named `targetName` that ends in `suffix` (six letters
// or digits): ".<targetName>.zephrune-<suffix>".
QString temporarySaveName(const QString& targetName, const QString& suffix);

// The pattern of the temporary copies of the file `target` in QTemporaryFile's form: the path of
// ".<name>.zephrune-XXXXXX" in the target's folder.
QString temporarySaveTemplate(const QString& target);

// The name of the file whose temporary copy is named `fileName` (a name alone, no folder); empty
// when `fileName` is not the name of such a copy.
QString targetOfTemporarySave(const QString& fileName);

// Whether files can be created, written and deleted in `folder`: a temporary copy of a file named
// kWriteTestName is made there (QTemporaryFile on temporarySaveTemplate's pattern), written, synced
// to the disk and removed, so no file of the user's is ever opened. The folder is probed as given
// (no blank is trimmed: it is the folder the caller writes in). FileUnwritable (detail: the folder)
// with the system's cause when it is blank, no folder, or one of the steps fails. Once the
// program's end has begun (files/end_gate.h), no probe is made: a folder that exists passes, as
// whatever the caller then writes is refused.
Status checkFolderAcceptsWrites(const QString& folder);

// A path in `folder` for a new entry named `prefix` (which starts with a dot: a hidden name, such
// as ".atlas-build-") and eight hexadecimal digits drawn at random, that nothing has yet (no file,
// no folder, no link, even one that leads nowhere); empty when 100 draws found none. The program's
// staging and put-aside folders take such names, which its clean-ups know by the prefix.
QString freshHiddenPath(const QString& folder, const QString& prefix);

// A path for the temporary copy of the file `target`, as SaveFile makes it (beside the file a link
// at `target` leads to, and named after that file), that nothing has yet (no file, no folder, no
// link): ".<name>.zephrune-XXXXXX" with six letters or digits drawn at random; empty when 100 draws
// found none.
QString freshTemporarySavePath(const QString& target);

// Whether `copy` (a path) names a temporary copy of a write of the file `target` as
// freshTemporarySavePath gives it: a name ".<name>.zephrune-XXXXXX" in the target's own folder
// whose "<name>" is the target's name, or, when the target is a link, the same beside the file
// the link leads to for that file's name. Paths are compared made absolute and clean ("a/../b" is
// "b"), never through links: a copy named through a link to another folder is not the target's.
bool isTemporarySaveOf(const QString& copy, const QString& target);

// The temporary copies that the replacements of chosen files make while the object lives, in the
// thread that made it: a SaveFile of one of those files (named by its path as the SaveFile is given
// it, made absolute and clean) makes its copy at the path chosen here and nowhere else (a path
// already taken fails the write), so that a record written before the writes (the journal of a
// change of several files) names every copy that a stop can leave. Scopes nest; the innermost that
// names a file holds for it.
class ChosenTemporaryCopies {
public:
    // `copies`: each target's path (absolute and clean) and the path of its copy.
    explicit ChosenTemporaryCopies(std::map<QString, QString> copies);
    ~ChosenTemporaryCopies();
    ChosenTemporaryCopies(const ChosenTemporaryCopies&) = delete;
    ChosenTemporaryCopies& operator=(const ChosenTemporaryCopies&) = delete;

    // The copy chosen in this thread for the file at `target`; empty when none is.
    static QString copyFor(const QString& target);

private:
    std::map<QString, QString> m_copies;
    const ChosenTemporaryCopies* m_outer;
};

// The program's own changes of a folder's entries, each a step of its own (files/end_gate.h,
// WholeStep) unless it is made within one: a refused step makes or removes nothing, and gives
// false.
// Makes the folder `path` and every missing folder above it; true when it is there.
bool makeFolderPath(const QString& path);
// Makes the new folder `name` in `parent`; false when it could not be made (when it exists too).
bool makeFolderIn(const QString& parent, const QString& name);
// Removes the file (or link) `path`; false when it could not be removed.
bool deleteFile(const QString& path);
// Whether a step begun now would be refused, the program's end being asked (files/end_gate.h:
// endRefusesSteps): a make or a removal above that gave false then was refused as it began
// (as a writer's ProgramEnding), not failed on the disk.
bool stepsRefusedNow();

// Flushes a folder's entries (renames, removals) to the disk, as every write that renames a file
// into place does with its folder. False when the folder cannot be opened or synced.
bool syncFolder(const QString& folder);

// Whether anything bears the name `path`: a file, a folder, or a link, even one that leads nowhere
// (a link is never followed; files/file_rename.h).
bool nameIsTaken(const QString& path);

// Whether a file or a link (even one that leads nowhere) bears the name `path` where a folder is
// wanted; a link is never followed, even to a folder.
bool standsInPlaceOfAFolder(const QString& path);

// True when `folder` is `container` or lies anywhere inside it. Both are compared as absolute
// paths with symbolic links resolved, name by name and case-sensitively (Linux names), so that
// "/a/Zephrune-old" is not inside "/a/Zephrune" and "/a/zephrune" is another folder. The one
// answer of every window to "is this folder in the data folder", where the user's files go not.
bool isSameOrInsideFolder(const QString& folder, const QString& container);

// One replacement of a file through its temporary copy. The target is the file a link at its path
// leads to (as far as 32 links), so that replacing a linked file keeps the link; a target that
// exists keeps its permissions. Its copy takes a name drawn at random, or the one chosen for it
// (ChosenTemporaryCopies). Every failure is FileUnwritable with the path given as detail and
// the system's cause, and leaves the target untouched and no copy behind. The replacement is one
// step (files/end_gate.h, WholeStep), admitted or refused as the object is made: an admitted one
// is made whole whatever end is asked meanwhile; a refused one makes no copy, leaves the target as
// it was, and every step of it fails with ProgramEnding (detail: the path given).
class SaveFile {
public:
    explicit SaveFile(const QString& target);
    // Removes the copy when it was not committed.
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Creates the temporary copy, empty.
    Status open();
    // Appends `size` bytes to the copy; once a write failed, every later one and the commit fail
    // with the first failure.
    Status write(const char* bytes, qint64 size);
    Status write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Syncs the copy to the disk and renames it over the target.
    Status commit();
    // Removes the copy; the target stays as it was.
    void cancel();

    // The path of the copy while it is open.
    const QString& temporaryPath() const { return m_temporary; }

private:
    Status fail(int errorNumber);

    QString m_given; // the path as given, for the failures
    QString m_target;
    QString m_temporary;
    int m_descriptor = -1;
    Status m_failure = success();
    WholeStep m_step; // the replacement is one step: admitted or refused as the object is made
};

} // namespace zephrune
