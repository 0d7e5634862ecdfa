#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "data/port_database.h"
#include "data/record_file.h"
#include "engine/correction_composition.h"
#include "engine/outcome.h"
#include "engine/port_types.h"

// Saving and deleting ports of the port form, below the windows: the rules a save must pass, the
// port as it is stored, and the change of the Ports folder written as one transaction.
//
// Names are compared with the blanks at both ends removed, exactly (letter case counts).
namespace zephrune {

// ---- Ports tied to a port ----------------------------------------------------------------------

// Databases 1 (built-in) and 2 (Wxtide32) are read-only unless the hidden unlock mode is on.
bool isReadOnlyDatabase(PortDatabaseId database);

// The 1-based list indexes, in list order, of the ports attached to the port named `mainName`:
// their reference name is that name and their own name is not (a main port names itself).
std::vector<int> attachedPortIndexes(const PortList& list, std::string_view mainName);

// The first port of the list, other than `skipIndex` (0: none skipped), whose name is `name`;
// 0 when there is none.
int findPortNamed(const PortList& list, std::string_view name, int skipIndex = 0);

// ---- Rules on the reference of a subordinate port ----------------------------------------------

enum class SelfReference {
    None,
    IsThePort,         // the chosen reference is the port being saved
    AttachedToThePort, // the chosen reference is attached to the port being saved
};

// Whether a subordinate port saved under `savedName` may take `reference` as its reference. The
// port being saved is known by its new name and, in the edit mode, by `editedName`, the name it
// is listed under (the port removed by the save); a reference whose name or main-port name is
// either would make the port its own main port once saved.
SelfReference checkSelfReference(const PortListEntry& reference, std::string_view savedName,
                                 std::string_view editedName = {});

enum class FrenchReferenceVerdict {
    Accepted,
    MultiplierNotOne, // a foreign-method reference whose high- or low-water ratio is not 1
    NotSemiDiurnal,   // the main port's tide has a form factor above 0.25
};

// Whether a French-method port may rest on `reference` (loaded with LoadActivePort, so that its
// constants are those of its main port), of `referenceKind`. The ratios are tested before the
// tide. A reference that cannot be loaded is the caller's refusal ("reference not found").
FrenchReferenceVerdict checkFrenchReference(PortRecordKind referenceKind,
                                            const PortData& reference);

// What a save knows of the saved port before it is written, for the check of the French-method
// ports attached to it.
struct SavedPortShape {
    PortRecordKind kind = PortRecordKind::Main;
    double formFactor = 1.0;           // main port: from its typed amplitudes (formFactor())
    ForeignCorrectionSet typedForeign; // foreign-method port: its typed ratios
};

enum class AttachedFrenchVerdict {
    Accepted,
    SavedNotSemiDiurnal,       // a main port whose form factor is 0.25 or more
    SavedMultiplierNotOne,     // a foreign-method port whose typed ratios are not both 1
    ReferenceMultiplierNotOne, // its reference is a foreign-method port whose ratios are not 1
    ReferenceNotSemiDiurnal,   // its main port's form factor is above 0.25
};

// Whether the French-method ports attached to the saved port may follow it. For a main port its
// own typed tide decides (below 0.25); for a subordinate port its typed ratios, then the reference
// it was saved against (`referenceKind`, `reference` loaded with LoadActivePort) as
// checkFrenchReference judges it. Every attached French-method port gets the same answer, since
// all of them end on the saved port's main port.
AttachedFrenchVerdict checkAttachedFrenchBase(const SavedPortShape& saved,
                                              PortRecordKind referenceKind,
                                              const PortData* reference);

// ---- The port as stored ------------------------------------------------------------------------

// The port to write, from the port form's work record: a main port names itself and its own
// database and carries neutral corrections; a subordinate port names its reference's main port
// and that port's database (`reference`, loaded with LoadActivePort, of `referenceKind`) and
// carries its own corrections composed with the reference's (both sets filled). With a main
// reference the typed values come back unchanged. Errors of composeWithReference (BadValue, a
// reference ratio of 0), and BadValue "Reference" when a subordinate port has no reference.
Outcome<PortData> storedPortForm(PortRecordKind kind, PortData port, PortRecordKind referenceKind,
                                 const PortData* reference);

// ---- Saving ------------------------------------------------------------------------------------

struct PortSaveRequest {
    PortRecordKind kind = PortRecordKind::Main;
    PortData port;                         // as stored (storedPortForm); appended to its database
    std::optional<PortListEntry> edited;   // the edited port, removed by an edit save
    std::optional<PortListEntry> replaced; // the port of the same name the user chose to replace
    // An existing port saved again keeps its display zone and sill settings; a new port and a
    // copy take the defaults (nothing).
    std::optional<KeptPortSettings> kept;
};

struct PortSaveReport {
    std::vector<std::string> followingPorts; // attached ports updated, in list order
    int listCount = 0;                       // ports listed afterwards
};

// Writes a save as one transaction, read from `list` (the port list as loaded from the folder):
//   1. the edited port and the replaced port are removed (records and list entries);
//   2. the saved port is appended to its record file and to the list;
//   3. every port attached to the edited port (by its old name) or to the replaced port takes the
//      saved port's reference (its own name for a main port, else its main port's) and reference
//      database, in its record and its list entry, and its corrections are composed with the saved
//      port's; its other bytes are kept.
// Files are written new records first, then the list, then the files that only lose records, each
// atomically; when any write fails every file written is put back, so that the folder is byte for
// byte as it was. Nothing is written when a step fails to stage. Errors: those of
// stagePortDeletion and stagePortRecords; RecordNotFound (detail: the port) when an attached port
// is not in its record file; BadValue (detail: the port) when its corrections cannot be composed
// (a ratio of 0) or leave their limits; FileUnwritable or RollbackFailed from the writes.
// The save is one step (files/end_gate.h, WholeStep) from its first read of the port files: an
// end asked while it reads or writes lets it end whole; refused as it begins once the end was
// asked, it reads and writes nothing and tells ProgramEnding (detail: the Ports folder).
Outcome<PortSaveReport> SavePortChange(const QString& portsFolder, const PortList& list,
                                       const PortSaveRequest& request,
                                       const FileReplacer& replace = atomicFileReplacer());

// ---- Deleting ----------------------------------------------------------------------------------

struct PortRemovalReport {
    std::vector<std::string> removedPorts; // the attached ports in list order, then the port
    int listCount = 0;                     // ports listed afterwards
};

// Removes the port at `index` of `list` together with the ports attached to it, as one
// transaction (all removed, or the folder left as it was). Errors as DeletePort; BadValue when the
// index is not in the list. One step from its first read, as SavePortChange.
Outcome<PortRemovalReport>
DeletePortWithAttached(const QString& portsFolder, const PortList& list, int index,
                       const FileReplacer& replace = atomicFileReplacer());

} // namespace zephrune
