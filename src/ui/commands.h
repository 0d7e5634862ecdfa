#pragma once

#include <QString>

#include <optional>
#include <span>

// The main window's menu commands: one constant row each. Windows install their command by its
// id (`WindowShell::setCommand`); the main window finds the row of a menu entry by its name.
namespace zephrune {

// Every entry of the menu tree, headings included, in menu order, then the three atlas arrays.
// Each enumerator says what its entry does; its row keeps the entry's object name.
enum class CommandId {
    DailyTideGraph,
    CalculationsMenu,
    SillCalculator,
    AnchoringCalculator,
    HeightAtTimeCalculator,
    TideTablesMenu,
    PrintTideTables,
    PrintTideTablesToFile,
    ViewTideTableFile,
    StreamChartsMenu,
    StreamAtlasViewMenu,
    NewStreamAtlas,
    StreamAtlasEditMenu,
    StreamAtlasRemoveMenu,
    ImportStreamAtlas,
    StreamAtlasFolder,
    SettingsMenu,
    PrinterSetUp,
    PrinterSettingsMenu,
    PrinterTest,
    PrinterSelection,
    PaperSize,
    PageMargins,
    PrintQuality,
    DoubleSidedPrinting,
    ChartColours,
    UnitsMenu,
    UnitMetres,
    UnitFeet,
    UnitFathoms,
    ClipboardFormat,
    Password,
    EchoSounderMenu,
    NmeaSettings,
    EchoSounderOffset,
    TooltipsMenu,
    TooltipsVisible,
    TooltipsHidden,
    NightVisionMenu,
    NightVisionOn,
    NightVisionOff,
    LanguageMenu,
    LanguageEnglish,
    LanguageFrench,
    PortsMenu,
    EditPort,
    NewPort,
    ImportPorts,
    ExportPorts,
    TideObservationMenu,
    TideGaugeFolder,
    NewTideGauge,
    AutomaticTideRecording,
    ConstituentExtraction,
    HelpMenu,
    HelpContents,
    Copyrights,
    About,
    Quit,
    ViewStreamAtlas,
    EditStreamAtlas,
    RemoveStreamAtlas,
};

// One command's row.
struct CommandInfo {
    CommandId id;
    // The object name of the menu entry; for an array, the name of its items without the index,
    // the item i (1 .. arraySize) being named objectName + "(" + i + ")".
    const char* objectName;
    // `RequireProtectedAccess` runs first, whoever installs the handler; the command does
    // nothing when access is refused.
    bool guarded;
    // A command of the active port: enabled only while a port is active (and, for a command
    // without a submenu, once its handler is installed).
    bool needsActivePort;
    // 0 for a single entry; the number of items of an array.
    int arraySize;
    // The entry carries a check mark (units, tooltips, night vision, language).
    bool checkable;
};

// The rows, one per `CommandId`, in the order of the enumeration.
std::span<const CommandInfo> commandTable();
const CommandInfo& commandInfo(CommandId id);
QString commandName(CommandId id);

// The command of a menu entry's object name, array items included (with their index 1 ..
// arraySize); nothing for a name not in the table.
struct CommandEntry {
    CommandId id;
    int index = 0; // 0 for a single entry
};
std::optional<CommandEntry> commandOfEntry(const QString& objectName);

} // namespace zephrune
