#include "ui/commands.h"

#include <QHash>

namespace zephrune {

namespace {

constexpr CommandInfo kCommands[] = {
    // id, object name, guarded, needs an active port, array size, checkable
    {CommandId::TheDay, "TheDay", false, true, 0, false},
    {CommandId::Problos, "Problos", false, true, 0, false},
    {CommandId::Seuil, "Seuil", false, true, 0, false},
    {CommandId::Mouillage, "Mouillage", false, true, 0, false},
    {CommandId::HauteurALHeure, "HauteurALHeure", false, false, 0, false},
    {CommandId::TableTide, "TableTide", false, false, 0, false},
    {CommandId::LaMareeATable, "LaMareeATable", false, true, 0, false},
    {CommandId::CreationFichier, "CreationFichier", false, true, 0, false},
    {CommandId::ConsutlationFichiersTables, "ConsutlationFichiersTables", false, false, 0, false},
    {CommandId::CartesDeCourant, "CartesDeCourant", false, false, 0, false},
    {CommandId::AfficheLieuCourant, "AfficheLieuCourant", false, false, 0, false},
    {CommandId::NouveauSiteCarteCourant, "NouveauSiteCarteCourant", true, false, 0, false},
    {CommandId::EditionCarteCourant, "EditionCarteCourant", false, false, 0, false},
    {CommandId::SuppressionAtlasCourant, "SuppressionAtlasCourant", false, false, 0, false},
    {CommandId::ImporteAtlas, "ImporteAtlas", true, false, 0, false},
    {CommandId::RepertoireAtlasCourant, "RepertoireAtlasCourant", true, false, 0, false},
    {CommandId::Options, "Options", false, false, 0, false},
    {CommandId::Reimpressionant, "Reimpressionant", false, false, 0, false},
    {CommandId::Impressionant, "Impressionant", false, false, 0, false},
    {CommandId::TestImpression, "TestImpression", false, false, 0, false},
    {CommandId::ChoixImprimante, "ChoixImprimante", false, false, 0, false},
    {CommandId::FormatDuPapier, "FormatDuPapier", false, false, 0, false},
    {CommandId::Pagination, "Pagination", false, false, 0, false},
    {CommandId::PrintQuality, "PrintQuality", false, false, 0, false},
    {CommandId::ChoixRectoVerso, "ChoixRectoVerso", false, false, 0, false},
    {CommandId::Coloris, "Coloris", false, false, 0, false},
    {CommandId::Units, "Units", false, false, 0, false},
    {CommandId::Metrique, "Metrique", false, false, 0, true},
    {CommandId::NonMetrique, "NonMetrique", false, false, 0, true},
    {CommandId::Brasserie, "Brasserie", false, false, 0, true},
    {CommandId::FormatExport, "FormatExport", false, false, 0, false},
    {CommandId::MauxDpasse, "MauxDpasse", false, false, 0, false},
    {CommandId::SondierControle, "SondierControle", true, false, 0, false},
    {CommandId::Neumeua, "Neumeua", true, false, 0, false},
    {CommandId::Ofset, "Ofset", true, false, 0, false},
    {CommandId::Infobulles, "Infobulles", false, false, 0, false},
    {CommandId::BulleEtChampagne, "BulleEtChampagne", false, false, 0, true},
    {CommandId::PlusDeGazDansLEau, "PlusDeGazDansLEau", false, false, 0, true},
    {CommandId::Oceano_Nocte, "Oceano_Nocte", false, false, 0, false},
    {CommandId::Lynx, "Lynx", false, false, 0, true},
    {CommandId::Taupe, "Taupe", false, false, 0, true},
    {CommandId::Idiome, "Idiome", false, false, 0, false},
    {CommandId::Anglais, "Anglais", false, false, 0, true},
    {CommandId::French, "French", false, false, 0, true},
    {CommandId::AnnuairePort, "AnnuairePort", false, false, 0, false},
    {CommandId::DescriptionPort, "DescriptionPort", true, false, 0, false},
    {CommandId::NouveauPort, "NouveauPort", true, false, 0, false},
    {CommandId::ImportationPort, "ImportationPort", true, false, 0, false},
    {CommandId::ExporterPort, "ExporterPort", true, false, 0, false},
    {CommandId::Maregraf, "Maregraf", false, false, 0, false},
    {CommandId::ChercheMaregraph, "ChercheMaregraph", true, false, 0, false},
    {CommandId::NouveauMaregraf, "NouveauMaregraf", true, false, 0, false},
    {CommandId::SondeAutomatique, "SondeAutomatique", true, false, 0, false},
    {CommandId::Exztractor, "Exztractor", true, false, 0, false},
    {CommandId::AuSujetDe, "AuSujetDe", false, false, 0, false},
    {CommandId::HelpMe, "HelpMe", false, false, 0, false},
    {CommandId::Droits, "Droits", false, false, 0, false},
    {CommandId::Subjction, "Subjction", false, false, 0, false},
    {CommandId::Fin, "Fin", false, false, 0, false},
    {CommandId::ChoixLieuCourant, "ChoixLieuCourant", false, false, 30, false},
    {CommandId::EditionAtlasCourant, "EditionAtlasCourant", true, false, 30, false},
    {CommandId::VireCetAtlas, "VireCetAtlas", true, false, 30, false},
};

constexpr bool rowsFollowTheEnumeration() {
    for (std::size_t i = 0; i < std::size(kCommands); ++i) {
        if (static_cast<std::size_t>(kCommands[i].id) != i) {
            return false;
        }
    }
    return std::size(kCommands) == static_cast<std::size_t>(CommandId::VireCetAtlas) + 1;
}
static_assert(rowsFollowTheEnumeration(), "one row per CommandId, in the enumeration's order");

} // namespace

std::span<const CommandInfo> commandTable() {
    return kCommands;
}

const CommandInfo& commandInfo(CommandId id) {
    return kCommands[static_cast<std::size_t>(id)];
}

QString commandName(CommandId id) {
    return QString::fromLatin1(commandInfo(id).objectName);
}

std::optional<CommandEntry> commandOfEntry(const QString& objectName) {
    static const QHash<QString, CommandEntry> kEntries = [] {
        QHash<QString, CommandEntry> entries;
        for (const CommandInfo& row : kCommands) {
            const QString name = QString::fromLatin1(row.objectName);
            if (row.arraySize == 0) {
                entries.insert(name, {row.id, 0});
            }
            for (int i = 1; i <= row.arraySize; ++i) {
                entries.insert(name + QStringLiteral("(%1)").arg(i), {row.id, i});
            }
        }
        return entries;
    }();
    const auto it = kEntries.find(objectName);
    if (it == kEntries.end()) {
        return std::nullopt;
    }
    return it.value();
}

} // namespace zephrune
