/*
 * Holds the main window's two-language texts as constant tables private to this file. Each table
 * is handed out through an accessor that returns a span over it, or, for the chart hint, the pair
 * itself. Every pair gives the French text first and the English second. The menu table is a flat
 * list in menu order with a depth per entry, and the window's menu builder walks it once to form
 * the tree. The atlas-array table names the menu entries under which the builder adds numbered
 * hidden items. Captions and tooltips are keyed by control role, so each table lists only the
 * roles that have such a text.
 */
#include "app/main_window_texts.h"

namespace zephrune {

namespace {

// The level column alone shapes the tree, so the order of rows matters. A row becomes a submenu
// when the next row has a higher level; "Problos" (1) followed by "Seuil" (2) is an example. A row
// is a plain command when the next row's level is the same or lower. A level 1 row with no
// children, such as "TheDay" or the last row "Fin", becomes a bar item of its own. Moving a row,
// or changing its level, moves it to another parent. The deepest level used is 3.
constexpr MenuEntryText kMenuEntries[] = {
    {"TheDay", 1, {"&Courbe journalière", "&Daily tide graph"}},
    {"Problos", 1, {"Calculs &divers", "&Miscellaneous calculations"}},
    {"Seuil", 2, {"&Seuil", "&Sill, tide lock"}},
    {"Mouillage", 2, {"&Mouillage, échouage  ", "&Anchoring, beaching"}},
    {"HauteurALHeure", 2, {"&Hauteur d'eau à une heure donnée", "&Water height at a given time"}},
    {"TableTide", 1, {"&Tables de marée", "&Tide tables"}},
    {"LaMareeATable", 2, {"&Impression de tables de marées", "&Printing of tide tables"}},
    {"CreationFichier", 2, {"Impression dans un &Fichier", "Printing to a &File"}},
    {"ConsutlationFichiersTables", 2, {"&Consultation des fichiers", "&Viewing a file"}},
    {"CartesDeCourant", 1, {"Ca&rtes de courant", "Tidal stream &Charts"}},
    {"AfficheLieuCourant", 2, {"&Courants de Marée", "&Tidal stream charts"}},
    {"NouveauSiteCarteCourant",
     2,
     {"&Nouvel atlas de cartes de courant", "&New tidal stream atlas"}},
    {"EditionCarteCourant",
     2,
     {"&Edition des atlas de cartes de courant", "&Edition of tidal stream atlases"}},
    {"SuppressionAtlasCourant",
     2,
     {"&Suppression d'un atlas de cartes de courant", "&Removing of tidal stream atlases"}},
    {"ImporteAtlas",
     2,
     {"&Importer un atlas de cartes de courant ", "&Importation of a tidal stream atlas"}},
    {"RepertoireAtlasCourant",
     2,
     {"&Dossier contenant les atlas de cartes de courant",
      "&Folder containing the tidal stream atlases"}},
    {"Options", 1, {"&Options", "&Settings"}},
    {"Reimpressionant", 2, {"&Contrôle de l'imprimante", "&Checking the printer"}},
    {"Impressionant", 2, {"Paramètres d'&Impression", "&Printer settings"}},
    {"TestImpression", 3, {"&Test d'impression", "Printing &Test"}},
    {"ChoixImprimante", 3, {"&Sélection de l'imprimante", "Printer &Selection"}},
    {"FormatDuPapier", 3, {"&Format des feuilles de papier", "Paper si&ze"}},
    {"Pagination", 3, {"&Marges, en-têtes et pieds de page", "&Margins, headers, footers"}},
    {"PrintQuality", 3, {"&Qualité d'impression", "Printing &Quality"}},
    {"ChoixRectoVerso",
     3,
     {"&Impression recto-verso ou simple page", "&Recto-verso or single page printing"}},
    {"Coloris", 2, {"C&ouleurs de la carte", "Color &Settings"}},
    {"Units", 2, {"&Unités", "&Depth units"}},
    {"Metrique", 3, {"&Mètres", "&Meters"}},
    {"NonMetrique", 3, {"&Pieds", "&Feet"}},
    {"Brasserie", 3, {"&Brasses", "F&athoms"}},
    {"FormatExport", 2, {"&Presse Papier de Windows", "&Windows Clipboard"}},
    {"MauxDpasse", 2, {"&Mot de passe", "P&assword"}},
    {"SondierControle", 2, {"&Sondeur", "&Echo Sounder"}},
    {"Neumeua", 3, {"&Paramétrages NMEA", "&NMEA settings"}},
    {"Ofset", 3, {"&Offset du sondeur", "Echo-Sounder &Offset"}},
    {"Infobulles", 2, {"Infos &Bulles", "T&ooltips"}},
    {"BulleEtChampagne", 3, {"&Visibles", "&Visible"}},
    {"PlusDeGazDansLEau", 3, {"&Masquées", "&Hidden"}},
    {"Oceano_Nocte", 2, {"&Vision nocturne", "&Night vision"}},
    {"Lynx", 3, {"&Activée", "&Activated"}},
    {"Taupe", 3, {"&Désactivée", "&Deactivated"}},
    {"Idiome", 2, {"&Langue", "&Language"}},
    {"Anglais", 3, {"&English", "&English"}},
    {"French", 3, {"&Francais", "&Francais"}},
    {"AnnuairePort", 1, {"A&nnuaire des ports", "&List of stations"}},
    {"DescriptionPort", 2, {"&Edition d'un port", "&Editing an existing station"}},
    {"NouveauPort", 2, {"&Nouveau port", "&Create a new station"}},
    {"ImportationPort", 2, {"&Importer un annuaire de ports", "&Importation of a stations list"}},
    {"ExporterPort", 2, {"E&xporter l'annuaire des ports", "E&xportation of the stations list"}},
    {"Maregraf",
     2,
     {"&Observation de la marée et détermination des constantes harmoniques",
      "&Tide observations and tidal constituents extraction"}},
    {"ChercheMaregraph",
     3,
     {"&Dossier regroupant les observations de la marée",
      "&Folder containing tide gauge observations"}},
    {"NouveauMaregraf", 3, {"&Nouveau lieu d'observation de la marée", "&New tide gauge"}},
    {"SondeAutomatique",
     3,
     {"&Enregistrement automatique de la marée", "&Automatic monitoring of the tide"}},
    {"Exztractor", 3, {"&Calcul des constantes harmoniques", "&Tidal constituents extraction"}},
    {"AuSujetDe", 1, {"&?", "&?"}},
    {"HelpMe", 2, {"&Aide en ligne", "&Help"}},
    {"Droits", 2, {"&Copyrights", "&Copyrights"}},
    {"Subjction", 2, {"Au &Sujet de", "&About"}},
    {"Fin", 1, {"&Quitter", "&Quit"}},
};

// Only 14 of the 22 roles have a caption here; the combo boxes, lists and pictures get none. A
// leading space in a caption, as in " 21 ondes", is part of the text that is shown.
constexpr ControlText kControlCaptions[] = {
    {MainControl::CommonZoneCheck,
     {" Appliquer ce fuseau à tous les ports", " Use the same timezone in all stations"}},
    {MainControl::ComputerZoneCheck,
     {" Fuseau horaire de l'ordinateur", " Timezone assumed by the system"}},
    {MainControl::CopyMessageLabel,
     {"Veuillez patienter durant la copie des informations", "Copying data, please wait"}},
    {MainControl::ZoneTitleLabel, {"Heure = GMT", "Timezone = GMT"}},
    {MainControl::KindTitleLabel, {"Type de port visible", "Include in stations list"}},
    {MainControl::SourceTitleLabel, {"Source des données", "Data provenance"}},
    {MainControl::AllPortsOption, {"Tous les ports", "All stations"}},
    {MainControl::MainPortsOption, {"Port Principaux", "Main Stations"}},
    {MainControl::SubordinatePortsOption, {"Ports Rattachés", "Subordinate Stations"}},
    {MainControl::SimplifiedOption, {" 21 ondes", " 21 constituents"}},
    {MainControl::ExtendedOption, {" 116 ondes", " 116 constituents"}},
    {MainControl::ChosenZoneOption, {"Heure définie par l'utilisateur", "User defined timezone"}},
    {MainControl::StandardZoneOption, {"Heure légale couramment en usage", "Winter timezone"}},
    {MainControl::UniversalTimeOption, {"Heure G.M.T.", "G.M.T."}},
};

// Kept as one named constant because it serves twice: once as the tooltip of the chart picture in
// kToolTips, and once through chartHintText. Editing it here changes both.
constexpr TextPair kChartHint = {
    "Clic gauche pour sélectionner un port, clic droit pour contrôler la carte",
    "Left button to select a station, right button to adjust map settings"};

// Covers 18 roles; the four title and message labels have no tooltip. The option entries differ
// from their captions in kControlCaptions, except for the standard-zone option, whose texts are
// the same in both tables. The chart picture reuses kChartHint, so it is not spelled out here.
constexpr ControlText kToolTips[] = {
    {MainControl::CommonZoneCheck,
     {"Cocher cette option pour appliquer le fuseau horaire sélectionné à tous les ports et aux "
      "cartes de courant",
      "Check this option if you want to set the same timezone on every station and tide current "
      "chart"}},
    {MainControl::ComputerZoneCheck,
     {"Cocher cette option pour appliquer le fuseau horaire de l'horloge interne de "
      "l'ordinateur à tous les ports et aux cartes de courant",
      "Check this option to select the timezone assumed by the computer system"}},
    {MainControl::ChartBox,
     {"Sélectionnez ici la carte la plus adaptée", "Select here the best suited map"}},
    {MainControl::ZoneBox, {"Sélectionnez ici le fuseau horaire", "Select here the timezone"}},
    {MainControl::RadiusBox,
     {"Rayon de la recherche autour du port sélectionné",
      "Radius of research around the selected station"}},
    {MainControl::ChartPortList,
     {"Liste des ports visibles sur la carte. Clic gauche pour en sélectionner un",
      "List of stations visible on the map. Use the left button to select one of them"}},
    {MainControl::SourceList,
     {"Cochez les bases de données que vous souhaitez exploiter",
      "Select here the databases you wish to use"}},
    {MainControl::NearbyList,
     {"Liste des ports proches du port sélectionné. Clic gauche pour sélectionner un des ports",
      "List of the stations within the radius of research . Use the left button to select one "
      "of them"}},
    {MainControl::AllPortsOption, {"Montrer tous les ports", "Show every stations"}},
    {MainControl::MainPortsOption,
     {"Ne montrer que les ports principaux", "Show only main stations"}},
    {MainControl::SubordinatePortsOption,
     {"Ne montrer que les ports rattachés", "Show only subordinate stations"}},
    {MainControl::SimplifiedOption,
     {"Utiliser la procédure de calcul simplifiée (21 ondes élémentaires)",
      "Simplified tide prediction procedure using 21 harmonic constituents"}},
    {MainControl::ExtendedOption,
     {"Utiliser la procédure de calcul étendue (116 ondes élémentaires)",
      "Extended tide prediction procedure using 116 harmonic constituents"}},
    {MainControl::ChosenZoneOption, {"Heure quelconque", "User defined timezone"}},
    {MainControl::StandardZoneOption, {"Heure légale couramment en usage", "Winter timezone"}},
    {MainControl::UniversalTimeOption, {"Temps Universel", "U.T.C."}},
    {MainControl::ChartPicture, kChartHint},
    {MainControl::LegendPicture,
     {"Maintenir le bouton gauche enfoncé pour déplacer cette fenêtre",
      "maintain the left button down to move this windows"}},
};

// Row i names database number i + 1, so the order must not change. The first two names are the
// same in both languages; only the third is translated.
constexpr TextPair kDataSources[] = {
    {"Zephrune", "Zephrune"},
    {"Wxtide32", "Wxtide32"},
    {"Base de données personnelle", "Owner's data base"},
};

// Exactly 16 rows, where row i is the title of chart record i + 1. Adding, removing or reordering
// a row shifts every title after it onto another chart.
constexpr TextPair kChartTitles[] = {
    {"Planisphère en projection de Mercator", "World Map in Mercator's Projection"},
    {"Atlantique Nord Est. De l'Islande à la Scandinavie, Iles Britanniques, Baltique, Mer du "
     "Nord",
     "North East Atlantic. From Iceland to Scandinavia, U.K., Ireland, Baltic Sea, North Sea"},
    {"Atlantique Nord Est. Des Açores à l'Europe du Sud, Mer Méditerranée, Manche, Afrique du "
     "Nord, Canaries, Cap Vert",
     "North East Atlantic. From Azores to Southern Europe, Mediterranean Sea, English Channel, "
     "Northern Africa, Canary Islands, Cape Verde"},
    {"Atlantique Est. Du Cap Vert au Cap de Bonne Espérance, Golfe de Guinée",
     "Atlantique Est. from Cape Verde to Cape of Good Hope, Gulf of Guinea"},
    {"Océan Indien Sud Ouest. Du Cap à la Corne de l'Afrique, Madagascar",
     "South West Indian Ocean. From Cape of Good Hope to Horn of Africa, Madagascar"},
    {"Nord Ouest de l'Océan Indien, Corne de l'Afrique, Mer Rouge, Golfe Persique, Inde, Sri "
     "Lanka",
     "North West Indian Ocean, Horn of Africa, Red Sea, Persian Gulf, India, Sri Lanka"},
    {"Océan Indien Nord Est, Pacifique Ouest, Sud Est asiatique, Indonésie, Détroit de Torrès",
     "North East Indian Ocean, Western Pacific Ocean, Southeastern Asia, Indonesia, Torres "
     "Strait"},
    {"Pacifique Sud, Australie, Nouvelle Zélande, Fidji, Nouvelle Calédonie",
     "Southern Pacific Ocean, Australia, New Zealand, Fiji Islands, New Caledonia"},
    {"Pacifique Sud. De l'Australie aux iles Hawaï",
     "Southern Pacific Ocean. From Australia to Hawaii"},
    {"Pacifique Ouest, Japon, Corée", "Western Pacific Ocean, Japanese Islands, Corea"},
    {"Pacifique Nord, Détroit de Behring, Kamchatka, Aléoutiennes, Alaska",
     "Northern Pacific Ocean, Behring Strait, Kamchatka Peninsula, Aleutian Islands, Alaska"},
    {"Pacifique Nord Est, Côtes Ouest du Canada, des Etats Unis et du Mexique, Golfe du "
     "Mexique",
     "Northeast Pacific Ocean, West coast of Canada, U.S.A and Mexico, Gulf of Mexico"},
    {"Pacifique Sud Est, Atlantique Sud Ouest, Amérique du Sud, Péninsule Antarctique",
     "Southeastern Pacific Ocean, South West Atlantic, Southern part of South America, "
     "Antarctic Peninsula"},
    {"Amérique Centrale, Antilles, Nord de l'Amérique du Sud et Sud Est des Etats-Unis",
     "Central America, Antilles, Northern part of South America and South East of the U.S.A."},
    {"Atlantique Nord Ouest, Côtes Nord Est des Etats Unis, Côte Est du Canada, Sud du "
     "Groënland, Açores",
     "North West Atlantic, North East of the U.S.A., East coast of Canada, Southern Greenland, "
     "Azores"},
    {"Atlantique Nord Ouest, détroit de Davis, détroit du Danemark",
     "North West Atlantic, Davis Strait, Denmark Strait"},
};

// Each heading must match a name in kMenuEntries exactly. On a match, the menu builder turns that
// entry into a submenu even though no deeper rows follow it. It then adds kAtlasMenuSize hidden
// commands named from the item. For example, "SuppressionAtlasCourant" receives "VireCetAtlas(1)"
// through "VireCetAtlas(30)". A heading that matches no menu name is silently ignored.
constexpr AtlasArray kAtlasArrays[] = {
    {"AfficheLieuCourant", "ChoixLieuCourant"},
    {"EditionCarteCourant", "EditionAtlasCourant"},
    {"SuppressionAtlasCourant", "VireCetAtlas"},
};

} // namespace

// The span views the static table, so it stays valid for the whole run of the program; the same
// holds for the other span accessors below.
std::span<const MenuEntryText> menuEntryTexts() {
    return kMenuEntries;
}

std::span<const ControlText> controlCaptionTexts() {
    return kControlCaptions;
}

std::span<const ControlText> toolTipTexts() {
    return kToolTips;
}

std::span<const TextPair> dataSourceTexts() {
    return kDataSources;
}

std::span<const TextPair> chartTitleTexts() {
    return kChartTitles;
}

std::span<const AtlasArray> atlasArrays() {
    return kAtlasArrays;
}

// Returns the same pair that the chart picture's tooltip entry holds.
TextPair chartHintText() {
    return kChartHint;
}

} // namespace zephrune
