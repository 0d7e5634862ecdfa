/*
 * Checks the Ports folder. It holds a list file of 260-byte records, one per port, and one record
 * file per kind and database. Main ports take 1,073 bytes, foreign subordinates 278 and French
 * subordinates 286. The PortFolder fixture makes the folder in a temporary directory and builds
 * records with the encoders. Each test therefore writes the exact bytes it then loads, searches,
 * rewrites or deletes. Writes and deletions take an optional FileReplacer hook, which the tests
 * use to inject failures. After a failure, both files must be as they were, or the error must be
 * RollbackFailed naming the record file left changed.
 */
#include "data/port_database.h"

#include <cmath>
#include <limits>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "byte_writer.h"
#include "data/port_records.h"
#include "data/record_file.h"

namespace zephrune {
namespace {

// Database names are compared exactly, accent and spelling included. The unaccented spelling maps
// to Unknown in the table below.
constexpr std::string_view kOwnDb = "Base de donnée personelle";

// A Ports folder in a temporary directory, with helpers that write record files.
class PortFolder : public ::testing::Test {
protected:
    // The loaders and writers take this Ports path. The folder starts empty for every test.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_ports = m_dir.path() + QStringLiteral("/Ports");
        ASSERT_TRUE(QDir().mkpath(m_ports));
    }

    QString path(const QString& name) const { return m_ports + QLatin1Char('/') + name; }
    // Some file names carry the accented database name, so a UTF-8 overload keeps those call sites
    // short.
    QString path(const char* utf8Name) const { return path(QString::fromUtf8(utf8Name)); }

    // An ASSERT here only leaves this helper, so the calling test carries on after a failed open.
    // The failure is still recorded.
    void write(const QString& name, const std::string& bytes) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    void write(const char* name, const std::string& bytes) {
        write(QString::fromUtf8(name), bytes);
    }

