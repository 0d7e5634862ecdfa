/*
 * Builds and parses the names of hidden temporary copies kept beside a file, and writes a file by
 * way of such a copy. SaveFile resolves links in the target and creates a fresh copy exclusively
 * in the same folder. It writes the copy fully, syncs and closes it, then renames it over the
 * target, and it unlinks the copy on any failure or when destroyed uncommitted.
 * ChosenTemporaryCopies keeps a thread-local stack of scopes that map a target's cleaned absolute
 * path to a copy name fixed in advance, which SaveFile::open uses instead of a random one. The
 * folder helpers probe writability and test containment, and they create or delete under a
 * WholeStep guard, doing nothing when it is not admitted.
 */
#include "data/save_file.h"

#include "files/end_gate.h"
#include "files/file_rename.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QUuid>

namespace zephrune {

namespace {

// Accepts ASCII letters and digits only, the same 62 characters randomSuffix draws from.
bool isSuffixCharacter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// The file a chain of links at `path` ends on, or `path` itself when it is no link (or the chain
// is longer than 32 links or loops).
QString linkedTarget(const QString& path) {
    QFileInfo info(path);
    // Each pass follows one link, so relative links resolve against their own folder.
    for (int depth = 0; depth < 32 && info.isSymLink(); ++depth) {
        info.setFile(info.symLinkTarget());
        if (!info.isSymLink()) {
            return info.filePath();
        }
    }
    // Reached when `path` is no link, or when 32 hops still end on a link.
    return path;
}

// The path under which a file is named among the chosen copies.
QString cleanAbsolutePath(const QString& path) {
    // Makes the key independent of the working folder and of '.', '..' and doubled slashes; links
    // are not resolved here.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The innermost scope of chosen copies of this thread.
thread_local const ChosenTemporaryCopies* t_chosenCopies = nullptr;

} // namespace

QString randomSuffix() {
    static constexpr char kCharacters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    for (int i = 0; i < kTemporarySaveSuffixLength; ++i) {
        // bounded(62) picks among the 62 characters and never reaches the string's terminating
        // null.
        suffix += QLatin1Char(kCharacters[QRandomGenerator::global()->bounded(62)]);
    }
    return suffix;
}

QString temporarySaveName(const QString& targetName, const QString& suffix) {
    // The leading dot hides the copy. Example: target "a.txt" with suffix S gives ".a.txt", then
    // the mark, then S.
    return QLatin1Char('.') + targetName + QLatin1String(kTemporarySaveMark) + suffix;
}

QString temporarySaveTemplate(const QString& target) {
    const QFileInfo info(target);
    // The run of X characters is the part QTemporaryFile replaces with unique characters.
    return info.dir().filePath(
        temporarySaveName(info.fileName(), QString(kTemporarySaveSuffixLength, QLatin1Char('X'))));
}

QString targetOfTemporarySave(const QString& fileName) {
    const qsizetype markLength = qsizetype{sizeof kTemporarySaveMark} - 1;
    // What remains after the dot, the mark and the suffix is the target's name. Zero or less means
    // the name is too short to hold one.
    const qsizetype nameLength = fileName.size() - 1 - markLength - kTemporarySaveSuffixLength;
    if (nameLength <= 0 || !fileName.startsWith(QLatin1Char('.')) ||
        QStringView(fileName).mid(1 + nameLength, markLength) !=
            QLatin1String(kTemporarySaveMark)) {
        return {};
    }
    // The suffix is the last kTemporarySaveSuffixLength characters and must be letters or digits.
    const QStringView suffix = QStringView(fileName).right(kTemporarySaveSuffixLength);
    if (!std::all_of(suffix.begin(), suffix.end(), isSuffixCharacter)) {
        return {};
    }
    const QString target = fileName.mid(1, nameLength);
    // A target of "." or ".." would name a folder, so such names parse to nothing.
    return target == QLatin1String(".") || target == QLatin1String("..") ? QString() : target;
}

bool syncFolder(const QString& folder) {
    // Syncing the folder's own descriptor makes its entries, such as a new or renamed name,
    // durable.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool nameIsTaken(const QString& path) {
    return anythingBearsName(QFile::encodeName(path).toStdString());
}

bool standsInPlaceOfAFolder(const QString& path) {
    const QFileInfo info(path);
    // True for any link, even one to a folder, and for an existing non-folder; false when nothing
    // is there.
    return info.isSymLink() || (info.exists() && !info.isDir());
}

QString freshHiddenPath(const QString& folder, const QString& prefix) {
    assert(prefix.startsWith(QLatin1Char('.')));
    // Up to 100 names made of eight UUID characters are tried, and an empty path means all of them
    // were taken.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = folder + QLatin1Char('/') + prefix +
                             QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
        if (!nameIsTaken(path)) {
            return path;
        }
    }
    return {};
}

QString freshTemporarySavePath(const QString& target) {
    // The copy is built beside the file the link chain ends on, where SaveFile creates it. It is
    // returned cleaned and absolute, the form used for ChosenTemporaryCopies keys.
    const QFileInfo file(linkedTarget(target));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path =
            file.dir().filePath(temporarySaveName(file.fileName(), randomSuffix()));
        if (!nameIsTaken(path)) {
            return cleanAbsolutePath(path);
        }
    }
    return {};
}

