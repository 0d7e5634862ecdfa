#pragma once

#include <array>
#include <string>

#include <QString>

#include "data/record_file.h"
#include "engine/outcome.h"

// The echo sounder's serial settings: "Reglages Sondeur.dat" (two 13-byte SounderSettingsRecord,
// record 1 the defaults, record 2 the settings in use) and, beside it, "Reglages Sondeur.port",
// the device path of the port as one UTF-8 line (the list of ports changes order, and a
// pseudo-terminal is never listed, so the port is kept by its path).
namespace zephrune {

inline constexpr std::array<int, 6> kSounderBaudRates = {1200, 2400, 4800, 9600, 19200, 38400};
inline constexpr std::array<char, 5> kSounderParities = {'E', 'M', 'N', 'O', 'S'};
// Data bits 5 to 8: the serial layer cannot set 4.
inline constexpr std::array<int, 4> kSounderDataBits = {5, 6, 7, 8};
inline constexpr std::array<float, 3> kSounderStopBits = {1.0F, 1.5F, 2.0F};
// Longest device path kept (a path longer than this is refused where it is typed).
inline constexpr int kSounderDeviceMaxLength = 255;

struct SounderSettings {
    int comPort = 0; // the number at the end of the device name (ttyUSB3 -> 3), 0 to 256
    int baudRate = 4800;
    char parity = 'N';
    int dataBits = 8;
    float stopBits = 1.0F;
    QString device; // "/dev/ttyUSB0"; empty: none chosen

    bool operator==(const SounderSettings&) const = default;
};

// Whether each field holds one of the values offered.
bool SounderSettingsValid(const SounderSettings& settings);

// "4800,N,8,1", "9600,E,7,1.5": baud, parity letter, data bits and stop bits, numbers in their
// shortest form with a point.
std::string SounderSettingsText(const SounderSettings& settings);

// The number at the end of a device path's name, 0 when there is none or it is above 256.
int SounderPortNumberOf(const QString& device);

struct SounderSettingsPaths {
    QString record; // "Reglages Sondeur.dat"
    QString device; // "Reglages Sondeur.port"
    static SounderSettingsPaths in(const QString& dataFolder);
};

struct SounderSettingsFile {
    SounderSettings defaults; // record 1
    SounderSettings current;  // record 2, with the device of the side file
};

// Reads both records. A missing or short file gives 4800, N, 8, 1 for a missing record, and any
// field outside the values offered takes its default value (record 2's from record 1); the file
// is never changed by reading. The device comes from the side file (trailing blanks and line ends
// dropped; none when missing, unreadable or longer than kSounderDeviceMaxLength).
SounderSettingsFile ReadSounderSettings(const SounderSettingsPaths& paths);

// Writes record 2 (and record 1 as `file.defaults`) and the device side file as one change of
// the pair, journalled in their folder (sounderSettingsJournalFolder; data/file_set_change.h):
// whatever stops the process, the next start (fillDataFolder) finds both files old or both new,
// never a record beside another settings' device. Refuses settings that the reader would refuse
// (BadValue). FileUnwritable when a file cannot be replaced: both files are then as before;
// ProgramEnding, nothing written, when the end was asked before the change began.
Status WriteSounderSettings(const SounderSettingsPaths& paths, const SounderSettingsFile& file,
                            const FileReplacer& replace = atomicFileReplacer());

// The folder whose journal covers the pair's change: the folder of the record.
QString sounderSettingsJournalFolder(const SounderSettingsPaths& paths);

} // namespace zephrune
