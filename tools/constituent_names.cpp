/*
 * Finds a source's tide constituent in the program's constituent table, gives each constituent's
 * speed, and gives the phase correction for the names whose argument convention differs. Every
 * lookup trims the name and upper-cases it first, so the name index and the shift table are keyed
 * by upper-case spellings. The name index is built once, on first use, from
 * ConstituentDefinitions, and the alias spellings are then given the index of the table name they
 * stand for.
 */
#include "constituent_names.h"

#include <cassert>

#include <QString>

#include "engine/constituents.h"

namespace zephrune::tools {

namespace {

QString key(const std::string& name) {
    return QString::fromStdString(name).trimmed().toUpper();
}

const std::map<QString, int>& indexByName() {
    // Built on the first call only. Because emplace never overwrites, an alias that is also a
    // table name would keep the table's own index.
    static const std::map<QString, int> table = [] {
        std::map<QString, int> names;
        for (const ConstituentDefinition& row : ConstituentDefinitions) {
            names.emplace(key(std::string(row.name)), row.index);
        }
        const std::map<QString, QString> aliases = {
            {"SGM", "SIGMA1"},   {"SIG1", "SIGMA1"},  {"THE1", "THETA1"},
            {"LDA2", "LAMBDA2"}, {"LAM2", "LAMBDA2"}, {"RHO", "RHO1"},
            {"3MS2", "3M2S2"},   {"KJ2-IHO", "KJ2"},  {"OQ2-HORN", "OQ2"},
        };
        for (const auto& [alias, name] : aliases) {
            // Checked only in builds with assertions; without them, at() still throws if an alias
            // points at a name that is not in the table.
            assert(names.count(name) == 1);
            names.emplace(alias, names.at(name));
        }
        return names;
    }();
    return table;
}

} // namespace

double constituentSpeed(int index) {
    const ConstituentDefinition& row = ConstituentDefinitions.at(static_cast<std::size_t>(index));
    // For example, a row with species 2, moon multiplier -2 and sun multiplier 2 gives 30 -
    // 1.098033 + 0.0821372 = 28.9841042 degrees per hour.
    return 15.0 * row.species + 0.5490165 * row.moonMultiplier + 0.0410686 * row.sunMultiplier +
           0.0046418 * row.perigeeMultiplier + 0.0000020 * row.solarPerigeeMultiplier;
}

std::optional<int> constituentIndex(const std::string& name) {
    const auto& table = indexByName();
    // The key is trimmed and upper-cased, so " m2 " and "M2" find the same entry.
    const auto found = table.find(key(name));
    if (found == table.end()) {
        return std::nullopt;
    }
    return found->second;
}

double conventionShiftDegrees(const std::string& name) {
    static const std::map<QString, double> shifts = {
        {"S1", 90.0}, {"S3", 180.0}, {"OP2", 180.0}, {"KJ2-IHO", 180.0}, {"OQ2-HORN", 180.0},
    };
    // Names absent from this table, including unknown ones, get no shift.
    const auto found = shifts.find(key(name));
    return found == shifts.end() ? 0.0 : found->second;
}

int DroppedConstituents::total() const {
    int sum = 0;
    for (const auto& [name, count] : m_counts) {
        sum += count;
    }
    return sum;
}

} // namespace zephrune::tools
