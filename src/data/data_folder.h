#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

#include "data/change_journal.h"
#include "engine/outcome.h"

namespace zephrune {

// The folders the program keeps its files in. Everything the program writes lives under
// `dataFolder`; `portsFolder` and `chartsFolder` are its "Ports" and "Cartes" subfolders.
struct DataPaths {
    QString dataFolder;
    QString portsFolder;
    QString chartsFolder;

    static DataPaths under(const QString& dataFolder);
    QString file(const QString& name) const; // a file directly in the data folder
};

// Folder paths as the record files store them (the folders of the preferences and of the
// tide-observation folder record), so that a copy of the data folder names its own folders and
// never those of the folder it was copied from.
// - storedFolderText: a folder that is the data folder or lies inside it (isSameOrInsideFolder:
//   symbolic links resolved) is stored relative to it: "." for the data folder itself, "Ports",
//   "Tidal Stream Maps", never longer than the path given. Any other folder, and a blank text, is
//   stored as given.
// - folderOfStoredText: a relative text (blanks around it ignored) names a folder of the current
//   data folder and is given joined to the data folder's absolute path, its ".." resolved ("."
//   gives the data folder); an absolute text, as every earlier version stored, and a blank one
//   are given as they are. Earlier versions stored every folder as given, and so relative to the
//   working directory when the data folder was given as a relative path (`--data-dir mydata`
//   stored "mydata/Ports", "mydata"): such a text, when joined to the data folder it names no
//   existing folder, begins (after any leading "..") with the data folder's own last names, and
//   without them names an existing folder of the data folder, is read as that folder
//   ("mydata/Ports" in ".../mydata" is ".../mydata/Ports"), whatever the working directory of
//   this start. The writer never stores a text with ".."; a folder that exists as the text joined
//   to the data folder, inside it, is always read so.
//   A relative text is read only inside the data folder: one that leads out of it once its ".."
//   are resolved ("../../outside", "../run/mydata/Tide Tables" whose folder is missing), and that
//   no earlier version's reading places inside it, is set aside: nullopt. The caller then uses no
//   folder, tells the user, and stores the text back as it was until the user chooses the folder
//   again (a relative text of an earlier version means a folder of a working directory that this
//   start cannot know; an outside folder taken for it would be written and cleaned).
// So a folder that fits its field as given fits it stored, and a folder the reader gives back from
// a stored text fits its field again. A stored absolute path into the folder a copy was made from
// stays as it is: nothing tells it from a folder the user chose there.
std::string storedFolderText(const DataPaths& paths, const std::string& folder);
std::optional<std::string> folderOfStoredText(const DataPaths& paths, const std::string& text);

// Chooses the data folder: the command-line value (`--data-dir DIR`) when given, else the
// environment variable ZEPHRUNE_DATA_DIR when set and not empty, else the user's application data
// location (.../Zephrune); always as an absolute path, a relative one taken from the working
// directory.
QString chooseDataFolder(const QString& commandLineValue, const QString& environmentValue,
                         const QString& standardLocation);

// The sample atlas root of the shipped data, "<data folder>/Tidal Stream Maps": the atlas root of
// a start whose preferences name none.
inline constexpr const char* kSampleAtlasRootName = "Tidal Stream Maps";
QString sampleAtlasRootPath(const DataPaths& paths);
// The empty file of the data folder whose presence says that the sample atlas root was installed
// once: after that, the fill never copies a file of it again, so an atlas the user removed (the
// sample itself, or the whole root) stays removed.
QString sampleAtlasMarkerPath(const DataPaths& paths);
// The hidden folder of the data folder in which the first start copies the sample atlas root whole
// before it moves it into place under its name: what a start stopped while copying leaves.
QString sampleAtlasStagingPath(const DataPaths& paths);

// The result of filling a data folder from the shipped data.
struct FillReport {
    bool ok = true;
    QStringList copied; // files copied, relative to the data folder
    QStringList failed; // files that could not be copied (relative paths)
    // The first failure of a copy: FileUnwritable with the file and the system's cause (a full
    // disk, a file-size limit) when a copy could not be written; success when none failed so.
    Status firstFailure = success();
    QStringList repaired; // empty copies of non-empty shipped files, copied again
    QStringList restored; // files missing from a data folder already in use, copied again
    QString error;        // set when the data folder itself could not be created
    ChangeRecovery interruptedChange; // a change of the ports a stopped process left unfinished
    QStringList interruptedSaves;     // copies stopped writes left, removed (relative paths)
};

// The steps of a fill told to an observer (tests stop the process there): a file of the sample
// atlas root copied into the staging folder (its path relative to the data folder), the whole
// sample staged and synced, the sample moved into place.
enum class FillStep { SampleFileStaged, SampleStaged, SampleMoved };
using FillObserver = std::function<void(FillStep step, const QString& relative)>;

// First completes or undoes a change of the ports that a stopped process left unfinished
// (recoverInterruptedChange on the Ports folder), before any file is read. Then creates
// `dataFolder` when missing and copies into it every file of `shippedFolder` (recursively)
// that it does not hold yet. A file the user already has is never overwritten, whatever its
// content, with one exception: an empty file whose shipped counterpart is not empty is no user's
// data but a copy that never received its bytes (a full disk), and is copied again; a port list
// copied again lists the ports of the user's own database too (RelistOwnDatabasePorts). So does a
// port list missing from a Ports folder that holds other files (a folder in use, not a first
// start): it is copied, relisted and named in `restored`. Copies go
// through a temporary file and a rename, and each is checked to hold every byte before it is
// renamed, so an interrupted or failed fill leaves no half or empty file behind.
// Before anything is copied, the copies that writes stopped before their rename left in the
// data folder, Ports and Cartes are removed (removeInterruptedDataFolderSaves).
// The sample atlas root (kSampleAtlasRootName) is the exception to "copy what is missing": it is
// installed at the first start only, copied whole into a hidden staging folder
// (sampleAtlasStagingPath), synced, and moved into place under its name at once; its marker
// (sampleAtlasMarkerPath) is written once it is there. A staging folder that a stopped start left
// is removed first, so that the sample is never found in part. A data folder without the marker
// that already has the root folder or a preferences file is one in use since an earlier edition,
// which installed the sample at its own first start: it gets the marker and no file of the sample.
FillReport fillDataFolder(const QString& dataFolder, const QString& shippedFolder,
                          const FillObserver& observe = {});

// Removes the program's temporary copies ".<name>.zephrune-XXXXXX" (removeInterruptedSaves) that
// writes stopped before their rename left in the data folder, its Ports folder and its Cartes
// folder, where "<name>" is a file the program writes there: in the data folder its settings files
// (writtenSettingsPaths: preferences, language, tide-observation folder; the damaged copies of the
// preferences, isDamagedPreferencesCopyName; print and sounder settings), the
// sample's marker, the time corrections, the shipped files and the probe of the lock's look at its
// holder (kWriteTestName, data/lock/lock_holder.h); in Ports the port list, the port
// record files and the shipped files; in Cartes the chart index and the shipped files. Any other
// file stays. Gives the paths removed, relative to the data folder.
QStringList removeInterruptedDataFolderSaves(const DataPaths& paths, const QString& shippedFolder);

// The record files of the data folder whose length is not a whole number of records: a copy or a
// write cut short (a power cut, a removed stick). Their readers use the whole records and ignore
// the incomplete end; this names the files so that the user is told. Checked: the time
// corrections (16-byte rows), the chart index (161-byte charts), every other ".dat" file of the
// charts folder (16-byte coastline segments) and the twelve port record files (by kind); the port
// list is checked as it is read (PortListLoad::ignoredTrailingBytes). Missing files are not
// listed. Paths relative to the data folder, in that order.
QStringList FindCutShortRecordFiles(const DataPaths& paths);

// Where the shipped data is: the installed share folder when it exists, else the source tree's
// data folder the program was built from.
QString findShippedDataFolder(const QString& applicationDir, const QString& sourceDataDir);

} // namespace zephrune
