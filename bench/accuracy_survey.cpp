// The accuracy of the listed high and low waters, measured on the shipped data against a direct
// harmonic sum: the figures of the README's "Accuracy" section.
//
//     zephrune_accuracy_survey [--first-year Y] [--last-year Y] [--stride N] [--threads N]
//
// Every main port of the shipped databases with harmonic data (every Nth with --stride), in its
// own display zone, in metres, with the method its constants call for, over the years given
// (2026 to 2028 by default):
// - the listed events: those of the month pages, the period search of each month
//   (FindHighLowWaters over SearchDaysForPeriod of the month), each event of the month once;
// - the reference: the extremes of the direct double-precision sum of the port's constants
//   (tests/support/direct_harmonic_sum.h: V, f and u at the instant itself, no species, no
//   interpolation through the day), found from its slope read every 5 minutes and narrowed to a
//   hundredth of a second, then the same small-swing rule (RemoveWiggles, over each month with
//   five days on each side);
// - each listed event is matched with the extreme of the same kind of the direct sum nearest in
//   time. The departures of the heights and times are listed, the largest first, with the
//   departure at the listed instant of the program's curve (the species of each day interpolated
//   between its two midnights) from the direct sum, which tells the method's share from the
//   search's.
// The port-days with no listed event are listed too.
//
// Between readings the sum is taken from a model frozen every 6 hours: each term's argument
// advancing at the speed measured over the next hour, f and u held (they move by less than 1e-5
// in 6 hours). The heights reported are those of the direct sum itself at the narrowed instants;
// the largest difference between the model and the sum at those instants is printed as a check.
#include "data/port_database.h"
#include "engine/calendar.h"
#include "engine/day_sampling.h"
#include "engine/extremes.h"
#include "engine/numeric.h"
#include "engine/synthesis.h"
#include "support/civil_calendar.h"
#include "support/direct_harmonic_sum.h"
#include "support/shipped_inputs.h"
#include "support/test_days.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zephrune {
namespace {

using testing::directHeightMm;
using testing::DirectTerm;
using testing::forEachDirectTerm;

constexpr double kMinute = 1.0 / 1440.0;
constexpr double kBlockDays = 0.25;            // one frozen model
constexpr double kReadingDays = 5.0 * kMinute; // slope readings
constexpr double kMatchWindow = 30.0 * kMinute;

struct Options {
    int firstYear = 2026;
    int lastYear = 2028;
    int stride = 1;
    int threads = 4;
};

// The direct sum over one block, its terms frozen at the block's start.
class FrozenSum {
public:
    FrozenSum(const ExtremesInputs& inputs, double start) : m_start(start) {
        m_level = 10.0 * static_cast<double>(inputs.tide.constituents.z0);
        forEachDirectTerm(inputs, start, [&](const DirectTerm& t) { m_terms.push_back(t); });
        std::size_t i = 0;
        forEachDirectTerm(inputs, start + 1.0 / 24.0, [&](const DirectTerm& t) {
            // The argument's advance over the hour: k turns a day plus a few degrees at most.
            const double expected = kTwoPi * t.species / 24.0;
            double advance = t.argument - m_terms[i].argument - expected;
            advance -= kTwoPi * std::round(advance / kTwoPi);
            m_speeds.push_back((expected + advance) * 24.0); // radians a day
            ++i;
        });
    }
    double height(double t) const {
        double sum = m_level;
        for (std::size_t i = 0; i < m_terms.size(); ++i) {
            sum +=
                m_terms[i].amplitude * std::cos(m_terms[i].argument + m_speeds[i] * (t - m_start));
        }
        return sum;
    }
    double slope(double t) const {
        double sum = 0.0;
        for (std::size_t i = 0; i < m_terms.size(); ++i) {
            sum -= m_terms[i].amplitude * m_speeds[i] *
                   std::sin(m_terms[i].argument + m_speeds[i] * (t - m_start));
        }
        return sum;
    }

private:
    double m_start;
    double m_level = 0.0;
    std::vector<DirectTerm> m_terms;
    std::vector<double> m_speeds;
};

struct Extreme {
    double time = 0.0;   // display-zone Julian day
    double height = 0.0; // metres
    bool isHigh = false;
};

// The extremes of the direct sum between two display instants, small swings removed month by
// month; `modelError` gets the largest difference between the frozen model and the sum (mm).
std::vector<Extreme> directExtremes(const ExtremesInputs& inputs, double from, double to,
                                    double& modelError) {
    std::vector<Extreme> raw;
    const int blocks = static_cast<int>(std::ceil((to - from) / kBlockDays));
    const int readings = static_cast<int>(std::lround(kBlockDays / kReadingDays));
    double previous = 0.0;
    bool havePrevious = false;
    for (int b = 0; b < blocks; ++b) {
        const double start = from + b * kBlockDays;
        const FrozenSum sum(inputs, start);
        for (int r = 0; r < readings; ++r) {
            const double t = start + r * kReadingDays;
            const double slope = sum.slope(t);
            if (havePrevious && (previous > 0.0) != (slope > 0.0)) {
                const bool high = previous > 0.0;
                double low = t - kReadingDays;
                double up = t;
                while (up - low > 1e-7) {
                    const double middle = 0.5 * (low + up);
                    ((sum.slope(middle) > 0.0) == high ? low : up) = middle;
                }
                const double at = 0.5 * (low + up);
                const double exact = directHeightMm(inputs, at);
                modelError = std::max(modelError, std::fabs(exact - sum.height(at)));
                raw.push_back({at, exact / 1000.0, high});
            }
            previous = slope;
            havePrevious = true;
        }
    }
    // The small-swing rule over each month, five days on each side.
    std::vector<Extreme> kept;
    constexpr double kMargin = 5.0;
    constexpr double kChunk = 30.0;
    for (double chunk = from + kMargin; chunk < to - kMargin; chunk += kChunk) {
        TideEventList list;
        for (const Extreme& e : raw) {
            if (e.time >= chunk - kMargin && e.time < chunk + kChunk + kMargin) {
                TideEvent event;
                event.isHigh = e.isHigh;
                event.time = e.time;
                event.height = e.height;
                if (!list.insert(list.count(), event)) {
                    std::fprintf(stderr, "too many direct extremes in a month\n");
                    std::exit(2);
                }
            }
        }
        RemoveWiggles(list, 1.0f);
        for (const TideEvent& e : list) {
            if (e.time >= chunk && e.time < chunk + kChunk) {
                kept.push_back({e.time, e.height, e.isHigh});
            }
        }
    }
    return kept;
}

// The program's curve at a display instant, mm: the species of the calculation day holding it
// interpolated at its minute.
double curveHeightMm(const ExtremesInputs& inputs, double displayTime) {
    const double engine =
        displayTime + static_cast<double>(inputs.tide.constituentZone - inputs.displayZone) / 24.0;
    const double day = std::floor(engine - 0.5) + 0.5;
    return TideHeightAtMinute(PrepareTideDay(inputs.tide, day), (engine - day) * 1440.0);
}

struct Departure {
    std::string port;
    bool isHigh = false;
    double listedTime = 0.0;
    double listedHeight = 0.0;
    double directTime = 0.0;
    double directHeight = 0.0;
    double curveDeparture = 0.0; // program's curve minus direct sum at the listed instant, m
    double form = 0.0;           // (K1 + O1) / (M2 + S2)
    double range = 0.0;          // M2 + S2 twice, m: the mean spring range
};

struct PortResult {
    std::vector<Departure> events;
    std::vector<std::string> emptyDays;
    int unmatchedListed = 0; // no direct extreme of the kind within 30 min
    int unmatchedDirect = 0; // no listed event of the kind within 30 min
    int directCount = 0;
    double modelError = 0.0;
    bool simplified = false;
};

double amplitudeOf(const DaySamplingInputs& in, const char* name) {
    for (const ConstituentDefinition& d : ConstituentDefinitions) {
        if (d.name == std::string_view(name)) {
            return in.tide.constituents.pairs[static_cast<std::size_t>(d.index)].amplitude;
        }
    }
    return 0.0;
}

// A Julian day as "2026-03-14 21:47" (the tests' own civil calendar, support/civil_calendar.h:
// Julian before 15 October 1582, Gregorian from then on; to the nearest minute).
std::string dateTimeText(double time) {
    const double minutes = std::floor(time * 1440.0 + 720.5); // from a midnight epoch
    const long day = static_cast<long>(std::floor(minutes / 1440.0));
    const int minuteOfDay = static_cast<int>(minutes - static_cast<double>(day) * 1440.0);
    const testing::CivilDate date = testing::civilDateOfDayNumber(day);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", date.year, date.month, date.day,
                  minuteOfDay / 60, minuteOfDay % 60);
    return text;
}

