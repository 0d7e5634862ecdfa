#pragma once

// The program itself started as a user starts it in a desktop session: SESSION_MANAGER names the
// session manager of the tests' own (support/session_manager.h).
#include "support/session_manager.h"
#include "support/started_program.h"

#include <QByteArray>

#include <memory>

namespace zephrune::testing {

// The program started as `start` says in the session of `manager`, or in none (SESSION_MANAGER
// unset); the test's own SESSION_MANAGER is given back once it has started.
inline std::unique_ptr<StartedProgram> startInSession(const ProgramStart& start,
                                                      SessionManager* manager) {
    const QByteArray before = qgetenv("SESSION_MANAGER");
    if (manager != nullptr) {
        qputenv("SESSION_MANAGER", manager->address());
    } else {
        qunsetenv("SESSION_MANAGER");
    }
    auto program = std::make_unique<StartedProgram>(start);
    if (before.isEmpty()) {
        qunsetenv("SESSION_MANAGER");
    } else {
        qputenv("SESSION_MANAGER", before);
    }
    return program;
}

} // namespace zephrune::testing
