#pragma once

// A disk that takes no more bytes for a test, without privileges: the process's file-size limit
// (RLIMIT_FSIZE) is lowered, so that the kernel refuses every byte written past it (EFBIG), as it
// refuses bytes on a full file system (ENOSPC) or a read-only one (EROFS); the program tells it as
// a file larger than the system allows (a real full disk: support/private_tmpfs.h). Creating,
// renaming and removing files stay possible.
#include <sys/resource.h>

namespace zephrune::testing {

// Lowers the soft file-size limit of the process to `bytes` while it lives. SIGXFSZ, which the
// kernel sends with the refusal, is left as the test program's main set it up, as the program's
// main does (platform/write_signals.h): the write only fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit lowered = m_previous;
        lowered.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_previous); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return m_active; }

private:
    rlimit m_previous{};
    bool m_active = false;
};

} // namespace zephrune::testing