bool isTemporarySaveOf(const QString& copy, const QString& target) {
    const QFileInfo copyInfo(cleanAbsolutePath(copy));
    const auto beside = [&copyInfo](const QString& file) {
        const QFileInfo fileInfo(cleanAbsolutePath(file));
        return copyInfo.path() == fileInfo.path() && !fileInfo.fileName().isEmpty() &&
               targetOfTemporarySave(copyInfo.fileName()) == fileInfo.fileName();
    };
    // A copy belongs to `target` when it sits in the same folder and its parsed name equals the
    // target's name. The same test is also tried against the file a link at `target` ends on.
    return beside(target) || (QFileInfo(target).isSymLink() && beside(linkedTarget(target)));
}

ChosenTemporaryCopies::ChosenTemporaryCopies(std::map<QString, QString> copies)
    : m_copies(std::move(copies)), m_outer(t_chosenCopies) {
    // Pushes this scope onto the thread's stack, remembering the scope it hides.
    t_chosenCopies = this;
}

ChosenTemporaryCopies::~ChosenTemporaryCopies() {
    // Scopes must end in the reverse order of their creation, as nested locals do.
    assert(t_chosenCopies == this);
    t_chosenCopies = m_outer;
}

QString ChosenTemporaryCopies::copyFor(const QString& target) {
    const QString key = cleanAbsolutePath(target);
    // As many scopes as are nested in this thread's calls.
    for (const ChosenTemporaryCopies* scope = t_chosenCopies; scope != nullptr;
         scope = scope->m_outer) {
        // The innermost scope wins when several name a copy for one target.
        if (const auto found = scope->m_copies.find(key); found != scope->m_copies.end()) {
            return found->second;
        }
    }
    return {};
}

bool isSameOrInsideFolder(const QString& folder, const QString& container) {
    const auto absolute = [](const QString& path) {
        const QFileInfo info(path);
        const QString canonical = info.canonicalFilePath();
        // The canonical path when the entry exists, with links resolved; otherwise the cleaned
        // absolute path.
        return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    };
    const QString inner = absolute(folder);
    const QString outer = absolute(container);
    // Every path is inside the root.
    if (outer == QStringLiteral("/")) {
        return true;
    }
    // The added slash stops "/a/bc" from counting as inside "/a/b".
    return inner == outer || inner.startsWith(outer + QLatin1Char('/'));
}

Status checkFolderAcceptsWrites(const QString& folder) {
    const auto refused = [&folder](int errorNumber) {
        return Status::failure(ErrorCode::FileUnwritable, folder.toStdString(),
                               systemCauseOf(errorNumber));
    };
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir()) {
        // Cause 0: there is no system error to report.
        return refused(0);
    }
    if (endRefusesSteps()) {
        return success(); // no probe once the end has begun: whatever follows writes nothing
    }
    QTemporaryFile probe(
        temporarySaveTemplate(QDir(folder).filePath(QLatin1String(kWriteTestName))));
    errno = 0;
    if (!probe.open()) {
        return refused(errno);
    }
    const QByteArray bytes(600, ' ');
    errno = 0;
    // Data is written, flushed and fsynced, so the check covers storing bytes, not only creating a
    // name.
    const bool written =
        probe.write(bytes) == bytes.size() && probe.flush() && ::fsync(probe.handle()) == 0;
    // errno is saved before close and remove can change it.
    const int writeError = errno;
    probe.close();
    if (!probe.remove() || !written) {
        // A probe that cannot be removed also fails the check, with cause 0 when the write itself
        // went well.
        return refused(written ? 0 : writeError);
    }
    return success();
}

bool makeFolderPath(const QString& path) {
    const WholeStep step;
    // Short-circuits, so nothing is made when the guard is not admitted.
    return step.admitted() && QDir().mkpath(path);
}

bool makeFolderIn(const QString& parent, const QString& name) {
    const WholeStep step;
    return step.admitted() && QDir(parent).mkdir(name);
}

bool deleteFile(const QString& path) {
    const WholeStep step;
    return step.admitted() && QFile::remove(path);
}

bool stepsRefusedNow() {
    return endRefusesSteps();
}

