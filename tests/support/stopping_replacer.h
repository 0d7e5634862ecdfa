#pragma once

// A file replacer that stops a change of several files at one of its replacements, as a failed
// write or a killed program would.

#include "data/save_file.h"
#include "support/kill_child.h"

#include <QByteArray>
#include <QString>

#include <string>

#include <unistd.h>

namespace zephrune::testing {

// Replaces files as the program does, but for replacement `at` (1-based, counted in `calls`),
// which, by `how`: "fails" (FileUnwritable, nothing written), "killed before" its start, "killed
// inside" (its copy half written) or "killed after" it. A kill ends the process (run it in
// killedInChild).
inline FileReplacer stoppingReplacer(int& calls, int at, const std::string& how) {
    return [&calls, at, how](const QString& path, const QByteArray& bytes) {
        if (++calls != at) {
            return replaceFileAtomically(path, bytes);
        }
        if (how == "fails") {
            return Status::failure(ErrorCode::FileUnwritable, path.toStdString());
        }
        if (how == "killed before") {
            killSelf();
        }
        if (how == "killed inside") {
            SaveFile copy(path);
            if (copy.open() && copy.write(bytes.left(bytes.size() / 2))) {
                killSelf();
            }
            _exit(3);
        }
        const Status written = replaceFileAtomically(path, bytes);
        killSelf();
        return written;
    };
}

} // namespace zephrune::testing