PortResult surveyPort(const std::string& name, const DaySamplingInputs& in, const Options& o) {
    PortResult result;
    result.simplified = in.tide.method == PredictionMethod::Simplified;
    const ExtremesInputs inputs = searchInputsOf(in);
    const double first = testing::midnightOfDate(o.firstYear, 1, 1);
    const double end = testing::midnightOfDate(o.lastYear + 1, 1, 1);
    std::vector<TideEvent> listed;
    for (int year = o.firstYear; year <= o.lastYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const double from = testing::midnightOfDate(year, month, 1);
            const double to = month == 12 ? testing::midnightOfDate(year + 1, 1, 1)
                                          : testing::midnightOfDate(year, month + 1, 1);
            const Outcome<TideEventList> found = FindHighLowWaters(
                inputs,
                SearchDaysForPeriod(from, to - 1.0, in.tide.constituentZone, in.displayZone));
            if (!found) {
                std::fprintf(stderr, "%s %d-%d: the search failed (%d)\n", name.c_str(), year,
                             month, static_cast<int>(found.error()));
                continue;
            }
            for (const TideEvent& e : *found) {
                if (e.time >= from && e.time < to) {
                    listed.push_back(e);
                }
            }
        }
    }
    for (double day = first; day < end; day += 1.0) {
        const bool any = std::any_of(listed.begin(), listed.end(), [day](const TideEvent& e) {
            return e.time >= day && e.time < day + 1.0;
        });
        if (!any) {
            result.emptyDays.push_back(dateTimeText(day).substr(0, 10));
        }
    }
    const std::vector<Extreme> direct =
        directExtremes(inputs, first - 6.0, end + 6.0, result.modelError);
    const double form = (amplitudeOf(in, "K1") + amplitudeOf(in, "O1")) /
                        std::max(1e-9, amplitudeOf(in, "M2") + amplitudeOf(in, "S2"));
    const double range = 2.0 * (amplitudeOf(in, "M2") + amplitudeOf(in, "S2")) / 1000.0;
    const auto nearest = [](const auto& events, double time, bool isHigh) {
        const auto* best =
            static_cast<const std::remove_reference_t<decltype(events[0])>*>(nullptr);
        for (const auto& e : events) {
            if (e.isHigh == isHigh &&
                (best == nullptr || std::fabs(e.time - time) < std::fabs(best->time - time))) {
                best = &e;
            }
        }
        return best;
    };
    for (const TideEvent& e : listed) {
        // The direct extremes are in time order: look only at those near the event.
        const auto lower = std::lower_bound(direct.begin(), direct.end(), e.time - 0.5,
                                            [](const Extreme& x, double t) { return x.time < t; });
        const auto upper = std::lower_bound(lower, direct.end(), e.time + 0.5,
                                            [](const Extreme& x, double t) { return x.time < t; });
        const std::vector<Extreme> near(lower, upper);
        const Extreme* match = nearest(near, e.time, e.isHigh);
        if (match == nullptr || std::fabs(match->time - e.time) > kMatchWindow) {
            ++result.unmatchedListed;
            continue;
        }
        Departure d;
        d.port = name;
        d.isHigh = e.isHigh;
        d.listedTime = e.time;
        d.listedHeight = e.height;
        d.directTime = match->time;
        d.directHeight = match->height;
        d.curveDeparture =
            (curveHeightMm(inputs, e.time) - directHeightMm(inputs, e.time)) / 1000.0;
        d.form = form;
        d.range = range;
        result.events.push_back(d);
    }
    for (const Extreme& x : direct) {
        if (x.time < first || x.time >= end) {
            continue;
        }
        ++result.directCount;
        bool found = false;
        for (const TideEvent& e : listed) {
            if (e.isHigh == x.isHigh && std::fabs(e.time - x.time) <= kMatchWindow) {
                found = true;
                break;
            }
        }
        result.unmatchedDirect += found ? 0 : 1;
    }
    return result;
}

