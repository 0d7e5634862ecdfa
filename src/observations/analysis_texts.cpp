/*
 * Builds the French and English texts of the harmonic analysis: the observation count, the two Sa
 * questions, a Sa amplitude in the display unit, and the failure messages. Each TextPair is picked
 * by language. Messages made of several parts go through paragraphs, which indents each part by
 * four blanks and puts an empty line between parts. Texts whose "%1" is the program title go
 * through analysisText. Those whose "%1" is a value are filled with arg by the caller.
 */
#include "observations/analysis_texts.h"

#include "engine/height_unit.h"
#include "engine/numeric.h"
#include "platform/message_service.h"
#include "ui/text_pair.h"

#include <QStringList>

#include <cmath>

namespace zephrune {

namespace {

// A text of this file in `language`, "%1" replaced by the program's name and version.
QString analysisText(const TextPair& text, Language language) {
    // replace changes every "%1" in the text, not just the lowest-numbered marker as arg would.
    return text.in(language).replace(QLatin1String("%1"), kProgramVersionTitle);
}

// An empty list gives an empty string. A single item gets its indent but no separator.
QString paragraphs(const QStringList& items) {
    QStringList out;
    for (const QString& item : items) {
        out << QStringLiteral("    ") + item;
    }
    return out.join(QStringLiteral("\n\n"));
}

// The first three Sa paragraphs open both the first question and the rerun question, in the same
// order.
const TextPair kSaCause{"L'onde Sa résulte de la variation annuelle de la déclinaison du Soleil. "
                        "Elle entraîne une oscillation annuelle de la hauteur d'eau.",
                        "The Sa wave is caused by the annual variation of the Sun's declination. "
                        "It results an annual oscillation of water level."};
const TextPair kSaSmall{"Son amplitude est en général très faible, inférieure à 10 cm. Elle est "
                        "donc souvent négligée.",
                        "Its amplitude is generally very small, less than 10 cm. It is therefore "
                        "often neglected."};
const TextPair kSaLong{"Son calcul nécessite une série d'observations précises étalées sur une "
                       "longue période de temps, de l'ordre de l'année.",
                       "Its calculation requires a series of accurate observations spread over a "
                       "long period of time, several months at least."};
const TextPair kSaAsk{"Voulez-vous calculer l'onde Sa ?", "Do you want to compute Sa ?"};
const TextPair kSaUnlikely{"L'amplitude de l'onde Sa calculée est de %1, ce qui est peu "
                           "vraisemblable. Il est recommandé de reprendre les calculs en "
                           "négligeant Sa.",
                           "The computed value of Sa amplitude is %1, what seems unlikely. It is "
                           "recommended to resume the calculations by neglecting Sa."};
const TextPair kSaRerun{"Voulez-vous reprendre les calculs en négligeant Sa (Oui) ou poursuivre "
                        "en conservant cette valeur de l'amplitude de Sa (Non) ?",
                        "Do you want to resume calculation without Sa (Yes) or continue with "
                        "this value (No) ?"};

// "%1" in a text stands for the program's name and version (kProgramVersionTitle).
const TextPair kLoadFailed{"ECHEC DANS LE CHARGEMENT DES DONNEES", "DATA LOADING FAILED"};
const TextPair kCannotExtract{"%1 ne parvient pas à extraire les données.",
                              "The software cannot extract data."};
const TextPair kCheckFile{"Vérifiez l'intégrité du fichier source.",
                          "Check the integrity of the source file."};
const TextPair kComputeFailed{"ECHEC DANS LE CALCUL DES CONSTANTES HARMONIQUES",
                              "DATA COMPUTING FAILED"};
const TextPair kCannotCompute{"%1 ne parvient pas à calculer les constantes harmoniques.",
                              "The software failed to compute the harmonic constituents."};
const TextPair kLimit{"Le nombre d'observations de la hauteur d'eau ne doit pas être supérieur "
                      "à 32 766.",
                      "The amount of tide gauge observations cannot exceed 32,766."};
const TextPair kReduce{"Essayez de reprendre le calcul en diminuant le nombre d'observations.",
                       "Try to reduce the amount of tide gauge observations before computing."};
const TextPair kMoreData{"Il convient d'augmenter la quantité et la qualité des données "
                         "marégraphiques.",
                         "Try to increase the quantity and/or the accuracy of tide gauge "
                         "observations."};
const TextPair kTrySimplified{"Essayez de reprendre le calcul en utilisant la procédure "
                              "simplifiée utilisant 21 ondes élémentaires seulement.",
                              "Please, try to compute using the simplified formula which "
                              "calculates 21 harmonic constituents only."};
const TextPair kTryWithoutSa{"Essayez de reprendre le calcul en négligeant l'onde Sa.",
                             "Otherwise, try to compute harmonic constituents by neglecting Sa."};
const TextPair kPosition{"La position du lieu d'observation (%1) inscrite dans l'en-tête du "
                         "fichier est hors des limites.",
                         "The position of the station (%1) written in the header of the file is "
                         "out of range."};
const TextPair kLatitude{"latitude", "latitude"};
const TextPair kLongitude{"longitude", "longitude"};
const TextPair kTooLarge{"Une amplitude ou le niveau moyen calculé dépasse ce qu'un port peut "
                         "enregistrer (32 767 mm).",
                         "A computed amplitude or mean level exceeds what a port can hold "
                         "(32,767 mm)."};

} // namespace

QString observationCountText(Language language, int count) {
    // French takes the singular for any count up to 1, zero included. English takes it for exactly
    // 1.
    const bool singular = language == Language::French ? count <= 1 : count == 1;
    return QString::number(count) +
           (singular ? QStringLiteral(" observation") : QStringLiteral(" observations"));
}

QString saQuestionText(Language language) {
    return paragraphs(
        {kSaCause.in(language), kSaSmall.in(language), kSaLong.in(language), kSaAsk.in(language)});
}

QString saRerunQuestionText(Language language, const QString& amount) {
    return paragraphs({kSaCause.in(language), kSaSmall.in(language), kSaLong.in(language),
                       kSaUnlikely.in(language).arg(amount), kSaRerun.in(language)});
}

// A factor heightUnitOf does not recognise falls back to whole millimetres, as metres do.
QString saAmplitudeText(double millimetres, float unitFactor, Language language) {
    const bool french = language == Language::French;
    const std::optional<HeightUnit> unit = heightUnitOf(unitFactor);
    if (!unit || *unit == HeightUnit::Metres) {
        return QString::number(static_cast<long long>(roundHalfEven(millimetres))) +
               QStringLiteral(" mm");
    }
    // The amount is rounded to whole thousandths of the unit. For example, 250 mm with a factor of
    // 0.3048 gives 820.2, so 820.
    const long long thousandths =
        static_cast<long long>(roundHalfEven(millimetres / static_cast<double>(unitFactor)));
    // Padding to five digits keeps two digits before the separator. For example, 820 becomes
    // "00820" and reads "00,820" or "00.820". With 123456, whole is 3, giving "123.456".
    QString digits = QString::number(std::llabs(thousandths)).rightJustified(5, QLatin1Char('0'));
    // The sign is taken off before padding and put back in front, so -820 reads "-00.820" rather
    // than padding around the minus.
    const QString sign = thousandths < 0 ? QStringLiteral("-") : QString();
    const QString separator = french ? QStringLiteral(",") : QStringLiteral(".");
    const qsizetype whole = digits.size() - 3;
    const QString name = *unit == HeightUnit::Feet
                             ? (french ? QStringLiteral(" pieds") : QStringLiteral(" feet"))
                             : (french ? QStringLiteral(" brasses") : QStringLiteral(" fathoms"));
    return sign + digits.left(whole) + separator + digits.mid(whole) + name;
}

QString headerRejectedText(Language language) {
    return paragraphs({kLoadFailed.in(language), analysisText(kCannotExtract, language),
                       kCheckFile.in(language)});
}

QString tooManyObservationsText(Language language) {
    return paragraphs({kComputeFailed.in(language), analysisText(kCannotCompute, language),
                       kLimit.in(language), kReduce.in(language)});
}

// The extended method is always advised to try the simplified one, whatever withSa is. The advice
// to drop Sa goes only to a simplified fit that kept it. A simplified fit without Sa gets neither.
QString fitFailedText(Language language, bool extended, bool withSa) {
    QStringList items{kComputeFailed.in(language), analysisText(kCannotCompute, language),
                      kMoreData.in(language)};
    if (extended) {
        items << kTrySimplified.in(language);
    } else if (withSa) {
        items << kTryWithoutSa.in(language);
    }
    return paragraphs(items);
}

QString positionRejectedText(Language language, const QString& field) {
    // Any field other than "longitude" is named as the latitude.
    const QString name =
        field == QLatin1String("longitude") ? kLongitude.in(language) : kLatitude.in(language);
    return paragraphs(
        {kLoadFailed.in(language), kPosition.in(language).arg(name), kCheckFile.in(language)});
}

// No "cannot compute" line here: the fit worked, but a value exceeds the port record, so the file
// is what the user is told to check.
QString valueTooLargeText(Language language) {
    return paragraphs(
        {kComputeFailed.in(language), kTooLarge.in(language), kCheckFile.in(language)});
}

} // namespace zephrune
