#pragma once

#include "data/port_database.h"
#include "engine/outcome.h"
#include "engine/stream_tide.h"

#include <QString>

#include <string>

// The reference port of a tidal-stream atlas, loaded into a data set of its own: the active port
// of the main window is never touched.
namespace zephrune {

// A loaded reference port and where it stands in the port list.
struct LoadedReferencePort {
    StreamReferencePort reference;
    int listIndex = 0; // 1-based index in the port list
};

// Finds `referencePortName` (trimmed, compared exactly) in `list`, the first entry of that name,
// and loads it from the record files of `portsFolder` (LoadActivePort: a subordinate port brings
// its main port's constants and constituent zone with its own corrections), then detects the
// method its constants call for.
// Failure, with nothing loaded (no mix of new and earlier constants is ever returned):
//   RecordNotFound  the name is not in the list (detail: the name), or the port's record or its
//                   main port's record is missing from its file;
//   and every other error of LoadActivePort.
Outcome<LoadedReferencePort> LoadAtlasReferencePort(const QString& portsFolder,
                                                    const PortList& list,
                                                    const std::string& referencePortName);

} // namespace zephrune
