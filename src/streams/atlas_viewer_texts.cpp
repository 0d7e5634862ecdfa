/*
 * Builds the viewer's message texts. Each function takes the French or the English wording by
 * `language` through pickText, the French given first, and fills its %1 and %2 with QString::arg.
 * referencePortVerdictMessage differs: it joins three fragments chosen per verdict around the port
 * name. Paragraphs are separated by an empty line, and most of them begin with four spaces.
 */
#include "streams/atlas_viewer_texts.h"

namespace zephrune::viewer_texts {

// A fixed text with nothing to fill in.
QString corruptedAtlasMessage(Language language) {
    return pickText(language,
                    "    Vous tentez d'éditer un atlas de courant de marées corrompu.\n\n"
                    "    Il est possible en particulier que le catalogue de cartes de courant soit "
                    "incomplet.\n\n"
                    "    L'opération en cours va être interrompue.",
                    "    You try to open a corrupted tidal stream maps atlas.\n\n"
                    "    It is possible in particular that the catalog of maps is incomplete.\n\n"
                    "    The current operation is going to be canceled.");
}

// %1 appears twice in each wording, and a single arg call fills both. For a port "X", the first
// paragraph names X as the reference port and the second says X is missing from the repertory.
QString missingReferencePortMessage(const QString& portName, Language language) {
    return pickText(language,
                    "    Vous tentez d'ouvrir un atlas de courant de marées pour lequel le port de "
                    "référence est %1.\n\n"
                    "    %1 ne figure pas dans l'annuaire des ports.\n\n"
                    "    L'opération en cours va être interrompue.",
                    "    You try to open a tidal stream charts atlas whose reference station is "
                    "%1.\n\n"
                    "    %1 doesn't exist in the stations repertory.\n\n"
                    "    The current operation is going to be canceled.")
        .arg(portName);
}

// The two-argument arg fills %1 and %2 in one pass, so a '%' inside the port name or the detail is
// not read as a placeholder.
QString unreadableReferencePortMessage(const QString& portName, const QString& detail,
                                       Language language) {
    return pickText(language,
                    "    Les constantes du port de référence %1 n'ont pu être lues (%2).\n\n"
                    "    L'opération en cours va être interrompue.",
                    "    The constants of the reference station %1 could not be read (%2).\n\n"
                    "    The current operation is going to be canceled.")
        .arg(portName, detail);
}

QString referencePortVerdictMessage(ReferencePortVerdict verdict, const QString& portName,
                                    Language language) {
    // The message is assembled as the first part, the port name, the second part, an empty line,
    // then the last part. Each case of the switch sets all three parts.
    const char* first = "";
    const char* second = "";
    const char* last = "";
    // Only Language::French gives the French fragments; every other language gets the English
    // ones.
    const bool fr = language == Language::French;
    switch (verdict) {
    case ReferencePortVerdict::Accepted:
        return {};
    case ReferencePortVerdict::NoTide:
        // One of three refusals: its last part asks for another station.
        first = fr ? "Le marnage est nul à " : "There is no tide in ";
        second = fr ? ". Ce port ne peut donc servir de référence pour l'édition de cartes de "
                      "courant de marée."
                    : ". This station cannot be a reference for editing tidal stream charts.";
        last = fr ? "Veuillez sélectionner un port de référence plus approprié."
                  : "Please select a more appropriate station.";
        break;
    case ReferencePortVerdict::NoSemidiurnalTide:
        first = fr ? "As2 et Am2, les amplitudes des principales constantes semi diurnes, sont "
                     "données comme nulle à "
                   : "As2 and Am2 are the main semi-diurnal components amplitudes. They are "
                     "given as equal to zero in ";
        second = fr ? ". Il est donc impossible d'utiliser ce port comme référence pour l'édition "
                      "de cartes de courant de marée."
                    : ". Therefore, this station cannot be chosen as reference station for a "
                      "tidal stream atlas.";
        last = fr ? "Veuillez sélectionner un port de référence plus approprié."
                  : "Please select a more appropriate reference station.";
        break;
    // The only verdict whose last part is a question, so it is a warning the user may accept
    // rather than a refusal.
    case ReferencePortVerdict::MixedSemidiurnal:
        first = fr ? "La marée à " : "The tide in ";
        second = fr ? " est de type semi-diurne à inégalités diurnes. Il est donc incertain "
                      "d'utiliser ce port comme référence pour l'édition de cartes de courant de "
                      "marée."
                    : " is mixed-semidiurnal. In that case it can be difficult to estimate the "
                      "tidal stream strength.";
        last = fr ? "Voulez-vous quand même poursuivre l'opération en cours ?"
                  : "Do you want to proceed anyway ?";
        break;
    case ReferencePortVerdict::MixedDiurnal:
        first = fr ? "La marée à " : "The tide in ";
        second = fr ? " est de type mixte. Il est donc impossible d'utiliser ce port comme "
                      "référence pour l'édition de cartes de courant de marée."
                    : " is mixed-diurnal. Therefore, this station cannot be chosen as reference "
                      "station in a tidal stream atlas.";
        last = fr ? "Veuillez sélectionner un port de référence plus approprié."
                  : "Please select a more appropriate station.";
        break;
    }
    // Example for NoTide in English with port P: "There is no tide in P. This station cannot be a
    // reference for editing tidal stream charts.\n\nPlease select a more appropriate station.".
    // Unlike the other messages, no paragraph is indented.
    return QString::fromUtf8(first) + portName + QString::fromUtf8(second) +
           QStringLiteral("\n\n") + QString::fromUtf8(last);
}

QString unreadableAtlasMessage(const QString& atlasName, const QString& detail, Language language) {
    return pickText(language,
                    "    L'atlas de courant de marées %1 n'a pu être lu (%2).\n\n"
                    "    L'opération en cours va être interrompue.",
                    "    The tidal stream maps atlas %1 could not be read (%2).\n\n"
                    "    The current operation is going to be canceled.")
        .arg(atlasName, detail);
}

// The first paragraph names the charts. The closing paragraph depends on whether the page still
// shows other charts.
QString unreadableChartsMessage(const QStringList& fileNames, bool otherChartsShown,
                                Language language) {
    QString text;
    // Exactly one name gives the singular sentence with the name inline. Zero or several names
    // give the plural sentence followed by one quoted name per line. An empty list leaves that
    // block of names empty.
    if (fileNames.size() == 1) {
        text = pickText(language,
                        "    La carte de courant « %1 » n'a pu être lue : sa case reste vide.",
                        "    The tidal stream map \"%1\" could not be read: its box stays empty.")
                   .arg(fileNames.front());
    } else {
        QStringList lines;
        for (const QString& name : fileNames) {
            // French quotes the name in « » and English in straight double quotes, each line
            // indented by four spaces.
            lines << pickText(language, "    « %1 »", "    \"%1\"").arg(name);
        }
        text = pickText(language,
                        "    Ces cartes de courant n'ont pu être lues : leurs cases restent "
                        "vides.\n\n%1",
                        "    These tidal stream maps could not be read: their boxes stay "
                        "empty.\n\n%1")
                   .arg(lines.join(QLatin1Char('\n')));
    }
    // The closing paragraph adds that the other charts of the page are shown only when
    // `otherChartsShown` is true.
    return text + QStringLiteral("\n\n") +
           (otherChartsShown
                ? pickText(language,
                           "    L'atlas est peut-être incomplet ; les autres cartes de la page "
                           "sont affichées.",
                           "    The atlas may be incomplete; the other maps of the page are shown.")
                : pickText(language, "    L'atlas est peut-être incomplet.",
                           "    The atlas may be incomplete."));
}

} // namespace zephrune::viewer_texts
