#include "data/data_folder_lock.h"

#include <QLockFile>
#include <QSysInfo>

namespace zephrune {

DataFolderLock::DataFolderLock(const QString& dataFolder)
    : m_path(dataFolder + QStringLiteral("/.zephrune-lock")),
      m_lock(std::make_unique<QLockFile>(m_path)) {
    // Never stale by age: the program may run for weeks. A holder of this computer that no longer
    // runs is found by its process number.
    m_lock->setStaleLockTime(0);
    tryLock();
}

DataFolderLock::~DataFolderLock() = default;

void DataFolderLock::tryLock() {
    m_holder = 0;
    m_host.clear();
    if (m_lock->tryLock(0)) {
        m_state = State::Held;
        return;
    }
    if (m_lock->error() != QLockFile::LockFailedError) {
        m_state = State::Unavailable;
        return;
    }
    QString application;
    m_lock->getLockInfo(&m_holder, &m_host, &application);
    // QLockFile names the computer by its host name; a lock it cannot read (a holder writing it
    // this very moment) counts as this computer's.
    m_state = !m_host.isEmpty() && m_host != QSysInfo::machineHostName()
                  ? State::HeldOnOtherComputer
                  : State::HeldElsewhere;
}

bool DataFolderLock::takeOver() {
    if (m_state != State::HeldOnOtherComputer) {
        return m_state == State::Held;
    }
    m_lock->removeStaleLockFile();
    tryLock();
    return m_state == State::Held;
}

} // namespace zephrune
