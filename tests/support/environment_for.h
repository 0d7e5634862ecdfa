/*
 * Sets the given environment variables for as long as the object lives, then restores each one to
 * its earlier value, or unsets it again if it was not set before.
 */
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

namespace zephrune::testing {

// Sets the environment variables of `values` while it lives, then puts them back.
class EnvironmentFor {
public:
    explicit EnvironmentFor(std::vector<std::pair<const char*, QByteArray>> values) {
        for (auto& [name, value] : values) {
            // std::nullopt marks a variable that was not set, so the destructor removes it instead
            // of leaving it set to an empty value.
            m_before.emplace_back(name, qEnvironmentVariableIsSet(name)
                                            ? std::optional<QByteArray>(qgetenv(name))
                                            : std::nullopt);
            qputenv(name, value);
        }
    }
    ~EnvironmentFor() {
        for (const auto& [name, value] : m_before) {
            if (value) {
                qputenv(name, *value);
            } else {
                qunsetenv(name);
            }
        }
    }
    // Copies are refused so that the saved values are restored by one object only.
    EnvironmentFor(const EnvironmentFor&) = delete;
    EnvironmentFor& operator=(const EnvironmentFor&) = delete;

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_before;
};

} // namespace zephrune::testing
