#pragma once

#include "data/port_database.h"
#include "engine/outcome.h"
#include "engine/port_types.h"

#include <QString>

#include <array>
#include <optional>

#include <string>
#include <string_view>

// The port form's own copy of a port (`PortEditBuffer`), and its transfer from and to the port
// database. The form never works on the active port: it loads a copy here, changes the copy, and
// the save writes the copy.
namespace zephrune {

// ---- Databases
// -----------------------------------------------------------------------------------

// Every database the port form deals with, in one table: its id, the word of its file names and
// record fields ("Sievory"), and the name the user sees ("Oremill").
struct PortDatabaseInfo {
    PortDatabaseId id = PortDatabaseId::Unknown;
    std::string_view fileWord;
    std::string_view displayName;
};

// The four databases, BuiltIn first.
const std::array<PortDatabaseInfo, 4>& portDatabases();
// Nothing for Unknown.
const PortDatabaseInfo* portDatabaseInfo(PortDatabaseId id);

// ---- The work record
// -------------------------------------------------------------------------------

struct PortWorkRecord {
    PortRecordKind kind = PortRecordKind::Main;
    // Unset entries are kUnsetEntry (engine/port_entry_text.h), an unset reliability
    // kReliabilityUnset. For a subordinate port the constituent zone, the ten-constituent table,
    // the reliability and the constituents are those of its main port, shown read-only.
    PortData port;
    // The database the port is (or will be) written to, and that of its reference port.
    PortDatabaseId database = PortDatabaseId::Own;
    PortDatabaseId referenceDatabase = PortDatabaseId::Unknown;
    // Kept from the port list for the form's own use; a save resets them (0 m, sill texts).
    float sillHeight = 0.0f;
    float sillStyle = 1.0f;

    friend bool operator==(const PortWorkRecord&, const PortWorkRecord&) = default;
};

// A record with every value unset: position, zones, ten-constituent table and both correction
// sets kUnsetEntry, reliability kReliabilityUnset, names empty, the 233 constituents 0 (so that
// a new port typed through the ten-constituent fields carries no other constituent).
PortWorkRecord clearedWorkRecord();

// Neutral correction sets: foreign 0, 0, 1, 0, 0, 1; French all 0.
ForeignCorrectionSet neutralForeignCorrections();
FrenchCorrectionSet neutralFrenchCorrections();

// `LoadEditedPort`: the port of `entry` from its record files, its database's own (all four
// databases, the fourth included). A subordinate port carries its main port's constants, read
// from the main port's own database (the one its record names). The correction set of the
// other kind is neutral. Errors as LoadActivePort.
Outcome<PortWorkRecord> LoadEditedPort(const QString& portsFolder, const PortListEntry& entry);

// The constants a reference port gives a subordinate port: those of the chosen entry's main port
// (a main port is its own), read from the database the port list names for that main port
// (`PortListEntry::referenceDatabase`), whichever of the four it is. Errors as LoadActivePort.
Outcome<PortData> LoadReferenceConstants(const QString& portsFolder, const PortListEntry& chosen);

// The final reference of a subordinate port whose reference list shows `chosenName`: the first
// listed port of that name (trimmed, exact) gives its own main port and that port's database; a
// reference that is itself a subordinate port is thus replaced by its main port. Nothing when no
// port of that name is listed.
struct ResolvedReference {
    std::string name;
    PortDatabaseId database = PortDatabaseId::Unknown;

    friend bool operator==(const ResolvedReference&, const ResolvedReference&) = default;
};
std::optional<ResolvedReference> resolveReference(const PortList& list,
                                                  std::string_view chosenName);

// The reliability a subordinate port of `reference` carries in the port list: that of the main
// port it ends on (the listed main port of that name in that database), as loading the port
// gives it, so that a new port and an edited one store the same. kReliabilityNotGiven when no
// such main port is listed.
std::int16_t referenceReliability(const PortList& list, const ResolvedReference& reference);

} // namespace zephrune
