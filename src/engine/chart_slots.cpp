/*
 * Builds the time line of a tidal-stream atlas and moves through it in pages. SelectAtlasCharts
 * picks the catalogue records whose offsets make up the chart list. BuildChartSlots places those
 * offsets around each high water, within the half-window from StreamHalfWindowHours.
 * FindStartPage, PageLiesInPeriod, PageWithinCalendar and FindSameSlot then choose six-slot pages
 * on the resulting list. SlotCaptionTime supplies the rounded minute that both the calendar checks
 * and SlotCaption use.
 */
#include "engine/chart_slots.h"

#include "engine/calendar.h"
#include "engine/texts.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace zephrune {

std::vector<int> SelectAtlasCharts(std::span<const float> recordOffsets) {
    std::vector<int> taken;
    for (int step = 0; step < kChartOffsetCount; ++step) {
        // Half-hour steps are exact in float: step 0 gives -13.0, step 26 gives 0.0 and step 52
        // gives 13.0, so the == test matches only a record stored exactly on the grid.
        const float offset = kLowestChartOffset + 0.5f * static_cast<float>(step);
        for (std::size_t record = 0; record < recordOffsets.size(); ++record) {
            if (recordOffsets[record] == offset) {
                taken.push_back(static_cast<int>(record));
                // Breaking keeps only the first record with this offset. The outer loop makes the
                // result ascending by offset, not by record number.
                break;
            }
        }
    }
    return taken;
}

double StreamHalfWindowHours(const TenConstituentTable& table) {
    const float diurnal = table.amplitudes[1] + table.amplitudes[2];
    int multiplier = 1;
    // A positive sum over a zero denominator gives +infinity, which is >= 3 and so 12 hours. For
    // example, 300 over 100 gives 3.0 and 12 hours, while 299 over 100 gives 6 hours.
    if (diurnal != 0.0f) {
        const float formFactor = diurnal / (table.amplitudes[4] + table.amplitudes[6]);
        multiplier = formFactor >= 3.0f ? 2 : 1;
    }
    return 6.0 * multiplier;
}

Outcome<std::vector<ChartSlot>> BuildChartSlots(const TideEventList& events,
                                                std::span<const float> chartOffsets,
                                                const TenConstituentTable& table) {
    const double window = StreamHalfWindowHours(table);
    // Indices of the first and last low water. They stay -1 when there is none, so no slot is
    // built and the result is FileDamaged.
    int first = -1;
    int last = -1;
    for (int i = 0; i < events.count(); ++i) {
        if (!events[i].isHigh) {
            if (first < 0) {
                first = i;
            }
            last = i;
        }
    }
    std::vector<ChartSlot> slots;
    // Times are in days, so 24 x the difference is in hours and 0.05 h is three minutes. Only the
    // last slot kept is compared: a candidate two minutes after it is dropped.
    const auto offer = [&slots](double time, int chart, std::int16_t coefficient) {
        if (!slots.empty() &&
            24.0 * std::fabs(time - slots.back().time) < kMinimumSlotSpacingHours) {
            return;
        }
        slots.push_back({time, chart, static_cast<float>(coefficient)});
    };
    // Each high water keeps its own charts and coefficient: in a subordinate port's list, ordered
    // by corrected time, a high and a low water may have changed places, so the kinds need not
    // alternate and the event after a low water is not always a high water.
    for (int j = first + 1; first >= 0 && j < last; ++j) {
        // Only events strictly between the first and last low water are looked at.
        const TideEvent& event = events[j];
        if (!event.isHigh) {
            continue;
        }
        for (std::size_t c = 0; c < chartOffsets.size(); ++c) {
            const double offset = chartOffsets[c];
            // chartOffsets is ascending, so offsets below -W are skipped and the first above W
            // ends the loop. With W = 6, offset -6.5 is skipped, +6 is kept and +6.5 stops the
            // loop.
            if (offset < -window) {
                continue;
            }
            if (offset > window) {
                break;
            }
            // The offset in hours / 24 gives days; the chart index is the position in
            // chartOffsets.
            offer(event.correctedTime + offset / 24.0, static_cast<int>(c), event.coefficient);
        }
    }
    if (static_cast<int>(slots.size()) < kMinimumChartSlots) {
        // The message carries the number of slots built.
        return Outcome<std::vector<ChartSlot>>::failure(ErrorCode::FileDamaged,
                                                        std::to_string(slots.size()));
    }
    return slots;
}

std::optional<int> FindStartPage(std::span<const ChartSlot> slots, double displayStartDate) {
    const int count = static_cast<int>(slots.size());
    // Starting at count - 7 keeps i + 1 in range. With fewer than 13 slots the loop does not run
    // at all.
    for (int i = count - 7; i >= 6; --i) {
        const auto at = static_cast<std::size_t>(i);
        if (slots[at].time <= displayStartDate && displayStartDate < slots[at + 1].time) {
            return i;
        }
    }
    return std::nullopt;
}

bool PageLiesInPeriod(int first, int count) {
    return first >= kSlotsPerPage && first <= count - (kSlotsPerPage + 1);
}

bool PageKeepsWithinCalendar(std::span<const ChartSlot> slots, int first, int step) {
    assert(first >= 0 && first + kSlotsPerPage <= static_cast<int>(slots.size()));
    const auto page = slots.subspan(static_cast<std::size_t>(first), kSlotsPerPage);
    return std::all_of(page.begin(), page.end(), [step](const ChartSlot& slot) {
        const double shown = SlotCaptionTime(slot.time);
        // Only the side the step goes to: a slot past the other end does not hold the step back.
        return IsWithinCalendar(shown) ||
               (step > 0 ? shown < kCalendarStartJulianDay : shown >= kCalendarEndJulianDay);
    });
}

int PageWithinCalendar(std::span<const ChartSlot> slots, int first) {
    const int last = static_cast<int>(slots.size()) - kSlotsPerPage;
    assert(last >= 0);
    // The clamp keeps a whole page inside slots. The first loop then moves earlier while the page
    // passes the end limit, and the second moves later while it passes the start limit.
    int page = std::clamp(first, 0, last);
    while (page > 0 && !PageKeepsWithinCalendar(slots, page, 1)) {
        --page;
    }
    while (page < last && !PageKeepsWithinCalendar(slots, page, -1)) {
        ++page;
    }
    return page;
}

std::optional<int> FindSameSlot(std::span<const ChartSlot> slots, const ChartSlot& slot) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].chart == slot.chart &&
            std::abs(slots[i].time - slot.time) * 24.0 < kMinimumSlotSpacingHours / 2.0) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

double SlotCaptionTime(double slotTime) {
    const std::optional<ShownMinute> shown = ShownMinuteOf(slotTime);
    return shown ? shown->instant() : slotTime;
}

std::string SlotCaption(const ChartSlot& slot, float displayZone, Language language) {
    const double rounded = SlotCaptionTime(slot.time);
    std::string caption = FormatDateTimeText(rounded, displayZone, language).dateText;
    caption += ' ';
    caption += FormatTimeText(rounded, language);
    // Both -1000 and 0 leave the coefficient out. Coefficients come from whole 16-bit values, so
    // lround only converts the value.
    if (slot.coefficient > 0.0f) {
        caption += "; Coef : ";
        caption += std::to_string(static_cast<long>(std::lround(slot.coefficient)));
    }
    return caption;
}

} // namespace zephrune
