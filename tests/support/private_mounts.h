#pragma once

// Mounts of a test's own: a folder bound at another place (a bind mount, read-only or not), or
// shown there by bindfs
// (a FUSE file system: the same folder under another name and another device number, whose
// flock a program on the folder itself does not see). They are made in a private mount namespace
// of the calling thread (unshare), so that only that thread and the processes it starts see them,
// and they go with the test process however it ends; a bindfs process is the test's child, run in
// the foreground and ended with the thread that started it. Making them needs the right to mount
// (root, or CAP_SYS_ADMIN); bindfs also needs its program and /dev/fuse. `reason()` says why a
// mount could not be made. Every mount is undone by `unmountAll` (and the destructor), the last
// one first.
#include "support/private_mount_namespace.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

namespace zephrune::testing {

class PrivateMounts {
public:
    PrivateMounts() {
        m_reason = enterPrivateMountNamespace();
        if (!m_reason.empty()) {
            return;
        }
        m_ready = true;
    }
    ~PrivateMounts() { unmountAll(); }
    PrivateMounts(const PrivateMounts&) = delete;
    PrivateMounts& operator=(const PrivateMounts&) = delete;

    bool ready() const { return m_ready; }
    const std::string& reason() const { return m_reason; }

    // Binds the folder `folder` at `place`, an empty folder. False, with the reason, when it
    // cannot be done.
    bool bind(const QString& folder, const QString& place) {
        if (!m_ready) {
            return false;
        }
        if (::mount(QFile::encodeName(folder).constData(), QFile::encodeName(place).constData(),
                    nullptr, MS_BIND, nullptr) != 0) {
            m_reason = std::string("a bind mount is not allowed here: ") + std::strerror(errno);
            return false;
        }
        m_places.push_back(QFile::encodeName(place).toStdString());
        return true;
    }

    // Binds the folder `folder` at `place`, an empty folder, read-only: a write-protected medium or
    // a read-only snapshot of it, on which every change fails with EROFS. False, with the reason,
    // when it cannot be done.
    bool bindReadOnly(const QString& folder, const QString& place) {
        if (!bind(folder, place)) {
            return false;
        }
        if (::mount(nullptr, QFile::encodeName(place).constData(), nullptr,
                    MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            m_reason =
                std::string("a read-only bind mount is not allowed here: ") + std::strerror(errno);
            return false;
        }
        return true;
    }

    // Shows the folder `folder` at `place`, an empty folder, through bindfs, to the user who
    // mounts it, or to every user (`everyUser`: allow_other). True once the view stands there
    // (another device number than the folder's); false, with the reason, when bindfs is missing,
    // /dev/fuse cannot be used, or bindfs ended.
    bool bindfs(const QString& folder, const QString& place, bool everyUser = false) {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("bindfs"));
        if (program.isEmpty()) {
            m_reason = "bindfs is not installed (scripts/install-deps installs it)";
            return false;
        }
        std::vector<QByteArray> words = {QFile::encodeName(program), "-f"};
        if (everyUser) {
            words.insert(words.end(), {"-o", "allow_other"});
        }
        words.insert(words.end(), {QFile::encodeName(folder), QFile::encodeName(place)});
        return fuse(words, place, "bindfs");
    }

    // Mounts a tmpfs of `kibibytes` at `place`, an empty folder. False, with the reason, when it
    // cannot be done.
    bool tmpfs(const QString& place, int kibibytes) {
        if (!m_ready) {
            return false;
        }
        const std::string options = "size=" + std::to_string(kibibytes) + "k";
        if (::mount("zephrune-test", QFile::encodeName(place).constData(), "tmpfs", 0,
                    options.c_str()) != 0) {
            m_reason = std::string("mounting a tmpfs is not allowed here: ") + std::strerror(errno);
            return false;
        }
        m_places.push_back(QFile::encodeName(place).toStdString());
        return true;
    }

