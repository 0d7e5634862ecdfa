#pragma once

#include "data/record_file.h"
#include "engine/outcome.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The record of the files the atlas wizard makes in its work folder ("Dossier Temporaire",
// data/atlas_wizard_work.h), by which alone the clean-up knows them: its two work files, the
// chart pictures an edit copies there, each with what tells the very file the program made.
namespace zephrune {

// What tells a file the program made from any other that later bears its name: the disk and the
// file number (device and inode), with its size in bytes and its modification time (nanoseconds
// since 1970) once its contents were written whole. A file given its name by a rename keeps all
// four; a file put there in its place, or rewritten, has another.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the plain file `path` (a link is never followed); nothing when no plain file
// bears that name.
std::optional<FileIdentity> plainFileIdentity(const QString& path);

// The record ".zephrune-edit-copies" of the work folder, UTF-8 text:
//
//   Zephrune atlas work files 2
//   <name>                                                a name about to be given: nothing made
//   <name> TAB <device> TAB <inode> TAB <size> TAB <modified>   a file made, that bears or is about
//                                                         to bear the name <name>
//
// one line per name or file (a name may have two: the file that bears it and the one that is
// about to replace it), at most kMaxAtlasWorkRecordLines, each name a plain name of the folder.
// It is written whole and synced (with the folder) before the name or file it lists is given,
// so that a stop at any point leaves no file of the program's that it does not list, and its
// clean-up takes a name only while the file there is the one listed. The temporary copies of the
// files listed (".<name>.zephrune-XXXXXX", data/save_file.h) are the program's by their name.
// An earlier version's record ("Zephrune atlas edit copies 1", a state line, then
// "<temporary copy> TAB <chart name>" lines) listed names without identities.
inline constexpr const char* kAtlasEditCopiesName = ".zephrune-edit-copies";
inline constexpr int kMaxAtlasWorkRecordLines = 200;

struct AtlasWorkRecord {
    struct Entry {
        QString name;
        std::optional<FileIdentity> identity; // nothing: the name is listed, its file not yet made
    };
    std::vector<Entry> entries;

    // The names listed, each once, in the order of their first line.
    QStringList names() const;
    // Whether the record lists the file `identity` under `name`.
    bool lists(const QString& name, const FileIdentity& identity) const;
};

struct AtlasWorkRecordReading {
    enum class State {
        Missing,    // no file bears the record's name
        Read,       // the record, whole
        Earlier,    // an earlier version's record, whole: `record` lists its chart names, with no
                    // identity
        Unreadable, // not a plain file, not whole, not of either layout, or naming a path
    };
    State state = State::Missing;
    AtlasWorkRecord record;
};

// The record of the work folder `work`.
AtlasWorkRecordReading readAtlasWorkRecord(const QString& work);

// Writes the record of `work` whole through its temporary copy, then syncs the folder.
// FileUnwritable (detail: the path) on failure; the record before stays.
Status writeAtlasWorkRecord(const QString& work, const AtlasWorkRecord& record);

// The steps of the wizard's work, told to an observer (tests stop the process there).
enum class AtlasWorkStep {
    CopiesListed,   // the record lists the name of every chart copy of an edit
    PictureCopied,  // the temporary copy `index` (0-based) is whole
    RenamesListed,  // the record lists the file of every temporary copy
    PictureRenamed, // the copy `index` bears its chart's name
    ChartsWritten,  // the chart work file is written: the edit's work is ready
    WorkFileListed, // the record lists a work file's new contents, before they bear its name
    FileSetAside,   // the file `index` (0-based) not the wizard's bears its kept name
};
using AtlasWorkObserver = std::function<void(AtlasWorkStep step, int index)>;

// The writer of the wizard's work files ("Harmoniques.dat", "Répertoire Provisoire.dat"): the new
// contents are written whole to their temporary copy, the record then lists that file under the
// work file's name (WorkFileListed is told), and the copy is renamed over the name. A file of that
// name that the record does not list is not the program's and stays: FileInTheWay (detail: its
// path); so does a record that is not this version's (detail: the record's path).
// FileUnwritable (detail: the path) when the copy or the record cannot be written.
FileReplacer atlasWorkFileReplacer(const AtlasWorkObserver& observe = {});

} // namespace zephrune