// m_given is kept for error details and the chosen-copy lookup. m_target is the file a link chain
// ends on, so the rename replaces that file and the link survives.
SaveFile::SaveFile(const QString& target) : m_given(target), m_target(linkedTarget(target)) {}

SaveFile::~SaveFile() {
    // Destroying an uncommitted SaveFile closes and unlinks its copy.
    cancel();
}

Status SaveFile::fail(int errorNumber) {
    // Only the first failure is recorded; later calls return it unchanged.
    if (m_failure.ok()) {
        m_failure = Status::failure(ErrorCode::FileUnwritable, m_given.toStdString(),
                                    systemCauseOf(errorNumber));
    }
    return m_failure;
}

Status SaveFile::open() {
    assert(m_descriptor < 0);
    if (!m_step.admitted()) {
        // No copy is made, and the target stays as it is; every later step tells the same.
        m_failure = Status::failure(ErrorCode::ProgramEnding, m_given.toStdString());
        return m_failure;
    }
    const QByteArray target = QFile::encodeName(m_target);
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    // Renaming a file over a folder fails, so EISDIR is reported before any copy is made.
    if (exists && S_ISDIR(existing.st_mode)) {
        return fail(EISDIR);
    }
    // An existing target this process may not write is refused, even though the rename itself
    // needs only folder access.
    if (exists && ::access(target.constData(), W_OK) != 0) {
        return fail(errno);
    }
    // A copy chosen for this file is made there or not at all (a record names it). Else at most
    // 100 names are tried: six characters out of 62 make a clash of two a rarity.
    const QString chosen = ChosenTemporaryCopies::copyFor(m_given);
    // A chosen copy gets one attempt, since another name would not match the record that names it.
    // Otherwise up to 100 random names are tried.
    for (int attempt = 0; attempt < (chosen.isEmpty() ? 100 : 1); ++attempt) {
        const QString candidate = !chosen.isEmpty()
                                      ? chosen
                                      : QFileInfo(m_target).dir().filePath(temporarySaveName(
                                            QFileInfo(m_target).fileName(), randomSuffix()));
        // O_EXCL with O_NOFOLLOW never opens an existing file or a link at the candidate. A new
        // file gets 0666 less the umask.
        const int descriptor = ::open(QFile::encodeName(candidate).constData(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (descriptor >= 0) {
            m_descriptor = descriptor;
            m_temporary = candidate;
            // The copy takes the existing file's permission bits, so the rename does not change
            // them.
            if (exists && ::fchmod(descriptor, existing.st_mode & 07777) != 0) {
                const int error = errno;
                // cancel closes and unlinks the copy just made.
                cancel();
                return fail(error);
            }
            return success();
        }
        // Only a name clash retries; any other error ends the open.
        if (errno != EEXIST) {
            return fail(errno);
        }
    }
    // Every try clashed with an existing name.
    return fail(EEXIST);
}

Status SaveFile::write(const char* bytes, qint64 size) {
    if (!m_failure.ok()) {
        return m_failure;
    }
    assert(m_descriptor >= 0);
    // Loops because write may store fewer bytes than asked; EINTR retries the same bytes.
    while (size > 0) {
        const ssize_t written = ::write(m_descriptor, bytes, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errno);
        }
        if (written == 0) {
            // A write that stores nothing is reported as a full disk, so the loop cannot spin.
            return fail(ENOSPC);
        }
        bytes += written;
        size -= written;
    }
    return success();
}

Status SaveFile::commit() {
    // commit without a successful open fails with EBADF and touches no file.
    if (m_failure.ok() && m_descriptor < 0) {
        fail(EBADF);
    }
    if (!m_failure.ok()) {
        cancel();
        return m_failure;
    }
    // The copy's bytes are synced before the rename, so the renamed file's data is already on
    // disk.
    if (::fsync(m_descriptor) != 0) {
        const int error = errno;
        cancel();
        return fail(error);
    }
    const int closed = ::close(m_descriptor);
    // errno is read at once, before cancel's calls can change it.
    const int closeError = errno;
    m_descriptor = -1;
    if (closed != 0) {
        cancel();
        return fail(closeError);
    }
    // rename replaces the target in one step, and the old file stays as it is until it succeeds.
    if (std::rename(QFile::encodeName(m_temporary).constData(),
                    QFile::encodeName(m_target).constData()) != 0) {
        const int error = errno;
        cancel();
        return fail(error);
    }
    // Clearing the name stops cancel, run by the destructor, from unlinking what is now the
    // target.
    m_temporary.clear();
    return success();
}

void SaveFile::cancel() {
    // Each part checks and resets its own state, so a second call does nothing.
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(QFile::encodeName(m_temporary).constData());
        m_temporary.clear();
    }
}

} // namespace zephrune
