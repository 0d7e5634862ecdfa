/*
 * Converts the port database's four record types between their plain structs and the fixed-length
 * bytes of their layouts, through the Record<Layout> field accessors. Decoders read each field by
 * name from bytes of the right length. Encoders fill a fresh record field by field and send every
 * text through TextWriter, which still stores the text but remembers the first field that
 * Windows-1252 cannot hold whole. The two subordinate kinds share their common fields through one
 * pair of helpers and differ in how many correction slots they fill.
 */
#include "data/port_records.h"

#include "engine/win1252.h"

namespace zephrune {

namespace {

using ListField = PortListLayout::Field;
using MainField = MainPortLayout::Field;
using SubField = ForeignSubordinateLayout::Field;

// Collects the first text that cannot be stored whole, so that an encoder reports it.
template <typename Layout> class TextWriter {
public:
    explicit TextWriter(Record<Layout>& record) : m_record(record) {}

    // Stores the text whatever its fate, so the record is complete either way; a text that fails
    // to encode, or whose Windows-1252 bytes exceed the field width, only marks the field.
    void put(typename Layout::Field field, const std::string& utf8) {
        const FieldSpec& spec = Record<Layout>::spec(field);
        const auto encoded = utf8ToWin1252(utf8);
        if (!encoded || encoded->size() > static_cast<std::size_t>(spec.width)) {
            // Only the first failing field is kept, so the reported detail follows the order in
            // which the encoder calls put.
            if (m_badField.empty()) {
                m_badField = std::string(spec.name);
            }
        }
        m_record.setText(field, utf8);
    }

    // Failure wins over the bytes: a record with any bad text is never handed out, and the failing
    // field's spec name is the error detail.
    Outcome<std::string> result() const {
        if (!m_badField.empty()) {
            return Outcome<std::string>::failure(ErrorCode::BadValue, m_badField);
        }
        return m_record.bytes();
    }

private:
    Record<Layout>& m_record;
    std::string m_badField;
};

// Callers cut files into layout-sized records, so a failed parse is treated as a programming
// error: asserted, not reported.
template <typename Layout> Record<Layout> recordOf(std::string_view bytes) {
    auto record = Record<Layout>::fromBytes(bytes);
    assert(record.ok());
    return std::move(record).value();
}

// Fills the fields both subordinate layouts share, named through the foreign layout's field enum;
// the corrections are left to the kind-specific decoder.
template <typename Layout>
void decodeSubordinateCommon(const Record<Layout>& r, SubordinatePortRecord& out) {
    out.longitude = r.f32(SubField::Longitude);
    out.latitude = r.f32(SubField::Latitude);
    out.referencePortName = r.text(SubField::ReferencePortName);
    out.standardZone = r.f32(SubField::StandardZone);
    out.displayZone = r.f32(SubField::DisplayZone);
    out.databaseName = r.text(SubField::DatabaseName);
    out.referenceDatabaseName = r.text(SubField::ReferenceDatabaseName);
    out.portName = r.text(SubField::PortName);
}

// Counterpart of decodeSubordinateCommon; its texts go through the caller's writer, so a bad name
// here shows up in that encoder's result.
template <typename Layout>
void encodeSubordinateCommon(const SubordinatePortRecord& in, Record<Layout>& r,
                             TextWriter<Layout>& texts) {
    r.setF32(SubField::Longitude, in.longitude);
    r.setF32(SubField::Latitude, in.latitude);
    texts.put(SubField::ReferencePortName, in.referencePortName);
    r.setF32(SubField::StandardZone, in.standardZone);
    r.setF32(SubField::DisplayZone, in.displayZone);
    texts.put(SubField::DatabaseName, in.databaseName);
    texts.put(SubField::ReferenceDatabaseName, in.referenceDatabaseName);
    texts.put(SubField::PortName, in.portName);
}

} // namespace

int portRecordSize(PortRecordKind kind) {
    switch (kind) {
    case PortRecordKind::Main:
        return MainPortLayout::kSize;
    case PortRecordKind::ForeignSubordinate:
        return ForeignSubordinateLayout::kSize;
    case PortRecordKind::FrenchSubordinate:
        return FrenchSubordinateLayout::kSize;
    }
    // Reached only for a value outside the three enumerators; with asserts disabled the size is 0.
    assert(false && "unknown port record kind");
    return 0;
}

PortListRecord decodePortListRecord(std::string_view bytes) {
    const auto r = recordOf<PortListLayout>(bytes);
    PortListRecord out;
    out.portName = r.text(ListField::PortName);
    out.latitude = r.f32(ListField::Latitude);
    out.longitude = r.f32(ListField::Longitude);
    out.databaseName = r.text(ListField::DatabaseName);
    // The kind is kept as the raw stored number, not checked against PortRecordKind, so a damaged
    // value survives decode and re-encode.
    out.recordKind = r.i16(ListField::RecordKind);
    out.reserved = r.i16(ListField::Reserved);
    out.referencePortName = r.text(ListField::ReferencePortName);
    out.sillHeight = r.f32(ListField::SillHeight);
    out.sillResultStyle = r.f32(ListField::SillResultStyle);
    out.referenceDatabaseName = r.text(ListField::ReferenceDatabaseName);
    out.reliability = r.i16(ListField::Reliability);
    return out;
}

Outcome<std::string> encodePortListRecord(const PortListRecord& in) {
    Record<PortListLayout> r;
    TextWriter<PortListLayout> texts(r);
    texts.put(ListField::PortName, in.portName);
    r.setF32(ListField::Latitude, in.latitude);
    r.setF32(ListField::Longitude, in.longitude);
    texts.put(ListField::DatabaseName, in.databaseName);
    r.setI16(ListField::RecordKind, in.recordKind);
    r.setI16(ListField::Reserved, in.reserved);
    texts.put(ListField::ReferencePortName, in.referencePortName);
    r.setF32(ListField::SillHeight, in.sillHeight);
    r.setF32(ListField::SillResultStyle, in.sillResultStyle);
    texts.put(ListField::ReferenceDatabaseName, in.referenceDatabaseName);
    r.setI16(ListField::Reliability, in.reliability);
    return texts.result();
}

MainPortRecord decodeMainPortRecord(std::string_view bytes) {
    const auto r = recordOf<MainPortLayout>(bytes);
    MainPortRecord out;
    out.databaseName = r.text(MainField::DatabaseName);
    out.constituentZone = r.f32(MainField::ConstituentZone);
    out.displayZone = r.f32(MainField::DisplayZone);
    out.standardZone = r.f32(MainField::StandardZone);
    // Slot 0 of the constituent array holds z0; each pair i follows at 1+2i (amplitude) and 2+2i
    // (phase), so pair 0 takes slots 1 and 2, pair 1 slots 3 and 4.
    out.constituents.z0 = r.f32(MainField::Constituents, 0);
    for (int i = 0; i < kConstituentCount; ++i) {
        out.constituents.pairs[i].amplitude = r.f32(MainField::Constituents, 1 + 2 * i);
        out.constituents.pairs[i].phase = r.f32(MainField::Constituents, 2 + 2 * i);
    }
    out.portName = r.text(MainField::PortName);
    out.longitude = r.f32(MainField::Longitude);
    out.latitude = r.f32(MainField::Latitude);
    out.reliability = r.i16(MainField::Reliability);
    return out;
}

Outcome<std::string> encodeMainPortRecord(const MainPortRecord& in) {
    Record<MainPortLayout> r;
    TextWriter<MainPortLayout> texts(r);
    texts.put(MainField::DatabaseName, in.databaseName);
    r.setF32(MainField::ConstituentZone, in.constituentZone);
    r.setF32(MainField::DisplayZone, in.displayZone);
    r.setF32(MainField::StandardZone, in.standardZone);
    // Mirrors the slot scheme of decodeMainPortRecord: z0 at 0, pair i at 1+2i and 2+2i.
    r.setF32(MainField::Constituents, in.constituents.z0, 0);
    for (int i = 0; i < kConstituentCount; ++i) {
        r.setF32(MainField::Constituents, in.constituents.pairs[i].amplitude, 1 + 2 * i);
        r.setF32(MainField::Constituents, in.constituents.pairs[i].phase, 2 + 2 * i);
    }
    texts.put(MainField::PortName, in.portName);
    r.setF32(MainField::Longitude, in.longitude);
    r.setF32(MainField::Latitude, in.latitude);
    r.setI16(MainField::Reliability, in.reliability);
    return texts.result();
}

SubordinatePortRecord decodeForeignRecord(std::string_view bytes) {
    const auto r = recordOf<ForeignSubordinateLayout>(bytes);
    SubordinatePortRecord out;
    decodeSubordinateCommon(r, out);
    // out.french stays default-constructed here, so it never differs between two foreign records
    // decoded this way.
    ForeignCorrectionSet& c = out.foreign;
    c.hwTimeMinutes = r.f32(SubField::Corrections, 0);
    c.hwHeightOffset = r.f32(SubField::Corrections, 1);
    c.hwHeightRatio = r.f32(SubField::Corrections, 2);
    c.lwTimeMinutes = r.f32(SubField::Corrections, 3);
    c.lwHeightOffset = r.f32(SubField::Corrections, 4);
    c.lwHeightRatio = r.f32(SubField::Corrections, 5);
    return out;
}

Outcome<std::string> encodeForeignRecord(const SubordinatePortRecord& in) {
    Record<ForeignSubordinateLayout> r;
    TextWriter<ForeignSubordinateLayout> texts(r);
    encodeSubordinateCommon(in, r, texts);
    const ForeignCorrectionSet& c = in.foreign;
    // The order of this array is the slot order of the Corrections field: high-water time, offset
    // and ratio, then the same three for low water.
    const float values[6] = {c.hwTimeMinutes, c.hwHeightOffset, c.hwHeightRatio,
                             c.lwTimeMinutes, c.lwHeightOffset, c.lwHeightRatio};
    for (int i = 0; i < 6; ++i) {
        r.setF32(SubField::Corrections, values[i], i);
    }
    return texts.result();
}

SubordinatePortRecord decodeFrenchRecord(std::string_view bytes) {
    const auto r = recordOf<FrenchSubordinateLayout>(bytes);
    SubordinatePortRecord out;
    decodeSubordinateCommon(r, out);
    FrenchCorrectionSet& c = out.french;
    // French slots run high water then low water, each as time at springs and neaps, then height
    // at springs and neaps: slot 0 is high-water time at springs, slot 7 low-water height at
    // neaps.
    c.hwTimeSpring = r.f32(SubField::Corrections, 0);
    c.hwTimeNeap = r.f32(SubField::Corrections, 1);
    c.hwHeightSpring = r.f32(SubField::Corrections, 2);
    c.hwHeightNeap = r.f32(SubField::Corrections, 3);
    c.lwTimeSpring = r.f32(SubField::Corrections, 4);
    c.lwTimeNeap = r.f32(SubField::Corrections, 5);
    c.lwHeightSpring = r.f32(SubField::Corrections, 6);
    c.lwHeightNeap = r.f32(SubField::Corrections, 7);
    return out;
}

Outcome<std::string> encodeFrenchRecord(const SubordinatePortRecord& in) {
    Record<FrenchSubordinateLayout> r;
    TextWriter<FrenchSubordinateLayout> texts(r);
    encodeSubordinateCommon(in, r, texts);
    const FrenchCorrectionSet& c = in.french;
    const float values[8] = {c.hwTimeSpring, c.hwTimeNeap, c.hwHeightSpring, c.hwHeightNeap,
                             c.lwTimeSpring, c.lwTimeNeap, c.lwHeightSpring, c.lwHeightNeap};
    for (int i = 0; i < 8; ++i) {
        r.setF32(SubField::Corrections, values[i], i);
    }
    return texts.result();
}

// Goes straight to codec::readText with the layout's field spec, never building a Record, so the
// bytes are not parsed as a whole.
std::string portNameOfRecord(PortRecordKind kind, std::string_view bytes) {
    switch (kind) {
    case PortRecordKind::Main:
        return codec::readText(bytes, Record<MainPortLayout>::spec(MainField::PortName));
    case PortRecordKind::ForeignSubordinate:
        return codec::readText(bytes, Record<ForeignSubordinateLayout>::spec(SubField::PortName));
    case PortRecordKind::FrenchSubordinate:
        return codec::readText(bytes, Record<FrenchSubordinateLayout>::spec(SubField::PortName));
    }
    // As in portRecordSize, only an out-of-range kind lands here; the result is then an empty
    // name.
    assert(false && "unknown port record kind");
    return {};
}

} // namespace zephrune
