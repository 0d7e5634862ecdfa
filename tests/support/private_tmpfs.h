#pragma once

// A small file system of its own for a test, to fill a disk for real, or a read-only one: a tmpfs
// of a few pages, mounted in a private mount namespace of the calling thread (unshare), so that no
// other process sees it (but those the thread starts) and it goes with the test process however
// the test ends. Making it needs the right to mount (root, or CAP_SYS_ADMIN); `reason()` says why
// it could not be made otherwise.
#include "support/private_mount_namespace.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <QString>
#include <QTemporaryDir>

namespace zephrune::testing {

class PrivateTmpfs {
public:
    enum class Access { ReadWrite, ReadOnly };

    explicit PrivateTmpfs(int kibibytes, Access access = Access::ReadWrite) {
        if (!m_dir.isValid()) {
            m_reason = "no temporary folder";
            return;
        }
        // Mounts made from here on stay in this namespace.
        m_reason = enterPrivateMountNamespace();
        if (!m_reason.empty()) {
            return;
        }
        const std::string options = "size=" + std::to_string(kibibytes) + "k";
        const unsigned long flags = access == Access::ReadOnly ? MS_RDONLY : 0;
        if (::mount("zephrune-test", m_dir.path().toLocal8Bit().constData(), "tmpfs", flags,
                    options.c_str()) != 0) {
            m_reason = std::string("mounting a tmpfs is not allowed here: ") + std::strerror(errno);
            return;
        }
        m_mounted = true;
    }
    ~PrivateTmpfs() {
        if (m_mounted) {
            ::umount2(m_dir.path().toLocal8Bit().constData(), MNT_DETACH);
        }
    }
    PrivateTmpfs(const PrivateTmpfs&) = delete;
    PrivateTmpfs& operator=(const PrivateTmpfs&) = delete;

    bool ok() const { return m_mounted; }
    const std::string& reason() const { return m_reason; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    std::string m_reason;
};

} // namespace zephrune::testing
