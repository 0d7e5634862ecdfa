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
// (Sigma1), THE1 (Theta1), LDA2 and LAM2 (Lambda2), RHO (Rho1), 3MS2 (3M2S2), KJ2-IHO (KJ2),
// OQ2-HORN (OQ2).
std::optional<int> constituentIndex(const std::string& name);

// Degrees to add to a source's Greenwich phase lag of the constituent it names `name` so that
// the program's argument gives the same tide: the program's equilibrium argument V0 + u minus the
// source's. Both sources write S1 as T (180 degrees at 0 h), S3 as 3T (180), OP2 as O1 + P1
// (180), KJ2-IHO as K1 + J1 (180) and OQ2-HORN as O1 + Q1 (180); the program's arguments of S1,
// S3, OP2 (M2 + S2 - K2), KJ2 and OQ2 (M2 + N2 - K2) are 270, 0, 0, 0 and 0 at 0 h. Every other
// constituent: 0. (Compared with the equilibrium arguments of the tcd file for 2018 to 2034.)
double conventionShiftDegrees(const std::string& name);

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
