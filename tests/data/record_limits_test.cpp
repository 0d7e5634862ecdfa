// The port writer and the port reader hold every value to one set of limits (engine/port_types.h):
// a value at its limit is written and read back; a value just beyond it is refused by the writer,
// naming the field, and refused by the reader when it is found in a file.
#include "data/port_database.h"

#include <cmath>
#include <cstring>
#include <functional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "own_port.h"

namespace zephrune {
namespace {

// One field of one record kind, its limit, and a setter that stores a value in that field of a
// PortData, so the test loop stays generic.
struct LimitCase {
    PortRecordKind kind;
    const char* field; // as the limits name it
    float limit;
    std::function<void(PortData&, float)> set;
};

// The four raw bytes of a float, used to find and overwrite the stored value in a record file.
QByteArray floatBytes(float value) {
    QByteArray bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4); // the record files are little-endian, as this machine
    return bytes;
}

// StandardZone, Latitude and Longitude for each of three kinds make 9 cases; 4 Main-only, 8 French
// and 6 foreign ones bring the total to 27.
std::vector<LimitCase> cases() {
    using K = PortRecordKind;
    std::vector<LimitCase> all;
    for (const K kind : {K::Main, K::FrenchSubordinate, K::ForeignSubordinate}) {
        all.push_back(
            {kind, "StandardZone", 14.0f, [](PortData& p, float v) { p.standardZone = v; }});
        all.push_back({kind, "Latitude", 90.0f, [](PortData& p, float v) { p.latitude = v; }});
        all.push_back({kind, "Longitude", 360.0f, [](PortData& p, float v) { p.longitude = v; }});
    }
    all.push_back(
        {K::Main, "ConstituentZone", 14.0f, [](PortData& p, float v) { p.constituentZone = v; }});
    all.push_back({K::Main, "Z0", 10000.0f, [](PortData& p, float v) { p.constituents.z0 = v; }});
    all.push_back({K::Main, "Amplitude", 50000.0f,
                   [](PortData& p, float v) { p.constituents.pairs[38].amplitude = v; }});
    all.push_back({K::Main, "Phase", 10000.0f,
                   [](PortData& p, float v) { p.constituents.pairs[38].phase = v; }});
    const std::pair<const char*, float FrenchCorrectionSet::*> french[] = {
        {"HighWaterTimeSpring", &FrenchCorrectionSet::hwTimeSpring},
        {"HighWaterTimeNeap", &FrenchCorrectionSet::hwTimeNeap},
        {"HighWaterHeightSpring", &FrenchCorrectionSet::hwHeightSpring},
        {"HighWaterHeightNeap", &FrenchCorrectionSet::hwHeightNeap},
        {"LowWaterTimeSpring", &FrenchCorrectionSet::lwTimeSpring},
        {"LowWaterTimeNeap", &FrenchCorrectionSet::lwTimeNeap},
        {"LowWaterHeightSpring", &FrenchCorrectionSet::lwHeightSpring},
        {"LowWaterHeightNeap", &FrenchCorrectionSet::lwHeightNeap},
    };
    for (const auto& [name, member] : french) {
        // French time corrections are limited at 24 and height corrections at 100.
        const bool time = std::strstr(name, "Time") != nullptr;
        all.push_back({K::FrenchSubordinate, name, time ? 24.0f : 100.0f,
                       [member = member](PortData& p, float v) { p.french.*member = v; }});
    }
    const std::pair<const char*, float ForeignCorrectionSet::*> foreign[] = {
        {"HighWaterTimeDifference", &ForeignCorrectionSet::hwTimeMinutes},
        {"HighWaterHeightOffset", &ForeignCorrectionSet::hwHeightOffset},
        {"HighWaterHeightRatio", &ForeignCorrectionSet::hwHeightRatio},
        {"LowWaterTimeDifference", &ForeignCorrectionSet::lwTimeMinutes},
        {"LowWaterHeightOffset", &ForeignCorrectionSet::lwHeightOffset},
        {"LowWaterHeightRatio", &ForeignCorrectionSet::lwHeightRatio},
    };
    for (const auto& [name, member] : foreign) {
        const bool time = std::strstr(name, "Time") != nullptr;
        // Foreign time differences are limited at 1440, and offsets and ratios at 100.
        all.push_back({K::ForeignSubordinate, name, time ? 1440.0f : 100.0f,
                       [member = member](PortData& p, float v) { p.foreign.*member = v; }});
    }
    return all;
}

class RecordLimits : public ::testing::Test {
protected:
    // Writes a Main-kind port named "Main" before any case runs; every case's port is made with
    // "Main" as ownPort's second argument.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_ports = m_dir.path() + QStringLiteral("/Ports");
        ASSERT_TRUE(QDir().mkpath(m_ports));
        ASSERT_TRUE(
            WritePortRecords(m_ports, PortRecordKind::Main, test::ownPort("Main", "Main")).ok());
    }
    // Reloads the list on every call, so it sees records just written. Indices run from 1 to
    // count; if the name is absent, a failure is recorded and a default entry returned.
    PortListEntry entry(const char* name) const {
        auto load = LoadPortList(m_ports);
        EXPECT_TRUE(load.ok());
        const PortList& list = load->list;
        for (int i = 1; i <= list.count(); ++i) {
            if (list.at(i).name == name) {
                return list.at(i);
            }
        }
        ADD_FAILURE() << name;
        return {};
    }
    QString recordPath(PortRecordKind kind) const {
        return portRecordPath(m_ports, kind, PortDatabaseId::Own);
    }

