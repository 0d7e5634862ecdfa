#pragma once

// What the tests of the data folder's lock put in its place: locks as this version and earlier
// ones write them, one of another computer, and the number of a process of this computer that has
// ended.
#include "support/lock_files.h"

#include <QByteArray>
#include <QString>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace zephrune::testing {

// The line of this process's namespace, as stat(1) tells of its /proc/<pid>/ns/pid.
inline QByteArray ownNamespaceLine() {
    return "pidns " + statLine(QStringLiteral("/proc/%1/ns/pid").arg(getpid()));
}

// A lock as an earlier version wrote it: process, program, host name, machine id, boot id.
inline QByteArray lockTextWithoutNamespace(qint64 process, const QString& host) {
    return QByteArray::number(process) + "\nZephrune\n" + host.toUtf8() + '\n' +
           QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
}

// A lock of another computer, as this version writes it but for its namespace line.
inline const QByteArray
    kForeignLock("4242\nZephrune\nchart-room-pc\nnot-this-machine\nnot-this-boot\n");

// The number of a process of this computer that no longer runs: a child that has ended.
inline qint64 endedProcess() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return child;
}

} // namespace zephrune::testing
