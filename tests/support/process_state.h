#pragma once

// What a test may change in its process that outlives it: the tests of a program run one after
// the other in one process, in an order that changes (--gtest_shuffle), and a test that leaves the
// environment, the current folder, a signal's handling or a limit changed makes the tests after
// it pass or fail by the order they run in. The mains of the test programs install this listener
// (`installProcessStateCheck`): at the start of each test it notes each part of that state, and at
// its end (its fixture, and every window it made, already gone) it fails the test for each part
// that it left changed, naming it. It sets back each part that can be set back from here, so that
// the tests after it start as the first one did; a part held by what the test left alive (a file
// descriptor, a thread, a nested loop's scope: support/application_state.h) is named only, its
// failure saying so, since only its holder can end it. A test that changes a part on purpose sets
// it back itself, through a guard of the support (support/process_look.h,
// support/file_size_limit.h, support/system_requests.h...).
//
// This header knows the process's own state only (no Qt): the parts of Qt's application are added
// by support/application_state.h.
#include <gtest/gtest.h>

#include <dirent.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace zephrune::testing {

// One part of the process's state: how it is read, how it is set back.
class KeptPart {
public:
    virtual ~KeptPart() = default;
    // What the part is, as a failure names it ("the environment").
    virtual std::string name() const = 0;
    // Notes the part as it is now.
    virtual void note() = 0;
    // What changed since the note, in a few words; empty when nothing did.
    virtual std::string change() const = 0;
    // Sets the part back as noted.
    virtual void setBack() = 0;
    // Whether setBack can: false for a part held by what the test left alive, which is named only.
    virtual bool canSetBack() const { return true; }
};

// A part read as a value that compares with ==: `read` gives it, `write` sets it back, `tell`
// words a value in a failure (none: only that it changed).
template <typename Value> class KeptValue : public KeptPart {
public:
    KeptValue(std::string name, std::function<Value()> read,
              std::function<void(const Value&)> write,
              std::function<std::string(const Value&)> tell = {})
        : m_name(std::move(name)), m_read(std::move(read)), m_write(std::move(write)),
          m_tell(std::move(tell)) {}

    std::string name() const override { return m_name; }
    void note() override { m_noted = m_read(); }
    std::string change() const override {
        const Value now = m_read();
        if (now == m_noted) {
            return {};
        }
        return m_tell ? m_tell(m_noted) + " became " + m_tell(now) : std::string("changed");
    }
    void setBack() override { m_write(m_noted); }

private:
    std::string m_name;
    std::function<Value()> m_read;
    std::function<void(const Value&)> m_write;
    std::function<std::string(const Value&)> m_tell;
    Value m_noted{};
};

template <typename Value>
std::unique_ptr<KeptPart> keptValue(std::string name, std::function<Value()> read,
                                    std::function<void(const Value&)> write,
                                    std::function<std::string(const Value&)> tell = {}) {
    return std::make_unique<KeptValue<Value>>(std::move(name), std::move(read), std::move(write),
                                              std::move(tell));
}

