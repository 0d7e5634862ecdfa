/*
 * Tests the atlas catalogue, a file of 160-byte records, each a 70-byte name and a 90-byte
 * reference port in Windows-1252. Each test lays out a catalogue in a fresh temporary folder,
 * either by hand with catalogueRecord or through writeAtlasCatalogue. It then calls one catalogue
 * function and checks the entries read back through namesOf, or the raw bytes through
 * catalogueBytes. The reading tests fix trimming, decoding, a trailing partial record, an absent
 * file and the kMaxStreamAtlases cap. The writing tests fix case-insensitive stable sorting,
 * exact-name lookup, and that each refused or failed change tested leaves the file byte for byte
 * as it was.
 */
#include "data/atlas_catalogue.h"

#include "byte_writer.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace zephrune {
namespace {

using test::ByteWriter;
using testing::writeFile;

// One catalogue record built by hand: the atlas name in 70 bytes, the reference port in 90, both
// raw Windows-1252 padded with blanks.
std::string catalogueRecord(std::string_view name, std::string_view referencePort) {
    // The two fixed widths give 70 + 90 = 160 bytes per record, so concatenated records start at
    // multiples of 160, as the reader expects.
    return ByteWriter().text(name, 70).text(referencePort, 90).bytes();
}

// gtest builds a new fixture for each test, so every test starts from its own empty temporary
// folder.
class AtlasCatalogueTest : public ::testing::Test {
protected:
    // Deleted with everything in it when the fixture is destroyed, so files written by one test
    // never reach another.
    QTemporaryDir dir;
    QString catalogue() const { return dir.filePath(QString::fromUtf8("Répertoire.dat")); }
};

// The trailing "partial" is 7 bytes, short of a 160-byte record, so it must be ignored rather than
// read as a fourth atlas.
TEST_F(AtlasCatalogueTest, ReadsEachAtlasWithItsReferencePortInRecordOrder) {
    // "Golfe du Morbihan " and "Bénodet" as Windows-1252 ("\xE9" is e acute), with leading
    // blanks, and the bytes of a partial record after them.
    writeFile(catalogue(), catalogueRecord("Iroise", "Brest") +
                               catalogueRecord("  Golfe du Morbihan ", " Port-Navalo") +
                               catalogueRecord("Glenan", "B\xE9nodet") + "partial");
    EXPECT_EQ(atlasCataloguePath(dir.path()), catalogue());

    const auto atlases = readAtlasCatalogue(dir.path());
    ASSERT_TRUE(atlases.ok()) << atlases.detail();
    // Three whole records; the partial tail adds none.
    ASSERT_EQ(atlases->size(), 3u);
    EXPECT_EQ((*atlases)[0].name, QStringLiteral("Iroise"));
    EXPECT_EQ((*atlases)[0].referencePortName, QStringLiteral("Brest"));
    // Blanks are trimmed on both sides: the two leading blanks and the trailing one around the
    // name are gone, as is the blank before "Port-Navalo".
    EXPECT_EQ((*atlases)[1].name, QStringLiteral("Golfe du Morbihan"));
    EXPECT_EQ((*atlases)[1].referencePortName, QStringLiteral("Port-Navalo"));
    // The byte 0xE9 must decode to U+00E9, showing the reader decodes Windows-1252 rather than
    // UTF-8.
    EXPECT_EQ((*atlases)[2].referencePortName, QString::fromUtf8("Bénodet"));
}

// An empty folder name, a blank-only one and a folder with no catalogue all read as an empty,
// successful list, unlike the unreadable case below.
TEST_F(AtlasCatalogueTest, NoFolderOrNoCatalogueIsNoAtlasAndCreatesNothing) {
    for (const QString& folder : {QString(), QStringLiteral("   "), dir.path()}) {
        const auto atlases = readAtlasCatalogue(folder);
        ASSERT_TRUE(atlases.ok()) << folder.toStdString();
        EXPECT_TRUE(atlases->empty()) << folder.toStdString();
    }
    // Reading must never create the catalogue, nor anything else in the folder.
    EXPECT_FALSE(QFileInfo::exists(catalogue()));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Boundary check: exactly kMaxStreamAtlases records read, and one more makes the whole read fail
// with ListFull.
TEST_F(AtlasCatalogueTest, HoldsAtMostOneAtlasPerMenuEntry) {
    struct Case {
        int atlases;
        bool ok;
    };
    for (const Case c :
         {Case{1, true}, Case{kMaxStreamAtlases, true}, Case{kMaxStreamAtlases + 1, false}}) {
        std::string bytes;
        for (int i = 1; i <= c.atlases; ++i) {
            bytes += catalogueRecord("Atlas " + std::to_string(i), "Brest");
        }
        // Each case rewrites the file from scratch, so an earlier case's records never carry over.
        writeFile(catalogue(), bytes);
        const auto atlases = readAtlasCatalogue(dir.path());
        ASSERT_EQ(atlases.ok(), c.ok) << c.atlases;
        if (c.ok) {
            EXPECT_EQ(atlases->size(), static_cast<std::size_t>(c.atlases));
            // The last name checks that the records keep their file order up to the cap.
            EXPECT_EQ(atlases->back().name, QStringLiteral("Atlas %1").arg(c.atlases));
        } else {
            EXPECT_EQ(atlases.error(), ErrorCode::ListFull);
        }
    }
}

TEST_F(AtlasCatalogueTest, ACatalogueThatCannotBeReadIsAnError) {
    // A folder where the file should be cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(catalogue()));
    const auto atlases = readAtlasCatalogue(dir.path());
    ASSERT_FALSE(atlases.ok());
    EXPECT_EQ(atlases.error(), ErrorCode::FileUnreadable);
}

// ---- Writing: sort, append, replace, compact ---------------------------------------------------

std::vector<QString> namesOf(const QString& folder) {
    // EXPECT rather than ASSERT because the helper returns a value. On failure it returns no
    // names, so the caller's comparison fails as well.
    const auto atlases = readAtlasCatalogue(folder);
    EXPECT_TRUE(atlases.ok()) << atlases.detail();
    std::vector<QString> names;
    if (atlases.ok()) {
        for (const AtlasCatalogueEntry& atlas : *atlases) {
            names.push_back(atlas.name);
        }
    }
    return names;
}

QByteArray catalogueBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A replacer that refuses every write, standing for a full disk.
Status refuseEveryWrite(const QString& path, const QByteArray&) {
    // Passed as the replacing step of a rewrite; the failure carries the path as its detail.
    return Status::failure(ErrorCode::FileUnwritable, path.toStdString());
}

// A catalogue of more than 30 atlases (made elsewhere) lists its first 30 and says it holds more;
// only those records are read, however large the file. Every change is refused (ListFull) and
// leaves the file byte for byte, since writing it back would drop the atlases beyond the 30.
TEST_F(AtlasCatalogueTest, AnOverFullCatalogueListsItsFirstAtlasesAndIsNeverWrittenBack) {
    struct Case {
        const char* what;
        qint64 records;     // whole records written
        qint64 sparseBytes; // 0, or the size the file is then stretched to, with zeros
        bool overFull;
    };
    // Worked sizes: 30 * 160 + 159 = 4959 bytes leaves 159 zero bytes, one short of a 31st record,
    // so not over-full. 1 GiB of zeros past the 30 records forms far more than 31 records, so
    // over-full.
    const Case cases[] = {
        {"30 atlases and a partial record", 30, 30 * 160 + 159, false},
        {"31 atlases", 31, 0, true},
        {"40 atlases", 40, 0, true},
        {"30 atlases in a file of 1 GiB", 30, qint64{1} << 30, true},
    };
    for (const Case& c : cases) {
        std::string bytes;
        for (int i = 1; i <= c.records; ++i) {
            bytes += catalogueRecord("Atlas " + std::to_string(i), "Brest");
        }
        writeFile(catalogue(), bytes);
        if (c.sparseBytes > 0) {
            QFile file(catalogue());
            // QFile::resize extends the file with zero bytes, which the reader sees as further
            // records.
            ASSERT_TRUE(file.resize(c.sparseBytes)) << c.what;
        }
        // The stretched file is compared by its size below: reading a gibibyte twice would be
        // most of this test's time and memory.
        const QByteArray before = c.sparseBytes == 0 ? catalogueBytes(catalogue()) : QByteArray();
        // The listing stops after the first 30 records and only flags the rest, so even the 1 GiB
        // file is not read whole.
        const auto listing = listAtlasCatalogue(dir.path());
        ASSERT_TRUE(listing.ok()) << c.what;
        EXPECT_EQ(listing->overFull, c.overFull) << c.what;
        ASSERT_EQ(listing->atlases.size(), 30u) << c.what;
        EXPECT_EQ(listing->atlases.front().name, QStringLiteral("Atlas 1")) << c.what;
        EXPECT_EQ(listing->atlases.back().name, QStringLiteral("Atlas 30")) << c.what;
        // Without extra records the full read succeeds too, so no writer refusal is checked.
        if (!c.overFull) {
            EXPECT_TRUE(readAtlasCatalogue(dir.path()).ok()) << c.what;
            continue;
        }
        const auto whole = readAtlasCatalogue(dir.path());
        ASSERT_FALSE(whole.ok()) << c.what;
        EXPECT_EQ(whole.error(), ErrorCode::ListFull) << c.what;
        // The failure's detail names the catalogue's path.
        EXPECT_EQ(whole.detail(), catalogue().toStdString()) << c.what;
        const AtlasCatalogueEntry other{QStringLiteral("Ouessant"), QStringLiteral("Brest")};
        // Each of the four writers is refused with ListFull, because rewriting from a 30-entry
        // listing would drop the records beyond it.
        EXPECT_EQ(appendAtlasToCatalogue(dir.path(), other).error(), ErrorCode::ListFull);
        EXPECT_EQ(replaceAtlasInCatalogue(dir.path(), QStringLiteral("Atlas 1"), other).error(),
                  ErrorCode::ListFull);
        EXPECT_EQ(compactAtlasCatalogue(dir.path(), QStringLiteral("Atlas 1")).error(),
                  ErrorCode::ListFull);
        EXPECT_EQ(sortAtlasCatalogue(dir.path()).error(), ErrorCode::ListFull);
        // The size is unchanged: 31 records stay 4960 bytes, 40 stay 6400, and the stretched file
        // stays at its stretched size.
        EXPECT_EQ(QFileInfo(catalogue()).size(),
                  c.sparseBytes > 0 ? c.sparseBytes : c.records * 160)
            << c.what;
        if (c.sparseBytes == 0) {
            EXPECT_EQ(catalogueBytes(catalogue()), before) << c.what;
        }
    }
}

// Entries are written in the order given, with é encoded as the single byte 0xE9, so the file
// equals the hand-built records.
TEST_F(AtlasCatalogueTest, WritesEachRecordInTheCodecLayout) {
    const std::vector<AtlasCatalogueEntry> atlases = {
        {QStringLiteral("Iroise"), QStringLiteral("Brest")},
        {QString::fromUtf8("Bénodet"), QStringLiteral("Concarneau")}};
    ASSERT_TRUE(writeAtlasCatalogue(dir.path(), atlases).ok());
    const QByteArray expected = QByteArray::fromStdString(
        catalogueRecord("Iroise", "Brest") + catalogueRecord("B\xE9nodet", "Concarneau"));
    EXPECT_EQ(catalogueBytes(catalogue()), expected);
    // The check expects AtlasCatalogueLayout::kSize to be 160, the width catalogueRecord builds.
    EXPECT_EQ(catalogueBytes(catalogue()).size(), 2 * AtlasCatalogueLayout::kSize);
}

// The sort ignores case and is stable, comparing names as padded fields, then ports.
TEST_F(AtlasCatalogueTest, SortsOnNameThenPortWithoutRegardToCase) {
    struct Case {
        std::vector<AtlasCatalogueEntry> given;
        std::vector<QString> names;
        std::vector<QString> ports;
    };
    // Shorthand building an entry from UTF-8 literals.
    const auto e = [](const char* name, const char* port) {
        return AtlasCatalogueEntry{QString::fromUtf8(name), QString::fromUtf8(port)};
    };
    // In the third case a blank (0x20) sorts before '-' (0x2D), so padded "Ab" precedes "Ab-c".
    // Among the three "Ab" entries the ports give A, b, Z ignoring case, where plain byte order
    // would put Z before b.
    const std::vector<Case> cases = {
        // Case does not count; names that differ only in case keep their order either way.
        {{e("iroise", "Brest"), e("Glenan", "Concarneau"), e("IROISE", "Brest")},
         {QStringLiteral("Glenan"), QStringLiteral("iroise"), QStringLiteral("IROISE")},
         {QStringLiteral("Concarneau"), QStringLiteral("Brest"), QStringLiteral("Brest")}},
        {{e("IROISE", "Brest"), e("iroise", "Brest")},
         {QStringLiteral("IROISE"), QStringLiteral("iroise")},
         {QStringLiteral("Brest"), QStringLiteral("Brest")}},
        // The padded name comes first: "Ab" (then blanks) before "Ab-c"; the port decides a tie.
        {{e("Ab-c", "A"), e("Ab", "Z"), e("Ab", "b"), e("Ab", "A")},
         {QStringLiteral("Ab"), QStringLiteral("Ab"), QStringLiteral("Ab"), QStringLiteral("Ab-c")},
         {QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("Z"), QStringLiteral("A")}},
    };
    for (const Case& c : cases) {
        // Returns a sorted copy; the given vector is const and stays as it was.
        const auto sorted = sortedAtlasCatalogue(c.given);
        ASSERT_EQ(sorted.size(), c.names.size());
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            EXPECT_EQ(sorted[i].name, c.names[i]) << i;
            EXPECT_EQ(sorted[i].referencePortName, c.ports[i]) << i;
        }
    }
}

TEST_F(AtlasCatalogueTest, AppendingSortsAndStopsAtThirtyAtlases) {
    ASSERT_TRUE(appendAtlasToCatalogue(dir.path(), {QStringLiteral("Raz de Sein"), "Brest"}).ok());
    ASSERT_TRUE(appendAtlasToCatalogue(dir.path(), {QStringLiteral("Iroise"), "Brest"}).ok());
    // Case-insensitive order puts "glenan" first, although byte order would place 'I' (0x49)
    // before 'g' (0x67).
    ASSERT_TRUE(appendAtlasToCatalogue(dir.path(), {QStringLiteral("glenan"), "Concarneau"}).ok());
    EXPECT_EQ(namesOf(dir.path()),
              (std::vector<QString>{QStringLiteral("glenan"), QStringLiteral("Iroise"),
                                    QStringLiteral("Raz de Sein")}));
    // Starts at 4 because three atlases are already in, so the loop fills the catalogue to exactly
    // kMaxStreamAtlases.
    for (int i = 4; i <= kMaxStreamAtlases; ++i) {
        ASSERT_TRUE(
            appendAtlasToCatalogue(dir.path(), {QStringLiteral("Zone %1").arg(i), "Brest"}).ok());
    }
    const QByteArray full = catalogueBytes(catalogue());
    const Status refused = appendAtlasToCatalogue(dir.path(), {QStringLiteral("One more"), "B"});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), ErrorCode::ListFull);
    // The refused append leaves the full catalogue byte for byte as it was.
    EXPECT_EQ(catalogueBytes(catalogue()), full);
}

