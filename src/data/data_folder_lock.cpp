#include "data/data_folder_lock.h"

#include <QLockFile>

namespace zephrune {

DataFolderLock::DataFolderLock(const QString& dataFolder)
    : m_lock(std::make_unique<QLockFile>(dataFolder + QStringLiteral("/.zephrune-lock"))) {
    // Never stale by age: the program may run for weeks. A holder that no longer runs is found by
    // its process number.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        m_state = State::Held;
        return;
    }
    if (m_lock->error() == QLockFile::LockFailedError) {
        m_state = State::HeldElsewhere;
        QString host;
        QString application;
        m_lock->getLockInfo(&m_holder, &host, &application);
        return;
    }
    m_state = State::Unavailable;
}

DataFolderLock::~DataFolderLock() = default;

} // namespace zephrune
