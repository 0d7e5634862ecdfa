#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <QString>

#include "data/record_codec.h"
#include "engine/fes_solution.h"
#include "engine/mercator.h"
#include "engine/outcome.h"

// The FES 2004 grid files of the "Ports/FES 2004" folder: one file per wave ("Q1.dat", "O1.dat",
// "K1.dat", "N2.dat", "M2.dat", "S2.dat", "M4.dat"), each 2881 x 1441 records of 4 bytes with no
// header, record r x 2881 + c + 1 the node of latitude -90 + r/8 and longitude c/8 East. They are
// read one node at a time and never written. The chart window (whether its FES 2004 command is
// offered) and the port form (the import) both go through these functions.
namespace zephrune {

// One node of a grid file, 4 bytes, little-endian; -9999 in either field marks a node without
// data.
//
//   0     2     4
//   +-----+-----+
//   | Amp | Phs |
//   | i16 | i16 |
//   +-----+-----+
struct FesGridLayout {
    static constexpr std::string_view kName = "FesGridRecord";
    static constexpr int kSize = 4;
    enum class Field { Amplitude, Phase };
    static constexpr std::array<FieldSpec, 2> kFields = {{
        {"Amplitude", 0, 2, FieldKind::I16},
        {"Phase", 2, 2, FieldKind::I16},
    }};
};
static_assert(isPackedLayout(FesGridLayout::kFields, FesGridLayout::kSize));

inline constexpr std::int64_t kFesGridFileSize =
    std::int64_t{kFesGridRecordCount} * FesGridLayout::kSize;

// The folder of the grid files under the Ports folder, and the file of one wave.
QString fesGridFolder(const QString& portsFolder);
QString fesGridFile(const QString& portsFolder, const FesWave& wave);

// The check of the seven files, in kFesWaves order: the first that does not exist (or is no
// file) is FileMissing, the first whose size is not exactly 2881 x 1441 records FileDamaged;
// the detail is that file's path.
Status CheckFesGrids(const QString& portsFolder);

// True when CheckFesGrids passes.
bool FesGridsValid(const QString& portsFolder);

// The seven values of one node. Fails as CheckFesGrids does, RecordNotFound for a node outside
// the grid (a latitude beyond the poles), FileUnreadable (detail: the path) when a file cannot be
// opened or read. A node without data is read as it stands (see FesNodeComplete).
Outcome<FesNodeValues> ReadFesNode(const QString& portsFolder, const FesGridPoint& point);

// True when the node can be read and holds an amplitude and a phase in all seven files.
bool FesNodeHoldsData(const QString& portsFolder, const FesGridPoint& point);

// A new main port from the grid node nearest to a position (degrees, North and West positive,
// the longitude folded into 0..360 or not): the node as the port's position, the standard time of
// its longitude, and its constituent set (Z0 0, the seven waves, phases in zone 0).
struct FesImport {
    FesGridPoint node;
    FesNodePosition position;
    int standardZone = 0; // whole hours east of Greenwich
    ConstituentSet constituents;
};

// Fails as ReadFesNode does; RecordNotFound (detail: the record number) also for a node where a
// wave has no data; BadValue (detail: the wave's file) for a node whose amplitude or phase lies
// outside the limits of a port's constants (firstConstituentValueOutOfRange). Nothing is imported
// in part.
Outcome<FesImport> ImportFesNode(const QString& portsFolder, float latitude, float longitudeWest);

} // namespace zephrune
