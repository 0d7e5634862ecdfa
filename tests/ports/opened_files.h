#pragma once

// The files this process opens for reading, watched: every open of a file for reading only (the
// C library's open64, which Qt's files call, and its open, which the program's own reads call)
// passes its path to the watcher while one is set, then opens the file as the C library does.

#include <functional>
#include <string>

namespace zephrune::testing {

// Sets the watcher (an empty one stops the watch); it runs in the opening thread.
void watchOpenedForReading(std::function<void(const std::string& path)> watcher);

// The watch, for the life of the object.
class OpenedForReading {
public:
    explicit OpenedForReading(std::function<void(const std::string& path)> watcher) {
        watchOpenedForReading(std::move(watcher));
    }
    ~OpenedForReading() { watchOpenedForReading({}); }
    OpenedForReading(const OpenedForReading&) = delete;
    OpenedForReading& operator=(const OpenedForReading&) = delete;
};

} // namespace zephrune::testing
