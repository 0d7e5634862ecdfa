/*
 * Finds a tidal-stream atlas's reference port by name in the port list, loads it with
 * LoadActivePort, and detects its prediction method from its constituents.
 */
#include "data/stream_reference_port.h"

namespace zephrune {

Outcome<LoadedReferencePort> LoadAtlasReferencePort(const QString& portsFolder,
                                                    const PortList& list,
                                                    const std::string& referencePortName) {
    const std::string_view wanted = trimBlanks(referencePortName);
    // The list is 1-based, and names are compared with their blanks trimmed. The first matching
    // entry decides the result; later entries of the same name are never tried, even when the load
    // fails.
    for (int index = 1; index <= list.count(); ++index) {
        const PortListEntry& entry = list.at(index);
        if (trimBlanks(entry.name) != wanted) {
            continue;
        }
        Outcome<LoadedPort> loaded = LoadActivePort(portsFolder, entry);
        if (!loaded) {
            return Outcome<LoadedReferencePort>::failure(loaded.error(), loaded.detail());
        }
        LoadedReferencePort result;
        result.reference.port = std::move(loaded).value().port;
        result.reference.method = DetectStreamPredictionMethod(result.reference.port.constituents);
        result.listIndex = index;
        return result;
    }
    // The detail is the trimmed name that was searched for.
    return Outcome<LoadedReferencePort>::failure(ErrorCode::RecordNotFound, std::string(wanted));
}

} // namespace zephrune
