#pragma once

#include <deque>
#include <optional>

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
};

// No sounder connected: every reading fails.
class NoDepthSource : public DepthSource {
public:
    std::optional<float> readDepth(QWidget*) override { return std::nullopt; }
};

// Test double: gives the queued readings in order, then fails; counts the requests.
class ScriptedDepthSource : public DepthSource {
public:
    void queue(std::optional<float> reading) { m_readings.push_back(reading); }
    int requests() const { return m_requests; }

    std::optional<float> readDepth(QWidget*) override {
        ++m_requests;
        if (m_readings.empty()) {
            return std::nullopt;
        }
        const std::optional<float> reading = m_readings.front();
        m_readings.pop_front();
        return reading;
    }

private:
    std::deque<std::optional<float>> m_readings;
    int m_requests = 0;
};

} // namespace zephrune
