#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Entry points that hand arbitrary bytes to each reader of an outside file, as a damaged or
// hostile file would give them. Each returns 0 and must never crash, hang, read out of bounds or
// overflow, whatever the bytes; the readers' outcomes are then used as the program uses them
// (values formatted, positions converted), so that a value a reader lets through unchecked shows.
// The libFuzzer executables of the fuzz preset call them, and the corpus replay test runs every
// saved input through them in the ordinary test suite.
namespace zephrune::fuzz {

using FuzzTarget = int (*)(const std::uint8_t* data, std::size_t size);

int portList(const std::uint8_t* data, std::size_t size);
int portRecords(const std::uint8_t* data, std::size_t size);
int preferences(const std::uint8_t* data, std::size_t size);
int languageAndFolder(const std::uint8_t* data, std::size_t size);
int chartIndex(const std::uint8_t* data, std::size_t size);
int coastline(const std::uint8_t* data, std::size_t size);
int deltaT(const std::uint8_t* data, std::size_t size);
int win1252(const std::uint8_t* data, std::size_t size);
int tideGaugeHeader(const std::uint8_t* data, std::size_t size);
// An observation file read, its lines written again, one line appended.
int observationFile(const std::uint8_t* data, std::size_t size);
// Text pasted into the port form: the constituent list and the entry fields.
int portFormText(const std::uint8_t* data, std::size_t size);
int importSet(const std::uint8_t* data, std::size_t size);
// Bytes from an echo sounder's serial line, cut into reads at the places the first bytes give.
int nmea(const std::uint8_t* data, std::size_t size);
int atlasCatalogue(const std::uint8_t* data, std::size_t size);
// The print settings file: read, checked, and written back as read.
int printSettings(const std::uint8_t* data, std::size_t size);
// The files of one atlas and of the atlas wizard: the first byte chooses the file (chart
// catalogue, linked view, slot views, reference port, wizard charts), the rest is its content.
// What a reader accepts, its writer writes and the reader reads back unchanged.
int atlasFiles(const std::uint8_t* data, std::size_t size);
// The atlas import from a hostile source root: the first two bytes give the length of its atlas
// catalogue (little-endian), which follows; the rest is the chart catalogue every atlas folder
// the catalogue names receives, with a small picture for every chart it names. Each atlas offered
// is analysed and, when sound, imported into a local root; nothing outside the local root may
// change, the source included.
int atlasImport(const std::uint8_t* data, std::size_t size);
// The import from real files: the set written to a folder (the input as importSet reads it, the
// fourth database left empty), imported into a Ports folder, and every installed port loaded.
int importFlow(const std::uint8_t* data, std::size_t size);
// A node of the FES 2004 grid files: a position (two little-endian floats, latitude and West
// longitude) and the seven waves' 28 bytes written at its node, then imported as the port form
// does.
int fesGrid(const std::uint8_t* data, std::size_t size);
// The data folder's lock file, as another instance of the program (or a damaged copy) left it:
// read as the start reads it; what it accepts, its folder and namespace lines, are written again
// and read back unchanged.
int lockFile(const std::uint8_t* data, std::size_t size);

// Every target with the name of its corpus folder (fuzz/corpus/<name>).
struct NamedTarget {
    std::string_view name;
    FuzzTarget target;
};
inline constexpr NamedTarget kTargets[] = {
    {"port_list", &portList},
    {"port_records", &portRecords},
    {"preferences", &preferences},
    {"language_and_folder", &languageAndFolder},
    {"chart_index", &chartIndex},
    {"coastline", &coastline},
    {"delta_t", &deltaT},
    {"win1252", &win1252},
    {"tide_gauge_header", &tideGaugeHeader},
    {"observation_file", &observationFile},
    {"port_form_text", &portFormText},
    {"import_set", &importSet},
    {"nmea", &nmea},
    {"atlas_catalogue", &atlasCatalogue},
    {"print_settings", &printSettings},
    {"atlas_files", &atlasFiles},
    {"atlas_import", &atlasImport},
    {"import_flow", &importFlow},
    {"fes_grid", &fesGrid},
    {"lock_file", &lockFile},
};

} // namespace zephrune::fuzz