    // Mounts at `place`, an empty folder, what the FUSE program run by `words` (in the foreground,
    // the test's child, ended with the thread that started it) shows there, `what` naming it. True
    // once it stands there (another device number than the folder above's); false, with the
    // reason, when the program is missing, /dev/fuse cannot be used, or the program ended.
    bool fuse(std::vector<QByteArray> words, const QString& place, const std::string& what) {
        if (!m_ready) {
            return false;
        }
        if (words.empty() || words.front().isEmpty()) {
            m_reason = what + " is not installed (scripts/install-deps installs it)";
            return false;
        }
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            m_reason = std::string("/dev/fuse cannot be used: ") + std::strerror(errno);
            return false;
        }
        std::vector<char*> args;
        for (QByteArray& word : words) {
            args.push_back(word.data());
        }
        args.push_back(nullptr);
        const QByteArray to = QFile::encodeName(place);
        const QByteArray above = QFile::encodeName(QFileInfo(place).absolutePath());
        const pid_t parent = ::getpid();
        const pid_t child = ::fork();
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) {
                ::_exit(1);
            }
            const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            ::execv(args.front(), args.data());
            ::_exit(127);
        }
        if (child < 0) {
            m_reason = "no process for " + what;
            return false;
        }
        m_daemons.push_back(child);
        int status = 0;
        bool ended = false;
        const bool mounted = QTest::qWaitFor(
            [&] {
                if (::waitpid(child, &status, WNOHANG) == child) {
                    ended = true;
                    return true;
                }
                struct stat view {};
                struct stat original {};
                return ::stat(to.constData(), &view) == 0 &&
                       ::stat(above.constData(), &original) == 0 && view.st_dev != original.st_dev;
            },
            10000);
        if (ended) {
            m_daemons.pop_back();
            m_reason = what + " ended at once, status " + std::to_string(status);
            return false;
        }
        if (!mounted) {
            m_reason = "the " + what + " mount did not come";
            return false;
        }
        m_places.push_back(to.toStdString());
        return true;
    }

    // Undoes every mount, the last one first, and ends the bindfs processes.
    void unmountAll() {
        for (auto place = m_places.rbegin(); place != m_places.rend(); ++place) {
            if (::umount2(place->c_str(), 0) != 0) {
                ::umount2(place->c_str(), MNT_DETACH);
            }
        }
        m_places.clear();
        for (const pid_t daemon : m_daemons) {
            ::kill(daemon, SIGTERM);
            const bool gone = QTest::qWaitFor(
                [daemon] { return ::waitpid(daemon, nullptr, WNOHANG) == daemon; }, 10000);
            if (!gone) {
                ::kill(daemon, SIGKILL);
                ::waitpid(daemon, nullptr, 0);
            }
        }
        m_daemons.clear();
    }

private:
    bool m_ready = false;
    std::string m_reason;
    std::vector<std::string> m_places;
    std::vector<pid_t> m_daemons;
};

// A name a program may reach a folder by: its own path, a bind mount of it, a bindfs view of it
// (which passes no file lock on), a symbolic link to it.
enum class FolderName { SamePath, BindMount, BindfsView, Symlink };

// The folder `folder` under a name (nameFolder).
struct NamedFolder {
    QString path;              // the name: `folder` itself (SamePath), else the place
    bool made = false;         // false: the name could not be made
    bool mountRefused = false; // the mount could not be made, `mounts.reason()` says why
};

// Gives `folder` the name `name` at `place`, which must not be there (but for SamePath, which
// names `folder` itself), through `mounts`; a bindfs view lets every user in when `everyUser`.
inline NamedFolder nameFolder(PrivateMounts& mounts, FolderName name, const QString& folder,
                              const QString& place, bool everyUser = false) {
    switch (name) {
    case FolderName::SamePath:
        return {folder, true, false};
    case FolderName::BindMount:
    case FolderName::BindfsView:
        if (!QDir().mkpath(place)) {
            return {place, false, false};
        }
        if (!(name == FolderName::BindMount ? mounts.bind(folder, place)
                                            : mounts.bindfs(folder, place, everyUser))) {
            return {place, false, true};
        }
        return {place, true, false};
    case FolderName::Symlink:
        return {place, QFile::link(folder, place), false};
    }
    return {place, false, false};
}

// A data folder ("data") and a bindfs view of it ("view") in a temporary folder of their own
// (`top`): `made` tells whether both folders stand, `viewed` whether the view does (when it does
// not, `mounts.reason()` says why). The view is undone before the folders go.
struct FolderWithView {
    FolderWithView()
        : folder(top.filePath(QStringLiteral("data"))), view(top.filePath(QStringLiteral("view"))),
          made(top.isValid() && QDir().mkpath(folder) && QDir().mkpath(view)),
          viewed(made && mounts.bindfs(folder, view)) {}

    QTemporaryDir top;
    const QString folder;
    const QString view;
    const bool made;
    PrivateMounts mounts;
    const bool viewed;
};

} // namespace zephrune::testing