TEST_F(AtlasCatalogueTest, ReplacingAnAtlasKeepsTheOthers) {
    struct Case {
        std::vector<const char*> before;
        const char* former;
        const char* replacement;
        std::vector<const char*> after;
    };
    // The replacement is sorted into place, not written where the former name was: "Abers" moves
    // to the front and "Sein" to the end.
    const std::vector<Case> cases = {
        // A catalogue of one record replaced by the edit finish holds the new record only.
        {{"Iroise"}, "Iroise", "Mer d'Iroise", {"Mer d'Iroise"}},
        // The last record is replaced, not dropped; a first record too.
        {{"Glenan", "Iroise", "Raz"}, "Raz", "Abers", {"Abers", "Glenan", "Iroise"}},
        {{"Glenan", "Iroise", "Raz"}, "Glenan", "Sein", {"Iroise", "Raz", "Sein"}},
        // Re-casing the own name.
        {{"Glenan", "Iroise"}, "Iroise", "IROISE", {"Glenan", "IROISE"}},
    };
    for (const Case& c : cases) {
        std::vector<AtlasCatalogueEntry> atlases;
        for (const char* name : c.before) {
            atlases.push_back({QString::fromUtf8(name), QStringLiteral("Brest")});
        }
        ASSERT_TRUE(writeAtlasCatalogue(dir.path(), atlases).ok());
        // The port changes too, but only names are compared; a name differing from the former only
        // in case is accepted as its own replacement.
        ASSERT_TRUE(replaceAtlasInCatalogue(dir.path(), QString::fromUtf8(c.former),
                                            {QString::fromUtf8(c.replacement), "Le Conquet"})
                        .ok())
            << c.former;
        std::vector<QString> expected;
        for (const char* name : c.after) {
            expected.push_back(QString::fromUtf8(name));
        }
        EXPECT_EQ(namesOf(dir.path()), expected) << c.former;
    }
}

