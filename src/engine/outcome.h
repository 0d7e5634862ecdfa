#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace zephrune {

// Why an operation on outside input (a file, a field, a folder, a serial line) did not succeed.
// The caller words it in the current language; the engine and the data layer never show anything.
enum class ErrorCode {
    None,
    FileMissing,     // a file that must exist does not
    FileUnreadable,  // it exists but cannot be opened or read
    FileNotRegular,  // a device, a FIFO or a socket stands where a plain file is expected
    FileTooLarge,    // the file holds more bytes than a file of its kind can
    FileUnwritable,  // it cannot be created, written or renamed into place
    FileDamaged,     // its length or content is not a whole set of valid records
    RecordNotFound,  // no record carries the key looked for
    UnknownDatabase, // a database name that none of the four databases has
    BadValue,        // a field holds a value outside its range
    ListFull,        // a fixed-capacity list has no room left
    NoConvergence,   // an iterative search did not settle
    RollbackFailed,  // a change of several files failed half-way and a file it had already
                     // replaced could not be put back (detail: that file, left changed)
    ChangePending,   // an earlier change of several files was interrupted and could be neither
                     // completed nor undone: no other change is made until it is settled
                     // (detail: the folder of its journal)
    FileInTheWay,    // a file, folder or link that is not the program's stands where the program
                     // must make one of its own; it is left as it is (detail: its path)
    ProgramEnding,   // the step was refused as it began, the program's end being asked or begun
                     // (files/end_gate.h): nothing was stored (detail: the file, when one is named)
};

// What the system gave as the reason a file could not be written, when it gave one that the
// user can act on; Unknown otherwise (and for every error that is not a write). Each is told in
// the words of its reason (engine/system_reason.h).
enum class SystemCause {
    Unknown,
    DiskFull,      // no room left on the disk
    FileSizeLimit, // the file would grow past the largest size the system allows it (the file-size
                   // limit of the process, `ulimit -f`, or the largest file of the file system)
    QuotaExceeded, // no room left for the user there (the disk quota)
    ReadOnly,      // the disk or its file system is read-only
    AccessDenied,  // the user may not write there
    NotPermitted,  // the system does not allow the step (a file made unchangeable, a mount's rule)
    NotAFolder,    // a file (or anything but a folder) stands where a folder is needed
};

// A value or the reason there is none. `detail` carries what the message needs (a file name,
// a port name); it is never a sentence in either language.
template <typename T> class Outcome {
public:
    Outcome(T value) : m_value(std::move(value)) {}
    // A value made in place from `args` (no copy of a large value).
    template <typename... Args>
    explicit Outcome(std::in_place_t, Args&&... args)
        : m_value(std::in_place, std::forward<Args>(args)...) {}
    static Outcome failure(ErrorCode code, std::string detail = {}) {
        assert(code != ErrorCode::None);
        return Outcome(code, std::move(detail));
    }
    // The same with the system's reason for a failed write.
    static Outcome failure(ErrorCode code, std::string detail, SystemCause cause) {
        Outcome failed = failure(code, std::move(detail));
        failed.m_cause = cause;
        return failed;
    }
    // The failure of `other` (code, detail and cause), for a caller that gives it back as its own.
    template <typename U> static Outcome failureOf(const Outcome<U>& other) {
        assert(!other.ok());
        return failure(other.error(), other.detail(), other.cause());
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    ErrorCode error() const { return m_error; }
    const std::string& detail() const { return m_detail; }
    SystemCause cause() const { return m_cause; }

    const T& value() const& {
        assert(ok());
        return *m_value;
    }
    T& value() & {
        assert(ok());
        return *m_value;
    }
    T&& value() && {
        assert(ok());
        return std::move(*m_value);
    }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }
    const T& operator*() const { return value(); }

private:
    Outcome(ErrorCode code, std::string detail) : m_error(code), m_detail(std::move(detail)) {}

    std::optional<T> m_value;
    ErrorCode m_error = ErrorCode::None;
    std::string m_detail;
    SystemCause m_cause = SystemCause::Unknown;
};

// The outcome of an operation that has no value to give back.
struct Done {};
using Status = Outcome<Done>;
inline Status success() {
    return Status(Done{});
}

} // namespace zephrune
