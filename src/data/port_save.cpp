/*
 * Checks and writes port saves and deletions against the port list loaded from the Ports folder.
 * The rule checks (self reference, French-method bases, stored form) are pure functions of list
 * entries and loaded ports. SavePortChange and DeletePortWithAttached gather every file edit into
 * one FileSetChange, whose staged records each later step reads and edits, and write only at
 * commit. Stages order the writes: changed and appended records first, the list second, files that
 * only lose records third. Both hold a WholeStep from first read to last write.
 */
#include "data/port_save.h"

#include <array>

#include <QDir>

#include "data/port_records.h"
#include "data/record_codec.h"
#include "files/end_gate.h"

namespace zephrune {

namespace {

// Identifies a list entry by trimmed name and database, so the same name in two databases counts
// as two ports.
bool sameEntry(const PortListEntry& a, const PortListEntry& b) {
    return trimBlanks(a.name) == trimBlanks(b.name) && a.database == b.database;
}

bool unitRatios(const ForeignCorrectionSet& set) {
    return set.hwHeightRatio == 1.0f && set.lwHeightRatio == 1.0f;
}

std::array<float, 6> foreignValues(const ForeignCorrectionSet& c) {
    return {c.hwTimeMinutes, c.hwHeightOffset, c.hwHeightRatio,
            c.lwTimeMinutes, c.lwHeightOffset, c.lwHeightRatio};
}

std::array<float, 8> frenchValues(const FrenchCorrectionSet& c) {
    return {c.hwTimeSpring, c.hwTimeNeap, c.hwHeightSpring, c.hwHeightNeap,
            c.lwTimeSpring, c.lwTimeNeap, c.lwHeightSpring, c.lwHeightNeap};
}

// Sets the reference and the corrections of one subordinate record in place, every other byte
// kept. False when a name cannot be stored.
template <typename Layout, std::size_t N>
bool rewriteSubordinate(std::string& bytes, const std::string& referenceName,
                        const std::string& referenceDatabaseName,
                        const std::array<float, N>& corrections) {
    using Field = typename Layout::Field;
    // The edits go into a parsed Record; `bytes` is overwritten only after both names were set, so
    // a refused name leaves the staged record unchanged.
    auto record = Record<Layout>::fromBytes(bytes);
    if (!record) {
        return false;
    }
    if (!record->setText(Field::ReferencePortName, referenceName) ||
        !record->setText(Field::ReferenceDatabaseName, referenceDatabaseName)) {
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) {
        record->setF32(Field::Corrections, corrections[i], static_cast<int>(i));
    }
    bytes = record->bytes();
    return true;
}

// Stages the update of one port attached to a changed port: its record and list entry take the
// saved port's reference, its corrections are composed with the saved port's.
Status stageAttachedFollow(FileSetChange& change, const QString& portsFolder,
                           const PortListEntry& attached, const PortSaveRequest& request) {
    if (attached.kind == PortRecordKind::Main) {
        return success(); // a main record has no reference to follow
    }
    if (attached.database == PortDatabaseId::Unknown) {
        return Status::failure(ErrorCode::UnknownDatabase, attached.name);
    }
    if (!isKnownPortRecordKind(attached.kind)) {
        return Status::failure(ErrorCode::BadValue, attached.name);
    }
    const PortData& saved = request.port;
    const std::string referenceName(trimBlanks(saved.referenceName));
    const std::string referenceDatabaseName(trimBlanks(saved.referenceDatabaseName));

    const QString path = portRecordPath(portsFolder, attached.kind, attached.database);
    // The records come from the change, and the pointer kept below edits them in place there.
    auto records = change.records(path, portRecordSize(attached.kind));
    if (!records) {
        return Status::failureOf(records);
    }
    std::string* found = nullptr;
    for (std::string& bytes : (*records)->records) {
        // The first record whose stored name equals the listed name is the one followed; later
        // records of the same name are left alone.
        if (portNameOfRecord(attached.kind, bytes) == attached.name) {
            found = &bytes;
            break;
        }
    }
    if (found == nullptr) {
        return Status::failure(ErrorCode::RecordNotFound, attached.name);
    }

    const bool foreign = attached.kind == PortRecordKind::ForeignSubordinate;
    const SubordinatePortRecord record =
        foreign ? decodeForeignRecord(*found) : decodeFrenchRecord(*found);
    // The attached port's stored corrections are composed with the saved port's, in the same way
    // storedPortForm composes a new port with its reference.
    auto composed =
        composeWithReference(attached.kind, CorrectionSets{record.foreign, record.french},
                             request.kind, CorrectionSets{saved.foreign, saved.french});
    if (!composed) {
        return Status::failure(ErrorCode::BadValue, attached.name);
    }
    // Only the correction sets are filled, so the range check looks at the composed corrections
    // beside default values for everything else.
    PortData check;
    check.foreign = composed->foreign;
    check.french = composed->french;
    if (!firstPortValueOutOfRange(check).empty()) {
        return Status::failure(ErrorCode::BadValue, attached.name);
    }
    const bool rewritten =
        foreign ? rewriteSubordinate<ForeignSubordinateLayout>(*found, referenceName,
                                                               referenceDatabaseName,
                                                               foreignValues(composed->foreign))
                : rewriteSubordinate<FrenchSubordinateLayout>(
                      *found, referenceName, referenceDatabaseName, frenchValues(composed->french));
    if (!rewritten) {
        return Status::failure(ErrorCode::BadValue, attached.name);
    }
    // The record file goes in the first stage, with the appended record; the list entry below is
    // written in the second.
    change.markChanged(path, FileSetChange::Stage::First);

    const QString listPath = portListPath(portsFolder);
    auto list = change.records(listPath, PortListLayout::kSize);
    if (!list) {
        return Status::failureOf(list);
    }
    // Every list entry matching name and database is updated, not just the first, and each match
    // marks the list changed again.
    for (std::string& bytes : (*list)->records) {
        auto entry = Record<PortListLayout>::fromBytes(bytes);
        if (trimBlanks(entry->text(PortListLayout::Field::PortName)) != trimBlanks(attached.name) ||
            DatabaseIndexFromName(entry->text(PortListLayout::Field::DatabaseName)) !=
                attached.database) {
            continue;
        }
        if (!entry->setText(PortListLayout::Field::ReferencePortName, referenceName) ||
            !entry->setText(PortListLayout::Field::ReferenceDatabaseName, referenceDatabaseName)) {
            return Status::failure(ErrorCode::BadValue, attached.name);
        }
        bytes = entry->bytes();
        change.markChanged(listPath, FileSetChange::Stage::Second);
    }
    return success();
}

} // namespace

bool isReadOnlyDatabase(PortDatabaseId database) {
    return database == PortDatabaseId::BuiltIn || database == PortDatabaseId::Wxtide32;
}

std::vector<int> attachedPortIndexes(const PortList& list, std::string_view mainName) {
    const std::string_view main = trimBlanks(mainName);
    std::vector<int> indexes;
    for (int i = 1; i <= list.count(); ++i) {
        const PortListEntry& entry = list.at(i);
        // The name test keeps a main port, which names itself as its reference, out of its own
        // attached list.
        if (trimBlanks(entry.referenceName) == main && trimBlanks(entry.name) != main) {
            indexes.push_back(i);
        }
    }
    return indexes;
}

int findPortNamed(const PortList& list, std::string_view name, int skipIndex) {
    const std::string_view wanted = trimBlanks(name);
    for (int i = 1; i <= list.count(); ++i) {
        if (i != skipIndex && trimBlanks(list.at(i).name) == wanted) {
            return i;
        }
    }
    return 0;
}

SelfReference checkSelfReference(const PortListEntry& reference, std::string_view savedName,
                                 std::string_view editedName) {
    const std::string_view saved = trimBlanks(savedName);
    const std::string_view edited = trimBlanks(editedName);
    // An empty edited name, the default outside the edit mode, matches nothing, so a reference
    // with a blank name is not taken for the port.
    auto isThePort = [&](std::string_view name) {
        return name == saved || (!edited.empty() && name == edited);
    };
    if (isThePort(trimBlanks(reference.name))) {
        return SelfReference::IsThePort;
    }
    // Only one level is checked: the reference's own reference name.
    if (isThePort(trimBlanks(reference.referenceName))) {
        return SelfReference::AttachedToThePort;
    }
    return SelfReference::None;
}

FrenchReferenceVerdict checkFrenchReference(PortRecordKind referenceKind,
                                            const PortData& reference) {
    // A main or French-method reference skips the ratio test and is judged on its tide alone.
    if (referenceKind == PortRecordKind::ForeignSubordinate && !unitRatios(reference.foreign)) {
        return FrenchReferenceVerdict::MultiplierNotOne;
    }
    return isSemiDiurnal(formFactor(reference.constituents), SemiDiurnalLimit::ReferenceAccepted)
               ? FrenchReferenceVerdict::Accepted
               : FrenchReferenceVerdict::NotSemiDiurnal;
}

AttachedFrenchVerdict checkAttachedFrenchBase(const SavedPortShape& saved,
                                              PortRecordKind referenceKind,
                                              const PortData* reference) {
    // A main port is judged on its own typed form factor; no reference is used, so `reference` may
    // be null here.
    if (saved.kind == PortRecordKind::Main) {
        return isSemiDiurnal(saved.formFactor, SemiDiurnalLimit::SavedPortBelow)
                   ? AttachedFrenchVerdict::Accepted
                   : AttachedFrenchVerdict::SavedNotSemiDiurnal;
    }
    if (saved.kind == PortRecordKind::ForeignSubordinate && !unitRatios(saved.typedForeign)) {
        return AttachedFrenchVerdict::SavedMultiplierNotOne;
    }
    // Any subordinate port reaching this point needs a loaded reference: a French-method port
    // always, a foreign-method one once its own ratios are both 1.
    assert(reference != nullptr);
    switch (checkFrenchReference(referenceKind, *reference)) {
    case FrenchReferenceVerdict::Accepted:
        return AttachedFrenchVerdict::Accepted;
    case FrenchReferenceVerdict::MultiplierNotOne:
        return AttachedFrenchVerdict::ReferenceMultiplierNotOne;
    case FrenchReferenceVerdict::NotSemiDiurnal:
        break;
    }
    return AttachedFrenchVerdict::ReferenceNotSemiDiurnal;
}

Outcome<PortData> storedPortForm(PortRecordKind kind, PortData port, PortRecordKind referenceKind,
                                 const PortData* reference) {
    // A main port points at itself and its own database, and both correction sets are reset to
    // their defaults, whatever the form held.
    if (kind == PortRecordKind::Main) {
        port.referenceName = port.name;
        port.referenceDatabaseName = port.databaseName;
        port.foreign = ForeignCorrectionSet{};
        port.french = FrenchCorrectionSet{};
        return port;
    }
    if (reference == nullptr) {
        return Outcome<PortData>::failure(ErrorCode::BadValue, "Reference");
    }
    auto composed =
        composeWithReference(kind, CorrectionSets{port.foreign, port.french}, referenceKind,
                             CorrectionSets{reference->foreign, reference->french});
    if (!composed) {
        return Outcome<PortData>::failureOf(composed);
    }
    port.foreign = composed->foreign;
    port.french = composed->french;
    // The reference's own reference names are taken, so a port saved against a subordinate
    // reference is stored pointing at that reference's main port; a main reference names itself,
    // giving the same result.
    port.referenceName = reference->referenceName;
    port.referenceDatabaseName = reference->referenceDatabaseName;
    return port;
}

Outcome<PortSaveReport> SavePortChange(const QString& portsFolder, const PortList& list,
                                       const PortSaveRequest& request,
                                       const FileReplacer& replace) {
    using Failed = Outcome<PortSaveReport>;
    // One step from its first read of the port files to its last write (files/end_gate.h): an end
    // asked while it reads them lets it write whole.
    const WholeStep step;
    // Refused before anything is read, so an ending program leaves the folder untouched.
    if (!step.admitted()) {
        return Failed::failure(ErrorCode::ProgramEnding, portsFolder.toStdString());
    }
    FileSetChange change;
    // Removals are staged first, so that the new record, which may bear a removed port's name,
    // is not taken away with it; they are written last.
    for (const auto* removed : {&request.edited, &request.replaced}) {
        // The edited and replaced ports are both optional; each present one is staged for removal
        // in the third stage, written after the new records and the list.
        if (!removed->has_value()) {
            continue;
        }
        auto staged =
            stagePortDeletion(change, portsFolder, **removed, FileSetChange::Stage::Third);
        if (!staged) {
            return Failed::failureOf(staged);
        }
    }
    // The saved port's records and list entry are staged after the removals; the kept settings
    // pointer is null for a new port or a copy.
    if (Status staged = stagePortRecords(change, portsFolder, request.kind, request.port,
                                         request.kept ? &*request.kept : nullptr);
        !staged) {
        return Failed::failureOf(staged);
    }

    PortSaveReport report;
    for (const auto* changed : {&request.edited, &request.replaced}) {
        if (!changed->has_value()) {
            continue;
        }
        for (const int index : attachedPortIndexes(list, (*changed)->name)) {
            const PortListEntry& attached = list.at(index);
            // An attached port that is itself being removed (the edited or replaced port) is
            // skipped rather than followed.
            const bool removed = (request.edited && sameEntry(attached, *request.edited)) ||
                                 (request.replaced && sameEntry(attached, *request.replaced));
            if (removed) {
                continue;
            }
            if (Status staged = stageAttachedFollow(change, portsFolder, attached, request);
                !staged) {
                return Failed::failureOf(staged);
            }
            // followingPorts lists the edited port's attached ports first, then the replaced
            // port's, each group in list order.
            report.followingPorts.emplace_back(trimBlanks(attached.name));
        }
    }

    // The count is read from the staged list, so it reflects every staged change to the list
    // before anything is written.
    auto listed = change.records(portListPath(portsFolder), PortListLayout::kSize);
    if (!listed) {
        return Failed::failureOf(listed);
    }
    report.listCount = static_cast<int>((*listed)->records.size());
    // The folder is created if missing, so commit has a place to write its files.
    QDir().mkpath(portsFolder);
    if (Status written = change.commit(replace, portsFolder); !written) {
        return Failed::failureOf(written);
    }
    return report;
}

Outcome<PortRemovalReport> DeletePortWithAttached(const QString& portsFolder, const PortList& list,
                                                  int index, const FileReplacer& replace) {
    using Failed = Outcome<PortRemovalReport>;
    if (!list.isValidIndex(index)) {
        return Failed::failure(ErrorCode::BadValue, std::to_string(index));
    }
    // One step from its first read of the port files to its last write, as SavePortChange.
    const WholeStep step;
    if (!step.admitted()) {
        return Failed::failure(ErrorCode::ProgramEnding, portsFolder.toStdString());
    }
    const PortListEntry& port = list.at(index);
    // Attached ports go first and the port itself last, which is also the order of removedPorts.
    std::vector<const PortListEntry*> removals;
    for (const int attached : attachedPortIndexes(list, port.name)) {
        removals.push_back(&list.at(attached));
    }
    removals.push_back(&port);

    FileSetChange change;
    PortRemovalReport report;
    for (const PortListEntry* entry : removals) {
        // All removals are staged in the first stage, since a delete has no new records to write
        // before them.
        auto staged = stagePortDeletion(change, portsFolder, *entry, FileSetChange::Stage::First);
        if (!staged) {
            return Failed::failureOf(staged);
        }
        // Only the listCount of the last staging is kept in the report.
        report.listCount = staged->listCount;
        report.removedPorts.emplace_back(trimBlanks(entry->name));
    }
    if (Status written = change.commit(replace, portsFolder); !written) {
        return Failed::failureOf(written);
    }
    return report;
}

} // namespace zephrune
