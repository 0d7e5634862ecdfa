/*
 * Gives a file a new name without ever replacing something that already bears it. It tries
 * renameat2 with RENAME_NOREPLACE, then a hard link followed by unlink of the old name, then a
 * plain rename once lstat finds the name free. It moves to the next means only on the errors that
 * show the file system lacks the current one.
 */
#include "files/file_rename.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephrune {

bool anythingBearsName(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

RenameResult renameWithoutReplacing(const std::string& from, const std::string& to,
                                    RenameMeans first) {
    const char* source = from.c_str();
    const char* target = to.c_str();
    // Reads errno when it is called, so each use must come straight after the failing call.
    const auto failed = [] {
        return errno == EEXIST ? RenameResult::NameTaken : RenameResult::Failed;
    };
    if (first == RenameMeans::NoReplaceFlag) {
        if (::renameat2(AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0) {
            return RenameResult::Renamed;
        }
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
            return failed();
        }
        first = RenameMeans::LinkThenUnlink;
    }
    if (first == RenameMeans::LinkThenUnlink) {
        if (::link(source, target) == 0) {
            ::unlink(source);
            return RenameResult::Renamed;
        }
        if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS) {
            return failed();
        }
    }
    // lstat does not follow links, so even a dangling link makes the name taken. errno is set to
    // EEXIST so that callers reading it see the same cause as from the earlier means.
    if (anythingBearsName(to)) {
        errno = EEXIST;
        return RenameResult::NameTaken;
    }
    return std::rename(source, target) == 0 ? RenameResult::Renamed : RenameResult::Failed;
}

} // namespace zephrune