// Each case removes one of three atlases; the file must shrink to two whole records rather than
// keep a blanked one.
TEST_F(AtlasCatalogueTest, CompactingRemovesOnlyTheNamedAtlas) {
    struct Case {
        const char* removed;
        std::vector<const char*> after;
    };
    for (const Case& c : {Case{"Glenan", {"Iroise", "Raz"}}, Case{"Iroise", {"Glenan", "Raz"}},
                          Case{"Raz", {"Glenan", "Iroise"}}}) {
        ASSERT_TRUE(writeAtlasCatalogue(dir.path(), {{QStringLiteral("Glenan"), "Concarneau"},
                                                     {QStringLiteral("Iroise"), "Brest"},
                                                     {QStringLiteral("Raz"), "Audierne"}})
                        .ok());
        ASSERT_TRUE(compactAtlasCatalogue(dir.path(), QString::fromUtf8(c.removed)).ok());
        std::vector<QString> expected;
        for (const char* name : c.after) {
            expected.push_back(QString::fromUtf8(name));
        }
        EXPECT_EQ(namesOf(dir.path()), expected) << c.removed;
        EXPECT_EQ(catalogueBytes(catalogue()).size(), 2 * AtlasCatalogueLayout::kSize);
    }
    // The last atlas goes: an empty catalogue, still there.
    ASSERT_TRUE(writeAtlasCatalogue(dir.path(), {{QStringLiteral("Iroise"), "Brest"}}).ok());
    ASSERT_TRUE(compactAtlasCatalogue(dir.path(), QStringLiteral("Iroise")).ok());
    EXPECT_TRUE(QFileInfo::exists(catalogue()));
    EXPECT_TRUE(namesOf(dir.path()).empty());
}

