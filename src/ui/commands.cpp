/*
 * Holds the constant table of menu commands, one row per CommandId, and answers lookups by id and
 * by the object name of a menu entry. A compile-time check ties each row's position to its
 * enumerator's value, so lookup by id indexes the array directly. Lookup by name builds a hash
 * once, on its first call, expanding each array row into its indexed item names.
 */
#include "ui/commands.h"

#include <QHash>

namespace zephrune {

namespace {

// Rows must stay in the enumeration's order: commandInfo indexes by the enumerator's value, and
// the static_assert below stops the build if a row is moved, missing or added. The last three rows
// are arrays of 30 atlas items each.
constexpr CommandInfo kCommands[] = {
    // id, object name, guarded, needs an active port, array size, checkable
    {CommandId::DailyTideGraph, "TheDay", false, true, 0, false},
    {CommandId::CalculationsMenu, "Problos", false, true, 0, false},
    {CommandId::SillCalculator, "Seuil", false, true, 0, false},
    {CommandId::AnchoringCalculator, "Mouillage", false, true, 0, false},
    {CommandId::HeightAtTimeCalculator, "HauteurALHeure", false, false, 0, false},
    {CommandId::TideTablesMenu, "TableTide", false, false, 0, false},
    {CommandId::PrintTideTables, "LaMareeATable", false, true, 0, false},
    {CommandId::PrintTideTablesToFile, "CreationFichier", false, true, 0, false},
    {CommandId::ViewTideTableFile, "ConsutlationFichiersTables", false, false, 0, false},
    {CommandId::StreamChartsMenu, "CartesDeCourant", false, false, 0, false},
    {CommandId::StreamAtlasViewMenu, "AfficheLieuCourant", false, false, 0, false},
    {CommandId::NewStreamAtlas, "NouveauSiteCarteCourant", true, false, 0, false},
    {CommandId::StreamAtlasEditMenu, "EditionCarteCourant", false, false, 0, false},
    {CommandId::StreamAtlasRemoveMenu, "SuppressionAtlasCourant", false, false, 0, false},
    {CommandId::ImportStreamAtlas, "ImporteAtlas", true, false, 0, false},
    {CommandId::StreamAtlasFolder, "RepertoireAtlasCourant", true, false, 0, false},
    {CommandId::SettingsMenu, "Options", false, false, 0, false},
    {CommandId::PrinterSetUp, "Reimpressionant", false, false, 0, false},
    {CommandId::PrinterSettingsMenu, "Impressionant", false, false, 0, false},
    {CommandId::PrinterTest, "TestImpression", false, false, 0, false},
    {CommandId::PrinterSelection, "ChoixImprimante", false, false, 0, false},
    {CommandId::PaperSize, "FormatDuPapier", false, false, 0, false},
    {CommandId::PageMargins, "Pagination", false, false, 0, false},
    {CommandId::PrintQuality, "PrintQuality", false, false, 0, false},
    {CommandId::DoubleSidedPrinting, "ChoixRectoVerso", false, false, 0, false},
    {CommandId::ChartColours, "Coloris", false, false, 0, false},
    {CommandId::UnitsMenu, "Units", false, false, 0, false},
    {CommandId::UnitMetres, "Metrique", false, false, 0, true},
    {CommandId::UnitFeet, "NonMetrique", false, false, 0, true},
    {CommandId::UnitFathoms, "Brasserie", false, false, 0, true},
    {CommandId::ClipboardFormat, "FormatExport", false, false, 0, false},
    {CommandId::Password, "MauxDpasse", false, false, 0, false},
    {CommandId::EchoSounderMenu, "SondierControle", true, false, 0, false},
    {CommandId::NmeaSettings, "Neumeua", true, false, 0, false},
    {CommandId::EchoSounderOffset, "Ofset", true, false, 0, false},
    {CommandId::TooltipsMenu, "Infobulles", false, false, 0, false},
    {CommandId::TooltipsVisible, "BulleEtChampagne", false, false, 0, true},
    {CommandId::TooltipsHidden, "PlusDeGazDansLEau", false, false, 0, true},
    {CommandId::NightVisionMenu, "Oceano_Nocte", false, false, 0, false},
    {CommandId::NightVisionOn, "Lynx", false, false, 0, true},
    {CommandId::NightVisionOff, "Taupe", false, false, 0, true},
    {CommandId::LanguageMenu, "Idiome", false, false, 0, false},
    {CommandId::LanguageEnglish, "Anglais", false, false, 0, true},
    {CommandId::LanguageFrench, "French", false, false, 0, true},
    {CommandId::PortsMenu, "AnnuairePort", false, false, 0, false},
    {CommandId::EditPort, "DescriptionPort", true, false, 0, false},
    {CommandId::NewPort, "NouveauPort", true, false, 0, false},
    {CommandId::ImportPorts, "ImportationPort", true, false, 0, false},
    {CommandId::ExportPorts, "ExporterPort", true, false, 0, false},
    {CommandId::TideObservationMenu, "Maregraf", false, false, 0, false},
    {CommandId::TideGaugeFolder, "ChercheMaregraph", true, false, 0, false},
    {CommandId::NewTideGauge, "NouveauMaregraf", true, false, 0, false},
    {CommandId::AutomaticTideRecording, "SondeAutomatique", true, false, 0, false},
    {CommandId::ConstituentExtraction, "Exztractor", true, false, 0, false},
    {CommandId::HelpMenu, "AuSujetDe", false, false, 0, false},
    {CommandId::HelpContents, "HelpMe", false, false, 0, false},
    {CommandId::Copyrights, "Droits", false, false, 0, false},
    {CommandId::About, "Subjction", false, false, 0, false},
    {CommandId::Quit, "Fin", false, false, 0, false},
    {CommandId::ViewStreamAtlas, "ChoixLieuCourant", false, false, 30, false},
    {CommandId::EditStreamAtlas, "EditionAtlasCourant", true, false, 30, false},
    {CommandId::RemoveStreamAtlas, "VireCetAtlas", true, false, 30, false},
};

// Checks that position i holds enumerator i and that the row count equals the last enumerator plus
// one. Together these mean each CommandId has exactly one row. It is evaluated at compile time, so
// a mismatch is a build error.
constexpr bool rowsFollowTheEnumeration() {
    for (std::size_t i = 0; i < std::size(kCommands); ++i) {
        if (static_cast<std::size_t>(kCommands[i].id) != i) {
            return false;
        }
    }
    // Takes RemoveStreamAtlas as the last enumerator; an enumerator added after it must also
    // replace it here.
    return std::size(kCommands) == static_cast<std::size_t>(CommandId::RemoveStreamAtlas) + 1;
}
static_assert(rowsFollowTheEnumeration(), "one row per CommandId, in the enumeration's order");

} // namespace

std::span<const CommandInfo> commandTable() {
    return kCommands;
}

const CommandInfo& commandInfo(CommandId id) {
    // The id must be a declared enumerator; the table holds one row for each, so the index stays
    // inside the array.
    return kCommands[static_cast<std::size_t>(id)];
}

QString commandName(CommandId id) {
    // Object names are read as Latin-1.
    return QString::fromLatin1(commandInfo(id).objectName);
}

std::optional<CommandEntry> commandOfEntry(const QString& objectName) {
    // A function-local static, so the hash is built once, on the first call, with initialisation
    // the language makes thread-safe; later calls only look names up.
    static const QHash<QString, CommandEntry> kEntries = [] {
        QHash<QString, CommandEntry> entries;
        for (const CommandInfo& row : kCommands) {
            const QString name = QString::fromLatin1(row.objectName);
            // A single entry is stored under its bare name with index 0. An array row stores only
            // its indexed names, so a bare array name such as "ChoixLieuCourant" finds nothing.
            if (row.arraySize == 0) {
                entries.insert(name, {row.id, 0});
            }
            // For example, ViewStreamAtlas, with arraySize 30, adds "ChoixLieuCourant(1)" ..
            // "ChoixLieuCourant(30)" with indexes 1 .. 30.
            for (int i = 1; i <= row.arraySize; ++i) {
                entries.insert(name + QStringLiteral("(%1)").arg(i), {row.id, i});
            }
        }
        return entries;
    }();
    const auto it = kEntries.find(objectName);
    // An unknown name, or an index outside 1 .. arraySize, gives no entry.
    if (it == kEntries.end()) {
        return std::nullopt;
    }
    return it.value();
}

} // namespace zephrune