double quantile(std::vector<double> values, double q) {
    if (values.empty()) {
        return 0.0;
    }
    const auto at = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at),
                     values.end());
    return values[at];
}

void printDeparture(const Departure& d) {
    std::printf("  %-44s %s %s listed %7.3f m, direct %7.3f m at %s (%+.1f min): %+6.1f cm; "
                "curve at the listed instant %+6.1f cm; form %.2f, spring range %.1f m\n",
                d.port.c_str(), d.isHigh ? "H.W." : "L.W.", dateTimeText(d.listedTime).c_str(),
                d.listedHeight, d.directHeight, dateTimeText(d.directTime).c_str(),
                (d.listedTime - d.directTime) * 1440.0, (d.listedHeight - d.directHeight) * 100.0,
                d.curveDeparture * 100.0, d.form, d.range);
}

int run(const Options& o) {
    const QString folder = QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR) + "/Ports";
    const Outcome<PortListLoad> load = LoadPortList(folder);
    if (!load) {
        std::fprintf(stderr, "cannot read the shipped port list\n");
        return 1;
    }
    std::vector<const PortListEntry*> mains;
    int index = 0;
    for (const PortListEntry& entry : load->list.entries) {
        if (entry.kind == PortRecordKind::Main && index++ % o.stride == 0) {
            mains.push_back(&entry);
        }
    }
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::vector<Departure> events;
    std::vector<std::string> emptyDays;
    int ports = 0;
    int simplified = 0;
    int unmatchedListed = 0;
    int unmatchedDirect = 0;
    int directCount = 0;
    double modelError = 0.0;
    const auto work = [&] {
        for (std::size_t i = next++; i < mains.size(); i = next++) {
            const Outcome<LoadedPort> loaded = LoadActivePort(folder, *mains[i]);
            if (!loaded) {
                continue;
            }
            const DaySamplingInputs in = testing::shippedSamplingInputs(*mains[i], loaded->port);
            if (!in.tide.hasHarmonicData) {
                continue;
            }
            PortResult r = surveyPort(mains[i]->name, in, o);
            const std::lock_guard<std::mutex> lock(mutex);
            ++ports;
            simplified += r.simplified ? 1 : 0;
            events.insert(events.end(), r.events.begin(), r.events.end());
            for (const std::string& day : r.emptyDays) {
                emptyDays.push_back(mains[i]->name + ", " + day);
            }
            unmatchedListed += r.unmatchedListed;
            unmatchedDirect += r.unmatchedDirect;
            directCount += r.directCount;
            modelError = std::max(modelError, r.modelError);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < o.threads; ++t) {
        threads.emplace_back(work);
    }
    for (std::thread& t : threads) {
        t.join();
    }

    std::vector<double> heights;
    std::vector<double> minutes;
    for (const Departure& d : events) {
        heights.push_back(std::fabs(d.listedHeight - d.directHeight));
        minutes.push_back(std::fabs(d.listedTime - d.directTime) * 1440.0);
    }
    std::printf("%d main ports with harmonic data (%d of the simplified method), %d to %d\n", ports,
                simplified, o.firstYear, o.lastYear);
    std::printf("listed events matched: %zu; listed with no direct extreme of their kind within "
                "30 min: %d; direct extremes %d, with no listed event of their kind within 30 "
                "min: %d\n",
                events.size(), unmatchedListed, directCount, unmatchedDirect);
    std::printf("height departure: median %.1f mm, 99 %% %.1f mm, 99.9 %% %.1f mm, largest %.1f "
                "mm\n",
                quantile(heights, 0.5) * 1000.0, quantile(heights, 0.99) * 1000.0,
                quantile(heights, 0.999) * 1000.0, quantile(heights, 1.0) * 1000.0);
    for (const double cm : {1.0, 2.0, 5.0, 10.0, 15.0, 20.0, 25.0}) {
        std::printf("  events departing by more than %2.0f cm: %ld\n", cm,
                    static_cast<long>(std::count_if(heights.begin(), heights.end(),
                                                    [cm](double h) { return h > cm / 100.0; })));
    }
    std::printf("time departure: median %.2f min, 99 %% %.1f min, 99.9 %% %.1f min, largest %.1f "
                "min\n",
                quantile(minutes, 0.5), quantile(minutes, 0.99), quantile(minutes, 0.999),
                quantile(minutes, 1.0));
    std::printf("model check: largest difference of the frozen model from the sum %.4f mm\n",
                modelError);
    std::sort(events.begin(), events.end(), [](const Departure& a, const Departure& b) {
        return std::fabs(a.listedHeight - a.directHeight) >
               std::fabs(b.listedHeight - b.directHeight);
    });
    std::printf("largest height departures:\n");
    std::vector<std::string> seen;
    for (const Departure& d : events) {
        if (seen.size() == 25) {
            break;
        }
        if (std::find(seen.begin(), seen.end(), d.port) == seen.end()) {
            seen.push_back(d.port);
            printDeparture(d);
        }
    }
    std::sort(events.begin(), events.end(), [](const Departure& a, const Departure& b) {
        return std::fabs(a.listedTime - a.directTime) > std::fabs(b.listedTime - b.directTime);
    });
    std::printf("largest time departures:\n");
    for (std::size_t i = 0; i < events.size() && i < 10; ++i) {
        printDeparture(events[i]);
    }
    std::sort(emptyDays.begin(), emptyDays.end());
    std::printf("port-days with no listed event: %zu\n", emptyDays.size());
    for (const std::string& day : emptyDays) {
        std::printf("  %s\n", day.c_str());
    }
    return 0;
}

} // namespace
} // namespace zephrune

int main(int argc, char** argv) {
    zephrune::Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const int value = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--first-year") == 0) {
            options.firstYear = value;
        } else if (std::strcmp(argv[i], "--last-year") == 0) {
            options.lastYear = value;
        } else if (std::strcmp(argv[i], "--stride") == 0) {
            options.stride = std::max(1, value);
        } else if (std::strcmp(argv[i], "--threads") == 0) {
            options.threads = std::max(1, value);
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 1;
        }
    }
    return zephrune::run(options);
}
