#pragma once

#include <array>
#include <optional>

#include <QString>

#include "data/record_file.h"
#include "engine/outcome.h"
#include "engine/print_tables.h"

// What the program knows about printing: the printer, the paper (its paper-size code and its page
// in twips), the print quality, the manual duplex choice and the four margins. On disk it is the
// one 36-byte PrintSettingsRecord of "Paramètres d'impression.dat" (record_codec.h) and, beside
// it, "Paramètres d'impression.printer", the printer's name as one UTF-8 line: the system's list
// of printers changes order, so the printer is found again by its name, and the record's index is
// only used for a file written without the side file.
//
// The file is absent, present with no record (0 bytes: printing was given up or never set up), or
// present with record 1. A file shorter than one record holds no record.
namespace zephrune {

// The largest page the reader takes (1 m a side); a larger one in a file is no page.
inline constexpr int kMaxPageTwips = 56700;
// Longest printer name kept in the side file.
inline constexpr int kPrinterNameMaxLength = 255;

struct PrintSettings {
    // The printer was set up and accepted this run (print menus shown). A flag of the running
    // program: written to the file, never taken back from it.
    bool printerConfigured = false;
    int pageHeightTwips = 0; // 0 until a paper size is chosen
    int pageWidthTwips = 0;
    int paperSizeCode = 0; // a code of paperSizeTable(); 0 until chosen
    int pageOrientation = kPortraitOrientation;
    int printQuality = 0; // a code of printQualityTable(); 0 until chosen
    bool manualDuplex = false;
    int printerIndex = -1;          // position in the system's list when last chosen; -1 none
    QString printerName;            // the chosen printer; empty: none
    std::array<float, 4> margins{}; // twips, in MarginSide order

    float margin(MarginSide side) const { return margins[static_cast<std::size_t>(side)]; }
    bool operator==(const PrintSettings&) const = default;
};

// ---- The files ---------------------------------------------------------------------------------

struct PrintSettingsPaths {
    QString record;  // "Paramètres d'impression.dat"
    QString printer; // "Paramètres d'impression.printer"
    static PrintSettingsPaths in(const QString& dataFolder);
};

// The settings of a fresh start: nothing chosen, portrait, printer index -1, margins 0.
PrintSettings defaultPrintSettings();

// Record 1 with the printer name of the side file, or nothing when the file is absent or shorter
// than one record. Every field is checked: a page side outside 0 .. kMaxPageTwips reads as 0, a
// printer index below -1 as -1, margins go through saneMargins, the orientation reads as portrait.
// `printerConfigured` is false in the result: the stored flag is not taken back (the caller keeps
// its own). FileUnreadable when the file exists but cannot be read. Never creates a file.
Outcome<std::optional<PrintSettings>> ReadPrintSettings(const PrintSettingsPaths& paths);

// The record as written: every field from `settings`, the orientation as 1 (portrait).
std::string PrintSettingsRecordBytes(const PrintSettings& settings);

// Writes record 1 and the side file with the printer name as one change (FileSetChange, journalled
// in printSettingsJournalFolder): a stop at any instant leaves both files new or both as before,
// once the next start has recovered the folder. BadValue (nothing written) when the settings hold
// what the reader would refuse: a margin outside 0 .. 2835 twips, a page side outside
// 0 .. kMaxPageTwips, a code outside 16 bits, a printer name too long or on several lines.
// FileUnwritable when a file cannot be replaced (FileSetChange::commit's failures); both files are
// then as before. The write is one step (files/end_gate.h, WholeStep) from its first read of the
// two files: an end asked while it reads or writes lets it end whole; refused as it begins once
// the end was asked, it reads and writes nothing and tells ProgramEnding.
Status WritePrintSettings(const PrintSettingsPaths& paths, const PrintSettings& settings,
                          const FileReplacer& replace = atomicFileReplacer());

// The folder of the print settings' journal: the folder of the settings file (the data folder),
// whose interrupted change the start completes or undoes before the settings are read.
QString printSettingsJournalFolder(const PrintSettingsPaths& paths);

// Leaves the settings file present and empty (no record) and the side file empty, so that the next
// start finds no settings: one change of both files, journalled as WritePrintSettings's (a stop at
// any instant leaves both emptied or both as before, once the next start has recovered the
// folder). FileUnwritable when a file could not be emptied (both then hold what they held);
// ProgramEnding when the step was refused as it began (files/end_gate.h).
Status EmptyPrintSettingsFile(const PrintSettingsPaths& paths,
                              const FileReplacer& replace = atomicFileReplacer());

} // namespace zephrune
