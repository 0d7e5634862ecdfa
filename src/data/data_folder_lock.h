#pragma once

#include <memory>

#include <QString>

class QLockFile;

namespace zephrune {

// The lock that keeps a second instance of the program off a data folder: two processes saving
// ports into one folder at once would each rewrite the port list without the other's ports. The
// lock is the file ".zephrune-lock" in the data folder, holding its holder's process number; a
// lock whose holder no longer runs (the program was killed) is taken over. Held for the life of
// the object.
class DataFolderLock {
public:
    enum class State {
        Held,          // this process holds the lock
        HeldElsewhere, // another running process holds it (`holderProcess`)
        Unavailable,   // the lock file cannot be created (a read-only folder): not held
    };

    // Tries once to take the lock of `dataFolder` (which must exist), without waiting.
    explicit DataFolderLock(const QString& dataFolder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return m_state; }
    qint64 holderProcess() const { return m_holder; }

private:
    std::unique_ptr<QLockFile> m_lock;
    State m_state = State::Unavailable;
    qint64 m_holder = 0;
};

} // namespace zephrune
