#include "data/atlas_catalogue.h"

#include "byte_writer.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <QDir>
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
std::string atlasRecord(std::string_view name, std::string_view referencePort) {
    return ByteWriter().text(name, 70).text(referencePort, 90).bytes();
}

class AtlasCatalogueTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString catalogue() const { return dir.filePath(QString::fromUtf8("Répertoire.dat")); }
};

TEST_F(AtlasCatalogueTest, ReadsEachAtlasWithItsReferencePortInRecordOrder) {
    // "Golfe du Morbihan " and "Bénodet" as Windows-1252 ("\xE9" is e acute), with leading
    // blanks, and the bytes of a partial record after them.
    writeFile(catalogue(), atlasRecord("Iroise", "Brest") +
                               atlasRecord("  Golfe du Morbihan ", " Port-Navalo") +
                               atlasRecord("Glenan", "B\xE9nodet") + "partial");
    EXPECT_EQ(atlasCataloguePath(dir.path()), catalogue());

    const auto atlases = readAtlasCatalogue(dir.path());
    ASSERT_TRUE(atlases.ok()) << atlases.detail();
    ASSERT_EQ(atlases->size(), 3u);
    EXPECT_EQ((*atlases)[0].name, QStringLiteral("Iroise"));
    EXPECT_EQ((*atlases)[0].referencePortName, QStringLiteral("Brest"));
    EXPECT_EQ((*atlases)[1].name, QStringLiteral("Golfe du Morbihan"));
    EXPECT_EQ((*atlases)[1].referencePortName, QStringLiteral("Port-Navalo"));
    EXPECT_EQ((*atlases)[2].referencePortName, QString::fromUtf8("Bénodet"));
}

TEST_F(AtlasCatalogueTest, NoFolderOrNoCatalogueIsNoAtlasAndCreatesNothing) {
    for (const QString& folder : {QString(), QStringLiteral("   "), dir.path()}) {
        const auto atlases = readAtlasCatalogue(folder);
        ASSERT_TRUE(atlases.ok()) << folder.toStdString();
        EXPECT_TRUE(atlases->empty()) << folder.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(catalogue()));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(AtlasCatalogueTest, HoldsAtMostOneAtlasPerMenuEntry) {
    struct Case {
        int atlases;
        bool ok;
    };
    for (const Case c :
         {Case{1, true}, Case{kMaxStreamAtlases, true}, Case{kMaxStreamAtlases + 1, false}}) {
        std::string bytes;
        for (int i = 1; i <= c.atlases; ++i) {
            bytes += atlasRecord("Atlas " + std::to_string(i), "Brest");
        }
        writeFile(catalogue(), bytes);
        const auto atlases = readAtlasCatalogue(dir.path());
        ASSERT_EQ(atlases.ok(), c.ok) << c.atlases;
        if (c.ok) {
            EXPECT_EQ(atlases->size(), static_cast<std::size_t>(c.atlases));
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

} // namespace
} // namespace zephrune
