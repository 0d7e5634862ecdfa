#pragma once

// The program itself started on a data folder, as the tests of the folder's lock watch it take
// the lock.
#include "support/lock_files.h"
#include "support/started_program.h"

#include <QFileInfo>
#include <QString>
#include <QTest>

#include <functional>

namespace zephrune::testing {

// The first program on `folder`: true once its lock, naming `number` (the program's number as
// the lock names it), stands there and it waits for the user with the folder filled.
template <class Program>
bool holdsTheFolder(Program& program, const QString& folder,
                    const std::function<qint64()>& number) {
    return QTest::qWaitFor(
               [&] {
                   return program.ended().has_value() ||
                          (number() > 0 && lockHolder(folder) == number());
               },
               kStartMs) &&
           waitsForTheUser(program,
                           [&] { return QFileInfo::exists(folder + QStringLiteral("/Ports")); });
}

// The same, the lock naming the program by its number here.
template <class Program> bool holdsTheFolder(Program& program, const QString& folder) {
    return holdsTheFolder(program, folder, [&program] { return qint64{program.pid()}; });
}

} // namespace zephrune::testing
