#pragma once

#include <deque>
#include <optional>
#include <utility>

class QWidget;

// The echo sounder as the anchoring calculator sees it: one reading on demand.
namespace zephrune {

// One depth reading, taken when asked: the depth below the transducer in metres, or nothing when
// the instrument gave no reading (not connected, timed out, no depth sentence). The reading may
// show a modal window owned by `owner` while it waits for the instrument.
class DepthSource {
public:
    virtual ~DepthSource() = default;
    virtual std::optional<float> readDepth(QWidget* owner) = 0;
    // The transducer offset (metres: + to the water line, - to the keel) that the instrument sent
    // with its last reading, when it sent one (NMEA DPT); nothing otherwise.
    virtual std::optional<float> lastDptOffset() const { return std::nullopt; }
};

// No sounder connected: every reading fails.
class NoDepthSource : public DepthSource {
public:
    std::optional<float> readDepth(QWidget*) override { return std::nullopt; }
};

// Test double: gives the queued readings (with their DPT offsets) in order, then fails; counts
// the requests.
class ScriptedDepthSource : public DepthSource {
public:
    void queue(std::optional<float> reading, std::optional<float> offset = std::nullopt) {
        m_readings.push_back({reading, offset});
    }
    int requests() const { return m_requests; }

    std::optional<float> readDepth(QWidget*) override {
        ++m_requests;
        m_offset.reset();
        if (m_readings.empty()) {
            return std::nullopt;
        }
        const auto [reading, offset] = m_readings.front();
        m_readings.pop_front();
        m_offset = offset;
        return reading;
    }
    std::optional<float> lastDptOffset() const override { return m_offset; }

private:
    std::deque<std::pair<std::optional<float>, std::optional<float>>> m_readings;
    std::optional<float> m_offset;
    int m_requests = 0;
};

} // namespace zephrune
