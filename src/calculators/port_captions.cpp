/*
 * Gives bilingual captions for the active port: whether it is a main or subordinated station, and
 * its tide type. The tide type is classified by form factor from the constituent amplitudes of its
 * table.
 */
#include "calculators/port_captions.h"

#include "calculators/daily_tide_list.h"
#include "ui/text_pair.h"

namespace zephrune {

namespace {

constexpr TextPair kMainStation = {"Port de référence", "Main station"};
constexpr TextPair kSubordinated = {"Port rattaché à:", "Subordinated to :"};

// The tide types by form factor (K1 + O1) / (M2 + S2), the last whose bound holds.
constexpr TextPair kDiurnal = {"Marée diurne.", "Diurnal tide."};
constexpr TextPair kMixed = {"Marée mixte.", "Mixed-diurnal tide."};
constexpr TextPair kMixedSemidiurnal = {"Marée semi-diurne à inégalité diurne.",
                                        "Mixed-semidiurnal tide."};
constexpr TextPair kSemidiurnal = {"Marée semi-diurne.", "Semidiurnal tide."};

} // namespace

QString mainStationText(Language language) {
    return kMainStation.in(language);
}

QString subordinatedText(Language language) {
    return kSubordinated.in(language);
}

QString tideTypeText(const TenConstituentTable& table, float heightUnitFactor, Language language) {
    float sum = 0.0f;
    for (float amplitude : table.amplitudes) {
        sum += amplitude;
    }
    // A table with no amplitude at all falls back to the low-range text for the height unit.
    if (sum == 0.0f) {
        return lowRangeText(heightUnitFactor, language);
    }
    const float semidiurnal = table.amplitudes[4] + table.amplitudes[6]; // M2 + S2
    const float formFactor =
        semidiurnal == 0.0f ? 1000.0f : (table.amplitudes[1] + table.amplitudes[2]) / semidiurnal;
    // The bounds are tested from loosest to tightest, so the last one that holds wins. For
    // example, K1 + O1 = 0.6 and M2 + S2 = 1.0 give 0.6, which is below 1.5 but not below 0.25, so
    // the result is the mixed-semidiurnal tide.
    const TextPair* type = &kDiurnal;
    if (formFactor < 3.0f) {
        type = &kMixed;
    }
    if (formFactor < 1.5f) {
        type = &kMixedSemidiurnal;
    }
    if (formFactor < 0.25f) {
        type = &kSemidiurnal;
    }
    return type->in(language);
}

} // namespace zephrune
