#include "app/rights_notice.h"

#include "platform/message_service.h"

namespace zephrune {

namespace {

// The notice after its first line, the program's name and version.
const char* const kFrenchRightsNotice =
    "Prédiction des marées pour les navigateurs. © Les auteurs de Zephrune.\n\n"
    "Ports de la base « Zephrune » : base de données de marée Neaps "
    "(https://github.com/openwatersio/tide-database).\n"
    "Sources : TICON-4, Hart-Davis, M., Dettmering, D., Seitz, F. (2025), TICON-4: TIdal "
    "CONstants based on GESLA-4 sea-level records, SEANOE, "
    "https://doi.org/10.17882/109129 ; Kartverket / Norwegian Mapping Authority, "
    "Hydrographic Service.\n"
    "Sous licence CC BY 4.0 (https://creativecommons.org/licenses/by/4.0/). Données "
    "modifiées (unités, phases ramenées à 0..360°, constituantes retenues, noms) : voir "
    "https://github.com/openwatersio/tide-database#modifications-to-source-data\n\n"
    "Ports de la base « Wxtide32 » : constantes de marée du National Ocean Service "
    "(NOAA), par le fichier harmonics-dwf-20191229-free de XTide. Données du domaine "
    "public. NE PAS UTILISER POUR LA NAVIGATION.\n\n"
    "Traits de côte des cartes : GSHHG 2.3.7, Paul Wessel et Walter H. F. Smith, "
    "© 2014 The GMT Team, sous licence GNU LGPL version 3 ou ultérieure ; notice et "
    "texte de la licence dans le fichier Cartes/GSHHG-LICENSE.txt du dossier de "
    "données.\n\n"
    "Les prédictions ne remplacent pas les documents nautiques officiels.";

// The English notice has the same paragraphs in the same order as the French one, with a blank
// line ("\n\n") between paragraphs.
const char* const kEnglishRightsNotice =
    "Tide predictions for mariners. © The Zephrune authors.\n\n"
    "Ports of the \"Zephrune\" database: Neaps tide database "
    "(https://github.com/openwatersio/tide-database).\n"
    "Sources: TICON-4, Hart-Davis, M., Dettmering, D., Seitz, F. (2025), TICON-4: TIdal "
    "CONstants based on GESLA-4 sea-level records, SEANOE, https://doi.org/10.17882/109129; "
    "Kartverket / Norwegian Mapping Authority, Hydrographic Service.\n"
    "Licensed CC BY 4.0 (https://creativecommons.org/licenses/by/4.0/). Modified (units, "
    "phases brought into 0..360°, constituents kept, names): see "
    "https://github.com/openwatersio/tide-database#modifications-to-source-data\n\n"
    "Ports of the \"Wxtide32\" database: tide constants of the National Ocean Service "
    "(NOAA), through XTide's harmonics-dwf-20191229-free. Public domain data. NOT FOR "
    "NAVIGATION.\n\n"
    "Chart coastlines: GSHHG 2.3.7, Paul Wessel and Walter H. F. Smith, © 2014 The GMT Team, "
    "licensed under the GNU LGPL version 3 or later; the notice and the licence text are in "
    "the file Cartes/GSHHG-LICENSE.txt of the data folder.\n\n"
    "The predictions do not replace the official nautical documents.";

} // namespace

// A new string is built on each call, so a change of language is picked up the next time it is
// called.
QString rightsNoticeText(Language language) {
    // Every language other than French gets the English text.
    const char* const notice =
        language == Language::French ? kFrenchRightsNotice : kEnglishRightsNotice;
    // The result is the version line, one newline, then the notice. fromUtf8 decodes the literals
    // as UTF-8, which the accented letters and the © sign need.
    return programVersionLine() + QLatin1Char('\n') + QString::fromUtf8(notice);
}

} // namespace zephrune
