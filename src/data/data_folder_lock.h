#pragma once

#include <memory>

#include <QString>

class QLockFile;

namespace zephrune {

// The lock that keeps a second instance of the program off a data folder: two processes saving
// ports into one folder at once would each rewrite the port list without the other's ports. The
// lock is the hidden file ".zephrune-lock" in the data folder, holding its holder's process number
// and computer name; a lock of this computer whose holder no longer runs (the program was killed)
// is taken over. A lock of another computer (a data folder on a USB stick or a network drive) is
// never taken over by itself: this computer cannot tell whether that program still runs. The
// user may take it over (takeOver) once told. Held for the life of the object.
class DataFolderLock {
public:
    enum class State {
        Held,                // this process holds the lock
        HeldElsewhere,       // another running process of this computer holds it
        HeldOnOtherComputer, // the lock names another computer (`holderHost`)
        Unavailable,         // the lock file cannot be created (a read-only folder): not held
    };

    // Tries once to take the lock of `dataFolder` (which must exist), without waiting.
    explicit DataFolderLock(const QString& dataFolder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return m_state; }
    qint64 holderProcess() const { return m_holder; }
    // The computer named by the lock of another (HeldElsewhere: this one).
    const QString& holderHost() const { return m_host; }
    // The lock file: ".zephrune-lock" in the data folder.
    const QString& path() const { return m_path; }

    // Removes a lock of another computer and takes the lock: the user has said that the program no
    // longer runs there. True when the lock is then held (state Held); false when the lock is no
    // longer another computer's or cannot be taken (the state tells which).
    bool takeOver();

private:
    void tryLock();

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    State m_state = State::Unavailable;
    qint64 m_holder = 0;
    QString m_host;
};

} // namespace zephrune
