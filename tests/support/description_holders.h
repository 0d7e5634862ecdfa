#pragma once

// What holds this process's open file descriptions for an instant, beside a test that takes and
// lets go a lock: a look at its /proc/<pid>/fd and fdinfo (as lsof or a process monitor reads
// them, from a thread of this process or from a process of its own), or children forked one after
// another, each holding every descriptor until it execs. The system lets a file's flock go with
// the last reference to its description, so that a lock taken again right after its holder's
// close may meet the description still held. Stopped and joined when it goes; the children are
// reaped.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zephrune::testing {

enum class DescriptionHolder {
    ReaderThread,  // a thread of this process reads /proc/self/fd and fdinfo without a pause
    ReaderProcess, // a process of its own reads this one's /proc/<pid>/fd and fdinfo
    Forks,         // a thread forks children that exec /bin/true at once, one after another
};

inline const char* nameOf(DescriptionHolder holder) {
    switch (holder) {
    case DescriptionHolder::ReaderThread:
        return "a reader thread of /proc/<pid>/fd";
    case DescriptionHolder::ReaderProcess:
        return "a reader process of /proc/<pid>/fd";
    case DescriptionHolder::Forks:
        return "children forked before their exec";
    }
    return "";
}

// Reads the link and the fdinfo of every descriptor of process `pid` once.
inline void readDescriptorsOnce(pid_t pid) {
    char folder[64];
    std::snprintf(folder, sizeof folder, "/proc/%d/fd", static_cast<int>(pid));
    DIR* entries = ::opendir(folder);
    if (entries == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        char path[320];
        char bytes[512];
        std::snprintf(path, sizeof path, "/proc/%d/fd/%s", static_cast<int>(pid), entry->d_name);
        [[maybe_unused]] const ssize_t link = ::readlink(path, bytes, sizeof bytes);
        std::snprintf(path, sizeof path, "/proc/%d/fdinfo/%s", static_cast<int>(pid),
                      entry->d_name);
        const int info = ::open(path, O_RDONLY | O_CLOEXEC);
        if (info >= 0) {
            [[maybe_unused]] const ssize_t read = ::read(info, bytes, sizeof bytes);
            ::close(info);
        }
    }
    ::closedir(entries);
}

class DescriptionHolders {
public:
    explicit DescriptionHolders(DescriptionHolder holder) {
        const pid_t self = ::getpid();
        switch (holder) {
        case DescriptionHolder::ReaderThread:
            m_thread = std::thread([this, self] {
                while (!m_stop.load(std::memory_order_relaxed)) {
                    readDescriptorsOnce(self);
                }
            });
            break;
        case DescriptionHolder::ReaderProcess:
            m_reader = ::fork();
            if (m_reader == 0) {
                // Until the test kills it; ended with its parent should the test be lost.
                while (::getppid() == self) {
                    readDescriptorsOnce(self);
                }
                ::_exit(0);
            }
            break;
        case DescriptionHolder::Forks:
            m_thread = std::thread([this] {
                while (!m_stop.load(std::memory_order_relaxed)) {
                    const pid_t child = ::fork();
                    if (child == 0) {
                        ::execl("/bin/true", "true", static_cast<char*>(nullptr));
                        ::_exit(0);
                    }
                    if (child > 0) {
                        ::waitpid(child, nullptr, 0);
                    }
                }
            });
            break;
        }
    }
    ~DescriptionHolders() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        if (m_reader > 0) {
            ::kill(m_reader, SIGKILL);
            ::waitpid(m_reader, nullptr, 0);
        }
    }
    DescriptionHolders(const DescriptionHolders&) = delete;
    DescriptionHolders& operator=(const DescriptionHolders&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    pid_t m_reader = -1;
};

inline constexpr DescriptionHolder kDescriptionHolders[] = {
    DescriptionHolder::ReaderThread, DescriptionHolder::ReaderProcess, DescriptionHolder::Forks};

} // namespace zephrune::testing
