/*
 * Maps chart offsets from high water to the 53 half-hour situation indices and back. It builds the
 * French and English labels the wizard shows, orders a chart list by situation, and classifies a
 * reference port's tide by its form factor. situationIndex is the gate: an offset it rejects gets
 * no index, so chartRowsByOffset drops that chart. English list labels are cut from the French
 * label at fixed character positions, so frenchSituationLabel and formatAtlasHourLabel must keep
 * the same layout.
 */
#include "engine/atlas_situations.h"

#include "engine/texts.h"

#include <cmath>

namespace zephrune {

double situationOffset(int index) {
    return (index - kHighWaterSituation) / 2.0;
}

std::optional<int> situationIndex(double hoursFromHighWater) {
    if (!std::isfinite(hoursFromHighWater)) {
        return std::nullopt;
    }
    const double doubled = hoursFromHighWater * 2.0;
    // Doubling turns half hours into whole numbers, so only multiples of 0.5 pass the floor test,
    // and ±26 half hours is ±13 h, giving indices 0..52: -5.5 doubles to -11, index 15; 0.25
    // doubles to 0.5 and is refused.
    if (doubled != std::floor(doubled) || doubled < -26.0 || doubled > 26.0) {
        return std::nullopt;
    }
    return static_cast<int>(doubled) + kHighWaterSituation;
}

namespace {

int wholeHours(int index) {
    // Integer division after abs truncates, so index 15 (offset -5.5) gives 11 / 2 = 5 hours.
    return std::abs(index - kHighWaterSituation) / 2;
}

bool hasHalfHour(int index) {
    return (index - kHighWaterSituation) % 2 != 0;
}

} // namespace

std::string frenchSituationLabel(int index) {
    // The blank after the minus sign shifts every later field one place right, which is why
    // formatAtlasHourLabel reads different positions for each sign.
    const std::string sign = index < kHighWaterSituation ? "PM- " : "PM+";
    return sign + TwoDigitsText(wholeHours(index)) + " heures " +
           (hasHalfHour(index) ? "30" : "00");
}

std::string formatAtlasHourLabel(std::string_view frenchLabel) {
    // Positions are those of the labels: the sign is character 3; after "PM- " the hours are
    // characters 5-6 and the minutes 15-16; after "PM+" they are 4-5 and 14-15 (counted from 1).
    auto piece = [&](std::size_t from, std::size_t count) {
        return from < frenchLabel.size() ? std::string(frenchLabel.substr(from, count))
                                         : std::string();
    };
    auto withoutBlanks = [](std::string text) {
        std::string kept;
        for (char c : text) {
            if (c != ' ') {
                kept += c;
            }
        }
        return kept;
    };
    if (frenchLabel.size() < 3) {
        return "HW";
    }
    const char sign = frenchLabel[2];
    if (sign == '-') {
        // "PM- 05 heures 30" gives hours "05" from index 4 and minutes "30" from index 14, so "HW-
        // 05 : 30"; piece yields an empty string for a start past the end.
        return "HW- " + piece(4, 2) + " : " + withoutBlanks(piece(14, 2));
    }
    if (sign == '+') {
        return "HW+" + piece(3, 2) + " : " + withoutBlanks(piece(13, 2));
    }
    return std::string("HW") + sign;
}

std::string situationLabel(int index, Language language) {
    const std::string french = frenchSituationLabel(index);
    return language == Language::French ? french : formatAtlasHourLabel(french);
}

std::string missingCornerLabel(int index, Language language) {
    const bool negative = index < kHighWaterSituation;
    const int hours = wholeHours(index);
    const bool half = hasHalfHour(index);
    if (language == Language::French) {
        return std::string(negative ? "PM - " : "PM+") + (hours < 10 ? " " : "") +
               std::to_string(hours) + (half ? "heures 30" : "heures 00");
    }
    return std::string(negative ? "HW - " : "HW+") + (hours < 10 ? "0" : "") +
           std::to_string(hours) + (half ? " : 30" : " : 00");
}

std::vector<int> chartRowsByOffset(const std::vector<SituatedChart>& charts, bool onlyIncluded) {
    std::vector<int> firstOfSituation(kSituationCount, -1);
    // Walking backwards lets an earlier position overwrite a later one with the same offset, so
    // the first chart of each situation wins.
    for (int position = static_cast<int>(charts.size()) - 1; position >= 0; --position) {
        if (const auto index = situationIndex(charts[position].hoursFromHighWater)) {
            firstOfSituation[*index] = position;
        }
    }
    std::vector<int> rows;
    // Rows come out in situation order, not list order; the included test runs after the first
    // chart is chosen, so an excluded first chart hides later included charts of that offset.
    for (int position : firstOfSituation) {
        if (position >= 0 && (!onlyIncluded || charts[position].included)) {
            rows.push_back(position);
        }
    }
    return rows;
}

ReferencePortJudgement judgeTideForm(bool anyAmplitude, float k1, float o1, float m2, float s2) {
    if (!anyAmplitude) {
        return ReferencePortJudgement::NoTide;
    }
    const float semidiurnal = m2 + s2;
    if (semidiurnal == 0.0f) {
        return ReferencePortJudgement::NoSemidiurnalTide;
    }
    const float formFactor = (k1 + o1) / semidiurnal;
    // A non-finite F, from infinite or NaN amplitudes or an overflowing quotient, is judged like a
    // missing semidiurnal tide.
    if (!std::isfinite(formFactor)) {
        return ReferencePortJudgement::NoSemidiurnalTide;
    }
    // K1 + O1 = 300 and M2 + S2 = 600 give F = 0.5, so the user is asked; F exactly 0.25 or 3.0
    // falls through to Accepted.
    if (formFactor > 0.25f && formFactor < 1.5f) {
        return ReferencePortJudgement::MixedSemidiurnalAsk;
    }
    if (formFactor >= 1.5f && formFactor < 3.0f) {
        return ReferencePortJudgement::MixedDiurnalRefused;
    }
    return ReferencePortJudgement::Accepted;
}

} // namespace zephrune