    // Returns "<missing>" for an absent file. An existing empty file (size 0) can then be told
    // from a missing one (size 9).
    QByteArray read(const char* name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Builds a main record at the same position as the own-port data, with an M2 and a K1 pair.
    // Callers vary z0 to tell records with the same name apart.
    static MainPortRecord mainPort(const std::string& name, const std::string& database, float z0) {
        MainPortRecord record;
        record.databaseName = database;
        record.constituentZone = 0.0f;
        record.displayZone = 1.0f;
        record.standardZone = 1.0f;
        record.constituents.z0 = z0;
        record.constituents.pairs[38] = {2050.0f, 140.0f}; // M2
        record.constituents.pairs[18] = {75.0f, 80.0f};    // K1
        record.portName = name;
        record.longitude = 4.5f;
        record.latitude = 48.375f;
        record.reliability = 1;
        return record;
    }

    // A failed encode is recorded and yields an empty string. Later checks then fail, rather than
    // the test stopping inside a string concatenation.
    static std::string bytes(Outcome<std::string> encoded) {
        EXPECT_TRUE(encoded.ok());
        return encoded.ok() ? *encoded : std::string();
    }

    // Unknown gets a made-up database name, so databaseName is only asked about known ids.
    static PortListEntry entry(const std::string& name, PortDatabaseId db, PortRecordKind kind) {
        PortListEntry e;
        e.name = name;
        e.database = db;
        e.databaseName = db == PortDatabaseId::Unknown ? "Nowhere" : std::string(databaseName(db));
        e.kind = kind;
        return e;
    }

    // The record names itself as its own reference, as a main port's list record does.
    static PortListRecord listRecord(const std::string& name, std::string_view database,
                                     std::int16_t kind) {
        PortListRecord r;
        r.portName = name;
        r.databaseName = std::string(database);
        r.recordKind = kind;
        r.referencePortName = name;
        r.referenceDatabaseName = std::string(database);
        return r;
    }

    QTemporaryDir m_dir;
    QString m_ports;
};

// ---- Port list ---------------------------------------------------------------------------------

TEST_F(PortFolder, ListFileOf261BytesHoldsOnePort) {
    PortListRecord record = listRecord("Le Conquet", "Zephrune", 1);
    record.latitude = 48.36f;
    record.longitude = 4.78f;
    record.sillHeight = 2.5f;
    record.sillResultStyle = 0.0f;
    record.reliability = 3;
    // One whole record plus a stray byte. The record is loaded, and the byte is only counted as
    // ignored trailing data.
    write("ListePorts.dat", bytes(encodePortListRecord(record)) + "x");

    auto load = LoadPortList(m_ports);
    ASSERT_TRUE(load.ok());
    ASSERT_EQ(load->list.count(), 1);
    EXPECT_EQ(load->ignoredTrailingBytes, 1);
    // List positions start at 1.
    const PortListEntry& e = load->list.at(1);
    EXPECT_EQ(e.name, "Le Conquet");
    EXPECT_EQ(e.latitude, 48.36f);
    EXPECT_EQ(e.longitude, 4.78f);
    EXPECT_EQ(e.database, PortDatabaseId::BuiltIn);
    EXPECT_EQ(e.kind, PortRecordKind::Main);
    EXPECT_EQ(e.referenceDatabase, PortDatabaseId::BuiltIn);
    EXPECT_EQ(e.sillHeight, 2.5f);
    EXPECT_EQ(e.sillStyle, 0.0f);
    EXPECT_EQ(e.reliability, 3);
    // A freshly loaded entry is at its record's position and is both listed and shown on the map.
    EXPECT_EQ(e.listPosition, 1);
    EXPECT_TRUE(e.shownOnMap);
    EXPECT_TRUE(e.listed);
}

// A position off the Earth is listed by record number and held as NaN, the file left as it is;
// the edges of the Earth are positions.
TEST_F(PortFolder, AListPositionOffTheEarthIsReportedAndNeverUsed) {
    // Latitude ±90 and longitude ±360 count as positions on the Earth. Anything past them, NaN or
    // infinity does not.
    const struct {
        float latitude;
        float longitude;
        bool onEarth;
    } cases[] = {
        {48.36f, 4.78f, true},
        {-90.0f, 360.0f, true},
        {90.0f, -360.0f, true},
        {90.5f, 4.0f, false},
        {10.0f, -361.0f, false},
        {std::numeric_limits<float>::quiet_NaN(), 4.0f, false},
        {10.0f, std::numeric_limits<float>::infinity(), false},
    };
    std::string file;
    for (const auto& c : cases) {
        PortListRecord record = listRecord("P", "Zephrune", 1);
        record.latitude = c.latitude;
        record.longitude = c.longitude;
        file += bytes(encodePortListRecord(record));
    }
    write("ListePorts.dat", file);
    auto load = LoadPortList(m_ports);
    ASSERT_TRUE(load.ok());
    ASSERT_EQ(load->list.count(), 7);
    // Bad positions are reported by record number, starting at 1 like list positions.
    EXPECT_EQ(load->offEarthRecords, (std::vector<int>{4, 5, 6, 7}));
    for (int i = 1; i <= 7; ++i) {
        const PortListEntry& e = load->list.at(i);
        const auto& c = cases[i - 1];
        if (c.onEarth) {
            EXPECT_EQ(e.latitude, c.latitude) << i;
            EXPECT_EQ(e.longitude, c.longitude) << i;
        } else {
            EXPECT_TRUE(std::isnan(e.latitude) && std::isnan(e.longitude)) << i;
        }
    }
    // Finding bad positions does not rewrite the list file.
    EXPECT_EQ(read("ListePorts.dat"), QByteArray::fromStdString(file));
}

TEST_F(PortFolder, MissingListIsEmptyAndNotCreated) {
    auto load = LoadPortList(m_ports);
    ASSERT_TRUE(load.ok());
    EXPECT_EQ(load->list.count(), 0);
    // A missing list loads as empty and is not created by loading.
    EXPECT_FALSE(QFileInfo::exists(path("ListePorts.dat")));
}

TEST_F(PortFolder, DatabaseNamesAreExactAndAnUnknownOneMarksOnlyItsRecord) {
    struct Case {
        std::string_view stored;
        PortDatabaseId expected;
    };
    // Surrounding spaces are trimmed before comparing, so "  Wxtide32  " is known. Letter case,
    // accents and an empty name all give Unknown.
    const Case cases[] = {
        {"Zephrune", PortDatabaseId::BuiltIn},
        {"  Wxtide32  ", PortDatabaseId::Wxtide32},
        {kOwnDb, PortDatabaseId::Own},
        {"Sievory", PortDatabaseId::Fourth},
        {"zephrune", PortDatabaseId::Unknown},
        {"Base de donnee personelle", PortDatabaseId::Unknown},
        {"", PortDatabaseId::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DatabaseIndexFromName(c.stored), c.expected) << c.stored;
    }

    // An unknown name after a known one is that record's fault, not the previous database.
    write("ListePorts.dat", bytes(encodePortListRecord(listRecord("A", "Wxtide32", 1))) +
                                bytes(encodePortListRecord(listRecord("B", "Atlantis", 1))) +
                                bytes(encodePortListRecord(listRecord("C", "Sievory", 9))));
    // Record B names an unknown database, and record C names a known database with record kind 9.
    // Each is reported by its own record number.
    auto load = LoadPortList(m_ports);
    ASSERT_TRUE(load.ok());
    EXPECT_EQ(load->list.at(1).database, PortDatabaseId::Wxtide32);
    EXPECT_EQ(load->list.at(2).database, PortDatabaseId::Unknown);
    EXPECT_EQ(load->unknownDatabaseRecords, std::vector<int>{2});
    EXPECT_EQ(load->unknownKindRecords, std::vector<int>{3});
    EXPECT_EQ(load->list.count(), 3); // every record is listed
    // Loading the entry with the unknown database fails. The detail carries the stored name so the
    // message can show it.
    auto loaded = LoadActivePort(m_ports, load->list.at(2));
    EXPECT_EQ(loaded.error(), ErrorCode::UnknownDatabase);
    EXPECT_EQ(loaded.detail(), "Atlantis");
}

TEST(RecordSearch, ARecordIsFoundWhereverItLiesInTheFile) {
    // 150 records of 1,073 bytes (a main port's size, which does not divide the reading's
    // pieces), each filled with its own number; the match is the record asked for, byte for byte.
    constexpr int kSize = 1073;
    constexpr int kCount = 150;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("records.dat"));
    // Each record is filled with its own number as a byte, so only its first byte tells records
    // apart. Numbers past 127 give negative chars on both sides of the comparison, so matching is
    // still exact.
    const auto recordOf = [](int n) {
        std::string record(kSize, static_cast<char>(n));
        record[7] = 'x'; // not only the number
        return record;
    };
    std::string bytes;
    for (int n = 0; n < kCount; ++n) {
        bytes += recordOf(n);
    }
    const auto write = [&path](const std::string& content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(content.data(), static_cast<qint64>(content.size())),
                  static_cast<qint64>(content.size()));
    };
    // The default limit of 150 equals the number of records written, so the whole file is
    // accepted.
    const auto find = [&path](int wanted, int maxRecords = 150) {
        return findRecordInFile(path, kSize, maxRecords, [wanted](std::string_view record) {
            return record.front() == static_cast<char>(wanted);
        });
    };
    // Two passes: a file of whole records, then the same file with 5 trailing bytes of 0xf0. No
    // record is numbered 0xf0, since all are below 150.
    for (const std::string& tail : {std::string(), std::string(5, '\xf0')}) {
        write(bytes + tail);
        // Records at both ends of the file and others spread between them.
        for (const int wanted : {0, 1, 60, 61, 62, 122, 148, 149}) {
            const auto search = find(wanted);
            ASSERT_TRUE(search.ok()) << wanted;
            ASSERT_TRUE(search->found.has_value()) << wanted;
            EXPECT_EQ(*search->found, recordOf(wanted)) << wanted;
        }
        // Not there: whether the file ends in a partial record is told.
        const auto missing = find(200);
        ASSERT_TRUE(missing.ok());
        EXPECT_FALSE(missing->found.has_value());
        // A failed search reports partialTail, and only on the pass with the trailing bytes.
        EXPECT_EQ(missing->partialTail, !tail.empty());
        // The partial tail is no record, even where its bytes would match.
        EXPECT_FALSE(find(0xf0)->found.has_value());
    }
    // More records than the kind may hold: refused before anything is judged.
    EXPECT_EQ(find(0, kCount - 1).error(), ErrorCode::FileTooLarge);
    // A file that does not exist is FileMissing, not an empty result.
    EXPECT_EQ(findRecordInFile(dir.filePath(QStringLiteral("none.dat")), kSize, kCount,
                               [](std::string_view) { return true; })
                  .error(),
              ErrorCode::FileMissing);
}