// A name not found fails with RecordNotFound for both compact and replace, and the file must not
// lose any record.
TEST_F(AtlasCatalogueTest, AnAbsentNameNeverCostsTheLastAtlas) {
    ASSERT_TRUE(writeAtlasCatalogue(dir.path(), {{QStringLiteral("Glenan"), "Concarneau"},
                                                 {QStringLiteral("Iroise"), "Brest"}})
                    .ok());
    const QByteArray before = catalogueBytes(catalogue());
    // Names are found exactly: another case is another name.
    for (const QString& absent : {QStringLiteral("Raz"), QStringLiteral("iroise")}) {
        const Status compacted = compactAtlasCatalogue(dir.path(), absent);
        ASSERT_FALSE(compacted.ok());
        EXPECT_EQ(compacted.error(), ErrorCode::RecordNotFound);
        const Status replaced =
            replaceAtlasInCatalogue(dir.path(), absent, {QStringLiteral("Sein"), "Audierne"});
        ASSERT_FALSE(replaced.ok());
        EXPECT_EQ(replaced.error(), ErrorCode::RecordNotFound);
        EXPECT_EQ(catalogueBytes(catalogue()), before);
    }
}

TEST_F(AtlasCatalogueTest, AFailedRewriteLeavesTheCatalogueWhole) {
    // Written deliberately out of order: a sort that got through would change the bytes, so the
    // unchanged file proves the refused write had no effect.
    ASSERT_TRUE(writeAtlasCatalogue(dir.path(), {{QStringLiteral("Iroise"), "Brest"},
                                                 {QStringLiteral("Glenan"), "Concarneau"}})
                    .ok());
    const QByteArray before = catalogueBytes(catalogue());
    EXPECT_FALSE(
        compactAtlasCatalogue(dir.path(), QStringLiteral("Iroise"), refuseEveryWrite).ok());
    EXPECT_FALSE(sortAtlasCatalogue(dir.path(), refuseEveryWrite).ok());
    EXPECT_FALSE(
        appendAtlasToCatalogue(dir.path(), {QStringLiteral("Raz"), "A"}, refuseEveryWrite).ok());
    EXPECT_EQ(catalogueBytes(catalogue()), before);
    // Nothing but the catalogue is left in the folder: no scratch copy anywhere.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QString::fromUtf8("Répertoire.dat")});
}

