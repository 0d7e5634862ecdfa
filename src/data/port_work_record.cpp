/*
 * Builds and loads the port form's working copy of a port. It has a static table of the four
 * databases, a record for a new port with every value unset, and loaders that wrap LoadActivePort
 * and add the list entry's database and sill values. resolveReference and referenceReliability
 * search the port list by trimmed name to find the main port that a subordinate's reference ends
 * on.
 */
#include "data/port_work_record.h"

#include "data/port_save.h"
#include "engine/port_entry_text.h"

namespace zephrune {

const std::array<PortDatabaseInfo, 4>& portDatabases() {
    // A function-local static, built once on first call; portDatabaseInfo returns pointers into
    // it, and these stay valid for the program's life. Own's user-facing name is its file word.
    static const std::array<PortDatabaseInfo, 4> kDatabases = {{
        {PortDatabaseId::BuiltIn, databaseName(PortDatabaseId::BuiltIn), "Zephrune"},
        {PortDatabaseId::Wxtide32, databaseName(PortDatabaseId::Wxtide32), "Wxtide32"},
        {PortDatabaseId::Own, databaseName(PortDatabaseId::Own), databaseName(PortDatabaseId::Own)},
        {PortDatabaseId::Fourth, databaseName(PortDatabaseId::Fourth), "Oremill"},
    }};
    return kDatabases;
}

const PortDatabaseInfo* portDatabaseInfo(PortDatabaseId id) {
    for (const PortDatabaseInfo& info : portDatabases()) {
        if (info.id == id) {
            return &info;
        }
    }
    // Reached for any id missing from the table, Unknown included.
    return nullptr;
}

ForeignCorrectionSet neutralForeignCorrections() {
    return ForeignCorrectionSet{};
}

FrenchCorrectionSet neutralFrenchCorrections() {
    return FrenchCorrectionSet{};
}

PortWorkRecord clearedWorkRecord() {
    PortWorkRecord record;
    PortData& port = record.port;
    port.constituentZone = kUnsetEntry;
    port.displayZone = kUnsetEntry;
    port.standardZone = kUnsetEntry;
    port.latitude = kUnsetEntry;
    port.longitude = kUnsetEntry;
    port.reliability = kReliabilityUnset;
    port.tenTable.meanLevel = kUnsetEntry;
    // fill sets every slot of both arrays, whatever their length.
    port.tenTable.amplitudes.fill(kUnsetEntry);
    port.tenTable.phases.fill(kUnsetEntry);
    port.foreign = {kUnsetEntry, kUnsetEntry, kUnsetEntry, kUnsetEntry, kUnsetEntry, kUnsetEntry};
    port.french = {kUnsetEntry, kUnsetEntry, kUnsetEntry, kUnsetEntry,
                   kUnsetEntry, kUnsetEntry, kUnsetEntry, kUnsetEntry};
    port.constituents = ConstituentSet{};
    return record;
}

Outcome<PortWorkRecord> LoadEditedPort(const QString& portsFolder, const PortListEntry& entry) {
    auto loaded = LoadActivePort(portsFolder, entry);
    if (!loaded) {
        return Outcome<PortWorkRecord>::failure(loaded.error(), loaded.detail());
    }
    PortWorkRecord record;
    record.kind = entry.kind;
    record.port = loaded->port;
    record.database = entry.database;
    // A subordinate's reference database comes from the name in its loaded record, not from the
    // list entry.
    record.referenceDatabase = entry.kind == PortRecordKind::Main
                                   ? entry.database
                                   : DatabaseIndexFromName(record.port.referenceDatabaseName);
    record.sillHeight = entry.sillHeight;
    record.sillStyle = entry.sillStyle;
    return record;
}

Outcome<PortData> LoadReferenceConstants(const QString& portsFolder, const PortListEntry& chosen) {
    // A Main entry is built for the reference port, pointing at itself, so that LoadActivePort
    // reads the main port's own files in chosen.referenceDatabase.
    PortListEntry main;
    main.name = chosen.referenceName;
    main.kind = PortRecordKind::Main;
    main.database = chosen.referenceDatabase;
    main.databaseName = chosen.referenceDatabaseName;
    main.referenceName = chosen.referenceName;
    main.referenceDatabase = chosen.referenceDatabase;
    main.referenceDatabaseName = chosen.referenceDatabaseName;
    auto loaded = LoadActivePort(portsFolder, main);
    if (!loaded) {
        return Outcome<PortData>::failure(loaded.error(), loaded.detail());
    }
    return loaded->port;
}

std::optional<ResolvedReference> resolveReference(const PortList& list,
                                                  std::string_view chosenName) {
    const int index = findPortNamed(list, chosenName);
    // findPortNamed gives 0 for no match; list positions start at 1.
    if (index == 0) {
        return std::nullopt;
    }
    const PortListEntry& chosen = list.at(index);
    // Returns the entry's reference, not the entry: choosing subordinate "B" whose main is "A" in
    // Own gives {"A", Own}.
    return ResolvedReference{std::string(trimBlanks(chosen.referenceName)),
                             chosen.referenceDatabase};
}

std::int16_t referenceReliability(const PortList& list, const ResolvedReference& reference) {
    // Scans positions 1 to count; the first Main entry that matches both database and trimmed name
    // wins, and later duplicates are ignored.
    for (int i = 1; i <= list.count(); ++i) {
        const PortListEntry& entry = list.at(i);
        if (entry.kind == PortRecordKind::Main && entry.database == reference.database &&
            trimBlanks(entry.name) == trimBlanks(reference.name)) {
            return entry.reliability;
        }
    }
    return kReliabilityNotGiven;
}

} // namespace zephrune
