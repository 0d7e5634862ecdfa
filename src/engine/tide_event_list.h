#pragma once

#include <array>
#include <cassert>
#include <cstdint>

// The list of high and low waters of a search (the period list behind the calculators and tide
// tables, and the daily list behind the daily graph), with the corrections of a subordinate port.
namespace zephrune {

// Stored coefficient meaning "no coefficient" (a diurnal tide, a port without M2 and S2, a port
// without harmonic data, or an event whose coefficient could not be derived).
constexpr std::int16_t kNoCoefficient = -1000;

// One high or low water.
struct TideEvent {
    bool isHigh = false; // true high water, false low water
    double time = 0.0;   // Julian day in the display zone, at the reference port
    double height = 0.0; // display unit (m, ft or fathoms), a single-precision result
    std::int16_t coefficient = kNoCoefficient; // tide coefficient, kNoCoefficient for none
    double correctedTime = 0.0;   // after the subordinate-port corrections (display zone)
    float correctedHeight = 0.0f; // after the subordinate-port corrections (display unit)

    friend bool operator==(const TideEvent&, const TideEvent&) = default;
};

// Up to kCapacity events in time order, stored in place (no allocation): a search gives them in
// the order of their times, the subordinate-port corrections (secondary_port.h) in the order of
// their corrected times. Indexes are 0-based: event i is the (i + 1)th of the list. Filling and
// ordering it is the searches' and the corrections' business; callers read it.
class TideEventList {
public:
    static constexpr int kCapacity = 1500;

    int count() const { return m_count; }
    bool empty() const { return m_count == 0; }
    bool full() const { return m_count == kCapacity; }

    const TideEvent& operator[](int i) const {
        assert(i >= 0 && i < m_count);
        return m_events[static_cast<std::size_t>(i)];
    }
    TideEvent& operator[](int i) {
        assert(i >= 0 && i < m_count);
        return m_events[static_cast<std::size_t>(i)];
    }
    const TideEvent* begin() const { return m_events.data(); }
    const TideEvent* end() const { return m_events.data() + m_count; }
    TideEvent* begin() { return m_events.data(); }
    TideEvent* end() { return m_events.data() + m_count; }

    // Empties the list and resets every slot, so nothing of an earlier search survives.
    void clear() {
        m_events.fill(TideEvent{});
        m_count = 0;
    }

    // Inserts `event` at `index` (0..count), moving the later events up one slot with all their
    // fields. Returns false, leaving the list unchanged, when the list is full.
    bool insert(int index, const TideEvent& event) {
        assert(index >= 0 && index <= m_count);
        if (full()) {
            return false;
        }
        for (int i = m_count; i > index; --i) {
            m_events[static_cast<std::size_t>(i)] = m_events[static_cast<std::size_t>(i - 1)];
        }
        m_events[static_cast<std::size_t>(index)] = event;
        ++m_count;
        return true;
    }

    // Removes events index .. index + n - 1 (all within 0..count - 1), moving the later events
    // down with all their fields; the freed slots are reset.
    void erase(int index, int n) {
        assert(index >= 0 && n >= 0 && index + n <= m_count);
        for (int i = index; i + n < m_count; ++i) {
            m_events[static_cast<std::size_t>(i)] = m_events[static_cast<std::size_t>(i + n)];
        }
        for (int i = m_count - n; i < m_count; ++i) {
            m_events[static_cast<std::size_t>(i)] = TideEvent{};
        }
        m_count -= n;
    }

private:
    std::array<TideEvent, kCapacity> m_events{};
    int m_count = 0;
};

} // namespace zephrune
