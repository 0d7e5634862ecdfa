#pragma once

// What the kill matrix's parent and its child share: the child's orders, in its environment, and
// the folders of a run.
#include "data/data_folder.h"

#include <QString>

namespace zephrune {
namespace {

// The child's orders, in its environment.
constexpr const char* kOperationVariable = "ZEPHRUNE_KILL_OPERATION";
constexpr const char* kFolderVariable = "ZEPHRUNE_KILL_FOLDER";
constexpr const char* kPointVariable = "ZEPHRUNE_KILL_POINT";   // a chosen point; empty: none
constexpr const char* kReportVariable = "ZEPHRUNE_KILL_REPORT"; // the fd of the report pipe
// Set: the child handles the requests to end as the program does (platform/termination_signals.h).
constexpr const char* kSignalsVariable = "ZEPHRUNE_KILL_SIGNALS";

inline QString tablesFolder(const QString& top) {
    return top + QStringLiteral("/Tide Tables");
}
inline QString dataFolder(const QString& top) {
    return top + QStringLiteral("/data");
}
inline QString stationPath(const QString& top) {
    return top + QStringLiteral("/Houat.txt");
}
inline QString shippedFolder(const QString& top) {
    return top + QStringLiteral("/shipped");
}
inline QString portsFolder(const QString& top) {
    return DataPaths::under(dataFolder(top)).portsFolder;
}
inline QString exportFolder(const QString& top) {
    return top + QStringLiteral("/Stick/Annuaire");
}

inline QString convertedRoot(const QString& top) {
    return top + QStringLiteral("/Converted Atlases");
}
// The old atlas the atlas-convert operation converts: three bitmap charts and the user's notes.
inline QString oldAtlasFolder(const QString& top) {
    return convertedRoot(top) + QStringLiteral("/Iroise");
}
constexpr int kOldAtlasBitmaps = 3;

// The write of the port files that a "put back" point fails, so that the files already written are
// put back.
constexpr int kFailedWrite = 7;

} // namespace
} // namespace zephrune
