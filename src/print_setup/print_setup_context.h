#pragma once

#include "data/print_settings.h"
#include "engine/language.h"
#include "ui/window_services.h"

#include <functional>

class QWidget;

// What every window of the print set-up works with: the program's records (the print settings
// among them), the window services, the system's printers and the settings files.
namespace zephrune {

struct AppState;
class PrinterSetupService;

struct PrintSetupContext {
    AppState& state;
    WindowServices services;
    PrinterSetupService& printers;
    PrintSettingsPaths paths;
    // How the settings files are replaced (tests make it fail).
    FileReplacer replace = atomicFileReplacer();
    // The file holds the settings of a printer that is away: giving printing up in a set-up on
    // another printer leaves them as they are, for the printer's return.
    bool keepStoredSettings = false;

    PrintSettings& settings() const;
    Language language() const;
    bool toolTipsOn() const;
};

// Writes the print settings of memory to the file; when that fails, tells the user (the settings
// stay in use for this run) and gives false.
bool writePrintSettingsOrTell(const PrintSetupContext& context);

// Empties the settings file (printing given up), unless the context keeps the stored settings of
// a printer that is away; when emptying fails, tells the user and gives false.
bool emptyPrintSettingsOrTell(const PrintSetupContext& context);

// Whether the printer the settings name is away: no system printer has the stored name, or, for
// settings without a name (files of older editions), none stands at the stored index. Settings
// that name no printer at all have none away.
bool storedPrinterAway(const PrintSetupContext& context);

// Whether the stored settings apply to the printers: the printer of the stored name (or, for a
// file without a name, of the stored index) exists and becomes the current printer, then takes
// the stored paper size, portrait and the stored quality. On success the index and name are
// brought up to date and `printerConfigured` is set.
bool applyPrintSettings(const PrintSetupContext& context);

} // namespace zephrune