    QTemporaryDir m_dir;
    QString m_ports;
};

TEST_F(RecordLimits, TheWriterRefusesExactlyWhatTheReaderRefuses) {
    // Numbers the cases, so each one writes its records under a port name of its own.
    int n = 0;
    for (const LimitCase& c : cases()) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.kind) << " " << c.field);
        const std::string name = "Port " + std::to_string(++n);
        PortData port = test::ownPort(name, "Main");
        for (const float sign : {1.0f, -1.0f}) {
            const float at = sign * c.limit;
            // The next float away from zero, e.g. about 90.0000076 for the latitude limit 90.
            const float beyond = std::nextafter(at, sign * INFINITY);
            // At the limit: written, and read back with the value.
            c.set(port, at);
            // A suffix per sign keeps the + and − records apart in the same file.
            port.name = name + (sign > 0 ? "+" : "-");
            ASSERT_TRUE(WritePortRecords(m_ports, c.kind, port).ok());
            auto read = LoadActivePort(m_ports, entry(port.name.c_str()));
            ASSERT_TRUE(read.ok()) << read.detail();
            // Just beyond: the writer refuses, naming the field, and writes nothing.
            QFile records(recordPath(c.kind));
            ASSERT_TRUE(records.open(QIODevice::ReadOnly));
            // A snapshot taken before the refused write, to prove that the write left the file
            // byte for byte unchanged.
            const QByteArray before = records.readAll();
            records.close();
            c.set(port, beyond);
            port.name = name + "x";
            const Status refused = WritePortRecords(m_ports, c.kind, port);
            ASSERT_FALSE(refused.ok());
            EXPECT_EQ(refused.error(), ErrorCode::BadValue);
            EXPECT_EQ(refused.detail(), c.field);
            ASSERT_TRUE(records.open(QIODevice::ReadOnly));
            EXPECT_EQ(records.readAll(), before);
            records.close();
            // The reader refuses the same value found in a file: the record written at the limit
            // is given the value beyond it.
            QByteArray patched = before;
            // Confirms the limit is stored as those four raw bytes; QByteArray::replace changes
            // every occurrence of them.
            ASSERT_TRUE(patched.contains(floatBytes(at)));
            patched.replace(floatBytes(at), floatBytes(beyond));
            ASSERT_TRUE(records.open(QIODevice::WriteOnly));
            records.write(patched);
            records.close();
            // The record now holds the value beyond the limit, so loading it must fail.
            EXPECT_FALSE(LoadActivePort(m_ports, entry((name + (sign > 0 ? "+" : "-")).c_str())));
            ASSERT_TRUE(records.open(QIODevice::WriteOnly));
            // Restores the file so the next sign and the next case start from records the reader
            // accepts.
            records.write(before);
            records.close();
        }
    }
}

} // namespace
} // namespace zephrune
