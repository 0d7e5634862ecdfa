#include "engine/extremes.h"

#include "engine/coefficient.h"
#include "engine/numeric.h"
#include "engine/synthesis.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zephrune {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kTwoHours = 1.0 / 12.0; // days: results closer than this are one event
constexpr int kWindowsPerDay = 5;
// Newton search from a window's start: gives up when the accumulated step exceeds this many
// minutes or after this many iterations.
constexpr double kFirstReachMinutes = 180.0;
constexpr double kRestartReachMinutes = 72.0;
constexpr int kMaxIterations = 180;
// Restarts begin 90, 144, 216, ... minutes after the previous extreme and stop once they would
// begin more than a day after it: a window that finds nothing by then is skipped.
constexpr double kRestartSpanMinutes = 1440.0;
// The kind test steps back 90 minutes at a time, at most a day, until the height differs.
constexpr double kKindStepMinutes = 90.0;
constexpr int kMaxKindSteps = 16;

// Species whose phases enter the Newton step.
struct NewtonSpeciesSet {
    std::array<int, 7> species{};
    int size = 0;
};

constexpr NewtonSpeciesSet kBasicSet{{1, 2, 4}, 3};
constexpr NewtonSpeciesSet kAllVaryingExtendedSet{{1, 2, 3, 4, 6, 8, 10}, 7};

enum class SearchKind { Period, Daily };

// The extended method steps on every species that varies within the day, in both searches: a
// period search that left out species 3, 6, 8 and 10 placed the extremes of ports with real
// overtides (Boston's M6 of 0.11 ft) some 8 minutes late, so that tide tables and the daily graph
// disagreed. The simplified method has no such species.
NewtonSpeciesSet speciesSetFor(SearchKind /*kind*/, PredictionMethod method) {
    if (method == PredictionMethod::Extended) {
        return kAllVaryingExtendedSet;
    }
    return kBasicSet;
}

// Newton iteration on the slope of the height, from `start` (the species interpolated at
// `startMinute`). Amplitudes are held; each phase advances at its speed on the interpolated curve,
// (2 pi k + drift_k) / 1440 radians a minute, so the iteration settles on the extreme of the curve
// that is drawn. (Nominal speeds k pi / 720 without the drift would place an extreme found a few
// hours from the start off by about 3 % of that distance: several minutes.) Gives the minute where
// the step fell to 2 minutes or less (the last step taken), or nothing when the accumulated step
// passed `reach`, the counter passed kMaxIterations, or the curvature vanished.
std::optional<double> newtonSearch(const SpeciesNow& start, double startMinute,
                                   const SpeciesArray& drift, const NewtonSpeciesSet& set,
                                   double reach, int counter) {
    SpeciesArray speed{};
    for (int k = 1; k < kSpeciesCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        speed[i] = (2.0 * kPi * k + drift[i]) / 1440.0;
    }
    SpeciesArray phase = start.phase;
    double minute = startMinute;
    double step = 0.0;
    double accumulated = 0.0;
    for (;;) {
        for (int k = 1; k < kSpeciesCount; ++k) {
            const auto i = static_cast<std::size_t>(k);
            phase[i] += speed[i] * step;
        }
        double f = 0.0; // minus the slope of the height, mm per minute
        double g = 0.0; // minus its curvature, mm per minute squared
        for (int j = 0; j < set.size; ++j) {
            const auto i = static_cast<std::size_t>(set.species[static_cast<std::size_t>(j)]);
            const double r = start.amplitude[i];
            f += speed[i] * r * std::sin(phase[i]);
            g += speed[i] * speed[i] * r * std::cos(phase[i]);
        }
        if (g == 0.0) {
            return std::nullopt;
        }
        step = -f / g;
        if (!std::isfinite(step)) {
            return std::nullopt;
        }
        accumulated += step;
        if (std::fabs(accumulated) > reach || counter > kMaxIterations) {
            return std::nullopt;
        }
        minute += step;
        ++counter;
        if (std::fabs(step) <= 2.0) {
            return minute;
        }
    }
}

long roundMinute(double minute) {
    return static_cast<long>(roundHalfEven(minute));
}

std::int16_t storedCoefficient(double value) {
    return static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0));
}

