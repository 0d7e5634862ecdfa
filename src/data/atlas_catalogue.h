#pragma once

#include "data/record_codec.h"
#include "data/record_file.h"
#include "engine/outcome.h"

#include <QString>

#include <array>
#include <vector>

// The catalogue of the tidal-stream atlases, "Répertoire.dat" in the atlas folder: one record per
// atlas, in the order of the atlas menus.
namespace zephrune {

// The most atlases the catalogue holds (the atlas menus have as many entries).
inline constexpr int kMaxStreamAtlases = 30;

// One atlas of "Répertoire.dat", 160 bytes:
//
//   0            70                160
//   +------------+------------------+
//   | AtlasName  | ReferencePortName|
//   | text 70    | text 90          |
//   +------------+------------------+
struct AtlasCatalogueLayout {
    static constexpr std::string_view kName = "AtlasCatalogueRecord";
    static constexpr int kSize = 160;
    enum class Field {
        AtlasName,
        ReferencePortName, // the port whose tide the atlas's hours are counted from
    };
    static constexpr std::array<FieldSpec, 2> kFields = {{
        {"AtlasName", 0, 70, FieldKind::Text},
        {"ReferencePortName", 70, 90, FieldKind::Text},
    }};
};
static_assert(isPackedLayout(AtlasCatalogueLayout::kFields, AtlasCatalogueLayout::kSize));

struct AtlasCatalogueEntry {
    QString name;              // trimmed of blanks at both ends
    QString referencePortName; // trimmed of blanks at both ends
};

// The atlases the menus list: the first `kMaxStreamAtlases` records of the catalogue in record
// order, and whether it holds more than that (a catalogue made elsewhere, or damaged). Only those
// records are read, whatever the size of the file. An empty (or blank) folder setting or a missing
// catalogue gives no atlas; the catalogue is never created. A catalogue that cannot be read is
// FileUnreadable (a folder too), one that is not a regular file FileNotRegular (detail: the
// path). The bytes of a trailing partial record are left aside.
struct AtlasCatalogueListing {
    std::vector<AtlasCatalogueEntry> atlases;
    bool overFull = false; // more than kMaxStreamAtlases records: the others are not listed
};
Outcome<AtlasCatalogueListing> listAtlasCatalogue(const QString& atlasFolder);

// The whole catalogue, for a change or a check of all its atlases: as listAtlasCatalogue, but a
// catalogue of more than `kMaxStreamAtlases` records is ListFull (detail: the path), since a
// change written back would lose the atlases beyond them.
Outcome<std::vector<AtlasCatalogueEntry>> readAtlasCatalogue(const QString& atlasFolder);

// A text read from a fixed field of the atlas files, without the blanks, other white space and
// NUL characters at either end, so that what a writer stores reads back the same.
QString trimmedFieldText(const std::string& utf8);

// The catalogue's path in `atlasFolder`.
QString atlasCataloguePath(const QString& atlasFolder);

// ---- Writing the catalogue ----------------------------------------------------------------------
// Every change below reads the whole catalogue, makes the new list in memory and replaces the file
// atomically through `replace` (a temporary file beside it, then a rename): a failure leaves the
// old catalogue whole. A trailing partial record is not written back. The writer refuses what the
// reader refuses: more than `kMaxStreamAtlases` atlases is ListFull; a name or port that does not
// fit its field (length, Windows-1252) is BadValue; nothing is then written.

// The catalogue's order: ascending on the 160-character key of the two blank-padded fields (name
// first), compared without regard to case; entries whose keys differ only in case keep their
// order (a stable sort), so the order is the same on every machine.
std::vector<AtlasCatalogueEntry> sortedAtlasCatalogue(std::vector<AtlasCatalogueEntry> atlases);

// The bytes of a catalogue of `atlases`, in the order given (ListFull, BadValue as below).
Outcome<QByteArray> atlasCatalogueBytes(const std::vector<AtlasCatalogueEntry>& atlases);

// Writes `atlases` as the catalogue of `atlasFolder`, in the order given.
Status writeAtlasCatalogue(const QString& atlasFolder,
                           const std::vector<AtlasCatalogueEntry>& atlases,
                           const FileReplacer& replace = atomicFileReplacer());

// Appends an atlas, then sorts the catalogue. ListFull when it already holds 30 atlases.
Status appendAtlasToCatalogue(const QString& atlasFolder, const AtlasCatalogueEntry& atlas,
                              const FileReplacer& replace = atomicFileReplacer());

// The edit finish: the record named `formerName` (compared exactly) is replaced by `atlas`, then
// the catalogue is sorted. RecordNotFound, nothing written, when no record bears `formerName`
// (no other atlas is ever overwritten in its place).
Status replaceAtlasInCatalogue(const QString& atlasFolder, const QString& formerName,
                               const AtlasCatalogueEntry& atlas,
                               const FileReplacer& replace = atomicFileReplacer());

// Removes the record named `name` (compared exactly); the others keep their order. RecordNotFound,
// nothing written, when no record bears it (the last atlas is never dropped in its place).
Status compactAtlasCatalogue(const QString& atlasFolder, const QString& name,
                             const FileReplacer& replace = atomicFileReplacer());

// Sorts the catalogue in place on disk (after a deletion, or to mend a catalogue written out of
// order elsewhere). A missing catalogue stays missing; an over-full one is ListFull, unchanged.
Status sortAtlasCatalogue(const QString& atlasFolder,
                          const FileReplacer& replace = atomicFileReplacer());

} // namespace zephrune
