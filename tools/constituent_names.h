#pragma once

#include <map>
#include <optional>
#include <string>

// Finding a source's constituent among the 116 of the program's constituent order.
namespace zephrune::tools {

// The speed of a constituent of the program's table, degrees per mean solar hour, from its
// multipliers: 15 k + s ds + h dh + p dp + p1 dp1 with the rates of the mean longitudes
// (ds = 0.5490165, dh = 0.0410686, dp = 0.0046418, dp1 = 0.0000020 degrees per hour).
double constituentSpeed(int index);

// The position (0..115) of a constituent named `name` by a source, or nothing. Names are compared
// without regard to case; these spellings of other tide packages are taken as well: SGM and SIG1
// (Sigma1), THE1 (Theta1), LDA2 and LAM2 (Lambda2), RHO (Rho1), 3MS2 (3M2S2).
std::optional<int> constituentIndex(const std::string& name);

// Counts constituents that were left out, by name.
class DroppedConstituents {
public:
    void add(const std::string& name) { ++m_counts[name]; }
    int total() const;
    const std::map<std::string, int>& byName() const { return m_counts; }

private:
    std::map<std::string, int> m_counts;
};

} // namespace zephrune::tools