Outcome<TideEventList> search(const ExtremesInputs& inputs, SearchDays days, SearchKind kind) {
    TideEventList list;
    list.clear();
    const TideInputs& tide = inputs.tide;
    const double zoneShift = static_cast<double>(inputs.displayZone - tide.constituentZone) / 24.0;

    if (!tide.hasHarmonicData) {
        const float z0 = tide.method == PredictionMethod::Extended ? tide.constituents.z0
                                                                   : tide.tenTable.meanLevel;
        TideEvent event;
        event.isHigh = true;
        event.time = (days.first + days.last) / 2.0 + zoneShift;
        event.height = HeightInDisplayUnit(10.0f * z0, inputs.heightUnitFactor);
        event.coefficient = kNoCoefficient;
        event.correctedTime = event.time;
        event.correctedHeight = static_cast<float>(event.height);
        list.insert(0, event);
        return list;
    }

    const NewtonSpeciesSet set = speciesSetFor(kind, tide.method);
    const bool withCoefficients = CoefficientApplies(tide.tenTable);
    const long dayCount = static_cast<long>(std::floor(days.last - days.first + 1e-9)) + 1;

    for (long dayIndex = 0; dayIndex < dayCount; ++dayIndex) {
        const double day = days.first + static_cast<double>(dayIndex);
        const DayCoefficients prepared = PrepareTideDay(tide, day);

        const SpeciesNow noon = InterpolateSpeciesAtMinute(prepared, 720.0);
        const int dominant = DominantSpecies(noon);
        const double halfPeriod =
            kPi /
            (2.0 * kPi * dominant + prepared.speciesPhaseDrift[static_cast<size_t>(dominant)]) *
            1440.0;

        std::array<long, kWindowsPerDay + 2> windowMinutes{};
        windowMinutes[1] = 0;
        for (int w = 1; w <= kWindowsPerDay; ++w) {
            const double t0 = static_cast<double>(windowMinutes[static_cast<size_t>(w)]);
            std::optional<double> found =
                newtonSearch(InterpolateSpeciesAtMinute(prepared, t0), t0,
                             prepared.speciesPhaseDrift, set, kFirstReachMinutes, 1);
            if (!found) {
                const double base =
                    w == 1 ? 0.0 : static_cast<double>(windowMinutes[static_cast<size_t>(w - 1)]);
                for (int j = 1;; ++j) {
                    const double start = base + 72.0 * j + (j == 1 ? 18.0 : 0.0);
                    if (start > base + kRestartSpanMinutes) {
                        break;
                    }
                    found = newtonSearch(InterpolateSpeciesAtMinute(prepared, start), start,
                                         prepared.speciesPhaseDrift, set, kRestartReachMinutes, 0);
                    if (found) {
                        break;
                    }
                }
            }
            if (!found) {
                // No extreme settles in this window: skip it, the next starts half a period on.
                windowMinutes[static_cast<size_t>(w + 1)] = roundMinute(t0 + halfPeriod);
                continue;
            }
            const double minute = *found;
            const long rounded = roundMinute(minute);
            windowMinutes[static_cast<size_t>(w)] = rounded;
            windowMinutes[static_cast<size_t>(w + 1)] =
                roundMinute(static_cast<double>(rounded) + halfPeriod);

            const double time = minute / 1440.0 + day + zoneShift;
            const float height =
                HeightInDisplayUnit(TideHeightAtMinute(prepared, minute), inputs.heightUnitFactor);
            std::optional<bool> isHigh;
            for (int step = 1; step <= kMaxKindSteps && !isHigh; ++step) {
                const float earlier = HeightInDisplayUnit(
                    TideHeightAtMinute(prepared, minute - kKindStepMinutes * step),
                    inputs.heightUnitFactor);
                if (earlier != height) {
                    isHigh = height > earlier;
                }
            }
            if (!isHigh) {
                continue; // a level that does not move for a day has no high or low water
            }

            const EventPlacement placement = PlaceEvent(list, time, rounded);
            if (placement.action == EventPlacement::Action::Drop) {
                continue;
            }
            const int slot = placement.index;
            if (placement.action == EventPlacement::Action::Insert) {
                TideEvent fresh;
                fresh.coefficient = kNoCoefficient;
                if (!list.insert(slot, fresh)) {
                    return Outcome<TideEventList>::failure(ErrorCode::ListFull);
                }
            }

            TideEvent& event = list[slot];
            event.time = time;
            event.height = height;
            event.isHigh = *isHigh;
            event.correctedTime = time;
            event.correctedHeight = height;
            if (!withCoefficients) {
                event.coefficient = kNoCoefficient;
                continue;
            }
            if (!event.isHigh) {
                continue; // a low water's coefficient comes with the next high water
            }
            const float coefficient =
                ComputeTideCoefficient(prepared, static_cast<double>(rounded), tide.tenTable).value;
            event.coefficient = storedCoefficient(coefficient);
            if (slot >= 1 && !list[slot - 1].isHigh) {
                const std::int16_t before = slot >= 2 ? list[slot - 2].coefficient : kNoCoefficient;
                list[slot - 1].coefficient = LowWaterCoefficient(before, event.coefficient);
            }
        }
    }
    return list;
}

} // namespace

int DominantSpecies(const SpeciesNow& noon) {
    return noon.amplitude[2] < 0.25 * noon.amplitude[1] ? 1 : 2;
}

EventPlacement PlaceEvent(const TideEventList& list, double time, long roundedMinute) {
    // The last event whose time is not two hours or more after this one.
    int i = list.count() - 1;
    while (i >= 0 && !(time > list[i].time - kTwoHours)) {
        --i;
    }
    if (i >= 0 && std::fabs(time - list[i].time) < kTwoHours) {
        const bool outsideItsDay = roundedMinute > 1440 || roundedMinute < 0;
        return {outsideItsDay ? EventPlacement::Action::Drop : EventPlacement::Action::Replace, i};
    }
    return {EventPlacement::Action::Insert, i + 1};
}

std::int16_t LowWaterCoefficient(std::int16_t highBefore, std::int16_t highAfter) {
    if (highBefore == kNoCoefficient) {
        return highAfter;
    }
    if (highAfter == kNoCoefficient) {
        return highBefore;
    }
    return storedCoefficient(roundHalfEven((highBefore + highAfter) / 2.0));
}

SearchDays SearchDaysForPeriod(double firstDisplayDay, double lastDisplayDay, float constituentZone,
                               float displayZone) {
    const double shift = static_cast<double>(constituentZone - displayZone) / 24.0;
    return SearchDays{std::floor(firstDisplayDay + shift + 0.5) - 1.5,
                      std::floor(lastDisplayDay + shift + 0.5) + 1.5};
}

Outcome<TideEventList> FindHighLowWaters(const ExtremesInputs& inputs, SearchDays days) {
    return search(inputs, days, SearchKind::Period);
}

Outcome<TideEventList> FindDailyHighLowWaters(const ExtremesInputs& inputs, SearchDays days) {
    return search(inputs, days, SearchKind::Daily);
}

} // namespace zephrune
