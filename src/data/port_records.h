#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/record_codec.h"
#include "engine/outcome.h"
#include "engine/port_types.h"

// The four record types of the port database as plain structs, with their conversion to and from
// the bytes of their layouts (data/record_codec.h). Texts are UTF-8 without their blank padding.
namespace zephrune {

// One record of "ListePorts.dat".
struct PortListRecord {
    std::string portName;
    float latitude = 0.0f;  // degrees, North positive
    float longitude = 0.0f; // degrees, West positive
    std::string databaseName;
    std::int16_t recordKind = 1; // PortRecordKind as stored; may hold any value in a damaged file
    std::int16_t reserved = 0;
    std::string referencePortName; // a main port names itself
    float sillHeight = 0.0f;       // metres
    float sillResultStyle = 1.0f;  // 0 gate texts, 1 sill texts
    std::string referenceDatabaseName;
    std::int16_t reliability = kReliabilityNotGiven;

    friend bool operator==(const PortListRecord&, const PortListRecord&) = default;
};

// One record of "1" + database file name.
struct MainPortRecord {
    std::string databaseName;
    float constituentZone = 0.0f; // hours
    float displayZone = 0.0f;     // hours
    float standardZone = 0.0f;    // hours
    ConstituentSet constituents;
    std::string portName;
    float longitude = 0.0f; // degrees, West positive
    float latitude = 0.0f;  // degrees, North positive
    std::int16_t reliability = kReliabilityNotGiven;

    friend bool operator==(const MainPortRecord&, const MainPortRecord&) = default;
};

// One record of "2" or "3" + database file name; the kind decides which correction set is stored
// (the other one is neither read nor written).
struct SubordinatePortRecord {
    float longitude = 0.0f; // degrees, West positive
    float latitude = 0.0f;  // degrees, North positive
    std::string referencePortName;
    float standardZone = 0.0f; // hours
    float displayZone = 0.0f;  // hours
    std::string databaseName;
    std::string referenceDatabaseName;
    std::string portName;
    ForeignCorrectionSet foreign; // kind 2
    FrenchCorrectionSet french;   // kind 3

    friend bool operator==(const SubordinatePortRecord&, const SubordinatePortRecord&) = default;
};

// Record lengths, for readers of whole files.
int portRecordSize(PortRecordKind kind);

// The most records a port file holds: record numbers and port indexes are 16-bit.
inline constexpr int kMaxPortFileRecords = 32767;

// Decoding asserts the length (callers cut files into records of the layout's size).
PortListRecord decodePortListRecord(std::string_view bytes);
MainPortRecord decodeMainPortRecord(std::string_view bytes);
SubordinatePortRecord decodeForeignRecord(std::string_view bytes);
SubordinatePortRecord decodeFrenchRecord(std::string_view bytes);

// Encoding fails with BadValue, the field name as detail, when a text holds a character that
// Windows-1252 cannot store or is longer than its field (a longer name would be cut, and a cut
// name no longer matches its key).
Outcome<std::string> encodePortListRecord(const PortListRecord& record);
Outcome<std::string> encodeMainPortRecord(const MainPortRecord& record);
Outcome<std::string> encodeForeignRecord(const SubordinatePortRecord& record);
Outcome<std::string> encodeFrenchRecord(const SubordinatePortRecord& record);

// The name field of a port record of any kind, without decoding the rest (for scans).
std::string portNameOfRecord(PortRecordKind kind, std::string_view bytes);

} // namespace zephrune