namespace process_state {

// The environment as "NAME=value" entries, sorted.
inline std::vector<std::string> environment() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        entries.emplace_back(*entry);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

inline std::string entryName(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

inline void setEnvironment(const std::vector<std::string>& entries) {
    for (const std::string& entry : environment()) {
        ::unsetenv(entryName(entry).c_str());
    }
    for (const std::string& entry : entries) {
        const std::string name = entryName(entry);
        ::setenv(name.c_str(), entry.c_str() + std::min(entry.size(), name.size() + 1), 1);
    }
}

// The entries of `from` that `to` does not hold, named ("HOME=/x" as "HOME").
inline std::string entriesGone(const std::vector<std::string>& from,
                               const std::vector<std::string>& to) {
    std::string names;
    for (const std::string& entry : from) {
        if (!std::binary_search(to.begin(), to.end(), entry)) {
            names += (names.empty() ? "" : " ") + entryName(entry);
        }
    }
    return names;
}

inline std::string currentFolder() {
    char path[PATH_MAX + 1] = {};
    return ::getcwd(path, sizeof path) != nullptr ? std::string(path) : std::string();
}

// How each signal is handled, a signal a line: its name, its handler (or SIG_DFL, SIG_IGN) and
// flags ("TERM:0x55d2c1f0:10000000").
inline std::string signalHandling() {
    std::string handling;
    for (int number = 1; number < SIGRTMIN; ++number) {
        struct sigaction action {};
        if (number == SIGKILL || number == SIGSTOP || ::sigaction(number, nullptr, &action) != 0) {
            continue;
        }
        const void* handler = (action.sa_flags & SA_SIGINFO) != 0
                                  ? reinterpret_cast<const void*>(action.sa_sigaction)
                                  : reinterpret_cast<const void*>(action.sa_handler);
        // The C library marks each handling it sets with SA_RESTORER, which changes nothing.
        constexpr unsigned kRestorer = 0x04000000;
        char line[96];
        std::snprintf(line, sizeof line, "%s:%p:%x\n", ::sigabbrev_np(number), handler,
                      static_cast<unsigned>(action.sa_flags) & ~kRestorer);
        handling += line;
    }
    return handling;
}

// The signals whose handling differs between two readings of `signalHandling`.
inline std::string signalsChanged(const std::string& from, const std::string& to) {
    std::string names;
    std::size_t a = 0;
    std::size_t b = 0;
    while (a < from.size() && b < to.size()) {
        const std::size_t endA = from.find('\n', a);
        const std::size_t endB = to.find('\n', b);
        const std::string lineA = from.substr(a, endA - a);
        if (const std::string lineB = to.substr(b, endB - b); lineA != lineB) {
            names += (names.empty() ? "SIG" : ", SIG") + lineA + " became " +
                     lineB.substr(lineB.find(':') + 1);
        }
        a = endA + 1;
        b = endB + 1;
    }
    return names;
}

inline void setSignalHandling(const std::vector<std::pair<int, struct sigaction>>& actions) {
    for (const auto& [number, action] : actions) {
        ::sigaction(number, &action, nullptr);
    }
}

inline std::vector<std::pair<int, struct sigaction>> signalActions() {
    std::vector<std::pair<int, struct sigaction>> actions;
    for (int number = 1; number < SIGRTMIN; ++number) {
        struct sigaction action {};
        if (number != SIGKILL && number != SIGSTOP && ::sigaction(number, nullptr, &action) == 0) {
            actions.emplace_back(number, action);
        }
    }
    return actions;
}

// The limits of the process's resources (soft and hard), a resource after the other.
inline std::vector<rlim_t> resourceLimits() {
    std::vector<rlim_t> limits;
    for (int resource = 0; resource < RLIM_NLIMITS; ++resource) {
        rlimit limit{};
        ::getrlimit(resource, &limit);
        limits.push_back(limit.rlim_cur);
        limits.push_back(limit.rlim_max);
    }
    return limits;
}

inline void setResourceLimits(const std::vector<rlim_t>& limits) {
    for (int resource = 0; resource < RLIM_NLIMITS; ++resource) {
        const rlimit limit{limits[2 * static_cast<std::size_t>(resource)],
                           limits[2 * static_cast<std::size_t>(resource) + 1]};
        ::setrlimit(resource, &limit);
    }
}

// The file mode creation mask, read without setting it (umask() sets it, for every thread).
inline std::string creationMask() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return {};
    }
    char line[256];
    std::string mask;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "Umask:", 6) == 0) {
            mask = line + 6;
            mask.erase(0, mask.find_first_not_of(" \t"));
            mask.erase(mask.find_last_not_of(" \t\n") + 1);
            break;
        }
    }
    std::fclose(status);
    return mask;
}

// The signals the calling thread blocks, as a line of their numbers ("10 12"): a signal a test
// leaves blocked in the main thread never reaches the handlers of the tests after it.
inline std::string blockedSignals() {
    sigset_t set;
    sigemptyset(&set);
    ::pthread_sigmask(SIG_BLOCK, nullptr, &set);
    std::string numbers;
    for (int number = 1; number < NSIG; ++number) {
        if (sigismember(&set, number) == 1) {
            numbers += (numbers.empty() ? "" : " ") + std::to_string(number);
        }
    }
    return numbers;
}

inline void setBlockedSignals(const std::string& numbers) {
    sigset_t set;
    sigemptyset(&set);
    for (std::size_t at = 0; at < numbers.size();) {
        char* end = nullptr;
        sigaddset(&set, static_cast<int>(std::strtol(numbers.c_str() + at, &end, 10)));
        at = static_cast<std::size_t>(end - numbers.c_str()) + 1;
    }
    ::pthread_sigmask(SIG_SETMASK, &set, nullptr);
}