TEST_F(AtlasCatalogueTest, TheWriterRefusesWhatTheReaderWouldRefuse) {
    // One character over the 70-byte name field.
    const QString longName(71, QLatin1Char('a'));
    // Cases: a name one character too long, an empty name, a character Windows-1252 cannot encode,
    // and a port one over its 90-byte field. Each is refused with BadValue.
    for (const AtlasCatalogueEntry& bad :
         {AtlasCatalogueEntry{longName, "Brest"}, AtlasCatalogueEntry{QString(), "Brest"},
          AtlasCatalogueEntry{QString::fromUtf8("Zone \u4E00"), "Brest"},
          AtlasCatalogueEntry{QStringLiteral("Iroise"), QString(91, QLatin1Char('p'))}}) {
        const Status written = writeAtlasCatalogue(dir.path(), {bad});
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error(), ErrorCode::BadValue);
    }
    std::vector<AtlasCatalogueEntry> tooMany(kMaxStreamAtlases + 1,
                                             {QStringLiteral("Iroise"), "Brest"});
    EXPECT_EQ(writeAtlasCatalogue(dir.path(), tooMany).error(), ErrorCode::ListFull);
    // Every refusal happens before any file is made, so no catalogue exists afterwards.
    EXPECT_FALSE(QFileInfo::exists(catalogue()));
}

} // namespace
} // namespace zephrune
