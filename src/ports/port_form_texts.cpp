/*
 * Supplies every text of the port form in French and English. Two tables of captions and tooltips
 * are keyed by control name, and each row carries two flags for the forms it applies to. Functions
 * then build window titles, the reliability list and the captions and tooltips whose unit words
 * follow the height unit. Each text is chosen through pickText, or through TextPair::in for the
 * height-offset rows. In every unit switch, Metres breaks out so that the metric text is the one
 * final return.
 */
#include "ports/port_form_texts.h"

#include "platform/message_service.h"
#include "ports/port_form.h"
#include "ui/text_pair.h"

#include <QStringList>

#include <array>

namespace zephrune {

namespace {

// Used as the two flag columns of the tables below, so each row reads as a pair of form flags.
constexpr bool B = true;  // both forms
constexpr bool N = false; // not in this form

// Phase and amplitude tooltips name the constituents of the boxes in their order.
constexpr std::array<const char*, 10> kBoxConstituents = {"Sa", "Q1", "O1",  "K1", "N2",
                                                          "M2", "S2", "Mn4", "M4", "Ms4"};

} // namespace

// A control name may appear in two rows with different flags and texts, one for each form. For
// example, Command3 is the FES 2004 extraction button in one row and the Delete button in the
// other. Label16 differs between its two rows only in the English capitalisation. Callers must
// therefore filter by the flag of their form, not stop at the first match on the name.
const std::vector<PortFormText>& portFormCaptions() {
    // A function-local static, built on the first call and kept for the life of the program. The
    // returned reference never dangles, and later calls do not rebuild the vector.
    static const std::vector<PortFormText> kCaptions = {
        {"Command1", B, B, {"&Valider", "&Ok"}},
        {"Command2", B, B, {"&Annuler", "&Cancel"}},
        {"Command3",
         B,
         N,
         {"Extraction des constantes FES 2004", "Extraction of the FES 2004 Solution"}},
        {"Command3", N, B, {"&Supprimer", "&Delete"}},
        {"Command4", N, B, {"&Enregistrer copie", "&Save as a copy"}},
        {"Option1", B, B, {"Port &principal", "&Reference station"}},
        {"Option2", B, N, {"Port rattaché &français", "&French subordinate station"}},
        {"Option2", N, B, {"Port rattaché &français", "&French subordinate"}},
        {"Option3", B, N, {"Port rattaché &étranger", "&Anglo-saxon subordinate"}},
        {"Option3", N, B, {"Port rattaché &étranger", "Anglo-saxon su&bordinate"}},
        {"Option4", N, B, {"&Tous les ports", "&All stations"}},
        {"Option5", N, B, {"Ports visibles sur la &carte", "Only displayed on the &map"}},
        {"Label16", B, N, {"Nom du Port :", "Station Name :"}},
        {"Label16", N, B, {"Nom du Port :", "Station name :"}},
        {"Label17", B, B, {"Latitude    :", "Latitude    :"}},
        {"Label18", B, B, {"Longitude :", "Longitude :"}},
        {"Label51", B, B, {"Heure légale :", "Standard local time :"}},
        {"Label52", B, B, {"G.M.T.", "G.M.T."}},
        {"Label23", B, B, {"G.M.T.", "G.M.T."}},
        {"Label63", N, B, {"Présélection :", "Preselection :"}},
        {"Label66", N, B, {"Nouveau nom :", "Station new name:"}},
        {"Label15", B, N, {"Port principal :", "Reference Station :"}},
        {"Label15", N, B, {"Port principal :", "Reference station :"}},
        {"Label19", B, B, {"Correction pour les tables :", "Timezone used for calculations :"}},
        {"Label20", B, B, {"Fiabilité :", "Reliability :"}},
        {"Label3", B, B, {"Sa", "Sa"}},
        {"Label4", B, B, {"Q1", "Q1"}},
        {"Label5", B, B, {"O1", "O1"}},
        {"Label6", B, B, {"K1", "K1"}},
        {"Label7", B, B, {"N2", "N2"}},
        {"Label8", B, B, {"M2", "M2"}},
        {"Label9", B, B, {"S2", "S2"}},
        {"Label10", B, B, {"MN4", "MN4"}},
        {"Label11", B, B, {"M4", "M4"}},
        {"Label12", B, B, {"MS4", "MS4"}},
        {"Label13", B, B, {"Zo", "Zo"}},
        {"Label2", B, B, {"Situation en degrés", "Phase in degrees"}},
        {"Label24",
         B,
         B,
         {"Corrections pour un port rattaché français", "Corrections for a French station :"}},
        {"Label37", B, B, {"HEURES", "TIME"}},
        {"Label38", B, B, {"HAUTEURS", "HEIGHT"}},
        {"Label33", B, B, {"Pleines mers", "High water"}},
        {"Label35", B, B, {"Pleines mers", "High water"}},
        {"Label34", B, B, {"Basses mers", "Low water"}},
        {"Label36", B, B, {"Basses mers", "Low water"}},
        {"Label25", B, B, {" V.E.", "Spring"}},
        {"Label28", B, B, {" V.E.", "Spring"}},
        {"Label29", B, B, {" V.E.", "Spring"}},
        {"Label32", B, B, {" V.E.", "Spring"}},
        {"Label26", B, B, {" M.E.", "Neap"}},
        {"Label27", B, B, {" M.E.", "Neap"}},
        {"Label30", B, B, {" M.E.", "Neap"}},
        {"Label31", B, B, {" M.E.", "Neap"}},
        {"Label39", B, B, {"h", "h"}},
        {"Label41", B, B, {"h", "h"}},
        {"Label47", B, B, {"h", "h"}},
        {"Label45", B, B, {"h", "h"}},
        {"Label40", B, B, {"min", "min"}},
        {"Label42", B, B, {"min", "min"}},
        {"Label48", B, B, {"min", "min"}},
        {"Label46", B, B, {"min", "min"}},
        {"Label55",
         B,
         B,
         {"Corrections pour un port rattaché étranger", "Corrections for an anglo-saxon station"}},
        {"Label56", B, B, {"Heure de pleine mer", "H.W. time correction"}},
        {"Label57", B, B, {"Heure de basse mer", "L.W. time correction"}},
        {"Label58", B, B, {"Hauteur (multiplier)", "Height (multiplier)"}},
        {"Label59", B, B, {"Hauteur (multiplier)", "Height (multiplier)"}},
        {"Label54", B, B, {"Offset", "Offset"}},
        {"Label60", B, B, {"Offset", "Offset"}},
        {"Label21", B, B, {"h", "h"}},
        {"Label61", B, B, {"h", "h"}},
        {"Label22", B, B, {"min", "min"}},
        {"Label62", B, B, {"min", "min"}},
    };
    // Returned by const reference, so callers read the shared table and never receive a copy of
    // it.
    return kCaptions;
}

const std::vector<PortFormText>& portFormToolTips() {
    // Only the fixed tooltips are listed here. The amplitude, phase, Zo and height-offset boxes
    // are absent because their text depends on the height unit or the constituent, and the
    // functions further down build it. Command1 has a row only for the first form; the edit form's
    // save tooltip comes from editSaveToolTip, which names the port.
    static const std::vector<PortFormText> kToolTips = {
        {"Text24", B, N, {"Nom du nouveau port", "Name of the new station"}},
        {"Combo10",
         N,
         B,
         {"Sélectionnez le port à éditer dans la liste", "Select here the station to edit"}},
        {"Text44",
         N,
         B,
         {"Saisir ici le nouveau nom du port", "Enter here the new name of the station"}},
        {"Option4",
         N,
         B,
         {"Faire figurer tous les ports dans la liste", "Add all the stations in the list"}},
        {"Option5",
         N,
         B,
         {"Limiter la liste aux ports affichés sur la carte",
          "Add only the stations displayed on the map"}},
        {"Option1", B, B, {"Genre du port (port principal)", "Type of the station (main station)"}},
        {"Option2",
         B,
         B,
         {"Genre du port (port rattaché selon la méthode française)",
          "Type of the station (French subordinate station)"}},
        {"Option3",
         B,
         B,
         {"Genre du port (port rattaché selon la méthode anglo-saxonne)",
          "Type of the station (Anglo-Saxon subordinate station)"}},
        {"Combo2", B, B, {"Latitude du port (degrés)", "Latitude (degrees)"}},
        {"Combo7", B, B, {"Latitude du port (minutes)", "Latitude (minutes)"}},
        {"Combo3", B, B, {"Latitude du port (Nord ou Sud)", "Latitude (North or South)"}},
        {"Combo8", B, B, {"Longitude du port (degrés)", "Longitude (degrees)"}},
        {"Combo9", B, B, {"Longitude du port (minutes)", "Longitude (minutes)"}},
        {"Combo4", B, B, {"Longitude du port (Est ou Ouest)", "Longitude (East or West)"}},
        {"Combo5",
         B,
         B,
         {"Heure légale couramment en usage",
          "Most commonly used local time (winter saving daylight in Europe)"}},
        {"Combo6",
         B,
         B,
         {"Fuseau horaire des tables de constantes harmoniques", "Timezone used for calculations"}},
        {"Combo1", B, B, {"Nom du port principal", "Name of the reference station"}},
        {"Combo11",
         B,
         B,
         {"Somme des ondes sixième diurnes. +++ : inférieure à 10 cm, ++ : comprise entre 10 et 20 "
          "cm, + : "
          "comprise entre 20 et 30cm, - : supérieure à 30 cm, N.C. : Non Connue, FES 2004 : "
          "Solution FES 2004",
          "Sum of the sixth-diurnal constituents. +++ : less than 10 cm, ++ : between 10 and 20 "
          "cm, + : "
          "between 20 and 30 cm, - : greater than 30 cm, N.A. : Not Available, FES 2004 : FES 2004 "
          "Solution"}},
        {"Text22",
         B,
         B,
         {"Correction aux heures de pleine mer (heures)", "High water time correction (hours)"}},
        {"Text23",
         B,
         B,
         {"Correction aux heures de pleine mer (minutes)", "High water time correction (minutes)"}},
        {"Text25",
         B,
         B,
         {"Facteur de multiplication pour les hauteurs de pleine mer",
          "Multiplier for high water height correction"}},
        {"Text27",
         B,
         B,
         {"Correction aux heures de basse mer (heures)", "Low water time correction (hours)"}},
        {"Text28",
         B,
         B,
         {"Correction aux heures de basse mer (minutes)", "Low water time correction (minutes)"}},
        {"Text29",
         B,
         B,
         {"Facteur de multiplication pour les hauteurs de basse mer",
          "Multiplier for low water height correction"}},
        {"Text30",
         B,
         B,
         {"Correction aux heures de pleine mer de vive-eau (heures)",
          "Spring high water time correction (hours)"}},
        {"Text31",
         B,
         B,
         {"Correction aux heures de pleine mer de vive-eau (minutes)",
          "Spring high water time correction (minutes)"}},
        {"Text32",
         B,
         B,
         {"Correction aux heures de pleine mer de morte-eau (heures)",
          "Neap high water time correction (hours)"}},
        {"Text33",
         B,
         B,
         {"Correction aux heures de pleine mer de morte-eau (minutes)",
          "Neap high water time correction (minutes)"}},
        {"Text36",
         B,
         B,
         {"Correction aux heures de basse mer de morte-eau (heures)",
          "Neap low water time correction (hours)"}},
        {"Text37",
         B,
         B,
         {"Correction aux heures de basse mer de morte-eau (minutes)",
          "Neap low water time correction(minutes)"}},
        {"Text38",
         B,
         B,
         {"Correction aux heures de basse mer de vive-eau (heures)",
          "Spring low water time correction (hours)"}},
        {"Text39",
         B,
         B,
         {"Correction aux heures de basse mer de vive-eau (minutes)",
          "Spring low water time correction (minutes)"}},
        {"Command1", B, N, {"Enregistrer le port", "Save the station"}},
        {"Command2", B, B, {"Retour au menu principal", "Cancel and back to the main window"}},
        {"Command3",
         B,
         N,
         {"Importer les constantes harmoniques issues des solutions FES 2004 pour la position "
          "sélectionnée",
          "Import the harmonics constituents issued from FES 2004 database for the selected "
          "position"}},
    };
    return kToolTips;
}

// Create breaks out of the switch, so the creation title is the single return after it. That
// return also serves any value the switch does not list.
QString portFormTitle(PortFormMode mode, Language language) {
    switch (mode) {
    case PortFormMode::Edit:
        return programWindowTitle(pickText(language, "Edition d'un port", "Edition of a station"));
    case PortFormMode::Map:
        return programWindowTitle(pickText(language, "Importation d'une Solution FES 2004",
                                           "Importing an FES 2004 Solution"));
    case PortFormMode::Create:
        break;
    }
    return programWindowTitle(
        pickText(language, "Saisie d'un nouveau port", "Creation of a New Station"));
}

// The name is appended directly after the trailing space of the prefix. With an empty name, the
// English result is programWindowTitle("Edition of ").
QString editedPortTitle(const QString& portName, Language language) {
    return programWindowTitle(pickText(language, "Edition de ", "Edition of ") + portName);
}

// Returns six items in a fixed order: N.C./N.A. at index 0, then +++, ++, +, - and FES 2004 at
// index 5. The same order is explained by the Combo11 tooltip. Only the first item differs by
// language. The leading spaces are part of each item's text, so any code that compares or finds an
// item by its text must include them.
QStringList reliabilityItems(Language language) {
    return {pickText(language, "      N.C.", "      N.A."),
            QStringLiteral("      +++"),
            QStringLiteral("       ++"),
            QStringLiteral("        +"),
            QStringLiteral("         -"),
            QStringLiteral("FES 2004")};
}

// Feet and fathoms get their own abbreviations; metres show Zo in centimetres. None of these
// captions is translated.
QString z0UnitCaption(HeightUnit unit) {
    switch (unit) {
    case HeightUnit::Feet:
        return QStringLiteral("(feet)");
    case HeightUnit::Fathoms:
        return QStringLiteral("(fath)");
    case HeightUnit::Metres:
        break;
    }
    return QStringLiteral("(cm)");
}

// The metric caption, "Amplitude (mm)", is the same in both languages; only the feet and fathoms
// captions have a French wording.
QString amplitudeUnitCaption(HeightUnit unit, Language language) {
    switch (unit) {
    case HeightUnit::Feet:
        return pickText(language, "Amplitude (pieds)", "Amplitude (feet)");
    case HeightUnit::Fathoms:
        return pickText(language, "Amplitude (brasses)", "Amplitude (fathoms)");
    case HeightUnit::Metres:
        break;
    }
    return QStringLiteral("Amplitude (mm)");
}

// Metric height corrections are labelled "m.cm", which is neither cm nor mm like the Zo and
// amplitude captions.
QString heightCorrectionUnitCaption(HeightUnit unit) {
    switch (unit) {
    case HeightUnit::Feet:
        return QStringLiteral("feet");
    case HeightUnit::Fathoms:
        return QStringLiteral("fath");
    case HeightUnit::Metres:
        break;
    }
    return QStringLiteral("m.cm");
}

// Gives the title of the constituent list. The unit words match z0UnitCaption and
// amplitudeUnitCaption: Zo in cm and amplitudes in mm for metres, and a single unit for both in
// feet or fathoms.
QString constituentListTitle(HeightUnit unit, Language language) {
    switch (unit) {
    case HeightUnit::Feet:
        return pickText(language,
                        "Constituants harmoniques (situations en °, Zo et amplitudes en pieds)",
                        "Harmonic constituents  (Epochs in °, Zo and amplitudes in feets)");
    case HeightUnit::Fathoms:
        return pickText(language,
                        "Constituants harmoniques (situations en °, Zo et amplitudes en brasses)",
                        "Harmonic constituents  (Epochs in °, Zo and amplitudes in fathoms)");
    case HeightUnit::Metres:
        break;
    }
    return pickText(language,
                    "Constituants harmoniques (situations en °, Zo en cm et amplitudes en mm)",
                    "Harmonic constituents (Epochs in °, Zo in cm and amplitudes in mm)");
}

// The fathoms French text mixes "brasses" and "fathom", and the English text says "fathom" where
// amplitudeUnitCaption says "fathoms". The wording here is independent of the other caption
// functions.
QString constituentListToolTip(HeightUnit unit, Language language) {
    switch (unit) {
    case HeightUnit::Feet:
        return pickText(
            language,
            "Entrer ici les valeurs de Zo (pieds), les amplitudes (pieds) et les phases "
            "(degrés)",
            "Enter here the values of Zo (feet), Amplitudes (feet) and Phases (degrees)");
    case HeightUnit::Fathoms:
        return pickText(language,
                        "Entrer ici les valeurs de Zo (brasses), les amplitudes (fathom) et les "
                        "phases (degrés)",
                        "Enter here the values of Zo (fathom), Amplitudes (fathom) and Phases "
                        "(degrees)");
    case HeightUnit::Metres:
        break;
    }
    return pickText(language,
                    "Entrer ici les valeurs de Zo (cm), les amplitudes (mm) et les phases (degrés)",
                    "Enter here the values of Zo (cm), Amplitudes (mm) and Phases (degrees)");
}

namespace {

// The unit words of the tooltips: Z0, amplitudes, heights.
QString unitWord(char which, HeightUnit unit, Language language) {
    // For feet and fathoms, the unit word is the same whatever `which` is, and it returns before
    // `which` is read. Only metres distinguish the three kinds of value.
    const bool fr = language == Language::French;
    switch (unit) {
    case HeightUnit::Feet:
        return fr ? QStringLiteral("pieds") : QStringLiteral("feet");
    case HeightUnit::Fathoms:
        return fr ? QStringLiteral("brasses") : QStringLiteral("fathoms");
    case HeightUnit::Metres:
        break;
    }
    // With metres, 'Z' gives cm and 'A' gives millimetres. Any other character, including the 'H'
    // that heightCorrectionToolTip passes, gives metres.
    switch (which) {
    case 'Z':
        return QStringLiteral("cm");
    case 'A':
        return fr ? QStringLiteral("millimètres") : QStringLiteral("millimeters");
    default:
        return fr ? QStringLiteral("mètres") : QStringLiteral("meters");
    }
}

} // namespace

// For example, Metres in English gives "Zo in cm", and Fathoms in French gives "Zo en brasses".
QString z0ToolTip(HeightUnit unit, Language language) {
    return pickText(language, "Zo en ", "Zo in ") + unitWord('Z', unit, language);
}

// The index selects from kBoxConstituents and must lie in 0 to 9. Because the lookup uses at(), an
// index outside that range throws std::out_of_range instead of reading past the array. For
// example, index 3 with Metres in English gives "Amplitude of K1 expressed in millimeters".
QString amplitudeToolTip(int index, HeightUnit unit, Language language) {
    const QString name = QString::fromLatin1(kBoxConstituents.at(static_cast<std::size_t>(index)));
    const QString word = unitWord('A', unit, language);
    // French uses one pattern for every constituent. Only the English text has the S2 case below.
    if (language == Language::French) {
        return QStringLiteral("Amplitude de %1 en %2").arg(name, word);
    }
    // Index 6 is "S2" in kBoxConstituents, so with Feet the English text reads "Amplitude of S2 in
    // feet" rather than using "expressed in". Reordering the array would move this case to another
    // constituent.
    if (index == 6) { // S2
        return QStringLiteral("Amplitude of S2 in %1").arg(word);
    }
    return QStringLiteral("Amplitude of %1 expressed in %2").arg(name, word);
}

// Matches the control name exactly against six rows, in order, and stops at the first hit. The
// row's prefix is followed by the unit word for heights. For example, Text26 with Feet in English
// gives "Offset for high water height correction expressed in feet"; with Metres it ends in
// "meters".
QString heightCorrectionToolTip(const QString& control, HeightUnit unit, Language language) {
    struct Row {
        const char* control;
        TextPair text;
    };
    // Built once on the first call. Each row holds the control name and a TextPair whose in()
    // picks the language.
    static const Row kRows[] = {
        {"Text34",
         {"Correction aux hauteurs de pleine mer de vive-eau en ",
          "Offset for spring high water height correction expressed in "}},
        {"Text35",
         {"Correction aux hauteurs de pleine mer de morte-eau en ",
          "Offset for neap high water height correction expressed in "}},
        {"Text40",
         {"Correction aux hauteurs de basse mer de morte-eau en ",
          "Offset for neap low water height correction expressed in "}},
        {"Text41",
         {"Correction aux hauteurs de basse mer de vive-eau en ",
          "Offset for spring low water height correction expressed in "}},
        {"Text26",
         {"Correction aux hauteurs de pleine mer en ",
          "Offset for high water height correction expressed in "}},
        {"Text43",
         {"Correction aux hauteurs de basse mer en ",
          "Offset for low water height correction expressed in "}},
    };
    for (const Row& row : kRows) {
        if (control == QLatin1String(row.control)) {
            return row.text.in(language) + unitWord('H', unit, language);
        }
    }
    // Any control not in the rows, including a name that differs only in case, gets an empty
    // string rather than a fallback text.
    return {};
}

// The index follows the same 0 to 9 rule as amplitudeToolTip, and at() throws outside it. No unit
// is involved, because phases are always in degrees. For example, index 5 in French gives
// "Situation de M2 en degrés".
QString phaseToolTip(int index, Language language) {
    const QString name = QString::fromLatin1(kBoxConstituents.at(static_cast<std::size_t>(index)));
    return language == Language::French ? QStringLiteral("Situation de %1 en degrés").arg(name)
                                        : QStringLiteral("Phase of %1 in degrees").arg(name);
}

// An empty name gives the generic wording; otherwise the name is appended after the prefix's
// trailing space. A name made only of spaces is not empty, so it takes the second branch.
QString editSaveToolTip(const QString& portName, Language language) {
    if (portName.isEmpty()) {
        return pickText(language, "Enregistrer les modifications du port",
                        "Save the modifications");
    }
    return pickText(language, "Enregistrer les modifications de ", "Save the modifications of ") +
           portName;
}

// Follows the same rule as editSaveToolTip: the generic text is used only when the name is empty.
// For example, with the name "Brest" in English, the result is "Delete Brest".
QString editDeleteToolTip(const QString& portName, Language language) {
    if (portName.isEmpty()) {
        return pickText(language, "Supprimer le port", "Delete the station");
    }
    return pickText(language, "Supprimer ", "Delete ") + portName;
}

// Follows the same empty-name rule. The English generic text ("Save the station as a copy") and
// the named form ("Save a copy of ") are worded differently.
QString editCopyToolTip(const QString& portName, Language language) {
    if (portName.isEmpty()) {
        return pickText(language, "Enregistrer une copie du port", "Save the station as a copy");
    }
    return pickText(language, "Enregistrer une copie de ", "Save a copy of ") + portName;
}

// Takes the name as typed, so the result is "Save " followed by exactly those characters, spaces
// included. Only a truly empty string gives "Save the station".
QString createSaveToolTip(const QString& typedName, Language language) {
    if (typedName.isEmpty()) {
        return pickText(language, "Enregistrer le port", "Save the station");
    }
    return pickText(language, "Enregistrer ", "Save ") + typedName;
}

} // namespace zephrune