// The entries of a folder of /proc (the process's file descriptors, its threads), each by its
// number with what `describe` says of it: "<identity>\n<what it is named>" (a descriptor's file
// by its device and inode, then its path or "pipe:[123]"; a thread by its number alone, then its
// name). `descriptors`: the folder lists descriptors, among them the one that reads it, left out.
inline std::map<long, std::string> procEntries(const char* folder, bool descriptors,
                                               const std::function<std::string(long)>& describe) {
    std::map<long, std::string> entries;
    DIR* dir = ::opendir(folder);
    if (dir == nullptr) {
        return entries;
    }
    const int own = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        const long number = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && (!descriptors || number != own)) {
            entries.emplace(number, std::string());
        }
    }
    ::closedir(dir);
    for (auto& [number, what] : entries) {
        what = describe(number);
    }
    return entries;
}

// The process's open file descriptors, each with what it leads to.
inline std::map<long, std::string> openDescriptors() {
    return procEntries("/proc/self/fd", true, [](long fd) {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/fd/%ld", fd);
        // The file, not its path: a file renamed or deleted while open is the same file.
        struct stat file {};
        std::string what;
        if (::stat(path, &file) == 0) {
            what = std::to_string(file.st_dev) + ":" + std::to_string(file.st_ino);
        }
        char target[PATH_MAX + 1] = {};
        const ssize_t length = ::readlink(path, target, PATH_MAX);
        return what + "\n" +
               (length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "");
    });
}

// The process's threads, each with its name.
inline std::map<long, std::string> threads() {
    return procEntries("/proc/self/task", false, [](long id) {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/task/%ld/comm", id);
        std::string name;
        if (std::FILE* comm = std::fopen(path, "r")) {
            char line[64] = {};
            if (std::fgets(line, sizeof line, comm) != nullptr) {
                name = line;
                name.erase(name.find_last_not_of('\n') + 1);
            }
            std::fclose(comm);
        }
        // Named as it is now, known by its number alone: a thread may rename itself.
        return "\n" + name;
    });
}

// The entries of `now` that `noted` does not hold, each as "<number> (<its name>)"; a number whose
// entry is another (a descriptor closed and opened again on another file) counts as new.
inline std::string entriesAdded(const std::map<long, std::string>& noted,
                                const std::map<long, std::string>& now) {
    const auto identity = [](const std::string& entry) {
        return entry.substr(0, entry.find('\n'));
    };
    std::string added;
    for (const auto& [number, what] : now) {
        const auto was = noted.find(number);
        if (was == noted.end() || identity(was->second) != identity(what)) {
            added += (added.empty() ? "" : ", ") + std::to_string(number) + " (" +
                     what.substr(what.find('\n') + 1) + ")";
        }
    }
    return added;
}

// A part of entries of /proc a test may add and only their holder can end, named only: those
// left beyond the noted ones (one a test ends, or closes, before its end is no change). A thread
// joined may still be listed for a moment after its join returns (a QThread's wait returns before
// its thread is gone), so entries added are read again, up to a second, until they have gone.
class KeptEntries : public KeptPart {
public:
    // `left`: how the entries left are told ("left open").
    KeptEntries(std::string name, std::string left,
                std::function<std::map<long, std::string>()> read,
                std::function<void()> settle = {})
        : m_name(std::move(name)), m_left(std::move(left)), m_read(std::move(read)),
          m_settle(std::move(settle)) {}
    std::string name() const override { return m_name; }
    void note() override { m_noted = m_read(); }
    std::string change() const override {
        if (m_settle) {
            m_settle();
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        std::string added = entriesAdded(m_noted, m_read());
        while (!added.empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            added = entriesAdded(m_noted, m_read());
        }
        return added.empty() ? std::string() : m_left + ": " + added;
    }
    void setBack() override {}
    bool canSetBack() const override { return false; }

private:
    std::string m_name;
    std::string m_left;
    std::function<std::map<long, std::string>()> m_read;
    std::function<void()> m_settle;
    std::map<long, std::string> m_noted;
};

} // namespace process_state

// The handling of every signal as it was when the object was made, put back when it goes: for a
// test whose code reaches a library that changes it (the system's printing library ignores
// SIGPIPE from its first use on).
class SignalHandlingKept {
public:
    SignalHandlingKept() : m_actions(process_state::signalActions()) {}
    ~SignalHandlingKept() { process_state::setSignalHandling(m_actions); }
    SignalHandlingKept(const SignalHandlingKept&) = delete;
    SignalHandlingKept& operator=(const SignalHandlingKept&) = delete;

private:
    std::vector<std::pair<int, struct sigaction>> m_actions;
};