// The file name is the kind digit, then the database name, then ".dat". The digits are 1 for main,
// 2 for foreign subordinate and 3 for French subordinate.
TEST(PortFileNames, KindDigitThenDatabaseName) {
    EXPECT_EQ(portRecordFileName(PortRecordKind::Main, PortDatabaseId::BuiltIn), "1Zephrune.dat");
    EXPECT_EQ(portRecordFileName(PortRecordKind::FrenchSubordinate, PortDatabaseId::Own),
              QString::fromUtf8("3Base de donnée personelle.dat"));
    EXPECT_EQ(portRecordFileName(PortRecordKind::ForeignSubordinate, PortDatabaseId::Fourth),
              "2Sievory.dat");
}

// ---- Loading a port ----------------------------------------------------------------------------

TEST_F(PortFolder, MainPortNamesItselfHasNeutralCorrectionsAndFirstMatchWins) {
    MainPortRecord first = mainPort("Brest", "Zephrune", 650.0f);
    MainPortRecord second = mainPort("Brest", "Zephrune", 999.0f);
    // Roscoff comes first and the Brest with z0 999 comes last. Finding z0 650 shows the search
    // passes non-matching records and stops at the first match.
    write("1Zephrune.dat", bytes(encodeMainPortRecord(mainPort("Roscoff", "Zephrune", 1.0f))) +
                               bytes(encodeMainPortRecord(first)) +
                               bytes(encodeMainPortRecord(second)));

    auto loaded =
        LoadActivePort(m_ports, entry("Brest", PortDatabaseId::BuiltIn, PortRecordKind::Main));
    ASSERT_TRUE(loaded.ok()) << loaded.detail();
    const PortData& p = loaded->port;
    EXPECT_EQ(p.name, "Brest");
    EXPECT_EQ(p.databaseName, "Zephrune");
    EXPECT_EQ(p.referenceName, "Brest");
    EXPECT_EQ(p.referenceDatabaseName, "Zephrune");
    EXPECT_EQ(p.constituents.z0, 650.0f);
    // A main port gets the neutral correction sets, whatever its record holds.
    EXPECT_EQ(p.foreign, (ForeignCorrectionSet{0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(p.french, FrenchCorrectionSet{});
    EXPECT_EQ(p.reliability, 1);
    EXPECT_EQ(p.displayZone, 1.0f);
    // The ten-constituent table: Sa K1 O1 Q1 M2 ... from pairs 0, 18, 10, 8, 38, ...
    EXPECT_EQ(p.tenTable.meanLevel, 650.0f);
    EXPECT_EQ(p.tenTable.amplitudes[1], 75.0f);
    EXPECT_EQ(p.tenTable.amplitudes[4], 2050.0f);
    EXPECT_EQ(p.tenTable.phases[4], 140.0f);
    // 48.375 degrees = 0.8443030 radians; 4.5 degrees = 0.0785398 radians.
    EXPECT_NEAR(loaded->observerLatitude, 0.8443030, 1e-6);
    EXPECT_NEAR(loaded->observerLongitude, 0.0785398, 1e-6);
}

TEST_F(PortFolder, ForeignSubordinateTakesConstantsFromMainPortInAnotherDatabase) {
    // Zone and reliability differ from the subordinate's values, so each field below shows which
    // record it came from.
    MainPortRecord main = mainPort("Cherbourg", "Wxtide32", 380.0f);
    main.constituentZone = -1.0f;
    main.reliability = 0;
    write("1Wxtide32.dat", bytes(encodeMainPortRecord(main)));

    SubordinatePortRecord sub;
    sub.longitude = 1.27f;
    sub.latitude = 49.69f;
    sub.referencePortName = "Cherbourg";
    sub.standardZone = 2.0f;
    sub.displayZone = 5.5f;
    sub.databaseName = std::string(kOwnDb);
    sub.referenceDatabaseName = "Wxtide32";
    sub.portName = "Barfleur";
    sub.foreign = {-10.0f, 0.1f, 1.05f, 20.0f, -0.2f, 0.95f};
    sub.french = {9, 9, 9, 9, 9, 9, 9, 9}; // not stored by a kind-2 record
    write("2Base de donnée personelle.dat", bytes(encodeForeignRecord(sub)));

    // The entry points at the own database's kind-2 file. The loader follows the stored reference
    // database to 1Wxtide32.dat for the constants.
    auto loaded = LoadActivePort(
        m_ports, entry("Barfleur", PortDatabaseId::Own, PortRecordKind::ForeignSubordinate));
    ASSERT_TRUE(loaded.ok()) << loaded.detail();
    const PortData& p = loaded->port;
    EXPECT_EQ(p.name, "Barfleur");
    EXPECT_EQ(p.databaseName, kOwnDb);
    EXPECT_EQ(p.referenceName, "Cherbourg");
    EXPECT_EQ(p.referenceDatabaseName, "Wxtide32");
    EXPECT_EQ(p.reliability, 0);          // the main port's
    EXPECT_EQ(p.constituentZone, -1.0f);  // the main port's
    EXPECT_EQ(p.displayZone, 5.5f);       // its own
    EXPECT_EQ(p.standardZone, 2.0f);      // its own
    EXPECT_EQ(p.latitude, 49.69f);        // its own
    EXPECT_EQ(p.constituents.z0, 380.0f); // the main port's
    // A kind-2 port keeps its own foreign set, and its French set reads back neutral.
    EXPECT_EQ(p.foreign, sub.foreign);
    EXPECT_EQ(p.french, FrenchCorrectionSet{});
}

TEST_F(PortFolder, FrenchSubordinateOfTheFourthDatabaseKeepsForeignSetNeutral) {
    write("1Zephrune.dat", bytes(encodeMainPortRecord(mainPort("Brest", "Zephrune", 650.0f))));
    SubordinatePortRecord sub;
    sub.referencePortName = "Brest";
    sub.databaseName = "Sievory";
    sub.referenceDatabaseName = "Zephrune";
    sub.portName = "Aber Wrac'h";
    sub.foreign = {5, 5, 5, 5, 5, 5}; // not stored by a kind-3 record
    sub.french = {0.5f, 0.25f, 0.1f, 0.05f, -0.5f, -0.25f, 0.2f, 0.1f};
    write("3Sievory.dat", bytes(encodeFrenchRecord(sub)));

    // Fourth is the Sievory database, so this reads 3Sievory.dat. The main port comes from
    // 1Zephrune.dat.
    auto loaded = LoadActivePort(
        m_ports, entry("Aber Wrac'h", PortDatabaseId::Fourth, PortRecordKind::FrenchSubordinate));
    ASSERT_TRUE(loaded.ok()) << loaded.detail();
    EXPECT_EQ(loaded->port.french, sub.french);
    EXPECT_EQ(loaded->port.foreign, (ForeignCorrectionSet{0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(loaded->port.constituents.z0, 650.0f);
}

TEST_F(PortFolder, MissingOrDamagedRecordsAreErrors) {
    const std::string brest = bytes(encodeMainPortRecord(mainPort("Brest", "Zephrune", 650.0f)));
    SubordinatePortRecord orphan;
    orphan.referencePortName = "Atlantis";
    orphan.databaseName = "Zephrune";
    orphan.referenceDatabaseName = "Zephrune";
    orphan.portName = "Orphan";
    SubordinatePortRecord strange = orphan;
    strange.portName = "Strange";
    strange.referencePortName = "Brest";
    strange.referenceDatabaseName = "Mu";
    // The file ends 500 bytes into a second record, so it has a partial tail.
    write("1Zephrune.dat", brest + brest.substr(0, 500)); // a cut second record
    // Orphan names a main port that exists nowhere. Strange names a reference database that is
    // unknown.
    write("2Zephrune.dat",
          bytes(encodeForeignRecord(orphan)) + bytes(encodeForeignRecord(strange)));

    struct Case {
        const char* what;
        PortListEntry entry;
        ErrorCode error;
        std::string detail;
    };
    // A name missing from a file with a partial tail is FileDamaged, not RecordNotFound, because
    // the cut record might have held it. A subordinate whose main port cannot be found is also
    // FileDamaged, naming that main port. A missing file is reported by its full path.
    const Case cases[] = {
        {"not in a damaged file", entry("Quimper", PortDatabaseId::BuiltIn, PortRecordKind::Main),
         ErrorCode::FileDamaged, "Quimper"},
        {"main port not found",
         entry("Orphan", PortDatabaseId::BuiltIn, PortRecordKind::ForeignSubordinate),
         ErrorCode::FileDamaged, "Atlantis"},
        {"not in a whole file",
         entry("Nobody", PortDatabaseId::BuiltIn, PortRecordKind::ForeignSubordinate),
         ErrorCode::RecordNotFound, "Nobody"},
        {"unknown reference database",
         entry("Strange", PortDatabaseId::BuiltIn, PortRecordKind::ForeignSubordinate),
         ErrorCode::UnknownDatabase, "Mu"},
        {"file missing", entry("Brest", PortDatabaseId::Wxtide32, PortRecordKind::Main),
         ErrorCode::FileMissing, path("1Wxtide32.dat").toStdString()},
        {"kind 7", entry("Brest", PortDatabaseId::BuiltIn, static_cast<PortRecordKind>(7)),
         ErrorCode::BadValue, "ListePorts.dat"}, // the file of the entry, as the message says
    };
    for (const Case& c : cases) {
        auto loaded = LoadActivePort(m_ports, c.entry);
        EXPECT_EQ(loaded.error(), c.error) << c.what;
        EXPECT_EQ(loaded.detail(), c.detail) << c.what;
    }
    // Brest itself, a whole record before the cut one, still loads.
    EXPECT_TRUE(
        LoadActivePort(m_ports, entry("Brest", PortDatabaseId::BuiltIn, PortRecordKind::Main))
            .ok());
}

// ---- Writing -----------------------------------------------------------------------------------

PortData portToWrite(const std::string& name, std::string_view database) {
    PortData port;
    port.databaseName = std::string(database);
    port.name = name;
    port.constituentZone = -2.0f;
    port.standardZone = 1.0f;
    port.displayZone = 7.0f; // not written: a saved port shows its standard zone
    port.latitude = 47.5f;
    port.longitude = 3.25f;
    port.reliability = 4;
    port.constituents.z0 = 400.0f;
    port.constituents.pairs[45] = {700.0f, 180.0f}; // S2
    // Reference fields a main port must not keep. The written record makes the port its own
    // reference in its own database, as checked below.
    port.referenceName = "ignored for a main port";
    port.referenceDatabaseName = "Sievory";
    return port;
}

TEST_F(PortFolder, WrittenMainPortIsItsOwnReferenceWithDefaultSill) {
    ASSERT_TRUE(WritePortRecords(m_ports, PortRecordKind::Main, portToWrite("Houat", kOwnDb)).ok());

    const QByteArray records = read("1Base de donnée personelle.dat");
    // Exactly one main record was written, into the own database's file.
    ASSERT_EQ(records.size(), 1073);
    const MainPortRecord main = decodeMainPortRecord(records.toStdString());
    EXPECT_EQ(main.portName, "Houat");
    EXPECT_EQ(main.databaseName, kOwnDb);
    EXPECT_EQ(main.constituentZone, -2.0f);
    // The record takes the standard zone (1) as its display zone, not the port's 7.
    EXPECT_EQ(main.displayZone, 1.0f);
    EXPECT_EQ(main.standardZone, 1.0f);
    EXPECT_EQ(main.constituents.pairs[45].amplitude, 700.0f);
    EXPECT_EQ(main.reliability, 4);

    auto load = LoadPortList(m_ports);
    ASSERT_TRUE(load.ok());
    ASSERT_EQ(load->list.count(), 1);
    const PortListEntry& e = load->list.at(1);
    // The list entry names the port as its own reference. It gets sill height 0 and sill style 1
    // when nothing else is set.
    EXPECT_EQ(e.referenceName, "Houat");
    EXPECT_EQ(e.referenceDatabase, PortDatabaseId::Own);
    EXPECT_EQ(e.sillHeight, 0.0f);
    EXPECT_EQ(e.sillStyle, 1.0f);
    EXPECT_EQ(e.latitude, 47.5f);
    EXPECT_EQ(e.longitude, 3.25f);
    EXPECT_EQ(e.reliability, 4);
    EXPECT_EQ(decodePortListRecord(read("ListePorts.dat").toStdString()).reserved, 0);
}

TEST_F(PortFolder, WrittenSubordinateGoesOverAPartialTailAndStoresItsOwnSet) {
    // One whole 286-byte record, then 7 bytes of a partial one.
    write("3Zephrune.dat", std::string(286, 'k') + "partial");
    // One whole 260-byte list record, then 2 stray bytes.
    write("ListePorts.dat", std::string(260, 'l') + "xx");

    PortData port = portToWrite("Port-Navalo", "Zephrune");
    port.referenceName = "Port-Tudy";
    port.referenceDatabaseName = "Wxtide32";
    port.french = {1, 2, 3, 4, 5, 6, 7, 8};
    port.foreign = {9, 9, 9, 9, 9, 9};
    ASSERT_TRUE(WritePortRecords(m_ports, PortRecordKind::FrenchSubordinate, port).ok());

    const QByteArray records = read("3Zephrune.dat");
    // The partial tail is dropped and the new record follows the whole one: 2 × 286 = 572 bytes.
    ASSERT_EQ(records.size(), 2 * 286);
    EXPECT_EQ(records.left(286), QByteArray(286, 'k'));
    const SubordinatePortRecord sub = decodeFrenchRecord(records.mid(286).toStdString());
    EXPECT_EQ(sub.portName, "Port-Navalo");
    EXPECT_EQ(sub.referencePortName, "Port-Tudy");
    EXPECT_EQ(sub.referenceDatabaseName, "Wxtide32");
    // The display zone again comes from the standard zone.
    EXPECT_EQ(sub.displayZone, 1.0f);
    EXPECT_EQ(sub.french, port.french);
    EXPECT_EQ(read("ListePorts.dat").size(), 2 * 260);
    const PortListRecord listed =
        decodePortListRecord(read("ListePorts.dat").mid(260).toStdString());
    EXPECT_EQ(listed.recordKind, 3);
    EXPECT_EQ(listed.referencePortName, "Port-Tudy");
    EXPECT_EQ(listed.referenceDatabaseName, "Wxtide32");
}

TEST_F(PortFolder, FailedListWriteLeavesBothFilesAsTheyWere) {
    const std::string main = bytes(encodeMainPortRecord(mainPort("A", std::string(kOwnDb), 1.0f)));
    const std::string list = bytes(encodePortListRecord(listRecord("A", kOwnDb, 1)));
    write("1Base de donnée personelle.dat", main);
    write("ListePorts.dat", list);
    // Only the list write fails. The record file goes through the real atomic replace.
    const FileReplacer failOnList = [](const QString& target, const QByteArray& contents) {
        if (target.endsWith(QStringLiteral("ListePorts.dat"))) {
            return Status::failure(ErrorCode::FileUnwritable, target.toStdString());
        }
        return replaceFileAtomically(target, contents);
    };
    const Status written =
        WritePortRecords(m_ports, PortRecordKind::Main, portToWrite("B", kOwnDb), failOnList);
    // The record file had already been written, and the failure puts it back byte for byte.
    EXPECT_EQ(written.error(), ErrorCode::FileUnwritable);
    EXPECT_EQ(read("1Base de donnée personelle.dat").toStdString(), main);
    EXPECT_EQ(read("ListePorts.dat").toStdString(), list);

    // Into a database whose record file did not exist: the new file is taken away again.
    EXPECT_FALSE(
        WritePortRecords(m_ports, PortRecordKind::Main, portToWrite("C", "Sievory"), failOnList)
            .ok());
    // When the write created the record file, undoing it removes the file.
    EXPECT_FALSE(QFileInfo::exists(path("1Sievory.dat")));
}

// When the list cannot be written and the record file cannot be put back either, the failure says
// so and names the record file left changed.
TEST_F(PortFolder, AFailedRollBackIsReportedAsSuch) {
    const std::string main = bytes(encodeMainPortRecord(mainPort("A", std::string(kOwnDb), 1.0f)));
    write("1Base de donnée personelle.dat", main);
    write("ListePorts.dat", bytes(encodePortListRecord(listRecord("A", kOwnDb, 1))));
    int recordWrites = 0;
    // The first write of the record file succeeds and the list write fails. The second write of
    // the record file, which would put it back, fails too.
    const FileReplacer failAfterFirst = [&recordWrites](const QString& target,
                                                        const QByteArray& contents) {
        if (target.endsWith(QStringLiteral("ListePorts.dat")) ||
            (target.endsWith(QStringLiteral("personelle.dat")) && ++recordWrites > 1)) {
            return Status::failure(ErrorCode::FileUnwritable, target.toStdString());
        }
        return replaceFileAtomically(target, contents);
    };
    const Status written =
        WritePortRecords(m_ports, PortRecordKind::Main, portToWrite("B", kOwnDb), failAfterFirst);
    EXPECT_EQ(written.error(), ErrorCode::RollbackFailed);
    // The detail is the full path of the record file left changed.
    EXPECT_EQ(QString::fromStdString(written.detail()), path("1Base de donnée personelle.dat"));
}

TEST_F(PortFolder, WriteRefusesWhatCannotBeStored) {
    // A name of spaces trims to nothing and is refused.
    EXPECT_EQ(WritePortRecords(m_ports, PortRecordKind::Main, portToWrite("  ", kOwnDb)).error(),
              ErrorCode::BadValue);
    EXPECT_EQ(WritePortRecords(m_ports, PortRecordKind::Main, portToWrite("X", "Mu")).error(),
              ErrorCode::UnknownDatabase);
    // A name the record cannot hold is refused, with the field named in the detail.
    EXPECT_EQ(
        WritePortRecords(m_ports, PortRecordKind::Main, portToWrite("Αθήνα", kOwnDb)).detail(),
        "PortName");
    // No refused write creates the list file.
    EXPECT_FALSE(QFileInfo::exists(path("ListePorts.dat")));
}

// ---- Deleting ----------------------------------------------------------------------------------

class PortDeletion : public PortFolder {
protected:
    // Three main ports in Zephrune. The list holds four records, the fourth a "Deux" of Wxtide32.
    void SetUp() override {
        PortFolder::SetUp();
        for (const char* name : {"Un", "Deux", "Trois"}) {
            m_main += bytes(encodeMainPortRecord(mainPort(name, "Zephrune", 1.0f)));
            m_list += bytes(encodePortListRecord(listRecord(name, "Zephrune", 1)));
        }
        // The same name in another database stays in the list.
        m_list += bytes(encodePortListRecord(listRecord("Deux", "Wxtide32", 1)));
        write("1Zephrune.dat", m_main);
        write("ListePorts.dat", m_list);
    }

    // The original bytes, so tests can check exactly what was removed or kept.
    std::string m_main;
    std::string m_list;
};

TEST_F(PortDeletion, MiddleOfThreeKeepsTheOthersInOrder) {
    // The name is trimmed before matching, so "  Deux " finds Deux.
    auto report =
        DeletePort(m_ports, entry("  Deux ", PortDatabaseId::BuiltIn, PortRecordKind::Main));
    ASSERT_TRUE(report.ok()) << report.detail();
    EXPECT_EQ(report->recordsRemoved, 1);
    EXPECT_EQ(report->listEntriesRemoved, 1);
    // Four list records less one: the Wxtide32 Deux is not removed with the Zephrune one.
    EXPECT_EQ(report->listCount, 3);
    // Record 2 (bytes 1073 to 2145) and list record 2 (bytes 260 to 519) go; the rest keep their
    // order.
    EXPECT_EQ(read("1Zephrune.dat").toStdString(), m_main.substr(0, 1073) + m_main.substr(2146));
    EXPECT_EQ(read("ListePorts.dat").toStdString(), m_list.substr(0, 260) + m_list.substr(520));
}

TEST_F(PortDeletion, OnlyRecordLeavesAnEmptyFile) {
    // A hand-made 278-byte foreign record with the name at byte 164, enough for the deletion to
    // find "Solo".
    write("2Sievory.dat", std::string(278, '\0').replace(164, 4, "Solo"));
    write("ListePorts.dat", m_list + bytes(encodePortListRecord(listRecord("Solo", "Sievory", 2))));
    auto report = DeletePort(
        m_ports, entry("Solo", PortDatabaseId::Fourth, PortRecordKind::ForeignSubordinate));
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(report->recordsRemoved, 1);
    // Removing the only record leaves an empty file rather than no file.
    EXPECT_TRUE(QFileInfo::exists(path("2Sievory.dat")));
    EXPECT_EQ(read("2Sievory.dat").size(), 0);
    EXPECT_EQ(read("ListePorts.dat").toStdString(), m_list);
}

TEST_F(PortDeletion, UnknownNameChangesNothing) {
    int writes = 0;
    // Counts every write, so the test can show that nothing was written at all.
    const FileReplacer counting = [&writes](const QString& target, const QByteArray& contents) {
        ++writes;
        return replaceFileAtomically(target, contents);
    };
    auto report = DeletePort(
        m_ports, entry("Quatre", PortDatabaseId::BuiltIn, PortRecordKind::Main), counting);
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(report->recordsRemoved, 0);
    EXPECT_EQ(report->listEntriesRemoved, 0);
    // The list still holds its four records.
    EXPECT_EQ(report->listCount, 4);
    EXPECT_EQ(writes, 0);
}

TEST_F(PortDeletion, InjectedFailureKeepsTheOriginalFiles) {
    // Each file fails in turn. Both files must be unchanged after each pass, so the second pass
    // starts from the originals.
    for (const char* failing : {"1Zephrune.dat", "ListePorts.dat"}) {
        const FileReplacer failOn = [failing](const QString& target, const QByteArray& contents) {
            if (target.endsWith(QString::fromUtf8(failing))) {
                return Status::failure(ErrorCode::FileUnwritable, target.toStdString());
            }
            return replaceFileAtomically(target, contents);
        };
        auto report = DeletePort(
            m_ports, entry("Deux", PortDatabaseId::BuiltIn, PortRecordKind::Main), failOn);
        EXPECT_EQ(report.error(), ErrorCode::FileUnwritable) << failing;
        EXPECT_EQ(read("1Zephrune.dat").toStdString(), m_main) << failing;
        EXPECT_EQ(read("ListePorts.dat").toStdString(), m_list) << failing;
    }
    // Without a hook: a list path that is a folder cannot be replaced either.
    QFile::remove(path("ListePorts.dat"));
    // With a folder at the list's path, the real replace fails. The record file must still be put
    // back.
    ASSERT_TRUE(QDir().mkpath(path("ListePorts.dat")));
    auto report = DeletePort(m_ports, entry("Deux", PortDatabaseId::BuiltIn, PortRecordKind::Main));
    EXPECT_FALSE(report.ok());
    EXPECT_EQ(read("1Zephrune.dat").toStdString(), m_main);
}

TEST_F(PortDeletion, AFailedRollBackIsReportedAsSuch) {
    int recordWrites = 0;
    const FileReplacer failAfterFirst = [&recordWrites](const QString& target,
                                                        const QByteArray& contents) {
        // The first record write succeeds, the list fails, and the second record write (putting
        // the record back) fails.
        if (target.endsWith(QStringLiteral("ListePorts.dat")) ||
            (target.endsWith(QStringLiteral("1Zephrune.dat")) && ++recordWrites > 1)) {
            return Status::failure(ErrorCode::FileUnwritable, target.toStdString());
        }
        return replaceFileAtomically(target, contents);
    };
    auto report = DeletePort(m_ports, entry("Deux", PortDatabaseId::BuiltIn, PortRecordKind::Main),
                             failAfterFirst);
    EXPECT_EQ(report.error(), ErrorCode::RollbackFailed);
    EXPECT_EQ(QString::fromStdString(report.detail()), path("1Zephrune.dat"));
}

// ---- Single fields -----------------------------------------------------------------------------

TEST_F(PortDeletion, DisplayZoneAndSillChangeOnlyTheirFields) {
    const PortListEntry deux = entry("Deux", PortDatabaseId::BuiltIn, PortRecordKind::Main);
    // The zone is written in place into the second record, and the file keeps its length.
    ASSERT_TRUE(WritePortDisplayZone(m_ports, deux, 5.5f).ok());
    const std::string after = read("1Zephrune.dat").toStdString();
    ASSERT_EQ(after.size(), m_main.size());
    std::string expected = m_main;
    const float zone = 5.5f;
    // Encodes the expected four bytes the same way as the records were encoded.
    const std::string zoneBytes = test::ByteWriter().f32(zone).bytes();
    expected.replace(1073 + 33, 4, zoneBytes); // DisplayZone of the second record
    EXPECT_EQ(after, expected);
    // A name missing from the file is RecordNotFound, and the file is not changed.
    EXPECT_EQ(WritePortDisplayZone(
                  m_ports, entry("Cinq", PortDatabaseId::BuiltIn, PortRecordKind::Main), 1.0f)
                  .error(),
              ErrorCode::RecordNotFound);

    const PortKey trois{"Trois", PortDatabaseId::BuiltIn};
    // The settings name a list position starting at 1, plus the port's name and database. The
    // record at that position must still hold that port.
    ASSERT_TRUE(WriteSillSettings(m_ports, 3, trois, 2.25f, 0.0f).ok());
    auto load = LoadPortList(m_ports);
    ASSERT_TRUE(load.ok());
    EXPECT_EQ(load->list.at(3).sillHeight, 2.25f);
    EXPECT_EQ(load->list.at(3).sillStyle, 0.0f);
    // The neighbouring record keeps its default sill height.
    EXPECT_EQ(load->list.at(2).sillHeight, 0.0f);
    // A stale index that now holds another port changes nothing: another name, the same name in
    // another database (the fourth record is "Deux" of Wxtide32, the second "Deux" of Zephrune),
    // or no record at all.
    const QByteArray before = read("ListePorts.dat");
    struct Stale {
        int index;
        PortKey port;
    };
    const Stale stale[] = {
        {2, trois},
        {5, trois},
        {4, {"Deux", PortDatabaseId::BuiltIn}},
        {2, {"Deux", PortDatabaseId::Wxtide32}},
        {2, {"Deux", PortDatabaseId::Unknown}},
    };
    for (const Stale& c : stale) {
        SCOPED_TRACE(c.index);
        // Every stale case is refused with RecordNotFound.
        EXPECT_EQ(WriteSillSettings(m_ports, c.index, c.port, 9.0f, 1.0f).error(),
                  ErrorCode::RecordNotFound);
    }
    EXPECT_EQ(read("ListePorts.dat"), before);
}

// The sill settings of the third port: bytes 221 and 225 of the third record, little-endian
// singles, and nothing else of the file; a write that fails leaves the file as it was.
TEST_F(PortDeletion, SillSettingsReplaceOnlyTheirEightBytes) {
    const PortKey trois{"Trois", PortDatabaseId::BuiltIn};
    ASSERT_TRUE(WriteSillSettings(m_ports, 3, trois, 2.25f, 0.0f).ok());
    std::string expected = m_list;
    // 2.25 = 0x40100000, 0 = 0x00000000 (IEEE 754 single, little-endian).
    expected.replace(2 * 260 + 221, 8, std::string("\x00\x00\x10\x40\x00\x00\x00\x00", 8));
    EXPECT_EQ(read("ListePorts.dat").toStdString(), expected);

    // Fails every write, so the list must keep the bytes of the earlier successful change.
    const FileReplacer failing = [](const QString& target, const QByteArray&) {
        return Status::failure(ErrorCode::FileUnwritable, target.toStdString());
    };
    EXPECT_EQ(WriteSillSettings(m_ports, 3, trois, 1.0f, 1.0f, failing).error(),
              ErrorCode::FileUnwritable);
    EXPECT_EQ(read("ListePorts.dat").toStdString(), expected);
}

} // namespace
} // namespace zephrune
