/*
 * Converts subordinate-port corrections between the foreign form (time in minutes, height offset
 * and ratio) and the French form (spring and neap times in hours and heights), composes a port's
 * corrections with those of the port it is attached to, and computes a main port's form factor.
 * composeWithReference gets both forms of the reference through equivalentCorrections and checks
 * its ratios. It then composes in the own port's method and derives the other form from the result
 * with frenchFromForeign or foreignFromFrench. Each step is computed in double and narrowed once
 * by toStored.
 */
#include "engine/correction_composition.h"

#include <cmath>

namespace zephrune {

namespace {

// Places of O1, K1, M2 and S2 in the constituent order, read only by formFactor of a set.
constexpr int kO1Index = 10;
constexpr int kK1Index = 18;
constexpr int kM2Index = 38;
constexpr int kS2Index = 45;

float toStored(double value) {
    return static_cast<float>(value);
}

// A reference ratio divides the own offsets in the foreign composition, so 0, infinities and NaN
// are refused.
bool isUsableRatio(float ratio) {
    return std::isfinite(ratio) && ratio != 0.0f;
}

} // namespace

FrenchCorrectionSet frenchFromForeign(const ForeignCorrectionSet& foreign) {
    FrenchCorrectionSet french;
    // Example: 90 minutes gives 1.5 h for both spring and neap; the heights are copied unchanged.
    french.hwTimeSpring = toStored(static_cast<double>(foreign.hwTimeMinutes) / 60.0);
    french.hwTimeNeap = french.hwTimeSpring;
    french.hwHeightSpring = foreign.hwHeightOffset;
    french.hwHeightNeap = foreign.hwHeightOffset;
    french.lwTimeSpring = toStored(static_cast<double>(foreign.lwTimeMinutes) / 60.0);
    french.lwTimeNeap = french.lwTimeSpring;
    french.lwHeightSpring = foreign.lwHeightOffset;
    french.lwHeightNeap = foreign.lwHeightOffset;
    return french;
}

ForeignCorrectionSet foreignFromFrench(const FrenchCorrectionSet& french) {
    ForeignCorrectionSet foreign;
    // Mean of spring and neap hours times 60: spring 1.0 h and neap 2.0 h give 90 minutes.
    foreign.hwTimeMinutes = toStored(
        (static_cast<double>(french.hwTimeSpring) + static_cast<double>(french.hwTimeNeap)) * 30.0);
    foreign.hwHeightOffset = toStored(
        (static_cast<double>(french.hwHeightSpring) + static_cast<double>(french.hwHeightNeap)) /
        2.0);
    foreign.hwHeightRatio = 1.0f;
    foreign.lwTimeMinutes = toStored(
        (static_cast<double>(french.lwTimeSpring) + static_cast<double>(french.lwTimeNeap)) * 30.0);
    foreign.lwHeightOffset = toStored(
        (static_cast<double>(french.lwHeightSpring) + static_cast<double>(french.lwHeightNeap)) /
        2.0);
    foreign.lwHeightRatio = 1.0f;
    return foreign;
}

Outcome<CorrectionSets> equivalentCorrections(PortRecordKind kind, const CorrectionSets& stored) {
    CorrectionSets sets;
    switch (kind) {
    case PortRecordKind::Main:
        // A main port carries no correction: default-constructed sets.
        return sets;
    case PortRecordKind::ForeignSubordinate:
        sets.foreign = stored.foreign;
        sets.french = frenchFromForeign(stored.foreign);
        return sets;
    case PortRecordKind::FrenchSubordinate:
        sets.french = stored.french;
        sets.foreign = foreignFromFrench(stored.french);
        return sets;
    }
    // Reached only for a kind value outside the three enumerators; the detail is its integer.
    return Outcome<CorrectionSets>::failure(ErrorCode::BadValue,
                                            std::to_string(static_cast<int>(kind)));
}

Outcome<CorrectionSets> composeWithReference(PortRecordKind ownKind, const CorrectionSets& own,
                                             PortRecordKind referenceKind,
                                             const CorrectionSets& reference) {
    if (referenceKind == PortRecordKind::Main && ownKind != PortRecordKind::Main) {
        // Neutral: the own values come back bit for bit (0 + -0 would give +0).
        return equivalentCorrections(ownKind, own);
    }
    // Both forms of the reference; its failure is passed on unchanged.
    auto base = equivalentCorrections(referenceKind, reference);
    if (!base) {
        return base;
    }
    const ForeignCorrectionSet& r = base->foreign;
    // Checked for every own kind, although only the foreign composition divides; a French-method
    // reference always has ratios 1 here.
    if (!isUsableRatio(r.hwHeightRatio)) {
        return Outcome<CorrectionSets>::failure(ErrorCode::BadValue, "HwHeightRatio");
    }
    if (!isUsableRatio(r.lwHeightRatio)) {
        return Outcome<CorrectionSets>::failure(ErrorCode::BadValue, "LwHeightRatio");
    }
    CorrectionSets result;
    switch (ownKind) {
    case PortRecordKind::Main:
        return result;
    case PortRecordKind::FrenchSubordinate: {
        const FrenchCorrectionSet& p = own.french;
        const FrenchCorrectionSet& b = base->french;
        // Sum in double, narrowed once: own 0.5 h plus a reference of 30 minutes (0.5 h in French
        // form) gives 1.0 h.
        auto add = [](float a, float c) {
            return toStored(static_cast<double>(a) + static_cast<double>(c));
        };
        FrenchCorrectionSet& f = result.french;
        f.hwTimeSpring = add(p.hwTimeSpring, b.hwTimeSpring);
        f.hwTimeNeap = add(p.hwTimeNeap, b.hwTimeNeap);
        f.hwHeightSpring = add(p.hwHeightSpring, b.hwHeightSpring);
        f.hwHeightNeap = add(p.hwHeightNeap, b.hwHeightNeap);
        f.lwTimeSpring = add(p.lwTimeSpring, b.lwTimeSpring);
        f.lwTimeNeap = add(p.lwTimeNeap, b.lwTimeNeap);
        f.lwHeightSpring = add(p.lwHeightSpring, b.lwHeightSpring);
        f.lwHeightNeap = add(p.lwHeightNeap, b.lwHeightNeap);
        // The foreign form is rebuilt from the summed French values, so its ratios are 1.
        result.foreign = foreignFromFrench(f);
        return result;
    }
    case PortRecordKind::ForeignSubordinate: {
        const ForeignCorrectionSet& p = own.foreign;
        ForeignCorrectionSet& f = result.foreign;
        auto d = [](float v) { return static_cast<double>(v); };
        f.hwTimeMinutes = toStored(d(r.hwTimeMinutes) + d(p.hwTimeMinutes));
        // R offset 0.2, ratio 2 and P offset 0.4, ratio 1.5 give offset 0.4 and ratio 3, since ((h
        // + 0.2) x 2 + 0.4) x 1.5 = (h + 0.4) x 3.
        f.hwHeightOffset = toStored(d(r.hwHeightOffset) + d(p.hwHeightOffset) / d(r.hwHeightRatio));
        f.hwHeightRatio = toStored(d(r.hwHeightRatio) * d(p.hwHeightRatio));
        f.lwTimeMinutes = toStored(d(r.lwTimeMinutes) + d(p.lwTimeMinutes));
        f.lwHeightOffset = toStored(d(r.lwHeightOffset) + d(p.lwHeightOffset) / d(r.lwHeightRatio));
        f.lwHeightRatio = toStored(d(r.lwHeightRatio) * d(p.lwHeightRatio));
        // The French form drops the composed ratios.
        result.french = frenchFromForeign(f);
        return result;
    }
    }
    return Outcome<CorrectionSets>::failure(ErrorCode::BadValue,
                                            std::to_string(static_cast<int>(ownKind)));
}

double formFactor(double o1, double k1, double m2, double s2) {
    const double semiDiurnal = m2 + s2;
    if (semiDiurnal == 0.0) {
        return 1.0;
    }
    // Example: O1 100, K1 150, M2 800, S2 200 give 250 / 1000 = 0.25.
    return (k1 + o1) / semiDiurnal;
}

double formFactor(const ConstituentSet& set) {
    auto amplitude = [&set](int position) {
        return static_cast<double>(set.pairs[static_cast<std::size_t>(position)].amplitude);
    };
    return formFactor(amplitude(kO1Index), amplitude(kK1Index), amplitude(kM2Index),
                      amplitude(kS2Index));
}

bool isSemiDiurnal(double formFactorValue, SemiDiurnalLimit limit) {
    // At exactly 0.25 ReferenceAccepted answers true and SavedPortBelow false.
    return limit == SemiDiurnalLimit::ReferenceAccepted ? formFactorValue <= 0.25
                                                        : formFactorValue < 0.25;
}

} // namespace zephrune