// The parts every test process has: the environment, the current folder, the C library's locale,
// the handling of each signal and the signals the main thread blocks, the resource limits, the
// file mode creation mask, and (named only) the file descriptors and the threads a test leaves.
// `settleThreads`, when given, ends first the threads that a library keeps idle for its next use
// (Qt's thread pool), which are no test's, with the descriptors they hold.
inline std::vector<std::unique_ptr<KeptPart>>
processParts(std::function<void()> settleThreads = {}) {
    namespace ps = process_state;
    std::vector<std::unique_ptr<KeptPart>> parts;
    struct Environment : KeptPart {
        std::vector<std::string> noted;
        std::string name() const override { return "the environment"; }
        void note() override { noted = ps::environment(); }
        std::string change() const override {
            const std::vector<std::string> now = ps::environment();
            if (now == noted) {
                return {};
            }
            return "set or changed: [" + ps::entriesGone(now, noted) + "], unset or changed: [" +
                   ps::entriesGone(noted, now) + "]";
        }
        void setBack() override { ps::setEnvironment(noted); }
    };
    parts.push_back(std::make_unique<Environment>());
    parts.push_back(keptValue<std::string>(
        "the current folder", ps::currentFolder,
        [](const std::string& path) { (void)!::chdir(path.c_str()); },
        [](const std::string& path) { return "\"" + path + "\""; }));
    parts.push_back(keptValue<std::string>(
        "the C library's locale", [] { return std::string(std::setlocale(LC_ALL, nullptr)); },
        [](const std::string& locale) { std::setlocale(LC_ALL, locale.c_str()); },
        [](const std::string& locale) { return "\"" + locale + "\""; }));
    struct Signals : KeptPart {
        std::string noted;
        std::vector<std::pair<int, struct sigaction>> actions;
        std::string name() const override { return "the handling of signals"; }
        void note() override {
            noted = ps::signalHandling();
            actions = ps::signalActions();
        }
        std::string change() const override {
            const std::string now = ps::signalHandling();
            return now == noted ? std::string() : ps::signalsChanged(noted, now);
        }
        void setBack() override { ps::setSignalHandling(actions); }
    };
    parts.push_back(std::make_unique<Signals>());
    parts.push_back(keptValue<std::vector<rlim_t>>("the resource limits", ps::resourceLimits,
                                                   ps::setResourceLimits));
    parts.push_back(keptValue<std::string>(
        "the file mode creation mask", ps::creationMask,
        [](const std::string& mask) {
            if (!mask.empty()) {
                ::umask(static_cast<mode_t>(std::strtoul(mask.c_str(), nullptr, 8)));
            }
        },
        [](const std::string& mask) { return mask; }));
    parts.push_back(keptValue<std::string>(
        "the signals the main thread blocks", ps::blockedSignals, ps::setBlockedSignals,
        [](const std::string& numbers) { return "[" + numbers + "]"; }));
    parts.push_back(std::make_unique<ps::KeptEntries>("the file descriptors", "left open",
                                                      ps::openDescriptors, settleThreads));
    parts.push_back(std::make_unique<ps::KeptEntries>("the threads", "left running", ps::threads,
                                                      std::move(settleThreads)));
    return parts;
}

// Notes `parts` as each test starts and fails it for each one it leaves changed, then sets back
// each that can be.
class ProcessStateCheck : public ::testing::EmptyTestEventListener {
public:
    explicit ProcessStateCheck(std::vector<std::unique_ptr<KeptPart>> parts)
        : m_parts(std::move(parts)) {}

    void OnTestStart(const ::testing::TestInfo&) override {
        for (const std::unique_ptr<KeptPart>& part : m_parts) {
            part->note();
        }
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        for (const std::unique_ptr<KeptPart>& part : m_parts) {
            if (const std::string change = part->change(); !change.empty()) {
                ADD_FAILURE() << "the test leaves " << part->name() << " changed for the tests "
                              << "after it: " << change
                              << (part->canSetBack() ? "" : " (named only: what holds it ends it)");
                part->setBack();
            }
        }
    }

private:
    std::vector<std::unique_ptr<KeptPart>> m_parts;
};

// Installs the check of `parts` on the tests of this process (after InitGoogleTest, before the
// listeners whose end of a test may still change them: gtest tells a test's end to the listeners
// in the reverse order of their installation).
inline void
installProcessStateCheck(std::vector<std::unique_ptr<KeptPart>> parts = processParts()) {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateCheck(std::move(parts)));
}

} // namespace zephrune::testing
